// Tile grids: the cells of the board, the rack and the working area as the player sees them,
// including tiles placed but not yet played. The game refills them from its record after every
// committed move, on reset and on load.
//
// CTileGrid is the cell model both flavours share (cells, counters, stash and the rules of
// placing, removing and dropping tiles); CTileGrid3D shows each tile as a 3D object of the board
// scene, CTileGrid2D (tile_grid_2d.h) draws them with sprites in a panel.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

class sObject;
class CTileGrid;
class CTileGrid3D;

// Letter codes of a cell besides 'a'-'z' (a tile) and 'A'-'Z' (a blank standing for a letter).
constexpr uint8_t kCellEmpty = 0;
constexpr uint8_t kCellFillSkip = '_';  // in fill strings: leave the cell empty
constexpr uint8_t kCellOpenBlank = '`'; // a blank with no letter chosen yet
constexpr uint8_t kCellArrowAcross = 1; // keyboard-entry arrows
constexpr uint8_t kCellArrowDown = 2;
constexpr uint8_t kCellWhiteSquare = '['; // CrossAgrams: an open square of the selected word
constexpr uint8_t kCellBlackSquare = '{'; // CrossAgrams: a blocked square
constexpr uint16_t kNoCellPosition = 0xFFFF;

// Letter counters: indexed by letter code; the stash count, the blanks, then 'a'-'z'.
constexpr int kStashCounter = 95;
constexpr int kBlankCounter = 96;
constexpr int kLetterCounters = 128;
// Entries of a pick-up group (a word of up to 15 tiles and its end marker) and of the stash.
constexpr int kPickupGroupSize = 16;
constexpr int kStashSize = 12;

// Packed position of a cell: row << 8 | column.
inline uint16_t PackCellPosition(int row, int column) {
    return static_cast<uint16_t>((row << 8) | (column & 0xFF));
}
inline int CellRow(uint16_t position) {
    return position >> 8;
}
inline int CellColumn(uint16_t position) {
    return position & 0xFF;
}
// Codes below 'A' (empty, the arrows) hold no tile.
inline bool CellHoldsTile(uint8_t letter) {
    return letter >= 'A';
}

// One square, copied whole wherever a tile travels.
struct TileCell {
    uint8_t letter;
    int32_t spriteImage; // 2D grid: image last set on the sprite, -1 none
    int32_t sprite;      // 2D grid: sprite handle
    int32_t direction;   // 0 across, 1 down
    sObject* tileObject; // 3D grid: the object showing the tile
    float position3D[3]; // 3D grid: cell centre in the bound object's frame
    int32_t screenX;     // 2D grid: top-left corner in the panel
    int32_t screenY;
    uint16_t position;
    CTileGrid* owner; // the grid the tile belongs to (where it goes back)
    uint16_t home;    // its position in the owning grid
};

// The cell model of both grid flavours.
class CTileGrid {
public:
    CTileGrid(int rows, int columns);
    virtual ~CTileGrid();
    CTileGrid(const CTileGrid&) = delete;
    CTileGrid& operator=(const CTileGrid&) = delete;

    // Puts a letter into a cell; false when the square cannot take it. The flavours differ in
    // what may be replaced and in how the tile is shown.
    virtual BOOL PlaceTile(int letter, uint16_t position, int flag) = 0;

    TileCell* CellAt(uint16_t position);
    TileCell* GetCells();
    int Rows() const { return m_nRows; }
    int Columns() const { return m_nColumns; }
    bool Contains(uint16_t position) const;
    HWND GetWindow() const;
    void SetWindow(HWND window);

    // Sum of the letter counters of the blanks and the letters.
    int CountTiles() const;
    // Counter of index 0 (blanks) or 1-26 ('a'-'z').
    int GetLetterCount(int index) const;
    void DecrementLetterCount(int index);

    // Drops a cell the player moves (from this or another grid): a played tile lands only back
    // on its own letter or as a copy in the working area; the target takes the cell's owner
    // and, as home, the cell's position.
    BOOL PlaceCell(TileCell* cell, uint16_t position);
    // PlaceCell at the first empty cell of row 0; false when row 0 is full.
    BOOL PlaceInFirstFreeCell(TileCell* cell);
    // Empties the stash (rack-size entries) and its count.
    void ClearStash();

