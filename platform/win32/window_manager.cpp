// The window manager: classes, windows, their longs and properties, position, size and z-order,
// painting, the composition of the visible windows into the screen, focus, activation, capture.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/win32/clock.h"
#include "platform/win32/gdi_window.h"
#include "platform/win32/instance_link.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/user_internal.h"

namespace user {

// ---- state

static const int kCaptionHeight = 18;
// Stands in when CreateWindowExA gets CW_USEDEFAULT as a top-level width. The default height then
// applies as well, whatever height was passed.
static const int kDefaultWidth = 640;
static const int kDefaultHeight = 480;

// The shared state of the window layer, guarded by one recursive mutex because the public
// functions call each other while holding it. The code here gives the lock up before it sends a
// message, as a window procedure may run for long, call back in or destroy the very window. That
// is why a CWnd pointer is looked up again after each send instead of being kept across it.
struct CUserState {
    std::recursive_mutex lock;
    // Keyed by the handle's numeric value. The map owns its CWnd objects: CreateWindowExA
    // allocates them and FreeWindowTree erases and deletes them.
    std::map<uintptr_t, CWnd*> windows;
    // Z-order of the windows without a parent, front element on top. WS_EX_TOPMOST windows form a
    // band at the front, which creation and Reorder keep together.
    std::vector<HWND> topLevel;
    std::vector<CWndClass*> classes;
    std::vector<CTimer> timers;
    ATOM nextAtom = 0xC000;
    // Grows by 4 per window and is not wound back, so a stale handle does not come to name a newer
    // window. The desktop takes 0x10010, the first created window gets 0x10014.
    uintptr_t nextHandle = 0x10010;
    // Held by value and kept out of both the map and the top-level list, so Find checks for it
    // separately and destroying or moving it is refused by comparing with Desktop().
    CWnd desktop;
    // Bounding box, in screen coordinates, of what must be composed again. An empty rectangle
    // means nothing is pending.
    RECT composeDirty = {};
    // Overrides composeDirty with the whole screen. It starts true so that the first composition
    // fills every pixel.
    bool composeAll = true;
    int cascade = 0;
};

// A local static is initialised once even when several threads arrive together, so the first
// caller builds the state without needing the lock that lives inside it.
static CUserState& State() {
    static CUserState* state = new CUserState; // never destroyed: threads may outlive main
    return *state;
}

std::recursive_mutex& Lock() {
    return State().lock;
}
// Hands out the live list, not a copy, so a reference to it is steady only while the caller holds
// Lock().
std::vector<HWND>& TopLevel() {
    return State().topLevel;
}
std::vector<CTimer>& Timers() {
    return State().timers;
}

// Declared early because Find and Desktop start the layer on demand, while the definition needs
// the drawing hooks further down.
static void EnsureInit();

// Turns a handle into its object, or null for a null, unknown or already freed handle. It does not
// take the lock; the caller holds it for as long as it uses the pointer, since FreeWindowTree
// deletes the object.
CWnd* Find(HWND hwnd) {
    CUserState& s = State();
    if (hwnd == nullptr) return nullptr;
    EnsureInit();
    if (hwnd == s.desktop.hwnd) return &s.desktop;
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == s.windows.end() ? nullptr : it->second;
}

CWnd* Desktop() {
    EnsureInit();
    return &State().desktop;
}

// Accepts either a class atom packed into the pointer or a name. Names match without regard to
// case, so "button" finds "BUTTON".
CWndClass* FindClass(LPCSTR name, HINSTANCE instance) {
    (void)instance; // one program: every class is visible to every module handle
    if (name == nullptr) return nullptr;
    for (CWndClass* c : State().classes) {
        // A value that fits in the low word is a number and not an address, so it must be tested
        // before anything reads it as a string.
        if (IS_INTRESOURCE(name)) {
            if (c->atom == (ATOM)(ULONG_PTR)name) return c;
        } else if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

// Climbs the parent links only; owners are not followed. A top-level window and the desktop give
// themselves, an unknown handle gives null.
HWND TopLevelOf(HWND hwnd) {
    CWnd* w = Find(hwnd);
    while (w != nullptr && w->parent != nullptr) w = Find(w->parent);
    return w != nullptr ? w->hwnd : nullptr;
}

// Strict: a window is not its own descendant. Top-level windows have a null parent, so the desktop
// does not count as their ancestor here.
bool IsDescendant(HWND ancestor, HWND hwnd) {
    CWnd* w = Find(hwnd);
    while (w != nullptr && w->parent != nullptr) {
        if (w->parent == ancestor) return true;
        w = Find(w->parent);
    }
    return false;
}

// A child's rect is stored in its parent's client coordinates, a top-level one in screen
// coordinates. This and ClientOrigin call each other up the parent chain. With a top-level window
// at (100,100) whose client starts at (4,22), a child at (10,10) lies at (114,132) on the screen.
RECT ScreenRect(CWnd* w) {
    if (w->parent == nullptr) return w->rect;
    CWnd* p = Find(w->parent);
    POINT o = p != nullptr ? ClientOrigin(p) : POINT{0, 0};
    RECT r = w->rect;
    OffsetRect(&r, o.x, o.y);
    return r;
}

// The client rectangle is stored relative to the window's own top-left corner, frame included, so
// its left and top are simply added to the window's screen position.
POINT ClientOrigin(CWnd* w) {
    RECT r = ScreenRect(w);
    return POINT{r.left + w->client.left, r.top + w->client.top};
}

// Stricter than IsWindowVisible: a minimized window anywhere on the way up hides everything inside
// it. A missing parent also counts as not visible.
bool IsReallyVisible(CWnd* w) {
    while (w != nullptr) {
        if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
        if (w->parent == nullptr) return true;
        w = Find(w->parent);
    }
    return false;
}

// Keeps one bounding box and not a list, so {0,0,10,10} followed by {90,90,100,100} makes
// {0,0,100,100} pending. Empty rectangles are dropped first, as they would otherwise become the
// starting box.
void MarkComposeDirty(const RECT& screen) {
    CUserState& s = State();
    if (IsRectEmpty(&screen)) return;
    if (IsRectEmpty(&s.composeDirty)) {
        s.composeDirty = screen;
    } else {
        UnionRect(&s.composeDirty, &s.composeDirty, &screen);
    }
}

// Gives the thickness of the frame on each side. The style picks one border, the thickest kind
// first, and the edge styles add to it. A sizing frame with caption and menu has 4 on three sides
// and 4 + 18 + 19 = 41 on top.
void FrameMetrics(DWORD style, DWORD exStyle, bool menu, RECT* insets) {
    int border = 0;
    if ((style & WS_THICKFRAME) != 0) {
        border = 4;
    } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        border = 3;
    } else if ((style & WS_BORDER) != 0) {
        border = 1;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) border += 2;
    if ((exStyle & WS_EX_STATICEDGE) != 0) border += 1;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so both must be compared;
    // testing for either one would give a plain bordered window a caption.
    int caption = ((style & WS_CAPTION) == WS_CAPTION) ? kCaptionHeight : 0;
    insets->left = border;
    insets->right = border;
    insets->top = border + caption + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    insets->bottom = border;
}

// ---- composition and the drawing hooks

static void FreeSurface(CWnd* w) {
    // The pixels belong to the bitmap and go with it, which is why the pointer and the sizes are
    // cleared in the same place.
    if (w->surface != nullptr) DeleteObject(w->surface);
    w->surface = nullptr;
    w->bits = nullptr;
    w->surfaceWidth = w->surfaceHeight = 0;
}

// Makes or resizes a top-level window's backing picture, keeping what it held.
static void EnsureSurface(CWnd* w) {
    // An empty window still gets one pixel each way, because a bitmap cannot be made with a zero
    // side.
    int width = std::max<LONG>(1, w->rect.right - w->rect.left);
    int height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
    // QueryHook comes through here for each DC it answers for, so an unchanged size has to cost
    // nothing and must leave the pixels alone.
    if (w->surface != nullptr && w->surfaceWidth == width && w->surfaceHeight == height) return;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height stores the rows top to bottom. With 32 bits a pixel there is no row
    // padding either, so pixel (x, y) is at y * width + x, which the composition code relies on.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // On failure the old picture stays in place, with its old size. UserComposeScreen therefore
    // limits itself to the surface size and not to the window's rectangle.
    if (surface == nullptr) return;
    DWORD* pixels = static_cast<DWORD*>(bits);
    // Newly gained area needs a definite colour until the window paints it; the part held before
    // is copied over this next.
    std::fill(pixels, pixels + (size_t)width * height, GetSysColor(COLOR_BTNFACE) == 0 ? 0 : 0x00C0C0C0u);
    if (w->bits != nullptr) {
        // Only the common top-left part is kept: going from 640x480 to 800x300 copies 300 rows of
        // 640 pixels. Each side uses its own width as row length.
        int cw = std::min(width, w->surfaceWidth), ch = std::min(height, w->surfaceHeight);
        for (int y = 0; y < ch; ++y)
            memcpy(pixels + (size_t)y * width, w->bits + (size_t)y * w->surfaceWidth, (size_t)cw * 4);
    }
    // The old bitmap may go only now, since w->bits was the source of the copy above.
    FreeSurface(w);
    w->surface = surface;
    w->bits = pixels;
    w->surfaceWidth = width;
    w->surfaceHeight = height;
}

// The clip region last handed to the drawing layer by this thread. Ownership stays here: the next
// QueryHook call on the same thread deletes it, so a receiver must have finished with it by then.
static thread_local HRGN t_lastVisible = nullptr;

// Subtracts the visible windows of a list that lie above `self` (or all of them, self null).
static void SubtractWindows(HRGN region, const std::vector<HWND>& list, HWND self, POINT base) {
    for (HWND h : list) {
        // Lists run from top to bottom, so everything before `self` covers it and everything after
        // lies underneath.
        if (h == self) break;
        CWnd* c = Find(h);
        if (c == nullptr || !(c->style & WS_VISIBLE)) continue;
        RECT r = c->rect;
        // `base` is the client origin of the windows' common parent within the surface, which
        // turns their parent-relative rectangles into surface coordinates.
        OffsetRect(&r, base.x, base.y);
        HRGN cut = CreateRectRgnIndirect(&r);
        CombineRgn(region, region, cut, RGN_DIFF);
        DeleteObject(cut);
    }
}

// Answers where a DC for this window draws: which surface, the origin within it, the rectangle it
// may touch and, where other windows are cut out, a region. A child has no surface of its own but
// shares that of its top-level window, so all results are in that surface's coordinates.
// `wholeWindow` chooses between the full window and the client area.
static BOOL QueryHook(HWND hwnd, BOOL wholeWindow, GdiWindowTarget* target) {
    Hold hold(Lock());
    // Done before any early return, so the region from the previous answer is given back even when
    // this query fails.
    if (t_lastVisible != nullptr) {
        DeleteObject(t_lastVisible);
        t_lastVisible = nullptr;
    }
    CWnd* w = Find(hwnd);
    // A window that is torn down before WM_NCCREATE succeeded gets no target. One that had been
    // fully made may still draw during its destruction.
    if (w == nullptr || (w->destroying && !w->created)) return FALSE;
    memset(target, 0, sizeof(*target));
    if (w == Desktop()) {
        // The desktop has no backing picture; a null surface with the screen's extent stands for
        // the screen itself.
        target->surface = nullptr;
        target->extent = RECT{0, 0, ScreenWidth(), ScreenHeight()};
        return TRUE;
    }
    CWnd* top = Find(TopLevelOf(hwnd));
    if (top == nullptr) return FALSE;
    // Surfaces are made on demand here, so a window gets one at the latest when somebody asks to
    // draw in it.
    EnsureSurface(top);
    if (top->surface == nullptr) return FALSE;
    target->surface = top->surface;
    RECT screen = ScreenRect(w);
    // The window's corner within the shared surface. For a child at screen (114,132) in a
    // top-level window at (100,100) that is (14,32).
    POINT base = {screen.left - top->rect.left, screen.top - top->rect.top};
    RECT extent;
    if (wholeWindow) {
        target->origin = base;
        extent = RECT{base.x, base.y, base.x + (screen.right - screen.left),
                      base.y + (screen.bottom - screen.top)};
    } else {
        target->origin = POINT{base.x + w->client.left, base.y + w->client.top};
        extent = w->client;
        OffsetRect(&extent, base.x, base.y);
    }
    // Clip to every ancestor's client area.
    for (CWnd* p = w->parent != nullptr ? Find(w->parent) : nullptr; p != nullptr;
         p = p->parent != nullptr ? Find(p->parent) : nullptr) {
        // Puts the ancestor's client area in surface coordinates too, so that drawing cannot spill
        // from a child over the frame of any window around it.
        RECT ps = ScreenRect(p);
        RECT pc = p->client;
        OffsetRect(&pc, ps.left - top->rect.left, ps.top - top->rect.top);
        IntersectRect(&extent, &extent, &pc);
    }
    target->extent = extent;
    target->ownDC = (w->cls != nullptr && (w->cls->style & (CS_OWNDC | CS_CLASSDC)) != 0) ? TRUE : FALSE;
    // Children are cut out of client drawing only; a whole-window DC is for the frame.
    bool clipChildren = !wholeWindow && (w->style & WS_CLIPCHILDREN) != 0 && !w->children.empty();
    bool clipSiblings = false;
    // An ancestor's siblings can cover this window as well, so the style counts anywhere on the
    // path. The top-level window itself is left out: overlapping top-level windows have separate
    // surfaces and are sorted out by composition.
    for (CWnd* c = w; c != nullptr && c->parent != nullptr; c = Find(c->parent))
        if ((c->style & WS_CLIPSIBLINGS) != 0) clipSiblings = true;
    if (clipChildren || clipSiblings) {
        HRGN region = CreateRectRgnIndirect(&extent);
        if (clipChildren) {
            // Child rectangles are relative to the client area, and in this branch the target
            // origin is exactly the client origin.
            POINT co = {target->origin.x, target->origin.y};
            SubtractWindows(region, w->children, nullptr, co);
        }
        for (CWnd* c = w; c != nullptr && c->parent != nullptr; c = Find(c->parent)) {
            if (!(c->style & WS_CLIPSIBLINGS)) continue;
            CWnd* p = Find(c->parent);
            if (p == nullptr) break;
            RECT ps = ScreenRect(p);
            POINT po = {ps.left - top->rect.left + p->client.left, ps.top - top->rect.top + p->client.top};
            SubtractWindows(region, p->children, c->hwnd, po);
        }
        // Stays null when nothing is cut out, and the extent alone then limits drawing.
        target->visible = region;
        t_lastVisible = region;
    }
    return TRUE;
}

// Called when drawing is finished, with the touched rectangle in surface coordinates. Shifting it
// by the top-level window's position gives the screen area to compose again. No or empty `drawn`
// means nothing changed.
static void ReleaseHook(HWND hwnd, HDC, const RECT* drawn) {
    if (drawn == nullptr || IsRectEmpty(drawn)) return;
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return;
    if (w == Desktop()) {
        // Desktop drawing has no surface offset, so its rectangle is already in screen
        // coordinates.
        MarkComposeDirty(*drawn);
        return;
    }
    CWnd* top = Find(TopLevelOf(hwnd));
    if (top == nullptr) return;
    RECT r = *drawn;
    OffsetRect(&r, top->rect.left, top->rect.top);
    MarkComposeDirty(r);
}

// Asks the drawing layer to re-target the live DCs of a window and its descendants.
static void RefreshDCs(HWND hwnd) {
    std::vector<HWND> all{hwnd};
    // The list grows while it is walked, parents before children. An index is used because
    // inserting may move the storage and would break an iterator.
    for (size_t i = 0; i < all.size(); ++i) {
        CWnd* w = Find(all[i]);
        if (w != nullptr) all.insert(all.end(), w->children.begin(), w->children.end());
    }
    for (HWND h : all) GdiRefreshWindowDCs(h);
}

// Runs its body once, on the first use of the layer. The body works on State() directly and must
// not call Find or Desktop: they come back here, and entering the same once-flag from inside it
// would hang.
static void EnsureInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CUserState& s = State();
        s.desktop.hwnd = reinterpret_cast<HWND>(s.nextHandle);
        s.nextHandle += 4;
        s.desktop.style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        s.desktop.rect = RECT{0, 0, ScreenWidth(), ScreenHeight()};
        s.desktop.client = s.desktop.rect;
        s.desktop.text = "";
        // Installed along with the desktop, so the hooks are in place before Find can return any
        // window.
        GdiSetWindowHooks(QueryHook, ReleaseHook);
        // Neither the clock nor the input callback says which thread is concerned, so every queue
        // is woken and each looks for itself.
        ClockAddListener([] { WakeAllQueues(); });
        DisplaySetInputNotify([](void*) { WakeAllQueues(); }, nullptr);
    });
}

} // namespace user

