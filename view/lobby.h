// The lobby (room 0): the program's main menu, a frameless dialog in the room window with the four
// room buttons and the load, credits, profiles, options and quit buttons over a picture, in one of
// three sizes chosen by the room window's size; with nobody connected it asks for a profile.
#pragma once

#include "platform/win32/windows.h"

struct RoomContext;

// The three layouts.
struct LobbyLayout {
    int dialog;             // 60 tiny, 25 small, 26 large
    const char* background; // the skin's picture
    const char* overlay;    // the tooltips archive's picture
    POINT overlayAt;
};
// The layout a room window of w x h pixels takes.
const LobbyLayout& LobbyLayoutOf(int width, int height);

constexpr UINT kLobbyProfilesMessage = 0x8104;
constexpr UINT kAnimHoverMessage = 0x8116;
constexpr int kProfilesQuitResult = 480;

int EnterLobby(RoomContext* context);
int LeaveLobby(RoomContext* context);
int ReleaseLobby(RoomContext* context, int keepMenu);
BOOL LobbyMenuCommand(HWND window, WPARAM wParam, LPARAM lParam);
HWND CreateLobbyDialog(int width, int height);
// With the room window's new position: 1 when the dialog was made again, else 0.
int ResizeLobbyDialog(const WINDOWPOS* position);
// The lobby's routine for the room window's move: the dialog resized to the room window.
void LobbyWindowMoved(HWND roomWindow);
INT_PTR CALLBACK LobbyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void OpenGameFromLobby(HWND dialog);
HWND GetLobbyDialog();
// Whether a user with a name is connected (the lobby greets and asks for a profile otherwise).
bool IsUserConnected();
// The room each room button of the dialogs opens, or -1 for another control.
int LobbyRoomOfButton(int id);
