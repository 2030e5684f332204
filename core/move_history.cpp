// The move history: records of played moves with their sounds, stepping and seeking, replaying
// a past position, main-line snapshots, the history view and the game clock's pauses.
#include "core/move_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/move_text.h"
#include "core/move_tree.h"
#include "core/open_game.h"
#include "core/room_grids.h"
#include "core/tile_codes.h"
#include "core/turn_classic.h"
#include "core/turn_duplicate.h"
#include "core/word_graph.h"
#include "platform/win32/clock.h"
#include "platform/win32/windows.h"
#include "play/in_game_tools.h"
#include "shell/mem_helpers.h"
#include "shell/message_box.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/view_services.h"
#include <string>

// The move played from a past position: the replay tree, the bag kept beside it (a tiles-left
// count of kNoKeptBag: none), and the exchange chosen for it.
constexpr int32_t kNoKeptBag = -100;
// Non-null from CopyMainLineToReplayTree until the move is recorded or given up. This code owns
// the tree until TakeOverReplayTree hands it to the game as its history. RecordTurn cuts the
// history only when this tree exists and m_nHistoryReplay is set as well.
static MoveTree* s_pReplayTree = nullptr;
// The game's own bag, set aside while RebuildBagForViewedPosition puts a recomputed one in its
// place. An empty bag with 0 tiles is a valid bag to keep, so the "none" marker has to be a count
// no real bag can have.
static TileBag s_KeptBag = [] {
    TileBag bag{};
    bag.m_nTilesLeft = kNoKeptBag;
    return bag;
}();
// Set while the exchange dialog of a move from a past position is open. ResumeFromPastPosition
// takes no new command until that dialog has closed.
static bool s_bExchangeStarted = false;
// Carries the move result from PlayOnFromViewedPosition to CommitReplayedMove, because the turn
// change in between clears the player's own copy.
static int32_t s_nReplayedResult = 0;
// The racks of a Duplicate round that some players had played when the history view began, and
// the player to move then.
static char s_KeptRacks[kMaxPlayerSlots + 1][kRackBufferSize];
// True only while s_KeptRacks holds the racks of a partly played round. ReplayToMove uses them
// once, on the return to the last record, and then clears the flag.
static bool s_bRacksKept = false;
// Compared by address before s_nViewReturnPlayer is used, so that the player remembered for one
// game is not given the turn in another.
static CGame* s_pViewGame = nullptr;
static int32_t s_nViewReturnPlayer = 0;

// ---- Sound classes

namespace {

// Waves by category (0 plain, 1 double word, 2 triple word), all tiles, premium count - 1.
const char* const kMoveSounds[3][2][3] = {
    {{nullptr, nullptr, nullptr}, {"SgpMoSc1.wav", nullptr, nullptr}},
    {{"SgpLtDb1.wav", "SgpLtDb2.wav", nullptr}, {"SgpScDb1.wav", "SgpScDb2.wav", nullptr}},
    {{"SgpLtTr1.wav", "SgpLtTr2.wav", "SgpLtTr3.wav"}, {"SgpScTr1.wav", "SgpScTr2.wav", "SgpScTr3.wav"}},
};

// Any direction other than kAcross counts as down: the column then stays fixed and SquareRow
// advances instead.
int SquareColumn(const MoveRecord& m, int i) {
    return m.m_nDirection == kAcross ? m.m_nColumn + i : m.m_nColumn;
}
int SquareRow(const MoveRecord& m, int i) {
    return m.m_nDirection == kAcross ? m.m_nRow : m.m_nRow + i;
}

} // namespace

// Packs the premium squares a move covers into the low five bits and leaves the upper three bits
// alone. Bits 0-1 hold the double-word count, bits 2-3 the triple-word count, and kSoundAllTiles
// marks a full rack. One double and two triples give 1 | 2 << 2 = 9. It has to run before the word
// is written on the board, because it recognises new tiles by their empty squares.
void ClassifyMoveSound(const MoveRecord* move, uint8_t* soundClass) {
    if (!soundClass) return;
    *soundClass &= static_cast<uint8_t>(~0x1F);
    CGame* game = GetCurrentGame();
    if (!move || !game) return;
    int placed = 0, doubles = 0, triples = 0;
    for (int i = 0; i < move->m_nLength; ++i) {
        int c = SquareColumn(*move, i), r = SquareRow(*move, i);
        // The board array has one row and one column more than are played on, hence the limit of
        // kBoardSide - 1. A move that runs off the field is counted up to the edge.
        if (c < 0 || r < 0 || c >= kBoardSide - 1 || r >= kBoardSide - 1) break;
        // A square that already holds a letter is played through: it costs no tile and its premium
        // no longer counts.
        if (game->m_Board[r * kBoardSide + c] != 0) continue;
        ++placed;
        uint8_t premium = g_GameRules.Premium(r, c);
        if (premium == kPremiumDoubleWord) ++doubles;
        if (premium == kPremiumTripleWord) ++triples;
    }
    *soundClass |= static_cast<uint8_t>((doubles & 3) | (triples & 3) << 2);
    // The comparison uses the rack size of the current rules, so the bonus sound follows the rules
    // in force and not a fixed seven tiles.
    if (placed >= g_GameRules.m_nRackSize) *soundClass |= kSoundAllTiles;
}

// Unpacks what ClassifyMoveSound packed. Triples win over doubles, so class 9 (one double, two
// triples) is category 2 with count 2 and gives "SgpLtTr2.wav". The count is at least 1 in each
// category, which keeps count - 1 within 0 to 2. A null result means no sound, as for a plain move
// that leaves tiles on the rack.
const char* MoveSoundName(uint8_t soundClass) {
    int doubles = soundClass & 3, triples = soundClass >> 2 & 3;
    int all = soundClass & kSoundAllTiles ? 1 : 0;
    int category = triples ? 2 : doubles ? 1 : 0;
    int count = category == 2 ? triples : category == 1 ? doubles : 1;
    return kMoveSounds[category][all][count - 1];
}

// ---- Records

