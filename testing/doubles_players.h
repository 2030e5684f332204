// Stand-ins for the services the profile store and the rated games call on the shell's layouts
// and file dialog, the options and the rooms, before those land: each records its call in
// services::g_Calls.
#pragma once

#include <string>
#include <vector>

#include "play/game_settings.h"

namespace player_services {

// What LoadUserLayout answers (0, or -1 for a declined layout) and the files it was given.
extern int g_nLayoutResult;
extern std::string g_LastLayout;
// The main window's cursor (its index, -1 for none) when LoadUserLayout was last called.
extern int g_nCursorAtLayout;
// The championship room's settings GetChampionshipGameSettings gives, and whether
// StartChampionshipGame refuses to start a game.
extern GameSettings g_ChampionshipSettings;
extern bool g_bRefuseChampionshipGame;
// The script ini GetTournamentScriptPath names ("" for none).
extern std::string g_ScriptPath;

// The names the new-game dialog's other computer rows hold (AcceptChosenPersonality refuses them,
// ignoring case), and the rows and names it took.
extern std::vector<std::string> g_TakenPersonalities;
extern std::vector<std::string> g_AcceptedPersonalities; // "<player number>:<name>"

void Reset();

} // namespace player_services
