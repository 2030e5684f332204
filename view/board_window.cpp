// The board window: the child of the room window that shows the 3D board view and takes the
// player's mouse on the board, the rack and the working area (tile and word drags, tiles sent
// back, the rack buttons, frames moved), the keyboard word entry and the room buttons' commands.
#include "view/board_window.h"

#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/turn_classic.h"
#include "platform/gravik/engine.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/game_panels.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace {

constexpr int kBoardWindowExtraBytes = 24;
// Both numbers lie in the WM_APP range (0x8000 to 0xBFFF), so they do not clash with the system's
// own messages. The window procedure answers them with a fixed result and does no other work.
constexpr UINT kGameChangedMessage = 0x8103;
constexpr UINT kDisplayChangedMessage = 0x8114;
constexpr char kClickSound[] = "SBouOK1.wav";

// The board view's frames go into the board window.
void PresentIntoBoardWindow(HWND window, const RenderTarget* target, void*) {
    // This runs as the present hook that CreateBoardWindow sets, so it checks the window and the
    // pixels for itself before it touches a device context.
    if (!window || !target || !target->pixels) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The bitmap is described as one stride wide, in pixels, so that rows with padding line up.
    // The copy below then takes just target->width pixels of each row.
    info.bmiHeader.biWidth = target->stride;
    // A negative height marks the bitmap as top-down, with its first row at the top. With a
    // positive height the picture would appear upside down.
    info.bmiHeader.biHeight = -target->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(window);
    if (!dc) return;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(target->width), static_cast<DWORD>(target->height), 0, 0, 0,
                      static_cast<UINT>(target->height), target->pixels, &info, DIB_RGB_COLORS);
    ReleaseDC(window, dc);
}

// In these activities the tiles do not react to the mouse. A frame can still be dragged, because
// LeftButtonDown catches it before it asks this question.
bool IsClassRoomReadingActivity(CGame* game) {
    return GetCurrentRoom() == kRoomClass &&
           (game->m_nGameType == kGameRules || game->m_nGameType == kGameHints || game->m_nListKind == 1 ||
            game->m_nListKind == 2);
}

// An exercise follows its own rules in the mouse handlers: BoardInputAllowed is not asked for tile
// drags, tiles of played words cannot be dragged, and the letter counts are not corrected after a
// drag.
bool IsClassRoomExercise(CGame* game) {
    return GetCurrentRoom() == kRoomClass && game->m_nGameType == kGameExercises;
}

// The grid whose surface object is the one hit, or none.
CTileGrid3D* GridOfObject(const BoardGrids& grids, const sObject* object) {
    for (CTileGrid3D* grid : {grids.board, grids.rack, grids.work})
        if (grid && object && grid->GetBoundObject() == object) return grid;
    return nullptr;
}

bool IsOver(CTileGrid3D* grid, int x, int y) {
    return grid && IsPointOverObject(grid->GetBoundObject(), x, y);
}

// The value -1 stands for no button, so RackButtonUp has to read the armed button before it calls
// this.
void ForgetRackButtonPress() {
    g_BoardInput.rackButtonArmed = false;
    g_BoardInput.armedRackButton = -1;
}

// This resets flags and the orientation but leaves the drag group and its source alone. Callers
// settle the tiles first, with ClearDragGroup or EmptyDragGroup.
void ForgetDragStates() {
    g_BoardInput.tilesMoved = false;
    g_BoardInput.tileDragged = false;
    g_BoardInput.draggedFromRack = false;
    SetDragOrientation(0);
    g_BoardInput.rightDragState = 0;
}

// Unlike ClearDragGroup, this releases no tile objects. It suits a press without movement, where
// the tile was never lifted and its object still belongs to the square. One is the resting value
// of dragCount, even with no tile held.
void EmptyDragGroup() {
    for (int i = 0; i < kDragGroupSize; ++i) g_BoardInput.dragGroup[i].letter = kCellEmpty;
    g_BoardInput.dragCount = 1;
}

// A copy of a played tile is never counted by a grid: where the grid operations counted one, the
// count goes back.
void UncountLetter(CTileGrid3D* grid, uint8_t letter) {
    // The index is -1 for a value below 'A', which has no counter, and then nothing is counted
    // down.
    int index = LetterCounterIndex(letter);
    if (grid && index >= 0) grid->DecrementLetterCount(index);
}

void RenderAndPresent() {
    RenderBoardView(0);
    PresentBoardView();
}

// ---- the left button

