// The main loop and frame pacing: the wait and pump modes, the per-room game step, the 3D frame,
// the activity counters, the modeless-dialog slot, the accelerator parking, the section timer and
// the millisecond clock.
#include "shell/main_loop.h"

#include <cstring>

#include "core/crossagrams_mode.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/player.h"
#include "core/turn_classic.h"
#include "core/turn_duplicate.h"
#include "netplay/network_front.h"
#include "platform/gravik/gravik.h"
#include "play/commented_games.h"
#include "play/tool_panels.h"
#include "players/profiles.h"
#include "shell/app_state.h"
#include "shell/idle_jobs.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/room_record.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/board_window.h"

// ---- loop state

static HANDLE s_hProcess = nullptr;
static int s_nExitCode = 0;
static MSG s_LastMessage = {};

// The sleeps of idle and inactive passes.
static const DWORD kIdleSleepMs = 10;
static const DWORD kInactiveSleepMs = 15;
// Section masks of a pass: bit 0 the frame time, the others the parts of a frame.
static const DWORD kMaskFrame = 1;
static const DWORD kMaskPass = 9;
static const DWORD kMaskRender = 3;
static const DWORD kMaskScene = 5;

// ---- section timer

static const int kSectionCount = 32;
static const double kTwoTo32 = 4294967296.0;
static struct {
    double frequency;
    double secondsPerCount;
    double secondsPerHighCount;
    DWORD mask;
    ULONGLONG accumulators[kSectionCount];
    LONGLONG lastMark;
} s_Timer;

void InitSectionTimer() {
    LARGE_INTEGER frequency = {};
    QueryPerformanceFrequency(&frequency);
    s_Timer.frequency = (double)frequency.HighPart * kTwoTo32 + (double)frequency.LowPart;
    // A frequency of 0 leaves both factors 0, so each section reads 0 seconds instead of dividing
    // by zero; at 10,000,000 counts a second one count is 1e-7 seconds.
    s_Timer.secondsPerCount = s_Timer.frequency > 0 ? 1.0 / s_Timer.frequency : 0;
    s_Timer.secondsPerHighCount = s_Timer.secondsPerCount * kTwoTo32;
    ResetSectionTimer();
}

// Clearing the mask makes the next SetSectionMask charge no section for the time since the last
// mark; that call then sets the new mark, so lastMark needs no reset here.
void ResetSectionTimer() {
    std::memset(s_Timer.accumulators, 0, sizeof s_Timer.accumulators);
    s_Timer.mask = 0;
}

// Time is charged when the mask changes: the counts since the last mark go to each section of the
// old mask, so sections can overlap. Passing 0 settles the totals and stops them all.
void SetSectionMask(DWORD mask) {
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    ULONGLONG elapsed = (ULONGLONG)(now.QuadPart - s_Timer.lastMark);
    for (int i = 0; i < kSectionCount; ++i)
        if (s_Timer.mask & (1u << i)) s_Timer.accumulators[i] += elapsed;
    s_Timer.lastMark = now.QuadPart;
    s_Timer.mask = mask;
}

// Gives the total up to the last SetSectionMask; a section still running is behind until the mask
// is set again. An index outside 0 to 31 gives 0.
float GetSectionSeconds(int index) {
    if (index < 0 || index >= kSectionCount) return 0;
    ULONGLONG v = s_Timer.accumulators[index];
    return (float)((double)(v >> 32) * s_Timer.secondsPerHighCount +
                   (double)(v & 0xFFFFFFFFu) * s_Timer.secondsPerCount);
}

// ---- millisecond clock

static struct {
    LONGLONG countsPerMs;
    LONGLONG start;
    DWORD reading;
    bool performanceCounter;
} s_MsClock;

int InitMsClock() {
    LARGE_INTEGER frequency = {};
    if (!QueryPerformanceFrequency(&frequency)) {
        s_MsClock.performanceCounter = false;
        s_MsClock.reading = GetTickCount();
        return 0;
    }
    s_MsClock.performanceCounter = true;
    // Whole counts only: 3,579,545 counts a second give 3579 a millisecond, the fraction dropped.
    s_MsClock.countsPerMs = frequency.QuadPart / 1000;
    // Fewer than 1000 counts a second would leave 0 here, and UpdateMsClock divides by this value.
    if (s_MsClock.countsPerMs == 0) {
        MessageBoxA(nullptr, "Bad timer scale conversion!\r\n\n", "Timer Resolution Error", MB_OK);
        s_MsClock.countsPerMs = 1;
    }
    s_MsClock.reading = 0;
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    s_MsClock.start = now.QuadPart;
    return 1;
}

// The counter reading starts near 0 at InitMsClock, while GetTickCount counts from system start,
// so a reading has meaning only beside another one from this clock.
DWORD UpdateMsClock() {
    if (s_MsClock.performanceCounter) {
        LARGE_INTEGER now = {};
        QueryPerformanceCounter(&now);
        s_MsClock.reading = (DWORD)((now.QuadPart - s_MsClock.start) / s_MsClock.countsPerMs);
    } else {
        s_MsClock.reading = GetTickCount();
    }
    return s_MsClock.reading;
}

DWORD GetMsClock() {
    return UpdateMsClock();
}

BOOL MsClockReached(DWORD ms) {
    return UpdateMsClock() >= ms;
}

// Makes a deadline for MsClockReached: with the clock at 5000, MsClockAfter(250) gives 5250.
DWORD MsClockAfter(DWORD ms) {
    return ms + UpdateMsClock();
}

