// The in-game menu: the dialog of big buttons called up over a running game (Escape or the
// board window's menu button). Its title names the room and the kind of game, its buttons the
// commands that room and game offer. Modal in the play, championship and class rooms; modeless
// in the network room, so the session keeps running behind it. While it is open, a computer
// player to move has its clock stopped.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "shell/lobby_commands.h" // g_bInGameMenuAllowed, the flag the menu clears and sets

class CGame;

constexpr int kInGameMenuDialog = 3014;

// Commands, by fixed id.
constexpr int kMenuResume = 61440;
constexpr int kMenuOptions = 61441;
constexpr int kMenuMainMenu = 61442;
constexpr int kMenuQuit = 61443;
constexpr int kMenuLoad = 61444;
constexpr int kMenuSave = 61445;
constexpr int kMenuAdjourn = 61446;
constexpr int kMenuResign = 61447;
constexpr int kMenuRestart = 61448;
constexpr int kMenuBack = 61449;
constexpr int kMenuNewCommentedGame = 61450;
constexpr int kMenuReturn = 61451;
constexpr int kMenuDisconnect = 61452;
constexpr int kFirstMenuCommand = kMenuResume;
constexpr int kLastMenuCommand = kMenuDisconnect;
constexpr int kMaxMenuCommands = 20;
constexpr int kMenuTitleSize = 64;
constexpr int kMenuButtonWidth = 200;
constexpr int kMenuButtonHeight = 23;

// The main window's commands the menu gives, and its questions.
constexpr int kClassRoomCommand = 1849;
constexpr int kAdjournCommand = 1630;
constexpr int kTextEndRunningGame = 1941;
constexpr int kTextLeaveRunningGame = 2079;
constexpr int kTextQuitOnline = 3024;
constexpr int kTextBackToMenu = 3039;
constexpr int kTextBackToMainMenu = 3040;
constexpr int kTextWithdraw = 3121;

// The label of a command (up to 19 characters), none outside the commands.
const char* MenuCommandLabel(int id);

// What decides the menu: the room, the game's type, sub-mode, flags and list kind, the class
// room's page marker and whether its game list (pane 29) is shown, the network session.
struct InGameMenuContext {
    int room;
    int gameType;
    int subMode;
    int32_t flags;
    int listKind;
    int classRoomMarker;
    bool gameListShown;
    int networkMode;
    bool networkGamePlaying;
};
// The commands in display order (at most kMaxMenuCommands) and the title; the number of
// commands, 0 when no menu opens there (the lobby).
int BuildInGameMenu(const InGameMenuContext& context, int* commands, char* title, int titleSize);
// The top-left corner of button k of n in a menu of that client size.
POINT MenuButtonPosition(int k, int n, int clientWidth, int clientHeight);

// Checks whether a menu may open over the current game and opens it.
void ShowInGameMenu();
void EndInGameMenu(HWND menu);
// Closes the menu in whichever form is open (the options applied in game close it).
void EndOpenInGameMenu();
INT_PTR CALLBACK InGameMenuProc(HWND menu, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InGameMenuModelessProc(HWND menu, UINT message, WPARAM wParam, LPARAM lParam);
