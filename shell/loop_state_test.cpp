/*
 * Runs ClampFrameTime over frame times below, at, between and above its two bounds, checking both
 * the returned time and the draw flag, then the call without a flag and the bounds themselves.
 */
#include "shell/loop_state.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTime, IsClampedAndOnlyALongerThanMinimalFrameIsDrawn) {
    const struct {
        float seconds;
        float clamped;
        BOOL draw;
    } cases[] = {
        {0.0f, MIN_FRAME_SECONDS, FALSE},
        {-3.0f, MIN_FRAME_SECONDS, FALSE},
        {MIN_FRAME_SECONDS, MIN_FRAME_SECONDS, FALSE},
        {0.02f, 0.02f, TRUE},
        {0.1f, 0.1f, TRUE},
        {MAX_FRAME_SECONDS, MAX_FRAME_SECONDS, TRUE},
        {2.0f, MAX_FRAME_SECONDS, TRUE},
        {1e9f, MAX_FRAME_SECONDS, TRUE},
    };
    for (const auto& c : cases) {
        // Starts at -1, neither TRUE nor FALSE, so a flag left unwritten fails the comparison.
        BOOL draw = -1;
        EXPECT_FLOAT_EQ(ClampFrameTime(c.seconds, &draw), c.clamped) << c.seconds;
        EXPECT_EQ(draw, c.draw) << c.seconds;
    }
    EXPECT_FLOAT_EQ(ClampFrameTime(0.05f, nullptr), 0.05f);
    // A sixtieth and a sixth of a second.
    EXPECT_NEAR(MIN_FRAME_SECONDS, 1.0 / 60, 1e-6);
    EXPECT_NEAR(MAX_FRAME_SECONDS, 1.0 / 6, 1e-6);
}

} // namespace
