// The panels' services that are not built yet: each gives the empty answer the program can run
// on (no panel). Each entry goes when its real definition lands.
#include "view/floating_panels.h"
#include "view/game_panels.h"
#include "view/rooms.h"

// ---- the modal-box mark

int SetModalBoxOpen(int flag) {
    return flag;
}

// ---- floating panels: none is made

void CreateBagPanel(HWND, HINSTANCE) {}
void CreateBestMovePanel(HWND, HINSTANCE) {}
void CreateClockPanel(HWND, HINSTANCE) {}
void CreateTurnPanel(HWND, HINSTANCE) {}
void CreateUserCommentPanel(HWND, HINSTANCE) {}
void CreatePlayerPanel(HWND, HINSTANCE, int) {}
void CreatePlayersListPanel(HWND, HINSTANCE, int) {}
void CloseUserCommentPanel() {}
void UpdateBagPanel() {}
void RedrawClockPanel() {}
void RedrawTurnPanel() {}
void RedrawWindowIfVisible(HWND) {}
char* GetUserComment() {
    return nullptr;
}
void SetUserComment(const char*) {}
void ClearUserComment() {}
// No move list yet, so no scroll range and no row to select.
void SetMoveListScrollRange(int) {}
void SelectMoveListRow(HWND, int) {}
