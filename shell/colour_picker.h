// The colour picker: a modal dialog editing one Win32 colour with a slider and a number field per
// channel.
#pragma once

#include "platform/win32/windows.h"

// Opens "COLOR_SELECT" over the parent (none: the main window) on a copy of the colour; TRUE after
// OK with the colour updated, FALSE after Cancel or when the dialog cannot run.
BOOL PickColour(HWND parent, COLORREF* colour);
// The dialog's procedure (lParam of WM_INITDIALOG: the colour to edit in place).
INT_PTR CALLBACK ColourPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The repaint message the picker and the wallpaper dialog post themselves; wParam -1 repaints all.
#define WM_COLOUR_REPAINT 0x8118
// A number field's text as a channel value: not a number 0, above 255 255.
int ClampChannelText(LPCSTR text, bool* changed);
