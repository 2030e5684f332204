// Tests of the disc monitor: the subclassed window and its events, the volume record, and the
// block-device events of udev turned into volume changes.
#include "launcher/disc_monitor.h"

#include <gtest/gtest.h>

#include <thread>

#include "launcher/panel_logic.h"

namespace {

// ---- the volume record ----

TEST(VolumeRecord, FieldsInTheirPlaces) {
    // The expected bytes spell out the layout: size 20 at byte 0, device type 2 (a volume) at byte
    // 4, four reserved bytes, the unit mask at byte 12 and the flags at byte 16, then two bytes of
    // padding. The mask has four different bytes, so 0x01020304 must come out as 4, 3, 2, 1 and a
    // wrong byte order would show.
    std::vector<BYTE> record = EncodeVolumeRecord({DBT_DEVICEREMOVECOMPLETE, 0x01020304u, DBTF_MEDIA});
    std::vector<BYTE> expected = {20, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 1, 0, 0, 0};
    EXPECT_EQ(record, expected);
    EXPECT_TRUE(IsMediaVolumeChange(DBT_DEVICEREMOVECOMPLETE, record.data(), record.size()));
    // Without DBTF_MEDIA the same event is not a media change. The temporary vector lives until
    // the end of the full expression, so its data pointer holds for the call.
    EXPECT_FALSE(IsMediaVolumeChange(DBT_DEVICEREMOVECOMPLETE,
                                     EncodeVolumeRecord({DBT_DEVICEREMOVECOMPLETE, 0, 0}).data(), 20));
}

// ---- the subclassed window ----

struct Seen {
    int messages = 0; // reaching the window's own procedure
};
// A window procedure is a plain function pointer and can capture nothing, so it reaches the
// running fixture's counter through this pointer. It is null outside a test's body.
Seen* s_seen = nullptr;

LRESULT CALLBACK OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The null check covers messages that arrive while the window is being created or torn down,
    // when no counter is set.
    if (s_seen && message == WM_DEVICECHANGE) ++s_seen->messages;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserResetForTests();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &OwnProc;
        wc.lpszClassName = "MonitorTestWindow";
        ASSERT_NE(RegisterClassA(&wc), 0);
        window = CreateWindowExA(0, "MonitorTestWindow", "watched", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Set only after the window exists, so messages sent during creation do not count.
        s_seen = &seen;
    }
    void TearDown() override {
        // Cleared before the reset, so a procedure called during it can no longer touch the
        // counter of a fixture about to be destroyed.
        s_seen = nullptr;
        UserResetForTests();
    }
    LRESULT Send(WPARAM event, const std::vector<BYTE>& record) {
        // SendMessageA returns only after the message is handled, so the record has to outlive
        // just this call.
        return SendMessageA(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record.data()));
    }

    HWND window = nullptr;
    Seen seen;
};

