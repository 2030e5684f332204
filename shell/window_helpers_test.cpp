/*
 * Runs the window helpers on test windows, a bitmap in memory and a temporary file, and reads the
 * results back mostly through plain Win32 calls. Every test starts from a 640 x 480 screen, a
 * reset window layer and the "HelperWindow" class. The resources work differently: they form one
 * blob, registered once per process and shared by the tests, so a test that writes into one leaves
 * the change for later loads.
 */
#include "shell/window_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/display/screen.h"
#include "platform/win32/resource_format.h"
#include "testing/test_support.h"

namespace {

// Builds one resource blob: magic, version and entry count, then each entry as type, name, byte
// count and bytes. The static flag makes it run once although every SetUp calls it. It returns
// void because ASSERT_TRUE leaves the function with a plain return.
void RegisterHelperResources() {
    static bool done = false;
    if (done) return;
    done = true;
    CResourceWriter all;
    all.U32(RESOURCE_MAGIC);
    all.U32(RESOURCE_VERSION);
    // Must equal the number of entry() calls below: two texts, one bitmap, one raw block.
    all.U32(4);
    auto entry = [&](const char* type, const char* name, const std::vector<BYTE>& bytes) {
        all.Str(type);
        all.Str(name);
        all.U32((DWORD)bytes.size());
        all.Bytes(bytes);
    };
    // The literal is split because a hex escape takes every hex digit after it: \xE9e would be
    // read as one character code.
    std::string one = "Partie termin\xE9"
                      "e",
                two = "Sauvegarder ?";
    entry("#6", "#64001", std::vector<BYTE>(one.begin(), one.end()));
    entry("#6", "#64002", std::vector<BYTE>(two.begin(), two.end()));
    // A 2 x 1 bitmap at 8 bits with a two-colour table.
    CResourceWriter bmp;
    bmp.U32(40);
    bmp.U32(2);
    bmp.U32(1);
    bmp.U16(1);
    bmp.U16(8);
    // The last six DWORD fields of the header, which bring it to the 40 bytes announced: 3 x 4 + 2
    // x 2 + 6 x 4 = 40.
    for (int i = 0; i < 6; ++i) bmp.U32(0);
    bmp.U32(0x00FF0000);
    bmp.U32(0x000000FF);
    // Pixel indexes 0 and 1, then two bytes of padding, since a bitmap row fills a multiple of
    // four bytes.
    bmp.Bytes({0, 1, 0, 0});
    entry("#2", "TESTBMP", bmp.Data());
    entry("RT_RCDATA", "TESTDATA", {1, 2, 3});
    // Static, so that the pointer handed over stays valid after this function returns.
    static std::vector<BYTE> keep = all.Data();
    ASSERT_TRUE(ResourceRegisterData(keep.data(), keep.size()));
}

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenConfigure(640, 480, 0);
        UserResetForTests();
        RegisterHelperResources();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "HelperWindow";
        // Room for four 4-byte slots; the slot test uses the last one, at bytes 12 to 15.
        wc.cbWndExtra = 16;
        RegisterClassA(&wc);
    }
    void TearDown() override { UserResetForTests(); }
    HWND Window(DWORD style, int x, int y, int w, int h, HWND parentWindow = nullptr) {
        return CreateWindowExA(0, "HelperWindow", "", style, x, y, w, h, parentWindow, nullptr, nullptr,
                               nullptr);
    }
};

TEST_F(HelpersTest, LoadTextSharesOneBuffer) {
    const char* a = LoadText(nullptr, 64001);
    EXPECT_STREQ(a, "Partie termin\xE9"
                    "e");
    const char* b = LoadText(nullptr, 64002);
    EXPECT_EQ(a, b); // the first text is gone
    EXPECT_STREQ(a, "Sauvegarder ?");
    EXPECT_STREQ(LoadText2(64001), "Partie termin\xE9"
                                   "e");
    EXPECT_STREQ(a, "Sauvegarder ?"); // the second buffer is its own
    EXPECT_STREQ(LoadText(nullptr, 64999), "");
}

TEST_F(HelpersTest, ALoadedTextOutlivesTheSharedBuffers) {
    CLoadedText kept(64001);
    LoadText2(64002);
    LoadText(nullptr, 64002);
    EXPECT_STREQ(kept, "Partie termin\xE9"
                       "e");
    EXPECT_STREQ(CLoadedText(64999).Get(), "");
}

