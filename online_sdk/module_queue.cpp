// Module queues, effective types and the lap clock.
#include "online_sdk/module_queue.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/sync.h"

// ---- messages

CCurMessage::CCurMessage(uint8_t type, const clDataList* list, int32_t sourceTag)
    : m_type(type), m_list(list ? new clDataList(*list) : new clDataList), m_values{0, 0, 0},
      m_sourceTag(sourceTag) {}

CCurMessage::CCurMessage(const CCurMessage& other)
    : m_type(other.m_type),
      m_list(new clDataList(*other.m_list)), m_values{other.m_values[0], other.m_values[1],
                                                      other.m_values[2]},
      m_sourceTag(other.m_sourceTag) {}

bool AnsweredTypeOf(const clDataList& list, uint8_t& type) {
    const clDataBin* answered = nullptr;
    if (!list.GetBinaryItem(0, answered) || answered->Size() != 1) return false;
    type = (*answered)[0];
    return true;
}

uint16_t MessageTypeOf(const CCurMessage& message) {
    int32_t code = 0;
    message.m_list->GetLong(0, code);
    if (code == PWSUCCESS || code == PWFAIL) {
        clDataList* inner = nullptr;
        int32_t answered = 0;
        if (message.m_list->GetListItem(1, inner)) inner->GetLong(0, answered);
        return uint16_t(answered);
    }
    return uint16_t(code);
}

static bool IsRelayed(uint8_t type) {
    return type == kProxyRelayMessage || type == LOBBY_MSG;
}

uint16_t EffectiveType(const CCurMessage& message) {
    if (message.m_type == PWSUCCESS || message.m_type == PWFAIL) {
        uint8_t answered = 0;
        if (AnsweredTypeOf(*message.m_list, answered)) return answered;
        message.m_list->GetChar(0, answered);
        return answered;
    }
    if (IsRelayed(message.m_type)) return MessageTypeOf(message);
    return message.m_type;
}

// ---- queues

CMsgQueue::CMsgQueue() : m_mutex(CreateMutexA(nullptr, FALSE, nullptr)) {}

CMsgQueue::~CMsgQueue() {
    m_messages.Clear();
    CloseHandle(m_mutex);
}

namespace {
class CQueueLock {
public:
    explicit CQueueLock(HANDLE mutex) : m_mutex(mutex) { WaitForSingleObject(m_mutex, INFINITE); }
    ~CQueueLock() { ReleaseMutex(m_mutex); }
    CQueueLock(const CQueueLock&) = delete;
    CQueueLock& operator=(const CQueueLock&) = delete;

private:
    HANDLE m_mutex;
};
} // namespace

void CMsgQueue::Push(CCurMessage* message) {
    if (!message) return;
    CQueueLock hold(m_mutex);
    m_messages.push_back(message);
}

uint16_t CMsgQueue::PeekType() {
    CQueueLock hold(m_mutex);
    return m_messages.empty() ? 0 : EffectiveType(*m_messages.front());
}

CCurMessage* CMsgQueue::TakeByType(uint16_t type) {
    CQueueLock hold(m_mutex);
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        CCurMessage* message = *it;
        bool matches = message->m_type == type || EffectiveType(*message) == type;
        if (!matches) continue;
        m_messages.erase(it);
        return message;
    }
    return nullptr;
}

void CMsgQueue::Clear() {
    CQueueLock hold(m_mutex);
    m_messages.Clear();
}

size_t CMsgQueue::Count() {
    CQueueLock hold(m_mutex);
    return m_messages.size();
}

// ---- the lap clock: one process-wide reading, restarted by every lap

static LONGLONG s_lapStart = 0;
static bool s_lapStarted = false;

void RestartLapClock() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    s_lapStart = now.QuadPart;
    s_lapStarted = true;
}

uint32_t ElapsedMs() {
    if (!s_lapStarted) RestartLapClock();
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    uint32_t elapsed = uint32_t((now.QuadPart - s_lapStart) * 1000 / frequency.QuadPart);
    s_lapStart = now.QuadPart;
    return elapsed;
}
