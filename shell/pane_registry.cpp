// The pane registry: window slots, the five room layouts, the deferred layout switch and the
// broadcasts to the panes.
#include "shell/pane_registry.h"

#include <cstring>

#include "netplay/pane_hook.h"
#include "platform/skinlor/skinlor.h"

// The registry itself.
static struct {
    int initialised;
    int screenWidth;
    int screenHeight;
    // A flag kept for callers; setting it moves or resizes no window.
    int mainFullScreen;
    // One set of handles serves all layouts: a switch changes where the windows stand, not which
    // windows there are.
    HWND windows[PANE_SLOT_COUNT];
    // Stays within range because SwitchPaneLayout refuses bad numbers; Current relies on that.
    int currentLayout;
    PaneLayout layouts[PANE_LAYOUT_COUNT];
} s_Registry;

// The deferred batch asks for room for this many windows.
static const int kBatchSize = 32;
// The curriculum window keeps its size across switches.
static const int kCurriculumSlot = 4;
// WINDOWPOS flags: the layer's "client did not move" bit and the frame-only change.
static const UINT kClientDidNotMove = SWP_NOCLIENTMOVE;

static bool ValidSlot(int slot) {
    return slot >= 0 && slot < PANE_SLOT_COUNT;
}

static bool ValidLayout(int layout) {
    return layout >= 0 && layout < PANE_LAYOUT_COUNT;
}

// Does no checking, so callers test the slot first. The reference belongs to the layout that was
// current at the call, and a switch does not carry it over.
static PaneRecord& Current(int slot) {
    return s_Registry.layouts[s_Registry.currentLayout].panes[slot];
}

