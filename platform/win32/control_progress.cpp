// The progress bar: a range, a position and a step; stepping past the top starts again from the
// bottom of the range.
#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

// Marks a colour nobody has set. RGB() leaves the top byte zero, so no colour made with it can
// equal this value, and Paint can tell it from real black.
constexpr COLORREF kDefaultColour = 0xFF000000u;

struct CProgress {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    COLORREF bar = kDefaultColour;
    COLORREF back = kDefaultColour;
};

// Takes a long long so that callers can pass an unclamped sum; it is brought into the range before
// it is narrowed to int. Returns the position before the call, which the messages hand back as
// their result. An unchanged position causes no repaint.
int SetPos(HWND hwnd, CProgress* s, long long pos) {
    int old = s->pos;
    s->pos = (int)std::clamp<long long>(pos, s->low, s->high);
    if (s->pos != old) InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

void Paint(HWND hwnd, const CProgress* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // A brush is created, and later deleted, only for a colour that was set. The fallback from
    // GetSysColorBrush belongs to the system and must not be deleted.
    HBRUSH back = s->back != kDefaultColour ? CreateSolidBrush(s->back) : nullptr;
    FillRect(hdc, &rc, back != nullptr ? back : GetSysColorBrush(COLOR_BTNFACE));
    if (back != nullptr) DeleteObject(back);
    DrawEdge3D(hdc, rc, false);
    // An empty range would divide by zero below; with 1 instead, pos equals low and the bar is
    // drawn empty.
    long long span = std::max(1LL, (long long)s->high - s->low);
    bool vertical = (GetWindowLongA(hwnd, GWL_STYLE) & PBS_VERTICAL) != 0;
    RECT inner = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    RECT done = inner;
    if (vertical) {
        // Fills from the bottom up: with a range of 0 to 200, pos 50 and 40 pixels inside, 40 * 50
        // / 200 gives the lowest 10 pixels.
        done.top = inner.bottom - (LONG)((inner.bottom - inner.top) * (long long)(s->pos - s->low) / span);
    } else {
        done.right = inner.left + (LONG)((inner.right - inner.left) * (long long)(s->pos - s->low) / span);
    }
    HBRUSH bar = s->bar != kDefaultColour ? CreateSolidBrush(s->bar) : nullptr;
    FillRect(hdc, &done, bar != nullptr ? bar : GetSysColorBrush(COLOR_HIGHLIGHT));
    if (bar != nullptr) DeleteObject(bar);
}

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CProgress* s = TrackState<CProgress>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // Only 16 bits of each limit fit here, so a high of 70000 comes back as 4464. PBM_GETRANGE
        // gives the full values.
        LRESULT old = MAKELRESULT((WORD)s->low, (WORD)s->high);
        if (msg == PBM_SETRANGE) {
            s->low = LOWORD(lParam);
            s->high = HIWORD(lParam);
        } else {
            s->low = (int)wParam;
            s->high = (int)lParam;
        }
        if (s->high < s->low) std::swap(s->low, s->high);
        // Brings the old position into the new range. The repaint after it is still needed, since
        // the filled share changes even when the position does not.
        SetPos(hwnd, s, s->pos);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case PBM_GETRANGE: {
        auto* out = reinterpret_cast<PBRANGE*>(lParam);
        if (out != nullptr) *out = PBRANGE{s->low, s->high};
        return wParam ? s->low : s->high;
    }
    case PBM_SETPOS: return SetPos(hwnd, s, (int)wParam);
    case PBM_GETPOS: return s->pos;
    // Widened before the addition, so a huge delta ends at a limit instead of overflowing.
    case PBM_DELTAPOS: return SetPos(hwnd, s, (long long)s->pos + (int)wParam);
    case PBM_SETSTEP: {
        int old = s->step;
        s->step = (int)wParam;
        return old;
    }
    case PBM_STEPIT: {
        long long next = (long long)s->pos + s->step;
        long long span = (long long)s->high - s->low;
        // Overshoot is carried round: in 0 to 100, 95 plus 10 gives 5, and 5 minus 10 gives 95, as
        // adding span makes the negative remainder positive. Landing exactly on high stays there.
        // An empty range skips the modulo by zero and leaves the clamping to SetPos.
        if (span > 0 && (next > s->high || next < s->low))
            next = s->low + (((next - s->low) % span) + span) % span;
        return SetPos(hwnd, s, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        COLORREF& c = msg == PBM_SETBARCOLOR ? s->bar : s->back;
        COLORREF old = c;
        c = (COLORREF)lParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return (LRESULT)old;
    }
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterProgressClass() {
    RegisterControlClass(PROGRESS_CLASSA, ProgressProc, 0);
}
} // namespace ctl
