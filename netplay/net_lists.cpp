// The network code's lists, queues, threads, chat lines and heap copies.
#include "netplay/net_lists.h"

#include <cstring>
#include <new>

#include "platform/win32/clock.h"

// ---- CallbackList

CallbackNode* CallbackList::NewNode() {
    CallbackNode* node = new (std::nothrow) CallbackNode;
    if (node) *node = CallbackNode{nullptr, nullptr, nullptr, 0};
    return node;
}

void CallbackList::Append(CallbackNode* node) {
    if (!node) return;
    node->next = nullptr;
    node->prev = m_pTail;
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
    ++m_nCount;
}

CallbackNode* CallbackList::Remove(CallbackNode* node) {
    if (!node) return nullptr;
    if (m_nCount == 0) return node->next;
    --m_nCount;
    CallbackNode* prev = node->prev;
    CallbackNode* next = node->next;
    if (prev)
        prev->next = next;
    else
        m_pHead = next;
    if (next)
        next->prev = prev;
    else
        m_pTail = prev;
    delete node;
    return prev ? prev : m_pHead;
}

void CallbackList::SetFilter(CALLBACK_FILTER filter, int32_t userValue) {
    m_pFilter = filter;
    m_nUserValue = userValue;
}

void CallbackList::Sweep() {
    if (!m_pFilter) return;
    CallbackNode* node = m_pHead;
    while (node) {
        CallbackNode* next = node->next;
        if (m_pFilter(node->item, m_nUserValue) == 0) Remove(node);
        node = next;
    }
}

static int RemoveEverything(void*, int32_t) {
    return 0;
}

void CallbackList::RemoveAll() {
    CALLBACK_FILTER earlier = m_pFilter;
    SetFilter(RemoveEverything, 0);
    Sweep();
    m_pFilter = earlier;
}

// ---- Guarded record lists

CRecordList::CRecordList() {
    InitializeCriticalSection(&m_Lock);
}

CRecordList::~CRecordList() {
    Clear();
    DeleteCriticalSection(&m_Lock);
}

bool CRecordList::PushCopy(const void* bytes, int length) {
    if (length <= 0) return false;
    HeldRecord* record = new (std::nothrow) HeldRecord{DupBlock(bytes, length), length};
    if (!record) return false;
    if (!record->bytes) {
        delete record;
        return false;
    }
    EnterCriticalSection(&m_Lock);
    CallbackNode* node = m_List.NewNode();
    if (node) {
        node->item = record;
        m_List.Append(node);
    }
    LeaveCriticalSection(&m_Lock);
    if (!node) FreeHeldRecord(record);
    return node != nullptr;
}

HeldRecord* CRecordList::Pop() {
    EnterCriticalSection(&m_Lock);
    HeldRecord* record = nullptr;
    if (CallbackNode* head = m_List.Head()) {
        record = static_cast<HeldRecord*>(head->item);
        m_List.Remove(head);
    }
    LeaveCriticalSection(&m_Lock);
    return record;
}

void CRecordList::Clear() {
    while (HeldRecord* record = Pop()) FreeHeldRecord(record);
}

bool CRecordList::IsEmpty() {
    return Count() == 0;
}

int CRecordList::Count() {
    EnterCriticalSection(&m_Lock);
    int count = m_List.Count();
    LeaveCriticalSection(&m_Lock);
    return count;
}

void FreeHeldRecord(HeldRecord* record) {
    if (!record) return;
    delete[] record->bytes;
    delete record;
}

// ---- CRingQueue

CRingQueue::CRingQueue(int capacity, int mode, QUEUE_ITEM_DELETER deleter)
    : m_nMode(mode), m_nLast(capacity < 2 ? 1 : capacity - 1), m_pDeleter(deleter) {
    m_pItems = new QueueItem[static_cast<size_t>(m_nLast) + 1]();
    InitializeCriticalSection(&m_Lock);
}

CRingQueue::~CRingQueue() {
    delete[] m_pItems;
    DeleteCriticalSection(&m_Lock);
}

int CRingQueue::Push(int32_t id, void* data) {
    EnterCriticalSection(&m_Lock);
    int next = Advance(m_nWrite);
    int result = kQueueFull;
    if (next != m_nRead) {
        m_pItems[m_nWrite] = QueueItem{0, id, data};
        m_nWrite = next;
        result = kQueueDone;
    }
    LeaveCriticalSection(&m_Lock);
    return result;
}

int CRingQueue::Pop(int32_t* id, void** data) {
    EnterCriticalSection(&m_Lock);
    int result = kQueueEmpty;
    if (m_nRead != m_nWrite) {
        const QueueItem& item = m_pItems[m_nRead];
        if (id) *id = item.id;
        if (data) *data = item.data;
        m_nRead = Advance(m_nRead);
        result = kQueueDone;
    }
    LeaveCriticalSection(&m_Lock);
    return result;
}

int CRingQueue::HasItems() {
    EnterCriticalSection(&m_Lock);
    int result = m_nRead != m_nWrite ? kQueueDone : kQueueEmpty;
    LeaveCriticalSection(&m_Lock);
    return result;
}

