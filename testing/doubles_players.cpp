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

// Empties both lists, so that names one test refused or accepted do not reach the next. The calls
// recorded in services::g_Calls stay as they are.
void Reset() {
    g_TakenPersonalities.clear();
    g_AcceptedPersonalities.clear();
}

} // namespace player_services

using namespace player_services;

