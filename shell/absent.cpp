// The shell's services the program links before they are built: each gives the empty answer of
// a program without them.
#include "shell/file_dialog.h"
#include "shell/layout_file.h"
#include "shell/pane_registry.h"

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
// No pane registry yet: no slot takes a window.
int PaneCommand(int, int, LPARAM) {
    return 0;
}
