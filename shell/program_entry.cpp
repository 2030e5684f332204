// The game program's entry, start-up and shutdown.
//
// The init order that stands for the static initialisers of other modules: the section timer,
// the message boxes' lock and timer, the printing library (WinMain's first steps); they are
// released after the teardown, when the splash has ended and its thread has been joined.
#include "shell/program_entry.h"

#include <cstdio>
#include <cstring>

#include "core/draw_probability.h"
#include "core/game_registry.h"
#include "core/word_graph.h"
#include "netplay/network_front.h"
#include "platform/keystow/keystow.h"
#include "platform/pixandor/pixandor.h"
#include "platform/win32/system_params.h"
#include "players/profile_store.h"
#include "players/profiles.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/archives.h"
#include "shell/cursor_manager.h"
#include "shell/idle_jobs.h"
#include "shell/main_loop.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/printing.h"
#include "shell/program_handles.h"
#include "shell/skin_elements.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/splash.h"
#include "shell/themes.h"
#include "shell/video_mode.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"

// ---- process-wide handles

static HANDLE s_hMutex = nullptr;
// Together with s_hMutex it marks this copy as the running one. Both handles stay open until the
// end of ShutdownApp, because the named objects exist only while a handle to them is open.
static HANDLE s_hSemaphore = nullptr;

// The run settings: the value read before the run changed it, and whether it was changed.
struct RunSetting {
    UINT get;
    UINT set;
    BOOL wanted; // the value for the run
    BOOL remembered;
    // Set by Suspend and cleared by Restore, so a restore without a matching change does nothing.
    bool changed;
};
static RunSetting s_ScreenSaver = {SPI_GETSCREENSAVEACTIVE, SPI_SETSCREENSAVEACTIVE, FALSE, FALSE, false};
static RunSetting s_Beep = {SPI_GETBEEP, SPI_SETBEEP, FALSE, FALSE, false};
static RunSetting s_FullDrag = {SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS, TRUE, FALSE, false};
static RunSetting s_FontSmoothing = {SPI_GETFONTSMOOTHING, SPI_SETFONTSMOOTHING, FALSE, FALSE, false};

static const char* const kMaker = "Orvanti";
// The space after AE ends the hex escape; a hex digit there would be read as part of it.
// regInitKeys receives this text, so changing it changes what the registry keys are set up from.
static const char* const kProduct = "Lexadore\xAE 2005";
static const char* const kStandardTheme = STANDARD_THEME_FILE;
// Entries 10 to 245 are the program's, 236 in all. The ten at each end, 0 to 9 and 246 to 255,
// keep the system's colours.
static const int kFirstProgramColour = 10;
static const int kLastProgramColour = 245;
static const int kPaletteSize = 256;

// ---- run settings

static void Suspend(RunSetting* s) {
    // With font smoothing on, value becomes TRUE against a wanted FALSE, so TRUE is remembered and
    // the setting is switched off. With it already off, nothing is written. Do not call this twice
    // without a Restore between: the second call would read the run's own value and forget the
    // player's.
    BOOL value = FALSE;
    SystemParametersInfoA(s->get, 0, &value, 0);
    s->remembered = value;
    s->changed = value != s->wanted;
    if (s->changed) SystemParametersInfoA(s->set, s->wanted, nullptr, SPIF_SENDCHANGE);
}

static void Restore(RunSetting* s) {
    if (!s->changed) return;
    // The flag announces the change to other windows; without SPIF_UPDATEINIFILE the value is not
    // written to the user's profile.
    SystemParametersInfoA(s->set, s->remembered, nullptr, SPIF_SENDCHANGE);
    s->changed = false;
}

void SuspendScreenSaver() {
    Suspend(&s_ScreenSaver);
}
void RestoreScreenSaver() {
    Restore(&s_ScreenSaver);
}
void SuspendWarningBeep() {
    Suspend(&s_Beep);
}
void RestoreWarningBeep() {
    Restore(&s_Beep);
}
void ForceFullWindowDrag() {
    Suspend(&s_FullDrag);
}
void RestoreFullWindowDrag() {
    Restore(&s_FullDrag);
}
void SuspendFontSmoothing() {
    Suspend(&s_FontSmoothing);
}
void RestoreFontSmoothing() {
    Restore(&s_FontSmoothing);
}

