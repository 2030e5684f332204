// The lobby's commands and what the rooms' screens in view/ ask of the rooms' folders above them
// (the options and profiles dialogs, the connected user, the championship, the class room, the
// in-game tools and the network session): one table of routines, filled by the entry at
// start-up (RegisterProgramRooms, shell/program_entry.h). A routine left empty is a service that
// is not there: the caller goes on without it, as with an empty answer.
#pragma once

#include "platform/win32/windows.h"

class CGame;
class CPlayer;

struct LobbyCommands {
    // The options: the "Options" dialog (the change mask it answers), the record written to the
    // current ini (FALSE: not written), a skin value's file.
    int (*showOptionsDialog)(HWND owner) = nullptr;
    BOOL (*writeOptions)() = nullptr;
    const char* (*skinFileName)(int skin) = nullptr;
    // The profiles dialog over the owner; its result (kProfilesQuitResult: the user asked to quit).
    INT_PTR (*showProfilesDialog)(HWND owner) = nullptr;
    // The connected user's name (none or empty: nobody connected) and language (-1: none).
    const char* (*userName)() = nullptr;
    int (*userLanguage)() = nullptr;

    // The championship: a tournament file opened (false: not opened) and its steps started,
    // whether its tournament plays by itself, and the running game adjourned (non-zero: the user
    // refused), marked abandoned, or no longer running.
    bool (*loadTournamentFile)(const char* path) = nullptr;
    void (*startTournamentSteps)() = nullptr;
    bool (*championshipAutoPlaying)() = nullptr;
    int (*adjournRunningTournament)() = nullptr;
    int (*adjournRunningRatedGame)() = nullptr;
    void (*markChampionshipAbandoned)() = nullptr;
    void (*clearTournamentRunning)() = nullptr;

    // The game's set-up dialog: true when accepted, false when cancelled.
    bool (*newGameDialog)(CGame* game) = nullptr;
    // The in-game tools: the Menu button's menu (shown when the game allows it), the menu
    // closed, the dictionary panel's rack, the class room's quiz closed.
    void (*showInGameMenu)() = nullptr;
    void (*closeInGameMenu)() = nullptr;
    void (*setDictionaryRack)(const char* rack) = nullptr;
    void (*closeQuiz)() = nullptr;
    // The network session ended with a code.
    int (*exitNetworkSession)(int code) = nullptr;
    // The player panels: a computer player's rating, from its personality.
    int (*computerRating)(CPlayer* player) = nullptr;
};

// Whether the in-game menu may open: set at start, cleared by the in-game menu while it is open
// and set again when it closes; the main window and the board windows read it before they open
// the menu (showInGameMenu checks it too).
extern bool g_bInGameMenuAllowed;

// The whole table at once; a later registration replaces the earlier one.
void RegisterLobbyCommands(const LobbyCommands& commands);
const LobbyCommands& GetLobbyCommands();
