// The pane registry: the window slots of the floating panels and the messages sent to them.
#pragma once

#include "platform/win32/windows.h"

// Sends the message to the window of every pane slot, one after the other.
void BroadcastToPanes(UINT message, WPARAM wParam, LPARAM lParam);
// The window registered in a pane slot, or none.
HWND GetPaneWindow(int slot);
