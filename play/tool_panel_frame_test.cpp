// The tool panels' shared frame: each panel opens hidden in its slot and remembers the size it was
// built with, the size the layouts give it.
#include <gtest/gtest.h>

#include "play/dictionary_tool.h"
#include "play/in_game_tools.h"
#include "play/mentor.h"
#include "play/play_test_support.h"
#include "play/rack_panels.h"
#include "shell/layout_file.h"
#include "shell/pane_registry.h"
#include "view/panel_frame.h"

using namespace play_test;

namespace {

// Builds four tool panels in turn on a plain main window and compares the size remembered for each
// pane slot with the window's real size. The remembered sizes outlive a panel, so the fixture
// clears them before and after the test.
class ToolPanelFrame : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        ClearRememberedPaneSizes();
        // The parent is created visible on purpose: IsWindowVisible is also false for a child of a
        // hidden parent, which would let the hidden check pass for the wrong reason.
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
    }
    void TearDown() override {
        // Runs after a failed assertion too, so slots not yet filled are skipped. Panels go before
        // the main window they were created on.
        for (int slot : {PANE_DICTIONARY, PANE_MENTOR, PANE_OPPONENT_RACK, PANE_PLAYERS_RACKS})
            if (HWND panel = GetPaneWindow(slot)) DestroyWindow(panel);
        if (main) DestroyWindow(main);
        ClearRememberedPaneSizes();
        PlayTest::TearDown();
    }
    HWND main = nullptr;
};

TEST_F(ToolPanelFrame, EachPanelRemembersTheSizeItWasBuiltWith) {
    struct Case {
        const char* name;
        int slot;
        int (*create)(HWND, HINSTANCE);
    } cases[] = {{"dictionary", PANE_DICTIONARY, CreateDictionaryDialog},
                 {"mentor", PANE_MENTOR, ShowMentorPanel},
                 {"opponent's rack", PANE_OPPONENT_RACK, CreateOpponentRackPanel},
                 {"players' racks", PANE_PLAYERS_RACKS, CreateRacksPanel}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.create(main, GetModuleHandleA(nullptr)), 0) << c.name;
        HWND panel = GetPaneWindow(c.slot);
        ASSERT_NE(panel, nullptr) << c.name;
        RECT built;
        GetWindowRect(panel, &built);
        // An empty window could match an empty remembered size. A panel spanning 100 to 340 gives
        // a width of 240 and passes.
        ASSERT_GT(built.right - built.left, 0) << c.name;
        SIZE kept = GetRememberedPaneSize(c.slot);
        EXPECT_EQ(kept.cx, built.right - built.left) << c.name;
        EXPECT_EQ(kept.cy, built.bottom - built.top) << c.name;
        EXPECT_FALSE(IsWindowVisible(panel)) << c.name << " opens hidden";
    }
}

} // namespace
