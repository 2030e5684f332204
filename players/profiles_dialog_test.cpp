// The profiles dialog, the new-profile dialog with its level presets and the profile editor, run
// modally over a main window and driven by their controls' notifications.
#include "players/profiles_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/skinlor/skinlor.h"
#include "platform/win32/codepage.h"
#include "platform/win32/profile.h"
#include "players/players_test_support.h"
#include "players/statistics.h"
#include "shell/cursor_manager.h"
#include "shell/layout_file.h"
#include "shell/window_helpers.h"

namespace {

using namespace players_test;

// Checks three modal dialogs by acting inside them while the call that shows them is still
// blocked. Each test makes its profiles in the store, registers steps by window caption with
// WhenShown, then opens a dialog; a step presses controls and must end by closing the window or
// opening the next one. StepsDone then confirms that the steps ran, since a step that was never
// reached would otherwise hide its checks. Results are read from the dialog's return value, the
// stored user record and the message texts gathered in services::g_Shown.
const std::string kProfilesCaption = "Profils";
const std::string kNewProfileCaption = Utf8ToCp1252("Créer un nouveau profil");

class ProfilesDialogTest : public DialogFixture {
protected:
    // A profile made by the store, as the dialog would.
    void MakeProfile(const char* name, int rating = 1500, int age = 30, int sex = 0, int level = 1) {
        // The name goes through a local array of the store's own size, so a longer literal is cut
        // to kUserNameSize - 1 characters instead of running past it.
        char buffer[kUserNameSize];
        std::snprintf(buffer, sizeof buffer, "%s", name);
        // A failed ASSERT leaves only this helper, not the calling test, so the test's later
        // checks still run without the profile.
        ASSERT_TRUE(CreateUserProfile(buffer, buffer, "Joue le soir.", 1, 0, rating, age, sex, level, nullptr));
    }
};

// With no profile in the store, the four commands that act on a selected profile must be disabled.
// With nobody connected, the way out is Quit rather than Cancel, two separate buttons of which one
// is visible.
TEST_F(ProfilesDialogTest, FirstStartOffersQuitAndNoProfileCommand) {
    WhenShown(kProfilesCaption, [&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, kProfileList, LB_GETCOUNT, 0, 0), 0);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kProfilesQuit)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kProfilesCancelled)));
        for (int id : {kProfileConnect, kProfileDelete, kProfileStats, kProfileEdit})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << id;
        EXPECT_EQ(ItemText(d, kProfileRating), "");
        SavePicture("profiles_first_start.png", d);
        Press(d, kProfilesQuit);
    });
    EXPECT_EQ(ShowProfilesDialog(main), kProfilesQuit);
    EXPECT_TRUE(StepsDone());
}

// Selects a name in the list as a click of the user does.
void SelectInList(HWND dialog, const char* name) {
    HWND list = GetDlgItem(dialog, kProfileList);
    // A start of -1 searches the list from its top. LB_SELECTSTRING matches by prefix, so a test's
    // names must not begin with one another.
    SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    // Selecting by message does not make the list box notify its parent, as a click would. Without
    // this hand-sent LBN_SELCHANGE the card would go on showing the previous profile.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kProfileList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::string Selected(HWND dialog) {
    HWND list = GetDlgItem(dialog, kProfileList);
    char name[64] = "";
    // With nothing selected the index is LB_ERR, LB_GETTEXT fails and the empty string is
    // returned. The message takes no buffer size, so listed names have to stay shorter than the
    // array.
    SendMessageA(list, LB_GETTEXT, SendMessageA(list, LB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(name));
    return name;
}

TEST_F(ProfilesDialogTest, TheCardFollowsTheSelectionFromTheLastUser) {
    MakeProfile("Anne", 1700);
    MakeProfile("Bob", 1500, 41, 1, 2);
    // Has to be written before the dialog opens, because the first selection is made by the time
    // the step runs.
    WritePrivateProfileStringA("settings", "LastUser", "Bob", GetGlobalIniPath());
    WhenShown(kProfilesCaption, [&](HWND d) {
        EXPECT_EQ(Selected(d), "Bob") << "the last user is selected while nobody is connected";
        EXPECT_EQ(ItemText(d, kProfileRating), "1500");
        EXPECT_EQ(ItemText(d, kProfileBestRating), "1500");
        EXPECT_EQ(ItemText(d, kProfileAbout), "Joue le soir.");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kProfileOnlineRating)));
        for (int id : {kProfileConnect, kProfileDelete, kProfileStats, kProfileEdit})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, id))) << id;
        SavePicture("profiles_card.png", d);
        SelectInList(d, "Anne");
        EXPECT_EQ(ItemText(d, kProfileRating), "1700");
        // IDCANCEL is what the dialog manager sends for Escape or the close box. Nobody is
        // connected here, so the expected result is kProfilesQuit and not kProfilesCancelled.
        SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(ShowProfilesDialog(main), kProfilesQuit) << "the close box answers as the button shown";
    EXPECT_TRUE(StepsDone());
}

