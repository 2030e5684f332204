// The client object: its modules, routing, the connection check and the pumps.
#include "online_sdk/service_client.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"

#include <cstdio>
#include <cstring>

// The client constructed last. Destroying an older client leaves this pointer alone; destroying
// the current one sets it to null, even if an older client still exists.
static CServiceClient* s_client = nullptr;

CServiceClient* CurrentServiceClient() {
    return s_client;
}

CServiceClient::CServiceClient()
    : m_routerFlag(0), m_servicesFlag(0), m_lobbyFlag(0), m_router(nullptr), m_matchResults(nullptr),
      m_routerQueue(new CMsgQueue), m_proxyHandler(nullptr) {
    m_userName[0] = m_versionId[0] = m_localAddress[0] = m_localMask[0] = '\0';
    // A failed lookup empties both strings, so the lobby is never handed an address without its
    // mask.
    if (!GetLocalAddress(m_localAddress, m_localMask, 0, 0)) m_localAddress[0] = m_localMask[0] = '\0';
    m_proxyHandler = new CProxyHandler(&m_servicesQueue);
    s_client = this;
}

CServiceClient::~CServiceClient() {
    // The lobby was given the router pointer in LobbyConnect, so it is reset while that connection
    // still exists.
    m_lobby.Reset();
    delete m_router;
    delete m_routerQueue;
    delete m_matchResults;
    delete m_proxyHandler;
    if (s_client == this) s_client = nullptr;
}

// A long name is cut to the buffer and null becomes an empty string. LobbyConnect and ServicesInit
// pass on the name kept here, so it has to be set before them.
void CServiceClient::KeepUserName(const char* userName) {
    std::snprintf(m_userName, sizeof m_userName, "%s", userName ? userName : "");
}

bool CServiceClient::SetLoginData(const char* userName, const char* password, const char* versionId,
                                  bool flag) {
    KeepUserName(userName);
    std::snprintf(m_versionId, sizeof m_versionId, "%s", versionId ? versionId : "");
    char kept[kClientPasswordMax + 1];
    // The password is held only in this local copy, cut to kClientPasswordMax characters, and not
    // in a member.
    std::snprintf(kept, sizeof kept, "%s", password ? password : "");
    bool sent = m_login.Login(m_userName, kept, m_versionId, flag);
    std::memset(kept, 0, sizeof kept);
    return sent;
}

CMsgQueue& CServiceClient::Queue(ClientQueue queue) {
    switch (queue) {
    case kQueueFriends: return m_friendsQueue;
    case kQueueLobby: return m_lobbyQueue;
    case kQueueServices: return m_servicesQueue;
    // The router queue also serves any value without a case of its own.
    default: return *m_routerQueue;
    }
}

// ---- connections

bool CServiceClient::ConnectRouter(const char* host, uint16_t port) {
    // With a connection object already present, the call goes straight to the login module and
    // m_routerFlag keeps its value.
    if (m_router) return m_login.ConnectRouter(host, port);
    m_router = new CConnection;
    // The login module needs the connection and its queue before it can connect through them. If
    // connecting fails, the object is deleted and the module reset, so the next call starts
    // afresh.
    m_login.SetConnection(m_router, m_routerQueue);
    m_routerFlag = m_login.ConnectRouter(host, port) ? 1 : 0;
    if (!m_routerFlag) {
        delete m_router;
        m_router = nullptr;
        m_login.Reset();
    }
    return m_routerFlag != 0;
}

bool CServiceClient::DisconnectRouter() {
    if (!m_routerFlag) return false;
    // Neither the flag nor m_router changes here; CheckConnections clears both once the connection
    // is no longer alive.
    return m_login.DisconnectRouter();
}

bool CServiceClient::FriendsConnect(int32_t a, int32_t b) {
    if (!m_routerFlag || !m_router) return false;
    // Messages left from an earlier friends session must not be handled in the new one.
    m_friendsQueue.Clear();
    m_friends.SetConnection(m_router, &m_friendsQueue);
    m_friends.FriendsLogin(a, b);
    // Success is judged by whether the module still holds a router after the login call.
    return m_friends.Router() != nullptr;
}

