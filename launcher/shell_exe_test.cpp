// Tests of the Run command: splitting and what gets started.
#include "launcher/shell_exe.h"

#include <sys/stat.h>

#include "launcher/languages.h"
#include "launcher/test_fixture.h"
#include "platform/win32/process.h"

// Checks first that splitting gives the expected pieces, then what RunCommand passes to the
// scripted host. Plain text is compared with the layer's SplitCommandLine, marked values with
// pieces written out by hand. The RunCommand tests use the fixture's folder and registry and read
// the recorded starts and boxes.
TEST(SplitRunCommand, AgreesWithTheLayersSplittingOnPlainText) {
    const char* commands[] = {
        "setup.exe",
        "setup.exe /S /D=x",
        "\"C:\\Program Files\\Game\\game.exe\" -a \"b c\"",
        "prog a\\\\\"b c\" d",
        "prog a\\\\\\\"b",
        "prog \"a\"\"b\" c",
        "prog  \t spaced   args ",
        "C:\\dir\\prog.exe C:\\dir\\ x\\",
    };
    for (const char* command : commands)
        EXPECT_EQ(SplitRunCommand(command), SplitCommandLine(command)) << command;
}

TEST(SplitRunCommand, MarkedValuesAreOneLiteralPiece) {
    // The value holds blanks and quotes that would act if unmarked. The text after its end mark
    // has to join the same piece.
    std::string value = std::string(1, kValueStart) + "C:\\Program Files\\My \"Game\"" + kValueEnd;
    EXPECT_EQ(SplitRunCommand(value + "\\setup.exe /S"),
              (std::vector<std::string>{"C:\\Program Files\\My \"Game\"\\setup.exe", "/S"}));
    std::string evil = std::string("viewer ") + kValueStart + "x & rm -rf ~ \"" + kValueEnd;
    EXPECT_EQ(SplitRunCommand(evil), (std::vector<std::string>{"viewer", "x & rm -rf ~ \""}));
}

class RunCommandTest : public LauncherTest {};

TEST_F(RunCommandTest, WhatGetsStarted) {
    WriteFile("Game/play", "#!/bin/sh\n");
    // The execute permission is what makes this file a program; ReadMe.txt goes without it and is
    // opened as a document.
    chmod(HostPath("Game/play").c_str(), 0755);
    WriteFile("ReadMe.txt", "read me");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Test", "Path", folder + "\\Game");
    struct Case {
        std::string command, program;
        std::vector<std::string> arguments;
        bool document;
    } cases[] = {
        {"Game\\play --full \"two words\"", folder + "\\Game\\play", {"--full", "two words"}, false},
        {"game\\PLAY", folder + "\\game\\PLAY", {}, false},
        {"ReadMe.txt", folder + "\\ReadMe.txt", {}, true},
        {"https://example.org/a?b=c", "https://example.org/a?b=c", {}, true},
        {"xdg-email x", "xdg-email", {"x"}, false},
        {"REG{HKEY_CURRENT_USER|Software\\Test|Path}\\play", folder + "\\Game\\play", {}, false},
    };
    for (const Case& c : cases) {
        // One host serves all cases, so the starts of the previous case must go before the count
        // below.
        host.starts.clear();
        // Expansion comes before splitting, since RunCommand does not replace variables itself.
        std::string command = ExpandVariables(c.command);
        EXPECT_FALSE(RunCommand(command));
        ASSERT_EQ(host.starts.size(), 1u) << c.command;
        // Compared without regard to case, as the case game\PLAY names the file in another
        // spelling than the disc has.
        EXPECT_EQ(CompareNoCase1252(host.starts[0].program, c.program), 0) << host.starts[0].program;
        EXPECT_EQ(host.starts[0].arguments, c.arguments) << c.command;
        EXPECT_EQ(host.starts[0].document, c.document) << c.command;
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(RunCommandTest, FailuresAreReported) {
    // A name with a backslash is not tried as a program of the system, so the host gets no start
    // at all.
    RunCommand("Missing\\setup.exe");
    EXPECT_TRUE(host.starts.empty());
    // From here the host still records a start but reports failure, which reaches the warning by
    // the other way.
    host.startSucceeds = false;
    RunCommand("notinpath-program");
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].text, "Unable to start the command :\r\n\r\nnotinpath-program");
}
