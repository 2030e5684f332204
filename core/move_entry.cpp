// Move entry: the placement reader and the validation of a placed word.
#include "core/move_entry.h"

#include <cstring>

#include "core/game.h"
#include "core/game_rules.h"
#include "core/word_graph.h"
#include "shell/message_box.h"

const char kIllegalPlacementText[] = "Une ou plusieurs lettres sont plac\xE9"
                                     "es al\xE9"
                                     "atoirement ou ill\xE9galement sur le plateau.";
const char kNoWordFoundText[] = "Aucun mot trouv\xE9.";
const char kIsolatedWordText[] = "Un mot isol\xE9 a \xE9t\xE9 trouv\xE9!";
const char kCentreWordText[] = "Une des lettres du premier mot doit occuper le centre du plateau.";

namespace {

constexpr int kSide = 15;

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
    for (int x = sc, y = sr; x < kSide && y < kSide && IsLetterSquare(grid[y * 16 + x]); x += dc, y += dr) {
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

} // namespace

int ReadPlacement(const uint8_t* grid, const uint8_t* committed, MoveRecord* records, int capacity) {
    int c0 = -1, r0 = -1;
    for (int r = 0; r < kSide && c0 < 0; ++r)
        for (int c = 0; c < kSide && c0 < 0; ++c)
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
    if (count == 0) return kPlacementIllegal;
    // Cross words of the main word: through every further new tile along it.
    int direction = records[main].m_nDirection;
    for (int k = 1; k < kSide; ++k) {
        int c = direction == kAcross ? c0 + k : c0, r = direction == kAcross ? r0 : r0 + k;
        if (c >= kSide || r >= kSide) break;
        if (!IsNew(grid, committed, c, r)) continue;
        if (count >= capacity) return kPlacementIllegal;
        Run cross = FollowRun(grid, committed, c, r, direction == kAcross ? kDown : kAcross, nullptr,
                              &records[count]);
        if (cross.length >= 2) ++count;
    }
    // Every other new tile lies off the line: the placement is not one word.
    for (int r = r0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            if (IsNew(grid, committed, c, r) && !marks[r * 16 + c]) return kPlacementIllegal;
    return allSeven << 24 | main << 16 | count;
}

void ForfeitTurn(CGame* game, int cause) {
    if (!game) return;
    CPlayer* p = game->CurrentPlayer();
    if (!p) return;
    if (cause == 0)
        p->m_nMoveResult = kMoveResultInvalidWord;
    else
        p->m_nMoveResult =
            game->m_bTimed && game->m_nTimingMode == 1 ? kMoveResultTimeOver : kMoveResultTurnLost;
    p->m_bForfeitPending = 0;
}

bool PlayPlacedWord(CGame* game, const uint8_t* grid) {
    if (!game || !grid) return false;
    CPlayer* p = game->CurrentPlayer();
    if (!p) return false;
    MoveRecord records[kPlacementRecords];
    std::memset(static_cast<void*>(records), 0, sizeof records);
    int result = ReadPlacement(grid, game->m_Board, records, kPlacementRecords);
    if (result <= 0) {
        const char* text = result == kPlacementOffCentre  ? kCentreWordText
                           : result == kPlacementIsolated ? kIsolatedWordText
                           : result == kPlacementIllegal  ? kIllegalPlacementText
                                                          : kNoWordFoundText;
        ShowMessageBox(text, MB_OK);
        // With Lose Turn a misplaced (not illegal) placement loses the turn as an invalid word,
        // the lost-turn result the turn steps know.
        if (game->m_bLoseTurn && result != kPlacementIllegal) ForfeitTurn(game, 0);
        return false;
    }
    MoveRecord user = records[result >> 16 & 0xFF];
    if (game->m_nSubMode == kSubModeAnagram) user.m_nColumn = user.m_nRow = 0;
    game->m_pPendingMove = &user;
    game->m_bPendingMoveFound = 0;
    bool found = false;
    if (game->m_nSubMode == kSubModeAnagram) {
        found = WordGraph::IsWord(user.m_szWord) && user.m_nLength == p->m_nTiles;
    } else {
        int status = 0;
        p->FindBestMove(game->m_Board, &status);
        found = game->m_bPendingMoveFound != 0;
    }
    if (found) {
        p->SetCurrentMove(user);
        p->KeepBestMove();
        p->m_nMoveResult = kMoveResultWord;
    } else if (game->m_bLoseTurn) {
        ForfeitTurn(game, 0);
    }
    game->m_pPendingMove = nullptr;
    game->m_bPendingMoveFound = 0;
    return found;
}
