// Tests of the room buttons: where each set stands on the board window, the Menu button, the
// commands a chosen mode refuses, and the keys of the mode information boxes.
#include "view/room_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/room_test_support.h"

namespace {

// Runs the room buttons against a real board window in the play room, whose client centre each
// test can measure from. The layout tests create a set and compare the tops of its buttons with
// fixed offsets from that centre. The command tests send WM_COMMAND to the board window, so a
// click takes the same path as in the program, and then look at the room, the game and the sounds
// played. The box tests set the game's fields or the settings file and check which key is used and
// what is written back.
class RoomButtonsTest : public room_test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        ASSERT_TRUE(SwitchRoom(kRoomPlay));
        ASSERT_NE(g_hBoardWnd, nullptr);
        RECT client;
        GetClientRect(g_hBoardWnd, &client);
        cx = client.right / 2;
        cy = client.bottom / 2;
    }
    void TearDown() override {
        DestroyRoomButtons(g_hBoardWnd);
        DestroyMenuButton(g_hBoardWnd);
        RoomFixture::TearDown();
    }
    // The top edge of a button in the board window, or a very large number for none.
    int Top(HWND button) {
        // No expected top comes near this value, so a missing button shows up as a failed
        // comparison instead of a crash.
        if (!button) return 1 << 30;
        RECT r;
        GetWindowRect(button, &r);
        POINT p = {r.left, r.top};
        // GetWindowRect gives screen coordinates, while the layout works in those of the board
        // window.
        ScreenToClient(g_hBoardWnd, &p);
        // Each call also checks the column's left edge and the button's size, so the tests that
        // use it need not.
        EXPECT_EQ(p.x, cx - kRoomButtonWidth / 2);
        EXPECT_EQ(r.right - r.left, kRoomButtonWidth);
        EXPECT_EQ(r.bottom - r.top, kRoomButtonHeight);
        return p.y;
    }
    int cx = 0, cy = 0;
};

// The offsets come from the 70 high buttons and the pitch of 86. Three buttons stand at -35 - 86 =
// -121, -35 and 51. Six are shifted by half a pitch, so the fourth stands at -35 + 43 = 8 and the
// first at 8 - 258 = -250.
TEST_F(RoomButtonsTest, EachSetFormsACentredColumnWithBackBelow) {
    struct Case {
        const char* what;
        void (*create)(HWND);
        std::vector<int> tops; // places 1 to 5 that hold a button, then Back, relative to cy
    } cases[] = {
        {"play room", CreatePlayRoomButtons, {-250, -164, -78, 8, 94, 180}},
        {"championship room", CreateChampionshipButtons, {-121, -35, 51}},
        {"class room (no button in place 4)",
         [](HWND w) { CreateClassRoomButtons(w, 0); }, {-207, -121, -35, 51, 137}},
        {"network room", [](HWND w) { CreateNetworkRoomButtons(w); }, {-121, -35, 51}},
    };
    for (const Case& c : cases) {
        // The play and network sets do not clear the tables themselves; buttons left from the
        // previous case would spoil the count and the centring.
        DestroyRoomButtons(g_hBoardWnd);
        c.create(g_hBoardWnd);
        std::vector<int> tops;
        for (int place = 1; place <= 5; ++place)
            if (HWND b = GetRoomButton(place)) tops.push_back(Top(b) - cy);
        tops.push_back(Top(GetRoomButton(kBackButton)) - cy);
        EXPECT_EQ(tops, c.tops) << c.what;
    }
    // The network room is the last case, so its set is the one on record.
    EXPECT_EQ(g_nRoomButtonSet, kRoomButtonsNetwork);
}

TEST_F(RoomButtonsTest, TheTutorialPageStacksItsFiveButtonsFromTwoPitchesAbove) {
    CreateClassRoomButtons(g_hBoardWnd, 1);
    EXPECT_EQ(GetRoomContext(kRoomClass)->menu, -2) << "the tutorial page's marker";
    // The middle entry, 2, is centred at -35; the first stands at -35 - 172 = -207 and the last at
    // 137.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Top(GetTutorialPageButton(i)) - cy, -35 + 86 * (i - 2)) << i;
    // This page's Back is entry 4 of the tutorial table, so place 0 of the main table must be
    // empty.
    EXPECT_EQ(GetRoomButton(kBackButton), nullptr);
}

