// Classic games played by the program's own turn step: each turn is one or two ticks of
// StepClassicGame on the driven clock, the computer moving once its delay has passed and the turn
// passing once the next delay has; a human seat plays the best move its own engine finds, laid on
// the board and played as the Play command plays a placement. The step does all the rest (scores,
// racks, the history, passes, going out, the end with the final scores), so a test that plays a
// game this way checks the program's turn, not a copy of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "core/game.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/player.h"
#include "core/turn_classic.h"
#include "platform/win32/clock.h"

namespace computer_game {

// One turn as the step played it: who moved, a word or not (a pass or an exchange), the word and
// the board before it.
struct Turn {
    int number = 0; // from 0
    CPlayer* player = nullptr;
    bool word = false;
    MoveRecord move{};
    uint8_t boardBefore[sizeof(CGame::m_Board)] = {};
};

// Starts the game the settings describe, its history at the start, the turn's clock from now.
inline void Begin(CGame* game) {
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    game->StartGame();
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    g_nLastMoveTick = GetTickCount();
}

// The human's hand: the best move its engine finds, laid on the board and played as the board
// window's Play command plays a placement (the program reads, checks and scores it); a pass when
// its engine finds none. False when the program refuses the placement.
inline bool PlayOwnEngineMove(CGame* game, CPlayer* p) {
    MoveRecord* best = p->FindBestMove(game->m_Board, nullptr);
    if (best == nullptr) {
        p->m_nMoveResult = kMoveResultPass;
        return true;
    }
    uint8_t squares[sizeof game->m_Board];
    std::memcpy(squares, game->m_Board, sizeof squares);
    for (int i = 0; i < best->m_nLength && best->m_szWord[i]; ++i) {
        int column = best->m_nColumn + (best->m_nDirection == kAcross ? i : 0);
        int row = best->m_nRow + (best->m_nDirection == kAcross ? 0 : i);
        uint8_t& square = squares[row * kBoardSide + column];
        if (square == 0) square = static_cast<uint8_t>(best->m_szWord[i]);
    }
    return PlayPlacedWord(game, squares);
}

// Plays turns until the game ends or the limit is met; after each turn (once it has passed to
// the next player, or the game has ended) afterTurn hears what it was. The number of turns.
inline int Play(CGame* game, int turns, const std::function<void(const Turn&)>& afterTurn = nullptr) {
    const BOOL wasDriven = ClockIsManual();
    ClockSetManual(TRUE);
    int played = 0;
    for (; game->m_nState == kGamePlaying && played < turns; ++played) {
        Turn turn;
        turn.number = played;
        turn.player = game->CurrentPlayer();
        CPlayer* p = turn.player;
        std::memcpy(turn.boardBefore, game->m_Board, sizeof turn.boardBefore);
        bool computer = game->IsComputer(p);
        if (!computer && !game->IsHuman(p)) {
            ADD_FAILURE() << "player " << p->m_nIndex << " is neither a computer nor a human of this program";
            break;
        }
        if (!computer && !PlayOwnEngineMove(game, p)) {
            ADD_FAILURE() << "the program refused the move of player " << p->m_nIndex << "'s own engine";
            break;
        }
        const int result = p->m_nMoveResult;
        ClockAdvance(kComputerMoveDelay + 1);
        StepClassicGame(game);
        turn.word = (computer ? p->m_nMoveResult : result) == kMoveResultWord;
        turn.move = p->m_CurrentMove;
        if (computer && game->m_nState == kGamePlaying && game->CurrentPlayer() == p) {
            // A computer's turn passes a delay after its move (a human's in the same tick).
            if (p->m_nMoveResult == kMoveResultNone) {
                ADD_FAILURE() << "the step took no turn of player " << p->m_nIndex;
                break;
            }
            ClockAdvance(kTurnPassDelay + 1);
            StepClassicGame(game);
        }
        if (afterTurn) afterTurn(turn);
        if (::testing::Test::HasFatalFailure()) {
            ++played;
            break;
        }
    }
    if (!wasDriven) ClockSetManual(FALSE);
    return played;
}

} // namespace computer_game
