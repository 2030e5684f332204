// Message queues, one per thread: posted and sent messages, GetMessage and PeekMessage, WM_PAINT
// and WM_TIMER made when nothing else is waiting, WM_QUIT, timers on the one clock, the wake-up
// message of the network threads.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/user_internal.h"

namespace user {

// The map has no lock of its own: the callers in this file reach it with Lock() held, and the same
// lock guards the queues it points to.
static std::map<DWORD, CQueue*>& Queues() {
    // The map is created on first use and never freed, so the destructor of a thread's CQueueOwner
    // can still use it late in process exit.
    static auto* queues = new std::map<DWORD, CQueue*>;
    return *queues;
}

// Atomic because SetWakeUpThread, GetWakeUpThread and PostWakeUpMessage touch it without taking
// the lock. Zero means that no thread is registered.
static std::atomic<DWORD> s_wakeUpThread{0};
// Next id to hand out for a timer without a window. It only goes up, so the id of a killed timer
// is not soon given to another one. Guarded by the lock.
static UINT_PTR s_nextThreadTimer = 0x7FFF0000;
// Shortest timer period in milliseconds; SetTimer raises smaller values to it, so a request for 0
// becomes 10.
static const UINT kTimerMinimum = 10;

// Answers the sends still waiting on a queue whose thread ends, and forgets the queue.
struct CQueueOwner {
    // Stays 0 until CurrentQueue creates a queue on this thread; a thread that never had one
    // leaves the destructor at its first test.
    DWORD threadId = 0;
    ~CQueueOwner() {
        if (threadId == 0) return;
        Hold hold(Lock());
        auto it = Queues().find(threadId);
        if (it == Queues().end()) return;
        CQueue* q = it->second;
        for (CSentMessage* m : q->sent) {
            // Ownership decides what happens here: nobody waits for a notification, so it is
            // deleted, while any other message belongs to its sender, which is woken with result 0
            // and frees it itself.
            if (m->notifyOnly) {
                delete m;
            } else {
                m->result = 0;
                m->done = true;
                WakeQueue(m->senderThread);
            }
        }
        q->sent.clear();
        Queues().erase(it);
        auto& timers = Timers();
        // Only the timers without a window go with the thread here; those tied to a window are
        // left in the list.
        timers.erase(
            std::remove_if(timers.begin(), timers.end(),
                           [&](const CTimer& t) { return t.threadId == threadId && t.hwnd == nullptr; }),
            timers.end());
        delete q;
    }
};
static thread_local CQueueOwner t_queueOwner;

// The lock must be held by the caller, and the pointer is good only while it is held, because a
// thread that ends deletes its queue. Null means that the thread has no queue.
CQueue* QueueOf(DWORD threadId) {
    auto it = Queues().find(threadId);
    return it == Queues().end() ? nullptr : it->second;
}

// Makes the queue the first time a thread needs one and arms t_queueOwner, which removes it when
// the thread ends. Call it with the lock held, since it may insert into the map.
CQueue* CurrentQueue() {
    DWORD id = GetCurrentThreadId();
    CQueue* q = QueueOf(id);
    if (q != nullptr) return q;
    q = new CQueue;
    q->threadId = id;
    Queues()[id] = q;
    t_queueOwner.threadId = id;
    return q;
}

// Needs the lock held, unlike WakeAllQueues, which takes it itself. A thread without a queue is
// silently passed over.
void WakeQueue(DWORD threadId) {
    if (CQueue* q = QueueOf(threadId)) q->wake.notify_all();
}

void WakeAllQueues() {
    Hold hold(Lock());
    for (auto& [id, q] : Queues()) {
        (void)id;
        q->wake.notify_all();
    }
}

// ---- calling window procedures

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        // The lock covers only the lookup. The procedure runs after this block, so CallProc adds
        // no hold of its own to a call that may take long or send messages itself.
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        // A window destroyed since the message was made, or the desktop, gets no call, and the
        // answer is 0.
        if (w == nullptr || w == Desktop()) return 0;
        proc = w->proc;
    }
    return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Handles the sends other threads have queued for this thread. Lock held on entry and exit.
