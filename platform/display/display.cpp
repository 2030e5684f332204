// The display: choosing and running a backend, the input queue, presenting and screenshots.
#include "platform/display/display.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/keys.h"
#include "platform/display/png_file.h"
#include "platform/display/screen.h"
#include "platform/display/sdl_backend.h"

// ---- state

static const size_t kMaxQueuedInput = 4096;

static std::mutex s_inputLock;
static std::deque<DisplayInput> s_input;
static void (*s_notify)(void*) = nullptr;
static void* s_notifyUser = nullptr;
static LONG s_mouseX = 0, s_mouseY = 0;
static UINT s_buttons = 0, s_modifiers = 0;

static std::mutex s_backendLock;
static int s_backend = DISPLAY_HEADLESS;
static DWORD s_presents = 0;

// ---- backend choice

static bool EnvironmentSays(const char* name, const char* value) {
    const char* v = getenv(name);
    return v != nullptr && strcmp(v, value) == 0;
}

static bool EnvironmentHas(const char* name) {
    const char* v = getenv(name);
    return v != nullptr && *v != 0;
}

// The automatic choice finds no display to open.
static const int kNoDisplay = -1;

static int ChooseBackend(const DisplayOptions* options) {
    if (options != nullptr && options->backend != DISPLAY_AUTO) return options->backend;
    if (EnvironmentSays("LEXADORE_DISPLAY", "headless")) return DISPLAY_HEADLESS;
    if (EnvironmentSays("LEXADORE_DISPLAY", "sdl")) return DISPLAY_SDL;
    if (EnvironmentSays("LEXADORE_TEST", "1")) return DISPLAY_HEADLESS;
    if (!EnvironmentHas("DISPLAY") && !EnvironmentHas("WAYLAND_DISPLAY")) return kNoDisplay;
    return DISPLAY_SDL;
}

BOOL DisplayStart(const DisplayOptions* options) {
    DisplayStop();
    if (options != nullptr) ScreenConfigure(options->width, options->height, options->reportedBits);
    int kind = ChooseBackend(options);
    std::lock_guard<std::mutex> hold(s_backendLock);
    s_presents = 0;
    s_backend = DISPLAY_HEADLESS;
    if (kind == kNoDisplay) return FALSE;
    if (kind != DISPLAY_SDL) return TRUE;
    SdlStartOptions sdl = {};
    sdl.fullScreen = options != nullptr && options->fullScreen;
    sdl.x = options != nullptr ? options->windowX : -1;
    sdl.y = options != nullptr ? options->windowY : -1;
    sdl.title = options != nullptr && options->title != nullptr ? options->title : "Lexadore";
    if (!SdlBackendStart(sdl)) return FALSE;
    s_backend = DISPLAY_SDL;
    return TRUE;
}

static std::atomic<BOOL> s_screenSaverAllowed{TRUE};

void DisplayAllowScreenSaver(BOOL allow) {
    s_screenSaverAllowed = allow ? TRUE : FALSE;
    SdlBackendAllowScreenSaver(allow != FALSE);
}

BOOL DisplaySetClipboardText(const char* utf8) {
    if (DisplayBackend() != DISPLAY_SDL || utf8 == nullptr) return FALSE;
    return SdlBackendSetClipboardText(utf8) ? TRUE : FALSE;
}

int DisplayGetClipboardText(char* utf8, int size) {
    std::string text;
    if (DisplayBackend() != DISPLAY_SDL || !SdlBackendGetClipboardText(&text)) return -1;
    if (utf8 != nullptr && size > 0) {
        size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        memcpy(utf8, text.data(), n);
        utf8[n] = 0;
    }
    return static_cast<int>(text.size());
}

BOOL DisplayScreenSaverAllowed() {
    return s_screenSaverAllowed;
}

void DisplayStop() {
    std::lock_guard<std::mutex> hold(s_backendLock);
    if (s_backend == DISPLAY_SDL) SdlBackendStop();
    s_backend = DISPLAY_HEADLESS;
}

int DisplayBackend() {
    std::lock_guard<std::mutex> hold(s_backendLock);
    return s_backend;
}

// ---- presenting

void DisplayPresent() {
    RECT dirty;
    ScreenTakeDirty(&dirty);
    std::lock_guard<std::mutex> hold(s_backendLock);
    ++s_presents;
    if (s_backend == DISPLAY_SDL) SdlBackendPresent();
}

BOOL DisplayFlush(DWORD timeoutMs) {
    std::lock_guard<std::mutex> hold(s_backendLock);
    if (s_backend != DISPLAY_SDL) return TRUE;
    return SdlBackendFlush(timeoutMs) ? TRUE : FALSE;
}

BOOL DisplayOpenAudio(int rate, int channels, DisplayAudioCallback callback, void* user) {
    std::lock_guard<std::mutex> hold(s_backendLock);
    if (s_backend != DISPLAY_SDL || callback == nullptr) return FALSE;
    return SdlBackendOpenAudio(rate, channels, callback, user) ? TRUE : FALSE;
}

void DisplayCloseAudio() {
    std::lock_guard<std::mutex> hold(s_backendLock);
    if (s_backend == DISPLAY_SDL) SdlBackendCloseAudio();
}

DWORD DisplayPresentCount() {
    std::lock_guard<std::mutex> hold(s_backendLock);
    return s_presents;
}

// ---- input

