// Pixandor: BMP files against ImageMagick at every depth, damaged files, tiling, palettes and the
// DIB section copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/test_programs.h"
#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_test_canvas.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// Compares the library's reading, writing and drawing with pixels computed independently. The
// PixandorFiles fixture writes a source picture, lets ImageMagick convert or decode files, and
// compares the resulting RGB rows with what dibDraw puts on a canvas. The remaining tests build
// their input in memory: damaged files, a small tile, palettes and a DIB section. Heapwell's count
// of live blocks under the library's tag must be 0 at the end of the fixture, tile, palette and
// section tests, so each DIB and palette copy has to be freed before that.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out.write(data.data(), std::streamsize(data.size()));
}

// At this width rows need padding at each depth below 32 bits, for example 87 bytes padded to 88
// at 24 bits, so a wrong stride shifts the picture. Unequal sides expose swapped axes.
const int W = 29, H = 17;

COLORREF SourceAt(int x, int y) {
    // The channels stay within a byte over the whole picture: at most 28 * 9 = 252, 16 * 15 = 240
    // and 31 * 8 = 248.
    return RGB(x * 9, y * 15, ((x ^ y) * 8) & 0xFF);
}

class PixandorFiles : public ::testing::Test {
protected:
    // Must be declared before dir, which is initialised from it; members are built in declaration
    // order.
    test_support::CTempFolder folder{"pixandor"};
    fs::path dir = folder.Path();
    void SetUp() override {
        // A binary PPM: a text header, then RGB bytes from the top row down without padding.
        std::string ppm = "P6\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                COLORREF c = SourceAt(x, y);
                ppm += char(GetRValue(c));
                ppm += char(GetGValue(c));
                ppm += char(GetBValue(c));
            }
        WriteAll(dir / "source.ppm", ppm);
    }
    void TearDown() override { EXPECT_EQ(memLiveBlocks(PIXANDOR_BLOCK_TAG), 0u); }
    // ImageMagick's own reading of a picture file: 8-bit RGB rows.
    std::string Oracle(const fs::path& picture) {
        fs::path raw = dir / "oracle.rgb";
        EXPECT_EQ(RunProgram({"convert", picture.string(), "-depth", "8", "rgb:" + raw.string()}), 0);
        return ReadAll(raw);
    }
    // Draws a DIB on a 32-bit canvas and compares it with RGB rows.
    void ExpectPixels(const BITMAPINFO* dib, const std::string& rgb, const std::string& what) {
        // An ASSERT here leaves only this helper; the calling test goes on and still reaches its
        // dibFree.
        ASSERT_NE(dib, nullptr) << what;
        int w = dibWidth(dib), h = dibHeight(dib);
        ASSERT_EQ(rgb.size(), size_t(w) * h * 3) << what;
        TestCanvas c(w, h, RGB(1, 2, 3));
        ASSERT_EQ(dibDraw(c.dc, 0, 0, dib, DIB_RGB_COLORS), h) << what;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Unsigned, so channel values above 127 do not turn negative. Pixel (2, 1) of a
                // 29-wide picture starts at (29 + 2) * 3 = 93.
                const unsigned char* p =
                    reinterpret_cast<const unsigned char*>(rgb.data()) + (size_t(y) * w + x) * 3;
                // The counter sits behind the comparison, so it rises only on a mismatch; the
                // first three are printed and the total is checked below.
                if (c.At(x, y) != RGB(p[0], p[1], p[2]) && wrong++ < 3)
                    ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << c.At(x, y)
                                  << " vs " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
            }
        EXPECT_EQ(wrong, 0) << what;
    }
};

