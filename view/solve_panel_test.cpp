// The solve-position panel: letters taken from the bag to the board's working area, the rack and
// the opponent's rack, the full row and the empty letter that change nothing, the board's and
// racks' clearing, "Valider" and the mentor's searches, and the panel drawn headless.
#include "view/solve_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "core/engine_test_support.h"
#include "core/game_rules.h"
#include "core/turn_classic.h"
#include "play/in_game_tools.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/panel_test_support.h"
#include "view/tile_grid_2d.h"

namespace {

// Runs the real panel against a plain window that plays the mentor. The tests drive it with the
// messages its controls would send, then check the bag, the grids, the players' racks and the
// enabled buttons.
class SolvePanelTest : public panel_test::PanelFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine_test::LoadLanguage(0)); // before the game holds a dictionary
        PanelFixture::SetUp();
        services::SetCurrentRoom(kRoomClass);
        game->m_nGameType = kGameSolvePosition;
        game->m_nLanguage = 0;
        game->m_nPlayerCount = 2;
        g_GameRules.SetUp(0, 7);
        game->m_Bag.FillAndShuffle(game);
        WNDCLASSA wc = {};
        // The default procedure does nothing with the refresh message, so a test need only look
        // for it in the queue, as RefreshPosted does.
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SolveTestMentor";
        RegisterClassA(&wc);
        mentor = CreateWindowExA(0, "SolveTestMentor", "mentor", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument is its control id, which is how the panel finds
        // these buttons. They are created enabled, so a false from SearchesEnabled shows that the
        // panel has turned them off.
        for (int id : kMentorSearchButtons)
            CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, mentor,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        // The panel looks the mentor up in the registry, so this window must be there before the
        // first letter is clicked.
        PaneCommand(PANE_REGISTER, PANE_MENTOR, reinterpret_cast<LPARAM>(mentor));
        CreateBestMovePanel(main, Instance());
        panel = Show(PANE_SOLVE_POSITION, 30, 30);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(EnsureOpponentRackGrid(), nullptr); // the class room's game screen makes it
        GetOpponentRackGrid()->Clear();
        // The board input is global and would otherwise carry the result of an earlier test into
        // this one.
        g_BoardInput.solvePositionValid = 0;
    }
    void TearDown() override {
        ReleaseOpponentRackGrid();
        // The entry is taken out before the window is destroyed, so the registry does not keep a
        // dead handle.
        PaneCommand(PANE_REGISTER, PANE_MENTOR, 0);
        DestroyWindow(mentor);
        PanelFixture::TearDown();
    }
    RoomContext* Room() { return GetRoomContext(kRoomClass); }
    // The index counts from the blank: 0 is the blank, 1 is 'a'. SendMessageA returns only after
    // the panel has handled the click, so the results can be checked on the next line.
    void Click(int letterIndex) {
        SendMessageA(panel, WM_COMMAND, MAKEWPARAM(kSolveFirstLetterControl + letterIndex, STN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(panel, kSolveFirstLetterControl + letterIndex)));
    }
    void Tab(int id) { SendMessageA(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Press(int id) { SendMessageA(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(panel, id)) != FALSE; }
    // One disabled button is enough for false, so EXPECT_FALSE does not prove that all four are
    // off.
    bool SearchesEnabled() {
        for (int id : kMentorSearchButtons)
            if (!IsWindowEnabled(GetDlgItem(mentor, id))) return false;
        return true;
    }
    // Takes every waiting refresh out of the queue, so a second call reports only those posted
    // since.
    bool RefreshPosted() {
        MSG m;
        bool posted = false;
        while (PeekMessageA(&m, mentor, kMentorRefreshMessage, kMentorRefreshMessage, PM_REMOVE)) posted = true;
        return posted;
    }
    // Row 0 as text, with '_' for an empty cell and '`' for a blank tile.
    static std::string Row(CTileGrid* grid, int columns) {
        std::string row;
        for (int c = 0; c < columns; ++c) {
            uint8_t letter = grid->CellAt(PackCellPosition(0, c))->letter;
            row += letter ? static_cast<char>(letter) : '_';
        }
        return row;
    }

    HWND panel = nullptr;
    HWND mentor = nullptr;
};

TEST_F(SolvePanelTest, ItOpensOnTheBoardTabWithItsCommandsOff) {
    EXPECT_EQ(IsDlgButtonChecked(panel, kSolveTabBoard), BST_CHECKED);
    for (int id : {kNewBoardControl, kNewRacksControl, kValidateControl}) EXPECT_FALSE(Enabled(id)) << id;
    Snapshot(panel, "solve_position");
    // The rectangle starts where Paint writes the count of unseen tiles, and 0x800101 is its text
    // colour, 128, 1, 1.
    EXPECT_TRUE(HoldsColour(panel, RECT{50, 242, 160, 258}, 0x800101)) << "Reste : 100/100";
}

TEST_F(SolvePanelTest, ALetterGoesWhereTheTabSays) {
    int a = 1, tiles = game->m_Bag.m_nTilesLeft, count = game->m_Bag.m_Counts[a];
    Click(a);
    EXPECT_EQ(Row(Room()->workGrid, 3), "a__") << "the working area takes the first letter";
    EXPECT_EQ(game->m_Bag.m_Counts[a], count - 1);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, tiles - 1);
    EXPECT_TRUE(Enabled(kNewBoardControl));
    EXPECT_TRUE(Enabled(kValidateControl));
    EXPECT_FALSE(SearchesEnabled());
    EXPECT_TRUE(RefreshPosted());

    Tab(kSolveTabRack);
    EXPECT_EQ(services::PlayedSounds().back(), "SOptSel1.wav");
    // Subtracting 96 turns a letter into its index: 'q' is 113, so 17. The seven letters fill the
    // rack exactly, which the refused click below depends on.
    for (const char* l = "qiztest"; *l; ++l) Click(*l - 96);
    EXPECT_EQ(Row(Room()->rackGrid, 7), "qiztest");
    EXPECT_EQ(std::string(game->m_pPlayers[1]->m_Rack, 7), "qiztest") << "player 1's rack follows the grid";
    EXPECT_TRUE(Enabled(kNewRacksControl));
    int before = game->m_Bag.m_nTilesLeft;
    Click(5);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, before) << "a full rack takes nothing from the bag";

    Tab(kSolveTabOpponent);
    Click(0);
    EXPECT_EQ(Row(GetOpponentRackGrid(), 7), "`______") << "the blank onto the opponent's rack";
    EXPECT_EQ(game->m_pPlayers[2]->m_Rack[0], '`');
    // The first of these clicks fills the second place. The next finds the blank's count at 0 and
    // is refused, although the rack still has room.
    Click(0);
    Click(0);
    EXPECT_EQ(Row(GetOpponentRackGrid(), 7), "``_____") << "the letter set has two blanks";
    Snapshot(panel, "solve_position_taken");
}

