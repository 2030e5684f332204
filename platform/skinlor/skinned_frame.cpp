// Skinned frames: the non-client area of application frames and skinned dialogs (border,
// caption with its buttons, menu bar, three-part status bar with a progress bar), roll-up, the
// skinned menus and the list of windows the library skins.
//
// How a frame group's pieces are drawn (a piece without a bitmap is drawn plainly):
//   caption row (the top border and the caption): "caption_left" at the left, "caption_right"
//     at the right, "caption_center" stretched between; frames without a caption use the
//     "top_left", "top_center" and "top_right" pieces for their top border;
//   left side below it: "left_top", "left_center" stretched, "left_bottom"; the right likewise;
//   bottom border: "bottom_left_corner", "bottom_center" stretched, "bottom_right_corner".
// The border is as wide as "left_center", the caption as high as "caption_center" (else 4 and
// 20 pixels). The caption buttons (close, then minimise or the roll-up button) sit at the right
// of the caption with their offsets; their "_down" picture shows while pressed.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor_internal.h"

namespace {

const int kAppFrame = SKLR_FRAME_COUNT; // frame kind of an application frame
const int kPlainBorder[SKLR_FRAME_COUNT + 1] = {4, 1, 3, 1, 2};
const int kPlainCaption = 20;
const int kMenuBarHeight = 20;
const int kStatusBarHeight = 20;
const int kMenuItemInset = 8;
const int kMenuTextSize = 260;
const int kStatusTextSize = 256;
// The status bar's right edges in hundredths of the width until the program sets its own.
const int kDefaultStatusParts[SKLR_STATUS_PARTS] = {50, 80, 100};

enum CaptionButton { kNoButton, kCloseButton, kMinimizeButton, kRollUpButton, kSystemButton };

struct CSkinWindow {
    HWND hwnd = nullptr;
    int frameKind = SKLR_DIALOG_FRAME;
    bool hasOwnFrame = false;
    SKLR_FRAME ownFrame = {};
    HMENU menu = nullptr;
    int systemMenuId = 0;
    HINSTANCE instance = nullptr;
    bool menuEnabled = true;
    bool rolledUp = false;
    int unrolledHeight = 0;
    std::string status[SKLR_STATUS_PARTS];
    int parts[SKLR_STATUS_PARTS] = {-1, -1, -1}; // right edges in pixels; -1: the default share
    bool progress = false;
    int progressPos = 0;
    int pressed = kNoButton;
    bool dragging = false;
    POINT dragOffset = {};
};

std::mutex s_Lock;
std::vector<CSkinWindow*> s_Windows; // oldest first
HWND s_hAppMain = nullptr;
thread_local const SKLR_CREATE_RECORD* t_pPendingRecord = nullptr;

CSkinWindow* FindLocked(HWND hwnd) {
    for (CSkinWindow* w : s_Windows)
        if (w->hwnd == hwnd) return w;
    return nullptr;
}

// A copy of a window's bookkeeping taken under the lock, for drawing without it.
bool Snapshot(HWND hwnd, CSkinWindow* out) {
    std::lock_guard<std::mutex> hold(s_Lock);
    CSkinWindow* w = FindLocked(hwnd);
    if (w == nullptr) return false;
    *out = *w;
    return true;
}

template <typename F>
void Update(HWND hwnd, F change) {
    std::lock_guard<std::mutex> hold(s_Lock);
    if (CSkinWindow* w = FindLocked(hwnd)) change(*w);
}

// The frame group a window draws with: its own, else the record's of its kind, else none.
const SKLR_FRAME* FrameOf(const CSkinWindow& w) {
    if (w.hasOwnFrame) return &w.ownFrame;
    SKLR_WINDOW_DEFAULTS* d = skinlor::CurrentDefaults();
    if (d == nullptr || w.frameKind >= SKLR_FRAME_COUNT) return nullptr;
    return &d->frames[w.frameKind];
}

const BITMAPINFO* Piece(const SKLR_FRAME* f, int piece, bool active) {
    if (f == nullptr) return nullptr;
    const BITMAPINFO* dib = f->pieces[active ? SKLR_PIECES_ACTIVE : SKLR_PIECES_INACTIVE][piece];
    return dib != nullptr ? dib : f->pieces[SKLR_PIECES_ACTIVE][piece];
}

bool HasCaption(DWORD style, int frameKind) {
    return frameKind == kAppFrame || (style & WS_CAPTION) == WS_CAPTION;
}

struct CMetrics {
    int border = 0;
    int caption = 0; // below the top border
    int menuBar = 0;
    int statusBar = 0;
    int Top() const { return border + caption + menuBar; }
    int Bottom() const { return border + statusBar; }
};

CMetrics MetricsOf(const CSkinWindow& w, DWORD style) {
    CMetrics m;
    const SKLR_FRAME* f = FrameOf(w);
    const BITMAPINFO* side = Piece(f, SKLR_LEFT_CENTER, true);
    m.border = side != nullptr ? dibWidth(side) : kPlainBorder[w.frameKind];
    if (w.frameKind != kAppFrame && !(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))) m.border = 0;
    if (HasCaption(style, w.frameKind)) {
        const BITMAPINFO* bar = Piece(f, SKLR_CAPTION_CENTER, true);
        m.caption = bar != nullptr ? std::max<int>(0, dibHeight(bar) - m.border) : kPlainCaption;
    }
    if (w.menu != nullptr) m.menuBar = kMenuBarHeight;
    if (w.frameKind == kAppFrame) m.statusBar = kStatusBarHeight;
    return m;
}

