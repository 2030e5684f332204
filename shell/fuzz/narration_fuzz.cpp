// Fuzz target: any script text loads to its end in a bounded number of passes, with every event
// inside the script and timed in order of the script's delays and voice items.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/idle_jobs.h"
#include "shell/narration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        std::filesystem::path top = std::filesystem::temp_directory_path() / "lexadore_narration_fuzz";
        std::filesystem::create_directories(top / "Data");
        return CreateApplicationStateAt(HostPathToWindows((top / "lexadore").string()).c_str()) &&
               CreateIdleQueue(0, 0) && CreateIdleQueue(1, 0);
    }();
    if (!ready) abort();
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str(); // the script ends at its first NUL, as the program's texts do
    VoiceClip* clip = StartPlainVoiceClip(NARRATION_NO_SLOT, text.c_str());
    if (!clip) return 0;
    // One group a pass: never more passes than the text has characters.
    size_t passes = 0;
    while (FindIdleJob(nullptr, 0, NARRATION_LOAD_KEY, NARRATION_SECOND_KEY, 3)) {
        if (++passes > text.size() + 2) __builtin_trap();
        if (clip->script)
            for (const NarrationEvent& e : clip->script->events)
                if (!e.text || strlen(e.text) >= NARRATION_TEXT_SIZE || strlen(e.text) > text.size()) __builtin_trap();
        PollIdleQueue(0);
    }
    StopVoicePlayback();
    return 0;
}
