// The clock panel and the move clocks.
#include "view/clock_panel.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/history_record.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/turn_classic.h"
#include "platform/win32/clock.h"
#include "shell/network_mode.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/skin_setup.h"
#include "view/panel_frame.h"

namespace {

// The bands of the two clocks' texts, across the whole panel: a text wider than the space the
// labels leave it is still redrawn whole.
constexpr int kTotalTimeTop = 102, kTotalTimeBottom = 118;
// The texts are drawn from y 42 and y 104, inside this band and the one for the total time. If a
// text is moved or its font grows, its band has to follow, or the timers leave parts of old digits
// behind.
constexpr int kClockTop = 20, kClockBottom = 70;
// With the centred alignment set in PaintClock, x is the middle of the text and y its top.
constexpr POINT kClockAt = {68, 42};
constexpr POINT kTurnAt = {68, 15};
constexpr POINT kTotalAt = {68, 104};
constexpr int32_t kBlinkHalfPeriod = 500;

// The background is erased too: the texts are drawn transparently, so new digits would otherwise
// lie over the old ones.
void InvalidateBand(HWND panel, int top, int bottom) {
    RECT band;
    GetClientRect(panel, &band);
    band.top = top;
    band.bottom = bottom;
    InvalidateRect(panel, &band, TRUE);
}

// Gives 3723000 ms as "01:02:03": 3723 s is 1 hour, 62 % 60 = 2 minutes and 3 seconds. Negative
// times become zero, and hours run on past 24.
void FormatHours(int32_t ms, char* text, size_t size) {
    if (ms < 0) ms = 0;
    int32_t s = ms / 1000;
    std::snprintf(text, size, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

bool IsTimedTurn(const CGame* game) {
    return game->m_bTimed && (game->m_nGameType == kGameClassic || game->m_nGameType == kGameDuplicate);
}

} // namespace

bool TickTotalTime(CGame* game) {
    // While the clocks are held (a box is up) the total time shown stands still too.
    if (!game || game->m_nState != kGamePlaying || game->m_bClockStopped) return false;
    DWORD now = GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps. A start tick of 0 means the
    // game has not begun and gives 0.
    game->m_nElapsedTime =
        game->m_nStartTick ? static_cast<int32_t>(now - game->m_nStartTick - static_cast<DWORD>(game->m_nPausedTime)) : 0;
    FormatHours(game->m_nElapsedTime, game->m_szDuration, sizeof game->m_szDuration);
    return true;
}

ClockRedraw TickMoveClock(CGame* game) {
    if (!game || !IsTimedTurn(game) || game->m_nState != kGamePlaying || game->m_bClockStopped)
        return ClockRedraw::None;
    CPlayer* p = game->CurrentPlayer();
    // A move result already set stops the clock, so a turn that has been lost is not forfeited
    // again on the next tick.
    if (!p || p->m_nMoveResult != kMoveResultNone) return ClockRedraw::None;
    bool perGame = game->m_nTimingMode == kTimingGameTime;
    int32_t allowance = perGame ? game->m_nGameTime : game->m_nTurnTime;
    DWORD now = GetTickCount();
    int32_t elapsed;
    // A clock still equal to its allowance has not started. The first tick takes 26 ms off, so
    // 60000 becomes 59974 and the next tick takes the other branch.
    if (p->m_nClock == allowance) {
        // The clock starts: the mark is the negative tick, so mark + now stays right across the
        // tick count's wrap at 2^32.
        p->m_nElapsed = static_cast<int32_t>(0u - now);
        elapsed = kClockFirstTick;
    } else {
        // Measured from the mark and not added up tick by tick, so late ticks lose no time:
        // started at tick 5000, the mark is -5000, and at tick 15000 the elapsed time is 10000.
        elapsed = static_cast<int32_t>(static_cast<DWORD>(p->m_nElapsed) + now);
    }
    p->m_nClock = allowance - elapsed;
    // Exactly 0 still counts as time left; the time is over only below it.
    if (p->m_nClock >= 0) return ClockRedraw::Clock;
    // A time per move stops at 0, while a game time keeps how far it was overrun.
    if (!perGame) p->m_nClock = 0;
    bool network = g_iNetMode == kNetworkLocal || g_iNetMode == kNetworkOnline;
    if (network && game->IsRemote(p)) {
        // A peer's time is its own machine's to judge: wait for its move.
        p->m_nClock = kClockFirstTick;
    } else {
        // Set before the turn is forfeited, since the forfeit clears it.
        p->m_bForfeitPending = 1;
        ForfeitTurn(game, 1);
        // Only a game time that runs out counts towards the end of the game.
        if (perGame) p->m_bClockExpired = 1;
    }
    return ClockRedraw::Panel;
}

ClockText FormatMoveClock(CGame* game) {
    ClockText clock = {};
    CPlayer* p = game ? game->CurrentPlayer() : nullptr;
    if (!p || !game->m_bTimed || game->IsComputer(p)) return clock;
    int32_t t = p->m_nClock;
    if (game->m_nState == kGamePaused) {
        // While paused the time comes from the record at the history cursor, not from the running
        // clock; without a record it is 0.
        const HistoryRecord* r = GetCurrentHistoryRecord(game);
        t = r ? r->m_nPlayerClock : 0;
    }
    if (t < 0) t = 0;
    clock.warning = t < kClockWarning;
    // The text shows in even half seconds only: 29000 / 500 = 58 shows "00:29", 28500 / 500 = 57
    // shows nothing.
    if (!clock.warning || (t / kBlinkHalfPeriod) % 2 == 0)
        std::snprintf(clock.text, sizeof clock.text, "%02d:%02d", t / 60000, t % 60000 / 1000);
    return clock;
}

namespace {

void DrawAt(HDC dc, POINT at, const char* text, HFONT font, COLORREF colour) {
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, colour);
    TextOutA(dc, at.x, at.y, text, static_cast<int>(std::strlen(text)));
    // Puts the earlier font back, so the skin's font does not stay selected in the device context.
    SelectObject(dc, old);
}

void PaintClock(HDC dc) {
    CGame* game = GetCurrentGame();
    if (!game) return;
    // The palette has to be selected and realized before drawing, because the PALETTERGB colours
    // are matched against it.
    if (HPALETTE palette = GetProgramPalette()) {
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    ClockText clock = FormatMoveClock(game);
    DrawAt(dc, kClockAt, clock.text, SkinFont4, clock.warning ? RGB(255, 0, 0) : PALETTERGB(1, 128, 1));
    char text[32];
    std::snprintf(text, sizeof text, "%d", game->m_nRound);
    DrawAt(dc, kTurnAt, text, SkinFont4, PALETTERGB(128, 1, 1));
    if (game->m_nState == kGamePaused) {
        const HistoryRecord* r = GetCurrentHistoryRecord(game);
        FormatHours(r ? r->m_nMoveClock : 0, text, sizeof text);
    } else {
        std::snprintf(text, sizeof text, "%s", game->m_szDuration);
    }
    DrawAt(dc, kTotalAt, text, SkinFont0, PALETTERGB(128, 1, 1));
}

} // namespace

INT_PTR CALLBACK ClockPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // The frame code sees each message first, and what it handles does not reach the switch.
    if (HandlePanelFrame(panel, PANE_CLOCK, message, wParam, lParam, true)) return 0;
    switch (message) {
    case WM_INITDIALOG:
        OpenPanelFrame(panel, PANE_CLOCK, 0);
        // At 250 ms a tick, each half second of the blinking gets about two ticks, so neither
        // phase is skipped in normal running.
        SetTimer(panel, kTotalTimeTimer, kClockTimerPeriod, nullptr);
        SetTimer(panel, kMoveClockTimer, kClockTimerPeriod, nullptr);
        return 0;
    case WM_TIMER: {
        CGame* game = GetCurrentGame();
        if (wParam == kTotalTimeTimer) {
            if (TickTotalTime(game)) InvalidateBand(panel, kTotalTimeTop, kTotalTimeBottom);
        } else if (wParam == kMoveClockTimer) {
            ClockRedraw redraw = TickMoveClock(game);
            if (redraw == ClockRedraw::Clock) InvalidateBand(panel, kClockTop, kClockBottom);
            if (redraw == ClockRedraw::Panel) InvalidateRect(panel, nullptr, TRUE);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(panel, &ps);
        PaintClock(dc);
        EndPaint(panel, &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        // The labels stand on the panel's own background.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // The hollow brush leaves the background behind the labels unpainted.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_DESTROY:
        KillTimer(panel, kTotalTimeTimer);
        KillTimer(panel, kMoveClockTimer);
        return 0;
    default: return 0;
    }
}

void CreateClockPanel(HWND parent, HINSTANCE instance) {
    if (!parent || !instance) return;
    // The handle is not kept: later calls reach the panel through its pane slot, as
    // RedrawClockPanel does.
    CreateDialogParamA(instance, MAKEINTRESOURCEA(kClockPanelDialog), parent, ClockPanelProc, 0);
}

void RedrawClockPanel() {
    RedrawPanelIfVisible(PANE_CLOCK);
}
