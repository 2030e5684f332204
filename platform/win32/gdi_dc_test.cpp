// Device contexts: clipping and regions, coordinates, saved states, device capabilities, the
// screen, window DCs through the window layer's hooks, printers.
#include <gtest/gtest.h>

#include <map>

#include "platform/display/screen.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdi_test_canvas.h"
#include "platform/win32/gdi_window.h"

namespace {

// Draws through GDI calls and then reads back pixels, clip boxes and return codes, so each drawing
// rule is checked by its visible result. Canvas tests paint a bitmap of their own. Screen and
// window tests share the global framebuffer, so they configure it to 64 x 48 first and address a
// pixel as y * 64 + x. The window tests answer the GDI layer's queries from g_windows and collect
// what it reports in g_released, so a window must be in the map before its DC is requested, and
// the DC must be released before the drawn area is checked.
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);

void FillAll(HDC dc, int w, int h) {
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

TEST(GdiClip, IntersectAndExcludeClipRectsLimitDrawing) {
    TestCanvas c(10, 10);
    // One 6 x 6 square is still a simple region. Cutting the 2 x 2 hole out of its middle leaves
    // 32 pixels that no single rectangle can describe, hence COMPLEXREGION on the next line.
    EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc, 4, 4, 6, 6), COMPLEXREGION);
    FillAll(c.dc, 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool in = x >= 2 && x < 8 && y >= 2 && y < 8 && !(x >= 4 && x < 6 && y >= 4 && y < 6);
            EXPECT_EQ(c.At(x, y), in ? BLACK : WHITE) << x << "," << y;
        }
    RECT box;
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 8);
    // A null region removes the clip altogether, so the box grows back to the whole canvas.
    EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 10);
}

TEST(GdiClip, ClipRegionIsInDeviceUnitsAndFollowsNoOriginChange) {
    TestCanvas c(10, 4);
    // CombineRgn overwrites an existing region and does not create one, so the destination starts
    // as an empty rectangle.
    HRGN a = CreateRectRgn(0, 0, 3, 4), b = CreateRectRgn(6, 0, 9, 4), both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
    SelectClipRgn(c.dc, both);
    // Logical (1, 0) is device (0, 0) once the window origin moves.
    SetWindowOrgEx(c.dc, 1, 0, nullptr);
    // With the origin at 1 this is device x from -6 to 19, wider than the canvas, so only the clip
    // decides which columns turn black.
    RECT all = {-5, 0, 20, 4};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (int x = 0; x < 10; ++x) EXPECT_EQ(c.At(x, 1), (x < 3 || (x >= 6 && x < 9)) ? BLACK : WHITE) << x;
    EXPECT_TRUE(PtVisible(c.dc, 1, 0));  // device 0
    EXPECT_FALSE(PtVisible(c.dc, 5, 0)); // device 4
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(both);
}

TEST(GdiRegion, CombineOperationsAndQueries) {
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), r = CreateRectRgn(0, 0, 0, 0);
    // The squares overlap in pixels 2 and 3 on both axes. Each case names one point that must
    // belong to the result and one that must not. For RGN_OR, (5, 0) lies within the bounding box
    // but in neither square, so a result reduced to its box would fail.
    struct Case {
        int mode, complexity;
        POINT in, out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {3, 3}, {1, 1}},
        {RGN_OR, COMPLEXREGION, {5, 5}, {5, 0}},
        {RGN_XOR, COMPLEXREGION, {1, 1}, {3, 3}},
        {RGN_DIFF, COMPLEXREGION, {1, 3}, {3, 3}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, k.mode), k.complexity) << k.mode;
        EXPECT_TRUE(PtInRegion(r, k.in.x, k.in.y)) << k.mode;
        EXPECT_FALSE(PtInRegion(r, k.out.x, k.out.y)) << k.mode;
    }
    RECT box;
    CombineRgn(r, a, b, RGN_OR);
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(OffsetRgn(r, 10, 0), COMPLEXREGION);
    // This is (5, 5) from the second square, moved right by 10.
    EXPECT_TRUE(PtInRegion(r, 15, 5));
    HRGN same = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(same, r, nullptr, RGN_COPY);
    EXPECT_TRUE(EqualRgn(same, r));
    // A region minus itself is empty. It overwrites r, so the comparison with the copy has to come
    // before it.
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    RECT probe = {3, 3, 5, 5};
    EXPECT_TRUE(RectInRegion(b, &probe));
    for (HRGN h : {a, b, r, same}) DeleteObject(h);
}

