// The game records: sizes by id, relay and routing rules, and the control and chat forms.
#include "netplay/game_msg.h"

#include <cstring>

#include "core/byte_fields.h"

// One table gives each record id its size, whether the host passes it on and whether it goes to
// the background list; the lookups by id all go through it. The writers and readers below share
// one layout: id at byte 0, sender at byte 4, both little-endian, and chat text from byte 8.
struct GameMsgRule {
    int32_t id;
    int size;
    bool relayed;
    bool background;
};

// An id without a row here has size 0 and is neither relayed nor background, so a new record needs
// its row.
static const GameMsgRule kGameMsgRules[] = {
    {nm_PlayerHello, kPreGamePacketSize, false, false},
    {nm_PlayerHelloReply, kPreGamePacketSize, false, false},
    {nm_CreateGame, kPreGamePacketSize, false, false},
    {GAME_MSGID_FIRSTRACK, kMovePacketSize, true, false},
    {GAME_MSGID_MOVE, kMovePacketSize, true, false},
    {GAME_MSGID_TOP, kMovePacketSize, true, false},
    {GAME_MSGID_CHAT, kChatPacketSize, true, true},
    {GAME_MSGID_ABORT, kControlPacketSize, true, true},
    {GAME_MSGID_ABORT2, kControlPacketSize, true, true},
    {GAME_MSGID_STILLHERE, kControlPacketSize, false, true},
    {GAME_MSGID_PLAYERLOST, kControlPacketSize, false, true},
};

// The pointer leads into the static table and stays valid; null means an unknown id, which each
// caller turns into 0 or false.
static const GameMsgRule* RuleOf(int32_t id) {
    for (const GameMsgRule& rule : kGameMsgRules)
        if (rule.id == id) return &rule;
    return nullptr;
}

int GameMsgSizeOfId(int32_t id) {
    const GameMsgRule* rule = RuleOf(id);
    return rule ? rule->size : 0;
}

int GameMsgSize(const void* record) {
    return GameMsgSizeOfId(GameMsgId(record));
}

int32_t GameMsgId(const void* record) {
    return GetLe32(static_cast<const uint8_t*>(record));
}

// Reads bytes 4 to 7, so the record must hold its full 8-byte header.
int32_t GameMsgSender(const void* record) {
    return GetLe32(static_cast<const uint8_t*>(record) + 4);
}

bool IsRelayedGameMsg(int32_t id) {
    const GameMsgRule* rule = RuleOf(id);
    return rule && rule->relayed;
}

bool IsBackgroundGameMsg(int32_t id) {
    const GameMsgRule* rule = RuleOf(id);
    return rule && rule->background;
}

void WriteControlPacket(int32_t id, int32_t sender, uint8_t* bytes) {
    PutLe32(bytes, id);
    PutLe32(bytes + 4, sender);
}

void WriteChatPacket(int32_t sender, const char* text, uint8_t* bytes) {
    // Clearing first supplies the padding and the closing NUL, and makes a null text an empty
    // chat.
    std::memset(bytes, 0, kChatPacketSize);
    PutLe32(bytes, GAME_MSGID_CHAT);
    PutLe32(bytes + 4, sender);
    if (text) std::memcpy(bytes + 8, text, strnlen(text, kChatPacketText - 1));
}

const char* ChatPacketText(uint8_t* bytes) {
    // Writes into the caller's buffer, which must hold all 488 bytes; byte 487 is the last of the
    // text field.
    bytes[kChatPacketSize - 1] = 0;
    return reinterpret_cast<const char*>(bytes + 8);
}
