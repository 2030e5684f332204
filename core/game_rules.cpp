// The rules object: letter sets, board layouts and the set-up for the current game.
#include "core/game_rules.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/letter_sets.h"

// Static storage starts zeroed, so before any set-up the board size is 0 and BoardSide() answers
// 1.
GameRules g_GameRules;

// ---- Letter sets -------------------------------------------------------------------------

namespace {

// Rack-leave weights, the same in every set.
constexpr int32_t kLeaveWeights[kLetterSetSize] = {245, 5,   -35, -5,  -5, 40,  -30, -35, 5,  -15,
                                                   -25, -15, -15, -5,  0,  -25, -15, -50, 10, 75,
                                                   -10, -45, -65, -40, 35, -25, 45,  -40, 30, 35};

// ---- Board layouts -----------------------------------------------------------------------

// Premium codes row by row; '.' a plain square, a digit the code ('6' stands for 16).
constexpr const char* kBoard15[15] = {
    "8..1...8...1..8", ".4...2...2...4.", "..4...1.1...4..", "1..4...1...4..1", "....4.....4....",
    ".2...2...2...2.", "..1...1.1...1..", "8..1...4...1..8", "..1...1.1...1..", ".2...2...2...2.",
    "....4.....4....", "1..4...1...4..1", "..4...1.1...4..", ".4...2...2...4.", "8..1...8...1..8",
};
// The 11 x 11 board, reached with a half size of 5. It has letter premiums but no word premiums.
const char* const kBoard11[11] = {
    "2..1.2.1..2", ".2..1.1..2.", "..2..1..2..", "1..1...1..1", ".1..1.1..1.", "2.1..1..1.2",
    ".1..1.1..1.", "1..1...1..1", "..2..1..2..", ".2..1.1..2.", "2..1.2.1..2",
};
// The one-row Conundrum boards of 7 to 12 squares.
const char* const kConundrumRows[6] = {
    ".1.2486", "..1.2486", "..1.24.86", "..1.2.4.86", "...1.2.4.86", "....1.2.4.86",
};

// The layouts spend one character on a square, so the two-digit code 16 is written '6'. Any other
// character, '.' included, gives 0.
uint8_t PremiumOf(char c) {
    switch (c) {
    case '1': return kPremiumDoubleLetter;
    case '2': return kPremiumTripleLetter;
    case '4': return kPremiumDoubleWord;
    case '8': return kPremiumTripleWord;
    case '6': return kPremiumBonus50;
    default: return 0;
    }
}

// Writes a row up to its terminating zero, at a stride of 16 whatever the width of the layout.
// Squares outside the layout are not touched, so the map must be cleared first.
void PutRows(uint8_t* map, const char* const* rows, int count) {
    for (int r = 0; r < count; ++r) {
        for (int c = 0; rows[r][c]; ++c) {
            map[r * kPremiumMapSide + c] = PremiumOf(rows[r][c]);
        }
    }
}

} // namespace

namespace {

// Keeps the digit as a character, '8' and not the code 8, and turns '.' into 0.
constexpr PremiumLayoutChars MakePremiumLayoutText() {
    PremiumLayoutChars text{};
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 15; ++c) {
            text.rows[r][c] = kBoard15[r][c] == '.' ? 0 : kBoard15[r][c];
        }
    }
    return text;
}

} // namespace

// Computed by a constexpr function, so it is ready before any constructor of a global object runs.
const PremiumLayoutChars g_PremiumLayoutText = MakePremiumLayoutText();

// ---- Set-up ------------------------------------------------------------------------------

void GameRules::SetUp(int language, int halfSize) {
    m_nLanguage = language;
    SetLetterSet(language);
    SetBoardLayout(halfSize);
}

void GameRules::SetLetterSet(int language) {
    // Cleared before the range check: an unknown language leaves a total of 0 beside the tables of
    // the previous set.
    m_nTileTotal = 0;
    if (language < 0 || language >= kLetterSets) {
        return;
    }
    const LetterSet& set = GetLetterSet(language);
    m_nLetterCount = set.letterCount;
    for (int i = 0; i < kLetterSetSize; ++i) {
        m_LetterValues[i] = set.values[i];
        m_TileCounts[i] = set.counts[i];
        m_SortKeys[i] = set.sortKeys[i];
        // Codes above 26 are extra letters that only set 2 weighs; in the other sets their weight
        // is 0. For code 28 that means 30 in set 2 and 0 elsewhere.
        m_LeaveWeights[i] = (i <= 26 || language == 2) ? kLeaveWeights[i] : 0;
        m_nTileTotal += set.counts[i];
    }
}

