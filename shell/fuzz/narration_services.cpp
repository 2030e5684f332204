// The services of other subsystems that the narration loader reaches, answering at once. The pump
// mode and the status line stand in here too: their real modules bring the game registry and the
// main window, which this target does not link.
#include "platform/win32/user.h"
#include "view/tile_grid.h"

int RaisePumpMode(BOOL) {
    return 0;
}
void SetStatusText(int, LPCSTR) {}
void ClearStatusLine() {}
HWND GetPaneWindow(int) {
    return nullptr;
}
int GetCurrentRoom() {
    return 9999;
}
// The view's mouse-move filter reaches the board grid's message hook: no grid exists here.
void SetViewMouseMoveFilter(CTileGrid3D*, BOOL) {}
