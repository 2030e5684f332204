// The static and button controls: text, frames and pictures; push buttons, default buttons, check
// boxes, radio buttons, group boxes and owner-drawn buttons, with their notifications.
#include <cstring>

#include "platform/win32/control_state.h"
#include "platform/win32/user_controls.h"
#include "platform/win32/user_internal.h"

using namespace user;
using ctl::StateOf;
using ctl::TrackState;

namespace {

// One per button window. The check state is kept for every kind, though only check boxes and radio
// buttons change it. The font and image handles are only remembered: nothing here deletes them, so
// they stay with whoever set them.
struct CButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    // True from a mouse press until release or loss of capture. It is separate from pushed, which
    // the space key and BM_SETSTATE also set, so that mouse moves leave a press by key alone.
    bool tracking = false;
    HFONT font = nullptr;
    HANDLE image = nullptr;
};

struct CStaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr;
};

using user::NotifyCommand;
using user::StyleOf;

// The buffer takes 1023 characters and the terminator; text beyond that is neither measured nor
// drawn.
std::string TextOf(HWND hwnd) {
    char buffer[1024];
    GetWindowTextA(hwnd, buffer, sizeof(buffer));
    return buffer;
}

// The parent is asked first and gets the device context, so it may also set text colours there.
// With no parent, or a null answer, the default handling chooses the brush.
HBRUSH ControlBrush(HWND hwnd, HDC hdc, UINT msg) {
    HWND parent = GetParent(hwnd);
    HBRUSH brush = parent != nullptr ? (HBRUSH)SendMessageA(parent, msg, (WPARAM)hdc, (LPARAM)hwnd) : nullptr;
    if (brush == nullptr) brush = (HBRUSH)DefWindowProcA(hwnd, msg, (WPARAM)hdc, (LPARAM)hwnd);
    return brush;
}

void DrawBitmapCentered(HDC hdc, HBITMAP bitmap, const RECT& rc) {
    BITMAP bm = {};
    if (GetObjectA(bitmap, sizeof(bm), &bm) == 0) return;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // Half the spare room goes on each side: a bitmap 40 wide in a rectangle 100 wide starts 30
    // in. A larger bitmap gives a negative offset, so its middle part is what shows.
    int x = rc.left + (rc.right - rc.left - bm.bmWidth) / 2,
        y = rc.top + (rc.bottom - rc.top - bm.bmHeight) / 2;
    BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The bitmap must leave the memory context before that is deleted; it belongs to the caller
    // and can be selected into only one context at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// ---- static

void PaintStatic(HWND hwnd, HDC hdc) {
    DWORD style = StyleOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // A copy, because the messages sent to the parent below run its code, which could end this
    // window and its state in the middle of painting.
    CStaticState s = *StateOf<CStaticState>(hwnd);
    // The type is a number in the low bits, so it is compared whole; the other SS_ styles are
    // tested as bits.
    UINT type = style & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT: FillRect(hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH)); return;
    case SS_GRAYRECT: FillRect(hdc, &rc, GetSysColorBrush(COLOR_3DSHADOW)); return;
    case SS_WHITERECT: FillRect(hdc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH)); return;
    case SS_BLACKFRAME: FrameRect(hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH)); return;
    case SS_ETCHEDFRAME: FrameRect(hdc, &rc, GetSysColorBrush(COLOR_3DSHADOW)); return;
    case SS_OWNERDRAW: {
        DRAWITEMSTRUCT dis = {ODT_STATIC, (UINT)GetDlgCtrlID(hwnd), 0, ODA_DRAWENTIRE, 0, hwnd, hdc, rc, 0};
        // The parent draws everything, background included, since this returns before any fill.
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        return;
    }
    default: break;
    }
    // Asked before the text colour is set below, so a disabled static is grey whatever colour the
    // parent chose.
    HBRUSH brush = ControlBrush(hwnd, hdc, WM_CTLCOLORSTATIC);
    if (brush != nullptr) FillRect(hdc, &rc, brush);
    if (type == SS_BITMAP) {
        if (s.image != nullptr) DrawBitmapCentered(hdc, (HBITMAP)s.image, rc);
        return;
    }
    if (type == SS_ICON) {
        if (s.image != nullptr) DrawIcon(hdc, 0, 0, (HICON)s.image);
        return;
    }
    HGDIOBJ old = SelectObject(hdc, s.font != nullptr ? (HGDIOBJ)s.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    if (style & WS_DISABLED) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = DT_EXPANDTABS | (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT);
    // Every text type wraps except these two.
    if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works only together with DT_SINGLELINE, so text with this style is kept on one
    // line.
    if (style & SS_CENTERIMAGE) format |= DT_VCENTER | DT_SINGLELINE;
    std::string text = TextOf(hwnd);
    DrawTextA(hdc, text.c_str(), -1, &rc, format);
    // Puts the former font back, so the context is not left holding a font that its owner may
    // delete.
    SelectObject(hdc, old);
}

