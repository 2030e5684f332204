// Send and receive queues: replacement of a replaceable message of the same kind, then insertion by
// priority, replaceable bit and id.
#include "online_sdk/message_queue.h"

#include <cstring>

// ---- the insertion rules shared by both queues

static int Priority(uint8_t flags) {
    return flags & kFlagPriority;
}
static bool Replaceable(uint8_t flags) {
    return (flags & kFlagReplaceable) != 0;
}

template <class Element>
static bool SortsAfter(const Element& added, const Element& queued, bool idTiesAfter) {
    if (Priority(added.m_flags) != Priority(queued.m_flags))
        return Priority(added.m_flags) > Priority(queued.m_flags);
    if (Replaceable(added.m_flags) != Replaceable(queued.m_flags)) return Replaceable(added.m_flags);
    return idTiesAfter ? added.m_id >= queued.m_id : added.m_id > queued.m_id;
}

// Erases the first replaceable element of the same class, priority and id; true when one went.
template <class Queue, class Element>
static bool ReplaceOne(Queue& queue, const Element& added) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const Element& e = **it;
        if (Replaceable(e.m_flags) && e.m_class == added.m_class &&
            Priority(e.m_flags) == Priority(added.m_flags) && e.m_id == added.m_id) {
            queue.Erase(it);
            return true;
        }
    }
    return false;
}

// Walks with a mark: an element the new one sorts after sets it; once set, the first element the
// new one does not sort after receives it in front. Otherwise it goes at the end.
template <class Queue, class Element>
static void InsertOrdered(Queue& queue, Element* added, bool idTiesAfter) {
    bool mark = false;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        bool after = SortsAfter(*added, **it, idTiesAfter);
        if (!mark) {
            if (after) mark = true;
        } else if (!after) {
            queue.insert(it, added);
            return;
        }
    }
    queue.push_back(added);
}

// ---- send queue

bool clSendMsgQueue::Push(int16_t id, clMessage* message) {
    if (!message) return false;
    uint32_t length = 0;
    uint8_t* bytes = message->Encode(length);
    if (!bytes) return false;
    clSendElement* added = new clSendElement(message->Class(), message->Flags(), id, bytes, length);
    if (ReplaceOne(*this, *added)) m_count--;
    InsertOrdered(*this, added, true);
    m_count++;
    return true;
}

uint8_t* clSendMsgQueue::Pack(uint32_t limit, uint32_t& outLength) const {
    outLength = 0;
    uint64_t total = 0;
    for (const clSendElement* e : *this) {
        if (total + e->m_length >= limit) {
            if (total == 0) total = e->m_length;
            break;
        }
        total += e->m_length;
    }
    if (total == 0) return nullptr;
    uint8_t* buffer = AllocBytes(total);
    if (!buffer) return nullptr;
    uint64_t filled = 0;
    for (const clSendElement* e : *this) {
        if (filled + e->m_length > total) break;
        std::memcpy(buffer + filled, e->m_bytes, e->m_length);
        filled += e->m_length;
    }
    outLength = uint32_t(total);
    return buffer;
}

bool clSendMsgQueue::Consume(uint32_t sent) {
    uint64_t total = 0;
    for (auto it = begin(); it != end();) {
        total += (*it)->m_length;
        if (total > sent) break;
        it = Erase(it);
        m_count--;
    }
    return true;
}

// ---- receive queue

bool clRcvMsgQueue::Push(int16_t id, clMessage* message) {
    if (!message) return false;
    clRcvElement* added = new clRcvElement(message->Class(), message->Flags(), id, message);
    if (ReplaceOne(*this, *added)) m_count--;
    InsertOrdered(*this, added, false);
    m_count++;
    return true;
}

clMessage* clRcvMsgQueue::Pop() {
    if (empty()) return nullptr;
    clRcvElement* first = front();
    clMessage* message = first->m_message;
    first->m_message = nullptr;
    Erase(begin());
    m_count--;
    return message;
}

clMessage* clRcvMsgQueue::TakeFirst(bool (*picks)(const clMessage& message)) {
    for (auto it = begin(); it != end(); ++it) {
        clRcvElement* element = *it;
        if (!element->m_message || !picks(*element->m_message)) continue;
        clMessage* message = element->m_message;
        element->m_message = nullptr;
        Erase(it);
        m_count--;
        return message;
    }
    return nullptr;
}
