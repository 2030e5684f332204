// The board window in a CrossAgrams game: letters typed into the grid at the entry arrow, a word
// chosen by a click, tiles dragged between the working area, the rack and the grid, a placed
// letter taken back, and the two rack buttons (submit the grid, reveal a letter).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/crossagrams.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "platform/gravik/engine.h"
#include "shell/lobby_commands.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/crossagrams_setup.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"

namespace {

// Turns the board window's mouse and keyboard messages into CrossAgrams moves. A left click on an
// open square sets or turns the entry arrow, and typed letters then take tiles from the working
// area or the rack and push the arrow on. A drag spans several messages and lives in g_BoardInput:
// button down records it, mouse move lifts the tiles, button up lays them down or gives them back.
// A right click on a grid letter selects its word and may take the letter back. Submitting a full
// grid marks it, shows a score and offers a new puzzle.
constexpr char kMenuSound[] = "SMenCli1.wav";
constexpr char kNotPutBackText[] =
    "a letter removed from board couldn't be put back in the original grid (no more room apparently) !!";
constexpr int kTextFillEverySquare = 1944;
constexpr int kTextSubmitQuestion = 1945;
constexpr int kTextYourScore = 1946;
constexpr int kTextPlayAgain = 1940;
constexpr int kTextWellDone = 3049;
constexpr int kBackspace = 8;
constexpr int kEnter = 13;

int Side() {
    return g_GameRules.m_nBoardSize;
}

bool IsGridLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsPlaying(CGame* game) {
    return game && game->m_nState == kGamePlaying;
}

// Searches the cells themselves rather than the entry state, so typing depends on an arrow that is
// really on the grid.
bool ArrowOnGrid(CTileGrid3D* board) {
    for (int i = 0; i < board->Rows() * board->Columns(); ++i) {
        uint8_t c = board->GetCells()[i].letter;
        if (c == kCellArrowAcross || c == kCellArrowDown) return true;
    }
    return false;
}

bool Down() {
    return g_BoardInput.entry.direction == kCellArrowDown;
}

// Keeps the fixed coordinate of from and replaces the other one: from row 4, column 7, i = 2 gives
// row 4, column 2 across, or row 2, column 7 down.
uint16_t SquareAlong(uint16_t from, int i) {
    return Down() ? PackCellPosition(i, CellColumn(from)) : PackCellPosition(CellRow(from), i);
}

int Along(uint16_t p) {
    return Down() ? CellRow(p) : CellColumn(p);
}

// The first square of the word the cursor is in, along the entry's direction.
int WordStart(CTileGrid3D* board, uint16_t cursor) {
    int from = Along(cursor);
    // After the last letter of a word the cursor may rest on the black square that stopped it. The
    // search then begins one square earlier, or it would find that black square at once and miss
    // the word.
    if (board->Contains(cursor) && board->CellAt(cursor)->letter == kCellBlackSquare) --from;
    // Walks back to the nearest black square: with one at column 4 and the cursor at column 7, the
    // word starts at 5. With none, it starts at the edge, 0.
    for (int i = from; i >= 0; --i)
        if (board->CellAt(SquareAlong(cursor, i))->letter == kCellBlackSquare) return i + 1;
    return 0;
}

void TakeBack(CGame* game, const BoardGrids& grids) {
    CTileGrid3D* board = grids.board;
    uint16_t cursor = g_BoardInput.entry.cursorCell->position;
    int first = WordStart(board, cursor);
    int at = Along(cursor);
    // On the word's first square there is nothing before the cursor to remove, so only the typing
    // state is ended below.
    if (at > first) {
        // The arrow's own square turns white again before the arrow steps back. A cursor resting
        // past the edge or on a black square has no arrow to remove.
        if (at < Side() && board->CellAt(cursor)->letter != kCellBlackSquare) {
            board->PickUpTile(cursor);
            board->PlaceTile(kCellWhiteSquare, cursor, 0);
        }
        uint16_t square = SquareAlong(cursor, at - 1);
        // Copied because the square is emptied below, while the letter and its owner are still
        // needed to decide where the tile goes.
        TileCell tile = *board->CellAt(square);
        if (tile.owner && tile.owner != board) {
            CTileGrid* home = Down() ? tile.owner : static_cast<CTileGrid*>(grids.work);
            if (home && tile.letter != kCellWhiteSquare) home->PlaceInFirstFreeCell(&tile);
        } else if (IsGridLetter(tile.letter)) {
            // A letter without another grid as owner goes back to the bag, and its typed mark is
            // cleared with it.
            char back = BagLetterOf(tile.letter);
            game->m_Bag.ReturnTiles(&back, 1, game);
            if (uint8_t* mark = TypedMark(CellRow(square), CellColumn(square))) *mark = 0;
        }
        board->TakeTileAt(square);
        board->PlaceMarker(g_BoardInput.entry.direction, square);
        g_BoardInput.entry.cursorCell = board->CellAt(square);
        g_BoardInput.entry.arrowActive = 1;
        // Measured again after the step back, so taking the word's first letter also ends the
        // typing.
        at = Along(square);
    }
    if (at <= first) g_BoardInput.entry.typing = 0;
}

bool FindTile(const BoardGrids& grids, int lower, CTileGrid3D** source, TileCell** found, TileCell* tile) {
    // Tiles in the working area are used before those of the rack, and only when that area owns
    // them; letters merely shown there for a selected word do not qualify.
    if (grids.work)
        for (int c = 0; c < grids.work->Columns(); ++c) {
            TileCell* cell = grids.work->CellAt(PackCellPosition(0, c));
            if (cell->letter == lower && cell->owner == grids.work) {
                *source = grids.work, *found = cell, *tile = *cell;
                return true;
            }
        }
    if (!grids.rack) return false;
    // The whole rack is searched for the real letter before a blank is spent: with a blank in cell
    // 0 and an e in cell 4, typing e takes cell 4.
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 0; c < grids.rack->Columns(); ++c) {
            TileCell* cell = grids.rack->CellAt(PackCellPosition(0, c));
            if ((pass == 0 && cell->letter == lower) || (pass == 1 && cell->letter == kCellOpenBlank)) {
                *source = grids.rack, *found = cell, *tile = *cell;
                // A blank is played as a capital. Only the copy gets the letter; the rack cell
                // stays untouched until the caller takes the tile.
                if (pass == 1) tile->letter = static_cast<uint8_t>(std::toupper(lower));
                return true;
            }
        }
    return false;
}

