// The windows that show racks with 2D tiles: the exchange dialog (the tiles the player gives back,
// inside a picture of the bag), the opponent's rack panel of the solve-position mode and the
// players' racks panel.
#pragma once

#include "platform/win32/windows.h"

class CTileGrid2D;

// Templates and panes.
constexpr int kExchangeDialog = 83;
constexpr int kOpponentRackPanel = 84;
constexpr int kRacksPanel = 1503;

// Controls of the exchange dialog (1080, Cancel, is kExchangeCancelCommand of in_game_tools.h).
constexpr int kExchangeAllButton = 1078;
constexpr int kExchangeButton = 1079;

// Where the bag picture holds its tiles, by cell.
constexpr int kBagPlaces = 8;
extern const POINT kBagTilePositions[kBagPlaces];

// Texts of the exchange.
constexpr int kTextChooseTiles = 1997;
constexpr int kTextConfirmExchange = 1998;
constexpr int kTextBagTooSmall = 2002;
constexpr int kTextExchangeLimit = 20003;
constexpr char kTextNoBagPicture[] = "Bag not loaded! probably because of .dat file not found.";

// The exchange dialog's grid while it is open, none otherwise.
CTileGrid2D* GetExchangeGrid();

// The panels, made once at start-up over the main window: -1 without a window or an instance,
// else 0 (each registers in its pane and hides).
int CreateOpponentRackPanel(HWND parent, HINSTANCE instance);
int CreateRacksPanel(HWND parent, HINSTANCE instance);
INT_PTR CALLBACK OpponentRackPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RacksPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
