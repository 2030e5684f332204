// The network session's services that are not built yet: no session ever runs. Each entry goes
// when its real definition lands.
#include "netplay/network_front.h"
#include "netplay/pane_hook.h"
#include "netplay/session.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/window_helpers.h"

void InitNetworkModule(HINSTANCE, HWND) {}
// No session starts: the player is told, and stays in the network room.
void StartNetworkSession(int) {
    constexpr int kTextNetworkAbsent = 22001;
    ShowMessageBox(LoadText2(kTextNetworkAbsent), MB_OK | MB_ICONINFORMATION);
}
void NetworkSessionStep(const MSG*) {}
bool NetPreTranslateMessage(MSG*) {
    return false;
}
int ExitNetworkSession(int code) {
    return code;
}
void SetNetUiEnabled(int) {}
void SendGameMessage(const void*, int) {}
void PopReceivedMove() {}
int NetInfoMsg(const char*, UINT) {
    return 0;
}
int NetMessageBoxF(const char*, ...) {
    return 0;
}
// No network pane exists: the hook only empties a slot whose window is gone.
int PaneMessageHook(int slot, UINT message, WPARAM, LPARAM) {
    if (message != WM_DESTROY) return 0;
    PaneCommand(PANE_UNREGISTER, slot, 0);
    return 1;
}
void RegisterNetPane(int, HWND) {}
// No session, so no game to abort and nobody logged in.
void AbortNetworkGame() {}
bool IsNetworkGameRunning() {
    return false;
}
bool IsOnlineLoggedIn() {
    return false;
}
