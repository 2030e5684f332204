// CrossAgrams: the mode object, the grid's generation with the engine, the words' panel lines,
// the selection of a word on the board and in the working area, the step and the game file.
#include "core/crossagrams.h"

#include "core/crossagrams_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/room_grids.h"
#include "core/saved_game.h"
#include "core/tile_codes.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"

// The one mode object, owned here: CreateCrossAgrams and DeleteCrossAgrams replace and free it,
// and the file functions and the one-argument step work on it. It is null while no such game
// exists.
CCrossAgrams* g_pCrossAgrams = nullptr;
// The value '0' means that no hint letter is set; ClearWorkingArea puts any other value back on
// the first place.
char g_cCrossAgramsHintLetter = '0';

namespace {

// Skinned list messages of the anagram panel.
constexpr UINT kListAppendLine = 0x86B4;
// Sent to the list that does not hold the chosen word, so that only one of the two lists shows a
// selection.
constexpr UINT kListClearSelection = 0x86B5;

constexpr char kNoClueText[] = "Pas d'indice";

// Tells tiles from the markers and empty squares that share the same byte, in both cases of the
// ASCII alphabet.
bool IsLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The size must stay below kBoardSide, the stride of the board array; zero, a negative or a larger
// value falls back to the largest size allowed.
int BoardSize() {
    int size = g_GameRules.m_nBoardSize;
    return size > 0 && size < kBoardSide ? size : kBoardSide - 1;
}

RoomContext* CurrentRoom() {
    return GetRoomContext(GetCurrentRoom());
}

// The squares of a word, in order.
uint16_t SquareOf(const MoveRecord& word, int i) {
    return word.m_nDirection == kAcross ? PackCellPosition(word.m_nRow, word.m_nColumn + i)
                                        : PackCellPosition(word.m_nRow + i, word.m_nColumn);
}

// A missing object, player or profile counts as level 0, so callers need no checks of their own.
int Level(const CCrossAgrams* c) {
    return c && c->m_pPlayer && c->m_pPlayer->m_pProfile ? c->m_pPlayer->m_pProfile->m_nDictionaryLevel : 0;
}

} // namespace

// ---- helpers

int LongestRunWith(const uint8_t* board, const MoveRecord& move, int boardSize) {
    // The move is tried on a copy, so the caller's board stays as it is whether or not the word is
    // accepted.
    uint8_t copy[kBoardSide * kBoardSide];
    std::memcpy(copy, board, sizeof copy);
    int length = std::min<int>(move.m_nLength, static_cast<int>(strnlen(move.m_szWord, kMoveWordSize)));
    for (int i = 0; i < length; ++i) {
        uint16_t p = SquareOf(move, i);
        // A word that leaves the board gets a result longer than a run on the board can be, so
        // that the length test in FillBoard turns it down.
        if (CellRow(p) >= boardSize || CellColumn(p) >= boardSize) return kBoardSide;
        uint8_t& square = copy[CellRow(p) * kBoardSide + CellColumn(p)];
        // Letters already on the board stay; the word's own letters fill only the other squares.
        if (!IsLetter(square)) square = static_cast<uint8_t>(move.m_szWord[i]);
    }
    // Only runs through the move's squares can change: the main line and each cross line.
    auto run = [&](int row, int column, int dr, int dc) {
        // Walks back to the start of the run, then counts forward, so any square of the run gives
        // the same length.
        int r = row, c = column;
        while (r - dr >= 0 && c - dc >= 0 && IsLetter(copy[(r - dr) * kBoardSide + c - dc])) r -= dr, c -= dc;
        int n = 0;
        while (r < boardSize && c < boardSize && IsLetter(copy[r * kBoardSide + c])) ++n, r += dr, c += dc;
        return n;
    };
    // The bool serves as a step of 0 or 1: for a down word the main line moves by (1, 0) and the
    // cross lines by (0, 1).
    bool down = move.m_nDirection == kDown;
    uint16_t first = SquareOf(move, 0);
    int longest = run(CellRow(first), CellColumn(first), down, !down);
    for (int i = 0; i < length; ++i) {
        uint16_t p = SquareOf(move, i);
        // The original board is read here, since the copy has a letter on all of the word's
        // squares. A square that already had a letter gains no new cross run, so only newly laid
        // letters are measured.
        if (!IsLetter(board[CellRow(p) * kBoardSide + CellColumn(p)]))
            longest = std::max(longest, run(CellRow(p), CellColumn(p), !down, down));
    }
    return longest;
}