void ResetHistory(CGame* game) {
    // The old tree is freed before the broadcast, so record pointers taken from it are dead by the
    // time the panes hear of the change. They have to fetch their records again.
    if (!game) return;
    FreeMoveTree(game->m_pMoveTree);
    game->m_pMoveTree = CreateMoveTree();
    BroadcastToPanes(kGameChangedMessage, kGameChangedRebuilt, 0);
}

// The caller keeps its own record: RecordTurn frees the comment of its local one right after this
// call. Use the returned pointer, which is the record in the tree.
HistoryRecord* AddHistoryRecord(CGame* game, const HistoryRecord* record) {
    if (!game || !record) return nullptr;
    return MoveTreeAppend(game->m_pMoveTree, record);
}

// Fills a record from the live game. Record slot i belongs to player i + 1, because the game's
// player slots start at 1. The rack stored is the one from the start of the turn, since the move
// has already taken tiles from m_Rack. The comment is a heap copy that the caller releases with
// FreeHistoryComment. For the move clock, a start tick of 40000, pauses of 15000 and a present
// tick of 100000 give 45000 ms.
void BuildHistoryRecord(CGame* game, const MoveRecord* move, const char* comment, HistoryRecord* record) {
    ClearHistoryRecord(*record);
    if (!game) return;
    if (move) record->m_Move = *move;
    for (int i = 0; i < kHistoryPlayerSlots; ++i) {
        const CPlayer* p = game->m_pPlayers[i + 1];
        if (!p) continue;
        std::memcpy(record->m_Racks[i], p->m_RackAtTurnStart, kRackBufferSize);
        // The terminator is forced here because the copy above takes the whole buffer as it is.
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

namespace {

// The record of a move played from a past position, which cuts the history there: racks and
// clocks of the record that followed the viewed one, scores from the viewed record.
void BuildReplayedRecord(CGame* game, const MoveRecord* move, const char* comment, HistoryRecord* record) {
    // Must run before TakeOverReplayTree: it reads the record after the viewed one from the game's
    // old tree, and that tree is freed there.
    ClearHistoryRecord(*record);
    bool duplicate = game->m_nGameType == kGameDuplicate;
    const HistoryRecord* next = MoveTreeRecordAt(game->m_pMoveTree, MoveTreePosition(game->m_pMoveTree) + 1);
    CPlayer* mover = game->CurrentPlayer();
    bool word = move && move->m_szWord[0];
    if (next) {
        // In Duplicate the racks stay empty at this point. TakeOverReplayTree fills them once the
        // common rack of the next round has been drawn.
        if (!duplicate) std::memcpy(record->m_Racks, next->m_Racks, sizeof record->m_Racks);
        record->m_nMoveClock = next->m_nMoveClock;
        record->m_nPlayerClock = next->m_nPlayerClock;
    }
    // A pass or exchange stores the rack the mover holds now. If tiles were exchanged,
    // MarkTurnWithoutWord later replaces it with the rack from before the exchange. The slot is
    // zeroed first so that a shorter rack leaves no letters of the old one behind it.
    if (!duplicate && !word && mover && mover->m_nIndex >= 1 && mover->m_nIndex <= kHistoryPlayerSlots) {
        std::memset(record->m_Racks[mover->m_nIndex - 1], 0, kHistoryRackSlotSize);
        std::memcpy(record->m_Racks[mover->m_nIndex - 1], mover->m_Rack,
                    strnlen(mover->m_Rack, kRackBufferSize - 1));
    }
    // RestoreClocksAtViewedPosition derives the start tick from a move clock that already leaves
    // pauses out. Keeping the old pause total would subtract those pauses a second time.
    game->m_nPausedTime = 0;
    if (word) record->m_Move = *move;
    if (comment && comment[0]) record->m_pComment = memStrdup_rel(comment, PROGRAM_HEAP_TAG);
    const HistoryRecord* viewed = MoveTreeCurrentRecord(s_pReplayTree);
    // Scores start from the viewed position, not from the players' totals. If it stood at 120 and
    // 95 and player 2 now plays 30 in a classic game, the record and the totals both become 120
    // and 125. In Duplicate each player's own round score is added.
    for (int i = 0; i < kHistoryPlayerSlots; ++i) record->m_Scores[i] = viewed ? viewed->m_Scores[i] : 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        if (duplicate)
            record->m_Scores[i - 1] += p->m_nMoveScore;
        else if (p == mover && move)
            record->m_Scores[i - 1] += move->m_nScore;
        p->m_nTotal = record->m_Scores[i - 1];
    }
}

// The replay tree becomes the game's history and the racks follow the new record.
void TakeOverReplayTree(CGame* game, HistoryRecord* record) {
    // From here on the game owns the replay tree. The pointer is cleared at once, since a later
    // DiscardReplay would otherwise free the game's live history.
    FreeMoveTree(game->m_pMoveTree);
    game->m_pMoveTree = s_pReplayTree;
    s_pReplayTree = nullptr;
    CPlayer* mover = game->CurrentPlayer();
    if (game->m_nGameType != kGameDuplicate) {
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            if (!p) continue;
            CopyRackText(p->m_RackAtTurnStart, record->m_Racks[i - 1]);
            // The mover is left out because m_Rack already shows the move just played, while the
            // record holds the rack from before it.
            if (p != mover) CopyRackText(p->m_Rack, record->m_Racks[i - 1]);
        }
        // The mover's rack is held aside while the panes rebuild from the new history.
        char held[kRackBufferSize] = {};
        // Handlers of the rebuild broadcast may show a record and overwrite racks on the way, so
        // the mover's rack is put back after it.
        if (mover) CopyRackText(held, mover->m_Rack);
        BroadcastToPanes(kGameChangedMessage, kGameChangedRebuilt, reinterpret_cast<LPARAM>(game));
        if (mover) CopyRackText(mover->m_Rack, held);
    } else {
        CPlayer* first = game->m_pPlayers[1];
        CPlayer* best = nullptr;
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            // The strict comparison gives a tie to the lower player slot.
            if (p && (!best || p->m_nMoveScore > best->m_nMoveScore)) best = p;
        }
        // Duplicate goes on from a single rack, that of the best move of the round. It is moved to
        // player 1, refilled there, and then copied to the others and into the record, so that all
        // start the next round with equal tiles.
        if (first && best && best != first) CopyRackText(first->m_Rack, best->m_Rack);
        if (first) {
            // A null result means no top move for the new rack. m_DuplicateTop is then zeroed, so
            // that the top move of the previous round does not stay in force.
            MoveRecord* top = first->DrawPlayableRack();
            if (top)
                game->m_DuplicateTop = *top;
            else
                std::memset(static_cast<void*>(&game->m_DuplicateTop), 0, sizeof game->m_DuplicateTop);
            for (int i = 1; i <= kMaxPlayerSlots; ++i) {
                CPlayer* p = game->m_pPlayers[i];
                if (!p) continue;
                if (p != first) CopyRackText(p->m_Rack, first->m_Rack);
                CopyRackText(p->m_RackAtTurnStart, first->m_Rack);
                p->m_nTiles = first->m_nTiles;
                std::memset(record->m_Racks[i - 1], 0, kHistoryRackSlotSize);
                std::memcpy(record->m_Racks[i - 1], first->m_Rack,
                            strnlen(first->m_Rack, kRackBufferSize - 1));
            }
        }
        BroadcastToPanes(kGameChangedMessage, kGameChangedRebuilt, reinterpret_cast<LPARAM>(game));
    }
    game->m_nHistoryReplay = 0;
    // The kept bag is dropped without being put back: the history was cut at the viewed position,
    // so the recomputed bag is now the right one.
    s_KeptBag.m_nTilesLeft = kNoKeptBag;
    UpdateBagPanel();
    if (game->m_nGameType != kGameDuplicate) EnableWindow(GetPaneWindow(PANE_MOVE_LIST), TRUE);
}

