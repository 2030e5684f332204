// The network room's buttons on the board window: the online service, the local network, and
// the online chat and friends buttons; and the buttons' registration into the network room's
// routines (its enter and leave are the play room's).
#include "netplay/network_front.h"

#include "shell/network_mode.h"
#include "shell/room_record.h"
#include "view/room_buttons.h"

namespace {

constexpr int kChatButtonCommand = 272;
constexpr int kFriendsButtonCommand = 273;

void NetworkRoomCommand(HWND, int id) {
    switch (id) {
    case 1: StartNetworkSession(kNetworkOnline); return;
    case 2:
        ShowModeSetUpInfo();
        StartNetworkSession(kNetworkLocal);
        return;
    case kChatButtonCommand: ShowNetPane(0); return;
    case kFriendsButtonCommand: ShowNetPane(1); return;
    default: return;
    }
}

} // namespace

void RegisterNetworkRoom() {
    RoomRoutines routines = GetRoomRoutines(kRoomNetwork);
    routines.buttonCommand = NetworkRoomCommand;
    RegisterRoomRoutines(kRoomNetwork, routines);
}
