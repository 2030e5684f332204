// The clock panel on the driven clock: the total time, the move clocks per move and per game,
// the lost turn when a clock runs out (once), a peer's clock, the hold, the history's times,
// the tick count's wrap at 2^32, and the panel drawn headless.
#include "view/clock_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/move_history.h"
#include "core/turn_classic.h"
#include "netplay/session.h"
#include "platform/win32/clock.h"
#include "view/panel_test_support.h"

namespace {

// Runs the move clocks and the total time on a tick count moved by hand, so elapsed times come out
// to the millisecond. Most tests need no window: they set an allowance, advance the tick count,
// call the tick functions and check the player's clock, the text and the redraw asked for. The
// last two create the panel itself, let its timers fire by pumping messages and look at the
// pixels. The manual clock and the network mode are global, so both are put back after each test.
class ClockPanelTest : public panel_test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        ClockSetManual(TRUE);
        game->m_nPlayerCount = 2;
        game->m_nGameType = kGameClassic;
        game->m_nState = kGamePlaying;
        game->m_bTimed = 1;
        game->m_nPlayerToMove = 1;
        game->m_pCurrentPlayer = game->m_pPlayers[1];
        game->m_nRound = 3;
    }
    void TearDown() override {
        g_iNetMode = kNetworkNone;
        ClockSetManual(FALSE);
        PanelFixture::TearDown();
    }
    // Setting the mover's clock to the allowance is what marks it as not started, so the next tick
    // becomes its first. PerGame does the same with the game time.
    void PerMove(int32_t ms) {
        game->m_nTimingMode = 2;
        game->m_nTurnTime = ms;
        Mover()->m_nClock = ms;
    }
    void PerGame(int32_t ms) {
        game->m_nTimingMode = 1;
        game->m_nGameTime = ms;
        Mover()->m_nClock = ms;
    }
    // Goes by index and not through CurrentPlayer, so checks made after a lost turn still look at
    // player 1 whoever is to move then.
    CPlayer* Mover() { return game->m_pPlayers[1]; }
    // Ticks the move clock every 250 ms for ms.
    void Run(int32_t ms) {
        // Advances in whole ticks: 10000 ms are 40 ticks, and a length that is no multiple of 250
        // is rounded up.
        for (int32_t t = 0; t < ms; t += kClockTimerPeriod) {
            ClockAdvance(kClockTimerPeriod);
            TickMoveClock(game);
        }
    }
};

TEST_F(ClockPanelTest, TheFirstTickStartsTheClockOnce) {
    PerMove(60000);
    EXPECT_EQ(TickMoveClock(game), ClockRedraw::Clock);
    EXPECT_EQ(Mover()->m_nClock, 60000 - kClockFirstTick) << "no longer the allowance, so it starts once";
    // 59974 ms are cut to whole seconds, not rounded.
    EXPECT_STREQ(FormatMoveClock(game).text, "00:59");
    ClockAdvance(10000);
    TickMoveClock(game);
    // Elapsed time counts from the mark set at the first tick, so 10 s later exactly 10000 ms are
    // gone; the 26 ms of that tick are not added on top.
    EXPECT_EQ(Mover()->m_nClock, 50000);
    EXPECT_STREQ(FormatMoveClock(game).text, "00:50");
    EXPECT_FALSE(FormatMoveClock(game).warning);
}

