// Window position, size and z-order: SetWindowPos and what is built on it (showing, moving,
// placement, deferred batches), and the frame's metrics.
#include <algorithm>

#include "platform/display/screen.h"
#include "platform/win32/instance_link.h"
#include "platform/win32/last_error.h"
#include "platform/win32/window_state.h"

using namespace user;

// Moves a window within its z-order list. after: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST or a sibling.
static void Reorder(CWnd* w, HWND after) {
    std::vector<HWND>* list;
    if (w->parent != nullptr) {
        CWnd* p = Find(w->parent);
        if (p == nullptr) return;
        list = &p->children;
    } else {
        list = &UserState().topLevel;
    }
    if (w->parent == nullptr) {
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    }
    list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
    auto isTopmost = [&](HWND h) {
        CWnd* t = Find(h);
        return t != nullptr && (t->exStyle & WS_EX_TOPMOST);
    };
    auto pos = list->begin();
    if (after == HWND_BOTTOM) {
        pos = list->end();
        if (w->parent == nullptr && (w->exStyle & WS_EX_TOPMOST)) {
            pos = std::find_if(list->begin(), list->end(), [&](HWND h) { return !isTopmost(h); });
        }
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (w->parent == nullptr && !(w->exStyle & WS_EX_TOPMOST))
            pos = std::find_if(list->begin(), list->end(), [&](HWND h) { return !isTopmost(h); });
    } else {
        auto it = std::find(list->begin(), list->end(), after);
        pos = it == list->end() ? list->begin() : it + 1;
        if (w->parent == nullptr) {
            // Keep the topmost band above the rest.
            auto band = std::find_if(list->begin(), list->end(), [&](HWND h) { return !isTopmost(h); });
            if ((w->exStyle & WS_EX_TOPMOST) && pos > band) pos = band;
            if (!(w->exStyle & WS_EX_TOPMOST) && pos < band) pos = band;
        }
    }
    list->insert(pos, w->hwnd);
    // Owned top-level windows stay above their owner.
    if (w->parent == nullptr) {
        std::vector<HWND> owned;
        for (HWND h : *list) {
            CWnd* o = Find(h);
            if (o != nullptr && o->owner == w->hwnd) owned.push_back(h);
        }
        for (HWND h : owned) {
            auto me = std::find(list->begin(), list->end(), w->hwnd);
            auto it = std::find(list->begin(), list->end(), h);
            if (it > me) {
                list->erase(it);
                me = std::find(list->begin(), list->end(), w->hwnd);
                list->insert(me, h);
            }
        }
    }
}

// Marks what a window covers on its parent for repainting (children) or composition (top-level).
static void ExposeArea(CWnd* w, const RECT& rect) {
    if (w->parent == nullptr) {
        MarkComposeDirty(rect);
        return;
    }
    CWnd* p = Find(w->parent);
    if (p == nullptr) return;
    HWND parent = p->hwnd;
    RECT r = rect;
    Hold hold(Lock());
    // The parent's client coordinates are the child's rectangle's own.
    InvalidateRect(parent, &r, TRUE);
    // Siblings under it that overlap show again too.
    for (HWND h : p->children) {
        CWnd* s = Find(h);
        if (s == nullptr || s == w || !(s->style & WS_VISIBLE)) continue;
        RECT overlap;
        if (IntersectRect(&overlap, &s->rect, &r)) {
            OffsetRect(&overlap, -s->rect.left - s->client.left, -s->rect.top - s->client.top);
            InvalidateRect(h, &overlap, TRUE);
        }
    }
}

// ---- SetWindowPos, step by step

// One move: what was asked (adjusted as it goes), the window as it was, and what changed.
struct CMove {
    HWND hwnd = nullptr;
    WINDOWPOS pos = {};
    RECT oldRect = {}, oldClient = {};
    DWORD oldStyle = 0;
    bool sized = false, moved = false, shown = false, hidden = false;
    RECT newRect = {}, newClient = {};
};

