// The classic turn step on a driven clock: a human command committed and passed on in the same
// tick, the computer's delays, passes that end the game and the final scores.
#include "core/turn_classic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/move_packet.h"
#include "core/move_tree.h"
#include "core/room_grids.h"
#include "core/score_sheet.h"
#include "core/tile_codes.h"
#include "core/word_graph.h"
#include "netplay/session.h"
#include "platform/gravik/scene.h"
#include "platform/motiva/motiva.h"
#include "platform/pixandor/pixandor.h"
#include "platform/win32/clock.h"
#include "play/in_game_tools.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "testing/doubles_turns.h"
#include "testing/service_doubles.h"
#include "view/board_pick.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/rooms.h"
#include "view/solve_panel.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"
#include "testing/net_test_session.h"

using game_test::GameFixture;

namespace {

// The base game with a clock the tests move by hand. Each test starts at tick 100000 with a
// running game, no pending command and a history that holds its start entry.
class ClassicStepTest : public GameFixture {
protected:
    void SetUp() override {
        // The committed words are judged against the build's English dictionary.
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        ASSERT_TRUE(SelectDictionary(0));
        // The clock is taken over before the game starts, so no tick passes during a test unless
        // ClockAdvance is called.
        ClockSetManual(TRUE);
        ClockSetTickCount(100000);
        // The command and the exchange marker are globals, so a value left by an earlier test has
        // to be cleared here.
        SetPendingCommand(nullptr);
        g_bExchangeMarker = false;
        game->StartGame();
        ResetHistory(game);
        // Records the start of the game without a move. Every history count below includes it, so
        // a count of 2 means one turn played.
        RecordPlayedMove(game, nullptr, nullptr);
        // The computer's delay is counted from this tick, which makes the advances in the tests
        // exact.
        g_nLastMoveTick = GetTickCount();
    }
    void TearDown() override {
        ClockSetManual(FALSE);
        GameFixture::TearDown();
    }
};

// The command a placement reader leaves: the word "cab" from the centre, scored by hand.
void PlayCab(CGame* game) {
    // Stands in for the reading of the board grid: it fills the current move and its outcome
    // directly, and sets a rack that holds the letters c, a and b so that they can be taken off
    // it.
    CPlayer* p = game->CurrentPlayer();
    p->SetRack("cabdefg");
    MoveRecord& m = p->m_CurrentMove;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    std::strcpy(m.m_szWord, "cab");
    m.m_nLength = 3;
    m.m_nColumn = 7;
    m.m_nRow = 7;
    m.m_nDirection = kAcross;
    m.m_nScore = 14; // (3 + 1 + 3) x 2 on the centre's double word
    p->m_nMoveScore = 14;
    p->m_nMoveResult = kMoveResultWord;
}

// Leaves the outcome directly instead of going through PassCommand, so no question box has to be
// answered.
void PassNow(CGame* game) {
    game->CurrentPlayer()->m_nMoveResult = kMoveResultPass;
}

// A player's rack set to letters taken out of the bag.
void LayRack(CPlayer* p, const char* letters) {
    // The old rack goes back first so its letters can be drawn again, and the new letters leave
    // the bag, which keeps the tile count true. The turn-start copy is set as well, because the
    // history tests compare against it.
    CGame* game = p->Game();
    p->ReturnRackToBag();
    ASSERT_TRUE(game->m_Bag.TakeTiles(letters, static_cast<int>(std::strlen(letters)), game)) << letters;
    p->SetRack(letters);
    std::memcpy(p->m_RackAtTurnStart, p->m_Rack, kRackBufferSize);
}

TEST_F(ClassicStepTest, HumanWordIsCommittedAndTheTurnPassesInTheSameTick) {
    game->m_pPlayers[2]->m_nKind = kPlayerComputer;
    // Counted before the word, so that the refill can be checked as exactly three tiles fewer.
    int tilesBefore = game->m_Bag.m_nTilesLeft;
    // An open turn without a command: HumanTurn finds no outcome and returns before anything is
    // recorded.
    EXPECT_EQ(StepClassicGame(game), 1);
    EXPECT_EQ(game->m_nPlayerToMove, 1) << "nothing happens without a command";
    SetPendingCommand(PlayCab);
    EXPECT_EQ(StepClassicGame(game), 1);
    EXPECT_EQ(PeekPendingCommand(), nullptr);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, 14);
    // Squares are numbered row * 16 + column, so the c is at 7 * 16 + 7 = 119 and the b two
    // columns on, at 121.
    EXPECT_EQ(game->m_Board[7 * 16 + 7], 'c');
    EXPECT_EQ(game->m_Board[7 * 16 + 9], 'b');
    // The start entry and the word. The score is read back from the record as well as from the
    // player, so both must agree.
    EXPECT_EQ(GetHistoryCount(game), 2);
    EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Scores[0], 14);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTiles, 7);
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, tilesBefore - 3) << "three tiles drawn for the three played";
    EXPECT_EQ(game->m_nPlayerToMove, 2);
}

TEST_F(ClassicStepTest, ComputerWaitsThenTheTurnPassesAfterItsMove) {
    game->m_pPlayers[1]->m_nKind = kPlayerComputer;
    // The tick is now exactly 2700 after the turn began, and the comparison is strict, so one more
    // millisecond is needed.
    ClockAdvance(kComputerMoveDelay);
    StepClassicGame(game);
    EXPECT_EQ(GetHistoryCount(game), 1) << "no move at exactly 2700 ms";
    ClockAdvance(1);
    StepClassicGame(game);
    EXPECT_EQ(GetHistoryCount(game), 2) << "the computer's turn is recorded";
    EXPECT_NE(game->m_pPlayers[1]->m_nMoveResult, kMoveResultNone);
    // The move has been made but the turn has not passed: m_nMoveResult now holds the outcome and
    // the second delay begins.
    EXPECT_EQ(game->m_nPlayerToMove, 1);
    // Exactly 1000 ms after the move, again one short of what the strict comparison asks for.
    // Counted from the start of the turn, the ticks tried are 2700, 2701, 3701 and 3702.
    ClockAdvance(kTurnPassDelay);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nPlayerToMove, 1) << "the turn passes only after more than 1000 ms";
    ClockAdvance(1);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nPlayerToMove, 2);
    // AdvanceTurn must clear the new player's outcome, or the next tick would take it for a
    // finished turn.
    EXPECT_EQ(game->m_pPlayers[2]->m_nMoveResult, kMoveResultNone);
}

TEST_F(ClassicStepTest, PassesOfBothPlayersTwiceEndTheGame) {
    // Indexed by player number, so entry 0 stays unused.
    int32_t totals[3];
    // Two players passing twice each. The state is checked before each pass, so it must be the
    // fourth one that ends the game and not an earlier one.
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(game->m_nState, kGamePlaying);
        SetPendingCommand(PassNow);
        StepClassicGame(game);
    }
    EXPECT_EQ(game->m_nState, kGameIdle);
    // The start entry and four passes.
    EXPECT_EQ(GetHistoryCount(game), 5);
    // The racks' values were taken off once.
    for (int i = 1; i <= 2; ++i) totals[i] = -game->m_pPlayers[i]->RackValue(g_GameRules.m_LetterValues);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(game->m_pPlayers[i]->m_nTotal, totals[i]);
    // The step has already settled the scores when the game ended, so a second call must leave the
    // totals alone.
    game->SettleFinalScores();
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(game->m_pPlayers[i]->m_nTotal, totals[i]);
    char text[256];
    FormatFinalScores(game, text, sizeof text);
    EXPECT_NE(std::strstr(text, " a fait "), nullptr);
}

