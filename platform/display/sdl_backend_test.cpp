// The SDL backend under a private Xvfb server: it opens its window, presents frames equal to the
// framebuffer, and turns a synthetic key press into the layer's input.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/keys.h"
#include "platform/display/screen.h"
#include "platform/display/sdl_backend.h"
#include "platform/display/test_programs.h"
#include "platform/win32/gdi.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

const int W = 160, H = 120;

// Polls a condition every 10 ms for at most the given time (waiting on another process).
template <class F>
bool WaitFor(F condition, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(SdlKeys, VirtualKeysOfTheKeysTheProgramUses) {
    struct Case {
        int sdl;
        UINT vk;
    } cases[] = {{SDLK_a, 'A'},
                 {SDLK_z, 'Z'},
                 {SDLK_7, '7'},
                 {SDLK_RETURN, VK_RETURN},
                 {SDLK_KP_ENTER, VK_RETURN},
                 {SDLK_ESCAPE, VK_ESCAPE},
                 {SDLK_BACKSPACE, VK_BACK},
                 {SDLK_LEFT, VK_LEFT},
                 {SDLK_DOWN, VK_DOWN},
                 {SDLK_KP_PLUS, VK_ADD},
                 {SDLK_KP_MINUS, VK_SUBTRACT},
                 {SDLK_F4, VK_F4},
                 {SDLK_LSHIFT, VK_SHIFT},
                 {SDLK_RCTRL, VK_CONTROL},
                 {SDLK_LALT, VK_MENU},
                 {SDLK_KP_5, VK_NUMPAD5},
                 {SDLK_SPACE, VK_SPACE},
                 {SDLK_UNKNOWN, 0}};
    for (const Case& k : cases) EXPECT_EQ(SdlKeyToVirtualKey(k.sdl), k.vk) << k.sdl;
}

class SdlUnderXvfb : public ::testing::Test {
protected:
    pid_t server = -1;
    std::string display;
    test_support::CTempFolder folder{"sdl"};
    fs::path dir = folder.Path();

    void SetUp() override {
        if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        // The server picks a free display number and writes it to our pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        server = SpawnProgram({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               std::to_string(W) + "x" + std::to_string(H) + "x24", "-nolisten", "tcp"});
        close(fds[1]);
        ASSERT_GT(server, 0);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
    }
    void TearDown() override {
        DisplayStop();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        unsetenv("DISPLAY");
    }
};

// The whole SDL session, run in a child process of its own: SDL's system libraries keep a few
// blocks to the end of the process, which the leak checker would blame on the test. Exits with
// the number of failed checks and tells them on the standard error.
void RunSdlSession(const std::string& display, const fs::path& dir, bool keys) {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    DisplayOptions o = {DISPLAY_SDL, W, H, 0, FALSE, 0, 0, "Lexadore test"};
    check(DisplayStart(&o) && DisplayBackend() == DISPLAY_SDL, "the SDL window opens");

    // Draw through GDI as the program would, then present.
    HDC screen = GetDC(nullptr);
    RECT all = {0, 0, W, H};
    HBRUSH back = CreateSolidBrush(RGB(20, 40, 200));
    FillRect(screen, &all, back);
    TRIVERTEX v[2] = {{10, 10, 0xFF00, 0, 0, 0}, {150, 60, 0, 0xFF00, 0, 0}};
    GRADIENT_RECT g = {0, 1};
    GradientFill(screen, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
    SetBkMode(screen, TRANSPARENT);
    SetTextColor(screen, RGB(255, 255, 255));
    TextOut(screen, 12, 70, "Lexadore", 8);
    ReleaseDC(nullptr, screen);
    DeleteObject(back);
    DisplayPresent();
    check(DisplayFlush(5000), "the frame is shown");

    // The X server's picture of its screen equals the framebuffer; the server may need a moment
    // to map the window, so look until the picture matches.
    fs::path raw = dir / "shot.rgb";
    bool same = WaitFor(
        [&] {
            if (RunProgram({"import", "-display", display, "-window", "root", "-depth", "8",
                            "rgb:" + raw.string()}) != 0)
                return false;
            std::ifstream in(raw, std::ios::binary);
            std::string rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (rgb.size() != size_t(W * H * 3)) return false;
            const DWORD* px = ScreenPixels();
            for (int i = 0; i < W * H; ++i) {
                const unsigned char* p = reinterpret_cast<const unsigned char*>(rgb.data()) + i * 3;
                if (((DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2]) != px[i]) return false;
            }
            return true;
        },
        5000);
    check(same, "the screenshot equals the framebuffer");

    // A key typed on the X server arrives as key down, character and key up.
    if (keys) {
        DisplayClearInput();
        check(RunProgram({"xdotool", "mousemove", "20", "20", "key", "a"}) == 0, "xdotool types a key");
        std::vector<DisplayInput> events;
        WaitFor(
            [&] {
                DisplayInput e;
                while (DisplayPeekInput(&e, TRUE)) events.push_back(e);
                for (const DisplayInput& k : events)
                    if (k.kind == INPUT_KEY_UP && k.vk == 'A') return true;
                return false;
            },
            5000);
        bool down = false, typed = false, up = false;
        for (const DisplayInput& k : events) {
            if (k.kind == INPUT_KEY_DOWN && k.vk == 'A') down = true;
            if (k.kind == INPUT_CHAR && k.character == 'a' && down) typed = true;
            if (k.kind == INPUT_KEY_UP && k.vk == 'A' && typed) up = true;
        }
        check(down, "key down A");
        check(typed, "character a after it");
        check(up, "key up A after that");
    }
    DisplayStop();
    fflush(stderr);
    _exit(failures);
}

TEST_F(SdlUnderXvfb, PresentsTheFramebufferAndTakesASyntheticKey) {
    bool keys = ProgramOnPath("xdotool");
    // A fork of this process (the server already runs, no thread has started yet).
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(RunSdlSession(display, dir, keys), ::testing::ExitedWithCode(0), "");
    if (!keys) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool): no synthetic key";
}

} // namespace
