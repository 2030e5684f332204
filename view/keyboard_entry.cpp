// Keyboard word entry on the board window: the entry arrow on a clicked square, each typed letter
// taken from the working area or the rack (a blank when it must, a tile of the bag while a
// position is set up) and laid at the arrow, Backspace, and Enter and Space as play and evaluate.
#include <cctype>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/turn_classic.h"
#include "shell/message_box.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/board_pick.h"
#include "view/board_window.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

constexpr int kTextEvaluateUnavailable = 3070;
constexpr int kTextLoseTurnSelected = 3103;
constexpr char kClickSound[] = "SBouOK1.wav";
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kSpace = 32;

int BoardSide() {
    return g_GameRules.m_nBoardSize;
}

bool IsLetterKey(int character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

// The tile a typed letter takes: a rack tile put aside in the working area, else a rack tile of
// the letter, else a rack blank standing for it. found is the cell it lies in (none for a tile
// of the bag), tile the copy to lay.
struct TypedTile {
    CTileGrid3D* source;
    TileCell* found;
    TileCell tile;
};

bool FindTypedTile(const BoardGrids& grids, int lower, TypedTile* out) {
    if (grids.work && grids.rack) {
        for (int c = 0; c < BoardSide() && c < grids.work->Columns(); ++c) {
            TileCell* cell = grids.work->CellAt(PackCellPosition(0, c));
            if (CellHoldsTile(cell->letter) && std::tolower(cell->letter) == lower && cell->owner == grids.rack) {
                *out = TypedTile{grids.work, cell, *cell};
                return true;
            }
        }
    }
    if (!grids.rack) return false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int c = 0; c < grids.rack->Columns(); ++c) {
            TileCell* cell = grids.rack->CellAt(PackCellPosition(0, c));
            if (pass == 0 && cell->letter == lower) {
                *out = TypedTile{grids.rack, cell, *cell};
                return true;
            }
            if (pass == 1 && cell->letter == kCellOpenBlank) {
                *out = TypedTile{grids.rack, cell, *cell};
                out->tile.letter = static_cast<uint8_t>(std::toupper(lower));
                return true;
            }
        }
    }
    return false;
}

// Solve-position mode: a tile straight from the bag (Shift for a blank standing for it).
bool TakeTileFromBag(CGame* game, int lower, TypedTile* out) {
    if (game->m_Bag.m_nTilesLeft <= 0) return false;
    char letter = static_cast<char>(GetKeyState(VK_SHIFT) < 0 ? std::toupper(lower) : lower);
    char taken = letter >= 'A' && letter <= 'Z' ? static_cast<char>(kCellOpenBlank) : letter;
    if (!game->m_Bag.TakeTiles(&taken, 1, game)) return false;
    TileCell tile = {};
    tile.letter = static_cast<uint8_t>(letter);
    tile.position = kNoCellPosition;
    *out = TypedTile{nullptr, nullptr, tile};
    PostMentorRefresh();
    EnableMentorButtons(false);
    RedrawSolvePanel();
    return true;
}

// The arrow goes to the next square of its direction that takes it; past the last one the cursor
// waits on the board grid's hidden row or column and takes no letter.
void AdvanceArrow(CTileGrid3D* board, uint16_t from) {
    int row = CellRow(from), column = CellColumn(from);
    bool down = g_BoardInput.entry.direction == kCellArrowDown;
    for (int i = (down ? row : column) + 1; i < BoardSide(); ++i) {
        uint16_t square = down ? PackCellPosition(i, column) : PackCellPosition(row, i);
        if (board->PlaceTile(g_BoardInput.entry.direction, square, 0)) {
            g_BoardInput.entry.cursorCell = board->CellAt(square);
            return;
        }
    }
    uint16_t beyond = down ? PackCellPosition(BoardSide(), column) : PackCellPosition(row, BoardSide());
    g_BoardInput.entry.cursorCell = board->Contains(beyond) ? board->CellAt(beyond) : nullptr;
    g_BoardInput.entry.arrowActive = 0;
}

