// The group chat library and the chat flat calls.
#include "online_sdk/chat_library.h"

#include "online_sdk/service_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns chat calls into IRC lines and IRC lines back into callbacks, for one chat object shared by
// the flat calls at the end. pwIrcCreate has to come first: the other pwIrc calls, setters
// included, return false until the object exists. Outgoing text gets a header with tag, colour,
// size, styles and font, and OnPrivmsg accepts only text with such a header. Channel names carry
// lobby and room numbers, or one group number, which ReadChannel recovers for the handlers. Member
// names of a channel are gathered in a batch and handed over in blocks.
static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
static const char kRoomPrefix[] = "#LobbyGrp";
static const char kGroupPrefix[] = "#GrpChnId";
static const char kPrivatePrefix[] = "#PrvGroup";
// All three prefixes are exactly nine characters long, so one offset reaches the numbers behind
// any of them; a new prefix must keep that length.
constexpr size_t kChannelPrefixLength = 9;

// ---- chat text

// tag%colour%size%style1%style2%font%text, split by hand: each field bounded, the numbers whole
// decimal numbers, the text everything after the sixth '%'.
bool ParseChatText(const char* chat, ChatText& out) {
    const char* fields[6];
    size_t lengths[6];
    const char* p = chat;
    for (int i = 0; i < 6; i++) {
        // Only the first six '%' separate fields, so the text may hold more: in
        // Bob%5%10%0%0%Arial%50% off the text is 50% off.
        const char* percent = std::strchr(p, '%');
        if (!percent) return false;
        fields[i] = p;
        lengths[i] = size_t(percent - p);
        p = percent + 1;
    }
    if (lengths[0] == 0 || lengths[0] >= sizeof out.tag || lengths[5] == 0 || lengths[5] > kChatFontMax)
        return false;
    // The numbers are stored as they are read, so a bad later field leaves out partly filled; use
    // it only after a true result.
    int32_t* numbers[4] = {&out.colour, &out.size, &out.style1, &out.style2};
    for (int i = 0; i < 4; i++) {
        char digits[16];
        // At most 15 characters fit beside the terminator. That is also too few to overflow
        // strtoll, which leaves the int32_t range to the next test: 3000000000 is read correctly
        // and then refused.
        if (lengths[i + 1] == 0 || lengths[i + 1] >= sizeof digits) return false;
        std::memcpy(digits, fields[i + 1], lengths[i + 1]);
        digits[lengths[i + 1]] = '\0';
        char* end = nullptr;
        long long value = std::strtoll(digits, &end, 10);
        if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
        *numbers[i] = int32_t(value);
    }
    std::memcpy(out.tag, fields[0], lengths[0]);
    out.tag[lengths[0]] = '\0';
    std::memcpy(out.font, fields[5], lengths[5]);
    out.font[lengths[5]] = '\0';
    // Points into chat and is not copied, so the parsed text lives no longer than the input
    // buffer.
    out.text = p;
    return true;
}

// ---- tag and AUTH keys

static int AlphabetIndex(char c) {
    // The three ranges mirror the order of kAlphabet: A is 0, a is 26, 0 is 52 and 9 is 61. Any
    // other character counts as 0, the same as A.
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return 0;
}

// The scrambled byte is taken unsigned (0 to 255 = 4 x 62 + 7), so every tag byte, accented
// letters included, gives two alphabet characters and comes back.
void ScrambleTag(const char* tag, char out[kScrambledTagSize + 1]) {
    size_t n = 0;
    for (size_t i = 0; tag && tag[i] && i < kTagMax; i++) {
        unsigned b = uint8_t(uint8_t(tag[i]) ^ uint8_t(kTagKey4[i % kTagKey4Length]) ^
                             uint8_t(kTagKey3[i % kTagKey3Length]));
        // The quotient comes first: a byte of 255 gives 4 and 7, written as EH.
        out[n++] = kAlphabet[b / 62];
        out[n++] = kAlphabet[b % 62];
    }
    out[n] = '\0';
}

