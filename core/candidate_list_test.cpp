// The candidate list: replacement when full, the stable sorts, n-th best.
#include "core/candidate_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The test framework builds a new fixture for each test, so every test starts with its own empty
// list and no score or count carries over.
class CandidateListTest : public ::testing::Test {
protected:
    void SetUp() override { list->UseGame(nullptr); }
    // The evaluation goes into the stored record after the add; when the list refuses the move,
    // the null comes back to the test unchanged.
    MoveRecord* Add(const char* word, int score, float evaluation = 1.0f) {
        MoveRecord* move = list->Add(word, score, PackPosition(3, 4, kDown, 0), nullptr, nullptr);
        if (move) move->m_fEvaluation = evaluation;
        return move;
    }
    std::unique_ptr<CandidateList> list = std::make_unique<CandidateList>();
};

TEST_F(CandidateListTest, AddStoresTheMoveWithItsLengthInThePosition) {
    int32_t used[kLetterCodes] = {};
    int32_t leave[kLetterCodes] = {};
    used[3] = 1;
    leave[0] = 2;
    // The packed length 9 does not match the word: the stored position must carry 3, the length of
    // "caT".
    MoveRecord* move = list->Add("caT", 7, PackPosition(3, 4, kDown, 9), used, leave);
    ASSERT_NE(move, nullptr);
    EXPECT_STREQ(move->m_szWord, "caT");
    EXPECT_EQ(GetPackedPosition(*move), PackPosition(3, 4, kDown, 3));
    EXPECT_EQ(move->m_nScore, 7);
    EXPECT_EQ(move->m_Used[3], 1);
    EXPECT_EQ(move->m_Leave[0], 2);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0), move);
    EXPECT_EQ(list->Get(1), nullptr);
    EXPECT_EQ(list->Get(-1), nullptr);
}

TEST_F(CandidateListTest, AFullListReplacesTheFirstLowestOnlyForAHigherScore) {
    // Scores 10, 11, ... with two lowest entries of 5 at places 100 and 300.
    for (int i = 0; i < kMaxCandidates; ++i)
        Add(("w" + std::to_string(i)).c_str(), i == 100 || i == 300 ? 5 : 10 + i);
    ASSERT_EQ(list->Count(), kMaxCandidates);
    // A score equal to the lowest is not enough to replace it.
    EXPECT_EQ(Add("equal", 5), nullptr);
    // Of the two 5s, the one at place 100 goes first, which leaves 300 as the lowest for the 7.
    // The 8 then meets 6 at 100 and 7 at 300, and takes 100.
    MoveRecord* first = Add("six", 6);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, list->Get(100));
    MoveRecord* second = Add("seven", 7);
    EXPECT_EQ(second, list->Get(300));
    // Now the lowest is 6 at place 100.
    EXPECT_EQ(Add("six again", 6), nullptr);
    EXPECT_EQ(Add("eight", 8), list->Get(100));
    EXPECT_EQ(list->Count(), kMaxCandidates);
}

TEST_F(CandidateListTest, ReplacementMatchesAScanOfTheWholeList) {
    // Against the rule itself: the first entry of the lowest score strictly below the new one.
    uint32_t seed = 12345;
    // Ten bits give scores from 0 to 1023, so ties are frequent and the choice of the first among
    // equals is really tested. The fixed seed makes a failure repeatable.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<int>(seed >> 16 & 0x3FF); };
    for (int i = 0; i < kMaxCandidates; ++i) Add("w", next());
    for (int n = 0; n < 20000; ++n) {
        int score = next();
        int lowest = 0;
        for (int i = 1; i < kMaxCandidates; ++i)
            if (list->Get(i)->m_nScore < list->Get(lowest)->m_nScore) lowest = i;
        // The expected entry is worked out before the add, because a successful add overwrites
        // that entry and its old score is gone.
        MoveRecord* want = list->Get(lowest)->m_nScore < score ? list->Get(lowest) : nullptr;
        ASSERT_EQ(Add("n", score), want) << n;
    }
}

TEST_F(CandidateListTest, SortsAreDescendingAndKeepTheOrderOfEqualKeys) {
    Add("a", 3, 10.2f);
    Add("b", 9, 10.9f);
    Add("c", 9, 30.0f);
    Add("d", 1, -4.5f);
    EXPECT_EQ(list->Sort(false), 4);
    // 10.2 and 10.9 count as 10 and keep their arrival order.
    EXPECT_STREQ(list->Get(0)->m_szWord, "c");
    EXPECT_STREQ(list->Get(1)->m_szWord, "a");
    EXPECT_STREQ(list->Get(2)->m_szWord, "b");
    EXPECT_STREQ(list->Get(3)->m_szWord, "d");
    // This sort starts from the order the first one left, with c before b. Sorting the order of
    // arrival instead would put b first.
    list->Sort(true);
    EXPECT_STREQ(list->Get(0)->m_szWord, "c"); // 9, arrived before b in this order
    EXPECT_STREQ(list->Get(1)->m_szWord, "b");
    EXPECT_STREQ(list->Get(2)->m_szWord, "a");
    EXPECT_STREQ(list->Get(3)->m_szWord, "d");
}

TEST_F(CandidateListTest, ASortedFullListStillReplacesItsLowest) {
    for (int i = 0; i < kMaxCandidates; ++i) Add("w", i);
    // The sort moves the score 0 from the first place to the last, so a lowest place remembered
    // from before it would now hold the best score.
    list->Sort(true);
    MoveRecord* move = Add("new", 1000);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move, list->Get(kMaxCandidates - 1)); // score 0 was last after the sort
}

TEST_F(CandidateListTest, NthBestClampsAndRefusesAnEvaluationBelowAThousandth) {
    EXPECT_EQ(list->NthBest(1), nullptr);
    MoveRecord* best = Add("best", 20, 200.0f);
    MoveRecord* second = Add("second", 10, 100.0f);
    EXPECT_EQ(list->NthBest(0), best);
    EXPECT_EQ(list->NthBest(1), best);
    EXPECT_EQ(list->NthBest(2), second);
    EXPECT_EQ(list->NthBest(3), second); // past the count: the last
    second->m_fEvaluation = 0.0f;
    EXPECT_EQ(list->NthBest(2), nullptr);
    second->m_fEvaluation = 0.001f;
    EXPECT_EQ(list->NthBest(2), second);
    // Only the entry asked for is judged: the second still has 0.001, yet the call returns null
    // and does not move on to it.
    best->m_fEvaluation = -3.0f;
    EXPECT_EQ(list->NthBest(1), nullptr);
}

TEST_F(CandidateListTest, ClearAndSetCountBoundTheList) {
    Add("a", 1);
    Add("b", 2);
    list->SetCount(1);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(1), nullptr);
    // The count is cut to the capacity, so no later index can run past the storage.
    list->SetCount(kMaxCandidates + 5);
    EXPECT_EQ(list->Count(), kMaxCandidates);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Get(0), nullptr);
}

} // namespace