LRESULT LeftButtonDown(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    // Taking the focus brings the following key presses to this window, for the word entry and for
    // moving a frame with the arrows.
    SetFocus(window);
    // A left press during a right-button drag starts nothing. Its release is what turns the
    // dragged word, in LeftButtonUp.
    if (wParam & MK_RBUTTON) return 0;
    BoardGrids grids = CurrentBoardGrids();
    int isButton = 0, button = -1;
    sObject* hit = PickSceneObject(x, y, &isButton, &button);
    if (hit && !isButton) {
        CTileGrid3D* target = GridOfObject(grids, hit);
        if (!target && !g_BoardInput.exchangeDialogOpen) {
            // A frame: it follows the mouse.
            SetCapture(window);
            SetDragStart(x, y);
            SetDragListEntry(hit, 0);
            g_BoardInput.objectDrag = true;
            g_BoardInput.objectDragPoint = POINT{x, y};
        }
        // This test and the next come after the frame has been caught, so frames can be moved even
        // when the tiles may not be touched.
        if (IsClassRoomReadingActivity(game)) return 0;
        if (GetCurrentRoom() != kRoomClass && !BoardInputAllowed(game))
            return DefWindowProcA(window, WM_LBUTTONDOWN, wParam, MAKELPARAM(x, y));
        if (!target) return DefWindowProcA(window, WM_LBUTTONDOWN, wParam, MAKELPARAM(x, y));
        TileCell* cell = target->CellAtPoint(x, y);
        if (!cell) return 1;
        // While the exchange dialog is open, a click on a rack tile moves it to the dialog's grid
        // at once, without a drag. Clicks on other cells are swallowed.
        if (g_BoardInput.exchangeDialogOpen) {
            if (target == grids.rack && CellHoldsTile(cell->letter)) {
                // The copy is taken before StashTile works on the cell, so the exchange grid
                // receives the tile as it was on the rack.
                TileCell copy = *cell;
                if (target->StashTile(cell) && g_BoardInput.exchangeGrid)
                    g_BoardInput.exchangeGrid->PlaceInFirstFreeCell(&copy);
                target->Refresh(1);
                if (g_BoardInput.exchangeGrid && g_BoardInput.exchangeGrid->GetWindow())
                    InvalidateRect(g_BoardInput.exchangeGrid->GetWindow(), nullptr, TRUE);
                RenderAndPresent();
            }
            return 1;
        }
        // A click on a board square without a tile starts the keyboard entry there instead of a
        // drag.
        if (target == grids.board && !CellHoldsTile(cell->letter)) {
            PlaceEntryArrow(cell, x, y);
            return 1;
        }
        bool playedTile = target == grids.board && !target->IsSquareFree(cell);
        if (CellHoldsTile(cell->letter) && !(playedTile && IsClassRoomExercise(game))) {
            // With the capture held, the moves and the release still arrive here when the pointer
            // leaves the window. MouseMove treats a lost capture as the end of the drag.
            SetCapture(window);
            target->BeginCellDrag(cell, x, y);
            // The group copies the cell after the drag has begun and before PlaceTile below gives
            // the square another object. It thus keeps the object that follows the pointer, which
            // is the one to release later.
            g_BoardInput.dragGroup[0] = *cell;
            g_BoardInput.dragCount = 1;
            g_BoardInput.dragSource = target;
            // At this point the press may still turn out to be a click. The source grid keeps its
            // tile until the first mouse move, which lifts it and sets tilesMoved.
            g_BoardInput.tileDragged = true;
            g_BoardInput.draggedFromRack = target == grids.rack;
            if (playedTile) {
                // The played tile stays on its square with an object of its own; the one under
                // the pointer is the copy being dragged.
                target->PlaceTile(cell->letter, cell->position, 1);
                g_BoardInput.playedTileCopy = true;
            }
            // The word entry loses its cursor, so typing does not go on from a square that the
            // drag may change.
            ResetEntryCursor(&g_BoardInput.entry);
        }
        return 1;
    }
    // A rack button, or nothing.
    if (BoardInputAllowed(game) && !g_BoardInput.exchangeDialogOpen && isButton) {
        // In a duplicate game the exchange button cannot be pressed: it is neither armed nor
        // highlighted, and the release finds no armed button.
        if (button == kSlotExchange && game->m_nGameType == kGameDuplicate) {
            ForgetRackButtonPress();
        } else {
            g_BoardInput.rackButtonArmed = true;
            g_BoardInput.armedRackButton = button;
            // The button acts on release, so the capture makes sure that the release is seen even
            // outside the window and the highlight can be removed.
            SetCapture(window);
            HighlightRackButton(button);
        }
    } else {
        ForgetRackButtonPress();
    }
    return DefWindowProcA(window, WM_LBUTTONDOWN, wParam, MAKELPARAM(x, y));
}

// The drop of the drag group on a grid's square.
void DropGroup(CTileGrid3D* target, uint16_t position) {
    // Just the first tile of the group is handled here, since LeftButtonUp sends back a group of
    // several before it gets this far.
    CTileGrid3D* source = g_BoardInput.dragSource;
    if (!source) return;
    BoardGrids grids = CurrentBoardGrids();
    // A tile whose owner is the board belongs to a played word. Dragged from the working area to
    // the board, it is not laid, because the board still has the original, and the copy is simply
    // dropped.
    bool copyOfPlayed = grids.board && g_BoardInput.dragGroup[0].owner == grids.board;
    if (!(source == grids.work && target == grids.board && copyOfPlayed)) {
        // When the square refuses the tile, it goes back to the square it was taken from.
        if (!target->PlaceCell(&g_BoardInput.dragGroup[0], position)) ReturnDragGroup(g_BoardInput.dragGroup);
    }
    // This also sets dragSource to null, so a caller that needs the source afterwards must have
    // saved it.
    ClearDragGroup(g_BoardInput.dragGroup);
}

