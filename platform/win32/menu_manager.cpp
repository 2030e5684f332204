// Menus and accelerators: menus built in code or from resources, menu bars, popup menus with
// their own modal loop, check marks and greying, accelerator tables and TranslateAccelerator.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/win32/last_error.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user_internal.h"

namespace user {

// One entry of a menu. With MF_POPUP in flags the popup handle is set and id stays 0; otherwise id
// holds the command and popup stays null.
struct CMenuItem {
    UINT flags = 0; // MF_ state and kind bits
    UINT_PTR id = 0;
    std::string text;
    HMENU popup = nullptr;
};

// A menu owns its items by value, so a CMenuItem pointer or index is good only until the vector
// changes.
struct CMenu {
    bool popup = false;
    std::vector<CMenuItem> items;
    UINT defaultItem = (UINT)-1;
};

struct CAccelTable {
    std::vector<ACCEL> entries;
};

// The table owns the menus and is never destroyed, so it stays usable while the program's statics
// are torn down. Handles are keys into it, not pointers, and a stale one is simply not found.
static std::map<HMENU, std::unique_ptr<CMenu>>& Menus() {
    static auto* menus = new std::map<HMENU, std::unique_ptr<CMenu>>;
    return *menus;
}
static std::map<HACCEL, std::unique_ptr<CAccelTable>>& Accels() {
    static auto* accels = new std::map<HACCEL, std::unique_ptr<CAccelTable>>;
    return *accels;
}
// Shared by menus and accelerator tables and stepped by 4, so the first handles are 0x20010 and
// 0x20014 and a menu never has the same handle value as a table.
static uintptr_t s_nextMenu = 0x20010;
// Set while a popup loop runs; EndMenu refuses to act when it is null.
static HMENU s_trackingMenu = nullptr;
static bool s_endMenu = false;

// Takes no lock itself. The caller must hold Lock() and must not use the result after letting go,
// because another thread may destroy the menu.
static CMenu* FindMenu(HMENU menu) {
    auto it = Menus().find(menu);
    return it == Menus().end() ? nullptr : it->second.get();
}

static HMENU NewMenu(bool popup) {
    Hold hold(Lock());
    auto handle = reinterpret_cast<HMENU>(s_nextMenu);
    s_nextMenu += 4;
    auto m = std::make_unique<CMenu>();
    m->popup = popup;
    Menus()[handle] = std::move(m);
    return handle;
}

// The item by command (searching submenus) or by position; *owner receives its menu.
static CMenuItem* FindItem(HMENU menu, UINT item, UINT flags, HMENU* owner) {
    CMenu* m = FindMenu(menu);
    if (m == nullptr) return nullptr;
    // A position counts within this one menu; submenus are not searched.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (owner != nullptr) *owner = menu;
        return &m->items[item];
    }
    // A search by command goes through the items in order and enters each submenu where it stands,
    // so the first match wins if an id occurs twice. Separators and submenu items never match,
    // whatever their id. A submenu handle that no longer exists just yields nothing.
    for (CMenuItem& i : m->items) {
        if (!(i.flags & MF_POPUP) && !(i.flags & MF_SEPARATOR) && i.id == item) {
            if (owner != nullptr) *owner = menu;
            return &i;
        }
        if (i.flags & MF_POPUP) {
            if (CMenuItem* found = FindItem(i.popup, item, flags, owner)) return found;
        }
    }
    return nullptr;
}

// Destroys a menu and the submenus below it; the callers here hold Lock(). The submenu handles are
// collected first because erasing the menu frees its items. Erasing before descending also stops
// the recursion if a submenu leads back to a menu already destroyed.
void DestroyWindowMenu(HMENU menu) {
    CMenu* m = FindMenu(menu);
    if (m == nullptr) return;
    std::vector<HMENU> subs;
    for (CMenuItem& i : m->items)
        if (i.flags & MF_POPUP) subs.push_back(i.popup);
    Menus().erase(menu);
    for (HMENU s : subs) DestroyWindowMenu(s);
}

