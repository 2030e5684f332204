// Stand-ins for the services the in-game tools call on the shell and the rooms before those
// land: each records its call in services::g_Calls.
#pragma once

#include <map>
#include <string>

namespace play_services {

// The [properties] values GetSkinProperty gives, by "skin file/key".
extern std::map<std::string, std::string> g_SkinProperties;

// What IsChampionshipAutoPlaying answers.
extern bool g_bChampionshipAuto;

void Reset();

} // namespace play_services
