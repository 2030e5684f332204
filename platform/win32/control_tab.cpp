// The tab control: a row of tabs along the top, the selected tab, TCN_SELCHANGING (a nonzero
// answer keeps the old tab) and TCN_SELCHANGE when the user picks another tab with the mouse or
// the arrow keys, and the display area under the tabs (TCM_ADJUSTRECT) where the caller shows its
// pages. TCM_SETCURSEL changes the tab without notifying.
#include <vector>

#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

struct CTab {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct CTabControl {
    std::vector<CTab> tabs;
    int current = -1;
    int focus = -1;
    HFONT font = nullptr;
};

const int kTabHeight = 20;
const int kBorder = 2;

std::vector<RECT> TabRects(HWND hwnd, CTabControl* s) {
    std::vector<RECT> out;
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectFont(hdc, s->font);
    int x = 2;
    for (const CTab& t : s->tabs) {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(hdc, t.text.c_str(), (int)t.text.size(), &size);
        int w = size.cx + 12;
        out.push_back(RECT{x, 0, x + w, kTabHeight});
        x += w;
    }
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return out;
}

int TabAt(HWND hwnd, CTabControl* s, POINT pt) {
    std::vector<RECT> rects = TabRects(hwnd, s);
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], pt)) return (int)i;
    return -1;
}

// The user picks tab i: asks the parent first, then tells it.
void Pick(HWND hwnd, CTabControl* s, int i) {
    if (i < 0 || i >= (int)s->tabs.size() || i == s->current) return;
    NMHDR hdr = {};
    if (Notify(hwnd, TCN_SELCHANGING, &hdr) != 0) return;
    if (StateOf<CTabControl>(hwnd) != s || i >= (int)s->tabs.size()) return;
    s->current = s->focus = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, TCN_SELCHANGE, &hdr);
}

void Paint(HWND hwnd, CTabControl* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    RECT body = {rc.left, rc.top + kTabHeight, rc.right, rc.bottom};
    DrawEdge3D(hdc, body, true);
    HGDIOBJ old = SelectFont(hdc, s->font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    std::vector<RECT> rects = TabRects(hwnd, s);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        if ((int)i != s->current)
            r.top += 2;
        else
            r.bottom += 1;
        FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge3D(hdc, r, true);
        DrawTextA(hdc, s->tabs[i].text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if ((int)i == s->focus && GetFocus() == hwnd) {
            RECT f = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            DrawFocusRect(hdc, &f);
        }
    }
    SelectObject(hdc, old);
}

void Fill(const CTab& t, TCITEMA* out) {
    if (out->mask & TCIF_TEXT) CopyText(t.text, out->pszText, out->cchTextMax);
    if (out->mask & TCIF_IMAGE) out->iImage = t.image;
    if (out->mask & TCIF_PARAM) out->lParam = t.param;
    if (out->mask & TCIF_STATE) out->dwState = t.state & out->dwStateMask;
}

void Apply(CTab& t, const TCITEMA* in) {
    if (in->mask & TCIF_TEXT) t.text = TextOf(in->pszText);
    if (in->mask & TCIF_IMAGE) t.image = in->iImage;
    if (in->mask & TCIF_PARAM) t.param = in->lParam;
    if (in->mask & TCIF_STATE) t.state = (t.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CTabControl* s = TrackState<CTabControl>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    int n = (int)s->tabs.size();
    switch (msg) {
    case TCM_GETITEMCOUNT: return n;
    case TCM_INSERTITEMA: {
        auto* in = reinterpret_cast<const TCITEMA*>(lParam);
        if (in == nullptr || (int)wParam < 0) return -1;
        int at = std::min((int)wParam, n);
        CTab t;
        Apply(t, in);
        s->tabs.insert(s->tabs.begin() + at, t);
        if (s->current < 0)
            s->current = s->focus = 0;
        else if (at <= s->current)
            ++s->current, s->focus = s->current;
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case TCM_DELETEITEM: {
        int i = (int)wParam;
        if (i < 0 || i >= n) return FALSE;
        s->tabs.erase(s->tabs.begin() + i);
        if (s->current == i)
            s->current = -1;
        else if (s->current > i)
            --s->current;
        s->focus = s->current;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s->tabs.clear();
        s->current = s->focus = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMA: {
        auto* out = reinterpret_cast<TCITEMA*>(lParam);
        int i = (int)wParam;
        if (out == nullptr || i < 0 || i >= n) return FALSE;
        Fill(s->tabs[(size_t)i], out);
        return TRUE;
    }
    case TCM_SETITEMA: {
        auto* in = reinterpret_cast<const TCITEMA*>(lParam);
        int i = (int)wParam;
        if (in == nullptr || i < 0 || i >= n) return FALSE;
        Apply(s->tabs[(size_t)i], in);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETCURSEL: return s->current;
    case TCM_SETCURSEL: {
        int i = (int)wParam;
        if (i < 0 || i >= n) return -1;
        int old = s->current;
        s->current = s->focus = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_GETCURFOCUS: return s->focus;
    case TCM_SETCURFOCUS:
        if ((int)wParam >= 0 && (int)wParam < n) s->focus = (int)wParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TCM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        int i = (int)wParam;
        if (out == nullptr || i < 0 || i >= n) return FALSE;
        *out = TabRects(hwnd, s)[(size_t)i];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (hit == nullptr) return -1;
        int i = TabAt(hwnd, s, hit->pt);
        hit->flags = i >= 0 ? TCHT_ONITEMLABEL : TCHT_NOWHERE;
        return i;
    }
    case TCM_ADJUSTRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (rc == nullptr) return 0;
        int sign = wParam ? -1 : 1; // TRUE: from a display area to the window that holds it
        rc->left += sign * kBorder;
        rc->right -= sign * kBorder;
        rc->top += sign * (kTabHeight + kBorder);
        rc->bottom -= sign * kBorder;
        return 0;
    }
    case WM_SETFONT:
        s->font = (HFONT)wParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!(GetWindowLongA(hwnd, GWL_STYLE) & TCS_FOCUSNEVER)) SetFocus(hwnd);
        int i = TabAt(hwnd, s, pt);
        NMHDR hdr = {};
        Notify(hwnd, NM_CLICK, &hdr);
        if (StateOf<CTabControl>(hwnd) == s) Pick(hwnd, s, i);
        return 0;
    }
    case WM_KEYDOWN: {
        if (wParam != VK_LEFT && wParam != VK_RIGHT) return 0;
        int next = s->current + (wParam == VK_LEFT ? -1 : 1);
        Pick(hwnd, s, next);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterTabClass() {
    RegisterControlClass(WC_TABCONTROLA, TabProc, CS_DBLCLKS);
}
} // namespace ctl
