// The frame every floating game panel shares: registered in its pane slot when it opens, its
// size and position kept by the pane registry, its roll-up state kept as the slot's value, and a
// redraw when the application is activated.
#pragma once

#include "platform/win32/windows.h"

// WM_INITDIALOG: the panel is registered in its slot, takes the slot's show state, its user
// value (window long 8) is set and its size is remembered for the layouts.
void OpenPanelFrame(HWND panel, int slot, LONG_PTR userValue);
// The same without the user value, which the panel keeps for itself.
void OpenPanelFrame(HWND panel, int slot);
// WM_SIZE (unless rolled up), WM_WINDOWPOSCHANGED (the 3D view redrawn), the roll-up change, WM_CLOSE
// (the close box: the panel hidden) and, when asked, WM_ACTIVATEAPP (the whole panel redrawn). True
// when the message was the frame's.
bool HandlePanelFrame(HWND panel, int slot, UINT message, WPARAM wParam, LPARAM lParam, bool redrawOnActivate);
// Whether the panel is rolled up to its caption.
bool IsPanelRolledUp(HWND panel);
// Invalidates and erases a window that exists.
void RedrawPanelWindow(HWND window);
// The pane slot's window, redrawn only when it is shown.
void RedrawPanelIfVisible(int slot);
