// The move list panel: its rows from the history and from the game-changed message (rebuilt and
// one record added), stepping back and forward with their refusals at the ends, a chosen row
// replaying its position but not while a move is played from a past one, its layout limits, the
// players' scroll bar, and the panel drawn headless.
#include "view/move_list_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/move_text.h"
#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "platform/win32/user.h"
#include "shell/pane_registry.h"
#include "shell/window_helpers.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"

using game_test::MakeMove;

namespace {

// Sets up a two-player game with one opening record and the real panel over a plain main window,
// with services replaced by doubles that note the messages and sounds. Tests drive the panel
// through window messages and read the list control back, so they cover the whole path from
// history to row. After PlayThree there are four records, in rows 0 to 3.
class MoveListPanelTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        ScreenConfigure(800, 600, 0);
        UserResetForTests();
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "MoveListTestMain";
        RegisterClassA(&wc);
        main = CreateWindowExA(0, "MoveListTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                               nullptr, nullptr, nullptr);
        game->m_nPlayerCount = 2;
        game->StartGame();
        ResetHistory(game);
        // Recorded before the panel exists, so its row can come just from the filling done when
        // the panel is shown.
        RecordPlayedMove(game, nullptr, nullptr);
        ShowMoveListPanel(main, GetModuleHandleA(nullptr));
        panel = GetPaneWindow(PANE_MOVE_LIST);
        ASSERT_NE(panel, nullptr);
        // The size change sends WM_SIZE, so the controls are laid out for this size before the
        // panel is shown.
        SetWindowPos(panel, nullptr, 20, 20, 220, 280, SWP_NOZORDER);
        ShowWindow(panel, SW_SHOW);
    }
    void TearDown() override {
        // TearDown also runs when an assertion has stopped SetUp, and panel may then still be
        // null.
        if (IsWindow(panel)) DestroyWindow(panel);
        DestroyWindow(main);
        services::FreeRoomGrids();
        services::SetCurrentRoom(kNoRoom);
        services::Reset();
        UserResetForTests();
        GameFixture::TearDown();
    }
    // The panel drawn and saved as a PNG under the build's test output.
    void SavePanelPng(const char* name) {
        std::filesystem::path out = std::filesystem::path(LEXADORE_BINARY_DIR) / "test_output" / "panels";
        std::filesystem::create_directories(out);
        // The order matters: the panel and its children paint at once, waiting messages are
        // handled, and the screen is then composed before its pixels are saved.
        RedrawWindow(panel, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        skin_test::PumpMessages();
        UserComposeScreen();
        RECT r;
        GetWindowRect(panel, &r);
        EXPECT_TRUE(DisplaySavePng((out / name).string().c_str(), &r)) << name;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        HWND list = GetDlgItem(panel, kMoveListControl);
        for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
            // LB_GETTEXT takes no length, so the buffer has to be as large as the one the rows
            // were written from.
            char text[kMoveListTextSize] = "";
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            rows.push_back(text);
        }
        return rows;
    }
    int Selected() {
        return static_cast<int>(SendDlgItemMessageA(panel, kMoveListControl, LB_GETCURSEL, 0, 0));
    }
    void PlayThree() {
        // A word of 14 points, a record without a word and a word of 6 points. They become records
        // 2, 3 and 4 after the opening one.
        MoveRecord moves[3] = {MakeMove("cab", 7, 7, kAcross, 14), MakeMove("", 0, 0, kAcross, 0),
                               MakeMove("ape", 8, 7, kDown, 6)};
        for (MoveRecord& m : moves) RecordPlayedMove(game, &m, nullptr);
    }
    // Takes the button's notification straight to the dialog procedure; lParam can be 0 because
    // WM_COMMAND is handled there from wParam alone.
    void Press(int id) { SendMessageA(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    HWND main = nullptr;
    HWND panel = nullptr;
};

TEST_F(MoveListPanelTest, EachRecordAddsItsRowAndARebuildRefillsThem) {
    EXPECT_EQ(Rows(), std::vector<std::string>{"-------------------"}) << "shown: filled from the history";
    PlayThree(); // each record broadcasts the game-changed message with 9
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        char text[kMoveListTextSize];
        ASSERT_NE(GetMoveListText(game, n, text, sizeof text), nullptr);
        EXPECT_EQ(rows[n - 1], text) << n;
    }
    // Row 2 is record 3, the one with the empty word. The five characters sought must be the end
    // of the row; a failed search gives npos and does not match.
    EXPECT_EQ(rows[2].find("  -  "), rows[2].size() - 5) << "a record without a word";
    EXPECT_EQ(Selected(), 3) << "the new row is selected";
    // Rebuilt from the whole history, the cursor's row selected.
    GoToHistoryRecord(game, 2);
    // Refilling selects each added row in turn, which alone would leave row 3 selected. The
    // expected row 1 shows that the cursor's record 2 is selected at the end, and equal rows show
    // that the old ones were cleared first.
    SendMessageA(panel, kGameChangedMessage, kGameChangedRebuilt, reinterpret_cast<LPARAM>(game));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(GetHistoryPosition(game), 2) << "the cursor stays";
    SavePanelPng("move_list.png");
}

// Rows of turns without a word say what they were.
TEST_F(MoveListPanelTest, TurnsWithoutAWordSayWhatTheyWere) {
    // The accented capital is a string of its own because a hex escape takes in every hex digit
    // that follows, and the c of the next word is one.
    const struct {
        uint8_t kind;
        const char* tiles;
        const char* row;
    } cases[] = {
        {kHistoryKindExchange, "abcdefg",
         "1- \xC9"
         "change de 7 lettres"},
        {kHistoryKindPass, "", "2- Passe"},
        {kHistoryKindExchange, "q",
         "1- \xC9"
         "change d'une lettre"},
        {kHistoryKindLostTurn, "", "2- Tour perdu"},
        {kHistoryKindWord, "", "1-   -  "},
    };
    for (const auto& c : cases) {
        HistoryRecord r;
        ClearHistoryRecord(r);
        r.m_nKind = c.kind;
        // The word's characters start at index 1 of m_szWord. Their number decides the exchange
        // text: seven tiles give the plural with the count, one tile the singular.
        std::strcpy(r.m_Move.m_szWord + 1, c.tiles);
        AddHistoryRecord(game, &r);
    }
    SendMessageA(panel, kGameChangedMessage, kGameChangedRebuilt, reinterpret_cast<LPARAM>(game));
    std::vector<std::string> rows = Rows();
    // One more than the cases, for the opening record from SetUp; that is also why case i is
    // compared with row i + 1.
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(rows[i + 1], cases[i].row);
    SavePanelPng("move_list_turns.png");
}

TEST_F(MoveListPanelTest, SteppingStopsAtTheEndsWithItsTexts) {
    PlayThree();
    GoToHistoryRecord(game, 1);
    services::g_Shown.clear();
    // The cursor stands on the first record, so there is nothing to go back to and the text is
    // shown instead.
    Press(kMoveListBackButton);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], "Plus de coups \xE0 reprendre.");
    Press(kMoveListForwardButton);
    EXPECT_EQ(GetHistoryPosition(game), 2);
    EXPECT_EQ(Selected(), 1) << "the cursor's row";
    GoToLastHistoryRecord(game);
    Press(kMoveListForwardButton);
    // Still just two texts in all: the successful step forward in between showed none.
    ASSERT_EQ(services::g_Shown.size(), 2u);
    EXPECT_EQ(services::g_Shown[1], "Plus de coups \xE0 rejouer.");
    ASSERT_FALSE(services::PlayedSounds().empty());
    // The sound is played before the step is tried, so even the refused first press is heard.
    EXPECT_EQ(services::PlayedSounds()[0], "SBouOK1.wav");
}