// Takes the window as it is and completes the request: what SWP_NOMOVE and SWP_NOSIZE keep, a
// show or hide that changes nothing is dropped, and a child never activates. False for no window.
static bool BeginMove(CMove* m) {
    Hold hold(Lock());
    CWnd* w = Find(m->hwnd);
    if (w == nullptr || w == Desktop()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    m->oldRect = w->rect;
    m->oldClient = w->client;
    m->oldStyle = w->style;
    UINT flags = m->pos.flags;
    if (flags & SWP_NOMOVE) {
        m->pos.x = m->oldRect.left;
        m->pos.y = m->oldRect.top;
    }
    if (flags & SWP_NOSIZE) {
        m->pos.cx = m->oldRect.right - m->oldRect.left;
        m->pos.cy = m->oldRect.bottom - m->oldRect.top;
    }
    if ((flags & SWP_SHOWWINDOW) && (m->oldStyle & WS_VISIBLE)) m->pos.flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !(m->oldStyle & WS_VISIBLE)) m->pos.flags &= ~SWP_HIDEWINDOW;
    if (w->parent != nullptr) m->pos.flags |= SWP_NOACTIVATE;
    return true;
}

// Gives the window its new rectangle, z-order place and visibility. False when it went while
// WM_WINDOWPOSCHANGING was answered.
static bool ApplyMove(CMove* m) {
    const WINDOWPOS& pos = m->pos;
    Hold hold(Lock());
    CWnd* w = Find(m->hwnd);
    if (w == nullptr) return false;
    if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) {
        RECT r = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        if (pos.flags & SWP_NOMOVE) OffsetRect(&r, m->oldRect.left - r.left, m->oldRect.top - r.top);
        if (pos.flags & SWP_NOSIZE) {
            r.right = r.left + (m->oldRect.right - m->oldRect.left);
            r.bottom = r.top + (m->oldRect.bottom - m->oldRect.top);
        }
        w->rect = r;
    }
    m->sized = (w->rect.right - w->rect.left) != (m->oldRect.right - m->oldRect.left) ||
               (w->rect.bottom - w->rect.top) != (m->oldRect.bottom - m->oldRect.top);
    m->moved = w->rect.left != m->oldRect.left || w->rect.top != m->oldRect.top;
    if (!(pos.flags & SWP_NOZORDER) && pos.hwndInsertAfter != m->hwnd) Reorder(w, pos.hwndInsertAfter);
    m->shown = (pos.flags & SWP_SHOWWINDOW) != 0;
    m->hidden = (pos.flags & SWP_HIDEWINDOW) != 0;
    if (m->shown) w->style |= WS_VISIBLE;
    if (m->hidden) w->style &= ~WS_VISIBLE;
    return true;
}

// A top-level window is composed again where it was and where it is; a child exposes what it
// uncovered on its parent. Lock held.
static void MarkUncovered(CWnd* w, const CMove& m) {
    bool visibleNow = IsReallyVisible(w);
    bool wasVisible = (m.oldStyle & WS_VISIBLE) != 0 && !(m.oldStyle & WS_MINIMIZE);
    if (w->parent == nullptr) {
        if (visibleNow) EnsureSurface(w);
        if (wasVisible && (m.moved || m.sized || m.hidden || !(m.pos.flags & SWP_NOZORDER)))
            MarkComposeDirty(m.oldRect);
        if (visibleNow) MarkComposeDirty(m.newRect);
    } else if (!(m.pos.flags & SWP_NOREDRAW)) {
        if (wasVisible && (m.moved || m.sized || m.hidden)) ExposeArea(w, m.oldRect);
    }
}