SIZE ButtonSize(const SKLR_FRAME* f, int picture, const CMetrics& m) {
    if (f != nullptr && f->buttons[picture] != nullptr)
        return SIZE{dibWidth(f->buttons[picture]), dibHeight(f->buttons[picture])};
    int side = std::max(8, m.caption - 4);
    return SIZE{side, side};
}

// The rectangle of a caption button in window coordinates (empty when the window has none).
RECT ButtonRect(const CSkinWindow& w, DWORD style, int button, int width) {
    CMetrics m = MetricsOf(w, style);
    RECT none = {0, 0, 0, 0};
    if (m.caption <= 0) return none;
    const SKLR_FRAME* f = FrameOf(w);
    int dx = f != nullptr ? f->dimensions[SKLR_CLOSE_OFFSET_X] : 0;
    int dy = f != nullptr ? f->dimensions[SKLR_CLOSE_OFFSET_Y] : 0;
    SIZE close = ButtonSize(f, SKLR_CLOSE_UP, m);
    int right = width - m.border - 2 - dx;
    int top = m.border + (m.caption - close.cy) / 2 + dy;
    RECT closeRect = {right - close.cx, top, right, top + close.cy};
    switch (button) {
    case kCloseButton: return (style & WS_SYSMENU) || w.frameKind == kAppFrame ? closeRect : none;
    case kMinimizeButton:
    case kRollUpButton: {
        bool wanted =
            button == kMinimizeButton
                ? w.frameKind == kAppFrame
                : w.frameKind != kAppFrame && w.frameKind != SKLR_TOOLTIP_FRAME && (style & WS_CHILD) == 0;
        if (!wanted) return none;
        int ox = f != nullptr
                     ? f->dimensions[button == kMinimizeButton ? SKLR_MIN_OFFSET_X : SKLR_SHRINK_OFFSET_X]
                     : 0;
        SIZE size = ButtonSize(f, SKLR_MINIMIZE_UP, m);
        int r = closeRect.left - 2 - ox;
        return RECT{r - size.cx, top, r, top + size.cy};
    }
    case kSystemButton: {
        if (w.frameKind != kAppFrame || w.systemMenuId == 0) return none;
        SIZE size = ButtonSize(f, SKLR_SYSMENU_UP, m);
        int left = m.border + 2;
        return RECT{left, top, left + size.cx, top + size.cy};
    }
    default: return none;
    }
}

// ---- menu bar

struct CMenuItem {
    std::string text;
    RECT rect;
    HMENU popup;
    UINT id;
    bool grayed;
};

