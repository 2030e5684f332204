// The history record's heap operations: new records zeroed or copied with their own comment, the
// same-move test by pointer and the packed-position test.
#include "core/history_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The cases after the first differ from the base in one field each, except the last, which swaps
// column and row to show that the two are not interchangeable.
TEST(HistoryRecordOps, PackedPositionsCompareEveryField) {
    uint32_t base = PackPosition(3, 7, kAcross, 5);
    struct Case {
        uint32_t other;
        bool equal;
    } cases[] = {
        {PackPosition(3, 7, kAcross, 5), true},  {PackPosition(4, 7, kAcross, 5), false},
        {PackPosition(3, 8, kAcross, 5), false}, {PackPosition(3, 7, kDown, 5), false},
        {PackPosition(3, 7, kAcross, 6), false}, {PackPosition(7, 3, kAcross, 5), false},
    };
    // Hexadecimal output lets a failing case be read byte by byte: length, direction, row, column
    // from the top.
    for (const Case& c : cases) EXPECT_EQ(MovesEqual(base, c.other), c.equal) << std::hex << c.other;
}

TEST(HistoryRecordOps, RecordsAreEqualOnlyWhenBothExistWithTheSameMove) {
    HistoryRecord* a = NewHistoryRecord(nullptr);
    ASSERT_NE(a, nullptr);
    std::strcpy(a->m_Move.m_szWord, "quiz");
    a->m_Move.m_nScore = 42;
    SetPackedPosition(a->m_Move, PackPosition(1, 2, kDown, 4));
    a->m_Scores[0] = 100; // not part of the move
    // Starting b as a copy of a means that each later change to b is the only difference that can
    // decide the result.
    HistoryRecord* b = NewHistoryRecord(a);
    ASSERT_NE(b, nullptr);
    // The totals now differ, 100 against 7, and the records must still compare equal.
    b->m_Scores[0] = 7;
    EXPECT_TRUE(HistoryRecordsEqual(a, b));
    EXPECT_FALSE(HistoryRecordsEqual(a, nullptr));
    EXPECT_FALSE(HistoryRecordsEqual(nullptr, b));
    EXPECT_FALSE(HistoryRecordsEqual(nullptr, nullptr));
    b->m_Move.m_nScore = 43;
    EXPECT_FALSE(HistoryRecordsEqual(a, b));
    // The score is put back so that the direction alone explains the next mismatch.
    b->m_Move.m_nScore = 42;
    b->m_Move.m_nDirection = kAcross;
    EXPECT_FALSE(HistoryRecordsEqual(a, b));
    FreeHistoryRecord(a);
    FreeHistoryRecord(b);
    FreeHistoryRecord(nullptr);
}

TEST(HistoryRecordOps, NewRecordsAreZeroedOrCopiesWithTheirOwnComment) {
    HistoryRecord* empty = NewHistoryRecord(nullptr);
    ASSERT_NE(empty, nullptr);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(empty);
    // Checks every byte of the structure, padding included, so a field added later is covered too.
    for (size_t i = 0; i < sizeof *empty; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    HistoryRecord source;
    ClearHistoryRecord(source);
    std::strcpy(source.m_Move.m_szWord, "jazz");
    // A local array, not heap memory: source must never be passed to FreeHistoryComment.
    char comment[] = "un beau coup";
    source.m_pComment = comment;
    HistoryRecord* copy = NewHistoryRecord(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->m_Move.m_szWord, "jazz");
    ASSERT_NE(copy->m_pComment, nullptr);
    EXPECT_NE(copy->m_pComment, comment) << "a duplicate, not the source's text";
    EXPECT_STREQ(copy->m_pComment, comment);
    FreeHistoryRecord(copy); // frees the duplicate only; the source's text is untouched
    EXPECT_STREQ(comment, "un beau coup");
    FreeHistoryRecord(empty);
}

} // namespace
