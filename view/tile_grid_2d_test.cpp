// Tests of the 2D tile grid, its sprite view and the tile image set, by cells, images and pixels.
#include "view/tile_grid_2d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/game_test_support.h"
#include "platform/display/png_file.h"
#include "platform/pixandor/pixandor.h"
#include "shell/window_helpers.h"
#include "testing/service_doubles.h"
#include "view/game_panels.h"
#include "view/rooms.h"

namespace {

// A memory device context over a top-down 32-bit section.
struct Surface {
    Surface(int w, int h) : width(w), height(h) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        // A negative height puts the top row first in memory, which lets At index by y without
        // flipping.
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        section = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        // The former bitmap is kept because a bitmap must be deselected before it can be deleted;
        // the destructor puts it back first.
        old = SelectObject(dc, section);
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(section);
        DeleteDC(dc);
    }
    // Rows of 32-bit pixels need no padding, so the width is the stride. The mask drops the unused
    // high byte and leaves 0xRRGGBB.
    uint32_t At(int x, int y) const { return bits[(size_t)y * width + x] & 0xFFFFFF; }
    int width, height;
    HDC dc;
    HBITMAP section;
    HGDIOBJ old;
    uint32_t* bits = nullptr;
};

// Tiles of 22 x 22 sit 24 pixels apart on the sheet, as Load adds 2.
const TileSetDescriptor kLetters = {"letters", "letters_uk.bmp", 22, 22};

class TileGrid2DTest : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        room = GetRoomContext(kRoomPlay);
        // Resize reports a refusal in a message box; the automatic answer keeps that from halting
        // the run.
        MessageBoxSetAutoAnswer(IDOK);
        // The fixture keeps the sheet for itself too, since SheetPixel reads the expected colours
        // from it.
        sheet = dibReadFile((std::string(LEXADORE_BINARY_DIR) + "/dist/letters_uk.bmp").c_str());
        ASSERT_NE(sheet, nullptr) << "the letter sheets are made by the build";
        services::AddArchivePicture("letters_uk.bmp", sheet);
        BITMAPINFO* rack = dibCreate(312, 84, 24, nullptr, 0);
        // One byte value everywhere makes a uniform grey, so the expected background does not
        // depend on the row or channel order.
        std::memset(dibBits(rack), 0x40, static_cast<size_t>(dibStride(rack)) * 84);
        services::AddSkinPicture("RACK", rack);
        dibFree(rack);
    }
    void TearDown() override {
        // The images have to go before the grid, whose view destroys the context they were made
        // in. The set is a fixture member, so its own destructor runs later and finds nothing left
        // to delete.
        set.Release();
        delete grid;
        dibFree(sheet);
        services::ClearPictures();
        services::FreeRoomGrids();
        services::SetCurrentRoom(kNoRoom);
        MessageBoxSetAutoAnswer(0);
        GameFixture::TearDown();
    }
    // A rack panel's grid as the game screen makes it: rows of rack cells 28 pixels apart.
    void MakeRackGrid(int rows, bool background) {
        // The table has to be filled before CreateView, whose Layout reads it. One row starts at
        // (56, 15) and its last cell at x = 56 + 6 x 28 = 224. Four rows use 28 of the table's 32
        // entries.
        int x0 = rows == 1 ? 56 : 111, y0 = rows == 1 ? 15 : 13;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 7; ++c) CellPositionTable[r * 7 + c] = {28 * c + x0, 28 * r + y0};
        grid = new CTileGrid2D(rows, 7);
        // The spacing of 6 makes cells 28 wide, so they touch. Without the record the spacing is 0
        // and a cell covers just its 22-pixel tile.
        GridViewRecord record = {
            "Opponent's Rack", "RACK", {65540, 0, 360, 360, 365, 95, 12, 233, 15}, 6, 0, 0};
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(grid->CreateView(background ? &record : nullptr));
        // One row gets a canvas of 312 x 84, four rows one of 312 x 159.
        ASSERT_TRUE(grid->ResizeView(312, 84 + 25 * (rows - 1)));
        grid->SetImageSet(&set);
        // The images need the view's context, so loading comes after CreateView.
        set.Load(&kLetters, grid->GetAnimContext());
    }
    // The sheet's pixel of image n (3 x column + state) at (dx, dy).
    // The sheet's pixel of image n (3 x column + state) at (dx, dy), in the program's colours: the
    // nearest entry of the system palette whose entries 10 to 245 are those of the "PAL" picture.
    uint32_t SheetPixel(int n, int dx, int dy) {
        // Reverses the numbering of Load: image 17 is column 5, state 2, whose corner on the sheet
        // is (120, 192).
        int k = n / 3, s = n % 3;
        int x = 24 * (k % 8) + dx, y = 24 * (k / 8) + 96 * s + dy;
        // The sheet's rows are stored bottom-up and it is 3 x 96 = 288 pixels high, so y = 192 is
        // read from stored row 95.
        const BYTE* row = dibBits(sheet) + static_cast<size_t>(288 - 1 - y) * dibStride(sheet);
        // The stored bytes are blue, green, red and are reordered to 0xRRGGBB, as Surface::At
        // returns them.
        return ProgramColour((uint32_t)row[3 * x + 2] << 16 | (uint32_t)row[3 * x + 1] << 8 | row[3 * x]);
    }
    // Builds the same palette as the view's constructor and picks the entry with the smallest
    // squared distance. Without the "PAL" picture the colour comes back unchanged, just as the
    // view then sets no palette.
    static uint32_t ProgramColour(uint32_t rgb) {
        auto* pal = reinterpret_cast<const BITMAPINFO*>(LoadBitmapResource(GetModuleHandleA(nullptr), "PAL"));
        PALETTEENTRY* palette = pal ? palCopySystemPalette(256) : nullptr;
        if (palette == nullptr) return rgb;
        palColorsFromDIB(pal, palette, 10, 245);
        int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        long best = -1;
        uint32_t chosen = rgb;
        for (int i = 0; i < 256; ++i) {
            const PALETTEENTRY& e = palette[i];
            long d = (long)(e.peRed - r) * (e.peRed - r) + (long)(e.peGreen - g) * (e.peGreen - g) +
                     (long)(e.peBlue - b) * (e.peBlue - b);
            // The negative start value accepts the first entry; on a tie the lower index stays.
            if (best < 0 || d < best) {
                best = d;
                chosen = (uint32_t)e.peRed << 16 | (uint32_t)e.peGreen << 8 | e.peBlue;
            }
        }
        palFree(palette);
        return chosen;
    }

    RoomContext* room = nullptr;
    // Owned by the fixture: MakeRackGrid creates it and TearDown deletes it.
    CTileGrid2D* grid = nullptr;
    CTileImageSet set;
    BITMAPINFO* sheet = nullptr;
};