// Four zeros mean that the layout has no place for the pane yet; SwitchPaneLayout then takes over
// the previous layout's place.
static bool IsEmpty(const PaneRecord& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// ---- set-up and screen

int InitPaneRegistry() {
    // Also forgets all window handles, so panes have to register after this call.
    std::memset(&s_Registry, 0, sizeof s_Registry);
    s_Registry.initialised = 1;
    RefreshScreenSize();
    s_Registry.currentLayout = 0;
    // The other panes start as not visible in each layout until a layout record or a show command
    // says otherwise.
    s_Registry.layouts[0].panes[PANE_MAIN_WINDOW].visible = 1;
    return 0;
}

void RefreshScreenSize() {
    s_Registry.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    s_Registry.screenHeight = GetSystemMetrics(SM_CYSCREEN);
}

// Gives 0 until the registry is set up. The size is the one read at the last RefreshScreenSize,
// not a live one.
int GetScreenWidth() {
    return s_Registry.initialised ? s_Registry.screenWidth : 0;
}

int GetScreenHeight() {
    return s_Registry.initialised ? s_Registry.screenHeight : 0;
}

int SetMainWindowFullScreen(int flag) {
    int previous = s_Registry.mainFullScreen;
    s_Registry.mainFullScreen = flag;
    return previous;
}

int IsMainWindowFullScreen() {
    return s_Registry.mainFullScreen;
}

// ---- slots

HWND GetPaneWindow(int slot) {
    return ValidSlot(slot) ? s_Registry.windows[slot] : nullptr;
}

// A pane can be wanted (visible) and yet put away for a mode (hiddenForMode); it counts as visible
// only when the first holds without the second.
BOOL IsPaneVisible(int slot) {
    if (!ValidSlot(slot)) return FALSE;
    const PaneRecord& r = Current(slot);
    return r.visible && !r.hiddenForMode;
}

int GetPaneShowCommand(int slot) {
    return IsPaneVisible(slot) ? SW_SHOW : SW_HIDE;
}

// Changes the pane's record in the current layout, and its window if there is one. A pane without
// a window still has its state recorded, so a later layout switch can act on it.
static void Show(int slot, int code) {
    PaneRecord& r = Current(slot);
    HWND window = s_Registry.windows[slot];
    switch (code) {
    // A pane put away for a mode counts as hidden here, so toggling it brings it back and clears
    // the mode mark.
    case PANE_SHOW_TOGGLE: Show(slot, r.visible && !r.hiddenForMode ? PANE_SHOW_HIDE : PANE_SHOW_SHOW); break;
    case PANE_SHOW_HIDE:
        if (window != nullptr) ShowWindow(window, SW_HIDE);
        r.visible = 0;
        break;
    case PANE_SHOW_SHOW:
        if (window != nullptr) ShowWindow(window, SW_SHOW);
        r.visible = 1;
        r.hiddenForMode = 0;
        break;
    case PANE_SHOW_HIDE_FOR_MODE:
        // Only a pane that was visible gets the mark. Ending the mode therefore does not bring up
        // a pane that was already hidden before it.
        if (!r.visible) break;
        if (window != nullptr) ShowWindow(window, SW_HIDE);
        r.hiddenForMode = 1;
        break;
    case PANE_SHOW_END_MODE:
        if (!r.hiddenForMode) break;
        if (window != nullptr) ShowWindow(window, SW_SHOW);
        r.hiddenForMode = 0;
        break;
    default: break;
    }
}

// The meaning of arg depends on op: a window handle, a pointer to read or fill, or a plain number.
// A result of 1 says that op and slot were in range, not that anything was done: a null pointer
// for a get is skipped and still returns 1.
int PaneCommand(int op, int slot, LPARAM arg) {
    if (!ValidSlot(slot) || op < PANE_REGISTER || op > PANE_GET_VALUE) return 0;
    PaneRecord& r = Current(slot);
    HWND window = s_Registry.windows[slot];
    switch (op) {
    case PANE_REGISTER: s_Registry.windows[slot] = reinterpret_cast<HWND>(arg); break;
    case PANE_UNREGISTER: s_Registry.windows[slot] = nullptr; break;
    case PANE_GET_RECT:
    case PANE_GET_RECT2:
        if (auto* out = reinterpret_cast<RECT*>(arg)) *out = RECT{r.left, r.top, r.right, r.bottom};
        break;
    case PANE_SET_RECT_SIZE:
        // Takes left, top, width and height but stores edges: {10, 20, 300, 200} becomes 10, 20,
        // 310, 220.
        if (const int* v = reinterpret_cast<const int*>(arg)) {
            r.left = v[0];
            r.top = v[1];
            r.right = v[0] + v[2];
            r.bottom = v[1] + v[3];
        }
        break;
    case PANE_SET_RECT_POS: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(arg);
        if (pos != nullptr) {
            // With the flag set the stored rectangle stays as it is. Without any WINDOWPOS, the
            // window's present rectangle is read instead.
            if (!(pos->flags & kClientDidNotMove)) {
                r.left = pos->x;
                r.top = pos->y;
                r.right = pos->x + pos->cx;
                r.bottom = pos->y + pos->cy;
            }
        } else if (window != nullptr) {
            RECT wr;
            if (GetWindowRect(window, &wr)) {
                r.left = wr.left;
                r.top = wr.top;
                r.right = wr.right;
                r.bottom = wr.bottom;
            }
        }
        break;
    }
    case PANE_SHOW: Show(slot, (int)arg); break;
    case PANE_DISABLE:
        if (window != nullptr) EnableWindow(window, FALSE);
        break;
    case PANE_ENABLE:
        if (window != nullptr) EnableWindow(window, TRUE);
        break;
    case PANE_REPLACE:
        // The old window is hidden, not destroyed, and the new one is not shown here. A null
        // handle leaves the slot alone; emptying it takes PANE_UNREGISTER.
        if (HWND next = reinterpret_cast<HWND>(arg)) {
            if (window != nullptr) ShowWindow(window, SW_HIDE);
            s_Registry.windows[slot] = next;
        }
        break;
    case PANE_GET_VISIBLE:
        // Gives the bare flag: a pane put away for a mode still reads as visible here, unlike in
        // IsPaneVisible.
        if (auto* out = reinterpret_cast<int*>(arg)) *out = r.visible;
        break;
    case PANE_SET_VALUE: r.value = (int)arg; break;
    case PANE_GET_VALUE:
        if (auto* out = reinterpret_cast<int*>(arg)) *out = r.value;
        break;
    default: break;
    }
    return 1;
}

