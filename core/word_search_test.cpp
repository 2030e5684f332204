// The word search against a brute-force generator over the real dictionaries, and hand-checked
// cases of scoring, blanks, cross-checks, the pending move and the board words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/engine_test_support.h"
#include "core/found_words.h"
#include "core/game_rules.h"
#include "core/move_oracle_test_support.h"
#include "core/word_graph.h"
#include "testing/service_doubles.h"

using namespace engine_test;


namespace {

// ---------------------------------------------------------------------------------------------
// Seeded positions from random self-play.

struct Bag {
    std::vector<char> tiles; // 'a'-'z', '`' a blank
    // The bag starts with every tile of the rules' set: code 0 is the blank and codes 1 to 26 are
    // the letters, so code 3 pushes 'c' m_TileCounts[3] times.
    explicit Bag(const GameRules& rules) {
        for (int code = 0; code < 27; ++code)
            for (int n = 0; n < rules.m_TileCounts[code]; ++n)
                tiles.push_back(code ? static_cast<char>('a' + code - 1) : '`');
    }
    // Draws without putting back and returns fewer than n tiles when the bag runs out; an n of
    // zero or less gives an empty rack. Taking the remainder of the raw mt19937 output, instead of
    // a standard distribution, keeps the draws the same under every standard library.
    std::string Draw(std::mt19937& random, int n) {
        std::string rack;
        for (int i = 0; i < n && !tiles.empty(); ++i) {
            size_t at = random() % tiles.size();
            rack += tiles[at];
            tiles.erase(tiles.begin() + static_cast<long>(at));
        }
        return rack;
    }
};

// Lays a generated move on a board of 16 cells a row. A three-letter move across from column 5,
// row 7 goes to cells 7 * 16 + 5 = 117 to 119.
void Apply(uint8_t* board, const MoveRecord& move) {
    for (int i = 0; i < move.m_nLength; ++i) {
        int c = move.m_nDirection == kAcross ? move.m_nColumn + i : move.m_nColumn;
        int r = move.m_nDirection == kAcross ? move.m_nRow : move.m_nRow + i;
        // A square that already holds a tile keeps it, so the case of a board tile, upper case for
        // a blank, never changes under a later word.
        if (!board[r * 16 + c]) board[r * 16 + c] = static_cast<uint8_t>(move.m_szWord[i]);
    }
}

// A multiset, not a set, so that a move the engine reports twice differs from the oracle's single
// one. The score is part of the key, so a wrong score shows up as a wrong move too.
std::multiset<std::string> Keys(const std::vector<MoveRecord>& moves) {
    std::multiset<std::string> keys;
    for (const MoveRecord& m : moves)
        keys.insert(Key(m.m_szWord, m.m_nColumn, m.m_nRow, m.m_nDirection, m.m_nScore));
    return keys;
}

// What a holds beyond b, counted with repeats: a key held twice in a and once in b is listed once.
// set_difference needs sorted input, which a multiset gives. The text stops after 12 keys and then
// tells the total.
std::string Difference(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
    std::vector<std::string> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    std::string text;
    for (size_t i = 0; i < only.size() && i < 12; ++i) text += "  " + only[i] + "\n";
    if (only.size() > 12) text += "  ... " + std::to_string(only.size()) + " in all\n";
    return text;
}

// Prints the 15 by 15 playing squares and passes over the sixteenth cell of each row.
std::string BoardText(const uint8_t* board) {
    std::string text;
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 15; ++c) text += board[r * 16 + c] ? static_cast<char>(board[r * 16 + c]) : '.';
        text += '\n';
    }
    return text;
}