static bool HandleIncomingSends(Hold& hold, CQueue* q) {
    bool any = false;
    // The queue is tested afresh on each turn because the lock is dropped during the call: more
    // sends may have arrived, or a nested call may have emptied it.
    while (!q->sent.empty()) {
        CSentMessage* m = q->sent.front();
        q->sent.pop_front();
        any = true;
        // While the procedure runs, the message stands in this list, which is how InSendMessage
        // knows about it and ReplyMessage finds it. Procedures that pump messages nest, so the
        // last entry is the innermost send.
        q->handling.push_back(m);
        hold.unlock();
        LRESULT r = CallProc(m->hwnd, m->msg, m->wParam, m->lParam);
        hold.lock();
        q->handling.erase(std::find(q->handling.begin(), q->handling.end(), m));
        // Tested after the call, not before: a sender that timed out in the meantime sets this
        // flag in SendCrossThread and leaves the message to be deleted here.
        if (m->notifyOnly) {
            delete m;
        } else if (!m->done) {
            m->result = r;
            m->done = true;
            WakeQueue(m->senderThread);
        }
    }
    return any;
}

// Time and cursor position are taken when the message is made. For a posted message that is the
// moment of posting; for WM_QUIT, WM_PAINT and WM_TIMER it is the moment FindMessage produces
// them.
static MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m = {};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    GetCursorPos(&m.pt);
    return m;
}

static bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    // A window filter also lets through messages for the descendants of that window. The value -1
    // is no window: the next test then accepts only messages without one.
    if (hwnd != nullptr && hwnd != (HWND)-1 && m.hwnd != hwnd && !IsDescendant(hwnd, m.hwnd)) return false;
    if (hwnd == (HWND)-1 && m.hwnd != nullptr) return false;
    // A range of 0 to 0 means no range filter; otherwise both ends are included, so lo and hi both
    // set to WM_TIMER select just that message.
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// The range half of Matches, for WM_QUIT, WM_PAINT and WM_TIMER, which are tested before a MSG
// exists for them.
static bool InRange(UINT msg, UINT lo, UINT hi) {
    return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi);
}

