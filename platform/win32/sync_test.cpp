// Waits, events, mutexes, semaphores (named across processes), critical sections, counters.
#include "platform/win32/sync.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "testing/test_support.h"

// Checks the wait layer with GoogleTest, using mostly zero-timeout waits to probe an object's
// state without blocking. The cross-process cases start this same executable again with an
// environment variable set; a static object sees it before main, plays the second program and
// exits, so no test runs there. A pair of pipes carries the one-byte answer back and tells the
// second program when to let go. Those cases share a fixture that points the name folder at a
// temporary one. The remaining cases stay in one process, some on a manually driven clock that
// must be switched back afterwards.
extern char** environ;

namespace {

// ---- The second program of the cross-process cases: this test program started again with
// LEXADORE_SYNC_CHILD="<kind> <name> <hold>". It creates the named mutex or semaphore, writes
// "1" to its output when the name already existed and "0" when it was new, then, with hold set,
// keeps it until its input closes. Its exit status is 0, or 3 when the creation failed.
struct SyncChildRole {
    // Runs during static initialization. Without the variable it returns at once and the tests go
    // ahead; with it, every path ends in _exit, so main is not reached and no static destructors
    // run.
    SyncChildRole() {
        const char* role = getenv("LEXADORE_SYNC_CHILD");
        if (!role) return;
        // The scan widths 15 and 127 leave one byte in each buffer for the terminating zero. %s
        // stops at white space, so a name in a role must not contain any.
        char kind[16] = {0}, name[128] = {0};
        int hold = 0;
        // Status 4 marks a malformed role and 5 below a failed write, which keeps both apart from
        // the 3 of a refused creation.
        if (sscanf(role, "%15s %127s %d", kind, name, &hold) != 3) _exit(4);
        HANDLE handle = std::string(kind) == "mutex" ? CreateMutexA(nullptr, FALSE, name)
                                                     : CreateSemaphoreA(nullptr, 0, 1, name);
        if (!handle) _exit(3);
        // The last error tells a new name from an existing one, so it is read before any further
        // call can change it.
        char answer = GetLastError() == ERROR_ALREADY_EXISTS ? '1' : '0';
        if (write(1, &answer, 1) != 1) _exit(5);
        if (hold) {
            char c;
            // Bytes that arrive are discarded; only the end of input, when the parent closes its
            // end of the pipe, or a read error ends the hold.
            while (read(0, &c, 1) > 0) {
            }
        }
        CloseHandle(handle);
        _exit(0);
    }
} s_syncChildRole;

std::string SelfPath() {
    char path[PATH_MAX];
    // readlink does not terminate the text, so one byte is kept back for the zero written below.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = 0;
    return path;
}

// A started second program with a pipe to its input and one from its output.
struct Child {
    pid_t pid = -1;
    int input = -1;
    int output = -1;

    // Runs SelfPath() with the given role and keeps the parent's two pipe ends. True means that
    // the program was started, not that it created its object; Answer and Finish tell that.
    bool Start(const std::string& role) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child must not keep the write end of its own input: with it open, the read loop of a
        // holding child would never see the end of input.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> environment;
        // The environment is copied at the time of the call, so the XDG_RUNTIME_DIR set by the
        // fixture reaches the child and both programs use the same folder.
        for (char** e = environ; *e; e++) environment.push_back(*e);
        environment.push_back("LEXADORE_SYNC_CHILD=" + role);
        std::vector<char*> envp;
        // The pointers are taken only once the vector is complete, because a later push_back could
        // move the strings and leave them dangling.
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = SelfPath();
        char* argv[] = {self.data(), nullptr};
        int error = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops the child's ends. If it kept out[1] open, Answer would block for good
        // on a child that exits without writing.
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
        return error == 0;
    }
    // The child's answer: '1' the name existed, '0' it was new, 0 when it wrote nothing.
    char Answer() {
        // The read blocks until the child has written or its output is closed, so a returned '0'
        // or '1' also means that the child's creation call is over.
        char c = 0;
        return read(output, &c, 1) == 1 ? c : 0;
    }
    // Closing the input comes before waitpid, since a holding child leaves its loop only then; the
    // other order would hang. The result is the raw wait status, to be read with WIFSIGNALED or
    // WEXITSTATUS; a plain 0 means a normal exit with status 0.
    int Finish() {
        if (input >= 0) close(input);
        if (output >= 0) close(output);
        input = output = -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

// Named objects go to a folder of this test run.
class NamedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = getenv("XDG_RUNTIME_DIR");
        m_hadOld = old != nullptr;
        // The value is copied because the setenv below may invalidate the pointer from getenv.
        // m_hadOld separately records whether the variable was set, so TearDown can tell unset
        // from empty.
        if (old) m_old = old;
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadOld)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // Must stay declared before m_folder, whose initializer reads it: members are initialized in
    // order of declaration.
    test_support::CTempFolder m_Temp{"ksys-sync"};
    std::string m_folder = m_Temp.String(), m_old;
    bool m_hadOld = false;
};