// Plays `turns` random moves from the empty board, then draws a rack of rackLength tiles (with
// `blanks` blanks taken first when the bag has them) and compares the engine with the oracle.
void CheckPositions(int language, unsigned seed, int positions) {
    // GTEST_SKIP and ASSERT_TRUE return from the function they stand in, so this helper has to
    // return void, and a test should do nothing after calling it.
    if (Words(language).words.empty()) GTEST_SKIP() << "the dictionaries are not built";
    ASSERT_TRUE(LoadLanguage(language));
    // One generator serves all the positions in turn, so an added or removed draw anywhere in the
    // loop changes every position after it.
    std::mt19937 random(seed);
    for (int n = 0; n < positions; ++n) {
        CollectingEngine engine;
        uint8_t board[16 * 16] = {};
        Bag bag(g_GameRules);
        // Every fifth position keeps the empty board, so the first move is tested as well; the
        // others get 0 to 29 turns of play.
        int turns = n % 5 == 0 ? 0 : static_cast<int>(random() % 30);
        // With more than 7 tiles in the bag, each turn draws a full rack and leaves at least one
        // tile, so the final rack is never drawn from a bag emptied by the play alone.
        for (int t = 0; t < turns && bag.tiles.size() > 7; ++t) {
            std::string rack = bag.Draw(random, 7);
            std::vector<MoveRecord> moves = engine.Generate(board, rack.c_str());
            // Stays all zero when the rack allows no move; the loop below then returns the whole
            // rack to the bag.
            int32_t used[kLetterCodes] = {};
            if (!moves.empty()) {
                const MoveRecord& move = moves[random() % moves.size()];
                Apply(board, move);
                std::copy(move.m_Used, move.m_Used + kLetterCodes, used);
            }
            // The tiles not played go back to the bag.
            for (char ch : rack) {
                // The low five bits turn a rack character into its letter code: '`' (0x60) gives
                // 0, 'a' (0x61) gives 1 and 'z' gives 26. Each played tile is struck off once, so
                // of two e's with one played, the second goes back.
                if (used[ch & 0x1F] > 0)
                    --used[ch & 0x1F];
                else
                    bag.tiles.push_back(ch);
            }
        }
        // Position 4 gets a single tile and position 5 gets 2 to 6 tiles, and so on every nine
        // positions; the rest get a full rack of 7.
        int rackLength = n % 9 == 4 ? 1 : n % 9 == 5 ? static_cast<int>(2 + random() % 5) : 7;
        // The first test wins: position 2 asks for two blanks, but position 25, which meets both
        // conditions (25 % 6 is 1 and 25 % 23 is 2), asks for one.
        int blanks = n % 6 == 1 ? 1 : n % 23 == 2 ? 2 : 0;
        std::string rack;
        for (int b = 0; b < blanks; ++b) {
            auto it = std::find(bag.tiles.begin(), bag.tiles.end(), '`');
            if (it != bag.tiles.end()) {
                bag.tiles.erase(it);
                rack += '`';
            }
        }
        // Position 94 has a length of 1 and asks for two blanks; if the bag gives both, the count
        // here is -1 and Draw adds nothing. When blanks were asked for, another blank drawn here
        // stays in the rack.
        std::string drawn = bag.Draw(random, rackLength - static_cast<int>(rack.size()));
        for (char ch : drawn) rack += ch == '`' && blanks == 0 ? 'e' : ch; // no stray blanks
        Position p;
        for (int r = 0; r < 15; ++r)
            for (int c = 0; c < 15; ++c) p.board[r][c] = board[r * 16 + c];
        for (char ch : rack) ++p.rack[ch & 0x1F];
        // Engine and oracle must work at the same level, or they would search different word sets
        // and the comparison would mean nothing.
        p.level = n % 7 == 3 ? static_cast<int>(random() % 2) : -1;
        engine.profile.m_nDictionaryLevel = p.level;
        std::multiset<std::string> got = Keys(engine.Generate(board, rack.c_str()));
        std::multiset<std::string> want = BruteForce(language, p);
        EXPECT_EQ(got, want) << "position " << n << ", rack \"" << rack << "\", level " << p.level << "\n"
                             << BoardText(board) << "found but not legal:\n"
                             << Difference(got, want) << "legal but not found:\n"
                             << Difference(want, got);
        // EXPECT_EQ does not leave the function, so this return ends the run at the first position
        // that differs, with one report to read instead of many.
        if (got != want) return;
    }
}

// The fixed seed makes a failing position come back on the next run. Raising the count leaves the
// first 150 positions as they are, since the later ones only draw further along the same sequence.
TEST(WordSearchOracle, EnglishPositionsGiveExactlyTheBruteForceMoves) {
    CheckPositions(kLanguageEnglish, 20261231u, 150);
}

TEST(WordSearchOracle, FrenchPositionsGiveExactlyTheBruteForceMoves) {
    CheckPositions(kLanguageFrench, 7u, 100);
}

// ---------------------------------------------------------------------------------------------
// Hand-checked cases

