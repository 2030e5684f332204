// Command-line splitting, starting programs without a shell, exit codes and the document opener.
#include "platform/win32/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "testing/test_support.h"

namespace {

// ---- The started program of these cases: this test program again, with
// LEXADORE_PROCESS_CHILD="<file>". It writes its current folder, the descriptors it inherited
// and its arguments, one per line, into the file, then ends with status 7.
struct ProcessChildRole {
    // The global object below runs this before main, so a started copy records its state and ends
    // without reaching any test. In the normal test run the variable is not set and the
    // constructor returns at once.
    ProcessChildRole() {
        const char* file = getenv("LEXADORE_PROCESS_CHILD");
        if (!file) return;
        FILE* out = fopen(file, "w");
        // Differs from the 7 of a full run, so a record that cannot be opened shows up in the exit
        // code.
        if (!out) _exit(9);
        char folder[PATH_MAX];
        fprintf(out, "cwd=%s\n", getcwd(folder, sizeof folder) ? folder : "?");
        // Scanned before cmdline is opened, so the only descriptor of its own to leave out is that
        // of the record file.
        std::string open; // the descriptors it was given beyond the standard three
        for (int fd = 3; fd < 1024; fd++)
            if (fcntl(fd, F_GETFD) != -1 && fd != fileno(out)) open += " " + std::to_string(fd);
        fprintf(out, "fds=%s\n", open.c_str());
        // The arguments come from /proc because a constructor gets no argc or argv. Each one ends
        // with a zero byte, so an empty argument still produces a line; the first, the program's
        // name, is skipped.
        std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        std::string argument;
        bool first = true;
        for (char c : all) {
            if (c) {
                argument += c;
                continue;
            }
            if (!first) fprintf(out, "%s\n", argument.c_str());
            first = false;
            argument.clear();
        }
        // _exit does not flush stdio buffers, so the record would be lost without this close.
        fclose(out);
        _exit(7);
    }
} s_processChildRole;

std::string SelfPath() {
    char path[PATH_MAX];
    // readlink adds no terminator; one byte is kept free so that the zero can be placed at
    // path[n].
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = 0;
    return path;
}

// ---- Splitting

struct SplitCase {
    const char* line;
    std::vector<std::string> arguments;
};

TEST(SplitCommandLineTest, WindowsRules) {
    // The C++ escapes hide the real text: the second line reads prog "ab\"c" "\\" d. There the
    // escaped quote stays in the argument, while the pair of backslashes shrinks to one and its
    // quote closes the run.
    const SplitCase cases[] = {
        {"prog \"a b c\" d e", {"prog", "a b c", "d", "e"}},
        {"prog \"ab\\\"c\" \"\\\\\" d", {"prog", "ab\"c", "\\", "d"}},
        {"prog a\\\\\\b d\"e f\"g h", {"prog", "a\\\\\\b", "de fg", "h"}},
        {"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
        {"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
        {"prog a\"b\"\" c d", {"prog", "ab\" c d"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"  prog\targ1  \t arg2  ", {"prog", "arg1", "arg2"}},
        {"\"C:\\Program Files\\Game\\x.exe\" -f", {"C:\\Program Files\\Game\\x.exe", "-f"}},
        {"\"C:\\dir\\\" arg", {"C:\\dir\\", "arg"}}, // the program takes no escapes
        {"prog $(touch x) `id` ; rm -rf / | cat",
         {"prog", "$(touch", "x)", "`id`", ";", "rm", "-rf", "/", "|", "cat"}},
        {"", {}},
        {"   ", {}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
    EXPECT_TRUE(SplitCommandLine(nullptr).empty());
}

// ---- Starting programs

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_record = m_folder + "/record.txt";
        // Set in this process because Spawn hands its own environment to the child. It has no
        // effect here, as the constructor that reads it has already run.
        setenv("LEXADORE_PROCESS_CHILD", m_record.c_str(), 1);
        m_self = SelfPath();
    }
    void TearDown() override {
        // Both settings are global to the process and would otherwise leak into later tests.
        unsetenv("LEXADORE_PROCESS_CHILD");
        SetDocumentOpener(nullptr);
    }
    // The lines the child wrote: its folder, its inherited descriptors, then its arguments.
    std::vector<std::string> Recorded() {
        // A record that does not exist yet reads as no lines, which AwaitRecord relies on.
        std::ifstream in(m_record);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }
    // Only the arguments.
    std::vector<std::string> Arguments() {
        std::vector<std::string> lines = Recorded();
        return lines.size() < 2 ? std::vector<std::string>()
                                : std::vector<std::string>(lines.begin() + 2, lines.end());
    }
    // Waits for a program that is not waited for to write its record.
    void AwaitRecord(size_t arguments) {
        // Polls every 5 ms for at most 2000 rounds, about 10 seconds, then returns without
        // failing; the comparison after it reports the missing record.
        for (int i = 0; i < 2000 && Arguments().size() < arguments; i++) usleep(5000);
    }
    // Runs a command line with CreateProcess and waits for it; returns its exit code.
    DWORD Run(std::string commandLine, LPCSTR folder = nullptr) {
        // The line is taken by value because CreateProcessA wants a writable buffer.
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder,
                            &startup, &info))
            return (DWORD)-1;
        // The wait must come first: until the child has been reaped, the exit code reads 259.
        EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_NE(info.dwProcessId, 0u);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return code;
    }
    // Must stay declared before m_folder: members are initialised in declaration order, and
    // m_folder takes its path from this object.
    test_support::CTempFolder m_Temp{"ksys-process"};
    std::string m_folder = m_Temp.String(), m_record, m_self;
};

TEST_F(ProcessTest, ArgumentsReachTheProgramWithoutAShell) {
    std::string marker = m_folder + "/injected";
    // Outside quotes only blanks split, so $(touch and the marker with its closing bracket arrive
    // as two plain arguments, and q\"uote keeps its quote.
    std::string line = "\"" + m_self + "\" \"two words\" $(touch " + marker + ") ;id `id` \"q\\\"uote\"";
    EXPECT_EQ(Run(line), 7u);
    std::vector<std::string> expected{"$(touch", marker + ")", ";id", "`id`", "q\"uote"};
    expected.insert(expected.begin(), "two words");
    EXPECT_EQ(Arguments(), expected);
    struct stat st;
    EXPECT_NE(stat(marker.c_str(), &st), 0); // nothing ran the text as a command
}

TEST_F(ProcessTest, DrivePathArgumentsAndFolderAreMapped) {
    std::string windowsFolder = "C:" + m_folder; // slashes are separators too
    // The record does not exist yet when this argument is mapped, so the case also covers a path
    // whose last part is missing.
    std::string line = "\"" + m_self + "\" \"" + windowsFolder + "\\record.txt\" plain";
    EXPECT_EQ(Run(line, windowsFolder.c_str()), 7u);
    std::vector<std::string> recorded = Recorded();
    // Four lines: the folder, the descriptors and the two arguments.
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0], "cwd=" + m_folder);
    EXPECT_EQ(recorded[2], m_record);
    EXPECT_EQ(recorded[3], "plain");
}

