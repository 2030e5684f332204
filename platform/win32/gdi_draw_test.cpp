// Fills, shapes, lines, gradients and palette-relative colours drawn on small DIBs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/gdi.h"
#include "platform/win32/gdi_test_canvas.h"

namespace {

// Tests use WHITE as the expected colour of untouched pixels on canvases made without a background
// argument, and pass another background where that would hide a miss.
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

// A GDI rectangle is half-open: {2, 1, 6, 4} covers columns 2 to 5 and rows 1 to 3, twelve pixels
// in all. Checking the whole canvas also catches paint that spills past an edge.
TEST(GdiFill, FillRectCoversExactlyTheRectangleWithoutRightAndBottomEdges) {
    TestCanvas c(10, 8);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT rc = {2, 1, 6, 4};
    EXPECT_NE(FillRect(c.dc, &rc, red), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(c.At(x, y), (x >= 2 && x < 6 && y >= 1 && y < 4) ? RGB(255, 0, 0) : WHITE)
                << x << "," << y;
    DeleteObject(red);
}

// FillRect takes a system colour index in place of a brush handle. The added one keeps index 0
// from looking like a null handle, and there is no object to delete afterwards.
TEST(GdiFill, SystemColourIndexPlusOneIsABrush) {
    TestCanvas c(4, 4);
    RECT rc = {0, 0, 4, 4};
    FillRect(c.dc, &rc, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
    EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_WINDOWTEXT));
}

TEST(GdiFill, PatternBrushRepeatsItsBitmap) {
    TestCanvas pattern(2, 2);
    SetPixel(pattern.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(pattern.dc, 1, 1, RGB(0, 0, 255));
    HBRUSH brush = CreatePatternBrush(pattern.bitmap);
    // The black background appears nowhere in the pattern, so a pixel the fill skipped cannot pass
    // for a painted one. The 6 by 4 area holds three copies of the tile across and two down,
    // starting at (0, 0).
    TestCanvas c(6, 4, BLACK);
    RECT rc = {0, 0, 6, 4};
    FillRect(c.dc, &rc, brush);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(c.At(x, y), pattern.At(x % 2, y % 2)) << x << "," << y;
    DeleteObject(brush);
}

TEST(GdiShapes, RectangleFramesWithThePenAndFillsWithTheBrush) {
    TestCanvas c(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(c.dc, pen);
    SelectObject(c.dc, brush);
    Rectangle(c.dc, 1, 2, 7, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 1 && x < 7 && y >= 2 && y < 8;
            // Right and bottom are exclusive, so the frame of the box 1, 2, 7, 8 lies on columns 1
            // and 6 and rows 2 and 7.
            bool edge = inside && (x == 1 || x == 6 || y == 2 || y == 7);
            EXPECT_EQ(c.At(x, y), !inside ? WHITE : edge ? RGB(0, 0, 255) : RGB(0, 255, 0)) << x << "," << y;
        }
    // The stock pen and brush go back in first, so the deletes below act on objects the DC no
    // longer holds.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

// With a pen, the box 1 to 5 would reach column and row 4. Without one only 1 to 3 are filled,
// which InkBox reports as an exclusive edge of 4.
TEST(GdiShapes, RectangleWithoutPenFillsOnePixelLessToTheRightAndBelow) {
    TestCanvas c(8, 8);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(c.dc, 1, 1, 5, 5);
    RECT ink = c.InkBox(WHITE);
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.top, 1);
    EXPECT_EQ(ink.right, 4);
    EXPECT_EQ(ink.bottom, 4);
}

TEST(GdiShapes, EllipseStaysInsideItsBoxAndTouchesEverySide) {
    TestCanvas c(40, 30);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // The ink box must equal the given box, so the curve has to reach columns 5 and 34 and rows 4
    // and 23, not merely stay within them.
    Ellipse(c.dc, 5, 4, 35, 24);
    RECT ink = c.InkBox(WHITE);
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 4);
    EXPECT_EQ(ink.right, 35);
    EXPECT_EQ(ink.bottom, 24);
    // The corners of the box stay empty; the centre is filled.
    EXPECT_EQ(c.At(5, 4), WHITE);
    EXPECT_EQ(c.At(34, 23), WHITE);
    EXPECT_EQ(c.At(20, 14), BLACK);
}

TEST(GdiLines, LineToDrawsFromTheCurrentPositionAndLeavesTheEndPoint) {
    TestCanvas c(10, 10);
    MoveToEx(c.dc, 1, 1, nullptr);
    LineTo(c.dc, 6, 1);
    // This line starts at (6, 1), where the first one stopped without painting, so the shared
    // corner is drawn once, by the second line.
    LineTo(c.dc, 6, 5);
    for (int x = 1; x < 6; ++x) EXPECT_EQ(c.At(x, 1), BLACK) << x;
    for (int y = 1; y < 5; ++y) EXPECT_EQ(c.At(6, y), BLACK) << y;
    EXPECT_EQ(c.At(6, 5), WHITE); // the last point is not drawn
    // Five pixels come from the first line (x 1 to 5) and four from the second (y 1 to 4).
    EXPECT_EQ(c.Count(BLACK), 9);
    POINT pt;
    // The current position moves to the end point even though that pixel stays unpainted; chained
    // LineTo calls depend on this.
    GetCurrentPositionEx(c.dc, &pt);
    EXPECT_EQ(pt.x, 6);
    EXPECT_EQ(pt.y, 5);
}

TEST(GdiLines, DiagonalLineVisitsOnePixelPerColumn) {
    TestCanvas c(12, 12);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 10, 5);
    // The line runs 10 across and 5 down, so x is the major axis and each step paints one pixel.
    // Column 10 holds only the excluded end point and is left out; the row chosen in each column
    // is not checked.
    for (int x = 0; x < 10; ++x) {
        int n = 0;
        for (int y = 0; y < 12; ++y) n += c.At(x, y) == BLACK;
        EXPECT_EQ(n, 1) << x;
    }
}

TEST(GdiLines, XorPenDrawnTwiceLeavesNothing) {
    TestCanvas c(8, 8, RGB(10, 200, 30));
    SetROP2(c.dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(c.dc, pen);
    MoveToEx(c.dc, 0, 3, nullptr);
    // The end point lies at x = 8, just off the canvas, so that column 7, the last real one, is
    // painted too.
    LineTo(c.dc, 8, 3);
    // XOR with white inverts each channel: 10 becomes 245, 200 becomes 55 and 30 becomes 225.
    // Drawing the same line again inverts them back, which restores all 64 pixels.
    EXPECT_EQ(c.At(2, 3), RGB(245, 55, 225));
    MoveToEx(c.dc, 0, 3, nullptr);
    LineTo(c.dc, 8, 3);
    EXPECT_EQ(c.Count(RGB(10, 200, 30)), 64);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(GdiGradient, VerticalGradientRunsFromTopColourDownToBottomColour) {
    TestCanvas c(4, 64);
    // TRIVERTEX channels are 16 bits wide with the 8-bit colour in the high byte, so 0xFF00 means
    // 255 and 0x2000 means 32. Blue is equal at both ends and must stay constant.
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0x0000, 0x2000, 0}, {4, 64, 0x0000, 0xFF00, 0x2000, 0}};
    GRADIENT_RECT g = {0, 1};
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 32));
    for (int y = 1; y < 64; ++y) {
        EXPECT_LE(GetRValue(c.At(0, y)), GetRValue(c.At(0, y - 1)));
        EXPECT_GE(GetGValue(c.At(0, y)), GetGValue(c.At(0, y - 1)));
        EXPECT_EQ(GetBValue(c.At(0, y)), 32);
        EXPECT_EQ(c.At(3, y), c.At(0, y)); // one colour per row
    }
    // The bottom vertex sits at y = 64, one row past the canvas, so the last row stops a step
    // short of its colour. A step is about 4 (255 / 64), and the limits of 8 and 247 leave room
    // for rounding.
    EXPECT_LE(GetRValue(c.At(0, 63)), 8);
    EXPECT_GE(GetGValue(c.At(0, 63)), 247);
}

