// Waitable objects, the wait calls, named events, mutexes and semaphores, critical sections.
#include "platform/win32/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"

// The one wait lock and the condition every wait sleeps on; the name table of this process and
// the live mutexes (for abandonment) are guarded by the same lock.
static std::mutex s_stateLock;
static std::condition_variable s_stateChanged;

enum ObjectKind { KIND_EVENT, KIND_MUTEX, KIND_SEMAPHORE };

class CSyncObject;
static std::map<std::string, CSyncObject*>* s_names; // made on first use, never freed
static std::set<CSyncObject*>* s_mutexes;

static std::map<std::string, CSyncObject*>& Names() {
    if (!s_names) s_names = new std::map<std::string, CSyncObject*>();
    return *s_names;
}
static std::set<CSyncObject*>& Mutexes() {
    if (!s_mutexes) s_mutexes = new std::set<CSyncObject*>();
    return *s_mutexes;
}

// ---- The handle and the shared state

// The kernel-table entry: one per handle, pointing at the shared state.
class CWaitHandle : public CKernelObject {
public:
    explicit CWaitHandle(CWaitableObject* object) : m_object(object) {}
    BOOL Close() override;
    CWaitableObject* m_object;
};

static void ReleaseLocked(CWaitableObject* object);

BOOL CWaitHandle::Close() {
    {
        std::lock_guard<std::mutex> lock(s_stateLock);
        ReleaseLocked(m_object);
    }
    delete this;
    return TRUE;
}

void SyncLockState() {
    s_stateLock.lock();
}

void SyncUnlockAndWake() {
    s_stateLock.unlock();
    s_stateChanged.notify_all();
}

static void OnClockMoved() {
    // Taking the lock orders the notice after a wait's check of the clock.
    { std::lock_guard<std::mutex> lock(s_stateLock); }
    s_stateChanged.notify_all();
}

HANDLE SyncMakeHandle(CWaitableObject* object) {
    if (!object) return nullptr;
    CWaitHandle* entry = new (std::nothrow) CWaitHandle(object);
    if (!entry) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s_stateLock);
    object->m_refs++;
    return RegisterKernelObject(entry);
}

// With the wait lock held, so that a CloseHandle racing with the look-up finishes after the
// count is taken.
static CWaitableObject* AcquireLocked(HANDLE handle) {
    CWaitHandle* entry = LookupKernelObjectAs<CWaitHandle>(handle);
    if (!entry) return nullptr;
    entry->m_object->m_refs++;
    return entry->m_object;
}

CWaitableObject* SyncAcquireObject(HANDLE handle) {
    std::lock_guard<std::mutex> lock(s_stateLock);
    CWaitableObject* object = AcquireLocked(handle);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

void SyncReleaseObject(CWaitableObject* object) {
    if (!object) return;
    std::lock_guard<std::mutex> lock(s_stateLock);
    ReleaseLocked(object);
}

// ---- Events, mutexes and semaphores

class CSyncObject : public CWaitableObject {
public:
    CSyncObject(ObjectKind kind) : m_kind(kind) {}
    ~CSyncObject() override {
        if (m_lockFile >= 0) close(m_lockFile); // lets go of the name for other programs
    }
    bool IsSignalled() const override {
        switch (m_kind) {
        case KIND_EVENT: return m_signalled;
        case KIND_MUTEX: return m_owner == 0 || m_owner == m_waiter;
        case KIND_SEMAPHORE: return m_count > 0;
        }
        return false;
    }
    void Acquire(DWORD threadId, bool* abandoned) override {
        switch (m_kind) {
        case KIND_EVENT:
            if (!m_manualReset) m_signalled = false;
            break;
        case KIND_MUTEX:
            m_owner = threadId;
            m_recursion++;
            if (m_abandoned) {
                *abandoned = true;
                m_abandoned = false;
            }
            break;
        case KIND_SEMAPHORE: m_count--; break;
        }
    }

    ObjectKind m_kind;
    std::string m_name;
    int m_lockFile = -1;
    // event
    bool m_manualReset = false;
    bool m_signalled = false;
    // mutex: the owning thread (0 none) and its nested count; m_waiter is the thread whose wait
    // is being checked, so that the owner's own waits pass.
    DWORD m_owner = 0;
    LONG m_recursion = 0;
    bool m_abandoned = false;
    mutable DWORD m_waiter = 0;
    // semaphore
    LONG m_count = 0;
    LONG m_maximum = 0;
};

static void ReleaseLocked(CWaitableObject* object) {
    if (--object->m_refs > 0) return;
    if (CSyncObject* sync = dynamic_cast<CSyncObject*>(object)) {
        if (!sync->m_name.empty()) Names().erase(sync->m_name);
        Mutexes().erase(sync);
    }
    delete object;
}

void SyncThreadEnded(DWORD threadId) {
    std::lock_guard<std::mutex> lock(s_stateLock);
    bool any = false;
    for (CSyncObject* mutex : Mutexes()) {
        if (mutex->m_owner != threadId) continue;
        mutex->m_owner = 0;
        mutex->m_recursion = 0;
        mutex->m_abandoned = true;
        any = true;
    }
    if (any) s_stateChanged.notify_all();
}

// ---- Names seen by other programs

// The lock file of a name: each program holding the name keeps a shared lock on it; a creator
// that can take it exclusively knows that no program holds the name. A guard file serialises
// the check, because turning the exclusive lock into a shared one is not atomic.
std::string GetNamedObjectFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && runtime[0] == '/')
        folder = std::string(runtime) + "/lexadore";
    else
        folder = "/tmp/lexadore-" + std::to_string((unsigned long)getuid());
    return folder;
}