// Works in place: mode 0 sorts upwards, 1 downwards and 3 shuffles. Other modes leave the letters
// as they are.
void ArrangeLetters(int mode, char* letters) {
    if (!letters) return;
    size_t n = std::strlen(letters);
    if (mode == 0) {
        std::sort(letters, letters + n);
    } else if (mode == 1) {
        std::sort(letters, letters + n, [](char a, char b) { return a > b; });
    } else if (mode == 3) {
        std::string from(letters, n);
        std::string to(n, 0);
        for (char c : from) {
            size_t place;
            // Draws places until a free one turns up. A zero byte marks a free place, which holds
            // because the letters of a C string are never zero. An empty string skips the loop, so
            // there is no division by zero.
            do {
                place = static_cast<size_t>(LxRand()) % n;
            } while (to[place]);
            to[place] = c;
        }
        std::memcpy(letters, to.data(), n);
    }
}

void FormatCrossAgramsLine(const MoveRecord& word, int language, int level, char* out, size_t size) {
    if (!out || size == 0) return;
    char position[8];
    char column = static_cast<char>('a' + word.m_nColumn);
    int row = word.m_nRow + 1;
    // For column 2 and row 4, language 0 gives "c5a" across and "c5d" down. The other languages
    // tell the direction by the order alone: "5c" across, "c5" down.
    if (language == 0)
        std::snprintf(position, sizeof position, "%c%d%c", column, row,
                      word.m_nDirection == kAcross ? 'a' : 'd');
    else if (word.m_nDirection == kAcross)
        std::snprintf(position, sizeof position, "%d%c", row, column);
    else
        std::snprintf(position, sizeof position, "%c%d", column, row);
    char clue[kMoveWordSize];
    size_t n = std::min<size_t>(word.m_nLength, strnlen(word.m_szWord, kMoveWordSize - 1));
    // Setting bit 0x20 turns capitals into small letters, so "caT" is sorted as "act"; otherwise
    // the capital would come first and stand out.
    for (size_t i = 0; i < n; ++i) clue[i] = static_cast<char>(word.m_szWord[i] | 0x20);
    clue[n] = 0;
    ArrangeLetters(0, clue);
    // Two sorted letters nearly give the word away, so at the expert level the line shows the text
    // without a clue instead.
    const char* shown = n < 3 && level >= kCrossAgramsExpertLevel ? kNoClueText : clue;
    std::snprintf(out, size, "[%s] %s ", position, shown);
}

// ---- life of the object

CCrossAgrams::CCrossAgrams()
    : m_pPlayer(new CPlayer(1)), m_Words(), m_nWordCount(0), m_szSelection(),
      m_nMaxLength(kCrossAgramsDefaultMaxLength), m_SelectedWord(), m_nHintPlace(0),
      m_nLastSelection(kSelectionNone), m_SavedCell(), m_bFirstWordPending(0), m_bSelectionChanged(0),
      m_nLettersPlaced(0) {
    // This player belongs to the object and is separate from the game's own players. Its engine
    // fills the grid, and its profile gives the level that decides how much of the clues is shown.
    const char* user = GetCurrentUserName();
    std::snprintf(m_pPlayer->m_szName, sizeof m_pPlayer->m_szName, "%s", user ? user : "");
    m_pPlayer->m_nKind = kPlayerHuman;
    m_pPlayer->LoadPositionIntoEngine();
}

CCrossAgrams::~CCrossAgrams() {
    delete m_pPlayer;
}

