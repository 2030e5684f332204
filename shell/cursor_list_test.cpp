/*
 * Exercises the cursor list through its public calls and by reading the header's own link fields.
 * Most tests share a fixture that makes an empty list, fills it with the ints 1 to n and then
 * compares payloads, count and cursor with expected values. The tables run many cases against one
 * list, so a case either rebuilds the list first or relies on the state left by the one before.
 * Two further tests work without the fixture: one counts live heap blocks around a list's whole
 * life, the other passes no list at all.
 */
#include "shell/cursor_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/mem_helpers.h"

namespace {

// A list of ints 1..n appended at the back, checked against its links on every look.
class CursorListTest : public ::testing::Test {
protected:
    // The tests read the list's fields directly, so a failed creation has to stop here; the fatal
    // assertion keeps the test body from running.
    void SetUp() override {
        list = CursorListCreate(0);
        ASSERT_NE(list, nullptr);
    }
    // Runs even when an assertion ended the test early, so a simulated allocation failure cannot
    // carry over into the next test.
    void TearDown() override {
        CursorListDestroy(list);
        memSetFailAfter(-1);
    }

    // The same variable is passed each time, which works because every node keeps its own copy.
    // The first node becomes the cursor and later ones do not move it, so after Fill(3) on an
    // empty list the cursor is on 1.
    void Fill(int n) {
        for (int i = 1; i <= n; ++i)
            ASSERT_NE(CursorListInsertCopy(list, &i, sizeof i, CURSORLIST_BACK), nullptr);
    }
    // The payloads head to tail, after checking that the links agree both ways.
    std::vector<int> Values() const {
        // Walks next from the head and prev from the tail; inserting at the front turns the second
        // walk round. A node linked in one direction only makes the two vectors differ. The checks
        // are non-fatal because a fatal assertion cannot be used in a function that returns a
        // value.
        std::vector<int> forward, backward;
        for (CursorListNode* n = list->head; n; n = n->next)
            forward.push_back(*static_cast<int*>(n->payload));
        for (CursorListNode* n = list->tail; n; n = n->prev)
            backward.insert(backward.begin(), *static_cast<int*>(n->payload));
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(static_cast<int>(forward.size()), list->count);
        return forward;
    }
    // 0 stands for no cursor, so it tells the two apart only while payloads start at 1, as those
    // from Fill do.
    int CursorValue() const { return list->cursor ? *static_cast<int*>(list->cursor->payload) : 0; }

    CursorList* list = nullptr;
};

TEST_F(CursorListTest, InsertPlacesRelativeToTheCursor) {
    struct Case {
        int place;
        std::vector<int> expected;
    } cases[] = {
        {CURSORLIST_FRONT, {9, 1, 2, 3}},
        {CURSORLIST_AFTER, {1, 2, 9, 3}}, // the cursor is on 2
        {CURSORLIST_BACK, {1, 2, 3, 9}},
        {CURSORLIST_BEFORE, {1, 9, 2, 3}},
    };
    for (const Case& c : cases) {
        CursorListClear(list);
        Fill(3);
        // One step from the head lands on 2, the node that AFTER and BEFORE are measured from.
        ASSERT_NE(CursorListSeek(list, 1, CURSORLIST_HEAD), nullptr);
        int nine = 9;
        int* copy = static_cast<int*>(CursorListInsertCopy(list, &nine, sizeof nine, c.place));
        ASSERT_NE(copy, nullptr) << c.place;
        EXPECT_NE(copy, &nine);
        EXPECT_EQ(Values(), c.expected) << c.place;
        EXPECT_EQ(CursorValue(), 2) << "inserting does not move a cursor";
    }
    // The list still holds the result of the last table row, so moving the BEFORE row changes what
    // the final check must expect.
    int nine = 9;
    EXPECT_EQ(CursorListInsertCopy(list, &nine, sizeof nine, 4), nullptr) << "unknown place";
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Values(), (std::vector<int>{1, 9, 2, 3}));
}

