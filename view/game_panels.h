// The floating game panels the turn steps redraw (bag, clock, turn), the rack buttons, the
// user's comment and the game screen's restart and return.
#pragma once

#include "platform/win32/windows.h"

void UpdateBagPanel();
void RedrawClockPanel();
void RedrawTurnPanel();
void RedrawWindowIfVisible(HWND window);
// Shows the rack-button set of a human turn.
void SelectRackButtons(bool newTilesOnBoard, int buttonState);
// The button set while a remote player is to move.
void ShowRemoteTurnButtons();
// Starts the current game again ("Rejouer ?" answered Yes).
void RestartGame();
// Ends the game in progress (after asking) and shows the play room's mode buttons again.
void ReturnToPlayRoomMenu(HWND parent);
// The user-comment edit: GetUserComment gives a new heap string, or none when it is empty.
char* GetUserComment();
void SetUserComment(const char* text);
void ClearUserComment();

class CTileGrid2D;
class CTileImageSet;
// The tile image set the 2D grids share, and the canvas a 2D grid draws on (none for none).
CTileImageSet* GetTileImageSet();
void* GetTileGridCanvas(const CTileGrid2D* grid);
// The opponent's rack of the solve-position mode (pane 9) and the tiles it holds.
CTileGrid2D* GetOpponentRackGrid();
int CountOpponentRackTiles();
// The in-game "Menu" button at the bottom right of the board window; none when it cannot be made.
HWND CreateMenuButton();
// Deletes the opponent's rack grid, when the panel holds one, and forgets it.
void ReleaseOpponentRackGrid();
// The move list's scroll range for a game of that many players.
void SetMoveListScrollRange(int playerCount);
// Which set of room buttons was created last: 0 none, 1 play room, 2 championship, 3 class room,
// 4 network room.
extern int g_nRoomButtonSet;
// The class room's button page (0 the first).
BOOL CreateClassRoomButtons(HWND boardWindow, int page);
// Selects a row of the move list (pane 6).
void SelectMoveListRow(HWND moveList, int row);
