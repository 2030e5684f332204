// The flat call interface: the 126 plain functions through which the front end reaches the one
// client object, its modules and their callback tables. The calls and the setters are made from
// the tables below and in callback_slots.h, so a setter fills the slot its module raises.
#pragma once

#include "online_sdk/callback_slots.h"

#include <cstdint>

// X(name, result, (parameters)) for every call that is no callback setter.
#define LX_FLAT_CALLS(X)                                                                                     \
    X(pwClientCreate, bool, ())                                                                              \
    X(pwClientDestroy, bool, ())                                                                             \
    X(pwLoginConnectRouter, bool, (const char* address, uint16_t port))                                      \
    X(pwLoginDisconnectRouter, bool, ())                                                                     \
    X(pwLoginLogin, bool, (const char* user, const char* password, const char* version, bool flag))          \
    X(pwLoginLoginWaitModule, bool, (const char* user))                                                      \
    X(pwLoginJoinWaitModule, bool, ())                                                                       \
    X(pwLoginGetPlayerInfo, bool, (const char* player))                                                      \
    X(pwLoginCreateAccount, bool,                                                                            \
      (const char* t1, const char* t2, const char* t3, const char* t4, const char* t5, const char* t6,       \
       const char* t7))                                                                                      \
    X(pwLoginPoll, bool, (uint32_t receiveMs, uint32_t dispatchMs))                                          \
    X(pwFriendsConnect, bool, (int32_t a, int32_t b))                                                        \
    X(pwFriendsAddFriend, bool, (const char* player, const char* second, int32_t value))                     \
    X(pwFriendsDelFriend, bool, (const char* player))                                                        \
    X(pwFriendsIgnorePlayer, uint32_t, (const char* player))                                                 \
    X(pwFriendsUnignorePlayer, uint32_t, (const char* player))                                               \
    X(pwFriendsListIgnoredPlayers, uint32_t, ())                                                             \
    X(pwFriendsPagePlayer, bool, (const char* player, const char* message))                                  \
    X(pwFriendsPoll, bool, (uint32_t receiveMs, uint32_t dispatchMs))                                        \
    X(pwLobbyConnect, bool, (const char* gameNames, uint8_t flag, uint16_t value))                           \
    X(pwLobbyLogin, bool, (const char* gameNames))                                                           \
    X(pwLobbyDisconnectAll, bool, ())                                                                        \
    X(pwLobbyJoinLobby, bool, (int32_t group, int32_t server, const char* text, int32_t mask))               \
    X(pwLobbyJoinRoom, bool,                                                                                 \
      (int32_t group, int32_t server, const char* text, bool flag, const char* version, int32_t mask))       \
    X(pwLobbyLeaveGroup, bool, (int32_t group, int32_t server))                                              \
    X(pwLobbyCreateRoom, bool,                                                                               \
      (int32_t parent, int32_t server, const char* name, const char* gameId, int32_t a, int32_t playerMax,   \
       int32_t b, const uint8_t* data1, int32_t length1, const uint8_t* data2, int32_t length2,              \
       const char* text1, const char* text2, const char* version))                                           \
    X(pwLobbyStartMatch, bool, (int32_t group, int32_t server, int32_t kind))                                \
    X(pwLobbyMatchFinish, bool, (int32_t group, int32_t server))                                             \
    X(pwLobbyPlayerMatchStarted, bool, (int32_t group, int32_t server))                                      \
    X(pwLobbyPlayerMatchFinished, bool, (int32_t group, int32_t server))                                     \
    X(pwLobbyKickPlayer, bool, (int32_t group, int32_t server, const char* player, const char* text))        \
    X(pwLobbyGameReady, bool,                                                                                \
      (int32_t group, int32_t server, const uint8_t* data, int32_t length, int32_t port,                     \
       const char* address))                                                                                 \
    X(pwLobbyGameFinished, bool, (int32_t group, int32_t server))                                            \
    X(pwLobbyGameConnected, bool, (int32_t group, int32_t server))                                           \
    X(pwLobbyStartGame, bool, (int32_t group, int32_t server))                                               \
    X(pwLobbyGetGroupInfo, bool, (int32_t group, int32_t server, int32_t mask))                              \
    X(pwLobbySetPlayerInfo, bool, (const uint8_t* data, int32_t length))                                     \
    X(pwLobbyGetPlayerGroups, bool, (const char* player))                                                    \
    X(pwLobbyMatchResultsBegin, bool, (int32_t begin))                                                       \
    X(pwLobbyMatchResultsAdd, bool, (const char* player, int32_t index, int32_t value))                      \
    X(pwLobbyMatchResultsSubmit, bool, (int32_t group, int32_t server))                                      \
    X(pwLobbyMatchResultsEnd, bool, ())                                                                      \
    X(pwLobbyPoll, bool, (uint32_t receiveMs, uint32_t dispatchMs))                                          \
    X(pwServicesReserved, bool, (void* reserved))                                                            \
    X(pwServicesInit, bool, (const char* ladder, int32_t a, int32_t b))                                      \
    X(pwLadderQuery, int32_t, ())                                                                            \
    X(pwLadderSetPlayerNames, bool, (const char* const* names, int32_t count))                               \
    X(pwLadderGetResultStatus, bool, (int32_t id, int32_t * status))                                         \
    X(pwLadderGetRowCount, bool, (int32_t id, int32_t * count))                                              \
    X(pwLadderSelectRow, bool, (int32_t id, int32_t row))                                                    \
    X(pwLadderGetFieldInt, bool, (int32_t id, const char* column, int32_t* value))                           \
    X(pwLadderGetFieldString, bool, (int32_t id, const char* column, char* buffer))                          \
    X(pwLadderFreeResults, bool, (int32_t id))                                                               \
    X(pwLadderPoll, bool, (uint32_t receiveMs, uint32_t dispatchMs))                                         \
    X(pwPersistentPoll, bool, (uint32_t receiveMs, uint32_t dispatchMs))

