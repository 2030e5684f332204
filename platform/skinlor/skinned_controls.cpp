// The skinned dialog class and the skinned control classes: each control class is the window
// layer's control under another name, with the library's messages added and its look taken from
// the control-data record where the record has it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor_internal.h"
#include "platform/win32/control_state.h"

namespace {

// ---- per-window state of the controls that keep some
//
// As every control of the window layer does: behind a pointer in the window's extra bytes (after
// the base class's own), made when the window is made and freed when it ends, so a handle the
// control never saw has no state. The fields are read and written under s_Lock.

struct CSpinState {
    // A spin edit whose template text gives no valid range keeps 0 to 100, because ParseRange
    // writes its outputs only on success.
    int minimum = 0;
    int maximum = 100;
    HWND arrows = nullptr;
};

// Belongs to one window of either button class. The control keeps the bare pointers it was sent,
// so the sender must keep a picture alive until it is replaced or the window is gone.
struct CButtonState {
    BITMAPINFO* pictures[3] = {}; // normal, pressed, disabled (not owned)
};

// Lives from WM_NCCREATE to WM_NCDESTROY of one animated button. Copying is deleted because the
// destructor frees the frames, and a copy would free them a second time.
struct CAnimState {
    SKLR_ANIM_SPEC spec = {};
    std::vector<BITMAPINFO*> frames; // owned
    // Set on the first attempt to load, even if no file was found, so an empty frame list does not
    // mean that loading is still to be done.
    bool framesLoaded = false;
    // Counts timer ticks while the mouse is over the button and goes back to 0 when it leaves. It
    // may run past the number of frames; PaintAnim takes the remainder.
    int frame = 0;
    bool hovering = false;
    std::string hoverPicture;