// The exchange itself sets only the marker and no outcome; HumanTurn has to turn the marker into a
// pass. From the rack "abcdefg" the letters given back are "ab".
void ExchangeTwo(CGame* game) {
    CPlayer* p = game->CurrentPlayer();
    char letters[3] = {p->m_Rack[0], p->m_Rack[1], 0};
    ASSERT_TRUE(p->ExchangeTiles(letters));
    g_bExchangeMarker = true; // as the exchange dialog leaves it
}

void ExchangeOne(CGame* game) {
    // The seventh tile, which is the n of "hijklmn".
    char letter[2] = {game->CurrentPlayer()->m_Rack[6], 0};
    ASSERT_TRUE(game->CurrentPlayer()->ExchangeTiles(letter));
    g_bExchangeMarker = true;
}

// An invalid word ends the turn without any exchange or pass, so it is recorded as a lost turn.
void LoseTheTurn(CGame* game) {
    game->CurrentPlayer()->m_nMoveResult = kMoveResultInvalidWord;
}

// A turn without a word is recorded as what it was: an exchange with its tiles and the rack it was
// made from, a pass, a lost turn; the move list says so, and so does the score sheet.
TEST_F(ClassicStepTest, TurnsWithoutAWordAreRecordedAsWhatTheyWere) {
    // Known racks let the move list and the score sheet be compared as whole strings.
    LayRack(game->m_pPlayers[1], "abcdefg");
    LayRack(game->m_pPlayers[2], "hijklmn");
    // One row per turn, in playing order. A null rack stands for one that cannot be written down
    // beforehand, since player 1 drew two tiles in the first turn. Only three of the four turns
    // count as passes, one fewer than the run that ends a game.
    const struct {
        GameCommand command;
        uint8_t kind;
        const char* letters; // of an exchange
        const char* rack;    // the mover's slot of the record
        const char* listed;
        const char* sheet;
    } turns[] = {
        {ExchangeTwo, kHistoryKindExchange, "ab", "abcdefg",
         "1- \xC9"
         "change de 2 lettres",
         "1\tabcdefg\t\xC9"
         "change : ab\t\t0"},
        {PassNow, kHistoryKindPass, "", "hijklmn", "2- Passe", "2\thijklmn\tPasse\t\t0"},
        {LoseTheTurn, kHistoryKindLostTurn, "", nullptr, "1- Tour perdu", nullptr},
        {ExchangeOne, kHistoryKindExchange, "n", "hijklmn",
         "2- \xC9"
         "change d'une lettre",
         "2\thijklmn\t\xC9"
         "change : n\t\t0"},
    };
    std::vector<std::string> expectedSheet;
    for (size_t t = 0; t < std::size(turns); ++t) {
        const auto& turn = turns[t];
        // Read before the step, while the player to move is still the one whose turn is recorded.
        std::string rack = turn.rack ? turn.rack : game->CurrentPlayer()->m_RackAtTurnStart;
        SetPendingCommand(turn.command);
        StepClassicGame(game);
        // Entry 1 is the start of the game, so the first turn is entry 2.
        int n = static_cast<int>(t) + 2;
        ASSERT_EQ(GetHistoryCount(game), n);
        HistoryRecord* r = GetHistoryRecordAt(game, n);
        EXPECT_EQ(r->m_nKind, turn.kind) << turn.listed;
        // The first byte is zero, so the record reads as having no word, while the letters of an
        // exchange are kept from the second byte on. A pass or a lost turn has an empty string
        // there too.
        EXPECT_EQ(r->m_Move.m_szWord[0], 0) << turn.listed << ": no word";
        EXPECT_STREQ(r->m_Move.m_szWord + 1, turn.letters) << turn.listed;
        // The record's racks are indexed from 0 and HistoryRecordPlayer counts from 1, hence the
        // subtraction.
        EXPECT_EQ(std::string(r->m_Racks[HistoryRecordPlayer(game, n) - 1]), rack) << turn.listed;
        char text[kMoveListTextSize];
        ASSERT_NE(GetMoveListText(game, n, text, sizeof text), nullptr);
        EXPECT_STREQ(text, turn.listed);
        expectedSheet.push_back(turn.sheet ? turn.sheet : "1\t" + rack + "\tTour perdu\t\t0");
    }
    std::string sheet = BuildScoreSheet(game);
    // The heading is 11 letters and a newline, so 12 characters on is the start of the first turn
    // line.
    size_t at = sheet.find("COMMENTAIRE\n") + 12;
    std::vector<std::string> lines;
    // Takes one line for each newline found; text after the last newline would not be collected.
    for (size_t end; (end = sheet.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(sheet.substr(at, end - at));
    EXPECT_EQ(lines, expectedSheet);
}

TEST_F(ClassicStepTest, ComputerWithAnEmptyRackSettlesTheScoresOnce) {
    game->m_pPlayers[1]->m_nKind = kPlayerComputer;
    // With an empty bag and an empty rack there is nothing to draw, so the computer has gone out
    // before it can move.
    game->m_Bag.Clear();
    game->m_pPlayers[1]->SetRack("");
    game->m_pPlayers[1]->m_nTotal = 50;
    // The q and the z are worth 10 each. Player 2 drops from 40 to 20 and the player who went out
    // gains the same 20, rising from 50 to 70. Settling twice would give 0 and 90.
    game->m_pPlayers[2]->SetRack("qz");
    game->m_pPlayers[2]->m_nTotal = 40;
    ClockAdvance(kComputerMoveDelay + 1);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nState, kGameIdle);
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, 20);
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, 70) << "the going-out bonus once";
    // The text the computer returns is not a pass and the game is no longer playing, so
    // ComputerTurn skips its recording branch and only the start entry remains.
    EXPECT_EQ(GetHistoryCount(game), 1) << "no pass is recorded for the player who went out";
    EXPECT_EQ(g_nPlayerWentOut, 1);
}

TEST_F(ClassicStepTest, RecordsAndDestruction) {
    // This record is made apart from the fixture's game, so the test destroys it itself.
    CGame* made = CreateGameRecord();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_nFlags, kGameFlagCreated);
    EXPECT_EQ(made->m_nState, kGameIdle);
    EXPECT_NE(made->m_pMoveTree, nullptr);
    // An all-zero identifier to compare against: a new record must have been given one of its own.
    static const GUID nil = {};
    EXPECT_NE(std::memcmp(&made->m_Guid, &nil, sizeof nil), 0);
    DestroyGameRecord(made);
    // Null is an ordinary argument for the step and for EndGame, answered by 0 and by null.
    EXPECT_EQ(StepClassicGame(nullptr), 0);
    EXPECT_EQ(EndGame(nullptr), nullptr);
}

