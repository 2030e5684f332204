// Idle-job queues and the "ThreadAPI" worker threads.
//
// A worker's record belongs to its thread, which frees it when it ends; the calls that take a
// record look it up among the live records first, under one lock, so a record that has gone is
// never touched. ThreadApiStop waits on a handle of its own to the record's event, opened by
// name while the record is known to be alive, and the thread sets that event as it ends, so a
// stop that the thread obeys in time answers TRUE.
#include "shell/idle_jobs.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

#include "platform/win32/sync.h"
#include "shell/cursor_list.h"
#include "shell/mem_helpers.h"

namespace {

// A null entry means the slot has no queue. The queue calls take no lock, so they belong on one
// thread, unlike the worker calls further down.
CursorList* s_queues[kIdleQueueCount];

// An index out of range and an empty slot both give null, so callers need one test for both.
CursorList* QueueOf(int slot) {
    return slot >= 0 && slot < kIdleQueueCount ? s_queues[slot] : nullptr;
}

struct CJobKey {
    int first;
    int second;
    int mode; // 1 first key, 2 second key, 3 both
};

// CursorListFind hands the key through as an untyped pointer, so it must point to a CJobKey. Mode
// 3 takes the default branch; FindIdleJob turns other modes away before they get here.
BOOL MatchJob(const void* key, void* payload) {
    const auto* k = static_cast<const CJobKey*>(key);
    const auto* job = static_cast<const IdleJob*>(payload);
    bool first = job->firstKey == k->first, second = job->secondKey == k->second;
    switch (k->mode) {
    case 1: return first;
    case 2: return second;
    default: return first && second;
    }
}

} // namespace

BOOL CreateIdleQueue(int slot, int areaSize) {
    if (slot < 0 || slot >= kIdleQueueCount || s_queues[slot] != nullptr) return FALSE;
    s_queues[slot] = CursorListCreate(areaSize);
    return s_queues[slot] != nullptr;
}

BOOL DestroyIdleQueue(int slot) {
    CursorList* list = QueueOf(slot);
    if (list == nullptr) return FALSE;
    // The slot is emptied before the list is freed: PollIdleQueue compares the slot with its own
    // list to notice that a routine has destroyed the queue.
    s_queues[slot] = nullptr;
    CursorListDestroy(list);
    return TRUE;
}

void* GetIdleQueueUserArea(int slot) {
    CursorList* list = QueueOf(slot);
    return list != nullptr && CursorListUserSize(list) > 0 ? CursorListUserArea(list) : nullptr;
}

IdleJob* AddIdleJob(int slot, const IdleJob* job) {
    CursorList* list = QueueOf(slot);
    if (list == nullptr || job == nullptr) return nullptr;
    // Going to the tail first makes the insert an append. It also moves the cursor, so a search
    // that should cover the whole queue has to rewind with FindIdleJob mode 0.
    CursorListSeek(list, 0, CURSORLIST_TAIL);
    return static_cast<IdleJob*>(CursorListInsertCopy(list, job, (int)sizeof(IdleJob), CURSORLIST_AFTER));
}

void FinishIdleJob(int slot, const IdleJob* job) {
    CursorList* list = QueueOf(slot);
    if (list == nullptr || job == nullptr || list->count == 0) return;
    // Only the keys of job are used, so it may be a caller's copy. The search starts at the head,
    // so of several jobs with the same two keys the first one is finished.
    CJobKey key = {job->firstKey, job->secondKey, 3};
    CursorListSeek(list, 0, CURSORLIST_HEAD);
    if (CursorListFind(list, &key, MatchJob) == nullptr) return;
    // The job leaves the queue before its done routine runs, so the routine may change the queue.
    IdleJob finished = *static_cast<IdleJob*>(list->cursor->payload);
    CursorListUnlink(list, list->cursor);
    if (finished.done != nullptr) finished.done(finished.userValue);
}

