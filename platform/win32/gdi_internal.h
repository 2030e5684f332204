// GDI's inner parts shared by its modules: pixel surfaces, regions, objects, the handle table, DCs.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/gdi.h"

namespace gdi {

// ---- colours

// Colours inside GDI are 0x00RRGGBB, the byte order of a 32-bit DIB pixel.
typedef uint32_t Rgb;
inline Rgb RgbFromColorref(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorrefFromRgb(Rgb c) {
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}
inline Rgb RgbFromQuad(const RGBQUAD& q) {
    return (Rgb(q.rgbRed) << 16) | (Rgb(q.rgbGreen) << 8) | q.rgbBlue;
}
inline RGBQUAD QuadFromRgb(Rgb c) {
    return RGBQUAD{BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0};
}

// ---- pixel surfaces

// A block of pixels in one of the DIB formats: 1, 4, 8 bits with a colour table, 16 and 32 bits
// with channel masks, 24 bits BGR. Bitmaps own theirs; the screen and StretchDIBits sources
// are views of memory owned elsewhere.
class CSurface {
public:
    BYTE* bits = nullptr; // first byte of the top row
    LONG pitch = 0;       // bytes from one row to the row below (negative for bottom-up memory)
    LONG width = 0;
    LONG height = 0;
    WORD bpp = 32;
    bool monochrome = false; // a 1-bit device bitmap: blits use the text and background colours
    DWORD masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    RGBQUAD colors[256] = {};
    UINT numColors = 0;

    // Sets the format; masks may be null for the default of the depth (5-5-5, 8-8-8).
    void SetFormat(WORD bitsPerPixel, const DWORD* channelMasks);
    void ColorsChanged() { m_nearest.reset(); }
    BYTE* Row(LONG y) const { return bits + ptrdiff_t(y) * pitch; }
    static LONG Stride(LONG width, WORD bpp) { return ((width * bpp + 31) / 32) * 4; }

    // The stored value of a pixel and its colour; Encode gives the value that stands for a colour
    // (the nearest colour-table entry on indexed surfaces).
    uint32_t ReadValue(LONG x, LONG y) const;
    void WriteValue(LONG x, LONG y, uint32_t value);
    Rgb Decode(uint32_t value) const;
    uint32_t Encode(Rgb color) const;
    Rgb Get(LONG x, LONG y) const { return Decode(ReadValue(x, y)); }
    void Put(LONG x, LONG y, Rgb color) { WriteValue(x, y, Encode(color)); }
    // One row segment [x0, x1) set to a stored value.
    void FillValue(LONG y, LONG x0, LONG x1, uint32_t value);

private:
    int m_shift[3] = {16, 8, 0};
    int m_size[3] = {8, 8, 8};
    mutable std::shared_ptr<const std::vector<BYTE>> m_nearest; // 15-bit colour -> table index
    BYTE NearestIndex(Rgb color) const;
};

// ---- regions

// A set of pixels as non-overlapping rectangles in bands (sorted by top, then left); rectangles
// of one band share top and bottom.
class CRegionData {
public:
    std::vector<RECT> rects;
    void SetRect(const RECT& rc);
    void Clear() { rects.clear(); }
    bool Empty() const { return rects.empty(); }
    RECT Box() const;
    int Complexity() const {
        return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
    }
    void Offset(LONG dx, LONG dy);
    bool Contains(LONG x, LONG y) const;
    bool Overlaps(const RECT& rc) const;
    // this = a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF).
    static CRegionData Combine(const CRegionData& a, const CRegionData& b, int op);
    void IntersectRect(const RECT& rc);
};

// ---- objects and the handle table

enum ObjectKind : DWORD {
    KIND_PEN = OBJ_PEN,
    KIND_BRUSH = OBJ_BRUSH,
    KIND_DC = OBJ_DC,
    KIND_PALETTE = OBJ_PAL,
    KIND_FONT = OBJ_FONT,
    KIND_BITMAP = OBJ_BITMAP,
    KIND_REGION = OBJ_REGION,
};

class CGdiObject {
public:
    explicit CGdiObject(ObjectKind k) : kind(k) {}
    virtual ~CGdiObject() = default;
    const ObjectKind kind;
    bool stock = false;
    HGDIOBJ handle = nullptr; // set when entered into the table
};
typedef std::shared_ptr<CGdiObject> ObjectRef;

class CPen : public CGdiObject {
public:
    CPen() : CGdiObject(KIND_PEN) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // DC_PEN: the colour comes from SetDCPenColor
};

class CBitmap;
class CBrush : public CGdiObject {
public:
    CBrush() : CGdiObject(KIND_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    bool dcBrush = false;             // DC_BRUSH: the colour comes from SetDCBrushColor
    std::shared_ptr<CBitmap> pattern; // BS_PATTERN
};

class CPalette : public CGdiObject {
public:
    CPalette() : CGdiObject(KIND_PALETTE) {}
    std::vector<PALETTEENTRY> entries;
    UINT Nearest(Rgb color) const;
};

class CBitmap : public CGdiObject {
public:
    CBitmap() : CGdiObject(KIND_BITMAP) {}
    CSurface surface;
    std::vector<BYTE> storage; // the pixels (aligned to 8 bytes)
    bool dibSection = false;
    bool topDown = false; // a DIB section made with a negative height
    DWORD compression = BI_RGB;
    HANDLE section = nullptr;
    DWORD sectionOffset = 0;
    // Allocates zeroed pixels; false when the size is out of range.
    bool Allocate(LONG width, LONG height, WORD bpp, const DWORD* masks, bool topDownRows);
};

class CFontInstance;
class CFont : public CGdiObject {
public:
    CFont() : CGdiObject(KIND_FONT) {}
    LOGFONTW logFont = {};
    std::string faceUtf8; // the asked face, for matching
    // The face chosen at first use, and the font-registry generation it was chosen at.
    CFontInstance* instance = nullptr;
    unsigned generation = 0;
};

class CRegion : public CGdiObject {
public:
    CRegion() : CGdiObject(KIND_REGION) {}
    CRegionData data;
};

// Enters an object into the table and returns its handle.
HGDIOBJ AddObject(ObjectRef object);
// The live object behind a handle (null when the handle is stale, made-up or of another kind;
// kind 0 accepts any kind but DCs).
ObjectRef FindObject(HGDIOBJ handle, DWORD kind);
// Takes a handle out of the table; the object lives on while a DC still holds it.
bool RemoveObject(HGDIOBJ handle);
// The stock objects, made on first use.
ObjectRef StockObject(int index);
HGDIOBJ StockHandle(int index);

template <class T>
std::shared_ptr<T> Find(HGDIOBJ handle, DWORD kind) {
    return std::static_pointer_cast<T>(FindObject(handle, kind));
}

// ---- device contexts

enum DcKind { DCK_MEMORY, DCK_SCREEN, DCK_WINDOW, DCK_INFO, DCK_PRINTER };

struct DcState {
    std::shared_ptr<CPen> pen;
    std::shared_ptr<CBrush> brush;
    std::shared_ptr<CFont> font;
    std::shared_ptr<CPalette> palette;
    std::shared_ptr<CBitmap> bitmap; // memory and printer DCs
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    POINT current = {0, 0};
    POINT viewportOrg = {0, 0};
    POINT windowOrg = {0, 0};
    POINT brushOrg = {0, 0};
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    bool hasClip = false;
    CRegionData clip; // the DC's own clip region, in device coordinates
};

class CDC : public CGdiObject {
public:
    CDC() : CGdiObject(KIND_DC) {}
    DcKind dcKind = DCK_MEMORY;
    HWND hwnd = nullptr;
    bool wholeWindow = false;
    bool ownDC = false;
    HDC handle = nullptr;
    DWORD thread = 0; // the thread that made a window DC (GdiFlush hands on only its own)
    DcState state;
    std::vector<DcState> saved;

    // Where drawing goes: the surface, the surface point of device (0,0), and the part of the
    // surface the DC may touch (its extent, cut by the window layer's visible region).
    CSurface* surface = nullptr;
    std::shared_ptr<CBitmap> windowSurface; // a window's backing bitmap, kept alive while in use
    bool onScreen = false;
    POINT origin = {0, 0};
    CRegionData visible; // surface coordinates
    CRegionData extra;   // GetDCEx's clip region (surface coordinates), when hasExtra
    bool hasExtra = false;
    bool excludeExtra = false;
    CRegionData clip; // the effective clip: visible cut by the DC's own clip, surface coordinates
    RECT drawn = {0, 0, 0, 0};

    // Recomputes the effective clip after a change of surface, visible region or own clip.
    void UpdateClip();
    // Logical point to surface point.
    LONG SurfX(LONG x) const { return x - state.windowOrg.x + state.viewportOrg.x + origin.x; }
    LONG SurfY(LONG y) const { return y - state.windowOrg.y + state.viewportOrg.y + origin.y; }
    // Device offset of logical coordinates (device = logical + offset).
    POINT LogicalToDevice() const {
        return POINT{state.viewportOrg.x - state.windowOrg.x, state.viewportOrg.y - state.windowOrg.y};
    }
    bool CanDraw() const { return surface != nullptr && surface->bits != nullptr; }
    // Records that a surface rectangle was drawn (the screen keeps its own dirty area).
    void NoteDrawn(const RECT& rc);
    // A COLORREF of any form as the colour it stands for, through the selected palette.
    Rgb Resolve(COLORREF color) const;
};
typedef std::shared_ptr<CDC> DcRef;

DcRef FindDC(HDC hdc);
// The screen as a surface (the framebuffer of platform/display).
CSurface* ScreenSurface();
// Selects a memory DC's bitmap and updates its surface; used by SelectObject.
void AttachBitmap(CDC& dc, std::shared_ptr<CBitmap> bitmap);

// ---- drawing helpers shared by the modules

// Fills a surface rectangle with a brush (solid, pattern, hatched) through the clip.
void FillWithBrush(CDC& dc, RECT rc, const CBrush& brush);
// Fills a surface rectangle with one colour through the clip.
void FillSolid(CDC& dc, RECT rc, Rgb color);
// A ternary raster operation (pattern, source, destination) on 24-bit colours.
uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d);
// A binary raster operation (SetROP2) on 24-bit colours.
uint32_t Rop2(int mode, uint32_t p, uint32_t d);
// The colour of a pattern brush at a surface point (for solid brushes the brush colour).
Rgb BrushColorAt(const CDC& dc, const CBrush& brush, LONG x, LONG y);

// Converts a packed or split DIB (header and colour table, pixels) into a surface view; false for
// a header GDI does not read. DIB_PAL_COLORS tables resolve through the DC's palette.
bool SurfaceFromDib(const BITMAPINFO* bmi, UINT usage, const void* bits, const CDC* dc, CSurface& view);
// Size of a BITMAPINFO (header, masks, colour table) as given.
size_t DibInfoSize(const BITMAPINFOHEADER& header, UINT usage);

// The global lock of the handle table; fonts have their own.
std::mutex& TableLock();

} // namespace gdi
