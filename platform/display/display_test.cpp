// The headless display: input queue and injection, presenting, PNG screenshots read back by
// ImageMagick.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/keys.h"
#include "platform/display/screen.h"
#include "platform/display/test_programs.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// Drives the display through its public functions without opening a window. HeadlessDisplay starts
// a 64 x 40 screen for each test and stops it after; injected events go into the display's queue,
// and Drain takes them out, oldest first, until a peek finds nothing. The PNG test draws straight
// into the framebuffer and has another program decode the files, so the writer is not checked
// against itself. BackendChoice controls the environment and starts the display once for each
// case. Display, screen and environment belong to the whole process, so both fixtures stop the
// display after each test.
std::vector<DisplayInput> Drain() {
    std::vector<DisplayInput> all;
    DisplayInput e;
    while (DisplayPeekInput(&e, TRUE)) all.push_back(e);
    return all;
}

class HeadlessDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayOptions o = {DISPLAY_HEADLESS, 64, 40, 0, FALSE, -1, -1, nullptr};
        ASSERT_TRUE(DisplayStart(&o));
        ASSERT_EQ(DisplayBackend(), DISPLAY_HEADLESS);
        // Events still queued here would shift the counts and the index-by-index comparisons in
        // the tests.
        DisplayClearInput();
    }
    void TearDown() override {
        // The routine may hold the address of a test's local variable, which is gone by now, so it
        // is removed before anything else runs.
        DisplaySetInputNotify(nullptr, nullptr);
        DisplayStop();
    }
};

// Eleven events are expected: three for the click, five for 'A' with Shift pressed and released
// around it, three for 'b'. The masks give the state after the event, so a button's down event has
// its bit set and its up event has it clear; Shift behaves the same way.
TEST_F(HeadlessDisplay, InjectedInputArrivesInOrderWithButtonAndModifierState) {
    DisplayInjectClick(10, 20, DISPLAY_BUTTON_LEFT);
    DisplayInjectText("Ab");
    auto events = Drain();
    struct Want {
        UINT kind, vk;
        BYTE character;
        UINT buttons, modifiers;
    } want[] = {
        {INPUT_MOUSE_MOVE, 0, 0, 0, 0},
        {INPUT_BUTTON_DOWN, 0, 0, DISPLAY_BUTTON_LEFT, 0},
        {INPUT_BUTTON_UP, 0, 0, 0, 0},
        {INPUT_KEY_DOWN, VK_SHIFT, 0, 0, DISPLAY_MOD_SHIFT},
        {INPUT_KEY_DOWN, 'A', 0, 0, DISPLAY_MOD_SHIFT},
        {INPUT_CHAR, 0, 'A', 0, DISPLAY_MOD_SHIFT},
        {INPUT_KEY_UP, 'A', 0, 0, DISPLAY_MOD_SHIFT},
        {INPUT_KEY_UP, VK_SHIFT, 0, 0, 0},
        {INPUT_KEY_DOWN, 'B', 0, 0, 0},
        {INPUT_CHAR, 0, 'b', 0, 0},
        {INPUT_KEY_UP, 'B', 0, 0, 0},
    };
    // Stops the test on a wrong count, as the loop below would read past the end of want.
    ASSERT_EQ(events.size(), sizeof(want) / sizeof(want[0]));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, want[i].kind) << i;
        EXPECT_EQ(events[i].vk, want[i].vk) << i;
        EXPECT_EQ(events[i].character, want[i].character) << i;
        EXPECT_EQ(events[i].buttons, want[i].buttons) << i;
        EXPECT_EQ(events[i].modifiers, want[i].modifiers) << i;
        EXPECT_EQ(events[i].x, 10) << i; // the last mouse position travels with every event
        EXPECT_EQ(events[i].y, 20) << i;
    }
}

TEST_F(HeadlessDisplay, PeekWithoutRemovingAndTheNotifyRoutine) {
    int calls = 0;
    // A lambda without captures converts to a plain function pointer; the counter reaches it
    // through the user pointer.
    DisplaySetInputNotify([](void* user) { ++*static_cast<int*>(user); }, &calls);
    DisplayInjectKey(VK_ESCAPE, 27);
    // Key down, character and key up: one call for each event queued.
    EXPECT_EQ(calls, 3);
    DisplayInput e;
    ASSERT_TRUE(DisplayPeekInput(&e, FALSE));
    // The second peek succeeds because the first left the event in place; all three are still
    // there for Drain.
    ASSERT_TRUE(DisplayPeekInput(&e, FALSE));
    EXPECT_EQ(e.kind, UINT(INPUT_KEY_DOWN));
    EXPECT_EQ(Drain().size(), 3u);
    EXPECT_FALSE(DisplayPeekInput(&e, TRUE));
}

TEST_F(HeadlessDisplay, AFullQueueKeepsTheNewestEvents) {
    for (int i = 0; i < 5000; ++i) DisplayInjectMouseMove(i, 0);
    auto events = Drain();
    ASSERT_FALSE(events.empty());
    // The queue's capacity is not fixed here, only that it is below 5000 and that the last move, x
    // 4999, survives.
    EXPECT_LT(events.size(), 5000u);
    EXPECT_EQ(events.back().x, 4999);
}

