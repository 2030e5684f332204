// The window tree: rectangles and coordinates, hit-testing, system metrics, parents, owners,
// siblings, enumeration and finding windows by class and caption.
#include <algorithm>

#include "platform/display/screen.h"
#include "platform/win32/instance_link.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/window_state.h"

using namespace user;

// The window's rectangle on the screen, or its client area from 0, 0; the desktop's is the screen.
static BOOL RectOf(HWND hwnd, LPRECT rc, bool client) {
    // A bad handle and a null rc fail alike. GetWindowInfo comes in here with the lock already
    // taken, so a thread must be able to take it twice.
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || rc == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w == Desktop()) {
        *rc = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    } else if (client) {
        *rc = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    } else {
        *rc = ScreenRect(w);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
    return RectOf(hwnd, rc, false);
}

BOOL GetClientRect(HWND hwnd, LPRECT rc) {
    return RectOf(hwnd, rc, true);
}

BOOL GetWindowInfo(HWND hwnd, WINDOWINFO* info) {
    if (info == nullptr || !GetWindowRect(hwnd, &info->rcWindow)) return FALSE;
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    POINT o = w == Desktop() ? POINT{0, 0} : ClientOrigin(w);
    RECT c;
    GetClientRect(hwnd, &c);
    OffsetRect(&c, o.x, o.y);
    info->rcClient = c;
    info->dwStyle = w->style;
    info->dwExStyle = w->exStyle;
    info->dwWindowStatus = GetActiveWindow() == hwnd ? 1 : 0;
    info->cxWindowBorders = (UINT)(c.left - info->rcWindow.left);
    // Measured at the bottom because the gap at the top can also hold a caption. With a window at
    // 100, 100 to 400, 300 and its client area at 104, 123 to 396, 296, both borders come out as
    // 4.
    info->cyWindowBorders = (UINT)(info->rcWindow.bottom - c.bottom);
    info->atomWindowType = w->cls != nullptr ? w->cls->atom : 0;
    info->wCreatorVersion = 0x0500;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || pt == nullptr) return FALSE;
    if (w == Desktop()) return TRUE;
    POINT o = ClientOrigin(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || pt == nullptr) return FALSE;
    if (w == Desktop()) return TRUE;
    POINT o = ClientOrigin(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

// Shifts the points by the difference of the client origins; a null handle or the desktop counts
// as 0, 0. From an origin of 100, 50 to one of 30, 20 the shift is 70, 30, so 5, 5 becomes 75, 35.
// An unknown handle returns 0 before a point is touched, but windows with the same origin return 0
// too.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    Hold hold(Lock());
    POINT a = {0, 0}, b = {0, 0};
    if (from != nullptr) {
        CWnd* w = Find(from);
        if (w == nullptr) return 0;
        if (w != Desktop()) a = ClientOrigin(w);
    }
    if (to != nullptr) {
        CWnd* w = Find(to);
        if (w == nullptr) return 0;
        if (w != Desktop()) b = ClientOrigin(w);
    }
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG((WORD)(SHORT)dx, (WORD)(SHORT)dy);
}

// The deepest visible, enabled child under a screen point.
static HWND DeepestChild(CWnd* w, POINT pt) {
    // Goes one level down per turn. The point stays in screen coordinates and is made local to
    // each window in turn, because a child's rect is relative to its parent's client area.
    for (;;) {
        POINT o = ClientOrigin(w);
        POINT local = {pt.x - o.x, pt.y - o.y};
        RECT cr = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        if (!PtInRect(&cr, local)) return w->hwnd;
        CWnd* hit = nullptr;
        for (HWND h : w->children) {
            CWnd* c = Find(h);
            // Hidden and transparent children are passed over, which lets a sibling beneath them
            // be hit.
            if (c == nullptr || !(c->style & WS_VISIBLE) || (c->exStyle & WS_EX_TRANSPARENT)) continue;
            if (PtInRect(&c->rect, local)) {
                hit = c;
                break;
            }
        }
        if (hit == nullptr) return w->hwnd;
        // A disabled child ends the search and gives the point to its parent; siblings beneath it
        // are not tried.
        if (hit->style & WS_DISABLED) return w->hwnd;
        w = hit;
    }
}

HWND WindowFromPoint(POINT pt) {
    Hold hold(Lock());
    EnsureInit();
    for (HWND h : UserState().topLevel) {
        CWnd* w = Find(h);
        if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
        if (PtInRect(&w->rect, pt)) return DeepestChild(w, pt);
    }
    return Desktop()->hwnd;
}

