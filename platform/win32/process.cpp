// Starting programs without a shell: Windows command-line splitting, posix_spawn, reaping, and
// documents through the desktop's opener.
#include "platform/win32/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/win32/codepage.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_map.h"
#include "platform/win32/sync.h"

// Turns Windows-style command lines into argument lists, finds the program on the host and starts
// it as a child whose end can be waited for. WinExec, CreateProcessA and ShellExecuteA all end in
// Spawn, which hands each child to a detached thread running Reap. Caller and reaper share one
// counted CProcessState; the end flag and exit code are guarded by the wait lock of the sync
// layer, and the last release may come from either side. Windows text is Windows-1252 until it is
// converted for the host, and that must happen only once per string.
extern char** environ;

// ---- Command-line splitting

static bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Works in two passes because the program name follows simpler rules than the arguments after it.
// Null, empty or all-blank text gives an empty list, which callers must check before using element
// 0.
std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> arguments;
    if (!commandLine) return arguments;
    const char* p = commandLine;
    while (IsBlank(*p)) p++;
    if (!*p) return arguments;

    // The program: quotes switch the quoted run and are dropped; no escapes.
    std::string program;
    bool quoted = false;
    // Quotes may open in the middle of the name: a"b c"d e gives the program "ab cd" and leaves e
    // for the argument loop. An unclosed quote runs to the end of the text.
    for (; *p && (quoted || !IsBlank(*p)); p++) {
        if (*p == '"')
            quoted = !quoted;
        else
            program += *p;
    }
    arguments.push_back(program);

    for (;;) {
        while (IsBlank(*p)) p++;
        if (!*p) break;
        std::string argument;
        quoted = false;
        while (*p && (quoted || !IsBlank(*p))) {
            if (*p == '\\') {
                size_t slashes = 0;
                while (*p == '\\') {
                    slashes++;
                    p++;
                }
                // The run of backslashes is counted first, since its meaning depends on what
                // follows. With three and a quote, a\\\"b gives a\"b: one backslash, then a
                // literal quote. With an even count the quote is left in place, so the next pass
                // of the loop handles it as a switch.
                if (*p == '"') {
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        argument += '"';
                        p++;
                    }
                } else {
                    argument.append(slashes, '\\');
                }
            } else if (*p == '"') {
                // The run stays quoted after the doubled quote, so a"b"" c d becomes the single
                // argument ab" c d, with its blanks kept. Reading p[1] stays inside the text
                // because *p is not the terminator.
                if (quoted && p[1] == '"') {
                    argument += '"'; // "" inside a quoted run
                    p += 2;
                } else {
                    quoted = !quoted;
                    p++;
                }
            } else {
                argument += *p++;
            }
        }
        // Pushed even when empty, so a bare "" on the command line still counts as an argument.
        arguments.push_back(argument);
    }
    return arguments;
}

// ---- Finding the program