// The main window's cursor when the last message box came up; the box is accepted.
int s_nCursorAtBox = -1;
// Samples the cursor while the box is up, the only moment the busy state can be seen from outside.
// IDOK is posted, not sent, so the box handles it in its own message loop after this observer has
// returned; a box that isn't modal gets no answer.
void AcceptBoxNotingTheCursor(HWND box, const char* text, UINT, BOOL modal) {
    services::g_Shown.push_back(text);
    s_nCursorAtBox = GetClassCursorIndex(GetPaneWindow(PANE_MAIN_WINDOW));
    if (modal) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(ProfilesDialogTest, ConnectingDeletingAndTheConnectedUsersLimits) {
    MakeProfile("Anne");
    MakeProfile("Bob");
    MakeProfile("Chloe");
    // Bob's layout was saved on a larger desktop: its question comes up while the layout is read.
    std::ofstream(Users() / "Bob" / "Bob.lay", std::ios::binary) << "[Desktop]\r\nwidth=4096\r\nheight=768\r\n";
    // The variable outlives a test, so it is reset to a value that is no cursor index; a box that
    // never appeared then can't pass as CURSOR_BUSY.
    s_nCursorAtBox = -1;
    SetMessageBoxObserver(AcceptBoxNotingTheCursor);
    WhenShown(kProfilesCaption, [&](HWND d) {
        SelectInList(d, "Bob");
        Press(d, kProfileConnect);
    });
    EXPECT_EQ(ShowProfilesDialog(main), kProfilesConnected);
    // The steps below answer boxes through services::g_Answers, which AcceptBoxNotingTheCursor
    // does not consult. The texts gathered so far must survive this call, as the next checks read
    // the last one.
    services::PrepareShell();
    ASSERT_STREQ(GetCurrentUserRecord()->name, "Bob");
    ASSERT_FALSE(services::g_Shown.empty());
    // The question recommends the resolution the layout was saved at.
    EXPECT_NE(services::g_Shown.back().find("Cette mise en page"), std::string::npos);
    EXPECT_NE(services::g_Shown.back().find("de 4096 x 768."), std::string::npos) << services::g_Shown.back();
    EXPECT_EQ(s_nCursorAtBox, CURSOR_BUSY) << "busy while the user's layout was read";
    EXPECT_EQ(GetClassCursorIndex(main), CURSOR_ARROW) << "the busy cursor went with the connection";

    WhenShown(kProfilesCaption, [&](HWND d) {
        EXPECT_EQ(Selected(d), "Bob") << "the connected user is selected";
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kProfilesCancelled)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kProfilesQuit)));
        // Bob is both selected and connected, so Delete and Edit each end in a message instead of
        // acting, and the dialog stays open for the following steps.
        Press(d, kProfileDelete);
        EXPECT_EQ(services::g_Shown.back(), LoadText2(2428)) << "the connected user stays";
        Press(d, kProfileEdit);
        EXPECT_EQ(services::g_Shown.back(), LoadText2(3009));
        // The last entry deleted: the new last entry is selected.
        SelectInList(d, "Chloe");
        // The answer must be in place before the press, because the question opens and closes
        // while Press is still running.
        services::g_Answers = {IDNO};
        Press(d, kProfileDelete);
        EXPECT_TRUE(fs::exists(UserFile("Chloe"))) << "declined";
        services::g_Answers = {IDYES};
        Press(d, kProfileDelete);
        EXPECT_FALSE(fs::exists(Users() / "Chloe"));
        // Three profiles less Chloe leaves Anne and Bob. Bob, now the last line, takes over the
        // selection.
        EXPECT_EQ(SendDlgItemMessageA(d, kProfileList, LB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(Selected(d), "Bob");
        Press(d, kProfilesCancelled);
    });
    EXPECT_EQ(ShowProfilesDialog(main), kProfilesCancelled);
    EXPECT_TRUE(StepsDone());
    // The expected question is built from the text resource by putting the name in place of its
    // %s. All gathered texts are searched, so its position among them doesn't matter.
    std::string question = LoadText2(2431);
    EXPECT_NE(std::find(services::g_Shown.begin(), services::g_Shown.end(),
                        question.replace(question.find("%s"), 2, "Chloe")),
              services::g_Shown.end());
}

