// The tree view: items under items, each with a text, a value and a state; expanding and
// collapsing; the selection (TVN_SELCHANGING, where a nonzero answer keeps the old one, then
// TVN_SELCHANGED, for the program's moves too); and the keys: Up and Down through the visible
// items, Right expands a collapsed item or moves to the first child, Left collapses or moves to
// the parent. Deleting the selected item leaves no selection and notifies nobody.
#include <map>
#include <strings.h>
#include <vector>

#include "platform/win32/control_common.h"

using namespace ctl;

namespace {

// Names a tree item by a number that travels through the HTREEITEM handle, and every message is
// answered by looking that number up in CTree::nodes. Insert counts the ids up from 1 and none is
// reused, so the handle of a deleted item is simply not found. Zero is the null handle and stands
// for no item, or as a parent for the top level. Keys and mouse go through Select and Expand,
// which call the parent and must afterwards check that the state and the item still exist.
typedef ULONG_PTR ItemId;

// One item. The parent id and the parent's children list describe the same link from both ends, so
// Insert and DeleteNode must keep them in step.
struct CNode {
    ItemId parent = 0;
    std::vector<ItemId> children;
    std::string text;
    LPARAM param = 0;
    UINT state = 0;
    int image = 0;
    int selectedImage = 0;
    // What the program says through TVIF_CHILDREN. A value above zero gives the item a button
    // before any child exists, so the children can be inserted when it is first opened.
    int declaredChildren = 0;
};

struct CTree {
    // A std::map keeps its elements in place while others are added or removed, so a reference to
    // one node stays good until that node itself is erased.
    std::map<ItemId, CNode> nodes;
    std::vector<ItemId> roots;
    ItemId selected = 0;
    // The item on the first row, kept as an id and not as a row number, so that inserting or
    // removing items above it does not shift the view.
    ItemId top = 0;
    ItemId next = 1;
    int indent = 19;
    HFONT font = nullptr;
};

const int kRowHeight = 16;

HTREEITEM Handle(ItemId id) {
    return reinterpret_cast<HTREEITEM>(id);
}
ItemId Id(HTREEITEM h) {
    return reinterpret_cast<ItemId>(h);
}
// Null and TVI_ROOT both mean the top level, which has no node of its own; callers test for it
// before they look a handle up.
bool IsRoot(HTREEITEM h) {
    return h == nullptr || h == TVI_ROOT;
}

// Null for an unknown handle. Lookups by handles from outside go through here or find(), since
// operator[] on the map would create an empty node.
CNode* NodeOf(CTree* s, HTREEITEM h) {
    auto it = s->nodes.find(Id(h));
    return it == s->nodes.end() ? nullptr : &it->second;
}

// The list that holds the children of a parent, with 0 for the roots. A nonzero parent must exist.
// The result is a reference into the tree, so edits through it change the tree.
std::vector<ItemId>& SiblingsOf(CTree* s, ItemId parent) {
    return parent == 0 ? s->roots : s->nodes[parent].children;
}

// Walks depth first, each item before its children, and enters only expanded items. With A
// expanded over B and C, followed by a root D, the result is A, B, C, D.
void VisibleFrom(CTree* s, const std::vector<ItemId>& list, std::vector<ItemId>* out) {
    for (ItemId id : list) {
        out->push_back(id);
        const CNode& n = s->nodes[id];
        if (n.state & TVIS_EXPANDED) VisibleFrom(s, n.children, out);
    }
}

// The rows the tree would show in a window of unlimited height, from top to bottom. An item counts
// as visible when all its ancestors are expanded, whether or not it is scrolled into view.
std::vector<ItemId> Visible(CTree* s) {
    std::vector<ItemId> out;
    VisibleFrom(s, s->roots, &out);
    return out;
}

int Depth(CTree* s, ItemId id) {
    int d = 0;
    for (ItemId p = s->nodes[id].parent; p != 0; p = s->nodes[p].parent) ++d;
    return d;
}

bool HasChildren(const CNode& n) {
    return !n.children.empty() || n.declaredChildren > 0;
}

// Whole rows only: a height of 100 gives 100 / 16 = 6. The result is at least 1, so scrolling in a
// tiny window still has a row to work with.
int VisibleRows(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, (int)(rc.bottom - rc.top) / kRowHeight);
}

