// The in-game tools' and class room's services that are not built yet: no tool panel, no in-game
// menu, no exercise, no class room. Each entry goes when its real definition lands.
#include "play/class_room.h"
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/new_game_dialog.h"
#include "play/options_dialog.h"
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
// No new-game dialog: no game is started.
INT_PTR ShowNewGameDialog(CGame*) {
    return kNewGameCancelled;
}
bool g_bRandomPlayOrder = false;
// No options dialog: nothing changed.
int ShowOptionsDialog() {
    return 0;
}
