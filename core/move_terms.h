// The computer player's judgement of a candidate and of its turn: the evaluation terms of a
// move (rack leave, rack balance, blocking, openness, end-game bonus) and the choice between
// playing, passing and exchanging.
#pragma once

#include <cstdint>

#include "core/board_analyser.h"
#include "core/game_rules.h"
#include "core/move_record.h"

class CBotEngine;

// Results of the decision.
constexpr int kDecidePass = 1;
constexpr int kDecidePlay = 2;
constexpr int kDecideExchange = 3;
// The analyser's count (the tiles left in the bag) at which the engine no longer exchanges.
constexpr int kExchangeCountLimit = 80;
constexpr int kEndGameBonus = 200;

// The rack-leave term of a leave (32 counts by letter code) in a game phase.
int RackLeaveTerm(const GameRules& rules, int phase, const int32_t* leave);
// The rack-balance term of a leave on a board of the given size.
int RackBalanceTerm(int boardSize, const int32_t* leave);
// Writes the move's letters into the analyser's board along its line (occupied squares keep
// their tile) and recomputes the anchors.
void PlaceMoveOnAnalyser(CBoardAnalyser& analyser, const MoveRecord& move);

// The full evaluation of a new candidate: the five terms and the evaluation, each term only when
// its profile flag is set (none with the no-evaluation flag). analyser holds the position before
// the move; it is copied, never changed.
void EvaluateMoveTerms(const AIProfile* profile, const GameRules* rules, const CBoardAnalyser& analyser,
                       bool noEvaluation, MoveRecord* move, const int32_t* leave);

// The engine's decision on its candidates: 2 play, 3 exchange (with tile changing the letters of
// negative value are written into the letters-to-exchange buffer, the blank as '`'; without it
// the rack the set-up copied there stays), 1 pass.
int DecideMove(CBotEngine& engine);
