// The panels' services that are not built yet: each gives the empty answer the program can run
// on (no panel). Each entry goes when its real definition lands.
#include "view/floating_panels.h"
#include "view/game_panels.h"
#include "view/rooms.h"

// ---- the modal-box mark

int SetModalBoxOpen(int flag) {
    return flag;
}
