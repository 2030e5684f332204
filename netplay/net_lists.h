// The network code's building blocks: the doubly linked list with its sweep filter, the guarded
// list of received records, the bounded FIFO queue, the thread wrapper and the one-shot function
// threads, the lists of chat lines, and the heap copies of texts and bytes.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win32/windows.h"

// ---- CallbackList

struct CallbackNode {
    void* item; // owned by the list's user, who frees it before removing the node
    CallbackNode* next;
    CallbackNode* prev;
    int32_t spare;
};

// Decides, item by item, what a sweep keeps (non-zero) and what it removes (0).
typedef int (*CALLBACK_FILTER)(void* item, int32_t userValue);

class CallbackList {
public:
    CallbackList() = default;
    ~CallbackList() { RemoveAll(); }
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // A node for the caller to fill with its item.
    CallbackNode* NewNode();
    void Append(CallbackNode* node);
    // Unlinks and frees the node: its previous node, or the new head when it had none. With no
    // nodes nothing changes and the node's next is returned.
    CallbackNode* Remove(CallbackNode* node);
    void SetFilter(CALLBACK_FILTER filter, int32_t userValue);
    // Removes every node for which the filter answers 0; without a filter nothing goes.
    void Sweep();
    // Removes every node; the earlier filter function stays (its user value becomes 0).
    void RemoveAll();

    CallbackNode* Head() const { return m_pHead; }
    CallbackNode* Tail() const { return m_pTail; }
    int32_t Count() const { return m_nCount; }

private:
    CALLBACK_FILTER m_pFilter = nullptr;
    int32_t m_nUserValue = 0;
    int32_t m_nCount = 0;
    CallbackNode* m_pHead = nullptr;
    CallbackNode* m_pTail = nullptr;
};

// ---- Guarded record lists

// A heap copy of a received record and its length, as the receive lists hold them.
struct HeldRecord {
    uint8_t* bytes;
    int32_t length;
};

// A CallbackList of held records shared by two threads: its lock is held only while one node is
// linked or unlinked, never while a record is read.
class CRecordList {
public:
    CRecordList();
    ~CRecordList();
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;

    // Appends a copy of length bytes; false when no copy could be made.
    bool PushCopy(const void* bytes, int length);
    // The oldest record (the caller frees it with FreeHeldRecord), or none when empty.
    HeldRecord* Pop();
    // Frees every record.
    void Clear();
    bool IsEmpty();
    int Count();

private:
    CallbackList m_List;
    CRITICAL_SECTION m_Lock;
};

void FreeHeldRecord(HeldRecord* record);

// ---- CRingQueue

struct QueueItem {
    int32_t priority;
    int32_t id;
    void* data;
};

// The answers the callers test.
constexpr int kQueueDone = 3;
constexpr int kQueueFull = 1;
constexpr int kQueueEmpty = 0;
constexpr int kQueueFifo = 1;

// Frees what an item of the queue owns (its id tells what the data is).
typedef void (*QUEUE_ITEM_DELETER)(int32_t id, void* data);

// A bounded FIFO of capacity n: positions 0 to n - 2, so at most n - 2 items. Guarded by its own
// lock, held only while one item goes in or out.
class CRingQueue {
public:
    // deleter: what Clear frees each item's data with; none leaves the data to its owner.
    CRingQueue(int capacity, int mode, QUEUE_ITEM_DELETER deleter = nullptr);
    ~CRingQueue();
    CRingQueue(const CRingQueue&) = delete;
    CRingQueue& operator=(const CRingQueue&) = delete;

    // kQueueDone, or kQueueFull (the item is not stored).
    int Push(int32_t id, void* data);
    // kQueueDone with the oldest item, or kQueueEmpty.
    int Pop(int32_t* id, void** data);
    int HasItems();
    // Pops every item and frees what the queue owns of it; kQueueDone.
    int Clear();

private:
    int Advance(int index) const { return index + 1 >= m_nLast ? 0 : index + 1; }

    int32_t m_nMode;
    int32_t m_nLast; // capacity - 1
    int32_t m_nWrite = 0;
    int32_t m_nRead = 0;
    QueueItem* m_pItems;
    QUEUE_ITEM_DELETER m_pDeleter;
    CRITICAL_SECTION m_Lock;
};

// ---- Threads

class CThread;
typedef void (*THREAD_FUNCTION)(CThread* thread);

class CThread {
public:
    CThread() = default;
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts a thread that calls function with this object; false when none could be started.
    virtual bool StartFunction(THREAD_FUNCTION function, bool deleteOnExit, bool suspended);
    // Starts a thread that calls Run.
    virtual bool Start(bool deleteOnExit, bool suspended);
    virtual unsigned Run() { return 0; }

    // Whether the owner gave the thread up (KillThreadFunction): what the function still does
    // is not the answer of its request, and it must not touch what its owner holds.
    bool IsAbandoned() const { return m_nState.load() == kAbandoned; }
    // Whether the function has returned (its owner may then delete the object).
    bool HasFinished() const { return m_nState.load() == kFinished; }

    HANDLE m_hThread = nullptr;
    THREAD_FUNCTION m_pFunction = nullptr;
    unsigned m_nStackSize = 0;
    bool m_bDeleteOnExit = false;
    unsigned m_nThreadId = 0;

private:
    friend void KillThreadFunction(CThread** owner);
    static unsigned WINAPI RunBody(void* self);
    static unsigned WINAPI FunctionBody(void* self);
    enum { kRunning, kFinished, kAbandoned };
    std::atomic<int> m_nState{kRunning};
};

// A function thread, not deleted on exit, started at once; none when it could not start.
CThread* StartThreadFunction(THREAD_FUNCTION function);
// Gives a function thread up: a finished thread is deleted at once; a running one deletes itself
// when its function returns. The owner's pointer is cleared in both cases.
void KillThreadFunction(CThread** owner);

// ---- Chat lines

constexpr int kChatTextLength = 480; // with the NUL
constexpr int kDupStringLimit = 1026;

struct ChatLine {
    char* sender;
    char* source;
    int32_t word1;
    int32_t word2;
    char* text;
};

class ChatLineList {
public:
    ChatLineList() = default;
    ~ChatLineList() { ClearLines(); }
    ChatLineList(const ChatLineList&) = delete;
    ChatLineList& operator=(const ChatLineList&) = delete;

    ChatLine* AddLine(const char* sender, const char* source, int32_t word1, int32_t word2, const char* text);
    void ClearLines();
    int32_t LineCount() const { return m_nLines; }
    CallbackList& Lines() { return m_List; }

private:
    CallbackList m_List;
    int32_t m_nLines = 0;
};

// ---- Heap copies (freed with delete[])

// None for no text, an empty text or one without a NUL in its first 1026 bytes.
char* DupString(const char* text);
// n + 1 zero-filled bytes holding the n bytes.
uint8_t* DupBytes(const void* bytes, int n);
// None for n 0.
uint8_t* DupBlock(const void* bytes, int n);
