// Move entry: the placement reader on a table of placements, and placed words validated and
// scored by the player's engine over the build's English dictionary.
#include "core/move_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/game_test_support.h"
#include "core/word_graph.h"

namespace {

struct Grid {
    uint8_t committed[16 * 16] = {};
    uint8_t grid[16 * 16] = {};
    void Commit(int c, int r, int direction, const char* word) {
        Put(committed, c, r, direction, word);
        Put(grid, c, r, direction, word);
    }
    void Lay(int c, int r, int direction, const char* word) { Put(grid, c, r, direction, word); }
    static void Put(uint8_t* b, int c, int r, int direction, const char* word) {
        for (int i = 0; word[i]; ++i)
            if (word[i] != '.')
                b[(direction == kDown ? r + i : r) * 16 + (direction == kAcross ? c + i : c)] =
                    static_cast<uint8_t>(word[i]);
    }
};

TEST(ReadPlacement, TableOfPlacements) {
    MoveRecord records[kPlacementRecords];
    {
        Grid g;
        g.Lay(7, 7, kAcross, "caT");
        int r = ReadPlacement(g.grid, g.committed, records, kPlacementRecords);
        EXPECT_EQ(r, 1);
        EXPECT_STREQ(records[0].m_szWord, "caT");
        EXPECT_EQ(records[0].m_nColumn, 7);
        EXPECT_EQ(records[0].m_nDirection, kAcross);
    }
    {
        // A down word through an across word: its cross words come with it.
        Grid g;
        g.Commit(6, 7, kAcross, "cat");
        g.Commit(6, 9, kAcross, "dog");
        g.Lay(5, 6, kDown, "abcde");
        int r = ReadPlacement(g.grid, g.committed, records, kPlacementRecords);
        ASSERT_GT(r, 0);
        EXPECT_EQ(r & 0xFFFF, 3);
        EXPECT_EQ(r >> 16 & 0xFF, 0) << "no across word through the first tile, so the down word is record 0";
        EXPECT_STREQ(records[0].m_szWord, "abcde");
        EXPECT_STREQ(records[1].m_szWord, "bcat");
        EXPECT_STREQ(records[2].m_szWord, "ddog");
    }
    {
        // One new tile extending a word across and touching nothing down.
        Grid g;
        g.Commit(7, 7, kAcross, "cat");
        g.Lay(10, 7, kAcross, "s");
        EXPECT_EQ(ReadPlacement(g.grid, g.committed, records, kPlacementRecords), 1);
        EXPECT_STREQ(records[0].m_szWord, "cats");
    }
    {
        Grid g;
        g.Lay(3, 3, kAcross, "abcdefg");
        EXPECT_EQ(ReadPlacement(g.grid, g.committed, records, kPlacementRecords), 1 << 24 | 1);
    }
    struct Bad {
        const char* what;
        void (*lay)(Grid&);
        int result;
    } bad[] = {
        {"nothing placed", [](Grid&) {}, 0},
        {"two rows and two columns",
         [](Grid& g) {
             g.Lay(3, 3, kAcross, "a");
             g.Lay(5, 5, kAcross, "b");
         },
         -1},
        {"a gap", [](Grid& g) { g.Lay(3, 3, kAcross, "ab.d"); }, -1},
        {"a single tile alone", [](Grid& g) { g.Lay(3, 3, kAcross, "a"); }, -1},
        {"tiles across and down",
         [](Grid& g) {
             g.Lay(3, 3, kAcross, "ab");
             g.Lay(3, 4, kDown, "cd");
         },
         -1},
    };
    for (const Bad& b : bad) {
        Grid g;
        b.lay(g);
        EXPECT_EQ(ReadPlacement(g.grid, g.committed, records, kPlacementRecords), b.result) << b.what;
    }
}

class PlacedWordTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        SetDictionaryProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string().c_str());
        GameFixture::SetUp();
        ASSERT_TRUE(SelectDictionary(0));
        game->StartGame();
        player = game->m_pPlayers[1];
        player->m_pProfile->m_bHuman = 1;
        player->SetRack("cabxyzq");
    }
    void TearDown() override {
        ReleaseDictionary();
        GameFixture::TearDown();
    }
    CPlayer* player = nullptr;
};

