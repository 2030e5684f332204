// The dialog manager: dialogs from templates (modal with their own loop and a disabled owner, or
// modeless), dialog units, the default dialog procedure, keyboard navigation (IsDialogMessage),
// the dialog item calls, and the plain message box.
#include <algorithm>
#include <cstring>

#include "platform/win32/control_state.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user_controls.h"
#include "platform/win32/user_internal.h"

namespace user {

// State the dialog manager keeps for one dialog, from creation until WM_NCDESTROY has been
// answered. Copying is deleted because the destructor may delete the font: two copies would delete
// the same handle twice.
struct CDialogState {
    HFONT font = nullptr;
    bool ownFont = false;
    int baseX = 6;  // average character width of the dialog's font, in pixels
    int baseY = 13; // its height
    // Set by the template's default push button or by DM_SETDEFID. Zero makes DM_GETDEFID report
    // no default, and Enter then falls back to IDOK.
    int defId = IDOK;
    bool ended = false;
    INT_PTR result = 0;
    // This handle can outlive its window, so RestoreFocus checks that it still names a child of
    // the dialog before using it.
    HWND lastFocus = nullptr;

    CDialogState() = default;
    CDialogState(const CDialogState&) = delete;
    CDialogState& operator=(const CDialogState&) = delete;
    ~CDialogState() {
        if (ownFont && font != nullptr) DeleteObject(font);
    }
};

// The dialog manager keeps its state as every control does, in the slot of a dialog's reserved
// extra bytes that follows the three the program may use.
constexpr int kDialogStateSlot = DWLP_USER + (int)sizeof(LONG_PTR);
// With four-byte pointers the reserved slots start at 0, 4 and 8 and the state pointer takes bytes
// 12 to 15. The build stops if the pointer would reach past the extra bytes the dialog class
// registers.
static_assert(kDialogStateSlot + sizeof(void*) <= DLGWINDOWEXTRA);

// CreateWindowExA has no parameter for a dialog procedure, so CreateFromTemplate leaves it here
// for the creation code to pick up. It is per thread, so dialogs being made on two threads at once
// don't get each other's procedure.
static thread_local DLGPROC t_pendingProc = nullptr;

// Taking the procedure clears it, so a second window created before CreateWindowExA returns finds
// null and not the outer dialog's procedure.
DLGPROC TakePendingDialogProc() {
    DLGPROC p = t_pendingProc;
    t_pendingProc = nullptr;
    return p;
}

static bool IsDialogWindow(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && w->dialog;
}

// Null for a window that is gone or isn't marked as a dialog. Callers such as DialogEnded already
// hold the lock when IsDialogWindow takes it again, so the lock must let its own thread re-enter.
static CDialogState* DialogState(HWND dialog) {
    return IsDialogWindow(dialog) ? ctl::StateOf<CDialogState>(dialog, kDialogStateSlot) : nullptr;
}

// EndDialog may come from another thread: the end is read and written under the layer's lock.
bool DialogEnded(HWND dialog, INT_PTR* result) {
    Hold hold(Lock());
    CDialogState* s = DialogState(dialog);
    // A dialog without state counts as ended, which stops the modal loop. The caller's result is
    // left as it was, so RunModal keeps the value from its last successful check.
    if (s == nullptr) return true;
    if (result != nullptr) *result = s->result;
    return s->ended;
}

// Stands in for a null procedure: by answering FALSE to everything it sends each message except
// WM_INITDIALOG on to the default handling in DialogAnswer.
static INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The procedure is read from the window's bytes for each message, so a new one stored in that slot
// takes effect with the next message. The size check comes first because a window of another class
// may have fewer extra bytes.
static DLGPROC DialogProcOf(HWND dialog) {
    Hold hold(Lock());
    CWnd* w = Find(dialog);
    if (w == nullptr || !w->dialog || w->extra.size() < DLGWINDOWEXTRA) return nullptr;
    DLGPROC p;
    memcpy(&p, w->extra.data() + DWLP_DLGPROC, sizeof(p));
    return p;
}

// ---- layout

static void ComputeBaseUnits(HFONT font, int* baseX, int* baseY) {
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, font != nullptr ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE sz = {};
    // The width of 52 letters is divided by 26 and then halved with rounding: 320 pixels give 12,
    // then 13 / 2 = 6, while 338 give 13, then 14 / 2 = 7. The results are held to at least 1
    // because MessageBoxA divides by them.
    GetTextExtentPoint32A(hdc, kAlphabet, 52, &sz);
    // The old font goes back before the DC is released, so the measured font is no longer selected
    // when its owner deletes it.
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    *baseX = std::max<int>(1, (sz.cx / 26 + 1) / 2);
    *baseY = std::max<int>(1, tm.tmHeight);
}

// Whether a dialog's owner shows on the screen: visible, not minimised, some of it in the work area.
static bool OwnerOnScreen(HWND owner) {
    if (owner == nullptr || !IsWindowVisible(owner) || IsIconic(owner)) return false;
    RECT r, on, area = WorkArea();
    return GetWindowRect(owner, &r) && IntersectRect(&on, &r, &area);
}

// Where a top-level dialog goes: centred (DS_CENTER) on its owner when the owner shows on the
// screen, else on the work area; then moved, and cut where it is larger, to lie wholly in the work
// area, so that its caption and buttons can always be reached.
static RECT PlaceOnScreen(HWND owner, RECT r, bool centre) {
    RECT area = WorkArea();
    // The size is cut to the work area before anything is placed. This also keeps the upper bounds
    // of the clamps below from falling under the lower ones, which std::clamp requires.
    LONG width = std::min(r.right - r.left, area.right - area.left);
    LONG height = std::min(r.bottom - r.top, area.bottom - area.top);
    if (centre) {
        RECT on = area;
        if (OwnerOnScreen(owner)) GetWindowRect(owner, &on);
        // An owner from 100 to 500 and a dialog 300 wide give 100 + (400 - 300) / 2 = 150. An
        // owner near an edge can give a place outside the work area, which the clamp then
        // corrects.
        r.left = on.left + (on.right - on.left - width) / 2;
        r.top = on.top + (on.bottom - on.top - height) / 2;
    }
    // In a work area from 0 to 1024, a dialog 300 wide that asks for 900 is moved to 724.
    LONG x = std::clamp(r.left, area.left, area.right - width);
    LONG y = std::clamp(r.top, area.top, area.bottom - height);
    return RECT{x, y, x + width, y + height};
}

// The pointer returned may be into the string passed in, so that string has to live as long as the
// pointer is used.
static const char* ControlClassName(const std::string& name) {
    return name.empty() ? "STATIC" : name.c_str();
}

// Makes a dialog from a parsed template; the dialog is hidden unless the template says visible.
static HWND CreateFromTemplate(const CDialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                               LPARAM param) {
    RegisterBuiltInClasses();
    HFONT font = nullptr;
    if ((t.style & DS_SETFONT) && t.pointSize != 0) {
        // The font has to exist before any size is worked out, since dialog units depend on it.
        // The negative height asks for a character height, not a cell height: 8 points give 8 * 96
        // / 72, rounded to 11 pixels.
        font =
            CreateFontA(-MulDiv(t.pointSize, 96, 72), 0, 0, 0, t.weight != 0 ? t.weight : FW_NORMAL, t.italic,
                        0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH, t.face.c_str());
    }
    int bx, by;
    ComputeBaseUnits(font, &bx, &by);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. With a base of 6 by 13, a button of 50 by 14 units becomes 75 by 23 pixels.
    auto px = [&](int d) { return MulDiv(d, bx, 4); };
    auto py = [&](int d) { return MulDiv(d, by, 8); };
    // The window is made hidden, so the controls and WM_INITDIALOG are finished before anything
    // shows. The template's own WS_VISIBLE is looked at again at the end.
    DWORD style = t.style & ~(WS_VISIBLE | DS_SETFONT);
    if ((style & (WS_CHILD | WS_POPUP)) == 0) style |= WS_POPUP;
    if (t.style & DS_MODALFRAME) style |= WS_DLGFRAME;
    RECT rc = {0, 0, px(t.cx), py(t.cy)};
    // A name that starts with '#' carries a number: "#101" loads the menu with resource id 101.
    HMENU menu = t.menu.empty()
                     ? nullptr
                     : LoadMenuA(instance, t.menu[0] == '#' ? MAKEINTRESOURCEA(atoi(t.menu.c_str() + 1))
                                                            : t.menu.c_str());
    // The template gives the size of the client area, so the frame, caption and menu bar are added
    // here.
    AdjustWindowRectEx(&rc, style, menu != nullptr, t.exStyle);
    int x = px(t.x), y = py(t.y);
    // A template position counts from the owner's client area unless DS_ABSALIGN makes it a screen
    // position. A child dialog keeps its coordinates, which are already relative to its parent.
    if (owner != nullptr && !(t.style & DS_ABSALIGN) && !(style & WS_CHILD)) {
        POINT o = {0, 0};
        ClientToScreen(owner, &o);
        x += o.x;
        y += o.y;
    }
    RECT place = {x, y, x + (rc.right - rc.left), y + (rc.bottom - rc.top)};
    if (!(style & WS_CHILD)) place = PlaceOnScreen(owner, place, (t.style & DS_CENTER) != 0);
    t_pendingProc = proc != nullptr ? proc : NoDialogProc;
    HWND dialog = CreateWindowExA(t.exStyle, t.className.empty() ? "#32770" : t.className.c_str(),
                                  t.caption.c_str(), style, place.left, place.top, place.right - place.left,
                                  place.bottom - place.top, owner, menu, instance, nullptr);
    // Cleared even if nothing took it, so that a failed creation or a class with its own window
    // procedure doesn't leave it for the next dialog on this thread.
    t_pendingProc = nullptr;
    if (dialog == nullptr) {
        // No dialog state has taken over the font yet, so it has to be deleted here.
        if (font != nullptr) DeleteObject(font);
        return nullptr;
    }
    if (!IsDialogWindow(dialog)) {
        // The class's window procedure is not the dialog manager's: it still gets its slots.
        Hold hold(Lock());
        CWnd* w = Find(dialog);
        w->dialog = true;
        if (w->extra.size() < DLGWINDOWEXTRA) w->extra.resize(DLGWINDOWEXTRA, 0);
        DLGPROC p = proc != nullptr ? proc : NoDialogProc;
        memcpy(w->extra.data() + DWLP_DLGPROC, &p, sizeof(p));
    }
    // A dialog class whose procedure kept WM_NCCREATE from DefDlgProc gets its state now.
    if (DialogState(dialog) == nullptr) ctl::TrackState<CDialogState>(dialog, WM_NCCREATE, kDialogStateSlot);
    // Ownership of a font made above passes to the state here. Without one, ownFont stays false
    // and the stock font used for the controls is not deleted.
    if (CDialogState* s = DialogState(dialog)) {
        s->font = font;
        s->ownFont = font != nullptr;
        s->baseX = bx;
        s->baseY = by;
    }
    HFONT useFont = font != nullptr ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    for (const CDialogItemTemplate& item : t.items) {
        std::string text = item.text;
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        HWND c = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, ControlClassName(item.className),
                                 text.c_str(), item.style | WS_CHILD, px(item.x), py(item.y), px(item.cx),
                                 py(item.cy), dialog, (HMENU)(UINT_PTR)item.id, instance, nullptr);
        if (c == nullptr) {
            // One control that can't be made fails the whole dialog, unless DS_NOFAILCREATE lets
            // it go on without that control.
            if (!(t.style & DS_NOFAILCREATE)) {
                DestroyWindow(dialog);
                return nullptr;
            }
            continue;
        }
        SendMessageA(c, WM_SETFONT, (WPARAM)useFont, FALSE);
        // The low four bits hold the button type only for buttons; other classes use them for
        // other styles, hence the class check. If several items are default buttons, the last one
        // wins.
        if ((item.style & 0x0F) == BS_DEFPUSHBUTTON && ClassIsButton(c)) {
            if (CDialogState* s = DialogState(dialog)) s->defId = (int)item.id;
        }
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks the dialog manager to set the focus; zero means the procedure has
    // dealt with it. The first tab stop is looked up again because WM_INITDIALOG may have hidden,
    // disabled or added controls, or destroyed the dialog.
    if (DefDlgProcA(dialog, WM_INITDIALOG, (WPARAM)first, param) != 0 && IsWindow(dialog)) {
        first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (first != nullptr) {
            SetFocus(first);
            if (SendMessageA(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageA(first, EM_SETSEL, 0, -1);
        }
    }
    if (!IsWindow(dialog)) return nullptr;
    if (t.style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return dialog;
}

// The last error tells the two failures apart: the resource wasn't found, or its bytes couldn't be
// read as a template.
static bool LoadTemplate(HINSTANCE, LPCSTR name, CDialogTemplate* t) {
    DWORD size = 0;
    const BYTE* data = ResourceBytes(name, RT_DIALOG, &size);
    if (data == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    if (!ReadDialogTemplate(data, size, t)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

// The modal loop: runs until EndDialog, the dialog's destruction or WM_QUIT (posted again).
static INT_PTR RunModal(HWND dialog, HWND owner) {
    // An owner that was already disabled, for instance by another modal dialog, is left alone both
    // here and at the end. Otherwise closing this dialog would enable it too early.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    // A dialog that called EndDialog during WM_INITDIALOG is not shown. The loop condition then
    // fails at once, but has already fetched the result.
    if (!DialogEnded(dialog, nullptr)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    MSG msg;
    INT_PTR result = 0;
    while (IsWindow(dialog) && !DialogEnded(dialog, &result)) {
        // GetMessageA returns zero for WM_QUIT. Posting it again with the same exit code lets the
        // loop outside this one end as well.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Read once more for the exit through WM_QUIT. If the dialog is already gone, the value from
    // the last check stays.
    DialogEnded(dialog, &result);
    if (IsWindow(dialog) && IsWindowVisible(dialog))
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // The owner comes back before the dialog goes, so that activation returns to it.
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) {
        // The ended dialog, hidden, may have lost the activation already: the owner takes it back.
        HWND active = GetActiveWindow();
        if ((active == dialog || active == nullptr) && owner != nullptr && IsWindow(owner))
            SetActiveWindow(owner);
        DestroyWindow(dialog);
    }
    return result;
}

void RegisterBuiltInClasses() {
    static std::once_flag once;
    // Each dialog creation comes through here, and call_once makes the registration happen a
    // single time even when threads race for it.
    std::call_once(once, [] {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DefDlgProcA;
        // These bytes hold the message result, the dialog procedure, the program's own value and
        // the pointer to the state.
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "#32770";
        RegisterBuiltInClass(wc);
        RegisterControlClasses();
    });
}

} // namespace user

using namespace user;

// ---- creation

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    CDialogTemplate t;
    if (!LoadTemplate(instance, templateName, &t)) return -1;
    // The owner may be given as a child control, but it is the top-level window above it that has
    // to be disabled while the dialog runs.
    if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
    // Visibility is left to RunModal, which shows the dialog only if WM_INITDIALOG hasn't ended
    // it.
    t.style &= ~WS_VISIBLE;
    HWND dialog = CreateFromTemplate(t, instance, owner, proc, param);
    if (dialog == nullptr) return -1;
    return RunModal(dialog, owner);
}

// Returns as soon as the dialog is made, without disabling the owner. The caller's message loop
// has to pass messages through IsDialogMessageA for keyboard navigation, and DestroyWindow has to
// end the dialog, since EndDialog only marks and hides it.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    CDialogTemplate t;
    if (!LoadTemplate(instance, templateName, &t)) return nullptr;
    return CreateFromTemplate(t, instance, owner, proc, param);
}

// The ended dialog is hidden at once, as the system does: a dialog that its caller follows with
// another before the modal loop has returned (a command that ends a menu and opens a file
// dialog) leaves nothing of itself over the next one.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    bool ownThread = false;
    {
        // The flag, the result and the wake-up message are set under one lock, so a modal loop
        // woken by the WM_NULL finds the dialog ended. The thread comparison is kept in a local
        // because the window record isn't used after the lock is released.
        Hold hold(Lock());
        CDialogState* s = DialogState(dialog);
        CWnd* w = Find(dialog);
        if (s == nullptr || w == nullptr) return FALSE;
        s->ended = true;
        s->result = result;
        ownThread = w->threadId == GetCurrentThreadId();
        WakeQueue(w->threadId);
        if (CQueue* q = QueueOf(w->threadId)) {
            MSG m = {};
            m.message = WM_NULL;
            q->posted.push_back(m); // the modal loop looks again
        }
    }
    // From another thread the modal loop hides it as it ends.
    if (ownThread && IsWindowVisible(dialog))
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    return TRUE;
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush or
// a comparison result. For others a nonzero return only means "handled", and the answer is in
// DWLP_MSGRESULT.
static bool ReturnsValueItself(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
           msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_INITDIALOG ||
           msg == 0x0037 /* WM_QUERYDRAGICON */;
}

// If the focus is on the dialog itself or outside it, the control remembered earlier is kept.
static void SaveFocus(HWND dialog) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(dialog, focus)) {
        if (CDialogState* s = DialogState(dialog)) s->lastFocus = focus;
    }
}

// Falls back to the first tab stop if the remembered control is gone or was never set. With no tab
// stop either, the focus stays where it is.
static void RestoreFocus(HWND dialog) {
    HWND last = nullptr;
    if (CDialogState* s = DialogState(dialog)) last = s->lastFocus;
    if (last == nullptr || !IsWindow(last) || !IsChild(dialog, last))
        last = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (last != nullptr) SetFocus(last);
}

// The dialog's answer: its procedure first, then the dialog manager's own.
static LRESULT DialogAnswer(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    DLGPROC proc = DialogProcOf(dialog);
    if (proc != nullptr) {
        // Cleared first, so a procedure that handles the message without setting a result answers
        // 0 and not a value left by an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(dialog, msg, wParam, lParam);
        // Zero is a real answer to WM_INITDIALOG, so it is returned and not passed on to the
        // default handling.
        if (r != 0 || msg == WM_INITDIALOG) {
            if (ReturnsValueItself(msg)) return r;
            // The procedure may have destroyed the dialog, and the result slot with it.
            if (!IsWindow(dialog)) return 0;
            return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
        }
        if (!IsWindow(dialog)) return 0;
    }
    switch (msg) {
    case WM_CLOSE: {
        // Closing becomes a press of Cancel, posted so that it runs after this message is done. A
        // disabled Cancel button blocks it; with no such button the command still goes out, with a
        // null control.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel == nullptr || IsWindowEnabled(cancel))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC hdc = (HDC)wParam;
        // The dialog asks itself for the brush, so its own procedure can choose the background by
        // answering WM_CTLCOLORDLG.
        auto brush = (HBRUSH)SendMessageA(dialog, WM_CTLCOLORDLG, wParam, (LPARAM)dialog);
        if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT rc;
        GetClientRect(dialog, &rc);
        FillRect(hdc, &rc, brush);
        return 1;
    }
    case WM_SETFONT:
        if (CDialogState* s = DialogState(dialog)) s->font = (HFONT)wParam;
        return 0;
    case WM_GETFONT: {
        CDialogState* s = DialogState(dialog);
        return s != nullptr ? (LRESULT)s->font : 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus(dialog);
        } else {
            RestoreFocus(dialog);
        }
        return 0;
    case WM_SETFOCUS: RestoreFocus(dialog); return 0;
    case WM_KILLFOCUS: SaveFocus(dialog); return 0;
    case DM_GETDEFID: {
        CDialogState* s = DialogState(dialog);
        return s != nullptr && s->defId != 0 ? MAKELRESULT(s->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        if (CDialogState* s = DialogState(dialog)) s->defId = (int)wParam;
        return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means wParam is the control to go to. Otherwise wParam gives the
        // direction from the current focus: nonzero for the previous tab stop, zero for the next.
        HWND target = lParam ? (HWND)wParam : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target != nullptr) SetFocus(target);
        return 0;
    }
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcA(dialog, msg, wParam, lParam);
    }
}

LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool dialogWindow = IsDialogWindow(dialog);
    // On WM_NCCREATE the state is set up before the dialog procedure sees the message. Whether
    // this is a dialog was read beforehand, so the same answer serves the clean-up after
    // WM_NCDESTROY.
    if (msg == WM_NCCREATE && dialogWindow) ctl::TrackState<CDialogState>(dialog, msg, kDialogStateSlot);
    LRESULT r = DialogAnswer(dialog, msg, wParam, lParam);
    // The state goes last, once the dialog's procedure has had its last word.
    if (msg == WM_NCDESTROY && dialogWindow) ctl::TrackState<CDialogState>(dialog, msg, kDialogStateSlot);
    return r;
}

// ---- navigation

static std::vector<HWND> DialogChildren(HWND dialog) {
    Hold hold(Lock());
    CWnd* w = Find(dialog);
    return w != nullptr ? w->children : std::vector<HWND>();
}

static bool TabStop(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

static bool Usable(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

static bool StartsGroup(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && (w->style & WS_GROUP);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = DialogChildren(dialog);
    if (list.empty()) return nullptr;
    int n = (int)list.size();
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[(size_t)i] == control) start = i;
    int step = previous ? -1 : 1;
    // The start is chosen so that the first step lands on an end of the list. With five children
    // and no control, forward starts at 4 and steps to 0, while backward starts at 0 and steps to
    // 4.
    if (start < 0) start = previous ? 0 : n - 1;
    // The last step comes back to the start, so a lone tab stop is its own next one. Adding n
    // before the second remainder keeps the index positive when stepping back.
    for (int k = 1; k <= n; ++k) {
        int i = ((start + step * k) % n + n) % n;
        if (TabStop(list[(size_t)i])) return list[(size_t)i];
    }
    return control != nullptr && TabStop(control) ? control : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = DialogChildren(dialog);
    int n = (int)list.size();
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (list[(size_t)i] == control) at = i;
    if (at < 0) return nullptr;
    // The group: from the nearest WS_GROUP control at or above, to before the next one.
    int first = at;
    while (first > 0 && !StartsGroup(list[(size_t)first])) --first;
    // The search begins after the control itself, whose own WS_GROUP would otherwise end the group
    // at once.
    int last = at + 1;
    while (last < n && !StartsGroup(list[(size_t)last])) ++last;
    int size = last - first;
    for (int k = 1; k <= size; ++k) {
        // The index wraps inside the group. For a group at 2 to 4, going forward from 4 gives 2 +
        // 3 % 3 = 2, and going back from 2 gives 2 + (-1 + 3) % 3 = 4.
        int i = first + (((at - first) + (previous ? -k : k)) % size + size) % size;
        if (Usable(list[(size_t)i])) return list[(size_t)i];
    }
    return control;
}

static void ClickButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the key. A missing one does not: the command is sent with a null
    // control, so Escape reaches dialogs that have no Cancel button.
    if (button != nullptr && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (msg == nullptr || dialog == nullptr || !IsWindow(dialog)) return FALSE;
    // FALSE tells the caller to translate and dispatch the message itself. After TRUE it must not,
    // since the message was either used as a key or dispatched here.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    HWND target = msg->hwnd;
    if (msg->message == WM_KEYDOWN) {
        // The control says which keys it wants for itself. A break in the cases below leaves the
        // key to the ordinary translation and dispatch at the end.
        UINT code = (UINT)SendMessageA(target, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
        bool all = (code & DLGC_WANTALLKEYS) != 0;
        switch (msg->wParam) {
        case VK_TAB:
            if (all || (code & DLGC_WANTTAB)) break;
            {
                bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                // When the dialog itself has the key there is no control to start from, and null
                // picks the first or last tab stop.
                HWND next = GetNextDlgTabItem(dialog, target == dialog ? nullptr : target, shift);
                if (next != nullptr) {
                    SetFocus(next);
                    if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                        SendMessageA(next, EM_SETSEL, 0, -1);
                }
            }
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (all || (code & DLGC_WANTARROWS) || target == dialog) break;
            {
                HWND next =
                    GetNextDlgGroupItem(dialog, target, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                if (next != nullptr && next != target) {
                    SetFocus(next);
                    UINT nextCode = (UINT)SendMessageA(next, WM_GETDLGCODE, 0, 0);
                    // Moving to a radio button with an arrow key also clicks it, so the selection
                    // follows the focus.
                    if (nextCode & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
                }
            }
            return TRUE;
        case VK_RETURN:
            if (all || (code & DLGC_WANTMESSAGE)) break;
            {
                int id;
                // Enter presses the push button that has the focus, and otherwise the dialog's
                // default button.
                if (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON) {
                    id = GetDlgCtrlID(target);
                } else {
                    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                    id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
                }
                ClickButton(dialog, id);
            }
            return TRUE;
        case VK_ESCAPE:
            if (all) break;
            ClickButton(dialog, IDCANCEL);
            return TRUE;
        default: break;
        }
    }
    if (msg->message == WM_CHAR) {
        UINT code = (UINT)SendMessageA(target, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
        // Enter, Escape and Tab typed characters were handled as keys.
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) &&
            (msg->wParam == '\r' || msg->wParam == 27 || msg->wParam == '\t'))
            return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

// ---- items

HWND GetDlgItem(HWND dialog, int id) {
    Hold hold(Lock());
    CWnd* w = Find(dialog);
    if (w == nullptr) return nullptr;
    // With duplicate ids the first child in the list is found. Children of children are not
    // searched.
    for (HWND h : w->children) {
        CWnd* c = Find(h);
        if (c != nullptr && (int)c->id == id) return h;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && w->parent != nullptr ? (int)w->id : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    // The buffer is emptied first, so a missing item leaves an empty string and not old contents.
    if (text != nullptr && size > 0) text[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? (UINT)GetWindowTextA(item, text, size) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest text, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    if (isSigned) {
        snprintf(text, sizeof(text), "%d", (int)value);
    } else {
        snprintf(text, sizeof(text), "%u", value);
    }
    return SetDlgItemTextA(dialog, id, text);
}

// The whole text has to be a number, with spaces allowed around it: " -12 " read as signed gives
// -12, while "12a" gives 0. A real zero and a failure both return 0, and translated tells them
// apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char text[64];
    if (translated != nullptr) *translated = FALSE;
    if (GetDlgItemTextA(dialog, id, text, sizeof(text)) == 0) return 0;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (unsigned)(*p++ - '0');
        // Checked after each digit, so the 64-bit value can't overflow however many digits follow.
        if (v > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ') ++p;
    if (*p != 0) return 0;
    // The negative side reaches one further: -2147483648 is accepted, while 2147483648 is refused
    // as signed but accepted as unsigned.
    if (isSigned && v > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated != nullptr) *translated = TRUE;
    return negative ? (UINT)(-(long long)v) : (UINT)v;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? (UINT)SendMessageA(item, BM_GETCHECK, 0, 0) : 0;
}

// The range goes by id, not by position in the dialog. A checkId outside it clears the whole
// range.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (HWND h : DialogChildren(dialog)) {
        int id = GetDlgCtrlID(h);
        if (id >= firstId && id <= lastId)
            SendMessageA(h, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessageA(item, msg, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rc) {
    if (rc == nullptr) return FALSE;
    int bx = 6, by = 13;
    {
        CDialogState* s = DialogState(dialog);
        if (s == nullptr) return FALSE;
        bx = s->baseX;
        by = s->baseY;
    }
    // The same conversion as at creation, with the base units stored then: at 6 by 13 the
    // rectangle 4, 8, 54, 22 becomes 6, 13, 81, 36.
    rc->left = MulDiv(rc->left, bx, 4);
    rc->right = MulDiv(rc->right, bx, 4);
    rc->top = MulDiv(rc->top, by, 8);
    rc->bottom = MulDiv(rc->bottom, by, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    int bx, by;
    ComputeBaseUnits(nullptr, &bx, &by);
    return MAKELONG(bx, by);
}

// ---- the message box

static int s_autoAnswer = 0;
static std::string s_lastText, s_lastCaption;

void MessageBoxSetAutoAnswer(int result) {
    s_autoAnswer = result;
}
// The pointer is into the stored string, so it holds only until the next MessageBoxA replaces the
// text.
const char* MessageBoxLastText() {
    return s_lastText.c_str();
}
const char* MessageBoxLastCaption() {
    return s_lastCaption.c_str();
}

// Only the first count entries of the two arrays are filled in, in the order the buttons appear
// from left to right.
struct CBoxButtons {
    int count;
    int ids[3];
    const char* labels[3];
};

static CBoxButtons ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {2, {IDOK, IDCANCEL}, {"OK", "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {3, {IDABORT, IDRETRY, IDIGNORE}, {"&Abort", "&Retry", "&Ignore"}};
    case MB_YESNOCANCEL: return {3, {IDYES, IDNO, IDCANCEL}, {"&Yes", "&No", "Cancel"}};
    case MB_YESNO: return {2, {IDYES, IDNO}, {"&Yes", "&No"}};
    case MB_RETRYCANCEL: return {2, {IDRETRY, IDCANCEL}, {"&Retry", "Cancel"}};
    default: return {1, {IDOK}, {"OK"}};
    }
}

static INT_PTR CALLBACK MessageBoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        // Escape and the close box answer Cancel only when the box has it (or is a lone OK).
        if (id == IDCANCEL && GetDlgItem(dialog, IDCANCEL) == nullptr) {
            // A lone OK button takes Escape as OK. A Yes/No or Abort/Retry/Ignore box has no OK
            // button, so the command is dropped and the box stays open.
            if (GetDlgItem(dialog, IDOK) == nullptr || GetDlgItem(dialog, IDNO) != nullptr) return TRUE;
            id = IDOK;
        }
        EndDialog(dialog, id);
        return TRUE;
    }
    default: (void)lParam; return FALSE;
    }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    s_lastText = text != nullptr ? text : "";
    s_lastCaption = caption != nullptr ? caption : "Error";
    if (s_autoAnswer != 0) return s_autoAnswer;
    CBoxButtons b = ButtonsOf(type);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    const DWORD exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
    const int buttonW = 50, buttonH = 14, gap = 6;
    int bx, by;
    ComputeBaseUnits(nullptr, &bx, &by);
    // The room the work area leaves inside the box's frame, in dialog units: the text is wrapped to
    // it and cut below it, so that the whole box, buttons and all, is on the screen.
    RECT frame = {0, 0, 0, 0}, area = WorkArea();
    AdjustWindowRectEx(&frame, style | WS_DLGFRAME, FALSE, exStyle);
    int roomCx = (int)((area.right - area.left) - (frame.right - frame.left)) * 4 / bx;
    int roomCy = (int)((area.bottom - area.top) - (frame.bottom - frame.top)) * 8 / by;
    // Measure the text in dialog units of the default font.
    RECT measure = {0, 0, std::clamp((roomCx - 22) * bx / 4, 1, 360), 0};
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    // DT_CALCRECT draws nothing and sets the rectangle to the size of the wrapped text.
    // DT_NOPREFIX matches the label's SS_NOPREFIX, so an '&' is measured as it will be shown.
    DrawTextA(hdc, s_lastText.c_str(), -1, &measure,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    // Three buttons take 3 * 50 + 2 * 6 = 162 units, which makes the box at least 182 wide where
    // there is room.
    int buttonsW = b.count * buttonW + (b.count - 1) * gap;
    int textW = MulDiv(measure.right - measure.left, 4, bx) + 2;
    int width = std::min(std::max(std::max(textW, buttonsW) + 20, 120), roomCx);
    // A text taller than the room shows the whole lines that fit, and no sliver of the next one.
    int textPx = measure.bottom - measure.top;
    // The 26 units are the 16 between the top of the box and the buttons that aren't text, and 10
    // below the buttons.
    int roomPx = MulDiv(roomCy - buttonH - 26, by, 8);
    int textH = MulDiv(textPx, 8, by) + 2;
    // With lines of 13 pixels and room for 100, seven whole lines remain: 100 / 13 * 13 = 91
    // pixels, or 56 units.
    if (textPx + MulDiv(2, by, 8) > roomPx) textH = MulDiv(std::max(0, roomPx / by * by), 8, by);
    textH = std::max(0, std::min(textH, roomCy - buttonH - 26));
    CDialogTemplate t;
    t.style = style;
    t.exStyle = exStyle;
    t.cx = (SHORT)width;
    t.cy = (SHORT)(textH + buttonH + 26);
    t.caption = s_lastCaption;
    CDialogItemTemplate label;
    label.className = "STATIC";
    label.text = s_lastText;
    label.style = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    label.x = 10;
    label.y = 8;
    label.cx = (SHORT)(width - 20);
    label.cy = (SHORT)textH;
    label.id = 0xFFFF;
    t.items.push_back(label);
    // The button number sits in the second hex digit group: MB_DEFBUTTON2 is 0x100 and gives index
    // 1. An index past the last button falls back to the first.
    int defIndex = (int)((type & MB_DEFMASK) >> 8);
    if (defIndex >= b.count) defIndex = 0;
    int x = (width - buttonsW) / 2;
    for (int i = 0; i < b.count; ++i) {
        CDialogItemTemplate button;
        button.className = "BUTTON";
        button.text = b.labels[i];
        // WS_GROUP on the first button keeps the label out of the group, so the arrow keys move
        // among the buttons.
        button.style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                       (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        button.x = (SHORT)(x + i * (buttonW + gap));
        button.y = (SHORT)(textH + 16);
        button.cx = buttonW;
        button.cy = buttonH;
        button.id = (DWORD)b.ids[i];
        t.items.push_back(button);
    }
    if (owner != nullptr && IsWindow(owner))
        owner = GetAncestor(owner, GA_ROOT);
    else
        owner = nullptr;
    HWND dialog = CreateFromTemplate(t, nullptr, owner, MessageBoxProc, 0);
    if (dialog == nullptr) return 0;
    // Creation has put the focus on the first button, so it is moved here to the default one
    // before the box is shown.
    HWND def = GetDlgItem(dialog, b.ids[defIndex]);
    if (def != nullptr) SetFocus(def);
    return (int)RunModal(dialog, owner);
}
