// Shared by the floating panels' tests: a game in a program folder that holds the build's skins
// and font, the program's resources, a main window for the panels to stand over, and pictures of
// a panel taken from the headless screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "platform/win32/user.h"
#include "shell/pane_registry.h"
#include "shell/program_entry.h"
#include "shell/program_resources.h"
#include "shell/skin_setup.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"

namespace panel_test {

// Answers the next message box with that button as soon as its loop waits (a thread timer finds
// the box and presses the button).
inline int& NextBoxAnswer() {
    static int answer = 0;
    return answer;
}
inline void CALLBACK AnswerBoxTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = FindWindowExA(nullptr, nullptr, "ZVOMSGBOX", nullptr);
    if (!box) return;
    KillTimer(nullptr, timer);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(NextBoxAnswer(), BN_CLICKED), 0);
}
inline void AnswerNextBox(int button) {
    NextBoxAnswer() = button;
    SetTimer(nullptr, 0, 1, AnswerBoxTimer);
}

class PanelFixture : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        namespace fs = std::filesystem;
        fs::path dist = fs::path(LEXADORE_BINARY_DIR) / "dist";
        fs::create_directories(top / "Data");
        for (const char* folder : {"Skin", "Themes"}) fs::create_directory_symlink(dist / "Data" / folder, top / "Data" / folder);
        fs::copy_file(dist / "lexadore.ttf", top / "lexadore.ttf");
        ASSERT_TRUE(RegisterProgramResources());
        // The panels reach the folders above (a computer's personality) through the entry's
        // routines, as in the program.
        RegisterProgramRooms();
        ScreenConfigure(1024, 768, 0);
        UserResetForTests();
        ASSERT_TRUE(SklrStartup());
        ASSERT_NE(SetUpSkin(), nullptr) << "the build's standard skin";
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PanelTestMain";
        RegisterClassA(&wc);
        main = CreateWindowExA(0, "PanelTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        for (int slot = 3; slot < 36; ++slot) {
            HWND window = GetPaneWindow(slot);
            if (window && IsWindow(window) && window != main) DestroyWindow(window);
        }
        if (main) DestroyWindow(main);
        ReleaseSkin(GetModuleHandleA(nullptr));
        SklrShutdown();
        UserResetForTests();
        services::FreeRoomGrids();
        services::SetCurrentRoom(kNoRoom);
        services::Reset();
        GameFixture::TearDown();
    }
    HINSTANCE Instance() const { return GetModuleHandleA(nullptr); }
    // The panel of a slot shown at a place of the screen.
    HWND Show(int slot, int x, int y) {
        HWND panel = GetPaneWindow(slot);
        if (!panel) return nullptr;
        SetWindowPos(panel, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        return panel;
    }
    // The panel as the screen shows it now, saved as build/test_output/panels/<name>.png.
    std::vector<DWORD> Snapshot(HWND panel, const std::string& name, RECT* area = nullptr) {
        RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        skin_test::PumpMessages();
        UserComposeScreen();
        RECT r;
        GetWindowRect(panel, &r);
        std::filesystem::path out = std::filesystem::path(LEXADORE_BINARY_DIR) / "test_output" / "panels";
        std::filesystem::create_directories(out);
        EXPECT_TRUE(DisplaySavePng((out / (name + ".png")).string().c_str(), &r));
        std::vector<DWORD> pixels((size_t)(r.right - r.left) * (r.bottom - r.top));
        ScreenCopyOut(&r, pixels.data(), r.right - r.left);
        if (area) *area = r;
        return pixels;
    }
    // Pixels of the panel's client area, in client coordinates.
    DWORD ClientPixel(HWND panel, int x, int y) {
        POINT p = {x, y};
        ClientToScreen(panel, &p);
        RECT r = {p.x, p.y, p.x + 1, p.y + 1};
        DWORD pixel = 0;
        ScreenCopyOut(&r, &pixel, 1);
        return pixel & 0xFFFFFF;
    }
    // Whether a client rectangle holds a pixel of that colour (0xRRGGBB), within a tolerance.
    bool HoldsColour(HWND panel, RECT area, DWORD colour, int tolerance = 40) {
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                DWORD p = ClientPixel(panel, x, y);
                int dr = (int)(p >> 16 & 255) - (int)(colour >> 16 & 255), dg = (int)(p >> 8 & 255) - (int)(colour >> 8 & 255),
                    db = (int)(p & 255) - (int)(colour & 255);
                if (dr * dr + dg * dg + db * db <= tolerance * tolerance) return true;
            }
        return false;
    }

    HWND main = nullptr;
};

} // namespace panel_test
