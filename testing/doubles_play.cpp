// The stand-ins of testing/doubles_play.h.
#include "testing/doubles_play.h"

#include <cstring>

#include "netplay/network_front.h"
#include "play/in_game_tools.h"
#include "play/new_game_dialog.h"
#include "players/championship_room.h"
#include "players/personality.h"
#include "players/profiles.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "testing/service_doubles.h"
#include "view/board_view.h"
#include "view/game_panels.h"
#include "view/move_list_panel.h"
#include "view/room_buttons.h"

namespace play_services {

// Puts the shared button set back to 0, so that a value left by one test does not reach the next.
// The calls recorded in services::g_Calls are not cleared here.
void Reset() {
    g_nRoomButtonSet = 0;
}

} // namespace play_services

using namespace play_services;




