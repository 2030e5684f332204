// The frame every floating tool panel shares: the pane slot keeps the panel's size unless it is
// rolled up, its rectangle (the 3D view is redrawn under a moved panel) and its roll-up state.
#pragma once

#include "platform/win32/windows.h"

// Opens a panel in its slot: registered, hidden, and its size as built kept as the size the
// layouts give it.
void OpenToolPanel(HWND panel, int slot);
// Handles WM_SIZE, WM_WINDOWPOSCHANGED, the roll-up change and WM_CLOSE (the close box: the panel
// hidden) for the panel of that slot; true when the message was one of them.
bool HandlePanelFrameMessage(HWND panel, int slot, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the panel is rolled up to its caption.
bool IsPanelRolledUp(HWND panel);
