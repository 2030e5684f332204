// The view mouse-move filter: a message hook on a board view that lets everything through but
// mouse moves, and the hook it replaced.
#include "shell/narration.h"

#include "shell/app_state.h"
#include "view/tile_grid.h"

static CTileGrid3D::MessageHook s_keptHook = nullptr;

static int MouseMoveFilter(void*, UINT message) {
    return message == WM_MOUSEMOVE ? 0 : 1;
}

void SetViewMouseMoveFilter(CTileGrid3D* view, BOOL on) {
    if (!view) view = GetCurrentBoardView();
    if (!view) return;
    if (on) {
        CTileGrid3D::MessageHook previous = view->GetMessageHook();
        if (previous != MouseMoveFilter) s_keptHook = previous;
        view->SetMessageHook(MouseMoveFilter, nullptr);
    } else {
        view->SetMessageHook(s_keptHook, nullptr);
        s_keptHook = nullptr;
    }
    CTileGrid3D::SetMouseFilter(view);
}
