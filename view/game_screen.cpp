// The game screen of a room: the board view set up for the current game (scene file, grids,
// window procedure), the rack panels, which floating panels a game shows, and the transitions of
// a game on screen (start after its set-up, restart, stop, and the returns).
#include "view/game_screen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/crossagrams.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/gravik/gravik.h"
#include "platform/win32/kernel_sys.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/game_settings.h"
#include "shell/lobby_commands.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/user_options.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/clock_panel.h"
#include "view/game_panels.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace {

// Puts a game on the board window and takes it off again. SetUpBoardView loads the scene file and
// builds a room's board, rack and work grids over the scene's objects; SetUpGameScreen calls it,
// then adds the rack panels and chooses the panes, and the start, restart, stop and return
// functions move the game's state around these two. Rooms hold pointers to the same grids that
// s_BuiltGrids remembers, so whoever deletes a grid must clear both. Board side and rack size come
// from g_GameRules, which therefore has to be set up before a scene is named or a grid is shaped,
// and the scene has to be loaded before grids are bound.
constexpr char kSceneMissingText[] = "Error on loading data! Probably .dat file not found";
constexpr char kRackPanelMissingText[] = "Opponent Rack not loaded! Probably .dat file not found";
constexpr char kBoxCaption[] = "Lexadore";
constexpr int kTextAbandonGame = 2079;
constexpr int kTextEndGame = 1941;
// How far LowerSceneObjects moves an object down, in scene units.
constexpr float kButtonDrop = 0.5f;

// The grids built last, the shared tile pictures and the opponent's rack of the class room.
CTileGrid3D* s_BuiltGrids[3] = {};
// One set serves the 2D rack grids. It notes the animation context its pictures were loaded in,
// and ReleaseOpponentRackGrid checks that before releasing them.
CTileImageSet* s_pTileImageSet = nullptr;
CTileGrid2D* s_pOpponentRackGrid = nullptr;

// The values every rack panel's view carries.
constexpr int32_t kRackPanelValues[10] = {65540, 0, 360, 360, 365, 95, 12, 233, 15, 0};
constexpr int kRackPanelSpacing = 6;
// The distance from the left edge of one tile to the left edge of the next, also used from row to
// row.
constexpr int kRackPanelPitch = kTile2DSize + kRackPanelSpacing;

// The scene object and cell layout of each of a room's grids.
enum GridKind { kBoardGrid, kRackGrid, kWorkGrid };
// Indexed by GridKind, so the order must follow that enum.
constexpr int kGridSlots[3] = {kSlotBoard, kSlotRack, kSlotWorkingArea};

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

int BoardSide() {
    return g_GameRules.m_nBoardSize;
}

bool IsPuzzleBoard(const CGame* game) {
    return game && game->IsAnagramOrConundrum();
}

// Rows and columns of a grid, and the rows and columns of it that lie over its surface.
struct GridShape {
    int rows, columns, shownRows, shownColumns;
};

// The board grid has one row and one column more than it shows: with a side of 15 it has 16 by 16
// cells, of which 15 by 15 lie over the surface. A puzzle board shows a single row and so has 2 by
// 16. The rack and work grids have no spare cells.
GridShape ShapeOf(GridKind kind, const CGame* game) {
    int side = BoardSide(), rack = g_GameRules.RackSize();
    switch (kind) {
    case kBoardGrid:
        if (IsPuzzleBoard(game)) return {2, side + 1, 1, side};
        return {side + 1, side + 1, side, side};
    case kRackGrid: return {1, rack, 1, rack};
    default: return {1, side, 1, side};
    }
}

// Gives the address of the room's pointer, not the grid, so callers can replace or clear the
// pointer in place.
CTileGrid3D** GridOf(RoomContext* context, GridKind kind) {
    return kind == kBoardGrid ? &context->boardGrid : kind == kRackGrid ? &context->rackGrid : &context->workGrid;
}

void ShowPane(int slot, bool show) {
    PaneCommand(PANE_SHOW, slot, show ? PANE_SHOW_SHOW : PANE_SHOW_HIDE);
}

void ShowPanes(std::initializer_list<int> slots, bool show) {
    for (int slot : slots) ShowPane(slot, show);
}

// The panes hidden for Cross Agrams and by HideGamePanels. The Cross Agrams list, the
// solve-position panel and the network chat are not among them and are switched separately.
constexpr std::initializer_list<int> kGamePanes = {
    PANE_PLAYERS_LIST, PANE_PLAYER_1,      PANE_PLAYER_2,   PANE_PLAYER_3,      PANE_PLAYER_4,
    PANE_CLOCK,        PANE_TURN,          PANE_GAME_FLAGS, PANE_MOVE_LIST,     PANE_DICTIONARY,
    PANE_MENTOR,       PANE_OPPONENT_RACK, PANE_BAG,        PANE_PLAYERS_RACKS, PANE_USER_COMMENT};

void ShowDictionaryDefinition(bool show) {
    if (HWND panel = GetPaneWindow(PANE_DICTIONARY)) {
        for (int control : {kDictionaryDefinition, kDictionaryDefinitionLabel})
            if (HWND item = GetDlgItem(panel, control)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
    }
}

// The board window's procedure for the game: an exchange that fails keeps the old one.
void InstallBoardProcedure(bool crossAgrams) {
    if (!g_hBoardWnd) return;
    WNDPROC procedure = crossAgrams ? CrossAgramsWndProc : BoardWndProc;
    // SetWindowLongPtrA returns the previous value, and 0 counts as a failure only with an error
    // set. Without this reset, an old error code could make a successful exchange look failed.
    SetLastError(0);
    if (SetWindowLongPtrA(g_hBoardWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)) == 0 &&
        GetLastError() != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "The board window's procedure could not be changed (error %lu).",
                      static_cast<unsigned long>(GetLastError()));
        ShowMessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
}

