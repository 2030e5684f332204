// The lobby module: start and end, requests, and the handlers of the lobby queue.
#include "online_sdk/lobby_module.h"

#include "online_sdk/message_names.h"
#include "online_sdk/module_base.h"
#include "online_sdk/wire_constants.h"

#include <cstring>

// The module owns the message in hand, the server list and the callbacks. The router and the queue
// are borrowed from the caller of Init and are not deleted here.
CLobbyModule::~CLobbyModule() {
    delete m_current;
    delete m_servers;
    delete m_callbacks;
}

// ---- start and end

bool CLobbyModule::Init(CConnection* router, CMsgQueue* queue, const char* userName, const char* localAddress,
                        const char* localMask) {
    // A null queue is accepted here; NextMessage then leaves no message in hand.
    if (!router || !userName) return false;
    // A repeated Init reports success but keeps the first router, queue and login data. Reset has
    // to come first for new arguments to take effect.
    if (m_servers) return true;
    m_servers = new CLobbySrvConnectionList(router);
    m_servers->SetLoginData(userName, localAddress, localMask);
    m_router = router;
    m_queue = queue;
    return true;
}

// The server list got the same router pointer in Init, so both copies are cleared together. Router
// requests then return false, while the list itself stays and can still be used for server
// requests.
void CLobbyModule::ForgetRouter() {
    m_router = nullptr;
    if (m_servers) m_servers->ForgetRouter();
}

// Drops the list and the borrowed pointers so that Init can build them anew. The message in hand,
// callbacks, game names and login values survive.
bool CLobbyModule::Reset() {
    delete m_servers;
    m_servers = nullptr;
    m_router = nullptr;
    m_queue = nullptr;
    m_active = 0;
    m_ended = 0;
    return true;
}

// Wraps the request as a nested list behind its code: a relogin with the text "chess" travels as
// {109, {"chess"}}.
bool CLobbyModule::SendRouter(uint16_t code, const clDataList& request) {
    if (!m_router) return false;
    clDataList body;
    body.AddNumber(code);
    body.AddList(request);
    return m_router->Send(LOBBY_MSG, kRouterRouting, &body);
}

bool CLobbyModule::Connect(const char* gameNames, uint8_t loginFlag, uint16_t loginValue) {
    // Null or empty text keeps the earlier name filter, although an empty string is still sent so
    // that the item keeps its place.
    if (gameNames && *gameNames) SetGameNames(gameNames);
    // Stored before sending because OnRouterNotice passes both values on when an address answer
    // arrives.
    m_loginFlag = loginFlag;
    m_loginValue = loginValue;
    clDataList request;
    request.AddString(gameNames ? gameNames : "");
    return SendRouter(LB_LOBBYLOGIN, request);
}

bool CLobbyModule::Login(const char* gameNames) {
    // Checked before the names are touched, so without a router the filter stays as it was.
    // Connect, in contrast, stores its arguments even if sending fails.
    if (!m_router) return false;
    if (gameNames && *gameNames) SetGameNames(gameNames);
    clDataList request;
    request.AddString(gameNames ? gameNames : "");
    return SendRouter(kLobbyRelogin, request);
}

// Replaces the whole filter. Text made only of separators leaves the set empty, which
// IsGameAccepted takes as no restriction.
void CLobbyModule::SetGameNames(const char* text) {
    ExtAlloc::string copy(text ? text : "");
    // The cut is by bytes, so a name that crosses the limit is kept in shortened form.
    if (copy.size() > kGameNamesMax) copy.resize(kGameNamesMax);
    m_gameNames.clear();
    size_t at = 0;
    while (at < copy.size()) {
        // Runs of separators count as one and duplicates merge in the set: "chess||go, chess"
        // yields "chess" and "go". A space also separates, so no name can contain one.
        size_t start = copy.find_first_not_of("|;, \t\n", at);
        if (start == ExtAlloc::string::npos) break;
        size_t end = copy.find_first_of("|;, \t\n", start);
        if (end == ExtAlloc::string::npos) end = copy.size();
        m_gameNames.insert(copy.substr(start, end - start));
        at = end;
    }
}