TEST_F(ClockPanelTest, APerMoveClockBlinksRedThenLosesTheTurnOnce) {
    services::MakeRoomGrids(15, 7);
    PerMove(30000);
    TickMoveClock(game);
    EXPECT_TRUE(FormatMoveClock(game).warning) << "red from 00:29";
    // Twice a second the text goes and comes back: it is shown in the even half seconds.
    EXPECT_STREQ(FormatMoveClock(game).text, "") << "29 974 ms";
    // The steps add up from the first tick, so the clock stands at 29000, 28500 and 28000 ms,
    // which are half seconds 58, 57 and 56.
    const struct {
        DWORD advance;
        const char* text;
    } blink[] = {{1000, "00:29"}, {500, ""}, {500, "00:28"}};
    for (const auto& b : blink) {
        ClockAdvance(b.advance);
        TickMoveClock(game);
        EXPECT_STREQ(FormatMoveClock(game).text, b.text) << Mover()->m_nClock;
    }
    // 28000 ms are left, which 112 ticks use up exactly. The 113th takes the clock below 0 and the
    // turn is lost; the remaining ticks must change nothing for this player.
    Run(30000);
    EXPECT_EQ(Mover()->m_nMoveResult, kMoveResultTurnLost);
    EXPECT_EQ(Mover()->m_nClock, 0);
    EXPECT_EQ(Mover()->m_bForfeitPending, 0) << "the lost turn clears it";
    EXPECT_EQ(Mover()->m_bClockExpired, 0) << "a move's time is not the game's";
    int32_t clock = Mover()->m_nClock;
    Run(5000);
    EXPECT_EQ(Mover()->m_nClock, clock) << "a move result stops the clock";
    EXPECT_EQ(TickMoveClock(game), ClockRedraw::None);
}

TEST_F(ClockPanelTest, AGameClockThatRunsOutMarksThePlayerExpired) {
    services::MakeRoomGrids(15, 7);
    PerGame(60000);
    TickMoveClock(game);
    // The full allowance after the first tick brings the clock to exactly 0, and one more
    // millisecond decides it.
    ClockAdvance(60000);
    EXPECT_EQ(TickMoveClock(game), ClockRedraw::Clock) << "at 0 the time is not yet over";
    ClockAdvance(1);
    EXPECT_EQ(TickMoveClock(game), ClockRedraw::Panel);
    // A game time that runs out gives a different result from a time per move, which ends in
    // kMoveResultTurnLost.
    EXPECT_EQ(Mover()->m_nMoveResult, kMoveResultTimeOver);
    EXPECT_EQ(Mover()->m_bClockExpired, 1);
    EXPECT_LT(Mover()->m_nClock, 0) << "the time over is kept";
    // The clock is at -1 here. It is taken as 0 for display, and half second 0 is even, so the
    // zeros are shown and not blinked away.
    EXPECT_STREQ(FormatMoveClock(game).text, "00:00");
    EXPECT_TRUE(FormatMoveClock(game).warning);
}

TEST_F(ClockPanelTest, APeersClockIsLeftToItsOwnMachine) {
    services::MakeRoomGrids(15, 7);
    // Both are needed for the peer's branch: a network mode and a remote player to move.
    g_iNetMode = kNetworkLocal;
    Mover()->m_nKind = kPlayerRemote;
    PerMove(30000);
    TickMoveClock(game);
    // The peer's clock is one second over, enough for a local player to lose the turn.
    ClockAdvance(31000);
    EXPECT_EQ(TickMoveClock(game), ClockRedraw::Panel);
    EXPECT_EQ(Mover()->m_nMoveResult, kMoveResultNone) << "the peer's move is waited for";
    EXPECT_EQ(Mover()->m_nClock, kClockFirstTick);
}