    TileCell* m_pCells;
    int32_t m_nRows;
    int32_t m_nColumns;
    HWND m_hWnd;
    TileCell m_PickupGroup[kPickupGroupSize];
    TileCell m_Stash[kStashSize];
    int32_t m_LetterCounts[kLetterCounters];

protected:
    // The counting rule of a tile put on a square: 'A'-'Z' as a blank, the grave accent to 'z'
    // under their own code.
    void CountPlacedLetter(int letter);
    // The counting rule of a fill: the unassigned blank is not counted.
    void CountFilledLetter(int letter);
    void ResetLetterCounters();
    // Every cell empty, owned by this grid, at home on its own position.
    void EmptyAllCells();
    // The tile off a cell: a blank loses its letter and one counter falls (never below 0).
    void TakeLetterOff(TileCell* cell);
    // Whether this grid is the current room's board, rack or working-area grid.
    bool IsRoomBoardGrid() const;
    bool IsRoomRackGrid() const;
    bool IsRoomWorkGrid() const;
    // The entry direction in force (0 across, 1 down), or -1 when none.
    static int EntryDirection();
    int StashLimit() const;
};

typedef LRESULT (*GridMessageHook)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* value);

// A grid of cells shown in the 3D board view, each tile with its own 3D object.
class CTileGrid3D : public CTileGrid {
public:
    CTileGrid3D(int rows, int columns);
    ~CTileGrid3D() override;
    BOOL PlaceTile(int letter, uint16_t position, int flag) override;

    // Set-up: the scene object the cells lie over and the tiles hang under.
    bool BindSceneObject(sObject* object);
    sObject* GetBoundObject() const { return m_pBoundObject; }
    // Forgets the bound object after giving back the tile objects (the scene is going).
    void UnbindSceneObject();
    // Places the first rows x columns cells over the bound object's box.
    void LayoutCells(int rows, int columns);
    void ShowWindow();
    void HideWindow();
    // Always the empty rectangle: the 3D view has no panel of its own.
    void GetViewRect(RECT* rect) const;
    // The 3D view is redrawn by the frame loop.
    void Refresh(int flag);

    // Clears the grid and puts letters[i] into cell i ('_' leaves it empty), counting them.
    void Fill(const char* letters, int count);
    // One letter into one cell, replacing its tile object.
    void SetCell(int letter, int index);
    void Clear();
    // Gives back every tile object and keeps the letters.
    void ReleaseTiles();

    // PlaceTile with flag 0 (the entry arrows, tiles returning from the stash).
    BOOL PlaceMarker(int code, uint16_t position);
    BOOL PlaceMarkerAtPoint(int code, int x, int y);
    BOOL ReturnCellHome(TileCell* cell, uint16_t home);
    void RemoveTile(uint16_t position);
    // RemoveTile, except that a CrossAgrams game keeps the letter of cell 0.
    void PickUpTile(uint16_t position);
    void PickUpTileAtPoint(int x, int y);
    // Takes the tile off the cell's square, which then belongs to this grid again.
    void TakeCellTile(TileCell* cell);
    void TakeTileAt(uint16_t position);
    // Whether the cell's square holds no played tile (always in a CrossAgrams game).
    bool IsSquareFree(const TileCell* cell) const;

    // Hit tests in board-window client coordinates.
    void ScreenToCell(int x, int y, uint16_t* position);
    TileCell* CellAtPoint(int x, int y);

    // The pick-up group of a drag from this grid.
    void BeginCellDrag(TileCell* cell, int x, int y);
    // Picks up the word of the working area through the cell; its length, or 1 for none.
    int PickUpWord(TileCell* cell, int x, int y);
    TileCell* GetPickupGroup();
    void ClearPickupGroup();

    // The exchange dialog's stash of rack tiles.
    BOOL StashTile(TileCell* cell);
    void RestoreStashedTiles(TileCell* cell);

    // A routine stored with the grid (never called by the board window); the previous one.
    GridMessageHook SetMessageHook(GridMessageHook routine, void* value);
    GridMessageHook GetMessageHook() const;
    void* GetMessageHookValue() const;
    void SetMouseFilter();

    sObject* m_pBoundObject;
    GridMessageHook m_pfnMessageHook;
    void* m_pMessageHookValue;

private:
    // Makes the cell's tile object for its letter and puts it on the cell's place.
    void ShowCellTile(TileCell* cell, int played);
    void ReleaseCellTile(TileCell* cell);
};
