// The common message hook of pane windows, and the registration of the network panes.
#pragma once

#include "platform/win32/windows.h"

// Handles the messages every pane window passes on (WM_DESTROY empties the slot, WM_SIZE and
// WM_WINDOWPOSCHANGED store the rectangle, the roll-up state is stored as the slot's value);
// 1 for the messages it handles, else 0.
int PaneMessageHook(int slot, UINT message, WPARAM wParam, LPARAM lParam);
// Registers a network pane (slots 13, 14, 15 and 17) and remembers its size.
void RegisterNetPane(int slot, HWND window);
