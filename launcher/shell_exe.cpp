// Starting what the configuration's Run action names.
#include "launcher/shell_exe.h"

#include <sys/stat.h>
#include <unistd.h>

#include "launcher/languages.h"
#include "launcher/launcher_host.h"
#include "launcher/main_module.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/process.h"

// Takes a Run command from its text to a started program or an opened document. RunCommand checks
// the platform and the host, then has SplitRunCommand cut the text into pieces, the first being
// the program and the rest its arguments. An address goes to the host's opener unchanged, an
// existing file is started or opened depending on its execute permission, and a bare name without
// such a file is left to the host to start. The marks around variable values must still be in the
// command, because the splitter needs them to keep a value whole.
LONG GetPlatformId() {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return 0;
    return static_cast<LONG>(version.dwPlatformId);
}

// ---- splitting ----

std::vector<std::string> SplitRunCommand(const std::string& command) {
    std::vector<std::string> pieces;
    std::string piece;
    bool inPiece = false, quoted = false;
    size_t i = 0;
    while (i < command.size()) {
        char c = command[i];
        if (c == kValueStart) {
            // A marked value: literal up to its matching end mark.
            int depth = 0;
            // Marks may nest, so depth counts them and only the end mark that brings it back to 0
            // closes the value. Without one the value runs to the end of the text. The marks
            // themselves are not copied.
            for (; i < command.size(); ++i) {
                if (command[i] == kValueStart) {
                    ++depth;
                } else if (command[i] == kValueEnd) {
                    if (--depth == 0) break;
                } else {
                    piece.push_back(command[i]);
                }
            }
            ++i;
            // Set even when the value was empty, so that it still yields an empty piece instead of
            // vanishing.
            inPiece = true;
            continue;
        }
        if (c == kValueEnd) { // a stray end mark
            ++i;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            // The flag decides, not the length of piece: "" in quotes is an argument, while a run
            // of blanks adds none.
            if (inPiece) pieces.push_back(piece);
            piece.clear();
            inPiece = false;
            ++i;
            continue;
        }
        inPiece = true;
        // The program's own name takes no escapes: its backslashes are literal, a quote only groups.
        const bool program = pieces.empty();
        if (c == '\\' && !program) {
            // Backslashes are special only before a quote. Three and a quote give one backslash
            // and a literal quote; two and a quote give one backslash, and the quote is left for
            // the next turn to open or close the quoting.
            size_t run = 0;
            while (i < command.size() && command[i] == '\\') ++run, ++i;
            if (i < command.size() && command[i] == '"') {
                piece.append(run / 2, '\\');
                if (run % 2) {
                    piece.push_back('"');
                    ++i;
                }
            } else {
                piece.append(run, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && !program && i + 1 < command.size() && command[i + 1] == '"') {
                piece.push_back('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        piece.push_back(c);
        ++i;
    }
    if (inPiece) pieces.push_back(piece);
    return pieces;
}

// ---- starting ----

static bool IsAddress(const std::string& text) {
    return text.find("://") != std::string::npos || text.rfind("mailto:", 0) == 0;
}

// True when the file may be run as a program (a regular file with execute permission).
static bool IsProgramFile(const std::string& path) {
    std::string hostPath;
    struct stat info;
    // The path is in Windows form, so it is mapped before the system calls can use it. If any step
    // fails, the caller treats the file as a document.
    return MapPathToHost(path.c_str(), &hostPath) && stat(hostPath.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode) && access(hostPath.c_str(), X_OK) == 0;
}

bool RunCommand(const std::string& command) {
    LONG platform = GetPlatformId();
    if (platform != VER_PLATFORM_WIN32_WINDOWS && platform != VER_PLATFORM_WIN32_NT) return false;
    CLauncherHost* host = GetLauncherHost();
    std::vector<std::string> pieces = SplitRunCommand(command);
    if (!host || pieces.empty() || pieces[0].empty()) return false;
    std::string program = pieces[0];
    std::vector<std::string> arguments(pieces.begin() + 1, pieces.end());

    bool started = false;
    if (IsAddress(program)) {
        started = host->OpenDocument(program);
    } else {
        std::string path = LauncherPath(program);
        if (FileExists(path))
            started = IsProgramFile(path) ? host->StartProgram(path, arguments) : host->OpenDocument(path);
        else if (program.find_first_of("\\/") == std::string::npos)
            started = host->StartProgram(program, arguments); // a program of the system, found in PATH
    }
    // The marks are internal to the launcher, so they are taken out before the user sees the
    // command.
    if (!started) ShowWarning("Unable to start the command :\r\n\r\n" + StripValueMarks(command));
    return false;
}