// Any earlier object is deleted first, so pointers to it, its words or its player are invalid
// after this call.
CCrossAgrams* CreateCrossAgrams() {
    DeleteCrossAgrams();
    g_pCrossAgrams = new CCrossAgrams();
    return g_pCrossAgrams;
}

void DeleteCrossAgrams() {
    delete g_pCrossAgrams;
    // The null makes a second delete harmless and lets the step return at once.
    g_pCrossAgrams = nullptr;
}

// Keeps an existing object, with its words and player, where CreateCrossAgrams would replace it.
CCrossAgrams* NewCrossAgramsMode() {
    return g_pCrossAgrams ? g_pCrossAgrams : CreateCrossAgrams();
}

// The argument is not read: the object freed is always the global one.
void DeleteCrossAgramsMode(CCrossAgrams*) {
    DeleteCrossAgrams();
}

void StepCrossAgramsGame(CGame* game) {
    StepCrossAgramsGame(g_pCrossAgrams, game);
}

// ---- the grid

void CCrossAgrams::ResetGrid(CGame* game) {
    m_nWordCount = 0;
    if (RoomContext* room = CurrentRoom(); room && room->boardGrid) {
        CTileGrid3D* board = room->boardGrid;
        // The loops stop at the smaller of the game's board size and the room's grid, so a grid of
        // another size is not overrun.
        int size = BoardSize();
        for (int r = 0; r < size && r < board->Rows(); ++r)
            for (int c = 0; c < size && c < board->Columns(); ++c)
                board->SetCell(kCellBlackSquare, r * board->Columns() + c);
    }
    if (game) game->ResetPlayersForGame();
    // Asks the next step to select the first across word, once the new words are there.
    m_bFirstWordPending = 1;
}

void CCrossAgrams::FillBoard(CGame* game) {
    CPlayer* player = m_pPlayer;
    quickBot2usingDawg* engine = player->m_pEngine;
    if (!engine) return;
    std::memset(player->m_Rack, kRackEmptyPlace, static_cast<size_t>(g_GameRules.RackSize()));
    player->m_nTiles = 0;
    int size = BoardSize();
    // Only failures in a row count, because an accepted word sets the number back to zero. The
    // loop ends when they exceed the allowance or the bag is empty.
    for (int failures = 0; failures <= kCrossAgramsFailuresAllowed && game->m_Bag.m_nTilesLeft > 0;) {
        player->RefillRack();
        if (!engine->SetUpPosition(game->m_Board, player->m_Rack, false, false)) break;
        // The generator works in slices; it has to run to its end before the candidates are
        // compared.
        while (engine->GenerateStep()) {
        }
        // Longer words rank first.
        for (int i = 0; i < engine->CandidateCount(); ++i)
            if (MoveRecord* m = engine->GetCandidate(i)) m->m_fEvaluation = static_cast<float>(m->m_nLength);
        // Called for the order it leaves the candidates in; its result is not used, since the best
        // move may still make a run that is too long.
        engine->BestMove(false);
        MoveRecord* accepted = nullptr;
        for (int i = 0; i < engine->CandidateCount() && !accepted; ++i) {
            MoveRecord* m = engine->GetCandidate(i);
            // The limit covers the whole line and the cross runs the word creates, not just the
            // word itself. The first candidate that passes is taken, so a shorter word is used
            // only when the longer ones fail.
            if (m && LongestRunWith(game->m_Board, *m, size) <= m_nMaxLength) accepted = m;
        }
        if (!accepted) {
            ++failures;
            // The rack goes back to the bag so that the next refill can draw other tiles; with the
            // same full rack, the search would fail the same way again.
            player->ReturnRackToBag();
            continue;
        }
        // Copied out of the engine's list, so the move played does not depend on an entry the
        // engine may reuse.
        MoveRecord move = *accepted;
        char taken[kMovePlacedSize + 1] = {};
        game->ApplyMove(&move, taken);
        // Only the letters reported in taken leave the rack; letters the word shares with the
        // board were never on it.
        player->RemoveFromRack(taken);
        failures = 0;
    }
    // Tiles left over are returned, so the player ends with an empty rack and the bag holds
    // whatever is not on the board.
    player->ReturnRackToBag();
}

