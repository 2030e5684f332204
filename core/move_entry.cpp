// Move entry: the placement reader, the validation of a placed word and the commands on the
// board, rack and working-area grids of the current room.
#include "core/move_entry.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/history_record.h"
#include "core/room_grids.h"
#include "core/tile_codes.h"
#include "core/word_graph.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/module.h"
#include "play/exercises.h"
#include "play/in_game_tools.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"
#include "view/tile_grid.h"
#include "view/view_services.h"

const char kIllegalPlacementText[] = "Une ou plusieurs lettres sont plac\xE9"
                                     "es al\xE9"
                                     "atoirement ou ill\xE9galement sur le plateau.";
const char kNoWordFoundText[] = "Aucun mot trouv\xE9.";
const char kIsolatedWordText[] = "Un mot isol\xE9 a \xE9t\xE9 trouv\xE9!";
const char kCentreWordText[] = "Une des lettres du premier mot doit occuper le centre du plateau.";
const char kSevenOfEightText[] = "Vous ne pouvez utiliser que 7 lettres.";
const char kPassQuestionText[] = "Voulez-vous vraiment passer votre tour ?";
const char kWordScoresText[] = "%s marque %d pts.";
const char kWordMisplacedText[] = "Un mot accept\xE9 a \xE9t\xE9 trouv\xE9 sur une position non valide";
const char kNoExchangeText[] = "Vous ne pouvez pas \xE9"
                               "changer vos lettres !";
const char kAnagramInvalidText[] = "Ce mot n'est pas valide.";
const char kAnagramLengthText[] = "La longueur du mot n'est pas correcte.";
const char kPositionInvalidText[] = "Position non valide ! Le mot doit commencer sur la premi\xE8re case.";
const char kLosesTurnText[] = "%s, perd son tour.";

bool g_bSkipPassQuestion = false;

// The word of the last refused placement and whose it was, for the lost turn's message.
static char s_szRefusedWord[kMoveWordSize] = "";
static const CPlayer* s_pRefusedBy = nullptr;

const char* RefusedWord(const CPlayer* player) {
    return player && player == s_pRefusedBy ? s_szRefusedWord : "";
}

void FormatInvalidWordText(const char* word, char* text, int size) {
    if (size <= 0) return;
    if (word && word[0])
        std::snprintf(text, static_cast<size_t>(size), CLoadedText(kTextInvalidWordNamed).Get(), word);
    else
        std::snprintf(text, static_cast<size_t>(size), "%s", CLoadedText(kTextInvalidWord).Get());
}

// The open blank dialog, while AskBlankLetter runs it.
static HWND s_hBlankDialog = nullptr;

// ---- The placement reader

