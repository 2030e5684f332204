// The SDK's client object: the router connection, the module queues and the routing of every
// received message to the queue of the module that handles it, the connection check that starts
// every pump, and the pumps' budgets.
//
// The service modules (login, friends, lobby requests and callbacks, remote services) build on
// this object: they give it their handlers through SetQueueHandler and SetRouterLostHandler; the
// lobby-server list and the remote-service server table live here, as the lobby and services
// modules' own parts that the routing tells at once.
#pragma once

#include "online_sdk/lobby_server_list.h"
#include "online_sdk/module_queue.h"
#include "online_sdk/service_proxy_table.h"

#include <cstdint>

constexpr int kSourceRouter = 2;
constexpr int kSourceLobby = 8;
constexpr int kSourceServices = 16;

enum ClientQueue {
    kQueueRouter = 0,
    kQueueFriends = 1,
    kQueueLobby = 2,
    kQueueServices = 3,
    kQueueCount = 4
};

constexpr int32_t kRouterKeepAlive = 30;

// A module's handler of the messages of its queue: takes the message of that type with TakeByType
// and handles it; false when the module has no handler for the type.
typedef bool (*CQueueHandler)(void* context, uint16_t type, CMsgQueue& queue);
typedef void (*CRouterLostHandler)(void* context);

class CServiceClient : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CServiceClient();
    virtual ~CServiceClient();
    CServiceClient(const CServiceClient&) = delete;
    CServiceClient& operator=(const CServiceClient&) = delete;

    // Copies the user name and version (cut to 15 and 32 characters); the password stays the
    // caller's.
    void SetLoginData(const char* userName, const char* versionId);
    const char* UserName() const { return m_userName; }
    const char* VersionId() const { return m_versionId; }
    const char* LocalAddress() const { return m_localAddress; }
    const char* LocalMask() const { return m_localMask; }

    // Connects (or reconnects in place) the router connection and runs the handshake; the router
    // flag follows a first successful connect.
    bool ConnectRouter(const char* host, uint16_t port);
    void DisconnectRouter();
    CConnection* Router() const { return m_router; }
    bool RouterConnected() const { return m_routerFlag != 0; }

    // The lobby system: the lobby-server list made with the router connection.
    bool LobbyConnect(bool loginFlag, uint16_t loginValue);
    void LobbyDisconnect();
    bool LobbyConnected() const { return m_lobbyFlag != 0; }
    bool LobbyActive() const { return m_lobbyActive != 0; }
    CLobbySrvConnectionList* LobbyServers() const { return m_lobbyServers; }

    // The remote services: the server table made with the router connection.
    bool ServicesInit();
    CServiceProxyTable* Services() const { return m_services; }

    void SetQueueHandler(ClientQueue queue, CQueueHandler handler, void* context);
    void SetRouterLostHandler(CRouterLostHandler handler, void* context);
    CMsgQueue& Queue(ClientQueue queue);

    void CheckConnections();
    void ReceiveFrom(int source, uint32_t budgetMs);
    void RouteRouterMessage(CCurMessage* message);
    void RouteLobbyServerMessage(CCurMessage* message);
    void RouteServicesMessage(CCurMessage* message);
    bool LoginPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs);
    bool FriendsPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs);
    bool LobbyPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs);
    bool ServicesPump(uint32_t receiveBudgetMs, uint32_t handlingBudgetMs);

private:
    void HandleQueue(ClientQueue queue, uint32_t budgetMs);
    void Deliver(ClientQueue queue, CCurMessage* message);

    char m_userName[kUserNameSize];
    char m_versionId[kVersionIdSize];
    char m_localAddress[kAddressTextSize];
    char m_localMask[kAddressTextSize];
    uint8_t m_routerFlag;
    uint8_t m_servicesFlag;
    uint8_t m_lobbyFlag;
    uint8_t m_lobbyActive;
    bool m_lobbyLoginFlag;
    uint16_t m_lobbyLoginValue;
    CConnection* m_router;
    CMsgQueue* m_routerQueue;
    CMsgQueue m_friendsQueue;
    CMsgQueue m_lobbyQueue;
    CMsgQueue m_servicesQueue;
    CProxyHandler* m_proxyHandler;
    CLobbySrvConnectionList* m_lobbyServers;
    CServiceProxyTable* m_services;
    CQueueHandler m_handlers[kQueueCount];
    void* m_handlerContexts[kQueueCount];
    CRouterLostHandler m_routerLost;
    void* m_routerLostContext;
};