TEST_F(HelpersTest, ResourcesComeBackWritable) {
    BITMAPINFOHEADER* h = LoadBitmapResource(nullptr, "TESTBMP");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->biWidth, 2);
    EXPECT_EQ(h->biBitCount, 8);
    auto* colours = reinterpret_cast<DWORD*>(h + 1);
    colours[1] = 0x0000FF00; // changed in place, as the palette code does
    // The second load sees the new colour, so both calls hand out the same memory.
    EXPECT_EQ(reinterpret_cast<DWORD*>(LoadBitmapResource(nullptr, "TESTBMP") + 1)[1], 0x0000FF00u);
    EXPECT_EQ(LoadBitmapResource(nullptr, "NOSUCH"), nullptr);
    DWORD size = 0;
    auto* data = static_cast<BYTE*>(LoadRcData(nullptr, "TESTDATA", &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(data[2], 3);
    EXPECT_EQ(LoadRcData(nullptr, "NOSUCH", nullptr), nullptr);
}

TEST_F(HelpersTest, ReservedDeviceNamesAndValidFileNames) {
    // Only the part before the first dot counts, without regard to case: "lpt9.game.gam" is
    // reserved through "lpt9", while ".CON" has nothing before its dot and is not. COM0 and COM10
    // are ordinary names. A separator, colon, wildcard, quote, angle bracket or bar makes a name
    // invalid without making it reserved.
    struct Case {
        const char* name;
        BOOL reserved;
        BOOL valid;
    } cases[] = {
        {"CON", TRUE, FALSE},           {"con.txt", TRUE, FALSE}, {"LpT9", TRUE, FALSE},
        {"lpt9.game.gam", TRUE, FALSE}, {"COM1", TRUE, FALSE},    {"Clock$.x", TRUE, FALSE},
        {"nul", TRUE, FALSE},           {"COM0", FALSE, TRUE},    {"LPT0", FALSE, TRUE},
        {"CONSOLE", FALSE, TRUE},       {"CO", FALSE, TRUE},      {"COM10", FALSE, TRUE},
        {"partie.gam", FALSE, TRUE},    {".CON", FALSE, TRUE},    {"a/b", FALSE, FALSE},
        {"a\\b", FALSE, FALSE},         {"c:x", FALSE, FALSE},    {"x*", FALSE, FALSE},
        {"x?", FALSE, FALSE},           {"\"x\"", FALSE, FALSE},  {"<x>", FALSE, FALSE},
        {"x|y", FALSE, FALSE},          {"", FALSE, TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsReservedDeviceName(c.name), c.reserved) << c.name;
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
    }
    EXPECT_FALSE(IsReservedDeviceName(nullptr));
    EXPECT_FALSE(IsValidFileName(nullptr));
}

TEST_F(HelpersTest, NamedRecordsSortByName) {
    struct Record {
        char name[8];
        int value;
    } r1 = {"Zoe", 1}, r2 = {"Anne", 2}, r3 = {"Marc", 3};
    Record* list[] = {&r1, &r2, &r3};
    // The array holds pointers, so the comparison receives the address of a pointer. It knows
    // nothing of this local type, which is why the name must come first in the record.
    qsort(list, 3, sizeof list[0], CompareNamedRecords);
    EXPECT_EQ(list[0]->value, 2);
    EXPECT_EQ(list[1]->value, 3);
    EXPECT_EQ(list[2]->value, 1);
}

TEST_F(HelpersTest, FilesOpenForThisProgramAlone) {
    test_support::CTempFolder folder("lx-helpers");
    std::string path = (folder / "partie.gam").string();
    HANDLE h = OpenFileHandle(path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsFileReadable(path.c_str())); // held open without sharing
    // Nothing was written, so the file is empty; once the handle is closed it still counts as
    // readable.
    CloseHandle(h);
    EXPECT_TRUE(IsFileReadable(path.c_str()));
    EXPECT_FALSE(IsFileReadable((folder / "missing.gam").c_str()));
}

TEST_F(HelpersTest, CenterWindowOverItsParent) {
    HWND parent = Window(WS_POPUP | WS_VISIBLE, 100, 50, 400, 300);
    // Offsets from the parent's corner: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125. The second
    // case gives -50 on both axes.
    struct Case {
        int w, h;
        int left, top;
    } cases[] = {
        {100, 50, 150, 125},
        {500, 400, 1, 1}, // larger than the parent: negative becomes 1
        {400, 300, 0, 0}, // exactly as large: 0 stays 0
    };
    for (const Case& c : cases) {
        HWND child = Window(WS_CHILD | WS_VISIBLE, 7, 7, c.w, c.h, parent);
        CenterWindow(child, nullptr);
        RECT rc;
        GetWindowRect(child, &rc);
        EXPECT_EQ(rc.left - 100, c.left) << c.w;
        EXPECT_EQ(rc.top - 50, c.top) << c.w;
        EXPECT_EQ(rc.right - rc.left, c.w);
        DestroyWindow(child);
    }
    // A top-level window goes over the other window's rectangle.
    HWND popup = Window(WS_POPUP, 0, 0, 200, 100);
    CenterWindow(popup, parent);
    RECT rc;
    GetWindowRect(popup, &rc);
    // The parent's centre is at x 300 and y 200; half the popup's size, 100 by 50, is taken off.
    EXPECT_EQ(rc.left, 100 + 200 - 100);
    EXPECT_EQ(rc.top, 50 + 150 - 50);
    // Kept on the screen.
    HWND corner = Window(WS_POPUP, 0, 0, 300, 300);
    // Its centre is at 650, 500, which would put the 300 x 300 window at 500, 350 and past both
    // edges; it is pushed back to end exactly at 640 and 480.
    HWND big = Window(WS_POPUP, 500, 400, 300, 200);
    CenterWindowOnScreen(corner, big);
    GetWindowRect(corner, &rc);
    EXPECT_EQ(rc.right, 640);
    EXPECT_EQ(rc.bottom, 480);
}

TEST_F(HelpersTest, SlotValuesAndMinimisedParents) {
    HWND top = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    // The old value is returned. Slot 3 lies at byte 3 x 4 = 12, which the direct read below
    // confirms.
    EXPECT_EQ(SetWindowSlotValue(top, 3, 42), 0);
    EXPECT_EQ(GetWindowSlotValue(top, 3), 42);
    EXPECT_EQ(GetWindowLongA(top, 12), 42);
    HWND child = Window(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    HWND grandchild = Window(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child);
    EXPECT_FALSE(IsWindowMinimized(grandchild));
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsWindowMinimized(grandchild));
    EXPECT_TRUE(IsWindowMinimized(top));
    // An owned popup is not a child: its owner's state does not count.
    HWND popup =
        CreateWindowExA(0, "HelperWindow", "", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    EXPECT_FALSE(IsWindowMinimized(popup));
}

TEST_F(HelpersTest, ScrollListBoxToKeepsTheItemInView) {
    HWND parent = Window(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, parent, nullptr,
                                nullptr, nullptr);
    for (int i = 0; i < 20; ++i) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)std::to_string(i).c_str());
    // Whole rows that fit in the 80-pixel list. With 16-pixel items it would be 5, and showing
    // item 10 at the bottom needs top 10 - 5 + 1 = 6.
    int visible = 80 / (int)SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    // The cases run in order on one list, each starting from the top the previous one left. Valid
    // items are 0 to 19; 20 and -1 return -1 and do not scroll.
    struct Case {
        int item;
        int result; // the previous top
        int top;    // after
    } cases[] = {
        {10, 0, 10 - visible + 1},
        {10 - visible + 1, 10 - visible + 1, 10 - visible + 1}, // already visible: unchanged
        {2, 10 - visible + 1, 2},                               // above the top: becomes the top
        {20, -1, 2},
        {-1, -1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollListBoxTo(list, c.item), c.result) << c.item;
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), c.top) << c.item;
    }
    EXPECT_EQ(ScrollListBoxTo(nullptr, 0), -1);
}