// Makes the folder private to the user; false when it is someone else's or not a folder.
static bool PrepareFolder(const std::string& folder) {
    mkdir(folder.c_str(), 0700);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

static std::string EncodeName(const std::string& name) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "obj-";
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-') {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

static int OpenLockFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

static int LockRetrying(int fd, int operation) {
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Takes hold of a name for this program. Returns the lock file (>= 0) and tells whether another
// program held the name already; -1 with the last error set on failure. The kind is written into
// a new name's file so that another kind under the same name is refused.
static int HoldSystemName(const std::string& name, ObjectKind kind, bool* existed) {
    std::string folder = GetNamedObjectFolder();
    if (!PrepareFolder(folder)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    int guard = OpenLockFile(folder + "/.names.lock");
    if (guard < 0 || LockRetrying(guard, LOCK_EX) != 0) {
        if (guard >= 0) close(guard);
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    int fd = OpenLockFile(folder + "/" + EncodeName(name));
    int result = -1;
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
    } else if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: a new name. Record the kind, then hold it shared like the others.
        char mark = (char)('0' + kind);
        if (ftruncate(fd, 0) == 0 && pwrite(fd, &mark, 1, 0) == 1 && LockRetrying(fd, LOCK_SH) == 0) {
            *existed = false;
            result = fd;
        } else {
            SetLastError(ERROR_ACCESS_DENIED);
        }
    } else {
        char mark = 0;
        if (pread(fd, &mark, 1, 0) != 1 || mark != (char)('0' + kind)) {
            SetLastError(ERROR_INVALID_HANDLE);
        } else if (LockRetrying(fd, LOCK_SH) == 0) {
            *existed = true;
            result = fd;
        } else {
            SetLastError(ERROR_ACCESS_DENIED);
        }
    }
    if (result < 0 && fd >= 0) close(fd);
    close(guard);
    return result;
}

// A new handle to an existing object of the name, with ERROR_ALREADY_EXISTS; null with
// ERROR_INVALID_HANDLE when the name is another kind's. Wait lock held by `lock`, released.
static HANDLE OpenExisting(std::unique_lock<std::mutex>& lock, CSyncObject* object, ObjectKind kind) {
    if (object->m_kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    object->m_refs++; // held while the handle is made
    lock.unlock();
    HANDLE handle = SyncMakeHandle(object);
    SyncReleaseObject(object);
    if (handle) SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
}

// Creates or opens a named or unnamed object. For an existing name of the same kind a new handle
// to it is returned with ERROR_ALREADY_EXISTS; setup fills a new object (wait lock held).
template <class Setup>
static HANDLE CreateSyncObject(ObjectKind kind, LPCSTR name, Setup setup) {
    std::string key = name ? name : "";
    std::unique_lock<std::mutex> lock(s_stateLock);
    if (!key.empty()) {
        auto found = Names().find(key);
        if (found != Names().end()) return OpenExisting(lock, found->second, kind);
    }
    lock.unlock();
    CSyncObject* object = new (std::nothrow) CSyncObject(kind);
    if (!object) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bool existed = false;
    if (!key.empty() && kind != KIND_EVENT) {
        object->m_lockFile = HoldSystemName(key, kind, &existed);
        if (object->m_lockFile < 0) {
            delete object;
            return nullptr;
        }
    }
    lock.lock();
    if (!key.empty()) {
        // Another thread of this program may have made the name meanwhile.
        auto found = Names().find(key);
        if (found != Names().end()) {
            delete object;
            return OpenExisting(lock, found->second, kind);
        }
    }
    object->m_name = key;
    if (!existed) setup(object);
    if (!key.empty()) Names()[key] = object;
    if (kind == KIND_MUTEX) Mutexes().insert(object);
    lock.unlock();
    HANDLE handle = SyncMakeHandle(object);
    SyncReleaseObject(object); // the creator's count passes to the handle
    if (!handle) return nullptr;
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name) {
    (void)security;
    return CreateSyncObject(KIND_EVENT, name, [&](CSyncObject* event) {
        event->m_manualReset = manualReset != FALSE;
        event->m_signalled = initialState != FALSE;
    });
}

HANDLE OpenEventA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
    (void)desiredAccess;
    (void)inheritHandle;
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CSyncObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_stateLock);
        auto found = Names().find(name);
        if (found == Names().end()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        if (found->second->m_kind != KIND_EVENT) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        object = found->second;
        object->m_refs++;
    }
    HANDLE handle = SyncMakeHandle(object);
    SyncReleaseObject(object);
    return handle;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCSTR name) {
    (void)security;
    DWORD self = GetCurrentThreadId();
    return CreateSyncObject(KIND_MUTEX, name, [&](CSyncObject* mutex) {
        if (initialOwner) {
            mutex->m_owner = self;
            mutex->m_recursion = 1;
        }
    });
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES security, LONG initialCount, LONG maximumCount, LPCSTR name) {
    (void)security;
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateSyncObject(KIND_SEMAPHORE, name, [&](CSyncObject* semaphore) {
        semaphore->m_count = initialCount;
        semaphore->m_maximum = maximumCount;
    });
}

// Runs a change on a sync object of the given kind; false with ERROR_INVALID_HANDLE for any
// other handle. The change returns the last error to set, or ERROR_SUCCESS.
template <class Change>
static BOOL ChangeSyncObject(HANDLE handle, ObjectKind kind, Change change) {
    DWORD error;
    {
        std::lock_guard<std::mutex> lock(s_stateLock);
        CWaitHandle* entry = LookupKernelObjectAs<CWaitHandle>(handle);
        CSyncObject* object = entry ? dynamic_cast<CSyncObject*>(entry->m_object) : nullptr;
        if (!object || object->m_kind != kind) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        error = change(object);
    }
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    s_stateChanged.notify_all();
    return TRUE;
}

BOOL SetEvent(HANDLE event) {
    return ChangeSyncObject(event, KIND_EVENT, [](CSyncObject* object) {
        object->m_signalled = true;
        return (DWORD)ERROR_SUCCESS;
    });
}

BOOL ResetEvent(HANDLE event) {
    return ChangeSyncObject(event, KIND_EVENT, [](CSyncObject* object) {
        object->m_signalled = false;
        return (DWORD)ERROR_SUCCESS;
    });
}

BOOL ReleaseMutex(HANDLE mutex) {
    DWORD self = GetCurrentThreadId();
    return ChangeSyncObject(mutex, KIND_MUTEX, [&](CSyncObject* object) {
        if (object->m_owner != self) return (DWORD)ERROR_NOT_OWNER;
        if (--object->m_recursion == 0) object->m_owner = 0;
        return (DWORD)ERROR_SUCCESS;
    });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount) {
    return ChangeSyncObject(semaphore, KIND_SEMAPHORE, [&](CSyncObject* object) {
        if (releaseCount <= 0) return (DWORD)ERROR_INVALID_PARAMETER;
        if (releaseCount > object->m_maximum - object->m_count) return (DWORD)ERROR_TOO_MANY_POSTS;
        if (previousCount) *previousCount = object->m_count;
        object->m_count += releaseCount;
        return (DWORD)ERROR_SUCCESS;
    });
}

// ---- Waits

// Whether the wait is satisfied now, and which object satisfied a wait for any. Wait lock held.
static bool Satisfied(CWaitableObject* const* objects, DWORD count, bool waitAll, DWORD self, DWORD* which) {
    for (DWORD i = 0; i < count; i++) {
        if (CSyncObject* sync = dynamic_cast<CSyncObject*>(objects[i])) sync->m_waiter = self;
        bool signalled = objects[i]->IsSignalled();
        if (!waitAll && signalled) {
            *which = i;
            return true;
        }
        if (waitAll && !signalled) return false;
    }
    *which = 0;
    return waitAll;
}

// Takes the objects of a satisfied wait; returns the wait's result. Wait lock held.
static DWORD TakeObjects(CWaitableObject* const* objects, DWORD count, bool waitAll, DWORD self,
                         DWORD which) {
    bool abandoned = false;
    if (waitAll) {
        for (DWORD i = 0; i < count; i++) objects[i]->Acquire(self, &abandoned);
        return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
    }
    objects[which]->Acquire(self, &abandoned);
    return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + which;
}

static DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    static std::once_flag listening;
    std::call_once(listening, [] { ClockAddListener(OnClockMoved); });

    DWORD self = GetCurrentThreadId();
    CWaitableObject* objects[MAXIMUM_WAIT_OBJECTS];
    std::unique_lock<std::mutex> lock(s_stateLock);
    for (DWORD i = 0; i < count; i++) {
        objects[i] = AcquireLocked(handles[i]);
        if (!objects[i]) {
            for (DWORD j = 0; j < i; j++) ReleaseLocked(objects[j]);
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }

    // The clock is read with the wait lock held (the clock never takes it while holding its
    // own), so a clock that moves after the check wakes the wait.
    const LONGLONG kNsPerMs = 1000000;
    LONGLONG deadline = 0;
    if (milliseconds != INFINITE) deadline = ClockPeekNanoseconds() + (LONGLONG)milliseconds * kNsPerMs;
    auto graceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(ClockGetWaitGrace());
    DWORD result = WAIT_TIMEOUT;
    DWORD which = 0;
    for (;;) {
        if (Satisfied(objects, count, waitAll, self, &which)) {
            result = TakeObjects(objects, count, waitAll, self, which);
            break;
        }
        if (milliseconds == INFINITE) {
            s_stateChanged.wait(lock);
            continue;
        }
        LONGLONG now = ClockPeekNanoseconds();
        if (now >= deadline) break;
        if (!ClockIsManual()) {
            s_stateChanged.wait_for(lock, std::chrono::nanoseconds(deadline - now));
            continue;
        }
        // A driven clock: give other threads the grace to signal, then move the clock on.
        if (std::chrono::steady_clock::now() >= graceEnd) {
            lock.unlock();
            ClockAdvanceToNanoseconds(deadline);
            lock.lock();
            continue;
        }
        s_stateChanged.wait_until(lock, graceEnd);
    }
    for (DWORD i = 0; i < count; i++) ReleaseLocked(objects[i]);
    return result;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForObjects(1, &handle, false, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    return WaitForObjects(count, handles, waitAll != FALSE, milliseconds);
}

// ---- Critical sections

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    section->RecursionCount = 0;
    section->OwningThread = 0;
    pthread_mutex_init(&section->Lock, nullptr);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    if (__atomic_load_n(&section->OwningThread, __ATOMIC_ACQUIRE) == GetCurrentThreadId()) {
        section->RecursionCount = 0;
        __atomic_store_n(&section->OwningThread, 0, __ATOMIC_RELEASE);
        pthread_mutex_unlock(&section->Lock);
    }
    pthread_mutex_destroy(&section->Lock);
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    DWORD self = GetCurrentThreadId();
    if (__atomic_load_n(&section->OwningThread, __ATOMIC_ACQUIRE) == self) {
        section->RecursionCount++;
        return;
    }
    pthread_mutex_lock(&section->Lock);
    __atomic_store_n(&section->OwningThread, self, __ATOMIC_RELEASE);
    section->RecursionCount = 1;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return FALSE;
    DWORD self = GetCurrentThreadId();
    if (__atomic_load_n(&section->OwningThread, __ATOMIC_ACQUIRE) == self) {
        section->RecursionCount++;
        return TRUE;
    }
    if (pthread_mutex_trylock(&section->Lock) != 0) return FALSE;
    __atomic_store_n(&section->OwningThread, self, __ATOMIC_RELEASE);
    section->RecursionCount = 1;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    if (__atomic_load_n(&section->OwningThread, __ATOMIC_ACQUIRE) != GetCurrentThreadId()) return;
    if (--section->RecursionCount > 0) return;
    section->RecursionCount = 0;
    __atomic_store_n(&section->OwningThread, 0, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&section->Lock);
}

// ---- Interlocked counters

LONG InterlockedIncrement(volatile LONG* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(volatile LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
