// Tests of the path mapping: separators, drives, case, limits, wildcards and whole-file writes.
#include "platform/win32/path_map.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/last_error.h"
#include "testing/test_support.h"

namespace {

// A fresh folder with a small tree; the current directory is that folder during each test.
class PathMapTest : public ::testing::Test {
protected:
    test_support::CTempFolder m_Temp{"pathmap"};
    std::string m_root = m_Temp.String();
    std::string m_oldCwd;

    void SetUp() override {
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::create_directories(m_root + "/Data/Sound");
        std::filesystem::create_directories(m_root + "/Users/\xC3\x89mile"); // "Émile" in UTF-8
        Touch("Data/Sound/Bell.WAV");
        Touch("Users/\xC3\x89mile/\xC3\x89mile.ini");
        Touch("Twice");
        Touch("TWICE");
        ASSERT_EQ(chdir(m_root.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_oldCwd.c_str()), 0); }
    void Touch(const std::string& relative) { std::ofstream(m_root + "/" + relative) << "x"; }
    std::string Map(const std::string& windowsPath) {
        std::string host;
        EXPECT_TRUE(MapPathToHost(windowsPath.c_str(), &host)) << windowsPath;
        return host;
    }
    // The Windows-1252 form of the fixture root, as the program would write it.
    std::string WinRoot() { return HostPathToWindows(m_root); }
};

} // namespace

TEST_F(PathMapTest, TranslatesSeparatorsDrivesAndCodePage) {
    struct Case {
        const char* windows;
        const char* host;
    } cases[] = {
        {"Data\\Sound\\Bell.WAV", "Data/Sound/Bell.WAV"},
        {"Data\\\\Sound//\\Bell.WAV", "Data/Sound/Bell.WAV"},
        {"C:\\home\\a", "/home/a"},
        {"d:/x", "/x"},
        {"C:rel\\x", "rel/x"},
        {"C:", "."},
        {"C:\\", "/"},
        {"\\\\server\\share", "/server/share"},
        {"Data\\", "Data"},
        {"Parties Ajourn\xE9"
         "es",
         "Parties Ajourn\xC3\xA9"
         "es"},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslatePathText(c.windows), c.host) << c.windows;
    EXPECT_EQ(HostPathToWindows("/home/\xC3\xA9t\xC3\xA9/x"), "C:\\home\\\xE9t\xE9\\x");
    EXPECT_EQ(HostPathToWindows("rel/x"), "rel\\x");
}

TEST_F(PathMapTest, PathsAreShownAsTheSystemNamesTheFiles) {
    // The drive goes, the separators and the names are the system's, the text stays Windows-1252.
    EXPECT_EQ(PathAsShown((WinRoot() + "\\users\\\xC9MILE\\\xE9mile.INI").c_str()),
              Utf8ToCp1252(m_root) + "/Users/\xC9mile/\xC9mile.ini");
    EXPECT_EQ(PathAsShown("C:\\"), "/");
    EXPECT_EQ(PathAsShown(""), "") << "an empty path does not map and is shown as written";
    EXPECT_EQ(PathAsShown(nullptr), "");
}

TEST_F(PathMapTest, FindsNamesWithoutRegardToCase) {
    EXPECT_EQ(Map("data\\sound\\bell.wav"), "Data/Sound/Bell.WAV");
    EXPECT_EQ(Map("DATA\\\\SOUND\\BELL.wav"), "Data/Sound/Bell.WAV");
    EXPECT_EQ(Map("users\\\xC9MILE\\\xE9mile.INI"),
              "Users/\xC3\x89mile/\xC3\x89mile.ini"); // accented capitals
    // An absolute path with the drive the layer hands out.
    EXPECT_EQ(Map(WinRoot() + "\\DATA\\sound"), m_root + "/Data/Sound");
    // A missing last component keeps its spelling, its folders are found.
    EXPECT_EQ(Map("DATA\\Sound\\New.txt"), "Data/Sound/New.txt");
    // Below a missing folder nothing more is looked up.
    EXPECT_EQ(Map("Missing\\data\\x"), "Missing/data/x");
    // An exact match wins over a case variant; among variants the first in byte order.
    EXPECT_EQ(Map("Twice"), "Twice");
    EXPECT_EQ(Map("TWICE"), "TWICE");
    EXPECT_EQ(Map("twice"), "TWICE");
}