// Reaches the registered windows from PANE_ROOM_VIEW upwards. The result is TRUE if one post was
// accepted or, when sending, if one window answered with something other than 0; the rest are
// still told.
BOOL BroadcastToPanes(UINT message, WPARAM wParam, LPARAM lParam, BOOL post) {
    BOOL any = FALSE;
    for (int slot = PANE_ROOM_VIEW; slot < PANE_SLOT_COUNT; ++slot) {
        HWND window = s_Registry.windows[slot];
        if (window == nullptr) continue;
        if (post) {
            if (PostMessageA(window, message, wParam, lParam)) any = TRUE;
        } else if (SendMessageA(window, message, wParam, lParam) != 0) {
            any = TRUE;
        }
    }
    return any;
}

// ---- layouts

int GetLayoutHideAll(int layout) {
    return ValidLayout(layout) ? s_Registry.layouts[layout].hideAll : 0;
}

int SetLayoutHideAll(int layout, int flag) {
    if (ValidLayout(layout)) s_Registry.layouts[layout].hideAll = flag;
    return flag;
}

// The number is not checked, so it must be a valid layout. The pointer leads into the registry
// itself: edits count at once, but windows follow only at the next switch.
PaneLayout* GetLayoutRecord(int layout) {
    return &s_Registry.layouts[layout];
}

int GetLayoutPaneRect(int layout, int slot, RECT* out) {
    if (out == nullptr || !ValidLayout(layout) || !ValidSlot(slot)) return 0;
    const PaneRecord& r = s_Registry.layouts[layout].panes[slot];
    *out = RECT{r.left, r.top, r.right, r.bottom};
    return 1;
}

int SetLayoutPanes(int layout, const PaneLayout* record) {
    if (record == nullptr || !ValidLayout(layout)) return 0;
    s_Registry.layouts[layout] = *record;
    // Switching to the layout already in use applies the new record to the windows. Both layouts
    // are then the same record, so an empty place has nothing to inherit and its panel is left
    // where it is.
    if (layout == s_Registry.currentLayout) SwitchPaneLayout(layout);
    return 1;
}