// Falls back to the first row when the top is 0 or lies under a collapsed item.
int TopIndex(CTree* s, const std::vector<ItemId>& vis) {
    auto it = std::find(vis.begin(), vis.end(), s->top);
    return it == vis.end() ? 0 : (int)(it - vis.begin());
}

// Scrolls so that a visible item shows; true when the top moved.
bool ScrollTo(HWND hwnd, CTree* s, ItemId id) {
    std::vector<ItemId> vis = Visible(s);
    auto it = std::find(vis.begin(), vis.end(), id);
    if (it == vis.end()) return false;
    int i = (int)(it - vis.begin());
    int top = TopIndex(s, vis);
    int rows = VisibleRows(hwnd);
    // Moves as little as possible: an item above becomes the first row, one below becomes the
    // last. With 5 rows from index 2, item 9 is past 2 + 5, so the new top is 9 - 5 + 1 = 5 and
    // rows 5 to 9 show.
    int newTop = i < top ? i : (i >= top + rows ? i - rows + 1 : top);
    ItemId before = s->top;
    s->top = vis[(size_t)std::max(0, newTop)];
    if (s->top != before) InvalidateRect(hwnd, nullptr, TRUE);
    return s->top != before;
}

// For id 0 or an unknown item only the mask and the handle are written, so callers pass a zeroed
// structure to get a zero state and value. The text is not included in the mask.
void FillNotifyItem(CTree* s, ItemId id, TVITEMA* out) {
    out->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out->hItem = Handle(id);
    auto it = s->nodes.find(id);
    if (it != s->nodes.end()) {
        out->state = it->second.state;
        out->lParam = it->second.param;
    }
}

