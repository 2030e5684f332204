// Received messages as the service modules see them, the modules' locked queues, the effective
// type of a message, and the SDK's millisecond lap clock.
#pragma once

#include "online_sdk/data_list.h"
#include "online_sdk/pointer_list.h"
#include "platform/win32/win32_types.h"

#include <cstdint>

class CCurMessage : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CCurMessage(uint8_t type, const clDataList* list, int32_t sourceTag);
    CCurMessage(const CCurMessage& other);
    CCurMessage& operator=(const CCurMessage&) = delete;
    virtual ~CCurMessage() { delete m_list; }

    uint8_t m_type;
    clDataList* m_list; // owned, never null
    uint32_t m_values[3];
    int32_t m_sourceTag;
};

// The answered type of a 38/39 reply whose item 0 is a 1-byte binary; false otherwise.
bool AnsweredTypeOf(const clDataList& list, uint8_t& type);
// Item 0 read as a number for 204 and 209 messages; for a relayed reply (38 or 39) the number
// that item 0 of the list in item 1 holds.
uint16_t MessageTypeOf(const CCurMessage& message);
// The type a queue sorts by: the answered type of a reply (binary, else item 0 as a number),
// the sub-code of a 204 or 209 message, or the type itself.
uint16_t EffectiveType(const CCurMessage& message);

class CMsgQueue : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CMsgQueue();
    virtual ~CMsgQueue();
    CMsgQueue(const CMsgQueue&) = delete;
    CMsgQueue& operator=(const CMsgQueue&) = delete;

    void Push(CCurMessage* message);
    uint16_t PeekType();
    CCurMessage* TakeByType(uint16_t type);
    void Clear();
    size_t Count();

private:
    HANDLE m_mutex;
    clPointerList<CCurMessage> m_messages;
};

// Milliseconds since the previous call (about 0 the first time), from the performance counter;
// each call restarts the clock.
uint32_t ElapsedMs();
void RestartLapClock();