// The messages statics and buttons answer alike: painting, text and font.
template <class State>
LRESULT CommonMessage(State* s, void (*paint)(HWND, HDC), HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc != nullptr) paint(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the background is erased, because painting fills it itself; erasing here as well
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: {
        // The default handling stores the new text first; the repaint then reads it back through
        // TextOf.
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        s->font = (HFONT)wParam;
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // Any message not listed above lands here, so both window procedures must pass on only the
    // five named in their case lists. A sixth would be answered with the font.
    default: return (LRESULT)s->font; // WM_GETFONT
    }
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CStaticState* s = TrackState<CStaticState>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        UINT type = (UINT)cs->style & SS_TYPEMASK;
        if ((type == SS_BITMAP || type == SS_ICON) && cs->lpszName != nullptr) {
            // The picture is named by the text: "#<number>" or a resource name.
            s->image = type == SS_BITMAP ? (HANDLE)LoadBitmapA(cs->hInstance, cs->lpszName)
                                         : (HANDLE)LoadIconA(cs->hInstance, cs->lpszName);
        }
        return 0;
    }
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_GETFONT: return CommonMessage(s, PaintStatic, hwnd, msg, wParam, lParam);
    case STM_SETIMAGE:
    case STM_SETICON: {
        HANDLE old = s->image;
        // The two messages carry the picture in different parameters: STM_SETICON in wParam,
        // STM_SETIMAGE in lParam. The old handle is returned, not deleted, so the caller can free
        // it.
        s->image = (HANDLE)(msg == STM_SETICON ? wParam : lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return (LRESULT)old;
    }
    case STM_GETIMAGE:
    case STM_GETICON: return (LRESULT)s->image;
    // Without SS_NOTIFY the mouse passes through to the window below, so a plain label never takes
    // clicks from its parent.
    case WM_NCHITTEST: return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY) NotifyCommand(hwnd, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// ---- button

UINT KindOf(HWND hwnd) {
    return StyleOf(hwnd) & BS_TYPEMASK;
}
bool IsCheckKind(UINT k) {
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadioKind(UINT k) {
    return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

void PaintButton(HWND hwnd, HDC hdc) {
    DWORD style = StyleOf(hwnd);
    UINT kind = style & BS_TYPEMASK;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Copied for the same reason as in PaintStatic: the parent is called while painting.
    CButtonState s = *StateOf<CButtonState>(hwnd);
    bool disabled = (style & WS_DISABLED) != 0;
    if (kind == BS_OWNERDRAW) {
        UINT state =
            (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) | (disabled ? ODS_DISABLED : 0);
        DRAWITEMSTRUCT dis = {ODT_BUTTON, (UINT)GetDlgCtrlID(hwnd), 0, ODA_DRAWENTIRE, state, hwnd, hdc, rc,
                              0};
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        return;
    }
    HGDIOBJ oldFont =
        SelectObject(hdc, s.font != nullptr ? (HGDIOBJ)s.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    // Set before the parent is asked for a brush further down, so here a colour it sets in the
    // context wins, even on a disabled button. This is the reverse of the order for statics.
    SetTextColor(hdc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    std::string text = TextOf(hwnd);
    if (kind == BS_GROUPBOX) {
        HBRUSH brush = ControlBrush(hwnd, hdc, WM_CTLCOLORSTATIC);
        if (brush != nullptr) FillRect(hdc, &rc, brush);
        RECT frame = rc;
        // Lowers the top line so that it runs behind the title, not above it.
        frame.top += 7;
        FrameRect(hdc, &frame, GetSysColorBrush(COLOR_3DSHADOW));
        SIZE sz = {};
        GetTextExtentPoint32A(hdc, text.c_str(), (int)text.size(), &sz);
        // The patch covers the line behind the title with 2 pixels to spare on each side: for text
        // 40 wide it spans 8 to 52 and the text 10 to 50.
        RECT label = {rc.left + 8, rc.top, rc.left + 12 + sz.cx, rc.top + sz.cy};
        if (brush != nullptr) FillRect(hdc, &label, brush);
        label.left += 2;
        DrawTextA(hdc, text.c_str(), -1, &label, DT_LEFT | DT_SINGLELINE);
    } else if (IsCheckKind(kind) || IsRadioKind(kind)) {
        HBRUSH brush = ControlBrush(hwnd, hdc, WM_CTLCOLORSTATIC);
        if (brush != nullptr) FillRect(hdc, &rc, brush);
        int box = 13;
        // Centres the 13-pixel mark in the height: a control 21 high puts it 4 down.
        int top = rc.top + (rc.bottom - rc.top - box) / 2;
        RECT mark = {rc.left, top, rc.left + box, top + box};
        if (IsRadioKind(kind)) {
            // A radio button is a round mark with a dot, a check box a square one.
            HGDIOBJ oldPen = SelectObject(hdc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)));
            HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush(COLOR_WINDOW));
            Ellipse(hdc, mark.left, mark.top, mark.right, mark.bottom);
            if (s.check != BST_UNCHECKED) {
                SelectObject(hdc, GetSysColorBrush(COLOR_WINDOWTEXT));
                // Insets of 4 leave a dot 5 pixels across in the 13-pixel circle.
                Ellipse(hdc, mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4);
            }
            SelectObject(hdc, oldBrush);
            // Selecting the old pen returns the one created above, which is deleted here; without
            // this each paint would leak a pen. The system colour brushes are shared and must not
            // be deleted.
            DeleteObject(SelectObject(hdc, oldPen));
        } else {
            FillRect(hdc, &mark, GetSysColorBrush(COLOR_WINDOW));
            FrameRect(hdc, &mark, GetSysColorBrush(COLOR_3DDKSHADOW));
            if (s.check != BST_UNCHECKED) {
                RECT in = mark;
                // Leaves a 7-pixel square inside the 13-pixel box, filled grey for the third state
                // and in the text colour when checked.
                InflateRect(&in, -3, -3);
                FillRect(hdc, &in,
                         GetSysColorBrush(s.check == BST_INDETERMINATE ? COLOR_3DSHADOW : COLOR_WINDOWTEXT));
            }
        }
        RECT label = {rc.left + box + 4, rc.top, rc.right, rc.bottom};
        DrawTextA(hdc, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (s.focused) DrawFocusRect(hdc, &label);
    } else {
        bool isDefault = kind == BS_DEFPUSHBUTTON;
        HBRUSH brush = ControlBrush(hwnd, hdc, WM_CTLCOLORBTN);
        FillRect(hdc, &rc, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
        RECT edge = rc;
        FrameRect(hdc, &edge, GetSysColorBrush(isDefault ? COLOR_WINDOWTEXT : COLOR_3DDKSHADOW));
        InflateRect(&edge, -1, -1);
        FrameRect(hdc, &edge, GetSysColorBrush(s.pushed ? COLOR_3DSHADOW : COLOR_BTNHIGHLIGHT));
        RECT label = rc;
        // Text or picture moves one pixel down and right while pressed; the focus rectangle below
        // uses rc and stays in place.
        if (s.pushed) OffsetRect(&label, 1, 1);
        if ((style & BS_BITMAP) && s.image != nullptr) {
            DrawBitmapCentered(hdc, (HBITMAP)s.image, label);
        } else {
            DrawTextA(hdc, text.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        if (s.focused) {
            RECT f = rc;
            InflateRect(&f, -4, -4);
            DrawFocusRect(hdc, &f);
        }
    }
    SelectObject(hdc, oldFont);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Whether a sibling is a radio button, of this class or a class built on it: it says so itself,
// so a window of another kind with the same style bits is never touched.
bool IsRadioSibling(HWND hwnd) {
    // The style is tested first because it needs no message; only a window that passes is asked
    // what it is.
    return (StyleOf(hwnd) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
           (SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

void SetCheck(HWND hwnd, UINT check) {
    CButtonState* s = StateOf<CButtonState>(hwnd);
    // An unchanged value causes no repaint, and a window without button state is left alone.
    if (s == nullptr || s->check == check) return;
    s->check = check;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A click: auto kinds change state first, then BN_CLICKED goes to the parent.
void Click(HWND hwnd) {
    UINT kind = KindOf(hwnd);
    if (kind == BS_AUTOCHECKBOX) {
        // Asks by message and not from the state, so a class built on this one can answer for
        // itself. An indeterminate box is not BST_CHECKED and so becomes checked.
        SetCheck(hwnd, SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (kind == BS_AUTO3STATE) {
        // Goes round unchecked, checked, indeterminate: 0, 1, 2, then (2 + 1) % 3 = 0.
        SetCheck(hwnd, (UINT)((SendMessageA(hwnd, BM_GETCHECK, 0, 0) + 1) % 3));
    } else if (kind == BS_AUTORADIOBUTTON) {
        // Checks itself and clears the other automatic radio buttons of its group.
        HWND parent = GetParent(hwnd);
        if (parent != nullptr) {
            HWND h = hwnd;
            for (;;) {
                h = GetNextDlgGroupItem(parent, h, FALSE);
                // The group search wraps round, so coming back to the starting button means every
                // member has been visited. Null ends the loop when there is no next one.
                if (h == nullptr || h == hwnd) break;
                if (IsRadioSibling(h)) SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        SetCheck(hwnd, BST_CHECKED);
    }
    // Must stay last: the parent's handler may destroy the button, and nothing touches the window
    // or its state afterwards.
    NotifyCommand(hwnd, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CButtonState* s = TrackState<CButtonState>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: return 0;
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_GETFONT: return CommonMessage(s, PaintButton, hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: {
        UINT kind = KindOf(hwnd);
        // The dialog code reads these answers to move the default button and to treat radio
        // buttons as a group. IsRadioSibling relies on the radio answer too.
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK: {
        UINT kind = KindOf(hwnd);
        // Other kinds ignore the message, so a push button never gains a check mark.
        if (IsCheckKind(kind) || IsRadioKind(kind)) SetCheck(hwnd, (UINT)wParam);
        return 0;
    }
    // Packs three things into one value: the check in the low two bits, then pushed (4) and focus
    // (8). A checked box with the focus gives 9.
    case BM_GETSTATE: return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        s->pushed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE: {
        // Replaces only the type bits, so WS_DISABLED, BS_NOTIFY, BS_BITMAP and the rest survive a
        // change between push button and default button.
        DWORD style = (StyleOf(hwnd) & ~BS_TYPEMASK) | ((DWORD)wParam & BS_TYPEMASK);
        SetWindowLongA(hwnd, GWL_STYLE, (LONG)style);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = (HANDLE)lParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return (LRESULT)old;
    }
    case BM_GETIMAGE: return (LRESULT)s->image;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd)) Click(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair arrives as a double click.
    // Treating it as a press keeps both clicks.
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        SetCapture(hwnd);
        // The focus and capture changes above may have ended the button.
        if ((s = StateOf<CButtonState>(hwnd)) == nullptr) return 0;
        s->pushed = true;
        s->tracking = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        // Taken before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure and
        // clears both flags.
        bool was = s->tracking && s->pushed;
        s->tracking = false;
        s->pushed = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Counts as a click only if the press began here and the release is inside; dragging off
        // and letting go cancels it. The state is not used after this call, since the click may
        // end the button.
        if (was && PtInRect(&rc, p)) Click(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        bool change = false;
        if (s->tracking) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            bool inside = PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0;
            // Dragging off raises the button and dragging back presses it again; it is repainted
            // only on crossing the edge.
            change = inside != s->pushed;
            s->pushed = inside;
        }
        if (change) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // When another window takes the capture the press is dropped, so a later button release
        // causes no click.
        s->tracking = false;
        s->pushed = false;
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            s->pushed = true;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            // A space released here but pressed while another window had the focus finds pushed
            // false and does nothing.
            bool was = s->pushed;
            s->pushed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            if (was) Click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, msg == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

bool ClassIsButton(HWND hwnd) {
    // Compares the window procedure, not the class name, so a button whose procedure has been
    // replaced answers false.
    return (WNDPROC)GetWindowLongPtrA(hwnd, GWLP_WNDPROC) == ButtonProc;
}

namespace ctl {
void RegisterStaticAndButtonClasses() {
    // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, needed by both procedures.
    RegisterControlClass("STATIC", StaticProc, CS_DBLCLKS, IDC_ARROW);
    RegisterControlClass("BUTTON", ButtonProc, CS_DBLCLKS, IDC_ARROW);
}
} // namespace ctl