TEST_F(MonitorTest, ReportsMediaVolumesAndPassesEveryMessageOn) {
    auto monitor = std::make_shared<cCDMonitor>();
    std::vector<LONG> events;
    monitor->CDROMChanged = [&](LONG eState) { events.push_back(eState); };
    monitor->SubClass(window);
    EXPECT_EQ(monitor->Window(), window);
    // The property holds the bare pointer, not an owning reference, so the monitor's lifetime
    // stays with its shared pointers.
    EXPECT_EQ(GetPropA(window, kCDMonitorProperty), static_cast<HANDLE>(monitor.get()));

    std::vector<BYTE> other = EncodeVolumeRecord({DBT_DEVICEARRIVAL, 0, DBTF_MEDIA});
    // Only the low byte of the device type changes. The media flag stays set, so the type alone
    // must cause the rejection.
    other[4] = 3; // a port, not a volume
    struct Case {
        WPARAM event;
        std::vector<BYTE> record;
        bool reported;
    } cases[] = {
        {DBT_DEVICEARRIVAL, EncodeVolumeRecord({DBT_DEVICEARRIVAL, 1, DBTF_MEDIA}), true},
        {DBT_DEVICEREMOVECOMPLETE, EncodeVolumeRecord({DBT_DEVICEREMOVECOMPLETE, 1, DBTF_MEDIA}), true},
        {DBT_DEVICEREMOVECOMPLETE, EncodeVolumeRecord({DBT_DEVICEREMOVECOMPLETE, 1, 0}), false},
        {DBT_DEVICEQUERYREMOVE, EncodeVolumeRecord({DBT_DEVICEQUERYREMOVE, 1, DBTF_MEDIA}), false},
        {DBT_DEVICEARRIVAL, other, false},
        {DBT_DEVICEARRIVAL, {12, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, false}, // a volume header cut short
    };
    // The expected list grows only for reported cases, so the comparison checks the order of
    // events as well as their number.
    std::vector<LONG> expected;
    for (const Case& c : cases) {
        Send(c.event, c.record);
        if (c.reported) expected.push_back(static_cast<LONG>(c.event));
    }
    EXPECT_EQ(events, expected);
    // One message for each of the six cases: reported or not, a broadcast still reaches the
    // window's own procedure.
    EXPECT_EQ(seen.messages, 6);
}

TEST_F(MonitorTest, OneMonitorPerWindowAndTheProcedureRestored) {
    // Read before any monitor is attached, as the value the window must have again after the
    // release.
    WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    auto first = std::make_shared<cCDMonitor>();
    auto second = std::make_shared<cCDMonitor>();
    first->SubClass(window);
    second->SubClass(window);
    EXPECT_EQ(second->Window(), nullptr);
    // The shared pointer returned here dies with the statement. Kept in a variable, it would hold
    // the monitor alive past first.reset() below, and the procedure would not be restored.
    EXPECT_EQ(MonitorFromWindow(window), first);
    second->SubClass(nullptr);
    EXPECT_EQ(second->Window(), nullptr);

    // This drops the last owner, so the destructor runs here, before the checks on the procedure
    // and the property.
    first.reset();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), own);
    EXPECT_EQ(GetPropA(window, kCDMonitorProperty), nullptr);
    // The window is free for another monitor.
    second->SubClass(window);
    EXPECT_EQ(second->Window(), window);
}

TEST_F(MonitorTest, ReleasedFromItsOwnEventItStillPassesTheMessageOn) {
    WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    auto monitor = std::make_shared<cCDMonitor>();
    int raised = 0;
    monitor->CDROMChanged = [&](LONG) {
        ++raised;
        // The window procedure holds its own shared pointer for the call, so the monitor and this
        // very callback outlive the reset and are destroyed only when the message has been
        // handled.
        monitor.reset(); // the owner lets go while the broadcast is being handled
    };
    monitor->SubClass(window);
    Send(DBT_DEVICEREMOVECOMPLETE, EncodeVolumeRecord({DBT_DEVICEREMOVECOMPLETE, 0, DBTF_MEDIA}));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen.messages, 1);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), own);
}

TEST_F(MonitorTest, ChangesFromAnotherThreadArriveOnTheWindowsThread) {
    // The window's procedure delivers the changes when it gets the message.
    WNDPROC deliver = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == kMsgVolumeChangesPending) {
            // The delivery sends WM_DEVICECHANGE back to this same window, so the monitor's
            // procedure is entered again while the pending message is still being handled.
            DeliverPendingVolumeChanges();
            return 0;
        }
        return OwnProc(hwnd, message, wParam, lParam);
    };
    // Installed before SubClass, so the monitor wraps it and passes the pending message down to
    // it. Set afterwards, it would replace the monitor's procedure and no event would be raised.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(deliver));
    auto monitor = std::make_shared<cCDMonitor>();
    std::vector<LONG> events;
    monitor->CDROMChanged = [&](LONG eState) { events.push_back(eState); };
    monitor->SubClass(window);

    // Joining first makes sure both changes are queued before the next check, so an empty event
    // list does not depend on timing.
    std::thread([&] {
        PostVolumeChange(window, {DBT_DEVICEARRIVAL, 0, DBTF_MEDIA});
        PostVolumeChange(window, {DBT_DEVICEREMOVECOMPLETE, 0, DBTF_MEDIA});
    }).join();
    EXPECT_TRUE(events.empty()); // nothing runs on the reporting thread
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // The changes come out in the order they were posted, however many wake-up messages it takes
    // to deliver them.
    EXPECT_EQ(events, (std::vector<LONG>{DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE}));
}

