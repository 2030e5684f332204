// How GDI reaches windows: the hooks the window layer registers so that GetDC, GetWindowDC and
// GetDCEx can draw into a window.
//
// GDI knows nothing of windows. For a window DC it asks the window layer, through the query hook,
// where the window's pixels are:
//   - surface: the window's own backing bitmap (a 32-bit bitmap the window layer made with
//     CreateCompatibleBitmap or CreateDIBSection and composes into the screen itself), or null to
//     draw straight into the screen framebuffer;
//   - origin: the surface point that DC point (0,0) stands for (the client area's or, for
//     GetWindowDC, the whole window's top-left corner);
//   - extent: the DC's rectangle in surface coordinates (client or whole window); nothing outside
//     it is touched;
//   - visible: optionally the parts of the extent that may be drawn (screen drawing under other
//     windows), as a region in surface coordinates that GDI copies; null means all of it.
// GDI copies what the hook gives, so the DC keeps working if the window moves; the window layer
// calls GdiRefreshWindowDCs after a move, resize, z-order or visibility change so that live DCs of
// the window take the new target (their selected objects and colours stay).
//
// Own DCs (CS_OWNDC, CS_CLASSDC): when the hook sets ownDC, GetDC returns the same DC every time
// until GdiForgetWindow, and ReleaseDC leaves it alive. Other window DCs are deleted by ReleaseDC.
//
// The release hook is told what a DC drew (the bounding rectangle in surface coordinates, maybe
// empty) when it is released, so the window layer knows what to compose and present. Drawing into
// the screen framebuffer also marks the screen's dirty area (platform/display/screen.h).
//
// Without hooks, or when the query answers FALSE (no such window), GetDC(hwnd) fails and
// GetDC(NULL) is the whole screen.
#pragma once

#include "platform/win32/gdi.h"

struct GdiWindowTarget {
    HBITMAP surface; // the window's backing bitmap, or null: the screen
    POINT origin;    // the surface point of DC point (0,0)
    RECT extent;     // the DC's rectangle in surface coordinates
    HRGN visible;    // the drawable part of the extent (surface coordinates), or null for all
    BOOL ownDC;      // GetDC keeps handing back one DC for this window
};

// Fills *target for a window; wholeWindow is TRUE for GetWindowDC and DCX_WINDOW. Returns FALSE
// when the window does not exist.
typedef BOOL (*GdiWindowQueryProc)(HWND hwnd, BOOL wholeWindow, GdiWindowTarget* target);
// A window DC is being released (or deleted); drawn is what it drew since it was made or last
// released, in surface coordinates (empty when nothing).
typedef void (*GdiWindowReleaseProc)(HWND hwnd, HDC hdc, const RECT* drawn);

void GdiSetWindowHooks(GdiWindowQueryProc query, GdiWindowReleaseProc release);
// Every live DC of the window asks the query hook again (after moves, resizes, z-order changes).
void GdiRefreshWindowDCs(HWND hwnd);
// The window is gone: its own DC is deleted, and its other live DCs stop drawing.
void GdiForgetWindow(HWND hwnd);
// What a window DC has drawn since it was made or this was last asked (surface coordinates);
// FALSE when the DC is not a window DC.
BOOL GdiTakeDrawnRect(HDC hdc, RECT* drawn);
