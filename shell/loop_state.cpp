// The main loop's state: the pump-mode and activity counters, the modeless-dialog slot and the
// parking of the room's accelerator table, and the clamp of the frame time.
#include "shell/loop_state.h"

#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "shell/room_record.h"

static int s_nPumpMode = 0;
static int s_nActivity = 0;
static const int kNothingKept = -2;
static int s_nKeptActivity = kNothingKept;
static HWND s_hModelessDialog = nullptr;
static HACCEL s_hAccelerators = nullptr;
static HACCEL s_hParkedAccelerators = nullptr;
static int s_nParkedRoom = -1;

// ---- counters

int RaisePumpMode(BOOL raise) {
    if (raise)
        ++s_nPumpMode;
    else if (s_nPumpMode > 0)
        --s_nPumpMode;
    return s_nPumpMode;
}

int GetPumpMode() {
    return s_nPumpMode;
}

BOOL StepLoopActivity(BOOL raise) {
    if (raise)
        ++s_nActivity;
    else if (s_nActivity > 0)
        --s_nActivity;
    return s_nActivity > 0;
}

BOOL SetLoopActivity(int level) {
    if (level >= -1) {
        s_nKeptActivity = s_nActivity;
        s_nActivity = level;
    } else if (level == kNothingKept && s_nKeptActivity != kNothingKept) {
        s_nActivity = s_nKeptActivity;
        s_nKeptActivity = kNothingKept;
    }
    return s_nActivity > 0;
}

int GetLoopActivity() {
    return s_nActivity;
}

// ---- the modeless dialog and the accelerators

HWND SetModelessDialog(HWND dialog) {
    HWND previous = s_hModelessDialog;
    s_hModelessDialog = dialog;
    return previous;
}

HWND ClearModelessDialog() {
    return SetModelessDialog(nullptr);
}

BOOL EnableModelessDialog(BOOL enable) {
    if (s_hModelessDialog == nullptr) return FALSE;
    EnableWindow(s_hModelessDialog, enable);
    return IsWindowEnabled(s_hModelessDialog);
}

HWND GetModelessDialog() {
    return s_hModelessDialog;
}

void SetCurrentAccelerators(HACCEL table) {
    s_hAccelerators = table;
}

HACCEL GetCurrentAccelerators() {
    return s_hAccelerators;
}

// Whether the game's first human player has run out of time (a game without one has not).
// Whether the game's first human player has run out of time (a game without one has not).
static bool FirstHumanTimeOver() {
    CGame* game = GetCurrentGame();
    CPlayer* human = game != nullptr ? game->FirstHumanPlayer() : nullptr;
    return human != nullptr && human->m_bTimeOver;
}

void EnableAccelerators(BOOL enable) {
    if (!enable) {
        if (s_hAccelerators == nullptr || FirstHumanTimeOver()) return;
        s_hParkedAccelerators = s_hAccelerators;
        s_nParkedRoom = GetCurrentRoom();
        s_hAccelerators = nullptr;
        return;
    }
    if (s_hParkedAccelerators == nullptr || GetCurrentRoom() != s_nParkedRoom) return;
    s_hAccelerators = s_hParkedAccelerators;
    s_hParkedAccelerators = nullptr;
}

void ResetLoopStateForTests() {
    s_nPumpMode = 0;
    s_nActivity = 0;
    s_nKeptActivity = kNothingKept;
    s_hModelessDialog = nullptr;
    s_hAccelerators = nullptr;
    s_hParkedAccelerators = nullptr;
    s_nParkedRoom = -1;
}

float ClampFrameTime(float seconds, BOOL* drawFrame) {
    if (seconds <= 0) seconds = MIN_FRAME_SECONDS;
    if (seconds > MAX_FRAME_SECONDS) seconds = MAX_FRAME_SECONDS;
    if (drawFrame != nullptr) *drawFrame = seconds > MIN_FRAME_SECONDS;
    return seconds;
}
