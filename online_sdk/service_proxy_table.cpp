// The remote-service server table: lookups, joins, the router's grant, pumping and notices.
#include "online_sdk/service_proxy_table.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"

#include <cstdio>
#include <cstring>

// The router and the handler are borrowed: the table never deletes them, so they must outlive it.
// The key counter starts at 0, which makes the first key 1 and leaves 0 to mean no service.
CServiceProxyTable::CServiceProxyTable(CConnection* router, clProxyHandler* handler, const char* userName,
                                       const char* versionId)
    : m_router(router), m_handler(handler), m_nextKey(0) {
    // snprintf cuts a long name to the buffer and still closes it with a null; a null pointer
    // becomes an empty name.
    std::snprintf(m_userName, sizeof m_userName, "%s", userName ? userName : "");
    std::snprintf(m_versionId, sizeof m_versionId, "%s", versionId ? versionId : "");
}

CServiceProxyTable::~CServiceProxyTable() {
    Clear();
}

CServerEntry* CServiceProxyTable::Find(uint16_t server) const {
    auto it = m_servers.find(server);
    return it == m_servers.end() ? nullptr : it->second;
}

const CServerEntry* CServiceProxyTable::Server(uint16_t server) const {
    return Find(server);
}

// A service matches only when the name, x and y are all equal. The name goes straight into strcmp
// and must not be null.
CServiceRecord* CServiceProxyTable::Record(CServerEntry& entry, const char* name, uint16_t x,
                                           uint16_t y) const {
    for (auto& item : entry.services) {
        CServiceRecord* r = item.second;
        if (std::strcmp(r->name, name) == 0 && r->x == x && r->y == y) return r;
    }
    return nullptr;
}

// Adds a notice with the body [code, items] at the end; it waits there until NextNotice fetches
// it.
void CServiceProxyTable::Queue(uint16_t server, int32_t code, const clDataList& items) {
    clDataList body;
    body.AddNumber(code);
    body.AddList(items);
    m_notices.push_back(new Notice(server, body));
}

static clDataList ServiceTriple(const char* name, uint16_t x, uint16_t y) {
    clDataList triple;
    triple.AddString(name);
    triple.AddNumber(x);
    triple.AddNumber(y);
    return triple;
}

// ---- lookups

uint16_t CServiceProxyTable::ServerOfService(const char* name, uint16_t x, uint16_t y) const {
    for (auto& item : m_servers)
        if (Record(*item.second, name, x, y)) return item.first;
    // 0 stands for not found, here and in ActiveServerOfService.
    return 0;
}

// Skips servers in kServerKnown, so a service is found here only after its server has been asked
// for or logged in.
uint16_t CServiceProxyTable::ActiveServerOfService(const char* name, uint16_t x, uint16_t y) const {
    for (auto& item : m_servers)
        if (item.second->state != kServerKnown && Record(*item.second, name, x, y)) return item.first;
    return 0;
}

uint16_t CServiceProxyTable::ServiceKey(uint16_t server, const char* name, uint16_t x, uint16_t y) const {
    CServerEntry* entry = Find(server);
    CServiceRecord* record = entry ? Record(*entry, name, x, y) : nullptr;
    return record ? record->key : 0;
}

// Copies the whole kServiceNameSize bytes, so the buffer must have that size. RemoveService does
// not reset currentService; if that service is gone, the lookup fails and the buffer is left as it
// was.
bool CServiceProxyTable::ServiceNameOfServer(uint16_t server, char name[kServiceNameSize]) const {
    CServerEntry* entry = Find(server);
    if (!entry) return false;
    auto it = entry->services.find(entry->currentService);
    if (it == entry->services.end()) return false;
    std::memcpy(name, it->second->name, kServiceNameSize);
    return true;
}

// The joined flag counts only while the server is active: after ServerGrantFailed the flag is
// still set, but this returns false.
bool CServiceProxyTable::IsServiceJoined(const char* name, uint16_t x, uint16_t y) const {
    CServerEntry* entry = Find(ActiveServerOfService(name, x, y));
    CServiceRecord* record = entry ? Record(*entry, name, x, y) : nullptr;
    return record && record->joined;
}

