// The move list (slot 6) and best-moves (slot 8) panels, made once by the floating panels; and
// the save command of the main window.
#pragma once

#include "core/save_commands.h"
#include "platform/win32/windows.h"

class CGame;

void ShowMoveListPanel(HWND mainWindow, HINSTANCE instance);
void ShowMentorPanel(HWND mainWindow, HINSTANCE instance);
