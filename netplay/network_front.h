// What the shell asks of the network session and the online front end: start-up, the main loop's
// step and message filter, the nested lock of the user interface, and the end of a session.
#pragma once

#include "platform/win32/windows.h"

// Keeps the program instance and the main window, and clears the session mode (start-up).
void InitNetworkModule(HINSTANCE instance, HWND mainWindow);
// Starts a session of that mode (1 local network, 2 online); nothing while one runs or for
// another mode.
void StartNetworkSession(int mode);
// Registers the network room's buttons into its routines (its enter and leave are the play room's).
void RegisterNetworkRoom();
// The main loop's step in the network room, with a copy of the last message read.
void NetworkSessionStep(const MSG* message);
// Offers a message to the network's modeless windows; true when one consumed it.
bool NetPreTranslateMessage(MSG* message);
// Ends the session: the code's low byte, or (for 0) the network room's buttons made again; 0
// when no session runs. Asked from within the session's own step or dialogs (a quit from one of
// their boxes), the session ends once that call has returned.
int ExitNetworkSession(int code);
// At the program's end, before the games and the word graph go: ends a session that still runs
// (its game aborted for the other players, its threads stopped, its objects freed) without a box,
// since nobody is left to answer one. Nothing when no session runs.
void EndNetworkSessionAtExit();
// The board window's chat (0) and friends (1) buttons: shows that pane, rolled down.
void ShowNetPane(int which);
// The nested lock of the main user interface: 0 adds a lock, 1 removes one.
void SetNetUiEnabled(int enable);
// Ends the network game in progress: the send queue flushed, the abort record sent to the other
// players and the current game's state 9 (aborted).
void AbortNetworkGame();
// Whether the session is in its in-game phase, and whether an online session is logged in to the
// lobby.
bool IsNetworkGameRunning();
bool IsOnlineLoggedIn();
