// The rated-game dialog run modally over a main window: the opponents offered near the user, the
// remembered choice with its rating changes, the random opponent, the card, the game's time and
// the dialog without any personality.
#include <gtest/gtest.h>

#include "platform/win32/codepage.h"
#include "platform/win32/profile.h"
#include "play/game_settings.h"
#include "players/personality_chooser.h"
#include "players/players_test_support.h"
#include "players/rated_games.h"
#include "shell/random.h"
#include "shell/window_helpers.h"

namespace {

using namespace players_test;

const std::string kRatedCaption = Utf8ToCp1252("Jouer une partie classée");

// Each test starts with Bob connected at rating 1500, so the opponents the dialog may offer are
// those from 1100 to 1900. The expected lists and rating changes in the tests below are worked out
// from that number.
class RatedDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The remembered choice is one static object that outlives a test. It is reset here and
        // again in TearDown, so that an opponent chosen in one test is not preselected in the
        // next.
        GetRatedGameChoice() = RatedGameChoice{};
        WriteFile(program / "ZVDEFAULT.INI", "[settings]\r\n");
        char name[kUserNameSize] = "Bob";
        ASSERT_TRUE(CreateUserProfile(name, name, "", 1, 0, 1500, 30, 0, 1, nullptr));
        ASSERT_TRUE(ConnectUser("Bob"));
        services::MakeRoomGrids(15, 7);
        ASSERT_TRUE(OpenChampionshipRoom());
    }
    void TearDown() override {
        // Takes down what SetUp built in reverse order: the room is closed and the application's
        // pointer to it cleared before the room grids are freed.
        CloseChampionshipRoom();
        services::SetCurrentRoom(kNoRoom);
        GetApp()->m_currentRoom = nullptr;
        services::FreeRoomGrids();
        GetRatedGameChoice() = RatedGameChoice{};
        DialogFixture::TearDown();
    }
    void Add(const char* name, int kind, int rating) {
        PersonalityFixture f;
        f.fileName = std::string(name) + ".bmp";
        f.displayName = name;
        f.kind = kind;
        f.rating = rating;
        AddPersonality(f);
    }
    // Reads the combo box back in display order, so a comparison checks the sorting as well as the
    // contents.
    static std::vector<std::string> Lines(HWND d) {
        HWND box = GetDlgItem(d, kRatedOpponentBox);
        std::vector<std::string> lines;
        for (LRESULT i = 0; i < SendMessageA(box, CB_GETCOUNT, 0, 0); ++i) {
            char line[300] = "";
            SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        return lines;
    }
    // CB_SETCURSEL does not send CBN_SELCHANGE to the parent, so the notification is sent by hand.
    // Without it the dialog would not learn of the new line.
    static void Select(HWND d, int line) {
        HWND box = GetDlgItem(d, kRatedOpponentBox);
        SendMessageA(box, CB_SETCURSEL, line, 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(kRatedOpponentBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    }
};

// The ratings sit on both edges of the 400-point range around 1500: 1100 and 1900 are exactly 400
// away and stay, 1099 and 1901 are 401 away and drop out.
TEST_F(RatedDialogTest, TheOpponentsNearTheUserAndTheChoiceWithItsChanges) {
    Add("Bas", kPersonalityFixed, 1099);
    Add("Juste", kPersonalityFixed, 1100);
    Add("Haut", kPersonalityFixed, 1900);
    Add("Trop", kPersonalityFixed, 1901);
    Add("Nom", kPersonalityByName, 1500);
    std::snprintf(GetRatedGameChoice().opponent, 32, "Nom");
    WhenShown(LoadText2(kTextRatedCaption), [&](HWND d) {
        EXPECT_EQ(ItemText(d, kRatedUserRating), "1500");
        // Highest rating first. "Nom" shows no number because its kind is kPersonalityByName, yet
        // its place in the order still follows its rating.
        EXPECT_EQ(Lines(d), (std::vector<std::string>{"Haut (1900)", "Nom", "Juste (1100)"}));
        EXPECT_EQ(SendDlgItemMessageA(d, kRatedOpponentBox, CB_GETCURSEL, 0, 0), 1) << "the remembered opponent";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kRatedOk));
        EXPECT_EQ(SendDlgItemMessageA(d, kPageGameMinutesSpin, SKLR_MSG_SPIN_GET, 0, 0), 25);
        // Against an equal opponent the expected score is 0.5, so a win gives 1500 + 15 x 0.5 =
        // 1507.5, truncated to 1507: a change of 7.
        EXPECT_EQ(GetRatedGameChoice().changes[kOutcomeWin], 7);
        SavePicture("rated_game.png", d);
        Select(d, 0);
        // Choosing "Haut" must replace all the precomputed changes. With 1500 against 1900 the
        // expectation is 1/11, so a win gives 1513.6, or +13, and a loss 1498.6, or -2 after
        // truncation.
        EXPECT_EQ(GetRatedGameChoice().changes[kOutcomeWin], ComputeEloRating(1500, 1900, kOutcomeWin) - 1500);
        EXPECT_EQ(GetRatedGameChoice().changes[kOutcomeLoss], ComputeEloRating(1500, 1900, kOutcomeLoss) - 1500);
        SendDlgItemMessageA(d, kPageGameMinutesSpin, SKLR_MSG_SPIN_SET, 12, 0);
        Press(d, kRatedOk);
    });
    // The dialog is modal and this call returns only when it closes, so the steps have to be
    // registered with WhenShown beforehand. StepsDone then proves that they ran.
    EXPECT_EQ(ShowRatedGameDialog(), 1);
    EXPECT_TRUE(StepsDone());
    // The bare name is remembered, without the " (1900)" of its line, because the opponent is
    // later looked up by display name.
    EXPECT_STREQ(GetRatedGameChoice().opponent, "Haut");
    EXPECT_EQ(GetRatedGameChoice().opponentRating, 1900);
    EXPECT_EQ(GetChampionshipRequests().ratedGame, 1);
    GameSettings stored = {};
    ReadGameSettings(stored);
    EXPECT_EQ(stored.gameTime, 12 * 60000) << "the time is written to [Game]";
    EXPECT_EQ(GetChampionshipGameSettings()->gameTime, 12 * 60000);
    EXPECT_TRUE(GetRatedOpponentList().empty()) << "closing frees the list";
}