TEST_F(PixandorFiles, BmpFilesWrittenByImageMagickDecodeToItsPixels) {
    struct Case {
        std::vector<std::string> options;
        std::string format;
        WORD bits;
    } cases[] = {
        {{"-colors", "2", "-type", "Palette"}, "BMP3", 1},
        {{"-colors", "16", "-type", "Palette"}, "BMP3", 4},
        {{"-colors", "16", "-type", "Palette"}, "BMP2", 4}, // the 12-byte core header
        {{"-colors", "200", "-type", "Palette", "-compress", "none"}, "BMP3", 8},
        {{"-define", "bmp:subtype=RGB555"}, "BMP", 16}, // masks inside the 124-byte header
        {{"-define", "bmp:subtype=RGB565"}, "BMP", 16},
        {{"-type", "TrueColor"}, "BMP3", 24},
        {{"-alpha", "on", "-type", "TrueColorAlpha"}, "BMP", 32},
    };
    for (const Case& k : cases) {
        // Both 16-bit cases get the name BMP_16.bmp. That works because each file is decoded and
        // compared before the next case overwrites it.
        std::string name = k.format + "_" + std::to_string(k.bits) + ".bmp";
        fs::path file = dir / name;
        std::vector<std::string> args = {"convert", (dir / "source.ppm").string()};
        args.insert(args.end(), k.options.begin(), k.options.end());
        args.push_back(k.format + ":" + file.string());
        ASSERT_EQ(RunProgram(args), 0) << name;
        BITMAPINFO* dib = dibReadFile(file.c_str());
        ASSERT_NE(dib, nullptr) << name;
        EXPECT_EQ(dibBitCount(dib), k.bits) << name;
        EXPECT_EQ(dibWidth(dib), W);
        EXPECT_EQ(dibHeight(dib), H);
        ExpectPixels(dib, Oracle(file), name);
        dibFree(dib);
    }
}

TEST_F(PixandorFiles, TopDownFilesReadLikeBottomUpOnes) {
    fs::path file = dir / "t24.bmp";
    ASSERT_EQ(
        RunProgram({"convert", (dir / "source.ppm").string(), "-type", "TrueColor", "BMP3:" + file.string()}),
        0);
    std::string bytes = ReadAll(file);
    // Negate the height and reverse the rows.
    size_t off = size_t((unsigned char)bytes[10]) | size_t((unsigned char)bytes[11]) << 8;
    // 88 bytes a row, padding included; whole rows are moved, so the padding travels with them.
    size_t stride = ((W * 24 + 31) / 32) * 4;
    std::string flipped = bytes.substr(0, off);
    for (int r = H - 1; r >= 0; --r) flipped += bytes.substr(off + size_t(r) * stride, stride);
    int32_t negative = -H;
    // The height lies 8 bytes into the info header, at 14 + 8 = 22 in the file.
    memcpy(&flipped[22], &negative, 4);
    BITMAPINFO* dib = dibReadMemory(flipped.data(), flipped.size());
    ASSERT_NE(dib, nullptr);
    EXPECT_LT(dib->bmiHeader.biHeight, 0);
    // The expected rows come from the unflipped file: reversed rows and a negative height together
    // must give the same picture.
    ExpectPixels(dib, Oracle(file), "top-down");
    dibFree(dib);
}