TEST_F(CursorListTest, FirstNodeOfAnEmptyListWhateverThePlace) {
    // Each constant is converted to int so that the braced list has a single element type. 77 is
    // no known place, yet it is accepted here because an empty list takes its first node before
    // the place matters.
    for (int place :
         {int{CURSORLIST_AFTER}, int{CURSORLIST_BEFORE}, int{CURSORLIST_FRONT}, int{CURSORLIST_BACK}, 77}) {
        CursorListClear(list);
        int v = 5;
        ASSERT_NE(CursorListInsertCopy(list, &v, sizeof v, place), nullptr) << place;
        EXPECT_EQ(list->head, list->tail);
        EXPECT_EQ(list->cursor, list->head);
        EXPECT_EQ(Values(), std::vector<int>{5});
    }
}

TEST_F(CursorListTest, LinkAfterOrBeforeNeedsAReference) {
    Fill(2);
    // The list has a cursor, but the explicit form does not fall back on it: no reference means no
    // node, and the list keeps its two.
    CursorListNode* node = CursorListNewNodeAt(list, sizeof(int), nullptr, CURSORLIST_AFTER);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(CursorListNewNodeAt(list, sizeof(int), nullptr, CURSORLIST_BEFORE), nullptr);
    EXPECT_EQ(Values(), (std::vector<int>{1, 2}));
    // After the tail and before the head move the ends.
    int v = 7;
    // v can be reused for the next insertion because its value has already been copied into the
    // node.
    ASSERT_NE(CursorListInsertCopyAt(list, &v, sizeof v, list->tail, CURSORLIST_AFTER), nullptr);
    v = 0;
    ASSERT_NE(CursorListInsertCopyAt(list, &v, sizeof v, list->head, CURSORLIST_BEFORE), nullptr);
    EXPECT_EQ(Values(), (std::vector<int>{0, 1, 2, 7}));
}

TEST_F(CursorListTest, SeekEdges) {
    // Filled once for all the rows: a startCursor of 0 leaves the cursor where the previous row
    // put it.
    Fill(3);
    struct Case {
        int startCursor; // where the cursor is first put (value), 0 to leave it
        int steps;
        int start;
        int result; // payload returned, 0 for none
        int cursorAfter;
    } cases[] = {
        {0, 0, CURSORLIST_HEAD, 1, 1},   {0, 2, CURSORLIST_HEAD, 3, 3},    {0, 5, CURSORLIST_HEAD, 0, 3},
        {0, -5, CURSORLIST_TAIL, 0, 1},  {0, -1, CURSORLIST_TAIL, 2, 2},   {2, 1, CURSORLIST_CURSOR, 3, 3},
        {3, 1, CURSORLIST_CURSOR, 0, 3}, {1, -1, CURSORLIST_CURSOR, 0, 1}, {2, 0, 7, 0, 2},
        {2, -1, CURSORLIST_HEAD, 0, 1},
    };
    for (const Case& c : cases) {
        if (c.startCursor) {
            // Values count from 1 and steps from 0, so value 3 is two steps from the head.
            ASSERT_NE(CursorListSeek(list, c.startCursor - 1, CURSORLIST_HEAD), nullptr);
        }
        // Running off an end still moves the cursor: 5 steps from the head of 1, 2, 3 return none
        // and leave it on 3. An unknown start such as 7 returns none and leaves it alone.
        int* got = static_cast<int*>(CursorListSeek(list, c.steps, c.start));
        EXPECT_EQ(got ? *got : 0, c.result) << c.steps << " from " << c.start;
        EXPECT_EQ(CursorValue(), c.cursorAfter) << c.steps << " from " << c.start;
    }
    CursorList* empty = CursorListCreate(0);
    EXPECT_EQ(CursorListSeek(empty, 0, CURSORLIST_HEAD), nullptr);
    CursorListDestroy(empty);
}

TEST_F(CursorListTest, ForwardIterationAsCallersDoIt) {
    Fill(4);
    std::vector<int> seen;
    // The cursor itself is the loop's position, so a body that moved it would change the walk. The
    // step past 4 returns none, which ends the loop with the cursor still on the tail.
    for (int* p = static_cast<int*>(CursorListSeek(list, 0, CURSORLIST_HEAD)); p;
         p = static_cast<int*>(CursorListSeek(list, 1, CURSORLIST_CURSOR)))
        seen.push_back(*p);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(CursorValue(), 4);
}

