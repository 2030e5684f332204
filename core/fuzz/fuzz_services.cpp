// The services of other subsystems that the fuzzed readers reach, answering at once.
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
BOOL BroadcastToPanes(UINT, WPARAM, LPARAM, BOOL) {
    return FALSE;
}
HRESULT PlaySoundEffect(LPCSTR, int) {
    return S_OK;
}

// The readers' own error boxes ("lexadore error") answer at once: nobody is there to press OK.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MessageBoxSetAutoAnswer(IDOK);
    return 0;
}
