// The shell's services the program links before they are built: each gives the empty answer of
// a program without them.
#include "shell/file_dialog.h"
#include "shell/layout_file.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/themes.h"

// No pane registry yet: there is no layout to apply, nothing is declined.
int LoadUserLayout(const char*) {
    return 0;
}
// Nothing to save.
int SaveUserLayout() {
    return 0;
}
// No file dialog yet.
void SetFileDialogFolder(const char*) {}
// No skin files are read yet: no skin names a property.
void GetSkinProperty(LPCSTR, LPCSTR, LPSTR value) {
    value[0] = 0;
}
// No sound yet: there are no levels to set.
void SetMusicVolume(int) {}
HRESULT SetSoundVolume(int) {
    return E_FAIL;
}
// No pane registry yet: no slot takes a window.
int PaneCommand(int, int, LPARAM) {
    return 0;
}
