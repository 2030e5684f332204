// The championship room's buttons on the board window: the rated game (an adjourned one first)
// and the tournament (an adjourned one, when the user wants it, or the wizard); and the room's
// registration into the room table.
#include "players/championship_room.h"

#include "players/adjourned_games.h"
#include "players/rated_games.h"
#include "shell/message_box.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"
#include "view/game_panels.h"
#include "view/room_buttons.h"

namespace {

constexpr int kTextAdjournedTournaments = 3014;

void ChampionshipCommand(HWND boardWindow, int id) {
    if (IsRoomCommandBusy() || (id != 1 && id != 2)) return;
    SetRoomCommandBusy(true);
    ShowModeSetUpInfo();
    bool refused = AdjournRunningTournament() != 0 || AdjournRunningRatedGame() != 0;
    if (id == 1) {
        if (!LoadAdjournedRatedGame() && !refused) ShowRatedGameDialog();
    } else if (!refused && HasAdjournedTournaments() &&
               ShowMessageBox(LoadText2(kTextAdjournedTournaments), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        if (LoadAdjournedTournament()) CreateMenuButton();
    } else if (CreateTournament(boardWindow)) {
        DestroyRoomButtons(boardWindow);
        ShowModeFirstTimeInfo();
    }
    SetRoomCommandBusy(false);
}

} // namespace

void RegisterChampionshipRoom() {
    RoomRoutines routines;
    routines.enter = EnterTournamentRoom;
    routines.leave = LeaveTournamentRoom;
    routines.buttonCommand = ChampionshipCommand;
    routines.scriptMessage = RunTournamentScript;
    RegisterRoomRoutines(kRoomChampionship, routines);
}
