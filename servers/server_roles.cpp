// The servers' poll loop, listeners and links, and what each role answers.
#include "servers/server_roles.h"

#include "online_sdk/message_names.h"
#include "online_sdk/service_keys.h"
#include "online_sdk/wire_constants.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// Runs several server roles from one poll loop on one thread, with a database behind it and worker
// threads for password hashing. ParseServerArguments fills the configuration, Start opens the
// store, workers and listeners, Run repeats Step, and Stop drains and closes. In a Step, bytes go
// from ReadLink to ProcessInput, whole frames go through Handle to the handler of the link's role,
// and answers leave through Send. A login or a new account takes a detour: it becomes a HashJob,
// and Finished resumes it when the worker is done. Links refer to each other and to jobs by serial
// number, because a link may be gone when its answer arrives. Close just marks a link; CloseLink
// undoes its sessions, groups and counts later.
static std::atomic<int64_t> g_clockOffset{0};

// Milliseconds of the steady clock, which wall-clock changes do not move. The value means nothing
// across a reboot, so times kept in the store need the extra test in LockedOut.
int64_t ServerNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           g_clockOffset.load();
}

// Shifts each later ServerNowMs reading, so idle limits, tickets, lockouts and delays run out
// sooner by that much. The deadline in Stop reads the steady clock directly and is not moved.
void ServerClockAdvance(int64_t ms) {
    g_clockOffset += ms;
}

// How much of a connection's input is read ahead of the message being handled, and how many
// messages of one connection are handled before the others get their turn.
constexpr size_t kReadAhead = 65536;
// A link with 100 messages waiting gets 64 handled, is marked ready, and gets the other 36 in the
// next step, which then polls without waiting.
constexpr int kMessagesPerTurn = 64;
// Counts per listener and per step. What stays queued keeps the listener readable, so the next
// poll reports it again.
constexpr int kAcceptsPerTurn = 256;
// A lower bound on the gap between timer runs: a quiet loop sleeps up to 100 ms in poll, so timers
// may run later than this.
constexpr int kTimersEveryMs = 20;
// Applies to all listeners at once, since Step leaves them all out of the poll until the pause is
// over.
constexpr int kAcceptPauseMs = 100;

// ---- the command line

// [HOST:]PORT; without a host the role listens on the listen address.
static bool ParseEndpoint(const std::string& text, ServerEndpoint& endpoint) {
    size_t colon = text.rfind(':');
    if (colon == 0) return false;
    endpoint.host = colon == std::string::npos ? std::string() : text.substr(0, colon);
    std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    char* end = nullptr;
    long value = std::strtol(port.c_str(), &end, 10);
    // The whole port text must be digits up to its end, so "70x" fails, and an overflowing number
    // fails because strtol returns its largest value. Port 0 passes and lets the system pick one,
    // which Listen reads back.
    if (port.empty() || *end != '\0' || value < 0 || value > 65535) return false;
    endpoint.port = uint16_t(value);
    endpoint.enabled = true;
    return true;
}

