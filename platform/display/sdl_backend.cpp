// The SDL2 backend: one thread opens the window, shows the frames handed to it and turns SDL's
// events into the display's input queue. No other thread calls SDL.
#include "platform/display/sdl_backend.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/keys.h"
#include "platform/display/screen.h"
#include "platform/win32/codepage.h"

// ---- state shared with the program's threads

static std::mutex s_lock;
static std::condition_variable s_changed;
static std::thread s_thread;
static std::atomic<bool> s_stop{false};
// The screen saver's wanted state and the state last applied on the backend's thread.
static std::atomic<bool> s_screenSaverWanted{true};
static bool s_screenSaverApplied = true;
static bool s_running = false;
static bool s_startDone = false;
static bool s_startOk = false;
static std::vector<DWORD> s_frame; // the latest frame handed over
static int s_frameWidth = 0, s_frameHeight = 0;
static uint64_t s_frameSerial = 0; // frames handed over
static uint64_t s_shownSerial = 0; // frames on the screen

// The thread sleeps until an event comes: input, or the wake-up event a new frame, a task or the
// end sends; it looks again after this long all the same.
static const Uint32 kEventWaitMs = 250;
static std::atomic<Uint32> s_wakeEvent{0}; // the wake-up event's type, 0 while SDL is not running

// Work handed to the thread (opening and closing audio), run between events.
static std::vector<std::function<void()>> s_tasks;
static uint64_t s_tasksQueued = 0, s_tasksDone = 0;

// The audio device the thread opened, and the program's routine that fills it.
static SDL_AudioDeviceID s_audio = 0;
static void (*s_audioCallback)(void*, int16_t*, int) = nullptr;
static void* s_audioUser = nullptr;
static int s_audioChannels = 2;

// Wakes the thread from its wait for events (any thread may call it).
static void WakeThread() {
    Uint32 type = s_wakeEvent.load();
    if (type == 0) return;
    SDL_Event wake = {};
    wake.type = type;
    SDL_PushEvent(&wake);
}

// ---- key translation

UINT SdlKeyToVirtualKey(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return UINT('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return UINT('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return UINT(VK_F1 + (key - SDLK_F1));
    switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_1: return VK_NUMPAD1;
    case SDLK_KP_2: return VK_NUMPAD2;
    case SDLK_KP_3: return VK_NUMPAD3;
    case SDLK_KP_4: return VK_NUMPAD4;
    case SDLK_KP_5: return VK_NUMPAD5;
    case SDLK_KP_6: return VK_NUMPAD6;
    case SDLK_KP_7: return VK_NUMPAD7;
    case SDLK_KP_8: return VK_NUMPAD8;
    case SDLK_KP_9: return VK_NUMPAD9;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_LESS: return VK_OEM_102;
    default: return 0;
    }
}

// ---- event translation (the backend thread)

static void PostChar(BYTE c) {
    DisplayInput e = {};
    e.kind = INPUT_CHAR;
    e.character = c;
    DisplayPostInput(&e);
}

// UTF-8 typed text as Windows-1252 characters.
static void PostText(const char* utf8) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        char32_t c;
        int n;
        if (*p < 0x80) {
            c = *p;
            n = 1;
        } else if ((*p & 0xE0) == 0xC0) {
            c = *p & 0x1F;
            n = 2;
        } else if ((*p & 0xF0) == 0xE0) {
            c = *p & 0x0F;
            n = 3;
        } else {
            c = *p & 0x07;
            n = 4;
        }
        bool ok = true;
        for (int i = 1; i < n; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                n = i;
                break;
            }
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += n;
        if (!ok) continue;
        int b = UnicodeToCp1252(c);
        if (b > 0) PostChar(BYTE(b));
    }
}

static UINT ButtonBit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return DISPLAY_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return DISPLAY_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return DISPLAY_BUTTON_MIDDLE;
    default: return 0;
    }
}

