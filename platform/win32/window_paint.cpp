// Painting: update areas, invalidation and validation, RedrawWindow, UpdateWindow, BeginPaint and
// EndPaint, and which window a thread paints next.
#include <cstring>

#include "platform/win32/window_state.h"

using namespace user;

// Adds a rectangle (client coordinates, null for all) to a window's update area, and to the
// children it covers when the window does not clip them: the window paints over those children
// whole, their frames too, so each of them draws its frame again as well as its client area.
static void AddUpdate(CWnd* w, const RECT* rc, bool erase, bool allChildren, bool noChildren) {
    // The client area in its own coordinates. Clipping to it keeps the update area inside the
    // window, and a rectangle wholly outside adds nothing. This function takes no lock; its
    // callers hold it.
    RECT full = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT r = full;
    if (rc != nullptr) IntersectRect(&r, rc, &full);
    if (!IsRectEmpty(&r)) {
        // The update area is a single bounding box, so separate pieces also take in the space
        // between them: {0,0,10,10} and {50,50,60,60} become {0,0,60,60}.
        if (IsRectEmpty(&w->update)) {
            w->update = r;
        } else {
            UnionRect(&w->update, &w->update, &r);
        }
        w->needPaint = true;
        // Only ever set here: a later call without erase does not cancel an erase already asked
        // for.
        if (erase) w->needErase = true;
        // No WM_PAINT is posted. The flags are the request, and the owning thread is woken so that
        // it finds them through FindPaintWindow.
        WakeQueue(w->threadId);
    }
    if (noChildren) return;
    if (!allChildren && (w->style & WS_CLIPCHILDREN)) return;
    for (HWND h : w->children) {
        CWnd* c = Find(h);
        if (c == nullptr || !(c->style & WS_VISIBLE)) continue;
        RECT overlap;
        if (!IntersectRect(&overlap, &c->rect, &r)) continue;
        // From the parent's client coordinates to the child's: with the child at left 100 and its
        // client area 1 further in, 120 becomes 19.
        OffsetRect(&overlap, -c->rect.left - c->client.left, -c->rect.top - c->client.top);
        c->needFrame = true;
        // Null reaches the whole child, even parts outside the parent; otherwise only the overlap
        // is passed down. Each child then applies its own WS_CLIPCHILDREN.
        AddUpdate(c, allChildren && rc == nullptr ? nullptr : &overlap, erase, allChildren, false);
    }
}

