// The profiles' and rated play's services that are not built yet: nobody is connected and no
// profile exists. Each entry goes when its real definition lands.
#include "core/game.h"
#include "players/game_control.h"
#include "players/profiles.h"

bool AllocUserRecord() {
    return true; // nothing to allocate: no user record is kept until profiles exist
}
bool UserExists(const char*) {
    return false;
}
bool ConnectUser(const char*, void*) {
    return false;
}
void DisconnectUser(void*) {}
void RefreshStatisticsWindow(UserRecord*) {}
void StepTournamentRoom() {}
void PauseGame(CGame*) {}
void ResignGame(CGame*) {}

// ---- further empty answers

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
