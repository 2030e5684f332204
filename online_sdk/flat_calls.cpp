// The flat calls: each reaches the one client object through the process-wide pointer and
// forwards to it or to one of its modules; without the object each fails without effect.
#include "online_sdk/flat_calls.h"

#include "online_sdk/message_names.h"
#include "online_sdk/service_client.h"

#include <cstring>

// Implements the process-wide calls over one heap object, which pwClientCreate makes and
// pwClientDestroy deletes. Most calls test this pointer first and then forward, so one made too
// early returns false, 0 or kFriendsNoClient instead of dereferencing null. Setters write a
// callback into the table of the module concerned, and the poll calls run the client's pumps.
// Match results and ladder results carry state between calls, so those groups depend on call
// order. The pointer has no lock, so callers must not let creation or destruction overlap other
// calls.
static CServiceClient* s_flatClient = nullptr;

// The # operator makes the text from the identifier itself, so name and function cannot drift
// apart.
#define LX_NAME_ROW(name, result, parameters) {#name, -1, -1},
// The digit in the macro's name is the table number, and the text comes from setter, not from
// name. A login row with slot 3 gives its setter's name, 0 and 3.
#define LX_SETTER_ROW_0(slot, name, setter, args) {#setter, 0, slot},
#define LX_SETTER_ROW_1(slot, name, setter, args) {#setter, 1, slot},
#define LX_SETTER_ROW_2(slot, name, setter, args) {#setter, 2, slot},
#define LX_SETTER_ROW_3(slot, name, setter, args) {#setter, 3, slot},
#define LX_SETTER_ROW_4(slot, name, setter, args) {#setter, 4, slot},
// The 54 calls take indexes 0 to 53, then the setters follow in table order. Each slot list must
// go with the row macro of its own table number: a swapped pair would still compile but label the
// setters wrongly.
const FlatCallName kFlatCallNames[] = {
    LX_FLAT_CALLS(LX_NAME_ROW) LX_LOGIN_SLOTS(LX_SETTER_ROW_0, LX_NO_SLOT)
        LX_FRIENDS_SLOTS(LX_SETTER_ROW_1, LX_NO_SLOT) LX_LOBBY_SLOTS(LX_SETTER_ROW_2, LX_NO_SLOT)
            LX_LADDER_SLOTS(LX_SETTER_ROW_3, LX_NO_SLOT) LX_PERSISTENT_SLOTS(LX_SETTER_ROW_4, LX_NO_SLOT)};
const int kFlatCallCount = int(sizeof kFlatCallNames / sizeof kFlatCallNames[0]);
// 54 calls and 72 setters make 126, so a row added or dropped stops the build until this number is
// changed too.
static_assert(sizeof kFlatCallNames / sizeof kFlatCallNames[0] == 126);

// ---- setters

#define LX_SETTER_LOGIN(slot, name, setter, args)                                                            \
    bool setter(clLoginCB::name##Fn callback) {                                                              \
        if (!s_flatClient) return false;                                                                     \
        s_flatClient->Login().Callbacks().m_##name = callback;                                               \
        return true;                                                                                         \
    }
// name is pasted into both the parameter type and the member, so the two come from one row and
// cannot disagree. The pointer is stored as given, null included, and replaces the earlier one.
#define LX_SETTER_FRIENDS(slot, name, setter, args)                                                          \
    bool setter(clFriendsCB::name##Fn callback) {                                                            \
        if (!s_flatClient) return false;                                                                     \
        s_flatClient->Friends().Callbacks().m_##name = callback;                                             \
        return true;                                                                                         \
    }
#define LX_SETTER_LOBBY(slot, name, setter, args)                                                            \
    bool setter(clLobbyCB::name##Fn callback) {                                                              \
        if (!s_flatClient) return false;                                                                     \
        s_flatClient->Lobby().Callbacks().m_##name = callback;                                               \
        return true;                                                                                         \
    }
// Ladder and persistent callbacks both live in Services(), hence the separately named accessors
// here and in the next macro.
#define LX_SETTER_LADDER(slot, name, setter, args)                                                           \
    bool setter(clLadderQueryCB::name##Fn callback) {                                                        \
        if (!s_flatClient) return false;                                                                     \
        s_flatClient->Services().LadderCallbacks().m_##name = callback;                                      \
        return true;                                                                                         \
    }
#define LX_SETTER_PERSISTENT(slot, name, setter, args)                                                       \
    bool setter(clPersistentCB::name##Fn callback) {                                                         \
        if (!s_flatClient) return false;                                                                     \
        s_flatClient->Services().PersistentCallbacks().m_##name = callback;                                  \
        return true;                                                                                         \
    }
