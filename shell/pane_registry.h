// The pane registry: the window slots of the floating panels and the messages sent to them.
#pragma once

#include "platform/win32/windows.h"

// Sends the message to the window of every pane slot, one after the other.
void BroadcastToPanes(UINT message, WPARAM wParam, LPARAM lParam);
// The window registered in a pane slot, or none.
HWND GetPaneWindow(int slot);

// Operations of PaneCommand.
enum PaneOp {
    PANE_REGISTER = 0,
    PANE_UNREGISTER = 1,
    PANE_GET_RECT = 2,
    PANE_GET_RECT2 = 3,
    PANE_SET_RECT_SIZE = 4, // arg: four ints left, top, width, height
    PANE_SET_RECT_POS = 5,  // arg: a WINDOWPOS, or none for the window's own rectangle
    PANE_SHOW = 6,          // arg: a PaneShowCode
    PANE_DISABLE = 7,
    PANE_ENABLE = 8,
    PANE_REPLACE = 9,      // arg: the new window (none changes nothing)
    PANE_GET_VISIBLE = 10, // arg: int out
    PANE_SET_VALUE = 11,   // arg: the value
    PANE_GET_VALUE = 12,   // arg: int out
};
// Show codes of PANE_SHOW.
enum PaneShowCode {
    PANE_SHOW_HIDE = 0,
    PANE_SHOW_SHOW = 5,
    PANE_SHOW_TOGGLE = 9,
    PANE_SHOW_HIDE_FOR_MODE = 12,
    PANE_SHOW_END_MODE = 13,
};
// The general entry: 1 for operations 0 to 12 (on the current layout's record of the slot), 0
// for any other operation or a slot outside 0 to 35.
int PaneCommand(int op, int slot, LPARAM arg);
