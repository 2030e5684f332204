// The clock panel (dialog 1514, pane slot 19): the turn number, the time left of the player to
// move and the game's total time; its two timers keep the total time and count the move clocks
// of timed classic and Duplicate games down, and a local player whose time runs out loses the
// turn.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"
#include "view/view_services.h"

class CGame;

constexpr int kClockPanelDialog = 1514;
constexpr UINT kTotalTimeTimer = 1;
constexpr UINT kMoveClockTimer = 2;
constexpr UINT kClockTimerPeriod = 250;
// A clock starts at its first tick, which counts as this many milliseconds.
constexpr int32_t kClockFirstTick = 26;
// The clock turns red and blinks below this many milliseconds.
constexpr int32_t kClockWarning = 30000;

void CreateClockPanel(HWND mainWindow, HINSTANCE instance);
INT_PTR CALLBACK ClockPanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// One tick of each timer on a game (the current one for the panel): true when the tick changed
// the total time.
bool TickTotalTime(CGame* game);
// What a move-clock tick asks to redraw.
enum class ClockRedraw { None, Clock, Panel };
ClockRedraw TickMoveClock(CGame* game);
// The clock text the panel shows now ("%02d:%02d", "" for none): the time left of the player to
// move (or, viewing the history, the time stored with the move at the cursor); a computer's turn
// and an untimed game show none, and below 30 s the text blinks twice a second.
struct ClockText {
    char text[16];
    bool warning; // below 30 s: red
};
ClockText FormatMoveClock(CGame* game);