// Reads one level of a menu resource: a count, then flags, id and text for each item. A submenu
// item is followed directly by its own level in the same form, which the recursion reads. The top
// level has depth 0, and a depth above 16 is refused, so bad data cannot recurse without bound.
static bool ReadMenu(CResourceReader& in, HMENU menu, int depth) {
    if (depth > 16) return false;
    WORD count = 0;
    if (!in.U16(&count)) return false;
    for (WORD n = 0; n < count; ++n) {
        WORD flags = 0;
        DWORD id = 0;
        std::string text;
        // The id is read for submenu items too, although it is not used there, to keep the reader
        // in step with the data.
        if (!in.U16(&flags) || !in.U32(&id) || !in.Str(&text)) return false;
        if (flags & MF_POPUP) {
            HMENU sub = NewMenu(true);
            if (!ReadMenu(in, sub, depth + 1)) return false;
            // The count ends the list, so the end marker is stripped. The submenu must exist
            // already, since AppendMenuA refuses an unknown handle.
            AppendMenuA(menu, (flags & ~MF_END), (UINT_PTR)sub, text.c_str());
        } else {
            AppendMenuA(menu, flags & ~MF_END, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str());
        }
    }
    return true;
}

// ---- drawing and tracking popups

static const int kItemHeight = 18;
static const int kSeparatorHeight = 7;

// What the popup window and its loop share. It lives on RunPopup's stack and the window keeps a
// pointer to it, so the window must be gone before RunPopup returns. A hot of -1 means no item is
// highlighted, and a chosen of 0 means no command.
struct CPopupState {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    int hot = -1;
    bool done = false;
    UINT chosen = 0;
};

