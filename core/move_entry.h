// Move entry: reading the placement that the player laid on the board grid against the
// committed board, validating it with the player's engine and the turn commands around it.
#pragma once

#include <cstdint>

#include "core/move_record.h"

class CGame;

// Records a placement gives at most.
constexpr int kPlacementRecords = 10;

// Results of ReadPlacement besides a packed result.
constexpr int kPlacementNothing = 0;
constexpr int kPlacementIllegal = -1;
constexpr int kPlacementIsolated = -3;
constexpr int kPlacementOffCentre = -4;

// Texts of the placement messages.
extern const char kIllegalPlacementText[];
extern const char kNoWordFoundText[];
extern const char kIsolatedWordText[];
extern const char kCentreWordText[];
extern const char kSevenOfEightText[];
extern const char kPassQuestionText[];
extern const char kWordScoresText[];    // "%s' marque %d pts."
extern const char kWordMisplacedText[]; // a dictionary word on a position the engine refuses
extern const char kWordNotValidText[];

// Set to let the next PassTurn pass without asking; PassTurn clears it.
extern bool g_bSkipPassQuestion;

// Reads the words that the new tiles of grid (16 x 16 letters, as the board grid shows them)
// make against committed: records receive the across and down words through the first new tile
// and the cross words of the main word. The result is (all seven << 24) | (main index << 16) |
// number of records, or 0 or -1.
// In a classroom exercise (classroom true) a first word off the centre gives -4 and, on a board
// that holds tiles, an isolated word -3.
int ReadPlacement(const uint8_t* grid, const uint8_t* committed, MoveRecord* records, int capacity,
                  bool classroom = false);
// The placement on grid as the player's move: read, then validated by the player's engine (its
// own score is taken). True when accepted (move result 2). A refused placement shows its text;
// with the Lose Turn option a misplaced placement or an invalid word loses the turn (-2).
bool PlayPlacedWord(CGame* game, const uint8_t* grid);
// Takes the placement back and sets the move result: cause 0 an invalid word (-2); another
// cause, time over (3) in a timed game of timing mode 1, else a lost turn (-1).
void ForfeitTurn(CGame* game, int cause);
// Reads the placement and shows its score without playing it; true when the engine accepts it.
bool EvaluatePlacedWord(CGame* game, const uint8_t* grid);
// Asks whether to pass (unless g_bSkipPassQuestion); on Yes the player's move becomes an empty
// move of score 0 with the pass result (1). True when the turn was passed.
bool PassTurn(CGame* game);
// Deals the tiles of the current player's rack to random places, the empty places at the end;
// false when the rack holds no tile.
bool ShuffleRack(CGame* game);
