// The move packet: its wire layout and the builder.
#include "core/move_packet.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/game_rules.h"
#include "core/player.h"

namespace {

// Checks the packet against literal bytes and values instead of against its own constants for the
// offsets. One test writes a hand-filled packet and reads it back, one reads bytes that contain no
// terminator, and one builds a packet from a player. The last sets the rack size in the shared
// rules, which the builder reads.
TEST(MovePacket, WireLayoutIsUnalignedLittleEndian) {
    MovePacket p;
    ClearMovePacket(&p);
    p.m_nId = GAME_MSGID_TOP;
    p.m_nSender = 2;
    p.m_nKind = -2;
    // Fifteen letters and the NUL fill the word field exactly.
    std::strcpy(p.m_szWord, "abcdefghijklmno");
    std::memcpy(p.m_Rack, "abc_efg", 7);
    p.m_nTiles = 6;
    p.m_nScore = 0x01020304;
    p.m_nColumn = 14;
    p.m_nRow = 3;
    p.m_nDirection = 1;
    p.m_nClock = 0x7FFFFFFF;
    uint8_t bytes[kMovePacketSize];
    WriteMovePacket(p, bytes);
    // The kind, -2, goes out in two's complement as FE FF FF FF.
    const uint8_t head[] = {21, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    EXPECT_EQ(std::memcmp(bytes + 12, "abcdefghijklmno", 16), 0) << "the NUL is the last byte of the word";
    EXPECT_EQ(std::memcmp(bytes + 28, "abc_efg", 7), 0);
    // Bytes 35 to 47 are the unused end of the rack field and 48 is the reserved byte.
    for (int i = 35; i < 49; ++i) EXPECT_EQ(bytes[i], 0) << i;
    const uint8_t tail[] = {6, 0, 0, 0, 4, 3, 2, 1, 14,   0,    0,    0,
                            3, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(std::memcmp(bytes + 49, tail, sizeof tail), 0);
    MovePacket back;
    ReadMovePacket(bytes, &back);
    EXPECT_EQ(back.m_nScore, p.m_nScore);
    EXPECT_EQ(back.m_nClock, p.m_nClock);
    EXPECT_STREQ(back.m_szWord, p.m_szWord);
}

TEST(MovePacket, ReadTextsAlwaysEnd) {
    uint8_t bytes[kMovePacketSize];
    // With no zero byte in the input, the length of 15 can only come from the terminator the
    // reader sets itself.
    std::memset(bytes, 'x', sizeof bytes);
    MovePacket p;
    ReadMovePacket(bytes, &p);
    EXPECT_EQ(std::strlen(p.m_szWord), 15u);
}

TEST(MovePacket, BuiltFromThePlayer) {
    g_GameRules.m_nRackSize = 7;
    CPlayer player(2);
    std::memcpy(player.m_Rack, "ab_de`g", 8);
    player.m_nTiles = 6;
    std::strcpy(player.m_CurrentMove.m_szWord, "quartzy");
    player.m_CurrentMove.m_nLength = 5; // only the length's letters are sent
    player.m_CurrentMove.m_nScore = 42;
    player.m_CurrentMove.m_nColumn = 4;
    player.m_CurrentMove.m_nRow = 9;
    player.m_CurrentMove.m_nDirection = 1;
    MovePacket p;
    ClearMovePacket(&p);
    BuildMovePacket(&p, &player);
    EXPECT_EQ(p.m_nKind, 2);
    EXPECT_STREQ(p.m_szWord, "quart");
    EXPECT_EQ(std::memcmp(p.m_Rack, "ab_de`g", 7), 0);
    for (int i = 7; i < kMovePacketRackSize; ++i) EXPECT_EQ(p.m_Rack[i], 0);
    EXPECT_EQ(p.m_nTiles, 6);
    EXPECT_EQ(p.m_nScore, 42);
    EXPECT_EQ(p.m_nColumn, 4);
    EXPECT_EQ(p.m_nRow, 9);
    EXPECT_EQ(p.m_nDirection, 1);
    // The builder leaves the identifier alone, so it is still zero from the clearing.
    EXPECT_EQ(p.m_nId, 0);
}

} // namespace