TEST_F(HeadlessDisplay, PresentCountsFramesAndTakesTheDirtyArea) {
    RECT rc = {1, 1, 5, 5};
    ScreenMarkDirty(&rc);
    // Only the difference is checked, so frames counted earlier do not matter.
    DWORD before = DisplayPresentCount();
    DisplayPresent();
    EXPECT_EQ(DisplayPresentCount(), before + 1);
    // Presenting has already taken the dirty area, so nothing is left to take.
    EXPECT_FALSE(ScreenTakeDirty(&rc));
    EXPECT_TRUE(DisplayFlush(0));
}

TEST_F(HeadlessDisplay, PngScreenshotsReadBackEqualToTheFramebuffer) {
    DWORD* px = ScreenPixels();
    // Red follows x and green follows y, so a shifted, mirrored or channel-swapped picture cannot
    // match. At x 10, y 5 the pixel is 0x281E2D (40, 30, 45). Only blue can pass 255, hence its
    // mask; the top byte stays 0 because whole values are compared below.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            px[y * 64 + x] = DWORD((x * 4) << 16 | (y * 6) << 8 | ((x + y) * 3 & 0xFF));
    test_support::CTempFolder folder("display");
    fs::path dir = folder.Path();
    struct Case {
        const char* name;
        RECT area;
    } cases[] = {
        {"screen.png", {0, 0, 64, 40}}, {"window.png", {10, 5, 30, 25}}, {"edge.png", {50, 30, 90, 90}}};
    for (const Case& k : cases) {
        fs::path png = dir / k.name, raw = dir / "raw.rgb";
        ASSERT_TRUE(DisplaySavePng(png.c_str(), &k.area)) << k.name;
        // The rgb: format is bare bytes without a header, three for each pixel, so the file's size
        // alone proves the picture's width times height.
        ASSERT_EQ(RunProgram({"convert", png.string(), "-depth", "8", "rgb:" + raw.string()}), 0) << k.name;
        std::ifstream in(raw, std::ios::binary);
        std::string rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The expected area is clipped to the screen as the writer should clip it: edge.png asks
        // for 50,30 to 90,90 and becomes 14 x 10 pixels, 420 bytes.
        RECT a = {k.area.left, k.area.top, std::min(k.area.right, LONG(64)),
                  std::min(k.area.bottom, LONG(40))};
        int w = a.right - a.left, h = a.bottom - a.top;
        ASSERT_EQ(rgb.size(), size_t(w * h * 3)) << k.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                DWORD v = px[(a.top + y) * 64 + a.left + x];
                const unsigned char* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (y * w + x) * 3;
                ASSERT_EQ((DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2], v)
                    << k.name << " " << x << "," << y;
            }
    }
    // Nothing of this area is on the screen, so there is no picture to write.
    RECT off = {100, 100, 120, 120};
    EXPECT_FALSE(DisplaySavePng((dir / "off.png").c_str(), &off));
    EXPECT_FALSE(DisplaySavePng((dir / "no_such_folder" / "x.png").c_str(), nullptr));
}

// ---- the backend choice

// Runs with the display variables as each case sets them, and puts them back after.
class BackendChoice : public ::testing::Test {
protected:
    // The order matters: saved[i] holds the value of kVariables[i].
    static constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "LEXADORE_DISPLAY",
                                                 "LEXADORE_TEST"};
    std::vector<std::pair<std::string, bool>> saved; // value, whether it was set

    void SetUp() override {
        for (const char* name : kVariables) {
            const char* v = getenv(name);
            // The flag tells a variable set to an empty string from one not set at all, so
            // TearDown can restore either.
            saved.emplace_back(v != nullptr ? v : "", v != nullptr);
            unsetenv(name);
        }
    }
    void TearDown() override {
        DisplayStop();
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i].second)
                setenv(kVariables[i], saved[i].first.c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
};

// The choices that never open a window; a display that cannot be opened is run as a program of
// its own (the launcher's test), as SDL keeps what it allocated to the end of the process.
TEST_F(BackendChoice, HeadlessOnlyWhenAskedForAndNoDisplayIsAFailure) {
    struct Case {
        const char* what;
        int backend; // the options' choice
        std::vector<std::pair<const char*, const char*>> environment;
        BOOL started;
    } cases[] = {
        {"the tests", DISPLAY_AUTO, {{"LEXADORE_TEST", "1"}}, TRUE},
        {"the tests, even with a display",
         DISPLAY_AUTO,
         {{"LEXADORE_TEST", "1"}, {"DISPLAY", ":4093"}},
         TRUE},
        {"asked for in the environment", DISPLAY_AUTO, {{"LEXADORE_DISPLAY", "headless"}}, TRUE},
        {"asked for by the program", DISPLAY_HEADLESS, {}, TRUE},
        {"no display", DISPLAY_AUTO, {}, FALSE},
        {"empty display names", DISPLAY_AUTO, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, FALSE},
        {"tests that are not the tests", DISPLAY_AUTO, {{"LEXADORE_TEST", "0"}}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no variables at all, so none inherits those of the case before.
        for (const char* name : kVariables) unsetenv(name);
        for (const auto& [name, value] : c.environment) setenv(name, value, 1);
        DisplayOptions o = {c.backend, 64, 40, 0, FALSE, -1, -1, nullptr};
        EXPECT_EQ(DisplayStart(&o), c.started);
        // Either way the screen is there, headless.
        EXPECT_EQ(DisplayBackend(), DISPLAY_HEADLESS);
        // The size asked for holds after a refused start too.
        EXPECT_EQ(ScreenWidth(), 64);
        DisplayStop();
    }
}

} // namespace