namespace {

bool IsLetterSquare(uint8_t c) {
    return c >= 'A';
}
bool IsNew(const uint8_t* grid, const uint8_t* committed, int c, int r) {
    return IsLetterSquare(grid[r * 16 + c]) && grid[r * 16 + c] != committed[r * 16 + c];
}

// The run of letters through (c, r): its first square, the new tiles on it (marked) and the
// record it makes when it has two letters or more.
struct Run {
    int first;
    int length;
    int newTiles;
};

Run FollowRun(const uint8_t* grid, const uint8_t* committed, int c, int r, int direction, bool* marks,
              MoveRecord* record) {
    int dc = direction == kAcross ? 1 : 0, dr = direction == kAcross ? 0 : 1;
    int sc = c, sr = r;
    while (sc - dc >= 0 && sr - dr >= 0 && IsLetterSquare(grid[(sr - dr) * 16 + sc - dc])) sc -= dc, sr -= dr;
    Run run = {direction == kAcross ? sc : sr, 0, 0};
    char word[kMoveWordSize] = {};
    for (int x = sc, y = sr; x < kFullBoardSide && y < kFullBoardSide && IsLetterSquare(grid[y * 16 + x]);
         x += dc, y += dr) {
        if (run.length < kMoveWordSize - 1) word[run.length] = static_cast<char>(grid[y * 16 + x]);
        ++run.length;
        if (IsNew(grid, committed, x, y)) {
            ++run.newTiles;
            if (marks) marks[y * 16 + x] = true;
        }
    }
    if (record && run.length >= 2) {
        std::memset(static_cast<void*>(record), 0, sizeof *record);
        std::memcpy(record->m_szWord, word, sizeof word);
        record->m_nLength =
            static_cast<uint8_t>(run.length < kMoveWordSize - 1 ? run.length : kMoveWordSize - 1);
        record->m_nColumn = static_cast<uint8_t>(sc);
        record->m_nRow = static_cast<uint8_t>(sr);
        record->m_nDirection = static_cast<uint8_t>(direction);
    }
    return run;
}

constexpr int kCentre = 7 * 16 + 7;

bool CommittedAt(const uint8_t* committed, int c, int r) {
    return c >= 0 && r >= 0 && c < kFullBoardSide && r < kFullBoardSide &&
           IsLetterSquare(committed[r * 16 + c]);
}

// A word (first square c, r) is isolated when no committed tile lies on it, beside it along its
// length, or just before or after it.
bool IsIsolated(const uint8_t* committed, int c, int r, int direction, int length) {
    int dc = direction == kAcross ? 1 : 0, dr = 1 - dc;
    if (CommittedAt(committed, c - dc, r - dr) || CommittedAt(committed, c + length * dc, r + length * dr))
        return false;
    for (int i = 0; i < length; ++i) {
        int x = c + i * dc, y = r + i * dr;
        if (CommittedAt(committed, x, y) || CommittedAt(committed, x - dr, y - dc) ||
            CommittedAt(committed, x + dr, y + dc))
            return false;
    }
    return true;
}

int CountNewTiles(const uint8_t* grid, const uint8_t* committed) {
    int n = 0;
    for (int r = 0; r < kFullBoardSide; ++r)
        for (int c = 0; c < kFullBoardSide; ++c) n += IsNew(grid, committed, c, r);
    return n;
}

} // namespace

int ReadPlacement(const uint8_t* grid, const uint8_t* committed, MoveRecord* records, int capacity,
                  bool classroom) {
    int c0 = -1, r0 = -1;
    for (int r = 0; r < kFullBoardSide && c0 < 0; ++r)
        for (int c = 0; c < kFullBoardSide && c0 < 0; ++c)
            if (IsNew(grid, committed, c, r)) c0 = c, r0 = r;
    if (c0 < 0) return kPlacementNothing;
    if (capacity < 2) return kPlacementIllegal;
    bool marks[16 * 16] = {};
    int count = 0, main = 0, allSeven = 0;
    Run across = FollowRun(grid, committed, c0, r0, kAcross, marks, &records[0]);
    int acrossIndex = -1;
    if (across.length >= 2) {
        acrossIndex = count++;
        if (across.newTiles > 1) {
            main = acrossIndex;
            allSeven = across.newTiles == 7;
        }
    }
    Run down = FollowRun(grid, committed, c0, r0, kDown, marks, &records[count]);
    if (down.length >= 2) {
        int downIndex = count++;
        if (down.newTiles > 1) {
            if (across.newTiles > 1) return kPlacementIllegal;
            main = downIndex;
            allSeven = down.newTiles == 7;
        }
    }
    if (classroom && count > 0) {
        if (!IsLetterSquare(committed[kCentre]) && !IsLetterSquare(grid[kCentre])) return kPlacementOffCentre;
        if (IsLetterSquare(committed[kCentre])) {
            bool isolated = across.length >= 2
                                ? IsIsolated(committed, across.first, r0, kAcross, across.length)
                                : IsIsolated(committed, c0, down.first, kDown, down.length);
            if (isolated) return kPlacementIsolated;
        }
    }
    if (count == 0) return kPlacementIllegal;
    // Cross words of the main word: through every further new tile along it.
    int direction = records[main].m_nDirection;
    for (int k = 1; k < kFullBoardSide; ++k) {
        int c = direction == kAcross ? c0 + k : c0, r = direction == kAcross ? r0 : r0 + k;
        if (c >= kFullBoardSide || r >= kFullBoardSide) break;
        if (!IsNew(grid, committed, c, r)) continue;
        if (count >= capacity) return kPlacementIllegal;
        Run cross = FollowRun(grid, committed, c, r, direction == kAcross ? kDown : kAcross, nullptr,
                              &records[count]);
        if (cross.length >= 2) ++count;
    }
    // Every other new tile lies off the line: the placement is not one word.
    for (int r = r0; r < kFullBoardSide; ++r)
        for (int c = 0; c < kFullBoardSide; ++c)
            if (IsNew(grid, committed, c, r) && !marks[r * 16 + c]) return kPlacementIllegal;
    return allSeven << 24 | main << 16 | count;
}

