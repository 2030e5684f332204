// The online client against the stand-in servers on loopback: an account made, then the whole
// login sequence through the router, the wait module and the lobby system, run by the worker.
#include "netplay/online_client.h"

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "netplay/network_session.h"
#include "netplay/online_events.h"
#include "netplay/online_handlers.h"
#include "online_sdk/chat_library.h"
#include "online_sdk/flat_calls.h"
#include "platform/win32/clock.h"
#include "platform/win32/path_map.h"
#include "platform/win32/registry.h"
#include "servers/road_support.h"
#include "shell/app_state.h"

namespace {

std::vector<int> g_Status;

// A program folder of its own (the server list lives there), the registry beside it, the servers.
class OnlineService : public ::testing::Test {
protected:
    virtual bool StartServers() { return m_Servers.Start(); }
    virtual uint16_t ChatPort() { return 1; }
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
            << "[Servers]\r\nRouterIP0=127.0.0.1\r\nRouterPort0=" << m_Servers.Port("router")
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

} // namespace
