// Stand-ins for the services the in-game tools call on the shell and the rooms before those
// land: each records its call in services::g_Calls.
#pragma once

#include <deque>
#include <map>
#include <string>

namespace play_services {

// The display names the personality chooser picks, in order: each is offered to the new-game


void Reset();

} // namespace play_services