// Looks for the next message for a thread; lock held. Fills *out and tells whether one was found.
static bool FindMessage(Hold& hold, CQueue* q, HWND hwnd, UINT lo, UINT hi, UINT flags, MSG* out) {
    // Sends are answered before anything is looked up, whatever the filter. This can drop the
    // lock, so no iterator or window pointer may be held across it.
    HandleIncomingSends(hold, q);
    bool remove = (flags & PM_REMOVE) != 0;
    // The upper 16 bits of the flags pick the kinds of message wanted. With none of them set, as
    // in the call from GetMessageA, all kinds are looked for.
    UINT kinds = flags & 0xFFFF0000u;
    bool wantPosted = kinds == 0 || (kinds & (PM_QS_POSTMESSAGE | PM_QS_INPUT)) != 0;
    bool wantPaint = kinds == 0 || (kinds & PM_QS_PAINT) != 0;
    // Timers have no bit of their own here and are asked for together with posted messages.
    bool wantTimer = kinds == 0 || (kinds & PM_QS_POSTMESSAGE) != 0;
    if (wantPosted) {
        for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
            bool isInput = (it->message >= WM_KEYFIRST && it->message <= WM_KEYLAST) ||
                           (it->message >= WM_MOUSEFIRST && it->message <= WM_MOUSELAST) ||
                           (it->message >= WM_NCMOUSEMOVE && it->message <= WM_NCRBUTTONUP);
            if (kinds != 0) {
                // Input and other posted messages share one list in order of arrival, so a caller
                // that wants just one kind steps over the other and leaves it in place.
                if (isInput && !(kinds & PM_QS_INPUT)) continue;
                if (!isInput && !(kinds & PM_QS_POSTMESSAGE)) continue;
            }
            if (it->lPrivate & 0x400) {
                // Typed ahead: the key goes to whatever has the focus now.
                HWND focus = CurrentKeyboardTarget();
                CWnd* f = Find(focus);
                // The new target is written into the queued entry before the filter is applied, so
                // it stays changed even if the message is then passed over or only peeked at. If
                // the focus is in another thread, the old target is kept.
                if (f != nullptr && f->threadId == q->threadId) it->hwnd = focus;
            }
            if (!Matches(*it, hwnd, lo, hi)) continue;
            *out = *it;
            if (remove) q->posted.erase(it);
            return true;
        }
    }
    // Comes after the posted messages, so those that match the filter are delivered before WM_QUIT
    // even if they were posted after PostQuitMessage. A window filter hides the quit flag, which
    // stays set for a later call.
    if (q->quit && hwnd == nullptr && InRange(WM_QUIT, lo, hi)) {
        *out = MakeMsg(nullptr, WM_QUIT, (WPARAM)q->quitCode, 0);
        if (remove) q->quit = false;
        return true;
    }
    if (wantPaint && InRange(WM_PAINT, lo, hi)) {
        HWND p = FindPaintWindow(q->threadId, hwnd == (HWND)-1 ? nullptr : hwnd);
        if (p != nullptr) {
            CWnd* w = Find(p);
            if (!w->needPaint && !w->internalPaint && w->needFrame) {
                // Only the frame: WM_NCPAINT is sent here, and the window asked again later.
                w->needFrame = false;
                hold.unlock();
                SendMessageA(p, WM_NCPAINT, 1, 0);
                hold.lock();
                // The lock was released for the send, so the queue and the windows may have
                // changed. The whole search starts over instead of going on with old pointers.
                return FindMessage(hold, q, hwnd, lo, hi, flags, out);
            }
            *out = MakeMsg(p, WM_PAINT, 0, 0);
            // Nothing is taken off any list, even with PM_REMOVE: WM_PAINT is found again for as
            // long as FindPaintWindow still returns the window.
            return true;
        }
    }
    if (wantTimer && InRange(WM_TIMER, lo, hi)) {
        ULONGLONG now = GetTickCount64();
        for (CTimer& t : Timers()) {
            // The first due timer in list order wins. Taking it moves its due time ahead, which
            // gives the next due timer its turn on the following call.
            if (t.threadId != q->threadId || t.due > now) continue;
            MSG m = MakeMsg(t.hwnd, WM_TIMER, t.id, (LPARAM)t.proc);
            if (!Matches(m, hwnd, lo, hi)) continue;
            m.time = (DWORD)now;
            *out = m;
            // The next period counts from now and not from the old due time, so missed ticks melt
            // into one. A 100 ms timer due at 1000 and taken at 1350 is next due at 1450. A peek
            // without removal leaves it due.
            if (remove) t.due = now + t.elapse;
            return true;
        }
    }
    return false;
}

// The tick at which the thread's next timer falls due, or 0 for none.
static ULONGLONG NextTimerDue(DWORD threadId) {
    ULONGLONG due = 0;
    for (const CTimer& t : Timers())
        if (t.threadId == threadId && (due == 0 || t.due < due)) due = t.due;
    return due;
}

