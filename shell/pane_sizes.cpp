// The remembered sizes of the fixed-size panels: each stores the size it was built with, and the
// layout reader gives it that size whatever the file says.
#include <cstring>

#include "shell/layout_file.h"
#include "shell/pane_registry.h"

static SIZE s_RememberedSizes[PANE_SLOT_COUNT];

void RememberPaneSize(int slot) {
    HWND window = GetPaneWindow(slot);
    RECT r;
    if (window == nullptr || !GetWindowRect(window, &r)) return;
    SetRememberedPaneSize(slot, r.right - r.left, r.bottom - r.top);
}

void SetRememberedPaneSize(int slot, int width, int height) {
    if (slot >= 0 && slot < PANE_SLOT_COUNT) s_RememberedSizes[slot] = SIZE{width, height};
}

SIZE GetRememberedPaneSize(int slot) {
    return slot >= 0 && slot < PANE_SLOT_COUNT ? s_RememberedSizes[slot] : SIZE{0, 0};
}

void ClearRememberedPaneSizes() {
    std::memset(s_RememberedSizes, 0, sizeof s_RememberedSizes);
}

