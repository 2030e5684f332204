// Threads, the shared random generator, GUIDs, COM start-up, committed pages and the version.
#include "platform/win32/kernel_sys.h"

#include <errno.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/win32/last_error.h"

// ---- Threads

DWORD GetCurrentThreadId() {
    // The system call runs once per thread; later calls read the thread's own copy.
    static thread_local DWORD t_id = (DWORD)gettid();
    return t_id;
}

DWORD GetCurrentProcessId() {
    return (DWORD)getpid();
}

// A thread of the layer: signalled when it has ended. The running thread holds one count, so
// closing every handle of a running thread leaves it running.
class CThreadState : public CWaitableObject {
public:
    // Nothing clears m_ended again, so a wait on an ended thread succeeds however often it is
    // repeated.
    bool IsSignalled() const override { return m_ended; }

    // StartThread's two callers set one of these two routines and leave the other null; ThreadBody
    // picks whichever is set.
    LPTHREAD_START_ROUTINE m_routine = nullptr;
    unsigned(WINAPI* m_crtRoutine)(void*) = nullptr;
    void* m_parameter = nullptr;
    bool m_ended = false;            // wait lock
    DWORD m_exitCode = STILL_ACTIVE; // wait lock
    // The start gate: the id is published and a suspended thread waits here for ResumeThread.
    std::mutex m_gateLock;
    // Serves both directions: the new thread wakes its creator once the id is published, and
    // ResumeThread wakes the suspended thread.
    std::condition_variable m_gate;
    // 0 means not yet published, which is what StartThread waits on.
    DWORD m_threadId = 0;
    bool m_suspended = false;
};

// Carries the code from ExitThread, deep in the thread's stack, to the end guard, which runs later
// on the same thread.
static thread_local DWORD t_exitCode;

namespace {
// Marks the thread ended on every road out of its body, ExitThread's unwinding included.
struct ThreadEndGuard {
    CThreadState* state;
    ~ThreadEndGuard() {
        // The flag and the code change under one hold of the wait lock, so whoever sees the thread
        // ended also reads its final code. The release comes last because it may free the state.
        SyncThreadEnded(GetCurrentThreadId());
        SyncLockState();
        state->m_ended = true;
        state->m_exitCode = t_exitCode;
        SyncUnlockAndWake();
        SyncReleaseObject(state);
    }
};
} // namespace

static void* ThreadBody(void* argument) {
    CThreadState* state = (CThreadState*)argument;
    {
        // The id is published before the suspend test. In the other order a thread made with
        // CREATE_SUSPENDED would leave its creator waiting in StartThread for ever.
        std::unique_lock<std::mutex> lock(state->m_gateLock);
        state->m_threadId = GetCurrentThreadId();
        state->m_gate.notify_all();
        state->m_gate.wait(lock, [state] { return !state->m_suspended; });
    }
    // A body that leaves by a bare pthread_exit, without ExitThread, reports 0.
    t_exitCode = 0;
    ThreadEndGuard guard{state};
    if (state->m_routine)
        t_exitCode = state->m_routine(state->m_parameter);
    else
        t_exitCode = state->m_crtRoutine(state->m_parameter);
    return nullptr;
}