// Returns the layout that was current before, or the given number unchanged when it is out of
// range.
int SwitchPaneLayout(int layout) {
    if (!ValidLayout(layout)) return layout;
    int previous = s_Registry.currentLayout;
    s_Registry.currentLayout = layout;
    PaneLayout& now = s_Registry.layouts[layout];
    const PaneLayout& before = s_Registry.layouts[previous];
    HDWP batch = BeginDeferWindowPos(kBatchSize);
    for (int slot = PANE_FIRST_PANEL; slot <= PANE_LAST_PANEL; ++slot) {
        HWND window = s_Registry.windows[slot];
        if (window == nullptr) continue;
        // Panels are unrolled before they are placed and rolled again only after the whole batch
        // has been applied, so the stored size goes to an open panel.
        SendMessageA(window, SKLR_MSG_ROLLUP, SKLR_ROLLUP_UNROLL, 0);
        PaneRecord& r = now.panes[slot];
        if (IsEmpty(r)) {
            const PaneRecord& old = before.panes[slot];
            // The inherited place is written into the new layout's record, so it remains there for
            // later switches.
            r.left = old.left;
            r.top = old.top;
            r.right = old.right;
            r.bottom = old.bottom;
            if (IsEmpty(r)) continue;
        }
        // The layout's hideAll hides its panels without touching their own visible flags, which
        // count again once it is cleared.
        UINT flags = SWP_NOZORDER | (r.visible && !now.hideAll ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
        if (slot == kCurriculumSlot) flags |= SWP_NOSIZE;
        batch =
            DeferWindowPos(batch, window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    }
    EndDeferWindowPos(batch);
    // A stored value of 1 means that the panel is kept rolled up.
    for (int slot = PANE_FIRST_PANEL; slot <= PANE_LAST_PANEL; ++slot) {
        HWND window = s_Registry.windows[slot];
        if (window != nullptr && now.panes[slot].value == 1)
            SendMessageA(window, SKLR_MSG_ROLLUP, SKLR_ROLLUP_ROLL, 0);
    }
    for (int slot : {PANE_ROOM_WINDOW, PANE_ROOM_VIEW}) {
        PaneRecord& r = now.panes[slot];
        if (!IsEmpty(r)) continue;
        const PaneRecord& old = before.panes[slot];
        r.left = old.left;
        r.top = old.top;
        r.right = old.right;
        r.bottom = old.bottom;
    }
    // With no flags set, SWP_NOSIZE is missing, so the call takes the branch that sends the room
    // window the main window's client area; the panels just placed are not moved again.
    WINDOWPOS none = {};
    RelayoutAfterMainMove(&none);
    if (layout != 0) InvalidateRect(nullptr, nullptr, TRUE);
    return previous;
}

void RelayoutAfterMainMove(const WINDOWPOS* position) {
    if (position == nullptr) return;
    const PaneRecord& main = Current(PANE_MAIN_WINDOW);
    // Moved but not resized: panels lying inside the main window travel with it. Otherwise the
    // room window is told the new client area.
    if ((position->flags & SWP_NOSIZE) && !(position->flags & SWP_NOCOPYBITS)) {
        HDWP batch = BeginDeferWindowPos(kBatchSize);
        RECT mainRect = {main.left, main.top, main.right, main.bottom};
        for (int slot = PANE_FIRST_PANEL; slot <= PANE_LAST_PANEL; ++slot) {
            HWND window = s_Registry.windows[slot];
            if (window == nullptr) continue;
            const PaneRecord& r = Current(slot);
            RECT pane = {r.left, r.top, r.right, r.bottom}, both;
            UnionRect(&both, &mainRect, &pane);
            // The union equals the main rectangle only when the panel does not stick out of it;
            // panels standing outside stay where they are.
            if (!EqualRect(&both, &mainRect)) continue;
            // Keeps the panel's offset from the main window: with main at 100,100 and a panel at
            // 150,200, a move of main to 300,100 puts the panel at 350,200.
            batch = DeferWindowPos(batch, window, nullptr, position->x + r.left - main.left,
                                   position->y + r.top - main.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        }
        EndDeferWindowPos(batch);
    } else if (HWND room = s_Registry.windows[PANE_ROOM_WINDOW]) {
        RECT client = {0, 0, 0, 0};
        if (HWND mainWindow = s_Registry.windows[PANE_MAIN_WINDOW]) GetClientRect(mainWindow, &client);
        SendMessageA(room, PANE_MSG_ROOM_RECT, 0, reinterpret_cast<LPARAM>(&client));
    }
    // Stored last, because the offsets above are measured from the main window's old place.
    PaneCommand(PANE_SET_RECT_POS, PANE_MAIN_WINDOW, reinterpret_cast<LPARAM>(position));
}

void HidePaneForMode(int slot) {
    PaneCommand(PANE_SHOW, slot, PANE_SHOW_HIDE_FOR_MODE);
}

void RestorePaneForMode(int slot) {
    PaneCommand(PANE_SHOW, slot, PANE_SHOW_END_MODE);
}

void DestroyPane(int slot) {
    HWND window = GetPaneWindow(slot);
    if (window == nullptr) return;
    DestroyWindow(window);
    // The handle is still in its slot while the window is destroyed and the hook is told.
    PaneMessageHook(slot, WM_DESTROY, 0, 0);
    // The slot is emptied whatever the hook does with it.
    PaneCommand(PANE_UNREGISTER, slot, 0);
}

int CascadePaneRect(int index, int width, int height, RECT* out) {
    if (out == nullptr) return 0;
    const PaneRecord& main = Current(PANE_MAIN_WINDOW);
    // Starts at the main window's right edge, or against the screen's right edge when fewer than
    // 20 pixels are left. On a 1024 by 768 screen with main.right at 1024 and a width of 200, x is
    // 824.
    int x = main.right;
    if (x + 20 > GetScreenWidth()) x = GetScreenWidth() - width;
    // Each index steps 20 pixels down, and a pane within 10 pixels of the bottom goes back to the
    // top: on 768 lines, index 37 gives 740 and index 38 gives 0.
    int y = index * 20;
    if (y + 10 > GetScreenHeight()) y = 0;
    *out = RECT{x, y, x + width, y + height};
    return 1;
}