// Selects an item (0 for none) with the notifications; false when the parent refused.
bool Select(HWND hwnd, CTree* s, ItemId id, UINT action) {
    // Selecting the current item again succeeds without notifications, and without scrolling to
    // it.
    if (id == s->selected) return true;
    NMTREEVIEWA nm = {};
    nm.action = action;
    FillNotifyItem(s, s->selected, &nm.itemOld);
    FillNotifyItem(s, id, &nm.itemNew);
    if (Notify(hwnd, TVN_SELCHANGINGA, &nm.hdr) != 0) return false;
    // The handler of TVN_SELCHANGING may have destroyed the window or deleted the item, so both
    // are checked before the tree is touched again.
    if (StateOf<CTree>(hwnd) != s || (id != 0 && s->nodes.count(id) == 0)) return false;
    // The old selection is read afresh because the handler may have changed or deleted it.
    if (s->selected != 0 && s->nodes.count(s->selected)) s->nodes[s->selected].state &= ~TVIS_SELECTED;
    s->selected = id;
    if (id != 0) {
        s->nodes[id].state |= TVIS_SELECTED;
        ScrollTo(hwnd, s, id);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    // Filled a second time so that TVN_SELCHANGED reports the state with TVIS_SELECTED now set.
    FillNotifyItem(s, s->selected, &nm.itemNew);
    Notify(hwnd, TVN_SELCHANGEDA, &nm.hdr);
    return true;
}

// Expands or collapses; with notify (the user's doing) TVN_ITEMEXPANDING may refuse it.
bool Expand(HWND hwnd, CTree* s, ItemId id, UINT code, bool notify) {
    auto it = s->nodes.find(id);
    if (it == s->nodes.end()) return false;
    bool open = (it->second.state & TVIS_EXPANDED) != 0;
    // TVE_TOGGLE consists of the collapse and expand bits together, so it has to be tested first;
    // testing for TVE_EXPAND alone would take every toggle for an expansion.
    bool want = (code & TVE_TOGGLE) == TVE_TOGGLE ? !open : (code & TVE_EXPAND) != 0;
    // Nothing to change counts as success and sends no notification.
    if (want == open) return true;
    NMTREEVIEWA nm = {};
    nm.action = want ? TVE_EXPAND : TVE_COLLAPSE;
    FillNotifyItem(s, id, &nm.itemNew);
    if (notify && Notify(hwnd, TVN_ITEMEXPANDINGA, &nm.hdr) != 0) return false;
    if (StateOf<CTree>(hwnd) != s || s->nodes.count(id) == 0) return false;
    // Looked up again, not taken from the iterator found above, because the handler may have
    // changed the tree; it is also the usual place for a program to insert the children.
    CNode& n = s->nodes[id];
    if (want)
        n.state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        n.state &= ~TVIS_EXPANDED;
    if (!want) {
        // The top and the selection must stay on visible items.
        std::vector<ItemId> vis = Visible(s);
        // A top row that was inside the closed branch is no longer in the list; the closed item
        // takes its place, which keeps the view near where it was instead of jumping to the first
        // row.
        if (std::find(vis.begin(), vis.end(), s->top) == vis.end()) s->top = id;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    if (notify) {
        FillNotifyItem(s, id, &nm.itemNew);
        Notify(hwnd, TVN_ITEMEXPANDEDA, &nm.hdr);
    }
    return true;
}

// Removes an item and everything below it, children first, so each TVN_DELETEITEM is sent while
// its own item still exists and the program can release what it keeps in lParam. The caller
// repaints and picks a new top.
void DeleteNode(HWND hwnd, CTree* s, ItemId id) {
    auto it = s->nodes.find(id);
    if (it == s->nodes.end()) return;
    // A copy, because each recursive call erases its id from the original list.
    std::vector<ItemId> kids = it->second.children;
    for (ItemId k : kids) DeleteNode(hwnd, s, k);
    NMTREEVIEWA nm = {};
    FillNotifyItem(s, id, &nm.itemOld);
    Notify(hwnd, TVN_DELETEITEMA, &nm.hdr);
    if (StateOf<CTree>(hwnd) != s) return;
    // The handler may have deleted this very item, which would leave the earlier iterator invalid.
    it = s->nodes.find(id);
    if (it == s->nodes.end()) return;
    std::vector<ItemId>& sib = SiblingsOf(s, it->second.parent);
    sib.erase(std::remove(sib.begin(), sib.end(), id), sib.end());
    s->nodes.erase(id);
    if (s->selected == id) s->selected = 0;
    // Zero marks the top as lost; the TVM_DELETEITEM case then chooses the first root.
    if (s->top == id) s->top = 0;
}

// Returns null for a missing structure or an unknown parent. Fields are taken only where the mask
// names them, and the others keep the defaults of CNode. No notification is sent.
HTREEITEM Insert(HWND hwnd, CTree* s, const TVINSERTSTRUCTA* in) {
    if (in == nullptr) return nullptr;
    ItemId parent = 0;
    if (!IsRoot(in->hParent)) {
        if (NodeOf(s, in->hParent) == nullptr) return nullptr;
        parent = Id(in->hParent);
    }
    CNode n;
    n.parent = parent;
    const TVITEMA& item = in->item;
    if (item.mask & TVIF_TEXT) n.text = TextOf(item.pszText);
    if (item.mask & TVIF_PARAM) n.param = item.lParam;
    // The selected bit is dropped because it must agree with CTree::selected, which Select
    // maintains. Other bits, TVIS_EXPANDED among them, may be given at insertion.
    if (item.mask & TVIF_STATE) n.state = item.state & item.stateMask & ~TVIS_SELECTED;
    if (item.mask & TVIF_IMAGE) n.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) n.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) n.declaredChildren = item.cChildren;
    ItemId id = s->next++;
    std::vector<ItemId>& sib = SiblingsOf(s, parent);
    size_t at = sib.size();
    if (in->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (in->hInsertAfter == TVI_SORT) {
        // Goes past every sibling that is smaller or equal without regard to case, so equal texts
        // stay in order of insertion. Adding "b" to "a" and "C" stops at index 1. The result is
        // sorted only if the siblings already were.
        at = 0;
        while (at < sib.size() && strcasecmp(s->nodes[sib[at]].text.c_str(), n.text.c_str()) <= 0) ++at;
    } else if (in->hInsertAfter != TVI_LAST && in->hInsertAfter != nullptr) {
        // An insert-after handle that is not among these siblings leaves the place at the end.
        auto after = std::find(sib.begin(), sib.end(), Id(in->hInsertAfter));
        if (after != sib.end()) at = (size_t)(after - sib.begin()) + 1;
    }
    sib.insert(sib.begin() + (long)at, id);
    s->nodes[id] = n;
    // Gives the view a first row once the tree has its first item.
    if (s->top == 0) s->top = s->roots.empty() ? 0 : s->roots.front();
    InvalidateRect(hwnd, nullptr, TRUE);
    return Handle(id);
}

// Answers TVM_GETNEXTITEM and the Up and Down keys. Zero means there is no such item and becomes a
// null handle for the caller.
ItemId NextItem(CTree* s, UINT code, HTREEITEM from) {
    ItemId id = Id(from);
    auto sibling = [&](int step) -> ItemId {
        auto it = s->nodes.find(id);
        if (it == s->nodes.end()) return 0;
        std::vector<ItemId>& sib = SiblingsOf(s, it->second.parent);
        auto at = std::find(sib.begin(), sib.end(), id);
        long k = (long)(at - sib.begin()) + step;
        // The step is computed in a signed type so that going before the first sibling gives -1
        // and is refused here, not wrapped to a huge index.
        return k >= 0 && k < (long)sib.size() ? sib[(size_t)k] : 0;
    };
    // Steps through the rows as displayed, so it crosses levels: after the last child of an
    // expanded item comes the item's next sibling. An item hidden in a collapsed branch has no
    // neighbours here.
    auto visibleStep = [&](int step) -> ItemId {
        std::vector<ItemId> vis = Visible(s);
        auto at = std::find(vis.begin(), vis.end(), id);
        if (at == vis.end()) return 0;
        long k = (long)(at - vis.begin()) + step;
        return k >= 0 && k < (long)vis.size() ? vis[(size_t)k] : 0;
    };
    switch (code) {
    case TVGN_ROOT: return s->roots.empty() ? 0 : s->roots.front();
    case TVGN_NEXT: return sibling(1);
    case TVGN_PREVIOUS: return sibling(-1);
    case TVGN_PARENT: return s->nodes.count(id) ? s->nodes[id].parent : 0;
    case TVGN_CHILD: {
        // The top level has no node, so its first child is the first root.
        if (IsRoot(from)) return s->roots.empty() ? 0 : s->roots.front();
        auto it = s->nodes.find(id);
        return it == s->nodes.end() || it->second.children.empty() ? 0 : it->second.children.front();
    }
    case TVGN_FIRSTVISIBLE: return s->top;
    case TVGN_NEXTVISIBLE: return visibleStep(1);
    case TVGN_PREVIOUSVISIBLE: return visibleStep(-1);
    case TVGN_LASTVISIBLE: {
        std::vector<ItemId> vis = Visible(s);
        return vis.empty() ? 0 : vis.back();
    }
    case TVGN_CARET: return s->selected;
    default: return 0;
    }
}

// The rectangle of an item's row in client coordinates. The item must be in the visible list,
// since its row number comes from there; rows above the top get negative coordinates. For the row
// 3 below the top the result runs from 48 to 64.
RECT RowRect(HWND hwnd, CTree* s, ItemId id, bool textOnly) {
    std::vector<ItemId> vis = Visible(s);
    auto it = std::find(vis.begin(), vis.end(), id);
    int row = (int)(it - vis.begin()) - TopIndex(s, vis);
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT r = {0, row * kRowHeight, rc.right, (row + 1) * kRowHeight};
    if (textOnly) {
        bool atRoot = (GetWindowLongA(hwnd, GWL_STYLE) & TVS_LINESATROOT) != 0;
        // The style TVS_LINESATROOT shifts everything one column right to make room for the roots'
        // buttons. At depth 2 with an indent of 19 the text then starts at (2 + 1) * 19 = 57.
        r.left = (Depth(s, id) + (atRoot ? 1 : 0)) * s->indent;
        HDC hdc = GetDC(hwnd);
        // The text has to be measured with the font Paint uses, or the highlight would not fit it.
        // The old font goes back before the device context is released.
        HGDIOBJ old = SelectFont(hdc, s->font);
        SIZE size = {0, 0};
        const std::string& t = s->nodes[id].text;
        GetTextExtentPoint32A(hdc, t.c_str(), (int)t.size(), &size);
        SelectObject(hdc, old);
        ReleaseDC(hwnd, hdc);
        r.right = r.left + size.cx + 4;
    }
    return r;
}

ItemId HitTest(HWND hwnd, CTree* s, POINT pt, UINT* flags) {
    std::vector<ItemId> vis = Visible(s);
    int row = pt.y / kRowHeight + TopIndex(s, vis);
    *flags = TVHT_NOWHERE;
    // A negative y needs its own test: -5 / 16 is 0 in C++, which would hit the top row.
    if (pt.y < 0 || row < 0 || row >= (int)vis.size()) return 0;
    ItemId id = vis[(size_t)row];
    // Only the left edge matters here: the column one indent wide before it belongs to the button,
    // and anything further left is indentation.
    RECT text = RowRect(hwnd, s, id, true);
    if (pt.x >= text.left)
        *flags = TVHT_ONITEMLABEL; // the whole row right of the indent
    else if (pt.x >= text.left - s->indent)
        *flags = TVHT_ONITEMBUTTON;
    else
        *flags = TVHT_ONITEMINDENT;
    return id;
}

// Draws from the top row down to the first row that starts below the client area. Text, button box
// and highlight are all placed from RowRect, which HitTest uses too, so what is drawn and what can
// be clicked agree.
void Paint(HWND hwnd, CTree* s, HDC hdc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = SelectFont(hdc, s->font);
    SetBkMode(hdc, TRANSPARENT);
    std::vector<ItemId> vis = Visible(s);
    bool focused = GetFocus() == hwnd;
    // Without focus the selection is hidden unless TVS_SHOWSELALWAYS is set, and then it is grey
    // instead of in the highlight colour.
    bool showSel = focused || (GetWindowLongA(hwnd, GWL_STYLE) & TVS_SHOWSELALWAYS);
    bool buttons = (GetWindowLongA(hwnd, GWL_STYLE) & TVS_HASBUTTONS) != 0;
    for (size_t k = (size_t)TopIndex(s, vis); k < vis.size(); ++k) {
        ItemId id = vis[k];
        RECT text = RowRect(hwnd, s, id, true);
        if (text.top >= rc.bottom) break;
        const CNode& n = s->nodes[id];
        // Roots get no button without TVS_LINESATROOT, as their text starts at 0 and leaves no
        // column for one.
        if (buttons && HasChildren(n) && text.left >= s->indent) {
            RECT box = {text.left - s->indent + 5, text.top + 4, text.left - s->indent + 14, text.top + 13};
            FrameRect(hdc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
            RECT t = box;
            SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
            DrawTextA(hdc, (n.state & TVIS_EXPANDED) ? "-" : "+", 1, &t,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        bool sel = showSel && id == s->selected;
        if (sel) FillRect(hdc, &text, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(hdc, GetSysColor(sel && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT t = {text.left + 2, text.top, text.right, text.bottom};
        DrawTextA(hdc, n.text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (sel && focused) DrawFocusRect(hdc, &text);
    }
    // The control's font must not stay selected in a device context that is handed back.
    SelectObject(hdc, old);
}

LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CTree* s = TrackState<CTree>(hwnd, msg);
    if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case TVM_INSERTITEMA: return (LRESULT)Insert(hwnd, s, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam));
    case TVM_DELETEITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        // Null or TVI_ROOT empties the whole tree. The roots are copied first because DeleteNode
        // removes them from the original list as it goes.
        if (IsRoot(item)) {
            std::vector<ItemId> roots = s->roots;
            for (ItemId r : roots) {
                DeleteNode(hwnd, s, r);
                if (StateOf<CTree>(hwnd) != s) return TRUE;
            }
            s->selected = s->top = 0;
        } else {
            if (NodeOf(s, item) == nullptr) return FALSE;
            DeleteNode(hwnd, s, Id(item));
            if (StateOf<CTree>(hwnd) != s) return TRUE;
            // DeleteNode cleared the top if it was among the deleted items, so the view returns to
            // the first root.
            if (s->top == 0 && !s->roots.empty()) s->top = s->roots.front();
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TVM_EXPAND: return Expand(hwnd, s, Id(reinterpret_cast<HTREEITEM>(lParam)), (UINT)wParam, false);
    case TVM_GETCOUNT: return (LRESULT)s->nodes.size();
    case TVM_GETINDENT: return s->indent;
    case TVM_SETINDENT:
        s->indent = std::max(1, (int)wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TVM_GETVISIBLECOUNT: return VisibleRows(hwnd);
    case TVM_GETNEXTITEM:
        return (LRESULT)Handle(NextItem(s, (UINT)wParam, reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle is allowed and with TVGN_CARET clears the selection; an unknown one is
        // refused.
        if (item != nullptr && NodeOf(s, item) == nullptr) return FALSE;
        if (wParam == TVGN_CARET) {
            // The selected item is shown: its ancestors open.
            for (ItemId p = item ? s->nodes[Id(item)].parent : 0; p != 0; p = s->nodes[p].parent)
                Expand(hwnd, s, p, TVE_EXPAND, false);
            // Runs after the ancestors are open, since the ScrollTo inside Select finds only items
            // in the visible list.
            return Select(hwnd, s, Id(item), TVC_UNKNOWN) ? TRUE : FALSE;
        }
        if (wParam == TVGN_FIRSTVISIBLE && item != nullptr) {
            s->top = Id(item);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    }
    case TVM_GETITEMA: {
        auto* out = reinterpret_cast<TVITEMA*>(lParam);
        if (out == nullptr) return FALSE;
        CNode* n = NodeOf(s, out->hItem);
        if (n == nullptr) return FALSE;
        if (out->mask & TVIF_TEXT) CopyText(n->text, out->pszText, out->cchTextMax);
        if (out->mask & TVIF_PARAM) out->lParam = n->param;
        // A state mask of zero is taken as a request for all of the low 16 bits.
        if (out->mask & TVIF_STATE) out->state = n->state & (out->stateMask ? out->stateMask : 0xFFFFu);
        if (out->mask & TVIF_IMAGE) out->iImage = n->image;
        if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = n->selectedImage;
        if (out->mask & TVIF_CHILDREN) out->cChildren = HasChildren(*n) ? 1 : 0;
        return TRUE;
    }
    case TVM_SETITEMA: {
        auto* in = reinterpret_cast<const TVITEMA*>(lParam);
        if (in == nullptr) return FALSE;
        CNode* n = NodeOf(s, in->hItem);
        if (n == nullptr) return FALSE;
        if (in->mask & TVIF_TEXT) n->text = TextOf(in->pszText);
        if (in->mask & TVIF_PARAM) n->param = in->lParam;
        if (in->mask & TVIF_STATE) {
            // The selected bit cannot be changed here, for it would then disagree with
            // CTree::selected; TVM_SELECTITEM is the way to do it. Bits outside the mask keep
            // their values.
            UINT mask = in->stateMask & ~TVIS_SELECTED;
            n->state = (n->state & ~mask) | (in->state & mask);
        }
        if (in->mask & TVIF_IMAGE) n->image = in->iImage;
        if (in->mask & TVIF_SELECTEDIMAGE) n->selectedImage = in->iSelectedImage;
        if (in->mask & TVIF_CHILDREN) n->declaredChildren = in->cChildren;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (rc == nullptr) return FALSE;
        HTREEITEM item;
        // The caller passes the item handle in the first bytes of the rectangle that receives the
        // answer, so it must be read out before anything is written. Copying bytes avoids reading
        // a RECT through a pointer of another type.
        memcpy(&item, rc, sizeof item);
        if (NodeOf(s, item) == nullptr) return FALSE;
        std::vector<ItemId> vis = Visible(s);
        // RowRect needs an item from the visible list; one in a collapsed branch has no rectangle.
        if (std::find(vis.begin(), vis.end(), Id(item)) == vis.end()) return FALSE;
        *rc = RowRect(hwnd, s, Id(item), wParam != 0);
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (hit == nullptr) return 0;
        hit->hItem = Handle(HitTest(hwnd, s, hit->pt, &hit->flags));
        return (LRESULT)hit->hItem;
    }
    case TVM_ENSUREVISIBLE: {
        CNode* n = NodeOf(s, reinterpret_cast<HTREEITEM>(lParam));
        if (n == nullptr) return FALSE;
        bool expanded = false;
        // Opens the closed ancestors without notifying, because ScrollTo can only reach an item
        // that is in the visible list.
        for (ItemId p = n->parent; p != 0; p = s->nodes[p].parent) {
            if (!(s->nodes[p].state & TVIS_EXPANDED)) {
                Expand(hwnd, s, p, TVE_EXPAND, false);
                expanded = true;
            }
        }
        bool scrolled = ScrollTo(hwnd, s, Id(reinterpret_cast<HTREEITEM>(lParam)));
        // TRUE is reported only when the view scrolled and no ancestor had to be opened.
        return scrolled && !expanded ? TRUE : FALSE;
    }
    case WM_SETFONT:
        s->font = (HFONT)wParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        NMTVKEYDOWN key = {};
        key.wVKey = (WORD)wParam;
        // The program sees the key first and may change the tree or destroy the window, so the
        // selection and the visible list are read only after the check that follows.
        Notify(hwnd, TVN_KEYDOWN, &key.hdr);
        if (StateOf<CTree>(hwnd) != s) return 0;
        ItemId cur = s->selected;
        std::vector<ItemId> vis = Visible(s);
        if (vis.empty()) return 0;
        ItemId target = 0;
        switch (wParam) {
        // With nothing selected, either arrow key picks the first row. At the ends of the list
        // NextItem gives 0, and the selection stays.
        case VK_UP: target = cur == 0 ? vis.front() : NextItem(s, TVGN_PREVIOUSVISIBLE, Handle(cur)); break;
        case VK_DOWN: target = cur == 0 ? vis.front() : NextItem(s, TVGN_NEXTVISIBLE, Handle(cur)); break;
        case VK_HOME: target = vis.front(); break;
        case VK_END: target = vis.back(); break;
        case VK_RIGHT: {
            if (cur == 0) break;
            CNode& n = s->nodes[cur];
            // Declared children count as well, so Right can open an item whose children the
            // program supplies during TVN_ITEMEXPANDING.
            if (!HasChildren(n)) break;
            if (!(n.state & TVIS_EXPANDED))
                Expand(hwnd, s, cur, TVE_EXPAND, true);
            else if (!n.children.empty())
                target = n.children.front();
            break;
        }
        case VK_LEFT: {
            if (cur == 0) break;
            CNode& n = s->nodes[cur];
            if (n.state & TVIS_EXPANDED)
                Expand(hwnd, s, cur, TVE_COLLAPSE, true);
            else
                target = n.parent;
            // The parent of a root is 0, so Left on a closed root does nothing.
            break;
        }
        default: break;
        }
        // Expand in the cases above may have run the parent's handler, so the state is checked
        // once more.
        if (target != 0 && StateOf<CTree>(hwnd) == s) Select(hwnd, s, target, TVC_BYKEYBOARD);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        UINT flags;
        ItemId id = HitTest(hwnd, s, pt, &flags);
        if (id == 0) return 0;
        // A click on the button or a double click anywhere in the row toggles the item; a click on
        // the button does not select it.
        if (flags == TVHT_ONITEMBUTTON || msg == WM_LBUTTONDBLCLK) {
            if (HasChildren(s->nodes[id])) Expand(hwnd, s, id, TVE_TOGGLE, true);
        }
        if (StateOf<CTree>(hwnd) != s) return 0;
        // The handlers called by Expand may have deleted the item, hence the second lookup.
        if (flags != TVHT_ONITEMBUTTON && s->nodes.count(id)) Select(hwnd, s, id, TVC_BYMOUSE);
        NMHDR hdr = {};
        if (StateOf<CTree>(hwnd) == s) Notify(hwnd, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK, &hdr);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintWith(hwnd, [&](HDC hdc) { Paint(hwnd, s, hdc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace ctl {
void RegisterTreeViewClass() {
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK; without it a double click would
    // arrive as two plain presses.
    RegisterControlClass(WC_TREEVIEWA, TreeViewProc, CS_DBLCLKS);
}
} // namespace ctl
