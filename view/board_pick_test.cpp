// Tests of picking, point-to-cell mapping, drags and the rack buttons on the standard scene.
#include "view/board_pick.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "core/move_history.h"
#include "core/turn_classic.h"
#include "shell/program_resources.h"
#include "shell/window_helpers.h"
#include "view/board_view_test_support.h"
#include "view/board_window.h"
#include "view/game_panels.h"

namespace {

// Every test here starts from the loaded standard scene with the rack buttons in state 1. The
// grids belong to the room; the fixture just borrows their pointers, so they may be used only
// between SetUp and TearDown.
class BoardPickTest : public view_test::BoardViewFixture {
protected:
    // The base runs first because it supplies the room that the three grid pointers are read from.
    // A failed assertion here makes gtest skip the test body but still run TearDown.
    void SetUp() override {
        BoardViewFixture::SetUp();
        ASSERT_TRUE(RegisterProgramResources());
        ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat"));
        board = room->boardGrid;
        rack = room->rackGrid;
        work = room->workGrid;
        // The three sets need a frame to hang under: state 1 is shown after the load.
        ASSERT_EQ(GetRackButtonState(), kRackButtonsNoTiles);
    }
    // The request flag is a global that a refused evaluate sets, so it is cleared here to keep it
    // out of the next test.
    void TearDown() override {
        g_BoardInput.focusReturnRequest = false;
        BoardViewFixture::TearDown();
    }
    // A button counts as shown when it hangs directly under the rack frame; a detached one has no
    // parent. Both slots must be filled, since the button is dereferenced without a check.
    bool Attached(int slot) { return GetSceneObject(slot)->m_pParent == GetSceneObject(kSlotRackFrame); }
    // The names come out in scene-table order, not in left-to-right order on the rack. Pressed
    // models follow the six plain buttons in the table, so a pressed Cancel is listed after play.
    std::string Shown() {
        std::string s;
        for (int n = kSlotShuffle; n <= kSlotGlow; ++n)
            if (Attached(n)) s += std::string(s.empty() ? "" : ",") + SceneSlotName(n);
        return s;
    }

public:
    CTileGrid3D* board = nullptr;
    CTileGrid3D* rack = nullptr;
    CTileGrid3D* work = nullptr;
};

// Every cell's centre, projected to the window, maps back to that cell.
TEST_F(BoardPickTest, EachCellsProjectedCentreMapsBackToIt) {
    // Pointers to members let one table name the three grids; they are resolved against the
    // running test in the loop.
    struct Grid {
        CTileGrid3D* BoardPickTest::*grid;
        int rows, columns;
    } grids[] = {
        {&BoardPickTest::board, 15, 15}, {&BoardPickTest::rack, 1, 7}, {&BoardPickTest::work, 1, 15}};
    for (const Grid& g : grids) {
        CTileGrid3D* grid = this->*g.grid;
        for (int r = 0; r < g.rows; ++r) {
            for (int c = 0; c < g.columns; ++c) {
                uint16_t cell = PackCellPosition(r, c);
                POINT p = view_test::WindowPointOfCell(grid, cell);
                // Starting from "no cell" means that a mapping that writes nothing cannot pass for
                // a hit.
                uint16_t found = kNoCellPosition;
                grid->ScreenToCell(p.x, p.y, &found);
                EXPECT_EQ(found, cell) << grid->GetBoundObject()->m_szName << " " << r << "," << c;
                // Compares addresses: the point must lead to the grid's own cell record, not to an
                // equal copy.
                EXPECT_EQ(grid->CellAtPoint(p.x, p.y), grid->CellAt(cell));
            }
        }
        EXPECT_TRUE(IsPointOverObject(grid->GetBoundObject(), view_test::WindowPointOfCell(grid, 0).x,
                                      view_test::WindowPointOfCell(grid, 0).y));
    }
}

TEST_F(BoardPickTest, PointsOffTheShownSquaresMapToNoCell) {
    const sGeometry* g = GetSceneObject(kSlotBoard)->m_pGeometry;
    // The board's box spans 15 columns, so a fifteenth of its width is one square. In the board's
    // own frame x falls as the column rises and y falls as the row rises: column 0 is centred at
    // max.x - pitch / 2, and half a pitch below min.y is the middle of the row after the last.
    float pitch = (g->m_vMax.x - g->m_vMin.x) / 15;
    struct Case {
        const char* what;
        Vector3 local;
    } cases[] = {
        {"past the last row (the hidden 16th)",
         {g->m_vMax.x - pitch / 2, g->m_vMin.y - pitch / 2, g->m_vMin.z}},
        {"past the last column", {g->m_vMin.x - pitch / 2, g->m_vMax.y - pitch / 2, g->m_vMin.z}},
        {"before the first row", {g->m_vMax.x - pitch / 2, g->m_vMax.y + pitch / 2, g->m_vMin.z}},
    };
    for (const Case& c : cases) {
        POINT p = view_test::WindowPointOf(GetSceneObject(kSlotBoard), c.local);
        // Here the output starts as 0, a real position, so the mapping has to write the "none"
        // value itself.
        uint16_t found = 0;
        board->ScreenToCell(p.x, p.y, &found);
        EXPECT_EQ(found, kNoCellPosition) << c.what;
        EXPECT_EQ(board->CellAtPoint(p.x, p.y), nullptr) << c.what;
    }
    uint16_t found = 0;
    MapPointToCell(GetSceneObject(kSlotRackFrame), 500, 700, &found, 1, 7);
    EXPECT_EQ(found, kNoCellPosition) << "a surface that holds no cells";
}

TEST_F(BoardPickTest, PickingFindsButtonsAndTheSurfaceUnderATile) {
    POINT shuffle = view_test::WindowPointOf(GetSceneObject(kSlotShuffle), {0, 0, 0.32f});
    EXPECT_EQ(PickObject(shuffle.x, shuffle.y), GetSceneObject(kSlotShuffle));
    // The button starts at -1 because Shuffle is slot 0: a start value of 0 would look like the
    // right answer even if the pick never wrote it.
    int isButton = 0, button = -1;
    EXPECT_EQ(PickSceneObject(shuffle.x, shuffle.y, &isButton, &button), GetSceneObject(kSlotShuffle));
    EXPECT_EQ(isButton, 1);
    EXPECT_EQ(button, kSlotShuffle);
    rack->Fill("abc____", 7);
    // Column 1 holds the 'b', so the point falls on a tile and not on bare rack.
    POINT tile = view_test::WindowPointOfCell(rack, PackCellPosition(0, 1));
    EXPECT_EQ(PickObject(tile.x, tile.y), nullptr) << "a tile is not a table object";
    // Reset because the Shuffle pick left it at 1, which would hide whether this pick reports a
    // button.
    isButton = 0;
    EXPECT_EQ(PickSceneObject(tile.x, tile.y, &isButton, &button), GetSceneObject(kSlotRack));
    EXPECT_EQ(isButton, 0);
    EXPECT_EQ(PickObject(2, 760), nullptr) << "the background";
}

TEST_F(BoardPickTest, ADraggedTileFollowsThePointerOverEachSurface) {
    rack->Fill("abc____", 7);
    TileCell* cell = rack->CellAt(PackCellPosition(0, 0));
    sObject* tile = cell->tileObject;
    POINT start = view_test::WindowPointOfCell(rack, cell->position);
    rack->BeginCellDrag(cell, start.x, start.y);
    // The drag list holds the cell's own tile object, not a clone, so the pointer taken before the
    // drag stays good for the checks below.
    ASSERT_EQ(GetDragListEntry(0), tile);
    // The steps go from the rack to the board, the working area and back, so each one has to
    // change the tile's parent. The last must be the rack, as the check after the loop expects the
    // tile to be still there.
    struct Step {
        CTileGrid3D* BoardPickTest::*grid;
        uint16_t cell;
        int surface;
    } steps[] = {{&BoardPickTest::board, PackCellPosition(7, 7), kSlotBoard},
                 {&BoardPickTest::work, PackCellPosition(0, 3), kSlotWorkingArea},
                 {&BoardPickTest::rack, PackCellPosition(0, 5), kSlotRack}};
    for (const Step& s : steps) {
        CTileGrid3D* grid = this->*s.grid;
        POINT p = view_test::WindowPointOfCell(grid, s.cell);
        MoveDragGroup(p.x, p.y, 1);
        EXPECT_EQ(tile->m_pParent, GetSceneObject(s.surface)) << SceneSlotName(s.surface);
        // The tile lies over the pointer, lifted towards the eye.
        POINT shown = view_test::WindowPointOf(tile, {0, 0, 0});
        // Both points are whole pixels, so a small rounding difference is allowed.
        EXPECT_NEAR(shown.x, p.x, 2) << SceneSlotName(s.surface);
        EXPECT_NEAR(shown.y, p.y, 2) << SceneSlotName(s.surface);
        POINT last = GetDragLastPoint();
        EXPECT_EQ(last.x, p.x);
        EXPECT_EQ(last.y, p.y);
    }
    // Past the viewport nothing moves.
    MoveDragGroup(-5, 10, 1);
    EXPECT_EQ(tile->m_pParent, GetSceneObject(kSlotRack));
    // The drag's object is not the grid's to release while it is dragged.
    rack->RemoveTile(cell->position);
    EXPECT_EQ(GetGravikCounts().objects > 0, true);
    // ReleaseTileObject returns early for an object in the drag list, which is what keeps the tile
    // alive when its cell is emptied. From then on the drag has to delete it.
    EXPECT_TRUE(IsInDragList(tile));
    ReleaseDraggedTiles();
    EXPECT_EQ(GetDragListEntry(0), nullptr);
}

TEST_F(BoardPickTest, TurningADraggedWordLaysItDownTheColumn) {
    work->Fill("_dog___________", 15);
    // The word is taken by its middle letter: columns 1 to 3 hold "dog" and column 2 is the 'o'.
    // The pick-up must still gather all three tiles.
    TileCell* o = work->CellAt(PackCellPosition(0, 2));
    POINT start = view_test::WindowPointOfCell(work, o->position);
    ASSERT_EQ(work->PickUpWord(o, start.x, start.y), 3);
    POINT p = view_test::WindowPointOfCell(board, PackCellPosition(4, 4));
    MoveDragGroup(p.x, p.y, 1);
    float pitch = GetTilePitch();
    Vector3 first = GetDragListEntry(0)->m_tLocal.m_vPosition;
    // The first pass checks the word as picked up, lying across; the second toggles once and
    // checks it lying down.
    for (int orientation : {0, 1}) {
        if (orientation) ToggleDragOrientation();
        ASSERT_EQ(GetDragOrientation(), orientation);
        // Read again after the toggle, as the turn may move tile 0 too and the others are measured
        // from it.
        first = GetDragListEntry(0)->m_tLocal.m_vPosition;
        for (int i = 1; i < 3; ++i) {
            sObject* tile = GetDragListEntry(i);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->m_pParent, GetSceneObject(kSlotBoard));
            Vector3 q = tile->m_tLocal.m_vPosition;
            // Across, tile i lies i pitches towards smaller x, because local x runs against the
            // column order: tile 2 is at first.x - 2 * pitch. Down, x is shared and y falls by the
            // same steps.
            EXPECT_NEAR(q.x, orientation ? first.x : first.x - i * pitch, 1e-4) << orientation << " " << i;
            EXPECT_NEAR(q.y, orientation ? first.y - i * pitch : first.y, 1e-4) << orientation << " " << i;
        }
    }
    // The word's tiles read down: tile 1 lies under tile 0 on the screen.
    POINT a = view_test::WindowPointOf(GetDragListEntry(0), {0, 0, 0});
    POINT b = view_test::WindowPointOf(GetDragListEntry(1), {0, 0, 0});
    // Window y grows downwards while the board's local y grows upwards, so the lower tile has the
    // larger value here.
    EXPECT_GT(b.y, a.y + 10);
    EXPECT_NEAR(b.x, a.x, 2);
    // Deleting the dragged objects leaves no cell showing a freed one; the letters stay.
    ReleaseDraggedTiles();
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(work->CellAt(PackCellPosition(0, c))->tileObject, nullptr) << c;
        // Column 1 pairs with 'd', column 2 with 'o' and column 3 with 'g'.
        EXPECT_EQ(work->CellAt(PackCellPosition(0, c))->letter, "dog"[c - 1]) << c;
    }
    work->Clear();
}

