// The screen: one true-colour framebuffer of the screen's size that the window layer composes the
// windows into, and that a display backend shows (platform/display/display.h).
//
// Pixels are 32-bit 0x00RRGGBB (the byte order of a 32-bit DIB: blue, green, red, unused), rows
// top-down, pitch = width * 4. The screen is made on first use at the size a setting asks for
// (ScreenConfigure, or LEXADORE_SCREEN=WIDTHxHEIGHT in the environment), else 1024 x 768;
// LEXADORE_SCREEN_BITS=8 in the environment makes GetDeviceCaps report an 8-bit display.
// GDI's screen and window DCs draw into it and mark what they drew as dirty; the backend's
// present takes the dirty area.
#pragma once

#include "platform/win32/win32_types.h"

// Sets the size (0 keeps it) and the colour depth GetDeviceCaps reports (BITSPIXEL: 32 is the true
// depth, 8 or 15 lets tests see a display too poor for the program; 0 keeps it). A new size
// remakes the framebuffer, black.
void ScreenConfigure(int width, int height, int reportedBitsPerPixel);
int ScreenWidth();
int ScreenHeight();
int ScreenReportedBitsPerPixel();
// The framebuffer's first pixel (made on first use). Its address changes only in ScreenConfigure.
DWORD* ScreenPixels();

// The dirty area: the bounding rectangle of what was drawn since it was last taken.
void ScreenMarkDirty(const RECT* rc);
void ScreenMarkAllDirty();
// Takes and clears the dirty area; FALSE (and *rc empty) when nothing was drawn.
BOOL ScreenTakeDirty(RECT* rc);

// A copy of a rectangle of the screen (clipped to it) into pixels with the given pitch in pixels.
void ScreenCopyOut(const RECT* rc, DWORD* out, int outPitch);