    CAnimState() = default;
    CAnimState(const CAnimState&) = delete;
    CAnimState& operator=(const CAnimState&) = delete;
    ~CAnimState() {
        for (BITMAPINFO* dib : frames) dibFree(dib);
    }
};

// Guards the state of the controls and both brush caches. The mutex is not recursive, so code
// holding it must not send a message whose handler could come back for it. The handlers therefore
// copy what they need, release the lock and only then send or paint.
std::mutex s_Lock;
std::map<COLORREF, HBRUSH> s_Brushes;
// The dialog background as a brush, for the backgrounds of static texts; made from this picture.
HBRUSH s_hBackgroundBrush = nullptr;
// Serves as the key of the cached brush: the address is compared, not the pixels.
const BITMAPINFO* s_pBackgroundPicture = nullptr;

// Tells the animation's own ticks from other WM_TIMER messages, which go on to the base procedure.
const UINT_PTR kAnimTimer = 0x5A1;
const int kDefaultAnimRate = 10;
const int kSpinArrowWidth = 14;
const int kComboTextSize = 256;
// Height in pixels of the strip kept free under a picture for the caption.
const int kAnimCaptionHeight = 18;

// The brush stays in the cache until UnregisterSkinnedClasses, so callers must not delete it. If
// creation fails, the entry stays null and the next call for that colour tries again.
HBRUSH BrushOf(COLORREF colour) {
    std::lock_guard<std::mutex> hold(s_Lock);
    HBRUSH& brush = s_Brushes[colour];
    if (brush == nullptr) brush = CreateSolidBrush(colour);
    return brush;
}

// The background picture as a pattern brush (kept until the picture changes).
HBRUSH BackgroundBrushOf(const BITMAPINFO* picture) {
    std::lock_guard<std::mutex> hold(s_Lock);
    // A null brush also leads here, so a failed creation is tried again on the next call even
    // though the picture is the same. Until it succeeds the function returns null, and SkinColours
    // falls back to the plain face colour.
    if (picture != s_pBackgroundPicture || s_hBackgroundBrush == nullptr) {
        if (s_hBackgroundBrush != nullptr) DeleteObject(s_hBackgroundBrush);
        s_hBackgroundBrush = nullptr;
        s_pBackgroundPicture = picture;
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap =
            CreateDIBitmap(screen, &picture->bmiHeader, CBM_INIT, dibBits(picture), picture, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        if (bitmap != nullptr) {
            s_hBackgroundBrush = CreatePatternBrush(bitmap);
            // The brush keeps its own reference to the picture.
            DeleteObject(bitmap);
        }
    }
    return s_hBackgroundBrush;
}

// ---- the classes and their base procedures

enum SkinnedClass {
    // These values index both s_Classes and kProcs, so a new class must be put at the same place
    // in all three.
    kStatic,
    kEdit,
    kButton,
    kButtonUpper,
    kList,
    kListMixed,
    kSpin,
    kCombo,
    kTab,
    kListView,
    kTrackBar,
    kTreeView,
    kScrollBar,
    kAnim,
    kClassCount
};

// The name and base are fixed, while baseProc and stateSlot are filled in by RegisterOne. No
// window of the class may exist before that, since Base calls through baseProc.
struct CClassEntry {
    const char* name;
    const char* base;
    WNDPROC baseProc;
    int stateSlot; // where the class keeps its state pointer: after the base class's extra bytes
};

CClassEntry s_Classes[kClassCount] = {
    {SKLR_STATIC_CLASS, "STATIC", nullptr, 0},
    {SKLR_EDIT_CLASS, "EDIT", nullptr, 0},
    {SKLR_BUTTON_CLASS, "BUTTON", nullptr, 0},
    {SKLR_BUTTON_CLASS_UPPER, "BUTTON", nullptr, 0},
    {SKLR_LIST_CLASS, "LISTBOX", nullptr, 0},
    {SKLR_LIST_CLASS_MIXED, "LISTBOX", nullptr, 0},
    {SKLR_SPIN_CLASS, "EDIT", nullptr, 0},
    {SKLR_COMBO_CLASS, "COMBOBOX", nullptr, 0},
    {SKLR_TAB_CLASS, WC_TABCONTROLA, nullptr, 0},
    {SKLR_LISTVIEW_CLASS, WC_LISTVIEWA, nullptr, 0},
    {SKLR_TRACKBAR_CLASS, TRACKBAR_CLASSA, nullptr, 0},
    {SKLR_TREEVIEW_CLASS, WC_TREEVIEWA, nullptr, 0},
    {SKLR_SCROLLBAR_CLASS, "SCROLLBAR", nullptr, 0},
    {SKLR_ANIM_CLASS, "BUTTON", nullptr, 0},
};

// Goes straight to the saved procedure of the base class. Sending the message to the window
// instead would enter the skinned procedure again.
LRESULT Base(int which, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(s_Classes[which].baseProc, hwnd, msg, wParam, lParam);
}

// The control's state, none for a window of another class or one the control never made.
template <class T>
T* SkinState(int which, HWND hwnd) {
    return ctl::StateOf<T>(hwnd, s_Classes[which].stateSlot);
}

// Makes the state on WM_NCCREATE and frees it on WM_NCDESTROY (under s_Lock, so a reader never
// sees it half gone).
template <class T>
void TrackSkinState(int which, HWND hwnd, UINT msg) {
    if (msg == WM_NCCREATE) {
        // No lock is needed here, as the window is still being created and other code has no state
        // of it to read yet.
        ctl::TrackState<T>(hwnd, msg, s_Classes[which].stateSlot);
    } else if (msg == WM_NCDESTROY) {
        std::lock_guard<std::mutex> hold(s_Lock);
        ctl::TrackState<T>(hwnd, msg, s_Classes[which].stateSlot);
    }
}

// ---- buttons with pictures

bool IsPushButton(HWND hwnd) {
    // Check boxes, radio buttons and group boxes share the BUTTON class and differ only in these
    // style bits, so they are left to the base procedure.
    DWORD type = (DWORD)GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Paints a push button from its pictures or the record's three pieces; false to leave it to the
// window layer's button.
bool PaintSkinnedButton(int which, HWND hwnd) {
    if (!IsPushButton(hwnd)) return false;
    const BITMAPINFO* picture[3] = {};
    {
        // The pointers are copied out because BM_GETSTATE and WM_GETFONT are sent further down,
        // and no message may be sent under the lock.
        std::lock_guard<std::mutex> hold(s_Lock);
        if (CButtonState* s = SkinState<CButtonState>(which, hwnd)) std::copy(s->pictures, s->pictures + 3, picture);
    }
    SKLR_CONTROL_DATA* data = skinlor::CurrentControlData();
    const SKLR_BUTTON_GROUP* group = data != nullptr ? &data->button : nullptr;
    bool pieces = group != nullptr && group->bitmaps[SKLR_BUTTON_CENTER_UP] != nullptr;
    // This must be decided before BeginPaint, which validates the update region. After a false
    // return the base procedure still has to find that region to paint the button itself. The
    // normal picture, or the centre piece for the normal state, is the least a skin must supply.
    if (picture[0] == nullptr && !pieces) return false;
    bool pressed = (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    bool disabled = !IsWindowEnabled(hwnd);
    // Disabled wins over pressed. The number indexes the pictures, the three piece tables and the
    // text colours alike, in the order normal, pressed, disabled.
    int state = disabled ? 2 : pressed ? 1 : 0;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (picture[0] != nullptr) {
        // A missing pressed or disabled picture falls back to the normal one. On this path no text
        // and no focus rectangle is drawn, so the picture has to carry the whole face.
        const BITMAPINFO* dib = picture[state] != nullptr ? picture[state] : picture[0];
        skinlor::StretchPicture(hdc, dib, rc);
    } else {
        static const int kLeft[3] = {SKLR_BUTTON_LEFT_UP, SKLR_BUTTON_LEFT_DOWN, SKLR_BUTTON_LEFT_DISABLED};
        static const int kCentre[3] = {SKLR_BUTTON_CENTER_UP, SKLR_BUTTON_CENTER_DOWN,
                                       SKLR_BUTTON_CENTER_DISABLED};
        static const int kRight[3] = {SKLR_BUTTON_RIGHT_UP, SKLR_BUTTON_RIGHT_DOWN,
                                      SKLR_BUTTON_RIGHT_DISABLED};
        auto pick = [&](const int* table) {
            // Each piece falls back separately, so a skin may supply, say, a pressed centre and
            // keep its normal ends.
            const BITMAPINFO* dib = group->bitmaps[table[state]];
            return dib != nullptr ? dib : group->bitmaps[table[0]];
        };
        const BITMAPINFO* left = pick(kLeft);
        const BITMAPINFO* right = pick(kRight);
        // The ends keep their own width and stretch only in height, while the centre takes the
        // rest. In a button 100 wide with ends of 8 pixels the centre runs from 8 to 92. A missing
        // end counts as width 0.
        int lw = left != nullptr ? dibWidth(left) : 0, rw = right != nullptr ? dibWidth(right) : 0;
        skinlor::StretchPicture(hdc, pick(kCentre), RECT{lw, 0, rc.right - rw, rc.bottom});
        skinlor::StretchPicture(hdc, left, RECT{0, 0, lw, rc.bottom});
        skinlor::StretchPicture(hdc, right, RECT{rc.right - rw, 0, rc.right, rc.bottom});
        char text[256] = "";
        GetWindowTextA(hwnd, text, sizeof text);
        static const int kText[3] = {SKLR_BUTTON_TEXT_UP, SKLR_BUTTON_TEXT_DOWN, SKLR_BUTTON_TEXT_DISABLED};
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(
            hdc, skinlor::ColourOr(group->colours[kText[state]], disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        HFONT font = (HFONT)SendMessageA(hwnd, WM_GETFONT, 0, 0);
        HGDIOBJ old = SelectObject(hdc, font != nullptr ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
        RECT t = rc;
        // The offsets are stored as one entry per state for each axis, so a skin can shift the
        // label when the button is pressed.
        OffsetRect(&t, group->dimensions[SKLR_BUTTON_OFFSET_X + state],
                   group->dimensions[SKLR_BUTTON_OFFSET_Y + state]);
        DrawTextA(hdc, text, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(hdc, old);
        if (GetFocus() == hwnd) {
            RECT focus = rc;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(hdc, &focus);
        }
    }
    EndPaint(hwnd, &ps);
    return true;
}

// ---- the spin edit

void FormatValue(HWND hwnd, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetWindowTextA(hwnd, text);
}

// May be called with s_Lock held, since it asks the base procedure directly and takes no lock.
// Text that is not a number reads as 0 and is then clamped, so an empty field with the range 5 to
// 20 gives 5. The window's text is not corrected.
int SpinValue(HWND hwnd, const CSpinState& s) {
    char text[32] = "";
    CallWindowProcA(s_Classes[kSpin].baseProc, hwnd, WM_GETTEXT, sizeof text, (LPARAM)text);
    return std::clamp(std::atoi(text), s.minimum, s.maximum);
}

// Reads "minimum:maximum" from the template text; false leaves the range as it is.
bool ParseRange(const char* text, int* minimum, int* maximum) {
    // "1:12" gives 1 and 12. "12" has no colon and "12:1" is reversed, so both are refused.
    // Anything after the second number is ignored.
    if (text == nullptr) return false;
    char* end = nullptr;
    long lo = std::strtol(text, &end, 10);
    if (end == text || *end != ':') return false;
    const char* second = end + 1;
    long hi = std::strtol(second, &end, 10);
    if (end == second || lo > hi) return false;
    *minimum = (int)lo;
    *maximum = (int)hi;
    return true;
}

// Works on a copy of the state, so that the lock is free again while the arrows handle the
// message.
void ApplyRange(HWND hwnd) {
    CSpinState s;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        CSpinState* p = SkinState<CSpinState>(kSpin, hwnd);
        if (p == nullptr) return;
        s = *p;
    }
    if (s.arrows != nullptr) SendMessageA(s.arrows, UDM_SETRANGE32, (WPARAM)s.minimum, (LPARAM)s.maximum);
}

LRESULT SpinMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TrackSkinState<CSpinState>(kSpin, hwnd, msg);
    switch (msg) {
    case WM_CREATE: {
        LRESULT r = Base(kSpin, hwnd, msg, wParam, lParam);
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // The state is put together in a local and stored in one step, because creating the arrows
        // can send messages and must not happen under the lock.
        CSpinState s;
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
            ParseRange(cs->lpszName, &s.minimum, &s.maximum);
        HWND parent = GetParent(hwnd);
        if (parent != nullptr) {
            // The arrows are a child of the edit's parent and stand beside the edit. Their
            // position and height here are provisional: UDM_SETBUDDY places them at the edit's
            // right border. An edit without a parent gets no arrows but still keeps its range.
            s.arrows = CreateWindowExA(
                0, UPDOWN_CLASSA, "",
                WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0,
                0, kSpinArrowWidth, 10, parent, nullptr, cs != nullptr ? cs->hInstance : nullptr, nullptr);
        }
        {
            std::lock_guard<std::mutex> hold(s_Lock);
            if (CSpinState* kept = SkinState<CSpinState>(kSpin, hwnd)) *kept = s;
        }
        // The base class has put the template text, such as "1:12", into the edit, and this
        // replaces it with the minimum. The state is stored beforehand, so a parent that reacts to
        // the text change by asking for the value is answered from the new range.
        FormatValue(hwnd, s.minimum);
        if (s.arrows != nullptr) {
            SendMessageA(s.arrows, UDM_SETBUDDY, (WPARAM)hwnd, 0);
            SendMessageA(s.arrows, UDM_SETRANGE32, (WPARAM)s.minimum, (LPARAM)s.maximum);
            SendMessageA(s.arrows, UDM_SETPOS32, 0, (LPARAM)s.minimum);
        }
        return r;
    }
    case SKLR_MSG_SPIN_RANGE: {
        // Both limits travel as signed 16-bit halves of lParam, which confines this message to
        // -32768 to 32767. A range given in the template text is not limited in this way.
        int lo = (SHORT)LOWORD(lParam), hi = (SHORT)HIWORD(lParam);
        if (lo > hi) return 0;
        int value;
        {
            std::lock_guard<std::mutex> hold(s_Lock);
            CSpinState* s = SkinState<CSpinState>(kSpin, hwnd);
            if (s == nullptr) return 0;
            s->minimum = lo;
            s->maximum = hi;
            // Read after the new limits are stored, so the old text is clamped to them: with "50"
            // in the edit and a new range of 1 to 12 the value becomes 12.
            value = SpinValue(hwnd, *s);
        }
        ApplyRange(hwnd);
        FormatValue(hwnd, value);
        return 1;
    }
    case SKLR_MSG_SPIN_GET: {
        std::lock_guard<std::mutex> hold(s_Lock);
        CSpinState* s = SkinState<CSpinState>(kSpin, hwnd);
        return s != nullptr ? SpinValue(hwnd, *s) : 0;
    }
    case SKLR_MSG_SPIN_SET: {
        int value;
        HWND arrows;
        {
            std::lock_guard<std::mutex> hold(s_Lock);
            CSpinState* s = SkinState<CSpinState>(kSpin, hwnd);
            if (s == nullptr) return 0;
            // A value outside the range is moved to the nearest limit, not refused. The return
            // value tells the caller what was really set.
            value = std::clamp((int)(INT_PTR)wParam, s->minimum, s->maximum);
            arrows = s->arrows;
        }
        FormatValue(hwnd, value);
        if (arrows != nullptr) SendMessageA(arrows, UDM_SETPOS32, 0, (LPARAM)value);
        return value;
    }
    default: break;
    }
    return Base(kSpin, hwnd, msg, wParam, lParam);
}

// ---- the animated button

std::string ProgramFolder() {
    SKLR_CONTROL_DATA* data = skinlor::CurrentControlData();
    // The record's folder comes first, then the folder of the executable. Cutting at the last
    // backslash turns C:\App\game.exe into C:\App, without a trailing separator, which
    // LoadAnimFrames then adds.
    if (data != nullptr && data->programFolder[0] != 0) return data->programFolder;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* cut = std::strrchr(path, '\\');
    if (cut != nullptr) *cut = 0;
    return path;
}

// Called from PaintAnim on the first paint, with s_Lock held, so it must not take the lock itself.
// The flag is set before anything can fail; otherwise a button with missing files would search the
// disk again on each paint.
void LoadAnimFrames(CAnimState* s) {
    s->framesLoaded = true;
    if (s->spec.pattern[0] == 0) return;
    // A pattern without a frame count still loads one picture, number 0. With folder "art",
    // pattern "b%d.bmp" and 3 frames the files are art\b0.bmp, art\b1.bmp and art\b2.bmp under the
    // program folder.
    int count = std::max(1, s->spec.frames);
    std::string folder = ProgramFolder();
    if (s->spec.folder[0] != 0) folder += std::string("\\") + s->spec.folder;
    for (int i = 0; i < count; ++i) {
        char name[sizeof s->spec.pattern + 16];
        // The pattern holds one %d-style field for the frame number (checked when it was read).
        std::snprintf(name, sizeof name, s->spec.pattern, i);
        BITMAPINFO* dib = dibReadFile((folder + "\\" + name).c_str());
        // The first unreadable file ends the sequence, so the list has no gaps and no null entries
        // for PaintAnim to meet.
        if (dib == nullptr) break;
        s->frames.push_back(dib);
    }
}

void PaintAnim(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    std::string caption;
    const BITMAPINFO* picture = nullptr;
    bool hovering = false;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        CAnimState* s = SkinState<CAnimState>(kAnim, hwnd);
        if (s != nullptr) {
            // Loading waits until the first paint, so creating a dialog does not read the frames
            // of buttons that are not shown.
            if (!s->framesLoaded) LoadAnimFrames(s);
            if (!s->frames.empty()) picture = s->frames[(size_t)s->frame % s->frames.size()];
            caption = s->spec.caption;
            hovering = s->hovering;
        }
    }
    HWND parent = GetParent(hwnd);
    // Sent after the lock is released, since a skinned parent answers through SkinColours, which
    // may take s_Lock for its brushes. The whole client area is filled here because WM_ERASEBKGND
    // does nothing for this class.
    HBRUSH back =
        parent != nullptr ? (HBRUSH)SendMessageA(parent, WM_CTLCOLORBTN, (WPARAM)hdc, (LPARAM)hwnd) : nullptr;
    FillRect(hdc, &rc, back != nullptr ? back : GetSysColorBrush(COLOR_BTNFACE));
    RECT text = rc;
    // A picture that leaves no room under it for the caption is the button's whole face: the
    // caption would only be written over it.
    if (picture != nullptr && rc.bottom - (int)dibHeight(picture) < kAnimCaptionHeight) caption.clear();
    if (picture != nullptr) {
        int x = (rc.right - dibWidth(picture)) / 2;
        // In a button 60 high a picture of 40 leaves 20, enough for the strip of 18: it is centred
        // in the upper 42, at y 1, and the text area starts at 41. A picture of 50 leaves only 10,
        // so the caption is dropped and the picture is centred in the full height, at y 5.
        int space = caption.empty() ? rc.bottom : rc.bottom - kAnimCaptionHeight;
        int y = std::max(0, (space - (int)dibHeight(picture)) / 2);
        skinlor::DrawPicture(hdc, picture, x, y);
        text.top = std::min<LONG>(rc.bottom - kAnimCaptionHeight, y + dibHeight(picture));
    } else {
        FrameRect(hdc, &rc, GetSysColorBrush(hovering ? COLOR_HIGHLIGHT : COLOR_3DSHADOW));
    }
    SKLR_CONTROL_DATA* data = skinlor::CurrentControlData();
    COLORREF colour =
        data != nullptr ? data->button.colours[hovering ? SKLR_BUTTON_TEXT_DOWN : SKLR_BUTTON_TEXT_UP] : 0;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, skinlor::ColourOr(colour, hovering ? COLOR_HIGHLIGHT : COLOR_BTNTEXT));
    HFONT font = (HFONT)SendMessageA(hwnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(hdc, font != nullptr ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(hdc, caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
    EndPaint(hwnd, &ps);
}

// Resetting the frame to 0 makes the button rest on its first picture. The old flag is taken under
// the lock and the rest done after it, so a second call finds nothing to stop.
void EndHover(HWND hwnd) {
    bool was;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        CAnimState* s = SkinState<CAnimState>(kAnim, hwnd);
        if (s == nullptr) return;
        was = s->hovering;
        s->hovering = false;
        s->frame = 0;
    }
    if (!was) return;
    KillTimer(hwnd, kAnimTimer);
    InvalidateRect(hwnd, nullptr, FALSE);
    skinlor::HideToolTip(hwnd);
}

LRESULT AnimMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The timer is stopped before TrackSkinState frees the state that its ticks count in.
    if (msg == WM_NCDESTROY) KillTimer(hwnd, kAnimTimer);
    TrackSkinState<CAnimState>(kAnim, hwnd, msg);
    switch (msg) {
    case WM_CREATE: {
        LRESULT r = Base(kAnim, hwnd, msg, wParam, lParam);
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SKLR_ANIM_SPEC spec = {};
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName))
            SklrParseAnimSpec(cs->lpszName, &spec);
        {
            std::lock_guard<std::mutex> hold(s_Lock);
            if (CAnimState* s = SkinState<CAnimState>(kAnim, hwnd)) s->spec = spec;
        }
        const SKLR_ANIM_SPEC& s = spec;
        if (s.position.x >= 0 || s.size.cx > 0) {
            // GetWindowRect answers in screen coordinates, but a child window is placed in its
            // parent's, hence the conversion. It lets a caption that gives only a size keep the
            // present corner. The values are pixels, not the dialog units of the template.
            RECT r2;
            GetWindowRect(hwnd, &r2);
            POINT at = {r2.left, r2.top};
            if (GetParent(hwnd) != nullptr) ScreenToClient(GetParent(hwnd), &at);
            if (s.position.x >= 0) at = s.position;
            int w = s.size.cx > 0 ? s.size.cx : r2.right - r2.left;
            int h = s.size.cy > 0 ? s.size.cy : r2.bottom - r2.top;
            SetWindowPos(hwnd, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return r;
    }
    case WM_PAINT: PaintAnim(hwnd); return 0;
    // PaintAnim covers the whole client area itself, and erasing before each frame would make the
    // animation flicker.
    case WM_ERASEBKGND: return 1;
    case SKLR_MSG_ANIM_HOVER: {
        std::lock_guard<std::mutex> hold(s_Lock);
        if (CAnimState* s = SkinState<CAnimState>(kAnim, hwnd))
            s->hoverPicture = wParam != 0 ? reinterpret_cast<const char*>(wParam) : "";
        return 1;
    }
    case WM_MOUSEMOVE: {
        bool start = false;
        int rate = kDefaultAnimRate;
        std::string tip;
        {
            std::lock_guard<std::mutex> hold(s_Lock);
            if (CAnimState* s = SkinState<CAnimState>(kAnim, hwnd)) {
                // Only the first move after entering starts the timer. Setting it again on each
                // move would restart its interval, and a mouse kept moving could hold the
                // animation still.
                start = !s->hovering;
                s->hovering = true;
                if (s->spec.rate > 0) rate = s->spec.rate;
                tip = s->hoverPicture;
            }
        }
        if (start) {
            // The rate is in frames per second: 10 gives a tick each 100 ms. A rate above 1000
            // would divide down to 0, so the interval is kept at 1 ms or more.
            SetTimer(hwnd, kAnimTimer, (UINT)std::max(1, 1000 / rate), nullptr);
            InvalidateRect(hwnd, nullptr, FALSE);
            if (!tip.empty()) skinlor::ShowToolTip(GetParent(hwnd), GetDlgCtrlID(hwnd), tip.c_str());
        }
        break;
    }
    case WM_TIMER:
        if (wParam == kAnimTimer) {
            POINT p;
            GetCursorPos(&p);
            // Leaving is noticed here, by asking at each tick which window is under the cursor.
            // The timer therefore drives both the animation and the end of the hover, and stopping
            // it early would leave the button highlighted.
            if (WindowFromPoint(p) != hwnd) {
                EndHover(hwnd);
                return 0;
            }
            {
                std::lock_guard<std::mutex> hold(s_Lock);
                if (CAnimState* s = SkinState<CAnimState>(kAnim, hwnd)) ++s->frame;
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        break;
    default: break;
    }
    return Base(kAnim, hwnd, msg, wParam, lParam);
}

// ---- the others

LRESULT ButtonMessage(int which, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TrackSkinState<CButtonState>(which, hwnd, msg);
    switch (msg) {
    case SKLR_MSG_BUTTON_PICTURE: {
        // wParam is 0 for normal, 1 for pressed and 2 for disabled. A null lParam takes a picture
        // away again; without the normal one the button goes back to the record's pieces or the
        // base look.
        if (wParam > 2) return 0;
        {
            std::lock_guard<std::mutex> hold(s_Lock);
            CButtonState* s = SkinState<CButtonState>(which, hwnd);
            if (s == nullptr) return 0;
            s->pictures[wParam] = reinterpret_cast<BITMAPINFO*>(lParam);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
    }
    case WM_PAINT:
        if (PaintSkinnedButton(which, hwnd)) return 0;
        break;
    default: break;
    }
    return Base(which, hwnd, msg, wParam, lParam);
}

LRESULT ListMessage(int which, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case SKLR_MSG_LIST_ADD: return Base(which, hwnd, LB_ADDSTRING, 0, lParam);
    case SKLR_MSG_LIST_CLEAR_SELECTION:
        // LB_SETCURSEL is meant for single-selection lists. In the multiple-selection styles,
        // LB_SETSEL with index -1 clears all items at once.
        if (GetWindowLongA(hwnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
            return Base(which, hwnd, LB_SETSEL, FALSE, -1);
        return Base(which, hwnd, LB_SETCURSEL, (WPARAM)-1, 0);
    default: return Base(which, hwnd, msg, wParam, lParam);
    }
}

// wParam is the item's index and lParam the caller's buffer, which should hold 256 characters. The
// result is the number of characters copied without the terminator, or CB_ERR for a null buffer or
// a bad index.
LRESULT ComboMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != SKLR_MSG_COMBO_ITEM_TEXT) return Base(kCombo, hwnd, msg, wParam, lParam);
    auto* out = reinterpret_cast<char*>(lParam);
    if (out == nullptr) return CB_ERR;
    LRESULT length = Base(kCombo, hwnd, CB_GETLBTEXTLEN, wParam, 0);
    if (length == CB_ERR) return CB_ERR;
    // CB_GETLBTEXT takes no buffer size, so the full text is first fetched into a buffer of the
    // right length and then cut. An item of 300 characters arrives as 255 and a terminator.
    std::vector<char> text((size_t)length + 1, 0);
    Base(kCombo, hwnd, CB_GETLBTEXT, wParam, (LPARAM)text.data());
    size_t n = std::min<size_t>((size_t)length, kComboTextSize - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return (LRESULT)n;
}

template <int Which>
LRESULT CALLBACK SkinnedControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A window procedure is not told which class it serves, so the index is built in as a template
    // argument. Each class thus has a function of its own, which leads to its own base procedure
    // and state slot.
    switch (Which) {
    case kButton:
    case kButtonUpper: return ButtonMessage(Which, hwnd, msg, wParam, lParam);
    case kList:
    case kListMixed: return ListMessage(Which, hwnd, msg, wParam, lParam);
    case kSpin: return SpinMessage(hwnd, msg, wParam, lParam);
    case kCombo: return ComboMessage(hwnd, msg, wParam, lParam);
    case kAnim: return AnimMessage(hwnd, msg, wParam, lParam);
    default: return Base(Which, hwnd, msg, wParam, lParam);
    }
}

const WNDPROC kProcs[kClassCount] = {
    SkinnedControlProc<0>,  SkinnedControlProc<1>,  SkinnedControlProc<2>,  SkinnedControlProc<3>,
    SkinnedControlProc<4>,  SkinnedControlProc<5>,  SkinnedControlProc<6>,  SkinnedControlProc<7>,
    SkinnedControlProc<8>,  SkinnedControlProc<9>,  SkinnedControlProc<10>, SkinnedControlProc<11>,
    SkinnedControlProc<12>, SkinnedControlProc<13>,
};

// ---- the skinned dialog

int FrameKindOf(DWORD style) {
    // Tested first, so a resizable window with a caption counts as thick. WS_CAPTION is WS_BORDER
    // and WS_DLGFRAME together, so WS_BORDER alone ends as a thin frame.
    if (style & WS_THICKFRAME) return SKLR_THICK_FRAME;
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME)) return SKLR_DIALOG_FRAME;
    return SKLR_THIN_FRAME;
}

// The record's colours for a control of the dialog; false when the record has none for it.
// Static texts stand on the dialog's background picture, tiled from the dialog's corner.
bool SkinColours(HWND dialog, UINT msg, HDC hdc, HWND control, LRESULT* result) {
    SKLR_CONTROL_DATA* data = skinlor::CurrentControlData();
    if (data == nullptr) return false;
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        COLORREF text = data->staticText.colours[SKLR_STATIC_TEXT];
        // A colour of 0 stands for "not set" in the record. Black, which is also 0, therefore
        // cannot be asked for here and leaves the control to the default colours.
        if (text == 0) return false;
        SetTextColor(hdc, text);
        SKLR_WINDOW_DEFAULTS* d = skinlor::CurrentDefaults();
        const BITMAPINFO* back = d != nullptr ? d->frames[SKLR_DIALOG_FRAME].background : nullptr;
        HBRUSH pattern = msg == WM_CTLCOLORSTATIC && back != nullptr ? BackgroundBrushOf(back) : nullptr;
        if (pattern != nullptr) {
            RECT at = {};
            GetWindowRect(control, &at);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 1);
            // The origin is moved back by the control's place in the dialog. For a text at (30,
            // 40) it becomes (-30, -40), so the pattern continues the tiling around it instead of
            // starting afresh at the control's corner.
            SetBrushOrgEx(hdc, -at.left, -at.top, nullptr);
            SetBkMode(hdc, TRANSPARENT);
            *result = (LRESULT)pattern;
            return true;
        }
        SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
        *result = (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
        return true;
    }
    case WM_CTLCOLOREDIT: {
        const SKLR_EDIT_GROUP& edit = data->edit;
        if (edit.backgroundBrush == nullptr && edit.colours[SKLR_FIELD_BACKGROUND] == 0) return false;
        SetTextColor(hdc, skinlor::ColourOr(edit.colours[SKLR_FIELD_TEXT], COLOR_WINDOWTEXT));
        SetBkColor(hdc, edit.colours[SKLR_FIELD_BACKGROUND]);
        *result = (LRESULT)(edit.backgroundBrush != nullptr ? edit.backgroundBrush
                                                            : BrushOf(edit.colours[SKLR_FIELD_BACKGROUND]));
        return true;
    }
    case WM_CTLCOLORLISTBOX: {
        const SKLR_LIST_GROUP& list = data->listBox;
        if (list.colours[SKLR_FIELD_BACKGROUND] == 0) return false;
        SetTextColor(hdc, skinlor::ColourOr(list.colours[SKLR_FIELD_TEXT], COLOR_WINDOWTEXT));
        SetBkColor(hdc, list.colours[SKLR_FIELD_BACKGROUND]);
        *result = (LRESULT)BrushOf(list.colours[SKLR_FIELD_BACKGROUND]);
        return true;
    }
    default: return false;
    }
}

LRESULT CALLBACK SkinnedDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // Registered before FrameMessage is called below, so that the frame code already knows the
        // window and its frame kind when it gets this same message.
        skinlor::TrackWindow(hwnd, FrameKindOf(cs != nullptr ? (DWORD)cs->style : 0), nullptr);
    }
    LRESULT result;
    if (skinlor::FrameMessage(hwnd, msg, wParam, lParam, &result)) return result;
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC && msg != WM_CTLCOLORDLG) {
        auto proc = (DLGPROC)GetWindowLongPtrA(hwnd, DWLP_DLGPROC);
        if (proc != nullptr) {
            // The program's own dialog procedure goes before the skin. For these colour messages
            // the brush is its direct return value, so a nonzero answer is passed on as it is. If
            // it answers 0 and the record has no colours either, DefDlgProcA asks it a second
            // time, so it should bear being called twice.
            INT_PTR own = proc(hwnd, msg, wParam, lParam);
            if (own != 0) return own;
        }
        if (SkinColours(hwnd, msg, (HDC)wParam, (HWND)lParam, &result)) return result;
    }
    if (msg == WM_ERASEBKGND) {
        SKLR_WINDOW_DEFAULTS* d = skinlor::CurrentDefaults();
        const BITMAPINFO* back = d != nullptr ? d->frames[SKLR_DIALOG_FRAME].background : nullptr;
        if (back != nullptr) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            // Tiled from the client corner, the same point SkinColours aligns the brush of static
            // texts to; the two must change together. The dialog procedure does not see
            // WM_ERASEBKGND when a background is set.
            guiTileDCRect((HDC)wParam, &rc, back);
            return 1;
        }
    }
    return DefDlgProcA(hwnd, msg, wParam, lParam);
}

