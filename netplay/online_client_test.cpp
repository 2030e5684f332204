// The online client: the server list from its two ini files, the list's address from the
// registry, its download against the loopback HTTP server, and the task queue and worker on the
// driven clock (time-outs, preconditions, owned task records, the router-connect thread).
#include "netplay/online_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "netplay/netplay_test_support.h"
#include "netplay/online_events.h"
#include "netplay/online_handlers.h"
#include "online_sdk/sdk_test_support.h"
#include "platform/win32/registry.h"
#include "testing/test_support.h"

namespace {

using test_support::ReadAll;
using test_support::WriteAll;

// The condition is tested before the clock, so one that already holds returns at once, and even a
// limit of 0 gives it one try. The wait uses real time from steady_clock, not the driven clock,
// because what it waits for happens on another thread.
template <class F> bool Eventually(F condition, int limitMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The gaps matter: servers 1 and 2 have an address but no port, server 3 has nothing, and only
// server 0 has a chat entry. Tests can thus tell a value read from the file from a default.
const std::string kInUse = "[Servers]\r\nRouterIP0=r0.example\r\nRouterPort0=41000\r\nRouterIP1=r1.example\r\n"
                           "RouterIP2=r2.example\r\nIRCIP0=c0.example\r\nIRCPort0=7000\r\n";

// An application state in a folder of its own (the program folder holds the server lists), the
// registry beside it, and the tests' HTTP server.
class OnlineClientTest : public net_test::NetFixture {
protected:
    static void SetUpTestSuite() {
        // One server process serves the whole suite. It announces its port as a first line of the
        // form "port 12345"; if the start, the read or the parse fails, s_port stays 0, and the
        // tests that download assert on that first instead of failing later for a less obvious
        // reason.
        s_server = StartProgram({"python3", LEXADORE_SOURCE_DIR "/platform/wininet/http_test_server.py"});
        std::string line;
        unsigned port = 0;
        // The order of the three conditions counts: a line is read only from a program that
        // started, and parsed only once it was read.
        if (s_server.pid > 0 && ReadLine(s_server.output, line) && std::sscanf(line.c_str(), "port %u", &port) == 1)
            s_port = uint16_t(port);
    }
    static void TearDownTestSuite() { WaitProgram(s_server); }
    // The base set-up comes first because the paths below are built on m_Folder, which is
    // inherited. The lists are created last, once the configuration folder and the built-in hosts
    // they may depend on are in place.
    void SetUp() override {
        NetFixture::SetUp();
        // The old value is copied into a string because the setenv below may invalidate the
        // pointer from getenv. m_HadConfig keeps "not set" apart from "set but empty", which
        // m_OldConfig alone could not do.
        const char* old = getenv("XDG_CONFIG_HOME");
        m_OldConfig = old ? old : "";
        m_HadConfig = old != nullptr;
        setenv("XDG_CONFIG_HOME", (m_Folder / "config").c_str(), 1);
        std::string folder;
        ASSERT_TRUE(MapPathToHost(GetProgramFolder(), &folder));
        m_Program = folder;
        SetBuiltInServerHosts("127.0.0.1", "127.0.0.1", "127.0.0.1");
        CreateOnlineLists();
    }
    // Undoes SetUp in reverse: lists, then environment, then the base. A variable that did not
    // exist before is removed, not left empty, so the process environment ends as it began.
    void TearDown() override {
        DestroyOnlineLists();
        if (m_HadConfig)
            setenv("XDG_CONFIG_HOME", m_OldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        NetFixture::TearDown();
    }
    std::string InUse() const { return m_Program + "/" + kServerListFile; }
    std::string New() const { return m_Program + "/" + kNewServerListFile; }
    // The format is stored raw, with its "%s" places unfilled, and the size counts the terminating
    // zero as REG_SZ data should. The ASSERT leaves only this helper when it fails, not the test
    // that called it.
    void SetConnectUrl(const std::string& format) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, kConnectUrlValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(format.c_str()),
                       DWORD(format.size() + 1));
        RegCloseKey(key);
    }
    // Reads back what the client left in the registry. The buffer starts zeroed and the query is
    // told one byte less than its size, so the result is terminated even if the stored data is
    // not. A missing key or value gives an empty string.
    std::string ConnectUrlValue() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
        char value[kConnectUrlSize] = {};
        DWORD size = sizeof value - 1, type = 0;
        RegQueryValueExA(key, kConnectUrlValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(key);
        return value;
    }
    // A client with its queues but no service library started.
    void GiveQueues(COnlineClient& client) {
        // Tasks and deferred tasks share FreeTaskData, so a record can move from one queue to the
        // other, as a second ladder query does. Events hold another record type and need their own
        // free function; mixing the two would delete through the wrong type.
        client.m_pTasks = new CRingQueue(kTaskQueueSize, kQueueFifo, FreeTaskData);
        client.m_pDeferred = new CRingQueue(kDeferredQueueSize, kQueueFifo, FreeTaskData);
        client.m_pEvents = new CRingQueue(kEventQueueSize, kQueueFifo, FreeOnlineEvent);
    }
    // Empties the task queue and returns the ids in the order they were pushed. Pop hands the
    // record to the caller, so each is freed here. Because the queue is empty afterwards, a second
    // call in the same test sees only what was queued in between.
    std::vector<int32_t> Queued(COnlineClient& client) {
        std::vector<int32_t> ids;
        int32_t id;
        void* data;
        while (client.m_pTasks->Pop(&id, &data) == kQueueDone) {
            ids.push_back(id);
            FreeTaskData(id, data);
        }
        return ids;
    }
    std::string m_Program, m_OldConfig;
    bool m_HadConfig = false;
    static inline ChildProgram s_server;
    static inline uint16_t s_port = 0;
};

// ---- The server list

TEST_F(OnlineClientTest, WithoutAnyListTheBuiltInServersAreUsed) {
    // No list file has been written at this point, so every entry checked has to come from the
    // built-in hosts and the default ports.
    ReadServerList();
    for (const ServerEntry& e : g_aServers) {
        EXPECT_STREQ(e.routerAddress, "127.0.0.1");
        EXPECT_EQ(e.routerPort, kRouterPort);
        EXPECT_STREQ(e.chatAddress, "127.0.0.1");
        EXPECT_EQ(e.chatPort, kChatPort);
    }
}

TEST_F(OnlineClientTest, ANewListChangesOnlyTheKeysItHolds) {
    WriteAll(InUse(), kInUse);
    WriteAll(New(), "[Servers]\r\nRouterIP2=nouveau.example\r\n");
    // This one call has to read both files: the list in use is the base and the new list is laid
    // over it. Server 2 shows the layers together: its address comes from the new file, and its
    // port, which neither file holds, from the default. Server 3 is in neither and keeps the
    // built-in host.
    ReadNewServerList();
    EXPECT_STREQ(g_aServers[0].routerAddress, "r0.example");
    EXPECT_EQ(g_aServers[0].routerPort, 41000);
    EXPECT_STREQ(g_aServers[1].routerAddress, "r1.example");
    EXPECT_STREQ(g_aServers[2].routerAddress, "nouveau.example");
    EXPECT_EQ(g_aServers[2].routerPort, kRouterPort);
    EXPECT_STREQ(g_aServers[3].routerAddress, "127.0.0.1");
    EXPECT_STREQ(g_aServers[0].chatAddress, "c0.example");
    EXPECT_EQ(g_aServers[0].chatPort, 7000);
}

TEST_F(OnlineClientTest, ALongAddressIsCutToItsField) {
    // 300 letters must be cut to the field size less one, which leaves room for the terminating
    // zero. Port 99999 does not fit 16 bits; stored without a range check it would turn into 34463
    // (99999 - 65536), so the default is expected instead.
    WriteAll(InUse(), "[Servers]\r\nRouterIP0=" + std::string(300, 'a') + "\r\nRouterPort0=99999\r\n");
    ReadServerList();
    EXPECT_EQ(std::strlen(g_aServers[0].routerAddress), size_t(kServerListAddressSize - 1));
    EXPECT_EQ(g_aServers[0].routerPort, kRouterPort) << "a port out of range keeps the default";
}

// The format comes from the registry and must not reach a printf-style function. The rows fix the
// rule: the first two "%s" are filled, while "%20", a third "%s", "%n" and "%x" stay as text.
// Fewer than two places, or other conversions in their stead, refuse the address.
TEST(ConnectUrl, TheFormatGetsExactlyTwoPlainReplacements) {
    struct Case {
        const char* format;
        bool built;
        const char* url;
    } cases[] = {
        {"http://h/pwinit.php?user=%s&dp=%s", true, "http://h/pwinit.php?user=TOKEN&dp=GAME"},
        {"http://h/a%20b?u=%s&d=%s", true, "http://h/a%20b?u=TOKEN&d=GAME"},
        {"http://h/?u=%s&d=%s&e=%s%n%x", true, "http://h/?u=TOKEN&d=GAME&e=%s%n%x"},
        {"http://h/?u=%s", false, ""},
        {"http://h/?u=%d&d=%n", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string url;
        EXPECT_EQ(BuildConnectUrl(c.format, "TOKEN", "GAME", url), c.built) << c.format;
        // The string is compared only after a success, so what a refused call leaves in it is not
        // fixed by this test.
        if (c.built) {
            EXPECT_EQ(url, c.url) << c.format;
        }
    }
    std::string url;
    // The first value is itself "%s". A builder that searched again from the start after each
    // replacement would put the "x" into it and give "x%s"; the search has to go on behind the
    // inserted text.
    EXPECT_TRUE(BuildConnectUrl("%s%s", "%s", "x", url));
    EXPECT_EQ(url, "%sx") << "a value is never read as a place";
    EXPECT_FALSE(BuildConnectUrl(nullptr, "a", "b", url));
}

TEST_F(OnlineClientTest, AnEmptyConnectUrlGetsTheBuiltInFormat) {
    ASSERT_NE(s_port, 0);
    COnlineClient client;
    // The server's port is chosen at run time, so it is given to the client apart from the
    // address. The address stored in the registry carries no port.
    client.SetListPort(s_port);
    WriteAll(InUse(), kInUse);
    ASSERT_TRUE(client.DownloadServerList());
    // The registry had no value, so the download must have written the built-in format there, with
    // both places still open for the token and the game.
    EXPECT_EQ(ConnectUrlValue(), "http://127.0.0.1/pwinit.php?user=%s&dp=%s");
    EXPECT_TRUE(client.m_bDownloaded);
    EXPECT_NE(ReadAll(New()).find("RouterIP0=127.0.0.1"), std::string::npos);
    // Downloading and installing are separate steps: the download fills only the new list's file,
    // and the install then copies it over the list in use, byte for byte.
    ASSERT_TRUE(InstallNewServerList());
    EXPECT_EQ(ReadAll(InUse()), ReadAll(New()));
}

TEST_F(OnlineClientTest, TheAddressCarriesTheTokenAndTheGame) {
    ASSERT_NE(s_port, 0);
    SetConnectUrl("http://127.0.0.1/echo?user=%s&dp=%s");
    // Fourteen letters are set, and the request below carries the first eleven, "ABCDEFGHIJK": a
    // token set this way is cut, not refused.
    SetUserToken("ABCDEFGHIJKLMN");
    COnlineClient client;
    client.SetListPort(s_port);
    ASSERT_TRUE(client.DownloadServerList());
    // The echo page answers with the request it received, so the downloaded "list" is the request
    // itself. rfind with position 0 matches only at the very start of the text.
    EXPECT_EQ(ReadAll(New()).rfind("GET /echo?user=ABCDEFGHIJK&dp=LEXADORE2005 HTTP/1.1", 0), 0u) << ReadAll(New());
    // The token belongs to the program, not to the client, and would carry over into later tests.
    // Null brings the built-in one back.
    SetUserToken(nullptr);
}

// The built-in hosts and the token are the program's settings, read at the online start-up;
// what is missing or malformed gives loopback and the built-in token.
TEST_F(OnlineClientTest, TheBuiltInHostsAndTheTokenAreSettings) {
    // Each row goes through the registry, the settings and a new client. A malformed value is
    // replaced as a whole by its default, not repaired. The last row differs from SetUserToken
    // above: twelve letters read from the registry give the built-in token, not a token cut to
    // eleven.
    struct Case {
        const char* name;
        const char *router, *chat, *list, *token; // the values set (empty: none)
        const char *routerHost, *chatHost, *url;
    } cases[] = {
        {"nothing set", "", "", "", "", "127.0.0.1", "127.0.0.1",
         "http://127.0.0.1/pwinit.php?user=LXDR2005WEB&dp=LEXADORE2005"},
        {"every value set", "router.example.org", "10.0.0.7", "list-1.example.org", "TOKEN42", "router.example.org",
         "10.0.0.7", "http://list-1.example.org/pwinit.php?user=TOKEN42&dp=LEXADORE2005"},
        {"malformed values", "two words", "a%sb", "list/page", "tok&en", "127.0.0.1", "127.0.0.1",
         "http://127.0.0.1/pwinit.php?user=LXDR2005WEB&dp=LEXADORE2005"},
        {"a token too long", "", "", "", "ABCDEFGHIJKL", "127.0.0.1", "127.0.0.1",
         "http://127.0.0.1/pwinit.php?user=LXDR2005WEB&dp=LEXADORE2005"},
    };
    for (const Case& c : cases) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The rows share one registry, so an empty text must delete its value; otherwise a host or
        // token from the row before would still be there.
        const std::pair<const char*, const char*> values[] = {
            {"RouterHost", c.router}, {"ChatHost", c.chat}, {"ListHost", c.list}, {"UserToken", c.token}};
        for (const auto& [name, text] : values)
            if (*text)
                RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(strlen(text) + 1));
            else
                RegDeleteValueA(key, name);
        RegDeleteValueA(key, kConnectUrlValue); // the list page's address is made from the host again
        RegCloseKey(key);
        // The settings are loaded before the client is made because its router address is checked
        // with no call on the client in between: the constructor has to pick it up.
        LoadOnlineSettings();
        COnlineClient client;
        EXPECT_STREQ(client.m_szRouterAddress, c.routerHost) << c.name;
        EXPECT_STREQ(g_aServers[0].routerAddress, c.routerHost) << c.name;
        EXPECT_STREQ(g_aServers[3].chatAddress, c.chatHost) << c.name;
        std::string url;
        ASSERT_TRUE(client.ConnectUrl(url)) << c.name;
        EXPECT_EQ(url, c.url) << c.name;
    }
    // The hosts and the token outlive this test's client, so the values of the last row are put
    // back to the defaults by hand.
    SetBuiltInServerHosts("127.0.0.1", "127.0.0.1", "127.0.0.1");
    SetUserToken(nullptr);
}

