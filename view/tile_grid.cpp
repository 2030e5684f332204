// The tile grid model shared by both flavours, and the 3D tile grid over the board scene.
#include "view/tile_grid.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "platform/gravik/gravik.h"
#include "shell/mem_helpers.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_window.h"
#include "view/rooms.h"

namespace {

RoomContext* CurrentRoom() {
    return GetRoomContext(GetCurrentRoom());
}

bool IsCrossAgramsGame() {
    CGame* game = GetCurrentGame();
    return game && game->m_nGameType == kGameCrossAgrams;
}

bool IsBlankLetter(int letter) {
    return letter >= 'A' && letter <= 'Z';
}

} // namespace

// ---- the cell model

CTileGrid::CTileGrid(int rows, int columns)
    : m_pCells(nullptr), m_nRows(rows > 0 ? rows : 0), m_nColumns(columns > 0 ? columns : 0), m_hWnd(nullptr),
      m_PickupGroup(), m_Stash(), m_LetterCounts() {
    // A failed allocation sets both sizes to 0, which makes Contains refuse all positions and
    // keeps the cell loops from running. The zeroed cells still have position 0 and no owner;
    // Clear, Fill or SetCell must number them before code such as PlaceMarkerAtPoint can rely on
    // cell->position.
    size_t bytes = sizeof(TileCell) * static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nColumns);
    m_pCells = static_cast<TileCell*>(memAlloc_rel(bytes, PROGRAM_HEAP_TAG));
    if (m_pCells)
        std::memset(static_cast<void*>(m_pCells), 0, bytes);
    else
        m_nRows = m_nColumns = 0; // without memory the grid has no cells rather than bad ones
    ClearStash();
    ResetLetterCounters();
}

CTileGrid::~CTileGrid() {
    memFree_rel(m_pCells);
}

// There is no range check here, so test Contains first when the position may lie outside. In a
// 15-column grid 0x0203 gives 2 * 15 + 3 = 33.
TileCell* CTileGrid::CellAt(uint16_t position) {
    return &m_pCells[CellRow(position) * m_nColumns + CellColumn(position)];
}

TileCell* CTileGrid::GetCells() {
    return m_pCells;
}

bool CTileGrid::Contains(uint16_t position) const {
    return position != kNoCellPosition && CellRow(position) < m_nRows && CellColumn(position) < m_nColumns;
}

HWND CTileGrid::GetWindow() const {
    return m_hWnd;
}

void CTileGrid::SetWindow(HWND window) {
    m_hWnd = window;
}

// The sum starts at slot 96, so the stash count in slot 95 stays out of it.
int CTileGrid::CountTiles() const {
    int n = 0;
    for (int i = kBlankCounter; i < kLetterCounters; ++i) n += m_LetterCounts[i];
    return n;
}

int CTileGrid::GetLetterCount(int index) const {
    return index >= 0 && index < 32 ? m_LetterCounts[kBlankCounter + index] : 0;
}

void CTileGrid::DecrementLetterCount(int index) {
    if (index < 0 || index >= 32) return;
    if (m_LetterCounts[kBlankCounter + index] > 0) --m_LetterCounts[kBlankCounter + index];
}

// The open blank has code 96, which is the blank slot itself, so it and a blank with a chosen
// letter end up in the same counter. The arrows and '[' lie below this range and '{' lies above
// 'z', so markers are not counted.
void CTileGrid::CountPlacedLetter(int letter) {
    if (IsBlankLetter(letter))
        ++m_LetterCounts[kBlankCounter];
    else if (letter >= kCellOpenBlank && letter <= 'z')
        ++m_LetterCounts[letter];
}

void CTileGrid::CountFilledLetter(int letter) {
    if (letter != kCellOpenBlank) CountPlacedLetter(letter);
}

// Slot 95 is left alone, so clearing or refilling the grid keeps the stash count in step with the
// stash, which Clear does not touch either.
void CTileGrid::ResetLetterCounters() {
    for (int i = kBlankCounter; i < kLetterCounters; ++i) m_LetterCounts[i] = 0;
}