void DisplayPostInput(const DisplayInput* event) {
    if (event == nullptr) return;
    void (*notify)(void*) = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> hold(s_inputLock);
        DisplayInput e = *event;
        switch (e.kind) {
        case INPUT_MOUSE_MOVE:
        case INPUT_WHEEL:
            s_mouseX = e.x;
            s_mouseY = e.y;
            break;
        case INPUT_BUTTON_DOWN:
            s_mouseX = e.x;
            s_mouseY = e.y;
            s_buttons |= e.button;
            break;
        case INPUT_BUTTON_UP:
            s_mouseX = e.x;
            s_mouseY = e.y;
            s_buttons &= ~e.button;
            break;
        case INPUT_KEY_DOWN:
        case INPUT_KEY_UP: {
            UINT bit = e.vk == VK_SHIFT     ? DISPLAY_MOD_SHIFT
                       : e.vk == VK_CONTROL ? DISPLAY_MOD_CONTROL
                       : e.vk == VK_MENU    ? DISPLAY_MOD_ALT
                                            : 0;
            if (e.kind == INPUT_KEY_DOWN)
                s_modifiers |= bit;
            else
                s_modifiers &= ~bit;
            e.x = s_mouseX;
            e.y = s_mouseY;
            break;
        }
        default:
            e.x = s_mouseX;
            e.y = s_mouseY;
            break;
        }
        e.buttons = s_buttons;
        e.modifiers = s_modifiers;
        // A queue nobody reads keeps its newest events.
        if (s_input.size() >= kMaxQueuedInput) s_input.pop_front();
        s_input.push_back(e);
        notify = s_notify;
        user = s_notifyUser;
    }
    if (notify != nullptr) notify(user);
}

BOOL DisplayPeekInput(DisplayInput* event, BOOL remove) {
    std::lock_guard<std::mutex> hold(s_inputLock);
    if (s_input.empty()) return FALSE;
    if (event != nullptr) *event = s_input.front();
    if (remove) s_input.pop_front();
    return TRUE;
}

void DisplaySetInputNotify(void (*notify)(void* user), void* user) {
    std::lock_guard<std::mutex> hold(s_inputLock);
    s_notify = notify;
    s_notifyUser = user;
}

void DisplayClearInput() {
    std::lock_guard<std::mutex> hold(s_inputLock);
    s_input.clear();
}

void DisplayInjectMouseMove(LONG x, LONG y) {
    DisplayInput e = {};
    e.kind = INPUT_MOUSE_MOVE;
    e.x = x;
    e.y = y;
    DisplayPostInput(&e);
}

void DisplayInjectClick(LONG x, LONG y, UINT button) {
    DisplayInjectMouseMove(x, y);
    DisplayInput e = {};
    e.kind = INPUT_BUTTON_DOWN;
    e.x = x;
    e.y = y;
    e.button = button;
    DisplayPostInput(&e);
    e.kind = INPUT_BUTTON_UP;
    DisplayPostInput(&e);
}

void DisplayInjectKey(UINT vk, BYTE character) {
    DisplayInput e = {};
    e.kind = INPUT_KEY_DOWN;
    e.vk = vk;
    DisplayPostInput(&e);
    if (character != 0) {
        DisplayInput c = {};
        c.kind = INPUT_CHAR;
        c.character = character;
        DisplayPostInput(&c);
    }
    e.kind = INPUT_KEY_UP;
    DisplayPostInput(&e);
}

// The key of a character on a plain keyboard (letters and digits have their own codes).
static UINT KeyOfCharacter(unsigned char c, bool* shifted) {
    *shifted = false;
    if (c >= 'a' && c <= 'z') return UINT(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
        *shifted = true;
        return c;
    }
    if (c >= '0' && c <= '9') return c;
    switch (c) {
    case ' ': return VK_SPACE;
    case '\r':
    case '\n': return VK_RETURN;
    case '\t': return VK_TAB;
    case 8: return VK_BACK;
    case 27: return VK_ESCAPE;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case ',': return VK_OEM_COMMA;
    default: return 0;
    }
}

void DisplayInjectText(const char* cp1252Text) {
    if (cp1252Text == nullptr) return;
    for (const char* p = cp1252Text; *p != 0; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        bool shifted = false;
        UINT vk = KeyOfCharacter(c, &shifted);
        BYTE ch = c == '\n' ? BYTE('\r') : BYTE(c);
        if (shifted) {
            DisplayInput s = {};
            s.kind = INPUT_KEY_DOWN;
            s.vk = VK_SHIFT;
            DisplayPostInput(&s);
        }
        if (vk != 0) {
            DisplayInjectKey(vk, ch);
        } else {
            DisplayInput e = {};
            e.kind = INPUT_CHAR;
            e.character = ch;
            DisplayPostInput(&e);
        }
        if (shifted) {
            DisplayInput s = {};
            s.kind = INPUT_KEY_UP;
            s.vk = VK_SHIFT;
            DisplayPostInput(&s);
        }
    }
}

// ---- pictures

BOOL DisplaySavePng(const char* path, const RECT* area) {
    if (path == nullptr) return FALSE;
    RECT screen = {0, 0, ScreenWidth(), ScreenHeight()};
    RECT r = area != nullptr ? *area : screen;
    r.left = std::max(r.left, screen.left);
    r.top = std::max(r.top, screen.top);
    r.right = std::min(r.right, screen.right);
    r.bottom = std::min(r.bottom, screen.bottom);
    if (r.left >= r.right || r.top >= r.bottom) return FALSE;
    int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<DWORD> pixels(size_t(w) * size_t(h));
    ScreenCopyOut(&r, pixels.data(), w);
    return WritePngFile(path, pixels.data(), w, h, w);
}
