// The one clock: driven readings, Sleep, the read step, wrap-around and the date texts.
#include "platform/win32/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Every test starts and ends with a real clock.
class ClockTest : public ::testing::Test {
protected:
    // Manual mode freezes the clock at its current reading, so the tests compare differences from
    // a start reading, not absolute values.
    void SetUp() override { ClockSetManual(TRUE); }
    void TearDown() override {
        // The read step is a separate setting from the mode, so it is cleared here; a test that
        // set it would otherwise leave it for the next one.
        ClockSetReadStep(0);
        ClockSetManual(FALSE);
    }
};

TEST_F(ClockTest, DrivenClockStandsStillUntilAdvanced) {
    DWORD start = GetTickCount();
    EXPECT_EQ(GetTickCount(), start);
    ClockAdvance(2700);
    EXPECT_EQ(GetTickCount() - start, 2700u);
    EXPECT_EQ(timeGetTime(), GetTickCount());
}

TEST_F(ClockTest, EveryTimeSourceFollowsTheSameClock) {
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    ULONGLONG tick = GetTickCount64();
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    time_t wallBefore = LxTime(nullptr);
    ClockAdvance(7000);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // 7000 ms at 10 000 000 counts a second is 70 000 000 counts.
    EXPECT_EQ(after.QuadPart - before.QuadPart, 7000 * frequency.QuadPart / 1000);
    EXPECT_EQ(GetTickCount64() - tick, 7000u);
    // The advance is a whole number of seconds, so the difference is exactly 7 whatever fraction
    // of a second the clock was frozen at.
    EXPECT_EQ(LxTime(nullptr) - wallBefore, 7);
}

TEST_F(ClockTest, SleepAdvancesADrivenClockInsteadOfSleeping) {
    DWORD start = GetTickCount();
    Sleep(3000);
    Sleep(4000);
    // A zero sleep only yields, so the total stays 3000 + 4000.
    Sleep(0);
    EXPECT_EQ(GetTickCount() - start, 7000u);
}

TEST_F(ClockTest, ReadStepLetsABusyWaitEnd) {
    ClockSetReadStep(1);
    DWORD first = GetTickCount();
    int readings = 0;
    while (GetTickCount() - first < 3000) readings++;
    // With a step of 1 the n-th reading in the loop is n past the first. Differences 1 to 2999 run
    // the body, and the reading that gives 3000 ends the loop.
    EXPECT_EQ(readings, 2999);
}

TEST_F(ClockTest, TickCountWrapsAndSignedDifferencesHold) {
    // This is 256 ms short of 2^32, so the advance of 512 below crosses the wrap and leaves 256
    // (0x100) in the low 32 bits.
    ClockSetTickCount(0xFFFFFF00ull);
    DWORD before = GetTickCount();
    // As a signed value 0xFFFFFF00 is -256, so the mark is 256; adding the wrapped tick 256 gives
    // 512, the time that really passed.
    LONG mark = -(LONG)before; // "total minus tick" as the game clocks keep it
    ClockAdvance(0x200);
    DWORD after = GetTickCount();
    EXPECT_EQ(after, 0x100u);
    EXPECT_EQ(after - before, 0x200u);
    EXPECT_EQ((LONG)(mark + after), 0x200);
}

TEST_F(ClockTest, LeavingManualModeNeverGoesBack) {
    // The driven clock is put 1000 seconds ahead of real time, so falling back to the system's
    // reading on leaving manual mode would fail the check.
    ClockAdvance(1000000);
    ULONGLONG driven = GetTickCount64();
    ClockSetManual(FALSE);
    EXPECT_GE(GetTickCount64(), driven);
}

TEST_F(ClockTest, AdvanceFromAnotherThreadIsSeen) {
    DWORD start = GetTickCount();
    std::thread other([] { ClockAdvance(500); });
    // Joining first makes sure the whole advance has happened before the clock is read.
    other.join();
    EXPECT_EQ(GetTickCount() - start, 500u);
}