// Both bounds are inclusive. The value is written even when the result is false, so callers must
// test the result before they use it.
static bool ParseNumber(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

// Takes dotted IPv4 text and the one word localhost. No other name is looked up, so parsing cannot
// stall on a resolver.
static bool ParseIPv4(const std::string& text, in_addr& address) {
    return inet_pton(AF_INET, text == "localhost" ? "127.0.0.1" : text.c_str(), &address) == 1;
}

static bool IsLoopback(const in_addr& address) {
    return (ntohl(address.s_addr) >> 24) == 127;
}

// Reads the options as pairs of name and value and stops at the first error with its text in
// error. The configuration may then be half filled and should not be used. A repeated single
// option keeps its last value, while lobbies and rooms add up.
bool ParseServerArguments(int argc, char** argv, ServerConfig& config, std::string& error) {
    // Each row ties an option to an int field and its inclusive range. The upper bounds fit an
    // int, which the narrowing after ParseNumber relies on; a new row must keep to that.
    struct NumberOption {
        const char* name;
        int* value;
        long low, high;
    } numbers[] = {
        {"--keepalive-ms", &config.keepAliveMs, 10, 3600000},
        {"--idle-ms", &config.idleMs, 10, 36000000},
        {"--pbkdf2-iterations", &config.pbkdf2Iterations, 1, 10000000},
        {"--workers", &config.workers, 1, 64},
        {"--max-connections", &config.maxConnections, 1, 1000000},
        {"--max-per-address", &config.maxPerAddress, 1, 1000000},
        {"--max-message", &config.maxMessage, 64, int(kMaxMessageSize)},
        {"--max-output", &config.maxOutput, 4096, 1 << 30},
        {"--login-ms", &config.loginMs, 10, 36000000},
        {"--handover-ms", &config.handoverMs, 10, 3600000},
        {"--ticket-ms", &config.ticketMs, 10, 3600000},
        {"--account-failures", &config.accountFailures, 1, 1000000},
        {"--address-failures", &config.addressFailures, 1, 1000000},
        {"--free-failures", &config.freeFailures, 0, 1000000},
        {"--login-delay-ms", &config.loginDelayMs, 0, 3600000},
        {"--login-delay-max-ms", &config.loginDelayMaxMs, 0, 3600000},
        {"--lockout-ms", &config.lockoutMs, 10, 2000000000},
        {"--accounts-per-address", &config.accountsPerAddress, 1, 1000000},
        {"--account-window-ms", &config.accountWindowMs, 10, 2000000000},
        {"--stop-ms", &config.stopMs, 0, 600000},
        {"--request-ms", &config.requestMs, 10, 3600000},
    };
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        // An option at the very end has no partner, so it is refused before its value would be
        // read past the last argument.
        if (i + 1 >= argc) {
            error = "missing value after " + option;
            return false;
        }
        std::string value = argv[++i];
        long number = 0;
        bool ok = true, known = false;
        for (const NumberOption& n : numbers) {
            if (option != n.name) continue;
            known = true;
            ok = ParseNumber(value, n.low, n.high, number);
            if (ok) *n.value = int(number);
        }
        // An empty branch on purpose: the table above has dealt with the option, and the chain
        // must not reach the unknown-option error.
        if (known) {
        } else if (option == "--db") {
            config.database = value;
        } else if (option == "--listen") {
            in_addr address;
            // The wildcard address is refused because the listen address also becomes the host of
            // endpoints given without one, and those hosts are sent to clients as places to
            // connect to.
            ok = ParseIPv4(value, address) && address.s_addr != htonl(INADDR_ANY);
            config.listen = value;
        } else if (option == "--router") {
            ok = ParseEndpoint(value, config.router);
        } else if (option == "--wait-module") {
            ok = ParseEndpoint(value, config.waitModule);
        } else if (option == "--proxy") {
            ok = ParseEndpoint(value, config.proxy);
        } else if (option == "--services") {
            ok = ParseEndpoint(value, config.services);
        } else if (option == "--lobby" || option == "--lobby-at") {
            // ID=[HOST:]PORT, so "2=7100" is lobby server 2 on port 7100. With --lobby this
            // process listens for it; with --lobby-at it is merely known and watched at that
            // address.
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
        } else if (option == "--keys") {
            // the chat link's keys, from the file the program reads too (online_sdk/service_keys.h)
            ok = LoadServiceKeys(value.c_str());
        } else if (option == "--chat") {
            ok = ParseEndpoint(value, config.chat);
        } else if (option == "--ircd") {
            ok = ParseEndpoint(value, config.ircd);
        } else if (option == "--http") {
            ok = ParseEndpoint(value, config.http);
        } else if (option == "--list-router" || option == "--list-chat") {
            // HOST:PORT named by the server-list page
            ServerEndpoint& named = option == "--list-router" ? config.listRouter : config.listChat;
            // Stricter than the listening options: nothing fills in an empty host here and no
            // socket will replace port 0, so both must be given. Blanks, line ends, '=' and
            // brackets in the host are refused.
            ok = ParseEndpoint(value, named) && !named.host.empty() && named.host.size() <= 128 &&
                 named.host.find_first_of(" \t\r\n=[]") == std::string::npos && named.port != 0;
        } else if (option == "--rooms") {
            // lines GROUP SERVER LANGUAGE NAME; '#' starts a comment line
            FILE* file = std::fopen(value.c_str(), "r");
            ok = file != nullptr;
            char line[512];
            // The first bad line clears ok and ends the loop, and the whole option then fails.
            // Rooms read before that line are already in the list.
            while (ok && file && std::fgets(line, sizeof line, file)) {
                long group = 0, server = 0, language = 0;
                int used = 0;
                if (line[0] == '#' || line[0] == '\n') continue;
                // %n stores how far the scan came and is not counted in the result, hence the test
                // for 3. For "101 2 1 Blue Room" used is 8, and the rest of the line is the name
                // with its blanks.
                ok = std::sscanf(line, "%ld %ld %ld %n", &group, &server, &language, &used) == 3 &&
                     group > 0 && server > 0 && (language == 0 || language == 1);
                std::string name = ok ? std::string(line + used) : "";
                while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
                // The length is tested after the line end is cut off, so 32 bytes are there for
                // the name itself.
                ok = ok && !name.empty() && name.size() <= 32;
                if (ok) config.rooms.push_back({int32_t(group), name, int32_t(server), int32_t(language)});
            }
            if (file) std::fclose(file);
        } else if (option == "--match-ms") {
            ok = ParseNumber(value, 1, 86400000, number);
            config.matchMs = int(number);
        } else if (option == "--system-page") {
            // KIND:TEXT
            size_t colon = value.find(':');
            ok = colon != std::string::npos && ParseNumber(value.substr(0, colon), 0, 1000000, number);
            config.systemPage = ok;
            config.systemPageKind = int32_t(number);
            if (ok) config.systemPageText = value.substr(colon + 1);
        } else if (option == "--log-level") {
            static const char* const kLevels[] = {"error", "warn", "info", "debug"};
            ok = false;
            // The position in the list is the level that is stored and that Log compares: "info"
            // gives 2, which lets levels 0 to 2 through and drops debug.
            for (int level = 0; level < 4; level++)
                if (value == kLevels[level]) {
                    config.logLevel = level;
                    ok = true;
                }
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
    // The router makes the hand-overs and the wait module takes them from the same map in memory,
    // so one without the other in this process could not complete a login.
    if (config.router.enabled != config.waitModule.enabled) {
        error = "--router and --wait-module go together";
        return false;
    }
    // The same bond as above: the proxy's tickets live in m_tickets, where only the services wait
    // module of this process redeems them.
    if (config.proxy.enabled != config.services.enabled) {
        error = "--proxy and --services go together";
        return false;
    }
    return true;
}

// ---- the log

std::string Quoted(const std::string& text) {
    std::string out;
    // At most 40 bytes are looked at, which bounds the log text to 160 characters however long the
    // client's input is.
    for (size_t i = 0; i < text.size() && i < 40; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The blank is escaped too, so a name stays one word in a log line: "a b" becomes a\x20b.
        // Quotes, backslashes, control bytes and bytes from 127 up get the same form, so input
        // cannot start a new log line.
        if (c > 32 && c < 127 && c != '"' && c != '\\') {
            out += char(c);
        } else {
            // Room for the backslash, the x, two hex digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out.empty() ? "\"\"" : out;
}

// The monitor role has no case of its own and takes the default, so a new role must get a case or
// it is logged as a monitor.
static const char* RoleName(LinkRole role) {
    switch (role) {
    case LinkRole::Router: return "router";
    case LinkRole::WaitModule: return "wait-module";
    case LinkRole::Lobby: return "lobby";
    case LinkRole::Proxy: return "proxy";
    case LinkRole::Services: return "services";
    case LinkRole::Chat: return "chat";
    case LinkRole::Ircd: return "ircd";
    case LinkRole::Http: return "http";
    default: return "monitor";
    }
}

std::string LinkText(const ServerLink& link) {
    // The serial names the connection rather than its descriptor, because the system hands
    // descriptors out again and serials keep counting up.
    return "connection=" + std::to_string(link.serial) + " role=" + RoleName(link.role) +
           " address=" + link.address;
}

// Higher levels mean more detail, and the level is also the index into kLevels, so it must stay
// within 0 to 3. The sink receives the line without a line end; standard error gets one added.
void CServers::Log(int level, const std::string& line) {
    if (level > m_config.logLevel) return;
    static const char* const kLevels[] = {"error", "warn", "info", "debug"};
    char stamp[32];
    // The stamp is wall-clock time in UTC, for people to read. It cannot be compared with
    // ServerNowMs values.
    std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string text = std::string(stamp) + " " + kLevels[level] + " " + line;
    if (m_config.logSink) {
        m_config.logSink(text);
    } else {
        text += '\n';
        std::fputs(text.c_str(), stderr);
    }
}

// ---- sockets

static void NonBlocking(int fd) {
    // The old flags are kept and one is added. The loop reads and writes until the system says it
    // would block; a blocking descriptor there would halt every other connection.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Just keeps the configuration. The database, the workers and the sockets wait for Start, which
// can report a failure.
CServers::CServers(const ServerConfig& config) : m_config(config) {}

// After Stop the links and listeners are already empty, so the loops matter when Start failed
// halfway or Stop was not called. The workers end first, before the members they report to are
// taken apart.
CServers::~CServers() {
    m_workers.Stop();
    for (auto& item : m_links) close(item.second->fd);
    for (Listener& l : m_listeners) close(l.fd);
    if (m_reserveFd >= 0) close(m_reserveFd);
}

// A role's address: its own host (loopback, or the listen address) or the listen address.
static bool BindAddressOf(const ServerEndpoint& endpoint, const std::string& listen, sockaddr_in& address) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    const std::string& host = endpoint.host.empty() ? listen : endpoint.host;
    in_addr wanted, allowed;
    if (!ParseIPv4(host, wanted) || !ParseIPv4(listen, allowed)) return false;
    address.sin_addr = wanted;
    return IsLoopback(wanted) || wanted.s_addr == allowed.s_addr;
}

bool CServers::Listen(ServerEndpoint& endpoint, LinkRole role, int32_t lobbyId, const std::string& label,
                      std::string& error) {
    sockaddr_in address;
    if (!BindAddressOf(endpoint, m_config.listen, address)) {
        error = label + ": only loopback addresses and the listen address are served";
        return false;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // Lets a restarted server bind its port again while connections of the previous run still
    // linger in TIME_WAIT.
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4096) != 0) {
        // The error text is taken before close, which could change errno.
        error = label + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    // With port 0 the system chose the port, and this is where it becomes known. It goes back into
    // the endpoint, which is a reference into the configuration.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    NonBlocking(fd);
    m_listeners.push_back({fd, role, lobbyId});
    // Clients are later told this host by the router's and proxy's answers, so it must not stay
    // empty.
    if (endpoint.host.empty()) endpoint.host = m_config.listen;
    endpoint.port = ntohs(address.sin_port);
    std::printf("listening %s %s %u\n", label.c_str(), endpoint.host.c_str(), unsigned(endpoint.port));
    Log(LOG_INFO,
        "listening role=" + label + " address=" + endpoint.host + ":" + std::to_string(endpoint.port));
    return true;
}

// Out of descriptors, the reserve one is given up for a moment to accept and close a connection.
static int OpenReserve() {
    // Gives -1 when even this fails; Accept then tries to open it again on its next call.
    return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Order matters: the store opens before the router is recorded in it, and the listeners open
// before their endpoints are used, since listening fills in missing hosts and ports. On false,
// what was opened so far is left for the destructor.
bool CServers::Start(std::string& error) {
    rlimit limit;
    // Each connection takes a descriptor, so the soft limit is raised to the hard one. A refusal
    // is not an error: the limit is read again afterwards, and the value in force goes into the
    // start line of the log.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    getrlimit(RLIMIT_NOFILE, &limit);
    if (!m_store.Open(m_config.database, m_config.pbkdf2Iterations, &error)) return false;
    // Marks the router and session rows of this run. The same value goes with each session added
    // or removed and with the router's entry at the end.
    m_owner = RandomToken(16);
    if (m_owner.empty()) {
        error = "the random source failed";
        return false;
    }
    if (m_config.router.enabled && !m_store.RegisterRouter(m_owner)) { // a new router: nobody is logged in
        error = "cannot record the router in " + m_config.database;
        return false;
    }
    // Stands in for the salt of names that do not exist. Its 16 bytes match the length
    // HandleNewUser gives to real salts.
    m_dummySalt.assign(16, 0);
    if (!RandomBytes(m_dummySalt.data(), m_dummySalt.size()) || !m_workers.Start(m_config.workers)) {
        error = "cannot start the workers";
        return false;
    }
    m_reserveFd = OpenReserve();
    // The endpoint is copied into m_lobbies after Listen, which may have replaced port 0 by the
    // real one; copied earlier, the watcher and the clients would get port 0. A lobby served
    // elsewhere skips Listen and just gets its host filled in.
    for (LobbyServerDef& def : m_config.lobbies) {
        if (def.local &&
            !Listen(def.endpoint, LinkRole::Lobby, def.id, "lobby-" + std::to_string(def.id), error))
            return false;
        if (def.endpoint.host.empty()) def.endpoint.host = m_config.listen;
        m_lobbies[def.id].endpoint = def.endpoint;
    }
    if (m_config.router.enabled &&
        (!Listen(m_config.router, LinkRole::Router, 0, "router", error) ||
         !Listen(m_config.waitModule, LinkRole::WaitModule, 0, "wait-module", error)))
        return false;
    if (m_config.proxy.enabled && (!Listen(m_config.proxy, LinkRole::Proxy, 0, "proxy", error) ||
                                   !Listen(m_config.services, LinkRole::Services, 0, "services", error)))
        return false;
    if (m_config.chat.enabled && !Listen(m_config.chat, LinkRole::Chat, 0, "chat", error)) return false;
    if (m_config.http.enabled && !Listen(m_config.http, LinkRole::Http, 0, "http", error)) return false;
    LoadMatches();
    // Without any configured room each lobby server gets one: lobby server 2 gets group 2 * 100 +
    // 1 = 201, named "Room 2".
    if (m_config.rooms.empty())
        for (const LobbyServerDef& def : m_config.lobbies)
            m_config.rooms.push_back({def.id * 100 + 1, "Room " + std::to_string(def.id), def.id});
    Log(LOG_INFO, "start listen=" + m_config.listen + " workers=" + std::to_string(m_config.workers) +
                      " descriptors=" + std::to_string(uint64_t(limit.rlim_cur)) +
                      " schema=" + std::to_string(m_store.SchemaVersion()));
    std::printf("ready\n");
    // Standard output is buffered in full when it goes to a pipe, so without this a program
    // waiting for the ports or for "ready" would see nothing.
    std::fflush(stdout);
    return true;
}

// The stop descriptor is looked at between steps without waiting, so a stop may be noticed up to
// about 100 ms late. A negative descriptor turns this off.
void CServers::Run(int stopFd) {
    while (!m_stopping) {
        if (stopFd >= 0) {
            pollfd item{stopFd, POLLIN, 0};
            if (poll(&item, 1, 0) > 0) break;
        }
        Step(100);
    }
    Stop();
}

// A link that is closing counts as gone, although it stays in the map until the end of the step.
// Code that kept a serial across a step or a hash must come through here and handle null.
ServerLink* CServers::LinkOf(uint64_t serial) {
    auto it = m_links.find(serial);
    return it == m_links.end() || it->second->closing ? nullptr : it->second.get();
}

// One turn of the loop: poll, finish hashed jobs, accept, serve each link, run timers, then remove
// closed links. A link accepted in this turn has no poll entry yet and is served from the next
// one.
void CServers::Step(int waitMs) {
    std::vector<pollfd> items;
    // without even the reserve descriptor the listeners wait a moment rather than spin
    if (!m_stopping && ServerNowMs() >= m_acceptPausedUntil)
        for (const Listener& l : m_listeners) items.push_back({l.fd, POLLIN, 0});
    // The index ranges depend on this order. With 3 listeners they take 0 to 2, the wake
    // descriptor is 3 and links start at 4; during an accept pause wakeAt is 0, so the accept loop
    // does nothing.
    size_t wakeAt = items.size();
    items.push_back({m_workers.WakeDescriptor(), POLLIN, 0});
    size_t firstLink = items.size();
    std::vector<uint64_t> order;
    bool ready = false;
    for (auto& item : m_links) {
        ServerLink& link = *item.second;
        short events = 0;
        // A link whose buffer holds a largest message plus the read-ahead is not read further. The
        // bytes then wait in the system's buffers, and TCP slows the sender down.
        if (!m_stopping && link.in.size() - link.inStart < m_config.maxMessage + kReadAhead) events |= POLLIN;
        // Asked for only while bytes are unsent. A socket is writable most of the time, so asking
        // without need would make poll return at once, over and over.
        if (link.outStart < link.out.size()) events |= POLLOUT;
        items.push_back({link.fd, events, 0});
        order.push_back(item.first);
        // Messages already in the buffer cause no new event on the socket, so a link with some
        // left makes the poll return at once. While a hash is pending they could not be handled
        // anyway.
        ready = ready || (link.ready && link.pending == 0);
    }
    poll(items.data(), nfds_t(items.size()), ready ? 0 : waitMs);
    if (items[wakeAt].revents & POLLIN) {
        // the new accounts of the batch are written in one transaction before any is answered
        std::vector<HashJob> done = m_workers.Take();
        bool batch = m_store.Begin();
        // A new account whose client has gone is not written: the client would not learn of it,
        // and the name would be taken.
        for (HashJob& job : done)
            if (job.request == NEWUSERREQUEST && LinkOf(job.link))
                job.stored = int(m_store.InsertAccount(job.name, job.salt, job.hash, job.iterations));
        // If the commit fails, accounts noted as created do not exist after all, so their result
        // is changed before Finished tells the clients.
        if (batch && !m_store.Commit())
            for (HashJob& job : done)
                if (job.stored == int(CreateResult::Created)) job.stored = int(CreateResult::StoreFailed);
        // A second transaction gathers what the answers themselves write, such as session rows and
        // lockouts.
        batch = m_store.Begin();
        for (HashJob& job : done) Finished(job);
        if (batch) m_store.Commit();
    }
    for (size_t i = 0; i < wakeAt; i++)
        if (items[i].revents & POLLIN) Accept(m_listeners[i]);
    for (size_t i = firstLink; i < items.size(); i++) {
        // Looked up anew because an earlier job or link in this step may have closed it, for
        // instance a new login under the same name.
        ServerLink* link = LinkOf(order[i - firstLink]);
        if (!link) continue;
        // poll reports hang-ups and errors even when they were not asked for. They go through
        // recv, which then gives the reason for the close.
        if (!m_stopping && (items[i].revents & (POLLIN | POLLHUP | POLLERR))) ReadLink(*link);
        // Called without regard to new bytes: messages may be left over from the last turn or have
        // waited behind a hash.
        ProcessInput(*link);
        if (!link->closing && link->outStart < link->out.size()) WriteLink(*link);
    }
    if (ServerNowMs() >= m_nextTimers) {
        Timers();
        m_nextTimers = ServerNowMs() + kTimersEveryMs;
    }
    bool batch = false;
    // Close only marks, and the erasing happens here, after the handlers have returned, so a
    // ServerLink reference stays valid through a handler. If CloseLink marks a peer that the loop
    // has already passed, the peer goes in the next step.
    for (auto it = m_links.begin(); it != m_links.end();) {
        if (it->second->closing) {
            if (!batch) batch = m_store.Begin();
            CloseLink(*it->second);
            it = m_links.erase(it);
        } else {
            ++it;
        }
    }
    if (batch) m_store.Commit();
}

static std::string AddressText(const sockaddr_in& address) {
    // The question mark is what remains if the conversion fails, so the text is set in either
    // case.
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

void CServers::Accept(const Listener& listener) {
    if (m_reserveFd < 0) m_reserveFd = OpenReserve();
    for (int turn = 0; turn < kAcceptsPerTurn; turn++) {
        sockaddr_in peer;
        socklen_t length = sizeof peer;
        // The flags are set in the same call because an accepted socket does not inherit
        // non-blocking mode from its listener on Linux.
        int fd =
            accept4(listener.fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Closing the reserve frees one descriptor, the waiting connection takes it and is
            // closed, and the reserve is opened again. A connection left in the queue would keep
            // the listener readable and the loop spinning.
            if ((errno == EMFILE || errno == ENFILE) && m_reserveFd >= 0) {
                // out of descriptors: the waiting connection is taken and closed, never left queued
                close(m_reserveFd);
                int taken = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (taken >= 0) close(taken);
                m_reserveFd = OpenReserve();
                Log(LOG_WARN, "limit kind=descriptors role=" + std::string(RoleName(listener.role)));
                if (taken >= 0) continue;
            }
            if (errno == EMFILE || errno == ENFILE) m_acceptPausedUntil = ServerNowMs() + kAcceptPauseMs;
            return;
        }
        std::string address = AddressText(peer);
        const char* limit = nullptr;
        // The lookup by address comes last because it creates an entry in the map; a connection
        // refused for the other reasons leaves no zero entry behind.
        if (m_stopping)
            limit = "stopping";
        else if (m_clientCount >= size_t(m_config.maxConnections))
            limit = "connections";
        else if (m_perAddress[address] >= size_t(m_config.maxPerAddress))
            limit = "connections-per-address";
        if (limit) {
            close(fd);
            Log(LOG_WARN, std::string("limit kind=") + limit + " role=" + RoleName(listener.role) +
                              " address=" + address);
            continue;
        }
        int on = 1;
        // Small answers go out at once instead of waiting to be joined with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto link = std::make_unique<ServerLink>();
        // Serials are not handed out twice, so a late hash result or a stale peer number cannot
        // reach another client's link.
        link->serial = m_nextSerial++;
        link->fd = fd;
        link->role = listener.role;
        link->lobbyId = listener.lobbyId;
        link->address = address;
        // All times start at now. Left at zero, a new link would look idle for as long as the
        // clock has run and be dropped by the next Timers.
        link->opened = link->lastMessage = link->lastSend = link->lastAnswer = ServerNowMs();
        // This count and the next are taken back in CloseLink, once per link, and the two places
        // must stay in step.
        m_perAddress[address]++;
        m_clientCount++;
        Log(LOG_INFO, "open " + LinkText(*link));
        m_links[link->serial] = std::move(link);
    }
}

void CServers::Close(ServerLink& link, const char* reason) {
    // The first reason is kept for the log, and later calls do nothing. The descriptor stays open
    // until CloseLink, but Step writes no more to the link, so a last answer has just the one
    // attempt Send makes at once.
    if (link.closing) return;
    link.closing = true;
    link.reason = reason;
}

// Writes the log line and nothing else. A caller that wants the connection ended must call Close
// as well.
void CServers::Refuse(ServerLink& link, const char* kind) {
    Log(LOG_WARN, "refused " + LinkText(link) + " kind=" + kind);
}

// Bytes are read into one buffer of the loop and only what came is kept: a quiet connection
// holds no buffer of its own.
void CServers::ReadLink(ServerLink& link) {
    // Shared by all links, which works because a single thread reads and the bytes are copied out
    // before the next recv.
    static uint8_t chunk[kReadAhead];
    size_t cap = size_t(m_config.maxMessage) + kReadAhead;
    while (link.in.size() - link.inStart < cap) {
        // At least 1 whenever the loop runs, so a result of 0 from recv means the peer closed and
        // not an empty request.
        size_t room = std::min<size_t>(cap - (link.in.size() - link.inStart), sizeof chunk);
        ssize_t n = recv(link.fd, chunk, room, 0);
        if (n > 0) {
            link.in.insert(link.in.end(), chunk, chunk + n);
            continue;
        }
        if (n == 0)
            Close(link, "peer-closed");
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Close(link, "read-error");
        break;
    }
}

// An emptied buffer gives its memory back once it grew large.
static void Release(Bytes& buffer, size_t& start) {
    buffer.clear();
    start = 0;
    // clear keeps the memory, so the buffer is swapped with an empty one that takes the memory
    // along when it goes.
    if (buffer.capacity() > 16384) Bytes().swap(buffer);
}

// Whole messages are handled in order, a few at a turn; reading stops while a request is in hand.
void CServers::ProcessInput(ServerLink& link) {
    // HTTP, chat and IRC links carry their own formats, so their bytes must not reach ReadFrame.
    if (link.role == LinkRole::Http) {
        link.ready = false;
        ProcessHttp(link);
        return;
    }
    if (link.role == LinkRole::Chat || link.role == LinkRole::Ircd) {
        link.ready = false;
        if (link.role == LinkRole::Chat)
            ProcessChat(link);
        else
            ProcessIrcd(link);
        return;
    }
    Frame frame;
    int budget = kMessagesPerTurn;
    link.ready = false;
    // A login or new account sets pending, and the frames behind it stay in the buffer until
    // Finished. Answers therefore leave in the order of the requests.
    while (!link.closing && link.pending == 0) {
        if (budget-- == 0) {
            link.ready = true;
            break;
        }
        size_t taken = 0;
        ReadResult result = ReadFrame(link.in.data() + link.inStart, link.in.size() - link.inStart,
                                      link.cipher, frame, taken, uint32_t(m_config.maxMessage));
        // An incomplete frame stays in the buffer as it is and is read again from its start when
        // more bytes have come.
        if (result == ReadResult::NeedMore) break;
        if (result == ReadResult::Bad) {
            uint32_t stated = StatedSize(link.in.data() + link.inStart, link.in.size() - link.inStart);
            // Tells a message too long for this server's setting, but within the protocol's own
            // bound, apart from bytes that make no sense. Both end the link, under different
            // reasons, so an operator can see when --max-message is too small.
            if (stated > uint32_t(m_config.maxMessage) && stated <= kMaxMessageSize) {
                Log(LOG_WARN,
                    "limit kind=message-size " + LinkText(link) + " size=" + std::to_string(stated));
                Close(link, "message-limit");
            } else {
                Refuse(link, "unreadable");
                Close(link, "refused-frame"); // a message the server cannot read ends the connection
            }
            break;
        }
        link.inStart += taken;
        // Set for whole frames alone, keep-alives included, and read by the idle test in Timers.
        link.lastMessage = ServerNowMs();
        Handle(link, frame);
    }
    // the read part goes once it is the larger part: each byte is moved a bounded number of times
    if (link.inStart == link.in.size()) {
        Release(link.in, link.inStart);
    } else if (link.inStart >= kReadAhead && link.inStart * 2 >= link.in.size()) {
        // With 200000 bytes held and 120000 of them read, the 80000 left move to the front. With
        // 90000 read nothing moves yet, since twice that is still less than 200000.
        link.in.erase(link.in.begin(), link.in.begin() + long(link.inStart));
        link.inStart = 0;
    }
}

// Sends until the system takes no more. The rest stays in out, and Step asks poll for writability
// as long as something is there.
void CServers::WriteLink(ServerLink& link) {
    while (link.outStart < link.out.size()) {
        // Without MSG_NOSIGNAL a write to a connection the peer has closed would raise SIGPIPE and
        // by default end the whole process.
        ssize_t n =
            send(link.fd, link.out.data() + link.outStart, link.out.size() - link.outStart, MSG_NOSIGNAL);
        if (n > 0) {
            link.outStart += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Close(link, "write-error");
        break;
    }
    if (link.outStart == link.out.size()) {
        Release(link.out, link.outStart);
    } else if (link.outStart >= kReadAhead && link.outStart * 2 >= link.out.size()) {
        // The same rule as for input: the sent part is cut away once it is at least 65536 bytes
        // and half of the buffer.
        link.out.erase(link.out.begin(), link.out.begin() + long(link.outStart));
        link.outStart = 0;
    }
}

// Undoes what the link did elsewhere, then closes its descriptor. It must run once per link, since
// it lowers the counts, and the caller removes the link from the map afterwards.
void CServers::CloseLink(ServerLink& link) {
    if (link.peer)
        if (ServerLink* peer = LinkOf(link.peer)) {
            // The peer's reference back is cleared first, so its own CloseLink does not look for
            // this link again.
            peer->peer = 0;
            // The line must go out before Close, because a link marked as closing is not written
            // to by Step.
            if (peer->role == LinkRole::Ircd && !m_stopping) SendIrcdLine(*peer, "QUIT :link closed");
            Close(*peer, "peer-closed");
        }
    bool player = link.authenticated && (link.role == LinkRole::Router || link.role == LinkRole::WaitModule);
    // The player's absence is announced when no other link of the name is found, so the change
    // from router to wait module does not show as leaving as long as one of the two is open.
    if (player && !m_stopping && LinksOf(link.name, &link).empty()) PushPresence(link.name, false, &link);
    if (link.role == LinkRole::Lobby && !m_stopping) {
        // The group numbers are collected first and looked up again one by one, because leaving a
        // group may change m_groups while it is being walked through.
        std::vector<int32_t> joined;
        for (auto& item : m_groups)
            if (std::find(item.second.members.begin(), item.second.members.end(), link.serial) !=
                item.second.members.end())
                joined.push_back(item.first);
        for (int32_t id : joined) {
            auto it = m_groups.find(id);
            if (it != m_groups.end()) LeaveGroup(link, it->second);
        }
    }
    // The serial and the owner go along with the name, so the row is picked by connection. A login
    // that replaced this link has a row with another serial.
    if (link.authenticated && link.role == LinkRole::Router)
        m_store.RemoveSession(link.name, "router", int64_t(link.serial), m_owner);
    if (link.authenticated && link.role == LinkRole::WaitModule)
        m_store.RemoveSession(link.name, "wait", int64_t(link.serial), m_owner);
    // A lost monitor link is how the router learns that a lobby server is down. The retry time
    // lets WatchLobbyServers connect again later, and clients are told once because up is cleared
    // first.
    if (link.role == LinkRole::Monitor) {
        LobbyState& lobby = m_lobbies[link.lobbyId];
        lobby.monitor = 0;
        lobby.retryAt = ServerNowMs() + m_config.monitorRetryMs;
        if (lobby.up && !m_stopping) {
            lobby.up = false;
            clDataList gone;
            gone.AddNumber(LB_LOBBYSRVREMOVED);
            gone.AddList(Numbers({link.lobbyId}));
            Broadcast(gone, true);
        }
    } else {
        // the gateway's own link to the IRC server was never counted: it is no client
        if (link.role != LinkRole::Ircd) {
            // An address leaves the map with its last connection, so the map grows no larger than
            // the number of clients.
            if (--m_perAddress[link.address] == 0) m_perAddress.erase(link.address);
            m_clientCount--;
        }
        Log(LOG_INFO,
            "close " + LinkText(link) + " reason=" + (link.reason.empty() ? "closed" : link.reason));
    }
    close(link.fd);
}
static bool NameCharactersValid(const std::string& name) {
    // Between 3 and 15 bytes, each a letter, a digit, '_' or '-'. The casts below matter: a
    // negative char passed to isalnum is undefined behaviour.
    if (name.size() < 3 || name.size() > 15) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// Makes the key under which failures, lockouts and hand-overs are kept, so "Bob" and "BOB" share
// one count.
static std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Tries to write at once and leaves the rest for poll. The limit is tested after that attempt, so
// just what the client has not taken counts. The link may be closing on return, which callers that
// go on using it must allow for.
void CServers::Send(ServerLink& link, uint8_t type, const clDataList& body) {
    if (link.closing) return;
    Bytes bytes = WriteFrame(type, body);
    link.out.insert(link.out.end(), bytes.begin(), bytes.end());
    link.lastSend = ServerNowMs();
    WriteLink(link);
    if (link.out.size() - link.outStart > size_t(m_config.maxOutput)) {
        Log(LOG_WARN, "limit kind=output " + LinkText(link));
        Close(link, "output-limit"); // a client that does not read is not queued for without end
    }
}

// Reaches logged-in router and wait-module links, and with the flag only those that sent the lobby
// login. Send can mark a link as closing but does not erase it, so walking through the map stays
// valid.
void CServers::Broadcast(const clDataList& body, bool lobbyClientsOnly) {
    for (auto& item : m_links) {
        ServerLink& link = *item.second;
        bool routerSide = link.role == LinkRole::Router || link.role == LinkRole::WaitModule;
        if (routerSide && link.authenticated && (!lobbyClientsOnly || link.lobbyClient))
            Send(link, LOBBY_MSG, body);
    }
}

// Keep-alives to quiet links; silent, slow and never-logged-in clients dropped (never one that
// waits for an answer in hand); held logins let through; tickets and old failures forgotten;
// lobby servers watched.
void CServers::Timers() {
    int64_t now = ServerNowMs();
    LobbyTimers();
    for (auto& item : m_links) {
        ServerLink& link = *item.second;
        if (link.closing) continue;
        // A link with a hash in hand is passed over: its client can do nothing but wait, and a
        // held login may take long.
        if (link.pending == 0) {
            // only whole messages count: one byte at a time keeps nobody alive
            if (now - std::max(link.lastMessage, link.lastAnswer) > m_config.idleMs) {
                Close(link, "idle");
                continue;
            }
            bool mustLogIn = link.role == LinkRole::Router || link.role == LinkRole::WaitModule ||
                             link.role == LinkRole::Proxy || link.role == LinkRole::Services;
            // the time the client waited for the server's own answers does not count
            if (mustLogIn && !link.authenticated && now - link.opened - link.waited > m_config.loginMs) {
                Close(link, "login-deadline");
                continue;
            }
        }
        if (link.role == LinkRole::Http) {
            HttpTimers(link, now);
            continue;
        }
        // Keep-alives are frames, so chat and IRC links get none, a proxy link that has issued its
        // ticket stays quiet, and a router or wait-module link gets none before its key is set.
        bool mayTalk =
            !link.silent && link.role != LinkRole::Chat && link.role != LinkRole::Ircd &&
            ((link.role != LinkRole::Router && link.role != LinkRole::WaitModule) || link.cipher.HasKey());
        if (mayTalk && now - link.lastSend >= m_config.keepAliveMs) Send(link, STILLALIVE, clDataList());
    }
    // Just the front is tested, so a login with a shorter delay waits behind a longer one. While
    // stopping, all are released at once, so that Stop does not wait for their delays.
    while (!m_held.empty() && (m_held.front().at <= now || m_stopping)) {
        m_workers.Submit(std::move(m_held.front().job));
        m_held.pop_front();
    }
    // Hand-overs and tickets that were not used go here; both maps hold the same kind of entry.
    // erase returns the next position, which keeps the loop valid.
    for (auto* tickets : {&m_tickets, &m_handovers})
        for (auto it = tickets->begin(); it != tickets->end();)
            it = it->second.until < now ? tickets->erase(it) : std::next(it);
    // The time runs from the last failure, so a steady trickle of wrong passwords keeps its count.
    for (auto it = m_failures.begin(); it != m_failures.end();)
        it = now - it->second.last > m_config.lockoutMs ? m_failures.erase(it) : std::next(it);
    for (auto it = m_accountsMade.begin(); it != m_accountsMade.end();) {
        // Times are added at the back in order, so the oldest is in front and the loop can end at
        // the first one still inside the window.
        while (!it->second.empty() && now - it->second.front() > m_config.accountWindowMs)
            it->second.pop_front();
        it = it->second.empty() ? m_accountsMade.erase(it) : std::next(it);
    }
    WatchLobbyServers();
}

// Holds one plain connection to each lobby server, and while it is open the server counts as up.
// Runs with the router only, which is the role that tells clients about lobby servers.
void CServers::WatchLobbyServers() {
    if (!m_config.router.enabled || m_stopping) return;
    int64_t now = ServerNowMs();
    for (auto& item : m_lobbies) {
        LobbyState& lobby = item.second;
        if (lobby.monitor != 0 || now < lobby.retryAt) continue;
        sockaddr_in address;
        int fd = -1;
        if (BindAddressOf(lobby.endpoint, m_config.listen, address))
            fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Connected while still blocking, so the result is known here. A lobby server in this same
        // process works too: the system completes the connection from the listen queue before
        // Accept has run.
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) close(fd);
            lobby.retryAt = now + m_config.monitorRetryMs;
            continue;
        }
        NonBlocking(fd);
        auto link = std::make_unique<ServerLink>();
        link->serial = m_nextSerial++;
        link->fd = fd;
        link->role = LinkRole::Monitor;
        link->lobbyId = item.first;
        link->address = lobby.endpoint.host;
        // Keep-alives go out from both ends of this connection, and each one counts as a message,
        // so it does not run into the idle limit.
        link->opened = link->lastMessage = link->lastSend = link->lastAnswer = now;
        lobby.monitor = link->serial;
        lobby.up = true;
        m_links[link->serial] = std::move(link);
    }
}

// The chat link's own connection to the IRC server (on loopback), made once its AUTH is answered.
bool CServers::OpenIrcd(ServerLink& link) {
    // False means that the IRC server is not configured or not reachable, and then no descriptor
    // and no link are left behind.
    sockaddr_in address;
    int fd = -1;
    if (m_config.ircd.enabled && BindAddressOf(m_config.ircd, m_config.listen, address))
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return false;
    }
    NonBlocking(fd);
    auto upstream = std::make_unique<ServerLink>();
    upstream->serial = m_nextSerial++;
    upstream->fd = fd;
    upstream->role = LinkRole::Ircd;
    upstream->address = link.address;
    // Each link holds the other's serial, so whichever closes first takes the other with it in
    // CloseLink.
    upstream->peer = link.serial;
    upstream->authenticated = true;
    upstream->opened = upstream->lastMessage = upstream->lastSend = upstream->lastAnswer = ServerNowMs();
    link.peer = upstream->serial;
    // The chat link passed in stays valid, because the map holds links by pointer and adding one
    // does not move them.
    m_links[upstream->serial] = std::move(upstream);
    return true;
}

void CServers::Stop() {
    // A second call does nothing, so Stop may be called after Run, which already ends with it.
    if (m_stopped) return;
    // Must be set before the steps below: it ends accepting and reading, releases held logins and
    // silences the announcements in CloseLink.
    m_stopping = true;
    // the chat links end their IRC connections with QUIT
    for (auto& item : m_links)
        if (item.second->role == LinkRole::Chat && item.second->peer)
            if (ServerLink* upstream = LinkOf(item.second->peer))
                SendIrcdLine(*upstream, "QUIT :server stopping");
    Log(LOG_INFO, "stop connections=" + std::to_string(m_clientCount));
    for (Listener& l : m_listeners) close(l.fd);
    // Emptied so that neither the remaining steps nor the destructor touch descriptor numbers that
    // are closed.
    m_listeners.clear();
    // what is in hand is answered and sent, for a bounded time
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_config.stopMs);
    for (;;) {
        // Busy means hashes in work, logins held back or bytes unsent on a link that is not
        // closing.
        bool busy = m_workers.InFlight() > 0 || !m_held.empty();
        for (auto& item : m_links)
            busy = busy || (!item.second->closing && item.second->outStart < item.second->out.size());
        if (!busy || std::chrono::steady_clock::now() >= end) break;
        Step(10);
    }
    for (auto& item : m_links) {
        Close(*item.second, "stop");
        CloseLink(*item.second);
    }
    m_links.clear();
    // The store closes after the links and the router's entry, because both remove rows from it.
    m_workers.Stop();
    if (m_config.router.enabled) m_store.UnregisterRouter(m_owner);
    m_store.Close();
    m_stopped = true;
    Log(LOG_INFO, "stopped");
}

bool CServers::NameTaken(LinkRole role, int32_t lobbyId, const std::string& name,
                         const ServerLink* except) const {
    // Compares names without regard to case among open, logged-in links of the same role and lobby
    // number. One player may therefore be on two lobby servers at once, but not twice on one.
    for (auto& item : m_links) {
        const ServerLink& other = *item.second;
        if (&other != except && !other.closing && other.authenticated && other.role == role &&
            other.lobbyId == lobbyId && strcasecmp(other.name.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

// A credential-less login is taken only from the address of the name's live router session.
bool CServers::LiveFrom(const std::string& name, const std::string& address) {
    // The addresses come from the store and not from m_links, so the check does not depend on the
    // router running in this process.
    for (const std::string& live : m_store.LiveSessionAddresses(name))
        if (live == address) return true;
    return false;
}

// ---- what each role answers

void CServers::Handle(ServerLink& link, const Frame& frame) {
    // Such frames get no answer, but ProcessInput has already counted them as a sign of life.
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

// Runs on the loop's thread for jobs the workers have handed back, so it may touch links and the
// store like any other handler.
void CServers::Finished(HashJob& job) {
    ServerLink* link = LinkOf(job.link);
    if (!link) return; // the client went while its password was hashed
    link->lastAnswer = ServerNowMs();
    // The waiting time is added up for the login deadline in Timers: pending since 1000 and
    // answered at 1400 adds 400.
    if (--link->pending == 0) link->waited += link->lastAnswer - link->pendingSince;
    if (job.request == LOGIN)
        FinishLogin(*link, job);
    else
        FinishNewUser(*link, job);
    // Messages that came in behind the request cause no new socket event, so the link is marked to
    // be looked at.
    link->ready = true;
}
// The client sends its public key and gets back a fresh session key encrypted with it. A second
// handshake on the same link is refused like a malformed one, so a key, once set, stays for the
// life of the connection.
void CServers::HandleSecure(ServerLink& link, const Frame& frame) {
    int32_t subType = 0;
    clDataList* inner = nullptr;
    const clDataBin* key = nullptr;
    if (!frame.body.GetLong(0, subType) || subType != kSecurePublicKey || link.cipher.HasKey() ||
        !frame.body.GetListItem(1, inner) || !inner->GetBinaryItem(2, key)) {
        Refuse(link, "bad-handshake");
        Close(link, "refused-frame");
        return;
    }
    uint8_t session[kSessionKeySize];
    Bytes encrypted;
    // A failed random source and an unusable client key end the same way, before any key is set on
    // the link.
    if (!RandomBytes(session, sizeof session) ||
        !EncryptSessionKey(key->data(), key->Size(), session, encrypted)) {
        Refuse(link, "bad-handshake");
        Close(link, "refused-frame");
        return;
    }
    clDataList keyItems, body;
    keyItems.AddNumber(kSecureKeyFormat);
    keyItems.AddNumber(int32_t(encrypted.size()));
    keyItems.AddBinary(encrypted.data(), encrypted.size());
    body.AddNumber(kSecureSessionKey);
    body.AddList(keyItems);
    Send(link, kSecureMessage, body);
    // HasKey is true from here on, which is what HandleRouter demands before other messages and
    // Timers before keep-alives.
    link.cipher.SetKey(session, sizeof session);
    std::memset(session, 0, sizeof session);
}

// The order of the tests is the rule: first the handshake, then credentials, then the wait
// module's login, and everything further down needs a logged-in link.
void CServers::HandleRouter(ServerLink& link, const Frame& frame) {
    if (frame.type == kSecureMessage) {
        HandleSecure(link, frame);
        return;
    }
    if (!link.cipher.HasKey()) {
        Refuse(link, "before-handshake");
        Close(link, "refused-frame"); // nothing but the handshake comes first
        return;
    }
    if (frame.type == LOGIN || frame.type == NEWUSERREQUEST) {
        if (frame.messageClass != 2 || link.role != LinkRole::Router) {
            Refuse(link, frame.messageClass != 2 ? "credentials-in-clear" : "credentials-off-router");
            Close(link, "refused-frame"); // credentials travel under the session key, to the router only
            return;
        }
        if (frame.type == LOGIN)
            HandleLogin(link, frame);
        else
            HandleNewUser(link, frame);
        return;
    }
    if (frame.type == LOGINWAITMODULE && link.role == LinkRole::WaitModule) {
        HandleWaitModuleLogin(link, frame);
        return;
    }
    // Requests before a login are dropped without an answer, and the connection stays open until
    // the login deadline.
    if (!link.authenticated) return;
    if (HandleFriends(link, frame)) return;
    if (frame.type == JOINWAITMODULE) {
        // the hand-over: the name, once, soon, from this address
        m_handovers[Lower(link.name)] = {link.name, link.address, ServerNowMs() + m_config.handoverMs};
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

// LOGINWAITMODULE [user] takes the hand-over the router made for that name: once, before it
// expires, and only from the address the router saw.
void CServers::HandleWaitModuleLogin(ServerLink& link, const Frame& frame) {
    const char* user = nullptr;
    // Each test needs the one before it: user is set only when the item was found, and an empty
    // name is refused before it is compared with others.
    bool ok = !link.authenticated && frame.body.GetStringItem(0, user) && user[0] &&
              !NameTaken(LinkRole::WaitModule, 0, user, &link);
    auto it = ok ? m_handovers.find(Lower(user)) : m_handovers.end();
    ok = ok && it != m_handovers.end() && it->second.until >= ServerNowMs() &&
         it->second.address == link.address;
    // A refused try does not use the hand-over up; it stays until it is taken from the right
    // address or expires.
    if (!ok) {
        Refuse(link, "handover");
        Send(link, PWFAIL, RouterFailure(LOGINWAITMODULE, 4));
        return;
    }
    // Takes the spelling the router recorded, not the one in the message, and must come before
    // erase, which ends the entry's life.
    link.name = it->second.name;
    m_handovers.erase(it);
    link.authenticated = true;
    m_store.AddSession({link.name, "wait", link.address, int64_t(link.serial)}, m_owner);
    Log(LOG_INFO, "handover name=" + Quoted(link.name) + " address=" + link.address + " result=ok");
    Send(link, PWSUCCESS, RouterAnswer(LOGINWAITMODULE, clDataList()));
}

bool CServers::LockedOut(const std::string& key, int64_t now) {
    int64_t until = m_store.LockoutUntil(key);
    // a time further off than a whole lockout was written under another boot's clock
    return until > now && until - now <= m_config.lockoutMs;
}

// Counts live in memory and lockouts in the store, so a restart forgets the counts but keeps the
// lockouts.
void CServers::CountFailure(const std::string& key, int limit, const std::string& address) {
    Failures& failures = m_failures[key];
    failures.count++;
    failures.last = ServerNowMs();
    if (failures.count >= limit) {
        // Counting begins afresh after a lockout, so the next one again takes the full number of
        // failures.
        failures.count = 0;
        m_store.SetLockout(key, failures.last + m_config.lockoutMs);
        Log(LOG_WARN, "limit kind=lockout subject=" + Quoted(key) + " address=" + address);
    }
}

// No delay for the first few failures, then one doubling with each failure, up to a cap.
int64_t CServers::LoginDelay(const std::string& accountKey, const std::string& addressKey) const {
    int count = 0;
    // The larger of the two counts rules: changing the account name does not escape the address's
    // count, and changing the address does not escape the account's.
    for (const std::string* key : {&accountKey, &addressKey}) {
        auto it = m_failures.find(*key);
        if (it != m_failures.end()) count = std::max(count, it->second.count);
    }
    if (count < m_config.freeFailures) return 0;
    int64_t delay = m_config.loginDelayMs;
    // With 3 free failures, 500 ms and a cap of 4000: count 2 gives 0, 3 gives 500, 5 gives 2000,
    // and 6 or more gives 4000. The loop ends at the cap, so many failures cannot overflow the
    // value.
    for (int i = m_config.freeFailures; i < count && delay < m_config.loginDelayMaxMs; i++) delay *= 2;
    return std::min<int64_t>(delay, m_config.loginDelayMaxMs);
}

static const char* LoginResultName(uint32_t code) {
    // These words go into the log alone; the client receives the number.
    switch (code) {
    case 0: return "ok";
    case 4: return "no-such-user";
    case 15: return "wrong-password";
    case 100: return "store-failed";
    case 501: return "banned";
    case 502: return "blocked";
    case 512: return "locked";
    default: return "refused";
    }
}

// Login answers: 4 no such user, 15 wrong password, 100 the store failed, 501 banned,
// 502 blocked, 512 locked (the account's status, or too many failures). The password is hashed on
// a worker, an unknown name against a dummy record, so that both cost one hash.
void CServers::HandleLogin(ServerLink& link, const Frame& frame) {
    const char* user = nullptr;
    const char* password = nullptr;
    // A login without both texts gets the answer for an unknown user and is not counted as a
    // failure.
    if (!frame.body.GetStringItem(0, user) || !frame.body.GetStringItem(1, password)) {
        Send(link, PWFAIL, RouterFailure(LOGIN, 4));
        return;
    }
    int64_t now = ServerNowMs();
    // The prefixes keep names and addresses apart in one table. RunAdmin builds the same keys to
    // lift a lockout, so a change here needs the same change there.
    std::string accountKey = "account:" + Lower(user), addressKey = "address:" + link.address;
    // Tested before the account is read, so a locked-out client costs neither a lookup nor a hash.
    if (LockedOut(accountKey, now) || LockedOut(addressKey, now)) {
        Log(LOG_INFO, "login name=" + Quoted(user) + " address=" + link.address + " result=locked-out");
        Send(link, PWFAIL, RouterFailure(LOGIN, 512));
        return;
    }
    HashJob job;
    job.link = link.serial;
    job.request = LOGIN;
    // The job takes copies: it outlives the frame that these pointers lead into.
    job.name = user;
    job.password = password;
    AccountRecord record;
    LoginCheck read = m_store.ReadAccount(user, record);
    if (read == LoginCheck::StoreFailed) {
        Log(LOG_ERROR, "login name=" + Quoted(user) + " address=" + link.address + " result=store-failed");
        Send(link, PWFAIL, RouterFailure(LOGIN, 100));
        return;
    }
    // FinishLogin looks at known before it looks at matches, so the comparison made for an unknown
    // name has no effect on the answer.
    job.known = read == LoginCheck::Ok;
    job.status = record.status;
    job.salt = job.known ? record.salt : m_dummySalt;
    // The configured count is also what new accounts are given, so an unknown name takes as long
    // as an account made with the same setting.
    job.iterations = job.known ? record.iterations : m_config.pbkdf2Iterations;
    job.expected = record.hash;
    // The time is noted for the first request in hand. Until pending is 0 again, no further
    // message of this link is handled.
    if (link.pending++ == 0) link.pendingSince = now;
    int64_t delay = LoginDelay(accountKey, addressKey);
    Log(LOG_DEBUG, "hash " + LinkText(link) + " request=login delay-ms=" + std::to_string(delay));
    if (delay > 0)
        m_held.push_back({now + delay, std::move(job)}); // held in order: one delay for every login
    else
        m_workers.Submit(std::move(job));
}

// The account's status is told only after the right password, so a guesser learns "wrong password"
// and not that the account is banned.
void CServers::FinishLogin(ServerLink& link, HashJob& job) {
    uint32_t code = 0;
    if (!job.known)
        code = 4;
    else if (!job.matches)
        code = 15;
    else if (job.status == ACCOUNT_BANNED)
        code = 501;
    else if (job.status == ACCOUNT_BLOCKED)
        code = 502;
    else if (job.status == ACCOUNT_LOCKED)
        code = 512;
    std::string accountKey = "account:" + Lower(job.name);
    // Only an unknown name and a wrong password count as failures. The right password of a banned
    // account neither adds to the count nor clears it.
    if (code == 4 || code == 15) {
        CountFailure(accountKey, m_config.accountFailures, link.address);
        CountFailure("address:" + link.address, m_config.addressFailures, link.address);
    } else if (code == 0) {
        // Only the account's count is cleared. The address keeps its own, so logging in to one
        // account does not wipe out guesses made at others.
        m_failures.erase(accountKey);
    }
    Log(LOG_INFO,
        "login name=" + Quoted(job.name) + " address=" + link.address + " result=" + LoginResultName(code));
    if (code) {
        Send(link, PWFAIL, RouterFailure(LOGIN, code));
        return;
    }
    // one session per name: a new login ends the connections that held it
    for (auto& item : m_links) {
        ServerLink& other = *item.second;
        // Close just marks the old links. Their session rows go in CloseLink, by their own
        // serials, and leave the row added below alone.
        if (&other != &link && other.authenticated &&
            (other.role == LinkRole::Router || other.role == LinkRole::WaitModule) &&
            strcasecmp(other.name.c_str(), job.name.c_str()) == 0)
            Close(other, "replaced");
    }
    // one name per connection: a login under another name ends the first one's session
    if (link.authenticated && strcasecmp(link.name.c_str(), job.name.c_str()) != 0)
        m_store.RemoveSession(link.name, "router", int64_t(link.serial), m_owner);
    link.name = job.name;
    link.authenticated = true;
    // This row is what LiveFrom finds when the same player then logs in to a lobby server or the
    // proxy without a password.
    m_store.AddSession({link.name, "router", link.address, int64_t(link.serial)}, m_owner);
    Send(link, PWSUCCESS, RouterAnswer(LOGIN, clDataList()));
    if (m_config.systemPage) {
        clDataList page;
        Bytes kind = FourBytesLE(uint32_t(m_config.systemPageKind));
        page.AddBinary(kind.data(), kind.size());
        page.AddString(m_config.systemPageText.c_str());
        Send(link, SYSTEMPAGE, page);
    }
}

static const char* AccountResultName(uint32_t code) {
    switch (code) {
    case 0: return "created";
    case 1: return "exists";
    case 2: return "bad-name";
    case 3: return "forbidden-word";
    case 5: return "reserved";
    case 11: return "bad-password";
    case 13: return "password-holds-name";
    default: return "store-failed";
    }
}

// Account answers: 1 the name exists, 2 a name of the wrong form, 3 a forbidden word, 5 a reserved
// name, 11 a password of the wrong form, 13 a password holding the name, 100 the store failed (or
// too many accounts made from the address of late).
void CServers::HandleNewUser(ServerLink& link, const Frame& frame) {
    // A reserved word must be the whole name, while a forbidden one may stand anywhere in it:
    // "Admin" gets 5, "Admin1" passes, and "xMoronx" gets 3.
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
    // The first fault found is the one reported, since the later tests run only while code is 0.
    uint32_t code = 0;
    if (!NameCharactersValid(name)) code = 2;
    for (const char* word : kForbidden)
        if (!code && lower.find(word) != std::string::npos) code = 3;
    for (const char* word : kReserved)
        if (!code && lower == word) code = 5;
    if (!code && (secret.size() < 6 || secret.size() > 16)) code = 11;
    // Compared without regard to case: the password "xBOB99" for the name "Bob" is refused with
    // 13.
    if (!code && Lower(secret).find(lower) != std::string::npos) code = 13;
    std::string result = AccountResultName(code);
    std::deque<int64_t>& made = m_accountsMade[link.address];
    while (!made.empty() && ServerNowMs() - made.front() > m_config.accountWindowMs) made.pop_front();
    // Counts accounts that were really made, noted by FinishNewUser, and not attempts.
    if (!code && made.size() >= size_t(m_config.accountsPerAddress)) {
        Log(LOG_WARN, "limit kind=accounts-per-address address=" + link.address);
        code = 100;
        // The client gets 100 as for a failed store, so the log is given a word of its own to tell
        // the two apart.
        result = "rate-limited";
    }
    if (code) {
        Log(LOG_INFO, "account name=" + Quoted(name) + " address=" + link.address + " result=" + result);
        Send(link, PWFAIL, RouterFailure(NEWUSERREQUEST, code));
        return;
    }
    HashJob job;
    job.link = link.serial;
    job.request = NEWUSERREQUEST;
    job.name = name;
    job.password = secret;
    job.salt.assign(16, 0);
    job.iterations = m_config.pbkdf2Iterations;
    // Each account gets its own random salt. Without one the request fails, rather than an account
    // being stored with zeros.
    if (!RandomBytes(job.salt.data(), job.salt.size())) {
        Send(link, PWFAIL, RouterFailure(NEWUSERREQUEST, 100));
        return;
    }
    if (link.pending++ == 0) link.pendingSince = ServerNowMs();
    Log(LOG_DEBUG, "hash " + LinkText(link) + " request=account");
    m_workers.Submit(std::move(job));
}

void CServers::FinishNewUser(ServerLink& link, HashJob& job) {
    // As a rule Step has already written the account with its batch and left the result in stored.
    // A negative value means no insert has been tried, and it is made here.
    CreateResult created = job.stored < 0
                               ? m_store.InsertAccount(job.name, job.salt, job.hash, job.iterations)
                               : CreateResult(job.stored);
    uint32_t code = created == CreateResult::Created ? 0 : created == CreateResult::Exists ? 1 : 100;
    // Noted only for an account that now exists; these times are what the limit per address
    // counts.
    if (code == 0) m_accountsMade[link.address].push_back(ServerNowMs());
    Log(code == 100 ? LOG_ERROR : LOG_INFO, "account name=" + Quoted(job.name) + " address=" + link.address +
                                                " result=" + AccountResultName(code));
    if (code)
        Send(link, PWFAIL, RouterFailure(NEWUSERREQUEST, code));
    else
        Send(link, PWSUCCESS, RouterAnswer(NEWUSERREQUEST, clDataList()));
}

constexpr int32_t kLobbyRelogin = 109; // the lobby login again, on a connection already up

// Builds [code, [items]], the shape of nearly all directory and lobby answers. Used twice it
// nests: a result code around a request code around the items.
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
    // Without both the number and the list the message is dropped unanswered.
    if (!frame.body.GetLong(0, code) || !frame.body.GetListItem(1, fields)) return;
    if (code == LB_LOBBYLOGIN || code == kLobbyRelogin) {
        // 21 answers and announces the rooms; 109 (the login again) only announces them
        link.lobbyClient = true;
        if (code == LB_LOBBYLOGIN) Send(link, LOBBY_MSG, CodeWith(PWSUCCESS, Numbers({LB_LOBBYLOGIN})));
        for (const RoomDef& room : m_config.rooms) {
            auto live = m_groups.find(room.group);
            int32_t members = live == m_groups.end() ? 0 : int32_t(live->second.members.size());
            // Items are known by position: 4 to 6 are zeros, 7 to 9 empty texts and 10 empty
            // bytes. Leaving out a filler would shift the count and language away from 12 and 13.
            clDataList description;
            description.AddNumber(0); // a room
            description.AddString(room.name.c_str());
            description.AddNumber(room.group);
            description.AddNumber(room.server);
            for (int i = 0; i < 3; i++) description.AddNumber(0);
            for (int i = 0; i < 3; i++) description.AddString("");
            description.AddBinary(nullptr, 0);    // no configuration bytes
            description.AddNumber(0);             // item 11
            description.AddNumber(members);       // item 12: the member count
            description.AddNumber(room.language); // item 13: the room's language
            Send(link, LOBBY_MSG, CodeWith(LB_GROUPNEW, description));
        }
    } else if (code == LB_PLAYERGROUPGET) {
        // [106, [name, [group, 0]...]]: the rooms and games the player is in
        const char* name = nullptr;
        if (!fields->GetStringItem(0, name)) return;
        // The name comes first and each [group, 0] follows it, so a player who is nowhere gets an
        // answer that holds just the name.
        clDataList groups;
        groups.AddString(name);
        // the rooms first, then the games (whose ids are below the rooms')
        for (bool games : {false, true})
            for (auto& item : m_groups)
                if (item.second.game == games)
                    for (uint64_t serial : item.second.members)
                        if (ServerLink* member = LinkOf(serial))
                            if (strcasecmp(member->name.c_str(), name) == 0)
                                groups.AddList(Numbers({item.first, 0}));
        Send(link, LOBBY_MSG, CodeWith(LB_PLAYERGROUPGET, groups));
    } else if (code == LB_LOBBYSERVERJOIN) {
        int32_t server = 0;
        if (!fields->GetLong(0, server)) return;
        auto it = m_lobbies.find(server);
        clDataList answer;
        answer.AddNumber(LB_LOBBYSERVERJOIN);
        clDataList items;
        // up follows the router's monitor connection, so a server that has just gone down is
        // reported as 2 until a new connection succeeds.
        if (it == m_lobbies.end() || !it->second.up) {
            items.AddNumber(it == m_lobbies.end() ? 1 : 2);
            items.AddNumber(server);
            answer.AddList(items);
            Send(link, LOBBY_MSG, CodeWith(PWFAIL, answer));
            return;
        }
        // The full answer is [PWSUCCESS, [LB_LOBBYSERVERJOIN, [server, host, port]]]. The failure
        // above has the reason first and the server second.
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
        // All three values are needed because they are sent back as they came, in success and in
        // failure alike.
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
        // The servers form a list of lists, even with one entry: [name, x, y, [[1, host, port]]].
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

// A lobby server takes a login only for a name whose live router session is at the same address,
// once per name; it answers every request it does not serve with a failure (code 1).
void CServers::HandleLobbyServer(ServerLink& link, const Frame& frame) {
    if (frame.type == LOBBYSERVERLOGIN) {
        const char* user = nullptr;
        int32_t refusal = 0;
        // 4 stands for a second login on the link, a missing name or no live session at this
        // address, and 3 for a name already on this lobby server. The connection stays open, so
        // the client may try again.
        if (link.authenticated || !frame.body.GetStringItem(0, user) || !user[0])
            refusal = 4;
        else if (!LiveFrom(user, link.address))
            refusal = 4;
        else if (NameTaken(LinkRole::Lobby, link.lobbyId, user, &link))
            refusal = 3;
        if (refusal) {
            Refuse(link, "lobby-login");
            Send(link, PWFAIL, CodeWith(LOBBYSERVERLOGIN, Numbers({refusal, link.lobbyId})));
            return;
        }
        link.name = user;
        const char* local = nullptr;
        // The local address is optional: if it is missing or longer than 128 characters, the login
        // still succeeds and the field stays as it was.
        if (frame.body.GetStringItem(2, local) && std::strlen(local) <= 128) link.localAddress = local;
        link.authenticated = true;
        Send(link, PWSUCCESS, CodeWith(LOBBYSERVERLOGIN, Numbers({link.lobbyId})));
        return;
    }
    if (frame.type != LOBBY_MSG) return;
    int32_t code = 0, group = 0;
    clDataList* fields = nullptr;
    if (!frame.body.GetLong(0, code)) return;
    if (frame.body.GetListItem(1, fields)) fields->GetLong(0, group);
    // A false result means the request was not served, and the failure below answers it. That
    // answer also covers links not logged in and messages without a list.
    if (link.authenticated && fields && HandleLobbyRequest(link, code, *fields)) return;
    clDataList answer;
    answer.AddNumber(code);
    // 4 tells the client that it is not logged in, 1 that the request is not served. The group is
    // sent back so the client can match the answer, and is 0 if none was given.
    answer.AddList(Numbers({link.authenticated ? 1 : 4, group}));
    Send(link, LOBBY_MSG, CodeWith(PWFAIL, answer));
}

static clDataList TextCode(uint8_t answered, const char* code) {
    // The code travels as a text item here, which is why the callers pass "4" and not a number.
    clDataList reason;
    reason.AddString(code);
    return RouterAnswer(answered, reason);
}

// The proxy: LOGIN [user, version] for a name whose live session is at the same address, then
// JOINWAITMODULE names the services wait module and a login text of 15 random letters and digits,
// good once and for a short time; after that it says nothing more.
void CServers::HandleProxy(ServerLink& link, const Frame& frame) {
    if (link.silent) return;
    if (frame.type == LOGIN) {
        const char* user = nullptr;
        if (link.authenticated || !frame.body.GetStringItem(0, user) || !user[0] ||
            !LiveFrom(user, link.address) || NameTaken(LinkRole::Proxy, 0, user, &link)) {
            Refuse(link, "proxy-login");
            Send(link, PWFAIL, TextCode(LOGIN, "4"));
            return;
        }
        link.name = user;
        link.authenticated = true;
        Send(link, PWSUCCESS, RouterAnswer(LOGIN, clDataList()));
    } else if (frame.type == JOINWAITMODULE) {
        // An empty ticket covers both a link that is not logged in and a failed random source, and
        // both get the same refusal.
        std::string ticket = link.authenticated ? RandomToken(kWaitModuleLoginTextMax) : std::string();
        if (ticket.empty()) {
            Send(link, PWFAIL, TextCode(JOINWAITMODULE, "4"));
            return;
        }
        m_tickets[ticket] = {link.name, link.address, ServerNowMs() + m_config.ticketMs};
        clDataList where;
        where.AddString(ticket.c_str());
        where.AddString(m_config.services.host.c_str());
        where.AddNumber(m_config.services.port);
        Send(link, PWSUCCESS, RouterAnswer(JOINWAITMODULE, where));
        // From here on messages are ignored and keep-alives stop. The link ends when the client
        // closes it or the idle time runs out.
        link.silent = true;
    }
}

// The services wait module: LOGINWAITMODULE with the proxy's login text (gone once tried), then
// every relayed request gets the same fixed answer.
void CServers::HandleServicesModule(ServerLink& link, const Frame& frame) {
    if (frame.type == LOGINWAITMODULE) {
        const char* text = nullptr;
        Ticket ticket;
        bool ok = !link.authenticated && frame.body.GetStringItem(0, text);
        auto it = ok ? m_tickets.find(text) : m_tickets.end();
        ok = ok && it != m_tickets.end();
        if (ok) {
            // Copied before erase because the name and address are still needed. The ticket is
            // gone even if the tests below fail, so a second try needs a new one from the proxy.
            ticket = it->second;
            m_tickets.erase(it);
        }
        ok = ok && ticket.until >= ServerNowMs() && ticket.address == link.address &&
             !NameTaken(LinkRole::Services, 0, ticket.name, &link);
        if (!ok) {
            Refuse(link, "services-login");
            Send(link, PWFAIL, TextCode(LOGINWAITMODULE, "4"));
            return;
        }
        link.name = ticket.name;
        link.authenticated = true;
        Send(link, PWSUCCESS, RouterAnswer(LOGINWAITMODULE, clDataList()));
        return;
    }
    if (frame.type != kProxyRelayMessage || !link.authenticated) return;
    int32_t code = 0, number = 0;
    clDataList* request = nullptr;
    // The body is [code, number, [request]]; if a part is missing there is no answer.
    if (!frame.body.GetLong(0, code) || !frame.body.GetLong(1, number) || !frame.body.GetListItem(2, request))
        return;
    AnswerLadder(link, code, number, *request);
}

// 1281 [1, [request id, ladder name, A, B, [mode, mode list], optional parts]]: the ladder of
// language A and kind B from the store, by page (mode 0 or 3: first row, count) or by names
// (mode 2 or 4), as [38, [1, [request id, 0, columns, rows]]]; anything else 39 [code 1].
void CServers::AnswerLadder(ServerLink& link, int32_t code, int32_t number, const clDataList& request) {
    constexpr int32_t kLadderPageMax = 100;
    int32_t one = 0, id = 0, language = 0, kind = 0, mode = 0, first = 0, count = 0;
    clDataList *fields = nullptr, *modeItems = nullptr, *modeList = nullptr;
    // Stops at the first missing part, so language, kind and the mode list are used only when all
    // were read.
    bool ok = code == kLadderQueryCode && request.GetLong(0, one) && one == 1 &&
              request.GetListItem(1, fields) && fields->GetLong(0, id) && fields->GetLong(2, language) &&
              fields->GetLong(3, kind) && fields->GetListItem(4, modeItems) && modeItems->GetLong(0, mode) &&
              modeItems->GetListItem(1, modeList);
    std::vector<RatingRow> rows;
    if (ok && (mode == 0 || mode == 3)) {
        ok = modeList->GetLong(0, first) && modeList->GetLong(1, count) && count > 0;
        if (ok)
            rows = m_store.LadderPage(language, kind, first, count < kLadderPageMax ? count : kLadderPageMax);
    } else if (ok && (mode == 2 || mode == 4)) {
        std::vector<std::string> names;
        const char* name = nullptr;
        // Looks at the first 100 items; those that are not text are passed over and do not spoil
        // the request.
        for (unsigned i = 0; i < modeList->Count() && i < unsigned(kLadderPageMax); i++)
            if (modeList->GetStringItem(i, name)) names.push_back(name);
        rows = m_store.LadderOf(language, kind, names);
    } else {
        ok = false;
    }
    clDataList status, answer;
    if (ok) {
        clDataList columns, rowList, result;
        // The rows below must list their values in this same order. The type follows from the
        // first letter, so a new column has to be checked against that test as well.
        for (const char* column : {"RATING", "NUM_GAME", "ALIAS", "COUNTRY"}) {
            clDataList c;
            c.AddString(column);
            c.AddString(column[0] == 'R' || column[0] == 'N' ? "int" : "text");
            columns.AddList(c);
        }
        for (const RatingRow& r : rows) {
            clDataList row;
            row.AddNumber(r.rating);
            row.AddNumber(r.games);
            row.AddString(r.name.c_str());
            row.AddString(r.country.c_str());
            rowList.AddList(row);
        }
        result.AddNumber(id);
        result.AddNumber(0); // the status word
        result.AddList(columns);
        result.AddList(rowList);
        status.AddNumber(PWSUCCESS);
        status.AddList(CodeWith(1, result));
    } else {
        status.AddNumber(PWFAIL);
        status.AddList(Numbers({1}));
    }
    // Code and number come back unchanged in front of the status, so the client can match the
    // answer to its request.
    answer.AddNumber(code);
    answer.AddNumber(number);
    answer.AddList(status);
    Send(link, kProxyRelayMessage, answer);
}

// ---- the operator's commands on the database file

int RunAdmin(int argc, char** argv, std::string& out) {
    std::string database, command, argument;
    std::vector<std::string> words;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        // --db may stand anywhere among the words. Without a file after it, it is kept as an
        // ordinary word and the usage text follows.
        if (word == "--db" && i + 1 < argc)
            database = argv[++i];
        else
            words.push_back(word);
    }
    if (!words.empty()) command = words[0];
    if (words.size() > 1) argument = words[1];
    bool needsArgument = command == "unlock" || command == "unban" || command == "unlock-address";
    // sessions takes no argument and the other commands exactly one, so a surplus word is refused,
    // not ignored. Exit codes: 2 for wrong usage, 1 when the store does not open or nothing was
    // lifted, 0 for success.
    if (database.empty() || (command != "sessions" && !needsArgument) ||
        (needsArgument && argument.empty()) || words.size() > (needsArgument ? 2u : 1u)) {
        out = "usage: lexadore_servers admin --db FILE sessions | unlock NAME | unlock-address ADDRESS |"
              " unban NAME\n";
        return 2;
    }
    CServerStore store;
    std::string error;
    if (!store.Open(database, 100000, &error)) {
        out = error + "\n";
        return 1;
    }
    if (command == "sessions") {
        for (const SessionRow& row : store.Sessions())
            out +=
                row.name + " " + row.role + " " + row.address + " " + std::to_string(row.connection) + "\n";
        return 0;
    }
    bool done = false;
    if (command == "unlock") {
        // Only the stored lockout is lifted. The failure counts of a running server are in its own
        // memory and stay as they are.
        done = store.RemoveLockout("account:" + Lower(argument));
        AccountRecord record;
        if (store.ReadAccount(argument, record) == LoginCheck::Ok && record.status == ACCOUNT_LOCKED)
            done = store.SetStatus(argument, ACCOUNT_OPEN) || done;
    } else if (command == "unlock-address") {
        // The address must be written as the server writes it, in plain dotted form, since it is
        // part of the key.
        done = store.RemoveLockout("address:" + argument);
    } else {
        AccountRecord record;
        // Opens the account only from the banned state, so a locked or blocked one is left alone
        // and reported as nothing to lift.
        done = store.ReadAccount(argument, record) == LoginCheck::Ok && record.status == ACCOUNT_BANNED &&
               store.SetStatus(argument, ACCOUNT_OPEN);
    }
    out = command + " " + argument + (done ? ": done\n" : ": nothing to lift\n");
    return done ? 0 : 1;
}
