// The frames of the board-view benchmark's cases, kept as SHA-256 digests of their pixels: the
// game screen with 0, 50 and 100 tiles, frames of a tile drag and the immediate redraw. A faster
// frame must be the same frame.
#include <gtest/gtest.h>

#include <string>

#include "bench/board_view_cases.h"
#include "core/sha256_test_support.h"

using namespace board_view_cases;

namespace {

// The digest of the view's part of the target as it stands after the frame presented.
std::string FrameDigest() {
    const RenderTarget* target = GetRenderTarget();
    if (!target || target->width < kWidth || target->height < kHeight) return "no target";
    test_digest::Digest digest;
    for (int y = 0; y < kHeight; ++y)
        digest.Add(target->pixels + static_cast<size_t>(y) * target->stride, sizeof(uint32_t) * kWidth);
    return digest.Hex();
}

TEST(BoardFrames, TheBenchmarkFramesKeepTheirDigests) {
    View& view = TheView();
    if (!view.ok) GTEST_SKIP() << "the board view did not start (build the scenes target)";
    struct Case {
        int tiles;
        const char* first;  // after one nudge of the rack frame
        const char* second; // after it has moved back
    } cases[] = {
        {0, "cd5175e72ac3d2943f6e687fe90ae4ddae85ad6a58a761a40da6ed82cb316511",
         "57644d2f8fcf0f773148d79bdc6a1df6c461cb620c2944669676771bca941c7a"},
        {50, "5558c184ba62166d26c443ae51fa537fbc76a96a88c7a46ee2491e5077ad0da8",
         "a107ab8781fed7dea51f5613d69542b7f67d5a2ef9b73cbf9606c74b2ec51d4b"},
        {100, "1bcf8683caf87e65a1511c063d7e079bdb84c6d9e3ff243ef60611a0203a9151",
         "72eea0ac01920ec07d8efc673a28d30975f94e7ad04c3dfff3f8242a4f2de8bd"},
    };
    for (const Case& c : cases) {
        view.Lay(c.tiles);
        float nudge = 0.001f;
        GameScreenFrame(nudge);
        EXPECT_EQ(FrameDigest(), c.first) << c.tiles << " tiles";
        GameScreenFrame(nudge);
        EXPECT_EQ(FrameDigest(), c.second) << c.tiles << " tiles";
    }
    // The immediate redraw of the unchanged view is the frame before it.
    std::string before = FrameDigest();
    RenderBoardView(0);
    PresentBoardView();
    EXPECT_EQ(FrameDigest(), before);

    BeginDrag(view);
    const char* drags[] = {"5593b1d5525557e6fdf141c4e39b6d95abcd173f7fee0b31ac41f607ef6d93a1",
                           "e57a8121554fc722763745f3617e39d51f09a4023958e49f83717e68087a7a22",
                           "d86f5f378ce2f0480ddedf263c3a4cfec48aa3f74561960d239831d15d36227d"};
    for (int step = 0; step < 3; ++step) {
        DragFrame(step * 37);
        EXPECT_EQ(FrameDigest(), drags[step]) << "drag step " << step;
    }
    ReleaseDraggedTiles();
}

} // namespace
