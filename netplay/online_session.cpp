// The online session's state shared by its windows.
#include "netplay/online_session.h"

OnlineSessionState g_Online;
OnlineWindowActions g_OnlineActions;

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
}
