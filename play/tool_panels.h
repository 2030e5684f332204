// The in-game tools as the shell reaches them: their panels made at start-up, the in-game menu
// of command 1873, and the class room's per-frame steps.
#pragma once

#include "platform/win32/windows.h"

// The dictionary (slot 7), opponent's rack (slot 9) and players' racks (slot 12) panels: -1
// without a window or an instance, else 0.
int CreateDictionaryDialog(HWND mainWindow, HINSTANCE instance);
int CreateOpponentRackPanel(HWND mainWindow, HINSTANCE instance);
int CreateRacksPanel(HWND mainWindow, HINSTANCE instance);
// Builds and opens the in-game menu (dialog 3014).
void ShowInGameMenu();
// Whether the in-game menu may open (initially set; the in-game menu clears and sets it).
extern bool g_bInGameMenuAllowed;
// The class room's steps: the commented-games viewer and a lesson's navigation buttons.
void SyncCommentWindow();
void UpdateLessonNavButtons();
