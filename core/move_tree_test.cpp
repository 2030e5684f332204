// The move tree: navigation, appends with promotion, alternatives, merging, copies, visits,
// deletion and the node pool.
#include "core/move_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/mem_helpers.h"

namespace {

// The comment pointer is stored as given, so the text must live as long as the record is used; the
// tests pass literals. The copy stops one byte short of the field, so a word that fills it relies
// on ClearHistoryRecord for its terminator.
HistoryRecord Move(const char* word, int score = 10, int column = 7, const char* comment = nullptr) {
    HistoryRecord r;
    ClearHistoryRecord(r);
    std::strncpy(r.m_Move.m_szWord, word, sizeof r.m_Move.m_szWord - 1);
    r.m_Move.m_nLength = static_cast<uint8_t>(std::strlen(word));
    r.m_Move.m_nScore = score;
    r.m_Move.m_nColumn = static_cast<uint8_t>(column);
    r.m_Move.m_nRow = 7;
    r.m_pComment = const_cast<char*>(comment);
    return r;
}

// A null record becomes a readable word, so a failed query shows up as a text mismatch instead of
// a null dereference.
std::string Word(const HistoryRecord* r) {
    return r ? r->m_Move.m_szWord : "(none)";
}

// The main line's words.
std::string MainLine(MoveTree* tree) {
    // Reads by position and leaves the cursor alone, so a test can call this between navigation
    // steps. Each word is followed by a space, the last one too: three moves give "one two three
    // ".
    std::string s;
    for (int i = 1; i <= MoveTreeCount(tree); ++i) s += Word(MoveTreeRecordAt(tree, i)) + " ";
    return s;
}

// The alternatives of the n-th main-line position (n from 1), first reply first.
std::string Level(MoveTree* tree, int n) {
    // Starting at the embedded root makes level 1 need no special case. The walk follows links
    // without a null check, so n may be at most the move count plus one; at that limit the result
    // is empty.
    MoveTreeNode* parent = &tree->m_Root;
    for (int i = 1; i < n; ++i) parent = parent->m_pFirstReply;
    std::string s;
    for (MoveTreeNode* node = parent->m_pFirstReply; node; node = node->m_pNextAlternative)
        s += Word(node->m_pRecord) + " ";
    return s;
}

// Every test gets a fresh tree and ends with a leak check on the program heap. A test that creates
// a second tree must free it itself, or the check in TearDown fails.
class MoveTreeTest : public ::testing::Test {
protected:
    void SetUp() override { tree = CreateMoveTree(); }
    void TearDown() override {
        FreeMoveTree(tree);
        EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), liveAtStart);
    }
    // The temporary lives until the end of the full expression, long enough for the tree to take
    // its own copy. A failed assertion returns from this helper only; the calling test goes on.
    void Append(const char* word) {
        ASSERT_NE(MoveTreeAppend(tree, &static_cast<const HistoryRecord&>(Move(word))), nullptr);
    }
    // Initialised when the fixture is constructed, before SetUp creates the tree, so the tree's
    // own blocks are not part of the baseline.
    size_t liveAtStart = memLiveBlocks(PROGRAM_HEAP_TAG);
    MoveTree* tree = nullptr;
};

// An empty tree is told apart from a missing one: position and count are 0 here, not -3, and the
// alternative count and deletion give -1.
TEST_F(MoveTreeTest, EmptyTree) {
    EXPECT_EQ(MoveTreeGoFirst(tree), nullptr);
    EXPECT_EQ(MoveTreeGoNext(tree), nullptr);
    EXPECT_EQ(MoveTreeGoLast(tree), nullptr);
    EXPECT_EQ(MoveTreePosition(tree), 0);
    EXPECT_EQ(MoveTreeCount(tree), 0);
    EXPECT_EQ(MoveTreeAlternativeCount(tree), -1);
    EXPECT_EQ(MoveTreeDeleteCurrent(tree), -1);
}

