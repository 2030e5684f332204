// Move entry: reading the placement that the player laid on the board grid against the
// committed board, validating it with the player's engine, and the commands around it (pass,
// exchange, shuffle, reset, lose the turn, cancel a drag, the blank's letter).
#pragma once

#include <cstdint>

#include "core/move_record.h"
#include "platform/win32/windows.h"

class CGame;
class CPlayer;
class CTileGrid3D;
struct EntryCursor;
struct TileCell;

// Records a placement gives at most.
constexpr int kPlacementRecords = 10;

// Results of ReadPlacement besides a packed result.
constexpr int kPlacementNothing = 0;
constexpr int kPlacementIllegal = -1;
constexpr int kPlacementIsolated = -3;
constexpr int kPlacementOffCentre = -4;

// The blank's letter dialog "Joker" and its edit field.
constexpr int kBlankDialogTemplate = 82;
constexpr int kBlankLetterEdit = 982;
// The exchange dialog "Lettres à échanger" and the fewest tiles the bag must hold beyond 7.
constexpr int kExchangeDialogTemplate = 83;
constexpr int kExchangeMinimumBag = 8;

// String-table texts of the placement messages.
constexpr int kTextInvalidWord = 1909;
constexpr int kTextInvalidWordNamed = 1910; // "Un mot non valide a été trouvé : %s."
constexpr int kTextExerciseFound = 2074; // "FÉLICITATIONS !\n %s"
constexpr int kTextExerciseMissed = 2075;
// Texts of the placement messages.
extern const char kIllegalPlacementText[];
extern const char kNoWordFoundText[];
extern const char kIsolatedWordText[];
extern const char kCentreWordText[];
extern const char kSevenOfEightText[];
extern const char kPassQuestionText[];
extern const char kWordScoresText[];    // "%s marque %d pts."
extern const char kWordMisplacedText[]; // a dictionary word on a position the engine refuses
extern const char kNoExchangeText[];
extern const char kAnagramInvalidText[];
extern const char kAnagramLengthText[];
extern const char kPositionInvalidText[];
extern const char kLosesTurnText[]; // "%s, perd son tour."

// The word of player's refused placement (in capitals), empty when the player's last placement
// was not refused as a word; the lost turn's message names it.
const char* RefusedWord(const CPlayer* player);
// "Un mot non valide a été trouvé : WORD." into text, or the text without the word when word is
// empty.
void FormatInvalidWordText(const char* word, char* text, int size);

// Set to let the next PassTurn pass without asking; PassTurn clears it.
extern bool g_bSkipPassQuestion;

// Reads the words that the new tiles of grid (16 x 16 letters, as the board grid shows them)
// make against committed: records receive the across and down words through the first new tile
// and the cross words of the main word. The result is (all seven << 24) | (main index << 16) |
// number of records, or 0 or -1.
// In a classroom exercise (classroom true) a first word off the centre gives -4 and, on a board
// that holds tiles, an isolated word -3.
int ReadPlacement(const uint8_t* grid, const uint8_t* committed, MoveRecord* records, int capacity,
                  bool classroom = false);

// The Play command on the current room's board grid: read, then validated by the player's engine
// (its own score is taken). True when accepted (move result 2). A refused placement shows its
// text and is taken back; with the Lose Turn option a misplaced placement or an invalid word
// loses the turn (-2).
bool PlayPlacedWord(CGame* game);
// The same on the letters of a board grid given as 16 x 16 squares.
bool PlayPlacedWord(CGame* game, const uint8_t* grid);
// Reads the placement and shows its score without playing it; true when the engine accepts it.
bool EvaluatePlacedWord(CGame* game);
bool EvaluatePlacedWord(CGame* game, const uint8_t* grid);
// Takes the placement back and sets the move result: cause 0 an invalid word (-2); another
// cause, time over (3) in a timed game on game time, else a lost turn (-1).
void ForfeitTurn(CGame* game, int cause);
// Releases an armed rack button and asks whether to pass (unless g_bSkipPassQuestion); on Yes
// the player's move becomes an empty move of score 0 with the pass result (1) and the entry
// cursor is reset. True when the turn was passed.
bool PassTurn(CGame* game);
// The Exchange command: takes the placement back and opens the exchange dialog over the board
// window when the bag holds more than 7 tiles; false (with its message when the bag is short)
// while the dialog is open or when it cannot be opened.
bool StartExchange(CGame* game);
// Deals the rack's tiles to random places, the empty places at the end, into the rack owner's
// rack and the rack grid; false when the rack holds no tile.
bool ShuffleRack(CGame* game);
// Board grid back to the committed board, working area emptied into the rack, rack grid back
// to the rack owner's rack, entry cursor reset.
void ResetPlacement(CGame* game);
// Abandons the tile being dragged or typed, with the menus and dialogs over the board.
void CancelTileDrag();
// Every tile of the working area that came from the rack goes back to the rack's first free
// cell; copies of played tiles are dropped; the tiles the game put there stay.
void ClearWorkingArea();
// Hides the cursor's arrow when it is shown, clears the selected cell and the typing state, and
// shows the arrow again at the next selection (not in CrossAgrams games).
void ResetEntryCursor(EntryCursor* cursor);
// The player whose rack the board view edits: player 1 while a position is being set up, the
// local player in a network game, else the player to move when human; none otherwise.
CPlayer* GetRackOwner();

// Asks the letter of the blank in cell (dialog "Joker" over parent) and puts it there; an
// unassigned blank is asked again until a letter is given. The letter ('A'-'Z'), or 0 when the
// dialog gave none (an assigned blank keeps its letter) or could not be shown.
int AskBlankLetter(TileCell* cell, HWND parent);
// The dialog procedure of "Joker": ends with the typed letter in upper case as soon as the edit
// field holds one character, 0 when that character is not a letter.
INT_PTR CALLBACK BlankLetterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Ends an open blank dialog with the letter 'A'.
void CloseBlankDialog();
