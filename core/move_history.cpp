// The move history: records of played moves with their sounds, stepping and seeking, replaying
// a past position, main-line snapshots, the history view and the game clock's pauses.
#include "core/move_history.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_text.h"
#include "core/move_tree.h"
#include "platform/win32/clock.h"
#include "shell/mem_helpers.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"

// ---- Sound classes

namespace {

// Waves by category (0 plain, 1 double word, 2 triple word), all tiles, premium count - 1.
const char* const kMoveSounds[3][2][3] = {
    {{nullptr, nullptr, nullptr}, {"SgpMoSc1.wav", nullptr, nullptr}},
    {{"SgpLtDb1.wav", "SgpLtDb2.wav", nullptr}, {"SgpScDb1.wav", "SgpScDb2.wav", nullptr}},
    {{"SgpLtTr1.wav", "SgpLtTr2.wav", "SgpLtTr3.wav"}, {"SgpScTr1.wav", "SgpScTr2.wav", "SgpScTr3.wav"}},
};

int SquareColumn(const MoveRecord& m, int i) {
    return m.m_nDirection == kAcross ? m.m_nColumn + i : m.m_nColumn;
}
int SquareRow(const MoveRecord& m, int i) {
    return m.m_nDirection == kAcross ? m.m_nRow : m.m_nRow + i;
}

} // namespace

void ClassifyMoveSound(const MoveRecord* move, uint8_t* soundClass) {
    if (!soundClass) return;
    *soundClass &= static_cast<uint8_t>(~0x1F);
    CGame* game = GetCurrentGame();
    if (!move || !game) return;
    int placed = 0, doubles = 0, triples = 0;
    for (int i = 0; i < move->m_nLength; ++i) {
        int c = SquareColumn(*move, i), r = SquareRow(*move, i);
        if (c < 0 || r < 0 || c >= kBoardSide - 1 || r >= kBoardSide - 1) break;
        if (game->m_Board[r * kBoardSide + c] != 0) continue;
        ++placed;
        uint8_t premium = g_GameRules.Premium(r, c);
        if (premium == kPremiumDoubleWord) ++doubles;
        if (premium == kPremiumTripleWord) ++triples;
    }
    *soundClass |= static_cast<uint8_t>((doubles & 3) | (triples & 3) << 2);
    if (placed >= g_GameRules.m_nRackSize) *soundClass |= kSoundAllTiles;
}

const char* MoveSoundName(uint8_t soundClass) {
    int doubles = soundClass & 3, triples = soundClass >> 2 & 3;
    int all = soundClass & kSoundAllTiles ? 1 : 0;
    int category = triples ? 2 : doubles ? 1 : 0;
    int count = category == 2 ? triples : category == 1 ? doubles : 1;
    return kMoveSounds[category][all][count - 1];
}

// ---- Records

void ResetHistory(CGame* game) {
    if (!game) return;
    FreeMoveTree(game->m_pMoveTree);
    game->m_pMoveTree = CreateMoveTree();
    BroadcastToPanes(kGameChangedMessage, kGameChangedRebuilt, 0);
}

HistoryRecord* AddHistoryRecord(CGame* game, const HistoryRecord* record) {
    if (!game || !record) return nullptr;
    return MoveTreeAppend(game->m_pMoveTree, record);
}

void BuildHistoryRecord(CGame* game, const MoveRecord* move, const char* comment, HistoryRecord* record) {
    ClearHistoryRecord(*record);
    if (!game) return;
    if (move) record->m_Move = *move;
    for (int i = 0; i < kHistoryPlayerSlots; ++i) {
        const CPlayer* p = game->m_pPlayers[i + 1];
        if (!p) continue;
        std::memcpy(record->m_Racks[i], p->m_RackAtTurnStart, kRackBufferSize);
        record->m_Racks[i][kRackBufferSize - 1] = 0;
        record->m_Scores[i] = p->m_nTotal;
    }
    if (comment && comment[0]) record->m_pComment = memStrdup_rel(comment, PROGRAM_HEAP_TAG);
    // The move clock is the game time played so far, pauses left out.
    if (game->m_nState == kGamePlaying)
        record->m_nMoveClock = static_cast<int32_t>(GetTickCount() - game->m_nStartTick -
                                                    static_cast<DWORD>(game->m_nPausedTime));
    const CPlayer* mover = game->CurrentPlayer();
    record->m_nPlayerClock = mover ? mover->m_nClock : 0;
}