void TypeLetter(const BoardGrids& grids, int character) {
    CTileGrid3D* board = grids.board;
    if (!g_BoardInput.entry.arrowActive || !g_BoardInput.entry.cursorCell) return;
    CTileGrid3D* source = nullptr;
    TileCell* found = nullptr;
    TileCell tile = {};
    // Without a matching tile or a blank the key does nothing, and the arrow stays where it is.
    if (!FindTile(grids, std::tolower(character), &source, &found, &tile)) return;
    if (!g_BoardInput.entry.typing) {
        // The first letter of an entry records where it began; later letters leave startCell
        // alone.
        g_BoardInput.entry.typing = 1;
        g_BoardInput.entry.startCell = *g_BoardInput.entry.cursorCell;
    }
    uint16_t cursor = g_BoardInput.entry.cursorCell->position;
    // The arrow occupies the square, so it is lifted before the tile goes in, and put back if the
    // tile is refused.
    board->PickUpTile(cursor);
    if (!board->PlaceCell(&tile, cursor)) {
        board->PlaceMarker(g_BoardInput.entry.direction, cursor);
        return;
    }
    if (uint8_t* mark = TypedMark(CellRow(cursor), CellColumn(cursor))) *mark = 1;
    // The source loses its tile only after the grid has accepted it, so a refused placement loses
    // nothing.
    source->TakeCellTile(found);
    if (g_pCrossAgrams) ++g_pCrossAgrams->m_nLettersPlaced;
    // The arrow walks on over the letters already there and stops at a black square or the edge.
    for (int i = Along(cursor) + 1; i <= Side(); ++i) {
        uint16_t square = SquareAlong(cursor, i);
        uint8_t here = board->CellAt(square)->letter;
        // The cursor is parked on the stopping square with arrowActive off, so further letters are
        // ignored by the check at the top.
        if (i == Side() || here == kCellBlackSquare) {
            g_BoardInput.entry.cursorCell = board->CellAt(square);
            g_BoardInput.entry.arrowActive = 0;
            return;
        }
        // A crossing letter is stepped over: after typing at column 3 with letters at 4 and 5, the
        // arrow lands on 6.
        if (IsGridLetter(here)) continue;
        if (board->PlaceTile(g_BoardInput.entry.direction, square, 0)) {
            g_BoardInput.entry.cursorCell = board->CellAt(square);
            return;
        }
    }
}

