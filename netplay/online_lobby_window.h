// The lobby window of an online session: the rooms or the room's games, the members, their
// information, the four pages of buttons, the status line, and the refill of its lists from the
// lobby directory and member lists. Its buttons set the session's connect state; the create-game
// dialog fills the game being created.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "netplay/lobby_directory.h"
#include "netplay/net_lists.h"
#include "play/game_settings.h"
#include "platform/win32/windows.h"

constexpr int kLobbyDialogId = 1552;
constexpr int kLobbyPageFirstId = 3785; // the rooms page; 3786 to 3788 follow
constexpr int kLobbyPageCount = 4;
constexpr int kOnlineCreateDialogId = 1297;
// Lobby window controls.
constexpr int kLobbyGroups = 1564;
constexpr int kLobbyMembers = 1525;
constexpr int kLobbyGameInfo = 1572;
constexpr int kLobbyMemberInfo = 1574;
constexpr int kLobbyGroupsTitle = 1556;
constexpr int kLobbyMembersTitle = 1558;
constexpr int kLobbyTabs = 5797;
constexpr int kLobbyStatus = 5801;
// The lobby chat's history box.
constexpr int kLobbyChatHistory = 4029;
// Page buttons.
constexpr int kLobbyCancelGame = 206;
constexpr int kLobbyLeaveRoom = 1529;
constexpr int kLobbyLeaveGame = 1530;
constexpr int kLobbyCreateGame = 1559;
constexpr int kLobbyStartGame = 1561;
constexpr int kLobbyKick = 1562;
constexpr int kLobbyJoinGame = 1565;
constexpr int kLobbyJoinRoom = 1566;
constexpr int kLobbyDisconnect = 1570;
// The pages.
constexpr int kLobbyPageRooms = 0;
constexpr int kLobbyPageRoom = 1;
constexpr int kLobbyPageJoinedGame = 2;
constexpr int kLobbyPageOwnGame = 3;
// The message the background thread posts while a game start is pending (the status blinks).
constexpr UINT kMsgLobbyBlink = 0x8001;
constexpr UINT_PTR kLobbyTimer = 0;
constexpr UINT kLobbyTimerPeriod = 20000;
// Game flag: the game is in session.
constexpr int32_t kGameInSession = 8;
// Member status flags that mean the member plays.
constexpr uint16_t kMemberInGameFlags = 0x02 | 0x10;
// The online game's name field.
constexpr int kOnlineGameNameChars = 22;

// ---- The list formats (each line at most size - 1 characters)

// A room's language (0 English, 1 French), item 13 of its description.
int32_t RoomLanguage(const LobbyRoom& room);
// "   <name>   members".
void FormatRoomLine(const LobbyRoom& room, char* line, size_t size);
// " \"name\"   members/maximum   state", the members also the game's current players.
void FormatGameLine(const LobbyGame& game, int32_t members, char* line, size_t size);
// The state line of the game shown alone: "(players/maximum)" and its state.
void FormatGameStateLine(const LobbyGame& game, char* line, size_t size);
// A room's member: the name, "**" for the game's creator or "*" for its other members when the
// member's last group is that game, and " (In Game)" while it plays.
void FormatRoomMemberLine(const LobbyMember& member, const LobbyGame* game, char* line, size_t size);
// A game's member: "name (rating)" by the game's mode from the member's lobby data, "name (?)"
// without ratings, the bare name for someone not among the lobby members (info none, known false).
void FormatGameMemberLine(const char* name, bool known, const PlayerInfoBlock* info, int mode, char* line,
                          size_t size);
// The game information box's text and the member information box's.
void FormatGameInfo(const LobbyGame& game, char* text, size_t size);
void FormatMemberRatings(const PlayerInfoBlock& info, char* text, size_t size);

// ---- List helpers of the online windows

// Empties the list, lets fill add its lines, puts the old selection back when it still exists
// and redraws once.
void RefillListKeepingSelection(HWND list, const std::function<void()>& fill);
void AddListItem(HWND list, const char* text, LPARAM data);
// The member of the list's selected line, its name cut out by the line's item data (the name's
// length); none without a selection or such a member.
LobbyMember* SelectedListMember(HWND list, const CMemberList* members);

// ---- The window

HWND CreateLobbyWindow(HINSTANCE instance, HWND parent);
INT_PTR CALLBACK LobbyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LobbyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Shows page n of the lobby window, hiding the one shown so far.
void ShowLobbyPage(int n);
HWND GetLobbyPage(int n);
// What the lobby lists show: the directory, the lobby members (data PlayerInfoData), the current
// group (0 the lobby, above 0 a room, below 0 a game), the lobby chat's lines, the player's
// language and name.
struct LobbyView {
    LobbyDirectory* directory = nullptr;
    CMemberList* players = nullptr;
    int32_t groupId = 0;
    ChatLineList* chatLines = nullptr;
    int32_t language = 0;
    const char* userName = "";
};
// Refills the lobby window's lists (main thread, under the client mutex).
void RefreshLobbyLists(const LobbyView& view);
// Forgets what the last refill showed (a new session).
void ResetLobbyLists();
// The group a double-click or a join button chose.
extern LobbyRecord* g_pSelectedGroup;

// The game the create-game dialog chose: its name, its most players and its settings.
struct OnlineCreateChoice {
    char name[kOnlineGameNameChars + 1] = {};
    int32_t maxPlayers = 0;
    GameSettings settings = {};
};
extern OnlineCreateChoice g_OnlineCreateChoice;
// The modal create-game dialog over parent: IDOK with g_OnlineCreateChoice filled in.
INT_PTR RunOnlineCreateGameDialog(HINSTANCE instance, HWND parent);
INT_PTR CALLBACK CreateOnlineGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
