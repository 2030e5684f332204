// The game program: the process around WinMain. It registers the resources, starts the display
// (LEXADORE_DISPLAY chooses the backend; LEXADORE_SCREEN_BITS reports another colour depth, such
// as 8 to see the video-mode check), the skin library's classes and the session-end watcher, runs
// WinMain and stops them again.
#include <cstdio>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/windows.h"
#include "shell/program_entry.h"
#include "shell/program_resources.h"
#include "shell/session_end.h"

static const char* const kNoDisplay = "no display: set DISPLAY, or LEXADORE_DISPLAY=headless for tests";

int main() {
    if (!RegisterProgramResources()) {
        fprintf(stderr, "lexadore: the program's resources are damaged\n");
        return 1;
    }
    StartSessionEndWatch();
    DisplayOptions options = {};
    const char* bits = getenv("LEXADORE_SCREEN_BITS");
    options.reportedBits = bits != nullptr ? atoi(bits) : 0;
    options.fullScreen = FALSE;
    options.windowX = options.windowY = -1;
    options.title = "LEXADORE\xC2\xAE \xC3\x89"
                    "dition 2005";
    if (!DisplayStart(&options)) {
        fprintf(stderr, "%s\n", kNoDisplay);
        StopSessionEndWatch();
        return 1;
    }
    SklrStartup();
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    SklrShutdown();
    DisplayStop();
    StopSessionEndWatch();
    return code;
}
