// GDI block transfers: BitBlt, StretchBlt, PatBlt, TransparentBlt, the DIB-to-device calls, and
// GetDIBits / SetDIBits.
#include <algorithm>
#include <cstring>

#include "platform/win32/gdi_internal.h"
#include "platform/win32/last_error.h"

namespace gdi {

// Which of pattern, source and destination a ternary raster operation reads.
static bool RopUsesSource(BYTE code) {
    // Bit number P*4 + S*2 + D of the code holds the result for that combination of pattern,
    // source and destination bits. Shifting by two lays the S = 1 results over the S = 0 ones, and
    // 0x33 keeps the S = 0 positions, so any difference means the source matters. 0xCC gives 0x33
    // (source read), 0xF0 gives 0 (not read).
    return (((code >> 2) ^ code) & 0x33) != 0;
}
static bool RopUsesPattern(BYTE code) {
    // The same comparison for the pattern: the upper four bits are the P = 1 results, the lower
    // four the P = 0 ones. 0xF0 gives 0x0F, so the brush is needed; 0xCC gives 0.
    return (((code >> 4) ^ code) & 0x0F) != 0;
}

// The depth alone is not enough for a raw row copy: the three channel masks must match too, or
// channels would land in the wrong bytes.
static bool StandardRgb32(const CSurface& s) {
    return s.bpp == 32 && s.masks[0] == 0xFF0000 && s.masks[1] == 0xFF00 && s.masks[2] == 0xFF;
}

// A copy of part of a surface as standard 32-bit pixels (for transfers within one surface).
struct CSnapshot {
    // view borrows this memory, so the snapshot has to outlive every read made through view.
    std::vector<DWORD> pixels;
    CSurface view;
    // The rectangle is clamped to the source first, so the fill loop stays in bounds, and an area
    // wholly outside gives an empty view. Pixels are read with Get and stored as decoded colours,
    // which is why the view needs no colour table.
    CSnapshot(const CSurface& src, LONG x, LONG y, LONG w, LONG h) {
        x = std::max(LONG(0), x);
        y = std::max(LONG(0), y);
        w = std::max(LONG(0), std::min(w, src.width - x));
        h = std::max(LONG(0), std::min(h, src.height - y));
        // At least one pixel is allocated even for an empty area. The pitch and the row offsets
        // below use the same minimum width and have to stay in step with it.
        pixels.assign(size_t(std::max(LONG(1), w)) * size_t(std::max(LONG(1), h)), 0);
        view.SetFormat(32, nullptr);
        view.width = w;
        view.height = h;
        view.pitch = std::max(LONG(1), w) * 4;
        view.bits = reinterpret_cast<BYTE*>(pixels.data());
        for (LONG r = 0; r < h; ++r)
            for (LONG c = 0; c < w; ++c)
                pixels[size_t(r) * size_t(std::max(LONG(1), w)) + c] = src.Get(x + c, y + r);
        originX = x;
        originY = y;
    }
    // The corner after clamping, in source coordinates. Subtract it from a source position to get
    // a position in view: a copy asked for at x = -2 has originX 0, one asked for at x = 3 has
    // originX 3.
    LONG originX, originY;
};

// The transfer every blit comes to: the logical destination rectangle (x, y, w, h) takes the source
// rectangle (sx, sy, sw, sh) of a surface, stretched by nearest pixels; negative sizes mirror.
// srcDC (may be null) gives the colours that monochrome conversions use.
struct Transfer {
    CDC* dst;
    const CSurface* src; // null for operations without a source
    const CDC* srcDC;
    // Logical coordinates, which Run maps through the destination DC.
    LONG x, y, w, h;
    // Already in pixels of the source surface: the callers apply SurfX / SurfY, or work out the
    // row of a DIB, before filling these in.
    LONG sx, sy, sw, sh;
    // Only bits 16 to 23, the truth table of the operation, are looked at.
    DWORD rop;
    bool transparent;
    // Compared with the decoded source colour, and only when transparent is set.
    Rgb key;
};

// Normalizes the signs of the sizes, then takes one of two ways: whole-row moves for plain copies
// between standard 32-bit surfaces, or a loop over every visible pixel. Both walk the clip
// rectangles and report the touched area through NoteDrawn. Nothing is returned, so a call with
// nothing to draw still counts as a success in callers such as StretchBlt.
static void Run(const Transfer& t) {
    CDC& dc = *t.dst;
    if (!dc.CanDraw() || t.w == 0 || t.h == 0) return;
    BYTE code = BYTE(t.rop >> 16);
    bool useSource = RopUsesSource(code) || t.transparent;
    if (useSource && (t.src == nullptr || t.src->bits == nullptr || t.sw == 0 || t.sh == 0)) return;

    // A negative size reaches back from the given edge pixel and mirrors the picture.
    bool mirrorX = false, mirrorY = false;
    LONG x = t.x, y = t.y, w = t.w, h = t.h, sx = t.sx, sy = t.sy, sw = t.sw, sh = t.sh;
    if (w < 0) {
        // The start edge itself belongs to the rectangle, hence the + 1: x = 3 with w = -4 becomes
        // x = 0, w = 4, covering pixels 0 to 3.
        x += w + 1;
        w = -w;
        mirrorX = !mirrorX;
    }
    if (h < 0) {
        y += h + 1;
        h = -h;
        mirrorY = !mirrorY;
    }
    if (sw < 0) {
        sx += sw + 1;
        sw = -sw;
        // Toggled rather than set, so negative sizes on both sides cancel out. BitBlt passes the
        // same size twice and therefore never mirrors.
        mirrorX = !mirrorX;
    }
    if (sh < 0) {
        sy += sh + 1;
        sh = -sh;
        mirrorY = !mirrorY;
    }
    // Operations without a source may come with any source size, even zero; from here on it simply
    // equals the destination size.
    if (!useSource) {
        sw = w;
        sh = h;
    }

    CSurface& d = *dc.surface;
    const CSurface* src = t.src;
    std::unique_ptr<CSnapshot> snapshot;
    bool identity = sw == w && sh == h && !mirrorX && !mirrorY;
    LONG dx0 = dc.SurfX(x), dy0 = dc.SurfY(y);
    // In surface pixels, the same space as the clip rectangles it is intersected with.
    RECT target = {dx0, dy0, dx0 + w, dy0 + h};

    // Straight copies between surfaces of the standard 32-bit format move whole rows.
    if (useSource && identity && code == 0xCC && !t.transparent && StandardRgb32(*src) && StandardRgb32(d)) {
        // When the picture moves down within one surface, the rows are copied last to first.
        // Moving rows 2..7 to 4..9 in ascending order would overwrite row 4 before it was read as
        // the source of row 6. Overlap within a single row is left to memmove.
        bool upward = src == &d && dy0 > sy;
        RECT drawn = {0, 0, 0, 0};
        for (const RECT& r : dc.clip.rects) {
            RECT c;
            if (!IntersectRect(&c, &r, &target)) continue;
            // Keep to the source's bounds.
            LONG left = std::max(c.left, dx0 - sx), right = std::min(c.right, dx0 - sx + src->width);
            LONG top = std::max(c.top, dy0 - sy), bottom = std::min(c.bottom, dy0 - sy + src->height);
            // The source column is sx + (left - dx0): with dx0 = 2 and sx = -1, left is at least 3
            // and source column 0 is the first one read. Destination pixels with no source behind
            // them keep their colours.
            if (left >= right || top >= bottom) continue;
            for (LONG k = 0; k < bottom - top; ++k) {
                LONG row = upward ? bottom - 1 - k : top + k;
                memmove(d.Row(row) + left * 4, src->Row(sy + (row - dy0)) + (sx + (left - dx0)) * 4,
                        size_t(right - left) * 4);
            }
            RECT done = {left, top, right, bottom};
            UnionRect(&drawn, &drawn, &done);
        }
        dc.NoteDrawn(drawn);
        return;
    }
    // The pixel loop writes while it reads, so a source on the same surface would hand back pixels
    // already changed. It reads from a snapshot instead, and sx, sy are moved into the snapshot's
    // coordinates. This comes after the sign handling because the snapshot needs positive sizes.
    if (useSource && src == &d) {
        snapshot = std::make_unique<CSnapshot>(*src, sx, sy, sw, sh);
        src = &snapshot->view;
        sx -= snapshot->originX;
        sy -= snapshot->originY;
    }

    // Colours a monochrome surface stands for.
    Rgb dstText = dc.Resolve(dc.state.textColor), dstBk = dc.Resolve(dc.state.bkColor);
    // A DIB in memory has no DC, so white serves as its background colour.
    Rgb srcBk = t.srcDC ? t.srcDC->Resolve(t.srcDC->state.bkColor) : 0xFFFFFF;
    bool monoToColor = useSource && src->monochrome && !d.monochrome;
    bool colorToMono = useSource && !src->monochrome && d.monochrome;
    // Stored values can be moved undecoded only if they mean the same on both sides: equal channel
    // masks above 8 bits, equal colour tables at 8 bits or less. Indices then survive exactly,
    // even where two table entries share a colour.
    bool valueCopy = useSource && code == 0xCC && !t.transparent && src->bpp == d.bpp &&
                     src->monochrome == d.monochrome &&
                     (src->bpp > 8 ? std::equal(src->masks, src->masks + 3, d.masks)
                                   : (src->numColors == d.numColors &&
                                      memcmp(src->colors, d.colors, sizeof(RGBQUAD) * src->numColors) == 0));
    Rgb lut[256];
    // Decodes each palette index once up front instead of once per pixel. Indices beyond the table
    // become black, and having all 256 slots filled means any byte can index it.
    bool useLut = useSource && src->bpp <= 8 && !src->monochrome;
    if (useLut)
        for (UINT i = 0; i < 256; ++i) lut[i] = i < src->numColors ? RgbFromQuad(src->colors[i]) : 0;
    // Stays null for operations that ignore the pattern; the pixel loop then passes 0 for it.
    const CBrush* brush = RopUsesPattern(code) ? dc.state.brush.get() : nullptr;
    // For styles other than BS_PATTERN one colour, sampled at (0, 0), serves the whole transfer; a
    // pattern brush is asked again at every pixel.
    bool solidPattern = brush != nullptr && brush->style != BS_PATTERN;
    Rgb pattern = brush != nullptr ? BrushColorAt(dc, *brush, 0, 0) : 0;

    RECT drawn = {0, 0, 0, 0};
    for (const RECT& r : dc.clip.rects) {
        RECT c;
        if (!IntersectRect(&c, &r, &target)) continue;
        for (LONG yy = c.top; yy < c.bottom; ++yy) {
            LONG j = yy - dy0;
            // Nearest-pixel mapping by integer division: with sh = 3 and h = 6, destination rows 0
            // to 5 take source rows 0, 0, 1, 1, 2, 2, and mirrored 2, 2, 1, 1, 0, 0. The product
            // is formed in 64 bits because j * sh can exceed a LONG.
            LONG srow = useSource
                            ? (mirrorY ? sh - 1 - LONG(int64_t(j) * sh / h) : LONG(int64_t(j) * sh / h)) + sy
                            : 0;
            // Rows and columns that fall outside the source are skipped, not filled, so the
            // destination shows through there.
            if (useSource && (srow < 0 || srow >= src->height)) continue;
            for (LONG xx = c.left; xx < c.right; ++xx) {
                LONG i = xx - dx0;
                uint32_t sValue = 0;
                Rgb s = 0;
                if (useSource) {
                    LONG scol =
                        (mirrorX ? sw - 1 - LONG(int64_t(i) * sw / w) : LONG(int64_t(i) * sw / w)) + sx;
                    if (scol < 0 || scol >= src->width) continue;
                    sValue = src->ReadValue(scol, srow);
                    if (valueCopy) {
                        d.WriteValue(xx, yy, sValue);
                        continue;
                    }
                    // The order matters: decode to a colour first, then compare with the key, and
                    // only then reduce to black or white for a monochrome destination. After the
                    // reduction the key could no longer be recognized.
                    s = monoToColor ? (sValue ? dstBk : dstText)
                        : useLut    ? lut[sValue & 0xFF]
                                    : src->Decode(sValue);
                    if (t.transparent && s == t.key) continue;
                    // Only an exact match with the source's background colour turns white; every
                    // other colour turns black.
                    if (colorToMono) s = s == srcBk ? 0xFFFFFF : 0;
                }
                Rgb p = brush == nullptr ? 0 : solidPattern ? pattern : BrushColorAt(dc, *brush, xx, yy);
                // The destination is read back only where it may count. A plain copy bypasses
                // Rop3, and 0xF0, 0x00 and 0xFF never depend on D, so they get 0 for it.
                Rgb result = code == 0xCC
                                 ? s
                                 : Rop3(code, p, s,
                                        (code == 0xF0 || code == 0x00 || code == 0xFF) ? 0 : d.Get(xx, yy));
                d.Put(xx, yy, result);
            }
        }
        // The whole visible part is reported, including pixels skipped for the key colour or for
        // lying outside the source.
        UnionRect(&drawn, &drawn, &c);
    }
    dc.NoteDrawn(drawn);
}

} // namespace gdi

