// The end-game look-ahead on small hand-made positions of the real English dictionary.
#include "core/look_ahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/engine_test_support.h"
#include "platform/win32/clock.h"

namespace {

class LookAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine_test::LoadLanguage(0));
        ClockSetManual(TRUE);
    }
    void TearDown() override {
        g_LookAheadTree.m_pOnExpand = nullptr;
        ClockSetManual(FALSE);
    }
    // A computer player with every evaluation flag off: it ranks by ten times the score.
    static void Prepare(CPlayer& p, const char* rack) {
        AIProfile profile{};
        profile.m_nDictionaryLevel = -1;
        profile.m_nStrength = 1;
        p.SetProfile(profile);
        p.SetRack(rack);
        p.m_nTiles = static_cast<int>(std::strlen(rack));
    }
    void Run(CPlayer& mover, CPlayer& opponent, MoveRecord* result) {
        int status = 0;
        mover.FindBestMove(m_Board.cells, &status);
        ASSERT_EQ(0, status);
        mover.m_pEngine->GetCandidateList()->Sort(false);
        g_LookAheadTree.SearchPlayers(mover, opponent, m_Board.cells, result);
    }
    void Dump(CPlayer& p) {
        CandidateList* list = p.m_pEngine->GetCandidateList();
        for (int i = 0; i < list->Count() && i < 12; ++i) {
            const MoveRecord* m = list->Get(i);
            std::printf("%s %d,%d %d score %d\n", m->m_szWord, m->m_nColumn, m->m_nRow, m->m_nDirection,
                        m->m_nScore);
        }
    }
    engine_test::Board m_Board;
};

// The engine's best move, "ch" down from the c, takes 11 points and keeps the f; playing out
// with "fah" (9, the only move that places both tiles) ends the game at once and earns twice
// the opponent's v, v and w (24), a line worth 33 that no reply can spoil.
TEST_F(LookAheadTest, PlaysOutRatherThanTakeTheBiggerScore) {
    m_Board.Put(6, 7, kAcross, "cat");
    CPlayer a(1), b(2);
    Prepare(a, "fh");
    Prepare(b, "vvw");
    MoveRecord result{};
    Run(a, b, &result);
    const MoveRecord* best = a.m_pEngine->GetCandidateList()->Get(0);
    ASSERT_NE(nullptr, best);
    EXPECT_GT(best->m_nScore, 9);
    EXPECT_STREQ("fah", result.m_szWord);
    EXPECT_EQ(7, result.m_nColumn);
    EXPECT_EQ(6, result.m_nRow);
    EXPECT_EQ(kDown, result.m_nDirection);
    // The search leaves the players, their racks and the board as they were.
    EXPECT_STREQ("fh", std::string(a.m_Rack).substr(0, 2).c_str());
    EXPECT_EQ(0, m_Board.cells[6 * 16 + 7]);
}

TEST_F(LookAheadTest, WithoutAMoveTheResultIsUntouched) {
    CPlayer a(1), b(2);
    Prepare(a, "");
    Prepare(b, "ee");
    m_Board.Put(6, 7, kAcross, "cat");
    MoveRecord result{};
    std::strcpy(result.m_szWord, "keep");
    Run(a, b, &result);
    EXPECT_EQ(0, a.m_pEngine->CandidateCount());
    EXPECT_STREQ("keep", result.m_szWord);
    EXPECT_EQ(0, g_LookAheadTree.m_nExpansions);
}

TEST_F(LookAheadTest, ASingleCandidateIsTheEnginesMove) {
    m_Board.Put(6, 7, kAcross, "cat");
    CPlayer a(1), b(2);
    Prepare(a, "z"); // "za" down from the a is its one move
    Prepare(b, "ee");
    MoveRecord result{};
    Run(a, b, &result);
    ASSERT_EQ(1, a.m_pEngine->CandidateCount());
    EXPECT_STREQ(a.m_pEngine->GetCandidate(0)->m_szWord, result.m_szWord);
    EXPECT_EQ(1, g_LookAheadTree.m_nRootMovesTried);
}

