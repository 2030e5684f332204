// The championship room: its entry and exit, its commands and menu, the tournament's next game,
// the booking of a finished game, adjournment and resumption, and the room's script ini.
#pragma once

#include "platform/win32/windows.h"
#include "players/tournament_dialogs.h"

class CGame;
struct RoomContext;
struct Tournament;

// Texts of the room.
constexpr int kTextEndTournament = 1943;
constexpr int kTextConfirmAdjourn = 2014;
constexpr int kTextNoAdjournedTournament = 2015;
constexpr int kTextTournamentAdjourned = 2017;
constexpr int kTextStopRunningTournament = 2253;
constexpr int kTextAdjournedTournaments = 3014;
constexpr int kTextRatedTournamentAdjourned = 3068;
constexpr int kTextChooseAdjourned = 3097;
constexpr int kTextPairingCannotStart = 21101;

// The room's menu, accelerators and commands.
constexpr int kChampionshipMenu = 1850;
constexpr int kChampionshipAccelerators = 1556;
enum ChampionshipMenuCommand : int {
    kCmdLoadAdjournedRated = 1623,
    kCmdAdjourn = 1630,
    kCmdRatedGame = 1648,
    kCmdCreateTournament = 1698,
    kCmdLoadTournament = 1699,
    kCmdSchedule = 1700,
    kCmdViewResults = 1701,
    kCmdPrintReport = 1704,
    kCmdCopyTables = 1819,
    kCmdMainMenu = 1835,
};
// The room's first game: placeholder, championship room, template.
constexpr int32_t kRoomFirstGameFlags = 0x20002050;
// The room window's message that runs the script's next game.
constexpr UINT kRunTournamentScriptMessage = 0x8113;

// ---- The room

int EnterTournamentRoom(RoomContext* context);
// Always 1: the room may be left (a running game is adjourned or marked interrupted).
int LeaveTournamentRoom(RoomContext* context);
// The room's first entry: menu, accelerators, the placeholder game, the board view, the record.
bool InitChampionshipRoom(RoomContext* context);
// The room's release routine: the record, and the menu unless keepMenu.
int FreeChampionshipRoom(RoomContext* context, int keepMenu);
// The room's menu commands: 1 when handled.
BOOL HandleChampionshipCommand(HWND window, WPARAM wParam, LPARAM lParam);
// The message filter of the room's board grid (set and removed; the grid never calls it).
LRESULT ChampionshipMessageFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* value);
// Whether the tournament plays its games by itself.
bool IsTournamentAutoPlay(const Tournament* tournament);

// ---- Adjournment and resumption

// Adjourns the running tournament game (when there is one): 0, or non-zero when the user refused.
int AdjournRunningTournament(int interactive);
// The same, interactive (the buttons' and the lobby's form).
int AdjournRunningTournament();
// Writes the adjourned copy and ends the tournament's play (result code 8).
void AdjournTournament(int interactive);
bool HasAdjournedTournaments();
// Chooses one of the user's adjourned tournaments and resumes it; true when resumed.
bool LoadAdjournedTournament();
// The abandon mark of a game left from the championship room, and the end of a running tournament.
void MarkChampionshipAbandoned();
void ClearTournamentRunning();
// Loads a tournament file into the room (the lobby's open dialog); true when loaded. The room's
// step then starts pairing (StartTournamentSteps).
bool LoadTournamentFile(const char* path);
void StartTournamentSteps();

// ---- The next game and the booking

int ChooseNextPairing();
void AnnounceNextPairing(int index);
// Starts the pairing's game; false (with a message) when it cannot be built.
bool StartPairingGame(int index);
void PlayNextPairing();
void ScheduleTournamentGame();
// The next pairing for auto play: a true value with CurrentPairingIndex set to it.
bool FindNextComputerPairing(const Tournament* tournament);
void RecordTournamentResult(CGame* game);
void FinishTournamentGame(int code);
void UpdateTournamentMenu();

// ---- The script

// Whether a script of the room is running (its flag on the room's context).
bool ScriptRunning();
// The next game of the tournament script.
void RunTournamentScript();
// Writes the finished script game's result code into the script's first unplayed game and asks
// for the next (a rated test game numbers from 1, an autotest game from 0).
void RecordScriptResult(CGame* game);
void WriteTournamentScript();
bool StartAutotestGame(const char* white, const char* black);

// ---- Registration

// Registers the championship room's routines, its buttons' commands and its script into the
// room table.
void RegisterChampionshipRoom();
