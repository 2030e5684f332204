// The 2D tile grid, its sprite view and the tile image set.
#include "view/tile_grid_2d.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_entry.h"
#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "shell/archives.h"
#include "shell/mem_helpers.h"
#include "shell/skin_setup.h"
#include "shell/window_helpers.h"
#include "view/game_panels.h"
#include "view/rooms.h"

CellPosition CellPositionTable[kCellPositionCells] = {};
int32_t SpriteViewCount = 0;

namespace {

// The program's colours of the palette copy a view's context draws in.
constexpr int kProgramColoursFirst = 10;
// The range is inclusive: entries 10 to 245 come from the "PAL" picture, while 0 to 9 and 246 to
// 255 stay as the system palette has them.
constexpr int kProgramColoursLast = 245;

const char kCanvasTooLargeText[] = "Impossible d'agrandir le panneau des lettres.";

// A capital stands for a blank that was given a letter; an ordinary tile is lower case and an open
// blank is kCellOpenBlank.
bool IsBlankLetter(int c) {
    return c >= 'A' && c <= 'Z';
}

RoomContext* CurrentRoom() {
    return GetRoomContext(GetCurrentRoom());
}

} // namespace

// ---- the grid

CTileGrid2D::CTileGrid2D(int rows, int columns)
    : CTileGrid(rows, columns), m_pView(nullptr), m_pImageSet(nullptr) {
    // -1 means that the cell's sprite shows no picture. UpdateSprites compares against this value,
    // so it has to be set before the first draw.
    for (int i = 0; i < m_nRows * m_nColumns; ++i) m_pCells[i].spriteImage = -1;
}

CTileGrid2D::~CTileGrid2D() {
    // The view's destructor still reads the cells to delete their sprites, so it has to run here,
    // before the base class is destroyed. The image set is not deleted: the grid merely points at
    // it.
    delete m_pView;
}

BOOL CTileGrid2D::PlaceTile(int letter, uint16_t position, int) {
    // The flag plays no part in a 2D grid.
    return PlaceTile(letter, position);
}

// Refuses a position outside the grid and a cell that already holds a letter. An open blank put on
// the room's board or work grid is asked for its letter first; a capital put on the room's rack
// turns back into an open blank, so 'E' is stored as kCellOpenBlank. In other cases the letter is
// stored as given.
BOOL CTileGrid2D::PlaceTile(int letter, uint16_t position) {
    if (!Contains(position)) return FALSE;
    TileCell* cell = CellAt(position);
    if (cell->letter != kCellEmpty) return FALSE;
    if (letter == kCellOpenBlank && (IsRoomBoardGrid() || IsRoomWorkGrid())) {
        // The question works on a copy, so the real cell stays empty until the answer is known and
        // the counters see the final letter.
        TileCell asked = *cell;
        asked.letter = kCellOpenBlank;
        AskBlankLetter(&asked, m_hWnd);
        letter = asked.letter;
    } else if (IsBlankLetter(letter) && IsRoomRackGrid()) {
        letter = kCellOpenBlank;
    }
    cell->letter = static_cast<uint8_t>(letter);
    CountPlacedLetter(letter);
    return TRUE;
}

// The view exists even when its background fails to load: the result is then false, and a second
// call is refused. The first Layout places the cells without a picture; a background lays them out
// again, because the record's spacing changes the cell size.
bool CTileGrid2D::CreateView(const GridViewRecord* record) {
    if (m_pView) return false;
    m_pView = new CSpriteGridView(this, m_nRows, m_nColumns);
    m_pView->Layout();
    return record ? m_pView->SetBackground(record) : true;
}

bool CTileGrid2D::ReloadViewBackground() {
    // A grid without a view has nothing to reload, which counts as success; ResizeView follows the
    // same rule.
    return m_pView ? m_pView->ReloadBackground() : true;
}

bool CTileGrid2D::ResizeView(int width, int height) {
    return m_pView ? m_pView->Resize(width, height) : true;
}

void CTileGrid2D::InvalidateView() {
    if (m_pView) m_pView->InvalidateAll(m_hWnd);
}

void CTileGrid2D::Paint() {
    if (m_pView) m_pView->Draw(m_hWnd, m_pImageSet);
}

MOTIVA_HANDLE CTileGrid2D::GetAnimContext() const {
    return m_pView ? m_pView->GetContext() : 0;
}