// ---- The current room's grids

namespace {

constexpr int kSquares = kBoardSide * kBoardSide;

bool IsRackTile(uint8_t c) {
    return (c >= 'a' && c <= 'z') || c == kCellOpenBlank;
}

// Whether any cell of the grid holds a tile (a letter or a blank); with owner, only its tiles.
bool HoldsTiles(CTileGrid3D* grid, const CTileGrid3D* owner) {
    if (!grid) return false;
    TileCell* cells = grid->GetCells();
    for (int i = 0; i < grid->Rows() * grid->Columns(); ++i)
        if (cells[i].letter >= 'A' && (!owner || cells[i].owner == owner)) return true;
    return false;
}

CPlayer* RackOwnerOf(CGame* game) {
    if (!game) return nullptr;
    if (game->m_nGameType == kGameSolvePosition) return game->m_pPlayers[1];
    if (g_iNetMode != kNetworkNone) {
        int slot = LocalNetPlayerIndex + 1;
        return slot >= 1 && slot <= kMaxPlayerSlots ? game->m_pPlayers[slot] : nullptr;
    }
    CPlayer* p = game->CurrentPlayer();
    return game->IsHuman(p) ? p : nullptr;
}

void ReleaseArmedRackButton() {
    ResetBoardInput(kBoardInputRackButton);
}

void CancelExchangeDialog() {
    if (HWND dialog = GetBoardInput().exchangeDialog)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExchangeCancelCommand, BN_CLICKED), 0);
}

} // namespace

CPlayer* GetRackOwner() {
    return RackOwnerOf(GetCurrentGame());
}

void ResetEntryCursor(EntryCursor* cursor) {
    if (!cursor) return;
    RoomContext* room = CurrentRoomGrids();
    CTileGrid3D* board = room ? room->boardGrid : nullptr;
    if (cursor->cursorCell && cursor->arrowActive && board) {
        // Only the arrow is taken off: the cursor may stand on a square that holds a tile.
        TileCell* cells = board->GetCells();
        int count = board->Rows() * board->Columns();
        std::less<const TileCell*> before;
        if (!before(cursor->cursorCell, cells) && before(cursor->cursorCell, cells + count)) {
            int i = static_cast<int>(cursor->cursorCell - cells);
            if (cells[i].letter == kCellArrowAcross || cells[i].letter == kCellArrowDown)
                board->PickUpTile(PackCellPosition(i / board->Columns(), i % board->Columns()));
        }
    }
    cursor->cursorCell = nullptr;
    cursor->direction = 0;
    cursor->typing = 0;
    CGame* game = GetCurrentGame();
    if (!game || game->m_nGameType != kGameCrossAgrams) cursor->arrowActive = 1;
}

void ClearWorkingArea() {
    RoomContext* room = CurrentRoomGrids();
    if (!room || !room->workGrid) return;
    CTileGrid3D* work = room->workGrid;
    TileCell* cells = work->GetCells();
    for (int i = 0; i < work->Rows() * work->Columns(); ++i) {
        TileCell& cell = cells[i];
        if (cell.letter < 'A') continue;
        uint16_t position = PackCellPosition(i / work->Columns(), i % work->Columns());
        if (room->rackGrid && cell.owner == room->rackGrid) {
            // A rack full already keeps the tile here rather than losing it.
            TileCell copy = cell;
            if (room->rackGrid->PlaceInFirstFreeCell(&copy)) work->PickUpTile(position);
        } else if (room->boardGrid && cell.owner == room->boardGrid) {
            work->PickUpTile(position); // a copy of a played tile
        }
    }
    work->Refresh(1);
    if (room->rackGrid) room->rackGrid->Refresh(1);
}

void ResetPlacement(CGame* game) {
    RoomContext* room = CurrentRoomGrids();
    if (game && room) {
        FillBoardGrid(room->boardGrid, game->m_Board);
        ClearWorkingArea();
        CPlayer* owner = RackOwnerOf(game);
        FillRackGrid(room->rackGrid, owner ? owner->m_Rack : nullptr);
    }
    ResetBoardInput(kBoardInputEntry);
}

// ---- Reading and validating the placement

