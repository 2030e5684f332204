// The track bar: a range, a position, line and page sizes, and WM_HSCROLL (WM_VSCROLL with
// TBS_VERT) to the parent for every move made with the keys or the mouse: TB_LINEUP/DOWN,
// TB_PAGEUP/DOWN, TB_TOP/BOTTOM, TB_THUMBTRACK while the thumb is dragged, TB_THUMBPOSITION when
// it is let go, and TB_ENDTRACK at the end of each move. Positions set by messages notify nobody.
#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

// Holds one track bar's state between messages: TrackBarProc changes it, and the painting and
// hit-testing helpers turn it into pixels. Moves by key or mouse go through MoveTo, which clamps,
// repaints and then tells the parent, while the TBM_ messages write the fields directly.
// Throughout, min <= max and pos lies between them, because std::clamp needs ordered bounds. The
// flags dragging and paging live from button down until button up or loss of the capture.
struct CTrackBar {
    int min = 0;
    int max = 100;
    int pos = 0;
    int line = 1;
    int page = 20;
    bool dragging = false;
    bool paging = false;
    int pageDirection = 0;
};

// Pixels left free at both ends of the channel, so that the thumb, which reaches kThumb / 2 = 5
// beyond its position, still fits inside the window at min and max.
const int kMargin = 8;
const int kThumb = 10;

bool Vertical(HWND hwnd) {
    return (GetWindowLongA(hwnd, GWL_STYLE) & TBS_VERT) != 0;
}

// A strip 4 pixels thick along the middle of the client area. Both pixel conversions start from
// it, so a change to its ends moves the drawn thumb and the mouse mapping together.
RECT Channel(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (Vertical(hwnd)) {
        int x = (rc.right - rc.left) / 2;
        return RECT{x - 2, rc.top + kMargin, x + 2, rc.bottom - kMargin};
    }
    int y = (rc.bottom - rc.top) / 2;
    return RECT{rc.left + kMargin, y - 2, rc.right - kMargin, y + 2};
}

// The pixel along the channel of a position, and back.
int PixelOf(HWND hwnd, const CTrackBar* s, int pos) {
    RECT ch = Channel(hwnd);
    bool v = Vertical(hwnd);
    int len = v ? ch.bottom - ch.top : ch.right - ch.left;
    // An empty range (min equal to max) would divide by zero; with a span of 1 the thumb sits at
    // the start of the channel.
    int span = std::max(1, s->max - s->min);
    // The product is formed in 64 bits, since position times length can exceed an int. With a
    // channel from 8 to 208 and a range of 0 to 100, position 50 gives 8 + 50 * 200 / 100 = 108.
    return (v ? ch.top : ch.left) + (int)((long long)(pos - s->min) * len / span);
}

int PosOfPixel(HWND hwnd, const CTrackBar* s, int pixel) {
    RECT ch = Channel(hwnd);
    bool v = Vertical(hwnd);
    int start = v ? ch.top : ch.left;
    int len = std::max(1, v ? (int)(ch.bottom - ch.top) : (int)(ch.right - ch.left));
    long long span = s->max - s->min;
    // Adding len / 2 rounds to the nearest position instead of down. With the channel 8 to 208 and
    // range 0 to 100, pixel 109 gives (101 * 100 + 100) / 200 = 51.
    int pos = s->min + (int)(((long long)(pixel - start) * span + len / 2) / len);
    // During a drag the captured mouse may be far outside the channel, so the result is pulled
    // back into the range.
    return std::clamp(pos, s->min, s->max);
}

// Centred on the pixel of the position along the channel and 2 pixels short of the client edges
// across it. Painting, the hit test on button down and TBM_GETTHUMBRECT all use this rectangle.
RECT ThumbRect(HWND hwnd, const CTrackBar* s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int at = PixelOf(hwnd, s, s->pos);
    if (Vertical(hwnd)) return RECT{rc.left + 2, at - kThumb / 2, rc.right - 2, at + kThumb / 2};
    return RECT{at - kThumb / 2, rc.top + 2, at + kThumb / 2, rc.bottom - 2};
}

void Scroll(HWND hwnd, int code, int pos) {
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) return;
    // Only the two thumb codes carry a position, and the high word has room for just its low 16
    // bits. For the other codes the parent can ask with TBM_GETPOS.
    WPARAM w = MAKEWPARAM(code, (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? pos : 0);
    SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, w, (LPARAM)hwnd);
}

// The new position is stored before the parent is told, so a TBM_GETPOS sent from its handler
// already sees it. The message goes out even when clamping left the position unchanged, as with
// Right pressed at the maximum.
void MoveTo(HWND hwnd, CTrackBar* s, int pos, int code) {
    s->pos = std::clamp(pos, s->min, s->max);
    InvalidateRect(hwnd, nullptr, TRUE);
    Scroll(hwnd, code, s->pos);
}

