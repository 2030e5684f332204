// What the network session asks of the online front end: the terms of use, the session object,
// the login state, the online windows and buttons, their message filter and the rated match.
#include <cstring>

#include "core/game_registry.h"
#include "netplay/online_chat_windows.h"
#include "netplay/online_front.h"
#include "netplay/online_game_start.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_session.h"
#include "netplay/online_session_object.h"
#include "platform/skinlor/skinlor.h"
#include "shell/network_mode.h"
#include "view/board_window.h"

// Gives the network session free functions for its online side, so that it can hold the session as
// a plain CNetworkSession pointer. Functions that use a passed session cast it down to COnline,
// while those without one ask GetOnlineSession, which is null when no session exists. The online
// windows are reached through the handles in g_Online, and null handles are skipped when hiding,
// enabling or filtering.
constexpr int kChatButtonId = 0x110;
constexpr int kFriendsButtonId = 0x111;
constexpr int kNetButtonSide = 64;
constexpr DWORD kNetButtonStyle = WS_CHILD | WS_TABSTOP | 0x280;

// The cast is not checked at run time, so the pointer must come from CreateOnlineSession; null
// stays null.
static COnline* Online(CNetworkSession* session) {
    return static_cast<COnline*>(session);
}

bool ShowOnlineTermsOfUse() {
    return RunTermsOfUseDialog(GetNetInstance(), GetNetMainWindow()) == kTermsAccept;
}

CNetworkSession* CreateOnlineSession() {
    return new COnline();
}

void DeleteOnlineSession(CNetworkSession* session) {
    delete Online(session);
}

void OnlineOpenLogin(CNetworkSession* session) {
    if (session) Online(session)->OpenLogin();
}

bool OnlineIsLoggedIn() {
    return g_Online.loggedIn;
}

void OnlineCreatePanes(CNetworkSession*) {
    HINSTANCE instance = GetNetInstance();
    HWND main = GetNetMainWindow();
    CreateLobbyWindow(instance, main);
    CreateLobbyChatWindow(instance, main);
    CreateFriendsWindow(instance, main);
}

// The chat and friends buttons on the board window, in the Menu button's row left of it. The
// button's title places it at the top left of its parent, so each is moved to its place once made.
void OnlineCreateButtons(CNetworkSession*) {
    // Old buttons go first, so a repeated call replaces them. Without a board window both handles
    // then stay null.
    for (HWND* button : {&g_hChatButton, &g_hFriendsButton})
        if (*button) {
            DestroyWindow(*button);
            *button = nullptr;
        }
    if (!g_hBoardWnd) return;
    RECT client;
    GetClientRect(g_hBoardWnd, &client);
    // The field right is the distance from the client area's right edge to the button's left edge:
    // in a client area 1000 wide, the chat button starts at x = 800 and the friends button at x =
    // 700.
    struct Made {
        HWND* button;
        const char* title;
        int id, right;
    } made[] = {{&g_hChatButton, "Chat Room {p:0,0 s:90,45 d:anim n:chat%02d.bmp #:1 r:1}", kChatButtonId, 200},
                {&g_hFriendsButton, "Friend's {p:0,0 s:90,45 d:anim n:friends%02d.bmp #:1 r:1}", kFriendsButtonId,
                 300}};
    for (const Made& m : made) {
        *m.button = CreateWindowExA(0, SKLR_ANIM_CLASS, m.title, kNetButtonStyle, 0, 0, kNetButtonSide, kNetButtonSide,
                                    g_hBoardWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(m.id)),
                                    GetNetInstance(), nullptr);
        if (*m.button)
            SetWindowPos(*m.button, nullptr, client.right - m.right, client.bottom - 55, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void OnlineHideLobbyWindows() {
    for (HWND window : {g_Online.lobbyWnd, g_Online.lobbyChatWnd, g_Online.friendsWnd})
        if (window) ShowWindow(window, SW_HIDE);
}

void OnlineDestroyInfoWindow() {
    if (g_Online.infoWnd) DestroyWindow(g_Online.infoWnd);
}

void OnlineEnableLoginWindow(bool enable) {
    if (g_Online.loginWnd) EnableWindow(g_Online.loginWnd, enable ? TRUE : FALSE);
}

// IsDialogMessageA handles the message as well as testing it, so after TRUE the caller must not
// translate or dispatch it again.
BOOL LobbyDialogFilter(MSG* message) {
    for (HWND window : {g_Online.loginWnd, g_Online.lobbyChatWnd, g_Online.lobbyWnd, g_Online.friendsWnd,
                        g_Online.progressBox})
        if (window && IsWindow(window) && IsDialogMessageA(window, message)) return TRUE;
    return FALSE;
}

bool OnlineFinalResultsReceived() {
    COnline* session = GetOnlineSession();
    return session && session->FinalResultsReceived();
}

// Without a session the answer is true, so a caller waiting for the others to finish is not held
// up.
bool OnlineNoPlayerStillInGame() {
    COnline* session = GetOnlineSession();
    return !session || session->NoPlayerStillInGame();
}

void OnlineHostEndMatch() {
    if (COnline* session = GetOnlineSession()) session->HostEndMatch();
}

void OnlineSubmitResults(CNetworkSession* session) {
    if (session) Online(session)->SubmitResults();
}

void OnlineFormatMatchResults(CNetworkSession* session, char* text, size_t size) {
    // This test comes first because the terminating zero is written next; a null session then
    // leaves an empty text.
    if (size == 0) return;
    text[0] = 0;
    if (!session) return;
    COnline* online = Online(session);
    // An index outside the player table, such as -1, falls back to entry 0 and keeps the access
    // below within the array.
    int local = LocalNetPlayerIndex >= 0 && LocalNetPlayerIndex < kMaxNetPlayers ? LocalNetPlayerIndex : 0;
    int mode = g_NetGameSettings.mode;
    FormatMatchResults(GetCurrentGame(), online->ResultsAccepted(), online->m_szUserName, mode,
                       online->m_aPlayers[local].ratingChange, text, size);
}
