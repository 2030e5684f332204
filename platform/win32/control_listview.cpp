// The list view: columns with a header, rows of item and sub-item texts with values and states,
// selection and focus with LVN_ITEMCHANGING/LVN_ITEMCHANGED, sorting through the caller's
// comparison, column clicks and item activation. Every view style is shown as the report view.
#include <algorithm>
#include <numeric>
#include <strings.h>
#include <vector>

#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

// A column is tied to its data through subItem, not through its place in the vector or on screen:
// Paint draws texts[subItem] of each row under it. Reordering the columns therefore never touches
// the rows.
struct CColumn {
    std::string text;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    // InsertColumn presets this to the insertion index; a caller overrides it with LVCF_SUBITEM.
    int subItem = 0;
};

// texts may be shorter than the number of columns: SetItem grows it only when a sub-item is
// written, and SubText reads a missing entry as empty. Selection and focus live in state, so they
// travel with the row when it is sorted.
struct CRow {
    std::vector<std::string> texts; // by sub-item
    UINT state = 0;
    LPARAM param = 0;
    int image = 0;
    int indent = 0;
};

struct CListView {
    std::vector<CColumn> columns;
    // Holds each column index exactly once. Paint and ColumnAt index columns with its entries
    // without a check, so whatever adds or removes a column has to renumber this list too.
    std::vector<int> order; // display position -> column index
    std::vector<CRow> rows;
    // Index of the first row drawn; row i starts at header height + (i - top) * kRowHeight, and
    // painting, hit testing and GetItemRect all depend on that formula.
    int top = 0;
    DWORD exStyle = 0;
    HFONT font = nullptr;
    // The row selected last, or -1. Inserting, deleting and sorting adjust it so that it keeps
    // naming the same row.
    int selectionMark = -1;
    // CLR_INVALID here and in textColor means that Paint asks for the system colour each time it
    // draws.
    COLORREF back = CLR_INVALID;
    COLORREF textColor = CLR_INVALID;
};

const int kRowHeight = 16;
const int kHeaderHeight = 18;

bool HasHeader(HWND hwnd) {
    return !(GetWindowLongA(hwnd, GWL_STYLE) & LVS_NOCOLUMNHEADER);
}
int HeaderHeight(HWND hwnd) {
    return HasHeader(hwnd) ? kHeaderHeight : 0;
}

// Counts whole rows only: a client height of 100 with a header gives (100 - 18) / 16 = 5. The
// minimum of 1 keeps the page keys moving and EnsureVisible sensible in a window lower than one
// row.
int VisibleRows(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, (int)(rc.bottom - rc.top - HeaderHeight(hwnd)) / kRowHeight);
}

std::string SubText(const CRow& row, int sub) {
    return sub >= 0 && sub < (int)row.texts.size() ? row.texts[(size_t)sub] : std::string();
}

// Sends an item-change notification; for LVN_ITEMCHANGING a nonzero answer refuses the change.
LRESULT NotifyItem(HWND hwnd, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed,
                   LPARAM param) {
    NMLISTVIEW nm = {};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = param;
    return Notify(hwnd, code, &nm.hdr);
}

// Changes the masked state bits of one row, with the notifications; single selection and the
// one focused row are kept.
bool SetRowState(HWND hwnd, CListView* s, int i, UINT state, UINT mask) {
    if (i < 0 || i >= (int)s->rows.size()) return false;
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    // Focus belongs to one row, and so does selection under LVS_SINGLESEL, so the bits being set
    // are first cleared on the other rows. The nested call passes state 0, which cannot enter this
    // block again, so the recursion is one level deep.
    if ((state & mask & LVIS_FOCUSED) || ((style & LVS_SINGLESEL) && (state & mask & LVIS_SELECTED))) {
        UINT clear = (state & mask & LVIS_FOCUSED) ? LVIS_FOCUSED : 0;
        if ((style & LVS_SINGLESEL) && (state & mask & LVIS_SELECTED)) clear |= LVIS_SELECTED;
        for (int k = 0; k < (int)s->rows.size(); ++k) {
            if (k != i && (s->rows[(size_t)k].state & clear)) SetRowState(hwnd, s, k, 0, clear);
        }
        if (i >= (int)s->rows.size()) return false; // a handler emptied the list
    }
    UINT old = s->rows[(size_t)i].state;
    // Bits outside the mask survive. With old = LVIS_SELECTED (2), state = LVIS_FOCUSED (1) and a
    // mask of both (3), the result is 1: focused and no longer selected.
    UINT now = (old & ~mask) | (state & mask);
    // An unchanged row counts as success and sends nothing, so true means that the row has the
    // requested state, not that something was changed.
    if (now == old) return true;
    // Copied before the parent is called, because both notifications need it and the handler may
    // delete rows in between.
    LPARAM param = s->rows[(size_t)i].param;
    if (NotifyItem(hwnd, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE, param) != 0) return false;
    // The LVN_ITEMCHANGING handler can shorten the list, so the index is checked again before the
    // row is written.
    if (i >= (int)s->rows.size()) return false;
    s->rows[(size_t)i].state = now;
    // Only a change from unselected to selected moves the mark; deselecting a row leaves it where
    // it was.
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED)) s->selectionMark = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    // Sent after the new state is stored, so a handler that asks for the item's state gets the new
    // one. Its answer is ignored.
    NotifyItem(hwnd, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE, param);
    return true;
}

