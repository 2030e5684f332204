/*
 * Runs ParsePaneValue over a table of complete, short, unreadable, out-of-range and absent texts
 * and checks the filled record field by field; no window or registry state takes part.
 */
#include "shell/pane_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(PaneValue, SixNumbersInOrderAndTheMissingOnesStayZero) {
    const struct {
        const char* text;
        PaneRecord record; // left, top, right, bottom, visible, hidden for mode, value
    } cases[] = {
        {"10 100 200 200 0 0", {10, 100, 200, 200, 0, 0, 0}},
        {"5 6 305 406 1 1", {5, 6, 305, 406, 1, 0, 1}},
        {"-20 -30 100 80 1 0", {-20, -30, 100, 80, 1, 0, 0}},
        {"7 8", {7, 8, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0}},
        {"abc 1 2", {0, 0, 0, 0, 0, 0, 0}},
        {"1 2 x 4", {1, 2, 0, 0, 0, 0, 0}},
        // Numbers past the range of an int are held at its ends.
        {"99999999999 -99999999999 1 1 1 1", {INT32_MAX, INT32_MIN, 1, 1, 1, 0, 1}},
        {nullptr, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The parser stops at the first word that is no number and leaves the later fields alone,
        // so the zeros expected for "1 2 x 4" from right onwards come from this initialiser.
        PaneRecord r = {};
        r.hiddenForMode = 0;
        ParsePaneValue(c.text, &r);
        const char* shown = c.text != nullptr ? c.text : "(none)";
        EXPECT_EQ(r.left, c.record.left) << shown;
        EXPECT_EQ(r.top, c.record.top) << shown;
        EXPECT_EQ(r.right, c.record.right) << shown;
        EXPECT_EQ(r.bottom, c.record.bottom) << shown;
        EXPECT_EQ(r.visible, c.record.visible) << shown;
        // The sixth number lands in value: "5 6 305 406 1 1" sets that to 1 and leaves this flag
        // 0.
        EXPECT_EQ(r.hiddenForMode, 0) << "never read: " << shown;
        EXPECT_EQ(r.value, c.record.value) << shown;
    }
}

} // namespace
