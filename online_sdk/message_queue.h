// The send and receive queues of a connection element: encoded messages waiting for the stream and
// decoded messages waiting for their owner, both with replacement and priority insertion.
#pragma once

#include "online_sdk/message.h"
#include "online_sdk/pointer_list.h"

#include <cstdint>

constexpr int kSendQueuePackLimit = 1000;

class clSendElement : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clSendElement(uint8_t messageClass, uint8_t flags, int16_t id, uint8_t* bytes, uint32_t length)
        : m_class(messageClass), m_flags(flags), m_id(id), m_bytes(bytes), m_length(length) {}
    virtual ~clSendElement() { ExtAlloc::Free(m_bytes); }
    clSendElement(const clSendElement&) = delete;
    clSendElement& operator=(const clSendElement&) = delete;

    uint8_t m_class;
    uint8_t m_flags;
    int16_t m_id;
    uint8_t* m_bytes; // the encoded message, owned
    uint32_t m_length;
};

class clRcvElement : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clRcvElement(uint8_t messageClass, uint8_t flags, int16_t id, clMessage* message)
        : m_class(messageClass), m_flags(flags), m_id(id), m_message(message) {}
    virtual ~clRcvElement() { delete m_message; }
    clRcvElement(const clRcvElement&) = delete;
    clRcvElement& operator=(const clRcvElement&) = delete;

    uint8_t m_class;
    uint8_t m_flags;
    int16_t m_id;
    clMessage* m_message; // owned until taken out
};

class clSendMsgQueue : public clPointerList<clSendElement> {
public:
    clSendMsgQueue() : m_count(0) {}
    // Encodes the message at once and queues its bytes; the message stays the caller's.
    // False (nothing queued) when the message cannot be encoded.
    bool Push(int16_t id, clMessage* message);
    // One new buffer (freed with ExtAlloc::Free) of whole messages from the front whose total stays
    // below the limit; a first message that alone reaches it goes by itself. The queue is unchanged.
    uint8_t* Pack(uint32_t limit, uint32_t& outLength) const;
    // Removes the messages the sent bytes cover whole.
    bool Consume(uint32_t sent);
    uint16_t ElementCount() const { return m_count; }

private:
    uint16_t m_count;
};

class clRcvMsgQueue : public clPointerList<clRcvElement> {
public:
    clRcvMsgQueue() : m_count(0) {}
    // Queues the message; the queue owns it.
    bool Push(int16_t id, clMessage* message);
    // The first message, now the caller's; null when the queue is empty.
    clMessage* Pop();
    // The first message the test picks, now the caller's; null when none does.
    clMessage* TakeFirst(bool (*picks)(const clMessage& message));
    uint16_t ElementCount() const { return m_count; }

private:
    uint16_t m_count;
};
