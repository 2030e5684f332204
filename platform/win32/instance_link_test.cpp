// Two copies of a program: this test program starts itself again as the "first copy" with a
// minimised main window, then finds that window, restores it and brings it forward, as a second
// copy does at start-up.
#include "platform/win32/instance_link.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/resource_format.h"
#include "platform/win32/sync.h"
#include "platform/win32/windows.h"
#include "testing/test_support.h"

extern char** environ;

namespace {

const char kClass[] = "LXLINKTEST_APP";
const char kCaption[] = "Lexadore link test";

// ---- the first copy (a child process)

const UINT kFinish = WM_APP + 1;

LRESULT CALLBACK FirstCopyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kFinish) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The first copy's whole life: a minimised main window that waits until the second copy is done,
// then reports by its exit status whether it was restored, kept its place and became active.
int RunFirstCopy(int readyFd, int controlFd) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FirstCopyProc;
    wc.lpszClassName = kClass;
    if (RegisterClassA(&wc) == 0) return 10;
    HWND main = CreateWindowExA(0, kClass, kCaption, WS_OVERLAPPEDWINDOW, 40, 30, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
    if (main == nullptr) return 11;
    ShowWindow(main, SW_SHOW);
    // Drawn once, as a running copy has long been: the first text drawn scans the system fonts,
    // which under the sanitizers can take longer than a peer waits for an answer.
    UpdateWindow(main);
    ShowWindow(main, SW_MINIMIZE);
    if (!IsIconic(main)) return 12;
    if (!user::InstanceLinkServe()) return 13;
    // The single-instance guard the program takes at start-up.
    HANDLE guard = CreateMutexA(nullptr, FALSE, "LEXADORE2005_MUTEX");
    if (guard == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 15;
    // The second copy closes the control pipe when it is done.
    std::thread finish([controlFd, main] {
        char c;
        while (read(controlFd, &c, 1) > 0) {
        }
        PostMessageA(main, kFinish, 0, 0);
    });
    if (write(readyFd, "R", 1) != 1) return 14;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    finish.join();
    RECT rc;
    GetWindowRect(main, &rc);
    if (IsIconic(main)) return 20;
    if (GetActiveWindow() != main) return 21;
    if (rc.left != 40 || rc.top != 30 || rc.right != 440 || rc.bottom != 330) return 22;
    CloseHandle(guard);
    return 0;
}

// This test program started as the first copy runs only that, once every static object exists and
// before any test.
class CFirstCopy : public ::testing::Environment {
public:
    void SetUp() override {
        const char* ready = getenv("LEXADORE_LINK_READY_FD");
        const char* control = getenv("LEXADORE_LINK_CONTROL_FD");
        if (ready != nullptr && control != nullptr) exit(RunFirstCopy(atoi(ready), atoi(control)));
    }
};
::testing::Environment* const g_firstCopy = ::testing::AddGlobalTestEnvironment(new CFirstCopy);

// ---- the second copy

class InstanceLink : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = getenv("XDG_RUNTIME_DIR");
        m_hadRuntime = old != nullptr;
        if (old) m_oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override {
        if (m_control >= 0) close(m_control);
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        if (m_hadRuntime) {
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    // Starts the first copy and waits until it answers; false when it does not start.
    bool StartFirstCopy() {
        int fds[2], control[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        if (pipe2(control, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_adddup2(&actions, control[0], 4);
        std::vector<std::string> env = {"LEXADORE_TEST=1", "LEXADORE_LINK_READY_FD=3",
                                        "LEXADORE_LINK_CONTROL_FD=4", "XDG_RUNTIME_DIR=" + m_runtime};
        for (char** e = environ; *e != nullptr; ++e)
            if (strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && strncmp(*e, "LEXADORE_TEST=", 14) != 0)
                env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), nullptr};
        int rc = posix_spawn(&m_child, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        close(control[0]);
        m_control = control[1];
        if (rc != 0) {
            close(fds[0]);
            m_child = 0;
            return false;
        }
        m_done = fds[0];
        char c = 0;
        pollfd p = {m_done, POLLIN, 0};
        return poll(&p, 1, 20000) == 1 && read(m_done, &c, 1) == 1 && c == 'R';
    }

    // The first copy's exit status, once it has ended (it is killed when it does not end in time).
    int FirstCopyResult() {
        close(m_control);
        m_control = -1;
        pollfd p = {m_done, POLLIN, 0};
        bool ended = poll(&p, 1, 20000) == 1; // the pipe closes when the child ends
        close(m_done);
        int status = 0;
        if (!ended) {
            kill(m_child, SIGKILL);
            waitpid(m_child, &status, 0);
            m_child = 0;
            return -1;
        }
        waitpid(m_child, &status, 0);
        m_child = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string SocketOf(pid_t pid) {
        return GetNamedObjectFolder() + "/window-" + std::to_string(pid) + ".sock";
    }

    // One raw request to the child's socket; the status byte, -1 when no answer came.
    int RawRequest(const std::vector<BYTE>& bytes) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        std::string path = SocketOf(m_child);
        memcpy(a.sun_path, path.c_str(), path.size());
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -2;
        }
        timeval tv = {5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        (void)!write(fd, bytes.data(), bytes.size());
        shutdown(fd, SHUT_WR);
        BYTE head[7];
        ssize_t n = read(fd, head, sizeof head);
        close(fd);
        return n == (ssize_t)sizeof head ? head[4] : -1;
    }

    static std::vector<BYTE> Request(BYTE op, const std::vector<BYTE>& payload, DWORD magic = 0x4C49584Cu) {
        CResourceWriter w;
        w.U32(magic);
        w.U8(op);
        w.U16((WORD)payload.size());
        w.Bytes(payload);
        return w.Data();
    }

    test_support::CTempFolder m_Temp{"instance_link_test"};
    std::string m_runtime = m_Temp.String(), m_oldRuntime;
    bool m_hadRuntime = false;
    pid_t m_child = 0;
    int m_done = -1;
    int m_control = -1;
};

TEST_F(InstanceLink, SecondCopyRestoresAndRaisesTheFirst) {
    ASSERT_TRUE(StartFirstCopy());

    // The folder and the socket are the user's alone.
    struct stat st;
    ASSERT_EQ(stat(GetNamedObjectFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(SocketOf(m_child).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);

    // The start-up order of a second copy: the guard exists, so the running copy is looked for.
    HANDLE guard = CreateMutexA(nullptr, FALSE, "LEXADORE2005_MUTEX");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    CloseHandle(guard);

    EXPECT_EQ(FindWindowA("LXLINKTEST_NONE", nullptr), nullptr);
    EXPECT_EQ(FindWindowA(kClass, "another caption"), nullptr);
    HWND first = FindWindowA(kClass, kCaption);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(user::InstanceLinkIsRemote(first));
    EXPECT_FALSE(IsWindow(first)); // not one of this copy's windows
    EXPECT_EQ(FindWindowA(kClass, nullptr), first);
    EXPECT_EQ(FindWindowA(nullptr, kCaption), first);

    WINDOWPLACEMENT p = {};
    p.length = sizeof p;
    ASSERT_TRUE(GetWindowPlacement(first, &p));
    EXPECT_EQ(p.showCmd, (UINT)SW_SHOWMINIMIZED);
    EXPECT_EQ(p.rcNormalPosition.left, 40);
    EXPECT_EQ(p.rcNormalPosition.bottom, 330);
    p.showCmd = SW_RESTORE;
    ASSERT_TRUE(SetWindowPlacement(first, &p));
    ASSERT_TRUE(SetForegroundWindow(first));
    pid_t firstPid = m_child;
    EXPECT_EQ(FirstCopyResult(), 0);

    // The first copy is gone: its handle no longer reaches anything, and its socket went with it.
    EXPECT_FALSE(SetForegroundWindow(first));
    EXPECT_FALSE(GetWindowPlacement(first, &p));
    EXPECT_NE(stat(SocketOf(firstPid).c_str(), &st), 0);
}

TEST_F(InstanceLink, BadRequestsAreRefused) {
    ASSERT_TRUE(StartFirstCopy());
    CResourceWriter bogus;
    bogus.U32(0x12345);
    bogus.U32(0);
    CResourceWriter tooShort;
    tooShort.U32(0x12345);
    CResourceWriter find;
    find.U8(1);
    find.Str(kClass);
    find.U8(0);
    find.Str("");
    CResourceWriter badFlag;
    badFlag.U8(7);
    badFlag.Str(kClass);
    badFlag.U8(0);
    badFlag.Str("");
    struct Case {
        std::vector<BYTE> bytes;
        int status;
    };
    const Case cases[] = {
        {Request(1, find.Data()), 1},                 // a good find, for comparison
        {Request(1, find.Data(), 0xDEADBEEF), -1},    // not the link's record: no answer
        {Request(1, badFlag.Data()), 0},              // a flag byte that is neither 0 nor 1
        {Request(4, bogus.Data()), 0},                // a handle that is no window of the copy
        {Request(2, tooShort.Data()), 0},             // a record cut short
        {Request(9, {}), 0},                          // an unknown operation
        {std::vector<BYTE>{0x4C, 0x58, 0x49}, -1},    // a header cut short
        {Request(1, std::vector<BYTE>(1025, 0)), -1}, // longer than any request
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(RawRequest(cases[i].bytes), cases[i].status) << i;

    // The copy still answers after all that, and nothing moved.
    HWND first = FindWindowA(kClass, kCaption);
    ASSERT_NE(first, nullptr);
    WINDOWPLACEMENT p = {};
    ASSERT_TRUE(GetWindowPlacement(first, &p));
    EXPECT_EQ(p.showCmd, (UINT)SW_SHOWMINIMIZED);
    // A rectangle off any screen is refused.
    p.showCmd = SW_RESTORE;
    p.rcNormalPosition = RECT{0, 0, 100000, 100};
    EXPECT_FALSE(SetWindowPlacement(first, &p));
    p.rcNormalPosition = RECT{40, 30, 440, 330};
    ASSERT_TRUE(SetWindowPlacement(first, &p));
    ASSERT_TRUE(SetForegroundWindow(first));
    EXPECT_EQ(FirstCopyResult(), 0);
}

TEST_F(InstanceLink, SocketOfAnEndedCopyIsRemoved) {
    // A copy that ended without removing its socket: a pid that no longer runs.
    pid_t gone = 0;
    std::string t = "/bin/true";
    char* argv[] = {t.data(), nullptr};
    ASSERT_EQ(posix_spawn(&gone, t.c_str(), nullptr, nullptr, argv, environ), 0);
    waitpid(gone, nullptr, 0);
    ASSERT_FALSE(user::InstanceLinkIsRemote(nullptr));
    mkdir(GetNamedObjectFolder().c_str(), 0700);
    std::string path = SocketOf(gone);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    memcpy(a.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(fd);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(FindWindowA(kClass, kCaption), nullptr);
    EXPECT_NE(stat(path.c_str(), &st), 0);
}

TEST_F(InstanceLink, ServingStartsAndStops) {
    // Under the tests a program serves only when asked.
    const char* test = getenv("LEXADORE_TEST");
    if (test != nullptr && strcmp(test, "1") == 0) {
        EXPECT_FALSE(user::InstanceLinkServesByDefault());
    }
    ASSERT_TRUE(user::InstanceLinkServe());
    ASSERT_TRUE(user::InstanceLinkServe());
    struct stat st;
    EXPECT_EQ(stat(SocketOf(getpid()).c_str(), &st), 0);
    // A copy never finds itself through the link.
    EXPECT_EQ(user::InstanceLinkFind(kClass, nullptr), nullptr);
    user::InstanceLinkStop();
    EXPECT_NE(stat(SocketOf(getpid()).c_str(), &st), 0);
}

} // namespace
