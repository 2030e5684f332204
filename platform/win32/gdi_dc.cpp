// GDI device contexts: screen, window, memory, information and printer DCs, the window layer's
// hooks, device capabilities, DC state, coordinates, regions and clipping.
#include <algorithm>
#include <map>
#include <set>
#include <strings.h>

#include "platform/display/screen.h"
#include "platform/win32/gdi_internal.h"
#include "platform/win32/gdi_window.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"

namespace gdi {

// ---- state

static CSurface s_screen;
static std::mutex s_screenLock;

// Both hooks may be null. Without a query hook ApplyTarget fails, so GetDC then works only for the
// null window; without a release hook drawn rectangles are not reported.
static GdiWindowQueryProc s_query = nullptr;
static GdiWindowReleaseProc s_release = nullptr;
// Guards the two maps below. std::mutex is not recursive, so the hooks are called with it
// released: a hook that came back into GetDC would otherwise lock it twice.
static std::mutex s_windowLock;
// Weak pointers keep this map from holding a DC alive after its handle is removed. TrackWindowDC
// prunes the expired ones.
static std::map<HWND, std::vector<std::weak_ptr<CDC>>> s_windowDCs; // live DCs of each window
// The lasting DC of a window whose target reports ownDC. WindowDC hands out the same handle again,
// so its pen, colours and other state carry over between calls.
static std::map<HWND, HDC> s_ownDCs;

static std::mutex s_printerLock;
static std::vector<std::string> s_printers;

// 210 mm / 25.4 * 96 gives 793.7, rounded to 794; 297 mm gives 1122.5, rounded to 1123.
static const LONG kPageWidth = 794; // an A4 page at 96 pixels per inch
static const LONG kPageHeight = 1123;
static const int kScreenDpi = 96;

// The 1 x 1 monochrome bitmap every memory DC starts with.
static std::shared_ptr<CBitmap> DefaultBitmap() {
    // call_once makes concurrent first callers wait until the bitmap is complete and registered.
    // Every later memory DC shares this one object.
    static std::once_flag once;
    static std::shared_ptr<CBitmap> bitmap;
    std::call_once(once, [] {
        bitmap = std::make_shared<CBitmap>();
        bitmap->Allocate(1, 1, 1, nullptr, true);
        bitmap->surface.monochrome = true;
        bitmap->surface.colors[1] = RGBQUAD{255, 255, 255, 0};
        bitmap->surface.numColors = 2;
        bitmap->stock = true;
        AddObject(bitmap);
    });
    return bitmap;
}

// ---- the screen surface

CSurface* ScreenSurface() {
    // Callers keep the returned pointer, so the one static surface is rewritten in place when the
    // framebuffer moves or changes size. DCs that already point at it then see the new pixels
    // without being attached again.
    std::lock_guard<std::mutex> hold(s_screenLock);
    DWORD* pixels = ScreenPixels();
    int w = ScreenWidth(), h = ScreenHeight();
    if (s_screen.bits != reinterpret_cast<BYTE*>(pixels) || s_screen.width != w || s_screen.height != h) {
        s_screen.SetFormat(32, nullptr);
        s_screen.bits = reinterpret_cast<BYTE*>(pixels);
        s_screen.width = w;
        s_screen.height = h;
        // Four bytes a pixel with no padding: a width of 1024 gives a pitch of 4096.
        s_screen.pitch = w * 4;
    }
    return &s_screen;
}

// ---- the DC object

void CDC::UpdateClip() {
    // Rebuilds the effective clip, in surface coordinates, from scratch: visible area, surface
    // bounds, GetDCEx region, then the program's own clip region. It has to run after a change to
    // any of these or to the origin, because drawing and visibility tests read the cached result.
    clip = visible;
    if (surface != nullptr) clip.IntersectRect(RECT{0, 0, surface->width, surface->height});
    if (hasExtra) clip = CRegionData::Combine(clip, extra, excludeExtra ? RGN_DIFF : RGN_AND);
    if (state.hasClip) {
        // The program's region is kept in device coordinates and only a copy is shifted, so it
        // stays right when the window moves. With origin (100, 50), a clip of 0,0,10,10 becomes
        // 100,50,110,60 here.
        CRegionData own = state.clip;
        own.Offset(origin.x, origin.y);
        clip = CRegionData::Combine(clip, own, RGN_AND);
    }
}

void CDC::NoteDrawn(const RECT& rc) {
    // Empty rectangles are dropped first, as min and max would otherwise stretch the bounds
    // towards a place where nothing was drawn.
    if (rc.left >= rc.right || rc.top >= rc.bottom) return;
    if (drawn.left >= drawn.right || drawn.top >= drawn.bottom) {
        drawn = rc;
    } else {
        // Keeps one bounding box, not a list: 0,0,10,10 followed by 20,20,30,30 gives 0,0,30,30,
        // including the untouched part between them.
        drawn.left = std::min(drawn.left, rc.left);
        drawn.top = std::min(drawn.top, rc.top);
        drawn.right = std::max(drawn.right, rc.right);
        drawn.bottom = std::max(drawn.bottom, rc.bottom);
    }
    // The screen is told about the new rectangle alone, not the grown bounds.
    if (onScreen) ScreenMarkDirty(&rc);
}

Rgb CDC::Resolve(COLORREF color) const {
    // The top byte of a COLORREF selects its meaning: 1 is a palette index, 2 asks for the nearest
    // palette entry, and other values are read as plain RGB.
    BYTE kind = BYTE(color >> 24);
    const CPalette* palette = state.palette.get();
    if (kind == 0x01 && palette != nullptr && !palette->entries.empty()) {
        UINT index = color & 0xFFFF;
        // 0x01000005 picks entry 5. An index past the end falls back to entry 0, which exists
        // because the palette was checked for being non-empty.
        const PALETTEENTRY& e = palette->entries[index < palette->entries.size() ? index : 0];
        return (Rgb(e.peRed) << 16) | (Rgb(e.peGreen) << 8) | e.peBlue;
    }
    // With the stock palette selected no matching is done and the colour passes through as plain
    // RGB.
    if (kind == 0x02 && palette != nullptr && !palette->stock && !palette->entries.empty()) {
        const PALETTEENTRY& e = palette->entries[palette->Nearest(RgbFromColorref(color & 0xFFFFFF))];
        return (Rgb(e.peRed) << 16) | (Rgb(e.peGreen) << 8) | e.peBlue;
    }
    return RgbFromColorref(color & 0xFFFFFF);
}

// The DC's whole extent in device coordinates.
static RECT DeviceExtent(const CDC& dc) {
    // The visible box is in surface coordinates, so other kinds of DC subtract the origin: a box
    // of 100,50,300,250 with origin (100, 50) gives 0,0,200,200. Memory and printer DCs use their
    // whole surface.
    RECT box = dc.visible.Box();
    if (dc.dcKind == DCK_MEMORY || dc.dcKind == DCK_PRINTER) {
        if (dc.surface) return RECT{0, 0, dc.surface->width, dc.surface->height};
        return RECT{0, 0, 0, 0};
    }
    return RECT{box.left - dc.origin.x, box.top - dc.origin.y, box.right - dc.origin.x,
                box.bottom - dc.origin.y};
}

static void InitState(CDC& dc) {
    dc.state.pen = std::static_pointer_cast<CPen>(StockObject(BLACK_PEN));
    dc.state.brush = std::static_pointer_cast<CBrush>(StockObject(WHITE_BRUSH));
    dc.state.font = std::static_pointer_cast<CFont>(StockObject(SYSTEM_FONT));
    dc.state.palette = std::static_pointer_cast<CPalette>(StockObject(DEFAULT_PALETTE));
}

void AttachBitmap(CDC& dc, std::shared_ptr<CBitmap> bitmap) {
    // The bitmap goes into the state first because surface points inside it. That shared pointer
    // is what keeps the pixels alive, so the two must be changed together.
    dc.state.bitmap = std::move(bitmap);
    dc.surface = &dc.state.bitmap->surface;
    dc.origin = POINT{0, 0};
    dc.visible.SetRect(RECT{0, 0, dc.surface->width, dc.surface->height});
    dc.UpdateClip();
}

static void AttachScreen(CDC& dc) {
    dc.surface = ScreenSurface();
    dc.onScreen = true;
    dc.origin = POINT{0, 0};
    dc.visible.SetRect(RECT{0, 0, dc.surface->width, dc.surface->height});
    dc.UpdateClip();
}

static HDC Register(std::shared_ptr<CDC> dc) {
    HDC handle = static_cast<HDC>(AddObject(dc));
    // The handle is known only after AddObject. It is stored in the DC because GdiFlush starts
    // from the object and must pass a handle to the release hook.
    dc->handle = handle;
    return handle;
}

DcRef FindDC(HDC hdc) {
    DcRef dc = std::static_pointer_cast<CDC>(FindObject(hdc, KIND_DC));
    if (!dc) return nullptr;
    // A screen that changed size moves its DCs to the new framebuffer.
    if (dc->onScreen) {
        // This call also brings the shared surface up to date for window DCs that draw on the
        // screen. Their visible area comes from the window layer, so only DCs without a window are
        // resized here.
        CSurface* screen = ScreenSurface();
        if (dc->hwnd == nullptr &&
            (screen->width != dc->visible.Box().right || screen->height != dc->visible.Box().bottom)) {
            dc->visible.SetRect(RECT{0, 0, screen->width, screen->height});
            dc->UpdateClip();
        }
    }
    return dc;
}

// ---- window DCs

// Takes a window's target from the window layer into a DC; false when the window is unknown.
static bool ApplyTarget(CDC& dc) {
    if (s_query == nullptr || dc.hwnd == nullptr) return false;
    GdiWindowTarget target = {};
    // A refusal by the hook leaves the DC as it was. The callers decide whether to drop the new DC
    // or detach an old one.
    if (!s_query(dc.hwnd, dc.wholeWindow ? TRUE : FALSE, &target)) return false;
    dc.ownDC = target.ownDC != FALSE;
    // A target with a surface draws into that bitmap; one without draws straight on the screen.
    if (target.surface != nullptr) {
        auto bitmap = Find<CBitmap>(target.surface, KIND_BITMAP);
        if (!bitmap) return false;
        // Holding the bitmap keeps it alive while surface points into it, even if its handle is
        // deleted meanwhile.
        dc.windowSurface = bitmap;
        dc.surface = &bitmap->surface;
        dc.onScreen = false;
    } else {
        dc.windowSurface.reset();
        dc.surface = ScreenSurface();
        dc.onScreen = true;
    }
    dc.origin = target.origin;
    // The extent is the outer limit, and the optional region can only cut it down, for instance
    // where other windows cover it.
    dc.visible.SetRect(target.extent);
    if (target.visible != nullptr) {
        if (auto region = Find<CRegion>(target.visible, KIND_REGION))
            dc.visible = CRegionData::Combine(dc.visible, region->data, RGN_AND);
    }
    dc.UpdateClip();
    return true;
}

static void TrackWindowDC(const std::shared_ptr<CDC>& dc) {
    std::lock_guard<std::mutex> hold(s_windowLock);
    auto& list = s_windowDCs[dc->hwnd];
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<CDC>& w) { return w.expired(); }),
        list.end());
    list.push_back(dc);
}

