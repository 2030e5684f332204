// Tests of the letter sets and board layouts against the published standard sets of the game.
#include "core/game_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Tile {
    char letter; // '?' the blank
    int count;
    int value;
};

// The published English distribution: 100 tiles.
const Tile kEnglishStandard[] = {
    {'?', 2, 0}, {'a', 9, 1}, {'b', 2, 3}, {'c', 2, 3},  {'d', 4, 2}, {'e', 12, 1}, {'f', 2, 4},
    {'g', 3, 2}, {'h', 2, 4}, {'i', 9, 1}, {'j', 1, 8},  {'k', 1, 5}, {'l', 4, 1},  {'m', 2, 3},
    {'n', 6, 1}, {'o', 8, 1}, {'p', 2, 3}, {'q', 1, 10}, {'r', 6, 1}, {'s', 4, 1},  {'t', 6, 1},
    {'u', 4, 1}, {'v', 2, 4}, {'w', 2, 4}, {'x', 1, 8},  {'y', 2, 4}, {'z', 1, 10},
};
// The published French distribution: 102 tiles.
const Tile kFrenchStandard[] = {
    {'?', 2, 0}, {'a', 9, 1}, {'b', 2, 3},  {'c', 2, 3},  {'d', 3, 2},  {'e', 15, 1}, {'f', 2, 4},
    {'g', 2, 2}, {'h', 2, 4}, {'i', 8, 1},  {'j', 1, 8},  {'k', 1, 10}, {'l', 5, 1},  {'m', 3, 2},
    {'n', 6, 1}, {'o', 6, 1}, {'p', 2, 3},  {'q', 1, 8},  {'r', 6, 1},  {'s', 6, 1},  {'t', 6, 1},
    {'u', 6, 1}, {'v', 2, 4}, {'w', 1, 10}, {'x', 1, 10}, {'y', 1, 10}, {'z', 1, 10},
};

// Loads one letter set into a zeroed rules object and compares it with a published table, letter
// by letter. vowels names the letters whose sort key must carry the vowel bit.
void ExpectSet(int language, const Tile* tiles, size_t n, int total, const char* vowels) {
    GameRules rules{};
    rules.SetLetterSet(language);
    EXPECT_EQ(rules.m_nTileTotal, total);
    EXPECT_EQ(rules.m_nLetterCount, 26);
    for (size_t i = 0; i < n; ++i) {
        // The low five bits of a letter are its code: 'a' (0x61) gives 1 and 'z' (0x7A) gives 26.
        // '?' would give 31, so the blank is mapped to 0 by hand.
        int code = tiles[i].letter == '?' ? 0 : tiles[i].letter & 0x1F;
        EXPECT_EQ(rules.m_TileCounts[code], tiles[i].count) << language << " " << tiles[i].letter;
        EXPECT_EQ(rules.m_LetterValues[code], tiles[i].value) << language << " " << tiles[i].letter;
        bool vowel = std::strchr(vowels, tiles[i].letter) != nullptr;
        EXPECT_EQ((rules.m_SortKeys[code] & kSortKeyVowel) != 0, vowel) << language << " " << tiles[i].letter;
        // Without the vowel bit the key equals the letter code, so these two sets sort in plain
        // alphabetical order.
        EXPECT_EQ(rules.m_SortKeys[code] & 0x7F, code);
    }
}

// The two sets also differ in their vowels: y counts as one in French and not in English.
TEST(GameRulesTest, EnglishAndFrenchSetsAreTheStandardOnes) {
    ExpectSet(0, kEnglishStandard, std::size(kEnglishStandard), 100, "aeiou");
    ExpectSet(1, kFrenchStandard, std::size(kFrenchStandard), 102, "aeiouy");
}

