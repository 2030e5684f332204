// The splash's waits on a driven clock: they end when the clock passes their deadline, never
// before, without moving the clock themselves, and answer what other threads send meanwhile.
#include "shell/splash.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/clock.h"

namespace {

// DefWindowProcA answers 0 to a message in the WM_USER range, so a reply of 42 can come only from
// AnsweringProc.
constexpr UINT kAskMessage = WM_USER + 7;
constexpr LRESULT kAnswer = 42;

LRESULT CALLBACK AnsweringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAskMessage) return kAnswer;
    return DefWindowProcA(window, message, wParam, lParam);
}

class SplashWaitTest : public ::testing::Test {
protected:
    // Puts the clock under the test's control and registers the window class before any wait
    // starts, as the waiting thread needs both.
    void SetUp() override {
        ClockSetManual(TRUE);
        ClockSetReadStep(0);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = AnsweringProc;
        wc.lpszClassName = "SplashWaitTest";
        RegisterClassA(&wc);
    }
    void TearDown() override {
        // A test that stopped at a failed ASSERT leaves its thread running. Advancing by 100000
        // passes the longest deadline used here (4000), so the join returns; destroying a joinable
        // std::thread would end the whole program.
        if (m_Waiter.joinable()) {
            ClockAdvance(kLongWait);
            m_Waiter.join();
        }
        UnregisterClassA("SplashWaitTest", nullptr);
        ClockSetManual(FALSE);
    }
    // Starts a wait of that long on a thread of its own, with a window that answers kAskMessage.
    void StartWait(DWORD milliseconds) {
        // Read before the thread starts, so every later time can be measured from it.
        m_Start = GetTickCount();
        m_Waiter = std::thread([this, milliseconds] {
            // Created on the waiting thread because a sent message is handled by the thread that
            // owns the window.
            m_Window = CreateWindowExA(0, "SplashWaitTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                       nullptr);
            // Set after m_Window, so the handle is ready when StartWait returns.
            m_Waiting = true;
            WaitForSplashTime(milliseconds);
            // Stored before m_Ended, so whoever sees m_Ended true also reads the final time.
            m_EndedAt = GetTickCount();
            m_Ended = true;
            DestroyWindow(m_Window);
        });
        while (!m_Waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Whether the wait has ended within a short real time.
    bool EndsSoon() {
        // Polls in real time, for 2000 naps of at least 1 ms, since the driven clock stands still
        // meanwhile.
        for (int i = 0; i < 2000 && !m_Ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_Ended;
    }
    static constexpr DWORD kLongWait = 100000;
    std::thread m_Waiter;
    std::atomic<bool> m_Waiting{false}, m_Ended{false};
    std::atomic<HWND> m_Window{nullptr};
    DWORD m_Start = 0;
    std::atomic<DWORD> m_EndedAt{0};
};

TEST_F(SplashWaitTest, EndsWhenTheDrivenClockPassesTheDeadlineAndNotBefore) {
    StartWait(3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(m_Ended) << "the clock has not moved";
    EXPECT_EQ(GetTickCount(), m_Start) << "the wait does not move the clock itself";
    ClockAdvance(2999);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(m_Ended) << "one millisecond before the deadline";
    ClockAdvance(1);
    ASSERT_TRUE(EndsSoon()) << "the deadline passed";
    m_Waiter.join();
    EXPECT_EQ(m_EndedAt - m_Start, 3000u);
}

TEST_F(SplashWaitTest, AnswersAMessageSentDuringTheWait) {
    StartWait(4000);
    // SendMessageA blocks until the other thread has handled the message, so its return already
    // shows that the wait answers.
    EXPECT_EQ(SendMessageA(m_Window, kAskMessage, 0, 0), kAnswer);
    EXPECT_FALSE(m_Ended) << "answering does not end the wait";
    ClockAdvance(4000);
    ASSERT_TRUE(EndsSoon());
    m_Waiter.join();
}

TEST_F(SplashWaitTest, ANothingWaitEndsAtOnce) {
    StartWait(0);
    ASSERT_TRUE(EndsSoon());
    m_Waiter.join();
    EXPECT_EQ(m_EndedAt, m_Start);
}

} // namespace