bool RegisterOne(const char* name, const char* base, WNDPROC proc, WNDPROC* baseProc, int* stateSlot) {
    WNDCLASSA wc = {};
    if (!GetClassInfoA(nullptr, base, &wc)) return false;
    // Both outputs are written before the check for an existing class, so the table is also filled
    // when the name is already registered. The base class's extra size, before the addition below,
    // is the offset of the state pointer.
    if (baseProc != nullptr) *baseProc = wc.lpfnWndProc;
    if (stateSlot != nullptr) *stateSlot = wc.cbWndExtra;
    WNDCLASSA existing = {};
    if (GetClassInfoA(nullptr, name, &existing)) return true;
    wc.cbWndExtra += ctl::kStateBytes;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hInstance = nullptr;
    // A global class is found whatever module instance a dialog template is created with.
    wc.style |= CS_GLOBALCLASS;
    return RegisterClassA(&wc) != 0;
}

} // namespace

namespace skinlor {

bool RegisterSkinnedClasses() {
    // The tab, list view, track bar and tree view classes must exist before RegisterOne can look
    // them up as bases.
    InitCommonControls();
    bool ok = RegisterOne(SKLR_DIALOG_CLASS, "#32770", SkinnedDialogProc, nullptr, nullptr);
    // RegisterOne stands to the left of && so that it runs for each class even after one has
    // failed. The result is true only if all of them succeeded.
    for (int i = 0; i < kClassCount; ++i)
        ok = RegisterOne(s_Classes[i].name, s_Classes[i].base, kProcs[i], &s_Classes[i].baseProc,
                         &s_Classes[i].stateSlot) &&
             ok;
    return ok;
}

// Windows of these classes must be gone first: a class in use cannot be unregistered, and a
// control could still be painting with a cached brush. The caches are left empty, so the classes
// can be registered again later.
void UnregisterSkinnedClasses() {
    UnregisterClassA(SKLR_DIALOG_CLASS, nullptr);
    for (const CClassEntry& c : s_Classes) UnregisterClassA(c.name, nullptr);
    std::lock_guard<std::mutex> hold(s_Lock);
    for (auto& [colour, brush] : s_Brushes) DeleteObject(brush);
    s_Brushes.clear();
    if (s_hBackgroundBrush != nullptr) DeleteObject(s_hBackgroundBrush);
    s_hBackgroundBrush = nullptr;
    s_pBackgroundPicture = nullptr;
}

// Needed whenever the background picture is freed or changed in place. The cache knows a picture
// by its address alone, and a new one at the same address would otherwise be drawn with the old
// brush.
void ForgetBackgroundBrush() {
    std::lock_guard<std::mutex> hold(s_Lock);
    if (s_hBackgroundBrush != nullptr) DeleteObject(s_hBackgroundBrush);
    s_hBackgroundBrush = nullptr;
    s_pBackgroundPicture = nullptr;
}

} // namespace skinlor

