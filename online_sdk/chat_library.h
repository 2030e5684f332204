// The group chat library: the chat server's channels mapped to lobby, room and group numbers,
// the chat text with the sender's tag and font, the AUTH answer, name batches and the chat
// callbacks; and the chat flat calls over its one instance.
#pragma once

#include "online_sdk/irc_engine.h"

// Gives one IRC link its game-facing side, with numbered rooms and groups and texts that carry a
// tag and font. The On handlers share one shape, a prefix and a parameter array. The callbacks sit
// inside the chat object, so the calls that set them need that object to exist first. Names gather
// in the batch fields across several server lines until a batch is delivered. Polling drives the
// receiving side.
constexpr size_t kTagMax = 15;
// Scrambling doubles a tag, so the longest, 15 characters, becomes 30 and fits in these 32.
constexpr size_t kScrambledTagSize = 32;
constexpr int kNameBatch = 50;
constexpr size_t kBatchNameMax = 10;
constexpr int32_t kChatColour = 16777215;
constexpr int32_t kChatSize = 9;
constexpr const char* kChatFont = "Arial";
constexpr size_t kChatFontMax = 63;

typedef void (*IrcTextFn)(const char*);
typedef void (*IrcNoArgFn)();
typedef void (*IrcTwoTextFn)(const char*, const char*);
typedef void (*IrcJoinFn)(const char*, int32_t);
// The two numbers come as lobby, then room: a JOIN of #LobbyGrp3.7 reports 3, 7. The room calls
// below take them the other way round, room first.
typedef void (*IrcJoin2Fn)(const char*, int32_t, int32_t);
typedef void (*IrcLeaveFn)(const char*, int32_t, const char*);
typedef void (*IrcLeave2Fn)(const char*, int32_t, int32_t, const char*);
typedef void (*IrcNamesFn)(int32_t, const char* const*, int32_t);
// The last argument counts the names and can be 0 when a channel's list ends without names, so
// check it before reading the first entry.
typedef void (*IrcNames2Fn)(int32_t, int32_t, const char* const*, int32_t);
typedef void (*IrcPublicFn)(const char*, const char*, int32_t, const char*, int32_t, int32_t, int32_t,
                            int32_t, const char*);
typedef void (*IrcPublic2Fn)(const char*, const char*, int32_t, int32_t, const char*, int32_t, int32_t,
                             int32_t, int32_t, const char*);
typedef void (*IrcPrivateFn)(const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t,
                             const char*);

struct clChatCallbacks {
    IrcTextFn error = nullptr;
    IrcTextFn rawLine = nullptr;
    IrcTextFn unhandled = nullptr;
    IrcNoArgFn welcome = nullptr;
    IrcNoArgFn nowAway = nullptr;
    IrcNoArgFn unAway = nullptr;
    IrcTwoTextFn playerAway = nullptr;
    IrcTwoTextFn playerQuit = nullptr;
    IrcJoinFn join = nullptr;
    IrcJoin2Fn join2 = nullptr;
    IrcLeaveFn leave = nullptr;
    IrcLeave2Fn leave2 = nullptr;
    IrcNamesFn names = nullptr;
    IrcNames2Fn names2 = nullptr;
    IrcPublicFn publicMessage = nullptr;
    IrcPublic2Fn publicMessage2 = nullptr;
    IrcPrivateFn privateMessage = nullptr;
    IrcPublicFn publicAction = nullptr;
    IrcPublic2Fn publicAction2 = nullptr;
    IrcPrivateFn privateAction = nullptr;
};

// A parsed chat text; false when it is not tag%colour%size%style%style%font%text.
struct ChatText {
    // An array, so a tag too long for it makes the whole text fail to parse; a tag of 40
    // characters does.
    char tag[kScrambledTagSize];
    int32_t colour, size, style1, style2;
    char font[kChatFontMax + 1];
    // A bare pointer with no storage in the struct: it is good only as long as the characters it
    // points to.
    const char* text;
};
// Only the first six percent signs separate; in Kim%16777215%9%0%0%Arial%hello 100% sure the text
// keeps its own sign. An empty tag, an empty font or a number that is not one gives false.
bool ParseChatText(const char* chat, ChatText& out);

// The result is letters and digits only, so it can hold no percent sign that would break the
// separators. Kim gives 6 characters.
void ScrambleTag(const char* tag, char out[kScrambledTagSize + 1]);
void UnscrambleTag(const char* scrambled, char out[kTagMax + 1]);
// The IAM answer to AUTH n for the own nick and user name.
void BuildAuthResponse(const char* nick, const char* user, uint32_t n, char* out, size_t size);