// The rack button released: its command when released on its own pressed look.
LRESULT RackButtonUp(HWND window, int x, int y, CGame* game, bool exercise) {
    // The number is saved first, because forgetting the press resets it to -1.
    int button = g_BoardInput.armedRackButton;
    ForgetRackButtonPress();
    // The pick is made while the button is still highlighted, since the object hit must be the one
    // in slot kSlotPressed + button. The second call rules out a match of null with null, when
    // nothing is hit and the slot is empty.
    bool counts = button >= 0 && PickObject(x, y) == GetSceneObject(kSlotPressed + button) && PickObject(x, y);
    ReleaseCapture();
    UnhighlightRackButton(button);
    if (counts) {
        PlaySoundEffect(kClickSound, 0);
        if (!exercise) {
            // A command of zero means that the button has nothing to do, and the pending command
            // is then left as it is.
            if (GameCommand command = RackButtonCommand(game, button)) SetPendingCommand(command);
        } else {
            // The exercise's buttons run at once.
            struct ExerciseButton {
                int place;
                void (*run)(CGame*);
                int refusal;
            };
            static const ExerciseButton kExerciseButtons[] = {
                {kSlotCancel, [](CGame* g) { ResetPlacement(g); }, kTextNothingToCancel},
                {kSlotEvaluate, [](CGame* g) { EvaluatePlacedWord(g); }, kTextNoWordToEvaluate},
                {kSlotPlay, [](CGame* g) { PlayPlacedWord(g); }, kTextNoNewWord},
            };
            for (const ExerciseButton& b : kExerciseButtons) {
                if (b.place != button) continue;
                // All three buttons need a tile placed this turn. Without one, the button's own
                // refusal text is shown. A button that is not in the table just clicks.
                if (g_BoardInput.tilesPlaced)
                    b.run(game);
                else
                    ShowMessageBox(LoadText2(b.refusal), MB_OK);
            }
        }
    }
    return DefWindowProcA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The target grid of a left-button release.
CTileGrid3D* ReleaseTarget(const BoardGrids& grids, int x, int y, bool exercise) {
    if (IsOver(grids.board, x, y)) return grids.board;
    // Outside an exercise, the rack does not accept a tile of a played word. Such a release falls
    // through to the working area test and then counts as a release on nothing, which gives the
    // tile back.
    if (IsOver(grids.rack, x, y) &&
        (exercise || !(grids.board && g_BoardInput.dragGroup[0].owner == grids.board)))
        return grids.rack;
    if (IsOver(grids.work, x, y)) return grids.work;
    return nullptr;
}

LRESULT LeftButtonUp(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    bool exercise = IsClassRoomExercise(game);
    if (g_BoardInput.rackButtonArmed) return RackButtonUp(window, x, y, game, exercise);
    // A frame drag is ended before the input test below, so the frame is let go even if the turn
    // has passed to a player who blocks the board.
    if (g_BoardInput.objectDrag) {
        ReleaseCapture();
        g_BoardInput.objectDrag = false;
        EndObjectDrag(0, 0, 0);
        return DefWindowProcA(window, WM_LBUTTONUP, wParam, MAKELPARAM(x, y));
    }
    if (!exercise && !BoardInputAllowed(game)) return DefWindowProcA(window, WM_LBUTTONUP, wParam, MAKELPARAM(x, y));
    // A left click during a right-button drag turns the word between across and down, but only
    // once the word has moved (state 2). It returns before ReleaseCapture, so the right-button
    // drag goes on.
    if ((wParam & MK_RBUTTON) && g_BoardInput.rightDragState) {
        if (g_BoardInput.rightDragState == 2) ToggleDragOrientation();
        return 0;
    }
    ReleaseCapture();
    BoardGrids grids = CurrentBoardGrids();
    CTileGrid3D* target = ReleaseTarget(grids, x, y, exercise);
    if (target && target == grids.work && !exercise && game->m_nSubMode == kSubModeAnagram) {
        // The anagram's working area takes no tile.
        GiveDragBack();
        return DefWindowProcA(window, WM_LBUTTONUP, wParam, MAKELPARAM(x, y));
    }
    if (!target) {
        if (g_BoardInput.tileDragged) {
            // The letter and the two cases are noted now, because GiveDragBack empties the group
            // and forgets its source.
            uint8_t letter = g_BoardInput.dragGroup[0].letter;
            bool copyOfPlayed = g_BoardInput.playedTileCopy;
            bool playedFromWork = grids.board && g_BoardInput.dragGroup[0].owner == grids.board &&
                                  g_BoardInput.dragSource == grids.work;
            GiveDragBack();
            if (!exercise) {
                // Putting the tile back goes through the source's PlaceCell. A played tile's
                // letter must then be taken off the count of the grid it returned to: the board
                // for a copy made there, the working area for one lying there.
                if (copyOfPlayed)
                    UncountLetter(grids.board, letter);
                else if (playedFromWork)
                    UncountLetter(grids.work, letter);
            }
            g_BoardInput.playedTileCopy = false;
            if (GetFocus() != window) RenderAndPresent();
        }
        return DefWindowProcA(window, WM_LBUTTONUP, wParam, MAKELPARAM(x, y));
    }
    if (!g_BoardInput.tileDragged) return DefWindowProcA(window, WM_LBUTTONUP, wParam, MAKELPARAM(x, y));
    // The position starts as the no-cell value, so a release over a grid but between its squares
    // is recognised below.
    uint16_t position = kNoCellPosition;
    target->ScreenToCell(x, y, &position);
    // A word of several tiles is laid by the right button's release, so a group of more than one
    // goes back here, as does a tile released on no square.
    if (position == kNoCellPosition || g_BoardInput.dragCount > 1) {
        // Without a move the tiles were never taken from the source, and placing them again would
        // be wrong. After a move the source is empty there, and they must be returned.
        if (!g_BoardInput.tilesMoved) {
            EndObjectDrag(0, 0, 0);
            EmptyDragGroup();
        } else {
            ReturnDragGroup(g_BoardInput.dragGroup);
            ClearDragGroup(g_BoardInput.dragGroup);
            ReleaseDraggedTiles();
        }
        ForgetDragStates();
        return 0;
    }
    uint8_t letter = g_BoardInput.dragGroup[0].letter;
    if (!g_BoardInput.tilesMoved) {
        // A click on a tile changes nothing.
        EndObjectDrag(0, 0, 0);
        // The press had already given the played tile's square a second object. The copy's object
        // is released here, or it would stay in the scene with no square of its own.
        if (g_BoardInput.playedTileCopy) {
            g_BoardInput.playedTileCopy = false;
            if (g_BoardInput.dragSource)
                ReleaseTileObject(g_BoardInput.dragSource->GetBoundObject(),
                                  &g_BoardInput.dragGroup[0].tileObject, 0);
            if (!exercise) UncountLetter(target, letter);
        }
        EmptyDragGroup();
    } else {
        // These three are read before DropGroup, which ends by clearing the group and setting
        // dragSource to null.
        CTileGrid3D* source = g_BoardInput.dragSource;
        bool ownedByBoard = grids.board && g_BoardInput.dragGroup[0].owner == grids.board;
        bool copyOfPlayed = g_BoardInput.playedTileCopy;
        EndObjectDrag(0, 0, 0);
        DropGroup(target, position);
        g_BoardInput.tilesMoved = false;
        if (!exercise) {
            // A played tile's copy that was moved within the working area was counted again by its
            // new square, so one count is taken off.
            if (!copyOfPlayed && source == target && ownedByBoard) UncountLetter(target, letter);
            // For a copy taken from the board, the board's count is corrected wherever it lands,
            // and the receiving grid's too if it is another one. Dropped on the working area, the
            // letter is taken off both; dropped on the board, it is taken off once.
            if (copyOfPlayed) {
                if (target != grids.board) UncountLetter(target, letter);
                UncountLetter(grids.board, letter);
            }
        }
        g_BoardInput.playedTileCopy = false;
        if (!exercise && game->m_nGameType == kGameSolvePosition) {
            // The solve-position panel and the mentor follow what was set up.
            if (target == grids.work) EnablePaneControl(PANE_SOLVE_POSITION, kSolveNewBoardButton, true);
            if (target == grids.rack) {
                CPlayer* first = game->m_pPlayers[1];
                // The first player's rack is rebuilt from the cells, so that the game's data
                // matches what is shown on the rack.
                SetRackFromCells(first, grids.rack);
                int rackTiles = grids.rack->CountTiles();
                int onBoard = game->CountBoardTiles();
                int opponent = CountOpponentRackTiles();
                int left = game->m_Bag.m_nTilesLeft;
                // The first case is an endgame with 1 to 7 tiles outside the board and the rack: a
                // rack of 5, a bag of 3 and an opponent's 2 give 5, which passes if the position
                // is valid. The second needs a full rack of 7, a bag that is not empty, a board
                // showing just the counted tiles, and an opponent with 0 or 7 tiles.
                bool enable = (rackTiles > 0 && left + opponent >= 1 && left + opponent <= 7 &&
                               g_BoardInput.solvePositionValid) ||
                              (rackTiles == 7 && left > 0 && grids.board &&
                               grids.board->CountTiles() == onBoard && (opponent == 0 || opponent == 7));
                if (enable) {
                    EnableMentorButtons(true);
                    EnablePaneControl(PANE_SOLVE_POSITION, kSolveNewRacksButton, true);
                }
            }
        }
    }
    g_BoardInput.tileDragged = false;
    return 0;
}

} // namespace