// Waits until something may have arrived; lock held. Under a driven clock, a wait with a timer
// pending gives other threads the clock's grace time and then moves the clock to the timer.
static void WaitForWork(Hold& hold, CQueue* q, DWORD timeoutMs) {
    ULONGLONG due = NextTimerDue(q->threadId);
    ULONGLONG now = GetTickCount64();
    if (ClockIsManual()) {
        auto grace = std::chrono::milliseconds(std::max<DWORD>(1, ClockGetWaitGrace()));
        if (timeoutMs != INFINITE) {
            ULONGLONG end = now + timeoutMs;
            if (due == 0 || end < due) due = end;
        }
        if (due == 0) {
            // No timer and no time limit, so there is nothing to move the clock to; the wait is a
            // plain one in real time, after which the caller looks again.
            q->wake.wait_for(hold, std::chrono::milliseconds(250));
            return;
        }
        // The clock moves only if the grace time ran out and nothing was posted or sent. With a
        // timer due at 500 and the clock at 200, it jumps to 500 and the caller's next search
        // finds the timer.
        if (q->wake.wait_for(hold, grace) == std::cv_status::timeout && q->posted.empty() &&
            q->sent.empty()) {
            hold.unlock();
            ClockAdvanceTo(due);
            hold.lock();
        }
        return;
    }
    ULONGLONG wait = 100;
    // A timer due at 1250 with the clock at 1000 gives a wait of 250 ms, and one already overdue
    // gives 0, which returns at once. Without a timer the wait ends after 100 ms at the latest.
    if (due != 0) wait = due > now ? due - now : 0;
    if (timeoutMs != INFINITE) wait = std::min<ULONGLONG>(wait, timeoutMs);
    if (wait == 0) return;
    q->wake.wait_for(hold, std::chrono::milliseconds(wait));
}

} // namespace user

using namespace user;

// ---- sending

static LRESULT SendCrossThread(HWND hwnd, DWORD target, UINT msg, WPARAM wParam, LPARAM lParam,
                               DWORD timeoutMs, bool* timedOut) {
    Hold hold(Lock());
    CQueue* dest = QueueOf(target);
    // A thread without a queue could never answer, so the call returns 0 at once instead of
    // waiting.
    if (dest == nullptr) return 0;
    CQueue* self = CurrentQueue();
    auto* m = new CSentMessage;
    m->hwnd = hwnd;
    m->msg = msg;
    m->wParam = wParam;
    m->lParam = lParam;
    // The receiver wakes the sender through this id, and the sender waits on its own queue. That
    // is why CurrentQueue above must have made one.
    m->senderThread = self->threadId;
    dest->sent.push_back(m);
    dest->wake.notify_all();
    ULONGLONG start = GetTickCount64();
    // While waiting, this thread answers sends made to it, so two threads sending to each other
    // never deadlock.
    while (!m->done) {
        HandleIncomingSends(hold, self);
        if (m->done) break;
        if (timeoutMs != INFINITE && GetTickCount64() - start >= timeoutMs) {
            // Nobody waits any more: the receiver frees it when it is done.
            auto it = std::find(dest->sent.begin(), dest->sent.end(), m);
            // Still in the list means the receiver has not begun, so the message can be taken back
            // and deleted here. Otherwise it is being handled and must stay alive.
            if (it != dest->sent.end()) {
                dest->sent.erase(it);
                delete m;
            } else {
                m->notifyOnly = true;
            }
            if (timedOut != nullptr) *timedOut = true;
            return 0;
        }
        // A reply wakes this early. The short slice of 5 ms keeps a timed send from overrunning
        // its limit by much, as the limit is checked only between waits.
        self->wake.wait_for(hold, std::chrono::milliseconds(timeoutMs == INFINITE ? 100 : 5));
        if (QueueOf(target) == nullptr && !m->done) {
            // The receiving thread ended: its queue answered or dropped the message.
            break;
        }
    }
    LRESULT r = m->done ? m->result : 0;
    if (m->done) delete m;
    return r;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> top;
        {
            Hold hold(Lock());
            // The list is copied under the lock and walked without it, because the procedures
            // called may create or destroy top-level windows.
            top = TopLevel();
        }
        for (HWND h : top)
            if (IsWindow(h)) SendMessageA(h, msg, wParam, lParam);
        return 1;
    }
    DWORD thread;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w == Desktop()) return 0;
        thread = w->threadId;
    }
    // A send within the thread is a direct call that passes by the queue, so InSendMessage does
    // not count it.
    if (thread == GetCurrentThreadId()) return CallProc(hwnd, msg, wParam, lParam);
    return SendCrossThread(hwnd, thread, msg, wParam, lParam, INFINITE, nullptr);
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            PDWORD_PTR result) {
    DWORD thread;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->threadId;
    }
    LRESULT r;
    // The time limit has no effect within one thread: the procedure is called directly and runs to
    // its end.
    if (thread == GetCurrentThreadId()) {
        r = CallProc(hwnd, msg, wParam, lParam);
    } else {
        bool timedOut = false;
        r = SendCrossThread(hwnd, thread, msg, wParam, lParam, timeout, &timedOut);
        if (timedOut) {
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
    }
    // The procedure's answer goes out here, and the return value tells only whether the send went
    // through, so an answer of 0 is not taken for a failure.
    if (result != nullptr) *result = (DWORD_PTR)r;
    return 1;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return FALSE;
    if (w->threadId == GetCurrentThreadId()) {
        // Released before the direct call so that other threads are not held up while the
        // procedure runs.
        hold.unlock();
        CallProc(hwnd, msg, wParam, lParam);
        return TRUE;
    }
    CQueue* dest = QueueOf(w->threadId);
    if (dest == nullptr) return FALSE;
    auto* m = new CSentMessage;
    m->hwnd = hwnd;
    m->msg = msg;
    m->wParam = wParam;
    m->lParam = lParam;
    // Hands ownership to the receiving queue, which deletes the message after the call or when its
    // thread ends. This function must not touch it once the lock is gone.
    m->notifyOnly = true;
    dest->sent.push_back(m);
    dest->wake.notify_all();
    return TRUE;
}