bool CServiceClient::LobbyConnect(const char* gameNames, uint8_t flag, uint16_t value) {
    if (!m_routerFlag || !m_router) return false;
    m_lobbyQueue.Clear();
    m_lobby.Reset();
    m_lobby.Init(m_router, &m_lobbyQueue, m_userName, m_localAddress, m_localMask);
    // This flag lets lobby messages in: while it is zero, RouteRouterMessage deletes LOBBY_MSG and
    // LobbyPump returns at once.
    m_lobbyFlag = m_lobby.Connect(gameNames, flag, value) ? 1 : 0;
    return m_lobbyFlag != 0;
}

bool CServiceClient::ServicesInit(const char* ladderName, int32_t a, int32_t b) {
    if (!m_routerFlag || !m_router) return false;
    m_servicesFlag =
        m_services.Init(m_router, &m_servicesQueue, m_proxyHandler, m_userName, m_versionId) ? 1 : 0;
    // The result is that of the ladder request; the outcome of Init is kept apart in
    // m_servicesFlag, which ServicesPump tests.
    return m_services.SetupLadderRequest(ladderName, a, b);
}

void CServiceClient::EndLobby() {
    m_lobbyFlag = 0;
    m_lobby.Reset();
}

// Handles a lost router, then checks the lobby servers. The login, lobby and services modules are
// told of the loss before the connection is deleted. m_lobbyFlag stays set, so LobbyPump can still
// notice the end and clear it through EndLobby.
void CServiceClient::CheckConnections() {
    if (m_routerFlag && !(m_router && m_router->IsAlive())) {
        m_login.ConnectionLost();
        m_routerFlag = 0;
        if (m_lobbyFlag) m_lobby.DisconnectAll();
        m_lobby.ForgetRouter();
        m_services.RouterLost();
        m_servicesFlag = 0;
        delete m_router;
        m_router = nullptr;
        m_login.Reset();
        m_friends.Reset();
    }
    // The order of the tests matters: the servers are checked only if there are some, and a
    // failure is reported only while the lobby is active.
    if (m_lobby.Servers() && !m_lobby.CheckServers() && m_lobby.Active()) m_lobby.ServerCheckFailed();
}

// ---- routing

namespace {
struct Route {
    uint16_t type;
    ClientQueue queue;
};
const Route kRouterRoutes[] = {
    {1, kQueueRouter},   {19, kQueueRouter},   {77, kQueueRouter},   {93, kQueueRouter},
    {98, kQueueRouter},  {102, kQueueRouter},  {181, kQueueRouter},  {222, kQueueRouter},
    {8, kQueueFriends},  {74, kQueueFriends},  {75, kQueueFriends},  {76, kQueueFriends},
    {78, kQueueFriends}, {79, kQueueFriends},  {80, kQueueFriends},  {81, kQueueFriends},
    {84, kQueueFriends}, {85, kQueueFriends},  {88, kQueueFriends},  {90, kQueueFriends},
    {91, kQueueFriends}, {101, kQueueFriends}, {133, kQueueFriends}, {152, kQueueFriends},
};
} // namespace

// Takes ownership of the message: it is either pushed to one queue or deleted.
void CServiceClient::RouteRouterMessage(CCurMessage* message) {
    uint16_t type = message->m_type;
    // An answer is routed by the type it answers, so a PWSUCCESS for type 77 goes to the router
    // queue and one for type 8 to the friends queue. An unreadable answer becomes type 0, which
    // has no row in the table.
    if (type == PWSUCCESS || type == PWFAIL) {
        uint8_t answered = 0;
        type = AnsweredTypeOf(*message->m_list, answered) ? answered : 0;
    }
    for (const Route& route : kRouterRoutes) {
        if (route.type == type) {
            Queue(route.queue).Push(message);
            return;
        }
    }
    if (type == kProxyRelayMessage && m_servicesFlag) {
        m_servicesQueue.Push(message);
        return;
    }
    if (type == LOBBY_MSG && m_lobbyFlag) {
        // The lobby looks at the notice before the push, while the message still belongs to this
        // function.
        m_lobby.OnRouterNotice(*message);
        m_lobbyQueue.Push(message);
        return;
    }
    delete message;
}

void CServiceClient::RouteLobbyServerMessage(CCurMessage* message) {
    // The lobby learns of a server login on arrival, ahead of messages already waiting in the
    // queue; the answer is queued as well.
    if (EffectiveType(*message) == LOBBYSERVERLOGIN) m_lobby.OnServerLoginAnswer(*message);
    m_lobbyQueue.Push(message);
}