namespace {

// Whether every tile of an eight-tile rack was laid: none is left on the rack grid or in the
// working area (without grids: eight new squares on the board).
bool AllEightLaid(CGame* game, const uint8_t* squares) {
    RoomContext* room = CurrentRoomGrids();
    if (room && room->rackGrid)
        return !HoldsTiles(room->rackGrid, nullptr) && !HoldsTiles(room->workGrid, room->rackGrid);
    return CountNewTiles(squares, game->m_Board) == 8;
}

// Reads the placement of squares into records and shows the refusal's text. Returns the
// placement result; a refusal sets misplaced, and illegal for placed tiles that make no line.
int ReadAndReport(CGame* game, const uint8_t* squares, MoveRecord* records, bool* misplaced, bool* illegal) {
    std::memset(static_cast<void*>(records), 0, sizeof(MoveRecord) * kPlacementRecords);
    bool classroom = GetCurrentRoom() == kRoomClass && game->m_nGameType == kGameExercises;
    int result = ReadPlacement(squares, game->m_Board, records, kPlacementRecords, classroom);
    if (result > 0) return result;
    *misplaced = true;
    if (result == kPlacementIllegal) *illegal = true;
    ShowMessageBox(result == kPlacementOffCentre  ? kCentreWordText
                   : result == kPlacementIsolated ? kIsolatedWordText
                   : result == kPlacementIllegal  ? kIllegalPlacementText
                                                  : kNoWordFoundText,
                   MB_OK);
    return result;
}

enum class Validation { Refused, Accepted, BoardInvalid };

// The engine of player validates move against the committed board: accepted when it generates
// the same word at the same place, whose score it then copies into move. BoardInvalid when the
// committed board itself holds a word the dictionary lacks (the board check has said so).
Validation EngineValidates(CGame* game, CPlayer* player, MoveRecord* move) {
    game->m_pPendingMove = move;
    game->m_bPendingMoveFound = 0;
    int status = 0;
    player->FindBestMove(game->m_Board, &status);
    bool found = game->m_bPendingMoveFound != 0;
    game->m_pPendingMove = nullptr;
    game->m_bPendingMoveFound = 0;
    if (found) return Validation::Accepted;
    return status == -1 ? Validation::BoardInvalid : Validation::Refused;
}

void CopyWordCase(const char* word, char* out, bool upper) {
    int i = 0;
    for (; i < kMoveWordSize - 1 && word[i]; ++i) {
        char c = word[i];
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out[i] = c;
    }
    out[i] = 0;
}

// The exercise's expected answer against the user's move: the word byte for byte and the same
// column, row, direction and length.
bool MatchesExercise(const MoveRecord& user, const ExerciseRecord* exercise) {
    return exercise && std::strncmp(user.m_szWord, exercise->answer.m_szWord, kMoveWordSize) == 0 &&
           MovesEqual(GetPackedPosition(user), GetPackedPosition(exercise->answer));
}

// A placed word the engine (or the word graph) refused: the puzzles' messages, then the
// placement is taken back, or the turn is lost under the Lose Turn option.
void RefuseWord(CGame* game, CPlayer* p, const MoveRecord& user) {
    char text[192];
    bool positionShown = false;
    CopyWordCase(user.m_szWord, s_szRefusedWord, true);
    s_pRefusedBy = p;
    if (game->m_nSubMode == kSubModeAnagram) {
        RoomContext* room = CurrentRoomGrids();
        if (room && room->workGrid)
            room->workGrid->Fill(p->m_szAnagramWord,
                                 static_cast<int>(strnlen(p->m_szAnagramWord, kAnagramWordSize)));
        std::snprintf(text, sizeof text, "%.*s.\n%s", kMoveWordSize, user.m_szWord,
                      user.m_nLength == p->m_nTiles ? kAnagramInvalidText : kAnagramLengthText);
        ShowMessageBox(text, MB_OK);
        MoveRecord none;
        std::memset(static_cast<void*>(&none), 0, sizeof none);
        none.m_szWord[0] = '_';
        p->SetCurrentMove(none);
        p->m_nMoveResult = kMoveResultWord;
        game->ClearBoard();
        if (room) FillBoardGrid(room->boardGrid, game->m_Board);
        if (game->m_nTimingMode == kTimingTurnTime && !game->m_bLoseTurn) {
            std::snprintf(text, sizeof text, kLosesTurnText, p->m_szName);
            ShowMessageBox(text, MB_OK);
        }
    } else if (game->m_nSubMode == kSubModeConundrum) {
        if (user.m_nColumn != 0 || user.m_nRow != 0) {
            ShowMessageBox(kPositionInvalidText, MB_OK);
            positionShown = true;
        } else if (!game->m_bLoseTurn) {
            ShowMessageBox(kAnagramInvalidText, MB_OK);
        }
    }
    if (!game->m_bLoseTurn || positionShown)
        ResetPlacement(game);
    else
        ForfeitTurn(game, 0);
}

// The board as the current room's board grid shows it; without a grid, the committed board.
void ReadShownBoard(CGame* game, uint8_t* squares) {
    RoomContext* room = CurrentRoomGrids();
    if (room && room->boardGrid)
        ReadBoardGridLetters(room->boardGrid, squares);
    else
        std::memcpy(squares, game->m_Board, kSquares);
}

} // namespace

