// The check of a solve-position board: the words the new tiles form, whether the dictionary
// knows them and whether they are anchored to the committed tiles, and the report of the faults.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_text.h"
#include "core/room_grids.h"
#include "core/word_graph.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"
#include "view/solve_panel.h"
#include "view/tile_grid.h"

namespace {

// Counted from 0 on the board. On the map, with its border, the centre is at 8, hence the + 1
// wherever it is used there.
constexpr int kCentre = 7;
constexpr int kTextNoNewPosition = 2043;
constexpr int kTextBadPosition = 2044;
constexpr int kTextInvalidWords = 2045;
constexpr int kTextMisplacedWords = 2046;

// An empty square and the map's border hold 0 and so fail this test, which ends each run of
// letters.
bool IsLetter(uint8_t c) {
    return c >= 'A';
}

// Steps of a direction on the map: across moves along a row, down along a column.
struct Step {
    int dr, dc;
};
// Indexed by the direction, 0 across and 1 down, the same value that is stored in a word's
// m_nDirection.
constexpr Step kSteps[2] = {{0, 1}, {1, 0}};

// The map counts from 1 and the committed board from 0 in rows of 16: map square (8, 8) is
// compared with index 7 * 16 + 7 = 119. A letter that replaces a different committed one also
// counts as new.
bool IsNewSquare(const PositionMap map, const uint8_t* committed, int r, int c) {
    return IsLetter(map[r][c]) && map[r][c] != committed[(r - 1) * kBoardSide + (c - 1)];
}

// The border lets all four neighbours be read without range checks, as long as r and c lie between
// 1 and kFullBoardSide.
bool HasNoNeighbour(const PositionMap map, int r, int c) {
    return !IsLetter(map[r - 1][c]) && !IsLetter(map[r + 1][c]) && !IsLetter(map[r][c - 1]) &&
           !IsLetter(map[r][c + 1]);
}

} // namespace

int ExtractNewWords(const PositionMap map, const uint8_t* committed, MoveRecord* words, int limit) {
    int count = 0;
    for (int direction = 0; direction < 2; ++direction) {
        const Step step = kSteps[direction];
        for (int line = 1; line <= kFullBoardSide; ++line) {
            // After a run is found, along jumps to its last square, so a word with several new
            // tiles is listed once per direction. For "cat" in columns 7 to 9, along becomes 7 + 3
            // - 1 = 9 and the loop goes on at 10.
            for (int along = 1; along <= kFullBoardSide; ++along) {
                int r = direction ? along : line, c = direction ? line : along;
                if (!IsNewSquare(map, committed, r, c)) continue;
                // Words already written to the array are dropped with this 0, so ValidatePosition
                // reports the position as having nothing new.
                if (HasNoNeighbour(map, r, c)) return 0;
                // The run through the square: back to its first letter, then on to its end.
                int r0 = r, c0 = c;
                while (IsLetter(map[r0 - step.dr][c0 - step.dc])) r0 -= step.dr, c0 -= step.dc;
                int length = 0;
                while (IsLetter(map[r0 + length * step.dr][c0 + length * step.dc])) ++length;
                // A length of 1 means that the tile's neighbours lie in the other direction, whose
                // own scan finds the word. Once the limit is reached, further runs are passed
                // over.
                if (length >= 2 && count < limit) {
                    MoveRecord& w = words[count++];
                    // The zeros also end m_szWord, since the copy below leaves its last byte
                    // alone.
                    std::memset(static_cast<void*>(&w), 0, sizeof w);
                    for (int i = 0; i < length && i < kMoveWordSize - 1; ++i)
                        w.m_szWord[i] = static_cast<char>(map[r0 + i * step.dr][c0 + i * step.dc]);
                    w.m_nRow = static_cast<uint8_t>(r0 - 1);
                    w.m_nColumn = static_cast<uint8_t>(c0 - 1);
                    w.m_nDirection = static_cast<uint8_t>(direction);
                    w.m_nLength = static_cast<uint8_t>(length);
                }
                // The scan goes on after the run.
                along = (direction ? r0 : c0) + length - 1;
            }
        }
    }
    return count;
}

namespace {

// The map square of letter i of a word.
void WordSquare(const MoveRecord& word, int i, int* r, int* c) {
    *r = word.m_nRow + 1 + (word.m_nDirection ? i : 0);
    *c = word.m_nColumn + 1 + (word.m_nDirection ? 0 : i);
}

} // namespace