// A frame moved with the mouse stays on the screen, the pointer is held at the last point inside
// (in screen coordinates), and the frame's new place is saved.
TEST_F(BoardPickTest, AFrameDraggedOffTheScreenIsHeldThereAndSaved) {
    const std::filesystem::path lay = view_test::ConnectFrameUser(top);
    // Moving the window off the screen's origin makes client and screen coordinates differ by 100
    // and 50. At the origin the cursor checks below could not tell one from the other.
    SetWindowPos(view->window, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    sObject* frame = GetSceneObject(kSlotBoardFrame);
    POINT grip = view_test::WindowPointOf(frame, {0, 0, 0});
    SetDragListEntry(frame, 0);
    // The grip is the frame's own origin, so after a followed move the projected origin should lie
    // under the pointer.
    SetDragStart(grip.x, grip.y);
    // A small move is followed.
    MoveDragGroup(grip.x + 40, grip.y, 0);
    POINT now = view_test::WindowPointOf(frame, {0, 0, 0});
    EXPECT_NEAR(now.x, grip.x + 40, 2);
    POINT cursor = {};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, grip.x + 40 + 100) << "the pointer is put back in screen coordinates";
    EXPECT_EQ(cursor.y, grip.y + 50);
    // A jump that would take the whole frame past the right edge is refused and the pointer held.
    Vector3 before = ComputeWorldTransform(frame).m_vPosition;
    MoveDragGroup(1023, grip.y, 0);
    EXPECT_FLOAT_EQ(ComputeWorldTransform(frame).m_vPosition.x, before.x);
    // The last point stays at the accepted move and does not take the refused 1023, so the next
    // move is measured from where the frame really is.
    EXPECT_EQ(GetDragLastPoint().x, grip.x + 40);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, grip.x + 40 + 100);
    EndObjectDrag(0, 0, 0);
    const std::vector<float> saved =
        view_test::Floats(view_test::IniValue(lay, view_test::kPlayRoomSection, "Board position"));
    // Asserted before the values are indexed; a missing entry would otherwise be read out of
    // range.
    ASSERT_EQ(saved.size(), 3u);
    // The saved place is the one reached by the 40-pixel move, the last that was accepted.
    EXPECT_NEAR(saved[0], before.x, 1e-4);
    EXPECT_NEAR(saved[1], before.y, 1e-4);
    EXPECT_FLOAT_EQ(saved[2], 0.74f) << "z kept";
    EXPECT_EQ(GetDragListEntry(0), nullptr);
    // Frames that may not move are not saved.
    std::filesystem::remove(lay);
    // With the file just removed, its absence after the second drag end shows that nothing was
    // written.
    SetFramesMovable(0);
    SetDragListEntry(frame, 0);
    EndObjectDrag(0, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(lay));
    ReleaseDraggedTiles();
    EXPECT_NE(GetSceneObject(kSlotBoardFrame), nullptr) << "a frame is never the drag's to delete";
}

