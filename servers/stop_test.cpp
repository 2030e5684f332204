// The servers' program as an operator runs it: the log on standard error, the admin commands on
// the database file, the descriptor limit, and a clean stop on SIGTERM with the answers in hand
// sent, the session rows gone and the file whole.
#include "servers/server_harness.h"

#include "netplay/http_download.h"
#include "platform/win32/profile.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// Runs the servers' program and scripts/servers as child processes and checks them from outside,
// through the ports they print, their log, their exit codes and the database file. LoggedServers
// starts the program and reads its output up to "ready"; only then are the ports known and clients
// can connect. Admin commands run as further processes on the same file while the servers are up.
// State left in the file is checked after the program has been waited for. The listening test
// differs: it calls the argument parser and CServers within the test process.
extern char** environ;

#ifndef LEXADORE_SERVERS
// A bare name, found through PATH by both ways of starting it: posix_spawnp and the shell's exec.
#define LEXADORE_SERVERS "lexadore_servers"
#endif

namespace {

// In both fields -1 means nothing to wait for or close. WaitProgram puts them back to -1, so a
// process already reaped is not signalled later under an id the system may have reused.
struct ChildProgram {
    pid_t pid = -1;
    int output = -1;
};

// The program started with its standard output on a pipe.
ChildProgram StartProgram(const std::vector<std::string>& args) {
    ChildProgram child;
    int out[2];
    // With O_CLOEXEC the child loses both pipe ends at exec and keeps the copy made as descriptor
    // 1, since dup2 does not carry the flag over. Otherwise later children could inherit a write
    // end and delay the end of file the reader waits for.
    if (pipe2(out, O_CLOEXEC) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which outlive the spawn call; the list must end
    // in a null pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed, or reads from the pipe would never reach end of
    // file after the child exits. When the spawn failed this also makes the first read end at
    // once.
    close(out[1]);
    child.output = out[0];
    return child;
}

// Reads one byte at a time so that nothing beyond the newline is taken from the pipe. Each byte
// may take up to 20 seconds; a timeout, an error or an end of file before the newline gives false,
// even with part of a line read.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    for (;;) {
        pollfd item{fd, POLLIN, 0};
        char c;
        if (poll(&item, 1, 20000) <= 0 || read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

// Closes the pipe before waiting, so a child still writing gets an error and does not block on a
// full pipe. Returns the exit code, or -1 when a signal ended the process, which tells a clean
// stop from a killed one.
int WaitProgram(ChildProgram& child) {
    if (child.output >= 0) close(child.output);
    child.output = -1;
    int status = 0;
    if (child.pid > 0 && waitpid(child.pid, &status, 0) != child.pid) return -1;
    child.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads to the end of the output before waiting; waiting first could hang on a program that writes
// more than the pipe holds. Standard error is not captured.
int RunProgram(const std::vector<std::string>& args, std::string& output) {
    ChildProgram child = StartProgram(args);
    output.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.output, buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    return WaitProgram(child);
}

// The program with every role on free ports, its standard error in a file.
class LoggedServers {
public:
    LoggedServers() : m_db(HarnessTempPath("state.db")), m_log(m_db + ".log") {}
    // Matters when a failed ASSERT leaves the test early: the program would otherwise run on.
    // After Wait the pid is -1 and nothing is done.
    ~LoggedServers() {
        if (m_child.pid > 0) {
            kill(m_child.pid, SIGKILL);
            WaitProgram(m_child);
        }
    }
    // The shell sets the limits, sends standard error to the log file and then replaces itself by
    // exec, so Pid is the program's own process and the limits carry over. "$0" is the program's
    // path and "$@" its arguments. Port 0 lets the system choose, and "1=0" is lobby 1 on such a
    // port. Returns false if the output ends or falls silent before "ready".
    bool Start(const std::string& shellLimits = "", std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"/bin/sh",
                                         "-c",
                                         shellLimits + "exec \"$0\" \"$@\" 2>\"" + m_log + "\"",
                                         LEXADORE_SERVERS,
                                         "--db",
                                         m_db,
                                         "--router",
                                         "0",
                                         "--wait-module",
                                         "0",
                                         "--lobby",
                                         "1=0",
                                         "--proxy",
                                         "0",
                                         "--services",
                                         "0",
                                         "--log-level",
                                         "debug"};
        args.insert(args.end(), extra.begin(), extra.end());
        m_child = StartProgram(args);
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
    // Gives 0 for a role the program did not announce.
    uint16_t Port(const std::string& role) { return m_ports[role]; }
    pid_t Pid() const { return m_child.pid; }
    int Wait() { return WaitProgram(m_child); }
    // Reads the whole file anew on each call, so repeated calls see what the program has added
    // since.
    std::string Log() const {
        std::ifstream in(m_log);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Waits for the program to have written a text to its log.
    bool LogShows(const std::string& text) {
        return Waited([&] { return Log().find(text) != std::string::npos; });
    }
    const std::string& Database() const { return m_db; }

    template <class Test>
    static bool Waited(Test test) {
        // The test is run at least once and then about every millisecond for up to 20 seconds. It
        // may have effects of its own: callers pump their clients inside it, without which no
        // answer would ever be read.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!test()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    // m_db has to stay declared before m_log, as members are initialised in this order and the
    // log's path is built from the database's.
    std::string m_db, m_log;
    ChildProgram m_child;
    std::map<std::string, uint16_t> m_ports;
};

// The servers run in their own process, so only the client needs pumping here.
bool AnswerOf(WireClient& c, uint8_t type, Frame& out) {
    return LoggedServers::Waited([&] {
        c.Pump();
        return c.Take(type, out);
    });
}

// Sends first and then waits for a frame of the given type; 0xFFFFFFFE means that none came in
// time.
uint32_t Ask(WireClient& c, uint8_t type, std::function<void()> send) {
    send();
    Frame answer;
    return AnswerOf(c, type, answer) ? RouterCode(answer) : 0xFFFFFFFE;
}

// The key exchange comes before any account or login request on a router connection in these
// tests.
bool Handshaken(WireClient& c) {
    c.SendPublicKey();
    return LoggedServers::Waited([&] {
        c.Pump();
        return c.TakeSessionKey();
    });
}

// Returns what the command printed and puts its exit code in status: 0 when it did its work, 1 for
// an unban with nothing to lift.
std::string Admin(const std::string& db, std::vector<std::string> words, int& status) {
    std::vector<std::string> args = {LEXADORE_SERVERS, "admin", "--db", db};
    args.insert(args.end(), words.begin(), words.end());
    std::string out;
    status = RunProgram(args, out);
    return out;
}

// Gives -1 when the query fails or has no row, so a missing table cannot pass for a count of 0.
int64_t Count(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    int64_t n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return n;
}

TEST(ServerProgram, AnOperatorsRunLogsWithoutSecretsAndStopsCleanlyOnSigterm) {
    LoggedServers servers;
    ASSERT_TRUE(servers.Start());
    // Texts found nowhere else in the run, so that the search of the log at the end can tell
    // whether any of them was written there.
    const std::string password = "Secret-pw-93", wrong = "Wrong-pw-11", body = "Body-text-4471";
    WireClient keeper(servers.Port("router"), "127.0.0.2");
    ASSERT_TRUE(Handshaken(keeper));
    EXPECT_EQ(Ask(keeper, NEWUSERREQUEST, [&] { keeper.SendNewUser("Keeper", password); }), 0u);
    EXPECT_EQ(Ask(keeper, LOGIN, [&] { keeper.SendLogin("Keeper", wrong); }), 15u);
    EXPECT_EQ(Ask(keeper, LOGIN, [&] { keeper.SendLogin("Keeper", password); }), 0u);
    // a message body and the proxy's login text
    clDataList which, join;
    which.AddString(body.c_str());
    which.AddNumber(0);
    which.AddNumber(0);
    join.AddNumber(kServiceJoin);
    join.AddList(which);
    // Puts the body text on the wire inside the nested list; any answer of the same type will do,
    // as the test cares about what gets logged.
    keeper.SendMessage(kProxyRelayMessage, join);
    Frame answer;
    ASSERT_TRUE(AnswerOf(keeper, kProxyRelayMessage, answer));
    WireClient proxy(servers.Port("proxy"), "127.0.0.2");
    proxy.SendNames(LOGIN, {"Keeper", "LEXADORE2005PC1.0"});
    ASSERT_TRUE(AnswerOf(proxy, LOGIN, answer));
    proxy.SendMessage(JOINWAITMODULE, clDataList());
    clDataList* items = nullptr;
    const char* text = nullptr;
    ASSERT_TRUE(AnswerOf(proxy, JOINWAITMODULE, answer));
    ASSERT_TRUE(answer.body.GetListItem(1, items) && items->GetStringItem(0, text));
    // Copied because answer is filled again later in the test, while the text is still needed for
    // the last check.
    std::string ticket = text;

    // the operator lists the sessions and lifts a ban
    int status = -1;
    EXPECT_NE(Admin(servers.Database(), {"sessions"}, status).find("Keeper router 127.0.0.2"),
              std::string::npos);
    EXPECT_EQ(status, 0);
    {
        CServerStore store;
        ASSERT_TRUE(store.Open(servers.Database(), 1000));
        ASSERT_TRUE(store.SetStatus("Keeper", ACCOUNT_BANNED));
    }
    EXPECT_EQ(Ask(keeper, LOGIN, [&] { keeper.SendLogin("Keeper", password); }), 501u);
    Admin(servers.Database(), {"unban", "Keeper"}, status);
    EXPECT_EQ(status, 0);
    // Sent on the same connection as the refused logins: neither a wrong password nor a ban closes
    // it.
    EXPECT_EQ(Ask(keeper, LOGIN, [&] { keeper.SendLogin("Keeper", password); }), 0u);
    Admin(servers.Database(), {"unban", "Keeper"}, status);
    EXPECT_EQ(status, 1); // nothing to lift

    // SIGTERM while an account is being made: that answer still comes, then the connection ends
    WireClient late(servers.Port("router"), "127.0.0.3");
    ASSERT_TRUE(Handshaken(late));
    late.SendNewUser("Latecomer", password);
    late.Pump();
    // The signal must not go out before the program has taken the request; sent too early, it
    // could stop the program with no answer owed, and the wait below would fail by chance.
    ASSERT_TRUE(servers.LogShows("address=127.0.0.3 request=account"));
    kill(servers.Pid(), SIGTERM);
    ASSERT_TRUE(AnswerOf(late, NEWUSERREQUEST, answer));
    EXPECT_EQ(RouterCode(answer), 0u);
    // Both clients are pumped in each round because a close is noticed only while reading.
    EXPECT_TRUE(LoggedServers::Waited([&] {
        late.Pump();
        keeper.Pump();
        return late.Closed() && keeper.Closed();
    }));
    // Waiting here also makes sure that the program is gone before the file is opened, so the
    // counts below show its final state.
    EXPECT_EQ(servers.Wait(), 0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(servers.Database().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    // SQLite answers with the single row "ok" when it finds no damage.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    EXPECT_EQ(Count(db, "SELECT count(*) FROM sessions"), 0);
    // The router takes its own registration out on a clean stop; a row left here is what marks a
    // router that died.
    EXPECT_EQ(Count(db, "SELECT count(*) FROM routers"), 0);
    // Counts Latecomer too: the account answered during the stop also reached the file.
    EXPECT_EQ(Count(db, "SELECT count(*) FROM accounts WHERE name IN ('Keeper', 'Latecomer')"), 2);
    sqlite3_close(db);
    // Opened at its end so that tellg gives the size; a missing file is as good as an empty one.
    std::ifstream wal(servers.Database() + "-wal", std::ios::binary | std::ios::ate);
    EXPECT_TRUE(!wal || wal.tellg() == 0); // written back into the file

    std::string log = servers.Log();
    // Each piece is looked for on its own, so neither the order of the lines nor the connection
    // numbers matter.
    for (const char* line : {" info start listen=127.0.0.1 workers=4",
                             " info open connection=", " role=router address=127.0.0.2",
                             " info account name=Keeper address=127.0.0.2 result=created",
                             " info login name=Keeper address=127.0.0.2 result=wrong-password",
                             " info login name=Keeper address=127.0.0.2 result=banned",
                             " info login name=Keeper address=127.0.0.2 result=ok",
                             " info stop connections=", " reason=stop", " info stopped"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    for (const std::string& secret : {password, wrong, body, ticket})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// Out of descriptors, a connection is taken and closed at once; the others are still answered.
TEST(ServerProgram, OutOfDescriptorsAConnectionIsClosedAtOnceAndTheOthersAreAnswered) {
    LoggedServers servers;
    // The soft limit is lowered first because a hard limit cannot be set below the soft one. The
    // limits hold for the program alone, so the test can open more connections than it can take.
    ASSERT_TRUE(servers.Start("ulimit -Sn 24; ulimit -Hn 48; "));
    // the soft limit was raised to the hard one
    std::ifstream limits("/proc/" + std::to_string(servers.Pid()) + "/limits");
    std::string line, found;
    while (std::getline(limits, line))
        if (line.rfind("Max open files", 0) == 0) found = line;
    // "Max open files" is 14 characters long, so what follows is the soft limit, the hard limit
    // and the unit.
    std::istringstream words(found.substr(14));
    std::string soft, hard;
    words >> soft >> hard;
    EXPECT_EQ(soft, "48");
    EXPECT_EQ(hard, "48");

    // A complete lobby frame as bytes, sent without a login; the test needs just some LOBBY_MSG
    // back as proof that the connection is served.
    auto request = [] {
        clDataList fields, body;
        fields.AddNumber(1);
        body.AddNumber(LB_ROOMJOIN);
        body.AddList(fields);
        return WriteFrame(LOBBY_MSG, body);
    };
    WireClient first(servers.Port("lobby-1"), "127.0.0.2");
    Frame answer;
    first.SendBytes(request());
    ASSERT_TRUE(AnswerOf(first, LOBBY_MSG, answer));
    std::vector<std::unique_ptr<WireClient>> crowd;
    for (int i = 0; i < 60; i++)
        crowd.emplace_back(new WireClient(servers.Port("lobby-1"), "127.0.1." + std::to_string(i + 1)));
    ASSERT_TRUE(servers.LogShows("limit kind=descriptors"));
    size_t closed = 0;
    LoggedServers::Waited([&] {
        // Counted anew each round, as a client closed earlier would otherwise be added again.
        closed = 0;
        for (auto& c : crowd) {
            c->Pump();
            closed += c->Closed();
        }
        return closed > 0;
    });
    EXPECT_GT(closed, 0u);
    // The first client already holds its descriptor, so the shortage must not touch it.
    first.SendBytes(request());
    EXPECT_TRUE(AnswerOf(first, LOBBY_MSG, answer)) << servers.Log();
    crowd.clear();
    // The crowd's closes are taken (their descriptors free) before the next client comes.
    auto crowdLines = [&](const char* kind) {
        std::istringstream log(servers.Log());
        size_t n = 0;
        for (std::string line; std::getline(log, line);)
            n += line.find(kind) != std::string::npos && line.find("address=127.0.1.") != std::string::npos;
        // Adds 1 for a line that has both the wanted text and an address of the crowd.
        return n;
    };
    EXPECT_TRUE(LoggedServers::Waited([&] {
        return crowdLines("close connection") >= crowdLines("open connection");
    })) << servers.Log();
    // Needs a descriptor of its own, so an answer shows that the program accepts and serves again
    // after the shortage.
    WireClient after(servers.Port("lobby-1"), "127.0.0.3");
    after.SendBytes(request());
    EXPECT_TRUE(AnswerOf(after, LOBBY_MSG, answer)) << servers.Log();
}

} // namespace

namespace {

// Puts a program name in front, as the parser is given an argv in the usual form. The pointers
// lead into words, this function's own copy, and hold until the parser returns.
bool Parses(std::vector<std::string> words, ServerConfig& config, std::string& error) {
    words.insert(words.begin(), "lexadore_servers");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    return ParseServerArguments(int(argv.size()), argv.data(), config, error);
}

// Loopback unless told otherwise; a role's own host must be loopback or the listen address.
TEST(ServerListening, LoopbackByDefaultAndTheListenAddressOnlyWhenGiven) {
    // parses and starts are separate because the checks sit in different places: a bad --listen
    // value fails in the parser, while a role's host outside loopback parses and is refused by
    // Start.
    struct Case {
        std::vector<std::string> words;
        bool parses, starts;
        const char* error;
    } cases[] = {
        {{"--router", "0", "--wait-module", "0"}, true, true, ""},
        {{"--router", "127.0.0.5:0", "--wait-module", "127.0.0.5:0"}, true, true, ""},
        {{"--router", "192.0.2.7:0", "--wait-module", "0"},
         true,
         false,
         "router: only loopback addresses and the listen address"},
        {{"--listen", "0.0.0.0", "--router", "0", "--wait-module", "0"},
         false,
         false,
         "bad value for --listen"},
        {{"--listen", "not-an-address"}, false, false, "bad value for --listen"},
        {{"--router", "0"}, false, false, "--router and --wait-module go together"},
    };
    for (Case& c : cases) {
        ServerConfig config;
        config.logSink = [](const std::string&) {};
        std::string error;
        std::vector<std::string> words = c.words;
        words.push_back("--db");
        words.push_back(HarnessTempPath("state.db"));
        bool parsed = Parses(words, config, error);
        EXPECT_EQ(parsed, c.parses) << c.words[1] << " " << error;
        bool started = false;
        if (parsed) {
            // Parser and Start write to the same error text, so the check after the block fits
            // whichever of them refused.
            CServers servers(config);
            started = servers.Start(error);
            if (started) {
                EXPECT_EQ(servers.Config().router.host,
                          c.words[1].find(':') == std::string::npos ? "127.0.0.1" : "127.0.0.5");
                servers.Stop();
            }
        }
        EXPECT_EQ(started, c.starts) << c.words[1];
        // The cases that succeed have an empty text here, which find meets at position 0, so for
        // them this check always holds.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A base port whose ports from it are free on loopback at this moment; below the range the
// system hands out to outgoing connections, so another test's connection cannot take one.
uint16_t FreePortRange(int count) {
    for (int attempt = 0; attempt < 200; attempt++) {
        // Gives a base from 20000 to 31999 that depends on the process and the attempt, so tests
        // running side by side tend to start apart. With pid 1000 the first try is 31000 and the
        // second 27729.
        uint16_t base = uint16_t(20000 + (uint32_t(getpid()) * 7919u + uint32_t(attempt) * 104729u) % 12000u);
        bool free = true;
        for (int i = 0; i < count && free; i++) {
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(base + i));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Binding is the whole test; the socket is closed right after, so the port is free for
            // the program but not reserved. One failure ends this attempt, and after 200 attempts
            // the result is 0.
            free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(fd);
        }
        if (free) return base;
    }
    return 0;
}

// The lines an IRC server sends on a connection until one holds the text (or it closes).
bool IrcAnswers(uint16_t port, const std::string& lines, const std::string& wanted) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool found = false;
    // MSG_NOSIGNAL turns a closed connection into an error here, where SIGPIPE would end the whole
    // test program.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, lines.data(), lines.size(), MSG_NOSIGNAL) == ssize_t(lines.size())) {
        std::string in;
        char chunk[4096];
        pollfd item{fd, POLLIN, 0};
        while (!found && poll(&item, 1, 20000) > 0) {
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            // Collected over all reads, so a text split between two of them is still found.
            in.append(chunk, size_t(n));
            found = in.find(wanted) != std::string::npos;
        }
    }
    close(fd);
    return found;
}

// True when the connect fails for whatever reason; on loopback that is immediate if nothing
// listens.
bool Refused(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool refused = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(fd);
    return refused;
}

// scripts/servers as an operator runs it: every role and ngircd on their ports, the server list
// naming the router and the chat gateway, ngircd's nicks cut at 9; SIGTERM stops all of them.
TEST(ServerScript, StartsEveryRoleAndNgircdAndStopsThemAllOnSigterm) {
    // Eight ports in a row, one for each role in the expected map below, from the router at base
    // to http at base + 7.
    uint16_t base = FreePortRange(8);
    ASSERT_NE(base, 0);
    std::string db = HarnessTempPath("script.db");
    // The script gets the program's path through the environment, which StartProgram passes on
    // from environ. The child has its own copy, so the variable can be removed right after the
    // start.
    setenv("LEXADORE_SERVERS", LEXADORE_SERVERS, 1);
    ChildProgram script = StartProgram(
        {"bash", LEXADORE_SOURCE_DIR "/scripts/servers", "--base-port", std::to_string(base), db});
    unsetenv("LEXADORE_SERVERS");
    std::map<std::string, unsigned> ports;
    std::string line;
    bool ready = false;
    while (!ready && ReadLine(script.output, line)) {
        // Lines are read as in LoggedServers::Start; "ready" itself is one word and adds no port.
        ready = line == "ready";
        std::istringstream words(line);
        std::string listening, role, host;
        unsigned port = 0;
        if (words >> listening >> role >> host >> port) ports[role] = port;
    }
    ASSERT_TRUE(ready);
    std::map<std::string, unsigned> expected = {
        {"router", base},        {"wait-module", base + 1u}, {"lobby-1", base + 2u}, {"proxy", base + 3u},
        {"services", base + 4u}, {"ircd", base + 5u},        {"chat", base + 6u},    {"http", base + 7u}};
    // Comparing whole maps also catches a role too many, not just one missing or on the wrong
    // port.
    EXPECT_EQ(ports, expected);
    // the list the program downloads names this router and chat gateway
    std::string list = HarnessTempPath("pwnew2005.ini");
    // The address names no port; the port of the script's HTTP server is passed separately.
    ASSERT_TRUE(HttpDownloadFileOnPort("http://127.0.0.1/pwinit.php?user=abcdefghijk&dp=LEXADORE2005",
                                       list.c_str(), uint16_t(base + 7)));
    char value[129] = {};
    // The empty default makes a missing key fail the comparison with the port number.
    GetPrivateProfileStringA("Servers", "RouterPort2", "", value, sizeof value, list.c_str());
    EXPECT_EQ(std::string(value), std::to_string(base));
    GetPrivateProfileStringA("Servers", "IRCPort2", "", value, sizeof value, list.c_str());
    // The list must give the chat gateway's port, base + 6, and not that of ngircd itself, base +
    // 5.
    EXPECT_EQ(std::string(value), std::to_string(base + 6));
    // ngircd from its generated configuration: a nick of 10 refused, one of 9 welcomed
    EXPECT_TRUE(IrcAnswers(uint16_t(base + 5), "NICK abcdefghij\r\n", " 432 "));
    // IRC sends 001 once both NICK and USER have come, whereas the 432 for a bad nick above needs
    // NICK alone. The spaces around the numbers keep them from matching inside a longer word.
    EXPECT_TRUE(IrcAnswers(uint16_t(base + 5), "NICK abcdefghi\r\nUSER u 0 * :r\r\n", " 001 "));

    kill(script.pid, SIGTERM);
    // The exit of the script is awaited before the ports are tried, so it must have stopped its
    // children by then for both checks below to hold.
    EXPECT_EQ(WaitProgram(script), 0);
    EXPECT_TRUE(Refused(uint16_t(base + 5))); // ngircd went with them
    EXPECT_TRUE(Refused(uint16_t(base)));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(Count(raw, "SELECT count(*) FROM routers"), 0); // stopped cleanly
    sqlite3_close(raw);
}

} // namespace