BOOL InSendMessage() {
    Hold hold(Lock());
    CQueue* q = QueueOf(GetCurrentThreadId());
    return q != nullptr && !q->handling.empty() ? TRUE : FALSE;
}

BOOL ReplyMessage(LRESULT result) {
    Hold hold(Lock());
    CQueue* q = QueueOf(GetCurrentThreadId());
    if (q == nullptr || q->handling.empty()) return FALSE;
    CSentMessage* m = q->handling.back();
    // A notification has no sender waiting for an answer, and a send already answered keeps its
    // first result.
    if (m->notifyOnly || m->done) return FALSE;
    m->result = result;
    m->done = true;
    WakeQueue(m->senderThread);
    // The sender may free it now: keep it as a notification so that nothing answers it again.
    auto* stand = new CSentMessage(*m);
    stand->notifyOnly = true;
    q->handling.back() = stand;
    return TRUE;
}

// ---- posting

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        Hold hold(Lock());
        for (HWND h : TopLevel()) {
            CWnd* w = Find(h);
            if (w == nullptr) continue;
            // Windows whose thread has no queue are skipped, and the broadcast still reports
            // success.
            if (CQueue* q = QueueOf(w->threadId)) {
                q->posted.push_back(MakeMsg(h, msg, wParam, lParam));
                q->wake.notify_all();
            }
        }
        return TRUE;
    }
    if (hwnd == nullptr) return PostThreadMessageA(GetCurrentThreadId(), msg, wParam, lParam);
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    CQueue* q = QueueOf(w->threadId);
    if (q == nullptr) return FALSE;
    q->posted.push_back(MakeMsg(hwnd, msg, wParam, lParam));
    q->wake.notify_all();
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    Hold hold(Lock());
    // A thread posting to itself gets a queue made if needed. Another thread must already have
    // one, or the call fails with ERROR_INVALID_PARAMETER.
    CQueue* q = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOf(threadId);
    if (q == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->posted.push_back(MakeMsg(nullptr, msg, wParam, lParam));
    q->wake.notify_all();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Hold hold(Lock());
    CQueue* q = CurrentQueue();
    // Quitting is a flag, not a queued message: two calls before the loop sees it give one
    // WM_QUIT, with the later exit code.
    q->quit = true;
    q->quitCode = exitCode;
    q->wake.notify_all();
}

void SetWakeUpThread(DWORD threadId) {
    s_wakeUpThread = threadId;
}
DWORD GetWakeUpThread() {
    return s_wakeUpThread;
}