static HDC WindowDC(HWND hwnd, bool wholeWindow, HRGN clip, DWORD flags) {
    // The null window means the whole screen. Such a DC is not tracked by window; FindDC adjusts
    // it when the screen size changes.
    if (hwnd == nullptr) {
        auto dc = std::make_shared<CDC>();
        dc->dcKind = DCK_SCREEN;
        InitState(*dc);
        AttachScreen(*dc);
        return Register(dc);
    }
    // Only a plain client-area request may reuse the lasting DC. A whole-window or clipped request
    // gets a DC of its own, so its special settings never reach the shared one.
    if (!wholeWindow && clip == nullptr) {
        HDC own = nullptr;
        {
            std::lock_guard<std::mutex> hold(s_windowLock);
            auto it = s_ownDCs.find(hwnd);
            if (it != s_ownDCs.end()) own = it->second;
        }
        if (DcRef dc = own != nullptr ? FindDC(own) : nullptr) {
            // The window may have moved or been resized since the last use, so the target is
            // fetched again. If the handle is gone or the target fails, a new DC is tried below.
            if (ApplyTarget(*dc)) return own;
        }
    }
    auto dc = std::make_shared<CDC>();
    dc->dcKind = DCK_WINDOW;
    dc->hwnd = hwnd;
    // GdiFlush reports only the DCs made by the calling thread.
    dc->thread = GetCurrentThreadId();
    dc->wholeWindow = wholeWindow;
    InitState(*dc);
    // Done before Register, so a failure leaves no handle behind and the object is freed on
    // return.
    if (!ApplyTarget(*dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (clip != nullptr && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        if (auto region = Find<CRegion>(clip, KIND_REGION)) {
            // GetDCEx regions are in the DC's own coordinates.
            dc->extra = region->data;
            // Shifted once into surface coordinates, the form in which UpdateClip combines it.
            dc->extra.Offset(dc->origin.x, dc->origin.y);
            dc->hasExtra = true;
            dc->excludeExtra = (flags & DCX_EXCLUDERGN) != 0;
            dc->UpdateClip();
        }
    }
    HDC handle = Register(dc);
    TrackWindowDC(dc);
    // ReleaseDC leaves a DC with ownDC set in the handle table. The flag is therefore cleared for
    // one that is not cached here, so that releasing it frees it.
    if (dc->ownDC && !wholeWindow && clip == nullptr) {
        std::lock_guard<std::mutex> hold(s_windowLock);
        s_ownDCs[hwnd] = handle;
    } else {
        dc->ownDC = false;
    }
    return handle;
}

} // namespace gdi

using namespace gdi;

// ---- the window layer's hooks

void GdiSetWindowHooks(GdiWindowQueryProc query, GdiWindowReleaseProc release) {
    s_query = query;
    s_release = release;
}

void GdiRefreshWindowDCs(HWND hwnd) {
    std::vector<std::shared_ptr<CDC>> live;
    {
        // Strong references are collected under the lock and used after it, so the DCs cannot
        // vanish during the loop and the query hook runs unlocked.
        std::lock_guard<std::mutex> hold(s_windowLock);
        auto it = s_windowDCs.find(hwnd);
        if (it == s_windowDCs.end()) return;
        for (auto& w : it->second)
            if (auto dc = w.lock()) live.push_back(dc);
    }
    for (auto& dc : live) {
        if (!ApplyTarget(*dc)) {
            // The handle stays valid but has nothing to draw on. The DC remains in the window's
            // list, so a later refresh that succeeds attaches it again.
            dc->surface = nullptr;
            dc->windowSurface.reset();
        }
    }
}

void GdiForgetWindow(HWND hwnd) {
    HDC own = nullptr;
    std::vector<std::shared_ptr<CDC>> live;
    {
        std::lock_guard<std::mutex> hold(s_windowLock);
        auto o = s_ownDCs.find(hwnd);
        if (o != s_ownDCs.end()) {
            own = o->second;
            // Both maps lose the window, so a new window given the same HWND value does not
            // inherit its DCs.
            s_ownDCs.erase(o);
        }
        auto it = s_windowDCs.find(hwnd);
        if (it != s_windowDCs.end()) {
            for (auto& w : it->second)
                if (auto dc = w.lock()) live.push_back(dc);
            s_windowDCs.erase(it);
        }
    }
    for (auto& dc : live) {
        dc->surface = nullptr;
        dc->windowSurface.reset();
        // A program may still hold these handles. With the flag cleared, ReleaseDC removes them
        // instead of keeping them for a window that no longer exists.
        dc->ownDC = false;
    }
    if (own != nullptr) RemoveObject(own);
}

BOOL GdiTakeDrawnRect(HDC hdc, RECT* drawn) {
    DcRef dc = FindDC(hdc);
    if (!dc || dc->dcKind != DCK_WINDOW) return FALSE;
    // Hands over the bounds gathered since they were last cleared. A null pointer just discards
    // them.
    if (drawn != nullptr) *drawn = dc->drawn;
    dc->drawn = RECT{0, 0, 0, 0};
    return TRUE;
}

// ---- making and releasing DCs

HDC GetDC(HWND hwnd) {
    return WindowDC(hwnd, false, nullptr, 0);
}
HDC GetWindowDC(HWND hwnd) {
    return WindowDC(hwnd, hwnd != nullptr, nullptr, 0);
}
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    return WindowDC(hwnd, (flags & DCX_WINDOW) != 0, clip, flags);
}

