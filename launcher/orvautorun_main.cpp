// orvautorun: the disc launcher's entry. It finds its own folder and name, starts the display,
// installs its host and runs the launcher's start-up and panel.
#include <cstdio>
#include <string>

#include "launcher/main_module.h"
#include "launcher/system_host.h"
#include "platform/display/display.h"
#include "platform/win32/codepage.h"
#include "platform/win32/kernel_file.h"

// The exit code when there is no display to show the panel on.
static const int kNoDisplayExitCode = 1;

int main(int argc, char** argv) {
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0) return 1;
    std::string path(self, length);
    size_t slash = path.find_last_of('\\');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    SetLauncherIdentity(folder, name, kLauncherProductName);
    // As when started from a disc: the launcher's folder is the current one, also for what it starts.
    SetCurrentDirectoryA(folder.c_str());

    // The command line after the program's name, as one text.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + Utf8ToCp1252(argv[i]);

    // The panel's screen: a window of the desktop (headless only when asked for). Without a
    // display the launcher says so and ends, rather than wait for input nobody can give.
    DisplayOptions display = {};
    display.backend = DISPLAY_AUTO;
    display.windowX = display.windowY = -1;
    display.title = kLauncherProductName;
    if (!DisplayStart(&display)) {
        fprintf(stderr, "%s\n", kNoDisplayText);
        return kNoDisplayExitCode;
    }

    CSystemHost host;
    SetLauncherHost(&host);
    int exitCode = Main(commandLine);
    SetLauncherHost(nullptr);
    DisplayStop();
    return exitCode;
}
