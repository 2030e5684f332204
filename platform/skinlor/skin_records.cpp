// The skinned-window library's records, font table, tool-tip callbacks and start-up.
#include <cstring>
#include <mutex>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor_internal.h"

namespace {

// Guards the pointers, font table and callbacks below, but not the contents of the records, which
// callers fill through the pointers they were given. It is not recursive.
std::mutex s_Lock;
SKLR_WINDOW_DEFAULTS* s_pDefaults = nullptr; // made by cwInit
SKLR_CONTROL_DATA* s_pControlData = nullptr; // made by ccInit
// The current records are the ones handed to cwSetDefaults and ccSetControlData. They stay null
// until then, even after cwInit and ccInit, and own nothing: cwFree deletes the made records and
// merely clears these.
SKLR_WINDOW_DEFAULTS* s_pCurrentDefaults = nullptr;
SKLR_CONTROL_DATA* s_pCurrentControlData = nullptr;
HFONT s_Fonts[SKLR_FONT_SLOTS] = {};
bool s_bFontsReady = false;
SKLR_TOOLTIP_SHOW s_pfnShowTip = nullptr;
SKLR_TOOLTIP_HIDE s_pfnHideTip = nullptr;

// Points at 96 dpi as the character height in pixels.
const int kDotsPerInch = 96;
const int kPointsPerInch = 72;

// Clears the handle as well, so a repeated call does nothing. For a slot of s_Fonts the caller
// holds s_Lock.
void DeleteFont(HFONT* font) {
    if (*font != nullptr) DeleteObject(*font);
    *font = nullptr;
}

void ReleaseDefaults(SKLR_WINDOW_DEFAULTS* d) {
    for (SKLR_FRAME& frame : d->frames) sklrReleaseFrame(&frame);
    sklrReleaseBitmaps(d->menu.bitmaps, SKLR_MENU_BITMAP_COUNT);
    sklrReleaseBitmaps(&d->statusBar.divider, 1);
    sklrReleaseBitmaps(d->faceMasks, SKLR_FACE_MASK_COUNT);
    sklrReleaseBitmaps(d->faceMaskAlphas, SKLR_FACE_MASK_COUNT);
    // The status bar's font is one of the program's skin fonts, not the record's.
}

// Releases the groups' DIBs and the edit brush. defaultFont and the spin group's font are not
// deleted here, and the spin and combo groups name their pictures by number, so they have no DIB
// to release.
void ReleaseControlData(SKLR_CONTROL_DATA* c) {
    sklrReleaseBitmaps(c->button.bitmaps, SKLR_BUTTON_BITMAP_COUNT);
    sklrReleaseBitmaps(c->scroll.bitmaps, SKLR_SCROLL_BITMAP_COUNT);
    sklrReleaseBitmaps(c->edit.bitmaps, SKLR_EDIT_BITMAP_COUNT);
    sklrReleaseBitmaps(&c->treeView.plus, 1);
    sklrReleaseBitmaps(&c->treeView.minus, 1);
    sklrReleaseBitmaps(c->tab.bitmaps, SKLR_TAB_BITMAP_COUNT);
    if (c->edit.backgroundBrush != nullptr) DeleteObject(c->edit.backgroundBrush);
    c->edit.backgroundBrush = nullptr;
}

} // namespace

namespace skinlor {

SKLR_WINDOW_DEFAULTS* CurrentDefaults() {
    std::lock_guard<std::mutex> hold(s_Lock);
    return s_pCurrentDefaults;
}

SKLR_CONTROL_DATA* CurrentControlData() {
    std::lock_guard<std::mutex> hold(s_Lock);
    return s_pCurrentControlData;
}

// Takes no lock itself, because CurrentControlData does. Null until ccSetControlData has been
// called.
HFONT ControlFont() {
    SKLR_CONTROL_DATA* data = CurrentControlData();
    return data != nullptr ? data->defaultFont : nullptr;
}

void ShowToolTip(HWND window, int id, LPCSTR text) {
    SKLR_TOOLTIP_SHOW show;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        // The pointer is copied under the lock and called after it is released, so a callback may
        // itself call RegisterToolTipCallbacks without deadlock.
        show = s_pfnShowTip;
    }
    if (show != nullptr) show(window, id, text);
}

void HideToolTip(HWND window) {
    SKLR_TOOLTIP_HIDE hide;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        hide = s_pfnHideTip;
    }
    if (hide != nullptr) hide(window);
}

