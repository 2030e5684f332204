// The road of the championship room, end to end: the program's own WinMain run headless on the
// driven clock, seeded, with a prepared user. The room opens with its buttons; "Partie classée"
// opens the rated-game dialog with the room's own times; the rated game is played to its end, the
// user's moves chosen by the roads' brute-force oracle, and booked by the room's step, the new
// rating checked against the Elo rule worked out apart; then "Tournoi" opens the wizard, which
// makes a rated Swiss tournament of the user and five personalities, saved through the file
// dialog, and its first pairing list plays the computers' games by "Auto". Each screen is saved as
// a PNG under LEXADORE_E2E_PNG (default: the build's e2e folder), named "tournament-...".
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "play/game_settings.h"
#include "players/championship_room.h"
#include "players/game_control.h"
#include "players/rated_games.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "players/user_record.h"
#include "shell/file_dialog.h"
#include "shell/wizard.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

const char* const kRatedCaption = "Jouer une Partie Classée";
const char* const kEndOfGame = "Fin de partie";

// The Elo rule, apart from the program's: K 15, the logistic expectation on 400 points, at least 1.
int EloApart(int own, int opponent, double score) {
    const double expected = 1.0 / (1.0 + std::pow(10.0, (opponent - own) / 400.0));
    return static_cast<int>(std::trunc(std::max(own + 15.0 * (score - expected), 1.0)));
}

class TournamentRoadTest : public ProgramRoad {
protected:
    void SetUp() override {
        ProgramRoad::SetUp();
        PngPrefix() = "tournament-";
    }
    void TearDown() override {
        PngPrefix() = "road-";
        ProgramRoad::TearDown();
    }
    const char* UserName() const override { return "Tournoi"; }
};

// Plays the human's turns (the oracle's move, or a pass when it has none) and answers the boxes
// until the championship room's step is idle again, at most turns turns. The final scores are
// kept as the end of the game shows them (the room clears the game once it is booked).
void PlayUntilBooked(CGame* game, int turns, int* first, int* second, int* records) {
    for (int turn = 0; turn < turns; ++turn) {
        Tournament* t = GetChampionshipTournament();
        if (game->m_nState != kGamePlaying && GetHistoryCount(game) > 0) {
            *first = game->m_pPlayers[1]->m_nTotal;
            *second = game->m_pPlayers[2]->m_nTotal;
            *records = GetHistoryCount(game);
        }
        if (t->step == kRoomStepIdle && game->m_nState != kGamePlaying) break;
        if (GetOpenMessageBox() != nullptr) {
            Settle();
            if (!AnswerBox("&OK") && !AnswerBox("OK")) AnswerBox("&Oui");
            continue;
        }
        if (HWND end = VisibleWindow(kEndOfGame)) {
            Settle();
            SavePng("05-end-of-game");
            SendMessageA(end, WM_COMMAND, IDOK, 0);
            WaitUntil([] { return VisibleWindow(kEndOfGame) == nullptr; });
            continue;
        }
        if (game->m_nState == kGamePlaying && HumanToMove(game)) {
            MoveRecord move;
            if (FindMove(game, &move)) {
                PlayAMove(game);
            } else {
                ClickAt(ScreenOfButton(kSlotPass));
                if (WaitUntil([] { return GetOpenMessageBox() != nullptr; })) AnswerBox("&Oui");
            }
            continue;
        }
        AdvanceUntil([&] {
            return GetChampionshipTournament()->step == kRoomStepIdle || HumanToMove(game) ||
                   GetOpenMessageBox() != nullptr || VisibleWindow(kEndOfGame) != nullptr;
        }, 50);
    }
}