TEST_F(MoveTreeTest, MissingTree) {
    EXPECT_EQ(MoveTreePosition(nullptr), kMoveTreeMissing);
    EXPECT_EQ(MoveTreeCount(nullptr), kMoveTreeMissing);
    EXPECT_EQ(MoveTreeAlternativeCount(nullptr), kMoveTreeMissing);
    EXPECT_EQ(MoveTreeDeleteCurrent(nullptr), kMoveTreeMissing);
    EXPECT_EQ(MoveTreeGoNext(nullptr), nullptr);
    // The record is valid, so the null result can come only from the missing tree.
    HistoryRecord r = Move("a");
    EXPECT_EQ(MoveTreeAppend(nullptr, &r), nullptr);
}

TEST_F(MoveTreeTest, NavigationAlongTheMainLine) {
    Append("one");
    Append("two");
    Append("three");
    // Each append moves the cursor onto the new move, which is why three appends in a row make one
    // line and end at position 3.
    EXPECT_EQ(MoveTreePosition(tree), 3);
    EXPECT_EQ(MainLine(tree), "one two three ");
    EXPECT_EQ(Word(MoveTreeGoPrevious(tree)), "two");
    EXPECT_EQ(Word(MoveTreePeekPrevious(tree)), "one");
    EXPECT_EQ(Word(MoveTreePeekNext(tree)), "three");
    EXPECT_EQ(Word(MoveTreeGoPrevious(tree)), "one");
    // Stepping back from the first move leaves the cursor on it.
    EXPECT_EQ(MoveTreeGoPrevious(tree), nullptr);
    EXPECT_EQ(MoveTreePosition(tree), 1);
    EXPECT_EQ(Word(MoveTreeCurrentRecord(tree)), "one");
    // Only going to 0 puts it before the first move.
    EXPECT_EQ(MoveTreeGoTo(tree, 0), nullptr);
    EXPECT_EQ(MoveTreePosition(tree), 0);
    EXPECT_EQ(MoveTreeCurrentRecord(tree), nullptr);
    EXPECT_EQ(Word(MoveTreeGoNext(tree)), "one");
    EXPECT_EQ(Word(MoveTreeGoTo(tree, 3)), "three");
    // Past the end: nothing, the cursor stays.
    EXPECT_EQ(MoveTreeGoTo(tree, 4), nullptr);
    EXPECT_EQ(MoveTreeGoTo(tree, -1), nullptr);
    EXPECT_EQ(MoveTreePosition(tree), 3);
    EXPECT_EQ(MoveTreeGoNext(tree), nullptr);
    EXPECT_EQ(MoveTreeRecordAt(tree, 0), nullptr);
    EXPECT_EQ(MoveTreeRecordAt(tree, 4), nullptr);
    EXPECT_EQ(Word(MoveTreeLastRecord(tree, nullptr)), "three");
    EXPECT_EQ(Word(MoveTreeGoFirst(tree)), "one");
    EXPECT_EQ(Word(MoveTreeGoLast(tree)), "three");
    EXPECT_EQ(MoveTreePosition(tree), 3);
}

TEST_F(MoveTreeTest, AppendingAnEqualMovePromotesIt) {
    Append("a");
    Append("b");
    // Going back to position 1 makes the next move a second reply to a; without it c would follow
    // b.
    MoveTreeGoTo(tree, 1);
    Append("c"); // a new move after a: the old line stays as its first alternative
    EXPECT_EQ(Level(tree, 2), "c b ");
    EXPECT_EQ(MoveTreeCount(tree), 2);
    MoveTreeGoTo(tree, 1);
    HistoryRecord b = Move("b");
    HistoryRecord* stored = MoveTreeAppend(tree, &b);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Level(tree, 2), "b c ");
    EXPECT_EQ(MoveTreePosition(tree), 2);
    // A different score is another move.
    MoveTreeGoTo(tree, 1);
    // The helper's default score is 10, so the same word with 11 does not match the stored b: the
    // level grows to three moves with the new one in front.
    HistoryRecord b2 = Move("b", 11);
    MoveTreeAppend(tree, &b2);
    EXPECT_EQ(Level(tree, 2), "b b c ");
}

