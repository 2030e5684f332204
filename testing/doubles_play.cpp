// The stand-ins of testing/doubles_play.h.
#include "testing/doubles_play.h"

#include <cstring>

#include "players/championship_room.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"

namespace play_services {

bool g_bChampionshipAuto = false;

void Reset() {
    g_bChampionshipAuto = false;
}

} // namespace play_services

using namespace play_services;


// Shell: the pane registry's slots are the stand-ins' pane windows and rectangles; showing a pane
// shows its window, and every operation is recorded as "PaneCommand(op,slot,arg)".
int PaneCommand(int op, int slot, LPARAM arg) {
    services::g_Calls.push_back("PaneCommand(" + std::to_string(op) + "," + std::to_string(slot) + "," +
                                std::to_string(op == PANE_REGISTER || op == PANE_REPLACE || op == PANE_GET_RECT ||
                                                       op == PANE_SET_RECT_SIZE || op == PANE_SET_RECT_POS
                                                   ? 0
                                                   : arg) +
                                ")");
    if (slot < 0 || slot >= 36 || op < 0 || op > PANE_GET_VALUE) return 0;
    HWND& window = services::g_PaneWindows[slot];
    RECT& place = services::g_PaneRects[slot];
    switch (op) {
    case PANE_REGISTER: window = reinterpret_cast<HWND>(arg); break;
    case PANE_UNREGISTER: window = nullptr; break;
    case PANE_GET_RECT:
    case PANE_GET_RECT2:
        if (arg) *reinterpret_cast<RECT*>(arg) = place;
        break;
    case PANE_SET_RECT_SIZE:
        if (const int* r = reinterpret_cast<const int*>(arg)) place = RECT{r[0], r[1], r[0] + r[2], r[1] + r[3]};
        break;
    case PANE_SET_RECT_POS:
        if (const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(arg))
            place = RECT{p->x, p->y, p->x + p->cx, p->y + p->cy};
        break;
    case PANE_REPLACE:
        if (arg) {
            if (window && window != reinterpret_cast<HWND>(arg)) ShowWindow(window, SW_HIDE);
            window = reinterpret_cast<HWND>(arg);
        }
        break;
    case PANE_SHOW:
        if (window)
            ShowWindow(window, arg == PANE_SHOW_SHOW || arg == PANE_SHOW_END_MODE ? SW_SHOW : SW_HIDE);
        break;
    case PANE_GET_VISIBLE:
        if (arg) *reinterpret_cast<int*>(arg) = window && IsWindowVisible(window);
        break;
    default: break;
    }
    return 1;
}

// The championship's tournament.
bool IsTournamentAutoPlay(const Tournament*) {
    return g_bChampionshipAuto;
}
