// Move entry: the placement reader and the validation of a placed word.
#include "core/move_entry.h"

#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "core/game.h"
#include "core/game_rules.h"
#include "core/word_graph.h"
#include "platform/win32/kernel_sys.h"
#include "shell/message_box.h"

const char kIllegalPlacementText[] = "Une ou plusieurs lettres sont plac\xE9"
                                     "es al\xE9"
                                     "atoirement ou ill\xE9galement sur le plateau.";
const char kNoWordFoundText[] = "Aucun mot trouv\xE9.";
const char kIsolatedWordText[] = "Un mot isol\xE9 a \xE9t\xE9 trouv\xE9!";
const char kCentreWordText[] = "Une des lettres du premier mot doit occuper le centre du plateau.";
const char kSevenOfEightText[] = "Vous ne pouvez utiliser que 7 lettres.";
const char kPassQuestionText[] = "Voulez-vous vraiment passer votre tour ?";
const char kWordScoresText[] = "%s' marque %d pts.";
const char kWordMisplacedText[] = "Un mot accept\xE9 a \xE9t\xE9 trouv\xE9 sur une position non valide";
const char kWordNotValidText[] = "Un mot non valide a \xE9t\xE9 trouv\xE9.";

bool g_bSkipPassQuestion = false;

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

constexpr int kCentre = 7 * 16 + 7;

bool CommittedAt(const uint8_t* committed, int c, int r) {
    return c >= 0 && r >= 0 && c < kSide && r < kSide && IsLetterSquare(committed[r * 16 + c]);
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
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) n += IsNew(grid, committed, c, r);
    return n;
}

// Reads the placement of grid into records and shows the refusal's text. Returns the placement
// result; misplaced is set for a refusal, illegal for placed tiles that make no line.
int ReadAndReport(CGame* game, const uint8_t* grid, MoveRecord* records, bool* misplaced, bool* illegal) {
    *misplaced = *illegal = false;
    std::memset(static_cast<void*>(records), 0, sizeof(MoveRecord) * kPlacementRecords);
    int result =
        ReadPlacement(grid, game->m_Board, records, kPlacementRecords, game->m_nGameType == kGameExercises);
    if (result > 0) return result;
    *misplaced = true;
    *illegal = result == kPlacementIllegal;
    ShowMessageBox(result == kPlacementOffCentre  ? kCentreWordText
                   : result == kPlacementIsolated ? kIsolatedWordText
                   : *illegal                     ? kIllegalPlacementText
                                                  : kNoWordFoundText,
                   MB_OK);
    return result;
}

// The engine of player validates move against the committed board: true when it generates the
// same word at the same place, whose score it then copies into move.
bool EngineAccepts(CGame* game, CPlayer* player, MoveRecord* move) {
    game->m_pPendingMove = move;
    game->m_bPendingMoveFound = 0;
    int status = 0;
    player->FindBestMove(game->m_Board, &status);
    bool found = game->m_bPendingMoveFound != 0;
    game->m_pPendingMove = nullptr;
    game->m_bPendingMoveFound = 0;
    return found;
}

} // namespace

int ReadPlacement(const uint8_t* grid, const uint8_t* committed, MoveRecord* records, int capacity,
                  bool classroom) {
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
    bool misplaced = false, illegal = false;
    int result;
    if (game->m_nSubMode == kSubModeSevenOfEight && p->m_nTiles == 8 &&
        CountNewTiles(grid, game->m_Board) == 8) {
        // All eight tiles laid: they go back, and nothing new is left to read.
        ShowMessageBox(kSevenOfEightText, MB_OK);
        ShowMessageBox(kNoWordFoundText, MB_OK);
        misplaced = true;
        result = kPlacementNothing;
    } else {
        result = ReadAndReport(game, grid, records, &misplaced, &illegal);
    }
    if (misplaced) {
        // With Lose Turn a misplaced (not illegal) placement loses the turn as an invalid word,
        // the lost-turn result the turn steps know.
        if (game->m_bLoseTurn && !illegal) ForfeitTurn(game, 0);
        return false;
    }
    MoveRecord user = records[result >> 16 & 0xFF];
    if (game->m_nSubMode == kSubModeAnagram) user.m_nColumn = user.m_nRow = 0;
    bool found = false;
    if (game->m_nSubMode == kSubModeAnagram)
        found = WordGraph::IsWord(user.m_szWord) && user.m_nLength == p->m_nTiles;
    else
        found = EngineAccepts(game, p, &user);
    if (found) {
        p->SetCurrentMove(user);
        p->KeepBestMove();
        p->m_nMoveResult = kMoveResultWord;
    } else if (game->m_bLoseTurn) {
        ForfeitTurn(game, 0);
    }
    return found;
}