std::vector<CMenuItem> MenuBarItems(HWND hwnd, const CSkinWindow& w, HDC hdc, const CMetrics& m, int width) {
    std::vector<CMenuItem> items;
    if (w.menu == nullptr || !IsMenu(w.menu)) return items;
    SKLR_WINDOW_DEFAULTS* d = skinlor::CurrentDefaults();
    int inset = d != nullptr && d->menu.dimensions[SKLR_MENUBAR_INSET_X_ACTIVE] > 0
                    ? d->menu.dimensions[SKLR_MENUBAR_INSET_X_ACTIVE]
                    : kMenuItemInset;
    int spacing = d != nullptr ? d->menu.dimensions[SKLR_MENUBAR_ITEM_SPACING] : 0;
    int x = m.border + 4;
    int top = m.border + m.caption;
    int count = GetMenuItemCount(w.menu);
    (void)hwnd;
    for (int i = 0; i < count; ++i) {
        char text[kMenuTextSize] = "";
        GetMenuStringA(w.menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        SIZE size = {};
        GetTextExtentPoint32A(hdc, text, (int)strlen(text), &size);
        CMenuItem item;
        item.text = text;
        item.rect = RECT{x, top, std::min(width - m.border, x + (int)size.cx + 2 * inset), top + m.menuBar};
        item.popup = GetSubMenu(w.menu, i);
        item.id = GetMenuItemID(w.menu, i);
        item.grayed = (GetMenuState(w.menu, (UINT)i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
        items.push_back(item);
        x = item.rect.right + spacing;
    }
    return items;
}

HFONT MenuFont() {
    HFONT font = skinlor::ControlFont();
    return font != nullptr ? font : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// ---- painting

void TileRow(HDC hdc, const BITMAPINFO* left, const BITMAPINFO* centre, const BITMAPINFO* right, RECT r) {
    int lw = left != nullptr ? dibWidth(left) : 0;
    int rw = right != nullptr ? dibWidth(right) : 0;
    skinlor::StretchPicture(hdc, centre, RECT{r.left + lw, r.top, r.right - rw, r.bottom});
    skinlor::StretchPicture(hdc, left, RECT{r.left, r.top, r.left + lw, r.bottom});
    skinlor::StretchPicture(hdc, right, RECT{r.right - rw, r.top, r.right, r.bottom});
}

void TileColumn(HDC hdc, const BITMAPINFO* top, const BITMAPINFO* centre, const BITMAPINFO* bottom, RECT r) {
    int th = top != nullptr ? dibHeight(top) : 0;
    int bh = bottom != nullptr ? dibHeight(bottom) : 0;
    skinlor::StretchPicture(hdc, centre, RECT{r.left, r.top + th, r.right, r.bottom - bh});
    skinlor::StretchPicture(hdc, top, RECT{r.left, r.top, r.right, r.top + th});
    skinlor::StretchPicture(hdc, bottom, RECT{r.left, r.bottom - bh, r.right, r.bottom});
}

void FillPlain(HDC hdc, const RECT& r, int systemColour) {
    HBRUSH brush = GetSysColorBrush(systemColour);
    FillRect(hdc, &r, brush);
}

void DrawCaptionButton(HDC hdc, const SKLR_FRAME* f, int upPicture, bool pressed, const RECT& r,
                       const char* glyph) {
    if (r.right <= r.left) return;
    const BITMAPINFO* dib = f != nullptr ? f->buttons[upPicture + (pressed ? 1 : 0)] : nullptr;
    if (dib == nullptr && f != nullptr) dib = f->buttons[upPicture];
    if (skinlor::DrawPicture(hdc, dib, r.left, r.top)) return;
    RECT box = r;
    FillPlain(hdc, box, pressed ? COLOR_3DSHADOW : COLOR_BTNFACE);
    FrameRect(hdc, &box, GetSysColorBrush(COLOR_3DDKSHADOW));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(hdc, glyph, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintFrame(HWND hwnd) {
    CSkinWindow w;
    if (!Snapshot(hwnd, &w)) return;
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    CMetrics m = MetricsOf(w, style);
    if (m.Top() == 0 && m.Bottom() == 0 && m.border == 0) return;
    HDC hdc = GetWindowDC(hwnd);
    if (hdc == nullptr) return;
    // The frame only: the client area and its children keep what they painted.
    RECT client;
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -wr.left, -wr.top);
    ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
    const SKLR_FRAME* f = FrameOf(w);
    bool active = GetActiveWindow() == hwnd || w.frameKind == kAppFrame;
    int top = m.border + m.caption;

    // The border.
    RECT all = {0, 0, width, height};
    if (m.border > 0) {
        FillPlain(hdc, all, COLOR_BTNFACE);
        FrameRect(hdc, &all, GetSysColorBrush(COLOR_3DDKSHADOW));
        TileColumn(hdc, Piece(f, SKLR_LEFT_TOP, active), Piece(f, SKLR_LEFT_CENTER, active),
                   Piece(f, SKLR_LEFT_BOTTOM, active), RECT{0, top, m.border, height - m.border});
        TileColumn(hdc, Piece(f, SKLR_RIGHT_TOP, active), Piece(f, SKLR_RIGHT_CENTER, active),
                   Piece(f, SKLR_RIGHT_BOTTOM, active),
                   RECT{width - m.border, top, width, height - m.border});
        TileRow(hdc, Piece(f, SKLR_BOTTOM_LEFT_CORNER, active), Piece(f, SKLR_BOTTOM_CENTER, active),
                Piece(f, SKLR_BOTTOM_RIGHT_CORNER, active), RECT{0, height - m.border, width, height});
        if (m.caption == 0)
            TileRow(hdc, Piece(f, SKLR_TOP_LEFT, active), Piece(f, SKLR_TOP_CENTER, active),
                    Piece(f, SKLR_TOP_RIGHT, active), RECT{0, 0, width, m.border});
    }

    // The caption and its buttons.
    if (m.caption > 0) {
        RECT bar = {m.border, m.border, width - m.border, top};
        FillPlain(hdc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        TileRow(hdc, Piece(f, SKLR_CAPTION_LEFT, active), Piece(f, SKLR_CAPTION_CENTER, active),
                Piece(f, SKLR_CAPTION_RIGHT, active), RECT{0, 0, width, top});
        char text[kMenuTextSize] = "";
        GetWindowTextA(hwnd, text, sizeof text);
        HFONT font = f != nullptr && f->captionFont != nullptr ? f->captionFont
                                                               : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
        HGDIOBJ old = SelectObject(hdc, font);
        SetBkMode(hdc, TRANSPARENT);
        COLORREF colour = f != nullptr ? (active ? f->activeCaptionText : f->inactiveCaptionText) : 0;
        SetTextColor(hdc, skinlor::ColourOr(colour, active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT t = bar;
        RECT sys = ButtonRect(w, style, kSystemButton, width);
        t.left += (sys.right > 0 ? sys.right : m.border) + 6 +
                  (f != nullptr ? f->dimensions[SKLR_CAPTION_OFFSET_X] : 0);
        t.top += f != nullptr ? f->dimensions[SKLR_CAPTION_OFFSET_Y] : 0;
        bool centre = f != nullptr && f->dimensions[SKLR_CENTER_CAPTION] != 0;
        DrawTextA(hdc, text, -1, centre ? &bar : &t,
                  (centre ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX |
                      DT_END_ELLIPSIS);
        SelectObject(hdc, old);
        DrawCaptionButton(hdc, f, SKLR_CLOSE_UP, w.pressed == kCloseButton,
                          ButtonRect(w, style, kCloseButton, width), "x");
        DrawCaptionButton(hdc, f, SKLR_MINIMIZE_UP, w.pressed == kMinimizeButton,
                          ButtonRect(w, style, kMinimizeButton, width), "_");
        DrawCaptionButton(hdc, f, w.rolledUp ? SKLR_RESTORE_UP : SKLR_MINIMIZE_UP, w.pressed == kRollUpButton,
                          ButtonRect(w, style, kRollUpButton, width), w.rolledUp ? "v" : "^");
        DrawCaptionButton(hdc, f, SKLR_SYSMENU_UP, w.pressed == kSystemButton,
                          ButtonRect(w, style, kSystemButton, width), "-");
    }

    // The menu bar.
    if (m.menuBar > 0) {
        SKLR_WINDOW_DEFAULTS* d = skinlor::CurrentDefaults();
        const SKLR_MENU* menu = d != nullptr ? &d->menu : nullptr;
        RECT bar = {m.border, top, width - m.border, top + m.menuBar};
        FillPlain(hdc, bar, COLOR_MENU);
        if (menu != nullptr)
            TileRow(hdc, menu->bitmaps[SKLR_MENU_BAR_LEFT], menu->bitmaps[SKLR_MENU_BAR_CENTER],
                    menu->bitmaps[SKLR_MENU_BAR_RIGHT], bar);
        HGDIOBJ old = SelectObject(hdc, MenuFont());
        SetBkMode(hdc, TRANSPARENT);
        for (const CMenuItem& item : MenuBarItems(hwnd, w, hdc, m, width)) {
            bool grayed = item.grayed || !w.menuEnabled;
            COLORREF text =
                menu != nullptr ? menu->colours[grayed ? SKLR_MENU_GRAYED_UP : SKLR_MENUBAR_TEXT_ACTIVE] : 0;
            SetTextColor(hdc, skinlor::ColourOr(text, grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
            RECT r = item.rect;
            DrawTextA(hdc, item.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(hdc, old);
    }

    // The status bar: three parts, the second may show the progress bar.
    if (m.statusBar > 0) {
        SKLR_WINDOW_DEFAULTS* d = skinlor::CurrentDefaults();
        const SKLR_STATUSBAR* sb = d != nullptr ? &d->statusBar : nullptr;
        RECT bar = {m.border, height - m.Bottom(), width - m.border, height - m.border};
        FillPlain(hdc, bar, COLOR_BTNFACE);
        HFONT font = sb != nullptr && sb->font != nullptr ? sb->font : MenuFont();
        HGDIOBJ old = SelectObject(hdc, font);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, skinlor::ColourOr(sb != nullptr ? sb->textColor : 0, COLOR_BTNTEXT));
        int left = bar.left;
        int barWidth = bar.right - bar.left;
        for (int i = 0; i < SKLR_STATUS_PARTS; ++i) {
            int right =
                w.parts[i] >= 0 ? bar.left + w.parts[i] : bar.left + barWidth * kDefaultStatusParts[i] / 100;
            right = std::min<int>(right, bar.right);
            RECT part = {left, bar.top, right, bar.bottom};
            if (i == 1 && w.progress) {
                RECT fill = {part.left + 2, part.top + 3,
                             std::min<int>(part.right - 2, bar.left + w.progressPos), part.bottom - 3};
                if (fill.right > fill.left) {
                    HBRUSH brush = CreateSolidBrush(
                        skinlor::ColourOr(sb != nullptr ? sb->progressColor : 0, COLOR_HIGHLIGHT));
                    FillRect(hdc, &fill, brush);
                    DeleteObject(brush);
                }
            }
            RECT text = {part.left + 4, part.top, part.right - 4, part.bottom};
            DrawTextA(hdc, w.status[i].c_str(), -1, &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            if (i < SKLR_STATUS_PARTS - 1 && right < bar.right) {
                const BITMAPINFO* divider = sb != nullptr ? sb->divider : nullptr;
                if (!skinlor::StretchPicture(hdc, divider, RECT{right - 1, bar.top, right + 1, bar.bottom})) {
                    RECT line = {right - 1, bar.top + 2, right, bar.bottom - 2};
                    FillPlain(hdc, line, COLOR_3DSHADOW);
                }
            }
            left = right;
        }
        SelectObject(hdc, old);
    }
    ReleaseDC(hwnd, hdc);
}

void RefreshFrame(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// ---- roll-up

LRESULT RollUp(HWND hwnd, WPARAM command) {
    CSkinWindow w;
    if (!Snapshot(hwnd, &w)) return 0;
    if (command == SKLR_ROLLUP_QUERY) return w.rolledUp ? 1 : 0;
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    CMetrics m = MetricsOf(w, style);
    int rolledHeight = m.Top() + m.Bottom();
    bool changed = false;
    if (command == SKLR_ROLLUP_ROLL && !w.rolledUp) {
        Update(hwnd, [&](CSkinWindow& x) {
            x.rolledUp = true;
            x.unrolledHeight = wr.bottom - wr.top;
        });
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, rolledHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        changed = true;
    } else if (command == SKLR_ROLLUP_UNROLL && w.rolledUp) {
        Update(hwnd, [&](CSkinWindow& x) { x.rolledUp = false; });
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, w.unrolledHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        changed = true;
    } else if (command == SKLR_ROLLUP_RESKIN && w.rolledUp) {
        SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, rolledHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    RefreshFrame(hwnd);
    if (changed) {
        // The window's own procedure hears the change (a dialog's procedure through the class).
        SendMessageA(hwnd, SKLR_MSG_ROLLUP_CHANGED, command == SKLR_ROLLUP_ROLL ? 1 : 0, 0);
    }
    return 0;
}

// ---- mouse on the frame

void OpenPopup(HWND hwnd, HMENU popup, POINT at) {
    if (popup == nullptr) return;
    SendMessageA(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
}

} // namespace

BOOL SklrGetCloseBoxRect(HWND window, RECT* screen) {
    CSkinWindow w;
    if (screen == nullptr || !Snapshot(window, &w)) return FALSE;
    RECT wr;
    GetWindowRect(window, &wr);
    RECT r = ButtonRect(w, (DWORD)GetWindowLongA(window, GWL_STYLE), kCloseButton, wr.right - wr.left);
    if (IsRectEmpty(&r)) return FALSE;
    OffsetRect(&r, wr.left, wr.top);
    *screen = r;
    return TRUE;
}

namespace {

void FrameButtonDown(HWND hwnd, POINT screen, bool doubleClick) {
    CSkinWindow w;
    if (!Snapshot(hwnd, &w)) return;
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int width = wr.right - wr.left;
    POINT p = {screen.x - wr.left, screen.y - wr.top};
    CMetrics m = MetricsOf(w, style);
    for (int button : {kCloseButton, kMinimizeButton, kRollUpButton, kSystemButton}) {
        RECT r = ButtonRect(w, style, button, width);
        if (!PtInRect(&r, p)) continue;
        switch (button) {
        case kCloseButton:
            if (w.frameKind == kAppFrame) SendMessageA(hwnd, SKLR_MSG_COMMAND_SOUND, SC_CLOSE, 0);
            PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case kMinimizeButton:
            SendMessageA(hwnd, SKLR_MSG_COMMAND_SOUND, SC_MINIMIZE, 0);
            PostMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case kRollUpButton: RollUp(hwnd, w.rolledUp ? SKLR_ROLLUP_UNROLL : SKLR_ROLLUP_ROLL); break;
        case kSystemButton: {
            HMENU popup = cmLoadMenu(w.instance, (UINT)w.systemMenuId);
            HMENU sub = popup != nullptr && GetSubMenu(popup, 0) != nullptr ? GetSubMenu(popup, 0) : popup;
            OpenPopup(hwnd, sub, POINT{wr.left + r.left, wr.top + r.bottom});
            if (popup != nullptr) DestroyMenu(popup);
            break;
        }
        default: break;
        }
        return;
    }
    int top = m.border + m.caption;
    if (m.menuBar > 0 && p.y >= top && p.y < top + m.menuBar) {
        if (!w.menuEnabled) return;
        HDC hdc = GetWindowDC(hwnd);
        HGDIOBJ old = SelectObject(hdc, MenuFont());
        std::vector<CMenuItem> items = MenuBarItems(hwnd, w, hdc, m, width);
        SelectObject(hdc, old);
        ReleaseDC(hwnd, hdc);
        for (const CMenuItem& item : items) {
            if (!PtInRect(&item.rect, p) || item.grayed) continue;
            if (item.popup != nullptr)
                OpenPopup(hwnd, item.popup, POINT{wr.left + item.rect.left, wr.top + item.rect.bottom});
            else
                PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(item.id, 0), 0);
            return;
        }
        return;
    }
    if (m.caption > 0 && p.y >= m.border && p.y < top) {
        if (doubleClick && w.frameKind != kAppFrame && w.frameKind != SKLR_TOOLTIP_FRAME) {
            RollUp(hwnd, w.rolledUp ? SKLR_ROLLUP_UNROLL : SKLR_ROLLUP_ROLL);
            return;
        }
        if (w.frameKind == kAppFrame || (style & WS_CHILD)) return;
        Update(hwnd, [&](CSkinWindow& x) {
            x.dragging = true;
            x.dragOffset = p;
        });
        SetCapture(hwnd);
    }
}

// Moves a window dragged by its caption; true while a drag runs.
bool DragMessage(HWND hwnd, UINT message, LPARAM lParam) {
    CSkinWindow w;
    if (!Snapshot(hwnd, &w) || !w.dragging) return false;
    if (message == WM_MOUSEMOVE) {
        POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        SetWindowPos(hwnd, nullptr, p.x - w.dragOffset.x, p.y - w.dragOffset.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    if (message == WM_LBUTTONUP || message == WM_CAPTURECHANGED) {
        Update(hwnd, [](CSkinWindow& x) { x.dragging = false; });
        if (message == WM_LBUTTONUP) ReleaseCapture();
        return true;
    }
    return false;
}

bool StatusMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case SKLR_MSG_STATUS_TEXT: {
        std::string text;
        if (lParam != 0)
            text.assign(reinterpret_cast<const char*>(lParam),
                        strnlen(reinterpret_cast<const char*>(lParam), kStatusTextSize));
        Update(hwnd, [&](CSkinWindow& w) {
            if (wParam == SKLR_STATUS_ALL_PARTS) {
                for (std::string& s : w.status) s = text;
                if (lParam == 0) w.progress = false;
            } else if (wParam < SKLR_STATUS_PARTS) {
                w.status[wParam] = text;
            }
        });
        *result = 1;
        break;
    }
    case SKLR_MSG_PROGRESS_ON:
        Update(hwnd, [&](CSkinWindow& w) {
            w.progress = wParam == 1 && lParam == 2;
            w.progressPos = 0;
        });
        *result = 1;
        break;
    case SKLR_MSG_PROGRESS_POS:
        Update(hwnd, [&](CSkinWindow& w) { w.progressPos = (int)lParam; });
        *result = 1;
        break;
    case SB_SETPARTS: {
        const int* edges = reinterpret_cast<const int*>(lParam);
        if (edges == nullptr || wParam == 0) return false;
        Update(hwnd, [&](CSkinWindow& w) {
            for (int i = 0; i < SKLR_STATUS_PARTS; ++i) w.parts[i] = i < (int)wParam ? edges[i] : -1;
        });
        *result = TRUE;
        break;
    }
    case SB_GETPARTS: {
        CSkinWindow w;
        if (!Snapshot(hwnd, &w)) return false;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        CMetrics m = MetricsOf(w, (DWORD)GetWindowLongA(hwnd, GWL_STYLE));
        int barWidth = wr.right - wr.left - 2 * m.border;
        int* edges = reinterpret_cast<int*>(lParam);
        for (int i = 0; i < SKLR_STATUS_PARTS && edges != nullptr && i < (int)wParam; ++i)
            edges[i] = w.parts[i] >= 0 ? w.parts[i] : barWidth * kDefaultStatusParts[i] / 100;
        *result = SKLR_STATUS_PARTS;
        return true;
    }
    default: return false;
    }
    RefreshFrame(hwnd);
    return true;
}

} // namespace

namespace skinlor {

void TrackWindow(HWND window, int frameKind, const SKLR_FRAME* ownFrame) {
    auto* w = new CSkinWindow;
    w->hwnd = window;
    w->frameKind = frameKind;
    if (ownFrame != nullptr) {
        w->hasOwnFrame = true;
        w->ownFrame = *ownFrame;
    }
    std::lock_guard<std::mutex> hold(s_Lock);
    s_Windows.push_back(w);
}

void ForgetWindow(HWND window) {
    CSkinWindow* gone = nullptr;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        for (auto it = s_Windows.begin(); it != s_Windows.end(); ++it) {
            if ((*it)->hwnd != window) continue;
            gone = *it;
            s_Windows.erase(it);
            break;
        }
        if (s_hAppMain == window) s_hAppMain = nullptr;
    }
    if (gone == nullptr) return;
    // The window's own frame holds bitmaps that the program's frame loader made for it.
    if (gone->hasOwnFrame) sklrReleaseFrame(&gone->ownFrame);
    delete gone;
}

bool IsTracked(HWND window) {
    std::lock_guard<std::mutex> hold(s_Lock);
    return window != nullptr && FindLocked(window) != nullptr;
}

void RepaintSkinnedWindows() {
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        for (CSkinWindow* w : s_Windows) windows.push_back(w->hwnd);
    }
    for (HWND hwnd : windows) {
        if (!IsWindow(hwnd)) continue;
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

bool FrameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    if (message == WM_NCCREATE && !IsTracked(hwnd)) {
        const SKLR_CREATE_RECORD* record = t_pPendingRecord;
        t_pPendingRecord = nullptr;
        if (record != nullptr && record->kind == SKLR_APP_FRAME_KIND) {
            TrackWindow(hwnd, kAppFrame, &record->frame);
            HMENU menu = record->menuId != 0 ? cmLoadMenu(record->instance, (UINT)record->menuId) : nullptr;
            Update(hwnd, [&](CSkinWindow& w) {
                w.menu = menu;
                w.systemMenuId = record->systemMenuId;
                w.instance = record->instance;
            });
        }
        return false; // the default procedure keeps the text
    }
    if (!IsTracked(hwnd)) return false;
    switch (message) {
    case WM_NCCALCSIZE: {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        CSkinWindow w;
        if (p == nullptr || !Snapshot(hwnd, &w)) return false;
        CMetrics m = MetricsOf(w, (DWORD)GetWindowLongA(hwnd, GWL_STYLE));
        RECT& r = p->rgrc[0];
        r.left += m.border;
        r.right -= m.border;
        r.top += m.Top();
        r.bottom -= m.Bottom();
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        return true;
    }
    case WM_NCPAINT: PaintFrame(hwnd); return true;
    case WM_NCACTIVATE:
        RefreshFrame(hwnd);
        *result = TRUE;
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        FrameButtonDown(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                        message == WM_NCLBUTTONDBLCLK);
        return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: return DragMessage(hwnd, message, lParam);
    case SKLR_MSG_ROLLUP:
        if (wParam != SKLR_ROLLUP_ROLL && wParam != SKLR_ROLLUP_QUERY && wParam != SKLR_ROLLUP_UNROLL &&
            wParam != SKLR_ROLLUP_RESKIN)
            return false;
        *result = RollUp(hwnd, wParam);
        return true;
    case SKLR_MSG_RESKIN: RefreshFrame(hwnd); return false; // the window's own procedure may listen too
    case WM_SETTEXT:
        *result = DefWindowProcA(hwnd, message, wParam, lParam);
        RefreshFrame(hwnd);
        return true;
    case WM_NCDESTROY: ForgetWindow(hwnd); return false;
    default: {
        CSkinWindow w;
        if (!Snapshot(hwnd, &w) || w.frameKind != kAppFrame) return false;
        return StatusMessage(hwnd, message, wParam, lParam, result);
    }
    }
}

} // namespace skinlor

// ---- the calls

HWND cwCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                      int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                      const SKLR_CREATE_RECORD* record) {
    SklrStartup();
    t_pPendingRecord = record != nullptr && record->kind == SKLR_APP_FRAME_KIND ? record : nullptr;
    HWND hwnd = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                                instance, nullptr);
    t_pPendingRecord = nullptr;
    if (hwnd != nullptr && !skinlor::IsTracked(hwnd)) {
        // A class whose procedure did not pass WM_NCCREATE on: skin it now.
        skinlor::TrackWindow(hwnd, record != nullptr ? SKLR_FRAME_COUNT : SKLR_THICK_FRAME,
                             record != nullptr ? &record->frame : nullptr);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return hwnd;
}

SKLR_FRAME* SklrGetWindowFrame(HWND window) {
    std::lock_guard<std::mutex> hold(s_Lock);
    CSkinWindow* w = FindLocked(window);
    return w != nullptr && w->hasOwnFrame ? &w->ownFrame : nullptr;
}

BOOL cwSetAppMainWindow(HINSTANCE, HWND window) {
    std::lock_guard<std::mutex> hold(s_Lock);
    s_hAppMain = window;
    return window != nullptr;
}

HWND cwGetAppMainWindow() {
    std::lock_guard<std::mutex> hold(s_Lock);
    return s_hAppMain;
}

LRESULT cwDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    if (skinlor::FrameMessage(window, message, wParam, lParam, &result)) return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

BOOL cwEnableMenu(HWND window, BOOL enable) {
    bool found = false;
    Update(window, [&](CSkinWindow& w) {
        w.menuEnabled = enable != FALSE;
        found = true;
    });
    if (found) RefreshFrame(window);
    return found;
}

BOOL EnumMyWindows(SKLR_ENUM_ROUTINE routine, LPARAM value) {
    if (routine == nullptr) return FALSE;
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        for (CSkinWindow* w : s_Windows) windows.push_back(w->hwnd);
    }
    for (HWND hwnd : windows) {
        if (!IsWindow(hwnd)) continue;
        if (!routine(hwnd, value)) break;
    }
    return TRUE;
}

// ---- skinned menus

HMENU cmLoadMenu(HINSTANCE instance, UINT menuId) {
    return menuId != 0 ? LoadMenuA(instance, MAKEINTRESOURCEA(menuId)) : nullptr;
}

HMENU cmCreatePopupMenu() {
    return CreatePopupMenu();
}

HMENU cmGetMenu(HWND window) {
    std::lock_guard<std::mutex> hold(s_Lock);
    CSkinWindow* w = FindLocked(window);
    return w != nullptr ? w->menu : nullptr;
}

BOOL cmGetMenuBarItemRect(HWND window, int position, RECT* rect) {
    CSkinWindow w;
    if (rect == nullptr || !Snapshot(window, &w)) return FALSE;
    RECT wr;
    GetWindowRect(window, &wr);
    CMetrics m = MetricsOf(w, (DWORD)GetWindowLongA(window, GWL_STYLE));
    if (m.menuBar <= 0) return FALSE;
    HDC hdc = GetWindowDC(window);
    HGDIOBJ old = SelectObject(hdc, MenuFont());
    std::vector<CMenuItem> items = MenuBarItems(window, w, hdc, m, wr.right - wr.left);
    SelectObject(hdc, old);
    ReleaseDC(window, hdc);
    if (position < 0 || position >= (int)items.size()) return FALSE;
    *rect = items[(size_t)position].rect;
    OffsetRect(rect, wr.left, wr.top);
    return TRUE;
}

BOOL cmSetMenu(HWND window, HMENU menu) {
    bool found = false;
    Update(window, [&](CSkinWindow& w) {
        w.menu = menu;
        found = true;
    });
    if (!found) return FALSE;
    // The bar may come or go: the client area changes.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RefreshFrame(window);
    return TRUE;
}

BOOL cmDestroyMenu(HMENU menu) {
    if (menu == nullptr) return FALSE;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        for (CSkinWindow* w : s_Windows)
            if (w->menu == menu) w->menu = nullptr;
    }
    return DestroyMenu(menu);
}

BOOL cmAppendMenu(HMENU menu, UINT flags, UINT_PTR command, LPCSTR text) {
    return AppendMenuA(menu, flags, command, text);
}

BOOL cmEnableMenuItem(HMENU menu, UINT command, UINT flags) {
    return EnableMenuItem(menu, command, flags | MF_BYCOMMAND) != (BOOL)-1;
}

BOOL cmGetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
    return GetMenuItemInfoA(menu, item, byPosition, info);
}

BOOL cmSetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
    BOOL done = SetMenuItemInfoA(menu, item, byPosition, info);
    std::vector<HWND> owners;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        for (CSkinWindow* w : s_Windows)
            if (w->menu == menu) owners.push_back(w->hwnd);
    }
    for (HWND hwnd : owners) RefreshFrame(hwnd);
    return done;
}
