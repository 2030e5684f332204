// Tests of the sprite library, by the pixels it draws into a device context.
#include "platform/motiva/motiva.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/pixandor/pixandor.h"

namespace {

// A 32-bit DIB of one colour per pixel, given row by row from the top.
BITMAPINFO* MakeDib(int w, int h, const uint32_t* pixels) {
    // The positive height makes the DIB bottom-up, so the loop writes the given top row into the
    // last stored row: with h = 2, row 0 goes to stored row 1.
    BITMAPINFO* dib = dibCreate(w, h, 32, nullptr, 0);
    BYTE* bits = dibBits(dib);
    for (int y = 0; y < h; ++y)
        std::memcpy(bits + (size_t)(h - 1 - y) * dibStride(dib), pixels + (size_t)y * w, 4 * (size_t)w);
    return dib;
}

BITMAPINFO* SolidDib(int w, int h, uint32_t rgb) {
    std::vector<uint32_t> pixels((size_t)w * h, rgb);
    return MakeDib(w, h, pixels.data());
}

// A memory device context over a top-down 32-bit section.
struct Surface {
    // The negative height puts the top row first, and 32-bit rows need no padding, so At can index
    // with y * width. CreateDIBSection fills in bits, which point into the section and are good
    // only while it lives.
    Surface(int w, int h) : width(w) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        section = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, section);
    }
    ~Surface() {
        // A bitmap must not be deleted while selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(section);
        DeleteDC(dc);
    }
    // Masks off the top byte, which carries no colour in this format.
    uint32_t At(int x, int y) const { return bits[(size_t)y * width + x] & 0xFFFFFF; }
    void Fill(uint32_t rgb, int h) {
        // The height comes from the caller because the surface keeps only its width.
        for (int i = 0; i < width * h; ++i) bits[i] = rgb;
    }
    int width;
    HDC dc;
    HBITMAP section;
    HGDIOBJ old;
    uint32_t* bits = nullptr;
};

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// Gives each case a fresh context with a 16 x 8 canvas, and holds the DIBs it made until TearDown.
class MotivaTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = MotivaCreateContext(0);
        ASSERT_NE(context, 0);
        ASSERT_EQ(MotivaResizeCanvas(context, 16, 8), 0);
    }
    void TearDown() override {
        MotivaDestroyContext(context);
        for (BITMAPINFO* d : dibs) dibFree(d);
    }
    MOTIVA_HANDLE Image(uint32_t rgb, int w, int h) {
        // Stored before use, so TearDown frees the DIB even when no image comes of it.
        dibs.push_back(SolidDib(w, h, rgb));
        return MotivaImageFromDIB(context, dibs.back());
    }
    MOTIVA_HANDLE context = 0;
    std::vector<BITMAPINFO*> dibs;
};

TEST_F(MotivaTest, ASmallerDepthLiesOverALargerOne) {
    Surface s(16, 8);
    MOTIVA_HANDLE back = MotivaCreateSprite(context), tile = MotivaCreateSprite(context);
    MotivaSetSpriteImage(context, back, Image(kBlue, 16, 8));
    MotivaSetSpriteImage(context, tile, Image(kRed, 4, 4));
    // Placed before the background on purpose: the depths must decide what lies on top, not the
    // order of these calls.
    MotivaPlaceSprite(context, tile, 2, 2, 5000, -1);
    MotivaPlaceSprite(context, back, 0, 0, 10000, -1);
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(3, 3), kRed) << "the tile over the background";
    EXPECT_EQ(s.At(10, 3), kBlue);
    // The 4 x 4 tile at (2, 2) covers columns and rows 2 to 5, so (5, 5) is its last pixel and (6,
    // 6) is just outside.
    EXPECT_EQ(s.At(6, 6), kBlue) << "past the tile's right and bottom edges";
    EXPECT_EQ(s.At(5, 5), kRed);
    // The same depths the other way round hide the tile.
    MotivaPlaceSprite(context, tile, 2, 2, 20000, -1);
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(3, 3), kBlue);
    // A hidden sprite leaves black where nothing else lies.
    MotivaHideSprite(context, back);
    MotivaDrawToDC(context, s.dc);
    // The tile still lies there at depth 20000 and shows again once the background is gone.
    EXPECT_EQ(s.At(3, 3), kRed);
    EXPECT_EQ(s.At(10, 3), 0u);
}