// The score of the move found at that place, or -1 when no such move was found.
int ScoreOf(const std::vector<MoveRecord>& moves, const char* word, int column, int row, int direction) {
    // The comparison minds the case, so "toO" and "tOo" are different moves: an upper-case letter
    // is a blank.
    for (const MoveRecord& m : moves)
        if (std::strcmp(m.m_szWord, word) == 0 && m.m_nColumn == column && m.m_nRow == row &&
            m.m_nDirection == direction)
            return m.m_nScore;
    return -1;
}

class WordSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy comes before the skip because GoogleTest runs TearDown even when SetUp skips or
        // fails; otherwise TearDown would overwrite the global rules with an unfilled keptRules.
        keptRules = g_GameRules;
        if (Words(kLanguageEnglish).words.empty()) GTEST_SKIP() << "the dictionaries are not built";
        ASSERT_TRUE(LoadLanguage(kLanguageEnglish));
        services::Reset();
    }
    // The board layouts the game's sub-modes choose are the standard one again.
    void TearDown() override { g_GameRules = keptRules; }
    GameRules keptRules;
};

// Words are spelled as the engine spells them, a blank in upper case. When boardWord is null the
// three board fields are not read.
struct ScoringCase {
    const char* name;
    const char* boardWord; // placed at (boardColumn, boardRow, boardDirection); none: empty board
    int boardColumn, boardRow, boardDirection;
    const char* rack;
    const char* word;
    int column, row, direction;
    int score;
};

// English values: a e i l n o r s t u 1, d g 2, b c m p 3, f h v w y 4, k 5, j x 8, q z 10.
// Centre (7,7) doubles the word; (0,0) and (0,7) triple it; (6,6) doubles the letter.
const ScoringCase kScoringCases[] = {
    {"first word doubled on the centre", nullptr, 0, 0, 0, "cat", "cat", 5, 7, kAcross, 10},
    {"first word down from the centre", nullptr, 0, 0, 0, "cat", "cat", 7, 7, kDown, 10},
    {"a premium under a board tile counts no more", "cat", 5, 7, kAcross, "s", "cats", 5, 7, kAcross, 6},
    {"two triple-word squares multiply", "lat", 2, 0, kAcross, "reion", "relation", 0, 0, kAcross, 72},
    {"the cross word takes the double letter", "ha", 6, 4, kDown, "to", "to", 6, 6, kAcross, 3 + 7},
    {"a blank on the board scores 0 in the cross word", "hA", 6, 4, kDown, "to", "to", 6, 6, kAcross, 3 + 6},
    {"a blank from the rack scores 0", "ha", 6, 4, kDown, "`o", "To", 6, 6, kAcross, 1 + 5},
    {"all seven tiles add 50", nullptr, 0, 0, 0, "retains", "retains", 1, 7, kAcross, 16 + 50},
};

// Traced for "relation" over "lat": the five placed letters and the three on the board are worth 1
// each, so 8, and the two triple-word squares give 8 * 3 * 3 = 72. For "to" under "ha", the
// doubled t gives 2 + 1 = 3 across and 4 + 1 + 2 = 7 in "hat". The seven letters of "retains"
// reach 16 because one of them stands on a double letter: (7 + 1) * 2.
TEST_F(WordSearchTest, ScoresFollowTheRules) {
    for (const ScoringCase& c : kScoringCases) {
        Board board;
        if (c.boardWord) board.Put(c.boardColumn, c.boardRow, c.boardDirection, c.boardWord);
        CollectingEngine engine;
        std::vector<MoveRecord> moves = engine.Generate(board.cells, c.rack);
        // A move that was not found comes back as -1, so it fails here just like a wrong score.
        EXPECT_EQ(ScoreOf(moves, c.word, c.column, c.row, c.direction), c.score) << c.name;
    }
}

TEST_F(WordSearchTest, EveryFirstMoveCoversTheCentreOnceInEachDirection) {
    Board board;
    CollectingEngine engine;
    std::vector<MoveRecord> moves = engine.Generate(board.cells, "cat");
    // An empty list would pass the loop below without checking anything.
    ASSERT_FALSE(moves.empty());
    int across = 0, down = 0;
    for (const MoveRecord& m : moves) {
        // A three-letter word across from column 5 ends at column 7 and covers the centre (5 + 3 =
        // 8 > 7); from column 4 it stops one square short (4 + 3 = 7).
        bool covers = m.m_nDirection == kAcross
                          ? m.m_nRow == 7 && m.m_nColumn <= 7 && m.m_nColumn + m.m_nLength > 7
                          : m.m_nColumn == 7 && m.m_nRow <= 7 && m.m_nRow + m.m_nLength > 7;
        EXPECT_TRUE(covers) << m.m_szWord;
        // Only the placement that starts on the centre is counted, so each direction should give
        // it once; a search that reached it from two anchors would count 2.
        if (std::strcmp(m.m_szWord, "cat") == 0 && m.m_nColumn == 7 && m.m_nRow == 7)
            ++(m.m_nDirection == kAcross ? across : down);
    }
    EXPECT_EQ(across, 1);
    EXPECT_EQ(down, 1);
}

