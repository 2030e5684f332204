// Stand-ins for the services the in-game tools call on the shell and the rooms before those
// land: each records its call in services::g_Calls.
#pragma once

#include <map>
#include <string>

namespace play_services {


// What IsChampionshipAutoPlaying answers.
extern bool g_bChampionshipAuto;

void Reset();

} // namespace play_services
