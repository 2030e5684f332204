// Tests of the software renderer: the standard scene against a stored picture, the immediate
// redraw, presentation, the background primitive, clipping, and frames driven from one thread.
#include "platform/gravik/render.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/gravik/board_scene_fixture.h"

namespace {

std::string ReferencePath() {
    return std::string(LEXADORE_SOURCE_DIR) + "/platform/gravik/testdata/board_reference.png";
}

bool ReadPng(const std::string& path, int* w, int* h, std::vector<uint32_t>* pixels) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    pixels->resize((size_t)image.width * image.height);
    bool ok = png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr);
    *w = (int)image.width;
    *h = (int)image.height;
    return ok;
}

bool WritePng(const std::string& path, int w, int h, const uint32_t* pixels, int stride) {
    std::vector<uint32_t> packed((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) packed[(size_t)y * w + x] = pixels[(size_t)y * stride + x] | 0xFF000000u;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.c_str(), 0, packed.data(), 0, nullptr);
}

// The standard English scene with a few tiles, in a small target.
void BuildReferenceFrame(BoardScene& s) {
    ASSERT_TRUE(s.Start(320, 240));
    ASSERT_TRUE(s.Load("lexadore_standard_uk.dat"));
    sObject* board = s.Find("Board");
    const char* word = "LEXADORE";
    for (int i = 0; word[i]; i++) s.PlaceTile(std::string("V_") + word[i], board, 7, 3 + i, 15, 15);
    s.PlaceTile("N_Q", s.Find("Rack"), 0, 0, 1, 7);
    s.PlaceTile("R_Z", s.Find("Rack"), 0, 1, 1, 7);
    s.PlaceTile("BLANK", s.Find("Rack"), 0, 2, 1, 7);
    s.PlaceTile("ARROW_ACROSS", board, 9, 7, 15, 15);
    s.RenderFrame();
}

} // namespace

TEST(RenderTest, StandardSceneMatchesTheStoredPicture) {
    BoardScene s;
    BuildReferenceFrame(s);
    const RenderTarget* t = GetRenderTarget();
    ASSERT_NE(t, nullptr);
    if (std::getenv("LEXADORE_UPDATE_REFERENCE")) {
        ASSERT_TRUE(WritePng(ReferencePath(), t->width, t->height, t->pixels, t->stride));
    }
    int w, h;
    std::vector<uint32_t> ref;
    ASSERT_TRUE(ReadPng(ReferencePath(), &w, &h, &ref)) << ReferencePath();
    ASSERT_EQ(w, t->width);
    ASSERT_EQ(h, t->height);
    // Rounding may move a channel by a step or two; a real change moves many pixels far.
    int far = 0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint32_t a = t->pixels[(size_t)y * t->stride + x], b = ref[(size_t)y * w + x];
            int worst = 0;
            for (int c = 0; c < 3; c++)
                worst =
                    std::max(worst, std::abs((int)((a >> (8 * c)) & 0xFF) - (int)((b >> (8 * c)) & 0xFF)));
            if (worst > 24) far++;
        }
    }
    EXPECT_LE(far, w * h / 500) << "pixels far from the stored picture";
    s.Shutdown();
}

TEST(RenderTest, ThreadCountDoesNotChangeThePicture) {
    std::vector<uint32_t> first;
    for (int threads : {1, 3, 8}) {
        SetRenderThreadCount(threads);
        BoardScene s;
        BuildReferenceFrame(s);
        const RenderTarget* t = GetRenderTarget();
        std::vector<uint32_t> pixels(t->pixels, t->pixels + (size_t)t->stride * t->height);
        if (first.empty())
            first = pixels;
        else
            EXPECT_EQ(pixels, first) << threads << " threads";
        s.Shutdown();
    }
    SetRenderThreadCount(8);
}

namespace {
int s_iPresented = 0;
HWND s_hPresentedWindow = nullptr;
void CountPresent(HWND window, const RenderTarget* target, void* user) {
    (void)target;
    s_iPresented++;
    s_hPresentedWindow = window;
    *(int*)user += 1;
}

// The board view's immediate redraw: five renders with four swaps in between.
void ImmediateRedraw(BoardScene& s, sMaterial* background) {
    for (int i = 0; i < 5; i++) {
        s.RenderWithBackground(background);
        if (i < 4) BufferSwap();
    }
}
} // namespace

