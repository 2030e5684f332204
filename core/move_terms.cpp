// The evaluation terms of a candidate and the play, pass or exchange decision.
#include "core/move_terms.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/engine.h"
#include "core/threat_map.h"
#include "core/tile_codes.h"

// ---------------------------------------------------------------------------------------------
// Terms

int RackLeaveTerm(const GameRules& rules, int phase, const int32_t* leave) {
    // Two e (weight 40, value 1) and one q (weight -50, value 10) give 80 - 50 = 30 before phase
    // 3, 30 - 5 * 12 = -30 in phase 3 and -10 * 12 = -120 after it.
    int term = 0;
    for (int code = 0; code < kLetterCodes; ++code) {
        int n = leave[code];
        if (n <= 0) continue;
        if (phase < 3) {
            term += n * rules.m_LeaveWeights[code];
        } else if (phase == 3) {
            term += n * rules.m_LeaveWeights[code] - 5 * n * rules.m_LetterValues[code];
        } else {
            // From phase 4 on the weights no longer count: a tile left over only costs, ten times
            // its letter value, the same scale as the score in the evaluation.
            term -= 10 * n * rules.m_LetterValues[code];
        }
    }
    return term;
}

int RackBalanceTerm(int boardSize, const int32_t* leave) {
    // For "bbbcc" on a board of 15: 5 tiles, duplicates 4 + 1, no vowels, r = 5 / 10. The result
    // is -15, because 3 * 0.25 is cut to 0.
    int tiles = 0, duplicates = 0, vowels = 0;
    for (int code = 0; code < kLetterCodes; ++code) {
        int n = leave[code];
        if (n <= 0) continue;
        tiles += n;
        // The penalty grows with the square of the extra copies: a pair counts 1, three of a kind
        // 4, four of a kind 9.
        if (n > 1) duplicates += (n - 1) * (n - 1);
    }
    for (char vowel : {'a', 'e', 'i', 'o', 'u'}) {
        // The blank and y are not in the vowel list, so both count on the consonant side.
        int n = leave[LetterCode(vowel)];
        if (n > 0) vowels += n;
    }
    // The divisor is the board size, never 0 for a leave smaller than the board.
    int divisor = boardSize - tiles;
    // A leave as large as the board or larger would otherwise divide by zero or by a negative
    // number.
    if (divisor <= 0) divisor = 1;
    // Tiles minus twice the vowels is consonants minus vowels, so an even split gives r = 0.
    float r = static_cast<float>(std::abs(tiles - 2 * vowels)) / static_cast<float>(divisor);
    // The cast cuts towards zero, so an imbalance worth less than one point costs nothing.
    return -3 * duplicates - static_cast<int>(3.0f * r * r);
}

void PlaceMoveOnAnalyser(CBoardAnalyser& analyser, const MoveRecord& move) {
    int size = analyser.BoardSize();
    // A board size outside 1 to 15 is taken as 15, which keeps the bounds check in the loop
    // meaningful.
    if (size < 1 || size > 15) size = 15;
    int row = move.m_nRow, column = move.m_nColumn;
    for (int i = 0; i < kMoveWordSize && move.m_szWord[i]; ++i) {
        // A word that would run over the edge is cut there; without the check the index would
        // reach cells of another row or beyond the board.
        if (row < 0 || row >= size || column < 0 || column >= size) break;
        uint8_t& cell = analyser.m_Board[row * kAnalyserSide + column];
        if (!cell) cell = static_cast<uint8_t>(move.m_szWord[i]);
        if (move.m_nDirection == kAcross) {
            ++column;
        } else {
            ++row;
        }
    }
    // The anchors depend on the occupied squares, so they are computed once, after the last letter
    // is down.
    analyser.ComputeAnchors();
}

