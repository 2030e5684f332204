// The board view's and rooms' services the program links before they are built: each gives the
// empty answer of a program without rooms or panels.
#include "view/game_panels.h"
#include "view/rooms.h"

// No room contexts exist, so none is reset.
void ResetRoomContext(int) {}
// No opponent's rack panel, so no grid to release.
void ReleaseOpponentRackGrid() {}
// No board window, so no button.
HWND CreateMenuButton() {
    return nullptr;
}
// No championship room yet, so no tournament plays by itself.
bool IsChampionshipAutoPlaying() {
    return false;
}
