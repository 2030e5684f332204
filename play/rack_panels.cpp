// The exchange dialog and the two rack panels, all drawn with 2D tile grids.
#include "play/rack_panels.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_entry.h"
#include "core/player.h"
#include "core/room_grids.h"
#include "core/tile_codes.h"
#include "core/turn_classic.h"
#include "platform/skinlor/skinlor.h"
#include "play/in_game_tools.h"
#include "play/tool_panels.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/panel_frame.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

// Three windows share this code: the exchange dialog, whose bag grid lives from WM_INITDIALOG to
// WM_DESTROY, and two panels that paint grids kept elsewhere. In the dialog a tile moves between
// the room's rack grid, which stashes it, and the bag grid, which gets a copy, so every way out
// must restore the stash or refill the rack. The player's real rack and the game's bag change only
// when the exchange is confirmed and accepted. The opponent panel edits the position itself: a
// right click moves a letter to the bag and rewrites the player's rack from the grid.
const POINT kBagTilePositions[kBagPlaces] = {{160, 80},  {100, 120}, {160, 125}, {220, 140},
                                             {100, 180}, {190, 190}, {160, 230}, {130, 160}};

// ---- The exchange dialog

// The dialog's grid and its own tile pictures, while it is open.
static CTileGrid2D* s_pExchangeGrid = nullptr;
static CTileImageSet* s_pExchangeImages = nullptr;
// Set on opening as the smaller of RackPlaces() and kBagPlaces, so loops over the bag's cells stay
// within the eight positions and the letters buffer of Exchange.
static int s_nExchangePlaces = 0;

CTileGrid2D* GetExchangeGrid() {
    return s_pExchangeGrid;
}

// Null when there is no current room, so callers test the result before use.
static CTileGrid3D* RackGrid() {
    RoomContext* room = CurrentRoomGrids();
    return room ? room->rackGrid : nullptr;
}

static void RepaintExchangeGrid() {
    if (!s_pExchangeGrid) return;
    s_pExchangeGrid->InvalidateView();
    s_pExchangeGrid->Paint();
}

static void OpenExchange(HWND dialog) {
    // A rack of 7 gives 7 places and one of 8 gives 8; a longer rack would still get 8, the number
    // of positions the bag picture has.
    s_nExchangePlaces = RackPlaces() < kBagPlaces ? RackPlaces() : kBagPlaces;
    s_pExchangeGrid = new CTileGrid2D(1, s_nExchangePlaces);
    // The positions are in the table before CreateView runs; cell 0 ends at (160, 80) and cell 1
    // at (100, 120), not in a regular row.
    for (int i = 0; i < s_nExchangePlaces; ++i)
        CellPositionTable[i] = {kBagTilePositions[i].x, kBagTilePositions[i].y};
    // The record starts zeroed and each copy stops one byte short, so both names stay terminated.
    GridViewRecord record = {};
    strncpy(record.name, "Lexadore bag", sizeof record.name - 1);
    strncpy(record.picture, "SAC", sizeof record.picture - 1);
    record.spacing = 0;
    if (!s_pExchangeGrid->CreateView(&record)) MessageBoxA(nullptr, kTextNoBagPicture, "Lexadore", MB_OK);
    RECT view = s_pExchangeGrid->GetViewRect();
    // Skipped when the view has no width, as there is then no size to give.
    if (view.right > view.left) s_pExchangeGrid->ResizeView(view.right - view.left, view.bottom - view.top);
    s_pExchangeGrid->SetWindow(dialog);
    // The dialog loads its own set from the shared set's descriptor, in the animation context of
    // its own grid. That ties the pictures to this grid, and CloseExchange has to release them
    // while the grid still exists.
    s_pExchangeImages = new CTileImageSet();
    if (CTileImageSet* shared = GetTileImageSet())
        s_pExchangeImages->Load(&shared->m_Descriptor, s_pExchangeGrid->GetAnimContext());
    s_pExchangeGrid->SetImageSet(s_pExchangeImages);
    // From here the board window can reach the bag grid, so this comes after the view and the
    // pictures are in place.
    g_BoardInput.exchangeGrid = s_pExchangeGrid;
    g_BoardInput.exchangeDialogOpen = true;
    EnableMainWindowInput(FALSE);
    CenterWindow(dialog, GetPaneWindow(PANE_MAIN_WINDOW));
}