TEST_F(NamedObjectTest, SecondProgramSeesTheNamedMutex) {
    HANDLE mine = CreateMutexA(nullptr, FALSE, "LEXADORE2005_MUTEX");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(GetNamedObjectFolder(), m_folder + "/lexadore");

    Child child;
    ASSERT_TRUE(child.Start("mutex LEXADORE2005_MUTEX 0"));
    // The handle in mine is still open here, so the child finds the name taken. The child's own
    // close and exit must not free it.
    EXPECT_EQ(child.Answer(), '1');
    EXPECT_EQ(child.Finish(), 0);

    // Once closed here, the name is free for the next program.
    ASSERT_TRUE(CloseHandle(mine));
    Child next;
    ASSERT_TRUE(next.Start("mutex LEXADORE2005_MUTEX 0"));
    EXPECT_EQ(next.Answer(), '0');
    EXPECT_EQ(next.Finish(), 0);
}

TEST_F(NamedObjectTest, NameHeldByAnotherProgramIsFreedWhenItIsKilled) {
    Child holder;
    ASSERT_TRUE(holder.Start("semaphore LEXADORE_SEMAPHORE 1"));
    // This also orders the two programs: once the answer is in, the child holds the name and the
    // creation below cannot come first.
    ASSERT_EQ(holder.Answer(), '0');

    HANDLE seen = CreateSemaphoreA(nullptr, 0, 1, "LEXADORE_SEMAPHORE");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    // This program's own handle has to go too, or it would keep the name alive and the last
    // creation would report ERROR_ALREADY_EXISTS.
    CloseHandle(seen);

    // SIGKILL is sent while the input is still open, so the child is still in its hold loop and
    // never reaches its own CloseHandle.
    kill(holder.pid, SIGKILL);
    // Finish returns only after the child has ended, so the creation below does not race with its
    // death.
    int status = holder.Finish();
    EXPECT_TRUE(WIFSIGNALED(status));

    HANDLE fresh = CreateSemaphoreA(nullptr, 0, 1, "LEXADORE_SEMAPHORE");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    CloseHandle(fresh);
}

TEST_F(NamedObjectTest, AnotherKindUnderTheSameNameIsRefused) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "shared-name");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(CreateSemaphoreA(nullptr, 0, 1, "shared-name"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "shared-name"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

    Child child; // the other program asks for a semaphore under the mutex's name
    ASSERT_TRUE(child.Start("semaphore shared-name 0"));
    // The refused child exits with 3 before it writes, so the read meets the end of the pipe and
    // gives 0, not the character '0'.
    EXPECT_EQ(child.Answer(), 0);
    EXPECT_EQ(WEXITSTATUS(child.Finish()), 3);
    CloseHandle(mutex);
}

TEST_F(NamedObjectTest, SameNameInOneProgramIsOneObject) {
    HANDLE first = CreateSemaphoreA(nullptr, 0, 1, "one");
    ASSERT_NE(first, nullptr);
    HANDLE second = CreateSemaphoreA(nullptr, 0, 1, "one");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_NE(first, second);
    // The count starts at 0. Releasing through the first handle raises it to 1 and the wait
    // through the second takes it, which works only if both lead to one object.
    EXPECT_TRUE(ReleaseSemaphore(first, 1, nullptr));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
    // Each handle closes once; a second close of the same one is refused.
    EXPECT_FALSE(CloseHandle(second));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST_F(NamedObjectTest, FolderOfAnotherOwnerIsRefused) {
    // A folder that is not a folder (a file in its place) cannot hold the names.
    std::string blocked = m_folder + "/lexadore";
    FILE* file = fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "guard"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    // Unnamed objects do not need it.
    HANDLE unnamed = CreateMutexA(nullptr, FALSE, nullptr);
    EXPECT_NE(unnamed, nullptr);
    CloseHandle(unnamed);
}

// ---- Events

TEST(EventTest, ManualResetStaysSignalledUntilReset) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // The second wait succeeds as well because waiting on a manual-reset event does not consume
    // the signal.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(EventTest, AutoResetLetsOneWaitThrough) {
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // The wait before this one took the initial signal, so the event is unsignalled again without
    // a ResetEvent.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(EventTest, NamesWithinTheProgram) {
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "ThreadApi-credits"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, "ThreadApi-credits");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    // The arguments are the opposite of the first creation: auto reset and signalled. Had they
    // been applied, the zero wait below would succeed.
    HANDLE again = CreateEventA(nullptr, FALSE, TRUE, "ThreadApi-credits");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT); // the first creation's state holds

    HANDLE opened = OpenEventA(EVENT_ALL_ACCESS, FALSE, "ThreadApi-credits");
    ASSERT_NE(opened, nullptr);
    SetEvent(opened);
    EXPECT_EQ(WaitForSingleObject(created, 0), WAIT_OBJECT_0);

    // The name lives while any handle is open: the opener keeps it after the creator closes.
    CloseHandle(created);
    CloseHandle(again);
    // Only opened keeps the name at this point. Once still and opened are closed as well, the last
    // lookup finds nothing.
    HANDLE still = OpenEventA(EVENT_ALL_ACCESS, FALSE, "ThreadApi-credits");
    ASSERT_NE(still, nullptr);
    CloseHandle(still);
    CloseHandle(opened);
    EXPECT_EQ(OpenEventA(EVENT_ALL_ACCESS, FALSE, "ThreadApi-credits"), nullptr);
}

