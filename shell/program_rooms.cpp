// The entry's registration of the rooms: each room's folder registers its routines and its
// buttons' commands, and the entry fills the lobby's commands with the folders' services.
#include <cstddef>

#include "netplay/network_front.h"
#include "play/class_room.h"
#include "play/dictionary_tool.h"
#include "play/in_game_menu.h"
#include "play/in_game_tools.h"
#include "play/new_game_dialog.h"
#include "play/options.h"
#include "play/options_dialog.h"
#include "players/adjourned_games.h"
#include "players/championship_room.h"
#include "players/personality.h"
#include "players/profiles_dialog.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/lobby_commands.h"
#include "shell/program_entry.h"
#include "shell/room_record.h"
#include "view/rooms.h"

// The four calls store the rooms' own routines. The lobby's commands are gathered in a local
// record and handed over in one call at the end, so a new command must be assigned before that
// call.
void RegisterProgramRooms() {
    RegisterPlayRooms();
    RegisterClassRoom();
    RegisterChampionshipRoom();
    RegisterNetworkRoom();
    LobbyCommands commands;
    commands.showOptionsDialog = ShowOptionsDialog;
    commands.writeOptions = WriteOptions;
    commands.skinFileName = SkinFileName;
    commands.showProfilesDialog = ShowProfilesDialog;
    // The record is looked up at each call, so the lobby sees the current user even though this
    // runs before any user record is allocated. With no record the name is null and the language
    // below is -1.
    commands.userName = []() -> const char* {
        UserRecord* user = GetCurrentUserRecord();
        return user ? user->name : nullptr;
    };
    commands.userLanguage = []() -> int {
        UserRecord* user = GetCurrentUserRecord();
        return user ? user->language : -1;
    };
    commands.loadTournamentFile = LoadTournamentFile;
    commands.startTournamentSteps = StartTournamentSteps;
    commands.championshipAutoPlaying = []() -> bool {
        // Without a tournament record (the championship room never entered) nothing plays itself.
        const auto* tournament = static_cast<const Tournament*>(GetRoomState(kRoomChampionship));
        return tournament && IsTournamentAutoPlay(tournament);
    };
    commands.adjournRunningTournament = AdjournRunningTournament;
    commands.adjournRunningRatedGame = AdjournRunningRatedGame;
    commands.markChampionshipAbandoned = MarkChampionshipAbandoned;
    commands.clearTournamentRunning = ClearTournamentRunning;
    // Any answer of the dialog other than cancelled counts as a new game.
    commands.newGameDialog = [](CGame* game) { return ShowNewGameDialog(game) != kNewGameCancelled; };
    commands.showInGameMenu = [] {
        // The flag is tested at each request, not at registration, so it can change during the
        // run.
        if (g_bInGameMenuAllowed) ShowInGameMenu();
    };
    commands.closeInGameMenu = CloseInGameMenu;
    commands.setDictionaryRack = SetDictionaryRack;
    commands.closeQuiz = CloseQuiz;
    commands.exitNetworkSession = ExitNetworkSession;
    commands.computerRating = PlayerPersonalityRating;
    RegisterLobbyCommands(commands);
}

