// Stand-in of the pane registry's general entry: the slots are the stand-ins' pane windows;
// showing a pane shows its window, and every operation is recorded as
// "PaneCommand(op,slot,arg)".
#include <string>

#include "shell/pane_registry.h"
#include "testing/service_doubles.h"

int PaneCommand(int op, int slot, LPARAM arg) {
    services::g_Calls.push_back("PaneCommand(" + std::to_string(op) + "," + std::to_string(slot) + "," +
                                std::to_string(op == PANE_REGISTER || op == PANE_REPLACE ? 0 : arg) + ")");
    if (slot < 0 || slot >= 36 || op < 0 || op > PANE_GET_VALUE) return 0;
    HWND& window = services::g_PaneWindows[slot];
    switch (op) {
    case PANE_REGISTER: window = reinterpret_cast<HWND>(arg); break;
    case PANE_UNREGISTER: window = nullptr; break;
    case PANE_SHOW:
        if (window) ShowWindow(window, arg == PANE_SHOW_SHOW || arg == PANE_SHOW_END_MODE ? SW_SHOW : SW_HIDE);
        break;
    case PANE_GET_VISIBLE:
        if (arg) *reinterpret_cast<int*>(arg) = window && IsWindowVisible(window);
        break;
    default: break;
    }
    return 1;
}