TEST(EventTest, CallsOnOtherHandlesFail) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    EXPECT_FALSE(SetEvent(semaphore));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(nullptr));
    // The address of a local variable stands for a non-null value that no creation call returned;
    // the wait must report it as an invalid handle.
    int notAHandle = 0;
    EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    CloseHandle(semaphore);
}

// ---- Mutexes and semaphores

DWORD WaitFromOtherThread(HANDLE handle) {
    DWORD result = 0;
    std::thread other([&] { result = WaitForSingleObject(handle, 0); });
    other.join();
    return result;
}

TEST(MutexTest, RecursiveOwnership) {
    // Created owned, so the mutex is held once; the wait below makes it two. Two releases free it
    // and the third fails.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0); // the owner enters again
    EXPECT_EQ(WaitFromOtherThread(mutex), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitFromOtherThread(mutex), WAIT_TIMEOUT); // still held once
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
    CloseHandle(mutex);
}

TEST(MutexTest, OwnerThatEndsAbandonsIt) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    // The thread comes from CreateThread because abandoning is done when a thread of the layer
    // ends. It takes the mutex, returns the wait's result as its exit code and never releases.
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID m) -> DWORD { return WaitForSingleObject((HANDLE)m, 0); }, mutex, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // Starts at 99 so that a failed GetExitCodeThread cannot pass for WAIT_OBJECT_0, which is 0.
    DWORD code = 99;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED_0);
    // The abandoned wait has already made this thread the owner, so this one is a nested entry
    // with the normal result. Hence the two releases below.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    ReleaseMutex(mutex);
    ReleaseMutex(mutex);
    CloseHandle(thread);
    CloseHandle(mutex);
}

TEST(SemaphoreTest, CountsUpToItsMaximum) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
    ASSERT_NE(semaphore, nullptr);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 1);
    // The count went from 1 to its maximum of 2, so one more is refused. It stays 2, and exactly
    // two of the waits below get through.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    CloseHandle(semaphore);
}

TEST(SemaphoreTest, BadCountsAreRefused) {
    struct Case {
        LONG initial, maximum;
    } cases[] = {{0, 0}, {-1, 1}, {2, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CreateSemaphoreA(nullptr, c.initial, c.maximum, nullptr), nullptr)
            << c.initial << "/" << c.maximum;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
}

TEST(WaitTest, WaitForAnyGivesTheFirstSignalled) {
    HANDLE events[3];
    for (HANDLE& e : events) e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2);
    SetEvent(events[1]);
    // Event 2 was signalled first, yet the result is index 1: the lowest signalled index wins, not
    // the oldest signal.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(events[0]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), WAIT_OBJECT_0);
    // A count of zero is refused, even though "all of none" could be seen as satisfied.
    EXPECT_EQ(WaitForMultipleObjects(0, events, TRUE, 0), WAIT_FAILED);
    for (HANDLE e : events) CloseHandle(e);
}

TEST(WaitTest, WaitAllTakesNothingUntilAllAreReady) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE both[2] = {semaphore, event};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0); // its count was not taken
    // Puts back the count that the single wait above took, so both objects are ready for the next
    // wait.
    ReleaseSemaphore(semaphore, 1, nullptr);
    SetEvent(event);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(semaphore);
    CloseHandle(event);
}

