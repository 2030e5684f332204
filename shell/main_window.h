// The main window: the program's skinned top-level window; what the rooms ask of it: the mode's
// menu and command routine, the pane menu's check marks and the quit request.
#pragma once

#include "platform/win32/windows.h"

#define MAIN_MSG_QUIT_REQUEST 0x8505 // lParam non-zero: no confirmation

// The mode's command routine: TRUE when it handled the command.
typedef BOOL (*MODE_COMMAND_ROUTINE)(HWND window, WPARAM wParam, LPARAM lParam);

// Installs a mode's menu (none keeps no menu bar) and command routine; FALSE without a routine.
BOOL SetModeMenu(HMENU menu, MODE_COMMAND_ROUTINE routine);
// Checks each panel command whose pane is visible and clears the others.
void RefreshPaneMenuChecks();