// ---- The screen, the sounds and the end of the game

// The step in a room with its grids and real pane windows.
class ClassicScreenTest : public ClassicStepTest {
protected:
    // The base game comes first, then the doubles are reset, and the grids and the room exist
    // before the windows that show them are made.
    void SetUp() override {
        ClassicStepTest::SetUp();
        services::Reset();
        turn_services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        windows = std::make_unique<turn_services::PaneWindows>();
        view = std::make_unique<services::BoardViewWatch>();
        // Input starts disabled, so that a step that gives it back shows.
        EnableMainWindowInput(FALSE);
        // These names appear in the texts of the boxes that the tests compare.
        std::strcpy(game->m_pPlayers[1]->m_szName, "Anne");
        std::strcpy(game->m_pPlayers[2]->m_szName, "Bob");
        g_bWakeUpWanted = false;
    }
    // Undone from the outside in: the watch and the windows go before the room is left, and the
    // room is left before its grids are freed. A racks grid made by a test is deleted here, and
    // deleting a null one does nothing.
    void TearDown() override {
        view.reset();
        windows.reset();
        SetRackButtonState(kRackButtonsNone);
        delete game->m_pRacksGrid;
        game->m_pRacksGrid = nullptr;
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        services::Reset();
        g_bWakeUpWanted = false;
        ClassicStepTest::TearDown();
    }
    RoomContext* Room() { return GetRoomContext(GetCurrentRoom()); }
    static std::string RowOf(CTileGrid3D* grid, int row, int columns) {
        return turn_services::GridRow(grid, row, columns);
    }
    static int Count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    std::unique_ptr<turn_services::PaneWindows> windows;
    std::unique_ptr<services::BoardViewWatch> view;
};

TEST_F(ClassicScreenTest, AWordReloadsTheGridsAndRedrawsThePanelsForTheNextPlayer) {
    // A session stands ready: outside a network game the turn sends it nothing.
    net_test::StartTestSession(2, 0);
    // One row per player and one column per rack place; the step fills the rows that racksRow
    // reads below.
    game->m_pRacksGrid = new CTileGrid2D(2, 7);
    SetUserComment("Le premier coup");
    // Done just before the step, so that the redraws found afterwards come from the step itself.
    windows->Validate();
    SetPendingCommand(PlayCab);
    StepClassicGame(game);

    CTileGrid3D* board = Room()->boardGrid;
    EXPECT_EQ(board->CountTiles(), 3);
    // The five characters from column 6 show the word in columns 7 to 9 with an empty square on
    // each side.
    EXPECT_EQ(RowOf(board, 7, 16).substr(6, 5), "_cab_") << "the board grid holds the committed board";
    EXPECT_EQ(RowOf(Room()->rackGrid, 0, 7), std::string(game->m_pPlayers[2]->m_Rack, 7))
        << "the rack grid shows the next player's rack";
    std::string first(game->m_pPlayers[1]->m_Rack, 7), second(game->m_pPlayers[2]->m_Rack, 7);
    // Reads a row of the flat racks grid cell by cell, since RowOf works on the room's other kind
    // of grid.
    auto racksRow = [&](int row) {
        std::string s;
        for (int c = 0; c < 7; ++c)
            s += static_cast<char>(game->m_pRacksGrid->CellAt(PackCellPosition(row, c))->letter);
        return s;
    };
    EXPECT_EQ(racksRow(0), first) << "the refilled rack of the mover";
    EXPECT_EQ(racksRow(1), second) << "the new player's rack";
    EXPECT_EQ(windows->DictionaryText(), turn_services::SearchBoxText(second.c_str(), 7));
    EXPECT_TRUE(windows->Redrawn(PANE_PLAYER_1) && windows->Redrawn(PANE_PLAYER_1 + 1))
        << "the two player panels";
    for (int slot : {PANE_TURN, PANE_CLOCK, PANE_BAG}) EXPECT_TRUE(windows->Redrawn(slot)) << slot;
    // The order inside the step is what is tested: the move takes the user's comment when it is
    // recorded, and AdvanceTurn clears it afterwards.
    EXPECT_EQ(GetHistoryRecordAt(game, GetHistoryCount(game))->m_pComment, std::string("Le premier coup"))
        << "the comment goes with the move";
    EXPECT_EQ(windows->Comment(), "") << "and is cleared for the next one";
    EXPECT_TRUE(windows->InputEnabled()) << "the next human gets the input back";
    EXPECT_EQ(GetRackButtonState(), kRackButtonsNoTiles) << "the next human's buttons, no tile placed";
    ASSERT_FALSE(services::PlayedSounds().empty());
    // The next player's sound comes last, after any sound of the move itself, and is played once.
    EXPECT_EQ(services::PlayedSounds().back(), "SgpTour1.wav");
    EXPECT_EQ(Count(services::PlayedSounds(), "SgpTour1.wav"), 1);
    EXPECT_TRUE(windows->TakePosted(windows->panes[PANE_MENTOR], kMentorRefreshMessage));
    EXPECT_FALSE(windows->TakePosted(windows->board, WM_LBUTTONUP)) << "no wake-up asked for";
    EXPECT_TRUE(services::g_Shown.empty()) << "a word and a turn change show no box";
    EXPECT_TRUE(net_test::SentRecords().empty()) << "nothing is sent outside a network game";
    net_test::StopTestSession();
}

TEST_F(ClassicScreenTest, TheNextHumanGetsTheMentorAndTheWakeUpWhenAsked) {
    // What the mentor panel and the waiting window should receive for each setting. In the last
    // row the wake-up is still posted, because AdvanceTurn posts it before it looks at the
    // player's time.
    struct Case {
        bool alwaysShow, wakeUp, timeOver;
        int mentorFills, wakeUps;
    } cases[] = {
        {false, false, false, 0, 0},
        {true, false, false, 1, 0},
        {true, true, false, 1, 1},
        {true, true, true, 0, 1}, // a player whose time is over gets no mentor
    };
    for (const Case& c : cases) {
        services::g_Calls.clear();
        ResetMentorLists();
        windows->CheckAlwaysShow(c.alwaysShow);
        g_bWakeUpWanted = c.wakeUp;
        // Each case passes the turn once, so the player to come alternates between the two. The
        // time-over flag has to be set on that player before the step.
        CPlayer* next = game->CurrentPlayer()->m_nIndex == 1 ? game->m_pPlayers[2] : game->m_pPlayers[1];
        next->m_bTimeOver = c.timeOver;
        SetPendingCommand(PassNow);
        StepClassicGame(game);
        ASSERT_EQ(game->CurrentPlayer(), next);
        EXPECT_EQ(windows->MentorTops() > 0, c.mentorFills == 1) << c.alwaysShow << c.timeOver;
        // Counts the posted messages by draining them, which also leaves none over for the next
        // case.
        int posted = 0;
        while (windows->TakePosted(windows->board, WM_LBUTTONUP)) ++posted;
        EXPECT_EQ(posted, c.wakeUps) << c.wakeUp;
        next->m_bTimeOver = 0;
        // Four cases with one pass each would reach the run of passes that ends the game, so the
        // run is broken here.
        game->m_nConsecutivePasses = 0;
    }
}