// Checks that left and top edges belong to a cell and right and bottom edges do not: x = 83 is
// still column 0, x = 84 is column 1, and the row ends before x = 252.
TEST_F(TileGrid2DTest, HitTestsAtTheCellEdges) {
    MakeRackGrid(1, true);
    struct Case {
        int x, y;
        uint16_t position;
    } cases[] = {
        {56, 15, PackCellPosition(0, 0)},
        {56 + 27, 15 + 27, PackCellPosition(0, 0)},
        {56 + 28, 20, PackCellPosition(0, 1)},
        {56 + 6 * 28 + 27, 20, PackCellPosition(0, 6)},
        {56 + 7 * 28, 20, kNoCellPosition},
        {60, 15 + 28, kNoCellPosition},
        {55, 20, kNoCellPosition},
        {60, 14, kNoCellPosition},
    };
    for (const Case& c : cases) {
        // The odd start value shows that a miss is written as kNoCellPosition and not just left
        // alone.
        uint16_t found = 0x1234;
        grid->HitTest(c.x, c.y, &found);
        EXPECT_EQ(found, c.position) << c.x << "," << c.y;
        EXPECT_EQ(grid->CellAtPoint(c.x, c.y),
                  c.position == kNoCellPosition ? nullptr : grid->CellAt(c.position));
    }
    EXPECT_EQ(grid->GetView()->m_Record.cellWidth, 28);
    RECT r = grid->GetViewRect();
    EXPECT_EQ(r.right, 312);
    EXPECT_EQ(r.bottom, 84);
    // This grid never gets a view, so HitTest must leave the position as it was.
    CTileGrid2D bare(1, 7);
    EXPECT_EQ(bare.CellAtPoint(60, 20), nullptr) << "no view, no cell";
    uint16_t untouched = 0x4321;
    bare.HitTest(60, 20, &untouched);
    EXPECT_EQ(untouched, 0x4321);
}

