// Tests of the lobby: its three sizes, its re-creation across a size threshold, and its room
// buttons and its asking for a profile.
#include "view/lobby.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/pixandor/pixandor.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "view/room_test_support.h"

namespace {

// Checks the choice of layout as a plain function, then works a live lobby through the messages
// its buttons and the room window would cause. LobbyTest supplies backgrounds of known sizes and
// enters the lobby, and the tests tell which dialog is up by the control ids it contains. Being
// connected means having a name in the current user record, so the tests connect or disconnect
// somebody by writing that name.
TEST(LobbyLayout, TheRoomWindowsSizeChoosesTheLobby) {
    // The sizes lie on both sides of each limit: 780 is still tiny and 781 small, 1000 still small
    // and 1001 large. Each side is also tried alone, as in 1200 x 800, where only the height falls
    // short.
    struct Case {
        int w, h, dialog;
    } cases[] = {{780, 900, 60}, {1200, 630, 60}, {781, 631, 25}, {1000, 900, 25}, {1200, 800, 25},
                 {1001, 801, 26}, {1600, 1200, 26}};
    for (const Case& c : cases) EXPECT_EQ(LobbyLayoutOf(c.w, c.h).dialog, c.dialog) << c.w << " x " << c.h;
    EXPECT_STREQ(LobbyLayoutOf(1001, 801).background, "LOBBY_BACKGROUND_LARGE");
    EXPECT_STREQ(LobbyLayoutOf(781, 631).overlay, "neutreSmall.bmp");
    EXPECT_EQ(LobbyLayoutOf(700, 500).overlayAt.x, 262);
}

class LobbyTest : public room_test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // The skin's three backgrounds.
        struct Background {
            const char* name;
            int w, h;
        } backgrounds[] = {{"LOBBY_BACKGROUND_TINY", 760, 520}, {"LOBBY_BACKGROUND_SMALL", 800, 600},
                           {"LOBBY_BACKGROUND_LARGE", 1024, 768}};
        // The pictures are registered before the lobby is entered, since the dialog takes its size
        // from its background as it is created.
        for (const Background& b : backgrounds) {
            BITMAPINFO* dib = dibCreate(b.w, b.h, 24, nullptr, 0);
            services::AddSkinPicture(b.name, dib);
            dibFree(dib);
        }
        ASSERT_TRUE(SwitchRoom(kRoomLobby));
        ASSERT_NE(GetLobbyDialog(), nullptr);
    }
    void TearDown() override {
        DestroyRoomButtons(g_hBoardWnd);
        services::ClearPictures();
        RoomFixture::TearDown();
    }
    int Resize(int w, int h) {
        WINDOWPOS position = {};
        // Only the width and height are filled in, because ResizeLobbyDialog reads nothing else.
        position.cx = w;
        position.cy = h;
        return ResizeLobbyDialog(&position);
    }
};

TEST_F(LobbyTest, ASizeWithinTheLayoutRecentresAndACrossedThresholdMakesItAgain) {
    EXPECT_NE(GetDlgItem(GetLobbyDialog(), 1374), nullptr) << "1024 x 768 is the small lobby's room";
    RECT r;
    GetWindowRect(GetLobbyDialog(), &r);
    EXPECT_EQ(r.right - r.left, 800) << "the dialog takes its background's size";
    EXPECT_EQ(r.bottom - r.top, 600);
    EXPECT_EQ(Resize(900, 700), 0) << "the same layout";
    // Both sides pass the large limits of 1000 and 800, so the dialog is replaced; 640 x 480 below
    // then falls straight to the tiny one.
    EXPECT_EQ(Resize(1200, 900), 1);
    EXPECT_NE(GetDlgItem(GetLobbyDialog(), 1368), nullptr) << "the large lobby's play button";
    EXPECT_EQ(Resize(640, 480), 1);
    EXPECT_NE(GetDlgItem(GetLobbyDialog(), 1421), nullptr);
    EXPECT_EQ(services::g_Shown.size(), 0u) << "nobody is asked for a profile";
}

TEST_F(LobbyTest, APlayRoomButtonLeavesTheLobbyForThePlayRoomsButtons) {
    HWND play = GetDlgItem(GetLobbyDialog(), 1374);
    ASSERT_NE(play, nullptr);
    // SendMessageA returns only after the command is carried out, so the new room can be checked
    // at once.
    SendMessageA(GetLobbyDialog(), WM_COMMAND, MAKEWPARAM(1374, BN_CLICKED), reinterpret_cast<LPARAM>(play));
    EXPECT_EQ(GetLobbyDialog(), nullptr);
    EXPECT_EQ(GetCurrentRoom(), kRoomPlay);
    EXPECT_EQ(g_nRoomButtonSet, kRoomButtonsPlay);
    EXPECT_NE(GetRoomButton(1), nullptr);
    EXPECT_EQ(room_test::CountSounds("SBouOK1.wav"), 1);
    DestroyRoomButtons(g_hBoardWnd);
}

TEST_F(LobbyTest, TheChampionshipWaitsForAConnectedUser) {
    GetCurrentUserRecord()->name[0] = 0;
    // 1369 is the large lobby's button although the small lobby is up. The command still works, as
    // the ids of all three sizes are searched.
    SendMessageA(GetLobbyDialog(), WM_COMMAND, MAKEWPARAM(1369, BN_CLICKED), 0);
    EXPECT_EQ(GetCurrentRoom(), kRoomLobby);
    EXPECT_NE(GetLobbyDialog(), nullptr);
}

TEST_F(LobbyTest, WithoutAProfileTheLobbyAsksUntilOneIsChosen) {
    // The lobby is left first so that returning to it runs EnterLobby again, this time with no
    // name in the record.
    SendMessageA(GetLobbyDialog(), WM_COMMAND, MAKEWPARAM(1368, BN_CLICKED), 0);
    ASSERT_EQ(GetCurrentRoom(), kRoomPlay);
    GetCurrentUserRecord()->name[0] = 0;
    services::g_Shown.clear();
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    ASSERT_EQ(services::g_Shown.size(), 1u) << "the welcome";
    // The profiles come as the lobby's own message; each time they are quit (the main window
    // declining to quit) they come again, until somebody is connected.
    auto deliverOne = [] {
        MSG m;
        // Using the same number for both ends of the range takes out just the profiles request and
        // leaves other messages queued.
        if (!PeekMessageA(&m, nullptr, kLobbyProfilesMessage, kLobbyProfilesMessage, PM_REMOVE)) return false;
        DispatchMessageA(&m);
        return true;
    };
    // Rounds 0 to 2 quit with no name, so each posts the next request. Round 3 writes a name
    // before it quits, which ends the chain.
    for (int round = 0; round < 4; ++round) {
        bool connects = round == 3;
        // The watcher is set before the message is delivered, because the profiles dialog opens
        // and closes inside that delivery.
        room_test::WhenDialogShows([connects](HWND profiles) {
            if (connects) std::snprintf(GetCurrentUserRecord()->name, sizeof GetCurrentUserRecord()->name, "Anne");
            room_test::ClickControl(profiles, 480); // "Quitter"
        });
        ASSERT_TRUE(deliverOne()) << round << ": the profiles are asked for";
        EXPECT_FALSE(room_test::StopDialogWatch()) << round << ": the profiles dialog came up";
    }
    EXPECT_FALSE(deliverOne()) << "somebody is connected: nothing more is asked";
}

} // namespace
