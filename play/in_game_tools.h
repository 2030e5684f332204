// The in-game tools the game's steps reach: the in-game menu, the mentor, the dictionary
// panel and the exchange dialog.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "view/board_input.h"

// Closes the in-game menu dialog when it is open.
void CloseInGameMenu();
// Fills the mentor list with the best moves of the player to move.
void FillMentorMoveList(HWND mentorPanel, uint8_t mentorOption);
// Empties the mentor's lists and marks them for refill.
void ResetMentorLists();
// The class room's activity in progress, by its command (-1 none).
extern int g_nClassRoomActivity;
// The exchange dialog 83 "Lettres à échanger", modeless over the rack grid's window.
INT_PTR CALLBACK ExchangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The mentor panel (pane 8) and its refresh message (its "Toujours Afficher" box and the exchange
// dialog's cancel command are the board input's, view/board_input.h).
constexpr UINT kMentorRefreshMessage = 0x8118;