// ---- the caption fields of an animated button

namespace {

// "120,45" gives 120 and 45. The first output is written even when the pair is refused, so callers
// use the numbers only after true. Text after the second number is ignored.
bool ReadPair(const char* text, long* a, long* b) {
    char* end = nullptr;
    *a = std::strtol(text, &end, 10);
    if (end == text || *end != ',') return false;
    const char* second = end + 1;
    *b = std::strtol(second, &end, 10);
    return end != second;
}

// Cuts a value that is too long without reporting it and terminates the result. The size must be
// at least 1, since size - 1 would wrap around at 0.
void CopyField(char* out, size_t size, const std::string& value) {
    size_t n = std::min(value.size(), size - 1);
    std::memcpy(out, value.data(), n);
    out[n] = 0;
}

// A frame-name pattern holds at most one conversion, and only an integer one.
bool SafePattern(const std::string& pattern) {
    // The pattern becomes the format string of an snprintf call that passes a single int.
    // "f%03d.bmp" is accepted, while "%s", "%ld", a lone % at the end or two numbers are refused.
    // "%%" is a literal percent sign and does not count.
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < pattern.size() && (std::isdigit((unsigned char)pattern[j]) || pattern[j] == '0')) ++j;
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i')) return false;
        ++conversions;
        i = j;
    }
    return conversions <= 1;
}

} // namespace