void UnscrambleTag(const char* scrambled, char out[kTagMax + 1]) {
    size_t n = 0;
    // Two characters make one byte, so i counts pairs: EH reads as 62 x 4 + 7 = 255. The key
    // positions must run as in ScrambleTag, because a second XOR with the same bytes is what
    // undoes the first.
    for (size_t i = 0; scrambled[2 * i] && n < kTagMax; i++) {
        int high = AlphabetIndex(scrambled[2 * i]);
        int low = scrambled[2 * i + 1] ? AlphabetIndex(scrambled[2 * i + 1]) : 0;
        out[n++] = char(uint8_t(62 * high + low) ^ uint8_t(kTagKey4[i % kTagKey4Length]) ^
                        uint8_t(kTagKey3[i % kTagKey3Length]));
        // An odd last character counts as a high digit with low 0; stopping here keeps the next
        // pair from being read behind the terminator.
        if (!scrambled[2 * i + 1]) break;
    }
    out[n] = '\0';
}

// Joins nick, user and n as eight hex digits, then turns each character into one alphabet
// character after XOR with two repeating keys. Unlike a scrambled tag the result cannot be turned
// back, since only the remainder is kept. size must be at least 1 for the terminator.
void BuildAuthResponse(const char* nick, const char* user, uint32_t n, char* out, size_t size) {
    char text[256];
    std::snprintf(text, sizeof text, "%s%s%08x", nick, user, n);
    const ServiceKeys& keys = CurrentServiceKeys();
    size_t length = std::strlen(text);
    size_t i = 0;
    for (; i < length && i + 1 < size; i++) {
        // The sign counts, because the byte is widened as signed before the remainder. A value of
        // -1 becomes 4294967295, whose remainder by 62 is 3, so D is written; taken as unsigned
        // 255 it would give 7 and H.
        int8_t v = int8_t(text[i] ^ keys.authKey1[i % kAuthKey1Length] ^ keys.authKey2[i % kAuthKey2Length]);
        out[i] = kAlphabet[uint32_t(int32_t(v)) % 62];
    }
    out[i] = '\0';
}

// ---- channels

enum ChannelKind { kNoChannel = 0, kRoomChannel = 1, kGroupChannel = 2 };

// For #LobbyGrp5.12 a is the lobby 5 and b the room 12; for #GrpChnId7 or #PrvGroup7 a is 7 and b
// stays -1. Both group prefixes give the same kind, so callers cannot tell them apart. A null or
// foreign name gives kNoChannel.
static ChannelKind ReadChannel(const char* channel, int32_t& a, int32_t& b) {
    a = b = -1;
    if (!channel) return kNoChannel;
    if (std::strncmp(channel, kRoomPrefix, kChannelPrefixLength) == 0) {
        int lobby = -1, room = -1;
        std::sscanf(channel + kChannelPrefixLength, "%d.%d", &lobby, &room);
        a = lobby;
        b = room;
        return kRoomChannel;
    }
    if (std::strncmp(channel, kGroupPrefix, kChannelPrefixLength) == 0 ||
        std::strncmp(channel, kPrivatePrefix, kChannelPrefixLength) == 0) {
        a = int32_t(std::atoi(channel + kChannelPrefixLength));
        return kGroupChannel;
    }
    return kNoChannel;
}

// ---- the library

clGLIRCLib::clGLIRCLib()
    : m_batchCount(0), m_batchKind(kNoChannel), m_batchA(-1), m_batchB(-1), m_batchOpen(false) {
    m_tag[0] = '\0';
    std::memset(m_batch, 0, sizeof m_batch);
    m_commands[kIrcError] = static_cast<CommandHandler>(&clGLIRCLib::OnError);
    m_commands[kIrcQuit] = static_cast<CommandHandler>(&clGLIRCLib::OnQuit);
    m_commands[kIrcJoin] = static_cast<CommandHandler>(&clGLIRCLib::OnJoin);
    m_commands[kIrcPart] = static_cast<CommandHandler>(&clGLIRCLib::OnPart);
    m_commands[kIrcPrivmsg] = static_cast<CommandHandler>(&clGLIRCLib::OnPrivmsg);
    m_commands[kIrcAuth] = static_cast<CommandHandler>(&clGLIRCLib::OnAuth);
    m_commands[0] = static_cast<CommandHandler>(&clGLIRCLib::OnUnhandled);
    // The indexes are IRC reply numbers, so 001 is entry 1. 353 and 366 work as a pair: the first
    // fills the name batch and the second closes it.
    m_numerics[1] = static_cast<CommandHandler>(&clGLIRCLib::OnWelcome);
    m_numerics[301] = static_cast<CommandHandler>(&clGLIRCLib::OnAway);
    m_numerics[305] = static_cast<CommandHandler>(&clGLIRCLib::OnUnAway);
    m_numerics[306] = static_cast<CommandHandler>(&clGLIRCLib::OnNowAway);
    m_numerics[353] = static_cast<CommandHandler>(&clGLIRCLib::OnNames);
    m_numerics[366] = static_cast<CommandHandler>(&clGLIRCLib::OnEndOfNames);
    m_numerics[0] = static_cast<CommandHandler>(&clGLIRCLib::OnUnhandled);
    m_numerics[400] = static_cast<CommandHandler>(&clGLIRCLib::OnUnhandled);
    m_rawLine = static_cast<CommandHandler>(&clGLIRCLib::OnRawLine);
    SetIdleLimit(120);
}

