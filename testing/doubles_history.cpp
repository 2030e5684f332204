// Stand-ins for the room switch that loading a saved game asks of the view.
#include "testing/service_doubles.h"
#include "view/rooms.h"

bool SwitchRoom(int room) {
    services::g_Calls.push_back("SwitchRoom(" + std::to_string(room) + ")");
    services::g_nCurrentRoom = room;
    return true;
}