TEST_F(MotivaTest, OnlyMarkedRectanglesAreDrawnAgain) {
    Surface s(16, 8);
    MOTIVA_HANDLE tile = MotivaCreateSprite(context);
    MotivaSetSpriteImage(context, tile, Image(kRed, 4, 4));
    MotivaPlaceSprite(context, tile, 0, 0, 5000, -1);
    MotivaDrawToDC(context, s.dc);
    ASSERT_EQ(s.At(1, 1), kRed);
    // Paints the surface behind the library's back; the canvas still holds the tile, so green that
    // survives a draw marks pixels that were not copied.
    s.Fill(kGreen, 8);
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(1, 1), kGreen) << "nothing changed, nothing drawn";
    // Covers columns 0 and 1 over the full height, so (1, 1) and (1, 6) are redrawn and (3, 1) is
    // not.
    MotivaMarkDirty(context, RECT{0, 0, 2, 8});
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(1, 1), kRed) << "inside the marked rectangle";
    EXPECT_EQ(s.At(3, 1), kGreen) << "outside it";
    EXPECT_EQ(s.At(1, 6), 0u) << "the canvas is black where no sprite lies";
    // Moving a sprite repaints where it was and where it goes.
    s.Fill(kGreen, 8);
    MotivaPlaceSprite(context, tile, 8, 4, 5000, -1);
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(1, 1), 0u);
    EXPECT_EQ(s.At(9, 5), kRed);
    // Lies in neither the old area, columns and rows 0 to 3, nor the new one, columns 8 to 11 and
    // rows 4 to 7.
    EXPECT_EQ(s.At(14, 1), kGreen) << "untouched";
}

TEST_F(MotivaTest, ImagesCutFromASheet) {
    // A 4 x 2 sheet of distinct colours.
    uint32_t sheet[8] = {0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, 0x070707, 0x080808};
    dibs.push_back(MakeDib(4, 2, sheet));
    MOTIVA_HANDLE h = MotivaSheetFromDIB(context, dibs.back());
    ASSERT_NE(h, -1);
    struct Case {
        int x, y, w, h;
        bool made;
    } cases[] = {{1, 0, 2, 2, true},
                 {0, 0, 4, 2, true},
                 {3, 1, 2, 1, false},
                 {-1, 0, 1, 1, false},
                 {0, 0, 0, 1, false}};
    // The first cut ends at column 3 and the second takes the whole sheet. The third would reach
    // column 5 of 4, and the last two have a negative start and no width.
    for (const Case& c : cases)
        EXPECT_EQ(MotivaCutImage(context, h, c.x, c.y, c.w, c.h) != -1, c.made) << c.x << "," << c.y;
    // Takes columns 1 and 2 of both rows: 0x020202 and 0x030303 above 0x060606 and 0x070707.
    MOTIVA_HANDLE cut = MotivaCutImage(context, h, 1, 0, 2, 2);
    MOTIVA_HANDLE sprite = MotivaCreateSprite(context);
    MotivaSetSpriteImage(context, sprite, cut);
    MotivaPlaceSprite(context, sprite, 5, 3, 5000, -1);
    Surface s(16, 8);
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(5, 3), 0x020202u);
    EXPECT_EQ(s.At(6, 3), 0x030303u);
    EXPECT_EQ(s.At(5, 4), 0x060606u);
    EXPECT_EQ(s.At(6, 4), 0x070707u);
    // The sheet can go; the cut images stay.
    MotivaDeleteSheet(context, h);
    // Deleting a sheet marks nothing, so without this the draw would copy nothing and the check
    // would only see old pixels.
    MotivaMarkDirty(context, RECT{0, 0, 16, 8});
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(6, 4), 0x070707u);
    EXPECT_EQ(MotivaCutImage(context, h, 0, 0, 1, 1), -1);
    // A deleted image leaves its sprite empty.
    MotivaDeleteImage(context, cut);
    // No mark is needed this time, because deleting the image marks the area of the sprite that
    // showed it.
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(6, 4), 0u);
}

