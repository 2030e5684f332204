// What the game puts on the current room's grids: the committed board on the board grid, a rack on
// the rack grid, the working area emptied, the players' racks panel; and the board grid read back.
#pragma once

#include <cstdint>

class CGame;
class CPlayer;
class CTileGrid3D;
struct RoomContext;
struct TileCell;

// The current room's context, or none.
RoomContext* CurrentRoomGrids();
// Square (c, r) of the committed board (rows of 16) into the grid's cell of row r, column c.
void FillBoardGrid(CTileGrid3D* grid, const uint8_t* board);
// The current room's board grid from the game's committed board.
void ReloadBoardGrid(CGame* game);
// Empties the committed board of the current game and shows it on the board grid.
void ClearBoardAndGrid();
// A rack's tiles into a rack grid (empty places for none).
void FillRackGrid(CTileGrid3D* grid, const char* rack);
// The current room's rack grid shows a rack, or nothing.
void ShowRackOnGrid(const char* rack);
void ClearWorkGrid();
// The dictionary panel's search box takes a rack ("" for none), through the routine the entry
// registers; nothing without one.
void ShowRackInDictionary(const char* rack);
// The tiles of the board grid on the board in play (letters, blanks with or without their letter)
// as 16 x 16 squares of the committed board's layout; 0 on every other square.
void ReadBoardGridLetters(CTileGrid3D* grid, uint8_t* letters);
// The same of the current room's board grid; all 0 without one.
void ReadCurrentBoardGrid(uint8_t* letters);
// The committed board takes the board grid's letters (tiles and blanks; any other code, the
// CrossAgrams squares and the entry arrows among them, becomes an empty square).
void TakeBoardFromGrid(CGame* game, CTileGrid3D* grid);
// The player's rack from a rack grid's cells: '_' in every place, each cell's tile at its place;
// the tile count recounted and the turn-start copy made equal.
void SetRackFromCells(CPlayer* player, const TileCell* cells, int count);
// The player's row of the players' racks panel (not in Duplicate), then the panel redrawn.
void ShowRacksPanelRow(CGame* game, const CPlayer* player);
// Every player's row of the players' racks panel, when the game has one, then the panel redrawn.
void ShowRacksPanel(CGame* game);