using namespace user;

// Rebuilds the pending part of the screen by painting over: background first, then each visible
// top-level surface from the bottom up, so nearer windows overwrite farther ones. Returns FALSE
// without presenting when nothing is pending. The lock is held throughout, so no surface can be
// freed or resized under the copy.
BOOL UserComposeScreen() {
    std::vector<std::pair<CWnd*, RECT>> layers;
    Hold hold(Lock());
    CUserState& s = State();
    RECT screenRect = {0, 0, ScreenWidth(), ScreenHeight()};
    // The pending area is taken and cleared in one go under the lock; anything marked afterwards
    // belongs to the next composition.
    RECT dirty = s.composeAll ? screenRect : s.composeDirty;
    s.composeAll = false;
    s.composeDirty = RECT{};
    // Windows may hang over the screen's edge. Clipping here is what keeps every later write
    // inside the pixel buffer.
    IntersectRect(&dirty, &dirty, &screenRect);
    if (IsRectEmpty(&dirty)) return FALSE;
    DWORD* screen = ScreenPixels();
    int pitch = ScreenWidth();
    // The whole pending area is filled first, so places left by closed, moved or minimized windows
    // show the background where no other window covers them.
    DWORD desktopColour = 0x00305070;
    for (LONG y = dirty.top; y < dirty.bottom; ++y)
        std::fill(screen + (size_t)y * pitch + dirty.left, screen + (size_t)y * pitch + dirty.right,
                  desktopColour);
    // The front of the list is the topmost window, hence the reverse walk.
    for (auto it = s.topLevel.rbegin(); it != s.topLevel.rend(); ++it) {
        CWnd* w = Find(*it);
        if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || w->bits == nullptr)
            continue;
        RECT area;
        // The result lies inside both the window and the clipped pending area, and so inside the
        // screen.
        if (!IntersectRect(&area, &w->rect, &dirty)) continue;
        for (LONG y = area.top; y < area.bottom; ++y) {
            LONG sy = y - w->rect.top;
            // The surface can be smaller than the window when it could not be made anew after a
            // resize. Rows past its end are left as they are.
            if (sy >= w->surfaceHeight) break;
            LONG sx = area.left - w->rect.left;
            // `sx` is the first surface column wanted: for a window at x = -20 with the area
            // starting at 0 it is 20. The count is cut so that the copy does not run past the
            // surface's row into the next one.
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

// ---- classes

static ATOM RegisterClassCommon(const WNDCLASSEXA& wc, bool builtIn) {
    Hold hold(Lock());
    EnsureInit();
    // Extra sizes are bounded before they are used as an allocation size and as the limit for
    // later offset checks.
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr || wc.cbWndExtra < 0 || wc.cbClsExtra < 0 ||
        wc.cbWndExtra > 40000 || wc.cbClsExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // FindClass ignores case, so "Edit" and "EDIT" are duplicates. Integer names skip this test,
    // as FindClass would take them for atoms.
    if (!IS_INTRESOURCE(wc.lpszClassName) && FindClass(wc.lpszClassName, wc.hInstance) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    CUserState& s = State();
    auto* c = new CWndClass;
    // Integer names are kept in text form, 123 becoming "#123", so that all classes can be
    // compared and reported as strings.
    c->name = IS_INTRESOURCE(wc.lpszClassName) ? "#" + std::to_string((ULONG_PTR)wc.lpszClassName)
                                               : wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName != nullptr)
        c->menuName = IS_INTRESOURCE(wc.lpszMenuName) ? "#" + std::to_string((ULONG_PTR)wc.lpszMenuName)
                                                      : wc.lpszMenuName;
    c->atom = s.nextAtom++;
    // Starts zeroed. The offset checks use the size of this buffer, so they include the slack and
    // not just what the class declared.
    c->extra.assign((size_t)wc.cbClsExtra + kExtraSlack, 0);
    // UserResetForTests keeps the classes marked this way and deletes the rest.
    c->builtIn = builtIn;
    s.classes.push_back(c);
    return c->atom;
}

namespace user {
// Enters the common path directly, marked as built in. RegisterClassExA asks for the built-in
// classes first, a step that must not be repeated from here.
ATOM RegisterBuiltInClass(const WNDCLASSEXA& wc) {
    return RegisterClassCommon(wc, true);
}
} // namespace user

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr) return 0;
    // The built-in classes come first, so a program's class that reuses one of their names meets
    // the duplicate check.
    RegisterBuiltInClasses();
    return RegisterClassCommon(*wc, false);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr) return 0;
    // Everything the older structure lacks, such as the small icon, stays zero through this
    // initialisation.
    WNDCLASSEXA ex = {};
    ex.cbSize = sizeof(ex);
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    Hold hold(Lock());
    CWndClass* c = FindClass(className, instance);
    if (c == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows keep a bare pointer to their class, so the class must not be deleted while one of
    // them exists, even a window that is being destroyed.
    for (auto& [h, w] : State().windows) {
        (void)h;
        if (w->cls == c) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    auto& list = State().classes;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    delete c;
    return TRUE;
}

static void FillClassInfo(const CWndClass* c, WNDCLASSEXA* wc) {
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hIconSm = c->iconSmall;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // The strings are not copied: both name pointers lead into the class object and hold only
    // until it is unregistered. A menu given by number comes back as its "#n" text.
    wc->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
    wc->lpszClassName = c->name.c_str();
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wc) {
    RegisterBuiltInClasses();
    Hold hold(Lock());
    CWndClass* c = FindClass(className, instance);
    // A missing result structure is reported with the same error as an unknown class.
    if (c == nullptr || wc == nullptr) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    FillClassInfo(c, wc);
    // The atom doubles as the success value; atoms are handed out from 0xC000 up, so it is not
    // zero.
    return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
    WNDCLASSEXA ex = {};
    if (wc == nullptr || !GetClassInfoExA(instance, className, &ex)) return FALSE;
    wc->style = ex.style;
    wc->lpfnWndProc = ex.lpfnWndProc;
    wc->cbClsExtra = ex.cbClsExtra;
    wc->cbWndExtra = ex.cbWndExtra;
    wc->hInstance = ex.hInstance;
    wc->hIcon = ex.hIcon;
    wc->hCursor = ex.hCursor;
    wc->hbrBackground = ex.hbrBackground;
    wc->lpszMenuName = ex.lpszMenuName;
    wc->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR name, int size) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr || size <= 0) return 0;
    // The desktop has no class object, so its well-known class name is supplied here before w->cls
    // is touched.
    std::string n = w == Desktop() ? "#32769" : w->cls->name;
    // Leaves room for the terminator. "Button" into a buffer of 4 gives "But" and returns 3.
    int count = std::min<int>((int)n.size(), size - 1);
    memcpy(name, n.data(), (size_t)count);
    name[count] = 0;
    return count;
}

