// The online event handlers: the connection state word, the reply values, the directory and the
// member lists, the chat and friends lines and the ratings, from each service event; the chat
// watch; the texts and names the windows show.
#include "netplay/online_handlers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "netplay/network_session.h"
#include "netplay/online_client.h"
#include "online_sdk/chat_library.h"
#include "online_sdk/flat_calls.h"

// ---- Lists

LobbyDirectory* g_pLobbyDirectory = nullptr;
// These lists are null until CreateOnlineLists runs and again after DestroyOnlineLists, so the
// handlers test each pointer before using it.
CMemberList* g_pOnlinePlayers = nullptr;
CMemberList* g_pFriendsList = nullptr;
CMemberList* g_pIgnoredPlayers = nullptr;
CMemberList* g_pGameMembers = nullptr;
ChatLineList* g_pChatLines = nullptr;
ChatLineList* g_pFriendMessages = nullptr;
// The record of the game the user creates. The create reply gives it its group and server ids, and
// MSG_LobbyNewRoom compares its group id to recognise that game in the directory; a group id of 0
// matches nothing there.
LobbyGame g_CreatingGame;
// Not owned through this pointer. It may point into the directory, so code that removes directory
// records must go through RemoveFromDirectory or clear it.
LobbyGame* g_pCurrentGame = nullptr;
// 0 means no current group: the chat watch then makes no attempt to reconnect, and the chat
// welcome adds no line.
int32_t g_iCurrentGroupId = 0;
int32_t g_iCurrentServerId = 0;
// The session's hooks. Each may be unset, so each is tested before its call.
OnlineSessionCalls g_OnlineSessionCalls;

// Makes only what is missing, so a second call keeps the lists and their contents.
void CreateOnlineLists() {
    if (!g_pLobbyDirectory) {
        g_pLobbyDirectory = new LobbyDirectory;
        // Group 0 is the root: MSG_LobbyInfoRefresh looks for the rooms under it, and
        // ClearOnlineLists empties the directory from it.
        g_pLobbyDirectory->FindOrAddGroup(0);
    }
    if (!g_pOnlinePlayers) g_pOnlinePlayers = new CMemberList;
    if (!g_pFriendsList) g_pFriendsList = new CMemberList;
    if (!g_pIgnoredPlayers) g_pIgnoredPlayers = new CMemberList;
    if (!g_pGameMembers) g_pGameMembers = new CMemberList;
    if (!g_pChatLines) g_pChatLines = new ChatLineList;
    if (!g_pFriendMessages) g_pFriendMessages = new ChatLineList;
}

// Empties the lists but keeps the objects, so pointers to the lists themselves stay valid.
void ClearOnlineLists() {
    if (g_pLobbyDirectory) g_pLobbyDirectory->RemoveSubtree(0);
    for (CMemberList* list : {g_pOnlinePlayers, g_pFriendsList, g_pIgnoredPlayers, g_pGameMembers})
        if (list) list->Clear();
    if (g_pChatLines) g_pChatLines->ClearLines();
    if (g_pFriendMessages) g_pFriendMessages->ClearLines();
    // The current game may have been one of the directory records just removed, so the pointer
    // goes too.
    g_pCurrentGame = nullptr;
}

void DestroyOnlineLists() {
    g_pCurrentGame = nullptr;
    delete g_pLobbyDirectory;
    delete g_pOnlinePlayers;
    delete g_pFriendsList;
    delete g_pIgnoredPlayers;
    delete g_pGameMembers;
    delete g_pChatLines;
    delete g_pFriendMessages;
    // Nulling the pointers lets CreateOnlineLists build new lists later and makes the handlers
    // that test them skip their work in between.
    g_pLobbyDirectory = nullptr;
    g_pOnlinePlayers = g_pFriendsList = g_pIgnoredPlayers = g_pGameMembers = nullptr;
    g_pChatLines = g_pFriendMessages = nullptr;
}

// A text number of 0 or less shows nothing. The failure tables return 0 for codes they do not
// know, so their result can be passed straight in.
void ShowNetStatus(int n) {
    if (n > 0 && g_OnlineSessionCalls.showNetStatus) g_OnlineSessionCalls.showNetStatus(n);
}

void RequestLobbyRefreshCall() {
    if (g_OnlineSessionCalls.requestLobbyRefresh) g_OnlineSessionCalls.requestLobbyRefresh();
}

// With no isHost hook the answer is false, and events are handled as for a player who is not the
// host.
static bool IsHostOfGame() { return g_OnlineSessionCalls.isHost && g_OnlineSessionCalls.isHost(); }

// ---- Texts

int AccountFailureText(int32_t code) {
    // Maps the service's account failure codes to net text numbers: code 5 gives text 14. A code
    // that is not in the table gives 0, which ShowNetStatus ignores.
    static const struct {
        int32_t code;
        int text;
    } kTexts[] = {{1, 11}, {2, 12}, {3, 13}, {5, 14}, {11, 15}, {13, 16}, {100, 17}};
    for (auto& t : kTexts)
        if (t.code == code) return t.text;
    return 0;
}

// The same kind of lookup for router login failures, with its own codes. Code 100 gives text 17 in
// both tables. Code 3 needs no entry, since HandleLogin takes it as a successful login.
int RouterFailureText(int32_t code) {
    static const struct {
        int32_t code;
        int text;
    } kTexts[] = {{4, 21}, {15, 19}, {100, 17}, {501, 22}, {502, 23}, {512, 20}};
    for (auto& t : kTexts)
        if (t.code == code) return t.text;
    return 0;
}

