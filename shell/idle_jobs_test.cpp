/*
 * Drives the idle queues and the worker threads through their public calls and watches the effects
 * in small records passed as the user value. The queue tests poll by hand on one thread and
 * compare the order of polls, the counts and the cursor's position. The thread tests start real
 * workers, steer them through atomic fields, and wait for the worker's name to disappear before
 * their local records go out of scope. Failing allocations, the clock and message boxes are set
 * through global switches that have to be put back after use.
 */
#include "shell/idle_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/clock.h"
#include "shell/mem_helpers.h"

namespace {

// The jobs' own record: its name, polls, whether the next poll finishes it, and done calls.
struct CJob {
    std::string name;
    // Compared with >=, so a job that is polled again after reaching the number still answers
    // TRUE.
    int finishAtPoll = 0; // 0: never
    int polls = 0;
    int done = 0;
};
// Names in the order polled, shared by the jobs of a test and cleared in SetUp.
std::vector<std::string> s_order;

BOOL PollJob(void* user) {
    auto* j = static_cast<CJob*>(user);
    s_order.push_back(j->name);
    ++j->polls;
    return j->finishAtPoll != 0 && j->polls >= j->finishAtPoll;
}

void DoneJob(void* user) {
    ++static_cast<CJob*>(user)->done;
}

// The queue copies the IdleJob but keeps the bare pointer j, so the CJob must live as long as the
// job can be polled or finished.
IdleJob Job(CJob* j, int first, int second) {
    return IdleJob{first, second, 0, PollJob, DoneJob, j};
}

class IdleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateIdleQueue(0, 0));
        s_order.clear();
    }
    void TearDown() override {
        // Destroying an empty slot only answers FALSE, so this also suits tests that destroyed
        // their queue or never made the second one. No done routine runs, so the tests' dead CJob
        // locals are not touched.
        DestroyIdleQueue(0);
        DestroyIdleQueue(1);
    }
};

TEST_F(IdleTest, QueuesAreMadeOncePerSlot) {
    EXPECT_FALSE(CreateIdleQueue(0, 0));
    EXPECT_FALSE(CreateIdleQueue(2, 0));
    EXPECT_FALSE(CreateIdleQueue(-1, 0));
    EXPECT_TRUE(CreateIdleQueue(1, 32));
    EXPECT_NE(GetIdleQueueUserArea(1), nullptr);
    // Slot 0 has a queue, but one made with an area size of 0, so there is no user area to return.
    EXPECT_EQ(GetIdleQueueUserArea(0), nullptr);
    EXPECT_TRUE(DestroyIdleQueue(1));
    EXPECT_FALSE(DestroyIdleQueue(1));
    CJob j;
    IdleJob job = Job(&j, 1, 1);
    EXPECT_EQ(AddIdleJob(1, &job), nullptr);
    EXPECT_EQ(PollIdleQueue(1), 0);
}

TEST_F(IdleTest, AnEmptyQueuePollsNothing) {
    EXPECT_EQ(PollIdleQueue(0), 0);
}

