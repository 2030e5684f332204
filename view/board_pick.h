// Picking and dragging in the board view: the object under a point, a point to a cell of the
// board, the rack or the working area, tiles, words and frames moved with the mouse, and the six
// rack buttons with the command each one gives.
//
// Points are board-window client coordinates (x right, y down).
#pragma once

#include "platform/gravik/gravik.h"
#include "platform/win32/windows.h"

class CGame;
typedef void (*GameCommand)(CGame* game);

// The button set attached to the rack frame.
constexpr int kRackButtonsPlaced = 0;  // Cancel, evaluate, play
constexpr int kRackButtonsNoTiles = 1; // Shuffle, Exchange, pass
constexpr int kRackButtonsRemote = 2;  // Shuffle, pass, evaluate
constexpr int kRackButtonsNone = 3;

// Flags of ClampToViewport.
constexpr int kClampedX = 1;
constexpr int kClampedY = 2;

int GetRackButtonState();
void SetRackButtonState(int state);

// The table object under the point, or none.
sObject* PickObject(int x, int y);
// The pick, with a tile answered by the surface it lies on; a rack button sets the outputs.
sObject* PickSceneObject(int x, int y, int* isButton, int* button);
bool IsPointOverObject(sObject* object, int x, int y);
// The cell of a board, rack or working-area surface under the point (0xFFFF for none).
void MapPointToCell(sObject* surface, int x, int y, uint16_t* position, int rows, int columns);
// Keeps the object's box in the viewport: the offset's x or y is cancelled when it would take the
// box out, and kClampedX / kClampedY say which.
int ClampToViewport(sObject* object, Vector3* offset, int useWorld);
// The point of the object's plane under the window point, in the object's frame.
Vector3 PointOnObjectPlane(sObject* object, int x, int y);

// Drag.
void SetDragStart(int x, int y);
void SetDragListEntry(sObject* object, int i);
sObject* GetDragListEntry(int i);
bool IsInDragList(const sObject* object);
void ClearDragList();
void SetTilePitch(const Vector3& a, const Vector3& b);
float GetTilePitch();
void MoveDragGroup(int x, int y, int tiles);
void ToggleDragOrientation();
int GetDragOrientation();
void SetDragOrientation(int orientation);
POINT GetDragLastPoint();
void EndObjectDrag(int unused1, int unused2, int unused3);

// Rack buttons.
void AttachToRackFrame(int n);
void HideRackButtonSet(int state);
void HighlightRackButton(int n);
// The routine a rack button gives in the current state (none when it gives nothing); the
// evaluate refusal is shown here.
GameCommand RackButtonCommand(CGame* game, int button);