// The same lists produce the declarations and the name rows, so a new setter row gets all three at
// once.
LX_LOGIN_SLOTS(LX_SETTER_LOGIN, LX_NO_SLOT)
LX_FRIENDS_SLOTS(LX_SETTER_FRIENDS, LX_NO_SLOT)
LX_LOBBY_SLOTS(LX_SETTER_LOBBY, LX_NO_SLOT)
LX_LADDER_SLOTS(LX_SETTER_LADDER, LX_NO_SLOT)
LX_PERSISTENT_SLOTS(LX_SETTER_PERSISTENT, LX_NO_SLOT)

// ---- lifecycle

bool pwClientCreate() {
    // A second create keeps the existing object and still returns true. Setters work only after
    // this call, because they need the object's tables.
    if (!s_flatClient) s_flatClient = new CServiceClient;
    return s_flatClient != nullptr;
}

bool pwClientDestroy() {
    // Deleting null does nothing, so destroying twice, or before any create, also returns true.
    // Clearing the pointer afterwards makes later calls fail and lets pwClientCreate build a new
    // object.
    delete s_flatClient;
    s_flatClient = nullptr;
    return true;
}

// ---- router and login

bool pwLoginConnectRouter(const char* address, uint16_t port) {
    return s_flatClient && s_flatClient->ConnectRouter(address, port);
}

bool pwLoginDisconnectRouter() {
    return s_flatClient && s_flatClient->DisconnectRouter();
}

bool pwLoginLogin(const char* user, const char* password, const char* version, bool flag) {
    return s_flatClient && s_flatClient->SetLoginData(user, password, version, flag);
}

bool pwLoginLoginWaitModule(const char* user) {
    if (!s_flatClient) return false;
    // The name is kept first because the module receives the client's UserName(), not the caller's
    // pointer. In the other order it would get whatever was held before.
    s_flatClient->KeepUserName(user);
    return s_flatClient->Login().LoginWaitModule(s_flatClient->UserName());
}

bool pwLoginJoinWaitModule() {
    return s_flatClient && s_flatClient->Login().JoinWaitModule();
}

bool pwLoginGetPlayerInfo(const char* player) {
    return s_flatClient && s_flatClient->Login().GetPlayerInfo(player);
}

bool pwLoginCreateAccount(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5,
                          const char* t6, const char* t7) {
    // CreateAccount takes one array, so the texts are gathered in argument order. Only pointers
    // are copied, and the array itself ends with this call.
    const char* const texts[7] = {t1, t2, t3, t4, t5, t6, t7};
    return s_flatClient && s_flatClient->Login().CreateAccount(texts);
}

bool pwLoginPoll(uint32_t receiveMs, uint32_t dispatchMs) {
    return s_flatClient && s_flatClient->LoginPump(receiveMs, dispatchMs);
}

// ---- friends

bool pwFriendsConnect(int32_t a, int32_t b) {
    return s_flatClient && s_flatClient->FriendsConnect(a, b);
}

bool pwFriendsAddFriend(const char* player, const char* second, int32_t value) {
    return s_flatClient && s_flatClient->Friends().AddFriend(player, second, value);
}

bool pwFriendsDelFriend(const char* player) {
    return s_flatClient && s_flatClient->Friends().DelFriend(player);
}

uint32_t pwFriendsIgnorePlayer(const char* player) {
    // The client is tested before RouterConnected() is called on it. The two codes tell a missing
    // client from a router that is down, and in both cases the friends module is not reached.
    if (!s_flatClient) return kFriendsNoClient;
    if (!s_flatClient->RouterConnected()) return kFriendsRouterDown;
    return s_flatClient->Friends().IgnorePlayer(player);
}

uint32_t pwFriendsUnignorePlayer(const char* player) {
    if (!s_flatClient) return kFriendsNoClient;
    if (!s_flatClient->RouterConnected()) return kFriendsRouterDown;
    return s_flatClient->Friends().UnignorePlayer(player);
}

uint32_t pwFriendsListIgnoredPlayers() {
    if (!s_flatClient) return kFriendsNoClient;
    if (!s_flatClient->RouterConnected()) return kFriendsRouterDown;
    return s_flatClient->Friends().ListIgnoredPlayers();
}

bool pwFriendsPagePlayer(const char* player, const char* message) {
    return s_flatClient && s_flatClient->Friends().PagePlayer(player, message);
}

bool pwFriendsPoll(uint32_t receiveMs, uint32_t dispatchMs) {
    return s_flatClient && s_flatClient->FriendsPump(receiveMs, dispatchMs);
}

// ---- lobby