// The counters are cleared before the arguments are checked, so even a refused call leaves them
// reset. With "ab" and a count of 7, cells 0 and 1 get letters, cell 2 is emptied by the
// terminating zero, and cells 3 to 6 keep what they had. Sprites follow at the next draw.
void CTileGrid2D::FillRow(int row, const char* letters, int count) {
    ResetLetterCounters();
    if (row < 0 || row >= m_nRows || !letters) return;
    // Without this limit a long text would run on into the next row's cells, or past the last one.
    if (count > m_nColumns) count = m_nColumns;
    for (int i = 0; i < count; ++i) {
        TileCell& cell = m_pCells[row * m_nColumns + i];
        uint8_t letter = static_cast<uint8_t>(letters[i]);
        cell.letter = letter;
        cell.owner = this;
        cell.position = cell.home = PackCellPosition(row, i);
        CountPlacedLetter(letter);
        if (!letter) break; // the text ends here
    }
}

void CTileGrid2D::Clear() {
    ResetLetterCounters();
    EmptyAllCells();
    if (m_pView) m_pView->HideCellSprites();
}

RECT CTileGrid2D::GetViewRect() const {
    return m_pView ? m_pView->GetBackgroundRect() : RECT{0, 0, 0, 0};
}

// Without a view the caller's position is left untouched, so callers here set it to
// kNoCellPosition beforehand.
void CTileGrid2D::HitTest(int x, int y, uint16_t* position) const {
    if (m_pView) m_pView->HitTest(x, y, position);
}

TileCell* CTileGrid2D::CellAtPoint(int x, int y) {
    if (!m_pView) return nullptr;
    uint16_t position = kNoCellPosition;
    HitTest(x, y, &position);
    return Contains(position) ? CellAt(position) : nullptr;
}

void CTileGrid2D::RemoveTile(uint16_t position) {
    if (Contains(position)) TakeLetterOff(CellAt(position));
}

// The target is found by the given cell's screen corner, not by its stored position, so the grid
// needs a view. The letter is not written back: the cell ends up empty, with this grid as owner
// and its own position as home.
void CTileGrid2D::ReturnCell(const TileCell* cell) {
    if (!cell) return;
    uint16_t position = kNoCellPosition;
    HitTest(cell->screenX, cell->screenY, &position);
    if (!Contains(position)) return;
    RemoveTile(position);
    TileCell* own = CellAt(position);
    own->owner = this;
    own->home = position;
}

// ---- the sprite view

CSpriteGridView::CSpriteGridView(CTileGrid2D* grid, int rows, int columns)
    : m_nContext(0), m_nOriginX(0), m_nOriginY(0), m_nDepth(kBackgroundSpriteDepth), m_nRows(rows),
      m_nColumns(columns), m_pGrid(grid), m_pBackground(nullptr), m_nBackgroundSprite(-1),
      m_nBackgroundImage(-1), m_Record() {
    // Each view draws in a context of its own, in the program's colours.
    m_nContext = MotivaCreateContext(0);
    // Without the program's "PAL" picture the images keep their own colours.
    auto* pal = reinterpret_cast<const BITMAPINFO*>(LoadBitmapResource(GetModuleHandleA(nullptr), "PAL"));
    // Both a missing picture and a failed palette copy leave the pointer null and skip the block.
    if (PALETTEENTRY* palette = pal ? palCopySystemPalette(256) : nullptr) {
        palColorsFromDIB(pal, palette, kProgramColoursFirst, kProgramColoursLast);
        MotivaSetPalette(m_nContext, palette, 256);
        palFree(palette);
    }
    ++SpriteViewCount;
    m_nBackgroundSprite = MotivaCreateSprite(m_nContext);
    // The sprite handles live in the grid's cells, not in the view, so rows and columns must match
    // the grid's own size.
    TileCell* cells = grid->GetCells();
    for (int i = 0; i < rows * columns; ++i) {
        cells[i].sprite = MotivaCreateSprite(m_nContext);
        cells[i].spriteImage = -1;
    }
}

