// Tool tips: tools (a window, or a rectangle of one) with their texts (given, from the string
// table, or asked for with TTN_GETDISPINFO). Mouse moves relayed to the tool tip (TTM_RELAYEVENT,
// or by the tool window itself with TTF_SUBCLASS) show the tip after the initial delay, below the
// pointer, with TTN_SHOW; moving off the tool, a button or the automatic delay hides it with
// TTN_POP. The notifications go to the tool's window.
#include <vector>

#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

struct CTool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect = {};
    HINSTANCE instance = nullptr;
    std::string text;
    bool callback = false;
    LPARAM param = 0;
};

struct CToolTip {
    std::vector<CTool> tools;
    bool active = true;
    int current = -1;
    bool shown = false;
    UINT initial = 500;
    UINT autoPop = 5000;
    UINT reshow = 100;
    int maxWidth = -1;
    std::string showing;
    HFONT font = nullptr;
};

const UINT_PTR kShowTimer = 1;
const UINT_PTR kPopTimer = 2;
const char kTipProc[] = "LxToolTipProc";
const char kTipWindow[] = "LxToolTipWindow";

HWND ToolWindow(const CTool& t) {
    return (t.flags & TTF_IDISHWND) ? (HWND)t.id : t.hwnd;
}

int FindTool(CToolTip* s, HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < s->tools.size(); ++i)
        if (s->tools[i].hwnd == hwnd && s->tools[i].id == id) return (int)i;
    return -1;
}

void SetText(CTool& t, const TOOLINFOA* in) {
    t.callback = in->lpszText == LPSTR_TEXTCALLBACKA;
    t.instance = in->hinst;
    if (t.callback || in->lpszText == nullptr) {
        t.text.clear();
    } else if (IS_INTRESOURCE(in->lpszText)) {
        char buf[1024] = {};
        LoadStringA(in->hinst, (UINT)(ULONG_PTR)in->lpszText, buf, sizeof buf);
        t.text = buf;
    } else {
        t.text = in->lpszText;
    }
}

void FillInfo(const CTool& t, TOOLINFOA* out) {
    out->uFlags = t.flags;
    out->hwnd = t.hwnd;
    out->uId = t.id;
    out->rect = t.rect;
    out->hinst = t.instance;
    out->lParam = t.param;
    if (out->lpszText != nullptr && out->lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(out->lpszText))
        CopyText(t.text, out->lpszText, 80);
}

LRESULT NotifyTool(HWND tip, const CTool& t, UINT code, NMHDR* hdr) {
    hdr->hwndFrom = tip;
    hdr->idFrom = t.id;
    hdr->code = code;
    if (!IsWindow(t.hwnd)) return 0;
    return SendMessageA(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(hdr));
}

std::string TextFor(HWND tip, const CTool& t) {
    if (!t.callback) return t.text;
    NMTTDISPINFOA info = {};
    info.lParam = t.param;
    NotifyTool(tip, t, TTN_GETDISPINFOA, &info.hdr);
    if (info.lpszText == nullptr) return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    if (IS_INTRESOURCE(info.lpszText)) {
        char buf[1024] = {};
        LoadStringA(info.hinst, (UINT)(ULONG_PTR)info.lpszText, buf, sizeof buf);
        return buf;
    }
    return info.lpszText == LPSTR_TEXTCALLBACKA ? std::string() : std::string(info.lpszText);
}

void Hide(HWND tip, CToolTip* s) {
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kPopTimer);
    if (!s->shown) return;
    s->shown = false;
    ShowWindow(tip, SW_HIDE);
    if (s->current >= 0 && s->current < (int)s->tools.size()) {
        NMHDR hdr = {};
        CTool t = s->tools[(size_t)s->current];
        NotifyTool(tip, t, TTN_POP, &hdr);
    }
}

