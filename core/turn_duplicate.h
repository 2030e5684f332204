// The Duplicate turn step: every player plays the same rack on the same board in turn, the
// round's best move is played for everybody and each player scores its own move.
#pragma once

#include <cstdint>

class CGame;

// The round's values the step shares.
extern int32_t g_nBestPlayer; // slot of the round's best player, -1 none
extern uint8_t g_DuplicateBoard[16 * 16];
extern bool g_bNextRackReady;

// A computer plays this long after the last turn change; the round's result waits as long.
constexpr uint32_t kDuplicateMoveDelay = 1000;
// String-table texts of the round's summary.
constexpr int kTextNoPlacement = 2039;
constexpr int kTextTopOfTop = 2040;

// The board snapshot takes the game's committed board (a resumed Duplicate game plays on it).
void SaveBoardSnapshot(const CGame* game);
// One tick: 0 for a null game, 1 otherwise.
int StepDuplicateGame(CGame* game);
void AdvanceDuplicateTurn(CGame* game);
void CountRoundPasses(CGame* game);
// The round's summary: each player's move, score and percentage of the top, then the top.
void FormatRoundSummary(CGame* game, char* text, int size);

struct UserRecord;
// The play record slots of the end-of-game statistics: local classic and Duplicate, network
// classic and Duplicate (slots 6 and 7, the first two of the later slots).
constexpr int kStatsLocalClassic = 0;
constexpr int kStatsLocalDuplicate = 1;
constexpr int kStatsNetworkClassic = 6;
constexpr int kStatsNetworkDuplicate = 7;
// The end of a classic or Duplicate game in the user's statistics (user none: nothing). The
// user is the local player in a network game (one with a remote player), else slot 1.
void UpdateGameStatistics(CGame* game, UserRecord* user);
// The same for the connected user.
void UpdateUserGameStatistics(CGame* game);