TEST_F(WordSearchTest, ABlankStandsOnlyForALetterTheRackLacksAndIsMovedToItsTwins) {
    Board board;
    CollectingEngine engine;
    std::vector<MoveRecord> moves = engine.Generate(board.cells, "to`");
    // "too": the real o first, the blank second, and the variant with the blank first; the
    // blank scores nothing, whichever square it takes.
    EXPECT_EQ(ScoreOf(moves, "toO", 5, 7, kAcross), 4);
    // RecordWord makes this one from "toO" by swapping the blank with the real o. Both score t 1 +
    // o 1 + blank 0 = 2, doubled by the centre to 4; in "toO" the blank itself lies on the centre
    // and still brings the word factor.
    EXPECT_EQ(ScoreOf(moves, "tOo", 5, 7, kAcross), 4);
    // The rack holds a t, so the blank never stands for the only t of a word.
    EXPECT_EQ(ScoreOf(moves, "Too", 5, 7, kAcross), -1);
    for (const MoveRecord& m : moves) {
        for (const char* p = m.m_szWord; *p; ++p) {
            if (*p == 'T' || *p == 'O') {
                // Setting bit 0x20 gives the lower-case letter. Only T and O are looked at because
                // the rack holds those two; for any other letter the blank is the only tile there
                // is.
                EXPECT_NE(std::strchr(m.m_szWord, *p | 0x20), nullptr)
                    << m.m_szWord << ": a blank for a held letter";
            }
        }
    }
}

// Any tile on (7,7) would join the two q's into a down run q?q, which is no word, so the
// cross-check of that square admits no letter for an across word, and no down word can pass
// through it either.
TEST_F(WordSearchTest, ASquareNoLetterFitsBlocksEveryPlacementThroughIt) {
    Board board;
    board.Put(7, 6, kAcross, "q");
    board.Put(7, 8, kAcross, "q");
    CollectingEngine engine;
    std::vector<MoveRecord> moves = engine.Generate(board.cells, "aeiouts");
    ASSERT_FALSE(moves.empty());
    for (const MoveRecord& m : moves) {
        bool covers = m.m_nDirection == kAcross
                          ? m.m_nRow == 7 && m.m_nColumn <= 7 && m.m_nColumn + m.m_nLength > 7
                          : m.m_nColumn == 7 && m.m_nRow <= 7 && m.m_nRow + m.m_nLength > 7;
        EXPECT_FALSE(covers) << m.m_szWord << " covers the square between the two q";
    }
}

// ---------------------------------------------------------------------------------------------
// The game's part: the human's pending move, Anagram, "7 sur 8", CrossAgrams.

TEST_F(WordSearchTest, AHumanWordTheSearchMakesIsScoredWithTheHumansBlank) {
    CurrentGame current;
    ASSERT_TRUE(current.Ready());
    // SeeksHumanMove needs a human to move, a pending move and a clear found flag; without this
    // line the words would go to the candidate list as usual.
    current.Player().m_nKind = kPlayerHuman;
    MoveRecord pending{};
    std::strcpy(pending.m_szWord, "tOo");
    pending.m_nColumn = 5;
    pending.m_nRow = 7;
    pending.m_nDirection = kAcross;
    current.game->m_pPendingMove = &pending;
    Board board;
    CollectingEngine engine;
    std::vector<MoveRecord> moves = engine.Generate(board.cells, "to`");
    EXPECT_TRUE(moves.empty()); // nothing becomes a candidate while a human's word is checked
    EXPECT_EQ(current.game->m_bPendingMoveFound, 1);
    EXPECT_STREQ(pending.m_szWord, "tOo");
    EXPECT_EQ(pending.m_nScore, 4);
    // The match ignores case, so the search may first meet the word as "toO". OnWordFound then
    // scores the human's own spelling again and copies that record back, which is why the blank is
    // recorded at index 1 and the real o at index 2.
    EXPECT_EQ(pending.m_Placed[1], '`');
    EXPECT_EQ(pending.m_Placed[2], 'o');
    EXPECT_EQ(pending.m_Used[0], 1);
}

