// The game-settings record: its bytes, [Game] both ways, and the game-settings page on a
// dialog holding the page's controls.
#include "play/game_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/skinlor/skinlor_test_support.h"
#include "play/play_test_support.h"

using namespace play_test;

namespace {

TEST(GameSettingsBytes, EightLittleEndianFieldsInOrder) {
    // The values expose mistakes in order or sign: 45000 is 0xAFC8 and so must appear as C8 AF, -1
    // fills four bytes with FF, and the marker's four different bytes come out as 4, 3, 2, 1.
    GameSettings s = {1, 1, 0, 1, 2, 45000, -1, 0x01020304};
    uint8_t bytes[kGameSettingsSize];
    WriteGameSettingsBytes(s, bytes);
    const uint8_t want[kGameSettingsSize] = {1, 0, 0,    0,    1,    0,    0, 0, 0, 0,    0,
                                             0, 1, 0,    0,    0,    2,    0, 0, 0, 0xC8, 0xAF,
                                             0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
    EXPECT_EQ(memcmp(bytes, want, sizeof want), 0);
    GameSettings back = {};
    ReadGameSettingsBytes(bytes, back);
    // Comparing whole records is sound because eight 32-bit fields fill the 32 bytes without
    // padding.
    EXPECT_EQ(memcmp(&back, &s, sizeof s), 0);
}

class GameSettingsIni : public PlayTest {};

// [Game] texts and the record read from them.
TEST_F(GameSettingsIni, ReadsTheSectionByTheSharedRule) {
    // In order: an empty ini gives the defaults; seconds become milliseconds (90 to 90000); flags
    // other than 0 or 1 fall back to 0; times that are negative or too large fall back to their
    // defaults, while an unknown mode 3 is kept for the page to correct.
    struct Case {
        const char* ini;
        GameSettings want; // language and marker stay as they were (7 and 9)
    } cases[] = {
        {"", {7, 0, 0, 0, 1, 180000, 1500000, 9}},
        {"[Game]\r\nmode=1\r\nrated game=1\r\ntimed game=1\r\ntiming mode=2\r\nTurn Time=90\r\nGame "
         "Time=600\r\n",
         {7, 1, 1, 1, 2, 90000, 600000, 9}},
        {"[Game]\r\nrated game=2\r\ntimed game=yes\r\n", {7, 0, 0, 0, 1, 180000, 1500000, 9}},
        {"[Game]\r\nmode=3\r\nTurn Time=-4\r\nGame Time=99999999\r\n", {7, 3, 0, 0, 1, 180000, 1500000, 9}},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        // No key yields -5, so any field the read skipped would show up; 7 and 9 must survive
        // because those two fields have no key.
        GameSettings s = {7, -5, -5, -5, -5, -5, -5, 9};
        ReadGameSettings(s);
        EXPECT_EQ(memcmp(&s, &c.want, sizeof s), 0)
            << c.ini << ": " << s.mode << " " << s.ratedGame << " " << s.timedGame << " "
            << s.timingMode << " " << s.turnTime << " " << s.gameTime;
    }
}

TEST_F(GameSettingsIni, WritesWholeSecondsAndReadsItBack) {
    // Neither time is a whole number of seconds: 90500 is stored as 90 and 61999 as 61, cut off
    // and not rounded, so they read back as 90000 and 61000.
    GameSettings s = {1, 1, 1, 0, 2, 90500, 61999, 1};
    ASSERT_TRUE(WriteGameSettings(s));
    EXPECT_EQ(IniValue("Game", "Turn Time"), "90");
    EXPECT_EQ(IniValue("Game", "Game Time"), "61");
    EXPECT_EQ(IniValue("Game", "mode"), "1");
    EXPECT_EQ(IniValue("Game", "rated game"), "1");
    EXPECT_EQ(IniValue("Game", "timed game"), "0");
    EXPECT_EQ(IniValue("Game", "timing mode"), "2");
    EXPECT_EQ(IniValue("Game", "language"), "<none>") << "neither the language nor the marker is stored";
    GameSettings back = {0, 0, 0, 0, 0, 0, 0, 0};
    ReadGameSettings(back);
    // Language and marker are 0 because the record read into held 0, not the 1 that was in the
    // written one.
    GameSettings want = {0, 1, 1, 0, 2, 90000, 61000, 0};
    EXPECT_EQ(memcmp(&back, &want, sizeof back), 0);
    EXPECT_TRUE(services::g_Shown.empty());
}

TEST_F(GameSettingsIni, AnUnwritableIniIsReported) {
    std::filesystem::create_directories(IniFile()); // a folder where the file should be
    GameSettings s = {0, 1, 0, 0, 1, 60000, 60000, 0};
    EXPECT_FALSE(WriteGameSettings(s));
    // Six keys could fail, but writing stops at the first, so exactly one message is expected.
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextIniNotWritten));
}