// Reads the words back from the finished board instead of recording the moves, because a move can
// lengthen a word or form cross words. All across words come first, by row, then the down words,
// by column.
void CCrossAgrams::CollectWords(const CGame* game) {
    m_nWordCount = 0;
    int size = BoardSize();
    for (int direction = kAcross; direction <= kDown; ++direction) {
        for (int line = 0; line < size; ++line) {
            for (int start = 0; start < size;) {
                auto at = [&](int k) {
                    return direction == kAcross ? game->m_Board[line * kBoardSide + k]
                                                : game->m_Board[k * kBoardSide + line];
                };
                int end = start;
                while (end < size && IsLetter(at(end))) ++end;
                // A single letter is only part of a word in the other direction. Words past the
                // capacity are left out, without an error.
                if (end - start >= 2 && m_nWordCount < kCrossAgramsMaxWords) {
                    CrossAgramsWord& w = m_Words[m_nWordCount++];
                    // Clears what an earlier attempt left in this entry, including its clue and
                    // list number.
                    w = CrossAgramsWord{};
                    for (int k = start; k < end && k - start < kMoveWordSize - 1; ++k)
                        w.move.m_szWord[k - start] = static_cast<char>(at(k));
                    w.move.m_nColumn = static_cast<uint8_t>(direction == kAcross ? start : line);
                    w.move.m_nRow = static_cast<uint8_t>(direction == kAcross ? line : start);
                    w.move.m_nDirection = static_cast<uint8_t>(direction);
                    w.move.m_nLength = static_cast<uint8_t>(end - start);
                }
                // Goes on from the end of a run, or one square further when there was none, so
                // each run is taken once and whole. A run on squares 3 to 5 gives end 6, and the
                // scan continues there.
                start = end > start ? end : start + 1;
            }
        }
    }
}

void CCrossAgrams::ListWords(int language, int level) {
    int across = 0, down = 0;
    for (int i = 0; i < m_nWordCount; ++i) {
        CrossAgramsWord& w = m_Words[i];
        FormatCrossAgramsLine(w.move, language, level, w.clue, sizeof w.clue);
        // Each direction is numbered in the order its lines are added below. The third down word
        // gets kCrossAgramsDownIds + 2, and FindWordAt subtracts the base to find row 2 of its
        // list. Changing one order without the other would select the wrong line.
        w.listId = w.move.m_nDirection == kDown ? kCrossAgramsDownIds + down++ : across++;
    }
    HWND panel = GetPaneWindow(PANE_CROSSAGRAMS_LIST);
    // Clues and numbers are already set at this point, so the words are complete even without a
    // panel.
    if (!panel) return;
    for (int list : {kCrossAgramsAcrossList, kCrossAgramsDownList})
        SendDlgItemMessageA(panel, list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < m_nWordCount; ++i) {
        const CrossAgramsWord& w = m_Words[i];
        int list = w.move.m_nDirection == kDown ? kCrossAgramsDownList : kCrossAgramsAcrossList;
        SendDlgItemMessageA(panel, list, kListAppendLine, 0, reinterpret_cast<LPARAM>(w.clue));
    }
}

