// The current room's grids filled from the game record and read back.
#include "core/room_grids.h"

#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/player.h"
#include "core/tile_codes.h"
#include "shell/lobby_commands.h"
#include "shell/room_record.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace {

// Carries letters between the game record and the tile grids of the current room. To show a board
// or rack, a text with one code for each cell is filled with the skip code, the tiles that pass a
// check are put in, and the grid is filled and refreshed from it. To read back, the cells' letters
// are filtered into the 16-wide board layout or into a player's rack. Board squares are indexed by
// kBoardSide and cells by the grid's own column count, so the two indexes must not be mixed.
bool IsRackTile(uint8_t c) {
    return (c >= 'a' && c <= 'z') || c == kCellOpenBlank;
}

// A tile the board grid may hold: a letter, a blank with its letter, a blank still without one.
bool IsGridTile(uint8_t c) {
    return IsBoardTile(c) || c == kCellOpenBlank;
}

// The caller must have checked that the game has a racks grid. The whole client area is marked for
// repainting, background included; the painting itself comes with a later paint message.
void RedrawRacksPanel(CGame* game) {
    HWND window = game->m_pRacksGrid->GetWindow();
    if (window) InvalidateRect(window, nullptr, TRUE);
}

} // namespace

RoomContext* CurrentRoomGrids() {
    return GetRoomContext(GetCurrentRoom());
}

void FillBoardGrid(CTileGrid3D* grid, const uint8_t* board) {
    if (!grid || grid->Rows() <= 0 || grid->Columns() <= 0) return;
    int rows = grid->Rows(), columns = grid->Columns();
    // Squares without a tile, and cells beyond the board, keep the skip code. On a grid of 15
    // columns, row 2 column 3 is read from board index 2 * 16 + 3 = 35 and written to cell 2 * 15
    // + 3 = 33.
    std::string letters(static_cast<size_t>(rows) * columns, static_cast<char>(kCellFillSkip));
    for (int r = 0; r < rows && r < kBoardSide; ++r)
        for (int c = 0; c < columns && c < kBoardSide; ++c)
            if (IsBoardTile(board[r * kBoardSide + c]))
                letters[r * columns + c] = static_cast<char>(board[r * kBoardSide + c]);
    grid->Fill(letters.data(), rows * columns);
    grid->Refresh(1);
}

void ReloadBoardGrid(CGame* game) {
    RoomContext* room = CurrentRoomGrids();
    if (game && room) FillBoardGrid(room->boardGrid, game->m_Board);
}

void ClearBoardAndGrid() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    game->ClearBoard();
    ReloadBoardGrid(game);
}

void FillRackGrid(CTileGrid3D* grid, const char* rack) {
    if (!grid || grid->Columns() <= 0) return;
    int columns = grid->Columns(), places = RackPlaces();
    std::string letters(static_cast<size_t>(columns), static_cast<char>(kCellFillSkip));
    // The loop ends at the rack's terminator, and an '_' leaves its cell as it is without closing
    // the gap: in "ab_d" the d still goes to cell 3.
    for (int i = 0; rack && i < columns && i < places && rack[i]; ++i)
        if (IsRackTile(static_cast<uint8_t>(rack[i]))) letters[i] = rack[i];
    grid->Fill(letters.data(), columns);
    grid->Refresh(1);
}

void ShowRackOnGrid(const char* rack) {
    RoomContext* room = CurrentRoomGrids();
    if (room) FillRackGrid(room->rackGrid, rack);
}

void ClearWorkGrid() {
    RoomContext* room = CurrentRoomGrids();
    if (room && room->workGrid) room->workGrid->Clear();
}

void ShowRackInDictionary(const char* rack) {
    if (auto setRack = GetLobbyCommands().setDictionaryRack) setRack(rack);
}

void ReadBoardGridLetters(CTileGrid3D* grid, uint8_t* letters) {
    // Cleared before the grid is tested, so that a caller without a grid still gets 256 empty
    // squares.
    std::memset(letters, 0, kBoardSide * kBoardSide);
    if (!grid) return;
    const TileCell* cells = grid->GetCells();
    int columns = grid->Columns(), side = g_GameRules.BoardSide();
    for (int r = 0; r < grid->Rows() && r < side; ++r)
        for (int c = 0; c < columns && c < side; ++c) {
            uint8_t letter = cells[r * columns + c].letter;
            if (IsGridTile(letter)) letters[r * kBoardSide + c] = letter;
        }
}

void ReadCurrentBoardGrid(uint8_t* letters) {
    RoomContext* room = CurrentRoomGrids();
    ReadBoardGridLetters(room ? room->boardGrid : nullptr, letters);
}

void TakeBoardFromGrid(CGame* game, CTileGrid3D* grid) {
    if (!game || !grid) return;
    uint8_t letters[kBoardSide * kBoardSide];
    ReadBoardGridLetters(grid, letters);
    // Filtered a second time because the read-back also lets through a blank without its letter,
    // which the committed board does not take unless IsBoardTile accepts it.
    for (int i = 0; i < kBoardSide * kBoardSide; ++i) game->m_Board[i] = IsBoardTile(letters[i]) ? letters[i] : 0;
}

void SetRackFromCells(CPlayer* player, const TileCell* cells, int count) {
    if (!player) return;
    int places = RackPlaces();
    std::memset(player->m_Rack, 0, sizeof player->m_Rack);
    // The zeros left behind the places in use end the rack text.
    std::memset(player->m_Rack, kRackEmptyPlace, static_cast<size_t>(places));
    int tiles = 0;
    for (int i = 0; cells && i < count && i < places; ++i) {
        uint8_t c = cells[i].letter;
        // A blank on a rack has no letter yet.
        c = static_cast<uint8_t>(RackTileFor(c));
        if (!IsRackTile(c)) continue;
        player->m_Rack[i] = static_cast<char>(c);
        ++tiles;
    }
    player->m_nTiles = tiles;
    // A saved game takes the rack from this copy, so it must match the rack just read.
    std::memcpy(player->m_RackAtTurnStart, player->m_Rack, sizeof player->m_Rack);
}

void ShowRacksPanelRow(CGame* game, const CPlayer* player) {
    if (!game || !player || !game->m_pRacksGrid || game->m_nGameType == kGameDuplicate) return;
    // Indexes count from 1 and panel rows from 0; a player outside the slots has no row.
    if (player->m_nIndex < 1 || player->m_nIndex > kMaxPlayerSlots) return;
    game->m_pRacksGrid->FillRow(player->m_nIndex - 1, player->m_Rack, RackPlaces());
    RedrawRacksPanel(game);
}

void ShowRacksPanel(CGame* game) {
    if (!game->m_pRacksGrid) return;
    for (int i = 1; i <= game->m_nPlayerCount && i <= kMaxPlayerSlots; ++i)
        if (game->m_pPlayers[i])
            game->m_pRacksGrid->FillRow(i - 1, game->m_pPlayers[i]->m_Rack, RackPlaces());
    // One redraw after all the rows are filled, in place of one for each row.
    RedrawRacksPanel(game);
}
