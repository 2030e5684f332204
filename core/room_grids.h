// What the game puts on the current room's grids: the committed board on the board grid, a rack on
// the rack grid, the working area emptied, the players' racks panel; and the board grid read back.
#pragma once

#include <cstdint>

class CGame;
class CPlayer;
class CTileGrid3D;
struct RoomContext;

// The current room's context, or none.
RoomContext* CurrentRoomGrids();
// Rack places in use, within the rack buffer.
int GridRackPlaces();
// Square (c, r) of the committed board (rows of 16) into the grid's cell of row r, column c.
void FillBoardGrid(CTileGrid3D* grid, const uint8_t* board);
// The current room's board grid from the game's committed board.
void ReloadBoardGrid(CGame* game);
// A rack's tiles into a rack grid (empty places for none).
void FillRackGrid(CTileGrid3D* grid, const char* rack);
// The current room's rack grid shows a rack, or nothing.
void ShowRackOnGrid(const char* rack);
void ClearWorkGrid();
// The board grid's letters as 16 x 16 squares of the committed board's layout.
void ReadBoardGridLetters(CTileGrid3D* grid, uint8_t* letters);
// The player's row of the players' racks panel (not in Duplicate), then the panel redrawn.
void ShowRacksPanelRow(CGame* game, const CPlayer* player);