TEST_F(PlacedWordTest, AWordTheEngineGeneratesIsAcceptedWithItsScore) {
    Grid g;
    g.Lay(7, 7, kAcross, "cab");
    ASSERT_TRUE(PlayPlacedWord(game, g.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultWord);
    EXPECT_STREQ(player->m_CurrentMove.m_szWord, "cab");
    EXPECT_EQ(player->m_CurrentMove.m_nScore, 14) << "(3 + 1 + 3) doubled on the centre";
    EXPECT_EQ(player->m_nMoveScore, 14);
    EXPECT_EQ(game->m_pPendingMove, nullptr);
}

TEST_F(PlacedWordTest, RefusedPlacementsChangeNothing) {
    struct Case {
        const char* what;
        int column, row;
        const char* word;
        bool loseTurn;
        int result;
    } cases[] = {
        {"off the centre", 2, 2, "cab", false, kMoveResultNone},
        {"not a word", 7, 7, "bxc", false, kMoveResultNone},
        {"not a word, Lose Turn", 7, 7, "bxc", true, kMoveResultInvalidWord},
        {"a gap", 7, 7, "c.b", false, kMoveResultNone},
        {"a gap, Lose Turn", 7, 7, "c.b", true, kMoveResultNone},
    };
    for (const Case& c : cases) {
        Grid g;
        g.Lay(c.column, c.row, kAcross, c.word);
        game->m_bLoseTurn = c.loseTurn;
        player->m_nMoveResult = kMoveResultNone;
        EXPECT_FALSE(PlayPlacedWord(game, g.grid)) << c.what;
        EXPECT_EQ(player->m_nMoveResult, c.result) << c.what;
        EXPECT_EQ(game->CountBoardTiles(), 0) << c.what;
    }
    // A lone tile (misplaced, not illegal) with Lose Turn loses the turn as an invalid word.
    Grid g;
    game->m_bLoseTurn = 1;
    player->m_nMoveResult = kMoveResultNone;
    EXPECT_FALSE(PlayPlacedWord(game, g.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultInvalidWord);
}

TEST_F(PlacedWordTest, ForfeitResultsByCause) {
    ForfeitTurn(game, 0);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultInvalidWord);
    ForfeitTurn(game, 1);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultTurnLost);
    game->m_bTimed = 1;
    game->m_nTimingMode = 1;
    ForfeitTurn(game, 1);
    EXPECT_EQ(player->m_nMoveResult, kMoveResultTimeOver);
}

TEST(ReadPlacement, ClassroomChecksTheCentreAndIsolatedWords) {
    MoveRecord records[kPlacementRecords];
    struct Case {
        const char* what;
        bool boardHasCat; // "cat" committed across from the centre
        int column, row, direction;
        const char* word;
        int classroom;      // the result in a classroom exercise
        bool readElsewhere; // outside one, the placement reads as a word
    } cases[] = {
        {"first word off the centre", false, 2, 2, kAcross, "cab", kPlacementOffCentre, true},
        {"first word on the centre", false, 6, 7, kAcross, "cab", 1, true},
        {"first word down through the centre", false, 7, 5, kDown, "cab", 1, true},
        {"isolated far away", true, 2, 2, kAcross, "dog", kPlacementIsolated, true},
        {"only diagonal to the board", true, 4, 6, kAcross, "dog", kPlacementIsolated, true},
        {"isolated down word", true, 2, 2, kDown, "dog", kPlacementIsolated, true},
        {"one square short of the word's start", true, 4, 7, kAcross, "do", kPlacementIsolated, true},
        {"parallel beside the board's word", true, 7, 8, kAcross, "dog", 4, true},
        {"down word ending diagonally to the board", true, 10, 4, kDown, "dog", kPlacementIsolated, true},
        {"down word beside the board's word", true, 6, 6, kDown, "dog", 0, true},
        {"extending the board's word", true, 10, 7, kAcross, "s", 1, true},
    };
    for (const Case& c : cases) {
        Grid g;
        if (c.boardHasCat) g.Commit(7, 7, kAcross, "cat");
        g.Lay(c.column, c.row, c.direction, c.word);
        int classroom = ReadPlacement(g.grid, g.committed, records, kPlacementRecords, true);
        if (c.classroom != 0)
            EXPECT_EQ(classroom, c.classroom) << c.what;
        else
            EXPECT_GT(classroom, 0) << c.what;
        int elsewhere = ReadPlacement(g.grid, g.committed, records, kPlacementRecords);
        EXPECT_EQ(elsewhere > 0, c.readElsewhere) << c.what;
    }
}

