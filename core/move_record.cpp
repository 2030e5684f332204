// The move record and the computer-player profile: packed positions and the stored byte forms.
#include "core/move_record.h"

#include <cstring>

namespace {

// Converts move records and player profiles to and from byte forms with fixed offsets, independent
// of the machine's byte order and struct padding. Small helpers store integers lowest byte first
// and floats by their bit pattern, and each writer has a reader that uses the same offsets. A
// change to an offset or to the order of fields must therefore be made in both, and it makes bytes
// stored earlier read differently.
void PutInt32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b) {
        p[b] = static_cast<uint8_t>(u >> (8 * b));
    }
}
int32_t GetInt32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift, since a top byte of 128 or more shifted
    // by 24 would not fit a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
// Copies the bits instead of converting the number, so the value comes back exactly: 1.0 has the
// bits 0x3F800000 and is stored as 00 00 80 3F.
void PutFloat(uint8_t* p, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutInt32(p, static_cast<int32_t>(u));
}
float GetFloat(const uint8_t* p) {
    uint32_t u = static_cast<uint32_t>(GetInt32(p));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

} // namespace

// ---- Move record -------------------------------------------------------------------------

uint32_t GetPackedPosition(const MoveRecord& move) {
    return PackPosition(move.m_nColumn, move.m_nRow, move.m_nDirection, move.m_nLength);
}

// Takes column, row, direction and length from the lowest byte up; each cast drops the higher
// bits. 0x05010904 gives column 4, row 9, direction 1 and length 5. The word and score are not
// touched, so the caller keeps them in step with the new length.
void SetPackedPosition(MoveRecord& move, uint32_t position) {
    move.m_nColumn = static_cast<uint8_t>(position);
    move.m_nRow = static_cast<uint8_t>(position >> 8);
    move.m_nDirection = static_cast<uint8_t>(position >> 16);
    move.m_nLength = static_cast<uint8_t>(position >> 24);
}

// The last field ends at byte 340, and bytes must have room for all of it.
void WriteMoveRecord(const MoveRecord& move, uint8_t* bytes) {
    std::memcpy(bytes, move.m_szWord, kMoveWordSize);
    std::memcpy(bytes + 20, move.m_Placed, kMovePlacedSize);
    std::memcpy(bytes + 41, move.m_Reserved, 3);
    // The two tables are filled in one pass: m_Used starts at 44 and m_Leave at 172, which leaves
    // 128 bytes, or 32 four-byte counts, for the first before the second begins.
    for (int c = 0; c < kLetterCodes; ++c) {
        PutInt32(bytes + 44 + 4 * c, move.m_Used[c]);
        PutInt32(bytes + 172 + 4 * c, move.m_Leave[c]);
    }
    PutFloat(bytes + 300, move.m_fDrawProbability);
    bytes[304] = move.m_nColumn;
    bytes[305] = move.m_nRow;
    bytes[306] = move.m_nDirection;
    bytes[307] = move.m_nLength;
    PutInt32(bytes + 308, move.m_nScore);
    PutFloat(bytes + 312, move.m_fEvaluation);
    PutInt32(bytes + 316, move.m_nRackLeaveTerm);
    PutInt32(bytes + 320, move.m_nRackBalanceTerm);
    PutInt32(bytes + 324, move.m_nBlockingTerm);
    PutInt32(bytes + 328, move.m_nOpennessTerm);
    PutInt32(bytes + 332, move.m_nEndGameTerm);
    PutInt32(bytes + 336, move.m_nHintPosition);
}

// Apart from the word's last byte, everything is taken as stored, without range checks, and there
// is no result to report a bad record.
void ReadMoveRecord(const uint8_t* bytes, MoveRecord& move) {
    std::memcpy(move.m_szWord, bytes, kMoveWordSize);
    move.m_szWord[kMoveWordSize - 1] = 0; // a stored word always ends inside its field
    std::memcpy(move.m_Placed, bytes + 20, kMovePlacedSize);
    std::memcpy(move.m_Reserved, bytes + 41, 3);
    for (int c = 0; c < kLetterCodes; ++c) {
        move.m_Used[c] = GetInt32(bytes + 44 + 4 * c);
        move.m_Leave[c] = GetInt32(bytes + 172 + 4 * c);
    }
    move.m_fDrawProbability = GetFloat(bytes + 300);
    move.m_nColumn = bytes[304];
    move.m_nRow = bytes[305];
    move.m_nDirection = bytes[306];
    move.m_nLength = bytes[307];
    move.m_nScore = GetInt32(bytes + 308);
    move.m_fEvaluation = GetFloat(bytes + 312);
    move.m_nRackLeaveTerm = GetInt32(bytes + 316);
    move.m_nRackBalanceTerm = GetInt32(bytes + 320);
    move.m_nBlockingTerm = GetInt32(bytes + 324);
    move.m_nOpennessTerm = GetInt32(bytes + 328);
    move.m_nEndGameTerm = GetInt32(bytes + 332);
    move.m_nHintPosition = GetInt32(bytes + 336);
}

