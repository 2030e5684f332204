// Waitable kernel objects (events, mutexes, semaphores, and the threads and processes of
// kernel_sys.h and process.h), the wait calls, critical sections and interlocked counters.
//
// Names: events live within this process. Mutex and semaphore names are seen by every program
// of the same user: a second program that creates a name already held gets a handle with
// GetLastError() == ERROR_ALREADY_EXISTS. The name exists while some handle to it is open in
// some process; a program that ends or crashes lets go of its handles with it. Their state
// (ownership, count) is kept within each process. One namespace holds the three kinds, as on
// Windows: creating an event under a semaphore's name fails with ERROR_INVALID_HANDLE.
#pragma once

#include <pthread.h>

#include <string>

#include "platform/win32/handle.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/win32_types.h"

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

#define SYNCHRONIZE 0x00100000u
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS 0x1F0003
#define MUTEX_ALL_ACCESS 0x1F0001
#define SEMAPHORE_MODIFY_STATE 0x0002
#define SEMAPHORE_ALL_ACCESS 0x1F0003

// Waits. A timeout of INFINITE waits for good; 0 only tests. Under a driven clock (clock.h) a
// timed wait ends when the clock reaches its deadline, and moves the clock there itself when
// nothing has signalled within the wait grace. An abandoned mutex (its owner thread ended
// holding it) is taken with WAIT_ABANDONED_0.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Events: manual reset stays signalled until ResetEvent; auto reset lets one wait through.
// Creating an existing name returns a new handle to it (the arguments are ignored) and sets
// ERROR_ALREADY_EXISTS; a successful new creation sets ERROR_SUCCESS.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
// Opens an existing named event; null with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenEventA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Mutexes: recursive, owned by a thread. ReleaseMutex by a thread that does not own it fails
// with ERROR_NOT_OWNER.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Semaphores: a count from 0 to the maximum. Releasing past the maximum fails with
// ERROR_TOO_MANY_POSTS and changes nothing.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

#define ERROR_NOT_OWNER 288L
#define ERROR_TOO_MANY_POSTS 298L

inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name) {
    return CreateEventA(security, manualReset, initialState, name);
}
inline HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
    return OpenEventA(desiredAccess, inheritHandle, name);
}
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name) {
    return CreateMutexA(security, initialOwner, name);
}
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount,
                              LPCSTR name) {
    return CreateSemaphoreA(security, initialCount, maximumCount, name);
}

// The folder that holds the lock files of the cross-process names: "$XDG_RUNTIME_DIR/lexadore",
// else "/tmp/lexadore-<uid>" (made private to the user). Read afresh, so tests can move it.
std::string GetNamedObjectFolder();

// Critical sections: recursive locks of one process. RecursionCount is the owning thread's
// number of nested entries (0 when free) and OwningThread its thread id; the owner may read them,
// e.g. to leave as often as it entered before deleting the section.
struct CRITICAL_SECTION {
    LONG RecursionCount;
    DWORD OwningThread;
    pthread_mutex_t Lock;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// Leaving a section the calling thread does not hold does nothing.
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);

// Interlocked counters: return the new value.
LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);
// Returns the old value.
LONG InterlockedExchange(volatile LONG* target, LONG value);

// For the layer's other waitable kinds (threads, processes): the shared state behind handles.
// Each handle (SyncMakeHandle) and each holder (a running thread for its own state, a wait in
// progress) keeps one count; the state is deleted with the last. The state is read and changed
// only under the one wait lock.
class CWaitableObject {
public:
    virtual ~CWaitableObject() = default;
    // True when a wait would be satisfied now. Wait lock held.
    virtual bool IsSignalled() const = 0;
    // Takes the object for the waiting thread (an auto-reset event, a mutex, a semaphore); sets
    // *abandoned when it is a mutex whose owner ended holding it. Wait lock held, IsSignalled true.
    virtual void Acquire(DWORD threadId, bool* abandoned) {
        (void)threadId;
        (void)abandoned;
    }
    // The count: starts at 1 for the creator.
    long m_refs = 1;
};

// The one wait lock. Change a state between these calls; the second releases the lock and
// wakes every wait to look again.
void SyncLockState();
void SyncUnlockAndWake();
// A new handle to the state (adds a count; CloseHandle drops it); null when out of memory.
HANDLE SyncMakeHandle(CWaitableObject* object);
// The state behind a handle with a count added for the caller, or null (ERROR_INVALID_HANDLE).
CWaitableObject* SyncAcquireObject(HANDLE handle);
// Drops a count (any lock but the wait lock may be held).
void SyncReleaseObject(CWaitableObject* object);
// Marks the mutexes a thread still owns as abandoned (called when a thread of the layer ends).
void SyncThreadEnded(DWORD threadId);