// This overwrites letters without giving back tile objects, so Clear calls ReleaseTiles before it.
// Cell 17 of a 15-column grid becomes row 1, column 2.
void CTileGrid::EmptyAllCells() {
    for (int i = 0; i < m_nRows * m_nColumns; ++i) {
        TileCell& cell = m_pCells[i];
        cell.letter = kCellEmpty;
        cell.owner = this;
        cell.position = cell.home = PackCellPosition(i / m_nColumns, i % m_nColumns);
    }
}

// A blank showing 'Q' was counted in slot 96, so its code is mapped back there before the counter
// falls. The test for a positive count matters because a fill leaves open blanks uncounted. Owner
// and home stay as they were; TakeTileAt resets them.
void CTileGrid::TakeLetterOff(TileCell* cell) {
    int code = cell->letter;
    if (IsBlankLetter(code)) code = kCellOpenBlank;
    if (code >= kCellOpenBlank && code < kLetterCounters && m_LetterCounts[code] > 0) --m_LetterCounts[code];
    cell->letter = kCellEmpty;
}

bool CTileGrid::IsRoomBoardGrid() const {
    RoomContext* room = CurrentRoom();
    return room && room->boardGrid && static_cast<const CTileGrid*>(room->boardGrid) == this;
}

bool CTileGrid::IsRoomRackGrid() const {
    RoomContext* room = CurrentRoom();
    return room && room->rackGrid && static_cast<const CTileGrid*>(room->rackGrid) == this;
}

bool CTileGrid::IsRoomWorkGrid() const {
    RoomContext* room = CurrentRoom();
    return room && room->workGrid && static_cast<const CTileGrid*>(room->workGrid) == this;
}

// The stored direction is one higher than the cell's: 0 means none and gives -1, 1 gives 0
// (across), 2 gives 1 (down).
int CTileGrid::EntryDirection() {
    return g_BoardInput.entry.direction ? g_BoardInput.entry.direction - 1 : -1;
}

int CTileGrid::StashLimit() const {
    int size = g_GameRules.RackSize();
    if (size < 0) return 0;
    return size < kStashSize ? size : kStashSize;
}

// Ownership tells played tiles from new ones: Fill makes the board the owner of its tiles, while a
// tile dropped from the rack keeps the rack as owner. Dropping a played tile on the board changes
// nothing and just reports whether the letters match. Owner and home are written after PlaceTile
// succeeds, so a refused drop leaves them untouched.
BOOL CTileGrid::PlaceCell(TileCell* cell, uint16_t position) {
    if (!cell || !Contains(position)) return FALSE;
    RoomContext* room = CurrentRoom();
    const CTileGrid* board = room ? room->boardGrid : nullptr;
    bool played = board && cell->owner == board;
    // A played tile goes back only onto its own letter, or as a copy into the working area.
    if (played && this == board) return CellAt(position)->letter == cell->letter;
    if (played && !IsRoomWorkGrid()) return FALSE;
    if (!PlaceTile(cell->letter, position, played)) return FALSE;
    TileCell* target = CellAt(position);
    target->owner = cell->owner;
    target->home = cell->position;
    int direction = EntryDirection();
    target->direction = direction >= 0 ? direction : cell->direction;
    return TRUE;
}

// The search ends at the first empty cell, and PlaceCell's answer there is final even if it
// refuses the tile.
BOOL CTileGrid::PlaceInFirstFreeCell(TileCell* cell) {
    for (int c = 0; c < m_nColumns; ++c)
        if (m_pCells[c].letter == kCellEmpty) return PlaceCell(cell, PackCellPosition(0, c));
    return FALSE;
}

void CTileGrid::ClearStash() {
    for (int i = 0; i < StashLimit(); ++i) m_Stash[i] = TileCell{};
    m_LetterCounts[kStashCounter] = 0;
}

// ---- the 3D grid: set-up

