// The SDK's client object: the router connection, the four service modules and the match-results
// record, the module queues and the routing of every received message to the queue of the module
// that handles it, the connection check that starts every pump, and the pumps' budgets.
#pragma once

#include "online_sdk/friends_module.h"
#include "online_sdk/lobby_module.h"
#include "online_sdk/login_module.h"
#include "online_sdk/match_results.h"
#include "online_sdk/services_module.h"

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

constexpr size_t kClientPasswordMax = 16;

class CServiceClient : public virtual ExtAlloc::OverrideAllocOperators {
public:
    CServiceClient();
    virtual ~CServiceClient();
    CServiceClient(const CServiceClient&) = delete;
    CServiceClient& operator=(const CServiceClient&) = delete;

    // Copies the user name and version (cut to 15 and 32 characters) and has the login module
    // log in; the password stays the caller's.
    bool SetLoginData(const char* userName, const char* password, const char* versionId, bool flag);
    void KeepUserName(const char* userName);
    const char* UserName() const { return m_userName; }
    const char* VersionId() const { return m_versionId; }
    const char* LocalAddress() const { return m_localAddress; }
    const char* LocalMask() const { return m_localMask; }

    // The router connection: made (or reconnected in place) with its handshake.
    bool ConnectRouter(const char* host, uint16_t port);
    bool DisconnectRouter();
    CConnection* Router() const { return m_router; }
    bool RouterConnected() const { return m_routerFlag != 0; }

    bool FriendsConnect(int32_t a, int32_t b);
    bool LobbyConnect(const char* gameNames, uint8_t flag, uint16_t value);
    bool LobbyConnected() const { return m_lobbyFlag != 0; }
    bool ServicesInit(const char* ladderName, int32_t a, int32_t b);
    bool ServicesConnected() const { return m_servicesFlag != 0; }

    CLoginModule& Login() { return m_login; }
    CFriendsModule& Friends() { return m_friends; }
    CLobbyModule& Lobby() { return m_lobby; }
    CServicesModule& Services() { return m_services; }
    CLobbySrvConnectionList* LobbyServers() const { return m_lobby.Servers(); }
    clMatchResults*& MatchResults() { return m_matchResults; }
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
    // The handling half of a pump: the queue's messages to their module, within the budget.
    void HandleQueue(ClientQueue queue, uint32_t budgetMs);

private:
    bool HandleOne(ClientQueue queue, uint16_t type);
    void EndLobby();

    char m_userName[kUserNameSize];
    char m_versionId[kVersionIdSize];
    char m_localAddress[kAddressTextSize];
    char m_localMask[kAddressTextSize];
    uint8_t m_routerFlag;
    uint8_t m_servicesFlag;
    uint8_t m_lobbyFlag;
    CConnection* m_router;
    CLoginModule m_login;
    CFriendsModule m_friends;
    CLobbyModule m_lobby;
    CServicesModule m_services;
    clMatchResults* m_matchResults;
    CMsgQueue* m_routerQueue;
    CMsgQueue m_friendsQueue;
    CMsgQueue m_lobbyQueue;
    CMsgQueue m_servicesQueue;
    CProxyHandler* m_proxyHandler;
};

// The client object the proxy handler reaches the services queue through.
CServiceClient* CurrentServiceClient();
