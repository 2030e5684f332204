// The 3D board scene: the engine on the board window, the camera and lights, the background
// picture, the scene file's named objects in the scene table, the tile objects the grids show,
// the frame positions and the rendering of a frame.
#pragma once

#include "platform/gravik/gravik.h"
#include "platform/win32/windows.h"

// The one camera of the board view.
extern sCamera BoardCamera;

// Slots of the scene table.
constexpr int kSceneSlots = 103;
constexpr int kSlotShuffle = 0;
constexpr int kSlotExchange = 1;
constexpr int kSlotPass = 2;
constexpr int kSlotCancel = 3;
constexpr int kSlotEvaluate = 4;
constexpr int kSlotPlay = 5;
constexpr int kSlotPressed = 6; // + button: the pressed look of buttons 0-5
constexpr int kSlotGlow = 12;
constexpr int kSlotBoard = 13;
constexpr int kSlotRack = 14;
constexpr int kSlotWorkingArea = 15;
constexpr int kSlotArrowDown = 16;
constexpr int kSlotArrowAcross = 17;
constexpr int kSlotBag = 18;
constexpr int kSlotWorkingAreaFrame = 19;
constexpr int kSlotRackFrame = 20;
constexpr int kSlotBoardFrame = 21;
constexpr int kSlotBlank = 22;
constexpr int kSlotWhiteSquare = 23;
constexpr int kSlotBlackSquare = 24;
constexpr int kSlotNewTiles = 25;    // + letter index 0-25: "N_A".."N_Z"
constexpr int kSlotPlayedTiles = 51; // "V_A".."V_Z"
constexpr int kSlotBlankTiles = 77;  // "R_A".."R_Z"

// The scene file names of the slots, in table order.
const char* SceneSlotName(int slot);

// The colour depth the engine is started with.
constexpr int kBoardViewDepth = 16;

// Starts the engine on the board window once per run; a failure is shown and the program goes
// on without a 3D view.
void Start3DView(HWND window);
// Stops the engine when it runs (at the board window's destruction).
void ShutDown3DView();
HWND GetBoardViewWindow();
// Forgets the window the engine was started on, so that the next Start3DView starts it again
// (a run starts the engine once; tests start it for each case).
void ForgetBoardViewWindow();
// Places the board window over the rectangle's size and fits the camera to it.
void SetBoardViewRect(const RECT* rect);
void ClearBoardViewport();
// The room's wallpaper as the background picture (its ".tga" twin), or a white-to-black
// gradient when not textured.
void SetBoardBackground(const char* bitmapPath, int textured, int room);
// Loads a scene file into the scene table; false (table empty) when it cannot be read.
bool LoadBoardScene(const char* path, int show, int useLayoutFrames);
// The object of slot n, none above the table.
sObject* GetSceneObject(int n);

// Clones the model of a cell code under parent into *tile (none for a code or a model that has
// no object); with releaseFirst the previous object in *tile goes first.
void CreateTileObject(sObject* parent, sObject** tile, int code, int played, int releaseFirst);
// Detaches and deletes *tile, except an object that is being dragged; clears the reference.
void ReleaseTileObject(sObject* parent, sObject** tile, int unused);

void HideSceneObject(int n);
void DetachSceneObject(int n);
void DetachSceneObjects();
// Detaches every table object, then deletes them, and empties the table. The rooms' grids give
// back their tile objects and binding first.
void ReleaseSceneObjects();
void SetObjectVisible(sObject* object, int visible);
void ShowBoardObjects();
void HideBoardObjects();
void HideRackObjects();
void HideAllSceneObjects();
// The frames at the class room's places; frames no longer movable.
void ResetFramePositions();
void SetFramesMovable(int movable);
bool AreFramesMovable();
// The positions the frames are placed at (and saved from).
Vector3 GetBoardFramePosition();
Vector3 GetRackFramePosition();
void SetBoardFramePosition(const Vector3& position);
void SetRackFramePosition(const Vector3& position);
// Hangs child under parent without moving it in the world.
void ReparentKeepingPlace(sObject* parent, sObject* child);

// The background texture, none when untextured (tests and the benchmark read it).
sTexture* GetBoardBackgroundTexture();
