// The history record: its stored form, copies and the same-move test.
#include "core/history_record.h"

#include <cstring>

#include "core/byte_fields.h"
#include "shell/mem_helpers.h"

// ---- Stored form

void WriteHistoryRecord(const HistoryRecord& record, uint8_t* bytes) {
    // Zeroing the block first settles the bytes no later line writes: the pointer slots at 1048
    // and 1056 and gaps such as 1053 to 1055 are stored as zero.
    std::memset(bytes, 0, kHistoryRecordSize);
    WriteMoveRecord(record.m_Move, bytes);
    std::memcpy(bytes + 340, record.m_szListText, kMoveListTextSize);
    // Forces a zero at byte 439, so a text that fills all 100 bytes is still stored terminated.
    bytes[340 + kMoveListTextSize - 1] = 0;
    for (int i = 0; i < kHistoryPlayerSlots; ++i) {
        // Player i + 1's rack starts at 440 + 23 * i. The last one (i = 21) covers bytes 923 to
        // 945, which leaves 946 and 947 as padding before the score at 948.
        uint8_t* slot = bytes + 440 + i * kHistoryRackSlotSize;
        std::memcpy(slot, record.m_Racks[i], kHistoryRackSlotSize);
        slot[kHistoryRackSlotSize - 1] = 0;
    }
    PutLe32(bytes + 948, record.m_nTextScore);
    for (int i = 0; i < kHistoryPlayerSlots; ++i) PutLe32(bytes + 952 + 4 * i, record.m_Scores[i]);
    PutLe32(bytes + 1040, record.m_nMoveClock);
    PutLe32(bytes + 1044, record.m_nPlayerClock);
    bytes[1052] = record.m_nKind;
}

void ReadHistoryRecord(const uint8_t* bytes, HistoryRecord& record) {
    // Sets both pointers to null without freeing anything, so a comment the record still owns must
    // be freed before it is read into.
    ClearHistoryRecord(record);
    ReadMoveRecord(bytes, record.m_Move);
    // Stored bytes may lack a terminator, while the word is later used as a C string.
    record.m_Move.m_szWord[kMoveWordSize - 1] = 0;
    std::memcpy(record.m_szListText, bytes + 340, kMoveListTextSize);
    record.m_szListText[kMoveListTextSize - 1] = 0;
    for (int i = 0; i < kHistoryPlayerSlots; ++i) {
        std::memcpy(record.m_Racks[i], bytes + 440 + i * kHistoryRackSlotSize, kHistoryRackSlotSize);
        record.m_Racks[i][kHistoryRackSlotSize - 1] = 0;
    }
    record.m_nTextScore = GetLe32(bytes + 948);
    for (int i = 0; i < kHistoryPlayerSlots; ++i) record.m_Scores[i] = GetLe32(bytes + 952 + 4 * i);
    record.m_nMoveClock = GetLe32(bytes + 1040);
    record.m_nPlayerClock = GetLe32(bytes + 1044);
    record.m_nKind = bytes[1052];
}

// ---- Copies

void ClearHistoryRecord(HistoryRecord& record) {
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.m_pAnnotation = nullptr;
    record.m_pComment = nullptr;
}

bool CopyHistoryRecord(HistoryRecord& destination, const HistoryRecord& source) {
    // The raw copy also takes both pointers: the annotation stays shared, as neither record owns
    // it.
    std::memcpy(static_cast<void*>(&destination), &source, sizeof destination);
    // Dropped before the duplicate is made, so that a failed allocation cannot leave two records
    // owning, and later freeing, one comment.
    destination.m_pComment = nullptr;
    if (!source.m_pComment) return true;
    destination.m_pComment = memStrdup_rel(source.m_pComment, PROGRAM_HEAP_TAG);
    return destination.m_pComment != nullptr;
}

void FreeHistoryComment(HistoryRecord& record) {
    memFree_rel(record.m_pComment);
    record.m_pComment = nullptr;
}

bool IsSameMove(const HistoryRecord& a, const HistoryRecord& b) {
    // Racks, totals, clocks, kind and comment play no part, so the same move recorded at different
    // moments still matches.
    return std::strncmp(a.m_Move.m_szWord, b.m_Move.m_szWord, kMoveWordSize) == 0 &&
           a.m_Move.m_nScore == b.m_Move.m_nScore && a.m_Move.m_nColumn == b.m_Move.m_nColumn &&
           a.m_Move.m_nRow == b.m_Move.m_nRow && a.m_Move.m_nDirection == b.m_Move.m_nDirection &&
           a.m_Move.m_nLength == b.m_Move.m_nLength;
}

// ---- Records on the heap

bool MovesEqual(uint32_t a, uint32_t b) {
    // Each field fills its own byte, so one integer comparison covers all four: column 3, row 7,
    // direction 1 and length 5 pack to 0x05010703.
    return a == b;
}

bool HistoryRecordsEqual(const HistoryRecord* a, const HistoryRecord* b) {
    return a && b && IsSameMove(*a, *b);
}

HistoryRecord* NewHistoryRecord(const HistoryRecord* source) {
    HistoryRecord* record =
        static_cast<HistoryRecord*>(memAlloc_rel(sizeof(HistoryRecord), PROGRAM_HEAP_TAG));
    if (!record) return nullptr;
    ClearHistoryRecord(*record);
    if (source && !CopyHistoryRecord(*record, *source)) {
        // The block alone is freed here, because a failed copy leaves the comment null.
        memFree_rel(record);
        return nullptr;
    }
    return record;
}

void FreeHistoryRecord(HistoryRecord* record) {
    if (!record) return;
    // The comment goes first, since its pointer lives in the block freed next.
    FreeHistoryComment(*record);
    memFree_rel(record);
}
