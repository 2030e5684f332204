// The module base: the message in hand, answers' status, fixed-field copies.
#include "online_sdk/module_base.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"

#include <cstring>

bool CutTextItem(const clDataList& list, unsigned n, char* buffer, size_t size) {
    clDataStr text;
    if (!list.GetString(n, text) || size == 0) return false;
    size_t length = text.Text().size() < size - 1 ? text.Text().size() : size - 1;
    std::memcpy(buffer, text.c_str(), length);
    buffer[length] = '\0';
    return true;
}

bool WholeTextItem(const clDataList& list, unsigned n, char* buffer, size_t size) {
    if (list.GetString(n, buffer, size)) return true;
    if (size) buffer[0] = '\0';
    return false;
}

bool GetB4(const clDataList& list, unsigned n, int32_t& value) {
    uint8_t raw[4];
    if (!list.GetBytes(n, raw, 4)) return false;
    value = int32_t(uint32_t(raw[0]) | (uint32_t(raw[1]) << 8) | (uint32_t(raw[2]) << 16) |
                    (uint32_t(raw[3]) << 24));
    return true;
}

void AddB4(clDataList& list, int32_t value) {
    uint32_t v = uint32_t(value);
    const uint8_t raw[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    list.AddBinary(raw, 4);
}

bool CopyWhole(char* field, size_t size, const char* text) {
    if (!text) text = "";
    size_t length = std::strlen(text);
    if (length >= size) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, text, length + 1);
    return true;
}

void CModuleBase::NextMessage(uint16_t type) {
    delete m_current;
    m_current = nullptr;
    if (type != 65535 && m_queue) m_current = m_queue->TakeByType(type);
}

bool CModuleBase::ReadReplyStatus(uint16_t type, uint8_t& status, int32_t& code) const {
    if (!m_current) return false;
    status = m_current->m_type;
    if (status != PWSUCCESS && status != PWFAIL) return false;
    uint8_t answered = 0;
    if (!m_current->m_list->GetBytes(0, &answered, 1) || answered != uint8_t(type)) return false;
    if (status == PWSUCCESS) return true;
    clDataList* failure = nullptr;
    return m_current->m_list->GetListItem(1, failure) && GetB4(*failure, 0, code);
}

bool CModuleBase::SetConnection(CConnection* router, CMsgQueue* queue) {
    if (m_router) return false;
    m_router = router;
    m_queue = queue;
    return true;
}

bool CModuleBase::Reset() {
    m_router = nullptr;
    m_queue = nullptr;
    return true;
}

bool CModuleBase::SendPlain(uint8_t type, const clDataList& body) {
    if (!m_router) return false;
    m_router->Send(type, kRouterRouting, &body);
    return true;
}

bool CModuleBase::SendSecure(uint8_t type, const clDataList& body) {
    if (!m_router) return false;
    // Credentials never leave in clear: before the handshake has given a session key the
    // request is refused, not reported as sent.
    if (!m_router->Element() || !m_router->Element()->IsEncrypted()) return false;
    m_router->SendEncrypted(type, kRouterRouting, &body);
    return true;
}