TEST_F(ClassicScreenTest, AComputersTurnEmptiesTheRackGridAndItsPassShowsACountdownBox) {
    CPlayer* computer = game->m_pPlayers[2];
    computer->m_nKind = kPlayerComputer;
    // Player 1 passes so that the turn reaches the computer through AdvanceTurn, which is where
    // the grids are emptied.
    SetPendingCommand(PassNow);
    StepClassicGame(game);
    EXPECT_EQ(Room()->rackGrid->CountTiles(), 0) << "a computer's rack is not shown";
    EXPECT_EQ(windows->DictionaryText(), "") << "no rack for the dictionary while a computer moves";
    EXPECT_FALSE(windows->InputEnabled()) << "input stays as it is for a computer";
    EXPECT_EQ(Count(services::PlayedSounds(), "SgpPass1.wav"), 1);
    // The computer's rack cannot make a word: it passes, in a modeless box.
    game->m_Bag.Clear();
    // The bag is empty, so the lone q stays all the computer has, and it is still a tile: the
    // computer passes and has not gone out.
    computer->SetRack("q");
    ClockAdvance(kComputerMoveDelay + 1);
    StepClassicGame(game);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    // The literal is split after the escape because a hexadecimal escape goes on for as long as
    // hex digits follow, and the c of the next letters would be read as one.
    EXPECT_EQ(services::g_Shown[0], "Bob a pass\xE9/\xE9"
                                    "chang\xE9.");
    // One millisecond more than the pass delay, because the comparison for a computer is strict.
    // The human's rack is then shown again.
    ClockAdvance(kTurnPassDelay + 1);
    StepClassicGame(game);
    EXPECT_EQ(game->CurrentPlayer(), game->m_pPlayers[1]);
    EXPECT_EQ(RowOf(Room()->rackGrid, 0, 7), std::string(game->m_pPlayers[1]->m_Rack, 7));
}

TEST_F(ClassicScreenTest, ALostTurnCancelsTheExchangeAndSaysWhy) {
    // Turn time brings out both halves: the message gains the sentence about the lost turn, and
    // the clock is refilled from 100 to 60000.
    game->m_nTimingMode = kTimingTurnTime;
    game->m_bTimed = 1;
    game->m_nTurnTime = 60000;
    game->m_pPlayers[1]->m_nClock = 100;
    // With the dialog marked as open, the lost turn has to send it the cancel command exactly
    // once.
    g_BoardInput.exchangeDialogOpen = true;
    // A lambda without captures converts to the plain function pointer that a pending command is.
    SetPendingCommand([](CGame* g) { g->CurrentPlayer()->m_nMoveResult = kMoveResultInvalidWord; });
    StepClassicGame(game);
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0],
              "Un mot non valide a \xE9t\xE9 trouv\xE9.\nAnne, vous perdez votre tour.");
    ASSERT_EQ(turn_services::g_ExchangeCommands.size(), 1u);
    EXPECT_EQ(turn_services::g_ExchangeCommands[0], kExchangeCancelCommand);
    EXPECT_EQ(game->m_pPlayers[1]->m_nClock, 60000);
    EXPECT_EQ(GetHistoryCount(game), 2) << "the lost turn is an entry without a move";
}

TEST_F(ClassicScreenTest, TheEndOfTheGameByRoomAndKind) {
    // One row per room and kind of game: whether the score box, the end dialog and the question
    // appear, and how many restarts, returns to the menu and counted games follow.
    struct Case {
        const char* what;
        int room;
        int subMode;
        int answer; // to "Rejouer ?"
        bool scoresShown, dialog, asked;
        int restarts, menus, games;
    } cases[] = {
        {"play room, standard", kRoomPlay, kSubModeStandard, 0, true, true, false, 0, 0, 1},
        {"play room, Joker, no", kRoomPlay, kSubModeJoker, IDNO, true, false, true, 0, 1, 0},
        {"class room, standard", kRoomClass, kSubModeStandard, 0, true, true, false, 0, 0, 0},
        {"class room, Joker, no", kRoomClass, kSubModeJoker, IDNO, true, false, true, 0, 0, 0},
        {"championship", kRoomChampionship, kSubModeStandard, 0, true, false, false, 0, 0, 0},
        {"network room", kRoomNetwork, kSubModeStandard, 0, false, false, false, 0, 0, 0},
        // Last: the new game started changes the bag the other cases deal from.
        {"play room, Blitz, yes", kRoomPlay, kSubModeBlitz, IDYES, true, false, true, 1, 0, 0},
    };
    auto record = std::make_unique<UserRecord>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof *record);
    // The connected user for this test only: the application state never frees it.
    struct UserGuard {
        // Clears the user in its destructor, so the application state keeps no pointer to the
        // record even when an assertion leaves the test early.
        explicit UserGuard(UserRecord* user) { GetApp()->m_currentUser = user; }
        ~UserGuard() { GetApp()->m_currentUser = nullptr; }
    } guard(record.get());
    UserRecord* user = GetCurrentUserRecord();
    ASSERT_EQ(user, record.get());
    for (const Case& c : cases) {
        services::Reset();
        services::SetCurrentRoom(c.room);
        // The windows belong to a room's panes, so they are registered again after the room
        // changes.
        windows->Register();
        game->m_nSubMode = c.subMode;
        game->m_nGameType = kGameClassic;
        game->StartGame();
        ResetHistory(game);
        RecordPlayedMove(game, nullptr, nullptr);
        // With seven one-point tiles left on each rack the totals fall by 7: Anne goes from 10 to
        // 3 and Bob from 30 to 23. Bob is player 2 but comes first in the text, which shows the
        // sorting.
        game->m_pPlayers[1]->m_nTotal = 10;
        game->m_pPlayers[2]->m_nTotal = 30;
        LayRack(game->m_pPlayers[1], "aaaaaaa");
        LayRack(game->m_pPlayers[2], "eeeeeee");
        int gamesBefore = user->playRecords[0].games;
        // The answers are queued in the order the boxes open: the scores first, then the question
        // about playing again.
        if (c.scoresShown) services::g_Answers.push_back(IDOK);
        if (c.asked) services::g_Answers.push_back(c.answer);
        // A drag is left under way so that the end of the game has to put the tile back and drop
        // the dragged object.
        g_BoardInput.tileDragged = true;
        sObject* dragged = new sObject(nullptr, nullptr);
        sAutoList::Remove(dragged);
        SetDragListEntry(dragged, 0);
        int ended = turn_services::g_nDialogsEnded;
        if (c.dialog) turn_services::EndNextDialog("Fin de partie");
        // Four passes end the game. The limit on the loop matters for the restarted case, where
        // the state is playing again after the fourth pass and would otherwise take more.
        for (int pass = 0; pass < 4 && game->m_nState == kGamePlaying; ++pass) {
            SetPendingCommand(PassNow);
            StepClassicGame(game);
        }
        // A new game asked for starts at once; otherwise the game is over.
        ASSERT_EQ(game->m_nState, c.restarts ? kGamePlaying : kGameIdle) << c.what;
        EXPECT_EQ(Count(services::PlayedSounds(), "SgpPass1.wav"), 4) << c.what;
        // A restarted game has already dealt and shown a new rack, so an empty rack grid is
        // expected only when the game is over.
        if (!c.restarts) {
            EXPECT_EQ(Room()->rackGrid->CountTiles(), 0) << c.what;
        }
        EXPECT_EQ(GetDragListEntry(0), nullptr) << c.what << ": the dragged tile's object is deleted";
        EXPECT_GE(services::g_nPresentedFrames, services::kImmediateRedrawPresents)
            << c.what << ": the view is redrawn at once";
        std::vector<std::string> expected;
        if (c.scoresShown) expected.push_back("Bob a fait 23\nAnne a fait 3\n");
        if (c.asked) expected.push_back("Rejouer ?");
        EXPECT_EQ(services::g_Shown, expected) << c.what;
        // The counter runs on across the cases, so only its growth since the start of this case is
        // compared.
        EXPECT_EQ(turn_services::g_nDialogsEnded - ended, c.dialog ? 1 : 0) << c.what << ": the end-of-game dialog";
        if (c.restarts) {
            EXPECT_EQ(GetHistoryCount(game), 1) << c.what << ": the new game's history holds its start";
        }
        // Back to the play room's mode buttons: no mode is chosen.
        EXPECT_EQ(game->m_nGameType, c.menus ? kGameTypeNone : kGameClassic) << c.what;
        // Games are counted in the play room and for the standard sub-mode only. The class room,
        // the championship and the Blitz game leave the number alone.
        EXPECT_EQ(user->playRecords[0].games - gamesBefore, c.games) << c.what << ": the user's statistics";
        g_BoardInput.tileDragged = false;
        // The settled mark is taken off so that the next case can have its own totals settled.
        game->m_bScoresSettled = 0;
    }
}

