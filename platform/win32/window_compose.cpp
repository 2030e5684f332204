// The composition of the visible windows into the screen: each top-level window's backing picture,
// the drawing layer's hooks that aim a DC at it, and UserComposeScreen.
#include <algorithm>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/win32/gdi_window.h"
#include "platform/win32/window_state.h"

namespace user {

// Gives top-level windows an off-screen 32-bit picture and copies those pictures onto the screen.
// Drawing aimed at a child or top-level window is directed by QueryHook to the picture of its
// top-level window, with origin and clipping in that picture's coordinates. ReleaseHook then moves
// the drawn rectangle to screen coordinates and marks it dirty, and UserComposeScreen later
// rebuilds just the dirty part. InstallDrawingHooks must run before the drawing layer can reach
// the two hooks.
void FreeSurface(CWnd* w) {
    if (w->surface != nullptr) DeleteObject(w->surface);
    w->surface = nullptr;
    w->bits = nullptr;
    w->surfaceWidth = w->surfaceHeight = 0;
}

void EnsureSurface(CWnd* w) {
    // At least one pixel each way, so an empty window rectangle still gets a valid bitmap.
    int width = std::max<LONG>(1, w->rect.right - w->rect.left);
    int height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
    if (w->surface != nullptr && w->surfaceWidth == width && w->surfaceHeight == height) return;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, which the offsets y * width here and in
    // UserComposeScreen rely on.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure the old picture stays, with its old size.
    if (surface == nullptr) return;
    DWORD* pixels = static_cast<DWORD*>(bits);
    std::fill(pixels, pixels + (size_t)width * height, GetSysColor(COLOR_BTNFACE) == 0 ? 0 : 0x00C0C0C0u);
    // Keeps what was drawn before a resize: going from 100x80 to 120x60 copies 100 pixels in each
    // of 60 rows. Rows are copied singly because the two widths differ.
    if (w->bits != nullptr) {
        int cw = std::min(width, w->surfaceWidth), ch = std::min(height, w->surfaceHeight);
        for (int y = 0; y < ch; ++y)
            memcpy(pixels + (size_t)y * width, w->bits + (size_t)y * w->surfaceWidth, (size_t)cw * 4);
    }
    // Only after the copy, since this frees the old pixels.
    FreeSurface(w);
    w->surface = surface;
    w->bits = pixels;
    w->surfaceWidth = width;
    w->surfaceHeight = height;
}

// The region last handed out by QueryHook on this thread. It is owned here and deleted at the
// thread's next query, so a target's visible region must not be used beyond that.
static thread_local HRGN t_lastVisible = nullptr;

// Subtracts the visible windows of a list that lie above `self` (or all of them, self null).
static void SubtractWindows(HRGN region, const std::vector<HWND>& list, HWND self, POINT base) {
    for (HWND h : list) {
        // The list runs top first, so what follows `self` lies below it and covers nothing of it.
        if (h == self) break;
        CWnd* c = Find(h);
        if (c == nullptr || !(c->style & WS_VISIBLE)) continue;
        RECT r = c->rect;
        OffsetRect(&r, base.x, base.y);
        HRGN cut = CreateRectRgnIndirect(&r);
        CombineRgn(region, region, cut, RGN_DIFF);
        DeleteObject(cut);
    }
}

static BOOL QueryHook(HWND hwnd, BOOL wholeWindow, GdiWindowTarget* target) {
    Hold hold(Lock());
    if (t_lastVisible != nullptr) {
        DeleteObject(t_lastVisible);
        t_lastVisible = nullptr;
    }
    CWnd* w = Find(hwnd);
    // A window being destroyed can still be drawn to if its creation had finished.
    if (w == nullptr || (w->destroying && !w->created)) return FALSE;
    memset(target, 0, sizeof(*target));
    if (w == Desktop()) {
        // The desktop has no picture of its own; a null surface goes with an extent of the whole
        // screen.
        target->surface = nullptr;
        target->extent = RECT{0, 0, ScreenWidth(), ScreenHeight()};
        return TRUE;
    }
    CWnd* top = Find(TopLevelOf(hwnd));
    if (top == nullptr) return FALSE;
    // Must come before the surface is read, because a size change replaces the bitmap.
    EnsureSurface(top);
    if (top->surface == nullptr) return FALSE;
    target->surface = top->surface;
    RECT screen = ScreenRect(w);
    // The window's corner within the picture: a child at screen (230,150) in a top-level window at
    // (200,100) gives (30,50).
    POINT base = {screen.left - top->rect.left, screen.top - top->rect.top};
    RECT extent;
    if (wholeWindow) {
        target->origin = base;
        extent = RECT{base.x, base.y, base.x + (screen.right - screen.left),
                      base.y + (screen.bottom - screen.top)};
    } else {
        target->origin = POINT{base.x + w->client.left, base.y + w->client.top};
        // The client rectangle is relative to the window, so it moves by the same base:
        // (4,23)-(104,83) with base (30,50) becomes (34,73)-(134,133).
        extent = w->client;
        OffsetRect(&extent, base.x, base.y);
    }
    // Clip to every ancestor's client area.
    for (CWnd* p = w->parent != nullptr ? Find(w->parent) : nullptr; p != nullptr;
         p = p->parent != nullptr ? Find(p->parent) : nullptr) {
        RECT ps = ScreenRect(p);
        RECT pc = p->client;
        OffsetRect(&pc, ps.left - top->rect.left, ps.top - top->rect.top);
        // Without overlap this leaves an empty rectangle, so a child scrolled fully out of its
        // parent gets nothing to draw on.
        IntersectRect(&extent, &extent, &pc);
    }
    target->extent = extent;
    target->ownDC = (w->cls != nullptr && (w->cls->style & (CS_OWNDC | CS_CLASSDC)) != 0) ? TRUE : FALSE;
    bool clipChildren = !wholeWindow && (w->style & WS_CLIPCHILDREN) != 0 && !w->children.empty();
    bool clipSiblings = false;
    // The style counts on the window or on an ancestor, as a sibling of the parent can cover the
    // child too. The walk ends at the top-level window, which has no parent.
    for (CWnd* c = w; c != nullptr && c->parent != nullptr; c = Find(c->parent))
        if ((c->style & WS_CLIPSIBLINGS) != 0) clipSiblings = true;
    if (clipChildren || clipSiblings) {
        // Starts as the extent and is only cut down. When neither style applies, `visible` stays
        // null from the memset and the extent alone limits drawing.
        HRGN region = CreateRectRgnIndirect(&extent);
        if (clipChildren) {
            POINT co = {target->origin.x, target->origin.y};
            SubtractWindows(region, w->children, nullptr, co);
        }
        for (CWnd* c = w; c != nullptr && c->parent != nullptr; c = Find(c->parent)) {
            if (!(c->style & WS_CLIPSIBLINGS)) continue;
            CWnd* p = Find(c->parent);
            if (p == nullptr) break;
            RECT ps = ScreenRect(p);
            // Sibling rectangles are in the parent's client coordinates, so the base is the
            // parent's client corner within the picture.
            POINT po = {ps.left - top->rect.left + p->client.left, ps.top - top->rect.top + p->client.top};
            SubtractWindows(region, p->children, c->hwnd, po);
        }
        target->visible = region;
        t_lastVisible = region;
    }
    return TRUE;
}

static void ReleaseHook(HWND hwnd, HDC, const RECT* drawn) {
    if (drawn == nullptr || IsRectEmpty(drawn)) return;
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return;
    if (w == Desktop()) {
        MarkComposeDirty(*drawn);
        return;
    }
    CWnd* top = Find(TopLevelOf(hwnd));
    if (top == nullptr) return;
    RECT r = *drawn;
    // The drawn rectangle is in picture coordinates; adding the top-level window's position makes
    // it a screen rectangle.
    OffsetRect(&r, top->rect.left, top->rect.top);
    MarkComposeDirty(r);
}

// Collects the window and all its descendants first, then refreshes their DCs. The loop uses an
// index because the list grows, and may move in memory, while it is walked.
void RefreshDCs(HWND hwnd) {
    std::vector<HWND> all{hwnd};
    for (size_t i = 0; i < all.size(); ++i) {
        CWnd* w = Find(all[i]);
        if (w != nullptr) all.insert(all.end(), w->children.begin(), w->children.end());
    }
    for (HWND h : all) GdiRefreshWindowDCs(h);
}

void InstallDrawingHooks() {
    GdiSetWindowHooks(QueryHook, ReleaseHook);
}

} // namespace user