// Keeps only the scrambled form, which FormatChatText turns back for each message. A null or empty
// tag is accepted here, but chat built from it starts with '%' and ParseChatText refuses it.
bool clGLIRCLib::SetSenderTag(const char* tag) {
    ScrambleTag(tag, m_tag);
    return true;
}

// The field order must match ParseChatText. The text comes last, so it is the first part to be cut
// when out is too small; the result is still true then, because snprintf returns the length it
// wanted.
bool clGLIRCLib::FormatChatText(const char* text, char* out, size_t size) const {
    char tag[kTagMax + 1];
    UnscrambleTag(m_tag, tag);
    int written = std::snprintf(out, size, "%s%%%d%%%d%%%d%%%d%%%s%%%s", tag, kChatColour, kChatSize, 0, 0,
                                kChatFont, text ? text : "");
    return written >= 0;
}

// The arguments come room first but the name is written lobby first: room 12 in lobby 5 gives
// #LobbyGrp5.12, as ReadChannel expects. Flushing is left to the flat call.
bool clGLIRCLib::JoinRoomChannel(int32_t room, int32_t lobby) {
    char channel[64];
    std::snprintf(channel, sizeof channel, "%s%d.%d", kRoomPrefix, lobby, room);
    const char* params[kIrcMaxParams + 2] = {};
    SetParams(params, 1, channel);
    return SendLine(kIrcJoin, params);
}

bool clGLIRCLib::PartRoomChannel(int32_t room, int32_t lobby, const char* message) {
    char channel[64];
    std::snprintf(channel, sizeof channel, "%s%d.%d", kRoomPrefix, lobby, room);
    const char* params[kIrcMaxParams + 2] = {};
    SetParams(params, 2, channel, message ? message : "");
    return SendLine(kIrcPart, params);
}

bool clGLIRCLib::SayToTarget(const char* target, const char* text) {
    if (!target) return false;
    char chat[kIrcLineMax + 1];
    FormatChatText(text, chat, sizeof chat);
    const char* params[kIrcMaxParams + 2] = {};
    SetParams(params, 2, target, chat);
    return SendLine(kIrcPrivmsg, params);
}

bool clGLIRCLib::SayToRoom(int32_t room, int32_t lobby, const char* text) {
    char channel[64];
    std::snprintf(channel, sizeof channel, "%s%d.%d", kRoomPrefix, lobby, room);
    return SayToTarget(channel, text);
}

// ---- handlers (a line short of the parameters a handler reads is dropped)

static void JoinParams(const char* const* params, char* out, size_t size) {
    size_t at = 0;
    out[0] = '\0';
    for (int i = 0; i < kIrcMaxParams && params[i]; i++) {
        int written = std::snprintf(out + at, size - at, i ? " %s" : "%s", params[i]);
        // When a parameter does not fit, snprintf has already written a cut, terminated piece.
        // Without the stop, at would pass size and size - at would wrap to a huge value.
        if (written < 0 || size_t(written) >= size - at) break;
        at += size_t(written);
    }
}

void clGLIRCLib::OnRawLine(const char* prefix, const char* const* params) {
    if (!m_callbacks.rawLine) return;
    char line[kIrcPlainMax];
    int at = std::snprintf(line, sizeof line, "%s%s", prefix, *prefix ? " " : "");
    JoinParams(params, line + at, sizeof line - size_t(at));
    m_callbacks.rawLine(line);
}

void clGLIRCLib::OnUnhandled(const char*, const char* const* params) {
    if (!m_callbacks.unhandled) return;
    char line[kIrcPlainMax];
    JoinParams(params, line, sizeof line);
    m_callbacks.unhandled(line);
}