// 0 means "not set", so a record cannot ask for true black this way; a near-black such as RGB(1,
// 1, 1) is kept.
COLORREF ColourOr(COLORREF colour, int systemColour) {
    return colour != 0 ? colour : GetSysColor(systemColour);
}

bool DrawPicture(HDC hdc, const BITMAPINFO* dib, int x, int y) {
    return dib != nullptr && dibDraw(hdc, x, y, dib, DIB_RGB_COLORS) > 0;
}

bool StretchPicture(HDC hdc, const BITMAPINFO* dib, const RECT& rect) {
    // An empty or inverted rectangle counts as not drawn and does not reach dibDrawStretched.
    if (dib == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    return dibDrawStretched(hdc, &rect, dib, DIB_RGB_COLORS) > 0;
}

} // namespace skinlor

// ---- start-up

BOOL SklrStartup() {
    // The classes are registered again when something forgot them (a test's reset of the layer).
    if (!skinlor::RegisterSkinnedClasses()) return FALSE;
    return TRUE;
}

void SklrShutdown() {
    // cwFree and sklrFontDestroy each lock s_Lock themselves, so this function may take it only
    // after they have returned.
    cwFree(nullptr);
    sklrFontDestroy();
    SklrReleaseAllManagers();
    skinlor::UnregisterSkinnedClasses();
    std::lock_guard<std::mutex> hold(s_Lock);
    s_pfnShowTip = nullptr;
    s_pfnHideTip = nullptr;
}

// ---- records

void sklrReleaseBitmaps(BITMAPINFO** bitmaps, int count) {
    if (bitmaps == nullptr) return;
    for (int i = 0; i < count; ++i) {
        if (bitmaps[i] != nullptr) dibFree(bitmaps[i]);
        // Emptying the place lets a group be released again, or partly refilled, without freeing a
        // block twice.
        bitmaps[i] = nullptr;
    }
}

void sklrReleaseFrame(SKLR_FRAME* frame) {
    if (frame == nullptr) return;
    sklrReleaseBitmaps(frame->buttons, SKLR_FRAME_BUTTON_COUNT);
    for (auto& set : frame->pieces) sklrReleaseBitmaps(set, SKLR_FRAME_PIECE_COUNT);
    sklrReleaseBitmaps(&frame->resizeCorner, 1);
    sklrReleaseBitmaps(&frame->background, 1);
    sklrReleaseBitmaps(&frame->altBackground, 1);
    DeleteFont(&frame->captionFont);
    // Must come last, since it wipes the pointers the lines above release. It also clears kind,
    // manager, the dimensions and the loaded marks, so a loader has to set them all again.
    std::memset(frame, 0, sizeof *frame);
}

SKLR_WINDOW_DEFAULTS* cwInit(HMODULE manager) {
    std::lock_guard<std::mutex> hold(s_Lock);
    if (s_pDefaults == nullptr) {
        s_pDefaults = new SKLR_WINDOW_DEFAULTS();
        // Only the call that makes the record stores its manager; a later cwInit with another one
        // changes nothing, while cwSetDefaults replaces it.
        s_pDefaults->manager = manager;
    }
    return s_pDefaults;
}

SKLR_WINDOW_DEFAULTS* cwGetDefaultData(HINSTANCE) {
    std::lock_guard<std::mutex> hold(s_Lock);
    return s_pDefaults;
}

BOOL cwSetDefaults(HMODULE manager, SKLR_WINDOW_DEFAULTS* record) {
    if (record == nullptr) return FALSE;
    {
        // The lock ends with this block, before the repaint, because CurrentDefaults locks s_Lock
        // again when drawing code asks for the record.
        std::lock_guard<std::mutex> hold(s_Lock);
        record->manager = manager;
        s_pCurrentDefaults = record;
    }
    skinlor::ForgetBackgroundBrush();
    skinlor::RepaintSkinnedWindows();
    return TRUE;
}

SKLR_CONTROL_DATA* ccInit(HMODULE manager) {
    std::lock_guard<std::mutex> hold(s_Lock);
    if (s_pControlData == nullptr) {
        s_pControlData = new SKLR_CONTROL_DATA();
        s_pControlData->manager = manager;
    }
    return s_pControlData;
}

SKLR_CONTROL_DATA* sklrDataFromProcessId(DWORD, int) {
    std::lock_guard<std::mutex> hold(s_Lock);
    // Prefers the current record and falls back to the made one, so a loader can reach the record
    // between ccInit and ccSetControlData. cwGetDefaultData differs: it gives the made record in
    // every case.
    return s_pCurrentControlData != nullptr ? s_pCurrentControlData : s_pControlData;
}

