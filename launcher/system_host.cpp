// The launcher's host in the running program.
#include "launcher/system_host.h"

#include <cstdio>

#include "launcher/main_module.h"
#include "platform/win32/codepage.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/process.h"
#include "platform/win32/sync.h"

// Exit code of a start that cannot show its panel.
static const int kExitNoPanel = 3;

// The single-instance mutex, held open for the life of the process.
static HANDLE s_hInstanceMutex = nullptr;

static const char* IconName(LauncherBoxIcon icon) {
    switch (icon) {
    case eBoxInformation: return "information";
    case eBoxWarning: return "warning";
    case eBoxError: return "error";
    default: return "message";
    }
}

void CSystemHost::ShowMessageBox(const std::string& text, const std::string& caption, LauncherBoxIcon icon) {
    std::fprintf(stderr, "%s (%s): %s\n", Cp1252ToUtf8(caption).c_str(), IconName(icon),
                 Cp1252ToUtf8(text).c_str());
}

bool CSystemHost::AskYesNoBox(const std::string& text, const std::string& caption) {
    // Without the window layer nobody can answer: the question is shown and taken as No.
    std::fprintf(stderr, "%s (question, answered No): %s\n", Cp1252ToUtf8(caption).c_str(),
                 Cp1252ToUtf8(text).c_str());
    return false;
}

bool CSystemHost::FindTopLevelWindow(const std::string&, const std::string&, bool) {
    // The launcher has no window layer yet, so it sees no other window.
    return false;
}

std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\'); // before the closing quote
    quoted.push_back('"');
    return quoted;
}

bool CSystemHost::StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    // The program's own name takes no escapes; a path holds no quote.
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments) commandLine += " " + QuoteArgument(argument);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool CSystemHost::OpenDocument(const std::string& document) {
    HINSTANCE result = ShellExecuteA(nullptr, "open", document.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool CSystemHost::IsAnotherInstanceRunning() {
    // One name per launcher executable, as seen by every program of the user.
    std::string name = "OrvAutorun:" + AddBackslash(GetLauncherFolder()) + GetExecutableName();
    for (char& c : name)
        if (c == '\\') c = '/';
    s_hInstanceMutex = CreateMutexA(nullptr, FALSE, name.c_str());
    return s_hInstanceMutex && GetLastError() == ERROR_ALREADY_EXISTS;
}

int CSystemHost::RunPanel() {
    std::fprintf(stderr, "orvautorun: the configuration is loaded, but the panel window is not built yet; "
                         "nothing can be shown.\n");
    return kExitNoPanel;
}
