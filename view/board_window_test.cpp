// Tests of the board window by the mouse put in through the headless display: tile and word
// drags, tiles sent back, copies of played tiles, the rack buttons, the input gate and a lost
// capture.
#include "view/board_window.h"

#include <gtest/gtest.h>

#include "core/move_entry.h"
#include "view/board_input.h"
#include "view/room_test_support.h"

namespace {

// Posts mouse presses, moves and releases on grid cells and then reads back the rack, the board
// and the working area. Rows are compared as strings in which '.' is an empty cell, so ".etains"
// is a rack whose first tile is gone. The shared set-up starts a classic game with a rack of its
// own, and a second fixture adds a word in the working area. Set-up runs once per test, so the
// tests that loop over cases refill or clear the grids themselves where an earlier case has moved
// tiles.
class BoardWindowTest : public room_test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // Rack columns 0 to 6 hold r, e, t, a, i, n, s, so a test names a tile by its column.
        StartClassicGame("retains");
    }
    // A tile of the rack dragged onto a board square.
    void RackToBoard(int rackColumn, int row, int column) { Drag(At(Rack(), 0, rackColumn), At(Board(), row, column)); }
};

TEST_F(BoardWindowTest, ARackTileLandsOnAFreeSquareAndGoesBackFromAnOccupiedOne) {
    // The column comes first here, unlike in At and PackCellPosition: the word lies in row 7 from
    // column 6, which puts its 'a' on (7, 7).
    PlayOnBoard(6, 7, "cat");
    struct Case {
        const char* what;
        int row, column;
        bool lands;
    } cases[] = {{"a free square", 3, 3, true}, {"a square holding a played tile", 7, 7, false}};
    for (const Case& c : cases) {
        // The first case leaves column 0 empty, so the rack is filled again before each drag.
        ShowRackOnGrid("retains");
        RackToBoard(0, c.row, c.column);
        TileCell* square = Board()->CellAt(PackCellPosition(c.row, c.column));
        if (c.lands) {
            EXPECT_EQ(square->letter, 'r') << c.what;
            EXPECT_EQ(square->owner, Rack()) << c.what << ": the tile still belongs to the rack";
            // The other tiles do not close up: the hole stays at column 0, where the r came from.
            EXPECT_EQ(Row(Rack(), 0, 0, 7), ".etains") << c.what;
        } else {
            EXPECT_EQ(square->letter, 'a') << c.what;
            EXPECT_EQ(Row(Rack(), 0, 0, 7), "retains") << c.what << ": the tile is back in its own cell";
        }
        EXPECT_FALSE(g_BoardInput.tileDragged) << c.what;
        // An empty first entry shows that the drag list is cleared after a refused drop as well as
        // after a landing.
        EXPECT_EQ(GetDragListEntry(0), nullptr) << c.what;
    }
}

TEST_F(BoardWindowTest, APlayedTileIsCopiedIntoTheWorkingAreaAndTheCopyDiesOnTheBoard) {
    PlayOnBoard(6, 7, "cat");
    Drag(At(Board(), 7, 7), At(Work(), 0, 2));
    EXPECT_EQ(Row(Board(), 7, 6, 3), "cat") << "the played tile stays";
    EXPECT_EQ(Work()->CellAt(PackCellPosition(0, 2))->letter, 'a');
    // The owner tells a copy from a tile put aside: the copy lies in the working area but names
    // the board as its owner.
    EXPECT_EQ(Work()->CellAt(PackCellPosition(0, 2))->owner, Board());
    EXPECT_EQ(Work()->CountTiles(), 0) << "a copy is not counted";
    EXPECT_EQ(Board()->CountTiles(), 3);
    // Square (3, 3) is free, so a rack tile would land there; a copy of a tile already on the
    // board must not become a second one.
    Drag(At(Work(), 0, 2), At(Board(), 3, 3));
    EXPECT_EQ(Work()->CellAt(PackCellPosition(0, 2))->letter, kCellEmpty);
    EXPECT_EQ(Board()->CellAt(PackCellPosition(3, 3))->letter, kCellEmpty) << "the copy is dropped";
    EXPECT_EQ(Row(Board(), 7, 6, 3), "cat");
}

