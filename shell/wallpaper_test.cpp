// Room backgrounds: settings read from the layout file, wallpapers tiled as ImageMagick tiles them,
// and gradient bands as MulDiv steps them.
#include "shell/wallpaper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/display/test_programs.h"
#include "platform/pixandor/pixandor.h"
#include "shell/media_test_support.h"
#include "view/rooms.h"

namespace fs = std::filesystem;

namespace {

// Checks room backgrounds without opening a window. Layout writes a layout file and makes it the
// current one, LoadRoomWallpaper fills m_room from it, and BuildRoomBackground turns the room into
// a DIB whose pixels are compared; the steps must come in that order, with the room's index set
// before the load. Each background belongs to the test that built it, while the room's own picture
// is freed in TearDown.
class WallpaperTest : public media_test::ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        fs::create_directories(m_top / "Data" / "Wallpaper");
    }
    void TearDown() override {
        dibFree(m_room.wallpaper);
        ProgramFolderFixture::TearDown();
    }
    void Layout(const std::string& text) {
        std::string path = Put("Data/test.lay", text);
        ASSERT_TRUE(SetLayoutFilePath(path.c_str()));
    }
    RoomContext m_room{};
};

// The RGB of pixel (x, y) of a 24-bit or 16-bit (5-6-5) DIB, rows counted from the top.
void PixelOf(const BITMAPINFO* dib, int x, int y, int* r, int* g, int* b) {
    // DIB rows are stored bottom up, so row y from the top is at height - 1 - y: with 7 rows, y =
    // 0 reads stored row 6. The stride includes the padding at the end of a row.
    const BYTE* row = dibBits(dib) + (size_t)(dibHeight(dib) - 1 - y) * dibStride(dib);
    if (dibBitCount(dib) == 24) {
        *b = row[x * 3];
        *g = row[x * 3 + 1];
        *r = row[x * 3 + 2];
    } else {
        // Low byte first. Each channel is scaled so that its largest value gives 255: 0xF800 has
        // red 31, and 31 * 255 / 31 = 255.
        WORD p = (WORD)(row[x * 2] | row[x * 2 + 1] << 8);
        *r = ((p >> 11) & 31) * 255 / 31;
        *g = ((p >> 5) & 63) * 255 / 63;
        *b = (p & 31) * 255 / 31;
    }
}

TEST_F(WallpaperTest, TheLobbysPictureTilesAsImageMagickTilesIt) {
    std::string picture = Host("Data/Wallpaper/tile.bmp");
    // The two marked corners differ, so a flipped or shifted tile shows up. Five pixels take 15
    // bytes, which also brings row padding into play.
    ASSERT_EQ(RunProgram({"convert", "-size", "5x3", "xc:#208040", "-fill", "#F0E010", "-draw", "point 0,0", "-fill",
                          "#1030C0", "-draw", "point 4,2", "-type", "TrueColor", "BMP3:" + picture}),
              0);
    std::string tiled = Host("tiled.ppm");
    // 12 x 7 is no multiple of 5 x 3, so the tiles at the right and bottom are cut.
    ASSERT_EQ(RunProgram({"convert", "-size", "12x7", "tile:" + picture, "-depth", "8", tiled}), 0);
    Layout("[lobbyroom]\ngradient=ff 0\n");
    m_room.index = kRoomLobby;
    LoadRoomWallpaper(nullptr, &m_room);
    EXPECT_TRUE(m_room.wallpaperIsBitmap) << "WallpaperType defaults to bitmap";
    EXPECT_EQ(std::string(m_room.wallpaperFile), Win("Data/Wallpaper/tile.bmp"));
    ASSERT_NE(m_room.wallpaper, nullptr);
    // Placed away from the origin to show that tiling starts at the rectangle's corner: 112 - 100
    // = 12 wide, 57 - 50 = 7 high.
    RECT r = {100, 50, 112, 57};
    BITMAPINFO* background = BuildRoomBackground(&m_room, &r);
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(dibWidth(background), 12);
    ASSERT_EQ(dibHeight(background), 7);
    EXPECT_EQ(dibBitCount(background), 24) << "the wallpaper's own depth";
    std::ifstream in(tiled, std::ios::binary);
    std::string magic;
    int w, h, max;
    in >> magic >> w >> h >> max;
    // One whitespace byte separates the PPM header from the pixels. Left unread, it would shift
    // every colour by a byte.
    in.get();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) {
            int r8, g8, b8;
            PixelOf(background, x, y, &r8, &g8, &b8);
            unsigned char rgb[3];
            // The pixels are read in sequence, rows from the top, so y has to be the outer loop.
            in.read((char*)rgb, 3);
            EXPECT_EQ(r8, rgb[0]) << x << "," << y;
            EXPECT_EQ(g8, rgb[1]) << x << "," << y;
            EXPECT_EQ(b8, rgb[2]) << x << "," << y;
        }
    dibFree(background);
}