void MakeBoardWindow() {
    RegisterBoardWindowClass();
    HWND window = CreateBoardWindow(0);
    if (window)
        SetWindowPos(window, nullptr, 0, 0, kBoardClientWidth, kBoardClientHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Builds one of the room's grids anew over its scene object.
void BuildGrid(RoomContext* context, GridKind kind, const CGame* game) {
    CTileGrid3D** slot = GridOf(context, kind);
    if (*slot) {
        // Forgotten before the delete, or the block below would find the same pointer and delete
        // it a second time.
        if (s_BuiltGrids[kind] == *slot) s_BuiltGrids[kind] = nullptr;
        delete *slot;
        *slot = nullptr;
    }
    // The grid built last for a room since reset, which no room holds any more, goes too.
    if (CTileGrid3D* last = s_BuiltGrids[kind]) {
        // All five rooms are asked whether they still hold the grid. If one does, it stays alive
        // for that room and is merely forgotten here.
        bool held = false;
        for (int room = 0; room < 5; ++room)
            if (RoomContext* other = GetRoomContext(room)) held |= *GridOf(other, kind) == last;
        if (!held) delete last;
        s_BuiltGrids[kind] = nullptr;
    }
    GridShape shape = ShapeOf(kind, game);
    auto* grid = new CTileGrid3D(shape.rows, shape.columns);
    // When the scene lacks the object, the grid is still made, but unbound and without a layout;
    // RebindRoomGrids can attach it once the object exists.
    if (grid->BindSceneObject(GetSceneObject(kGridSlots[kind]))) grid->LayoutCells(shape.shownRows, shape.shownColumns);
    // Every cell empty and at home on its own position.
    grid->Clear();
    grid->SetWindow(g_hBoardWnd);
    *slot = grid;
    s_BuiltGrids[kind] = grid;
}

// Writes down which picture sheet to use but loads nothing; LoadImagesInto does that. Language 1
// takes the French sheet, while any other language, or no game, takes the English one.
void EnsureImageSetOf(const CGame* game) {
    if (!s_pTileImageSet) s_pTileImageSet = new CTileImageSet();
    TileSetDescriptor descriptor = {};
    std::snprintf(descriptor.name, sizeof descriptor.name, "letters");
    std::snprintf(descriptor.sheet, sizeof descriptor.sheet, "%s",
                  game && game->m_nLanguage == 1 ? "letters_fr.bmp" : "letters_uk.bmp");
    descriptor.tileWidth = kTile2DSize;
    descriptor.tileHeight = kTile2DSize;
    s_pTileImageSet->m_Descriptor = descriptor;
}

// Loads the shared pictures into a 2D grid's view.
void LoadImagesInto(CTileGrid2D* grid) {
    if (!grid || !s_pTileImageSet) return;
    // The set is released before it is loaded again in this grid's context. The descriptor must
    // already be filled in, which EnsureImageSetOf does during the board's set-up.
    s_pTileImageSet->Release();
    TileSetDescriptor descriptor = s_pTileImageSet->m_Descriptor;
    s_pTileImageSet->Load(&descriptor, grid->GetAnimContext());
    grid->SetImageSet(s_pTileImageSet);
}

void ShowScene(int slot, int visible) {
    SetObjectVisible(GetSceneObject(slot), visible);
}

// The players-racks panel: a row per player, each the player's rack.
void FillRacksPanel(CGame* game) {
    if (!game || !game->m_pRacksGrid) return;
    // Players count from 1 and rows from 0, so player 1's rack goes to row 0. The slot limit holds
    // even if the player count is larger.
    for (int i = 1; i <= game->m_nPlayerCount && i <= kMaxPlayerSlots; ++i)
        if (CPlayer* p = game->m_pPlayers[i]) game->m_pRacksGrid->FillRow(i - 1, p->m_Rack, g_GameRules.RackSize());
    game->m_pRacksGrid->Paint();
}

// The rack the screen shows, and the dictionary tool's.
void ShowPlayerRack(CGame* game) {
    CPlayer* mover = game->CurrentPlayer();
    const char* rack = nullptr;
    if (game->IsHuman(mover)) {
        rack = mover->m_Rack;
    } else if (g_iNetMode != kNetworkNone && game->IsRemote(mover)) {
        CPlayer* local = game->m_pPlayers[LocalNetPlayerIndex];
        rack = local ? local->m_Rack : nullptr;
    }
    ShowRackOnGrid(rack);
    // The dictionary tool gets letters on a human's turn alone; a remote or computer turn sends it
    // an empty string. The command may be absent, and then nothing is sent.
    if (auto setRack = GetLobbyCommands().setDictionaryRack) setRack(rack && game->IsHuman(mover) ? rack : "");
}

void RedrawGamePanels() {
    for (int slot = PANE_PLAYER_1; slot <= PANE_PLAYER_4; ++slot) RedrawWindowIfVisible(GetPaneWindow(slot));
    RedrawWindowIfVisible(GetPaneWindow(PANE_PLAYERS_LIST));
    RedrawTurnPanel();
    UpdateBagPanel();
    RedrawClockPanel();
}

void EmptyBoardGrid() {
    BoardGrids grids = CurrentBoardGrids();
    if (grids.board) {
        grids.board->Clear();
        grids.board->Refresh(1);
    }
}

void ClearRackAndWork() {
    BoardGrids grids = CurrentBoardGrids();
    ClearWorkingArea();
    if (grids.rack) grids.rack->Clear();
    ResetEntryCursor(&g_BoardInput.entry);
}

// Loads every existing player's engine, human or not; callers use it on the way back to a menu,
// and empty slots are skipped.
void HandPositionToEngines(CGame* game) {
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (CPlayer* p = game->m_pPlayers[i]) p->LoadPositionIntoEngine();
}

// Depends on the current player, so it must run while the turn is still the one that may have
// taken the input away.
void ReleaseComputerTurnInput(CGame* game) {
    if (game->IsComputer(game->CurrentPlayer())) EnableMainWindowInput(TRUE);
}

// True means go ahead: a game that is neither playing nor paused is given up without a question,
// and otherwise the user must answer Yes.
bool AskEndOfGame(CGame* game, int text) {
    if (game->m_nState != kGamePlaying && game->m_nState != kGamePaused) return true;
    return ShowMessageBox(LoadText2(static_cast<UINT>(text)), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

// ---- the board view of a game

void BoardStyleScene(int language, int boardStyle, char* path, int size) {
    // The order is that of the board style option, so style 2 in language 1 gives
    // DAT\lexadore_deluxe_fr.dat under the data folder. A style outside 0 to 2 gives an empty
    // path, which callers pass on to LoadBoardScene as null.
    static const char* const kStyles[] = {"standard", "white", "deluxe"};
    const char* folder = GetDataFolder() ? GetDataFolder() : "";
    if (boardStyle >= 0 && boardStyle <= 2)
        std::snprintf(path, static_cast<size_t>(size), "%s\\DAT\\lexadore_%s%s.dat", folder, kStyles[boardStyle],
                      language == 1 ? "_fr" : "_uk");
    else if (size > 0)
        path[0] = 0;
}

// The game type is looked at before the sub mode, so Cross Agrams wins over a puzzle mode. With a
// side of 9, an anagram game takes anagramboard_9.dat in every language and a French conundrum
// conundrumboard_9_fr.dat. All other games take the style's scene.
void SceneFileOfGame(const CGame* game, int boardStyle, char* path, int size) {
    int language = game ? game->m_nLanguage : 0;
    int side = BoardSide();
    const char* folder = GetDataFolder() ? GetDataFolder() : "";
    if (game && game->m_nGameType == kGameCrossAgrams)
        std::snprintf(path, static_cast<size_t>(size), "%s\\%s", folder, "DAT\\Crossagrams.dat");
    else if (game && game->m_nSubMode == kSubModeAnagram)
        std::snprintf(path, static_cast<size_t>(size), "%s\\%s%d%s", folder, "DAT\\anagramboard_", side, ".dat");
    else if (game && game->m_nSubMode == kSubModeConundrum)
        std::snprintf(path, static_cast<size_t>(size), "%s\\%s%d%s", folder, "DAT\\conundrumboard_", side,
                      language == 1 ? "_fr.dat" : "_uk.dat");
    else
        BoardStyleScene(language, boardStyle, path, size);
}

void SetUpBoardView(RoomContext* context, int showRack) {
    if (!context) return;
    CGame* game = GetCurrentGame();
    // Comes before the scene name and the grids, since both read the board side from the rules.
    // With no game, or with a half size of 0, the rules are those of language 0 and half size 7.
    g_GameRules.SetUp(game ? game->m_nLanguage : 0, game && game->m_nHalfBoardSize ? game->m_nHalfBoardSize : 7);
    SetWindowCursor(MainWindow(), CURSOR_BUSY);
    // The handle can outlive its window, so IsWindow is asked as well before the window is used
    // again.
    if (!g_hBoardWnd || !IsWindow(g_hBoardWnd)) MakeBoardWindow();
    ShowDictionaryDefinition(game && game->m_nLanguage == 1);
    bool crossAgrams = game && game->m_nGameType == kGameCrossAgrams;
    if (crossAgrams) {
        ShowPanes(kGamePanes, false);
    } else {
        ShowPane(PANE_CROSSAGRAMS_LIST, false);
        if (IsPuzzleBoard(game)) ShowPane(PANE_TURN, true);
    }
    char scene[MAX_PATH];
    SceneFileOfGame(game, g_UserOptions.m_nBoard, scene, sizeof scene);
    DestroyRoomButtons(g_hBoardWnd);
    // The grids built last let go of their tiles before a new scene is loaded; ReloadBoardScene
    // keeps the same order.
    for (CTileGrid3D* grid : s_BuiltGrids)
        if (grid) grid->ReleaseTiles();
    bool layoutFrames = !crossAgrams && !IsPuzzleBoard(game);
    // A scene that fails to load is reported, and the set-up goes on: the grids are still built,
    // bound to whatever objects exist.
    if (!LoadBoardScene(scene[0] ? scene : nullptr, showRack, layoutFrames))
        MessageBoxA(MainWindow(), kSceneMissingText, kBoxCaption, MB_OK);
    // After the load, because BuildGrid binds each grid to an object of the new scene.
    for (GridKind kind : {kBoardGrid, kRackGrid, kWorkGrid}) BuildGrid(context, kind, game);
    InstallBoardProcedure(crossAgrams);
    if (game && game->m_nGameType == kGameDuplicate) {
        HideSceneObject(kSlotExchange);
        HideSceneObject(kSlotEvaluate);
        // The pressed pictures are lowered with their buttons, so that a button does not jump when
        // it is pressed. The scene has just been loaded, so the drop is applied once.
        LowerSceneObjects({kSlotShuffle, kSlotPressed + kSlotShuffle, kSlotCancel, kSlotPressed + kSlotCancel});
    }
    // Before the opponent's rack, whose grid is handed the shared image set when it is created.
    EnsureImageSetOf(game);
    if (GetCurrentRoom() == kRoomClass) EnsureOpponentRackGrid();
    SetWindowCursor(MainWindow(), CURSOR_ARROW);
}

// Loads the scene of the chosen board style under a game in progress. Unlike SetUpBoardView it
// keeps the room's grid objects and binds them to the new scene, then fills them from the game.
// Anything the game does not store has to be saved first.
void ReloadBoardScene(RoomContext* context) {
    CGame* game = GetCurrentGame();
    if (!context || !game) return;
    BoardGrids grids{context->boardGrid, context->rackGrid, context->workGrid};
    bool solve = game->m_nGameType == kGameSolvePosition;
    // What the user placed in the solve-position mode stays.
    std::vector<TileCell> placedBoard, placedWork;
    if (solve) {
        for (int r = 0; grids.board && r < grids.board->Rows() && r < kBoardSide; ++r)
            for (int c = 0; c < grids.board->Columns() && c < kBoardSide; ++c) {
                TileCell* cell = grids.board->CellAt(PackCellPosition(r, c));
                uint8_t kept = game->m_Board[r * kBoardSide + c];
                // A tile over a square that the committed board has as 0 or as the fill character
                // was placed by the user. The cell is copied by value, since the grid is filled
                // again below.
                if (CellHoldsTile(cell->letter) && (kept == 0 || kept == kCellFillSkip)) placedBoard.push_back(*cell);
            }
        for (int c = 0; grids.work && c < grids.work->Columns(); ++c) {
            TileCell* cell = grids.work->CellAt(PackCellPosition(0, c));
            // A tile in the work row whose owner is the board grid is left out of what is put
            // back.
            if (CellHoldsTile(cell->letter) && cell->owner != grids.board) placedWork.push_back(*cell);
        }
        RedrawSolvePanel();
    }
    char scene[MAX_PATH];
    BoardStyleScene(game->m_nLanguage, g_UserOptions.m_nBoard, scene, sizeof scene);
    // The cursor is kept as a position rather than a cell, and its cell is looked up again once
    // the board has been bound and filled.
    uint16_t arrowAt =
        g_BoardInput.entry.cursorCell ? g_BoardInput.entry.cursorCell->position : kNoCellPosition;
    for (CTileGrid3D* grid : {grids.board, grids.rack, grids.work})
        if (grid) grid->ReleaseTiles();
    if (!LoadBoardScene(scene[0] ? scene : nullptr, 1, 1)) MessageBoxA(MainWindow(), kSceneMissingText, kBoxCaption, MB_OK);
    int side = BoardSide();
    if (grids.board && grids.board->BindSceneObject(GetSceneObject(kSlotBoard))) {
        grids.board->LayoutCells(side, side);
        // Brings back the committed board alone; the user's own tiles return further down.
        FillBoardGrid(grids.board, game->m_Board);
        if (g_BoardInput.entry.cursorCell && g_BoardInput.entry.arrowActive && arrowAt != kNoCellPosition) {
            g_BoardInput.entry.cursorCell = grids.board->CellAt(arrowAt);
            grids.board->PlaceMarker(g_BoardInput.entry.direction, arrowAt);
        }
    }
    if (grids.rack && grids.rack->BindSceneObject(GetSceneObject(kSlotRack))) {
        grids.rack->LayoutCells(1, g_GameRules.RackSize());
        CPlayer* owner = GetRackOwner();
        // A rack is shown when its owner is human; for any other owner, or none, the grid is
        // filled from null.
        FillRackGrid(grids.rack, owner && game->IsHuman(owner) ? owner->m_Rack : nullptr);
    }
    if (grids.work && grids.work->BindSceneObject(GetSceneObject(kSlotWorkingArea))) {
        // Outside the solve-position set-up only the committed board and the rack come back.
        if (!solve) grids.work->Clear();
        grids.work->LayoutCells(1, side);
    }
    if (solve) {
        // A saved tile goes back to its own position, and only if that cell is empty after the
        // refill, so it cannot cover a committed letter.
        for (TileCell& cell : placedBoard)
            if (grids.board && grids.board->CellAt(cell.position)->letter == kCellEmpty) grids.board->PlaceCell(&cell, cell.position);
        for (TileCell& cell : placedWork)
            if (grids.work && grids.work->CellAt(cell.position)->letter == kCellEmpty) grids.work->PlaceCell(&cell, cell.position);
    }
    // The new scene has its buttons in their first places, so the changes made for a duplicate
    // game are applied again.
    if (game->m_nGameType == kGameDuplicate) {
        HideSceneObject(kSlotExchange);
        HideSceneObject(kSlotEvaluate);
        LowerSceneObjects({kSlotShuffle, kSlotPressed + kSlotShuffle, kSlotCancel, kSlotPressed + kSlotCancel});
    }
    // The rest adjusts the class room's buttons and frames; the other rooms are finished here.
    if (GetCurrentRoom() != kRoomClass) return;
    if (game->m_nListKind == 1 || game->m_nListKind == 2 || game->m_nGameType == kGameHints) {
        ResetFramePositions();
        // Runs through the slot numbers, so the rack button slots must stay consecutive from
        // shuffle to play.
        for (int n = kSlotShuffle; n <= kSlotPlay; ++n) HideSceneObject(n);
    } else if (solve) {
        RemoveSolvePositionButtons();
    } else if (game->m_nGameType == kGameRules) {
        HideRackObjects();
        ResetFramePositions();
    } else if (game->m_nGameType == kGameExercises) {
        ResetFramePositions();
        // The button set to hide is named by the current state, so it is hidden before the state
        // is reset and a new set selected.
        HideRackButtonSet(GetRackButtonState());
        SetRackButtonState(kRackButtonsNone);
        SelectRackButtons(true, 0);
    }
}

void LowerSceneObjects(std::initializer_list<int> slots) {
    // Each call moves the objects down again: two calls would lower them by 1.0, so it belongs
    // after a fresh scene load. Slots without an object are skipped.
    for (int n : slots) {
        sObject* object = GetSceneObject(n);
        if (!object) continue;
        object->m_tLocal.m_vPosition.y -= kButtonDrop;
        // The flag is set before UpdateMatrix, so that the new position reaches the object's
        // matrix.
        object->m_bChanged = 1;
        object->UpdateMatrix(1);
    }
}

void DeleteBoardViewGrids() {
    // Taken by reference, so that clearing the variable also clears the array entry.
    for (CTileGrid3D*& grid : s_BuiltGrids) {
        // Every room that points to this grid loses its pointer before the delete; otherwise it
        // would keep a dangling one.
        for (int room = 0; room < 5; ++room)
            if (RoomContext* context = GetRoomContext(room))
                for (GridKind kind : {kBoardGrid, kRackGrid, kWorkGrid})
                    if (*GridOf(context, kind) == grid) *GridOf(context, kind) = nullptr;
        delete grid;
        grid = nullptr;
    }
    // Runs while the image set still exists, because it compares the set's context with the
    // rack's.
    ReleaseOpponentRackGrid();
    if (s_pTileImageSet) s_pTileImageSet->Release();
    delete s_pTileImageSet;
    s_pTileImageSet = nullptr;
}

// Empties the room's three pointers; the context must not be null. The grids built last stay alive
// through s_BuiltGrids, and BuildGrid or DeleteBoardViewGrids deletes them later.
void ForgetBoardViewGrids(RoomContext* context) {
    for (GridKind kind : {kBoardGrid, kRackGrid, kWorkGrid}) {
        CTileGrid3D** grid = GridOf(context, kind);
        // A grid no other room holds and the board view did not build last would be lost.
        if (*grid && *grid != s_BuiltGrids[kind]) delete *grid;
        *grid = nullptr;
    }
}

void RebindRoomGrids(RoomContext* context) {
    if (!context) return;
    // The shape follows the game of this room, which need not be the current one.
    CGame* game = GetGameOfRoom(context->index);
    for (GridKind kind : {kBoardGrid, kRackGrid, kWorkGrid}) {
        CTileGrid3D* grid = *GridOf(context, kind);
        // Grids already bound are left alone, so repeated calls do no harm to them; a grid whose
        // object is not in the scene waits for a later call.
        if (!grid || grid->GetBoundObject() || !GetSceneObject(kGridSlots[kind])) continue;
        GridShape shape = ShapeOf(kind, game);
        if (!grid->BindSceneObject(GetSceneObject(kGridSlots[kind]))) continue;
        grid->LayoutCells(shape.shownRows, shape.shownColumns);
        // The letters kept while unbound are shown again.
        int count = grid->Rows() * grid->Columns();
        std::vector<char> letters(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // The letters are copied out before Fill overwrites the cells. An empty cell, 0 in the
            // grid, becomes the fill character, and the length is passed along because the buffer
            // has no terminator.
            uint8_t letter = grid->GetCells()[i].letter;
            letters[static_cast<size_t>(i)] = letter ? static_cast<char>(letter) : static_cast<char>(kCellFillSkip);
        }
        grid->Fill(letters.data(), count);
        grid->SetWindow(g_hBoardWnd);
    }
}

// ---- the 2D rack panels

CTileGrid2D* CreateRacksPanelGrid(int rows, int slot) {
    // A rack size not yet set counts as 7, and fewer than one row counts as one, so the grid
    // always has cells.
    int rack = g_GameRules.RackSize() > 0 ? g_GameRules.RackSize() : 7;
    if (rows < 1) rows = 1;
    auto* grid = new CTileGrid2D(rows, rack);
    HWND panel = GetPaneWindow(slot);
    grid->SetWindow(panel);
    GridViewRecord record = {};
    bool one = rows == 1;
    std::snprintf(record.name, sizeof record.name, "%s", one ? "Opponent's Rack" : "Players Racks");
    std::snprintf(record.picture, sizeof record.picture, "%s", one ? "RACK" : "RACKS");
    std::memcpy(record.values, kRackPanelValues, sizeof record.values);
    record.spacing = kRackPanelSpacing;
    // The single rack and the many-row panel have different origins. Cell (r, c) is entry r * rack
    // + c of the table: in a single rack, column 2 is at x 56 + 2 * pitch, y 15. Entries past the
    // table's end are not written. The table is shared, so each call overwrites it from entry 0.
    int x0 = one ? 56 : 111, y0 = one ? 15 : 13;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < rack; ++c)
            if (r * rack + c < kCellPositionCells)
                CellPositionTable[r * rack + c] = CellPosition{kRackPanelPitch * c + x0, kRackPanelPitch * r + y0};
    // A view that cannot be made is reported, yet the grid is returned all the same; the caller
    // owns it either way.
    if (!grid->CreateView(&record)) MessageBoxA(MainWindow(), kRackPanelMissingText, kBoxCaption, MB_OK);
    // Each row after the first adds 25 to the height: three players give 84 + 25 * 2 = 134.
    int width = one ? 312 : 350, height = one ? 84 : 84 + 25 * (rows - 1);
    if (panel) {
        RECT place = {};
        // The pane keeps its place and changes only its size.
        PaneCommand(PANE_GET_RECT, slot, reinterpret_cast<LPARAM>(&place));
        SetWindowPos(panel, nullptr, place.left, place.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    grid->ResizeView(width, height);
    grid->SetImageSet(s_pTileImageSet);
    return grid;
}

// Chooses no picture sheet by itself; EnsureTileImageSet does that from the game's language.
CTileImageSet* GetTileImageSet() {
    // Made once, by whichever comes first: the board view's set-up or a panel asking for it.
    if (!s_pTileImageSet) s_pTileImageSet = new CTileImageSet();
    return s_pTileImageSet;
}

CTileGrid2D* GetOpponentRackGrid() {
    return s_pOpponentRackGrid;
}

int CountOpponentRackTiles() {
    return s_pOpponentRackGrid ? s_pOpponentRackGrid->CountTiles() : 0;
}

void ReleaseOpponentRackGrid() {
    // The pictures are released only if they were loaded in this grid's context; those loaded for
    // the players' racks stay. This has to be asked before the grid is deleted.
    if (s_pOpponentRackGrid && s_pTileImageSet && s_pTileImageSet->m_nContext == s_pOpponentRackGrid->GetAnimContext())
        s_pTileImageSet->Release();
    delete s_pOpponentRackGrid;
    s_pOpponentRackGrid = nullptr;
}

// Made on first use and then kept from game to game until ReleaseOpponentRackGrid.
CTileGrid2D* EnsureOpponentRackGrid() {
    if (!s_pOpponentRackGrid) s_pOpponentRackGrid = CreateRacksPanelGrid(1, PANE_OPPONENT_RACK);
    return s_pOpponentRackGrid;
}

CTileImageSet* EnsureTileImageSet(const CGame* game) {
    EnsureImageSetOf(game);
    return s_pTileImageSet;
}

void EmptyOpponentRack() {
    if (!s_pOpponentRackGrid) return;
    s_pOpponentRackGrid->Clear();
    s_pOpponentRackGrid->Paint();
}

// ---- the screen of a game

void SetUpGameScreen() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    bool network = g_iNetMode != kNetworkNone;
    bool duplicate = game->m_nGameType == kGameDuplicate;
    int room = GetCurrentRoom();
    bool championship = room == kRoomChampionship;
    // The bag's letter pictures show the values of the game's letter set, as its tiles do.
    SetBagPanelBitmaps();
    // Sets the rules, the scene and the image descriptor that the racks panel below depends on.
    SetUpBoardView(GetCurrentRoomContext(), 1);
    for (int n : {kSlotRackFrame, kSlotRack, kSlotShuffle, kSlotExchange, kSlotPass}) ShowScene(n, 1);
    SetRackButtonState(kRackButtonsNoTiles);
    if (!network) {
        EnablePaneControl(PANE_MENTOR, kMentorMoveButton, !duplicate);
        EnablePaneControl(PANE_MENTOR, kMentorAdviceButton, !duplicate);
    }
    EmptyBoardGrid();
    if (!duplicate) {
        // The game owns its racks grid. It is made anew for each screen because the number of rows
        // is the player count; a duplicate game has no such panel and makes none.
        delete game->m_pRacksGrid;
        game->m_pRacksGrid = CreateRacksPanelGrid(game->m_nPlayerCount, PANE_PLAYERS_RACKS);
        LoadImagesInto(game->m_pRacksGrid);
        FillRacksPanel(game);
    }
    const UserOptions& o = g_UserOptions;
    ShowPane(PANE_OPPONENT_RACK, false);
    // Many panes are set more than once in this function and the last call wins: racks shown here
    // are hidden again below for a network or championship game.
    ShowPane(PANE_PLAYERS_RACKS, game->m_bOpponentRackVisible && !duplicate);
    if (championship || room == kRoomNetwork) {
        ShowPanes({PANE_MOVE_LIST, PANE_USER_COMMENT}, false);
    } else {
        // A pane whose option is off is not hidden here; it stays as it was.
        if (o.m_bMoveListVisible) ShowPane(PANE_MOVE_LIST, true);
        if (o.m_bUserCommentsVisible) ShowPane(PANE_USER_COMMENT, true);
        ClearUserComment();
    }
    ShowPane(PANE_GAME_FLAGS, true);
    if (o.m_bTimerVisible) ShowPane(PANE_CLOCK, true);
    if (o.m_bScoresVisible) {
        if (duplicate) {
            ShowPane(PANE_PLAYERS_LIST, true);
            ShowPanes({PANE_PLAYER_1, PANE_PLAYER_2, PANE_PLAYER_3, PANE_PLAYER_4}, false);
        } else {
            ShowPane(PANE_PLAYERS_LIST, false);
            // With two players, panes 1 and 2 are shown while 3 and 4 are hidden, which also
            // removes panels left by a larger game.
            for (int slot = PANE_PLAYER_1; slot <= PANE_PLAYER_4; ++slot)
                ShowPane(slot, slot < PANE_PLAYER_1 + game->m_nPlayerCount);
        }
    }
    if (o.m_bTilesLeftVisible) {
        ShowPane(PANE_BAG, true);
        if (championship) ShowPane(PANE_BAG, false);
    }
    if (o.m_bDictionaryVisible && !championship && !network) ShowPane(PANE_DICTIONARY, true);
    ShowPane(PANE_SOLVE_POSITION, false);
    if (!network) {
        if (o.m_bMentorVisible && !championship) ShowPane(PANE_MENTOR, true);
        for (int control : {kMentorFiveButton, kMentorAllButton, kMentorAlwaysShowControl})
            EnablePaneControl(PANE_MENTOR, control, true);
        if (HWND mentor = GetPaneWindow(PANE_MENTOR))
            if (HWND always = GetDlgItem(mentor, kMentorAlwaysShowControl)) ShowWindow(always, SW_SHOW);
        ShowPane(PANE_NETWORK_CHAT, false);
    } else {
        ShowPane(PANE_NETWORK_CHAT, true);
        ShowPanes({PANE_PLAYERS_RACKS, PANE_MOVE_LIST, PANE_DICTIONARY, PANE_USER_COMMENT}, false);
    }
    // Comes last, so that it overrides the options and the game's own flag handled above.
    if (championship || room == kRoomNetwork)
        ShowPanes({PANE_SOLVE_POSITION, PANE_PLAYERS_RACKS, PANE_OPPONENT_RACK, PANE_MENTOR}, false);
    BoardGrids grids = CurrentBoardGrids();
    if (grids.rack) grids.rack->Clear();
    CPlayer* mover = game->CurrentPlayer();
    if (game->IsHuman(mover)) ShowRackOnGrid(mover->m_Rack);
    ClearWorkingArea();
    ResetEntryCursor(&g_BoardInput.entry);
    RedrawGamePanels();
    ShowPlayerRack(game);
}

bool StartGameFromSetUp(CGame* game) {
    if (!game) return false;
    auto newGameDialog = GetLobbyCommands().newGameDialog;
    // A missing dialog command counts as a cancelled dialog. Either way the clock flag is cleared,
    // and the state, history and screen stay untouched.
    if (!newGameDialog || !newGameDialog(game)) {
        game->m_bClockStopped = 0;
        return false;
    }
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    game->StartGame();
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        // A local player without a profile plays as a computer. Remote players keep the kind they
        // already have.
        if (p && !game->IsRemote(p)) p->m_nKind = p->m_pProfile && p->m_pProfile->m_bHuman ? kPlayerHuman : kPlayerComputer;
    }
    game->m_nState = kGamePlaying;
    ResetHistory(game);
    // Gives the history a record before the first move, so that the opening position can be
    // returned to.
    RecordPlayedMove(game, nullptr, nullptr);
    CPlayer* mover = game->CurrentPlayer();
    if (game->IsHuman(mover)) mover->LoadPositionIntoEngine();
    SetPendingCommand(nullptr);
    bool duplicate = game->m_nGameType == kGameDuplicate;
    EnablePaneControl(PANE_MENTOR, kMentorMoveButton, !duplicate);
    EnablePaneControl(PANE_MENTOR, kMentorAdviceButton, !duplicate);
    SetUpGameScreen();
    game->m_bClockStopped = 0;
    return true;
}

void RestartGame() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    // The turn may have been a computer's, with input off and the clock stopped; both are undone
    // before the player to move changes.
    if (game->IsComputer(game->CurrentPlayer())) {
        EnableMainWindowInput(TRUE);
        game->m_bClockStopped = 0;
    }
    // Slots count from 1: with three players, a remainder of 0 to 2 gives player 1 to 3. The count
    // is checked first because a remainder by 0 is undefined.
    if (g_bRandomPlayOrder && game->m_nPlayerCount > 0) game->SetFirstPlayer(1 + static_cast<int>(LxRand() % game->m_nPlayerCount));
    game->m_nState = kGamePlaying;
    game->StartGame();
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    SelectDictionary(game->m_nLanguage);
    EmptyBoardGrid();
    BoardGrids grids = CurrentBoardGrids();
    if (grids.rack) grids.rack->Clear();
    CPlayer* mover = game->CurrentPlayer();
    if (game->IsHuman(mover)) ShowRackOnGrid(mover->m_Rack);
    if (game->m_nGameType != kGameDuplicate) FillRacksPanel(game);
    ClearWorkingArea();
    ResetEntryCursor(&g_BoardInput.entry);
    PostMentorRefresh();
    RedrawGamePanels();
    ClearUserComment();
    SetPendingCommand(nullptr);
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    ShowPlayerRack(game);
}

// Ends the mode without asking the user. The menu, the armed button and the rack objects are dealt
// with first, so this part works even with no current game.
void StopGameMode() {
    if (auto closeMenu = GetLobbyCommands().closeInGameMenu) closeMenu();
    if (g_BoardInput.rackButtonArmed) {
        UnhighlightRackButton(g_BoardInput.armedRackButton);
        g_BoardInput.rackButtonArmed = false;
        g_BoardInput.armedRackButton = -1;
    }
    HideRackObjects();
    CGame* game = GetCurrentGame();
    if (!game) return;
    game->m_nState = kGameIdle;
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize ? game->m_nHalfBoardSize : 7);
    game->PrepareNewGame();
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (CPlayer* p = game->m_pPlayers[i]) p->ResetForNewGame();
    EmptyBoardGrid();
    ClearRackAndWork();
    // SendMessageA returns after the dialog has handled its Cancel, so an open exchange is over
    // before the clean-up goes on.
    if (g_BoardInput.exchangeDialogOpen && g_BoardInput.exchangeDialog)
        SendMessageA(g_BoardInput.exchangeDialog, WM_COMMAND, MAKEWPARAM(kExchangeCancelCommand, BN_CLICKED),
                     0);
    EmptyOpponentRack();
    // Every game pane goes; the online lobby, its chat and the friends list stay.
    for (int slot = PANE_GAME_FLAGS; slot <= PANE_LAST_PANEL; ++slot)
        if (slot != PANE_ONLINE_LOBBY && slot != PANE_ONLINE_CHAT && slot != PANE_FRIENDS)
            ShowPane(slot, false);
    PostMentorRefresh();
    ResetHistory(game);
    EndGame(game);
    // The committed board is cleared first, because the grid is then filled from it.
    game->ClearBoard();
    BoardGrids grids = CurrentBoardGrids();
    FillBoardGrid(grids.board, game->m_Board);
    if (grids.rack) grids.rack->Clear();
    if (grids.work) grids.work->Clear();
    DetachSceneObjects();
    game->m_nGameType = kGameTypeNone;
    // Gives the window its ordinary procedure back, in case the game was Cross Agrams.
    InstallBoardProcedure(false);
}

void AbandonGame() {
    CGame* game = GetCurrentGame();
    // Kept in a variable because the steps below change the room and the board, while the later
    // clean-up still needs to know whether a game was running.
    bool asked = game && (game->m_nState == kGamePlaying || game->m_nState == kGamePaused);
    if (asked) {
        // On a No nothing has been changed yet, so the game simply goes on.
        if (!AskEndOfGame(game, kTextAbandonGame)) return;
        ReleaseComputerTurnInput(game);
        // Must come before the switch to the lobby, after which the current room is no longer the
        // championship.
        if (GetCurrentRoom() == kRoomChampionship)
            if (auto mark = GetLobbyCommands().markChampionshipAbandoned) mark();
    }
    if (game) {
        game->ClearBoard();
        ReloadBoardGrid(game);
    }
    ClearRackAndWork();
    SwitchRoom(kRoomLobby);
    DetachSceneObjects();
    if (asked) {
        game->m_nState = kGameIdle;
        InstallBoardProcedure(false);
    }
    if (game) {
        if (game->m_nGameType == kGameCrossAgrams) ShowPane(PANE_CROSSAGRAMS_LIST, false);
        game->m_bLoseTurn = 0;
    }
    g_bRandomPlayOrder = false;
    DestroyMenuButton(g_hBoardWnd);
    SetFramesMovable(1);
}

void ReturnToPlayRoomMenu(HWND) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    if (!AskEndOfGame(game, kTextEndGame)) return;
    game->m_nState = kGameIdle;
    ReleaseComputerTurnInput(game);
    g_bRandomPlayOrder = false;
    EmptyBoardGrid();
    // Reads the game type, so it runs before the type is cleared on the next line. Cross Agrams
    // games skip it.
    if (game->m_nGameType != kGameCrossAgrams) HandPositionToEngines(game);
    game->m_nGameType = kGameTypeNone;
    ClearRackAndWork();
    EmptyOpponentRack();
    RedrawBoardViewIfVisible();
    // Hides the objects, then draws and presents one frame, so that the old game is off the window
    // while the next scene loads.
    HideAllSceneObjects();
    RenderBoardView(0);
    PresentBoardView();
    // The type is none by now, so this gives the window its ordinary procedure. The 0 asks for a
    // scene without the rack.
    SetUpBoardView(GetCurrentRoomContext(), 0);
    HideAllPanes(TRUE);
    DestroyRoomButtons(g_hBoardWnd);
    DestroyMenuButton(g_hBoardWnd);
    CreatePlayRoomButtons(g_hBoardWnd);
    SetFramesMovable(1);
}