TEST_F(OnlineClientTest, AFailedDownloadLeavesTheListInUse) {
    ASSERT_NE(s_port, 0);
    WriteAll(InUse(), kInUse);
    // The new list's file exists but is empty, so a failed download that wrote even a part of its
    // body would show in the comparison below.
    WriteAll(New(), "");
    const char* failing[] = {
        "http://127.0.0.1/short?u=%s&d=%s",        // the body is cut short
        "http://127.0.0.1/missing?u=%s&d=%s",      // 404
        "http://127.0.0.1:8080/pwinit.php?u=%s&d=%s", // a port written in the address is part of the host
        "ftp://127.0.0.1/pwinit.php?u=%s&d=%s",
        "http://127.0.0.1/pwinit.php?u=%s",        // one place only: no address
    };
    for (const char* format : failing) {
        SetConnectUrl(format);
        // A new client for each address, so that m_bDownloaded cannot be left over from an earlier
        // pass.
        COnlineClient client;
        client.SetListPort(s_port);
        EXPECT_FALSE(client.DownloadServerList()) << format;
        EXPECT_FALSE(client.m_bDownloaded) << format;
        EXPECT_EQ(ReadAll(New()), "") << format;
    }
    EXPECT_FALSE(InstallNewServerList()) << "an empty new list is not copied";
    // After five failed downloads and a refused install, the list in use must still give its own
    // first router.
    ReadServerList();
    EXPECT_STREQ(g_aServers[0].routerAddress, "r0.example");
}

