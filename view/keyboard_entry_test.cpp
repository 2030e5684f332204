// Tests of the keyboard word entry on the board window, by clicks and characters put in through the
// headless display: the arrow, the tiles letters take, Backspace, and Enter and Space.
#include <gtest/gtest.h>

#include "core/move_entry.h"
#include "view/board_input.h"
#include "view/room_test_support.h"

namespace {

// Drives word entry on the board with clicks and typed characters, then reads squares and rack
// cells back as short strings. In these strings > and v are the arrow across and down, a dot is an
// empty cell, the backtick is the blank, and a capital is the blank standing for that letter. A
// click places or turns the arrow; typing then moves tiles to the board and pushes the arrow on,
// and Backspace reverses both. The cursor lives in the global g_BoardInput, so its state outlasts
// a single click or key.
class KeyboardEntryTest : public room_test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        StartClassicGame("cat`sle");
    }
    void ArrowAt(int row, int column) { Click(At(Board(), row, column)); }
};

TEST_F(KeyboardEntryTest, ClicksOnASquareTurnTheArrowAcrossThenDownThenAway) {
    struct Case {
        const char* what;
        int subMode;
        const char* after[3]; // the square after each click
    } cases[] = {{"a classic game", kSubModeStandard, {">", "v", "."}},
                 {"an anagram game", kSubModeAnagram, {">", ".", ">"}}};
    for (const Case& c : cases) {
        game->m_nSubMode = c.subMode;
        // Without a cleared cursor the first click could turn an arrow left by the previous case
        // instead of placing a new one.
        ResetEntryCursor(&g_BoardInput.entry);
        for (const char* expected : c.after) {
            ArrowAt(7, 7);
            EXPECT_EQ(Row(Board(), 7, 7, 1), expected) << c.what;
        }
        // The anagram case ends with its arrow showing after the third click, so it is cleared
        // here.
        ResetEntryCursor(&g_BoardInput.entry);
    }
}

TEST_F(KeyboardEntryTest, ALetterTakesTheWorkingAreaThenTheRackThenABlank) {
    // The a put aside in the working area goes first.
    Drag(At(Rack(), 0, 1), At(Work(), 0, 4));
    ArrowAt(7, 7);
    Type("ax");
    EXPECT_EQ(Row(Board(), 7, 7, 3), "aX>") << "x is on no tile: the blank stands for it";
    // The blank came from the rack, and the square keeps the rack as its tile's owner.
    EXPECT_EQ(Board()->CellAt(PackCellPosition(7, 8))->owner, Rack());
    EXPECT_EQ(Work()->CountTiles(), 0) << "the working area's a was taken";
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "c.t.sle");
    EXPECT_EQ(*TypedMark(7, 7), 1);
    // No tile left for another x: nothing happens.
    Type("x");
    EXPECT_EQ(Row(Board(), 7, 7, 3), "aX>");
}

TEST_F(KeyboardEntryTest, TheArrowStepsOverPlayedTilesAndBackspaceStepsBackOverThem) {
    // The column comes first here, unlike in ArrowAt: the o lands in row 7, column 8, just right
    // of the arrow's square.
    PlayOnBoard(8, 7, "o");
    ArrowAt(7, 7);
    Type("ct");
    EXPECT_EQ(Row(Board(), 7, 7, 4), "cot>");
    Type("\b");
    EXPECT_EQ(Row(Board(), 7, 7, 4), "co>.");
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "ta.`sle") << "the t goes back to the rack's first free cell";
    // The arrow stands in column 9. It passes back over the o to column 7 and lifts the c, which
    // takes rack cell 2, the first one free.
    Type("\b");
    EXPECT_EQ(Row(Board(), 7, 7, 3), ">o.") << "the played o stays on its square";
    EXPECT_EQ(game->m_Board[7 * kBoardSide + 8], 'o');
    EXPECT_EQ(g_BoardInput.entry.typing, 0) << "back at the start";
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "tac`sle");
}

TEST_F(KeyboardEntryTest, TheLastSquareOfARowLeavesTheArrowOffTheBoard) {
    ArrowAt(7, 13);
    // The c takes column 13 and the a column 14, the last one, which pushes the cursor on to
    // column 15.
    Type("ca");
    EXPECT_EQ(Row(Board(), 7, 13, 2), "ca");
    EXPECT_EQ(g_BoardInput.entry.arrowActive, 0);
    ASSERT_NE(g_BoardInput.entry.cursorCell, nullptr);
    EXPECT_EQ(CellColumn(g_BoardInput.entry.cursorCell->position), 15) << "the hidden column";
    int left = Rack()->CountTiles();
    Type("t");
    EXPECT_EQ(Rack()->CountTiles(), left) << "further letters are ignored";
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "..t`sle");
    Type("\b");
    EXPECT_EQ(Row(Board(), 7, 13, 2), "c>");
    EXPECT_EQ(g_BoardInput.entry.arrowActive, 1);
}

TEST_F(KeyboardEntryTest, EnterPlaysAndSpaceEvaluatesOnlyWhatWasTyped) {
    struct Case {
        const char* what;
        bool typed;
        const char* key;
        GameCommand expected;
    } cases[] = {{"Enter after typing", true, "\r", PlayCommand},
                 {"Space after typing", true, " ", EvaluateCommand},
                 {"Enter after a drag", false, "\r", nullptr},
                 {"Space after a drag", false, " ", nullptr}};
    for (const Case& c : cases) {
        // Tiles and command are cleared for each case, since a command left from the typed cases
        // would spoil the two that expect none.
        ResetPlacement(game);
        SetPendingCommand(nullptr);
        if (c.typed) {
            ArrowAt(7, 7);
            Type("cat");
        } else {
            Drag(At(Rack(), 0, 0), At(Board(), 7, 7));
        }
        UpdateMoveButtons(0);
        // A dragged tile brings up the same buttons as a typed word, so a null command afterwards
        // comes from the missing typing and not from an empty board.
        ASSERT_EQ(GetRackButtonState(), kRackButtonsPlaced) << c.what;
        Type(c.key);
        EXPECT_EQ(PeekPendingCommand(), c.expected) << c.what;
    }
}

TEST_F(KeyboardEntryTest, SpaceIsRefusedWithTheLoseTurnOption) {
    game->m_bLoseTurn = 1;
    ArrowAt(7, 7);
    Type("ca ");
    EXPECT_EQ(PeekPendingCommand(), nullptr);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    std::string unavailable = LoadText2(3070);
    std::string loseTurn = LoadText2(3103);
    EXPECT_EQ(services::g_Shown[0], unavailable + "\n" + loseTurn);
    EXPECT_TRUE(g_BoardInput.focusReturnRequest);
    g_BoardInput.focusReturnRequest = false;
}

} // namespace