// Scrolls by the least amount that shows row i. With top 0 and 5 visible rows, row 7 gives top = 7
// - 5 + 1 = 3, which shows rows 3 to 7. Only top changes; no repaint is requested here.
void EnsureVisible(HWND hwnd, CListView* s, int i) {
    int visible = VisibleRows(hwnd);
    if (i < s->top)
        s->top = i;
    else if (i >= s->top + visible)
        s->top = i - visible + 1;
    s->top = std::max(0, s->top);
}

// The display position of the column under x, or -1.
int ColumnAt(CListView* s, int x) {
    // Adds up the widths in display order, but the answer is the column index found there, ready
    // for indexing columns. With order {1, 0} and widths 50 for column 0 and 80 for column 1, x =
    // 60 falls in the first 80 pixels and gives 1. A column of width 0 can never be hit.
    int left = 0;
    for (size_t p = 0; p < s->order.size(); ++p) {
        int c = s->order[p];
        int right = left + s->columns[(size_t)c].cx;
        if (x >= left && x < right) return c;
        left = right;
    }
    return -1;
}

int RowAt(HWND hwnd, CListView* s, POINT pt) {
    int y = pt.y - HeaderHeight(hwnd);
    // The sign has to be tested before dividing: integer division rounds toward zero, so a point
    // just above the rows would otherwise count as the top row.
    if (y < 0 || pt.x < 0) return -1;
    // With an 18 pixel header and top 3, a click at y = 55 gives 37 / 16 = 2 and so row 5. The
    // right end of the columns is not considered; HitTest adds that check through ColumnAt.
    int i = s->top + y / kRowHeight;
    return i < (int)s->rows.size() ? i : -1;
}

int TextWidth(HWND hwnd, CListView* s, const std::string& text) {
    HDC hdc = GetDC(hwnd);
    // Measures with the font that Paint uses, so that widths from AutoWidth fit the drawn text.
    // The previous font goes back in before the device context is released.
    HGDIOBJ old = SelectFont(hdc, s->font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(hdc, text.c_str(), (int)text.size(), &size);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return size.cx;
}

// Only the fields named in the caller's mask are written. The display position is passed in
// because a column does not know it; PositionOf looks it up in order.
void FillColumn(const CColumn& c, int position, LVCOLUMNA* out) {
    if (out->mask & LVCF_FMT) out->fmt = c.fmt;
    if (out->mask & LVCF_WIDTH) out->cx = c.cx;
    if (out->mask & LVCF_TEXT) CopyText(c.text, out->pszText, out->cchTextMax);
    if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
    if (out->mask & LVCF_ORDER) out->iOrder = position;
}

// Fields not named in the mask keep their values, which lets InsertColumn set defaults first and
// then apply the caller's structure on top.
void ApplyColumn(CListView* s, int index, const LVCOLUMNA* in) {
    CColumn& c = s->columns[(size_t)index];
    if (in->mask & LVCF_FMT) c.fmt = in->fmt;
    if (in->mask & LVCF_WIDTH) c.cx = std::max(0, in->cx);
    if (in->mask & LVCF_TEXT) c.text = TextOf(in->pszText);
    if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
    if (in->mask & LVCF_ORDER) {
        // The index is taken out before the target is clamped, so the position refers to the list
        // without this column. Moving column 0 of {0, 1, 2} to position 2 leaves {1, 2} and then
        // gives {1, 2, 0}; no index is lost or doubled.
        auto at = std::find(s->order.begin(), s->order.end(), index);
        if (at != s->order.end()) s->order.erase(at);
        int pos = std::clamp(in->iOrder, 0, (int)s->order.size());
        s->order.insert(s->order.begin() + pos, index);
    }
}

int PositionOf(CListView* s, int column) {
    auto at = std::find(s->order.begin(), s->order.end(), column);
    return at == s->order.end() ? -1 : (int)(at - s->order.begin());
}

int InsertRow(HWND hwnd, CListView* s, const LVITEMA* item) {
    // Only a whole item can be inserted; texts of further sub-items are added afterwards through
    // SetItem.
    if (item == nullptr || item->iSubItem != 0) return -1;
    CRow row;
    if (item->mask & LVIF_TEXT) row.texts.push_back(TextOf(item->pszText));
    if (item->mask & LVIF_PARAM) row.param = item->lParam;
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
    // Written straight into the new row, so the parent hears of it through LVN_INSERTITEM and not
    // through the state change pair.
    if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
    int n = (int)s->rows.size();
    // A position past the end appends and a negative one inserts in front. Under a sort style the
    // wanted position is ignored, so callers have to use the returned index.
    int at = std::clamp(item->iItem, 0, n);
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool down = (style & LVS_SORTDESCENDING) != 0;
        std::string t = SubText(row, 0);
        at = 0;
        // Stops at the first row that belongs after the new one, so equal texts keep their order
        // of insertion. Ascending, "b" goes between "a" and "c" at index 1. The scan relies on the
        // rows already being in that order, and strcmp makes it case-sensitive.
        while (at < n) {
            int c = strcmp(SubText(s->rows[(size_t)at], 0).c_str(), t.c_str());
            if (down ? c < 0 : c > 0) break;
            ++at;
        }
    }
    s->rows.insert(s->rows.begin() + at, row);
    // The marked row has moved down by one if it stood at or behind the new row; a mark of -1 is
    // never shifted, since at is at least 0.
    if (s->selectionMark >= at) ++s->selectionMark;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyItem(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, row.param);
    return at;
}

