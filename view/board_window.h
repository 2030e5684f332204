// The board window's input state that the game's commands read and reset: the keyboard-entry
// cursor, the tile drag, the rack buttons and the dialogs open over the board.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "view/tile_grid.h"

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
extern TileCell g_DragGroup[15];
extern int g_nDragCount;
extern bool g_bKeyboardEntry;
extern bool g_bBlankDialogOpen;
extern bool g_bTilesPlaced;         // the board grid holds tiles the committed board does not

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