int CRingQueue::Clear() {
    int32_t id = 0;
    void* data = nullptr;
    while (Pop(&id, &data) == kQueueDone)
        if (m_pDeleter) m_pDeleter(id, data);
    return kQueueDone;
}

// ---- Threads

CThread::~CThread() {
    if (m_hThread) CloseHandle(m_hThread);
}

unsigned WINAPI CThread::RunBody(void* self) {
    CThread* thread = static_cast<CThread*>(self);
    // The network's workers pace themselves with Sleep: they follow a driven clock.
    ClockFollowOnThisThread(TRUE);
    thread->Run();
    thread->m_nState.store(kFinished);
    if (thread->m_bDeleteOnExit) delete thread;
    return 0;
}

unsigned WINAPI CThread::FunctionBody(void* self) {
    CThread* thread = static_cast<CThread*>(self);
    ClockFollowOnThisThread(TRUE);
    thread->m_pFunction(thread);
    // The owner either still holds the object (finished: it deletes it) or gave it up (the
    // thread deletes it); the exchange decides which, once. Nothing of the object is read after
    // it, since an owner that sees it finished may delete it.
    bool deleteOnExit = thread->m_bDeleteOnExit;
    int running = kRunning;
    if (!thread->m_nState.compare_exchange_strong(running, kFinished) || deleteOnExit) delete thread;
    return 0;
}

bool CThread::StartFunction(THREAD_FUNCTION function, bool deleteOnExit, bool suspended) {
    m_pFunction = function;
    m_bDeleteOnExit = deleteOnExit;
    m_nState.store(kRunning);
    uintptr_t handle = _beginthreadex(nullptr, m_nStackSize, FunctionBody, this, suspended ? CREATE_SUSPENDED : 0,
                                      &m_nThreadId);
    m_hThread = reinterpret_cast<HANDLE>(handle);
    return handle != 0;
}

bool CThread::Start(bool deleteOnExit, bool suspended) {
    m_bDeleteOnExit = deleteOnExit;
    m_nState.store(kRunning);
    // The handle is kept in a local: a thread deleted on exit may be gone before the call returns.
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(nullptr, m_nStackSize, RunBody, this, suspended ? CREATE_SUSPENDED : 0, &id);
    if (handle == 0) return false;
    if (deleteOnExit)
        CloseHandle(reinterpret_cast<HANDLE>(handle));
    else
        m_hThread = reinterpret_cast<HANDLE>(handle), m_nThreadId = id;
    return true;
}

CThread* StartThreadFunction(THREAD_FUNCTION function) {
    CThread* thread = new (std::nothrow) CThread;
    if (!thread) return nullptr;
    if (!thread->StartFunction(function, false, false)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void KillThreadFunction(CThread** owner) {
    if (!owner || !*owner) return;
    CThread* thread = *owner;
    *owner = nullptr;
    int running = CThread::kRunning;
    if (!thread->m_nState.compare_exchange_strong(running, CThread::kAbandoned)) {
        // The function has returned: nobody else holds the object.
        if (thread->m_hThread) WaitForSingleObject(thread->m_hThread, INFINITE);
        delete thread;
    }
}

// ---- Chat lines

ChatLine* ChatLineList::AddLine(const char* sender, const char* source, int32_t word1, int32_t word2,
                                const char* text) {
    ChatLine* line = new (std::nothrow) ChatLine{DupString(sender), DupString(source), word1, word2, nullptr};
    if (!line) return nullptr;
    if (text) {
        size_t length = strnlen(text, kChatTextLength - 1);
        line->text = reinterpret_cast<char*>(DupBytes(text, static_cast<int>(length)));
    }
    CallbackNode* node = m_List.NewNode();
    if (!node) {
        delete[] line->sender;
        delete[] line->source;
        delete[] line->text;
        delete line;
        return nullptr;
    }
    node->item = line;
    m_List.Append(node);
    ++m_nLines;
    return line;
}

void ChatLineList::ClearLines() {
    m_nLines = 0;
    while (CallbackNode* head = m_List.Head()) {
        ChatLine* line = static_cast<ChatLine*>(head->item);
        delete[] line->sender;
        delete[] line->source;
        delete[] line->text;
        delete line;
        m_List.Remove(head);
    }
}

// ---- Heap copies

char* DupString(const char* text) {
    if (!text || !text[0]) return nullptr;
    size_t length = strnlen(text, kDupStringLimit);
    if (length >= kDupStringLimit) return nullptr;
    char* copy = new (std::nothrow) char[length + 1];
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

uint8_t* DupBytes(const void* bytes, int n) {
    if (n < 0) return nullptr;
    uint8_t* copy = new (std::nothrow) uint8_t[static_cast<size_t>(n) + 1]();
    if (copy && n > 0 && bytes) std::memcpy(copy, bytes, static_cast<size_t>(n));
    return copy;
}

uint8_t* DupBlock(const void* bytes, int n) {
    if (n <= 0 || !bytes) return nullptr;
    uint8_t* copy = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
    if (copy) std::memcpy(copy, bytes, static_cast<size_t>(n));
    return copy;
}