TEST_F(ClockPanelTest, NothingRunsWhenTheClockMayNot) {
    // Each entry breaks a single condition of an otherwise running clock, so a failure names the
    // check that was missed.
    const struct {
        const char* what;
        void (*set)(CGame*);
    } cases[] = {
        {"held by a dialog", [](CGame* g) { g->m_bClockStopped = 1; }},
        {"untimed", [](CGame* g) { g->m_bTimed = 0; }},
        {"paused", [](CGame* g) { g->m_nState = kGamePaused; }},
        {"a CrossAgrams game", [](CGame* g) { g->m_nGameType = kGameCrossAgrams; }},
        {"a move made", [](CGame* g) { g->CurrentPlayer()->m_nMoveResult = kMoveResultWord; }},
    };
    for (const auto& c : cases) {
        // Everything a case may have changed is set back first, because the cases share one game.
        PerMove(30000);
        game->m_bClockStopped = 0;
        game->m_bTimed = 1;
        game->m_nState = kGamePlaying;
        game->m_nGameType = kGameClassic;
        Mover()->m_nMoveResult = kMoveResultNone;
        c.set(game);
        EXPECT_EQ(TickMoveClock(game), ClockRedraw::None) << c.what;
        // The clock must still equal its allowance. Had it started, it would stand at 29974, and
        // the player would be charged for time in which no clock runs.
        EXPECT_EQ(Mover()->m_nClock, 30000) << c.what;
    }
    EXPECT_EQ(TickMoveClock(nullptr), ClockRedraw::None);
}

// Boxes over the game hold both clocks: what they show stands still while a box is up, and
// once the last is closed they go on from there, the time held not counted.
TEST_F(ClockPanelTest, TheClocksStandStillWhileBoxesHoldThem) {
    PerMove(120000);
    game->m_nStartTick = GetTickCount();
    game->m_nPausedTime = 0;
    Run(10000);
    TickTotalTime(game);
    // The first of the 40 ticks starts the clock, so 39 ticks or 9750 ms have gone and 110250 ms
    // are left, shown as "01:50".
    ASSERT_STREQ(FormatMoveClock(game).text, "01:50");
    ASSERT_STREQ(game->m_szDuration, "00:00:10");
    game->HoldClocks();
    Run(30000);
    // Holds are counted, not just switched on: two holds need two releases before the clocks run
    // again.
    game->HoldClocks(); // a box opened from the first
    Run(30000);
    game->ReleaseClocks();
    EXPECT_EQ(game->m_bClockStopped, 1) << "the first box still holds them";
    // With the one second here the clocks have been held for 61 s in all, none of which may appear
    // in either time.
    Run(1000);
    EXPECT_FALSE(TickTotalTime(game));
    EXPECT_STREQ(FormatMoveClock(game).text, "01:50");
    EXPECT_STREQ(game->m_szDuration, "00:00:10");
    game->ReleaseClocks();
    EXPECT_EQ(game->m_bClockStopped, 0);
    // The tick comes before the check on purpose: it recomputes the clock from its mark, so it
    // would show the held time if the release had not allowed for it.
    TickMoveClock(game);
    TickTotalTime(game);
    EXPECT_STREQ(FormatMoveClock(game).text, "01:50") << "the minute held is not counted";
    EXPECT_STREQ(game->m_szDuration, "00:00:10");
    Run(5000);
    TickTotalTime(game);
    EXPECT_STREQ(FormatMoveClock(game).text, "01:45");
    EXPECT_STREQ(game->m_szDuration, "00:00:15");
}