static bool IsExecutableFile(const std::string& path) {
    // stat follows symbolic links, so a link to a program counts. The regular-file test is needed
    // because folders usually carry the execute permission too.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

static bool EndsWithExe(const std::string& name) {
    // The name must be longer than the suffix, so cutting four characters off cannot leave an
    // empty name.
    return name.size() > 4 && CompareNoCase1252(std::string_view(name).substr(name.size() - 4), ".exe") == 0;
}

std::string ResolveProgramPath(const std::string& program) {
    if (program.empty()) return "";
    bool hasFolder = program.find_first_of("\\/:") != std::string::npos;
    // A colon counts as a folder mark as well, so a name such as C:tool is mapped and not searched
    // for in PATH.
    if (hasFolder) {
        std::string host;
        if (MapPathToHost(program.c_str(), &host) && IsExecutableFile(host)) return host;
        if (EndsWithExe(program)) {
            std::string bare = program.substr(0, program.size() - 4);
            if (MapPathToHost(bare.c_str(), &host) && IsExecutableFile(host)) return host;
        }
        return "";
    }
    std::string name = Cp1252ToUtf8(program);
    const char* path = getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::vector<std::string> names{name};
    if (EndsWithExe(name)) names.push_back(name.substr(0, name.size() - 4));
    // The full name is tried in every folder before the shortened one. With PATH /a:/b, x.exe is
    // looked for as /a/x.exe, /b/x.exe, /a/x and then /b/x.
    for (const std::string& candidate : names) {
        size_t start = 0;
        for (;;) {
            size_t end = folders.find(':', start);
            std::string folder =
                folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // An empty PATH entry means the current folder: "/a::/b" is searched as /a, . and /b.
            if (folder.empty()) folder = ".";
            std::string full = folder + "/" + candidate;
            if (IsExecutableFile(full)) return full;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return "";
}

// An argument written as a Windows absolute path ("C:\folder\file") names a file here, so it is
// handed over in the operating system's form; every other argument goes as it is (UTF-8).
static std::string HostArgument(const std::string& argument) {
    // Needs a letter, a colon and a separator at the very start. "C:file" and "/out=C:\x"
    // therefore pass as plain text, as does a drive path that cannot be mapped.
    bool drivePath =
        argument.size() >= 3 &&
        ((argument[0] >= 'A' && argument[0] <= 'Z') || (argument[0] >= 'a' && argument[0] <= 'z')) &&
        argument[1] == ':' && (argument[2] == '\\' || argument[2] == '/');
    std::string host;
    if (drivePath && MapPathToHost(argument.c_str(), &host)) return host;
    return Cp1252ToUtf8(argument);
}

// ---- Processes

// A started program: signalled when it has ended; a reaper thread waits for it.
class CProcessState : public CWaitableObject {
public:
    // Takes no lock itself, so it relies on the wait lock being held around it. Nothing sets
    // m_ended back to false, so an ended process stays signalled for every later wait.
    bool IsSignalled() const override { return m_ended; }
    // Written before the reaper thread starts and only read afterwards, so it needs no lock.
    pid_t m_pid = 0;
    bool m_ended = false;   // wait lock
    DWORD m_exitCode = 259; // STILL_ACTIVE until it ends; wait lock
};

// Runs on its own detached thread and owns one count of the state, so the object outlives the
// child even when the caller has already let go of it.
static void Reap(CProcessState* state) {
    int status = 0;
    pid_t result;
    do {
        // A signal handled by this thread can interrupt the wait; without the retry the child
        // would be recorded as ended while still running.
        result = waitpid(state->m_pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    DWORD code = 0;
    if (result == state->m_pid) {
        // A normal exit gives its own status; death by a signal gives 128 plus the signal number,
        // as shells report it, so SIGKILL (9) gives 137.
        if (WIFEXITED(status))
            code = (DWORD)WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            code = 128 + (DWORD)WTERMSIG(status);
    }
    // The flag and the code change under one lock, and the waiters are woken after both are set,
    // so a woken waiter cannot see an ended process with the old code.
    SyncLockState();
    state->m_ended = true;
    state->m_exitCode = code;
    SyncUnlockAndWake();
    SyncReleaseObject(state);
}

// Starts a program with its arguments and, when given, a current folder (an operating-system
// path). Windows arguments (Windows-1252) are converted first; host arguments go as they are.
// Returns the state (one count for the caller) or null with the last error set.
static CProcessState* Spawn(const std::string& programPath, const std::vector<std::string>& arguments,
                            const std::string& folder, bool hostForm = false) {
    std::vector<std::string> hostArguments;
    hostArguments.reserve(arguments.size());
    // The first argument is converted but not mapped, so the program sees its own name as the
    // caller wrote it, even when that is a drive path.
    for (size_t i = 0; i < arguments.size(); i++)
        hostArguments.push_back(hostForm ? arguments[i]
                                : i == 0 ? Cp1252ToUtf8(arguments[i])
                                         : HostArgument(arguments[i]));
    std::vector<char*> argv;
    // argv points into the strings of hostArguments, so that vector must be complete before this
    // loop and stay unchanged until posix_spawn returns.
    for (std::string& argument : hostArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // As a Windows program started without inherited handles, the child gets none of our files
    // (open files, lock files), only the standard input, output and error.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with the default signal handling and mask, whatever this program set.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    // Ignored signals and the signal mask survive an exec, so both are reset explicitly. SIGKILL
    // and SIGSTOP are left out because their handling cannot be changed.
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attr, &signals);
    // Without these flags posix_spawn disregards the mask and the default set stored above.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // The result is the error number itself; errno is not the place to look.
    int error = posix_spawn(&pid, programPath.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        SetLastError(error == ENOENT                       ? ERROR_FILE_NOT_FOUND
                     : error == ENOEXEC || error == EACCES ? ERROR_BAD_FORMAT
                                                           : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    CProcessState* state = new (std::nothrow) CProcessState;
    if (state) {
        state->m_pid = pid;
        // Both counts must be in place before the thread starts, since a short-lived child may be
        // reaped and its count released before this function returns.
        state->m_refs = 2; // the caller's and the reaper's
        try {
            std::thread(Reap, state).detach();
            return state;
        } catch (...) {
            state->m_refs = 1;
            delete state;
        }
    }
    // Without a reaper the child is still waited for, here.
    int status;
    waitpid(pid, &status, WNOHANG);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

UINT WinExec(LPCSTR commandLine, UINT showCommand) {
    (void)showCommand;
    std::vector<std::string> arguments = SplitCommandLine(commandLine);
    if (arguments.empty()) return ERROR_FILE_NOT_FOUND;
    std::string program = ResolveProgramPath(arguments[0]);
    if (program.empty()) return ERROR_FILE_NOT_FOUND;
    CProcessState* state = Spawn(program, arguments, "");
    if (!state) {
        DWORD error = GetLastError();
        // Spawn sets only three errors. Not found (2) and bad format (11) are passed on as they
        // are, below the range that means success; lack of resources becomes 0.
        return error == ERROR_NOT_ENOUGH_MEMORY ? 0 : (UINT)error;
    }
    // Only this call's count goes; the reaper still holds its own and frees the state once the
    // child has ended.
    SyncReleaseObject(state);
    return 33;
}

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
    (void)processAttributes;
    (void)threadAttributes;
    (void)inheritHandles;
    (void)startupInfo;
    if (!processInformation || (!applicationName && !commandLine)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD kCreateSuspendedFlag = 0x00000004;
    if ((creationFlags & kCreateSuspendedFlag) || environment) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::vector<std::string> arguments = SplitCommandLine(commandLine);
    // Only the file to run comes from applicationName; argv[0] still comes from the command line.
    // C:\a\b.exe with the line "b -x" runs b.exe with the arguments b and -x.
    std::string programName = applicationName     ? std::string(applicationName)
                              : arguments.empty() ? ""
                                                  : arguments[0];
    // Gives the child an argv[0] when the command line is null or blank. If applicationName is
    // null too, the name is empty and the lookup below fails as not found.
    if (arguments.empty()) arguments.push_back(programName);
    std::string program = ResolveProgramPath(programName);
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::string folder;
    if (currentDirectory && currentDirectory[0]) {
        struct stat st;
        // Checked before the start, so a bad folder is reported as ERROR_DIRECTORY and not as a
        // failed spawn.
        if (!MapPathToHost(currentDirectory, &folder) || stat(folder.c_str(), &st) != 0 ||
            !S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
    }
    CProcessState* state = Spawn(program, arguments, folder);
    if (!state) return FALSE;
    HANDLE process = SyncMakeHandle(state);
    HANDLE thread = process ? SyncMakeHandle(state) : nullptr;
    // Copied while this call still holds its count; state must not be touched after the release
    // below.
    DWORD pid = (DWORD)state->m_pid;
    SyncReleaseObject(state);
    // A null thread covers both failures, since it is not attempted when the process handle could
    // not be made.
    if (!thread) {
        if (process) CloseHandle(process);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE; // the program runs on; it is reaped all the same
    }
    processInformation->hProcess = process;
    processInformation->hThread = thread;
    processInformation->dwProcessId = pid;
    processInformation->dwThreadId = pid;
    return TRUE;
}

HANDLE GetCurrentProcess() {
    return INVALID_HANDLE_VALUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    // The pseudo-handle has no object behind it, so it is answered before any lookup.
    if (process == GetCurrentProcess()) {
        if (exitCode) *exitCode = 259;
        return TRUE;
    }
    CWaitableObject* object = SyncAcquireObject(process);
    // The cast separates processes from other waitable objects, so a handle of another kind fails
    // as invalid.
    CProcessState* state = dynamic_cast<CProcessState*>(object);
    if (!state) {
        SyncReleaseObject(object);
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    SyncLockState();
    DWORD code = state->m_ended ? state->m_exitCode : 259;
    SyncUnlockAndWake();
    SyncReleaseObject(state);
    if (exitCode) *exitCode = code;
    return TRUE;
}

// ---- Waiting for input idle

static std::atomic<INPUT_IDLE_ROUTINE> s_inputIdle{nullptr};

void SetInputIdleRoutine(INPUT_IDLE_ROUTINE routine) {
    s_inputIdle = routine;
}

DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) {
    if (process == GetCurrentProcess()) {
        // Loaded once, so a routine cleared by another thread between the test and the call cannot
        // lead to a call through null.
        INPUT_IDLE_ROUTINE routine = s_inputIdle.load();
        return routine ? routine(milliseconds) : 0;
    }
    CWaitableObject* object = SyncAcquireObject(process);
    bool isProcess = dynamic_cast<CProcessState*>(object) != nullptr;
    SyncReleaseObject(object);
    if (!isProcess) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return 0;
}

// ---- Documents

static std::mutex s_openerLock;
static std::string s_opener;

void SetDocumentOpener(const char* programPath) {
    std::lock_guard<std::mutex> lock(s_openerLock);
    s_opener = programPath ? programPath : "";
}

// A web or mail address goes to the opener as it is; anything else is a file.
static bool IsAddress(const std::string& text) {
    if (text.compare(0, 7, "mailto:") == 0 || text.compare(0, 4, "www.") == 0) return true;
    size_t colon = text.find("://");
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; i++)
        if (!isalpha((unsigned char)text[i]) && text[i] != '+' && text[i] != '-' && text[i] != '.')
            return false;
    return true;
}

HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand) {
    (void)window;
    (void)parameters;
    (void)directory;
    (void)showCommand;
    if (!file || !file[0] || (operation && strcmp(operation, "open") != 0))
        return (HINSTANCE)(INT_PTR)SE_ERR_NOASSOC;
    std::string target = file;
    std::string argument;
    if (IsAddress(target)) {
        argument = Cp1252ToUtf8(target);
    } else {
        struct stat st;
        if (!MapPathToHost(file, &argument) || stat(argument.c_str(), &st) != 0)
            return (HINSTANCE)(INT_PTR)SE_ERR_FNF;
    }
    std::string opener;
    {
        // The setting is copied so that the lock is not held during the lookup and the start.
        std::lock_guard<std::mutex> lock(s_openerLock);
        opener = s_opener;
    }
    if (opener.empty()) {
        const char* fromEnvironment = getenv("LEXADORE_OPENER");
        opener = fromEnvironment && fromEnvironment[0] ? fromEnvironment : "xdg-open";
    }
    // An opener with a slash is already a host path. A bare name goes back to Windows-1252 first,
    // because ResolveProgramPath converts its input to UTF-8.
    std::string program =
        opener.find('/') != std::string::npos ? opener : ResolveProgramPath(Utf8ToCp1252(opener));
    if (program.empty() || !IsExecutableFile(program)) return (HINSTANCE)(INT_PTR)SE_ERR_NOASSOC;
    // hostForm is true because the argument is already in host form; converting it again would
    // garble non-ASCII characters.
    CProcessState* state = Spawn(program, {opener, argument}, "", true);
    if (!state) return (HINSTANCE)(INT_PTR)SE_ERR_NOASSOC;
    SyncReleaseObject(state);
    return (HINSTANCE)(INT_PTR)42;
}
