// The main window: the program's one skinned top-level window of class "LEXADORE_APP_CLASS" over
// the whole screen, with the menu bar and status line; its procedure (activation, the quit
// request, display changes, session end, menu sounds, size limits) and the routing of its
// commands, first to the current mode's command routine, then to the global commands.
#pragma once

#include "platform/win32/windows.h"

#define MAIN_WINDOW_CLASS "LEXADORE_APP_CLASS"
#define IDS_MAIN_CAPTION 1850
#define IDI_PROGRAM_ICON 2982
#define IDM_MAIN_MENU 1552
#define IDM_SYSTEM_MENU 1541

// Messages the main window answers.
#define MAIN_MSG_ANSWER_ZERO 0x810F
#define MAIN_MSG_ROOM_RECT 0x830F    // lParam: a RECT to receive pane slot 1's rectangle
#define MAIN_MSG_QUIT_REQUEST 0x8505 // lParam non-zero: no confirmation
#define PANE_MSG_APP_ACTIVATED 0x8111
#define PANE_MSG_DISPLAY_CHANGED 0x8114
#define IDS_QUIT_PROMPT 2940
#define IDS_NO_PDF_READER 2337

// Commands of the main window.
enum MainCommand {
    CMD_HELP_CONTENTS = 1565,
    CMD_QUIT = 1618,
    CMD_SAVE = 1620,
    CMD_FORCE_MOVE = 1627,
    CMD_PAUSE = 1629,
    CMD_RESIGN = 1632,
    CMD_MOVE_LIST = 1830,
    CMD_DICTIONARY = 1831,
    CMD_MENTOR = 1832,
    CMD_SOLVE_POSITION = 1834,
    CMD_CHOOSE_SKIN = 1836,
    CMD_TILE_BAG = 1837,
    CMD_PLAYERS_RACKS = 1838,
    CMD_NETWORK_CHAT = 1840,
    CMD_STATISTICS = 1843,
    CMD_IN_GAME_MENU = 1873,
};

// The mode's command routine: TRUE when it handled the command.
typedef BOOL (*MODE_COMMAND_ROUTINE)(HWND window, WPARAM wParam, LPARAM lParam);

BOOL RegisterMainWindowClass();
BOOL UnregisterMainWindowClass();
// Creates the main window (hidden) from pane slot 0's rectangle, or over the whole screen when
// that is empty or does not fit; none on failure.
HWND CreateMainWindow();
HWND GetMainWindow();
HMENU GetMainMenu();
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void OnMainWindowDestroy();
// Installs a mode's menu (none keeps no menu bar) and command routine; FALSE without a routine.
BOOL SetModeMenu(HMENU menu, MODE_COMMAND_ROUTINE routine);
void DispatchMainCommand(HWND window, WPARAM wParam, LPARAM lParam);
BOOL HandleGlobalCommand(HWND window, WPARAM wParam, LPARAM lParam);
// Whether a confirmed quit is under way.
BOOL IsQuitInProgress();

// Check marks of the skinned menu of a window (by command).
BOOL ToggleMenuCheck(HWND window, UINT command);
void CheckMenuCommand(HWND window, UINT command);
void UncheckMenuCommand(HWND window, UINT command);
void EnableMenuCommand(HWND window, UINT command, BOOL enable);
void CheckMenuHandleItem(HMENU menu, UINT command);
// Checks each panel command whose pane is visible and clears the others.
void RefreshPaneMenuChecks();

// Forgets the window, its menu and mode routine, the input and quit flags (tests).
void ResetMainWindowForTests();
