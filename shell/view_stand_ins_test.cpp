// Stand-ins of the rooms' services for the shell's tests (see view_stand_ins.h).
#include "shell/view_stand_ins.h"

#include <filesystem>

#include "platform/dmusic/mixer.h"
#include "platform/win32/path_map.h"
#include "shell/sound.h"

namespace shell_test {

void StartRecordedSound() {
    if (GetSoundChannel(SOUND_EFFECTS) < 0)
        InitSoundIn(HostPathToWindows((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist/Data/Sound").string()).c_str());
    MixerClearRecord();
}

} // namespace shell_test