// Starts a thread on either kind of routine; the handle, or null with the last error set.
static HANDLE StartThread(SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                          unsigned(WINAPI* crtRoutine)(void*), void* parameter, DWORD flags,
                          DWORD* threadId) {
    if (!routine && !crtRoutine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CThreadState* state = new (std::nothrow) CThreadState;
    if (!state) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    state->m_routine = routine;
    state->m_crtRoutine = crtRoutine;
    state->m_parameter = parameter;
    // Set before pthread_create, so the new thread cannot slip past the gate.
    state->m_suspended = (flags & CREATE_SUSPENDED) != 0;
    HANDLE handle = SyncMakeHandle(state); // the handle's count; the creator's passes to the thread
    if (!handle) {
        delete state;
        return nullptr;
    }
    // Detached, because nobody joins these threads; their end is reported through the state
    // object.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // A size of 0 keeps the system's default stack. Otherwise it is raised to the minimum and
    // rounded up to whole pages: with 4096-byte pages, 70000 becomes 18 pages, 73728 bytes.
    if (stackSize) {
        long page = sysconf(_SC_PAGESIZE);
        SIZE_T size = stackSize < (SIZE_T)PTHREAD_STACK_MIN ? (SIZE_T)PTHREAD_STACK_MIN : stackSize;
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attr, size);
    }
    pthread_t thread;
    int error = pthread_create(&thread, &attr, ThreadBody, state);
    pthread_attr_destroy(&attr);
    // ThreadBody never ran, so the count meant for it is dropped here along with the handle's. The
    // error is set last so that the clean-up cannot overwrite it.
    if (error != 0) {
        SyncReleaseObject(state); // the thread's count
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The id is known only inside the new thread, so the creator waits for it. The state outlives
    // even a thread that has already finished, because the handle still holds a count.
    std::unique_lock<std::mutex> lock(state->m_gateLock);
    state->m_gate.wait(lock, [state] { return state->m_threadId != 0; });
    if (threadId) *threadId = state->m_threadId;
    return handle;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
    (void)security;
    return StartThread(stackSize, startAddress, nullptr, parameter, creationFlags, threadId);
}

uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned(WINAPI* startAddress)(void*),
                         void* argList, unsigned initFlag, unsigned* threadAddress) {
    (void)security;
    DWORD id = 0;
    HANDLE handle = StartThread(stackSize, nullptr, startAddress, argList, initFlag, &id);
    if (!handle) {
        // A missing routine becomes EINVAL and other failures EAGAIN; threadAddress is then left
        // untouched.
        errno = GetLastError() == ERROR_INVALID_PARAMETER ? EINVAL : EAGAIN;
        return 0;
    }
    if (threadAddress) *threadAddress = id;
    return (uintptr_t)handle;
}

void ExitThread(DWORD exitCode) {
    t_exitCode = exitCode;
    // Unwinds the thread's stack; the end guard of a layer thread records the code.
    pthread_exit(nullptr);
}

void _endthreadex(unsigned exitCode) {
    ExitThread(exitCode);
}

// Turns a handle into its thread state and takes a count, which the caller must give back with
// SyncReleaseObject. A handle to another kind of object, such as an event, fails the cast and sets
// ERROR_INVALID_HANDLE.
static CThreadState* AcquireThread(HANDLE thread) {
    CWaitableObject* object = SyncAcquireObject(thread);
    CThreadState* state = dynamic_cast<CThreadState*>(object);
    if (!state) {
        SyncReleaseObject(object);
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return state;
}

DWORD ResumeThread(HANDLE thread) {
    CThreadState* state = AcquireThread(thread);
    if (!state) return (DWORD)-1;
    DWORD previous;
    {
        // The inner scope ends the lock before the count is released, since the mutex lives in the
        // state that the release may free.
        std::lock_guard<std::mutex> lock(state->m_gateLock);
        previous = state->m_suspended ? 1 : 0;
        state->m_suspended = false;
        state->m_gate.notify_all();
    }
    SyncReleaseObject(state);
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    CThreadState* state = AcquireThread(thread);
    if (!state) return FALSE;
    SyncLockState();
    // A thread that ended with 259 looks the same here as a running one; a wait on the handle
    // tells them apart.
    DWORD code = state->m_ended ? state->m_exitCode : STILL_ACTIVE;
    SyncUnlockAndWake();
    SyncReleaseObject(state);
    if (exitCode) *exitCode = code;
    return TRUE;
}

// ---- Random numbers

static std::atomic<unsigned int> s_randSeed{1};

// Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From seed 1 the next seed
// is 2745024, and its upper half gives the first result, 41.
static unsigned int NextSeed(unsigned int seed) {
    return seed * 214013u + 2531011u;
}

int LxRand() {
    unsigned int seed = s_randSeed.load();
    unsigned int next;
    // If another thread moved the seed in between, the exchange fails and reloads it, and the step
    // is computed again from the new value.
    do {
        next = NextSeed(seed);
    } while (!s_randSeed.compare_exchange_weak(seed, next));
    return (int)((next >> 16) & 0x7FFF);
}

void LxSrand(unsigned int seed) {
    s_randSeed = seed;
}

int LxRandFrom(unsigned int* seed) {
    // A null seed yields 0. The seed is read and written plainly, so threads must not share one
    // without a lock.
    if (!seed) return 0;
    *seed = NextSeed(*seed);
    return (int)((*seed >> 16) & 0x7FFF);
}

// ---- COM and GUIDs

HRESULT CoInitialize(LPVOID reserved) {
    (void)reserved;
    // Nothing is counted, so repeated calls also return S_OK and need no matching CoUninitialize.
    return S_OK;
}

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
    (void)reserved;
    (void)coInit;
    return S_OK;
}

