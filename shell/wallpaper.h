// Room backgrounds: each room's wallpaper (a tiled bitmap or a two-colour vertical gradient) read
// from the user's layout file, the background picture built from it, the gradient painters, and
// the "Select Wallpaper" dialog that edits a room's wallpaper.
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

// The Wallpaper folder, a backslash and the file name, into path (MAX_PATH bytes); FALSE (path
// empty) when it does not fit.
BOOL WallpaperFolderPath(LPCSTR file, LPSTR path);

// ---- the "Select Wallpaper" dialog

#define WALLPAPER_TEMPLATE "WALLPAPER_SELECT"
// Controls.
enum WallpaperDialogControl {
    IDC_WALLPAPER_BROWSE = 3,
    IDC_WALLPAPER_COLOUR2 = 6,
    IDC_WALLPAPER_COLOUR1 = 8,
    IDC_WALLPAPER_PREVIEW = 1007,
    IDC_WALLPAPER_GRADIENT = 1010,
    IDC_WALLPAPER_BITMAP = 1011,
    IDC_WALLPAPER_FILE = 1012,
};
// The refusals of a chosen picture.
#define IDS_WALLPAPER_FEW_COLOURS 2950
#define IDS_WALLPAPER_UNREADABLE 2951

// What the dialog edits: a copy of the room's wallpaper settings.
struct WallpaperChoice {
    char file[MAX_PATH];
    BOOL bitmap;
    COLORREF colour1;
    COLORREF colour2;
};

// Opens the dialog over the main window for the room. Cancel changes nothing; OK takes the colours,
// and a new file or kind loads the new picture (a 1 x 1 picture when it cannot be read); the
// room's background is then rebuilt.
void EditRoomWallpaper(RoomContext* room);
// The file dialog over the Wallpaper folder, for pictures: TRUE with path (MAX_PATH bytes) the
// chosen file. A picture of 16 colours or fewer, or a file that is no picture, is refused with a
// box over the parent. The file dialog's folder is put back on every road.
BOOL BrowseWallpaper(HWND parent, LPSTR path);
// The dialog's procedure (lParam of WM_INITDIALOG: the WallpaperChoice, edited in place).
INT_PTR CALLBACK WallpaperDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