bool DeleteRow(HWND hwnd, CListView* s, int i, bool notify) {
    if (i < 0 || i >= (int)s->rows.size()) return false;
    // Sent while the row still exists, so the parent can read it or release what its value refers
    // to.
    if (notify) NotifyItem(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s->rows[(size_t)i].param);
    // The handler may have removed rows itself, so the index is tested again before erasing.
    if (i >= (int)s->rows.size()) return false;
    s->rows.erase(s->rows.begin() + i);
    if (s->selectionMark == i)
        s->selectionMark = -1;
    else if (s->selectionMark > i)
        --s->selectionMark;
    // Keeps top on an existing row, or at 0 for an empty list. With top 9 and 10 rows, deleting
    // one leaves 9 rows and top becomes 8.
    s->top = std::clamp(s->top, 0, std::max(0, (int)s->rows.size() - 1));
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

BOOL SetItem(HWND hwnd, CListView* s, const LVITEMA* item) {
    if (item == nullptr || item->iItem < 0 || item->iItem >= (int)s->rows.size() || item->iSubItem < 0)
        return FALSE;
    CRow& row = s->rows[(size_t)item->iItem];
    if (item->mask & LVIF_TEXT) {
        // Writing sub-item 3 of a row with one text grows the vector to 4 entries, with 1 and 2
        // empty.
        if ((int)row.texts.size() <= item->iSubItem) row.texts.resize((size_t)item->iSubItem + 1);
        row.texts[(size_t)item->iSubItem] = TextOf(item->pszText);
    }
    // Value, image, indent and state belong to the row as a whole, so they are taken only when the
    // item itself is addressed.
    if (item->iSubItem == 0) {
        if (item->mask & LVIF_PARAM) row.param = item->lParam;
        if (item->mask & LVIF_IMAGE) row.image = item->iImage;
        if (item->mask & LVIF_INDENT) row.indent = item->iIndent;
        // State comes last because its notifications run the parent's code, which may move or
        // delete rows; the reference row must not be used after this call. A refused change
        // answers FALSE, but the text and values stored above remain.
        if ((item->mask & LVIF_STATE) && !SetRowState(hwnd, s, item->iItem, item->state, item->stateMask))
            return FALSE;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL GetItem(CListView* s, LVITEMA* item) {
    if (item == nullptr || item->iItem < 0 || item->iItem >= (int)s->rows.size()) return FALSE;
    const CRow& row = s->rows[(size_t)item->iItem];
    if (item->mask & LVIF_TEXT) CopyText(SubText(row, item->iSubItem), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_PARAM) item->lParam = row.param;
    if (item->mask & LVIF_IMAGE) item->iImage = row.image;
    if (item->mask & LVIF_INDENT) item->iIndent = row.indent;
    // Only the bits the caller asks for in stateMask are reported; a zero mask yields 0.
    if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
    return TRUE;
}

// Sorts through the caller's comparison of row values; the rows are reordered only after every
// comparison has been made, so a comparison that reads the list sees it whole.
BOOL SortRows(CListView* s, PFNLVCOMPARE compare, LPARAM sortParam) {
    if (compare == nullptr) return FALSE;
    std::vector<size_t> index(s->rows.size());
    std::iota(index.begin(), index.end(), 0);
    std::vector<LPARAM> params;
    // The comparison gets values from this copy, so sorting does not depend on the rows staying in
    // place while the caller's function runs.
    for (const CRow& r : s->rows) params.push_back(r.param);
    // Sorts row numbers, not rows. Values {30, 10, 20} compared as numbers give index {1, 2, 0};
    // rows that compare equal keep their present order, so sorting by one column and then another
    // keeps the first order within ties.
    std::stable_sort(index.begin(), index.end(),
                     [&](size_t a, size_t b) { return compare(params[a], params[b], sortParam) < 0; });
    std::vector<CRow> sorted;
    sorted.reserve(index.size());
    int mark = -1;
    for (size_t k = 0; k < index.size(); ++k) {
        if (index[k] >= s->rows.size()) return FALSE; // rows went away during the comparisons
        // The mark follows its row to the new place: in the example above a mark on row 0 becomes
        // 2.
        if ((int)index[k] == s->selectionMark) mark = (int)k;
        sorted.push_back(s->rows[index[k]]);
    }
    // The sizes differ if the comparison caused rows to be added; the old list is then kept
    // untouched rather than losing them.
    if (sorted.size() != s->rows.size()) return FALSE;
    s->rows.swap(sorted);
    s->selectionMark = mark;
    return TRUE;
}

int FindRow(CListView* s, int start, const LVFINDINFOA* find) {
    if (find == nullptr) return -1;
    int n = (int)s->rows.size();
    // The search begins after start, so -1 covers the whole list and passing the last hit
    // continues from there. It does not wrap around.
    for (int i = std::max(0, start + 1); i < n; ++i) {
        const CRow& r = s->rows[(size_t)i];
        // A search by value takes precedence: with LVFI_PARAM set, the string flags are not looked
        // at.
        if (find->flags & LVFI_PARAM) {
            if (r.param == find->lParam) return i;
        } else if ((find->flags & LVFI_STRING) && find->psz != nullptr) {
            std::string t = SubText(r, 0);
            // LVFI_PARTIAL matches the beginning of the text only, and both forms ignore case:
            // "rep" finds "Report" but not "My report".
            bool hit = (find->flags & LVFI_PARTIAL)
                           ? strncasecmp(t.c_str(), find->psz, strlen(find->psz)) == 0
                           : strcasecmp(t.c_str(), find->psz) == 0;
            if (hit) return i;
        }
    }
    return -1;
}

void Paint(HWND hwnd, CListView* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH back = s->back != CLR_INVALID ? CreateSolidBrush(s->back) : nullptr;
    FillRect(hdc, &rc, back != nullptr ? back : GetSysColorBrush(COLOR_WINDOW));
    // Only the brush created here is deleted; the one from GetSysColorBrush belongs to the system.
    if (back != nullptr) DeleteObject(back);
    HGDIOBJ oldFont = SelectFont(hdc, s->font);
    SetBkMode(hdc, TRANSPARENT);
    int header = HeaderHeight(hwnd);
    if (header > 0) {
        int left = 0;
        for (int c : s->order) {
            const CColumn& col = s->columns[(size_t)c];
            RECT cell = {left, 0, left + col.cx, header};
            FillRect(hdc, &cell, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge3D(hdc, cell, true);
            RECT t = {cell.left + 4, 0, cell.right - 4, header};
            SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
            UINT just = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER  ? DT_CENTER
                        : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT
                                                                         : DT_LEFT;
            DrawTextA(hdc, col.text.c_str(), -1, &t,
                      just | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            left += col.cx;
        }
    }
    bool fullRow = (s->exStyle & LVS_EX_FULLROWSELECT) != 0;
    bool focused = GetFocus() == hwnd;
    bool showSel = focused || (GetWindowLongA(hwnd, GWL_STYLE) & LVS_SHOWSELALWAYS);
    for (int i = s->top; i < (int)s->rows.size(); ++i) {
        int y = header + (i - s->top) * kRowHeight;
        // Tests the row's upper edge, so a row that is cut off at the bottom is still drawn.
        if (y >= rc.bottom) break;
        const CRow& row = s->rows[(size_t)i];
        bool selected = showSel && (row.state & LVIS_SELECTED);
        int left = 0;
        for (size_t p = 0; p < s->order.size(); ++p) {
            int c = s->order[p];
            const CColumn& col = s->columns[(size_t)c];
            RECT cell = {left, y, left + col.cx, y + kRowHeight};
            // Without full row selection only column index 0 is highlighted, wherever it stands in
            // the display order.
            bool highlight = selected && (fullRow || c == 0);
            // A selection kept visible without focus gets the button face colour and the normal
            // text colour, which sets it apart from the active one.
            if (highlight) FillRect(hdc, &cell, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            COLORREF text = s->textColor != CLR_INVALID ? s->textColor : GetSysColor(COLOR_WINDOWTEXT);
            SetTextColor(hdc, highlight && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
            RECT t = {cell.left + 4, y, cell.right - 4, y + kRowHeight};
            UINT just = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER  ? DT_CENTER
                        : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT
                                                                         : DT_LEFT;
            std::string cellText = SubText(row, col.subItem);
            DrawTextA(hdc, cellText.c_str(), -1, &t,
                      just | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            left += col.cx;
        }
        if (focused && (row.state & LVIS_FOCUSED)) {
            // left now holds the sum of all column widths, so the frame spans the whole row; the
            // minimum of 1 keeps the rectangle from being empty when there are no columns.
            RECT f = {0, y, std::max<LONG>(left, 1), y + kRowHeight};
            DrawFocusRect(hdc, &f);
        }
    }
    SelectObject(hdc, oldFont);
}

// Moves the focus and the selection to row i (keyboard or click without modifiers).
void SelectOnly(HWND hwnd, CListView* s, int i) {
    // The size is read again on each pass because every deselection notifies the parent, which may
    // delete rows.
    for (int k = 0; k < (int)s->rows.size(); ++k) {
        if (k != i && (s->rows[(size_t)k].state & LVIS_SELECTED)) SetRowState(hwnd, s, k, 0, LVIS_SELECTED);
    }
    // Setting both bits in one call gives row i a single pair of notifications. SetRowState takes
    // the focus from its former holder, so the loop above only deals with selection.
    SetRowState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int FocusedRow(CListView* s) {
    for (int k = 0; k < (int)s->rows.size(); ++k)
        if (s->rows[(size_t)k].state & LVIS_FOCUSED) return k;
    return -1;
}

void Activate(HWND hwnd, CListView* s, int i, POINT pt) {
    NMITEMACTIVATE nm = {};
    nm.iItem = i;
    nm.ptAction = pt;
    // Callers get here after other notifications, so the row may be gone by now; state and value
    // then stay 0. Old and new state are equal because activation changes neither.
    if (i >= 0 && i < (int)s->rows.size()) {
        nm.uNewState = s->rows[(size_t)i].state;
        nm.uOldState = nm.uNewState;
        nm.lParam = s->rows[(size_t)i].param;
    }
    Notify(hwnd, LVN_ITEMACTIVATE, &nm.hdr);
}

// ---- the messages, one answer each

LRESULT InsertColumn(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
    if (col == nullptr) return -1;
    int at = std::clamp((int)wParam, 0, (int)s->columns.size());
    // Existing indices are shifted before the new one is added. Inserting at 1 into order {0, 1}
    // gives {0, 2}, and the new column then goes in to make {0, 1, 2}.
    for (int& c : s->order)
        if (c >= at) ++c;
    s->columns.insert(s->columns.begin() + at, CColumn{});
    s->columns[(size_t)at].subItem = at;
    s->order.insert(s->order.begin() + std::min(at, (int)s->order.size()), at);
    LVCOLUMNA copy = *col;
    // Applied after the column is in both lists, because LVCF_ORDER moves its entry within order.
    // The row texts are not shifted by an insertion.
    ApplyColumn(s, at, &copy);
    InvalidateRect(hwnd, nullptr, TRUE);
    return at;
}

LRESULT DeleteColumn(HWND hwnd, CListView* s, WPARAM wParam, LPARAM) {
    int i = (int)wParam;
    if (i < 0 || i >= (int)s->columns.size()) return FALSE;
    // Read before the column is erased, since the rows' texts are removed by sub-item and not by
    // column index.
    int sub = s->columns[(size_t)i].subItem;
    s->columns.erase(s->columns.begin() + i);
    s->order.erase(std::remove(s->order.begin(), s->order.end(), i), s->order.end());
    // Closes the gap in the indices: deleting column 0 from {2, 0, 1} leaves {2, 1}, which becomes
    // {1, 0}.
    for (int& c : s->order)
        if (c > i) --c;
    // The deleted column's texts go too, and the loop below lowers later subItem values to match.
    // Deleting sub-item 1 turns {a, b, c} into {a, c}, and the column that showed 2 now shows 1.
    // Sub-item 0 is the item's own text and stays.
    for (CRow& r : s->rows)
        if (sub > 0 && sub < (int)r.texts.size()) r.texts.erase(r.texts.begin() + sub);
    for (CColumn& c : s->columns)
        if (sub > 0 && c.subItem > sub) --c.subItem;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT GetColumn(HWND, CListView* s, WPARAM wParam, LPARAM lParam) {
    int i = (int)wParam;
    auto* col = reinterpret_cast<LVCOLUMNA*>(lParam);
    if (col == nullptr || i < 0 || i >= (int)s->columns.size()) return FALSE;
    FillColumn(s->columns[(size_t)i], PositionOf(s, i), col);
    return TRUE;
}

LRESULT SetColumn(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    int i = (int)wParam;
    auto* col = reinterpret_cast<const LVCOLUMNA*>(lParam);
    if (col == nullptr || i < 0 || i >= (int)s->columns.size()) return FALSE;
    ApplyColumn(s, i, col);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT GetColumnWidth(HWND, CListView* s, WPARAM wParam, LPARAM) {
    int i = (int)wParam;
    return i >= 0 && i < (int)s->columns.size() ? s->columns[(size_t)i].cx : 0;
}

// The widest text of a column (its header's too with LVSCW_AUTOSIZE_USEHEADER, where the last
// column also fills what the others leave of the client width).
int AutoWidth(HWND hwnd, CListView* s, int i, int how) {
    const CColumn& col = s->columns[(size_t)i];
    int widest = how == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(hwnd, s, col.text) : 0;
    for (const CRow& r : s->rows) widest = std::max(widest, TextWidth(hwnd, s, SubText(r, col.subItem)));
    // Covers the 4 pixel margin that Paint leaves on either side of a text, with 4 pixels to
    // spare.
    widest += 12;
    // "Last" means last on screen, not the highest index. In a client area 300 wide, with 180
    // taken by the others, this column becomes at least 120 wide.
    if (how == LVSCW_AUTOSIZE_USEHEADER && !s->order.empty() && s->order.back() == i) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        int others = 0;
        for (int c : s->order)
            if (c != i) others += s->columns[(size_t)c].cx;
        widest = std::max(widest, (int)(rc.right - rc.left) - others);
    }
    return widest;
}

LRESULT SetColumnWidth(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    int i = (int)wParam;
    if (i < 0 || i >= (int)s->columns.size()) return FALSE;
    // The width comes in the low word and has to be sign-extended: the LVSCW constants are
    // negative, and without the cast -1 would arrive as 65535 and never match.
    int cx = (short)LOWORD(lParam);
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) cx = AutoWidth(hwnd, s, i, cx);
    s->columns[(size_t)i].cx = std::max(0, cx);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT GetColumnOrder(HWND, CListView* s, WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<int*>(lParam);
    // wParam is the number of entries the caller's array can hold; if that is too small, nothing
    // is written.
    if (out == nullptr || (size_t)wParam < s->order.size()) return FALSE;
    std::copy(s->order.begin(), s->order.end(), out);
    return TRUE;
}

// A new order must name every column once.
LRESULT SetColumnOrder(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    auto* in = reinterpret_cast<const int*>(lParam);
    if (in == nullptr || (size_t)wParam != s->columns.size()) return FALSE;
    std::vector<int> next(in, in + wParam);
    // A sorted copy of a valid order reads 0, 1, 2 and so on. {2, 0, 1} passes, while {0, 0, 2}
    // fails at position 1. This check is what allows the rest of the code to use the entries as
    // indices.
    std::vector<int> check = next;
    std::sort(check.begin(), check.end());
    for (size_t k = 0; k < check.size(); ++k)
        if (check[k] != (int)k) return FALSE;
    s->order = next;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT SetItemText(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<const LVITEMA*>(lParam);
    if (item == nullptr) return FALSE;
    // The row number comes from wParam and only the text may change, so both are set in a copy;
    // the caller's structure is const and its own iItem and mask are disregarded.
    LVITEMA copy = *item;
    copy.iItem = (int)wParam;
    copy.mask = LVIF_TEXT;
    return SetItem(hwnd, s, &copy);
}

LRESULT GetItemText(HWND, CListView* s, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    int i = (int)wParam;
    if (item == nullptr || i < 0 || i >= (int)s->rows.size()) return 0;
    return CopyText(SubText(s->rows[(size_t)i], item->iSubItem), item->pszText, item->cchTextMax);
}

// Row -1 sets the state of every row.
LRESULT SetItemState(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<const LVITEMA*>(lParam);
    if (item == nullptr) return FALSE;
    int i = (int)wParam;
    if (i == -1) {
        for (int k = 0; k < (int)s->rows.size(); ++k) SetRowState(hwnd, s, k, item->state, item->stateMask);
        return TRUE;
    }
    return SetRowState(hwnd, s, i, item->state, item->stateMask) ? TRUE : FALSE;
}

LRESULT GetItemState(HWND, CListView* s, WPARAM wParam, LPARAM lParam) {
    int i = (int)wParam;
    return i >= 0 && i < (int)s->rows.size() ? (LRESULT)(s->rows[(size_t)i].state & (UINT)lParam) : 0;
}

LRESULT GetNextItem(HWND, CListView* s, WPARAM wParam, LPARAM lParam) {
    // The LVNI bits for focus and selection have the same values as the LVIS ones, so they can be
    // compared with state directly. Direction flags are dropped, and with no flag left every row
    // matches, which gives simply the next row.
    UINT want = LOWORD(lParam) & (LVNI_FOCUSED | LVNI_SELECTED);
    for (int i = std::max(0, (int)wParam + 1); i < (int)s->rows.size(); ++i)
        if ((s->rows[(size_t)i].state & want) == want) return i;
    return -1;
}

LRESULT GetSelectedCount(HWND, CListView* s, WPARAM, LPARAM) {
    return std::count_if(s->rows.begin(), s->rows.end(),
                         [](const CRow& r) { return (r.state & LVIS_SELECTED) != 0; });
}

// A nonzero answer to LVN_DELETEALLITEMS spares the parent one LVN_DELETEITEM per row.
LRESULT DeleteAllItems(HWND hwnd, CListView* s, WPARAM, LPARAM) {
    NMLISTVIEW nm = {};
    nm.iItem = -1;
    bool each = Notify(hwnd, LVN_DELETEALLITEMS, &nm.hdr) == 0;
    // Deleting from the end avoids shifting the remaining rows. The break ends the loop if
    // DeleteRow fails, for instance because a handler emptied the list.
    while (!s->rows.empty()) {
        if (!DeleteRow(hwnd, s, (int)s->rows.size() - 1, each)) break;
    }
    s->top = 0;
    s->selectionMark = -1;
    return TRUE;
}

LRESULT SortItems(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    // wParam is handed on to the comparison as its third argument; lParam is the function itself.
    BOOL ok = SortRows(s, reinterpret_cast<PFNLVCOMPARE>(lParam), (LPARAM)wParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return ok;
}

// The whole row, or with LVIR_LABEL in left only its first column.
LRESULT GetItemRect(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<RECT*>(lParam);
    int i = (int)wParam;
    if (out == nullptr || i < 0 || i >= (int)s->rows.size()) return FALSE;
    int width = 0;
    for (const CColumn& c : s->columns) width += c.cx;
    // Rows scrolled off the top get a negative offset from the header. With top 3 and an 18 pixel
    // header, row 5 starts at 18 + 2 * 16 = 50.
    int y = HeaderHeight(hwnd) + (i - s->top) * kRowHeight;
    // The caller passes the wanted part in out->left, which is read while the new rectangle is
    // built and then overwritten by the result.
    int first = s->columns.empty() ? width : s->columns[0].cx;
    *out = RECT{0, y, out->left == LVIR_LABEL ? first : width, y + kRowHeight};
    return TRUE;
}

LRESULT HitTest(HWND hwnd, CListView* s, WPARAM, LPARAM lParam) {
    auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
    if (hit == nullptr) return -1;
    int i = RowAt(hwnd, s, hit->pt);
    int c = i >= 0 ? ColumnAt(s, hit->pt.x) : -1;
    hit->iItem = i;
    // Reports the sub-item shown at that point, which differs from the display position once
    // columns have been reordered.
    hit->iSubItem = c >= 0 ? s->columns[(size_t)c].subItem : 0;
    hit->flags = i >= 0 && c >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    return i >= 0 && c >= 0 ? i : -1;
}

LRESULT EnsureItemVisible(HWND hwnd, CListView* s, WPARAM wParam, LPARAM) {
    int i = (int)wParam;
    if (i < 0 || i >= (int)s->rows.size()) return FALSE;
    EnsureVisible(hwnd, s, i);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// A zero mask changes every bit.
LRESULT SetExtendedStyle(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    DWORD old = s->exStyle;
    DWORD mask = wParam == 0 ? 0xFFFFFFFFu : (DWORD)wParam;
    // Bits outside the mask are kept: old 0x21 with mask 0x20 and value 0 gives 0x01. The previous
    // style is the answer.
    s->exStyle = (old & ~mask) | ((DWORD)lParam & mask);
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

LRESULT SetSelectionMark(HWND, CListView* s, WPARAM, LPARAM lParam) {
    int old = s->selectionMark;
    // Stored as given, without a range check; the code here only compares, shifts and returns the
    // mark and never indexes a row with it.
    s->selectionMark = (int)lParam;
    return old;
}

// LVM_SETTEXTBKCOLOR is taken and only repaints: the rows are drawn on the background.
LRESULT SetColour(HWND hwnd, CListView* s, UINT msg, LPARAM lParam) {
    if (msg == LVM_SETBKCOLOR) s->back = (COLORREF)lParam;
    if (msg == LVM_SETTEXTCOLOR) s->textColor = (COLORREF)lParam;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT SetFont(HWND hwnd, CListView* s, WPARAM wParam, LPARAM lParam) {
    // The handle is only kept, never deleted here, so the font has to outlive its use by the list.
    s->font = (HFONT)wParam;
    if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT FocusChanged(HWND hwnd, UINT msg) {
    // Highlight colours and the focus frame depend on the focus, so the rows have to be redrawn on
    // both changes.
    InvalidateRect(hwnd, nullptr, TRUE);
    NMHDR hdr = {};
    Notify(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
    return 0;
}

// A click on the header: LVN_COLUMNCLICK, unless the header does not sort.
void ClickHeader(HWND hwnd, CListView* s, UINT msg, POINT pt) {
    int c = ColumnAt(s, pt.x);
    DWORD style = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    // Only the first press counts: a double click arrives as WM_LBUTTONDOWN followed by
    // WM_LBUTTONDBLCLK and so sends one LVN_COLUMNCLICK, not two.
    if (c < 0 || msg != WM_LBUTTONDOWN || (style & LVS_NOSORTHEADER)) return;
    NMLISTVIEW nm = {};
    nm.iItem = -1;
    nm.iSubItem = c;
    nm.ptAction = pt;
    Notify(hwnd, LVN_COLUMNCLICK, &nm.hdr);
}

// A click on the rows: Ctrl toggles a row of a multiple selection, a plain click selects one row,
// a click below the rows clears the selection; then NM_CLICK or NM_DBLCLK, and a double click on
// a row activates it.
LRESULT Click(HWND hwnd, CListView* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Comes first, so when the focus moves here NM_SETFOCUS reaches the parent before any
    // notification about items or clicks.
    SetFocus(hwnd);
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (pt.y < HeaderHeight(hwnd)) {
        ClickHeader(hwnd, s, msg, pt);
        return 0;
    }
    int i = RowAt(hwnd, s, pt);
    if (i >= 0) {
        if ((wParam & MK_CONTROL) && !(GetWindowLongA(hwnd, GWL_STYLE) & LVS_SINGLESEL)) {
            UINT sel = s->rows[(size_t)i].state & LVIS_SELECTED;
            // The exclusive or flips the selection while the focus is always set: a selected row
            // ends with LVIS_FOCUSED alone, an unselected one with both bits.
            SetRowState(hwnd, s, i, (sel ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else {
            SelectOnly(hwnd, s, i);
        }
    } else {
        // Only the selection is cleared; the focused row keeps its focus, so the arrow keys
        // continue from there.
        for (int k = 0; k < (int)s->rows.size(); ++k)
            if (s->rows[(size_t)k].state & LVIS_SELECTED) SetRowState(hwnd, s, k, 0, LVIS_SELECTED);
    }
    NMITEMACTIVATE nm = {};
    nm.iItem = i;
    nm.ptAction = pt;
    Notify(hwnd, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, &nm.hdr);
    if (msg == WM_LBUTTONDBLCLK && i >= 0) Activate(hwnd, s, i, pt);
    return 0;
}

LRESULT RightClick(HWND hwnd, CListView* s, WPARAM, LPARAM lParam) {
    NMITEMACTIVATE nm = {};
    nm.ptAction = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Only reports the row under the pointer, or -1; selection and focus stay as they are.
    nm.iItem = RowAt(hwnd, s, nm.ptAction);
    Notify(hwnd, NM_RCLICK, &nm.hdr);
    return 0;
}

// LVN_KEYDOWN first (the handler may end the list); the arrows, Home, End and the page keys move
// the focus and the selection; Enter sends NM_RETURN and activates the focused row.
LRESULT KeyDown(HWND hwnd, CListView* s, WPARAM wParam, LPARAM) {
    NMLVKEYDOWN kd = {};
    kd.wVKey = (WORD)wParam;
    Notify(hwnd, LVN_KEYDOWN, &kd.hdr);
    if (StateOf<CListView>(hwnd) != s) return 0; // destroyed by the handler
    // Row count and focus are read only after the notification, since the handler may have changed
    // both.
    int n = (int)s->rows.size();
    if (n == 0) return 0;
    int cur = FocusedRow(s);
    int page = VisibleRows(hwnd);
    int next = cur;
    switch (wParam) {
    // With no focused row cur is -1: Up goes to row 0 explicitly, and Down gets there through -1 +
    // 1.
    case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: next = cur + 1; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    case VK_PRIOR: next = cur - page; break;
    case VK_NEXT: next = cur + page; break;
    case VK_RETURN: {
        NMHDR hdr = {};
        Notify(hwnd, NM_RETURN, &hdr);
        // The NM_RETURN handler may destroy the window, so the state is compared again before s is
        // used.
        if (cur >= 0 && StateOf<CListView>(hwnd) == s) Activate(hwnd, s, cur, POINT{0, 0});
        return 0;
    }
    default: return 0;
    }
    // Moves past either end stop at the first or last row: with 10 rows, a page of 5 and the focus
    // on row 8, Page Down asks for 13 and gets 9.
    next = std::clamp(next, 0, n - 1);
    SelectOnly(hwnd, s, next);
    EnsureVisible(hwnd, s, next);
    return 0;
}

LRESULT Wheel(HWND hwnd, CListView* s, WPARAM wParam, LPARAM) {
    // Whole notches only, three rows each: a delta of 240 scrolls up six rows, and less than one
    // notch gives 0.
    int delta = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    // The last page stays full: 20 rows with 5 visible allow a top of at most 15, and a list
    // shorter than the window stays at 0.
    s->top = std::clamp(s->top - delta * 3, 0, std::max(0, (int)s->rows.size() - VisibleRows(hwnd)));
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CListView* s = TrackState<CListView>(hwnd, msg);
    // Messages that arrive while the window has no state get the default handling; every case
    // below may rely on s.
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case LVM_GETITEMCOUNT: return (LRESULT)s->rows.size();
    case LVM_INSERTCOLUMNA: return InsertColumn(hwnd, s, wParam, lParam);
    case LVM_DELETECOLUMN: return DeleteColumn(hwnd, s, wParam, lParam);
    case LVM_GETCOLUMNA: return GetColumn(hwnd, s, wParam, lParam);
    case LVM_SETCOLUMNA: return SetColumn(hwnd, s, wParam, lParam);
    case LVM_GETCOLUMNWIDTH: return GetColumnWidth(hwnd, s, wParam, lParam);
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(hwnd, s, wParam, lParam);
    case LVM_GETCOLUMNORDERARRAY: return GetColumnOrder(hwnd, s, wParam, lParam);
    case LVM_SETCOLUMNORDERARRAY: return SetColumnOrder(hwnd, s, wParam, lParam);
    case LVM_INSERTITEMA: return InsertRow(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SETITEMA: return SetItem(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMA: return GetItem(s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: return SetItemText(hwnd, s, wParam, lParam);
    case LVM_GETITEMTEXTA: return GetItemText(hwnd, s, wParam, lParam);
    case LVM_SETITEMSTATE: return SetItemState(hwnd, s, wParam, lParam);
    case LVM_GETITEMSTATE: return GetItemState(hwnd, s, wParam, lParam);
    case LVM_GETNEXTITEM: return GetNextItem(hwnd, s, wParam, lParam);
    case LVM_GETSELECTEDCOUNT: return GetSelectedCount(hwnd, s, wParam, lParam);
    case LVM_DELETEITEM: return DeleteRow(hwnd, s, (int)wParam, true) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS: return DeleteAllItems(hwnd, s, wParam, lParam);
    case LVM_SORTITEMS: return SortItems(hwnd, s, wParam, lParam);
    case LVM_FINDITEMA: return FindRow(s, (int)wParam, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMRECT: return GetItemRect(hwnd, s, wParam, lParam);
    case LVM_HITTEST: return HitTest(hwnd, s, wParam, lParam);
    case LVM_ENSUREVISIBLE: return EnsureItemVisible(hwnd, s, wParam, lParam);
    case LVM_GETTOPINDEX: return s->top;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(hwnd, s, wParam, lParam);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->exStyle;
    case LVM_GETSELECTIONMARK: return s->selectionMark;
    case LVM_SETSELECTIONMARK: return SetSelectionMark(hwnd, s, wParam, lParam);
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTBKCOLOR:
    case LVM_SETTEXTCOLOR: return SetColour(hwnd, s, msg, lParam);
    case WM_SETFONT: return SetFont(hwnd, s, wParam, lParam);
    case WM_GETFONT: return (LRESULT)s->font;
    // Without DLGC_WANTARROWS a dialog would use the arrow keys to move between its controls, and
    // KeyDown would not see them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Claims the background as erased, because Paint fills the entire client area itself; erasing
    // first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return FocusChanged(hwnd, msg);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return Click(hwnd, s, msg, wParam, lParam);
    case WM_RBUTTONDOWN: return RightClick(hwnd, s, wParam, lParam);
    case WM_KEYDOWN: return KeyDown(hwnd, s, wParam, lParam);
    case WM_MOUSEWHEEL: return Wheel(hwnd, s, wParam, lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterListViewClass() {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; without it there would be no
    // NM_DBLCLK and no activation by mouse. The class has to be registered before a list view can
    // be created.
    RegisterControlClass(WC_LISTVIEWA, ListViewProc, CS_DBLCLKS);
}
} // namespace ctl