// ---- Tasks and the worker

TEST_F(OnlineClientTest, TheLoginAndAccountSequencesAreQueuedInOrder) {
    COnlineClient client;
    GiveQueues(client);
    // No worker step runs in this test: both calls only fill the queue, and the lists below are
    // the exact order in which the worker would take the tasks.
    OnlineLoginRecord record = {};
    std::snprintf(record.name, sizeof record.name, "Camille");
    std::snprintf(record.password, sizeof record.password, "secret");
    client.Login(record);
    // The ids are written as numbers, so a renumbering of the task constants shows up here too.
    // Since Queued empties the queue, the account sequence further down starts from nothing; both
    // sequences open with task 5.
    EXPECT_EQ(Queued(client), (std::vector<int32_t>{5, 6, 11, 10, 28, 12, 22, 33, 38, 25, 26, 27}));
    EXPECT_STREQ(client.UserName(), "Camille");
    EXPECT_STREQ(client.Password(), "secret");
    client.CreateAccount(record);
    EXPECT_EQ(Queued(client), (std::vector<int32_t>{5, 8}));
}

TEST_F(OnlineClientTest, AWaitingTaskIsGivenUpAfter20sUnlessItIsALoginStep) {
    COnlineClient client;
    GiveQueues(client);
    // The router counts as connected and the task is put in its waiting state by hand, so the only
    // thing left for WorkerStep to decide is the time-out.
    client.m_iRouterResult = kRouterConnected;
    struct Case {
        int32_t task;
        bool abandoned;
    } cases[] = {{INET_GETGROUP_INFO, true}, {INET_LOG_IN, false}, {INET_CREATE_ACCOUNT, false},
                 {INET_LOG_IN_WAIT_MODULE, false}, {INET_JOIN_WAIT_MODULE, false}, {INET_LOG_IN_LOBBY, false},
                 {INET_LADDER_SENDQUERY, false}, {INET_FRIENDS_ADDFRIEND, true}};
    for (const Case& c : cases) {
        client.m_iTaskId = c.task;
        client.m_iTaskState = TASK_WAITRESULTS;
        client.m_dwTaskStart = GetTickCount();
        // The limit is exclusive. At exactly 20000 ms the task still waits; one more millisecond
        // abandons a group query or a friend request, while the login, account, join-module and
        // ladder tasks of the table go on waiting.
        ClockAdvance(kTaskTimeout);
        client.WorkerStep();
        EXPECT_EQ(client.m_iTaskState, TASK_WAITRESULTS) << c.task << " at 20000 ms";
        ClockAdvance(1);
        client.WorkerStep();
        EXPECT_EQ(client.m_iTaskState == TASK_READY, c.abandoned) << c.task;
    }
}