TEST_F(TileGrid2DTest, EachCellShowsTheImageOfItsLetterAndOwner) {
    MakeRackGrid(1, false);
    struct Case {
        const char* what;
        uint8_t letter;
        int owner; // 0 this grid, 1 the room's board grid, 2 the room's rack grid
        int image;
    } cases[] = {
        {"a rack tile e", 'e', 0, 17},        {"e from the board", 'e', 1, 15},
        {"e of the room's rack", 'e', 2, 17}, {"a blank as E", 'E', 0, 16},
        {"an open blank", '`', 0, 0},         {"the across arrow", 1, 0, 1},
        {"the down arrow", 2, 0, 2},          {"empty", 0, 0, -1},
        {"an underscore", '_', 0, -1},        {"a CrossAgrams square", '{', 0, -1},
    };
    for (const Case& c : cases) {
        TileCell* cell = grid->CellAt(PackCellPosition(0, 0));
        // Clear resets spriteImage to -1, so the picture of the case before cannot satisfy the
        // check after Paint.
        grid->Clear();
        cell->letter = c.letter;
        // The cell stays in the panel's grid while its owner varies, which shows that the owner
        // selects the state.
        cell->owner = c.owner == 1   ? static_cast<CTileGrid*>(room->boardGrid)
                      : c.owner == 2 ? static_cast<CTileGrid*>(room->rackGrid)
                                     : grid;
        EXPECT_EQ(CTileImageSet::ImageNumberOf(cell), c.image) << c.what;
        grid->Paint();
        EXPECT_EQ(cell->spriteImage, c.image < 0 ? -1 : set.m_pImages[c.image]) << c.what;
    }
}

TEST_F(TileGrid2DTest, ThePanelShowsTheSheetsPicturesAndRepaintsOnlyWhatChanged) {
    MakeRackGrid(1, true);
    // Columns 0, 1, 3 and 4 show tiles; the underscores leave the background visible.
    grid->FillRow(0, "ab_e`__", 7);
    Surface s(312, 84);
    grid->InvalidateView();
    grid->GetView()->DrawInto(s.dc, &set);
    for (auto [column, image] :
         {std::pair{0, 3 * 1 + 2}, std::pair{1, 3 * 2 + 2}, std::pair{3, 3 * 5 + 2}, std::pair{4, 0}})
        for (auto [dx, dy] : {std::pair{3, 3}, std::pair{11, 8}, std::pair{20, 20}})
            EXPECT_EQ(s.At(56 + 28 * column + dx, 15 + dy), SheetPixel(image, dx, dy))
                << column << " " << dx << "," << dy;
    // Column 2 holds an underscore, so the grey of the "RACK" picture must show through there.
    EXPECT_EQ(s.At(56 + 28 * 2 + 10, 25), ProgramColour(0x404040u)) << "the background where a place is empty";
    // An unchanged repaint draws without changing a sprite.
    uint32_t changes = MotivaChangeCount();
    grid->GetView()->DrawInto(s.dc, &set);
    EXPECT_EQ(MotivaChangeCount(), changes);
    // One letter changed: one sprite changes (its image and place).
    grid->FillRow(0, "ab_z`__", 7);
    grid->GetView()->DrawInto(s.dc, &set);
    // The two changes are one MotivaSetSpriteImage and one MotivaPlaceSprite.
    EXPECT_EQ(MotivaChangeCount(), changes + 2);
    EXPECT_EQ(s.At(56 + 28 * 3 + 11, 15 + 8), SheetPixel(3 * 26 + 2, 11, 8));
    std::filesystem::path folder = std::filesystem::path(LEXADORE_BINARY_DIR) / "test_pictures";
    std::filesystem::create_directories(folder);
    // The picture is for looking at; the test checks only that it could be written.
    EXPECT_TRUE(WritePngFile((folder / "rack_panel_2d.png").string(), reinterpret_cast<const DWORD*>(s.bits),
                             312, 84, 312));
}

TEST_F(TileGrid2DTest, FillRowAndTheGridsRules) {
    MakeRackGrid(4, false);
    grid->FillRow(0, "abc____", 7);
    // This fill resets the counters, so the three tiles are 'K', the open blank and 'z'. The
    // underscore is not counted, and count 0 covers both blanks, with and without a letter.
    grid->FillRow(2, "K_`z___", 7);
    EXPECT_EQ(grid->CellAt(PackCellPosition(2, 1))->letter, '_') << "the underscore is kept";
    EXPECT_EQ(grid->CountTiles(), 3) << "the counters describe the last row filled";
    EXPECT_EQ(grid->GetLetterCount(0), 2);
    EXPECT_EQ(grid->CellAt(PackCellPosition(2, 3))->owner, grid);
    EXPECT_EQ(grid->CellAt(PackCellPosition(2, 3))->home, PackCellPosition(2, 3));
    grid->RemoveTile(PackCellPosition(2, 0));
    EXPECT_EQ(grid->CellAt(PackCellPosition(2, 0))->letter, 0);
    // Taking off the 'K' also takes it out of the blanks' count, leaving the open one.
    EXPECT_EQ(grid->GetLetterCount(0), 1);
    // Row 0 full: nothing more goes there.
    grid->FillRow(0, "abcdefg", 7);
    TileCell tile = {};
    tile.letter = 'q';
    tile.owner = room->rackGrid;
    // Rows 1 and 3 are still empty, yet the call fails: the search for a free cell stays within
    // row 0.
    EXPECT_FALSE(grid->PlaceInFirstFreeCell(&tile));
    EXPECT_EQ(grid->CellAt(PackCellPosition(0, 6))->letter, 'g');
    // Opens a gap at column 4, the one free cell of row 0.
    grid->RemoveTile(PackCellPosition(0, 4));
    EXPECT_TRUE(grid->PlaceInFirstFreeCell(&tile));
    EXPECT_EQ(grid->CellAt(PackCellPosition(0, 4))->letter, 'q');
    EXPECT_EQ(grid->CellAt(PackCellPosition(0, 4))->owner, room->rackGrid) << "the tile keeps its owner";
    // A played tile goes nowhere but the working area.
    TileCell played = tile;
    played.owner = room->boardGrid;
    // The cell is emptied first, so the refusal below comes from the tile's owner and not from an
    // occupied place.
    grid->RemoveTile(PackCellPosition(0, 5));
    EXPECT_FALSE(grid->PlaceCell(&played, PackCellPosition(0, 5)));
    // A cell picked at its place goes back into the grid.
    TileCell picked = *grid->CellAt(PackCellPosition(0, 1));
    grid->ReturnCell(&picked);
    EXPECT_EQ(grid->CellAt(PackCellPosition(0, 1))->letter, 0);
    // One sprite a cell and the background's.
    EXPECT_EQ(MotivaCountSprites(grid->GetAnimContext()), 4 * 7 + 1);
}

