// Tests of item positions and hit boxes.
#include "launcher/item_geometry.h"

#include <gtest/gtest.h>

TEST(ItemGeometry, DrawPositionByAlignment) {
    // The two CENTER rows pin rounding to even: 100 - 51/2 = 74.5 and 100 - 53/2 = 73.5 both give
    // 74, and 48.5 and 47.5 both give 48. In RIGHTLEFT both words match, and RIGHT wins because it
    // is looked for later.
    struct Case {
        const char* align;
        LONG left, top, width, height, x, y;
    } cases[] = {
        {"LEFT", 10, 20, 30, 40, 10, 20},       {"RIGHT", 100, 5, 30, 8, 70, 5},
        {"CENTER", 100, 50, 51, 3, 74, 48},     {"CENTER", 100, 50, 53, 5, 74, 48},
        {"TOPLEFT", 7, 9, 4, 4, 7, 9},          {"", 7, 9, 4, 4, 0, 0},
        {"LEFTCENTER", 100, 50, 51, 3, 74, 48}, {"RIGHTLEFT", 100, 5, 30, 8, 70, 5},
    };
    for (const Case& c : cases) {
        POINT p = AlignedPosition(c.align, c.left, c.top, c.width, c.height);
        EXPECT_EQ(p.x, c.x) << c.align << " " << c.width;
        EXPECT_EQ(p.y, c.y) << c.align << " " << c.height;
    }
}

TEST(ItemGeometry, CenterHitBoxKeepsHalves) {
    // L 100, W 51: drawn from 74, hit from 74.5 to 125.5, so 75..125.
    for (LONG x = 70; x <= 130; ++x)
        EXPECT_EQ(InHitBox("CENTER", 100, 10, 51, 0, x, 10), x >= 75 && x <= 125) << x;
}

TEST(ItemGeometry, HitBoxBoundsAreInclusive) {
    // The far corner is 10 + 5 = 15 and 20 + 3 = 23, and it still counts as inside.
    EXPECT_TRUE(InHitBox("LEFT", 10, 20, 5, 3, 15, 23));
    EXPECT_FALSE(InHitBox("LEFT", 10, 20, 5, 3, 16, 23));
    EXPECT_FALSE(InHitBox("LEFT", 10, 20, 5, 3, 9, 20));
    // With RIGHT the box runs left from X, here from 5 to 10.
    EXPECT_TRUE(InHitBox("RIGHT", 10, 20, 5, 3, 5, 20));
    EXPECT_FALSE(InHitBox("RIGHT", 10, 20, 5, 3, 11, 20));
    // A size of 0 x 0 leaves only the reference point.
    EXPECT_TRUE(InHitBox("LEFT", 10, 20, 0, 0, 10, 20));
    EXPECT_FALSE(InHitBox("LEFT", 10, 20, 0, 0, 11, 20));
}

TEST(ItemGeometry, OnlyExactAlignmentsAreHit) {
    // The point (5, 5) would be inside a LEFT or a CENTER box of this size, so only the
    // alignment's spelling can make these fail.
    for (const char* align : {"TOPLEFT", "", "LEFT ", "center"})
        EXPECT_FALSE(InHitBox(align, 0, 0, 10, 10, 5, 5));
}