BOOL PostWakeUpMessage() {
    DWORD thread = s_wakeUpThread;
    if (thread == 0) return FALSE;
    Hold hold(Lock());
    CQueue* q = QueueOf(thread);
    if (q == nullptr) return FALSE;
    // One pending wake-up is enough.
    for (const MSG& m : q->posted)
        if (m.message == WM_LX_WAKEUP && m.hwnd == nullptr) return TRUE;
    q->posted.push_back(MakeMsg(nullptr, WM_LX_WAKEUP, 0, 0));
    q->wake.notify_all();
    return TRUE;
}

// ---- retrieving

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) return FALSE;
    PumpDisplayInput();
    Hold hold(Lock());
    CQueue* q = CurrentQueue();
    MSG m;
    if (FindMessage(hold, q, hwnd, filterMin, filterMax, removeFlags, &m)) {
        *msg = m;
        // GetMessageTime and GetMessagePos speak of the last message taken, so a mere peek must
        // leave them alone.
        if (removeFlags & PM_REMOVE) {
            q->messageTime = m.time;
            q->messagePos = m.pt;
        }
        return TRUE;
    }
    // Drawing is flushed and the screen composed only when the thread has run out of messages, and
    // without this function's hold on the lock.
    hold.unlock();
    GdiFlush();
    UserComposeScreen();
    hold.lock();
    // Counts the times this thread found nothing to do; UserWaitForThreadIdle watches the number
    // from another thread.
    q->idlePasses++;
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) return -1;
    if (hwnd != nullptr && hwnd != (HWND)-1 && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        PumpDisplayInput();
        {
            Hold hold(Lock());
            CQueue* q = CurrentQueue();
            MSG m;
            if (FindMessage(hold, q, hwnd, filterMin, filterMax, PM_REMOVE, &m)) {
                *msg = m;
                q->messageTime = m.time;
                q->messagePos = m.pt;
                // WM_QUIT yields FALSE and so ends the usual loop. Errors yield -1, which is not
                // FALSE, so a loop that tests only for zero runs on.
                return m.message == WM_QUIT ? FALSE : TRUE;
            }
        }
        GdiFlush();
        UserComposeScreen();
        Hold hold(Lock());
        CQueue* q = CurrentQueue();
        // The lock was free during composing, and a wake-up sent then reached nobody. Without this
        // second look the thread could go to sleep with work waiting.
        if (!q->posted.empty() || !q->sent.empty() || q->quit) continue;
        q->idlePasses++;
        // Raised only when the thread is about to block with no posted message, send or quit left,
        // which makes it stronger evidence of idleness than idlePasses.
        q->restPasses++;
        q->blocked = true;
        WaitForWork(hold, q, INFINITE);
        q->blocked = false;
    }
}

BOOL WaitMessage() {
    PumpDisplayInput();
    Hold hold(Lock());
    CQueue* q = CurrentQueue();
    HandleIncomingSends(hold, q);
    // Anything already waiting ends the call at once, including messages that an earlier peek saw
    // and left in the queue.
    if (!q->posted.empty() || q->quit || ThreadNeedsPaint(q->threadId)) return TRUE;
    hold.unlock();
    GdiFlush();
    UserComposeScreen();
    hold.lock();
    q->idlePasses++;
    q->restPasses++;
    q->blocked = true;
    WaitForWork(hold, q, INFINITE);
    q->blocked = false;
    return TRUE;
}

