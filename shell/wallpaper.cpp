// Room backgrounds: each room's wallpaper settings from the layout file, the background picture
// built from them, and the gradient painters.
#include "shell/wallpaper.h"

#include <cstdio>
#include <cstring>

#include "platform/pixandor/pixandor.h"
#include "shell/app_state.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"

#define WALLPAPER_FILE_SIZE MAX_PATH

// The default wallpaper of each room index.
static const char* const kDefaultWallpapers[] = {"tile.bmp",     "Standard.bmp", "Standard.bmp",
                                                 "Standard.bmp", "Standard.bmp", "Wood.bmp",
                                                 "tile.bmp",     "Kings.bmp"};

// snprintf returns the length it needed, so a result of WALLPAPER_FILE_SIZE or more means the path
// was cut. The cut text is cleared so that no caller opens a wrong file. A missing folder or file
// name ends the same way.
BOOL WallpaperFolderPath(LPCSTR file, LPSTR path) {
    path[0] = 0;
    LPCSTR folder = GetWallpaperFolder();
    if (!folder || !file ||
        snprintf(path, WALLPAPER_FILE_SIZE, "%s\\%s", folder, file) >= WALLPAPER_FILE_SIZE) {
        path[0] = 0;
        return FALSE;
    }
    return TRUE;
}

// Only the lobby takes its file and kind from the layout; another room keeps those already in its
// record, and just its gradient colours are read here.
void LoadRoomWallpaper(LPCSTR defaultFile, RoomContext* room) {
    if (!room) return;
    char section[kRoomSectionNameSize] = "";
    GetRoomSectionName(section, room->index);
    if (!defaultFile)
        defaultFile = room->index >= 0 && room->index < 8 ? kDefaultWallpapers[room->index] : "tile.bmp";
    LPCSTR layout = GetCurrentLayoutFile();
    // Preset so that without a layout file both colours still parse, as 0 (black).
    char text[64] = "0 0";
    if (layout && layout[0]) GetPrivateProfileStringA(section, "gradient", "0 0", text, sizeof text, layout);
    // Each colour that reads keeps its value; one that does not stays as it was.
    unsigned int first = 0, second = 0;
    // The colours are hexadecimal COLORREFs with red in the low byte: "ff 8000" gives pure red,
    // then a green of 128.
    int read = sscanf(text, "%x %x", &first, &second);
    if (read >= 1) room->gradientFrom = first;
    if (read >= 2) room->gradientTo = second;
    if (room->index == kRoomLobby) {
        char fallback[WALLPAPER_FILE_SIZE];
        WallpaperFolderPath(defaultFile, fallback);
        if (layout && layout[0]) {
            GetPrivateProfileStringA(section, "WallpaperFile", fallback, room->wallpaperFile,
                                     sizeof room->wallpaperFile, layout);
            char kind[32];
            GetPrivateProfileStringA(section, "WallpaperType", "bitmap", kind, sizeof kind, layout);
            // The comparison is exact and case-sensitive; any other text makes the room a
            // gradient.
            room->wallpaperIsBitmap = strcmp(kind, "bitmap") == 0;
        } else {
            snprintf(room->wallpaperFile, sizeof room->wallpaperFile, "%s", fallback);
            room->wallpaperIsBitmap = 1;
        }
    }
    dibFree(room->wallpaper);
    // Cleared before the return below, so a gradient room is not left pointing at the freed
    // picture.
    room->wallpaper = nullptr;
    if (!room->wallpaperIsBitmap) return;
    if (!strchr(room->wallpaperFile, '\\')) {
        // Built in a separate buffer because snprintf must not read and write the same array. When
        // the path does not fit, the bare name stays in the record.
        char path[WALLPAPER_FILE_SIZE];
        if (WallpaperFolderPath(room->wallpaperFile, path))
            snprintf(room->wallpaperFile, sizeof room->wallpaperFile, "%s", path);
    }
    room->wallpaper = dibReadFile(room->wallpaperFile);
}