// Undoes OpenExchange. The shared pointer is cleared before the grid is deleted, so nobody finds a
// dead grid through g_BoardInput, and the pictures are released before the grid whose context they
// were loaded in. The rack is not restored here: the commands do that before they destroy the
// dialog.
static void CloseExchange() {
    g_BoardInput.exchangeDialogOpen = false;
    g_BoardInput.exchangeGrid = nullptr;
    if (s_pExchangeImages) s_pExchangeImages->Release();
    delete s_pExchangeImages;
    s_pExchangeImages = nullptr;
    delete s_pExchangeGrid;
    s_pExchangeGrid = nullptr;
    EnableMainWindowInput(TRUE);
}

// Every tile of the rack goes into the bag.
static void ExchangeAll() {
    CTileGrid3D* rack = RackGrid();
    if (!rack || !s_pExchangeGrid) return;
    TileCell* cells = rack->GetCells();
    for (int i = 0; i < s_nExchangePlaces && i < rack->Columns(); ++i) {
        if (!CellHoldsTile(cells[i].letter)) continue;
        // The copy is taken first because stashing empties the rack cell. Only a tile that was
        // really stashed is placed in the bag, so a letter never shows in both grids.
        TileCell copy = cells[i];
        if (rack->StashTile(&cells[i])) s_pExchangeGrid->PlaceInFirstFreeCell(&copy);
    }
    rack->Refresh(0);
    RepaintExchangeGrid();
}

// A tile clicked in the bag goes back to the rack.
static void TakeBackTile(int x, int y) {
    CTileGrid3D* rack = RackGrid();
    if (!rack || !s_pExchangeGrid) return;
    RECT view = s_pExchangeGrid->GetViewRect();
    POINT at = {x, y};
    // Clicks outside the bag's view are dropped before any cell is looked up.
    if (!PtInRect(&view, at)) return;
    TileCell* cell = s_pExchangeGrid->CellAtPoint(x, y);
    if (!cell || !CellHoldsTile(cell->letter)) return;
    // The rack is served first, since the bag cell still has to hold its letter for the matching
    // tile to be found. With "beg" in the bag, a click on the e leaves "b_g" there and puts the e
    // back in its place on the rack.
    rack->RestoreStashedTiles(cell);
    rack->Refresh(0);
    s_pExchangeGrid->ReturnCell(cell);
    RepaintExchangeGrid();
}

// Null asks for all the stashed tiles, where TakeBackTile asks for one. The stash is cleared
// afterwards so that the next exchange starts with none.
static void RestoreRack() {
    if (CTileGrid3D* rack = RackGrid()) {
        rack->RestoreStashedTiles(nullptr);
        rack->ClearStash();
        rack->Refresh(0);
    }
}

// The letters chosen, in cell order; their number.
static int ChosenLetters(char* letters) {
    int n = 0;
    TileCell* cells = s_pExchangeGrid ? s_pExchangeGrid->GetCells() : nullptr;
    // Gaps left by tiles taken back are skipped: "b_g____" yields "bg" and 2. Without a grid the
    // result is an empty string and 0. The buffer needs kBagPlaces + 1 characters.
    for (int i = 0; cells && i < s_nExchangePlaces; ++i)
        if (CellHoldsTile(cells[i].letter)) letters[n++] = static_cast<char>(cells[i].letter);
    letters[n] = 0;
    return n;
}

// False while the dialog stays open.
static bool Exchange(HWND dialog) {
    char letters[kBagPlaces + 1];
    if (ChosenLetters(letters) == 0) {
        ShowMessageBoxOver(LoadText2(kTextChooseTiles), MB_OK, dialog);
        // The dialog stays open after this message, so the main window's input is switched off
        // again, as OpenExchange left it.
        EnableMainWindowInput(FALSE);
        return false;
    }
    if (ShowMessageBoxOver(LoadText2(kTextConfirmExchange), MB_YESNO, dialog) != IDYES) {
        EnableMainWindowInput(FALSE);
        return false;
    }
    CGame* game = GetCurrentGame();
    CPlayer* player = game ? game->CurrentPlayer() : nullptr;
    if (player && player->ExchangeTiles(letters)) {
        g_bExchangeMarker = true;
        // The user has already confirmed the exchange, so the pass question is suppressed for this
        // one call only.
        g_bSkipPassQuestion = true;
        PassTurn(game);
        g_bSkipPassQuestion = false;
        // An exchange ends the turn as a pass; g_bExchangeMarker is what tells the two apart.
        player->m_nMoveResult = kMoveResultPass;
        if (CTileGrid3D* rack = RackGrid()) {
            // The rack grid is refilled from the player's new letters, and the stash is then
            // dropped, not restored, because those tiles have gone.
            rack->Fill(player->m_Rack, RackPlaces());
            rack->Refresh(0);
            rack->ClearStash();
        }
        return true;
    }
    // The bag's own text only when the bag is what refused; the limit of scoreless turns says so.
    bool shortBag = !game || game->m_Bag.m_nTilesLeft < kExchangeMinimumBag;
    ShowMessageBoxOver(LoadText2(shortBag ? kTextBagTooSmall : kTextExchangeLimit), MB_OK, dialog);
    // Nothing was exchanged, so the grid gets its tiles back. The true that follows means "close
    // the dialog", not "exchanged".
    RestoreRack();
    return true;
}

