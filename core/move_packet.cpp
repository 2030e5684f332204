// The move packet: building it from a player, its wire form, and the checks on a peer's packet.
#include "core/move_packet.h"

#include <algorithm>
#include <cstring>

#include "core/byte_fields.h"
#include "core/game_rules.h"
#include "core/player.h"
#include "core/tile_codes.h"

// Carries a committed turn between a player, a packet in memory and a fixed run of 73 bytes. A
// sender clears the packet, fills it from the player's current move and writes it out at fixed
// offsets. A receiver rebuilds the packet from the bytes, then has the move and the rack extracted
// separately, each with its own checks and its own refusal. Rack length and board side come from
// the shared rules, so the results depend on the rules in force at the call.
void ClearMovePacket(MovePacket* packet) {
    std::memset(static_cast<void*>(packet), 0, sizeof *packet);
}

// m_nId, m_nSender, m_nClock and m_Reserved keep what they held, so a new packet has to go through
// ClearMovePacket first.
void BuildMovePacket(MovePacket* packet, const CPlayer* player) {
    std::memset(packet->m_Rack, 0, sizeof packet->m_Rack);
    int rackSize = g_GameRules.m_nRackSize;
    if (rackSize < 0) rackSize = 0;
    if (rackSize > kMovePacketRackSize) rackSize = kMovePacketRackSize;
    for (int i = 0; i < rackSize && i < kRackBufferSize - 1; ++i) packet->m_Rack[i] = player->m_Rack[i];
    packet->m_nTiles = player->m_nTiles;
    const MoveRecord& move = player->m_CurrentMove;
    int length = move.m_nLength;
    // A longer word is cut to 15 letters, which leaves the sixteenth byte zero as its terminator.
    if (length > kMovePacketWordSize - 1) length = kMovePacketWordSize - 1;
    std::memset(packet->m_szWord, 0, sizeof packet->m_szWord);
    std::memcpy(packet->m_szWord, move.m_szWord, static_cast<size_t>(length));
    packet->m_nScore = move.m_nScore;
    packet->m_nColumn = move.m_nColumn;
    packet->m_nRow = move.m_nRow;
    packet->m_nDirection = move.m_nDirection;
    packet->m_nKind = 2;
}

// Fields are placed one by one because the tile count starts at the odd offset 49 (12 + 16 + 20 +
// 1), where an aligned struct would not have it. Six four-byte numbers then end at 73, the room
// bytes must have.
void WriteMovePacket(const MovePacket& packet, uint8_t* bytes) {
    std::memset(bytes, 0, kMovePacketSize);
    PutLe32(bytes + 0, packet.m_nId);
    PutLe32(bytes + 4, packet.m_nSender);
    PutLe32(bytes + 8, packet.m_nKind);
    std::memcpy(bytes + 12, packet.m_szWord, kMovePacketWordSize);
    bytes[12 + kMovePacketWordSize - 1] = 0;
    std::memcpy(bytes + 28, packet.m_Rack, kMovePacketRackSize);
    bytes[48] = packet.m_Reserved;
    PutLe32(bytes + 49, packet.m_nTiles);
    PutLe32(bytes + 53, packet.m_nScore);
    PutLe32(bytes + 57, packet.m_nColumn);
    PutLe32(bytes + 61, packet.m_nRow);
    PutLe32(bytes + 65, packet.m_nDirection);
    PutLe32(bytes + 69, packet.m_nClock);
}

void ReadMovePacket(const uint8_t* bytes, MovePacket* packet) {
    ClearMovePacket(packet);
    packet->m_nId = GetLe32(bytes + 0);
    packet->m_nSender = GetLe32(bytes + 4);
    packet->m_nKind = GetLe32(bytes + 8);
    std::memcpy(packet->m_szWord, bytes + 12, kMovePacketWordSize);
    packet->m_szWord[kMovePacketWordSize - 1] = 0;
    std::memcpy(packet->m_Rack, bytes + 28, kMovePacketRackSize);
    packet->m_Reserved = bytes[48];
    packet->m_nTiles = GetLe32(bytes + 49);
    packet->m_nScore = GetLe32(bytes + 53);
    packet->m_nColumn = GetLe32(bytes + 57);
    packet->m_nRow = GetLe32(bytes + 61);
    packet->m_nDirection = GetLe32(bytes + 65);
    packet->m_nClock = GetLe32(bytes + 69);
}

// ---- Packets of peers

bool ReadPeerMove(const MovePacket& packet, MoveRecord* move) {
    // Cleared before the checks, so a refused packet leaves an all-zero record and an accepted one
    // has zeros in the fields a packet does not carry.
    std::memset(static_cast<void*>(move), 0, sizeof *move);
    int length = static_cast<int>(strnlen(packet.m_szWord, kMovePacketWordSize - 1));
    int size = g_GameRules.BoardSide();
    if (length < 1 || packet.m_nDirection < 0 || packet.m_nDirection > 1) return false;
    if (packet.m_nColumn < 0 || packet.m_nRow < 0 || packet.m_nColumn >= size || packet.m_nRow >= size)
        return false;
    // The square is already known to be on the board, so this sum cannot overflow. With side 15,
    // five letters across from column 10 end at 15 and fit; six end at 16 and are refused.
    int end = (packet.m_nDirection == kAcross ? packet.m_nColumn : packet.m_nRow) + length;
    if (end > size) return false;
    for (int i = 0; i < length; ++i) {
        char c = packet.m_szWord[i];
        if (!IsBoardTile(c)) return false;
    }
    // A score no move of the board can reach is refused with the move.
    if (packet.m_nScore < 0 || packet.m_nScore > 100000) return false;
    std::memcpy(move->m_szWord, packet.m_szWord, static_cast<size_t>(length));
    move->m_nLength = static_cast<uint8_t>(length);
    move->m_nColumn = static_cast<uint8_t>(packet.m_nColumn);
    move->m_nRow = static_cast<uint8_t>(packet.m_nRow);
    move->m_nDirection = static_cast<uint8_t>(packet.m_nDirection);
    move->m_nScore = packet.m_nScore;
    return true;
}

// After a refusal rack may be partly filled and *tiles is unchanged, so use neither unless the
// result is true.
bool ReadPeerRack(const MovePacket& packet, char* rack, int* tiles) {
    int size = std::min(RackPlaces(), kMovePacketRackSize);
    std::memset(rack, 0, kRackBufferSize);
    int held = 0;
    for (int i = 0; i < size; ++i) {
        char c = packet.m_Rack[i];
        if (c == 0) break;
        if (!IsBoardTile(c) && c != kBlankTile && c != kRackEmptyPlace) return false;
        // A blank goes back to the rack without its letter.
        rack[i] = RackTileFor(c);
        held += c != kRackEmptyPlace;
    }
    // The sent count is tested for range only; the caller receives the number counted from the
    // letters.
    if (packet.m_nTiles < 0 || packet.m_nTiles > size) return false;
    *tiles = held;
    return true;
}