// Negative indexes name fixed fields, the others are byte offsets into the class's extra bytes. As
// 0 is also a valid stored value, a caller can tell failure only by the last error.
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w->cls == nullptr) return 0;
    CWndClass* c = w->cls;
    switch (index) {
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)c->background;
    case GCLP_HCURSOR: return (ULONG_PTR)c->cursor;
    case GCLP_HICON: return (ULONG_PTR)c->icon;
    case GCL_HMODULE: return (ULONG_PTR)c->instance;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)c->wndExtra;
    case GCL_CBCLSEXTRA: return (ULONG_PTR)c->clsExtra;
    case GCLP_WNDPROC: return (ULONG_PTR)c->proc;
    case GCL_STYLE: return c->style;
    case GCW_ATOM: return c->atom;
    default:
        if (index >= 0 && (size_t)index + sizeof(ULONG_PTR) <= c->extra.size()) {
            ULONG_PTR v = 0;
            // Offsets need not be aligned for a pointer, so the value is copied bytewise and not
            // read through a cast.
            memcpy(&v, c->extra.data() + index, sizeof(v));
            return v;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Replaces a class value and returns the one before. Some fields, like the atom and the extra
// sizes, can be read but not set: they fall to the default branch, where a negative index is
// refused.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w->cls == nullptr) return 0;
    CWndClass* c = w->cls;
    ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    switch (index) {
    case GCLP_HBRBACKGROUND: c->background = (HBRUSH)value; break;
    case GCLP_HCURSOR: c->cursor = (HCURSOR)value; break;
    case GCLP_HICON: c->icon = (HICON)value; break;
    // Reaches only windows made later, because CreateWindowExA copies the procedure into each
    // window.
    case GCLP_WNDPROC: c->proc = (WNDPROC)value; break;
    case GCL_STYLE: c->style = (UINT)value; break;
    default:
        if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= c->extra.size()) {
            memcpy(c->extra.data() + index, &value, sizeof(value));
            break;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

DWORD GetClassLongA(HWND hwnd, int index) {
    return (DWORD)GetClassLongPtrA(hwnd, index);
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    // Offsets into the extra bytes are exchanged four bytes at a time. Going through the
    // pointer-sized setter would overwrite the four bytes behind them as well.
    if (index >= 0) {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w->cls == nullptr || (size_t)index + 4 > w->cls->extra.size()) return 0;
        DWORD old;
        memcpy(&old, w->cls->extra.data() + index, 4);
        memcpy(w->cls->extra.data() + index, &value, 4);
        return old;
    }
    return (DWORD)SetClassLongPtrA(hwnd, index, value);
}

// ---- creation and destruction

static void NotifyParent(HWND hwnd, UINT event) {
    // What the message needs is copied out under the lock, which is then released, as the parent's
    // procedure may call back into this layer.
    HWND parent = nullptr;
    UINT_PTR id = 0;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        // Top-level windows have nobody to tell, and WS_EX_NOPARENTNOTIFY asks for silence.
        if (w == nullptr || w->parent == nullptr || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
        parent = w->parent;
        id = w->id;
        if (parent == Desktop()->hwnd) return;
    }
    // The event goes into the low word and the child's id into the high word, so only 16 bits of
    // the id arrive.
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), (LPARAM)hwnd);
}

// Recomputes a window's client rectangle through WM_NCCALCSIZE; lock not held.
static void CalcClient(HWND hwnd) {
    RECT window;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return;
        window = w->rect;
    }
    NCCALCSIZE_PARAMS params = {};
    params.rgrc[0] = window;
    // With FALSE as wParam the receiver sees a plain RECT. That works because rgrc[0] is the first
    // thing in the structure, and the answer is written over it.
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&params);
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return;
    RECT c = params.rgrc[0];
    // A window smaller than its frame would get a negative client size; it is cut to zero instead.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    // Makes the answer relative to the window. A window {100,100,740,580} answered with
    // {104,122,736,576} stores {4,22,636,476}. The copy taken before the message is subtracted,
    // because the answer refers to that rectangle even if the window has moved since.
    OffsetRect(&c, -window.left, -window.top);
    w->client = c;
}

