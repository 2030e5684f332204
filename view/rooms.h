// Rooms: the five places of the program (lobby, play room, championship, class room, network
// room), each with its tile grids and state.
#pragma once

#include "platform/win32/windows.h"
#include "shell/room_record.h"
#include "view/view_services.h"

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
bool RegisterRoomWindowClass();
void UnregisterRoomWindowClass();
// The room window "Room", child 1 of the main window on pane slot 1's rectangle; no room current.
HWND CreateRoomWindow();
LRESULT CALLBACK RoomWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The lobby's background picture that the room window paints, or none.
BITMAPINFO* GetRoomBackgroundPicture();

// Registers the lobby's and the play room's routines, and the play-room part of the network
// room's (its enter and leave; its buttons are the network room's own).
void RegisterPlayRooms();

// The play room's and the network room's routines.
int EnterPlayRoom(RoomContext* context);
int LeavePlayRoom(RoomContext* context);
void* InitPlayRoom(RoomContext* context);
int ReleasePlayRoom(RoomContext* context, int keepMenu);