using namespace gdi;

// ---- between DCs

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1, DWORD rop) {
    DcRef d = FindDC(dst);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    BYTE code = BYTE(rop >> 16);
    DcRef s;
    // The source DC is looked up only if the operation reads it, so src may be null for codes such
    // as PATCOPY or BLACKNESS.
    if (RopUsesSource(code)) {
        s = FindDC(src);
        if (!s || !s->CanDraw()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    // Only the source corner is mapped here; the destination stays logical until Run maps it.
    LONG sx = s ? s->SurfX(x1) : 0, sy = s ? s->SurfY(y1) : 0;
    Run(Transfer{d.get(), s ? s->surface : nullptr, s.get(), x, y, cx, cy, sx, sy, cx1, cy1, rop, false, 0});
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
    return StretchBlt(dst, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop) {
    DcRef d = FindDC(hdc);
    if (!d) return FALSE;
    BYTE code = BYTE(rop >> 16);
    // There is no source to offer, so operations that need one are refused.
    if (RopUsesSource(code)) return FALSE;
    Run(Transfer{d.get(), nullptr, nullptr, x, y, cx, cy, 0, 0, cx, cy, rop, false, 0});
    return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, int cx1, int cy1,
                    UINT transparent) {
    DcRef d = FindDC(dst);
    DcRef s = FindDC(src);
    // Unlike StretchBlt, negative sizes are refused here, so this call never mirrors.
    if (!d || !s || !s->CanDraw() || cx < 0 || cy < 0 || cx1 < 0 || cy1 < 0) return FALSE;
    Run(Transfer{d.get(), s->surface, s.get(), x, y, cx, cy, s->SurfX(x1), s->SurfY(y1), cx1, cy1, SRCCOPY,
                 true, RgbFromColorref(transparent & 0xFFFFFF)});
    return TRUE;
}

// ---- from DIBs in memory

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage,
                  DWORD rop) {
    // view describes the caller's bits, which have to stay valid until Run returns; it is a local
    // and goes away with the call.
    DcRef d = FindDC(hdc);
    CSurface view;
    if (!d || bits == nullptr || !SurfaceFromDib(bmi, usage, bits, d.get(), view)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A bottom-up DIB counts its source rows from the bottom.
    LONG top = bmi->bmiHeader.biHeight > 0 ? view.height - ySrc - srcHeight : ySrc;
    Run(Transfer{d.get(), &view, nullptr, xDest, yDest, destWidth, destHeight, xSrc, top, srcWidth, srcHeight,
                 rop, false, 0});
    return srcHeight < 0 ? -srcHeight : srcHeight;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
    DcRef d = FindDC(hdc);
    // The 65536 limits also keep the sums and the casts to LONG below within range.
    if (!d || bits == nullptr || bmi == nullptr || width > 65536 || height > 65536 || lines > 65536 ||
        startScan > 65536) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The bits hold `lines` rows starting at row startScan (counted from the bottom of a bottom-up DIB).
    BITMAPINFOHEADER header = bmi->bmiHeader;
    bool bottomUp = header.biHeight > 0;
    // The header and what follows it are copied because the height must be changed to that of the
    // band, and the caller's structure is const.
    std::vector<BYTE> info(DibInfoSize(header, usage));
    memcpy(info.data(), bmi, info.size());
    BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biHeight = bottomUp ? LONG(lines) : -LONG(lines);
    CSurface view;
    if (lines == 0 ||
        !SurfaceFromDib(reinterpret_cast<const BITMAPINFO*>(info.data()), usage, bits, d.get(), view)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // top goes negative when the band holds less than the whole picture, and Run skips the rows it
    // lacks. Scans 2 and 3 of a 6-row bottom-up DIB give top = 2 + 2 - 0 - 6 = -2, so destination
    // rows 2 and 3 take band rows 0 and 1 and the others stay untouched.
    LONG top = bottomUp ? LONG(startScan + lines) - ySrc - LONG(height) : ySrc - LONG(startScan);
    Run(Transfer{d.get(), &view, nullptr, xDest, yDest, LONG(width), LONG(height), xSrc, top, LONG(width),
                 LONG(height), SRCCOPY, false, 0});
    return int(lines);
}

// ---- between bitmaps and DIBs

// The colour table a palette-depth DIB gets from a bitmap of another depth: the DC's palette, or
// the static colours.
static void DefaultColorTable(const CDC* dc, UINT count, RGBQUAD* out) {
    // The callers ask for at most 256 colours, so the copied palette entries fit.
    PALETTEENTRY entries[256];
    UINT n = 0;
    if (dc && dc->state.palette) {
        n = std::min<UINT>(count, UINT(dc->state.palette->entries.size()));
        std::copy(dc->state.palette->entries.begin(), dc->state.palette->entries.begin() + n, entries);
    }
    // Palette entries are stored red first and RGBQUAD blue first, so the channels are swapped by
    // name. Slots past the palette's end are black.
    for (UINT i = 0; i < count; ++i)
        out[i] =
            i < n ? RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0} : RGBQUAD{0, 0, 0, 0};
    // Without palette entries the last slot becomes white, which gives a 1-bit table its black and
    // white.
    if (n == 0 && count >= 2) out[count - 1] = RGBQUAD{255, 255, 255, 0};
}

// Works in stages that each may end the call: a format query, then the header and colour table,
// then the pixels. The caller's header is both input and output, and a null bits pointer stops
// after the second stage.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage) {
    DcRef dc = FindDC(hdc);
    auto b = Find<CBitmap>(bitmap, KIND_BITMAP);
    if (!dc || !b || bmi == nullptr || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const CSurface& s = b->surface;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biBitCount == 0) {
        // Only the format is asked for.
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = s.bpp;
        // Only 16- and 32-bit DIB sections report their own compression; other bitmaps say BI_RGB.
        h.biCompression = (s.bpp == 16 || s.bpp == 32) && b->dibSection ? b->compression : BI_RGB;
        h.biSizeImage = DWORD(CSurface::Stride(s.width, s.bpp)) * DWORD(s.height);
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        // The caller needs room for three DWORDs after the header in this case.
        if (h.biCompression == BI_BITFIELDS) memcpy(bmi->bmiColors, s.masks, 12);
        return s.height;
    }
    WORD bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    if (h.biWidth <= 0 || h.biWidth > 65536) h.biWidth = s.width;
    UINT colors = bpp <= 8 ? (1u << bpp) : 0;
    RGBQUAD* table = bmi->bmiColors;
    CSurface out;
    const DWORD* masks = nullptr;
    DWORD maskBuf[3];
    if (h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)) {
        memcpy(maskBuf, bmi->bmiColors, 12);
        // All-zero masks mean the caller left the choice open: the bitmap's own masks are used if
        // the depth matches, else 5-6-5 or 8-8-8, and the choice is written back.
        if (maskBuf[0] == 0 && maskBuf[1] == 0 && maskBuf[2] == 0) {
            static const DWORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};
            static const DWORD kMasks888[3] = {0xFF0000, 0xFF00, 0xFF};
            const DWORD* fallback = s.bpp == bpp ? s.masks : bpp == 16 ? kMasks565 : kMasks888;
            std::copy(fallback, fallback + 3, maskBuf);
            memcpy(bmi->bmiColors, maskBuf, 12);
        }
        masks = maskBuf;
    } else {
        h.biCompression = BI_RGB;
    }
    out.SetFormat(bpp, masks);
    if (colors != 0) {
        // At equal depth the bitmap's own table is handed out, so its indices can be copied
        // unchanged further down.
        if (s.bpp == bpp && s.numColors > 0) {
            std::fill(out.colors, out.colors + 256, RGBQUAD{0, 0, 0, 0});
            std::copy(s.colors, s.colors + std::min(s.numColors, colors), out.colors);
        } else {
            DefaultColorTable(dc.get(), colors, out.colors);
        }
        out.numColors = colors;
        // Has to follow the last write to the table and come before the first Put.
        out.ColorsChanged();
        if (usage == DIB_PAL_COLORS) {
            // The table area then holds 16-bit indices instead of colours, here simply 0, 1, 2 and
            // so on.
            WORD* indices = reinterpret_cast<WORD*>(table);
            for (UINT i = 0; i < colors; ++i) indices[i] = WORD(i);
        } else {
            std::copy(out.colors, out.colors + colors, table);
        }
    }
    LONG stride = CSurface::Stride(h.biWidth, bpp);
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (height == 0 || height > s.height) height = s.height;
    h.biSizeImage = DWORD(stride) * DWORD(height);
    h.biPlanes = 1;
    if (bits == nullptr) return int(height);
    bool topDown = h.biHeight < 0;
    // start counts scan lines of the bitmap, so nothing is left to copy from its height on. The
    // check also keeps the subtraction in the next line from wrapping.
    if (start >= UINT(s.height)) return 0;
    UINT n = std::min<UINT>(lines, UINT(s.height) - start);
    // The stride follows the width the caller asked for, while only columns the bitmap has are
    // copied; the memset below leaves the rest of each row zero.
    out.width = std::min(h.biWidth, s.width);
    out.height = 1;
    out.pitch = stride;
    for (UINT k = 0; k < n; ++k) {
        // Row k of the output is scan line start + k, counted from the bottom unless top-down.
        LONG srcRow = topDown ? LONG(start + k) : s.height - 1 - LONG(start + k);
        // out is a one-row surface that is moved down the buffer, which is why each pixel is
        // written to its row 0.
        out.bits = static_cast<BYTE*>(bits) + size_t(stride) * k;
        memset(out.bits, 0, size_t(stride));
        bool same = s.bpp == bpp && (bpp <= 8 || std::equal(s.masks, s.masks + 3, out.masks));
        for (LONG x = 0; x < out.width; ++x) {
            if (same)
                out.WriteValue(x, 0, s.ReadValue(x, srcRow));
            else
                out.Put(x, 0, s.Get(x, srcRow));
        }
    }
    return int(n);
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
              UINT usage) {
    // The DC may be null here.
    DcRef dc = hdc != nullptr ? FindDC(hdc) : nullptr;
    auto b = Find<CBitmap>(bitmap, KIND_BITMAP);
    CSurface view;
    if (!b || bits == nullptr || !SurfaceFromDib(bmi, usage, bits, dc.get(), view)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    CSurface& s = b->surface;
    bool topDown = bmi->bmiHeader.biHeight < 0;
    // The scan lines are limited by the height in the DIB's header, not by that of the bitmap.
    LONG dibHeight = view.height;
    if (start >= UINT(dibHeight)) return 0;
    UINT n = std::min<UINT>(lines, UINT(dibHeight) - start);
    // As in Run, raw values are copied only if masks or colour tables agree; otherwise each pixel
    // goes through its colour.
    bool same = s.bpp == view.bpp &&
                (s.bpp > 8 ? std::equal(s.masks, s.masks + 3, view.masks)
                           : (s.numColors == view.numColors &&
                              memcmp(s.colors, view.colors, sizeof(RGBQUAD) * view.numColors) == 0));
    LONG width = std::min(view.width, s.width);
    for (UINT k = 0; k < n; ++k) {
        // Scan line start + k of the DIB; the bits hold scan lines from `start` on.
        LONG line = LONG(start + k);
        LONG dstRow = topDown ? line : s.height - 1 - line;
        if (dstRow < 0 || dstRow >= s.height) continue;
        const BYTE* rowBits =
            static_cast<const BYTE*>(bits) + size_t(CSurface::Stride(view.width, view.bpp)) * k;
        // view would place row 0 at the start of a complete DIB, but bits begins at scan start. A
        // one-row copy with the same format and colours is therefore pointed at each scan; it is
        // only read, so the const_cast changes nothing of the caller's.
        CSurface row = view;
        row.bits = const_cast<BYTE*>(rowBits);
        row.height = 1;
        for (LONG x = 0; x < width; ++x) {
            if (same)
                s.WriteValue(x, dstRow, row.ReadValue(x, 0));
            else
                s.Put(x, dstRow, row.Get(x, 0));
        }
    }
    return int(n);
}
