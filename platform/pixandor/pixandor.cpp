// Pixandor: DIB blocks, BMP files, palettes, tiling and conversion, drawing.
#include "platform/pixandor/pixandor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/heapwell/heapwell.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"

// ---- reading and writing little-endian fields

static inline WORD Get16(const BYTE* p) {
    return WORD(p[0] | (p[1] << 8));
}
static inline DWORD Get32(const BYTE* p) {
    // Each byte is widened to DWORD before the shift; as a plain int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}
static inline void Put16(std::string& out, WORD v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
static inline void Put32(std::string& out, DWORD v) {
    // Low byte first whatever the host's byte order: 40 goes out as 28 00 00 00.
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

static const size_t kFileHeaderSize = 14;
// Used instead of sizeof(BITMAPINFO), which also counts one colour-table entry and would put
// masks, table and pixels 4 bytes too far on.
static const size_t kInfoHeaderSize = 40;
// Red, green, blue, the order in which masks lie in a file and in a block, so these arrays can be
// copied or compared directly.
static const DWORD kMasks565[3] = {0xF800, 0x07E0, 0x001F};
static const DWORD kMasks555[3] = {0x7C00, 0x03E0, 0x001F};
static const DWORD kMasks888[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};

// ---- DIB blocks

LONG dibWidth(const BITMAPINFO* dib) {
    return dib ? dib->bmiHeader.biWidth : 0;
}
LONG dibHeight(const BITMAPINFO* dib) {
    return dib ? (dib->bmiHeader.biHeight < 0 ? -dib->bmiHeader.biHeight : dib->bmiHeader.biHeight) : 0;
}
WORD dibBitCount(const BITMAPINFO* dib) {
    return dib ? dib->bmiHeader.biBitCount : 0;
}
UINT dibNumColors(const BITMAPINFO* dib) {
    // The count is taken literally: zero means no table here, not a full one. Blocks must
    // therefore carry an explicit biClrUsed, as AllocateDib stores it, or dibBits would point into
    // the table.
    return dib && dib->bmiHeader.biBitCount <= 8 ? dib->bmiHeader.biClrUsed : 0;
}
LONG dibStride(const BITMAPINFO* dib) {
    // Rows are padded to 4 bytes: 29 pixels at 24 bits are 696 bits, rounded up to 22 DWORDs, so
    // 88 bytes for 87 bytes of pixels.
    return dib ? ((dib->bmiHeader.biWidth * dib->bmiHeader.biBitCount + 31) / 32) * 4 : 0;
}

size_t dibHeaderSize(const BITMAPINFO* dib) {
    if (dib == nullptr) return 0;
    // An 8-bit block with 256 colours gives 40 + 1024 = 1064; a 5-6-5 block gives 40 + 12 = 52.
    size_t size = kInfoHeaderSize + (dib->bmiHeader.biCompression == BI_BITFIELDS ? 12 : 0);
    return size + size_t(dibNumColors(dib)) * 4;
}

size_t dibSize(const BITMAPINFO* dib) {
    return dib ? dibHeaderSize(dib) + size_t(dibStride(dib)) * dibHeight(dib) : 0;
}
BYTE* dibBits(BITMAPINFO* dib) {
    return dib ? reinterpret_cast<BYTE*>(dib) + dibHeaderSize(dib) : nullptr;
}
const BYTE* dibBits(const BITMAPINFO* dib) {
    return dib ? reinterpret_cast<const BYTE*>(dib) + dibHeaderSize(dib) : nullptr;
}
void dibFree(BITMAPINFO* dib) {
    memFree_rel(dib);
}

// These limits keep the later arithmetic in range: a row has at most 32768 * 32 bits, which fits a
// LONG, and an image at most 2^28 * 4 bytes, which fits a DWORD. 16384 x 16384 just passes; 32768
// x 32768 has sides that pass but too many pixels.
static bool ValidFormat(LONG width, LONG height, WORD bitCount) {
    if (width <= 0 || height <= 0 || width > PIXANDOR_MAX_SIDE || height > PIXANDOR_MAX_SIDE) return false;
    if (uint64_t(width) * uint64_t(height) > PIXANDOR_MAX_PIXELS) return false;
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// A zeroed block for a DIB of this format; the header is filled, the table and masks are not.
static BITMAPINFO* AllocateDib(LONG width, LONG height, bool topDown, WORD bitCount, DWORD compression,
                               UINT numColors) {
    if (!ValidFormat(width, height, bitCount)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LONG stride = ((width * bitCount + 31) / 32) * 4;
    size_t header = kInfoHeaderSize + (compression == BI_BITFIELDS ? 12 : 0) + size_t(numColors) * 4;
    size_t total = header + size_t(stride) * size_t(height);
    auto* dib = static_cast<BITMAPINFO*>(memAlloc_rel(total, PIXANDOR_BLOCK_TAG));
    if (dib == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Callers rely on the zeroes: colour entries they do not fill stay black, and new pixels are
    // 0.
    memset(dib, 0, total);
    BITMAPINFOHEADER& h = dib->bmiHeader;
    h.biSize = kInfoHeaderSize;
    h.biWidth = width;
    // The sign carries the row order; the row count itself is positive throughout this function.
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = compression;
    h.biSizeImage = DWORD(stride) * DWORD(height);
    h.biXPelsPerMeter = 3780;
    h.biYPelsPerMeter = 3780;
    // dibHeaderSize reads this back to find the pixels, so it must equal the count used for the
    // allocation above.
    h.biClrUsed = numColors;
    return dib;
}

static RGBQUAD* ColorTable(BITMAPINFO* dib) {
    // biCompression must already be set, since it decides whether 12 bytes of masks lie before the
    // table.
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + kInfoHeaderSize +
                                      (dib->bmiHeader.biCompression == BI_BITFIELDS ? 12 : 0));
}
static const RGBQUAD* ColorTable(const BITMAPINFO* dib) {
    return ColorTable(const_cast<BITMAPINFO*>(dib));
}

static void SetMasks(BITMAPINFO* dib, const DWORD* masks) {
    memcpy(reinterpret_cast<BYTE*>(dib) + kInfoHeaderSize, masks, 12);
}

// A palette depth gets its full table whatever numColors says: 4 colours at 8 bits still make 256
// entries, the last 252 black. Any pixel value therefore has an entry.
BITMAPINFO* dibCreate(LONG width, LONG height, WORD bitCount, const PALETTEENTRY* colors, UINT numColors) {
    bool indexed = bitCount <= 8;
    BITMAPINFO* dib = AllocateDib(width, height, false, bitCount, bitCount == 16 ? BI_BITFIELDS : BI_RGB,
                                  indexed ? (1u << bitCount) : 0);
    if (dib == nullptr) return nullptr;
    if (bitCount == 16) SetMasks(dib, kMasks565);
    if (indexed && colors != nullptr) {
        RGBQUAD* table = ColorTable(dib);
        // Colours beyond the depth's table are ignored. The fields are assigned one by one because
        // PALETTEENTRY starts with red and RGBQUAD with blue.
        for (UINT i = 0; i < std::min(numColors, 1u << bitCount); ++i)
            table[i] = RGBQUAD{colors[i].peBlue, colors[i].peGreen, colors[i].peRed, 0};
    }
    return dib;
}

BITMAPINFO* dibCreateWithColors(LONG width, LONG height, WORD bitCount, UINT usage,
                                const PALETTEENTRY* colors, UINT numColors) {
    // Any usage other than DIB_PAL_COLORS is handled as real colours.
    if (usage != DIB_PAL_COLORS) return dibCreate(width, height, bitCount, colors, numColors);
    if (bitCount > 8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BITMAPINFO* dib = dibCreate(width, height, bitCount, nullptr, 0);
    if (dib == nullptr) return nullptr;
    // The WORDs fill only half of the space, 512 of 1024 bytes at 8 bits. The table keeps its
    // 4-byte size, so dibBits still finds the pixels.
    WORD* indices = reinterpret_cast<WORD*>(ColorTable(dib));
    for (UINT i = 0; i < (1u << bitCount); ++i) indices[i] = WORD(i);
    return dib;
}

BITMAPINFO* dibCreate16(LONG width, LONG height) {
    return dibCreate(width, height, 16, nullptr, 0);
}

BITMAPINFO* dibDuplicate(const BITMAPINFO* dib) {
    if (dib == nullptr) return nullptr;
    size_t size = dibSize(dib);
    auto* copy = static_cast<BITMAPINFO*>(memAlloc_rel(size, PIXANDOR_BLOCK_TAG));
    if (copy == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // One flat copy is enough because the block holds no pointers; the copy is a separate block
    // that needs its own dibFree.
    memcpy(copy, dib, size);
    return copy;
}

// ---- BMP files

static BITMAPINFO* BadFormat() {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
}

// Checks run in the order the fields are needed: each length is compared with size before the
// bytes it covers are read, and nothing is allocated until the whole layout has passed. The result
// is a new block, so data may be released afterwards.
BITMAPINFO* dibReadMemory(const void* data, size_t size) {
    const BYTE* p = static_cast<const BYTE*>(data);
    // 14 + 12 bytes is the smallest file and core header. The size test stands before the
    // signature test, which reads p[0] and p[1].
    if (p == nullptr || size < kFileHeaderSize + 12 || p[0] != 'B' || p[1] != 'M') return BadFormat();
    DWORD offBits = Get32(p + 10);
    const BYTE* h = p + kFileHeaderSize;
    DWORD headerSize = Get32(h);
    // Written as a subtraction from size, which is at least 26 here, so a huge headerSize cannot
    // wrap around as it could in a sum.
    if (headerSize < 12 || headerSize > size - kFileHeaderSize) return BadFormat();
    LONG width, height;
    WORD planes, bitCount;
    DWORD compression = BI_RGB, clrUsed = 0;
    DWORD masks[3] = {0, 0, 0};
    size_t tableEntry = 4;
    const BYTE* after = h + headerSize;
    if (headerSize == 12) {
        // The core header: 16-bit sizes, 3-byte colour entries.
        width = Get16(h + 4);
        height = Get16(h + 6);
        planes = Get16(h + 8);
        bitCount = Get16(h + 10);
        tableEntry = 3;
    } else {
        // Lengths from 13 to 39 are refused, since the fields read below reach up to byte 36 of
        // the header.
        if (headerSize < kInfoHeaderSize) return BadFormat();
        width = LONG(Get32(h + 4));
        height = LONG(Get32(h + 8));
        planes = Get16(h + 12);
        bitCount = Get16(h + 14);
        compression = Get32(h + 16);
        clrUsed = Get32(h + 32);
        if (compression == 6) compression = BI_BITFIELDS; // with an alpha mask, which is not drawn
        if (compression == BI_BITFIELDS) {
            // The masks follow a 40-byte header and are fields of the longer ones.
            const BYTE* m = headerSize == kInfoHeaderSize ? after : h + kInfoHeaderSize;
            if (headerSize == kInfoHeaderSize) after += 12;
            // With a 40-byte header this asks for 14 + 40 + 12 = 66 bytes. The earlier check
            // covered only the header itself, not masks behind it.
            if (size_t(m + 12 - p) > size) return BadFormat();
            for (int i = 0; i < 3; ++i) masks[i] = Get32(m + 4 * i);
        }
    }
    bool topDown = height < 0;
    // This value has no positive counterpart in 32 bits, so it has to go before the negation on
    // the next line.
    if (height == LONG(0x80000000)) return BadFormat();
    LONG rows = topDown ? -height : height;
    if (planes != 1 || !ValidFormat(width, rows, bitCount)) return BadFormat();
    if (compression != BI_RGB && compression != BI_BITFIELDS) return BadFormat();
    if (compression == BI_BITFIELDS) {
        if (bitCount != 16 && bitCount != 32) return BadFormat();
        // With all three masks zero no bit of a pixel would belong to a colour.
        if ((masks[0] | masks[1] | masks[2]) == 0) return BadFormat();
    }
    UINT numColors = 0;
    if (bitCount <= 8) {
        UINT max = 1u << bitCount;
        if (clrUsed > max) return BadFormat();
        // In a file a count of 0 stands for the full table, 256 entries at 8 bits. The explicit
        // number is what goes into the block. Core headers have no count, so they take this path
        // too.
        numColors = clrUsed != 0 ? clrUsed : max;
    }
    size_t tableBytes = size_t(numColors) * tableEntry;
    if (size_t(after - p) + tableBytes > size) return BadFormat();
    LONG stride = ((width * bitCount + 31) / 32) * 4;
    size_t imageBytes = size_t(stride) * size_t(rows);
    // An offset of 0 is read as pixels directly behind the table. Otherwise the offset may leave a
    // gap, which is skipped, but it may not point back into header, masks or table.
    size_t pixelStart = offBits != 0 ? offBits : size_t(after - p) + tableBytes;
    // The middle test keeps the subtraction in the last one from wrapping when the offset lies
    // beyond the data.
    if (pixelStart < size_t(after - p) + tableBytes || pixelStart > size || size - pixelStart < imageBytes)
        return BadFormat();

    // Keep the masks of the common layouts as the plain forms.
    DWORD outCompression = compression;
    // Without masks, BI_RGB already means 8-8-8 at 32 bits and 5-5-5 at 16, so dropping these
    // masks loses nothing and makes the block 12 bytes smaller. 5-6-5 masks have to stay.
    if (compression == BI_BITFIELDS && bitCount == 32 && std::equal(masks, masks + 3, kMasks888))
        outCompression = BI_RGB;
    if (compression == BI_BITFIELDS && bitCount == 16 && std::equal(masks, masks + 3, kMasks555))
        outCompression = BI_RGB;
    BITMAPINFO* dib = AllocateDib(width, rows, topDown, bitCount, outCompression, numColors);
    if (dib == nullptr) return nullptr;
    if (outCompression == BI_BITFIELDS) SetMasks(dib, masks);
    RGBQUAD* table = ColorTable(dib);
    for (UINT i = 0; i < numColors; ++i) {
        // The step is 3 bytes for a core header and 4 otherwise. Both begin blue, green, red, so
        // the same three reads serve, and a fourth byte in the file is not carried over.
        const BYTE* e = after + i * tableEntry;
        table[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    // The rows go over as stored: the padding rule is the same in file and block, and biHeight's
    // sign already records their order.
    memcpy(dibBits(dib), p + pixelStart, imageBytes);
    return dib;
}

BITMAPINFO* dibReadFile(LPCSTR path) {
    std::string host, contents;
    if (!MapPathToHost(path, &host)) return nullptr;
    if (!ReadWholeFile(host, &contents)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return dibReadMemory(contents.data(), contents.size());
}

BOOL dibWriteFile(LPCSTR path, const BITMAPINFO* dib) {
    // The block's own header is tested first, because the sizes computed below and the reads from
    // the block depend on it.
    if (dib == nullptr || !ValidFormat(dibWidth(dib), dibHeight(dib), dibBitCount(dib))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host;
    if (!MapPathToHost(path, &host)) return FALSE;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    size_t headerSize = dibHeaderSize(dib);
    size_t imageBytes = size_t(dibStride(dib)) * size_t(dibHeight(dib));
    std::string out;
    out.reserve(kFileHeaderSize + headerSize + imageBytes);
    out += "BM";
    // The total covers all parts: a 2 x 2 picture at 8 bits with 256 colours gives 14 + 1064 + 8 =
    // 1086.
    Put32(out, DWORD(kFileHeaderSize + headerSize + imageBytes));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, DWORD(kFileHeaderSize + headerSize));
    Put32(out, kInfoHeaderSize);
    Put32(out, DWORD(h.biWidth));
    // Written with its sign, so a top-down DIB becomes a top-down file and its rows need no
    // reversal.
    Put32(out, DWORD(h.biHeight));
    Put16(out, 1);
    Put16(out, h.biBitCount);
    Put32(out, h.biCompression);
    Put32(out, DWORD(imageBytes));
    Put32(out, DWORD(h.biXPelsPerMeter));
    Put32(out, DWORD(h.biYPelsPerMeter));
    Put32(out, dibNumColors(dib));
    Put32(out, 0);
    const BYTE* rest = reinterpret_cast<const BYTE*>(dib) + kInfoHeaderSize;
    // Masks and colour table follow the 40-byte header in the block just as in a file, so they are
    // appended unchanged; for 24-bit pixels this length is 0.
    out.append(reinterpret_cast<const char*>(rest), headerSize - kInfoHeaderSize);
    out.append(reinterpret_cast<const char*>(dibBits(dib)), imageBytes);
    if (!WriteWholeFileAtomically(host, out)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// ---- conversions through GDI

// A DIB section of the DIB's format in a memory DC, for GDI to draw and convert into.
struct CScratch {
    // Members start as null and are filled in order, so the destructor can tell how far a failed
    // constructor got.
    HDC dc = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    explicit CScratch(const BITMAPINFO* format) {
        dc = CreateCompatibleDC(nullptr);
        if (dc == nullptr) return;
        section = CreateDIBSection(dc, format, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (section != nullptr) old = SelectObject(dc, section);
    }
    ~CScratch() {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        if (old != nullptr) SelectObject(dc, old);
        if (section != nullptr) DeleteObject(section);
        if (dc != nullptr) DeleteDC(dc);
    }
    bool Ok() const { return section != nullptr && bits != nullptr; }
};

BITMAPINFO* dibTile(const BITMAPINFO* dib, LONG width, LONG height, WORD bitCount) {
    // The size must be positive, since the tiling loops advance by it and would not end with a
    // step of 0.
    if (dib == nullptr || dibWidth(dib) <= 0 || dibHeight(dib) <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A palette depth keeps the source's colours where it has some.
    PALETTEENTRY colors[256] = {};
    UINT n = 0;
    if (bitCount <= 8 && dibBitCount(dib) <= 8) {
        n = std::min(dibNumColors(dib), 1u << bitCount);
        const RGBQUAD* table = ColorTable(dib);
        for (UINT i = 0; i < n; ++i)
            colors[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    }
    BITMAPINFO* out = dibCreate(width, height, bitCount, colors, n);
    if (out == nullptr) return nullptr;
    // Built from out's own header, the section has the same stride, row order and colour table,
    // which is why its bits can later be copied back in one piece.
    CScratch scratch(out);
    if (!scratch.Ok()) {
        dibFree(out);
        return nullptr;
    }
    LONG w = dibWidth(dib), h = dibHeight(dib);
    // A 3 x 2 picture over 7 x 5 is drawn at x = 0, 3, 6 and y = 0, 2, 4; what passes the right or
    // bottom edge is clipped by the section.
    for (LONG y = 0; y < height; y += h)
        for (LONG x = 0; x < width; x += w) dibDraw(scratch.dc, x, y, dib, DIB_RGB_COLORS);
    memcpy(dibBits(out), scratch.bits, size_t(dibStride(out)) * size_t(height));
    return out;
}

BOOL dibColorsToIndices(BITMAPINFO* dib, const PALETTEENTRY* palette, UINT count) {
    if (dib == nullptr || palette == nullptr || count == 0 || dibBitCount(dib) > 8) return FALSE;
    RGBQUAD* table = ColorTable(dib);
    UINT n = dibNumColors(dib);
    std::vector<WORD> indices(n);
    for (UINT i = 0; i < n; ++i) {
        // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first palette entry
        // is always taken as a start.
        int best = 1 << 30;
        for (UINT k = 0; k < count; ++k) {
            int dr = int(table[i].rgbRed) - palette[k].peRed,
                dg = int(table[i].rgbGreen) - palette[k].peGreen,
                db = int(table[i].rgbBlue) - palette[k].peBlue;
            int d = dr * dr + dg * dg + db * db;
            // Strictly smaller, so among equally near colours the lowest index wins.
            if (d < best) {
                best = d;
                indices[i] = WORD(k);
            }
        }
    }
    // The indices take the first half of the table's space; the pixels do not move.
    memset(table, 0, size_t(n) * 4);
    memcpy(table, indices.data(), size_t(n) * 2);
    return TRUE;
}

BOOL dibCopyDIBSectionToDIB(HBITMAP section, BITMAPINFO* dib) {
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a DIB section; for an ordinary bitmap it returns
    // a smaller size, and the copy is refused.
    if (dib == nullptr || GetObject(section, sizeof(ds), &ds) != int(sizeof(ds))) return FALSE;
    if (ds.dsBm.bmWidth != dibWidth(dib) || ds.dsBm.bmHeight != dibHeight(dib)) return FALSE;
    bool sameRows = (ds.dsBmih.biHeight < 0) == (dib->bmiHeader.biHeight < 0);
    // With equal width, depth and row order the bytes line up and are copied raw. At palette
    // depths this copies pixel indices and leaves the DIB's colour table as it was.
    if (ds.dsBm.bmBitsPixel == dibBitCount(dib) && sameRows) {
        memcpy(dibBits(dib), ds.dsBm.bmBits, size_t(dibStride(dib)) * size_t(dibHeight(dib)));
        return TRUE;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    // The DIB's own header tells GDI which depth and row order to produce.
    int lines = GetDIBits(dc, section, 0, UINT(dibHeight(dib)), dibBits(dib), dib, DIB_RGB_COLORS);
    DeleteDC(dc);
    return lines == dibHeight(dib) ? TRUE : FALSE;
}

BOOL dibCopyToDibSection(const BITMAPINFO* dib, HBITMAP section) {
    DIBSECTION ds;
    if (dib == nullptr || GetObject(section, sizeof(ds), &ds) != int(sizeof(ds))) return FALSE;
    if (ds.dsBm.bmWidth != dibWidth(dib) || ds.dsBm.bmHeight != dibHeight(dib)) return FALSE;
    bool sameRows = (ds.dsBmih.biHeight < 0) == (dib->bmiHeader.biHeight < 0);
    // The same shortcut in the other direction: the section's colour table is not touched, so
    // indices then show in the section's colours.
    if (ds.dsBm.bmBitsPixel == dibBitCount(dib) && sameRows) {
        memcpy(ds.dsBm.bmBits, dibBits(dib), size_t(dibStride(dib)) * size_t(dibHeight(dib)));
        return TRUE;
    }
    int lines = SetDIBits(nullptr, section, 0, UINT(dibHeight(dib)), dibBits(dib), dib, DIB_RGB_COLORS);
    return lines == dibHeight(dib) ? TRUE : FALSE;
}

HBITMAP dibCreateSection(HDC hdc, const BITMAPINFO* dib, UINT usage) {
    if (dib == nullptr) return nullptr;
    void* bits = nullptr;
    // With DIB_PAL_COLORS the table's WORDs are looked up in the palette selected into hdc, so
    // that palette must be selected before the call. The section belongs to the caller, who
    // releases it with DeleteObject.
    HBITMAP section = CreateDIBSection(hdc, dib, usage, &bits, nullptr, 0);
    if (section == nullptr || bits == nullptr) return nullptr;
    memcpy(bits, dibBits(dib), size_t(dibStride(dib)) * size_t(dibHeight(dib)));
    return section;
}

// ---- drawing

int dibDraw(HDC hdc, int x, int y, const BITMAPINFO* dib, UINT usage) {
    if (dib == nullptr) return 0;
    LONG w = dibWidth(dib), h = dibHeight(dib);
    // Start row 0 and h rows hand over the whole picture at once; usage must match what the table
    // holds, colours or indices.
    return SetDIBitsToDevice(hdc, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), dibBits(dib), dib, usage);
}

int dibDrawStretched(HDC hdc, const RECT* rc, const BITMAPINFO* dib, UINT usage) {
    if (dib == nullptr || rc == nullptr) return 0;
    return StretchDIBits(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, 0, 0,
                         dibWidth(dib), dibHeight(dib), dibBits(dib), dib, usage, SRCCOPY);
}

// ---- palettes

PALETTEENTRY* palCopySystemPalette(int count) {
    if (count <= 0 || count > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* palette =
        static_cast<PALETTEENTRY*>(memAlloc_rel(size_t(count) * sizeof(PALETTEENTRY), PIXANDOR_BLOCK_TAG));
    if (palette == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (GetSystemPaletteEntries(nullptr, 0, UINT(count), palette) != UINT(count)) {
        // The block is released here because the caller gets only null and could not free it.
        memFree_rel(palette);
        return nullptr;
    }
    return palette;
}

void palFree(PALETTEENTRY* palette) {
    memFree_rel(palette);
}

BOOL palColorsFromDIB(const BITMAPINFO* dib, PALETTEENTRY* palette, int first, int last) {
    if (dib == nullptr || palette == nullptr || first < 0 || last < first || last > 255) return FALSE;
    UINT n = dibNumColors(dib);
    if (n == 0) return FALSE;
    const RGBQUAD* table = ColorTable(dib);
    // Stops at the shorter of range and table: with 16 colours and the range 10 to 245, entries 10
    // to 15 are copied and the rest of the palette stays.
    for (int i = first; i <= last && UINT(i) < n; ++i)
        palette[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    return TRUE;
}

// The range only chooses the flags. All 256 entries are read, so palette must hold 256 even when
// first and last span fewer.
HPALETTE palCreateCustomPalette(const PALETTEENTRY* palette, int first, int last) {
    if (palette == nullptr || first < 0 || last < first || last > 255) return nullptr;
    // LOGPALETTE already contains one entry, hence 255 more: 8 + 1020 = 1028 bytes.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        lp->palPalEntry[i] = palette[i];
        // Flags are set anew for each entry; those in the caller's copy are not passed on.
        lp->palPalEntry[i].peFlags = (i >= first && i <= last) ? PC_NOCOLLAPSE : 0;
    }
    return CreatePalette(lp);
}