TEST_F(WallpaperTest, GradientBandsStepAsMulDiv) {
    // Win32 colours: 0000ff is red, 00ff00 green.
    Layout("[lexadoreroom]\ngradient=0000ff ff00\n");
    m_room.index = kRoomPlay;
    LoadRoomWallpaper("Standard.bmp", &m_room);
    EXPECT_FALSE(m_room.wallpaperIsBitmap) << "a new room is a gradient";
    EXPECT_EQ(m_room.gradientFrom, RGB(255, 0, 0));
    EXPECT_EQ(m_room.gradientTo, RGB(0, 255, 0));
    RECT r = {0, 0, 8, 100};
    BITMAPINFO* background = BuildRoomBackground(&m_room, &r);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(dibBitCount(background), 16);
    for (int y = 0; y < 100; ++y) {
        int r8, g8, b8;
        PixelOf(background, 3, y, &r8, &g8, &b8);
        // Five bits of red step by about 8.2 and six bits of green by about 4.05, hence the
        // tolerances 9 and 5. At y = 20 red should be near 255 - 51 = 204 and green near 51.
        EXPECT_NEAR(r8, 255 + MulDiv(y, -255, 100), 9) << y;
        EXPECT_NEAR(g8, MulDiv(y, 255, 100), 5) << y;
        EXPECT_EQ(b8, 0) << y;
    }
    dibFree(background);
}

// The type is compared with its case, so "Bitmap" gives a gradient. A colour that does not parse
// stops the reading: "zz 10" leaves both fields at 5 and 6, and "12" sets the first only.
TEST_F(WallpaperTest, LayoutKeysAndTheirDefaults) {
    const struct {
        const char* layout;
        int bitmap;
        const char* file; // relative to the program folder, or as written
        COLORREF from, to;
    } cases[] = {
        {"[lobbyroom]\nWallpaperType=Bitmap\n", 0, "Data/Wallpaper/tile.bmp", 0, 0},
        {"[lobbyroom]\nWallpaperType=bitmap\nWallpaperFile=mine.bmp\n", 1, "Data/Wallpaper/mine.bmp", 0, 0},
        {"[lobbyroom]\nWallpaperFile=C:\\pictures\\x.bmp\ngradient=zz 10\n", 1, "C:\\pictures\\x.bmp", 5, 6},
        {"[lobbyroom]\ngradient=12\n", 1, "Data/Wallpaper/tile.bmp", 0x12, 6},
    };
    for (const auto& c : cases) {
        Layout(c.layout);
        // A fresh room has index 0, for which the [lobbyroom] section is read.
        m_room = RoomContext{};
        m_room.gradientFrom = 5;
        m_room.gradientTo = 6;
        // Cases without a gradient key start from 0 and expect 0; the others start from 5 and 6 so
        // that an untouched field can be told apart.
        if (std::string(c.layout).find("gradient") == std::string::npos) m_room.gradientFrom = m_room.gradientTo = 0;
        LoadRoomWallpaper(nullptr, &m_room);
        EXPECT_EQ(m_room.wallpaperIsBitmap, c.bitmap) << c.layout;
        std::string file = c.file;
        if (file.rfind("Data/", 0) == 0) file = Win(file);
        EXPECT_EQ(std::string(m_room.wallpaperFile), file) << c.layout;
        EXPECT_EQ(m_room.gradientFrom, c.from) << c.layout;
        EXPECT_EQ(m_room.gradientTo, c.to) << c.layout;
        EXPECT_EQ(m_room.wallpaper, nullptr) << "no such picture";
    }
    // A room whose picture cannot be read shows its gradient.
    RECT r = {0, 0, 4, 4};
    // m_room still holds the last case: a bitmap room without a picture. It must come out as a
    // 16-bit gradient.
    BITMAPINFO* background = BuildRoomBackground(&m_room, &r);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(dibBitCount(background), 16);
    dibFree(background);
    EXPECT_EQ(BuildRoomBackground(nullptr, &r), nullptr);
    EXPECT_EQ(BuildRoomBackground(&m_room, nullptr), nullptr);
}

} // namespace
