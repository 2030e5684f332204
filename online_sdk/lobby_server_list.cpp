// Lobby-server connections: entries, address requests, logins, held requests, local answers and
// the connection checks.
#include "online_sdk/lobby_server_list.h"

#include "online_sdk/message_names.h"
#include "platform/win32/clock.h"

#include <cstdio>
#include <cstring>

// Cuts the text to the field and always terminates it; null becomes an empty text. A field of 129
// bytes keeps at most 128 characters.
static void CopyText(char* field, size_t size, const char* text) {
    std::snprintf(field, size, "%s", text ? text : "");
}

// Wraps a list as [code, list]. Applied twice it gives the nested form of an answer, [status,
// [code, data]].
static clDataList CodeAndList(int32_t code, const clDataList& list) {
    clDataList body;
    body.AddNumber(code);
    body.AddList(list);
    return body;
}

// The texts are emptied so that a login sent before SetLoginData carries empty strings, not stray
// memory. The router is borrowed: it may be null, and the destructor leaves it alone.
CLobbySrvConnectionList::CLobbySrvConnectionList(CConnection* router) : m_router(router), m_noServerSince(0) {
    m_userName[0] = m_localAddress[0] = m_localMask[0] = '\0';
}

CLobbySrvConnectionList::~CLobbySrvConnectionList() {
    m_waiting.Clear();
    m_localReplies.Clear();
    m_servers.Clear();
}

void CLobbySrvConnectionList::SetLoginData(const char* userName, const char* localAddress,
                                           const char* localMask) {
    CopyText(m_userName, sizeof m_userName, userName);
    CopyText(m_localAddress, sizeof m_localAddress, localAddress);
    CopyText(m_localMask, sizeof m_localMask, localMask);
}

// Returns null for an unknown server. The pointer leads into the map's own entry, so do not keep
// it across DisconnectServer, which erases that entry.
const CLobbyServerEntry* CLobbySrvConnectionList::Entry(int32_t server) const {
    auto it = m_servers.find(server);
    return it == m_servers.end() ? nullptr : it->second;
}

// ---- local answers

void CLobbySrvConnectionList::QueueLocal(int32_t group, int32_t server, uint8_t routing2,
                                         const clDataList& body) {
    // A local answer is stored in the same form as a held request. It waits here until NextMessage
    // hands it out as if a server had sent it.
    m_localReplies.push_back(new CLobbyRequest(group, server, LOBBY_MSG, routing2, body));
}

void CLobbySrvConnectionList::QueueFailure(int32_t group, int32_t server, uint8_t routing2, int32_t code,
                                           int32_t failureCode) {
    // The result has the shape of a server's own refusal, so one reader serves both. For group 301
    // on an unknown server it is [39, [code, [19, 301]]].
    clDataList reason;
    reason.AddNumber(failureCode);
    reason.AddNumber(group);
    QueueLocal(group, server, routing2, CodeAndList(PWFAIL, CodeAndList(code, reason)));
}

void CLobbySrvConnectionList::DeleteLocalReplies(int32_t server) {
    for (auto it = m_localReplies.begin(); it != m_localReplies.end();) {
        if ((*it)->server == server)
            it = m_localReplies.Erase(it);
        else
            ++it;
    }
}

// ---- requests

bool CLobbySrvConnectionList::SendToServer(int32_t group, int32_t server, int32_t code, uint8_t routing2,
                                           const clDataList& request) {
    // There are three outcomes: an unknown server is answered locally with a failure, a server
    // without a connection has the request held, and a connected one is sent it at once. True can
    // therefore mean held, not sent.
    auto it = m_servers.find(server);
    if (it == m_servers.end()) {
        // Clears what is still queued for this server, so repeated requests to an unknown server
        // do not pile up failures.
        DeleteLocalReplies(server);
        QueueFailure(group, server, kLobbyServerRouting, code, kLobbyFailUnknownServer);
        return false;
    }
    CLobbyServerEntry* entry = it->second;
    clDataList body = CodeAndList(code, request);
    if (!Find(server)) {
        // The address is asked for only in the first state, so several held requests cause one
        // address request. If the router cannot be reached the state stays as it was, and the next
        // request tries again.
        if (entry->state == kLobbyServerKnown) RequestServerAddress(server);
        m_waiting.push_back(new CLobbyRequest(group, server, LOBBY_MSG, routing2, body));
        return true;
    }
    // A request to a server without groups counts as use: 0 makes CheckTimeouts start the idle
    // time afresh.
    if (entry->groups.empty()) entry->idleSince = 0;
    return SendTo(server, LOBBY_MSG, routing2, &body);
}