int RecordPlayedMove(CGame* game, const MoveRecord* move, const uint8_t* soundClass) {
    if (!game) return -1;
    if ((game->m_nFlags & kGameFlagTournament) && game->IsComputer(&game->m_BuiltInPlayers[0]) &&
        game->IsComputer(&game->m_BuiltInPlayers[1]))
        return -1;
    if (move && soundClass) {
        const char* sound = MoveSoundName(*soundClass);
        if (sound) PlaySoundEffect(sound, 0);
    }
    HistoryRecord record;
    BuildHistoryRecord(game, move, nullptr, &record);
    HistoryRecord* stored = AddHistoryRecord(game, &record);
    FreeHistoryComment(record);
    if (!stored) return -1;
    BroadcastToPanes(kGameChangedMessage, kGameChangedRecordAdded, reinterpret_cast<LPARAM>(game));
    return 0;
}

// ---- Stepping and seeking

HistoryRecord* StepHistoryForward(CGame* game, bool replay) {
    if (!game) return nullptr;
    HistoryRecord* r = MoveTreeGoNext(game->m_pMoveTree);
    if (r && replay) ReplayToMove(game, r, false);
    return r;
}

HistoryRecord* StepHistoryBack(CGame* game, bool replay) {
    if (!game) return nullptr;
    HistoryRecord* r = MoveTreeGoPrevious(game->m_pMoveTree);
    if (r && replay) ReplayToMove(game, r, false);
    return r;
}

int StepHistoryForwardOrFail(CGame* game) {
    return StepHistoryForward(game, true) ? 0 : -1;
}
int StepHistoryBackOrFail(CGame* game) {
    return StepHistoryBack(game, true) ? 0 : -1;
}

bool SeekHistory(CGame* game, int n) {
    if (!game || !game->m_pMoveTree) return false;
    MoveTree* tree = game->m_pMoveTree;
    if (n == 0) {
        MoveTreeGoTo(tree, 0);
        return true;
    }
    while (MoveTreePosition(tree) < n)
        if (!MoveTreeGoNext(tree)) return false;
    while (MoveTreePosition(tree) > n)
        if (!MoveTreeGoPrevious(tree)) return false;
    return MoveTreePosition(tree) == n;
}

HistoryRecord* GoToHistoryRecord(CGame* game, int n) {
    if (!game) return nullptr;
    MoveTreeGoTo(game->m_pMoveTree, n);
    return MoveTreeCurrentRecord(game->m_pMoveTree);
}

HistoryRecord* GoToLastHistoryRecord(CGame* game) {
    return game ? MoveTreeGoLast(game->m_pMoveTree) : nullptr;
}
int GetHistoryCount(CGame* game) {
    return game ? MoveTreeCount(game->m_pMoveTree) : kMoveTreeMissing;
}
int GetHistoryPosition(CGame* game) {
    return game ? MoveTreePosition(game->m_pMoveTree) : kMoveTreeMissing;
}
HistoryRecord* GetCurrentHistoryRecord(CGame* game) {
    return game ? MoveTreeCurrentRecord(game->m_pMoveTree) : nullptr;
}
HistoryRecord* GetHistoryRecordAt(CGame* game, int n) {
    return game && n >= 1 ? MoveTreeRecordAt(game->m_pMoveTree, n) : nullptr;
}

int HistoryRecordPlayer(const CGame* game, int n) {
    int count = game && game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
    int first = game ? game->m_nFirstPlayer : 1;
    int k = (n - 2 + first - 1) % count;
    if (k < 0) k += count;
    return k + 1;
}

const char* GetMoveListText(CGame* game, int n, char* out, int size) {
    if (!game || !game->m_pMoveTree || n < 1) return nullptr;
    int here = MoveTreePosition(game->m_pMoveTree);
    HistoryRecord* r = SeekHistory(game, n) ? GetCurrentHistoryRecord(game) : nullptr;
    if (r && r->m_szListText[0] == 0) {
        if (n == 1) {
            std::snprintf(r->m_szListText, sizeof r->m_szListText, "-------------------");
        } else {
            int count = game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
            int number = game->m_nGameType == kGameClassic ? (n - 2) % count + 1 : n - 1;
            char move[kMoveListTextSize] = {}; // the move text is appended to what the buffer holds
            if (r->m_Move.m_szWord[0])
                FormatMoveText(&r->m_Move, move, sizeof move, game->m_nLanguage, game);
            else
                std::snprintf(move, sizeof move, "  -  ");
            std::snprintf(r->m_szListText, sizeof r->m_szListText, "%d- %.80s", number, move);
        }
    }
    SeekHistory(game, here);
    if (!r) return nullptr;
    if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", r->m_szListText);
    return r->m_szListText;
}

