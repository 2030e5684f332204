// The colour picker: number fields kept within 0 to 255 and followed by their track bars, Cancel
// leaving the caller's colour.
#include "shell/colour_picker.h"

#include <gtest/gtest.h>

#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "platform/win32/commctrl.h"
#include "shell/program_resources.h"

namespace {

// Covers both edges of the range and the texts that are no number. The flag matters as much as the
// value, since it decides whether the dialog rewrites the field.
TEST(ColourPickerTest, ChannelTextsAreClamped) {
    const struct {
        const char* text;
        int value;
        bool changed;
    } cases[] = {{"0", 0, false}, {"255", 255, false}, {"256", 255, true}, {"300", 255, true},
                 {"-", 0, true},  {"-4", 0, true},     {"a", 0, true},     {"", 0, true}, {"12x", 0, true}};
    for (const auto& c : cases) {
        bool changed = false;
        EXPECT_EQ(ClampChannelText(c.text, &changed), c.value) << c.text;
        EXPECT_EQ(changed, c.changed) << c.text;
    }
}

class ColourPickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen and the resources come first because the test creates a real dialog from its
        // template. A failed ASSERT here keeps the test body from running.
        ScreenConfigure(640, 480, 0);
        UserResetForTests();
        ASSERT_TRUE(RegisterProgramResources());
        ASSERT_TRUE(SklrStartup());
    }
    void TearDown() override {
        UserResetForTests();
        SklrShutdown();
    }
};

TEST_F(ColourPickerDialogTest, ATypedValueMovesItsTrackBarAndTheColour) {
    COLORREF colour = RGB(10, 20, 30);
    // Created modeless and directly on the local colour, without PickColour's copy, so each edit
    // can be read back from the variable at once.
    HWND d = CreateDialogParamA(GetModuleHandleA(nullptr), "COLOR_SELECT", nullptr, ColourPickerProc, (LPARAM)&colour);
    ASSERT_NE(d, nullptr);
    skin_test::PumpMessages();
    EXPECT_EQ(GetDlgItemInt(d, 1004, nullptr, FALSE), 20u);
    EXPECT_EQ(SendDlgItemMessageA(d, 602, TBM_GETPOS, 0, 0), 30);
    SetDlgItemTextA(d, 1003, "256");
    // The notification carries the field's id in the low word and EN_UPDATE in the high word, as
    // an edit control sends it.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1003, EN_UPDATE), (LPARAM)GetDlgItem(d, 1003));
    skin_test::PumpMessages();
    char text[8];
    GetDlgItemTextA(d, 1003, text, sizeof text);
    EXPECT_STREQ(text, "255");
    EXPECT_EQ(SendDlgItemMessageA(d, 599, TBM_GETPOS, 0, 0), 255);
    EXPECT_EQ(colour, RGB(255, 20, 30));
    // A track bar moved: its field and the colour follow.
    SendDlgItemMessageA(d, 601, TBM_SETPOS, TRUE, 99);
    // TBM_SETPOS does not notify the parent, so the scroll message is sent by hand, with the bar's
    // handle in lParam to say which one moved.
    SendMessageA(d, WM_HSCROLL, SB_THUMBPOSITION, (LPARAM)GetDlgItem(d, 601));
    EXPECT_EQ(GetDlgItemInt(d, 1004, nullptr, FALSE), 99u);
    EXPECT_EQ(colour, RGB(255, 99, 30));
    DestroyWindow(d);
}

} // namespace