BOOL PreTranslateAppMessage(MSG* message) {
    HWND modeless = GetModelessDialog();
    if (modeless != nullptr && IsDialogMessageA(modeless, message)) return TRUE;
    if (FilterBoxDialogMessage(message)) return TRUE;
    return NetPreTranslateMessage(message) ? TRUE : FALSE;
}

// ---- the pass

static void HandleMessage(MSG* message) {
    HWND main = GetMainWindow();
    HACCEL table = GetCurrentAccelerators();
    // The room's shortcuts come before the dialogs, so a key in the table never reaches
    // IsDialogMessageA; with the table parked, the key goes on to them. A consumed message is not
    // dispatched.
    if (table != nullptr && main != nullptr && TranslateAcceleratorA(main, table, message)) return;
    if (PreTranslateAppMessage(message)) return;
    TranslateMessage(message);
    DispatchMessageA(message);
}

static void RepairBoardFocus() {
    // Arrow entry is dropped when the visible board has lost the focus, unless a return of the
    // focus was requested; the request below then takes the focus back once and keeps the entry
    // cursor.
    if (g_hBoardWnd != nullptr && GetFocus() != g_hBoardWnd && IsWindowVisible(g_hBoardWnd) &&
        g_BoardInput.entry.arrowActive && !g_BoardInput.focusReturnRequest)
        ResetEntryCursor(&g_BoardInput.entry);
    if (g_BoardInput.focusReturnRequest && g_hBoardWnd != nullptr) {
        SetFocus(g_hBoardWnd);
        g_BoardInput.focusReturnRequest = false;
    }
}

// The game step of the current room (the lobby has none).
static void StepGame(const MSG& message) {
    CGame* game = GetCurrentGame();
    // A paused game is handled before the room is looked at, so no room's step runs for it in this
    // pass.
    if (game != nullptr && game->m_nState == kGamePaused) {
        ResumeFromPastPosition();
        return;
    }
    int room = GetCurrentRoom();
    switch (room) {
    case kRoomChampionship: StepTournamentRoom(); return;
    case kRoomNetwork: NetworkSessionStep(&message); return;
    case kRoomPlay:
    case kRoomClass: break;
    default: return;
    }
    if (game == nullptr || game->m_nState != kGamePlaying) return;
    if (room == kRoomClass) {
        // The list kind outranks the game type: with kind 1 or 2 only the comment window is kept
        // in step.
        if (game->m_nListKind == 1 || game->m_nListKind == 2)
            SyncCommentWindow();
        else if (game->m_nGameType == kGameExercises)
            UpdateMoveButtons(0);
        else if (game->m_nGameType == kGameRules)
            UpdateLessonNavButtons();
        else if (game->m_nGameType == kGameSolvePosition)
            StepSolvePosition(game);
        return;
    }
    switch (game->m_nGameType) {
    case kGameClassic: StepClassicGame(game); break;
    case kGameDuplicate: StepDuplicateGame(game); break;
    case kGameCrossAgrams: StepCrossAgramsGame(game); break;
    default: break;
    }
}

static void DrawFrame(float seconds) {
    // The next frame's time starts here, so the drawing itself counts towards it.
    ResetSectionTimer();
    SetSectionMask(kMaskRender);
    SetSectionMask(kMaskScene);
    Tex.InitEval();
    if (IsBoardViewStarted()) {
        ClearBoardViewport();
        RenderBoardView(seconds);
    }
    SetSectionMask(kMaskFrame);
    // An unchanged frame is neither copied to the window nor composed and shown again.
    PresentChangedBoardView();
}

BOOL RunMainLoopPass() {
    if (s_hProcess == nullptr) s_hProcess = GetCurrentProcess();
    RepairBoardFocus();
    // Settles section 0 so that it can be read. In this loop only DrawFrame clears it, so short
    // passes add up: 10 ms is too little to draw, and a second 10 ms makes 0.02 s, which is drawn.
    SetSectionMask(0);
    BOOL drawFrame = FALSE;
    float seconds = ClampFrameTime(GetSectionSeconds(0), &drawFrame);
    SetSectionMask(kMaskPass);
    MSG& message = s_LastMessage;
    if (GetPumpMode() > 0) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                s_nExitCode = (int)message.wParam;
                return FALSE;
            }
            HandleMessage(&message);
        } else {
            // Level 0 polls the queues and sleeps, a positive level polls without sleeping, and a
            // negative one only sleeps.
            if (GetLoopActivity() >= 0) {
                PollIdleQueue(0);
                PollIdleQueue(1);
            }
            if (GetLoopActivity() <= 0) Sleep(kIdleSleepMs);
        }
        return TRUE;
    }
    if (!GetMessageA(&message, nullptr, 0, 0)) {
        s_nExitCode = (int)message.wParam;
        return FALSE;
    }
    HandleMessage(&message);
    if (GetLoopActivity() >= 0 && WaitForInputIdle(s_hProcess, 0) == 0) Sleep(kIdleSleepMs);
    // The lobby has no game step or frame; the time spent there stays in section 0, and
    // ClampFrameTime caps it for the first frame of the next room.
    if (GetCurrentRoom() == kRoomLobby) return TRUE;
    StepGame(message);
    SetSectionMask(kMaskFrame);
    if (!IsAppActive()) Sleep(kInactiveSleepMs);
    if (drawFrame)
        DrawFrame(seconds);
    else
        SetSectionMask(kMaskFrame);
    return TRUE;
}

int RunMainLoop() {
    while (RunMainLoopPass()) {
    }
    return 1;
}

int GetMainLoopExitCode() {
    return s_nExitCode;
}

