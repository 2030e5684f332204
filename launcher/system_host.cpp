// The launcher's host in the running program.
#include "launcher/system_host.h"

#include <cstdio>

#include "launcher/disc_monitor.h"
#include "launcher/main_form.h"
#include "launcher/main_module.h"
#include "platform/display/display.h"
#include "platform/win32/codepage.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/process.h"
#include "platform/win32/sync.h"

// Exit code of a start whose panel cannot be shown.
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

// Without a screen to show it on, a box is also written to the standard error.
static void EchoWithoutScreen(const std::string& text, const std::string& caption, const char* kind) {
    if (DisplayBackend() != DISPLAY_HEADLESS) return;
    std::fprintf(stderr, "%s (%s): %s\n", Cp1252ToUtf8(caption).c_str(), kind, Cp1252ToUtf8(text).c_str());
}

static HWND BoxOwner() {
    frmMainForm* form = frmMainForm::Current();
    return form ? form->Window() : nullptr;
}

void CSystemHost::ShowMessageBox(const std::string& text, const std::string& caption, LauncherBoxIcon icon) {
    EchoWithoutScreen(text, caption, IconName(icon));
    static const UINT kIcons[] = {0, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR};
    UINT type = MB_OK | (icon >= eBoxPlain && icon <= eBoxError ? kIcons[icon] : 0);
    MessageBoxA(BoxOwner(), text.c_str(), caption.c_str(), type);
}

bool CSystemHost::AskYesNoBox(const std::string& text, const std::string& caption) {
    EchoWithoutScreen(text, caption, "question");
    return MessageBoxA(BoxOwner(), text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CSystemHost::ClosePanel() {
    m_bCloseRequested = true;
    // The form closes once the event that ran the action has been handled.
    if (frmMainForm* form = frmMainForm::Current()) form->Close();
}

bool CSystemHost::FindTopLevelWindow(const std::string& windowClass, const std::string& caption,
                                     bool bringToTop) {
    HWND found = FindWindowA(windowClass.empty() ? nullptr : windowClass.c_str(),
                             caption.empty() ? nullptr : caption.c_str());
    if (!found) return false;
    if (bringToTop) {
        if (IsIconic(found)) ShowWindow(found, SW_RESTORE);
        SetForegroundWindow(found);
        BringWindowToTop(found);
    }
    return true;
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
    frmMainForm form;
    if (!form.Load()) return kExitNoPanel;
    form.Show();
    // Media taken out of a drive reach the panel as volume broadcasts; without udev the panel
    // runs without the disc watch.
    CUdevMediaWatch watch;
    HWND window = form.Window();
    watch.Start([window](const VolumeChange& change) { PostVolumeChange(window, change); });
    form.Run();
    watch.Stop();
    return 0;
}
