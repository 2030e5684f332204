// The servers through which remote services are reached: for each server its address, a proxy
// connection and the services joined on it; notices for the services module.
#pragma once

#include "online_sdk/connection.h"
#include "online_sdk/proxy_connection.h"

#include <cstdint>

// The array sizes count the terminating zero, so a service name has at most 32 characters and a
// server address at most 128.
constexpr size_t kServiceNameSize = 33;
constexpr size_t kServerAddressSize = 129;
constexpr size_t kVersionIdSize = 33;
constexpr size_t kProxyUserNameSize = 16;

// Values of CServerEntry::state. A new entry starts at kServerKnown, the zero value.
constexpr int kServerKnown = 0;
constexpr int kServerAsked = 1;
constexpr int kServerLoggedIn = 2;

struct CServiceRecord : public virtual ExtAlloc::OverrideAllocOperators {
    uint16_t key = 0;
    char name[kServiceNameSize] = "";
    uint16_t x = 0, y = 0;
    uint8_t joined = 0;
};

// One server with its connection and service records. The entry owns the proxy connection and ends
// it in its destructor.
struct CServerEntry : public virtual ExtAlloc::OverrideAllocOperators {
    ~CServerEntry() {
        // The proxy is null until a connection is set, and deleting null does nothing, so an entry
        // that never connected needs no check.
        delete proxy;
        services.Clear();
    }
    char address[kServerAddressSize] = "";
    uint32_t port = 0;
    uint8_t state = kServerKnown;
    clProxyConnection* proxy = nullptr;
    clPointerMap<uint16_t, CServiceRecord> services;
    uint16_t currentService = 0;
};

class CServiceProxyTable : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CServiceProxyTable(CConnection* router, clProxyHandler* handler, const char* userName,
                       const char* versionId);
    virtual ~CServiceProxyTable();
    // The table is not copyable, so it is handed around by pointer. The services module holds the
    // one it creates and deletes it in RouterLost or its destructor.
    CServiceProxyTable(const CServiceProxyTable&) = delete;
    CServiceProxyTable& operator=(const CServiceProxyTable&) = delete;

    uint16_t ServerOfService(const char* name, uint16_t x, uint16_t y) const;
    uint16_t ActiveServerOfService(const char* name, uint16_t x, uint16_t y) const;
    uint16_t ServiceKey(uint16_t server, const char* name, uint16_t x, uint16_t y) const;
    // The array parameter is really a pointer and its size is not enforced; the caller has to pass
    // a buffer of kServiceNameSize bytes.
    bool ServiceNameOfServer(uint16_t server, char name[kServiceNameSize]) const;
    bool IsServiceJoined(const char* name, uint16_t x, uint16_t y) const;
    bool AnyLoggedIn() const;

    // A server address longer than its field is refused, never cut.
    bool AddServer(uint16_t server, const char* address, uint32_t port);
    bool AddService(uint16_t server, const char* name, uint16_t x, uint16_t y);
    // A join answer adds its servers and services first and calls this once afterwards. After a
    // failed join it is called with no server added, to get the connect-failed notice.
    bool ConnectService(const char* name, uint16_t x, uint16_t y);
    bool LoginServer(uint16_t server);
    bool ServerGrantFailed(uint16_t server, int32_t failureCode);
    void MarkLoggedIn(uint16_t server);
    bool MarkServiceJoined(uint16_t server, uint16_t key);
    bool RemoveService(uint16_t server, uint16_t key, bool notify);
    bool RemoveAllServices(uint16_t server, bool notify);
    void LeaveService(const char* name, uint16_t x, uint16_t y);
    void DisconnectServer(uint16_t server);
    bool RemoveServer(uint16_t server);
    void Clear();

    // Returns the number of the send. The ladder code keeps it, because the reply quotes this
    // number and the request id has to be found from it.
    uint32_t SendRequest(const char* name, uint16_t x, uint16_t y, uint16_t type, const clDataList& list);
    bool PumpService(const char* name, uint16_t x, uint16_t y, uint32_t budgetMs);
    CCurMessage* NextNotice();

    const CServerEntry* Server(uint16_t server) const;
    size_t NoticeCount() const { return m_notices.size(); }

private:
    // Holds its own copy of the list, so the caller's list may go out of scope while the notice
    // waits.
    struct Notice : public virtual ExtAlloc::OverrideAllocOperators {
        Notice(uint16_t id, const clDataList& body) : server(id), list(body) {}
        uint16_t server;
        clDataList list;
    };
    CServerEntry* Find(uint16_t server) const;
    CServiceRecord* Record(CServerEntry& entry, const char* name, uint16_t x, uint16_t y) const;
    void Queue(uint16_t server, int32_t code, const clDataList& items);

    CConnection* m_router;
    clProxyHandler* m_handler;
    clPointerList<Notice> m_notices;
    clPointerMap<uint16_t, CServerEntry> m_servers;
    // Only 16 bits wide, so it returns to 0 after 65535.
    uint16_t m_nextKey;
    char m_userName[kProxyUserNameSize];
    char m_versionId[kVersionIdSize];
};
