// The rules object: the letter set of the game's language and the board of its mode.
#pragma once

#include <cstdint>

// Premium codes of the board map.
constexpr uint8_t kPremiumDoubleLetter = 1;
constexpr uint8_t kPremiumTripleLetter = 2;
constexpr uint8_t kPremiumDoubleWord = 4;
constexpr uint8_t kPremiumTripleWord = 8;
constexpr uint8_t kPremiumBonus50 = 16; // the last square of the one-row Conundrum board

constexpr int kPremiumMapSide = 16;
// The side of the largest board (15 squares), the most any board, search or mark table holds.
constexpr int kFullBoardSide = 15;
constexpr int kPremiumMapSize = 256;
constexpr int kLetterSetSize = 32;
constexpr int kLetterSets = 4;
// Sort keys carry this bit for a vowel.
constexpr int kSortKeyVowel = 0x80;

// Sub-modes of a game that change the board (the game record's sub-mode).
constexpr int kSubModeSevenOfEight = 5;
constexpr int kSubModeAnagram = 6;
constexpr int kSubModeConundrum = 7;
// A "7 sur 8" move places at most this many of the rack's eight tiles.
constexpr int kSevenOfEightTiles = 7;

class GameRules {
public:
    // Language, letter set, then sizes and premium map for the current game.
    void SetUp(int language, int halfSize);
    void SetLetterSet(int language);
    void SetBoardLayout(int halfSize);
    // SetBoardLayout for a known game: hasGame false as with no current game, else the game's
    // sub-mode decides.
    void SetBoardLayoutFor(int halfSize, bool hasGame, int subMode);
    void ClearPremiums();
    void SetUpCustom(int language, int halfSize, const int32_t* values, const int32_t* counts);
    void SetUpPlain(int language, int size);
    void CopyPremiums(const uint8_t* map);
    int RackSize() const { return m_nRackSize; }
    // The board's side, from 1 to the 15 squares a row of the committed board and the premium
    // map hold.
    int BoardSide() const {
        return m_nBoardSize < 1 ? 1 : m_nBoardSize > kPremiumMapSide - 1 ? kPremiumMapSide - 1 : m_nBoardSize;
    }
    // The premium code of a square.
    uint8_t Premium(int row, int column) const { return m_Premiums[row * kPremiumMapSide + column]; }

    uint8_t m_Premiums[kPremiumMapSize]; // row r, column c at r x 16 + c
    int32_t m_nRackSize;
    int32_t m_nBoardSize;
    int32_t m_nCentre;
    int32_t m_nLanguage;
    int32_t m_nTileTotal;
    int32_t m_nLetterCount;
    int32_t m_LetterValues[kLetterSetSize]; // by letter code: 0 the blank, 1-26 a-z
    int32_t m_TileCounts[kLetterSetSize];
    int32_t m_SortKeys[kLetterSetSize];
    int32_t m_LeaveWeights[kLetterSetSize];
};

// The one rules object of the program.
extern GameRules g_GameRules;

// The 15 x 15 layout in character form: '8', '4', '2' or '1' on a premium square, 0 elsewhere.
struct PremiumLayoutChars {
    char rows[kFullBoardSide][kFullBoardSide];
};
extern const PremiumLayoutChars g_PremiumLayoutText;

// Writes a 15 x 15 board held in rows of 16 as text: per row a line feed, four blanks and the 15
// squares ('_' for an empty one), then a final line feed. text holds at least 15 x 20 + 2 bytes.
constexpr int kBoardTextSize = 15 * 20 + 2;
void FormatBoardText(const uint8_t* board, char* text);