const char* PresenceStateName(int status) {
    switch (status) {
    case 0: return "Connect\xE9";
    // The literals here are split after \xE9 because a hex escape swallows all hex digits that
    // follow, and c and e are such digits. The bytes are single-byte Latin-1, not UTF-8.
    case 1: return "D\xE9" "connect\xE9";
    case 2: return "Absent";
    case 8: return "Dans la salle";
    case 9: return "Dans une partie";
    case 10: return "Dans une partie ouverte";
    case 11: return "Dans une partie ferm\xE9" "e";
    default: return "?";
    }
}

// Of the states named above, 1, 2 and 11 do not count as online here, nor does any unknown value.
bool IsPresenceOnline(int status) { return status == 0 || status == 8 || status == 9 || status == 10; }

// Packs the n-th group of six letters of a word into one integer, five bits per letter, a = 1 to z
// = 26, the first letter in the lowest bits. Six letters use 30 bits, so the result is never
// negative. "abc" with n = 1 gives 1 + (2 << 5) + (3 << 10) = 3137.
int32_t PackBestWord(int n, const char* word) {
    if (!word || n < 1) return 0;
    size_t first = size_t(6 * (n - 1));
    // A word that ends at or before this group gives 0. This test also keeps the reads below
    // inside the string: n = 2 starts at letter 6, so a six-letter word has no second group.
    if (std::strlen(word) <= first) return 0;
    uint32_t packed = 0;
    for (size_t i = 0; i < 6 && word[first + i]; ++i) {
        char c = word[first + i];
        // Upper case packs like lower case, so the case of a letter is lost in the number.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        // 'a' is 97, so subtracting 96 gives 1. Anything but a letter becomes 0 yet still uses up
        // its five bits.
        uint32_t code = c >= 'a' && c <= 'z' ? uint32_t(c - 96) : 0;
        packed |= code << (5 * i);
    }
    return int32_t(packed);
}

// Turns a 13-digit stamp into text laid out like ctime's. The digits are three for the years since
// 1900, then two each for the month counted from 0, the day, hour, minute and second.
// "1050714093005" gives "Sun Aug 14 09:30:05 2005" and a newline. On false the text buffer is left
// untouched, so the caller must supply its own.
bool FormatPageTime(const char* stamp, char* text, int size) {
    if (!stamp || !text || size <= 0 || std::strlen(stamp) != 13) return false;
    for (int i = 0; i < 13; ++i)
        if (stamp[i] < '0' || stamp[i] > '9') return false;
    // Reads n digits at a position as a decimal number; the loop above has already made sure that
    // all 13 are digits.
    auto digits = [stamp](int at, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v = v * 10 + (stamp[at + i] - '0');
        return v;
    };
    std::tm tm = {};
    tm.tm_year = digits(0, 3);
    tm.tm_mon = digits(3, 2);
    tm.tm_mday = digits(5, 2);
    tm.tm_hour = digits(7, 2);
    tm.tm_min = digits(9, 2);
    tm.tm_sec = digits(11, 2);
    // The month is checked before it indexes kMonths. Second 60 is let through, as struct tm
    // allows it for a leap second.
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        return false;
    // timegm normalises the struct it is given and fills in the weekday, so it works on a copy and
    // the original fields stay for comparison. 30 February would come back as a day in March and
    // is refused below.
    std::tm check = tm;
    time_t when = timegm(&check);
    // A day past its month's end moves the date on: no such day.
    if (when == time_t(-1) || check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon) return false;
    static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(text, size_t(size), "%s %s%3d %.2d:%.2d:%.2d %d\n", kDays[check.tm_wday], kMonths[tm.tm_mon],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 1900 + tm.tm_year);
    return true;
}

// ---- Helpers

static void CopyCut(char* to, size_t size, const char* from) {
    // Cuts to size - 1 characters and ends with a NUL; a null source gives an empty text. The
    // source is passed as an argument and not as the format, so a % in it is copied as it is.
    std::snprintf(to, size, "%s", from ? from : "");
}

// The line has an empty first name; the source, such as "SYSTEM" or "IRC Server", goes in the
// second.
static void AddSystemLine(ChatLineList* list, const char* source, const char* text) {
    if (list) list->AddLine("", source, 0, 0, text);
}

// The common end of a failed wait-module step. The state word is set after Disconnect, so it ends
// as not connected whatever that call did to it.
static void LoginStepFailed(COnlineClient* client) {
    client->m_bFailed = true;
    client->m_bErrorShown = true;
    client->Disconnect();
    client->m_dwState = kStateNotConnected;
}

// Relies on the chat task ids being contiguous between these two; a chat task id added outside the
// range would not be ended by chat events.
static bool IsChatTask(int32_t id) { return id >= INET_IRC_INIT && id <= INET_SEND_PRIVATE_MESSAGE; }

static void EndChatTask(COnlineClient* client) {
    // A chat event can arrive while another family's task is current, and that task must go on
    // waiting for its own reply.
    if (IsChatTask(client->m_iTaskId)) client->EndTask();
}

// Whether the current game is one of the directory's records (a joined game is the session's own
// copy, a created one the session's record: neither is).
static bool CurrentGameInDirectory() {
    // Compares addresses only and never reads through g_pCurrentGame, so it may be called even
    // after the record it pointed to has been freed.
    if (!g_pCurrentGame || !g_pLobbyDirectory) return false;
    for (int i = 0; i < g_pLobbyDirectory->Count(); ++i) {
        LobbyGroup* group = g_pLobbyDirectory->GetAt(i);
        for (int k = 0; k < group->games.Count(); ++k)
            if (group->games.GetAt(k) == g_pCurrentGame) return true;
    }
    return false;
}