TEST(GdiDc, SaveAndRestoreBringBackObjectsColoursAndClip) {
    TestCanvas c(6, 6);
    int level = SaveDC(c.dc);
    EXPECT_EQ(level, 1);
    SetTextColor(c.dc, RGB(1, 2, 3));
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    IntersectClipRect(c.dc, 0, 0, 2, 2);
    // A negative level counts back from the newest save, so -1 undoes the last SaveDC and also
    // removes it from the stack. That is why restoring level 1 fails at the end.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    RECT box;
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box.right, 6);
    EXPECT_FALSE(RestoreDC(c.dc, 1)); // nothing saved any more
}

TEST(GdiDc, DeviceCapsDescribeTheScreenAndCanReportAPoorDisplay) {
    ScreenConfigure(640, 480, 32);
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    // Colour depth is the product of both values, since a device may spread its bits over several
    // planes.
    EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL) * GetDeviceCaps(ic, PLANES), 32);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 96);
    // The context made before the change reports the new depth, so capabilities are read when
    // asked for and not fixed at creation.
    ScreenConfigure(640, 480, 8);
    EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 8);
    EXPECT_NE(GetDeviceCaps(ic, RASTERCAPS) & RC_PALETTE, 0);
    ScreenConfigure(0, 0, 32);
    EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 32);
    // An information context answers questions but does not draw.
    RECT rc = {0, 0, 4, 4};
    FillRect(ic, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(ic, 1, 1), CLR_INVALID);
    DeleteDC(ic);
}

TEST(GdiDc, PrinterDcsExistOnlyForRegisteredPrinters) {
    EXPECT_EQ(CreateDC("winspool", "Office Printer", "LPT1:", nullptr), nullptr);
    GdiRegisterPrinter("Office Printer");
    // The name differs from the registered one in case only, and must still be found.
    HDC printer = CreateDC("winspool", "office printer", "LPT1:", nullptr);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_TRUE(DeleteDC(printer));
    GdiUnregisterPrinter("Office Printer");
    EXPECT_EQ(CreateDC("winspool", "Office Printer", "LPT1:", nullptr), nullptr);
}

TEST(GdiScreen, ScreenDcDrawsIntoTheFramebufferAndMarksItDirty) {
    ScreenConfigure(64, 48, 0);
    RECT dirty;
    // Empties whatever dirty area has built up so far, so that the rectangle taken later comes
    // from this fill alone.
    ScreenTakeDirty(&dirty);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HBRUSH b = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    RECT rc = {10, 5, 20, 9};
    FillRect(screen, &rc, b);
    // Pixel (12, 6) lies inside the filled rectangle. The framebuffer holds red in the high colour
    // byte, while a COLORREF holds it in the lowest.
    EXPECT_EQ(ScreenPixels()[6 * 64 + 12], 0x00123456u);
    ASSERT_TRUE(ScreenTakeDirty(&dirty));
    EXPECT_TRUE(EqualRect(&dirty, &rc));
    // Taking the dirty area also clears it, so a second call finds nothing.
    EXPECT_FALSE(ScreenTakeDirty(&dirty));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    DeleteObject(b);
}

// ---- window DCs through the hooks

struct FakeWindow {
    // Null stands for the screen; otherwise drawing goes to this bitmap.
    HBITMAP surface;
    POINT origin;
    RECT extent;
    // In surface coordinates, like the extent. Null means that nothing covers the window. The
    // fixture deletes it in TearDown.
    HRGN visible;
    BOOL ownDC;
};
std::map<HWND, FakeWindow> g_windows;
std::map<HWND, RECT> g_released;

BOOL QueryWindow(HWND hwnd, BOOL, GdiWindowTarget* target) {
    auto it = g_windows.find(hwnd);
    // Reporting failure here is what makes GetDC return null for an unknown window.
    if (it == g_windows.end()) return FALSE;
    *target = GdiWindowTarget{it->second.surface, it->second.origin, it->second.extent, it->second.visible,
                              it->second.ownDC};
    return TRUE;
}

void ReleaseWindow(HWND hwnd, HDC, const RECT* drawn) {
    g_released[hwnd] = *drawn;
}

