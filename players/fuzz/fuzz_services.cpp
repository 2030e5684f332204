// The services of other subsystems that the fuzzed readers reach, answering at once.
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
