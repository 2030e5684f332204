// The class room's services that are not built yet: no lesson, no exercise, no class room.
// Each entry goes when its real definition lands.
#include "play/class_room.h"
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/new_game_dialog.h"
#include "play/options_dialog.h"
#include "play/tool_panels.h"

void UpdateLessonNavButtons() {}
ExerciseRecord* GetCurrentExercise(RoomContext*) {
    return nullptr;
}
int g_nClassRoomActivity = -1;

// No class room: entering sets nothing up, leaving never refuses.
int EnterClassRoom(RoomContext*) {
    return 0;
}
int LeaveClassRoom(RoomContext*) {
    return 1;
}
void EnterLibrary() {}
void StartQuiz() {}
void CloseQuiz() {}
