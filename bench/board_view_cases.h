// The cases of the board-view benchmark, shared with the test that keeps their frames: the view
// at 1024 x 768 on the headless display with the standard English scene over a background
// picture, tiles laid over the board and rack, the step of a game-screen frame and of a drag.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_rules.h"
#include "platform/display/display.h"
#include "platform/gravik/board_scene_fixture.h"
#include "platform/gravik/gravik.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/room_record.h"
#include "testing/service_doubles.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/tile_grid.h"

namespace board_view_cases {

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

inline View& TheView() {
    static View view;
    return view;
}

// One frame of the game screen: the rack frame moved by a hair (back and forth), so that every
// frame is drawn anew.
inline void GameScreenFrame(float& nudge) {
    Tex.InitEval();
    GetSceneObject(kSlotRackFrame)->m_tLocal.m_vPosition.z += nudge;
    nudge = -nudge;
    RenderBoardView(1.0f / 60);
    PresentBoardView();
}

// Starts the drag of the first rack tile (over 50 tiles laid).
inline void BeginDrag(View& view) {
    view.Lay(50);
    TileCell* cell = view.room->rackGrid->CellAt(PackCellPosition(0, 0));
    view.room->rackGrid->BeginCellDrag(cell, 300, 700);
}

// Frame step of a drag: pick under the pointer, move the dragged tile there, render.
inline void DragFrame(int step) {
    int x = 200 + (step % 400), y = 150 + (step * 7) % 450;
    int isButton = 0, button = -1;
    volatile sObject* picked = PickSceneObject(x, y, &isButton, &button);
    (void)picked;
    MoveDragGroup(x, y, 1);
    RenderBoardView(1.0f / 60);
    PresentBoardView();
}

} // namespace board_view_cases