// ---- the rack buttons

void SubmitGrid(HWND window, CGame* game) {
    BoardGrids grids = CurrentBoardGrids();
    if (!grids.board) return;
    int side = Side(), letters = 0, whites = 0;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            uint8_t here = grids.board->CellAt(PackCellPosition(r, c))->letter;
            letters += IsGridLetter(here);
            // Whatever is not black must hold a letter, so a square with an arrow on it still
            // counts as unfilled: 79 letters on 80 such squares refuse the submission.
            whites += here != kCellBlackSquare;
        }
    if (letters < whites) {
        ShowMessageBoxOver(LoadText2(kTextFillEverySquare), MB_OK, window);
        return;
    }
    if (ShowMessageBoxOver(LoadText2(kTextSubmitQuestion), MB_YESNO | MB_ICONQUESTION, window) != IDYES) return;
    // This changes the case of letters in the grid itself, so the count of squares is taken
    // beforehand and the result is ready to be drawn.
    int capitals = MarkCrossAgramsWords(game, grids.board);
    int score = CrossAgramsScore(whites, capitals);
    if (capitals == 0) ShowMessageBoxOver(LoadText2(kTextWellDone), MB_OK, window);
    // Drawn and presented before the question opens, so the player sees the marked grid behind it.
    // Answering no leaves that grid in place.
    RenderBoardView(0);
    PresentBoardView();
    char text[512];
    std::snprintf(text, sizeof text, LoadText2(kTextYourScore), score);
    std::string question = std::string(text) + LoadText2(kTextPlayAgain);
    if (ShowMessageBoxOver(question.c_str(), MB_YESNO | MB_ICONQUESTION, window) != IDYES || !g_pCrossAgrams) return;
    // The same order as in the set-up dialog: the game is prepared, then the old grid is reset,
    // then a new one is generated.
    game->PrepareNewGame();
    g_pCrossAgrams->ResetGrid(game);
    g_pCrossAgrams->GenerateGrid(game);
}

// ---- the mouse

bool HoldsTile(uint8_t c) {
    // Unlike IsGridLetter this also accepts an open blank, which may be dragged although it has no
    // letter yet.
    return (c >= 'A' && c <= 'Z') || (c >= kCellOpenBlank && c <= 'z');
}

// A rack cell whose tile the exchange dialog holds is out of play.
bool IsStashed(CTileGrid3D* grid, const TileCell* cell) {
    for (int i = 0; i < kStashSize; ++i)
        if (grid->m_Stash[i].letter && grid->m_Stash[i].position == cell->position) return true;
    return false;
}