TEST(GameRulesTest, OtherSets) {
    GameRules rules{};
    rules.SetLetterSet(2);
    EXPECT_EQ(rules.m_nTileTotal, 102);
    EXPECT_EQ(rules.m_nLetterCount, 29);
    // The extra letters sort after a, o and u and are vowels.
    EXPECT_EQ(rules.m_SortKeys[27], 2 | kSortKeyVowel);
    // Each extra letter moves the following ones up by one: the first takes 2, so b gets 3 and o
    // gets 16. The second then takes 17, u gets 23 and the third takes 24.
    EXPECT_EQ(rules.m_SortKeys[28], 17 | kSortKeyVowel);
    EXPECT_EQ(rules.m_SortKeys[29], 24 | kSortKeyVowel);
    EXPECT_EQ(rules.m_SortKeys['b' & 0x1F], 3);
    EXPECT_EQ(rules.m_LeaveWeights[28], 30);
    rules.SetLetterSet(3);
    EXPECT_EQ(rules.m_nTileTotal, 100);
    EXPECT_EQ(rules.m_LetterValues['c' & 0x1F], 5);
    // The same code had the weight 30 under set 2. Loading set 3 must write a 0 over it, not leave
    // the old value.
    EXPECT_EQ(rules.m_LeaveWeights[28], 0);
    // An unknown set keeps everything but the total.
    rules.SetLetterSet(9);
    EXPECT_EQ(rules.m_nTileTotal, 0);
    EXPECT_EQ(rules.m_LetterValues['c' & 0x1F], 5);
    const int leave[] = {245, 5,   -35, -5,  -5, 40, -30, -35, 5,   -15, -25, -15, -15, -5,
                         0,   -25, -15, -50, 10, 75, -10, -45, -65, -40, 35,  -25, 45};
    // A valid set must be loaded again, as the rejected one changed nothing but the total.
    rules.SetLetterSet(0);
    for (int c = 0; c < 27; ++c) {
        EXPECT_EQ(rules.m_LeaveWeights[c], leave[c]) << c;
    }
}

// Squares of the standard 15 x 15 board in the usual notation: column letter and row number.
int Code(const GameRules& rules, const char* square) {
    // For "K5" the column is 'K' - 'A' = 10 and the row 5 - 1 = 4. The letter comes first in the
    // notation, but Premium takes the row first.
    int column = square[0] - 'A';
    int row = std::atoi(square + 1) - 1;
    return rules.Premium(row, column);
}

TEST(GameRulesTest, StandardBoard) {
    GameRules rules{};
    rules.SetUp(0, 7); // no application state, so no current game: sizes only
    // The game is passed in by hand, because SetUp found none and left the premium map empty.
    rules.SetBoardLayoutFor(7, true, -1);
    EXPECT_EQ(rules.m_nRackSize, 7);
    EXPECT_EQ(rules.m_nCentre, 7);
    EXPECT_EQ(rules.m_nBoardSize, 15);
    EXPECT_EQ(rules.m_nTileTotal, 100);
    // Indexed by premium code, which can be as high as 16, hence 17 counters.
    int counts[17] = {};
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 15; ++c) {
            int code = rules.Premium(r, c);
            ++counts[code];
            // Symmetric about both axes and both diagonals.
            EXPECT_EQ(code, rules.Premium(c, r));
            EXPECT_EQ(code, rules.Premium(14 - r, c));
            EXPECT_EQ(code, rules.Premium(r, 14 - c));
            EXPECT_EQ(code, rules.Premium(14 - c, 14 - r));
            // The character table and the numeric map come from the same rows and must agree: code
            // 8 against '8', and 0 on a plain square.
            EXPECT_EQ(g_PremiumLayoutText.rows[r][c], code ? static_cast<char>('0' + code) : 0);
        }
        // Column 15 pads a row to 16 bytes and must stay free of premiums.
        EXPECT_EQ(rules.Premium(r, 15), 0);
    }
    // Together 8 + 17 + 12 + 24 = 61 premium squares out of 225. The centre is one of the 17
    // double words.
    EXPECT_EQ(counts[8], 8);
    EXPECT_EQ(counts[4], 17);
    EXPECT_EQ(counts[2], 12);
    EXPECT_EQ(counts[1], 24);
    for (const char* s : {"A1", "H1", "O1", "A8", "O8", "A15", "H15", "O15"}) {
        EXPECT_EQ(Code(rules, s), kPremiumTripleWord) << s;
    }
    for (const char* s : {"B2", "C3", "D4", "E5", "H8", "K11", "N14", "N2", "K5"}) {
        EXPECT_EQ(Code(rules, s), kPremiumDoubleWord) << s;
    }
    for (const char* s : {"B6", "B10", "F2", "F6", "F10", "F14", "J2", "J6", "N6", "N10"}) {
        EXPECT_EQ(Code(rules, s), kPremiumTripleLetter) << s;
    }
    for (const char* s : {"A4", "A12", "C7", "C9", "D1", "D8", "D15", "G3", "G7", "G9", "H4", "L1"}) {
        EXPECT_EQ(Code(rules, s), kPremiumDoubleLetter) << s;
    }
}

