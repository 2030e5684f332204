// The display check of start-up and of display changes: the depth test and dialog 78, which asks
// for a display of 16 bits or more.
#pragma once

#include "platform/win32/windows.h"

#define IDD_VIDEO_MODE 78
#define IDC_VIDEO_QUIT 8

// TRUE when the display's bits per pixel times its planes are above 15.
BOOL CheckDisplayDepth();
// Opens dialog 78 modeless (nothing when it is open). Without a parent it runs its own loop
// until WM_QUIT and forgets the dialog; with one it returns at once.
void ShowVideoModeDialog(HWND parent);
void EndVideoModeDialog();
HWND GetVideoModeDialog();
INT_PTR CALLBACK VideoModeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
