// The in-game tools' and class room's services the program links before they are built: each gives
// the empty answer of a program without them.
#include "play/class_room.h"
#include "play/new_game_dialog.h"
#include "play/options_dialog.h"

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