void EvaluateMoveTerms(const AIProfile* profile, const GameRules* rules, const CBoardAnalyser& analyser,
                       bool noEvaluation, MoveRecord* move, const int32_t* leave) {
    // The terms are cleared before the early return, so a record used again keeps nothing from an
    // earlier evaluation.
    move->m_nRackLeaveTerm = 0;
    move->m_nRackBalanceTerm = 0;
    move->m_nBlockingTerm = 0;
    move->m_nOpennessTerm = 0;
    move->m_nEndGameTerm = 0;
    // Ten times the score is the whole evaluation when the terms are switched off or the profile
    // or rules are absent.
    move->m_fEvaluation = 10.0f * static_cast<float>(move->m_nScore);
    if (noEvaluation || !profile || !rules) return;
    int phase = analyser.m_nPhase;
    if (profile->m_bRackLeave) move->m_nRackLeaveTerm = RackLeaveTerm(*rules, phase, leave);
    if (profile->m_bRackBalance || profile->m_bTileChanging)
        move->m_nRackBalanceTerm = RackBalanceTerm(rules->m_nBoardSize, leave);
    if (profile->m_bBlocking) {
        // The board after the move; the generation step normalises this term and subtracts it
        // early in the game.
        CBoardAnalyser after = analyser;
        // Only the local copy is changed; the openness below reads the same copy and so sees the
        // move as well.
        PlaceMoveOnAnalyser(after, *move);
        move->m_nBlockingTerm = static_cast<int32_t>(AverageThreat(after));
        if (profile->m_bOpenness) move->m_nOpennessTerm = OpennessSum(after);
    } else if (profile->m_bOpenness) {
        // Without blocking the move is not placed: the openness of the board before it, with the
        // anchors the set-up computed.
        move->m_nOpennessTerm = OpennessSum(analyser);
    }
    if (profile->m_bEndGame && phase == 4) {
        int left = 0;
        // The bonus needs an empty leave, that is, a move that plays the last tile of the rack.
        for (int code = 0; code < kLetterCodes; ++code) left += leave[code] > 0 ? leave[code] : 0;
        if (left == 0) move->m_nEndGameTerm = kEndGameBonus;
    }
    // The blocking term stays out of this sum. A score of 10 with the leave "eee" and both rack
    // flags set gives 100 + 120 - 12 = 208.
    float evaluation = 10.0f * static_cast<float>(move->m_nScore);
    if (profile->m_bRackLeave) evaluation += static_cast<float>(move->m_nRackLeaveTerm);
    if (profile->m_bRackBalance) evaluation += static_cast<float>(move->m_nRackBalanceTerm);
    if (profile->m_bOpenness) evaluation += static_cast<float>(move->m_nOpennessTerm);
    if (profile->m_bEndGame) evaluation += static_cast<float>(move->m_nEndGameTerm);
    move->m_fEvaluation = evaluation;
}

// ---------------------------------------------------------------------------------------------
// Decision

namespace {
struct ListedLetter {
    int code;
    int value;
};
} // namespace

int DecideMove(CBotEngine& engine) {
    int count = engine.CandidateCount();
    const CBoardAnalyser& analyser = engine.m_Analyser;
    bool bagAllowsExchange = analyser.m_nExchangeCount < kExchangeCountLimit;
    if (!engine.m_pProfile || !engine.m_pProfile->m_bTileChanging) {
        if (count > 0) return kDecidePlay;
        // The letters to exchange are the rack as the set-up copied it; an empty rack passes.
        if (!bagAllowsExchange || !engine.m_szLettersToExchange[0]) return kDecidePass;
        return kDecideExchange;
    }
    // With no candidates both values stay at -9999, so the play test fails and the exchange is
    // considered.
    int bestScore = -9999, bestValue = -9999;
    for (int i = 0; i < count; ++i) {
        const MoveRecord* move = engine.GetCandidate(i);
        if (!move) continue;
        if (move->m_nScore > bestScore) bestScore = move->m_nScore;
        // The value is computed afresh from score and rack terms; openness, blocking and the
        // end-game bonus have no say in the decision.
        int value = 10 * move->m_nScore + move->m_nRackLeaveTerm + move->m_nRackBalanceTerm;
        if (value > bestValue) bestValue = value;
    }
    // The two maxima may come from different candidates. A lone move of 2 points with terms -40
    // and -3 is worth -23 and fails both tests.
    if (bestScore > 2 || bestValue > 0) return kDecidePlay;

    ListedLetter listed[kExchangeBufferSize];
    int n = 0;
    const GameRules* rules = engine.m_pRules;
    // Without rules nothing is listed, and the empty list leads to a pass.
    for (int code = 0; code < kLetterCodes && rules; ++code) {
        for (int k = 0; k < analyser.m_RackCounts[code]; ++k) {
            // Each further copy of a letter is worth 100 less: of two e with weight 40 the first
            // (40) is kept and the second (-60) is listed.
            int value = rules->m_LeaveWeights[code] - 100 * k;
            // One place is held back for the terminator, because the list is written to a buffer
            // of the same size.
            if (value < 0 && n < kExchangeBufferSize - 1) listed[n++] = {code, value};
        }
    }
    // The buffer is emptied before the pass below, so that the rack copied by the set-up does not
    // remain there as letters to exchange.
    engine.m_szLettersToExchange[0] = 0;
    if (n == 0 || !bagAllowsExchange) return kDecidePass;
    // Lowest value first; equal values keep their order.
    for (int pass = 0; pass < n; ++pass) {
        for (int i = 0; i + 1 < n - pass; ++i) {
            if (listed[i].value > listed[i + 1].value) {
                ListedLetter t = listed[i];
                listed[i] = listed[i + 1];
                listed[i + 1] = t;
            }
        }
    }
    // Adding 96 turns code 0 into '`' and code 1 into 'a'.
    for (int i = 0; i < n; ++i) engine.m_szLettersToExchange[i] = static_cast<char>(listed[i].code + 96);
    engine.m_szLettersToExchange[n] = 0;
    return kDecideExchange;
}