// Both personalities are within 400 points and so are listed, but only "Proche", 150 away, is
// within the 200 points of the random draw; "Loin" is 350 away.
TEST_F(RatedDialogTest, ARandomOpponentIsDrawnNearTheUserOrTheSelectedOneStays) {
    Add("Loin", kPersonalityFixed, 1850);
    Add("Proche", kPersonalityFixed, 1650);
    for (int draw = 0; draw < 2; ++draw) {
        WhenShown(LoadText2(kTextRatedCaption), [&](HWND d) {
            Select(d, 0);
            Press(d, kRatedRandomBox);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kRatedOpponentBox)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kRatedPersonalityButton)));
            Press(d, kRatedOk);
        });
        // The seed differs on each pass, but with a single candidate the result has to be the
        // same.
        LxSrand(static_cast<unsigned>(draw + 3));
        EXPECT_TRUE(ShowRatedGameDialog(main));
        EXPECT_TRUE(StepsDone());
        EXPECT_STREQ(GetRatedGameChoice().opponent, "Proche") << "the only one within 200 points";
        EXPECT_EQ(GetRatedGameChoice().changes[kOutcomeWin], ComputeEloRating(1500, 1650, kOutcomeWin) - 1500)
            << "the changes are the drawn opponent's";
    }
    // Nobody within 200 points: the selected opponent stays.
    fs::remove(program / "Data" / "Personalities" / "Proche.ZVP");
    // "Loin" is now the only line, and the remembered "Proche" no longer matches any. No line is
    // selected by hand here, so the dialog must have selected "Loin" by itself for it to be kept.
    WhenShown(LoadText2(kTextRatedCaption), [&](HWND d) {
        Press(d, kRatedRandomBox);
        Press(d, kRatedOk);
    });
    EXPECT_TRUE(ShowRatedGameDialog(main));
    EXPECT_TRUE(StepsDone());
    EXPECT_STREQ(GetRatedGameChoice().opponent, "Loin");
}

TEST_F(RatedDialogTest, ThePersonalityButtonShowsTheCardOfTheSelectedLine) {
    Add("Ada Lovelace", kPersonalityFixed, 1600);
    WhenShown(LoadText2(kTextRatedCaption), [&](HWND d) {
        // The card opens modally from inside the button press, so its own step has to be
        // registered before the press; otherwise nothing would close it.
        WhenShown(Utf8ToCp1252("Afficher Personnalité"), [&](HWND card) { Press(card, IDOK); });
        Press(d, kRatedPersonalityButton);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kRatedOk));
        Press(d, kRatedCancel);
    });
    EXPECT_FALSE(ShowRatedGameDialog(main));
    EXPECT_TRUE(StepsDone()) << "the card opened for a name with a blank";
}

TEST_F(RatedDialogTest, WithoutAnyPersonalityOkStaysDisabledAndCancelRestoresTheSettings) {
    // A mode set before the dialog opens serves as the marker: it must still be there after
    // Cancel.
    GetChampionshipGameSettings()->mode = kModeDuplicate;
    WhenShown(LoadText2(kTextRatedCaption), [&](HWND d) {
        EXPECT_TRUE(Lines(d).empty());
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kRatedOk)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kRatedPersonalityButton)));
        SavePicture("rated_game_nobody.png", d);
        Press(d, kRatedOk);
        EXPECT_TRUE(IsWindow(d)) << "a disabled OK does nothing";
        // IDCANCEL is the command that Escape produces in a dialog, so this covers a way out other
        // than the kRatedCancel button.
        SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(ShowRatedGameDialog(main));
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(GetChampionshipRequests().ratedGame, 0);
    EXPECT_EQ(GetChampionshipGameSettings()->mode, kModeDuplicate) << "the saved choices are back";
}

} // namespace