bool EvaluatePlacedWord(CGame* game, const uint8_t* grid) {
    if (!game || !grid) return false;
    CPlayer* p = game->CurrentPlayer();
    if (!p) return false;
    MoveRecord records[kPlacementRecords];
    bool misplaced = false, illegal = false;
    int result = ReadAndReport(game, grid, records, &misplaced, &illegal);
    if (misplaced) return false;
    MoveRecord user = records[result >> 16 & 0xFF];
    char text[128];
    bool found = EngineAccepts(game, p, &user);
    if (found) {
        char word[kMoveWordSize] = {};
        for (int i = 0; i < kMoveWordSize - 1 && user.m_szWord[i]; ++i)
            word[i] = static_cast<char>(user.m_szWord[i] >= 'a' && user.m_szWord[i] <= 'z'
                                            ? user.m_szWord[i] - 'a' + 'A'
                                            : user.m_szWord[i]);
        std::snprintf(text, sizeof text, kWordScoresText, word, static_cast<int>(user.m_nScore));
    } else {
        char word[kMoveWordSize] = {};
        for (int i = 0; i < kMoveWordSize - 1 && user.m_szWord[i]; ++i)
            word[i] = static_cast<char>(user.m_szWord[i] >= 'A' && user.m_szWord[i] <= 'Z'
                                            ? user.m_szWord[i] - 'A' + 'a'
                                            : user.m_szWord[i]);
        bool known = p->m_pEngine ? p->m_pEngine->IsWord(word) : WordGraph::IsWord(word);
        std::snprintf(text, sizeof text, "%s", known ? kWordMisplacedText : kWordNotValidText);
    }
    ShowMessageBox(text, MB_OK);
    return found;
}

bool PassTurn(CGame* game) {
    if (!game) return false;
    CPlayer* p = game->CurrentPlayer();
    if (!p) return false;
    bool skip = g_bSkipPassQuestion;
    g_bSkipPassQuestion = false;
    if (!skip && ShowMessageBox(kPassQuestionText, MB_YESNO) != IDYES) return false;
    MoveRecord empty;
    std::memset(static_cast<void*>(&empty), 0, sizeof empty);
    p->SetCurrentMove(empty);
    p->m_nMoveResult = kMoveResultPass;
    return true;
}

bool ShuffleRack(CGame* game) {
    if (!game) return false;
    CPlayer* p = game->CurrentPlayer();
    if (!p) return false;
    int size = g_GameRules.RackSize();
    if (size > kRackBufferSize - 1) size = kRackBufferSize - 1;
    char tiles[kRackBufferSize] = {};
    int n = 0;
    for (int i = 0; i < size && p->m_Rack[i]; ++i)
        if ((p->m_Rack[i] >= 'a' && p->m_Rack[i] <= 'z') || p->m_Rack[i] == '`') tiles[n++] = p->m_Rack[i];
    if (n == 0) return false;
    char rack[kRackBufferSize] = {};
    std::memset(rack, '_', static_cast<size_t>(size));
    for (int i = 0; i < n; ++i) {
        int place;
        do {
            place = LxRand() % n;
        } while (rack[place] != '_');
        rack[place] = tiles[i];
    }
    std::memcpy(p->m_Rack, rack, static_cast<size_t>(size));
    return true;
}
