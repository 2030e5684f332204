// The cursor manager: the cursors the build made, read back against icoutils' own reading, the
// program folder's animated cursors and the index rules.
#include "shell/cursor_manager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/win32/cursor_image.h"
#include "shell/media_test_support.h"
#include "shell/program_resources.h"

// Handed to the spawned tool so that it runs with the test's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// icotool's listing of a cursor file: "--hotspot-x=9 --hotspot-y=4" and the size.
struct Listing {
    // Without a listing the hotspots stay at -1, which no real hotspot uses.
    int width = 0, height = 0, hotX = -1, hotY = -1;
};

// Runs icotool -l on the file, its output going to a file of its own (no shell).
std::string IcotoolListing(const fs::path& file) {
    fs::path out = fs::temp_directory_path() / "lexadore_icotool.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is standard output, so the tool's listing lands in the file.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string path = file.string();
    char* argv[] = {(char*)"icotool", (char*)"-l", path.data(), nullptr};
    pid_t pid;
    int status = -1;
    // The wait has to finish before the file is read, or the listing could be incomplete. If the
    // tool cannot be started, the line comes back empty.
    if (posix_spawnp(&pid, "icotool", &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    fs::remove(out);
    return line;
}

// Turns the tool's first output line into numbers. A key that is not found gives -1, so an empty
// line yields a width of -1, which the caller's check for a width above 0 catches.
Listing ListCursor(const fs::path& file) {
    Listing l;
    {
        std::string s = IcotoolListing(file);
        auto value = [&](const char* key) {
            size_t at = s.find(key);
            // atoi stops at the first character that is not a digit: from "--hotspot-x=9
            // --hotspot-y=4" the x key reads 9.
            return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + strlen(key));
        };
        l.width = value("--width=");
        l.height = value("--height=");
        l.hotX = value("--hotspot-x=");
        l.hotY = value("--hotspot-y=");
    }
    return l;
}

class CursorManagerTest : public media_test::ProgramFolderFixture {
protected:
    // The base fixture goes first, and the resources are registered before any test creates the
    // manager, which loads its cursors at that moment. The window gets a class of its own because
    // setting a cursor changes the whole class.
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(RegisterProgramResources());
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CursorTestClass";
        RegisterClassA(&wc);
        m_window = CreateWindowA("CursorTestClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    // The manager is global, so it is removed here to let the next test start without one; a test
    // that has already destroyed it just gets FALSE. The window must go before its class, which
    // cannot be unregistered while a window uses it.
    void TearDown() override {
        DestroyCursorManager();
        DestroyWindow(m_window);
        UnregisterClassA("CursorTestClass", nullptr);
        ProgramFolderFixture::TearDown();
    }
    // Has to be called before CreateCursorManager: files are looked up only while the manager is
    // being created.
    void CopyAnimated(const char* file) {
        fs::copy_file(fs::path(LEXADORE_BINARY_DIR) / "dist" / file, m_top / file);
    }
    HWND m_window = nullptr;
};

// The resource of each index, as the build's resource script names them.
const std::array<std::pair<int, int>, 21> kResourceCursors = {{
    {1, 2994}, {3, 3008}, {4, 3019}, {5, 3010}, {6, 3020}, {7, 3009}, {8, 3021}, {15, 3012}, {16, 3011},
    {17, 3005}, {18, 3004}, {19, 3001}, {20, 2995}, {21, 3006}, {22, 3002}, {23, 2998}, {24, 2997},
    {25, 3007}, {26, 3000}, {27, 2999}, {28, 2996},
}};

TEST_F(CursorManagerTest, ResourceCursorsReadAsIcotoolReadsTheirFiles) {
    ASSERT_TRUE(CreateCursorManager());
    EXPECT_TRUE(CreateCursorManager()) << "a second call keeps the manager";
    for (auto [index, id] : kResourceCursors) {
        Listing l = ListCursor(fs::path(LEXADORE_BINARY_DIR) / "generated" / "resources" / (std::to_string(id) + ".cur"));
        // Stops the test when the tool gave no size, so a missing listing is not taken for a
        // difference between the cursors.
        ASSERT_GT(l.width, 0) << id;
        CCursorFrame frame;
        // The comparison uses frame 0 of each resource cursor.
        ASSERT_TRUE(CursorGetFrame(GetManagedCursor(index), 0, &frame)) << id;
        EXPECT_EQ(frame.width, l.width) << id;
        EXPECT_EQ(frame.height, l.height) << id;
        EXPECT_EQ(frame.hotX, l.hotX) << id;
        EXPECT_EQ(frame.hotY, l.hotY) << id;
    }
}

TEST_F(CursorManagerTest, AnimatedCursorsComeFromTheProgramFolder) {
    CopyAnimated("busy.ani");
    CopyAnimated("MoveBoard.ani");
    ASSERT_TRUE(CreateCursorManager());
    EXPECT_EQ(CursorFrameCount(GetManagedCursor(CURSOR_BUSY)), 8);
    EXPECT_EQ(CursorFrameCount(GetManagedCursor(9)), 4);
    // The other board files are missing: their slots stay empty, without a fallback.
    EXPECT_EQ(GetManagedCursor(10), nullptr);
    // An empty slot is still a valid index: it becomes current and is returned, and the class
    // cursor becomes null.
    EXPECT_EQ(SetCursorIndex(m_window, 10), 10);
    EXPECT_EQ(GetClassLongPtrA(m_window, GCLP_HCURSOR), 0) << "an empty class cursor";
    EXPECT_TRUE(DestroyCursorManager());
    // The first call cleared the pointer, so the second finds no manager.
    EXPECT_FALSE(DestroyCursorManager());
}

TEST_F(CursorManagerTest, WithoutBusyFileTheWaitCursorStandsIn) {
    ASSERT_TRUE(CreateCursorManager());
    // Handles can be compared directly because loading the same system cursor again gives the same
    // shared handle.
    EXPECT_EQ(GetManagedCursor(CURSOR_BUSY), LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(GetManagedCursor(CURSOR_ARROW), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(GetManagedCursor(14), LoadCursorA(nullptr, IDC_APPSTARTING));
}

TEST_F(CursorManagerTest, IndicesOutsideTheTableChangeNothing) {
    ASSERT_TRUE(CreateCursorManager());
    SetWindowCursor(m_window, CURSOR_BUSY);
    LONG_PTR busy = GetClassLongPtrA(m_window, GCLP_HCURSOR);
    EXPECT_EQ(busy, (LONG_PTR)GetManagedCursor(CURSOR_BUSY));
    // 29 is the first index past the table and -1 the last one before it.
    for (int bad : {29, -1}) {
        SetWindowCursor(m_window, bad);
        EXPECT_EQ(GetClassLongPtrA(m_window, GCLP_HCURSOR), busy) << bad;
        EXPECT_EQ(GetCurrentCursorIndex(), CURSOR_BUSY);
    }
    SetWindowCursor(nullptr, CURSOR_ARROW);
    EXPECT_EQ(GetCurrentCursorIndex(), CURSOR_BUSY) << "nothing for a null window";
    // ShowCursor returns the count after its change, so reading it means raising it and taking 1
    // off: from 0 the call returns 1, giving 0. The FALSE call then puts the count back.
    int showCount = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    SetWindowCursor(m_window, CURSOR_ARROW);
    EXPECT_EQ(ShowCursor(TRUE) - 1, showCount) << "the show count is unchanged";
    ShowCursor(FALSE);
    EXPECT_EQ(GetClassCursorIndex(m_window), CURSOR_ARROW);
}

TEST_F(CursorManagerTest, DragCursorsSetTheHotValue) {
    ASSERT_TRUE(CreateCursorManager());
    const struct {
        int kind;
        BOOL alternate;
        int index;
        // The order of the rows matters, since the hot value carries over. Kind 1 sets 20 through
        // cursor 5; the alternates 4 and 6 that follow set nothing, so 20 stays, even for kind 0.
        int hot;
    } cases[] = {{0, FALSE, 3, 16}, {2, FALSE, 7, 32}, {1, FALSE, 5, 20}, {0, TRUE, 4, 20}, {9, TRUE, 6, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetDragCursor(m_window, c.kind, c.alternate), c.index);
        EXPECT_EQ(GetDragHotValue(), c.hot) << c.kind << c.alternate;
    }
    // The last row left cursor 6 current; that index is kept while 1 is shown and comes back when
    // the flag goes off.
    SetForbiddenCursor(m_window, TRUE);
    EXPECT_EQ(GetCurrentCursorIndex(), 1);
    SetForbiddenCursor(m_window, FALSE);
    EXPECT_EQ(GetCurrentCursorIndex(), 6);
}

} // namespace
