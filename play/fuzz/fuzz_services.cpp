// The services of other subsystems that the fuzzed commented-game reader reaches, answering at
// once; the window layer's own plain box is told to answer OK.
#include "platform/win32/user.h"
#include "players/user_record.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"

int ShowMessageBox(const char*, UINT) {
    return IDOK;
}
int GetCurrentUserLanguage() {
    return 0;
}
void BroadcastToPanes(UINT, WPARAM, LPARAM) {}
HRESULT PlaySoundEffect(LPCSTR, int) {
    return S_OK;
}
