// The view's floating panels made once at start-up (each registers in its slot and records its
// size), the user-comment panel's close, and what the main window asks of the board window and
// the room window.
#pragma once

#include "platform/win32/windows.h"

struct RoomContext;

void CreateBagPanel(HWND mainWindow, HINSTANCE instance);                   // slot 11
void CreateBestMovePanel(HWND mainWindow, HINSTANCE instance);              // slot 10
void CreateClockPanel(HWND mainWindow, HINSTANCE instance);                 // slot 19
void CreateTurnPanel(HWND mainWindow, HINSTANCE instance);                  // slot 24
void CreateUserCommentPanel(HWND mainWindow, HINSTANCE instance);           // slot 33
void CreatePlayerPanel(HWND mainWindow, HINSTANCE instance, int slot);      // 20 to 23
void CreatePlayersListPanel(HWND mainWindow, HINSTANCE instance, int slot); // 31
void CloseUserCommentPanel();

// The rooms: contexts, the room window and its class.
bool CreateRoomContexts();
void DestroyRoomContexts();
bool RegisterRoomWindowClass();
void UnregisterRoomWindowClass();
HWND CreateRoomWindow();
// Records whether a modal message box is open; returns the flag.
int SetModalBoxOpen(int flag);

// The board window.
void ClearBoardViewport();
void SetBoardViewRect(const RECT* rect);
void DestroyMenuButton(HWND boardWindow);
void DestroyRoomButtons(HWND boardWindow);
