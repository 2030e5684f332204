// Archives written by the packer and read back; damaged indexes and data files refused whole.
#include "platform/packlore/packlore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/heapwell/heapwell.h"
#include "platform/pixandor/pixandor.h"
#include "platform/win32/path_map.h"

namespace fs = std::filesystem;

namespace {

// Packs small archives into a per-test directory, loads them back and checks both the results and
// the refusals. The fixture owns the paths, and its Write packs items through datWriteArchive; the
// tests then load the index, load items by name, and free both themselves. Damaged archives come
// from a table of small edits, applied to copies of one good archive's bytes and written over the
// files. Packing takes host paths while loading takes Windows ones, so loader paths go through
// Win.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

DatWriteItem Item(const std::string& name, const std::string& text, const char* kind = "0000", DWORD extra = 0) {
    DatWriteItem item;
    item.name = name;
    memcpy(item.kind, kind, 4);
    item.extra = extra;
    item.bytes = Bytes(text);
    return item;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// Overwrites four bytes in place, unlike the packer's function of the same name, which appends.
// The vector must already reach at + 4.
void PutLe32(std::vector<uint8_t>* b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = (uint8_t)(v >> (8 * i));
}

class PackloreTest : public ::testing::Test {
protected:
    // The directory carries the running test's name, so tests do not share files, and it is
    // emptied first in case an earlier run was cut off before TearDown.
    void SetUp() override {
        m_dir = fs::path(LEXADORE_BINARY_DIR) / "test_packlore" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_idx = (m_dir / "test.idx").string();
        m_dat = (m_dir / "test.dat").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Win(const std::string& host) { return HostPathToWindows(host); }

    void Write(const std::vector<DatWriteItem>& items) {
        std::string error;
        ASSERT_TRUE(datWriteArchive(m_idx, m_dat, items, &error)) << error;
    }

    fs::path m_dir;
    std::string m_idx, m_dat;
};

TEST_F(PackloreTest, ItemsComeBackByNameWithTheirRecords) {
    // The items start at 8, 13 and 313 in a data file of 313 bytes. The empty one therefore begins
    // exactly at the end, which the parser accepts because its size is 0.
    Write({Item("hello.txt", "Hello"), Item("Voice.raw", std::string(300, 'v'), "MP3 ", 1234), Item("empty", "")});
    DatFileIndex* index = datLoadFileIndex(Win(m_idx).c_str());
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->itemCount, 3u);
    EXPECT_STREQ(index->entries[1].name, "Voice.raw");

    DatItemRecord record = {};
    auto* item = (char*)datLoadItem(Win(m_idx).c_str(), Win(m_dat).c_str(), "HELLO.TXT", index, &record);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item, "Hello"); // the block ends with a 0 past the item
    EXPECT_EQ(record.size, 5u);
    EXPECT_EQ(memcmp(record.kind, "0000", 4), 0);
    datUnloadItem(item);

    ASSERT_TRUE(datGetItemInfo(nullptr, nullptr, "voice.raw", index, &record));
    EXPECT_EQ(record.size, 300u);
    EXPECT_EQ(record.extra, 1234u);
    EXPECT_EQ(memcmp(record.kind, "MP3 ", 4), 0);

    // A found item of size 0 gives a block of one byte, not null; that is what separates it from
    // the missing name below.
    item = (char*)datLoadItem(nullptr, Win(m_dat).c_str(), "empty", index, &record);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(record.size, 0u);
    datUnloadItem(item);

    EXPECT_EQ(datLoadItem(nullptr, Win(m_dat).c_str(), "missing", index, &record), nullptr);
    EXPECT_FALSE(datGetItemInfo(nullptr, nullptr, "missing", index, &record));
    datUnloadFileIndex(index);
}

TEST_F(PackloreTest, PicturesLoadAsDibs) {
    BITMAPINFO* dib = dibCreate(3, 2, 24, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    // A marked pixel byte lets the later comparison show that picture data, and not just the
    // dimensions, survived the trip.
    dibBits(dib)[0] = 0x7F;
    std::string bmp = (m_dir / "p.bmp").string();
    ASSERT_TRUE(dibWriteFile(Win(bmp).c_str(), dib));
    DatWriteItem item = Item("p.bmp", "");
    item.bytes = ReadFile(bmp);
    Write({item, Item("not.bmp", "not a picture")});

    DatFileIndex* index = datLoadFileIndex(Win(m_idx).c_str());
    ASSERT_NE(index, nullptr);
    BITMAPINFO* back = datLoadBitmap(nullptr, Win(m_dat).c_str(), "p.bmp", index, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dibWidth(back), 3);
    EXPECT_EQ(dibHeight(back), 2);
    EXPECT_EQ(dibBits(back)[0], 0x7F);
    // The index accepts these 13 bytes like any others; the refusal comes from the picture
    // decoding in datLoadBitmap.
    EXPECT_EQ(datLoadBitmap(nullptr, Win(m_dat).c_str(), "not.bmp", index, nullptr), nullptr);
    dibFree(back);
    dibFree(dib);
    datUnloadFileIndex(index);
}

TEST_F(PackloreTest, PackerRefusesBadItemLists) {
    std::string error;
    EXPECT_FALSE(datWriteArchive(m_idx, m_dat, {Item("a", "1"), Item("A", "2")}, &error));
    EXPECT_NE(error.find("twice"), std::string::npos);
    // The name field is 64 bytes with its terminator, so 64 characters are refused and the 63
    // packed below are accepted.
    EXPECT_FALSE(datWriteArchive(m_idx, m_dat, {Item(std::string(64, 'n'), "1")}, &error));
    EXPECT_FALSE(datWriteArchive(m_idx, m_dat, {Item("", "1")}, &error));
    EXPECT_TRUE(datWriteArchive(m_idx, m_dat, {Item(std::string(63, 'n'), "1")}, &error)) << error;
}

// Each case damages the index or the data file of a good two-item archive.
struct Damage {
    const char* what;
    bool index;                                       // refused at the index (else at the item load)
    void (*apply)(std::vector<uint8_t>* idx, std::vector<uint8_t>* dat);
};

// These come to 20 and 104. Within an entry, 68 is the reserved field, 72 the size and 80 the
// offset.
const size_t kEntry0 = DAT_INDEX_HEADER_SIZE;
const size_t kEntry1 = DAT_INDEX_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE;

// The edits start from an archive with items at 8 and 11, a data file of 18 bytes and an index of
// 188. A count of 3 would need 272 bytes, so it is refused by length; the size 0xFFFFFFF0 is
// compared with 18 - 11 = 7. The lambdas capture nothing, which lets them convert to the plain
// function pointer in Damage.
const Damage kDamages[] = {
    {"empty index", true, [](auto* i, auto*) { i->clear(); }},
    {"short header", true, [](auto* i, auto*) { i->resize(12); }},
    {"bad magic", true, [](auto* i, auto*) { (*i)[0] = 'X'; }},
    {"other version", true, [](auto* i, auto*) { PutLe32(i, 4, 2); }},
    {"count past the entries", true, [](auto* i, auto*) { PutLe32(i, 8, 3); }},
    {"huge count", true, [](auto* i, auto*) { PutLe32(i, 8, 0xFFFFFFFF); }},
    {"entry cut short", true, [](auto* i, auto*) { i->pop_back(); }},
    {"bytes after the entries", true, [](auto* i, auto*) { i->push_back(0); }},
    {"name without its end", true, [](auto* i, auto*) { memset(&(*i)[kEntry0], 'n', 64); }},
    {"empty name", true, [](auto* i, auto*) { (*i)[kEntry0] = 0; }},
    {"same name twice", true, [](auto* i, auto*) { memcpy(&(*i)[kEntry1], &(*i)[kEntry0], 64); }},
    {"reserved field set", true, [](auto* i, auto*) { PutLe32(i, kEntry0 + 68, 1); }},
    {"offset inside the data header", true, [](auto* i, auto*) { PutLe32(i, kEntry0 + 80, 4); }},
    {"offset past the data", true, [](auto* i, auto*) { PutLe32(i, kEntry1 + 80, 0x7FFFFFFF); }},
    {"size past the data", true, [](auto* i, auto*) { PutLe32(i, kEntry1 + 72, 0xFFFFFFF0); }},
    {"data length under its header", true, [](auto* i, auto*) { PutLe32(i, 12, 4); }},
    {"data file cut short", false, [](auto*, auto* d) { d->pop_back(); }},
    {"data file grown", false, [](auto*, auto* d) { d->push_back(0); }},
    {"data magic", false, [](auto*, auto* d) { (*d)[1] = 'Y'; }},
    {"data version", false, [](auto*, auto* d) { (*d)[4] = 9; }},
};

TEST_F(PackloreTest, DamagedArchivesAreRefused) {
    Write({Item("first", "one"), Item("second", "two two")});
    const std::vector<uint8_t> goodIdx = ReadFile(m_idx), goodDat = ReadFile(m_dat);
    for (const Damage& d : kDamages) {
        std::vector<uint8_t> idx = goodIdx, dat = goodDat;
        d.apply(&idx, &dat);
        WriteFile(m_idx, idx);
        WriteFile(m_dat, dat);
        // Counted before the load and compared after the unload, so a refused index or item that
        // left a block behind would show up here.
        size_t live = memLiveBlocks(PACKLORE_BLOCK_TAG);
        DatFileIndex* index = datLoadFileIndex(Win(m_idx).c_str());
        if (d.index) {
            EXPECT_EQ(index, nullptr) << d.what;
        } else {
            ASSERT_NE(index, nullptr) << d.what;
            // Both items fail although a lost last byte touches only the second: ReadEntry checks
            // the whole file's length, not the item's range alone.
            EXPECT_EQ(datLoadItem(nullptr, Win(m_dat).c_str(), "first", index, nullptr), nullptr) << d.what;
            EXPECT_EQ(datLoadItem(nullptr, Win(m_dat).c_str(), "second", index, nullptr), nullptr) << d.what;
        }
        datUnloadFileIndex(index);
        EXPECT_EQ(memLiveBlocks(PACKLORE_BLOCK_TAG), live) << d.what;
    }
    // The good files still load.
    WriteFile(m_idx, goodIdx);
    // The last case left a changed version byte in the data file, so both files must be put back
    // first.
    WriteFile(m_dat, goodDat);
    DatFileIndex* index = datLoadFileIndex(Win(m_idx).c_str());
    ASSERT_NE(index, nullptr);
    void* item = datLoadItem(nullptr, Win(m_dat).c_str(), "second", index, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ((const char*)item, "two two");
    datUnloadItem(item);
    datUnloadFileIndex(index);
}

TEST_F(PackloreTest, MissingFilesLoadNothing) {
    EXPECT_EQ(datLoadFileIndex(Win((m_dir / "none.idx").string()).c_str()), nullptr);
    EXPECT_EQ(datLoadFileIndex(nullptr), nullptr);
    Write({Item("a", "1")});
    DatFileIndex* index = datLoadFileIndex(Win(m_idx).c_str());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(datLoadItem(nullptr, Win((m_dir / "none.dat").string()).c_str(), "a", index, nullptr), nullptr);
    // Without an index FindEntry gives -1, and the good data file is not opened.
    EXPECT_EQ(datLoadItem(nullptr, Win(m_dat).c_str(), "a", nullptr, nullptr), nullptr);
    datUnloadFileIndex(index);
}

} // namespace
