// The shell's services the program links before they are built: each gives the empty answer of
// a program without them.
#include "shell/file_dialog.h"
#include "shell/layout_file.h"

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