// ---- the mouse move

void LiftDragFromSource() {
    // MouseMove calls this on each move of a tile drag. The source's pickup group serves as the
    // mark: filled means that the tiles still lie on their squares, empty means that they have
    // been lifted.
    CTileGrid3D* source = g_BoardInput.dragSource;
    if (!source) return;
    TileCell* group = source->GetPickupGroup();
    if (group[0].letter == kCellEmpty) return; // lifted by an earlier move
    BoardGrids grids = CurrentBoardGrids();
    if (source != grids.work) {
        // A played tile dragged from the board is a copy, so its square keeps the original.
        bool playedStays =
            grids.board && g_BoardInput.dragGroup[0].owner == grids.board && source == grids.board;
        if (!playedStays) source->TakeTileAt(group[0].position);
    } else {
        for (int i = 0; i < g_BoardInput.dragCount && i < kPickupGroupSize && group[i].letter; ++i)
            source->TakeTileAt(group[i].position);
    }
    // Emptying the group makes later calls return early. LayWordOnBoard also reads the empty group
    // as proof that the word has left its squares.
    source->ClearPickupGroup();
}

namespace {

LRESULT MouseMove(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    if (!g_BoardInput.tileDragged && !g_BoardInput.objectDrag)
        return DefWindowProcA(window, WM_MOUSEMOVE, wParam, MAKELPARAM(x, y));
    if (GetCapture() != window && g_BoardInput.tilesMoved) {
        // The capture went elsewhere during a drag: the drag ends and its tiles go back.
        GiveDragBack();
        g_BoardInput.playedTileCopy = false;
        return 1;
    }
    // The picture follows the pointer before the input test, so a frame can be moved while another
    // player has the turn.
    MoveDragGroup(x, y, g_BoardInput.tileDragged ? 1 : 0);
    // The arrow keys in KeyDown continue a frame's movement from this point.
    g_BoardInput.objectDragPoint = POINT{x, y};
    if (GetCurrentRoom() != kRoomClass && !BoardInputAllowed(game))
        return DefWindowProcA(window, WM_MOUSEMOVE, wParam, MAKELPARAM(x, y));
    if (g_BoardInput.tileDragged) {
        LiftDragFromSource();
        g_BoardInput.tilesMoved = true;
        // State 1 is a right-button drag that has not moved, state 2 one that has. A left click
        // turns the word in state 2 alone.
        if (g_BoardInput.rightDragState == 1) g_BoardInput.rightDragState = 2;
    }
    MSG pending;
    // Moves that queued up while this one was handled are thrown away. The drag then jumps to the
    // pointer's next place instead of trailing through old positions.
    while (PeekMessageA(&pending, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE | PM_NOYIELD)) {
    }
    return 0;
}

// ---- the right button

void ClearSolveMarks(uint16_t position) {
    // Both lookups give null for a square off the board, and there is then nothing to clear.
    if (uint8_t* typed = TypedMark(CellRow(position), CellColumn(position))) *typed = 0;
    if (uint8_t* kept = KeptMark(CellRow(position), CellColumn(position))) *kept = 0;
}

LRESULT RightButtonDown(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    if (IsClassRoomReadingActivity(game)) return 0;
    if (!IsClassRoomExercise(game) && !BoardInputAllowed(game))
        return DefWindowProcA(window, WM_RBUTTONDOWN, wParam, MAKELPARAM(x, y));
    if (wParam & MK_LBUTTON) return DefWindowProcA(window, WM_RBUTTONDOWN, wParam, MAKELPARAM(x, y));
    SetFocus(window);
    BoardGrids grids = CurrentBoardGrids();
    bool solve = game->m_nGameType == kGameSolvePosition;
    if (IsOver(grids.work, x, y)) {
        TileCell* cell = grids.work->CellAtPoint(x, y);
        if (!cell) return 1;
        // A word is picked up only at its first tile.
        int column = CellColumn(cell->position);
        // The column test keeps position - 1 within the row. In column 0 it would be a cell of the
        // row above.
        if (column > 0 && CellHoldsTile(grids.work->CellAt(cell->position - 1)->letter)) return 1;
        if (!CellHoldsTile(cell->letter)) return 1;
        int count = grids.work->PickUpWord(cell, x, y);
        // The right button drags words of two tiles or more. A single tile is left to the left
        // button.
        if (count > 1) {
            TileCell* group = grids.work->GetPickupGroup();
            for (int i = 0; i < count && i < kDragGroupSize; ++i) g_BoardInput.dragGroup[i] = group[i];
            g_BoardInput.dragCount = count < kDragGroupSize ? count : kDragGroupSize;
            g_BoardInput.dragSource = grids.work;
            g_BoardInput.tileDragged = true;
            g_BoardInput.draggedFromRack = false;
            SetCapture(window);
            g_BoardInput.rightDragState = 1;
            ResetEntryCursor(&g_BoardInput.entry);
        }
        return 1;
    }
    if (IsOver(grids.board, x, y)) {
        TileCell* cell = grids.board->CellAtPoint(x, y);
        // A tile owned by the board belongs to a played word and stays. What passes this test was
        // placed during the turn.
        if (!cell || !CellHoldsTile(cell->letter) || cell->owner == grids.board) return 1;
        // A tile placed this turn goes back where it came from.
        TileCell tile = *cell;
        bool gone = true;
        // A tile without an owner goes back to the bag in its bag form, so a blank that stood for
        // a letter becomes an open blank again. Any other tile returns to the place it had in its
        // own grid.
        if (!tile.owner) {
            char letter = BagLetterOf(tile.letter);
            game->m_Bag.ReturnTiles(&letter, 1, game);
        } else if (!static_cast<CTileGrid3D*>(tile.owner)->ReturnCellHome(&tile, tile.home)) {
            // Nowhere to put it back: it keeps its square, and nothing is lost.
            ShowMessageBoxOver(LoadText2(kTextTileNotPutBack), MB_OK, window);
            gone = false;
        }
        if (gone) {
            // The square is emptied only after the tile has found its place elsewhere, so it
            // cannot be lost between the two steps. The copy in tile still gives the position for
            // the marks below.
            grids.board->TakeCellTile(cell);
            ResetEntryCursor(&g_BoardInput.entry);
            ReleaseDraggedTiles();
        }
        if (solve && gone) {
            ClearSolveMarks(tile.position);
            RedrawSolvePanel();
            CPlayer* first = game->m_pPlayers[1];
            // The mentor works from an empty board with a full rack here, so its buttons need no
            // tiles on the board or in the working area and as many on the rack as it has columns.
            bool empty = grids.board->CountTiles() + (grids.work ? grids.work->CountTiles() : 0) == 0;
            EnableMentorButtons(empty && grids.rack && first && first->m_nTiles == grids.rack->Columns());
        }
        return 1;
    }
    // Taking a tile off the rack with the right button belongs to setting up a position. In other
    // games the press is left to Windows.
    if (!solve) return DefWindowProcA(window, WM_RBUTTONDOWN, wParam, MAKELPARAM(x, y));
    if (IsOver(grids.rack, x, y)) {
        TileCell* cell = grids.rack->CellAtPoint(x, y);
        if (cell && CellHoldsTile(cell->letter)) {
            // The letter is read before the cell is emptied two lines below.
            char letter = BagLetterOf(cell->letter);
            game->m_Bag.ReturnTiles(&letter, 1, game);
            grids.rack->TakeCellTile(cell);
            CPlayer* first = game->m_pPlayers[1];
            CPlayer* second = game->m_pPlayers[2];
            // The player's rack is rebuilt after the tile has left its cell, so the count tested
            // below is the new one.
            SetRackFromCells(first, grids.rack);
            RedrawSolvePanel();
            // More than 7 tiles outside the board and the first rack is no longer an endgame. A
            // bag of 6 with 2 on the second rack gives 8 and turns the mentor off, while 5 and 2
            // give 7 and leave it on.
            if (first && first->m_nTiles > 0 && game->m_Bag.m_nTilesLeft + (second ? second->m_nTiles : 0) > 7) {
                PostMentorRefresh();
                EnableMentorButtons(false);
            }
            if (grids.rack->CountTiles() == 0 && CountOpponentRackTiles() == 0)
                EnablePaneControl(PANE_SOLVE_POSITION, kSolveNewRacksButton, false);
        }
    }
    return 1;
}

} // namespace