// ---- The page, on a dialog holding its controls.

constexpr int kTimingControls[] = {kPagePerGameRadio,    kPagePerMoveRadio,    kPageGameMinutesSpin,
                                   kPageGameSecondsSpin, kPageTurnMinutesSpin, kPageTurnSecondsSpin};

// Each test gets a fresh dialog with the page's controls but no record attached; the test
// initialises the page with its own record, which the page then edits in place.
class GameSettingsPage : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The template is registered once for the whole run, while the dialog is created anew for
        // every test.
        static bool registered = false;
        if (!registered) {
            registered = true;
            // WS_GROUP separates the mode radios from the timing radios, so choosing one pair's
            // button leaves the other pair alone.
            skin_test::CTestDialog d(SKLR_DIALOG_CLASS, "Créer Partie", WS_POPUP | WS_CAPTION, 240, 150);
            d.Item(SKLR_BUTTON_CLASS, "Standard", BS_AUTORADIOBUTTON | WS_GROUP, kPageStandardRadio, 10, 10,
                   60, 10)
                .Item(SKLR_BUTTON_CLASS, "Duplicate", BS_AUTORADIOBUTTON, kPageDuplicateRadio, 80, 10, 60, 10)
                .Item(SKLR_BUTTON_CLASS, "Autoriser", BS_AUTOCHECKBOX | WS_GROUP, kPageTimedBox, 10, 30, 60,
                      10)
                .Item(SKLR_BUTTON_CLASS, "Par Partie", BS_AUTORADIOBUTTON | WS_GROUP, kPagePerGameRadio, 10,
                      45, 60, 10)
                .Item(SKLR_BUTTON_CLASS, "Par Coup", BS_AUTORADIOBUTTON, kPagePerMoveRadio, 10, 60, 60, 10)
                .Item(SKLR_SPIN_CLASS, "0:59", WS_BORDER | WS_GROUP, kPageGameMinutesSpin, 80, 45, 30, 12)
                .Item(SKLR_SPIN_CLASS, "0:59", WS_BORDER, kPageGameSecondsSpin, 115, 45, 30, 12)
                .Item(SKLR_SPIN_CLASS, "0:59", WS_BORDER, kPageTurnMinutesSpin, 80, 60, 30, 12)
                .Item(SKLR_SPIN_CLASS, "0:59", WS_BORDER, kPageTurnSecondsSpin, 115, 60, 30, 12)
                .Item(SKLR_BUTTON_CLASS, "Partie Classée", BS_AUTOCHECKBOX | WS_GROUP, kPageRatedBox, 10, 80,
                      80, 10)
                .Item(SKLR_SPIN_CLASS, "2:16", WS_BORDER, kPagePlayerCountSpin, 120, 80, 30, 12);
            ASSERT_TRUE(skin_test::RegisterTestDialog("#9101", d));
        }
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(9101), nullptr, PageProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        Pump();
    }
    void TearDown() override {
        // The window goes before the base fixture is taken down, the reverse of the order in
        // SetUp.
        DestroyWindow(dialog);
        PlayTest::TearDown();
    }
    // Handles no commands, so a notification sent by a control never reaches the page; Click calls
    // the handler itself, and each click is heard once.
    static INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

    // A click: the control's state changes as the user's click changes it, then the page hears it.
    void Click(int id) {
        // The control must change first, because the page's handler asks the control whether it is
        // checked.
        SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
        OnCreateGamePageCommand(dialog, MAKEWPARAM(id, BN_CLICKED));
    }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    bool Checked(int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    int Spin(int id) {
        return static_cast<int>(SendMessageA(GetDlgItem(dialog, id), SKLR_MSG_SPIN_GET, 0, 0));
    }
    void SetSpin(int id, int v) { SendMessageA(GetDlgItem(dialog, id), SKLR_MSG_SPIN_SET, v, 0); }
    // One digit per entry of kTimingControls, in that order: "110011" means both radios and the
    // turn spins are on and the game spins are off.
    std::string EnabledPattern() {
        std::string p;
        for (int id : kTimingControls) p += Enabled(id) ? '1' : '0';
        return p;
    }

    HWND dialog = nullptr;
};

