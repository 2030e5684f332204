// Tests of the file calls: open, read, write, share modes, attributes, search, folders, drives.
#include "platform/win32/kernel_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/last_error.h"
#include "testing/test_support.h"

namespace {

// Runs the file calls against real files in a temporary folder and checks their results, in most
// cases together with the code GetLastError leaves. Set-up makes that folder the current
// directory, so the tests pass short relative names to the calls, while Put and Get reach the same
// files through the host's own streams and so give an independent check. The current directory
// belongs to the whole process, so tear-down must restore it for the tests that follow.
class KernelFileTest : public ::testing::Test {
protected:
    test_support::CTempFolder m_Temp{"kfile"};
    // Must stay declared after m_Temp: members are initialised in declaration order, and this one
    // reads the folder's path.
    std::string m_root = m_Temp.String();
    std::string m_oldCwd;

    void SetUp() override {
        // Saved before chdir; afterwards the old directory could no longer be asked for. A failed
        // assertion in SetUp keeps the test body from running, so no test writes into the wrong
        // folder.
        m_oldCwd = std::filesystem::current_path();
        ASSERT_EQ(chdir(m_root.c_str()), 0);
    }
    // Runs before the members are destroyed, so the process has left the folder by the time m_Temp
    // goes away.
    void TearDown() override { ASSERT_EQ(chdir(m_oldCwd.c_str()), 0); }
    // Creates missing parent folders first, so "Sound/stream.wav" needs no separate step. The name
    // goes to the host as it is, in UTF-8 and not Windows-1252. The stream is a temporary that
    // closes at the end of its statement, so the bytes are in the file before the next call looks
    // at it.
    void Put(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(m_root + "/" + relative).parent_path());
        std::ofstream(m_root + "/" + relative, std::ios::binary) << text;
    }
    // Reads the whole file as bytes. A missing file also gives an empty string, and the name is
    // passed on as written, without the case matching of the calls under test.
    std::string Get(const std::string& relative) {
        std::ifstream in(m_root + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every name FindFirstFile/FindNextFile give for a pattern, in their order.
    std::vector<std::string> Find(const char* pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATA data;
        HANDLE find = FindFirstFile(pattern, &data);
        // A missing folder and a pattern without a match both come back as an empty list; tests
        // that must tell them apart call FindFirstFile themselves and read the error.
        if (find == INVALID_HANDLE_VALUE) return names;
        // FindFirstFile has already filled data with the first entry, so the name is stored before
        // FindNextFile overwrites it.
        do names.push_back(data.cFileName);
        while (FindNextFile(find, &data));
        // FindNextFile also returns false on a real failure, so the code proves the list ended
        // normally. It is read before FindClose, the next call that could change it.
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(find));
        return names;
    }
};

// Opens with share mode 0, so the caller must close the handle before the same file can be opened
// again, even for reading.
HANDLE OpenExclusive(const char* name, DWORD access, DWORD disposition) {
    return CreateFile(name, access, 0, nullptr, disposition,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_WRITE_THROUGH, nullptr);
}

} // namespace