TEST_F(ClassicScreenTest, ExpiredClocksEndTheGameWithTheCaptionAtZero) {
    // Every player's clock must have run out; with just one flag set the game would go on.
    game->m_pPlayers[1]->m_bClockExpired = 1;
    game->m_pPlayers[2]->m_bClockExpired = 1;
    // In the network room the end of the game shows no score box and makes no offer, so no answer
    // has to be prepared.
    services::SetCurrentRoom(kRoomNetwork);
    // No command is pending, so the turn itself does nothing and the expired clocks alone end the
    // game.
    StepClassicGame(game);
    EXPECT_EQ(game->m_nState, kGameIdle);
    // Player 1 is to move and gets the new caption, while the neighbouring pane keeps the one it
    // was made with.
    EXPECT_EQ(windows->Caption(20), "J 1 - (00:00)");
    EXPECT_EQ(windows->Caption(21), "pane 21") << "only the current player's panel";
}

TEST_F(ClassicScreenTest, AnAnagramTurnShowsTheLastWordAndClearsTheBoard) {
    game->m_nSubMode = kSubModeAnagram;
    std::strcpy(game->m_pPlayers[1]->m_szAnagramWord, "rate");
    // A letter on the committed board, there to show that the board is emptied for the new turn.
    game->m_Board[0] = 'r';
    SetPendingCommand(PassNow);
    StepClassicGame(game);
    ASSERT_EQ(game->CurrentPlayer(), game->m_pPlayers[2]);
    // Saved from player 1 as the turn passed, although the working area that showed it has been
    // emptied again by now.
    EXPECT_STREQ(g_szAnagramWord, "rate");
    EXPECT_EQ(RowOf(Room()->workGrid, 0, 15), "_______________") << "emptied after the turn's message";
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{"Bob, c'est votre tour"});
    EXPECT_EQ(services::g_nPresentedFrames, services::kImmediateRedrawPresents) << "redrawn at once";
    EXPECT_EQ(game->m_nState, kGamePlaying) << "playing again once the message is closed";
    EXPECT_EQ(game->m_Board[0], 0) << "the committed board is emptied";
    EXPECT_EQ(Room()->boardGrid->CountTiles(), 0);
    // The game ends when the round passes 12.
    game->m_nRound = 12;
    // Player 2 holds the last turn of the round: index 1 becomes 2, which reaches the number of
    // players, so the index returns to 0 and round 12 becomes 13.
    game->m_nTurnIndex = 1;
    SetPendingCommand(PassNow);
    StepClassicGame(game);
    EXPECT_EQ(game->m_nRound, 13);
    EXPECT_EQ(game->m_nState, kGameIdle);
}

// ---- The move buttons and the solve-position panel

TEST_F(ClassicScreenTest, MoveButtonsByThePlayerToMoveAndTheBoardGrid) {
    // Each row sets up the player to move, the grid and the room, and names the button set that
    // must result. The last row shows that the exercises of the class room leave the buttons alone
    // even with a tile placed.
    struct Case {
        const char* what;
        int kind2; // kind of player 2, who is to move
        bool exchangeOpen;
        bool placed; // a new tile on the board grid
        int room, type;
        bool firstTimeOver;
        int expected; // the button set shown, kRackButtonsNone when none is chosen
    } cases[] = {
        {"human, nothing placed", kPlayerHuman, false, false, kRoomPlay, kGameClassic, false,
         kRackButtonsNoTiles},
        {"human, a tile placed", kPlayerHuman, false, true, kRoomPlay, kGameClassic, false,
         kRackButtonsPlaced},
        {"human, exchange open", kPlayerHuman, true, true, kRoomPlay, kGameClassic, false, kRackButtonsNone},
        {"computer", kPlayerComputer, false, false, kRoomPlay, kGameClassic, false, kRackButtonsNone},
        {"computer, player 1's time over", kPlayerComputer, false, false, kRoomPlay, kGameClassic, true,
         kRackButtonsNoTiles},
        {"remote, classic", kPlayerRemote, false, false, kRoomNetwork, kGameClassic, false,
         kRackButtonsRemote},
        {"remote, Duplicate", kPlayerRemote, false, false, kRoomNetwork, kGameDuplicate, false,
         kRackButtonsNone},
        {"class room exercise", kPlayerHuman, false, true, kRoomClass, kGameExercises, false,
         kRackButtonsNone},
    };
    // Player 2 is to move while the turn index is 0. The rule about player 1's expired time looks
    // at that index, so this allows it to be tested with a computer to move.
    game->SetPlayerToMove(2);
    game->m_nTurnIndex = 0;
    for (const Case& c : cases) {
        services::g_Calls.clear();
        services::SetCurrentRoom(c.room);
        game->m_nGameType = c.type;
        game->m_pPlayers[2]->m_nKind = c.kind2;
        game->m_pPlayers[1]->m_bTimeOver = c.firstTimeOver;
        g_BoardInput.exchangeDialogOpen = c.exchangeOpen;
        RoomContext* room = Room();
        // Reloading from the committed board, which is empty, removes the tile an earlier case
        // laid on the grid.
        ReloadBoardGrid(game);
        // A letter on the grid alone: the committed board has nothing on that square, so the tile
        // counts as new.
        if (c.placed) room->boardGrid->SetCell('z', 7 * 16 + 7);
        // Set to none beforehand, so a case in which no button set is chosen can be told from one
        // that chose a set.
        SetRackButtonState(kRackButtonsNone);
        UpdateMoveButtons(3);
        EXPECT_EQ(g_BoardInput.tilesPlaced, c.placed) << c.what;
        EXPECT_EQ(GetRackButtonState(), c.expected) << c.what;
    }
    g_BoardInput.exchangeDialogOpen = false;
}

