// The stand-in servers of the online service in one program: router with its wait module, lobby
// servers, proxy and services wait module, each a listener of its own on its address and port,
// all served by one poll loop, with password hashing on a small pool of worker threads.
// servers/RULES.md says what each answers and names every limit, option and log line.
#pragma once

#include "servers/server_store.h"
#include "servers/server_wire.h"
#include "servers/server_workers.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ServerEndpoint {
    std::string host; // empty: the listen address
    uint16_t port = 0;
    bool enabled = false;
};

struct LobbyServerDef {
    int32_t id = 0;
    ServerEndpoint endpoint;
    bool local = true; // run here, or only known to the router
};

// The languages of rooms and ladders, as the program numbers its users' languages.
constexpr int32_t kLanguageEnglish = 0;
constexpr int32_t kLanguageFrench = 1;

struct RoomDef {
    int32_t group = 0;
    std::string name;
    int32_t server = 0;
    int32_t language = kLanguageFrench;
};

enum LogLevel { LOG_ERROR = 0, LOG_WARN = 1, LOG_INFO = 2, LOG_DEBUG = 3 };

struct ServerConfig {
    std::string database;
    std::string listen = "127.0.0.1";
    ServerEndpoint router, waitModule, proxy, services;
    ServerEndpoint chat; // the chat gateway's port for clients
    ServerEndpoint ircd; // the IRC server behind it (ngircd), plain lines on loopback
    ServerEndpoint http; // the server-list page and the ladder page
    // What the server-list page names: the router and the chat gateway (this program's own when
    // they run here, else these settings, loopback by default).
    ServerEndpoint listRouter{"127.0.0.1", 40000, false}, listChat{"127.0.0.1", 6668, false};
    std::vector<LobbyServerDef> lobbies;
    std::vector<RoomDef> rooms;
    int keepAliveMs = 30000;
    int idleMs = 120000;
    int pbkdf2Iterations = 100000;
    int workers = 4;
    int maxConnections = 10000;
    int maxPerAddress = 32;
    int maxMessage = 65536;
    int maxOutput = 1048576;
    int loginMs = 60000;
    int handoverMs = 10000;
    int ticketMs = 30000;
    int accountFailures = 10;
    int addressFailures = 30;
    int freeFailures = 3;
    int loginDelayMs = 500;
    int loginDelayMaxMs = 8000;
    int lockoutMs = 900000;
    int accountsPerAddress = 10;
    int accountWindowMs = 3600000;
    int stopMs = 5000;
    int monitorRetryMs = 1000;
    int matchMs = 600000;  // a match's results wait this long for every member's
    int requestMs = 10000; // an HTTP request's line and headers must have come by then
    int logLevel = LOG_INFO;
    // SYSTEMPAGE [kind, text] sent after every router login, when set.
    bool systemPage = false;
    int32_t systemPageKind = 0;
    std::string systemPageText;
    // Where log lines go (standard error when empty).
    std::function<void(const std::string&)> logSink;
};

// Reads the command line; false with a message for a bad one.
bool ParseServerArguments(int argc, char** argv, ServerConfig& config, std::string& error);
// `lexadore_servers admin --db FILE COMMAND...`: the exit status; what it did on out.
int RunAdmin(int argc, char** argv, std::string& out);

enum class LinkRole { Router, WaitModule, Lobby, Proxy, Services, Monitor, Chat, Ircd, Http };

struct ServerLink {
    uint64_t serial = 0;
    int fd = -1;
    LinkRole role = LinkRole::Router;
    int32_t lobbyId = 0; // lobby and monitor links
    std::string address; // the peer's
    Bytes in, out;
    size_t inStart = 0, outStart = 0; // bytes already read from in, already sent from out
    SessionCipher cipher;
    std::string name;         // the authenticated (or, credential-less, the accepted) user
    std::string localAddress; // what a lobby-server login said of the client's own address
    Bytes playerInfo;         // a lobby link's player information (code 42), shown with its member
    uint64_t peer = 0;        // a chat link's connection to the IRC server, and back
    std::string nick, user;   // a chat link's registration, held until its AUTH is answered
    uint32_t challenge = 0;   // the AUTH number it was sent
    bool authenticated = false;
    bool lobbyClient = false; // logged in to the lobby system through the router
    bool silent = false;      // the proxy says nothing more after its wait-module answer
    bool closing = false;
    bool counted = false;    // accepted: in the total and its address's count until it closes
    bool ready = false;      // whole messages wait in `in`
    bool answered = false;   // an HTTP link's answer is made: what comes after is read and dropped
    int64_t lingerUntil = 0; // and once sent, the link waits this long for the client to close
    size_t httpSeen = 0;     // bytes of the request already looked at (it is read again only when more came)
    int pending = 0;         // requests in hand (a hash running or a login held back): reading waits
    int64_t pendingSince = 0, waited = 0; // time spent waiting for the server's answers
    std::string reason;                   // why it closes
    int64_t opened = 0, lastMessage = 0, lastSend = 0, lastAnswer = 0;
};