// Creating a profile selects it but does not connect it, which is why the closing result is still
// kProfilesQuit. The two profiles steps share a caption and are used in the order registered: the
// first opens the new-profile dialog, the second sees the list afterwards.
TEST_F(ProfilesDialogTest, ANewProfileTakesItsLevelsPresetAndComesBackSelected) {
    MakeProfile("Anne");
    WhenShown(kProfilesCaption, [&](HWND d) { Press(d, kProfileNew); });
    WhenShown(kNewProfileCaption, [&](HWND d) {
        EXPECT_EQ(ItemText(d, kNewProfileRating), "1500");
        EXPECT_EQ(SendDlgItemMessageA(d, kNewProfileAge, SKLR_MSG_SPIN_GET, 0, 0), kDefaultUserAge);
        EXPECT_EQ(IsDlgButtonChecked(d, kLevelRegular), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kNewProfileMan), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kNewProfileFrench), BST_CHECKED);
        // Each level shows its preset at the next click.
        for (int level : {kLevelNovice, kLevelWithFriends, kLevelRegular, kLevelClub}) {
            // Club comes last in the loop, so its preset of 2000 and its level 3 are what the
            // created record must hold. Regular, checked at the start, has lost its mark by its
            // turn and therefore counts as a change too.
            Press(d, level);
            EXPECT_EQ(ItemText(d, kNewProfileRating), std::to_string(LevelPresetRating(level))) << level;
        }
        Press(d, kNewProfileWoman);
        // Outer blanks are dropped and the case is normalised, giving "Luciole". The typed text is
        // exactly kTypedNameLength long: two blanks, seven letters, one blank.
        SetDlgItemTextA(d, kNewProfileName, "  lUCIOLE ");
        SetDlgItemTextA(d, kNewProfileAbout, Utf8ToCp1252("Aime les mots longs.").c_str());
        SavePicture("new_profile.png", d);
        Press(d, kNewProfileCreate);
    });
    WhenShown(kProfilesCaption, [&](HWND d) {
        EXPECT_EQ(Selected(d), "Luciole") << "the new profile is selected";
        Press(d, kProfilesQuit);
    });
    EXPECT_EQ(ShowProfilesDialog(main), kProfilesQuit);
    EXPECT_TRUE(StepsDone());
    UserRecord r;
    ASSERT_EQ(ReadUserRecord("Luciole", &r), kUserRecordRead);
    EXPECT_STREQ(r.displayName, "Luciole");
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.sex, 1);
    EXPECT_EQ(r.language, 1);
    EXPECT_EQ(r.age, kDefaultUserAge);
    EXPECT_STREQ(r.about, "Aime les mots longs.");
    // The initial rating is not confined to the classic slot: each play record of a new user
    // starts from it.
    for (int slot = 0; slot < kPlayRecordSlots; ++slot) EXPECT_EQ(PlayRecordSlot(r, slot).rating, 2000) << slot;
    EXPECT_EQ(services::CountSounds("SOptSel1.wav"), 5) << "four level changes and one of sex";
}

