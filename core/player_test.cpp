// The players' puzzle racks (anagram and conundrum) with their bounded give-up, and the mentor's
// risky placements against the threat map.
#include "core/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/game_test_support.h"
#include "core/threat_map.h"
#include "core/word_graph.h"
#include "testing/service_doubles.h"

namespace {

// Plays the puzzle rack set-ups and the mentor's risk list on a live game from the shared fixture
// and checks what they leave in the players. The dictionaries are put in place before the base
// set-up builds on them, and the service doubles are reset around each test so that the list of
// shown messages starts empty. StartPuzzle then sets the sub-mode and board size, derives the
// rules from them and prepares the players. A test seeds the random numbers or swaps the bag after
// that, makes one player's call and compares the racks, words and messages.
class PuzzleRackTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        services::Reset();
    }
    void TearDown() override {
        services::Reset();
        GameFixture::TearDown();
    }
    void StartPuzzle(int subMode, int length) {
        game->m_nSubMode = subMode;
        g_GameRules.m_nBoardSize = length;
        g_GameRules.SetUp(0, 7);
        // The rack must follow the board size set above: the conundrum asks for 9 and must get 9
        // although 7 is passed. A mismatch leaves this helper before a game is prepared with the
        // wrong rack.
        ASSERT_EQ(g_GameRules.m_nRackSize, length);
        game->PrepareNewGame();
        game->ResetPlayersForGame();
    }
    // A bag that holds nothing but z.
    void OnlyZInTheBag() {
        game->m_Bag.Clear();
        // 'z' is 0x7A, and the mask keeps 26, the index of its count; index 0 holds the blanks.
        // The number of tiles left must equal the sum of the counts, here 30.
        game->m_Bag.m_Counts['z' & 0x1F] = 30;
        game->m_Bag.m_nTilesLeft = 30;
        game->m_Bag.Shuffle();
    }
    static std::string Sorted(std::string s) {
        std::sort(s.begin(), s.end());
        return s;
    }
};

TEST_F(PuzzleRackTest, AnagramRacksAreDistinctWordsOfTheRoundsLength) {
    StartPuzzle(kSubModeAnagram, 7);
    struct Case {
        // The rounds sit on both sides of each change of length: 3 and 4 go from 5 letters to 6, 7
        // and 8 from 6 to 7, and 12 and 13 from 7 back to 5.
        int round, length;
    } cases[] = {{1, 5}, {3, 5}, {4, 6}, {7, 6}, {8, 7}, {12, 7}, {13, 5}};
    for (const Case& c : cases) {
        // A seed for each case, 101 for round 1, so that its draws do not depend on how many
        // numbers earlier cases used.
        LxSrand(static_cast<unsigned>(100 + c.round));
        game->m_nRound = c.round;
        int32_t blanks = game->m_Bag.m_Counts[0];
        ASSERT_TRUE(game->m_pPlayers[1]->SetUpAnagramRack()) << "round " << c.round;
        EXPECT_EQ(game->m_nAnagramLength, c.length);
        EXPECT_EQ(game->m_Bag.m_Counts[0], blanks) << "the blanks come back to the bag";
        std::string words[2];
        for (int i = 1; i <= 2; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            words[i - 1] = p->m_szAnagramWord;
            EXPECT_EQ(static_cast<int>(words[i - 1].size()), c.length) << "round " << c.round;
            EXPECT_TRUE(WordGraph::IsWord(words[i - 1].c_str())) << words[i - 1];
            // The rack is read as text up to its terminator, so a five-letter word must leave a
            // rack that ends after five letters, with no '_' places behind them.
            EXPECT_EQ(std::string(p->m_Rack), Sorted(words[i - 1])) << "the word's letters in order";
            EXPECT_STREQ(p->m_RackAtTurnStart, p->m_Rack);
            EXPECT_EQ(p->m_nTiles, c.length);
        }
        EXPECT_NE(words[0], words[1]) << "no two players of a round get the same word";
    }
    // Only the first player's call sets the round up.
    std::string before = game->m_pPlayers[2]->m_Rack;
    EXPECT_TRUE(game->m_pPlayers[2]->SetUpAnagramRack());
    EXPECT_EQ(std::string(game->m_pPlayers[2]->m_Rack), before);
}

TEST_F(PuzzleRackTest, ConundrumRackHasAWordAndGoesToEveryPlayer) {
    StartPuzzle(kSubModeConundrum, 9);
    LxSrand(7);
    ASSERT_TRUE(game->m_pPlayers[1]->SetUpConundrumRack());
    CPlayer* first = game->m_pPlayers[1];
    EXPECT_EQ(first->m_nTiles, 9);
    // strnlen would count '_' places too; together with the tile count of 9 it shows that no place
    // is empty.
    EXPECT_EQ(strnlen(first->m_Rack, kRackBufferSize), 9u);
    EXPECT_NE(first->FindBestMove(nullptr, nullptr), nullptr) << "the rack has a move";
    EXPECT_STREQ(game->m_pPlayers[2]->m_Rack, first->m_Rack);
    EXPECT_STREQ(game->m_pPlayers[2]->m_RackAtTurnStart, first->m_Rack);
    EXPECT_TRUE(services::g_Shown.empty());
}