// Painting, sizing and hit testing all take the layout from here, so they agree. The list has a
// margin of 2 pixels above and below: item, separator, item gives tops 2, 20 and 27 and a total of
// 47.
static std::vector<int> ItemTops(CMenu* m, int* total) {
    std::vector<int> tops;
    int y = 2;
    for (const CMenuItem& i : m->items) {
        tops.push_back(y);
        y += (i.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    }
    *total = y + 2;
    return tops;
}

static void DrawItemText(HDC hdc, const std::string& text, RECT r, bool grey, bool hot) {
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(grey ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::string label = text, accel;
    size_t tab = label.find('\t');
    // The text after the first tab is the shortcut: "Open\tCtrl+O" draws "Open" at the left and
    // "Ctrl+O" at the right, 8 pixels in from the edge.
    if (tab != std::string::npos) {
        accel = label.substr(tab + 1);
        label = label.substr(0, tab);
    }
    DrawTextA(hdc, label.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!accel.empty()) {
        r.right -= 8;
        DrawTextA(hdc, accel.c_str(), -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

static LRESULT CALLBACK PopupMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_CREATE has stored the pointer, so painting checks it before use.
    auto* state = reinterpret_cast<CPopupState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)cs->lpCreateParams);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(hdc, &rc, GetSysColorBrush(COLOR_MENU));
        FrameRect(hdc, &rc, GetSysColorBrush(COLOR_3DSHADOW));
        Hold hold(Lock());
        CMenu* m = state != nullptr ? FindMenu(state->menu) : nullptr;
        if (m != nullptr) {
            // The items are copied under the lock and drawn after it is released, so other threads
            // may change the menu meanwhile.
            std::vector<CMenuItem> items = m->items;
            int total;
            std::vector<int> tops = ItemTops(m, &total);
            hold.unlock();
            HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
            for (size_t i = 0; i < items.size(); ++i) {
                const CMenuItem& it = items[i];
                if (it.flags & MF_SEPARATOR) {
                    // A line one pixel high with 3 pixels above and below it, which fills the 7
                    // pixels of a separator.
                    RECT line = {2, tops[i] + 3, rc.right - 2, tops[i] + 4};
                    FillRect(hdc, &line, GetSysColorBrush(COLOR_3DSHADOW));
                    continue;
                }
                RECT r = {2, tops[i], rc.right - 2, tops[i] + kItemHeight};
                // A greyed or disabled item gets no highlight even with the mouse over it.
                bool hot = (int)i == state->hot && !(it.flags & (MF_GRAYED | MF_DISABLED));
                if (hot) FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                if (it.flags & MF_CHECKED) {
                    // The check mark is an 8 by 8 square, centred in the 18-pixel row; the text
                    // starts 18 pixels in to leave room for it.
                    RECT mark = {r.left + 4, r.top + 5, r.left + 12, r.top + 13};
                    FillRect(hdc, &mark, GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
                }
                RECT t = r;
                t.left += 18;
                // The submenu arrow is passed as a shortcut text, so DrawItemText puts it at the
                // right edge.
                DrawItemText(hdc, it.text + ((it.flags & MF_POPUP) ? "\t>" : ""), t,
                             (it.flags & MF_GRAYED) != 0, hot);
            }
            SelectObject(hdc, oldFont);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Painting fills the whole client area, so the background is reported as erased to avoid a
    // flicker.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

static void RegisterPopupClass() {
    static bool done = false;
    // The flag is tested and set under the lock, so two threads opening their first popup register
    // the class once.
    Hold hold(Lock());
    if (done) return;
    done = true;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupMenuProc;
    wc.lpszClassName = "#32768";
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterBuiltInClass(wc);
}

// Maps a client y to an item index. The ranges exclude their lower edge: with item, separator,
// item, y 19 is item 0 and y 20 is item 1. The margins give -1, which Selectable rejects.
static int ItemAt(HMENU menu, int y) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr) return -1;
    int total;
    std::vector<int> tops = ItemTops(m, &total);
    for (size_t i = 0; i < tops.size(); ++i) {
        int h = (m->items[i].flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        if (y >= tops[i] && y < tops[i] + h) return (int)i;
    }
    return -1;
}

// Tells whether an item can be chosen, and what choosing it does. On success a null *popup means a
// command and any other value a submenu to open; on failure neither output is written.
static bool Selectable(HMENU menu, int index, UINT_PTR* id, HMENU* popup) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr || index < 0 || index >= (int)m->items.size()) return false;
    const CMenuItem& it = m->items[(size_t)index];
    if (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) return false;
    if (id != nullptr) *id = it.id;
    if (popup != nullptr) *popup = (it.flags & MF_POPUP) ? it.popup : nullptr;
    return true;
}

// Runs a popup menu's loop; returns the command chosen, 0 when dismissed.
static UINT RunPopup(HMENU menu, int x, int y, HWND owner, bool notify) {
    RegisterPopupClass();
    // Sent before the menu is measured and without the lock, so the owner can still add, grey or
    // check items. Its handler may even destroy the menu, which is why the menu is looked up
    // afterwards.
    if (notify && owner != nullptr) SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)menu, 0);
    int width = 160, total = 0;
    {
        Hold hold(Lock());
        CMenu* m = FindMenu(menu);
        if (m == nullptr) return 0;
        ItemTops(m, &total);
        HDC hdc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        for (const CMenuItem& it : m->items) {
            SIZE sz = {};
            GetTextExtentPoint32A(hdc, it.text.c_str(), (int)it.text.size(), &sz);
            // The widest text plus 48 pixels for the mark and the margins, at least 160; a text
            // wider than 112 pixels therefore widens the popup.
            width = std::max<int>(width, sz.cx + 48);
        }
        SelectObject(hdc, old);
        ReleaseDC(nullptr, hdc);
    }
    CPopupState state;
    state.menu = menu;
    state.owner = owner;
    HWND popup = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP | WS_BORDER, x, y,
                                 width, total + 2, owner, nullptr, nullptr, &state);
    // Leaves before WM_ENTERMENULOOP is sent, so the owner never sees an enter without its exit.
    if (popup == nullptr) return 0;
    ShowWindow(popup, SW_SHOWNA);
    // With the capture, clicks outside the popup also arrive here and can dismiss it. The former
    // holder is remembered so that it can be put back.
    HWND oldCapture = SetCapture(popup);
    s_trackingMenu = menu;
    // Clears a request left over from an earlier menu, which would otherwise close this one at
    // once.
    s_endMenu = false;
    if (owner != nullptr) SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    MSG msg;
    // The loop ends when an item is chosen or the menu dismissed, when EndMenu was called, or when
    // the popup has been destroyed from elsewhere.
    while (!state.done && !s_endMenu && IsWindow(popup)) {
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // The quit message was taken from the queue here, so it is posted again for the outer
            // message loop, which must end too.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        bool mine = msg.hwnd == popup;
        // Keys drive the menu whichever window they were meant for, since the popup is shown
        // without being activated.
        if (msg.message == WM_KEYDOWN) {
            Hold hold(Lock());
            CMenu* m = FindMenu(menu);
            int count = m != nullptr ? (int)m->items.size() : 0;
            hold.unlock();
            int step = msg.wParam == VK_DOWN ? 1 : msg.wParam == VK_UP ? -1 : 0;
            if (step != 0 && count > 0) {
                // Steps over items that cannot be chosen and wraps at the ends: with 3 items, down
                // from -1 gives 0 and up from 0 gives 2. At most count steps are made, so a menu
                // with nothing to choose does not hang.
                for (int n = 0; n < count; ++n) {
                    state.hot = (state.hot + step + count) % count;
                    if (Selectable(menu, state.hot, nullptr, nullptr)) break;
                }
                InvalidateRect(popup, nullptr, TRUE);
            } else if (msg.wParam == VK_ESCAPE) {
                state.done = true;
            } else if (msg.wParam == VK_RETURN) {
                UINT_PTR id = 0;
                HMENU sub = nullptr;
                if (Selectable(menu, state.hot, &id, &sub)) {
                    // A submenu runs its own loop inside this one. Its result becomes this menu's
                    // result, and this menu closes as well, even if the submenu was dismissed with
                    // 0.
                    if (sub != nullptr) {
                        RECT r;
                        GetWindowRect(popup, &r);
                        state.chosen = RunPopup(sub, r.right, r.top + state.hot * kItemHeight, owner, true);
                    } else {
                        state.chosen = (UINT)id;
                    }
                    state.done = true;
                }
            }
            continue;
        }
        if (msg.message == WM_MOUSEMOVE && mine) {
            int hot = ItemAt(menu, GET_Y_LPARAM(msg.lParam));
            // Repaints only when the highlighted item changes, not on every mouse move.
            if (hot != state.hot) {
                state.hot = hot;
                InvalidateRect(popup, nullptr, TRUE);
            }
            continue;
        }
        // Items are chosen when the button is released, so press, drag and release works. A
        // release outside the popup or on an item that cannot be chosen is ignored, so letting go
        // of the click that opened the menu does not close it.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            RECT rc;
            GetClientRect(popup, &rc);
            POINT p = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (mine && PtInRect(&rc, p)) {
                UINT_PTR id = 0;
                HMENU sub = nullptr;
                int index = ItemAt(menu, p.y);
                if (Selectable(menu, index, &id, &sub)) {
                    if (sub != nullptr) {
                        RECT r;
                        GetWindowRect(popup, &r);
                        state.chosen = RunPopup(sub, r.right, r.top + p.y, owner, true);
                    } else {
                        state.chosen = (UINT)id;
                    }
                    state.done = true;
                }
            }
            continue;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) {
            RECT rc;
            GetClientRect(popup, &rc);
            POINT p = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if (!mine || !PtInRect(&rc, p)) state.done = true; // a click elsewhere dismisses
            continue;
        }
        // Key releases, characters and system keys are swallowed, so they do not reach the window
        // behind the menu.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        // Other messages are dispatched as usual, so windows keep painting and timers keep running
        // while the menu is open.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    s_trackingMenu = nullptr;
    ReleaseCapture();
    // The handlers that ran during the loop may have destroyed either window, hence the IsWindow
    // tests here and below.
    if (oldCapture != nullptr && IsWindow(oldCapture)) SetCapture(oldCapture);
    // Must happen before the return, because the window points to the state on this stack.
    if (IsWindow(popup)) DestroyWindow(popup);
    if (owner != nullptr && IsWindow(owner)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    return state.chosen;
}

