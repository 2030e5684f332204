// The in-game menu: its commands and title by room and game as one table, the layout of its
// buttons, and the modeless form over a network game with the clock it holds.
#include "play/in_game_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_tree.h"
#include "netplay/session.h"
#include "platform/win32/clock.h"
#include "play/in_game_tools.h"
#include "play/play_test_support.h"
#include "players/tournament.h"
#include "shell/pane_registry.h"
#include "shell/program_entry.h"
#include "testing/doubles_play.h"
#include "testing/net_test_session.h"
#include "netplay/network_session.h"
#include "core/game_header.h"
#include "view/board_window.h"
#include "view/rooms.h"

using namespace play_test;

namespace {

// These tests cover the menu in two layers. The table tests call BuildInGameMenu,
// MenuButtonPosition and MenuCommandLabel directly, with no window or game. The InGameMenuOpen
// tests open the real modeless dialog over a local network game whose computer player is to move,
// then send it commands and check the window, the clocks, the questions shown and the records
// sent. Clock, answers and session are test doubles, so each case sets them before it opens the
// menu.
TEST(InGameMenuTable, CommandsAndTitleByRoomAndGame) {
    const std::vector<int> game = {61440, 61441, 61444, 61445, 61448, 61449, 61442};
    struct Case {
        // Filled in field order: room, game type, sub-mode, flags, list kind, class room marker,
        // list shown, network mode, network game playing.
        InGameMenuContext c;
        std::vector<int> commands;
        const char* title; // UTF-8
    } cases[] = {
        {{kRoomLobby, 0, -1, 0, 0, 0, false, 0, false}, {}, ""},
        {{kRoomPlay, kGameClassic, -1, 0, 0, 0, false, 0, false}, game, "Lexadore: Mode Standard"},
        {{kRoomPlay, kGameClassic, 5, 0, 0, 0, false, 0, false}, game, "Lexadore: Mode 7 sur 8"},
        {{kRoomPlay, kGameClassic, 13, 0, 0, 0, false, 0, false}, game, "Lexadore: Mode Blitz"},
        {{kRoomPlay, kGameClassic, 6, 0, 0, 0, false, 0, false},
         {61440, 61441, 61448, 61449, 61442},
         "Mode Anagramme"},
        {{kRoomPlay, kGameClassic, 7, 0, 0, 0, false, 0, false},
         {61440, 61441, 61448, 61449, 61442},
         "Mode Énigme"},
        {{kRoomPlay, kGameDuplicate, 4, 0, 0, 0, false, 0, false}, game, "Duplicate: Mode Joker"},
        {{kRoomPlay, kGameDuplicate, -1, 0, 0, 0, false, 0, false}, game, "Duplicate: Mode standard"},
        {{kRoomPlay, kGameCrossAgrams, -1, 0, 0, 0, false, 0, false}, game, "Mode Anacroisés"},
        {{kRoomPlay, kGameSolvePosition, -1, 0, 0, 0, false, 0, false}, {61441, 61449, 61442}, "Play room"},
        {{kRoomChampionship, 0, -1, 0x40, 0, 0, false, 0, false},
         {61440, 61441, 61446, 61447, 61444, 61449, 61442},
         "Mode Tournoi"},
        {{kRoomChampionship, 0, -1, 0x20, 0, 0, false, 0, false},
         {61440, 61441, 61446, 61447, 61449, 61442},
         "Mode Partie Notée"},
        {{kRoomClass, kGameRules, -1, 0, 0, 1853, false, 0, false}, {61440, 61441, 61449, 61442}, "Règles"},
        {{kRoomClass, kGameExercises, -1, 0, 0, 1855, false, 0, false},
         {61440, 61441, 61449, 61442},
         "Exercices"},
        {{kRoomClass, 0, -1, 0, 1, 1866, false, 0, false},
         {61440, 61450, 61441, 61449, 61442},
         "Parties Commentées"},
        {{kRoomClass, 0, -1, 0, 1, 1866, true, 0, false}, {61440, 61441, 61449, 61442}, "Parties Commentées"},
        {{kRoomClass, 0, -1, 0, 2, 2, false, 0, false}, {61440, 61450, 61441, 61449, 61442}, "Bibliothèque"},
        {{kRoomClass, 11, -1, 0, 0, 4, false, 0, false}, {61440, 61441, 61449, 61442}, "Quiz"},
        {{kRoomClass, 2, -1, 0, 0, 3, false, 0, false}, {61440, 61441, 61449, 61442}, "La Meilleur Solution"},
        {{kRoomClass, 0, -1, 0, 0, 0, false, 0, false}, {61440, 61441, 61449, 61442}, "Class Room"},
        {{kRoomNetwork, 0, -1, 0, 0, 0, false, kNetworkLocal, true},
         {61440, 61441, 61447, 61442},
         "Réseau Local"},
        {{kRoomNetwork, 0, -1, 0, 0, 0, false, kNetworkOnline, false}, {61440, 61452, 61442}, "Online"},
    };
    for (const Case& c : cases) {
        int commands[kMaxMenuCommands];
        char title[kMenuTitleSize];
        int n = BuildInGameMenu(c.c, commands, title, sizeof title);
        // Only the first n entries are written, so the comparison stops there; the lobby gives n =
        // 0 and an empty list.
        EXPECT_EQ(std::vector<int>(commands, commands + n), c.commands) << c.title;
        // The menu builds its titles in single-byte characters, so the UTF-8 expectation is
        // converted before comparing.
        EXPECT_EQ(std::string(title), Cp(c.title));
    }
}

TEST(InGameMenuTable, ButtonsAreSpacedEvenlyAroundTheCentre) {
    // 175 dialog units of height; offsets from the centre run -3..3 for seven, -3..2 for six.
    struct Case {
        // Integer division sets the steps: (300 - 70) / 8 gives 28 for seven buttons and (300 -
        // 60) / 7 gives 34 for six. The tops thus run from 55 to 223 and from 37 to 207.
        int n, height;
        int firstY, lastY;
    } cases[] = {{7, 300, 150 - 11 - 3 * 28, 150 - 11 + 3 * 28},
                 {6, 300, 150 - 11 - 3 * 34, 150 - 11 + 2 * 34}};
    for (const Case& c : cases) {
        EXPECT_EQ(MenuButtonPosition(0, c.n, 400, c.height).y, c.firstY) << c.n;
        EXPECT_EQ(MenuButtonPosition(c.n - 1, c.n, 400, c.height).y, c.lastY) << c.n;
        // 400 / 2 less half the button width of 200, whatever the number of buttons.
        EXPECT_EQ(MenuButtonPosition(0, c.n, 400, c.height).x, 100);
    }
    EXPECT_STREQ(MenuCommandLabel(kMenuResume), "REPRENDRE");
    EXPECT_STREQ(MenuCommandLabel(kMenuDisconnect), "SE DECONNECTER");
    // One below the first id, the nearest value that has no label.
    EXPECT_EQ(MenuCommandLabel(61439), nullptr);
}

// Sets up a running game in the network room with a human in slot 1 and a computer in slot 2. That
// room is used because its menu is modeless: ShowInGameMenu returns with the window open, so a
// test can go on to inspect it, while a modal menu would block until closed.
class InGameMenuOpen : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        RegisterProgramRooms();
        // With a manual clock, time moves only when a test advances it, so elapsed times can be
        // compared exactly.
        ClockSetManual(TRUE);
        ClockSetTickCount(100000);
        game = new CGame();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->m_Guid.Data1 = 14;
        game->m_nGameType = kGameClassic;
        game->m_nState = kGamePlaying;
        game->m_nPlayerCount = 2;
        game->m_pPlayers[1]->m_nKind = kPlayerHuman;
        game->m_pPlayers[2]->m_nKind = kPlayerComputer;
        // The computer has to be the player to move, or HoldComputerClock would hold nothing.
        game->m_nPlayerToMove = 2;
        RegisterGame(game, kRoomNetwork);
        SetCurrentGame(game);
        services::SetCurrentRoom(kRoomNetwork);
        // Gives the menu the title by which Menu() finds it, and makes the playing game count as a
        // network game.
        g_iNetMode = kNetworkLocal;
        main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                               nullptr, nullptr);
        // The menu takes its owner, and the window its questions go over, from this registration.
        PaneCommand(PANE_REGISTER, PANE_MAIN_WINDOW, reinterpret_cast<LPARAM>(main));
    }
    void TearDown() override {
        // First, while the game still exists: closing the menu releases the clocks of the game it
        // holds.
        CloseInGameMenu();
        g_iNetMode = kNetworkNone;
        services::SetCurrentRoom(kNoRoom);
        if (main) DestroyWindow(main);
        // Taken out of the registry before it is deleted, so no entry is left pointing at freed
        // memory.
        UnregisterGame(&game->m_Guid);
        // The session's end stops the game mode, which gives the game a history.
        if (game->m_pMoveTree) FreeMoveTree(game->m_pMoveTree);
        game->m_pMoveTree = nullptr;
        delete game;
        play_services::Reset();
        ClockSetManual(FALSE);
        PlayTest::TearDown();
    }
    // Looks for a top-level window by its title; null means that no menu is open.
    HWND Menu() { return FindWindowExA(nullptr, nullptr, nullptr, Cp("Réseau Local").c_str()); }

    CGame* game = nullptr;
    HWND main = nullptr;
};