static void OnExchangeCommand(HWND dialog, int id) {
    switch (id) {
    case kExchangeAllButton:
        PlaySoundEffect("SBouOK1.wav", 0);
        ExchangeAll();
        break;
    case kExchangeButton:
        PlaySoundEffect("SBouOK1.wav", 0);
        // DestroyWindow sends WM_DESTROY before it returns, so the grid is gone after this line
        // and must not be used.
        if (Exchange(dialog)) DestroyWindow(dialog);
        break;
    case kExchangeCancelCommand:
        PlaySoundEffect("SBouFer1.wav", 0);
        RestoreRack();
        DestroyWindow(dialog);
        break;
    default: break;
    }
}

// WM_DESTROY is the one place that frees the dialog's objects, so closing by a button and a plain
// DestroyWindow from outside both end in CloseExchange.
INT_PTR CALLBACK ExchangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: OpenExchange(dialog); return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) OnExchangeCommand(dialog, LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN: TakeBackTile(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair marks the window as painted, without which
        // WM_PAINT would keep coming; the grid is drawn after it.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        RepaintExchangeGrid();
        return 0;
    }
    case WM_DESTROY:
        // Cleared only if it still names this dialog, so another dialog's handle is left alone.
        if (g_BoardInput.exchangeDialog == dialog) g_BoardInput.exchangeDialog = nullptr;
        CloseExchange();
        return 0;
    default: return 0;
    }
}

// ---- The panels

static int CreatePanel(HWND parent, HINSTANCE instance, int id, DLGPROC procedure) {
    // The result speaks only of missing arguments. The window itself is fetched with
    // GetPaneWindow, once WM_INITDIALOG has registered it.
    if (!parent || !instance) return -1;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(id), parent, procedure, 0);
    return 0;
}

int CreateOpponentRackPanel(HWND parent, HINSTANCE instance) {
    return CreatePanel(parent, instance, kOpponentRackPanel, OpponentRackPanelProc);
}

int CreateRacksPanel(HWND parent, HINSTANCE instance) {
    return CreatePanel(parent, instance, kRacksPanel, RacksPanelProc);
}

// A grid drawn in a panel draws in that panel.
static void PaintGrid(CTileGrid2D* grid, HWND panel) {
    if (!grid) return;
    // The window is set on the first paint only; a grid that already has one keeps it.
    if (!grid->GetWindow()) grid->SetWindow(panel);
    grid->InvalidateView();
    grid->Paint();
}

// The mentor's buttons that need a whole position, and the solve-position panel's new racks.
constexpr int kMentorPositionControls[] = {1488, 1076, 1504, 1512, 1511};
constexpr int kNewRacksButton = 1089;