void SuspendRunSettings() {
    SuspendScreenSaver();
    SuspendWarningBeep();
    ForceFullWindowDrag();
    SuspendFontSmoothing();
}

void RestoreRunSettings() {
    RestoreScreenSaver();
    RestoreWarningBeep();
    RestoreFullWindowDrag();
    RestoreFontSmoothing();
}

// ---- start-up parts

static void ShowFatalStartupError() {
    // The text comes from the string table through GetProgramInstance, so RunProgram stores the
    // instance before the first step that can end here.
    ShowMessageBox(LoadText(GetProgramInstance(), IDS_FATAL_STARTUP),
                   MB_TOPMOST | MB_SETFOREGROUND | MB_SYSTEMMODAL | MB_ICONWARNING);
}

BOOL CreateAppOrFail() {
    if (CreateApplicationState()) return TRUE;
    ShowFatalStartupError();
    return FALSE;
}

HWND FindRunningInstance() {
    char caption[128];
    // FindWindowA needs both the class and the whole caption to match, so the main window must
    // carry this same resource text to be found.
    std::snprintf(caption, sizeof caption, "%s", LoadText(GetProgramInstance(), IDS_MAIN_CAPTION));
    return FindWindowA(MAIN_WINDOW_CLASS, caption);
}

BOOL CheckSingleInstance() {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, INSTANCE_MUTEX_NAME);
    if (mutex != nullptr) {
        // Creating a mutex that exists still succeeds and gives a handle; only the last error
        // tells the two cases apart. It must be read before another call can overwrite it.
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(mutex);
            HWND running = FindRunningInstance();
            // The other copy may hold the mutex without having its window yet, or while it is
            // closing. This copy then ends without a message.
            if (running == nullptr) return FALSE;
            MessageBoxA(nullptr, LoadText(GetProgramInstance(), IDS_OTHER_COPY_RUNS), MAIN_WINDOW_CLASS,
                        MB_OK);
            WINDOWPLACEMENT placement = {};
            placement.length = sizeof placement;
            // The placement is read first and only showCmd is replaced, so the other copy's window
            // comes back at its own position and size.
            GetWindowPlacement(running, &placement);
            placement.showCmd = SW_RESTORE;
            SetWindowPlacement(running, &placement);
            SetForegroundWindow(running);
            return FALSE;
        }
        s_hMutex = mutex;
        HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, INSTANCE_SEMAPHORE_NAME);
        if (semaphore != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(semaphore);
            return FALSE;
        }
        s_hSemaphore = semaphore;
    }
    // Reached by the copy that goes on running, and also when the mutex could not be created at
    // all: the guard is then skipped and start-up continues.
    regInitKeys(kMaker, kProduct);
    return TRUE;
}

BOOL CreateProgramPalette() {
    PALETTEENTRY* copy = palCopySystemPalette(kPaletteSize);
    if (copy == nullptr) return FALSE;
    BITMAPINFOHEADER* source = LoadBitmapResource(GetProgramInstance(), "PAL");
    // Without the bitmap the copied system colours stay in the program's range, and a palette is
    // still made from them.
    if (source != nullptr)
        palColorsFromDIB(reinterpret_cast<BITMAPINFO*>(source), copy, kFirstProgramColour,
                         kLastProgramColour);
    HPALETTE palette = palCreateCustomPalette(copy, kFirstProgramColour, kLastProgramColour);
    palFree(copy);
    SetProgramPalette(palette);
    return palette != nullptr;
}

BOOL InitCursors() {
    return CreateCursorManager();
}

BOOL RegisterWindowClasses() {
    // Only the main window class decides the answer; the result for the room window class is not
    // passed on.
    BOOL main = RegisterMainWindowClass();
    RegisterRoomWindowClass();
    return main;
}

