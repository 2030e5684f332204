// The tools' command lines: the shared option reader, and every tool program the build made
// answering --help and refusing what it does not know without touching a file.
#include "tools/tool_options.h"
#include "testing/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Parses a command line (the program's name first) with a reader of two options and up to two
// operands, of which one is needed.
struct Parsed {
    int result;
    std::string out;
    std::vector<std::string> also, operands;
};
Parsed ParseLine(std::vector<std::string> line) {
    Parsed p;
    CToolOptions options("tool", "[--out FOLDER] [--also A B]... INPUT [OUTPUT]");
    options.Option("--out", &p.out);
    options.Option("--also", 2, &p.also);
    options.Operands(1, 2, &p.operands);
    std::vector<char*> argv;
    for (std::string& a : line) argv.push_back(a.data());
    argv.push_back(nullptr);
    p.result = options.Parse(static_cast<int>(line.size()), argv.data());
    return p;
}

TEST(ToolOptions, ReadsOptionsAndOperands) {
    Parsed p = ParseLine({"tool", "in.txt", "--also", "a", "b", "--out", "first", "--also", "c", "d",
                          "out.txt", "--out", "last"});
    EXPECT_EQ(p.result, kToolGoesOn);
    EXPECT_EQ(p.out, "last");
    EXPECT_EQ(p.also, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(p.operands, (std::vector<std::string>{"in.txt", "out.txt"}));
}

TEST(ToolOptions, HelpAndWrongUses) {
    struct Case {
        std::vector<std::string> line;
        int result;
    } cases[] = {
        {{"tool", "--help"}, kToolHelpShown},
        {{"tool", "in.txt", "-h"}, kToolHelpShown},
        {{"tool", "--out", "--help"}, kToolHelpShown}, // help wins wherever it stands
        {{"tool"}, kToolWrongUse},                     // the operand is needed
        {{"tool", "a", "b", "c"}, kToolWrongUse},      // one operand too many
        {{"tool", "in.txt", "--verbose"}, kToolWrongUse},
        {{"tool", "in.txt", "-x"}, kToolWrongUse},
        {{"tool", "-"}, kToolWrongUse},
        {{"tool", "in.txt", "--out"}, kToolWrongUse},                     // its value is missing
        {{"tool", "in.txt", "--also", "a"}, kToolWrongUse},               // one of two values
        {{"tool", "in.txt", "--out", "--also", "a", "b"}, kToolWrongUse}, // an option is no value
        {{"tool", "in.txt", "--out", "-folder"}, kToolWrongUse},
        {{"tool", "--out", "x", "-input"}, kToolWrongUse}, // nor an operand
    };
    for (const Case& c : cases) {
        Parsed p = ParseLine(c.line);
        std::string shown;
        for (const std::string& a : c.line) shown += a + " ";
        EXPECT_EQ(p.result, c.result) << shown;
        EXPECT_TRUE(p.out.empty() || p.out[0] != '-') << shown;
        for (const std::string& o : p.operands) EXPECT_NE(o[0], '-') << shown;
    }
}

// Runs a program in folder with its output to two files beside folder; the exit status, -1 when
// it did not end by itself.
int RunIn(const fs::path& folder, const std::vector<std::string>& args, std::string* out, std::string* err) {
    fs::path outFile = folder.parent_path() / "stdout.txt", errFile = folder.parent_path() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    *out = read(outFile);
    *err = read(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class EveryTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_work = m_root / "work";
        fs::create_directory(m_work);
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(LEXADORE_BINARY_DIR) / "tools")) {
            if (e.is_regular_file() && access(e.path().c_str(), X_OK) == 0) m_tools.push_back(e.path());
        }
        std::sort(m_tools.begin(), m_tools.end());
    }
    test_support::CTempFolder m_Temp{"tools"};
    fs::path m_root = m_Temp.Path(), m_work;
    std::vector<fs::path> m_tools;
};

// Each tool runs in an empty folder, which must stay empty: an option is never a folder or file.
TEST_F(EveryTool, AnswersHelpAndRefusesUnknownOptions) {
    ASSERT_FALSE(m_tools.empty()) << "no tool programs in " << LEXADORE_BINARY_DIR << "/tools";
    struct Case {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"--help"}, kToolHelpShown},
        {{"-h"}, kToolHelpShown},
        {{"--no-such-option"}, kToolWrongUse},
        {{"-q"}, kToolWrongUse},
    };
    for (const fs::path& tool : m_tools) {
        const std::string name = tool.filename().string();
        for (const Case& c : cases) {
            std::vector<std::string> args = {tool.string()};
            args.insert(args.end(), c.arguments.begin(), c.arguments.end());
            std::string out, err;
            EXPECT_EQ(RunIn(m_work, args, &out, &err), c.status) << name << " " << c.arguments[0];
            // The usage goes to standard output for help, to standard error for a wrong use.
            const std::string& usage = c.status == kToolHelpShown ? out : err;
            EXPECT_NE(usage.find("usage: " + name), std::string::npos) << name << " " << c.arguments[0];
            EXPECT_TRUE(fs::is_empty(m_work)) << name << " " << c.arguments[0] << " wrote in its folder";
            fs::remove_all(m_work);
            fs::create_directory(m_work);
        }
    }
}

} // namespace