bool CServiceProxyTable::AnyLoggedIn() const {
    for (auto& item : m_servers)
        if (item.second->state == kServerLoggedIn) return true;
    return false;
}

// ---- changes

bool CServiceProxyTable::AddServer(uint16_t server, const char* address, uint32_t port) {
    // A known server counts as success and keeps its first address, port and proxy.
    if (Find(server)) return true;
    if (!address || std::strlen(address) >= kServerAddressSize) return false;
    CServerEntry* entry = new CServerEntry;
    std::memcpy(entry->address, address, std::strlen(address) + 1);
    entry->port = port;
    entry->proxy = new clProxyConnection(address, uint16_t(port), m_handler, server);
    m_servers.insert(std::make_pair(server, entry));
    return true;
}

bool CServiceProxyTable::AddService(uint16_t server, const char* name, uint16_t x, uint16_t y) {
    CServerEntry* entry = Find(server);
    // The name is checked for null and length before Record compares it, and the key is taken only
    // after all checks pass.
    if (!entry || !name || std::strlen(name) >= kServiceNameSize || Record(*entry, name, x, y)) return false;
    CServiceRecord* record = new CServiceRecord;
    record->key = ++m_nextKey;
    std::memcpy(record->name, name, std::strlen(name) + 1);
    record->x = x;
    record->y = y;
    entry->services.insert(std::make_pair(record->key, record));
    return true;
}

// Finds the service's server, asks the router for it if that has not been done, and marks the
// service as joined before the grant arrives. In kServerAsked nothing more is sent.
bool CServiceProxyTable::ConnectService(const char* name, uint16_t x, uint16_t y) {
    uint16_t server = ServerOfService(name, x, y);
    if (server == 0) {
        Queue(0, kServiceConnectFailed, ServiceTriple(name, x, y));
        return false;
    }
    CServerEntry* entry = Find(server);
    if (entry->state == kServerKnown) {
        clDataList which, body;
        which.AddNumber(server);
        body.AddNumber(kServiceServer);
        body.AddList(which);
        // The state moves on only after a successful send, so a failed one leaves the server known
        // and the next call asks again.
        if (!m_router || !m_router->Send(kProxyRelayMessage, kRouterRouting, &body)) return false;
        entry->state = kServerAsked;
    }
    CServiceRecord* record = Record(*entry, name, x, y);
    entry->currentService = record->key;
    record->joined = 1;
    // No login will follow for a server that is already logged in, so the success [PWSUCCESS,
    // [LOGINWAITMODULE, [server]]] is queued at once.
    if (entry->state == kServerLoggedIn) {
        clDataList which, answer;
        which.AddNumber(server);
        answer.AddNumber(LOGINWAITMODULE);
        answer.AddList(which);
        Queue(server, PWSUCCESS, answer);
    }
    return true;
}

// Starts the login on the proxy but leaves the state alone; MarkLoggedIn has to follow when it
// succeeds.
bool CServiceProxyTable::LoginServer(uint16_t server) {
    CServerEntry* entry = Find(server);
    return entry && entry->proxy->Login(m_userName, m_versionId);
}

bool CServiceProxyTable::ServerGrantFailed(uint16_t server, int32_t) {
    CServerEntry* entry = Find(server);
    if (!entry) return false;
    // Back in kServerKnown, the server is asked for again by the next ConnectService.
    entry->state = kServerKnown;
    return true;
}

void CServiceProxyTable::MarkLoggedIn(uint16_t server) {
    if (CServerEntry* entry = Find(server)) entry->state = kServerLoggedIn;
}

bool CServiceProxyTable::MarkServiceJoined(uint16_t server, uint16_t key) {
    CServerEntry* entry = Find(server);
    if (!entry) return false;
    auto it = entry->services.find(key);
    if (it == entry->services.end()) return false;
    it->second->joined = 1;
    return true;
}