static void Translate(const SDL_Event& ev) {
    DisplayInput e = {};
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        e.kind = INPUT_MOUSE_MOVE;
        e.x = ev.motion.x;
        e.y = ev.motion.y;
        DisplayPostInput(&e);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        e.button = ButtonBit(ev.button.button);
        if (e.button == 0) break;
        e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? INPUT_BUTTON_DOWN : INPUT_BUTTON_UP;
        e.x = ev.button.x;
        e.y = ev.button.y;
        DisplayPostInput(&e);
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        e.kind = INPUT_WHEEL;
        e.x = x;
        e.y = y;
        int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        e.wheel = notches * 120;
        if (e.wheel != 0) DisplayPostInput(&e);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        e.vk = SdlKeyToVirtualKey(ev.key.keysym.sym);
        if (e.vk == 0) break;
        e.kind = ev.type == SDL_KEYDOWN ? INPUT_KEY_DOWN : INPUT_KEY_UP;
        e.scanCode = ev.key.keysym.scancode;
        e.repeat = ev.key.repeat ? TRUE : FALSE;
        DisplayPostInput(&e);
        if (ev.type != SDL_KEYDOWN) break;
        // Keys whose characters SDL does not send as text.
        Uint16 mod = ev.key.keysym.mod;
        if (e.vk == VK_BACK || e.vk == VK_TAB || e.vk == VK_RETURN || e.vk == VK_ESCAPE)
            PostChar(BYTE(e.vk == VK_RETURN ? 13 : e.vk));
        else if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && e.vk >= 'A' && e.vk <= 'Z')
            PostChar(BYTE(e.vk - 'A' + 1));
        break;
    }
    case SDL_TEXTINPUT: PostText(ev.text.text); break;
    case SDL_QUIT:
        e.kind = INPUT_QUIT;
        DisplayPostInput(&e);
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            e.kind = INPUT_FOCUS_GAINED;
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            e.kind = INPUT_FOCUS_LOST;
        else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED)
            e.kind = INPUT_EXPOSED;
        if (e.kind != INPUT_NONE) DisplayPostInput(&e);
        break;
    default: break;
    }
}

// ---- audio (the backend thread)

static void AudioTrampoline(void*, Uint8* stream, int length) {
    int frames = length / (int)(sizeof(int16_t) * s_audioChannels);
    s_audioCallback(s_audioUser, reinterpret_cast<int16_t*>(stream), frames);
}

static void CloseAudioOnThread() {
    if (s_audio == 0) return;
    SDL_CloseAudioDevice(s_audio);
    s_audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

static bool OpenAudioOnThread(int rate, int channels) {
    if (s_audio != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want = {}, have = {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = (Uint8)channels;
    want.samples = 1024;
    want.callback = AudioTrampoline;
    s_audioChannels = channels;
    s_audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); // SDL converts to the device's format
    if (s_audio == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(s_audio, 0);
    return true;
}

static void RunTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> hold(s_lock);
        tasks.swap(s_tasks);
    }
    for (auto& t : tasks) t();
    std::lock_guard<std::mutex> hold(s_lock);
    s_tasksDone += tasks.size();
    s_changed.notify_all();
}

// Runs the task on the thread and waits for it; false when the thread does not run.
static bool RunOnThread(std::function<void()> task) {
    std::unique_lock<std::mutex> hold(s_lock);
    if (!s_running) return false;
    s_tasks.push_back(std::move(task));
    uint64_t wanted = ++s_tasksQueued;
    WakeThread();
    // The thread runs every task queued while it ran, the last ones as it ends.
    s_changed.wait(hold, [&] { return s_tasksDone >= wanted; });
    return true;
}

bool SdlBackendOpenAudio(int rate, int channels, void (*callback)(void*, int16_t*, int), void* user) {
    if (callback == nullptr || channels < 1 || channels > 2) return false;
    bool ok = false;
    if (!RunOnThread([&] {
            s_audioCallback = callback;
            s_audioUser = user;
            ok = OpenAudioOnThread(rate, channels);
        }))
        return false;
    return ok;
}

void SdlBackendCloseAudio() {
    RunOnThread([] { CloseAudioOnThread(); });
}

bool SdlBackendSetClipboardText(const std::string& utf8) {
    bool ok = false;
    if (!RunOnThread([&] { ok = SDL_SetClipboardText(utf8.c_str()) == 0; })) return false;
    return ok;
}

bool SdlBackendGetClipboardText(std::string* utf8) {
    bool ok = false;
    if (!RunOnThread([&] {
            if (!SDL_HasClipboardText()) return;
            char* text = SDL_GetClipboardText();
            if (!text) return;
            *utf8 = text;
            SDL_free(text);
            ok = true;
        }))
        return false;
    return ok;
}

// ---- the thread

static void ReportStart(bool ok) {
    std::lock_guard<std::mutex> hold(s_lock);
    s_startDone = true;
    s_startOk = ok;
    s_changed.notify_all();
}

// The video drivers of the displays the environment names (x11 for DISPLAY, wayland for
// WAYLAND_DISPLAY; x11 when it names none, which then fails). Left to itself SDL falls back to a
// driver that shows nothing, and the program would wait for input nobody can give.
static std::string VideoDrivers() {
    static const struct {
        const char* variable;
        const char* driver;
    } kDrivers[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
    std::string drivers;
    for (const auto& d : kDrivers) {
        const char* v = getenv(d.variable);
        if (v == nullptr || *v == 0) continue;
        if (!drivers.empty()) drivers += ",";
        drivers += d.driver;
    }
    return drivers.empty() ? "x11" : drivers;
}

static void Run(SdlStartOptions options, std::string title) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A driver the user names in SDL_VIDEODRIVER still wins over this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, VideoDrivers().c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReportStart(false);
        return;
    }
    int width = ScreenWidth(), height = ScreenHeight();
    Uint32 flags = SDL_WINDOW_SHOWN | (options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int x = options.x < 0 ? int(SDL_WINDOWPOS_CENTERED) : options.x;
    int y = options.y < 0 ? int(SDL_WINDOWPOS_CENTERED) : options.y;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    // The screen is composed in memory: the window only shows it, through the window system's own
    // surface. A renderer through OpenGL would load a whole rasteriser (a software one without a
    // graphics card) for a copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (window != nullptr && renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                        SDL_TEXTUREACCESS_STREAMING, width, height)
                                    : nullptr;
    if (texture == nullptr) {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ReportStart(false);
        return;
    }
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_StartTextInput();
    Uint32 wakeEvent = SDL_RegisterEvents(1);
    s_wakeEvent = wakeEvent == (Uint32)-1 ? 0 : wakeEvent;
    ReportStart(true);

    while (!s_stop.load()) {
        if (s_screenSaverWanted.load() != s_screenSaverApplied) {
            s_screenSaverApplied = s_screenSaverWanted.load();
            if (s_screenSaverApplied)
                SDL_EnableScreenSaver();
            else
                SDL_DisableScreenSaver();
        }
        RunTasks();
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, kEventWaitMs)) {
            do {
                if (ev.type != s_wakeEvent.load()) Translate(ev);
            } while (SDL_PollEvent(&ev));
        }
        uint64_t serial;
        {
            std::lock_guard<std::mutex> hold(s_lock);
            serial = s_frameSerial;
            if (serial == s_shownSerial) continue;
            if (s_frameWidth != width || s_frameHeight != height) {
                // The screen changed size: the window and texture follow.
                width = s_frameWidth;
                height = s_frameHeight;
                SDL_DestroyTexture(texture);
                texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                            width, height);
                if (!options.fullScreen) SDL_SetWindowSize(window, width, height);
                SDL_RenderSetLogicalSize(renderer, width, height);
            }
            if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, s_frame.data(), width * 4);
        }
        SDL_RenderClear(renderer);
        if (texture != nullptr) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        {
            std::lock_guard<std::mutex> hold(s_lock);
            s_shownSerial = serial;
            s_changed.notify_all();
        }
    }
    s_wakeEvent = 0;
    RunTasks();
    CloseAudioOnThread();
    SDL_StopTextInput();
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// ---- the program's side