void Show(HWND tip, CToolTip* s, POINT at) {
    if (s->current < 0 || s->current >= (int)s->tools.size()) return;
    CTool t = s->tools[(size_t)s->current];
    std::string text = TextFor(tip, t);
    if (StateOf<CToolTip>(tip) != s || text.empty()) return;
    s->showing = text;
    HDC hdc = GetDC(tip);
    HGDIOBJ old = SelectFont(hdc, s->font);
    RECT r = {0, 0, s->maxWidth > 0 ? s->maxWidth : 4096, 0};
    DrawTextA(hdc, text.c_str(), -1, &r,
              DT_CALCRECT | DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(hdc, old);
    ReleaseDC(tip, hdc);
    SetWindowPos(tip, HWND_TOPMOST, at.x, at.y + 20, r.right - r.left + 8, r.bottom - r.top + 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s->shown = true;
    InvalidateRect(tip, nullptr, TRUE);
    NMHDR hdr = {};
    NotifyTool(tip, t, TTN_SHOW, &hdr);
    if (StateOf<CToolTip>(tip) == s) SetTimer(tip, kPopTimer, s->autoPop, nullptr);
}

// The tool under a point of a window's client area.
int ToolAt(CToolTip* s, HWND hwnd, POINT pt) {
    for (size_t i = 0; i < s->tools.size(); ++i) {
        const CTool& t = s->tools[i];
        if (ToolWindow(t) != hwnd) continue;
        if (t.flags & TTF_IDISHWND) return (int)i;
        if (PtInRect(&t.rect, pt)) return (int)i;
    }
    return -1;
}

void Relay(HWND tip, CToolTip* s, const MSG* m) {
    if (m == nullptr) return;
    switch (m->message) {
    case WM_MOUSEMOVE: {
        POINT pt = {GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)};
        int i = s->active ? ToolAt(s, m->hwnd, pt) : -1;
        if (i == s->current && (s->shown || i < 0)) return;
        bool wasShown = s->shown;
        Hide(tip, s);
        s->current = i;
        if (i >= 0) SetTimer(tip, kShowTimer, wasShown ? s->reshow : s->initial, nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSELEAVE:
        Hide(tip, s);
        s->current = -1;
        return;
    default: return;
    }
}

LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kTipProc));
    HWND tip = (HWND)GetPropA(hwnd, kTipWindow);
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) && IsWindow(tip)) {
        MSG m = {hwnd, msg, wParam, lParam, 0, {0, 0}, 0};
        SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
    }
    if (old == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)old);
        RemovePropA(hwnd, kTipProc);
        RemovePropA(hwnd, kTipWindow);
    }
    return CallWindowProcA(old, hwnd, msg, wParam, lParam);
}