// Counts polls, not different jobs. With A, B, C, D and C finishing, the cursor returns to A and
// the step goes to B, so the order is A, B, C, B, D and the result is 5.
int PollIdleQueue(int slot) {
    CursorList* list = QueueOf(slot);
    if (list == nullptr || list->count == 0) return 0;
    int polled = 0;
    auto* job = static_cast<IdleJob*>(CursorListSeek(list, 0, CURSORLIST_HEAD));
    while (job != nullptr) {
        ++job->pollCount;
        ++polled;
        IdleJob keys = *job; // the routine may remove the job itself
        if (job->poll != nullptr && job->poll(job->userValue)) {
            if (QueueOf(slot) != list) return polled; // the routine destroyed the queue
            FinishIdleJob(slot, &keys);
        }
        // The done routine may have destroyed or emptied the queue as well, so the list is checked
        // again before the cursor is used.
        if (QueueOf(slot) != list || list->count == 0) return polled;
        // The step is relative to the cursor, so a poll routine that searches this queue also
        // changes which job comes next. Past the last job the seek gives null and the pass ends.
        job = static_cast<IdleJob*>(CursorListSeek(list, 1, CURSORLIST_CURSOR));
    }
    return polled;
}

IdleJob* FindIdleJob(const IdleJob* job, int slot, int firstKey, int secondKey, int mode) {
    CursorList* list = QueueOf(slot);
    if (list == nullptr || mode < 0 || mode > 3) return nullptr;
    if (mode == 0) return static_cast<IdleJob*>(CursorListSeek(list, 0, CURSORLIST_HEAD));
    // A job, when given, replaces both key arguments; they are not mixed.
    CJobKey key = {job != nullptr ? job->firstKey : firstKey, job != nullptr ? job->secondKey : secondKey,
                   mode};
    return static_cast<IdleJob*>(CursorListFind(list, &key, MatchJob));
}

// Not a pure query: a hit moves the cursor to that job, as in FindIdleJob.
BOOL HasIdleJob(int slot, const IdleJob* job) {
    CursorList* list = QueueOf(slot);
    if (list == nullptr || job == nullptr) return FALSE;
    CJobKey key = {job->firstKey, job->secondKey, 3};
    return CursorListFind(list, &key, MatchJob) != nullptr;
}

// ---- worker threads

struct ThreadApiRecord {
    ThreadApiRoutine loop;
    ThreadApiDoneRoutine done;
    ThreadApiRoutine cleanup;
    void* userValue;
    HANDLE thread;
    // Serves two purposes: ThreadApiSignal sets it to end the clean-up wait, and the thread sets
    // it as it ends. The thread closes it, not Release.
    HANDLE event;
    // 1 from the start until ThreadApiStop stores 0. A loop that ends by itself leaves it at 1,
    // which is how ThreadApiProc chooses between done and cleanup.
    std::atomic<int> running;
    int references; // the thread's and, while it starts the thread, the starter's (under the lock)
    char name[MAX_PATH + 1];
};

namespace {

std::mutex& RecordsLock() {
    // Never deleted, so a worker still running while the process shuts down does not meet a
    // destroyed mutex. The set below is kept the same way.
    static auto* m = new std::mutex;
    return *m;
}

std::set<ThreadApiRecord*>& Records() {
    static auto* s = new std::set<ThreadApiRecord*>;
    return *s;
}

// Lock held.
void Release(ThreadApiRecord* record) {
    if (--record->references > 0) return;
    if (record->thread != nullptr) CloseHandle(record->thread);
    // The record was built by placement new in memAlloc_rel memory, so it needs an explicit
    // destructor call and memFree_rel, not delete.
    record->~ThreadApiRecord();
    memFree_rel(record);
}

const char kCleanUpTimeout[] = "Too much time waiting for the client to clean up!!!";

unsigned WINAPI ThreadApiProc(void* argument) {
    auto* record = static_cast<ThreadApiRecord*>(argument);
    ResetEvent(record->event);
    if (record->loop != nullptr) {
        // The loop routine runs before the flag is tested, so it is called at least once even if a
        // stop comes first.
        while (record->loop(record->userValue) && record->running.load()) {
        }
    }
    if (record->running.load()) {
        if (record->done != nullptr) record->done(record->userValue);
    } else if (record->cleanup != nullptr && record->cleanup(record->userValue)) {
        if (WaitForSingleObject(record->event, 10000) == WAIT_TIMEOUT)
            MessageBoxA(nullptr, kCleanUpTimeout, "ThreadAPI", MB_OK | MB_ICONWARNING);
    }
    // Release may free the record, so the handle is copied out first. The record leaves the set
    // before the event is set, so a caller woken by that last SetEvent finds it gone.
    HANDLE event = record->event;
    {
        std::lock_guard<std::mutex> hold(RecordsLock());
        Records().erase(record);
        Release(record);
    }
    SetEvent(event); // a waiting ThreadApiStop holds its own handle to it
    CloseHandle(event);
    return 1;
}

} // namespace

