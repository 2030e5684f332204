// The services of other subsystems that the fuzzed readers reach, answering at once.
#include "platform/skinlor/skinlor.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"

int ShowMessageBox(const char*, UINT) {
    return IDOK;
}
void BroadcastToPanes(UINT, WPARAM, LPARAM) {}
HRESULT PlaySoundEffect(LPCSTR, int) {
    return S_OK;
}
// No main window to show the busy cursor on.
HWND cwGetAppMainWindow() {
    return nullptr;
}