LRESULT LeftDown(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    BoardGrids grids = CurrentBoardGrids();
    TileCell* square = grids.board ? grids.board->CellAtPoint(x, y) : nullptr;
    // A press on a black square ends here, before the focus or the stored hint letter changes.
    if (square && square->letter == kCellBlackSquare) return 0;
    g_cCrossAgramsHintLetter = '0';
    if (!game) return 0;
    SetFocus(window);
    if (wParam & MK_RBUTTON) return 0;
    int isButton = 0, button = -1;
    sObject* hit = PickSceneObject(x, y, &isButton, &button);
    // A press on a button only arms and highlights it; LeftUp acts if the release is over the same
    // one. A press on nothing disarms whatever was armed.
    if (!hit || isButton) {
        if (isButton && IsPlaying(game)) {
            g_BoardInput.rackButtonArmed = true;
            g_BoardInput.armedRackButton = button;
            SetCapture(window);
            HighlightRackButton(button);
        } else {
            g_BoardInput.rackButtonArmed = false;
            g_BoardInput.armedRackButton = -1;
        }
        return 0;
    }
    CTileGrid3D* source = nullptr;
    if (grids.board && hit == grids.board->GetBoundObject()) {
        // Grid letters are not dragged with the left button; RightDown handles them. On other
        // squares source stays null, so nothing happens until LeftUp turns the arrow.
        if (square && IsGridLetter(square->letter)) return 0;
    } else if (grids.rack && hit == grids.rack->GetBoundObject()) {
        source = grids.rack;
    } else if (grids.work && hit == grids.work->GetBoundObject()) {
        source = grids.work;
    } else {
        // An object that is none of the three grids is moved as a whole, with the capture keeping
        // the moves coming when the pointer leaves the window.
        SetCapture(window);
        SetDragStart(x, y);
        SetDragListEntry(hit, 0);
        g_BoardInput.objectDrag = true;
        g_BoardInput.objectDragPoint = POINT{x, y};
        return 0;
    }
    if (!IsPlaying(game) || !source) return 0;
    TileCell* cell = source->CellAtPoint(x, y);
    if (!cell || (source == grids.rack && IsStashed(grids.rack, cell))) return 0;
    if (g_BoardInput.exchangeDialogOpen) {
        if (source == grids.rack && HoldsTile(cell->letter)) {
            // Copied before stashing, so the exchange grid can receive the tile whatever the stash
            // does to the cell. The copy is placed only if the stash accepted it.
            TileCell copy = *cell;
            if (source->StashTile(cell) && g_BoardInput.exchangeGrid)
                g_BoardInput.exchangeGrid->PlaceInFirstFreeCell(&copy);
            RenderBoardView(0);
            PresentBoardView();
        }
        return 0;
    }
    if (!HoldsTile(cell->letter)) return 0;
    SetCapture(window);
    // The tile is only noted here. MouseMove lifts it from the source, so a press without movement
    // leaves the rack or working area as it was.
    source->BeginCellDrag(cell, x, y);
    g_BoardInput.dragGroup[0] = *cell;
    g_BoardInput.dragCount = 1;
    g_BoardInput.dragSource = source;
    g_BoardInput.tileDragged = true;
    return 0;
}

void CycleArrow(CTileGrid3D* board, TileCell* square, int x, int y) {
    // Clicking away from the current arrow drops the entry, along with the working area and marks
    // of the word chosen before.
    if (g_BoardInput.entry.cursorCell && g_BoardInput.entry.cursorCell != square &&
        !IsGridLetter(g_BoardInput.entry.cursorCell->letter)) {
        ResetEntryCursor(&g_BoardInput.entry);
        g_BoardInput.entry.arrowActive = 1;
        if (g_pCrossAgrams) {
            g_pCrossAgrams->ClearWorkingArea();
            g_pCrossAgrams->ClearMarkedCells(kCellWhiteSquare);
        }
    }
    // While an entry is still being typed, a click does not move or turn the arrow.
    if (g_BoardInput.entry.typing) return;
    if (g_BoardInput.entry.cursorCell == square) {
        board->PickUpTile(square->position);
        // Repeated clicks on one square run through across, down and no arrow, which relies on the
        // down value directly following the across value.
        ++g_BoardInput.entry.direction;
    } else {
        if (g_BoardInput.entry.cursorCell && !IsGridLetter(g_BoardInput.entry.cursorCell->letter))
            board->PickUpTile(g_BoardInput.entry.cursorCell->position);
        g_BoardInput.entry.direction = kCellArrowAcross;
        g_BoardInput.entry.arrowActive = 1;
    }
    g_BoardInput.entry.cursorCell = square;
    // The third click ends here: the arrow was lifted above and none is placed, and the cleared
    // cursor makes the next click start with across.
    if (g_BoardInput.entry.direction > kCellArrowDown) {
        g_BoardInput.entry.cursorCell = nullptr;
        g_BoardInput.entry.direction = 0;
        return;
    }
    board->PickUpTileAtPoint(x, y);
    board->PlaceMarkerAtPoint(g_BoardInput.entry.direction, x, y);
}

