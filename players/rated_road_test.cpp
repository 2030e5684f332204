// The road of a new player to a rated game, headless on a fresh user folder: the profiles dialog
// of a first start, a profile made in the new-profile dialog and connected, the chooser with the
// built personalities and their faces, the opponent chosen in the rated-game dialog, a rated game
// started and played to its end by the program's turn step (the human's moves by its own engine,
// laid on the board and played), booked as the championship room's step books it, the rating
// checked against Python, the opponent's line in the statistics window, and a second rated game
// adjourned and resumed.
#include <gtest/gtest.h>

#include <fstream>

#include "core/computer_game_test_support.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_test_support.h"
#include "core/turn_classic.h"
#include "core/move_history.h"
#include "core/word_graph.h"
#include "platform/display/test_programs.h"
#include "platform/win32/codepage.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/kernel_sys.h"
#include "players/adjourned_games.h"
#include "players/personality_chooser.h"
#include "players/players_test_support.h"
#include "players/profiles.h"
#include "players/profiles_dialog.h"
#include "players/rated_games.h"
#include "players/statistics.h"
#include "players/tournament.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"

namespace {

using namespace players_test;

class RatedRoad : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        game_test::UseBuildDictionaries();
        ASSERT_TRUE(SelectDictionary(0));
        UseBuiltPersonalities(program);
        const fs::path dist = fs::path(LEXADORE_BINARY_DIR) / "dist";
        fs::copy_file(dist / "ZVDEFAULT.INI", program / "ZVDEFAULT.INI");
        fs::copy(dist / "Data" / "Layouts", program / "Data" / "Layouts");
        services::MakeRoomGrids(15, 7);
        GetRatedGameChoice() = RatedGameChoice{};
    }
    void TearDown() override {
        if (CGame* game = GetGameOfRoom(kRoomChampionship)) {
            EndGame(game);
            UnregisterGame(&game->m_Guid);
            DestroyGameRecord(game);
        }
        CloseChampionshipRoom();
        GetApp()->m_currentRoom = nullptr;
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        GetRatedGameChoice() = RatedGameChoice{};
        ReleaseDictionary();
        DialogFixture::TearDown();
    }
    void EnterChampionshipRoom() { ASSERT_TRUE(OpenChampionshipRoom()); }
    // Ticks of the championship room's step until it is back to idle (at most limit).
    static void StepUntilIdle(int limit) {
        for (int i = 0; i < limit && GetChampionshipTournament()->step != kRoomStepIdle; ++i) StepTournamentRoom();
    }
    // The new rating by the Elo rule as Python computes it.
    static int PythonElo(int own, int opponent, double score) {
        const fs::path out = fs::temp_directory_path() / ("lexadore_road_elo_" + std::to_string(getpid()));
        const std::string code = "import math,sys\n"
                                 "own,opp,s=int(sys.argv[1]),int(sys.argv[2]),float(sys.argv[3])\n"
                                 "e=1.0/(1.0+10.0**((opp-own)/400.0))\n"
                                 "open(sys.argv[4],'w').write(str(math.trunc(max(own+15.0*(s-e),1.0))))\n";
        EXPECT_EQ(RunProgram({"python3", "-c", code, std::to_string(own), std::to_string(opponent),
                              std::to_string(score), out.string()}),
                  0);
        int value = 0;
        std::ifstream(out) >> value;
        fs::remove(out);
        return value;
    }
};

