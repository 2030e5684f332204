// The disc monitor: watches a window's device-change broadcasts and reports media volume arrivals
// and removals through its CDROMChanged event; and where those broadcasts come from on this
// system: block devices watched through udev (a medium put in or taken out of a drive), turned
// into the same volume broadcasts the window layer delivers to the program's top-level windows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/user.h"

// The window property that holds the monitor of a subclassed window.
extern const char kCDMonitorProperty[];

class cCDMonitor : public std::enable_shared_from_this<cCDMonitor> {
public:
    ~cCDMonitor();
    // Replaces the window's procedure, unless hwnd is not a window or already has a monitor.
    void SubClass(HWND hwnd);
    // Raised with DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE for media volumes.
    std::function<void(LONG eState)> CDROMChanged;

    HWND Window() const { return m_hWnd; }

private:
    friend LRESULT CALLBACK CDMonitorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void UnSubClass();

    HWND m_hWnd = nullptr;
    WNDPROC m_lpPrevWndProc = nullptr;
};

// The replacement window procedure, and the monitor of a subclassed window (held for the call).
LRESULT CALLBACK CDMonitorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::shared_ptr<cCDMonitor> MonitorFromWindow(HWND hwnd);

// ---- volume broadcasts ----

// A volume broadcast: the event (DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE), the drives'
// unit mask and the flags (DBTF_MEDIA for a medium, 0 for the device itself).
struct VolumeChange {
    WPARAM event = 0;
    DWORD unitMask = 0;
    WORD flags = 0;
    bool operator==(const VolumeChange&) const = default;
};

// The 20-byte volume record of a broadcast, little-endian field by field.
std::vector<BYTE> EncodeVolumeRecord(const VolumeChange& change);

// Sends WM_DEVICECHANGE with the volume record to every top-level window of this thread, as the
// system does for a volume; call it on the windows' thread.
void BroadcastVolumeChange(const VolumeChange& change);

// Volume changes found on another thread, delivered on the windows' thread: Post queues one and
// wakes the target window with kMsgVolumeChangesPending; DeliverPendingVolumeChanges (called by
// that window on the message) broadcasts everything queued.
constexpr UINT kMsgVolumeChangesPending = WM_APP + 0x219;
void PostVolumeChange(HWND target, const VolumeChange& change);
void DeliverPendingVolumeChanges();

// ---- block devices ----

// What udev tells of one block device: its name and properties.
struct BlockDeviceInfo {
    std::string sysname;
    std::map<std::string, std::string> properties;
};

// Turns udev's block-device events into volume changes. A drive with removable media (an optical
// drive, or a disk that reports DISK_MEDIA_CHANGE) has a medium while udev sees one in it; a
// medium put in or taken out is a media change (DBTF_MEDIA). A device with a file system that
// appears or goes away is a change of the device itself (no media flag).
class CMediaTracker {
public:
    // A device present when watching starts.
    void Seed(const BlockDeviceInfo& device);
    // The change an event makes, if any; action is udev's "add", "remove", "change"...
    bool OnEvent(const std::string& action, const BlockDeviceInfo& device, VolumeChange* change);

private:
    std::set<std::string> m_withMedium; // drives holding a medium
    std::set<std::string> m_volumes;    // devices with a file system
};

// Watches block devices through udev on a thread of its own, and calls report for every volume
// change. Start is false when udev cannot be used (no udev, a container): the panel then runs
// without the disc watch.
class CUdevMediaWatch {
public:
    ~CUdevMediaWatch() { Stop(); }
    bool Start(std::function<void(const VolumeChange&)> report);
    void Stop();

private:
    void Loop();

    std::function<void(const VolumeChange&)> m_report;
    void* m_udev = nullptr;    // struct udev*
    void* m_monitor = nullptr; // struct udev_monitor*
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    CMediaTracker m_tracker;
};