TEST_F(HelpersTest, FillRectWithBrushPaintsSolidBrushesEdgeToEdge) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 10;
    bi.bmiHeader.biHeight = -10;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all = {0, 0, 10, 10};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HBRUSH red = CreateSolidBrush(RGB(200, 10, 10));
    RECT r = {2, 2, 6, 6};
    EXPECT_EQ(FillRectWithBrush(dc, &r, red), 0);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(200, 10, 10)); // the edge in the fill's colour
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(200, 10, 10));
    EXPECT_EQ(GetPixel(dc, 6, 6), RGB(255, 255, 255));
    EXPECT_EQ(FillRectWithBrush(dc, nullptr, red), 1);
    EXPECT_EQ(FillRectWithBrush(nullptr, &r, red), 1);
    EXPECT_EQ(FillRectWithBrush(dc, &r, nullptr), 1);
    DeleteObject(red);
    // The section must leave the device context before it is deleted; a selected bitmap cannot be.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST_F(HelpersTest, RedrawReachesTheWindowsOfTheSameInstance) {
    HINSTANCE mine = (HINSTANCE)(ULONG_PTR)0x1000, other = (HINSTANCE)(ULONG_PTR)0x2000;
    // Creating a visible window leaves it with an area to repaint. Painting, draining the queue
    // and validating remove it, so a later update rectangle comes from the call under test.
    auto make = [&](HINSTANCE instance) {
        HWND w = CreateWindowExA(0, "HelperWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 instance, nullptr);
        UpdateWindow(w);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        ValidateRect(w, nullptr);
        return w;
    };
    HWND a = make(mine), b = make(mine), c = make(other);
    RedrawInstanceWindows(a);
    RECT rc;
    EXPECT_TRUE(GetUpdateRect(a, &rc, FALSE));
    EXPECT_TRUE(GetUpdateRect(b, &rc, FALSE));
    EXPECT_FALSE(GetUpdateRect(c, &rc, FALSE));
}

// The popup has no border, so its client origin is 30, 40: left 35 - 30 = 5, bottom 70 - 40 = 30,
// and the way back restores the screen values.
TEST_F(HelpersTest, RectanglesConvertBothCorners) {
    HWND top = Window(WS_POPUP | WS_VISIBLE, 30, 40, 200, 200);
    RECT rc = {35, 45, 60, 70};
    ScreenToClientRect(top, &rc);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.bottom, 30);
    ClientToScreenRect(top, &rc);
    EXPECT_EQ(rc.left, 35);
    EXPECT_EQ(rc.right, 60);
}

} // namespace