// Creation has two halves. Under the lock the object is built, placed in its z-order list and
// entered in the map. Then, unlocked, come the messages in the order programs expect: limits,
// WM_NCCREATE, client size, WM_CREATE, WM_SIZE, WM_MOVE, the parent's notice and finally showing.
// Any of them may destroy the window, hence the repeated IsWindow tests and null results.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    RegisterBuiltInClasses();
    HWND hwnd;
    CREATESTRUCTA cs = {};
    {
        Hold hold(Lock());
        CUserState& s = State();
        CWndClass* cls = FindClass(className, instance);
        if (cls == nullptr) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // Naming the desktop as parent means having none, so the child style has to go too or the
        // test below would refuse the window.
        if (parent == Desktop()->hwnd) {
            parent = nullptr;
            style &= ~WS_CHILD;
        }
        CWnd* p = parent != nullptr ? Find(parent) : nullptr;
        if (parent != nullptr && p == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && p == nullptr) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        auto* w = new CWnd;
        w->hwnd = reinterpret_cast<HWND>(s.nextHandle);
        s.nextHandle += 4;
        w->cls = cls;
        // Each window has its own copy, so replacing one window's procedure leaves the class and
        // its other windows alone.
        w->proc = cls->proc;
        w->instance = instance;
        // The creating thread owns the window: its queue is woken for painting, and DestroyWindow
        // refuses other threads.
        w->threadId = GetCurrentThreadId();
        w->extra.assign((size_t)cls->wndExtra + kExtraSlack, 0);
        if (DLGPROC pending = TakePendingDialogProc()) {
            // A dialog being made: its reserved slots exist whatever the class declared.
            w->dialog = true;
            if (w->extra.size() < DLGWINDOWEXTRA) w->extra.resize(DLGWINDOWEXTRA, 0);
            // Stored before the first message goes out, so the dialog procedure can be found from
            // the very beginning.
            memcpy(w->extra.data() + DWLP_DLGPROC, &pending, sizeof(pending));
        }
        bool child = (style & WS_CHILD) != 0;
        // A window that is neither child nor popup is an overlapped one and gets a caption even if
        // the caller did not ask. AdjustWindowRectEx applies the same caption rule, so sizes
        // worked out there fit.
        if (!child && !(style & WS_POPUP)) style |= WS_CLIPSIBLINGS | WS_CAPTION;
        if (child) style |= 0; // children keep their own style
        // Visibility is held back until the end. With the bit already set, SetWindowPos would take
        // the later show request for no change and drop it.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        if ((w->exStyle & WS_EX_DLGMODALFRAME) != 0 || (style & WS_THICKFRAME) != 0 ||
            (!child && (style & WS_DLGFRAME) != 0))
            w->exStyle |= WS_EX_WINDOWEDGE;
        if (child) {
            w->parent = parent;
            // For a child the menu argument carries its id, not a menu.
            w->id = (UINT_PTR)menu;
            // A new child goes to the bottom of its siblings, so that the z-order from the top is
            // the creation order (the dialog tab order).
            p->children.push_back(w->hwnd);
        } else {
            // An owner is a top-level window; if a child is given, the window that contains it
            // becomes the owner.
            if (p != nullptr) w->owner = TopLevelOf(parent);
            w->menu = menu;
            if (w->menu == nullptr && !cls->menuName.empty()) {
                const std::string& n = cls->menuName;
                // Undoes the text form made at registration: "#101" is loaded as resource number
                // 101.
                w->menu = n[0] == '#' ? LoadMenuA(instance, MAKEINTRESOURCEA(atoi(n.c_str() + 1)))
                                      : LoadMenuA(instance, n.c_str());
            }
            // Topmost windows stay above the others.
            auto& top = s.topLevel;
            auto pos = top.begin();
            // A normal window goes to the head of the normal ones: B added to [T1, T2, A], with T1
            // and T2 topmost, gives [T1, T2, B, A]. A topmost one stays at the very front.
            if (!(exStyle & WS_EX_TOPMOST)) {
                while (pos != top.end()) {
                    CWnd* t = Find(*pos);
                    if (t == nullptr || !(t->exStyle & WS_EX_TOPMOST)) break;
                    ++pos;
                }
            }
            top.insert(pos, w->hwnd);
        }
        // Default places: children at 0, top-level windows cascade.
        if (x == CW_USEDEFAULT) {
            if (child) {
                x = y = 0;
            } else {
                // A default x decides both coordinates. The places run 32, 56, and so on up to
                // 200, and after eight windows start at 32 again.
                x = y = 32 + 24 * (s.cascade++ % 8);
            }
        }
        if (width == CW_USEDEFAULT) {
            width = child ? 0 : kDefaultWidth;
            height = child ? 0 : kDefaultHeight;
        }
        // Negative sizes become zero, so right and bottom are not less than left and top.
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        s.windows[reinterpret_cast<uintptr_t>(w->hwnd)] = w;
        hwnd = w->hwnd;
        // The first thread to create a window becomes the wake-up thread if none has been set.
        if (GetWakeUpThread() == 0) SetWakeUpThread(w->threadId);
        CurrentQueue();

        cs.lpCreateParams = param;
        cs.hInstance = instance;
        cs.hMenu = menu;
        cs.hwndParent = parent;
        // The creation data carries the resolved place and size, not the CW_USEDEFAULT markers.
        // Its style still includes WS_VISIBLE, although the window does not have that bit yet.
        cs.cx = w->rect.right - w->rect.left;
        cs.cy = w->rect.bottom - w->rect.top;
        cs.x = x;
        cs.y = y;
        cs.style = (LONG)style;
        cs.lpszName = windowName;
        cs.lpszClass = className;
        cs.dwExStyle = exStyle;
    }

    // The first top-level window opens the program to its other copies' FindWindow.
    if (!(style & WS_CHILD) && InstanceLinkServesByDefault()) InstanceLinkServe();

    // Windows with a caption or a sizing frame are asked their limits first.
    if (!(style & WS_CHILD) && ((style & WS_THICKFRAME) || !(style & WS_POPUP))) {
        MINMAXINFO mmi = {};
        mmi.ptMaxSize = POINT{ScreenWidth(), ScreenHeight()};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
        SendMessageA(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    }
    // A zero answer refuses the window. It is already in the map and the lists, so it is taken
    // apart through DestroyWindow like any other.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        Hold hold(Lock());
        // From here on QueryHook lets the window draw even while it is being destroyed.
        if (CWnd* w = Find(hwnd)) w->created = true;
    }
    // Placed between the two creation messages so that a WM_CREATE handler that lays out children
    // already finds the real client size.
    CalcClient(hwnd);
    if (SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    RECT rc, client;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        rc = w->rect;
        client = w->client;
    }
    SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(client.right - client.left, client.bottom - client.top));
    // Reports the client area's corner in the coordinates of the window's rect: the parent's for a
    // child, the screen's for a top-level window.
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left + client.left, rc.top + client.top));
    if (style & WS_CHILD) NotifyParent(hwnd, WM_CREATE);
    if (!IsWindow(hwnd)) return nullptr;
    if (style & WS_MINIMIZE) {
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    } else if (style & WS_MAXIMIZE) {
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    } else if (style & WS_VISIBLE) {
        ShowWindow(hwnd, SW_SHOW);
    }
    // Showing sends messages as well, so the handle is checked one last time before it is
    // returned.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Sends WM_DESTROY to a window and then to its children, parents first.
static void SendDestroy(HWND hwnd) {
    // Nothing is freed in this pass, so a handler can still reach its child windows, read their
    // text for example.
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        Hold hold(Lock());
        // A copy, because the handlers called in the loop may change the list.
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
    // The drawing layer is told while the window is still in the map and its surface still exists.
    GdiForgetWindow(hwnd);
    Hold hold(Lock());
    // Looked up again after WM_NCDESTROY; if the handler has already caused the window to be freed
    // there is nothing left to do.
    CWnd* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) return;
    auto& timers = State().timers;
    // A timer left behind would go on firing for a handle that no longer exists.
    timers.erase(
        std::remove_if(timers.begin(), timers.end(), [&](const CTimer& t) { return t.hwnd == hwnd; }),
        timers.end());
    if (w->parent != nullptr) {
        if (CWnd* p = Find(w->parent))
            p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    } else {
        auto& top = State().topLevel;
        top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
        // Lets the next composition show what the window was covering.
        if ((w->style & WS_VISIBLE) != 0) MarkComposeDirty(w->rect);
    }
    // Only top-level windows have a menu to release.
    if (w->menu != nullptr && w->parent == nullptr) DestroyWindowMenu(w->menu);
    // Drop what is still queued for the window.
    for (auto& [id, q] : std::map<DWORD, CQueue*>{}) {
        (void)id;
        (void)q;
    }
    // Posted messages for the window are removed so that its thread does not later dispatch them
    // to a dead handle.
    if (CQueue* q = QueueOf(w->threadId)) {
        q->posted.erase(
            std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
            q->posted.end());
    }
    FreeSurface(w);
    // Unlinked before it is deleted, both under the lock, so Find cannot return a freed object.
    State().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
    delete w;
}

// Takes a window down in fixed steps: mark it, tell the parent, destroy owned windows, hide it,
// clear focus and input state, send WM_DESTROY down the tree, then free the tree from the leaves
// up. The steps run unlocked because they send messages.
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
        // A handler that calls DestroyWindow again for the same window gets success here and does
        // not start a second teardown.
        if (w->destroying) return TRUE;
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        w->destroying = true;
        child = w->parent != nullptr;
        if (!child)
            for (auto& [h, o] : State().windows) {
                (void)h;
                // Collected beforehand, since destroying the owned windows changes the map being
                // walked.
                if (o->owner == hwnd && !o->destroying) owned.push_back(o->hwnd);
            }
    }
    if (child) NotifyParent(hwnd, WM_DESTROY);
    // Owned windows go first.
    for (HWND o : owned) DestroyWindow(o);
    // The second test looks at the window's own bit, so a window marked visible inside a hidden
    // parent is hidden properly too.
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
            // The whole subtree is marked, so a DestroyWindow call on a child from inside a
            // WM_DESTROY handler returns at once and leaves the freeing to FreeWindowTree.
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

// Every ancestor must have the visible bit too. Unlike IsReallyVisible, this ignores whether one
// of them is minimized.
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

// Returns whether the window was disabled before the call, not whether the call worked.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Disabling a disabled window compares true with true and leaves; the same goes for
        // enabling an enabled one. No WM_ENABLE is sent without a change.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
        }
    }
    if (!enable) {
        HWND focus = GetFocus();
        // A disabled window must not keep the keyboard, and neither must a child inside it that
        // holds the focus. The capture is given up for the same reason.
        if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessageA(hwnd, WM_ENABLE, enable, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    return wasDisabled;
}

// ---- window longs, text and properties

static bool ExtraRange(CWnd* w, int index, size_t size) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // number. With 40 extra bytes, offset 32 is the last that holds 8 bytes.
    return index >= 0 && (size_t)index + size <= w->extra.size();
}

// A dialog's reserved pointer slots are stored whole even by the 32-bit calls.
static bool IsDialogSlot(CWnd* w, int index) {
    return w->dialog && (index == DWLP_MSGRESULT || index == DWLP_DLGPROC || index == DWLP_USER);
}