// Takes the point in the parent's client coordinates and looks one level down. Unlike
// WindowFromPoint it also finds hidden, disabled and transparent children. Outside the client area
// the result is null; where no child is hit it is the parent.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    Hold hold(Lock());
    CWnd* w = Find(parent);
    if (w == nullptr) return nullptr;
    RECT cr = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    if (!PtInRect(&cr, pt)) return nullptr;
    for (HWND h : w->children) {
        CWnd* c = Find(h);
        if (c != nullptr && PtInRect(&c->rect, pt)) return h;
    }
    return parent;
}

HWND GetDesktopWindow() {
    return Desktop()->hwnd;
}

RECT user::WorkArea() {
    return RECT{0, 0, ScreenWidth(), ScreenHeight()};
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN: return ScreenWidth();
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN: return ScreenHeight();
    case SM_CYFULLSCREEN: return ScreenHeight() - kCaptionHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return kCaptionHeight + 1;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return 1;
    // Callers cannot tell an unlisted index from a real 0. For SM_XVIRTUALSCREEN 0 is also the
    // true answer, as the screen starts there.
    default: return 0;
    }
}

HWND GetParent(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return nullptr;
    if (w->parent != nullptr) return w->parent;
    // Without a parent the owner stands in, but just for WS_POPUP; an owned top-level window
    // without that style reports null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND hwnd, HWND parent) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) return nullptr;
    if (parent == Desktop()->hwnd) parent = nullptr;
    CWnd* p = parent != nullptr ? Find(parent) : nullptr;
    // Refuses an unknown parent, the window itself and, through IsDescendant, a parent below it: a
    // loop in the tree would keep walks such as EnumChildWindows from ending.
    if (parent != nullptr && (p == nullptr || parent == hwnd || IsDescendant(hwnd, parent))) return nullptr;
    HWND old = w->parent != nullptr ? w->parent : Desktop()->hwnd;
    // Read while the window still hangs under its old parent, on which a child's rect depends.
    // Both outcomes below start from this value, so the window keeps its place on the screen.
    RECT screen = ScreenRect(w);
    if (w->parent != nullptr) {
        if (CWnd* op = Find(w->parent))
            op->children.erase(std::remove(op->children.begin(), op->children.end(), hwnd),
                               op->children.end());
    } else {
        auto& top = UserState().topLevel;
        top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
        MarkComposeDirty(w->rect);
        FreeSurface(w);
    }
    if (p != nullptr) {
        w->parent = parent;
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
        p->children.insert(p->children.begin(), hwnd);
        // Turns the screen rectangle into the new parent's client coordinates: a top left corner
        // at 210, 110 under a client origin of 50, 50 is stored as 160, 60.
        POINT o = ClientOrigin(p);
        OffsetRect(&screen, -o.x, -o.y);
        w->rect = screen;
    } else {
        // With no parent and WS_POPUP set, GetParent reports the owner. A window that was
        // top-level already also comes through here and moves to the front.
        w->parent = nullptr;
        w->style &= ~WS_CHILD;
        w->style |= WS_POPUP;
        w->rect = screen;
        UserState().topLevel.insert(UserState().topLevel.begin(), hwnd);
    }
    // Comes after the links, styles and rect have their final values. The lock is then given up so
    // that the repaint does not run under this hold.
    RefreshDCs(hwnd);
    hold.unlock();
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent != nullptr ? w->parent : Desktop()->hwnd;
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
        // Climbs to the top-level window, then along the owners. An owner handle that no longer
        // finds a window ends the climb at the last live one.
        CWnd* r = Find(TopLevelOf(hwnd));
        while (r != nullptr && r->owner != nullptr && Find(r->owner) != nullptr) r = Find(r->owner);
        return r != nullptr ? r->hwnd : nullptr;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT command) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return nullptr;
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return w->parent == nullptr ? w->owner : nullptr;
    std::vector<HWND>* list;
    if (w == Desktop()) return nullptr;
    if (w->parent != nullptr) {
        CWnd* p = Find(w->parent);
        if (p == nullptr) return nullptr;
        list = &p->children;
    } else {
        list = &UserState().topLevel;
    }
    if (list->empty()) return nullptr;
    // Next means further down the z-order: in a list A, B, C the one after A is B, and A has none
    // before it. A handle missing from the list gives null both ways.
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (command) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    Hold hold(Lock());
    if (hwnd == nullptr || hwnd == Desktop()->hwnd)
        return UserState().topLevel.empty() ? nullptr : UserState().topLevel.front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT command) {
    return GetWindow(hwnd, command);
}

