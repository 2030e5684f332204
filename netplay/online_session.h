// The online session's state that its windows read and set: the connect state the windows ask
// for and the state machine carries out, the login data, the online windows' handles and the
// progress box's cancel flag. One of each, used from the window thread (the connect state is
// also read by the background thread).
#pragma once

#include <atomic>

#include "netplay/lobby_directory.h"
#include "netplay/online_client.h"
#include "platform/win32/windows.h"

// Connect states the windows set.
constexpr int kOnlineIdle = 0;
constexpr int kOnlineCreateAccount = 1;
constexpr int kOnlineLogin = 3;
constexpr int kOnlineLoginWait = 4;
constexpr int kOnlineJoin = 6;
constexpr int kOnlineJoinWait = 7;
constexpr int kOnlineLeave = 10;
constexpr int kOnlineCreateGame = 13;
constexpr int kOnlineHostStart = 17;
constexpr int kOnlineContactHost = 20;

// The login data is the client's login record: the account name (15 characters) and the
// password (16 typed at most), the account texts empty.
constexpr int kLoginNameChars = kLoginNameSize - 1;
constexpr int kLoginPasswordChars = 16;

struct OnlineSessionState {
    std::atomic<int> connectState{kOnlineIdle};
    OnlineLoginRecord login = {};
    HWND loginWnd = nullptr;
    HWND lobbyWnd = nullptr;
    HWND lobbyChatWnd = nullptr;
    HWND friendsWnd = nullptr;
    HWND progressBox = nullptr;
    HWND infoWnd = nullptr;
    HWND friendMessageDlg = nullptr;
    bool progressCancelled = false;
    std::atomic<bool> loggedIn{false};
    // Set by the event handlers on the background thread, read by the main thread's step.
    std::atomic<bool> lobbyRefresh{false};
    std::atomic<bool> kicked{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> gameStarted{false};
    bool hostsGame = false;
};
extern OnlineSessionState g_Online;

// What the windows ask of the online client beyond the connect state; the session fills them
// in, and each empty entry does nothing.
struct OnlineWindowActions {
    void (*joinLobbyIfIdle)() = nullptr;                           // the lobby window's timer
    void (*kickPlayer)(const LobbyMember* member) = nullptr;       // the host's kick
    void (*sayToRoom)(const char* text) = nullptr;                 // the lobby chat's line
    void (*addFriend)(const char* name) = nullptr;                 // the friends window's buttons
    void (*deleteFriend)(const char* name) = nullptr;
    void (*ignorePlayer)(const char* name) = nullptr;
    void (*unignorePlayer)(const char* name) = nullptr;
    void (*pagePlayer)(const LobbyMember* friendMember, const char* text) = nullptr;
    bool (*chatAvailable)() = nullptr;                             // the chat service is up
};
extern OnlineWindowActions g_OnlineActions;

// Puts the state back as it is before the first online session (tests, the session's end).
void ResetOnlineSessionState();
// Fills the handlers' table of the session's side (their status lines go to the progress box,
// their flags to this state) and the windows' actions (the online client's requests).
void InstallOnlineSessionCalls();