// "Play {p:10,20 s:80,60 n:b%d.bmp #:4 r:8}" gives the caption "Play", a place, a size, four
// frames and a rate of 8. A bad field makes the result FALSE, but the remaining fields are still
// read, so the caller may use what was understood. A field given twice takes the later value.
BOOL SklrParseAnimSpec(LPCSTR text, SKLR_ANIM_SPEC* spec) {
    if (spec == nullptr) return FALSE;
    *spec = SKLR_ANIM_SPEC{};
    // Marks the position as not given, as AnimMessage looks for x of 0 or more. A caption with a
    // negative x is therefore read without error but does not move the button.
    spec->position = POINT{-1, -1};
    if (text == nullptr) return TRUE;
    std::string all = text;
    size_t open = all.find('{');
    // Without a brace, open is npos and substr returns the whole text, so a plain caption needs no
    // special case.
    std::string caption = all.substr(0, open);
    while (!caption.empty() && caption.back() == ' ') caption.pop_back();
    CopyField(spec->caption, sizeof spec->caption, caption);
    if (open == std::string::npos) return TRUE;
    size_t close = all.find('}', open);
    // The caption is already stored at this point, so an unclosed brace loses only the fields.
    if (close == std::string::npos) return FALSE;
    std::string fields = all.substr(open + 1, close - open - 1);
    bool ok = true;
    size_t at = 0;
    while (at < fields.size()) {
        // Spaces separate the fields, so no value can contain one. "d:my art" sets the folder to
        // "my" and then fails on "art", and "p:10, 20" is refused for the same reason.
        size_t end = fields.find(' ', at);
        if (end == std::string::npos) end = fields.size();
        std::string field = fields.substr(at, end - at);
        at = end + 1;
        // Several spaces in a row produce empty fields, which are not errors.
        if (field.empty()) continue;
        if (field.size() < 2 || field[1] != ':') {
            ok = false;
            continue;
        }
        std::string value = field.substr(2);
        long a = 0, b = 0;
        switch (field[0]) {
        case 'p':
            if (ReadPair(value.c_str(), &a, &b))
                spec->position = POINT{(LONG)a, (LONG)b};
            else
                ok = false;
            break;
        case 's':
            // A width or height of 0 is accepted and leaves that dimension as the template made
            // it.
            if (ReadPair(value.c_str(), &a, &b) && a >= 0 && b >= 0)
                spec->size = SIZE{(LONG)a, (LONG)b};
            else
                ok = false;
            break;
        case 'd': CopyField(spec->folder, sizeof spec->folder, value); break;
        case 'n':
            if (SafePattern(value))
                CopyField(spec->pattern, sizeof spec->pattern, value);
            else
                ok = false;
            break;
        // Text that is not a number reads as 0, and negative numbers are raised to 0.
        // LoadAnimFrames then takes a count of 0 as one frame, and a rate of 0 selects
        // kDefaultAnimRate.
        case '#': spec->frames = std::max(0, std::atoi(value.c_str())); break;
        case 'r': spec->rate = std::max(0, std::atoi(value.c_str())); break;
        default: ok = false; break;
        }
    }
    return ok ? TRUE : FALSE;
}