// Calls proc for each window of a list taken under the lock, skipping those gone since; FALSE
// when proc stops the walk.
static BOOL CallEach(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
    // Takes no lock of its own, so proc can create or destroy windows; the list is a copy and does
    // not shift under the loop. IsWindow is asked just before each call because an earlier call
    // may have destroyed the window.
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

// The top-level windows, top first: every thread's, or one thread's.
static std::vector<HWND> TopLevelWindows(bool anyThread, DWORD threadId) {
    Hold hold(Lock());
    EnsureInit();
    std::vector<HWND> list;
    for (HWND h : UserState().topLevel) {
        CWnd* w = Find(h);
        if (anyThread || (w != nullptr && w->threadId == threadId)) list.push_back(h);
    }
    return list;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (proc == nullptr) return FALSE;
    return CallEach(TopLevelWindows(true, 0), proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    if (proc == nullptr) return FALSE;
    return CallEach(TopLevelWindows(false, threadId), proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (proc == nullptr) return FALSE;
    std::vector<HWND> list;
    {
        Hold hold(Lock());
        CWnd* w = Find(parent);
        if (w == nullptr) return FALSE;
        // Every descendant, depth first, in z-order.
        std::vector<HWND> stack(w->children.rbegin(), w->children.rend());
        // Children are pushed in reverse so that the topmost is popped first. For a parent with A
        // (children A1, A2) and B the stack starts as B, A; popping A pushes A2, A1 above B, and
        // the list becomes A, A1, A2, B.
        while (!stack.empty()) {
            HWND h = stack.back();
            stack.pop_back();
            list.push_back(h);
            if (CWnd* c = Find(h)) stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
        }
    }
    return CallEach(list, proc, lParam);
}

namespace user {
// A local top-level window by class and caption.
HWND FindLocalWindow(HWND after, LPCSTR className, LPCSTR windowName) {
    Hold hold(Lock());
    EnsureInit();
    CWndClass* cls = nullptr;
    if (className != nullptr) {
        // Looked up once and compared by pointer below. An unknown name ends the search instead of
        // counting as any class.
        cls = FindClass(className, nullptr);
        if (cls == nullptr) return nullptr;
    }
    // With after given, windows up to and including it are skipped. If it is not in the list,
    // nothing passes and the result is null.
    bool passed = after == nullptr;
    for (HWND h : UserState().topLevel) {
        if (!passed) {
            passed = h == after;
            continue;
        }
        CWnd* w = Find(h);
        if (w == nullptr || w->destroying) continue;
        if (cls != nullptr && w->cls != cls) continue;
        // A null caption matches any text; otherwise the whole text must be equal, so an empty one
        // finds windows without a caption.
        if (windowName != nullptr && w->text != windowName) continue;
        return h;
    }
    return nullptr;
}
} // namespace user

// This program's windows first, then those of its other running copies (instance_link.h).
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    HWND local = FindLocalWindow(nullptr, className, windowName);
    return local != nullptr ? local : InstanceLinkFind(className, windowName);
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
    // Top-level searches stay within this program here; FindWindowA is the one that goes on to
    // InstanceLinkFind.
    if (parent == nullptr || parent == GetDesktopWindow())
        return FindLocalWindow(after, className, windowName);
    Hold hold(Lock());
    CWnd* p = Find(parent);
    if (p == nullptr) return nullptr;
    CWndClass* cls = className != nullptr ? FindClass(className, nullptr) : nullptr;
    if (className != nullptr && cls == nullptr) return nullptr;
    bool passed = after == nullptr;
    for (HWND h : p->children) {
        if (!passed) {
            passed = h == after;
            continue;
        }
        CWnd* w = Find(h);
        if (w == nullptr) continue;
        if (cls != nullptr && w->cls != cls) continue;
        if (windowName != nullptr && w->text != windowName) continue;
        return h;
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return 0;
    // A window found here belongs to this process. For an unknown handle the caller's variable is
    // left as it was.
    if (processId != nullptr) *processId = GetCurrentProcessId();
    return w->threadId;
}
