// The lobby module's lobby servers: one entry per server id, the address request to the router,
// the connection and its login, requests held until the login, local failure answers, idle servers
// dropped and lost servers reported as messages of the list's own.
#pragma once

#include "online_sdk/connection.h"

#include <cstdint>
#include <ctime>

constexpr size_t kLobbyHostMax = 128;
constexpr size_t kLobbyTextSize = 129;
constexpr size_t kUserNameSize = 16;
constexpr int32_t kLobbyKeepAlive = 30;
constexpr int kNoServerSeconds = 5;    // with no server and nothing waiting, the lobby ends after this
constexpr int kIdleServerSeconds = 30; // a logged-in server without groups is dropped after this

constexpr int kLobbyFailConnect = 16;       // the connection to the lobby server failed
constexpr int kLobbyFailLoginSend = 17;     // sending the login (or a held request) failed
constexpr int kLobbyFailUnknownServer = 19; // the request named a server the list does not know

// Codes of the list's own messages that the code table leaves unnamed.
constexpr int32_t kLobbyServerLost = 18; // [18, [server]]: a logged-in server was lost
constexpr int32_t kLobbyEnd = 43;        // [43, [server]]: the last server went

constexpr int kLobbyServerKnown = 0;
constexpr int kLobbyServerAsked = 1;
constexpr int kLobbyServerLoggedIn = 2;

struct CLobbyRequest : public virtual ExtAlloc::OverrideAllocOperators {
    CLobbyRequest(int32_t groupId, int32_t serverId, uint8_t messageType, uint8_t routing2,
                  const clDataList& list)
        : group(groupId), server(serverId), type(messageType), routing(routing2), body(list) {}
    int32_t group;
    int32_t server;
    uint8_t type;
    uint8_t routing;
    clDataList body;
};

struct CLobbyServerEntry : public virtual ExtAlloc::OverrideAllocOperators {
    char host[kLobbyHostMax + 1] = "";
    uint16_t port = 0;
    uint8_t state = kLobbyServerKnown;
    ExtAlloc::list<int32_t> groups;
    time_t idleSince = 0;
};

class CLobbySrvConnectionList : public CConnectionList {
public:
    explicit CLobbySrvConnectionList(CConnection* router);
    ~CLobbySrvConnectionList() override;

    // What the lobby module's Init gives the list for the server logins.
    void SetLoginData(const char* userName, const char* localAddress, const char* localMask);

    bool SendToServer(int32_t group, int32_t server, int32_t code, uint8_t routing2,
                      const clDataList& request);
    bool SendToAll(int32_t code, uint8_t routing2, const clDataList& request);
    bool AddServer(int32_t server, const char* host, uint16_t port);
    bool UpdateServer(int32_t server, const char* host, uint16_t port);
    bool ConnectServer(int32_t server, const char* host, uint16_t port, bool loginFlag, uint16_t loginValue);
    bool RequestServerAddress(int32_t server);
    bool OnServerLoggedIn(int32_t server);
    void FailWaiting(int32_t server, int32_t failureCode);
    bool ResetServer(int32_t server);
    bool DisconnectServer(int32_t server);
    bool DisconnectAll();
    bool CheckTimeouts();
    CCurMessage* NextMessage();
    bool AddKnownGroup(int32_t group, int32_t server);
    bool RemoveKnownGroup(int32_t group, int32_t server);
    bool IsLoggedIn(int32_t server) const;

    // The lobby module's handling, as soon as they are routed, of the router's answer to an
    // address request, its notice that a server went away, and a lobby server's login answer
    // (true when the login succeeded).
    void OnAddressAnswer(const CCurMessage& message, bool loginFlag, uint16_t loginValue);
    void OnServerRemoved(const CCurMessage& message);
    bool OnLoginAnswer(const CCurMessage& message);

    const CLobbyServerEntry* Entry(int32_t server) const;
    size_t WaitingCount() const { return m_waiting.size(); }
    size_t LocalReplyCount() const { return m_localReplies.size(); }
    size_t ServerCount() const { return m_servers.size(); }
    void ForgetRouter() { m_router = nullptr; }

private:
    void QueueLocal(int32_t group, int32_t server, uint8_t routing2, const clDataList& body);
    void QueueFailure(int32_t group, int32_t server, uint8_t routing2, int32_t code, int32_t failureCode);
    void DeleteLocalReplies(int32_t server);

    clPointerList<CLobbyRequest> m_waiting;
    clPointerList<CLobbyRequest> m_localReplies;
    clPointerMap<int32_t, CLobbyServerEntry> m_servers;
    char m_userName[kUserNameSize];
    char m_localAddress[kLobbyTextSize];
    char m_localMask[kLobbyTextSize];
    CConnection* m_router;
    time_t m_noServerSince;
};