// The window repaints whole when it was shown, a child moved or changed size, its frame changed
// or its class asks; else only the strips a larger client area uncovered. Lock held.
static void RepaintMoved(CWnd* w, const CMove& m, bool clientSized) {
    if (!IsReallyVisible(w) || (m.pos.flags & SWP_NOREDRAW)) return;
    HWND hwnd = w->hwnd;
    bool whole =
        m.shown || (w->parent != nullptr && (m.moved || m.sized)) || (m.pos.flags & SWP_FRAMECHANGED) ||
        (clientSized && (w->cls->style & (CS_HREDRAW | CS_VREDRAW))) || (m.pos.flags & SWP_NOCOPYBITS);
    if (whole) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    if (!clientSized) return;
    LONG newW = m.newClient.right - m.newClient.left, newH = m.newClient.bottom - m.newClient.top;
    LONG oldW = m.oldClient.right - m.oldClient.left, oldH = m.oldClient.bottom - m.oldClient.top;
    RECT strip;
    if (newW > oldW) {
        strip = RECT{oldW, 0, newW, newH};
        InvalidateRect(hwnd, &strip, TRUE);
    }
    if (newH > oldH) {
        strip = RECT{0, oldH, newW, newH};
        InvalidateRect(hwnd, &strip, TRUE);
    }
    w->needFrame = true;
    WakeQueue(w->threadId);
}

// After the move: what is shown again, what repaints, the flags WM_WINDOWPOSCHANGED reports
// about the client area, and the live DCs' new place. False when the window went.
static bool ShowMoved(CMove* m) {
    Hold hold(Lock());
    CWnd* w = Find(m->hwnd);
    if (w == nullptr) return false;
    m->newRect = w->rect;
    m->newClient = w->client;
    MarkUncovered(w, *m);
    bool clientSized = (m->newClient.right - m->newClient.left) != (m->oldClient.right - m->oldClient.left) ||
                       (m->newClient.bottom - m->newClient.top) != (m->oldClient.bottom - m->oldClient.top);
    RepaintMoved(w, *m, clientSized);
    if (clientSized) {
        m->pos.flags &= ~SWP_NOCLIENTSIZE;
    } else {
        m->pos.flags |= SWP_NOCLIENTSIZE;
    }
    POINT oldOrigin = {m->oldRect.left + m->oldClient.left, m->oldRect.top + m->oldClient.top};
    POINT newOrigin = {m->newRect.left + m->newClient.left, m->newRect.top + m->newClient.top};
    if (oldOrigin.x == newOrigin.x && oldOrigin.y == newOrigin.y) {
        m->pos.flags |= SWP_NOCLIENTMOVE;
    } else {
        m->pos.flags &= ~SWP_NOCLIENTMOVE;
    }
    RefreshDCs(m->hwnd);
    return true;
}