void TypeLetter(CGame* game, int character) {
    BoardGrids grids = CurrentBoardGrids();
    if (!grids.board || !g_BoardInput.entry.cursorCell) return;
    int lower = std::tolower(character);
    bool solve = game->m_nGameType == kGameSolvePosition;
    TypedTile typed;
    if (!FindTypedTile(grids, lower, &typed) && !(solve && TakeTileFromBag(game, lower, &typed))) return;
    uint16_t position = g_BoardInput.entry.cursorCell->position;
    bool firstLetter = !g_BoardInput.entry.typing;
    if (firstLetter) g_BoardInput.entry.startCell = *g_BoardInput.entry.cursorCell;
    grids.board->PickUpTile(position);
    if (!grids.board->PlaceCell(&typed.tile, position)) {
        // The square refused the tile: it stays where it was and the arrow comes back.
        if (!typed.source) {
            char back = BagLetterOf(typed.tile.letter);
            game->m_Bag.ReturnTiles(&back, 1, game);
        }
        grids.board->PlaceMarker(g_BoardInput.entry.direction, position);
        return;
    }
    g_BoardInput.entry.typing = 1;
    g_BoardInput.keyboardEntry = true;
    if (uint8_t* mark = TypedMark(CellRow(position), CellColumn(position))) *mark = 1;
    if (typed.source) typed.source->TakeCellTile(typed.found);
    if (solve && grids.rack) {
        SetRackFromCells(game->m_pPlayers[1], grids.rack);
        PostMentorRefresh();
        EnableMentorButtons(false);
    }
    AdvanceArrow(grids.board, position);
}

// Backspace: the last typed tile goes back where it came from and the arrow steps onto its square,
// over the played tiles the word runs through.
void TakeBackLetter(CGame* game) {
    BoardGrids grids = CurrentBoardGrids();
    if (!grids.board || !g_BoardInput.entry.cursorCell) return;
    bool solve = game->m_nGameType == kGameSolvePosition;
    bool down = g_BoardInput.entry.direction == kCellArrowDown;
    uint16_t cursor = g_BoardInput.entry.cursorCell->position, start = g_BoardInput.entry.startCell.position;
    int at = down ? CellRow(cursor) : CellColumn(cursor);
    int first = down ? CellRow(start) : CellColumn(start);
    if (at <= first) return;
    auto squareAt = [&](int i) { return down ? PackCellPosition(i, CellColumn(cursor)) : PackCellPosition(CellRow(cursor), i); };
    int i = at - 1;
    for (; i > first; --i) {
        TileCell* cell = grids.board->CellAt(squareAt(i));
        uint8_t* kept = KeptMark(CellRow(cell->position), CellColumn(cell->position));
        if (grids.board->IsSquareFree(cell) && !(solve && kept && *kept)) break;
    }
    uint16_t square = squareAt(i);
    TileCell tile = *grids.board->CellAt(square);
    if (!tile.owner) {
        char back = BagLetterOf(tile.letter);
        game->m_Bag.ReturnTiles(&back, 1, game);
        if (uint8_t* mark = TypedMark(CellRow(square), CellColumn(square))) *mark = 0;
        RedrawSolvePanel();
    } else if (!tile.owner->PlaceInFirstFreeCell(&tile)) {
        return; // its grid has no room: the tile keeps its square
    }
    // Only the arrow is lifted where the cursor was; the played tiles stepped over stay.
    grids.board->PickUpTile(cursor);
    grids.board->TakeTileAt(square);
    grids.board->PlaceMarker(g_BoardInput.entry.direction, square);
    g_BoardInput.entry.cursorCell = grids.board->CellAt(square);
    g_BoardInput.entry.arrowActive = 1;
    if (square == start) {
        g_BoardInput.entry.typing = 0;
        g_BoardInput.keyboardEntry = false;
        if (solve && grids.rack && grids.rack->CountTiles() == g_GameRules.RackSize()) EnableMentorButtons(true);
    }
}