// Lays the dragged word on the board from the given square, all of it or none: if one tile is
// refused, those already laid are taken up and the whole group returns to the working area.
void LayWordOnBoard(CTileGrid3D* board, uint16_t position) {
    CTileGrid3D* source = g_BoardInput.dragSource;
    if (!source) return;
    BoardGrids grids = CurrentBoardGrids();
    // The word must have been lifted from the working area and released on a real square. A right
    // click without a move, or a release between squares, sends the group back.
    if (source->GetPickupGroup()[0].letter == kCellEmpty && source == grids.work && position != kNoCellPosition) {
        // Positions step by 1 along a row and by 256 down a column. From 0x0305 the next square is
        // 0x0306 across and 0x0405 down.
        int step = GetDragOrientation() ? 256 : 1;
        for (int i = 0; i < g_BoardInput.dragCount && CellHoldsTile(g_BoardInput.dragGroup[i].letter); ++i) {
            int square = position + i * step;
            // The column may not fall below that of the first square, which catches a word running
            // over the end of its row: 0x03FF plus 1 is 0x0400, column 0 of the next row. The
            // 0xFFFF limit stops a downward word before the 16-bit position wraps to the top.
            bool placed = CellColumn(static_cast<uint16_t>(square)) >= CellColumn(position) &&
                          square <= 0xFFFF &&
                          board->PlaceCell(&g_BoardInput.dragGroup[i], static_cast<uint16_t>(square));
            if (!placed) {
                for (int k = 0; k < i; ++k) {
                    uint16_t laid = static_cast<uint16_t>(position + k * step);
                    // A square whose cell is owned by the board holds a played tile and is left as
                    // it is. The others were filled by this loop and are emptied.
                    if (board->CellAt(laid)->owner != board) board->RemoveTile(laid);
                }
                ReturnDragGroup(g_BoardInput.dragGroup);
                break;
            }
        }
    } else {
        ReturnDragGroup(g_BoardInput.dragGroup);
    }
    ClearDragGroup(g_BoardInput.dragGroup);
}

