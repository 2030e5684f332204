// Window creation and destruction, and the window's state flags (visible, enabled, iconic).
#include <algorithm>
#include <cstring>

#include "platform/display/screen.h"
#include "platform/win32/gdi_window.h"
#include "platform/win32/instance_link.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/window_state.h"

namespace user {
static const int kDefaultWidth = 640;
static const int kDefaultHeight = 480;
} // namespace user

using namespace user;

static void NotifyParent(HWND hwnd, UINT event) {
    HWND parent = nullptr;
    UINT_PTR id = 0;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w->parent == nullptr || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
        parent = w->parent;
        id = w->id;
        if (parent == Desktop()->hwnd) return;
    }
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), (LPARAM)hwnd);
}

// Recomputes the client rectangle through WM_NCCALCSIZE; lock not held.
void user::CalcClient(HWND hwnd) {
    RECT window;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return;
        window = w->rect;
    }
    NCCALCSIZE_PARAMS params = {};
    params.rgrc[0] = window;
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&params);
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return;
    RECT c = params.rgrc[0];
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    OffsetRect(&c, -window.left, -window.top);
    w->client = c;
}

// ---- creation, step by step

// The parent a new window names: the desktop means none (the window is top-level). False, with
// the error set, when it names no window or a child names none. Lock held.
static bool ResolveParent(HWND* parent, DWORD* style, CWnd** p) {
    if (*parent == Desktop()->hwnd) {
        *parent = nullptr;
        *style &= ~WS_CHILD;
    }
    *p = *parent != nullptr ? Find(*parent) : nullptr;
    if (*parent != nullptr && *p == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if ((*style & WS_CHILD) && *p == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return false;
    }
    return true;
}

// A new window record of a class on this thread: its handle, procedure and extra bytes, and for
// a dialog being made, the dialog's reserved slots whatever the class declared. Lock held.
static CWnd* NewWindow(CWndClass* cls, HINSTANCE instance) {
    CUserState& s = UserState();
    auto* w = new CWnd;
    w->hwnd = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    w->cls = cls;
    w->proc = cls->proc;
    w->instance = instance;
    w->threadId = GetCurrentThreadId();
    w->extra.assign((size_t)cls->wndExtra + kExtraSlack, 0);
    if (DLGPROC pending = TakePendingDialogProc()) {
        w->dialog = true;
        if (w->extra.size() < DLGWINDOWEXTRA) w->extra.resize(DLGWINDOWEXTRA, 0);
        memcpy(w->extra.data() + DWLP_DLGPROC, &pending, sizeof(pending));
    }
    return w;
}

// The styles a new window starts with: a top-level window that is not a pop-up gets a caption and
// clips its siblings; children keep their own. It starts hidden: WS_VISIBLE shows it at the end.
static void SetInitialStyles(CWnd* w, DWORD* style, DWORD exStyle) {
    bool child = (*style & WS_CHILD) != 0;
    if (!child && !(*style & WS_POPUP)) *style |= WS_CLIPSIBLINGS | WS_CAPTION;
    w->style = *style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    if ((w->exStyle & WS_EX_DLGMODALFRAME) != 0 || (*style & WS_THICKFRAME) != 0 ||
        (!child && (*style & WS_DLGFRAME) != 0))
        w->exStyle |= WS_EX_WINDOWEDGE;
}

// A new child goes to the bottom of its siblings, so that the z-order from the top is the
// creation order (the dialog tab order). Lock held.
static void LinkChild(CWnd* w, CWnd* p, HMENU id) {
    w->parent = p->hwnd;
    w->id = (UINT_PTR)id;
    p->children.push_back(w->hwnd);
}

// A new top-level window: its owner, its menu (the class's when none is given), and its place on
// top of the others, below the topmost ones unless it is topmost itself. Lock held.
static void LinkTopLevel(CWnd* w, HWND owner, HMENU menu, HINSTANCE instance) {
    if (owner != nullptr) w->owner = TopLevelOf(owner);
    // A window owned by a topmost window is topmost too, so that it opens above its owner.
    if (CWnd* o = w->owner != nullptr ? Find(w->owner) : nullptr;
        o != nullptr && (o->exStyle & WS_EX_TOPMOST))
        w->exStyle |= WS_EX_TOPMOST;
    w->menu = menu;
    if (w->menu == nullptr && !w->cls->menuName.empty()) {
        const std::string& n = w->cls->menuName;
        w->menu = n[0] == '#' ? LoadMenuA(instance, MAKEINTRESOURCEA(atoi(n.c_str() + 1)))
                              : LoadMenuA(instance, n.c_str());
    }
    auto& top = UserState().topLevel;
    auto pos = top.begin();
    if (!(w->exStyle & WS_EX_TOPMOST)) {
        while (pos != top.end()) {
            CWnd* t = Find(*pos);
            if (t == nullptr || !(t->exStyle & WS_EX_TOPMOST)) break;
            ++pos;
        }
    }
    top.insert(pos, w->hwnd);
}

// Default places: children at 0, top-level windows cascade; default sizes for top-level windows.
// Lock held.
static void PlaceInitially(CWnd* w, int* x, int* y, int width, int height) {
    bool child = w->parent != nullptr;
    if (*x == CW_USEDEFAULT) {
        if (child) {
            *x = *y = 0;
        } else {
            *x = *y = 32 + 24 * (UserState().cascade++ % 8);
        }
    }
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : kDefaultWidth;
        height = child ? 0 : kDefaultHeight;
    }
    w->rect = RECT{*x, *y, *x + std::max(0, width), *y + std::max(0, height)};
}