LRESULT LeftUp(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    if (g_pCrossAgrams) g_pCrossAgrams->m_bSelectionChanged = 1;
    BoardGrids grids = CurrentBoardGrids();
    if (!game) return 0;
    TileCell* square = grids.board ? grids.board->CellAtPoint(x, y) : nullptr;
    bool overBoard = grids.board && IsPointOverObject(grids.board->GetBoundObject(), x, y);
    // A click turns the arrow only when no tile, button or object is being handled, so the end of
    // a drag over an open square is not taken for a click.
    if (overBoard && !g_BoardInput.tileDragged && !g_BoardInput.rackButtonArmed && !g_BoardInput.objectDrag &&
        square && square->letter != kCellBlackSquare && !IsGridLetter(square->letter)) {
        CycleArrow(grids.board, square, x, y);
        return 0;
    }
    if (g_BoardInput.rackButtonArmed) {
        // The button is disarmed and the capture released before any action runs, since submitting
        // opens message boxes that need the mouse.
        int button = g_BoardInput.armedRackButton;
        g_BoardInput.rackButtonArmed = false;
        g_BoardInput.armedRackButton = -1;
        // Compared with the object in the button's pressed slot, so this is done before
        // UnhighlightRackButton. Sliding off the button before release cancels the action.
        bool same = button >= 0 && PickObject(x, y) && PickObject(x, y) == GetSceneObject(kSlotPressed + button);
        ReleaseCapture();
        UnhighlightRackButton(button);
        // Two slots lead to each action: shuffle and cancel submit the grid, pass and play reveal
        // a letter.
        if (same && (button == kSlotShuffle || button == kSlotCancel)) {
            PlaySoundEffect(kMenuSound, 0);
            SubmitGrid(window, game);
        } else if (same && (button == kSlotPass || button == kSlotPlay)) {
            PlaySoundEffect(kMenuSound, 0);
            RevealCrossAgramsLetter();
        }
        return 0;
    }
    if (g_BoardInput.objectDrag) {
        ReleaseCapture();
        g_BoardInput.objectDrag = false;
        EndObjectDrag(0, 0, 0);
        return 0;
    }
    if (!IsPlaying(game)) return 0;
    // A left click during a right-button drag turns the carried word instead of dropping it, but
    // only in state 2, once the mouse has moved.
    if ((wParam & MK_RBUTTON) && g_BoardInput.rightDragState) {
        if (g_BoardInput.rightDragState == 2) ToggleDragOrientation();
        return 0;
    }
    ReleaseCapture();
    if (!g_BoardInput.tileDragged) return 0;
    // The rack is no target here, so a tile released over it is given back like one dropped
    // outside.
    CTileGrid3D* target = overBoard ? grids.board
                          : grids.work && IsPointOverObject(grids.work->GetBoundObject(), x, y) ? grids.work
                                                                                                 : nullptr;
    TileCell* cell = target ? target->CellAtPoint(x, y) : nullptr;
    // The grid takes a tile only on an empty or white square, while the working area leaves the
    // decision to PlaceCell.
    bool accepted = cell && (target != grids.board || cell->letter == kCellEmpty || cell->letter == kCellWhiteSquare);
    if (!accepted) {
        // tilesMoved tells whether the tile has left its source. If it has, it must be given back;
        // otherwise dropping the recorded copy is enough.
        if (g_BoardInput.tilesMoved) {
            GiveDragBack();
        } else {
            EndObjectDrag(0, 0, 0);
            g_BoardInput.dragGroup[0].letter = kCellEmpty;
            g_BoardInput.tileDragged = false;
        }
        return 0;
    }
    EndObjectDrag(0, 0, 0);
    if (g_BoardInput.tilesMoved) {
        // PlaceCell may still refuse the tile, and the group is then returned. Only a tile that
        // lands on the grid raises the count of placed letters.
        if (g_BoardInput.dragSource == grids.board ||
            !target->PlaceCell(&g_BoardInput.dragGroup[0], cell->position))
            ReturnDragGroup(g_BoardInput.dragGroup);
        else if (target == grids.board && g_pCrossAgrams)
            ++g_pCrossAgrams->m_nLettersPlaced;
        ClearDragGroup(g_BoardInput.dragGroup);
    } else {
        g_BoardInput.dragGroup[0].letter = kCellEmpty;
    }
    g_BoardInput.tilesMoved = false;
    g_BoardInput.tileDragged = false;
    return 0;
}