TEST_F(PuzzleRackTest, LettersWithoutAWordGiveUpWithAMessage) {
    for (int subMode : {kSubModeAnagram, kSubModeConundrum}) {
        services::g_Shown.clear();
        StartPuzzle(subMode, 7);
        OnlyZInTheBag();
        std::string before = game->m_pPlayers[1]->m_Rack;
        CPlayer* first = game->m_pPlayers[1];
        bool done = subMode == kSubModeAnagram ? first->SetUpAnagramRack() : first->SetUpConundrumRack();
        EXPECT_FALSE(done) << subMode;
        // Stops the test here when nothing was shown, as the next check reads the first message.
        ASSERT_EQ(services::g_Shown.size(), 1u) << subMode;
        EXPECT_EQ(services::g_Shown[0], kNoPuzzleRackText);
        // The rack is compared for the conundrum alone, which promises to leave the racks
        // unchanged when it gives up.
        if (subMode == kSubModeConundrum) {
            EXPECT_EQ(std::string(first->m_Rack), before) << "the rack as it was";
        }
    }
}

// ---- Risky placements

class RiskTest : public PuzzleRackTest {};

TEST_F(RiskTest, PlacementsFollowTheThreatMapAndTheirWordsScoreAtLeastForty) {
    game->m_nSubMode = kSubModeStandard;
    g_GameRules.SetUp(0, 7);
    game->StartGame();
    // "quiz" down column h from the centre, so that long lines run to the triple words.
    const char* word = "quiz";
    // Rows are 16 squares apart, so q lands on 7 * 16 + 7 = 119 and u, i and z on 135, 151 and
    // 167.
    for (int i = 0; word[i]; ++i) game->m_Board[(7 + i) * 16 + 7] = static_cast<uint8_t>(word[i]);
    CPlayer* p = game->m_pPlayers[1];
    p->SetRack("aeinrst");
    TileBag bag = game->m_Bag;
    RiskyPlacement entries[kMaxThreatEntries];
    for (RiskyPlacement& e : entries) {
        // The weight is an input and must be set after the zeroing, which would wipe it.
        std::memset(static_cast<void*>(&e), 0, sizeof e);
        e.m_fWeight = 1.0f;
    }
    int n = p->ListRiskyPlacements(entries, 6);
    EXPECT_EQ(std::memcmp(&bag, &game->m_Bag, sizeof bag), 0) << "the bag is given back";
    ASSERT_GT(n, 0);
    ASSERT_LE(n, 6);
    // The placements examined are the first of the threat map.
    p->LoadPositionIntoEngine();
    ThreatEntry threats[kMaxThreatEntries];
    // The threat map is worked out again from the same position, to learn which placements the
    // listing had to choose from.
    int listed = ComputeThreatMap(p->m_pEngine->m_Analyser, threats);
    for (int i = 0; i < n; ++i) {
        const RiskyPlacement& e = entries[i];
        bool found = false;
        // The entries are ordered by risk and not by threat, so each is looked for anywhere among
        // the first six threats, or fewer when the map lists fewer.
        for (int k = 0; k < 6 && k < listed; ++k)
            found = found || (threats[k].m_nColumn == e.m_nColumn && threats[k].m_nRow == e.m_nRow &&
                              threats[k].m_nDirection == e.m_nDirection);
        EXPECT_TRUE(found) << i;
        EXPECT_EQ(e.m_bFilled, 1);
        EXPECT_GT(e.m_nCount, 0);
        EXPECT_GE(e.m_nMinimum, 40);
        EXPECT_LE(e.m_nMinimum, e.m_nAverage);
        EXPECT_LE(e.m_nAverage, e.m_nMaximum);
        // With a weight of 1 the risk is average times probability, which already carries its
        // factor of 100: an average of 50 and a stored 2.5 give 125.
        EXPECT_FLOAT_EQ(e.m_fRisk, static_cast<float>(e.m_nAverage) * e.m_fProbability);
        if (i > 0) {
            EXPECT_GE(entries[i - 1].m_fRisk, e.m_fRisk) << "highest risk first";
        }
        // The best word lies on the placement's line and covers its square.
        const MoveRecord& best = e.m_BestMove;
        EXPECT_EQ(best.m_nDirection, e.m_nDirection);
        bool covers = false;
        for (int k = 0; k < best.m_nLength; ++k) {
            int c = best.m_nDirection == kAcross ? best.m_nColumn + k : best.m_nColumn;
            int r = best.m_nDirection == kAcross ? best.m_nRow : best.m_nRow + k;
            covers = covers || (c == e.m_nColumn && r == e.m_nRow);
        }
        EXPECT_TRUE(covers) << best.m_szWord;
        EXPECT_TRUE(WordGraph::IsWord(best.m_szWord)) << best.m_szWord;
    }
    // A weight of 0 gives every placement a risk of 0.
    for (RiskyPlacement& e : entries) e.m_fWeight = 0.0f;
    // The same entries are passed again with their old results in them; the number found must not
    // depend on the weight.
    int again = p->ListRiskyPlacements(entries, 6);
    EXPECT_EQ(again, n);
    for (int i = 0; i < again; ++i) EXPECT_EQ(entries[i].m_fRisk, 0.0f);
    EXPECT_EQ(p->ListRiskyPlacements(nullptr, 6), 0);
}

} // namespace
