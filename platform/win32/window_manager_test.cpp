// Window manager scenarios on the headless display: message order, destruction order, z-order,
// painting and composition, coordinates, capture and hit testing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/win32/user.h"

namespace {

// LogProc fills this with "title:MESSAGE" entries. A test clears it just before the action it
// measures and then compares the whole vector, so an extra message fails it as surely as a missing
// one.
std::vector<std::string> g_log;

// Selects what gets logged: nullptr keeps a message out of g_log. A new case here lengthens the
// exact lists that the tests below expect.
const char* Name(UINT msg) {
    switch (msg) {
    case WM_GETMINMAXINFO: return "GETMINMAXINFO";
    case WM_NCCREATE: return "NCCREATE";
    case WM_NCCALCSIZE: return "NCCALCSIZE";
    case WM_CREATE: return "CREATE";
    case WM_SIZE: return "SIZE";
    case WM_MOVE: return "MOVE";
    case WM_SHOWWINDOW: return "SHOWWINDOW";
    case WM_WINDOWPOSCHANGING: return "WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WINDOWPOSCHANGED";
    case WM_ACTIVATEAPP: return "ACTIVATEAPP";
    case WM_NCACTIVATE: return "NCACTIVATE";
    case WM_ACTIVATE: return "ACTIVATE";
    case WM_SETFOCUS: return "SETFOCUS";
    case WM_KILLFOCUS: return "KILLFOCUS";
    case WM_DESTROY: return "DESTROY";
    case WM_NCDESTROY: return "NCDESTROY";
    case WM_PARENTNOTIFY: return "PARENTNOTIFY";
    default: return nullptr;
    }
}

LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (const char* n = Name(msg)) {
        char tag[64];
        GetWindowTextA(hwnd, tag, sizeof(tag));
        // The title is blanked here whatever was read, so the first entry of a creation is
        // "?:NCCREATE" and later ones carry the title.
        if (msg == WM_NCCREATE) tag[0] = 0;
        g_log.push_back(std::string(tag[0] ? tag : "?") + ":" + n);
    }
    // The entry is pushed before the default handling runs, so messages that handling sends are
    // logged after their cause, as "w:WINDOWPOSCHANGED" comes before "w:MOVE". The result must be
    // passed on too: a zero answer to WM_NCCREATE would make the creation fail.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixel checks index the screen as y * 640 + x, so this width is tied to them: point
        // (60, 60) is index 38460.
        ScreenConfigure(640, 480, 0);
        UserResetForTests();
        DisplayClearInput();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = LogProc;
        wc.lpszClassName = "LogClass";
        // Red 200 is 0xC8 and 10 is 0x0A, which the composed screen shows as 0x00C80A0A.
        wc.hbrBackground = CreateSolidBrush(RGB(200, 10, 10));
        wc.style = CS_DBLCLKS;
        // Room for 4-byte values at offsets 0, 4 and 8; the window-long test uses the last two.
        wc.cbWndExtra = 12;
        ASSERT_NE(RegisterClassA(&wc), 0);
        g_log.clear();
    }
    // Several tests end with their windows still open and leave the clean-up to this reset.
    void TearDown() override { UserResetForTests(); }
    // Runs until the queue is empty, paint messages included. A window procedure that handled
    // WM_PAINT without validating its window would keep this loop going forever, which is why the
    // procedures here end in DefWindowProcA.
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Turns key messages into the WM_CHAR that the keyboard test collects.
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
};