bool PlayPlacedWord(CGame* game) {
    if (!game) return false;
    uint8_t squares[kSquares];
    ReadShownBoard(game, squares);
    return PlayPlacedWord(game, squares);
}

bool PlayPlacedWord(CGame* game, const uint8_t* grid) {
    if (!game || !grid) return false;
    CPlayer* p = game->CurrentPlayer();
    if (!p) return false;
    s_pRefusedBy = nullptr;
    ResetBoardInput(kBoardInputEntry);
    uint8_t squares[kSquares];
    std::memcpy(squares, grid, kSquares);
    MoveRecord records[kPlacementRecords];
    bool misplaced = false, illegal = false;
    if (game->m_nSubMode == kSubModeSevenOfEight && p->m_nTiles == 8 && AllEightLaid(game, squares)) {
        // All eight tiles laid: they go back, and nothing new is left to read.
        ShowMessageBox(kSevenOfEightText, MB_OK);
        ResetPlacement(game);
        misplaced = true;
        std::memcpy(squares, game->m_Board, kSquares);
    }
    int result = ReadAndReport(game, squares, records, &misplaced, &illegal);
    if (misplaced) {
        // With Lose Turn a misplaced (not illegal) placement loses the turn as an invalid word,
        // the lost-turn result the turn steps know.
        if (!game->m_bLoseTurn || illegal)
            ResetPlacement(game);
        else
            ForfeitTurn(game, 0);
        return false;
    }
    MoveRecord user = records[result >> 16 & 0xFF];
    if (game->m_nSubMode == kSubModeAnagram) user.m_nColumn = user.m_nRow = 0;
    bool accepted = false;
    if (game->m_nGameType == kGameExercises) {
        // The classroom's exercise step takes over from here, whatever the answer.
        const ExerciseRecord* exercise = GetCurrentExercise(GetRoomContext(kRoomClass));
        if (MatchesExercise(user, exercise)) {
            game->m_bPendingMoveFound = 1;
            char text[512];
            std::snprintf(text, sizeof text, CLoadedText(kTextExerciseFound),
                          exercise->question ? exercise->question : "");
            ShowMessageBox(text, MB_OK);
        } else {
            ShowMessageBox(CLoadedText(kTextExerciseMissed), MB_OK);
        }
    } else {
        if (game->m_nSubMode == kSubModeAnagram) {
            // The dictionary decides; the engine then scores the word on the row it covers.
            accepted = WordGraph::IsWord(user.m_szWord) && user.m_nLength == p->m_nTiles;
            if (accepted) EngineValidates(game, p, &user);
        } else {
            accepted = EngineValidates(game, p, &user) == Validation::Accepted;
        }
        if (accepted) {
            p->SetCurrentMove(user);
            p->KeepBestMove();
            p->m_nMoveResult = kMoveResultWord;
        } else {
            RefuseWord(game, p, user);
        }
    }
    game->m_pPendingMove = nullptr;
    game->m_bPendingMoveFound = 0;
    return accepted;
}

bool EvaluatePlacedWord(CGame* game) {
    if (!game) return false;
    uint8_t squares[kSquares];
    ReadShownBoard(game, squares);
    return EvaluatePlacedWord(game, squares);
}