void ResetEntry() {
    ResetEntryCursor(&g_BoardInput.entry);
    g_BoardInput.keyboardEntry = false;
}

void EnterKey(CGame* game) {
    if (GetCurrentRoom() == kRoomClass && game->m_nGameType == kGameExercises) {
        if (!g_BoardInput.tilesPlaced) {
            ShowMessageBox(LoadText2(kTextNoNewWord), MB_OK);
            return;
        }
        PlaySoundEffect(kClickSound, 0);
        PlayPlacedWord(game);
        ResetEntry();
        return;
    }
    if (game->m_nGameType == kGameSolvePosition) {
        std::memcpy(g_BoardInput.keptSquares, g_BoardInput.typedSquares, sizeof g_BoardInput.keptSquares);
        ResetEntry();
        return;
    }
    if (GetRackButtonState() == kRackButtonsPlaced) {
        PlaySoundEffect(kClickSound, 0);
        SetPendingCommand(PlayCommand);
    }
    ResetEntry();
}

void SpaceKey(CGame* game) {
    int room = GetCurrentRoom();
    if (game->m_bLoseTurn || room == kRoomChampionship || room == kRoomNetwork) {
        ShowEvaluateRefusal(game);
        return;
    }
    bool evaluable = (game->m_nGameType == kGameClassic && !game->IsAnagramOrConundrum()) ||
                     game->m_nGameType == kGameDuplicate;
    if (evaluable && GetRackButtonState() == kRackButtonsPlaced) {
        PlaySoundEffect(kClickSound, 0);
        SetPendingCommand(EvaluateCommand);
    }
}

} // namespace

void ShowEvaluateRefusal(CGame* game) {
    std::string text = LoadText2(kTextEvaluateUnavailable);
    if (game && game->m_bLoseTurn && game->m_nSubMode != kSubModeAnagram)
        text += std::string("\n") + LoadText2(kTextLoseTurnSelected);
    ShowMessageBox(text.c_str(), MB_OK);
    g_BoardInput.focusReturnRequest = true;
}

void PlaceEntryArrow(TileCell* cell, int x, int y) {
    BoardGrids grids = CurrentBoardGrids();
    CGame* game = GetCurrentGame();
    if (!grids.board || !cell) return;
    if (g_BoardInput.entry.cursorCell) grids.board->PickUpTile(g_BoardInput.entry.cursorCell->position);
    if (cell == g_BoardInput.entry.cursorCell) {
        ++g_BoardInput.entry.direction;
    } else {
        g_BoardInput.entry.direction = kCellArrowAcross;
        g_BoardInput.entry.typing = 0;
        g_BoardInput.keyboardEntry = false;
        g_BoardInput.entry.arrowActive = 1;
    }
    g_BoardInput.entry.cursorCell = cell;
    int limit = game && game->IsAnagramOrConundrum() ? kCellArrowAcross : kCellArrowDown;
    if (g_BoardInput.entry.direction > limit) {
        ResetEntry();
        return;
    }
    grids.board->PickUpTileAtPoint(x, y);
    grids.board->PlaceMarkerAtPoint(g_BoardInput.entry.direction, x, y);
}

void EnterBoardCharacter(HWND, int character) {
    if (g_BoardInput.rackButtonArmed) {
        g_BoardInput.rackButtonArmed = false;
        UnhighlightRackButton(g_BoardInput.armedRackButton);
        g_BoardInput.armedRackButton = -1;
    }
    CGame* game = GetCurrentGame();
    if (!game || (!g_BoardInput.entry.cursorCell && !g_BoardInput.entry.typing)) return;
    if (IsLetterKey(character)) {
        if (g_BoardInput.entry.arrowActive) TypeLetter(game, character);
    } else if (character == kBackspace) {
        if (g_BoardInput.entry.typing) TakeBackLetter(game);
    } else if (character == kEnter) {
        EnterKey(game);
    } else if (character == kSpace) {
        SpaceKey(game);
    }
}
