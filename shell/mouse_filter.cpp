// The view mouse-move filter: a message hook on a board view that lets everything through but
// mouse moves, and the hook it replaced.
#include "shell/narration.h"

#include "shell/app_state.h"
#include "view/tile_grid.h"

static GridMessageHook s_keptHook = nullptr;

// 0 stops a message, 1 lets it through.
static LRESULT MouseMoveFilter(HWND, UINT message, WPARAM, LPARAM, void*) {
    return message == WM_MOUSEMOVE ? 0 : 1;
}

void SetViewMouseMoveFilter(CTileGrid3D* view, BOOL on) {
    if (!view) view = GetCurrentBoardView();
    if (!view) return;
    if (on) {
        GridMessageHook previous = view->SetMessageHook(MouseMoveFilter, nullptr);
        if (previous != MouseMoveFilter) s_keptHook = previous;
    } else {
        view->SetMessageHook(s_keptHook, nullptr);
        s_keptHook = nullptr;
    }
    view->SetMouseFilter();
}
