// Tests of the tile grid model and the 3D tile grid on the generated standard scene.
#include "view/tile_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "view/board_view_test_support.h"
#include "view/board_window.h"

namespace {

// Every test starts from a freshly loaded scene. The three grid pointers are borrowed from the
// room, so the fixture neither creates nor deletes a grid.
class TileGridTest : public view_test::BoardViewFixture {
protected:
    void SetUp() override {
        BoardViewFixture::SetUp();
        // A fatal failure here leaves the three pointers null; gtest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat"));
        board = room->boardGrid;
        rack = room->rackGrid;
        work = room->workGrid;
    }
    void TearDown() override {
        // g_BoardInput is global and outlives a test. Without this reset, the entry direction one
        // test sets would reach the next one's placements.
        g_BoardInput.entry = EntryCursor{};
        BoardViewFixture::TearDown();
    }

public:
    // Reads a row back in the notation Fill takes, an empty cell (letter 0) becoming '_', so that
    // a filled string and the result compare directly.
    static std::string Letters(CTileGrid3D* grid, int row = 0) {
        std::string s;
        for (int c = 0; c < grid->Columns(); ++c) {
            uint8_t l = grid->CellAt(PackCellPosition(row, c))->letter;
            s += l ? static_cast<char>(l) : '_';
        }
        return s;
    }
    // The name of the model a cell's tile object was cloned from ("" without an object).
    static std::string ModelOf(const TileCell* cell) {
        return cell->tileObject ? cell->tileObject->m_szName : "";
    }
    // These are public because the tests form &TileGridTest::board: C++ does not let a derived
    // class, which each TEST_F is, name a protected base member that way.
    CTileGrid3D* board = nullptr;
    CTileGrid3D* rack = nullptr;
    CTileGrid3D* work = nullptr;
};

TEST_F(TileGridTest, FillCountsTheTilesButNotTheUnassignedBlank) {
    rack->Fill("er`s___", 7);
    EXPECT_EQ(Letters(rack), "er`s___");
    EXPECT_EQ(rack->CountTiles(), 3);
    EXPECT_EQ(rack->GetLetterCount(0), 0);
    // The counters are indexed by letter code minus 96: 'e' is 101, so its count is entry 5. Entry
    // 0 is the count of blanks.
    EXPECT_EQ(rack->GetLetterCount('e' - 96), 1);
    const char* models[7] = {"N_E", "N_R", "BLANK", "N_S", "", "", ""};
    for (int i = 0; i < 7; ++i) {
        const TileCell* cell = rack->CellAt(PackCellPosition(0, i));
        EXPECT_EQ(ModelOf(cell), models[i]) << i;
        // Owner and home are checked on the empty places too: Fill gives every place of the rack
        // its own grid and position, tile or not.
        EXPECT_EQ(cell->owner, rack) << i;
        EXPECT_EQ(cell->home, PackCellPosition(0, i)) << i;
        if (cell->tileObject) {
            EXPECT_EQ(cell->tileObject->m_pParent, GetSceneObject(kSlotRack)) << i;
        }
    }
    // The same blank placed by hand counts as a blank.
    rack->RemoveTile(PackCellPosition(0, 2));
    // The total goes from 3 to 4, which also shows that removing the blank Fill had not counted
    // took nothing off the counters.
    ASSERT_TRUE(rack->PlaceTile('`', PackCellPosition(0, 2), 0));
    EXPECT_EQ(rack->GetLetterCount(0), 1);
    EXPECT_EQ(rack->CountTiles(), 4);
}

TEST_F(TileGridTest, TheBoardGridShowsPlayedTilesAndBlanksWithTheirFamilies) {
    // The fill string runs row by row with 16 characters to a row, so row 7, column 7 is index
    // 119. An upper-case letter is a blank standing for that letter: 'A' shows the R_ model and
    // adds to counter 0, while 'c' shows V_.
    std::string letters(16 * 16, '_');
    letters[7 * 16 + 7] = 'c';
    letters[7 * 16 + 8] = 'A';
    board->Fill(letters.data(), static_cast<int>(letters.size()));
    EXPECT_EQ(ModelOf(board->CellAt(PackCellPosition(7, 7))), "V_C");
    EXPECT_EQ(ModelOf(board->CellAt(PackCellPosition(7, 8))), "R_A");
    EXPECT_EQ(board->CountTiles(), 2);
    EXPECT_EQ(board->GetLetterCount(0), 1);
    // The tile lies on its cell's centre, 0.17 above the board's box.
    const TileCell* cell = board->CellAt(PackCellPosition(7, 7));
    Vector3 p = cell->tileObject->m_tLocal.m_vPosition;
    EXPECT_FLOAT_EQ(p.x, cell->position3D[0]);
    EXPECT_FLOAT_EQ(p.z, GetSceneObject(kSlotBoard)->m_pGeometry->m_vMin.z + 0.17f);
    board->Clear();
    EXPECT_EQ(board->CellAt(PackCellPosition(7, 7))->tileObject, nullptr);
    EXPECT_EQ(board->CountTiles(), 0);
}

TEST_F(TileGridTest, PlacingABlankAsksItsLetterOnTheBoardAndLosesItOnTheRack) {
    // The key has to be queued before the blank is placed, since PlaceTile asks for the letter
    // during the call. The answer 'k' is stored as 'K', the upper case marking a blank.
    services::TypeAhead({'k'});
    ASSERT_TRUE(board->PlaceTile('`', PackCellPosition(3, 4), 0));
    EXPECT_EQ(board->CellAt(PackCellPosition(3, 4))->letter, 'K');
    EXPECT_TRUE(services::InputConsumed()) << "the letter was asked once";
    EXPECT_EQ(ModelOf(board->CellAt(PackCellPosition(3, 4))), "R_K");
    EXPECT_EQ(board->GetLetterCount(0), 1);
    // The reverse of the board's rule: a blank that carries a letter goes back to a plain '`' when
    // it reaches the rack, and so shows the BLANK model.
    ASSERT_TRUE(rack->PlaceTile('E', PackCellPosition(0, 0), 0));
    EXPECT_EQ(rack->CellAt(0)->letter, '`');
    EXPECT_EQ(ModelOf(rack->CellAt(0)), "BLANK");
    // The rack asks nothing: a dialog would wait here for a letter nobody types.
}

TEST_F(TileGridTest, PlaceTileRefusals) {
    struct Case {
        const char* what;
        CTileGrid3D* TileGridTest::*grid;
        uint16_t position;
        // With 0 an occupied place refuses the tile. With 1 the board replaces the tile that lies
        // there, but the working area still refuses.
        int flag;
        bool occupied;
        bool placed;
    } cases[] = {
        {"an empty square", &TileGridTest::board, PackCellPosition(2, 2), 0, false, true},
        {"an occupied square, flag 0", &TileGridTest::board, PackCellPosition(2, 2), 0, true, false},
        {"an occupied square, flag 1", &TileGridTest::board, PackCellPosition(2, 2), 1, true, true},
        {"the hidden 16th column", &TileGridTest::board, PackCellPosition(2, 15), 0, false, false},
        {"past the rack", &TileGridTest::rack, PackCellPosition(0, 7), 0, false, false},
        {"an occupied working-area place, flag 1", &TileGridTest::work, PackCellPosition(0, 3), 1, true,
         false},
    };
    for (const Case& c : cases) {
        // The table holds pointers to members, resolved here against the running fixture, and
        // Clear makes each case independent of the one before.
        CTileGrid3D* grid = this->*c.grid;
        grid->Clear();
        sObject* before = nullptr;
        if (c.occupied) {
            ASSERT_TRUE(grid->PlaceTile('x', c.position, 0)) << c.what;
            before = grid->CellAt(c.position)->tileObject;
        }
        BOOL placed = grid->PlaceTile('q', c.position, c.flag);
        EXPECT_EQ(placed != FALSE, c.placed) << c.what;
        // A position past the grid has no cell to look at, so only the refusal itself is checked
        // for it.
        if (!grid->Contains(c.position)) continue;
        TileCell* cell = grid->CellAt(c.position);
        // A placed tile reads 'q', a refusal on an occupied place must leave the 'x', and a
        // refusal on an empty one must leave 0.
        EXPECT_EQ(cell->letter, c.placed ? 'q' : c.occupied ? 'x' : 0) << c.what;
        if (c.placed && c.occupied) {
            // The replaced object is the caller's (it is being dragged): a new one shows the tile.
            EXPECT_NE(cell->tileObject, before) << c.what;
            EXPECT_EQ(ModelOf(cell), "V_Q") << c.what << ": flag 1 shows a played tile";
            // The grid no longer refers to the replaced object, so the test has to dispose of it:
            // it is unlinked from its parent first, while both still exist, and then deleted.
            if (before->m_pParent) before->m_pParent->RemoveChild(before, 0, 0);
            before->DeleteMe();
        }
    }
}

TEST_F(TileGridTest, PlaceCellOfAPlayedTile) {
    std::string letters(16 * 16, '_');
    letters[7 * 16 + 7] = 't';
    board->Fill(letters.data(), static_cast<int>(letters.size()));
    // A copy by value, so later changes to the board's cell do not alter the letter, owner and
    // home that the cases pass in.
    TileCell played = *board->CellAt(PackCellPosition(7, 7));
    ASSERT_EQ(played.owner, board);
    struct Case {
        const char* what;
        CTileGrid3D* TileGridTest::*grid;
        uint16_t position;
        bool placed;
    } cases[] = {
        {"back onto its own letter", &TileGridTest::board, PackCellPosition(7, 7), true},
        {"onto another square of the board", &TileGridTest::board, PackCellPosition(3, 3), false},
        {"onto the rack", &TileGridTest::rack, PackCellPosition(0, 1), false},
        {"into the working area", &TileGridTest::work, PackCellPosition(0, 4), true},
    };
    // The grids are not cleared between cases: the tile copied into the working area by the last
    // one is examined after the loop.
    for (const Case& c : cases) {
        CTileGrid3D* grid = this->*c.grid;
        EXPECT_EQ(grid->PlaceCell(&played, c.position) != FALSE, c.placed) << c.what;
    }
    const TileCell* copy = work->CellAt(PackCellPosition(0, 4));
    EXPECT_EQ(copy->letter, 't');
    EXPECT_EQ(copy->owner, board) << "the copy keeps the board as owner";
    EXPECT_EQ(copy->home, PackCellPosition(7, 7));
    EXPECT_EQ(ModelOf(copy), "V_T");
    EXPECT_EQ(board->CellAt(PackCellPosition(3, 3))->letter, 0);
}

TEST_F(TileGridTest, ARackTileDroppedOnTheBoardRemembersItsHomeAndTheEntryDirection) {
    rack->Fill("abc____", 7);
    TileCell tile = *rack->CellAt(PackCellPosition(0, 1));
    // The entry cursor counts 1 as across and 2 as down, while the cell stores one less, so 2 here
    // is expected as 1 in the cell.
    g_BoardInput.entry.direction = 2;
    ASSERT_TRUE(board->PlaceCell(&tile, PackCellPosition(5, 6)));
    const TileCell* cell = board->CellAt(PackCellPosition(5, 6));
    EXPECT_EQ(cell->letter, 'b');
    EXPECT_EQ(cell->owner, rack);
    EXPECT_EQ(cell->home, PackCellPosition(0, 1));
    EXPECT_EQ(cell->direction, 1) << "down, the entry direction in force";
    EXPECT_EQ(ModelOf(cell), "N_B") << "a newly placed tile";
    // IsSquareFree goes by the game's committed board, not by the grid: the cell already shows
    // 'b', yet the square is free until m_Board, at index 5 x 16 + 6 = 86, holds a letter.
    EXPECT_TRUE(board->IsSquareFree(cell)) << "the square holds no played tile";
    game->m_Board[5 * 16 + 6] = 'b';
    EXPECT_FALSE(board->IsSquareFree(cell)) << "once committed it does";
    game->m_Board[5 * 16 + 6] = 0;
}

TEST_F(TileGridTest, RemoveTileAndTheCrossAgramsSquares) {
    board->Clear();
    // The letter comes in upper case, so the blank already has its letter and no key needs to be
    // queued for a question.
    ASSERT_TRUE(board->PlaceTile('K', PackCellPosition(1, 1), 0));
    ASSERT_EQ(board->GetLetterCount(0), 1);
    board->RemoveTile(PackCellPosition(1, 1));
    EXPECT_EQ(board->CellAt(PackCellPosition(1, 1))->letter, 0);
    EXPECT_EQ(board->GetLetterCount(0), 0);
    EXPECT_EQ(board->CellAt(PackCellPosition(1, 1))->tileObject, nullptr);

    game->m_nGameType = kGameCrossAgrams;
    // SetCell takes the letter first, then the index row x 16 + column: 34 is row 2, column 2. In
    // this game type '{' is a black square, with a model of its own.
    board->SetCell('{', 2 * 16 + 2);
    board->SetCell('h', 0);
    EXPECT_EQ(ModelOf(board->CellAt(PackCellPosition(2, 2))), "noir");
    board->RemoveTile(PackCellPosition(2, 2));
    EXPECT_EQ(board->CellAt(PackCellPosition(2, 2))->letter, '{') << "a black square stays";
    board->PickUpTile(0);
    EXPECT_EQ(board->CellAt(0)->letter, 'h') << "cell 0's letter stays in a CrossAgrams game";
    // A white square gives way to the letter typed on it.
    board->SetCell('[', 3);
    // Flag 0 refuses an occupied square, so this success shows that '[' does not count as a tile
    // in the way.
    ASSERT_TRUE(board->PlaceTile('e', PackCellPosition(0, 3), 0));
    EXPECT_EQ(board->CellAt(PackCellPosition(0, 3))->letter, 'e');
    EXPECT_TRUE(board->IsSquareFree(board->CellAt(PackCellPosition(0, 3))));
    game->m_nGameType = kGameClassic;
    // The same call that left the 'h' alone in a CrossAgrams game empties cell 0 in a classic one.
    board->PickUpTile(0);
    EXPECT_EQ(board->CellAt(0)->letter, 0);
}

// The run extends both ways from the clicked tile up to an empty place or the row's end, so
// clicking d, o or g in "_dog" gives the same three tiles in reading order. A lone tile returns 1
// but fills neither the pickup group nor the drag list.
TEST_F(TileGridTest, PickUpWordTakesTheRunThroughTheClickedTile) {
    struct Case {
        const char* letters;
        int clicked;
        int count;
        const char* group;
    } cases[] = {
        {"_dog___________", 2, 3, "dog"},
        {"_dog___________", 1, 3, "dog"},
        {"_dog___________", 3, 3, "dog"},
        {"___x___________", 3, 1, ""},
        {"abcdefghijklmno", 14, 15, "abcdefghijklmno"},
    };
    for (const Case& c : cases) {
        work->Fill(c.letters, 15);
        // Emptied for each case, so that entries left by the previous word cannot satisfy the
        // checks below.
        ClearDragList();
        int n = work->PickUpWord(work->CellAt(PackCellPosition(0, c.clicked)), 10, 20);
        EXPECT_EQ(n, c.count) << c.letters;
        std::string group;
        // The group ends at its first zero letter; the size bound stops the loop when the group
        // fills the whole array.
        for (int i = 0; i < kPickupGroupSize && work->GetPickupGroup()[i].letter; ++i)
            group += static_cast<char>(work->GetPickupGroup()[i].letter);
        EXPECT_EQ(group, c.group) << c.letters;
        for (int i = 0; i < static_cast<int>(group.size()); ++i)
            EXPECT_EQ(GetDragListEntry(i), work->GetPickupGroup()[i].tileObject) << c.letters << " " << i;
        if (group.empty()) {
            EXPECT_EQ(GetDragListEntry(0), nullptr) << c.letters;
        }
    }
    ClearDragList();
    rack->Fill("ab_____", 7);
    // The rack answers 1 although 'a' and 'b' are neighbours.
    EXPECT_EQ(rack->PickUpWord(rack->CellAt(0), 0, 0), 1) << "only the working area picks up words";
}

TEST_F(TileGridTest, TheStashHoldsOneRackOfTiles) {
    rack->Fill("abcdefg", 7);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(rack->StashTile(rack->CellAt(PackCellPosition(0, i)))) << i;
    EXPECT_EQ(Letters(rack), "_______");
    EXPECT_EQ(rack->m_LetterCounts[kStashCounter], 7);
    // The stash has its own entry in m_LetterCounts, which CountTiles leaves out: the total is
    // still 7, not 14.
    EXPECT_EQ(rack->CountTiles(), 7) << "stashing keeps the counters";
    TileCell extra = {};
    extra.letter = 'z';
    EXPECT_FALSE(rack->StashTile(&extra));
    EXPECT_EQ(extra.letter, 'z') << "a full stash leaves the cell as it was";
    TileCell d = {};
    d.letter = 'd';
    // A cell given as argument selects one stashed tile by its letter, and 'd' returns to the
    // place it was stashed from, column 3. A null argument restores all that remain.
    rack->RestoreStashedTiles(&d);
    EXPECT_EQ(Letters(rack), "___d___");
    EXPECT_EQ(ModelOf(rack->CellAt(PackCellPosition(0, 3))), "N_D");
    rack->RestoreStashedTiles(nullptr);
    EXPECT_EQ(Letters(rack), "abcdefg");
    EXPECT_EQ(rack->m_LetterCounts[kStashCounter], 0);
}

TEST_F(TileGridTest, ReturnCellHomeFallsBackToTheFirstFreePlace) {
    rack->Fill("ab_d___", 7);
    TileCell tile = {};
    tile.letter = 'q';
    tile.owner = rack;
    tile.position = PackCellPosition(5, 5);
    // Column 1 holds 'b', so the tile goes to column 2, the first gap, and its home becomes that
    // new place. The tile's own position, (5, 5), has no influence.
    ASSERT_TRUE(rack->ReturnCellHome(&tile, PackCellPosition(0, 1)));
    EXPECT_EQ(Letters(rack), "abqd___") << "home taken: the first empty place of row 0";
    EXPECT_EQ(rack->CellAt(PackCellPosition(0, 2))->home, PackCellPosition(0, 2));
    EXPECT_EQ(rack->CellAt(PackCellPosition(0, 2))->owner, rack);
    // A free home wins over the first gap: column 4 is empty too, yet the tile goes to column 5.
    ASSERT_TRUE(rack->ReturnCellHome(&tile, PackCellPosition(0, 5)));
    EXPECT_EQ(Letters(rack), "abqd_q_");
    rack->Fill("abcdefg", 7);
    // With no place left both calls refuse, and the rack's letters stay as they were.
    EXPECT_FALSE(rack->ReturnCellHome(&tile, PackCellPosition(0, 1)));
    EXPECT_FALSE(rack->PlaceInFirstFreeCell(&tile));
    EXPECT_EQ(Letters(rack), "abcdefg");
}

// A grid that was never bound (a scene that failed to load) keeps its letters and makes no object.
TEST_F(TileGridTest, AnUnboundGridKeepsItsLettersWithoutObjects) {
    CTileGrid3D loose(16, 16);
    // The baseline for the check below: filling, setting and placing on an unbound grid must not
    // change the number of scene objects.
    int objects = GetGravikCounts().objects;
    std::string letters(16 * 16, '_');
    letters[0] = 'a';
    letters[17] = 'B';
    loose.Fill(letters.data(), static_cast<int>(letters.size()));
    loose.SetCell('c', 2);
    EXPECT_TRUE(loose.PlaceTile('d', PackCellPosition(3, 3), 0));
    // The four are 'a' at index 0, 'B' at index 17 (row 1, column 1), 'c' at index 2 and the 'd'
    // placed at (3, 3).
    EXPECT_EQ(loose.CountTiles(), 4);
    EXPECT_EQ(loose.CellAt(PackCellPosition(1, 1))->letter, 'B');
    EXPECT_EQ(GetGravikCounts().objects, objects);
    // A recognisable starting value, since ScreenToCell must leave the caller's variable untouched
    // when it finds nothing.
    uint16_t position = 0x1234;
    loose.ScreenToCell(100, 100, &position);
    EXPECT_EQ(position, 0x1234) << "no hit test without an object";
    EXPECT_EQ(loose.CellAtPoint(100, 100), nullptr);
    loose.Clear();
    EXPECT_EQ(loose.CountTiles(), 0);
}

// A scene going away takes the grids' tile objects and binding with it; the letters stay.
TEST_F(TileGridTest, ReleasingTheSceneUnbindsTheRoomsGrids) {
    rack->Fill("abc____", 7);
    ASSERT_NE(rack->CellAt(0)->tileObject, nullptr);
    ReleaseSceneObjects();
    EXPECT_EQ(rack->GetBoundObject(), nullptr);
    EXPECT_EQ(rack->CellAt(0)->tileObject, nullptr);
    EXPECT_EQ(Letters(rack), "abc____");
    // Filling after the release still stores letters but must not create objects, as the grid has
    // no scene object to attach them to.
    rack->Fill("de_____", 7);
    EXPECT_EQ(rack->CellAt(0)->tileObject, nullptr);
}

TEST_F(TileGridTest, LayoutRunsColumnsFromMaximumXAndRowsFromMaximumY) {
    const sGeometry* g = GetSceneObject(kSlotBoard)->m_pGeometry;
    const float* first = board->CellAt(PackCellPosition(0, 0))->position3D;
    const float* last = board->CellAt(PackCellPosition(14, 14))->position3D;
    // The box is divided by the 15 visible columns, not the grid's 16. Column c has its centre at
    // maximum x minus (c + 0.5) pitches, so column 14 lies 14.5 pitches down, half a pitch from
    // the minimum.
    float pitchX = (g->m_vMax.x - g->m_vMin.x) / 15, pitchY = (g->m_vMax.y - g->m_vMin.y) / 15;
    EXPECT_NEAR(first[0], g->m_vMax.x - pitchX / 2, 1e-4);
    EXPECT_NEAR(first[1], g->m_vMax.y - pitchY / 2, 1e-4);
    EXPECT_NEAR(last[0], g->m_vMin.x + pitchX / 2, 1e-4);
    EXPECT_NEAR(last[1], g->m_vMin.y + pitchY / 2, 1e-4);
    // The 16th row and column take no part in the layout, so the x of their corner cell stays 0.
    const float* hidden = board->CellAt(PackCellPosition(15, 15))->position3D;
    EXPECT_EQ(hidden[0], 0);
    EXPECT_NEAR(GetTilePitch(), pitchX, 1e-4) << "the board's layout sets the drag's pitch";
}

} // namespace