TEST_F(ClassicScreenTest, SolvePositionButtonsFollowTheGrids) {
    // The first group of fields lays the tiles, the last three are the buttons expected to be
    // enabled. Only a new tile allows validation, any tile on the board or in the working area
    // allows a new board, and tiles on either rack allow new racks.
    struct Case {
        const char* what;
        bool newTile, committedTile, workTile, rackTile;
        int opponentTiles;
        bool validate, newBoard, newRacks;
    } cases[] = {
        {"all empty", false, false, false, false, 0, false, false, false},
        {"a new tile on the board", true, false, false, false, 0, true, true, false},
        {"only committed tiles", false, true, false, false, 0, false, true, false},
        {"a tile in the working area", false, false, true, false, 0, false, true, false},
        {"a tile on the rack", false, false, false, true, 0, false, false, true},
        {"tiles on the opponent's rack", false, false, false, false, 3, false, false, true},
    };
    game->m_nGameType = kGameSolvePosition;
    for (const Case& c : cases) {
        game->ClearBoard();
        // Set on the committed board before the reload, so the grid shows the same letter and it
        // does not count as new, though it still counts as a tile.
        if (c.committedTile) game->m_Board[7 * 16 + 7] = 'q';
        ReloadBoardGrid(game);
        Room()->workGrid->Clear();
        Room()->rackGrid->Clear();
        if (c.newTile) Room()->boardGrid->SetCell('z', 3 * 16 + 4);
        if (c.workTile) Room()->workGrid->SetCell('e', 2);
        if (c.rackTile) Room()->rackGrid->SetCell('s', 0);
        CTileGrid2D* opponent = EnsureOpponentRackGrid();
        ASSERT_NE(opponent, nullptr);
        // The row takes the first letters of the string, up to the number asked for; zero leaves
        // this rack without tiles.
        opponent->FillRow(0, std::string("abcdefg").substr(0, c.opponentTiles).c_str(), c.opponentTiles);
        EXPECT_EQ(StepSolvePosition(game), 1);
        EXPECT_EQ(windows->Enabled(PANE_SOLVE_POSITION, kValidateControl), c.validate) << c.what;
        EXPECT_EQ(g_BoardInput.solvePositionValid, c.newTile ? 0 : 1)
            << c.what << ": a new tile is a position to validate";
        EXPECT_EQ(windows->Enabled(PANE_SOLVE_POSITION, kNewBoardControl), c.newBoard) << c.what;
        EXPECT_EQ(windows->Enabled(PANE_SOLVE_POSITION, kNewRacksControl), c.newRacks) << c.what;
    }
    // Static, because a lambda used as a plain function pointer cannot capture a local variable.
    static int validations = 0;
    SetPendingCommand([](CGame*) { ++validations; });
    StepSolvePosition(game);
    EXPECT_EQ(validations, 1) << "the panel's pending validation runs once";
    // The step takes the command as it runs it, so a second step would not validate again.
    EXPECT_EQ(PeekPendingCommand(), nullptr);
    EXPECT_EQ(StepSolvePosition(nullptr), 0);
}

TEST_F(ClassicScreenTest, EndGameReleasesTheTileImagesAndTheRacksGrid) {
    BITMAPINFO* sheet = dibCreate(192, 288, 32, nullptr, 0);
    services::AddArchivePicture("letters_uk.bmp", sheet);
    dibFree(sheet);
    const TileSetDescriptor letters = {"letters", "letters_uk.bmp", 22, 22};
    CTileImageSet* set = EnsureTileImageSet(game);
    ASSERT_EQ(set, GetTileImageSet());
    // Both branches of EndGame: a classic game draws its tiles in the players' racks grid, the
    // solve mode in the opponent's rack grid as well.
    for (int type : {kGameClassic, kGameSolvePosition}) {
        game->m_nGameType = type;
        game->m_pRacksGrid = new CTileGrid2D(2, 7);
        // The images are made in the grid's animation context, so the grid needs its view before
        // the set is loaded.
        ASSERT_TRUE(game->m_pRacksGrid->CreateView(nullptr));
        // The set was last loaded for the grid that draws it: the solve mode's opponent rack.
        CTileGrid2D* drawer = type == kGameSolvePosition ? EnsureOpponentRackGrid() : game->m_pRacksGrid;
        if (!drawer->GetView()) {
            ASSERT_TRUE(drawer->CreateView(nullptr));
        }
        set->Load(&letters, drawer->GetAnimContext());
        ASSERT_EQ(MotivaCountImages(drawer->GetAnimContext()), kTileImages);
        EXPECT_EQ(EndGame(game), game);
        EXPECT_EQ(game->m_pRacksGrid, nullptr);
        EXPECT_EQ(game->m_nState, kGameIdle);
        // After the release the set refers to no sheet, image or item, whichever grid it had been
        // loaded for.
        EXPECT_EQ(set->m_nSheet, -1) << type;
        EXPECT_EQ(set->m_pImages[3 * 5 + 2], -1) << type;
        EXPECT_EQ(set->m_pSheetItem, nullptr) << type;
        // Checked for the solve mode's grid, which outlives EndGame. The players' racks grid has
        // been deleted by then, so its context can no longer be asked.
        if (drawer == GetOpponentRackGrid()) {
            EXPECT_EQ(MotivaCountImages(drawer->GetAnimContext()), 0)
                << "released in the context they were made in";
        }
    }
    services::ClearPictures();
}

// ---- A network game: the local human against a peer

