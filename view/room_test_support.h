// Shared by the rooms', the board window's, the room buttons' and the lobby's tests: the program's
// windows as start-up makes them (a main window, the room window in pane slot 1, the board window
// with the 3D view once the play room is entered), a classic game of two players, and the mouse
// and keys put in through the headless display.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/game_test_support.h"
#include "core/move_entry.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "platform/display/display.h"
#include "platform/display/png_file.h"
#include "platform/display/screen.h"
#include "platform/gravik/engine.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_entry.h"
#include "shell/program_resources.h"
#include "shell/window_helpers.h"
#include "testing/service_doubles.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_view_test_support.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace room_test {

// Handles every message waiting for this thread (the injected input included).
inline void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Acts on the next modal dialog once it is up, from within its own loop.
inline std::function<void(HWND)>& PendingDialogAction() {
    static std::function<void(HWND)> action;
    return action;
}
inline UINT_PTR& DialogWatchTimer() {
    static UINT_PTR timer = 0;
    return timer;
}
inline void CALLBACK WatchForDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND active = GetActiveWindow();
    if (!active || !IsWindowVisible(active) || GetModalDepth() == 0) return;
    KillTimer(nullptr, DialogWatchTimer());
    DialogWatchTimer() = 0;
    std::function<void(HWND)> action = std::move(PendingDialogAction());
    PendingDialogAction() = nullptr;
    if (action) action(active);
}
inline void WhenDialogShows(std::function<void(HWND)> action) {
    PendingDialogAction() = std::move(action);
    if (!DialogWatchTimer()) DialogWatchTimer() = SetTimer(nullptr, 0, 5, WatchForDialog);
}
// Whether the watch is still waiting (no dialog came up); stops it.
inline bool StopDialogWatch() {
    bool waiting = DialogWatchTimer() != 0;
    if (waiting) KillTimer(nullptr, DialogWatchTimer());
    DialogWatchTimer() = 0;
    PendingDialogAction() = nullptr;
    return waiting;
}
// A left click at the middle of a dialog's control, through the display's input.
inline void ClickControl(HWND dialog, int id) {
    RECT r;
    if (!GetWindowRect(GetDlgItem(dialog, id), &r)) return;
    DisplayInjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, DISPLAY_BUTTON_LEFT);
}

// The times a sound effect was played.
inline int CountSounds(const std::string& file) {
    int n = 0;
    for (const std::string& s : services::PlayedSounds()) n += s == file;
    return n;
}

