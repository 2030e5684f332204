// The status bar: parts with right edges (-1 reaches the bar's right end), a text per part, the
// simple one-part mode, and its place along the bottom of the parent's client area, taken again
// whenever it gets WM_SIZE.
#include <vector>

#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

struct CPart {
    int right = -1;
    std::string text;
    UINT type = 0;
};

struct CStatus {
    std::vector<CPart> parts = std::vector<CPart>(1);
    bool simple = false;
    CPart simplePart;
    HFONT font = nullptr;
    int minHeight = 0;
};

const int kBarHeight = 20;

void PlaceAtBottom(HWND hwnd, CStatus* s) {
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    HWND parent = GetParent(hwnd);
    if (parent == nullptr || (style & (CCS_NORESIZE | CCS_NOPARENTALIGN))) return;
    RECT pc;
    GetClientRect(parent, &pc);
    int h = std::max(kBarHeight, s->minHeight);
    bool top = (style & CCS_BOTTOM) == CCS_TOP;
    SetWindowPos(hwnd, nullptr, 0, top ? 0 : pc.bottom - h, pc.right - pc.left, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT PartRect(HWND hwnd, CStatus* s, int i) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (s->simple) return RECT{0, 2, rc.right, rc.bottom};
    int left = i == 0 ? 0 : s->parts[(size_t)i - 1].right + 2;
    int right = s->parts[(size_t)i].right;
    if (right < 0 || right > rc.right) right = rc.right;
    if (i > 0 && s->parts[(size_t)i - 1].right < 0) left = rc.right;
    return RECT{left, 2, std::max(left, right), rc.bottom};
}

CPart* PartOf(CStatus* s, int i) {
    if (i == SB_SIMPLEID) return &s->simplePart;
    if (i < 0 || i >= (int)s->parts.size()) return nullptr;
    return &s->parts[(size_t)i];
}

void Paint(HWND hwnd, CStatus* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectFont(hdc, s->font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    int count = s->simple ? 1 : (int)s->parts.size();
    for (int i = 0; i < count; ++i) {
        const CPart& p = s->simple ? s->simplePart : s->parts[(size_t)i];
        RECT r = PartRect(hwnd, s, i);
        if (!(p.type & SBT_NOBORDERS)) DrawEdge3D(hdc, r, (p.type & SBT_POPOUT) != 0);
        if (p.type & SBT_OWNERDRAW) {
            DRAWITEMSTRUCT dis = {0, (UINT)GetDlgCtrlID(hwnd), (UINT)i, ODA_DRAWENTIRE, 0, hwnd, hdc, r, 0};
            SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
            continue;
        }
        RECT t = {r.left + 3, r.top, r.right - 3, r.bottom};
        DrawTextA(hdc, p.text.c_str(), -1, &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    }
    SelectObject(hdc, old);
}

LRESULT CALLBACK StatusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CStatus* s = TrackState<CStatus>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs != nullptr) s->parts[0].text = TextOf(cs->lpszName);
        PlaceAtBottom(hwnd, s);
        return 0;
    }
    case WM_SIZE: PlaceAtBottom(hwnd, s); return 0;
    case SB_SETPARTS: {
        int count = (int)wParam;
        auto* edges = reinterpret_cast<const int*>(lParam);
        if (count < 1 || count > SB_MAXPARTS || edges == nullptr) return FALSE;
        s->parts.resize((size_t)count);
        for (int i = 0; i < count; ++i) s->parts[(size_t)i].right = edges[i];
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* out = reinterpret_cast<int*>(lParam);
        int n = (int)s->parts.size();
        if (out != nullptr)
            for (int i = 0; i < std::min(n, (int)wParam); ++i) out[i] = s->parts[(size_t)i].right;
        return n;
    }
    case SB_SETTEXTA: {
        CPart* p = PartOf(s, LOBYTE(wParam));
        if (p == nullptr) return FALSE;
        p->text = TextOf(reinterpret_cast<LPCSTR>(lParam));
        p->type = (UINT)wParam & 0xFF00;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        CPart* p = PartOf(s, LOBYTE(wParam));
        if (p == nullptr) return 0;
        if (msg == SB_GETTEXTA && lParam != 0) {
            memcpy(reinterpret_cast<char*>(lParam), p->text.c_str(), p->text.size() + 1);
        }
        return MAKELRESULT((WORD)p->text.size(), (WORD)p->type);
    }
    case SB_GETRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        int i = (int)wParam;
        if (out == nullptr || (!s->simple && (i < 0 || i >= (int)s->parts.size()))) return FALSE;
        *out = PartRect(hwnd, s, s->simple ? 0 : i);
        return TRUE;
    }
    case SB_GETBORDERS: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (out == nullptr) return FALSE;
        out[0] = 0;
        out[1] = 2;
        out[2] = 2;
        return TRUE;
    }
    case SB_SETMINHEIGHT: s->minHeight = (int)wParam; return 0;
    case SB_SIMPLE:
        s->simple = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case SB_ISSIMPLE: return s->simple ? TRUE : FALSE;
    case WM_SETTEXT:
        s->parts[0].text = TextOf(reinterpret_cast<LPCSTR>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFONT: s->font = (HFONT)wParam; return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

HWND CreateStatusWindowA(LONG style, LPCSTR text, HWND parent, UINT id) {
    return CreateWindowExA(0, STATUSCLASSNAMEA, text, (DWORD)style, 0, 0, 0, 0, parent, (HMENU)(UINT_PTR)id,
                           nullptr, nullptr);
}

namespace ctl {
void RegisterStatusClass() {
    RegisterControlClass(STATUSCLASSNAMEA, StatusProc, 0);
}
} // namespace ctl
