// The one clock: real or driven time behind every tick count, counter, wall time and Sleep.
#include "platform/win32/clock.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

// Clock state: all times in nanoseconds. In real mode a reading is the system's monotonic
// clock plus s_realOffset (non-zero once a driven clock has run ahead of it); in manual mode it
// is s_driven. Wall time is the monotonic reading plus s_wallMinusMono.
static std::mutex s_clockLock;
static bool s_manual;
static LONGLONG s_driven;
static LONGLONG s_realOffset;
static LONGLONG s_wallMinusMono;
static bool s_wallKnown;
static LONGLONG s_readStep;
static std::atomic<DWORD> s_waitGrace{20};

static const int kMaxListeners = 8;
static std::atomic<CLOCK_LISTENER> s_listeners[kMaxListeners];

static const LONGLONG kNsPerMs = 1000000;
static const LONGLONG kNsPerS = 1000000000;

static LONGLONG ReadSystemClock(clockid_t id) {
    timespec ts;
    clock_gettime(id, &ts);
    return (LONGLONG)ts.tv_sec * kNsPerS + ts.tv_nsec;
}

// The monotonic reading; s_clockLock held.
static LONGLONG MonoLocked() {
    return s_manual ? s_driven : ReadSystemClock(CLOCK_MONOTONIC) + s_realOffset;
}

// Wall time ties to the monotonic reading on first use, then follows it.
static LONGLONG WallLocked() {
    if (!s_wallKnown) {
        s_wallMinusMono = ReadSystemClock(CLOCK_REALTIME) - MonoLocked();
        s_wallKnown = true;
    }
    return MonoLocked() + s_wallMinusMono;
}

// A reading by a caller of the clock: a driven clock moves on by its read step.
static LONGLONG ReadAndStep() {
    std::lock_guard<std::mutex> lock(s_clockLock);
    LONGLONG now = MonoLocked();
    if (s_manual) s_driven += s_readStep;
    return now;
}

static void NotifyListeners() {
    for (auto& slot : s_listeners) {
        CLOCK_LISTENER listener = slot.load();
        if (listener) listener();
    }
}

// ---- Readings

DWORD GetTickCount() {
    return (DWORD)(ReadAndStep() / kNsPerMs);
}

ULONGLONG GetTickCount64() {
    return (ULONGLONG)(ReadAndStep() / kNsPerMs);
}

DWORD timeGetTime() {
    return GetTickCount();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = ReadAndStep() / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 10000000;
    return TRUE;
}

LONGLONG ClockPeekNanoseconds() {
    std::lock_guard<std::mutex> lock(s_clockLock);
    return MonoLocked();
}

static LONGLONG WallNow() {
    std::lock_guard<std::mutex> lock(s_clockLock);
    return WallLocked();
}

static void FillSystemTime(const tm& t, LONGLONG ns, SYSTEMTIME* out) {
    out->wYear = (WORD)(t.tm_year + 1900);
    out->wMonth = (WORD)(t.tm_mon + 1);
    out->wDayOfWeek = (WORD)t.tm_wday;
    out->wDay = (WORD)t.tm_mday;
    out->wHour = (WORD)t.tm_hour;
    out->wMinute = (WORD)t.tm_min;
    out->wSecond = (WORD)t.tm_sec;
    out->wMilliseconds = (WORD)((ns % kNsPerS) / kNsPerMs);
}

// Splits a wall time into seconds and a non-negative remainder.
static time_t WallSeconds(LONGLONG ns) {
    LONGLONG s = ns / kNsPerS;
    if (ns % kNsPerS < 0) s--;
    return (time_t)s;
}

void GetSystemTime(SYSTEMTIME* time) {
    if (!time) return;
    LONGLONG ns = WallNow();
    time_t s = WallSeconds(ns);
    tm t;
    gmtime_r(&s, &t);
    FillSystemTime(t, ns - (LONGLONG)s * kNsPerS, time);
}

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    LONGLONG ns = WallNow();
    time_t s = WallSeconds(ns);
    tm t;
    localtime_r(&s, &t);
    FillSystemTime(t, ns - (LONGLONG)s * kNsPerS, time);
}

time_t LxTime(time_t* result) {
    time_t s = WallSeconds(WallNow());
    if (result) *result = s;
    return s;
}

char* _strdate(char* buffer) {
    if (!buffer) return nullptr;
    time_t s = LxTime(nullptr);
    tm t;
    localtime_r(&s, &t);
    snprintf(buffer, 9, "%02u/%02u/%02u", (unsigned)(t.tm_mon + 1) % 100, (unsigned)t.tm_mday % 100,
             (unsigned)t.tm_year % 100);
    return buffer;
}