// What a turn without a word was, on its record: an exchange made this turn takes its tiles and
// the mover's rack from before it; the mover's exchange is then spent.
void MarkTurnWithoutWord(CPlayer* mover, uint8_t kind, HistoryRecord* record) {
    // Runs after the record is built, because it overwrites the kind and the mover's rack slot set
    // there. Without a mover the record keeps the kind it was cleared to.
    if (!mover) return;
    record->m_nKind = kind;
    if (mover->m_szExchanged[0] && mover->m_nIndex >= 1 && mover->m_nIndex <= kHistoryPlayerSlots) {
        record->m_nKind = kHistoryKindExchange;
        std::memset(record->m_Move.m_szWord, 0, sizeof record->m_Move.m_szWord);
        // The tiles start at index 1 and index 0 stays zero, so an exchange of AEI is stored as 0,
        // A, E, I, 0. The zero in front makes the other methods see a turn without a word, and
        // WriteRecordOnBoard lays nothing for it. The length limit leaves room for that zero and
        // the terminator.
        std::memcpy(record->m_Move.m_szWord + 1, mover->m_szExchanged,
                    strnlen(mover->m_szExchanged, kMoveWordSize - 2));
        char* rack = record->m_Racks[mover->m_nIndex - 1];
        std::memset(rack, 0, kHistoryRackSlotSize);
        std::memcpy(rack, mover->m_RackBeforeExchange,
                    strnlen(mover->m_RackBeforeExchange, kRackBufferSize - 1));
    }
    // Left in place, the text would turn this player's next pass into an exchange as well.
    mover->m_szExchanged[0] = 0;
}

// Common end of a turn: sound, record, tree, then the panes. It returns 0 when the record was
// stored and -1 otherwise. A null move means a turn without a word, and mover and kind count only
// then.
int RecordTurn(CGame* game, const MoveRecord* move, const uint8_t* soundClass, CPlayer* mover, uint8_t kind) {
    if (!game) return -1;
    // A tournament game of the championship room between two computer players is neither recorded
    // nor heard, and it reports -1 like a failure.
    if (GetCurrentRoom() == kRoomChampionship && (game->m_nFlags & kGameFlagTournament) &&
        game->IsComputer(&game->m_BuiltInPlayers[0]) && game->IsComputer(&game->m_BuiltInPlayers[1]))
        return -1;
    if (move && soundClass) {
        const char* sound = MoveSoundName(*soundClass);
        if (sound) PlaySoundEffect(sound, 0);
    }
    char* comment = GetUserComment();
    HistoryRecord record;
    // Both conditions are needed: the tree exists as soon as a move from a past position is tried,
    // but the flag is set only once that move has been accepted.
    bool cut = game->m_nHistoryReplay != 0 && s_pReplayTree != nullptr;
    if (cut) {
        BuildReplayedRecord(game, move, comment, &record);
        // The record is passed on because Duplicate writes the newly drawn rack into it. It is
        // added to the tree further down, after the trees have been swapped.
        TakeOverReplayTree(game, &record);
    } else {
        game->m_nHistoryReplay = 0;
        BuildHistoryRecord(game, move, comment, &record);
    }
    std::free(comment);
    if (!move) MarkTurnWithoutWord(mover, kind, &record);
    // An exchange is its turn's: a word played later was not one.
    if (CPlayer* p = game->CurrentPlayer()) p->m_szExchanged[0] = 0;
    HistoryRecord* stored = AddHistoryRecord(game, &record);
    // The local record's comment is released whether or not the tree accepted it. The text from
    // GetUserComment was a separate allocation, freed above.
    FreeHistoryComment(record);
    if (!stored) return -1;
    // Sent after the record is in the tree, so that panes which read the history on this message
    // already find it.
    BroadcastToPanes(kGameChangedMessage, kGameChangedRecordAdded, reinterpret_cast<LPARAM>(game));
    return 0;
}

} // namespace

// With no mover given, a null move here still adds a record, but MarkTurnWithoutWord does not
// touch its kind.
int RecordPlayedMove(CGame* game, const MoveRecord* move, const uint8_t* soundClass) {
    return RecordTurn(game, move, soundClass, nullptr, kHistoryKindWord);
}

int RecordTurnWithoutWord(CGame* game, CPlayer* mover, uint8_t kind) {
    return RecordTurn(game, nullptr, nullptr, mover, kind);
}

// ---- Stepping and seeking