bool pwLobbyConnect(const char* gameNames, uint8_t flag, uint16_t value) {
    return s_flatClient && s_flatClient->LobbyConnect(gameNames, flag, value);
}

bool pwLobbyLogin(const char* gameNames) {
    return s_flatClient && s_flatClient->Lobby().Login(gameNames);
}

bool pwLobbyDisconnectAll() {
    return s_flatClient && s_flatClient->Lobby().DisconnectAll();
}

bool pwLobbyJoinLobby(int32_t group, int32_t server, const char* text, int32_t mask) {
    return s_flatClient && s_flatClient->Lobby().JoinLobby(group, server, text, mask);
}

bool pwLobbyJoinRoom(int32_t group, int32_t server, const char* text, bool flag, const char* version,
                     int32_t mask) {
    return s_flatClient && s_flatClient->Lobby().JoinRoom(group, server, text, flag, version, mask);
}

bool pwLobbyLeaveGroup(int32_t group, int32_t server) {
    return s_flatClient && s_flatClient->Lobby().LeaveGroup(group, server);
}

bool pwLobbyCreateRoom(int32_t parent, int32_t server, const char* name, const char* gameId, int32_t a,
                       int32_t playerMax, int32_t b, const uint8_t* data1, int32_t length1,
                       const uint8_t* data2, int32_t length2, const char* text1, const char* text2,
                       const char* version) {
    return s_flatClient &&
           s_flatClient->Lobby().CreateRoom(parent, server, name, gameId, a, playerMax, b, data1, length1,
                                            data2, length2, text1, text2, version);
}

bool pwLobbyStartMatch(int32_t group, int32_t server, int32_t kind) {
    return s_flatClient && s_flatClient->Lobby().StartMatch(group, server, kind);
}

bool pwLobbyMatchFinish(int32_t group, int32_t server) {
    // GroupOnly serves several calls that differ only in the message constant, so a wrong constant
    // would compile and pass on a different message.
    return s_flatClient && s_flatClient->Lobby().GroupOnly(LB_MATCHFINISH, group, server);
}

bool pwLobbyPlayerMatchStarted(int32_t group, int32_t server) {
    return s_flatClient && s_flatClient->Lobby().GroupOnly(LB_PLAYERMATCHSTARTED, group, server);
}

bool pwLobbyPlayerMatchFinished(int32_t group, int32_t server) {
    return s_flatClient && s_flatClient->Lobby().GroupOnly(LB_PLAYERMATCHFINISHED, group, server);
}

bool pwLobbyKickPlayer(int32_t group, int32_t server, const char* player, const char* text) {
    return s_flatClient && s_flatClient->Lobby().KickPlayer(group, server, player, text);
}

bool pwLobbyGameReady(int32_t group, int32_t server, const uint8_t* data, int32_t length, int32_t port,
                      const char* address) {
    if (!s_flatClient) return false;
    // Only a null address is replaced by the client's LocalAddress(); an empty text is passed on
    // as it stands.
    return s_flatClient->Lobby().GameReady(group, server, data, length, port,
                                           address ? address : s_flatClient->LocalAddress());
}

bool pwLobbyGameFinished(int32_t group, int32_t server) {
    return s_flatClient && s_flatClient->Lobby().GroupOnly(LB_GAMEFINISHED, group, server);
}

bool pwLobbyGameConnected(int32_t group, int32_t server) {
    return s_flatClient && s_flatClient->Lobby().GroupOnly(LB_GAMECONNECTED, group, server);
}

bool pwLobbyStartGame(int32_t group, int32_t server) {
    return s_flatClient && s_flatClient->Lobby().GroupOnly(LB_GAMESTART, group, server);
}

bool pwLobbyGetGroupInfo(int32_t group, int32_t server, int32_t mask) {
    return s_flatClient && s_flatClient->Lobby().GetGroupInfo(group, server, mask);
}

bool pwLobbySetPlayerInfo(const uint8_t* data, int32_t length) {
    return s_flatClient && s_flatClient->Lobby().SetPlayerInfo(data, length);
}

bool pwLobbyGetPlayerGroups(const char* player) {
    return s_flatClient && s_flatClient->Lobby().GetPlayerGroups(player);
}

bool pwLobbyMatchResultsBegin(int32_t begin) {
    // One result set can be open at a time. Refusing a second Begin keeps the first from being
    // overwritten and leaked before pwLobbyMatchResultsEnd deletes it.
    if (!s_flatClient || s_flatClient->MatchResults()) return false;
    s_flatClient->MatchResults() = new clMatchResults(begin);
    return true;
}