TEST_F(WindowTest, CreateShowAndDestroySendTheirMessagesInOrder) {
    HWND w = CreateWindowExA(0, "LogClass", "main", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    std::vector<std::string> created = {"?:NCCREATE", "main:NCCALCSIZE", "main:CREATE", "main:SIZE",
                                        "main:MOVE"};
    EXPECT_EQ(g_log, created);
    g_log.clear();
    // Activation and focus fall between the two WINDOWPOS messages, because the window is
    // activated while it is being shown. No KILLFOCUS appears, as no window had the focus before.
    ShowWindow(w, SW_SHOW);
    std::vector<std::string> shown = {"main:SHOWWINDOW",      "main:WINDOWPOSCHANGING", "main:ACTIVATEAPP",
                                      "main:NCACTIVATE",      "main:ACTIVATE",          "main:SETFOCUS",
                                      "main:WINDOWPOSCHANGED"};
    EXPECT_EQ(g_log, shown);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    HWND child = CreateWindowExA(0, "LogClass", "child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, w, (HMENU)7,
                                 nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    g_log.clear();
    DestroyWindow(w);
    // The parent hears WM_DESTROY first; WM_NCDESTROY goes to the children first.
    std::vector<std::string> gone;
    // Searching for "DESTROY" also matches "NCDESTROY", so both stages are kept, while activation
    // and focus messages sent on the way are dropped and their order is left open.
    for (const std::string& s : g_log)
        if (s.find("DESTROY") != std::string::npos) gone.push_back(s);
    std::vector<std::string> expected = {"main:DESTROY", "child:DESTROY", "child:NCDESTROY",
                                         "main:NCDESTROY"};
    EXPECT_EQ(gone, expected);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, SizeAndMoveReportTheClientArea) {
    HWND w = CreateWindowExA(0, "LogClass", "w", WS_POPUP | WS_BORDER, 0, 0, 100, 50, nullptr, nullptr,
                             nullptr, nullptr);
    RECT c;
    GetClientRect(w, &c);
    // The border takes one pixel on each side: 100 - 2 = 98 wide and 50 - 2 = 48 high.
    EXPECT_EQ(c.right, 98);
    EXPECT_EQ(c.bottom, 48);
    g_log.clear();
    // SWP_NOSIZE makes the two zero sizes ignored. A pure move must log neither NCCALCSIZE nor
    // SIZE.
    SetWindowPos(w, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<std::string> moved = {"w:WINDOWPOSCHANGING", "w:WINDOWPOSCHANGED", "w:MOVE"};
    EXPECT_EQ(g_log, moved);
    g_log.clear();
    // The position is the one already set, so only the size changes and no MOVE may follow.
    MoveWindow(w, 20, 30, 150, 60, TRUE);
    std::vector<std::string> sized = {"w:WINDOWPOSCHANGING", "w:NCCALCSIZE", "w:WINDOWPOSCHANGED", "w:SIZE"};
    EXPECT_EQ(g_log, sized);
    POINT p = {0, 0};
    ClientToScreen(w, &p);
    // Window origin plus the one-pixel border: 20 + 1 and 30 + 1.
    EXPECT_EQ(p.x, 21);
    EXPECT_EQ(p.y, 31);
}

TEST_F(WindowTest, WindowLongsExtraBytesAndSubclassing) {
    HWND w = CreateWindowExA(0, "LogClass", "w", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The call returns the former value, which shows that extra bytes start as zero.
    EXPECT_EQ(SetWindowLongA(w, 4, 1234), 0);
    EXPECT_EQ(GetWindowLongA(w, 4), 1234);
    // Offset 400 lies far outside the 12 extra bytes, and such a read gives 0.
    EXPECT_EQ(GetWindowLongA(w, 400), 0);
    // A pointer fits in the last declared int.
    int target = 0;
    SetWindowLongPtrA(w, 8, (LONG_PTR)&target);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), (LONG_PTR)&target);
    // A lambda can become a WNDPROC only if it captures nothing, so what it uses must be static.
    // Statics outlive a run of the test, hence the reset of the counter.
    static WNDPROC previous;
    static int seen;
    seen = 0;
    previous = (WNDPROC)SetWindowLongPtrA(
        w, GWLP_WNDPROC, (LONG_PTR) + [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER + 1) ++seen;
            return CallWindowProcA(previous, h, m, wp, lp);
        });
    EXPECT_EQ(previous, LogProc);
    SendMessageA(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_POPUP, WS_POPUP);
}

TEST_F(WindowTest, PaintedWindowsAreComposedInZOrder) {
    HWND back = CreateWindowExA(0, "LogClass", "back", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Blue";
    wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    RegisterClassA(&wc);
    HWND front = CreateWindowExA(0, "Blue", "front", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    Pump();
    UserComposeScreen();
    // Fetched once and read again after later compositions, so the test relies on the screen
    // buffer staying in place.
    DWORD* px = ScreenPixels();
    EXPECT_EQ(px[10 * 640 + 10], 0x00C80A0Au); // red window
    EXPECT_EQ(px[60 * 640 + 60], 0x000000FFu); // blue on top where they overlap
    SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    UserComposeScreen();
    EXPECT_EQ(px[60 * 640 + 60], 0x00C80A0Au);
    // There is no Pump after hiding: the front window's earlier drawing has to reappear through
    // composition alone. Point (10, 10) lay only in the hidden window, so its red must be gone.
    ShowWindow(back, SW_HIDE);
    UserComposeScreen();
    EXPECT_EQ(px[60 * 640 + 60], 0x000000FFu);
    EXPECT_NE(px[10 * 640 + 10], 0x00C80A0Au);
    DestroyWindow(front);
}

TEST_F(WindowTest, AWindowOwnedByATopmostWindowOpensAboveIt) {
    HWND owner = CreateWindowExA(0, "LogClass", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    SetWindowPos(owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Blue";
    wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    RegisterClassA(&wc);
    HWND stranger = CreateWindowExA(0, "Blue", "stranger", WS_POPUP | WS_VISIBLE, 50, 0, 100, 100, nullptr,
                                    nullptr, nullptr, nullptr);
    // Without WS_CHILD the parent argument names an owner, not a parent, so the position is in
    // screen coordinates.
    HWND owned = CreateWindowExA(0, "Blue", "owned", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, owner, nullptr,
                                 nullptr, nullptr);
    Pump();
    UserComposeScreen();
    DWORD* px = ScreenPixels();
    // Point (60, 10) lies in the owner and the stranger only, so red proves the stranger is below.
    // Both other windows are blue, and it is this result that lets blue at (60, 60), where all
    // three overlap, come only from the owned window.
    EXPECT_EQ(px[10 * 640 + 60], 0x00C80A0Au) << "a window of no owner stays below the topmost one";
    EXPECT_EQ(px[60 * 640 + 60], 0x000000FFu) << "the owned window shows above its owner";
    DestroyWindow(owned);
    DestroyWindow(stranger);
    DestroyWindow(owner);
}

TEST_F(WindowTest, DrawingOnAHeldDcShowsOnceTheThreadRunsOutOfMessages) {
    HWND w = CreateWindowExA(0, "LogClass", "held", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    Pump();
    UserComposeScreen();
    DWORD* px = ScreenPixels();
    // Makes sure the point starts out red, so the black found later can come only from FillRect.
    ASSERT_EQ(px[10 * 640 + 10], 0x00C80A0Au);
    HDC held = GetDC(w);
    RECT square = {0, 0, 20, 20};
    FillRect(held, &square, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // UserComposeScreen is deliberately not called after the drawing: the message loop itself must
    // bring the screen up to date when it finds nothing left.
    Pump();
    EXPECT_EQ(px[10 * 640 + 10], 0u) << "shown while the DC is still held";
    ReleaseDC(w, held);
    DestroyWindow(w);
}

TEST_F(WindowTest, MouseGoesToTheWindowUnderThePointerOrTheCapture) {
    // Static for the captureless lambda below, and cleared because it survives a repeated run.
    static std::vector<std::pair<HWND, UINT>> clicks;
    clicks.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK) clicks.push_back({h, m});
        return DefWindowProcA(h, m, wp, lp);
    };
    wc.lpszClassName = "Clicky";
    wc.style = CS_DBLCLKS;
    RegisterClassA(&wc);
    HWND top = CreateWindowExA(0, "Clicky", "top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                               nullptr, nullptr);
    HWND child = CreateWindowExA(0, "Clicky", "c", WS_CHILD | WS_VISIBLE, 100, 100, 50, 50, top, (HMENU)1,
                                 nullptr, nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), child);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), top);
    EXPECT_EQ(WindowFromPoint(POINT{400, 400}), GetDesktopWindow());
    DisplayInjectClick(120, 120, DISPLAY_BUTTON_LEFT);
    Pump();
    // One injected click arrives as two messages, button down and button up.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, child);
    SetCapture(child);
    clicks.clear();
    // This point is in the parent and outside the child, so only the capture can bring the click
    // to the child.
    DisplayInjectClick(10, 10, DISPLAY_BUTTON_LEFT);
    Pump();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, child);
    // WM_LBUTTONDBLCLK - 2 is WM_LBUTTONDOWN. The second click is 110 pixels away from the first,
    // so it must count as a new single click although the class has CS_DBLCLKS.
    EXPECT_EQ(clicks[0].second, (UINT)WM_LBUTTONDBLCLK - 2);
    // The capture has to go first, or it could still decide who gets the next click instead of the
    // hit test.
    ReleaseCapture();
    EnableWindow(child, FALSE);
    clicks.clear();
    DisplayInjectClick(120, 120, DISPLAY_BUTTON_LEFT);
    Pump();
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(clicks[0].first, top); // a disabled child lets the click through to its parent
}

TEST_F(WindowTest, KeysGoToTheFocusAndTranslateToWindows1252Characters) {
    static std::string typed;
    typed.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CHAR) typed.push_back((char)wp);
        return DefWindowProcA(h, m, wp, lp);
    };
    wc.lpszClassName = "Typist";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Typist", "t", WS_POPUP | WS_VISIBLE, 0, 0, 30, 30, nullptr, nullptr, nullptr,
                             nullptr);
    // Creating the window visible is enough to activate it and give it the focus; the injected
    // keys depend on that.
    EXPECT_EQ(GetFocus(), w);
    DisplayInjectKey('A', 'a');
    DisplayInjectKey('E', (BYTE)0xE9); // é in Windows-1252
    Pump();
    EXPECT_EQ(typed, std::string("a\xE9"));
}

} // namespace