void CServiceClient::RouteServicesMessage(CCurMessage* message) {
    m_servicesQueue.Push(message);
}

// Reads until the source is empty or the time is used up. The budget is tested after each message,
// so even a budget of 0 lets one through. With a budget of 10 and laps of 6 and 5 ms, reading
// stops after the second message, at 11.
void CServiceClient::ReceiveFrom(int source, uint32_t budgetMs) {
    RestartLapClock();
    uint32_t used = 0;
    for (;;) {
        CCurMessage* message = nullptr;
        if (source == kSourceRouter && m_routerFlag && m_router) {
            message = m_router->NextMessage();
            if (message) RouteRouterMessage(message);
        } else if (source == kSourceLobby && m_lobbyFlag) {
            message = m_lobby.NextServerMessage();
            if (message) RouteLobbyServerMessage(message);
        } else if (source == kSourceServices && m_servicesFlag && m_services.Table()) {
            message = m_services.Table()->NextNotice();
            if (message) RouteServicesMessage(message);
        }
        if (!message) return;
        used += ElapsedMs();
        if (used > budgetMs) return;
    }
}

// ---- pumps

bool CServiceClient::HandleOne(ClientQueue queue, uint16_t type) {
    switch (queue) {
    // The comma drops what Handle returns: true means the module has a handler for the type, not
    // that it took the message. HandleQueue finds that out by comparing the queue's count.
    case kQueueRouter: return CLoginModule::Handles(type) && (m_login.Handle(type), true);
    case kQueueFriends: return CFriendsModule::Handles(type) && (m_friends.Handle(type), true);
    case kQueueLobby: return CLobbyModule::Handles(type) && (m_lobby.Handle(type), true);
    default: return CServicesModule::Handles(type) && (m_services.Handle(type), true);
    }
}

void CServiceClient::HandleQueue(ClientQueue queue, uint32_t budgetMs) {
    RestartLapClock();
    CMsgQueue& q = Queue(queue);
    uint32_t used = 0;
    while (q.Count() > 0) {
        uint16_t type = q.PeekType();
        size_t before = q.Count();
        // A type without a handler, or a message its module could not take, cannot block the queue.
        if (!HandleOne(queue, type) || q.Count() == before) delete q.TakeByType(type);
        used += ElapsedMs();
        // Messages behind the lobby's end stay queued; LobbyConnect clears them before the next
        // lobby.
        if (queue == kQueueLobby && type == kLobbyEnd && !m_lobby.Active()) return; // the lobby ended
        if (used > budgetMs) return;
    }
}

bool CServiceClient::LoginPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs) {
    CheckConnections();
    if (!m_routerFlag) return false;
    // Reading the router fills the friends, lobby and services queues too, but only the login
    // messages are handled here. ServicesPump does not read the router itself, so relayed messages
    // reach its queue through this pump or FriendsPump.
    ReceiveFrom(kSourceRouter, receiveBudgetMs);
    HandleQueue(kQueueRouter, handlingBudgetMs);
    return true;
}

bool CServiceClient::FriendsPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs) {
    CheckConnections();
    if (!m_routerFlag) return false;
    ReceiveFrom(kSourceRouter, receiveBudgetMs);
    HandleQueue(kQueueFriends, handlingBudgetMs);
    return true;
}

bool CServiceClient::LobbyPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs) {
    if (!m_lobbyFlag) return false;
    CheckConnections();
    // Asked twice because the lobby can end in CheckConnections, before anything is read, or while
    // its queue is handled.
    if (!m_lobby.TakeEnded()) {
        ReceiveFrom(kSourceLobby, receiveBudgetMs);
        HandleQueue(kQueueLobby, handlingBudgetMs);
        if (!m_lobby.TakeEnded()) return true;
    }
    // The lobby system ended: code 43, or the failed server check, with no server left.
    EndLobby();
    return false;
}

bool CServiceClient::ServicesPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs) {
    CheckConnections();
    // Tested after CheckConnections, which clears this flag when the router is lost.
    if (!m_servicesFlag) return false;
    ReceiveFrom(kSourceServices, receiveBudgetMs);
    HandleQueue(kQueueServices, handlingBudgetMs);
    return true;
}