TEST_F(RoomButtonsTest, TheMenuButtonSitsInTheBottomRightCorner) {
    HWND menu = CreateMenuButton();
    ASSERT_NE(menu, nullptr);
    RECT client, r;
    GetClientRect(g_hBoardWnd, &client);
    GetWindowRect(menu, &r);
    POINT p = {r.left, r.top};
    ScreenToClient(g_hBoardWnd, &p);
    EXPECT_EQ(p.x, client.right - 100);
    EXPECT_EQ(p.y, client.bottom - 55);
    EXPECT_EQ(GetDlgCtrlID(menu), kMenuButton);
    // The board window moved: the button follows.
    SetWindowPos(g_hBoardWnd, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(menu, &r);
    p = {r.left, r.top};
    ScreenToClient(g_hBoardWnd, &p);
    // 900 - 100, and below it 700 - 55: the size given to the window is also its client size. No
    // layout call is made here, so the resize itself has to trigger it.
    EXPECT_EQ(p.x, 800);
    EXPECT_EQ(p.y, 645);
}

TEST_F(RoomButtonsTest, ABackOrModeButtonDoesNothingWhileAModeIsChosen) {
    CreatePlayRoomButtons(g_hBoardWnd);
    // The sub-mode alone must count as a chosen mode, as the anagram mode leaves the type at none.
    game->m_nSubMode = kSubModeAnagram;
    SendMessageA(g_hBoardWnd, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
    EXPECT_EQ(game->m_nGameType, kGameTypeNone) << "no second mode";
    SendMessageA(g_hBoardWnd, WM_COMMAND, MAKEWPARAM(kBackButton, BN_CLICKED), 0);
    EXPECT_EQ(GetCurrentRoom(), kRoomPlay) << "Back is refused too";
    // Both clicks were refused, yet both are heard, because the sound is played before the checks.
    EXPECT_EQ(room_test::CountSounds("SMenCli1.wav"), 2);
}

TEST_F(RoomButtonsTest, BackInTheClassRoomActsOnlyOnAButtonPage) {
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    ASSERT_TRUE(SwitchRoom(kRoomClass));
    // With type and sub-mode cleared, the page marker is what decides about Back in this test.
    game->m_nGameType = kGameTypeNone;
    game->m_nSubMode = kSubModeStandard;
    GetRoomContext(kRoomClass)->menu = 2; // the library is being opened
    SendMessageA(g_hBoardWnd, WM_COMMAND, MAKEWPARAM(kBackButton, BN_CLICKED), 0);
    EXPECT_EQ(GetCurrentRoom(), kRoomClass);
    GetRoomContext(kRoomClass)->menu = -1;
    SendMessageA(g_hBoardWnd, WM_COMMAND, MAKEWPARAM(kBackButton, BN_CLICKED), 0);
    EXPECT_EQ(GetCurrentRoom(), kRoomLobby);
    // Back resets the marker before it leaves the room.
    EXPECT_EQ(GetRoomContext(kRoomClass)->menu, 0);
}

TEST_F(RoomButtonsTest, EachModeHasItsInformationKeys) {
    struct Case {
        int room, type, subMode, listKind;
        const char* setUpKey;
        int setUpText;
        const char* firstKey;
        int firstText;
    } cases[] = {
        {kRoomPlay, kGameClassic, kSubModeStandard, 0, "Standard Set Up", 3087, "First Time", 3035},
        {kRoomPlay, kGameClassic, kSubModeJoker, 0, "Standard Set Up", 3087, "First Time jocker", 3045},
        {kRoomPlay, kGameClassic, 5, 0, "Standard Set Up", 3087, "First Time 7/8", 3044},
        {kRoomPlay, kGameClassic, kSubModeBlitz, 0, "Standard Set Up", 3087, "First Time Blitz", 3107},
        {kRoomPlay, kGameDuplicate, kSubModeStandard, 0, "Duplicate Set Up", 3088, "First Time", 3035},
        {kRoomPlay, kGameTypeNone, kSubModeAnagram, 0, "Anagram Set Up", 3089, "First Time anagram", 3047},
        {kRoomPlay, kGameTypeNone, kSubModeConundrum, 0, "Conundrum Set Up", 3090, "First Time conundrum", 3048},
        {kRoomPlay, kGameCrossAgrams, kSubModeStandard, 0, "Crossagrams Set Up", 3091, "First Time crossagrams", 3046},
        {kRoomNetwork, kGameClassic, kSubModeStandard, 0, "LAN Set Up", 3092, "First Time", 3035},
        {kRoomChampionship, kGameClassic, kSubModeStandard, 0, "Tournament Info", 3093, "First Time", 3035},
        {kRoomClass, kGameRules, kSubModeStandard, 0, nullptr, 0, "Do not show tutorial info", 3064},
        {kRoomClass, kGameExercises, kSubModeStandard, 0, nullptr, 0, "Do not show exercice info", 3059},
        {kRoomClass, kGameHints, kSubModeStandard, 0, nullptr, 0, "Do not show hints info", 3060},
        {kRoomClass, kGameClassic, kSubModeStandard, 1, nullptr, 0, "Do not show commented games info", 3061},
        {kRoomClass, kGameClassic, kSubModeStandard, 2, nullptr, 0, "Do not show lirary info", 3062},
        {kRoomClass, kGameSolvePosition, kSubModeStandard, 0, nullptr, 0, "Do not show solve position info", 3063},
        {kRoomClass, kGameQuiz, kSubModeStandard, 0, nullptr, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SetCurrentRoomIndex(c.room);
        game->m_nGameType = c.type;
        game->m_nSubMode = c.subMode;
        game->m_nListKind = c.listKind;
        const char* key = nullptr;
        int text = 0;
        std::string what = std::to_string(c.room) + "/" + std::to_string(c.type) + "/" + std::to_string(c.subMode);
        EXPECT_EQ(ModeInfoKey(true, &key, &text), c.setUpKey != nullptr) << what;
        // The outputs are checked only after a true result, since a false one leaves them
        // unwritten.
        if (c.setUpKey) {
            EXPECT_STREQ(key, c.setUpKey) << what;
            EXPECT_EQ(text, c.setUpText) << what;
        }
        // Cleared so that the key found by the set-up call cannot pass for the first-time one.
        key = nullptr;
        EXPECT_EQ(ModeInfoKey(false, &key, &text), c.firstKey != nullptr) << what;
        if (c.firstKey) {
            EXPECT_STREQ(key, c.firstKey) << what;
            EXPECT_EQ(text, c.firstText) << what;
        }
    }
    // Puts back the room that the fixture entered, as the loop ends in the class room.
    SetCurrentRoomIndex(kRoomPlay);
}

TEST_F(RoomButtonsTest, ATickedBoxIsNotShownAgainUntilItsKeyGoes) {
    game->m_nGameType = kGameClassic;
    const char* ini = GetCurrentIniPath();
    WritePrivateProfileStringA("settings", "Standard Set Up", "1", ini);
    // The handler is empty because no box should come up; StopDialogWatch returning true means
    // that none did.
    room_test::WhenDialogShows([](HWND) {});
    ShowModeSetUpInfo();
    EXPECT_TRUE(room_test::StopDialogWatch()) << "no box";
    // Without the key the box comes up; ticked and closed, the key holds 1.
    WritePrivateProfileStringA("settings", "Standard Set Up", nullptr, ini);
    room_test::WhenDialogShows([](HWND box) {
        room_test::ClickControl(box, 4055);
        room_test::ClickControl(box, IDOK);
    });
    ShowModeSetUpInfo();
    EXPECT_FALSE(room_test::StopDialogWatch());
    // The default of -1 tells a missing key from one that holds 0.
    EXPECT_EQ(GetPrivateProfileIntA("settings", "Standard Set Up", -1, ini), 1);
    // The first-time box holds the game's clock while it is up, and gives it back.
    game->m_bClockStopped = 0;
    // Starts at a value the clock flag does not take here, so a handler that never ran would fail
    // the check for 1.
    int heldWhileUp = -1;
    room_test::WhenDialogShows([&](HWND box) {
        heldWhileUp = game->m_bClockStopped;
        room_test::ClickControl(box, IDOK);
    });
    ShowModeFirstTimeInfo();
    EXPECT_FALSE(room_test::StopDialogWatch());
    EXPECT_EQ(heldWhileUp, 1);
    // A 0 instead of the default -1 proves that closing an unticked box still writes its key.
    EXPECT_EQ(GetPrivateProfileIntA("settings", "First Time", -1, ini), 0) << "not ticked";
    EXPECT_EQ(game->m_bClockStopped, 0);
}

} // namespace