// A worker that follows the clock never moves it: its sleep ends once the driving thread has
// moved the clock past it, or after the same real time.
TEST_F(ClockTest, AFollowingThreadsSleepWaitsForTheClockWithoutMovingIt) {
    // Read before the worker starts, so the end of its sleep is at least 60000 past this value.
    ULONGLONG start = GetTickCount64();
    std::atomic<bool> woke{false};
    std::thread worker([&] {
        ClockFollowOnThisThread(TRUE);
        Sleep(60000);
        woke = true;
    });
    while (!woke) {
        // Steps taken before the worker reaches Sleep, or after it wakes but before the flag is
        // seen, also move the clock; the upper bound below leaves 60 steps for them.
        ClockAdvance(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    ULONGLONG driven = GetTickCount64() - start;
    EXPECT_GE(driven, 60000u) << "it woke when the clock passed its end";
    EXPECT_LT(driven, 60000u + 60000u) << "and the clock moved only by the driver's steps";

    start = GetTickCount64();
    std::thread idle([] {
        ClockFollowOnThisThread(TRUE);
        Sleep(30);
    });
    // This thread only waits here and never advances the clock, so a Sleep that moved it by 30
    // would break the equality.
    idle.join();
    EXPECT_EQ(GetTickCount64(), start) << "with no one driving, real time ends it";
}

TEST(ClockRealTest, RealClockRuns) {
    // This test does not use the fixture, so it selects the mode itself.
    ClockSetManual(FALSE);
    ULONGLONG start = GetTickCount64();
    Sleep(20);
    EXPECT_GE(GetTickCount64() - start, 19u);
}

// Wall time in a fixed zone: 1110204309 is 2005-03-07 14:05:09 UTC (a Monday).
class WallTimeTest : public ClockTest {
protected:
    void SetUp() override {
        ClockTest::SetUp();
        const char* zone = getenv("TZ");
        // An unset TZ and an empty one are different settings, so the flag is kept apart from the
        // text.
        m_hadZone = zone != nullptr;
        // The text is copied because the setenv below may invalidate the pointer getenv returned.
        if (zone) m_zone = zone;
        setenv("TZ", "UTC", 1);
        // Makes the C library read TZ again; changing the variable alone need not affect later
        // local time conversions.
        tzset();
        ClockSetWallTime(1110204309);
    }
    void TearDown() override {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ClockTest::TearDown();
    }
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(WallTimeTest, DateAndTimeTexts) {
    // Eight characters and the terminator.
    char date[9], time[9];
    EXPECT_STREQ(_strdate(date), "03/07/05");
    EXPECT_STREQ(_strtime(time), "14:05:09");
    // 14:05:09 plus 9:54:51 is 24:00:00, so the date must change together with the time.
    ClockAdvance(9 * 3600 * 1000 + 54 * 60 * 1000 + 51 * 1000); // to midnight
    EXPECT_STREQ(_strdate(date), "03/08/05");
    EXPECT_STREQ(_strtime(time), "00:00:00");
}

TEST_F(WallTimeTest, SystemAndLocalTime) {
    ClockAdvance(250);
    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_EQ(utc.wYear, 2005);
    EXPECT_EQ(utc.wMonth, 3);
    EXPECT_EQ(utc.wDay, 7);
    EXPECT_EQ(utc.wDayOfWeek, 1);
    EXPECT_EQ(utc.wHour, 14);
    EXPECT_EQ(utc.wMinute, 5);
    EXPECT_EQ(utc.wSecond, 9);
    EXPECT_EQ(utc.wMilliseconds, 250);
    // With TZ set to UTC both calls must agree in every field; the structure is eight 16-bit words
    // with no padding, so comparing bytes is exact.
    EXPECT_EQ(memcmp(&utc, &local, sizeof utc), 0);
    time_t stored = 0;
    EXPECT_EQ(LxTime(&stored), 1110204309);
    EXPECT_EQ(stored, 1110204309);
}

TEST_F(WallTimeTest, LocalTimeFollowsTheZone) {
    // POSIX zone offsets count westward, so "-1" is one hour ahead of UTC and 14:05:09 reads
    // 15:05:09. TearDown puts the old zone back.
    setenv("TZ", "CET-1", 1);
    tzset();
    char time[9];
    EXPECT_STREQ(_strtime(time), "15:05:09");
}

} // namespace
