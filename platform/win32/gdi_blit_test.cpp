// Block transfers, DIB sections at every depth, DIB-to-device calls and GetDIBits / SetDIBits.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/gdi_test_canvas.h"

namespace {

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

// A pixel pattern that differs everywhere: (x*37, y*59, x*y) modulo 256.
COLORREF PatternAt(int x, int y) {
    // 37 and 59 are odd, so red alone tells 256 neighbouring columns apart and green 256 rows; a
    // copy shifted by one pixel cannot pass unnoticed. Pixel (7, 5) gives 259, 295 and 35, stored
    // as (3, 39, 35).
    return RGB((x * 37) & 0xFF, (y * 59) & 0xFF, (x * y) & 0xFF);
}

void Paint(TestCanvas& c) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) SetPixel(c.dc, x, y, PatternAt(x, y));
}

TEST(GdiBlit, BitBltCopiesAndIsClippedToTheDestination) {
    TestCanvas src(8, 8), dst(6, 6);
    Paint(src);
    // The 8 x 8 request overruns both canvases: only 4 x 3 pixels fit below and right of (2, 3).
    // Destination (5, 5) must show source (4, 3), and everything left of or above the corner stays
    // white.
    ASSERT_TRUE(BitBlt(dst.dc, 2, 3, 8, 8, src.dc, 1, 1, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.At(x, y), (x >= 2 && y >= 3) ? PatternAt(x - 2 + 1, y - 3 + 1) : WHITE)
                << x << "," << y;
}

TEST(GdiBlit, OverlappingCopyInsideOneBitmapScrollsLikeAMove) {
    // Both directions are needed, because a copy that walks rows in one fixed order goes wrong in
    // only one of them.
    for (int dy : {-2, 2}) {
        TestCanvas c(10, 10);
        Paint(c);
        // The source rows are 2 to 7. With dy = 2 they land on 4 to 9, so rows 4 to 7 are both
        // read and overwritten.
        ASSERT_TRUE(BitBlt(c.dc, 1, 2 + dy, 6, 6, c.dc, 0, 2, SRCCOPY));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(c.At(1 + x, 2 + dy + y), PatternAt(x, 2 + y)) << dy << ":" << x << "," << y;
    }
}

TEST(GdiBlit, StretchBltEnlargesShrinksAndMirrors) {
    TestCanvas src(4, 3), big(8, 6), flipped(4, 3);
    Paint(src);
    // Doubling both sizes turns each source pixel into a 2 x 2 block, hence the halved coordinates
    // in the check.
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 8, 6, src.dc, 0, 0, 4, 3, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(big.At(x, y), PatternAt(x / 2, y / 2));
    // A width of -4 from x = 3 covers columns 3 down to 0, so the picture is mirrored in place:
    // column 0 shows source column 3.
    ASSERT_TRUE(StretchBlt(flipped.dc, 3, 0, -4, 3, src.dc, 0, 0, 4, 3, SRCCOPY));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(flipped.At(x, y), PatternAt(3 - x, y));
    TestCanvas small(2, 3);
    // Shrinking 8 columns to 2 picks columns 0 and 4 of big, which came from source columns 0 and
    // 2; rows 0, 2 and 4 came from rows 0, 1 and 2.
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 3, big.dc, 0, 0, 8, 6, SRCCOPY));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(small.At(x, y), PatternAt(x * 2, y));
}