TEST_F(BoardWindowTest, ARightClickSendsAPlacedTileHomeOrToTheFirstFreeCell) {
    struct Case {
        const char* what;
        bool homeTaken;
        const char* rackAfter;
    } cases[] = {{"to its own cell", false, "retains"}, {"to the first free cell", true, "setainr"}};
    for (const Case& c : cases) {
        ShowRackOnGrid("retains");
        Board()->Clear();
        RackToBoard(0, 5, 5);
        ASSERT_EQ(Board()->CellAt(PackCellPosition(5, 5))->letter, 'r') << c.what;
        if (c.homeTaken) {
            // Another rack tile takes the place the r came from.
            Drag(At(Rack(), 0, 6), At(Rack(), 0, 0));
            ASSERT_EQ(Row(Rack(), 0, 0, 7), "setain.") << c.what;
        }
        // In the second case the s has moved from column 6 to column 0, so the r finds its home
        // taken. Column 6 is the only free cell left, which gives "setainr".
        Click(At(Board(), 5, 5), DISPLAY_BUTTON_RIGHT);
        EXPECT_EQ(Board()->CellAt(PackCellPosition(5, 5))->letter, kCellEmpty) << c.what;
        EXPECT_EQ(Row(Rack(), 0, 0, 7), c.rackAfter) << c.what;
    }
}

TEST_F(BoardWindowTest, ATileItsRackCannotTakeBackKeepsItsSquare) {
    // Lifting the r leaves column 0 as the only hole in the rack; filling that one cell by hand is
    // enough to leave no room.
    RackToBoard(0, 5, 5);
    // The rack is full again, so the r has nowhere to go.
    Rack()->CellAt(PackCellPosition(0, 0))->letter = 'z';
    Click(At(Board(), 5, 5), DISPLAY_BUTTON_RIGHT);
    // Stops the test here if no text or more than one was shown, since the next line reads the
    // first entry.
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], LoadText2(kTextTileNotPutBack));
    EXPECT_EQ(Board()->CellAt(PackCellPosition(5, 5))->letter, 'r') << "nothing is lost";
}

// Starts each test with "dog" in columns 1 to 3 of the working area's first row. Column 0 stays
// empty, so the word's first tile is at column 1 and not at the grid's edge.
class WorkingAreaWordTest : public BoardWindowTest {
protected:
    void SetUp() override {
        BoardWindowTest::SetUp();
        // d, o, g put aside from the rack into the working area.
        ShowRackOnGrid("dog");
        for (int i = 0; i < 3; ++i) Drag(At(Rack(), 0, i), At(Work(), 0, i + 1));
        // A fatal failure during set-up keeps the test body from running, so no test goes on with
        // a word that was not laid as expected.
        ASSERT_EQ(Row(Work(), 0, 0, 5), ".dog.");
    }
};

TEST_F(WorkingAreaWordTest, TheRightButtonLiftsAWordOnlyAtItsFirstTile) {
    // Column 2 holds the o, the middle of the word.
    Press(At(Work(), 0, 2), DISPLAY_BUTTON_RIGHT);
    EXPECT_EQ(g_BoardInput.rightDragState, 0) << "the second tile lifts nothing";
    // The button is let go before the next press, so the second attempt starts with no button
    // held.
    Release(At(Work(), 0, 2), DISPLAY_BUTTON_RIGHT);
    Press(At(Work(), 0, 1), DISPLAY_BUTTON_RIGHT);
    EXPECT_EQ(g_BoardInput.rightDragState, 1);
    // Pressing on the d alone takes the o and the g along.
    EXPECT_EQ(g_BoardInput.dragCount, 3);
    Release(At(Work(), 0, 1), DISPLAY_BUTTON_RIGHT);
    EXPECT_EQ(Row(Work(), 0, 0, 5), ".dog.") << "a word not moved stays";
}

