// The stand-in servers of the online service in one program: router with its wait module, lobby
// servers, proxy and services wait module, each a listener of its own on its address and port,
// all served by one poll loop. servers/RULES.md says what each answers.
#pragma once

#include "servers/server_store.h"
#include "servers/server_wire.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ServerEndpoint {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    bool enabled = false;
};

struct LobbyServerDef {
    int32_t id = 0;
    ServerEndpoint endpoint;
    bool local = true; // run here, or only known to the router
};

struct RoomDef {
    int32_t group = 0;
    std::string name;
    int32_t server = 0;
};

struct ServerConfig {
    std::string database;
    ServerEndpoint router, waitModule, proxy, services;
    std::vector<LobbyServerDef> lobbies;
    std::vector<RoomDef> rooms;
    int keepAliveMs = 30000;
    int idleMs = 120000;
    int pbkdf2Iterations = 100000;
    int ticketMs = 30000;
    int monitorRetryMs = 1000;
};

// Reads the command line; false with a message for a bad one.
bool ParseServerArguments(int argc, char** argv, ServerConfig& config, std::string& error);

enum class LinkRole { Router, WaitModule, Lobby, Proxy, Services, Monitor };

struct ServerLink {
    int fd = -1;
    LinkRole role = LinkRole::Router;
    int32_t lobbyId = 0; // lobby and monitor links
    Bytes in, out;
    SessionCipher cipher;
    std::string name; // the authenticated (or, credential-less, the accepted) user
    bool authenticated = false;
    bool lobbyClient = false; // logged in to the lobby system through the router
    bool silent = false;      // the proxy says nothing more after its wait-module answer
    bool closing = false;
    int64_t lastReceive = 0, lastSend = 0;
};

class CServers {
public:
    explicit CServers(const ServerConfig& config);
    ~CServers();
    // Opens the store and binds every listener; prints one "listening ROLE HOST PORT" line each.
    bool Start(std::string& error);
    // Serves until the process is ended.
    void Run();
    // One pass of the loop, waiting at most waitMs.
    void Step(int waitMs);

private:
    struct Listener {
        int fd;
        LinkRole role;
        int32_t lobbyId;
    };
    struct LobbyState {
        ServerEndpoint endpoint;
        bool up = false;
        int monitorFd = -1;
        int64_t retryAt = 0;
    };

    bool Listen(const ServerEndpoint& endpoint, LinkRole role, int32_t lobbyId, const char* label,
                std::string& error);
    void Accept(const Listener& listener);
    void ReadLink(ServerLink& link);
    void WriteLink(ServerLink& link);
    void CloseLink(ServerLink& link);
    void Timers();
    void WatchLobbyServers();
    void Send(ServerLink& link, uint8_t type, const clDataList& body);
    void Handle(ServerLink& link, const Frame& frame);
    void HandleSecure(ServerLink& link, const Frame& frame);
    void HandleRouter(ServerLink& link, const Frame& frame);
    void HandleLogin(ServerLink& link, const Frame& frame);
    void HandleNewUser(ServerLink& link, const Frame& frame);
    void HandleLobbyDirectory(ServerLink& link, const Frame& frame);
    void HandleServicesDirectory(ServerLink& link, const Frame& frame);
    void HandleLobbyServer(ServerLink& link, const Frame& frame);
    void HandleProxy(ServerLink& link, const Frame& frame);
    void HandleServicesModule(ServerLink& link, const Frame& frame);
    bool NameTaken(LinkRole role, int32_t lobbyId, const std::string& name, const ServerLink* except) const;
    void Broadcast(const clDataList& body, bool lobbyClientsOnly);

    ServerConfig m_config;
    CServerStore m_store;
    std::vector<Listener> m_listeners;
    std::map<int, std::unique_ptr<ServerLink>> m_links;
    std::map<int32_t, LobbyState> m_lobbies;
};

int64_t ServerNowMs();
