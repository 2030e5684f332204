// The online session's state that its windows read and set: the connect state the windows ask
// for and the state machine carries out, the login data, the online windows' handles and the
// progress box's cancel flag. One of each, used from the window thread (the connect state is
// also read by the background thread).
#pragma once

#include <atomic>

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

// The login data: the account name (15 characters) and the password (16).
constexpr int kLoginNameChars = 15;
constexpr int kLoginPasswordChars = 16;
struct OnlineLoginData {
    char name[kLoginNameChars + 1];
    char password[kLoginPasswordChars + 1];
};

struct OnlineSessionState {
    std::atomic<int> connectState{kOnlineIdle};
    OnlineLoginData login = {};
    HWND loginWnd = nullptr;
    HWND lobbyWnd = nullptr;
    HWND lobbyChatWnd = nullptr;
    HWND friendsWnd = nullptr;
    HWND progressBox = nullptr;
    HWND infoWnd = nullptr;
    bool progressCancelled = false;
    bool loggedIn = false;
};
extern OnlineSessionState g_Online;

// Puts the state back as it is before the first online session (tests, the session's end).
void ResetOnlineSessionState();