// Each append from position 0 goes to the front of level 1, so the words are added in reverse to
// get the wanted order.
TEST_F(MoveTreeTest, PromotionRotatesTheList) {
    // Four alternatives first, second, third, fourth; promoting the third.
    for (const char* w : {"fourth", "third", "second", "first"}) {
        MoveTreeGoTo(tree, 0);
        Append(w);
    }
    EXPECT_EQ(Level(tree, 1), "first second third fourth ");
    MoveTreeGoTo(tree, 0);
    Append("third");
    // Promotion turns the list as a ring: the moves that stood before the third go behind the
    // fourth in their old order. A plain move to the front would give third, first, second,
    // fourth.
    EXPECT_EQ(Level(tree, 1), "third fourth first second ");
}

TEST_F(MoveTreeTest, AlternativesAndNextAlternative) {
    Append("a");
    MoveTreeGoTo(tree, 0);
    HistoryRecord b = Move("b"), c = Move("c");
    MoveTreeAppendAlternative(tree, &b);
    MoveTreeGoTo(tree, 0);
    MoveTreeAppendAlternative(tree, &c);
    EXPECT_EQ(Level(tree, 1), "a b c ");
    MoveTreeGoTo(tree, 1);
    // The count leaves out the move under the cursor: three moves on the level give 2.
    EXPECT_EQ(MoveTreeAlternativeCount(tree), 2);
    EXPECT_EQ(Word(MoveTreeNextAlternative(tree)), "b");
    // Stepping to the next alternative changes the main line: b becomes the first reply and a goes
    // to the end of the list. The position stays 1 because the level is the same.
    EXPECT_EQ(Level(tree, 1), "b c a ");
    EXPECT_EQ(MoveTreePosition(tree), 1);
}

TEST_F(MoveTreeTest, InsertAtLevelBeforeTheFirstMoveKeepsTheIndex) {
    Append("a");
    MoveTreeGoTo(tree, 0);
    HistoryRecord x = Move("x");
    EXPECT_EQ(Word(MoveTreeInsertAtLevel(tree, &x)), "x");
    // The cursor is now on x although the index still says 0, so an index of 0 does not prove that
    // there is no current record.
    EXPECT_EQ(MoveTreePosition(tree), 0);
    EXPECT_EQ(Word(MoveTreeCurrentRecord(tree)), "x");
    EXPECT_EQ(Level(tree, 1), "x a ");
}

TEST_F(MoveTreeTest, MergeFoldsALineIn) {
    Append("a");
    Append("b");
    Append("c");
    MoveTreeGoTo(tree, 1);
    Append("x"); // main line a x, with b c as x's alternative
    std::vector<HistoryRecord> line = {Move("a"), Move("b"), Move("c"), Move("d")};
    // Traced: a is already there, b is found among the alternatives and promoted over x, c is
    // found below b, and d is new and goes at the end. Nothing is doubled, and x stays as an
    // alternative.
    MoveTreeMerge(tree, line.data(), static_cast<int>(line.size()));
    EXPECT_EQ(MainLine(tree), "a b c d ");
    EXPECT_EQ(Level(tree, 2), "b x ");
}

TEST_F(MoveTreeTest, CopyKeepsShapeOrderCursorAndComments) {
    HistoryRecord a = Move("a", 1, 7, "first comment");
    MoveTreeAppend(tree, &a);
    Append("b");
    MoveTreeGoTo(tree, 1);
    Append("c");
    Append("d");
    // Position 2 lies between the first move and the last, so a copy that merely reset its cursor
    // to either end would be noticed.
    MoveTreeGoTo(tree, 2);
    MoveTree* copy = CopyMoveTree(tree);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(MainLine(copy), MainLine(tree));
    EXPECT_EQ(Level(copy, 2), Level(tree, 2));
    EXPECT_EQ(MoveTreePosition(copy), 2);
    ASSERT_NE(MoveTreeRecordAt(copy, 1)->m_pComment, nullptr);
    EXPECT_STREQ(MoveTreeRecordAt(copy, 1)->m_pComment, "first comment");
    // Equal text at different addresses shows that the trees share no comment, so each can be
    // freed without harming the other.
    EXPECT_NE(MoveTreeRecordAt(copy, 1)->m_pComment, MoveTreeRecordAt(tree, 1)->m_pComment);
    FreeMoveTree(copy);
}

