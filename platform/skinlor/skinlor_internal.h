// The skinned-window library's parts that reach each other: the current records, the frame
// painter and the class registration.
#pragma once

#include "platform/skinlor/skinlor.h"

namespace skinlor {

// The records skinned windows draw from (none until handed over).
SKLR_WINDOW_DEFAULTS* CurrentDefaults();
SKLR_CONTROL_DATA* CurrentControlData();
// The text font of skinned controls: the record's, else the dialog's own.
HFONT ControlFont();

// The skinned top-level windows, oldest first, and their bookkeeping.
void TrackWindow(HWND window, int frameKind, const SKLR_FRAME* ownFrame);
void ForgetWindow(HWND window);
bool IsTracked(HWND window);
// The frame procedure shared by application frames and skinned dialogs: true when it handled
// the message (its answer in *result).
bool FrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Repaints every skinned window with its frame and children (after a record changed).
void RepaintSkinnedWindows();

// Registers and unregisters the control classes and the dialog class.
bool RegisterSkinnedClasses();
void UnregisterSkinnedClasses();
// Drops the brush made from the dialog background (its picture is about to change or go).
void ForgetBackgroundBrush();

// The tool-tip callbacks (none until registered).
void ShowToolTip(HWND window, int id, LPCSTR text);
void HideToolTip(HWND window);

// Draws a DIB stretched over a rectangle or at its own size; false without a picture.
bool DrawPicture(HDC hdc, const BITMAPINFO* dib, int x, int y);
bool StretchPicture(HDC hdc, const BITMAPINFO* dib, const RECT& rect);
// A colour of a record, or the system colour when the record leaves it 0 and fallback is set.
COLORREF ColourOr(COLORREF colour, int systemColour);

} // namespace skinlor

void SklrReleaseAllManagers();
