// What the board window's procedures (the board window, its keyboard entry and the CrossAgrams
// procedure) share: the current room's grids, the drag's give-back, and the solve-position
// mode's follow-ups on the mentor and solve-position panels.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

class CGame;
class CPlayer;
class CTileGrid;
class CTileGrid3D;
struct TileCell;

// Panes and controls the board window reaches.
constexpr int kMentorFiveButton = 1488;  // "5"
constexpr int kMentorMoveButton = 1076;  // "Mentor"
constexpr int kMentorAdviceButton = 1504; // "Conseil"
constexpr int kMentorAllButton = 1512;   // "TOUS"
constexpr int kSolveNewBoardButton = 1040;
constexpr int kSolveNewRacksButton = 1089;
constexpr int kMentorAlwaysShowControl = 1511; // the mentor's "Toujours Afficher" box
constexpr int kExchangeCancelCommand = 1080;   // the exchange dialog's cancel command
constexpr UINT kPositionChangedMessage = 0x8118;

// Texts of the board window.
constexpr int kTextTileNotPutBack = 2063;
constexpr int kTextNoNewWord = 2073;
constexpr int kTextNothingToCancel = 2076;
constexpr int kTextNoWordToEvaluate = 2077;

// The current room's three grids (none for a missing one).
struct BoardGrids {
    CTileGrid3D* board;
    CTileGrid3D* rack;
    CTileGrid3D* work;
};
BoardGrids CurrentBoardGrids();

// The counter a letter is counted under: 0 for a blank standing for a letter, code - 96 above
// 'Z', -1 for the codes that count nothing.
int LetterCounterIndex(uint8_t letter);
// The letter as it goes back into the bag: a blank's letter turns back into the grave accent.
char BagLetterOf(uint8_t letter);
// Square marks of (row, column), or none off the 15 x 15 maps.
uint8_t* TypedMark(int row, int column);
uint8_t* KeptMark(int row, int column);

// Solve-position mode: the four mentor buttons, the mentor's refresh and the panel's redraw.
void EnableMentorButtons(bool enable);
void PostMentorRefresh();
void RedrawSolvePanel();
void EnablePaneControl(int pane, int control, bool enable);
// The player's rack from the rack grid's cells ('_' for an empty place), both rack copies.
void SetRackFromCells(CPlayer* player, CTileGrid3D* rack);

// Gives the drag back to its source and forgets it (tile objects, flags).
void GiveDragBack();
// The first move of a drag takes the picked tiles off their source (a played tile of the board
// stays, a copy of it is dragged).
void LiftDragFromSource();
// Lays a lifted word of the working area from the square, across or down (the drag's
// orientation); a refused tile sends the whole word back.
void LayWordOnBoard(CTileGrid3D* board, uint16_t position);
