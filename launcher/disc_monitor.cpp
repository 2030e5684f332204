// The disc monitor and the volume broadcasts of removable block devices.
#include "launcher/disc_monitor.h"

#include <libudev.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "launcher/panel_logic.h"
#include "launcher/value_reading.h"
#include "platform/win32/kernel_sys.h"

const char kCDMonitorProperty[] = "nvCDMonitor";

// Sizes of the broadcast records.
static const size_t kHeaderSizeField = 4;
static const size_t kVolumeRecordBytes = 20;

// ---- the monitor ----

cCDMonitor::~cCDMonitor() {
    UnSubClass();
}

void cCDMonitor::SubClass(HWND hwnd) {
    if (!IsWindow(hwnd) || GetPropA(hwnd, kCDMonitorProperty) != nullptr) return;
    if (!SetPropA(hwnd, kCDMonitorProperty, static_cast<HANDLE>(this))) return;
    m_lpPrevWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDMonitorWindowProc)));
    m_hWnd = hwnd;
}

void cCDMonitor::UnSubClass() {
    if (m_hWnd && IsWindow(m_hWnd) && m_lpPrevWndProc) {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_lpPrevWndProc));
        RemovePropA(m_hWnd, kCDMonitorProperty);
    }
    m_hWnd = nullptr;
    m_lpPrevWndProc = nullptr;
}

LRESULT cCDMonitor::OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept before the event runs: a handler may close the window and release the monitor's hold.
    WNDPROC previous = m_lpPrevWndProc;
    if (message == WM_DEVICECHANGE && lParam != 0) {
        const BYTE* record = reinterpret_cast<const BYTE*>(lParam);
        // The record's first field is its own size; nothing beyond it is read.
        size_t size = static_cast<size_t>(ReadLittleEndian(record, kHeaderSizeField));
        if (IsMediaVolumeChange(wParam, record, size) && CDROMChanged)
            CDROMChanged(static_cast<LONG>(wParam));
    }
    if (previous) return CallWindowProcA(previous, hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::shared_ptr<cCDMonitor> MonitorFromWindow(HWND hwnd) {
    auto* monitor = static_cast<cCDMonitor*>(GetPropA(hwnd, kCDMonitorProperty));
    return monitor ? monitor->weak_from_this().lock() : nullptr;
}

LRESULT CALLBACK CDMonitorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The counted reference keeps the monitor alive until the message has been passed on.
    std::shared_ptr<cCDMonitor> monitor = MonitorFromWindow(hwnd);
    if (!monitor) return DefWindowProcA(hwnd, message, wParam, lParam);
    return monitor->OnWindowMessage(hwnd, message, wParam, lParam);
}

// ---- volume broadcasts ----

static void PutLittleEndian(std::vector<BYTE>& out, size_t at, DWORD value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out[at + i] = static_cast<BYTE>(value >> (8 * i));
}

std::vector<BYTE> EncodeVolumeRecord(const VolumeChange& change) {
    std::vector<BYTE> record(kVolumeRecordBytes, 0);
    PutLittleEndian(record, 0, static_cast<DWORD>(kVolumeRecordBytes), 4); // size
    PutLittleEndian(record, 4, DBT_DEVTYP_VOLUME, 4);                      // device type
    PutLittleEndian(record, 12, change.unitMask, 4);
    PutLittleEndian(record, 16, change.flags, 2);
    return record;
}

static BOOL CALLBACK CollectThreadWindow(HWND hwnd, LPARAM list) {
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

void BroadcastVolumeChange(const VolumeChange& change) {
    std::vector<HWND> windows;
    EnumWindows(&CollectThreadWindow, reinterpret_cast<LPARAM>(&windows));
    std::vector<BYTE> record = EncodeVolumeRecord(change);
    for (HWND hwnd : windows)
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_DEVICECHANGE, change.event, reinterpret_cast<LPARAM>(record.data()));
}

static std::mutex s_pendingLock;
static std::deque<VolumeChange> s_pending;

void PostVolumeChange(HWND target, const VolumeChange& change) {
    {
        std::lock_guard<std::mutex> hold(s_pendingLock);
        s_pending.push_back(change);
    }
    PostMessageA(target, kMsgVolumeChangesPending, 0, 0);
}

