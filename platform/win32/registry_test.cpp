// Tests of the registry: keys, typed values, rights, sizes, damaged hives and persistence.
#include "platform/win32/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"
#include "testing/test_support.h"

namespace {

// Runs the registry calls against real hive files in a temporary configuration folder. The fixture
// redirects XDG_CONFIG_HOME before each test and restores it afterwards, so tests share no hives.
// Its helpers create a key and write or read strings, turning failures into text that an EXPECT_EQ
// can show. Since each call reads the file again, a value read back has been through the encoder
// and the parser. The damaged hives are written directly, and the persistence test uses child
// processes to show that nothing depends on memory.
const char* const kNetKey = "Software\\Orvanti\\Lexadore 2005";

// Points the configuration folder at a fresh temporary folder for each test.
class RegistryTest : public ::testing::Test {
protected:
    // Must stay declared before m_root, which is initialised from it.
    test_support::CTempFolder m_Temp{"registry"};
    std::string m_root = m_Temp.String();
    std::string m_savedXdg;
    // Tells a variable that was unset from one that was set but empty, so TearDown can restore
    // either state.
    bool m_hadXdg = false;

    void SetUp() override {
        const char* old = getenv("XDG_CONFIG_HOME");
        m_hadXdg = old != nullptr;
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (old) m_savedXdg = old;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadXdg)
            setenv("XDG_CONFIG_HOME", m_savedXdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Asks for just the rights the helpers and sub-key creation need. It uses EXPECT_EQ because
    // the ASSERT macros return without a value and cannot stand in a function returning HKEY;
    // after a failure the key is null.
    static HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key,
                                 disposition),
                  ERROR_SUCCESS);
        return key;
    }
    // The size counts the terminator, so "TestGame" is stored as 9 bytes. A failed ASSERT_EQ here
    // leaves only this helper, not the calling test.
    static void SetString(HKEY key, const char* name, const char* text) {
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1),
                  ERROR_SUCCESS);
    }
    static std::string GetString(HKEY key, const char* name) {
        char buffer[261] = {};
        // One byte is held back from a zeroed buffer, so the text is terminated even if the stored
        // data is not. An error comes back as its number in angle brackets, for example "<2>" for
        // ERROR_FILE_NOT_FOUND.
        DWORD size = sizeof buffer - 1, type = 0;
        LSTATUS status = RegQueryValueEx(key, name, nullptr, &type, (LPBYTE)buffer, &size);
        if (status != ERROR_SUCCESS) return "<" + std::to_string(status) + ">";
        return type == REG_SZ ? std::string(buffer) : "<type " + std::to_string(type) + ">";
    }
};

} // namespace