TEST_F(TournamentRoadTest, ARatedGameThenATournamentInTheChampionshipRoom) {
    StartDisplay();
    Program program;
    ASSERT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
    Settle();
    SetMessageBoxObserver(NoteBoxTexts);

    // The championship room and its buttons.
    static const int kChampionshipButtons[] = {1369, 1377, 1424};
    ClickWindow(FirstButton(GetLobbyDialog(), kChampionshipButtons, std::size(kChampionshipButtons)));
    ASSERT_TRUE(WaitUntil([] {
        return GetCurrentRoom() == kRoomChampionship && GetRoomButton(1) != nullptr && GetRoomButton(2) != nullptr;
    }));
    Settle();
    SavePng("01-room");
    ASSERT_NE(GetChampionshipTournament(), nullptr);
    GameSettings* settings = GetChampionshipGameSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->gameTime, 1500000);
    EXPECT_EQ(settings->turnTime, 180000);
    // The room's times, other than the dialog's own 25 and 3 minutes.
    settings->gameTime = 12 * 60000;
    settings->turnTime = 2 * 60000;

    // "Partie classée": the dialog shows the room's time.
    ClickWindow(GetRoomButton(1));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow(kRatedCaption); }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow(kRatedCaption) != nullptr; }));
    Settle();
    HWND rated = VisibleWindow(kRatedCaption);
    EXPECT_EQ(SendDlgItemMessageA(rated, 1068, SKLR_MSG_SPIN_GET, 0, 0), 12) << "the room's minutes";
    SavePng("02-rated-dialog");
    char line[300] = "";
    HWND box = GetDlgItem(rated, kRatedOpponentBox);
    SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageA(box, CB_GETCURSEL, 0, 0)),
                 reinterpret_cast<LPARAM>(line));
    const std::string opponent = RatedOpponentNameOfLine(line);
    ClickWindow(GetDlgItem(rated, kRatedOk));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow(kRatedCaption) == nullptr; }));

    // The room's step asks the rules, then starts the game.
    LxSrand(20270101);
    ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the rated game's rules";
    Settle();
    SavePng("03-rules");
    ASSERT_TRUE(AnswerBox("&Oui"));
    ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->step == kRoomStepPlaying; }, 20));
    CGame* game = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_nFlags & kRatedTemplateFlags, kRatedTemplateFlags);
    EXPECT_EQ(game->m_nGameTime, 12 * 60000);
    EXPECT_STREQ(game->m_BuiltInPlayers[1].m_szName, opponent.c_str());
    const int opponentRating = GetRatedGameChoice().opponentRating;
    ASSERT_TRUE(AdvanceUntil([&] { return game->m_nState == kGamePlaying; }, 20));
    Settle();
    DismissModeInfo();
    if (!HumanToMove(game)) AwaitComputerTurn(game);
    SavePng("04-rated-game");

    // Played to its end and booked by the room's step.
    int human = 0, computer = 0, records = 0;
    PlayUntilBooked(game, 400, &human, &computer, &records);
    ASSERT_EQ(GetChampionshipTournament()->step, kRoomStepIdle) << "the room booked the game";
    EXPECT_NE(game->m_nState, kGamePlaying);
    EXPECT_GT(records, 10) << "the game was played to its end";
    EXPECT_EQ(game->m_nResultCode, human > computer ? kResultFirstWon : human < computer ? kResultSecondWon : kResultDraw);
    std::printf("road: Tournoi %d - %s (%d) %d in %d records\n", human, opponent.c_str(), opponentRating, computer,
                records);
    const double score = human > computer ? 1.0 : human < computer ? 0.0 : 0.5;
    UserRecord* user = GetCurrentUserRecord();
    EXPECT_EQ(user->playRecords[kSlotRatedClassic].rating, EloApart(1500, opponentRating, score))
        << human << " - " << computer << " against " << opponentRating;
    EXPECT_EQ(user->playRecords[kSlotRatedClassic].ratedGames, 1);
    Settle();
    SavePng("06-booked");
    ASSERT_TRUE(WaitUntil([] { return GetRoomButton(2) != nullptr; })) << "the room's buttons are back";

    // "Tournoi": the wizard makes a rated Swiss tournament of the user and five personalities.
    ClickWindow(GetRoomButton(2));
    ASSERT_TRUE(WaitUntil([] {
        return VisibleWindow("Info sur le mode") || VisibleWindow("Créer Tournoi -- Détails du tournoi");
    }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Créer Tournoi -- Détails du tournoi") != nullptr; }));
    Settle();
    SavePng("07-wizard-details");
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardNext));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Type de tournoi") != nullptr; }));
    Settle();
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kTypeSwiss));
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kTypeRated));
    Settle();
    SavePng("08-wizard-type");
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardNext));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Créer Tournoi -- Ajouter adversaires virtuels") != nullptr; }));
    Settle();
    for (int i = 0; i < 5; ++i) {
        SendDlgItemMessageA(GetWizardPageWindow(), kOpponentsAvailable, LB_SETCURSEL, 0, 0);
        ClickWindow(GetDlgItem(GetWizardPageWindow(), kOpponentsAdd));
        Settle();
    }
    EXPECT_EQ(SendDlgItemMessageA(GetWizardPageWindow(), kOpponentsChosen, LB_GETCOUNT, 0, 0), 5);
    SavePng("09-wizard-opponents");
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardNext));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Créer Tournoi -- Nombre de tours") != nullptr; }));
    Settle();
    SavePng("10-wizard-summary");
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardFinish));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Sauvegarder un fichier") != nullptr; }));
    Settle();
    HWND save = VisibleWindow("Sauvegarder un fichier");
    SetDlgItemTextA(save, IDC_FILE_NAME, "Route");
    SavePng("11-save");
    ClickWindow(GetDlgItem(save, IDC_FILE_SAVE));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Sauvegarder un fichier") == nullptr; }));
    const Tournament* t = GetChampionshipTournament();
    EXPECT_EQ(t->participantCount, 6);
    EXPECT_EQ(t->rounds, 3);
    EXPECT_EQ(t->pairingsTotal, 9);
    std::string saved;
    ASSERT_TRUE(MapPathToHost(CurrentTournamentPath, &saved));
    EXPECT_TRUE(fs::exists(saved)) << CurrentTournamentPath;

    // The room's step shows the first round's pairings; "Auto" plays the computers' games.
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow("Programme du Tournoi"); }));
    Settle();
    DismissModeInfo();
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Programme du Tournoi") != nullptr; }));
    Settle();
    SavePng("12-pairings");
    HWND list = VisibleWindow("Programme du Tournoi");
    EXPECT_EQ(SendDlgItemMessageA(list, kPairingList, LB_GETCOUNT, 0, 0), 3);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(list, kPairingAuto)));
    ClickWindow(GetDlgItem(list, kPairingAuto));
    ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->gamesPlayed >= 1; }, 50))
        << "the computers' game is booked";
    EXPECT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || VisibleWindow("Programme du Tournoi"); }));
    Settle();
    DismissModeInfo();
    EXPECT_TRUE(WaitUntil([] { return VisibleWindow("Programme du Tournoi") != nullptr; }))
        << "no computers' game is left: the list comes back for the user's";
    Settle();
    SavePng("13-pairings-after-auto");

    // Annuler ends the room's step without the results.
    ClickWindow(GetDlgItem(VisibleWindow("Programme du Tournoi"), kPairingCancel));
    ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->step == kRoomStepIdle; }, 20));
    Settle();
    SetMessageBoxObserver(nullptr);
    program.Quit();
    DisplayStop();
}

} // namespace
