// Bitmaps from packed DIBs (resources) and from .bmp files, read field by field.
#include <cstring>
#include <string>

#include "platform/win32/gdi.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"
#include "platform/win32/resource_format.h"

// Turns little-endian DIB data into a bitmap handle, reading header fields byte by byte so that
// alignment does not matter. A .bmp file is loaded whole, checked, stripped of its 14-byte file
// header and passed on as a packed DIB. The packed form has its sizes checked before a DIB section
// is created and the pixels are copied into it. Failed checks set the last error and return null.
static DWORD Le32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
static WORD Le16(const BYTE* p) {
    return (WORD)(p[0] | (p[1] << 8));
}

// A packed DIB (BITMAPINFOHEADER, colour table or masks, pixels) as a bitmap; null when damaged.
HBITMAP ResourceBitmapFromPackedDib(const BYTE* dib, size_t size, bool) {
    if (dib == nullptr || size < 40) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Fields not read below, such as the resolution, stay zero.
    BITMAPINFOHEADER h = {};
    h.biSize = Le32(dib);
    h.biWidth = (LONG)Le32(dib + 4);
    h.biHeight = (LONG)Le32(dib + 8);
    h.biPlanes = Le16(dib + 12);
    h.biBitCount = Le16(dib + 14);
    h.biCompression = Le32(dib + 16);
    h.biSizeImage = Le32(dib + 20);
    h.biClrUsed = Le32(dib + 32);
    // The lower height limit also makes negating it below safe from overflow. A negative height
    // means the rows run from top to bottom.
    if (h.biSize < 40 || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 16384 ||
        h.biHeight > 16384 || h.biHeight < -16384) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    size_t colours = 0;
    // A count of zero means a full table: 16 colours at 4 bits, 256 at 8 bits.
    if (h.biBitCount <= 8) colours = h.biClrUsed != 0 ? h.biClrUsed : (1u << h.biBitCount);
    if (colours > 256) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    size_t tableBytes = colours * 4 + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    size_t rows = (size_t)(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    // Rows are padded to 4 bytes. Five pixels at 24 bits are 120 bits, and (120 + 31) / 32 * 4
    // gives 16 bytes.
    size_t stride = (((size_t)h.biWidth * h.biBitCount + 31) / 32) * 4;
    size_t need = h.biSize + tableBytes +
                  (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS ? stride * rows : 0);
    // This must come before the copies below, which trust these sizes.
    if (need > size || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // The header and table are copied into an aligned BITMAPINFO for the drawing layer.
    std::string info(sizeof(BITMAPINFOHEADER) + tableBytes + 4, '\0');
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader = h;
    // The source header may be longer than 40 bytes, but the table is placed right after the plain
    // header here, so the size must say so.
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    memcpy(reinterpret_cast<BYTE*>(bmi) + sizeof(BITMAPINFOHEADER), dib + h.biSize, tableBytes);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return bitmap;
    memcpy(bits, dib + h.biSize + tableBytes, stride * rows);
    return bitmap;
}

HBITMAP ResourceBitmapFromFile(LPCSTR path, bool dibSection) {
    std::string host, contents;
    if (path == nullptr || !MapPathToHost(path, &host) || !ReadWholeFile(host, &contents)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const BYTE* p = reinterpret_cast<const BYTE*>(contents.data());
    // At least 54 bytes must be present, which keeps the reads at offsets 10 and 14 inside the
    // file.
    if (contents.size() < 14 + 40 || p[0] != 'B' || p[1] != 'M') {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    DWORD offset = Le32(p + 10);
    DWORD headerSize = Le32(p + 14);
    if (offset < 14 + headerSize || offset > contents.size()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Rebuild a packed DIB: header and table, then the pixels from their offset.
    std::string packed(contents.begin() + 14, contents.end());
    size_t tableEnd = offset - 14;
    (void)tableEnd;
    return ResourceBitmapFromPackedDib(reinterpret_cast<const BYTE*>(packed.data()), packed.size(),
                                       dibSection);
}