// A tile the solve-position panel put on the opponent's rack goes back to the bag.
static void ReturnOpponentTile(CGame* game, int x, int y) {
    CTileGrid2D* grid = GetOpponentRackGrid();
    if (!grid) return;
    RECT view = grid->GetViewRect();
    POINT at = {x, y};
    TileCell* cell = PtInRect(&view, at) ? grid->CellAtPoint(x, y) : nullptr;
    CPlayer* opponent = game->PlayerAt(2);
    CPlayer* first = game->PlayerAt(1);
    // A cell with an owner is left alone. The click still goes on to the button updates below,
    // even when it hit no tile.
    if (cell && !cell->owner && CellHoldsTile(cell->letter) && opponent) {
        char letter[2] = {static_cast<char>(cell->letter), 0};
        // The letter is read and given to the bag before ReturnCell empties the cell.
        game->m_Bag.ReturnTiles(letter, 1, game);
        grid->ReturnCell(cell);
        char rack[kRackBufferSize];
        // The player's rack is rebuilt from what the grid still shows, closed up to the left: a
        // grid of q, gap, e gives "qe" followed by empty-place marks. The last byte is kept for
        // the terminator.
        memset(rack, kRackEmptyPlace, kRackBufferSize - 1);
        rack[kRackBufferSize - 1] = 0;
        TileCell* cells = grid->GetCells();
        int n = 0;
        for (int i = 0; i < grid->Columns() && n < kRackBufferSize - 1; ++i)
            if (CellHoldsTile(cells[i].letter)) rack[n++] = static_cast<char>(cells[i].letter);
        opponent->SetRack(rack);
        if (HWND solve = GetPaneWindow(PANE_SOLVE_POSITION))
            RedrawWindow(solve, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        PaintGrid(grid, GetPaneWindow(PANE_OPPONENT_RACK));
    }
    HWND mentor = GetPaneWindow(PANE_MENTOR);
    // Read after SetRack, so the tile just returned is no longer counted.
    int opponentTiles = opponent ? opponent->m_nTiles : 0;
    bool firstHasTiles = first && first->m_nTiles > 0;
    // With 3 tiles left to the opponent, 80 in the bag and some on the first rack, 83 > 7 and the
    // buttons go off. They come on again once the opponent's grid is empty and the first player
    // holds exactly 7. In other cases they keep their state.
    if (mentor && game->m_Bag.m_nTilesLeft + opponentTiles > 7 && firstHasTiles && opponentTiles > 0) {
        PostMessageA(mentor, kMentorRefreshMessage, 0, 0);
        for (int id : kMentorPositionControls) EnableWindow(GetDlgItem(mentor, id), FALSE);
    } else if (mentor && grid->CountTiles() == 0 && first && first->m_nTiles == 7) {
        for (int id : kMentorPositionControls) EnableWindow(GetDlgItem(mentor, id), TRUE);
    }
    CTileGrid3D* rack = RackGrid();
    // A missing rack grid counts as empty here.
    if (grid->CountTiles() == 0 && (!rack || rack->CountTiles() == 0))
        if (HWND solve = GetPaneWindow(PANE_SOLVE_POSITION))
            EnableWindow(GetDlgItem(solve, kNewRacksButton), FALSE);
}

INT_PTR CALLBACK OpponentRackPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shared frame code sees each message first; what it handles never reaches the switch.
    if (HandlePanelFrame(panel, PANE_OPPONENT_RACK, message, wParam, lParam, false)) return 0;
    switch (message) {
    case WM_INITDIALOG: OpenPanelFrame(panel, PANE_OPPONENT_RACK); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(panel, &ps);
        EndPaint(panel, &ps);
        PaintGrid(GetOpponentRackGrid(), panel);
        return 0;
    }
    case WM_RBUTTONDOWN: {
        CGame* game = GetCurrentGame();
        // In the other game types the rack can't be edited by clicking.
        if (!game || game->m_nGameType != kGameSolvePosition) return DefWindowProcA(panel, message, wParam, lParam);
        ReturnOpponentTile(game, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    }
    case WM_DESTROY:
        // The shared pictures are given back in the context they were made in, then the grid.
        if (CTileImageSet* set = GetTileImageSet()) set->Release();
        ReleaseOpponentRackGrid();
        return 0;
    default: return 0;
    }
}

// Player names over the racks panel's rows.
constexpr int kRacksNameX = 15;
constexpr int kRacksNameY = 15;
// Rows count from 0, so the names stand at y = 15, 45, 75 and so on.
constexpr int kRacksRowPitch = 30;

INT_PTR CALLBACK RacksPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HandlePanelFrame(panel, PANE_PLAYERS_RACKS, message, wParam, lParam, false)) return 0;
    switch (message) {
    case WM_INITDIALOG: OpenPanelFrame(panel, PANE_PLAYERS_RACKS); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(panel, &ps);
        EndPaint(panel, &ps);
        CGame* game = GetCurrentGame();
        // Without a racks grid the names are not drawn either.
        if (!game || !game->m_pRacksGrid) return 0;
        PaintGrid(game->m_pRacksGrid, panel);
        // The names are written after the grid has painted, otherwise the grid would cover them.
        HDC dc = GetDC(panel);
        HFONT font = createSimpleFont("CG Omega", 10, 600, 0);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTERGB(200, 200, 200));
        for (int i = 0; i < game->m_nPlayerCount; ++i) {
            CPlayer* player = game->PlayerAt(i + 1);
            // An absent player leaves an empty row; the names below keep their places.
            if (!player) continue;
            const char* name = player->ShownName();
            TextOutA(dc, kRacksNameX, kRacksNameY + kRacksRowPitch * i, name, static_cast<int>(strlen(name)));
        }
        // The old font goes back in first, because a font still selected in a device context must
        // not be deleted.
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(panel, dc);
        return 0;
    }
    default: return 0;
    }
}
