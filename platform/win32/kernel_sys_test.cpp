// Threads, the shared random generator, GUIDs, committed pages and the version.
#include "platform/win32/kernel_sys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/last_error.h"

namespace {

// ---- Threads

unsigned WINAPI ReturnSeven(void*) {
    return 7;
}

TEST(ThreadTest, BeginThreadExRunsAndEndsWithItsCode) {
    unsigned id = 0;
    HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, ReturnSeven, nullptr, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    // The published id must be the new thread's, not the creator's.
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(CloseHandle(thread));
}

// The event keeps the thread inside its routine, so the checks before SetEvent meet a running
// thread whatever the scheduling. The explicit 64 KB stack also exercises the sizing branch of
// StartThread.
TEST(ThreadTest, StillActiveWhileRunning) {
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(
        nullptr, 64 * 1024,
        [](LPVOID event) -> DWORD {
            WaitForSingleObject((HANDLE)event, INFINITE);
            return 3;
        },
        release, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, (DWORD)STILL_ACTIVE);
    // A timeout of 0 polls: the handle is not signalled while the thread still runs.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 3u);
    CloseHandle(thread);
    CloseHandle(release);
}

// Its destructor sets the flag, so the flag shows whether the stack was really unwound.
struct Unwound {
    bool* flag;
    ~Unwound() { *flag = true; }
};

TEST(ThreadTest, ExitThreadUnwindsAndKeepsTheCode) {
    // Static, because a lambda passed as a plain function pointer cannot capture a local.
    static bool unwound = false;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            Unwound guard{&unwound};
            // Does not return, so the lambda needs no return statement; the code 42 reaches the
            // handle through the end guard.
            _endthreadex(42);
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(unwound);
    CloseHandle(thread);
}

TEST(ThreadTest, SuspendedThreadWaitsForResume) {
    static std::atomic<int> ran{0};
    // Reset by hand, since the static counter would keep its value if the test were repeated in
    // one process.
    ran = 0;
    HANDLE thread = (HANDLE)_beginthreadex(
        nullptr, 0, [](void*) -> unsigned { return (unsigned)++ran; }, nullptr, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread exists and has published its id, but it is held at the gate before its routine.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(ResumeThread(thread), 1u);
    WaitForSingleObject(thread, INFINITE);
    EXPECT_EQ(ran.load(), 1);
    // The thread has ended, yet the open handle keeps its state alive, so the call succeeds and
    // reports that it was not suspended.
    EXPECT_EQ(ResumeThread(thread), 0u);
    CloseHandle(thread);
}

TEST(ThreadTest, ClosingTheHandleLeavesTheThreadRunning) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The pair lives on the test's stack. That works because the thread last reads it before
    // signalling done, and the test waits for done before it returns.
    struct Pair {
        HANDLE go, done;
    } pair{go, done};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Pair* events = (Pair*)p;
            WaitForSingleObject(events->go, INFINITE);
            SetEvent(events->done);
            return 0;
        },
        &pair, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread is still blocked on go here, so the last handle is closed while it runs.
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), WAIT_OBJECT_0);
    CloseHandle(go);
    CloseHandle(done);
}

TEST(ThreadTest, BadCallsFail) {
    EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(errno, EINVAL);
    // An event is a valid handle of the wrong kind, which tests the type check rather than the
    // handle lookup.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD code;
    EXPECT_FALSE(GetExitCodeThread(event, &code));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(ResumeThread(event), (DWORD)-1);
    CloseHandle(event);
}

// ---- Random numbers

// The C run-time's first values after the default seed 1 (and srand(1)), as published for it.
TEST(RandomTest, DefaultSeedGivesTheKnownSequence) {
    // These values pin down the constants, the shift and the mask together; a change to one of
    // them breaks the sequence.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    LxSrand(1);
    for (int value : expected) EXPECT_EQ(LxRand(), value);
}

// Any other seed against the formula computed by Python.
TEST(RandomTest, SequenceMatchesTheFormula) {
    // Python's integers do not wrap, so the script masks to 32 bits by hand. The test needs
    // python3 on the path.
    FILE* pipe = popen("python3 -c \"s=12345\nfor i in range(200):\n s=(s*214013+2531011)&0xffffffff\n "
                       "print((s>>16)&0x7fff)\"",
                       "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<int> oracle;
    int value;
    while (fscanf(pipe, "%d", &value) == 1) oracle.push_back(value);
    // A failed or missing interpreter shows up here or in the count, not as a mismatch of values.
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_EQ(oracle.size(), 200u);
    LxSrand(12345);
    // Both generators start from the same seed and are stepped in turn. Equal values show that
    // LxRandFrom does not disturb the shared seed.
    unsigned int privateSeed = 12345;
    for (int v : oracle) {
        EXPECT_EQ(LxRand(), v);
        EXPECT_EQ(LxRandFrom(&privateSeed), v);
    }
}

TEST(RandomTest, ValuesStayBelowTheMaximum) {
    LxSrand(0xDEADBEEF);
    for (int i = 0; i < 100000; i++) {
        int v = LxRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, LX_RAND_MAX);
    }
}

// ---- GUIDs

TEST(GuidTest, RandomVersionFourInWin32Order) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; i++) {
        GUID guid;
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        // The version is the top four bits of Data3; the variant is the top two bits of Data4[0],
        // binary 10, hence 0x80.
        EXPECT_EQ(guid.Data3 >> 12, 4);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        // The raw bytes serve as the key, so a repeated GUID would leave the set smaller than
        // 1000.
        seen.insert(std::string((const char*)&guid, sizeof guid));
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

// ---- Pages and version

TEST(VirtualAllocTest, CommittedPagesAreZeroAndFreedOnce) {
    // 12800 bytes, deliberately not a whole number of 4096-byte pages.
    const SIZE_T size = 3 * 4096 + 512;
    BYTE* pages = (BYTE*)VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(pages, nullptr);
    for (SIZE_T i = 0; i < size; i++) ASSERT_EQ(pages[i], 0);
    memset(pages, 0x5A, size);
    // The refused call must leave the block mapped and recorded, or the next line would fail.
    EXPECT_FALSE(VirtualFree(pages, size, MEM_RELEASE)); // MEM_RELEASE takes a size of 0
    EXPECT_TRUE(VirtualFree(pages, 0, MEM_RELEASE));
    // The entry went with the first release, so the second finds nothing.
    EXPECT_FALSE(VirtualFree(pages, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
    EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READONLY), nullptr);
    EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_COMMIT, PAGE_READWRITE), nullptr);
}

TEST(VersionTest, ReportsNtFiveOne) {
    // Zeroed, so the size field is 0 and the first call must fail.
    OSVERSIONINFOA info{};
    EXPECT_FALSE(GetVersionExA(&info));
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
}

} // namespace