class NetworkClassicTest : public ClassicScreenTest {
protected:
    // Index 0 makes player 1 the local human, and player 2 is turned into the peer. The received
    // slots are globals and are cleared, and both racks are laid from the bag so that the packets
    // can be compared letter by letter.
    void SetUp() override {
        ClassicScreenTest::SetUp();
        services::SetCurrentRoom(kRoomNetwork);
        g_iNetMode = kNetworkLocal;
        LocalNetPlayerIndex = 0;
        net_test::StartTestSession(2, 0);
        game->m_pPlayers[2]->m_nKind = kPlayerRemote;
        for (MovePacket& slot : g_ReceivedMoves) ClearMovePacket(&slot);
        LayRack(game->m_pPlayers[1], "cabdefg");
        LayRack(game->m_pPlayers[2], "osterin");
    }
    // The network mode, the local index and the received flag are globals; left set, they would
    // turn the games of later tests into network games.
    void TearDown() override {
        g_iNetMode = kNetworkNone;
        LocalNetPlayerIndex = 0;
        g_bReceivedMove = false;
        net_test::StopTestSession();
        ClassicScreenTest::TearDown();
    }
    // Reports a missing record through EXPECT, because a fatal assertion is only allowed in a
    // function that returns nothing. The caller still receives a packet.
    MovePacket Sent(size_t i) {
        MovePacket packet;
        std::vector<std::vector<uint8_t>> sent = net_test::SentRecords();
        EXPECT_LT(i, sent.size());
        if (i >= sent.size()) return packet;
        EXPECT_EQ(sent[i].size(), static_cast<size_t>(kMovePacketSize));
        ReadMovePacket(sent[i].data(), &packet);
        return packet;
    }
    // A packet of the peer in slot 2.
    static MovePacket PeerPacket(int kind, const char* word, int column, int row, int direction, int score,
                                 const char* rack) {
        // The sender is 1, the zero-based index of player 2. The word keeps room for its
        // terminator, while the rack may fill its whole field, and the tile count is the length of
        // the rack given.
        MovePacket packet;
        ClearMovePacket(&packet);
        packet.m_nId = GAME_MSGID_MOVE;
        packet.m_nSender = 1;
        packet.m_nKind = kind;
        std::memcpy(packet.m_szWord, word, strnlen(word, kMovePacketWordSize - 1));
        std::memcpy(packet.m_Rack, rack, strnlen(rack, kMovePacketRackSize));
        packet.m_nTiles = static_cast<int32_t>(std::strlen(rack));
        packet.m_nScore = score;
        packet.m_nColumn = column;
        packet.m_nRow = row;
        packet.m_nDirection = direction;
        return packet;
    }
    // The human's word "cab" through the centre, then the turn with the peer.
    void PlayCabToThePeer() {
        // Unlike PlayCab this leaves the rack alone, since the fixture has laid one with c, a and
        // b taken from the bag. The direction stays at the zero written by memset.
        SetPendingCommand([](CGame* g) {
            CPlayer* p = g->CurrentPlayer();
            MoveRecord& m = p->m_CurrentMove;
            std::memset(static_cast<void*>(&m), 0, sizeof m);
            std::strcpy(m.m_szWord, "cab");
            m.m_nLength = 3;
            m.m_nColumn = 7;
            m.m_nRow = 7;
            m.m_nScore = 14;
            p->m_nMoveScore = 14;
            p->m_nMoveResult = kMoveResultWord;
        });
        StepClassicGame(game);
        // The tests that follow on from here rely on the peer being to move; the human's turn has
        // passed in the one step.
        ASSERT_EQ(game->CurrentPlayer(), game->m_pPlayers[2]);
    }
};

TEST_F(NetworkClassicTest, TheHumansWordGoesToThePeerFieldByField) {
    // A timed game on game time is the one setting in which the packet header carries the player's
    // clock.
    game->m_bTimed = 1;
    game->m_nTimingMode = kTimingGameTime;
    game->m_pPlayers[1]->m_nClock = 123456;
    PlayCabToThePeer();
    ASSERT_EQ(net_test::SentRecords().size(), 1u);
    MovePacket packet = Sent(0);
    const CPlayer* human = game->m_pPlayers[1];
    EXPECT_EQ(packet.m_nId, GAME_MSGID_MOVE);
    EXPECT_EQ(packet.m_nSender, 0);
    EXPECT_EQ(packet.m_nKind, kMoveResultWord);
    EXPECT_STREQ(packet.m_szWord, "cab");
    EXPECT_EQ(std::string(packet.m_Rack, 7), std::string(human->m_Rack, 7)) << "the rack after the refill";
    // The seven tiles are followed by zeros up to the end of the field, because the rack is copied
    // over a zeroed one.
    for (int i = 7; i < kMovePacketRackSize; ++i) EXPECT_EQ(packet.m_Rack[i], 0) << i;
    EXPECT_EQ(packet.m_nTiles, 7);
    EXPECT_EQ(packet.m_nScore, 14);
    EXPECT_EQ(packet.m_nColumn, 7);
    EXPECT_EQ(packet.m_nRow, 7);
    EXPECT_EQ(packet.m_nDirection, 0);
    EXPECT_EQ(packet.m_nClock, 123456) << "timing mode 1 carries the clock";
    EXPECT_NE(GetRackButtonState(), kRackButtonsRemote) << "buttons are chosen at the tick's start";
    // A second tick, with the peer now to move when the buttons are chosen. No packet has arrived,
    // so nothing else changes.
    StepClassicGame(game);
    EXPECT_EQ(GetRackButtonState(), kRackButtonsRemote);
    EXPECT_EQ(RowOf(Room()->rackGrid, 0, 7), std::string(human->m_Rack, 7))
        << "while the peer plays the rack grid shows the local player's rack";
}

TEST_F(NetworkClassicTest, PassesAndLostTurnsOfTheHumanAreSent) {
    // A pass and a turn lost to time carry the rack; a lost turn and an invalid word leave the
    // rack field as it was cleared.
    struct Case {
        int result;
        bool rack;
    } cases[] = {{kMoveResultPass, true},
                 {kMoveResultTimeOver, true},
                 {kMoveResultInvalidWord, false},
                 {kMoveResultTurnLost, false}};
    // Static so that the lambda below can read it without a capture.
    static int s_result;
    for (const Case& c : cases) {
        // Emptied for each case, so that record 0 is the one sent by this turn.
        net_test::ClearSent();
        // The step before passed the turn to the peer, so it is given back to player 1. The rack
        // stays "cabdefg" through all the cases, since no tile is played or exchanged.
        game->SetPlayerToMove(1);
        game->m_nConsecutivePasses = 0;
        s_result = c.result;
        SetPendingCommand([](CGame* g) { g->CurrentPlayer()->m_nMoveResult = s_result; });
        StepClassicGame(game);
        ASSERT_EQ(net_test::SentRecords().size(), 1u) << c.result;
        MovePacket packet = Sent(0);
        EXPECT_EQ(packet.m_nId, GAME_MSGID_MOVE);
        EXPECT_EQ(packet.m_nSender, 0);
        EXPECT_EQ(packet.m_nKind, c.result);
        EXPECT_STREQ(packet.m_szWord, "");
        EXPECT_EQ(packet.m_nScore, 0);
        EXPECT_EQ(packet.m_nClock, 0) << "an untimed game sends no clock";
        if (c.rack) {
            EXPECT_EQ(std::string(packet.m_Rack, 7), "cabdefg") << c.result;
            EXPECT_EQ(packet.m_nTiles, 7);
        } else {
            EXPECT_EQ(packet.m_Rack[0], 0) << c.result;
            EXPECT_EQ(packet.m_nTiles, 0);
        }
    }
}