void Subclass(HWND tip, HWND tool) {
    if (!IsWindow(tool) || GetPropA(tool, kTipProc) != nullptr) return;
    SetPropA(tool, kTipWindow, (HANDLE)tip);
    SetPropA(tool, kTipProc, (HANDLE)GetWindowLongPtrA(tool, GWLP_WNDPROC));
    SetWindowLongPtrA(tool, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
}

void Unsubclass(CToolTip* s, HWND tool) {
    for (const CTool& t : s->tools)
        if ((t.flags & TTF_SUBCLASS) && ToolWindow(t) == tool) return; // another tool still uses it
    if (!IsWindow(tool)) return;
    auto old = reinterpret_cast<WNDPROC>(GetPropA(tool, kTipProc));
    if (old != nullptr && (WNDPROC)GetWindowLongPtrA(tool, GWLP_WNDPROC) == SubclassProc)
        SetWindowLongPtrA(tool, GWLP_WNDPROC, (LONG_PTR)old);
    RemovePropA(tool, kTipProc);
    RemovePropA(tool, kTipWindow);
}

void Paint(HWND hwnd, const CToolTip* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(hdc, &rc, GetSysColorBrush(COLOR_INFOTEXT));
    HGDIOBJ old = SelectFont(hdc, s->font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
    RECT t = {rc.left + 4, rc.top + 2, rc.right - 4, rc.bottom - 2};
    DrawTextA(hdc, s->showing.c_str(), -1, &t,
              DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(hdc, old);
}

LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CToolTip* s = TrackState<CToolTip>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case TTM_ADDTOOLA: {
        auto* in = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (in == nullptr || in->cbSize < offsetof(TOOLINFOA, lParam)) return FALSE;
        CTool t;
        t.flags = in->uFlags;
        t.hwnd = in->hwnd;
        t.id = in->uId;
        t.rect = in->rect;
        if (in->cbSize >= offsetof(TOOLINFOA, lpReserved)) t.param = in->lParam;
        SetText(t, in);
        int at = FindTool(s, t.hwnd, t.id);
        if (at >= 0)
            s->tools[(size_t)at] = t;
        else
            s->tools.push_back(t);
        if (t.flags & TTF_SUBCLASS) Subclass(hwnd, ToolWindow(t));
        return TRUE;
    }
    case TTM_DELTOOLA: {
        auto* in = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (in == nullptr) return 0;
        int i = FindTool(s, in->hwnd, in->uId);
        if (i < 0) return 0;
        if (i == s->current)
            Hide(hwnd, s), s->current = -1;
        else if (i < s->current)
            --s->current;
        HWND tool = ToolWindow(s->tools[(size_t)i]);
        s->tools.erase(s->tools.begin() + i);
        Unsubclass(s, tool);
        return 0;
    }
    case TTM_GETTOOLCOUNT: return (LRESULT)s->tools.size();
    case TTM_GETTOOLINFOA:
    case TTM_GETCURRENTTOOLA: {
        auto* out = reinterpret_cast<TOOLINFOA*>(lParam);
        int i = msg == TTM_GETCURRENTTOOLA ? (s->shown ? s->current : -1)
                                           : (out != nullptr ? FindTool(s, out->hwnd, out->uId) : -1);
        if (i < 0) return FALSE;
        if (out != nullptr) FillInfo(s->tools[(size_t)i], out);
        return TRUE;
    }
    case TTM_SETTOOLINFOA:
    case TTM_NEWTOOLRECTA:
    case TTM_UPDATETIPTEXTA: {
        auto* in = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (in == nullptr) return 0;
        int i = FindTool(s, in->hwnd, in->uId);
        if (i < 0) return 0;
        CTool& t = s->tools[(size_t)i];
        if (msg != TTM_UPDATETIPTEXTA) t.rect = in->rect;
        if (msg == TTM_SETTOOLINFOA) t.flags = in->uFlags;
        if (msg != TTM_NEWTOOLRECTA) SetText(t, in);
        if (i == s->current && s->shown) {
            s->showing = TextFor(hwnd, t);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        auto* out = reinterpret_cast<TOOLINFOA*>(lParam);
        if (out == nullptr) return 0;
        int i = FindTool(s, out->hwnd, out->uId);
        std::string t = i >= 0 ? TextFor(hwnd, s->tools[(size_t)i]) : std::string();
        if (out->lpszText != nullptr && !IS_INTRESOURCE(out->lpszText) &&
            out->lpszText != LPSTR_TEXTCALLBACKA)
            CopyText(t, out->lpszText, wParam > 0 ? (int)wParam : 80);
        return 0;
    }
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active) Hide(hwnd, s);
        return 0;
    case TTM_SETDELAYTIME: {
        int ms = (short)LOWORD(lParam);
        switch (wParam) {
        case TTDT_INITIAL: s->initial = ms < 0 ? 500 : (UINT)ms; break;
        case TTDT_AUTOPOP: s->autoPop = ms < 0 ? 5000 : (UINT)ms; break;
        case TTDT_RESHOW: s->reshow = ms < 0 ? 100 : (UINT)ms; break;
        default: // TTDT_AUTOMATIC: the others follow the initial delay
            s->initial = ms < 0 ? 500 : (UINT)ms;
            s->autoPop = s->initial * 10;
            s->reshow = s->initial / 5;
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wParam == TTDT_AUTOPOP ? s->autoPop : wParam == TTDT_RESHOW ? s->reshow : s->initial;
    case TTM_SETMAXTIPWIDTH: {
        int old = s->maxWidth;
        s->maxWidth = (int)lParam;
        return old;
    }
    case TTM_RELAYEVENT: Relay(hwnd, s, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_POP: Hide(hwnd, s); return 0;
    case TTM_TRACKACTIVATE: {
        auto* in = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!wParam) {
            Hide(hwnd, s);
            return 0;
        }
        int i = in != nullptr ? FindTool(s, in->hwnd, in->uId) : -1;
        if (i < 0) return 0;
        s->current = i;
        POINT at;
        GetCursorPos(&at);
        Show(hwnd, s, at);
        return 0;
    }
    case TTM_TRACKPOSITION:
        if (s->shown)
            SetWindowPos(hwnd, nullptr, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(hwnd, kShowTimer);
            POINT at;
            GetCursorPos(&at);
            Show(hwnd, s, at);
        } else if (wParam == kPopTimer) {
            Hide(hwnd, s);
        }
        return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_SETFONT: s->font = (HFONT)wParam; return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_DESTROY: {
        KillTimer(hwnd, kShowTimer);
        KillTimer(hwnd, kPopTimer);
        std::vector<CTool> tools;
        tools.swap(s->tools);
        for (const CTool& t : tools)
            if (t.flags & TTF_SUBCLASS) Unsubclass(s, ToolWindow(t));
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterToolTipClass() {
    RegisterControlClass(TOOLTIPS_CLASSA, ToolTipProc, CS_SAVEBITS);
}
} // namespace ctl
