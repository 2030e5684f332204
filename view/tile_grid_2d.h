// Tile grids drawn with sprites in floating panels (the players' racks, the opponent's rack,
// the exchange bag), their sprite views and the tile image sets they paint with.
#pragma once

#include <cstdint>

#include "platform/motiva/motiva.h"
#include "platform/win32/windows.h"
#include "view/tile_grid.h"

class CTileImageSet;
class CSpriteGridView;

// The tile side of the 2D views, and the depths of their sprites.
constexpr int kTile2DSize = 22;
constexpr int kTileSpriteDepth = 5000;
constexpr int kBackgroundSpriteDepth = 10000;
// Cells a view lays out from the shared position table: at most 4 rows of 8.
constexpr int kCellPositionCells = 32;
constexpr int kGridViewNameSize = 32;
constexpr int kGridPictureNameSize = 32;

// How a grid's creator describes its view.
struct GridViewRecord {
    char name[kGridViewNameSize];       // "Opponent's Rack", "Players Racks", "Lexadore bag"
    char picture[kGridPictureNameSize]; // the skin's background picture ("RACK", "RACKS", "SAC")
    int32_t values[10];                 // the creator's own values, carried unread
    int32_t spacing;                    // pixels between tiles
    int32_t cellWidth, cellHeight;      // written by the layout
};

// The top-left corner of each cell of the grid being made, by index row x columns + column;
// filled by the creator just before CTileGrid2D::CreateView, which reads it then.
struct CellPosition {
    int32_t x, y;
};
extern CellPosition CellPositionTable[kCellPositionCells];
// Views alive.
extern int32_t SpriteViewCount;

class CTileGrid2D : public CTileGrid {
public:
    CTileGrid2D(int rows, int columns);
    ~CTileGrid2D() override;
    BOOL PlaceTile(int letter, uint16_t position, int flag) override;
    // Puts the letter into an empty cell; a blank on the rack loses its letter.
    BOOL PlaceTile(int letter, uint16_t position);

    // Makes the grid's view (false when it has one); with a record, its background's result.
    bool CreateView(const GridViewRecord* record);
    bool ReloadViewBackground();
    // False (reported, the canvas as it was) when the canvas cannot take the size.
    bool ResizeView(int width, int height);
    void InvalidateView();
    void Paint();
    MOTIVA_HANDLE GetAnimContext() const;
    CSpriteGridView* GetView() const { return m_pView; }
    void SetImageSet(CTileImageSet* set) { m_pImageSet = set; }
    CTileImageSet* GetImageSet() const { return m_pImageSet; }

    // Fills one row from a letter string; the counters then describe that row.
    void FillRow(int row, const char* letters, int count);
    void Clear();
    RECT GetViewRect() const;
    void HitTest(int x, int y, uint16_t* position) const;
    TileCell* CellAtPoint(int x, int y);
    void RemoveTile(uint16_t position);
    // Empties the cell under the given cell's place and makes it this grid's again.
    void ReturnCell(const TileCell* cell);

    CSpriteGridView* m_pView;
    CTileImageSet* m_pImageSet;
};

// The sprites of a 2D grid in its own Motiva context: a background picture and one sprite a cell.
class CSpriteGridView {
public:
    CSpriteGridView(CTileGrid2D* grid, int rows, int columns);
    virtual ~CSpriteGridView();
    virtual void Layout();
    virtual void HitTest(int x, int y, uint16_t* position) const;

    bool SetBackground(const GridViewRecord* record);
    bool ReloadBackground();
    void ReleaseBackground();
    void HideCellSprites();
    void Draw(HWND window, CTileImageSet* set);
    // Draws into a device context the caller has (tests, a panel's own paint).
    void DrawInto(HDC dc, CTileImageSet* set);
    void InvalidateAll(HWND window);
    bool Resize(int width, int height);
    RECT GetBackgroundRect() const;
    MOTIVA_HANDLE GetContext() const { return m_nContext; }

    MOTIVA_HANDLE m_nContext;
    int32_t m_nOriginX, m_nOriginY;
    int32_t m_nDepth;
    int32_t m_nRows, m_nColumns;
    CTileGrid2D* m_pGrid;
    BITMAPINFO* m_pBackground;
    MOTIVA_HANDLE m_nBackgroundSprite;
    MOTIVA_HANDLE m_nBackgroundImage;
    GridViewRecord m_Record;

private:
    bool LoadBackground(const char* picture);
};

// The set of tile pictures of a letter set.
struct TileSetDescriptor {
    char name[32];
    char sheet[64];
    int32_t tileWidth, tileHeight;
};

// Columns (the blank, 'a'-'z') and states (on the board, a blank as a letter, on a rack) of the
// images: image 3 x column + state.
constexpr int kTileImageColumns = 27;
constexpr int kTileImageStates = 3;
constexpr int kTileImages = kTileImageColumns * kTileImageStates;
// Each state's block of pictures starts this far below the one before.
constexpr int kTileSheetStateStride = 96;
constexpr int kTileSheetColumns = 8;

class CTileImageSet {
public:
    CTileImageSet();
    ~CTileImageSet();
    CTileImageSet(const CTileImageSet&) = delete;
    CTileImageSet& operator=(const CTileImageSet&) = delete;

    // Cuts the 81 images of the descriptor's sheet in the context (callers release first).
    void Load(const TileSetDescriptor* descriptor, MOTIVA_HANDLE context);
    // Deletes the images and the sheet in the context they were made in.
    void Release();
    // Release through the canvas a grid draws on (GetTileGridCanvas); none for none.
    static void Release(CTileImageSet* set, void* canvas);
    // Sets each cell sprite's picture, touching only the cells whose picture changed; a set
    // made in another context is made again in the grid's first.
    void UpdateSprites(CTileGrid2D* grid, MOTIVA_HANDLE context);
    // The image number a cell shows, -1 for none.
    static int ImageNumberOf(const TileCell* cell);

    MOTIVA_HANDLE* m_pImages;
    MOTIVA_HANDLE m_nSheet;
    void* m_pSheetItem;
    TileSetDescriptor m_Descriptor;
    MOTIVA_HANDLE m_nContext; // where the images were made, 0 none
};

// Whether the cell belongs to the current game's players-racks grid.
bool IsRacksPanelCell(const TileCell* cell);