HistoryRecord* StepHistoryForward(CGame* game, bool replay) {
    // Moves the tree's position by one record. With replay false only the position changes, and
    // board, racks and scores still show the old place. A null result means there was no record to
    // step to.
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

// Result codes for callers that expect an int: 0 when a record was reached and replayed, -1 when
// there was none.
int StepHistoryForwardOrFail(CGame* game) {
    return StepHistoryForward(game, true) ? 0 : -1;
}
int StepHistoryBackOrFail(CGame* game) {
    return StepHistoryBack(game, true) ? 0 : -1;
}

// Walks one step at a time to record n without touching the board. On failure the tree stays where
// the walk stopped, so a caller that needs its old place must note it first and seek back, as
// GetMoveListText does. Position 0 lies before the first record and is reached directly.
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
    // The result of the jump is not looked at: what comes back is the record the tree stands on
    // afterwards.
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
// Records are numbered from 1. Position 0 has no record, so it gives null like any smaller number.
HistoryRecord* GetHistoryRecordAt(CGame* game, int n) {
    return game && n >= 1 ? MoveTreeRecordAt(game->m_pMoveTree, n) : nullptr;
}

// Record 1 is the starting position and record 2 the first move, so n - 2 turns have passed before
// record n. With 3 players and player 2 starting, records 2, 3 and 4 belong to players 2, 3 and 1.
// This holds only while each turn, passes and exchanges included, has its own record.
int HistoryRecordPlayer(const CGame* game, int n) {
    int count = game && game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
    int first = game ? game->m_nFirstPlayer : 1;
    int k = (n - 2 + first - 1) % count;
    // In C++ the remainder of a negative number is negative or zero. For record 1 with player 1
    // starting, k is -1, and adding the count of 3 gives 2, which is player 3.
    if (k < 0) k += count;
    return k + 1;
}

void TurnWithoutWordText(const HistoryRecord& r, char* out, size_t size) {
    // Counts the exchanged tiles from index 1, where MarkTurnWithoutWord puts them. In the plural
    // case the loaded text is itself the format and has to take exactly one int.
    int exchanged = static_cast<int>(strnlen(r.m_Move.m_szWord + 1, kMoveWordSize - 1));
    switch (r.m_nKind) {
    case kHistoryKindExchange:
        if (exchanged == 1)
            std::snprintf(out, size, "%s", CLoadedText(kTextListExchangeOne).Get());
        else
            std::snprintf(out, size, CLoadedText(kTextListExchange), exchanged);
        break;
    case kHistoryKindPass: std::snprintf(out, size, "%s", CLoadedText(kTextTurnPassed).Get()); break;
    case kHistoryKindLostTurn: std::snprintf(out, size, "%s", CLoadedText(kTextTurnLost).Get()); break;
    default: std::snprintf(out, size, "  -  "); break;
    }
}

// The line is built on first use and kept in the record, so later calls return the same text. The
// returned pointer refers to the record and lives no longer than it does, while out receives a
// copy cut to size. The tree's position is moved during the call and put back.
const char* GetMoveListText(CGame* game, int n, char* out, int size) {
    if (!game || !game->m_pMoveTree || n < 1) return nullptr;
    int here = MoveTreePosition(game->m_pMoveTree);
    HistoryRecord* r = SeekHistory(game, n) ? GetCurrentHistoryRecord(game) : nullptr;
    if (r && r->m_szListText[0] == 0) {
        // The first record is the starting position and has no move to describe, so it becomes a
        // separator line.
        if (n == 1) {
            std::snprintf(r->m_szListText, sizeof r->m_szListText, "-------------------");
        } else {
            int count = game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
            // Classic lines carry the place in the turn order: with 2 players, records 2, 3 and 4
            // are numbered 1, 2 and 1. Other games count through, so the same records are 1, 2 and
            // 3.
            int number = game->m_nGameType == kGameClassic ? (n - 2) % count + 1 : n - 1;
            char move[kMoveListTextSize] = {}; // the move text is appended to what the buffer holds
            if (r->m_Move.m_szWord[0])
                FormatMoveText(&r->m_Move, move, sizeof move, game->m_nLanguage, game);
            else
                TurnWithoutWordText(*r, move, sizeof move);
            std::snprintf(r->m_szListText, sizeof r->m_szListText, "%d- %.80s", number, move);
        }
    }
    // Runs on failure as well, because an unsuccessful seek also leaves the tree at another
    // record.
    SeekHistory(game, here);
    if (!r) return nullptr;
    if (out && size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", r->m_szListText);
    return r->m_szListText;
}

// ---- Replay

namespace {

// Writes a record's word on the board without touching the bag (its letters are as played).
void WriteRecordOnBoard(CGame* game, const MoveRecord& move) {
    // Ends at the first zero letter, so a pass or an exchange, whose word starts with zero, writes
    // nothing. Letters already on the board are kept, which matters where the word runs through
    // earlier tiles.
    for (int i = 0; i < move.m_nLength && i < kMoveWordSize - 1 && move.m_szWord[i]; ++i) {
        int c = SquareColumn(move, i), r = SquareRow(move, i);
        if (c < 0 || r < 0 || c >= kBoardSide - 1 || r >= kBoardSide - 1) break;
        uint8_t& square = game->m_Board[r * kBoardSide + c];
        if (square == 0) square = static_cast<uint8_t>(move.m_szWord[i]);
    }
}

} // namespace

// Rebuilds the shown game as it stood at target: board, comment, scores, racks and player to move.
// Callers move the tree to target first, since the position is read below. The target is found by
// address, so it must be a record of this game's tree and not a copy. If it is not found, the
// method returns with the board already cleared.
void ReplayToMove(CGame* game, HistoryRecord* target, bool force) {
    if (!game || !target || !game->m_pMoveTree) return;
    MoveTree* tree = game->m_pMoveTree;
    game->ClearBoard();
    ResetMentorLists();
    int count = MoveTreeCount(tree);
    int targetIndex = 0;
    for (int n = 1; n <= count; ++n) {
        HistoryRecord* r = MoveTreeRecordAt(tree, n);
        if (r == target) {
            targetIndex = n;
            break;
        }
        // Lays the moves before the target only. The target's own move follows separately, because
        // a pass or exchange may be announced instead.
        if (r) WriteRecordOnBoard(game, r->m_Move);
    }
    if (targetIndex == 0) return;
    bool classroom = GetCurrentRoom() == kRoomClass;
    bool commentedList = classroom && (game->m_nListKind == 1 || game->m_nListKind == 2);
    if (force || commentedList) {
        // Position 1 is the start of the game, so there is no move to announce or lay.
        if (MoveTreePosition(tree) > 1) {
            if (target->m_nKind == kHistoryKindPass) {
                ShowMessageBox(CLoadedText(kTextPlayerPassed), MB_OK);
            } else if (target->m_nKind == kHistoryKindExchange) {
                char text[256];
                // The temporary string ends the letters safely for the format and lives until the
                // whole call is done, so its c_str() stays valid that long.
                std::snprintf(text, sizeof text, CLoadedText(kTextPlayerExchanged),
                              std::string(target->m_Move.m_szWord + 1,
                                          strnlen(target->m_Move.m_szWord + 1, kMoveWordSize - 1))
                                  .c_str());
                ShowMessageBox(text, MB_OK);
            } else {
                WriteRecordOnBoard(game, target->m_Move);
            }
        }
    } else {
        WriteRecordOnBoard(game, target->m_Move);
        // Only this branch replaces the user's comment. A forced replay or a commented game in the
        // class room leaves it as it is.
        SetUserComment(target->m_pComment);
    }
    // The typing cursor goes away with the position it was typed on.
    ResetBoardInput(kBoardInputEntry);
    // The grid is reloaded only now, after the last letter has been written to m_Board.
    ReloadBoardGrid(game);
    if (game->m_nGameType == kGameDuplicate)
        std::memcpy(g_DuplicateBoard, game->m_Board, sizeof g_DuplicateBoard);
    if (game->m_nGameType != kGameDuplicate) {
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            if (!p) continue;
            p->m_nTotal = 0;
            p->ClearCurrentMove();
        }
        // Each player's latest move lies within the last m_nPlayerCount records, so replaying
        // those is enough. With 2 players and target 6 the loop covers records 4, 5 and 6. Totals
        // are overwritten each time, and those of record 6 remain.
        int from = targetIndex - game->m_nPlayerCount;
        if (from < 1) from = 1;
        for (int n = from; n <= targetIndex; ++n) {
            HistoryRecord* r = MoveTreeRecordAt(tree, n);
            if (!r) continue;
            if (!commentedList)
                for (int i = 1; i <= kMaxPlayerSlots; ++i)
                    if (game->m_pPlayers[i]) game->m_pPlayers[i]->m_nTotal = r->m_Scores[i - 1];
            // Record 1 supplies scores but has no mover, so it must not set a current move.
            if (n < 2) continue;
            CPlayer* mover = game->m_pPlayers[HistoryRecordPlayer(game, n)];
            if (!mover) continue;
            mover->SetCurrentMove(r->m_Move);
            // A commented game gives each move the score its text file states.
            if (commentedList) mover->m_nTotal = r->m_nTextScore;
        }
        turn_screen::RedrawPlayerPanels(game);
    }
    // The last record is the live position: reaching it ends the history view, while an earlier
    // record begins or continues it. The class room does neither.
    bool last = targetIndex == count;
    if (last && !classroom) {
        if (game->m_nState == kGamePaused) {
            // Undoes the view in order: the state and pause total first, then the bag kept for an
            // unfinished attempt, then the player to move.
            LeaveHistoryView(game);
            if (HasKeptBag()) DiscardReplay(game);
            // The player to move when the history view began is to move again.
            if (s_pViewGame == game && game->PlayerAt(s_nViewReturnPlayer))
                game->SetPlayerToMove(s_nViewReturnPlayer);
            s_pViewGame = nullptr;
        }
        // While a past record was viewed, m_Rack held the racks of that record, so the live ones
        // have to be put back. The kept racks are used if a Duplicate round was under way, else
        // those from the start of the turn.
        bool keptRacks = game->m_nGameType == kGameDuplicate && s_bRacksKept;
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            if (!p) continue;
            CopyRackText(p->m_Rack, keptRacks ? s_KeptRacks[i] : p->m_RackAtTurnStart);
        }
        s_bRacksKept = false;
        int shown = game->m_nPlayerToMove;
        // In a network game the local player's rack is shown, whoever is to move. The network
        // index starts at 0 and player slots at 1, hence the + 1.
        if (g_iNetMode != kNetworkNone) shown = LocalNetPlayerIndex + 1;
        CPlayer* owner = game->PlayerAt(shown);
        ShowRackOnGrid(owner ? owner->m_Rack : nullptr);
    } else if (!last && !game->m_nHistoryReplay) {
        // Must come before the racks are overwritten below, because it saves the live racks and
        // the player to move. On further steps through the past the game is already paused and the
        // call changes nothing, so the first saved values last.
        if (!classroom) EnterHistoryView(game);
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            if (p) CopyRackText(p->m_Rack, target->m_Racks[i - 1]);
        }
        if (game->m_nGameType == kGameClassic && game->m_nPlayerCount > 0) {
            // The player after the one who made the viewed move. With 2 players, a move by player
            // 2 gives 2 % 2 + 1 = 1, and one by player 1 gives 2. Record 1 has no mover, so the
            // first player is to move.
            int toMove = targetIndex == 1 ? game->m_nFirstPlayer
                                          : HistoryRecordPlayer(game, targetIndex) % game->m_nPlayerCount + 1;
            // The player to move at the viewed position is the one a move played from there
            // belongs to, so its rack is the one the board view edits.
            game->SetPlayerToMove(toMove);
            CPlayer* p = game->CurrentPlayer();
            ShowRackOnGrid(p ? p->m_Rack : nullptr);
        } else if (game->m_nGameType == kGameDuplicate) {
            char rack[kRackBufferSize];
            // All Duplicate players share one rack, so slot 0 stands for each of them.
            CopyRackText(rack, target->m_Racks[0]);
            ShowRackOnGrid(rack);
            if (commentedList && game->m_pPlayers[1]) game->m_pPlayers[1]->m_nTotal = target->m_nTextScore;
        }
        RedrawClockPanel();
    }
    if (game->m_nGameType != kGameDuplicate) ShowRacksPanel(game);
}

