// Tests of the ini profile functions: one table of (file text, call, expected result) cases.
#include "platform/win32/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/codepage.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"
#include "testing/test_support.h"

using namespace std::literals;

namespace {

enum class Call { String, StringW, Int, Section, SectionNames, Write };

// A file text (null: no file), a call on it, and what must come back: the bytes at the start
// of the output buffer (terminators included) and the count, or for a write the whole file
// after it and the result.
struct IniCase {
    const char* file;
    Call call;
    const char* section;
    const char* key;
    const char* argument; // the default for reads, the value for writes
    DWORD size;
    std::string_view expected;
    DWORD result;
};

const char* const kSettings = "[Settings]\r\n"
                              "LastUser = Anna \r\n"
                              "theme=\"spring_theme.ini\"\r\n"
                              "; comment=1\r\n"
                              "quote='x'\r\n"
                              "mixed=\"a'\r\n"
                              "empty=\r\n"
                              "no equals sign\r\n"
                              "[Game]\r\n"
                              "mode=2\r\n"
                              "\tTurn Time\t=\t180\r\n"
                              "neg=-5\r\n"
                              "junk=12abc\r\n"
                              "blank=\r\n"
                              "[settings]\r\n"
                              "LastUser=Second\r\n";

const IniCase kCases[] = {
    // Values: names without regard to case, trimmed, quotes stripped, the first match wins.
    {kSettings, Call::String, "settings", "lastuser", "x", 32, "Anna\0"sv, 4},
    {kSettings, Call::String, "SETTINGS", "Theme", "x", 32, "spring_theme.ini\0"sv, 16},
    {kSettings, Call::String, "Settings", "quote", "", 32, "x\0"sv, 1},
    {kSettings, Call::String, "Settings", "mixed", "", 32, "\"a'\0"sv, 3},
    {kSettings, Call::String, "Settings", "empty", "dflt", 32, "\0"sv, 0},
    {kSettings, Call::String, "game", "turn time", "", 32, "180\0"sv, 3},
    {"[\xC9t\xE9]\r\nCl\xC9=\xE9\r\n", Call::String, "\xE9T\xC9", "cl\xE9", "", 8, "\xE9\0"sv, 1},
    {"  [ Spaced ]  \r\nk = v\r\n", Call::String, "spaced", "K", "", 8, "v\0"sv, 1},
    // Defaults: comments, lines before any section and lines without '=' are no keys.
    {kSettings, Call::String, "Settings", "; comment", "d", 32, "d\0"sv, 1},
    {kSettings, Call::String, "Settings", "no equals sign", "d", 32, "d\0"sv, 1},
    {"orphan=1\r\n[a]\r\nk=v\r\n", Call::String, "a", "orphan", "d", 32, "d\0"sv, 1},
    {kSettings, Call::String, "Settings", "missing", "def \t ", 32, "def\0"sv, 3},
    {kSettings, Call::String, "Nowhere", "LastUser", "def", 32, "def\0"sv, 3},
    {nullptr, Call::String, "Settings", "LastUser", "def", 32, "def\0"sv, 3},
    {nullptr, Call::String, "Settings", "LastUser", nullptr, 32, "\0"sv, 0},
    // Buffer limits: a value or default is cut to size - 1.
    {kSettings, Call::String, "Settings", "LastUser", "", 3, "An\0"sv, 2},
    {kSettings, Call::String, "Settings", "LastUser", "", 1, "\0"sv, 0},
    {kSettings, Call::String, "Settings", "LastUser", "", 0, ""sv, 0},
    {nullptr, Call::String, "Settings", "LastUser", "default", 4, "def\0"sv, 3},
    // Lists: keys of the first matching section, section names; a cut list ends in two NULs
    // and counts size - 2.
    {kSettings, Call::String, "settings", nullptr, "d", 64, "LastUser\0theme\0quote\0mixed\0empty\0\0"sv, 33},
    {kSettings, Call::String, nullptr, nullptr, "d", 64, "Settings\0Game\0settings\0\0"sv, 23},
    {kSettings, Call::String, nullptr, nullptr, "d", 10, "Settings\0\0"sv, 8},
    {kSettings, Call::String, nullptr, nullptr, "d", 12, "Settings\0G\0\0"sv, 10},
    {kSettings, Call::String, "Game", nullptr, "", 8, "mode\0T\0\0"sv, 6},
    {kSettings, Call::String, "Nowhere", nullptr, "d", 8, "\0\0"sv, 0},
    {nullptr, Call::String, nullptr, nullptr, "d", 8, "\0\0"sv, 0},
    {kSettings, Call::SectionNames, nullptr, nullptr, nullptr, 64, "Settings\0Game\0settings\0\0"sv, 23},
    {kSettings, Call::SectionNames, nullptr, nullptr, nullptr, 1, "\0"sv, 0},
    {kSettings, Call::Section, "GAME", nullptr, nullptr, 64,
     "mode=2\0Turn Time\t=\t180\0neg=-5\0junk=12abc\0blank=\0\0"sv, 48},
    {kSettings, Call::Section, "Game", nullptr, nullptr, 12, "mode=2\0Tur\0\0"sv, 10},
    {kSettings, Call::Section, "none", nullptr, nullptr, 12, "\0\0"sv, 0},
    // The wide form, as the launcher reads its configuration.
    {kSettings, Call::StringW, "settings", "lastuser", "", 32, "Anna\0"sv, 4},
    {kSettings, Call::StringW, "Settings", "nothing", "\xE9t\xE9", 32, "\xE9t\xE9\0"sv, 3},
    {kSettings, Call::StringW, "Settings", "theme", "", 5, "spri\0"sv, 4},
    {kSettings, Call::StringW, nullptr, nullptr, "", 12, "Settings\0G\0\0"sv, 10},
    // Integers: leading digits after a sign; the default when the key is missing or empty.
    {kSettings, Call::Int, "game", "MODE", "7", 0, ""sv, 2},
    {kSettings, Call::Int, "Game", "turn time", "7", 0, ""sv, 180},
    {kSettings, Call::Int, "Game", "neg", "7", 0, ""sv, (DWORD)-5},
    {kSettings, Call::Int, "Game", "junk", "7", 0, ""sv, 12},
    {kSettings, Call::Int, "Settings", "LastUser", "7", 0, ""sv, 0},
    {kSettings, Call::Int, "Game", "blank", "9", 0, ""sv, 9},
    {kSettings, Call::Int, "Game", "missing", "-1", 0, ""sv, (DWORD)-1},
    {nullptr, Call::Int, "Game", "mode", "3", 0, ""sv, 3},
    // Writes: everything else keeps its text, comments and order.
    {nullptr, Call::Write, "Game", "mode", "1", 0, "[Game]\r\nmode=1\r\n"sv, TRUE},
    {"; top\r\n[Game]\r\nMode = 0\r\n; note\r\nx=1\r\n", Call::Write, "game", "MODE", "3", 0,
     "; top\r\n[Game]\r\nMode=3\r\n; note\r\nx=1\r\n"sv, TRUE},
    {"[a]\r\nk=1\r\n; c\r\n\r\n[b]\r\n", Call::Write, "A", "n", "2", 0,
     "[a]\r\nk=1\r\nn=2\r\n; c\r\n\r\n[b]\r\n"sv, TRUE},
    {"[a]\r\n[b]\r\nk=1\r\n", Call::Write, "a", "n", "2", 0, "[a]\r\nn=2\r\n[b]\r\nk=1\r\n"sv, TRUE},
    {"[a]\r\nk=1\r\n", Call::Write, "b", "x", "y z", 0, "[a]\r\nk=1\r\n\r\n[b]\r\nx=y z\r\n"sv, TRUE},
    {"[a]\r\nk=1\r\n\r\n", Call::Write, "b", "x", "y", 0, "[a]\r\nk=1\r\n\r\n[b]\r\nx=y\r\n"sv, TRUE},
    {"[a]\r\nk=1", Call::Write, "a", "m", "2", 0, "[a]\r\nk=1\r\nm=2\r\n"sv, TRUE},
    {"[a]\nk=1\n", Call::Write, "a", "k", "2", 0, "[a]\nk=2\n"sv, TRUE},
    {"[settings]\r\nLastUser=Anna\r\n", Call::Write, "settings", "LastUser", "", 0,
     "[settings]\r\nLastUser=\r\n"sv, TRUE},
    // A null value deletes the key (every spelling of it), a null key the whole section.
    {"[a]\r\nk=1\r\nK = 2\r\nm=3\r\n[b]\r\nk=4\r\n", Call::Write, "a", "k", nullptr, 0,
     "[a]\r\nm=3\r\n[b]\r\nk=4\r\n"sv, TRUE},
    {"[a]\r\nk=1\r\n; c\r\n[b]\r\nm=3\r\n", Call::Write, "A", nullptr, nullptr, 0, "[b]\r\nm=3\r\n"sv, TRUE},
    {"[a]\r\nk=1\r\n", Call::Write, "a", "zz", nullptr, 0, "[a]\r\nk=1\r\n"sv, TRUE},
    {"[a]\r\nk=1\r\n", Call::Write, "c", nullptr, nullptr, 0, "[a]\r\nk=1\r\n"sv, TRUE},
    {nullptr, Call::Write, "a", "k", nullptr, 0, ""sv, TRUE}, // nothing to delete, no file made
    {"[a]\r\nk=1\r\n", Call::Write, nullptr, "k", "v", 0, "[a]\r\nk=1\r\n"sv, FALSE},
};

class ProfileTest : public ::testing::Test {
protected:
    test_support::CTempFolder m_Temp{"profile"};
    std::string m_root = m_Temp.String();
    std::string Read(const std::string& host) {
        std::string text;
        ReadWholeFile(host, &text);
        return text;
    }
};

std::u16string Wide(const char* text) {
    return Cp1252ToWide(text);
}

} // namespace