bool CLobbySrvConnectionList::SendToAll(int32_t code, uint8_t routing2, const clDataList& request) {
    clDataList body = CodeAndList(code, request);
    return SendAll(LOBBY_MSG, routing2, &body);
}

bool CLobbySrvConnectionList::AddServer(int32_t server, const char* host, uint16_t port) {
    // An existing entry is left untouched, with its state and groups. Changing an address is left
    // to UpdateServer.
    if (m_servers.count(server)) return false;
    CLobbyServerEntry* entry = new CLobbyServerEntry;
    CopyText(entry->host, sizeof entry->host, host);
    entry->port = port;
    m_servers.insert(std::make_pair(server, entry));
    return true;
}

bool CLobbySrvConnectionList::UpdateServer(int32_t server, const char* host, uint16_t port) {
    auto it = m_servers.find(server);
    if (it == m_servers.end()) return false;
    CopyText(it->second->host, sizeof it->second->host, host);
    it->second->port = port;
    return true;
}

bool CLobbySrvConnectionList::RequestServerAddress(int32_t server) {
    auto it = m_servers.find(server);
    if (it == m_servers.end()) return false;
    clDataList which;
    which.AddNumber(server);
    clDataList body = CodeAndList(LB_LOBBYSERVERJOIN, which);
    if (!m_router || !m_router->Send(LOBBY_MSG, kRouterRouting, &body)) return false;
    // Set only after the router took the request, because ConnectServer goes on only from this
    // state.
    it->second->state = kLobbyServerAsked;
    return true;
}

bool CLobbySrvConnectionList::ConnectServer(int32_t server, const char* host, uint16_t port, bool loginFlag,
                                            uint16_t loginValue) {
    if (!m_servers.count(server)) {
        if (!AddServer(server, host, port)) return false;
    } else {
        UpdateServer(server, host, port);
    }
    CLobbyServerEntry* entry = m_servers.find(server)->second;
    // An entry added just above is still in its first state, so for a server nobody asked about
    // the call stores the address and returns false. An existing connection also stops here, which
    // prevents a second login.
    if (Find(server) || entry->state != kLobbyServerAsked) return false;
    if (!Add(host, port, kLobbyServerRouting, kLobbyKeepAlive, server, 0)) {
        entry->state = kLobbyServerKnown;
        FailWaiting(server, kLobbyFailConnect);
        return false;
    }
    // The order of these items is the login's format: name, flag, address, mask, value. Sending it
    // does not change the state, which moves on when OnServerLoggedIn runs.
    clDataList login;
    login.AddString(m_userName);
    login.AddNumber(loginFlag ? 1 : 0);
    login.AddString(m_localAddress);
    login.AddString(m_localMask);
    login.AddNumber(loginValue);
    if (!SendTo(server, LOBBYSERVERLOGIN, kLobbyServerRouting, &login)) {
        entry->state = kLobbyServerKnown;
        FailWaiting(server, kLobbyFailLoginSend);
        return false;
    }
    return true;
}

// Held requests leave in order; one that cannot be sent is answered locally, as a refused login is.
bool CLobbySrvConnectionList::OnServerLoggedIn(int32_t server) {
    auto found = m_servers.find(server);
    if (found == m_servers.end()) return false;
    // Requests for all servers share one list, so those of other servers are stepped over and keep
    // their order.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        CLobbyRequest* request = *it;
        if (request->server != server) {
            ++it;
            continue;
        }
        if (!SendTo(server, request->type, request->routing, &request->body)) {
            int32_t code = 0;
            // Item 0 of a held body is the request's code. The failure repeats it so that the
            // receiver can tell which request was refused.
            request->body.GetLong(0, code);
            QueueFailure(request->group, server, request->routing, code, kLobbyFailLoginSend);
        }
        it = m_waiting.Erase(it);
    }
    // From now on the idle check applies to this server, and losing it is reported with
    // kLobbyServerLost.
    found->second->state = kLobbyServerLoggedIn;
    return true;
}

