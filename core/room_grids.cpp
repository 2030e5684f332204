// The current room's grids filled from the game record and read back.
#include "core/room_grids.h"

#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_rules.h"
#include "core/player.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace {

bool IsBoardLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsRackTile(uint8_t c) {
    return (c >= 'a' && c <= 'z') || c == kCellOpenBlank;
}

} // namespace

RoomContext* CurrentRoomGrids() {
    return GetRoomContext(GetCurrentRoom());
}

int GridRackPlaces() {
    int size = g_GameRules.RackSize();
    if (size < 0) return 0;
    return size < kRackBufferSize - 1 ? size : kRackBufferSize - 1;
}

void FillBoardGrid(CTileGrid3D* grid, const uint8_t* board) {
    if (!grid || grid->Rows() <= 0 || grid->Columns() <= 0) return;
    int rows = grid->Rows(), columns = grid->Columns();
    std::string letters(static_cast<size_t>(rows) * columns, static_cast<char>(kCellFillSkip));
    for (int r = 0; r < rows && r < kBoardSide; ++r)
        for (int c = 0; c < columns && c < kBoardSide; ++c)
            if (IsBoardLetter(board[r * kBoardSide + c]))
                letters[r * columns + c] = static_cast<char>(board[r * kBoardSide + c]);
    grid->Fill(letters.data(), rows * columns);
    grid->Refresh(1);
}

void ReloadBoardGrid(CGame* game) {
    RoomContext* room = CurrentRoomGrids();
    if (game && room) FillBoardGrid(room->boardGrid, game->m_Board);
}

void FillRackGrid(CTileGrid3D* grid, const char* rack) {
    if (!grid || grid->Columns() <= 0) return;
    int columns = grid->Columns(), places = GridRackPlaces();
    std::string letters(static_cast<size_t>(columns), static_cast<char>(kCellFillSkip));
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

void ReadBoardGridLetters(CTileGrid3D* grid, uint8_t* letters) {
    std::memset(letters, 0, kBoardSide * kBoardSide);
    if (!grid) return;
    TileCell* cells = grid->GetCells();
    int columns = grid->Columns();
    for (int r = 0; r < grid->Rows() && r < kBoardSide; ++r)
        for (int c = 0; c < columns && c < kBoardSide; ++c)
            letters[r * kBoardSide + c] = cells[r * columns + c].letter;
}

void ShowRacksPanelRow(CGame* game, const CPlayer* player) {
    if (!game || !player || !game->m_pRacksGrid || game->m_nGameType == kGameDuplicate) return;
    if (player->m_nIndex < 1 || player->m_nIndex > kMaxPlayerSlots) return;
    game->m_pRacksGrid->FillRow(player->m_nIndex - 1, player->m_Rack, GridRackPlaces());
    HWND window = game->m_pRacksGrid->GetWindow();
    if (window) InvalidateRect(window, nullptr, TRUE);
}