TEST(RenderTest, ImmediateRedrawRasterisesOnlyWhatChanged) {
    BoardScene s;
    ASSERT_TRUE(s.Start(320, 240));
    ASSERT_TRUE(s.Load("lexadore_standard_fr.dat"));
    int calls = 0;
    SetPresentHook(CountPresent, &calls);
    sMaterial* background = new sMaterial(-1, 0, 0, 0, 0, 0, nullptr, nullptr);
    background->AddRef();

    int before = GetRasterisedFrameCount();
    ImmediateRedraw(s, background);
    BufferSwap();
    EXPECT_EQ(GetRasterisedFrameCount() - before, 1) << "five equal renders are drawn once";
    EXPECT_EQ(calls, 5) << "each swap presents";

    // A tile moved between redraws is drawn.
    sObject* tile = s.PlaceTile("N_E", s.Find("Board"), 7, 7, 15, 15);
    ImmediateRedraw(s, background);
    BufferSwap();
    EXPECT_EQ(GetRasterisedFrameCount() - before, 2);
    tile->m_tLocal.m_vPosition.x += 1.5f;
    ImmediateRedraw(s, background);
    BufferSwap();
    EXPECT_EQ(GetRasterisedFrameCount() - before, 3);
    // Hiding an object changes the frame too.
    s.Find("Rack_frame")->m_bVisible = 0;
    ImmediateRedraw(s, background);
    BufferSwap();
    EXPECT_EQ(GetRasterisedFrameCount() - before, 4);

    SetPresentHook(nullptr, nullptr);
    background->Release();
    s.Shutdown();
}

TEST(RenderTest, BackgroundQuadFillsTheViewWithItsGradient) {
    BoardScene s;
    ASSERT_TRUE(s.Start(200, 100));
    sMaterial* background = new sMaterial(-1, 0, 0, 0, 0, 0, nullptr, nullptr);
    background->AddRef();
    s.camera.SetActive();
    BeginDrawPrimitive(background, 4, false);
    sPoint quad[4] = {{{0, 0, 0}, ColorToVector(0xFFFFFFFF), 1, 0, 1},
                      {{200, 0, 0}, ColorToVector(0xFFFFFFFF), 1, 1, 1},
                      {{200, 100, 0}, ColorToVector(0), 1, 1, 0},
                      {{0, 100, 0}, ColorToVector(0), 1, 0, 0}};
    DrawPrimitive(quad, true);
    EndDrawPrimitive();
    const RenderTarget* t = GetRenderTarget();
    // White at the top row, black at the bottom, and a steady fall in between.
    EXPECT_GE(t->pixels[0] & 0xFF, 250u);
    EXPECT_LE(t->pixels[(size_t)99 * t->stride + 100] & 0xFF, 5u);
    uint32_t last = 256;
    for (int y = 0; y < 100; y += 10) {
        uint32_t v = t->pixels[(size_t)y * t->stride + 50] & 0xFF;
        EXPECT_LT(v, last);
        last = v;
    }
    background->Release();
    s.Shutdown();
}

TEST(RenderTest, SceneCrossingTheNearPlaneIsClipped) {
    BoardScene s;
    ASSERT_TRUE(s.Start(160, 120));
    ASSERT_TRUE(s.Load("lexadore_white_uk.dat"));
    // The eye inside the rack's row: triangles behind it are cut, none reaches the target wrongly.
    s.camera.m_tView.m_vPosition = {0, -8.6f, 10.5f};
    s.RenderFrame();
    const RenderTarget* t = GetRenderTarget();
    ASSERT_NE(t, nullptr);
    int painted = 0;
    for (int i = 0; i < t->width * t->height; i++) painted += t->pixels[i] != 0xFF483830u;
    EXPECT_GT(painted, 0);
    s.Shutdown();
}

TEST(RenderTest, BufferSwapWithoutEngineDoesNothing) {
    int calls = 0;
    SetPresentHook(CountPresent, &calls);
    BufferSwap();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(GetRenderTarget(), nullptr);
    SetPresentHook(nullptr, nullptr);
}

