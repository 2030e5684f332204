// The solve-position panel (dialog 85, pane slot 10): the editor of a position for the mentor,
// with the bag's letters to click onto the working area or the racks, the board's and racks'
// clearing, and the check of the tiles newly placed on the board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/move_record.h"
#include "platform/win32/windows.h"

class CTileGrid2D;
class CTileGrid3D;
struct TileBag;

constexpr int kSolvePanelDialog = 85;
// Controls of the panel besides "Valider" 1091, "Nouveau plateau" 1040 and "Nouveaux chevalets"
// 1089 (core/turn_classic.h).
constexpr int kSolveInstructionsControl = 3793;
constexpr int kSolveTabBoard = 442;
constexpr int kSolveTabRack = 1119;
constexpr int kSolveTabOpponent = 1120;
constexpr int kSolveFirstLetterControl = 1092; // the blank; 'a'-'z' follow
constexpr int kSolveLetterControls = 27;
// The mentor panel's four search buttons, enabled and disabled together.
constexpr int kMentorSearchButtons[4] = {1488, 1076, 1504, 1512};

// The words a position check lists, and the map it reads: the board with a border of empty
// squares (board square row y, column x at map row y + 1, column x + 1).
constexpr int kNewWordsLimit = 250;
constexpr int kPositionMapSide = 17;
typedef uint8_t PositionMap[kPositionMapSide][kPositionMapSide];

// Whether the position is accepted is the board input's solvePositionValid
// (view/view_services.h): the panel's "Valider" and the game's solve step write it, the board
// window reads it.

// Creates the modeless panel over the main window; nothing without a window or an instance.
void CreateBestMovePanel(HWND parent, HINSTANCE instance);
INT_PTR CALLBACK SolvePanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The six letters whose pictures follow the game's language (K, M, Q, W, X, Y).
void SetSolvePanelBitmaps();

// Puts a grid's tiles back into the bag: the grid's counter of each letter code is added to the
// bag's count and to its tiles left.
void ReturnTilesToBag3D(TileBag* bag, const CTileGrid3D* grid);
void ReturnTilesToBag2D(TileBag* bag, const CTileGrid2D* grid);

// The words the tiles new on the map form (a square is new when its letter, 'A' or above,
// differs from the committed board's, rows of 16): runs of two letters or more across, then down,
// at most limit of them. A new tile with no neighbour at all makes the result 0, whatever else
// was placed.
int ExtractNewWords(const PositionMap map, const uint8_t* committed, MoveRecord* words, int limit);
// Marks the squares of every word that touches a marked square (the word's own squares), pass
// after pass until none is added.
void MarkAnchoredWords(PositionMap marks, const MoveRecord* words, int count);
bool IsWordAnchored(const PositionMap marks, const MoveRecord& word);

// The faults of a position: the words the dictionary refuses and the accepted words that are
// not anchored (or all of them while the centre square is empty).
struct PositionFaults {
    int newWords = 0;
    std::vector<MoveRecord> invalid;
    std::vector<MoveRecord> misplaced;
};
void FindPositionFaults(const PositionMap map, const uint8_t* committed, PositionFaults* faults);
// The report of faults: text 2044, then the lists ("%s [%s] %s," each, the last one with a full
// stop); grows as needed.
std::string FormatPositionReport(const PositionFaults& faults, int language);
// The check of "Valider" on the current room's board grid: the position is shown fault by fault
// and false returned, or the committed board takes the board grid and true is returned.
bool ValidatePosition();
