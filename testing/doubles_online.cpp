// Stand-ins for the online front end the network session calls (not built yet): each records
// its call in services::g_Calls and gives the empty answer.
#include "netplay/online_front.h"
#include "testing/service_doubles.h"

using services::g_Calls;

bool ShowOnlineTermsOfUse() {
    g_Calls.push_back("ShowOnlineTermsOfUse");
    return false;
}
CNetworkSession* CreateOnlineSession() {
    g_Calls.push_back("CreateOnlineSession");
    return nullptr;
}
void DeleteOnlineSession(CNetworkSession*) {}
void OnlineOpenLogin(CNetworkSession*) {}
bool OnlineIsLoggedIn() {
    return false;
}
void OnlineCreatePanes(CNetworkSession*) {}
void OnlineCreateButtons(CNetworkSession*) {}
void OnlineHideLobbyWindows() {}
void OnlineDestroyInfoWindow() {}
void OnlineEnableLoginWindow(bool) {}
BOOL LobbyDialogFilter(MSG*) {
    return FALSE;
}
bool OnlineFinalResultsReceived() {
    return false;
}
bool OnlineNoPlayerStillInGame() {
    return false;
}
void OnlineHostEndMatch() {}
void OnlineSubmitResults(CNetworkSession*) {}
void OnlineFormatMatchResults(CNetworkSession*, char* text, size_t size) {
    if (size > 0) text[0] = 0;
}
