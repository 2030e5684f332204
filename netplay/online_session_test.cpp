// The online session's connect-state machine: the lobby connection watch, a login carried to the
// lobby, a host that waits for players in vain, a kick, and the order of the host's addresses.
#include "netplay/online_session_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "netplay/netplay_test_support.h"
#include "netplay/network_front.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_front.h"
#include "netplay/online_handlers.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_session.h"
#include "platform/win32/profile.h"

namespace {

TEST(ContactAddresses, TheHostsLocalAddressComesFirstThenItsServiceAddress) {
    LobbyGame game;
    game.hostAddress = "192.0.2.7";
    game.altAddress = "10.0.0.7";
    EXPECT_STREQ(ContactAddress(game, 0), "10.0.0.7");
    EXPECT_STREQ(ContactAddress(game, 2), "192.0.2.7");
    game.altAddress.clear();
    EXPECT_STREQ(ContactAddress(game, 0), "192.0.2.7") << "without an alternative: the host address once";
    EXPECT_EQ(ContactAddress(game, 2), nullptr);
}

class OnlineSessionTest : public net_test::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        std::strcpy(GetCurrentUserRecord()->name, "Bob");
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        InitNetworkModule(GetModuleHandleA(nullptr), main);
        ResetOnlineSessionState();
        for (int n = 0; n < kInfoMessageCount; ++n)
            WritePrivateProfileStringA("settings", InfoMessageKey(n), "1", GetCurrentIniPath());
        session.reset(static_cast<COnline*>(CreateOnlineSession()));
        session->m_iMode = kNetworkOnline;
        OnlineCreatePanes(session.get());
        session->OpenLogin();
    }
    void TearDown() override {
        session->Shutdown(0);
        session.reset();
        DestroyOnlineLists();
        DestroyWindow(main);
        ResetOnlineSessionState();
        ResetNetUiEnabled();
        NetFixture::TearDown();
    }
    std::unique_ptr<COnline> session;
    HWND main = nullptr;
};

TEST_F(OnlineSessionTest, TheLobbyConnectionIsWatchedByItsStatusBit) {
    EXPECT_EQ(session->PollConnection(), kConnConnected) << "not logged in";
    g_Online.loggedIn = true;
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin;
    EXPECT_EQ(session->PollConnection(), kConnLobbyLost) << "logged in without the lobby server";
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin | kStateLobby;
    EXPECT_EQ(session->PollConnection(), kConnConnected);
    g_Online.loggedIn = false;
}

TEST_F(OnlineSessionTest, ALoginGoesFromTheLoginWindowToTheLobby) {
    ASSERT_NE(g_Online.loginWnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(g_Online.loginWnd));
    SetDlgItemTextA(g_Online.loginWnd, 1562, "Bob");
    SetDlgItemTextA(g_Online.loginWnd, 1563, "motdepasse");
    SendMessageA(g_Online.loginWnd, WM_COMMAND, MAKEWPARAM(1553, BN_CLICKED), 0);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLogin) << "the window only asks";
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLoginWait);
    ASSERT_NE(g_Online.progressBox, nullptr);
    EXPECT_STREQ(g_pOnlineClient->UserName(), "Bob");
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineLoginWait) << "no answer yet";
    // The lobby system's login came (the worker's tasks are not run here: they are dropped).
    g_pOnlineClient->ResetClient();
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin | kStateLobby;
    g_Online.loggedIn = true;
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), 5);
    EXPECT_STREQ(session->m_szUserName, "Bob");
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineIdle);
    EXPECT_EQ(g_Online.progressBox, nullptr);
    EXPECT_FALSE(IsWindowVisible(g_Online.loginWnd));
    EXPECT_TRUE(IsWindowVisible(g_Online.lobbyWnd));
    EXPECT_TRUE(IsWindowVisible(GetLobbyPage(kLobbyPageRooms)));
    // The lobby server connection goes: the box with Retry and Cancel; Cancel ends the session.
    g_pOnlineClient->m_dwState = kStateWaitModuleLogin;
    services::g_Answers.push_back(IDCANCEL);
    EXPECT_EQ(session->ConnectStep(nullptr), kConnectFailed);
    EXPECT_EQ(services::g_Shown.back(), "Vous avez \xE9t\xE9 d\xE9" "connect\xE9 du serveur.");
    EXPECT_FALSE(g_Online.loggedIn.load());
}

TEST_F(OnlineSessionTest, AHostWhosePlayerNeverComesGoesBackAfterNinetySeconds) {
    auto room = std::make_unique<LobbyRoom>();
    room->groupId = 101;
    g_pLobbyDirectory->AddRoom(std::move(room));
    g_CreatingGame = LobbyGame();
    g_CreatingGame.kind = 1;
    g_CreatingGame.groupId = -7;
    g_CreatingGame.parentId = 101;
    g_CreatingGame.maxPlayers = 2;
    g_pLobbyDirectory->AddMemberToGroup("Bob", -7, 101);
    g_pLobbyDirectory->AddMemberToGroup("Ana", -7, 101);
    g_pCurrentGame = &g_CreatingGame;
    g_iCurrentGroupId = -7;
    session->m_bHost = 1;
    g_Online.connectState = 19;
    session->m_dwWaitStart = GetTickCount();
    ClockSetTickCount(GetTickCount() + kHostWaitTimeout);
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), 19) << "not yet";
    ClockSetTickCount(GetTickCount() + 1);
    session->ConnectStep(nullptr);
    EXPECT_EQ(g_Online.connectState.load(), kOnlineIdle);
    EXPECT_EQ(services::g_Shown.back(), "Le joueur client ne peut pas se connecter \xE0 la partie");
    EXPECT_EQ(g_pCurrentGame, nullptr);
    EXPECT_EQ(g_iCurrentGroupId, 101) << "back in the game's room";
}

TEST_F(OnlineSessionTest, AKickedPlayerIsToldAndBackInTheRoom) {
    auto game = std::make_unique<LobbyGame>();
    game->kind = 1;
    game->groupId = -9;
    game->parentId = 101;
    g_pCurrentGame = game.release();
    g_iCurrentGroupId = -9;
    g_OnlineSessionCalls.setKicked();
    session->ConnectStep(nullptr);
    EXPECT_EQ(services::g_Shown.back(), "Vous avez \xE9t\xE9 \xE9ject\xE9 de la partie en cours");
    EXPECT_EQ(g_iCurrentGroupId, 101);
    EXPECT_FALSE(g_Online.kicked.load());
}

} // namespace
