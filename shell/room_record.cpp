// The room record: the current room's index and the routines each room registered; the contexts
// themselves are the application state's.
#include "shell/room_record.h"

#include "shell/app_state.h"

namespace {

int s_nCurrentRoom = kNoRoom;
RoomRoutines s_Routines[kRoomContextCount];
const RoomRoutines kNoRoutines;

} // namespace

int GetCurrentRoom() {
    return s_nCurrentRoom;
}

void SetCurrentRoomIndex(int index) {
    s_nCurrentRoom = index;
}

RoomContext* GetRoomContext(int room) {
    ApplicationState* app = GetApp();
    if (!app || room < 0 || room >= kRoomContextCount) return nullptr;
    return app->m_rooms[room];
}

void* GetRoomState(int room) {
    RoomContext* context = GetRoomContext(room);
    return context ? context->state : nullptr;
}

void RegisterRoomRoutines(int room, const RoomRoutines& routines) {
    if (room >= 0 && room < kRoomContextCount) s_Routines[room] = routines;
}

const RoomRoutines& GetRoomRoutines(int room) {
    return room >= 0 && room < kRoomContextCount ? s_Routines[room] : kNoRoutines;
}