TEST_F(NetworkClassicTest, ThePeersWordIsCommittedFromItsPacket) {
    PlayCabToThePeer();
    CPlayer* peer = game->m_pPlayers[2];
    int history = GetHistoryCount(game);
    // Taken after the human's refill, so the only difference left to see is the peer's own draw.
    int bagBefore = game->m_Bag.m_nTilesLeft;
    // "cabs" across: the peer adds its s after the b and refills with an a.
    net_test::ReceivePacket(PeerPacket(kMoveResultWord, "cabs", 7, 7, 0, 16, "oterina"));
    StepClassicGame(game); // the packet is taken from the session
    EXPECT_TRUE(g_bReceivedMove);
    EXPECT_EQ(GetHistoryCount(game), history);
    // The calls noted so far belong to the human's turn and to the fetching tick; clearing them
    // leaves those of the peer's move.
    services::g_Calls.clear();
    StepClassicGame(game); // and played
    EXPECT_FALSE(g_bReceivedMove);
    EXPECT_EQ(peer->m_nTotal, 16);
    // Column 10 of row 7, right behind the b in column 9.
    EXPECT_EQ(game->m_Board[7 * 16 + 10], 's');
    EXPECT_EQ(GetHistoryCount(game), history + 1);
    EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Move.m_nScore, 16);
    EXPECT_EQ(std::string(peer->m_Rack, 7), "oterina");
    EXPECT_EQ(std::string(peer->m_RackAtTurnStart, 7), "oterina");
    EXPECT_EQ(game->m_Bag.m_nTilesLeft, bagBefore - 1) << "one tile drawn for the one played";
    EXPECT_EQ(RowOf(Room()->boardGrid, 7, 16).substr(7, 4), "cabs");
    EXPECT_EQ(GetBagCounts().board[LetterCode('s')], 1) << "the bag counts the peer's tile";
    EXPECT_TRUE(net_test::SentRecords().size() == 1u) << "a peer's move is not sent again";
    EXPECT_EQ(game->CurrentPlayer(), peer) << "the turn passes 1000 ms after the turn began";
    // Exactly 1000 ms is enough for a peer, where a computer's turn needs one more.
    ClockAdvance(kTurnPassDelay);
    StepClassicGame(game);
    EXPECT_EQ(game->CurrentPlayer(), game->m_pPlayers[1]);
}

TEST_F(NetworkClassicTest, ThePeersPassesAndLostTurnsShowTheirTexts) {
    // Both kinds of pass share one text and both kinds of lost turn share another. Only a turn
    // lost to time sets the player's time-over flag.
    struct Case {
        int kind;
        const char* text;
        bool timeOver;
    } cases[] = {
        {kMoveResultPass,
         "Bob a pass\xE9/\xE9"
         "chang\xE9.",
         false},
        {kMoveResultTimeOver,
         "Bob a pass\xE9/\xE9"
         "chang\xE9.",
         true},
        {kMoveResultTurnLost, "Bob a perdu son tour.", false},
        {kMoveResultInvalidWord, "Bob a perdu son tour.", false},
    };
    game->m_bTimed = 1;
    game->m_nTimingMode = kTimingGameTime;
    for (const Case& c : cases) {
        services::g_Shown.clear();
        // The clock stands still, so the turn would stay with the peer after each case; setting it
        // again makes every case start the same way.
        game->SetPlayerToMove(2);
        game->m_nConsecutivePasses = 0;
        CPlayer* peer = game->m_pPlayers[2];
        peer->m_nMoveResult = kMoveResultNone;
        peer->m_bTimeOver = 0;
        int history = GetHistoryCount(game);
        // The kinds that carry a rack are the positive ones, so the sign chooses between a full
        // rack and an empty one.
        MovePacket packet = PeerPacket(c.kind, "", 0, 0, 0, 0, c.kind > 0 ? "osterin" : "");
        packet.m_nClock = 4321;
        net_test::ReceivePacket(packet);
        // The first step fetches the packet from the session, the second plays it.
        StepClassicGame(game);
        StepClassicGame(game);
        EXPECT_EQ(services::g_Shown, std::vector<std::string>{c.text}) << c.kind;
        EXPECT_EQ(GetHistoryCount(game), history + 1) << "an entry without a move";
        EXPECT_EQ(GetCurrentHistoryRecord(game)->m_Move.m_szWord[0], 0);
        EXPECT_EQ(peer->m_nClock, 4321) << "the peer's clock comes with its packet";
        EXPECT_EQ(peer->m_bTimeOver, c.timeOver) << c.kind;
        // A pass adds one to the run that can end the game; a lost turn adds nothing.
        EXPECT_EQ(game->m_nConsecutivePasses, c.kind > 0 ? 1 : 0) << c.kind;
    }
}

TEST_F(NetworkClassicTest, APacketThatHoldsNoTurnIsDropped) {
    // One fault per packet, each caught while TakeRemoteTurn still works on its own copies. "cabs"
    // from column 13, for example, would need columns 13 to 16.
    struct Case {
        const char* what;
        MovePacket packet;
    } cases[] = {
        {"word off the board", PeerPacket(kMoveResultWord, "cabs", 13, 7, 0, 16, "oterina")},
        {"bad direction", PeerPacket(kMoveResultWord, "cab", 7, 7, 5, 14, "oterina")},
        {"no word", PeerPacket(kMoveResultWord, "", 7, 7, 0, 14, "oterina")},
        {"digits in the word", PeerPacket(kMoveResultWord, "c4b", 7, 7, 0, 14, "oterina")},
        {"bad rack letter", PeerPacket(kMoveResultPass, "", 0, 0, 0, 0, "ot#rina")},
        {"unknown kind", PeerPacket(7, "", 0, 0, 0, 0, "")},
    };
    game->SetPlayerToMove(2);
    for (const Case& c : cases) {
        net_test::ReceivePacket(c.packet);
        int history = GetHistoryCount(game);
        // Fetched in the first step and refused in the second, which then looks for another packet
        // because the peer still has no outcome.
        StepClassicGame(game);
        StepClassicGame(game);
        EXPECT_EQ(GetHistoryCount(game), history) << c.what;
        // No outcome and an empty board show that a refused packet changed nothing, even when only
        // its rack was bad.
        EXPECT_EQ(game->m_pPlayers[2]->m_nMoveResult, kMoveResultNone) << c.what;
        EXPECT_EQ(game->CurrentPlayer(), game->m_pPlayers[2]) << c.what << ": the step waits";
        EXPECT_EQ(game->CountBoardTiles(), 0) << c.what;
    }
    // The next good packet is still taken.
    net_test::ReceivePacket(PeerPacket(kMoveResultPass, "", 0, 0, 0, 0, "osterin"));
    StepClassicGame(game);
    StepClassicGame(game);
    EXPECT_EQ(game->m_pPlayers[2]->m_nMoveResult, kMoveResultPass);
}

TEST_F(NetworkClassicTest, WhileThePeerMovesEvaluateIsDroppedAndPassTakesThePlacementBack) {
    // No packet has arrived, so the step looks at the pending command instead.
    game->SetPlayerToMove(2);
    SetPendingCommand(EvaluateCommand);
    EXPECT_EQ(StepClassicGame(game), 0) << "an Evaluate command is dropped";
    EXPECT_EQ(PeekPendingCommand(), nullptr);
    SetPendingCommand(PassCommand);
    // The pass is replaced by taking the placement back, which counts as an ordinary tick and
    // gives 1.
    EXPECT_EQ(StepClassicGame(game), 1);
    EXPECT_EQ(PeekPendingCommand(), nullptr);
    EXPECT_TRUE(services::g_Shown.empty()) << "no pass question while the peer is to move";
    // The local player has not passed: the swapped command leaves no outcome behind.
    EXPECT_EQ(game->m_pPlayers[1]->m_nMoveResult, kMoveResultNone);
}

} // namespace
