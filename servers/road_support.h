// Test support for the road through the stand-in servers: the servers started on loopback, and a
// client whose every callback becomes a line of its transcript.
#pragma once

#include "online_sdk/message_names.h"
#include "online_sdk/sdk_test_support.h"
#include "online_sdk/service_client.h"

#include <csignal>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#ifndef LEXADORE_SERVERS
// A build that defines this macro first, for instance with a full path, keeps its own value;
// otherwise the bare program name goes to StartProgram as the first argument.
#define LEXADORE_SERVERS "lexadore_servers"
#endif

// mkdtemp creates a new folder on each call, so two calls with the same stem give two different
// paths and runs don't share files. When the folder can't be made, the path falls back to /tmp
// itself and is then the same for each caller with that stem.
inline std::string TempPath(const char* stem) {
    // This must be a writable array, not a pointer to a literal: mkdtemp replaces the six X
    // characters in place and returns a pointer into it.
    char pattern[] = "/tmp/lexadore_road_XXXXXX";
    char* folder = mkdtemp(pattern);
    return std::string(folder ? folder : "/tmp") + "/" + stem;
}

// The servers program with every role, on free loopback ports (or the ports of an earlier run).
class ServerProcess {
public:
    // The default is evaluated for each object, so each one starts on a state of its own. Pass
    // another object's Database() to start on the state that one left behind.
    explicit ServerProcess(std::string database = TempPath("state.db")) : m_database(std::move(database)) {}
    ~ServerProcess() { Kill(); }
    // A copy would hold the same child process, and both destructors would then kill and wait for
    // it.
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the program and blocks until it prints "ready"; false when it could not be started or
    // its output ends first. m_ports is empty on the first start, so each role asks for port 0 and
    // the system picks one. A later start of the same object passes the stored ports, and clients
    // find the servers at the same addresses again.
    bool Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {LEXADORE_SERVERS, "--db", m_database, "--pbkdf2-iterations", "1000",
                                         "--router", Address("router"), "--wait-module",
                                         Address("wait-module"), "--lobby", "1=" + Address("lobby-1"),
                                         "--proxy", Address("proxy"), "--services", Address("services"),
                                         // every client of a road comes from 127.0.0.1
                                         "--max-per-address", "1000", "--accounts-per-address", "1000"};
        args.insert(args.end(), extra.begin(), extra.end());
        m_child = StartProgram(args);
        if (m_child.pid < 0) return false;
        std::string line;
        while (ReadLine(m_child.output, line)) {
            if (line == "ready") return true;
            std::istringstream words(line);
            std::string listening, role, host;
            unsigned port = 0;
            if (words >> listening >> role >> host >> port) m_ports[role] = uint16_t(port);
        }
        return false;
    }
    // SIGTERM, as an operator stops the servers: the exit status once they stopped.
    int Stop() {
        // -1 stands for no child to stop, as when Start was not called or failed.
        if (m_child.pid <= 0) return -1;
        ::kill(m_child.pid, SIGTERM);
        return WaitProgram(m_child);
    }
    // With the default SIGKILL the servers get no chance to finish anything, so this leaves the
    // state of a sudden end, where Stop lets them close in order. It waits for the process, and
    // m_ports is kept, so a following Start asks for the same ports.
    void Kill(int signal = SIGKILL) {
        if (m_child.pid <= 0) return;
        ::kill(m_child.pid, signal);
        WaitProgram(m_child);
    }
    // An unknown role gives 0, not an error. Address relies on this: 0 in an address to listen on
    // means any free port.
    uint16_t Port(const std::string& role) const {
        auto it = m_ports.find(role);
        return it == m_ports.end() ? 0 : it->second;
    }
    const std::string& Database() const { return m_database; }

private:
    std::string Address(const std::string& role) const { return "127.0.0.1:" + std::to_string(Port(role)); }
    std::string m_database;
    ChildProgram m_child;
    std::map<std::string, uint16_t> m_ports;
};

constexpr const char* kRoadVersion = "LEXADORE2005PC1.0";