TEST_F(MoveTreeTest, CopyFailureFreesThePartialCopy) {
    for (int i = 0; i < 5; ++i) Append(std::to_string(i).c_str());
    // Counted after the appends, so the source tree is in the baseline and any surplus later
    // belongs to the failed copy.
    size_t before = memLiveBlocks(PROGRAM_HEAP_TAG);
    memSetFailAfter(4);
    EXPECT_EQ(CopyMoveTree(tree), nullptr);
    memSetFailAfter(-1);
    EXPECT_EQ(memLiveBlocks(PROGRAM_HEAP_TAG), before);
}

// The context handed through the visit: order collects the words as they are met, and skip names
// the word below which the visitor refuses to go.
struct Visit {
    std::string order;
    std::string skip;
};
int Visitor(void* context, HistoryRecord* record, HistoryRecord*, HistoryRecord*) {
    Visit* v = static_cast<Visit*>(context);
    v->order += Word(record) + " ";
    return Word(record) != v->skip;
}

TEST_F(MoveTreeTest, VisitsGoToAlternativesBeforeReplies) {
    Append("a");
    Append("b");
    MoveTreeGoTo(tree, 0);
    Append("x");
    Append("y");
    // Level 1: x a; x has reply y, a has reply b.
    MoveTreeGoTo(tree, 1);
    Visit v;
    MoveTreeVisitAlternativesFirst(tree, Visitor, &v);
    // From x the visit takes the alternative a with its whole subtree, and only then x's own reply
    // y.
    EXPECT_EQ(v.order, "x a b y ");
    Visit skip{"", "x"};
    MoveTreeVisitAlternativesFirst(tree, Visitor, &skip);
    // A zero return cuts off the alternatives reached through the node as well as its replies, so
    // refusing x also hides a.
    EXPECT_EQ(skip.order, "x ");
}

TEST_F(MoveTreeTest, DeleteCurrentRemovesTheSubtree) {
    Append("a");
    Append("b");
    Append("c");
    MoveTreeGoTo(tree, 2);
    // Deleting b takes its reply c with it, and the cursor falls back to the parent a.
    EXPECT_EQ(MoveTreeDeleteCurrent(tree), 0);
    EXPECT_EQ(MoveTreePosition(tree), 1);
    EXPECT_EQ(MainLine(tree), "a ");
    MoveTreeGoTo(tree, 1);
    EXPECT_EQ(MoveTreeDeleteCurrent(tree), 0);
    EXPECT_EQ(MoveTreePosition(tree), 0);
    EXPECT_EQ(MoveTreeCount(tree), 0);
}

TEST_F(MoveTreeTest, TheNodeAfterABlockGoesIntoANewBlock) {
    // The root is embedded in the tree and uses no pool slot, so exactly kMoveTreeBlockNodes moves
    // fill the first block.
    for (int i = 0; i < kMoveTreeBlockNodes; ++i) {
        HistoryRecord r = Move("w", i);
        ASSERT_NE(MoveTreeAppend(tree, &r), nullptr);
    }
    EXPECT_EQ(tree->m_pBlocks->m_pPrevious, nullptr);
    EXPECT_EQ(tree->m_pBlocks->m_nUsed, kMoveTreeBlockNodes);
    MoveTreeGoTo(tree, kMoveTreeBlockNodes);
    EXPECT_EQ(MoveTreeDeleteCurrent(tree), 0);
    HistoryRecord r = Move("next");
    ASSERT_NE(MoveTreeAppend(tree, &r), nullptr);
    // The deleted node's slot is not given back.
    ASSERT_NE(tree->m_pBlocks->m_pPrevious, nullptr);
    // m_pBlocks is the newest block and m_pPrevious leads to the full one. The move count is 4096
    // again, 4095 after the deletion plus one, although 4097 slots have been used.
    EXPECT_EQ(tree->m_pBlocks->m_nUsed, 1);
    EXPECT_EQ(MoveTreeCount(tree), kMoveTreeBlockNodes);
}

} // namespace