static void InvalidateAll(bool erase) {
    for (HWND h : UserState().topLevel) {
        CWnd* w = Find(h);
        if (w == nullptr) continue;
        w->needFrame = true;
        AddUpdate(w, nullptr, erase, true, false);
    }
    UserState().composeAll = true;
    for (auto& [id, w] : UserState().windows) {
        (void)id;
        WakeQueue(w->threadId);
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
    Hold hold(Lock());
    EnsureInit();
    // No window, or the desktop, means every top-level window; the rectangle is ignored then.
    if (hwnd == nullptr || hwnd == Desktop()->hwnd) {
        InvalidateAll(erase != FALSE);
        return TRUE;
    }
    CWnd* w = Find(hwnd);
    if (w == nullptr) return FALSE;
    AddUpdate(w, rc, erase != FALSE, false, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    RECT box;
    if (rgn == nullptr) return InvalidateRect(hwnd, nullptr, erase);
    // Only the bounding box of the region is used, so an irregular region repaints more than its
    // own shape.
    if (GetRgnBox(rgn, &box) == ERROR) return FALSE;
    return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return FALSE;
    if (rc == nullptr) {
        w->update = RECT{};
    } else {
        // The bounding box shrinks only when the rectangle covers a whole side of it.
        RECT out;
        // With an area of {0,0,100,100}, validating {0,0,100,40} leaves {0,40,100,100}, while
        // validating {10,10,20,20} changes nothing.
        if (SubtractRect(&out, &w->update, rc)) {
            w->update = out;
        } else {
            RECT overlap;
            if (IntersectRect(&overlap, &w->update, rc) && EqualRect(&overlap, &w->update))
                w->update = RECT{};
        }
    }
    // Once the area is empty the paint and erase requests go with it. A pending internal paint or
    // frame stays and can still bring a WM_PAINT.
    if (IsRectEmpty(&w->update)) {
        w->update = RECT{};
        w->needPaint = false;
        w->needErase = false;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL erase) {
    bool sendErase = false;
    BOOL any;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        if (rc != nullptr) *rc = w->update;
        any = !IsRectEmpty(&w->update);
        sendErase = erase && any && w->needErase;
    }
    // The erase message is sent without the lock, and the window is looked up again afterwards
    // because its handler may have destroyed it. If the handler returns 0, needErase stays set and
    // BeginPaint asks again.
    if (sendErase) {
        HDC hdc = GetDC(hwnd);
        LRESULT done = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0);
        ReleaseDC(hwnd, hdc);
        Hold hold(Lock());
        if (CWnd* w = Find(hwnd); w != nullptr && done) w->needErase = false;
    }
    return any;
}

static void PaintNow(HWND hwnd, bool children, bool eraseOnly);

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
    RECT box;
    // An explicit rectangle wins over the region, which counts only by its bounding box.
    if (rc == nullptr && rgn != nullptr && GetRgnBox(rgn, &box) != ERROR) rc = &box;
    {
        Hold hold(Lock());
        EnsureInit();
        if (hwnd == nullptr || hwnd == Desktop()->hwnd) {
            if (flags & RDW_INVALIDATE) InvalidateAll((flags & RDW_ERASE) != 0);
            // Released before any message goes out. The list is then copied under a new hold,
            // since handlers may create, destroy or reorder windows during the loop.
            hold.unlock();
            if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
                std::vector<HWND> top;
                {
                    Hold again(Lock());
                    top = UserState().topLevel;
                }
                for (HWND h : top) PaintNow(h, true, (flags & RDW_UPDATENOW) == 0);
            }
            return TRUE;
        }
        CWnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        bool all = (flags & RDW_ALLCHILDREN) != 0;
        bool none = (flags & RDW_NOCHILDREN) != 0;
        if (flags & RDW_INVALIDATE) {
            if (flags & RDW_FRAME) w->needFrame = true;
            AddUpdate(w, rc, (flags & RDW_ERASE) != 0, all, none);
        }
        if (flags & RDW_INTERNALPAINT) {
            w->internalPaint = true;
            WakeQueue(w->threadId);
        }
        if (flags & RDW_VALIDATE) {
            // ValidateRect takes the lock that is already held here, so the lock must let one
            // thread enter twice.
            ValidateRect(hwnd, rc);
            if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
            if (flags & RDW_NOFRAME) w->needFrame = false;
            if (flags & RDW_NOERASE) w->needErase = false;
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        PaintNow(hwnd, (flags & RDW_NOCHILDREN) == 0, !(flags & RDW_UPDATENOW));
    return TRUE;
}

// Sends WM_PAINT (or only the erase) to a window that needs it, then to its children.
static void PaintNow(HWND hwnd, bool children, bool eraseOnly) {
    bool paint, frame;
    std::vector<HWND> kids;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        // A hidden window ends the walk for its whole subtree.
        if (w == nullptr || !IsReallyVisible(w)) return;
        paint = w->needPaint || w->internalPaint;
        frame = w->needFrame;
        kids.assign(w->children.rbegin(), w->children.rend());
    }
    if (eraseOnly) {
        if (frame) {
            SendMessageA(hwnd, WM_NCPAINT, 1, 0);
            Hold hold(Lock());
            if (CWnd* w = Find(hwnd)) w->needFrame = false;
        }
        // Used for its side effect of sending the erase; needPaint stays set, so WM_PAINT still
        // follows later.
        GetUpdateRect(hwnd, nullptr, TRUE);
    } else if (paint || frame) {
        if (paint) {
            {
                Hold hold(Lock());
                // Cleared before sending, so a handler that never calls BeginPaint is not asked
                // again for the same internal paint. The frame flag is left alone, because
                // BeginPaint sends WM_NCPAINT itself.
                if (CWnd* w = Find(hwnd)) w->internalPaint = false;
            }
            SendMessageA(hwnd, WM_PAINT, 0, 0);
        } else {
            SendMessageA(hwnd, WM_NCPAINT, 1, 0);
            Hold hold(Lock());
            if (CWnd* w = Find(hwnd)) w->needFrame = false;
        }
    }
    // Children are visited even if this window had nothing to paint. A child destroyed meanwhile
    // is no longer found and is skipped.
    if (children)
        for (HWND c : kids) PaintNow(c, true, eraseOnly);
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    PaintNow(hwnd, true, false);
    UserComposeScreen();
    return TRUE;
}

