// The championship room's services the program links before they are built: each gives the
// empty answer of a program without a championship room.
#include "players/game_control.h"

#include "core/game.h"

bool IsGameOver(CGame* game) {
    return !game || game->m_nResultCode != 0;
}
// No room to prepare a template for.
void PrepareRoomTemplateGame(CGame*) {}
// No championship room: no game starts.
CGame* StartChampionshipGame(CGame*) {
    return nullptr;
}
// No script without the room.
const char* GetTournamentScriptPath() {
    return nullptr;
}
// No room, so no settings.
GameSettings* GetChampionshipGameSettings() {
    return nullptr;
}
