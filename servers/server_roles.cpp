// The servers' poll loop, listeners and links, and what each role answers.
#include "servers/server_roles.h"

#include "online_sdk/message_names.h"
#include "online_sdk/wire_constants.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int64_t ServerNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// ---- the command line

static bool ParseEndpoint(const std::string& text, ServerEndpoint& endpoint) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    endpoint.host = text.substr(0, colon);
    char* end = nullptr;
    long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || port < 0 || port > 65535) return false;
    endpoint.port = uint16_t(port);
    endpoint.enabled = true;
    return true;
}

static bool ParseNumber(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

bool ParseServerArguments(int argc, char** argv, ServerConfig& config, std::string& error) {
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + option;
            return false;
        }
        std::string value = argv[++i];
        long number = 0;
        bool ok = true;
        if (option == "--db") {
            config.database = value;
        } else if (option == "--router") {
            ok = ParseEndpoint(value, config.router);
        } else if (option == "--wait-module") {
            ok = ParseEndpoint(value, config.waitModule);
        } else if (option == "--proxy") {
            ok = ParseEndpoint(value, config.proxy);
        } else if (option == "--services") {
            ok = ParseEndpoint(value, config.services);
        } else if (option == "--lobby" || option == "--lobby-at") {
            size_t eq = value.find('=');
            LobbyServerDef def;
            def.local = option == "--lobby";
            ok = eq != std::string::npos && ParseNumber(value.substr(0, eq), 1, 1000000, number) &&
                 ParseEndpoint(value.substr(eq + 1), def.endpoint);
            def.id = int32_t(number);
            if (ok) config.lobbies.push_back(def);
        } else if (option == "--room") {
            // GROUP=NAME@SERVER
            size_t eq = value.find('='), at = value.rfind('@');
            long server = 0;
            ok = eq != std::string::npos && at != std::string::npos && at > eq &&
                 ParseNumber(value.substr(0, eq), 1, 1000000, number) &&
                 ParseNumber(value.substr(at + 1), 1, 1000000, server);
            if (ok)
                config.rooms.push_back({int32_t(number), value.substr(eq + 1, at - eq - 1), int32_t(server)});
        } else if (option == "--keepalive-ms") {
            ok = ParseNumber(value, 10, 3600000, number);
            config.keepAliveMs = int(number);
        } else if (option == "--idle-ms") {
            ok = ParseNumber(value, 10, 36000000, number);
            config.idleMs = int(number);
        } else if (option == "--pbkdf2-iterations") {
            ok = ParseNumber(value, 1, 10000000, number);
            config.pbkdf2Iterations = int(number);
        } else {
            error = "unknown option " + option;
            return false;
        }
        if (!ok) {
            error = "bad value for " + option + ": " + value;
            return false;
        }
    }
    if (config.database.empty()) {
        error = "--db is required";
        return false;
    }
    if (config.router.enabled != config.waitModule.enabled) {
        error = "--router and --wait-module go together";
        return false;
    }
    if (config.proxy.enabled != config.services.enabled) {
        error = "--proxy and --services go together";
        return false;
    }
    return true;
}

// ---- sockets

static void NonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

static bool LoopbackAddressOf(const ServerEndpoint& endpoint, sockaddr_in& address) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    if (inet_pton(AF_INET, endpoint.host == "localhost" ? "127.0.0.1" : endpoint.host.c_str(),
                  &address.sin_addr) != 1)
        return false;
    return (ntohl(address.sin_addr.s_addr) >> 24) == 127; // loopback only
}

CServers::CServers(const ServerConfig& config) : m_config(config) {}

CServers::~CServers() {
    for (auto& item : m_links) close(item.first);
    for (Listener& l : m_listeners) close(l.fd);
}

