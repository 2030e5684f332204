// Tests of the rooms: switching (the same room, a refused leave, the music, which boards are
// refilled), the room window's heartbeat and resize, and the rooms' grids kept alive across the
// scenes of several rooms.
#include "view/rooms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/game_registry.h"
#include "platform/dmusic/mixer.h"
#include "shell/app_state.h"
#include "shell/lobby_commands.h"
#include "shell/main_window.h"
#include "shell/sound.h"
#include "view/board_window.h"
#include "view/room_test_support.h"

namespace {

// Routines registered over a room's own for a test: each leave counted, and refused on demand.
bool s_bRefuseLeave = false;
int s_nLeaves = 0;
int CountedEnter(RoomContext*) {
    return 1;
}
int CountedLeave(RoomContext*) {
    ++s_nLeaves;
    return s_bRefuseLeave ? 0 : 1;
}
void RegisterCountedRoom(int room) {
    RoomRoutines routines = GetRoomRoutines(room);
    routines.enter = CountedEnter;
    routines.leave = CountedLeave;
    RegisterRoomRoutines(room, routines);
    s_bRefuseLeave = false;
    s_nLeaves = 0;
}

class RoomsTest : public room_test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // A theme of the test's own whose ambiance the rooms play.
        CreateDirectoryA(GetThemesFolder(), nullptr);
        m_ThemePath = std::string(GetThemesFolder()) + "\\RoomsTest_theme.ini";
        WritePrivateProfileStringA("settings", "ambiance", "AmbWinter.wav", m_ThemePath.c_str());
        std::snprintf(m_OldTheme, sizeof m_OldTheme, "%s", GetApp()->m_settings->m_theme);
        std::snprintf(GetApp()->m_settings->m_theme, sizeof GetApp()->m_settings->m_theme, "RoomsTest_theme.ini");
        MixerClearRecord();
    }
    void TearDown() override {
        std::snprintf(GetApp()->m_settings->m_theme, sizeof GetApp()->m_settings->m_theme, "%s", m_OldTheme);
        DeleteFileA(m_ThemePath.c_str());
        RoomFixture::TearDown();
    }
    // The music and ambiance started and stopped since the record was cleared.
    std::vector<std::string> MusicEvents() {
        std::vector<std::string> events;
        for (const MixerEvent& e : MixerEvents()) {
            const char* channel = e.channel == GetSoundChannel(SOUND_MUSIC)      ? "music"
                                  : e.channel == GetSoundChannel(SOUND_AMBIANCE) ? "ambiance"
                                                                                 : nullptr;
            if (!channel) continue;
            if (e.kind == MIXER_START) events.push_back(std::string(channel) + " " + e.file);
            if (e.kind == MIXER_STOP) events.push_back(std::string(channel) + " stops");
        }
        return events;
    }
    std::vector<std::string> MusicStarted() {
        std::vector<std::string> started;
        for (const std::string& e : MusicEvents())
            if (e.find(" stops") == std::string::npos) started.push_back(e);
        return started;
    }
    std::string m_ThemePath;
    char m_OldTheme[sizeof GetApp()->m_settings->m_theme] = "";
};

TEST_F(RoomsTest, TheFirstSwitchLeavesNoRoomAndTheLobbyPlaysItsMusic) {
    EXPECT_EQ(GetCurrentRoom(), kNoRoom);
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    EXPECT_EQ(GetCurrentRoom(), kRoomLobby);
    EXPECT_EQ(GetCurrentRoomContext(), GetRoomContext(kRoomLobby));
    EXPECT_EQ(MusicStarted(), std::vector<std::string>{"music Mmenu01.wav"});
    const HMENU lobbyMenu = reinterpret_cast<HMENU>(static_cast<intptr_t>(GetRoomContext(kRoomLobby)->menu));
    ASSERT_NE(lobbyMenu, nullptr);
    EXPECT_EQ(GetMainMenu(), lobbyMenu) << "the lobby's menu is the main window's";
    MixerClearRecord();
    // The panes hear of the room's game once the switch is over (posted).
    room_test::Pump();
    services::g_Broadcasts.clear();
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    EXPECT_EQ(MusicEvents(), (std::vector<std::string>{"music stops", "ambiance AmbWinter.wav"}))
        << "the lobby's music stops, the theme's ambiance plays";
    EXPECT_TRUE(services::g_Broadcasts.empty()) << "posted, not sent";
    room_test::Pump();
    std::vector<LPARAM> changed;
    for (const services::Broadcast& b : services::g_Broadcasts)
        if (b.message == 0x8103) changed.push_back(b.lParam);
    EXPECT_EQ(changed, std::vector<LPARAM>{reinterpret_cast<LPARAM>(GetGameOfRoom(kRoomPlay))});
    EXPECT_TRUE(GetRoomContext(kRoomLobby)->initialised);
}