TEST_F(InGameMenuOpen, TheNetworkFormHoldsTheComputersClockUntilItCloses) {
    CPlayer* computer = game->m_pPlayers[2];
    // A running clock is stored as time used minus the current tick: 5000 - 100000 = -95000.
    // Adding the tick count at any later moment gives the time used by then.
    computer->m_nElapsed = 5000 - static_cast<int32_t>(GetTickCount()); // 5 s used, running
    ShowInGameMenu();
    HWND menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(g_bInGameMenuAllowed);
    EXPECT_EQ(game->m_bClockStopped, 1);
    // The commands of kNetworkGameMenu, each found by the control id CreateButtons gave it.
    for (int id : {61440, 61441, 61447, 61442}) {
        HWND button = GetDlgItem(menu, id);
        ASSERT_NE(button, nullptr) << id;
        char text[32];
        GetWindowTextA(button, text, sizeof text);
        EXPECT_STREQ(text, MenuCommandLabel(id));
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(menu, kMenuResume)));
    SavePicture("in_game_menu_network.png", menu);
    // A second request while it is open opens nothing more.
    ShowInGameMenu();
    // The first menu cleared g_bInGameMenuAllowed, so the second request stopped before building
    // anything.
    EXPECT_EQ(Menu(), menu);
    // A minute with the menu open, then a move of the game closes it: the minute is not counted.
    ClockAdvance(60000);
    CloseInGameMenu();
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_TRUE(g_bInGameMenuAllowed);
    EXPECT_EQ(game->m_bClockStopped, 0);
    // The tick count has grown by 60000, so the stored value must have dropped by as much for the
    // sum to be 5000 again; without the hold it would be 65000.
    EXPECT_EQ(computer->m_nElapsed + static_cast<int32_t>(GetTickCount()), 5000) << "5 s used, as before";
}