// ---- Replay

namespace {

// Writes a record's word on the board without touching the bag (its letters are as played).
void WriteRecordOnBoard(CGame* game, const MoveRecord& move) {
    for (int i = 0; i < move.m_nLength && i < kMoveWordSize - 1 && move.m_szWord[i]; ++i) {
        int c = SquareColumn(move, i), r = SquareRow(move, i);
        if (c < 0 || r < 0 || c >= kBoardSide - 1 || r >= kBoardSide - 1) break;
        uint8_t& square = game->m_Board[r * kBoardSide + c];
        if (square == 0) square = static_cast<uint8_t>(move.m_szWord[i]);
    }
}

} // namespace

void ReplayToMove(CGame* game, HistoryRecord* target, bool force) {
    if (!game || !target || !game->m_pMoveTree) return;
    MoveTree* tree = game->m_pMoveTree;
    game->ClearBoard();
    int count = MoveTreeCount(tree);
    int targetIndex = 0;
    for (int n = 1; n <= count; ++n) {
        HistoryRecord* r = MoveTreeRecordAt(tree, n);
        if (r == target) {
            targetIndex = n;
            break;
        }
        if (r) WriteRecordOnBoard(game, r->m_Move);
    }
    if (targetIndex == 0) return;
    if (!force || MoveTreePosition(tree) > 1) WriteRecordOnBoard(game, target->m_Move);
    if (game->m_nGameType != kGameDuplicate) {
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            if (!p) continue;
            p->m_nTotal = 0;
            std::memset(static_cast<void*>(&p->m_CurrentMove), 0, sizeof p->m_CurrentMove);
        }
        int from = targetIndex - game->m_nPlayerCount;
        if (from < 1) from = 1;
        for (int n = from; n <= targetIndex; ++n) {
            HistoryRecord* r = MoveTreeRecordAt(tree, n);
            if (!r) continue;
            for (int i = 1; i <= kMaxPlayerSlots; ++i)
                if (game->m_pPlayers[i]) game->m_pPlayers[i]->m_nTotal = r->m_Scores[i - 1];
            if (n < 2) continue;
            CPlayer* mover = game->m_pPlayers[HistoryRecordPlayer(game, n)];
            if (mover) mover->SetCurrentMove(r->m_Move);
        }
    }
    bool last = targetIndex == count;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        const char* rack = last ? p->m_RackAtTurnStart : target->m_Racks[i - 1];
        char copy[kRackBufferSize];
        std::memcpy(copy, rack, kRackBufferSize);
        copy[kRackBufferSize - 1] = 0;
        std::memcpy(p->m_Rack, copy, kRackBufferSize);
    }
    if (!last && game->m_nGameType == kGameClassic && targetIndex >= 1)
        game->SetPlayerToMove(targetIndex == 1
                                  ? game->m_nFirstPlayer
                                  : HistoryRecordPlayer(game, targetIndex) % game->m_nPlayerCount + 1);
}

void ReplayToHistoryIndex(CGame* game, int n) {
    if (!game || n == MoveTreePosition(game->m_pMoveTree)) return;
    HistoryRecord* r = MoveTreeGoTo(game->m_pMoveTree, n);
    if (r) ReplayToMove(game, r, false);
}

// ---- Main-line snapshots and alternatives

