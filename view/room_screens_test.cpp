// Pictures of the rooms' screens as the headless display shows them (the play room's buttons, a
// game on the board with the entry arrow, the lobby, a CrossAgrams grid), saved under the build's
// test pictures to be looked at; each is checked to show what it should where it should.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "core/crossagrams.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "view/lobby.h"
#include "view/room_test_support.h"

namespace {

class RoomScreensTest : public room_test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // The animated buttons read their pictures from the build's program folder.
        SKLR_CONTROL_DATA* data = ccInit(nullptr);
        ASSERT_NE(data, nullptr);
        std::string dist = HostPathToWindows(std::string(LEXADORE_BINARY_DIR) + "/dist");
        std::snprintf(data->programFolder, sizeof data->programFolder, "%s", dist.c_str());
        ccSetControlData(nullptr, data);
    }
    // The colour of a screen pixel.
    DWORD Pixel(POINT p) {
        UserComposeScreen();
        return ScreenPixels()[p.y * ScreenWidth() + p.x] & 0xFFFFFF;
    }
};

TEST_F(RoomScreensTest, ThePlayRoomsButtonsStandOverTheBoard) {
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    CreatePlayRoomButtons(g_hBoardWnd);
    SavePicture("play_room_buttons.png");
    // The button's picture is the program's green tablet, not the 3D view behind it: beside its
    // label, which stands in the middle.
    RECT button;
    GetWindowRect(GetRoomButton(1), &button);
    DWORD colour = Pixel(POINT{button.left + 12, (button.top + button.bottom) / 2});
    EXPECT_GT(colour >> 8 & 0xFF, colour >> 16 & 0xFF) << std::hex << colour << ": green over red";
}

TEST_F(RoomScreensTest, AGameShowsTheRackTheArrowAndTheTilesPlaced) {
    StartClassicGame("retains");
    PlayOnBoard(6, 7, "cat");
    CreateMenuButton();
    Drag(At(Rack(), 0, 0), At(Work(), 0, 3));
    Click(At(Board(), 8, 6));
    Type("es");
    SavePicture("game_screen_classic.png");
    EXPECT_EQ(Row(Board(), 8, 6, 3), "es>");
    EXPECT_NE(GetMenuButton(), nullptr);
}

TEST_F(RoomScreensTest, TheLobbyShowsItsBackgroundAndButtons) {
    ASSERT_TRUE(AllocUserRecord());
    std::snprintf(GetCurrentUserRecord()->name, sizeof GetCurrentUserRecord()->name, "Anne");
    for (const char* name : {"lobby_tiny", "lobby_small", "lobby_large"}) {
        std::string file = std::string(LEXADORE_BINARY_DIR) + "/generated/media/lobby/" + name + ".bmp";
        BITMAPINFO* dib = dibReadFile(HostPathToWindows(file).c_str());
        ASSERT_NE(dib, nullptr) << file;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(c));
        services::AddSkinPicture(("LOBBY_BACKGROUND_" + upper.substr(6)).c_str(), dib);
        dibFree(dib);
    }
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    ASSERT_NE(GetLobbyDialog(), nullptr);
    UpdateWindow(GetLobbyDialog());
    SavePicture("lobby_small.png");
    // The user's name is drawn in light green over the background.
    RECT client;
    GetClientRect(GetLobbyDialog(), &client);
    POINT top = {0, 0};
    ClientToScreen(GetLobbyDialog(), &top);
    bool green = false;
    for (int x = client.right / 2 - 20; x < client.right / 2 + 20 && !green; ++x)
        for (int y = client.bottom / 8; y < client.bottom / 8 + 24 && !green; ++y)
            green = Pixel(POINT{top.x + x, top.y + y}) == 0xB4FFB4;
    EXPECT_TRUE(green) << "the name's colour (180, 255, 180)";
    // Each button's corner shows the background as it is there: no rectangle of another colour
    // stands round a round button.
    const char* shown = client.right == 1024  ? "lobby_large"
                        : client.right == 800 ? "lobby_small"
                                              : "lobby_tiny";
    BITMAPINFO* background = dibReadFile(
        HostPathToWindows(std::string(LEXADORE_BINARY_DIR) + "/generated/media/lobby/" + shown + ".bmp")
            .c_str());
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(dibBitCount(background), 24);
    int buttons = 0;
    for (HWND b = GetWindow(GetLobbyDialog(), GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassNameA(b, cls, sizeof cls);
        if (std::string(cls) != SKLR_ANIM_CLASS || !IsWindowVisible(b)) continue;
        RECT r;
        GetWindowRect(b, &r);
        POINT at = {r.left + 1, r.top + 1};
        POINT inDialog = at;
        ScreenToClient(GetLobbyDialog(), &inDialog);
        const BYTE* px = dibBits(background) +
                         (dibHeight(background) - 1 - inDialog.y) * dibStride(background) + 3 * inDialog.x;
        EXPECT_EQ(Pixel(at), static_cast<DWORD>(px[2] << 16 | px[1] << 8 | px[0]))
            << "button " << GetDlgCtrlID(b);
        ++buttons;
    }
    EXPECT_EQ(buttons, 9);
    dibFree(background);
    DestroyRoomButtons(g_hBoardWnd);
    FreeUserRecord();
    services::ClearPictures();
}

TEST_F(RoomScreensTest, ACrossAgramsGridShowsItsBlackAndWhiteSquares) {
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    game->m_nGameType = kGameCrossAgrams;
    game->m_nState = kGamePlaying;
    SetUpBoardView(Room(), 1);
    CreateCrossAgrams();
    std::string cells(16 * 16, static_cast<char>(kCellBlackSquare));
    for (int c = 3; c <= 9; ++c) cells[5 * 16 + c] = static_cast<char>(kCellFillSkip);
    for (int r = 5; r <= 10; ++r) cells[r * 16 + 6] = static_cast<char>(kCellFillSkip);
    Board()->Fill(cells.data(), 16 * 16);
    for (int i = 0; i < 7; ++i) Work()->SetCell("tcaenrs"[i], i);
    Click(At(Board(), 5, 3));
    Type("cat");
    SavePicture("crossagrams_grid.png");
    EXPECT_EQ(Row(Board(), 5, 3, 4), "cat>");
    DeleteCrossAgrams();
    game->m_nGameType = kGameTypeNone;
}

} // namespace