// Each row's parameters argument includes its own parentheses, so the commas inside do not split
// it into further macro arguments, and pasting it after the name completes a prototype. The
// pwLobbyLeaveGroup row, for example, becomes a bool function taking int32_t group and int32_t
// server. An empty pair, as for pwClientCreate, declares a function without parameters.
#define LX_FLAT_DECLARE(name, result, parameters) result name parameters;
LX_FLAT_CALLS(LX_FLAT_DECLARE)

#define LX_SETTER_DECLARE_LOGIN(slot, name, setter, args) bool setter(clLoginCB::name##Fn callback);
#define LX_SETTER_DECLARE_FRIENDS(slot, name, setter, args) bool setter(clFriendsCB::name##Fn callback);
#define LX_SETTER_DECLARE_LOBBY(slot, name, setter, args) bool setter(clLobbyCB::name##Fn callback);
#define LX_SETTER_DECLARE_LADDER(slot, name, setter, args) bool setter(clLadderQueryCB::name##Fn callback);
#define LX_SETTER_DECLARE_PERSISTENT(slot, name, setter, args) bool setter(clPersistentCB::name##Fn callback);
LX_LOGIN_SLOTS(LX_SETTER_DECLARE_LOGIN, LX_NO_SLOT)
LX_FRIENDS_SLOTS(LX_SETTER_DECLARE_FRIENDS, LX_NO_SLOT)
LX_LOBBY_SLOTS(LX_SETTER_DECLARE_LOBBY, LX_NO_SLOT)
LX_LADDER_SLOTS(LX_SETTER_DECLARE_LADDER, LX_NO_SLOT)
LX_PERSISTENT_SLOTS(LX_SETTER_DECLARE_PERSISTENT, LX_NO_SLOT)

// Every flat call by name, the setters with the table and slot they fill (table -1: no setter).
struct FlatCallName {
    // Points to a string literal made from the function's identifier, so it lives as long as the
    // program and must not be freed. Lookups have to compare the characters, case included,
    // because equal literals elsewhere need not share an address.
    const char* name;
    // Says where a setter stores its callback, not which area a call belongs to: pwLoginPoll has
    // -1 here although it is a login call. The number comes from the digit in the LX_SETTER_ROW
    // macro that made the row, so a change of numbering has to be made there and in this list
    // together.
    int table; // 0 login, 1 friends, 2 lobby, 3 ladder, 4 persistent; -1 not a setter
    // Taken from the slot argument of the setter's row in callback_slots.h. It has meaning only
    // together with table, because each of the five lists supplies its own slot numbers. For a
    // call that is no setter it is -1, so test table before using this as an index.
    int slot;
};
// Declared without a size, so sizeof cannot be applied to it where only this header is seen; loops
// need kFlatCallCount. The rows follow the order of the lists, calls first and setters from index
// 54 on, and are not sorted by name, so a search by name has to walk them. The extern also gives
// the const array external linkage, which a const at namespace scope would otherwise lack.
extern const FlatCallName kFlatCallNames[];
// Holds 126, so valid indexes run from 0 to 125 and no terminating row marks the end. Its value is
// set in flat_calls.cpp, so other files can use it as a loop bound but not as an array size or in
// a static_assert. It is computed from sizeof and is therefore ready before any dynamic
// initialisation runs.
extern const int kFlatCallCount;

// The ladder getters' field text size (128 characters and the terminator).
constexpr size_t kLadderFieldSize = 129;