TEST_F(ProfileTest, TableOfCases) {
    const std::string host = m_root + "/settings.ini";
    // The program names the file in Windows form and in another case.
    const std::string windowsName = HostPathToWindows(m_root) + "\\SETTINGS.INI";
    int index = 0;
    for (const IniCase& c : kCases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        for (auto& entry : std::filesystem::directory_iterator(m_root)) std::filesystem::remove_all(entry);
        if (c.file) std::ofstream(host, std::ios::binary) << c.file;
        const size_t kSlack = 8;
        if (c.call == Call::Write) {
            BOOL ok = WritePrivateProfileString(c.section, c.key, c.argument, windowsName.c_str());
            EXPECT_EQ((DWORD)ok, c.result);
            // A new file takes the name as the call spelt it; an old one keeps its own.
            std::string written = c.file ? host : m_root + "/SETTINGS.INI";
            EXPECT_EQ(Read(written), c.expected);
            if (!c.file && c.expected.empty()) {
                EXPECT_TRUE(std::filesystem::is_empty(m_root));
            }
        } else if (c.call == Call::Int) {
            UINT value = GetPrivateProfileInt(c.section, c.key, atoi(c.argument), windowsName.c_str());
            EXPECT_EQ(value, c.result);
        } else if (c.call == Call::StringW) {
            std::u16string out(c.size + kSlack, u'#');
            std::u16string section = c.section ? Wide(c.section) : u"";
            std::u16string key = c.key ? Wide(c.key) : u"";
            std::u16string fallback = c.argument ? Wide(c.argument) : u"";
            std::u16string file = Wide(windowsName.c_str());
            DWORD count = GetPrivateProfileStringW(
                c.section ? section.c_str() : nullptr, c.key ? key.c_str() : nullptr,
                c.argument ? fallback.c_str() : nullptr, out.data(), c.size, file.c_str());
            EXPECT_EQ(count, c.result);
            EXPECT_EQ(WideToCp1252(std::u16string_view(out).substr(0, c.expected.size())), c.expected);
            EXPECT_EQ(out.substr(c.size), std::u16string(kSlack, u'#')); // nothing past the buffer
        } else {
            std::string out(c.size + kSlack, '#');
            DWORD count = 0;
            if (c.call == Call::String)
                count = GetPrivateProfileString(c.section, c.key, c.argument, out.data(), c.size,
                                                windowsName.c_str());
            else if (c.call == Call::Section)
                count = GetPrivateProfileSection(c.section, out.data(), c.size, windowsName.c_str());
            else
                count = GetPrivateProfileSectionNames(out.data(), c.size, windowsName.c_str());
            EXPECT_EQ(count, c.result);
            EXPECT_EQ(std::string_view(out).substr(0, c.expected.size()), c.expected);
            EXPECT_EQ(out.substr(c.size), std::string(kSlack, '#')); // nothing past the buffer
        }
    }
}

