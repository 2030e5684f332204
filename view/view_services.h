// What the floors below the view call on it (the game's calls back into the screen), declared
// here once so a caller needs nothing else of view/: the room switch, the room's background, the
// modal box flag, and the board input with the resets the game's steps make.
#pragma once

#include <cstdint>

#include "core/game_rules.h"
#include "platform/win32/windows.h"
#include "view/tile_grid.h"

struct RoomContext;
class CGame;
class CTileGrid2D;
class CTileImageSet;

// Makes room 0 to 4 current: the old room's leave routine runs and may refuse (false), then the
// room's music, context, enter routine, menu and accelerators. An enter routine that answers
// kRoomEntryRefused has said why; the old room is entered again and the answer is false.
bool SwitchRoom(int room);
// The room's background: the lobby's picture built from its wallpaper (the old one released
// unless keepOld), the 3D view sized and its background texture loaded in the other rooms.
void ApplyRoomBackground(RoomContext* room, int keepOld);
// Records whether a modal message box is open over the room window; returns the flag.
int SetModalBoxOpen(int flag);

// ---- the board input

// The keyboard-entry record.
struct EntryCursor {
    TileCell* cursorCell; // where the next letter goes, or none
    TileCell startCell;   // copy of the cursor cell when the first letter was typed
    uint8_t direction;    // 0 none, 1 across, 2 down
    uint8_t typing;
    uint8_t arrowActive;
};

// The most tiles one drag carries (a row of the full board).
constexpr int kDragGroupSize = 15;

// What the user is doing on the board window now: one record, the view's. Who resets what, and
// when:
// - The board window's procedures (mouse, keyboard entry, CrossAgrams) set and clear the drag,
//   the right-button word, the frame drag, the armed rack button and the typed squares as the
//   input comes, and ask for the focus back.
// - The game's steps reset parts through ResetBoardInput: the keyboard entry when a move is
//   played, refused, cancelled or replayed and at each new turn; the armed rack button when a
//   turn ends or a command runs; the drag when the step gives the dragged tiles back
//   (CancelTileDrag). They record what they find on the board with SetBoardTilesPlaced, and the
//   dialogs they open over the board with SetExchangeDialog and SetBlankDialogOpen.
// - The exchange dialog sets and clears its own grid; the solve-position panel and step its
//   validity; the game screen resets the keyboard entry and disarms the rack button when a game
//   starts, restarts or stops.
struct BoardInput {
    EntryCursor entry = {};
    bool focusReturnRequest = false;
    bool exchangeDialogOpen = false;
    HWND exchangeDialog = nullptr;
    bool rackButtonArmed = false;
    int armedRackButton = -1; // -1 none
    bool tileDragged = false;
    bool draggedFromRack = false;
    CTileGrid3D* dragSource = nullptr; // the grid the dragged tiles came from; none without a drag
    TileCell dragGroup[kDragGroupSize] = {};
    int dragCount = 1;
    bool keyboardEntry = false;
    bool blankDialogOpen = false;
    bool tilesPlaced = false;       // the board grid holds tiles the committed board does not
    bool tilesMoved = false;        // the dragged tiles were lifted off their source by a move
    bool playedTileCopy = false;    // the dragged tile is a copy of a played tile (which stays)
    int rightDragState = 0;         // 0 none, 1 a word picked up with the right button, 2 moved
    bool objectDrag = false;        // a frame (a scene object that is no grid surface) is moved
    POINT objectDragPoint = {0, 0}; // its last point, board-window client coordinates
    // The exchange dialog's own grid while the dialog is open: rack tiles clicked then go there.
    CTileGrid2D* exchangeGrid = nullptr;
    // The solve-position mode's board is accepted (the solve-position panel and step write it).
    uint8_t solvePositionValid = 0;
    // Squares a letter was typed on, and in the solve-position mode the squares kept (index
    // row x 15 + column).
    uint8_t typedSquares[kFullBoardSide * kFullBoardSide] = {};
    uint8_t keptSquares[kFullBoardSide * kFullBoardSide] = {};
};

// The board input as the floors below read it.
const BoardInput& GetBoardInput();
// The board window, or none before it is made.
HWND GetBoardWindow();

// The parts a game's step resets.
enum BoardInputPart {
    kBoardInputEntry = 1,      // the keyboard-entry cursor, emptied
    kBoardInputRackButton = 2, // the armed rack button, given its normal look and disarmed
    kBoardInputDrag = 4,       // the drag flags (the caller has given the tiles back)
};
void ResetBoardInput(int parts);
// The keyboard entry restored as a saved image had it, or its cell alone moved (none: no cell).
void SetBoardEntry(const EntryCursor& entry);
void SetBoardEntryCell(TileCell* cell);
// What the step found on the board: tiles placed that the committed board does not hold, and
// whether the solve-position board is accepted.
void SetBoardTilesPlaced(bool placed, bool solvePositionValid);
// The exchange dialog open or closed over the board, with its window (kept while it is made and
// after it closed); the blank dialog open or closed.
void SetExchangeDialog(bool open, HWND dialog);
void SetBlankDialogOpen(bool open);

// The dragged tiles given back to their source grid, then the drag group emptied; the 3D objects
// of the tiles being dragged deleted; a highlighted rack button given its normal look.
void ReturnDraggedTiles();
void ReleaseDraggedTiles();
void UnhighlightRackButton(int button);

// ---- the game screen the steps redraw and change

// The 3D board view: rendered (with 0: five times, with presentations between), presented,
// redrawn when shown; set up for the room's current game, and the whole game screen with it.
void RenderBoardView(float seconds);
void PresentBoardView();
void RedrawBoardViewIfVisible();
void SetUpBoardView(RoomContext* room, int flag);
void SetUpGameScreen();
// The floating panels: the bag, the turn counter, the clock, a panel window when shown.
void UpdateBagPanel();
void RedrawTurnPanel();
void RedrawWindowIfVisible(HWND window);
// Redraws the panel when it is shown.
void RedrawClockPanel();
// Shows the rack-button set of a human turn.
void SelectRackButtons(bool newTilesOnBoard, int buttonState);
// The button set while a remote player is to move.
void ShowRemoteTurnButtons();
// Starts the current game again ("Rejouer ?" answered Yes).
void RestartGame();
// Ends the game in progress (after asking) and shows the play room's mode buttons again.
void ReturnToPlayRoomMenu(HWND parent);
// The user-comment edit: GetUserComment gives a new heap string, or none when it is empty.
char* GetUserComment();
void SetUserComment(const char* text);
void ClearUserComment();
// The tile image set the 2D grids share, and the canvas a 2D grid draws on (none for none).
CTileImageSet* GetTileImageSet();
void* GetTileGridCanvas(const CTileGrid2D* grid);
// The opponent's rack of the solve-position mode (pane 9) and the tiles it holds.
CTileGrid2D* GetOpponentRackGrid();
int CountOpponentRackTiles();
// The procedure of the end-of-game dialog 4049 (its parameter: the game record; view/end_of_game.h).
INT_PTR CALLBACK EndOfGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
