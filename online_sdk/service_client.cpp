// The client object: routing, the connection check and the pumps.
#include "online_sdk/service_client.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"

#include <cstdio>
#include <cstring>

CServiceClient::CServiceClient()
    : m_routerFlag(0), m_servicesFlag(0), m_lobbyFlag(0), m_lobbyActive(0), m_lobbyLoginFlag(false),
      m_lobbyLoginValue(0), m_router(nullptr), m_routerQueue(new CMsgQueue), m_proxyHandler(nullptr),
      m_lobbyServers(nullptr), m_services(nullptr), m_handlers{}, m_handlerContexts{}, m_routerLost(nullptr),
      m_routerLostContext(nullptr) {
    m_userName[0] = m_versionId[0] = m_localAddress[0] = m_localMask[0] = '\0';
    if (!GetLocalAddress(m_localAddress, m_localMask, 0, 0)) m_localAddress[0] = m_localMask[0] = '\0';
    m_proxyHandler = new CProxyHandler(&m_servicesQueue);
}

CServiceClient::~CServiceClient() {
    delete m_services;
    delete m_lobbyServers;
    delete m_router;
    delete m_routerQueue;
    delete m_proxyHandler;
}

void CServiceClient::SetLoginData(const char* userName, const char* versionId) {
    std::snprintf(m_userName, sizeof m_userName, "%s", userName ? userName : "");
    std::snprintf(m_versionId, sizeof m_versionId, "%s", versionId ? versionId : "");
}

CMsgQueue& CServiceClient::Queue(ClientQueue queue) {
    switch (queue) {
    case kQueueFriends: return m_friendsQueue;
    case kQueueLobby: return m_lobbyQueue;
    case kQueueServices: return m_servicesQueue;
    default: return *m_routerQueue;
    }
}

void CServiceClient::SetQueueHandler(ClientQueue queue, CQueueHandler handler, void* context) {
    m_handlers[queue] = handler;
    m_handlerContexts[queue] = context;
}

void CServiceClient::SetRouterLostHandler(CRouterLostHandler handler, void* context) {
    m_routerLost = handler;
    m_routerLostContext = context;
}

// ---- connections

bool CServiceClient::ConnectRouter(const char* host, uint16_t port) {
    if (!m_router) m_router = new CConnection;
    if (!m_router->Connect(host, port, kRouterRouting, kRouterKeepAlive, 0, 0)) return false;
    if (!m_router->Element()->InitializeSecureTransmission()) return false;
    m_routerFlag = 1;
    return true;
}

void CServiceClient::DisconnectRouter() {
    if (m_router) m_router->Release();
}

bool CServiceClient::LobbyConnect(bool loginFlag, uint16_t loginValue) {
    if (!m_routerFlag) return false;
    delete m_lobbyServers;
    m_lobbyServers = new CLobbySrvConnectionList(m_router);
    m_lobbyServers->SetLoginData(m_userName, m_localAddress, m_localMask);
    m_lobbyLoginFlag = loginFlag;
    m_lobbyLoginValue = loginValue;
    m_lobbyQueue.Clear();
    m_lobbyFlag = 1;
    m_lobbyActive = 0;
    return true;
}

void CServiceClient::LobbyDisconnect() {
    delete m_lobbyServers;
    m_lobbyServers = nullptr;
    m_lobbyFlag = 0;
    m_lobbyActive = 0;
}

bool CServiceClient::ServicesInit() {
    if (!m_routerFlag) return false;
    if (!m_services) m_services = new CServiceProxyTable(m_router, m_proxyHandler, m_userName, m_versionId);
    m_servicesFlag = 1;
    return true;
}