LRESULT RightDown(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    if (!game) return 0;
    if (wParam & MK_LBUTTON) return DefWindowProcA(window, WM_RBUTTONDOWN, wParam, MAKELPARAM(x, y));
    BoardGrids grids = CurrentBoardGrids();
    SetFocus(window);
    if (grids.work && IsPointOverObject(grids.work->GetBoundObject(), x, y)) {
        // A run of the working area is picked up from its first letter.
        TileCell* cell = grids.work->CellAtPoint(x, y);
        if (!cell || !HoldsTile(cell->letter)) return 0;
        // A press in the middle of a run does nothing, so a word cannot be split: for TABLE, only
        // the T starts the drag.
        if (CellColumn(cell->position) > 0 && HoldsTile(grids.work->CellAt(cell->position - 1)->letter)) return 0;
        int count = grids.work->PickUpWord(cell, x, y);
        if (count < 2) return 0;
        TileCell* group = grids.work->GetPickupGroup();
        // The pickup group is copied into the shared drag state, which MouseMove and RightUp work
        // from. State 1 means picked up but not yet moved.
        for (int i = 0; i < count && i < kPickupGroupSize - 1; ++i) g_BoardInput.dragGroup[i] = group[i];
        g_BoardInput.dragCount = count;
        g_BoardInput.dragSource = grids.work;
        g_BoardInput.tileDragged = true;
        SetCapture(window);
        g_BoardInput.rightDragState = 1;
        return 0;
    }
    TileCell* square = grids.board ? grids.board->CellAtPoint(x, y) : nullptr;
    if (!square || !IsGridLetter(square->letter)) return 0;
    // A letter left capital by the marking loses that mark as soon as it is selected.
    square->letter = static_cast<uint8_t>(std::tolower(square->letter));
    g_cCrossAgramsHintLetter = '0';
    // An unfinished entry is dropped before the cursor moves to this letter; a cursor already on a
    // letter needs no reset.
    if (!g_BoardInput.entry.cursorCell || !IsGridLetter(g_BoardInput.entry.cursorCell->letter)) {
        ResetEntryCursor(&g_BoardInput.entry);
        g_BoardInput.entry.arrowActive = 1;
    }
    if (!g_pCrossAgrams) return 0;
    const CrossAgramsWord* word =
        g_pCrossAgrams->FindWordAt(CellColumn(square->position), CellRow(square->position), square->direction);
    if (!word) return 0;
    // Copied before the working area and marks are cleared, so the word to show does not depend on
    // what the clearing touches.
    MoveRecord move = word->move;
    g_pCrossAgrams->ClearWorkingArea();
    g_pCrossAgrams->ClearMarkedCells(kCellWhiteSquare);
    g_pCrossAgrams->ShowWord(move, kCellWhiteSquare);
    g_pCrossAgrams->LoadWordIntoWorkingArea(move, g_pCrossAgrams->m_szSelection, 0);
    g_BoardInput.entry.cursorCell = square;
    // A letter the player put there is taken back.
    if (square->owner && square->owner != grids.board) {
        // A tile owned by the rack or the working area goes back there, while a letter owned by
        // the grid stays. The copy keeps owner and home after the square is emptied.
        TileCell tile = *square;
        g_cCrossAgramsHintLetter = static_cast<char>(tile.letter);
        if (!static_cast<CTileGrid3D*>(tile.owner)->ReturnCellHome(&tile, tile.home)) {
            // Nowhere for it: it keeps its square, and nothing is lost.
            ShowMessageBoxOver(kNotPutBackText, MB_OK, window);
            return 0;
        }
        // The square is emptied only after the tile has found a place, then turned white so that
        // it can be filled again.
        grids.board->TakeCellTile(square);
        grids.board->PlaceTile(kCellWhiteSquare, square->position, 0);
        if (g_pCrossAgrams->m_nLettersPlaced > 0) --g_pCrossAgrams->m_nLettersPlaced;
        ReleaseDraggedTiles();
    }
    return 0;
}

LRESULT RightUp(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    // Without a word drag the release goes to the default procedure, which turns it into a
    // WM_CONTEXTMENU message.
    if (!IsPlaying(game) || !g_BoardInput.rightDragState || (wParam & MK_LBUTTON))
        return DefWindowProcA(window, WM_RBUTTONUP, wParam, MAKELPARAM(x, y));
    ReleaseCapture();
    g_BoardInput.rightDragState = 0;
    BoardGrids grids = CurrentBoardGrids();
    // The word is laid only if it was moved and released over the grid; otherwise the whole group
    // goes back.
    if (grids.board && IsPointOverObject(grids.board->GetBoundObject(), x, y) && g_BoardInput.tilesMoved) {
        uint16_t position = kNoCellPosition;
        grids.board->ScreenToCell(x, y, &position);
        EndObjectDrag(0, 0, 0);
        LayWordOnBoard(grids.board, position);
    } else {
        ReturnDragGroup(g_BoardInput.dragGroup);
        ClearDragGroup(g_BoardInput.dragGroup);
        ReleaseDraggedTiles();
    }
    g_BoardInput.tilesMoved = false;
    g_BoardInput.tileDragged = false;
    // The turn made during this drag is undone, so the next word starts in the normal orientation.
    SetDragOrientation(0);
    return 0;
}

