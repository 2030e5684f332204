/*
 * Checks the column-fitting arithmetic on plain arrays, with no list view involved. A table of
 * worked cases pins the exact widths, covering rounding, the 10-pixel minimum and columns outside
 * the group. A seeded random run then checks the total: the group and the columns outside it must
 * fill the client width exactly.
 */
#include "shell/tooltips.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/kernel_sys.h"

namespace {

TEST(ColumnFit, TheGroupSharesTheRoomLeftInProportion) {
    // Third case: column 0 keeps its 80, which leaves 280 - 80 = 200 for the group, shared 100:300
    // as 50 and 150.
    const struct {
        std::vector<int> widths;
        std::vector<bool> group;
        int client;
        std::vector<int> fitted;
    } cases[] = {
        {{100, 300}, {true, true}, 200, {50, 150}},
        {{100, 300}, {true, true}, 800, {200, 600}},
        {{80, 100, 300}, {false, true, true}, 280, {80, 50, 150}},
        // The last column of the group takes what the rounding left.
        {{1, 1, 1}, {true, true, true}, 100, {33, 34, 33}},
        // Every fitted column keeps 10 pixels at least, even past the client width.
        {{10, 1000}, {true, true}, 50, {10, 40}},
        {{500, 10}, {false, true}, 400, {500, 10}},
        // An empty group's widths become 0 but the minimum.
        {{0, 0}, {true, true}, 300, {10, 10}},
    };
    for (const auto& c : cases) {
        std::vector<int> widths = c.widths;
        // A vector<bool> packs its bits and has no bool array to pass, so the flags are copied
        // out.
        bool group[8] = {};
        for (size_t i = 0; i < c.group.size(); ++i) group[i] = c.group[i];
        FitColumnWidths(widths.data(), group, (int)widths.size(), c.client);
        EXPECT_EQ(widths, c.fitted) << c.client;
    }
}

TEST(ColumnFit, RandomGroupsFillTheClientExactlyWhenNoMinimumApplies) {
    unsigned seed = 1234;
    for (int round = 0; round < 500; ++round) {
        int n = 1 + (int)(LxRandFrom(&seed) % 6);
        std::vector<int> widths(n);
        bool group[6] = {};
        for (int i = 0; i < n; ++i) {
            widths[i] = 20 + (int)(LxRandFrom(&seed) % 200);
            // Column 0 is put in the group each round, because an empty group could not take up
            // the room left over.
            group[i] = i == 0 || LxRandFrom(&seed) % 2 == 0;
        }
        int outside = 0;
        for (int i = 0; i < n; ++i)
            if (!group[i]) outside += widths[i];
        int client = outside + 60 * n + (int)(LxRandFrom(&seed) % 1000);
        FitColumnWidths(widths.data(), group, n, client);
        int inside = 0;
        for (int i = 0; i < n; ++i)
            if (group[i]) {
                EXPECT_GE(widths[i], 10);
                inside += widths[i];
            }
        EXPECT_EQ(inside + outside, client) << "round " << round;
    }
}

} // namespace