TEST_F(BoardPickTest, TheButtonSetsFollowTheTurn) {
    EXPECT_EQ(Shown(), "Shuffle,Exchange,pass");
    SelectRackButtons(true, 0);
    EXPECT_EQ(Shown(), "Cancel,evaluate,play");
    sObject* play = GetSceneObject(kSlotPlay);
    sObject* frame = GetSceneObject(kSlotRackFrame);
    // The same state again attaches nothing (play stays where it is among the children).
    frame->RemoveChild(play, 0, 0);
    SelectRackButtons(true, 0);
    // Still detached, which shows that a repeated state returns without touching the children.
    // That is why the test hangs play back itself.
    EXPECT_EQ(play->m_pParent, nullptr);
    frame->AddChild(play);
    SelectRackButtons(false, 1);
    EXPECT_EQ(Shown(), "Shuffle,pass") << "Duplicate leaves the middle out";
    ShowRemoteTurnButtons();
    // The list is in table order; on the rack evaluate stands in the middle, since
    // PlaceRackButtons gives it Exchange's position.
    EXPECT_EQ(Shown(), "Shuffle,pass,evaluate");
    EXPECT_EQ(GetRackButtonState(), kRackButtonsRemote);
    SelectRackButtons(true, 0);
    EXPECT_EQ(Shown(), "Cancel,evaluate,play");
    // A pressed button shows its pressed model, with the glow at the third place.
    HighlightRackButton(kSlotPlay);
    // The pressed model replaces the plain one instead of joining it. The glow shares the position
    // of pass and play, so it fits the third place alone.
    EXPECT_EQ(Shown(), "Cancel,evaluate,play selec,hallo");
    // Zeroed after the highlight, so that the count covers the release of the button and nothing
    // earlier.
    services::g_nPresentedFrames = 0;
    UnhighlightRackButton(kSlotPlay);
    EXPECT_EQ(Shown(), "Cancel,evaluate,play");
    EXPECT_EQ(services::g_nPresentedFrames, services::kImmediateRedrawPresents) << "redrawn at once";
    HighlightRackButton(kSlotCancel);
    EXPECT_EQ(Shown(), "evaluate,play,Cancel selec") << "no glow at the first place";
    UnhighlightRackButton(kSlotCancel);
    EXPECT_EQ(Shown(), "Cancel,evaluate,play");
}

