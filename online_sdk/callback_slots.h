// The one table of the front end's callback slots: every callback table, its slot order, each
// slot's arguments and the flat setter that fills it are made from the lists below, so the slot
// a setter fills is the slot its module raises.
//
// Each row: X(slot, name, setter, (argument types)), or N(slot, name, (argument types)) for a slot
// without setter. Status arguments are the answer's
// status byte (38 or 39); codes are signed 32-bit failure codes; texts live only during the call.
#pragma once

#include "online_sdk/pointer_list.h"

#include <cstdint>

// Builds five callback tables from row lists, so that modules can report events through plain
// function pointers. Each list is a macro taking two other macros, X for rows with a setter and N
// for rows without, and each class below expands its list three times: for pointer types, for null
// fields and for a slot count. The types have to be expanded before the fields, which use them.
// RaiseSlot calls through such a field when it is set. The counts are checked at compile time, so
// a row added or removed must be matched by a new number there.
#define LX_LOGIN_SLOTS(X, N)                                                                                 \
    X(0, PlayerInfo, pwLoginSetPlayerInfoCB,                                                                 \
      (uint8_t, const char*, const char*, const char*, const char*, const char*, const char*, const char*,   \
       int32_t))                                                                                             \
    X(1, JoinWaitModuleResult, pwLoginSetJoinWaitModuleResultCB, (uint8_t, const char*, int32_t, int32_t))   \
    X(2, RouterResult, pwLoginSetRouterResultCB, (uint8_t, int32_t))                                         \
    X(3, LoginWaitModuleResult, pwLoginSetLoginWaitModuleResultCB, (uint8_t, int32_t))                       \
    X(4, SystemPage, pwLoginSetSystemPageCB, (int32_t, const char*))                                         \
    X(5, Disconnection, pwLoginSetDisconnectionCB, ())                                                       \
    X(6, AccountCreationResult, pwLoginSetAccountCreationResultCB, (uint8_t, int32_t))                       \
    X(7, ModifyUserResult, pwLoginSetModifyUserResultCB, (uint8_t, int32_t))                                 \
    N(8, TwoTexts, (uint8_t, const char*, const char*, int32_t))

// An argument list sits in its own parentheses so that its commas do not split the row when it is
// passed to X or N. It is pasted whole behind the pointer type: row 1 becomes typedef
// void(*AddFriendFn) (uint8_t, int32_t, const char*). Slots 3, 4 and 5 start with a uint32_t, not
// the uint8_t of slots 0 to 2, so one handler cannot serve both shapes.
#define LX_FRIENDS_SLOTS(X, N)                                                                               \
    X(0, LoginResult, pwFriendsSetLoginResultCB, (uint8_t, int32_t))                                         \
    X(1, AddFriend, pwFriendsSetAddFriendCB, (uint8_t, int32_t, const char*))                                \
    X(2, DelFriend, pwFriendsSetDelFriendCB, (uint8_t, int32_t, const char*))                                \
    X(3, IgnorePlayer, pwFriendsSetIgnorePlayerCB, (uint32_t, const char*))                                  \
    X(4, UnignorePlayer, pwFriendsSetUnignorePlayerCB, (uint32_t, const char*))                              \
    X(5, ListIgnoredPlayers, pwFriendsSetListIgnoredPlayersCB, (uint32_t))                                   \
    X(6, IgnoredPlayer, pwFriendsSetIgnoredPlayerCB, (const char*))                                          \
    X(7, Page, pwFriendsSetPageCB, (const char*, const char*, const char*))                                  \
    X(8, PagePlayer, pwFriendsSetPagePlayerCB, (uint8_t, int32_t, const char*))                              \
    X(9, PeerMsg, pwFriendsSetPeerMsgCB, (const char*, const uint8_t*, int32_t))                             \
    X(10, PeerPlayer, pwFriendsSetPeerPlayerCB, (uint8_t, int32_t, const char*))                             \
    X(11, ChangeFriend, pwFriendsSetChangeFriendCB, (uint8_t, int32_t))                                      \
    X(12, StatusChange, pwFriendsSetStatusChangeCB, (uint8_t, int32_t))                                      \
    X(13, UpdateFriend, pwFriendsSetUpdateFriendCB,                                                          \
      (const char*, int32_t, const char*, int32_t, int32_t, const char*))                                    \
    X(14, SearchPlayer, pwFriendsSetSearchPlayerCB, (uint8_t, int32_t, const char*, int32_t, const char*))   \
    X(15, ScoreCard, pwFriendsSetScoreCardCB, (uint8_t, int32_t, const char*, const char*, const char*))