TEST_F(WorkingAreaWordTest, ALiftedWordIsLaidAcrossOrDownOrRefusedWholeAtTheEdge) {
    // The third case starts at column 13, so its three tiles would need columns 13, 14 and 15, and
    // the last of them is past the edge. The d and the o would still fit, which is why the case
    // shows that the word is refused as a whole.
    struct Case {
        const char* what;
        int row, column;
        bool turn;
        const char* laid; // the squares from (row, column) in the word's direction, "" refused
    } cases[] = {{"across", 3, 3, false, "dog"}, {"down after a left click", 3, 3, true, "dog"},
                 {"past the board's edge", 3, 13, false, ""}};
    for (const Case& c : cases) {
        Press(At(Work(), 0, 1), DISPLAY_BUTTON_RIGHT);
        // The word passes over the square to the left first, so the target is reached by a move
        // within the board and not straight from the working area.
        Move(At(Board(), c.row, c.column - 1));
        Move(At(Board(), c.row, c.column));
        if (c.turn) {
            // A left click with the right button held turns the word.
            DisplayInput e = {};
            e.kind = INPUT_BUTTON_DOWN;
            e.button = DISPLAY_BUTTON_LEFT;
            e.x = At(Board(), c.row, c.column).x;
            e.y = At(Board(), c.row, c.column).y;
            DisplayPostInput(&e);
            // Only the kind changes: the button and the position stay those of the press, which
            // makes the pair a click on one square.
            e.kind = INPUT_BUTTON_UP;
            DisplayPostInput(&e);
            // The left click has to be handled before the right button is released, because the
            // word turns only while it is held.
            room_test::Pump();
        }
        Release(At(Board(), c.row, c.column), DISPLAY_BUTTON_RIGHT);
        std::string laid;
        // For the refused case the loop does not run and laid stays empty, so the comparison below
        // holds trivially; the checks on the working area and the tile count prove the refusal.
        for (int i = 0; i < 3 && *c.laid; ++i) {
            // Turned at (3, 3), the word is read from (3, 3), (4, 3) and (5, 3); otherwise from
            // (3, 3), (3, 4) and (3, 5).
            int r = c.turn ? c.row + i : c.row, col = c.turn ? c.column : c.column + i;
            laid += static_cast<char>(Board()->CellAt(PackCellPosition(r, col))->letter);
        }
        EXPECT_EQ(laid, c.laid) << c.what;
        if (!*c.laid) {
            EXPECT_EQ(Row(Work(), 0, 0, 5), ".dog.") << c.what << ": the word goes back whole";
            EXPECT_EQ(Board()->CountTiles(), 0) << c.what;
        }
        // Back to the working area for the next case.
        for (int i = 0; i < 3 && *c.laid; ++i) {
            int r = c.turn ? c.row + i : c.row, col = c.turn ? c.column : c.column + i;
            Click(At(Board(), r, col), DISPLAY_BUTTON_RIGHT);
        }
        Board()->Clear();
        Work()->Clear();
        ShowRackOnGrid("dog");
        for (int i = 0; i < 3; ++i) Drag(At(Rack(), 0, i), At(Work(), 0, i + 1));
        // The turn made in the second case must not carry over, or the next word would start its
        // drag already turned.
        EXPECT_EQ(GetDragOrientation(), 0) << c.what;
    }
}

TEST_F(BoardWindowTest, AClickOnATileWithoutMovingChangesNothing) {
    PlayOnBoard(6, 7, "cat");
    Click(At(Rack(), 0, 2));
    // Dragging a played tile makes a copy, so a plain click on one is checked for leaving no copy
    // behind.
    Click(At(Board(), 7, 7));
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "retains");
    // The row is read one square beyond the word on either side, so a tile shifted or doubled next
    // to it would show.
    EXPECT_EQ(Row(Board(), 7, 5, 5), ".cat.");
    EXPECT_EQ(Board()->CountTiles(), 3);
    EXPECT_FALSE(g_BoardInput.tileDragged);
}

TEST_F(BoardWindowTest, TheAnagramsWorkingAreaTakesNoTile) {
    game->m_nSubMode = kSubModeAnagram;
    // The target cell is empty, so the drop is not refused for want of room.
    Drag(At(Rack(), 0, 0), At(Work(), 0, 0));
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "retains");
    EXPECT_EQ(Work()->CountTiles(), 0);
}

TEST_F(BoardWindowTest, ARackButtonCommandsOnlyWhenReleasedOnItself) {
    SelectRackButtons(false, 0);
    Press(AtButton(kSlotPass));
    EXPECT_TRUE(g_BoardInput.rackButtonArmed);
    // The pressed look is a scene object of its own, in the slot kSlotPressed plus the button's
    // slot. It is in view when its parent is the rack frame, and releasing puts the normal object
    // back there.
    EXPECT_EQ(GetSceneObject(kSlotPressed + kSlotPass)->m_pParent, GetSceneObject(kSlotRackFrame)) << "pressed look";
    Release(At(Board(), 7, 7));
    EXPECT_EQ(PeekPendingCommand(), nullptr) << "released elsewhere";
    EXPECT_EQ(GetSceneObject(kSlotPass)->m_pParent, GetSceneObject(kSlotRackFrame)) << "its own look is back";
    Click(AtButton(kSlotPass));
    EXPECT_EQ(PeekPendingCommand(), PassCommand);
    // The Exchange button gives nothing in a Duplicate game.
    SetPendingCommand(nullptr);
    game->m_nGameType = kGameDuplicate;
    Press(AtButton(kSlotExchange));
    // The refusal comes at the press: nothing is armed, so the release on the same button has
    // nothing to set off.
    EXPECT_FALSE(g_BoardInput.rackButtonArmed);
    Release(AtButton(kSlotExchange));
    EXPECT_EQ(PeekPendingCommand(), nullptr);
}

