// Message queue scenarios: posted against sent order, a cross-thread send while the receiver
// waits, WM_QUIT, timers on the driven clock, the wake-up message.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/user.h"

namespace {

std::vector<UINT> g_seen;
std::atomic<DWORD> g_handlerThread{0};

LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_USER && msg < WM_USER + 100) {
        g_seen.push_back(msg - WM_USER);
        g_handlerThread = GetCurrentThreadId();
        return (LRESULT)(wParam * 2);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserResetForTests();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordProc;
        wc.lpszClassName = "Recorder";
        RegisterClassA(&wc);
        hwnd =
            CreateWindowExA(0, "Recorder", "r", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        g_seen.clear();
    }
    void TearDown() override {
        ClockSetManual(FALSE);
        UserResetForTests();
    }
    HWND hwnd = nullptr;
};

TEST_F(QueueTest, SentMessagesRunAtOncePostedOnesWhenRetrieved) {
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 2, 21, 0), 42);
    PostMessageA(hwnd, WM_USER + 3, 0, 0);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(g_seen, (std::vector<UINT>{2, 1, 3}));
}

TEST_F(QueueTest, FiltersAndQuitAreHonoured) {
    PostMessageA(hwnd, WM_USER + 5, 0, 0);
    PostMessageA(hwnd, WM_USER + 6, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 6, WM_USER + 6, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER + 6);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER + 5);
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    PostQuitMessage(3);
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(QueueTest, ACrossThreadSendIsHandledOnTheOwnerThreadWhileItWaits) {
    LRESULT answer = 0;
    std::thread sender([&] {
        answer = SendMessageA(hwnd, WM_USER + 9, 50, 0);
        PostMessageA(hwnd, WM_USER + 10, 0, 0);
    });
    MSG m;
    // The owner is in GetMessage: the send is handled there, then the posted message arrives.
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    DispatchMessageA(&m);
    sender.join();
    EXPECT_EQ(answer, 100);
    EXPECT_EQ(g_handlerThread.load(), GetCurrentThreadId());
    EXPECT_EQ(g_seen, (std::vector<UINT>{9, 10}));
}

TEST_F(QueueTest, TimersFireOnTheDrivenClock) {
    ClockSetManual(TRUE);
    static int fired;
    fired = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
    ASSERT_NE(id, 0u);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    ClockAdvance(999);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    ClockAdvance(1);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    DispatchMessageA(&m);
    EXPECT_EQ(fired, 1);
    // GetMessage with only a timer pending moves the driven clock to it.
    DWORD before = GetTickCount();
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    DispatchMessageA(&m);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(GetTickCount() - before, 1000u);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(QueueTest, TheWakeUpMessageReachesOnlyOurThread) {
    SetWakeUpThread(GetCurrentThreadId());
    std::thread network([] { PostWakeUpMessage(); });
    network.join();
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_LX_WAKEUP);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(DispatchMessageA(&m), 0);
}

} // namespace