bool CServers::Listen(const ServerEndpoint& endpoint, LinkRole role, int32_t lobbyId, const char* label,
                      std::string& error) {
    sockaddr_in address;
    if (!LoopbackAddressOf(endpoint, address)) {
        error = std::string(label) + ": only loopback addresses are served";
        return false;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 1024) != 0) {
        error = std::string(label) + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    NonBlocking(fd);
    m_listeners.push_back({fd, role, lobbyId});
    std::printf("listening %s %s %u\n", label, endpoint.host.c_str(), unsigned(ntohs(address.sin_port)));
    ServerEndpoint bound = endpoint;
    bound.port = ntohs(address.sin_port);
    if (role == LinkRole::WaitModule) m_config.waitModule = bound;
    if (role == LinkRole::Proxy) m_config.proxy = bound;
    if (role == LinkRole::Services) m_config.services = bound;
    if (role == LinkRole::Lobby) m_lobbies[lobbyId].endpoint = bound;
    return true;
}

bool CServers::Start(std::string& error) {
    if (!m_store.Open(m_config.database, m_config.pbkdf2Iterations)) {
        error = "cannot open the store " + m_config.database;
        return false;
    }
    if (m_config.router.enabled) m_store.ClearSessions(); // a new router: nobody is logged in
    for (const LobbyServerDef& def : m_config.lobbies) {
        m_lobbies[def.id].endpoint = def.endpoint;
        if (def.local && !Listen(def.endpoint, LinkRole::Lobby, def.id,
                                 ("lobby-" + std::to_string(def.id)).c_str(), error))
            return false;
    }
    if (m_config.router.enabled &&
        (!Listen(m_config.router, LinkRole::Router, 0, "router", error) ||
         !Listen(m_config.waitModule, LinkRole::WaitModule, 0, "wait-module", error)))
        return false;
    if (m_config.proxy.enabled && (!Listen(m_config.proxy, LinkRole::Proxy, 0, "proxy", error) ||
                                   !Listen(m_config.services, LinkRole::Services, 0, "services", error)))
        return false;
    if (m_config.rooms.empty())
        for (const LobbyServerDef& def : m_config.lobbies)
            m_config.rooms.push_back({def.id * 100 + 1, "Room " + std::to_string(def.id), def.id});
    std::printf("ready\n");
    std::fflush(stdout);
    return true;
}

void CServers::Run() {
    for (;;) Step(100);
}