TEST_F(PathMapTest, RefusesPathsOfMaxPathBytesOrMore) {
    std::string longest(MAX_PATH - 1, 'a');
    std::string host;
    EXPECT_TRUE(MapPathToHost(longest.c_str(), &host));
    std::string tooLong(MAX_PATH, 'a');
    SetLastError(0);
    EXPECT_FALSE(MapPathToHost(tooLong.c_str(), &host));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
    EXPECT_FALSE(MapPathToHost("", &host));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(MapPathToHost(nullptr, &host));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(Wildcard, MatchesAsWindowsDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".", true},
        {"*", "x", true},
        {"*.ini", "USER.INI", true},
        {"*.ini", "user.ini.bak", false},
        {"*.ZVP", "anna.zvp", true},
        {"*.LX*", "t.LXT", true},
        {"*.LX*", "t.lx", true},
        {"*.LX*", "t.txt", false},
        {"stream_*.wav", "Stream_12.WAV", true},
        {"stream_*.wav", "stream_.wav", true},
        {"stream_*.wav", "xstream_1.wav", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"a?c", "abc", true},
        {"name.*", "name", true},
        {"name.*", "name.x", true},
        {"name.*", "names", false},
        {"*a*b", "xxaxxbxb", true},
        {"*a*b", "xxaxxbxc", false},
        {"\xC9*", "\xE9t\xE9", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(CaseFold, AccentedLettersOfTheCodePage) {
    EXPECT_EQ(CompareNoCase1252("\xC0\xC9\xDE\x8A\x8C\x8E\x9F", "\xE0\xE9\xFE\x9A\x9C\x9E\xFF"), 0);
    EXPECT_NE(CompareNoCase1252("\xD7", "\xF7"), 0); // multiplication and division signs differ
    EXPECT_LT(CompareNoCase1252("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase1252("abcd", "ABC"), 0);
}

TEST(ConfigFolder, FollowsXdgConfigHomeElseHome) {
    const char* oldXdg = getenv("XDG_CONFIG_HOME");
    std::string saved = oldXdg ? oldXdg : "";
    test_support::CTempFolder folder("cfg");
    std::string root = folder.String();
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    EXPECT_EQ(GetUserConfigFolder(true), root + "/lexadore");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/lexadore"));
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(GetUserConfigFolder(false), std::string(getenv("HOME")) + "/.config/lexadore");
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(PathMapTest, WholeFileWriteReplacesAtomicallyAndKeepsPermissions) {
    std::string path = m_root + "/settings.ini";
    ASSERT_TRUE(WriteWholeFileAtomically(path, "first", 0600));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteWholeFileAtomically(path, "second"));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, &back));
    EXPECT_EQ(back, "second");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // Nothing but the file itself is left in the folder.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(m_root)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3); // Twice, TWICE and settings.ini: no temporary file is left
    // A file in a missing folder cannot be written, and reports it.
    EXPECT_FALSE(WriteWholeFileAtomically(m_root + "/nowhere/x.ini", "x"));
    EXPECT_FALSE(ReadWholeFile(m_root + "/nowhere/x.ini", &back));
}

// A writer killed before its rename leaves "<name>.tmpXXXXXX": the next write of that file
// removes such leftovers once they are old, never a live writer's young file or another's.
TEST_F(PathMapTest, WholeFileWriteRemovesOldLeftoversOfTheSameFile) {
    const time_t now = LxTime(nullptr);
    struct Case {
        const char* name;
        time_t age;
        bool removed;
    } cases[] = {
        {"save.lxg.tmpAb3xZ9", 3600, true},    {"save.lxg.tmpQ7w2Er", 11 * 60, true},
        {"save.lxg.tmpYoung1", 20, false},     // a live writer's file
        {"other.lxg.tmpAb3xZ9", 3600, false},  // another file's
        {"save.lxg.tmpTooLong7", 3600, false}, // not a name the writer makes
        {"save.lxg.tmp", 3600, false},
    };
    for (const Case& c : cases) {
        std::string path = m_root + "/" + c.name;
        std::ofstream(path) << "half a save";
        timespec times[2] = {{now - c.age, 0}, {now - c.age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    std::filesystem::create_directory(m_root + "/save.lxg.tmpFold3r"); // folders are never removed
    timespec old[2] = {{now - 3600, 0}, {now - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (m_root + "/save.lxg.tmpFold3r").c_str(), old, 0), 0);

    ASSERT_TRUE(WriteWholeFileAtomically(m_root + "/save.lxg", "whole"));
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(m_root + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/save.lxg.tmpFold3r"));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(m_root + "/save.lxg", &back));
    EXPECT_EQ(back, "whole");
}

// At a program's start every leftover of the folder goes, however young, and nothing else.
TEST_F(PathMapTest, AbandonedTempFilesOfAFolderAreRemoved) {
    struct Case {
        const char* name;
        bool removed;
    } cases[] = {
        {"Bravo.usr.tmpAb3xZ9", true},  {"Bravo.ini.tmpQ7w2Er", true}, {"x.tmpYoung1", true},
        {"Bravo.usr", false},           {"Bravo.usr.tmp", false},      {"Bravo.usr.tmpTooLong7", false},
        {"Bravo.usr.tmpAb-xZ9", false}, {".tmpAb3xZ9", false},
    };
    const std::string folder = m_root + "/Users/Bravo";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) std::ofstream(folder + "/" + c.name) << "half a save";
    std::filesystem::create_directory(folder + "/Games.tmpFold3r"); // folders are never removed
    // One the file system dates ahead of the program's clock, as a file written a moment ago can be.
    timespec ahead[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/x.tmpYoung1").c_str(), ahead, 0), 0);

    EXPECT_EQ(RemoveAbandonedTempFiles(folder), 3);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(folder + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/Games.tmpFold3r"));
    EXPECT_EQ(RemoveAbandonedTempFiles(m_root + "/Missing"), 0);
}

TEST_F(PathMapTest, OpenStreamFileMapsThePath) {
    FILE* file = OpenStreamFile("DATA\\SOUND\\bell.wav", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fgetc(file), 'x');
    fclose(file);
    EXPECT_EQ(OpenStreamFile("Data\\Nothing.bin", "rb"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}