TEST_F(MotivaTest, LaterImagesTakeTheNearestColourOfThePalette) {
    PALETTEENTRY palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    MOTIVA_HANDLE before = Image(0x909090, 2, 2);
    MotivaSetPalette(context, palette, 2);
    // Per channel 0x90 is 144, which is 111 from white and 144 from black, so it becomes white.
    // 0x60 is 96, nearer to black than to white at 159.
    MOTIVA_HANDLE light = Image(0x909090, 2, 2), dark = Image(0x606060, 2, 2);
    MOTIVA_HANDLE sprites[3];
    MOTIVA_HANDLE images[3] = {before, light, dark};
    for (int i = 0; i < 3; ++i) {
        sprites[i] = MotivaCreateSprite(context);
        MotivaSetSpriteImage(context, sprites[i], images[i]);
        // Images 2 wide placed 3 apart do not overlap, so each can be checked at its own corner.
        MotivaPlaceSprite(context, sprites[i], 3 * i, 0, 5000, -1);
    }
    Surface s(16, 8);
    MotivaDrawToDC(context, s.dc);
    EXPECT_EQ(s.At(0, 0), 0x909090u) << "made before the palette";
    EXPECT_EQ(s.At(3, 0), 0xFFFFFFu);
    EXPECT_EQ(s.At(6, 0), 0x000000u);
}

TEST_F(MotivaTest, ACanvasThatCannotBeResizedKeepsItsSize) {
    struct Case {
        int w, h;
        bool ok;
    } cases[] = {
        {32, 24, true}, {0, 10, false}, {10, -1, false}, {MOTIVA_MAX_SIDE + 1, 4, false}, {1, 1, true}};
    int32_t w = 0, h = 0;
    for (const Case& c : cases) {
        // Read before each attempt, so a refused size is compared with what the last success left:
        // the three refusals must all keep 32 x 24.
        MotivaGetCanvasSize(context, &w, &h);
        int32_t result = MotivaResizeCanvas(context, c.w, c.h);
        EXPECT_EQ(result == 0, c.ok) << c.w << "x" << c.h;
        int32_t nw, nh;
        MotivaGetCanvasSize(context, &nw, &nh);
        EXPECT_EQ(nw, c.ok ? c.w : w);
        EXPECT_EQ(nh, c.ok ? c.h : h);
    }
}

TEST_F(MotivaTest, HandlesOfAnotherOrADestroyedContextAreIgnored) {
    MOTIVA_HANDLE other = MotivaCreateContext(0);
    MOTIVA_HANDLE sprite = MotivaCreateSprite(other);
    MOTIVA_HANDLE image = Image(kRed, 2, 2);
    EXPECT_EQ(MotivaCountSprites(other), 1);
    // From here the handle in other names no context, so the calls below must be ignored or return
    // none.
    MotivaDestroyContext(other);
    EXPECT_EQ(MotivaCountSprites(other), 0);
    MotivaSetSpriteImage(other, sprite, image);
    MotivaPlaceSprite(other, sprite, 0, 0, 1, -1);
    EXPECT_EQ(MotivaCreateSprite(other), -1);
    EXPECT_EQ(MotivaImageFromDIB(context, nullptr), -1);
    // Only the red image made above counts; the null DIB added nothing.
    EXPECT_EQ(MotivaCountImages(context), 1);
}

} // namespace