TEST_F(ClockPanelTest, AHoldGivesTheFlagBackAsItFoundIt) {
    const struct {
        const char* what;
        uint8_t flagBefore;
        int state;
        bool startedMeanwhile; // a game (re)started from the box
    } cases[] = {
        {"a game under way", 0, kGamePlaying, false},
        {"held already (a set-up dialog)", 1, kGamePlaying, false},
        {"no game under way", 0, kGameIdle, false},
        {"a game started from the box", 0, kGameIdle, true},
    };
    for (const auto& c : cases) {
        PerMove(120000);
        game->m_nState = c.state;
        game->m_nStartTick = GetTickCount();
        game->m_nPausedTime = 0;
        game->m_bClockStopped = c.flagBefore;
        // A zero mark stands for a clock that has not started; shifting it by the time held would
        // give it a false start.
        Mover()->m_nElapsed = 0;
        game->HoldClocks();
        EXPECT_EQ(game->m_bClockStopped, 1) << c.what;
        // This minute and the second below make up the 61000 ms that the first two cases expect as
        // paused time.
        ClockAdvance(60000);
        if (c.startedMeanwhile) {
            game->m_nState = kGamePlaying;
            // The new start tick already lies after most of the hold, so adding the held time
            // would take it off a game that never ran through it.
            game->m_nStartTick = GetTickCount();
            game->m_bClockStopped = 0; // as the set-up's end lets the clocks go
        }
        ClockAdvance(1000);
        game->ReleaseClocks();
        // In the last case the flag was cleared while the hold was on, and the release must not
        // set it again.
        EXPECT_EQ(game->m_bClockStopped, c.flagBefore) << c.what;
        // The flag before the hold plays no part here: a game under way gets its held time back
        // even if its clocks had been stopped already.
        bool given = c.state == kGamePlaying && !c.startedMeanwhile;
        EXPECT_EQ(game->m_nPausedTime, given ? 61000 : 0) << c.what;
        EXPECT_EQ(Mover()->m_nElapsed, 0) << c.what << ": a clock that has not started is left alone";
    }
    game->ReleaseClocks();
    EXPECT_EQ(game->m_bClockStopped, 0) << "a release without a hold changes nothing";
}

TEST_F(ClockPanelTest, TheClockRunsRightAcrossTheTickCountsWrap) {
    // This is 2^32 - 1000, so the mark, its negative, is 1000. After 3000 ms the tick count has
    // wrapped to 2000, and 1000 + 2000 gives the 3000 ms elapsed.
    ClockSetTickCount(0xFFFFFFFFull - 999); // 1 s before the wrap
    PerMove(60000);
    TickMoveClock(game);
    ClockAdvance(3000); // 2 s past it
    TickMoveClock(game);
    EXPECT_EQ(Mover()->m_nClock, 57000);
    EXPECT_LT(GetTickCount(), 3000u) << "the tick count did wrap";
}

TEST_F(ClockPanelTest, TheTotalTimeLeavesThePausesOut) {
    game->m_nStartTick = GetTickCount();
    game->m_nPausedTime = 0;
    ClockAdvance(3723000); // 1 h 2 min 3 s
    EXPECT_TRUE(TickTotalTime(game));
    EXPECT_EQ(game->m_nElapsedTime, 3723000);
    EXPECT_STREQ(game->m_szDuration, "01:02:03");
    // 3 s of pause leave 3720 s, which is 1 hour and 2 minutes exactly.
    game->m_nPausedTime = 3000;
    TickTotalTime(game);
    EXPECT_STREQ(game->m_szDuration, "01:02:00");
    game->m_nStartTick = 0;
    TickTotalTime(game);
    EXPECT_STREQ(game->m_szDuration, "00:00:00") << "before the start";
    game->m_nState = kGamePaused;
    EXPECT_FALSE(TickTotalTime(game));
}

TEST_F(ClockPanelTest, AComputersTurnShowsNoClockAndTheHistoryItsOwnTimes) {
    // The clock holds a full minute, so the empty text comes from the player's kind and not from a
    // missing time.
    PerMove(60000);
    game->m_pPlayers[1]->m_nKind = kPlayerComputer;
    EXPECT_STREQ(FormatMoveClock(game).text, "");
    game->m_pPlayers[1]->m_nKind = kPlayerHuman;
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    // The stored time differs from the live 60000 ms, so the text below shows which of the two was
    // used.
    GetHistoryRecordAt(game, 1)->m_nPlayerClock = 45000;
    GoToHistoryRecord(game, 1);
    // The stored times are used only while the game is paused; in play the cursor in the history
    // has no effect on the clock.
    game->m_nState = kGamePaused;
    EXPECT_STREQ(FormatMoveClock(game).text, "00:45");
}

