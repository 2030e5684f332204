// The scroll bar control ("SCROLLBAR") and the scroll values of windows' own bars. The control
// keeps a range, a page and a position, and tells its parent of the user's moves with WM_HSCROLL
// or WM_VSCROLL (SB_LINEUP ... SB_THUMBTRACK, then SB_ENDSCROLL); the parent sets the new
// position itself, as on Windows. A window's own bars (SB_HORZ, SB_VERT) keep their values here;
// they are not drawn.
#include <map>
#include <mutex>
#include <utility>

#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

// One bar's values, used both by the control and by windows' own bars. ApplyInfo is the one place
// that changes the range, page and position, so their limits hold after it. trackPos is written
// only by the control's mouse handling and stays 0 for a window's own bars.
struct CBar {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT arrows = ESB_ENABLE_BOTH;
};

// pressing lasts from the button press to its release or the loss of capture. dragging is set only
// when the press hit the thumb, so it implies pressing.
struct CScrollBar {
    CBar bar;
    bool dragging = false;
    bool pressing = false;
};

// Applies the masked fields and keeps the page and position inside the range.
int ApplyInfo(CBar& b, const SCROLLINFO& in) {
    // The order matters: the page is limited by the new range, and the position by both. A maximum
    // below the minimum is raised to it, which leaves a single position.
    if (in.fMask & SIF_RANGE) {
        b.min = in.nMin;
        b.max = std::max(in.nMin, in.nMax);
    }
    if (in.fMask & SIF_PAGE) b.page = (int)std::min<long long>(in.nPage, (long long)b.max - b.min + 1);
    if (in.fMask & SIF_POS) b.pos = in.nPos;
    // The last position is the one where the page still ends at max: with 0 to 100 and a page of
    // 10 it is 91, so a request for 95 gives 91. Pages of 0 and 1 both allow max itself. The outer
    // std::max keeps the bounds in order, which std::clamp requires.
    int top = b.max - std::max(b.page - 1, 0);
    b.pos = std::clamp(b.pos, b.min, std::max(b.min, top));
    return b.pos;
}

// The caller's fMask chooses what is written; the other fields of its structure keep their
// contents.
void FillInfo(const CBar& b, SCROLLINFO* out) {
    if (out->fMask & SIF_RANGE) {
        out->nMin = b.min;
        out->nMax = b.max;
    }
    if (out->fMask & SIF_PAGE) out->nPage = (UINT)b.page;
    if (out->fMask & SIF_POS) out->nPos = b.pos;
    if (out->fMask & SIF_TRACKPOS) out->nTrackPos = b.trackPos;
}

bool Vertical(HWND hwnd) {
    return (GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

// The geometry along the bar: the two arrows are squares at the ends, the thumb is sized by the
// page.
struct CLayout {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbEnd = 0;
};

// Turns the values into pixels, for painting and for hit tests alike. Example: a bar 200 long and
// 16 thick, range 0 to 100, page 10. The arrows take 16 each, the track is 168 and the thumb 168 *
// 10 / 101 = 16. At the last position, 91, the thumb runs from 168 to 184, right up to the second
// arrow.
CLayout Layout(HWND hwnd, const CBar& b) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool v = Vertical(hwnd);
    CLayout l;
    l.length = v ? rc.bottom - rc.top : rc.right - rc.left;
    int thick = v ? rc.right - rc.left : rc.bottom - rc.top;
    // On a short bar the arrows shrink so that they don't overlap: 20 long and 16 thick gives two
    // of 10 and no track.
    l.arrow = std::min(thick, l.length / 2);
    int track = std::max(0, l.length - 2 * l.arrow);
    long long span = (long long)b.max - b.min + 1;
    // The thumb keeps at least 8 pixels however small the page, unless the track itself is
    // shorter.
    int thumb = b.page > 0 ? (int)std::max<long long>(8, track * b.page / std::max(1LL, span)) : 8;
    thumb = std::min(thumb, track);
    // The number of steps the position can move. With none, the thumb stays at the start and the
    // division is skipped.
    long long room = span - std::max(b.page, 1);
    int at = room > 0 ? (int)((long long)(b.pos - b.min) * (track - thumb) / room) : 0;
    l.thumbStart = l.arrow + at;
    l.thumbEnd = l.thumbStart + thumb;
    return l;
}

// Only tells the parent; the bar's own position is left alone. The position goes along just for
// the two thumb codes, cut to 16 bits by MAKEWPARAM; a parent with a larger range can read the
// full trackPos with SIF_TRACKPOS. The call returns after the parent has handled the message, so
// the bar may have new values by then.
void Scroll(HWND hwnd, int code, int pos) {
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) return;
    WPARAM w = MAKEWPARAM(code, (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) ? pos : 0);
    SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, w, (LPARAM)hwnd);
}