// The match is exact and case-sensitive. A null name is looked up as an empty string, which the
// splitting never stores, so any non-empty filter rejects it.
bool CLobbyModule::IsGameAccepted(const char* name) const {
    return m_gameNames.empty() || m_gameNames.count(ExtAlloc::string(name ? name : ""));
}

// True means only that a server list exists; the active flag is not changed here.
bool CLobbyModule::DisconnectAll() {
    if (!m_servers) return false;
    m_servers->DisconnectAll();
    return true;
}

// ---- requests

bool CLobbyModule::SendServer(int32_t group, int32_t server, uint16_t code, const clDataList& request) {
    if (!m_servers) return false;
    return m_servers->SendToServer(group, server, code, kLobbyServerRouting, request);
}

bool CLobbyModule::JoinLobby(int32_t group, int32_t server, const char* text, int32_t mask) {
    clDataList request;
    request.AddNumber(group);
    request.AddString(text ? text : "");
    request.AddNumber(mask);
    return SendServer(group, server, LB_LOBBYJOIN, request);
}

bool CLobbyModule::JoinRoom(int32_t group, int32_t server, const char* text, bool flag, const char* version,
                            int32_t mask) {
    clDataList request;
    request.AddNumber(group);
    request.AddString(text ? text : "");
    // The mask goes out before the flag, unlike the parameter order, so the first three items
    // match those of JoinLobby.
    request.AddNumber(mask);
    request.AddNumber(flag ? 1 : 0);
    request.AddString(version ? version : "");
    return SendServer(group, server, LB_ROOMJOIN, request);
}

bool CLobbyModule::LeaveGroup(int32_t group, int32_t server) {
    return GroupOnly(LB_GROUPLEAVE, group, server);
}

bool CLobbyModule::CreateRoom(int32_t parent, int32_t server, const char* name, const char* gameId, int32_t a,
                              int32_t playerMax, int32_t b, const uint8_t* data1, int32_t length1,
                              const uint8_t* data2, int32_t length2, const char* text1, const char* text2,
                              const char* version) {
    clDataList request;
    request.AddNumber(parent);
    request.AddString(name ? name : "");
    request.AddString(gameId ? gameId : "");
    // These three numbers keep only their low 16 bits: 70000 goes out as 4464 and -1 as 65535.
    request.AddNumber(uint16_t(a));
    request.AddNumber(uint16_t(playerMax));
    request.AddNumber(uint16_t(b));
    // Null data or a length of zero or less becomes an empty block, so later items keep their
    // positions.
    request.AddBinary(data1, data1 && length1 > 0 ? size_t(length1) : 0);
    request.AddString(text1 ? text1 : "");
    request.AddString(text2 ? text2 : "");
    request.AddString(version ? version : "");
    // The second block goes last, after the three texts, although it precedes them in the
    // parameters.
    request.AddBinary(data2, data2 && length2 > 0 ? size_t(length2) : 0);
    return SendServer(parent, server, LB_ROOMCREATE, request);
}

bool CLobbyModule::StartMatch(int32_t group, int32_t server, int32_t kind) {
    clDataList request;
    request.AddNumber(group);
    request.AddNumber(kind);
    return SendServer(group, server, LB_MATCHSTART, request);
}

bool CLobbyModule::GroupOnly(uint16_t code, int32_t group, int32_t server) {
    clDataList request;
    request.AddNumber(group);
    return SendServer(group, server, code, request);
}

bool CLobbyModule::KickPlayer(int32_t group, int32_t server, const char* player, const char* text) {
    clDataList request;
    request.AddNumber(group);
    request.AddString(player ? player : "");
    request.AddString(text ? text : "");
    return SendServer(group, server, LB_PLAYERKICK, request);
}

// The list is sent unchanged: the group only helps to route it and is not added as an item, so the
// caller supplies the full content.
bool CLobbyModule::SubmitMatchResults(int32_t group, int32_t server, const clDataList& results) {
    return SendServer(group, server, LB_MATCHRESULTS, results);
}