CTileGrid3D::CTileGrid3D(int rows, int columns)
    : CTileGrid(rows, columns), m_pBoundObject(nullptr), m_pfnMessageHook(nullptr),
      m_pMessageHookValue(nullptr) {}

// The base destructor frees the cell array afterwards, so the tile objects must be given back here
// while the cells still hold their pointers.
CTileGrid3D::~CTileGrid3D() {
    ReleaseTiles();
}

bool CTileGrid3D::BindSceneObject(sObject* object) {
    if (!object) return false;
    m_pBoundObject = object;
    return true;
}

void CTileGrid3D::UnbindSceneObject() {
    // Releasing comes first because ReleaseCellTile passes the bound object on.
    ReleaseTiles();
    m_pBoundObject = nullptr;
}

// Columns run from the box's high x to its low x and row 0 lies at the high y. For a box from -1
// to 1 with 4 columns, column 0 is centred at 1 + 0.5 / 4 * -2 = 0.75 and column 1 at 0.25. The
// array is still indexed with the grid's full width, so a smaller layout fills its top-left part.
void CTileGrid3D::LayoutCells(int rows, int columns) {
    if (!m_pBoundObject || !m_pBoundObject->m_pGeometry) return;
    if (rows > m_nRows) rows = m_nRows;
    if (columns > m_nColumns) columns = m_nColumns;
    const Vector3& lo = m_pBoundObject->m_pGeometry->m_vMin;
    const Vector3& hi = m_pBoundObject->m_pGeometry->m_vMax;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            float* p = m_pCells[i * m_nColumns + j].position3D;
            p[0] = hi.x + (j + 0.5f) / columns * (lo.x - hi.x);
            p[1] = lo.y + (rows - 1 - i + 0.5f) / rows * (hi.y - lo.y);
            p[2] = lo.z + 0.17f;
        }
    }
    // The pitch is taken from two neighbouring centres of row 0. A layout of a single row or
    // column leaves the pitch as it was.
    if (rows > 1 && columns > 1) {
        const float* a = m_pCells[0].position3D;
        const float* b = m_pCells[1].position3D;
        SetTilePitch(Vector3{a[0], a[1], a[2]}, Vector3{b[0], b[1], b[2]});
    }
}

void CTileGrid3D::ShowWindow() {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_SHOW);
}