// Anchoring spreads from word to word, so the order of the list does not matter: a word touching
// only a later one is caught on a following pass. Each pass but the last anchors one more word, so
// the loop ends.
void MarkAnchoredWords(PositionMap marks, const MoveRecord* words, int count) {
    std::vector<bool> anchored(static_cast<size_t>(count), false);
    for (bool marked = true; marked;) {
        marked = false;
        for (int w = 0; w < count && !marked; ++w) {
            if (anchored[w]) continue;
            bool touches = false;
            for (int i = 0; i < words[w].m_nLength && !touches; ++i) {
                int r, c;
                WordSquare(words[w], i, &r, &c);
                touches = marks[r][c] != 0;
            }
            if (!touches) continue;
            for (int i = 0; i < words[w].m_nLength; ++i) {
                int r, c;
                WordSquare(words[w], i, &r, &c);
                marks[r][c] = 1;
            }
            anchored[w] = true;
            marked = true; // the pass starts again
        }
    }
}

// The first square is enough, because an anchored word has all its squares marked. The answer
// holds only once MarkAnchoredWords has run.
bool IsWordAnchored(const PositionMap marks, const MoveRecord& word) {
    return marks[word.m_nRow + 1][word.m_nColumn + 1] != 0;
}

void FindPositionFaults(const PositionMap map, const uint8_t* committed, PositionFaults* faults) {
    faults->invalid.clear();
    faults->misplaced.clear();
    PositionMap marks = {};
    bool centreUncovered = !IsLetter(map[kCentre + 1][kCentre + 1]);
    // The covered centre is a first mark, which lets the opening word count as anchored on a board
    // with no committed tiles.
    if (!centreUncovered) marks[kCentre + 1][kCentre + 1] = 1;
    MoveRecord words[kNewWordsLimit];
    faults->newWords = ExtractNewWords(map, committed, words, kNewWordsLimit);
    for (int r = 0; r < kFullBoardSide; ++r)
        for (int c = 0; c < kFullBoardSide; ++c)
            if (IsLetter(committed[r * kBoardSide + c])) marks[r + 1][c + 1] = 1;
    if (!centreUncovered) MarkAnchoredWords(marks, words, faults->newWords);
    for (int i = 0; i < faults->newWords; ++i) {
        // A refused word appears only in the invalid list, even when it is not anchored either. It
        // still took part in the marking above, so a good word joined to it is not called
        // misplaced for that reason.
        if (!WordGraph::IsWord(words[i].m_szWord))
            faults->invalid.push_back(words[i]);
        else if (centreUncovered || !IsWordAnchored(marks, words[i]))
            faults->misplaced.push_back(words[i]);
    }
}

std::string FormatPositionReport(const PositionFaults& faults, int language) {
    // Each text is copied into the report before the next LoadText2 call, because the texts share
    // one buffer.
    std::string report = LoadText2(kTextBadPosition);
    const struct {
        int title;
        const std::vector<MoveRecord>* words;
    } lists[] = {{kTextInvalidWords, &faults.invalid}, {kTextMisplacedWords, &faults.misplaced}};
    for (const auto& list : lists) {
        if (list.words->empty()) continue;
        report += LoadText2(list.title);
        for (size_t i = 0; i < list.words->size(); ++i) {
            const MoveRecord& w = (*list.words)[i];
            char square[kMoveSquareSize];
            FormatMoveSquare(w.m_nColumn, w.m_nRow, w.m_nDirection, language, square, sizeof square, true);
            report += " [";
            report += square;
            report += "] ";
            report += w.m_szWord;
            report += i + 1 < list.words->size() ? "," : ".";
        }
    }
    return report;
}

bool ValidatePosition() {
    CGame* game = GetCurrentGame();
    RoomContext* room = CurrentRoomGrids();
    if (!game || !room || !room->boardGrid) return false;
    CTileGrid3D* grid = room->boardGrid;
    // Starts as all zeros, which gives the border and leaves squares beyond a smaller grid empty.
    PositionMap map = {};
    for (int r = 0; r < kFullBoardSide && r < grid->Rows(); ++r)
        for (int c = 0; c < kFullBoardSide && c < grid->Columns(); ++c)
            map[r + 1][c + 1] = grid->CellAt(PackCellPosition(r, c))->letter;
    PositionFaults faults;
    FindPositionFaults(map, game->m_Board, &faults);
    // Reached when the grid matches the committed board, and also when a new tile stands alone.
    if (faults.newWords == 0) {
        // A copy: the panels redraw while the box is up, and their texts share the buffer.
        ShowMessageBox(std::string(LoadText2(kTextNoNewPosition)).c_str(), MB_ICONWARNING);
        return false;
    }
    if (!faults.invalid.empty() || !faults.misplaced.empty()) {
        ShowMessageBox(FormatPositionReport(faults, game->m_nLanguage).c_str(), MB_OK);
        return false;
    }
    // The grid is committed first and then filled again from the committed board. The other way
    // round, the old board would replace the new tiles before they were taken.
    TakeBoardFromGrid(game, grid);
    FillBoardGrid(grid, game->m_Board);
    return true;
}