// Raster operations against their documented Boolean formulas (P pattern, S source, D destination).
TEST(GdiBlit, RasterOperationsFollowTheirFormulas) {
    // The red bytes 0x33, 0x55 and 0x0F run through all eight combinations of a pattern, a source
    // and a destination bit, so one pixel checks the full truth table of each operation. For
    // SRCERASE, red becomes 0x55 & ~0x0F = 0x50.
    const DWORD p = 0x3366CC, s = 0x55AA0F, d = 0x0FF00F;
    // Each formula works on plain 0xRRGGBB numbers and may set bits above the colour, as ~S does;
    // they are masked off before the comparison.
    struct Case {
        DWORD rop;
        std::function<DWORD(DWORD, DWORD, DWORD)> f;
    } cases[] = {
        {SRCCOPY, [](DWORD, DWORD S, DWORD) { return S; }},
        {SRCPAINT, [](DWORD, DWORD S, DWORD D) { return S | D; }},
        {SRCAND, [](DWORD, DWORD S, DWORD D) { return S & D; }},
        {SRCINVERT, [](DWORD, DWORD S, DWORD D) { return S ^ D; }},
        {SRCERASE, [](DWORD, DWORD S, DWORD D) { return S & ~D; }},
        {NOTSRCCOPY, [](DWORD, DWORD S, DWORD) { return ~S; }},
        {NOTSRCERASE, [](DWORD, DWORD S, DWORD D) { return ~(S | D); }},
        {MERGECOPY, [](DWORD P, DWORD S, DWORD) { return P & S; }},
        {MERGEPAINT, [](DWORD, DWORD S, DWORD D) { return ~S | D; }},
        {PATCOPY, [](DWORD P, DWORD, DWORD) { return P; }},
        {PATPAINT, [](DWORD P, DWORD S, DWORD D) { return P | ~S | D; }},
        {PATINVERT, [](DWORD P, DWORD, DWORD D) { return P ^ D; }},
        {DSTINVERT, [](DWORD, DWORD, DWORD D) { return ~D; }},
        {BLACKNESS, [](DWORD, DWORD, DWORD) { return 0u; }},
        {WHITENESS, [](DWORD, DWORD, DWORD) { return 0xFFFFFFu; }},
        {0x00B8074Au, [](DWORD P, DWORD S, DWORD D) { return (P & ~S) | (D & S); }}, // PSDPxax
    };
    // A COLORREF keeps red in its lowest byte, so the 0xRRGGBB numbers have to be rearranged.
    auto ref = [](DWORD rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); };
    for (const Case& k : cases) {
        TestCanvas src(1, 1, ref(s)), dst(1, 1, ref(d));
        HBRUSH brush = CreateSolidBrush(ref(p));
        // The brush selected into the destination DC is the pattern operand, so it must be in
        // place before the BitBlt.
        HGDIOBJ old = SelectObject(dst.dc, brush);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, k.rop));
        EXPECT_EQ(dst.At(0, 0), ref(k.f(p, s, d) & 0xFFFFFF)) << std::hex << k.rop;
        // The old brush goes back first, because a brush must not be deleted while it is selected
        // into a DC.
        SelectObject(dst.dc, old);
        DeleteObject(brush);
    }
}