bool CServiceProxyTable::RemoveService(uint16_t server, uint16_t key, bool notify) {
    CServerEntry* entry = Find(server);
    if (!entry) return false;
    auto it = entry->services.find(key);
    if (it == entry->services.end()) return false;
    CServiceRecord* record = it->second;
    // The notice is built before the erase because it reads the name and numbers from the record.
    // Services that were never joined go silently.
    if (notify && record->joined)
        Queue(server, kServiceClosed, ServiceTriple(record->name, record->x, record->y));
    entry->services.Erase(it);
    return true;
}

// Takes the first service again and again, because each removal changes the map that a plain loop
// would be walking through.
bool CServiceProxyTable::RemoveAllServices(uint16_t server, bool notify) {
    CServerEntry* entry = Find(server);
    if (!entry) return false;
    while (!entry->services.empty()) RemoveService(server, entry->services.begin()->first, notify);
    return true;
}

void CServiceProxyTable::LeaveService(const char* name, uint16_t x, uint16_t y) {
    uint16_t server = ActiveServerOfService(name, x, y);
    CServerEntry* entry = Find(server);
    if (!entry) return;
    // Removed without a notice, since the caller asked for it.
    RemoveService(server, Record(*entry, name, x, y)->key, false);
    // With no services left, DisconnectServer has nothing to announce and only closes the proxy of
    // a logged-in server.
    if (entry->services.empty()) {
        DisconnectServer(server);
        RemoveServer(server);
    }
}

void CServiceProxyTable::DisconnectServer(uint16_t server) {
    CServerEntry* entry = Find(server);
    if (!entry || entry->state != kServerLoggedIn) return;
    // The services go first, with a kServiceClosed notice for each joined one; the server's entry
    // itself stays, as known.
    RemoveAllServices(server, true);
    entry->proxy->Disconnect();
    entry->state = kServerKnown;
}

bool CServiceProxyTable::RemoveServer(uint16_t server) {
    auto it = m_servers.find(server);
    if (it == m_servers.end()) return false;
    m_servers.Erase(it);
    return true;
}

void CServiceProxyTable::Clear() {
    // DisconnectServer alters entries but never the server map, so this loop stays valid. It may
    // queue notices, which is why they are cleared last.
    for (auto& item : m_servers) DisconnectServer(item.first);
    m_servers.Clear();
    m_notices.Clear();
}

// ---- traffic

uint32_t CServiceProxyTable::SendRequest(const char* name, uint16_t x, uint16_t y, uint16_t type,
                                         const clDataList& list) {
    // Returns 0 when no active server has the service; otherwise the result is the proxy's.
    CServerEntry* entry = Find(ActiveServerOfService(name, x, y));
    return entry ? entry->proxy->QueueRelay(type, list) : 0;
}

bool CServiceProxyTable::PumpService(const char* name, uint16_t x, uint16_t y, uint32_t budgetMs) {
    uint16_t server = ActiveServerOfService(name, x, y);
    CServerEntry* entry = Find(server);
    if (!entry) return false;
    // The table says logged in but the proxy does not, so the connection was lost. In kServerAsked
    // the same proxy state is normal, and pumping goes on.
    if (entry->state == kServerLoggedIn && entry->proxy->ProxyState() == kProxyNotLoggedIn) {
        // Disconnecting before the removal queues the closing notices while the records still
        // exist. The entry must not be used after RemoveServer.
        DisconnectServer(server);
        RemoveServer(server);
        return false;
    }
    entry->proxy->ProxyPump(budgetMs);
    return true;
}

// Hands out the oldest notice as a new message that the caller must delete. The message is built
// before PopFront, while the notice's list still exists.
CCurMessage* CServiceProxyTable::NextNotice() {
    if (m_notices.empty()) return nullptr;
    Notice* first = m_notices.front();
    CCurMessage* message = new CCurMessage(kProxyRelayMessage, &first->list, 0);
    m_notices.PopFront();
    return message;
}
