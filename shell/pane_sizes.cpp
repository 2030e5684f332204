// The remembered pane sizes: the size each fixed-size panel was built with, by slot, which the
// layout reader keeps whatever a layout file says.
#include "shell/layout_file.h"

#include <cstring>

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
