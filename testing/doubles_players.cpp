// The stand-ins of testing/doubles_players.h.
#include "testing/doubles_players.h"

#include "shell/file_dialog.h"
#include "shell/layout_file.h"
#include "testing/service_doubles.h"
#include "view/game_panels.h"
#include "view/rooms.h"

namespace player_services {

int g_nLayoutResult = 0;
std::string g_LastLayout;
std::string g_FileDialogFolder;

void Reset() {
    g_nLayoutResult = 0;
    g_LastLayout.clear();
    g_FileDialogFolder.clear();
}

} // namespace player_services

using namespace player_services;

// Shell: layouts and the file dialog.
int LoadUserLayout(const char* file) {
    services::g_Calls.push_back("LoadUserLayout");
    g_LastLayout = file ? file : "";
    return g_nLayoutResult;
}
int SaveUserLayout() {
    services::g_Calls.push_back("SaveUserLayout");
    return 0;
}
void SetFileDialogFolder(const char* folder) {
    services::g_Calls.push_back("SetFileDialogFolder");
    g_FileDialogFolder = folder ? folder : "";
}

// Rooms and panels.
void ResetRoomContext(int room) {
    services::g_Calls.push_back("ResetRoomContext(" + std::to_string(room) + ")");
}
void ReleaseOpponentRackGrid() {
    services::g_Calls.push_back("ReleaseOpponentRackGrid");
}
