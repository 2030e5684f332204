// The board window's shared input state: one record, read and written by the board window's
// procedures, read and partly reset by the game's steps through the view's services.
#include "view/board_window.h"

#include "core/move_entry.h"

HWND g_hBoardWnd = nullptr;
BoardInput g_BoardInput;

// ---- what the floors below see and reset

const BoardInput& GetBoardInput() {
    return g_BoardInput;
}

HWND GetBoardWindow() {
    return g_hBoardWnd;
}

void ResetBoardInput(int parts) {
    if (parts & kBoardInputEntry) ResetEntryCursor(&g_BoardInput.entry);
    if ((parts & kBoardInputRackButton) && g_BoardInput.rackButtonArmed) {
        UnhighlightRackButton(g_BoardInput.armedRackButton);
        g_BoardInput.rackButtonArmed = false;
        g_BoardInput.armedRackButton = -1;
    }
    if (parts & kBoardInputDrag) {
        g_BoardInput.tileDragged = false;
        g_BoardInput.draggedFromRack = false;
    }
}

void SetBoardEntry(const EntryCursor& entry) {
    g_BoardInput.entry = entry;
}

void SetBoardEntryCell(TileCell* cell) {
    g_BoardInput.entry.cursorCell = cell;
}

void SetBoardTilesPlaced(bool placed, bool solvePositionValid) {
    g_BoardInput.tilesPlaced = placed;
    g_BoardInput.solvePositionValid = solvePositionValid ? 1 : 0;
}

void SetExchangeDialog(bool open, HWND dialog) {
    g_BoardInput.exchangeDialogOpen = open;
    g_BoardInput.exchangeDialog = dialog;
}

void ReturnDraggedTiles() {
    ReturnDragGroup(g_BoardInput.dragGroup);
}

void SetBlankDialogOpen(bool open) {
    g_BoardInput.blankDialogOpen = open;
}