// ---- menu bars

int MenuBarHeight(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    // A child window has no menu bar, in step with GetMenu and SetMenu, which also refuse child
    // windows.
    return w != nullptr && w->parent == nullptr && w->menu != nullptr ? GetSystemMetrics(SM_CYMENU) : 0;
}

// Lays the items out from left to right without gaps, starting 4 pixels in, each as wide as its
// text plus 12. With the bar at 0 and texts of 30 and 40 pixels the items span 4 to 46 and 46 to
// 98. Drawing and clicking must select the same font first, or the clicks would miss the drawn
// items.
static std::vector<RECT> BarItemRects(HDC hdc, CMenu* m, const RECT& bar) {
    std::vector<RECT> rects;
    int x = bar.left + 4;
    for (const CMenuItem& it : m->items) {
        SIZE sz = {};
        GetTextExtentPoint32A(hdc, it.text.c_str(), (int)it.text.size(), &sz);
        RECT r = {x, bar.top, x + sz.cx + 12, bar.bottom};
        rects.push_back(r);
        x = r.right;
    }
    return rects;
}

void DrawMenuBarInto(HWND hwnd, HDC hdc, const RECT& bar) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    CMenu* m = w != nullptr ? FindMenu(w->menu) : nullptr;
    if (m == nullptr) return;
    std::vector<CMenuItem> items = m->items;
    hold.unlock();
    FillRect(hdc, &bar, GetSysColorBrush(COLOR_MENUBAR));
    HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    // A private menu around the copied items, so that the layout can be computed without the lock.
    CMenu copy;
    copy.items = items;
    std::vector<RECT> rects = BarItemRects(hdc, &copy, bar);
    for (size_t i = 0; i < items.size(); ++i) {
        RECT r = rects[i];
        // Half of the 12 pixels of padding goes to the left of the text.
        r.left += 6;
        DrawItemText(hdc, items[i].text, r, (items[i].flags & MF_GRAYED) != 0, false);
    }
    SelectObject(hdc, old);
}