BOOL UserWaitForThreadIdle(DWORD threadId, DWORD timeoutMs) {
    // A thread cannot wait for itself, since it would have to be pumping messages meanwhile.
    if (threadId == GetCurrentThreadId()) return FALSE;
    // The time limit runs on the steady clock, because the tick count may be driven by hand and
    // stand still.
    auto start = std::chrono::steady_clock::now();
    uint64_t firstIdle = 0, firstRest = 0;
    bool seen = false;
    for (;;) {
        {
            Hold hold(Lock());
            CQueue* q = QueueOf(threadId);
            // A thread with no queue, whether it has ended or never made one, counts as idle.
            if (q == nullptr) return TRUE;
            if (!seen) firstIdle = q->idlePasses, firstRest = q->restPasses, seen = true;
            // Blocked for work since the call, with everything handled: a timer that came due
            // after that (the driven clock moved on by the waiting thread) is later work.
            if (q->restPasses > firstRest) return TRUE;
            ULONGLONG now = GetTickCount64();
            bool timerDue = false;
            for (const CTimer& t : Timers())
                if (t.threadId == threadId && t.due <= now) timerDue = true;
            bool pending = !q->posted.empty() || !q->sent.empty() || !q->handling.empty() || q->quit ||
                           timerDue || ThreadNeedsPaint(threadId);
            // Two empty passes are asked for because the first may have begun before this call. If
            // the count was 7 at the start, it must reach 9, unless the thread is blocked right
            // now.
            if (!pending && (q->blocked || q->idlePasses >= firstIdle + 2)) return TRUE;
        }
        if (timeoutMs != INFINITE &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

DWORD GetQueueStatus(UINT flags) {
    PumpDisplayInput();
    Hold hold(Lock());
    CQueue* q = CurrentQueue();
    DWORD status = 0;
    for (const MSG& m : q->posted) {
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
            status |= QS_KEY;
        } else if (m.message == WM_MOUSEMOVE) {
            // Mouse moves are picked out before the wider mouse range, which contains WM_MOUSEMOVE
            // and would report them as buttons.
            status |= QS_MOUSEMOVE;
        } else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
            status |= QS_MOUSEBUTTON;
        } else {
            status |= QS_POSTMESSAGE;
        }
    }
    if (!q->sent.empty()) status |= QS_SENDMESSAGE;
    if (ThreadNeedsPaint(q->threadId)) status |= QS_PAINT;
    ULONGLONG now = GetTickCount64();
    for (const CTimer& t : Timers())
        if (t.threadId == q->threadId && t.due <= now) status |= QS_TIMER;
    status &= flags;
    // The same bits fill both halves, so QS_KEY (1) alone gives 0x00010001.
    // MsgWaitForMultipleObjects reads the lower half.
    return (status << 16) | status;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    ULONGLONG start = GetTickCount64();
    for (;;) {
        if (count > 0) {
            // The handles are only polled, with a zero wait, and they are asked before the queue,
            // so a signalled handle wins over a waiting message.
            DWORD r = WaitForMultipleObjects(count, handles, waitAll, 0);
            if (r != WAIT_TIMEOUT) return r;
        }
        // The index just past the handles stands for the queue: with two handles the result is
        // WAIT_OBJECT_0 + 2.
        if ((GetQueueStatus(wakeMask) & 0xFFFF) != 0) return WAIT_OBJECT_0 + count;
        ULONGLONG now = GetTickCount64();
        if (milliseconds != INFINITE && now - start >= milliseconds) return WAIT_TIMEOUT;
        Hold hold(Lock());
        CQueue* q = CurrentQueue();
        HandleIncomingSends(hold, q);
        // Waits go in slices of at most 10 ms because a signalled handle does not wake the queue
        // and is noticed only on the next turn. With a limit of 25 ms and 20 gone, the slice is 5.
        DWORD left =
            milliseconds == INFINITE ? 10 : (DWORD)std::min<ULONGLONG>(10, milliseconds - (now - start));
        // With a driven clock and no handles to watch, the clock is moved straight to the end of
        // the wait. The loop then checks the queue once more, for timers this made due, before it
        // reports a timeout.
        if (ClockIsManual() && milliseconds != INFINITE && count == 0) {
            hold.unlock();
            ClockAdvanceTo(start + milliseconds);
            continue;
        }
        q->wake.wait_for(hold, std::chrono::milliseconds(std::max<DWORD>(1, left)));
    }
}

DWORD GetMessageTime() {
    Hold hold(Lock());
    return CurrentQueue()->messageTime;
}

DWORD GetMessagePos() {
    Hold hold(Lock());
    POINT p = CurrentQueue()->messagePos;
    // Each coordinate is cut to 16 bits with its sign kept, so x = -5 becomes 0xFFFB in the low
    // word. Callers must read the halves back as signed values.
    return (DWORD)MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
}

UINT RegisterWindowMessageA(LPCSTR name) {
    static std::map<std::string, UINT>* names = new std::map<std::string, UINT>;
    if (name == nullptr || *name == 0) return 0;
    Hold hold(Lock());
    std::string key(name);
    // Names are compared without regard to case, so "Refresh" and "REFRESH" share one id.
    for (char& c : key) c = (char)tolower((unsigned char)c);
    auto it = names->find(key);
    if (it != names->end()) return it->second;
    // Ids follow the size of the map, which never shrinks: the first name gets 0xC000, the second
    // 0xC001, and an id stays valid for the life of the process.
    UINT id = 0xC000 + (UINT)names->size();
    (*names)[key] = id;
    return id;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr) return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // A timer procedure runs only while its timer exists.
        auto proc = (TIMERPROC)msg->lParam;
        bool live = false;
        {
            Hold hold(Lock());
            for (const CTimer& t : Timers())
                if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc == proc) live = true;
        }
        // Called after the lock's block has closed, so the procedure may set or kill timers, its
        // own included, without upsetting the search above.
        if (live) proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    if (msg->message == WM_PAINT) {
        LRESULT r = CallProc(msg->hwnd, WM_PAINT, 0, 0);
        // A window procedure that did not validate its window would be asked again at once, for
        // ever: what it left is validated here, as the system does after warning.
        Hold hold(Lock());
        // Looked up again because the procedure may have destroyed the window while it painted.
        if (CWnd* w = Find(msg->hwnd)) {
            w->internalPaint = false;
        }
        return r;
    }
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// ---- timers

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    Hold hold(Lock());
    DWORD thread;
    if (hwnd != nullptr) {
        CWnd* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->threadId;
    } else {
        thread = GetCurrentThreadId();
        // Makes sure that the thread has a queue, whose owner removes this timer when the thread
        // ends.
        CurrentQueue();
    }
    elapse = std::max(elapse, kTimerMinimum);
    auto& timers = Timers();
    for (CTimer& t : timers) {
        // Setting a timer that exists rearms it in place instead of adding a second one. Ids of
        // timers without a window count per thread, those with a window per window.
        if (t.hwnd == hwnd && t.id == id && (hwnd != nullptr || t.threadId == thread)) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = GetTickCount64() + elapse;
            return hwnd != nullptr ? (id != 0 ? id : 1) : id;
        }
    }
    CTimer t;
    t.hwnd = hwnd;
    // Without a window the id passed in is dropped if it matched no timer above, and the caller
    // must keep the returned one for KillTimer.
    t.id = hwnd != nullptr ? id : s_nextThreadTimer++;
    t.elapse = elapse;
    t.proc = proc;
    t.threadId = thread;
    t.due = GetTickCount64() + elapse;
    timers.push_back(t);
    // The owner may be asleep with a wait worked out before this timer existed; waking it makes it
    // work out the wait again.
    WakeQueue(thread);
    return hwnd != nullptr ? (id != 0 ? id : 1) : t.id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    Hold hold(Lock());
    auto& timers = Timers();
    DWORD thread = GetCurrentThreadId();
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        // A timer without a window can be killed only by the thread that owns it; one with a
        // window is found from any thread.
        if (it->hwnd == hwnd && it->id == id && (hwnd != nullptr || it->threadId == thread)) {
            timers.erase(it);
            // A WM_TIMER already queued for it is not delivered.
            if (CQueue* q = QueueOf(thread))
                q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(),
                                               [&](const MSG& m) {
                                                   return m.message == WM_TIMER && m.hwnd == hwnd &&
                                                          m.wParam == id;
                                               }),
                                q->posted.end());
            return TRUE;
        }
    }
    return FALSE;
}