void GameRules::SetBoardLayout(int halfSize) {
    CGame* game = GetCurrentGame();
    // The -1 is a filler: without a game SetBoardLayoutFor returns before it looks at the
    // sub-mode.
    SetBoardLayoutFor(halfSize, game != nullptr, game ? game->m_nSubMode : -1);
}

void GameRules::SetBoardLayoutFor(int halfSize, bool hasGame, int subMode) {
    // Without a game the sizes change and the premium map keeps its last contents. A half size of
    // 7 gives a side of 15, with centre and rack size 7.
    if (!hasGame) {
        m_nRackSize = halfSize;
        m_nCentre = halfSize;
        m_nBoardSize = 2 * halfSize + 1;
        return;
    }
    if (subMode == kSubModeAnagram || subMode == kSubModeConundrum) {
        m_nCentre = 0;
        // m_nBoardSize is an input here, so it has to be set before the call; halfSize is ignored
        // in these two sub-modes.
        m_nRackSize = m_nBoardSize; // the word length the game set-up stored
    } else {
        m_nRackSize = halfSize;
        m_nCentre = halfSize;
        m_nBoardSize = 2 * halfSize + 1;
    }
    if (subMode == kSubModeSevenOfEight) {
        // Overrides the rack size alone; centre and side still follow from halfSize.
        m_nRackSize = 8;
    }
    // PutRows leaves other squares as they are, so without this an 11 x 11 board set after a 15 x
    // 15 one would keep premiums of the larger board.
    ClearPremiums();
    if (subMode == kSubModeConundrum) {
        // The range keeps the index within the six rows, 0 for 7 squares to 5 for 12. Other
        // lengths get a board without premiums.
        if (m_nBoardSize >= 7 && m_nBoardSize <= 12) {
            PutRows(m_Premiums, &kConundrumRows[m_nBoardSize - 7], 1);
        }
        return;
    }
    // Anagram comes through here too, with the word length as the size: 15 letters get the full
    // square layout, of which row 0 carries the word.
    switch (m_nBoardSize) {
    case 7: break; // no premium squares
    case 11: PutRows(m_Premiums, kBoard11, 11); break;
    case 15: PutRows(m_Premiums, kBoard15, 15); break;
    default: break;
    }
}

void GameRules::ClearPremiums() {
    std::memset(m_Premiums, 0, sizeof m_Premiums);
}

// Both arrays must hold kLetterSetSize entries. Sort keys and leave weights are not set here and
// stay those of the letter set loaded before.
void GameRules::SetUpCustom(int language, int halfSize, const int32_t* values, const int32_t* counts) {
    m_nLanguage = language;
    m_nLetterCount = 26;
    m_nTileTotal = 0;
    for (int i = 0; i < kLetterSetSize; ++i) {
        m_LetterValues[i] = values[i];
        m_TileCounts[i] = counts[i];
        m_nTileTotal += counts[i];
    }
    SetBoardLayout(halfSize);
}

// Here size is the side itself, not half of it: 9 gives a side of 9, where SetBoardLayout would
// make 19.
void GameRules::SetUpPlain(int language, int size) {
    SetLetterSet(language);
    m_nRackSize = size;
    m_nCentre = size;
    m_nBoardSize = size;
    ClearPremiums();
}

// map must hold all 256 bytes in the same rows of 16; the sizes are not adjusted to it.
void GameRules::CopyPremiums(const uint8_t* map) {
    std::memcpy(m_Premiums, map, sizeof m_Premiums);
}

// The board has a stride of 16 but 15 squares are written per row. A row takes 1 + 4 + 15 = 20
// characters, and the last line feed and the terminator make up the 2 bytes beyond 15 x 20.
void FormatBoardText(const uint8_t* board, char* text) {
    char* p = text;
    for (int r = 0; r < 15; ++r) {
        *p++ = '\n';
        for (int k = 0; k < 4; ++k) {
            *p++ = ' ';
        }
        for (int c = 0; c < 15; ++c) {
            uint8_t square = board[r * 16 + c];
            *p++ = square ? static_cast<char>(square) : '_';
        }
    }
    *p++ = '\n';
    *p = 0;
}