TEST_F(PlacedWordTest, SevenOfEightRefusesAllEightTiles) {
    game->m_nSubMode = kSubModeSevenOfEight;
    player->m_nTiles = 8;
    for (bool loseTurn : {false, true}) {
        Grid g;
        g.Lay(4, 7, kAcross, "cabxyzqa");
        game->m_bLoseTurn = loseTurn;
        player->m_nMoveResult = kMoveResultNone;
        EXPECT_FALSE(PlayPlacedWord(game, g.grid));
        EXPECT_EQ(player->m_nMoveResult, loseTurn ? kMoveResultInvalidWord : kMoveResultNone);
        EXPECT_EQ(game->CountBoardTiles(), 0);
    }
    // Seven of the eight are read as usual.
    game->m_bLoseTurn = 0;
    Grid g;
    g.Lay(7, 7, kAcross, "cab");
    EXPECT_TRUE(PlayPlacedWord(game, g.grid));
}

TEST_F(PlacedWordTest, ExercisesRefuseAFirstWordOffTheCentre) {
    game->m_nGameType = kGameExercises;
    game->m_bLoseTurn = 1;
    Grid g;
    g.Lay(2, 2, kAcross, "cab");
    EXPECT_FALSE(PlayPlacedWord(game, g.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultInvalidWord) << "misplaced, not illegal: the turn is lost";
}

TEST_F(PlacedWordTest, EvaluationScoresWithoutPlaying) {
    MoveRecord before = player->m_CurrentMove;
    Grid good;
    good.Lay(7, 7, kAcross, "cab");
    EXPECT_TRUE(EvaluatePlacedWord(game, good.grid));
    Grid bad;
    bad.Lay(7, 7, kAcross, "bxc");
    EXPECT_FALSE(EvaluatePlacedWord(game, bad.grid));
    Grid misplaced;
    misplaced.Lay(2, 2, kAcross, "cab");
    EXPECT_FALSE(EvaluatePlacedWord(game, misplaced.grid)) << "a dictionary word off the centre";
    Grid gap;
    gap.Lay(7, 7, kAcross, "c.b");
    EXPECT_FALSE(EvaluatePlacedWord(game, gap.grid));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
    EXPECT_EQ(std::memcmp(&before, &player->m_CurrentMove, sizeof before), 0);
    EXPECT_EQ(game->m_pPendingMove, nullptr);
    EXPECT_EQ(game->CountBoardTiles(), 0);
}

TEST_F(PlacedWordTest, PassTurnAsksUnlessTheQuestionIsSkipped) {
    player->m_CurrentMove.m_nScore = 12;
    player->m_nMoveScore = 12;
    // The message box double answers OK, which is not Yes: no pass.
    g_bSkipPassQuestion = false;
    EXPECT_FALSE(PassTurn(game));
    EXPECT_EQ(player->m_nMoveResult, kMoveResultNone);
    EXPECT_EQ(player->m_nMoveScore, 12);
    g_bSkipPassQuestion = true;
    EXPECT_TRUE(PassTurn(game));
    EXPECT_FALSE(g_bSkipPassQuestion) << "the skip is good for one pass";
    EXPECT_EQ(player->m_nMoveResult, kMoveResultPass);
    EXPECT_EQ(player->m_nMoveScore, 0);
    EXPECT_EQ(player->m_CurrentMove.m_szWord[0], 0);
    EXPECT_FALSE(PassTurn(game)) << "asked again";
}

TEST_F(PlacedWordTest, ShuffleKeepsTheTilesAndPutsTheGapsLast) {
    EXPECT_EQ(g_GameRules.RackSize(), 7);
    std::string seen;
    bool moved = false;
    for (int round = 0; round < 20; ++round) {
        std::memcpy(player->m_Rack, "c_a`_b_", 7);
        ASSERT_TRUE(ShuffleRack(game));
        std::string rack(player->m_Rack, 7);
        EXPECT_EQ(rack.substr(4), "___") << rack;
        std::string tiles = rack.substr(0, 4);
        if (tiles != "ca`b") moved = true;
        std::sort(tiles.begin(), tiles.end());
        EXPECT_EQ(tiles, "`abc") << rack;
    }
    EXPECT_TRUE(moved) << "twenty shuffles all left the order as it was";
    std::memcpy(player->m_Rack, "_______", 7);
    EXPECT_FALSE(ShuffleRack(game));
}

} // namespace