// Enters the window in the table; the first window's thread is the one the platform wakes.
static void Register(CWnd* w) {
    UserState().windows[reinterpret_cast<uintptr_t>(w->hwnd)] = w;
    if (GetWakeUpThread() == 0) SetWakeUpThread(w->threadId);
    CurrentQueue();
}

// Windows with a caption or a sizing frame are asked their limits before they are made.
static void AskLimits(HWND hwnd, DWORD style) {
    if ((style & WS_CHILD) || (!(style & WS_THICKFRAME) && (style & WS_POPUP))) return;
    MINMAXINFO mmi = {};
    mmi.ptMaxSize = POINT{ScreenWidth(), ScreenHeight()};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
}

// WM_NCCREATE, the client area, then WM_CREATE; false when the window refused (and is gone) or
// went during its creation.
static bool SendCreation(HWND hwnd, CREATESTRUCTA* cs) {
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, (LPARAM)cs)) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    {
        Hold hold(Lock());
        if (CWnd* w = Find(hwnd)) w->created = true;
    }
    CalcClient(hwnd);
    if (SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)cs) == -1) {
        DestroyWindow(hwnd);
        return false;
    }
    return IsWindow(hwnd) != FALSE;
}

// The first WM_SIZE and WM_MOVE, with the client area's size and place.
static void SendFirstPlace(HWND hwnd) {
    RECT rc, client;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        rc = w->rect;
        client = w->client;
    }
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(client.right - client.left, client.bottom - client.top));
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left + client.left, rc.top + client.top));
}