HWND WindowFromDC(HDC hdc) {
    DcRef dc = FindDC(hdc);
    return dc ? dc->hwnd : nullptr;
}

int ReleaseDC(HWND, HDC hdc) {
    DcRef dc = FindDC(hdc);
    // Memory, printer and information DCs are refused with 0; they end through DeleteDC.
    if (!dc || (dc->dcKind != DCK_WINDOW && dc->dcKind != DCK_SCREEN)) return 0;
    // The hook runs while the handle still works, and before the drawn bounds are cleared, since
    // it receives a pointer to them.
    if (dc->dcKind == DCK_WINDOW && s_release != nullptr) s_release(dc->hwnd, hdc, &dc->drawn);
    dc->drawn = RECT{0, 0, 0, 0};
    // A lasting DC counts as released but keeps its handle and state for the next GetDC.
    if (dc->ownDC) return 1;
    RemoveObject(hdc);
    return 1;
}

BOOL GdiFlush() {
    std::vector<std::shared_ptr<CDC>> live;
    {
        std::lock_guard<std::mutex> hold(s_windowLock);
        for (auto& [hwnd, list] : s_windowDCs)
            for (auto& w : list)
                if (auto dc = w.lock()) live.push_back(dc);
    }
    const DWORD me = GetCurrentThreadId();
    for (auto& dc : live) {
        // Without a release hook the bounds are kept, not cleared, so they can still be reported
        // later.
        if (dc->thread != me || IsRectEmpty(&dc->drawn) || s_release == nullptr) continue;
        s_release(dc->hwnd, dc->handle, &dc->drawn);
        dc->drawn = RECT{0, 0, 0, 0};
    }
    return TRUE;
}

