// The game program's entry. For now it runs the first start-up step that stands on its own:
// the application state with its folders, settings and open-games registry; the windows, the
// skin and the main loop start here once they exist.
#include <cstdio>

#include "platform/win32/windows.h"
#include "shell/app_state.h"

// String 2132 of the string table: the fatal start-up error.
static const char FATAL_STARTUP_TEXT[] =
    "Une erreur fatale s'est produite pendant le chargement des ressources de "
    "LEXADORE\xae. Le programme va se fermer.";

static void PrintFolder(const char* label, LPCSTR folder) {
    printf("%s: %s\n", label, folder ? Cp1252ToUtf8(folder).c_str() : "(none)");
}

int main() {
    if (!CreateApplicationState()) {
        fprintf(stderr, "%s\n", Cp1252ToUtf8(FATAL_STARTUP_TEXT).c_str());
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
