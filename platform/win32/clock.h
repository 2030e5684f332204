// The one clock: tick counts, the performance counter, wall time, Sleep and the C run-time's
// date and time texts, all read from one time source that tests can drive.
//
// Real mode (the default) follows the system's monotonic clock and wall clock. In manual mode
// time stands still until it is moved: ClockAdvance (any thread), Sleep (advances instead of
// sleeping) and the end of a timed wait (see sync.h). Every reading of every call below comes
// from the same source, so a 7-second busy wait costs no real time under a driven clock.
#pragma once

#include <ctime>

#include "platform/win32/win32_types.h"

// Milliseconds since the system started, wrapping at 2^32 (signed differences hold).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The multimedia timer: the same milliseconds as GetTickCount.
DWORD timeGetTime();
// Counts of 100 ns; the frequency is 10 000 000 and never fails.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Wall time from the same clock, as Coordinated Universal Time and as local time (TZ rules).
void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);

// Suspends the calling thread; under a driven clock it advances the clock by the time instead
// and only yields the processor. Sleep(0) yields. On a thread that follows the clock (below) a
// driven clock is never moved: the sleep ends once others have moved it past its end, or after
// that much real time.
void Sleep(DWORD milliseconds);
// Makes the calling thread one that follows a driven clock rather than drives it: a background
// worker that paces itself with Sleep would otherwise race the driven time ahead of the program.
void ClockFollowOnThisThread(BOOL follow);

// The C run-time's calendar clock from the one clock: seconds since 1970, also stored through
// the pointer when given. (Named apart from the C library's time().)
time_t LxTime(time_t* result);
// The C run-time's _strdate ("MM/DD/YY") and _strtime ("HH:MM:SS") of the local time; the
// buffer must hold 9 bytes. Both return the buffer.
char* _strdate(char* buffer);
char* _strtime(char* buffer);

// Driving the clock (tests and the headless runs).
// Switches between real and manual mode. Entering manual mode freezes the clock at its current
// reading; leaving it lets time run on from the driven reading (it never goes back).
void ClockSetManual(BOOL manual);
BOOL ClockIsManual();
// Moves a driven clock on; nothing in real mode. Wakes timed waits whose time has come.
void ClockAdvance(DWORD milliseconds);
// Moves a driven clock on to the given tick count, never back (used when a wait times out).
void ClockAdvanceTo(ULONGLONG tickCount64);
// Sets the driven tick count (for wrap-around cases); enters manual mode.
void ClockSetTickCount(ULONGLONG tickCount64);
// Sets the driven wall time in seconds since 1970 (UTC); enters manual mode.
void ClockSetWallTime(time_t seconds);
// Milliseconds that each reading of a driven clock adds to it, so a busy wait that polls
// GetTickCount without sleeping still ends (0, the default, keeps readings still).
void ClockSetReadStep(DWORD milliseconds);
// The real time, in milliseconds, that a timed wait under a driven clock gives other threads
// to signal before it moves the clock to its deadline and times out (default 20).
void ClockSetWaitGrace(DWORD milliseconds);
DWORD ClockGetWaitGrace();

// A routine called (with no lock held) every time a driven clock moves, so that waits built
// elsewhere (timers, message queues) can look again. At most a few, one per layer; a listener
// added twice is kept once.
typedef void (*CLOCK_LISTENER)();
void ClockAddListener(CLOCK_LISTENER listener);

// The clock's reading in nanoseconds (the tick count's scale), without the read step: for the
// layer's own deadlines.
LONGLONG ClockPeekNanoseconds();
// Moves a driven clock on to that reading, never back.
void ClockAdvanceToNanoseconds(LONGLONG reading);
