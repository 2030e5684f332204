// The solve-position check: the words of the new tiles, the dictionary and the anchoring, the
// report's lists, and a board holding more words than the report was ever sized for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/engine_test_support.h"
#include "core/game_test_support.h"
#include "shell/program_resources.h"
#include "shell/window_helpers.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"
#include "view/solve_panel.h"
#include "view/tile_grid.h"

namespace {

class SolvePositionTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        // The dictionary first: a new game record holds the one it finds.
        ASSERT_TRUE(engine_test::LoadLanguage(0));
        GameFixture::SetUp();
        ASSERT_TRUE(RegisterProgramResources());
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomClass);
        game->m_nGameType = kGameSolvePosition;
        game->m_nLanguage = 0;
        board = GetRoomContext(kRoomClass)->boardGrid;
    }
    void TearDown() override {
        services::FreeRoomGrids();
        services::SetCurrentRoom(kNoRoom);
        services::Reset();
        GameFixture::TearDown();
    }
    // Writes committed tiles on the game's board and shows them on the grid, as a validated
    // board is.
    void Commit(int column, int row, int direction, const char* letters) {
        for (int i = 0; letters[i]; ++i) {
            int r = direction ? row + i : row, c = direction ? column : column + i;
            game->m_Board[r * kBoardSide + c] = static_cast<uint8_t>(letters[i]);
        }
        services::LayOnGrid(board, column, row, direction, letters);
    }
    void Place(int column, int row, int direction, const char* letters) {
        services::LayOnGrid(board, column, row, direction, letters);
    }
    std::string Shown() const { return services::g_Shown.empty() ? "" : services::g_Shown.back(); }

    CTileGrid3D* board = nullptr;
};

std::string Text(int id) {
    return LoadText2(id);
}

TEST_F(SolvePositionTest, AFirstPositionOffTheCentreListsEveryGoodWordAsMisplaced) {
    Place(0, 0, 0, "cat");
    Place(0, 0, 1, ".at");
    EXPECT_FALSE(ValidatePosition());
    EXPECT_EQ(Shown(), Text(2044) + Text(2046) + " [A1a] cat, [A1d] cat.");
    EXPECT_EQ(game->m_Board[0], 0) << "a refused board leaves the committed one as it was";
}

TEST_F(SolvePositionTest, ALoneTileMeansNoNewPositionWhateverElseWasPlaced) {
    Place(6, 7, 0, "cat");
    Place(12, 2, 0, "q");
    EXPECT_FALSE(ValidatePosition());
    EXPECT_EQ(Shown(), Text(2043));
    EXPECT_EQ(game->m_Board[7 * kBoardSide + 7], 0);
}

TEST_F(SolvePositionTest, AWordJoinedThroughASharedSquareIsAnchoredAndTheBoardIsTaken) {
    Commit(6, 7, 0, "cat");
    Place(7, 8, 1, "s"); // "as" down through the committed 'a'
    ASSERT_TRUE(ValidatePosition()) << Shown();
    EXPECT_TRUE(services::g_Shown.empty());
    EXPECT_EQ(game->m_Board[8 * kBoardSide + 7], 's');
    // Nothing new is left on the board.
    EXPECT_FALSE(ValidatePosition());
    EXPECT_EQ(Shown(), Text(2043));
}

TEST_F(SolvePositionTest, ParallelTilesWithUnknownCrossWordsAreInvalidWords) {
    Commit(6, 7, 0, "cat");
    Place(6, 8, 0, "qqq"); // cq, aq, tq down and qqq across
    EXPECT_FALSE(ValidatePosition());
    EXPECT_EQ(Shown(), Text(2044) + Text(2045) + " [G9a] qqq, [G8d] cq, [H8d] aq, [I8d] tq.");
}

TEST_F(SolvePositionTest, BothListsEachEndWithAFullStop) {
    Commit(6, 7, 0, "cat");
    Place(6, 8, 0, "zz");   // zz across, cz and az down: invalid
    Place(0, 0, 0, "dog");  // a good word touching nothing: misplaced
    EXPECT_FALSE(ValidatePosition());
    EXPECT_EQ(Shown(), Text(2044) + Text(2045) + " [G9a] zz, [G8d] cz, [H8d] az." + Text(2046) + " [A1a] dog.");
}

TEST_F(SolvePositionTest, FrenchSquaresPutTheRowLetterFirstAcross) {
    game->m_nLanguage = 1;
    Place(0, 0, 0, "cat");
    Place(0, 0, 1, ".at");
    EXPECT_FALSE(ValidatePosition());
    EXPECT_EQ(Shown(), Text(2044) + Text(2046) + " [A1] cat, [1A] cat.");
}

TEST(ExtractNewWordsTest, RunsAcrossThenDownAndTheLoneTile) {
    const struct {
        const char* rows[4]; // the top-left corner of the map; committed is empty
        int count;
        const char* first;
    } cases[] = {
        {{"ab..", "....", "....", "...."}, 1, "ab"},
        {{"ab..", "c...", "....", "...."}, 2, "ab"},   // ab across, ac down
        {{"a...", "b...", "....", "...."}, 1, "ab"},   // down only
        {{"ab..", "....", "..c.", "...."}, 0, ""},     // c has no neighbour
        {{"abc.", "....", "....", "...."}, 1, "abc"},  // one word a run, not one a square
    };
    for (const auto& c : cases) {
        PositionMap map = {};
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                if (c.rows[r][k] != '.') map[r + 1][k + 1] = static_cast<uint8_t>(c.rows[r][k]);
        uint8_t committed[kBoardSide * kBoardSide] = {};
        MoveRecord words[kNewWordsLimit];
        int n = ExtractNewWords(map, committed, words, kNewWordsLimit);
        EXPECT_EQ(n, c.count) << c.rows[0] << "/" << c.rows[1] << "/" << c.rows[2];
        if (n > 0) {
            EXPECT_STREQ(words[0].m_szWord, c.first);
        }
    }
}

// A board of 2 x 2 blocks of unknown words (every third square) and one more pair along the last
// row: 101 words, more than the 100 each list and the 1024 bytes the report were once given.
TEST_F(SolvePositionTest, AFullBoardListsEveryWordItHolds) {
    for (int r = 0; r < 15; r += 3)
        for (int c = 0; c < 15; c += 3) {
            Place(c, r, 0, "qz");
            Place(c, r + 1, 0, "zq");
        }
    Place(0, 14, 0, "qq");
    PositionMap map = {};
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) map[r + 1][c + 1] = board->CellAt(PackCellPosition(r, c))->letter;
    PositionFaults faults;
    FindPositionFaults(map, game->m_Board, &faults);
    EXPECT_EQ(faults.newWords, 101);
    EXPECT_EQ(faults.invalid.size(), 101u);
    EXPECT_TRUE(faults.misplaced.empty());
    EXPECT_FALSE(ValidatePosition());
    std::string report = Shown();
    EXPECT_GT(report.size(), 1024u);
    size_t listed = 0;
    for (size_t at = 0; (at = report.find(" [", at)) != std::string::npos; ++at) ++listed;
    EXPECT_EQ(listed, 101u);
    EXPECT_EQ(report.back(), '.');
}

} // namespace
