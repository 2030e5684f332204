// The in-game tools' and class room's services that are not built yet: no opponent's rack or racks
// panel, no exchange dialog, no exercise. Each entry goes when its real definition lands.
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/tool_panels.h"

void CreateOpponentRackPanel(HWND, HINSTANCE) {}
void CreateRacksPanel(HWND, HINSTANCE) {}
void SyncCommentWindow() {}
void UpdateLessonNavButtons() {}
INT_PTR CALLBACK ExchangeDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}
ExerciseRecord* GetCurrentExercise(RoomContext*) {
    return nullptr;
}
