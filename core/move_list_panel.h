// The move list (slot 6) and best-moves (slot 8) panels, made once by the floating panels; and
// the save command of the main window.
#pragma once

#include "platform/win32/windows.h"

class CGame;

void ShowMoveListPanel(HWND mainWindow, HINSTANCE instance);
int ShowMentorPanel(HWND mainWindow, HINSTANCE instance);
// Saves the game under a name the file dialog asks for (path none) over the owner.
int SaveGameAs(LPCSTR path, CGame* game, HWND owner);