LRESULT MouseMove(HWND window, WPARAM wParam, int x, int y, CGame* game) {
    if (!g_BoardInput.tileDragged && !g_BoardInput.objectDrag)
        return DefWindowProcA(window, WM_MOUSEMOVE, wParam, MAKELPARAM(x, y));
    // Without the capture the button-up may never reach this window, so tiles already lifted are
    // given back now rather than left hanging.
    if (GetCapture() != window && g_BoardInput.tilesMoved) {
        GiveDragBack();
        return 0;
    }
    MoveDragGroup(x, y, g_BoardInput.tileDragged ? 1 : 0);
    g_BoardInput.objectDragPoint = POINT{x, y};
    if (g_BoardInput.tileDragged && IsPlaying(game)) {
        LiftDragFromSource();
        g_BoardInput.tilesMoved = true;
        // From here on a left click turns the word, and a release over the grid can lay it.
        if (g_BoardInput.rightDragState == 1) g_BoardInput.rightDragState = 2;
    }
    MSG pending;
    // Drops moves that queued up while this one was handled, so the dragged tiles do not trail
    // behind the pointer.
    while (PeekMessageA(&pending, window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE | PM_NOYIELD)) {
    }
    return 0;
}

} // namespace

int CrossAgramsScore(int whites, int capitals) {
    // Integer division rounds down: 80 squares with 6 wrong letters give 74 * 100 / 80 = 92. Zero
    // squares are caught before the division.
    return whites > 0 ? (whites - capitals) * 100 / whites : 0;
}

void CrossAgramsTypeLetter(int character) {
    BoardGrids grids = CurrentBoardGrids();
    CGame* game = GetCurrentGame();
    // Keys and the hint both enter here. Without an arrow on the grid nothing is typed, and Enter
    // and Backspace are ignored too.
    if (!grids.board || !game || !ArrowOnGrid(grids.board)) return;
    if (!g_BoardInput.entry.cursorCell && !g_BoardInput.entry.typing) return;
    if (character == kEnter) {
        ResetEntryCursor(&g_BoardInput.entry);
    } else if (character == kBackspace) {
        if (g_BoardInput.entry.cursorCell) TakeBack(game, grids);
    } else if ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z')) {
        TypeLetter(grids, character);
    }
}

LRESULT CALLBACK CrossAgramsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The signed macros matter because a captured drag can report negative coordinates left of or
    // above the window.
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    CGame* game = GetCurrentGame();
    switch (message) {
    case WM_DESTROY:
        ShutDown3DView();
        // The global is cleared only if it still names this window, so a newer board window keeps
        // its handle.
        if (g_hBoardWnd == window) g_hBoardWnd = nullptr;
        return 0;
    case WM_PAINT:
        // The default procedure validates the window after the swap; without it WM_PAINT would
        // keep coming.
        BufferSwap();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Reports the background as erased, so it is not painted over the scene and does not
        // flicker.
        return 1;
    case WM_WINDOWPOSCHANGED:
        PaneCommand(PANE_SET_RECT_POS, PANE_ROOM_VIEW, lParam);
        LayoutRoomButtons(window);
        RedrawBoardViewIfVisible();
        // Returning without the default procedure means no WM_SIZE or WM_MOVE follows, so the
        // layout has to be done here.
        return 0;
    case WM_CHAR:
        CrossAgramsTypeLetter(static_cast<int>(wParam));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kMenuButton && g_bInGameMenuAllowed) {
            PlaySoundEffect(kMenuSound, 0);
            if (auto showMenu = GetLobbyCommands().showInGameMenu) showMenu();
        }
        return 0;
    case WM_MOUSEMOVE: return MouseMove(window, wParam, x, y, game);
    case WM_LBUTTONDOWN: return LeftDown(window, wParam, x, y, game);
    case WM_LBUTTONUP: return LeftUp(window, wParam, x, y, game);
    case WM_RBUTTONDOWN: return RightDown(window, wParam, x, y, game);
    case WM_RBUTTONUP: return RightUp(window, wParam, x, y, game);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}
