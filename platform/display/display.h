// The display: where the screen framebuffer (screen.h) is shown and where input comes from.
//
// Two backends:
//   - headless keeps the framebuffer in memory only; input is injected (DisplayPostInput and
//     the helpers below); DisplaySavePng writes the screen or a part of it (one window) as PNG.
//   - sdl shows the framebuffer in an SDL2 window (or full screen) and turns SDL's mouse and
//     keyboard events into input events. It runs on a thread of its own, the only thread that
//     ever calls SDL; the program's threads only copy frames to it and read the input queue.
// DisplayStart picks the backend: the options' choice, else LEXADORE_DISPLAY=headless|sdl in the
// environment, else headless under the tests (LEXADORE_TEST=1), else sdl when there is a display
// (DISPLAY or WAYLAND_DISPLAY). When sdl is picked and no display can be opened (there is none, or
// its window does not open), DisplayStart returns FALSE and prints nothing: the program then prints
// kNoDisplayText as one line on the standard error and ends with a failure, rather than wait
// headless for input nobody can give. Without DisplayStart the screen still exists (headless,
// nothing shown).
//
// Input: one queue of events in arrival order, for the window layer to turn into messages.
// Coordinates are screen pixels; keys are Win32 virtual-key codes (keys.h); characters are
// Windows-1252 bytes. A key that types a character is followed by an INPUT_CHAR event (also for
// Backspace 8, Tab 9, Enter 13, Escape 27 and Ctrl+letter 1-26), so the window layer can post
// WM_CHAR after the WM_KEYDOWN; characters the code page lacks are dropped. The notify routine, when
// set, is called (on the backend's thread) after each event is queued, to wake a waiting loop.
#pragma once

#include <cstdint>

#include "platform/win32/win32_types.h"

enum DisplayBackendKind {
    DISPLAY_AUTO = 0,
    DISPLAY_HEADLESS = 1,
    DISPLAY_SDL = 2,
};

struct DisplayOptions {
    int backend;          // DisplayBackendKind
    int width, height;    // screen size; 0 keeps the screen's (screen.h)
    int reportedBits;     // BITSPIXEL that GetDeviceCaps reports; 0 for the true 32
    BOOL fullScreen;      // sdl: full screen instead of a window
    int windowX, windowY; // sdl: window position, or -1 to centre
    const char* title;    // sdl: window title (UTF-8), may be null
};

// Starts the display; TRUE when the chosen backend runs (DisplayBackend tells which), FALSE when
// no display could be opened (the screen stays headless).
BOOL DisplayStart(const DisplayOptions* options);
// What a program says when DisplayStart found no display.
constexpr char kNoDisplayText[] = "no display: set DISPLAY, or LEXADORE_DISPLAY=headless for tests";
void DisplayStop();
int DisplayBackend();

// Shows the screen as it is now: copies the framebuffer to the backend (sdl shows it on its
// thread soon after; headless only counts). Any thread may call.
void DisplayPresent();
// sdl: waits until the last present is on the screen, at most timeoutMs; headless returns TRUE.
BOOL DisplayFlush(DWORD timeoutMs);
// The number of frames presented since DisplayStart.
DWORD DisplayPresentCount();

// Whether the desktop's screen saver may start while the display is shown (sdl applies it on its
// thread; headless only keeps it). Allowed at start.
void DisplayAllowScreenSaver(BOOL allow);
BOOL DisplayScreenSaverAllowed();

// ---- input

enum DisplayInputKind {
    INPUT_NONE = 0,
    INPUT_MOUSE_MOVE = 1,
    INPUT_BUTTON_DOWN = 2,
    INPUT_BUTTON_UP = 3,
    INPUT_WHEEL = 4,
    INPUT_KEY_DOWN = 5,
    INPUT_KEY_UP = 6,
    INPUT_CHAR = 7,
    INPUT_QUIT = 8, // the window was closed or the session ends
    INPUT_FOCUS_GAINED = 9,
    INPUT_FOCUS_LOST = 10,
    INPUT_EXPOSED = 11, // the backend's window needs showing again (the screen is re-presented)
};

#define DISPLAY_BUTTON_LEFT 1
#define DISPLAY_BUTTON_RIGHT 2
#define DISPLAY_BUTTON_MIDDLE 4
#define DISPLAY_MOD_SHIFT 1
#define DISPLAY_MOD_CONTROL 2
#define DISPLAY_MOD_ALT 4

struct DisplayInput {
    UINT kind;      // DisplayInputKind
    LONG x, y;      // mouse position (screen pixels) for mouse events, else the last known
    UINT button;    // the button of a down or up event (DISPLAY_BUTTON_*)
    UINT buttons;   // buttons held after the event
    UINT modifiers; // DISPLAY_MOD_* held after the event
    int wheel;      // WHEEL_DELTA units (120 a notch), positive away from the user
    UINT vk;        // key events: virtual-key code
    UINT scanCode;  // key events: the hardware scan code when known, else 0
    BOOL repeat;    // key down: an auto-repeat
    BYTE character; // INPUT_CHAR: the Windows-1252 character
};

// Takes the oldest event (FALSE when none); remove FALSE only looks.
BOOL DisplayPeekInput(DisplayInput* event, BOOL remove);
// Queues an event (the backends use it; tests inject with it). Keeps the held buttons, modifiers
// and mouse position up to date from the events it queues.
void DisplayPostInput(const DisplayInput* event);
void DisplaySetInputNotify(void (*notify)(void* user), void* user);
// Removes every queued event.
void DisplayClearInput();

// Injection helpers built on DisplayPostInput: a click is move, down, up; a key is down,
// the character it types (0 for none), up.
void DisplayInjectMouseMove(LONG x, LONG y);
void DisplayInjectClick(LONG x, LONG y, UINT button);
void DisplayInjectKey(UINT vk, BYTE character);
void DisplayInjectText(const char* cp1252Text);

// ---- sound

// Fills frames of 16-bit samples (channels interleaved) on SDL's audio thread.
typedef void (*DisplayAudioCallback)(void* user, int16_t* samples, int frames);
// Opens the sound output through the sdl backend's thread: rate frames a second of channels
// interleaved 16-bit samples, filled by the callback. FALSE headless, when audio is open already,
// or when SDL has no audio device. The sound stops when the backend stops.
BOOL DisplayOpenAudio(int rate, int channels, DisplayAudioCallback callback, void* user);
void DisplayCloseAudio();

// ---- the desktop's clipboard

// The sdl backend's desktop clipboard as UTF-8 text: FALSE headless (the program's clipboard then
// stays in memory) or when the desktop refuses.
BOOL DisplaySetClipboardText(const char* utf8);
// Copies the desktop's clipboard text into the buffer (at most size bytes with the terminator);
// the length the text needs, or -1 headless or when there is none.
int DisplayGetClipboardText(char* utf8, int size);

// ---- pictures

// Writes the screen, or a rectangle of it (a window's, clipped to the screen), as a PNG file
// (operating-system path), through a temporary file renamed over the old one.
BOOL DisplaySavePng(const char* path, const RECT* area);