TEST_F(ProcessTest, OpenFilesAreNotInherited) {
    int kept = open("/dev/null", O_RDONLY); // without close-on-exec, as a file layer may leave it
    // Descriptors below 3 are handed to the child on purpose, so only a higher one proves
    // anything.
    ASSERT_GE(kept, 3);
    EXPECT_EQ(Run("\"" + m_self + "\""), 7u);
    close(kept);
    std::vector<std::string> recorded = Recorded();
    ASSERT_GE(recorded.size(), 2u);
    EXPECT_EQ(recorded[1], "fds=");
}

TEST_F(ProcessTest, MissingProgramsAndBadRequestsFail) {
    STARTUPINFOA startup{};
    PROCESS_INFORMATION info{};
    // Contains a slash, so it is mapped and not searched for in PATH; it is tried with and without
    // .exe before failing.
    char missing[] = "/nonexistent/folder/prog.exe arg";
    EXPECT_FALSE(
        CreateProcessA(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
    std::string line = "\"" + m_self + "\"";
    // The program itself is valid in this call and the next, so the flag and then the folder are
    // the only causes of failure.
    EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                nullptr, &startup, &info));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                "C:\\no\\such\\folder", &startup, &info));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);
}

TEST_F(ProcessTest, WinExecReturnsWindowsValues) {
    EXPECT_EQ(WinExec("no-such-program-anywhere.exe /x", SW_SHOWNORMAL), (UINT)ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("", SW_SHOWNORMAL), (UINT)ERROR_FILE_NOT_FOUND);
    // A bare name is found in PATH, also without its ".exe".
    std::string bin = m_folder + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    // The link leads to this test program, so the lookup finds an executable file and the child
    // can write its record.
    ASSERT_EQ(symlink(m_self.c_str(), (bin + "/recorder").c_str()), 0);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // PATH is read at each lookup, so the change takes effect at once, and the new folder is
    // searched first.
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    // The suffix is cut whatever its case, but the remaining RECORDER does not match the file
    // recorder.
    EXPECT_GE(WinExec("RECORDER.EXE first", SW_HIDE), 1u); // case matters to Linux: not found
    EXPECT_GT(WinExec("recorder.exe first", SW_SHOWNORMAL), 31u);
    // Can be restored before the record arrives, since the program has been found and started by
    // now.
    setenv("PATH", oldPath.c_str(), 1);
    AwaitRecord(1); // WinExec does not wait
    EXPECT_EQ(Arguments(), std::vector<std::string>{"first"});
}