// Reads fixed fields through negative indexes and the window's extra bytes through byte offsets.
// Zero may be a real value, so only the last error tells a failure.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    // One index serves both links: the parent of a child, the owner of a top-level window.
    case GWLP_HWNDPARENT: return (LONG_PTR)(w->parent != nullptr ? w->parent : w->owner);
    // Passing through LONG extends the sign, so a style with WS_POPUP, the top bit, gives the same
    // number as the 32-bit call does.
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return (LONG_PTR)w->id;
    default:
        if (ExtraRange(w, index, sizeof(LONG_PTR))) {
            LONG_PTR v;
            memcpy(&v, w->extra.data() + index, sizeof(v));
            return v;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG GetWindowLongA(HWND hwnd, int index) {
    if (index >= 0) {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // The slot is stored at pointer size, so it is read whole and then cut to 32 bits.
        if (IsDialogSlot(w, index)) return (LONG)GetWindowLongPtrA(hwnd, index);
        if (!ExtraRange(w, index, 4)) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v;
        memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    return (LONG)GetWindowLongPtrA(hwnd, index);
}

// Common body of the 32-bit and pointer-sized setters; `width` says how many bytes the caller
// means. Plain fields are exchanged under the lock and returned at once. Only style changes go on
// to the second part, because they need messages.
static LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t width) {
    DWORD oldStyle = 0, newStyle = 0;
    bool styleChange = false;
    LONG_PTR old = 0;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // These slots hold pointers. Writing four bytes would mix half of the new value with half
        // of the old one.
        if (IsDialogSlot(w, index)) width = sizeof(LONG_PTR);
        switch (index) {
        case GWLP_WNDPROC:
            old = (LONG_PTR)w->proc;
            w->proc = (WNDPROC)value;
            return old;
        case GWLP_HINSTANCE:
            old = (LONG_PTR)w->instance;
            w->instance = (HINSTANCE)value;
            return old;
        case GWLP_HWNDPARENT:
            old = (LONG_PTR)w->owner;
            // Changes the owner of a top-level window only; a child's parent is changed by
            // SetParent, which also moves it between lists.
            if (w->parent == nullptr) w->owner = (HWND)value;
            return old;
        case GWL_STYLE:
        case GWL_EXSTYLE:
            oldStyle = index == GWL_STYLE ? w->style : w->exStyle;
            newStyle = (DWORD)value;
            styleChange = true;
            break;
        case GWLP_USERDATA:
            old = w->userData;
            // A 32-bit value is sign-extended, so 0xFFFFFFFF reads back as -1 through either
            // getter.
            w->userData = width == 4 ? (LONG_PTR)(LONG)value : value;
            return old;
        case GWLP_ID:
            old = (LONG_PTR)w->id;
            w->id = (UINT_PTR)value;
            return old;
        default:
            if (!ExtraRange(w, index, width)) {
                SetLastError(ERROR_INVALID_INDEX);
                return 0;
            }
            if (width == 4) {
                LONG o, v = (LONG)value;
                memcpy(&o, w->extra.data() + index, 4);
                memcpy(w->extra.data() + index, &v, 4);
                return o;
            }
            memcpy(&old, w->extra.data() + index, sizeof(old));
            memcpy(w->extra.data() + index, &value, sizeof(value));
            return old;
        }
    }
    if (styleChange) {
        struct STYLESTRUCT {
            DWORD styleOld, styleNew;
        } ss = {oldStyle, newStyle};
        // The handler may edit styleNew, and it is the edited value that gets stored below.
        SendMessageA(hwnd, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            if (w == nullptr) return 0;
            if (index == GWL_STYLE) {
                // Stores the bits and nothing else. The client area and frame follow when
                // SetWindowPos is called with SWP_FRAMECHANGED.
                w->style = ss.styleNew;
            } else {
                w->exStyle = ss.styleNew;
            }
        }
        SendMessageA(hwnd, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
        return (LONG_PTR)(LONG)oldStyle;
    }
    return old;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    return (LONG)SetLong(hwnd, index, value, 4);
}
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return SetLong(hwnd, index, value, sizeof(LONG_PTR));
}

WORD GetWindowWord(HWND hwnd, int index) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    // Covers the extra bytes only; a fixed-field index is negative and gives 0.
    if (w == nullptr || !ExtraRange(w, index, 2)) return 0;
    WORD v;
    memcpy(&v, w->extra.data() + index, 2);
    return v;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    // The text goes through the window procedure, so a window with its own idea of text can handle
    // it. Null is sent as an empty string, so a handler does not have to expect a null pointer.
    return SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)(text != nullptr ? text : "")) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int size) {
    if (text == nullptr || size <= 0) return 0;
    // Makes the buffer a valid empty string even if the window is gone or does not answer.
    text[0] = 0;
    if (!IsWindow(hwnd)) return 0;
    return (int)SendMessageA(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)text);
}

int GetWindowTextLengthA(HWND hwnd) {
    return (int)SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

static std::string PropKey(LPCSTR name) {
    // Integer names become "#n" text, so both kinds share one map and 5 and "#5" are the same
    // property. String names are compared exactly, case included. Callers reject null beforehand,
    // since it would pass as the integer 0.
    return IS_INTRESOURCE(name) ? "#" + std::to_string((ULONG_PTR)name) : std::string(name);
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return FALSE;
    // A second call with the same name replaces the value; the former handle is not released here.
    w->props[PropKey(name)] = data;
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = w->props.find(PropKey(name));
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || name == nullptr) return nullptr;
    auto it = w->props.find(PropKey(name));
    if (it == w->props.end()) return nullptr;
    HANDLE h = it->second;
    w->props.erase(it);
    // The handle is only taken off the window. Releasing what it refers to is left to the caller.
    return h;
}

// ---- position, size and z-order

// Moves a window within its z-order list. after: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST or a sibling.
static void Reorder(CWnd* w, HWND after) {
    // Works on one list: the parent's children or the top-level windows. It runs under the
    // caller's lock and marks nothing for repaint.
    std::vector<HWND>* list;
    if (w->parent != nullptr) {
        CWnd* p = Find(w->parent);
        if (p == nullptr) return;
        list = &p->children;
    } else {
        list = &State().topLevel;
    }
    if (w->parent == nullptr) {
        // The two special values change the style first, and the position below is then worked out
        // from the new style. Children have no topmost band.
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    }
    // Taken out before a place is searched, so positions are computed as if the window were not
    // there and it cannot end up in the list twice.
    list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
    auto isTopmost = [&](HWND h) {
        CWnd* t = Find(h);
        return t != nullptr && (t->exStyle & WS_EX_TOPMOST);
    };
    auto pos = list->begin();
    if (after == HWND_BOTTOM) {
        pos = list->end();
        if (w->parent == nullptr && (w->exStyle & WS_EX_TOPMOST)) {
            // Even at the bottom a topmost window stays above the normal ones: it goes to the end
            // of its band.
            pos = std::find_if(list->begin(), list->end(), [&](HWND h) { return !isTopmost(h); });
        }
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (w->parent == nullptr && !(w->exStyle & WS_EX_TOPMOST))
            pos = std::find_if(list->begin(), list->end(), [&](HWND h) { return !isTopmost(h); });
    } else {
        auto it = std::find(list->begin(), list->end(), after);
        // "After" a sibling means directly beneath it. If the sibling is not in this list the
        // window goes to the front.
        pos = it == list->end() ? list->begin() : it + 1;
        if (w->parent == nullptr) {
            // Keep the topmost band above the rest.
            auto band = std::find_if(list->begin(), list->end(), [&](HWND h) { return !isTopmost(h); });
            // The wanted place is pulled to the band's border when it would mix the two groups. In
            // [T1, T2, A, B], a normal window placed after T1 would land at 1; the band ends at 2,
            // so it goes to 2.
            if ((w->exStyle & WS_EX_TOPMOST) && pos > band) pos = band;
            if (!(w->exStyle & WS_EX_TOPMOST) && pos < band) pos = band;
        }
    }
    list->insert(pos, w->hwnd);
    // Owned top-level windows stay above their owner.
    if (w->parent == nullptr) {
        // Gathered first because the moves below change the list being walked.
        std::vector<HWND> owned;
        for (HWND h : *list) {
            CWnd* o = Find(h);
            if (o != nullptr && o->owner == w->hwnd) owned.push_back(h);
        }
        for (HWND h : owned) {
            // Searched anew each time, since erasing and inserting make the earlier iterators
            // invalid. With a dialog owned by O, [O, X, dialog] becomes [dialog, O, X].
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
    // `rect` is in the same coordinates as the window's own rect: the screen's for a top-level
    // window, the parent's client area for a child.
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
            // Shifts the overlap from the parent's client coordinates into the sibling's own,
            // allowing for its frame as well.
            OffsetRect(&overlap, -s->rect.left - s->client.left, -s->rect.top - s->client.top);
            InvalidateRect(h, &overlap, TRUE);
        }
    }
}