class CServers {
public:
    explicit CServers(const ServerConfig& config);
    ~CServers();
    // Opens the store, raises the descriptor limit, starts the workers and binds every listener;
    // prints one "listening ROLE HOST PORT" line each, then "ready".
    bool Start(std::string& error);
    // Serves until the stop descriptor (a signalfd, say) turns readable or Stop is called, then
    // stops cleanly.
    void Run(int stopFd = -1);
    // One pass of the loop, waiting at most waitMs.
    void Step(int waitMs);
    // Stops accepting, answers what is in hand (at most stopMs), closes every connection, removes
    // the session rows and closes the store.
    void Stop();

    // For the tests.
    size_t TicketCount() const { return m_tickets.size() + m_handovers.size(); }
    size_t ConnectionCount() const { return m_clientCount; }
    void HoldWorkers(bool hold) { m_workers.Hold(hold); }
    size_t InHand() const {
        size_t n = 0;
        for (auto& item : m_links) n += size_t(item.second->pending);
        return n;
    }
    CServerStore& Store() { return m_store; }
    const ServerConfig& Config() const { return m_config; }

private:
    struct Listener {
        int fd;
        LinkRole role;
        int32_t lobbyId;
    };
    struct LobbyState {
        ServerEndpoint endpoint;
        bool up = false;
        uint64_t monitor = 0;
        int64_t retryAt = 0;
    };
    struct Ticket {
        std::string name, address;
        int64_t until = 0;
    };
    struct Failures {
        int count = 0;
        int64_t last = 0;
    };
    struct HeldLogin {
        int64_t at;
        HashJob job;
    };

