// The up-down control: a range (by default 100 down to 0, so the up arrow lowers the number), a
// position, a buddy window that shows the number (UDS_SETBUDDYINT) and answers the arrow keys
// (UDS_ARROWKEYS), UDN_DELTAPOS before each step (a nonzero answer refuses it) and then
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION with the new position.
#include <cstdlib>

#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

// Keeps the number that the arrows, the keys and the UDM_ messages change, together with the buddy
// window that displays it. Step is the one path for user input: it takes up what was typed in the
// buddy, asks the parent, moves the position and reports it. With UDS_ARROWKEYS the buddy's window
// procedure is replaced by BuddyProc, which sends its arrow keys to Step and must be taken out
// again by ReleaseBuddy. The ends may stand in either order, so code that needs the smaller one
// compares them first.
struct CUpDown {
    int lower = 100; // the bottom arrow's end
    int upper = 0;   // the top arrow's end
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    bool pressed = false;
};

// Names of the window properties on the buddy: its former window procedure and the up-down control
// that serves it. BuddyProc has only the buddy's handle to start from and finds both through them.
const char kBuddyProc[] = "LxUpDownBuddyProc";
const char kBuddyOwner[] = "LxUpDownOwner";

DWORD StyleOf(HWND hwnd) {
    return (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
}

// Orders the ends first, since std::clamp needs low <= high and the default range runs from 100
// down to 0.
int Clamp(const CUpDown* s, int pos) {
    return std::clamp(pos, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
}

std::string FormatNumber(HWND hwnd, const CUpDown* s, int pos) {
    char buf[40];
    if (s->base == 16) {
        // Hexadecimal shows the low 16 bits in at least four digits: 255 becomes 0x00FF and -1
        // becomes 0xFFFF.
        snprintf(buf, sizeof buf, "0x%04X", (unsigned)pos & 0xFFFFu);
        return buf;
    }
    snprintf(buf, sizeof buf, "%d", pos);
    if (StyleOf(hwnd) & UDS_NOTHOUSANDS) return buf;
    // Thousands separated by commas.
    const char* digits = buf[0] == '-' ? buf + 1 : buf;
    size_t len = strlen(digits);
    std::string out = buf[0] == '-' ? "-" : "";
    for (size_t k = 0; k < len; ++k) {
        // A comma goes in wherever the digits left are a multiple of three. For 1234567 that is at
        // k = 1 and k = 4, giving 1,234,567. The sign was set apart before, so it does not count
        // as a digit.
        if (k > 0 && (len - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return out;
}

// The buddy's number, when its text holds one.
bool ReadBuddy(HWND hwnd, const CUpDown* s, int* out) {
    if (s->buddy == nullptr || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return false;
    char text[64] = {};
    GetWindowTextA(s->buddy, text, sizeof text);
    std::string t;
    for (const char* p = text; *p; ++p)
        if (*p != ',' && *p != ' ') t += *p;
    if (t.empty()) return false;
    char* end = nullptr;
    long v = strtol(t.c_str(), &end, s->base == 16 ? 16 : 10);
    // Text left over after the digits, as in "12x", makes the whole entry invalid.
    if (end == nullptr || *end != 0) return false;
    *out = (int)v;
    return true;
}

void ShowInBuddy(HWND hwnd, const CUpDown* s) {
    if (s->buddy != nullptr && (StyleOf(hwnd) & UDS_SETBUDDYINT))
        SetWindowTextA(s->buddy, FormatNumber(hwnd, s, s->pos).c_str());
}

// One step up (+1) or down (-1), as the user asks for it.
void Step(HWND hwnd, CUpDown* s, int direction) {
    int cur;
    // Starts from what the user typed into the buddy, brought into the range; an unreadable entry
    // leaves the last position in force.
    if (ReadBuddy(hwnd, s, &cur)) s->pos = Clamp(s, cur);
    // Up always heads for the upper end. With the default ends, lower 100 and upper 0, an up step
    // has a delta of -1 and takes 5 to 4.
    int delta = s->upper >= s->lower ? direction : -direction;
    NMUPDOWN nm = {};
    nm.iPos = s->pos;
    nm.iDelta = delta;
    if (Notify(hwnd, UDN_DELTAPOS, &nm.hdr) != 0) return;
    // The handler may have destroyed the control, so its state is confirmed before it is used
    // again.
    if (StateOf<CUpDown>(hwnd) != s) return;
    int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
    // The delta is read back from the structure, so the parent can change the size of the step in
    // its handler. The sum is 64 bits wide so that it cannot overflow near the limits of an int.
    long long next = (long long)s->pos + nm.iDelta;
    if (next < lo || next > hi) {
        if (!(StyleOf(hwnd) & UDS_WRAP))
            next = std::clamp<long long>(next, lo, hi);
        else
            next = next < lo ? hi : lo;
    }
    s->pos = (int)next;
    ShowInBuddy(hwnd, s);
    // Sent after the position and the buddy's text are updated, so the parent's handler sees the
    // new number in both. The message has room for only the low 16 bits; UDM_GETPOS32 gives the
    // full value.
    HWND parent = GetParent(hwnd);
    if (parent != nullptr)
        SendMessageA(parent, (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, s->pos), (LPARAM)hwnd);
}

void EndScroll(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent != nullptr)
        SendMessageA(parent, (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)hwnd);
}

// Stands in front of the buddy's own window procedure and passes on what it does not use. The old
// procedure is read at the start of each call, before WM_NCDESTROY removes the property, so the
// last line can still call it.
LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kBuddyProc));
    HWND owner = (HWND)GetPropA(hwnd, kBuddyOwner);
    if (old == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(owner)) {
        if (CUpDown* s = StateOf<CUpDown>(owner)) {
            Step(owner, s, wParam == VK_UP ? 1 : -1);
            // The key is consumed here, so an edit control used as the buddy does not also move
            // its caret.
            return 0;
        }
    }
    if (msg == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(owner)) EndScroll(owner);
    // Adds the arrows to whatever the buddy asks for itself; otherwise a dialog would use them to
    // change the focus.
    if (msg == WM_GETDLGCODE) return CallWindowProcA(old, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
    // The last message a window receives, so the old procedure is put back and the properties are
    // removed here.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)old);
        RemovePropA(hwnd, kBuddyProc);
        RemovePropA(hwnd, kBuddyOwner);
    }
    return CallWindowProcA(old, hwnd, msg, wParam, lParam);
}

void ReleaseBuddy(HWND buddy) {
    if (buddy == nullptr || !IsWindow(buddy)) return;
    auto old = reinterpret_cast<WNDPROC>(GetPropA(buddy, kBuddyProc));
    // The procedure is put back only while BuddyProc is still the outermost one; if another has
    // been placed over it, writing the old one would cut that other one off.
    if (old != nullptr && (WNDPROC)GetWindowLongPtrA(buddy, GWLP_WNDPROC) == BuddyProc)
        SetWindowLongPtrA(buddy, GWLP_WNDPROC, (LONG_PTR)old);
    RemovePropA(buddy, kBuddyProc);
    RemovePropA(buddy, kBuddyOwner);
}

HWND SetBuddy(HWND hwnd, CUpDown* s, HWND buddy) {
    HWND old = s->buddy;
    // The old buddy must be released first. If the same window is set again, BuddyProc would
    // otherwise be saved as its own predecessor and call itself without end.
    ReleaseBuddy(old);
    s->buddy = IsWindow(buddy) ? buddy : nullptr;
    if (s->buddy == nullptr) return old;
    DWORD style = StyleOf(hwnd);
    if (style & UDS_ARROWKEYS) {
        // Both properties must be in place before the procedure is exchanged, because BuddyProc
        // looks them up on every message.
        SetPropA(buddy, kBuddyOwner, (HANDLE)hwnd);
        SetPropA(buddy, kBuddyProc, (HANDLE)GetWindowLongPtrA(buddy, GWLP_WNDPROC));
        SetWindowLongPtrA(buddy, GWLP_WNDPROC, (LONG_PTR)BuddyProc);
    }
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // Sits against the buddy's edge and takes its width off the buddy.
        RECT br, me;
        GetWindowRect(buddy, &br);
        GetWindowRect(hwnd, &me);
        HWND parent = GetParent(hwnd);
        POINT tl = {br.left, br.top};
        if (parent != nullptr) ScreenToClient(parent, &tl);
        // A control created without a width gets 16 pixels. For a buddy 100 wide at x = 10 with
        // UDS_ALIGNRIGHT, the buddy shrinks to 84 and the control goes to 10 + 84 = 94, so
        // together they fill the old space.
        int w = me.right - me.left > 0 ? me.right - me.left : 16;
        int bw = std::max(0, (int)(br.right - br.left) - w);
        int h = br.bottom - br.top;
        bool right = (style & UDS_ALIGNRIGHT) != 0;
        SetWindowPos(buddy, nullptr, right ? tl.x : tl.x + w, tl.y, bw, h, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(hwnd, nullptr, right ? tl.x + bw : tl.x, tl.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowInBuddy(hwnd, s);
    return old;
}

bool Vertical(HWND hwnd) {
    return !(StyleOf(hwnd) & UDS_HORZ);
}

void Paint(HWND hwnd, const CUpDown* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The first half is the top or left arrow and the second the bottom or right one; both are
    // drawn sunken while the button is held.
    RECT a = rc, b = rc;
    if (Vertical(hwnd))
        a.bottom = b.top = (rc.top + rc.bottom) / 2;
    else
        a.right = b.left = (rc.left + rc.right) / 2;
    for (RECT* r : {&a, &b}) {
        FillRect(hdc, r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge3D(hdc, *r, !s->pressed);
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(hdc, Vertical(hwnd) ? "^" : "<", -1, &a, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawTextA(hdc, Vertical(hwnd) ? "v" : ">", -1, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CUpDown* s = TrackState<CUpDown>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        // The automatic buddy is the window just before this one in the z-order, so the buddy has
        // to be created first.
        if (StyleOf(hwnd) & UDS_AUTOBUDDY) SetBuddy(hwnd, s, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case WM_DESTROY:
        // Gives the buddy its own procedure back, since it may outlive this control.
        ReleaseBuddy(s->buddy);
        s->buddy = nullptr;
        return 0;
    case UDM_SETRANGE:
        // The upper end is in the low word and the lower end in the high word, both signed, so
        // 0xFFFF means -1.
        s->upper = (short)LOWORD(lParam);
        s->lower = (short)HIWORD(lParam);
        s->pos = Clamp(s, s->pos);
        return 0;
    case UDM_GETRANGE: return MAKELRESULT((WORD)s->upper, (WORD)s->lower);
    case UDM_SETRANGE32:
        s->lower = (int)wParam;
        s->upper = (int)lParam;
        s->pos = Clamp(s, s->pos);
        return 0;
    case UDM_GETRANGE32:
        if (wParam != 0) *reinterpret_cast<int*>(wParam) = s->lower;
        if (lParam != 0) *reinterpret_cast<int*>(lParam) = s->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = s->pos;
        s->pos = Clamp(s, msg == UDM_SETPOS ? (short)LOWORD(lParam) : (int)lParam);
        ShowInBuddy(hwnd, s);
        // The 16-bit message returns the old position as an unsigned word, so -1 comes back as
        // 65535.
        return msg == UDM_SETPOS ? (LRESULT)(WORD)old : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool error = false;
        if (s->buddy != nullptr && (StyleOf(hwnd) & UDS_SETBUDDYINT)) {
            int v;
            // A typed number counts only if it lies in the range. With 0 to 100, an entry of 250
            // is reported as an error, and the last valid position is returned with it. Without
            // UDS_SETBUDDYINT or a buddy there is no error.
            if (ReadBuddy(hwnd, s, &v) && v == Clamp(s, v))
                s->pos = v;
            else
                error = true;
        }
        if (msg == UDM_GETPOS32) {
            if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
            return s->pos;
        }
        return MAKELRESULT((WORD)s->pos, error ? 1 : 0);
    }
    case UDM_SETBUDDY: return (LRESULT)SetBuddy(hwnd, s, (HWND)wParam);
    case UDM_GETBUDDY: return (LRESULT)s->buddy;
    case UDM_SETBASE: {
        // Other bases are refused with 0 and change nothing; a successful call returns the
        // previous base, which is 10 or 16.
        if (wParam != 10 && wParam != 16) return 0;
        int old = s->base;
        s->base = (int)wParam;
        ShowInBuddy(hwnd, s);
        return old;
    }
    case UDM_GETBASE: return s->base;
    case WM_LBUTTONDOWN: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // In the horizontal form the right half counts as up, in the vertical form the top half.
        bool up = Vertical(hwnd) ? y < (rc.top + rc.bottom) / 2 : x >= (rc.left + rc.right) / 2;
        // The pressed look and the capture are set before Step, which calls the parent. Each press
        // makes one step; holding the button does not repeat it.
        s->pressed = true;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        Step(hwnd, s, up ? 1 : -1);
        return 0;
    }
    case WM_LBUTTONUP:
        // Only a press that began on this control ends with SB_ENDSCROLL; a release that started
        // elsewhere is ignored.
        if (s->pressed) {
            s->pressed = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, TRUE);
            EndScroll(hwnd);
        }
        return 0;
    case WM_KEYDOWN:
        // Serves the arrow keys when the control itself has the focus; those typed in the buddy
        // arrive through BuddyProc.
        if (wParam == VK_UP || wParam == VK_DOWN) Step(hwnd, s, wParam == VK_UP ? 1 : -1);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterUpDownClass() {
    RegisterControlClass(UPDOWN_CLASSA, UpDownProc, 0);
}
} // namespace ctl
