// Service connections and connection lists.
#include "online_sdk/connection.h"

#include <cstring>

// ---- one connection

CConnection::CConnection() : m_element(nullptr), m_tag(0), m_value(0), m_port(0) {
    m_host[0] = '\0';
}

CConnection::~CConnection() {
    Release();
}

bool CConnection::Connect(const char* hostName, uint16_t port, uint8_t routing2, int32_t keepAlivePeriod,
                          int32_t tag, uint32_t value) {
    // The old element goes first, so even a call refused for its host name ends the previous
    // connection.
    Release();
    // The terminator needs a place too: 131 characters pass and 132 are refused, which keeps the
    // later copy inside m_host.
    if (!hostName || std::strlen(hostName) >= kHostFieldSize) return false;
    m_element =
        new clConnectElem(kConnOptTcp, keepAlivePeriod, kClientRouting, routing2, kConnectionIdleLimit, 0, 0);
    if (!m_element->Connect(hostName, port, 0)) return false;
    // Host, tag, port and value change only once the element has connected; after a failed call
    // they still hold their earlier values.
    std::memcpy(m_host, hostName, std::strlen(hostName) + 1);
    m_tag = tag;
    m_port = port;
    m_value = value;
    return true;
}

void CConnection::Release() {
    delete m_element;
    m_element = nullptr;
}

bool CConnection::IsAlive() {
    return m_element && m_element->Poll();
}

bool CConnection::Send(uint8_t type, uint8_t routing2, const clDataList* list) {
    if (!m_element || !list) return false;
    return m_element->SendPWMessage(type, kClientRouting, routing2, list);
}

bool CConnection::SendEncrypted(uint8_t type, uint8_t routing2, const clDataList* list) {
    // A connection that is not encrypted refuses the message; it does not fall back to sending it
    // in plain form.
    if (!m_element || !list || !m_element->IsEncrypted()) return false;
    return m_element->SendEncryptedMessage(type, kClientRouting, routing2, list);
}

CCurMessage* CConnection::NextMessage() {
    if (!m_element) return nullptr;
    while (clMessage* message = m_element->NextTCPMessage()) {
        // The cast below holds only for messages that are not of the game class, so those must be
        // dropped before it.
        if (message->Class() == kClassGame) {
            delete message;
            continue;
        }
        const clPWMessage& pw = static_cast<const clPWMessage&>(*message);
        // pw refers into message, so the CCurMessage has to be built before message is deleted.
        CCurMessage* current = new CCurMessage(pw.Type(), pw.Body(), m_tag);
        delete message;
        return current;
    }
    return nullptr;
}

// ---- the list

CConnectionList::~CConnectionList() {
    m_collected.Clear();
}

bool CConnectionList::Add(const char* hostName, uint16_t port, uint8_t routing2, int32_t keepAlivePeriod,
                          int32_t tag, uint32_t value) {
    if (Find(tag)) return false;
    CConnection* connection = new CConnection;
    if (!connection->Connect(hostName, port, routing2, keepAlivePeriod, tag, value)) {
        delete connection;
        return false;
    }
    // Finds the first larger tag and inserts before it: adding 6 to 1, 4, 9 stops at 9 and gives
    // 1, 4, 6, 9. Find depends on this ascending order.
    auto it = begin();
    while (it != end() && (*it)->Tag() <= tag) ++it;
    insert(it, connection);
    return true;
}

bool CConnectionList::Remove(int32_t tag) {
    for (auto it = begin(); it != end(); ++it) {
        if ((*it)->Tag() == tag) {
            Erase(it);
            return true;
        }
    }
    return false;
}

CConnection* CConnectionList::Find(int32_t tag) {
    for (CConnection* connection : *this) {
        // Looking for 4 in 2, 5, 9 ends at 5, since no later tag can be smaller.
        if (connection->Tag() > tag) break;
        if (connection->Tag() == tag) return connection;
    }
    return nullptr;
}

bool CConnectionList::FirstLostTag(int32_t& tag) {
    for (CConnection* connection : *this) {
        if (!connection->IsAlive()) {
            tag = connection->Tag();
            return true;
        }
    }
    return false;
}

bool CConnectionList::SendTo(int32_t tag, uint8_t type, uint8_t routing2, const clDataList* list) {
    CConnection* connection = Find(tag);
    return connection && connection->Send(type, routing2, list);
}

bool CConnectionList::SendAll(uint8_t type, uint8_t routing2, const clDataList* list) {
    // Stops at the first failure, so connections earlier in tag order have already been sent the
    // message when this returns false.
    for (CConnection* connection : *this)
        if (!connection->Send(type, routing2, list)) return false;
    return true;
}

CCurMessage* CConnectionList::NextMessage() {
    // Every call takes at most one message from each connection, in tag order, but hands out only
    // one. With three connections holding a message each, the first call queues three and leaves
    // two for later calls. Messages already queued stay there when their connection is removed.
    for (CConnection* connection : *this)
        if (CCurMessage* message = connection->NextMessage()) m_collected.push_back(message);
    if (m_collected.empty()) return nullptr;
    CCurMessage* first = new CCurMessage(*m_collected.front());
    m_collected.PopFront();
    return first;
}