using namespace user;

// Rebuilds the dirty part of the screen from back to front. Returns FALSE, presenting nothing,
// when no dirty area lies on the screen.
BOOL UserComposeScreen() {
    std::vector<std::pair<CWnd*, RECT>> layers;
    Hold hold(Lock());
    CUserState& s = UserState();
    RECT screenRect = {0, 0, ScreenWidth(), ScreenHeight()};
    RECT dirty = s.composeAll ? screenRect : s.composeDirty;
    // The request is taken and cleared under the lock, so damage marked afterwards counts towards
    // the next composition.
    s.composeAll = false;
    s.composeDirty = RECT{};
    IntersectRect(&dirty, &dirty, &screenRect);
    if (IsRectEmpty(&dirty)) return FALSE;
    DWORD* screen = ScreenPixels();
    int pitch = ScreenWidth();
    DWORD desktopColour = 0x00305070;
    for (LONG y = dirty.top; y < dirty.bottom; ++y)
        std::fill(screen + (size_t)y * pitch + dirty.left, screen + (size_t)y * pitch + dirty.right,
                  desktopColour);
    // Walked in reverse, because the list is top first: the bottom window is copied first and
    // higher ones overwrite it.
    for (auto it = s.topLevel.rbegin(); it != s.topLevel.rend(); ++it) {
        CWnd* w = Find(*it);
        if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || w->bits == nullptr)
            continue;
        RECT area;
        if (!IntersectRect(&area, &w->rect, &dirty)) continue;
        for (LONG y = area.top; y < area.bottom; ++y) {
            LONG sy = y - w->rect.top;
            // The picture is resized when a DC is queried, not when the rectangle changes, so it
            // can be smaller than the window.
            if (sy >= w->surfaceHeight) break;
            LONG sx = area.left - w->rect.left;
            // With the window at x 100, an 80-pixel picture and a dirty span from 150 to 210, sx
            // is 50 and n is min(60, 30) = 30.
            LONG n = std::min<LONG>(area.right - area.left, w->surfaceWidth - sx);
            if (n <= 0) continue;
            memcpy(screen + (size_t)y * pitch + area.left, w->bits + (size_t)sy * w->surfaceWidth + sx,
                   (size_t)n * 4);
        }
    }
    ScreenMarkDirty(&dirty);
    DisplayPresent();
    return TRUE;
}