TEST_F(RegistryTest, TypedValuesAndTheirSizes) {
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CURRENT_USER, kNetKey, &disposition);
    EXPECT_EQ(disposition, (DWORD)REG_CREATED_NEW_KEY);
    SetString(key, "Session Name", "TestGame");
    DWORD number = 0xDEADBEEF;
    ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, (const BYTE*)&number, 4), ERROR_SUCCESS);
    // These bytes include a zero, newlines, "%" and "=", which would break a line of the file if
    // they were written raw.
    const BYTE blob[] = {0, 1, 0x0A, 0xFF, 0x25, '=', '\n'};
    ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);

    // Type and size first, then the data, as the launcher asks.
    DWORD type = 0, size = 0;
    // A null buffer asks for type and size only, and the different case shows that the lookup
    // ignores it.
    ASSERT_EQ(RegQueryValueEx(key, "session name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_SZ);
    EXPECT_EQ(size, 9u);
    char text[4];
    size = sizeof text;
    // The 4-byte buffer is too small for 9 bytes, so the call must fail and still report the 9
    // that are needed.
    EXPECT_EQ(RegQueryValueEx(key, "Session Name", nullptr, &type, (LPBYTE)text, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(GetString(key, "SESSION NAME"), "TestGame");

    DWORD back = 0;
    // The size goes in as the buffer's room and comes out as the data's length, so it is set again
    // before each query.
    size = sizeof back;
    ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, &type, (LPBYTE)&back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(back, 0xDEADBEEFu);
    BYTE blobBack[16];
    size = sizeof blobBack;
    ASSERT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, blobBack, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    // This one is an ASSERT because memcmp below relies on the length being right.
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(memcmp(blobBack, blob, sizeof blob), 0);

    // Overwriting changes type and data; the default value has an empty or null name.
    ASSERT_EQ(RegSetValueEx(key, "COUNT", 0, REG_SZ, (const BYTE*)"2", 2), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, "Count"), "2");
    SetString(key, "", "default");
    EXPECT_EQ(GetString(key, nullptr), "default");
    EXPECT_EQ(GetString(key, "Missing"), "<" + std::to_string(ERROR_FILE_NOT_FOUND) + ">");
    ASSERT_EQ(RegDeleteValue(key, "session NAME"), ERROR_SUCCESS);
    // The first delete matched in another case; the second finds nothing, which shows that the
    // removal was saved.
    EXPECT_EQ(RegDeleteValue(key, "Session Name"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetString(key, "Session Name"), "<" + std::to_string(ERROR_FILE_NOT_FOUND) + ">");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, KeysOpenWithoutRegardToCaseAndCreateTheirParents) {
    // The doubled and the trailing "\" must vanish, or the later lookups with single separators
    // would miss the key.
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Orvanti\\\\Lexadore 2005\\");
    SetString(key, "ConnectURL", "http://localhost/pwinit.php?user=%s&dp=%s");
    RegCloseKey(key);
    HKEY parent = nullptr;
    // This parent was not asked for by name; it exists because creating the deeper key made each
    // missing key on the way.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\orvanti", 0, KEY_QUERY_VALUE, &parent),
              ERROR_SUCCESS);
    HKEY child = nullptr;
    ASSERT_EQ(RegOpenKeyEx(parent, "LEXADORE 2005", 0, KEY_QUERY_VALUE, &child), ERROR_SUCCESS);
    EXPECT_EQ(GetString(child, "connecturl"), "http://localhost/pwinit.php?user=%s&dp=%s");
    DWORD disposition = 0;
    // The parent handle has only KEY_QUERY_VALUE. That suffices because the key already exists,
    // and the right to create is checked only for a new one.
    HKEY again = Create(parent, "lexadore 2005", &disposition);
    EXPECT_EQ(disposition, (DWORD)REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(GetString(again, "ConnectURL"), "http://localhost/pwinit.php?user=%s&dp=%s");
    // Each hive is its own: the same path under another root does not exist.
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kNetKey, 0, KEY_QUERY_VALUE, &other), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(std::filesystem::exists(m_root + "/lexadore/HKEY_LOCAL_MACHINE.reg"));
    // The failed open above must not have created a hive file.
    EXPECT_FALSE(std::filesystem::exists(m_root + "/lexadore/HKEY_CURRENT_USER.reg"));
    RegCloseKey(again);
    RegCloseKey(child);
    RegCloseKey(parent);
}

TEST_F(RegistryTest, RightsAndHandlesAreChecked) {
    HKEY key = Create(HKEY_CURRENT_USER, kNetKey);
    SetString(key, "Player Name", "Anna");
    RegCloseKey(key);
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kNetKey, 0, KEY_QUERY_VALUE, &readOnly), ERROR_SUCCESS);
    // Rights belong to the handle: the same key accepted this value through the handle that Create
    // returned.
    EXPECT_EQ(RegSetValueEx(readOnly, "Player Name", 0, REG_SZ, (const BYTE*)"x", 2), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(readOnly, "Player Name"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // "Sub" must not exist yet, since an existing key would be opened without the create right.
    EXPECT_EQ(RegCreateKeyEx(readOnly, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    HKEY writeOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kNetKey, 0, KEY_SET_VALUE, &writeOnly), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(writeOnly, "Player Name", nullptr, nullptr, nullptr, &size),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCloseKey(writeOnly), ERROR_SUCCESS);
    // The first close removed the object, so the handle no longer resolves.
    EXPECT_EQ(RegCloseKey(writeOnly), ERROR_INVALID_HANDLE); // closed twice
    // The handle is resolved before its rights are checked, so the error differs from the
    // ERROR_ACCESS_DENIED it gave while open.
    EXPECT_EQ(RegQueryValueEx(writeOnly, "Player Name", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kNetKey, 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    BYTE data[4];
    // A buffer without a size is refused. The handle does have the query right, so the call gets
    // as far as this check.
    EXPECT_EQ(RegQueryValueEx(readOnly, "Player Name", nullptr, nullptr, data, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(readOnly);
}

TEST_F(RegistryTest, NamesAndDataOfAnyBytesSurviveTheFile) {
    // Most of these hold a character with a meaning in the file format, or a byte outside the
    // plain range. "@" must also stay distinct from the default value, and "back\slash" is legal
    // because value names are not split into paths.
    const char* names[] = {"a=b", "@", "[x]", "50%", "caf\xE9", "two  spaces", "back\\slash", "\t"};
    HKEY key = Create(HKEY_USERS, "Odd [key] 100%\\caf\xE9=1");
    for (const char* name : names) SetString(key, name, name);
    RegCloseKey(key);
    // 0xC9 is the capital of 0xE9 in code page 1252, so this opens the same key only if case
    // folding goes beyond ASCII.
    ASSERT_EQ(RegOpenKeyEx(HKEY_USERS, "odd [KEY] 100%\\CAF\xC9=1", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const char* name : names) EXPECT_EQ(GetString(key, name), name);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesSurviveARestartAndAreSharedBetweenProcesses) {
    // A first program writes and ends.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY key = nullptr;
        LSTATUS status =
            RegCreateKeyEx(HKEY_CURRENT_USER, kNetKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS)
            status = RegSetValueEx(key, "Online Players Max", 0, REG_SZ, (const BYTE*)"4", 2);
        // _exit ends the child without running destructors or the test framework's shutdown, which
        // would otherwise remove the temporary folder the parent still uses. The exit status
        // carries the result back.
        _exit(status == ERROR_SUCCESS ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // This one reads it back, then changes it for the next.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kNetKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(GetString(key, "Online Players Max"), "4");
    SetString(key, "Online Session Name", "Duel");
    RegCloseKey(key);
    // The second child starts with no open key of its own and must find the parent's change
    // through the file.
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY reader = nullptr;
        char buffer[32] = {};
        DWORD size = sizeof buffer;
        bool ok = RegOpenKeyEx(HKEY_CURRENT_USER, kNetKey, 0, KEY_QUERY_VALUE, &reader) == ERROR_SUCCESS &&
                  RegQueryValueEx(reader, "Online Session Name", nullptr, nullptr, (LPBYTE)buffer, &size) ==
                      ERROR_SUCCESS &&
                  strcmp(buffer, "Duel") == 0;
        _exit(ok ? 0 : 1);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(RegistryTest, ADamagedHiveIsRefusedAndKeptAsItIs) {
    // The folder is made by hand because the file is written before any registry call.
    std::filesystem::create_directories(m_root + "/lexadore");
    // Each text breaks one rule of LoadHive. The type 99999999999 has eleven digits and is stopped
    // by the length check before it is converted.
    const char* damaged[] = {
        "not a hive\n[]\n",
        "LEXADORE REGISTRY 1\nname=1:00\n",       // a value before any key
        "LEXADORE REGISTRY 1\n[k]\nname=1:0\n",   // odd hex
        "LEXADORE REGISTRY 1\n[k]\nname=x:00\n",  // no type number
        "LEXADORE REGISTRY 1\n[k]\nna me=1:00\n", // a raw space in a name
        "LEXADORE REGISTRY 1\n[k\n",              // no closing bracket
        "LEXADORE REGISTRY 1\n[k]\nname=99999999999:00\n",
        "LEXADORE REGISTRY 1\n[a\\\\b]\n",        // an empty key name
        "LEXADORE REGISTRY 1\n[k]\nbad%4=1:00\n", // a cut escape
    };
    for (const char* text : damaged) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the registry reads the file.
        std::ofstream(m_root + "/lexadore/HKEY_CURRENT_USER.reg", std::ios::binary) << text;
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "k", 0, KEY_READ, &key), ERROR_BADDB) << text;
        // Creating a key would rewrite the hive, so this shows that the refusal comes before any
        // save. The byte comparison below confirms it.
        EXPECT_EQ(
            RegCreateKeyEx(HKEY_CURRENT_USER, "new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB)
            << text;
        std::string now;
        ASSERT_TRUE(ReadWholeFile(m_root + "/lexadore/HKEY_CURRENT_USER.reg", &now));
        EXPECT_EQ(now, text);
    }
    // The other hives are unaffected.
    HKEY key = Create(HKEY_CLASSES_ROOT, ".pdf");
    SetString(key, "", "pdffile");
    EXPECT_EQ(GetString(key, ""), "pdffile");
    RegCloseKey(key);
}