BOOL FreeCursorsAndPalette() {
    DestroyCursorManager();
    HPALETTE palette = GetProgramPalette();
    // The stored handle is cleared before the palette is deleted, so GetProgramPalette does not
    // hand out a deleted object.
    SetProgramPalette(nullptr);
    if (palette != nullptr) DeleteObject(palette);
    return TRUE;
}

BOOL InitInstance(HINSTANCE, HINSTANCE) {
    if (!CheckSingleInstance()) return FALSE;
    CreateProgramPalette();
    InitCursors();
    RegisterWindowClasses();
    // This does not mark the generator as seeded for RandomBelow, whose first call seeds it again
    // from the clock's seconds.
    LxSrand(timeGetTime());
    InitPaneRegistry();
    SetUpSkin();
    return TRUE;
}

BOOL LoadStartupData() {
    // The box says only that the resources failed; the log says which one.
    const char* failed = nullptr;
    // The chain stops at the first failure and leaves its name in failed; the steps after it are
    // not tried. A null failed therefore means that all of them succeeded.
    if (!CreateRoomContexts() || !AllocUserRecord())
        failed = "the rooms' records";
    else if (!OpenArchiveSlot("faces", ARCHIVE_SLOT_FACES, 1))
        failed = "the archive faces";
    else if (!OpenArchiveSlot("Lexadore", ARCHIVE_SLOT_MAIN, 1))
        failed = "the archive Lexadore";
    else if (!OpenArchiveSlot("tooltips", ARCHIVE_SLOT_TOOLTIPS, 1))
        failed = "the archive tooltips";
    else if (!LoadSetCatalogue())
        failed = "the sets' catalogue";
    bool ok = failed == nullptr;
    if (ok) {
        char theme[THEME_NAME_SIZE];
        const char* lastUser = GetApp()->m_settings->m_lastUser;
        if (lastUser[0] != 0)
            GetUserTheme(theme, lastUser);
        else
            std::snprintf(theme, sizeof theme, "%s", kStandardTheme);
        char skin[THEME_NAME_SIZE];
        GetThemeSkin(skin, theme);
        LoadTheme(theme);
        char library[MAX_PATH] = "";
        // The library is opened only when its file was found. If the search leaves library empty,
        // the log names the theme's library in general words instead of a path.
        ok = ResolveSkinElementFile("LX256Data", library) &&
             OpenSkinResourceLibrary(library, ARCHIVE_SLOT_SKIN_LIBRARY) == 1;
        if (!ok) failed = library[0] ? library : "the skin library of the theme";
    }
    if (!ok) {
        std::fprintf(stderr, "lexadore: cannot load %s\n", failed);
        ShowFatalStartupError();
    }
    return ok;
}

BOOL InitGameTables() {
    InitDrawProbabilities();
    return TRUE;
}