char* _strtime(char* buffer) {
    if (!buffer) return nullptr;
    time_t s = LxTime(nullptr);
    tm t;
    localtime_r(&s, &t);
    snprintf(buffer, 9, "%02u:%02u:%02u", (unsigned)t.tm_hour % 100, (unsigned)t.tm_min % 100,
             (unsigned)t.tm_sec % 100);
    return buffer;
}

// ---- Sleep

static thread_local bool t_follows = false;

void ClockFollowOnThisThread(BOOL follow) {
    t_follows = follow != FALSE;
}

// A follower's sleep under a driven clock: until the clock passes its end, or that much real
// time; false when the clock is not driven.
static bool FollowDrivenClock(DWORD milliseconds) {
    LONGLONG end;
    {
        std::lock_guard<std::mutex> lock(s_clockLock);
        if (!s_manual) return false;
        end = s_driven + (LONGLONG)milliseconds * kNsPerMs;
    }
    LONGLONG realEnd = ReadSystemClock(CLOCK_MONOTONIC) + (LONGLONG)milliseconds * kNsPerMs;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(s_clockLock);
            if (!s_manual || s_driven >= end) return true;
        }
        LONGLONG left = realEnd - ReadSystemClock(CLOCK_MONOTONIC);
        if (left <= 0) return true;
        timespec ts{0, (long)std::min<LONGLONG>(left, kNsPerMs)};
        nanosleep(&ts, nullptr);
    }
}

void Sleep(DWORD milliseconds) {
    if (t_follows && milliseconds != 0 && FollowDrivenClock(milliseconds)) return;
    bool moved = false;
    {
        std::lock_guard<std::mutex> lock(s_clockLock);
        if (s_manual) {
            s_driven += (LONGLONG)milliseconds * kNsPerMs;
            moved = true;
        }
    }
    if (moved) {
        if (milliseconds) NotifyListeners();
        sched_yield();
        return;
    }
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec ts{(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

// ---- Driving

void ClockSetManual(BOOL manual) {
    std::lock_guard<std::mutex> lock(s_clockLock);
    if ((bool)manual == s_manual) return;
    WallLocked(); // ties the wall clock before the mode changes
    LONGLONG now = MonoLocked();
    if (manual) {
        s_driven = now;
        s_manual = true;
    } else {
        // Time runs on from the driven reading, never back.
        s_manual = false;
        s_realOffset = 0;
        s_realOffset = now - MonoLocked();
    }
}

BOOL ClockIsManual() {
    std::lock_guard<std::mutex> lock(s_clockLock);
    return s_manual;
}

void ClockAdvance(DWORD milliseconds) {
    {
        std::lock_guard<std::mutex> lock(s_clockLock);
        if (!s_manual) return;
        s_driven += (LONGLONG)milliseconds * kNsPerMs;
    }
    NotifyListeners();
}

void ClockAdvanceToNanoseconds(LONGLONG reading) {
    {
        std::lock_guard<std::mutex> lock(s_clockLock);
        if (!s_manual || reading <= s_driven) return;
        s_driven = reading;
    }
    NotifyListeners();
}

void ClockAdvanceTo(ULONGLONG tickCount64) {
    ClockAdvanceToNanoseconds((LONGLONG)tickCount64 * kNsPerMs);
}

void ClockSetTickCount(ULONGLONG tickCount64) {
    {
        std::lock_guard<std::mutex> lock(s_clockLock);
        LONGLONG wall = WallLocked();
        s_manual = true;
        s_driven = (LONGLONG)tickCount64 * kNsPerMs;
        s_wallMinusMono = wall - s_driven; // the wall clock does not jump with the tick count
    }
    NotifyListeners();
}

void ClockSetWallTime(time_t seconds) {
    std::lock_guard<std::mutex> lock(s_clockLock);
    if (!s_manual) {
        s_driven = MonoLocked();
        s_manual = true;
    }
    s_wallMinusMono = (LONGLONG)seconds * kNsPerS - s_driven;
    s_wallKnown = true;
}

void ClockSetReadStep(DWORD milliseconds) {
    std::lock_guard<std::mutex> lock(s_clockLock);
    s_readStep = (LONGLONG)milliseconds * kNsPerMs;
}

void ClockSetWaitGrace(DWORD milliseconds) {
    s_waitGrace = milliseconds;
}

DWORD ClockGetWaitGrace() {
    return s_waitGrace;
}

void ClockAddListener(CLOCK_LISTENER listener) {
    if (!listener) return;
    for (auto& slot : s_listeners)
        if (slot.load() == listener) return;
    for (auto& slot : s_listeners) {
        CLOCK_LISTENER empty = nullptr;
        if (slot.compare_exchange_strong(empty, listener)) return;
    }
}
