// Frame times of the board view at 1024 x 768 on the headless display: the game screen with 0,
// 50 and 100 tiles over its background picture, a frame of a tile drag (pick, unproject, move,
// render) and the immediate redraw of an unchanged view.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/game_rules.h"
#include "platform/display/display.h"
#include "platform/gravik/board_scene_fixture.h"
#include "platform/gravik/gravik.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "testing/service_doubles.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The view started once for every benchmark, the standard English scene bound to the grids.
struct View {
    bool ok = false;
    RoomContext* room = nullptr;
    std::unique_ptr<services::BoardViewWatch> watch;

    View() {
        DisplayOptions options = {};
        options.backend = DISPLAY_HEADLESS;
        options.width = kWidth;
        options.height = kHeight;
        if (!DisplayStart(&options)) return;
        g_GameRules.SetUp(0, 7);
        // The rooms' contexts hang on an application state of the benchmark's own folder.
        std::filesystem::path top = std::filesystem::temp_directory_path() / "lexadore_bench_board_view";
        std::filesystem::create_directories(top);
        if (!CreateApplicationStateAt(HostPathToWindows((top / "lexadore").string()).c_str())) return;
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        room = GetRoomContext(kRoomPlay);
        watch = std::make_unique<services::BoardViewWatch>(kWidth, kHeight);
        if (!LoadBoardScene((SceneFolder() + "/lexadore_standard_uk.dat").c_str(), 1, 0)) return;
        struct {
            CTileGrid3D* grid;
            int slot, rows, columns;
        } bindings[] = {{room->boardGrid, kSlotBoard, 15, 15},
                        {room->rackGrid, kSlotRack, 1, 7},
                        {room->workGrid, kSlotWorkingArea, 1, 15}};
        for (auto& b : bindings) {
            b.grid->BindSceneObject(GetSceneObject(b.slot));
            b.grid->LayoutCells(b.rows, b.columns);
        }
        // The room's wallpaper: a picture of the view's size.
        std::filesystem::path folder = std::filesystem::temp_directory_path() / "lexadore_bench_board_view";
        std::filesystem::create_directories(folder);
        sImage picture;
        picture.width = kWidth;
        picture.height = kHeight;
        picture.pixels.resize((size_t)kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.pixels[(size_t)y * kWidth + x] =
                    0xFF000000u | (uint32_t)(40 + y / 8) << 16 | (uint32_t)(70 + x / 16) << 8 | 90;
        std::vector<uint8_t> tga = EncodeTGA(picture);
        std::string twin = (folder / "wallpaper.tga").string();
        FILE* f = std::fopen(twin.c_str(), "wb");
        if (!f) return;
        std::fwrite(tga.data(), 1, tga.size(), f);
        std::fclose(f);
        SetBoardBackground((folder / "wallpaper.bmp").string().c_str(), 1, kRoomPlay);
        ok = GetBoardBackgroundTexture() != nullptr;
    }

    // tiles tiles: the last seven on the rack, the others over the board.
    void Lay(int tiles) {
        std::string board(16 * 16, '_'), rack(7, '_');
        for (int i = 0; i < tiles; ++i) {
            char letter = static_cast<char>('a' + i % 26);
            if (i >= tiles - 7 && tiles >= 7)
                rack[i - (tiles - 7)] = letter;
            else
                board[((i * 7) % 225 / 15) * 16 + (i * 7) % 15] = letter;
        }
        room->boardGrid->Fill(board.data(), 256);
        room->rackGrid->Fill(rack.data(), 7);
    }
};

View& TheView() {
    static View view;
    return view;
}

void BM_GameScreenFrame(benchmark::State& state) {
    View& view = TheView();
    if (!view.ok) {
        state.SkipWithError("the board view did not start (build the scenes target)");
        return;
    }
    view.Lay(static_cast<int>(state.range(0)));
    // A frame moves by a hair each time, so every frame is drawn anew.
    sObject* frame = GetSceneObject(kSlotRackFrame);
    float nudge = 0.001f;
    for (auto _ : state) {
        Tex.InitEval();
        frame->m_tLocal.m_vPosition.z += nudge;
        nudge = -nudge;
        RenderBoardView(1.0f / 60);
        PresentBoardView();
    }
}
BENCHMARK(BM_GameScreenFrame)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragFrame(benchmark::State& state) {
    View& view = TheView();
    if (!view.ok) {
        state.SkipWithError("the board view did not start");
        return;
    }
    view.Lay(50);
    TileCell* cell = view.room->rackGrid->CellAt(PackCellPosition(0, 0));
    view.room->rackGrid->BeginCellDrag(cell, 300, 700);
    int step = 0;
    for (auto _ : state) {
        int x = 200 + (step % 400), y = 150 + (step * 7) % 450;
        ++step;
        int isButton = 0, button = -1;
        benchmark::DoNotOptimize(PickSceneObject(x, y, &isButton, &button));
        MoveDragGroup(x, y, 1);
        RenderBoardView(1.0f / 60);
        PresentBoardView();
    }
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
