// Tile grids: the cells of the board, the rack and the working area as the player sees them,
// including tiles placed but not yet played. The game refills them from its record after every
// committed move, on reset and on load.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

class sObject;
class CTileGrid3D;

// Letter codes of a cell besides 'a'-'z' (a tile) and 'A'-'Z' (a blank standing for a letter).
constexpr uint8_t kCellEmpty = 0;
constexpr uint8_t kCellFillSkip = '_';     // in fill strings: leave the cell empty
constexpr uint8_t kCellOpenBlank = '`';    // a blank with no letter chosen yet
constexpr uint8_t kCellArrowAcross = 1;    // keyboard-entry arrows
constexpr uint8_t kCellArrowDown = 2;
constexpr uint16_t kNoCellPosition = 0xFFFF;

// Packed position of a cell: row << 8 | column.
inline uint16_t PackCellPosition(int row, int column) {
    return static_cast<uint16_t>((row << 8) | (column & 0xFF));
}

// One square, copied whole wherever a tile travels.
struct TileCell {
    uint8_t letter;
    int32_t spriteImage;
    int32_t sprite;
    int32_t direction;     // 0 across, 1 down
    sObject* tileObject;
    float position3D[3];
    int32_t screenX;
    int32_t screenY;
    uint16_t position;
    CTileGrid3D* owner;    // the grid the tile belongs to (where it goes back)
    uint16_t home;         // its position in the owning grid
};

// A grid of cells shown in the 3D board view, each tile with its own 3D object.
class CTileGrid3D {
public:
    CTileGrid3D(int rows, int columns);
    virtual ~CTileGrid3D();
    virtual BOOL PlaceTile(int letter, uint16_t position, int flag);

    // Clears the grid and puts letters[i] into cell i ('_' leaves it empty), counting them.
    void Fill(const char* letters, int count);
    // One letter into one cell, replacing its tile object.
    void SetCell(int letter, int index);
    TileCell* CellAt(uint16_t position);
    TileCell* GetCells();
    void Clear();
    void ReleaseTiles();
    int CountTiles() const;
    int GetLetterCount(int index) const;
    void DecrementLetterCount(int index);
    void Refresh(int flag);
    HWND GetWindow() const;
    void PickUpTile(uint16_t position);
    void TakeCellTile(TileCell* cell);
    BOOL PlaceInFirstFreeCell(TileCell* cell);
    BOOL ReturnCellHome(TileCell* cell, uint16_t home);
    void RestoreStashedTiles(TileCell* cell);
    void ClearStash();
    // The routine that sees the view's messages first (1 lets one through), with its value.
    typedef int (*MessageHook)(void* value, UINT message);
    void SetMessageHook(MessageHook hook, void* value);
    MessageHook GetMessageHook() const;
    // Makes the view follow its hook's filtering of mouse moves.
    static void SetMouseFilter(CTileGrid3D* view);

    int Rows() const { return m_nRows; }
    int Columns() const { return m_nColumns; }

    TileCell* m_pCells;
    int32_t m_nRows;
    int32_t m_nColumns;
    HWND m_hWnd;
    TileCell m_PickupGroup[16];
    sObject* m_pBoundObject;
    TileCell m_Stash[8];
    int32_t m_LetterCounts[128];
    void* m_pfnMessageHook;
    void* m_pMessageHookValue;
};
