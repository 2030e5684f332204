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
        {0, "f21e4a2ca4a315e44fa1fe442edb8c11280edec572f14847c960068db1fbd641",
         "fb9e3a0bac371ef725db9a28cd10023fb6f24ed76cad4c4aaa11f4afda9ce099"},
        {50, "271948d1690aaea4cdb6cc61219b5742b6e42eed57c4bf212e71f1a6726c453b",
         "8d8ab1907fe968f59e52bd0824c1852e4584d64f58ad92d972f49a6992d15d6f"},
        {100, "b883f67d7d677f577ec70ec64e82d38b8481ea7e0b3d998e27af67e1de2649b9",
         "0d34b3f28e3bc0b383810cb4391f30b24390c1a94f7b9654926aee105fb69ba9"},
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
    const char* drags[] = {"719dd08fa4995aec232eeeb43354bcc613abe3d130943da098cfd06e1e68ae43",
                           "8c0f5de33cd206504a74991192dbc97ced0a2e9ace154c8a9a84ff9686042317",
                           "a01e1aa011e453b8a8598fc9f6e7f2e709919a96cbf81e467f02bfed46307324"};
    for (int step = 0; step < 3; ++step) {
        DragFrame(step * 37);
        EXPECT_EQ(FrameDigest(), drags[step]) << "drag step " << step;
    }
    ReleaseDraggedTiles();
}

} // namespace