// Records removed from the directory: a current game that was one of them goes with them; the
// session's own copy stays.
template <class F> static void RemoveFromDirectory(F remove) {
    // Must be asked before the removal: afterwards a deleted record and the session's own copy
    // would both just be absent from the directory.
    bool listed = CurrentGameInDirectory();
    remove();
    if (listed && !CurrentGameInDirectory()) g_pCurrentGame = nullptr;
}

// Refreshes a known record in place, so pointers to it stay valid. The flags, the player count and
// lastValue are copied each time, the rest only with details. The parent, group and server ids are
// left alone: the first two are what the record was found by.
static void RefillGame(LobbyGame& to, const LobbyGame& from, bool details) {
    to.flags = from.flags;
    to.playerCount = from.playerCount;
    to.lastValue = from.lastValue;
    if (!details) return;
    to.kind = from.kind;
    to.value16 = from.value16;
    to.maxPlayers = from.maxPlayers;
    to.values[0] = from.values[0];
    to.values[1] = from.values[1];
    to.name = from.name;
    for (int i = 0; i < 5; ++i) to.texts[i] = from.texts[i];
    to.hostAddress = from.hostAddress;
    to.altAddress = from.altAddress;
    to.config = from.config;
}

// ---- The login family

static void HandleLogin(COnlineClient* client, int32_t id, OnlineEventRecord* r) {
    switch (id) {
    case MSG_LoginPlayerInfo:
        if (r->status == PWSUCCESS) {
            // Text 5 goes both into the player info and into the sender tag, while text 0 becomes
            // the login name.
            CopyCut(client->m_PlayerInfo.text, kPlayerInfoTextSize, r->Text(5));
            CopyCut(client->m_LoginRecord.name, kLoginNameSize, r->Text(0));
            CopyCut(client->m_szSenderTag, sizeof(client->m_szSenderTag), r->Text(5));
        }
        client->EndTask();
        break;
    case MSG_LoginJoinWaitModuleResult:
        client->EndTask();
        if (r->status == PWSUCCESS) {
            CopyCut(client->m_szWaitModuleAddress, kServerListAddressSize, r->Text(0));
            // The address and port are stored before the state says they are known, so code that
            // sees the new state finds them filled in.
            client->m_nWaitModulePort = uint16_t(r->Value(0));
            client->m_dwState = kStateWaitModuleKnown;
        } else {
            LoginStepFailed(client);
        }
        break;
    case MSG_LoginRouterResult:
        // Code 3 counts as success even when the status character says otherwise; the wait-module
        // login below does the same.
        if (r->status != PWSUCCESS && r->code != 3) {
            client->m_bFailed = true;
            client->m_bErrorShown = true;
            client->m_dwState = kStateNotConnected;
            // Unlike LoginStepFailed, this branch does not call Disconnect, and it tells the user
            // the reason when the code has a text.
            ShowNetStatus(RouterFailureText(r->code));
        } else {
            client->m_bLoggedIn = true;
            client->m_dwState = kStateRouterLogin;
        }
        client->EndTask();
        break;
    case MSG_LoginLoginWaitModuleResult:
        client->EndTask();
        if (r->status == PWSUCCESS || r->code == 3)
            client->m_dwState = kStateWaitModuleLogin;
        else
            LoginStepFailed(client);
        break;
    case MSG_LoginSystemPage: {
        static const char* const kPages[3] = {" %s vous a ajout\xE9 dans sa liste d'amis\r\n", " %s ignore vos messages\r\n",
                                              " %s a revenu sur sa decision d'ignorer vos messages\r\n"};
        int kind = r->Value(0);
        // The kind indexes kPages, so a value outside 0 to 2 from the service is dropped whole.
        if (kind >= 0 && kind <= 2) {
            char line[kChatTextLength];
            std::snprintf(line, sizeof line, kPages[kind], r->Text(0));
            AddSystemLine(g_pFriendMessages, "SYSTEM", line);
            // The named player is added to the online list under group 0 if not yet there, with no
            // player info.
            if (g_pOnlinePlayers && *r->Text(0) && !g_pOnlinePlayers->Find(r->Text(0)))
                g_pOnlinePlayers->AddMember(r->Text(0), nullptr, 0);
            RequestLobbyRefreshCall();
        }
        break;
    }
    case MSG_LoginDisconnection: {
        // The state is read once, so both comparisons see the same value even if it changes
        // meanwhile.
        uint32_t state = client->m_dwState.load();
        // In these two states the disconnection changes nothing: a wait-module address just
        // learned stays usable for the next login step.
        if (state != kStateWaitModuleKnown && state != kStateNotConnected) {
            client->m_dwState = kStateReset;
            client->m_dwState = kStateNotConnected;
            if (client->m_iRouterResult == kRouterConnected) client->m_bFailed = true;
        }
        break;
    }
    case MSG_LoginAccountCreationResult:
        client->EndTask();
        client->m_bAccountReply = r->status;
        if (r->status != PWSUCCESS) {
            ShowNetStatus(5);
            // The general failure text comes first, then the specific one if the code has an entry
            // in the table.
            ShowNetStatus(AccountFailureText(r->code));
            client->m_bFailed = true;
            client->m_bErrorShown = true;
        } else {
            ShowNetStatus(6);
        }
        break;
    case MSG_LoginModifyUserResult: client->EndTask(); break;
    default: break;
    }
}

// ---- The lobby family

