// Self-play: full computer-versus-computer classic games in each language with seeded bags,
// played by the program's own classic turn step. After every move the tiles are conserved, the
// move is legal and scored as an independent scorer scores it; at the end the totals the step
// settled are the moves' independent scores with the end adjustments; a save and reload at a
// random move gives back the same game.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/computer_game_test_support.h"
#include "core/engine_test_support.h"
#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/saved_game.h"
#include "core/word_graph.h"

namespace {

constexpr int kGamesPerLanguage = 200;

class SelfPlayTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        std::filesystem::path dist = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist";
        SetDictionaryProgramFolder(dist.string().c_str());
        GameFixture::SetUp();
    }
    void TearDown() override {
        game_test::SetTestUserLanguage(0);
        GameFixture::TearDown();
    }
};

bool Filled(const uint8_t* board, int c, int r) {
    return c >= 0 && r >= 0 && c < 15 && r < 15 && board[r * 16 + c] != 0;
}

// The run of tiles through (c, r) in the direction: its squares from the start.
std::vector<std::pair<int, int>> RunThrough(const uint8_t* board, int c, int r, int direction) {
    int dc = direction == kAcross ? 1 : 0, dr = direction == kAcross ? 0 : 1;
    while (Filled(board, c - dc, r - dr)) c -= dc, r -= dr;
    std::vector<std::pair<int, int>> run;
    for (; Filled(board, c, r); c += dc, r += dr) run.push_back({c, r});
    return run;
}

// Checks the move from the board before it to the board after it: one line, no gap, joined to
// the board or on the centre, every word formed in the word list; returns the score of the
// words formed, -1 when the move is not legal.
int IndependentScore(const uint8_t* before, const uint8_t* after, const std::set<std::string>& words,
                     std::string* why) {
    std::vector<std::pair<int, int>> placed;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c)
            if (!before[r * 16 + c] && after[r * 16 + c]) placed.push_back({c, r});
    if (placed.empty()) return *why = "nothing placed", -1;
    bool sameRow = true, sameColumn = true;
    for (auto [c, r] : placed) {
        sameRow = sameRow && r == placed[0].second;
        sameColumn = sameColumn && c == placed[0].first;
    }
    if (!sameRow && !sameColumn) return *why = "not in one line", -1;
    int direction = sameRow && placed.size() > 1 ? kAcross : sameColumn && placed.size() > 1 ? kDown : -1;
    bool emptyBefore = true;
    for (int i = 0; i < 16 * 16; ++i) emptyBefore = emptyBefore && !before[i];
    bool joined = false;
    for (auto [c, r] : placed) {
        if (emptyBefore && c == 7 && r == 7) joined = true;
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (Filled(before, c + dc, r + dr)) joined = true;
    }
    if (!joined) return *why = "not joined", -1;
    std::set<std::vector<std::pair<int, int>>> runs;
    for (auto [c, r] : placed)
        for (int d : {kAcross, kDown}) {
            auto run = RunThrough(after, c, r, d);
            if (run.size() >= 2) runs.insert(run);
        }
    if (direction != -1) {
        auto line = RunThrough(after, placed[0].first, placed[0].second, direction);
        for (auto sq : placed)
            if (std::find(line.begin(), line.end(), sq) == line.end()) return *why = "gap", -1;
    }
    if (runs.empty()) return *why = "no word", -1;
    int total = 0;
    for (const auto& run : runs) {
        std::string word;
        int sum = 0, multiplier = 1;
        for (auto [c, r] : run) {
            char letter = static_cast<char>(after[r * 16 + c]);
            word += static_cast<char>(letter | 0x20);
            int value = letter >= 'a' && letter <= 'z' ? g_GameRules.m_LetterValues[letter & 0x1F] : 0;
            if (!before[r * 16 + c]) {
                uint8_t premium = g_GameRules.Premium(r, c);
                if (premium == kPremiumDoubleLetter) value *= 2;
                if (premium == kPremiumTripleLetter) value *= 3;
                if (premium == kPremiumDoubleWord) multiplier *= 2;
                if (premium == kPremiumTripleWord) multiplier *= 3;
            }
            sum += value;
        }
        if (!words.count(word)) return *why = "not a word: " + word, -1;
        total += sum * multiplier;
    }
    if (static_cast<int>(placed.size()) >= 7) total += 50;
    return total;
}

void CountAll(CGame* g, int32_t* counts) {
    for (int c = 0; c < kLetterCodes; ++c) counts[c] = g->m_Bag.m_Counts[c];
    for (int i = 1; i <= g->m_nPlayerCount; ++i)
        for (int k = 0; k < 7; ++k)
            if (g->m_pPlayers[i]->m_Rack[k] != '_' && g->m_pPlayers[i]->m_Rack[k])
                ++counts[g->m_pPlayers[i]->m_Rack[k] & 0x1F];
    for (uint8_t sq : g->m_Board) {
        if (sq >= 'a' && sq <= 'z')
            ++counts[sq & 0x1F];
        else if (sq >= 'A' && sq <= 'Z')
            ++counts[0];
    }
}