TEST_F(ProfileTest, BareNamesLieInTheConfigFolderWithWinIni) {
    const char* old = getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    ASSERT_TRUE(WriteProfileString("windows", "device", "PDF,pdf,FILE:"));
    EXPECT_EQ(Read(m_root + "/lexadore/win.ini"), "[windows]\r\ndevice=PDF,pdf,FILE:\r\n");
    char device[64];
    EXPECT_EQ(GetProfileString("Windows", "Device", "", device, sizeof device), 13u);
    EXPECT_STREQ(device, "PDF,pdf,FILE:");
    EXPECT_EQ(GetPrivateProfileString("windows", "device", "", device, sizeof device, "WIN.INI"), 13u);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", "game.ini"));
    EXPECT_TRUE(std::filesystem::exists(m_root + "/lexadore/game.ini"));
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ProfileTest, AnUnwritableFileReportsFailureAndKeepsTheOldText) {
    std::string windowsName = HostPathToWindows(m_root) + "\\missing folder\\x.ini";
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", windowsName.c_str()));
    // A folder in the ini's place cannot be replaced either; it stays a folder.
    std::filesystem::create_directory(m_root + "/taken.ini");
    std::ofstream(m_root + "/taken.ini/inner") << "keep";
    EXPECT_FALSE(
        WritePrivateProfileString("a", "k", "v", (HostPathToWindows(m_root) + "\\taken.ini").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/taken.ini"));
    EXPECT_EQ(Read(m_root + "/taken.ini/inner"), "keep");
    // Only the ini itself is in the folder after writes: no temporary files are left behind.
    std::string good = HostPathToWindows(m_root) + "\\good.ini";
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(WritePrivateProfileString("a", "k", std::to_string(i).c_str(), good.c_str()));
    int entries = 0;
    for (auto& entry : std::filesystem::directory_iterator(m_root))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(Read(m_root + "/good.ini"), "[a]\r\nk=4\r\n");
}