void SetMainWindowTopmost() {
    // The panes are shown first, then the main window is brought forward and put above ordinary
    // windows. The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    PaneCommand(PANE_SHOW, PANE_MAIN_WINDOW, SW_SHOW);
    PaneCommand(PANE_SHOW, PANE_ROOM_WINDOW, SW_SHOW);
    HWND main = GetMainWindow();
    SetForegroundWindow(main);
    SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void ShutdownApp() {
    // The network session's threads read the games, the rooms and the panels: they stop first,
    // whichever way the run ended.
    EndNetworkSessionAtExit();
    DestroyFloatingPanels();
    // The contexts are reached through the application state's m_rooms, so they must go before
    // DestroyApplicationState.
    DestroyRoomContexts();
    CloseAllGames();
    FreeSetCatalogue();
    // A road that ends before the main loop still has its main window: it goes before its class.
    if (HWND main = GetMainWindow()) DestroyWindow(main);
    UnregisterMainWindowClass();
    UnregisterRoomWindowClass();
    FreeCursorsAndPalette();
    CloseAllArchiveSlots();
    ReleaseSkin(GetProgramInstance());
    FreeUserRecord();
    DestroyApplicationState();
    // The instance handles are closed last, so a copy started during the teardown still finds the
    // mutex and refuses to run.
    if (s_hSemaphore != nullptr) CloseHandle(s_hSemaphore);
    if (s_hMutex != nullptr) CloseHandle(s_hMutex);
    s_hSemaphore = s_hMutex = nullptr;
}

// Start-up and the main loop; the exit code.
static int RunProgram(HINSTANCE instance) {
    RegisterProgramRooms();
    if (!CheckDisplayDepth()) {
        ShowVideoModeDialog(nullptr);
        return 0;
    }
    SetProgramInstance(instance);
    if (!CreateAppOrFail()) return 0;
    // InitInstance refuses only at the single-instance check, before it makes the palette, cursors
    // or window classes, so there is none of these for ShutdownApp to release.
    if (!InitInstance(instance, nullptr)) {
        DestroyApplicationState();
        return 0;
    }
    StartSplash("ORV");
    InitMsClock();
    InitSound();
    HWND main = CreateMainWindow();
    if (main != nullptr) CenterWindow(main, GetDesktopWindow());
    // A missing main window skips the loading. This exit comes before the idle queues, the word
    // graph and the run settings, so it undoes none of them.
    if (main == nullptr || !LoadStartupData()) {
        EndSplash();
        ShutdownApp();
        ShutdownSound();
        return 0;
    }
    CreateIdleQueue(0, 0);
    CreateIdleQueue(1, 0);
    CreateRoomWindow();
    CreateFloatingPanels();
    WaitForSplashTime(SPLASH_LOGO_MS);
    SetSplashBitmap("SPLASH");
    WaitForSplashTime(SPLASH_PICTURE_MS);
    EndSplash();
    // The player's settings are changed only after the start-up data has loaded. Each return below
    // this line must call RestoreRunSettings, or the changes outlive the program.
    SuspendRunSettings();
    SetMainWindowTopmost();
    InitGameTables();
    AllocateWordGraph();
    InitNetworkModule(instance, main);
    // This is the only copy running: a temporary file of a save is a killed save's leftover.
    RemoveLeftoverSaveFiles();
    UserRecord* user = GetCurrentUserRecord();
    const char* lastUser = GetApp()->m_settings->m_lastUser;
    // The record is read as a string from its first byte, and a zero there means no user is
    // loaded. A loaded user goes straight to the play room; the last user from the settings goes
    // to the lobby.
    if (user != nullptr && reinterpret_cast<const char*>(user)[0] != 0) {
        ConnectUser(reinterpret_cast<const char*>(user), nullptr);
        SwitchRoom(kRoomPlay);
    } else if (lastUser[0] != 0 && UserExists(lastUser)) {
        SetWindowCursor(main, CURSOR_BUSY);
        if (!ConnectUser(lastUser, nullptr)) {
            RestoreRunSettings();
            FreeWordGraph();
            ShutdownApp();
            DestroyIdleQueue(0);
            DestroyIdleQueue(1);
            ShutdownSound();
            return 0;
        }
        SetWindowCursor(main, CURSOR_ARROW);
        SwitchRoom(kRoomLobby);
    } else {
        SwitchRoom(kRoomLobby);
    }
    RunMainLoop();
    int code = GetMainLoopExitCode();
    // However the loop ended (the main window closed without the quit request, a WM_QUIT from a
    // dialog's loop), a network session still running stops before the word graph and the games go.
    EndNetworkSessionAtExit();
    FreeWordGraph();
    RestoreRunSettings();
    ShutdownApp();
    DestroyIdleQueue(0);
    DestroyIdleQueue(1);
    ShutdownSound();
    // A null window makes Windows redraw all windows on the desktop, after the program's own are
    // gone.
    InvalidateRect(nullptr, nullptr, TRUE);
    return code;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    InitSectionTimer();
    InitMessageBoxes();
    LoadPrintingLibrary();
    int code = RunProgram(instance);
    // Some returns of RunProgram come before the splash starts and others after it has ended, so
    // this call must do nothing in both cases.
    EndSplash();
    FreePrintingLibrary();
    ShutdownMessageBoxes();
    return code;
}