    bool Listen(ServerEndpoint& endpoint, LinkRole role, int32_t lobbyId, const std::string& label,
                std::string& error);
    void Accept(const Listener& listener);
    void ReadLink(ServerLink& link);
    void ProcessInput(ServerLink& link);
    void WriteLink(ServerLink& link);
    void Close(ServerLink& link, const char* reason);
    void CloseLink(ServerLink& link);
    void Timers();
    void WatchLobbyServers();
    void Finished(HashJob& job);
    void Send(ServerLink& link, uint8_t type, const clDataList& body);
    void Handle(ServerLink& link, const Frame& frame);
    void HandleSecure(ServerLink& link, const Frame& frame);
    void HandleRouter(ServerLink& link, const Frame& frame);
    void HandleLogin(ServerLink& link, const Frame& frame);
    void FinishLogin(ServerLink& link, HashJob& job);
    void HandleNewUser(ServerLink& link, const Frame& frame);
    void FinishNewUser(ServerLink& link, HashJob& job);
    void HandleWaitModuleLogin(ServerLink& link, const Frame& frame);
    // Friends, ignored players, pages and player information (servers/server_friends.cpp).
    bool HandleFriends(ServerLink& link, const Frame& frame);
    void PushPresence(const std::string& name, bool online, const ServerLink* except);
    std::vector<ServerLink*> LinksOf(const std::string& name, const ServerLink* except);
    void AnswerLadder(ServerLink& link, int32_t code, int32_t number, const clDataList& request);
    // The chat gateway (servers/server_chat.cpp): frames and their cipher to the client, the
    // AUTH challenge, then one IRC server connection per client.
    void ProcessChat(ServerLink& link);
    void ProcessIrcd(ServerLink& link);
    void ChatLine(ServerLink& link, const std::string& line);
    void SendChatLine(ServerLink& link, const std::string& line);
    void SendIrcdLine(ServerLink& link, const std::string& line);
    bool OpenIrcd(ServerLink& link);
    // The pages (servers/server_http.cpp): one GET a connection, answered and closed.
    void ProcessHttp(ServerLink& link);
    void HttpTimers(ServerLink& link, int64_t now);
    void HttpAnswer(ServerLink& link, int status, const std::string& type, const std::string& body,
                    const std::string& target, bool headOnly = false);
    std::string ServerListPage() const;
    std::string LadderPageHtml(int language, const std::string& alias);
    // Rooms, games and matches of the lobby servers (servers/server_lobby.cpp).
    struct LobbyGroup {
        int32_t id = 0, parent = 0, server = 0, language = 0;
        bool game = false;
        std::string name, gameId, host, hostAddress, hostLocal;
        Bytes settings;
        int32_t playerMax = 0, matchKind = 1, status = 0;
        std::vector<uint64_t> members;   // lobby links, in joining order
        int32_t match = 0;               // the match under way (0: none), in m_matches
        std::vector<std::string> banned; // names the host banned from the game
    };
    bool HandleLobbyRequest(ServerLink& link, int32_t code, const clDataList& fields);
    void LobbyAnswer(ServerLink& link, int32_t code, bool ok, const clDataList& data, int32_t failure = 1);
    void PushToGroup(const LobbyGroup& group, const clDataList& body, const ServerLink* except);
    // A game's pushes also reach the members of the room that holds it, each member once.
    void PushToGroupAndRoom(const LobbyGroup& group, const clDataList& body, const ServerLink* except);
    clDataList MemberJoin(const ServerLink& link, int32_t group) const;
    clDataList GamesOfIn(uint64_t serial, int32_t room) const;
    clDataList Description(const LobbyGroup& group) const;
    void LeaveGroup(ServerLink& link, LobbyGroup& group);
    // Matches under way live in the store too, so that a restart between two players'
    // submissions still settles them; m_matches mirrors its rows for the lobby servers run here.
    void SettleMatch(int32_t match, int32_t failure);
    void LoadMatches();
    void LobbyTimers();
    std::map<int32_t, LobbyGroup> m_groups;
    int32_t m_nextGroup = 100000;
    std::map<int32_t, MatchRow> m_matches;
    void HandleLobbyDirectory(ServerLink& link, const Frame& frame);
    void HandleServicesDirectory(ServerLink& link, const Frame& frame);
    void HandleLobbyServer(ServerLink& link, const Frame& frame);
    void HandleProxy(ServerLink& link, const Frame& frame);
    void HandleServicesModule(ServerLink& link, const Frame& frame);
    bool NameTaken(LinkRole role, int32_t lobbyId, const std::string& name, const ServerLink* except) const;
    bool LiveFrom(const std::string& name, const std::string& address);
    void Broadcast(const clDataList& body, bool lobbyClientsOnly);
    void Refuse(ServerLink& link, const char* kind);
    bool LockedOut(const std::string& key, int64_t now);
    void CountFailure(const std::string& key, int limit, const std::string& address);
    int64_t LoginDelay(const std::string& accountKey, const std::string& addressKey) const;
    void Log(int level, const std::string& line);
    ServerLink* LinkOf(uint64_t serial);

    ServerConfig m_config;
    CServerStore m_store;
    CHashWorkers m_workers;
    std::string m_owner; // this router's record in the store
    std::vector<Listener> m_listeners;
    std::map<uint64_t, std::unique_ptr<ServerLink>> m_links;
    std::map<std::string, size_t> m_perAddress;
    size_t m_clientCount = 0;
    uint64_t m_nextSerial = 1;
    std::map<int32_t, LobbyState> m_lobbies;
    std::map<std::string, Ticket> m_tickets;   // the proxy's login texts
    std::map<std::string, Ticket> m_handovers; // by lower-case name: the wait module's hand-overs
    std::map<std::string, Failures> m_failures;
    std::map<std::string, std::deque<int64_t>> m_accountsMade; // by address
    std::deque<HeldLogin> m_held;
    Bytes m_dummySalt;
    int m_reserveFd = -1;
    int64_t m_nextTimers = 0;
    int64_t m_acceptPausedUntil = 0;
    bool m_stopping = false;
    bool m_stopped = false;
};

// Log helpers: a text cut to 40 printable characters, and a connection's number, role and address.
std::string Quoted(const std::string& text);
std::string LinkText(const ServerLink& link);

// The servers' clock: monotonic milliseconds (the tests move it on with ServerClockAdvance).
int64_t ServerNowMs();
void ServerClockAdvance(int64_t ms);