// A room description: kind, name, group, server, parent, flags, 16-bit value, texts 7, 8, 9,
// configuration bytes and their count, items 12, 13, 11.
#define LX_ROOM_ARGS                                                                                         \
    uint16_t, const char*, int32_t, int32_t, int32_t, int32_t, uint16_t, const char*, const char*,           \
        const char*, const uint8_t*, int32_t, int32_t, int32_t, int32_t
// A game description: kind, name, group, server, parent, flags, 16-bit value, texts 7, 8, 9, 16,
// 17, configuration bytes and their count, items 12, 13, 14, 15, texts 18, 19, item 11.
#define LX_GAME_ARGS                                                                                         \
    uint16_t, const char*, int32_t, int32_t, int32_t, int32_t, uint16_t, const char*, const char*,           \
        const char*, const char*, const char*, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t,  \
        const char*, const char*, int32_t

// One player's final results: name, count of values, the values.
struct clFinalResult {
    // Borrowed text: copying the struct copies only the pointer, so a receiver that keeps results
    // must copy the characters.
    const char* name;
    // Bounds the read of values: a count of 3 allows values[0] to values[2].
    uint16_t count;
    // Points at the numbers and does not hold them, so they too must be copied out to outlast the
    // callback.
    const int32_t* values;
};

// Slots 6 and 8 share the 21 arguments of LX_GAME_ARGS, and slots 7 and 9 the 15 of LX_ROOM_ARGS,
// so an edit to either macro changes two pointer types at once. Both expand inside the row's
// parentheses, which keeps them one macro argument. Slot 43 names clFinalResult, so that struct
// has to be declared before clLobbyCB expands this list.
#define LX_LOBBY_SLOTS(X, N)                                                                                 \
    X(0, LoginReply, pwLobbySetLoginReplyCB, (uint8_t, int32_t))                                             \
    X(1, Disconnection, pwLobbySetDisconnectionCB, (int32_t))                                                \
    X(2, DisconnectAll, pwLobbySetDisconnectAllCB, ())                                                       \
    X(3, CreateRoomReply, pwLobbySetCreateRoomReplyCB, (uint8_t, int32_t, const char*, int32_t, int32_t))    \
    X(4, JoinLobbyReply, pwLobbySetJoinLobbyReplyCB, (uint8_t, int32_t, const char*, int32_t, int32_t))      \
    X(5, JoinRoomReply, pwLobbySetJoinRoomReplyCB, (uint8_t, int32_t, const char*, int32_t, int32_t))        \
    X(6, NewRoom, pwLobbySetNewRoomCB, (LX_GAME_ARGS))                                                       \
    X(7, NewLobby, pwLobbySetNewLobbyCB, (LX_ROOM_ARGS))                                                     \
    X(8, RoomInfo, pwLobbySetRoomInfoCB, (LX_GAME_ARGS))                                                     \
    X(9, Info, pwLobbySetInfoCB, (LX_ROOM_ARGS))                                                             \
    N(10, GroupInfoFailed, (uint8_t, int32_t, int32_t))                                                      \
    X(11, GroupRemove, pwLobbySetGroupRemoveCB, (int32_t, int32_t))                                          \
    X(12, MemberJoined, pwLobbySetMemberJoinedCB,                                                            \
      (const char*, uint8_t, const int32_t*, int32_t, int32_t, const char*, const char*, uint16_t,           \
       const uint8_t*, int32_t, int32_t, uint16_t))                                                          \
    X(13, MemberLeave, pwLobbySetMemberLeaveCB, (const char*, int32_t, int32_t))                             \
    X(14, StartMatchReply, pwLobbySetStartMatchReplyCB, (uint8_t, int32_t, int32_t, int32_t))                \
    X(15, MasterNewReply, pwLobbySetMasterNewReplyCB, (uint8_t, int32_t, const char*, int32_t, int32_t))     \
    X(16, MasterChanged, pwLobbySetMasterChangedCB,                                                          \
      (int32_t, int32_t, const char*, const char*, const char*))                                             \
    X(17, MatchFinishReply, pwLobbySetMatchFinishReplyCB, (uint8_t, int32_t, int32_t, int32_t))              \
    X(18, KickOut, pwLobbySetKickOutCB, (int32_t, int32_t, const char*))                                     \
    X(19, PlayerKickReply, pwLobbySetPlayerKickReplyCB, (uint8_t, int32_t, const char*, int32_t, int32_t))   \
    X(20, ParentGroupIDReply, pwLobbySetParentGroupIDReplyCB, (uint8_t, int32_t, int32_t, int32_t, int32_t)) \
    X(21, GroupReply, pwLobbySetGroupReplyCB, (uint8_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t)) \
    X(22, GroupLeaveReply, pwLobbySetGroupLeaveReplyCB, (uint8_t, int32_t, int32_t, int32_t))                \
    X(23, GroupConfigUpdate, pwLobbySetGroupConfigUpdateCB, (int32_t, int32_t, int32_t))                     \
    X(24, MatchStarted, pwLobbySetMatchStartedCB, (int32_t, int32_t, int32_t))                               \
    X(25, UpdateRoomConfigReply, pwLobbySetUpdateRoomConfigReplyCB, (uint8_t, int32_t, int32_t, int32_t))    \
    X(26, SubmitMatchResultReply, pwLobbySetSubmitMatchResultReplyCB, (uint8_t, int32_t, int32_t))           \
    X(27, UpdatePing, pwLobbySetUpdatePingCB, (int32_t, int32_t, const char*, uint16_t))                     \
    X(28, StartGameReply, pwLobbySetStartGameReplyCB, (uint8_t, int32_t, int32_t, int32_t))                  \
    X(29, GameReadyReply, pwLobbySetGameReadyReplyCB, (uint8_t, int32_t, int32_t, int32_t))                  \
    X(30, GameStarted, pwLobbySetGameStartedCB,                                                              \
      (int32_t, int32_t, const uint8_t*, int32_t, const char*, const char*, uint16_t))                       \
    X(31, NewGameMember, pwLobbySetNewGameMemberCB, (int32_t, int32_t, const char*, uint8_t))                \
    X(32, UpdateGameInfoReply, pwLobbySetUpdateGameInfoReplyCB, (uint8_t, int32_t, int32_t, int32_t))        \
    X(33, PlayerBanReply, pwLobbySetPlayerBanReplyCB, (uint8_t, int32_t, int32_t, int32_t, const char*))     \
    X(34, PlayerUnBanReply, pwLobbySetPlayerUnBanReplyCB, (uint8_t, int32_t, int32_t, int32_t, const char*)) \
    X(35, PlayerBanList, pwLobbySetPlayerBanListCB, (int32_t, int32_t, const char*))                         \
    X(36, PlayerBanned, pwLobbySetPlayerBannedCB, (int32_t, int32_t, const char*))                           \
    X(37, MatchReady, pwLobbySetMatchReadyCB, (int32_t, int32_t))                                            \
    X(38, InfoRefresh, pwLobbySetInfoRefreshCB, (int32_t))                                                   \
    X(39, SetPlayerInfoReply, pwLobbySetSetPlayerInfoReplyCB, (uint8_t, int32_t))                            \
    X(40, PlayerInfoUpdate, pwLobbySetPlayerInfoUpdateCB, (const char*, const uint8_t*, int32_t))            \
    X(41, PlayerGroupList, pwLobbySetPlayerGroupListCB, (const char*, int32_t, int32_t))                     \
    X(42, PlayerStatusUpdate, pwLobbySetPlayerStatusUpdateCB, (const char*, uint16_t))                       \
    X(43, FinalMatchResults, pwLobbySetFinalMatchResultsCB,                                                  \
      (int32_t, uint8_t, int32_t, const clFinalResult*, int32_t))

