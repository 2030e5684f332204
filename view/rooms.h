// Rooms: the five places of the program (lobby, play room, championship, class room, network
// room), each with its tile grids and state.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

class CTileGrid3D;

constexpr int kRoomLobby = 0;
constexpr int kRoomPlay = 1;
constexpr int kRoomChampionship = 2;
constexpr int kRoomClass = 3;
constexpr int kRoomNetwork = 4;
constexpr int kNoRoom = 9999;

struct RoomContext {
    uint8_t initialised;
    uint8_t wallpaperDirty;
    int32_t index;
    uint8_t layoutStale;
    CTileGrid3D* boardGrid;
    CTileGrid3D* rackGrid;
    CTileGrid3D* workGrid;
    void* commandRoutine;
    void (*activationRoutine)(RoomContext* room, int isCurrent);
    int (*releaseRoutine)(RoomContext* room, int keepMenu);
    int32_t menu;
    HACCEL accelerators;
    BITMAPINFO* wallpaper; // the background picture (a Pixandor DIB), or none
    int32_t wallpaperIsBitmap;
    char wallpaperFile[260];
    COLORREF gradientFrom;
    COLORREF gradientTo;
    int32_t scriptGameRunning;
    void* state;
};

// The current room's index, or kNoRoom when there is no room window.
int GetCurrentRoom();
// The context of room 0 to 4; none outside.
RoomContext* GetRoomContext(int room);
// The room's background: the lobby's picture built from its wallpaper (the old one released
// unless keepOld), the 3D view sized and its background texture loaded in the other rooms.
void ApplyRoomBackground(RoomContext* room, int keepOld);
// Makes room 0 to 4 current: the old room's leave routine runs and may refuse (false), then the
// room's music, context, enter routine, menu and accelerators. An enter routine that answers
// kRoomEntryRefused has said why; the old room is entered again and the answer is false.
bool SwitchRoom(int room);
// Gives room 0 to 4 a fresh context (its release routine run first), so the room is set up
// again on its next entry; the current room is left alone.
void ResetRoomContext(int room);
// Whether the championship room's tournament is playing its games by itself; false while the
// room has no tournament record.
bool IsChampionshipAutoPlaying();

// ---- the contexts and the room window

constexpr char kRoomWindowClass[] = "WC_ZELVANOR_ROOM";

// Creates the five contexts (the lobby's becomes current); false at the first that cannot be
// made. DestroyRoomContexts frees the board view's grids, then every context after its release
// routine.
bool CreateRoomContexts();
RoomContext* NewRoomContext(int index);
void DestroyRoomContexts();
// The room's private state, none outside 0 to 4 or without a context.
void* GetRoomState(int room);
void SetCurrentRoomIndex(int index);
bool RegisterRoomWindowClass();
void UnregisterRoomWindowClass();
// The room window "Room", child 1 of the main window on pane slot 1's rectangle; no room current.
HWND CreateRoomWindow();
LRESULT CALLBACK RoomWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The lobby's background picture that the room window paints, or none.
BITMAPINFO* GetRoomBackgroundPicture();
// Records whether a modal message box is open; returns the flag.
int SetModalBoxOpen(int flag);

// The play room's and the network room's routines.
int EnterPlayRoom(RoomContext* context);
int LeavePlayRoom(RoomContext* context);
void* InitPlayRoom(RoomContext* context);
int ReleasePlayRoom(RoomContext* context, int keepMenu);