static void HandleLobby(COnlineClient* client, int32_t id, OnlineEventRecord* r) {
    LobbyDirectory* directory = g_pLobbyDirectory;
    switch (id) {
    case MSG_LobbyLoginReply:
        client->EndTask();
        if (r->status == PWSUCCESS) {
            // From here on the lobby, group, match, friends and persistent states are bits added
            // to the word, whereas the login steps assign it whole.
            client->m_dwState |= kStateLobby;
            if (g_OnlineSessionCalls.setLoggedIn) g_OnlineSessionCalls.setLoggedIn(true);
        } else {
            client->m_bFailed = true;
            client->m_bErrorShown = true;
        }
        break;
    case MSG_LobbyDisconnection:
    case MSG_LobbyDisconnectAll:
        // Leaving the lobby also means leaving the group; the other bits of the word stay.
        client->m_dwState &= ~(kStateLobby | kStateInGroup);
        client->EndTask();
        if (id == MSG_LobbyDisconnection) RequestLobbyRefreshCall();
        break;
    case MSG_LobbyCreateRoomReply:
        RequestLobbyRefreshCall();
        if (r->status == PWSUCCESS) {
            client->EndTask();
            client->m_dwState |= kStateInGroup;
            g_CreatingGame.kind = 38;
            // These ids let the MSG_LobbyNewRoom event for the same game be recognised as the
            // user's own.
            g_CreatingGame.groupId = r->Value(0);
            g_CreatingGame.serverId = r->Value(1);
            // The reply fields hold 1 for success and 255 for failure, here and in the join, leave
            // and start replies.
            client->m_bCreateReply = 1;
        } else {
            ShowNetStatus(41);
            client->m_bErrorShown = true;
            client->m_iCreateFailCode = r->code;
            client->m_bCreateReply = 255;
        }
        break;
    case MSG_LobbyNewRoom:
        if (directory && r->game) {
            LobbyGame* known = directory->FindGame(r->game->parentId, r->game->groupId);
            if (!known)
                directory->AddGame(std::move(r->game));
            else if (g_CreatingGame.groupId != 0 && known->groupId == g_CreatingGame.groupId)
                RefillGame(*known, *r->game, true);
            else
                known->playerCount = r->game->playerCount;
        }
        RequestLobbyRefreshCall();
        break;
    case MSG_LobbyNewLobby:
        if (directory && r->room) {
            LobbyRoom* known = directory->FindRoom(r->room->parentId, r->room->groupId);
            if (known) {
                known->memberCount = r->room->memberCount;
                // A room announced again only has its member count updated, and its group info is
                // requested once more.
                client->QueueGroupInfo(known);
            } else {
                directory->AddRoom(std::move(r->room));
            }
        }
        RequestLobbyRefreshCall();
        break;
    case MSG_LobbyRoomInfo:
        if (directory && r->game) {
            LobbyGame* known = directory->FindGame(r->game->parentId, r->game->groupId);
            // Details are filled in once: a record that already has them only gets the changing
            // fields.
            if (known) RefillGame(*known, *r->game, !known->HasDetails());
        }
        RequestLobbyRefreshCall();
        client->EndTask();
        break;
    case MSG_LobbyInfo:
        client->EndTask();
        if (directory && r->room) {
            if (LobbyRoom* known = directory->FindRoom(r->room->parentId, r->room->groupId))
                known->memberCount = r->room->memberCount;
        }
        RequestLobbyRefreshCall();
        break;
    case MSG_LobbyGroupRemove:
        // Through the helper, because the removed group may hold the current game.
        if (directory) RemoveFromDirectory([&] { directory->RemoveGroup(r->Value(0)); });
        RequestLobbyRefreshCall();
        break;
    case MSG_LobbyJoinRoomReply:
        client->EndTask();
        if (r->status == PWSUCCESS) {
            client->m_bJoinReply = 1;
            client->m_dwState |= kStateInGroup;
        } else {
            client->m_bJoinReply = 255;
        }
        break;
    case MSG_LobbyJoinLobbyReply:
        if (r->status == PWSUCCESS) {
            client->m_bJoinReply = 1;
            // Having joined a lobby, the client sends its own player info.
            client->SendPlayerInfo();
            client->EndTask();
            RequestLobbyRefreshCall();
        } else {
            client->m_bJoinReply = 255;
            ShowNetStatus(40);
            client->m_bErrorShown = true;
        }
        break;
    case MSG_LobbyMemberJoined: {
        const char* name = r->Text(0);
        for (int32_t group : r->groupIds) {
            if (g_pOnlinePlayers) {
                // The info object is made anew for each group because AddMember takes ownership of
                // it; a member in three groups hands over three.
                auto data = std::make_unique<PlayerInfoData>();
                data->info = ReadPlayerInfoBlock(r->block.data(), int(r->block.size()));
                g_pOnlinePlayers->AddMember(name, std::move(data), group);
            }
            if (directory) directory->AddMemberToGroup(name, group, 0);
        }
        // Flags and status belong to the member and not to a group, so they are set once after the
        // loop. The flags keep only the low byte of the first value.
        if (g_pOnlinePlayers)
            if (LobbyMember* member = g_pOnlinePlayers->Find(name)) {
                member->flags = uint16_t(r->Value(0) & 0xFF);
                member->status = uint16_t(r->Value(4));
            }
        RequestLobbyRefreshCall();
        break;
    }
    case MSG_LobbyMemberLeave: {
        // The member leaves just this group, first in the directory's node and then in the online
        // list.
        int32_t group = r->Value(0);
        if (directory)
            if (LobbyGroup* node = directory->FindGroup(group)) node->members.RemoveMemberGroup(r->Text(0), group);
        if (g_pOnlinePlayers) g_pOnlinePlayers->RemoveMemberGroup(r->Text(0), group);
        RequestLobbyRefreshCall();
        break;
    }
    case MSG_LobbyMasterChanged:
        // Matters only to a player who is not the host and whose own game changed master: the
        // session is then told that the game is cancelled.
        if (!IsHostOfGame() && g_pCurrentGame && g_pCurrentGame->groupId == r->Value(0) &&
            g_OnlineSessionCalls.setCancelled)
            g_OnlineSessionCalls.setCancelled();
        break;
    case MSG_LobbyGroupLeaveReply:
        client->m_bLeaveReply = r->status == PWSUCCESS ? 1 : 255;
        client->EndTask();
        break;
    case MSG_LobbyStartGameReply:
        client->m_bStartReply = r->status == PWSUCCESS ? 1 : 255;
        client->EndTask();
        break;
    case MSG_LobbyKickOut:
        if (g_OnlineSessionCalls.setKicked) g_OnlineSessionCalls.setKicked();
        ShowNetStatus(39);
        client->EndTask();
        break;
    case MSG_LobbyGroupConfigUpdate:
        if (directory)
            if (LobbyRecord* record = directory->FindRecordById(r->Value(0))) record->flags = r->Value(2);
        RequestLobbyRefreshCall();
        break;
    case MSG_LobbyGameStarted:
        // The host is not told through this hook; the connected call below is made for host and
        // client alike.
        if (!IsHostOfGame() && g_OnlineSessionCalls.setGameStarted) g_OnlineSessionCalls.setGameStarted();
        if (g_pCurrentGame) {
            // The client's lock is held around direct SDK calls, here and in the other handlers
            // that call the library.
            client->Lock();
            pwLobbyGameConnected(g_pCurrentGame->groupId, g_pCurrentGame->serverId);
            client->Unlock();
        }
        client->EndTask();
        break;
    case MSG_LobbyNewGameMember:
        if (g_pGameMembers && r->gameMember) {
            // The name and the group are read out before the call: function arguments are
            // evaluated in no fixed order, so the record could already be moved away when they
            // were read.
            std::string name = r->gameMember->name;
            int32_t group = r->gameMember->groupId;
            g_pGameMembers->AddMember(name.c_str(), std::move(r->gameMember), group);
        }
        RequestLobbyRefreshCall();
        client->EndTask();
        break;
    case MSG_LobbyInfoRefresh:
        if (directory) {
            LobbyGroup* top = directory->FindGroup(0);
            // The room ids are collected first because the removals below would disturb a walk
            // over the directory. Only rooms under the root with the refreshed server's id are
            // taken.
            std::vector<int32_t> rooms;
            for (int i = 0; top && i < top->rooms.Count(); ++i)
                if (top->rooms.GetAt(i)->serverId == r->Value(0)) rooms.push_back(top->rooms.GetAt(i)->groupId);
            RemoveFromDirectory([&] {
                for (int32_t room : rooms) {
                    directory->RemoveSubtree(room);
                    if (g_pOnlinePlayers) g_pOnlinePlayers->Clear();
                    // The room is looked up again after the removal and its full info requested
                    // only if its record is still there.
                    if (LobbyRoom* record = directory->FindRoom(0, room)) client->QueueGroupInfoFull(record);
                }
            });
        }
        break;
    case MSG_LobbyPlayerInfoUpdate:
        if (g_pOnlinePlayers) {
            auto data = std::make_unique<PlayerInfoData>();
            data->info = ReadPlayerInfoBlock(r->block.data(), int(r->block.size()));
            g_pOnlinePlayers->SetMemberData(r->Text(0), std::move(data));
        }
        RequestLobbyRefreshCall();
        client->EndTask();
        break;
    case MSG_LobbyPlayerStatusUpdate:
        if (g_pOnlinePlayers)
            if (LobbyMember* member = g_pOnlinePlayers->Find(r->Text(0))) member->status = uint16_t(r->Value(0));
        RequestLobbyRefreshCall();
        break;
    case MSG_LobbyPlayerGroupList:
        // The list arrives as one event per pair of ids, and a first value of 0 marks its end,
        // which is when the task ends.
        if (r->Value(0) == 0) {
            client->EndTask();
        } else if (g_pFriendsList) {
            LobbyMember* friendMember = g_pFriendsList->Find(r->Text(0));
            if (friendMember && friendMember->groupCount >= 1) {
                // Slot 0 is the friend's own group, so the pairs held are groupCount - 1. First
                // ids go from slot 1 on, second ids from slot 6 on: with groupCount 3 the new pair
                // lands in slots 3 and 8. Pairs beyond kFriendPairs are dropped, which bounds both
                // writes.
                int pairs = friendMember->groupCount - 1;
                if (pairs < kFriendPairs) {
                    friendMember->groupIds[1 + pairs] = r->Value(0);
                    friendMember->groupIds[6 + pairs] = r->Value(1);
                    friendMember->groupCount += 1;
                }
            }
        }
        break;
    case MSG_LobbyMatchStarted:
        client->m_dwState |= kStateMatch;
        client->Lock();
        pwLobbyPlayerMatchStarted(r->Value(0), r->Value(1));
        // Opens the match results that OnLobbySubmitMatchResultReply closes with
        // pwLobbyMatchResultsEnd.
        pwLobbyMatchResultsBegin(r->Value(2));
        client->Unlock();
        break;
    case MSG_LobbyMatchFinishedReply:
        client->EndTask();
        RequestLobbyRefreshCall();
        break;
    case MSG_LobbyRcv_FinalMatchResults: client->m_bFinalResults = 1; break;
    // These replies carry nothing that is kept here; their arrival only lets the current task
    // finish.
    case MSG_LobbyMasterNewReply:
    case MSG_LobbyPlayerKickReply:
    case MSG_LobbyParentGroupIDReply:
    case MSG_LobbyUpdateRoomConfigReply:
    case MSG_LobbyUpdatePing:
    case MSG_LobbyGameReadyReply:
    case MSG_LobbyUpdateGameInfoReply:
    case MSG_LobbyPlayerBanReply:
    case MSG_LobbyPlayerUnBanReply:
    case MSG_LobbyPlayerBanList:
    case MSG_LobbyPlayerBanned:
    case MSG_LobbySetPlayerInfoReply:
    case MSG_LobbyStartMatchReply:
    case MSG_LobbyMatchReady:
    case MSG_LobbySubmitMatchResultReply: client->EndTask(); break;
    default: break;
    }
}