TEST_F(PixandorFiles, WrittenFilesAreReadByImageMagickAsTheSamePixels) {
    for (WORD bits : {1, 4, 8, 16, 24, 32}) {
        PALETTEENTRY colors[256];
        for (int i = 0; i < 256; ++i) colors[i] = PALETTEENTRY{BYTE(i * 7), BYTE(255 - i), BYTE(i * 3), 0};
        // All 256 colours are passed at each depth; dibCreate takes as many as the table holds, 2
        // at 1 bit, and ignores them above 8 bits.
        BITMAPINFO* dib = dibCreate(W, H, bits, colors, 256);
        ASSERT_NE(dib, nullptr);
        // The section has the DIB's format, so SetPixel reduces the source colours to what that
        // depth can hold, and the copy back is a plain byte copy.
        HBITMAP section = dibCreateSection(nullptr, dib, DIB_RGB_COLORS);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, section);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) SetPixel(dc, x, y, SourceAt(x, y));
        SelectObject(dc, old);
        DeleteDC(dc);
        ASSERT_TRUE(dibCopyDIBSectionToDIB(section, dib));
        DeleteObject(section);
        fs::path file = dir / ("ours_" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(dibWriteFile(file.c_str(), dib));
        // The reference is ImageMagick's reading of the written file, not SourceAt, because
        // shallow depths have already changed the colours.
        ExpectPixels(dib, Oracle(file), "written " + std::to_string(bits));
        BITMAPINFO* back = dibReadFile(file.c_str());
        ASSERT_NE(back, nullptr);
        // Equal block sizes mean that the table length and the 5-6-5 masks survived the file as
        // well as the pixels.
        EXPECT_EQ(dibSize(back), dibSize(dib));
        EXPECT_EQ(memcmp(dibBits(back), dibBits(dib), size_t(dibStride(dib)) * H), 0);
        dibFree(back);
        dibFree(dib);
    }
}

