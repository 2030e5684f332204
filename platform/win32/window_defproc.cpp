// The default window procedure: text, the plain frame and caption, erasing, painting, closing,
// sizing messages, activation, cursors and control colours.
#include <algorithm>
#include <cstring>

#include "platform/display/screen.h"
#include "platform/win32/user_internal.h"

using namespace user;

// Answers the messages that a window's own procedure passes on. Most cases copy what they need
// from the window record under the lock, release it, and only then draw or send further messages,
// because those can run other window procedures. Frame insets come from FrameMetrics in the client
// size calculation, the frame drawing and the hit test, so what is drawn, what is clickable and
// what is left as client area stay in step. Several messages climb to the parent by being sent on,
// and the size and move notices are derived here from WM_WINDOWPOSCHANGED.
static HBRUSH ClassBrush(HBRUSH brush) {
    // (HBRUSH)(COLOR_x + 1) names a system colour.
    auto v = (UINT_PTR)brush;
    // For example COLOR_WINDOW + 1 is 6 and yields the brush of colour 5. Null stays null, which
    // WM_ERASEBKGND takes as nothing to erase with.
    if (v != 0 && v <= COLOR_MENUBAR + 1) return GetSysColorBrush((int)v - 1);
    return brush;
}

// Paints border, caption and menu bar from a snapshot taken under the lock; the drawing itself
// runs with the lock released.
static void DrawFrame(HWND hwnd) {
    DWORD style, exStyle;
    std::string text;
    RECT window;
    bool active, menu;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w == Desktop()) return;
        style = w->style;
        exStyle = w->exStyle;
        text = w->text;
        window = ScreenRect(w);
        active = GetActiveWindow() == hwnd;
        menu = w->parent == nullptr && w->menu != nullptr;
    }
    RECT in;
    FrameMetrics(style, exStyle, menu, &in);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
    HDC hdc = GetWindowDC(hwnd);
    if (hdc == nullptr) return;
    int width = window.right - window.left, height = window.bottom - window.top;
    // The window DC has its origin at the window's top left corner, so the rectangles start at 0,0
    // and not at the screen position.
    RECT all = {0, 0, width, height};
    int border = in.left;
    if (border > 0) {
        HBRUSH dark = GetSysColorBrush(COLOR_3DDKSHADOW);
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FrameRect(hdc, &all, dark);
        // Each ring lies one pixel further in than the last. With a border of 4 and
        // WS_EX_CLIENTEDGE, ring 0 is dark, ring 1 has the face colour, and rings 2 and 3 are
        // shadow.
        for (int i = 1; i < border; ++i) {
            RECT r = all;
            InflateRect(&r, -i, -i);
            FrameRect(hdc, &r,
                      (exStyle & WS_EX_CLIENTEDGE) && i >= border - 2 ? GetSysColorBrush(COLOR_3DSHADOW)
                                                                      : face);
        }
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain border alone
    // gives no caption. HitTest uses the same height of 18, and the two must change together.
    int caption = (style & WS_CAPTION) == WS_CAPTION ? 18 : 0;
    if (caption > 0) {
        RECT bar = {border, border, width - border, border + caption};
        FillRect(hdc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        RECT t = bar;
        t.left += 4;
        DrawTextA(hdc, text.c_str(), -1, &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(hdc, old);
    }
    if (menu) {
        // The menu bar sits right under the caption: with a border of 4 and a caption of 18 it
        // starts at y = 22.
        RECT bar = {border, border + caption, width - border, border + caption + GetSystemMetrics(SM_CYMENU)};
        DrawMenuBarInto(hwnd, hdc, bar);
    }
    ReleaseDC(hwnd, hdc);
}

// Takes a point in screen coordinates. The client area is tested before the frame parts, so
// whatever gets past that test lies in the non-client area.
static LRESULT HitTest(HWND hwnd, POINT screen) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return HTNOWHERE;
    RECT r = ScreenRect(w);
    if (!PtInRect(&r, screen)) return HTNOWHERE;
    POINT o = ClientOrigin(w);
    RECT c = {o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
    if (PtInRect(&c, screen)) return HTCLIENT;
    RECT in;
    bool menu = w->parent == nullptr && w->menu != nullptr;
    FrameMetrics(w->style, w->exStyle, menu, &in);
    int caption = (w->style & WS_CAPTION) == WS_CAPTION ? 18 : 0;
    LONG y = screen.y - r.top;
    // in.left doubles as the height of the top border, as in DrawFrame. With a border of 4, y from
    // 4 to 21 is caption, and the menu runs from 22 up to in.top.
    if (caption > 0 && y >= in.left && y < in.left + caption) return HTCAPTION;
    if (menu && y >= in.left + caption && y < in.top) return HTMENU;
    return HTBORDER;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // The title is stored here, so a procedure that keeps WM_NCCREATE to itself starts with no
    // text. The answer must be nonzero, or SendCreation destroys the window. A name that is really
    // an ordinal is no string pointer and is not read.
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w != nullptr && cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (p == nullptr) return 0;
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return 0;
        RECT in;
        FrameMetrics(w->style, w->exStyle, w->parent == nullptr && w->menu != nullptr, &in);
        // The window rectangle comes in and the client rectangle goes out, in the same
        // coordinates. With insets of 4, 22, 4 and 4, {32,32,672,512} becomes {36,54,668,508},
        // which CalcClient then shifts to {4,22,636,476}.
        RECT& r = p->rgrc[0];
        r.left += in.left;
        r.top += in.top;
        r.right -= in.right;
        r.bottom -= in.bottom;
        if (w->style & WS_VSCROLL) r.right -= GetSystemMetrics(SM_CXVSCROLL);
        if (w->style & WS_HSCROLL) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
        // A window smaller than its frame gets an empty client area instead of an inverted one.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        return 0;
    }
    case WM_NCPAINT: DrawFrame(hwnd); return 0;
    case WM_NCACTIVATE: {
        Hold hold(Lock());
        if (CWnd* w = Find(hwnd)) {
            // Nothing is drawn here: the frame is only marked, and the window's thread is woken.
            // DrawFrame later picks the colours from GetActiveWindow, not from wParam.
            w->needFrame = true;
            WakeQueue(w->threadId);
        }
        return TRUE;
    }
    case WM_NCHITTEST: return HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU) MenuBarClick(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w == nullptr || w->cls == nullptr) return 0;
            brush = ClassBrush(w->cls->background);
        }
        if (brush == nullptr) return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect((HDC)wParam, &rc, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        // The pair draws nothing but validates the update region; without it the window would go
        // on being asked to paint.
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        bool caption;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w == nullptr) return FALSE;
            w->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            caption = (w->style & WS_CAPTION) == WS_CAPTION;
        }
        // Runs after the lock is released, and only for windows whose text shows in a caption.
        if (caption) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (out == nullptr || wParam == 0) return 0;
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return 0;
        // wParam counts the terminator. "Hello" with a wParam of 4 copies "Hel" and returns 3.
        // Zero was turned away above, so the subtraction cannot wrap.
        size_t n = std::min(w->text.size(), (size_t)wParam - 1);
        memcpy(out, w->text.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH: {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        return w != nullptr ? (LRESULT)w->text.size() : 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: 0xF063 is still SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        // Sent as a message, so that the window's own procedure can decline to close.
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is down. The command goes to the root window, so Alt+F4 in a
        // child closes the whole top-level window.
        if (wParam == VK_F4 && (lParam & ((LPARAM)1 << 29))) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized, and it then takes no focus. Focus
        // already on the window or one of its descendants is left where it is.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            if (focus == nullptr || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE: {
        HWND parent = nullptr;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w != nullptr) parent = w->parent;
        }
        if (parent != nullptr) {
            // The parent is asked first, and its nonzero answer stands; with default procedures
            // the question climbs to the top-level window, which answers MA_ACTIVATE.
            LRESULT r = SendMessageA(parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r != 0) return r;
        }
        return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
        HWND parent = nullptr;
        HCURSOR cursor = nullptr;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w == nullptr) return FALSE;
            parent = w->parent;
            cursor = w->cls != nullptr ? w->cls->cursor : nullptr;
        }
        // TRUE from the parent means it has set the cursor, and the child must not replace it.
        if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (LOWORD(lParam) == HTCLIENT) {
            if (cursor != nullptr) {
                SetCursor(cursor);
                return TRUE;
            }
            // With no class cursor the current one stays, so a program can set its own.
            return FALSE;
        }
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos == nullptr || (pos->flags & SWP_NOSIZE)) return 0;
        DWORD style;
        bool child;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w == nullptr) return 0;
            style = w->style;
            child = w->parent != nullptr;
        }
        // Children, minimized windows and pop-ups without a sizing frame keep the size they ask
        // for.
        if (child || (style & WS_MINIMIZE) || (!(style & WS_THICKFRAME) && (style & WS_POPUP))) return 0;
        MINMAXINFO mmi = {};
        mmi.ptMaxSize = POINT{ScreenWidth(), ScreenHeight()};
        mmi.ptMaxTrackSize = POINT{ScreenWidth() + 8, ScreenHeight() + 8};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
        SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
        // std::clamp needs its low bound no greater than its high one, and the window may have
        // answered with a maximum below its minimum. The minimum then wins: with 112 and 100, a
        // request for 50 becomes 112.
        pos->cx = std::clamp<int>(pos->cx, mmi.ptMinTrackSize.x,
                                  std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        pos->cy = std::clamp<int>(pos->cy, mmi.ptMinTrackSize.y,
                                  std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
        return 0;
    }
    // WM_SIZE and WM_MOVE come from here, so a procedure that does not pass this message on gets
    // neither for the change.
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos == nullptr) return 0;
        RECT client, rect;
        DWORD style;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w == nullptr) return 0;
            client = w->client;
            rect = w->rect;
            style = w->style;
        }
        if (!(pos->flags & SWP_NOCLIENTSIZE)) {
            // Minimized is tested first because a window can carry both styles at once.
            WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                          : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                  : SIZE_RESTORED;
            SendMessageA(hwnd, WM_SIZE, kind,
                         MAKELPARAM(client.right - client.left, client.bottom - client.top));
        }
        // The casts keep each coordinate to 16 bits, so that a negative x does not spill into y:
        // -5 travels as 0xFFFB and reads back as -5.
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessageA(
                hwnd, WM_MOVE, 0,
                MAKELPARAM((WORD)(SHORT)(rect.left + client.left), (WORD)(SHORT)(rect.top + client.top)));
        return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU: {
        HWND parent = nullptr;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w != nullptr) parent = w->parent;
        }
        // Climbs parent by parent until some procedure handles it; a top-level window ends the
        // climb with 0.
        if (parent != nullptr)
            return SendMessageA(parent, msg, msg == WM_CONTEXTMENU ? wParam : wParam, lParam);
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC hdc = (HDC)wParam;
        bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
        // The background colour matches the brush, so text blends into the filled area. This is a
        // system brush, and the receiver must not delete it.
        return (LRESULT)GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE);
    }
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_GETICON:
    case WM_SETICON: {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        return w != nullptr && w->cls != nullptr ? (LRESULT)w->cls->icon : 0;
    }
    default: return 0;
    }
}

// Runs the procedure directly on the calling thread without taking the lock. It suits chaining to
// the previous procedure that SetWindowLongPtrA returned.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (proc == nullptr) return 0;
    return proc(hwnd, msg, wParam, lParam);
}
