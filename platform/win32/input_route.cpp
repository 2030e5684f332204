// Input from the display routed like Win32: the mouse to the capture window or the window under
// the pointer, the keyboard to the focus window; key states; focus, activation and capture.
#include <algorithm>
#include <cstring>

#include "platform/display/display.h"
#include "platform/win32/clock.h"
#include "platform/win32/instance_link.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/user_internal.h"

namespace user {

// ---- state (under the layer's lock)

static HWND s_focus = nullptr;
// These are handles, not objects, and the window behind one may be gone. Code that hands them out
// or routes by them checks with Find first.
static HWND s_active = nullptr;
static HWND s_capture = nullptr;
static HWND s_lastActive = nullptr; // restored when the program gets the display's focus back
static bool s_appFocused = true;
// Indexed by virtual key code. Bit 0x80 means the key is down; bit 0x01 flips on each new press.
static BYTE s_keys[256];
static POINT s_cursor = {0, 0};
static HWND s_mouseWindow = nullptr;

// Double clicks: the last button press.
static UINT s_lastDownMsg = 0;
static HWND s_lastDownWnd = nullptr;
static DWORD s_lastDownTime = 0;
static POINT s_lastDownPt = {0, 0};
static const DWORD kDoubleClickTime = 500;

static std::mutex s_pumpLock;
// Keyboard messages from the display go to the window that has the focus when they are taken
// from the queue, as on Windows, so that keys typed ahead follow a focus change.
static const DWORD kFromKeyboard = 0x400;

void SetKeyStateFor(UINT vk, bool down) {
    if (vk > 255) return;
    if (down) {
        // Auto-repeat finds 0x80 already set and leaves the toggle alone. Caps Lock goes 0x81 on
        // press, 0x01 on release, 0x80 on the next press, then 0.
        if (!(s_keys[vk] & 0x80)) s_keys[vk] ^= 0x01; // toggles on each press
        s_keys[vk] |= 0x80;
    } else {
        s_keys[vk] &= ~0x80;
    }
}

static void SetModifierStates(UINT modifiers) {
    // Brings the stored state in line with the snapshot carried by the event, so a release that
    // never arrived as a key event is made up for by the next event.
    auto set = [](UINT vk, bool down) {
        if (((s_keys[vk] & 0x80) != 0) != down) SetKeyStateFor(vk, down);
    };
    set(VK_SHIFT, (modifiers & DISPLAY_MOD_SHIFT) != 0);
    set(VK_CONTROL, (modifiers & DISPLAY_MOD_CONTROL) != 0);
    set(VK_MENU, (modifiers & DISPLAY_MOD_ALT) != 0);
}

static void SetButtonStates(UINT buttons) {
    auto set = [](UINT vk, bool down) {
        if (((s_keys[vk] & 0x80) != 0) != down) SetKeyStateFor(vk, down);
    };
    set(VK_LBUTTON, (buttons & DISPLAY_BUTTON_LEFT) != 0);
    set(VK_RBUTTON, (buttons & DISPLAY_BUTTON_RIGHT) != 0);
    set(VK_MBUTTON, (buttons & DISPLAY_BUTTON_MIDDLE) != 0);
}

static WPARAM MouseKeys() {
    // Built from s_keys, so the states must be updated first. Left button with Shift gives
    // MK_LBUTTON | MK_SHIFT, which is 5.
    WPARAM k = 0;
    if (s_keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (s_keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (s_keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (s_keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (s_keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

// Posts an input message to the queue of the window's thread; mouse moves are coalesced.
static void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD lPrivate) {
    // Input for a window that has gone, or whose thread has no queue, is dropped silently.
    CWnd* w = Find(hwnd);
    if (w == nullptr) return;
    CQueue* q = QueueOf(w->threadId);
    if (q == nullptr) return;
    MSG m = {};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = s_cursor;
    m.lPrivate = lPrivate;
    // Only the newest queued message may be replaced, and only by a move for the same window. A
    // click queued in between stops the merging, so moves before and after it keep their order.
    if (msg == WM_MOUSEMOVE && !q->posted.empty() && q->posted.back().message == WM_MOUSEMOVE &&
        q->posted.back().hwnd == hwnd) {
        q->posted.back() = m;
    } else {
        q->posted.push_back(m);
    }
    q->wake.notify_all();
}

// The window that keyboard input goes to: the focus, else the active window.
static HWND KeyboardTarget() {
    if (s_focus != nullptr && Find(s_focus) != nullptr) return s_focus;
    if (s_active != nullptr && Find(s_active) != nullptr) return s_active;
    return nullptr;
}

// Whether a window is cut off from input: disabled itself or inside a disabled top-level window.
static bool InputBlocked(HWND hwnd) {
    // An unknown handle counts as blocked, so callers need no separate check for it.
    CWnd* top = Find(TopLevelOf(hwnd));
    CWnd* w = Find(hwnd);
    return w == nullptr || top == nullptr || (w->style & WS_DISABLED) || (top->style & WS_DISABLED);
}

static UINT ButtonMessage(UINT button, bool down) {
    switch (button) {
    case DISPLAY_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case DISPLAY_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

// One mouse event; lock held, released around the sends.
static void RouteMouse(Hold& hold, const DisplayInput& e) {
    // Cursor, buttons and modifiers are stored before anything is sent, so that window procedures
    // called below already see the state of this event.
    s_cursor = POINT{e.x, e.y};
    SetButtonStates(e.buttons);
    SetModifierStates(e.modifiers);
    HWND target = s_capture != nullptr && Find(s_capture) != nullptr ? s_capture : WindowFromPoint(s_cursor);
    CWnd* w = Find(target);
    if (w == nullptr || w == Desktop()) return;
    // A window that holds the capture receives the mouse even when disabled; the check is for
    // windows found under the pointer.
    if (s_capture == nullptr && InputBlocked(target)) return;
    POINT o = ClientOrigin(w);
    // With the client origin at (100,80), a pointer at (130,95) becomes (30,15).
    POINT local = {e.x - o.x, e.y - o.y};
    RECT client = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    // Under capture everything counts as client area. A drag that leaves the window still arrives
    // as client messages, with coordinates that may be negative or past the edge.
    bool inClient = s_capture != nullptr || PtInRect(&client, local);
    if (e.kind == INPUT_MOUSE_MOVE || e.kind == INPUT_BUTTON_DOWN) {
        HWND hit = target;
        UINT mouseMsg = e.kind == INPUT_MOUSE_MOVE ? WM_MOUSEMOVE : ButtonMessage(e.button, true);
        s_mouseWindow = hit;
        // The lock is let go during the send, because a window procedure may call functions such
        // as GetFocus or SetCapture that take it.
        hold.unlock();
        SendMessageA(hit, WM_SETCURSOR, (WPARAM)hit, MAKELPARAM(inClient ? HTCLIENT : HTCAPTION, mouseMsg));
        hold.lock();
    }
    if (e.kind == INPUT_BUTTON_DOWN) {
        HWND top = TopLevelOf(target);
        // A press activates the window first, unless it is already active or the mouse is
        // captured. The window's answer decides two things separately: whether to activate, and
        // whether the press is swallowed.
        if (top != s_active && s_capture == nullptr) {
            hold.unlock();
            LRESULT how = SendMessageA(target, WM_MOUSEACTIVATE, (WPARAM)top,
                                       MAKELPARAM(HTCLIENT, ButtonMessage(e.button, true)));
            if (how != MA_NOACTIVATE && how != MA_NOACTIVATEANDEAT) ActivateWindow(top, true);
            hold.lock();
            if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT) return;
            // The window may have been destroyed while the lock was released, so the earlier
            // pointer cannot be used; w is fetched again.
            w = Find(target);
            if (w == nullptr) return;
        }
    }
    // Packs x into the low word and y into the high word as signed 16-bit values: (30,15) gives
    // 0x000F001E, and an x of -3 is stored as 0xFFFD. Non-client messages carry screen coordinates
    // instead.
    LPARAM lParam = inClient ? MAKELPARAM((WORD)(SHORT)local.x, (WORD)(SHORT)local.y)
                             : MAKELPARAM((WORD)(SHORT)e.x, (WORD)(SHORT)e.y);
    switch (e.kind) {
    case INPUT_MOUSE_MOVE:
        PostInput(target, inClient ? WM_MOUSEMOVE : WM_NCMOUSEMOVE, inClient ? MouseKeys() : HTCAPTION,
                  lParam, 0);
        break;
    case INPUT_BUTTON_DOWN: {
        UINT msg = ButtonMessage(e.button, true);
        DWORD now = GetTickCount();
        // A double click needs a class with CS_DBLCLKS and the same button, window and near
        // position within 500 ms. Presses at 1000 and 1400 are 400 apart and qualify. The unsigned
        // subtraction stays right when the tick count wraps.
        bool dbl = w->cls != nullptr && (w->cls->style & CS_DBLCLKS) && s_lastDownMsg == msg &&
                   s_lastDownWnd == target && now - s_lastDownTime <= kDoubleClickTime &&
                   std::abs(e.x - s_lastDownPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                   std::abs(e.y - s_lastDownPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
        if (dbl) {
            msg += 2; // the double-click message follows the up message
            // Clearing the record makes a third quick press an ordinary one that starts a new
            // pair, not a second double click.
            s_lastDownMsg = 0;
        } else {
            s_lastDownMsg = msg;
            s_lastDownWnd = target;
            s_lastDownTime = now;
            s_lastDownPt = s_cursor;
        }
        if (!inClient) {
            // Client and non-client button messages run in the same order, so one offset converts
            // them: WM_RBUTTONDOWN 0x204 - 0x201 + 0xA1 is 0xA4, WM_NCRBUTTONDOWN.
            msg = msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
            PostInput(target, msg, HTCAPTION, lParam, 0);
        } else {
            PostInput(target, msg, MouseKeys(), lParam, 0);
        }
        break;
    }
    case INPUT_BUTTON_UP: {
        UINT msg = ButtonMessage(e.button, false);
        if (!inClient) {
            PostInput(target, msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN, HTCAPTION, lParam, 0);
        } else {
            PostInput(target, msg, MouseKeys(), lParam, 0);
        }
        break;
    }
    case INPUT_WHEEL: {
        // The wheel goes to the focus window, with screen coordinates.
        HWND to = KeyboardTarget();
        if (to == nullptr) to = target;
        PostInput(to, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), (WORD)(SHORT)e.wheel),
                  MAKELPARAM((WORD)(SHORT)e.x, (WORD)(SHORT)e.y), 0);
        break;
    }
    default: break;
    }
}

// Marks on a queued key press the character it types, for TranslateMessage.
static bool AttachCharacter(BYTE character) {
    HWND target = KeyboardTarget();
    CWnd* w = Find(target);
    if (w == nullptr) return false;
    CQueue* q = QueueOf(w->threadId);
    if (q == nullptr) return false;
    // Searches from the newest message back, since the character belongs to the latest key press.
    // If that press already has one, the result is false and RouteChar posts a separate WM_CHAR.
    for (auto it = q->posted.rbegin(); it != q->posted.rend(); ++it) {
        if ((it->message == WM_KEYDOWN || it->message == WM_SYSKEYDOWN) && (it->lPrivate & 0x200)) {
            if (it->lPrivate & 0x100) return false;
            // For "a", 0x61, a press queued with 0x600 becomes 0x761. TranslateMessage later takes
            // the character from the low byte.
            it->lPrivate |= 0x100 | character;
            return true;
        }
    }
    return false;
}

static void RouteKey(const DisplayInput& e) {
    SetModifierStates(e.modifiers);
    bool down = e.kind == INPUT_KEY_DOWN;
    // Comes after the modifier snapshot, so the key's own press or release has the last word. Left
    // and right variants also update the general Shift, Control or Alt code.
    SetKeyStateFor(e.vk, down);
    if (e.vk == VK_LSHIFT || e.vk == VK_RSHIFT) SetKeyStateFor(VK_SHIFT, down);
    if (e.vk == VK_LCONTROL || e.vk == VK_RCONTROL) SetKeyStateFor(VK_CONTROL, down);
    if (e.vk == VK_LMENU || e.vk == VK_RMENU) SetKeyStateFor(VK_MENU, down);
    HWND target = KeyboardTarget();
    if (target == nullptr || InputBlocked(target)) return;
    // F10 makes a system key message even without Alt, but bit 29 of lParam is set only when Alt
    // is held.
    bool alt = (e.modifiers & DISPLAY_MOD_ALT) != 0 || e.vk == VK_F10;
    UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // Bits 0-15 hold a repeat count of 1 and bits 16-23 the scan code. Releasing a key with scan
    // code 0x1E without Alt adds bits 30 and 31, giving 0xC01E0001.
    LPARAM lParam = 1 | ((LPARAM)(e.scanCode & 0xFF) << 16);
    if (alt && (e.modifiers & DISPLAY_MOD_ALT)) lParam |= (LPARAM)1 << 29;
    if (down && e.repeat) lParam |= (LPARAM)1 << 30;
    if (!down) lParam |= ((LPARAM)1 << 30) | ((LPARAM)1 << 31);
    // Only presses get 0x200, so AttachCharacter never hangs a character on a release.
    PostInput(target, msg, e.vk, (LPARAM)(DWORD)lParam, (down ? 0x200 : 0) | kFromKeyboard);
}

static void RouteChar(const DisplayInput& e) {
    if (AttachCharacter(e.character)) return;
    // No key press to hang it on (typed text): it arrives as WM_CHAR of its own.
    HWND target = KeyboardTarget();
    if (target == nullptr || InputBlocked(target)) return;
    PostInput(target, WM_CHAR, e.character, 1, kFromKeyboard);
}

HWND CurrentKeyboardTarget() {
    return KeyboardTarget();
}

void PumpDisplayInput() {
    // If another thread is already draining the display's events, this call returns at once
    // without waiting. One thread routes at a time, which keeps the events in order.
    std::unique_lock<std::mutex> pump(s_pumpLock, std::try_to_lock);
    if (!pump.owns_lock()) return;
    DisplayInput e;
    while (DisplayPeekInput(&e, TRUE)) {
        // Taken anew for each event, so other threads can get in between events and a branch that
        // unlocks it does not affect the next one.
        Hold hold(Lock());
        switch (e.kind) {
        case INPUT_MOUSE_MOVE:
        case INPUT_BUTTON_DOWN:
        case INPUT_BUTTON_UP:
        case INPUT_WHEEL: RouteMouse(hold, e); break;
        case INPUT_KEY_DOWN:
        case INPUT_KEY_UP: RouteKey(e); break;
        case INPUT_CHAR: RouteChar(e); break;
        case INPUT_FOCUS_LOST:
            if (s_appFocused) {
                // Must be false before ActivateWindow runs: with it still true, ActivateWindow
                // could pick another window to activate instead of leaving none active.
                s_appFocused = false;
                s_lastActive = s_active;
                hold.unlock();
                ActivateWindow(nullptr, false);
            }
            break;
        case INPUT_FOCUS_GAINED:
            if (!s_appFocused) {
                s_appFocused = true;
                HWND back = s_lastActive;
                hold.unlock();
                // The remembered window may have been destroyed while the program was in the
                // background.
                if (IsWindow(back)) ActivateWindow(back, false);
            }
            break;
        case INPUT_QUIT: {
            // The display's window was closed: the program's main window is asked to close.
            HWND main = nullptr;
            // There is no break, so the last visible window without an owner in the list is the
            // one chosen.
            for (HWND h : TopLevel()) {
                CWnd* w = Find(h);
                if (w != nullptr && !w->owner && (w->style & WS_VISIBLE)) main = h;
            }
            if (main != nullptr) PostInput(main, WM_SYSCOMMAND, SC_CLOSE, LX_SC_CLOSE_FROM_DISPLAY, 0);
            break;
        }
        case INPUT_EXPOSED: InvalidateRect(nullptr, nullptr, FALSE); break;
        default: break;
        }
    }
}

void InputWindowGone(HWND hwnd) {
    // Forgets the window in the mouse and reactivation records. Focus, capture and activation are
    // given up in WindowGone, which has messages to send for them.
    if (s_mouseWindow == hwnd) s_mouseWindow = nullptr;
    if (s_lastDownWnd == hwnd) s_lastDownWnd = nullptr;
    if (s_lastActive == hwnd) s_lastActive = nullptr;
}

// ---- activation and focus

static void SendToThreadWindows(DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The handles are copied under the lock and the messages sent after it is released. A window
    // procedure may destroy windows further down the list, hence the IsWindow check before each
    // send.
    std::vector<HWND> list;
    {
        Hold hold(Lock());
        for (HWND h : TopLevel()) {
            CWnd* w = Find(h);
            if (w != nullptr && w->threadId == thread) list.push_back(h);
        }
    }
    for (HWND h : list)
        if (IsWindow(h)) SendMessageA(h, msg, wParam, lParam);
}

// The window to activate when the active one goes away: its owner, else the topmost visible,
// enabled window.
static HWND NextToActivate(HWND leaving) {
    CWnd* l = Find(leaving);
    // The owner comes first, so closing an owned dialog goes back to the window that owns it,
    // provided that one is visible, enabled and not minimized.
    if (l != nullptr && l->owner != nullptr) {
        CWnd* o = Find(l->owner);
        if (o != nullptr && (o->style & WS_VISIBLE) && !(o->style & (WS_DISABLED | WS_MINIMIZE)))
            return o->hwnd;
    }
    for (HWND h : TopLevel()) {
        CWnd* w = Find(h);
        if (w == nullptr || h == leaving || w->destroying) continue;
        if ((w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE))) return h;
    }
    return nullptr;
}

void ActivateWindow(HWND hwnd, bool byClick) {
    HWND old;
    {
        Hold hold(Lock());
        if (hwnd != nullptr) hwnd = TopLevelOf(hwnd);
        old = s_active;
        // A request for no active window is turned into the next candidate only when the old
        // window is really going: destroyed, hidden or minimized. While the display has no focus,
        // nothing takes its place.
        if (hwnd == nullptr && old != nullptr && s_appFocused) {
            CWnd* o = Find(old);
            bool going =
                o == nullptr || o->destroying || !(o->style & WS_VISIBLE) || (o->style & WS_MINIMIZE);
            if (going) hwnd = NextToActivate(old);
        }
        if (hwnd == old) return;
        // Stored before any message goes out, so handlers already see the new active window and a
        // nested call for the same window returns at the test above.
        s_active = hwnd;
        if (hwnd != nullptr) s_lastActive = hwnd;
    }
    DWORD oldThread = 0, newThread = 0;
    {
        Hold hold(Lock());
        if (CWnd* o = Find(old)) oldThread = o->threadId;
        if (CWnd* n = Find(hwnd)) newThread = n->threadId;
    }
    if (old != nullptr && IsWindow(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), (LPARAM)hwnd);
        // WM_ACTIVATEAPP goes out only when activation crosses threads; a thread id of 0 stands
        // for no window.
        if (oldThread != newThread) SendToThreadWindows(oldThread, WM_ACTIVATEAPP, FALSE, (LPARAM)newThread);
    }
    if (hwnd == nullptr) {
        HWND focus;
        {
            // The focus is cleared before WM_KILLFOCUS is sent, so GetFocus inside the handler
            // returns null.
            Hold hold(Lock());
            focus = s_focus;
            s_focus = nullptr;
        }
        if (focus != nullptr && IsWindow(focus)) SendMessageA(focus, WM_KILLFOCUS, 0, 0);
        return;
    }
    {
        Hold hold(Lock());
        CWnd* n = Find(hwnd);
        // The newly active window comes to the top of its band.
        if (n != nullptr && n->parent == nullptr) {
            auto& top = TopLevel();
            if (!top.empty() && top.front() != hwnd) {
                hold.unlock();
                // SWP_NOACTIVATE asks for the change of order alone, since activation is already
                // under way here.
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
    }
    // The messages sent so far may have led to the window being destroyed.
    if (!IsWindow(hwnd)) return;
    if (oldThread != newThread || old == nullptr)
        SendToThreadWindows(newThread, WM_ACTIVATEAPP, TRUE, (LPARAM)oldThread);
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(byClick ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)),
                 (LPARAM)old);
}

void WindowGone(HWND hwnd) {
    HWND focus, capture, active;
    {
        Hold hold(Lock());
        focus = s_focus;
        capture = s_capture;
        active = s_active;
    }
    // Capture or focus held by a child counts too, as the child goes with its parent. The order is
    // capture, focus, then activation.
    if (capture != nullptr && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
    if (focus != nullptr && (focus == hwnd || IsChild(hwnd, focus))) {
        HWND parent = GetParent(hwnd);
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        bool child = w != nullptr && w->parent != nullptr;
        hold.unlock();
        // For a child window the focus moves to its parent, for a top-level window to nobody. This
        // relies on hwnd still being in the window table when WindowGone is called.
        SetFocus(child ? parent : nullptr);
    }
    if (active == hwnd) ActivateWindow(nullptr, false);
}

} // namespace user

using namespace user;

HWND SetFocus(HWND hwnd) {
    HWND old;
    if (hwnd != nullptr) {
        if (!IsWindow(hwnd) || hwnd == GetDesktopWindow()) return nullptr;
        HWND top;
        {
            Hold hold(Lock());
            top = TopLevelOf(hwnd);
            CWnd* t = Find(top);
            if (t != nullptr && (t->style & WS_MINIMIZE)) return nullptr;
        }
        // The top-level window is activated before the focus moves. Handlers run during that and
        // may destroy hwnd, so it is checked again afterwards.
        if (top != GetActiveWindow()) ActivateWindow(top, false);
        if (!IsWindow(hwnd)) return nullptr;
    }
    {
        Hold hold(Lock());
        old = s_focus;
        // Setting the focus where it already is sends no messages.
        if (old == hwnd) return old;
        s_focus = hwnd;
    }
    if (old != nullptr && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    // The handler of WM_KILLFOCUS may have moved the focus elsewhere; WM_SETFOCUS is sent only if
    // hwnd still has it.
    if (hwnd != nullptr && IsWindow(hwnd) && GetFocus() == hwnd)
        SendMessageA(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
    return old;
}

HWND GetFocus() {
    Hold hold(Lock());
    return Find(s_focus) != nullptr ? s_focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    if (hwnd != nullptr && !IsWindow(hwnd)) return nullptr;
    ActivateWindow(hwnd, false);
    return old;
}

HWND GetActiveWindow() {
    Hold hold(Lock());
    return Find(s_active) != nullptr ? s_active : nullptr;
}

HWND GetForegroundWindow() {
    Hold hold(Lock());
    // Differs from GetActiveWindow in giving null while the display's focus is elsewhere.
    return s_appFocused && Find(s_active) != nullptr ? s_active : nullptr;
}

HWND SetCapture(HWND hwnd) {
    HWND old;
    {
        Hold hold(Lock());
        // An unknown handle is refused and the present capture stays as it was.
        if (hwnd != nullptr && Find(hwnd) == nullptr) return nullptr;
        old = s_capture;
        s_capture = hwnd;
    }
    if (old != nullptr && old != hwnd && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        Hold hold(Lock());
        old = s_capture;
        s_capture = nullptr;
    }
    if (old != nullptr && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    Hold hold(Lock());
    return Find(s_capture) != nullptr ? s_capture : nullptr;
}

// ---- key and pointer state

SHORT GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    Hold hold(Lock());
    BYTE k = s_keys[vk];
    // Down goes to the top bit and the toggle to the lowest: 0x81 becomes 0x8001, which is
    // negative as a SHORT.
    return (SHORT)(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    // Pumps first, so a loop that polls keys without reading messages still sees new input. The
    // toggle bit is masked out of the result.
    PumpDisplayInput();
    return GetKeyState(vk) & (SHORT)0x8000;
}

BOOL GetKeyboardState(BYTE* state) {
    if (state == nullptr) return FALSE;
    Hold hold(Lock());
    memcpy(state, s_keys, sizeof(s_keys));
    return TRUE;
}

BOOL GetCursorPos(LPPOINT pt) {
    if (pt == nullptr) return FALSE;
    Hold hold(Lock());
    *pt = s_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    Hold hold(Lock());
    // Changes the stored position only and posts no mouse message; the next mouse event from the
    // display overwrites it.
    s_cursor = POINT{x, y};
    return TRUE;
}

UINT GetDoubleClickTime() {
    return kDoubleClickTime;
}
BOOL MessageBeep(UINT) {
    return TRUE;
}
BOOL ClipCursor(const RECT*) {
    return TRUE;
}

// ---- translation

// The character a key press types when the display gave none with it (messages posted by code).
static int CharacterOfKey(UINT vk) {
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Control with a letter gives codes 1 to 26, so Ctrl+C is 3.
        if (control) return (int)(vk - 'A' + 1);
        // Shift and Caps Lock cancel out: with both on, the letter is lower case.
        bool upper = shift != ((GetKeyState(VK_CAPITAL) & 1) != 0);
        return upper ? (int)vk : (int)(vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9' && !shift) return (int)vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (int)(vk - VK_NUMPAD0 + '0');
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_MULTIPLY: return '*';
    case VK_DIVIDE: return '/';
    default: return -1;
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int character;
    // A press from the display types only the character attached to it, so one without a
    // character, such as an arrow key, gives FALSE. Other presses fall back on CharacterOfKey.
    if (msg->lPrivate & 0x200) {
        if (!(msg->lPrivate & 0x100)) return FALSE;
        character = (int)(msg->lPrivate & 0xFF);
    } else {
        character = CharacterOfKey((UINT)msg->wParam);
        if (character < 0) return FALSE;
    }
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    Hold hold(Lock());
    CWnd* w = Find(msg->hwnd);
    if (w == nullptr) return FALSE;
    CQueue* q = QueueOf(w->threadId);
    if (q == nullptr) return FALSE;
    MSG m = *msg;
    m.message = charMsg;
    m.wParam = (WPARAM)(BYTE)character;
    // Keeps the keyboard mark and drops the key-press bits and the character, which is now in
    // wParam.
    m.lPrivate = msg->lPrivate & 0x400;
    q->posted.push_front(m); // the character comes next, before what was queued after the key
    q->wake.notify_all();
    return TRUE;
}

void UserPumpInput() {
    PumpDisplayInput();
}

BOOL SetForegroundWindow(HWND hwnd) {
    // Tested first, because a remote handle belongs to another instance and the checks on local
    // windows below do not apply to it.
    if (InstanceLinkIsRemote(hwnd)) return InstanceLinkSetForeground(hwnd);
    if (!IsWindow(hwnd) || hwnd == GetDesktopWindow()) return FALSE;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (IsIconic(top)) ShowWindow(top, SW_RESTORE);
    ActivateWindow(top, false);
    // Handlers run during activation may have made another window active, so the outcome is read
    // back rather than assumed.
    return GetActiveWindow() == top ? TRUE : FALSE;
}
