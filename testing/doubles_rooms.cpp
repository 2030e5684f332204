// The stand-ins of testing/doubles_rooms.h.
#include "testing/doubles_rooms.h"

#include <cstdio>
#include <string>

#include "netplay/network_front.h"
#include "platform/pixandor/pixandor.h"
#include "play/class_room.h"
#include "players/championship_room.h"
#include "shell/archives.h"
#include "shell/cursor_manager.h"
#include "shell/file_dialog.h"
#include "shell/loop_state.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "shell/wallpaper.h"
#include "testing/service_doubles.h"

namespace room_services {

bool g_bRefuseLeave = false;

// Makes leaving succeed again; the recorded calls stay.
void Reset() {
    g_bRefuseLeave = false;
}

} // namespace room_services

using namespace room_services;

static void Record(const std::string& call) {
    services::g_Calls.push_back(call);
}

// The class room.
int EnterClassRoom(RoomContext*) {
    Record("EnterClassRoom");
    return 1;
}
// The call is recorded before the answer is chosen, so a refused attempt shows up too: with
// g_bRefuseLeave set it returns 0, otherwise 1.
int LeaveClassRoom(RoomContext*) {
    Record("LeaveClassRoom");
    return g_bRefuseLeave ? 0 : 1;
}
void EnterLibrary() {
    Record("EnterLibrary");
}
void StartQuiz() {
    Record("StartQuiz");
}