TEST(GdiGradient, HorizontalGradientHasOneColourPerColumn) {
    TestCanvas c(32, 3);
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {32, 3, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT g = {0, 1};
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(c.At(0, 1), BLACK);
    for (int x = 1; x < 32; ++x) {
        // Over 32 columns each step is about 8, so red must rise strictly; the vertical test has
        // smaller steps and allows equal neighbours.
        EXPECT_GT(GetRValue(c.At(x, 0)), GetRValue(c.At(x - 1, 0)));
        EXPECT_EQ(c.At(x, 2), c.At(x, 0));
    }
}

TEST(GdiGradient, TriangleModeAndBadVertexIndicesFail) {
    TestCanvas c(4, 4);
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0, 0, 0, 0}};
    // Vertex index 5 lies outside the two-element array. Both vertices are black, so anything
    // painted before a failure would lower the white count checked at the end.
    GRADIENT_RECT bad = {0, 5};
    EXPECT_FALSE(GradientFill(c.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_V));
    GRADIENT_TRIANGLE t = {0, 1, 1};
    EXPECT_FALSE(GradientFill(c.dc, v, 2, &t, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(c.Count(WHITE), 16);
}

// A logical palette of 256 entries, entry i = (i, 255 - i, i / 2) except entry 5.
static HPALETTE MakePalette() {
    // LOGPALETTE already contains one entry, so 255 more make room for 256.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    // The ramp would give (5, 250, 2) here. The replacement is far from the rest of the ramp, so
    // colours near (10, 20, 30) have one clear nearest entry.
    lp->palPalEntry[5] = PALETTEENTRY{10, 20, 30, 0};
    return CreatePalette(lp);
}

TEST(GdiPalette, PaletteColoursResolveThroughTheSelectedPalette) {
    HPALETTE palette = MakePalette();
    TestCanvas c(3, 1);
    HPALETTE old = SelectPalette(c.dc, palette, FALSE);
    EXPECT_NE(old, nullptr);
    // On a true-colour screen no system palette entries need remapping, hence the count of 0.
    EXPECT_EQ(RealizePalette(c.dc), 0u);
    struct Case {
        COLORREF asked, drawn;
    } cases[] = {
        {PALETTEINDEX(5), RGB(10, 20, 30)},        {PALETTEINDEX(200), RGB(200, 55, 100)},
        {PALETTERGB(11, 19, 31), RGB(10, 20, 30)}, // the nearest entry
        {PALETTERGB(2, 250, 3), RGB(4, 251, 2)},   // entry 4 is nearest
        {RGB(11, 19, 31), RGB(11, 19, 31)},        // a plain colour stays itself
    };
    // The brush keeps the colour as asked, and the palette comes in when the fill is drawn.
    // PALETTERGB(2, 250, 3) differs from entry 4 by 2, 1 and 1, and from entry 3 by 1, 2 and 2, so
    // entry 4 wins.
    for (const Case& k : cases) {
        HBRUSH b = CreateSolidBrush(k.asked);
        RECT rc = {0, 0, 1, 1};
        FillRect(c.dc, &rc, b);
        EXPECT_EQ(c.At(0, 0), k.drawn) << std::hex << k.asked;
        DeleteObject(b);
    }
    // Restoring the old palette releases the test's own before its deletion, and sets up the
    // repeat of a PALETTERGB value that gave entry 5 above.
    SelectPalette(c.dc, old, FALSE);
    // The default palette leaves PALETTERGB colours as they are (the screen is true colour).
    HBRUSH b = CreateSolidBrush(PALETTERGB(11, 19, 31));
    RECT rc = {0, 0, 1, 1};
    FillRect(c.dc, &rc, b);
    EXPECT_EQ(c.At(0, 0), RGB(11, 19, 31));
    DeleteObject(b);
    DeleteObject(palette);
}

TEST(GdiPalette, EntriesNearestIndexAndTheSystemPalette) {
    HPALETTE palette = MakePalette();
    PALETTEENTRY e[3];
    // Entries 4, 5 and 6 are copied, so e[1] is the special entry 5 with red 10, where the ramp
    // would give 5.
    EXPECT_EQ(GetPaletteEntries(palette, 4, 3, e), 3u);
    EXPECT_EQ(e[1].peRed, 10);
    // With no buffer the call reports the palette's size; a range running past the end, as in the
    // next call, is cut to the entries that exist.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    EXPECT_EQ(GetPaletteEntries(palette, 255, 10, e), 1u);
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(10, 21, 29)), 5u);
    EXPECT_TRUE(UnrealizeObject(palette));
    PALETTEENTRY sys[256];
    ASSERT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, sys), 256u);
    EXPECT_EQ(sys[0].peRed + sys[0].peGreen + sys[0].peBlue, 0);
    // 765 is three times 255, so the last entry is white, as the first one is black.
    EXPECT_EQ(sys[255].peRed + sys[255].peGreen + sys[255].peBlue, 765);
    EXPECT_EQ(sys[249].peRed, 255); // the static red
    DeleteObject(palette);
}