// ---- The chat family

static void HandleChat(COnlineClient* client, int32_t id, OnlineEventRecord* r) {
    // Only these three chat events change anything; the other ids of the range just reach
    // EndChatTask at the bottom.
    switch (id) {
    case MSG_IrcPublicMessage2:
        if (g_pChatLines) g_pChatLines->AddLine(r->Text(0), r->Text(1), r->Value(0), r->Value(1), r->Text(2));
        RequestLobbyRefreshCall();
        break;
    case MSG_IrcPrivateMessage:
        // A private message has no two values of its own and is listed with zeros.
        if (g_pChatLines) g_pChatLines->AddLine(r->Text(0), r->Text(1), 0, 0, r->Text(2));
        RequestLobbyRefreshCall();
        break;
    case MSG_IrcWelcome:
        // The line appears only for the first welcome while the chat was not ready, and only
        // inside a group. CheckChatConnection clears the ready flag when the link drops, so a
        // reconnection shows it again.
        if (!client->m_bChatReady && g_iCurrentGroupId != 0) AddSystemLine(g_pChatLines, "IRC Server", "Ok");
        client->m_bChatReady = true;
        break;
    default: break;
    }
    EndChatTask(client);
}

// ---- Friends: what the event loop does with their ids (they acted at once)

static void HandleFriends(COnlineClient* client, int32_t id) {
    // Pairs each friends event with the one task it answers, so an event that comes late or
    // unasked does not end some other task.
    static const struct {
        int32_t event;
        int32_t task;
    } kEnds[] = {{MSG_FriendsRcv_LoginResult, INET_FRIENDS_LOGIN},
                 {MSG_FriendsRcv_AddFriend, INET_FRIENDS_ADDFRIEND},
                 {MSG_FriendsRcv_DelFriend, INET_FRIENDS_DELFRIEND},
                 {MSG_FriendsRcv_PagePlayer, INET_FRIENDS_PAGEPLAYER},
                 {MSG_FriendsRcv_IgnorePlayer, INET_FRIENDS_IGNOREFRIEND},
                 {MSG_FriendsRcv_UnignorePlayer, INET_FRIENDS_UNIGNOREFRIEND},
                 {MSG_FriendsRcv_ListIgnoredPlayers, INET_FRIENDS_GETIGNOREDLIST}};
    for (auto& e : kEnds)
        if (e.event == id) client->EndTaskIf(e.task);
    // These four end the current task whatever it is. The ids in neither group, such as
    // MSG_FriendsRcv_Page, end nothing.
    if (id == MSG_FriendsRcv_ChangeFriend || id == MSG_FriendsRcv_StatusChange || id == MSG_FriendsRcv_SearchPlayer ||
        id == MSG_FriendsRcv_ScoreCard)
        client->EndTask();
}

