// Frame times of the board view at 1024 x 768 on the headless display: the game screen with 0,
// 50 and 100 tiles over its background picture, a frame of a tile drag (pick, unproject, move,
// render) and the immediate redraw of an unchanged view.
#include <benchmark/benchmark.h>

#include "bench/board_view_cases.h"

namespace {

using namespace board_view_cases;

void BM_GameScreenFrame(benchmark::State& state) {
    View& view = TheView();
    if (!view.ok) {
        state.SkipWithError("the board view did not start (build the scenes target)");
        return;
    }
    view.Lay(static_cast<int>(state.range(0)));
    float nudge = 0.001f;
    for (auto _ : state) GameScreenFrame(nudge);
}
BENCHMARK(BM_GameScreenFrame)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragFrame(benchmark::State& state) {
    View& view = TheView();
    if (!view.ok) {
        state.SkipWithError("the board view did not start");
        return;
    }
    BeginDrag(view);
    int step = 0;
    for (auto _ : state) DragFrame(step++);
    ReleaseDraggedTiles();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImmediateRedraw(benchmark::State& state) {
    View& view = TheView();
    if (!view.ok) {
        state.SkipWithError("the board view did not start");
        return;
    }
    view.Lay(50);
    for (auto _ : state) {
        RenderBoardView(0);
        PresentBoardView();
    }
}
BENCHMARK(BM_ImmediateRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