// The enable table: per game, per move, game spins, turn spins.
TEST_F(GameSettingsPage, TimingControlsFollowTheTable) {
    // The last row asks for Duplicate with per-game timing and must still come out per move, with
    // the per-game radio disabled.
    struct Case {
        GameSettings s;
        const char* enabled;
        int checkedTiming; // 0 none asked
    } cases[] = {
        {{0, 0, 0, 0, 1, 180000, 1500000, 0}, "000000", 0},
        {{0, 0, 0, 1, 1, 180000, 1500000, 0}, "111100", kPagePerGameRadio},
        {{0, 0, 0, 1, 2, 180000, 1500000, 0}, "110011", kPagePerMoveRadio},
        {{0, 1, 0, 1, 1, 180000, 1500000, 0}, "010011", kPagePerMoveRadio},
    };
    for (const Case& c : cases) {
        // A copy, because initialising changes the record: the Duplicate row's timing mode turns
        // from 1 to 2, and the failure message prints the original from the table.
        GameSettings s = c.s;
        InitCreateGamePage(dialog, s);
        EXPECT_EQ(EnabledPattern(), c.enabled)
            << s.mode << " " << s.timedGame << " " << c.s.timingMode;
        if (c.checkedTiming) {
            EXPECT_TRUE(Checked(c.checkedTiming));
        }
        // Applying makes the page let go of s before it goes out of scope at the end of this pass.
        ApplyCreateGamePage(dialog);
    }
}

TEST_F(GameSettingsPage, DefaultsShow25MinutesPerGameAnd3PerMove) {
    // With no keys the defaults apply: 1500000 / 60000 = 25 minutes and 180000 / 60000 = 3, both
    // with no seconds left over.
    WriteIni("");
    GameSettings s = {};
    ReadGameSettings(s);
    InitCreateGamePage(dialog, s);
    EXPECT_EQ(Spin(kPageGameMinutesSpin), 25);
    EXPECT_EQ(Spin(kPageGameSecondsSpin), 0);
    EXPECT_EQ(Spin(kPageTurnMinutesSpin), 3);
    EXPECT_EQ(Spin(kPageTurnSecondsSpin), 0);
    EXPECT_TRUE(Checked(kPageStandardRadio));
    EXPECT_FALSE(Checked(kPageTimedBox));
    SavePicture("game_settings_page.png", dialog);
}

TEST_F(GameSettingsPage, DuplicateForcesPerMoveAndStandardGetsItsTimingBack) {
    GameSettings s = {0, 0, 0, 1, 1, 180000, 1500000, 0};
    InitCreateGamePage(dialog, s);
    // The click saves per game as Standard's timing and then forces per move, so the record
    // changes although no timing radio was touched.
    Click(kPageDuplicateRadio);
    EXPECT_EQ(s.mode, kModeDuplicate);
    EXPECT_EQ(s.timingMode, kTimingTurnTime);
    EXPECT_EQ(EnabledPattern(), "010011");
    EXPECT_TRUE(Checked(kPagePerMoveRadio));
    // 16 is allowed only by the Duplicate range. Going back to Standard narrows the range to 2 to
    // 4, and the spin is expected to drop to 4 by itself.
    SetSpin(kPagePlayerCountSpin, 16);
    EXPECT_EQ(Spin(kPagePlayerCountSpin), 16) << "Duplicate takes up to 16 players";
    Click(kPageStandardRadio);
    EXPECT_EQ(s.timingMode, kTimingGameTime) << "Standard's own timing mode returns";
    EXPECT_EQ(EnabledPattern(), "111100");
    EXPECT_TRUE(Checked(kPagePerGameRadio));
    EXPECT_EQ(Spin(kPagePlayerCountSpin), 4) << "Standard takes up to 4";
}

TEST_F(GameSettingsPage, CancelRestoresTheChoicesAsRead) {
    // Mode 3 tells the two copies apart: the page's record becomes Standard at once, while the
    // saved choices keep the 3.
    GameSettings s = {0, 3, 1, 1, 1, 180000, 1500000, 0};
    InitCreateGamePage(dialog, s);
    EXPECT_EQ(s.mode, kModeStandard) << "an unknown mode shows Standard";
    EXPECT_TRUE(Checked(kPageRatedBox));
    Click(kPageDuplicateRadio);
    Click(kPageRatedBox);
    EXPECT_EQ(s.ratedGame, 0);
    // Restores into the very record the clicks changed, undoing mode, rated flag and the timing
    // mode that Duplicate had forced.
    GetCurrentGameSettings(s);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.ratedGame, 1);
    EXPECT_EQ(s.timingMode, kTimingGameTime);
}

// No click is made: initialisation alone corrects the record and checks Standard, so an OK
// straight after opening replaces the 3 in the ini with 0.
TEST_F(GameSettingsPage, UnknownModeIsWrittenBackAsStandard) {
    WriteIni("[Game]\r\nmode=3\r\n");
    GameSettings s = {};
    ReadGameSettings(s);
    InitCreateGamePage(dialog, s);
    ApplyCreateGamePage(dialog);
    EXPECT_EQ(IniValue("Game", "mode"), "0");
}