static void AdvanceClock(void* ms) {
    ClockAdvance(*static_cast<DWORD*>(ms));
}

TEST_F(LookAheadTest, AfterOneSecondEveryNodeExpandsOnlyItsBest) {
    m_Board.Put(6, 7, kAcross, "cat");
    CPlayer a(1), b(2);
    Prepare(a, "aeiro");
    Prepare(b, "enst");
    MoveRecord result{};
    Run(a, b, &result);
    int freeExpansions = g_LookAheadTree.m_nExpansions;
    DWORD step = 1001;
    g_LookAheadTree.m_pOnExpand = AdvanceClock;
    g_LookAheadTree.m_pOnExpandContext = &step;
    Prepare(a, "aeiro");
    Prepare(b, "enst");
    Run(a, b, &result);
    int roots = g_LookAheadTree.m_nRootMovesTried;
    ASSERT_GT(roots, 0);
    // One path per root move: a line ends when a rack empties, at most one move per tile.
    EXPECT_LE(g_LookAheadTree.m_nExpansions, roots * (5 + 4 + 1));
    EXPECT_GT(freeExpansions, g_LookAheadTree.m_nExpansions);
    EXPECT_NE(0, result.m_szWord[0]);
}

TEST_F(LookAheadTest, RootLoopStopsOnceTheRunningTotalPassesTenSeconds) {
    m_Board.Put(6, 7, kAcross, "cat");
    CPlayer a(1), b(2);
    Prepare(a, "aeiro");
    Prepare(b, "enst");
    MoveRecord result{};
    DWORD step = 1;
    g_LookAheadTree.m_pOnExpand = AdvanceClock;
    g_LookAheadTree.m_pOnExpandContext = &step;
    Run(a, b, &result);
    int candidates = a.m_pEngine->CandidateCount();
    ASSERT_GE(candidates, kLookAheadRootWidth);
    EXPECT_EQ(kLookAheadRootWidth, g_LookAheadTree.m_nRootMovesTried);
    // Four seconds per expansion: the first root move alone brings the total past ten seconds
    // as soon as its line holds three expansions, and never more than two are tried.
    step = 4000;
    Prepare(a, "aeiro");
    Prepare(b, "enst");
    Run(a, b, &result);
    EXPECT_LE(g_LookAheadTree.m_nRootMovesTried, 2);
    EXPECT_NE(0, result.m_szWord[0]);
}

TEST(LookAheadMoves, PlayRemoveAndUndoRestoreBoardAndRack) {
    uint8_t board[kLookAheadBoardCells] = {};
    board[7 * 16 + 8] = 'a';
    MoveRecord move{};
    std::strcpy(move.m_szWord, "cAt");
    move.m_nColumn = 7;
    move.m_nRow = 7;
    move.m_nDirection = kAcross;
    move.m_nLength = 3;
    CPlayer p(1);
    std::strcpy(p.m_Rack, "t`c_e");
    p.m_nTiles = 4;
    LookAheadNode node;
    node.m_Move = move;
    PlayMoveOnBoard(move, board, node.m_Placed);
    EXPECT_STREQ("c_t", node.m_Placed); // the A was on the board already
    EXPECT_EQ('c', board[7 * 16 + 7]);
    EXPECT_EQ('t', board[7 * 16 + 9]);
    CLookAheadTree& tree = g_LookAheadTree;
    tree.RemoveFromRack(p, node.m_Placed);
    EXPECT_STREQ("_`__e", p.m_Rack);
    EXPECT_EQ(2, p.m_nTiles);
    EXPECT_TRUE(RackHasTiles(p));
    tree.UndoMove(p, &node, board);
    EXPECT_EQ(0, board[7 * 16 + 7]);
    EXPECT_EQ('a', board[7 * 16 + 8]);
    EXPECT_EQ(0, board[7 * 16 + 9]);
    EXPECT_STREQ("c`t_e", p.m_Rack);
    EXPECT_EQ(4, p.m_nTiles);
    std::strcpy(p.m_Rack, "_______");
    EXPECT_FALSE(RackHasTiles(p));
}

} // namespace
