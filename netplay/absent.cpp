// The online front end is not built yet: no online session ever starts. The online button tells
// the player so, and every other entry gives the empty answer.
#include "netplay/online_front.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"

bool ShowOnlineTermsOfUse() {
    constexpr int kTextNetworkAbsent = 22001;
    ShowMessageBox(LoadText2(kTextNetworkAbsent), MB_OK | MB_ICONINFORMATION);
    return false;
}
CNetworkSession* CreateOnlineSession() {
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