void CoUninitialize() {}

HRESULT CoCreateGuid(GUID* guid) {
    if (!guid) return E_INVALIDARG;
    BYTE bytes[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal; the loop goes on
    // until 16 are there. The caller's GUID is written only after that.
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return E_FAIL;
        }
        got += (size_t)n;
    }
    // The variant (10xx) and version (4) bits of a random identifier.
    bytes[7] = (BYTE)((bytes[7] & 0x0F) | 0x40);
    bytes[8] = (BYTE)((bytes[8] & 0x3F) | 0x80);
    // The numbers are put together low byte first, so bytes[7] with its version bits is the high
    // byte of Data3: bytes 0x34, 0x4B give 0x4B34.
    guid->Data1 = (DWORD)bytes[0] | (DWORD)bytes[1] << 8 | (DWORD)bytes[2] << 16 | (DWORD)bytes[3] << 24;
    guid->Data2 = (WORD)(bytes[4] | bytes[5] << 8);
    guid->Data3 = (WORD)(bytes[6] | bytes[7] << 8);
    memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}

// ---- Committed pages

static std::mutex s_pagesLock;
static std::map<void*, size_t>* s_pages; // made on first use, never freed

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
    // A chosen address is refused, and so is MEM_RESERVE without MEM_COMMIT.
    if (address || size == 0 || !(allocationType & MEM_COMMIT) ||
        (allocationType & ~(MEM_COMMIT | MEM_RESERVE)) || protect != PAGE_READWRITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The size is recorded because munmap needs it and VirtualFree is given only the address.
    std::lock_guard<std::mutex> lock(s_pagesLock);
    if (!s_pages) s_pages = new std::map<void*, size_t>();
    (*s_pages)[pages] = size;
    return pages;
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
    if (freeType != MEM_RELEASE || size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(s_pagesLock);
    // Only the exact address VirtualAlloc returned is found, not one inside the block. Without a
    // map the placeholder iterator is never compared, as the next test stops at the null pointer.
    auto found = s_pages ? s_pages->find(address) : std::map<void*, size_t>::iterator();
    if (!s_pages || found == s_pages->end()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    // Unmapping and erasing share one hold of the lock. Otherwise another thread could be given
    // the same address and have its new entry erased.
    munmap(found->first, found->second);
    s_pages->erase(found);
    return TRUE;
}

// ---- Version

BOOL GetVersionExA(LPOSVERSIONINFOA versionInfo) {
    // The test is for equality, so a larger, extended structure is refused as well.
    if (!versionInfo || versionInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    versionInfo->dwMajorVersion = 5;
    versionInfo->dwMinorVersion = 1;
    versionInfo->dwBuildNumber = 2600;
    versionInfo->dwPlatformId = VER_PLATFORM_WIN32_NT;
    memset(versionInfo->szCSDVersion, 0, sizeof versionInfo->szCSDVersion);
    return TRUE;
}
