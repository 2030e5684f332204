// The board view's, rooms' and panels' services that are not built yet: each gives the empty
// answer the program can run on (no room, no room window, no panel, no 3D view). Each entry goes
// when its real definition lands.
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/floating_panels.h"
#include "view/game_panels.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

// ---- rooms: the five contexts are never made, so no room is ever current

bool CreateRoomContexts() {
    return true;
}
void DestroyRoomContexts() {}
bool RegisterRoomWindowClass() {
    return false;
}
void UnregisterRoomWindowClass() {}
HWND CreateRoomWindow() {
    return nullptr;
}
int GetCurrentRoom() {
    return kNoRoom;
}
RoomContext* GetRoomContext(int) {
    return nullptr;
}
bool SwitchRoom(int) {
    return false;
}
void ApplyRoomBackground(RoomContext*, int) {}
int SetModalBoxOpen(int flag) {
    return flag;
}

// ---- the rooms' game screen: not built yet

void RestartGame() {}
void ReturnToPlayRoomMenu(HWND) {}
CTileImageSet* GetTileImageSet() {
    return nullptr;
}
CTileGrid2D* GetOpponentRackGrid() {
    return nullptr;
}
int CountOpponentRackTiles() {
    return 0;
}

// ---- the board view and the board window: never started

void SetUpBoardView(RoomContext*, int) {}
void SetUpGameScreen() {}
void DestroyMenuButton(HWND) {}
void DestroyRoomButtons(HWND) {}
void ReturnDragGroup(TileCell*) {}
void ClearDragGroup(TileCell*) {}

// ---- further empty answers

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
// No board scene to reload, no game screen to leave, no room buttons.
void ReloadBoardScene(RoomContext*) {}
void AbandonGame() {}
void ReturnToChampionshipMenu() {}
int g_nRoomButtonSet = 0;
BOOL CreateClassRoomButtons(HWND, int) {
    return FALSE;
}