TEST_F(InGameMenuOpen, NoMenuWhileTheTournamentPlaysByItselfOrATileIsDragged) {
    // The championship room holds a tournament that plays by itself.
    services::MakeRoomGrids(15, 7);
    RoomContext* championship = GetRoomContext(kRoomChampionship);
    ASSERT_NE(championship, nullptr);
    Tournament tournament;
    tournament.autoPlay = 1;
    championship->state = &tournament;
    // The current room is still the network room with a game playing, where a menu would open, so
    // the refusal comes from the tournament alone.
    ShowInGameMenu();
    EXPECT_EQ(Menu(), nullptr);
    // The tournament lives on the stack, so the room must let go of it before the test ends.
    championship->state = nullptr;
    services::FreeRoomGrids();
    // Again the only obstacle: this flag is tested before the room is looked at.
    g_BoardInput.exchangeDialogOpen = true;
    ShowInGameMenu();
    EXPECT_EQ(Menu(), nullptr);
    g_BoardInput.exchangeDialogOpen = false;
    // BuildInGameMenu has no commands for the lobby, so nothing could open there even if
    // MenuMayOpen agreed.
    services::SetCurrentRoom(kRoomLobby);
    ShowInGameMenu();
    EXPECT_EQ(FindWindowExA(nullptr, nullptr, nullptr, ""), nullptr) << "no menu in the lobby";
}