TEST_F(WordSearchTest, AHumanWordTheSearchCannotMakeLeavesTheFoundFlagClear) {
    CurrentGame current;
    ASSERT_TRUE(current.Ready());
    current.Player().m_nKind = kPlayerHuman;
    MoveRecord pending{};
    std::strcpy(pending.m_szWord, "ot"); // not a word
    pending.m_nColumn = 7;
    pending.m_nRow = 7;
    current.game->m_pPendingMove = &pending;
    Board board;
    CollectingEngine engine;
    engine.Generate(board.cells, "to");
    EXPECT_EQ(current.game->m_bPendingMoveFound, 0);
    std::strcpy(pending.m_szWord, "to"); // a word, but off the centre
    // Now the letters match but the place cannot: "to" from column 2 covers columns 2 and 3 and
    // never the centre. The first search left the flag at 0, so this one still looks for the
    // pending move.
    pending.m_nColumn = 2;
    engine.Generate(board.cells, "to");
    EXPECT_EQ(current.game->m_bPendingMoveFound, 0);
}

TEST_F(WordSearchTest, TheAnagramGameStopsAtTheFirstWordOfItsLength) {
    CurrentGame current;
    ASSERT_TRUE(current.Ready());
    current.game->m_nSubMode = kSubModeAnagram;
    current.game->m_nAnagramLength = 7;
    g_GameRules.m_nBoardSize = 7;
    g_GameRules.SetBoardLayoutFor(3, true, kSubModeAnagram);
    Board board;
    board.Put(3, 3, kAcross, "zzz"); // the game's board is not searched in this game
    quickBot2usingDawg engine;
    AIProfile profile;
    profile.m_nDictionaryLevel = -1;
    engine.SetProfile(&profile);
    engine.SetRules(&g_GameRules);
    engine.SetUpPosition16(board.cells, "retains", false, false);
    // The set-up has to come before GenerateStep, since it provides the rack and the board that
    // the generation reads.
    engine.GenerateStep();
    EXPECT_EQ(current.game->m_bAnagramFound, 1);
    ASSERT_EQ(engine.CandidateCount(), 1);
    const MoveRecord* move = engine.GetCandidate(0);
    EXPECT_EQ(move->m_nLength, 7);
    EXPECT_EQ(move->m_nColumn, 0);
    EXPECT_EQ(move->m_nRow, 0);
    EXPECT_EQ(move->m_nDirection, kAcross);
    // The letters of "retains" form several words of seven letters, so the test asks for any valid
    // word instead of a particular one.
    EXPECT_TRUE(WordGraph::IsWord(move->m_szWord));
    current.game->m_Board[5 * kBoardSide + 5] = 'q';
    engine.SetUpPosition16(board.cells, "retains", false, false);
    EXPECT_EQ(current.game->m_Board[5 * kBoardSide + 5], 0); // the game's board is emptied too
}

TEST_F(WordSearchTest, SevenOfEightGivesTheBonusForSevenTilesAndDropsEight) {
    CurrentGame current;
    ASSERT_TRUE(current.Ready());
    current.game->m_nSubMode = kSubModeSevenOfEight;
    g_GameRules.SetBoardLayoutFor(7, true, kSubModeSevenOfEight);
    // The cases below depend on a rack of eight, where seven tiles are not the whole rack and
    // ScoreWord has to grant kBingoBonus for them itself.
    ASSERT_EQ(g_GameRules.RackSize(), 8);
    Board board;
    CollectingEngine engine;
    std::vector<MoveRecord> moves = engine.Generate(board.cells, "relation");
    // Both words would use all eight tiles, and OnWordFound returns before AddCandidate when more
    // than seven are used, so neither becomes a candidate.
    EXPECT_EQ(ScoreOf(moves, "relation", 0, 7, kAcross), -1);
    EXPECT_EQ(ScoreOf(moves, "oriental", 0, 7, kAcross), -1);
    for (const MoveRecord& m : moves) {
        int used = 0;
        for (int code = 0; code < kLetterCodes; ++code) used += m.m_Used[code];
        EXPECT_LT(used, 8) << m.m_szWord;
        // Asks that a move of seven tiles score above 50; a move of fewer tiles may have any
        // score.
        EXPECT_EQ(m.m_nScore > 50, used == 7 || m.m_nScore > 50) << m.m_szWord;
    }
    // "entail" plus one: seven tiles of the eight, 50 more. e n t a i l + o is "toenail".
    EXPECT_EQ(ScoreOf(moves, "toenail", 1, 7, kAcross), 16 + 50);
}

