// The history record: one move of a game's history as kept in its move tree and stored byte for
// byte (1080 bytes) in saved games.
#pragma once

#include <cstdint>

#include "core/move_record.h"

constexpr int kHistoryRecordSize = 1080;
constexpr int kHistoryPlayerSlots = 22;
constexpr int kHistoryRackSlotSize = 23;
constexpr int kMoveListTextSize = 100;

// Kinds of a record, read from a text data file or written by a turn without a word. An
// exchange keeps its letters in the move's word from its second character on (the first is 0).
constexpr uint8_t kHistoryKindWord = 0;
constexpr uint8_t kHistoryKindExchange = 1;
constexpr uint8_t kHistoryKindPass = 2;
constexpr uint8_t kHistoryKindLostTurn = 3;

struct HistoryRecord {
    MoveRecord m_Move;                                       // 0
    char m_szListText[kMoveListTextSize];                    // 340: cached move-list text
    char m_Racks[kHistoryPlayerSlots][kHistoryRackSlotSize]; // 440: rack of player i + 1 at the move's start
    int32_t m_nTextScore;                                    // 948: score given by a text data file
    int32_t m_Scores[kHistoryPlayerSlots];                   // 952: totals after the move
    int32_t m_nMoveClock;                                    // 1040: game time when recorded
    int32_t m_nPlayerClock;                                  // 1044: time left of the player who moved
    const char* m_pAnnotation;                               // 1048: inside a loaded text, not owned
    uint8_t m_nKind;                                         // 1052
    char* m_pComment;                                        // 1056: heap copy owned by the record
};

// The stored form: the pointer slots are written as zero, and a read record has neither an
// annotation nor a comment (the reader attaches a comment itself).
void WriteHistoryRecord(const HistoryRecord& record, uint8_t* bytes);
void ReadHistoryRecord(const uint8_t* bytes, HistoryRecord& record);

// A zeroed record (no annotation, no comment).
void ClearHistoryRecord(HistoryRecord& record);
// Copies source into destination with its own heap copy of the comment; false (destination
// without comment) when the copy cannot be had.
bool CopyHistoryRecord(HistoryRecord& destination, const HistoryRecord& source);
// Frees the record's comment.
void FreeHistoryComment(HistoryRecord& record);
// Whether two records hold the same move: word, score, column, row, direction and length.
bool IsSameMove(const HistoryRecord& a, const HistoryRecord& b);

// The move tree's record operations, by pointer.
// Whether two packed positions (column | row << 8 | direction << 16 | length << 24) name the same
// column, row, direction and length.
bool MovesEqual(uint32_t a, uint32_t b);
// Whether both records exist and hold the same move (IsSameMove).
bool HistoryRecordsEqual(const HistoryRecord* a, const HistoryRecord* b);
// A new record from the program heap: zeroed, or a copy of source (with its own comment) when
// given; none when memory runs out.
HistoryRecord* NewHistoryRecord(const HistoryRecord* source);
// Frees the record's comment and the record; none does nothing.
void FreeHistoryRecord(HistoryRecord* record);