TEST(GdiBlit, MonochromeBitmapsUseTheTextAndBackgroundColours) {
    // The canvas starts out white, so columns 0 and 2 match the white background colour set
    // further down, and the two dark pixels at 1 and 3 do not.
    TestCanvas src(4, 1);
    SetPixel(src.dc, 1, 0, RGB(9, 9, 9));
    SetPixel(src.dc, 3, 0, RGB(9, 9, 9));
    HDC monoDc = CreateCompatibleDC(src.dc);
    HBITMAP mono = CreateCompatibleBitmap(monoDc, 4, 1); // a fresh memory DC makes monochrome bitmaps
    BITMAP bm;
    // GetObject returns the number of bytes it filled in.
    ASSERT_EQ(GetObject(mono, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HGDIOBJ old = SelectObject(monoDc, mono);
    // Colour to monochrome: the source's background colour becomes white, the rest black.
    SetBkColor(src.dc, WHITE);
    BitBlt(monoDc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
    // Monochrome to colour: black takes the text colour, white the background colour.
    TestCanvas out(4, 1);
    // On the way back the colours come from the destination DC, so they are set on out and not on
    // monoDc. Neither is black or white, which shows that the bits were really translated.
    SetTextColor(out.dc, RGB(255, 0, 0));
    SetBkColor(out.dc, RGB(0, 0, 255));
    BitBlt(out.dc, 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(out.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(out.At(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(out.At(3, 0), RGB(255, 0, 0));
    SelectObject(monoDc, old);
    DeleteObject(mono);
    DeleteDC(monoDc);
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour) {
    // The outer two pixels hold the key colour and the middle one does not, so only the middle of
    // the destination may change.
    TestCanvas src(3, 1, RGB(255, 0, 255)), dst(3, 1, RGB(1, 2, 3));
    SetPixel(src.dc, 1, 0, RGB(7, 8, 9));
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(dst.At(1, 0), RGB(7, 8, 9));
    EXPECT_EQ(dst.At(2, 0), RGB(1, 2, 3));
}

TEST(GdiBlit, PatBltPaintsWithTheBrush) {
    TestCanvas c(4, 4);
    HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
    SelectObject(c.dc, b);
    PatBlt(c.dc, 1, 1, 2, 2, PATCOPY);
    // DSTINVERT ignores the brush still selected: column 0 turns from white to black, not to a
    // shade of green.
    PatBlt(c.dc, 0, 0, 1, 4, DSTINVERT);
    EXPECT_EQ(c.At(1, 1), RGB(0, 128, 0));
    EXPECT_EQ(c.At(0, 2), BLACK);
    EXPECT_EQ(c.At(3, 3), WHITE);
    // Selecting a stock brush releases b from the DC, so that it can be deleted.
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
}

// ---- DIB sections

struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

DibInfo MakeInfo(int w, int h, WORD bpp, DWORD compression = BI_RGB) {
    // Zero fill leaves biSizeImage and biClrUsed at 0, which BI_RGB formats allow; a test that
    // needs a shorter colour table sets the count itself.
    DibInfo info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = w;
    // A negative h asks for top-down rows.
    info.header.biHeight = h;
    info.header.biPlanes = 1;
    info.header.biBitCount = bpp;
    info.header.biCompression = compression;
    return info;
}

TEST(GdiDibSection, ThirtyTwoBitRowsAreTopDownOrBottomUpAsAsked) {
    for (int sign : {1, -1}) {
        DibInfo info = MakeInfo(3, 2 * sign, 32);
        HDC dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        HBITMAP section =
            CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(section, nullptr);
        HGDIOBJ old = SelectObject(dc, section);
        // Drawing goes through the DC and is then looked up in memory; the write to p below goes
        // the opposite way, so both paths must agree on the row order.
        SetPixel(dc, 2, 0, RGB(0x11, 0x22, 0x33)); // top row, last column
        DWORD* p = static_cast<DWORD*>(bits);
        // In DWORDs: a row is 3 pixels wide, so the second row in memory begins at index 3.
        size_t topRow = sign > 0 ? 3 : 0; // a bottom-up section keeps its top row last
        // In memory a pixel reads 0x00RRGGBB, the reverse of the channel order in a COLORREF.
        EXPECT_EQ(p[topRow + 2], 0x00112233u) << sign;
        p[(sign > 0 ? 0 : 3) + 1] = 0x00445566; // bottom row, middle column
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0x44, 0x55, 0x66));
        DIBSECTION ds;
        ASSERT_EQ(GetObject(section, sizeof(ds), &ds), int(sizeof(ds)));
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        // 3 pixels of 4 bytes make 12 bytes per row, and two rows the 24 of biSizeImage.
        EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
        EXPECT_EQ(ds.dsBmih.biHeight, 2 * sign);
        EXPECT_EQ(ds.dsBmih.biSizeImage, 24u);
        // The section is released from the DC before it is deleted. Its pixel memory goes with it,
        // so p and bits must not be used after that.
        SelectObject(dc, old);
        DeleteObject(section);
        DeleteDC(dc);
    }
}

TEST(GdiDibSection, PaletteColourTableTakesTheDcPalette) {
    // LOGPALETTE already contains one entry, so 255 more make 256.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    // Entry i is (255 - i, i, 7), so each index has a colour of its own that can be worked out in
    // the checks.
    for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(255 - i), BYTE(i), 7, 0};
    HPALETTE palette = CreatePalette(lp);
    HDC dc = CreateCompatibleDC(nullptr);
    // Must come before CreateDIBSection, since DIB_PAL_COLORS takes the colours from the palette
    // selected into the DC.
    SelectPalette(dc, palette, FALSE);
    DibInfo info = MakeInfo(4, -1, 8);
    // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of RGBQUADs; here index i
    // simply names entry i.
    WORD* indices = reinterpret_cast<WORD*>(info.colors);
    for (int i = 0; i < 256; ++i) indices[i] = WORD(i);
    void* bits = nullptr;
    HBITMAP section =
        CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_PAL_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    // Index 3 stands for (255 - 3, 3, 7) = (252, 3, 7).
    static_cast<BYTE*>(bits)[0] = 3;
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(252, 3, 7));
    // Drawing picks the nearest colour of the table.
    SetPixel(dc, 1, 0, RGB(100, 155, 7));
    // Entry 155 is exactly (100, 155, 7), so the nearest match is not in doubt.
    EXPECT_EQ(static_cast<BYTE*>(bits)[1], 155);
    RGBQUAD table[2];
    // Reads entries 10 and 11; red of entry 10 is 255 - 10 = 245.
    EXPECT_EQ(GetDIBColorTable(dc, 10, 2, table), 2u);
    EXPECT_EQ(table[0].rgbRed, 245);
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
    DeleteObject(palette);
}

TEST(GdiDibSection, BadFormatsAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Starts out non-null, so the check after the first refusal shows that the call itself cleared
    // the pointer.
    void* bits = reinterpret_cast<void*>(1);
    // In turn: no width, no height, a depth that does not exist, bit fields at 24 bits, run-length
    // compression, an excessive width, and a size of 40000 * 40000 * 4 = 6,400,000,000 bytes, more
    // than 32 bits can count.
    struct Case {
        LONG w, h;
        WORD bpp;
        DWORD compression;
    } cases[] = {{0, 4, 32, BI_RGB},        {4, 0, 32, BI_RGB}, {4, 4, 7, BI_RGB},
                 {4, 4, 24, BI_BITFIELDS},  {4, 4, 8, BI_RLE8}, {100000, 4, 32, BI_RGB},
                 {40000, 40000, 32, BI_RGB}};
    for (const Case& k : cases) {
        DibInfo info = MakeInfo(k.w, k.h, k.bpp, k.compression);
        EXPECT_EQ(
            CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
            nullptr)
            << k.w << "x" << k.h << "x" << k.bpp;
        EXPECT_EQ(bits, nullptr);
    }
    DeleteDC(dc);
}

// A DIB in memory drawn at every depth gives the colours it stands for.
TEST(GdiDibToDevice, StretchDibitsReadsEveryDepthAndCountsBottomUpRowsFromTheBottom) {
    // 2 x 2 pixels: top row red, green; bottom row blue, white.
    const COLORREF want[2][2] = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), WHITE}};
    struct Depth {
        WORD bpp;
        DWORD compression;
        // Each row is padded to 4 bytes. At 4 bits the left pixel is the high half of the byte, so
        // 0x23 is blue, white; at 16 bits the bytes are low first, so 0xFF, 0x7F is 0x7FFF, white
        // in 5-5-5.
        std::vector<BYTE> rows;   // bottom row first
        std::vector<DWORD> extra; // colour table or masks
    } depths[] = {
        {8, BI_RGB, {2, 3, 0, 0, 0, 1, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
        {4, BI_RGB, {0x23, 0, 0, 0, 0x01, 0, 0, 0}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
        {16, BI_RGB, {0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03}, {}},
        {16, BI_BITFIELDS, {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}, {0xF800, 0x07E0, 0x001F}},
        {24, BI_RGB, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0}, {}},
        {32, BI_RGB, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}, {}},
    };
    for (const Depth& d : depths) {
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + d.extra.size() * 4);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        *h = MakeInfo(2, 2, d.bpp, d.compression).header;
        // Only four colours follow the header, so the count has to be given; 0 would stand for a
        // full table of 16 or 256.
        h->biClrUsed = d.bpp <= 8 ? DWORD(d.extra.size()) : 0;
        for (size_t i = 0; i < d.extra.size(); ++i) {
            DWORD v = d.extra[i];
            BYTE* e = info.data() + sizeof(BITMAPINFOHEADER) + i * 4;
            // A colour table entry is stored blue, green, red, 0, while a mask is a whole DWORD.
            if (d.bpp <= 8) {
                e[0] = BYTE(v);
                e[1] = BYTE(v >> 8);
                e[2] = BYTE(v >> 16);
                e[3] = 0;
            } else {
                memcpy(e, &v, 4);
            }
        }
        // Black is not among the wanted colours, so a pixel that was never drawn fails the check.
        TestCanvas c(2, 2, BLACK);
        ASSERT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, 0, 2, 2, d.rows.data(),
                                reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY),
                  2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(c.At(x, y), want[y][x]) << d.bpp << " " << x << "," << y;
        // The bottom row alone is source row 0 of a bottom-up DIB.
        TestCanvas one(2, 1, BLACK);
        // One source row from ySrc = 0 must be the bottom one, blue and white, although it is
        // drawn at the top of the canvas.
        StretchDIBits(one.dc, 0, 0, 2, 1, 0, 0, 2, 1, d.rows.data(),
                      reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(one.At(0, 0), want[1][0]) << d.bpp;
    }
}

