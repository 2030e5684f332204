// The move packet: the 73-byte game message by which a committed turn is told to the peers.
#pragma once

#include <cstdint>

class CPlayer;
struct MoveRecord;

constexpr int kMovePacketSize = 73;
constexpr int kMovePacketWordSize = 16;
constexpr int kMovePacketRackSize = 20;

// Identifiers.
constexpr int32_t GAME_MSGID_FIRSTRACK = 19;
constexpr int32_t GAME_MSGID_MOVE = 20;
constexpr int32_t GAME_MSGID_TOP = 21;

// In memory; WriteMovePacket gives the unaligned little-endian wire form.
struct MovePacket {
    int32_t m_nId;                      // 0
    int32_t m_nSender;                  // 4: slot of the player concerned minus 1
    int32_t m_nKind;                    // 8: the turn's move result; 0 in a top record
    char m_szWord[kMovePacketWordSize]; // 12
    char m_Rack[kMovePacketRackSize];   // 28: rack-size letters, then zeros
    uint8_t m_Reserved;                 // 48
    int32_t m_nTiles;                   // 49
    int32_t m_nScore;                   // 53
    int32_t m_nColumn;                  // 57
    int32_t m_nRow;                     // 61
    int32_t m_nDirection;               // 65
    int32_t m_nClock;                   // 69
};

// Clears the packet.
void ClearMovePacket(MovePacket* packet);
// Rack, tiles, word, score, square and direction from the player's current move; kind 2. The
// identifier, sender and clock are the caller's.
void BuildMovePacket(MovePacket* packet, const CPlayer* player);
void WriteMovePacket(const MovePacket& packet, uint8_t* bytes);
// The packet from its wire form; the texts are always NUL-terminated.
void ReadMovePacket(const uint8_t* bytes, MovePacket* packet);
// A peer's move from its packet: false when the packet does not hold a move that fits the board.
bool ReadPeerMove(const MovePacket& packet, MoveRecord* move);
// The rack of a peer's packet as a NUL-terminated rack text; false when it holds other letters
// or a tile count out of range.
bool ReadPeerRack(const MovePacket& packet, char* rack, int* tiles);
