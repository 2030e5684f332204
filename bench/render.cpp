// Frame time of the 3D engine: the standard board scene at 1024 x 768 with 0, 50 and 100 tiles
// (one object moved a frame, or the camera), and the immediate redraw (five renders and four swaps of an unchanged frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/gravik/board_scene_fixture.h"

namespace {

// The standard English scene with tileCount tiles spread over the board, the last seven on the rack.
struct Scene : BoardScene {
    sMaterial* background = nullptr;
    bool ok = false;

    explicit Scene(int tileCount) {
        if (!Start(1024, 768) || !Load("lexadore_standard_uk.dat")) return;
        background = new sMaterial(-1, 0, 0, 0, 0, 0, nullptr, nullptr);
        background->AddRef();
        for (int i = 0; i < tileCount; i++) {
            bool onRack = tileCount >= 7 && i >= tileCount - 7;
            std::string model = std::string(onRack ? "N_" : "V_") + (char)('A' + i % 26);
            if (onRack)
                PlaceTile(model, Find("Rack"), 0, i - (tileCount - 7), 1, 7);
            else
                PlaceTile(model, Find("Board"), (i * 7) % 225 / 15, (i * 7) % 15, 15, 15);
        }
        ok = true;
    }

    ~Scene() {
        if (background) background->Release();
    }

    void Render() { RenderWithBackground(background); }
};

// A frame that changes every time (one tile nudged), so every frame is rasterised.
// range(0) tiles; range(1) worker threads (0: the engine's choice).
void BM_BoardFrame(benchmark::State& state) {
    if (state.range(1)) SetRenderThreadCount((int)state.range(1));
    Scene scene((int)state.range(0));
    if (!scene.ok) {
        state.SkipWithError("the scene files are missing (build the scenes target)");
        return;
    }
    // The rack frame (or the first tile) moves by a hair every frame, so that no frame repeats.
    sObject* moving = scene.tiles.empty() ? scene.Find("Rack_frame") : scene.tiles[0];
    float nudge = 0.001f;
    for (auto _ : state) {
        Tex.InitEval();
        moving->m_tLocal.m_vPosition.z += nudge;
        nudge = -nudge;
        scene.Render();
        BufferSwap();
    }
    state.counters["frames_drawn"] = GetRasterisedFrameCount();
    SetRenderThreadCount(8);
}
BENCHMARK(BM_BoardFrame)
    ->Args({0, 0})
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame seen from a camera moved by a hair every frame: nothing of the frame before is kept,
// every pixel is drawn anew (the view turning, or a window resized). range(0) tiles.
void BM_BoardFrameCameraMoved(benchmark::State& state) {
    Scene scene((int)state.range(0));
    if (!scene.ok) {
        state.SkipWithError("the scene files are missing (build the scenes target)");
        return;
    }
    float nudge = 0.001f;
    for (auto _ : state) {
        Tex.InitEval();
        scene.camera.m_tView.m_vPosition.x += nudge;
        nudge = -nudge;
        scene.Render();
        BufferSwap();
    }
    state.counters["frames_drawn"] = GetRasterisedFrameCount();
}
BENCHMARK(BM_BoardFrameCameraMoved)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImmediateRedraw(benchmark::State& state) {
    Scene scene(100);
    if (!scene.ok) {
        state.SkipWithError("the scene files are missing (build the scenes target)");
        return;
    }
    scene.Render();
    BufferSwap();
    for (auto _ : state) {
        for (int i = 0; i < 5; i++) {
            scene.Render();
            if (i < 4) BufferSwap();
        }
        BufferSwap();
    }
}
BENCHMARK(BM_ImmediateRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
