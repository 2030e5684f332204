// The SDL2 display backend: its own thread owns every SDL call (window, renderer, events).
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/win32_types.h"

struct SdlStartOptions {
    bool fullScreen;
    int x, y; // -1 centres
    const char* title;
};

// Starts the thread and opens the window at the screen's size; false when SDL cannot.
bool SdlBackendStart(const SdlStartOptions& options);
void SdlBackendStop();
// Asks the backend's thread to allow or hold off the desktop's screen saver.
void SdlBackendAllowScreenSaver(bool allow);
// Hands the thread a copy of the screen to show.
void SdlBackendPresent();
// Waits (at most timeoutMs) until the thread has shown the last frame handed to it.
bool SdlBackendFlush(DWORD timeoutMs);
// Opens / closes SDL audio on the thread (see DisplayOpenAudio); the thread closes it when it ends.
bool SdlBackendOpenAudio(int rate, int channels, void (*callback)(void*, int16_t*, int), void* user);
void SdlBackendCloseAudio();
// The desktop's clipboard text (UTF-8), set and read on the thread; false when the thread does
// not run or SDL refuses.
bool SdlBackendSetClipboardText(const std::string& utf8);
bool SdlBackendGetClipboardText(std::string* utf8);
// An SDL key code as a virtual-key code (0 for keys the program has no code for).
UINT SdlKeyToVirtualKey(int sdlKey);