BITMAPINFO* BuildRoomBackground(RoomContext* room, const RECT* rect) {
    if (!room || !rect) return nullptr;
    LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return nullptr;
    // A bitmap room whose picture did not load shows its gradient.
    if (room->wallpaperIsBitmap && room->wallpaper)
        return dibTile(room->wallpaper, w, h, dibBitCount(room->wallpaper));
    BITMAPINFO* dib = dibCreate16(w, h);
    if (!dib) return nullptr;
    HWND window = GetPaneWindow(PANE_ROOM_WINDOW);
    HDC hdc = GetDC(window);
    RECT all = {0, 0, w, h};
    // On success this is dib itself, so dib is freed only when nothing came back.
    BITMAPINFO* painted = GradientIntoDib(hdc, &all, dib, room->gradientFrom, room->gradientTo);
    ReleaseDC(window, hdc);
    if (!painted) dibFree(dib);
    return painted;
}

// ---- gradients

static void Vertex(TRIVERTEX* v, LONG x, LONG y, COLORREF c) {
    v->x = x;
    v->y = y;
    // GradientFill takes 16-bit channels, so the 8-bit value goes in the high byte: 0x80 becomes
    // 0x8000.
    v->Red = (COLOR16)(GetRValue(c) << 8);
    v->Green = (COLOR16)(GetGValue(c) << 8);
    v->Blue = (COLOR16)(GetBValue(c) << 8);
    v->Alpha = 0;
}

// Uses GradientFill on NT systems above version 4, and one-pixel bands elsewhere. A rectangle with
// reversed edges is refused; one of zero length paints nothing.
static void FillGradient(HDC hdc, const RECT* rect, COLORREF colour1, COLORREF colour2, bool vertical) {
    if (!hdc || !rect || rect->right < rect->left || rect->bottom < rect->top) return;
    OSVERSIONINFOA version = {};
    // GetVersionExA fails unless the size is set first.
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
        version.dwMajorVersion > 4) {
        TRIVERTEX v[2];
        Vertex(&v[0], rect->left, rect->top, colour1);
        Vertex(&v[1], rect->right, rect->bottom, colour2);
        GRADIENT_RECT r = {0, 1};
        GradientFill(hdc, v, 2, &r, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        return;
    }
    // Bands of one pixel, each channel stepped with MulDiv, from the rectangle's own corner.
    int length = vertical ? rect->bottom - rect->top : rect->right - rect->left;
    for (int i = 0; i < length; ++i) {
        // From 0 to 200 over 4 bands the steps are 0, 50, 100 and 150: the first band has colour1
        // exactly, and the last stops one step short of colour2. A falling channel works too, as b
        // - a may be negative.
        auto channel = [&](int a, int b) { return a + MulDiv(i, b - a, length); };
        COLORREF c = RGB(channel(GetRValue(colour1), GetRValue(colour2)),
                         channel(GetGValue(colour1), GetGValue(colour2)),
                         channel(GetBValue(colour1), GetBValue(colour2)));
        RECT band = vertical ? RECT{rect->left, rect->top + i, rect->right, rect->top + i + 1}
                             : RECT{rect->left + i, rect->top, rect->left + i + 1, rect->bottom};
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(hdc, &band, brush);
        // Each band makes its own brush, which would leak a GDI handle per pixel of length if it
        // were kept.
        DeleteObject(brush);
    }
}

void FillGradientVertical(HDC hdc, const RECT* rect, COLORREF colour1, COLORREF colour2) {
    FillGradient(hdc, rect, colour1, colour2, true);
}

void FillGradientHorizontal(HDC hdc, const RECT* rect, COLORREF colour1, COLORREF colour2) {
    FillGradient(hdc, rect, colour1, colour2, false);
}

// GDI paints into a section made from the DIB's header, and the result is then copied back into
// the DIB. A null return does not free dib, which stays the caller's.
BITMAPINFO* GradientIntoDib(HDC hdc, const RECT* rect, BITMAPINFO* dib, COLORREF colour1, COLORREF colour2) {
    if (!rect || !dib || dibWidth(dib) <= 0) return nullptr;
    // The pixels are found from the header itself (its masks and colour table), and their size
    // from its geometry, so no header can move the copy off the picture.
    HBITMAP section = dibCreateSection(hdc, dib, DIB_RGB_COLORS);
    if (!section) return nullptr;
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, section);
    FillGradientVertical(memory, rect, colour1, colour2);
    // The section must leave the memory DC before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    // The copy has to come before DeleteObject, which releases the section's pixels.
    BOOL copied = dibCopyDIBSectionToDIB(section, dib);
    DeleteObject(section);
    return copied ? dib : nullptr;
}