// Sprites and background are deleted while their context still exists; the context goes last. The
// cells are marked -1 because they outlive the view.
CSpriteGridView::~CSpriteGridView() {
    TileCell* cells = m_pGrid->GetCells();
    for (int i = 0; i < m_nRows * m_nColumns; ++i) {
        MotivaDeleteSprite(m_nContext, cells[i].sprite);
        cells[i].sprite = -1;
        cells[i].spriteImage = -1;
    }
    ReleaseBackground();
    --SpriteViewCount;
    // Images of a set made here go with the context; Motiva never gives its handle again, so
    // the set's later release of them does nothing.
    if (m_nContext) MotivaDestroyContext(m_nContext);
    m_nContext = 0;
}

// The old background goes first, so a picture that fails to load leaves the view with neither
// background nor background sprite. On success a new sprite is made, as ReleaseBackground deleted
// the former one. The picture stays locked while in use, since GetBackgroundRect reads its size.
bool CSpriteGridView::LoadBackground(const char* picture) {
    ReleaseBackground();
    m_pBackground = guiLoadDibResStr(GetGUIResourcesManager(), picture);
    if (!m_pBackground) return false;
    m_nBackgroundSprite = MotivaCreateSprite(m_nContext);
    m_nBackgroundImage = MotivaImageFromDIB(m_nContext, m_pBackground);
    MotivaSetSpriteImage(m_nContext, m_nBackgroundSprite, m_nBackgroundImage);
    return true;
}

bool CSpriteGridView::SetBackground(const GridViewRecord* record) {
    if (!record || !LoadBackground(record->picture)) return false;
    // The record is taken over after the picture has loaded, so a failure keeps the former record.
    // Layout must follow, as it derives the cell size from the new spacing.
    m_Record = *record;
    MotivaPlaceSprite(m_nContext, m_nBackgroundSprite, m_nOriginX, m_nOriginY, m_nDepth, -1);
    Layout();
    return true;
}

// Layout is not repeated: the spacing is unchanged, and the shared position table may by now hold
// the corners of another grid.
bool CSpriteGridView::ReloadBackground() {
    char picture[kGridPictureNameSize];
    std::memcpy(picture, m_Record.picture, sizeof picture);
    if (!LoadBackground(picture)) return false;
    MotivaPlaceSprite(m_nContext, m_nBackgroundSprite, m_nOriginX, m_nOriginY, m_nDepth, -1);
    return true;
}

// Undoes LoadBackground from the sprite down to the picture. Each part is marked as gone once
// released, so a repeated call does nothing.
void CSpriteGridView::ReleaseBackground() {
    if (m_nBackgroundSprite != -1) {
        MotivaHideSprite(m_nContext, m_nBackgroundSprite);
        MotivaDeleteSprite(m_nContext, m_nBackgroundSprite);
        m_nBackgroundSprite = -1;
    }
    if (m_nBackgroundImage != -1) {
        MotivaDeleteImage(m_nContext, m_nBackgroundImage);
        m_nBackgroundImage = -1;
    }
    if (m_pBackground) {
        memResourceUnlock(m_pBackground);
        m_pBackground = nullptr;
    }
}

void CSpriteGridView::HideCellSprites() {
    TileCell* cells = m_pGrid->GetCells();
    for (int i = 0; i < m_nRows * m_nColumns; ++i) {
        MotivaHideSprite(m_nContext, cells[i].sprite);
        // Forgetting the picture makes the next UpdateSprites set and place the sprite again, even
        // if the letter is the same.
        cells[i].spriteImage = -1;
    }
}

void CSpriteGridView::Layout() {
    // The gap right of and below a tile belongs to its cell: a spacing of 6 gives 6 + 22 = 28
    // pixels, and no spacing gives 22.
    m_Record.cellWidth = m_Record.cellHeight = m_Record.spacing + kTile2DSize;
    TileCell* cells = m_pGrid->GetCells();
    // Table and cells share the index row x columns + column. The second bound keeps the loop
    // inside the table's 32 entries.
    for (int i = 0; i < m_nRows * m_nColumns && i < kCellPositionCells; ++i) {
        cells[i].screenX = CellPositionTable[i].x + m_nOriginX;
        cells[i].screenY = CellPositionTable[i].y + m_nOriginY;
    }
}