void ReplayToHistoryIndex(CGame* game, int n) {
    // Being at n already means no replay at all, so this cannot be used to refresh the board.
    if (!game || n == MoveTreePosition(game->m_pMoveTree)) return;
    HistoryRecord* r = MoveTreeGoTo(game->m_pMoveTree, n);
    if (r) ReplayToMove(game, r, false);
}

// ---- Main-line snapshots and alternatives

HistoryRecord* SnapshotMainLine(CGame* game, int* count) {
    // Copies the records reached by following first replies, leaving out the alternatives. The
    // tree is locked from the count to the last copy, so that the array and the walk agree. The
    // caller owns the result and must pass the returned count to FreeMainLineSnapshot.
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
                // The entry that failed is counted too, so that the cleanup also covers whatever
                // was already copied into it. The caller then gets null and a count of 0.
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
    // The count must be the number copied: entries beyond it were never filled, and their comment
    // pointers would be garbage.
    for (int i = 0; i < count; ++i) FreeHistoryComment(snapshot[i]);
    memFree_rel(snapshot);
}

void RestoreMainLine(CGame* game, HistoryRecord* snapshot, int count) {
    if (!game || !snapshot) return;
    // The position is noted before the merge and restored by number, so the viewed place does not
    // depend on where the merge leaves the tree.
    int index = MoveTreePosition(game->m_pMoveTree);
    MoveTreeMerge(game->m_pMoveTree, snapshot, count);
    MoveTreeGoTo(game->m_pMoveTree, index);
}

