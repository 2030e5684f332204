// The move list (pane slot 6): one line per history record, the steps back and forward and the
// jump to a chosen move; the scroll bar of the players of slot 5; and the save command of the
// main window (view/save_commands.h).
#pragma once

#include "platform/win32/windows.h"
#include "view/save_commands.h"

class CGame;

constexpr int kMoveListDialog = 1603;
constexpr int kMoveListControl = 1591;
constexpr int kMoveListBackButton = 1339;    // "<|"
constexpr int kMoveListForwardButton = 1338; // "|>"
// The main menu's command the chosen row enables.
constexpr int kMoveListReplayCommand = 1604;
// Texts.
constexpr int kTextMoveListTitle = 3083;
constexpr int kTextNoMoveBack = 2070;
constexpr int kTextNoMoveForward = 2071;

// Makes the panel over the main window; nothing without a window or an instance.
void ShowMoveListPanel(HWND mainWindow, HINSTANCE instance);
INT_PTR CALLBACK MoveListDialogProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// The list's rows from the history of the current game, the cursor's row selected.
void FillMoveList(HWND panel);
void ClearMoveList(HWND panel);
// Selects row n - 1 of the panel's list: 0, or -1 when the list refuses.
int SelectMoveListRow(HWND panel, int n);
// Appends a row to the list of pane slot 6 and selects it: 1, or -1 without text or game, or
// when the row cannot be selected.
int AddMoveListRow(const char* text);
// One record back or forward (text 2070 or 2071 when there is none).
void MoveListBack();
void MoveListForward();
// The chosen row replays its position, unless a move from a past position is being played.
void MoveListRowChosen(HWND list);

// The scroll bar 1161 of pane slot 5 for that many players.
void SetMoveListScrollRange(int playerCount);

// Kept with the module, without caller: the player window class "LexadorePlayerClass", the game
// clock's text from a start tick, the scroll bar on the player before the one to move, and the
// panel's step buttons.
bool RegisterPlayerWindowClass(HINSTANCE instance);
LRESULT CALLBACK PlayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void FormatGameClock(DWORD startTick);
void ShowPlayerInScrollBar(HWND window);
void EnableMoveButtons(HWND panel, bool on);