void CSpriteGridView::HitTest(int x, int y, uint16_t* position) const {
    if (!position) return;
    *position = kNoCellPosition;
    const TileCell* cells = m_pGrid->GetCells();
    for (int r = 0; r < m_nRows; ++r) {
        // With the first corner at x = 56 and cells 28 wide, x = 83 falls in column 0 and x = 84
        // in column 1.
        for (int c = 0; c < m_nColumns; ++c) {
            const TileCell& cell = cells[r * m_nColumns + c];
            // Right and bottom edges lie outside; a later row's hit replaces an earlier one.
            if (x >= cell.screenX && x < cell.screenX + m_Record.cellWidth && y >= cell.screenY &&
                y < cell.screenY + m_Record.cellHeight) {
                *position = PackCellPosition(r, c);
                // This leaves the column loop; the remaining rows are still tested.
                break;
            }
        }
    }
}

void CSpriteGridView::DrawInto(HDC dc, CTileImageSet* set) {
    if (set) set->UpdateSprites(m_pGrid, m_nContext);
    MotivaDrawToDC(m_nContext, dc);
}

void CSpriteGridView::Draw(HWND window, CTileImageSet* set) {
    // The sprites are brought up to date even without a window, so spriteImage matches the letters
    // after any call with a set.
    if (set) set->UpdateSprites(m_pGrid, m_nContext);
    if (!window) return;
    // The screen is true colour: the program palette needs no realising.
    HDC dc = GetDC(window);
    if (!dc) return;
    MotivaDrawToDC(m_nContext, dc);
    ReleaseDC(window, dc);
}

void CSpriteGridView::InvalidateAll(HWND window) {
    RECT client = {0, 0, 0, 0};
    if (window) GetClientRect(window, &client);
    MotivaMarkDirty(m_nContext, client);
}

bool CSpriteGridView::Resize(int width, int height) {
    // Zero from Motiva means that the canvas took the new size.
    if (MotivaResizeCanvas(m_nContext, width, height) == 0) return true;
    // The panel keeps its old canvas; the program goes on.
    MessageBoxA(nullptr, kCanvasTooLargeText, "lexadore error", MB_OK);
    return false;
}

RECT CSpriteGridView::GetBackgroundRect() const {
    // Without a picture the rectangle is empty but still lies at the view's origin.
    if (!m_pBackground) return RECT{m_nOriginX, m_nOriginY, m_nOriginX, m_nOriginY};
    return RECT{m_nOriginX, m_nOriginY, m_nOriginX + dibWidth(m_pBackground),
                m_nOriginY + dibHeight(m_pBackground)};
}

void* GetTileGridCanvas(const CTileGrid2D* grid) {
    // The cast through intptr_t gives the handle the width of a pointer. A grid without a view has
    // context 0 and so yields null.
    return grid ? reinterpret_cast<void*>(static_cast<intptr_t>(grid->GetAnimContext())) : nullptr;
}

// ---- the tile image set

CTileImageSet::CTileImageSet()
    : m_pImages(nullptr), m_nSheet(-1), m_pSheetItem(nullptr), m_Descriptor(), m_nContext(0) {
    m_pImages =
        static_cast<MOTIVA_HANDLE*>(memAlloc_rel(sizeof(MOTIVA_HANDLE) * kTileImages, PROGRAM_HEAP_TAG));
    // If the allocation failed, m_pImages stays null, and Load, Release and UpdateSprites each
    // check for that.
    if (m_pImages)
        for (int i = 0; i < kTileImages; ++i) m_pImages[i] = -1;
}

CTileImageSet::~CTileImageSet() {
    // Release reads the handle array, so it has to come before the array is freed.
    Release();
    memFree_rel(m_pImages);
    m_pImages = nullptr;
}

void CTileImageSet::Load(const TileSetDescriptor* descriptor, MOTIVA_HANDLE context) {
    if (!descriptor || !m_pImages) return;
    m_Descriptor = *descriptor;
    int w = m_Descriptor.tileWidth, h = m_Descriptor.tileHeight;
    void* item = LoadMainArchiveItem(m_Descriptor.sheet);
    // With no sheet the context stays 0 after a release, so UpdateSprites does not try to load
    // again at each draw.
    if (!item) return;
    m_pSheetItem = item;
    m_nContext = context;
    m_nSheet = MotivaSheetFromDIB(context, static_cast<const BITMAPINFO*>(item));
    for (int k = 0; k < kTileImageColumns; ++k) {
        // Pictures are 2 pixels apart, 8 to a row. For 22 x 22 tiles, 'e' is column 5 at (120, 0),
        // and its rack state, image 17, lies at (120, 192). The 27 columns fill 4 rows of 24
        // pixels, exactly the stride of 96; a taller tile would reach into the next state's block.
        int x = (w + 2) * (k % kTileSheetColumns), y = (h + 2) * (k / kTileSheetColumns);
        for (int s = 0; s < kTileImageStates; ++s)
            m_pImages[3 * k + s] = MotivaCutImage(context, m_nSheet, x, y + kTileSheetStateStride * s, w, h);
    }
}