// A one-row list still takes N, though its row does not use it, so that the class below can expand
// it with the same pair of macros as the longer lists.
#define LX_LADDER_SLOTS(X, N) X(0, QueryResult, pwLadderSetQueryResultCB, (uint8_t, int32_t, int32_t))

// Empty parentheses in slot 1 produce a function type without parameters. The name Disconnection
// also appears in the login list and, with an int32_t, in the lobby list; they do not clash
// because each pointer type is a member of its own class.
#define LX_PERSISTENT_SLOTS(X, N)                                                                            \
    X(0, ConnectResult, pwPersistentSetConnectResultCB, (uint8_t, int32_t))                                  \
    X(1, Disconnection, pwPersistentSetDisconnectionCB, ())                                                  \
    X(2, ReadResult, pwPersistentSetReadResultCB, (uint8_t, int32_t, int32_t, const uint8_t*, int32_t))      \
    X(3, WriteResult, pwPersistentSetWriteResultCB, (uint8_t, int32_t, int32_t))

// A callback table: one pointer per slot, all null at construction; Raise calls a slot's
// pointer when it is set and does nothing otherwise.
#define LX_SLOT_TYPE(slot, name, setter, args) typedef void(*name##Fn) args;
// Joins the row name to both the type and the field: StatusChange gives StatusChangeFn
// m_StatusChange = nullptr. The slot number is not used here, so a field's place in the class
// comes from the position of its row; keep rows in numeric order.
#define LX_SLOT_FIELD(slot, name, setter, args) name##Fn m_##name = nullptr;
// Adds one term per row to the leading 0 in kSlots, so two rows give 0 +1 +1, which is 2.
#define LX_SLOT_COUNT(slot, name, setter, args) +1
#define LX_SLOT_TYPE_N(slot, name, args) typedef void(*name##Fn) args;
// A row without setter still gets its field, which keeps later rows in place: GroupInfoFailed
// takes position 10 and GroupRemove stays at 11.
#define LX_SLOT_FIELD_N(slot, name, args) name##Fn m_##name = nullptr;
#define LX_SLOT_COUNT_N(slot, name, args) +1
// Accepts a row of either shape and leaves nothing behind. Passed as N, it drops the rows without
// setter from an expansion that makes something per setter.
#define LX_NO_SLOT(...)

