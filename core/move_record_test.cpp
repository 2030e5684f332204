// Tests of the move record and the computer-player profile: packed positions, stored bytes, defaults.
#include "core/move_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The four position fields are neighbouring single bytes from offset 304, so reading them as one
// little-endian number gives the packed value. Here column 3, row 14, down and length 7 make
// 0x07010E03 both ways.
TEST(MoveRecordTest, PackedPositionAsOneValueAndAsFourBytes) {
    MoveRecord move;
    // The record has no default values; zeroing gives the bytes that are not set below a defined
    // content.
    std::memset(&move, 0, sizeof move);
    SetPackedPosition(move, PackPosition(3, 14, kDown, 7));
    EXPECT_EQ(move.m_nColumn, 3);
    EXPECT_EQ(move.m_nRow, 14);
    EXPECT_EQ(move.m_nDirection, kDown);
    EXPECT_EQ(move.m_nLength, 7);
    EXPECT_EQ(GetPackedPosition(move), 3u | 14u << 8 | 1u << 16 | 7u << 24);
    uint8_t bytes[kMoveRecordSize];
    WriteMoveRecord(move, bytes);
    // The top byte is widened to unsigned before the shift, so a length of 128 or more could not
    // run into the sign bit.
    uint32_t stored =
        bytes[304] | bytes[305] << 8 | bytes[306] << 16 | static_cast<uint32_t>(bytes[307]) << 24;
    EXPECT_EQ(stored, GetPackedPosition(move));
}

TEST(MoveRecordTest, StoredBytesRoundTrip) {
    MoveRecord move;
    std::memset(&move, 0, sizeof move);
    std::strcpy(move.m_szWord, "QUIXOTICALNESSs"); // 15 letters and the terminator
    // The pattern mixes tiles from the rack with zeros for letters already on the board, so a
    // stored zero in the middle must not end the field.
    for (int i = 0; i < 15; ++i) {
        move.m_Placed[i] = i % 2 ? 'a' : 0;
    }
    move.m_Used[17] = 1;
    move.m_Leave[0] = 2;
    move.m_fDrawProbability = 0.25f;
    move.m_nScore = -1234;
    move.m_fEvaluation = 98.5f;
    move.m_nEndGameTerm = 200;
    move.m_nHintPosition = 3;
    uint8_t bytes[kMoveRecordSize];
    WriteMoveRecord(move, bytes);
    EXPECT_EQ(bytes[15], 0); // the 15-letter word ends inside its field
    EXPECT_EQ(bytes[44 + 4 * 17], 1);
    EXPECT_EQ(bytes[172], 2);
    // Score at 308, little-endian; float bits of 0.25 at 300.
    EXPECT_EQ(bytes[308] | bytes[309] << 8 | bytes[310] << 16 | bytes[311] << 24, -1234);
    // 0.25 is 2 to the power -2: the biased exponent is 125 (0x7D), and shifted left by 23 bits it
    // gives 0x3E800000.
    EXPECT_EQ(bytes[300] | bytes[301] << 8 | bytes[302] << 16 | static_cast<uint32_t>(bytes[303]) << 24,
              0x3E800000u);
    EXPECT_EQ(bytes[332], 200);
    MoveRecord back;
    ReadMoveRecord(bytes, back);
    // A bytewise comparison is possible because the fields fill the 340 bytes without padding; it
    // also covers the reserved bytes.
    EXPECT_EQ(std::memcmp(&back, &move, sizeof move), 0);
}

TEST(AIProfileTest, DefaultsAndStoredBytes) {
    AIProfile profile;
    const struct {
        int offset;
        int32_t value;
    } defaults[] = {{0, 5}, {4, 0}, {12, 0}, {28, 0}, {44, 0}, {48, 3}, {52, 20}, {64, 4}, {72, 0}, {76, 0}};
    uint8_t bytes[kAIProfileSize];
    WriteAIProfile(profile, bytes);
    for (const auto& d : defaults) {
        int32_t v = bytes[d.offset] | bytes[d.offset + 1] << 8 | bytes[d.offset + 2] << 16 |
                    bytes[d.offset + 3] << 24;
        EXPECT_EQ(v, d.value) << d.offset;
    }
    // These two flags are single bytes, so they are checked apart from the four-byte values of the
    // table.
    EXPECT_EQ(bytes[56], 0);
    EXPECT_EQ(bytes[68], 0);
    // A copy carries all 80 bytes, reserved ones included.
    for (int i = 0; i < kAIProfileSize; ++i) {
        // Since 7 is odd, the 80 values all differ modulo 256, so a field that is dropped or
        // swapped shows up in the comparison.
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    AIProfile read;
    ReadAIProfile(bytes, read);
    AIProfile copy = read;
    uint8_t again[kAIProfileSize];
    WriteAIProfile(copy, again);
    EXPECT_EQ(std::memcmp(bytes, again, kAIProfileSize), 0);
}

} // namespace
