// The room record: the five rooms' contexts and which room is current, kept by the shell
// services so every floor can read them, and the routines each room registers at start-up (the
// rooms' behaviour stays in view/ and in each room's folder).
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
constexpr int kRoomContextCount = 5;
// What a room's enter routine answers when the room cannot be opened: the player stays where he was.
constexpr int kRoomEntryRefused = -1;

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
// The room window sets it: on creation and destruction (kNoRoom) and at each switch.
void SetCurrentRoomIndex(int index);
// The context of room 0 to 4; none outside.
RoomContext* GetRoomContext(int room);
// The room's private state, none outside 0 to 4 or without a context.
void* GetRoomState(int room);

// ---- the routines a room registers

struct RoomRoutines {
    int (*enter)(RoomContext*) = nullptr;                     // entering; may answer kRoomEntryRefused
    int (*leave)(RoomContext*) = nullptr;                     // leaving; false refuses
    void (*buttonCommand)(HWND boardWindow, int id) = nullptr; // the room's buttons on the board window
    void (*windowMoved)(HWND roomWindow) = nullptr;           // the room window's WM_WINDOWPOSCHANGED
    void (*scriptMessage)() = nullptr;                        // the room window's run-script message
};

// Each room's folder registers its routines once at start-up, before the rooms are made (the
// entry calls each folder's registration); a later registration of the same room replaces it.
void RegisterRoomRoutines(int room, const RoomRoutines& routines);
// Room 0 to 4's routines; an empty record (every routine none) outside or before registration.
const RoomRoutines& GetRoomRoutines(int room);