TEST_F(ProcessTest, ShellExecuteHandsTheDocumentToTheOpener) {
    std::string document = m_folder + "/Manual.PDF";
    FILE* f = fopen(document.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The path contains a slash, so it is used directly, and it takes precedence over
    // LEXADORE_OPENER.
    SetDocumentOpener(m_self.c_str());
    std::string windowsPath = "C:" + m_folder + "\\manual.pdf"; // found without regard to case
    EXPECT_GT((INT_PTR)ShellExecuteA(nullptr, "open", windowsPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL),
              32);
    AwaitRecord(1);
    // The opener receives the name as it stands on disk, Manual.PDF, and not the spelling of the
    // request.
    EXPECT_EQ(Arguments(), std::vector<std::string>{document});

    EXPECT_EQ((INT_PTR)ShellExecuteA(nullptr, "open", "C:\\no\\such.pdf", nullptr, nullptr, SW_SHOW),
              SE_ERR_FNF);
    EXPECT_EQ((INT_PTR)ShellExecuteA(nullptr, "print", windowsPath.c_str(), nullptr, nullptr, SW_SHOW),
              SE_ERR_NOASSOC);
    SetDocumentOpener("/nonexistent/opener");
    // A null verb counts as "open" and the address needs no file, so the opener that does not
    // exist is what fails.
    EXPECT_EQ((INT_PTR)ShellExecuteA(nullptr, nullptr, "http://localhost/", nullptr, nullptr, SW_SHOW),
              SE_ERR_NOASSOC);
}

// The opener is LEXADORE_OPENER when it is set, else the desktop's xdg-open, which the set-up
// installs so that documents open out of the box.
TEST_F(ProcessTest, TheOpenerIsTheSettingElseTheDesktops) {
    const char* old = getenv("LEXADORE_OPENER");
    // Copied because a later setenv may invalidate the pointer from getenv. The pointer itself
    // still tells afterwards whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("LEXADORE_OPENER", m_self.c_str(), 1);
    EXPECT_GT((INT_PTR)ShellExecuteA(nullptr, "open", "http://127.0.0.1/", nullptr, nullptr, SW_SHOW), 32);
    AwaitRecord(1);
    EXPECT_EQ(Arguments(), std::vector<std::string>{"http://127.0.0.1/"});
    if (old)
        setenv("LEXADORE_OPENER", saved.c_str(), 1);
    else
        unsetenv("LEXADORE_OPENER");
    EXPECT_FALSE(ResolveProgramPath("xdg-open").empty()) << "xdg-open (Debian's xdg-utils) is not installed";
}

TEST_F(ProcessTest, AddressesGoToTheOpenerAsTheyAre) {
    SetDocumentOpener(m_self.c_str());
    // The ? and & would be special to a shell; here they must arrive unchanged in one argument.
    const char* address = "http://127.0.0.1/index.asp?gamename=LEXADORE2005&lan=en";
    EXPECT_GT((INT_PTR)ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL), 32);
    AwaitRecord(1);
    EXPECT_EQ(Arguments(), std::vector<std::string>{address});
}

TEST(InputIdleTest, OwnProcessAsksTheMessageLayer) {
    // Expects that no routine is set yet, which is why this check comes before the one below.
    EXPECT_EQ(WaitForInputIdle(GetCurrentProcess(), 0), 0u);
    SetInputIdleRoutine([](DWORD) -> DWORD { return WAIT_TIMEOUT; });
    EXPECT_EQ(WaitForInputIdle(GetCurrentProcess(), 0), WAIT_TIMEOUT);
    // The routine is global, so it is cleared for whatever runs next.
    SetInputIdleRoutine(nullptr);
    int notAProcess;
    // The address of a local variable is not a handle the layer gave out, so no process is found
    // behind it.
    EXPECT_EQ(WaitForInputIdle(&notAProcess, 0), WAIT_FAILED);
}

} // namespace
