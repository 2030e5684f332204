// Pixandor, the bitmap and palette library: device-independent bitmaps in memory, BMP files,
// palettes, conversions and drawing.
//
// A DIB here is one packed block: a 40-byte BITMAPINFOHEADER, the three channel masks when the
// compression is BI_BITFIELDS, the colour table (4 bytes an entry, biClrUsed entries, only at 8 bits
// and fewer), then the pixel rows (bottom-up unless biHeight is negative). dibBits gives the rows.
// Every block this library hands out (DIBs and palette copies) is a Heapwell block: release it
// with dibFree / palFree (or memFree_rel); a shared skin picture may be locked and unlocked with
// memResourceLock / memResourceUnlock. Paths are the program's Windows-form paths.
#pragma once

#include "platform/win32/gdi.h"

#define PIXANDOR_BLOCK_TAG 80 // Heapwell tag of the blocks this library makes
#define PIXANDOR_MAX_SIDE 32768
#define PIXANDOR_MAX_PIXELS (1u << 28)

// ---- DIB blocks

LONG dibWidth(const BITMAPINFO* dib);
LONG dibHeight(const BITMAPINFO* dib); // always positive
WORD dibBitCount(const BITMAPINFO* dib);
UINT dibNumColors(const BITMAPINFO* dib);
// Bytes of one pixel row, and of the header with masks and colour table.
LONG dibStride(const BITMAPINFO* dib);
size_t dibHeaderSize(const BITMAPINFO* dib);
// Whole block size, pixels included.
size_t dibSize(const BITMAPINFO* dib);
BYTE* dibBits(BITMAPINFO* dib);
const BYTE* dibBits(const BITMAPINFO* dib);
void dibFree(BITMAPINFO* dib);

// A new bottom-up DIB of zeroed pixels: 1, 4, 8, 16, 24 or 32 bits. At 8 bits and fewer the colour
// table takes `colors` (numColors entries, the rest black; null leaves it black); at 16 bits the
// pixels are 5-6-5 with BI_BITFIELDS masks; 32 bits is BI_RGB. Null on bad sizes or no memory.
BITMAPINFO* dibCreate(LONG width, LONG height, WORD bitCount, const PALETTEENTRY* colors, UINT numColors);
// A DIB made for a DIB section of the DC's palette: with DIB_PAL_COLORS the colour table holds the
// indices 0, 1, 2 ... as WORDs (CreateDIBSection(dc, dib, DIB_PAL_COLORS) then takes the DC
// palette's colours); with DIB_RGB_COLORS it holds `colors` as dibCreate does.
BITMAPINFO* dibCreateWithColors(LONG width, LONG height, WORD bitCount, UINT usage,
                                const PALETTEENTRY* colors, UINT numColors);
// A 16-bit (5-6-5) DIB, as the gradient backgrounds use.
BITMAPINFO* dibCreate16(LONG width, LONG height);
// A copy of a DIB block.
BITMAPINFO* dibDuplicate(const BITMAPINFO* dib);

// ---- BMP files

// Reads a BMP file: 1, 4, 8, 16, 24 and 32 bits, BI_RGB and BI_BITFIELDS, the 12-byte core header
// and the 40 to 124-byte info headers, bottom-up and top-down. Null for a missing or damaged file
// (last error ERROR_FILE_NOT_FOUND or ERROR_BAD_FORMAT); nothing is trusted before it is checked.
BITMAPINFO* dibReadFile(LPCSTR path);
BITMAPINFO* dibReadMemory(const void* data, size_t size);
// Writes a DIB as a BMP file (40-byte header), through a temporary file renamed over the old one.
BOOL dibWriteFile(LPCSTR path, const BITMAPINFO* dib);

// ---- conversions

// A new DIB of the given size and depth, the picture repeated over it from its top-left corner.
// The same depth keeps the colour table; another depth converts the colours (to a palette depth:
// the nearest colour of the source's table).
BITMAPINFO* dibTile(const BITMAPINFO* dib, LONG width, LONG height, WORD bitCount);
// Turns a palette-depth DIB into one drawn with DIB_PAL_COLORS: each colour-table entry becomes the
// index (a WORD) of the nearest of the palette's colours. The pixels stay. FALSE for DIBs without
// a colour table (16 bits and more: nothing to convert) and bad arguments.
BOOL dibColorsToIndices(BITMAPINFO* dib, const PALETTEENTRY* palette, UINT count);
// Copies the pixels of a DIB section into a DIB of the same size, and back; other depths convert
// the colours. FALSE when the sizes differ or a handle is bad.
BOOL dibCopyDIBSectionToDIB(HBITMAP section, BITMAPINFO* dib);
BOOL dibCopyToDibSection(const BITMAPINFO* dib, HBITMAP section);
// A DIB section holding a copy of the DIB (colour table as given by usage).
HBITMAP dibCreateSection(HDC hdc, const BITMAPINFO* dib, UINT usage);

// ---- drawing

// Draws the DIB at its own size with its top-left corner at (x, y); usage DIB_PAL_COLORS for a
// DIB whose colour table holds palette indices. Returns the rows drawn, 0 on failure.
int dibDraw(HDC hdc, int x, int y, const BITMAPINFO* dib, UINT usage);
// Draws the DIB stretched over a rectangle.
int dibDrawStretched(HDC hdc, const RECT* rc, const BITMAPINFO* dib, UINT usage);

// ---- palettes

// A copy of the first `count` entries (at most 256) of the system palette; null on failure.
PALETTEENTRY* palCopySystemPalette(int count);
void palFree(PALETTEENTRY* palette);
// Copies the DIB's colour-table entries first to last into the same entries of the palette.
// FALSE when the DIB has no colour table or the range is bad; entries the table lacks are kept.
BOOL palColorsFromDIB(const BITMAPINFO* dib, PALETTEENTRY* palette, int first, int last);
// A logical palette of 256 entries from the palette copy; entries first to last are the program's
// own colours (flag PC_NOCOLLAPSE), the rest the static colours as given.
HPALETTE palCreateCustomPalette(const PALETTEENTRY* palette, int first, int last);

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
