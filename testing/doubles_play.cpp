// The stand-ins of testing/doubles_play.h.
#include "testing/doubles_play.h"

#include <cstring>

#include "play/new_game_dialog.h"
#include "players/personality.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"

namespace play_services {

bool g_bChampionshipAuto = false;
std::deque<std::string> g_ChosenPersonalities;

void Reset() {
    g_bChampionshipAuto = false;
    g_ChosenPersonalities.clear();
}

} // namespace play_services

using namespace play_services;


// Rooms: the championship's tournament.
bool IsChampionshipAutoPlaying() {
    return g_bChampionshipAuto;
}

// Players: the chooser takes its queued choices until the row accepts one.
bool SelectPersonality(HWND, int playerNumber, char* result, size_t size) {
    services::g_Calls.push_back("SelectPersonality(" + std::to_string(playerNumber) + ")");
    while (!g_ChosenPersonalities.empty()) {
        std::string name = g_ChosenPersonalities.front();
        g_ChosenPersonalities.pop_front();
        if (!AcceptChosenPersonality(playerNumber, name.c_str())) continue;
        int index = FindPersonalityEntry(name.c_str());
        snprintf(result, size, "%s", index >= 0 ? GetPersonalityList()[static_cast<size_t>(index)].fileName : "");
        return true;
    }
    if (size) result[0] = 0;
    return false;
}

// The move list.
void SetMoveListScrollRange(int playerCount) {
    services::g_Calls.push_back("SetMoveListScrollRange(" + std::to_string(playerCount) + ")");
}