namespace user {
HWND FindPaintWindow(DWORD threadId, HWND filter) {
    // Parents before children; top-level windows bottom to top.
    std::vector<HWND> order;
    for (auto it = UserState().topLevel.rbegin(); it != UserState().topLevel.rend(); ++it)
        order.push_back(*it);
    // The list grows while it is walked: children go in right behind their parent, in reverse. A
    // window A with children c1, c2 turns [A] into [A, c2, c1]. An index is used because inserting
    // invalidates iterators.
    for (size_t i = 0; i < order.size(); ++i) {
        CWnd* w = Find(order[i]);
        if (w == nullptr || !IsReallyVisible(w)) continue;
        // A window of another thread is passed over, but its children are still added, as they may
        // belong to this thread.
        if (w->threadId == threadId && (w->needPaint || w->internalPaint || w->needFrame) &&
            (filter == nullptr || filter == w->hwnd || IsDescendant(filter, w->hwnd)))
            return w->hwnd;
        order.insert(order.begin() + (long)i + 1, w->children.rbegin(), w->children.rend());
    }
    return nullptr;
}

bool ThreadNeedsPaint(DWORD threadId) {
    return FindPaintWindow(threadId, nullptr) != nullptr;
}
} // namespace user

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    if (ps == nullptr) return nullptr;
    memset(ps, 0, sizeof(*ps));
    bool erase, frame;
    RECT update;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return nullptr;
        erase = w->needErase;
        frame = w->needFrame;
        update = w->update;
        if (!w->needPaint && !w->internalPaint) update = RECT{};
        // All requests are taken and cleared before any message is sent, so an invalidation made
        // while painting counts as a new request and is not lost.
        w->needPaint = w->needErase = w->internalPaint = w->needFrame = false;
        w->update = RECT{};
    }
    if (frame) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    HRGN clip = CreateRectRgnIndirect(&update);
    HDC hdc = GetDCEx(hwnd, clip, DCX_INTERSECTRGN | DCX_CACHE);
    DeleteObject(clip);
    if (hdc == nullptr) return nullptr;
    ps->hdc = hdc;
    ps->rcPaint = update;
    ps->fErase = TRUE;
    // fErase tells the caller whether the background is still to be drawn: FALSE if no erase was
    // pending or the handler did it, TRUE if the handler returned 0.
    if (erase && !IsRectEmpty(&update))
        ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0) ? FALSE : TRUE;
    else if (!erase)
        ps->fErase = FALSE;
    return hdc;
}

// Only gives back the DC; the update area was already emptied in BeginPaint.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps == nullptr || ps->hdc == nullptr) return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

// Moves no pixels: the distances and rectangles are ignored, and the whole client area is erased
// and painted anew.
BOOL ScrollWindow(HWND hwnd, int, int, const RECT*, const RECT*) {
    return InvalidateRect(hwnd, nullptr, TRUE);
}
