/*
 * Checks that a seed taken from a fixed clock second repeats its draws and the next second changes
 * them, and that RandomBelow stays in range and reaches each value.
 */
#include "shell/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/windows.h"

TEST(Random, SeedRandomSeedsWithTheClockSeconds) {
    ClockSetWallTime(1110000000);
    SeedRandom();
    std::vector<int> drawn;
    for (int i = 0; i < 20; ++i) drawn.push_back(RandomBelow(1000));
    // The same seconds give the same draws, whatever happened in between.
    for (int i = 0; i < 5; ++i) LxRand();
    SeedRandom();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomBelow(1000), drawn[i]);
    ClockSetWallTime(1110000001);
    SeedRandom();
    std::vector<int> other;
    for (int i = 0; i < 20; ++i) other.push_back(RandomBelow(1000));
    EXPECT_NE(other, drawn);
    ClockSetManual(FALSE);
}

TEST(Random, RandomBelowCoversItsRange) {
    for (int n : {1, 2, 7, 100}) {
        std::vector<int> seen(n, 0);
        // Each value is expected about 200 times, for example 1400 draws for n of 7, so a missing
        // value points to the generator and not to chance.
        for (int i = 0; i < 200 * n; ++i) {
            int r = RandomBelow(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
            seen[r]++;
        }
        for (int v = 0; v < n; ++v) EXPECT_GT(seen[v], 0) << v << " of " << n;
    }
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomBelow(-3), 0);
}