HistoryRecord* SnapshotMainLine(CGame* game, int* count) {
    if (count) *count = 0;
    if (!game || !game->m_pMoveTree) return nullptr;
    MoveTree* tree = game->m_pMoveTree;
    LockMoveTree(tree);
    int n = MoveTreeCount(tree);
    HistoryRecord* snapshot = n > 0 ? static_cast<HistoryRecord*>(memAlloc_rel(
                                          sizeof(HistoryRecord) * static_cast<size_t>(n), PROGRAM_HEAP_TAG))
                                    : nullptr;
    int copied = 0;
    if (snapshot) {
        for (MoveTreeNode* node = tree->m_Root.m_pFirstReply; node && copied < n;
             node = node->m_pFirstReply) {
            if (!CopyHistoryRecord(snapshot[copied], *node->m_pRecord)) {
                ++copied;
                FreeMainLineSnapshot(snapshot, copied);
                snapshot = nullptr;
                copied = 0;
                break;
            }
            ++copied;
        }
    }
    UnlockMoveTree(tree);
    if (count) *count = copied;
    return snapshot;
}

void FreeMainLineSnapshot(HistoryRecord* snapshot, int count) {
    if (!snapshot) return;
    for (int i = 0; i < count; ++i) FreeHistoryComment(snapshot[i]);
    memFree_rel(snapshot);
}

void RestoreMainLine(CGame* game, HistoryRecord* snapshot, int count) {
    if (!game || !snapshot) return;
    int index = MoveTreePosition(game->m_pMoveTree);
    MoveTreeMerge(game->m_pMoveTree, snapshot, count);
    MoveTreeGoTo(game->m_pMoveTree, index);
}

bool SwitchToNextAlternative(CGame* game) {
    if (!game || !MoveTreeCurrentRecord(game->m_pMoveTree)) return false;
    return MoveTreeNextAlternative(game->m_pMoveTree) != nullptr;
}

bool InsertHistoryAtLevel(CGame* game, const HistoryRecord* record) {
    return game && MoveTreeInsertAtLevel(game->m_pMoveTree, record) != nullptr;
}

// ---- Clocks and the history view

CGame* SuspendGameClock() {
    CGame* game = GetCurrentGame();
    if (!game) return nullptr;
    if (game->m_nState == kGamePlaying) {
        game->m_nPausedTime -= static_cast<int32_t>(GetTickCount());
        game->m_bClockStopped = 1;
        game->m_nState = kGameIdle;
    } else {
        game->m_bClockStopped = 0;
    }
    return game;
}

CGame* ResumeGameClock() {
    CGame* game = GetCurrentGame();
    if (!game) return nullptr;
    if (game->m_bClockStopped) {
        game->m_nState = kGamePlaying;
        game->m_bClockStopped = 0;
        game->m_nPausedTime += static_cast<int32_t>(GetTickCount());
    }
    return game;
}

void EnterHistoryView(CGame* game) {
    if (!game) return;
    if (game->m_nState == kGamePlaying) {
        game->m_nPausedTime -= static_cast<int32_t>(GetTickCount());
        game->m_nState = kGamePaused;
        game->m_nStateToRestore = kGamePlaying;
    } else if (game->m_nState == kGameIdle) {
        game->m_nState = kGamePaused;
        game->m_nStateToRestore = kGameIdle;
    }
}

void LeaveHistoryView(CGame* game) {
    if (!game || game->m_nState != kGamePaused) return;
    if (game->m_nStateToRestore == kGamePlaying) {
        game->m_nState = kGamePlaying;
        game->m_nPausedTime += static_cast<int32_t>(GetTickCount());
    } else if (game->m_nStateToRestore == kGameIdle) {
        game->m_nState = kGameIdle;
    }
    game->m_nStateToRestore = -1;
}

CGame* StartPlaying(CGame* game) {
    if (!game) return nullptr;
    game->m_nState = kGamePlaying;
    game->m_nStateToRestore = -1;
    game->m_nPausedTime = 0;
    return game;
}

int GetGameState(CGame* game) {
    return game ? game->m_nState : 3;
}

CGame* ResetPlayedTurnCounters(CGame* game) {
    if (!game) return nullptr;
    game->m_nConsecutivePasses = 0;
    game->m_nScorelessTurns = 0;
    return game;
}

void CollectBestMoves(CGame* game) {
    if (!game || !game->m_pMoveTree) return;
    int count = MoveTreeCount(game->m_pMoveTree);
    for (int n = 2; n <= count; ++n) {
        HistoryRecord* r = MoveTreeRecordAt(game->m_pMoveTree, n);
        CPlayer* p = game->m_pPlayers[HistoryRecordPlayer(game, n)];
        if (r && p && r->m_Move.m_nScore > p->m_BestMove.m_nScore) p->m_BestMove = r->m_Move;
    }
}
