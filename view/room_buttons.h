// Room buttons: the column of large animated buttons a room shows on the board window outside a
// game (the play room's modes, the class room's two pages, the championship's and the network
// room's entries, each with Back), the Menu button of a game, the commands they give, the mode
// information box (dialog 4053) with the [settings] keys that stop it, and the class room's
// solve-position set-up.
#pragma once

#include "platform/win32/windows.h"

// Which set of room buttons was created last (the in-game menu reads it).
constexpr int kRoomButtonsNone = 0;
constexpr int kRoomButtonsPlay = 1;
constexpr int kRoomButtonsChampionship = 2;
constexpr int kRoomButtonsClass = 3;
constexpr int kRoomButtonsNetwork = 4;
extern int g_nRoomButtonSet;

// The class room's page marker (its context's menu value): its main page, its tutorial page, or
// the command of the page it opened.
constexpr int kMarkerMainPage = -1;
constexpr int kMarkerTutorialPage = -2;

// Command ids of the buttons.
constexpr int kBackButton = 0;
constexpr int kMenuButton = 255;
constexpr int kHelpFileCommand = 1565;
constexpr int kTutorialBackCommand = 1849;

// Buttons are 282 x 70 and stacked 86 apart round the board window's centre.
constexpr int kRoomButtonWidth = 282;
constexpr int kRoomButtonHeight = 70;
constexpr int kRoomButtonPitch = 86;

void DestroyRoomButtons(HWND parent);
void CreatePlayRoomButtons(HWND boardWindow);
BOOL CreateClassRoomButtons(HWND boardWindow, int page);
void CreateChampionshipButtons(HWND boardWindow);
BOOL CreateNetworkRoomButtons(HWND boardWindow);

void DestroyMenuButton(HWND parent);
void ShowMenuButton(int showCommand);
HWND GetMenuButton();
void LayoutRoomButtons(HWND boardWindow);
// The window of a main-table place (0 the Back button, 1-5) or of a tutorial-page entry (0-4).
HWND GetRoomButton(int place);
HWND GetTutorialPageButton(int entry);

// The board window's WM_COMMAND of a room button or the Menu button: Back and Menu here, the
// other buttons the current room's registered command.
void RunRoomButtonCommand(HWND boardWindow, int id);
// The play room's buttons: its five modes.
void PlayRoomButtonCommand(HWND boardWindow, int id);
// A room command that runs its dialogs holds the room's buttons (Back and its own) until done.
void SetRoomCommandBusy(bool busy);
bool IsRoomCommandBusy();

// The mode information boxes: before a set-up dialog and at the start of a mode.
void ShowModeSetUpInfo();
void ShowModeFirstTimeInfo();
// The key and text id a box would use now (none: no box); for the set-up flavour or not.
bool ModeInfoKey(bool setUp, const char** key, int* text);
INT_PTR CALLBACK ModeInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
constexpr int kModeInfoDialog = 4053;
constexpr int kModeInfoText = 4054;
constexpr int kModeInfoCheck = 4055;

// The class room's Solve Position button.
void SetUpSolvePosition();
