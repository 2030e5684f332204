// The list box and the combo box: items with texts and values, sorted lists, the selection, the
// top index, owner-drawn items (WM_MEASUREITEM, WM_DRAWITEM), LBN_ and CBN_ notifications, and the
// combo box's list of folders (CB_DIR: the root, the home folder and mounted volumes).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "platform/win32/control_state.h"
#include "platform/win32/user_controls.h"
#include "platform/win32/user_internal.h"

using namespace user;
using ctl::StateOf;
using ctl::TrackState;

namespace {

// Keeps the items of a list box or combo box in one vector and lets both window procedures work on
// it through ListOp. Combo box messages are first translated by ComboToList, and ListOp reports
// through its changed flag whether the caller must repaint. ShowDrop opens and closes the combo
// box's popup, whose procedure ComboListProc holds only the combo box's handle and reads that
// window's state on each message. Choices made by mouse or key are stored before the parent is
// notified, so the parent reads the new selection in its handler.
struct CListItem {
    std::string text;
    LPARAM data = 0;
    bool selected = false;
};

struct CListState {
    std::vector<CListItem> items;
    // Index of the current item, or -1 for none; inserting and deleting items shift it so that it
    // stays with the same item.
    int current = -1;
    int top = 0;
    int itemHeight = 16;
    HFONT font = nullptr;
    bool focused = false;
    // combo boxes
    bool dropped = false;
    // The popup's handle while the list is open, otherwise null. ShowDrop sets and clears it, and
    // ComboDestroyed ends a popup still recorded here.
    HWND dropList = nullptr;
    int dropTop = 0;  // the drop-down list's first shown item
    int dropHot = -1; // the item under the pointer in the drop-down list
};

using user::NotifyCommand;
using user::StyleOf;

// Decides whether an item's lParam is a string to copy or a bare value to keep. Only an
// owner-drawn control without the HASSTRINGS style holds bare values.
bool HasStrings(DWORD style, bool combo) {
    if (combo) return !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
    return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}

// Prefix (or exact) match without regard to case, from after `start`, wrapping.
int FindString(const CListState& s, int start, const char* text, bool exact) {
    int n = (int)s.items.size();
    if (n == 0 || text == nullptr) return LB_ERR;
    size_t len = strlen(text);
    for (int k = 1; k <= n; ++k) {
        // A negative start counts as -1, so the search begins at item 0. Counting k from 1 to n
        // leaves the start item itself for last: start 2 of 4 items tries 3, 0, 1, 2.
        int i = ((start < 0 ? -1 : start) + k) % n;
        const std::string& t = s.items[(size_t)i].text;
        if (exact ? strcasecmp(t.c_str(), text) == 0 : strncasecmp(t.c_str(), text, len) == 0) return i;
    }
    return LB_ERR;
}

int VisibleCount(HWND hwnd, const CListState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Counts whole rows only: a client height of 100 with items of 16 gives 6. The result is at
    // least 1, so paging always moves and scrolling to an item always lands on it.
    return std::max(1, (int)(rc.bottom - rc.top) / std::max(1, s.itemHeight));
}

// The item operations shared by both controls.
LRESULT ListOp(HWND hwnd, CListState& s, UINT op, WPARAM wParam, LPARAM lParam, bool combo, bool* changed) {
    DWORD style = StyleOf(hwnd);
    bool strings = HasStrings(style, combo);
    bool sorted = combo ? (style & CBS_SORT) != 0 : (style & LBS_SORT) != 0;
    int n = (int)s.items.size();
    switch (op) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        CListItem item;
        if (strings) {
            item.text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        } else {
            item.data = lParam;
        }
        int at = n;
        if (op == LB_INSERTSTRING) {
            // Index -1 appends. An explicit insert keeps the place it was given even in a sorted
            // list; only LB_ADDSTRING looks for the sorted place.
            at = (int)wParam == -1 ? n : (int)wParam;
            if (at < 0 || at > n) return LB_ERR;
        } else if (sorted && strings) {
            at = 0;
            while (at < n && strcasecmp(s.items[(size_t)at].text.c_str(), item.text.c_str()) <= 0) ++at;
        }
        s.items.insert(s.items.begin() + at, item);
        // An item put in at or before the current one pushes it down by one, so the index moves
        // along.
        if (s.current >= at) ++s.current;
        *changed = true;
        return at;
    }
    case LB_DELETESTRING: {
        // The current item's own deletion leaves no selection; deleting an earlier one lowers the
        // index. The return value is the number of items left.
        int i = (int)wParam;
        if (i < 0 || i >= n) return LB_ERR;
        s.items.erase(s.items.begin() + i);
        if (s.current == i)
            s.current = -1;
        else if (s.current > i)
            --s.current;
        *changed = true;
        return n - 1;
    }
    case LB_RESETCONTENT:
        s.items.clear();
        s.current = -1;
        s.top = 0;
        *changed = true;
        return 0;
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL: return s.current;
    case LB_SETCURSEL: {
        int i = (int)wParam;
        // An index out of range also clears the current item, and the list is repainted although
        // the result is an error. Passing -1 is the regular way to clear, and it returns LB_ERR as
        // well.
        if (i < -1 || i >= n) {
            s.current = -1;
            *changed = true;
            return LB_ERR;
        }
        s.current = i;
        for (auto& it : s.items) it.selected = false;
        if (i >= 0) {
            s.items[(size_t)i].selected = true;
            // Only a list box scrolls here, by the least that brings the item into view: with 5
            // rows visible from top 0, choosing item 7 makes the top 3 and shows 3 to 7. A combo
            // box keeps its popup's scroll position in dropTop.
            if (!combo) {
                int visible = VisibleCount(hwnd, s);
                if (i < s.top)
                    s.top = i;
                else if (i >= s.top + visible)
                    s.top = i - visible + 1;
            }
        }
        *changed = true;
        return i < 0 ? LB_ERR : i;
    }
    case LB_GETTEXT: {
        int i = (int)wParam;
        if (i < 0 || i >= n || lParam == 0) return LB_ERR;
        if (strings) {
            const std::string& t = s.items[(size_t)i].text;
            // The message carries no buffer size, so the caller must provide the length given by
            // LB_GETTEXTLEN plus one byte for the terminator.
            memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
            return (LRESULT)t.size();
        }
        // Without strings the item's value itself is copied out, which is why LB_GETTEXTLEN
        // answers with the size of an LPARAM for such lists.
        memcpy(reinterpret_cast<void*>(lParam), &s.items[(size_t)i].data, sizeof(LPARAM));
        return sizeof(LPARAM);
    }
    case LB_GETTEXTLEN: {
        int i = (int)wParam;
        if (i < 0 || i >= n) return LB_ERR;
        return strings ? (LRESULT)s.items[(size_t)i].text.size() : (LRESULT)sizeof(LPARAM);
    }
    case LB_GETITEMDATA: {
        int i = (int)wParam;
        if (i < 0 || i >= n) return LB_ERR;
        return s.items[(size_t)i].data;
    }
    case LB_SETITEMDATA: {
        int i = (int)wParam;
        if (i < 0 || i >= n) return LB_ERR;
        s.items[(size_t)i].data = lParam;
        return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return FindString(s, (int)wParam, reinterpret_cast<const char*>(lParam), op == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int i = FindString(s, (int)wParam, reinterpret_cast<const char*>(lParam), false);
        if (i == LB_ERR) return LB_ERR;
        // Selecting goes through LB_SETCURSEL, so scrolling, the selected flags and the changed
        // flag are handled in one place.
        return ListOp(hwnd, s, LB_SETCURSEL, (WPARAM)i, 0, combo, changed);
    }
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX: {
        int i = (int)wParam;
        // An empty list accepts index 0 and nothing else, which lets callers reset the top without
        // checking the count.
        if (i < 0 || (n > 0 && i >= n) || (n == 0 && i != 0)) return LB_ERR;
        s.top = i;
        *changed = true;
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return s.itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
        s.itemHeight = LOWORD(lParam);
        *changed = true;
        return 0;
    case LB_GETSEL: {
        int i = (int)wParam;
        if (i < 0 || i >= n) return LB_ERR;
        return s.items[(size_t)i].selected ? 1 : 0;
    }
    case LB_SETSEL: {
        // Here the index comes in lParam and the new selection state in wParam, the reverse of
        // most of the other operations; index -1 applies the state to every item and leaves the
        // current one alone.
        int i = (int)lParam;
        if (i == -1) {
            for (auto& it : s.items) it.selected = wParam != 0;
        } else {
            if (i < 0 || i >= n) return LB_ERR;
            s.items[(size_t)i].selected = wParam != 0;
            s.current = i;
        }
        *changed = true;
        return 0;
    }
    case LB_GETSELCOUNT: {
        if (!(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) return LB_ERR;
        return std::count_if(s.items.begin(), s.items.end(), [](const CListItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!(style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) || lParam == 0) return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int k = 0;
        // Stops at the caller's capacity in wParam, so the array is never overrun; the return
        // value is the number of indexes written, in rising order.
        for (int i = 0; i < n && k < (int)wParam; ++i)
            if (s.items[(size_t)i].selected) out[k++] = i;
        return k;
    }
    case LB_GETCARETINDEX: return s.current;
    case LB_SETCARETINDEX: return ListOp(hwnd, s, LB_SETCURSEL, wParam, 0, combo, changed);
    case LB_GETITEMRECT: {
        int i = (int)wParam;
        // Index 0 is accepted even for an empty list, so a caller can learn where the first row
        // would be. Items above the top get negative coordinates.
        if (i < 0 || i >= std::max(n, 1) || lParam == 0) return LB_ERR;
        RECT rc;
        GetClientRect(hwnd, &rc);
        auto* out = reinterpret_cast<RECT*>(lParam);
        *out = RECT{0, (i - s.top) * s.itemHeight, rc.right, (i - s.top + 1) * s.itemHeight};
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        int y = GET_Y_LPARAM(lParam);
        // With top 2 and items of 16, a y of 40 hits item 4. Division rounds toward zero, so a y
        // of -5 would pass for the top row; that is why a negative y is tested separately below.
        int i = s.top + y / std::max(1, s.itemHeight);
        bool outside = y < 0 || i >= n;
        // The low word is the nearest valid item even for a point outside, and the high word tells
        // the two cases apart.
        return MAKELRESULT(std::clamp(i, 0, std::max(0, n - 1)), outside ? 1 : 0);
    }
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH: return TRUE;
    default: return LB_ERR;
    }
}

// Paints from a copy of the state: the parent's answers to WM_CTLCOLORLISTBOX and WM_DRAWITEM may
// change the list.
void DrawItems(HWND hwnd, CListState s, HDC hdc, bool combo) {
    DWORD style = StyleOf(hwnd);
    bool owner = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                       : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    RECT rc;
    GetClientRect(hwnd, &rc);
    HWND parent = GetParent(hwnd);
    // The parent may choose the background brush and set colors on the device context; without an
    // answer the system's window color is used.
    HBRUSH brush = parent != nullptr
                       ? (HBRUSH)SendMessageA(parent, WM_CTLCOLORLISTBOX, (WPARAM)hdc, (LPARAM)hwnd)
                       : nullptr;
    if (brush == nullptr) brush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(hdc, &rc, brush);
    HGDIOBJ old = SelectObject(hdc, s.font != nullptr ? (HGDIOBJ)s.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    for (int i = s.top; i < (int)s.items.size(); ++i) {
        RECT item = {0, (i - s.top) * s.itemHeight, rc.right, (i - s.top + 1) * s.itemHeight};
        // Rows below the client area are not drawn, so a long list costs no more than what is
        // visible.
        if (item.top >= rc.bottom) break;
        bool selected = s.items[(size_t)i].selected || i == s.current;
        if (owner) {
            UINT state = (selected ? ODS_SELECTED : 0) | (s.focused && i == s.current ? ODS_FOCUS : 0);
            DRAWITEMSTRUCT dis = {(UINT)(combo ? ODT_COMBOBOX : ODT_LISTBOX),
                                  (UINT)GetDlgCtrlID(hwnd),
                                  (UINT)i,
                                  ODA_DRAWENTIRE,
                                  state,
                                  hwnd,
                                  hdc,
                                  item,
                                  (ULONG_PTR)s.items[(size_t)i].data};
            // An owner-drawn item is left wholly to the parent, which gets the combo or list
            // handle, the row's rectangle and the item's value in one structure.
            SendMessageA(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
            continue;
        }
        if (selected) FillRect(hdc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT t = item;
        t.left += 2;
        DrawTextA(hdc, s.items[(size_t)i].text.c_str(), -1, &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    }
    SelectObject(hdc, old);
}

// Asks the parent once, at creation, for the height of the items of an owner-drawn control. The
// structure starts with 16, which stands if the parent does not change it.
void MeasureOwnerDrawn(HWND hwnd, bool combo) {
    DWORD style = StyleOf(hwnd);
    bool owner = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                       : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    if (!owner) return;
    MEASUREITEMSTRUCT mis = {
        (UINT)(combo ? ODT_COMBOBOX : ODT_LISTBOX), (UINT)GetDlgCtrlID(hwnd), 0, 0, 16, 0};
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) SendMessageA(parent, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
    // The state is looked up only after the message, since the parent's handler may have ended the
    // control. A height of at least 1 keeps later divisions by it valid.
    if (CListState* s = StateOf<CListState>(hwnd)) s->itemHeight = std::max<int>(1, (int)mis.itemHeight);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CListState* s = TrackState<CListState>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Every message in this range ends here: one that ListOp does not handle returns LB_ERR and
    // does not reach the default procedure.
    if (msg >= LB_ADDSTRING && msg <= LB_ITEMFROMPOINT) {
        bool changed = false;
        LRESULT r = ListOp(hwnd, *s, msg, wParam, lParam, false, &changed);
        if (changed && !(StyleOf(hwnd) & LBS_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    switch (msg) {
    case WM_CREATE: MeasureOwnerDrawn(hwnd, false); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc != nullptr) DrawItems(hwnd, *s, hdc, false);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: s->font = (HFONT)wParam; return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // From here the handler calls its own procedure and does not use s, because the focus
        // change runs other code that may end the control. Each such call looks the state up again
        // and also does the repainting.
        LRESULT hit = ListBoxProc(hwnd, LB_ITEMFROMPOINT, 0, lParam);
        if (HIWORD(hit)) return 0;
        int i = LOWORD(hit);
        int before = (int)ListBoxProc(hwnd, LB_GETCURSEL, 0, 0);
        if (StyleOf(hwnd) & LBS_MULTIPLESEL) {
            ListBoxProc(hwnd, LB_SETSEL, !ListBoxProc(hwnd, LB_GETSEL, (WPARAM)i, 0), i);
        } else {
            ListBoxProc(hwnd, LB_SETCURSEL, (WPARAM)i, 0);
        }
        bool notify = (StyleOf(hwnd) & LBS_NOTIFY) != 0;
        // A single-selection list reports only a real change, so clicking the current item again
        // is silent; with multiple selection each click toggles an item and is reported.
        if (notify && (before != i || (StyleOf(hwnd) & LBS_MULTIPLESEL))) NotifyCommand(hwnd, LBN_SELCHANGE);
        if (notify && msg == WM_LBUTTONDBLCLK) NotifyCommand(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        int n = (int)ListBoxProc(hwnd, LB_GETCOUNT, 0, 0);
        int cur = (int)ListBoxProc(hwnd, LB_GETCURSEL, 0, 0);
        int page = VisibleCount(hwnd, *s);
        int next = cur;
        switch (wParam) {
        case VK_UP: next = cur - 1; break;
        case VK_DOWN: next = cur + 1; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        case VK_PRIOR: next = cur - page; break;
        case VK_NEXT: next = cur + page; break;
        default: return 0;
        }
        // Must come before the clamp, whose upper bound would be -1 for an empty list and so below
        // its lower bound.
        if (n == 0) return 0;
        // With no current item, cur is -1: both Up and Down then land on item 0.
        next = std::clamp(next, 0, n - 1);
        if (next != cur) {
            ListBoxProc(hwnd, LB_SETCURSEL, (WPARAM)next, 0);
            if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (StyleOf(hwnd) & LBS_NOTIFY)
            NotifyCommand(hwnd, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_MOUSEWHEEL: {
        int delta = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        int top = (int)ListBoxProc(hwnd, LB_GETTOPINDEX, 0, 0);
        int n = (int)ListBoxProc(hwnd, LB_GETCOUNT, 0, 0);
        // Each full wheel notch moves three items, and turning the wheel toward the user gives a
        // negative delta: from top 10, one such notch leads to 13. The clamp keeps the index in
        // the range LB_SETTOPINDEX accepts.
        ListBoxProc(hwnd, LB_SETTOPINDEX, (WPARAM)std::clamp(top - delta * 3, 0, std::max(0, n - 1)), 0);
        return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// ---- combo box

// The combo box messages map onto the list operations.
UINT ComboToList(UINT msg) {
    // Zero means that the message is no list operation; the LB_ codes are all nonzero, so
    // ComboBoxProc can test the result directly. Results need no translation, as CB_ERR and LB_ERR
    // are both -1.
    switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    case CB_SETITEMHEIGHT: return LB_SETITEMHEIGHT;
    default: return 0;
    }
}

// The folders a "drive" list shows on this system: the root, the home folder and the mounted
// volumes under /media and /mnt (read from /proc/mounts), each as "[-name-]".
std::vector<std::string> VolumeFolders() {
    std::vector<std::string> out{"/"};
    if (const char* home = getenv("HOME")) {
        if (*home) out.push_back(home);
    }
    std::ifstream mounts("/proc/mounts");
    std::string line;
    // If the mount table cannot be opened, the first read fails and the list is just the root and
    // the home folder.
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point;
        fields >> device >> point;
        if (point.rfind("/media/", 0) == 0 || point.rfind("/mnt/", 0) == 0 ||
            point.rfind("/run/media/", 0) == 0) {
            // A path can be mounted more than once, or be the home folder as well, so it is added
            // only if it is not there yet.
            if (std::find(out.begin(), out.end(), point) == out.end()) out.push_back(point);
        }
    }
    return out;
}

// The height of a combo box's selection field: an item and its frame.
int FieldHeight(const CListState& s) {
    return s.itemHeight + 6;
}

// Draws the closed field: a frame, the arrow box at the right and the current item beside it.
// Takes the state by reference, which holds because nothing reads it after WM_DRAWITEM has gone to
// the parent.
void DrawCombo(HWND hwnd, const CListState& s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(hdc, &rc, GetSysColorBrush(COLOR_3DSHADOW));
    RECT arrow = {rc.right - 16, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillRect(hdc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(hdc, s.font != nullptr ? (HGDIOBJ)s.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    RECT t = {rc.left + 3, rc.top, arrow.left - 2, rc.bottom};
    DrawTextA(hdc, "v", -1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (s.current >= 0 && s.current < (int)s.items.size()) {
        DWORD style = StyleOf(hwnd);
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            DRAWITEMSTRUCT dis = {ODT_COMBOBOX,
                                  (UINT)GetDlgCtrlID(hwnd),
                                  (UINT)s.current,
                                  ODA_DRAWENTIRE,
                                  ODS_COMBOBOXEDIT,
                                  hwnd,
                                  hdc,
                                  t,
                                  (ULONG_PTR)s.items[(size_t)s.current].data};
            SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
        } else {
            DrawTextA(hdc, s.items[(size_t)s.current].text.c_str(), -1, &t,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SelectObject(hdc, old);
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

const char kComboListClass[] = "ComboLBox";
const int kDropItems = 8; // items the drop-down list shows at most

// Where the drop-down list goes: under the combo box, as wide, in screen coordinates.
RECT DropRect(HWND hwnd, const CListState& s) {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // An empty list still gets one row. Three items of 16 make a popup 50 high and twenty make it
    // 130, the 2 extra pixels being for the border.
    int rows = std::clamp((int)s.items.size(), 1, kDropItems);
    return RECT{rc.left, rc.bottom, rc.right, rc.bottom + rows * s.itemHeight + 2};
}

// Opens or closes the drop-down list: CBN_DROPDOWN before it shows (the parent may still fill
// the list), CBN_CLOSEUP once it is gone. The open list holds the mouse capture, so a click
// anywhere else closes it.
void ShowDrop(HWND hwnd, bool show) {
    CListState* s = StateOf<CListState>(hwnd);
    if (s == nullptr) return;
    bool was = s->dropped;
    // Set before any notification, so that a nested call from the parent's handler sees the new
    // state and returns at the test below if it asks for the same.
    s->dropped = show;
    if (was == show) return;
    if (show) {
        NotifyCommand(hwnd, CBN_DROPDOWN);
        // The parent may have closed the list, or ended the combo box, in answer.
        s = StateOf<CListState>(hwnd);
        if (s == nullptr || !s->dropped) return;
        s->dropHot = s->current;
        // Puts the current item on the last row when it lies beyond the first eight: current 10
        // gives top 3 and shows 3 to 10. With no current item the top is 0.
        s->dropTop = std::max(0, s->current - kDropItems + 1);
        // Worked out after CBN_DROPDOWN, so that the height fits the items the parent may just
        // have added.
        RECT r = DropRect(hwnd, *s);
        // The last argument hands the combo box's handle to the popup, which stores it while it is
        // being created and finds the items through it.
        HWND list =
            CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kComboListClass, "", WS_POPUP | WS_BORDER,
                            r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd, nullptr, nullptr, hwnd);
        // Creating a window sends messages, so the state is fetched again before the handle is
        // stored.
        if ((s = StateOf<CListState>(hwnd)) != nullptr) s->dropList = list;
        if (list != nullptr) {
            SetWindowPos(list, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            SetCapture(list);
        }
    } else {
        HWND list = s->dropList;
        // Cleared before the window is destroyed, so that code running during the destruction
        // finds no handle to a dying popup.
        s->dropList = nullptr;
        if (list != nullptr) {
            if (GetCapture() == list) ReleaseCapture();
            DestroyWindow(list);
        }
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    // Sent last, when the popup is gone and the state is no longer needed, because the parent may
    // end the combo box in answer.
    if (!show) NotifyCommand(hwnd, CBN_CLOSEUP);
}

// The drop-down list window: draws the combo box's items and picks one with the mouse.
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has stored the handle, and possibly that of an ended combo box later;
    // handlers that need its state test the lookup for null.
    HWND combo = (HWND)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)cs->lpCreateParams);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    // Keeps the focus on the combo box when the popup is clicked; losing it would make the combo
    // box close the list before the choice is made.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // A copy: the parent's answer to WM_DRAWITEM may change the list.
        CListState s;
        // If the combo box has no state any more, the fresh copy has no items and just the
        // background is painted.
        if (const CListState* from = StateOf<CListState>(combo)) s = *from;
        if (hdc != nullptr) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
            DWORD style = StyleOf(combo);
            bool owner = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
            HGDIOBJ old =
                SelectObject(hdc, s.font != nullptr ? (HGDIOBJ)s.font : GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(hdc, TRANSPARENT);
            for (int i = s.dropTop; i < (int)s.items.size(); ++i) {
                RECT item = {0, (i - s.dropTop) * s.itemHeight, rc.right, (i - s.dropTop + 1) * s.itemHeight};
                if (item.top >= rc.bottom) break;
                bool hot = i == s.dropHot;
                if (owner) {
                    DRAWITEMSTRUCT dis = {ODT_COMBOBOX,
                                          (UINT)GetDlgCtrlID(combo),
                                          (UINT)i,
                                          ODA_DRAWENTIRE,
                                          hot ? (UINT)ODS_SELECTED : 0u,
                                          combo,
                                          hdc,
                                          item,
                                          (ULONG_PTR)s.items[(size_t)i].data};
                    SendMessageA(GetParent(combo), WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
                    continue;
                }
                if (hot) FillRect(hdc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(hdc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                RECT t = item;
                t.left += 2;
                DrawTextA(hdc, s.items[(size_t)i].text.c_str(), -1, &t,
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            SelectObject(hdc, old);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The capture delivers points from the whole screen, so a matching row alone is not
        // enough: a point beside the list would otherwise pick the item at its height.
        bool inside = PtInRect(&rc, pt) != FALSE;
        int hit = -1;
        CListState* s = StateOf<CListState>(combo);
        if (s == nullptr) return 0;
        int i = s->dropTop + pt.y / std::max(1, s->itemHeight);
        if (inside && i >= 0 && i < (int)s->items.size()) hit = i;
        // Off the items the last highlighted one keeps its highlight.
        if (msg == WM_MOUSEMOVE && hit >= 0) s->dropHot = hit;
        if (msg == WM_MOUSEMOVE) {
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        if (!inside && msg == WM_LBUTTONDOWN) {
            // A click outside the list closes it and keeps the old choice.
            NotifyCommand(combo, CBN_SELENDCANCEL);
            // The parent's handler may have ended the combo box, so ShowDrop looks the state up
            // for itself. It destroys this window too, and nothing touches it afterwards.
            ShowDrop(combo, false);
            return 0;
        }
        // The choice is made on release. The click that opened the list is released over the combo
        // box, outside this window, so it gives no hit and the list stays open.
        if (msg == WM_LBUTTONUP && hit >= 0) {
            int before = (int)ComboBoxProc(combo, CB_GETCURSEL, 0, 0);
            // Stored before CBN_SELCHANGE, so a parent asking for the current item gets the new
            // one. Choosing the same item again skips that notification but still closes the list.
            ComboBoxProc(combo, CB_SETCURSEL, (WPARAM)hit, 0);
            if (before != hit) NotifyCommand(combo, CBN_SELCHANGE);
            NotifyCommand(combo, CBN_SELENDOK);
            ShowDrop(combo, false);
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        CListState* s = StateOf<CListState>(combo);
        if (s == nullptr) return 0;
        int delta = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // One item for each notch, stopping where the last page is full: twenty items allow a top
        // of 12 at most, which shows 12 to 19, and lists of eight or fewer do not scroll.
        s->dropTop = std::clamp(s->dropTop - delta, 0, std::max(0, (int)s->items.size() - kDropItems));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_CAPTURECHANGED: return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// The combo box's end: its state goes, then the drop-down list it may still have open.
LRESULT ComboDestroyed(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    CListState* s = StateOf<CListState>(hwnd);
    // Read before the state goes, as the handle is kept only there. The popup is destroyed
    // afterwards, so its last messages find no combo box state and leave it alone.
    HWND list = s != nullptr ? s->dropList : nullptr;
    TrackState<CListState>(hwnd, WM_NCDESTROY);
    if (list != nullptr) DestroyWindow(list);
    return DefWindowProcA(hwnd, WM_NCDESTROY, wParam, lParam);
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled ahead of TrackState, which would drop the state before the popup's handle could be
    // read from it.
    if (msg == WM_NCDESTROY) return ComboDestroyed(hwnd, wParam, lParam);
    CListState* s = TrackState<CListState>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (UINT op = ComboToList(msg)) {
        bool changed = false;
        LRESULT r = ListOp(hwnd, *s, op, wParam, lParam, true, &changed);
        if (changed) InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    switch (msg) {
    case WM_CREATE: {
        // Comes before the resizing, because the field's height is worked out from the item height
        // the parent may set here.
        MeasureOwnerDrawn(hwnd, true);
        // A drop-down box is as tall as its selection field: the height it was made with is the
        // room of its list.
        if ((StyleOf(hwnd) & 3) != CBS_SIMPLE) {
            RECT rc;
            GetWindowRect(hwnd, &rc);
            // Only the height changes: items of 16 give a field of 22. The popup's size comes from
            // DropRect, not from the height asked for at creation.
            SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, FieldHeight(*s),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc != nullptr) DrawCombo(hwnd, *s, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT: s->font = (HFONT)wParam; return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (out == nullptr || wParam == 0) return 0;
        // The window text is the current item's text, empty without a current item; it is cut to
        // the buffer and terminated.
        std::string t =
            s->current >= 0 && s->current < (int)s->items.size() ? s->items[(size_t)s->current].text : "";
        size_t n = std::min(t.size(), (size_t)wParam - 1);
        memcpy(out, t.data(), n);
        out[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case CB_SHOWDROPDOWN: ShowDrop(hwnd, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (lParam == 0) return CB_ERR;
        RECT own, drop = DropRect(hwnd, *s);
        GetWindowRect(hwnd, &own);
        *reinterpret_cast<RECT*>(lParam) = RECT{own.left, own.top, own.right, drop.bottom};
        return CB_OKAY;
    }
    case CB_LIMITTEXT:
    case CB_SETEDITSEL: return TRUE;
    case CB_GETEDITSEL: return 0;
    case CB_DIR: {
        // Folders of the file system in place of drive letters.
        if (!(wParam & DDL_DRIVES)) return CB_ERR;
        LRESULT last = CB_ERR;
        for (const std::string& folder : VolumeFolders()) {
            std::string entry = "[-" + folder + "-]";
            // Added through the regular message, so a sorted combo box sorts the folders too. The
            // result is the index of the last one added, not a count.
            last = ComboBoxProc(hwnd, CB_ADDSTRING, 0, (LPARAM)entry.c_str());
        }
        return last;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // The focus change may have ended the combo box.
        if ((s = StateOf<CListState>(hwnd)) != nullptr) ShowDrop(hwnd, !s->dropped);
        return 0;
    case WM_KEYDOWN: {
        int n = (int)ComboBoxProc(hwnd, CB_GETCOUNT, 0, 0);
        int cur = (int)ComboBoxProc(hwnd, CB_GETCURSEL, 0, 0);
        int next = cur;
        if (wParam == VK_UP)
            next = cur - 1;
        else if (wParam == VK_DOWN)
            next = cur + 1;
        else if (wParam == VK_HOME)
            next = 0;
        else if (wParam == VK_END)
            next = n - 1;
        else if (wParam == VK_F4 || wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // F4 opens or closes the list in any state, while Enter and Escape act only on an open
            // one and differ in the notification sent before it closes.
            bool dropped = s->dropped;
            if (wParam == VK_F4) {
                ShowDrop(hwnd, !dropped);
            } else if (dropped) {
                NotifyCommand(hwnd, wParam == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
                ShowDrop(hwnd, false);
            }
            return 0;
        } else {
            return 0;
        }
        if (n == 0) return 0;
        next = std::clamp(next, 0, n - 1);
        if (next != cur) {
            ComboBoxProc(hwnd, CB_SETCURSEL, (WPARAM)next, 0);
            // An open popup follows the keys: its highlight moves and it scrolls just far enough.
            // With top 0, moving to item 8 makes the top 1.
            s->dropHot = next;
            if (next < s->dropTop)
                s->dropTop = next;
            else if (next >= s->dropTop + kDropItems)
                s->dropTop = next - kDropItems + 1;
            if (s->dropList != nullptr) InvalidateRect(s->dropList, nullptr, FALSE);
            // Sent after the last use of s, since the parent may end the combo box here.
            NotifyCommand(hwnd, CBN_SELCHANGE);
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Does nothing when the list is already closed; otherwise CBN_CLOSEUP reaches the parent
        // before CBN_KILLFOCUS.
        if (msg == WM_KILLFOCUS) ShowDrop(hwnd, false);
        NotifyCommand(hwnd, msg == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterListClasses() {
    RegisterControlClass("LISTBOX", ListBoxProc, CS_DBLCLKS);
    RegisterControlClass("COMBOBOX", ComboBoxProc, CS_DBLCLKS);
    // The drop-down list keeps no state of its own: it shows its combo box's.
    WNDCLASSEXA wc = {};
    // Filled in here and not through RegisterControlClass, which would reserve window bytes for a
    // state.
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpfnWndProc = ComboListProc;
    wc.lpszClassName = kComboListClass;
    RegisterBuiltInClass(wc);
}
} // namespace ctl
