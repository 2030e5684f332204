// What the login and friends modules share: the message in hand, the router connection and the
// module's queue, the reading of a router answer's status, and the fixed-field text copies and
// four-byte numbers their messages carry.
#pragma once

#include "online_sdk/connection.h"
#include "online_sdk/module_queue.h"

#include <cstdint>

// Copies text item n cut to the buffer (size includes the terminator); false when the item is
// missing or no text.
bool CutTextItem(const clDataList& list, unsigned n, char* buffer, size_t size);
template <size_t N>
bool CutTextItem(const clDataList& list, unsigned n, char (&buffer)[N]) {
    return CutTextItem(list, n, buffer, N);
}
// Copies text item n only when it fits the buffer whole; a longer text refuses the item.
bool WholeTextItem(const clDataList& list, unsigned n, char* buffer, size_t size);
template <size_t N>
bool WholeTextItem(const clDataList& list, unsigned n, char (&buffer)[N]) {
    return WholeTextItem(list, n, buffer, N);
}
// A 4-byte binary item holding a little-endian 32-bit number.
bool GetB4(const clDataList& list, unsigned n, int32_t& value);
void AddB4(clDataList& list, int32_t value);
// Copies a caller's text into a fixed field: false (field emptied) when it does not fit whole.
bool CopyWhole(char* field, size_t size, const char* text);

class CModuleBase : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CModuleBase() = default;
    virtual ~CModuleBase() { delete m_current; }
    CModuleBase(const CModuleBase&) = delete;
    CModuleBase& operator=(const CModuleBase&) = delete;

    // Drops the message in hand and takes the first one of the type (65535 takes none).
    void NextMessage(uint16_t type);
    // The message in hand read as the router's answer to type: status 38 or 39, and with 39 the
    // code from the list in item 1.
    bool ReadReplyStatus(uint16_t type, uint8_t& status, int32_t& code) const;
    bool SetConnection(CConnection* router, CMsgQueue* queue);
    bool Reset();
    CConnection* Router() const { return m_router; }
    CCurMessage* Current() const { return m_current; }

protected:
    bool SendPlain(uint8_t type, const clDataList& body);
    bool SendSecure(uint8_t type, const clDataList& body);
    // The message in hand is a push of exactly this type byte.
    bool CurrentIs(uint8_t type) const { return m_current && m_current->m_type == type; }

    CCurMessage* m_current = nullptr;
    CConnection* m_router = nullptr;
    CMsgQueue* m_queue = nullptr;
};
