// The stand-ins of testing/doubles_play.h.
#include "testing/doubles_play.h"

#include <cstring>

#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"

namespace play_services {

bool g_bChampionshipAuto = false;

void Reset() {
    g_bChampionshipAuto = false;
}

} // namespace play_services

using namespace play_services;


// Rooms: the championship's tournament.
bool IsChampionshipAutoPlaying() {
    return g_bChampionshipAuto;
}