TEST_F(KernelFileTest, WritesReadsSeeksAndSizes) {
    HANDLE file = OpenExclusive("Game.sav", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A success sets the last error too: zero here means the file was new, where an existing one
    // would give ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    // Writing "ab" at offset 2 replaces the bytes 2 and 3 and leaves the position at 4, so
    // "0123456789" becomes "01ab456789" and keeps its length of 10.
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    ASSERT_TRUE(WriteFile(file, "ab", 2, &written, nullptr));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);
    // One back from the end is 10 - 1 = 9. The next move, 20 back from there, would land at -11
    // and is refused.
    EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_END), 9u);
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NEGATIVE_SEEK);
    // Preset to a value other than zero, so the check shows that GetFileSize really wrote the high
    // half. The 99 in got serves the same purpose for the failed read.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 10u);
    EXPECT_EQ(high, 0u);
    char buffer[16];
    DWORD got = 99;
    EXPECT_FALSE(ReadFile(file, buffer, 4, &got, nullptr)); // opened for writing only
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(Get("Game.sav"), "01ab456789");

    file = OpenExclusive("GAME.SAV", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(ReadFile(file, buffer, 16, &got, nullptr)); // a short read stops at the end
    EXPECT_EQ(std::string(buffer, got), "01ab456789");
    // At the end of the file a read still succeeds, with a count of 0; that pair is how a caller
    // recognises the end.
    ASSERT_TRUE(ReadFile(file, buffer, 16, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    ASSERT_TRUE(CloseHandle(file));
}

TEST_F(KernelFileTest, CreationDispositions) {
    // The rows below run in order on this one file: CREATE_ALWAYS empties it, so that row must
    // come after those that expect "old".
    Put("old.bin", "old");
    // The error is checked for opens that succeed as well. A null after means the file must not
    // exist once the row is done; otherwise it is the expected content.
    struct Case {
        const char* name;
        DWORD disposition;
        bool opens;
        DWORD error;
        const char* after;
    } cases[] = {
        {"old.bin", CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"new1.bin", CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"old.bin", OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
        {"none.bin", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"nodir\\none.bin", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"old.bin", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {"new2.bin", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {"new3.bin", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"old.bin", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"new4.bin", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        HANDLE file = OpenExclusive(c.name, GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.name << " " << c.disposition;
        // Read before CloseHandle can change it. On success it tells an existing file from a new
        // one: OPEN_ALWAYS gives ERROR_ALREADY_EXISTS for old.bin and ERROR_SUCCESS for new2.bin.
        EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
        // A handle left open would make the next row on the same name fail with a sharing
        // violation.
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
        if (c.after) {
            EXPECT_EQ(Get(c.name), c.after) << c.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(m_root + "/" + c.name)) << c.name;
        }
    }
    std::filesystem::create_directory(m_root + "/folder");
    // A folder that exists is refused with access denied, not reported as a missing file.
    EXPECT_EQ(OpenExclusive("folder", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST_F(KernelFileTest, ShareModeZeroKeepsTheFileExclusiveWhileOpen) {
    Put("user.usr", "record");
    HANDLE held = OpenExclusive("user.usr", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The other spelling reaches the same file, so the share check has to follow the file and not
    // the text of its name.
    EXPECT_EQ(OpenExclusive("USER.usr", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    // A rewrite must neither open nor truncate the held file.
    EXPECT_EQ(OpenExclusive("user.usr", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    // The host stream is not held back by the share mode, so the content can be checked while the
    // handle is still open.
    EXPECT_EQ(Get("user.usr"), "record");
    EXPECT_FALSE(DeleteFile("user.usr"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(CopyFile("user.usr", "copy.usr", FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);

    // Another process cannot open it either while it is held.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE other = OpenExclusive("user.usr", GENERIC_READ, OPEN_EXISTING);
        // The child must end here; if it returned, it would carry on with the tests and the
        // fixture's clean-up as a second process. Its exit status carries the result, because a
        // failed expectation in the child would not be counted in the parent.
        _exit(other == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
    }
    int status = 0;
    // The parent waits before it closes held, so the file stays open during the child's attempt.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, so WIFEXITED is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_TRUE(CloseHandle(held));
    HANDLE again = OpenExclusive("user.usr", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(DeleteFile("user.usr"));
}

// Two opens go together only if each one's access is allowed by the other's share mode. A writer
// that shares reading refuses a reader that shares only reading, since that reader does not allow
// the writing already under way; with FILE_SHARE_WRITE added, the same reader gets in.
TEST_F(KernelFileTest, ShareModesCombineAsOnWindows) {
    Put("log.txt", "");
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    } cases[] = {
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false}, // must share writing
        {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
        {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
    };
    for (const Case& c : cases) {
        HANDLE first = CreateFile("log.txt", c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second =
            CreateFile("log.txt", c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens)
            << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/" << c.secondShare;
        if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
        // Both handles are closed in each round, so every row starts with the file not open.
        CloseHandle(first);
    }
}

TEST_F(KernelFileTest, BadHandlesFailCleanly) {
    int notAnObject = 0;
    // A pointer that is not null but was never handed out as a handle must be refused as well.
    EXPECT_FALSE(CloseHandle(&notAnObject));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    DWORD count = 0;
    char buffer[4];
    EXPECT_FALSE(ReadFile(nullptr, buffer, 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    HANDLE file = OpenExclusive("a.bin", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file)); // closed twice
    // The variable still holds the old value after the close, but that value no longer stands for
    // an open file.
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
    // A find handle is not a file and a file handle is not a search.
    Put("b.txt", "b");
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile("*.txt", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFile(find, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(find)); // CloseHandle closes a search too
    file = OpenExclusive("a.bin", GENERIC_READ, OPEN_EXISTING);
    // The refused FindClose must leave the file open, which the CloseHandle below confirms by
    // succeeding.
    EXPECT_FALSE(FindClose(file));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(KernelFileTest, ReadOnlyAttributeProtectsTheFile) {
    Put("ZVDEFAULT.INI", "[settings]\n");
    // NORMAL is reported when no other attribute applies; it does not appear together with
    // READONLY.
    EXPECT_EQ(GetFileAttributes("zvdefault.ini"), (DWORD)FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(SetFileAttributes("zvdefault.ini", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes("ZVDEFAULT.INI"), (DWORD)FILE_ATTRIBUTE_READONLY);
    // Refused even to the superuser, as Windows refuses.
    EXPECT_EQ(OpenExclusive("ZVDEFAULT.INI", GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(DeleteFile("ZVDEFAULT.INI"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    // The copy is read-only too, and cannot be overwritten until the attribute is cleared.
    ASSERT_TRUE(CopyFile("ZVDEFAULT.INI", "anna.ini", FALSE));
    EXPECT_EQ(GetFileAttributes("anna.ini"), (DWORD)FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(CopyFile("ZVDEFAULT.INI", "anna.ini", FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    ASSERT_TRUE(SetFileAttributes("anna.ini", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes("anna.ini"), (DWORD)FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFile("anna.ini"));
    // The call replaces the attributes as a whole: ARCHIVE without READONLY takes the protection
    // away, so the deletion below succeeds.
    ASSERT_TRUE(SetFileAttributes("ZVDEFAULT.INI", FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(DeleteFile("zvdefault.INI"));
}

TEST_F(KernelFileTest, AttributesOfFoldersHiddenAndMissingNames) {
    Put(".hidden", "");
    std::filesystem::create_directory(m_root + "/Users");
    EXPECT_EQ(GetFileAttributes(".hidden"), (DWORD)FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributes("users"), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes("nothing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    // When a folder on the way is missing, the error is ERROR_PATH_NOT_FOUND; when only the last
    // component is missing, as above, it is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetFileAttributes("nothing\\deeper"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    // A folder keeps taking new files whatever its READONLY attribute says.
    EXPECT_TRUE(SetFileAttributes("Users", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes("Users"), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(KernelFileTest, CopyFileHonoursFailIfExistsAndCopiesWhole) {
    // Larger than 64 KiB, so a copy that stopped after one block of that size would be noticed.
    std::string big(100000, 'q');
    Put("pwnew2005.ini", big);
    Put("pwinit2005.ini", "old");
    EXPECT_FALSE(CopyFile("pwnew2005.ini", "PWINIT2005.INI", TRUE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(Get("pwinit2005.ini"), "old");
    ASSERT_TRUE(CopyFile("PWNEW2005.ini", "pwinit2005.ini", FALSE));
    EXPECT_EQ(Get("pwinit2005.ini"), big);
    EXPECT_FALSE(CopyFile("missing.ini", "x.ini", FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CopyFile("pwnew2005.ini", "nodir\\x.ini", FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(KernelFileTest, FoldersAreCreatedAndRemoved) {
    EXPECT_TRUE(CreateDirectory("Users", nullptr));
    EXPECT_FALSE(CreateDirectory("USERS", nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CreateDirectory("users\\Anna", nullptr));
    // The literal is split because a hex escape takes in all hex digits that follow: joined up,
    // the "e" of "es" would become part of \xE9.
    EXPECT_TRUE(CreateDirectory("USERS\\anna\\Parties Ajourn\xE9"
                                "es",
                                nullptr));
    // The Windows-1252 byte E9 must arrive on the host as the UTF-8 pair C3 A9, and the folders
    // keep the spelling they were created with.
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/Users/Anna/Parties Ajourn\xC3\xA9"
                                                       "es"));
    // CreateDirectory makes the last component only; with "a" missing it does not create the
    // chain.
    EXPECT_FALSE(CreateDirectory("a\\b", nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(RemoveDirectory("Users\\Anna"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIR_NOT_EMPTY);
    // C9 is the capital of E9, so matching without regard to case has to cover accented letters
    // too.
    EXPECT_TRUE(RemoveDirectory("users\\anna\\parties ajourn\xC9"
                                "es"));
    EXPECT_TRUE(RemoveDirectory("Users\\Anna"));
    EXPECT_FALSE(RemoveDirectory("Users\\Anna"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFileTest, FindFilesWithWildcardsSortedWithDotEntries) {
    Put("Personalities/Anna.ZVP", "a");
    Put("Personalities/bert.zvp", "bb");
    Put("Personalities/readme", "");
    Put("Personalities/notes.txt", "");
    Put("Sound/stream_1.wav", "");
    Put("Sound/Stream_20.WAV", "");
    Put("Sound/stream.wav", "");
    std::filesystem::create_directory(m_root + "/Personalities/Old");

    EXPECT_EQ(Find("personalities\\*.zvp"), (std::vector<std::string>{"Anna.ZVP", "bert.zvp"}));
    // The order ignores case: "Old" stands between "notes.txt" and "readme", where a comparison by
    // bytes would put it before "bert.zvp".
    EXPECT_EQ(Find("Personalities\\*.*"),
              (std::vector<std::string>{".", "..", "Anna.ZVP", "bert.zvp", "notes.txt", "Old", "readme"}));
    EXPECT_EQ(Find("SOUND\\stream_*.wav"), (std::vector<std::string>{"stream_1.wav", "Stream_20.WAV"}));
    // A pattern without wildcards returns the name as spelled on the disc, not as asked for.
    EXPECT_EQ(Find("Personalities\\README"), (std::vector<std::string>{"readme"}));
    EXPECT_EQ(Find("Sound/stream_?.wav"), (std::vector<std::string>{"stream_1.wav"}));

    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile("Personalities\\bert.*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "bert.zvp");
    EXPECT_EQ(data.nFileSizeLow, 2u);
    EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_NORMAL);
    // FILETIME counts steps of 100 nanoseconds from 1601, so one unit of the high half is about
    // 429 seconds. A field left at zero or filled with seconds since 1970 would fail here.
    EXPECT_GT(data.ftLastWriteTime.dwHighDateTime, 0x01D00000u); // after 2015
    FindClose(find);
    find = FindFirstFile("Personalities\\o*", &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);

    EXPECT_EQ(FindFirstFile("Personalities\\*.LXT", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFile("Nowhere\\*.*", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
}

TEST_F(KernelFileTest, FindSkipsNamesTheCodePageCannotSpell) {
    Put("names/\xC3\x89mile", ""); // representable
    Put("names/\xD0\x96uk", "");   // Cyrillic
    // C3 89 converts to the single byte C9. The Cyrillic letter has no Windows-1252 byte, so its
    // entry is left out without ending the search or failing it.
    EXPECT_EQ(Find("names\\*"), (std::vector<std::string>{".", "..", "\xC9mile"}));
}

TEST_F(KernelFileTest, CurrentDirectoryInWindowsForm) {
    std::filesystem::create_directory(m_root + "/Data");
    ASSERT_TRUE(SetCurrentDirectory("DATA"));
    char buffer[MAX_PATH];
    DWORD length = GetCurrentDirectory(MAX_PATH, buffer);
    std::string expected = HostPathToWindows(m_root + "/Data");
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(expected.substr(0, 3), "C:\\");
    // Too small: the size needed comes back and nothing is written.
    char small[4] = "abc";
    // The size needed counts the terminator, hence one more than the length returned on success.
    EXPECT_EQ(GetCurrentDirectory(4, small), expected.size() + 1);
    EXPECT_STREQ(small, "abc");
    ASSERT_TRUE(SetCurrentDirectory(".."));
    EXPECT_FALSE(SetCurrentDirectory("none"));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(SetCurrentDirectory("C:\\"));
    // The root keeps its trailing backslash, so its length is 3; the folder path above ends
    // without one.
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buffer), 3u);
    EXPECT_STREQ(buffer, "C:\\");
}

TEST(KernelFileDrives, OneFixedDriveStandsForTheRoot) {
    // Bit 0 is drive A, so the single bit 2 is drive C.
    EXPECT_EQ(GetLogicalDrives(), 1u << 2);
    EXPECT_EQ(GetDriveType("C:\\"), (UINT)DRIVE_FIXED);
    EXPECT_EQ(GetDriveType("c:"), (UINT)DRIVE_FIXED);
    EXPECT_EQ(GetDriveType(nullptr), (UINT)DRIVE_FIXED);
    // Only C counts as a drive here, although a path may use any letter for the root.
    EXPECT_EQ(GetDriveType("D:\\"), (UINT)DRIVE_NO_ROOT_DIR);
    char label[32] = "x";
    EXPECT_TRUE(GetVolumeInformation("C:\\", label, 32, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "");
    EXPECT_FALSE(GetVolumeInformation("E:\\", label, 32, nullptr, nullptr, nullptr, nullptr, 0));
    char remote[64];
    DWORD size = 64;
    EXPECT_EQ(WNetGetConnection("C:", remote, &size), (DWORD)ERROR_NOT_CONNECTED);
    // Drives are numbered from 1, so 3 is C, and 27 is the first number past Z.
    EXPECT_EQ(_chdrive(3), 0);
    EXPECT_EQ(_chdrive(27), -1);
}

TEST(KernelFileModule, ProgramPathIsRefusedRatherThanCut) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(path), HostPathToWindows(std::filesystem::read_symlink("/proc/self/exe").string()));
    EXPECT_EQ(strlen(path), length);
    // The program folder is the path cut at its last separator, and it exists.
    std::string folder = std::string(path).substr(0, std::string(path).rfind('\\'));
    EXPECT_EQ(GetFileAttributes(folder.c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    char small[8] = "xyz";
    // Together with the last call this fixes the limit: a size of length is refused, length + 1
    // succeeds. Unlike GetCurrentDirectory, the refusal empties the buffer, which is why small
    // starts as "xyz".
    EXPECT_EQ(GetModuleFileName(nullptr, small, length), 0u); // one byte short for the terminator
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(GetModuleFileName(nullptr, path, length + 1), length);
}

TEST_F(KernelFileTest, PathsOfMaxPathBytesAreRefused) {
    // The shortest name that is refused: the limit leaves room for the terminator, so at most
    // MAX_PATH - 1 bytes pass. The calls below signal the refusal by different return values but
    // set the same error.
    std::string name(MAX_PATH, 'n');
    EXPECT_EQ(OpenExclusive(name.c_str(), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(GetFileAttributes(name.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
    WIN32_FIND_DATA data;
    EXPECT_EQ(FindFirstFile(name.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);
}