void clGLIRCLib::OnError(const char*, const char* const* params) {
    if (params[0] && m_callbacks.error) m_callbacks.error(params[0]);
}

void clGLIRCLib::OnQuit(const char* prefix, const char* const* params) {
    if (params[0] && m_callbacks.playerQuit) m_callbacks.playerQuit(prefix, params[0]);
}

void clGLIRCLib::OnJoin(const char* prefix, const char* const* params) {
    int32_t a = 0, b = 0;
    // A missing channel is null here, which ReadChannel answers with kNoChannel, so neither
    // callback runs. Room channels go to join2, group channels to join.
    ChannelKind kind = ReadChannel(params[0], a, b);
    if (kind == kRoomChannel && m_callbacks.join2) m_callbacks.join2(prefix, a, b);
    if (kind == kGroupChannel && m_callbacks.join) m_callbacks.join(prefix, a);
}

void clGLIRCLib::OnPart(const char* prefix, const char* const* params) {
    int32_t a = 0, b = 0;
    ChannelKind kind = ReadChannel(params[0], a, b);
    const char* message = params[0] && params[1] ? params[1] : "";
    if (kind == kRoomChannel && m_callbacks.leave2) m_callbacks.leave2(prefix, a, b, message);
    if (kind == kGroupChannel && m_callbacks.leave) m_callbacks.leave(prefix, a, message);
}

void clGLIRCLib::OnPrivmsg(const char* prefix, const char* const* params) {
    if (!params[0] || !params[1]) return;
    const char* text = params[1];
    bool action = false;
    char actionText[kIrcPlainMax];
    if (text[0] == '\x01') {
        const char* close = std::strchr(text + 1, '\x01');
        const char* space = std::strchr(text + 1, ' ');
        // Of the messages that start with a 0x01 byte only ACTION is accepted, and the space
        // behind the word must come before the closing 0x01. For ACTION hi the space is at 7 and
        // the close at 10, so the length below is 2.
        if (!close || !space || space > close || size_t(space - text - 1) != 6 ||
            std::strncmp(text + 1, "ACTION", 6) != 0)
            return;
        size_t length = size_t(close - space - 1);
        std::memcpy(actionText, space + 1, length);
        actionText[length] = '\0';
        text = actionText;
        action = true;
    }
    ChatText chat;
    if (!ParseChatText(text, chat)) return;
    const char* target = params[0];
    // Checked before the channel names: a target equal to the own nick, case included, is private.
    // Any other target that is no known channel is dropped.
    if (std::strcmp(target, m_nick) == 0) {
        IrcPrivateFn f = action ? m_callbacks.privateAction : m_callbacks.privateMessage;
        if (f) f(prefix, chat.tag, chat.text, chat.colour, chat.size, chat.style1, chat.style2, chat.font);
        return;
    }
    int32_t a = 0, b = 0;
    ChannelKind kind = ReadChannel(target, a, b);
    if (kind == kGroupChannel) {
        IrcPublicFn f = action ? m_callbacks.publicAction : m_callbacks.publicMessage;
        if (f) f(prefix, chat.tag, a, chat.text, chat.colour, chat.size, chat.style1, chat.style2, chat.font);
    } else if (kind == kRoomChannel) {
        IrcPublic2Fn f = action ? m_callbacks.publicAction2 : m_callbacks.publicMessage2;
        if (f)
            f(prefix, chat.tag, a, b, chat.text, chat.colour, chat.size, chat.style1, chat.style2, chat.font);
    }
}

void clGLIRCLib::OnAuth(const char*, const char* const* params) {
    if (!params[0]) return;
    char* end = nullptr;
    unsigned long n = std::strtoul(params[0], &end, 10);
    if (end == params[0]) return;
    char response[256];
    BuildAuthResponse(m_nick, m_user, uint32_t(n), response, sizeof response);
    const char* answer[kIrcMaxParams + 2] = {};
    SetParams(answer, 1, response);
    SendLine(kIrcIam, answer);
}

void clGLIRCLib::OnWelcome(const char*, const char* const*) {
    const char* params[kIrcMaxParams + 2] = {};
    // Mode +i marks the user as invisible in IRC. It is sent before the welcome callback, so lines
    // sent by that callback follow it.
    SetParams(params, 2, m_nick, "+i");
    SendLine(kIrcMode, params);
    if (m_callbacks.welcome) m_callbacks.welcome();
}