TEST_F(RatedRoad, ANewPlayerPlaysARatedGameThatIsBookedAndAdjournsTheNext) {
    // First start: nobody on the machine. The profiles dialog offers Quit, and a new profile.
    WhenShown("Profils", [&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, kProfileList, LB_GETCOUNT, 0, 0), 0);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kProfilesQuit)));
        Press(d, kProfileNew);
    });
    WhenShown(Utf8ToCp1252("Créer un nouveau profil"), [&](HWND d) {
        SetDlgItemTextA(d, kNewProfileName, "route");
        Press(d, kNewProfileEnglish);
        Press(d, kNewProfileCreate);
    });
    WhenShown("Profils", [&](HWND d) {
        SavePicture("road_profiles.png", d);
        Press(d, kProfileConnect);
    });
    ASSERT_EQ(ShowProfilesDialog(main), kProfilesConnected);
    UserRecord* user = GetCurrentUserRecord();
    ASSERT_STREQ(user->name, "Route");
    ASSERT_EQ(user->playRecords[kSlotRatedClassic].rating, 1500);

    // The chooser shows the personalities with their faces.
    WhenShown(Utf8ToCp1252("Sélectionner Personnalité"), [&](HWND d) {
        EXPECT_EQ(GetChooserView().kept.size(), 20u);
        for (int k = 0; k < kChooserItems; ++k)
            EXPECT_GT(CountColours(GetDlgItem(d, kChooserItemBase + k), RECT{8, 8, 88, 108}), 8) << k;
        SavePicture("road_chooser.png", d);
        Press(d, IDCANCEL);
    });
    char picture[64];
    EXPECT_FALSE(SelectPersonality(main, 2, picture, sizeof picture));

    // The rated-game dialog of the championship room: Perrine is offered near 1500.
    EnterChampionshipRoom();
    WhenShown(LoadText2(kTextRatedCaption), [&](HWND d) {
        HWND box = GetDlgItem(d, kRatedOpponentBox);
        const LRESULT line = SendMessageA(box, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>("Perrine ("));
        ASSERT_NE(line, CB_ERR);
        SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(kRatedOpponentBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
        SavePicture("road_rated_game.png", d);
        Press(d, kRatedOk);
    });
    // The room's "Rated Game" command opens the dialog.
    HandleChampionshipCommand(main, kCmdRatedGame, 0);
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(GetChampionshipRequests().ratedGame, 1) << "the room is asked to start it";
    EXPECT_STREQ(GetRatedGameChoice().opponent, "Perrine");
    const int opponentRating = GetRatedGameChoice().opponentRating;
    EXPECT_GT(opponentRating, 1100);
    EXPECT_LT(opponentRating, 1900);

    // The championship room's step starts the game (the rules accepted)...
    services::g_Answers = {IDYES};
    StepTournamentRoom();
    ASSERT_EQ(GetChampionshipTournament()->step, kRoomStepPlaying);
    CGame* game = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(game, nullptr);
    PersonalityRecord perrine;
    ASSERT_TRUE(ReadPersonality("Perrine.bmp", &perrine));
    EXPECT_EQ(game->m_pPlayers[2]->m_pProfile->m_nDictionaryLevel, perrine.aiProfile.m_nDictionaryLevel)
        << "the opponent plays with its own personality";
    EXPECT_EQ(game->m_pPlayers[2]->m_pProfile->m_nStrength, perrine.aiProfile.m_nStrength);
    // ... which plays it to its end and books it.
    LxSrand(2024);
    computer_game::Begin(game);
    computer_game::Play(game, 200);
    ASSERT_NE(game->m_nState, kGamePlaying) << "the game ended";
    EXPECT_TRUE(game->m_bScoresSettled) << "the step settled the final scores";
    const int human = game->m_pPlayers[1]->m_nTotal, computer = game->m_pPlayers[2]->m_nTotal;
    const double score = human > computer ? 1.0 : human < computer ? 0.0 : 0.5;
    StepUntilIdle(4);
    EXPECT_EQ(GetChampionshipTournament()->step, kRoomStepIdle) << "the step booked the game and is idle";
    EXPECT_EQ(game->m_nResultCode, human > computer ? 2 : human < computer ? 1 : 3);

    const int expected = PythonElo(1500, opponentRating, score);
    EXPECT_EQ(user->playRecords[kSlotRatedClassic].rating, expected);
    EXPECT_EQ(user->playRecords[kSlotRatedClassic].ratedGames, 1);
    UserRecord onDisk;
    ASSERT_EQ(ReadUserRecord("Route", &onDisk), kUserRecordConnected);
    ASSERT_EQ(user->opponents.size(), 1u);
    const OpponentRecord& line = user->opponents[0];
    EXPECT_STREQ(line.name, "Perrine");
    EXPECT_EQ(line.wins + line.losses + line.draws, 1);
    std::printf("road: Route %d - Perrine (%d) %d, rating 1500 -> %d\n", human, opponentRating, computer,
                expected);

    // The opponent's line in the statistics window.
    const std::string opponentLine = FormatOpponentLine(line.name, line.wins, line.losses, line.draws);
    WhenShown("Profil du joueur - Route", [&](HWND d) {
        HWND tab = GetDlgItem(d, kStatisticsTab);
        SendMessageA(tab, TCM_SETCURSEL, 2, 0);
        NMHDR header = {tab, static_cast<UINT_PTR>(kStatisticsTab), TCN_SELCHANGE};
        SendMessageA(d, WM_NOTIFY, kStatisticsTab, reinterpret_cast<LPARAM>(&header));
        WhenShown(Utf8ToCp1252("Stats des parties notées"), [&](HWND h) {
            char text[64] = "";
            SendDlgItemMessageA(h, kOpponentsList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::string(text), opponentLine);
            EXPECT_EQ(ItemText(h, kOpponentsRating), std::to_string(expected));
            SavePicture("road_opponents.png", h);
            Press(h, IDOK);
        });
        for (HWND page = FindWindowExA(tab, nullptr, nullptr, nullptr); page;
             page = FindWindowExA(tab, page, nullptr, nullptr))
            if (IsWindowVisible(page)) Press(page, kPageOpponentsButton);
        Press(d, IDOK);
    });
    ShowStatistics(main, nullptr, "Route");
    EXPECT_TRUE(StepsDone());

    // A second rated game, left after a few moves: adjourned, offered and resumed.
    SetRatedGameRequest();
    services::g_Answers = {IDYES};
    StepTournamentRoom();
    ASSERT_EQ(GetChampionshipTournament()->step, kRoomStepPlaying);
    game = GetGameOfRoom(kRoomChampionship);
    computer_game::Begin(game);
    EXPECT_EQ(computer_game::Play(game, 6), 6);
    const int moves = GetHistoryPosition(game);
    ASSERT_EQ(AdjournRunningRatedGame(), 0);
    ASSERT_TRUE(HasAdjournedRatedGames());
    const std::vector<std::string> adjourned = ListAdjournedRatedGames();
    ASSERT_EQ(adjourned.size(), 1u);
    services::g_Answers = {IDYES};
    WhenShown(LoadText2(2231), [&](HWND d) {
        SendDlgItemMessageA(d, 957, LB_SETCURSEL, 0, 0);
        Press(d, IDOK);
    });
    ASSERT_EQ(LoadAdjournedRatedGame(), 1);
    EXPECT_TRUE(StepsDone());
    EXPECT_FALSE(HasAdjournedRatedGames()) << "the file goes when the game is resumed";
    CGame* resumed = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->m_nState, kGamePlaying);
    EXPECT_EQ(resumed->m_nFlags & kRatedTemplateFlags, kRatedTemplateFlags);
    EXPECT_EQ(GetHistoryPosition(resumed), moves) << "every move is back";
    EXPECT_EQ(GetRatedGameChoice().changes[kOutcomeWin],
              ComputeEloRating(expected, opponentRating, kOutcomeWin) - expected)
        << "the changes worked out again against the opponent's file, for the rating now";
}

} // namespace
