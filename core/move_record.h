// The move record and the computer-player profile: fixed records copied whole, stored in files.
#pragma once

#include <cstddef>
#include <cstdint>

// Sizes of the word and tile fields of a move.
constexpr int kMoveWordSize = 20;
constexpr int kMovePlacedSize = 21;
constexpr int kLetterCodes = 32;

// Directions of a move.
constexpr int kAcross = 0;
constexpr int kDown = 1;

// One move or candidate move: 340 bytes, the same in memory and in files.
struct MoveRecord {
    char m_szWord[kMoveWordSize]; // main word, NUL-terminated; 'A'-'Z' a blank as that letter
    char
        m_Placed[kMovePlacedSize]; // per letter the tile taken from the rack ('`' a blank), 0 if on the board
    uint8_t m_Reserved[3];
    int32_t m_Used[kLetterCodes];  // rack tiles the move uses, by letter code
    int32_t m_Leave[kLetterCodes]; // tiles that stay on the rack, by letter code
    float m_fDrawProbability;
    uint8_t m_nColumn;
    uint8_t m_nRow;
    uint8_t m_nDirection;
    uint8_t m_nLength;
    int32_t m_nScore;
    float m_fEvaluation;
    int32_t m_nRackLeaveTerm;
    int32_t m_nRackBalanceTerm;
    int32_t m_nBlockingTerm;
    int32_t m_nOpennessTerm;
    int32_t m_nEndGameTerm;
    int32_t m_nHintPosition;
};
static_assert(sizeof(MoveRecord) == 340);
static_assert(offsetof(MoveRecord, m_Used) == 44 && offsetof(MoveRecord, m_Leave) == 172);
static_assert(offsetof(MoveRecord, m_fDrawProbability) == 300 && offsetof(MoveRecord, m_nColumn) == 304);
static_assert(offsetof(MoveRecord, m_nScore) == 308 && offsetof(MoveRecord, m_nHintPosition) == 336);

// A position packed as column | row << 8 | direction << 16 | length << 24, the form in which
// positions are passed everywhere.
constexpr uint32_t PackPosition(int column, int row, int direction, int length) {
    return static_cast<uint32_t>(column & 0xFF) | static_cast<uint32_t>(row & 0xFF) << 8 |
           static_cast<uint32_t>(direction & 0xFF) << 16 | static_cast<uint32_t>(length & 0xFF) << 24;
}
uint32_t GetPackedPosition(const MoveRecord& move);
void SetPackedPosition(MoveRecord& move, uint32_t position);

// The record as its 340 stored bytes, little-endian, and back.
constexpr int kMoveRecordSize = 340;
void WriteMoveRecord(const MoveRecord& move, uint8_t* bytes);
void ReadMoveRecord(const uint8_t* bytes, MoveRecord& move);

// A computer player's settings: 80 bytes, the same in memory and in files.
struct AIProfile {
    AIProfile();

    int32_t m_nDictionaryLevel; // words up to this level; negative: every word
    int32_t m_nStrength;        // which candidate of the sorted list is played, from 1
    int32_t m_nReserved8;
    int32_t m_bRackLeave;
    int32_t m_bRackBalance;
    int32_t m_bBlocking;
    int32_t m_bOpenness;
    int32_t m_bTileChanging;
    int32_t m_bStartGame;
    int32_t m_bEndGame;
    int32_t m_nReserved40;
    int32_t m_bLookAheadForBlocking;
    int32_t m_nReserved48;
    int32_t m_nReserved52;
    uint8_t m_bSavePremiumTiles;
    uint8_t m_Reserved57[7];
    int32_t m_nReserved64;
    uint8_t m_bHuman;
    uint8_t m_Reserved69[3];
    int32_t m_bDynamicRackLeave;
    int32_t m_bEndGameSimulation;
};
static_assert(sizeof(AIProfile) == 80);
static_assert(offsetof(AIProfile, m_bSavePremiumTiles) == 56 && offsetof(AIProfile, m_nReserved64) == 64);
static_assert(offsetof(AIProfile, m_bHuman) == 68 && offsetof(AIProfile, m_bEndGameSimulation) == 76);

// Dictionary level a human player searches with.
constexpr int kHumanDictionaryLevel = 10;

constexpr int kAIProfileSize = 80;
void WriteAIProfile(const AIProfile& profile, uint8_t* bytes);
void ReadAIProfile(const uint8_t* bytes, AIProfile& profile);
