// The class room's services that are not built yet: no lesson, no exercise. Each entry goes when
// its real definition lands.
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/tool_panels.h"

void UpdateLessonNavButtons() {}
ExerciseRecord* GetCurrentExercise(RoomContext*) {
    return nullptr;
}
void CloseQuiz() {}
int g_nClassRoomActivity = -1;