bool EvaluatePlacedWord(CGame* game, const uint8_t* grid) {
    if (!game || !grid) return false;
    CPlayer* p = RackOwnerOf(game);
    if (!p) return false;
    MoveRecord records[kPlacementRecords];
    bool misplaced = false, illegal = false;
    int result = ReadAndReport(game, grid, records, &misplaced, &illegal);
    if (misplaced) return false;
    MoveRecord user = records[result >> 16 & 0xFF];
    Validation validation = EngineValidates(game, p, &user);
    if (validation == Validation::BoardInvalid) return false;
    char text[kLoadedTextSize];
    char word[kMoveWordSize];
    if (validation == Validation::Accepted) {
        CopyWordCase(user.m_szWord, word, true);
        std::snprintf(text, sizeof text, kWordScoresText, word, static_cast<int>(user.m_nScore));
    } else {
        CopyWordCase(user.m_szWord, word, false);
        bool known = p->m_pEngine ? p->m_pEngine->IsWord(word) : WordGraph::IsWord(word);
        if (known) {
            std::snprintf(text, sizeof text, "%s", kWordMisplacedText);
        } else {
            CopyWordCase(user.m_szWord, word, true);
            FormatInvalidWordText(word, text, sizeof text);
        }
    }
    ShowMessageBox(text, MB_OK);
    return validation == Validation::Accepted;
}

// ---- The turn commands

void ForfeitTurn(CGame* game, int cause) {
    if (!game) return;
    CPlayer* p = game->CurrentPlayer();
    ResetBoardInput(kBoardInputEntry);
    ReleaseArmedRackButton();
    if ((GetBoardInput().tileDragged || GetBoardInput().keyboardEntry) && GetBoardWindow())
        PostMessageA(GetBoardWindow(), WM_LBUTTONUP, 0, 0);
    CloseBlankDialog();
    if (RoomContext* room = CurrentRoomGrids()) {
        // The board grid then equals the committed board, which it would be read back into.
        FillBoardGrid(room->boardGrid, game->m_Board);
        if (game->IsHuman(p) && !p->m_bTimeOver) FillRackGrid(room->rackGrid, p->m_Rack);
        RedrawBoardViewIfVisible();
    }
    if (!p) return;
    if (cause == 0)
        p->m_nMoveResult = kMoveResultInvalidWord;
    else
        p->m_nMoveResult = game->m_bTimed && game->m_nTimingMode == kTimingGameTime ? kMoveResultTimeOver
                                                                                    : kMoveResultTurnLost;
    if (game->m_bTimed && game->m_nTimingMode == kTimingGameTime && GetBoardInput().exchangeDialogOpen)
        CancelExchangeDialog();
    p->m_bForfeitPending = 0;
}

bool PassTurn(CGame* game) {
    if (!game) return false;
    CPlayer* p = game->CurrentPlayer();
    if (!p) return false;
    ReleaseArmedRackButton();
    bool skip = g_bSkipPassQuestion;
    g_bSkipPassQuestion = false;
    if (!skip && ShowMessageBox(kPassQuestionText, MB_YESNO) != IDYES) return false;
    MoveRecord empty;
    std::memset(static_cast<void*>(&empty), 0, sizeof empty);
    p->SetCurrentMove(empty);
    p->m_nMoveResult = kMoveResultPass;
    ResetBoardInput(kBoardInputEntry);
    return true;
}

bool StartExchange(CGame* game) {
    if (!game || GetBoardInput().exchangeDialogOpen) return false;
    SetExchangeDialog(true, GetBoardInput().exchangeDialog);
    ResetPlacement(game);
    if (game->m_Bag.m_nTilesLeft < kExchangeMinimumBag) {
        ShowMessageBox(kNoExchangeText, MB_OK);
        SetExchangeDialog(false, GetBoardInput().exchangeDialog);
        return false;
    }
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kExchangeDialogTemplate),
                                     GetBoardWindow(), ExchangeDialogProc, 0);
    if (!dialog) {
        // No dialog, no exchange: the flag must not keep the board's tiles routed to it.
        SetExchangeDialog(false, GetBoardInput().exchangeDialog);
        return false;
    }
    SetExchangeDialog(true, dialog);
    ShowWindow(dialog, SW_SHOW);
    return true;
}