TEST_F(SolvePanelTest, ClearingTheBoardAndTheRacksPutsTheirTilesBack) {
    int tiles = game->m_Bag.m_nTilesLeft;
    // Indexes 3, 1 and 20 are c, a and t, which fill the first three cells of the working area.
    for (int i : {3, 1, 20}) Click(i);
    Tab(kSolveTabRack);
    for (int i : {5, 5}) Click(i);
    // One of the rack's tiles moved to the working area goes back to the rack, not to the bag.
    TileCell e = *Room()->rackGrid->CellAt(PackCellPosition(0, 1));
    // The owner records the rack as the tile's home. This is what sends it back there when the
    // working area is cleared.
    e.owner = Room()->rackGrid;
    Room()->rackGrid->CellAt(PackCellPosition(0, 1))->letter = 0;
    // The letter was erased directly in the cell, so the counter is lowered by hand. The bag gets
    // its tiles back by these counters, and a stale one would return an e too many.
    Room()->rackGrid->DecrementLetterCount(5);
    ASSERT_TRUE(Room()->workGrid->PlaceCell(&e, PackCellPosition(0, 3)));
    // The answer is set before the press, because the press does not return until the box has been
    // answered.
    panel_test::AnswerNextBox(IDCANCEL);
    Press(kNewBoardControl);
    EXPECT_EQ(Row(Room()->workGrid, 4), "cate") << "cancelled";
    panel_test::AnswerNextBox(IDOK);
    Press(kNewBoardControl);
    EXPECT_EQ(Row(Room()->workGrid, 4), "____");
    EXPECT_EQ(Row(Room()->rackGrid, 7), "ee_____");
    // Five tiles were taken and c, a and t came back: from 100 the bag went to 95 and then to 98.
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, tiles - 2) << "the two e's are on the rack";
    EXPECT_EQ(g_BoardInput.solvePositionValid, 1) << "an empty board is a position";
    EXPECT_FALSE(Enabled(kNewBoardControl));
    panel_test::AnswerNextBox(IDOK);
    Press(kNewRacksControl);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, tiles);
    EXPECT_EQ(game->m_Bag.m_Counts[5], g_GameRules.m_TileCounts[5]);
    EXPECT_EQ(Row(Room()->rackGrid, 7), "_______");
    EXPECT_FALSE(Enabled(kNewRacksControl));
    EXPECT_FALSE(SearchesEnabled());
}

TEST_F(SolvePanelTest, ValidatingAFullRackOpensTheSearches) {
    Tab(kSolveTabRack);
    for (const char* l = "aeirstn"; *l; ++l) Click(*l - 96);
    EXPECT_TRUE(SearchesEnabled()) << "seven tiles, the bag not empty and an empty board as committed";
    Tab(kSolveTabBoard);
    for (const char* l = "cat"; *l; ++l) Click(*l - 96);
    EXPECT_FALSE(SearchesEnabled()) << "tiles waiting to be placed";
    // "cat" from the working area across the centre.
    for (int c = 0; c < 3; ++c) {
        // The cell is copied before its letter is erased, since CellAt gives access to the grid's
        // own cell.
        TileCell cell = *Room()->workGrid->CellAt(PackCellPosition(0, c));
        Room()->workGrid->CellAt(PackCellPosition(0, c))->letter = 0;
        // Row 7, columns 6 to 8: the a lands on the centre square (7, 7), which anchors the word
        // on an empty board.
        Room()->boardGrid->PlaceCell(&cell, PackCellPosition(7, 6 + c));
    }
    Press(kValidateControl);
    EXPECT_EQ(g_BoardInput.solvePositionValid, 1);
    EXPECT_EQ(game->m_Board[7 * kBoardSide + 7], 'a');
    EXPECT_FALSE(Enabled(kValidateControl));
    // Ten tiles are out, so Validate sees rack 7, bag 90 and opponent 0, its full-rack case.
    EXPECT_TRUE(SearchesEnabled());
    EXPECT_TRUE(RefreshPosted());
}

} // namespace