void clGLIRCLib::OnAway(const char*, const char* const* params) {
    if (params[0] && params[1] && m_callbacks.playerAway) m_callbacks.playerAway(params[0], params[1]);
}

void clGLIRCLib::OnUnAway(const char*, const char* const*) {
    if (m_callbacks.unAway) m_callbacks.unAway();
}

void clGLIRCLib::OnNowAway(const char*, const char* const*) {
    if (m_callbacks.nowAway) m_callbacks.nowAway();
}

// Hands over the gathered names and empties the batch but keeps its channel, so a long list can go
// on in further blocks. With a count of 0 the receiver still gets a call and must read no entry of
// names.
void clGLIRCLib::DeliverBatch() {
    const char* names[kNameBatch];
    for (int i = 0; i < m_batchCount; i++) names[i] = m_batch[i];
    if (m_batchKind == kRoomChannel && m_callbacks.names2)
        m_callbacks.names2(m_batchA, m_batchB, names, m_batchCount);
    if (m_batchKind == kGroupChannel && m_callbacks.names) m_callbacks.names(m_batchA, names, m_batchCount);
    m_batchCount = 0;
    std::memset(m_batch, 0, sizeof m_batch);
}

void clGLIRCLib::ResetBatch() {
    m_batchOpen = false;
    m_batchKind = kNoChannel;
    m_batchA = m_batchB = -1;
    m_batchCount = 0;
    std::memset(m_batch, 0, sizeof m_batch);
}

// 353: [kind sign, channel, names].
void clGLIRCLib::OnNames(const char*, const char* const* params) {
    if (!params[0] || !params[1] || !params[2]) return;
    int32_t a = 0, b = 0;
    ChannelKind kind = ReadChannel(params[1], a, b);
    if (kind == kNoChannel) return;
    // Names of another channel push out what was gathered so far, so a block never mixes two
    // channels.
    if (m_batchOpen && (kind != m_batchKind || a != m_batchA || b != m_batchB)) DeliverBatch();
    m_batchOpen = true;
    m_batchKind = kind;
    m_batchA = a;
    m_batchB = b;
    const char* p = params[2];
    while (*p) {
        while (*p == ' ') p++;
        if (!*p) break;
        if (*p == '@' || *p == '+' || *p == '!') p++;
        const char* end = p;
        while (*end && *end != ' ') end++;
        size_t length = size_t(end - p);
        if (length > kBatchNameMax) length = kBatchNameMax;
        std::memcpy(m_batch[m_batchCount], p, length);
        m_batch[m_batchCount][length] = '\0';
        m_batchCount++;
        // Delivering as soon as the batch is full keeps m_batchCount a valid index for the next
        // name.
        if (m_batchCount == kNameBatch) DeliverBatch();
        p = end;
    }
}

// 366: [channel].
void clGLIRCLib::OnEndOfNames(const char*, const char* const* params) {
    if (!params[0]) return;
    int32_t a = 0, b = 0;
    ChannelKind kind = ReadChannel(params[0], a, b);
    bool same = m_batchOpen && kind == m_batchKind && a == m_batchA && b == m_batchB;
    // Full blocks have already gone, so this last one holds fewer than kNameBatch names, possibly
    // none.
    if (m_batchOpen) DeliverBatch();
    // An end without names before it still reports its channel, as an empty list, so a receiver
    // waiting for the list gets a call.
    if (!same && kind != kNoChannel) {
        int savedKind = m_batchKind;
        int32_t savedA = m_batchA, savedB = m_batchB;
        m_batchKind = kind;
        m_batchA = a;
        m_batchB = b;
        m_batchCount = 0;
        DeliverBatch();
        m_batchKind = savedKind;
        m_batchA = savedA;
        m_batchB = savedB;
    }
    ResetBatch();
}

// ---- the chat flat calls

static clGLIRCLib* s_chat = nullptr;

clGLIRCLib* ChatObject() {
    return s_chat;
}

// The callbacks live in the object and go with it, so they have to be set again after the next
// pwIrcCreate.
void ResetChatObject() {
    delete s_chat;
    s_chat = nullptr;
}

// A second call keeps the existing object and its callbacks and changes only the tag.
bool pwIrcCreate(const char* tag) {
    if (!s_chat) s_chat = new clGLIRCLib;
    s_chat->SetSenderTag(tag);
    return true;
}

