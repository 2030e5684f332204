// The move packet: building it from a player and its wire form.
#include "core/move_packet.h"

#include <cstring>

#include "core/byte_fields.h"
#include "core/game_rules.h"
#include "core/player.h"

void ClearMovePacket(MovePacket* packet) {
    std::memset(static_cast<void*>(packet), 0, sizeof *packet);
}

void BuildMovePacket(MovePacket* packet, const CPlayer* player) {
    std::memset(packet->m_Rack, 0, sizeof packet->m_Rack);
    int rackSize = g_GameRules.m_nRackSize;
    if (rackSize < 0) rackSize = 0;
    if (rackSize > kMovePacketRackSize) rackSize = kMovePacketRackSize;
    for (int i = 0; i < rackSize && i < kRackBufferSize - 1; ++i) packet->m_Rack[i] = player->m_Rack[i];
    packet->m_nTiles = player->m_nTiles;
    const MoveRecord& move = player->m_CurrentMove;
    int length = move.m_nLength;
    if (length > kMovePacketWordSize - 1) length = kMovePacketWordSize - 1;
    std::memset(packet->m_szWord, 0, sizeof packet->m_szWord);
    std::memcpy(packet->m_szWord, move.m_szWord, static_cast<size_t>(length));
    packet->m_nScore = move.m_nScore;
    packet->m_nColumn = move.m_nColumn;
    packet->m_nRow = move.m_nRow;
    packet->m_nDirection = move.m_nDirection;
    packet->m_nKind = 2;
}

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