namespace {

LRESULT RightButtonUp(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    if (IsClassRoomReadingActivity(game)) return 0;
    if (!IsClassRoomExercise(game) && !BoardInputAllowed(game))
        return DefWindowProcA(window, WM_RBUTTONUP, wParam, MAKELPARAM(x, y));
    // The release counts only for a drag that the right button began, and not while the left
    // button is still held.
    if (!g_BoardInput.rightDragState || (wParam & MK_LBUTTON))
        return DefWindowProcA(window, WM_RBUTTONUP, wParam, MAKELPARAM(x, y));
    ReleaseCapture();
    g_BoardInput.rightDragState = 0;
    BoardGrids grids = CurrentBoardGrids();
    if (IsOver(grids.board, x, y)) {
        uint16_t position = kNoCellPosition;
        grids.board->ScreenToCell(x, y, &position);
        // The drag of the objects ends before the word is laid, and LayWordOnBoard still finds the
        // group and its source in g_BoardInput.
        EndObjectDrag(0, 0, 0);
        LayWordOnBoard(grids.board, position);
    } else if (g_BoardInput.tileDragged) {
        if (!g_BoardInput.tilesMoved) {
            EndObjectDrag(0, 0, 0);
            EmptyDragGroup();
        } else {
            // Letters, ownership, count and source are all saved before the group is cleared,
            // since clearing empties the letters, sets the count to 1 and drops the source.
            uint8_t letters[kDragGroupSize] = {};
            bool played[kDragGroupSize] = {};
            int count = g_BoardInput.dragCount;
            for (int i = 0; i < count; ++i) {
                letters[i] = g_BoardInput.dragGroup[i].letter;
                played[i] = grids.board && g_BoardInput.dragGroup[i].owner == grids.board;
            }
            bool fromWork = g_BoardInput.dragSource == grids.work;
            ReturnDragGroup(g_BoardInput.dragGroup);
            ClearDragGroup(g_BoardInput.dragGroup);
            ReleaseDraggedTiles();
            // Tiles of played words went back through PlaceCell and were counted by the working
            // area, so their letters are taken off again. An exercise skips this, as in
            // LeftButtonUp.
            if (fromWork && !IsClassRoomExercise(game))
                for (int i = 0; i < count; ++i)
                    if (played[i]) UncountLetter(grids.work, letters[i]);
        }
    }
    g_BoardInput.tilesMoved = false;
    g_BoardInput.tileDragged = false;
    // The orientation goes back to across only now, because LayWordOnBoard above still needed it.
    SetDragOrientation(0);
    return 1;
}

// ---- the keys

LRESULT KeyDown(HWND window, WPARAM key, LPARAM lParam) {
    // The arrow keys nudge a frame that the mouse is holding. At other times they go straight to
    // Windows.
    if (g_BoardInput.objectDrag) {
        // One press moves 1/256 of the screen width, rounded down: 4 pixels on a screen 1024 wide,
        // 7 on one 1920 wide.
        int step = GetScreenWidth() / 256;
        struct Arrow {
            WPARAM key;
            int dx, dy;
        };
        static const Arrow kArrows[] = {{VK_LEFT, -1, 0}, {VK_UP, 0, -1}, {VK_RIGHT, 1, 0}, {VK_DOWN, 0, 1}};
        for (const Arrow& a : kArrows) {
            if (a.key != key) continue;
            g_BoardInput.objectDragPoint.x += a.dx * step;
            g_BoardInput.objectDragPoint.y += a.dy * step;
            MoveDragGroup(g_BoardInput.objectDragPoint.x, g_BoardInput.objectDragPoint.y,
                          g_BoardInput.tileDragged ? 1 : 0);
        }
    }
    return DefWindowProcA(window, WM_KEYDOWN, key, lParam);
}

} // namespace

