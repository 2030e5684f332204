// The in-game tools' and class room's services that are not built yet: no tool panel, no in-game
// menu, no exercise. Each entry goes when its real definition lands.
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "play/tool_panels.h"

bool g_bInGameMenuAllowed = true;

void CreateDictionaryDialog(HWND, HINSTANCE) {}
void CreateOpponentRackPanel(HWND, HINSTANCE) {}
void CreateRacksPanel(HWND, HINSTANCE) {}
void ShowInGameMenu() {}
void SyncCommentWindow() {}
void UpdateLessonNavButtons() {}
void CloseInGameMenu() {}
void FillMentorMoveList(HWND, uint8_t) {}
void ResetMentorLists() {}
void SetDictionaryRack(const char*) {}
INT_PTR CALLBACK ExchangeDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}
ExerciseRecord* GetCurrentExercise(RoomContext*) {
    return nullptr;
}
