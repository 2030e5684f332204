// The profiles' and rated play's services that are not built yet: nobody is connected and no
// profile exists. Each entry goes when its real definition lands.
#include "core/game.h"
#include "players/game_control.h"
#include "players/personality.h"
#include "players/profiles.h"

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
// No chooser yet: nothing is chosen.
bool SelectPersonality(HWND, int, char* result, size_t size) {
    if (size) result[0] = 0;
    return false;
}

// ---- the championship room's routines and the profiles dialog: not built yet

#include "players/championship_room.h"
#include "players/profiles_dialog.h"

// Entering sets no tournament up (the room's state stays none); leaving never refuses.
int EnterTournamentRoom(RoomContext*) {
    return 0;
}
int LeaveTournamentRoom(RoomContext*) {
    return 1;
}
void RunTournamentScript() {}
bool IsTournamentAutoPlay(const Tournament*) {
    return false;
}
// No dialogs or tournaments yet: nothing opens, loads or is made.
int ShowRatedGameDialog() {
    return 0;
}
bool HasAdjournedTournaments() {
    return false;
}
bool LoadAdjournedTournament() {
    return false;
}
bool CreateTournament(HWND) {
    return false;
}
int AdjournRunningTournament() {
    return 0;
}
void MarkChampionshipAbandoned() {}
void ClearTournamentRunning() {}
bool LoadTournamentFile(const char*) {
    return false;
}
void StartTournamentSteps() {}
// No profiles dialog: it closes at once without a choice.
INT_PTR ShowProfilesDialog(HWND) {
    return 0;
}