// ---- shared with the keyboard entry and the CrossAgrams procedure

BoardGrids CurrentBoardGrids() {
    RoomContext* room = GetRoomContext(GetCurrentRoom());
    // A room without a context gives three null grids, so callers test a grid before they use it.
    if (!room) return BoardGrids{nullptr, nullptr, nullptr};
    return BoardGrids{room->boardGrid, room->rackGrid, room->workGrid};
}

// Capitals are blanks that stand for a letter, and they all share counter 0. Characters above 'Z'
// have a counter each, and those below 'A' have none: 'Q' gives 0 and '5' gives -1.
int LetterCounterIndex(uint8_t letter) {
    if (letter >= 'A' && letter <= 'Z') return 0;
    if (letter > 'Z') return letter - kBlankCounter;
    return -1;
}

// The bag does not know which letter a blank stood for, so 'Q' returns to it as an open blank,
// while a character outside 'A' to 'Z' is passed on as it is.
char BagLetterOf(uint8_t letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(kCellOpenBlank) : static_cast<char>(letter);
}

// The marks lie row by row in one array, so row 2, column 3 is entry 2 * kFullBoardSide + 3. Off
// the board the result is null, which the caller must test.
uint8_t* TypedMark(int row, int column) {
    if (row < 0 || row >= kFullBoardSide || column < 0 || column >= kFullBoardSide) return nullptr;
    return &g_BoardInput.typedSquares[row * kFullBoardSide + column];
}

uint8_t* KeptMark(int row, int column) {
    if (row < 0 || row >= kFullBoardSide || column < 0 || column >= kFullBoardSide) return nullptr;
    return &g_BoardInput.keptSquares[row * kFullBoardSide + column];
}

// A pane that is not open, or lacks the control, is passed over, so callers need not check which
// panels are shown.
void EnablePaneControl(int pane, int control, bool enable) {
    if (HWND panel = GetPaneWindow(pane))
        if (HWND item = GetDlgItem(panel, control)) EnableWindow(item, enable ? TRUE : FALSE);
}

void EnableMentorButtons(bool enable) {
    for (int control : {kMentorFiveButton, kMentorMoveButton, kMentorAdviceButton, kMentorAllButton})
        EnablePaneControl(PANE_MENTOR, control, enable);
}

// The message is posted, not sent, so the mentor handles it after the current mouse message is
// finished and the buttons have been set.
void PostMentorRefresh() {
    if (HWND mentor = GetPaneWindow(PANE_MENTOR)) PostMessageA(mentor, kPositionChangedMessage, 0, 0);
}