// A hidden window gives up the focus and activation; a shown or raised top-level window takes
// activation unless asked not to.
static void MoveActivation(const CMove& m) {
    HWND hwnd = m.hwnd;
    if (m.hidden) {
        HWND focus = GetFocus();
        if (focus == hwnd || IsChild(hwnd, focus)) {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            HWND parent = w != nullptr ? w->parent : nullptr;
            hold.unlock();
            SetFocus(parent);
        }
        if (GetActiveWindow() == hwnd) ActivateWindow(nullptr, false);
    }
    if (m.shown && !(m.pos.flags & SWP_NOACTIVATE)) ActivateWindow(hwnd, false);
    if (!(m.pos.flags & SWP_NOACTIVATE) && !m.shown && !m.hidden && !(m.pos.flags & SWP_NOZORDER)) {
        bool top = false;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            top = w != nullptr && w->parent == nullptr && (w->style & WS_VISIBLE);
        }
        if (top) ActivateWindow(hwnd, false);
    }
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    CMove m;
    m.hwnd = hwnd;
    m.pos = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!BeginMove(&m)) return FALSE;
    if (!(m.pos.flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&m.pos);
    m.pos.cx = std::max(0, m.pos.cx);
    m.pos.cy = std::max(0, m.pos.cy);
    if (!ApplyMove(&m)) return FALSE;
    if (m.sized || (m.pos.flags & SWP_FRAMECHANGED)) CalcClient(hwnd);
    if (!ShowMoved(&m)) return FALSE;
    m.pos.x = m.newRect.left;
    m.pos.y = m.newRect.top;
    m.pos.cx = m.newRect.right - m.newRect.left;
    m.pos.cy = m.newRect.bottom - m.newRect.top;
    MoveActivation(m);
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&m.pos);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, int command) {
    bool wasVisible, minimized, maximized, child;
    RECT restore;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w == Desktop()) return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        minimized = (w->style & WS_MINIMIZE) != 0;
        maximized = (w->style & WS_MAXIMIZE) != 0;
        child = w->parent != nullptr;
        restore = w->restore;
    }
    UINT noActivate = child ? SWP_NOACTIVATE : 0;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible) return FALSE;
        SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!minimized) {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (!maximized) w->restore = w->rect;
            w->style |= WS_MINIMIZE;
            w->style &= ~WS_MAXIMIZE;
            MarkComposeDirty(w->rect);
        }
        if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (GetActiveWindow() == hwnd || IsChild(hwnd, GetFocus())) ActivateWindow(nullptr, false);
        if (!minimized) SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SW_MAXIMIZE: {
        if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (!minimized && !maximized) w->restore = w->rect;
            w->style &= ~WS_MINIMIZE;
            w->style |= WS_MAXIMIZE;
        }
        RECT area = child ? RECT{} : RECT{0, 0, ScreenWidth(), ScreenHeight()};
        if (child) GetClientRect(GetParent(hwnd), &area);
        SetWindowPos(hwnd, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if (minimized || maximized) {
            {
                Hold hold(Lock());
                CWnd* w = Find(hwnd);
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                if (minimized && maximized) {
                    w->style |= WS_MAXIMIZE;
                } else {
                    restore = w->restore;
                }
            }
            if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
            if (minimized && maximized) {
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate);
            } else if (IsRectEmpty(&restore)) {
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate);
            } else {
                SetWindowPos(hwnd, HWND_TOP, restore.left, restore.top, restore.right - restore.left,
                             restore.bottom - restore.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
            }
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            if (minimized) {
                RECT c;
                GetClientRect(hwnd, &c);
                SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
            }
            break;
        }
        [[fallthrough]];
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    default:
        if (wasVisible) {
            if (command == SW_SHOW && !child && GetActiveWindow() != hwnd) ActivateWindow(hwnd, false);
            break;
        }
        SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        // Showing a child keeps its place among its siblings (the dialog tab order).
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (child ? SWP_NOZORDER : 0) |
                         ((command == SW_SHOWNA || command == SW_SHOWNOACTIVATE)
                              ? SWP_NOACTIVATE | SWP_NOZORDER
                              : noActivate));
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL OpenIcon(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_RESTORE);
    return TRUE;
}

BOOL CloseWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    if (InstanceLinkIsRemote(hwnd)) return InstanceLinkGetPlacement(hwnd, placement);
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || placement == nullptr) return FALSE;
    placement->flags = 0;
    placement->showCmd = !(w->style & WS_VISIBLE)   ? SW_HIDE
                         : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->restore : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    if (InstanceLinkIsRemote(hwnd)) return InstanceLinkSetPlacement(hwnd, placement);
    if (placement == nullptr || !IsWindow(hwnd)) return FALSE;
    const RECT& r = placement->rcNormalPosition;
    bool special;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        special = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
        if (special) w->restore = r;
    }
    if (!special)
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, (int)placement->showCmd);
    return TRUE;
}

// Deferred batches: the moves are kept and made one after the other at the end.
struct CDeferBatch {
    std::vector<WINDOWPOS> moves;
};

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* batch = new CDeferBatch;
    batch->moves.reserve((size_t)count);
    return batch;
}

HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (batch == nullptr) return nullptr;
    auto* b = static_cast<CDeferBatch*>(batch);
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return batch; // the batch goes on without it
    }
    for (WINDOWPOS& m : b->moves) {
        if (m.hwnd == hwnd) {
            m = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
            return batch;
        }
    }
    b->moves.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
    if (batch == nullptr) return FALSE;
    auto* b = static_cast<CDeferBatch*>(batch);
    for (const WINDOWPOS& m : b->moves) {
        if (IsWindow(m.hwnd)) SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags);
    }
    delete b;
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
    if (rc == nullptr) return FALSE;
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
    RECT in;
    FrameMetrics(style, exStyle, menu != FALSE, &in);
    rc->left -= in.left;
    rc->top -= in.top;
    rc->right += in.right;
    rc->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rc, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rc, style, menu, 0);
}

BOOL LockWindowUpdate(HWND) {
    return TRUE;
}