void CServiceClient::CheckConnections() {
    if (m_routerFlag && !(m_router && m_router->IsAlive())) {
        if (m_routerLost) m_routerLost(m_routerLostContext);
        m_routerFlag = 0;
        delete m_router;
        m_router = nullptr;
        delete m_services; // the table holds the lost router connection
        m_services = nullptr;
        m_servicesFlag = 0;
        if (m_lobbyFlag && m_lobbyServers) m_lobbyServers->DisconnectAll();
    }
    if (m_lobbyServers && !m_lobbyServers->CheckTimeouts() && m_lobbyActive) m_lobbyActive = 0;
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

void CServiceClient::Deliver(ClientQueue queue, CCurMessage* message) {
    Queue(queue).Push(message);
}

void CServiceClient::RouteRouterMessage(CCurMessage* message) {
    uint16_t type = message->m_type;
    if (type == PWSUCCESS || type == PWFAIL) {
        uint8_t answered = 0;
        type = AnsweredTypeOf(*message->m_list, answered) ? answered : 0;
    }
    for (const Route& route : kRouterRoutes) {
        if (route.type == type) {
            Deliver(route.queue, message);
            return;
        }
    }
    if (type == kProxyRelayMessage && m_servicesFlag) {
        Deliver(kQueueServices, message);
        return;
    }
    if (type == LOBBY_MSG && m_lobbyFlag) {
        uint16_t code = MessageTypeOf(*message);
        if (m_lobbyServers && code == LB_LOBBYSERVERJOIN)
            m_lobbyServers->OnAddressAnswer(*message, m_lobbyLoginFlag, m_lobbyLoginValue);
        if (m_lobbyServers && code == LB_LOBBYSRVREMOVED) m_lobbyServers->OnServerRemoved(*message);
        Deliver(kQueueLobby, message);
        return;
    }
    delete message;
}

void CServiceClient::RouteLobbyServerMessage(CCurMessage* message) {
    if (EffectiveType(*message) == LOBBYSERVERLOGIN && m_lobbyServers &&
        m_lobbyServers->OnLoginAnswer(*message))
        m_lobbyActive = 1;
    Deliver(kQueueLobby, message);
}

void CServiceClient::RouteServicesMessage(CCurMessage* message) {
    Deliver(kQueueServices, message);
}

void CServiceClient::ReceiveFrom(int source, uint32_t budgetMs) {
    RestartLapClock();
    uint32_t used = 0;
    for (;;) {
        CCurMessage* message = nullptr;
        if (source == kSourceRouter && m_routerFlag && m_router) {
            message = m_router->NextMessage();
            if (message) RouteRouterMessage(message);
        } else if (source == kSourceLobby && m_lobbyFlag && m_lobbyServers) {
            message = m_lobbyServers->NextMessage();
            if (message) RouteLobbyServerMessage(message);
        } else if (source == kSourceServices && m_servicesFlag && m_services) {
            message = m_services->NextNotice();
            if (message) RouteServicesMessage(message);
        }
        if (!message) return;
        used += ElapsedMs();
        if (used > budgetMs) return;
    }
}

// ---- pumps

void CServiceClient::HandleQueue(ClientQueue queue, uint32_t budgetMs) {
    RestartLapClock();
    CMsgQueue& q = Queue(queue);
    uint32_t used = 0;
    while (q.Count() > 0) {
        uint16_t type = q.PeekType();
        bool handled = m_handlers[queue] && m_handlers[queue](m_handlerContexts[queue], type, q);
        if (!handled) delete q.TakeByType(type); // a type without a handler cannot block the queue
        used += ElapsedMs();
        if (used > budgetMs) return;
    }
}

bool CServiceClient::LoginPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs) {
    CheckConnections();
    if (!m_routerFlag) return false;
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
    ReceiveFrom(kSourceLobby, receiveBudgetMs);
    HandleQueue(kQueueLobby, handlingBudgetMs);
    if (m_lobbyServers && !m_lobbyActive && m_lobbyQueue.Count() == 0 && !m_lobbyServers->CheckTimeouts()) {
        LobbyDisconnect();
        return false;
    }
    return true;
}

bool CServiceClient::ServicesPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs) {
    CheckConnections();
    if (!m_servicesFlag) return false;
    ReceiveFrom(kSourceServices, receiveBudgetMs);
    HandleQueue(kQueueServices, handlingBudgetMs);
    return true;
}
