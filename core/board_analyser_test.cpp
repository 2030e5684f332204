// The board analyser: anchors, line flags, phase and the current line.
#include "core/board_analyser.h"

#include <gtest/gtest.h>

#include "core/game_rules.h"

namespace {

// Checks the analyser on small hand-made boards, reading its public fields directly after a
// set-up. The fixture gives each test fresh rules, an empty board and a new analyser; a test
// places letters, calls SetUpPosition and, for line data, picks a line and calls LoadLine. The
// expected values rest on a centre at row 7, column 7 and a tile total of 100.
class BoardAnalyserTest : public ::testing::Test {
protected:
    void SetUp() override {
        rules.SetLetterSet(0);
        rules.SetBoardLayoutFor(7, true, -1);
    }
    // Writes along a row without the ending NUL; rows are 16 apart although 15 columns are in
    // play.
    void Put(int column, int row, const char* text) {
        for (int i = 0; text[i]; ++i) board[row * 16 + column + i] = static_cast<uint8_t>(text[i]);
    }
    GameRules rules;
    uint8_t board[16 * 16] = {};
    CBoardAnalyser analyser;
};

TEST_F(BoardAnalyserTest, OnAnEmptyBoardTheCentreIsTheOnlyAnchor) {
    // Seven places are announced but the text has four, so counting has to stop at its NUL.
    analyser.SetUpPosition(&rules, board, "ab_`", 7);
    int anchors = 0;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) anchors += analyser.IsAnchor(r, c);
    EXPECT_EQ(anchors, 1);
    EXPECT_EQ(analyser.m_Neighbours[7 * 16 + 7], kNeighbourCentre);
    EXPECT_EQ(analyser.m_nPhase, 0);
    EXPECT_EQ(analyser.m_RackCounts[1], 1);
    EXPECT_EQ(analyser.m_RackCounts[2], 1);
    EXPECT_EQ(analyser.m_RackCounts[0], 1); // the blank; '_' and the end of the rack count nothing
}

TEST_F(BoardAnalyserTest, NeighbourBitsMarkTheEmptySquaresAroundTiles) {
    Put(0, 0, "at");
    analyser.SetUpPosition(&rules, board, "e", 7);
    EXPECT_EQ(analyser.m_Neighbours[0 * 16 + 0], 0);                // occupied
    EXPECT_EQ(analyser.m_Neighbours[0 * 16 + 2], kNeighbourLeft);   // right of t
    EXPECT_EQ(analyser.m_Neighbours[1 * 16 + 0], kNeighbourAbove);  // below a
    EXPECT_EQ(analyser.m_Neighbours[7 * 16 + 7], kNeighbourCentre); // the empty centre stays one
    // Row 0 is flagged by the square right of t, row 1 by those below the tiles and row 7 by the
    // centre.
    EXPECT_TRUE(analyser.m_RowFlags[0] && analyser.m_RowFlags[1] && analyser.m_RowFlags[7]);
    EXPECT_FALSE(analyser.m_RowFlags[2]);
    EXPECT_TRUE(analyser.m_ColumnFlags[0] && analyser.m_ColumnFlags[2]);
    EXPECT_EQ(analyser.m_nPhase, 1);
    analyser.m_nLineIndex = 0;
    analyser.m_nLineDirection = 0;
    analyser.LoadLine();
    EXPECT_EQ(analyser.m_LineLetters[0], 0); // the square before column 0
    EXPECT_EQ(analyser.m_LineLetters[1], 'a');
    EXPECT_EQ(analyser.m_LineLetters[2], 't');
    EXPECT_EQ(analyser.m_nFirstAnchor, 2);
    EXPECT_EQ(analyser.m_nLastAnchor, 2);
    EXPECT_EQ(analyser.m_Available['t' & 0x1F], 1);
    // One e from the rack plus a and t from the row.
    EXPECT_EQ(analyser.m_nAvailable, 3);
    analyser.m_nLineIndex = 5; // a row without anchors
    analyser.LoadLine();
    EXPECT_EQ(analyser.m_nFirstAnchor, kNoAnchor);
}

TEST_F(BoardAnalyserTest, ThePhaseFollowsTheTilesOnTheBoard) {
    struct {
        // The pairs sit on both sides of each threshold: 20, 100 - 25 = 75 and 100 - 14 = 86.
        int tiles, phase;
    } cases[] = {{0, 0}, {19, 1}, {20, 2}, {74, 2}, {75, 3}, {85, 3}, {86, 4}};
    for (auto c : cases) {
        uint8_t full[16 * 16] = {};
        // Fills 15 columns per row and skips the sixteenth cell, which is never counted: tile 74
        // lands in row 4, column 14.
        for (int i = 0; i < c.tiles; ++i) full[(i / 15) * 16 + i % 15] = 'e';
        analyser.SetUpPosition(&rules, full, "", 7);
        EXPECT_EQ(analyser.m_nPhase, c.phase) << c.tiles;
    }
}

} // namespace
