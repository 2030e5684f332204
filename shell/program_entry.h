// The game program's entry: WinMain's start-up in its fixed order (display check, application
// state, single-instance guard, palette, classes, skin, splash, main window, start-up data, room
// window and panels, the run settings, the last user), the main loop, and the teardown.
#pragma once

#include "platform/win32/windows.h"

#define IDS_OTHER_COPY_RUNS 1947
#define IDS_FATAL_STARTUP 2132
#define INSTANCE_MUTEX_NAME "LEXADORE2005_MUTEX"
#define INSTANCE_SEMAPHORE_NAME "LEXADORE_SEMAPHORE"
// The splash's two pictures and how long each shows.
#define SPLASH_LOGO_MS 3000
#define SPLASH_PICTURE_MS 4000

// The whole life of the program on its user-interface thread: 0 after any start-up failure, else
// the wParam of the WM_QUIT that ended the main loop. The command line is not read.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// Fills the room table and the lobby's commands: each room's folder registers its routines and
// its buttons' commands, and the table of what the rooms' screens ask of the folders above the
// view is filled. WinMain does it first; a test that drives the rooms without WinMain does too.
void RegisterProgramRooms();

BOOL CreateAppOrFail();
BOOL InitInstance(HINSTANCE instance, HINSTANCE previousInstance);
BOOL CheckSingleInstance();
HWND FindRunningInstance();
BOOL LoadStartupData();
BOOL InitGameTables();
void SetMainWindowTopmost();
void ShutdownApp();
BOOL CreateProgramPalette();
BOOL InitCursors();
BOOL RegisterWindowClasses();
BOOL FreeCursorsAndPalette();

// The four run settings: each suspend remembers the value and changes it when it differs from
// the run's (screen saver off, beep off, full-window drag on, font smoothing off); each restore
// changes it back only when its suspend did.
void SuspendScreenSaver();
void RestoreScreenSaver();
void SuspendWarningBeep();
void RestoreWarningBeep();
void ForceFullWindowDrag();
void RestoreFullWindowDrag();
void SuspendFontSmoothing();
void RestoreFontSmoothing();
// The four suspends and the four restores in their order.
void SuspendRunSettings();
void RestoreRunSettings();
