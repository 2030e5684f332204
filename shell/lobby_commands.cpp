// The lobby's commands: the table the entry fills at start-up.
#include "shell/lobby_commands.h"

namespace {

LobbyCommands s_Commands;

} // namespace

bool g_bInGameMenuAllowed = true;

void RegisterLobbyCommands(const LobbyCommands& commands) {
    s_Commands = commands;
}

const LobbyCommands& GetLobbyCommands() {
    return s_Commands;
}