// ---- Profile -----------------------------------------------------------------------------

AIProfile::AIProfile() {
    // The bytes without a default (premium-tile saving and the reserved bytes after it and after
    // "human") are cleared too, so that a new profile never carries stale memory into a file.
    m_nDictionaryLevel = 5;
    m_nStrength = 0;
    m_nReserved8 = 0;
    m_bRackLeave = 0;
    m_bRackBalance = 0;
    m_bBlocking = 0;
    m_bOpenness = 0;
    m_bTileChanging = 0;
    m_bStartGame = 0;
    m_bEndGame = 0;
    m_nReserved40 = 0;
    m_bLookAheadForBlocking = 0;
    // This default, like those of m_nReserved52 and m_nReserved64, is not zero. All three are
    // written with the profile and read back, so clearing them would change the stored bytes.
    m_nReserved48 = 3;
    m_nReserved52 = 20;
    m_bSavePremiumTiles = 0;
    std::memset(m_Reserved57, 0, sizeof m_Reserved57);
    m_nReserved64 = 4;
    m_bHuman = 0;
    std::memset(m_Reserved69, 0, sizeof m_Reserved69);
    m_bDynamicRackLeave = 0;
    m_bEndGameSimulation = 0;
}

// Fills exactly 80 bytes: fourteen words up to 55, two groups of one flag byte with its reserved
// bytes (56 to 63 and 68 to 71), a word at 64 between them, and two last words at 72 and 76.
void WriteAIProfile(const AIProfile& profile, uint8_t* bytes) {
    // The place in this table decides the offset: m_bEndGame has index 9 and so lies at byte 36.
    // An entry inserted or moved here shifts the ones after it.
    const int32_t words[] = {
        profile.m_nDictionaryLevel, profile.m_nStrength,     profile.m_nReserved8,
        profile.m_bRackLeave,       profile.m_bRackBalance,  profile.m_bBlocking,
        profile.m_bOpenness,        profile.m_bTileChanging, profile.m_bStartGame,
        profile.m_bEndGame,         profile.m_nReserved40,   profile.m_bLookAheadForBlocking,
        profile.m_nReserved48,      profile.m_nReserved52};
    for (int w = 0; w < 14; ++w) {
        PutInt32(bytes + 4 * w, words[w]);
    }
    bytes[56] = profile.m_bSavePremiumTiles;
    std::memcpy(bytes + 57, profile.m_Reserved57, 7);
    PutInt32(bytes + 64, profile.m_nReserved64);
    bytes[68] = profile.m_bHuman;
    std::memcpy(bytes + 69, profile.m_Reserved69, 3);
    PutInt32(bytes + 72, profile.m_bDynamicRackLeave);
    PutInt32(bytes + 76, profile.m_bEndGameSimulation);
}

void ReadAIProfile(const uint8_t* bytes, AIProfile& profile) {
    // Pointers to the fields in the same order as the writer's table; the two must stay identical,
    // or values land in the wrong fields without any error.
    int32_t* words[] = {
        &profile.m_nDictionaryLevel, &profile.m_nStrength,     &profile.m_nReserved8,
        &profile.m_bRackLeave,       &profile.m_bRackBalance,  &profile.m_bBlocking,
        &profile.m_bOpenness,        &profile.m_bTileChanging, &profile.m_bStartGame,
        &profile.m_bEndGame,         &profile.m_nReserved40,   &profile.m_bLookAheadForBlocking,
        &profile.m_nReserved48,      &profile.m_nReserved52};
    for (int w = 0; w < 14; ++w) {
        *words[w] = GetInt32(bytes + 4 * w);
    }
    // This flag and m_bHuman take a single byte, unlike the other flags, which take four; the
    // reserved bytes after each are kept so that a profile read and written again gives the same
    // bytes.
    profile.m_bSavePremiumTiles = bytes[56];
    std::memcpy(profile.m_Reserved57, bytes + 57, 7);
    profile.m_nReserved64 = GetInt32(bytes + 64);
    profile.m_bHuman = bytes[68];
    std::memcpy(profile.m_Reserved69, bytes + 69, 3);
    profile.m_bDynamicRackLeave = GetInt32(bytes + 72);
    profile.m_bEndGameSimulation = GetInt32(bytes + 76);
}