TEST_F(OnlineClientTest, AnUnansweredLeaveCreateJoinOrStartEndsWithAFailure) {
    COnlineClient client;
    GiveQueues(client);
    client.m_iRouterResult = kRouterConnected;
    struct Case {
        int32_t task;
        // A pointer to member lets one loop check different reply fields. The two joins share
        // m_bJoinReply and can be told apart only by their text.
        std::atomic<uint8_t> COnlineClient::*reply;
        int text;
    } cases[] = {{INET_LOBBY_LEAVEGROUP, &COnlineClient::m_bLeaveReply, kTextConnectionLost},
                 {INET_CREATE_ROOM, &COnlineClient::m_bCreateReply, kTextCannotCreate},
                 {INET_JOIN_GAME, &COnlineClient::m_bJoinReply, kTextCannotJoinGame},
                 {INET_JOIN_LOBBY, &COnlineClient::m_bJoinReply, kTextCannotJoinRoom},
                 {INET_GAME_START, &COnlineClient::m_bStartReply, kTextConnectionLost}};
    for (const Case& c : cases) {
        // The reply and the text are cleared on each pass, so the 255 and the message found below
        // were set by this time-out and not by the row before.
        client.*c.reply = 0;
        client.m_iTimeoutText = 0;
        client.m_iTaskId = c.task;
        client.m_iTaskState = TASK_WAITRESULTS;
        client.m_dwTaskStart = GetTickCount();
        ClockAdvance(kTaskTimeout + 1);
        client.WorkerStep();
        EXPECT_EQ(client.m_iTaskState, TASK_READY) << c.task;
        EXPECT_EQ((client.*c.reply).load(), 255) << c.task;
        EXPECT_EQ(client.m_iTimeoutText, c.text) << c.task;
    }
}

