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
void SelectRackButtons(bool, int) {}
void ShowRemoteTurnButtons() {}
void RestartGame() {}
void ReturnToPlayRoomMenu(HWND) {}
char* GetUserComment() {
    return nullptr;
}
void SetUserComment(const char*) {}
void ClearUserComment() {}
CTileImageSet* GetTileImageSet() {
    return nullptr;
}
void* GetTileGridCanvas(const CTileGrid2D*) {
    return nullptr;
}
CTileGrid2D* GetOpponentRackGrid() {
    return nullptr;
}
int CountOpponentRackTiles() {
    return 0;
}

// ---- the board view and the board window: never started

bool IsBoardViewStarted() {
    return false;
}
void RenderBoardView(float) {}
void PresentBoardView() {}
void RedrawBoardViewIfVisible() {}
void SetUpBoardView(RoomContext*, int) {}
void SetUpGameScreen() {}
void ClearBoardViewport() {}
void SetBoardViewRect(const RECT*) {}
void DestroyMenuButton(HWND) {}
void DestroyRoomButtons(HWND) {}
void ReturnDragGroup(TileCell*) {}
void ClearDragGroup(TileCell*) {}
void ReleaseDraggedTiles() {}
void UnhighlightRackButton(int) {}

// ---- tile grids: no grid is ever made, so these answer for an empty one

void CTileGrid3D::Fill(const char*, int) {}
void CTileGrid3D::Clear() {}
TileCell* CTileGrid3D::GetCells() {
    return nullptr;
}
int CTileGrid3D::CountTiles() const {
    return 0;
}
void CTileGrid3D::DecrementLetterCount(int) {}
void CTileGrid3D::Refresh(int) {}
HWND CTileGrid3D::GetWindow() const {
    return nullptr;
}
void CTileGrid3D::PickUpTile(uint16_t) {}
BOOL CTileGrid3D::PlaceInFirstFreeCell(TileCell*) {
    return FALSE;
}
void CTileGrid2D::FillRow(int, const char*, int) {}
HWND CTileGrid2D::GetWindow() const {
    return nullptr;
}
void CTileImageSet::Release(CTileImageSet*, void*) {}