TEST_F(RoomsTest, SwitchingToTheCurrentRoomChangesNothing) {
    RegisterCountedRoom(kRoomClass);
    ASSERT_TRUE(SwitchRoom(kRoomClass));
    MixerClearRecord();
    EXPECT_TRUE(SwitchRoom(kRoomClass));
    EXPECT_TRUE(MusicStarted().empty()) << "the music keeps playing";
    EXPECT_EQ(s_nLeaves, 0) << "the room is not left";
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    EXPECT_EQ(s_nLeaves, 1);
    RegisterProgramRooms();
}

// The main window's in-game menu command (Escape) opens the menu the entry registered, over a
// game only (none is current in the lobby).
TEST_F(RoomsTest, TheInGameMenuCommandOpensTheRegisteredMenuOverAGame) {
    static int s_nOpened;
    struct Restore {
        LobbyCommands commands = GetLobbyCommands();
        ~Restore() { RegisterLobbyCommands(commands); }
    } restore;
    LobbyCommands commands = restore.commands;
    commands.showInGameMenu = [] { ++s_nOpened; };
    RegisterLobbyCommands(commands);
    struct Case {
        int room;
        int opened;
    } cases[] = {{kRoomPlay, 1}, {kRoomLobby, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SwitchRoom(c.room)) << c.room;
        ASSERT_EQ(GetCurrentGame() != nullptr, c.opened == 1) << c.room;
        s_nOpened = 0;
        EXPECT_TRUE(HandleGlobalCommand(main, MAKEWPARAM(CMD_IN_GAME_MENU, 1), 0));
        EXPECT_EQ(s_nOpened, c.opened) << "room " << c.room;
    }
}