// False means that there is no object or that ReceiveLines failed, and on failure the connection
// is closed here. Flush follows the read because handlers such as OnAuth send lines without
// flushing.
bool pwIrcPoll() {
    if (!s_chat) return false;
    if (s_chat->ReceiveLines()) {
        s_chat->Flush();
        return true;
    }
    s_chat->Disconnect();
    return false;
}

bool pwIrcConnect(const char* host, uint16_t port) {
    return s_chat && s_chat->Connect(host, port);
}

bool pwIrcRegister(const char* nick, const char* user, const char* realname) {
    if (!s_chat || !s_chat->Register(nullptr, nick, user, realname)) return false;
    s_chat->Flush();
    return true;
}

// The chain stops at the first failure, so Flush runs only after the line was accepted, and true
// means both worked.
bool pwIrcJoinRoomChannel(int32_t room, int32_t lobby) {
    return s_chat && s_chat->JoinRoomChannel(room, lobby) && s_chat->Flush();
}

bool pwIrcPartRoomChannel(int32_t room, int32_t lobby, const char* message) {
    return s_chat && s_chat->PartRoomChannel(room, lobby, message) && s_chat->Flush();
}

bool pwIrcSayToRoom(int32_t room, int32_t lobby, const char* text) {
    return s_chat && s_chat->SayToRoom(room, lobby, text) && s_chat->Flush();
}

bool pwIrcSayToTarget(const char* target, const char* text) {
    return s_chat && s_chat->SayToTarget(target, text) && s_chat->Flush();
}

bool pwIrcSetSenderTag(const char* tag) {
    return s_chat && s_chat->SetSenderTag(tag);
}

// Each setter writes one field of the existing object, so it has to run after pwIrcCreate. A null
// callback turns the event off, because the handlers test the field before calling it.
#define LX_CHAT_SETTER(setter, field, type)                                                                  \
    bool setter(type callback) {                                                                             \
        if (!s_chat) return false;                                                                           \
        s_chat->m_callbacks.field = callback;                                                                \
        return true;                                                                                         \
    }
// The setters ending in 2CB serve room channels and pass lobby and room; their plain partners
// serve group channels and pass one number.
LX_CHAT_SETTER(pwIrcSetErrorCB, error, IrcTextFn)
LX_CHAT_SETTER(pwIrcSetRawLineCB, rawLine, IrcTextFn)
LX_CHAT_SETTER(pwIrcSetUnhandledCB, unhandled, IrcTextFn)
LX_CHAT_SETTER(pwIrcSetWelcomeCB, welcome, IrcNoArgFn)
LX_CHAT_SETTER(pwIrcSetNowAwayCB, nowAway, IrcNoArgFn)
LX_CHAT_SETTER(pwIrcSetUnAwayCB, unAway, IrcNoArgFn)
LX_CHAT_SETTER(pwIrcSetPlayerAwayCB, playerAway, IrcTwoTextFn)
LX_CHAT_SETTER(pwIrcSetPlayerQuitCB, playerQuit, IrcTwoTextFn)
LX_CHAT_SETTER(pwIrcSetPlayerJoinChannelCB, join, IrcJoinFn)
LX_CHAT_SETTER(pwIrcSetPlayerJoinChannel2CB, join2, IrcJoin2Fn)
LX_CHAT_SETTER(pwIrcSetPlayerLeaveChannelCB, leave, IrcLeaveFn)
LX_CHAT_SETTER(pwIrcSetPlayerLeaveChannel2CB, leave2, IrcLeave2Fn)
LX_CHAT_SETTER(pwIrcSetChannelNameListCB, names, IrcNamesFn)
LX_CHAT_SETTER(pwIrcSetChannelNameList2CB, names2, IrcNames2Fn)
LX_CHAT_SETTER(pwIrcSetPublicMessageCB, publicMessage, IrcPublicFn)
LX_CHAT_SETTER(pwIrcSetPublicMessage2CB, publicMessage2, IrcPublic2Fn)
LX_CHAT_SETTER(pwIrcSetPrivateMessageCB, privateMessage, IrcPrivateFn)
LX_CHAT_SETTER(pwIrcSetPublicActionCB, publicAction, IrcPublicFn)
LX_CHAT_SETTER(pwIrcSetPublicAction2CB, publicAction2, IrcPublic2Fn)
LX_CHAT_SETTER(pwIrcSetPrivateActionCB, privateAction, IrcPrivateFn)