void MenuBarClick(HWND hwnd, POINT screen) {
    HMENU bar;
    RECT window, in;
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w->menu == nullptr) return;
        bar = w->menu;
        window = ScreenRect(w);
        FrameMetrics(w->style, w->exStyle, false, &in);
    }
    // The bar's strip in screen coordinates, just under the top part of the frame, to match the
    // click position.
    RECT barRect = {window.left + in.left, window.top + in.top, window.right - in.right,
                    window.top + in.top + GetSystemMetrics(SM_CYMENU)};
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
    std::vector<RECT> rects;
    std::vector<CMenuItem> items;
    {
        Hold hold(Lock());
        CMenu* m = FindMenu(bar);
        if (m != nullptr) {
            rects = BarItemRects(hdc, m, barRect);
            // Copied together with the rectangles under one lock, so that the indexes of the two
            // lists match.
            items = m->items;
        }
    }
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    for (size_t i = 0; i < rects.size(); ++i) {
        // A click beside the items or on a greyed one finds no match and sends nothing.
        if (!PtInRect(&rects[i], screen) || (items[i].flags & (MF_GRAYED | MF_DISABLED))) continue;
        // Sent without the lock, since the handler may call the menu functions itself.
        SendMessageA(hwnd, WM_INITMENU, (WPARAM)bar, 0);
        if (items[i].flags & MF_POPUP) {
            UINT cmd = RunPopup(items[i].popup, rects[i].left, rects[i].bottom, hwnd, true);
            // Posted rather than sent, so the window handles the command after this click has been
            // dealt with. Nothing is posted for 0, a dismissed menu.
            if (cmd != 0) PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
        } else {
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(items[i].id, 0), 0);
        }
        return;
    }
}

} // namespace user