// The first attempt builds on the board and bag as the caller prepared them; only later attempts
// reset them here. False means that all attempts gave too few words, and the user has been told.
bool CCrossAgrams::GenerateGrid(CGame* game) {
    if (!game || !m_pPlayer) return false;
    for (int attempt = 0; attempt < kCrossAgramsGridAttempts; ++attempt) {
        // A grid with too few words starts over from an empty board.
        if (attempt > 0) {
            game->PrepareNewGame();
            ResetGrid(game);
        }
        FillBoard(game);
        CollectWords(game);
        // The words of a rejected attempt are neither listed nor shown; the next CollectWords
        // starts its count from zero.
        if (m_nWordCount < kCrossAgramsMinimumWords) continue;
        ListWords(game->m_nLanguage, Level(this));
        // The words' squares become open squares of the grid, without tiles.
        if (RoomContext* room = CurrentRoom(); room && room->boardGrid)
            for (int i = 0; i < m_nWordCount; ++i)
                for (int k = 0; k < m_Words[i].move.m_nLength; ++k) {
                    // A square where two words cross is opened twice, which changes nothing.
                    uint16_t p = SquareOf(m_Words[i].move, k);
                    if (room->boardGrid->Contains(p))
                        room->boardGrid->SetCell(kCellEmpty,
                                                 CellRow(p) * room->boardGrid->Columns() + CellColumn(p));
                }
        return true;
    }
    // After the last failure no word may remain, or the step would select one that is no longer on
    // the board.
    m_nWordCount = 0;
    game->ClearBoard();
    ShowMessageBox(LoadText2(kTextCrossAgramsNoGrid), MB_OK);
    return false;
}

// ---- the selected word

