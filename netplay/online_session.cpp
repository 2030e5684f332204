// The online session's state shared by its windows, and the session's side of the handlers.
#include "netplay/online_session.h"

#include "netplay/network_front.h"
#include "netplay/network_session.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_handlers.h"

// Holds the one online state and fills the two call tables that tie it to the event handlers and
// to the windows. The handlers' entries, apart from the status line, set or read flags in g_Online
// for the session's step, while the windows' entries pass requests on to g_pOnlineClient. The
// tables do nothing until InstallOnlineSessionCalls has run.
OnlineSessionState g_Online;
OnlineWindowActions g_OnlineActions;

// Only forgets the window handles and destroys no window, so the windows must be closed
// beforehand.
void ResetOnlineSessionState() {
    g_Online.connectState = kOnlineIdle;
    g_Online.login = {};
    g_Online.loginWnd = nullptr;
    g_Online.lobbyWnd = nullptr;
    g_Online.lobbyChatWnd = nullptr;
    g_Online.friendsWnd = nullptr;
    g_Online.progressBox = nullptr;
    g_Online.infoWnd = nullptr;
    g_Online.friendMessageDlg = nullptr;
    g_Online.progressCancelled = false;
    g_Online.loggedIn = false;
    g_Online.lobbyRefresh = false;
    g_Online.kicked = false;
    g_Online.cancelled = false;
    g_Online.gameStarted = false;
    g_Online.hostsGame = false;
}

// ---- The handlers' side

static void OnNetStatus(int n) {
    NetStatusLog("%s", NetText(n));
}

// Group id 0 means that no room or game is entered. The state must be idle too, or the queued
// login could cross a join or leave under way.
static void JoinLobbyIfIdle() {
    if (!g_pOnlineClient || IsNetworkGameRunning()) return;
    if (g_Online.connectState == kOnlineIdle && g_iCurrentGroupId == 0) g_pOnlineClient->QueueLobbyLogin();
}

void InstallOnlineSessionCalls() {
    OnlineSessionCalls& calls = g_OnlineSessionCalls;
    calls.showNetStatus = OnNetStatus;
    calls.requestLobbyRefresh = [] { g_Online.lobbyRefresh = true; };
    calls.setLoggedIn = [](bool loggedIn) { g_Online.loggedIn = loggedIn; };
    calls.setKicked = [] { g_Online.kicked = true; };
    calls.setCancelled = [] { g_Online.cancelled = true; };
    calls.setGameStarted = [] { g_Online.gameStarted = true; };
    calls.loginCancelled = [] { return g_Online.progressCancelled; };
    calls.isHost = [] { return g_Online.hostsGame; };
    OnlineWindowActions& actions = g_OnlineActions;
    actions.joinLobbyIfIdle = JoinLobbyIfIdle;
    // The client is tested at each call, not when the table is filled, because the session's
    // destructor deletes it and nulls the pointer.
    actions.kickPlayer = [](const LobbyMember* member) {
        if (g_pOnlineClient) g_pOnlineClient->KickPlayer(member);
    };
    actions.sayToRoom = [](const char* text) {
        if (g_pOnlineClient) g_pOnlineClient->SayToRoom(text);
    };
    actions.addFriend = [](const char* name) {
        if (g_pOnlineClient) g_pOnlineClient->AddFriend(name);
    };
    actions.deleteFriend = [](const char* name) {
        if (g_pOnlineClient) g_pOnlineClient->DeleteFriend(name);
    };
    actions.ignorePlayer = [](const char* name) {
        if (g_pOnlineClient) g_pOnlineClient->IgnorePlayer(name);
    };
    actions.unignorePlayer = [](const char* name) {
        if (g_pOnlineClient) g_pOnlineClient->UnignorePlayer(name);
    };
    actions.pagePlayer = [](const LobbyMember* member, const char* text) {
        if (g_pOnlineClient) g_pOnlineClient->PagePlayer(member, text);
    };
    // Answers false without a client, since && stops before m_bChatReady is read.
    actions.chatAvailable = [] { return g_pOnlineClient && g_pOnlineClient->m_bChatReady; };
}