// A valid 2 x 2 8-bit file, for damaging.
std::string SmallBmp() {
    // File header, info header, 256 colours of 4 bytes, and two rows of 2 pixels padded to 4
    // bytes: 1086 bytes. The colour count stays 0, which the reader takes as a full table.
    std::string f(14 + 40 + 1024 + 8, '\0');
    auto put32 = [&](size_t at, uint32_t v) { memcpy(&f[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { memcpy(&f[at], &v, 2); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, 14 + 40 + 1024);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    put16(26, 1);
    put16(28, 8);
    return f;
}

TEST(PixandorDamaged, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
    std::string good = SmallBmp();
    // The undamaged file has to be accepted first; otherwise the refusals below would prove
    // nothing.
    BITMAPINFO* ok = dibReadMemory(good.data(), good.size());
    ASSERT_NE(ok, nullptr);
    dibFree(ok);
    // Overwrites four bytes, which can span two fields: 0x00070001 at 26 keeps the plane count 1
    // and sets the depth to 7.
    auto with = [&](size_t at, uint32_t v) {
        std::string f = good;
        memcpy(&f[at], &v, 4);
        return f;
    };
    struct Case {
        std::string name, bytes;
    } cases[] = {
        {"truncated pixels", good.substr(0, good.size() - 1)},
        {"truncated header", good.substr(0, 30)},
        {"no signature", with(0, 0x00004D43)},
        {"zero width", with(18, 0)},
        {"negative width", with(18, uint32_t(-5))},
        {"huge width", with(18, 1000000)},
        {"huge height", with(22, 0x7FFFFFFF)},
        {"most negative height", with(22, 0x80000000)},
        {"too many colours", with(46, 300)},
        {"header past the end", with(14, 100000)},
        {"pixels past the end", with(10, 100000)},
        {"run-length compression", with(30, BI_RLE8)},
        {"bit fields at 8 bits", with(30, BI_BITFIELDS)},
        {"odd depth", with(26, 0x00070001)},
    };
    // The cases stop at different checks: 30 bytes leave 16 for a 40-byte header, 300 colours
    // exceed the 256 of 8 bits, and a pixel offset of 100000 lies beyond the 1086 bytes.
    for (const Case& k : cases) {
        BITMAPINFO* dib = dibReadMemory(k.bytes.data(), k.bytes.size());
        EXPECT_EQ(dib, nullptr) << k.name;
        dibFree(dib);
    }
    EXPECT_EQ(dibReadMemory(nullptr, 100), nullptr);
    EXPECT_EQ(dibReadFile("/nonexistent/folder/picture.bmp"), nullptr);
}

TEST(PixandorTile, TilingRepeatsThePictureAndKeepsOrConvertsItsColours) {
    PALETTEENTRY colors[4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
    BITMAPINFO* tile = dibCreate(3, 2, 8, colors, 4);
    BYTE* bits = dibBits(tile);
    const BYTE rows[2][3] = {{0, 1, 2}, {3, 2, 1}}; // top row, bottom row
    memcpy(bits, rows[1], 3);                       // bottom-up: the first row stored is the bottom one
    // The stride is 4 for 3 pixels, so the second stored row starts after one padding byte.
    memcpy(bits + dibStride(tile), rows[0], 3);
    BITMAPINFO* same = dibTile(tile, 7, 5, 8);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(dibBitCount(same), 8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            // Rows are stored from the bottom, so picture row y of five is stored row 4 - y.
            BYTE v = dibBits(same)[size_t(4 - y) * dibStride(same) + x];
            // Indices can be compared directly because the table is kept and the four colours used
            // are distinct, so each maps back to its own entry.
            EXPECT_EQ(v, rows[y % 2][x % 3]) << x << "," << y;
        }
    BITMAPINFO* deep = dibTile(tile, 7, 5, 16);
    ASSERT_NE(deep, nullptr);
    TestCanvas c(7, 5, RGB(1, 1, 1));
    dibDraw(c.dc, 0, 0, deep, DIB_RGB_COLORS);
    // Column 3 wraps to column 0 of the tile, index 0, which is red. Below, (5, 1) wraps to column
    // 2 of the second row, index 1, green. Channels of 0 and 255 survive 5-6-5 exactly.
    EXPECT_EQ(c.At(3, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(5, 1), RGB(0, 255, 0));
    EXPECT_EQ(c.At(6, 4), RGB(255, 0, 0));
    EXPECT_EQ(dibTile(nullptr, 4, 4, 8), nullptr);
    EXPECT_EQ(dibTile(tile, 0, 4, 8), nullptr);
    for (BITMAPINFO* d : {tile, same, deep}) dibFree(d);
    BITMAPINFO* wide = dibCreate16(5, 3);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->bmiHeader.biCompression, DWORD(BI_BITFIELDS));
    // 40 bytes of header and 12 of masks, with no colour table.
    EXPECT_EQ(dibHeaderSize(wide), 52u);
    dibFree(wide);
    EXPECT_EQ(memLiveBlocks(PIXANDOR_BLOCK_TAG), 0u);
}

TEST(PixandorPalette, ProgramPaletteFromTheSystemPaletteAndABitmap) {
    PALETTEENTRY* palette = palCopySystemPalette(256);
    ASSERT_NE(palette, nullptr);
    // The last system entry is white: 3 * 255 = 765.
    EXPECT_EQ(palette[255].peRed + palette[255].peGreen + palette[255].peBlue, 765);
    PALETTEENTRY colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = PALETTEENTRY{BYTE(i), BYTE(i / 2), BYTE(255 - i), 0};
    BITMAPINFO* pal = dibCreate(16, 16, 8, colors, 256);
    ASSERT_TRUE(palColorsFromDIB(pal, palette, 10, 245));
    EXPECT_EQ(palette[9].peRed, 166);   // a static colour stays
    EXPECT_EQ(palette[10].peRed, 10);   // the bitmap's from 10
    EXPECT_EQ(palette[245].peBlue, 10); // to 245
    EXPECT_EQ(palette[246].peRed, 255);
    HPALETTE hpal = palCreateCustomPalette(palette, 10, 245);
    ASSERT_NE(hpal, nullptr);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(hpal, 0, 256, entries), 256u);
    // Entry 100 came from the bitmap, whose green is i / 2.
    EXPECT_EQ(entries[100].peGreen, 50);
    EXPECT_EQ(entries[100].peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(entries[5].peFlags, 0);
    EXPECT_FALSE(palColorsFromDIB(pal, palette, 200, 100));
    BITMAPINFO* deep = dibCreate(2, 2, 24, nullptr, 0);
    EXPECT_FALSE(palColorsFromDIB(deep, palette, 10, 245));
    EXPECT_EQ(palCopySystemPalette(0), nullptr);
    EXPECT_EQ(palCopySystemPalette(257), nullptr);

    // Pictures converted to palette indices draw in the palette's colours.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectPalette(dc, hpal, FALSE);
    // Chosen one step of green away from palette entry 101, which is (101, 50, 154). Its squared
    // distance is 1, against 3 for entry 100 and 6 for entry 102.
    PALETTEENTRY near[2] = {{101, 49, 154, 0}, {0, 0, 0, 0}};
    BITMAPINFO* picture = dibCreate(2, 1, 8, near, 2);
    dibBits(picture)[1] = 1;
    ASSERT_TRUE(dibColorsToIndices(picture, palette, 256));
    // After the conversion the table space holds WORDs, so it has to be read as such and no longer
    // as RGBQUAD.
    EXPECT_EQ(reinterpret_cast<WORD*>(picture->bmiColors)[0], 101);
    TestCanvas c(2, 1);
    SelectPalette(c.dc, hpal, FALSE);
    dibDraw(c.dc, 0, 0, picture, DIB_PAL_COLORS);
    // The green is the palette's 50, not the original 49, which shows that the colour came through
    // the index.
    EXPECT_EQ(c.At(0, 0), RGB(101, 50, 154));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0, 0));
    EXPECT_FALSE(dibColorsToIndices(deep, palette, 256));
    DeleteDC(dc);
    for (BITMAPINFO* d : {pal, deep, picture}) dibFree(d);
    palFree(palette);
    DeleteObject(hpal);
    EXPECT_EQ(memLiveBlocks(PIXANDOR_BLOCK_TAG), 0u);
}

// The credits box's round: a DIB of the palette's indices, a DIB section made from it, copies both ways.
TEST(PixandorSection, DibAndDibSectionCopiesBothWays) {
    PALETTEENTRY* palette = palCopySystemPalette(256);
    HPALETTE hpal = palCreateCustomPalette(palette, 10, 245);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectPalette(dc, hpal, FALSE);
    // The table holds index i at place i, so a pixel byte is itself an index into the DC's
    // palette.
    BITMAPINFO* dib = dibCreateWithColors(40, 22, 8, DIB_PAL_COLORS, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HBITMAP section = dibCreateSection(dc, dib, DIB_PAL_COLORS);
    ASSERT_NE(section, nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    HBRUSH red = CreateSolidBrush(PALETTEINDEX(249));
    RECT rc = {5, 5, 15, 10};
    FillRect(dc, &rc, red);
    ASSERT_TRUE(dibCopyDIBSectionToDIB(section, dib));
    // Point (7, 6) lies inside the filled rectangle. Counted from the bottom it is stored row 15,
    // so its byte is at 15 * 40 + 7 = 607.
    EXPECT_EQ(dibBits(dib)[size_t(22 - 1 - 6) * dibStride(dib) + 7], 249);
    dibBits(dib)[0] = 252; // bottom-left pixel
    ASSERT_TRUE(dibCopyToDibSection(dib, section));
    // The first stored byte is the bottom-left pixel, which GDI addresses as (0, 21) in a picture
    // 22 rows high; index 252 is blue in this palette.
    EXPECT_EQ(GetPixel(dc, 0, 21), RGB(0, 0, 255));
    // One pixel wider than the section, so both copy directions must refuse it.
    BITMAPINFO* other = dibCreate(41, 22, 8, nullptr, 0);
    EXPECT_FALSE(dibCopyDIBSectionToDIB(section, other));
    EXPECT_FALSE(dibCopyToDibSection(other, section));
    // The section has to leave the DC before it can be deleted, and the DC goes before the palette
    // selected into it.
    SelectObject(dc, old);
    DeleteObject(red);
    DeleteObject(section);
    DeleteDC(dc);
    DeleteObject(hpal);
    dibFree(dib);
    dibFree(other);
    palFree(palette);
    EXPECT_EQ(memLiveBlocks(PIXANDOR_BLOCK_TAG), 0u);
}

} // namespace