// Sends an event to its family by id range, so the enum's order matters: a new id must stay
// between its family's first and last names. Ids outside the four ranges are ignored. A null
// record is replaced by an empty one, whose Value and Text give 0 and "", so the handlers need no
// null test. Friends events pass no record on, as their data was taken by the functions further
// down.
void HandleOnlineEvent(COnlineClient* client, int32_t id, OnlineEventRecord* record) {
    if (!client) return;
    OnlineEventRecord empty;
    OnlineEventRecord* r = record ? record : &empty;
    if (id >= MSG_LobbyLoginReply && id <= MSG_LobbyRcv_FinalMatchResults)
        HandleLobby(client, id, r);
    else if (id >= MSG_LoginPlayerInfo && id <= MSG_LoginModifyUserResult)
        HandleLogin(client, id, r);
    else if (id >= MSG_IrcPublicMessage && id <= MSG_IrcError)
        HandleChat(client, id, r);
    else if (id >= MSG_FriendsRcv_LoginResult && id <= MSG_FriendsRcv_IgnoredPlayer)
        HandleFriends(client, id);
}

// ---- At once

void OnLobbySubmitMatchResultReply(COnlineClient* client, uint8_t, int32_t, int32_t) {
    if (!client) return;
    client->Lock();
    // The results opened at the match start are closed first, then the match is reported finished
    // for the current game, if there is one.
    pwLobbyMatchResultsEnd();
    if (g_pCurrentGame) pwLobbyPlayerMatchFinished(g_pCurrentGame->groupId, g_pCurrentGame->serverId);
    client->Unlock();
}

