// The solve-position panel: the bag's letters clicked onto the working area or a rack, the
// board's and the racks' clearing, "Valider", and the rule that opens the mentor's searches.
#include "view/solve_panel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "play/in_game_tools.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/panel_frame.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace {

// Text numbers handed to LoadText2 for the two questions in Command. Nothing is cleared unless the
// box comes back with IDOK.
constexpr int kTextClearBoard = 2041;
constexpr int kTextClearRacks = 2042;
constexpr int kRackPlaces = 7;
constexpr POINT kUnseenAt = {50, 242};
// Where each letter's counter is drawn (centred): the blank last of the fourth row, the letters
// in rows of seven.
constexpr int kCounterX[7] = {31, 66, 99, 132, 165, 199, 232};
// Four rows of seven make 28 places for 27 counters. The letters end at the fifth place of the
// last row, so its sixth place stays empty before the blank.
constexpr int kCounterY[4] = {64, 115, 166, 217};
constexpr int kPictureAbove = 26;

// The solve tab: the radio button a clicked letter follows.
int s_nSolveTab = kSolveTabBoard;

// Index 0 is the blank and 1 to 26 are 'a' to 'z', as in the bag's counts. Index 8, 'h', gives 7 %
// 7 = 0 and 7 / 7 = 1, the start of the second row at (31, 115). Index 26, 'z', gives column 4 and
// row 3, at (165, 217). PlacePictures and Paint both use this, so a picture and its counter move
// together.
POINT CounterPosition(int index) {
    if (index == 0) return POINT{kCounterX[6], kCounterY[3]};
    return POINT{kCounterX[(index - 1) % 7], kCounterY[(index - 1) / 7]};
}

// The result can be null, and so can the grids inside it, so the commands test both before use.
RoomContext* Room() {
    return CurrentRoomGrids();
}

HWND Panel() {
    return GetPaneWindow(PANE_SOLVE_POSITION);
}

void EnableControl(int control, bool on) {
    EnableWindow(GetDlgItem(Panel(), control), on ? TRUE : FALSE);
}

// The mentor's four searches, together.
void EnableSearches(bool on) {
    HWND mentor = GetPaneWindow(PANE_MENTOR);
    for (int button : kMentorSearchButtons) EnableWindow(GetDlgItem(mentor, button), on ? TRUE : FALSE);
}

// The message is posted, not sent: the mentor handles it after the running command has finished.
// TakeLetter relies on this, as it posts before it has lowered the letter's count in the bag.
void PostMentorRefresh() {
    if (HWND mentor = GetPaneWindow(PANE_MENTOR)) PostMessageA(mentor, kMentorRefreshMessage, 0, 0);
}

// R, O and B of the mentor-button rule: tiles on the rack, on the opponent's rack, in the bag.
struct Tiles {
    int rack, opponent, bag;
};
// A missing grid counts as 0 tiles. The bag's figure is its running total, so the result is right
// only after the caller has updated m_nTilesLeft for the tiles just moved.
Tiles CountTiles(CGame* game) {
    RoomContext* room = Room();
    CTileGrid2D* opponent = GetOpponentRackGrid();
    return Tiles{room && room->rackGrid ? room->rackGrid->CountTiles() : 0, opponent ? opponent->CountTiles() : 0,
                 game->m_Bag.m_nTilesLeft};
}

void RedrawPanel() {
    RedrawPanelWindow(Panel());
}

// ---- the commands

void ClearBoard(CGame* game) {
    // For each grid the order is fixed: the letter counters are added to the bag first, then the
    // grid is emptied. After Clear there would be nothing left to give back.
    RoomContext* room = Room();
    if (!room) return;
    if (room->boardGrid) {
        ReturnTilesToBag3D(&game->m_Bag, room->boardGrid);
        room->boardGrid->Clear();
        InvalidateRect(room->boardGrid->GetWindow(), nullptr, TRUE);
    }
    game->ClearBoard();
    if (room->workGrid) {
        // The rack's own tiles go back to the rack first; only the rest return to the bag, so no
        // tile is counted twice.
        ClearWorkingArea();
        ReturnTilesToBag3D(&game->m_Bag, room->workGrid);
        room->workGrid->Clear();
        InvalidateRect(room->workGrid->GetWindow(), nullptr, TRUE);
    }
    RedrawPanel();
    EnableControl(kNewBoardControl, false);
    EnableControl(kValidateControl, true);
    PostMentorRefresh();
    // The flag is set directly, without ValidatePosition: that check returns false when no new
    // word is found, which is the case for an empty board.
    g_BoardInput.solvePositionValid = 1;
    Tiles t = CountTiles(game);
    // This only opens the searches and never closes them. With 7 tiles on the rack they open. With
    // 3 tiles they open only if the bag is empty, otherwise the buttons stay as they were.
    if (t.rack == kRackPlaces || (t.rack > 0 && t.bag == 0)) EnableSearches(true);
    ResetEntryCursor(&g_BoardInput.entry);
}

