// The class room's services that are not built yet: no lesson, no exercise, no class room.
// Each entry goes when its real definition lands.
#include "play/class_room.h"
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/new_game_dialog.h"
#include "play/options_dialog.h"
#include "play/tool_panels.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"

namespace {
constexpr int kTextClassRoomAbsent = 20100;
} // namespace

void UpdateLessonNavButtons() {}
ExerciseRecord* GetCurrentExercise(RoomContext*) {
    return nullptr;
}
int g_nClassRoomActivity = -1;

// No class room: entering says so and is refused, leaving never refuses.
int EnterClassRoom(RoomContext*) {
    ShowMessageBox(LoadText2(kTextClassRoomAbsent), MB_OK | MB_ICONINFORMATION);
    return kRoomEntryRefused;
}
int LeaveClassRoom(RoomContext*) {
    return 1;
}
void EnterLibrary() {}
void StartQuiz() {}
void CloseQuiz() {}