// The argument types are deduced from the call, not from the slot, and convert only when the
// pointer is called. A plain 38 arrives as int and becomes uint8_t there, while a literal 0 for a
// text fails to compile, because an int variable is no null pointer; pass nullptr.
template <class F, class... A>
inline void RaiseSlot(F function, A... arguments) {
    // The parameter is a copy of the field, so a callback that replaces its own slot affects the
    // next raise and not this one.
    if (function) function(arguments...);
}

class clLoginCB : public clExtalloc_Override_Baseclass {
public:
    // For the first row these three lines give PlayerInfoFn with nine parameters, then
    // m_PlayerInfo, then the first +1 in kSlots.
    LX_LOGIN_SLOTS(LX_SLOT_TYPE, LX_SLOT_TYPE_N)
    LX_LOGIN_SLOTS(LX_SLOT_FIELD, LX_SLOT_FIELD_N)
    static constexpr int kSlots = 0 LX_LOGIN_SLOTS(LX_SLOT_COUNT, LX_SLOT_COUNT_N);
};

// Every friends row has a setter, so the N macros add nothing to this class; they are still passed
// because the list takes two parameters.
class clFriendsCB : public clExtalloc_Override_Baseclass {
public:
    LX_FRIENDS_SLOTS(LX_SLOT_TYPE, LX_SLOT_TYPE_N)
    LX_FRIENDS_SLOTS(LX_SLOT_FIELD, LX_SLOT_FIELD_N)
    static constexpr int kSlots = 0 LX_FRIENDS_SLOTS(LX_SLOT_COUNT, LX_SLOT_COUNT_N);
};

// m_GroupInfoFailed is the one field here whose row names no setter, so it has to be assigned
// directly if it is to be raised.
class clLobbyCB : public clExtalloc_Override_Baseclass {
public:
    LX_LOBBY_SLOTS(LX_SLOT_TYPE, LX_SLOT_TYPE_N)
    LX_LOBBY_SLOTS(LX_SLOT_FIELD, LX_SLOT_FIELD_N)
    static constexpr int kSlots = 0 LX_LOBBY_SLOTS(LX_SLOT_COUNT, LX_SLOT_COUNT_N);
};

class clLadderQueryCB : public clExtalloc_Override_Baseclass {
public:
    LX_LADDER_SLOTS(LX_SLOT_TYPE, LX_SLOT_TYPE_N)
    LX_LADDER_SLOTS(LX_SLOT_FIELD, LX_SLOT_FIELD_N)
    static constexpr int kSlots = 0 LX_LADDER_SLOTS(LX_SLOT_COUNT, LX_SLOT_COUNT_N);
};

class clPersistentCB : public clExtalloc_Override_Baseclass {
public:
    LX_PERSISTENT_SLOTS(LX_SLOT_TYPE, LX_SLOT_TYPE_N)
    LX_PERSISTENT_SLOTS(LX_SLOT_FIELD, LX_SLOT_FIELD_N)
    static constexpr int kSlots = 0 LX_PERSISTENT_SLOTS(LX_SLOT_COUNT, LX_SLOT_COUNT_N);
};

// Compares only the number of rows. Two swapped rows still pass, so check the order by eye when
// editing a list.
static_assert(clLoginCB::kSlots == 9 && clFriendsCB::kSlots == 16 && clLobbyCB::kSlots == 44 &&
              clLadderQueryCB::kSlots == 1 && clPersistentCB::kSlots == 4);