// The rack grid belongs to player 1 and the opponent's grid to player 2, and each player is reset
// along with the grid so that the two agree. The board and solvePositionValid are not touched, so
// a validated board stays validated while new racks are entered.
void ClearRacks(CGame* game) {
    RoomContext* room = Room();
    if (room && room->rackGrid) {
        ReturnTilesToBag3D(&game->m_Bag, room->rackGrid);
        room->rackGrid->Clear();
        if (game->m_pPlayers[1]) game->m_pPlayers[1]->ResetForNewGame();
        InvalidateRect(room->rackGrid->GetWindow(), nullptr, TRUE);
    }
    if (CTileGrid2D* opponent = GetOpponentRackGrid()) {
        ReturnTilesToBag2D(&game->m_Bag, opponent);
        opponent->Clear();
        if (game->m_pPlayers[2]) game->m_pPlayers[2]->ResetForNewGame();
        InvalidateRect(opponent->GetWindow(), nullptr, TRUE);
    }
    RedrawPanel();
    EnableControl(kNewRacksControl, false);
    // Each search rule asks for at least one tile on the rack, so with the racks emptied no count
    // is needed before closing them.
    EnableSearches(false);
    PostMentorRefresh();
}

// On a refusal this returns early: "Valider" keeps its state and the tiles stay in place, so the
// user can correct the board and press again. On success the board has already been committed by
// ValidatePosition, and the rack and the buttons follow.
void Validate(CGame* game) {
    ResetEntryCursor(&g_BoardInput.entry);
    g_BoardInput.solvePositionValid = ValidatePosition() ? 1 : 0;
    if (!g_BoardInput.solvePositionValid) return;
    RoomContext* room = Room();
    // Tiles may have left the rack grid for the board since the last letter was clicked, so player
    // 1's rack is read again from the cells.
    if (room && room->rackGrid && game->m_pPlayers[1])
        SetRackFromCells(game->m_pPlayers[1], room->rackGrid->GetCells(), room->rackGrid->Columns());
    EnableControl(kValidateControl, false);
    Tiles t = CountTiles(game);
    // Two cases open the searches. Near the end, the tiles not on the rack number 1 to 7: rack 4,
    // bag 0, opponent 5 gives 5, so on. Otherwise the rack must be full, the bag not empty and the
    // opponent's rack either empty or full: rack 7, bag 80, opponent 3 is off, while opponent 0 or
    // 7 is on.
    bool search = (t.rack > 0 && t.bag + t.opponent > 0 && t.bag + t.opponent <= kRackPlaces) ||
                  (t.rack == kRackPlaces && t.bag != 0 && (t.opponent == 0 || t.opponent == kRackPlaces));
    EnableSearches(search);
    if (t.rack + t.opponent == 0) EnableControl(kNewRacksControl, false);
    PostMentorRefresh();
}

// The place of the first empty cell of row 0 among the first columns, or kNoCellPosition.
uint16_t FirstEmptyCell(CTileGrid* grid, int columns) {
    // A null grid ends the loop at once and gives kNoCellPosition. The second bound keeps the scan
    // inside a grid narrower than the caller's count.
    for (int c = 0; grid && c < columns && c < grid->Columns(); ++c)
        if (!CellHoldsTile(grid->CellAt(PackCellPosition(0, c))->letter)) return PackCellPosition(0, c);
    return kNoCellPosition;
}

