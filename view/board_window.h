// The board window's input state that the game's commands read and reset: the keyboard-entry
// cursor, the tile drag, the rack buttons and the dialogs open over the board.
#pragma once

#include <cstdint>

#include "core/game_rules.h"
#include "platform/win32/windows.h"
#include "view/tile_grid.h"

class CGame;

// The keyboard-entry record (one instance).
struct EntryCursor {
    TileCell* cursorCell;  // where the next letter goes, or none
    TileCell startCell;    // copy of the cursor cell when the first letter was typed
    uint8_t direction;     // 0 none, 1 across, 2 down
    uint8_t typing;
    uint8_t arrowActive;
};

extern HWND g_hBoardWnd;
extern EntryCursor g_EntryCursor;
extern bool g_bFocusReturnRequest;
extern bool g_bExchangeDialogOpen;
extern HWND g_hExchangeDialog;
extern bool g_bRackButtonArmed;
extern int g_nArmedRackButton;     // -1 none
extern bool g_bTileDragged;
extern bool g_bDraggedFromRack;
extern CTileGrid3D* g_pDragSource;  // the grid the dragged tiles came from; none without a drag
// The most tiles one drag carries (a row of the full board).
constexpr int kDragGroupSize = 15;
extern TileCell g_DragGroup[kDragGroupSize];
extern int g_nDragCount;
extern bool g_bKeyboardEntry;
extern bool g_bBlankDialogOpen;
extern bool g_bTilesPlaced;         // the board grid holds tiles the committed board does not

// The rest of the board window's input state, shared with the CrossAgrams procedure.
class CTileGrid2D;
extern bool g_bTilesMoved;       // the dragged tiles were lifted off their source by a move
extern bool g_bPlayedTileCopy;   // the dragged tile is a copy of a played tile (which stays)
extern int g_nRightDragState;    // 0 none, 1 a word picked up with the right button, 2 moved
extern bool g_bObjectDrag;       // a frame (a scene object that is no grid surface) is moved
extern POINT g_ObjectDragPoint;  // its last point, board-window client coordinates
// The exchange dialog's own grid while the dialog is open (it sets and clears this): rack tiles
// clicked then go there.
extern CTileGrid2D* g_pExchangeGrid;
// The solve-position mode's board is accepted (the solve-position panel and step write it).
extern uint8_t g_bSolvePositionValid;
// Squares a letter was typed on, and in the solve-position mode the squares kept (index
// row x 15 + column).
extern uint8_t g_TypedSquares[kFullBoardSide * kFullBoardSide];
extern uint8_t g_KeptSquares[kFullBoardSide * kFullBoardSide];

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

// Puts the dragged tiles back into their source grid, then empties the drag group.
void ReturnDragGroup(TileCell* group);
void ClearDragGroup(TileCell* group);
// Deletes the 3D objects of the tiles being dragged and empties the drag list.
void ReleaseDraggedTiles();
// Gives a highlighted rack button its normal look.
void UnhighlightRackButton(int button);
// The exchange dialog's own grid while the dialog is open (it sets and clears this): rack tiles
// clicked then go there.
class CTileGrid2D;
extern CTileGrid2D* g_pExchangeGrid;