// One client on the road: the client object driven through the calls the flat interface forwards
// to, every callback written as one line of its transcript. Callbacks run inside the pumps, on the
// pumping thread, so the client that pumps is the one whose transcript a line joins.
class RoadClient {
public:
    // Binding happens in the constructor body, when all members exist, so no pump can run before
    // the callbacks are in place.
    explicit RoadClient(const std::string& user) : m_user(user) { Bind(m_client); }

    CServiceClient& Client() { return m_client; }
    const std::string& User() const { return m_user; }
    // Counts losses apart from the transcript, so the number stays right after a "lost" line was
    // taken or the lines were cleared.
    int RouterLost() const { return m_routerLost; }
    std::vector<std::string>& Lines() { return m_lines; }

    // Every callback table of a client object, each slot writing its line to the pumping client.
    static void Bind(CServiceClient& client) {
        // The slots are plain function pointers, so the lambdas can capture nothing and can't know
        // their RoadClient; they reach it through s_pumping. The tables are taken by reference,
        // since writes to a copy would not reach the client.
        clLoginCB& login = client.Login().Callbacks();
        login.m_RouterResult = [](uint8_t s, int32_t e) { Record("login", s, e); };
        login.m_AccountCreationResult = [](uint8_t s, int32_t e) { Record("account", s, e); };
        login.m_LoginWaitModuleResult = [](uint8_t s, int32_t e) { Record("waitlogin", s, e); };
        login.m_JoinWaitModuleResult = [](uint8_t s, const char* address, int32_t port, int32_t e) {
            // MoveToWaitModule parses this line, so the order status, code, address, port must
            // stay. The mask keeps the low 16 bits: a port that arrived sign-extended as -25536 is
            // written as 40000.
            Line("joinwait " + std::to_string(s) + " " + std::to_string(e) + " " + address + " " +
                 std::to_string(port & 0xFFFF));
        };
        login.m_Disconnection = [] {
            if (s_pumping) s_pumping->m_routerLost++;
            Line("lost");
        };
        login.m_PlayerInfo = [](uint8_t s, const char* user, const char* t2, const char* t3, const char* t4,
                                const char* t5, const char* info, const char*, int32_t e) {
            Line("info " + std::to_string(s) + " " + std::to_string(e) + " " + user + " " + info + " " + t2 +
                 " " + t3 + " " + t4 + " " + t5);
        };
        login.m_SystemPage = [](int32_t kind, const char* page) {
            Line("page " + std::to_string(kind) + " " + page);
        };
        clFriendsCB& friends = client.Friends().Callbacks();
        friends.m_LoginResult = [](uint8_t s, int32_t e) { Record("friends", s, e); };
        friends.m_AddFriend = [](uint8_t s, int32_t e, const char* n) { Named("add", s, e, n); };
        friends.m_DelFriend = [](uint8_t s, int32_t e, const char* n) { Named("del", s, e, n); };
        friends.m_PagePlayer = [](uint8_t s, int32_t e, const char* n) { Named("paged", s, e, n); };
        // These lines carry one value in hex instead of the status and code pair, so read them
        // with Take; Code expects two decimal numbers after the word.
        friends.m_IgnorePlayer = [](uint32_t r, const char* n) { Line("ignore " + Hex(r) + " " + n); };
        friends.m_UnignorePlayer = [](uint32_t r, const char* n) { Line("unignore " + Hex(r) + " " + n); };
        friends.m_ListIgnoredPlayers = [](uint32_t r) { Line("ignore-list " + Hex(r)); };
        friends.m_IgnoredPlayer = [](const char* n) { Line(std::string("ignored ") + n); };
        friends.m_Page = [](const char* from, const char* text, const char* stamp) {
            Line(std::string("pager ") + from + " " + stamp + " " + text);
        };
        friends.m_PeerMsg = [](const char* from, const uint8_t* data, int32_t length) {
            // The data is counted, not ended by a zero, so the string is built from pointer and
            // length and keeps zero bytes inside the message.
            Line(std::string("peer ") + from + " " + std::to_string(length) + " " +
                 std::string(reinterpret_cast<const char*>(data), size_t(length)));
        };
        friends.m_UpdateFriend = [](const char* n, int32_t presence, const char*, int32_t, int32_t,
                                    const char*) {
            Line(std::string("friend ") + n + " " + std::to_string(presence));
        };
        clLobbyCB& lobby = client.Lobby().Callbacks();
        lobby.m_LoginReply = [](uint8_t s, int32_t e) { Record("lobby-login", s, e); };
        lobby.m_NewLobby = [](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t,
                              uint16_t, const char*, const char*, const char*, const uint8_t*, int32_t,
                              int32_t, int32_t language, int32_t) {
            Line("new-lobby " + std::to_string(group) + " " + std::to_string(server) + " " +
                 std::to_string(language) + " " + std::string(name));
        };
        lobby.m_JoinRoomReply = [](uint8_t s, int32_t e, const char*, int32_t group, int32_t server) {
            Line("join-room " + std::to_string(s) + " " + std::to_string(e) + " " + std::to_string(group) +
                 " " + std::to_string(server));
        };
        lobby.m_Disconnection = [](int32_t server) { Line("lobby-server-lost " + std::to_string(server)); };
        lobby.m_NewRoom = [](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t,
                             uint16_t, const char* host, const char*, const char*, const char*, const char*,
                             const uint8_t* settings, int32_t count, int32_t, int32_t, int32_t, int32_t,
                             const char* address, const char*, int32_t) {
            // Of the settings only the count and the last byte are written: the bytes 4, 7, 9 give
            // "3 9". The test on count avoids reading before the array when there are none. The
            // name comes last, so spaces in it don't shift the other fields.
            Line("new-game " + std::to_string(group) + " " + std::to_string(server) + " " + host + " " +
                 std::to_string(count) + " " + std::to_string(count ? settings[count - 1] : 0) + " " +
                 address + " " + name);
        };
        lobby.m_CreateRoomReply = [](uint8_t s, int32_t e, const char*, int32_t group, int32_t server) {
            Line("created " + std::to_string(s) + " " + std::to_string(e) + " " + std::to_string(group) +
                 " " + std::to_string(server));
        };
        lobby.m_MemberJoined = [](const char* name, uint8_t, const int32_t* groups, int32_t, int32_t,
                                  const char*, const char*, uint16_t, const uint8_t*, int32_t, int32_t one,
                                  uint16_t) {
            // Only groups[0] is written, and only when this argument is 1; other calls leave no
            // line, so a test waiting for "member" won't see them.
            if (one == 1) Line(std::string("member ") + name + " " + std::to_string(groups[0]));
        };
        lobby.m_MatchStarted = [](int32_t group, int32_t, int32_t value) {
            Line("match-started " + std::to_string(group) + " " + std::to_string(value));
        };
        lobby.m_StartMatchReply = [](uint8_t s, int32_t e, int32_t group, int32_t) {
            Line("match-start " + std::to_string(s) + " " + std::to_string(e) + " " + std::to_string(group));
        };
        lobby.m_SubmitMatchResultReply = [](uint8_t s, int32_t e, int32_t group) {
            Line("submitted " + std::to_string(s) + " " + std::to_string(e) + " " + std::to_string(group));
        };
        lobby.m_GameStarted = [](int32_t group, int32_t, const uint8_t*, int32_t count, const char* a,
                                 const char* b, uint16_t) {
            Line("started " + std::to_string(group) + " " + std::to_string(count) + " " + a + " " + b);
        };
        lobby.m_PlayerKickReply = [](uint8_t s, int32_t e, const char* name, int32_t group, int32_t server) {
            Line("kick " + std::to_string(s) + " " + std::to_string(e) + " " + name + " " +
                 std::to_string(group) + " " + std::to_string(server));
        };
        lobby.m_KickOut = [](int32_t group, int32_t, const char* text) {
            Line("kicked-out " + std::to_string(group) + " " + text);
        };
        lobby.m_MemberLeave = [](const char* name, int32_t group, int32_t) {
            Line(std::string("left ") + name + " " + std::to_string(group));
        };
        lobby.m_PlayerGroupList = [](const char* name, int32_t value, int32_t group) {
            Line(std::string("groups ") + name + " " + std::to_string(value) + " " + std::to_string(group));
        };
        lobby.m_Info = [](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t,
                          uint16_t, const char*, const char*, const char*, const uint8_t*, int32_t,
                          int32_t members, int32_t, int32_t) {
            Line("room-info " + std::to_string(group) + " " + std::to_string(server) + " " +
                 std::to_string(members) + " " + name);
        };
        lobby.m_FinalMatchResults = [](int32_t group, uint8_t s, int32_t e, const clFinalResult* r,
                                       int32_t count) {
            // Each player adds a name and its values: ann with 3 and 5, then bob with 1, give "
            // ann:3,5 bob:1". A player without values adds the name alone, with no colon.
            std::string text =
                "final " + std::to_string(group) + " " + std::to_string(s) + " " + std::to_string(e);
            for (int32_t i = 0; i < count; i++) {
                text += std::string(" ") + r[i].name;
                for (uint16_t j = 0; j < r[i].count; j++)
                    text += (j ? "," : ":") + std::to_string(r[i].values[j]);
            }
            Line(text);
        };
        lobby.m_DisconnectAll = [] { Line("disconnect-all"); };
        lobby.m_GroupRemove = [](int32_t group, int32_t server) {
            Line("group-remove " + std::to_string(group) + " " + std::to_string(server));
        };
        client.Services().LadderCallbacks().m_QueryResult = [](uint8_t s, int32_t e, int32_t id) {
            Line("ladder " + std::to_string(s) + " " + std::to_string(e) + " " + std::to_string(id));
        };
    }