TEST_F(OnlineClientTest, PreconditionsHoldATaskOrDropIt) {
    COnlineClient client;
    GiveQueues(client);
    client.m_dwState = kStateNotConnected;
    client.PushTask(INET_LOG_IN, nullptr);
    client.PushTask(INET_SEND_INFO, nullptr);
    // While a task waits for its precondition, m_iTaskState holds the task's own id instead of
    // TASK_WAITRESULTS. Each pass moves the clock by 30000 ms, well over the 20000 ms limit, yet
    // the login stays, and the task queued behind it does not overtake it.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(client.WorkerStep(), 0) << "no router yet";
        ClockAdvance(30000);
        EXPECT_EQ(client.m_iTaskState, INET_LOG_IN) << "the login waits for its router without a time-out";
    }
    // The other outcome of a failed precondition: the task is thrown away and the worker is free
    // again after a single step.
    COnlineClient other;
    GiveQueues(other);
    other.m_dwState = kStateRouterLogin; // the wait module's login has not come yet
    other.QueueLobbyLogin();
    other.WorkerStep();
    EXPECT_EQ(other.m_iTaskState, TASK_READY) << "a lobby login before the wait module is dropped";
}

TEST_F(OnlineClientTest, ASecondLadderQueryWaitsForTheFirst) {
    COnlineClient client;
    GiveQueues(client);
    // Any query id that is not zero stands for a query still in progress.
    client.m_iLadderQuery = 9;
    client.QueueLadderQuery(nullptr, nullptr, 1, 2);
    client.WorkerStep();
    EXPECT_EQ(client.m_iTaskState, TASK_READY);
    // The worker must not stay blocked on the second query, so the task moves to the deferred
    // queue with its record intact: kind is the last argument given above. Once popped, the record
    // belongs to the test.
    int32_t id;
    void* data;
    ASSERT_EQ(client.m_pDeferred->Pop(&id, &data), kQueueDone);
    EXPECT_EQ(id, INET_LADDER_SENDQUERY);
    EXPECT_EQ(static_cast<LadderTaskData*>(data)->kind, 2);
    FreeTaskData(id, data);
}