void DeliverPendingVolumeChanges() {
    for (;;) {
        VolumeChange change;
        {
            std::lock_guard<std::mutex> hold(s_pendingLock);
            if (s_pending.empty()) return;
            change = s_pending.front();
            s_pending.pop_front();
        }
        BroadcastVolumeChange(change);
    }
}

// ---- block devices ----

static std::string Property(const BlockDeviceInfo& device, const char* name) {
    auto it = device.properties.find(name);
    return it == device.properties.end() ? std::string() : it->second;
}

void CMediaTracker::Seed(const BlockDeviceInfo& device) {
    VolumeChange ignored;
    OnEvent("add", device, &ignored);
}

bool CMediaTracker::OnEvent(const std::string& action, const BlockDeviceInfo& device, VolumeChange* change) {
    const bool gone = action == "remove";
    if (Property(device, "ID_CDROM") == "1") {
        // An optical drive: only its medium counts; the drive's own volume is the disc's.
        bool had = m_withMedium.count(device.sysname) != 0;
        bool has = !gone && Property(device, "ID_CDROM_MEDIA") == "1";
        if (has)
            m_withMedium.insert(device.sysname);
        else
            m_withMedium.erase(device.sysname);
        if (had == has) return false;
        *change = {has ? static_cast<WPARAM>(DBT_DEVICEARRIVAL)
                       : static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE),
                   0, DBTF_MEDIA};
        return true;
    }
    bool had = m_volumes.count(device.sysname) != 0;
    bool has = !gone && !Property(device, "ID_FS_TYPE").empty();
    if (has)
        m_volumes.insert(device.sysname);
    else
        m_volumes.erase(device.sysname);
    if (had == has) return false;
    *change = {has ? static_cast<WPARAM>(DBT_DEVICEARRIVAL) : static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE),
               0, 0};
    return true;
}

static BlockDeviceInfo DescribeDevice(udev_device* device) {
    BlockDeviceInfo info;
    if (const char* name = udev_device_get_sysname(device)) info.sysname = name;
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_device_get_properties_list_entry(device)) {
        const char* value = udev_list_entry_get_value(entry);
        info.properties[udev_list_entry_get_name(entry)] = value ? value : "";
    }
    return info;
}

bool CUdevMediaWatch::Start(std::function<void(const VolumeChange&)> report) {
    Stop();
    udev* context = udev_new();
    if (!context) return false;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0 || pipe(m_stopPipe) != 0) {
        if (monitor) udev_monitor_unref(monitor);
        udev_unref(context);
        m_stopPipe[0] = m_stopPipe[1] = -1;
        return false;
    }
    m_udev = context;
    m_monitor = monitor;
    m_report = std::move(report);
    m_tracker = CMediaTracker();
    // What is in the drives now, so that only later changes are reported.
    if (udev_enumerate* scan = udev_enumerate_new(context)) {
        udev_enumerate_add_match_subsystem(scan, "block");
        udev_enumerate_scan_devices(scan);
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan)) {
            if (udev_device* device =
                    udev_device_new_from_syspath(context, udev_list_entry_get_name(entry))) {
                m_tracker.Seed(DescribeDevice(device));
                udev_device_unref(device);
            }
        }
        udev_enumerate_unref(scan);
    }
    m_thread = std::thread(&CUdevMediaWatch::Loop, this);
    return true;
}

void CUdevMediaWatch::Loop() {
    auto* monitor = static_cast<udev_monitor*>(m_monitor);
    pollfd waits[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents) return;
        if (!(waits[0].revents & POLLIN)) continue;
        udev_device* device = udev_monitor_receive_device(monitor);
        if (!device) continue;
        const char* action = udev_device_get_action(device);
        VolumeChange change;
        if (action && m_tracker.OnEvent(action, DescribeDevice(device), &change)) m_report(change);
        udev_device_unref(device);
    }
}

void CUdevMediaWatch::Stop() {
    if (m_thread.joinable()) {
        char stop = 1;
        while (write(m_stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (int& end : m_stopPipe) {
        if (end >= 0) close(end);
        end = -1;
    }
    if (m_monitor) udev_monitor_unref(static_cast<udev_monitor*>(m_monitor));
    if (m_udev) udev_unref(static_cast<udev*>(m_udev));
    m_monitor = m_udev = nullptr;
}
