// Keystow over the registry: the key made at start-up and string values read from it.
#include "platform/keystow/keystow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/registry.h"
#include "testing/test_support.h"

namespace {

// Checks the registry helper against values written with direct registry calls, so writing does
// not depend on the code under test. Each case runs with XDG_CONFIG_HOME set to a temporary folder
// and puts the old setting back afterwards. regInitKeys has to come before Store, which opens the
// product key but does not create it.
const char* const PRODUCT = "Lexadore\xAE 2005"; // Windows-1252, as the program names itself

class KeystowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = getenv("XDG_CONFIG_HOME");
        // Tells an unset variable from an empty one, so TearDown can restore either.
        m_hadOld = old != nullptr;
        if (old) m_old = old;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadOld)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Writes a value under the product key directly through the registry.
    static void Store(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        std::string path = std::string("Software\\Orvanti\\") + PRODUCT;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, (const BYTE*)data, size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Declared before m_root, whose initialiser reads it; members are initialised in declaration
    // order.
    test_support::CTempFolder m_Temp{"keystow"};
    std::string m_root = m_Temp.String(), m_old;
    bool m_hadOld = false;
};

TEST_F(KeystowTest, InitialisationMakesTheProductKey) {
    ASSERT_TRUE(regInitKeys("Orvanti", PRODUCT));
    HKEY key = nullptr;
    std::string path = std::string("Software\\Orvanti\\") + PRODUCT;
    // Opening does not create a key, so success shows that regInitKeys made it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_FALSE(regInitKeys("", PRODUCT));
    EXPECT_FALSE(regInitKeys("Orvanti", nullptr));
}

TEST_F(KeystowTest, ReadsStringValues) {
    ASSERT_TRUE(regInitKeys("Orvanti", PRODUCT));
    const char directory[] = "C:\\Games\\Lexadore";
    // sizeof on the array counts the terminator too, so this value is stored with its zero.
    Store("Directory", REG_SZ, directory, sizeof directory);
    char buffer[260];
    ASSERT_TRUE(regGetString("Directory", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, directory);
    ASSERT_TRUE(regGetString("directory", buffer, sizeof buffer)); // names ignore case
    EXPECT_STREQ(buffer, directory);

    Store("Bare", REG_SZ, "abc", 3); // stored without its terminator
    ASSERT_TRUE(regGetString("Bare", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(KeystowTest, MissingWrongOrTooLongValuesGiveFalse) {
    // Eight bytes put the cases on the limit: "1234567" fits with its terminator, "12345678" fills
    // the buffer without one and is refused, and the 18 bytes of "Long" do not fit.
    char buffer[8];
    ASSERT_TRUE(regInitKeys("Orvanti", PRODUCT));
    DWORD number = 5;
    Store("Number", REG_DWORD, &number, sizeof number);
    Store("Long", REG_SZ, "longer than eight", 18);
    Store("Exact", REG_SZ, "1234567", 8);
    Store("ExactBare", REG_SZ, "12345678", 8);
    struct Case {
        const char* name;
        bool found;
        const char* text;
    } cases[] = {{"Missing", false, ""},
                 {"Number", false, ""},
                 {"Long", false, ""},
                 {"Exact", true, "1234567"},
                 {"ExactBare", false, ""}};
    for (const Case& c : cases) {
        // Old contents show that a failed read really empties the buffer.
        strcpy(buffer, "junk");
        EXPECT_EQ(regGetString(c.name, buffer, sizeof buffer) != FALSE, c.found) << c.name;
        EXPECT_STREQ(buffer, c.text) << c.name;
    }
    // With size 0 the call must fail without writing even a terminator.
    EXPECT_FALSE(regGetString("Exact", buffer, 0));
    EXPECT_FALSE(regGetString(nullptr, buffer, sizeof buffer));
}

} // namespace