bool CLobbyModule::GameReady(int32_t group, int32_t server, const uint8_t* data, int32_t length, int32_t port,
                             const char* address) {
    clDataList request;
    request.AddNumber(group);
    request.AddBinary(data, data && length > 0 ? size_t(length) : 0);
    request.AddNumber(uint16_t(port));
    request.AddString(address ? address : "");
    return SendServer(group, server, LB_GAMEREADY, request);
}

bool CLobbyModule::GetGroupInfo(int32_t group, int32_t server, int32_t mask) {
    clDataList request;
    request.AddNumber(group);
    request.AddNumber(mask);
    return SendServer(group, server, LB_GROUPINFOGET, request);
}

bool CLobbyModule::SetPlayerInfo(const uint8_t* data, int32_t length) {
    if (!m_servers) return false;
    clDataList request;
    request.AddBinary(data, data && length > 0 ? size_t(length) : 0);
    return m_servers->SendToAll(kLobbySetPlayerInfo, kLobbyServerRouting, request);
}

bool CLobbyModule::GetPlayerGroups(const char* player) {
    clDataList request;
    request.AddString(player ? player : "");
    return SendRouter(LB_PLAYERGROUPGET, request);
}

// ---- reading

void CLobbyModule::NextMessage(uint16_t code) {
    // Frees the previous message first, so pointers into its lists must not be kept across this
    // call.
    delete m_current;
    m_current = m_queue ? m_queue->TakeByType(code) : nullptr;
}

// Expects {status, {code, ...}}, with a failure number inside a further list, as in {PWFAIL,
// {code, {number}}}. On success failure is left untouched. If the failure number can't be read,
// the result is false although status is already set.
bool CLobbyModule::ReadReply(uint16_t code, uint8_t& status, int32_t& failure) const {
    if (!m_current || m_current->m_type != LOBBY_MSG) return false;
    uint16_t head = 0, answered = 0;
    clDataList* items = nullptr;
    if (!m_current->m_list->GetShort(0, head) || !m_current->m_list->GetListItem(1, items) ||
        !items->GetShort(0, answered) || answered != code)
        return false;
    // Tested at full 16-bit width before the narrowing below, which would turn 257 into 1.
    if (head != PWSUCCESS && head != PWFAIL) return false;
    status = uint8_t(head);
    if (head == PWSUCCESS) return true;
    clDataList* data = nullptr;
    return items->GetListItem(1, data) && data->GetLong(0, failure);
}

bool CLobbyModule::CheckServers() {
    return m_servers && m_servers->CheckTimeouts();
}

CCurMessage* CLobbyModule::NextServerMessage() {
    return m_servers ? m_servers->NextMessage() : nullptr;
}

// Replies still waiting in the list hold the end back even when no server is left.
bool CLobbyModule::EndIfNoServer() {
    if (!m_servers || m_servers->ServerCount() != 0 || m_servers->LocalReplyCount() != 0) return false;
    // Raised before the flags change, so the module still counts as active at this point.
    RaiseSlot(m_callbacks->m_DisconnectAll);
    m_active = 0;
    m_ended = 1;
    return true;
}

void CLobbyModule::ServerCheckFailed() {
    // The pointer is cleared as well, since NextMessage and the destructor delete it again.
    delete m_current;
    m_current = nullptr;
    EndIfNoServer();
}

// A login answer that is not accepted leaves the active flag as it was, so one failing server does
// not undo another's success.
void CLobbyModule::OnServerLoginAnswer(const CCurMessage& message) {
    if (m_servers && m_servers->OnLoginAnswer(message)) m_active = 1;
}

void CLobbyModule::OnRouterNotice(const CCurMessage& message) {
    if (!m_servers) return;
    uint16_t code = MessageTypeOf(message);
    if (code == LB_LOBBYSERVERJOIN) m_servers->OnAddressAnswer(message, m_loginFlag != 0, m_loginValue);
    if (code == LB_LOBBYSRVREMOVED) m_servers->OnServerRemoved(message);
}