inline LRESULT CALLBACK MainStandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class RoomFixture : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        services::Reset();
        RegisterProgramRooms();
        ASSERT_TRUE(RegisterProgramResources());
        // The program folder of the test sees the build's scene files.
        std::filesystem::create_directories(top / "Data");
        std::filesystem::create_directory_symlink(std::filesystem::path(LEXADORE_BINARY_DIR) / "dist/Data/DAT",
                                                  top / "Data" / "DAT");
        WNDCLASSA wc = {};
        wc.lpfnWndProc = MainStandInProc;
        wc.lpszClassName = "LxRoomTestMain";
        RegisterClassA(&wc);
        main = CreateWindowExA(0, "LxRoomTestMain", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        PaneCommand(PANE_REGISTER, PANE_MAIN_WINDOW, reinterpret_cast<LPARAM>(main));
        int place[4] = {0, 0, kWidth, kHeight};
        PaneCommand(PANE_SET_RECT_SIZE, PANE_ROOM_WINDOW, reinterpret_cast<LPARAM>(place));
        ASSERT_TRUE(SklrStartup());
        // Somebody is connected: the lobby asks for no profile.
        ASSERT_TRUE(AllocUserRecord());
        std::snprintf(GetCurrentUserRecord()->name, sizeof GetCurrentUserRecord()->name, "Anne");
        ASSERT_TRUE(CreateRoomContexts());
        ASSERT_TRUE(RegisterRoomWindowClass());
        room = CreateRoomWindow();
        ASSERT_NE(room, nullptr);
        objectsBefore = GetGravikCounts().objects;
    }
    void TearDown() override {
        // The game's players' racks panel grid goes with the game; the games the rooms made of
        // their own (the network room's) go with them.
        if (game) EndGame(game);
        for (int r = kRoomLobby; r <= kRoomNetwork; ++r) {
            CGame* made = GetGameOfRoom(r);
            if (!made || made == game) continue;
            if (GetCurrentGame() == made) MakeCurrentGame(game);
            UnregisterGame(&made->m_Guid);
            DestroyGameRecord(made);
        }
        DisplayClearInput();
        DestroyRoomButtons(g_hBoardWnd);
        DestroyMenuButton(g_hBoardWnd);
        if (main) DestroyWindow(main);
        DestroyRoomContexts();
        UnregisterRoomWindowClass();
        ForgetBoardViewWindow();
        SetPresentHook(nullptr, nullptr);
        SetRackButtonState(kRackButtonsNone);
        SetFramesMovable(1);
        ClearDragList();
        SetDragOrientation(0);
        ClearBoardEditMarks();
        SetPendingCommand(nullptr);
        // The main window's menu and mode routine the rooms set are forgotten with their rooms.
        ResetMainWindowForTests();
        services::Reset();
        SklrShutdown();
        FreeUserRecord();
        EXPECT_EQ(GetGravikCounts().objects, objectsBefore) << "the view's objects are freed with its window";
        GameFixture::TearDown();
    }

    // The play room entered and a classic game of a human (player 1, the rack given) and a
    // computer playing on the board grid, as the game screen shows it.
    void StartClassicGame(const char* rack, int mover = 1) {
        ASSERT_TRUE(SwitchRoom(kRoomPlay));
        game->m_nGameType = kGameClassic;
        game->m_nSubMode = kSubModeStandard;
        game->m_nState = kGamePlaying;
        game->m_pPlayers[1]->m_nKind = kPlayerHuman;
        game->m_pPlayers[2]->m_nKind = kPlayerComputer;
        game->m_pPlayers[1]->SetRack(rack);
        game->m_nPlayerToMove = mover;
        game->m_pCurrentPlayer = game->m_pPlayers[mover];
        SetUpBoardView(Room(), 1);
        ShowRackOnGrid(rack);
        ASSERT_NE(Board(), nullptr);
        ASSERT_NE(Board()->GetBoundObject(), nullptr);
    }
    RoomContext* Room() { return GetRoomContext(GetCurrentRoom()); }
    CTileGrid3D* Board() { return Room()->boardGrid; }
    CTileGrid3D* Rack() { return Room()->rackGrid; }
    CTileGrid3D* Work() { return Room()->workGrid; }
    // A played word on the committed board and on the board grid.
    void PlayOnBoard(int column, int row, const char* word) {
        for (int i = 0; word[i]; ++i) game->m_Board[row * kBoardSide + column + i] = static_cast<uint8_t>(word[i]);
        FillBoardGrid(Board(), game->m_Board);
    }
    // The screen pixel of a cell's centre (the board window lies at the screen's origin).
    POINT At(CTileGrid3D* grid, int row, int column) {
        return view_test::WindowPointOfCell(grid, PackCellPosition(row, column));
    }
    POINT AtButton(int slot) {
        sObject* o = GetSceneObject(slot);
        return view_test::WindowPointOf(o, o->m_pGeometry ? (o->m_pGeometry->m_vMin + o->m_pGeometry->m_vMax) * 0.5f
                                                            : Vector3{0, 0, 0});
    }
    void Move(POINT p) {
        DisplayInjectMouseMove(p.x, p.y);
        Pump();
    }
    void Press(POINT p, UINT button = DISPLAY_BUTTON_LEFT) {
        DisplayInjectMouseMove(p.x, p.y);
        DisplayInput e = {};
        e.kind = INPUT_BUTTON_DOWN;
        e.x = p.x;
        e.y = p.y;
        e.button = button;
        DisplayPostInput(&e);
        Pump();
    }
    void Release(POINT p, UINT button = DISPLAY_BUTTON_LEFT) {
        DisplayInjectMouseMove(p.x, p.y);
        DisplayInput e = {};
        e.kind = INPUT_BUTTON_UP;
        e.x = p.x;
        e.y = p.y;
        e.button = button;
        DisplayPostInput(&e);
        Pump();
    }
    // A drag with the left (or right) button, through a point half way.
    void Drag(POINT from, POINT to, UINT button = DISPLAY_BUTTON_LEFT) {
        Press(from, button);
        Move(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Move(to);
        Release(to, button);
    }
    void Click(POINT p, UINT button = DISPLAY_BUTTON_LEFT) {
        Press(p, button);
        Release(p, button);
    }
    void Type(const char* text) {
        SetFocus(g_hBoardWnd);
        for (const char* c = text; *c; ++c) {
            DisplayInput e = {};
            e.kind = INPUT_CHAR;
            e.character = static_cast<BYTE>(*c);
            DisplayPostInput(&e);
        }
        Pump();
    }
    // One row of a grid as letters, '.' for an empty cell (an arrow shows as '>' or 'v').
    std::string Row(CTileGrid3D* grid, int row, int from, int count) {
        std::string s;
        for (int c = from; c < from + count; ++c) {
            uint8_t l = grid->CellAt(PackCellPosition(row, c))->letter;
            s += l == 0 ? '.' : l == kCellArrowAcross ? '>' : l == kCellArrowDown ? 'v' : static_cast<char>(l);
        }
        return s;
    }
    void SavePicture(const std::string& name) {
        RenderBoardView(0);
        PresentBoardView();
        Pump(); // the windows over the view paint themselves
        UserComposeScreen();
        std::filesystem::path folder = std::filesystem::path(LEXADORE_BINARY_DIR) / "test_pictures";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(DisplaySavePng((folder / name).string().c_str(), nullptr));
    }

    static constexpr int kWidth = 1024, kHeight = 768;
    HWND main = nullptr;
    HWND room = nullptr;
    int objectsBefore = 0;
};

} // namespace room_test
