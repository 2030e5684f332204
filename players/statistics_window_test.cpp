// The player statistics window run modally over a main window: its pages, the about text's
// ownership, the head-to-head records and the refresh message.
#include <gtest/gtest.h>

#include "platform/win32/codepage.h"
#include "platform/win32/commctrl.h"
#include "players/players_test_support.h"
#include "players/statistics.h"
#include "shell/window_helpers.h"

namespace {

using namespace players_test;

class StatisticsWindowTest : public DialogFixture {
protected:
    // Creates two profiles and connects Bob, so Anne's window shows someone else's profile and
    // Bob's shows the user's own. Anne alone gets results and opponents, which leaves Bob for the
    // empty list.
    void SetUp() override {
        DialogFixture::SetUp();
        for (const char* name : {"Anne", "Bob"}) {
            char buffer[kUserNameSize];
            std::snprintf(buffer, sizeof buffer, "%s", name);
            ASSERT_TRUE(CreateUserProfile(buffer, buffer, "Joue le soir.", 1, 0, 1620, 30, 0, 1, nullptr));
        }
        UserRecord r;
        ASSERT_EQ(ReadUserRecord("Anne", &r), kUserRecordRead);
        PlayRecord& rated = r.playRecords[kSlotRatedClassic];
        std::snprintf(rated.bestScoreDate, sizeof rated.bestScoreDate, "12/31/05 23:59:59");
        rated.bestScore = 412;
        rated.wins = 3;
        std::snprintf(rated.bestWord, sizeof rated.bestWord, "QUARTZ");
        r.playRecords[kSlotPlayClassic].wins = 7;
        r.playRecords[kSlotPlayDuplicate].losses = 2;
        // The scores above are set on r before these two calls, the last ones here that are given
        // the record. One win and one draw let the list lines be told apart.
        ASSERT_TRUE(RecordOpponentResult(&r, "Zelvanor", kOutcomeWin));
        ASSERT_TRUE(RecordOpponentResult(&r, "Perrine", kOutcomeDraw));
        ASSERT_TRUE(ConnectUser("Bob"));
    }
    // The pages by what they hold: the profile's name; the results with the head-to-head button
    // hidden (the play room) or not (the championship).
    static HWND Page(HWND window, int index) {
        HWND tab = GetDlgItem(window, kStatisticsTab);
        // Walks the tab control's direct children. Their order can't stand for the tab index,
        // because showing a page moves it to the top.
        for (HWND page = FindWindowExA(tab, nullptr, nullptr, nullptr); page;
             page = FindWindowExA(tab, page, nullptr, nullptr)) {
            HWND button = GetDlgItem(page, kPageOpponentsButton);
            // Reads the button's own style bit. IsWindowVisible would also be false for a button
            // whose page is hidden, and the championship page would then pass for the play room.
            const bool buttonShown = button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE);
            // The name control marks the profile page, so it is tested first. Of the two results
            // pages, the one with its button shown is the championship.
            const int kind = GetDlgItem(page, kPageName) ? 0 : buttonShown ? 2 : 1;
            if (kind == index) return page;
        }
        return nullptr;
    }
    // Setting the selection by message does not notify the parent, so the notification a click
    // would cause is sent by hand. The order matters: the window asks the control for its
    // selection when notified.
    static void ChooseTab(HWND window, int index) {
        HWND tab = GetDlgItem(window, kStatisticsTab);
        SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR header = {tab, static_cast<UINT_PTR>(kStatisticsTab), TCN_SELCHANGE};
        SendMessageA(window, WM_NOTIFY, kStatisticsTab, reinterpret_cast<LPARAM>(&header));
    }
    static std::string Results(HWND page) { return ItemText(page, kPageResults); }
};