// A letter picture clicked: a tile of that letter leaves the bag for the chosen place.
void TakeLetter(CGame* game, int index) {
    // A letter with none left in the bag is refused here, before any grid is touched.
    if (index < 0 || index >= kSolveLetterControls || game->m_Bag.m_Counts[index] <= 0) return;
    RoomContext* room = Room();
    if (!room) return;
    TileCell cell = {};
    // 96 is the code just before 'a': index 0 gives '`', the blank, index 1 gives 'a' and index 26
    // gives 'z'.
    cell.letter = static_cast<uint8_t>(index + 96);
    cell.spriteImage = -1;
    CTileGrid* target = nullptr;
    int columns = kRackPlaces;
    if (s_nSolveTab == kSolveTabBoard) {
        target = room->workGrid;
        columns = kFullBoardSide;
    } else if (s_nSolveTab == kSolveTabRack) {
        target = room->rackGrid;
    } else {
        target = GetOpponentRackGrid();
    }
    // This one test covers both a full row and a missing target grid, so target is not null below.
    uint16_t position = FirstEmptyCell(target, columns);
    if (position == kNoCellPosition) return;
    cell.position = position;
    // The bag is changed only after the cell has been accepted. A refused tile therefore leaves
    // both the total and the letter's count as they were.
    if (!target->PlaceCell(&cell, position)) return;
    --game->m_Bag.m_nTilesLeft;
    if (s_nSolveTab == kSolveTabBoard) {
        room->workGrid->Refresh(1);
        EnableControl(kNewBoardControl, true);
        // A tile on the working area is not yet part of the board, so the earlier validation no
        // longer holds. The searches stay closed until the position is validated again or the
        // board is cleared.
        EnableSearches(false);
        EnableControl(kValidateControl, true);
        PostMentorRefresh();
        g_BoardInput.solvePositionValid = 0;
    } else if (s_nSolveTab == kSolveTabRack) {
        room->rackGrid->Refresh(1);
        if (game->m_pPlayers[1])
            SetRackFromCells(game->m_pPlayers[1], room->rackGrid->GetCells(), room->rackGrid->Columns());
        // The total was lowered above, so these counts already include the clicked tile. The
        // seventh letter out of a bag of 100 is seen as rack 7 and bag 93.
        Tiles t = CountTiles(game);
        int committed = 0;
        for (int r = 0; r < kFullBoardSide; ++r)
            for (int c = 0; c < kFullBoardSide; ++c)
                committed += CellHoldsTile(game->m_Board[r * kBoardSide + c]);
        // Only the numbers of tiles are compared, not their squares. The committed board has rows
        // of kBoardSide, of which the first kFullBoardSide squares are counted.
        bool boardAsCommitted = room->boardGrid && room->boardGrid->CountTiles() == committed;
        // The near-the-end case needs a validated position. The full-rack case needs only a board
        // grid with as many tiles as the committed board, so seven letters on an untouched empty
        // board open the searches without "Valider".
        if ((t.rack > 0 && t.bag + t.opponent > 0 && t.bag + t.opponent <= kRackPlaces &&
             g_BoardInput.solvePositionValid) ||
            (t.rack == kRackPlaces && t.bag != 0 && boardAsCommitted &&
             (t.opponent == 0 || t.opponent == kRackPlaces)))
            EnableSearches(true);
        EnableControl(kNewRacksControl, true);
    } else {
        CTileGrid2D* opponent = GetOpponentRackGrid();
        opponent->Paint();
        if (game->m_pPlayers[2]) SetRackFromCells(game->m_pPlayers[2], opponent->GetCells(), opponent->Columns());
        Tiles t = CountTiles(game);
        // Unlike the rack's branch, this one also closes the searches. With a full rack, a
        // validated board and 90 tiles in the bag, the opponent's first tile shuts them and the
        // seventh opens them again.
        if ((t.opponent == kRackPlaces && g_BoardInput.solvePositionValid && t.rack == kRackPlaces) ||
            (t.bag + t.opponent > 0 && t.bag + t.opponent <= kRackPlaces && t.rack > 0 &&
             g_BoardInput.solvePositionValid)) {
            EnableSearches(true);
        } else {
            PostMentorRefresh();
            EnableSearches(false);
        }
        EnableControl(kNewRacksControl, true);
    }
    if (game->m_Bag.m_Counts[index] > 0) --game->m_Bag.m_Counts[index];
    RedrawPanel();
}

void Command(HWND panel, int id, int notification) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    // The upper bound must stay strict: 'z' is control 1118, and 1119 is already the rack tab.
    if (id >= kSolveFirstLetterControl && id < kSolveFirstLetterControl + kSolveLetterControls) {
        if (notification == STN_CLICKED) TakeLetter(game, id - kSolveFirstLetterControl);
        return;
    }
    if (id == kSolveTabBoard || id == kSolveTabRack || id == kSolveTabOpponent) {
        // A click on the tab already chosen does nothing and makes no sound.
        if (id != s_nSolveTab) {
            s_nSolveTab = id;
            CheckRadioButton(panel, kSolveTabBoard, kSolveTabOpponent, id);
            PlaySoundEffect("SOptSel1.wav", 0);
        }
        return;
    }
    switch (id) {
    // The questions are copies: the panels redraw while a box is up, and their texts share the buffer.
    case kNewBoardControl:
        PlaySoundEffect("SBouOK1.wav", 0);
        if (ShowMessageBox(std::string(LoadText2(kTextClearBoard)).c_str(), MB_OKCANCEL) == IDOK) ClearBoard(game);
        break;
    case kNewRacksControl:
        PlaySoundEffect("SBouOK1.wav", 0);
        if (ShowMessageBox(std::string(LoadText2(kTextClearRacks)).c_str(), MB_OKCANCEL) == IDOK) ClearRacks(game);
        break;
    case kValidateControl:
        PlaySoundEffect("SBouOK1.wav", 0);
        Validate(game);
        break;
    case kSolveInstructionsControl: PlaySoundEffect("SBouOK1.wav", 0); break;
    default: break;
    }
}