TEST_F(BoardPickTest, EachButtonGivesTheCommandOfItsPlaceAndState) {
    // The state matters as much as the button: pass gives PassCommand when no tiles are placed but
    // ResetPlacementCommand in the remote state.
    struct Case {
        int state;
        int button;
        GameCommand command;
    } cases[] = {
        {kRackButtonsPlaced, kSlotCancel, ResetPlacementCommand},
        {kRackButtonsPlaced, kSlotEvaluate, EvaluateCommand},
        {kRackButtonsPlaced, kSlotPlay, PlayCommand},
        {kRackButtonsNoTiles, kSlotExchange, ExchangeCommand},
        {kRackButtonsNoTiles, kSlotPass, PassCommand},
        {kRackButtonsRemote, kSlotEvaluate, EvaluateCommand},
        {kRackButtonsRemote, kSlotPass, ResetPlacementCommand},
        {kRackButtonsNone, kSlotPlay, nullptr},
    };
    for (const Case& c : cases) {
        SetRackButtonState(c.state);
        EXPECT_EQ(RackButtonCommand(game, c.button), c.command) << c.state << " " << c.button;
    }
    // Shuffle is the same routine in every state where it is shown.
    SetRackButtonState(kRackButtonsNoTiles);
    GameCommand shuffle = RackButtonCommand(game, kSlotShuffle);
    // Without this, two null answers would compare equal below and pass.
    ASSERT_NE(shuffle, nullptr);
    SetRackButtonState(kRackButtonsRemote);
    EXPECT_EQ(RackButtonCommand(game, kSlotShuffle), shuffle);
    // The solve-position mode knows only Shuffle; a Duplicate game no Exchange.
    game->m_nGameType = kGameSolvePosition;
    SetRackButtonState(kRackButtonsPlaced);
    EXPECT_EQ(RackButtonCommand(game, kSlotShuffle), shuffle);
    // In a Classic game this same state and button give PlayCommand, so the refusal comes from the
    // game type.
    EXPECT_EQ(RackButtonCommand(game, kSlotPlay), nullptr);
    game->m_nGameType = kGameDuplicate;
    SetRackButtonState(kRackButtonsNoTiles);
    EXPECT_EQ(RackButtonCommand(game, kSlotExchange), nullptr);
    game->m_nGameType = kGameClassic;
    // No lookup above may have shown a message, including the evaluate ones and those that gave no
    // command.
    EXPECT_TRUE(services::g_Shown.empty());
}