// ---- udev's block-device events ----

BlockDeviceInfo Device(const std::string& name, std::map<std::string, std::string> properties) {
    return {name, std::move(properties)};
}

TEST(MediaTracker, EventsOfDrivesAndVolumes) {
    // A default change has event 0, which none of the expected changes uses, so it can stand for
    // "nothing reported".
    const VolumeChange none = {};
    const VolumeChange mediumIn = {DBT_DEVICEARRIVAL, 0, DBTF_MEDIA};
    const VolumeChange mediumOut = {DBT_DEVICEREMOVECOMPLETE, 0, DBTF_MEDIA};
    const VolumeChange volumeIn = {DBT_DEVICEARRIVAL, 0, 0};
    const VolumeChange volumeOut = {DBT_DEVICEREMOVECOMPLETE, 0, 0};
    CMediaTracker tracker;
    // This drive also shows a file system, yet its first case below expects a media removal: a
    // drive with removable media is judged by its medium, not as a volume.
    tracker.Seed(Device("sr0", {{"ID_CDROM", "1"}, {"ID_CDROM_MEDIA", "1"}, {"ID_FS_TYPE", "iso9660"}}));
    tracker.Seed(Device("sda1", {{"ID_FS_TYPE", "ext4"}}));
    // Seeded empty, so the medium that turns up later counts as an arrival.
    tracker.Seed(Device("sr1", {{"ID_CDROM", "1"}}));
    struct Case {
        const char* action;
        BlockDeviceInfo device;
        VolumeChange change;
    } cases[] = {
        {"change", Device("sr0", {{"ID_CDROM", "1"}}), mediumOut}, // the disc is taken out
        {"change", Device("sr0", {{"ID_CDROM", "1"}}), none},      // still empty
        {"change", Device("sr1", {{"ID_CDROM", "1"}, {"ID_CDROM_MEDIA", "1"}}), mediumIn},
        {"change", Device("sr1", {{"ID_CDROM", "1"}, {"ID_CDROM_MEDIA", "1"}}), none},
        {"remove", Device("sr1", {{"ID_CDROM", "1"}, {"ID_CDROM_MEDIA", "1"}}), mediumOut}, // drive unplugged
        {"add", Device("sdb1", {{"ID_FS_TYPE", "vfat"}}), volumeIn},                        // a stick
        {"change", Device("sdb1", {{"ID_FS_TYPE", "vfat"}}), none},
        {"remove", Device("sdb1", {{"ID_FS_TYPE", "vfat"}}), volumeOut},
        {"add", Device("sdb", {}), none}, // a disk without a file system
        {"remove", Device("sdb", {}), none},
        {"remove", Device("sda1", {{"ID_FS_TYPE", "ext4"}}), volumeOut},
        {"remove", Device("sdz9", {{"ID_FS_TYPE", "ext4"}}), none}, // never seen
    };
    // All cases go through one tracker in order, and each relies on the state left by those before
    // it. When sr1 is removed its properties still name a medium, but the action decides and the
    // medium counts as gone. The second "change" of sr1 is silent because its medium is already
    // recorded.
    for (const Case& c : cases) {
        VolumeChange change;
        bool reported = tracker.OnEvent(c.action, c.device, &change);
        EXPECT_EQ(reported, !(c.change == none)) << c.action << " " << c.device.sysname;
        // The contents of the change are compared only when OnEvent returned true, since otherwise
        // it promises no value.
        if (reported) {
            EXPECT_EQ(change, c.change) << c.action << " " << c.device.sysname;
        }
    }
}

TEST(UdevWatch, StartsAndStopsCleanly) {
    // Where udev cannot be reached (a container) Start is false and Stop is harmless.
    CUdevMediaWatch watch;
    bool started = watch.Start([](const VolumeChange&) {});
    watch.Stop();
    // The second Stop finds the watch already stopped and must do nothing.
    watch.Stop();
    // A restart is expected to work only where the first start did. The destructor stops this
    // second run.
    if (started) {
        EXPECT_TRUE(watch.Start([](const VolumeChange&) {}));
    }
}

} // namespace