TEST_F(CursorListTest, RemoveEdges) {
    struct Case {
        int cursor; // value the cursor is put on first
        int steps;
        int start;
        BOOL ok;
        std::vector<int> left;
        int cursorAfter;
    } cases[] = {
        {3, 0, CURSORLIST_CURSOR, TRUE, {1, 2, 4, 5}, 1},      // the cursor's node: cursor to the head
        {3, 1, CURSORLIST_CURSOR, TRUE, {1, 2, 3, 5}, 3},      // another node: cursor stays
        {3, -2, CURSORLIST_CURSOR, TRUE, {2, 3, 4, 5}, 3},     // the head goes
        {3, -3, CURSORLIST_CURSOR, FALSE, {1, 2, 3, 4, 5}, 3}, // a negative move off the list
        {3, 3, CURSORLIST_CURSOR, FALSE, {1, 2, 3, 4, 5}, 3},  // no node reached
        {3, 0, CURSORLIST_TAIL, TRUE, {1, 2, 3, 4}, 3},
        {3, 1, CURSORLIST_HEAD, TRUE, {1, 3, 4, 5}, 3},
        {2, 0, 9, TRUE, {1, 3, 4, 5}, 1}, // an unknown start counts as the cursor
        {5, 0, CURSORLIST_CURSOR, TRUE, {1, 2, 3, 4}, 1},
    };
    // Every row needs a fresh list because a successful removal changes it. Unlike a seek, a
    // failed removal leaves the cursor in place: three steps on from 3 pass 4 and 5, reach no
    // node, and the cursor stays on 3.
    for (const Case& c : cases) {
        CursorListClear(list);
        Fill(5);
        ASSERT_NE(CursorListSeek(list, c.cursor - 1, CURSORLIST_HEAD), nullptr);
        EXPECT_EQ(CursorListRemove(list, c.steps, c.start), c.ok) << c.steps << " from " << c.start;
        EXPECT_EQ(Values(), c.left) << c.steps << " from " << c.start;
        EXPECT_EQ(CursorValue(), c.cursorAfter) << c.steps << " from " << c.start;
    }
    CursorListClear(list);
    EXPECT_FALSE(CursorListRemove(list, 0, CURSORLIST_HEAD));
}

TEST_F(CursorListTest, RemovingTheLastNodeEmptiesTheList) {
    Fill(1);
    // The cursor moves to the head as after any removal of its node, but the head is now null, so
    // all three pointers end up null.
    EXPECT_TRUE(CursorListRemove(list, 0, CURSORLIST_CURSOR));
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(list->tail, nullptr);
    EXPECT_EQ(list->cursor, nullptr);
}

// Both sides are read as int, so the key must point to an int just as the payloads do.
BOOL IsValue(const void* key, void* payload) {
    return *static_cast<const int*>(key) == *static_cast<int*>(payload);
}

TEST_F(CursorListTest, FindSearchesFromTheCursorForward) {
    Fill(4);
    int two = 2, four = 4, nine = 9;
    ASSERT_NE(CursorListSeek(list, 0, CURSORLIST_HEAD), nullptr);
    // The result is dereferenced at once, so a failed search would crash the test here instead of
    // reporting a mismatch.
    EXPECT_EQ(*static_cast<int*>(CursorListFind(list, &two, IsValue)), 2);
    EXPECT_EQ(CursorValue(), 2);
    // The search goes on from 2 through 3 and 4; it does not wrap round to the head.
    EXPECT_EQ(CursorListFind(list, &nine, IsValue), nullptr);
    EXPECT_EQ(CursorValue(), 4) << "a failed search leaves the cursor on the tail";
    // With the cursor on the last node only that node is looked at.
    EXPECT_EQ(CursorListFind(list, &two, IsValue), nullptr);
    // The cursor's own node is the first one tested, which is why 4 is found while the cursor
    // already stands on it.
    EXPECT_NE(CursorListFind(list, &four, IsValue), nullptr);
    EXPECT_EQ(CursorListFind(list, nullptr, IsValue), nullptr);
    CursorListClear(list);
    EXPECT_EQ(CursorListFind(list, &two, IsValue), nullptr);
}