class clGLIRCLib : public clIRCEngine {
public:
    clGLIRCLib();

    clChatCallbacks m_callbacks;
    bool SetSenderTag(const char* tag);
    bool FormatChatText(const char* text, char* out, size_t size) const;
    bool JoinRoomChannel(int32_t room, int32_t lobby);
    bool PartRoomChannel(int32_t room, int32_t lobby, const char* message);
    bool SayToRoom(int32_t room, int32_t lobby, const char* text);
    bool SayToTarget(const char* target, const char* text);

private:
    void OnError(const char* prefix, const char* const* params);
    void OnQuit(const char* prefix, const char* const* params);
    void OnJoin(const char* prefix, const char* const* params);
    void OnPart(const char* prefix, const char* const* params);
    void OnPrivmsg(const char* prefix, const char* const* params);
    void OnAuth(const char* prefix, const char* const* params);
    void OnUnhandled(const char* prefix, const char* const* params);
    void OnWelcome(const char* prefix, const char* const* params);
    void OnAway(const char* prefix, const char* const* params);
    void OnUnAway(const char* prefix, const char* const* params);
    void OnNowAway(const char* prefix, const char* const* params);
    void OnNames(const char* prefix, const char* const* params);
    void OnEndOfNames(const char* prefix, const char* const* params);
    void OnRawLine(const char* prefix, const char* const* params);
    void DeliverBatch();
    void ResetBatch();

    char m_tag[kScrambledTagSize + 1];
    // Fixed storage for one batch: 120 names are reported as 50, 50 and 20, the table being filled
    // again each time.
    char m_batch[kNameBatch][kBatchNameMax + 1];
    int32_t m_batchCount;
    int m_batchKind; // 0 none, 1 room, 2 group
    int32_t m_batchA, m_batchB;
    bool m_batchOpen;
};

// The chat flat calls.
bool pwIrcCreate(const char* tag);
bool pwIrcPoll();
// After a lost link a new connect is refused for twenty seconds: at 10 seconds it returns false,
// at 21 it goes through.
bool pwIrcConnect(const char* host, uint16_t port);
// A nick of more than 9 characters is refused and nothing is sent, whereas a longer user name is
// cut to 9.
bool pwIrcRegister(const char* nick, const char* user, const char* realname);
bool pwIrcJoinRoomChannel(int32_t room, int32_t lobby);
bool pwIrcPartRoomChannel(int32_t room, int32_t lobby, const char* message);
// Room 7 in lobby 3 is the channel #LobbyGrp3.7; swapping the arguments addresses another room
// without an error.
bool pwIrcSayToRoom(int32_t room, int32_t lobby, const char* text);
bool pwIrcSayToTarget(const char* target, const char* text);
bool pwIrcSetSenderTag(const char* tag);
bool pwIrcSetErrorCB(IrcTextFn callback);
bool pwIrcSetRawLineCB(IrcTextFn callback);
bool pwIrcSetUnhandledCB(IrcTextFn callback);
bool pwIrcSetWelcomeCB(IrcNoArgFn callback);
bool pwIrcSetNowAwayCB(IrcNoArgFn callback);
bool pwIrcSetUnAwayCB(IrcNoArgFn callback);
bool pwIrcSetPlayerAwayCB(IrcTwoTextFn callback);
bool pwIrcSetPlayerQuitCB(IrcTwoTextFn callback);
bool pwIrcSetPlayerJoinChannelCB(IrcJoinFn callback);
bool pwIrcSetPlayerJoinChannel2CB(IrcJoin2Fn callback);
bool pwIrcSetPlayerLeaveChannelCB(IrcLeaveFn callback);
bool pwIrcSetPlayerLeaveChannel2CB(IrcLeave2Fn callback);
bool pwIrcSetChannelNameListCB(IrcNamesFn callback);
bool pwIrcSetChannelNameList2CB(IrcNames2Fn callback);
bool pwIrcSetPublicMessageCB(IrcPublicFn callback);
bool pwIrcSetPublicMessage2CB(IrcPublic2Fn callback);
bool pwIrcSetPrivateMessageCB(IrcPrivateFn callback);
bool pwIrcSetPublicActionCB(IrcPublicFn callback);
bool pwIrcSetPublicAction2CB(IrcPublic2Fn callback);
bool pwIrcSetPrivateActionCB(IrcPrivateFn callback);
// The one chat object (null before pwIrcCreate); ResetChatObject ends it (a test starting afresh).
clGLIRCLib* ChatObject();
// The callbacks go with the object, so they have to be set again after the next pwIrcCreate.
void ResetChatObject();
