// The records the players' programs exchange during a network game: their ids, sizes and byte
// forms (little-endian, no padding). The move record of ids 19 to 21 is the core's MovePacket.
#pragma once

#include <cstdint>

#include "core/move_packet.h"

constexpr int32_t nm_PlayerHello = 0;
constexpr int32_t nm_PlayerHelloReply = 1;
constexpr int32_t nm_CreateGame = 2;
constexpr int32_t GAME_MSGID_CHAT = 38;
constexpr int32_t GAME_MSGID_ABORT = 57;
constexpr int32_t GAME_MSGID_ABORT2 = 58;
constexpr int32_t GAME_MSGID_STILLHERE = 76;
constexpr int32_t GAME_MSGID_PLAYERLOST = 77;

constexpr int kGameMsgHeaderSize = 8; // id and sender index
constexpr int kPreGamePacketSize = 508;
constexpr int kPreGameSentSize = 500;
constexpr int kChatPacketSize = 488;
constexpr int kChatPacketText = 480; // 479 characters and the NUL
constexpr int kControlPacketSize = 8;
// The largest record a transport hands on (no valid record is longer than 508 bytes).
constexpr int kReceiveBufferSize = 1028;
constexpr int kMaxNetPlayers = 16;

// The size of a record of that id; 0 for an id that is no record.
int GameMsgSizeOfId(int32_t id);
// The same from a record's first word (at least 4 bytes).
int GameMsgSize(const void* record);
int32_t GameMsgId(const void* record);
int32_t GameMsgSender(const void* record);
// Ids the host passes on to the other players.
bool IsRelayedGameMsg(int32_t id);
// Ids that go to the background list on receipt (the others to the transport's game list).
bool IsBackgroundGameMsg(int32_t id);

// The 8-byte control record.
void WriteControlPacket(int32_t id, int32_t sender, uint8_t* bytes);
// The 488-byte chat record: the text cut to 479 characters, zero-padded.
void WriteChatPacket(int32_t sender, const char* text, uint8_t* bytes);
// The text of a chat record, always ending within its field (the last byte is forced to 0).
const char* ChatPacketText(uint8_t* bytes);
