// The chat link's key settings: the built-in values, a file that changes them, a bad file refused.
#include "online_sdk/service_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// mkstemp replaces the X characters in path with a unique name; the caller has to remove the file.
std::string WriteFile(const std::string& text) {
    char path[] = "/tmp/lexadore_keys_XXXXXX";
    int fd = mkstemp(path);
    FILE* file = fdopen(fd, "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return path;
}

class ServiceKeysFile : public ::testing::Test {
protected:
    // The keys are shared by the whole process, so a loaded file would otherwise affect later
    // tests.
    void TearDown() override { ResetServiceKeys(); }
};

TEST_F(ServiceKeysFile, DefaultsThenAFileThenABadOne) {
    EXPECT_EQ(std::memcmp(CurrentServiceKeys().linkKey, kChatLinkKeyDefault, 16), 0);
    EXPECT_STREQ(CurrentServiceKeys().authKey1, kAuthKey1Default);
    // These are exactly the lengths the loader demands.
    std::string k1(57, 'a'), k2(36, 'b');
    std::string good = WriteFile("# keys\nLinkKey=00112233445566778899aabbccddeeff\nAuthKey1=" + k1 +
                                 "\nAuthKey2=" + k2 + "\nOther=ignored\n");
    ASSERT_TRUE(LoadServiceKeys(good.c_str()));
    EXPECT_EQ(CurrentServiceKeys().linkKey[15], 0xff);
    EXPECT_EQ(CurrentServiceKeys().authKey1, k1);
    EXPECT_EQ(CurrentServiceKeys().authKey2, k2);
    // The three files fail on a short link key, a short text key and a digit that is not
    // hexadecimal.
    for (const char* bad :
         {"LinkKey=0011\n", "AuthKey1=short\n", "LinkKey=zz112233445566778899aabbccddeeff\n"}) {
        std::string path = WriteFile(bad);
        EXPECT_FALSE(LoadServiceKeys(path.c_str())) << bad;
        // The keys of the good file must survive, not the defaults.
        EXPECT_EQ(CurrentServiceKeys().authKey1, k1) << bad; // nothing changed
        std::remove(path.c_str());
    }
    // A file that cannot be opened is refused too.
    EXPECT_FALSE(LoadServiceKeys("/nonexistent/keys"));
    std::remove(good.c_str());
}

} // namespace
