// The frame of the floating game panels.
#include "view/panel_frame.h"

#include "platform/skinlor/skinlor.h"
#include "shell/layout_file.h"
#include "shell/main_window.h"
#include "shell/pane_registry.h"
#include "view/board_view.h"

// Registration comes first, since the later pane commands find the panel by its slot. The user
// value is set before the show state is applied, so a panel that reads it in messages sent by the
// showing finds it in place.
void OpenPanelFrame(HWND panel, int slot, LONG_PTR userValue) {
    PaneCommand(PANE_REGISTER, slot, reinterpret_cast<LPARAM>(panel));
    SetWindowLongPtrA(panel, DWLP_USER, userValue);
    PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE);
    // The panel keeps the size it was built with whatever a layout file says.
    RememberPaneSize(slot);
}

void OpenPanelFrame(HWND panel, int slot) {
    PaneCommand(PANE_REGISTER, slot, reinterpret_cast<LPARAM>(panel));
    PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE);
    RememberPaneSize(slot);
}

bool IsPanelRolledUp(HWND panel) {
    // Just an answer of 1 means rolled up; a window that does not know the message and answers 0
    // counts as open.
    return SendMessageA(panel, SKLR_MSG_ROLLUP, SKLR_ROLLUP_QUERY, 0) == 1;
}

bool HandlePanelFrame(HWND panel, int slot, UINT message, WPARAM wParam, LPARAM lParam, bool redrawOnActivate) {
    switch (message) {
    case WM_SIZE: {
        // The caption's size is not stored, so the slot keeps the full size to unroll to.
        if (IsPanelRolledUp(panel)) return true;
        RECT r;
        GetWindowRect(panel, &r);
        int size[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        PaneCommand(PANE_SET_RECT_SIZE, slot, reinterpret_cast<LPARAM>(size));
        return true;
    }
    case WM_WINDOWPOSCHANGED:
        PaneCommand(PANE_SET_RECT_POS, slot, lParam);
        RedrawBoardViewIfVisible();
        return true;
    case WM_ACTIVATEAPP:
        // False leaves the message to the panel's own handling.
        if (!redrawOnActivate) return false;
        RedrawPanelWindow(panel);
        return true;
    case SKLR_MSG_ROLLUP_CHANGED: PaneCommand(PANE_SET_VALUE, slot, static_cast<LPARAM>(wParam)); return true;
    case WM_CLOSE:
        // The close box hides the panel, as its menu command does, and the menu's check follows.
        PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE);
        RefreshPaneMenuChecks();
        return true;
    default: return false;
    }
}

void RedrawPanelWindow(HWND window) {
    if (window) InvalidateRect(window, nullptr, TRUE);
}

void RedrawPanelIfVisible(int slot) {
    HWND window = GetPaneWindow(slot);
    // An empty slot or a hidden panel is passed over.
    if (window && IsWindowVisible(window)) InvalidateRect(window, nullptr, TRUE);
}