// The one path by which place, size, order and visibility change. It settles the request, lets the
// window alter it, applies it under the lock, has the client area recalculated, works out what to
// repaint, then deals with focus and activation and reports the result. `pos` carries the live
// request, so after the first message its flags count and not the `flags` argument.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS pos = {hwnd, insertAfter, x, y, cx, cy, flags};
    RECT oldRect, oldClient;
    DWORD oldStyle;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w == Desktop()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        oldRect = w->rect;
        oldClient = w->client;
        oldStyle = w->style;
        if (flags & SWP_NOMOVE) {
            // Fills in the current values, so a WM_WINDOWPOSCHANGING handler sees the true place
            // even if the caller passed zeros.
            pos.x = oldRect.left;
            pos.y = oldRect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = oldRect.right - oldRect.left;
            pos.cy = oldRect.bottom - oldRect.top;
        }
        // Requests that change nothing lose their flag, so `shown` and `hidden` below mean a real
        // change of state.
        if ((flags & SWP_SHOWWINDOW) && (oldStyle & WS_VISIBLE)) pos.flags &= ~SWP_SHOWWINDOW;
        if ((flags & SWP_HIDEWINDOW) && !(oldStyle & WS_VISIBLE)) pos.flags &= ~SWP_HIDEWINDOW;
        // Activation belongs to top-level windows.
        if (w->parent != nullptr) pos.flags |= SWP_NOACTIVATE;
    }
    if (!(pos.flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
    // Clamped after the message, because the handler may have written any size.
    pos.cx = std::max(0, pos.cx);
    pos.cy = std::max(0, pos.cy);
    bool sized, moved, shown, hidden;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) {
            RECT r = {pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
            // The handler may have changed x and y while SWP_NOMOVE is still set; the old corner
            // wins then. The size is treated the same way below.
            if (pos.flags & SWP_NOMOVE) OffsetRect(&r, oldRect.left - r.left, oldRect.top - r.top);
            if (pos.flags & SWP_NOSIZE) {
                r.right = r.left + (oldRect.right - oldRect.left);
                r.bottom = r.top + (oldRect.bottom - oldRect.top);
            }
            w->rect = r;
        }
        // Compares the actual rectangles and not the flags, so a call that repeats the current
        // place counts as neither moved nor sized.
        sized = (w->rect.right - w->rect.left) != (oldRect.right - oldRect.left) ||
                (w->rect.bottom - w->rect.top) != (oldRect.bottom - oldRect.top);
        moved = w->rect.left != oldRect.left || w->rect.top != oldRect.top;
        // Placing a window after itself would have no meaning, since it is taken off the list
        // first.
        if (!(pos.flags & SWP_NOZORDER) && pos.hwndInsertAfter != hwnd) Reorder(w, pos.hwndInsertAfter);
        shown = (pos.flags & SWP_SHOWWINDOW) != 0;
        hidden = (pos.flags & SWP_HIDEWINDOW) != 0;
        if (shown) w->style |= WS_VISIBLE;
        if (hidden) w->style &= ~WS_VISIBLE;
    }
    // Sends a message and so must run unlocked. It also has to come before the new client
    // rectangle is read and compared.
    if (sized || (pos.flags & SWP_FRAMECHANGED)) CalcClient(hwnd);
    RECT newRect, newClient;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr) return FALSE;
        newRect = w->rect;
        newClient = w->client;
        bool visibleNow = IsReallyVisible(w);
        // Taken from the style saved at the start. A minimized window covered nothing on the
        // screen, so it leaves nothing to uncover.
        bool wasVisible = (oldStyle & WS_VISIBLE) != 0 && !(oldStyle & WS_MINIMIZE);
        bool redraw = !(pos.flags & SWP_NOREDRAW);
        if (w->parent == nullptr) {
            // The backing picture must have the new size before anything is painted into it or
            // composed from it.
            if (visibleNow) EnsureSurface(w);
            // For a top-level window both the old and the new place are composed again. Windows
            // beneath need no repaint because their pixels are still in their own surfaces.
            if (wasVisible && (moved || sized || hidden || !(pos.flags & SWP_NOZORDER)))
                MarkComposeDirty(oldRect);
            if (visibleNow) MarkComposeDirty(newRect);
        } else if (redraw) {
            // Children share one surface, so the parent and overlapped siblings have to paint what
            // the child uncovers.
            if (wasVisible && (moved || sized || hidden)) ExposeArea(w, oldRect);
        }
        bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                           (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
        if (visibleNow && redraw) {
            // Decides between a full repaint and strips. A child repaints after any move, as its
            // pixels sit at fixed places in the shared surface; a top-level window takes its
            // surface along and does not need to.
            bool whole =
                shown || (w->parent != nullptr && (moved || sized)) || (pos.flags & SWP_FRAMECHANGED) ||
                (clientSized && (w->cls->style & (CS_HREDRAW | CS_VREDRAW))) || (pos.flags & SWP_NOCOPYBITS);
            if (whole) {
                RedrawWindow(hwnd, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            } else if (clientSized) {
                // Only the newly uncovered strips need painting.
                LONG newW = newClient.right - newClient.left, newH = newClient.bottom - newClient.top;
                LONG oldW = oldClient.right - oldClient.left, oldH = oldClient.bottom - oldClient.top;
                RECT strip;
                if (newW > oldW) {
                    // Growing from 200x100 to 250x120 invalidates {200,0,250,120} and, below,
                    // {0,100,250,120}. Shrinking uncovers nothing in the window itself.
                    strip = RECT{oldW, 0, newW, newH};
                    InvalidateRect(hwnd, &strip, TRUE);
                }
                if (newH > oldH) {
                    strip = RECT{0, oldH, newW, newH};
                    InvalidateRect(hwnd, &strip, TRUE);
                }
                // The frame sits around the client area, so it has to be drawn again although most
                // of the content is kept.
                w->needFrame = true;
                WakeQueue(w->threadId);
            }
        }
        if (clientSized) {
            // These two flags tell the WM_WINDOWPOSCHANGED handler whether the client area changed
            // size or place. They are set from the measured result, overriding whatever the caller
            // passed.
            pos.flags &= ~SWP_NOCLIENTSIZE;
        } else {
            pos.flags |= SWP_NOCLIENTSIZE;
        }
        POINT oldOrigin = {oldRect.left + oldClient.left, oldRect.top + oldClient.top};
        POINT newOrigin = {newRect.left + newClient.left, newRect.top + newClient.top};
        if (oldOrigin.x == newOrigin.x && oldOrigin.y == newOrigin.y) {
            pos.flags |= SWP_NOCLIENTMOVE;
        } else {
            pos.flags &= ~SWP_NOCLIENTMOVE;
        }
        // Last step under the lock: open DCs take up the new surface, origin and limits, which are
        // all final by now.
        RefreshDCs(hwnd);
    }
    // The closing message reports what really came about, after the handler's edits and the
    // clamping.
    pos.x = newRect.left;
    pos.y = newRect.top;
    pos.cx = newRect.right - newRect.left;
    pos.cy = newRect.bottom - newRect.top;
    if (hidden) {
        // A hidden window gives up focus and activation.
        HWND focus = GetFocus();
        if (focus == hwnd || IsChild(hwnd, focus)) {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            HWND parent = w != nullptr ? w->parent : nullptr;
            // Released before SetFocus, which sends messages. The focus goes to the parent, or to
            // no window when a top-level one is hidden.
            hold.unlock();
            SetFocus(parent);
        }
        if (GetActiveWindow() == hwnd) ActivateWindow(nullptr, false);
    }
    if (shown && !(pos.flags & SWP_NOACTIVATE)) ActivateWindow(hwnd, false);
    // Bringing an already visible top-level window forward also activates it, unless the caller
    // forbade it or left the z-order alone.
    if (!(pos.flags & SWP_NOACTIVATE) && !shown && !hidden && !(pos.flags & SWP_NOZORDER)) {
        bool top = false;
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            top = w != nullptr && w->parent == nullptr && (w->style & WS_VISIBLE);
        }
        if (top) ActivateWindow(hwnd, false);
    }
    SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    // Without SWP_NOACTIVATE, so a visible top-level window is activated as well as raised.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Turns the show commands into style bits plus one SetWindowPos call. The state is read once at
// the start, because the messages sent on the way change it; the return value is the visibility
// from before the call.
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
            // The normal place is saved only when coming from a normal state. A maximized window's
            // rect fills the screen, and its normal place is already in `restore`.
            if (!maximized) w->restore = w->rect;
            w->style |= WS_MINIMIZE;
            w->style &= ~WS_MAXIMIZE;
            // Marked here because SetWindowPos will find the window already minimized and take it
            // for one that covered nothing.
            MarkComposeDirty(w->rect);
        }
        if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (GetActiveWindow() == hwnd || IsChild(hwnd, GetFocus())) ActivateWindow(nullptr, false);
        // The window's rectangle keeps its size while minimized, so nothing else would report this
        // change.
        if (!minimized) SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SW_MAXIMIZE: {
        if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
        {
            Hold hold(Lock());
            CWnd* w = Find(hwnd);
            // Only a normal window has a place worth saving; in the other two states `restore` is
            // left as it is.
            if (!minimized && !maximized) w->restore = w->rect;
            w->style &= ~WS_MINIMIZE;
            w->style |= WS_MAXIMIZE;
        }
        RECT area = child ? RECT{} : RECT{0, 0, ScreenWidth(), ScreenHeight()};
        // A child fills its parent's client area. That rectangle starts at (0,0), which is just
        // how a child's position is expressed.
        if (child) GetClientRect(GetParent(hwnd), &area);
        // SWP_FRAMECHANGED has the client area recalculated even if the window already had this
        // size.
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
                    // With both bits set only the minimizing is undone, and the window goes back
                    // to being maximized.
                    w->style |= WS_MAXIMIZE;
                } else {
                    // Read again under the lock, since the place may have been set anew after the
                    // copy at the top was taken.
                    restore = w->restore;
                }
            }
            if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
            if (minimized && maximized) {
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate);
            } else if (IsRectEmpty(&restore)) {
                // A window created minimized or maximized already has the bit at its first
                // ShowWindow, so no normal place was saved. It is then shown where it is and not
                // shrunk to nothing.
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate);
            } else {
                SetWindowPos(hwnd, HWND_TOP, restore.left, restore.top, restore.right - restore.left,
                             restore.bottom - restore.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
            }
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            // Leaving the minimized state may keep the rectangle's size, so WM_SIZE is sent
            // explicitly to tell the window it is back.
            if (minimized) {
                RECT c;
                GetClientRect(hwnd, &c);
                SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
            }
            break;
        }
        // A window that is neither minimized nor maximized only needs showing.
        [[fallthrough]];
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    default:
        if (wasVisible) {
            // For a window already visible SW_SHOW can still make it the active one; the other
            // commands leave it alone.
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

// Minimizes the window. It stays alive, and OpenIcon brings it back.
BOOL CloseWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    // The handle may come from FindWindowA and belong to another running copy, in which case it is
    // not in this program's map.
    if (InstanceLinkIsRemote(hwnd)) return InstanceLinkGetPlacement(hwnd, placement);
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || placement == nullptr) return FALSE;
    placement->flags = 0;
    // Hidden is tested first, so a window that is hidden and minimized reports SW_HIDE.
    placement->showCmd = !(w->style & WS_VISIBLE)   ? SW_HIDE
                         : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // For a minimized or maximized window this is the place it will return to, not the one it has
    // now.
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
        // The place is only noted here. If showCmd then asks for the normal state, ShowWindow
        // reads `restore` and moves the window there.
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
    // In order of first mention, with at most one entry per window. BeginDeferWindowPos allocates
    // the batch and EndDeferWindowPos frees it, so each batch has to be ended exactly once.
    std::vector<WINDOWPOS> moves;
};

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* batch = new CDeferBatch;
    // The count is a hint for the allocation; more windows than announced may be added.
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
            // A later request for the same window replaces the earlier one completely but keeps
            // its turn in the order.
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
        // The window may have been destroyed since it was added, perhaps by a handler run for an
        // earlier move of this same batch.
        if (IsWindow(m.hwnd)) SetWindowPos(m.hwnd, m.hwndInsertAfter, m.x, m.y, m.cx, m.cy, m.flags);
    }
    delete b;
    return TRUE;
}