bool SwitchToNextAlternative(CGame* game) {
    if (!game || !MoveTreeCurrentRecord(game->m_pMoveTree)) return false;
    // Changes the tree only. The caller has to replay if the board is to show the other line.
    return MoveTreeNextAlternative(game->m_pMoveTree) != nullptr;
}

bool InsertHistoryAtLevel(CGame* game, const HistoryRecord* record) {
    return game && MoveTreeInsertAtLevel(game->m_pMoveTree, record) != nullptr;
}

// ---- Clocks and the history view

CGame* SuspendGameClock() {
    // Stops the clock by subtracting the present tick from the pause total; ResumeGameClock adds
    // the later tick, and the difference is the length of the pause. With 5000 so far, stopping at
    // 100000 gives -95000 and resuming at 103000 gives 8000. Between the two calls the total is no
    // usable duration. Calls do not nest: a second one finds the game idle and clears the flag.
    CGame* game = GetCurrentGame();
    if (!game) return nullptr;
    if (game->m_nState == kGamePlaying) {
        game->m_nPausedTime -= static_cast<int32_t>(GetTickCount());
        game->m_bClockStopped = 1;
        game->m_nState = kGameIdle;
    } else {
        // The clock was not running, so the matching ResumeGameClock must not start it.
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
    // A game that is already paused or in another state is left alone, which protects the values
    // saved by the first call.
    if (game->m_nState != kGamePlaying && game->m_nState != kGameIdle) return;
    if (game->m_nState == kGamePlaying) {
        // Half of the pause sum, as in SuspendGameClock. LeaveHistoryView adds the tick that
        // completes it.
        game->m_nPausedTime -= static_cast<int32_t>(GetTickCount());
        game->m_nState = kGamePaused;
        game->m_nStateToRestore = kGamePlaying;
        // A Duplicate round that some but not all players have played gets its racks back.
        s_bRacksKept = false;
        if (game->m_nGameType == kGameDuplicate && game->m_nDuplicatePlayed > 0 &&
            game->m_nDuplicatePlayed < game->m_nPlayerCount) {
            for (int i = 1; i <= kMaxPlayerSlots; ++i)
                if (game->m_pPlayers[i]) CopyRackText(s_KeptRacks[i], game->m_pPlayers[i]->m_Rack);
            s_bRacksKept = true;
        }
    } else {
        game->m_nState = kGamePaused;
        game->m_nStateToRestore = kGameIdle;
    }
    // No move has been tried from this view yet, so a bag kept earlier must not be taken for one
    // of this view.
    s_KeptBag.m_nTilesLeft = kNoKeptBag;
    s_pViewGame = game;
    // Saved here because ReplayToMove changes the player to move to fit the viewed position.
    s_nViewReturnPlayer = game->m_nPlayerToMove;
}

void LeaveHistoryView(CGame* game) {
    if (!game || game->m_nState != kGamePaused) return;
    if (game->m_nStateToRestore == kGamePlaying) {
        game->m_nState = kGamePlaying;
        // Only a game that was playing had a tick subtracted on entry. Adding one for an idle game
        // would spoil its pause total.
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
    // Starts with no pauses, so the start tick has to be right by itself. PlayOnFromViewedPosition
    // sets it just before through RestoreClocksAtViewedPosition.
    game->m_nPausedTime = 0;
    return game;
}

int GetGameState(CGame* game) {
    return game ? game->m_nState : kGameStateNoGame;
}

CGame* ResetPlayedTurnCounters(CGame* game) {
    if (!game) return nullptr;
    game->m_nConsecutivePasses = 0;
    game->m_nScorelessTurns = 0;
    return game;
}

// Goes through the recorded moves and raises each player's best move where a higher score turns
// up. It starts from the best move already held, without clearing it, and of equal scores the
// earlier one stays. Record 1 is skipped because nobody played it.
void CollectBestMoves(CGame* game) {
    if (!game || !game->m_pMoveTree) return;
    int count = MoveTreeCount(game->m_pMoveTree);
    for (int n = 2; n <= count; ++n) {
        HistoryRecord* r = MoveTreeRecordAt(game->m_pMoveTree, n);
        CPlayer* p = game->m_pPlayers[HistoryRecordPlayer(game, n)];
        if (r && p && r->m_Move.m_nScore > p->m_BestMove.m_nScore) p->m_BestMove = r->m_Move;
    }
}

// ---- Playing on from a past position

bool IsViewedPlayerHuman() {
    CGame* game = GetCurrentGame();
    if (!game) return false;
    if (game->m_nGameType == kGameDuplicate) return true;
    if (game->m_nGameType != kGameClassic || game->m_nPlayerCount <= 0) return false;
    int n = MoveTreePosition(game->m_pMoveTree);
    // The question is about the player who would move next from the viewed position, not the one
    // who made the viewed move. The slot is worked out as in ReplayToMove.
    int slot = n <= 1 ? game->m_nFirstPlayer : HistoryRecordPlayer(game, n) % game->m_nPlayerCount + 1;
    return game->IsHuman(game->PlayerAt(slot));
}

MoveTree* GetReplayTree() {
    return s_pReplayTree;
}

bool HasKeptBag() {
    return s_KeptBag.m_nTilesLeft != kNoKeptBag;
}

// Copies records 1 up to the viewed one; later moves are left out, and that is what cuts the
// history. The new tree replaces an earlier one only when complete, so a failed copy leaves the
// old replay tree in place.
MoveTree* CopyMainLineToReplayTree(CGame* game) {
    if (!game || !game->m_pMoveTree) return nullptr;
    MoveTree* tree = CreateMoveTree();
    if (!tree) return nullptr;
    int upTo = MoveTreePosition(game->m_pMoveTree);
    for (int n = 1; n <= upTo; ++n) {
        HistoryRecord* r = MoveTreeRecordAt(game->m_pMoveTree, n);
        if (!r || !MoveTreeAppend(tree, r)) {
            FreeMoveTree(tree);
            return nullptr;
        }
    }
    FreeMoveTree(s_pReplayTree);
    s_pReplayTree = tree;
    return tree;
}

// Works out the bag of the viewed position by filling it with the full letter set and removing
// what is on the board and on the racks. From a set of 102 tiles with 30 laid and two racks of 7,
// 58 remain. The former bag stays in s_KeptBag until the move is recorded or discarded.
bool RebuildBagForViewedPosition(CGame* game) {
    if (!game || !game->m_pMoveTree) return false;
    s_KeptBag = game->m_Bag;
    game->m_Bag.FillAndShuffle(game);
    MoveTree* tree = game->m_pMoveTree;
    int viewed = MoveTreePosition(tree);
    bool whole = true;
    // Takes one tile out for a letter and skips empty places. If the bag does not have the tile,
    // the history and the letter set do not match, and the whole rebuild fails.
    auto take = [&](char letter) {
        if (letter == 0 || letter == kRackEmptyPlace) return;
        letter = RackTileFor(letter);
        if (!game->m_Bag.TakeOne(letter, game)) whole = false;
    };
    for (int n = 1; n <= viewed && whole; ++n) {
        const HistoryRecord* r = MoveTreeRecordAt(tree, n);
        if (!r) continue;
        // Takes the placed letters and not the word, since letters the word runs through were
        // already taken with an earlier move.
        for (int i = 0; i < kMovePlacedSize; ++i) take(r->m_Move.m_Placed[i]);
    }
    if (game->m_nGameType == kGameDuplicate) {
        // A Duplicate record holds the rack for the round that follows it, so the viewed record
        // itself is read, and once only, because the rack is shared. In other games the racks
        // after the viewed move stand in the next record.
        const HistoryRecord* r = MoveTreeRecordAt(tree, viewed);
        for (int i = 0; r && i < kRackBufferSize - 1 && r->m_Racks[0][i]; ++i) take(r->m_Racks[0][i]);
    } else {
        const HistoryRecord* next = MoveTreeRecordAt(tree, viewed + 1);
        for (int p = 1; next && p <= game->m_nPlayerCount && p <= kHistoryPlayerSlots; ++p)
            for (int i = 0; i < kRackBufferSize - 1 && next->m_Racks[p - 1][i]; ++i)
                take(next->m_Racks[p - 1][i]);
    }
    if (!whole) {
        // The history holds tiles the letter set does not have: the bag stays as it was.
        game->m_Bag = s_KeptBag;
        // Marks the kept bag as used up, so that a following DiscardReplay does not restore it
        // again.
        s_KeptBag.m_nTilesLeft = kNoKeptBag;
    }
    return whole;
}

// Gives up a move from a past position at whatever stage it is: the waiting command, the replay
// tree, the exchange, the bag and the flag. Without a game the kept bag is simply dropped.
void DiscardReplay(CGame* game) {
    SetPendingCommand(nullptr);
    FreeMoveTree(s_pReplayTree);
    s_pReplayTree = nullptr;
    s_bExchangeStarted = false;
    if (game && HasKeptBag()) game->m_Bag = s_KeptBag;
    s_KeptBag.m_nTilesLeft = kNoKeptBag;
    if (game) game->m_nHistoryReplay = 0;
}

// Gives StartExchange the form of a GameCommand. KindOfCommand recognises an exchange by this
// function's address, so a command that calls StartExchange by another route would count as Other.
void ExchangeCommand(CGame* game) {
    StartExchange(game);
}

namespace {

// Other stands for commands that are not moves; they run without cutting the history.
enum class PlayOnKind { Other, Play, Pass, Exchange };

PlayOnKind KindOfCommand(GameCommand command) {
    if (command == PlayCommand) return PlayOnKind::Play;
    if (command == PassCommand) return PlayOnKind::Pass;
    if (command == ExchangeCommand) return PlayOnKind::Exchange;
    return PlayOnKind::Other;
}

// Run after the turn step has given the turn to the player at the viewed position: the result
// of the move played there, which the turn change cleared, is given back so that it is recorded.
void CommitReplayedMove(CGame* game) {
    CPlayer* p = game ? game->CurrentPlayer() : nullptr;
    if (!p) return;
    p->m_nMoveResult = s_nReplayedResult;
    // The score is taken from the current move, which the turn change left in place. A pass or an
    // exchange scores 0.
    p->m_nMoveScore = s_nReplayedResult == kMoveResultWord ? p->m_CurrentMove.m_nScore : 0;
}

// The clocks of a classic game of timing mode 1 as they were at the viewed position, and the
// game's start tick.
void RestoreClocksAtViewedPosition(CGame* game) {
    MoveTree* tree = game->m_pMoveTree;
    int viewed = MoveTreePosition(tree);
    const HistoryRecord* next = MoveTreeRecordAt(tree, viewed + 1);
    DWORD now = GetTickCount();
    if (game->m_nGameType == kGameClassic && game->m_nTimingMode == kTimingGameTime && next) {
        for (int i = 1; i <= kMaxPlayerSlots; ++i)
            if (game->m_pPlayers[i]) game->m_pPlayers[i]->m_nElapsed = 0;
        // The next mover's value is the game time less the recorded clock, with the present tick
        // subtracted. Adding a later GetTickCount therefore gives that difference plus the time
        // passed since. The unsigned arithmetic lets the tick wrap round without signed overflow.
        CPlayer* nextMover = game->m_pPlayers[HistoryRecordPlayer(game, viewed + 1)];
        if (nextMover)
            nextMover->m_nElapsed =
                static_cast<int32_t>(static_cast<uint32_t>(game->m_nGameTime - next->m_nPlayerClock) - now);
        for (int n = viewed, k = 1; n >= 2 && k < game->m_nPlayerCount; --n, ++k) {
            const HistoryRecord* r = MoveTreeRecordAt(tree, n);
            CPlayer* p = game->m_pPlayers[HistoryRecordPlayer(game, n)];
            if (r && p) p->m_nElapsed = r->m_nPlayerClock;
        }
    }
    // Shifts the start so that the game seems to have run for exactly the recorded time. With a
    // recorded clock of 45000 and a tick of 200000 the start is 155000, and a move recorded at
    // 203000 gets 48000.
    if (next) game->m_nStartTick = now - static_cast<DWORD>(next->m_nMoveClock);
}

// A move from the viewed position, the player having said Yes.
void PlayOnFromViewedPosition(CGame* game, PlayOnKind kind) {
    // The tree and the bag must be ready before the move is tried, because playing or exchanging
    // draws from the game's bag. Nothing is final until the move has been accepted; until then
    // DiscardReplay can undo both.
    if (!CopyMainLineToReplayTree(game)) return;
    if (!RebuildBagForViewedPosition(game)) {
        DiscardReplay(game);
        return;
    }
    bool done = false;
    if (kind == PlayOnKind::Play) {
        // The word is read from the grid on screen, where the player has laid it, and not from
        // m_Board.
        uint8_t letters[kBoardSide * kBoardSide];
        ReadCurrentBoardGrid(letters);
        done = PlayPlacedWord(game, letters);
        s_nReplayedResult = kMoveResultWord;
    } else if (kind == PlayOnKind::Pass) {
        done = PassTurn(game);
        s_nReplayedResult = kMoveResultPass;
    } else {
        done = StartExchange(game);
        if (done && GetBoardInput().exchangeDialogOpen) {
            // The exchange is chosen in its dialog; a later frame finishes it.
            s_bExchangeStarted = true;
            // The replay tree and the rebuilt bag stay in place while the dialog is open.
            // ResumeFromPastPosition keeps or discards them afterwards.
            return;
        }
        s_nReplayedResult = kMoveResultPass;
    }
    CPlayer* p = game->CurrentPlayer();
    // The result is compared as well as the return value, since a turn can end otherwise than
    // asked, such as a word that costs the turn. An exchange is judged by its return value alone.
    if (!done || !p || (kind != PlayOnKind::Exchange && p->m_nMoveResult != s_nReplayedResult)) {
        // A refused move (a lost turn included) leaves the history view as it was: no result
        // waits for the turn step when play comes back to this player.
        if (p) p->m_nMoveResult = kMoveResultNone;
        DiscardReplay(game);
        return;
    }
    // Set only after the move was accepted. It makes RecordTurn take over the replay tree and
    // keeps ReplayToMove from entering the history view again.
    game->m_nHistoryReplay = kReplayFromPastPosition;
    RestoreClocksAtViewedPosition(game);
    // Choosing another record now would move the position on which the waiting move depends.
    // TakeOverReplayTree enables the list again.
    EnableWindow(GetPaneWindow(PANE_MOVE_LIST), FALSE);
    StartPlaying(game);
    // The turn step gives the turn to this player again before it records the move.
    SetPendingCommand(CommitReplayedMove);
}

} // namespace

// Handles moves made while the history view has the game paused. An exchange already begun is
// finished first, then a waiting command is taken. Play, pass and exchange need the player's
// consent, because they remove the moves that follow.
void ResumeFromPastPosition() {
    CGame* game = GetCurrentGame();
    if (!game || game->m_nState != kGamePaused) return;
    if (game->m_nGameType == kGameClassic || game->m_nGameType == kGameDuplicate) UpdateMoveButtons(0);
    if (s_bExchangeStarted) {
        if (GetBoardInput().exchangeDialogOpen) return;
        s_bExchangeStarted = false;
        SetPendingCommand(nullptr);
        // The dialog has closed without an exchange, so the attempt is dropped and the history
        // view goes on.
        if (!g_bExchangeMarker) {
            DiscardReplay(game);
        } else {
            game->m_nHistoryReplay = kReplayFromPastPosition;
            StartPlaying(game);
        }
        return;
    }
    GameCommand command = TakePendingCommand();
    if (!command) return;
    PlayOnKind kind = KindOfCommand(command);
    if (kind == PlayOnKind::Other) {
        // Runs at once, with the game still paused and the history untouched.
        command(game);
        return;
    }
    CPlayer* first = game->m_pPlayers[1];
    // The checks come before the question, so the player is not asked to give up moves for one
    // that cannot be made. The command has already been taken, so a refusal or a No drops it.
    if (!IsViewedPlayerHuman()) {
        ShowMessageBox(CLoadedText(kTextOnlyHumanMovesReplayed), MB_OK);
    } else if (first && first->m_bTimeOver) {
        ShowMessageBox(CLoadedText(kTextTimeOver), MB_OK);
    } else if (ShowMessageBox(CLoadedText(kTextCancelFollowingMoves), MB_YESNO) == IDYES) {
        PlayOnFromViewedPosition(game, kind);
    }
}
