// The screen framebuffer: size, reported depth, dirty area and copies.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/screen.h"

namespace {

// Checks the framebuffer through its public functions. Its state is shared by the whole process,
// so each test first configures a size of its own and does not depend on the order of the tests.
TEST(Screen, ConfigureMakesABlackFramebufferOfTheAskedSize) {
    ScreenConfigure(32, 16, 32);
    EXPECT_EQ(ScreenWidth(), 32);
    EXPECT_EQ(ScreenHeight(), 16);
    EXPECT_EQ(ScreenReportedBitsPerPixel(), 32);
    ScreenPixels()[5] = 0x123456;
    // The new width remakes the framebuffer, which wipes the pixel set above; depth 0 keeps 32.
    ScreenConfigure(40, 16, 0);
    EXPECT_EQ(ScreenPixels()[5], 0u);
    ScreenConfigure(40, 16, 8);
    EXPECT_EQ(ScreenReportedBitsPerPixel(), 8);
    ScreenConfigure(0, 0, 0); // keeps the size and the depth
    EXPECT_EQ(ScreenWidth(), 40);
    EXPECT_EQ(ScreenReportedBitsPerPixel(), 8);
    ScreenConfigure(0, 0, 32);
    ScreenConfigure(-5, 100000, 0); // refused
    EXPECT_EQ(ScreenWidth(), 40);
}

TEST(Screen, DirtyAreaIsTheBoundOfWhatWasMarkedClippedToTheScreen) {
    ScreenConfigure(50, 40, 0);
    RECT rc;
    // Throws away what is dirty already, as a new framebuffer starts wholly dirty.
    ScreenTakeDirty(&rc);
    EXPECT_FALSE(ScreenTakeDirty(&rc));
    // b is clipped to {30, 2, 50, 6}; joined with a it gives {5, 2, 50, 10}. The empty one adds
    // nothing.
    RECT a = {5, 5, 10, 10}, b = {30, 2, 80, 6}, empty = {7, 7, 7, 9};
    ScreenMarkDirty(&a);
    ScreenMarkDirty(&empty);
    ScreenMarkDirty(&b);
    ASSERT_TRUE(ScreenTakeDirty(&rc));
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 2);
    EXPECT_EQ(rc.right, 50);
    EXPECT_EQ(rc.bottom, 10);
    ScreenMarkAllDirty();
    ASSERT_TRUE(ScreenTakeDirty(&rc));
    EXPECT_EQ(rc.right * rc.bottom, 2000);
}

TEST(Screen, CopyOutTakesTheOnScreenPartOfARectangle) {
    ScreenConfigure(8, 4, 0);
    for (int i = 0; i < 32; ++i) ScreenPixels()[i] = DWORD(i);
    std::vector<DWORD> out(4 * 3, 0xFFFFFFFF);
    // Four wide and three high, starting one row above the screen and ending two columns past its
    // right edge.
    RECT rc = {6, -1, 10, 2};
    ScreenCopyOut(&rc, out.data(), 4);
    EXPECT_EQ(out[0], 0xFFFFFFFFu); // above the screen: untouched
    EXPECT_EQ(out[4], 6u);          // row 0, x 6
    EXPECT_EQ(out[5], 7u);
    EXPECT_EQ(out[6], 0xFFFFFFFFu); // right of the screen
    EXPECT_EQ(out[9], 15u);         // row 1, x 7
}

} // namespace
