// Draw probabilities against the hypergeometric distribution, counted by brute force over every
// draw from small bags.
#include "core/draw_probability.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/game_rules.h"
#include "core/move_record.h"

namespace {

// The share of all draws of `total` tiles from the bag that hold at least the needed tiles.
double CountDraws(const std::vector<int>& tiles, const int32_t* needed, int total, bool exactly) {
    int n = static_cast<int>(tiles.size());
    long all = 0, good = 0;
    for (uint32_t set = 0; set < (1u << n); ++set) {
        if (__builtin_popcount(set) != total) continue;
        ++all;
        int counts[kLetterCodes] = {};
        for (int i = 0; i < n; ++i)
            if (set >> i & 1u) ++counts[tiles[i]];
        bool ok = true;
        for (int c = 0; c < kLetterCodes; ++c)
            ok = ok && (exactly ? counts[c] == needed[c] : counts[c] >= needed[c]);
        good += ok;
    }
    return all ? static_cast<double>(good) / static_cast<double>(all) : 0.0;
}

class DrawProbabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        kept = g_GameRules.m_nRackSize;
        g_GameRules.m_nRackSize = 7;
        InitDrawProbabilities();
    }
    void TearDown() override { g_GameRules.m_nRackSize = kept; }
    int kept = 0;
};

TEST_F(DrawProbabilityTest, TheBinomialTableHoldsEveryRowWidthWhateverTheRackSize) {
    g_GameRules.m_nRackSize = 0; // as at start-up, before any game
    InitDrawProbabilities();
    EXPECT_EQ(Binomial(0, 0), 1.0);
    EXPECT_EQ(Binomial(5, 2), 10.0);
    EXPECT_EQ(Binomial(100, 7), 16007560800.0);
    EXPECT_DOUBLE_EQ(Binomial(102, 19), 2.003207294181259e+20); // math.comb(102, 19)
    EXPECT_EQ(Binomial(3, 5), 0.0);
    EXPECT_EQ(Binomial(103, 1), 0.0); // outside the table
}

TEST_F(DrawProbabilityTest, BothFormulasAreTheHypergeometricProbabilityOfTheNeededTiles) {
    std::mt19937 random(9);
    for (int trial = 0; trial < 200; ++trial) {
        // A bag of 8 to 16 tiles over 4 letters, and 1 to 5 needed tiles drawn from it.
        int32_t bag[kLetterCodes] = {};
        std::vector<int> tiles;
        int size = 8 + static_cast<int>(random() % 9);
        for (int i = 0; i < size; ++i) {
            int code = static_cast<int>(random() % 4);
            ++bag[code];
            tiles.push_back(code);
        }
        int32_t needed[kLetterCodes] = {};
        int total = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < total; ++i) ++needed[random() % 5]; // code 4 is never in the bag
        double want = CountDraws(tiles, needed, total, true);
        EXPECT_NEAR(DrawCountProbability(bag, size, needed, total), want, 1e-12) << trial;
        EXPECT_NEAR(DrawProbability(bag, size, needed), want, 1e-12) << trial;
        EXPECT_EQ(LastDrawTilesLeft(), size);
        EXPECT_EQ(LastDrawBagCounts()[0], bag[0]);
    }
}

TEST_F(DrawProbabilityTest, EdgeCases) {
    int32_t bag[kLetterCodes] = {};
    int32_t needed[kLetterCodes] = {};
    const char* rack = "retains";
    for (const char* p = rack; *p; ++p) {
        ++bag[*p & 0x1F];
        ++needed[*p & 0x1F];
    }
    // All seven tiles of a bag of exactly those seven.
    EXPECT_DOUBLE_EQ(DrawCountProbability(bag, 7, needed, 7), 1.0);
    EXPECT_DOUBLE_EQ(DrawProbability(bag, 7, needed), 1.0);
    // A needed letter that the bag does not hold.
    int32_t q[kLetterCodes] = {};
    q['q' & 0x1F] = 1;
    EXPECT_EQ(DrawCountProbability(bag, 7, q, 1), 0.0);
    EXPECT_EQ(DrawProbability(bag, 7, q), 0.0);
    // More tiles than are left, or than a rack holds.
    EXPECT_EQ(DrawCountProbability(bag, 5, needed, 7), 0.0);
    EXPECT_EQ(DrawCountProbability(bag, 7, q, 8), 0.0);
    // q and u from a bag of 86 holding one q and four u: 4 / C(86, 2).
    int32_t big[kLetterCodes] = {};
    big['q' & 0x1F] = 1;
    big['u' & 0x1F] = 4;
    big['e' & 0x1F] = 81;
    int32_t qu[kLetterCodes] = {};
    qu['q' & 0x1F] = 1;
    qu['u' & 0x1F] = 1;
    EXPECT_NEAR(DrawProbability(big, 86, qu), 4.0 / 3655.0, 1e-15);
}

} // namespace
