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
// The same box over the given window; the main window's input is enabled again when it closes.
int ShowMessageBoxOver(const char* text, UINT type, HWND owner);
// A modeless box that closes itself after its countdown; returns at once.
int ShowModelessBox(const char* text, UINT type, void* reserved, int zero, int countdown);
