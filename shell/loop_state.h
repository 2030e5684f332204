// The main loop's state that the rest of the program sets: the one modeless dialog whose keys the
// loop routes, and the current room's accelerator table.
#pragma once

#include "platform/win32/windows.h"

HWND SetModelessDialog(HWND dialog);
HWND ClearModelessDialog();

// The current room's accelerator table (SwitchRoom sets it).
void SetCurrentAccelerators(HACCEL table);
HACCEL GetCurrentAccelerators();
