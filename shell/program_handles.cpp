// The program instance and the program palette.
#include "shell/program_handles.h"

#include <atomic>

static HINSTANCE s_hInstance = nullptr;
// Read by the splash thread while it paints.
static std::atomic<HPALETTE> s_hPalette{nullptr};

void SetProgramInstance(HINSTANCE instance) {
    s_hInstance = instance;
}

HINSTANCE GetProgramInstance() {
    return s_hInstance != nullptr ? s_hInstance : GetModuleHandleA(nullptr);
}

void SetProgramPalette(HPALETTE palette) {
    s_hPalette = palette;
}

HPALETTE GetProgramPalette() {
    return s_hPalette;
}
