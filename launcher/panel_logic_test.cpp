// Tests of the panel's window-less decisions.
#include "launcher/panel_logic.h"

#include "launcher/composite_images.h"
#include "launcher/labels.h"
#include "launcher/test_fixture.h"

// Drives the panel's decisions with plain numbers instead of a window and checks the returned
// request, the item states and the current page. The fixture puts two images into the global
// collection: a background without an action and a button at (5, 5) whose action leads to page 2.
// Most mouse tests use (7, 7) for a point on the button and (30, 15) for one on the background
// only. The closing keys and the disc monitor's filter need no fixture and are tested on their
// own.
class PanelLogicTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // The areas, 800 against 60, make the background the largest image, whose size PanelSize
        // reports.
        WriteBitmap("Back.bmp", 40, 20);
        WriteBitmap("Button.bmp", 10, 6);
        g_CompositeImages.LoadDefaultFromRawString("Button,0,0,LEFT,,,Nothing,Always");
        ASSERT_NE(g_CompositeImages.Add("Back,0,0,,,,,"), nullptr);
        ASSERT_NE(g_CompositeImages.Add(",5,5,,,,ChangePage(2),IfPage(1)"), nullptr);
        // The button shows only on page 1, so it can be hit only after this is set.
        CurrentPage = 1;
    }
    CompositeImage* Button() { return g_CompositeImages.item(2); }
    CPanelLogic panel;
};

