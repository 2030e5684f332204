// Stand-ins for the turn steps' services that testing/service_doubles.h does not hold: the 2D
// grids' tile images, the solve-position mode's opponent rack and the network's formatted box; and
// the ending of a modal dialog a turn step opens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/windows.h"

class CTileGrid3D;

namespace turn_services {

void Reset();

// The next modal dialog with that caption is ended (result 0) as soon as its loop waits; the
// dialogs ended so far.
void EndNextDialog(const char* caption);
extern int g_nDialogsEnded;

// Real windows for the panes the turn steps reach, registered in the pane registry: the main
// window (0), the dictionary tool (7) with its search box, the mentor panel (8) with its "Toujours
// Afficher" box, the solve-position panel (10) with its three buttons, the bag (11), the clock
// (19), player panels (20 to 23), the turn counter (24), the players list (31) and the comment
// panel (33) with its edit; and the board window and the exchange dialog of the board window's
// state. While they stand the entry's routines are the program's (RegisterProgramRooms), since the
// steps reach the dictionary panel through them.
struct PaneWindows {
    PaneWindows();
    ~PaneWindows();
    // Takes one posted message of that kind from the window's queue.
    bool TakePosted(HWND window, UINT message);
    void CheckAlwaysShow(bool checked);
    bool Enabled(int slot, int control) const;
    // Registers the panes again (after services::Reset emptied the registry).
    void Register();
    // Whether the main window's input is enabled (the panes are enabled with it).
    bool InputEnabled() const;
    std::string Caption(int slot) const;
    // Whether the pane's window was invalidated since the last Validate.
    bool Redrawn(int slot) const;
    void Validate();
    std::string Comment() const;
    // The dictionary tool's search box.
    std::string DictionaryText() const;
    // The lines of the mentor's tops list (a skinned list, as the panel's).
    int MentorTops() const;

    HWND panes[36] = {};
    HWND board = nullptr;
    HWND exchange = nullptr;
};
// The command ids the exchange dialog received.
extern std::vector<int> g_ExchangeCommands;

// A rack as the dictionary tool's search box shows it: up to its first gap, '?' for a blank.
std::string SearchBoxText(const char* rack, int length);
// The letters of one row of a grid, '_' for an empty cell.
std::string GridRow(CTileGrid3D* grid, int row, int columns);
// The first square (row x 16 + column) where a grid's 15 x 15 squares differ from the committed
// board, -1 when the grid shows the board.
int FirstGridDifference(CTileGrid3D* grid, const uint8_t* board);

} // namespace turn_services