// Can be called repeatedly, as each handle is reset once deleted. The context is cleared last
// because the deletions need it, and the descriptor is kept.
void CTileImageSet::Release() {
    if (m_pImages)
        for (int i = 0; i < kTileImages; ++i) {
            if (m_pImages[i] != -1) MotivaDeleteImage(m_nContext, m_pImages[i]);
            m_pImages[i] = -1;
        }
    if (m_nSheet != -1) MotivaDeleteSheet(m_nContext, m_nSheet);
    m_nSheet = -1;
    if (m_pSheetItem) FreeArchiveItem(m_pSheetItem);
    m_pSheetItem = nullptr;
    m_nContext = 0;
}

void CTileImageSet::Release(CTileImageSet* set, void* canvas) {
    // The images go from the context they were made in, whatever canvas the caller names.
    (void)canvas;
    if (set) set->Release();
}

// The owner decides, not the grid being drawn: 'e' owned by the board gives 3 x 5 + 0 = 15,
// otherwise 17, and 'E' gives 16. The arrows' letter codes serve directly as image numbers. The
// highest result is 'z' on a rack, 80, the last of the 81 images.
int CTileImageSet::ImageNumberOf(const TileCell* cell) {
    uint8_t l = cell->letter;
    if (l >= 'a' && l <= 'z') {
        RoomContext* room = CurrentRoom();
        bool onBoard = room && room->boardGrid && cell->owner == room->boardGrid;
        // Tiles of the board show their board state; any other grid's show the rack state.
        return 3 * (l - 96) + (onBoard ? 0 : 2);
    }
    if (IsBlankLetter(l)) return 3 * (l - 64) + 1;
    if (l == kCellOpenBlank) return 0;
    if (l == kCellArrowAcross || l == kCellArrowDown) return l;
    return -1;
}

void CTileImageSet::UpdateSprites(CTileGrid2D* grid, MOTIVA_HANDLE context) {
    if (!grid || !m_pImages) return;
    // A set that was never loaded has context 0 and is left alone. Sharing one set between grids
    // costs a full reload each time the drawn grid changes.
    if (m_nContext && context && m_nContext != context) {
        // Sprites show only images of their own context: the set is made again there.
        TileSetDescriptor descriptor = m_Descriptor;
        Release();
        Load(&descriptor, context);
        // The cells may remember images from an earlier load in this context, which have been
        // deleted since.
        grid->GetView()->HideCellSprites();
    }
    TileCell* cells = grid->GetCells();
    for (int i = 0; i < grid->Rows() * grid->Columns(); ++i) {
        TileCell& cell = cells[i];
        int number = cell.letter == kCellEmpty || cell.letter == kCellFillSkip ? -1 : ImageNumberOf(&cell);
        if (number < 0) {
            // A sprite never shown, or hidden already, needs no call.
            if (cell.spriteImage != -1) MotivaHideSprite(context, cell.sprite);
            cell.spriteImage = -1;
            continue;
        }
        MOTIVA_HANDLE image = m_pImages[number];
        // Same picture, no Motiva call. Position is not compared, so a cell whose screen corner
        // changed needs HideCellSprites before its sprite moves.
        if (cell.spriteImage == image) continue;
        cell.spriteImage = image;
        MotivaSetSpriteImage(context, cell.sprite, image);
        MotivaPlaceSprite(context, cell.sprite, cell.screenX, cell.screenY, kTileSpriteDepth, -1);
    }
}

// Goes by owner, not by where the cell lies. The check of m_pRacksGrid keeps a cell without an
// owner from matching a game without that grid.
bool IsRacksPanelCell(const TileCell* cell) {
    CGame* game = GetCurrentGame();
    return cell && game && game->m_pRacksGrid && cell->owner == game->m_pRacksGrid;
}
