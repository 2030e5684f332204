// The road that stops early, end to end: the program's own WinMain left running when the road's
// steps end without its Quit (as a failed assertion leaves it), in the lobby and under a modal
// dialog, painting its skinned windows. The program ends on its own thread, freeing its skin and
// windows there, before the road's TearDown shuts the skin library down and resets the windows.
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include "view/road_test_support.h"

namespace {

using namespace road;

constexpr int kLobbyLoadButtons[] = {1165, 1168, 1170};

class EarlyEndRoadTest : public ProgramRoad {};

bool LobbyShown() {
    return GetLobbyDialog() != nullptr && IsWindowVisible(GetLobbyDialog());
}

// The pointer moved over the lobby without waiting: the program is painting when the road stops.
void StirTheLobby() {
    RECT r;
    GetWindowRect(GetLobbyDialog(), &r);
    for (int i = 0; i < 8; ++i)
        DisplayInjectMouseMove(r.left + (r.right - r.left) * i / 8, (r.top + r.bottom) / 2);
}

TEST_F(EarlyEndRoadTest, AProgramLeftInTheLobbyEndsWithItsRoad) {
    StartDisplay();
    HWND main = nullptr;
    {
        Program program;
        ASSERT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
        main = cwGetAppMainWindow();
        ASSERT_NE(main, nullptr);
        StirTheLobby();
    }
    EXPECT_FALSE(IsWindow(main)) << "the program has ended and destroyed its windows";
    DisplayStop();
}

TEST_F(EarlyEndRoadTest, AProgramLeftUnderAModalDialogEndsWithItsRoad) {
    StartDisplay();
    HWND main = nullptr, dialog = nullptr;
    {
        Program program;
        ASSERT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
        Settle();
        main = cwGetAppMainWindow();
        HWND load = nullptr;
        for (int id : kLobbyLoadButtons)
            if (load == nullptr) load = GetDlgItem(GetLobbyDialog(), id);
        ASSERT_NE(load, nullptr);
        ClickWindow(load);
        ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Charger un fichier") != nullptr; }));
        dialog = VisibleWindow("Charger un fichier");
        StirTheLobby();
    }
    EXPECT_FALSE(IsWindow(dialog)) << "the modal loop has left on the program's end";
    EXPECT_FALSE(IsWindow(main)) << "and the program after it";
    DisplayStop();
}

} // namespace