TEST(GameRulesTest, LayoutsBySubModeAndSize) {
    GameRules rules{};
    rules.SetLetterSet(1);
    // The sub-mode enlarges the rack to 8 but leaves the 15-square board and its premiums as
    // usual.
    rules.SetBoardLayoutFor(7, true, kSubModeSevenOfEight);
    EXPECT_EQ(rules.m_nRackSize, 8);
    EXPECT_EQ(rules.m_nBoardSize, 15);
    EXPECT_EQ(rules.Premium(7, 7), kPremiumDoubleWord);

    rules.SetBoardLayoutFor(5, true, -1);
    int letters[3] = {};
    for (int r = 0; r < 11; ++r) {
        for (int c = 0; c < 11; ++c) {
            int code = rules.Premium(r, c);
            // Must be an ASSERT, since the code is used as an index into three counters on the
            // next line.
            ASSERT_LE(code, 2);
            ++letters[code];
        }
    }
    EXPECT_EQ(letters[2], 16);
    EXPECT_EQ(letters[1], 29);
    EXPECT_EQ(rules.m_nRackSize, 5);

    // A half size of 3 gives a 7 x 7 board without premiums. The map still holds the 11 x 11
    // layout at this point, so this shows that it is cleared even when nothing is written
    // afterwards.
    rules.SetBoardLayoutFor(3, true, -1);
    for (int i = 0; i < kPremiumMapSize; ++i) {
        ASSERT_EQ(rules.m_Premiums[i], 0);
    }

    const struct {
        int length;
        const char* row; // codes of squares 0 onwards
    } conundrum[] = {
        {7, "0 1 0 2 4 8 16"},        {8, "0 0 1 0 2 4 8 16"},        {9, "0 0 1 0 2 4 0 8 16"},
        {10, "0 0 1 0 2 0 4 0 8 16"}, {11, "0 0 0 1 0 2 0 4 0 8 16"}, {12, "0 0 0 0 1 0 2 0 4 0 8 16"},
    };
    for (const auto& c : conundrum) {
        rules.m_nBoardSize = c.length; // the word length the game set-up stores
        // The 7 has no effect here: centre and rack size come from the sub-mode and the stored
        // length.
        rules.SetBoardLayoutFor(7, true, kSubModeConundrum);
        EXPECT_EQ(rules.m_nCentre, 0);
        EXPECT_EQ(rules.m_nRackSize, c.length);
        std::string row;
        for (int s = 0; s < c.length; ++s) {
            // to_string takes the byte as a number, so code 16 appears as "16" and not as a
            // character.
            row += (s ? " " : "") + std::to_string(rules.m_Premiums[s]);
        }
        EXPECT_EQ(row, c.row);
        for (int s = c.length; s < kPremiumMapSize; ++s) {
            ASSERT_EQ(rules.m_Premiums[s], 0) << c.length;
        }
    }
    // One more than the longest row, so no row is chosen and the row of length 12 from the loop
    // must be gone.
    rules.m_nBoardSize = 13;
    rules.SetBoardLayoutFor(7, true, kSubModeConundrum);
    for (int i = 0; i < kPremiumMapSize; ++i) {
        ASSERT_EQ(rules.m_Premiums[i], 0);
    }
    // Anagram of 15 letters: row 0 is that of the square board.
    rules.m_nBoardSize = 15;
    rules.SetBoardLayoutFor(7, true, kSubModeAnagram);
    EXPECT_EQ(rules.m_nRackSize, 15);
    EXPECT_EQ(rules.Premium(0, 0), kPremiumTripleWord);
    EXPECT_EQ(rules.Premium(0, 3), kPremiumDoubleLetter);
}

