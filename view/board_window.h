// The board window's input state that the game's commands read and reset: the keyboard-entry
// cursor, the tile drag, the rack buttons and the dialogs open over the board.
#pragma once

#include <cstdint>

#include "core/game_rules.h"
#include "platform/win32/windows.h"
#include "view/tile_grid.h"
#include "view/view_services.h"

class CGame;

extern HWND g_hBoardWnd;
// The board input (view/view_services.h says who resets what): the board window's procedures
// read and write it; the floors below read it through GetBoardInput.
extern BoardInput g_BoardInput;

// The board window: its class "LexadoreBoardWndClass", its creation (the 3D view is started on
// it and presents into it) and its procedure.
constexpr char kBoardWindowClass[] = "LexadoreBoardWndClass";
void RegisterBoardWindowClass();
HWND CreateBoardWindow(LONG_PTR userValue);
LRESULT CALLBACK BoardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of the board window in CrossAgrams games.
LRESULT CALLBACK CrossAgramsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Types one character at the entry arrow of the CrossAgrams grid (also the hint's letter).
void CrossAgramsTypeLetter(int character);
// Whether the local user may act on the board now: a game playing or paused, the player to move
// neither a computer (unless the first human's time is over) nor, in Duplicate, remote.
bool BoardInputAllowed(CGame* game);
// Reads the board grid window's client rectangle (the handlers' way out; no further effect).
void GetBoardClientRect();
// Empties both square maps.
void ClearBoardEditMarks();

// Keyboard word entry on the board window: the arrow put on a clicked square (cell of the board
// grid holding no tile, x and y the click), and the characters typed.
void PlaceEntryArrow(TileCell* cell, int x, int y);
void EnterBoardCharacter(HWND window, int character);
// The refusal of evaluating (text 3070, with 3103 when the lose-turn option is the reason).
void ShowEvaluateRefusal(CGame* game);

// Puts a drag group's tiles back into their source grid, then empties it.
void ReturnDragGroup(TileCell* group);
// Empties the drag group without giving its tiles back.
void ClearDragGroup(TileCell* group);