TEST_F(InGameMenuOpen, ResumeClosesTheMenu) {
    ShowInGameMenu();
    HWND menu = Menu();
    ASSERT_NE(menu, nullptr);
    // Sent, not posted, so the menu has already closed when the next line checks it.
    SendMessageA(menu, WM_COMMAND, MAKEWPARAM(kMenuResume, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(menu));
    // One click sound, played before the command is looked at.
    EXPECT_EQ(services::PlayedSounds(), std::vector<std::string>{"SMenCli1.wav"});
}

// The network form's commands: what each asks, and what it does on each answer, on a session
// whose sends are recorded.
TEST_F(InGameMenuOpen, CommandsAskThenAct) {
    // kAborts ends the game but keeps the session; kEndsSession shuts the session down, and also
    // aborts a game that is running.
    enum Effect { kNothing, kAborts, kEndsSession };
    struct Case {
        int command;
        bool gameRunning;
        int answer;
        int text;
        Effect effect;
        bool abandons; // the game is left for the lobby, after its own question
    } cases[] = {
        {kMenuResign, true, IDYES, kTextWithdraw, kAborts, false},
        {kMenuResign, true, IDNO, kTextWithdraw, kNothing, false},
        {kMenuMainMenu, true, IDYES, kTextLeaveRunningGame, kEndsSession, true},
        {kMenuMainMenu, false, IDYES, kTextBackToMainMenu, kEndsSession, true},
        {kMenuMainMenu, true, IDNO, kTextLeaveRunningGame, kNothing, false},
    };
    for (const Case& c : cases) {
        // An earlier case may have left the game idle and aborted and the network mode changed, so
        // each case starts by restoring them.
        game->m_nState = kGamePlaying;
        SetGameResult(game, 0);
        net_test::CTestSession* session = net_test::StartTestSession(2, 0);
        // The phase decides whether the session counts a game as running, and so which question is
        // asked. The game's own state stays kGamePlaying, so the menu has the same commands either
        // way.
        session->m_iPhase = c.gameRunning ? 1 : 0;
        g_bNetActive = true;
        g_iNetMode = kNetworkLocal;
        ShowInGameMenu();
        HWND menu = Menu();
        ASSERT_NE(menu, nullptr) << c.command;
        services::g_Shown.clear();
        // The first answer is for the menu's own question; the others serve the messages that
        // follow when the game is left.
        services::g_Answers = {c.answer, IDYES, IDOK};
        SendMessageA(menu, WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        EXPECT_FALSE(IsWindow(menu)) << c.command << ": the menu closes first";
        // Leaving a running game says it was abandoned; the game is then stopped, so leaving it
        // asks nothing more. Leaving between games asks.
        ASSERT_EQ(services::g_Shown.size(), c.abandons ? 2u : 1u) << c.command;
        EXPECT_EQ(services::g_Shown[0], Text(c.text)) << c.command;
        if (c.abandons && c.gameRunning) {
            EXPECT_EQ(services::g_Shown[1], NetText(61)) << c.command;
        } else if (c.abandons) {
            EXPECT_EQ(services::g_Shown[1], Text(2079)) << c.command << ": leaving the game is asked";
        }
        std::vector<std::vector<uint8_t>> sent = net_test::SentRecords();
        // Resigning with Yes aborts, and so does leaving a running game. Leaving between games
        // ends the session without an abort record, and a No sends nothing.
        bool aborted = c.effect == kAborts || (c.effect == kEndsSession && c.gameRunning);
        ASSERT_EQ(sent.size(), aborted ? 1u : 0u) << c.command << " " << c.answer;
        if (aborted) {
            EXPECT_EQ(sent[0].size(), 8u);
            // The first byte of a record is its message id.
            EXPECT_EQ(sent[0][0], GAME_MSGID_ABORT) << "the peers hear the abort";
            EXPECT_EQ(GetGameResult(game), kGameResultAborted);
        } else {
            EXPECT_EQ(GetGameResult(game), 0);
        }
        bool ended = c.effect == kEndsSession;
        EXPECT_EQ(g_bNetActive, !ended) << c.command << " " << c.answer;
        // The size is tested first, because back() on an empty list is undefined.
        EXPECT_EQ(session->m_Calls.size() && session->m_Calls.back() == "Shutdown(1)", ended) << c.command;
        // A resignation ends in an aborted result but does not leave the game, so its state
        // remains kGamePlaying.
        EXPECT_EQ(game->m_nState, c.abandons ? kGameIdle : kGamePlaying) << c.command << " " << c.answer;
        g_bNetActive = false;
        net_test::StopTestSession();
    }
}

} // namespace