TEST(GdiObjects, StaleAndMadeUpHandlesFailWithoutHarm) {
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(DeleteObject(b));
    EXPECT_FALSE(DeleteObject(b));
    TestCanvas c(2, 2);
    RECT rc = {0, 0, 2, 2};
    // The canvas made its own objects after the delete, and none of them may bring the old handle
    // back to life.
    EXPECT_EQ(FillRect(c.dc, &rc, b), 0);
    EXPECT_EQ(SelectObject(c.dc, reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234560))), nullptr);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(uintptr_t(0xDEADBEEF0))), 0u);
    EXPECT_EQ(c.Count(WHITE), 4);
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), DWORD(OBJ_BRUSH));
}

TEST(GdiObjects, AnObjectDeletedWhileSelectedKeepsWorkingUntilDeselected) {
    TestCanvas c(3, 3);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    // Deleting only takes the handle out of the table. The DC holds its own shared reference to
    // the pen, so the line below still comes out red.
    EXPECT_TRUE(DeleteObject(pen));
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 3, 1);
    EXPECT_EQ(c.At(1, 1), RGB(255, 0, 0));
    SelectObject(c.dc, old);
    LOGPEN lp;
    // The handle went stale at DeleteObject, so nothing is copied into lp and the size returned is
    // 0.
    EXPECT_EQ(GetObject(pen, sizeof(lp), &lp), 0);
}

} // namespace