TEST_F(OnlineClientTest, TasksHoldTheirOwnCopiesOfWhatTheyName) {
    COnlineClient client;
    GiveQueues(client);
    auto room = std::make_unique<LobbyRoom>();
    room->groupId = 10;
    room->serverId = 3;
    // The directory takes ownership and returns a plain pointer, valid until the group is removed.
    // The calls below are given that pointer and have to copy what they need from it.
    LobbyRoom* record = g_pLobbyDirectory->AddRoom(std::move(room));
    client.JoinGroup(record);
    client.LeaveGroup(record);
    client.QueueGroupInfo(record);
    client.QueueGroupInfoFull(record);
    g_CreatingGame.maxPlayers = 6;
    g_CreatingGame.name = "G";
    client.CreateGame(&g_CreatingGame);
    client.StartGame(&g_CreatingGame);
    client.m_bChatReady = true;
    client.LeaveChatChannel(10, 3); // its own name record, freed with the queue as the others
    g_pLobbyDirectory->RemoveGroup(10); // the record goes while its tasks wait
    g_CreatingGame = LobbyGame();
    int32_t id;
    void* data;
    // The first record is read after its room has been removed from the directory, so the 10 can
    // come only from the task's own copy.
    ASSERT_EQ(client.m_pTasks->Pop(&id, &data), kQueueDone);
    EXPECT_EQ(id, INET_JOIN_LOBBY);
    EXPECT_EQ(static_cast<GroupTaskData*>(data)->groupId, 10);
    FreeTaskData(id, data);
    client.ResetClient(); // the others are freed by the queue, none of them borrowed
    EXPECT_FALSE(client.m_pTasks->HasItems());
}

