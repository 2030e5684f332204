// The edit control: single and multi-line text, a caret and a selection, the text limit,
// read-only and password forms, EN_UPDATE then EN_CHANGE after every change by the user.
#include <algorithm>
#include <cstring>

#include "platform/win32/control_state.h"
#include "platform/win32/user_controls.h"
#include "platform/win32/user_internal.h"

using namespace user;
using ctl::StateOf;
using ctl::TrackState;

namespace {

// Runs a text-entry window from a plain string and two offsets into it. EditProc fetches the
// window's CEditState for each message and answers from it; typing, deleting and EM_REPLACESEL go
// through ReplaceSelection, while WM_SETTEXT replaces the whole text by itself. Caret moves by key
// or mouse go through MoveCaret, and painting works on a copy of the state. Notifications run the
// parent's code, which may end the control, so they are sent after the last use of the state.
struct CEditState {
    std::string text;
    size_t anchor = 0; // the selection runs from anchor to caret
    // May lie before or after anchor, so code that needs a range takes the smaller and the larger
    // of the two; equal offsets mean that nothing is selected.
    size_t caret = 0;
    // Counted in bytes and applied in ReplaceSelection only: WM_SETTEXT does not consult it, so
    // the text can already be longer than this.
    size_t limit = 30000;
    bool modified = false;
    bool focused = false;
    // Zero paints the text itself; otherwise this character is painted once for each byte of text.
    char password = 0;
    HFONT font = nullptr;
};

using user::NotifyCommand;
using user::StyleOf;

// Replaces the selection by text (cut to the limit); returns whether anything changed.
bool ReplaceSelection(HWND hwnd, CEditState& s, const std::string& insert, bool byUser) {
    bool maxed = false, changed;
    // A selection made backwards has its caret first: anchor 5 and caret 2 give the range 2 to 5.
    size_t a = std::min(s.anchor, s.caret), b = std::max(s.anchor, s.caret);
    a = std::min(a, s.text.size());
    b = std::min(b, s.text.size());
    std::string add = insert;
    DWORD style = StyleOf(hwnd);
    // Line breaks go before the room is worked out, so characters that are dropped anyway do not
    // count against the limit.
    if (!(style & ES_MULTILINE))
        add.erase(std::remove_if(add.begin(), add.end(), [](char c) { return c == '\r' || c == '\n'; }),
                  add.end());
    if (style & ES_UPPERCASE)
        for (char& c : add) c = (char)toupper((unsigned char)c);
    if (style & ES_LOWERCASE)
        for (char& c : add) c = (char)tolower((unsigned char)c);
    // Room is the limit less what stays after the selection is removed: limit 10, text 8 and 3
    // selected keep 5 and leave room for 5. The comparison comes first because the subtraction is
    // unsigned and would wrap when the text is already over the limit.
    size_t room = s.limit > s.text.size() - (b - a) ? s.limit - (s.text.size() - (b - a)) : 0;
    if (add.size() > room) {
        add.resize(room);
        maxed = true;
    }
    // Judged after the cut: typing into a full control with no selection sends EN_MAXTEXT but
    // neither EN_UPDATE nor EN_CHANGE.
    changed = b > a || !add.empty();
    s.text.replace(a, b - a, add);
    s.caret = s.anchor = a + add.size();
    if (changed && byUser) s.modified = true;
    // From here on s is not touched, because the parent may end the control while it handles a
    // notification; only the handle and local values are used.
    if (maxed && byUser) NotifyCommand(hwnd, EN_MAXTEXT);
    if (changed) {
        InvalidateRect(hwnd, nullptr, TRUE);
        if (byUser) {
            NotifyCommand(hwnd, EN_UPDATE);
            NotifyCommand(hwnd, EN_CHANGE);
        }
    }
    return changed;
}

// Paints from a copy of the state: the parent's answer to WM_CTLCOLOR may change the control.
void Paint(HWND hwnd, CEditState s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    // Read-only and disabled controls ask the parent for colors as static text does; with no
    // parent or a null answer, the default procedure supplies the brush.
    UINT ctl = (style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = parent != nullptr ? (HBRUSH)SendMessageA(parent, ctl, (WPARAM)hdc, (LPARAM)hwnd) : nullptr;
    if (brush == nullptr) brush = (HBRUSH)DefWindowProcA(hwnd, ctl, (WPARAM)hdc, (LPARAM)hwnd);
    FillRect(hdc, &rc, brush);
    HGDIOBJ old = SelectObject(hdc, s.font != nullptr ? (HGDIOBJ)s.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    if (style & WS_DISABLED) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    std::string shown = s.password != 0 ? std::string(s.text.size(), s.password) : s.text;
    RECT t = rc;
    InflateRect(&t, -2, -1);
    UINT format =
        DT_NOPREFIX | DT_EXPANDTABS | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    // The low two bits of the style hold the alignment as a number (left 0, center 1, right 2), so
    // they are compared and not tested as flags.
    if ((style & 3) == ES_CENTER) format |= DT_CENTER;
    if ((style & 3) == ES_RIGHT) format |= DT_RIGHT;
    DrawTextA(hdc, shown.c_str(), (int)shown.size(), &t, format);
    if (s.focused && !(style & ES_MULTILINE)) {
        SIZE sz = {};
        // The caret's place is the width of the shown text before it, measured on the masked
        // string when there is a password character.
        GetTextExtentPoint32A(hdc, shown.c_str(), (int)std::min(s.caret, shown.size()), &sz);
        RECT caret = {t.left + sz.cx, t.top + 1, t.left + sz.cx + 1, t.bottom - 1};
        FillRect(hdc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(hdc, old);
}

// Clamps the target to the text, so callers may pass one past the end. Without extend the anchor
// follows and the selection collapses; with it the anchor stays and the selection grows or
// shrinks.
void MoveCaret(HWND hwnd, CEditState& s, size_t to, bool extend) {
    s.caret = std::min(to, s.text.size());
    if (!extend) s.anchor = s.caret;
    InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CEditState* state = TrackState<CEditState>(hwnd, msg);
    if (state == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    CEditState& s = *state;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        if (cs->lpszName != nullptr) s.text = cs->lpszName;
        if (cs->style & ES_PASSWORD) s.password = '*';
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc != nullptr) Paint(hwnd, s, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT:
        s.text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (!(StyleOf(hwnd) & ES_MULTILINE))
            s.text.erase(
                std::remove_if(s.text.begin(), s.text.end(), [](char c) { return c == '\r' || c == '\n'; }),
                s.text.end());
        s.caret = s.anchor = 0;
        s.modified = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        // Changed by the program: EN_UPDATE and EN_CHANGE all the same, as the system sends them.
        NotifyCommand(hwnd, EN_UPDATE);
        NotifyCommand(hwnd, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (out == nullptr || wParam == 0) return 0;
        size_t n = std::min(s.text.size(), (size_t)wParam - 1);
        memcpy(out, s.text.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH: return (LRESULT)s.text.size();
    case WM_SETFONT: s.font = (HFONT)wParam; return 0;
    case WM_GETFONT: return (LRESULT)s.font;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Asking for the message keeps a dialog from taking Enter as its default button when the
        // control is to insert a line break.
        if ((StyleOf(hwnd) & ES_MULTILINE) && (StyleOf(hwnd) & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case EM_LIMITTEXT: s.limit = wParam == 0 ? 0x7FFFFFFE : (size_t)wParam; return 0;
    case EM_GETLIMITTEXT: return (LRESULT)s.limit;
    case EM_SETSEL: {
        size_t n = s.text.size();
        // A negative offset means the end of the text, so the pair 0 and -1 selects everything; a
        // start of -1 is handled apart and drops the selection at the caret.
        auto clamp = [&](LPARAM v) { return v < 0 ? n : std::min((size_t)v, n); };
        if ((int)wParam == -1) {
            s.anchor = s.caret;
        } else {
            s.anchor = clamp((int)wParam);
            s.caret = clamp((int)lParam);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case EM_GETSEL: {
        DWORD a = (DWORD)std::min(s.anchor, s.caret), b = (DWORD)std::max(s.anchor, s.caret);
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = a;
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = b;
        return MAKELRESULT(a, b);
    }
    case EM_REPLACESEL:
        ReplaceSelection(hwnd, s, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "", true);
        return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        // Read-only is kept in the window style alone, where the key handling and Paint look it up
        // each time.
        SetWindowLongA(hwnd, GWL_STYLE, (LONG)(wParam ? style | ES_READONLY : style & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: s.password = (char)wParam; return 0;
    case EM_GETLINECOUNT: return 1 + std::count(s.text.begin(), s.text.end(), '\n');
    case EM_SCROLLCARET:
    case EM_CANUNDO: return 0;
    case WM_CHAR: {
        if (StyleOf(hwnd) & ES_READONLY) return 0;
        auto c = (unsigned char)wParam;
        if (c == 8) {
            // With nothing selected, backspace first selects the byte before the caret and then
            // deletes the selection. At offset 0 there is nothing to select, so no call is made.
            bool empty = s.anchor == s.caret;
            if (empty && s.caret > 0) s.anchor = s.caret - 1;
            empty = empty && s.caret == 0;
            if (!empty) ReplaceSelection(hwnd, s, "", true);
            return 0;
        }
        if (c == '\r') {
            if (StyleOf(hwnd) & ES_MULTILINE) ReplaceSelection(hwnd, s, "\r\n", true);
            return 0;
        }
        if (c < 32 && c != '\t') return 0;
        if ((StyleOf(hwnd) & ES_NUMBER) && (c < '0' || c > '9')) return 0;
        ReplaceSelection(hwnd, s, std::string(1, (char)c), true);
        return 0;
    }
    case WM_KEYDOWN: {
        bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        size_t caret = s.caret, size = s.text.size();
        switch (wParam) {
        case VK_LEFT: MoveCaret(hwnd, s, caret > 0 ? caret - 1 : 0, shift); break;
        case VK_RIGHT: MoveCaret(hwnd, s, caret + 1, shift); break;
        case VK_HOME: MoveCaret(hwnd, s, 0, shift); break;
        case VK_END: MoveCaret(hwnd, s, size, shift); break;
        case VK_DELETE:
            if (StyleOf(hwnd) & ES_READONLY) break;
            // At the end of the text the anchor stays equal to the caret, and ReplaceSelection
            // then finds nothing to change and sends nothing.
            if (s.anchor == s.caret) s.anchor = std::min(s.caret + 1, s.text.size());
            ReplaceSelection(hwnd, s, "", true);
            break;
        default: break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // The focus change may have ended the control.
        if ((state = StateOf<CEditState>(hwnd)) == nullptr) return 0;
        HDC hdc = GetDC(hwnd);
        HGDIOBJ old = SelectObject(hdc, state->font != nullptr ? (HGDIOBJ)state->font
                                                               : GetStockObject(DEFAULT_GUI_FONT));
        const std::string& text = state->text;
        // Takes off the 2 pixels by which Paint insets the text.
        int x = GET_X_LPARAM(lParam) - 2;
        size_t at = text.size();
        // Measures ever longer prefixes and stops at the first at least x wide. A click left of
        // the text gives 0, and one beyond its end keeps the full size set above.
        for (size_t i = 0; i <= text.size(); ++i) {
            SIZE sz = {};
            GetTextExtentPoint32A(hdc, text.c_str(), (int)i, &sz);
            if (sz.cx >= x) {
                at = i;
                break;
            }
        }
        SelectObject(hdc, old);
        ReleaseDC(hwnd, hdc);
        MoveCaret(hwnd, *state, at, false);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s.focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyCommand(hwnd, msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterEditClass() {
    RegisterControlClass("EDIT", EditProc, CS_DBLCLKS, IDC_IBEAM);
}
} // namespace ctl