TEST_F(BoardPickTest, EvaluatingIsRefusedWithTheLoseTurnOptionAndInRatedRooms) {
    std::string refused = LoadText2(3070), loseTurn = LoadText2(3103);
    // An empty text would turn the network and championship rows into "command given" cases,
    // because an empty expected message has that meaning in the table.
    ASSERT_FALSE(refused.empty());
    struct Case {
        const char* what;
        int room;
        uint8_t loseTurn;
        int subMode;
        std::string shown; // "" when the command is given
    } cases[] = {
        {"play room", kRoomPlay, 0, kSubModeStandard, ""},
        {"lose turn", kRoomPlay, 1, kSubModeStandard, refused + "\n" + loseTurn},
        {"lose turn in an anagram game", kRoomPlay, 1, kSubModeAnagram, refused},
        {"network room", kRoomNetwork, 0, kSubModeStandard, refused},
        {"championship room", kRoomChampionship, 0, kSubModeStandard, refused},
    };
    for (const Case& c : cases) {
        // Messages pile up in this list and the check compares the whole of it, so each case
        // starts empty.
        services::g_Shown.clear();
        g_BoardInput.focusReturnRequest = false;
        services::SetCurrentRoom(c.room);
        game->m_bLoseTurn = c.loseTurn;
        game->m_nSubMode = c.subMode;
        SetRackButtonState(kRackButtonsPlaced);
        GameCommand command = RackButtonCommand(game, kSlotEvaluate);
        if (c.shown.empty()) {
            EXPECT_EQ(command, EvaluateCommand) << c.what;
            EXPECT_TRUE(services::g_Shown.empty()) << c.what;
        } else {
            EXPECT_EQ(command, nullptr) << c.what;
            // Exactly one message is expected. With the lose-turn option in a standard game, the
            // reason is joined to the refusal by a line break instead of being shown separately;
            // the anagram game gets the refusal alone.
            EXPECT_EQ(services::g_Shown, std::vector<std::string>{c.shown}) << c.what;
            EXPECT_TRUE(g_BoardInput.focusReturnRequest) << c.what;
        }
    }
    // The current room is kept outside the fixture's own members, so it is put back by hand.
    services::SetCurrentRoom(kRoomPlay);
    game->m_bLoseTurn = 0;
    game->m_nSubMode = kSubModeStandard;
}

} // namespace
