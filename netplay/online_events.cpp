// The online events: the callbacks given to the service library copy their arguments into a
// record and queue it for the worker; the few that act at once call their handler first.
#include "netplay/online_events.h"

#include <cstring>

#include "netplay/online_client.h"
#include "netplay/online_handlers.h"
#include "online_sdk/chat_library.h"
#include "online_sdk/flat_calls.h"

// ---- Names

static const char* const kEventNames[kOnlineEventCount] = {
    "MSG_LobbyLoginReply", "MSG_LobbyDisconnection", "MSG_LobbyDisconnectAll", "MSG_LobbyCreateRoomReply",
    "MSG_LobbyNewRoom", "MSG_LobbyNewLobby", "MSG_LobbyRoomInfo", "MSG_LobbyInfo", "MSG_LobbyGroupRemove",
    "MSG_LobbyJoinRoomReply", "MSG_LobbyJoinLobbyReply", "MSG_LobbyMemberJoined", "MSG_LobbyMemberLeave",
    "MSG_LobbyMasterChanged", "MSG_LobbyMasterNewReply", "MSG_LobbyPlayerKickReply", "MSG_LobbyKickOut",
    "MSG_LobbyParentGroupIDReply", "MSG_LobbyGroupLeaveReply", "MSG_LobbyGroupConfigUpdate",
    "MSG_LobbyUpdateRoomConfigReply", "MSG_LobbyUpdatePing", "MSG_LobbyStartGameReply", "MSG_LobbyGameReadyReply",
    "MSG_LobbyGameStarted", "MSG_LobbyNewGameMember", "MSG_LobbyUpdateGameInfoReply", "MSG_LobbyPlayerBanReply",
    "MSG_LobbyPlayerUnBanReply", "MSG_LobbyPlayerBanList", "MSG_LobbyPlayerBanned", "MSG_LobbyInfoRefresh",
    "MSG_LobbySetPlayerInfoReply", "MSG_LobbyPlayerInfoUpdate", "MSG_LobbyPlayerStatusUpdate",
    "MSG_LobbyPlayerGroupList", "MSG_LobbyStartMatchReply", "MSG_LobbyMatchReady", "MSG_LobbyMatchStarted",
    "MSG_LobbySubmitMatchResultReply", "MSG_LobbyMatchFinishedReply", "MSG_LobbyRcv_FinalMatchResults",
    "MSG_LoginPlayerInfo", "MSG_LoginJoinWaitModuleResult", "MSG_LoginRouterResult",
    "MSG_LoginLoginWaitModuleResult", "MSG_LoginSystemPage", "MSG_LoginDisconnection",
    "MSG_LoginAccountCreationResult", "MSG_LoginModifyUserResult", "MSG_IrcPublicMessage", "MSG_IrcPublicMessage2",
    "MSG_IrcPrivateMessage", "MSG_IrcPublicAction", "MSG_IrcPublicAction2", "MSG_IrcPrivateAction",
    "MSG_IrcPlayerQuit", "MSG_IrcPlayerJoinChannel", "MSG_IrcPlayerJoinChannel2", "MSG_IrcPlayerLeaveChannel",
    "MSG_IrcPlayerLeaveChannel2", "MSG_IrcPlayerAway", "MSG_IrcChannelNameList", "MSG_IrcChannelNameList2",
    "MSG_IrcWelcome", "MSG_IrcEmpty", "MSG_IrcError", "MSG_FriendsRcv_LoginResult", "MSG_FriendsRcv_AddFriend",
    "MSG_FriendsRcv_DelFriend", "MSG_FriendsRcv_Page", "MSG_FriendsRcv_PagePlayer", "MSG_FriendsRcv_PeerMsg",
    "MSG_FriendsRcv_PeerPlayer", "MSG_FriendsRcv_ChangeFriend", "MSG_FriendsRcv_StatusChange",
    "MSG_FriendsRcv_UpdateFriend", "MSG_FriendsRcv_SearchPlayer", "MSG_FriendsRcv_ScoreCard",
    "MSG_FriendsRcv_IgnorePlayer", "MSG_FriendsRcv_UnignorePlayer", "MSG_FriendsRcv_ListIgnoredPlayers",
    "MSG_FriendsRcv_IgnoredPlayer",
};

// The id is the index into the table, so the strings must stay in the order of the id constants: a
// new id in the middle needs its string at the same place. An id outside the range gives "?"
// instead of a read past the table.
const char* OnlineEventName(int32_t id) { return id >= 0 && id < kOnlineEventCount ? kEventNames[id] : "?"; }

// Has the signature the event queue wants for its free function. The cast must name the type that
// was pushed, as the queue knows only void*. Events pushed without a record arrive as null, which
// delete accepts.
void FreeOnlineEvent(int32_t, void* record) { delete static_cast<OnlineEventRecord*>(record); }

// ---- The queue