// Turns a wanted client rectangle into the window rectangle around it. {0,0,640,480} with a sizing
// frame, a caption and no menu becomes {-4,-22,644,484}, that is 648x506.
BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
    if (rc == nullptr) return FALSE;
    // Matches CreateWindowExA, which gives such windows a caption as well.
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
    // Reports success but holds no drawing back.
    return TRUE;
}

// ---- coordinates and structure

BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || rc == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The desktop is measured from the screen at the time of the call and not from its stored
    // rectangle.
    if (w == Desktop()) {
        *rc = RECT{0, 0, ScreenWidth(), ScreenHeight()};
        return TRUE;
    }
    *rc = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rc) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || rc == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w == Desktop()) {
        *rc = RECT{0, 0, ScreenWidth(), ScreenHeight()};
        return TRUE;
    }
    *rc = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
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
    // Both widths are measured from the finished rectangles, on the left and at the bottom,
    // because the top side would include caption and menu.
    info->cxWindowBorders = (UINT)(c.left - info->rcWindow.left);
    info->cyWindowBorders = (UINT)(info->rcWindow.bottom - c.bottom);
    info->atomWindowType = w->cls != nullptr ? w->cls->atom : 0;
    info->wCreatorVersion = 0x0500;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || pt == nullptr) return FALSE;
    // The desktop's client area is the screen, so the point stays as it is.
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

// A null handle stands for screen coordinates. One shift, the difference of the two client
// origins, is applied to every point.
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
    // Packs both shifts into 16 bits each. Two areas with the same origin give 0, the same value
    // as an unknown window.
    return MAKELONG((WORD)(SHORT)dx, (WORD)(SHORT)dy);
}

// The deepest visible, enabled child under a screen point.
static HWND DeepestChild(CWnd* w, POINT pt) {
    // Goes down one level per round. `pt` stays in screen coordinates and is converted anew for
    // each window.
    for (;;) {
        POINT o = ClientOrigin(w);
        POINT local = {pt.x - o.x, pt.y - o.y};
        RECT cr = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        // Over the frame or caption the window itself is the answer, as children live only in the
        // client area.
        if (!PtInRect(&cr, local)) return w->hwnd;
        CWnd* hit = nullptr;
        for (HWND h : w->children) {
            CWnd* c = Find(h);
            // Hidden and transparent children let the point through to whatever lies below them.
            if (c == nullptr || !(c->style & WS_VISIBLE) || (c->exStyle & WS_EX_TRANSPARENT)) continue;
            if (PtInRect(&c->rect, local)) {
                hit = c;
                // The list starts with the topmost child, so the first match is the one seen.
                break;
            }
        }
        if (hit == nullptr) return w->hwnd;
        // A disabled child does not take the point, nor does a sibling beneath it; the parent gets
        // it.
        if (hit->style & WS_DISABLED) return w->hwnd;
        w = hit;
    }
}

HWND WindowFromPoint(POINT pt) {
    Hold hold(Lock());
    EnsureInit();
    for (HWND h : State().topLevel) {
        CWnd* w = Find(h);
        if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
        if (PtInRect(&w->rect, pt)) return DeepestChild(w, pt);
    }
    // No top-level window covers the point, so it belongs to the desktop.
    return Desktop()->hwnd;
}

// Takes client coordinates of the parent and looks one level deep. Hidden and disabled children
// count here, unlike in WindowFromPoint.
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

// Apart from the screen size these are fixed numbers. The frame sizes 1, 3 and 4 equal the borders
// in FrameMetrics and have to be changed together with them.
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
    // FrameMetrics reads this one, so changing it moves the client area of every window computed
    // with a menu.
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return 1;
    default: return 0;
    }
}

HWND GetParent(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr) return nullptr;
    if (w->parent != nullptr) return w->parent;
    // A top-level window reports its owner only if it is a popup; an owned overlapped window gives
    // null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves a window between the top-level list and a parent's children while keeping its place on the
