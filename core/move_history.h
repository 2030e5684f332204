// The move history: the game's records in its move tree, how a played move becomes a record
// with its sound, stepping and seeking, the replay of a past position, the history view and
// the pause of the game clock.
#pragma once

#include <cstdint>

#include "core/history_record.h"

class CGame;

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
