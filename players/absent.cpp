// The championship room's services that are not built yet (its step, its game control and its
// script): each gives the empty answer of a program without a championship room, and goes when
// its real definition lands.
#include "core/game.h"
#include "players/game_control.h"
#include "players/profiles.h"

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
// No room to start the game in.
void SetRatedGameRequest() {}
// No room, so no settings.
GameSettings* GetChampionshipGameSettings() {
    return nullptr;
}

// ---- the championship room's routines: not built yet

#include "players/championship_room.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"

namespace {
constexpr int kTextChampionshipAbsent = 21100;
} // namespace

// Entering says the room is not there and is refused (the room's state stays none); leaving never
// refuses.
int EnterTournamentRoom(RoomContext*) {
    ShowMessageBox(LoadText2(kTextChampionshipAbsent), MB_OK | MB_ICONINFORMATION);
    return kRoomEntryRefused;
}
int LeaveTournamentRoom(RoomContext*) {
    return 1;
}
void RunTournamentScript() {}
bool IsTournamentAutoPlay(const Tournament*) {
    return false;
}
// No tournaments yet: nothing opens, loads or is made.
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
// A tournament file chosen in the lobby: the room that would play it is not there, and the player
// is told so.
bool LoadTournamentFile(const char*) {
    ShowMessageBox(LoadText2(kTextChampionshipAbsent), MB_OK | MB_ICONINFORMATION);
    return false;
}
void StartTournamentSteps() {}
