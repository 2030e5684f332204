// Data archives: slots opened by name, items by name and position, loose files in their place,
// the catalogue's folders and the skin resource library.
#include "shell/archives.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/heapwell/heapwell.h"
#include "platform/packlore/packlore.h"
#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skin_resources.h"
#include "shell/media_test_support.h"
#include "testing/test_support.h"

namespace {

// Drives the archive calls against real files in a program folder that the fixture sets up for
// each test. Pack writes an index and data pair, Put lays down loose or plain files, and the tests
// then open slots, load items and compare bytes and return codes. The slots are process-wide, so
// the fixture closes them all after each test. One test also starts other processes to check that
// the files can be shared.
DatWriteItem Item(const std::string& name, const std::string& text, const char* kind = "0000") {
    DatWriteItem item;
    item.name = name;
    memcpy(item.kind, kind, 4);
    item.extra = 7;
    item.bytes.assign(text.begin(), text.end());
    return item;
}

// Makes a 2 by 2 picture of 24 bits whose first pixel byte is mark, so a test can tell which
// picture it got back. It goes through a temporary file, written under its Windows path and read
// under its host path; the process number keeps parallel runs apart.
std::vector<uint8_t> SmallBmp(BYTE mark) {
    BITMAPINFO* dib = dibCreate(2, 2, 24, nullptr, 0);
    dibBits(dib)[0] = mark;
    std::string path = "/tmp/lexadore_archives_test_" + std::to_string(getpid()) + ".bmp";
    dibWriteFile(HostPathToWindows(path).c_str(), dib);
    dibFree(dib);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    return bytes;
}

class ArchivesTest : public media_test::ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        Pack("tooltips", {Item("tip.txt", "tip text"), Item("second", "2")});
    }
    void TearDown() override {
        // Must come before the folder is torn down and must cover every slot: a name or open flag
        // left in the static table would carry over into the next test.
        CloseAllArchiveSlots();
        ProgramFolderFixture::TearDown();
    }
    void Pack(const std::string& name, const std::vector<DatWriteItem>& items) {
        std::string error;
        // A failed ASSERT returns from Pack alone, so the calling test carries on and fails again
        // at its own checks.
        ASSERT_TRUE(datWriteArchive(Host(name + ".idx"), Host(name + ".dat"), items, &error)) << error;
    }
};