TEST(WaitTest, InfiniteWaitEndsWhenAnotherThreadSignals) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread other([event] { SetEvent(event); });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    // The wait can end while SetEvent is still running in the other thread, so the join comes
    // before the handle is closed.
    other.join();
    CloseHandle(event);
}

// ---- Waits on a driven clock: no real time passes.

class DrivenWaitTest : public ::testing::Test {
protected:
    void SetUp() override { ClockSetManual(TRUE); }
    // The clock mode and the grace outlast a single test, so both are set back here; otherwise the
    // 600000 used by some cases would carry over into later ones.
    void TearDown() override {
        ClockSetWaitGrace(20);
        ClockSetManual(FALSE);
    }
};

TEST_F(DrivenWaitTest, TimeoutMovesTheClockToTheDeadline) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ULONGLONG start = GetTickCount64();
    // Nobody signals, so after the grace the wait itself moves the clock by exactly its timeout:
    // 10000 here, then 50 more for 10050 in all.
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount64() - start, 10000u);
    EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount64() - start, 10050u);
    CloseHandle(event);
}

TEST_F(DrivenWaitTest, WaitEndsWhenAnotherThreadDrivesTheClock) {
    ClockSetWaitGrace(600000); // only the other thread's advance can end the wait
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ULONGLONG start = GetTickCount64();
    std::atomic<bool> waiting{false};
    std::thread driver([&] {
        while (!waiting) std::this_thread::yield();
        // 27 sleeps of 100 add up to 2700, the timeout of the wait.
        for (int i = 0; i < 27; i++) Sleep(100); // a thread that sleeps moves the clock
    });
    waiting = true;
    EXPECT_EQ(WaitForSingleObject(event, 2700), WAIT_TIMEOUT);
    EXPECT_GE(GetTickCount64() - start, 2700u);
    driver.join();
    CloseHandle(event);
}

TEST_F(DrivenWaitTest, SignalBeforeTheDeadlineEndsTheWait) {
    // With a short grace, a late start of the other thread could let the wait jump to its deadline
    // and time out. The long one leaves time for the signal, and the clock stays at start.
    ClockSetWaitGrace(600000);
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ULONGLONG start = GetTickCount64();
    std::thread other([event] { SetEvent(event); });
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount64(), start); // no time passed
    other.join();
    CloseHandle(event);
}

// ---- Critical sections

TEST(CriticalSectionTest, NestedEntriesAreCounted) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EXPECT_EQ(section.RecursionCount, 0);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // The owner's try succeeds as a third nested entry, which gives the count of 3.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_EQ(section.RecursionCount, 3);
    EXPECT_EQ(section.OwningThread, GetCurrentThreadId());

    // Starts true so that the false expected below can only come from the other thread's failed
    // try.
    bool otherGotIn = true;
    std::thread other([&] {
        otherGotIn = TryEnterCriticalSection(&section);
        LeaveCriticalSection(&section); // not the owner: nothing happens
    });
    other.join();
    EXPECT_FALSE(otherGotIn);
    EXPECT_EQ(section.RecursionCount, 3);

    // Leave as often as entered, as the message-box lock does at exit.
    while (section.RecursionCount > 0) LeaveCriticalSection(&section);
    EXPECT_EQ(section.OwningThread, 0u);
    std::thread after([&] {
        otherGotIn = TryEnterCriticalSection(&section);
        // The entry has to be left by the thread that made it, so that the section is free when it
        // is deleted.
        LeaveCriticalSection(&section);
    });
    after.join();
    EXPECT_TRUE(otherGotIn);
    DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, GuardsACounterAcrossThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; i++) {
                EnterCriticalSection(&section);
                // The nested entry checks that the inner leave does not open the section early.
                // The counter is a plain long, so a lack of exclusion would lose increments and
                // miss 4 x 10000 = 40000.
                EnterCriticalSection(&section);
                counter++;
                LeaveCriticalSection(&section);
                LeaveCriticalSection(&section);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&section);
}

TEST(InterlockedTest, CountersReturnTheNewValue) {
    volatile LONG count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            // volatile does not make an increment atomic; reaching exactly 40000 depends on
            // InterlockedIncrement.
            for (int i = 0; i < 10000; i++) InterlockedIncrement(&count);
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(count, 40000);
    EXPECT_EQ(InterlockedDecrement(&count), 39999);
    // Returns the old value, 39999 after the decrement, and leaves 5 behind.
    EXPECT_EQ(InterlockedExchange(&count, 5), 39999);
    EXPECT_EQ(count, 5);
}

} // namespace