// Compares the parts of two games that a save must keep.
void ExpectSameGame(CGame* a, CGame* b) {
    EXPECT_EQ(std::memcmp(a->m_Bag.m_Counts, b->m_Bag.m_Counts, sizeof a->m_Bag.m_Counts), 0);
    EXPECT_EQ(std::memcmp(a->m_Bag.m_Order, b->m_Bag.m_Order, sizeof a->m_Bag.m_Order), 0);
    EXPECT_EQ(a->m_Bag.m_nTilesLeft, b->m_Bag.m_nTilesLeft);
    EXPECT_EQ(a->m_nPlayerToMove, b->m_nPlayerToMove);
    EXPECT_EQ(a->m_nConsecutivePasses, b->m_nConsecutivePasses);
    for (int i = 1; i <= a->m_nPlayerCount; ++i) {
        EXPECT_EQ(a->m_pPlayers[i]->m_nTotal, b->m_pPlayers[i]->m_nTotal);
        EXPECT_STREQ(a->m_pPlayers[i]->m_RackAtTurnStart, b->m_pPlayers[i]->m_RackAtTurnStart);
    }
    ASSERT_EQ(MoveTreeCount(a->m_pMoveTree), MoveTreeCount(b->m_pMoveTree));
    for (int n = 1; n <= MoveTreeCount(a->m_pMoveTree); ++n) {
        uint8_t x[kHistoryRecordSize], y[kHistoryRecordSize];
        WriteHistoryRecord(*MoveTreeRecordAt(a->m_pMoveTree, n), x);
        WriteHistoryRecord(*MoveTreeRecordAt(b->m_pMoveTree, n), y);
        EXPECT_EQ(std::memcmp(x, y, sizeof x), 0) << "record " << n;
    }
    // The board of the reloaded game, replayed from its history, is the live board.
    GoToLastHistoryRecord(b);
    ReplayToMove(b, GetCurrentHistoryRecord(b), false);
    EXPECT_EQ(std::memcmp(a->m_Board, b->m_Board, sizeof a->m_Board), 0);
}

void PlayGames(CGame* g, int language, int games) {
    // The records made for the reloads take the user's language, here the games' own.
    game_test::SetTestUserLanguage(language);
    const engine_test::WordList& list = engine_test::Words(language);
    ASSERT_FALSE(list.words.empty()) << "the dictionaries of the build are needed";
    std::set<std::string> words(list.words.begin(), list.words.end());
    int legalMoves = 0;
    for (int n = 0; n < games; ++n) {
        SCOPED_TRACE("language " + std::to_string(language) + " game " + std::to_string(n));
        LxSrand(1000u * static_cast<unsigned>(language) + static_cast<unsigned>(n));
        g->m_nLanguage = language;
        g->m_nGameType = kGameClassic;
        g->m_nSubMode = kSubModeStandard;
        g_GameRules.SetUp(language, 7);
        for (int i = 1; i <= 2; ++i) {
            g->m_pPlayers[i]->m_nKind = kPlayerComputer;
            g->m_pPlayers[i]->m_pProfile->m_nDictionaryLevel = -1;
        }
        computer_game::Begin(g);
        int32_t expectedTotals[3] = {};
        int saveAt = 2 + LxRand() % 20;
        computer_game::Play(g, 200, [&](const computer_game::Turn& turn) {
            CPlayer* p = turn.player;
            if (turn.word) {
                std::string why;
                int score = IndependentScore(turn.boardBefore, g->m_Board, words, &why);
                ASSERT_GE(score, 0) << why << " " << turn.move.m_szWord;
                ASSERT_EQ(score, turn.move.m_nScore) << turn.move.m_szWord;
                ++legalMoves;
                expectedTotals[p->m_nIndex] += score;
            } else {
                ASSERT_EQ(std::memcmp(turn.boardBefore, g->m_Board, sizeof g->m_Board), 0)
                    << "a pass or an exchange leaves the board";
            }
            int32_t counts[kLetterCodes];
            CountAll(g, counts);
            ASSERT_EQ(std::memcmp(counts, g_GameRules.m_TileCounts, sizeof counts), 0) << "tiles conserved";
            if (turn.number == saveAt) {
                std::vector<uint8_t> image;
                ASSERT_TRUE(BuildSavedGameImage(g, &image));
                CGame* loaded = new CGame();
                ASSERT_GE(ReadSavedGame(loaded, image.data(), image.size()), 0);
                ExpectSameGame(g, loaded);
                FreeMoveTree(loaded->m_pMoveTree);
                loaded->m_pMoveTree = nullptr;
                delete loaded;
                // A new record takes the user's language; the game's own comes back as a loaded
                // game's does.
                g_GameRules.SetUp(language, 7);
                SelectDictionary(language);
            }
        });
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_NE(g->m_nState, kGamePlaying);
        // The end adjustments: each rack's value taken off, the one who went out gains them.
        int lost = 0;
        CPlayer* out = nullptr;
        for (int i = 1; i <= 2; ++i) {
            int value = 0, tiles = 0;
            for (int k = 0; k < 7; ++k) {
                char c = g->m_pPlayers[i]->m_Rack[k];
                if (c && c != '_') ++tiles, value += g_GameRules.m_LetterValues[c & 0x1F];
            }
            if (tiles == 0) out = g->m_pPlayers[i];
            expectedTotals[i] -= value;
            lost += value;
        }
        if (out) expectedTotals[out->m_nIndex] += lost;
        // The step settled the final scores at the end of the game.
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(g->m_pPlayers[i]->m_nTotal, expectedTotals[i]) << "player " << i;
    }
    EXPECT_GT(legalMoves, games * 5);
}

TEST_F(SelfPlayTest, EnglishGames) {
    PlayGames(game, 0, kGamesPerLanguage);
}
TEST_F(SelfPlayTest, FrenchGames) {
    PlayGames(game, 1, kGamesPerLanguage);
}

} // namespace
