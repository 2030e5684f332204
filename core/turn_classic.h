// The game lifecycle and the classic turn step: making, ending and destroying game records,
// one tick of a classic game (human commands, the computer's move on its delays, the game's
// end) and the passing of the turn.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

class CGame;

// A command a window stores for the next tick (Play, Pass, Evaluate, Reset placement...).
typedef void (*GameCommand)(CGame* game);

// Values the turn steps share.
extern GameCommand g_pfnPendingCommand;
extern bool g_bExchangeMarker; // a human exchange was made: the next tick counts a pass
extern DWORD g_nLastMoveTick;  // the last turn change or computer move
extern bool g_bNewRound;

// A computer moves once this much time has passed since the last turn change, and the turn
// passes this long after its move.
constexpr DWORD kComputerMoveDelay = 2700;
constexpr DWORD kTurnPassDelay = 1000;

// Texts of the turn steps.
extern const char kYourTurnText[];        // 2032
extern const char kLostTurnText[];        // 2034
extern const char kPassedOrSwappedText[]; // 2035
extern const char kYouLoseTurnText[];     // 2036
extern const char kPassedText[];          // 2037
extern const char kFinalScoreLineText[];  // 2038
extern const char kInvalidWordText[];     // 1909
extern const char kTimeOverText[];        // 3119
extern const char kTimeOverRatedText[];   // 3120

CGame* CreateGameRecord();
void DestroyGameRecord(CGame* game);
void MakeCurrentGame(CGame* game);
CGame* EndGame(CGame* game);
void AdvanceTurn(CGame* game);
// One tick: 0 only for a null game, 1 otherwise.
int StepClassicGame(CGame* game);
int ShowGameMessage(const char* text, UINT type);
// The end-of-game text: one line of "%s a fait %d\n" per player, highest total first.
void FormatFinalScores(CGame* game, char* text, int size);