static void ShowAsStyled(HWND hwnd, DWORD style) {
    if (style & WS_MINIMIZE) {
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    } else if (style & WS_MAXIMIZE) {
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    } else if (style & WS_VISIBLE) {
        ShowWindow(hwnd, SW_SHOW);
    }
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    RegisterBuiltInClasses();
    HWND hwnd;
    CREATESTRUCTA cs = {};
    {
        Hold hold(Lock());
        CWndClass* cls = FindClass(className, instance);
        if (cls == nullptr) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        CWnd* p;
        if (!ResolveParent(&parent, &style, &p)) return nullptr;
        CWnd* w = NewWindow(cls, instance);
        SetInitialStyles(w, &style, exStyle);
        if (style & WS_CHILD) {
            LinkChild(w, p, menu);
        } else {
            LinkTopLevel(w, parent, menu, instance);
        }
        PlaceInitially(w, &x, &y, width, height);
        Register(w);
        hwnd = w->hwnd;
        cs = CREATESTRUCTA{.lpCreateParams = param,
                           .hInstance = instance,
                           .hMenu = menu,
                           .hwndParent = parent,
                           .cy = (int)(w->rect.bottom - w->rect.top),
                           .cx = (int)(w->rect.right - w->rect.left),
                           .y = y,
                           .x = x,
                           .style = (LONG)style,
                           .lpszName = windowName,
                           .lpszClass = className,
                           .dwExStyle = exStyle};
    }
    // The first top-level window opens the program to its other copies' FindWindow.
    if (!(style & WS_CHILD) && InstanceLinkServesByDefault()) InstanceLinkServe();
    AskLimits(hwnd, style);
    if (!SendCreation(hwnd, &cs)) return nullptr;
    SendFirstPlace(hwnd);
    if (style & WS_CHILD) NotifyParent(hwnd, WM_CREATE);
    if (!IsWindow(hwnd)) return nullptr;
    ShowAsStyled(hwnd, style);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Sends WM_DESTROY to a window and then to its children, parents first.
static void SendDestroy(HWND hwnd) {
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        Hold hold(Lock());
        if (CWnd* w = Find(hwnd)) children = w->children;
    }
    for (HWND c : children) SendDestroy(c);
}

// Sends WM_NCDESTROY children first and frees the windows.
static void FreeWindowTree(HWND hwnd) {
    std::vector<HWND> children;
    {
        Hold hold(Lock());
        if (CWnd* w = Find(hwnd)) children = w->children;
    }
    for (HWND c : children) FreeWindowTree(c);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    GdiForgetWindow(hwnd);
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) return;
    auto& timers = UserState().timers;
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const CTimer& t) { return t.hwnd == hwnd; }),
        timers.end());
    if (w->parent != nullptr) {
        if (CWnd* p = Find(w->parent))
            p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    } else {
        auto& top = UserState().topLevel;
        top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
        if ((w->style & WS_VISIBLE) != 0) MarkComposeDirty(w->rect);
    }
    if (w->menu != nullptr && w->parent == nullptr) DestroyWindowMenu(w->menu);
    // Drop what is still queued for the window.
    if (CQueue* q = QueueOf(w->threadId)) {
        q->posted.erase(
            std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
            q->posted.end());
    }
    FreeSurface(w);
    UserState().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
    delete w;
}

BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> owned;
    bool child;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w == Desktop()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->destroying) return TRUE;
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        w->destroying = true;
        child = w->parent != nullptr;
        if (!child)
            for (auto& [h, o] : UserState().windows) {
                (void)h;
                if (o->owner == hwnd && !o->destroying) owned.push_back(o->hwnd);
            }
    }
    if (child) NotifyParent(hwnd, WM_DESTROY);
    // Owned windows go first.
    for (HWND o : owned) DestroyWindow(o);
    if (IsWindowVisible(hwnd) || [&] {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            return w != nullptr && (w->style & WS_VISIBLE);
        }())
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    WindowGone(hwnd);
    {
        Hold hold(Lock());
        std::vector<HWND> all{hwnd};
        for (size_t i = 0; i < all.size(); ++i) {
            CWnd* w = Find(all[i]);
            if (w == nullptr) continue;
            w->destroying = true;
            all.insert(all.end(), w->children.begin(), w->children.end());
        }
        for (HWND h : all) InputWindowGone(h);
    }
    SendDestroy(hwnd);
    FreeWindowTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    Hold hold(Lock());
    return Find(hwnd) != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    while (w != nullptr) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (w->parent == nullptr) return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Hold hold(Lock());
    return IsDescendant(parent, hwnd) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
        }
    }
    if (!enable) {
        HWND focus = GetFocus();
        if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessageA(hwnd, WM_ENABLE, enable, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    return wasDisabled;
}