BOOL ccSetControlData(HMODULE manager, SKLR_CONTROL_DATA* record) {
    if (record == nullptr) return FALSE;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        record->manager = manager;
        s_pCurrentControlData = record;
    }
    skinlor::RepaintSkinnedWindows();
    return TRUE;
}

void cwFree(HINSTANCE) {
    SKLR_WINDOW_DEFAULTS* defaults;
    SKLR_CONTROL_DATA* data;
    {
        // All four pointers are taken and cleared in one step, so no later call can fetch a record
        // that is being deleted, and a second cwFree finds nothing to do.
        std::lock_guard<std::mutex> hold(s_Lock);
        defaults = s_pDefaults;
        data = s_pControlData;
        s_pDefaults = s_pCurrentDefaults = nullptr;
        s_pControlData = s_pCurrentControlData = nullptr;
    }
    skinlor::ForgetBackgroundBrush();
    if (defaults != nullptr) {
        ReleaseDefaults(defaults);
        delete defaults;
    }
    if (data != nullptr) {
        ReleaseControlData(data);
        delete data;
    }
}

// ---- fonts

BOOL sklrFontInit() {
    std::lock_guard<std::mutex> hold(s_Lock);
    s_bFontsReady = true;
    return TRUE;
}

HFONT sklrRegisterFont(int slot, int, LPCSTR face, int size, int weight, int flags) {
    if (slot < 0 || slot >= SKLR_FONT_SLOTS || face == nullptr) return nullptr;
    HFONT font = createSimpleFont(face, size, weight, flags);
    std::lock_guard<std::mutex> hold(s_Lock);
    // Fonts are accepted only between sklrFontInit and sklrFontDestroy. The font was made before
    // the lock was taken, so it is deleted here rather than left without an owner.
    if (!s_bFontsReady) {
        if (font != nullptr) DeleteObject(font);
        return nullptr;
    }
    // The slot's earlier font is deleted even when the new one could not be made, which leaves the
    // slot empty. A handle fetched before from this slot is dead afterwards, so whoever stored it
    // must take the new one.
    DeleteFont(&s_Fonts[slot]);
    s_Fonts[slot] = font;
    return font;
}

HFONT sklrGetFont(int slot) {
    std::lock_guard<std::mutex> hold(s_Lock);
    return slot >= 0 && slot < SKLR_FONT_SLOTS ? s_Fonts[slot] : nullptr;
}

void sklrFontDestroy() {
    std::lock_guard<std::mutex> hold(s_Lock);
    for (HFONT& font : s_Fonts) DeleteFont(&font);
    s_bFontsReady = false;
}

HFONT createSimpleFont(LPCSTR face, int size, int weight, int) {
    if (face == nullptr) return nullptr;
    // A negative height asks for the character height rather than the cell height. MulDiv rounds
    // to nearest: 12 points give -16, and 14 points give 18.67, so -19. The flags argument is not
    // used.
    return CreateFontA(-MulDiv(size, kDotsPerInch, kPointsPerInch), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// ---- tool tips

BOOL RegisterToolTipCallbacks(SKLR_TOOLTIP_SHOW show, SKLR_TOOLTIP_HIDE hide) {
    std::lock_guard<std::mutex> hold(s_Lock);
    // Both pointers are replaced together; null for one turns that callback off.
    s_pfnShowTip = show;
    s_pfnHideTip = hide;
    return TRUE;
}

BOOL guiTileDCRect(HDC hdc, const RECT* rect, const BITMAPINFO* dib) {
    if (hdc == nullptr || rect == nullptr || dib == nullptr) return FALSE;
    LONG w = dibWidth(dib), h = dibHeight(dib);
    // A zero width or height would keep the loops below from advancing.
    if (w <= 0 || h <= 0) return FALSE;
    int saved = SaveDC(hdc);
    // Tiles are drawn whole, so the clip cuts the last ones. For a rectangle 100 wide and a
    // picture 40 wide they start at 0, 40 and 80, and the third is cut at 100. RestoreDC gives the
    // context its former clip back.
    IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    for (LONG y = rect->top; y < rect->bottom; y += h)
        for (LONG x = rect->left; x < rect->right; x += w) dibDraw(hdc, x, y, dib, DIB_RGB_COLORS);
    RestoreDC(hdc, saved);
    return TRUE;
}
