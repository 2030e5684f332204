// Stand-ins for the turn steps' services that testing/service_doubles.h does not hold: the 2D
// grids' tile images, the solve-position mode's opponent rack, the network's formatted box and
// the end-of-game dialog's procedure.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows.h"

namespace turn_services {

// Tiles CountOpponentRackTiles answers.
extern int g_nOpponentRackTiles;
// Canvases GetTileGridCanvas was asked for, by the grid's address ("racks" for the players'
// racks grid, "opponent" for the opponent's rack grid).
extern std::vector<std::string> g_Released;

void Reset();

// Real windows for the panes the turn steps reach, put into services::g_PaneWindows: the main
// window (0), the mentor panel (8) with its "Toujours Afficher" box, the solve-position panel
// (10) with its three buttons, the clock (19) and player panels (20 to 23), the players list (31);
// and the board window and the exchange dialog of the board window's state.
struct PaneWindows {
    PaneWindows();
    ~PaneWindows();
    // Takes one posted message of that kind from the window's queue.
    bool TakePosted(HWND window, UINT message);
    void CheckAlwaysShow(bool checked);
    bool Enabled(int slot, int control) const;
    std::string Caption(int slot) const;

    HWND panes[36] = {};
    HWND board = nullptr;
    HWND exchange = nullptr;
};
// The command ids the exchange dialog received.
extern std::vector<int> g_ExchangeCommands;

} // namespace turn_services
