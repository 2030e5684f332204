// The profiles' and rated play's services that are not built yet: nobody is connected and no
// profile exists. Each entry goes when its real definition lands.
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