TEST_F(BoardWindowTest, TheInputGateKeepsTilesStillButNotTheFrames) {
    struct Case {
        const char* what;
        int state, mover, type, secondKind;
    } cases[] = {
        {"no game playing", kGameIdle, 1, kGameClassic, kPlayerComputer},
        {"a computer to move", kGamePlaying, 2, kGameClassic, kPlayerComputer},
        {"a remote player's Duplicate turn", kGamePlaying, 2, kGameDuplicate, kPlayerRemote},
    };
    for (const Case& c : cases) {
        // Each case sets every field the gate depends on. Nothing else is reset between cases,
        // because a closed gate must leave the rack and the board as they were.
        game->m_nState = c.state;
        game->m_nPlayerToMove = c.mover;
        // The player to move is held both as an index and as a pointer, and the two are set
        // together so that they agree.
        game->m_pCurrentPlayer = game->m_pPlayers[c.mover];
        game->m_nGameType = c.type;
        game->m_pPlayers[2]->m_nKind = c.secondKind;
        EXPECT_FALSE(BoardInputAllowed(game)) << c.what;
        RackToBoard(0, 4, 4);
        EXPECT_EQ(Row(Rack(), 0, 0, 7), "retains") << c.what;
        EXPECT_EQ(Board()->CountTiles(), 0) << c.what;
    }
    // A frame still follows the mouse, and a moved frame is kept only while frames are movable.
    const std::filesystem::path lay = view_test::ConnectFrameUser(top);
    // The last case's remote Duplicate turn still stands, so the frame is dragged while the gate
    // for tiles is closed.
    sObject* frame = GetSceneObject(kSlotRackFrame);
    Vector3 before = ComputeWorldTransform(frame).m_vPosition;
    // The grip is a point 0.2 inside the frame's lower corner on its front face, turned into a
    // window position.
    POINT grip = view_test::WindowPointOf(frame, {frame->m_pGeometry->m_vMin.x + 0.2f, frame->m_pGeometry->m_vMin.y + 0.2f,
                                                  frame->m_pGeometry->m_vMax.z});
    SetFramesMovable(0);
    Drag(grip, POINT{grip.x + 30, grip.y - 20});
    EXPECT_NE(ComputeWorldTransform(frame).m_vPosition.x, before.x);
    EXPECT_EQ(view_test::IniValue(lay, view_test::kPlayRoomSection, "Rack position"), "(none)");
    SetFramesMovable(1);
    // The first drag has moved the frame, so the old grip no longer marks the same spot on it.
    grip = view_test::WindowPointOf(frame, {frame->m_pGeometry->m_vMin.x + 0.2f, frame->m_pGeometry->m_vMin.y + 0.2f,
                                            frame->m_pGeometry->m_vMax.z});
    Drag(grip, POINT{grip.x - 10, grip.y});
    const std::vector<float> saved =
        view_test::Floats(view_test::IniValue(lay, view_test::kPlayRoomSection, "Rack position"));
    ASSERT_EQ(saved.size(), 3u) << "kept once frames are movable";
    EXPECT_NEAR(saved[0], ComputeWorldTransform(frame).m_vPosition.x, 1e-4);
}

TEST_F(BoardWindowTest, ADragWhoseCaptureIsLostEndsWithTheTileBack) {
    Press(At(Rack(), 0, 1));
    Move(At(Board(), 6, 6));
    ASSERT_TRUE(g_BoardInput.tilesMoved);
    ASSERT_EQ(Rack()->CellAt(PackCellPosition(0, 1))->letter, kCellEmpty) << "lifted off the rack";
    // The capture goes while the button is still down, so the drag gets no release to end it.
    ReleaseCapture();
    Move(At(Board(), 6, 7));
    // Checked after one more mouse move, with still no button release posted.
    EXPECT_FALSE(g_BoardInput.tileDragged);
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "retains");
    EXPECT_EQ(GetDragListEntry(0), nullptr);
    // The next press starts a drag of its own.
    RackToBoard(1, 2, 2);
    // This is the same e that the broken drag had lifted, so a tile given back that way can be
    // dragged again.
    EXPECT_EQ(Board()->CellAt(PackCellPosition(2, 2))->letter, 'e');
}

TEST_F(BoardWindowTest, NothingHappensOnTheBoardWithoutAGame) {
    // The game is taken out of the registry and is no longer the current one; both are put back at
    // the end, before the fixture is torn down.
    UnregisterGame(&game->m_Guid);
    MakeCurrentGame(nullptr);
    RackToBoard(0, 4, 4);
    EXPECT_EQ(Row(Rack(), 0, 0, 7), "retains");
    RegisterGame(game, kRoomPlay);
    SetCurrentGame(game);
}

} // namespace