// The steps are set up before ShowStatistics is called, because that call returns only once the
// window has closed. They go through the three tabs in turn and then open the head-to-head dialog
// from the last.
TEST_F(StatisticsWindowTest, AnotherProfilesPagesAndItsHeadToHeadRecords) {
    WhenShown("Profil du joueur - Anne", [&](HWND d) {
        HWND profile = Page(d, 0);
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(IsWindowVisible(profile));
        EXPECT_EQ(ItemText(profile, kPageName), "Anne");
        EXPECT_EQ(ItemText(profile, kPageLanguage), Utf8ToCp1252("Français"));
        EXPECT_EQ(ItemText(profile, kPageRating), "1620");
        EXPECT_EQ(ItemText(profile, kPageKind), "Human");
        EXPECT_EQ(GetWindowLongA(GetDlgItem(profile, kPageAbout), GWL_STYLE) & ES_READONLY, ES_READONLY)
            << "another profile's about text is read-only";
        SavePicture("statistics_profile.png", d);
        HWND tab = GetDlgItem(d, kStatisticsTab);
        // The three captions are read back from the control, which shows that the tabs stand in
        // the order of the pages.
        for (int i : {0, 1, 2}) {
            char caption[32] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = caption;
            item.cchTextMax = sizeof caption;
            SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(std::string(caption), LoadText2(i == 0 ? 2407 : i == 1 ? 2963 : 2408)) << i;
        }

        ChooseTab(d, 1);
        HWND play = Page(d, 1);
        EXPECT_TRUE(IsWindowVisible(play));
        EXPECT_FALSE(IsWindowVisible(profile));
        // A count of one shows that opening the window on its first tab made no tab sound.
        EXPECT_EQ(services::CountSounds("SMenCli1.wav"), 1);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(play, kPageOpponentsButton)));
        // The 7 is the wins set in the classic play slot.
        EXPECT_NE(Results(play).find("7"), std::string::npos);
        SavePicture("statistics_play_room.png", d);

        ChooseTab(d, 2);
        HWND rated = Page(d, 2);
        const std::string text = Results(rated);
        // The stored date is 12/31/05, so finding the reordered form and not the stored one proves
        // that the page went through the date formatting.
        EXPECT_NE(text.find("31/12/05"), std::string::npos) << "MM/DD/YY shown as DD/MM/YY:\n" << text;
        EXPECT_EQ(text.find("12/31/05"), std::string::npos);
        EXPECT_NE(text.find("QUARTZ"), std::string::npos);
        EXPECT_EQ(text.find("DUPLICATE"), std::string::npos);
        SavePicture("statistics_championship.png", d);
        // Set up before the button is pressed, since the press opens a second modal dialog that
        // must be closed from within these steps.
        WhenShown(Utf8ToCp1252("Stats des parties notées"), [&](HWND h) {
            EXPECT_EQ(ItemText(h, kOpponentsName), "Anne");
            EXPECT_EQ(ItemText(h, kOpponentsRating), "1620");
            HWND list = GetDlgItem(h, kOpponentsList);
            // One entry for each opponent recorded in SetUp, in the order they were added.
            ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
            char line[64];
            SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ(line, "Zelvanor (+1 -0 =0)");
            SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
            EXPECT_STREQ(line, "Perrine (+0 -0 =1)");
            SavePicture("statistics_opponents.png", h);
            Press(h, IDOK);
        });
        // Both presses follow the nested steps: the first opens the head-to-head dialog, and the
        // second closes the statistics window so that ShowStatistics can return.
        Press(rated, kPageOpponentsButton);
        Press(d, IDOK);
    });
    EXPECT_EQ(ShowStatistics(main, nullptr, "Anne"), 0);
    EXPECT_TRUE(StepsDone());
}

TEST_F(StatisticsWindowTest, TheConnectedUsersAboutTextChangesAtOnceAndTheWindowRefreshes) {
    WhenShown("Profil du joueur - Bob", [&](HWND d) {
        HWND profile = Page(d, 0);
        HWND about = GetDlgItem(profile, kPageAbout);
        // Bob is connected, so the same box that was read-only for Anne must accept typing.
        EXPECT_EQ(GetWindowLongA(about, GWL_STYLE) & ES_READONLY, 0) << "the user's own text is writable";
        EXPECT_EQ(SendMessageA(about, EM_GETLIMITTEXT, 0, 0), kUserAboutLength);
        SetWindowTextA(about, "Nouveau texte");
        // The change notification is sent explicitly, so the test does not depend on the control
        // sending one when its text is set by the program.
        SendMessageA(profile, WM_COMMAND, MAKEWPARAM(kPageAbout, EN_CHANGE), reinterpret_cast<LPARAM>(about));
        // Checked while the window is still open: the text must reach the connected user's record
        // without waiting for OK.
        EXPECT_STREQ(GetCurrentUserRecord()->about, "Nouveau texte") << "before the window closes";
        // A window in pane slot 18 hears the refresh of a changed record.
        HWND panes[36] = {};
        panes[0] = main;
        // The refresh finds its target through this slot, so the open dialog is entered there
        // before the call.
        panes[PANE_STATISTICS] = d;
        services::RegisterPaneWindows(panes);
        // The change is made to a copy, not to the connected user's record. The new rating can
        // therefore reach the page only through the message.
        UserRecord changed = *GetCurrentUserRecord();
        changed.playRecords[kSlotRatedClassic].rating = 1777;
        RefreshStatisticsWindow(&changed);
        // Read straight after the call, which works because the refresh is sent and handled before
        // it returns.
        EXPECT_EQ(ItemText(profile, kPageRating), "1777");
        Press(d, IDOK);
    });
    ShowStatistics(main, nullptr, "Bob");
    EXPECT_TRUE(StepsDone());
}

// Bob has no opponents recorded, so the dialog must still open, with no lines, and close normally.
TEST_F(StatisticsWindowTest, AProfileWithoutOpponentsShowsAnEmptyList) {
    WhenShown("Profil du joueur - Bob", [&](HWND d) {
        WhenShown(Utf8ToCp1252("Stats des parties notées"), [&](HWND h) {
            EXPECT_EQ(SendDlgItemMessageA(h, kOpponentsList, LB_GETCOUNT, 0, 0), 0);
            Press(h, IDOK);
        });
        // The head-to-head button is on the championship page, so that tab is chosen before the
        // press.
        ChooseTab(d, 2);
        Press(Page(d, 2), kPageOpponentsButton);
        Press(d, IDOK);
    });
    ShowStatistics(main, nullptr, "Bob");
    EXPECT_TRUE(StepsDone());
}

} // namespace