// ---------------------------------------------------------------------------------------------
// Words on the board

TEST_F(WordSearchTest, AnUnknownBoardWordIsShownOncePerPositionAndMovesAreStillFound) {
    Board board;
    // The last reported board is static in the search and outlives each engine, so a test that set
    // up this same board earlier in the process would keep the first message from showing. The
    // three tiles also form single-tile columns, which are not words to check, hence one message
    // only.
    board.Put(7, 7, kAcross, "xqj");
    CollectingEngine engine;
    EXPECT_FALSE(engine.SetUpPosition16(board.cells, "aeirst", false, false));
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], "Un mot inconnu se trouve sur le plateau xqj");
    // The board equals the one last reported, so no message is shown, yet the result is still
    // false: being silent does not make the word known.
    EXPECT_FALSE(engine.SetUpPosition16(board.cells, "aeirst", false, false));
    EXPECT_EQ(services::g_Shown.size(), 1u);
    engine.GenerateStep();
    EXPECT_GT(engine.CandidateCount(), 0);
    // Another position with the same word shows it again.
    board.Put(0, 0, kAcross, "at");
    // "at" is a word, so the only new message is the one for "xqj", brought back because the board
    // differs from the stored one.
    EXPECT_FALSE(engine.SetUpPosition16(board.cells, "aeirst", false, false));
    EXPECT_EQ(services::g_Shown.size(), 2u);
}

TEST_F(WordSearchTest, ACrossAgramsBoardIsNotChecked) {
    CurrentGame current;
    ASSERT_TRUE(current.Ready());
    current.game->m_nGameType = kGameCrossAgrams;
    Board board;
    board.Put(7, 7, kAcross, "qjx");
    CollectingEngine engine;
    // BoardRunWords returns true for this game type before it looks at any line; in another game
    // "qjx" would give false and a message.
    EXPECT_TRUE(engine.SetUpPosition16(board.cells, "aeirst", false, false));
    EXPECT_TRUE(services::g_Shown.empty());
}

TEST_F(WordSearchTest, BoardWordsAreCollectedInBothDirections) {
    Board board;
    board.Put(3, 7, kAcross, "caT");
    // The c at (3,7) belongs to both words. Rows 5 and 6 and columns 4 and 5 hold one tile each,
    // and a run of one is not collected, so the count is two.
    board.Put(3, 5, kDown, "arc");
    CollectingEngine engine;
    EXPECT_TRUE(engine.SetUpPosition16(board.cells, "e", false, false));
    MoveRecord list[4];
    ASSERT_EQ(engine.CollectBoardWords(list, 4), 2);
    // Across lines are walked before down lines, which fixes the order of the list, and the blank
    // T comes out in lower case.
    EXPECT_STREQ(list[0].m_szWord, "cat");
    EXPECT_EQ(GetPackedPosition(list[0]), PackPosition(3, 7, kAcross, 3));
    EXPECT_STREQ(list[1].m_szWord, "arc");
    EXPECT_EQ(GetPackedPosition(list[1]), PackPosition(3, 5, kDown, 3));
    EXPECT_EQ(engine.CollectBoardWords(list, 1), 1); // never past the caller's room
}

// ---------------------------------------------------------------------------------------------
// Dictionary searches against a filter over the word list

std::multiset<std::string> Lowered(const FoundWordList& list) {
    // Letters from blanks and stars come out in upper case, so the case is folded before
    // comparing. The multiset keeps repeats, so a word the search adds twice fails the test.
    std::multiset<std::string> words;
    for (int i = 0; i < list.Count(); ++i) {
        std::string w = list.WordAt(i);
        for (char& ch : w) ch = static_cast<char>(ch | 0x20);
        words.insert(w);
    }
    return words;
}

