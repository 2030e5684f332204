// Resource library files written and read back; damaged ones refused whole.
#include "platform/packlore/resource_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"

namespace fs = std::filesystem;

namespace {

// Checks rlWrite and rlOpen against real files on disk. SetUp gives each test an empty directory,
// Good writes a two-picture library there and returns its bytes, and Put replaces that file with
// altered bytes before it is opened again. One test looks the pictures up by name and index; the
// other changes single bytes, the length or a name, and expects rlOpen to return null.
class ResourceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(LEXADORE_BINARY_DIR) / "test_resource_library" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "GUIResources.lxr").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A BMP file of a w x h picture whose first byte of pixels is mark.
    std::vector<uint8_t> Bmp(int w, int h, BYTE mark) {
        BITMAPINFO* dib = dibCreate(w, h, 24, nullptr, 0);
        // The rows are stored bottom-up at 24 bits, so this byte is the blue value of the
        // bottom-left pixel, and it identifies the picture after a round trip.
        dibBits(dib)[0] = mark;
        std::string file = (m_dir / "picture.bmp").string();
        EXPECT_TRUE(dibWriteFile(HostPathToWindows(file).c_str(), dib));
        dibFree(dib);
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    std::vector<uint8_t> Good() {
        std::string error;
        EXPECT_TRUE(rlWrite(m_path, {{"gamever4", Bmp(16, 16, 4)}, {"#30375", Bmp(9, 5, 7)}}, &error)) << error;
        std::ifstream in(m_path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Truncation matters: without it a shorter variant, such as the one cut by a byte, would keep
    // the old file's tail.
    void Put(const std::vector<uint8_t>& bytes) {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(ResourceLibraryTest, PicturesComeBackByNameAndNumber) {
    Good();
    ResourceLibrary* library = rlOpen(HostPathToWindows(m_path).c_str());
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(rlCount(library), 2);
    EXPECT_STREQ(rlName(library, 1), "#30375");
    EXPECT_EQ(rlName(library, 2), nullptr);
    // The entry was written as "gamever4", so this lookup also checks that letter case is ignored.
    const BITMAPINFO* icon = rlFindBitmap(library, "GameVer4");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(dibWidth(icon), 16);
    EXPECT_EQ(dibBits(icon)[0], 4);
    EXPECT_EQ(rlFindBitmap(library, "gamever4"), icon); // kept, not decoded again
    const BITMAPINFO* combo = rlFindBitmap(library, "#30375");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(dibHeight(combo), 5);
    EXPECT_EQ(rlFindBitmap(library, "missing"), nullptr);
    rlClose(library);
}

TEST_F(ResourceLibraryTest, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = Good();
    // The offsets follow the layout: a 16-byte header, then 72-byte entries with the name at 0,
    // the data offset at 64 and the size at 68. So 16 + 68 + 3 is the last byte of the first
    // entry's size.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"magic", 0, 'Z'}, {"version", 4, 2}, {"count", 8, 3}, {"reserved", 12, 1},
        {"empty name", 16, 0}, {"offset inside the table", 16 + 64, 0}, {"size past the end", 16 + 68 + 3, 0x7F},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        Put(bytes);
        EXPECT_EQ(rlOpen(HostPathToWindows(m_path).c_str()), nullptr) << c.what;
    }
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    Put(cut);
    EXPECT_EQ(rlOpen(HostPathToWindows(m_path).c_str()), nullptr) << "cut short";
    std::vector<uint8_t> twice = good;
    // Copies the first entry's 64 name bytes over the second's, which starts at 16 + 72; its
    // offset and size stay valid, so only the repeated name is wrong.
    std::copy(good.begin() + 16, good.begin() + 16 + 64, twice.begin() + 16 + 72);
    Put(twice);
    EXPECT_EQ(rlOpen(HostPathToWindows(m_path).c_str()), nullptr) << "same name twice";
    EXPECT_EQ(rlOpen(HostPathToWindows((m_dir / "none.lxr").string()).c_str()), nullptr);
}

} // namespace
