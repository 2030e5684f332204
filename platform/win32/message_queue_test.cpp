// Message queue scenarios: posted against sent order, a cross-thread send while the receiver
// waits, WM_QUIT, timers on the driven clock, the wake-up message; sends to another thread's
// windows, to a thread that has ended, and the wait for another thread to have nothing to do.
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

// ---- another thread's windows

// A thread with its own window and message loop, as the program's thread is beside a road's.
class COwnerThread {
public:
    COwnerThread(const char* className, WNDPROC proc) {
        m_thread = std::thread([this, className, proc] {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = proc;
            wc.lpszClassName = className;
            RegisterClassA(&wc);
            m_hwnd = CreateWindowExA(0, className, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr,
                                     nullptr, nullptr, nullptr);
            m_id = GetCurrentThreadId();
            MSG m;
            while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
        });
        while (m_id == 0) std::this_thread::yield();
    }
    ~COwnerThread() {
        if (m_thread.joinable()) End();
    }
    // Ends the loop and the thread; its window stays, owned by a thread that has ended.
    void End() {
        PostThreadMessageA(m_id, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_hwnd; }
    DWORD Id() const { return m_id; }

private:
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<DWORD> m_id{0};
    std::thread m_thread;
};

std::atomic<DWORD> g_ownerHandler{0};
std::atomic<HWND> g_callBack{nullptr};
std::atomic<int> g_handled{0}, g_painted{0};

// Answers twice its wParam; asked to, first sends to g_callBack (a window of the sender's).
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER + 20) {
        g_ownerHandler = GetCurrentThreadId();
        LRESULT back = g_callBack != nullptr ? SendMessageA(g_callBack, WM_USER + 21, wParam, 0) : 0;
        return (LRESULT)(wParam * 2) + back;
    }
    if (msg == WM_USER + 22) {
        // Handled, then asks to be painted again: the paint comes once the queue is empty.
        ++g_handled;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        ++g_painted;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(QueueTest, ASendToAnotherThreadsWindowRunsOnThatThreadAndTheSenderAnswersItsOwn) {
    g_callBack = nullptr;
    COwnerThread owner("OwnerOne", OwnerProc);
    // The test's thread waits in the send; the owner's procedure runs on the owner's thread.
    EXPECT_EQ(SendMessageA(owner.Window(), WM_USER + 20, 21, 0), 42);
    EXPECT_EQ(g_ownerHandler.load(), owner.Id());
    // The owner sends back to the waiting sender's window: the sender handles it on its own
    // thread while it waits, and neither thread waits for ever.
    g_callBack = hwnd;
    g_seen.clear();
    EXPECT_EQ(SendMessageA(owner.Window(), WM_USER + 20, 5, 0), 10 + 10);
    EXPECT_EQ(g_seen, (std::vector<UINT>{21}));
    EXPECT_EQ(g_handlerThread.load(), GetCurrentThreadId());
    g_callBack = nullptr;
}

TEST_F(QueueTest, ASendToAWindowWhoseThreadHasEndedFailsAtOnce) {
    COwnerThread owner("OwnerTwo", OwnerProc);
    HWND window = owner.Window();
    owner.End();
    ASSERT_TRUE(IsWindow(window));
    g_ownerHandler = 0;
    EXPECT_EQ(SendMessageA(window, WM_USER + 20, 21, 0), 0);
    EXPECT_EQ(g_ownerHandler.load(), 0u) << "no procedure ran on the sender's thread";
}

// A thread that ends without looking at its queue again once a send is waiting there: the
// waiting sender is answered 0 as the thread goes.
TEST_F(QueueTest, ASenderWaitingWhenTheOwnerThreadEndsIsAnswered) {
    std::atomic<HWND> window{nullptr};
    std::thread owner([&] {
        window =
            CreateWindowExA(0, "Recorder", "o", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        while ((GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) == 0) std::this_thread::yield();
    });
    while (window == nullptr) std::this_thread::yield();
    g_seen.clear();
    EXPECT_EQ(SendMessageA(window, WM_USER + 30, 1, 0), 0);
    owner.join();
    EXPECT_TRUE(g_seen.empty()) << "the procedure ran on no thread";
}

TEST_F(QueueTest, WaitingForAnotherThreadToIdleSeesItsMessagesHandledAndItsPaint) {
    COwnerThread owner("OwnerThree", OwnerProc);
    ASSERT_TRUE(UserWaitForThreadIdle(owner.Id(), 20000));
    for (int i = 1; i <= 50; ++i) {
        int painted = g_painted;
        ASSERT_TRUE(PostMessageA(owner.Window(), WM_USER + 22, 0, 0));
        ASSERT_TRUE(UserWaitForThreadIdle(owner.Id(), 20000));
        EXPECT_EQ(g_handled.load(), i);
        EXPECT_GT(g_painted.load(), painted) << "painted after the message " << i;
    }
    EXPECT_FALSE(UserWaitForThreadIdle(GetCurrentThreadId(), 0)) << "not the calling thread";
    DWORD id = owner.Id();
    owner.End();
    EXPECT_TRUE(UserWaitForThreadIdle(id, 0)) << "a thread that has ended";
}

using QueueDeathTest = QueueTest;

TEST_F(QueueDeathTest, TheResetStopsAtTheWindowsOfARunningThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            COwnerThread owner("OwnerFour", OwnerProc);
            UserResetForTests();
        },
        "still runs its windows");
}

} // namespace