// Adds before it compares, so the payload that brings the sum to ten is still counted.
BOOL SumWhileBelowTen(void* payload, void* user) {
    int* sum = static_cast<int*>(user);
    *sum += *static_cast<int*>(payload);
    return *sum < 10;
}

TEST_F(CursorListTest, ForEachStopsWhenTheRoutineSaysSo) {
    int sum = 0;
    EXPECT_TRUE(CursorListForEach(list, SumWhileBelowTen, &sum)) << "an empty list";
    Fill(6);
    // The sums are 1, 3, 6 and 10; at 10 the routine returns FALSE, and 5 and 6 are not visited.
    EXPECT_FALSE(CursorListForEach(list, SumWhileBelowTen, &sum));
    EXPECT_EQ(sum, 1 + 2 + 3 + 4);
    EXPECT_FALSE(CursorListForEach(list, nullptr, &sum));
}

TEST(CursorList, CallerAreaSurvivesClearAndGoesWithDestroy) {
    // Taken before the list exists, so the later counts are differences and other live blocks do
    // not matter.
    size_t before = memLiveBlocks(PROGRAM_HEAP_TAG);
    CursorList* list = CursorListCreate(36);
    ASSERT_NE(list, nullptr);
    char* area = static_cast<char*>(CursorListUserArea(list));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(CursorListUserSize(list), 36);
    // The area must begin no earlier than the end of the header, or writing to it would overwrite
    // the list's fields.
    EXPECT_GE(area, reinterpret_cast<char*>(list + 1));
    memset(area, 0xAB, 36);
    for (int i = 0; i < 3; ++i) CursorListInsertCopy(list, &i, sizeof i, CURSORLIST_BACK);
    // One block holds header and area together, and each of the three nodes shares a block with
    // its payload: 1 + 3 = 4.
    EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), before + 4);
    CursorListClear(list);
    EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), before + 1) << "the nodes are freed, the header kept";
    EXPECT_EQ(CursorListUserArea(list), area);
    // The last of the 36 bytes still has its fill value, so clearing neither replaced the area nor
    // wrote over its end.
    EXPECT_EQ(static_cast<unsigned char>(area[35]), 0xAB);
    CursorListDestroy(list);
    EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), before);

    CursorList* bare = CursorListCreate(0);
    EXPECT_EQ(CursorListUserArea(bare), nullptr);
    EXPECT_EQ(CursorListUserSize(bare), 0);
    CursorListDestroy(bare);
}

TEST(CursorList, MissingListIsRefusedEverywhere) {
    int v = 1;
    EXPECT_EQ(CursorListInsertCopy(nullptr, &v, sizeof v, CURSORLIST_BACK), nullptr);
    EXPECT_EQ(CursorListSeek(nullptr, 0, CURSORLIST_HEAD), nullptr);
    EXPECT_FALSE(CursorListRemove(nullptr, 0, CURSORLIST_HEAD));
    EXPECT_EQ(CursorListFind(nullptr, &v, IsValue), nullptr);
    EXPECT_FALSE(CursorListForEach(nullptr, SumWhileBelowTen, &v));
    EXPECT_FALSE(CursorListUnlink(nullptr, nullptr));
    EXPECT_EQ(CursorListUserArea(nullptr), nullptr);
    EXPECT_EQ(CursorListUserSize(nullptr), 0);
    CursorListClear(nullptr);
    CursorListDestroy(nullptr);
}

TEST_F(CursorListTest, AllocationFailureLeavesTheListAsItWas) {
    Fill(2);
    // Set only after Fill, whose own allocations have to succeed. It covers a new node as well as
    // a new list, until -1 turns it off.
    memSetFailAfter(0);
    int v = 3;
    EXPECT_EQ(CursorListInsertCopy(list, &v, sizeof v, CURSORLIST_BACK), nullptr);
    EXPECT_EQ(CursorListCreate(8), nullptr);
    memSetFailAfter(-1);
    EXPECT_EQ(Values(), (std::vector<int>{1, 2}));
}

} // namespace