static COnlineClient* s_pEventClient = nullptr;

// The library's callbacks carry no context argument, so the client they serve is kept in this one
// static pointer. While it is null, queued events are dropped; the handlers called at once are
// given the pointer as it is.
void SetEventClient(COnlineClient* client) { s_pEventClient = client; }
COnlineClient* EventClient() { return s_pEventClient; }

// Takes over the record in every case. On true the queue holds it, to be released with
// FreeOnlineEvent. On false it is already gone: without a client the unique_ptr deletes it on
// return, and with a refused push it is deleted below.
bool PushOnlineEvent(int32_t id, std::unique_ptr<OnlineEventRecord> record) {
    if (!s_pEventClient) return false;
    // The queue stores a plain pointer, so ownership is released before the push. Had the
    // unique_ptr kept it, the record would be deleted on return while the queue still pointed to
    // it.
    OnlineEventRecord* held = record.release();
    if (s_pEventClient->PushEvent(id, held)) return true;
    delete held; // a full queue loses the event
    return false;
}

// ---- Record building

namespace {

using Record = std::unique_ptr<OnlineEventRecord>;

// Building a std::string from a null pointer is undefined, so null becomes an empty string; a
// handler can no longer tell the two apart. The copy also means that a record does not depend on
// the library's buffer after the callback returns.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Starts the record of a callback that reports a result. Status and code are stored as they came;
// judging them is left to whoever takes the event.
Record Reply(uint8_t status, int32_t code) {
    Record r = std::make_unique<OnlineEventRecord>();
    r->status = status;
    r->code = code;
    return r;
}

// Handlers find these numbers by position, so the order in each list below is a contract with the
// handler of that id. The uint8_t and uint16_t arguments widen without loss: 65535 stays 65535 and
// does not become -1.
Record Values(std::initializer_list<int32_t> values) {
    Record r = std::make_unique<OnlineEventRecord>();
    r->values.assign(values);
    return r;
}

// The result is ignored on purpose of the signature: the callbacks return nothing, so an event
// lost to a full queue or a missing client is not reported to the library.
void Push(int32_t id, Record record) { PushOnlineEvent(id, std::move(record)); }
// Queues an id with no record at all. Code that takes such an event has to go by the id and must
// not follow the null pointer.
void PushBare(int32_t id) { PushOnlineEvent(id, nullptr); }

// A null pointer or a length of 0 or less gives an empty block. Without the test a length of -1
// would put the end before the start, which is not a valid range for the vector.
std::vector<uint8_t> Bytes(const uint8_t* bytes, int32_t length) {
    if (!bytes || length <= 0) return {};
    return std::vector<uint8_t>(bytes, bytes + length);
}

// ---- Login

void OnPlayerInfo(uint8_t s, const char* t1, const char* t2, const char* t3, const char* t4, const char* t5,
                  const char* t6, const char* t7, int32_t value) {
    // This callback has no code argument, so the record's code is 0.
    Record r = Reply(s, 0);
    // Seven texts are stored each time, a null one as an empty string. Skipping the nulls would
    // move the later texts to other indexes.
    for (const char* t : {t1, t2, t3, t4, t5, t6, t7}) r->texts.push_back(Text(t));
    r->values.push_back(value);
    Push(MSG_LoginPlayerInfo, std::move(r));
}
void OnJoinWaitModuleResult(uint8_t s, const char* address, int32_t port, int32_t code) {
    Record r = Reply(s, code);
    r->texts.push_back(Text(address));
    // Keeps the low 16 bits, the width of a port. One that reaches here sign-extended is put
    // right: -24536 becomes 41000.
    r->values.push_back(port & 0xFFFF);
    Push(MSG_LoginJoinWaitModuleResult, std::move(r));
}
void OnRouterResult(uint8_t s, int32_t code) { Push(MSG_LoginRouterResult, Reply(s, code)); }
void OnLoginWaitModuleResult(uint8_t s, int32_t code) { Push(MSG_LoginLoginWaitModuleResult, Reply(s, code)); }
void OnSystemPage(int32_t kind, const char* text) {
    // No status here: the kind is values[0] and the text is texts[0].
    Record r = Values({kind});
    r->texts.push_back(Text(text));
    Push(MSG_LoginSystemPage, std::move(r));
}
void OnLoginDisconnection() { PushBare(MSG_LoginDisconnection); }
void OnAccountCreationResult(uint8_t s, int32_t code) { Push(MSG_LoginAccountCreationResult, Reply(s, code)); }
void OnModifyUserResult(uint8_t s, int32_t code) { Push(MSG_LoginModifyUserResult, Reply(s, code)); }

// ---- Lobby

void OnLobbyLoginReply(uint8_t s, int32_t code) { Push(MSG_LobbyLoginReply, Reply(s, code)); }
void OnLobbyDisconnection(int32_t value) { Push(MSG_LobbyDisconnection, Values({value})); }
void OnLobbyDisconnectAll() { PushBare(MSG_LobbyDisconnectAll); }

// (status, code, name, group, server)
template <int32_t Id> void OnGroupReply(uint8_t s, int32_t code, const char* name, int32_t group, int32_t server) {
    // The library takes plain function pointers, so the event id is a template argument: each id
    // makes a function of its own with the same body. In the record, values[0] is the group and
    // values[1] the server.
    Record r = Reply(s, code);
    r->texts.push_back(Text(name));
    r->values = {group, server};
    Push(Id, std::move(r));
}

// Copies a game's description into a record of its own. Many neighbouring parameters have the same
// type, so two arguments in the wrong order would still compile; check a change against both the
// call in OnGameDescription and the assignments here.
std::unique_ptr<LobbyGame> GameFrom(uint16_t kind, const char* name, int32_t group, int32_t server, int32_t parent,
                                    int32_t flags, uint16_t value16, const char* t7, const char* t8, const char* t9,
                                    const char* t16, const char* t17, const uint8_t* config, int32_t configLength,
                                    int32_t members, int32_t language, int32_t playerMax, int32_t matchKind,
                                    const char* host, const char* alternative, int32_t value) {
    auto game = std::make_unique<LobbyGame>();
    game->kind = kind;
    game->name = Text(name);
    game->groupId = group;
    game->serverId = server;
    game->parentId = parent;
    game->flags = flags;
    game->value16 = value16;
    // The numbers in the parameter names are not the indexes: t7, t8 and t9 become texts[0] to
    // texts[2], and t16 and t17 become texts[3] and texts[4].
    const char* texts[5] = {t7, t8, t9, t16, t17};
    for (int i = 0; i < 5; ++i) game->texts[i] = Text(texts[i]);
    game->config = Bytes(config, configLength);
    game->playerCount = members;
    // The language and the match kind have no named fields in LobbyGame. They are values[0] and
    // values[1], with the player maximum between them in the argument list but in its own field.
    game->values[0] = language;
    game->maxPlayers = playerMax;
    game->values[1] = matchKind;
    game->hostAddress = Text(host);
    game->altAddress = Text(alternative);
    game->lastValue = value;
    return game;
}

// Serves both MSG_LobbyNewRoom and MSG_LobbyRoomInfo. In spite of "Room" in the ids, the record
// carries its data in r->game; r->room is left unset.
template <int32_t Id>
void OnGameDescription(uint16_t kind, const char* name, int32_t group, int32_t server, int32_t parent, int32_t flags,
                       uint16_t value16, const char* t7, const char* t8, const char* t9, const char* t16,
                       const char* t17, const uint8_t* config, int32_t configLength, int32_t i12, int32_t i13,
                       int32_t i14, int32_t i15, const char* t18, const char* t19, int32_t i11) {
    Record r = std::make_unique<OnlineEventRecord>();
    // The arguments are passed on in the callback's order, where i11 comes last although its
    // number is the lowest of the integers. It ends up in lastValue.
    r->game = GameFrom(kind, name, group, server, parent, flags, value16, t7, t8, t9, t16, t17, config, configLength,
                       i12, i13, i14, i15, t18, t19, i11);
    Push(Id, std::move(r));
}

// The counterpart for MSG_LobbyNewLobby and MSG_LobbyInfo, which fills r->room and leaves r->game
// unset. A handler must therefore pick the pointer by the event id. A room has three texts and no
// host addresses or player maximum.
template <int32_t Id>
void OnRoomDescription(uint16_t kind, const char* name, int32_t group, int32_t server, int32_t parent, int32_t flags,
                       uint16_t value16, const char* t7, const char* t8, const char* t9, const uint8_t* config,
                       int32_t configLength, int32_t i12, int32_t i13, int32_t i11) {
    Record r = std::make_unique<OnlineEventRecord>();
    auto room = std::make_unique<LobbyRoom>();
    room->kind = kind;
    room->name = Text(name);
    room->groupId = group;
    room->serverId = server;
    room->parentId = parent;
    room->flags = flags;
    room->value16 = value16;
    room->texts[0] = Text(t7);
    room->texts[1] = Text(t8);
    room->texts[2] = Text(t9);
    room->config = Bytes(config, configLength);
    // As in the game's description, i12 is the member count, i13 the language and i11 the last
    // value.
    room->memberCount = i12;
    room->language = i13;
    room->lastValue = i11;
    r->room = std::move(room);
    Push(Id, std::move(r));
}

void OnGroupRemove(int32_t group, int32_t value) { Push(MSG_LobbyGroupRemove, Values({group, value})); }

void OnMemberJoined(const char* name, uint8_t flags, const int32_t* ids, int32_t count, int32_t value, const char* t1,
                    const char* t2, uint16_t value16, const uint8_t* data, int32_t length, int32_t byte2,
                    uint16_t last16) {
    // By index: 0 flags, 1 value, 2 value16, 3 the low byte of byte2, 4 last16. The mask makes a
    // byte that came sign-extended positive again, so -1 is stored as 255.
    Record r = Values({flags, value, value16, byte2 & 0xFF, last16});
    r->texts = {Text(name), Text(t1), Text(t2)};
    // The group count is taken as a 16-bit number: 3 copies three ids, while 65538 would copy two.
    // The test before it keeps a null array or a count of 0 or less from being read.
    if (ids && count > 0) r->groupIds.assign(ids, ids + (count & 0xFFFF));
    r->block = Bytes(data, length);
    Push(MSG_LobbyMemberJoined, std::move(r));
}
void OnMemberLeave(const char* name, int32_t group, int32_t value) {
    // The name comes first in the callback but is kept apart from the numbers, so the group is
    // values[0].
    Record r = Values({group, value});
    r->texts.push_back(Text(name));
    Push(MSG_LobbyMemberLeave, std::move(r));
}
// (status, code, values...)
template <int32_t Id> void OnReply2(uint8_t s, int32_t code, int32_t a, int32_t b) {
    Record r = Reply(s, code);
    r->values = {a, b};
    Push(Id, std::move(r));
}
void OnParentGroupIDReply(uint8_t s, int32_t code, int32_t a, int32_t b, int32_t c) {
    Record r = Reply(s, code);
    r->values = {a, b, c};
    Push(MSG_LobbyParentGroupIDReply, std::move(r));
}
void OnMasterChanged(int32_t group, int32_t value, const char* t1, const char* t2, const char* t3) {
    Record r = Values({group, value});
    r->texts = {Text(t1), Text(t2), Text(t3)};
    Push(MSG_LobbyMasterChanged, std::move(r));
}
// Registered like the others, but this reply and the next one queue nothing and call no handler,
// so the worker sees no event from them.
void OnMatchFinishReply(uint8_t, int32_t, int32_t, int32_t) {}
void OnGroupReplyAtOnce(uint8_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t) {}
void OnKickOut(int32_t a, int32_t b, const char* text) {
    Record r = Values({a, b});
    r->texts.push_back(Text(text));
    Push(MSG_LobbyKickOut, std::move(r));
}
void OnGroupConfigUpdate(int32_t group, int32_t a, int32_t b) {
    Push(MSG_LobbyGroupConfigUpdate, Values({group, a, b}));
}
void OnMatchStarted(int32_t a, int32_t b, int32_t c) { Push(MSG_LobbyMatchStarted, Values({a, b, c})); }
void OnSubmitMatchResultReply(uint8_t s, int32_t code, int32_t value) {
    // The handler runs before the event is queued, so its effects are already there when the
    // worker takes the event. The record repeats the same status, code and value.
    OnLobbySubmitMatchResultReply(s_pEventClient, s, code, value);
    Record r = Reply(s, code);
    r->values.push_back(value);
    Push(MSG_LobbySubmitMatchResultReply, std::move(r));
}
void OnUpdatePing(int32_t a, int32_t b, const char* text, uint16_t value16) {
    // value16 is the last argument but becomes values[2], straight after the two other numbers.
    Record r = Values({a, b, value16});
    r->texts.push_back(Text(text));
    Push(MSG_LobbyUpdatePing, std::move(r));
}
void OnGameStarted(int32_t a, int32_t b, const uint8_t* block, int32_t length, const char* t1, const char* t2,
                   uint16_t value16) {
    // The numbers are gathered from both ends of the argument list: a, b, then value16. The block
    // between them is copied with its length, so zero bytes inside it are kept.
    Record r = Values({a, b, value16});
    r->block = Bytes(block, length);
    r->texts = {Text(t1), Text(t2)};
    Push(MSG_LobbyGameStarted, std::move(r));
}
void OnNewGameMember(int32_t group, int32_t member, const char* name, uint8_t flag) {
    Record r = Values({group, member, flag});
    r->texts.push_back(Text(name));
    // The same data is stored twice: as plain values and text, and as a GameMemberRecord. Both are
    // copies owned by the event record and are freed with it.
    r->gameMember = std::make_unique<GameMemberRecord>();
    r->gameMember->groupId = group;
    r->gameMember->memberId = member;
    r->gameMember->name = Text(name);
    r->gameMember->flag = flag;
    Push(MSG_LobbyNewGameMember, std::move(r));
}
template <int32_t Id> void OnBanReply(uint8_t s, int32_t a, int32_t b, int32_t c, const char* text) {
    // This callback has no separate code, so its first number serves as the code and is also
    // stored as values[0]. The indexes of b and c are thus 1 and 2, not 0 and 1.
    Record r = Reply(s, a);
    r->values = {a, b, c};
    r->texts.push_back(Text(text));
    Push(Id, std::move(r));
}
template <int32_t Id> void OnBanList(int32_t a, int32_t b, const char* text) {
    // No status or code comes with a ban list entry or a ban notice; each call makes one event
    // with two numbers and one text.
    Record r = Values({a, b});
    r->texts.push_back(Text(text));
    Push(Id, std::move(r));
}
void OnMatchReady(int32_t a, int32_t b) { Push(MSG_LobbyMatchReady, Values({a, b})); }
void OnInfoRefresh(int32_t server) { Push(MSG_LobbyInfoRefresh, Values({server})); }
void OnSetPlayerInfoReply(uint8_t s, int32_t code) { Push(MSG_LobbySetPlayerInfoReply, Reply(s, code)); }
void OnPlayerInfoUpdate(const char* name, const uint8_t* block, int32_t length) {
    // Has neither status nor numbers, so values stays empty and a handler must read just texts[0]
    // and the block.
    Record r = std::make_unique<OnlineEventRecord>();
    r->texts.push_back(Text(name));
    r->block = Bytes(block, length);
    Push(MSG_LobbyPlayerInfoUpdate, std::move(r));
}
void OnPlayerGroupList(const char* name, int32_t a, int32_t b) {
    Record r = Values({a, b});
    r->texts.push_back(Text(name));
    Push(MSG_LobbyPlayerGroupList, std::move(r));
}
void OnPlayerStatusUpdate(const char* name, uint16_t status) {
    // This status is a 16-bit number and goes into values[0]. The record's own status field is
    // used for the status byte of the replies.
    Record r = Values({status});
    r->texts.push_back(Text(name));
    Push(MSG_LobbyPlayerStatusUpdate, std::move(r));
}
// The results are copied into a local list for the handler, which runs at once; the queued event
// is bare. The two unnamed numbers are not passed on.
void OnFinalMatchResults(int32_t, uint8_t s, int32_t, const clFinalResult* results, int32_t count) {
    std::vector<FinalResultItem> items;
    // The pointer is part of the loop condition, so a null array with a positive count gives an
    // empty list, as does a count of 0 or less.
    for (int32_t i = 0; results && i < count; ++i) {
        FinalResultItem item;
        item.name = Text(results[i].name);
        // An entry without values is still added, with its name and an empty list, so the number
        // of items matches the library's count.
        if (results[i].values) item.values.assign(results[i].values, results[i].values + results[i].count);
        items.push_back(std::move(item));
    }
    // The items live in this function and are gone when it returns, so the handler must copy what
    // it wants to keep. The worker gets no data with the event that follows.
    OnLobbyFinalMatchResults(s_pEventClient, s, items);
    PushBare(MSG_LobbyRcv_FinalMatchResults);
}

// ---- Ladder and persistent data (at once)

void OnLadderResult(uint8_t s, int32_t code, int32_t id) { OnLadderQueryResult(s_pEventClient, s, code, id); }
void OnPersistentConnect(uint8_t s, int32_t code) { OnPersistentConnectResult(s_pEventClient, s, code); }
void OnPersistentDisconnect() { OnPersistentDisconnection(s_pEventClient); }
void OnPersistentRead(uint8_t, int32_t, int32_t, const uint8_t*, int32_t) {}
void OnPersistentWrite(uint8_t, int32_t, int32_t) {}

// ---- Chat

template <int32_t Id> void OnChatNothing() { PushBare(Id); }
// The texts are dropped, but the record is a real, empty one, unlike the null of PushBare. Code
// that takes the event may follow the pointer, yet must not read texts[0].
template <int32_t Id> void OnChatText(const char*) { Push(Id, std::make_unique<OnlineEventRecord>()); }
template <int32_t Id> void OnChatTwoTexts(const char*, const char*) { Push(Id, std::make_unique<OnlineEventRecord>()); }
void OnChatError(const char* text) {
    // Also registered for raw and unhandled lines, so MSG_IrcError does not by itself mean that
    // something failed; the text has to be looked at.
    Record r = std::make_unique<OnlineEventRecord>();
    r->texts.push_back(Text(text));
    Push(MSG_IrcError, std::move(r));
}
void OnChatJoin(const char* text, int32_t value) {
    // The join events keep their text and numbers, whereas the leave events and name lists below
    // queue an empty record that tells just that they happened.
    Record r = Values({value});
    r->texts.push_back(Text(text));
    Push(MSG_IrcPlayerJoinChannel, std::move(r));
}
void OnChatJoin2(const char* text, int32_t a, int32_t b) {
    Record r = Values({a, b});
    r->texts.push_back(Text(text));
    Push(MSG_IrcPlayerJoinChannel2, std::move(r));
}
void OnChatLeave(const char*, int32_t, const char*) { Push(MSG_IrcPlayerLeaveChannel, std::make_unique<OnlineEventRecord>()); }
void OnChatLeave2(const char*, int32_t, int32_t, const char*) {
    Push(MSG_IrcPlayerLeaveChannel2, std::make_unique<OnlineEventRecord>());
}
void OnChatNames(int32_t, const char* const*, int32_t) { Push(MSG_IrcChannelNameList, std::make_unique<OnlineEventRecord>()); }
void OnChatNames2(int32_t, int32_t, const char* const*, int32_t) {
    Push(MSG_IrcChannelNameList2, std::make_unique<OnlineEventRecord>());
}
template <int32_t Id>
void OnChatPublic(const char*, const char*, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, const char*) {
    // Neither sender nor text is kept for these two ids. Chat text reaches the worker through the
    // room message and the private message below.
    Push(Id, std::make_unique<OnlineEventRecord>());
}
// The room channel's message: sender, source, room and lobby, the text.
void OnChatRoomMessage(const char* sender, const char* source, int32_t room, int32_t lobby, const char* text,
                       int32_t, int32_t, int32_t, int32_t, const char*) {
    // The room is values[0] and the lobby values[1]; the texts are sender, source and message, in
    // that order. The four numbers and the string at the end are dropped.
    Record r = Values({room, lobby});
    r->texts = {Text(sender), Text(source), Text(text)};
    Push(MSG_IrcPublicMessage2, std::move(r));
}
void OnChatRoomAction(const char*, const char*, int32_t, int32_t, const char*, int32_t, int32_t, int32_t, int32_t,
                      const char*) {
    Push(MSG_IrcPublicAction2, std::make_unique<OnlineEventRecord>());
}
void OnChatPrivateMessage(const char* sender, const char* source, const char* text, int32_t, int32_t, int32_t, int32_t,
                          const char*) {
    Record r = std::make_unique<OnlineEventRecord>();
    // The texts have the same order as in the room message, so both can be read alike, but values
    // stays empty: a private message names no room.
    r->texts = {Text(sender), Text(source), Text(text)};
    Push(MSG_IrcPrivateMessage, std::move(r));
}
void OnChatPrivateAction(const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t, const char*) {
    Push(MSG_IrcPrivateAction, std::make_unique<OnlineEventRecord>());
}

// ---- Friends (at once; the id then ends the waiting task)

void OnFriendsLogin(uint8_t s, int32_t code) {
    // The handler gets the status and code directly, then the bare id goes to the worker. This
    // order matters: were the id queued first, the worker could end the waiting task before the
    // handler had stored the result.
    OnFriendsLoginResult(s_pEventClient, s, code);
    PushBare(MSG_FriendsRcv_LoginResult);
}
// No handler is called for this reply: the status, code and text are dropped, and the id alone
// tells that an answer came.
void OnFriendsAdd(uint8_t, int32_t, const char*) { PushBare(MSG_FriendsRcv_AddFriend); }
void OnFriendsDel(uint8_t s, int32_t code, const char* name) {
    // The name is passed on as the library's own pointer, without a copy, so it should be used or
    // copied during the call.
    OnFriendsDelFriend(s_pEventClient, s, code, name);
    PushBare(MSG_FriendsRcv_DelFriend);
}
void OnFriendsIgnore(uint32_t code, const char* name) {
    // One handler serves the ignore, unignore and list replies and tells them apart by the id it
    // is given. The same id must therefore be used in the call and in the push.
    OnFriendsIgnorePlayer(s_pEventClient, MSG_FriendsRcv_IgnorePlayer, code, name);
    PushBare(MSG_FriendsRcv_IgnorePlayer);
}
void OnFriendsUnignore(uint32_t code, const char* name) {
    OnFriendsIgnorePlayer(s_pEventClient, MSG_FriendsRcv_UnignorePlayer, code, name);
    PushBare(MSG_FriendsRcv_UnignorePlayer);
}
void OnFriendsListIgnored(uint32_t code) {
    // A list reply concerns no single player, so the name is null. The names themselves come one
    // by one through OnFriendsIgnored.
    OnFriendsIgnorePlayer(s_pEventClient, MSG_FriendsRcv_ListIgnoredPlayers, code, nullptr);
    PushBare(MSG_FriendsRcv_ListIgnoredPlayers);
}
void OnFriendsIgnored(const char* name) {
    // Called once for each ignored player, so a list of three names queues three events besides
    // the one for the list reply.
    OnFriendsIgnoredPlayer(s_pEventClient, name);
    PushBare(MSG_FriendsRcv_IgnoredPlayer);
}
void OnFriendsPageIn(const char* sender, const char* text, const char* stamp) {
    OnFriendsPage(s_pEventClient, sender, text, stamp);
    PushBare(MSG_FriendsRcv_Page);
}
// Any of these replies queues its id even when the status reports a failure, since the status is
// not looked at.
template <int32_t Id> void OnFriendsReplyText(uint8_t, int32_t, const char*) { PushBare(Id); }
void OnFriendsPeerMsg(const char*, const uint8_t*, int32_t) { PushBare(MSG_FriendsRcv_PeerMsg); }
template <int32_t Id> void OnFriendsReply(uint8_t, int32_t) { PushBare(Id); }
void OnFriendsUpdate(const char* name, int32_t status, const char* id, int32_t a, int32_t b, const char* text) {
    // The friend's whole state goes to the handler at once; the event behind it carries nothing,
    // so the worker cannot tell from it which friend changed.
    OnFriendsUpdateFriend(s_pEventClient, name, status, id, a, b, text);
    PushBare(MSG_FriendsRcv_UpdateFriend);
}
void OnFriendsSearch(uint8_t, int32_t, const char*, int32_t, const char*) { PushBare(MSG_FriendsRcv_SearchPlayer); }
void OnFriendsScoreCard(uint8_t, int32_t, const char*, const char*, const char*) { PushBare(MSG_FriendsRcv_ScoreCard); }

} // namespace