bool pwLobbyMatchResultsAdd(const char* player, int32_t index, int32_t value) {
    if (!s_flatClient || !s_flatClient->MatchResults()) return false;
    // A negative index wraps in the cast: -1 arrives as 4294967295. The true below says only that
    // a set was open.
    s_flatClient->MatchResults()->AddResult(player, uint32_t(index), value);
    return true;
}

bool pwLobbyMatchResultsSubmit(int32_t group, int32_t server) {
    if (!s_flatClient || !s_flatClient->MatchResults()) return false;
    // The list lives for this call only. The set stays open whatever the submit returns, so
    // pwLobbyMatchResultsEnd is still needed before the next Begin.
    clDataList list;
    s_flatClient->MatchResults()->ToList(list);
    return s_flatClient->Lobby().SubmitMatchResults(group, server, list);
}

bool pwLobbyMatchResultsEnd() {
    if (!s_flatClient || !s_flatClient->MatchResults()) return false;
    delete s_flatClient->MatchResults();
    // MatchResults() gives the client's pointer by reference, so this clears the stored one. Left
    // alone, it would make Begin refuse a new set and let Add use freed memory.
    s_flatClient->MatchResults() = nullptr;
    return true;
}

bool pwLobbyPoll(uint32_t receiveMs, uint32_t dispatchMs) {
    return s_flatClient && s_flatClient->LobbyPump(receiveMs, dispatchMs);
}

// ---- remote services

bool pwServicesReserved(void*) {
    return s_flatClient != nullptr;
}

bool pwServicesInit(const char* ladder, int32_t a, int32_t b) {
    return s_flatClient && s_flatClient->ServicesInit(ladder, a, b);
}

int32_t pwLadderQuery() {
    return s_flatClient ? s_flatClient->Services().LadderQuery() : 0;
}

bool pwLadderSetPlayerNames(const char* const* names, int32_t count) {
    // The names go to the pending request object, so this fails while Services() has none.
    if (!s_flatClient || !s_flatClient->Services().Request()) return false;
    return s_flatClient->Services().Request()->SetPlayerNames(names, count, false);
}

// Common lookup for the ladder getters: null covers both a missing client and a null answer from
// Results(id), so each getter needs one test.
static CLadderResults* ResultsOf(int32_t id) {
    return s_flatClient ? s_flatClient->Services().Results(id) : nullptr;
}

bool pwLadderGetResultStatus(int32_t id, int32_t* status) {
    CLadderResults* results = ResultsOf(id);
    if (!results || !status) return false;
    *status = results->m_status;
    return true;
}

bool pwLadderGetRowCount(int32_t id, int32_t* count) {
    CLadderResults* results = ResultsOf(id);
    if (!results || !count) return false;
    *count = int32_t(results->m_rows.size());
    return true;
}

bool pwLadderSelectRow(int32_t id, int32_t row) {
    CLadderResults* results = ResultsOf(id);
    // With 3 rows, 0 to 2 pass and 3 fails; with no rows every value fails. A refused row leaves
    // the earlier selection in place.
    if (!results || row < 0 || size_t(row) >= results->m_rows.size()) return false;
    results->m_selected = row;
    return true;
}

bool pwLadderGetFieldInt(int32_t id, const char* column, int32_t* value) {
    CLadderResults* results = ResultsOf(id);
    int32_t read = 0;
    // Short-circuiting reaches GetFieldInt only with a result set and an output pointer. It reads
    // into a local, so the caller's value is untouched on failure.
    if (!results || !value || results->GetFieldInt(column, read) != kFieldOk) return false;
    *value = read;
    return true;
}

bool pwLadderGetFieldString(int32_t id, const char* column, char* buffer) {
    CLadderResults* results = ResultsOf(id);
    // The caller's buffer must hold at least kLadderFieldSize (129) bytes, because that limit is
    // passed on without knowing the real size.
    return results && buffer && results->GetFieldText(column, buffer, kLadderFieldSize) == kFieldOk;
}

bool pwLadderFreeResults(int32_t id) {
    return s_flatClient && s_flatClient->Services().FreeResults(id);
}

bool pwLadderPoll(uint32_t receiveMs, uint32_t dispatchMs) {
    if (!s_flatClient) return false;
    // The ladder side is polled before the pump, and only the pump's result is returned.
    // pwPersistentPoll does the same for its side through the same pump.
    s_flatClient->Services().LadderPoll(receiveMs);
    return s_flatClient->ServicesPump(receiveMs, dispatchMs);
}

bool pwPersistentPoll(uint32_t receiveMs, uint32_t dispatchMs) {
    if (!s_flatClient) return false;
    s_flatClient->Services().PersistentPoll(receiveMs);
    return s_flatClient->ServicesPump(receiveMs, dispatchMs);
}