namespace {
// A frame of the stress: a clear, then one opaque band of rows per batch, each batch painting
// its rows in the frame's own colour. Many batches make the command list grow while it is built.
constexpr int kStressSide = 256, kStressBatches = 64;

uint32_t StressColour(int frame, int batch) {
    return 0xFF000000u | (uint32_t)(frame * 37 % 251) << 16 | (uint32_t)(batch * 3) << 8 |
           (uint32_t)frame % 7;
}

void QueueStressFrame(int frame) {
    QueueClear(RECT{0, 0, kStressSide, kStressSide}, CLEAR_COLOUR | CLEAR_DEPTH, 0x000000FFu, 0);
    int rows = kStressSide / kStressBatches;
    for (int b = 0; b < kStressBatches; b++) {
        uint32_t c = StressColour(frame, b);
        float r = (float)((c >> 16) & 0xFF) / 255.0f, g = (float)((c >> 8) & 0xFF) / 255.0f,
              bl = (float)(c & 0xFF) / 255.0f;
        float top = (float)(b * rows), bottom = (float)(b * rows + rows);
        auto batch = std::make_shared<RasterBatch>();
        RasterVertex quad[4] = {{0, top, 1, 0, 0, r, g, bl, 1, 0},
                                {(float)kStressSide, top, 1, 0, 0, r, g, bl, 1, 0},
                                {(float)kStressSide, bottom, 1, 0, 0, r, g, bl, 1, 0},
                                {0, bottom, 1, 0, 0, r, g, bl, 1, 0}};
        RasterVertex a[3] = {quad[0], quad[1], quad[2]}, z[3] = {quad[0], quad[2], quad[3]};
        batch->AddTriangle(a, 0, -1);
        batch->AddTriangle(z, 0, -1);
        QueueBatch(RECT{0, 0, kStressSide, kStressSide}, {(uint32_t)frame, (uint32_t)b}, std::move(batch),
                   false);
    }
}
} // namespace

// Frames queued one after another while the most workers draw the bands: each flush has drawn
// its whole frame, and nothing of it, when the next frame's commands are queued.
TEST(RenderTest, FramesQueuedOneAfterAnotherAreEachDrawnWhole) {
    SetRenderThreadCount(16);
    ASSERT_TRUE(CreateRenderTarget(kStressSide, kStressSide));
    int rows = kStressSide / kStressBatches;
    for (int frame = 0; frame < 120; frame++) {
        QueueStressFrame(frame);
        FlushFrame();
        const RenderTarget* t = GetRenderTarget();
        ASSERT_NE(t, nullptr);
        for (int b = 0; b < kStressBatches; b++) {
            int y = b * rows + rows / 2;
            for (int x : {0, kStressSide / 3, kStressSide - 1})
                ASSERT_EQ(t->pixels[(size_t)y * t->stride + x], StressColour(frame, b))
                    << "frame " << frame << " batch " << b << " x " << x;
        }
    }
    EXPECT_EQ(GetRasterisedFrameCount(), 120);
    DestroyRenderTarget();
    SetRenderThreadCount(8);
}

namespace {
// A frame over a fixed start (a clear, a gradient covering the view, a depth-tested quad) and a
// quad that moves with the frame, blended over what lies beneath and depth-tested against it.
constexpr int kPrefixSide = 96;

std::shared_ptr<RasterBatch> QuadBatch(float left, float top, float right, float bottom, float invZ, float alpha,
                                       int flags, float r0, float r1) {
    auto batch = std::make_shared<RasterBatch>();
    RasterVertex quad[4] = {{left, top, invZ, 0, 0, r0, 0.3f, 0.6f, alpha, 0},
                            {right, top, invZ, 0, 0, r1, 0.5f, 0.2f, alpha, 0},
                            {right, bottom, invZ, 0, 0, r1, 0.9f, 0.4f, alpha, 0.1f},
                            {left, bottom, invZ, 0, 0, r0, 0.1f, 0.8f, alpha, 0}};
    RasterVertex a[3] = {quad[0], quad[1], quad[2]}, z[3] = {quad[0], quad[2], quad[3]};
    batch->AddTriangle(a, flags, -1);
    batch->AddTriangle(z, flags, -1);
    return batch;
}

void QueuePrefixFrame(int position, bool withClear) {
    RECT all = {0, 0, kPrefixSide, kPrefixSide};
    if (withClear) QueueClear(all, CLEAR_COLOUR | CLEAR_DEPTH, 0x203040FFu, 0);
    float side = (float)kPrefixSide;
    QueueBatch(all, {1}, QuadBatch(0, 0, side, side, 1, 1, 0, 0.1f, 0.9f), true);
    QueueBatch(all, {2}, QuadBatch(20, 10, 70, 60, 2, 1, RASTER_DEPTH_TEST | RASTER_DEPTH_WRITE, 0.7f, 0.2f),
               false);
    float x = (float)(position * 13 % 50);
    QueueBatch(all, {3, (uint32_t)position},
               QuadBatch(x, x / 2, x + 40, x / 2 + 45, 1.5f, 0.6f,
                         RASTER_DEPTH_TEST | RASTER_DEPTH_WRITE | RASTER_BLEND, 0.9f, 0.4f),
               false);
}

std::vector<uint32_t> TargetPixels() {
    const RenderTarget* t = GetRenderTarget();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < t->height; y++)
        pixels.insert(pixels.end(), t->pixels + (size_t)y * t->stride, t->pixels + (size_t)y * t->stride + t->width);
    return pixels;
}

