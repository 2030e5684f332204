// Stand-ins for the services the rated games and the main window's menu call on the championship
// room's game control and the new-game dialog before those land: each records its call in services::g_Calls.
#pragma once

#include <string>
#include <vector>

#include "play/game_settings.h"

namespace player_services {


// The names the new-game dialog's other computer rows hold (AcceptChosenPersonality refuses them,
// ignoring case), and the rows and names it took.
extern std::vector<std::string> g_TakenPersonalities;
extern std::vector<std::string> g_AcceptedPersonalities; // "<player number>:<name>"

void Reset();

} // namespace player_services