void CLobbySrvConnectionList::FailWaiting(int32_t server, int32_t failureCode) {
    auto found = m_servers.find(server);
    if (found == m_servers.end()) return;
    // Back to the first state, so the next request to this server asks for its address again.
    found->second->state = kLobbyServerKnown;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        CLobbyRequest* request = *it;
        if (request->server != server) {
            ++it;
            continue;
        }
        DeleteLocalReplies(server);
        int32_t code = 0;
        request->body.GetLong(0, code);
        QueueFailure(request->group, server, request->routing, code, failureCode);
        it = m_waiting.Erase(it);
    }
}

bool CLobbySrvConnectionList::ResetServer(int32_t server) {
    auto found = m_servers.find(server);
    if (found == m_servers.end()) return false;
    // The entry stays, with its address and groups; only the connection goes. Nothing is queued,
    // so the module gets no message about it from here.
    found->second->state = kLobbyServerKnown;
    found->second->idleSince = 0;
    return Remove(server);
}

// The server's connection goes whatever its state, so a server lost while logging in leaves
// nothing behind that would hide the losses of other servers.
bool CLobbySrvConnectionList::DisconnectServer(int32_t server) {
    auto found = m_servers.find(server);
    if (found == m_servers.end()) return false;
    CLobbyServerEntry* entry = found->second;
    // Removals are queued before the loss. A logged-in server 3 with groups 301 and 302 yields the
    // removal of 301, that of 302, then the loss of 3.
    for (int32_t group : entry->groups) {
        clDataList removed;
        removed.AddNumber(group);
        removed.AddNumber(server);
        QueueLocal(group, server, 0, CodeAndList(LB_GROUPREMOVE, removed));
    }
    entry->groups.clear();
    if (entry->state == kLobbyServerLoggedIn) {
        clDataList lost;
        lost.AddNumber(server);
        QueueLocal(0, server, 0, CodeAndList(kLobbyServerLost, lost));
        ResetServer(server);
    } else {
        Remove(server);
    }
    m_servers.Erase(found);
    if (m_servers.empty()) {
        clDataList end;
        end.AddNumber(server);
        // Queued under server 0, not under the id it carries. NextMessage drops answers with equal
        // server and group together, so under the lost server's own id this one would vanish with
        // the loss message, which also has group 0.
        QueueLocal(0, 0, 0, CodeAndList(kLobbyEnd, end));
    }
    return true;
}

// Each call erases the entry it is given, so the loop ends, and the first entry is looked up anew
// each time.
bool CLobbySrvConnectionList::DisconnectAll() {
    while (!m_servers.empty()) DisconnectServer(m_servers.begin()->first);
    return true;
}

bool CLobbySrvConnectionList::CheckTimeouts() {
    int32_t lost = 0;
    // Each turn must take the lost connection out of the list, by one path or the other, or the
    // same tag would come up again.
    while (FirstLostTag(lost)) {
        if (!DisconnectServer(lost)) Remove(lost); // a connection without entry just goes
    }
    time_t now = LxTime(nullptr);
    if (m_servers.empty() && m_localReplies.empty()) {
        // Zero means that the time is not running. Started at 100, the check still returns true at
        // 105 and returns false from 106 on, which tells the caller that the lobby is over.
        if (m_noServerSince == 0) m_noServerSince = now;
        return now - m_noServerSince <= kNoServerSeconds;
    }
    m_noServerSince = 0;
    for (auto it = m_servers.begin(); it != m_servers.end();) {
        int32_t server = it->first;
        CLobbyServerEntry* entry = it->second;
        // Advanced before the continue below, which would otherwise meet the same entry for ever.
        ++it;
        if (entry->state != kLobbyServerLoggedIn || !entry->groups.empty()) continue;
        if (entry->idleSince == 0) entry->idleSince = now;
        // Idle since 100, a server is kept at 130 and reset at 131. Its entry remains, so dropping
        // idle servers does not by itself end the lobby.
        if (now - entry->idleSince > kIdleServerSeconds) ResetServer(server);
    }
    return true;
}

