// The services of other subsystems that the narration loader reaches, answering at once.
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
void CTileGrid3D::SetMessageHook(MessageHook, void*) {}
CTileGrid3D::MessageHook CTileGrid3D::GetMessageHook() const {
    return nullptr;
}
void CTileGrid3D::SetMouseFilter(CTileGrid3D*) {}
CTileGrid3D::~CTileGrid3D() {}
BOOL CTileGrid3D::PlaceTile(int, uint16_t, int) {
    return FALSE;
}