HDC CreateCompatibleDC(HDC hdc) {
    // The given DC is only checked for validity; null is accepted. Neither its state nor its
    // colour format is copied, and the new DC starts on the shared default bitmap.
    if (hdc != nullptr && !FindDC(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto dc = std::make_shared<CDC>();
    dc->dcKind = DCK_MEMORY;
    InitState(*dc);
    AttachBitmap(*dc, DefaultBitmap());
    return Register(dc);
}

static bool IsDisplayName(LPCSTR name) {
    return name != nullptr && strcasecmp(name, "DISPLAY") == 0;
}

static bool IsKnownPrinter(LPCSTR device) {
    if (device == nullptr || *device == 0) return false;
    std::lock_guard<std::mutex> hold(s_printerLock);
    for (const std::string& p : s_printers)
        if (strcasecmp(p.c_str(), device) == 0) return true;
    return false;
}

static HDC MakeDC(LPCSTR driver, LPCSTR device, bool information) {
    auto dc = std::make_shared<CDC>();
    InitState(*dc);
    if (IsDisplayName(driver) || IsDisplayName(device)) {
        dc->dcKind = information ? DCK_INFO : DCK_SCREEN;
        // An information DC gets no surface. GetDeviceCaps needs just the DC's kind, so queries
        // still work.
        if (!information) AttachScreen(*dc);
        return Register(dc);
    }
    // The printer is found by its device name alone; the driver name matters only for "DISPLAY".
    if (!IsKnownPrinter(device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    dc->dcKind = DCK_PRINTER;
    if (!information) {
        auto page = std::make_shared<CBitmap>();
        if (!page->Allocate(kPageWidth, kPageHeight, 32, nullptr, true)) return nullptr;
        // Every byte 0xFF makes white paper. The page has no handle of its own and lives as long
        // as the DC state that holds it.
        std::fill(page->storage.begin(), page->storage.end(), BYTE(0xFF));
        AttachBitmap(*dc, page);
    }
    return Register(dc);
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    return MakeDC(driver, device, false);
}
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    return MakeDC(driver, device, true);
}

BOOL DeleteDC(HDC hdc) {
    DcRef dc = FindDC(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (dc->dcKind == DCK_WINDOW) {
        if (s_release != nullptr) s_release(dc->hwnd, hdc, &dc->drawn);
        std::lock_guard<std::mutex> hold(s_windowLock);
        auto own = s_ownDCs.find(dc->hwnd);
        // The entry is erased only if it names this very handle, since the window may have further
        // DCs. The next GetDC then makes a fresh one.
        if (own != s_ownDCs.end() && own->second == hdc) s_ownDCs.erase(own);
    }
    return RemoveObject(hdc) ? TRUE : FALSE;
}

void GdiRegisterPrinter(LPCSTR device) {
    // IsKnownPrinter takes s_printerLock itself, so it has to be called before the lock below.
    // Names differing only in case count as duplicates.
    if (device == nullptr || *device == 0 || IsKnownPrinter(device)) return;
    std::lock_guard<std::mutex> hold(s_printerLock);
    s_printers.push_back(device);
}

void GdiUnregisterPrinter(LPCSTR device) {
    if (device == nullptr) return;
    std::lock_guard<std::mutex> hold(s_printerLock);
    s_printers.erase(std::remove_if(s_printers.begin(), s_printers.end(),
                                    [&](const std::string& p) { return strcasecmp(p.c_str(), device) == 0; }),
                     s_printers.end());
}

// ---- device capabilities

int GetDeviceCaps(HDC hdc, int index) {
    DcRef dc = FindDC(hdc);
    if (!dc) return 0;
    bool printer = dc->dcKind == DCK_PRINTER;
    // This is the reported depth, which may differ from the 32-bit framebuffer. At 8 bits or less,
    // the answers below describe a palette device.
    int bits = printer ? 32 : ScreenReportedBitsPerPixel();
    int width = printer ? kPageWidth : ScreenWidth();
    int height = printer ? kPageHeight : ScreenHeight();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    // Millimetres are pixels * 25.4 / 96, scaled by ten to stay in integers. The printer page
    // gives 794 * 254 / 960, which rounds to 210.
    case HORZSIZE: return MulDiv(width, 254, kScreenDpi * 10);
    case VERTSIZE: return MulDiv(height, 254, kScreenDpi * 10);
    case HORZRES:
    case DESKTOPHORZRES: return width;
    case VERTRES:
    case DESKTOPVERTRES: return height;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return bits <= 8 ? 20 : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
               (bits <= 8 ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    case SIZEPALETTE: return bits <= 8 ? 256 : 0;
    case NUMRESERVED: return bits <= 8 ? 20 : 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    default: return 0;
    }
}

// ---- saved states

int SaveDC(HDC hdc) {
    DcRef dc = FindDC(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    // The new depth serves as the level for RestoreDC, so levels start at 1 and 0 can mean
    // failure.
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    int count = int(dc->saved.size());
    // Negative values count back from the newest: with 3 saved, -1 is level 3 and -3 is level 1,
    // while -4 gives 0 and is refused.
    int level = saved < 0 ? count + saved + 1 : saved;
    if (level < 1 || level > count) return FALSE;
    dc->state = dc->saved[size_t(level - 1)];
    // The restored level is used up along with those above it: restoring level 2 of 3 leaves one.
    // The state must be copied out before this cut.
    dc->saved.resize(size_t(level - 1));
    // The restored state may hold another bitmap, and the assignment may have freed the former
    // one, so surface must be pointed at the bitmap now held.
    if (dc->dcKind == DCK_MEMORY && dc->state.bitmap) AttachBitmap(*dc, dc->state.bitmap);
    dc->UpdateClip();
    return TRUE;
}

// ---- colours and modes

#define DC_SETTER(type, name, field, fail)                                                                   \
    type name(HDC hdc, type value) {                                                                         \
        DcRef dc = FindDC(hdc);                                                                              \
        if (!dc) return fail;                                                                                \
        type old = dc->state.field;                                                                          \
        dc->state.field = value;                                                                             \
        return old;                                                                                          \
    }
#define DC_GETTER(type, name, field, fail)                                                                   \
    type name(HDC hdc) {                                                                                     \
        DcRef dc = FindDC(hdc);                                                                              \
        return dc ? dc->state.field : fail;                                                                  \
    }

// These setters store any value unchecked and return the old one. Colours keep their top byte, so
// a palette index is not turned into RGB at this point. Modes with a limited range have their own
// setters below.
DC_SETTER(COLORREF, SetTextColor, textColor, CLR_INVALID)
DC_GETTER(COLORREF, GetTextColor, textColor, CLR_INVALID)
DC_SETTER(COLORREF, SetBkColor, bkColor, CLR_INVALID)
DC_GETTER(COLORREF, GetBkColor, bkColor, CLR_INVALID)
DC_SETTER(UINT, SetTextAlign, textAlign, GDI_ERROR)
DC_GETTER(UINT, GetTextAlign, textAlign, GDI_ERROR)
DC_SETTER(COLORREF, SetDCBrushColor, dcBrushColor, CLR_INVALID)
DC_SETTER(COLORREF, SetDCPenColor, dcPenColor, CLR_INVALID)
DC_GETTER(int, GetBkMode, bkMode, 0)
DC_GETTER(int, GetROP2, rop2, 0)
DC_GETTER(int, GetStretchBltMode, stretchMode, 0)

int SetBkMode(HDC hdc, int mode) {
    DcRef dc = FindDC(hdc);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->state.bkMode;
    dc->state.bkMode = mode;
    return old;
}

int SetROP2(HDC hdc, int mode) {
    DcRef dc = FindDC(hdc);
    // A value outside the range changes nothing. No valid mode is 0, so 0 is free to report
    // failure; the two other mode setters work the same way.
    if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
    int old = dc->state.rop2;
    dc->state.rop2 = mode;
    return old;
}

int SetStretchBltMode(HDC hdc, int mode) {
    DcRef dc = FindDC(hdc);
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int old = dc->state.stretchMode;
    dc->state.stretchMode = mode;
    return old;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (previous != nullptr) *previous = dc->state.brushOrg;
    dc->state.brushOrg = POINT{x, y};
    return TRUE;
}

// ---- palettes in DCs

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    DcRef dc = FindDC(hdc);
    auto p = Find<CPalette>(palette, KIND_PALETTE);
    if (!dc || !p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HPALETTE old = dc->state.palette ? static_cast<HPALETTE>(dc->state.palette->handle) : nullptr;
    // The DC shares ownership, so the palette's entries stay available to Resolve while it is
    // selected.
    dc->state.palette = p;
    return old;
}

UINT RealizePalette(HDC hdc) {
    // No entries need mapping because Resolve reads the selected palette on every use; a valid DC
    // therefore reports 0 changed.
    return FindDC(hdc) ? 0 : GDI_ERROR;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    DcRef dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    Rgb c = dc->Resolve(color);
    // Encoding and decoding on a surface of 8 bits or less yields the colour that would really be
    // stored. Deeper surfaces, and DCs without one, return the resolved colour.
    if (dc->surface != nullptr && dc->surface->bpp <= 8) c = dc->surface->Decode(dc->surface->Encode(c));
    return ColorrefFromRgb(c);
}

// ---- coordinates

static BOOL SetOrigin(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT previous, bool relative) {
    DcRef dc = FindDC(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->state.*field;
    if (previous != nullptr) *previous = p;
    // An offset of (5, -5) turns (10, 20) into (15, 15). No clip update is needed, as the clip
    // region is held in device coordinates and does not follow the logical origin.
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetOrigin(hdc, &DcState::viewportOrg, x, y, previous, false);
}
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    return SetOrigin(hdc, &DcState::viewportOrg, dx, dy, previous, true);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetOrigin(hdc, &DcState::windowOrg, x, y, previous, false);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt) {
    DcRef dc = FindDC(hdc);
    if (!dc || pt == nullptr) return FALSE;
    *pt = dc->state.viewportOrg;
    return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt) {
    DcRef dc = FindDC(hdc);
    if (!dc || pt == nullptr) return FALSE;
    *pt = dc->state.windowOrg;
    return TRUE;
}

int SetMapMode(HDC hdc, int mode) {
    // MM_TEXT is the one mode accepted: a logical unit is a pixel, which is why the conversions
    // below only add or subtract an offset.
    return FindDC(hdc) && mode == MM_TEXT ? MM_TEXT : 0;
}
int GetMapMode(HDC hdc) {
    return FindDC(hdc) ? MM_TEXT : 0;
}

BOOL LPtoDP(HDC hdc, LPPOINT pts, int count) {
    DcRef dc = FindDC(hdc);
    if (!dc || (pts == nullptr && count > 0)) return FALSE;
    // Device coordinates are relative to the DC, so the origin on the surface is not included. A
    // count of zero or less succeeds without touching the array.
    POINT d = dc->LogicalToDevice();
    for (int i = 0; i < count; ++i) pts[i] = POINT{pts[i].x + d.x, pts[i].y + d.y};
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT pts, int count) {
    DcRef dc = FindDC(hdc);
    if (!dc || (pts == nullptr && count > 0)) return FALSE;
    POINT d = dc->LogicalToDevice();
    for (int i = 0; i < count; ++i) pts[i] = POINT{pts[i].x - d.x, pts[i].y - d.y};
    return TRUE;
}

// ---- regions

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_shared<CRegion>();
    // Corners may come in any order: 10,10,0,0 is stored as 0,0,10,10.
    r->data.SetRect(
        RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return static_cast<HRGN>(AddObject(r));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
    if (rc == nullptr) return nullptr;
    return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto r = Find<CRegion>(rgn, KIND_REGION);
    if (!r) return FALSE;
    // Replaces the contents under the same handle. A DC that selected this region earlier holds a
    // copy and does not change.
    r->data.SetRect(
        RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return TRUE;
}

int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
    auto d = Find<CRegion>(dst, KIND_REGION);
    auto a = Find<CRegion>(src1, KIND_REGION);
    if (!d || !a) return ERROR;
    // Copying ignores src2, which may then be null, so it is looked up only for the other modes.
    if (mode == RGN_COPY) {
        d->data = a->data;
        return d->data.Complexity();
    }
    auto b = Find<CRegion>(src2, KIND_REGION);
    if (!b || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
    // The result is built before it is assigned, so dst may be the same region as a source.
    d->data = CRegionData::Combine(a->data, b->data, mode);
    return d->data.Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto r = Find<CRegion>(rgn, KIND_REGION);
    if (!r) return ERROR;
    r->data.Offset(dx, dy);
    return r->data.Complexity();
}

int GetRgnBox(HRGN rgn, LPRECT rc) {
    auto r = Find<CRegion>(rgn, KIND_REGION);
    if (!r || rc == nullptr) return ERROR;
    *rc = r->data.Box();
    return r->data.Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = Find<CRegion>(rgn, KIND_REGION);
    return r && r->data.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
    auto r = Find<CRegion>(rgn, KIND_REGION);
    return r && rc != nullptr && r->data.Overlaps(*rc) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = Find<CRegion>(a, KIND_REGION);
    auto rb = Find<CRegion>(b, KIND_REGION);
    if (!ra || !rb) return FALSE;
    // Two regions are equal when no point belongs to just one of them, however their rectangles
    // are divided. Two empty regions compare equal.
    return CRegionData::Combine(ra->data, rb->data, RGN_XOR).Empty() ? TRUE : FALSE;
}

// ---- clipping

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    DcRef dc = FindDC(hdc);
    if (!dc) return ERROR;
    if (rgn == nullptr) {
        if (mode != RGN_COPY) return ERROR;
        // Dropping the clip region is not the same as selecting an empty one: the DC may draw on
        // its whole visible area again, whereas an empty region blocks everything.
        dc->state.hasClip = false;
        dc->state.clip.Clear();
    } else {
        auto r = Find<CRegion>(rgn, KIND_REGION);
        if (!r) return ERROR;
        if (mode == RGN_COPY || !dc->state.hasClip) {
            CRegionData base;
            // With no clip region yet, the whole extent stands in for it. On a 100 x 100 DC,
            // RGN_DIFF with 0,0,50,100 leaves the right half.
            base.SetRect(DeviceExtent(*dc));
            dc->state.clip = mode == RGN_COPY ? r->data : CRegionData::Combine(base, r->data, mode);
        } else if (mode >= RGN_AND && mode <= RGN_DIFF) {
            dc->state.clip = CRegionData::Combine(dc->state.clip, r->data, mode);
        } else {
            return ERROR;
        }
        dc->state.hasClip = true;
    }
    dc->UpdateClip();
    // The result describes the effective clip after visibility is applied, so it can be empty
    // although the selected region is not.
    return dc->clip.Complexity();
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

// Cuts the DC's own clip region with a logical rectangle (intersect or exclude).
static int ClipWithRect(HDC hdc, int left, int top, int right, int bottom, int mode) {
    DcRef dc = FindDC(hdc);
    if (!dc) return ERROR;
    POINT d = dc->LogicalToDevice();
    CRegionData rect;
    // With a logical-to-device offset of (10, 10), the rectangle 0,0,50,50 cuts at 10,10,60,60.
    // Later origin changes do not move the cut.
    rect.SetRect(RECT{left + d.x, top + d.y, right + d.x, bottom + d.y});
    if (!dc->state.hasClip) {
        dc->state.clip.SetRect(DeviceExtent(*dc));
        dc->state.hasClip = true;
    }
    dc->state.clip = CRegionData::Combine(dc->state.clip, rect, mode);
    dc->UpdateClip();
    return dc->clip.Complexity();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ClipWithRect(hdc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return ClipWithRect(hdc, left, top, right, bottom, RGN_DIFF);
}

int GetClipBox(HDC hdc, LPRECT rc) {
    DcRef dc = FindDC(hdc);
    if (!dc || rc == nullptr) return ERROR;
    RECT box = dc->clip.Box();
    POINT d = dc->LogicalToDevice();
    // Leads from surface back to logical coordinates. A clip box of 110,60,160,110 with origin
    // (100, 50) and offset (10, 10) is returned as 0,0,50,50.
    LONG dx = dc->origin.x + d.x, dy = dc->origin.y + d.y;
    *rc = dc->clip.Empty() ? RECT{0, 0, 0, 0}
                           : RECT{box.left - dx, box.top - dy, box.right - dx, box.bottom - dy};
    return dc->clip.Complexity();
}

int GetClipRgn(HDC hdc, HRGN rgn) {
    DcRef dc = FindDC(hdc);
    auto r = Find<CRegion>(rgn, KIND_REGION);
    if (!dc || !r) return -1;
    // 0 means no clip region is set and leaves rgn untouched. Otherwise rgn receives the program's
    // own region in device coordinates, without the visible area that GetClipBox takes into
    // account.
    if (!dc->state.hasClip) return 0;
    r->data = dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DcRef dc = FindDC(hdc);
    return dc && dc->clip.Contains(dc->SurfX(x), dc->SurfY(y)) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
    DcRef dc = FindDC(hdc);
    if (!dc || rc == nullptr) return FALSE;
    // The effective clip is in surface coordinates, so both corners are converted before the test.
    RECT s = {dc->SurfX(rc->left), dc->SurfY(rc->top), dc->SurfX(rc->right), dc->SurfY(rc->bottom)};
    return dc->clip.Overlaps(s) ? TRUE : FALSE;
}
