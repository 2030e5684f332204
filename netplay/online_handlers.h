// What the online front end does with each service event: the connection state word, the reply
// bytes, the lobby directory and member lists, the chat and friends lines, the ratings; the
// lists and records the handlers keep; the session's side of them (a table of calls the online
// session fills in); the failure texts, the presence names and the best word's packing.
#pragma once

#include <cstdint>

#include "netplay/lobby_directory.h"
#include "netplay/net_lists.h"
#include "netplay/online_events.h"

class COnlineClient;

// ---- The lists the handlers keep (made by CreateOnlineLists, read under the client mutex)

extern LobbyDirectory* g_pLobbyDirectory;
extern CMemberList* g_pOnlinePlayers;  // every player seen; data PlayerInfoData
extern CMemberList* g_pFriendsList;    // data FriendRecord
extern CMemberList* g_pIgnoredPlayers; // no data
extern CMemberList* g_pGameMembers;    // data GameMemberRecord
extern ChatLineList* g_pChatLines;     // the lobby chat
extern ChatLineList* g_pFriendMessages;
// The game being created, the current game (none, or g_CreatingGame, or a directory record) and
// the current room with its server.
extern LobbyGame g_CreatingGame;
extern LobbyGame* g_pCurrentGame;
extern int32_t g_iCurrentGroupId;
extern int32_t g_iCurrentServerId;

// Makes the lists the first time; later calls keep them.
void CreateOnlineLists();
// Empties them (the directory's top level stays, empty).
void ClearOnlineLists();
void DestroyOnlineLists();

// ---- The session's side (the online session and its windows fill these in; each empty entry
// does nothing, so the handlers run without windows)

struct OnlineSessionCalls {
    void (*showNetStatus)(int text) = nullptr;  // the login progress box's status line
    void (*requestLobbyRefresh)() = nullptr;    // refill the lobby lists
    void (*setLoggedIn)(bool loggedIn) = nullptr; // the session's lobby login
    void (*setKicked)() = nullptr;              // this player was removed from its game
    void (*setCancelled)() = nullptr;           // the current game's host has gone
    void (*setGameStarted)() = nullptr;         // the service says the current game started
    bool (*loginCancelled)() = nullptr;         // the user cancelled the login progress box
    bool (*isHost)() = nullptr;                 // this program hosts the current game
};
extern OnlineSessionCalls g_OnlineSessionCalls;

// Shows network text n as the login progress box's status line.
void ShowNetStatus(int n);
void RequestLobbyRefreshCall();

// ---- Texts

// The network text of an account-creation failure code, 0 for none.
int AccountFailureText(int32_t code);
// The network text of a router-login failure code, 0 for none (code 3 is a success).
int RouterFailureText(int32_t code);
const char* PresenceStateName(int status);
bool IsPresenceOnline(int status);

// The letters 6(n - 1) + 1 to 6n of the word, 5 bits each ("a" 1 to "z" 26, in either case),
// the first in the lowest bits; 0 when the word is shorter; a letter outside "a" to "z" counts 0.
int32_t PackBestWord(int n, const char* word);

// A friend page's 13-digit time stamp as asctime writes it; false when it is no valid time.
bool FormatPageTime(const char* stamp, char* text, int size);

// ---- Handlers

// The event-loop handler of an event (the record may give up what the directory keeps).
void HandleOnlineEvent(COnlineClient* client, int32_t id, OnlineEventRecord* record);

// The handlers run at once inside the pumps, under the client mutex.
void OnLobbySubmitMatchResultReply(COnlineClient* client, uint8_t status, int32_t code, int32_t value);
struct FinalResultItem {
    std::string name;
    std::vector<int32_t> values; // values[0] the rating change
};
void OnLobbyFinalMatchResults(COnlineClient* client, uint8_t status, const std::vector<FinalResultItem>& items);
void OnLadderQueryResult(COnlineClient* client, uint8_t status, int32_t code, int32_t requestId);
void OnPersistentConnectResult(COnlineClient* client, uint8_t status, int32_t code);
void OnPersistentDisconnection(COnlineClient* client);
// The friends family: acts at once, then queues its id to end the waiting task.
void OnFriendsLoginResult(COnlineClient* client, uint8_t status, int32_t code);
void OnFriendsDelFriend(COnlineClient* client, uint8_t status, int32_t code, const char* name);
void OnFriendsPage(COnlineClient* client, const char* sender, const char* text, const char* stamp);
void OnFriendsUpdateFriend(COnlineClient* client, const char* name, int32_t status, const char* id, int32_t value1,
                           int32_t value2, const char* text);
void OnFriendsIgnorePlayer(COnlineClient* client, int32_t id, uint32_t code, const char* name);
void OnFriendsIgnoredPlayer(COnlineClient* client, const char* name);

// The session's ladder reply handler: a success stores "RATING" of row 0 as the overall (kind 0),
// standard (1) or Duplicate (2) rating of the client's player information.
void OnlineLadderReply(uint8_t status, int32_t code, int32_t requestId, int32_t value, int32_t kind);
// The three ladder queries of the user's ratings (kinds 0, 1 and 2) as tasks of the client: the
// French ladder for language 1, else the English one; each answer goes to OnlineLadderReply, and
// after the last one the player information goes out with the ratings.
void QueueRatingQueries(COnlineClient* client, int32_t language);
