// The launcher program without a display: one line on the standard error and a failure, at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/display/display.h"
#include "platform/display/test_programs.h"

namespace {

// What a run of the program left: its exit code (-1 when it had to be killed) and its standard
// error.
struct CRun {
    int exitCode = -1;
    std::string errors;
};

// Runs the built launcher with the display variables (and the tests' own) taken away, killing it
// when it has not ended in time.
CRun RunWithoutDisplay(const std::vector<std::string>& extra) {
    std::string program = std::string(LEXADORE_BINARY_DIR) + "/dist/orvautorun";
    CRun run;
    int fds[2];
    if (!std::filesystem::exists(program) || pipe2(fds, O_CLOEXEC) != 0) return run;
    std::vector<std::string> env = EnvironmentWithout(
        {"DISPLAY", "WAYLAND_DISPLAY", "LEXADORE_DISPLAY", "LEXADORE_TEST", "ASAN_OPTIONS"});
    env.insert(env.end(), extra.begin(), extra.end());
    pid_t pid = SpawnProgramWith(program, {}, env, fds[1]);
    close(fds[1]);
    if (pid > 0) run.exitCode = WaitForExit(pid, 10000);
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) run.errors.append(buffer, (size_t)n);
    close(fds[0]);
    return run;
}

TEST(LauncherWithoutDisplay, SaysSoInOneLineAndFails) {
    ASSERT_TRUE(std::filesystem::exists(std::string(LEXADORE_BINARY_DIR) + "/dist/orvautorun"))
        << "build the launcher first";
    struct Case {
        const char* what;
        std::vector<std::string> extra;
    } cases[] = {
        {"no display at all", {}},
        // SDL's system libraries keep what they allocated to the end of the process, which the
        // sanitizers' leak checker would report on the standard error.
        {"a display that cannot be opened", {"DISPLAY=:4093", "ASAN_OPTIONS=detect_leaks=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRun run = RunWithoutDisplay(c.extra);
        EXPECT_EQ(run.errors, std::string(kNoDisplayText) + "\n");
        EXPECT_GT(run.exitCode, 0); // -1: it waited until it was killed
    }
}

} // namespace
