// The smaller windows of the online front end: the lobby chat, the friends window with its two
// pages and the message to a friend, the terms of use, the progress box of the long requests with
// its log, the one-time information messages and the ladder page in the browser.
#pragma once

#include <cstddef>

#include "netplay/lobby_directory.h"
#include "netplay/net_lists.h"
#include "platform/win32/windows.h"

constexpr int kProgressBoxId = 1571;
constexpr int kFriendMessageDialogId = 3773;
constexpr int kTermsDialogId = 3778;
constexpr int kInfoMessageDialogId = 3789;
// Progress box controls.
constexpr int kProgressText = 5780;
constexpr int kProgressLog = 1568;
constexpr int kProgressCancel = 5778;
// Terms of use controls.
constexpr int kTermsText = 5786;
constexpr int kTermsRefuse = 5787;
constexpr int kTermsAccept = 5788;
// Information message controls.
constexpr int kInfoText = 5800;
constexpr int kInfoNeverAgain = 5799;
constexpr int kInfoMessageCount = 5;

constexpr int kLobbyChatDialogId = 3782;
constexpr int kFriendsDialogId = 3781;
constexpr int kFriendsManagePageId = 3779;
constexpr int kFriendsMessagesPageId = 3780;
// Lobby chat controls (the input and the send button are the in-game chat's).
constexpr int kLobbyChatBox = 4029;
constexpr int kLobbyChatTextLimit = 480;
// Friends window controls.
constexpr int kFriendsTabs = 5779;
constexpr int kFriendsNotes = 1559;
constexpr int kManagePlayers = 5790;
constexpr int kManageFriends = 5791;
constexpr int kManageIgnored = 4037;
constexpr int kManageAddFriend = 4030;
constexpr int kManageRemove = 4035;
constexpr int kManageIgnoreFriend = 4036;
constexpr int kManageIgnorePlayer = 4051;
constexpr int kManageUnignore = 4032;
constexpr int kMessagesFriends = 4034;
constexpr int kMessagesBox = 5778;
constexpr int kMessagesSend = 4050;
// Friend message controls.
constexpr int kFriendMessageText = 5776;
constexpr int kFriendMessageSend = 5777;
constexpr int kFriendMessageCancel = 5778;
constexpr int kFriendMessageLimit = 255;

// ---- The lobby chat and the friends window (modeless panes, hidden until the lobby shows)

HWND CreateLobbyChatWindow(HINSTANCE instance, HWND parent);
HWND CreateFriendsWindow(HINSTANCE instance, HWND parent);
INT_PTR CALLBACK LobbyChatProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FriendsListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FriendsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FriendMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetFriendsPage(int n);

// What the friends lists show: the friends (data FriendRecord), the ignored players, the lobby
// members, the friends' messages, whether the friends service is up, and the user's name.
struct FriendsView {
    CMemberList* friends = nullptr;
    CMemberList* ignored = nullptr;
    CMemberList* players = nullptr;
    ChatLineList* messages = nullptr;
    bool serviceUp = false;
    const char* userName = "";
};
// Refills the friends window's lists (part of the lobby refill).
void RefreshFriendsLists(const FriendsView& view);
// Friends online in this game (presence connected, in the room, in a game or an open game).
int CountOnlineFriends(const CMemberList* friends);

// The terms of use of the online service (our own short text).
const char* OnlineTermsOfUse();
// The modal terms-of-use dialog over parent: kTermsAccept or kTermsRefuse.
INT_PTR RunTermsOfUseDialog(HINSTANCE instance, HWND parent);
INT_PTR CALLBACK TermsOfUseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The progress box for a connect state (3 logging in, 6 joining a game or room, 20 contacting
// the host; any other an empty text): "<text>..." over its window.
void ShowProgressBox(int state, bool game = false);
void CloseProgressBox();
INT_PTR CALLBACK ProgressBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Adds a line of at most 512 characters to the progress box's log; -1 without a box.
int NetStatusLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The information message n (0 to 4) over the main window unless its box was ticked once for
// this user; argument fills its "%s".
void ShowInfoMessageOnce(int n, const char* argument = "");
INT_PTR CALLBACK InfoMessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The ini key of message n in section "settings".
const char* InfoMessageKey(int n);

// The address of the ladder page for the alias (percent-encoded) and the language, on the
// ladder host (the registry value "LadderHost", loopback by default).
void FormatLadderAddress(const char* alias, int language, char* address, size_t size);
// Hands that address to the system's browser.
void OpenLadderPage(const char* alias);