bool SdlBackendStart(const SdlStartOptions& options) {
    SdlBackendStop();
    {
        std::lock_guard<std::mutex> hold(s_lock);
        s_startDone = false;
        s_startOk = false;
        s_frameSerial = 0;
        s_shownSerial = 0;
    }
    s_stop = false;
    std::string title = options.title != nullptr ? options.title : "";
    s_thread = std::thread(Run, options, title);
    std::unique_lock<std::mutex> hold(s_lock);
    s_changed.wait(hold, [] { return s_startDone; });
    if (!s_startOk) {
        hold.unlock();
        s_thread.join();
        return false;
    }
    s_running = true;
    return true;
}

void SdlBackendStop() {
    if (!s_thread.joinable()) return;
    s_stop = true;
    {
        std::lock_guard<std::mutex> hold(s_lock);
        s_running = false; // no more tasks are taken
        s_changed.notify_all();
    }
    WakeThread();
    s_thread.join();
}

void SdlBackendPresent() {
    int w = ScreenWidth(), h = ScreenHeight();
    std::lock_guard<std::mutex> hold(s_lock);
    if (!s_running) return;
    s_frame.resize(size_t(w) * size_t(h));
    RECT all = {0, 0, w, h};
    ScreenCopyOut(&all, s_frame.data(), w);
    s_frameWidth = w;
    s_frameHeight = h;
    ++s_frameSerial;
    WakeThread();
}

bool SdlBackendFlush(DWORD timeoutMs) {
    std::unique_lock<std::mutex> hold(s_lock);
    if (!s_running) return true;
    uint64_t wanted = s_frameSerial;
    return s_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                              [&] { return s_shownSerial >= wanted; });
}

void SdlBackendAllowScreenSaver(bool allow) {
    s_screenSaverWanted = allow;
    WakeThread();
}