TEST_F(IdleTest, AJobFinishedAtItsFirstPollRunsItsDoneRoutineOnce) {
    CJob j{"loader", 1};
    IdleJob job = Job(&j, 11, 10);
    IdleJob* copy = AddIdleJob(0, &job);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &job);
    EXPECT_EQ(PollIdleQueue(0), 1);
    EXPECT_EQ(j.polls, 1);
    EXPECT_EQ(j.done, 1);
    EXPECT_EQ(FindIdleJob(nullptr, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(PollIdleQueue(0), 0);
}

TEST_F(IdleTest, AFinishedJobSendsThePassBackToTheFront) {
    CJob a{"A"}, b{"B"}, c{"C", 1}, d{"D"};
    for (auto [job, key] : {std::pair{&a, 1}, {&b, 2}, {&c, 3}, {&d, 4}}) {
        IdleJob j = Job(job, key, 10);
        AddIdleJob(0, &j);
    }
    // C finishes: the cursor goes back to A, so the pass goes on with B again, then D.
    EXPECT_EQ(PollIdleQueue(0), 5);
    EXPECT_EQ(s_order, (std::vector<std::string>{"A", "B", "C", "B", "D"}));
    EXPECT_EQ(c.done, 1);
    FindIdleJob(nullptr, 0, 0, 0, 0); // rewinds
    IdleJob* bJob = FindIdleJob(nullptr, 0, 2, 10, 3);
    ASSERT_NE(bJob, nullptr);
    // B was polled before C finished and again after the cursor went back, so its own count is 2
    // after a single pass.
    EXPECT_EQ(bJob->pollCount, 2);
    // When the first job finishes, the next pass goes on after the new first job.
    s_order.clear();
    // A has been polled once, so it finishes at its second poll. B then becomes the first job and
    // the step from it lands on D, which leaves B out of this pass.
    a.finishAtPoll = a.polls + 1;
    EXPECT_EQ(PollIdleQueue(0), 2);
    EXPECT_EQ(s_order, (std::vector<std::string>{"A", "D"}));
}

TEST_F(IdleTest, FindModesSearchFromTheCursor) {
    CJob x, y, z;
    IdleJob j1 = Job(&x, 12, 10), j2 = Job(&y, 11, 10), j3 = Job(&z, 12, 20);
    AddIdleJob(0, &j1);
    AddIdleJob(0, &j2);
    AddIdleJob(0, &j3);
    EXPECT_EQ(FindIdleJob(nullptr, 0, 0, 0, 0)->userValue, &x);
    EXPECT_EQ(FindIdleJob(nullptr, 0, 11, 0, 1)->userValue, &y);
    // From the job found last, not from the first job: key 12 now finds the third job.
    IdleJob* from = FindIdleJob(nullptr, 0, 12, 0, 1);
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->userValue, &z);
    EXPECT_EQ(FindIdleJob(nullptr, 0, 0, 10, 2), nullptr); // the cursor is past both second keys 10
    // The cursor already stands on the third job, so the second is not found even by its exact
    // keys until mode 0 rewinds.
    EXPECT_EQ(FindIdleJob(&j2, 0, 0, 0, 3), nullptr);
    FindIdleJob(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(FindIdleJob(&j2, 0, 0, 0, 3)->userValue, &y);
    EXPECT_TRUE(HasIdleJob(0, &j2));
    EXPECT_EQ(FindIdleJob(nullptr, 0, 0, 0, 4), nullptr);
    FinishIdleJob(0, &j2);
    EXPECT_EQ(y.done, 1);
    FindIdleJob(nullptr, 0, 0, 0, 0);
    EXPECT_FALSE(HasIdleJob(0, &j2));
    FinishIdleJob(0, &j2); // gone: nothing happens
    EXPECT_EQ(y.done, 1);
}

// Answers TRUE after destroying its own queue, so the pass must notice the missing queue before it
// tries to finish the job.
BOOL DestroyingPoll(void*) {
    DestroyIdleQueue(0);
    return TRUE;
}

TEST_F(IdleTest, AddingWithoutMemoryLeavesTheQueueAsItWas) {
    CJob j;
    IdleJob job = Job(&j, 1, 1);
    ASSERT_NE(AddIdleJob(0, &job), nullptr);
    // 0 makes the next allocation fail and -1 switches the failures off again. The switch is
    // global, so it is put back before the queue is used further.
    memSetFailAfter(0);
    IdleJob second = Job(&j, 2, 2);
    EXPECT_EQ(AddIdleJob(0, &second), nullptr);
    memSetFailAfter(-1);
    EXPECT_EQ(PollIdleQueue(0), 1);
    FindIdleJob(nullptr, 0, 0, 0, 0);
    EXPECT_FALSE(HasIdleJob(0, &second));
}

TEST_F(IdleTest, APollThatDestroysTheQueueEndsThePass) {
    CJob j;
    IdleJob a = {1, 1, 0, DestroyingPoll, DoneJob, &j};
    IdleJob b = Job(&j, 2, 2);
    AddIdleJob(0, &a);
    AddIdleJob(0, &b);
    EXPECT_EQ(PollIdleQueue(0), 1);
    // The done routine does not run although the poll answered TRUE: the job went with its queue.
    EXPECT_EQ(j.done, 0);
    EXPECT_TRUE(CreateIdleQueue(0, 0)); // the slot is free again
}

TEST_F(IdleTest, DestroyingAQueueRunsNoDoneRoutine) {
    CJob j;
    IdleJob job = Job(&j, 1, 1);
    AddIdleJob(0, &job);
    EXPECT_TRUE(DestroyIdleQueue(0));
    EXPECT_EQ(j.done, 0);
    EXPECT_TRUE(CreateIdleQueue(0, 0));
}

// ---- worker threads

struct CWorker {
    // The counters and hold are atomic because the test reads or changes them while the worker
    // runs. The two plain fields must be set before ThreadApiStart.
    std::atomic<int> loops{0};
    std::atomic<int> done{0};
    std::atomic<int> cleanups{0};
    std::atomic<bool> hold{false}; // the loop waits while this is set
    int stopAfter = -1;            // the loop returns FALSE after this many calls (-1: never)
    bool cleanupWaits = false;
};

BOOL WorkerLoop(void* user) {
    auto* w = static_cast<CWorker*>(user);
    while (w->hold.load()) std::this_thread::yield();
    int n = ++w->loops;
    std::this_thread::yield();
    // With stopAfter 3 the calls counted 1 and 2 return TRUE and the third FALSE, so the loop runs
    // exactly three times.
    return w->stopAfter < 0 || n < w->stopAfter;
}
void WorkerDone(void* user) {
    ++static_cast<CWorker*>(user)->done;
}
BOOL WorkerCleanup(void* user) {
    auto* w = static_cast<CWorker*>(user);
    ++w->cleanups;
    return w->cleanupWaits;
}

// Waits (briefly, a millisecond at a time) for a worker's name to go.
bool Gone(const char* name) {
    // Gives up after 5000 tries, at least 5 s. The worker closes its event last, after done or
    // cleanup, so once the name is gone it no longer uses the test's CWorker.
    for (int i = 0; i < 5000; ++i) {
        if (!ThreadApiExists(name)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class ThreadApiTest : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test early, so the manual clock and the automatic
    // answer do not leak into later tests.
    void TearDown() override {
        ClockSetManual(FALSE);
        MessageBoxSetAutoAnswer(0);
    }
};

TEST_F(ThreadApiTest, ALoopThatEndsByItselfRunsItsDoneRoutine) {
    CWorker w;
    w.stopAfter = 3;
    ThreadApiRecord* r = ThreadApiStart("credits ticker", &w, WorkerLoop, WorkerDone, WorkerCleanup);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(Gone("credits ticker"));
    EXPECT_EQ(w.loops.load(), 3);
    EXPECT_EQ(w.done.load(), 1);
    EXPECT_EQ(w.cleanups.load(), 0);
    // The record may be freed by now; r serves only as a value to look up among the live records.
    EXPECT_FALSE(ThreadApiStop(r, 50)); // it has ended: its record is not touched
    EXPECT_FALSE(ThreadApiIsRunning(r));
    EXPECT_FALSE(ThreadApiSignal(r));
}

TEST_F(ThreadApiTest, StopEndsTheLoopAndIsAnsweredWhenTheThreadEnds) {
    CWorker w;
    ThreadApiRecord* r = ThreadApiStart("ticker", &w, WorkerLoop, WorkerDone, WorkerCleanup);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(ThreadApiExists("ticker"));
    EXPECT_EQ(ThreadApiStart("ticker", &w, WorkerLoop, WorkerDone, WorkerCleanup), nullptr); // name in use
    while (w.loops.load() < 2) std::this_thread::yield();
    EXPECT_TRUE(ThreadApiIsRunning(r));
    EXPECT_TRUE(ThreadApiStop(r, 10000));
    ASSERT_TRUE(Gone("ticker"));
    EXPECT_EQ(w.done.load(), 0);
    EXPECT_EQ(w.cleanups.load(), 1);
    // The name is free for a new worker.
    CWorker again;
    again.stopAfter = 1;
    // The done and cleanup routines may be null; the thread skips them.
    EXPECT_NE(ThreadApiStart("ticker", &again, WorkerLoop, nullptr, nullptr), nullptr);
    EXPECT_TRUE(Gone("ticker"));
}

TEST_F(ThreadApiTest, AStopThatIsNotObeyedInTimeWaitsItsTimeAndFails) {
    // On the manual clock the 50 ms wait shows as exactly 50 ticks, and the worker's 10 s clean-up
    // wait need not take real time.
    ClockSetManual(TRUE);
    MessageBoxSetAutoAnswer(IDOK);
    CWorker w;
    w.cleanupWaits = true; // and nobody signals: the thread gives up after 10 s with a message
    // Keeps the worker inside its loop routine, so it cannot see the stop or set its event before
    // the 50 ms are over.
    w.hold = true;
    ThreadApiRecord* r = ThreadApiStart("slow", &w, WorkerLoop, WorkerDone, WorkerCleanup);
    ASSERT_NE(r, nullptr);
    DWORD before = GetTickCount();
    EXPECT_FALSE(ThreadApiStop(r, 50));
    EXPECT_EQ(GetTickCount() - before, 50u);
    w.hold = false; // the worker reaches its next check and ends
    ASSERT_TRUE(Gone("slow"));
    EXPECT_EQ(w.cleanups.load(), 1);
    EXPECT_STREQ(MessageBoxLastText(), "Too much time waiting for the client to clean up!!!");
    EXPECT_STREQ(MessageBoxLastCaption(), "ThreadAPI");
}

TEST_F(ThreadApiTest, ACleanUpThatAsksToBeWaitedForEndsWhenSignalled) {
    MessageBoxSetAutoAnswer(IDOK);
    // Leaves a known text as the last message; finding it again at the end proves that the
    // time-out box was not shown.
    MessageBoxA(nullptr, "before", "test", MB_OK);
    CWorker w;
    w.cleanupWaits = true;
    ThreadApiRecord* r = ThreadApiStart("signalled", &w, WorkerLoop, WorkerDone, WorkerCleanup);
    ASSERT_NE(r, nullptr);
    while (w.loops.load() < 1) std::this_thread::yield();
    // ThreadApiStop blocks until the event is set, so it needs a thread of its own while this one
    // sends the signal.
    std::thread stopper([r] { ThreadApiStop(r, INFINITE); });
    while (w.cleanups.load() < 1) std::this_thread::yield();
    // The worker now waits for the client's signal; the record is still alive.
    EXPECT_TRUE(ThreadApiSignal(r));
    // The signal sets the same event the stopper waits on, so the join may return before the
    // worker has ended. Gone is what confirms the end.
    stopper.join();
    ASSERT_TRUE(Gone("signalled"));
    EXPECT_STREQ(MessageBoxLastText(), "before"); // no time-out message
}

TEST_F(ThreadApiTest, NoMemoryForTheRecordStartsNothingAndFreesTheName) {
    CWorker w;
    memSetFailAfter(0);
    EXPECT_EQ(ThreadApiStart("nomemory", &w, WorkerLoop, WorkerDone, WorkerCleanup), nullptr);
    memSetFailAfter(-1);
    // The event is made before the record, so a failed allocation has to close it again, or the
    // name would stay taken.
    EXPECT_FALSE(ThreadApiExists("nomemory"));
    EXPECT_EQ(w.loops.load(), 0);
}

TEST_F(ThreadApiTest, EventsByName) {
    HANDLE e = ThreadApiEvent("lx-event", nullptr, kThreadApiEventCreate);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ThreadApiEvent("lx-event", nullptr, kThreadApiEventCreate), nullptr); // exists already
    // The answer is a marker rather than an open handle, so it is not closed; only e keeps the
    // event alive.
    EXPECT_NE(ThreadApiEvent("lx-event", nullptr, kThreadApiEventExists), nullptr);
    ThreadApiEvent(nullptr, e, kThreadApiEventClose);
    EXPECT_EQ(ThreadApiEvent("lx-event", nullptr, kThreadApiEventExists), nullptr);
    // 300 characters exceed MAX_PATH (260), so the start is refused before an event is made.
    EXPECT_EQ(ThreadApiStart(std::string(300, 'x').c_str(), nullptr, WorkerLoop, nullptr, nullptr), nullptr);
}

} // namespace
