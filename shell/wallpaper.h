// Room backgrounds: each room's wallpaper (a tiled bitmap or a two-colour vertical gradient) read
// from the user's layout file, the background picture built from it, and the gradient painters.
#pragma once

#include "platform/win32/windows.h"

struct RoomContext;

// Reads the room's wallpaper settings from the current layout file and loads its picture.
// defaultFile (none: the room's own default, "tile.bmp" for the lobby) names the lobby's file when
// the layout gives none.
void LoadRoomWallpaper(LPCSTR defaultFile, RoomContext* room);
// A new DIB of the rectangle's size: the wallpaper tiled from its top-left corner at its own depth,
// or a 16-bit gradient from colour 1 at the top to colour 2 at the bottom. None without a room or
// rectangle, or when the bitmap cannot be made. The caller frees it with dibFree.
BITMAPINFO* BuildRoomBackground(RoomContext* room, const RECT* rect);
// Paints the rectangle from colour 1 to colour 2, top to bottom / left to right.
void FillGradientVertical(HDC hdc, const RECT* rect, COLORREF colour1, COLORREF colour2);
void FillGradientHorizontal(HDC hdc, const RECT* rect, COLORREF colour1, COLORREF colour2);
// Paints a vertical gradient over rect into an existing DIB; the DIB, or none when an argument is
// missing or the DIB is damaged.
BITMAPINFO* GradientIntoDib(HDC hdc, const RECT* rect, BITMAPINFO* dib, COLORREF colour1, COLORREF colour2);
