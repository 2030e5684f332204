// The stand-ins of testing/doubles_players.h.
#include "testing/doubles_players.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_tree.h"
#include "core/turn_classic.h"
#include "platform/win32/path_map.h"
#include "players/game_control.h"
#include "players/personality_chooser.h"
#include "players/profiles.h"
#include "shell/file_dialog.h"
#include "shell/room_record.h"
#include "testing/service_doubles.h"
#include "view/game_panels.h"

namespace player_services {

std::vector<std::string> g_TakenPersonalities;
std::vector<std::string> g_AcceptedPersonalities;
GameSettings g_ChampionshipSettings;
bool g_bRefuseChampionshipGame = false;
std::string g_ScriptPath;

void Reset() {
    g_ChampionshipSettings = GameSettings{1, 0, 1, 1, kTimingGameTime, 180000, 1500000, 0};
    g_bRefuseChampionshipGame = false;
    g_ScriptPath.clear();
    g_TakenPersonalities.clear();
    g_AcceptedPersonalities.clear();
}

} // namespace player_services

using namespace player_services;

// The championship room's game control: a game built from the template's two built-in players
// (their names, kinds, ratings and computer settings), registered for room 2 and made current.
bool IsGameOver(CGame* game) {
    return !game || game->m_nResultCode != 0;
}
void PrepareRoomTemplateGame(CGame* game) {
    services::g_Calls.push_back("PrepareRoomTemplateGame");
    game->m_nFlags = 0x50;
    game->m_nFirstPlayer = 1;
    game->ClearBoard();
}
CGame* StartChampionshipGame(CGame* templateGame) {
    services::g_Calls.push_back("StartChampionshipGame");
    if (g_bRefuseChampionshipGame || !templateGame) return nullptr;
    if (CGame* old = GetGameOfRoom(2)) {
        UnregisterGame(&old->m_Guid);
        DestroyGameRecord(old);
    }
    CGame* game = CreateGameRecord();
    game->m_nGameType = templateGame->m_nGameType;
    game->m_nSubMode = kSubModeStandard;
    game->m_nLanguage = templateGame->m_nLanguage;
    game->m_nHalfBoardSize = 7;
    game->m_bTimed = templateGame->m_bTimed;
    game->m_nTimingMode = templateGame->m_nTimingMode;
    game->m_nTurnTime = templateGame->m_nTurnTime;
    game->m_nGameTime = templateGame->m_nGameTime;
    game->m_nFlags = templateGame->m_nFlags | 0x2000;
    for (int i = 0; i < 2; ++i) {
        game->m_BuiltInPlayers[i].CopyFrom(templateGame->m_BuiltInPlayers[i]);
        if (!game->m_pPlayers[i + 1]) game->m_pPlayers[i + 1] = new CPlayer(i + 1);
        game->m_pPlayers[i + 1]->CopyFrom(templateGame->m_BuiltInPlayers[i]);
        game->m_pPlayers[i + 1]->m_nIndex = i + 1;
    }
    game->m_nPlayerCount = 2;
    game->m_nFirstPlayer = 1;
    RegisterGame(game, 2);
    SetCurrentGame(game);
    return game;
}
// The championship room's pause command, which the main window's menu routes.
void PauseGame(CGame*) {
    services::g_Calls.push_back("PauseGame");
}
const char* GetTournamentScriptPath() {
    return g_ScriptPath.empty() ? nullptr : g_ScriptPath.c_str();
}
void SetRatedGameRequest() {
    services::g_Calls.push_back("SetRatedGameRequest");
}
GameSettings* GetChampionshipGameSettings() {
    return &g_ChampionshipSettings;
}