void ReturnToChampionshipMenu() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    bool running = game->m_nState == kGamePlaying || game->m_nState == kGamePaused;
    if (running) {
        if (!AskEndOfGame(game, kTextEndGame)) return;
        const LobbyCommands& commands = GetLobbyCommands();
        // A game with both flags is adjourned as a tournament only. The flags are cleared after
        // this choice, as it reads them.
        if (game->m_nFlags & kGameFlagTournament) {
            if (commands.adjournRunningTournament) commands.adjournRunningTournament();
        } else if (game->m_nFlags & kGameFlagRated) {
            if (commands.adjournRunningRatedGame) commands.adjournRunningRatedGame();
        }
        game->m_nFlags &= ~(kGameFlagTournament | kGameFlagRated);
        if (commands.clearTournamentRunning) commands.clearTournamentRunning();
        StopGameMode();
        // Written after StopGameMode, so that none of its resets can replace the value.
        game->m_nResultCode = 9;
    }
    ReleaseComputerTurnInput(game);
    game->m_nGameType = kGameTypeNone;
    EmptyBoardGrid();
    HandPositionToEngines(game);
    ClearRackAndWork();
    RedrawBoardViewIfVisible();
    SetUpBoardView(GetCurrentRoomContext(), 0);
    HideAllPanes(TRUE);
    DestroyRoomButtons(g_hBoardWnd);
    RenderBoardView(0);
    PresentBoardView();
    DestroyMenuButton(g_hBoardWnd);
    CreateChampionshipButtons(g_hBoardWnd);
}

