// Modal dialogs over the main window and the lock of the main window's input around them.
#pragma once

#include "platform/win32/windows.h"

// Runs a dialog of the program's resources modally; the main window's input is disabled around
// it (the outermost of nested dialogs restores it). -1 when the template is missing.
INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM param,
                       int flag);
// Enables or disables the main window's input.
void EnableMainWindowInput(bool enable);
// Slots 3 to 34 with a window: hidden (hide non-zero) or shown again; 1.
int HideAllPanes(BOOL hide);