void CTileGrid3D::HideWindow() {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

void CTileGrid3D::GetViewRect(RECT* rect) const {
    if (rect) *rect = RECT{0, 0, 0, 0};
}

void CTileGrid3D::Refresh(int) {}

// ---- tile objects

void CTileGrid3D::ShowCellTile(TileCell* cell, int played) {
    // Without a bound object the grid keeps its letters and shows nothing.
    if (!m_pBoundObject) return;
    CreateTileObject(m_pBoundObject, &cell->tileObject, cell->letter, played, 0);
    if (sObject* tile = cell->tileObject) {
        tile->m_tLocal.m_vPosition = Vector3{cell->position3D[0], cell->position3D[1], cell->position3D[2]};
        tile->m_bChanged = 1;
        tile->UpdateMatrix(1);
    }
}

void CTileGrid3D::ReleaseCellTile(TileCell* cell) {
    // An object being dragged is the drag's to delete; the cell forgets it either way.
    ReleaseTileObject(m_pBoundObject, &cell->tileObject, 0);
    cell->tileObject = nullptr;
}

// ---- filling from the game record

void CTileGrid3D::Fill(const char* letters, int count) {
    // Exactly count bytes are read, up to the number of cells, and a zero byte is an empty cell
    // rather than the end of the text. Null letters leave the grid cleared.
    ResetLetterCounters();
    Clear();
    if (!letters) return;
    if (count > m_nRows * m_nColumns) count = m_nRows * m_nColumns;
    int played = IsRoomBoardGrid();
    // While the bound object is hidden the letters are stored and counted but get no tile objects.
    bool visible = m_pBoundObject && m_pBoundObject->m_bVisible;
    for (int i = 0; i < count; ++i) {
        uint8_t letter = static_cast<uint8_t>(letters[i]);
        if (letter == kCellFillSkip) continue;
        TileCell& cell = m_pCells[i];
        cell.letter = letter;
        cell.owner = this;
        cell.position = cell.home = PackCellPosition(i / m_nColumns, i % m_nColumns);
        if (letter && visible) ShowCellTile(&cell, played);
        CountFilledLetter(letter);
    }
}

void CTileGrid3D::SetCell(int letter, int index) {
    if (index < 0 || index >= m_nRows * m_nColumns) return;
    TileCell& cell = m_pCells[index];
    ReleaseCellTile(&cell);
    cell.letter = static_cast<uint8_t>(letter);
    cell.owner = this;
    cell.position = cell.home = PackCellPosition(index / m_nColumns, index % m_nColumns);
    if (cell.letter) ShowCellTile(&cell, IsRoomBoardGrid());
    CountFilledLetter(cell.letter);
}

void CTileGrid3D::Clear() {
    ResetLetterCounters();
    ReleaseTiles();
    EmptyAllCells();
}

void CTileGrid3D::ReleaseTiles() {
    for (int i = 0; i < m_nRows * m_nColumns; ++i)
        if (m_pCells[i].tileObject) ReleaseCellTile(&m_pCells[i]);
}

// ---- placing and removing tiles

BOOL CTileGrid3D::PlaceTile(int letter, uint16_t position, int flag) {
    // The position must fit both the current game's board size and this grid, since the two can
    // differ.
    int row = CellRow(position), column = CellColumn(position);
    if (row >= g_GameRules.m_nBoardSize || column >= g_GameRules.m_nBoardSize || !Contains(position))
        return FALSE;
    TileCell* cell = CellAt(position);
    // An open square counts as occupied, so its marker goes first to let the letter land. A
    // blocked square stays and is refused below when flag is 0.
    if (IsCrossAgramsGame() && cell->letter == kCellWhiteSquare) RemoveTile(position);
    // A non-zero flag allows replacing a tile, except in the working area, where an occupied cell
    // refuses whatever the flag.
    if (cell->letter != kCellEmpty && (!flag || IsRoomWorkGrid())) return FALSE;
    if (letter == kCellOpenBlank && (IsRoomBoardGrid() || IsRoomWorkGrid())) {
        // The player chooses the blank's letter before it lands.
        TileCell asked = *cell;
        // The question is asked on a copy, so the square keeps its state until the chosen letter
        // is read back.
        asked.letter = kCellOpenBlank;
        AskBlankLetter(&asked, m_hWnd);
        letter = asked.letter;
    } else if (IsBlankLetter(letter) && IsRoomRackGrid()) {
        letter = kCellOpenBlank; // a blank back on the rack loses its letter
    }
    cell->letter = static_cast<uint8_t>(letter);
    cell->position = position;
    int direction = EntryDirection();
    if (direction >= 0) cell->direction = direction;
    // A replaced tile's object stays with the caller (it is being dragged).
    cell->tileObject = nullptr;
    ShowCellTile(cell, flag);
    CountPlacedLetter(letter);
    return TRUE;
}

BOOL CTileGrid3D::PlaceMarker(int code, uint16_t position) {
    return PlaceTile(code, position, 0);
}

BOOL CTileGrid3D::PlaceMarkerAtPoint(int code, int x, int y) {
    TileCell* cell = CellAtPoint(x, y);
    return cell ? PlaceMarker(code, cell->position) : FALSE;
}

// The home cell is tried first, then the empty cells of row 0 from the left, going on if one
// refuses. With home 3 taken and cells 0 and 1 full, the tile lands on cell 2. A home of
// kNoCellPosition goes straight to the search.
BOOL CTileGrid3D::ReturnCellHome(TileCell* cell, uint16_t home) {
    if (!cell) return FALSE;
    uint16_t landed = kNoCellPosition;
    if (Contains(home) && PlaceCell(cell, home)) {
        landed = home;
    } else {
        for (int c = 0; c < m_nColumns && landed == kNoCellPosition; ++c)
            if (m_pCells[c].letter == kCellEmpty && PlaceCell(cell, PackCellPosition(0, c)))
                landed = PackCellPosition(0, c);
    }
    if (landed == kNoCellPosition) return FALSE;
    // PlaceCell has just copied the old owner and the position the tile came from; both are
    // overwritten so that the tile now belongs where it landed.
    TileCell* target = CellAt(landed);
    target->owner = this;
    target->home = landed;
    return TRUE;
}

void CTileGrid3D::RemoveTile(uint16_t position) {
    if (!Contains(position)) return;
    TileCell* cell = CellAt(position);
    if (IsCrossAgramsGame() && cell->letter == kCellBlackSquare) return;
    TakeLetterOff(cell);
    ReleaseCellTile(cell);
}

void CTileGrid3D::PickUpTile(uint16_t position) {
    uint8_t first = m_pCells ? m_pCells[0].letter : 0;
    // Just a letter is protected: an arrow or an open blank in cell 0 can still be picked up.
    bool letter = (first >= 'a' && first <= 'z') || IsBlankLetter(first);
    if (position == 0 && letter && IsCrossAgramsGame()) return;
    RemoveTile(position);
}

void CTileGrid3D::PickUpTileAtPoint(int x, int y) {
    if (TileCell* cell = CellAtPoint(x, y)) PickUpTile(cell->position);
}

void CTileGrid3D::TakeCellTile(TileCell* cell) {
    if (cell) TakeTileAt(cell->position);
}

// RemoveTile leaves the owner and home of the tile that lay here, which may name the rack.
// Resetting them keeps a later tile on this square from inheriting them. The cell is looked up by
// position, so TakeCellTile also works with a copy of a cell.
void CTileGrid3D::TakeTileAt(uint16_t position) {
    if (!Contains(position)) return;
    RemoveTile(position);
    TileCell* own = CellAt(position);
    own->owner = this;
    own->home = position;
}

// The answer comes from the game's committed board, not from the cell's letter, so a square
// holding a tile that is placed but not yet played still counts as free.
bool CTileGrid3D::IsSquareFree(const TileCell* cell) const {
    if (IsCrossAgramsGame()) return true;
    CGame* game = GetCurrentGame();
    if (!game || !cell) return true;
    int row = CellRow(cell->position), column = CellColumn(cell->position);
    if (row >= kBoardSide || column >= kBoardSide) return true;
    uint8_t kept = game->m_Board[row * kBoardSide + column];
    return kept == 0 || kept == kCellFillSkip;
}

// ---- hit tests

void CTileGrid3D::ScreenToCell(int x, int y, uint16_t* position) {
    if (m_pBoundObject && position) MapPointToCell(m_pBoundObject, x, y, position, m_nRows, m_nColumns);
}

TileCell* CTileGrid3D::CellAtPoint(int x, int y) {
    if (!m_pBoundObject) return nullptr;
    // ScreenToCell may leave the position unwritten, so it starts as a value that Contains
    // rejects.
    uint16_t position = kNoCellPosition;
    ScreenToCell(x, y, &position);
    return Contains(position) ? CellAt(position) : nullptr;
}

// ---- the pick-up group

void CTileGrid3D::BeginCellDrag(TileCell* cell, int x, int y) {
    if (!cell) return;
    m_PickupGroup[0] = *cell;
    SetDragStart(x, y);
    SetDragListEntry(cell->tileObject, 0);
}

int CTileGrid3D::PickUpWord(TileCell* cell, int x, int y) {
    if (!cell || !IsRoomWorkGrid()) {
        ClearPickupGroup();
        return 1;
    }
    TileCell run[kPickupGroupSize] = {};
    // One entry of the group is held back for the empty end marker, which limits a word to 15
    // tiles. Cells are read by column alone, so the word is looked for in row 0.
    int limit = m_nColumns < kPickupGroupSize - 1 ? m_nColumns : kPickupGroupSize - 1;
    int clicked = CellColumn(cell->position);
    if (clicked >= limit) {
        ClearPickupGroup();
        return 1;
    }
    // The run of tiles through the clicked cell, gathered at their own columns.
    int last = clicked;
    for (int c = clicked; c < limit && m_pCells[c].letter != kCellEmpty; ++c) {
        run[c] = m_pCells[c];
        last = c;
    }
    int first = clicked;
    for (int c = clicked - 1; c >= 0 && m_pCells[c].letter != kCellEmpty; --c) {
        run[c] = m_pCells[c];
        first = c;
    }
    // The leftward scan runs even when the clicked cell is empty. With cell 4 clicked and empty
    // and tiles at 2 and 3, first would be 2 and the length 4 - 2 + 1 = 3, so the empty click is
    // forced to 0.
    int length = m_pCells[clicked].letter == kCellEmpty ? 0 : last - first + 1;
    // Wiping all entries first leaves an empty letter after the copied word. Tiles at columns 3 to
    // 5 move to entries 0 to 2, and entry 3 ends the group.
    for (TileCell& entry : m_PickupGroup) entry = TileCell{};
    for (int k = 0; k < length; ++k) m_PickupGroup[k] = run[first + k];
    if (length < 2) {
        ClearPickupGroup();
        return 1;
    }
    SetDragStart(x, y);
    for (int k = 0; k < length; ++k) SetDragListEntry(m_PickupGroup[k].tileObject, k);
    return length;
}

TileCell* CTileGrid3D::GetPickupGroup() {
    return m_PickupGroup;
}

// Stops at the first empty letter, so it relies on the group being filled from entry 0 without
// gaps. Only the letters are cleared; the other fields keep their old values.
void CTileGrid3D::ClearPickupGroup() {
    for (int i = 0; i < kPickupGroupSize && m_PickupGroup[i].letter; ++i)
        m_PickupGroup[i].letter = kCellEmpty;
}

// ---- the stash

BOOL CTileGrid3D::StashTile(TileCell* cell) {
    if (!cell) return FALSE;
    for (int i = 0; i < StashLimit(); ++i) {
        if (m_Stash[i].letter != kCellEmpty) continue;
        // The object is released before the copy, so the stash entry holds no tile object. The
        // copy keeps the cell's position, which RestoreStashedTiles uses to put the tile back.
        ReleaseCellTile(cell);
        m_Stash[i] = *cell;
        ++m_LetterCounts[kStashCounter];
        cell->letter = kCellEmpty;
        return TRUE;
    }
    return FALSE;
}

void CTileGrid3D::RestoreStashedTiles(TileCell* cell) {
    for (int i = 0; i < StashLimit(); ++i) {
        TileCell& entry = m_Stash[i];
        // A null cell restores the whole stash. Otherwise the first entry with the same letter
        // returns and the search stops, so of two stashed 'e' tiles one stays.
        if (entry.letter == kCellEmpty || (cell && entry.letter != cell->letter)) continue;
        PlaceMarker(entry.letter, entry.position);
        entry = TileCell{};
        if (m_LetterCounts[kStashCounter] > 0) --m_LetterCounts[kStashCounter];
        if (cell) return;
    }
}

// ---- message hook

GridMessageHook CTileGrid3D::SetMessageHook(GridMessageHook routine, void* value) {
    // Only the previous routine is returned. A caller that wants to restore the old pair must read
    // GetMessageHookValue before this call.
    GridMessageHook previous = m_pfnMessageHook;
    m_pfnMessageHook = routine;
    m_pMessageHookValue = value;
    return previous;
}

GridMessageHook CTileGrid3D::GetMessageHook() const {
    return m_pfnMessageHook;
}

void* CTileGrid3D::GetMessageHookValue() const {
    return m_pMessageHookValue;
}

void CTileGrid3D::SetMouseFilter() {}
