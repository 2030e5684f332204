// The move history: the game's records in its move tree, how a played move becomes a record
// with its sound, stepping and seeking, the replay of a past position, the history view, the
// pause of the game clock, and a move played on from a past position.
#pragma once

#include <cstdint>

#include "core/history_record.h"

class CGame;
class CPlayer;
struct MoveTree;

// The message sent to the panes when the history changed: wParam 0 rebuilt, 9 one record more.
constexpr unsigned kGameChangedMessage = 0x8103;
constexpr int kGameChangedRebuilt = 0;
constexpr int kGameChangedRecordAdded = 9;
// The replay flag while a move is played from a past position.
constexpr int32_t kReplayFromPastPosition = 129;

// Sound class of a move: bits 0-1 double-word squares, bits 2-3 triple-word squares, bit 4 all
// the rack's tiles placed.
constexpr uint8_t kSoundAllTiles = 0x10;
// Works out the class on the current game's committed board, before the move is written.
void ClassifyMoveSound(const MoveRecord* move, uint8_t* soundClass);
// The wave file of a class, none when the class plays nothing.
const char* MoveSoundName(uint8_t soundClass);

void ResetHistory(CGame* game);
HistoryRecord* AddHistoryRecord(CGame* game, const HistoryRecord* record);
void BuildHistoryRecord(CGame* game, const MoveRecord* move, const char* comment, HistoryRecord* record);
// 0 stored, -1 nothing stored.
int RecordPlayedMove(CGame* game, const MoveRecord* move, const uint8_t* soundClass);
// A classic turn of the mover without a word, recorded as a pass or a lost turn (kind), or as the
// exchange the mover made this turn, with its tiles and the rack it started from. 0 stored, -1
// nothing stored.
int RecordTurnWithoutWord(CGame* game, CPlayer* mover, uint8_t kind);

HistoryRecord* StepHistoryForward(CGame* game, bool replay);
HistoryRecord* StepHistoryBack(CGame* game, bool replay);
int StepHistoryForwardOrFail(CGame* game);
int StepHistoryBackOrFail(CGame* game);
bool SeekHistory(CGame* game, int n);
HistoryRecord* GoToHistoryRecord(CGame* game, int n);
HistoryRecord* GoToLastHistoryRecord(CGame* game);
int GetHistoryCount(CGame* game);
int GetHistoryPosition(CGame* game);
HistoryRecord* GetCurrentHistoryRecord(CGame* game);
HistoryRecord* GetHistoryRecordAt(CGame* game, int n);
void ReplayToHistoryIndex(CGame* game, int n);
// Rebuilds the committed board, the scores, the current moves and the racks at record.
void ReplayToMove(CGame* game, HistoryRecord* record, bool force);
// The player (slot) who made record n of a classic game.
int HistoryRecordPlayer(const CGame* game, int n);
// The move-list line of record n, built once and cached in the record: "-------------------"
// for the opening record, else "%d- " and the move text ("  -  " without a word), numbered by
// round in a classic game and by move otherwise. Copied into out (size bytes) when given; the
// cached text, or none when there is no record n. The cursor is left where it was.
const char* GetMoveListText(CGame* game, int n, char* out, int size);

// The main line copied into one heap array (comments copied), under the tree's lock.
HistoryRecord* SnapshotMainLine(CGame* game, int* count);
void FreeMainLineSnapshot(HistoryRecord* snapshot, int count);
void RestoreMainLine(CGame* game, HistoryRecord* snapshot, int count);
bool SwitchToNextAlternative(CGame* game);
bool InsertHistoryAtLevel(CGame* game, const HistoryRecord* record);

// Clocks and the history view.
CGame* SuspendGameClock();
CGame* ResumeGameClock();
void EnterHistoryView(CGame* game);
void LeaveHistoryView(CGame* game);
CGame* StartPlaying(CGame* game);
int GetGameState(CGame* game);
CGame* ResetPlayedTurnCounters(CGame* game);
// Every player's best move over the history (record n belongs to the player who made it).
void CollectBestMoves(CGame* game);

// ---- Playing on from a past position

// Texts of the play-on question and its refusals, and of the replayed passes and exchanges.
constexpr int kTextCancelFollowingMoves = 3008;
constexpr int kTextOnlyHumanMovesReplayed = 3033;
constexpr int kTextPlayerPassed = 3050;
constexpr int kTextPlayerExchanged = 3051;
// What the score sheet and the move list say of a turn without a word.
constexpr int kTextSheetExchange = 22101;   // "Échange : %s" (the tiles)
constexpr int kTextTurnPassed = 22102;      // "Passe"
constexpr int kTextTurnLost = 22103;        // "Tour perdu"
constexpr int kTextListExchangeOne = 22104; // "Échange d'une lettre"
constexpr int kTextListExchange = 22105;    // "Échange de %d lettres"
// The move list's text of a record without a word: its kind (the number of tiles of an
// exchange), or "  -  " for a record of no kind.
void TurnWithoutWordText(const HistoryRecord& record, char* out, size_t size);

// Whether the player to move at the viewed position of the current game is human (always in
// Duplicate, never in the other types but classic).
bool IsViewedPlayerHuman();
// Per frame while the current game is paused or viewing history: a Play, Pass or Exchange
// command asks whether to cut the history at the viewed position and plays on from there.
void ResumeFromPastPosition();
// The main line from the first record up to the cursor copied into the replay tree (which
// replaces any earlier one); none when memory runs out.
MoveTree* CopyMainLineToReplayTree(CGame* game);
// The replay tree, none while no move is played from a past position.
MoveTree* GetReplayTree();
// Keeps a copy of the bag, then makes the bag hold every tile that is neither on the board nor
// on a rack at the viewed position. False (the bag given back) when the history does not leave
// those tiles in the letter set.
bool RebuildBagForViewedPosition(CGame* game);
// Whether a copy of the bag is kept for a move played from a past position.
bool HasKeptBag();
// Drops the move played from a past position: the pending command cleared, the replay tree
// freed, the kept bag given back to the game.
void DiscardReplay(CGame* game);
// The Exchange command as the windows store it: the exchange dialog opened.
void ExchangeCommand(CGame* game);