// Times entered and what OK stores, with the texts of the minimums.
TEST_F(GameSettingsPage, TimesBelowTheirMinimumsAreRaisedAndSaid) {
    // Each row uses one timing mode, and the other time must keep its starting value. 7:05 gives
    // 425000 and 1:10 gives 70000 without a message; 0:10 per move is raised to 30000, with the
    // seconds spin moved to 30.
    struct Case {
        int timing;
        int minutes, seconds;
        int32_t wantGame, wantTurn;
        int text; // 0 none
        int wantSpinSeconds;
    } cases[] = {
        {kTimingGameTime, 0, 45, 60000, 180000, kTextGameTimeRaised, 45},
        {kTimingGameTime, 7, 5, 425000, 180000, 0, 5},
        {kTimingTurnTime, 0, 10, 1500000, 30000, kTextTurnTimeRaised, 30},
        {kTimingTurnTime, 1, 10, 1500000, 70000, 0, 10},
    };
    for (const Case& c : cases) {
        // Messages from the row before would otherwise spoil the count of one or none.
        services::g_Shown.clear();
        GameSettings s = {0, 0, 0, 1, c.timing, 180000, 1500000, 0};
        InitCreateGamePage(dialog, s);
        bool perGame = c.timing == kTimingGameTime;
        SetSpin(perGame ? kPageGameMinutesSpin : kPageTurnMinutesSpin, c.minutes);
        SetSpin(perGame ? kPageGameSecondsSpin : kPageTurnSecondsSpin, c.seconds);
        ApplyCreateGamePage(dialog);
        EXPECT_EQ(s.gameTime, c.wantGame) << c.minutes << ":" << c.seconds;
        EXPECT_EQ(s.turnTime, c.wantTurn) << c.minutes << ":" << c.seconds;
        if (c.text) {
            ASSERT_EQ(services::g_Shown.size(), 1u);
            EXPECT_EQ(services::g_Shown[0], Text(c.text));
        } else {
            EXPECT_TRUE(services::g_Shown.empty());
        }
        EXPECT_EQ(Spin(perGame ? kPageGameSecondsSpin : kPageTurnSecondsSpin), c.wantSpinSeconds);
        GameSettings stored = {};
        ReadGameSettings(stored);
        // The ini holds whole seconds, so the expected time is cut to a multiple of 1000 before
        // comparing.
        EXPECT_EQ(stored.gameTime, c.wantGame / 1000 * 1000);
        EXPECT_EQ(stored.turnTime, c.wantTurn);
    }
}

TEST_F(GameSettingsPage, UntimedKeepsBothTimes) {
    // The times, 2:03 and 7:36, differ from the defaults, so a reset to them would be noticed as
    // well.
    GameSettings s = {0, 0, 0, 0, 1, 123000, 456000, 0};
    InitCreateGamePage(dialog, s);
    // Both entries are below their minimums; as the timed box is off, the spins are not read, so
    // nothing is raised and no message appears.
    SetSpin(kPageGameMinutesSpin, 0);
    SetSpin(kPageTurnSecondsSpin, 1);
    ApplyCreateGamePage(dialog);
    EXPECT_EQ(s.turnTime, 123000);
    EXPECT_EQ(s.gameTime, 456000);
    EXPECT_TRUE(services::g_Shown.empty());
}

TEST_F(GameSettingsPage, RatedGameTimingIsStandardTimedPerGame) {
    // Starts as the opposite of the result, Duplicate, untimed and per move, so each of the three
    // forced fields has to change.
    GameSettings s = {1, 1, 1, 0, 2, 45000, 1500000, 0};
    SetCurrentGameSettings(s);
    InitRatedGameTimingControls(dialog, s);
    // Zero minutes brings the time up to the 60000 minimum, and the minutes spin is then expected
    // to show 1.
    SetSpin(kPageGameMinutesSpin, 0);
    ApplyRatedGameTiming(dialog, s);
    EXPECT_EQ(s.mode, kModeStandard);
    EXPECT_EQ(s.timedGame, 1);
    EXPECT_EQ(s.timingMode, kTimingGameTime);
    EXPECT_EQ(s.gameTime, 60000);
    EXPECT_EQ(s.turnTime, 45000) << "the turn time is not touched";
    EXPECT_EQ(s.ratedGame, 1);
    EXPECT_EQ(Spin(kPageGameMinutesSpin), 1);
}

} // namespace