TEST_F(ArchivesTest, ItemsLoadByNameWithTheirRecords) {
    ASSERT_EQ(OpenArchiveSlot("tooltips", ARCHIVE_SLOT_TOOLTIPS, 1), 1);
    EXPECT_EQ(IsArchiveSlotOpen(ARCHIVE_SLOT_TOOLTIPS), 1);
    void* item = nullptr;
    DWORD kind = 0, extra = 0, size = 0;
    ASSERT_EQ(LoadArchiveItem("tip.txt", ARCHIVE_SLOT_TOOLTIPS, &item, &kind, &extra, &size), 1);
    // Comparing as a C string relies on a zero after the item's 8 bytes, which the reported size
    // does not count.
    EXPECT_STREQ((const char*)item, "tip text");
    EXPECT_EQ(kind, (DWORD)ARCHIVE_KIND_RAW);
    EXPECT_EQ(extra, 7u);
    EXPECT_EQ(size, 8u);
    FreeArchiveItem(item);
    // Stored as "second": item names are found whatever their case.
    ASSERT_EQ(GetArchiveItemInfo("SECOND", ARCHIVE_SLOT_TOOLTIPS, &kind, &extra, &size), 1);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(LoadArchiveItem("missing", ARCHIVE_SLOT_TOOLTIPS, &item, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(LoadArchiveItem("tip.txt", ARCHIVE_SLOT_MAIN, &item, nullptr, nullptr, nullptr), 0) << "closed";
    // The slots run from 0 to 23, so 24 is the first number past the table.
    EXPECT_EQ(LoadArchiveItem("tip.txt", 24, &item, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(LoadArchiveItem(nullptr, ARCHIVE_SLOT_TOOLTIPS, &item, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(LoadArchiveItem("tip.txt", ARCHIVE_SLOT_TOOLTIPS, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ArchivesTest, ItemsWalkByPosition) {
    ASSERT_EQ(OpenArchiveSlot("tooltips", ARCHIVE_SLOT_TOOLTIPS, 0), 1);
    std::vector<std::string> names;
    void* item = nullptr;
    const DatItemRecord* entry = nullptr;
    int n = 0, size;
    // The loop ends on any result that is not positive, so the value left in size shows why it
    // stopped: -1 is the normal end, -2 would be a failed load.
    while ((size = LoadArchiveItemByIndex(n, ARCHIVE_SLOT_TOOLTIPS, &item, &entry)) > 0) {
        // The entry belongs to the slot's index rather than to the item, and the name is copied
        // into a string here.
        names.push_back(entry->name);
        FreeArchiveItem(item);
        ++n;
    }
    EXPECT_EQ(size, -1) << "n equal to the count";
    EXPECT_EQ(names, (std::vector<std::string>{"tip.txt", "second"}));
    EXPECT_EQ(LoadArchiveItemByIndex(-1, ARCHIVE_SLOT_TOOLTIPS, &item, nullptr), -1);
    EXPECT_EQ(LoadArchiveItemByIndex(0, ARCHIVE_SLOT_MAIN, &item, nullptr), -2) << "closed slot";
    EXPECT_EQ(LoadArchiveItemByIndex(0, ARCHIVE_SLOT_TOOLTIPS, nullptr, nullptr), -2);
    // A data file that went away: the item cannot load, the slot stays open.
    std::filesystem::remove(Host("tooltips.dat"));
    EXPECT_EQ(LoadArchiveItemByIndex(0, ARCHIVE_SLOT_TOOLTIPS, &item, nullptr), -2);
    // The failed load also looks for the data file again, finds nothing and keeps the old path;
    // the open flag is not touched.
    EXPECT_EQ(IsArchiveSlotOpen(ARCHIVE_SLOT_TOOLTIPS), 1);
}

// No slot is opened in this test, so each item that loads can only have come from the program
// folder.
TEST_F(ArchivesTest, ALooseFileTakesTheItemsPlaceEvenInAClosedSlot) {
    Put("tip.txt", "loose text");
    Put("picture.bmp", SmallBmp(0x55));
    void* item = nullptr;
    DWORD kind = 0, size = 0;
    ASSERT_EQ(LoadArchiveItem("tip.txt", ARCHIVE_SLOT_TOOLTIPS, &item, &kind, nullptr, &size), 1);
    EXPECT_STREQ((const char*)item, "loose text");
    EXPECT_EQ(kind, (DWORD)ARCHIVE_KIND_RAW);
    // "loose text" has 10 characters; the added terminator is not counted.
    EXPECT_EQ(size, 10u);
    FreeArchiveItem(item);
    // A loose picture is a DIB, as an archived one is.
    ASSERT_EQ(LoadArchiveItem("picture.bmp", ARCHIVE_SLOT_TOOLTIPS, &item, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(dibWidth((BITMAPINFO*)item), 2);
    // The mark comes back from the pixel data, so the file was decoded and not handed out as raw
    // BMP bytes.
    EXPECT_EQ(dibBits((BITMAPINFO*)item)[0], 0x55);
    FreeArchiveItem(item);
    ASSERT_EQ(LoadLooseFile("tip.txt", &item, &size), 1);
    FreeArchiveItem(item);
    EXPECT_EQ(LoadLooseFile("none.txt", &item, &size), 0);
}

TEST_F(ArchivesTest, OverlongNamesAreRefused) {
    // The name buffer holds 64 bytes with the terminator, so 63 characters are the longest that
    // fit. Both files are really written, so the second refusal is down to length and not to a
    // missing file.
    std::string name63(63, 'n'), name64(64, 'n');
    Put(name63, "fits");
    Put(name64, "too long");
    void* item = nullptr;
    ASSERT_EQ(LoadArchiveItem(name63.c_str(), ARCHIVE_SLOT_TOOLTIPS, &item, nullptr, nullptr, nullptr), 1);
    FreeArchiveItem(item);
    EXPECT_EQ(LoadArchiveItem(name64.c_str(), ARCHIVE_SLOT_TOOLTIPS, &item, nullptr, nullptr, nullptr), 0);
    // A loose path past 255 characters names no file.
    std::string folder = GetProgramFolder();
    // With the backslash the path comes to 256 characters, one too many: a folder of 20 gives a
    // name of 235, and 20 + 1 + 235 = 256.
    std::string longName(255 - folder.size(), 'x');
    EXPECT_EQ(LoadLooseFile(longName.c_str(), &item, nullptr), 0);
    // With ".idx" added the name needs 304 characters, more than MAX_PATH holds, so the open stops
    // before any file is looked for.
    EXPECT_EQ(OpenArchiveSlot(std::string(300, 'a').c_str(), 5, 0), 0);
}

TEST_F(ArchivesTest, CatalogueRowsChooseTheFolders) {
    Put("faces.dat", "x");
    // A decoy: the "faces.dat" row has no sub-folder, so this copy must not be found even after
    // the one in the program folder is gone.
    Put("Data/faces.dat", "x");
    Put("Data/Database/ZVMARKBase.tbg", "x");
    char buffer[MAX_PATH];
    ASSERT_NE(FindDataFile("faces.dat", buffer, sizeof buffer), nullptr);
    EXPECT_EQ(std::string(buffer), Win("faces.dat"));
    std::filesystem::remove(Host("faces.dat"));
    EXPECT_EQ(FindDataFile("faces.dat", buffer, sizeof buffer), nullptr) << "only the program folder";
    // A sub-folder row: the program folder's Database first, then the data folder's.
    LPSTR found = FindDataFile("ZVMARKBase.tbg", nullptr, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), Win("Data/Database/ZVMARKBase.tbg"));
    // Size 0 made FindDataFile allocate the string, so the test frees it.
    memFree_rel(found);
    Put("Database/ZVMARKBase.tbg", "x");
    ASSERT_NE(FindDataFile("zvmarkbase.tbg", buffer, sizeof buffer), nullptr);
    // The path keeps the lower-case spelling of the request, since the row only supplies the
    // sub-folder.
    EXPECT_EQ(std::string(buffer), Win("Database/zvmarkbase.tbg").substr(0, strlen(buffer)));
    EXPECT_EQ(FindDataFile("faces.dat", nullptr, 10), nullptr) << "a length but no buffer";
}

// Several programs run from one program folder (two users of one installation, the roads'
// machines): each finds and reads the data files while another reads them too, and while another
// looks them up at the same moment; a file another program holds for itself alone stays refused.
TEST_F(ArchivesTest, ProgramsSharingTheFolderFindItsFilesAtOnce) {
    Pack("faces", {Item("face.bmp", "f")});
    Put("loose.txt", "loose");
    // The other program holds the index open while this one looks.
    struct Case {
        // The sharing mode the other process opens both files with. Mode 0 shares nothing, so
        // every open made here must then fail.
        DWORD share;
        bool found;
    } cases[] = {{FILE_SHARE_READ, true}, {FILE_SHARE_READ | FILE_SHARE_WRITE, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        test_support::COtherProcess other([&] {
            HANDLE index = CreateFileA(Win("faces.idx").c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
            HANDLE loose = CreateFileA(Win("loose.txt").c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
            return index != INVALID_HANDLE_VALUE && loose != INVALID_HANDLE_VALUE;
        });
        // Nothing below would mean anything if the other process had failed to open its two files.
        ASSERT_TRUE(other.Held());
        char buffer[MAX_PATH];
        EXPECT_EQ(FindDataFile("faces.idx", buffer, sizeof buffer) != nullptr, c.found);
        EXPECT_EQ(OpenArchiveSlot("faces", ARCHIVE_SLOT_FACES, 1), c.found ? 1 : 0);
        void* item = nullptr;
        EXPECT_EQ(LoadLooseFile("loose.txt", &item, nullptr), c.found ? 1 : 0);
        FreeArchiveItem(item);
        // Each round has to start from a closed slot: OpenArchiveSlot reports the slot's flag, and
        // a 1 from an earlier round would hide the refusal expected in the last.
        CloseArchiveSlot(ARCHIVE_SLOT_FACES);
    }

    // Two programs starting together: every look-up and every read of each succeeds.
    const int kRounds = 3000;
    auto lookUps = [&] {
        int failed = 0;
        for (int i = 0; i < kRounds; ++i) {
            char buffer[MAX_PATH];
            // Starts at null in each round, so a failed look-up cannot free the block of the round
            // before a second time.
            void* item = nullptr;
            if (!FindDataFile("faces.idx", buffer, sizeof buffer) || !LoadLooseFile("loose.txt", &item, nullptr))
                ++failed;
            FreeArchiveItem(item);
        }
        return failed;
    };
    // The pipe is the starting signal: the child blocks on its read until the parent writes one
    // byte, so both loops run at about the same time.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char mark;
        (void)!read(go[0], &mark, 1);
        // _exit ends the child without running the fixture's tear-down, which belongs to the
        // parent. The exit code carries the result, as an EXPECT failing in the child would not be
        // counted in the parent.
        _exit(lookUps() == 0 ? 0 : 1);
    }
    (void)!write(go[1], "x", 1);
    EXPECT_EQ(lookUps(), 0);
    int status = 0;
    // The parent waits here so the folder still exists while the child is reading from it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program missed a file";
    close(go[0]);
    close(go[1]);
}

TEST_F(ArchivesTest, SlotsOpenUnderTheirFirstName) {
    EXPECT_EQ(OpenArchiveSlot(nullptr, ARCHIVE_SLOT_TUTORIAL, 1), 0) << "never named";
    EXPECT_FALSE(ResolveArchivePath(ARCHIVE_SLOT_TUTORIAL, 1));
    // Named but without its files: closed, and the name kept for a later open without one.
    EXPECT_EQ(OpenArchiveSlot("tutorial", ARCHIVE_SLOT_TUTORIAL, 1), 0);
    Pack("tutorial", {Item("hello.raw", std::string(44100, 'a'))});
    // The null name works because the failed open above had already stored "tutorial".
    EXPECT_EQ(OpenArchiveSlot(nullptr, ARCHIVE_SLOT_TUTORIAL, 1), 1);
    EXPECT_TRUE(ResolveArchivePath(ARCHIVE_SLOT_TUTORIAL, 1));
    CloseArchiveSlot(ARCHIVE_SLOT_TUTORIAL);
    EXPECT_EQ(IsArchiveSlotOpen(ARCHIVE_SLOT_TUTORIAL), 0);
    CloseArchiveSlot(ARCHIVE_SLOT_TUTORIAL); // closing a closed slot, or slot 24, does nothing
    CloseArchiveSlot(24);
    EXPECT_EQ(IsArchiveSlotOpen(24), 0);
    // A damaged index leaves the slot closed.
    Put("tutorial.idx", "LXIX broken");
    // The data file from Pack is still there, so the refusal comes from loading the index.
    EXPECT_EQ(OpenArchiveSlot("tutorial", ARCHIVE_SLOT_TUTORIAL, 1), 0);
}

TEST_F(ArchivesTest, PlainFilesAndTheMainArchive) {
    Pack("Lexadore", {Item("main.txt", "main")});
    ASSERT_EQ(OpenArchiveSlot("Lexadore", ARCHIVE_SLOT_MAIN, 1), 1);
    auto* item = (char*)LoadMainArchiveItem("main.txt");
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item, "main");
    FreeArchiveItem(item);
    EXPECT_EQ(LoadMainArchiveItem("none"), nullptr);
    EXPECT_EQ(OpenArchiveSlot("Newbase.dat", 22, 0), 0);
    Put("Newbase.dat", "plain");
    // The name is passed again because the failed open dropped it. The content need not be an
    // archive, since opening a plain file only finds its path.
    EXPECT_EQ(OpenArchiveSlot("Newbase.dat", 22, 0), 1);
    EXPECT_TRUE(ResolveArchivePath(22, 0));
}

TEST_F(ArchivesTest, TheSkinResourceLibraryLivesInSlot18) {
    std::string path = Put("Data/Skin/LX256Data.lxr", "");
    // Writes the container over the empty file Put made. The writer takes the host path, while the
    // open calls take the Windows path that Put returned.
    ASSERT_TRUE(WriteSkinResourceContainer(Host("Data/Skin/LX256Data.lxr").c_str(), {{"gamever4", SmallBmp(9)}}));
    EXPECT_EQ(OpenSkinResourceLibrary(path.c_str(), 17), 0) << "slot 18 only";
    ASSERT_EQ(OpenSkinResourceLibrary(path.c_str(), ARCHIVE_SLOT_SKIN_LIBRARY), 1);
    EXPECT_NE(GetSkinResourceHandle(ARCHIVE_SLOT_SKIN_LIBRARY), nullptr);
    BITMAPINFO* bitmap = nullptr;
    ASSERT_EQ(FindSkinBitmap("gamever4", ARCHIVE_SLOT_SKIN_LIBRARY, &bitmap), 1);
    EXPECT_EQ(dibBits(bitmap)[0], 9);
    // A missing name gives 0 and also sets bitmap to null, which the check two lines on relies on
    // as well.
    EXPECT_EQ(FindSkinBitmap("gamever5", ARCHIVE_SLOT_SKIN_LIBRARY, &bitmap), 0);
    EXPECT_EQ(FindSkinBitmap("gamever4", 19, &bitmap), 0);
    EXPECT_EQ(bitmap, nullptr);
    CloseSkinResourceLibrary(ARCHIVE_SLOT_SKIN_LIBRARY);
    EXPECT_EQ(GetSkinResourceHandle(ARCHIVE_SLOT_SKIN_LIBRARY), nullptr);
    EXPECT_EQ(FindSkinBitmap("gamever4", ARCHIVE_SLOT_SKIN_LIBRARY, &bitmap), 0);
    Put("Data/Skin/broken.lxr", "LXSR");
    EXPECT_EQ(OpenSkinResourceLibrary(Win("Data/Skin/broken.lxr").c_str(), ARCHIVE_SLOT_SKIN_LIBRARY), 0);
}

} // namespace