TEST_F(PanelLogicTest, PanelSizeAndMaximisedOffset) {
    LONG w = 0, h = 0;
    ASSERT_TRUE(CPanelLogic::PanelSize(&w, &h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    panel.Resize(true, 1025, 768, 400, 300);
    // 1025 - 400 = 625, and half of it is cut to 312: the odd width checks the truncation.
    EXPECT_EQ(panel.m_lngOffsetX, 312);
    EXPECT_EQ(panel.m_lngOffsetY, 234);
    panel.Resize(false, 1025, 768, 400, 300);
    EXPECT_EQ(panel.m_lngOffsetX, 0);
    // An empty collection has no largest image, so the size is 0 by 0 and refused.
    g_CompositeImages.Release();
    EXPECT_FALSE(CPanelLogic::PanelSize(&w, &h));
}

TEST_F(PanelLogicTest, HoverPressAndRelease) {
    // Button 0 means that none is held, which takes the hover path.
    EXPECT_EQ(panel.MouseMove(0, 0, 7, 7), ePanelRedraw);
    EXPECT_EQ(Button()->state, eStateHover);
    EXPECT_EQ(g_CompositeImages.item(1)->state, eStateNormal); // no action: never active
    EXPECT_EQ(panel.MouseDown(eButtonLeft, 0, 7, 7), ePanelRedraw);
    EXPECT_EQ(Button()->state, eStatePressed);
    EXPECT_FALSE(panel.m_bMayDrag);
    // The pressed button turns to hover and its action runs, which the page shows. At 7.5 the
    // point is on the button whichever way it is rounded.
    EXPECT_EQ(panel.MouseUp(eButtonLeft, 0, 7.5, 7), ePanelRedraw);
    EXPECT_EQ(CurrentPage, 2);
    EXPECT_EQ(panel.m_lngPressX, -1);
}

TEST_F(PanelLogicTest, PressOffItemsDragsANormalWindowOnly) {
    // The background has no action, so no state changes and the press may become a drag.
    EXPECT_EQ(panel.MouseDown(eButtonLeft, 0, 30, 15), ePanelNothing);
    EXPECT_TRUE(panel.m_bMayDrag);
    EXPECT_EQ(panel.MouseMove(eButtonLeft, 0, 31, 15), ePanelStartDrag);
    // Window and panel have equal sizes, so the offset stays (0, 0). Dragging is still allowed
    // from the press above; only the maximised flag prevents it now.
    panel.Resize(true, 40, 20, 40, 20);
    EXPECT_EQ(panel.MouseMove(eButtonLeft, 0, 7, 7), ePanelRedraw); // maximised: items show pressed
    EXPECT_EQ(Button()->state, eStatePressed);
}

TEST_F(PanelLogicTest, PressMoveOffReleaseElsewhere) {
    panel.MouseDown(eButtonLeft, 0, 7, 7);
    // The press was on the button, so leaving it starts no drag; the redraw comes from the button
    // going back to normal.
    EXPECT_EQ(panel.MouseMove(eButtonLeft, 0, 30, 15), ePanelRedraw);
    EXPECT_EQ(Button()->state, eStateNormal);
    // The button is normal already and nothing active is under the pointer, so the release changes
    // nothing and runs no action.
    EXPECT_EQ(panel.MouseUp(eButtonLeft, 0, 30, 15), ePanelNothing);
    EXPECT_EQ(CurrentPage, 1);
}

TEST_F(PanelLogicTest, OtherButtonsDoNotPressOrClick) {
    EXPECT_EQ(panel.MouseDown(eButtonRight, 0, 7, 7), ePanelNothing);
    // Left and right together are 3, not 1, so this release is no click.
    EXPECT_EQ(panel.MouseUp(eButtonLeft | eButtonRight, 0, 7, 7), ePanelNothing);
    EXPECT_EQ(CurrentPage, 1);
}

TEST(PanelKeys, ClosingKeys) {
    EXPECT_TRUE(CPanelLogic::KeyCloses(eKeyEscape, 0));
    EXPECT_TRUE(CPanelLogic::KeyCloses(eKeyEscape, eShiftKey | eCtrlKey | eAltKey));
    EXPECT_TRUE(CPanelLogic::KeyCloses(eKeyF4, eAltKey));
    EXPECT_FALSE(CPanelLogic::KeyCloses(eKeyF4, eAltKey | eShiftKey));
    EXPECT_FALSE(CPanelLogic::KeyCloses(eKeyF4, 0));
    EXPECT_FALSE(CPanelLogic::KeyCloses('Q', eAltKey));
}

TEST(DiscMonitor, MediaVolumeFilter) {
    // A volume record: size, device type, reserved, unit mask, flags, padding.
    auto record = [](uint32_t type, uint16_t flags) {
        std::vector<BYTE> r = {20,
                               0,
                               0,
                               0,
                               static_cast<BYTE>(type),
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               0x10,
                               0,
                               0,
                               0,
                               static_cast<BYTE>(flags),
                               static_cast<BYTE>(flags >> 8),
                               0,
                               0};
        return r;
    };
    // Each bad record differs in one thing: noMedia lacks bit 0 of the flags, port has the media
    // flag but another device type.
    std::vector<BYTE> media = record(DBT_DEVTYP_VOLUME, DBTF_MEDIA), noMedia = record(DBT_DEVTYP_VOLUME, 2),
                      port = record(3, DBTF_MEDIA);
    EXPECT_TRUE(IsMediaVolumeChange(DBT_DEVICEREMOVECOMPLETE, media.data(), media.size()));
    EXPECT_TRUE(IsMediaVolumeChange(DBT_DEVICEARRIVAL, media.data(), media.size()));
    // The record is good; the event alone is refused.
    EXPECT_FALSE(IsMediaVolumeChange(DBT_DEVICEQUERYREMOVE, media.data(), media.size()));
    EXPECT_FALSE(IsMediaVolumeChange(DBT_DEVICEREMOVECOMPLETE, noMedia.data(), noMedia.size()));
    EXPECT_FALSE(IsMediaVolumeChange(DBT_DEVICEREMOVECOMPLETE, port.data(), port.size()));
    // Twelve bytes pass the header check and hold the right type, so this reaches the check for
    // the full 20 bytes.
    EXPECT_FALSE(IsMediaVolumeChange(DBT_DEVICEREMOVECOMPLETE, media.data(), 12)); // cut short
    EXPECT_FALSE(IsMediaVolumeChange(DBT_DEVICEREMOVECOMPLETE, nullptr, 0));
    EXPECT_TRUE(CDROMChangedCloses(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_FALSE(CDROMChangedCloses(DBT_DEVICEARRIVAL));
}