    // Pumps every part until the test holds or the real-time limit passes.
    template <class Test>
    bool PumpUntil(Test test, int limitMs = 8000) {
        // The limit runs on the steady clock, not on the driven clock of the tests, so moving test
        // time neither shortens nor extends it.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            // Testing before the pump lets a condition that already holds return at once, with no
            // further callbacks. The test can run twice a round, so one with side effects must
            // return true as soon as it has acted, as the one in Take does.
            if (test()) return true;
            Pump();
            // Tested again before the deadline check, so what the last pump brought still counts;
            // even a limit of 0 gets one full pump.
            if (test()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            // The short sleep gives the server processes time to run instead of spinning on the
            // pumps.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    // The pumps in the front end's order (budgets shortened).
    void Pump() {
        // Callbacks find their transcript through this pointer, and those that run outside a pump
        // are dropped. It is shared by all clients and has no lock, so clients must pump in turn
        // on one thread, not one inside another's callback.
        s_pumping = this;
        m_client.LoginPump(50, 50);
        m_client.FriendsPump(50, 50);
        m_client.LobbyPump(50, 50);
        m_client.Services().LadderPoll(50);
        m_client.ServicesPump(50, 50);
        m_client.Services().PersistentPoll(50);
        m_client.ServicesPump(50, 50);
        s_pumping = nullptr;
    }
    // The first line that starts with the word, waited for and taken; empty when none came.
    std::string Take(const std::string& word, int limitMs = -1) {
        // PumpUntil's result is ignored, since it is also true when the router is lost; only this
        // string tells whether a line came.
        std::string found;
        PumpUntil(
            [&] {
                // The space belongs to the match, so "match-start" does not take "match-started 5
                // 1"; the second comparison accepts a line that is the word alone.
                for (auto it = m_lines.begin(); it != m_lines.end(); ++it)
                    if (it->compare(0, word.size() + 1, word + " ") == 0 || *it == word) {
                        found = *it;
                        // Erasing makes the next Take of the same word find the next answer, while
                        // other lines keep their order. The iterator is invalid from here on,
                        // hence the immediate return.
                        m_lines.erase(it);
                        return true;
                    }
                // Without a router the wait ends at once instead of running to the limit. The
                // lines are searched first, so an answer that came in together with the loss is
                // still returned.
                return !m_client.RouterConnected();
            },
            limitMs < 0 ? m_replyLimitMs : limitMs);
        return found;
    }
    // An answer line's code: 0 for success, the failure code, 0xFFFFFFFF without an answer.
    uint32_t Code(const std::string& word) {
        // Take gives an empty string when no answer came, so the parse below fails and yields
        // 0xFFFFFFFF.
        std::istringstream line(Take(word));
        std::string name;
        unsigned status = 0;
        // Wide and signed, because codes are written as signed numbers: -5 is read as -5 and
        // returned as 0xFFFFFFFB.
        int64_t code = 0;
        if (!(line >> name >> status >> code)) return 0xFFFFFFFF;
        return status == PWSUCCESS ? 0 : uint32_t(code);
    }

    // The login road: account (when asked), login, wait module.
    uint32_t CreateAccount(const std::string& password, const std::string& user = "") {
        // An empty user means this client's own name. Another name creates that account but leaves
        // m_user alone, so Login still uses the client's own. The pointers refer to strings that
        // outlive the call.
        const char* texts[7] = {
            kRoadVersion, user.empty() ? m_user.c_str() : user.c_str(), password.c_str(), "a", "b", "c", "d"};
        if (!m_client.Login().CreateAccount(texts)) return 0xFFFFFFFF;
        return Code("account");
    }
    uint32_t Login(const std::string& password) {
        if (!m_client.SetLoginData(m_user.c_str(), password.c_str(), kRoadVersion, false)) return 0xFFFFFFFF;
        return Code("login");
    }
    uint32_t LoginWaitModule() {
        if (!m_client.Login().LoginWaitModule(m_user.c_str())) return 0xFFFFFFFF;
        return Code("waitlogin");
    }
    // JOINWAITMODULE, the reconnect in place with its second handshake, LOGINWAITMODULE.
    uint32_t MoveToWaitModule() {
        // Besides the server's own codes, the result tells where the move stopped: 0xFFFFFFFF for
        // a request not sent or not answered, 0xFFFFFFFE for a success without a readable host and
        // port, 0xFFFFFFFD for a failed reconnect.
        if (!m_client.Login().JoinWaitModule()) return 0xFFFFFFFF;
        std::istringstream line(Take("joinwait"));
        std::string name, host;
        unsigned status = 0, port = 0;
        int64_t code = 0;
        if (!(line >> name >> status >> code)) return 0xFFFFFFFF;
        // Checked before host and port are read, because a refusal need not carry a usable address
        // and its code must still be returned.
        if (status != PWSUCCESS) return uint32_t(code);
        if (!(line >> host >> port)) return 0xFFFFFFFE;
        if (!m_client.ConnectRouter(host.c_str(), uint16_t(port))) return 0xFFFFFFFD;
        return LoginWaitModule();
    }
    // The steps depend on each other and && stops at the first that fails. The result doesn't say
    // which one; call them singly when the code matters.
    bool FullLogin(const std::string& host, uint16_t routerPort, const std::string& password) {
        return m_client.ConnectRouter(host.c_str(), routerPort) && Login(password) == 0 &&
               MoveToWaitModule() == 0;
    }
    // Messages of the router connection read directly, without the routing (a burst's answers).
    size_t ReadRouterDirect(std::vector<std::unique_ptr<CCurMessage>>& into) {
        // Messages taken here never reach the callbacks, so they leave no transcript line. The
        // vector takes ownership of each. The result is the vector's whole size, not the number
        // just read: 2 held and 3 new give 5, so a caller can repeat until the expected total is
        // there.
        CConnection* router = m_client.Router();
        if (!router || !router->IsAlive()) return into.size();
        while (CCurMessage* m = router->NextMessage()) into.emplace_back(m);
        return into.size();
    }
    // How long (real time) a reply is waited for; a road with faults on it waits less.
    void SetReplyLimit(int milliseconds) { m_replyLimitMs = milliseconds; }

private:
    static void Line(const std::string& line) {
        if (s_pumping) s_pumping->m_lines.push_back(line);
    }
    static void Record(const char* word, uint8_t status, int32_t code) {
        Line(std::string(word) + " " + std::to_string(status) + " " + std::to_string(code));
    }
    // The name goes after status and code, so Code can read these lines too and simply ignores it.
    static void Named(const char* word, uint8_t status, int32_t code, const char* name) {
        Line(std::string(word) + " " + std::to_string(status) + " " + std::to_string(code) + " " + name);
    }
    static std::string Hex(uint32_t value) {
        // Eight digits and the ending zero fit easily; the fixed width writes 5 as "00000005".
        char text[16];
        std::snprintf(text, sizeof text, "%08x", value);
        return text;
    }

    // Inline, so every source file that includes this header shares the one pointer.
    static inline RoadClient* s_pumping = nullptr;
    std::string m_user;
    CServiceClient m_client;
    // Declared after m_client and so destroyed before it. A callback during the client's
    // destruction does not touch it, since s_pumping is null outside Pump.
    std::vector<std::string> m_lines;
    int m_routerLost = 0;
    // Used by Take when no limit is given, and so by Code and the login steps; PumpUntil called
    // directly keeps its own default.
    int m_replyLimitMs = 8000;
};

// Debian's ngircd in the foreground on a free loopback port, from a generated configuration: no
// PAM, ident or DNS, nicks of at most 9 characters, no limit of connections per address and no
// penalty time (every gateway link comes from one address).
class IrcdProcess {
public:
    ~IrcdProcess() {
        if (m_child.pid > 0) {
            ::kill(m_child.pid, SIGTERM);
            WaitProgram(m_child);
        }
    }
    bool Start() {
        LoopbackListener probe;
        m_port = probe.Port();
        // The probe only finds a free port; it has to let go of it before ngircd can listen there.
        closesocket(probe.Socket());
        // TempPath is called for its new folder only; cutting at the last slash drops the stem,
        // and the configuration and pid file go there.
        std::string folder = TempPath("ircd");
        folder = folder.substr(0, folder.rfind('/'));
        std::string config = folder + "/ngircd.conf";
        FILE* file = std::fopen(config.c_str(), "w");
        if (!file) return false;
        std::fprintf(
            file,
            "[Global]\nName = irc.lexadore.test\nInfo = Lexadore chat\nListen = 127.0.0.1\nPorts = %u\n"
            "PidFile = %s/ngircd.pid\nMotdPhrase = Lexadore\n[Limits]\nMaxConnectionsIP = 0\n"
            "MaxNickLength = 9\nMaxPenaltyTime = 0\nPingTimeout = 120\nPongTimeout = 60\n[Options]\nPAM = "
            "no\n"
            "Ident = no\n"
            "DNS = no\n",
            unsigned(m_port), folder.c_str());
        // Closing writes out the buffered text, so it must come before ngircd starts and reads the
        // file.
        std::fclose(file);
        // With -n the server stays in the foreground, so this pid is the server itself and the
        // destructor's signal reaches it.
        m_child = StartProgram({"/usr/sbin/ngircd", "-n", "-f", config});
        if (m_child.pid <= 0) return false;
        // A started process may not be listening yet, so connections are tried up to 400 times
        // with 10 ms between them, about four seconds in all. Each try uses a new socket, as one
        // whose connect failed can't be relied on for another.
        for (int i = 0; i < 400; i++) {
            SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = LoopbackAddress();
            address.sin_port = htons(m_port);
            bool up = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            ::close(s);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    uint16_t Port() const { return m_port; }

private:
    ChildProgram m_child;
    uint16_t m_port = 0;
};

// Every road test: a driven clock whose waits give the servers time to answer.
class RoadTest : public SdkNetTest {
protected:
    void SetUp() override {
        SdkNetTest::SetUp();
        // Set after the base class's SetUp, so nothing done there can replace the long grace.
        ClockSetWaitGrace(5000);
    }
    void TearDown() override {
        // The grace is set through a free function, not held in the fixture, so it is lowered
        // here, before the base class tears down, to keep 5000 from reaching later tests.
        ClockSetWaitGrace(20);
        SdkNetTest::TearDown();
    }
};