TEST(GdiDibToDevice, OneBitDibsUseTheirTwoColours) {
    DibInfo info = MakeInfo(3, 2, 1);
    info.header.biClrUsed = 2;
    // RGBQUAD lists blue first, so this is red.
    info.colors[0] = RGBQUAD{0, 0, 255, 0};
    info.colors[1] = RGBQUAD{255, 255, 255, 0};
    // The leftmost pixel is the highest bit: 0x40 starts 010 and 0xA0 starts 101. Three pixels
    // need one byte, padded to four.
    const BYTE rows[8] = {0x40, 0, 0, 0, 0xA0, 0, 0, 0}; // bottom row 0 1 0, top row 1 0 1
    TestCanvas c(3, 2, BLACK);
    SetDIBitsToDevice(c.dc, 0, 0, 3, 2, 0, 0, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&info),
                      DIB_RGB_COLORS);
    EXPECT_EQ(c.At(0, 0), WHITE);
    EXPECT_EQ(c.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(2, 0), WHITE);
    EXPECT_EQ(c.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 1), WHITE);
}

TEST(GdiDibToDevice, SetDibitsToDeviceInBandsEqualsOneCall) {
    const int w = 5, h = 6;
    DibInfo info = MakeInfo(w, h, 32);
    std::vector<DWORD> rows(w * h);
    // The largest i is 29, giving channels 87, 145 and 203; no byte carries into the next, so all
    // 30 pixels have different colours.
    for (int i = 0; i < w * h; ++i) rows[i] = DWORD(i * 0x030507);
    TestCanvas whole(w, h, BLACK), bands(w, h, BLACK);
    EXPECT_EQ(SetDIBitsToDevice(whole.dc, 0, 0, w, h, 0, 0, 0, h, rows.data(),
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
              h);
    // Each call repeats the full header and destination rectangle and passes only the bits of its
    // own two scans. Counting from the bottom, scans 2 and 3 belong on canvas rows 3 and 2, and a
    // band must leave the rows of the others alone.
    for (int start = 0; start < h; start += 2)
        SetDIBitsToDevice(bands.dc, 0, 0, w, h, 0, 0, start, 2, rows.data() + start * w,
                          reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(bands.At(x, y), whole.At(x, y)) << x << "," << y;
            // The bands are compared with the single call, and this ties the single call to the
            // data: canvas row 0 is the last row in memory, index (6 - 1 - 0) * 5 = 25 onwards.
            DWORD v = rows[(h - 1 - y) * w + x];
            EXPECT_EQ(whole.At(x, y), RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
        }
}

TEST(GdiDibBits, GetDibitsConvertsAndSetDibitsWritesBack) {
    TestCanvas c(5, 3);
    Paint(c);
    // A bit count of 0 asks for the format only: the header is filled in, no pixels are copied,
    // and the result is the bitmap's height.
    DibInfo info = MakeInfo(0, 0, 0);
    ASSERT_EQ(GetDIBits(c.dc, c.bitmap, 0, 3, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
              3);
    EXPECT_EQ(info.header.biWidth, 5);
    EXPECT_EQ(info.header.biBitCount, 32);
    DibInfo rgb = MakeInfo(5, 3, 24);
    // 5 pixels of 3 bytes are 15, padded to 16 bytes per row.
    std::vector<BYTE> pixels(16 * 3);
    ASSERT_EQ(
        GetDIBits(c.dc, c.bitmap, 0, 3, pixels.data(), reinterpret_cast<BITMAPINFO*>(&rgb), DIB_RGB_COLORS),
        3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const BYTE* p = pixels.data() + (2 - y) * 16 + x * 3; // bottom-up rows of 16 bytes
            // 24-bit pixels are stored blue, green, red, hence the reversed indices.
            EXPECT_EQ(RGB(p[2], p[1], p[0]), PatternAt(x, y));
        }
    // Starting from black, a pixel that SetDIBits missed would show, except (0, 0), which is black
    // in the pattern too.
    TestCanvas back(5, 3, BLACK);
    // The header goes back as GetDIBits left it, still bottom-up with a positive height, so both
    // calls must flip the rows alike for the picture to return upright.
    ASSERT_EQ(SetDIBits(back.dc, back.bitmap, 0, 3, pixels.data(), reinterpret_cast<BITMAPINFO*>(&rgb),
                        DIB_RGB_COLORS),
              3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back.At(x, y), PatternAt(x, y));
}

} // namespace