HANDLE ThreadApiEvent(LPCSTR name, HANDLE handle, int operation) {
    switch (operation) {
    case kThreadApiEventCreate: {
        if (name == nullptr) return nullptr;
        HANDLE h = CreateEventA(nullptr, TRUE, FALSE, name);
        // For a name in use CreateEventA still succeeds and opens the existing event; only the
        // last error tells the two apart. Refusing it keeps worker names unique.
        if (h != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(h);
            return nullptr;
        }
        return h;
    }
    case kThreadApiEventExists: {
        if (name == nullptr) return nullptr;
        HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, name);
        if (h == nullptr) return nullptr;
        CloseHandle(h);
        return INVALID_HANDLE_VALUE; // exists: a marker, not a handle
    }
    case kThreadApiEventClose:
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        return nullptr;
    default: return nullptr;
    }
}

ThreadApiRecord* ThreadApiStart(LPCSTR name, void* userValue, ThreadApiRoutine loop,
                                ThreadApiDoneRoutine done, ThreadApiRoutine cleanup) {
    if (name == nullptr || strlen(name) > MAX_PATH) return nullptr;
    // The event claims the name before anything else is made, so each failure after this point has
    // to close it to free the name again.
    HANDLE event = ThreadApiEvent(name, nullptr, kThreadApiEventCreate);
    if (event == nullptr) return nullptr;
    void* block = memAlloc_rel(sizeof(ThreadApiRecord), PROGRAM_HEAP_TAG);
    if (block == nullptr) {
        CloseHandle(event);
        return nullptr;
    }
    auto* record = new (block) ThreadApiRecord();
    record->loop = loop;
    record->done = done;
    record->cleanup = cleanup;
    record->userValue = userValue;
    record->thread = nullptr;
    record->event = event;
    record->running.store(1);
    // A short loop may end before _beginthreadex returns. The starter's reference then keeps the
    // record valid until the thread handle is stored below, and its Release frees the record and
    // closes that handle.
    record->references = 2;
    strcpy(record->name, name);
    {
        std::lock_guard<std::mutex> hold(RecordsLock());
        Records().insert(record);
    }
    uintptr_t thread = _beginthreadex(nullptr, 0, ThreadApiProc, record, 0, nullptr);
    std::lock_guard<std::mutex> hold(RecordsLock());
    if (thread == 0) {
        Records().erase(record);
        // No thread exists to drop its reference, so the count is cut to the starter's own.
        record->references = 1;
        Release(record);
        CloseHandle(event);
        return nullptr;
    }
    record->thread = reinterpret_cast<HANDLE>(thread);
    Release(record); // the thread's reference remains
    return record;
}

BOOL ThreadApiStop(ThreadApiRecord* record, DWORD milliseconds) {
    if (record == nullptr) return FALSE;
    HANDLE mine;
    {
        std::lock_guard<std::mutex> hold(RecordsLock());
        if (Records().count(record) == 0) return FALSE;
        // Opened under the lock, while the thread cannot yet have closed its handle. The flag is
        // cleared only once this works, and the wait comes after the lock is released because the
        // thread needs the lock to end.
        mine = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, record->name);
        if (mine == nullptr) return FALSE;
        record->running.store(0);
    }
    DWORD r = WaitForSingleObject(mine, milliseconds);
    CloseHandle(mine);
    return r == WAIT_OBJECT_0;
}

BOOL ThreadApiIsRunning(ThreadApiRecord* record) {
    std::lock_guard<std::mutex> hold(RecordsLock());
    // Membership is tested first, so a dead pointer is compared but not followed. The answer turns
    // FALSE as soon as a stop is asked for, even if the thread is still cleaning up.
    return Records().count(record) != 0 && record->running.load() != 0;
}

BOOL ThreadApiSignal(ThreadApiRecord* record) {
    std::lock_guard<std::mutex> hold(RecordsLock());
    if (Records().count(record) == 0) return FALSE;
    return SetEvent(record->event);
}

BOOL ThreadApiExists(LPCSTR name) {
    // Tests for the event, not the record, so the name still counts as existing while a
    // ThreadApiStop caller holds its handle.
    return ThreadApiEvent(name, nullptr, kThreadApiEventExists) != nullptr;
}
