// Stand-ins of the rooms' services for the shell's tests (see view_stand_ins.h).
#include "shell/view_stand_ins.h"

#include <filesystem>

#include "platform/dmusic/mixer.h"
#include "platform/win32/path_map.h"
#include "shell/sound.h"

namespace shell_test {

int g_nRoom = kNoRoom;
std::vector<int> g_Redrawn;

void StartRecordedSound() {
    if (GetSoundChannel(SOUND_EFFECTS) < 0)
        InitSoundIn(HostPathToWindows((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist/Data/Sound").string()).c_str());
    MixerClearRecord();
}

} // namespace shell_test

int GetCurrentRoom() {
    return shell_test::g_nRoom;
}

void ApplyRoomBackground(RoomContext* room, int) {
    shell_test::g_Redrawn.push_back(room ? room->index : -1);
}

// The modal-dialog runner: the window layer's own modal loop.
INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM param, int) {
    return DialogBoxParamA(instance, name, owner, procedure, param);
}