// screen. Returns the former parent, the desktop standing for none, or null if refused.
HWND SetParent(HWND hwnd, HWND parent) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    if (w == nullptr || w == Desktop()) return nullptr;
    if (parent == Desktop()->hwnd) parent = nullptr;
    CWnd* p = parent != nullptr ? Find(parent) : nullptr;
    // A window must not come to lie inside itself. The loops that climb the parent links would
    // never end on such a ring.
    if (parent != nullptr && (p == nullptr || parent == hwnd || IsDescendant(hwnd, parent))) return nullptr;
    HWND old = w->parent != nullptr ? w->parent : Desktop()->hwnd;
    // Has to be measured before the links change, because it depends on the old parent.
    RECT screen = ScreenRect(w);
    if (w->parent != nullptr) {
        if (CWnd* op = Find(w->parent))
            op->children.erase(std::remove(op->children.begin(), op->children.end(), hwnd),
                               op->children.end());
    } else {
        auto& top = State().topLevel;
        top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
        MarkComposeDirty(w->rect);
        // As a child it will draw into the surface of its new top-level window; if it stays
        // top-level, a new one is made on demand.
        FreeSurface(w);
    }
    if (p != nullptr) {
        w->parent = parent;
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
        p->children.insert(p->children.begin(), hwnd);
        POINT o = ClientOrigin(p);
        // A window at screen (114,132) put into a parent whose client area starts at (104,122)
        // gets the place (10,10).
        OffsetRect(&screen, -o.x, -o.y);
        w->rect = screen;
    } else {
        w->parent = nullptr;
        w->style &= ~WS_CHILD;
        w->style |= WS_POPUP;
        w->rect = screen;
        State().topLevel.insert(State().topLevel.begin(), hwnd);
    }
    // Open DCs still point at the former surface, those of the descendants included.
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
    // Gives the desktop for a top-level window, where GetParent gives null or the owner.
    case GA_PARENT: return w->parent != nullptr ? w->parent : Desktop()->hwnd;
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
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
    // The front of the list is the topmost child.
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return w->parent == nullptr ? w->owner : nullptr;
    std::vector<HWND>* list;
    if (w == Desktop()) return nullptr;
    if (w->parent != nullptr) {
        CWnd* p = Find(w->parent);
        if (p == nullptr) return nullptr;
        list = &p->children;
    } else {
        list = &State().topLevel;
    }
    if (list->empty()) return nullptr;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (command) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // "Next" means further down in the z-order, towards the end of the list.
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    Hold hold(Lock());
    if (hwnd == nullptr || hwnd == Desktop()->hwnd)
        return State().topLevel.empty() ? nullptr : State().topLevel.front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT command) {
    return GetWindow(hwnd, command);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (proc == nullptr) return FALSE;
    std::vector<HWND> list;
    {
        Hold hold(Lock());
        EnsureInit();
        // The callback runs unlocked on this copy, so it may create, destroy or reorder windows
        // freely. Windows that vanish meanwhile are skipped, and new ones are not seen.
        list = State().topLevel;
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    if (proc == nullptr) return FALSE;
    std::vector<HWND> list;
    {
        Hold hold(Lock());
        EnsureInit();
        for (HWND h : State().topLevel) {
            CWnd* w = Find(h);
            if (w != nullptr && w->threadId == threadId) list.push_back(h);
        }
    }
    // As in EnumWindows, a FALSE from the callback ends the walk and becomes the result.
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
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
        while (!stack.empty()) {
            HWND h = stack.back();
            stack.pop_back();
            list.push_back(h);
            // Pushed in reverse so that the topmost child is popped first. For A with a child A1,
            // followed by B, the order is A, A1, B.
            if (CWnd* c = Find(h)) stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
        }
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

namespace user {
// A local top-level window by class and caption.
HWND FindLocalWindow(HWND after, LPCSTR className, LPCSTR windowName) {
    Hold hold(Lock());
    EnsureInit();
    CWndClass* cls = nullptr;
    if (className != nullptr) {
        cls = FindClass(className, nullptr);
        // An unknown class cannot have windows, and going on with a null class would match all of
        // them.
        if (cls == nullptr) return nullptr;
    }
    // The search starts behind `after`; if that window is not in the list, nothing is found.
    bool passed = after == nullptr;
    for (HWND h : State().topLevel) {
        if (!passed) {
            passed = h == after;
            continue;
        }
        CWnd* w = Find(h);
        // A window on its way out is no longer offered to a searcher.
        if (w == nullptr || w->destroying) continue;
        if (cls != nullptr && w->cls != cls) continue;
        // Compares the stored caption exactly, case included, without sending WM_GETTEXT.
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

// Looks through this program's windows only; the other running copies are asked by FindWindowA
// alone. With a real parent just its direct children are searched.
HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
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
    if (processId != nullptr) *processId = GetCurrentProcessId();
    return w->threadId;
}

// ---- painting

// Adds a rectangle (client coordinates, null for all) to a window's update area, and to the
// children it covers when the window does not clip them.
static void AddUpdate(CWnd* w, const RECT* rc, bool erase, bool allChildren, bool noChildren) {
    // The update area is kept as one bounding box in client coordinates and cannot reach outside
    // the client area. Visibility of the window itself is not asked for: a hidden one collects its
    // updates, and the paint search passes over it until it shows.
    RECT full = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT r = full;
    if (rc != nullptr) IntersectRect(&r, rc, &full);
    if (!IsRectEmpty(&r)) {
        if (IsRectEmpty(&w->update)) {
            w->update = r;
        } else {
            UnionRect(&w->update, &w->update, &r);
        }
        w->needPaint = true;
        if (erase) w->needErase = true;
        // The owning thread may be waiting for messages; it has to wake up to find the paint due.
        WakeQueue(w->threadId);
    }
    if (noChildren) return;
    // Such a window does not draw over its children, so they keep their pixels unless the caller
    // asked for all of them.
    if (!allChildren && (w->style & WS_CLIPCHILDREN)) return;
    for (HWND h : w->children) {
        CWnd* c = Find(h);
        if (c == nullptr || !(c->style & WS_VISIBLE)) continue;
        RECT overlap;
        if (!IntersectRect(&overlap, &c->rect, &r)) continue;
        // Moves the overlap into the child's client area. A frameless child at {10,10,60,40} under
        // the area {0,0,30,30} overlaps in {10,10,30,30} and updates {0,0,20,20}.
        OffsetRect(&overlap, -c->rect.left - c->client.left, -c->rect.top - c->client.top);
        if (allChildren) c->needFrame = true;
        // When everything is asked for, null is passed on so that each child updates its full
        // client area and not just the overlap.
        AddUpdate(c, allChildren && rc == nullptr ? nullptr : &overlap, erase, allChildren, false);
    }
}

static void InvalidateAll(bool erase) {
    for (HWND h : State().topLevel) {
        CWnd* w = Find(h);
        if (w == nullptr) continue;
        w->needFrame = true;
        AddUpdate(w, nullptr, erase, true, false);
    }
    // Marks the screen itself as well, so the background between the windows is renewed too.
    State().composeAll = true;
    for (auto& [id, w] : State().windows) {
        (void)id;
        WakeQueue(w->threadId);
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
    Hold hold(Lock());
    EnsureInit();
    // No window, or the desktop, means all windows of the program.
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
    // Updates are kept as boxes, so a region is widened to the rectangle around it.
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
        // Cutting {0,0,100,40} from {0,0,100,100} leaves {0,40,100,100}. Cutting {20,20,40,40}
        // from its middle leaves the box as it was, because the rest is not a rectangle.
        if (SubtractRect(&out, &w->update, rc)) {
            w->update = out;
        } else {
            RECT overlap;
            // SubtractRect also reports failure when nothing remains, so full cover is recognised
            // separately.
            if (IntersectRect(&overlap, &w->update, rc) && EqualRect(&overlap, &w->update))
                w->update = RECT{};
        }
    }
    // With no area left the paint and erase requests are dropped as well; otherwise an empty
    // WM_PAINT would follow.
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
        // Only looked at under the lock; the erase itself is a message and is sent after it is
        // released. The update area stays pending in any case.
        sendErase = erase && any && w->needErase;
    }
    if (sendErase) {
        HDC hdc = GetDC(hwnd);
        LRESULT done = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0);
        ReleaseDC(hwnd, hdc);
        Hold hold(Lock());
        // A nonzero answer means the handler has erased the background. With zero the request
        // stays for BeginPaint.
        if (CWnd* w = Find(hwnd); w != nullptr && done) w->needErase = false;
    }
    return any;
}

// Declared ahead because RedrawWindow needs it, while it leads back to the update functions above.
static void PaintNow(HWND hwnd, bool children, bool eraseOnly);

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
    RECT box;
    // A rectangle takes precedence; the region is used only without one, and then as its bounding
    // box.
    if (rc == nullptr && rgn != nullptr && GetRgnBox(rgn, &box) != ERROR) rc = &box;
    {
        Hold hold(Lock());
        EnsureInit();
        if (hwnd == nullptr || hwnd == Desktop()->hwnd) {
            if (flags & RDW_INVALIDATE) InvalidateAll((flags & RDW_ERASE) != 0);
            // The painting below sends messages, so the lock goes first and the list is copied
            // under a fresh one.
            hold.unlock();
            if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
                std::vector<HWND> top;
                {
                    Hold again(Lock());
                    top = State().topLevel;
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
            // Asks for a WM_PAINT even though the update area may be empty.
            w->internalPaint = true;
            WakeQueue(w->threadId);
        }
        if (flags & RDW_VALIDATE) {
            ValidateRect(hwnd, rc);
            if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
            if (flags & RDW_NOFRAME) w->needFrame = false;
            if (flags & RDW_NOERASE) w->needErase = false;
        }
    }
    // Reached with the lock released. Without RDW_UPDATENOW only frames and backgrounds are
    // brought up to date, and WM_PAINT comes later.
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
        if (w == nullptr || !IsReallyVisible(w)) return;
        paint = w->needPaint || w->internalPaint;
        frame = w->needFrame;
        // Bottom to top, so that an upper sibling paints after those it covers. Copied, as the
        // handlers may change the list.
        kids.assign(w->children.rbegin(), w->children.rend());
    }
    if (eraseOnly) {
        if (frame) {
            SendMessageA(hwnd, WM_NCPAINT, 1, 0);
            Hold hold(Lock());
            if (CWnd* w = Find(hwnd)) w->needFrame = false;
        }
        // Called for its side effect: with TRUE it sends the erase message if one is due.
        GetUpdateRect(hwnd, nullptr, TRUE);
    } else if (paint || frame) {
        if (paint) {
            {
                Hold hold(Lock());
                // Cleared before the message, so a handler that does not call BeginPaint is not
                // asked for the same internal paint again and again.
                if (CWnd* w = Find(hwnd)) w->internalPaint = false;
            }
            SendMessageA(hwnd, WM_PAINT, 0, 0);
        } else {
            // Only the frame is due. When WM_PAINT is sent instead, BeginPaint takes care of the
            // frame.
            SendMessageA(hwnd, WM_NCPAINT, 1, 0);
            Hold hold(Lock());
            if (CWnd* w = Find(hwnd)) w->needFrame = false;
        }
    }
    if (children)
        for (HWND c : kids) PaintNow(c, true, eraseOnly);
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    PaintNow(hwnd, true, false);
    // Composes straight away, so the result is on the screen when the call returns and not at some
    // later turn of the message loop.
    UserComposeScreen();
    return TRUE;
}

namespace user {
// Finds the next window of a thread that has painting to do, or null. A filter restricts it to
// that window and its descendants. It walks the live lists without taking the lock.
HWND FindPaintWindow(DWORD threadId, HWND filter) {
    // Parents before children; top-level windows bottom to top.
    std::vector<HWND> order;
    for (auto it = State().topLevel.rbegin(); it != State().topLevel.rend(); ++it) order.push_back(*it);
    for (size_t i = 0; i < order.size(); ++i) {
        CWnd* w = Find(order[i]);
        // Leaving out an invisible window leaves out its children too, as they are added only
        // further down.
        if (w == nullptr || !IsReallyVisible(w)) continue;
        if (w->threadId == threadId && (w->needPaint || w->internalPaint || w->needFrame) &&
            (filter == nullptr || filter == w->hwnd || IsDescendant(filter, w->hwnd)))
            return w->hwnd;
        // Inserted right behind their parent, which makes the growing list a depth-first walk. The
        // index remains good when the vector moves its storage.
        order.insert(order.begin() + (long)i + 1, w->children.rbegin(), w->children.rend());
    }
    return nullptr;
}

bool ThreadNeedsPaint(DWORD threadId) {
    return FindPaintWindow(threadId, nullptr) != nullptr;
}
} // namespace user

// Takes over the pending update, draws the frame if due, opens a DC limited to the update area and
// has the background erased. This is where a window becomes valid again, which is why EndPaint
// only releases the DC.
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
        // Everything is cleared before any message or drawing, so an invalidation made during
        // painting is kept for the next WM_PAINT.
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
    if (erase && !IsRectEmpty(&update))
        ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, (WPARAM)hdc, 0) ? FALSE : TRUE;
    else if (!erase)
        ps->fErase = FALSE;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps == nullptr || ps->hdc == nullptr) return FALSE;
    ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

// No pixels are shifted: the distances and rectangles are unused, and the whole client area is
// painted again at its new scroll position.
BOOL ScrollWindow(HWND hwnd, int, int, const RECT*, const RECT*) {
    return InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- the layer's reset for tests

void UserResetForTests() {
    // A copy, because each DestroyWindow call below alters the live list and can take owned
    // windows along. That is also why every handle is tested before use.
    std::vector<HWND> top;
    {
        Hold hold(Lock());
        EnsureInit();
        top = State().topLevel;
    }
    for (HWND h : top) {
        if (IsWindow(h)) {
            bool mine;
            {
                Hold hold(Lock());
                CWnd* w = Find(h);
                mine = w != nullptr && w->threadId == GetCurrentThreadId();
                // DestroyWindow refuses windows of other threads, so the calling thread first
                // makes itself their owner.
                if (w != nullptr && !mine) w->threadId = GetCurrentThreadId();
            }
            DestroyWindow(h);
        }
    }
    Hold hold(Lock());
    CUserState& s = State();
    s.timers.clear();
    auto& classes = s.classes;
    // Comes after the windows, which hold pointers to their classes. erase returns the next
    // element, so the iterator moves on only in the other branch.
    for (auto it = classes.begin(); it != classes.end();) {
        if ((*it)->builtIn) {
            ++it;
        } else {
            delete *it;
            it = classes.erase(it);
        }
    }
    s.composeAll = true;
    s.cascade = 0;
    // Other layers' tests may have put their own drawing hooks in.
    GdiSetWindowHooks(QueryHook, ReleaseHook);
    DisplaySetInputNotify([](void*) { WakeAllQueues(); }, nullptr);
    // The screen may have another size by now, and the desktop's rectangle was measured only at
    // the start.
    s.desktop.rect = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    s.desktop.client = s.desktop.rect;
    if (CQueue* q = CurrentQueue()) {
        // Messages and a quit request left over from one test would otherwise end the next one's
        // message loop.
        q->posted.clear();
        q->quit = false;
        q->quitCode = 0;
    }
}