// Words whose letters, less the given ones, leave at most `blanks` letters (exactly, with all).
std::multiset<std::string> MadeFrom(const char* letters, int blanks, bool all) {
    std::multiset<std::string> words;
    for (const std::string& w : Words(kLanguageEnglish).words) {
        // Filled afresh for each word because the count below uses it up. For "ret" and one blank,
        // "tree" takes t, r and e and lacks one e: 1 missing, and its length 4 equals 3 + 1, so it
        // belongs even to the exact search.
        int counts[27] = {};
        for (const char* p = letters; *p; ++p) ++counts[*p & 0x1F];
        int missing = 0;
        for (char ch : w)
            if (counts[ch & 0x1F]-- <= 0) ++missing;
        int total = static_cast<int>(std::strlen(letters)) + blanks;
        if (missing <= blanks && (!all || static_cast<int>(w.size()) == total)) words.insert(w);
    }
    return words;
}

// Takes a plain function pointer, so the lambdas passed to it must capture nothing.
std::multiset<std::string> Matching(bool (*match)(const std::string&)) {
    std::multiset<std::string> words;
    for (const std::string& w : Words(kLanguageEnglish).words)
        if (match(w)) words.insert(w);
    return words;
}

TEST_F(WordSearchTest, DictionarySearchesFindWhatTheWordListHolds) {
    FoundWordList list;
    CollectingEngine engine;
    engine.SetFoundWordList(&list);
    struct Case {
        const char* text;
        int mode;
        std::multiset<std::string> want;
    } cases[] = {
        {"retains", kFindAnagram, MadeFrom("retains", 0, true)},
        {"retains", kFindSubAnagram, MadeFrom("retains", 0, false)},
        {"ret`", kFindAnagram, MadeFrom("ret", 1, true)},
        {"*?ique", kFindPattern, Matching([](const std::string& w) {
             // The star may stand for no letter and the question mark for exactly one, so the
             // shortest match has 1 + 4 = 5 letters.
             return w.size() >= 5 && w.compare(w.size() - 4, 4, "ique") == 0;
         })},
        {"qu?z*", kFindPattern, Matching([](const std::string& w) {
             return w.size() >= 4 && w.compare(0, 2, "qu") == 0 && w[3] == 'z';
         })},
    };
    for (Case& c : cases) {
        // FindWords adds to the list and does not empty it, so the words of the case before would
        // otherwise count here.
        list.Clear();
        engine.FindWords(c.text, c.mode);
        EXPECT_EQ(list.m_nMode, c.mode);
        // Guards the comparison: with nothing expected, a search that finds nothing would pass.
        EXPECT_FALSE(c.want.empty()) << c.text;
        EXPECT_EQ(Lowered(list), c.want) << c.text << " mode " << c.mode;
    }
}

TEST_F(WordSearchTest, PatternLettersComeOutInLowerCaseAndStarLettersInUpperCase) {
    FoundWordList list;
    CollectingEngine engine;
    engine.SetFoundWordList(&list);
    engine.FindWords("*?ique", kFindPattern);
    std::set<std::string> words;
    for (int i = 0; i < list.Count(); ++i) words.insert(list.WordAt(i));
    // The star takes U and the question mark N; only letters typed in the pattern stay in lower
    // case.
    EXPECT_EQ(words.count("UNique"), 1u);
    engine.FindWords("ret`", kFindAnagram);
    list.Clear();
    engine.FindWords("ret`", kFindAnagram);
    words.clear();
    for (int i = 0; i < list.Count(); ++i) words.insert(list.WordAt(i));
    EXPECT_EQ(words.count("treE"), 1u); // the real e first, the blank for the second
}

TEST_F(WordSearchTest, CountOnlyModeCountsEveryMatchPastTheListSize) {
    FoundWordList list;
    CollectingEngine engine;
    engine.SetFoundWordList(&list);
    engine.FindWords("*ing", kFindCountOnly);
    size_t want = Matching([](const std::string& w) {
                      return w.size() >= 3 && w.compare(w.size() - 3, 3, "ing") == 0;
                  }).size();
    EXPECT_GT(want, static_cast<size_t>(kMaxFoundWords));
    EXPECT_EQ(static_cast<size_t>(list.Count()), want);
    // This mode only counts, so no word is stored to be read back, and the total can pass the
    // list's size.
    EXPECT_EQ(list.WordAt(0), nullptr);
    list.Clear();
    engine.FindWords("*ing", 5); // no such mode: nothing happens
    EXPECT_EQ(list.Count(), 0);
    // FindWords turns away mode 5 before it writes m_nMode, and Clear leaves the mode alone, so
    // the value from the search above is still there.
    EXPECT_EQ(list.m_nMode, kFindCountOnly);
}

} // namespace