// When the program loses the foreground the main window disarms an armed rack button and ends a
// tile drag in the board window with a button release.
TEST_F(RoomsTest, LeavingTheForegroundDisarmsTheRackButtonAndEndsATileDrag) {
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    ASSERT_NE(g_hBoardWnd, nullptr);
    struct Case {
        bool dragged;
        bool released;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        MSG up;
        while (PeekMessageA(&up, g_hBoardWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
        }
        g_BoardInput.rackButtonArmed = true;
        g_BoardInput.armedRackButton = 2;
        g_BoardInput.tileDragged = c.dragged;
        MainWndProc(main, WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_FALSE(g_BoardInput.rackButtonArmed) << c.dragged;
        EXPECT_EQ(g_BoardInput.armedRackButton, -1) << c.dragged;
        EXPECT_EQ(PeekMessageA(&up, g_hBoardWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE) != FALSE, c.released)
            << c.dragged;
    }
    g_BoardInput.tileDragged = false;
}

TEST_F(RoomsTest, ARefusedLeaveKeepsTheRoomItsMusicAndItsMenu) {
    // A room whose leave refuses; it sets no menu of its own, so the main window is given none to
    // see that the refused switch sets none either.
    RegisterCountedRoom(kRoomClass);
    ASSERT_TRUE(SwitchRoom(kRoomClass));
    SetModeMenu(nullptr, nullptr);
    s_bRefuseLeave = true;
    services::g_Calls.clear();
    MixerClearRecord();
    EXPECT_FALSE(SwitchRoom(kRoomLobby));
    s_bRefuseLeave = false;
    EXPECT_EQ(GetCurrentRoom(), kRoomClass);
    EXPECT_EQ(GetCurrentRoomContext(), GetRoomContext(kRoomClass));
    EXPECT_TRUE(MusicStarted().empty());
    EXPECT_EQ(GetMainMenu(), nullptr) << "the lobby's menu is not set";
    EXPECT_EQ(s_nLeaves, 1);
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    EXPECT_NE(GetMainMenu(), nullptr) << "it is once the room is left";
}

TEST_F(RoomsTest, OnlyTheOtherRoomsBoardsAreRefilledFromTheirGamesOnASwitch) {
    // The network room's game and the play room's, each with a word on its committed board.
    ASSERT_TRUE(SwitchRoom(kRoomNetwork));
    CGame* network = GetGameOfRoom(kRoomNetwork);
    ASSERT_NE(network, nullptr) << "the network room makes a game of its own";
    ASSERT_NE(network, game);
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    std::memcpy(network->m_Board + 7 * kBoardSide + 7, "net", 3);
    std::memcpy(game->m_Board + 7 * kBoardSide + 7, "pla", 3);
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    EXPECT_EQ(Row(Board(), 7, 7, 3), "...") << "the play room's game screen fills its own board";
    ASSERT_TRUE(SwitchRoom(kRoomNetwork));
    EXPECT_EQ(Row(Board(), 7, 7, 3), "net");
}

TEST_F(RoomsTest, TheRoomWindowWakesTheLoopEveryQuarterSecondAndTakesItsNewSize) {
    ClockSetManual(TRUE);
    room_test::Pump();
    MSG m;
    ClockAdvance(500);
    while (PeekMessageA(&m, room, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    // Two seconds of the driven clock in steps of 50 ms: eight wake-ups.
    int ticks = 0;
    for (int step = 0; step < 40; ++step) {
        ClockAdvance(50);
        while (PeekMessageA(&m, room, WM_TIMER, WM_TIMER, PM_REMOVE)) ++ticks;
    }
    EXPECT_EQ(ticks, 8);
    ClockSetManual(FALSE);
    RECT client = {0, 0, 800, 600};
    SendMessageA(room, 0x8102, 0, reinterpret_cast<LPARAM>(&client));
    RECT r;
    GetWindowRect(room, &r);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);
    RECT pane = {};
    PaneCommand(PANE_GET_RECT, PANE_ROOM_WINDOW, reinterpret_cast<LPARAM>(&pane));
    EXPECT_EQ(pane.right - pane.left, 800);
}

TEST_F(RoomsTest, KeysSentToTheRoomWindowReachTheBoardWindow) {
    StartClassicGame("cat");
    Click(At(Board(), 7, 7));
    SendMessageA(room, WM_CHAR, 'c', 0);
    EXPECT_EQ(Row(Board(), 7, 7, 2), "c>");
}

// Every room builds its board view on the one scene: the grids of the rooms left behind lose
// their tile objects and binding, and get them back when their room is current again.
TEST_F(RoomsTest, RoomsWithTilesOnTheirBoardsShareTheSceneSafely) {
    ASSERT_TRUE(SwitchRoom(kRoomClass));
    SetUpBoardView(Room(), 1);
    CTileGrid3D* classBoard = Board();
    // A position of the class room's game on its board, as a lesson shows one.
    CGame* classGame = GetGameOfRoom(kRoomClass);
    ASSERT_NE(classGame, nullptr);
    classGame->m_Board[7 * 16 + 7] = 'c';
    classGame->m_Board[7 * 16 + 8] = 'a';
    Board()->SetCell('c', 7 * 16 + 7);
    Board()->SetCell('a', 7 * 16 + 8);
    ASSERT_NE(Board()->CellAt(PackCellPosition(7, 7))->tileObject, nullptr);
    // The play room builds its own view, with tiles of its own.
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    StartClassicGame("cat");
    PlayOnBoard(3, 3, "ox");
    ASSERT_NE(Board(), classBoard);
    EXPECT_EQ(classBoard->GetBoundObject(), nullptr) << "the class room's grid let go of the old scene";
    EXPECT_EQ(classBoard->CellAt(PackCellPosition(7, 7))->tileObject, nullptr);
    EXPECT_EQ(classBoard->CellAt(PackCellPosition(7, 7))->letter, 'c') << "its letters stay";
    RenderBoardView(0);
    // Back in the class room its grid is bound to the scene now loaded and shows its tiles again.
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    ASSERT_TRUE(SwitchRoom(kRoomClass));
    EXPECT_EQ(Board(), classBoard);
    EXPECT_EQ(Board()->GetBoundObject(), GetSceneObject(kSlotBoard));
    EXPECT_EQ(Row(Board(), 7, 7, 2), "ca");
    for (int c = 7; c <= 8; ++c) EXPECT_NE(Board()->CellAt(PackCellPosition(7, c))->tileObject, nullptr);
    RenderBoardView(0);
    // And the play room, entered again, has its screen set up anew from its own game.
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    SetUpGameScreen();
    EXPECT_EQ(Board()->GetBoundObject(), GetSceneObject(kSlotBoard));
    RenderBoardView(0);
}

TEST_F(RoomsTest, AResetRoomIsSetUpAgainOnItsNextEntry) {
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    ASSERT_TRUE(SwitchRoom(kRoomLobby));
    ASSERT_TRUE(GetRoomContext(kRoomPlay)->initialised);
    ResetRoomContext(kRoomPlay);
    EXPECT_FALSE(GetRoomContext(kRoomPlay)->initialised);
    ResetRoomContext(kRoomLobby);
    EXPECT_TRUE(GetRoomContext(kRoomLobby)->initialised) << "the current room is left alone";
    ASSERT_TRUE(SwitchRoom(kRoomPlay));
    EXPECT_TRUE(GetRoomContext(kRoomPlay)->initialised);
    EXPECT_NE(Board(), nullptr);
}

TEST_F(RoomsTest, NoTournamentRecordMeansNoTournamentPlaysByItself) {
    EXPECT_EQ(GetRoomState(kRoomChampionship), nullptr);
    EXPECT_FALSE(IsChampionshipAutoPlaying());
    StartClassicGame("cat");
    Drag(At(Rack(), 0, 0), At(Board(), 3, 3));
    EXPECT_EQ(Board()->CellAt(PackCellPosition(3, 3))->letter, 'c') << "the board takes the mouse";
}

} // namespace