CCurMessage* CLobbySrvConnectionList::NextMessage() {
    if (m_localReplies.empty()) return CConnectionList::NextMessage();
    CLobbyRequest* first = m_localReplies.front();
    CCurMessage* message = new CCurMessage(first->type, &first->body, first->server);
    // Copied because the loop erases the first answer too, after which it must not be read. The
    // loop compares server and group but not the code, so other answers for the same pair go along
    // with it.
    int32_t server = first->server, group = first->group;
    for (auto it = m_localReplies.begin(); it != m_localReplies.end();) {
        if ((*it)->server == server && (*it)->group == group)
            it = m_localReplies.Erase(it);
        else
            ++it;
    }
    return message;
}

bool CLobbySrvConnectionList::AddKnownGroup(int32_t group, int32_t server) {
    // A group can be learnt before its server's address. The entry then has an empty host and port
    // 0 until ConnectServer or UpdateServer fills them in.
    if (!m_servers.count(server)) AddServer(server, "", 0);
    CLobbyServerEntry* entry = m_servers.find(server)->second;
    for (int32_t known : entry->groups)
        if (known == group) return true;
    entry->groups.push_back(group);
    return true;
}

bool CLobbySrvConnectionList::RemoveKnownGroup(int32_t group, int32_t server) {
    auto found = m_servers.find(server);
    if (found == m_servers.end()) return false;
    for (auto it = found->second->groups.begin(); it != found->second->groups.end(); ++it) {
        if (*it == group) {
            // The iterator is no longer valid after the erase, hence the immediate return. Once
            // the last group is gone the server is subject to the idle check.
            found->second->groups.erase(it);
            return true;
        }
    }
    return false;
}

bool CLobbySrvConnectionList::IsLoggedIn(int32_t server) const {
    const CLobbyServerEntry* entry = Entry(server);
    return entry && entry->state == kLobbyServerLoggedIn;
}

// ---- answers handled as soon as they are routed

// [38, [3, [server, host, port]]] or [39, [3, [code, server]]]. A success that cannot be read
// whole (a missing item, a host longer than its field) fails the waiting requests as a refused
// connection would, so nothing waits for ever.
void CLobbySrvConnectionList::OnAddressAnswer(const CCurMessage& message, bool loginFlag,
                                              uint16_t loginValue) {
    int32_t status = 0, server = 0, code = 0;
    clDataList* inner = nullptr;
    clDataList* items = nullptr;
    if (!message.m_list->GetLong(0, status) || !message.m_list->GetListItem(1, inner) ||
        !inner->GetListItem(1, items))
        return;
    if (status == PWFAIL) {
        // For [39, [3, [5, 7]]] the requests held for server 7 are answered with code 5.
        if (items->GetLong(0, code) && items->GetLong(1, server)) FailWaiting(server, code);
        return;
    }
    // The server id is read before the other items because without it there is no telling whose
    // requests to fail.
    if (status != PWSUCCESS || !items->GetLong(0, server)) return;
    const char* host = nullptr;
    uint16_t port = 0;
    // A host of 128 characters still fits its field and 129 are refused. CopyText would cut a
    // longer one, and the connection would go to a different name.
    if (!items->GetStringItem(1, host) || std::strlen(host) > kLobbyHostMax || !items->GetShort(2, port)) {
        FailWaiting(server, kLobbyFailConnect);
        return;
    }
    ConnectServer(server, host, port, loginFlag, loginValue);
}

void CLobbySrvConnectionList::OnServerRemoved(const CCurMessage& message) {
    clDataList* items = nullptr;
    int32_t server = 0;
    if (message.m_list->GetListItem(1, items) && items->GetLong(0, server)) DisconnectServer(server);
}

// Type 38 [210, [server]] or type 39 [210, [code, server]].
bool CLobbySrvConnectionList::OnLoginAnswer(const CCurMessage& message) {
    clDataList* items = nullptr;
    if (!message.m_list->GetListItem(1, items)) return false;
    int32_t server = 0, code = 0;
    // Here the status is the message type, not item 0 as in the address answer. A success for a
    // server without an entry still returns false.
    if (message.m_type == PWSUCCESS) return items->GetLong(0, server) && OnServerLoggedIn(server);
    if (message.m_type == PWFAIL && items->GetLong(0, code) && items->GetLong(1, server))
        FailWaiting(server, code);
    return false;
}