using namespace user;

HMENU CreateMenu() {
    return NewMenu(false);
}
HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    Hold hold(Lock());
    if (FindMenu(menu) == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // Takes the submenus along, so their handles are dead afterwards too.
    DestroyWindowMenu(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    Hold hold(Lock());
    return FindMenu(menu) != nullptr ? TRUE : FALSE;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    DWORD size = 0;
    const BYTE* data = ResourceBytes(name, RT_MENU, &size);
    if (data == nullptr) return nullptr;
    HMENU menu = NewMenu(false);
    CResourceReader in(data, size);
    if (!ReadMenu(in, menu, 0)) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return menu;
}

static CMenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    CMenuItem it;
    // Keeps the bits that describe the item; lookup bits such as MF_BYPOSITION are dropped so that
    // they never show up in its state.
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_MENUBREAK |
                        MF_MENUBARBREAK | MF_OWNERDRAW | MF_BITMAP | MF_DEFAULT);
    // One argument has two meanings: a submenu handle with MF_POPUP, a command id otherwise.
    if (flags & MF_POPUP) {
        it.popup = (HMENU)idOrPopup;
    } else {
        it.id = idOrPopup;
    }
    // For bitmap and owner-drawn items the text argument need not point to a string, so it is not
    // read.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text != nullptr) it.text = text;
    // A plain item without text becomes a separator, even if the caller did not pass MF_SEPARATOR.
    if (text == nullptr && !(flags & (MF_POPUP | MF_OWNERDRAW | MF_BITMAP))) it.flags |= MF_SEPARATOR;
    return it;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // Refuses a submenu that does not exist; the last error is not set in this case.
    if ((flags & MF_POPUP) && FindMenu((HMENU)idOrPopup) == nullptr) return FALSE;
    m->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr) return FALSE;
    HMENU owner = menu;
    // The end is the fallback, so a position of -1 or past the last item, or an unknown command,
    // appends.
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (position != (UINT)-1 && position < m->items.size()) at = position;
    } else {
        CMenuItem* it = FindItem(menu, position, MF_BYCOMMAND, &owner);
        if (it != nullptr) {
            // The command may sit in a submenu, and then the new item goes into that submenu, just
            // before it. The index is worked out first because inserting may move the items in
            // memory.
            CMenu* om = FindMenu(owner);
            at = (size_t)(it - om->items.data());
            m = om;
        }
    }
    m->items.insert(m->items.begin() + (long)at, MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Hold hold(Lock());
    // The flags do double duty: they say how to find the item and what it becomes. Check marks and
    // greying not passed again are lost.
    CMenuItem* it = FindItem(menu, position, flags, nullptr);
    if (it == nullptr) return FALSE;
    *it = MakeItem(flags, idOrPopup, text);
    return TRUE;
}

static BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroy) {
    Hold hold(Lock());
    HMENU owner = nullptr;
    CMenuItem* it = FindItem(menu, position, flags, &owner);
    if (it == nullptr) return FALSE;
    CMenu* m = FindMenu(owner);
    // Both the handle and the index must be taken from the item before the erase, which
    // invalidates the pointer. The owner is the menu where the item was found, which may be a
    // submenu.
    HMENU popup = (it->flags & MF_POPUP) ? it->popup : nullptr;
    m->items.erase(m->items.begin() + (it - m->items.data()));
    if (destroy && popup != nullptr) DestroyWindowMenu(popup);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    // Destroys the item's submenu as well, whereas RemoveMenu leaves it alive so that it can be
    // attached again.
    return RemoveItem(menu, position, flags, true);
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return RemoveItem(menu, position, flags, false);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    Hold hold(Lock());
    // Only the lookup bit is passed on; the rest of the argument is the new state. The result is
    // the former check bit, or -1 for an unknown item.
    CMenuItem* it = FindItem(menu, item, check & MF_BYPOSITION, nullptr);
    if (it == nullptr) return (DWORD)-1;
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    Hold hold(Lock());
    CMenuItem* it = FindItem(menu, item, enable & MF_BYPOSITION, nullptr);
    // Callers must compare with -1, since 0 means that the item was enabled before.
    if (it == nullptr) return -1;
    BOOL old = (BOOL)(it->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears them.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr) return FALSE;
    bool any = false;
    // Looks at this menu alone, not its submenus, and both ends of the range count. With 10 to 12
    // and check 11, items 10 and 12 lose their mark and 11 gets it; a check outside the range
    // clears the group.
    for (size_t i = 0; i < m->items.size(); ++i) {
        CMenuItem& it = m->items[i];
        UINT key = (flags & MF_BYPOSITION) ? (UINT)i : (UINT)it.id;
        if (key < first || key > last) continue;
        any = true;
        it.flags = (it.flags & ~MF_CHECKED) | (key == check ? MF_CHECKED : 0);
    }
    return any ? TRUE : FALSE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Hold hold(Lock());
    CMenuItem* it = FindItem(menu, item, flags, nullptr);
    if (it == nullptr) return (UINT)-1;
    if (it->flags & MF_POPUP) {
        CMenu* sub = FindMenu(it->popup);
        UINT count = sub != nullptr ? (UINT)sub->items.size() : 0;
        // A submenu item reports its number of entries above the low byte: 3 entries and only
        // MF_POPUP (0x10) give 0x310. The mask keeps the higher flags out of the count.
        return (count << 8) | (it->flags & 0xFF);
    }
    return it->flags;
}

int GetMenuItemCount(HMENU menu) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    return m != nullptr ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr || position < 0 || position >= (int)m->items.size()) return (UINT)-1;
    const CMenuItem& it = m->items[(size_t)position];
    // A submenu item has no command, so it gives the same -1 as a bad position.
    return (it.flags & MF_POPUP) ? (UINT)-1 : (UINT)it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr || position < 0 || position >= (int)m->items.size()) return nullptr;
    const CMenuItem& it = m->items[(size_t)position];
    return (it.flags & MF_POPUP) ? it.popup : nullptr;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
    Hold hold(Lock());
    CMenuItem* it = FindItem(menu, item, flags, nullptr);
    if (it == nullptr) return 0;
    if (text == nullptr || size <= 0) return (int)it->text.size();
    // The size includes the terminator: "Open" with a size of 3 copies "Op" and returns 2. Without
    // a buffer the full length is returned instead.
    int n = std::min<int>((int)it->text.size(), size - 1);
    memcpy(text, it->text.data(), (size_t)n);
    text[n] = 0;
    return n;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT) {
    Hold hold(Lock());
    CMenu* m = FindMenu(menu);
    if (m == nullptr) return FALSE;
    m->defaultItem = item;
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    Hold hold(Lock());
    CWnd* w = Find(hwnd);
    return w != nullptr && w->parent == nullptr ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    {
        Hold hold(Lock());
        CWnd* w = Find(hwnd);
        if (w == nullptr || w->parent != nullptr) return FALSE;
        // Null is allowed and takes the menu off the window. The menu it replaces is not destroyed
        // and stays the caller's to free.
        if (menu != nullptr && FindMenu(menu) == nullptr) return FALSE;
        w->menu = menu;
    }
    // Called after the lock is released. Gaining or losing a bar changes the frame, so it is
    // recalculated without moving or resizing the window.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

HMENU GetSystemMenu(HWND, BOOL) {
    return nullptr;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu)) return FALSE;
    UINT cmd = RunPopup(menu, x, y, owner, true);
    // The command itself is the result and no WM_COMMAND is posted; 0 means dismissed. Without
    // this flag TRUE is returned even if nothing was chosen.
    if (flags & TPM_RETURNCMD) return (BOOL)cmd;
    if (cmd != 0 && owner != nullptr && !(flags & TPM_NONOTIFY))
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
    return TRUE;
}