TEST_F(MoveListPanelTest, AChosenRowReplaysItsPositionUnlessAMoveIsReplayed) {
    PlayThree();
    HWND list = GetDlgItem(panel, kMoveListControl);
    game->m_nHistoryReplay = kReplayFromPastPosition;
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // Selecting a row by message raises no notification, so the one a click would cause is sent by
    // hand.
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(kMoveListControl, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(GetHistoryPosition(game), 4) << "nothing while a move is played from a past position";
    // The selection is still on row 1, so the same notification now goes through and just the flag
    // makes the difference.
    game->m_nHistoryReplay = 0;
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(kMoveListControl, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(GetHistoryPosition(game), 2) << "row 1 is record 2";
    // Record 2 is the word placed across from row 7, column 7, so its first letter lies on that
    // square.
    EXPECT_EQ(game->m_Board[7 * kBoardSide + 7], 'c') << "its position replayed";
}

TEST_F(MoveListPanelTest, TheButtonsSitOnTheBottomLineUnderTheList) {
    MINMAXINFO limits = {};
    SendMessageA(panel, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 150);
    EXPECT_EQ(limits.ptMaxTrackSize.y, 600);
    RECT client, back, forward, list;
    GetClientRect(panel, &client);
    GetWindowRect(GetDlgItem(panel, kMoveListBackButton), &back);
    GetWindowRect(GetDlgItem(panel, kMoveListForwardButton), &forward);
    GetWindowRect(GetDlgItem(panel, kMoveListControl), &list);
    // GetWindowRect answers in screen coordinates, while the expected places are measured from the
    // client area.
    for (RECT* r : {&back, &forward, &list}) ScreenToClientRect(panel, r);
    EXPECT_EQ(back.bottom, client.bottom - 2);
    // Holds when half the client width leaves room for a button and the gap of 10, as at this
    // panel size; a narrower panel centres the buttons in their halves.
    EXPECT_EQ(back.right, client.right / 2 - 10);
    EXPECT_EQ(forward.left, client.right / 2 + 10);
    EXPECT_EQ(list.left, 2);
    EXPECT_EQ(list.right, client.right - 2);
    EXPECT_LE(list.bottom, back.top);
}

TEST_F(MoveListPanelTest, ThePlayersScrollBarFollowsTheirCount) {
    HWND pane = CreateWindowExA(0, "MoveListTestMain", "players", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 90, pane,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1161)), nullptr, nullptr);
    // SetMoveListScrollRange looks for the bar in the window registered in this slot, so a bare
    // pane with just that control is enough.
    PaneCommand(PANE_REGISTER, PANE_GAME_FLAGS, reinterpret_cast<LPARAM>(pane));
    // Two players fall under the limit of three and get the fixed 100 and 100. Four give a maximum
    // of 4 - 1 = 3 with a page of 2.
    const struct { int players, max, page; } cases[] = {{2, 100, 100}, {4, 3, 2}};
    for (const auto& c : cases) {
        SetMoveListScrollRange(c.players);
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(bar, SB_CTL, &info);
        EXPECT_EQ(info.nMin, 0) << c.players;
        EXPECT_EQ(info.nMax, c.max) << c.players;
        EXPECT_EQ(static_cast<int>(info.nPage), c.page) << c.players;
        EXPECT_EQ(info.nPos, 0) << c.players;
    }
    // The slot is emptied before its window is destroyed, so it does not keep a dead handle for
    // what runs next.
    PaneCommand(PANE_REGISTER, PANE_GAME_FLAGS, 0);
    DestroyWindow(pane);
}

} // namespace
