// The classic turn step on a driven clock: a human command committed and passed on in the same
// tick, the computer's delays, passes that end the game and the final scores.
#include "core/turn_classic.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "platform/win32/clock.h"

using game_test::GameFixture;

namespace {

class ClassicStepTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ClockSetManual(TRUE);
        ClockSetTickCount(100000);
        g_pfnPendingCommand = nullptr;
        g_bExchangeMarker = false;
        game->StartGame();
        ResetHistory(game);
        RecordPlayedMove(game, nullptr, nullptr);
        g_nLastMoveTick = GetTickCount();
    }
    void TearDown() override {
        ClockSetManual(FALSE);
        GameFixture::TearDown();
    }
};

// The command a placement reader leaves: the word "cab" from the centre, scored by hand.
void PlayCab(CGame* game) {
    CPlayer* p = game->CurrentPlayer();
    p->SetRack("cabdefg");
    MoveRecord& m = p->m_CurrentMove;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    std::strcpy(m.m_szWord, "cab");
    m.m_nLength = 3;
    m.m_nColumn = 7;
    m.m_nRow = 7;
    m.m_nDirection = kAcross;
    m.m_nScore = 14; // (3 + 1 + 3) x 2 on the centre's double word
    p->m_nMoveScore = 14;
    p->m_nMoveResult = kMoveResultWord;
}

void PassCommand(CGame* game) {
    game->CurrentPlayer()->m_nMoveResult = kMoveResultPass;
}

TEST_F(ClassicStepTest, HumanWordIsCommittedAndTheTurnPassesInTheSameTick) {
    game->m_pPlayers[2]->m_nKind = kPlayerComputer;
    int tilesBefore = game->m_Bag.m_nTilesLeft;
    EXPECT_EQ(StepClassicGame(game), 1);
    EXPECT_EQ(game->m_nPlayerToMove, 1) << "nothing happens without a command";
    g_pfnPendingCommand = PlayCab;
    EXPECT_EQ(StepClassicGame(game), 1);
    EXPECT_EQ(g_pfnPendingCommand, nullptr);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, 14);
    EXPECT_EQ(game->m_Board[7 * 16 + 7], 'c');
    EXPECT_EQ(game->m_Board[7 * 16 + 9], 'b');
    EXPECT_EQ(GetHistoryCount(game), 2);
    EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Scores[0], 14);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTiles, 7);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, tilesBefore - 3) << "three tiles drawn for the three played";
    EXPECT_EQ(game->m_nPlayerToMove, 2);
}

TEST_F(ClassicStepTest, ComputerWaitsThenTheTurnPassesAfterItsMove) {
    game->m_pPlayers[1]->m_nKind = kPlayerComputer;
    ClockAdvance(kComputerMoveDelay);
    StepClassicGame(game);
    EXPECT_EQ(GetHistoryCount(game), 1) << "no move at exactly 2700 ms";
    ClockAdvance(1);
    StepClassicGame(game);
    EXPECT_EQ(GetHistoryCount(game), 2) << "the computer's turn is recorded";
    EXPECT_NE(game->m_pPlayers[1]->m_nMoveResult, kMoveResultNone);
    EXPECT_EQ(game->m_nPlayerToMove, 1);
    ClockAdvance(kTurnPassDelay);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nPlayerToMove, 1) << "the turn passes only after more than 1000 ms";
    ClockAdvance(1);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nPlayerToMove, 2);
    EXPECT_EQ(game->m_pPlayers[2]->m_nMoveResult, kMoveResultNone);
}

TEST_F(ClassicStepTest, PassesOfBothPlayersTwiceEndTheGame) {
    int32_t totals[3];
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(game->m_nState, kGamePlaying);
        g_pfnPendingCommand = PassCommand;
        StepClassicGame(game);
    }
    EXPECT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(GetHistoryCount(game), 5);
    // The racks' values were taken off once.
    for (int i = 1; i <= 2; ++i) totals[i] = -game->m_pPlayers[i]->RackValue(g_GameRules.m_LetterValues);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(game->m_pPlayers[i]->m_nTotal, totals[i]);
    game->SettleFinalScores();
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(game->m_pPlayers[i]->m_nTotal, totals[i]);
    char text[256];
    FormatFinalScores(game, text, sizeof text);
    EXPECT_NE(std::strstr(text, " a fait "), nullptr);
}

TEST_F(ClassicStepTest, ComputerWithAnEmptyRackSettlesTheScoresOnce) {
    game->m_pPlayers[1]->m_nKind = kPlayerComputer;
    game->m_Bag.Clear();
    game->m_pPlayers[1]->SetRack("");
    game->m_pPlayers[1]->m_nTotal = 50;
    game->m_pPlayers[2]->SetRack("qz");
    game->m_pPlayers[2]->m_nTotal = 40;
    ClockAdvance(kComputerMoveDelay + 1);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, 20);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, 70) << "the going-out bonus once";
    EXPECT_EQ(GetHistoryCount(game), 1) << "no pass is recorded for the player who went out";
    EXPECT_EQ(g_nPlayerWentOut, 1);
}

TEST_F(ClassicStepTest, RecordsAndDestruction) {
    CGame* made = CreateGameRecord();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_nFlags, kGameFlagCreated);
    EXPECT_EQ(made->m_nState, kGameIdle);
    EXPECT_NE(made->m_pMoveTree, nullptr);
    static const GUID nil = {};
    EXPECT_NE(std::memcmp(&made->m_Guid, &nil, sizeof nil), 0);
    DestroyGameRecord(made);
    EXPECT_EQ(StepClassicGame(nullptr), 0);
    EXPECT_EQ(EndGame(nullptr), nullptr);
}

} // namespace
