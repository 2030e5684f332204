// Tests of the program's host: argument quoting and the single-instance test.
#include "launcher/system_host.h"

#include <gtest/gtest.h>

#include <random>

#include "launcher/main_module.h"
#include "platform/win32/process.h"

// Checks that QuoteArgument is undone by SplitCommandLine, and that the instance test tells
// launchers apart by their identity. The identity must be set before IsAnotherInstanceRunning,
// which builds the mutex name from it.
TEST(SystemHost, QuotedArgumentsSplitBackUnchanged) {
    std::vector<std::string> arguments = {
        "plain",     "",    "two words", "a\"b", "ends\\", "C:\\dir with space\\", "\\\\server\\\"share\"",
        "tab\there", "\"\""};
    // Random texts over the characters that matter to the rules.
    std::mt19937 random(7);
    const char alphabet[] = {'a', ' ', '\\', '"', '\t', 'x'};
    for (int i = 0; i < 200; ++i) {
        std::string text;
        // Lengths run from 0 to 7, so empty arguments occur too. The array has no final NUL, so
        // sizeof counts just its six characters.
        for (int n = random() % 8; n > 0; --n) text.push_back(alphabet[random() % sizeof alphabet]);
        arguments.push_back(text);
    }
    for (const std::string& argument : arguments) {
        std::string commandLine = "\"C:\\Program Files\\prog\" " + QuoteArgument(argument);
        std::vector<std::string> split = SplitCommandLine(commandLine.c_str());
        // A blank left unquoted or an empty argument lost would change this count.
        ASSERT_EQ(split.size(), 2u) << commandLine;
        EXPECT_EQ(split[1], argument) << commandLine;
        EXPECT_EQ(split[0], "C:\\Program Files\\prog");
    }
}

TEST(SystemHost, SecondInstanceOfTheSameExecutableIsSeen) {
    SetLauncherIdentity("C:\\tmp\\launcher_host_test", "autorun", "Test");
    CSystemHost first, second;
    EXPECT_FALSE(first.IsAnotherInstanceRunning());
    // The first call leaves its mutex open, so the name is already taken, even within one process.
    EXPECT_TRUE(second.IsAnotherInstanceRunning());
    SetLauncherIdentity("C:\\tmp\\launcher_host_test_other", "autorun", "Test");
    CSystemHost other;
    EXPECT_FALSE(other.IsAnotherInstanceRunning());
}