TEST(CreateGame, ThePlayerMaximumAsTheServiceIsAsked) {
    // Each row holds the maximum asked for, the mode and the expected result. Standard mode stops
    // at 4, so 6 gives 4; duplicate mode stops at 16, so 20 gives 16; a maximum of 1 becomes 0.
    const int32_t cases[][3] = {{6, kModeStandard, 4}, {6, kModeDuplicate, 6}, {20, kModeDuplicate, 16},
                                {1, kModeDuplicate, 0}, {2, kModeStandard, 2}, {4, kModeStandard, 4}};
    for (auto& c : cases) EXPECT_EQ(CreateGamePlayerMax(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST_F(OnlineClientTest, SayingNothingQueuesNothing) {
    COnlineClient client;
    GiveQueues(client);
    // Speaking needs a name, a current group and a ready chat. They are set directly here, so an
    // empty queue below can be due only to the empty text.
    std::snprintf(client.m_LoginRecord.name, kLoginNameSize, "Camille");
    g_iCurrentGroupId = 10;
    client.m_bChatReady = true;
    client.SayToRoom("");
    client.SayToRoom(nullptr);
    EXPECT_EQ(g_pChatLines->LineCount(), 0);
    EXPECT_TRUE(Queued(client).empty());
    client.SayToRoom("bonjour");
    // The speaker's own line appears at once, without an answer from the server, and exactly one
    // task is queued for it.
    EXPECT_EQ(g_pChatLines->LineCount(), 1);
    EXPECT_EQ(Queued(client), std::vector<int32_t>{INET_SEND_PUBLIC_MESSAGE});
    LobbyMember target;
    client.SayToPlayer(&target, "psst");
    EXPECT_TRUE(Queued(client).empty()) << "a target without a name";
    target.name = "Bruno";
    // The 600 letters are cut when the task is made, so the queued record already holds the
    // shortened text. Pop is used here because Queued would free the record before its text could
    // be read.
    client.SayToPlayer(&target, std::string(600, 'x').c_str());
    int32_t id;
    void* data;
    ASSERT_EQ(client.m_pTasks->Pop(&id, &data), kQueueDone);
    EXPECT_EQ(static_cast<NameTaskData*>(data)->text.size(), size_t(kPrivateTextLength));
    FreeTaskData(id, data);
    // The current group is a global and is cleared for the tests that follow.
    g_iCurrentGroupId = 0;
}

TEST_F(OnlineClientTest, EveryRouterFailingIsAFailedLogin) {
    WriteAll(InUse(), "[Servers]\r\nRouterIP0=127.0.0.1\r\nRouterPort0=1\r\n");
    COnlineClient client;
    GiveQueues(client);
    client.PushTask(INET_CONNECT_ON, nullptr);
    client.WorkerStep();
    EXPECT_EQ(client.m_iTaskState, TASK_WAITRESULTS);
    // The thread answers on its own; the library is not started, so each router fails at once.
    ASSERT_TRUE(Eventually([&] { return client.m_iTaskState == TASK_READY; }));
    // No worker step is made during the wait, so the connect thread itself ends the task. These
    // fields are read as soon as the task is TASK_READY, which means the thread has to set them
    // before it changes the task's state.
    EXPECT_EQ(client.m_iRouterResult, kRouterAllFailed);
    EXPECT_EQ(client.m_dwState.load(), kStateNotConnected);
    EXPECT_TRUE(client.m_bFailed);
}

TEST_F(OnlineClientTest, AnAbandonedConnectThreadChangesNothing) {
    // The race is tried twenty times, with pauses of 0, 1 and 2 ms, so that the thread's late
    // answer can fall before, during or after the checks.
    for (int round = 0; round < 20; ++round) {
        auto client = std::make_unique<COnlineClient>();
        GiveQueues(*client);
        client->PushTask(INET_CONNECT_ON, nullptr);
        client->WorkerStep();
        // The reset puts the result back to kRouterNone while the thread may still run. An answer
        // that arrives later belongs to an abandoned attempt and must change neither the result
        // nor m_bFailed.
        client->ResetClient(); // the thread may still be trying its routers
        EXPECT_EQ(client->m_iRouterResult, kRouterNone);
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
        EXPECT_EQ(client->m_iRouterResult, kRouterNone) << round;
        EXPECT_FALSE(client->m_bFailed) << round;
        if (round % 2) client.reset(); // and the client may go before it ends
    }
}

} // namespace