class GdiWindowDc : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenConfigure(64, 48, 0);
        memset(ScreenPixels(), 0, 64 * 48 * 4);
        GdiSetWindowHooks(QueryWindow, ReleaseWindow);
    }
    // Windows are forgotten before their regions are deleted and the maps cleared, so a DC kept
    // for an own-DC window does not live on into the next test.
    void TearDown() override {
        GdiSetWindowHooks(nullptr, nullptr);
        for (auto& w : g_windows) {
            GdiForgetWindow(w.first);
            if (w.second.visible) DeleteObject(w.second.visible);
        }
        g_windows.clear();
        g_released.clear();
    }
    // The handle is just a number used as a map key; nothing here dereferences it.
    HWND Window(int n) { return reinterpret_cast<HWND>(uintptr_t(n)); }
};

TEST_F(GdiWindowDc, ClientDcDrawsAtTheWindowOriginInsideItsVisibleRegion) {
    HWND w = Window(1);
    // Client area 20 x 10 at (30, 20); its right part (x >= 40) lies under another window.
    g_windows[w] = FakeWindow{nullptr, {30, 20}, {30, 20, 50, 30}, CreateRectRgn(30, 20, 40, 30), FALSE};
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), w);
    RECT all = {-100, -100, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const DWORD* px = ScreenPixels();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(px[y * 64 + x], (x >= 30 && x < 40 && y >= 20 && y < 30) ? 0xFFFFFFu : 0u)
                << x << "," << y;
    RECT box;
    GetClipBox(dc, &box);
    // The clip box comes back in client units: surface x from 30 to 40 is 0 to 10 seen from the
    // window's origin.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    // The release hook gets surface coordinates already cut to the visible region, not the 200 x
    // 200 area that was asked for.
    RECT drawn = {30, 20, 40, 30};
    EXPECT_TRUE(EqualRect(&g_released[w], &drawn));
    EXPECT_EQ(GetObjectType(dc), 0u); // a common DC is gone after release
}

TEST_F(GdiWindowDc, OwnDcKeepsItsStateAndFollowsTheWindow) {
    HWND w = Window(2);
    g_windows[w] = FakeWindow{nullptr, {0, 0}, {0, 0, 10, 10}, nullptr, TRUE};
    HDC dc = GetDC(w);
    SetTextColor(dc, RGB(9, 9, 9));
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    // An own DC survives ReleaseDC, so the same handle returns with its text colour intact.
    EXPECT_EQ(GetDC(w), dc);
    EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
    // The window moves: the DC draws at the new place once the window layer says so.
    g_windows[w].origin = POINT{20, 10};
    g_windows[w].extent = RECT{20, 10, 30, 20};
    // Changing the map alone does not reach a DC that is already held; this call makes it query
    // the new origin and extent.
    GdiRefreshWindowDCs(w);
    SetPixel(dc, 0, 0, WHITE);
    EXPECT_EQ(ScreenPixels()[10 * 64 + 20], 0xFFFFFFu);
    GdiForgetWindow(w);
    EXPECT_EQ(GetObjectType(dc), 0u);
    g_windows.erase(w);
}

TEST_F(GdiWindowDc, BackingBitmapTargetsAndUnknownWindows) {
    TestCanvas backing(16, 16, BLACK);
    HWND w = Window(3);
    g_windows[w] = FakeWindow{backing.bitmap, {4, 4}, {4, 4, 12, 12}, nullptr, FALSE};
    HDC dc = GetWindowDC(w);
    ASSERT_NE(dc, nullptr);
    RECT all = {0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The fill reaches far beyond the window, yet only columns 4 to 11 of the backing bitmap
    // change, and the framebuffer stays black.
    EXPECT_EQ(backing.InkBox(BLACK).left, 4);
    EXPECT_EQ(backing.InkBox(BLACK).right, 12);
    EXPECT_EQ(ScreenPixels()[5 * 64 + 5], 0u);
    ReleaseDC(w, dc);
    EXPECT_EQ(GetDC(Window(99)), nullptr);
}

TEST_F(GdiWindowDc, GetDcExIntersectsTheUpdateRegion) {
    HWND w = Window(4);
    g_windows[w] = FakeWindow{nullptr, {0, 0}, {0, 0, 20, 20}, nullptr, FALSE};
    HRGN update = CreateRectRgn(5, 5, 8, 8);
    HDC dc = GetDCEx(w, update, DCX_INTERSECTRGN);
    RECT all = {0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int lit = 0;
    for (int i = 0; i < 64 * 48; ++i) lit += ScreenPixels()[i] != 0;
    // Only the 3 x 3 update region may be painted, although the fill covers the whole window.
    EXPECT_EQ(lit, 9);
    ReleaseDC(w, dc);
    DeleteObject(update);
}

} // namespace