// Connects each library callback to its function above. The compiler checks that the signatures
// fit but not that a template's event id belongs to the setter it is passed to, so a wrong id here
// would build and send the data to another handler.
void RegisterOnlineCallbacks() {
    pwLoginSetRouterResultCB(OnRouterResult);
    pwLoginSetPlayerInfoCB(OnPlayerInfo);
    pwLoginSetJoinWaitModuleResultCB(OnJoinWaitModuleResult);
    pwLoginSetLoginWaitModuleResultCB(OnLoginWaitModuleResult);
    pwLoginSetAccountCreationResultCB(OnAccountCreationResult);
    pwLoginSetModifyUserResultCB(OnModifyUserResult);
    pwLoginSetSystemPageCB(OnSystemPage);
    pwLoginSetDisconnectionCB(OnLoginDisconnection);

    pwLobbySetLoginReplyCB(OnLobbyLoginReply);
    pwLobbySetDisconnectionCB(OnLobbyDisconnection);
    pwLobbySetDisconnectAllCB(OnLobbyDisconnectAll);
    pwLobbySetJoinRoomReplyCB(OnGroupReply<MSG_LobbyJoinRoomReply>);
    pwLobbySetJoinLobbyReplyCB(OnGroupReply<MSG_LobbyJoinLobbyReply>);
    pwLobbySetCreateRoomReplyCB(OnGroupReply<MSG_LobbyCreateRoomReply>);
    // Lobbies go through OnRoomDescription and rooms through OnGameDescription, for the "new" and
    // the "info" callbacks alike. This decides whether the record holds r->room or r->game.
    pwLobbySetNewLobbyCB(OnRoomDescription<MSG_LobbyNewLobby>);
    pwLobbySetNewRoomCB(OnGameDescription<MSG_LobbyNewRoom>);
    pwLobbySetInfoCB(OnRoomDescription<MSG_LobbyInfo>);
    pwLobbySetRoomInfoCB(OnGameDescription<MSG_LobbyRoomInfo>);
    pwLobbySetMemberJoinedCB(OnMemberJoined);
    pwLobbySetPlayerStatusUpdateCB(OnPlayerStatusUpdate);
    pwLobbySetMemberLeaveCB(OnMemberLeave);
    pwLobbySetGroupRemoveCB(OnGroupRemove);
    pwLobbySetParentGroupIDReplyCB(OnParentGroupIDReply);
    pwLobbySetGroupReplyCB(OnGroupReplyAtOnce);
    pwLobbySetMasterChangedCB(OnMasterChanged);
    pwLobbySetMasterNewReplyCB(OnGroupReply<MSG_LobbyMasterNewReply>);
    pwLobbySetPlayerKickReplyCB(OnGroupReply<MSG_LobbyPlayerKickReply>);
    pwLobbySetKickOutCB(OnKickOut);
    pwLobbySetGroupLeaveReplyCB(OnReply2<MSG_LobbyGroupLeaveReply>);
    pwLobbySetGroupConfigUpdateCB(OnGroupConfigUpdate);
    pwLobbySetUpdatePingCB(OnUpdatePing);
    pwLobbySetStartGameReplyCB(OnReply2<MSG_LobbyStartGameReply>);
    pwLobbySetGameReadyReplyCB(OnReply2<MSG_LobbyGameReadyReply>);
    pwLobbySetGameStartedCB(OnGameStarted);
    pwLobbySetNewGameMemberCB(OnNewGameMember);
    pwLobbySetUpdateRoomConfigReplyCB(OnReply2<MSG_LobbyUpdateRoomConfigReply>);
    pwLobbySetUpdateGameInfoReplyCB(OnReply2<MSG_LobbyUpdateGameInfoReply>);
    pwLobbySetPlayerBanReplyCB(OnBanReply<MSG_LobbyPlayerBanReply>);
    pwLobbySetPlayerUnBanReplyCB(OnBanReply<MSG_LobbyPlayerUnBanReply>);
    pwLobbySetPlayerBanListCB(OnBanList<MSG_LobbyPlayerBanList>);
    pwLobbySetPlayerBannedCB(OnBanList<MSG_LobbyPlayerBanned>);
    pwLobbySetInfoRefreshCB(OnInfoRefresh);
    pwLobbySetSetPlayerInfoReplyCB(OnSetPlayerInfoReply);
    pwLobbySetPlayerInfoUpdateCB(OnPlayerInfoUpdate);
    pwLobbySetPlayerGroupListCB(OnPlayerGroupList);
    pwLobbySetStartMatchReplyCB(OnReply2<MSG_LobbyStartMatchReply>);
    pwLobbySetMatchStartedCB(OnMatchStarted);
    pwLobbySetMatchReadyCB(OnMatchReady);
    pwLobbySetMatchFinishReplyCB(OnMatchFinishReply);
    pwLobbySetFinalMatchResultsCB(OnFinalMatchResults);
    pwLobbySetSubmitMatchResultReplyCB(OnSubmitMatchResultReply);

    pwLadderSetQueryResultCB(OnLadderResult);

    // The chat library is created before its callbacks are set; keep this call ahead of the
    // pwIrcSet group.
    pwIrcCreate("");
    pwIrcSetWelcomeCB(OnChatNothing<MSG_IrcWelcome>);
    // Going away and coming back share MSG_IrcEmpty, so the worker cannot tell one from the other.
    pwIrcSetNowAwayCB(OnChatNothing<MSG_IrcEmpty>);
    pwIrcSetUnAwayCB(OnChatNothing<MSG_IrcEmpty>);
    pwIrcSetPlayerQuitCB(OnChatTwoTexts<MSG_IrcPlayerQuit>);
    pwIrcSetPlayerJoinChannelCB(OnChatJoin);
    pwIrcSetPlayerJoinChannel2CB(OnChatJoin2);
    pwIrcSetPlayerLeaveChannelCB(OnChatLeave);
    pwIrcSetPlayerLeaveChannel2CB(OnChatLeave2);
    pwIrcSetChannelNameListCB(OnChatNames);
    pwIrcSetChannelNameList2CB(OnChatNames2);
    pwIrcSetPublicMessageCB(OnChatPublic<MSG_IrcPublicMessage>);
    pwIrcSetPublicMessage2CB(OnChatRoomMessage);
    pwIrcSetPrivateMessageCB(OnChatPrivateMessage);
    pwIrcSetPublicActionCB(OnChatPublic<MSG_IrcPublicAction>);
    pwIrcSetPublicAction2CB(OnChatRoomAction);
    pwIrcSetPrivateActionCB(OnChatPrivateAction);
    pwIrcSetPlayerAwayCB(OnChatTwoTexts<MSG_IrcPlayerAway>);
    // Errors, raw lines and unhandled lines share one function and arrive as the same event, each
    // with its text.
    pwIrcSetErrorCB(OnChatError);
    pwIrcSetRawLineCB(OnChatError);
    pwIrcSetUnhandledCB(OnChatError);

    pwFriendsSetLoginResultCB(OnFriendsLogin);
    pwFriendsSetAddFriendCB(OnFriendsAdd);
    pwFriendsSetDelFriendCB(OnFriendsDel);
    pwFriendsSetPageCB(OnFriendsPageIn);
    pwFriendsSetPagePlayerCB(OnFriendsReplyText<MSG_FriendsRcv_PagePlayer>);
    pwFriendsSetPeerMsgCB(OnFriendsPeerMsg);
    pwFriendsSetPeerPlayerCB(OnFriendsReplyText<MSG_FriendsRcv_PeerPlayer>);
    pwFriendsSetStatusChangeCB(OnFriendsReply<MSG_FriendsRcv_StatusChange>);
    pwFriendsSetChangeFriendCB(OnFriendsReply<MSG_FriendsRcv_ChangeFriend>);
    pwFriendsSetUpdateFriendCB(OnFriendsUpdate);
    pwFriendsSetSearchPlayerCB(OnFriendsSearch);
    pwFriendsSetScoreCardCB(OnFriendsScoreCard);
    pwFriendsSetIgnorePlayerCB(OnFriendsIgnore);
    pwFriendsSetUnignorePlayerCB(OnFriendsUnignore);
    pwFriendsSetListIgnoredPlayersCB(OnFriendsListIgnored);
    pwFriendsSetIgnoredPlayerCB(OnFriendsIgnored);

    pwPersistentSetConnectResultCB(OnPersistentConnect);
    // The connect and disconnect callbacks act through their handlers; the read and write results
    // are accepted and have no effect.
    pwPersistentSetReadResultCB(OnPersistentRead);
    pwPersistentSetWriteResultCB(OnPersistentWrite);
    pwPersistentSetDisconnectionCB(OnPersistentDisconnect);
}