const CrossAgramsWord* CCrossAgrams::FindWordAt(int column, int row, int down) {
    for (int i = 0; i < m_nWordCount; ++i) {
        const MoveRecord& m = m_Words[i].move;
        // A square can belong to an across and a down word, so the direction decides which one is
        // meant.
        if ((m.m_nDirection == kDown) != (down != 0)) continue;
        bool covers = down ? m.m_nColumn == column && row >= m.m_nRow && row < m.m_nRow + m.m_nLength
                           : m.m_nRow == row && column >= m.m_nColumn && column < m.m_nColumn + m.m_nLength;
        if (!covers) continue;
        // Set only when a word is found; a null result leaves the earlier selection, which the
        // step then clears through ClearWorkingArea.
        m_SelectedWord = m;
        if (HWND panel = GetPaneWindow(PANE_CROSSAGRAMS_LIST)) {
            int list = down ? kCrossAgramsDownList : kCrossAgramsAcrossList;
            int other = down ? kCrossAgramsAcrossList : kCrossAgramsDownList;
            int item = down ? m_Words[i].listId - kCrossAgramsDownIds : m_Words[i].listId;
            // The list row is the word's number within its direction, so the base of the down
            // numbers comes off first.
            SendDlgItemMessageA(panel, list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
            SendDlgItemMessageA(panel, other, kListClearSelection, 0, 0);
        }
        return &m_Words[i];
    }
    return nullptr;
}

void CCrossAgrams::ShowWord(const MoveRecord& word, int marker) {
    RoomContext* room = CurrentRoom();
    CTileGrid3D* board = room ? room->boardGrid : nullptr;
    size_t n = std::min<size_t>(word.m_nLength, strnlen(word.m_szWord, kMoveWordSize - 1));
    // The selection starts as the whole word; the loop below strikes out letters already in the
    // grid. It is filled even when there is no board to draw on.
    std::memcpy(m_szSelection, word.m_szWord, n);
    m_szSelection[n] = 0;
    if (!board) return;
    for (size_t i = 0; i < n; ++i) {
        uint16_t p = SquareOf(word, static_cast<int>(i));
        if (!board->Contains(p)) continue;
        TileCell* cell = board->CellAt(p);
        int index = CellRow(p) * board->Columns() + CellColumn(p);
        // With marker '0' the word is revealed: its letters replace the white squares that an
        // earlier call marked, and other squares stay.
        if (marker == '0') {
            if (cell->letter == kCellWhiteSquare) board->SetCell(word.m_szWord[i], index);
        } else if (cell->letter == kCellEmpty || cell->letter == kCellBlackSquare) {
            // Squares still to be filled get the marker and the word's direction. A letter already
            // in the grid is replaced by '|' in the selection instead: "tot" with its last t in
            // place becomes "|ot". The first t is struck, not the last, but the letters are sorted
            // later, so only their number matters.
            board->SetCell(marker, index);
            board->CellAt(p)->direction = word.m_nDirection;
        } else if (IsLetter(cell->letter)) {
            // A letter already in the grid is not offered again.
            if (char* same = std::strchr(m_szSelection, cell->letter)) *same = '|';
        }
    }
}

// Puts the letters to be placed, sorted, into the working area. Without letters the whole word is
// used. The step passes the selection prepared by ShowWord, whose '|' places are skipped, so "ca|"
// shows as "ac".
void CCrossAgrams::LoadWordIntoWorkingArea(const MoveRecord& word, const char* letters, int flag) {
    m_SelectedWord = word;
    m_nHintPlace = 0;
    char sorted[kMoveWordSize] = {};
    const char* from = letters ? letters : word.m_szWord;
    std::snprintf(sorted, sizeof sorted, "%s", from);
    ArrangeLetters(0, sorted);
    RoomContext* room = CurrentRoom();
    CTileGrid3D* work = room ? room->workGrid : nullptr;
    if (!work) return;
    work->Clear();
    int place = 0;
    for (const char* c = sorted; *c; ++c)
        if (*c != '|' && place < work->Columns()) work->SetCell(*c, place++);
    // The same limit as in the panel line: a two-letter word at the expert level shows no letters,
    // unless flag asks for them.
    if (word.m_nLength < 3 && Level(this) >= kCrossAgramsExpertLevel && !flag) work->Clear();
}

void CCrossAgrams::ClearWorkingArea() {
    m_SelectedWord = MoveRecord{};
    RoomContext* room = CurrentRoom();
    if (!room || !room->workGrid) return;
    room->workGrid->Clear();
    // A hint letter outlives the clearing and returns to the first place.
    if (g_cCrossAgramsHintLetter != '0') room->workGrid->SetCell(g_cCrossAgramsHintLetter, 0);
}

void CCrossAgrams::ClearMarkedCells(int marker) {
    RoomContext* room = CurrentRoom();
    if (!room || !room->boardGrid) return;
    CTileGrid3D* board = room->boardGrid;
    for (int i = 0; i < board->Rows() * board->Columns(); ++i)
        if (board->GetCells()[i].letter == marker) board->SetCell(kCellEmpty, i);
    // Removing the arrows also takes away the square the cursor stands on, so the entry must stop
    // pointing at it.
    if ((marker == kCellArrowAcross || marker == kCellArrowDown) && GetBoardInput().entry.cursorCell)
        SetBoardEntryCell(nullptr);
}

// ---- the step

void StepCrossAgramsGame(CCrossAgrams* c, CGame* game) {
    if (!c || !game) return;
    RoomContext* room = CurrentRoom();
    CTileGrid3D* board = room ? room->boardGrid : nullptr;
    if (c->m_bFirstWordPending) {
        // Cleared before the board is checked, so the request is used up even when there is no
        // board to show the word on.
        c->m_bFirstWordPending = 0;
        if (!board) return;
        // The first open square, in row order, of an across word selects that word.
        for (int i = 0; i < c->m_nWordCount; ++i) {
            const MoveRecord& m = c->m_Words[i].move;
            if (m.m_nDirection != kAcross) continue;
            // ShowWord must run first: it fills the selection that the next call loads into the
            // working area.
            c->ShowWord(m, kCellWhiteSquare);
            c->LoadWordIntoWorkingArea(m, c->m_szSelection, 0);
            c->m_nLastSelection = kSelectionAcross;
            return;
        }
        return;
    }
    TileCell* selected = GetBoardInput().entry.cursorCell;
    // When the cursor goes away, the marks and letters of the selected word go with it. The
    // cleared state keeps later steps from doing this again.
    if ((c->m_nLastSelection == kSelectionAcross || c->m_nLastSelection == kSelectionDown) && !selected) {
        c->ClearMarkedCells(kCellWhiteSquare);
        c->ClearWorkingArea();
        c->m_nLastSelection = kSelectionCleared;
        return;
    }
    if (!selected || !c->m_bSelectionChanged) return;
    // Consumed here, so one change of selection is handled by one step, even if the square turns
    // out to hold no arrow.
    c->m_bSelectionChanged = 0;
    int down;
    if (selected->letter == kCellArrowAcross)
        down = 0;
    else if (selected->letter == kCellArrowDown)
        down = 1;
    else
        return;
    const CrossAgramsWord* word =
        c->FindWordAt(CellColumn(selected->position), CellRow(selected->position), down);
    // The old marks must go before the new ones are drawn: ShowWord marks only empty and black
    // squares, so a leftover mark would be skipped and keep the old word's direction.
    c->ClearMarkedCells(kCellWhiteSquare);
    if (word) {
        c->ShowWord(word->move, kCellWhiteSquare);
        c->LoadWordIntoWorkingArea(word->move, c->m_szSelection, 0);
    } else {
        c->ClearWorkingArea();
    }
    // Set even when no word was found, so that losing the cursor later still runs the clearing
    // above.
    c->m_nLastSelection = down ? kSelectionDown : kSelectionAcross;
}

// ---- the game file

namespace {

// The cells of a file read, until the game's refresh takes them.
std::vector<TileCell> s_LoadedBoard, s_LoadedWork;
// Tells whether cells are waiting, which the vectors alone cannot show since a file's lists may be
// empty.
bool s_bCellsLoaded = false;

// The result always has count cells: a missing or smaller grid leaves the rest at their default,
// and a larger one is cut off.
void CopyCells(CTileGrid3D* grid, std::vector<TileCell>* out, size_t count) {
    out->assign(count, TileCell{});
    if (!grid) return;
    for (size_t i = 0; i < count && i < static_cast<size_t>(grid->Rows() * grid->Columns()); ++i)
        (*out)[i] = grid->GetCells()[i];
}

bool ReadImageOf(const char* path, std::vector<uint8_t>* bytes) {
    std::string host, text;
    if (!path || !MapPathToHost(path, &host) || !ReadWholeFile(host, &text)) return false;
    bytes->assign(text.begin(), text.end());
    return true;
}

} // namespace

// Returns 0 on success, otherwise the number of the text that describes the failure.
int WriteCrossAgramsFile(const char* path) {
    CGame* game = GetCurrentGame();
    CCrossAgrams* c = g_pCrossAgrams;
    std::string host;
    if (!game || !c || !path || !MapPathToHost(path, &host)) return kTextCannotCreateFile;
    CrossAgramsFileImage image;
    image.gameType = kGameCrossAgrams;
    std::memcpy(image.guidStart, &game->m_Guid, 4);
    image.flags = game->m_nFlags;
    std::memcpy(image.headerStart, &game->m_Header, 4);
    image.halfBoardSize = game->m_nHalfBoardSize;
    image.language = game->m_nLanguage;
    image.playerIndex = c->m_pPlayer->m_nIndex;
    std::snprintf(image.playerName, sizeof image.playerName, "%s", c->m_pPlayer->m_szName);
    const char* owner = GetCurrentUserName();
    std::snprintf(image.ownerName, sizeof image.ownerName, "%s", owner ? owner : "");
    if (c->m_pPlayer->m_pProfile) image.profile = *c->m_pPlayer->m_pProfile;
    // A half size of 7 gives a side of 15, hence 16 × 16 = 256 board cells and 16 working cells.
    int side = 2 * game->m_nHalfBoardSize + 1;
    RoomContext* room = CurrentRoom();
    CopyCells(room ? room->boardGrid : nullptr, &image.boardCells,
              static_cast<size_t>(side + 1) * (side + 1));
    CopyCells(room ? room->workGrid : nullptr, &image.workCells, static_cast<size_t>(side + 1));
    // The cursor's square is saved by value as well, because the pointer in the entry means
    // nothing once the file is read again.
    image.savedCell = GetBoardInput().entry.cursorCell ? *GetBoardInput().entry.cursorCell : TileCell{};
    image.cursor = GetBoardInput().entry;
    for (int i = 0; i < c->m_nWordCount; ++i) image.words.push_back(c->m_Words[i].move);
    std::vector<uint8_t> bytes = EncodeCrossAgramsImage(image);
    std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteWholeFileAtomically(host, contents) ? 0 : kTextCannotWriteFile;
}

bool ReadCrossAgramsFile(const char* path, CGame* game) {
    std::vector<uint8_t> bytes;
    CrossAgramsFileImage image;
    // Everything that can fail comes before the first change, so an unreadable file leaves the
    // current game as it was.
    if (!game || !ReadImageOf(path, &bytes) || !ParseCrossAgramsImage(bytes.data(), bytes.size(), &image))
        return false;
    // The file is whole: from here on it replaces the game.
    CCrossAgrams* c = g_pCrossAgrams ? g_pCrossAgrams : CreateCrossAgrams();
    game->m_nGameType = kGameCrossAgrams;
    game->m_nFlags = image.flags;
    game->m_nLanguage = image.language;
    game->m_nHalfBoardSize = image.halfBoardSize;
    // The rules must match the file's language and size before the words are listed, since
    // BoardSize and the rack size come from them.
    g_GameRules.SetUp(image.language, image.halfBoardSize);
    c->m_pPlayer->m_nIndex = image.playerIndex;
    std::snprintf(c->m_pPlayer->m_szName, sizeof c->m_pPlayer->m_szName, "%s", image.playerName);
    c->m_pPlayer->SetProfile(image.profile);
    // The cells wait here until TakeLoadedCrossAgramsCells hands them to the caller that refreshes
    // the grids.
    s_LoadedBoard = image.boardCells;
    s_LoadedWork = image.workCells;
    s_bCellsLoaded = true;
    c->m_SavedCell = image.savedCell;
    EntryCursor cursor = image.cursor;
    // The pointer read from the file belongs to an earlier run and must not be followed.
    cursor.cursorCell = nullptr;
    SetBoardEntry(cursor);
    game->PrepareNewGame();
    game->m_nState = kGamePlaying;
    c->m_nWordCount = 0;
    for (const MoveRecord& word : image.words) {
        if (c->m_nWordCount >= kCrossAgramsMaxWords) break;
        // Only the move comes from the file; ListWords fills in the clue and the list number
        // afterwards.
        c->m_Words[c->m_nWordCount++].move = word;
    }
    c->ListWords(image.language, Level(c));
    return true;
}

bool ReadCrossAgramsPlayerName(const char* path, char* name) {
    std::vector<uint8_t> bytes;
    // The name starts at byte 29, so the file must reach the end of that field. The caller's
    // buffer needs room for kPlayerNameSize bytes.
    if (!name || !ReadImageOf(path, &bytes) || bytes.size() < 29 + kPlayerNameSize) return false;
    std::memcpy(name, bytes.data() + 29, kPlayerNameSize);
    // A name that fills the whole field has no terminator of its own, so the last byte is given up
    // for one.
    name[kPlayerNameSize - 1] = 0;
    return true;
}

bool ReadCrossAgramsLanguage(const char* path, char* language) {
    std::vector<uint8_t> bytes;
    if (!language || !ReadImageOf(path, &bytes) || bytes.size() < 25) return false;
    // Four bytes are written, from offsets 21 to 24, so language must point to at least four bytes
    // and not to a single char.
    std::memcpy(language, bytes.data() + 21, 4);
    return true;
}

// Gives the cells away once: a second call returns false until another file is read. A null
// argument is allowed, but the cells meant for it are dropped.
bool TakeLoadedCrossAgramsCells(std::vector<TileCell>* board, std::vector<TileCell>* work) {
    if (!s_bCellsLoaded) return false;
    if (board) *board = std::move(s_LoadedBoard);
    if (work) *work = std::move(s_LoadedWork);
    s_LoadedBoard.clear();
    s_LoadedWork.clear();
    s_bCellsLoaded = false;
    return true;
}