TEST(GameRulesTest, WithoutAGameOnlyTheSizesChange) {
    GameRules rules{};
    rules.SetBoardLayoutFor(7, true, -1);
    // SetUp still loads the French letters, hence the total of 102, while the sizes go to those of
    // half size 5.
    rules.SetUp(1, 5); // no current game without an application state
    EXPECT_EQ(rules.m_nRackSize, 5);
    EXPECT_EQ(rules.m_nCentre, 5);
    EXPECT_EQ(rules.m_nBoardSize, 11);
    EXPECT_EQ(rules.m_nTileTotal, 102);
    EXPECT_EQ(rules.Premium(0, 0), kPremiumTripleWord); // the last layout stays
}

TEST(GameRulesTest, CustomAndPlainSetUps) {
    GameRules rules{};
    rules.SetLetterSet(0);
    int32_t values[kLetterSetSize] = {};
    int32_t counts[kLetterSetSize] = {};
    for (int i = 0; i < 27; ++i) {
        values[i] = i;
        counts[i] = 2;
    }
    // Codes 0 to 26 with two tiles each give 27 x 2 = 54.
    rules.SetUpCustom(0, 7, values, counts);
    EXPECT_EQ(rules.m_nTileTotal, 54);
    EXPECT_EQ(rules.m_LetterValues[26], 26);
    // Code 19 is s. The custom set-up takes no weights, so this one is from SetLetterSet(0) above.
    EXPECT_EQ(rules.m_LeaveWeights[19], 75); // kept from the letter set
    // Loads the letter set again, which replaces the custom counts and brings the total back to
    // 100.
    rules.SetUpPlain(0, 9);
    EXPECT_EQ(rules.m_nRackSize, 9);
    EXPECT_EQ(rules.m_nCentre, 9);
    EXPECT_EQ(rules.m_nBoardSize, 9);
    EXPECT_EQ(rules.m_nTileTotal, 100);
    uint8_t map[kPremiumMapSize] = {};
    // Index 17 is 1 x 16 + 1, that is row 1, column 1.
    map[17] = kPremiumTripleWord;
    rules.CopyPremiums(map);
    EXPECT_EQ(rules.Premium(1, 1), kPremiumTripleWord);
    rules.ClearPremiums();
    EXPECT_EQ(rules.Premium(1, 1), 0);
}

TEST(GameRulesTest, FormatBoardText) {
    uint8_t board[256] = {};
    // Row 7, columns 7 and 8: seven empty squares come before the two letters and six after them.
    // The upper-case letter must come out unchanged.
    board[7 * 16 + 7] = 'c';
    board[7 * 16 + 8] = 'A';
    char text[kBoardTextSize];
    FormatBoardText(board, text);
    std::string expected;
    for (int r = 0; r < 15; ++r) {
        expected += "\n    " + std::string(r == 7 ? "_______cA______" : "_______________");
    }
    expected += "\n";
    EXPECT_EQ(text, expected);
}

} // namespace