void Paint(HDC dc) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    if (HPALETTE palette = GetProgramPalette()) {
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, PALETTERGB(128, 1, 1));
    char text[64];
    // The text holds the format and takes two numbers, the tiles left and the full set. The output
    // is cut to the buffer and always terminated, so strlen below stays within it.
    std::snprintf(text, sizeof text, LoadText2(kTextUnseenTiles), game->m_Bag.m_nTilesLeft, g_GameRules.m_nTileTotal);
    // The context's own font is kept here and put back at the end. The font selected next needs no
    // saving, because this value is already the original.
    HGDIOBJ old = SelectObject(dc, SkinFont0 ? SkinFont0 : GetStockObject(DEFAULT_GUI_FONT));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, kUnseenAt.x, kUnseenAt.y, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, SkinFont5 ? SkinFont5 : GetStockObject(DEFAULT_GUI_FONT));
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    for (int i = 0; i < kSolveLetterControls; ++i) {
        POINT at = CounterPosition(i);
        std::snprintf(text, sizeof text, "%d/%d", game->m_Bag.m_Counts[i], g_GameRules.m_TileCounts[i]);
        TextOutA(dc, at.x, at.y, text, static_cast<int>(std::strlen(text)));
    }
    SelectObject(dc, old);
}

// The letter pictures stand centred over their counters.
void PlacePictures(HWND panel) {
    for (int i = 0; i < kSolveLetterControls; ++i) {
        HWND picture = GetDlgItem(panel, kSolveFirstLetterControl + i);
        if (!picture) continue;
        RECT r;
        // These are screen coordinates, but only the width is used, so they need no conversion to
        // the panel's own coordinates.
        GetWindowRect(picture, &r);
        POINT at = CounterPosition(i);
        // A picture 30 wide for 'a' would be put at x = 31 - 15 = 16 and y = 64 - 26 = 38. The
        // zero size is ignored because of SWP_NOSIZE.
        SetWindowPos(picture, nullptr, at.x - (r.right - r.left) / 2, at.y - kPictureAbove, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
}

} // namespace

INT_PTR CALLBACK SolvePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shared frame sees each message first, and what it handles goes no further.
    // WM_ACTIVATEAPP is kept from it and ends in the default case.
    if (message != WM_ACTIVATEAPP &&
        HandlePanelFrame(panel, PANE_SOLVE_POSITION, message, wParam, lParam, false))
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        OpenPanelFrame(panel, PANE_SOLVE_POSITION, 0);
        // The chosen tab outlives the dialog, so it is set again here together with the radio
        // button. Otherwise a reopened panel could show one tab and fill another.
        s_nSolveTab = kSolveTabBoard;
        CheckRadioButton(panel, kSolveTabBoard, kSolveTabOpponent, kSolveTabBoard);
        for (int control : {kNewBoardControl, kNewRacksControl, kValidateControl})
            EnableWindow(GetDlgItem(panel, control), FALSE);
        PlacePictures(panel);
        return TRUE;
    case WM_COMMAND: Command(panel, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        Paint(dc);
        EndPaint(panel, &ps);
        return TRUE;
    }
    default: return FALSE;
    }
}

// The window's handle is not kept: the functions above find the panel again through the pane
// registry.
void CreateBestMovePanel(HWND parent, HINSTANCE instance) {
    if (!parent || !instance) return;
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kSolvePanelDialog), parent, SolvePanelProc, 0);
}

void SetSolvePanelBitmaps() {
    SetLetterPicturesOfLanguage(GetPaneWindow(PANE_SOLVE_POSITION), kSolveFirstLetterControl);
}

// The grid is only read, not emptied. The caller must clear it afterwards, or a second call would
// add the same tiles again. A grid holding c, a and t raises three counts by 1 and the total by 3.
void ReturnTilesToBag3D(TileBag* bag, const CTileGrid3D* grid) {
    if (!bag || !grid) return;
    for (int i = 0; i < kLetterCodes; ++i) {
        bag->m_Counts[i] += grid->GetLetterCount(i);
        bag->m_nTilesLeft += grid->GetLetterCount(i);
    }
}

// The same sum for the 2D grid, the type of the opponent's rack.
void ReturnTilesToBag2D(TileBag* bag, const CTileGrid2D* grid) {
    if (!bag || !grid) return;
    for (int i = 0; i < kLetterCodes; ++i) {
        bag->m_Counts[i] += grid->GetLetterCount(i);
        bag->m_nTilesLeft += grid->GetLetterCount(i);
    }
}