TEST_F(ProfilesDialogTest, RefusedNamesKeepTheDialogOpenAndMakeNothing) {
    MakeProfile("Bob");
    // Pairs a typed name with the text that refuses it: blanks only, a leading dot after a blank,
    // a character Windows forbids in file names, Bob in another case, and a reserved device name.
    // The last text is rebuilt by replacing its first two characters with the name as typed.
    struct Case {
        const char* typed;
        std::string shown;
    } cases[] = {
        {"   ", LoadText2(2430)},
        {" .abc", LoadText2(2436)},
        {"a*b", LoadText2(2432)},
        {"bOB", LoadText2(2427)},
        {"com1", "com1" + std::string(LoadText2(2167)).substr(2)},
    };
    // Registered first though its window comes second: a step waits for its own caption, so the
    // profiles step below can open the dialog this one handles.
    WhenShown(kNewProfileCaption, [&](HWND d) {
        for (const Case& c : cases) {
            SetDlgItemTextA(d, kNewProfileName, c.typed);
            Press(d, kNewProfileCreate);
            ASSERT_FALSE(services::g_Shown.empty()) << c.typed;
            EXPECT_EQ(services::g_Shown.back(), c.shown) << c.typed;
            EXPECT_TRUE(IsWindow(d)) << c.typed;
        }
        Press(d, IDCANCEL);
    });
    // The dialog checks its duplicates against the profiles dialog's list: open it over that one.
    WhenShown(kProfilesCaption, [&](HWND d) { Press(d, kProfileNew); });
    WhenShown(kProfilesCaption, [&](HWND d) { Press(d, kProfilesQuit); });
    ShowProfilesDialog(main);
    EXPECT_TRUE(StepsDone());
    std::vector<std::string> names;
    // Bob alone remains, so none of the five refusals left a profile behind.
    EXPECT_EQ(ListProfiles(&names, 200, false), 1);
}

// Values outside the range are pulled to the nearer bound, 5 to 6 and 120 to 99, while the bounds
// themselves are kept.
TEST_F(ProfilesDialogTest, TheAgeSpinHoldsSixToNinetyNine) {
    WhenShown(kNewProfileCaption, [&](HWND d) {
        HWND spin = GetDlgItem(d, kNewProfileAge);
        struct Case {
            int set, held;
        } cases[] = {{5, kYoungestUser}, {6, 6}, {99, 99}, {120, kOldestUser}};
        for (const Case& c : cases) {
            SendMessageA(spin, SKLR_MSG_SPIN_SET, c.set, 0);
            EXPECT_EQ(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0), c.held) << c.set;
        }
        EXPECT_EQ(SendDlgItemMessageA(d, kNewProfileAbout, EM_GETLIMITTEXT, 0, 0), kUserAboutLength);
        Press(d, IDCANCEL);
    });
    EXPECT_FALSE(ShowNewProfileDialog(main));
    EXPECT_TRUE(StepsDone());
}

TEST_F(ProfilesDialogTest, TheEditorChangesOnlyAgeAndAboutAndOnlyAfterYes) {
    MakeProfile("Anne", 1800, 30, 1, 3);
    // The whole file is kept as text, so a declined edit that rewrote even one field would show.
    const std::string before = ReadFile(UserFile("Anne"));
    auto edit = [&](int answer) {
        WhenShown(kProfilesCaption, [&](HWND d) { Press(d, kProfileEdit); });
        // The answer is captured by value and the rest by reference, which holds because the step
        // runs inside ShowProfilesDialog, before edit returns.
        WhenShown("Editer profil", [&, answer](HWND d) {
            EXPECT_EQ(ItemText(d, kNewProfileName), "Anne");
            EXPECT_EQ(ItemText(d, kNewProfileRating), "1800");
            EXPECT_EQ(IsDlgButtonChecked(d, kLevelClub), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(d, kNewProfileWoman), BST_CHECKED);
            for (int id : {kLevelClub, kNewProfileWoman, kNewProfileFrench}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id)));
            // The name is read-only, whereas the option buttons above are disabled.
            EXPECT_EQ(GetWindowLongA(GetDlgItem(d, kNewProfileName), GWL_STYLE) & ES_READONLY, ES_READONLY);
            SendDlgItemMessageA(d, kNewProfileAge, SKLR_MSG_SPIN_SET, 44, 0);
            SetDlgItemTextA(d, kNewProfileAbout, "Autre texte");
            if (answer == IDYES) SavePicture("profile_editor.png", d);
            services::g_Answers = {answer};
            Press(d, kProfileEditorOk);
        });
        WhenShown(kProfilesCaption, [&](HWND d) { Press(d, kProfilesQuit); });
        ShowProfilesDialog(main);
        EXPECT_TRUE(StepsDone());
    };
    // The refusal has to come first: after the accepted edit the file no longer equals the text
    // saved in before.
    edit(IDNO);
    EXPECT_EQ(ReadFile(UserFile("Anne")), before) << "declined: nothing written";
    edit(IDYES);
    UserRecord r;
    ASSERT_EQ(ReadUserRecord("Anne", &r), kUserRecordRead);
    EXPECT_EQ(r.age, 44);
    EXPECT_STREQ(r.about, "Autre texte");
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.playRecords[kSlotRatedClassic].rating, 1800);
}

} // namespace
