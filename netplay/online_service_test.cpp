// The online client against the stand-in servers on loopback: an account made, then the whole
// login sequence through the router, the wait module and the lobby system, run by the worker.
#include "netplay/online_client.h"

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/online_events.h"
#include "netplay/online_handlers.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_session.h"
#include "netplay/online_tasks.h"
#include "netplay/online_windows_test_support.h"
#include "online_sdk/wire_constants.h"
#include "online_sdk/chat_library.h"
#include "online_sdk/flat_calls.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/clock.h"
#include "platform/win32/user.h"
#include "platform/win32/path_map.h"
#include "platform/win32/registry.h"
#include "servers/road_support.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "testing/service_doubles.h"

namespace {

std::vector<int> g_Status;

// A program folder of its own (the server list lives there), the registry beside it, the servers.
class OnlineService : public ::testing::Test {
protected:
    virtual bool StartServers() { return m_Servers.Start(); }
    virtual uint16_t ChatPort() { return 1; }
    virtual uint16_t RouterPort() { return m_Servers.Port("router"); }
    void SetUp() override {
        char pattern[] = "/tmp/lexadore_online_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((m_Folder / "lexadore").string()).c_str()));
        ClockSetManual(TRUE);
        const char* old = getenv("XDG_CONFIG_HOME");
        m_HadConfig = old != nullptr;
        m_OldConfig = old ? old : "";
        setenv("XDG_CONFIG_HOME", (m_Folder / "config").c_str(), 1);
        ASSERT_TRUE(StartServers());
        std::string folder;
        ASSERT_TRUE(MapPathToHost(GetProgramFolder(), &folder));
        std::ofstream(folder + "/" + kServerListFile)
            << "[Servers]\r\nRouterIP0=127.0.0.1\r\nRouterPort0=" << RouterPort()
            << "\r\nIRCIP0=127.0.0.1\r\nIRCPort0=" << ChatPort() << "\r\n";
        // The list page is not served here: the download fails and the list in use stays.
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kNetRegistryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const char* url = "http://127.0.0.1/pwinit.php?user=%s&dp=%s";
        RegSetValueExA(key, kConnectUrlValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(url), DWORD(strlen(url) + 1));
        RegCloseKey(key);
        CreateOnlineLists();
        g_Status.clear();
        g_OnlineSessionCalls.showNetStatus = [](int n) { g_Status.push_back(n); };
    }
    void TearDown() override {
        ResetChatObject();
        g_iCurrentGroupId = g_iCurrentServerId = 0;
        g_OnlineSessionCalls = OnlineSessionCalls();
        DestroyOnlineLists();
        if (m_HadConfig)
            setenv("XDG_CONFIG_HOME", m_OldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ClockSetManual(FALSE);
        DestroyApplicationState();
        std::filesystem::remove_all(m_Folder);
    }
    // Runs the worker (the background thread's pump) until the test holds or the real-time limit.
    template <class F> bool RunUntil(COnlineClient& client, F test, int limitMs = 15000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!test()) {
            if (std::chrono::steady_clock::now() > end) return false;
            client.WorkerStep();
            ClockAdvance(5);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    std::filesystem::path m_Folder;
    ServerProcess m_Servers;
    bool m_HadConfig = false;
    std::string m_OldConfig;
};

TEST_F(OnlineService, AnAccountThenTheLoginSequenceReachTheLobbySystem) {
    COnlineClient client;
    g_pOnlineClient = &client;
    client.SetListPort(1);
    ASSERT_EQ(client.Reset(), 1);
    ASSERT_TRUE(client.m_bStarted);
    ASSERT_TRUE(RunUntil(client, [&] { return !client.HasTaskUnderWay(); })) << "the list download ends";
    EXPECT_FALSE(client.m_bDownloaded);

    OnlineLoginRecord record = {};
    std::snprintf(record.name, sizeof record.name, "Camille");
    std::snprintf(record.password, sizeof record.password, "secret12");
    client.CreateAccount(record);
    ASSERT_TRUE(RunUntil(client, [&] { return client.m_bAccountReply != 0; }));
    EXPECT_EQ(client.m_bAccountReply, PWSUCCESS);
    EXPECT_EQ(client.m_dwState.load(), kStateRouter);

    client.Login(record);
    ASSERT_TRUE(RunUntil(client, [&] { return (client.m_dwState.load() & kStateLobby) != 0 || client.m_bFailed; }));
    EXPECT_FALSE(client.m_bFailed);
    EXPECT_EQ(client.m_dwState.load() & 0xFF, kStateWaitModuleLogin);
    EXPECT_TRUE(client.m_bLoggedIn);
    EXPECT_STREQ(client.UserName(), "Camille");
    // The rest of the sequence runs out; the chat server is not there: the chat is given up.
    ASSERT_TRUE(RunUntil(client, [&] { return !client.HasTaskUnderWay(); }));
    EXPECT_TRUE(client.m_bChatGivenUp);
    for (int text : {1, 2, 3, 6, 25}) EXPECT_NE(std::find(g_Status.begin(), g_Status.end(), text), g_Status.end()) << text;
    // The lobby system's rooms have come.
    RunUntil(client, [&] { return g_pLobbyDirectory->FindGroup(0) && g_pLobbyDirectory->FindGroup(0)->rooms.Count() > 0; },
             5000);
    EXPECT_GT(g_pLobbyDirectory->FindGroup(0)->rooms.Count(), 0);

    // A ladder query and its answer, through the services' connection.
    static int s_replies = 0;
    static uint8_t s_status = 0;
    s_replies = 0;
    client.QueueLadderQuery(
        [](int32_t value, int32_t kind) {
            const char* names[1] = {g_pOnlineClient->UserName()};
            return pwServicesInit(kGameId, value, kind) && pwLadderSetPlayerNames(names, 1);
        },
        [](uint8_t status, int32_t, int32_t, int32_t, int32_t) {
            ++s_replies;
            s_status = status;
        },
        0, 1);
    ASSERT_TRUE(RunUntil(client, [&] { return s_replies == 1; }));
    EXPECT_EQ(s_status, PWSUCCESS);
    EXPECT_EQ(client.m_iLadderQuery, 0);

    client.Logout();
    RunUntil(client, [&] { return client.m_dwState.load() == kStateNotConnected; });
    EXPECT_EQ(client.m_dwState.load(), kStateNotConnected);
    client.Close();
    g_pOnlineClient = nullptr;
}

TEST_F(OnlineService, AWrongPasswordIsAFailedLoginAndTheClientIsReset) {
    COnlineClient client;
    g_pOnlineClient = &client;
    client.SetListPort(1);
    client.Reset();
    OnlineLoginRecord record = {};
    std::snprintf(record.name, sizeof record.name, "Bruno");
    std::snprintf(record.password, sizeof record.password, "secret12");
    client.CreateAccount(record);
    ASSERT_TRUE(RunUntil(client, [&] { return client.m_bAccountReply != 0; }));
    std::snprintf(record.password, sizeof record.password, "mauvais1");
    g_Status.clear();
    client.Login(record);
    ASSERT_TRUE(RunUntil(client, [&] { return std::find(g_Status.begin(), g_Status.end(), 8) != g_Status.end(); }));
    EXPECT_NE(std::find(g_Status.begin(), g_Status.end(), 19), g_Status.end()) << "the password is wrong";
    EXPECT_NE(std::find(g_Status.begin(), g_Status.end(), 7), g_Status.end());
    EXPECT_FALSE(client.HasTaskUnderWay()) << "the reset dropped the rest of the sequence";
    EXPECT_EQ(client.m_dwState.load(), kStateNotConnected);
    client.Close();
    g_pOnlineClient = nullptr;
}

// The same with the chat gateway and ngircd behind it: the chat comes up, a room is joined and
// its channel with it, and a line said there goes out.
class OnlineChat : public OnlineService {
protected:
    bool StartServers() override {
        return m_Ircd.Start() &&
               m_Servers.Start({"--chat", "127.0.0.1:0", "--ircd", "127.0.0.1:" + std::to_string(m_Ircd.Port())});
    }
    uint16_t ChatPort() override { return m_Servers.Port("chat"); }
    IrcdProcess m_Ircd;
};

TEST_F(OnlineChat, TheChatComesUpAndARoomsChannelTakesALine) {
    COnlineClient client;
    g_pOnlineClient = &client;
    client.SetListPort(1);
    client.Reset();
    OnlineLoginRecord record = {};
    std::snprintf(record.name, sizeof record.name, "Camille");
    std::snprintf(record.password, sizeof record.password, "secret12");
    client.CreateAccount(record);
    ASSERT_TRUE(RunUntil(client, [&] { return client.m_bAccountReply != 0; }));
    client.Login(record);
    ASSERT_TRUE(RunUntil(client, [&] { return client.m_bChatReady || client.m_bChatGivenUp || client.m_bFailed; }));
    EXPECT_TRUE(client.m_bChatReady) << "the chat server's welcome came";
    // The chat nick is the player's own name, as the player information gives it: two players
    // never share one.
    EXPECT_STREQ(client.m_szSenderTag, "Camille");
    ASSERT_TRUE(RunUntil(client, [&] { return !client.HasTaskUnderWay(); }));
    ASSERT_TRUE(RunUntil(client, [&] {
        return g_pLobbyDirectory->FindGroup(0) && g_pLobbyDirectory->FindGroup(0)->rooms.Count() > 0;
    }));
    LobbyRoom* room = g_pLobbyDirectory->FindGroup(0)->rooms.GetAt(0);
    client.JoinGroup(room);
    ASSERT_TRUE(RunUntil(client, [&] { return client.m_bJoinReply != 0; }));
    EXPECT_EQ(client.m_bJoinReply, 1);
    // What the session does with a joined room: it becomes the current one, its channel is joined.
    g_iCurrentGroupId = room->groupId;
    g_iCurrentServerId = room->serverId;
    client.JoinChatChannel();
    ASSERT_TRUE(RunUntil(client, [&] { return !client.HasTaskUnderWay(); }));
    client.SayToRoom("bonjour");
    ASSERT_TRUE(RunUntil(client, [&] { return !client.HasTaskUnderWay(); }));
    ASSERT_EQ(g_pChatLines->LineCount(), 1) << "the line said (no room was current at the welcome)";
    auto* line = static_cast<ChatLine*>(g_pChatLines->Lines().Head()->item);
    EXPECT_STREQ(line->text, "bonjour");
    EXPECT_EQ(line->word1, room->groupId);
    for (int i = 0; i < 50; ++i) client.WorkerStep(); // the watch finds the link up
    EXPECT_EQ(client.m_bChatLinkUp, 1);
    EXPECT_FALSE(client.m_bChatGivenUp);
    client.Close();
    g_pOnlineClient = nullptr;
}

// A router played by the test turns its encryption off after the handshake, as any router may:
// the service library then refuses to send credentials in clear, and a login or an account so
// refused is a failure at once (texts 7 and 8, the client reset), not a wait for an answer.
struct RefusedRequest {
    const char* name;
    bool account;
};
void PrintTo(const RefusedRequest& request, std::ostream* out) {
    *out << request.name;
}

class OnlineRefusedRequest : public OnlineService, public ::testing::WithParamInterface<RefusedRequest> {
protected:
    bool StartServers() override {
        m_Router.ExpectConnection();
        return true;
    }
    uint16_t RouterPort() override { return m_Router.Port(); }
    ScriptedRouter m_Router;
};

bool Shown(int text) {
    return std::find(g_Status.begin(), g_Status.end(), text) != g_Status.end();
}

TEST_P(OnlineRefusedRequest, FailsAtOnceAndResetsTheClient) {
    const RefusedRequest& c = GetParam();
    COnlineClient client;
    g_pOnlineClient = &client;
    client.SetListPort(1);
    client.Reset();
    client.PushTask(INET_CONNECT_ON, nullptr);
    ASSERT_TRUE(RunUntil(client, [&] { return (client.m_dwState.load() & kStateRouter) && !client.HasTaskUnderWay(); }));
    m_Router.Connected();
    clDataList off;
    off.AddNumber(kSecureOff);
    ASSERT_TRUE(m_Router.Send(kSecureMessage, off));
    // A system page after it: once its line is there, the switch before it was read too.
    clDataList page;
    const uint8_t kind[4] = {0, 0, 0, 0};
    page.AddBinary(kind, 4);
    page.AddString("Zoe");
    ASSERT_TRUE(m_Router.Send(SYSTEMPAGE, page));
    ASSERT_TRUE(RunUntil(client, [&] { return g_pFriendMessages->LineCount() == 1; }));

    OnlineLoginRecord record = {};
    std::snprintf(record.name, sizeof record.name, "Camille");
    std::snprintf(record.password, sizeof record.password, "secret12");
    g_Status.clear();
    DWORD start = GetTickCount();
    if (c.account)
        client.CreateAccount(record);
    else
        client.Login(record);
    ASSERT_TRUE(RunUntil(client, [&] { return Shown(8); })) << c.name;
    EXPECT_LT(GetTickCount() - start, DWORD(kTaskTimeout)) << c.name << ": at once, not at the task's time-out";
    EXPECT_TRUE(Shown(7)) << c.name;
    if (c.account) {
        EXPECT_TRUE(Shown(5)) << "the account was not made";
        EXPECT_EQ(client.m_bAccountReply, PWFAIL);
    }
    EXPECT_FALSE(client.HasTaskUnderWay()) << c.name << ": the reset dropped the rest";
    EXPECT_EQ(client.m_dwState.load(), kStateNotConnected) << c.name;
    for (const ScriptedRouter::Received& sent : m_Router.Take())
        EXPECT_NE(sent.type, c.account ? NEWUSERREQUEST : LOGIN) << c.name << ": no credentials went out";
    client.Close();
    g_pOnlineClient = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Credentials, OnlineRefusedRequest,
                         ::testing::Values(RefusedRequest{"login", false}, RefusedRequest{"account", true}),
                         [](const ::testing::TestParamInfo<RefusedRequest>& info) { return info.param.name; });

// The servers with the shipped rooms file, the program's client logged in, and its lobby window.
class OnlineLobby : public OnlineService {
protected:
    bool StartServers() override {
        return m_Servers.Start({"--rooms", LEXADORE_SOURCE_DIR "/data/online_rooms.txt"});
    }
    void SetUp() override {
        OnlineService::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(RegisterProgramResources());
        ScreenConfigure(1024, 768, 0);
        UserResetForTests();
        DisplayClearInput();
        ASSERT_TRUE(SklrStartup());
        services::Reset();
        m_Main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                 nullptr, nullptr);
        InitNetworkModule(GetModuleHandleA(nullptr), m_Main);
        ResetOnlineSessionState();
        ResetLobbyLists();
        m_Window = CreateLobbyWindow(GetModuleHandleA(nullptr), m_Main);
        ASSERT_NE(m_Window, nullptr);
        ShowWindow(m_Window, SW_SHOW);
    }
    void TearDown() override {
        if (m_Window) DestroyWindow(m_Window);
        if (m_Main) DestroyWindow(m_Main);
        ResetLobbyLists();
        ResetOnlineSessionState();
        UserResetForTests();
        SklrShutdown();
        services::Reset();
        OnlineService::TearDown();
    }
    // An account made and logged in to the lobby system, its rooms come.
    bool LogIn(COnlineClient& client, const char* name) {
        g_pOnlineClient = &client;
        client.SetListPort(1);
        client.Reset();
        OnlineLoginRecord record = {};
        std::snprintf(record.name, sizeof record.name, "%s", name);
        std::snprintf(record.password, sizeof record.password, "secret12");
        client.CreateAccount(record);
        if (!RunUntil(client, [&] { return client.m_bAccountReply != 0; }) || client.m_bAccountReply != PWSUCCESS)
            return false;
        client.Login(record);
        return RunUntil(client, [&] { return !client.HasTaskUnderWay() && (client.m_dwState.load() & kStateLobby); }) &&
               RunUntil(client, [&] {
                   return g_pLobbyDirectory->FindGroup(0) && g_pLobbyDirectory->FindGroup(0)->rooms.Count() == 4;
               });
    }
    LobbyView View(int32_t language, int32_t group) {
        LobbyView view;
        view.directory = g_pLobbyDirectory;
        view.players = g_pOnlinePlayers;
        view.groupId = group;
        view.chatLines = g_pChatLines;
        view.language = language;
        view.userName = g_pOnlineClient->UserName();
        return view;
    }
    std::vector<std::string> Lines(int control) { return online_test::ListLines(GetDlgItem(m_Window, control)); }
    std::string Text(int control) { return online_test::ControlText(m_Window, control); }
    HWND m_Main = nullptr;
    HWND m_Window = nullptr;
};

// Each room of the servers' file shows in the lobby list of its language's users only.
TEST_F(OnlineLobby, TheShippedRoomsShowInTheLobbyListOfTheirLanguage) {
    COnlineClient client;
    ASSERT_TRUE(LogIn(client, "Camille"));
    struct Case {
        int32_t language;
        std::vector<std::string> rooms;
    } cases[] = {
        {1, {"   <Salon des lettres>   0", "   <Le Duplicate>   0"}},
        {0, {"   <Word Lovers>   0", "   <The Duplicate Room>   0"}},
    };
    for (const Case& c : cases) {
        ResetLobbyLists();
        RefreshLobbyLists(View(c.language, 0));
        EXPECT_EQ(Lines(kLobbyGroups), c.rooms) << "language " << c.language;
    }
    client.Close();
    g_pOnlineClient = nullptr;
}

std::vector<std::pair<std::string, PlayerInfoBlock>> g_InfoHeard;

// The user's ratings come from the servers' ladders after the login and go out as the player's
// information; another player's information, kept by the lobby server, comes with him into the
// room, and selecting him shows his ratings.
TEST_F(OnlineLobby, RatingsComeFromTheLaddersAndAMemberShowsHisWhenSelected) {
    // The store's rows, as the servers keep them: Camille on both ladders, the French one asked.
    std::string output;
    ASSERT_EQ(RunWithInput({"sqlite3", m_Servers.Database()},
                           "INSERT INTO ratings (name, language, kind, rating, games, country) VALUES "
                           "('Camille', 1, 0, 1587, 9, 'FR'), ('Camille', 1, 1, 1603, 7, 'FR'),"
                           "('Camille', 1, 2, 1544, 2, 'FR'), ('Camille', 0, 0, 1111, 1, 'FR'),"
                           "('Camille', 0, 1, 1112, 1, 'FR'), ('Camille', 0, 2, 1113, 1, 'FR');",
                           output),
              0)
        << output;
    COnlineClient client;
    ASSERT_TRUE(LogIn(client, "Camille"));
    LobbyRoom* room = g_pLobbyDirectory->FindGroup(0)->rooms.GetAt(0);
    ASSERT_EQ(room->groupId, 101);
    client.JoinGroup(room);
    ASSERT_TRUE(RunUntil(client, [&] { return client.m_bJoinReply != 0; }));
    ASSERT_EQ(client.m_bJoinReply, 1);

    // Bob comes into room 101, then tells the lobby server his ratings.
    RoadClient bob("Bob");
    g_InfoHeard.clear();
    bob.Client().Lobby().Callbacks().m_PlayerInfoUpdate = [](const char* name, const uint8_t* bytes, int32_t n) {
        g_InfoHeard.emplace_back(name, ReadPlayerInfoBlock(bytes, n));
    };
    ASSERT_TRUE(bob.Client().ConnectRouter("127.0.0.1", m_Servers.Port("router")));
    ASSERT_EQ(bob.CreateAccount("secret34"), 0u);
    ASSERT_EQ(bob.Login("secret34"), 0u);
    ASSERT_TRUE(bob.Client().LobbyConnect("LEXADORE2005", 1, 0));
    ASSERT_EQ(bob.Code("lobby-login"), 0u);
    PlayerInfoBlock bobs = {};
    bobs.overallRating = 1490;
    bobs.standardRating = 1612;
    bobs.duplicateRating = 1405;
    uint8_t bytes[kPlayerInfoBlockSize];
    WritePlayerInfoBlock(bobs, bytes);
    ASSERT_FALSE(bob.Take("new-lobby").empty());
    // (the join goes once the connection to the lobby server is up)
    ASSERT_TRUE(bob.PumpUntil([&] { return bob.Client().Lobby().JoinRoom(101, 1, "", false, "1.0", 0x1C0); }));
    std::string joined = bob.Take("join-room");
    ASSERT_EQ(joined.rfind("join-room 38 0 101 1", 0), 0u) << joined;
    ASSERT_TRUE(bob.Client().Lobby().SetPlayerInfo(bytes, kPlayerInfoBlockSize));
    bob.Pump();
    ASSERT_TRUE(RunUntil(client, [&] {
        LobbyMember* member = g_pOnlinePlayers->Find("Bob");
        return member && member->Data<PlayerInfoData>() && member->Data<PlayerInfoData>()->info.standardRating != 0;
    }));

    // Camille's lobby window in room 101: selecting Bob shows his ratings.
    RefreshLobbyLists(View(1, 101));
    std::vector<std::string> members = Lines(kLobbyMembers);
    auto at = std::find(members.begin(), members.end(), "Bob");
    ASSERT_NE(at, members.end()) << ::testing::PrintToString(members);
    SendDlgItemMessageA(m_Window, kLobbyMembers, LB_SETCURSEL, static_cast<WPARAM>(at - members.begin()), 0);
    SendMessageA(m_Window, WM_COMMAND, MAKEWPARAM(kLobbyMembers, LBN_SELCHANGE), 0);
    EXPECT_EQ(Text(kLobbyMemberInfo), "Classement Standard : 1612\r\nClassement Duplicate : 1405\r\n");

    // Camille's three queries read the French ladder's rows; her information goes out with them.
    QueueRatingQueries(&client, 1);
    ASSERT_TRUE(RunUntil(client, [&] { return !client.HasTaskUnderWay() && client.m_iLadderQuery == 0; }));
    EXPECT_EQ(client.m_PlayerInfo.overallRating, 1587);
    EXPECT_EQ(client.m_PlayerInfo.standardRating, 1603);
    EXPECT_EQ(client.m_PlayerInfo.duplicateRating, 1544);
    ASSERT_TRUE(bob.PumpUntil([] {
        return !g_InfoHeard.empty() && g_InfoHeard.back().first == "Camille" &&
               g_InfoHeard.back().second.standardRating == 1603;
    })) << g_InfoHeard.size();
    EXPECT_EQ(g_InfoHeard.back().second.duplicateRating, 1544);
    client.Close();
    g_pOnlineClient = nullptr;
}

} // namespace