TEST_F(TileGrid2DTest, AMissingSheetShowsNoTilesAndSaysNothing) {
    MakeRackGrid(1, false);
    // MakeRackGrid has already loaded the set, so it is released and loaded again with the
    // pictures gone.
    set.Release();
    services::ClearPictures();
    set.Load(&kLetters, grid->GetAnimContext());
    EXPECT_EQ(set.m_nSheet, -1);
    EXPECT_EQ(set.m_pImages[17], -1);
    grid->FillRow(0, "e______", 7);
    grid->Paint();
    // The missing image is -1, the same as a sprite that shows nothing, so UpdateSprites skips the
    // cell.
    EXPECT_EQ(grid->CellAt(0)->spriteImage, -1);
    EXPECT_TRUE(services::g_Shown.empty());
}

// The set remembers the context its images were made in: drawing a grid of another context
// makes them again there, and the release reaches the context they are in.
TEST_F(TileGrid2DTest, AnImageSetFollowsTheGridThatDrawsIt) {
    MakeRackGrid(1, false);
    MOTIVA_HANDLE first = grid->GetAnimContext();
    CTileGrid2D other(1, 7);
    // Layout takes the corners that MakeRackGrid left in the shared table.
    ASSERT_TRUE(other.CreateView(nullptr));
    ASSERT_TRUE(other.ResizeView(312, 84));
    ASSERT_NE(other.GetAnimContext(), first);
    other.FillRow(0, "e______", 7);
    // The sprites are updated before the drawing, so the set moves to the new context even with a
    // null device context.
    other.GetView()->DrawInto(nullptr, &set);
    EXPECT_EQ(set.m_nContext, other.GetAnimContext());
    EXPECT_EQ(MotivaCountImages(first), 0);
    EXPECT_EQ(MotivaCountImages(other.GetAnimContext()), kTileImages);
    EXPECT_NE(other.CellAt(0)->spriteImage, -1);
    EXPECT_EQ(GetTileGridCanvas(&other),
              reinterpret_cast<void*>(static_cast<intptr_t>(other.GetAnimContext())));
    // Names the first grid's canvas on purpose: the images must still go from the other context.
    // It also empties the set before the local grid and its context are destroyed at the end of
    // the test.
    CTileImageSet::Release(&set, GetTileGridCanvas(grid));
    EXPECT_EQ(MotivaCountImages(other.GetAnimContext()), 0) << "released where they were made";
    EXPECT_EQ(set.m_nSheet, -1);
}

// A canvas the sprite layer refuses keeps its size; the failure is reported and the program goes on.
TEST_F(TileGrid2DTest, ARefusedCanvasSizeIsReportedAndKept) {
    MakeRackGrid(1, false);
    int32_t w = 0, h = 0;
    // A width of 0 is the size Motiva refuses; the canvas must stay at the 312 x 84 set by
    // MakeRackGrid.
    EXPECT_FALSE(grid->ResizeView(0, 84));
    EXPECT_STRNE(MessageBoxLastText(), "");
    MotivaGetCanvasSize(grid->GetAnimContext(), &w, &h);
    EXPECT_EQ(w, 312);
    EXPECT_EQ(h, 84);
    EXPECT_FALSE(grid->CreateView(nullptr)) << "a second view is refused";
}

} // namespace
