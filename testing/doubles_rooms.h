// Stand-ins for what the rooms, the room buttons and the lobby call on the class room, the
// championship room and the network session before those land: each records its call in
// services::g_Calls and answers as the values below say.
#pragma once

#include "platform/win32/windows.h"

namespace room_services {

// The class room's leave routine refuses while this is set.
extern bool g_bRefuseLeave;

void Reset();

} // namespace room_services
