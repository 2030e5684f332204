// Service connections as the modules see them: CConnection owns one connection element, sends
// with the client's first routing value and stamps received messages with its tag;
// CConnectionList keeps connections in tag order, one per tag, and reads them in turn.
#pragma once

#include "online_sdk/connect_elem.h"
#include "online_sdk/module_queue.h"

#include <cstdint>

constexpr int32_t kConnectionIdleLimit = 105;
constexpr size_t kHostFieldSize = 132; // 131 characters and the terminator

class CConnection : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CConnection();
    virtual ~CConnection();
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    // A host name longer than its field is refused, never cut into another name.
    bool Connect(const char* hostName, uint16_t port, uint8_t routing2, int32_t keepAlivePeriod, int32_t tag,
                 uint32_t value);
    void Release();
    // One poll of the connection.
    bool IsAlive();
    bool Send(uint8_t type, uint8_t routing2, const clDataList* list);
    bool SendEncrypted(uint8_t type, uint8_t routing2, const clDataList* list);
    // The next service message as a CCurMessage with this connection's tag; game messages have no
    // type or list and are dropped. The caller owns the result.
    CCurMessage* NextMessage();

    clConnectElem* Element() const { return m_element; }
    int32_t Tag() const { return m_tag; }
    uint32_t Value() const { return m_value; }
    const char* HostName() const { return m_host; }
    uint16_t Port() const { return m_port; }

private:
    clConnectElem* m_element;
    int32_t m_tag;
    uint32_t m_value;
    char m_host[kHostFieldSize];
    uint16_t m_port;
};

class CConnectionList : public clPointerList<CConnection> {
public:
    ~CConnectionList() override;

    bool Add(const char* hostName, uint16_t port, uint8_t routing2, int32_t keepAlivePeriod, int32_t tag,
             uint32_t value);
    bool Remove(int32_t tag);
    CConnection* Find(int32_t tag);
    // The first lost connection in tag order (polling each up to it); false when all are alive.
    // Tag 0 is a tag like any other.
    bool FirstLostTag(int32_t& tag);
    bool SendTo(int32_t tag, uint8_t type, uint8_t routing2, const clDataList* list);
    bool SendAll(uint8_t type, uint8_t routing2, const clDataList* list);
    CCurMessage* NextMessage();

private:
    clPointerList<CCurMessage> m_collected;
};