BOOL EndMenu() {
    Hold hold(Lock());
    if (s_trackingMenu == nullptr) return FALSE;
    // RunPopup reads the flag at the top of its loop, between messages; a chain of open submenus
    // closes level by level.
    s_endMenu = true;
    WakeAllQueues();
    return TRUE;
}

// ---- accelerators

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
    if (entries == nullptr || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Hold hold(Lock());
    auto handle = reinterpret_cast<HACCEL>(s_nextMenu);
    s_nextMenu += 4;
    auto t = std::make_unique<CAccelTable>();
    // The entries are copied, so the caller's array may go away afterwards.
    t->entries.assign(entries, entries + count);
    Accels()[handle] = std::move(t);
    return handle;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
    DWORD size = 0;
    const BYTE* data = ResourceBytes(name, RT_ACCELERATOR, &size);
    if (data == nullptr) return nullptr;
    CResourceReader in(data, size);
    WORD count = 0;
    if (!in.U16(&count)) return nullptr;
    std::vector<ACCEL> entries;
    for (WORD i = 0; i < count; ++i) {
        ACCEL a = {};
        if (!in.U8(&a.fVirt) || !in.U16(&a.key) || !in.U16(&a.cmd)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        entries.push_back(a);
    }
    // An empty table yields null, as CreateAcceleratorTableA does not accept a count of 0.
    return entries.empty() ? nullptr : CreateAcceleratorTableA(entries.data(), (int)entries.size());
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    Hold hold(Lock());
    return Accels().erase(table) > 0 ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count) {
    Hold hold(Lock());
    auto it = Accels().find(table);
    if (it == Accels().end()) return 0;
    int n = (int)it->second->entries.size();
    // Without a buffer the number of entries is returned, so a caller can size its array first.
    if (entries == nullptr) return n;
    n = std::min(n, count);
    std::copy(it->second->entries.begin(), it->second->entries.begin() + n, entries);
    return n;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
    if (hwnd == nullptr || msg == nullptr) return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !chr) return 0;
    std::vector<ACCEL> entries;
    {
        Hold hold(Lock());
        auto it = Accels().find(table);
        if (it == Accels().end()) return 0;
        // A copy, because the handlers called below run without the lock and may destroy the
        // table.
        entries = it->second->entries;
    }
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // The system forms of the key messages count as Alt held, whatever the key state says.
    bool alt =
        (GetKeyState(VK_MENU) & 0x8000) != 0 || msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR;
    for (const ACCEL& a : entries) {
        if (a.fVirt & FVIRTKEY) {
            if (!key || a.key != (WORD)msg->wParam) continue;
            // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
            if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != control ||
                ((a.fVirt & FALT) != 0) != alt)
                continue;
        } else {
            // Character entries match the translated character, which already reflects Shift and
            // Ctrl, so Alt is the one modifier compared.
            if (!chr || a.key != (WORD)(BYTE)msg->wParam) continue;
            if (((a.fVirt & FALT) != 0) != (msg->message == WM_SYSCHAR)) continue;
        }
        // A command whose menu item is greyed is not sent.
        HMENU menu = GetMenu(hwnd);
        if (menu != nullptr) {
            UINT state = GetMenuState(menu, a.cmd, MF_BYCOMMAND);
            // Returns 1 although nothing is sent, so the key counts as used and does not reach the
            // window as ordinary input.
            if (state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED))) return 1;
            SendMessageA(hwnd, WM_INITMENU, (WPARAM)menu, 0);
        }
        // The 1 in the high word marks a command from an accelerator; the menu code in this file
        // passes 0 there.
        SendMessageA(hwnd,
                     msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR ? WM_COMMAND : WM_COMMAND,
                     MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