void Paint(HWND hwnd, const CTrackBar* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HWND parent = GetParent(hwnd);
    // The parent is asked for a background brush as it would be for a static control, so the bar
    // can blend into its surroundings; without a parent or an answer the button face colour is
    // used.
    HBRUSH brush = parent != nullptr
                       ? (HBRUSH)SendMessageA(parent, WM_CTLCOLORSTATIC, (WPARAM)hdc, (LPARAM)hwnd)
                       : nullptr;
    FillRect(hdc, &rc, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    RECT ch = Channel(hwnd);
    FillRect(hdc, &ch, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge3D(hdc, ch, false);
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & TBS_NOTHUMB)) {
        RECT th = ThumbRect(hwnd, s);
        FillRect(hdc, &th, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge3D(hdc, th, true);
    }
    if (GetFocus() == hwnd) DrawFocusRect(hdc, &rc);
}

LRESULT CALLBACK TrackBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CTrackBar* s = TrackState<CTrackBar>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case TBM_GETPOS: return s->pos;
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETPOS:
        // A position outside the range is clamped, not refused.
        s->pos = std::clamp((int)lParam, s->min, s->max);
        if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        if (msg == TBM_SETRANGE) {
            // The words are signed: a low word of 0xFFF6 is a minimum of -10, not 65526.
            s->min = (short)LOWORD(lParam);
            s->max = (short)HIWORD(lParam);
        } else if (msg == TBM_SETRANGEMIN) {
            s->min = (int)lParam;
        } else {
            s->max = (int)lParam;
        }
        // Restores min <= max before the clamp below relies on it. A minimum of 150 set against a
        // maximum of 100 leaves the range 100 to 150.
        if (s->max < s->min) std::swap(s->min, s->max);
        s->pos = std::clamp(s->pos, s->min, s->max);
        if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETLINESIZE: {
        int old = s->line;
        s->line = (int)lParam;
        return old;
    }
    case TBM_GETLINESIZE: return s->line;
    case TBM_SETPAGESIZE: {
        int old = s->page;
        s->page = (int)lParam;
        return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETTICFREQ: return 0;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (out != nullptr) *out = msg == TBM_GETTHUMBRECT ? ThumbRect(hwnd, s) : Channel(hwnd);
        return 0;
    }
    // Without this answer a dialog would take the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        int pos = s->pos;
        int code;
        switch (wParam) {
        case VK_LEFT:
        case VK_UP: code = TB_LINEUP, pos -= s->line; break;
        case VK_RIGHT:
        case VK_DOWN: code = TB_LINEDOWN, pos += s->line; break;
        case VK_PRIOR: code = TB_PAGEUP, pos -= s->page; break;
        case VK_NEXT: code = TB_PAGEDOWN, pos += s->page; break;
        case VK_HOME: code = TB_TOP, pos = s->min; break;
        case VK_END: code = TB_BOTTOM, pos = s->max; break;
        // Other keys leave here, so code always has a value when MoveTo is reached.
        default: return 0;
        }
        MoveTo(hwnd, s, pos, code);
        return 0;
    }
    // Auto-repeat sends many WM_KEYDOWN messages but one WM_KEYUP, so a held key gives a series of
    // moves and a single TB_ENDTRACK. The list must match the keys handled in WM_KEYDOWN.
    case WM_KEYUP:
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: Scroll(hwnd, TB_ENDTRACK, s->pos); break;
        default: break;
        }
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT th = ThumbRect(hwnd, s);
        // The capture keeps mouse moves and the button release coming here when the pointer leaves
        // the window.
        SetCapture(hwnd);
        if (PtInRect(&th, pt)) {
            s->dragging = true;
            return 0;
        }
        int along = Vertical(hwnd) ? pt.y : pt.x;
        bool before = along < PixelOf(hwnd, s, s->pos);
        // Set before MoveTo calls out to the parent: if the handler takes the capture away,
        // WM_CAPTURECHANGED can still clear it. A press beside the thumb moves one page, without
        // repeating while the button is held.
        s->paging = true;
        MoveTo(hwnd, s, s->pos + (before ? -s->page : s->page), before ? TB_PAGEUP : TB_PAGEDOWN);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->dragging) {
            int along = Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            int pos = PosOfPixel(hwnd, s, along);
            // Several pixels can map to one position, so the parent hears only of real changes.
            if (pos != s->pos) MoveTo(hwnd, s, pos, TB_THUMBTRACK);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->dragging || s->paging) {
            // The kind of move is remembered first, because the flags are cleared before
            // ReleaseCapture, which itself sends WM_CAPTURECHANGED to this window.
            bool drag = s->dragging;
            s->dragging = s->paging = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            if (drag) Scroll(hwnd, TB_THUMBPOSITION, s->pos);
            Scroll(hwnd, TB_ENDTRACK, s->pos);
        }
        return 0;
    // After this a later button up finds neither flag set and sends nothing.
    case WM_CAPTURECHANGED: s->dragging = s->paging = false; return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Paint fills the whole client area itself, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterTrackBarClass() {
    RegisterControlClass(TRACKBAR_CLASSA, TrackBarProc, 0);
}
} // namespace ctl