void Paint(HWND hwnd, const CBar& b, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_SCROLLBAR));
    CLayout l = Layout(hwnd, b);
    bool v = Vertical(hwnd);
    // Maps a stretch along the bar to a rectangle over its full thickness, so the drawing below is
    // the same for both directions.
    auto span = [&](int a, int z) {
        return v ? RECT{rc.left, a, rc.right, z} : RECT{a, rc.top, z, rc.bottom};
    };
    RECT first = span(0, l.arrow), last = span(l.length - l.arrow, l.length),
         thumb = span(l.thumbStart, l.thumbEnd);
    for (RECT* r : {&first, &last, &thumb}) {
        FillRect(hdc, r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge3D(hdc, *r, true);
    }
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CScrollBar* s = TrackState<CScrollBar>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    CBar& b = s->bar;
    switch (msg) {
    case SBM_SETPOS: {
        int old = b.pos;
        SCROLLINFO si = {sizeof(si), SIF_POS, 0, 0, 0, (int)wParam, 0};
        ApplyInfo(b, si);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS: return b.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Read before the change, because a narrower range can move the position.
        int old = b.pos;
        SCROLLINFO si = {sizeof(si), SIF_RANGE, (int)wParam, (int)lParam, 0, 0, 0};
        ApplyInfo(b, si);
        if (msg == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam != 0) *reinterpret_cast<int*>(wParam) = b.min;
        if (lParam != 0) *reinterpret_cast<int*>(lParam) = b.max;
        return 0;
    case SBM_SETSCROLLINFO: {
        auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (in == nullptr) return b.pos;
        int pos = ApplyInfo(b, *in);
        if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
        return pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
        if (out == nullptr) return FALSE;
        FillInfo(b, out);
        return TRUE;
    }
    case SBM_ENABLE_ARROWS:
        b.arrows = (UINT)wParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    // Inside a dialog this makes the arrow keys reach the control instead of moving the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        if (b.arrows == ESB_DISABLE_BOTH) return 0;
        switch (wParam) {
        case VK_LEFT:
        case VK_UP: Scroll(hwnd, SB_LINEUP, 0); break;
        case VK_RIGHT:
        case VK_DOWN: Scroll(hwnd, SB_LINEDOWN, 0); break;
        case VK_PRIOR: Scroll(hwnd, SB_PAGEUP, 0); break;
        case VK_NEXT: Scroll(hwnd, SB_PAGEDOWN, 0); break;
        case VK_HOME: Scroll(hwnd, SB_TOP, 0); break;
        case VK_END: Scroll(hwnd, SB_BOTTOM, 0); break;
        default: return 0;
        }
        return 0;
    }
    // A held key repeats WM_KEYDOWN, so the parent may get many scroll codes before the one
    // SB_ENDSCROLL sent here.
    case WM_KEYUP:
        if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN ||
            wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            Scroll(hwnd, SB_ENDSCROLL, 0);
        return 0;
    case WM_LBUTTONDOWN: {
        if (b.arrows == ESB_DISABLE_BOTH) return 0;
        int along = Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        CLayout l = Layout(hwnd, b);
        // With the capture, moves and the release reach this window even when the pointer has left
        // it.
        SetCapture(hwnd);
        s->pressing = true;
        if (along < l.arrow) {
            if (!(b.arrows & ESB_DISABLE_LTUP)) Scroll(hwnd, SB_LINEUP, 0);
        } else if (along >= l.length - l.arrow) {
            if (!(b.arrows & ESB_DISABLE_RTDN)) Scroll(hwnd, SB_LINEDOWN, 0);
        } else if (along < l.thumbStart) {
            Scroll(hwnd, SB_PAGEUP, 0);
        } else if (along >= l.thumbEnd) {
            Scroll(hwnd, SB_PAGEDOWN, 0);
        } else {
            s->dragging = true;
            // Starting from the current position means that a click on the thumb without a move
            // reports that same position on release.
            b.trackPos = b.pos;
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->dragging) {
            int along = Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            CLayout l = Layout(hwnd, b);
            // The inverse of Layout, with the thumb centred on the pointer. In the example there,
            // a pointer at 110 gives at = 110 - 16 - 8 = 86, and 86 * 91 / 152 gives position 51.
            // The lower bound of 1 avoids a division by zero when the thumb fills the track.
            int track = std::max(1, l.length - 2 * l.arrow - (l.thumbEnd - l.thumbStart));
            int room = std::max(0, b.max - b.min + 1 - std::max(b.page, 1));
            // A pointer beyond either end counts as that end, so the result stays between min and
            // min + room.
            int at = std::clamp(along - l.arrow - (l.thumbEnd - l.thumbStart) / 2, 0, track);
            int pos = b.min + (int)((long long)at * room / track);
            // Mouse moves that come to the same position are not sent again.
            if (pos != b.trackPos) {
                b.trackPos = pos;
                Scroll(hwnd, SB_THUMBTRACK, pos);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->pressing) {
            // Copied first, since the flags are cleared before ReleaseCapture, which itself sends
            // WM_CAPTURECHANGED to this window. The parent then gets the final position before
            // SB_ENDSCROLL.
            bool drag = s->dragging;
            s->pressing = s->dragging = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            if (drag) Scroll(hwnd, SB_THUMBPOSITION, b.trackPos);
            Scroll(hwnd, SB_ENDSCROLL, 0);
        }
        return 0;
    // Losing the capture ends the press without a message to the parent; a later button release
    // finds pressing false and sends nothing either.
    case WM_CAPTURECHANGED: s->pressing = s->dragging = false; return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, b, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// The values of windows' own bars, by window and bar; a window's entries go when it does not
// exist any more (checked whenever a new entry is made).
struct CWindowBars {
    // Guards the map and the values in it. WindowBar does not take it, so its callers must.
    std::mutex lock;
    std::map<std::pair<HWND, int>, CBar> bars;
};

CWindowBars& WindowBars() {
    // Created at the first call and not deleted, so it can still be used while other static
    // objects are being destroyed at exit.
    static auto* b = new CWindowBars;
    return *b;
}

// Call with the lock held, and use the result only while holding it, as another call may erase
// entries. A bar seen for the first time gets an entry even when it is only being read.
CBar* WindowBar(HWND hwnd, int bar) {
    CWindowBars& w = WindowBars();
    auto key = std::make_pair(hwnd, bar);
    auto it = w.bars.find(key);
    if (it != w.bars.end()) return &it->second;
    for (auto k = w.bars.begin(); k != w.bars.end();) {
        // erase returns the next entry; advancing an erased iterator would be undefined.
        if (!IsWindow(k->first.first))
            k = w.bars.erase(k);
        else
            ++k;
    }
    CBar fresh;
    fresh.max = 100; // a window's own bars start with the range 0 to 100
    return &w.bars.emplace(key, fresh).first->second;
}

bool IsOwnBar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT;
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (info == nullptr || !IsWindow(hwnd)) return 0;
    // For SB_CTL the handle is the control itself, which keeps its own values and needs no lock
    // here.
    if (bar == SB_CTL) return (int)SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, (LPARAM)info);
    if (!IsOwnBar(bar)) return 0;
    int pos;
    {
        // The inner block releases the lock before RedrawWindow. Window code reached from there
        // may ask for scroll values, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> hold(WindowBars().lock);
        pos = ApplyInfo(*WindowBar(hwnd, bar), *info);
    }
    if (redraw) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (info == nullptr || !IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) return (BOOL)SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, (LPARAM)info);
    if (!IsOwnBar(bar)) return FALSE;
    // Held until the values are copied out, because WindowBar returns a pointer into the shared
    // map.
    std::lock_guard<std::mutex> hold(WindowBars().lock);
    FillInfo(*WindowBar(hwnd, bar), info);
    return TRUE;
}

// Returns the previous position, or 0 on failure, which looks the same as a real 0. The new
// position is limited as in ApplyInfo: on a fresh bar, 150 is stored as 100.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    SCROLLINFO old = {sizeof(old), SIF_POS, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &old)) return 0;
    SCROLLINFO si = {sizeof(si), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old.nPos;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si = {sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!IsWindow(hwnd)) return FALSE;
    // Only the range is masked in, but the position may follow it: 80 becomes 50 when the range
    // shrinks to 0 to 50 with no page.
    SCROLLINFO si = {sizeof(si), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

// Either pointer may be null, and on failure neither target is written.
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO si = {sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
    if (minPos != nullptr) *minPos = si.nMin;
    if (maxPos != nullptr) *maxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    // A value other than SB_HORZ or SB_VERT selects both bars.
    DWORD bits = (bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL);
    SetWindowLongA(hwnd, GWL_STYLE, (LONG)(show ? style | bits : style & ~bits));
    // Changing the style bits alone does not update the frame; SWP_FRAMECHANGED has it
    // recalculated, while the other flags keep size, place, order and activation.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (!IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) return (BOOL)SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0);
    if (!IsOwnBar((int)bar)) return FALSE;
    std::lock_guard<std::mutex> hold(WindowBars().lock);
    // Replaces the earlier flags as a whole, so ESB_ENABLE_BOTH, which is 0, clears any that were
    // set.
    WindowBar(hwnd, (int)bar)->arrows = arrows;
    return TRUE;
}

namespace ctl {
void RegisterScrollBarClass() {
    RegisterControlClass("SCROLLBAR", ScrollBarProc, CS_DBLCLKS);
}
} // namespace ctl