// The panel is just marked for repainting. It is drawn when its own paint message comes, after the
// caller has finished its changes.
void RedrawSolvePanel() {
    if (HWND panel = GetPaneWindow(PANE_SOLVE_POSITION))
        RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void SetRackFromCells(CPlayer* player, CTileGrid3D* rack) {
    if (!player || !rack) return;
    char text[kRackBufferSize] = {};
    // One byte of the buffer is kept for the closing zero, however many columns the rack has.
    int places = rack->Columns() < kRackBufferSize - 1 ? rack->Columns() : kRackBufferSize - 1;
    for (int i = 0; i < places; ++i) {
        uint8_t letter = rack->GetCells()[i].letter;
        // An empty cell becomes a filler character, so the tiles after a gap keep their places in
        // the text.
        text[i] = CellHoldsTile(letter) ? static_cast<char>(letter) : static_cast<char>(kCellFillSkip);
    }
    player->SetRack(text);
    // The rack at the start of the turn is set to the same tiles. Otherwise it would still
    // describe the rack before the position was changed.
    std::memcpy(player->m_RackAtTurnStart, player->m_Rack, sizeof player->m_Rack);
}

// The order matters: the tiles are returned first, because that needs the source and the count,
// and clearing the group resets both.
void GiveDragBack() {
    ReturnDragGroup(g_BoardInput.dragGroup);
    ClearDragGroup(g_BoardInput.dragGroup);
    ReleaseDraggedTiles();
    ForgetDragStates();
}

// ---- the board window's services

bool BoardInputAllowed(CGame* game) {
    if (!game || (game->m_nState != kGamePlaying && game->m_nState != kGamePaused)) return false;
    CPlayer* mover = game->CurrentPlayer();
    CPlayer* firstHuman = game->FirstHumanPlayer();
    // A computer's turn closes the board to the mouse, except when the first human player has run
    // out of time.
    if (game->IsComputer(mover) && !(firstHuman && firstHuman->m_bTimeOver)) return false;
    // In a duplicate game the board is also closed while the player on turn is a remote one.
    return !(game->m_nGameType == kGameDuplicate && game->IsRemote(mover));
}

// Each tile still carries the position it was taken from, so it goes back to its own square. This
// must run before ClearDragGroup and does nothing once the source is null.
void ReturnDragGroup(TileCell* group) {
    CTileGrid3D* source = g_BoardInput.dragSource;
    if (!source || !group) return;
    for (int i = 0; i < g_BoardInput.dragCount && i < kDragGroupSize; ++i)
        if (group[i].letter != kCellEmpty) source->PlaceCell(&group[i], group[i].position);
}

void ClearDragGroup(TileCell* group) {
    CTileGrid3D* source = g_BoardInput.dragSource;
    if (group) {
        for (int i = 0; i < g_BoardInput.dragCount && i < kDragGroupSize; ++i) {
            group[i].letter = kCellEmpty;
            // The object is released against the surface of the source grid, so dragSource may be
            // set to null only after this loop.
            ReleaseTileObject(source ? source->GetBoundObject() : nullptr, &group[i].tileObject, 0);
        }
    }
    g_BoardInput.dragCount = 1;
    g_BoardInput.dragSource = nullptr;
    g_BoardInput.tileDragged = false;
}

void GetBoardClientRect() {
    BoardGrids grids = CurrentBoardGrids();
    RECT rect;
    if (grids.board && grids.board->GetWindow()) GetClientRect(grids.board->GetWindow(), &rect);
}

void ClearBoardEditMarks() {
    std::memset(g_BoardInput.typedSquares, 0, sizeof g_BoardInput.typedSquares);
    std::memset(g_BoardInput.keptSquares, 0, sizeof g_BoardInput.keptSquares);
}

void RegisterBoardWindowClass() {
    WNDCLASSA wc = {};
    // Without CS_DBLCLKS, a quick second click arrives as another ordinary button press, and the
    // procedure needs no case for double clicks.
    wc.style = 0;
    wc.lpfnWndProc = BoardWndProc;
    wc.cbWndExtra = kBoardWindowExtraBytes;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kBoardWindowClass;
    RegisterClassA(&wc);
}

HWND CreateBoardWindow(LONG_PTR userValue) {
    HWND window = CreateWindowExA(
        0, kBoardWindowClass, "", WS_CHILD | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
        CW_USEDEFAULT, GetPaneWindow(PANE_ROOM_WINDOW), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return nullptr;
    // The user value and g_hBoardWnd are set after creation has returned, so code that runs during
    // WM_CREATE cannot rely on either.
    SetWindowLongPtrA(window, GWLP_USERDATA, userValue);
    g_hBoardWnd = window;
    Start3DView(window);
    SetPresentHook(PresentIntoBoardWindow, nullptr);
    return window;
}

LRESULT CALLBACK BoardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates have a meaning for the mouse messages alone. They are read as signed
    // numbers, since a captured pointer left of or above the window gives negative ones.
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_CREATE: {
        SetRackButtonState(kRackButtonsNoTiles);
        CGame* game = GetCurrentGame();
        // In a CrossAgrams game the word entry keeps its state when the window is created.
        // Otherwise, and also without a game, it starts with no cursor.
        if (!game || game->m_nGameType != kGameCrossAgrams) {
            g_BoardInput.entry.cursorCell = nullptr;
            ResetEntryCursor(&g_BoardInput.entry);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_DESTROY:
        ShutDown3DView();
        // The handle is cleared only if it is still this window's, so a board window created in
        // the meantime keeps its own.
        if (g_hBoardWnd == window) g_hBoardWnd = nullptr;
        return 0;
    case WM_PAINT:
        BufferSwap();
        // The default handling validates the window after the frame is shown. Without it, Windows
        // would go on sending paint messages.
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Reporting the background as erased stops Windows from clearing it before each frame,
        // which would make the view flicker.
        return 1;
    case WM_WINDOWPOSCHANGED:
        PaneCommand(PANE_SET_RECT_POS, PANE_ROOM_VIEW, lParam);
        LayoutRoomButtons(window);
        // As the default handling is skipped, the window gets no WM_SIZE or WM_MOVE. Work that
        // depends on its size has to be done here.
        return 0;
    case WM_KEYDOWN:
        return KeyDown(window, wParam, lParam);
    case WM_CHAR:
        EnterBoardCharacter(window, static_cast<int>(wParam));
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_COMMAND:
        if (GetCurrentRoom() != kRoomLobby) RunRoomButtonCommand(window, LOWORD(wParam));
        return DefWindowProcA(window, message, wParam, lParam);
    case kGameChangedMessage:
        return 0;
    case kDisplayChangedMessage:
        return 1;
    default:
        break;
    }
    bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                 message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
    // What is left falls into two groups: the five mouse messages, which need a game, and all
    // others, which go to Windows.
    if (!mouse) return DefWindowProcA(window, message, wParam, lParam);
    // Nothing on the board while a tournament plays itself or without a game.
    CGame* game = GetCurrentGame();
    if (IsChampionshipAutoPlaying() || !game) return 0;
    LRESULT result = 0;
    switch (message) {
    case WM_MOUSEMOVE: result = MouseMove(window, wParam, x, y, game); break;
    case WM_LBUTTONDOWN: result = LeftButtonDown(window, wParam, x, y, game); break;
    case WM_LBUTTONUP: result = LeftButtonUp(window, wParam, x, y, game); break;
    case WM_RBUTTONDOWN: result = RightButtonDown(window, wParam, x, y, game); break;
    case WM_RBUTTONUP: result = RightButtonUp(window, wParam, x, y, game); break;
    default: break;
    }
    GetBoardClientRect();
    return result;
}