void CServers::Step(int waitMs) {
    std::vector<pollfd> items;
    for (const Listener& l : m_listeners) items.push_back({l.fd, POLLIN, 0});
    size_t firstLink = items.size();
    std::vector<int> order;
    for (auto& item : m_links) {
        short events = POLLIN;
        if (!item.second->out.empty()) events |= POLLOUT;
        items.push_back({item.first, events, 0});
        order.push_back(item.first);
    }
    poll(items.data(), nfds_t(items.size()), waitMs);
    for (size_t i = 0; i < firstLink; i++)
        if (items[i].revents & POLLIN) Accept(m_listeners[i]);
    for (size_t i = firstLink; i < items.size(); i++) {
        auto it = m_links.find(order[i - firstLink]);
        if (it == m_links.end()) continue;
        ServerLink& link = *it->second;
        if (items[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadLink(link);
        if (!link.closing && !link.out.empty()) WriteLink(link);
    }
    Timers();
    for (auto it = m_links.begin(); it != m_links.end();) {
        if (it->second->closing) {
            ServerLink& link = *it->second;
            CloseLink(link);
            close(it->first);
            it = m_links.erase(it);
        } else {
            ++it;
        }
    }
}

void CServers::Accept(const Listener& listener) {
    for (;;) {
        int fd = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto link = std::make_unique<ServerLink>();
        link->fd = fd;
        link->role = listener.role;
        link->lobbyId = listener.lobbyId;
        link->lastReceive = link->lastSend = ServerNowMs();
        m_links[fd] = std::move(link);
    }
}

void CServers::ReadLink(ServerLink& link) {
    uint8_t chunk[4096];
    for (;;) {
        ssize_t n = recv(link.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            link.in.insert(link.in.end(), chunk, chunk + n);
            link.lastReceive = ServerNowMs();
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) link.closing = true;
        break;
    }
    Frame frame;
    while (!link.closing) {
        ReadResult result = ReadFrame(link.in, link.cipher, frame);
        if (result == ReadResult::NeedMore) break;
        if (result == ReadResult::Bad) {
            link.closing = true; // a message the server cannot read ends the connection
            break;
        }
        Handle(link, frame);
    }
}

void CServers::WriteLink(ServerLink& link) {
    while (!link.out.empty()) {
        ssize_t n = send(link.fd, link.out.data(), link.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            link.out.erase(link.out.begin(), link.out.begin() + n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) link.closing = true;
        break;
    }
}

void CServers::CloseLink(ServerLink& link) {
    if (link.authenticated && link.role == LinkRole::Router) m_store.RemoveSession(link.name, "router");
    if (link.authenticated && link.role == LinkRole::WaitModule) m_store.RemoveSession(link.name, "wait");
    if (link.role == LinkRole::Monitor) {
        LobbyState& lobby = m_lobbies[link.lobbyId];
        lobby.monitorFd = -1;
        lobby.retryAt = ServerNowMs() + m_config.monitorRetryMs;
        if (lobby.up) {
            lobby.up = false;
            clDataList gone;
            gone.AddNumber(LB_LOBBYSRVREMOVED);
            gone.AddList(Numbers({link.lobbyId}));
            Broadcast(gone, true);
        }
    }
}

void CServers::Send(ServerLink& link, uint8_t type, const clDataList& body) {
    Bytes bytes = WriteFrame(type, body);
    link.out.insert(link.out.end(), bytes.begin(), bytes.end());
    link.lastSend = ServerNowMs();
    WriteLink(link);
}

void CServers::Broadcast(const clDataList& body, bool lobbyClientsOnly) {
    for (auto& item : m_links) {
        ServerLink& link = *item.second;
        bool routerSide = link.role == LinkRole::Router || link.role == LinkRole::WaitModule;
        if (routerSide && link.authenticated && (!lobbyClientsOnly || link.lobbyClient))
            Send(link, LOBBY_MSG, body);
    }
}

// Keep-alives to quiet links, silent clients dropped, lobby servers watched.
void CServers::Timers() {
    int64_t now = ServerNowMs();
    for (auto& item : m_links) {
        ServerLink& link = *item.second;
        if (link.closing) continue;
        if (now - link.lastReceive > m_config.idleMs) {
            link.closing = true;
            continue;
        }
        bool mayTalk =
            !link.silent &&
            ((link.role != LinkRole::Router && link.role != LinkRole::WaitModule) || link.cipher.HasKey());
        if (mayTalk && now - link.lastSend >= m_config.keepAliveMs) Send(link, STILLALIVE, clDataList());
    }
    WatchLobbyServers();
}

void CServers::WatchLobbyServers() {
    if (!m_config.router.enabled) return;
    int64_t now = ServerNowMs();
    for (auto& item : m_lobbies) {
        LobbyState& lobby = item.second;
        if (lobby.monitorFd >= 0 || now < lobby.retryAt) continue;
        sockaddr_in address;
        if (!LoopbackAddressOf(lobby.endpoint, address)) continue;
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) close(fd);
            lobby.retryAt = now + m_config.monitorRetryMs;
            continue;
        }
        NonBlocking(fd);
        auto link = std::make_unique<ServerLink>();
        link->fd = fd;
        link->role = LinkRole::Monitor;
        link->lobbyId = item.first;
        link->lastReceive = link->lastSend = now;
        m_links[fd] = std::move(link);
        lobby.monitorFd = fd;
        lobby.up = true;
    }
}

bool CServers::NameTaken(LinkRole role, int32_t lobbyId, const std::string& name,
                         const ServerLink* except) const {
    for (auto& item : m_links) {
        const ServerLink& other = *item.second;
        if (&other != except && !other.closing && other.authenticated && other.role == role &&
            other.lobbyId == lobbyId && strcasecmp(other.name.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

// ---- what each role answers

void CServers::Handle(ServerLink& link, const Frame& frame) {
    if (frame.messageClass == 1 || frame.type == STILLALIVE) return;
    switch (link.role) {
    case LinkRole::Router:
    case LinkRole::WaitModule: HandleRouter(link, frame); break;
    case LinkRole::Lobby: HandleLobbyServer(link, frame); break;
    case LinkRole::Proxy: HandleProxy(link, frame); break;
    case LinkRole::Services: HandleServicesModule(link, frame); break;
    default: break;
    }
}

void CServers::HandleSecure(ServerLink& link, const Frame& frame) {
    int32_t subType = 0;
    clDataList* inner = nullptr;
    const clDataBin* key = nullptr;
    if (!frame.body.GetLong(0, subType) || subType != kSecurePublicKey || link.cipher.HasKey() ||
        !frame.body.GetListItem(1, inner) || !inner->GetBinaryItem(2, key)) {
        link.closing = true;
        return;
    }
    uint8_t session[kSessionKeySize];
    Bytes encrypted;
    if (!RandomBytes(session, sizeof session) ||
        !EncryptSessionKey(key->data(), key->Size(), session, encrypted)) {
        link.closing = true;
        return;
    }
    clDataList keyItems, body;
    keyItems.AddNumber(kSecureKeyFormat);
    keyItems.AddNumber(int32_t(encrypted.size()));
    keyItems.AddBinary(encrypted.data(), encrypted.size());
    body.AddNumber(kSecureSessionKey);
    body.AddList(keyItems);
    Send(link, kSecureMessage, body);
    link.cipher.SetKey(session, sizeof session);
    std::memset(session, 0, sizeof session);
}

void CServers::HandleRouter(ServerLink& link, const Frame& frame) {
    if (frame.type == kSecureMessage) {
        HandleSecure(link, frame);
        return;
    }
    if (!link.cipher.HasKey()) {
        link.closing = true; // nothing but the handshake comes first
        return;
    }
    if (frame.type == LOGIN || frame.type == NEWUSERREQUEST) {
        if (frame.messageClass != 2 || link.role != LinkRole::Router) {
            link.closing = true; // credentials travel under the session key, to the router only
            return;
        }
        if (frame.type == LOGIN)
            HandleLogin(link, frame);
        else
            HandleNewUser(link, frame);
        return;
    }
    if (frame.type == LOGINWAITMODULE && link.role == LinkRole::WaitModule) {
        const char* user = nullptr;
        std::string name;
        bool ok = !link.authenticated && frame.body.GetStringItem(0, user) && user[0] &&
                  !NameTaken(LinkRole::WaitModule, 0, user, &link) &&
                  m_store.TakeTicket(std::string("handover:") + user, "handover", ServerNowMs(), name) &&
                  strcasecmp(name.c_str(), user) == 0;
        if (!ok) {
            Send(link, PWFAIL, RouterFailure(LOGINWAITMODULE, 4));
            return;
        }
        link.name = user;
        link.authenticated = true;
        m_store.AddSession(link.name, "wait");
        Send(link, PWSUCCESS, RouterAnswer(LOGINWAITMODULE, clDataList()));
        return;
    }
    if (!link.authenticated) return;
    if (frame.type == JOINWAITMODULE) {
        m_store.AddTicket("handover:" + link.name, link.name, "handover", ServerNowMs() + m_config.ticketMs);
        clDataList where;
        where.AddString(m_config.waitModule.host.c_str());
        Bytes port = FourBytesLE(m_config.waitModule.port);
        where.AddBinary(port.data(), port.size());
        Send(link, PWSUCCESS, RouterAnswer(JOINWAITMODULE, where));
    } else if (frame.type == LOBBY_MSG) {
        HandleLobbyDirectory(link, frame);
    } else if (frame.type == kProxyRelayMessage) {
        HandleServicesDirectory(link, frame);
    }
}

// Login answers: 4 no such user, 15 wrong password, 100 the store failed, 501 banned,
// 502 blocked, 512 locked. A new login of a name replaces the connection that held it.
void CServers::HandleLogin(ServerLink& link, const Frame& frame) {
    const char* user = nullptr;
    const char* password = nullptr;
    if (!frame.body.GetStringItem(0, user) || !frame.body.GetStringItem(1, password)) {
        Send(link, PWFAIL, RouterFailure(LOGIN, 4));
        return;
    }
    static const struct {
        LoginCheck check;
        uint32_t code;
    } kCodes[] = {{LoginCheck::NoSuchUser, 4},    {LoginCheck::WrongPassword, 15},
                  {LoginCheck::StoreFailed, 100}, {LoginCheck::Banned, 501},
                  {LoginCheck::Blocked, 502},     {LoginCheck::Locked, 512}};
    LoginCheck check = m_store.CheckLogin(user, password);
    for (const auto& c : kCodes) {
        if (c.check == check) {
            Send(link, PWFAIL, RouterFailure(LOGIN, c.code));
            return;
        }
    }
    for (auto& item : m_links) {
        ServerLink& other = *item.second;
        if (&other != &link && other.authenticated &&
            (other.role == LinkRole::Router || other.role == LinkRole::WaitModule) &&
            strcasecmp(other.name.c_str(), user) == 0)
            other.closing = true;
    }
    link.name = user;
    link.authenticated = true;
    m_store.AddSession(link.name, "router");
    Send(link, PWSUCCESS, RouterAnswer(LOGIN, clDataList()));
}

static bool NameCharactersValid(const std::string& name) {
    if (name.size() < 3 || name.size() > 15) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

static std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Account answers: 1 the name exists, 2 a name of the wrong form, 3 a forbidden word, 5 a reserved
// name, 11 a password of the wrong form, 13 a password holding the name, 100 the store failed.
void CServers::HandleNewUser(ServerLink& link, const Frame& frame) {
    static const char* const kReserved[] = {"admin",  "administrator", "root",
                                            "system", "moderator",     "support"};
    static const char* const kForbidden[] = {"idiot", "stupid", "moron"};
    const char* user = nullptr;
    const char* password = nullptr;
    if (!frame.body.GetStringItem(1, user) || !frame.body.GetStringItem(2, password)) {
        Send(link, PWFAIL, RouterFailure(NEWUSERREQUEST, 2));
        return;
    }
    std::string name = user, secret = password, lower = Lower(name);
    uint32_t code = 0;
    if (!NameCharactersValid(name)) code = 2;
    for (const char* word : kForbidden)
        if (!code && lower.find(word) != std::string::npos) code = 3;
    for (const char* word : kReserved)
        if (!code && lower == word) code = 5;
    if (!code && (secret.size() < 6 || secret.size() > 16)) code = 11;
    if (!code && Lower(secret).find(lower) != std::string::npos) code = 13;
    if (!code) {
        CreateResult created = m_store.CreateAccount(name, secret);
        code = created == CreateResult::Created ? 0 : created == CreateResult::Exists ? 1 : 100;
    }
    if (code)
        Send(link, PWFAIL, RouterFailure(NEWUSERREQUEST, code));
    else
        Send(link, PWSUCCESS, RouterAnswer(NEWUSERREQUEST, clDataList()));
}

static clDataList CodeWith(int32_t code, const clDataList& list) {
    clDataList body;
    body.AddNumber(code);
    body.AddList(list);
    return body;
}

// The lobby directory: the lobby login with its room announcements, and lobby-server addresses.
// An address request for a server the router does not know fails with 1, for one that is down
// with 2.
void CServers::HandleLobbyDirectory(ServerLink& link, const Frame& frame) {
    int32_t code = 0;
    clDataList* fields = nullptr;
    if (!frame.body.GetLong(0, code) || !frame.body.GetListItem(1, fields)) return;
    if (code == LB_LOBBYLOGIN) {
        link.lobbyClient = true;
        Send(link, LOBBY_MSG, CodeWith(PWSUCCESS, Numbers({LB_LOBBYLOGIN})));
        for (const RoomDef& room : m_config.rooms) {
            clDataList description;
            description.AddNumber(0); // a room
            description.AddString(room.name.c_str());
            description.AddNumber(room.group);
            description.AddNumber(room.server);
            for (int i = 0; i < 3; i++) description.AddNumber(0);
            for (int i = 0; i < 3; i++) description.AddString("");
            Send(link, LOBBY_MSG, CodeWith(LB_GROUPNEW, description));
        }
    } else if (code == LB_LOBBYSERVERJOIN) {
        int32_t server = 0;
        if (!fields->GetLong(0, server)) return;
        auto it = m_lobbies.find(server);
        clDataList answer;
        answer.AddNumber(LB_LOBBYSERVERJOIN);
        clDataList items;
        if (it == m_lobbies.end() || !it->second.up) {
            items.AddNumber(it == m_lobbies.end() ? 1 : 2);
            items.AddNumber(server);
            answer.AddList(items);
            Send(link, LOBBY_MSG, CodeWith(PWFAIL, answer));
            return;
        }
        items.AddNumber(server);
        items.AddString(it->second.endpoint.host.c_str());
        items.AddNumber(it->second.endpoint.port);
        answer.AddList(items);
        Send(link, LOBBY_MSG, CodeWith(PWSUCCESS, answer));
    }
}

// The services directory: every service is offered on the one proxy, server id 1.
void CServers::HandleServicesDirectory(ServerLink& link, const Frame& frame) {
    const int32_t kProxyServerId = 1;
    int32_t code = 0;
    clDataList* fields = nullptr;
    if (!frame.body.GetLong(0, code) || !frame.body.GetListItem(1, fields)) return;
    if (code == kServiceJoin) {
        const char* name = nullptr;
        int32_t x = 0, y = 0;
        if (!fields->GetStringItem(0, name) || !fields->GetLong(1, x) || !fields->GetLong(2, y)) return;
        clDataList items, answer;
        if (!m_config.proxy.enabled) {
            items.AddNumber(1);
            items.AddString(name);
            items.AddNumber(x);
            items.AddNumber(y);
            Send(link, kProxyRelayMessage, CodeWith(PWFAIL, CodeWith(kServiceJoin, items)));
            return;
        }
        clDataList server, servers;
        server.AddNumber(kProxyServerId);
        server.AddString(m_config.proxy.host.c_str());
        server.AddNumber(m_config.proxy.port);
        servers.AddList(server);
        items.AddString(name);
        items.AddNumber(x);
        items.AddNumber(y);
        items.AddList(servers);
        Send(link, kProxyRelayMessage, CodeWith(PWSUCCESS, CodeWith(kServiceJoin, items)));
    } else if (code == kServiceServer) {
        int32_t server = 0;
        if (!fields->GetLong(0, server)) return;
        bool known = m_config.proxy.enabled && server == kProxyServerId;
        Send(link, kProxyRelayMessage,
             known ? CodeWith(PWSUCCESS, CodeWith(kServiceServer, Numbers({server})))
                   : CodeWith(PWFAIL, CodeWith(kServiceServer, Numbers({server, 1}))));
    }
    // sub-codes 3 and 4 (wait-module login succeeded or failed) need no answer
}

// A lobby server takes a login only for a name with a live session, once per name; it answers
// every request it does not serve with a failure (code 1).
void CServers::HandleLobbyServer(ServerLink& link, const Frame& frame) {
    if (frame.type == LOBBYSERVERLOGIN) {
        const char* user = nullptr;
        int32_t refusal = 0;
        if (link.authenticated || !frame.body.GetStringItem(0, user) || !user[0])
            refusal = 4;
        else if (!m_store.HasLiveSession(user))
            refusal = 4;
        else if (NameTaken(LinkRole::Lobby, link.lobbyId, user, &link))
            refusal = 3;
        if (refusal) {
            Send(link, PWFAIL, CodeWith(LOBBYSERVERLOGIN, Numbers({refusal, link.lobbyId})));
            return;
        }
        link.name = user;
        link.authenticated = true;
        Send(link, PWSUCCESS, CodeWith(LOBBYSERVERLOGIN, Numbers({link.lobbyId})));
        return;
    }
    if (frame.type != LOBBY_MSG) return;
    int32_t code = 0, group = 0;
    clDataList* fields = nullptr;
    if (!frame.body.GetLong(0, code)) return;
    if (frame.body.GetListItem(1, fields)) fields->GetLong(0, group);
    clDataList answer;
    answer.AddNumber(code);
    answer.AddList(Numbers({link.authenticated ? 1 : 4, group}));
    Send(link, LOBBY_MSG, CodeWith(PWFAIL, answer));
}

static clDataList TextCode(uint8_t answered, const char* code) {
    clDataList reason;
    reason.AddString(code);
    return RouterAnswer(answered, reason);
}

// The proxy: LOGIN [user, version] for a name with a live session, then JOINWAITMODULE names the
// services wait module and a one-time login text; after that it says nothing more.
void CServers::HandleProxy(ServerLink& link, const Frame& frame) {
    if (link.silent) return;
    if (frame.type == LOGIN) {
        const char* user = nullptr;
        if (link.authenticated || !frame.body.GetStringItem(0, user) || !user[0] ||
            !m_store.HasLiveSession(user) || NameTaken(LinkRole::Proxy, 0, user, &link)) {
            Send(link, PWFAIL, TextCode(LOGIN, "4"));
            return;
        }
        link.name = user;
        link.authenticated = true;
        Send(link, PWSUCCESS, RouterAnswer(LOGIN, clDataList()));
    } else if (frame.type == JOINWAITMODULE) {
        if (!link.authenticated) {
            Send(link, PWFAIL, TextCode(JOINWAITMODULE, "4"));
            return;
        }
        std::string ticket = RandomToken(kWaitModuleLoginTextMax - 3);
        m_store.AddTicket(ticket, link.name, "services", ServerNowMs() + m_config.ticketMs);
        clDataList where;
        where.AddString(ticket.c_str());
        where.AddString(m_config.services.host.c_str());
        where.AddNumber(m_config.services.port);
        Send(link, PWSUCCESS, RouterAnswer(JOINWAITMODULE, where));
        link.silent = true;
    }
}

// The services wait module: LOGINWAITMODULE with the proxy's login text, then every relayed
// request gets the same fixed answer.
void CServers::HandleServicesModule(ServerLink& link, const Frame& frame) {
    if (frame.type == LOGINWAITMODULE) {
        const char* text = nullptr;
        std::string name;
        if (link.authenticated || !frame.body.GetStringItem(0, text) ||
            !m_store.TakeTicket(text, "services", ServerNowMs(), name) ||
            NameTaken(LinkRole::Services, 0, name, &link)) {
            Send(link, PWFAIL, TextCode(LOGINWAITMODULE, "4"));
            return;
        }
        link.name = name;
        link.authenticated = true;
        Send(link, PWSUCCESS, RouterAnswer(LOGINWAITMODULE, clDataList()));
        return;
    }
    if (frame.type != kProxyRelayMessage || !link.authenticated) return;
    int32_t code = 0, number = 0;
    clDataList* request = nullptr;
    if (!frame.body.GetLong(0, code) || !frame.body.GetLong(1, number) || !frame.body.GetListItem(2, request))
        return;
    const char* requestId = "0";
    clDataList* fields = nullptr;
    if (request->GetListItem(1, fields)) fields->GetStringItem(0, requestId);
    clDataList columns, column, rows, row, result, status, answer;
    column.AddString("name");
    column.AddString("text");
    columns.AddList(column);
    row.AddString(link.name.c_str());
    rows.AddList(row);
    result.AddString(requestId);
    result.AddString("ok");
    result.AddList(columns);
    result.AddList(rows);
    status.AddNumber(PWSUCCESS);
    status.AddList(CodeWith(1, result));
    answer.AddNumber(code);
    answer.AddNumber(number);
    answer.AddList(status);
    Send(link, kProxyRelayMessage, answer);
}