// The frame drawn alone on a new target.
std::vector<uint32_t> FrameDrawnAlone(int position, bool withClear) {
    EXPECT_TRUE(CreateRenderTarget(kPrefixSide, kPrefixSide));
    QueuePrefixFrame(position, withClear);
    FlushFrame();
    std::vector<uint32_t> pixels = TargetPixels();
    DestroyRenderTarget();
    return pixels;
}
} // namespace

// Frames that share their first commands start from what those commands drew in an earlier
// frame: each is still the frame drawn alone, whichever frame came before, on any band count.
TEST(RenderTest, FramesSharingTheirStartAreTheFramesDrawnAlone) {
    const int sequence[] = {0, 1, 0, 2, 2, 3, 1, 4, 0};
    std::vector<std::vector<uint32_t>> alone;
    for (int position = 0; position < 5; position++) alone.push_back(FrameDrawnAlone(position, true));
    for (int threads : {1, 3, 8}) {
        SetRenderThreadCount(threads);
        ASSERT_TRUE(CreateRenderTarget(kPrefixSide, kPrefixSide));
        for (const int& position : sequence) {
            QueuePrefixFrame(position, true);
            FlushFrame();
            ASSERT_EQ(TargetPixels(), alone[position]) << "position " << position << ", " << threads << " bands";
            // Something drawn into the target between two different frames is painted over by
            // the second (a repeated frame is not drawn again).
            if (&position + 1 != std::end(sequence) && *(&position + 1) != position) {
                RenderTarget* t = const_cast<RenderTarget*>(GetRenderTarget());
                t->pixels[5 * t->stride + 5] = 0xFFFFFFFFu;
                t->depth[8 * t->stride + 15] = 100.0f;
            }
        }
        DestroyRenderTarget();
    }
    SetRenderThreadCount(8);
    EXPECT_NE(alone[0], alone[1]) << "the moving quad changes the picture";
}

// Without a clear the start depends on the depth the target held (the depth-tested quad), so it
// is drawn anew each time: a frame drawn twice over a target left as it was is drawn alike.
TEST(RenderTest, AStartThatDependsOnTheTargetIsDrawnAnewEachFrame) {
    ASSERT_TRUE(CreateRenderTarget(kPrefixSide, kPrefixSide));
    QueuePrefixFrame(0, false);
    FlushFrame();
    QueuePrefixFrame(1, false);
    FlushFrame();
    RenderTarget* t = const_cast<RenderTarget*>(GetRenderTarget());
    // A near depth over the fixed quad's place hides it from the next frame.
    for (int y = 10; y < 60; y++)
        for (int x = 20; x < 70; x++) t->depth[(size_t)y * t->stride + x] = 50.0f;
    QueuePrefixFrame(0, false);
    FlushFrame();
    std::vector<uint32_t> hidden = TargetPixels();
    DestroyRenderTarget();
    ASSERT_TRUE(CreateRenderTarget(kPrefixSide, kPrefixSide));
    t = const_cast<RenderTarget*>(GetRenderTarget());
    for (int y = 10; y < 60; y++)
        for (int x = 20; x < 70; x++) t->depth[(size_t)y * t->stride + x] = 50.0f;
    QueuePrefixFrame(0, false);
    FlushFrame();
    EXPECT_EQ(hidden, TargetPixels());
    DestroyRenderTarget();
}

#ifndef NDEBUG
// A second thread queueing into the frame of the target's thread is stopped before it can move
// the list the workers read.
TEST(RenderDeathTest, AFrameDrivenFromASecondThreadIsStopped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetRenderThreadCount(4);
            CreateRenderTarget(64, 64);
            QueueClear(RECT{0, 0, 64, 64}, CLEAR_COLOUR, 0xFF0000FFu, 0);
            std::thread other([] { QueueClear(RECT{0, 0, 64, 64}, CLEAR_COLOUR, 0x00FF00FFu, 0); });
            other.join();
        },
        "does not drive the render target");
    EXPECT_DEATH(
        {
            CreateRenderTarget(64, 64);
            std::thread other([] { FlushFrame(); });
            other.join();
        },
        "FlushFrame called from a thread that does not drive");
}
#endif
