// The online events: what the service's callbacks bring, copied into records and queued for the
// online worker, their ids and names, and the callbacks themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "netplay/lobby_directory.h"
#include "online_sdk/message_names.h"

enum OnlineEventId : int32_t {
    MSG_LobbyLoginReply = 0,
    MSG_LobbyDisconnection,
    MSG_LobbyDisconnectAll,
    MSG_LobbyCreateRoomReply,
    MSG_LobbyNewRoom,
    MSG_LobbyNewLobby,
    MSG_LobbyRoomInfo,
    MSG_LobbyInfo,
    MSG_LobbyGroupRemove,
    MSG_LobbyJoinRoomReply,
    MSG_LobbyJoinLobbyReply,
    MSG_LobbyMemberJoined,
    MSG_LobbyMemberLeave,
    MSG_LobbyMasterChanged,
    MSG_LobbyMasterNewReply,
    MSG_LobbyPlayerKickReply,
    MSG_LobbyKickOut,
    MSG_LobbyParentGroupIDReply,
    MSG_LobbyGroupLeaveReply,
    MSG_LobbyGroupConfigUpdate,
    MSG_LobbyUpdateRoomConfigReply,
    MSG_LobbyUpdatePing,
    MSG_LobbyStartGameReply,
    MSG_LobbyGameReadyReply,
    MSG_LobbyGameStarted,
    MSG_LobbyNewGameMember,
    MSG_LobbyUpdateGameInfoReply,
    MSG_LobbyPlayerBanReply,
    MSG_LobbyPlayerUnBanReply,
    MSG_LobbyPlayerBanList,
    MSG_LobbyPlayerBanned,
    MSG_LobbyInfoRefresh,
    MSG_LobbySetPlayerInfoReply,
    MSG_LobbyPlayerInfoUpdate,
    MSG_LobbyPlayerStatusUpdate,
    MSG_LobbyPlayerGroupList,
    MSG_LobbyStartMatchReply,
    MSG_LobbyMatchReady,
    MSG_LobbyMatchStarted,
    MSG_LobbySubmitMatchResultReply,
    MSG_LobbyMatchFinishedReply,
    MSG_LobbyRcv_FinalMatchResults,
    MSG_LoginPlayerInfo,
    MSG_LoginJoinWaitModuleResult,
    MSG_LoginRouterResult,
    MSG_LoginLoginWaitModuleResult,
    MSG_LoginSystemPage,
    MSG_LoginDisconnection,
    MSG_LoginAccountCreationResult,
    MSG_LoginModifyUserResult,
    MSG_IrcPublicMessage,
    MSG_IrcPublicMessage2,
    MSG_IrcPrivateMessage,
    MSG_IrcPublicAction,
    MSG_IrcPublicAction2,
    MSG_IrcPrivateAction,
    MSG_IrcPlayerQuit,
    MSG_IrcPlayerJoinChannel,
    MSG_IrcPlayerJoinChannel2,
    MSG_IrcPlayerLeaveChannel,
    MSG_IrcPlayerLeaveChannel2,
    MSG_IrcPlayerAway,
    MSG_IrcChannelNameList,
    MSG_IrcChannelNameList2,
    MSG_IrcWelcome,
    MSG_IrcEmpty,
    MSG_IrcError,
    MSG_FriendsRcv_LoginResult,
    MSG_FriendsRcv_AddFriend,
    MSG_FriendsRcv_DelFriend,
    MSG_FriendsRcv_Page,
    MSG_FriendsRcv_PagePlayer,
    MSG_FriendsRcv_PeerMsg,
    MSG_FriendsRcv_PeerPlayer,
    MSG_FriendsRcv_ChangeFriend,
    MSG_FriendsRcv_StatusChange,
    MSG_FriendsRcv_UpdateFriend,
    MSG_FriendsRcv_SearchPlayer,
    MSG_FriendsRcv_ScoreCard,
    MSG_FriendsRcv_IgnorePlayer,
    MSG_FriendsRcv_UnignorePlayer,
    MSG_FriendsRcv_ListIgnoredPlayers,
    MSG_FriendsRcv_IgnoredPlayer,
    kOnlineEventCount
};
static_assert(kOnlineEventCount == 83);

// The event's name by id ("?" outside the table).
const char* OnlineEventName(int32_t id);

// PWSUCCESS and PWFAIL, the replies' status characters, are the service's message names.

// One queued event's record: the callback's arguments in the order it received them, by kind.
// A text the callback got empty or missing is an empty string here. The room and game
// descriptions (4 to 7) come as the records the directory keeps, so a handler can take them.
struct OnlineEventRecord {
    uint8_t status = 0;            // a reply's status character (PWSUCCESS, PWFAIL)
    int32_t code = 0;              // a reply's failure code
    std::vector<int32_t> values;   // the other 32-bit (and 16-bit, widened) arguments, in order
    std::vector<std::string> texts; // the text arguments, in order
    std::vector<uint8_t> block;    // a byte block
    std::vector<int32_t> groupIds; // event 11: the member's group ids
    std::unique_ptr<LobbyGame> game; // events 4 and 6
    std::unique_ptr<LobbyRoom> room; // events 5 and 7
    std::unique_ptr<GameMemberRecord> gameMember; // event 25

    int32_t Value(size_t n) const { return n < values.size() ? values[n] : 0; }
    const char* Text(size_t n) const { return n < texts.size() ? texts[n].c_str() : ""; }
};

// Frees an event's record (what a handler took over is already gone from it).
void FreeOnlineEvent(int32_t id, void* record);

class COnlineClient;
// The client whose event queue the callbacks fill (the one COnlineClient); none drops events.
void SetEventClient(COnlineClient* client);
COnlineClient* EventClient();
// Queues (id, record) on the client's event queue; false when it is full or there is no client
// (the record is then freed).
bool PushOnlineEvent(int32_t id, std::unique_ptr<OnlineEventRecord> record);

// Gives every SDK callback setter its callback (the login, lobby, ladder, chat, friends and
// persistent-data families, the chat engine made in between).
void RegisterOnlineCallbacks();
