// The championship room as the rooms, the room buttons and the game screen reach it: its enter and
// leave routines, its script, its tournament record, and the commands of its buttons.
#pragma once

#include "platform/win32/windows.h"

struct RoomContext;
struct Tournament;

int EnterTournamentRoom(RoomContext* context);
// 0 when the room refuses to be left (a game the user will not adjourn).
int LeaveTournamentRoom(RoomContext* context);
// The next game of the tournament script.
void RunTournamentScript();
// Whether the tournament plays its games by itself.
bool IsTournamentAutoPlay(const Tournament* tournament);

// The buttons: the rated-game dialog, the adjourned tournaments, the tournament wizard.
bool HasAdjournedTournaments();
bool LoadAdjournedTournament();
bool CreateTournament(HWND boardWindow);
// Adjourns the running tournament game (when there is one): 0, or non-zero when the user refused.
int AdjournRunningTournament();
// The abandon mark of a game left from the championship room, and the end of a running tournament.
void MarkChampionshipAbandoned();
void ClearTournamentRunning();
// Loads a tournament file into the room; true when loaded. The room's step then starts pairing.
bool LoadTournamentFile(const char* path);
void StartTournamentSteps();
// Registers the championship room's routines, its buttons' commands and its script into the
// room table.
void RegisterChampionshipRoom();