void HideGamePanels() {
    ShowPanes(kGamePanes, false);
}

// ---- the solve-position mode

void PrepareSolvePlayers(CGame* game) {
    if (!game) return;
    for (int slot = 1; slot <= 2; ++slot)
        if (!game->m_pPlayers[slot]) game->m_pPlayers[slot] = new CPlayer(slot);
    game->m_nPlayerCount = 2;
    game->SetFirstPlayer(1);
    game->SetPlayerToMove(1);
    CPlayer* first = game->m_pPlayers[1];
    CPlayer* second = game->m_pPlayers[2];
    if (first->m_pProfile) first->m_pProfile->m_bHuman = 1;
    if (second->m_pProfile) second->m_pProfile->m_bHuman = 0;
    // The kinds are assigned after both resets, so the human and computer roles are the last word
    // on each player. A player without a profile still gets its kind.
    first->ResetForNewGame();
    second->ResetForNewGame();
    game->m_pCurrentPlayer = first;
    first->m_nKind = kPlayerHuman;
    second->m_nKind = kPlayerComputer;
}

// Takes two buttons away and lowers shuffle with its pressed picture. As the drop adds up, it
// should run once per loaded scene; ReloadBoardScene calls it right after a load.
void RemoveSolvePositionButtons() {
    HideSceneObject(kSlotExchange);
    HideSceneObject(kSlotPass);
    LowerSceneObjects({kSlotShuffle, kSlotPressed + kSlotShuffle});
}