void OnLobbyFinalMatchResults(COnlineClient* client, uint8_t status, const std::vector<FinalResultItem>& items) {
    if (!client) return;
    client->m_bFinalStatus = status;
    if (status != PWSUCCESS) return; // only logged
    CNetworkSession* session = g_pNetSession;
    // Each item names a player and gives the rating change as its first value. It is stored in the
    // session's entry of that name; items with no values or an unknown name are skipped, and
    // without a session all are.
    for (const FinalResultItem& item : items) {
        if (item.values.empty() || !session) continue;
        NetPlayerEntry* player = nullptr;
        for (int i = 0; i < session->m_nPlayers && i < kMaxNetPlayers; ++i)
            if (session->m_aPlayers[i].name && item.name == session->m_aPlayers[i].name) player = &session->m_aPlayers[i];
        if (!player) continue;
        int32_t change = item.values[0];
        player->ratingChange = change;
        // The rest applies to the user's own item only.
        if (item.name != client->UserName()) continue;
        bool duplicate = g_NetGameSettings.mode == kModeDuplicate;
        // The game's mode decides which rating moves: a standard rating of 1200 with a change of
        // -7 becomes 1193 and the duplicate one stays.
        auto add = [&](PlayerInfoBlock& info) { (duplicate ? info.duplicateRating : info.standardRating) += change; };
        if (g_pOnlinePlayers)
            if (LobbyMember* me = g_pOnlinePlayers->Find(client->UserName()))
                if (PlayerInfoData* data = me->Data<PlayerInfoData>()) add(data->info);
        // The user's info exists twice, in the online list and in the client, so the change is
        // added to both before the info is sent out.
        add(client->m_PlayerInfo);
        client->SendPlayerInfo();
    }
    RequestLobbyRefreshCall();
}

void OnLadderQueryResult(COnlineClient* client, uint8_t status, int32_t code, int32_t requestId) {
    if (!client) return;
    // The handler runs before its pointer is cleared and gets the ladder value and kind stored
    // with the query.
    if (client->m_pLadderHandler)
        client->m_pLadderHandler(status, code, requestId, client->m_iLadderValue, client->m_iLadderKind);
    client->m_iLadderQuery = 0;
    client->m_pLadderHandler = nullptr;
    int32_t id = 0;
    void* data = nullptr;
    // One finished query brings on the next: a deferred one moves to the task queue, and when none
    // is left the player info is sent, by then with the ratings the replies brought. If the task
    // queue will not take it, the query's data is freed here, as nobody else would.
    if (client->m_pDeferred && client->m_pDeferred->Pop(&id, &data) == kQueueDone) {
        if (client->m_pTasks->Push(INET_LADDER_SENDQUERY, data) != kQueueDone)
            FreeTaskData(INET_LADDER_SENDQUERY, data);
    } else {
        client->SendPlayerInfo();
    }
}

// Receives the result of a query queued by QueueRatingQueries and puts the rating into the
// client's player info. It has no client argument, so it takes the global one.
void OnlineLadderReply(uint8_t status, int32_t, int32_t requestId, int32_t, int32_t kind) {
    COnlineClient* client = g_pOnlineClient;
    if (!client || status != PWSUCCESS) return;
    int32_t rating = 0, games = 0;
    char alias[kLadderFieldSize] = {}, country[kLadderFieldSize] = {};
    client->Lock();
    bool read = pwLadderSelectRow(requestId, 0) && pwLadderGetFieldInt(requestId, "RATING", &rating);
    pwLadderGetFieldInt(requestId, "NUM_GAME", &games);
    pwLadderGetFieldString(requestId, "ALIAS", alias);
    pwLadderGetFieldString(requestId, "COUNTRY", country);
    // The results are freed before the read is judged, so a reply without a usable row does not
    // keep them.
    pwLadderFreeResults(requestId);
    client->Unlock();
    if (!read) return;
    // Kinds 0, 1 and 2 are the overall, standard and duplicate ratings; QueueRatingQueries asks
    // for them in that order.
    if (kind == 0) client->m_PlayerInfo.overallRating = rating;
    if (kind == 1) client->m_PlayerInfo.standardRating = rating;
    if (kind == 2) client->m_PlayerInfo.duplicateRating = rating;
}

// The ladder request of one of the user's ratings.
static bool BuildRatingQuery(int32_t ladder, int32_t kind) {
    const char* names[1] = {g_pOnlineClient ? g_pOnlineClient->UserName() : ""};
    return pwServicesInit(kGameId, ladder, kind) && pwLadderSetPlayerNames(names, 1);
}

void QueueRatingQueries(COnlineClient* client, int32_t language) {
    if (!client) return;
    // Language 1 has ladder 1; every other language uses ladder 0.
    int32_t ladder = language == 1 ? 1 : 0;
    for (int32_t kind : {0, 1, 2}) client->QueueLadderQuery(BuildRatingQuery, OnlineLadderReply, ladder, kind);
}

void OnPersistentConnectResult(COnlineClient* client, uint8_t status, int32_t) {
    if (client && status == PWSUCCESS) client->m_dwState |= kStatePersistent;
}

void OnPersistentDisconnection(COnlineClient* client) {
    if (client) client->m_dwState &= ~kStatePersistent;
}

void OnFriendsLoginResult(COnlineClient* client, uint8_t status, int32_t) {
    if (!client) return;
    if (status == PWSUCCESS) {
        client->m_dwState |= kStateFriends;
        client->m_bFriendsConnected = true;
    } else {
        ShowNetStatus(32);
    }
    // The login task ends on failure too, so the client does not go on waiting.
    client->EndTaskIf(INET_FRIENDS_LOGIN);
}

void OnFriendsDelFriend(COnlineClient*, uint8_t status, int32_t, const char* name) {
    // A refused deletion leaves the friend in the list.
    if (status != PWSUCCESS || !g_pFriendsList) return;
    g_pFriendsList->RemoveMember(name);
    RequestLobbyRefreshCall();
}