bool ShuffleRack(CGame* game) {
    if (!game) return false;
    RoomContext* room = CurrentRoomGrids();
    CTileGrid3D* rackGrid = room ? room->rackGrid : nullptr;
    CPlayer* owner = RackOwnerOf(game);
    if (game->m_nGameType != kGameSolvePosition) ResetPlacement(game);
    int size = RackPlaces();
    char tiles[kRackBufferSize] = {};
    int n = 0;
    if (rackGrid) {
        TileCell* cells = rackGrid->GetCells();
        for (int i = 0; i < size && i < rackGrid->Columns(); ++i)
            if (IsRackTile(cells[i].letter)) tiles[n++] = static_cast<char>(cells[i].letter);
    } else if (owner) {
        for (int i = 0; i < size && owner->m_Rack[i]; ++i)
            if (IsRackTile(static_cast<uint8_t>(owner->m_Rack[i]))) tiles[n++] = owner->m_Rack[i];
    }
    if (n == 0) return false;
    char rack[kRackBufferSize] = {};
    std::memset(rack, kCellFillSkip, static_cast<size_t>(size));
    for (int i = 0; i < n; ++i) {
        int place;
        do {
            place = LxRand() % n;
        } while (rack[place] != kCellFillSkip);
        rack[place] = tiles[i];
    }
    if (owner) std::memcpy(owner->m_Rack, rack, static_cast<size_t>(size));
    FillRackGrid(rackGrid, rack);
    if (HWND board = GetBoardWindow()) {
        MSG message;
        while (PeekMessageA(&message, board, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    return true;
}

void CancelTileDrag() {
    CloseInGameMenu();
    CloseBlankDialog();
    RoomContext* room = CurrentRoomGrids();
    if (CGame* game = GetCurrentGame())
        ResetPlacement(game);
    else
        ResetBoardInput(kBoardInputEntry);
    if (GetBoardInput().exchangeDialogOpen) CancelExchangeDialog();
    ReleaseArmedRackButton();
    if (GetBoardInput().tileDragged) {
        // One counter is lowered for the tile: the blank's for a blank, else its letter's.
        uint8_t letter = GetBoardInput().dragGroup[0].letter;
        int index = letter >= 'a' && letter <= 'z' ? LetterCode(letter) : 0;
        if (room && GetBoardInput().draggedFromRack && room->boardGrid)
            room->boardGrid->DecrementLetterCount(index);
        else if (room && room->boardGrid && GetBoardInput().dragGroup[0].owner == room->boardGrid &&
                 room->workGrid)
            room->workGrid->DecrementLetterCount(index);
        ReturnDraggedTiles();
        ResetBoardInput(kBoardInputDrag);
    }
    RedrawBoardViewIfVisible();
    if (HWND board = GetBoardWindow()) PostMessageA(board, WM_LBUTTONUP, 0, 0);
    if (HWND foreground = GetForegroundWindow()) PostMessageA(foreground, WM_LBUTTONUP, 0, 0);
}

// ---- The blank's letter

INT_PTR CALLBACK BlankLetterDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        s_hBlankDialog = dialog;
        HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
        if (main && IsWindow(main)) CenterWindow(dialog, main);
        return TRUE;
    }
    case WM_COMMAND: {
        // Read on every command, the edit field's change included: one character ends it.
        char text[3] = {};
        GetDlgItemTextA(dialog, kBlankLetterEdit, text, sizeof text);
        if (text[0] && !text[1]) {
            char c = text[0];
            int letter = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c >= 'A' && c <= 'Z' ? c : 0;
            EndDialog(dialog, letter);
        }
        return TRUE;
    }
    case WM_DESTROY:
        if (s_hBlankDialog == dialog) s_hBlankDialog = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

int AskBlankLetter(TileCell* cell, HWND parent) {
    if (!cell) return 0;
    int letter = 0;
    for (;;) {
        SetBlankDialogOpen(true);
        INT_PTR result = RunModalDialog(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kBlankDialogTemplate),
                                        parent, BlankLetterDialogProc, 0);
        SetBlankDialogOpen(false);
        s_hBlankDialog = nullptr;
        letter = result >= 'A' && result <= 'Z' ? static_cast<int>(result) : 0;
        // A dialog that cannot be shown is not asked again and again.
        if (result < 0 || letter || cell->letter != kCellOpenBlank) break;
    }
    if (letter) cell->letter = static_cast<uint8_t>(letter);
    return letter;
}

void CloseBlankDialog() {
    if (s_hBlankDialog) EndDialog(s_hBlankDialog, 'A');
}
