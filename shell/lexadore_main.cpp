// The game program's entry. For now it runs the first start-up step that stands on its own:
// the application state with its folders, settings and open-games registry; the windows, the
// skin and the main loop start here once they exist.
#include <cstdio>

#include "platform/win32/windows.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"

// The fatal start-up error of the string table.
static const UINT kTextFatalStartup = 2132;
static const int kFatalTextSize = 512;

static void PrintFolder(const char* label, LPCSTR folder) {
    printf("%s: %s\n", label, folder ? Cp1252ToUtf8(folder).c_str() : "(none)");
}

int main() {
    if (!RegisterProgramResources()) {
        fprintf(stderr, "lexadore: the program's resources are damaged\n");
        return 1;
    }
    if (!CreateApplicationState()) {
        char text[kFatalTextSize] = "";
        LoadString(GetModuleHandle(NULL), kTextFatalStartup, text, kFatalTextSize);
        fprintf(stderr, "%s\n", Cp1252ToUtf8(text).c_str());
        return 1;
    }
    PrintFolder("Program folder", GetProgramFolder());
    PrintFolder("Data folder", GetDataFolder());
    // No user is connected yet, so this is the users folder.
    PrintFolder("User folder", GetUserFolder());
    PrintFolder("Last user", GetApp()->m_settings->m_lastUser);
    DestroyApplicationState();
    return 0;
}