void OnFriendsPage(COnlineClient*, const char* sender, const char* text, const char* stamp) {
    char when[64];
    // A stamp that is not a valid date shows as "?", and the message itself is still listed.
    if (!FormatPageTime(stamp, when, sizeof when)) std::snprintf(when, sizeof when, "?");
    char line[kChatTextLength];
    std::snprintf(line, sizeof line, " (%s) :\r\n %s", when, text ? text : "");
    if (g_pFriendMessages) g_pFriendMessages->AddLine(sender ? sender : "", sender ? sender : "", 0, 0, line);
    // A sender not yet known is added to the online list under group 0 without info; an empty name
    // is not.
    if (g_pOnlinePlayers && sender && *sender && !g_pOnlinePlayers->Find(sender))
        g_pOnlinePlayers->AddMember(sender, nullptr, 0);
    RequestLobbyRefreshCall();
}

void OnFriendsUpdateFriend(COnlineClient*, const char* name, int32_t status, const char* id, int32_t, int32_t value2,
                           const char* text) {
    if (!g_pFriendsList || !name || !*name) return;
    LobbyMember* member = g_pFriendsList->Find(name);
    // A new friend's group id is the number in the id text, 0 when it is missing; a friend already
    // listed keeps the group ids it has.
    if (!member) member = g_pFriendsList->AddMember(name, std::make_unique<FriendRecord>(), id ? std::atoi(id) : 0);
    // A member listed without a FriendRecord gets one here, so the pointer taken on the next line
    // can be used untested.
    if (!member->Data<FriendRecord>()) member->data = std::make_unique<FriendRecord>();
    FriendRecord* record = member->Data<FriendRecord>();
    record->status = uint16_t(status);
    record->value = value2;
    CopyCut(record->text, kFriendTextSize, text);
    RequestLobbyRefreshCall();
}

void OnFriendsIgnorePlayer(COnlineClient*, int32_t id, uint32_t code, const char* name) {
    // Two codes let the change through; with any other the ignored list stays as it is.
    if (code != 0 && code != 0x2250000u) return;
    if (id == MSG_FriendsRcv_IgnorePlayer && g_pIgnoredPlayers && name && *name) g_pIgnoredPlayers->AddMember(name, nullptr, 0);
    if (id == MSG_FriendsRcv_UnignorePlayer && g_pIgnoredPlayers) g_pIgnoredPlayers->RemoveMember(name);
    // The names of the list come one at a time through OnFriendsIgnoredPlayer, and the refresh is
    // asked for here.
    if (id == MSG_FriendsRcv_ListIgnoredPlayers) RequestLobbyRefreshCall();
}

void OnFriendsIgnoredPlayer(COnlineClient*, const char* name) {
    if (g_pIgnoredPlayers && name && *name) g_pIgnoredPlayers->AddMember(name, nullptr, 0);
}

// ---- The chat watch

void COnlineClient::CheckChatConnection() {
    if (m_bChatGivenUp) return;
    // Ready requires connected, so the ready flag falls as soon as the connection flag does, even
    // when the poll below is not reached.
    m_bChatReady = m_bChatReady && m_bChatConnected;
    if (!m_bChatConnected) return;
    Lock();
    bool up = pwIrcPoll();
    Unlock();
    m_bChatLinkUp = up ? 1 : 0;
    if (up) {
        // A working link halves the retry count at each check and does not reset it at once: 5
        // goes to 2, 1, 0. A link that keeps dropping therefore still works its way up to the
        // limit.
        m_nChatRetries /= 2;
        return;
    }
    m_bChatReady = false;
    if (g_iCurrentGroupId != 0) {
        DWORD now = GetTickCount();
        // The first failure starts the clock and counts as retry 1, so the elapsed time below is 0
        // and no reconnection happens yet.
        if (m_nChatRetries == 0) {
            m_dwChatRetryTime = now;
            m_nChatRetries = 1;
        }
        // Each retry waits half as long again as the one before: with the count at 1, 2 and 3 the
        // wait is 1, 1.5 and 2.25 times kChatRetryDelay.
        double delay = kChatRetryDelay * std::pow(1.5, m_nChatRetries - 1);
        // The tick subtraction is unsigned, so the elapsed time stays right when the tick counter
        // wraps round.
        if (double(now - m_dwChatRetryTime) > delay) {
            AddSystemLine(g_pChatLines, "IRC Server", "Unknown error");
            AddSystemLine(g_pChatLines, "IRC Server", "Connecting to chat server");
            RequestLobbyRefreshCall();
            // Connect is queued before login, as the login needs the connection. Clearing
            // m_bChatConnected makes later checks return early until the link is connected again,
            // so the two tasks are not queued twice.
            PushTask(INET_IRC_CONNECT, nullptr);
            PushTask(INET_IRC_LOGIN, nullptr);
            m_bChatConnected = false;
            m_nChatRetries += 1;
            m_dwChatRetryTime = now;
            return;
        }
        // Reached while the wait is still running. Up to the limit the next check tries again;
        // above it the chat is given up for good.
        if (m_nChatRetries <= kChatRetryLimit) return;
        AddSystemLine(g_pChatLines, "IRC Server", "Banned");
    } else {
        // Outside any group no reconnection is tried: one line tells the user and the watch stops.
        AddSystemLine(g_pChatLines, "IRC Server", NetText(25));
    }
    RequestLobbyRefreshCall();
    // Makes each later check return at its first line, so the closing message is not repeated.
    m_bChatGivenUp = true;
}
