// Work that must not block the user-interface thread: two idle-job queues polled by the main loop
// when its message queue is empty, and named worker threads ("ThreadAPI") that run a loop routine
// until it returns false or they are stopped.
#pragma once

#include "platform/win32/windows.h"

struct CursorList;

typedef BOOL (*IdlePollRoutine)(void* userValue); // TRUE when the job is finished
typedef void (*IdleDoneRoutine)(void* userValue);

// Copied into the queue when added.
struct IdleJob {
    int firstKey;
    int secondKey;
    int pollCount; // raised before every poll
    IdlePollRoutine poll;
    IdleDoneRoutine done;
    void* userValue;
};

constexpr int kIdleQueueCount = 2;

// FALSE when the slot is taken (or not 0 or 1); else whether the queue could be made.
BOOL CreateIdleQueue(int slot, int areaSize);
// FALSE without a queue; otherwise frees it and its jobs (no done routine runs).
BOOL DestroyIdleQueue(int slot);
void* GetIdleQueueUserArea(int slot);
// Appends a copy of job and returns the copy; none without a queue or memory.
IdleJob* AddIdleJob(int slot, const IdleJob* job);
// One pass over the queue; the number of jobs polled. A job whose poll routine returns TRUE is
// finished (FinishIdleJob): that leaves the cursor on the first job, and the pass goes on from
// the second one.
int PollIdleQueue(int slot);
// The job with both keys of job: its done routine runs and it leaves the queue.
void FinishIdleJob(int slot, const IdleJob* job);
// The key record is job, or the two keys when job is none. Mode 0: the first job; 1: the first
// job from the cursor on with the same first key; 2: the same second key; 3: both. The cursor
// stays on the job found. Other modes: none.
IdleJob* FindIdleJob(const IdleJob* job, int slot, int firstKey, int secondKey, int mode);
// Whether a job with both keys of job exists from the cursor on.
BOOL HasIdleJob(int slot, const IdleJob* job);

typedef BOOL (*ThreadApiRoutine)(void* userValue);
typedef void (*ThreadApiDoneRoutine)(void* userValue);

// A worker thread started by ThreadApiStart. The thread owns it; callers only hand it back to the
// calls below, which check that the thread still exists before they touch it.
struct ThreadApiRecord;

// Starts a thread that calls loop(userValue) while it returns TRUE and the thread is not stopped;
// then done(userValue) when the loop ended by itself, or cleanup(userValue) when it was stopped
// (a TRUE answer waits up to 10 s for ThreadApiSignal). None when a thread of that name runs
// or the thread cannot start.
ThreadApiRecord* ThreadApiStart(LPCSTR name, void* userValue, ThreadApiRoutine loop,
                                ThreadApiDoneRoutine done, ThreadApiRoutine cleanup);
// Asks the thread to stop and waits up to milliseconds for it to end: TRUE when it ended (or
// signalled) in time; FALSE when it had ended already or did not end in time.
BOOL ThreadApiStop(ThreadApiRecord* record, DWORD milliseconds);
BOOL ThreadApiIsRunning(ThreadApiRecord* record);
BOOL ThreadApiSignal(ThreadApiRecord* record);
BOOL ThreadApiExists(LPCSTR name);
// Operation 0 creates the named manual-reset event (none when it existed already); 1 answers a
// non-null value when an event of that name exists; 2 closes handle.
constexpr int kThreadApiEventCreate = 0;
constexpr int kThreadApiEventExists = 1;
constexpr int kThreadApiEventClose = 2;
HANDLE ThreadApiEvent(LPCSTR name, HANDLE handle, int operation);