TEST_F(ClockPanelTest, ThePanelsTimersDriveTheClocks) {
    services::MakeRoomGrids(15, 7);
    CreateClockPanel(main, Instance());
    HWND panel = Show(PANE_CLOCK, 40, 40);
    ASSERT_NE(panel, nullptr);
    PerMove(120000);
    game->m_nStartTick = GetTickCount();
    game->m_nPausedTime = 0;
    // The platform's timers fire as the driven clock moves and the panel's queue is pumped.
    for (int i = 0; i < 8; ++i) {
        ClockAdvance(kClockTimerPeriod);
        // Pumped after every step, so each timer gets its turn at every 250 ms and the ticks can
        // be counted.
        skin_test::PumpMessages();
    }
    EXPECT_EQ(Mover()->m_nClock, 120000 - 7 * 250) << "started at the first tick, seven ticks ago";
    // The total time runs from the start tick and has the full 2000 ms, while the move clock began
    // only at the first timer tick, 250 ms later.
    EXPECT_STREQ(game->m_szDuration, "00:00:02");
    Snapshot(panel, "clock");
    // The colour is the one PaintClock gives a clock with time to spare.
    EXPECT_TRUE(HoldsColour(panel, RECT{32, 30, 110, 66}, 0x018001, 60)) << "a green clock";
    // 20000 ms fall in half second 40, an even one, so the red text is in its visible phase when
    // the picture is taken.
    Mover()->m_nClock = 20000;
    Snapshot(panel, "clock_warning");
    EXPECT_TRUE(HoldsColour(panel, RECT{32, 30, 110, 66}, 0xFF0000, 60)) << "a red clock below 30 s";
    KillTimer(panel, kTotalTimeTimer);
}

// What the timers redraw covers the whole text of each clock: a clock whose first digit
// changes ("10:00", then "09:58") looks after the timers' redraws as a whole redraw draws it.
TEST_F(ClockPanelTest, TheTimersRedrawTheWholeTextOfTheClocks) {
    services::MakeRoomGrids(15, 7);
    CreateClockPanel(main, Instance());
    HWND panel = Show(PANE_CLOCK, 40, 40);
    ASSERT_NE(panel, nullptr);
    PerGame(600000);
    game->m_nStartTick = GetTickCount() - 9 * 3600000; // "09:00:00" of play, then "10:00:00"
    // The negative pause adds 3598 s to the 9 hours, so play stands at 09:59:58 and the 2 s run
    // below carry it to "10:00:00", changing every digit.
    game->m_nPausedTime = -3598000;
    Snapshot(panel, "clock_ten_minutes");
    for (int i = 0; i < 8; ++i) {
        ClockAdvance(kClockTimerPeriod);
        skin_test::PumpMessages();
    }
    // Seven ticks after the first leave 598250 ms, so the text has gone from "10:00" to "09:58"
    // through the timers' redraws alone.
    ASSERT_STREQ(FormatMoveClock(game).text, "09:58");
    ASSERT_STREQ(game->m_szDuration, "10:00:00");
    UserComposeScreen();
    RECT r;
    GetWindowRect(panel, &r);
    std::vector<DWORD> redrawn((size_t)(r.right - r.left) * (r.bottom - r.top));
    // The screen is copied before the second snapshot, since that one draws the panel whole and
    // would cover up anything the timers had left.
    ScreenCopyOut(&r, redrawn.data(), r.right - r.left);
    DisplaySavePng(
        (std::filesystem::path(LEXADORE_BINARY_DIR) / "test_output" / "panels" / "clock_ticked.png")
            .string()
            .c_str(),
        &r);
    std::vector<DWORD> whole = Snapshot(panel, "clock_whole");
    // The loop below indexes both pictures by one size, so they have to match first.
    ASSERT_EQ(redrawn.size(), whole.size());
    int differ = 0;
    for (size_t i = 0; i < whole.size(); ++i) differ += redrawn[i] != whole[i];
    EXPECT_EQ(differ, 0) << "pixels left of the earlier texts";
    KillTimer(panel, kTotalTimeTimer);
    KillTimer(panel, kMoveClockTimer);
}

} // namespace
