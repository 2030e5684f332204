/*
 * Checks the brace functions on plain strings, and the modal wrapper with two nested dialogs. The
 * outer dialog opens the inner one from its WM_INITDIALOG and both end themselves there, so the
 * test runs without input. The procedures note the depth and a pane's enabled state in file-level
 * arrays, which the test reads once the outermost call has returned.
 */
#include "shell/modal_dialog.h"

#include <cstring>
#include <string>

#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/shell_test_support.h"

namespace {

TEST(BracedText, PartsInBracesAreStrippedOrKept) {
    // A null kept text leaves KeepBracedText unchecked for that row. In "a{1{2{3}4}5}b" the inner
    // skip stops at the brace after 3 and the outer one at the brace after 4, so "5}b" is copied
    // as plain text.
    const struct {
        const char* source;
        const char* stripped;
        BOOL strippedSome;
        const char* kept;
    } cases[] = {
        {"Sans accolades", "Sans accolades", FALSE, ""},
        {"Titre {\\b gras}", "Titre ", TRUE, "{\\b gras}"},
        {"a{x}b{y}c", "abc", TRUE, "{x}{y}"},
        // One nested part goes whole; a second level leaves what follows its first closing brace.
        {"a{x{y}z}b", "ab", TRUE, "{x{y}z}"},
        {"a{1{2{3}4}5}b", "a5}b", TRUE, nullptr},
        // An unclosed brace takes the rest of the text.
        {"d\xE9"
         "but {jamais ferm\xE9",
         "d\xE9"
         "but ",
         TRUE, nullptr},
        {"", "", FALSE, ""},
    };
    for (const auto& c : cases) {
        char out[128];
        // Filled with a visible character, so that a missing terminator shows in the comparison.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(StripBracedText(c.source, out), c.strippedSome) << c.source;
        EXPECT_STREQ(out, c.stripped) << c.source;
        if (c.kept != nullptr) {
            KeepBracedText(c.source, out);
            EXPECT_STREQ(out, c.kept) << c.source;
        }
    }
    char out[8];
    EXPECT_FALSE(StripBracedText(nullptr, out));
    EXPECT_FALSE(StripBracedText("x", nullptr));
}

INT_PTR CALLBACK Nested(HWND dialog, UINT message, WPARAM, LPARAM);

int s_nDepthSeen[2];
// Both entries are taken in the outer dialog: the first before the inner one runs, the second
// after it has ended.
bool s_InputOffInside[2];

INT_PTR CALLBACK Outer(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    s_nDepthSeen[0] = GetModalDepth();
    s_InputOffInside[0] = !IsWindowEnabled(GetPaneWindow(PANE_FIRST_PANEL));
    RunModalDialog(GetProgramInstance(), MAKEINTRESOURCEA(9201), dialog, Nested, 0);
    // The inner dialog gave nothing back: the outer one still holds the panes.
    s_InputOffInside[1] = !IsWindowEnabled(GetPaneWindow(PANE_FIRST_PANEL));
    EndDialog(dialog, 5);
    return TRUE;
}

INT_PTR CALLBACK Nested(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    s_nDepthSeen[1] = GetModalDepth();
    EndDialog(dialog, 6);
    return TRUE;
}

class ModalDialogTest : public ShellTest {};

TEST_F(ModalDialogTest, PanesAreDisabledWhileDialogsRunAndOnlyTheOutermostEnablesThem) {
    ASSERT_TRUE(services::RegisterStandInDialog(9200, "Dehors"));
    ASSERT_TRUE(services::RegisterStandInDialog(9201, "Dedans"));
    HWND panel = CreateWindowExA(0, "STATIC", "panneau", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
    // Only one slot has a window; the operations on all panes pass over the null ones.
    HWND panes[36] = {};
    panes[PANE_FIRST_PANEL] = panel;
    services::RegisterPaneWindows(panes);
    EXPECT_EQ(RunModalDialog(GetProgramInstance(), MAKEINTRESOURCEA(9200), nullptr, Outer, 0), 5);
    EXPECT_EQ(s_nDepthSeen[0], 1);
    EXPECT_EQ(s_nDepthSeen[1], 2);
    EXPECT_TRUE(s_InputOffInside[0]);
    EXPECT_TRUE(s_InputOffInside[1]);
    EXPECT_EQ(GetModalDepth(), 0);
    EXPECT_TRUE(IsWindowEnabled(panel)) << "given back after the outermost dialog";
    DestroyWindow(panel);
}

} // namespace
