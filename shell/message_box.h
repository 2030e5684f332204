// Message boxes: the program's own skinned boxes over the main window.
#pragma once

#include "platform/win32/windows.h"

#ifndef MB_OK
#define MB_OK 0x00000000L
#endif
#ifndef IDOK
#define IDOK 1
#endif

// Shows text in a modal box with the buttons of the MB_ type and returns the button pressed
// (IDOK for MB_OK).
int ShowMessageBox(const char* text, UINT type);
