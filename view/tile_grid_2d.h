// Tile grids drawn with sprites in floating panels (the players' racks, the solve-position
// panel), and their tile image sets.
#pragma once

#include "platform/win32/windows.h"

class CTileGrid2D {
public:
    // Fills one row from a rack; the caller then invalidates the panel's window.
    void FillRow(int row, const char* letters, int count);
    HWND GetWindow() const;
};

class CTileImageSet {
public:
    // Deletes the tile images and the image sheet of a canvas (none for the set alone).
    static void Release(CTileImageSet* set, void* canvas);
};
