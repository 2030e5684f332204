// The road of the championship room, end to end: the program's own WinMain run headless on the
// driven clock, seeded, with a prepared user. The room opens with its buttons; "Partie classée"
// opens the rated-game dialog with the room's own times; the rated game is played to its end, the
// user's moves chosen by the roads' brute-force oracle, and booked by the room's step, the new
// rating checked against the Elo rule worked out apart. "Tournoi" opens the wizard, which makes a
// rated Swiss tournament of the user and five personalities, saved through the file dialog; the
// user's games are played so and the computers' by "Auto", the tournament file read apart after
// each game; a user game is adjourned, the program restarted and the tournament resumed through
// the room's offer; at the end the results with the crosstable and games (their hidden buttons'
// commands sent), the clipboard's standings and the printed report (read back with pdftotext)
// agree with the booked results, the user's rating follows each game and the file is gone. Last,
// a two-game autotest script runs to its end when the room is entered. Apart, the wizard makes a
// Duplicate tournament of the user and two personalities, three rounds, the user's turns played
// by the oracle; its file, read apart after each round, holds the rounds scored; its standings,
// worked out from each round's final scores, are the room's and the results dialog's. Each
// screen is saved as a PNG under LEXADORE_E2E_PNG (default: the build's e2e folder), named
// "tournament-...".
//
// The program finds its data beside its own file, so this test is built into the program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "play/game_settings.h"
#include "players/championship_room.h"
#include "players/game_control.h"
#include "players/rated_games.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "players/user_record.h"
#include "platform/zvprn/zvprn.h"
#include "testing/test_support.h"
#include "shell/file_dialog.h"
#include "shell/window_helpers.h"
#include "shell/wizard.h"
#include "view/road_test_support.h"

namespace {

using namespace road;

const char* const kRatedCaption = "Jouer une Partie Classée";
const char* const kEndOfGame = "Fin de partie";
// The lobby's championship button, in each of the lobby's sizes.
constexpr int kChampionshipButtons[] = {1369, 1377, 1424};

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
        // No printer: the report is kept as a PDF file.
        m_Out = m_Runtime / "printed";
        fs::create_directories(m_Out);
        const char* cups = getenv("CUPS_SERVER");
        m_HadCups = cups != nullptr;
        if (cups) m_Cups = cups;
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    }
    void TearDown() override {
        if (m_HadCups)
            setenv("CUPS_SERVER", m_Cups.c_str(), 1);
        else
            unsetenv("CUPS_SERVER");
        PngPrefix() = "road-";
        ProgramRoad::TearDown();
    }
    fs::path m_Out;
    bool m_HadCups = false;
    std::string m_Cups;
    const char* UserName() const override { return "Tournoi"; }
};


// The human's move dragged from the rack and played, as the roads' PlayAMove does, when the move
// may be the game's last (the final scores then settle the totals and nobody replies).
void PlayUserMove(CGame* game) {
    ASSERT_TRUE(HumanToMove(game));
    MoveRecord move;
    ASSERT_TRUE(FindMove(game, &move));
    char missing = 0;
    ASSERT_TRUE(DragMoveTiles(move, &missing)) << missing;
    const int scoreBefore = Human(game)->m_nTotal;
    const int recordsBefore = GetHistoryCount(game);
    ClickAt(ScreenOfButton(kSlotPlay));
    ASSERT_TRUE(WaitUntil([&] { return GetHistoryCount(game) > recordsBefore || game->m_nState != kGamePlaying; }))
        << "the move is played";
    if (game->m_nState == kGamePlaying) {
        EXPECT_EQ(Human(game)->m_nTotal, scoreBefore + move.m_nScore);
        AwaitComputerTurn(game);
    }
}

// The open box answered: OK, else Oui.
void AnswerOpenBox() {
    Settle();
    if (!AnswerBox("&OK") && !AnswerBox("OK")) AnswerBox("&Oui");
}

// The human's turn: the oracle's move, or a pass (confirmed) when it has none.
void PlayUserTurn(CGame* game) {
    MoveRecord move;
    if (FindMove(game, &move)) {
        PlayUserMove(game);
    } else {
        ClickAt(ScreenOfButton(kSlotPass));
        if (WaitUntil([] { return GetOpenMessageBox() != nullptr; })) AnswerBox("&Oui");
    }
}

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
            AnswerOpenBox();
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
            PlayUserTurn(game);
            continue;
        }
        AdvanceUntil([&] {
            return GetChampionshipTournament()->step == kRoomStepIdle || HumanToMove(game) ||
                   GetOpenMessageBox() != nullptr || VisibleWindow(kEndOfGame) != nullptr;
        }, 50);
    }
}

// The tournament file read apart (its bytes, the reader's parse) matches the room's record: the
// games played and every pairing's ids and result.
bool FileMatchesRoom(const Tournament& room) {
    std::string host;
    if (!MapPathToHost(CurrentTournamentPath, &host)) return false;
    std::ifstream in(host, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Tournament file;
    TournamentImageInfo info;
    if (ParseTournamentImage(bytes.data(), bytes.size(), &file, &info) != 0) return false;
    if (file.gamesPlayed != room.gamesPlayed || file.pairings.size() != room.pairings.size()) return false;
    // The room may have paired the next round since it saved: the file's pairings stand, and every
    // booked result is in the file.
    for (size_t i = 0; i < file.pairings.size(); ++i) {
        const Pairing &f = file.pairings[i], &r = room.pairings[i];
        if (f.first != 0 && (f.first != r.first || f.second != r.second || f.result != r.result)) return false;
        if (r.result != kResultNotPlayed && (f.first != r.first || f.result != r.result)) return false;
    }
    return true;
}

// Plays the user's tournament game (the oracle's moves, passes when it has none) and answers the
// boxes until the room has booked it; false when it was not booked.
bool PlayTournamentGame(CGame* game, const Tournament* t, int moves = 400) {
    const int before = t->gamesPlayed;
    for (int turn = 0; turn < moves && t->gamesPlayed == before; ++turn) {
        if (GetOpenMessageBox() != nullptr) {
            AnswerOpenBox();
            continue;
        }
        if (game->m_nState == kGamePlaying && HumanToMove(game)) {
            PlayUserTurn(game);
            continue;
        }
        AdvanceUntil([&] { return t->gamesPlayed != before || HumanToMove(game) || GetOpenMessageBox() != nullptr; },
                     50);
    }
    return t->gamesPlayed > before;
}

// The lobby after the program's splash, the boxes' texts noted from then on, and the championship
// room entered with its buttons.
void EnterChampionshipRoom() {
    ASSERT_TRUE(AdvanceUntil(LobbyShown, 50)) << "the lobby after the splash";
    Settle();
    SetMessageBoxObserver(NoteBoxTexts);
    ClickWindow(FirstButton(GetLobbyDialog(), kChampionshipButtons, std::size(kChampionshipButtons)));
    ASSERT_TRUE(WaitUntil([] {
        return GetCurrentRoom() == kRoomChampionship && GetRoomButton(1) != nullptr && GetRoomButton(2) != nullptr;
    }));
    Settle();
}

// The window with the caption once it is shown, the mode's box closed if it comes first; false
// when it does not come.
bool ShownPastModeInfo(const char* caption) {
    if (!WaitUntil([&] { return VisibleWindow("Info sur le mode") || VisibleWindow(caption); })) return false;
    Settle();
    DismissModeInfo();
    if (!WaitUntil([&] { return VisibleWindow(caption) != nullptr; })) return false;
    Settle();
    return true;
}

// The wizard's opponents page: the first available personality added, count times.
void AddOpponents(int count) {
    for (int i = 0; i < count; ++i) {
        SendDlgItemMessageA(GetWizardPageWindow(), kOpponentsAvailable, LB_SETCURSEL, 0, 0);
        ClickWindow(GetDlgItem(GetWizardPageWindow(), kOpponentsAdd));
        Settle();
    }
    EXPECT_EQ(SendDlgItemMessageA(GetWizardPageWindow(), kOpponentsChosen, LB_GETCOUNT, 0, 0), count);
}

// The wizard finished and its tournament saved through the file dialog under the name (the
// dialog's picture saved as png when given); the file's host path, which exists.
void FinishAndSave(const char* name, const char* png, std::string* saved) {
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardFinish));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Sauvegarder un fichier") != nullptr; }));
    Settle();
    HWND save = VisibleWindow("Sauvegarder un fichier");
    SetDlgItemTextA(save, IDC_FILE_NAME, name);
    if (png) SavePng(png);
    ClickWindow(GetDlgItem(save, IDC_FILE_SAVE));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Sauvegarder un fichier") == nullptr; }));
    ASSERT_TRUE(MapPathToHost(CurrentTournamentPath, saved));
    EXPECT_TRUE(fs::exists(*saved)) << CurrentTournamentPath;
}

// The standings line of a participant as the clipboard text holds it, from the booked pairings
// alone (wins, draws, losses and games counted apart; a draw is half a point).
std::string StandingsLineApart(const Tournament& t, const TournamentPlayer& p) {
    int wins = 0, draws = 0, losses = 0, games = 0;
    for (const Pairing& g : t.pairings) {
        const bool first = g.first == p.id, second = g.second == p.id;
        if (!first && !second) continue;
        if (g.result == kResultNotPlayed) continue;
        ++games;
        const int winner = g.result == 2 || g.result == 5 || g.result == 7 ? 1
                           : g.result == 1 || g.result == 4 || g.result == 6 ? 2
                           : g.result == 3 ? 0 : -1;
        if (winner == 0) ++draws;
        else if (winner == (first ? 1 : 2)) ++wins;
        else if (winner > 0) ++losses;
    }
    const int tenths = 10 * wins + 5 * draws;
    char line[160];
    std::snprintf(line, sizeof line, "%-15s      %3d     %3d     %3d     %3d     %d.%d", p.name, wins, draws, losses,
                  games, tenths / 10, tenths % 10);
    return line;
}

TEST_F(TournamentRoadTest, ARatedGameThenATournamentInTheChampionshipRoom) {
    StartDisplay();
    auto program = std::make_unique<Program>();

    // The championship room and its buttons.
    ASSERT_NO_FATAL_FAILURE(EnterChampionshipRoom());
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
    ASSERT_TRUE(ShownPastModeInfo(kRatedCaption));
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
    ASSERT_TRUE(ShownPastModeInfo("Créer Tournoi -- Détails du tournoi"));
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
    AddOpponents(5);
    SavePng("09-wizard-opponents");
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardNext));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Créer Tournoi -- Nombre de tours") != nullptr; }));
    Settle();
    SavePng("10-wizard-summary");
    std::string saved;
    ASSERT_NO_FATAL_FAILURE(FinishAndSave("Route", "11-save", &saved));
    const Tournament* t = GetChampionshipTournament();
    EXPECT_EQ(t->participantCount, 6);
    EXPECT_EQ(t->rounds, 3);
    EXPECT_EQ(t->pairingsTotal, 9);

    // The room's step shows the first round's pairings; "Auto" plays the computers' games.
    ASSERT_TRUE(ShownPastModeInfo("Programme du Tournoi"));
    SavePng("12-pairings");
    HWND list = VisibleWindow("Programme du Tournoi");
    EXPECT_EQ(SendDlgItemMessageA(list, kPairingList, LB_GETCOUNT, 0, 0), 3);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(list, kPairingAuto)));
    ClickWindow(GetDlgItem(list, kPairingAuto));
    ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->gamesPlayed >= 1; }, 50))
        << "the computers' game is booked";
    EXPECT_TRUE(ShownPastModeInfo("Programme du Tournoi"))
        << "no computers' game is left: the list comes back for the user's";
    SavePng("13-pairings-after-auto");

    Tournament* room = GetChampionshipTournament();
    EXPECT_TRUE(FileMatchesRoom(*room)) << "the file after the computers' games";

    // Round by round: the user's game chosen and played, the computers' by Auto; the user's second
    // game adjourned after a few moves, the program restarted and the tournament resumed.
    int userGames = 0;
    bool adjourned = false;
    for (int guard = 0; guard < 40 && room->gamesPlayed < room->pairingsTotal; ++guard) {
        ASSERT_TRUE(WaitUntil([] {
            return VisibleWindow("Programme du Tournoi") || VisibleWindow("Info sur le mode") ||
                   GetOpenMessageBox() != nullptr;
        }));
        Settle();
        if (GetOpenMessageBox() != nullptr) {
            if (!AnswerBox("&OK") && !AnswerBox("OK")) AnswerBox("&Oui");
            continue;
        }
        DismissModeInfo();
        HWND pairings = VisibleWindow("Programme du Tournoi");
        if (!pairings) continue;
        const int before = room->gamesPlayed;
        if (IsWindowEnabled(GetDlgItem(pairings, kPairingAuto))) {
            ClickWindow(GetDlgItem(pairings, kPairingAuto));
            ASSERT_TRUE(AdvanceUntil([&] { return room->gamesPlayed > before; }, 50));
            EXPECT_TRUE(FileMatchesRoom(*room)) << "after the computers' game " << room->gamesPlayed;
            continue;
        }
        ClickWindow(GetDlgItem(pairings, kPairingSelect));
        ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->step == kRoomStepPlaying; }, 20));
        CGame* played = GetGameOfRoom(kRoomChampionship);
        ASSERT_TRUE(AdvanceUntil([&] { return played->m_nState == kGamePlaying; }, 20));
        Settle();
        DismissModeInfo();
        if (userGames == 1 && !adjourned) {
            ASSERT_TRUE(AdvanceUntil([&] {
                if (GetOpenMessageBox() != nullptr && !AnswerBox("&OK")) AnswerBox("OK");
                return HumanToMove(played) && GetOpenMessageBox() == nullptr;
            }, 50));
            Settle();
            PlayUserMove(played);
            SavePng("14-user-game");
            const int records = GetHistoryCount(played);
            PostMessageA(cwGetAppMainWindow(), WM_COMMAND, kCmdAdjourn, 0);
            ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; })) << "the adjournment is asked";
            Settle();
            SavePng("15-adjourn");
            ASSERT_TRUE(AnswerBox("&Oui"));
            ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->adjourned == 1; }, 20));
            Settle();
            SavePng("16-adjourned");
            EXPECT_TRUE(HasAdjournedTournaments());
            program->Quit();
            program.reset();

            // The program again: the room's Tournoi button offers the adjourned tournament.
            program = std::make_unique<Program>();
            ASSERT_NO_FATAL_FAILURE(EnterChampionshipRoom());
            ClickWindow(GetRoomButton(2));
            ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Info sur le mode") || GetOpenMessageBox() != nullptr; }));
            Settle();
            DismissModeInfo();
            ASSERT_TRUE(WaitUntil([] { return GetOpenMessageBox() != nullptr; }));
            Settle();
            EXPECT_EQ(LastBoxText(), Utf8ToCp1252("Il y a des parties inachevées. Voulez-vous en charger une ?"));
            SavePng("17-adjourned-offered");
            ASSERT_TRUE(AnswerBox("&Oui"));
            ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Tournoi(s) Ajourné(s)") != nullptr; }));
            Settle();
            HWND chooser = VisibleWindow("Tournoi(s) Ajourné(s)");
            SendDlgItemMessageA(chooser, 957, LB_SETCURSEL, 0, 0);
            SavePng("18-adjourned-chooser");
            ClickWindow(GetDlgItem(chooser, IDOK));
            ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament() &&
                                                 GetChampionshipTournament()->step == kRoomStepPlaying; }, 50));
            room = GetChampionshipTournament();
            played = GetGameOfRoom(kRoomChampionship);
            ASSERT_NE(played, nullptr);
            EXPECT_EQ(GetHistoryCount(played), records) << "the game is back where it was left";
            EXPECT_FALSE(HasAdjournedTournaments()) << "the adjourned copy goes";
            Settle();
            SavePng("19-resumed");
            adjourned = true;
        }
        const int ratingBefore = GetCurrentUserRecord()->playRecords[kSlotRatedClassic].rating;
        const bool userFirst = played->m_BuiltInPlayers[0].m_nKind == kPlayerHuman;
        // A tournament books the user's game against the personality's rating as the opponents'
        // file holds it, which the computers' games of the rounds before have moved on since the
        // seats were made.
        int seatRating = played->m_BuiltInPlayers[userFirst ? 1 : 0].m_nRating;
        if (int stored = GetPlayerRating(played->m_BuiltInPlayers[userFirst ? 1 : 0].m_szName, true, false);
            stored != kUnknownRating)
            seatRating = stored;
        const int pairing = CurrentPairingIndex;
        ASSERT_TRUE(PlayTournamentGame(played, room)) << "the user's game is booked";
        ++userGames;
        {
            const int code = room->pairings[static_cast<size_t>(pairing)].result;
            const int winner = code == 2 || code == 5 || code == 7 ? 1 : code == 1 || code == 4 || code == 6 ? 2 : 0;
            const double score = winner == 0 ? 0.5 : winner == (userFirst ? 1 : 2) ? 1.0 : 0.0;
            // The booking's box comes before the rating is read.
            AdvanceUntil([] { return GetOpenMessageBox() != nullptr; }, 20);
            EXPECT_EQ(GetCurrentUserRecord()->playRecords[kSlotRatedClassic].rating,
                      EloApart(ratingBefore, seatRating, score))
                << "the rated tournament game " << userGames << " against " << seatRating;
        }
        // The booking's box answered, the file is written.
        const bool last = room->gamesPlayed == room->pairingsTotal;
        for (int i = 0; i < 20 && !last && !FileMatchesRoom(*room); ++i) {
            if (GetOpenMessageBox() != nullptr && !AnswerBox("&OK")) AnswerBox("OK");
            AdvanceUntil([&] { return GetOpenMessageBox() != nullptr || FileMatchesRoom(*room); }, 20);
        }
        EXPECT_TRUE(last || FileMatchesRoom(*room)) << "after the user's game " << userGames;
    }
    EXPECT_EQ(userGames, 3) << "one game of the user a round";
    EXPECT_TRUE(adjourned);

    // The end: the results, with the crosstable and games through their hidden buttons.
    // The last booking's box answered, the results come.
    ASSERT_TRUE(AdvanceUntil([] {
        if (GetOpenMessageBox() != nullptr && !AnswerBox("&OK")) AnswerBox("OK");
        return VisibleWindow("Résultats du tournoi") != nullptr;
    }, 50)) << "the results";
    Settle();
    SavePng("20-results");
    HWND results = VisibleWindow("Résultats du tournoi");
    PostMessageA(results, WM_COMMAND, kResultsCrosstable, 0);
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Tableau croisé du tournoi") != nullptr; }));
    Settle();
    SavePng("21-crosstable");
    ClickWindow(GetDlgItem(VisibleWindow("Tableau croisé du tournoi"), IDOK));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Tableau croisé du tournoi") == nullptr; }));
    PostMessageA(results, WM_COMMAND, kResultsGames, 0);
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Parties jouées") != nullptr; }));
    Settle();
    SavePng("22-games");
    HWND gamesList = GetDlgItem(VisibleWindow("Parties jouées"), kGamesList);
    EXPECT_EQ(SendMessageA(gamesList, LB_GETCOUNT, 0, 0), 9 + 3) << "nine games and three round headers";
    ClickWindow(GetDlgItem(VisibleWindow("Parties jouées"), kGamesOk));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Parties jouées") == nullptr; }));
    ClickWindow(GetDlgItem(results, kResultsOk));
    ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->step == kRoomStepIdle; }, 20));
    Settle();
    EXPECT_EQ(CurrentTournamentPath[0], 0) << "the completed tournament's file is forgotten";
    EXPECT_FALSE(fs::exists(saved)) << "and deleted";

    // The tables on the clipboard: each standings line as the booked results give it.
    SendMessageA(cwGetAppMainWindow(), WM_COMMAND, kCmdCopyTables, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    const std::string text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
    CloseClipboard();
    for (const TournamentPlayer& p : room->participants)
        EXPECT_NE(text.find(StandingsLineApart(*room, p)), std::string::npos) << p.name << "\n" << text;
    EXPECT_EQ(room->gamesPlayed, 9);

    // The printed report (no printer: a PDF kept), its standings as the clipboard's.
    ZvprnSetFallbackFolder(m_Out.string());
    PostMessageA(cwGetAppMainWindow(), WM_COMMAND, kCmdPrintReport, 0);
    ASSERT_TRUE(AdvanceUntil([] {
        if (GetOpenMessageBox() != nullptr && !AnswerBox("&Oui") && !AnswerBox("OK")) AnswerBox("&OK");
        return !ZvprnLastFile().empty();
    }, 50)) << ZvprnLastError();
    AdvanceUntil([] {
        if (GetOpenMessageBox() != nullptr && !AnswerBox("OK")) AnswerBox("&OK");
        return GetOpenMessageBox() == nullptr;
    }, 20);
    Settle();
    SavePng("23-report-kept");
    const std::string report = test_support::ProgramOutput({"pdftotext", ZvprnLastFile(), "-"});
    size_t at = 0;
    for (int place = 0; place < room->participantCount; ++place) {
        const TournamentPlayer& p = room->participants[static_cast<size_t>(place)];
        const size_t found = report.find(Cp1252ToUtf8(p.name), at);
        EXPECT_NE(found, std::string::npos) << p.name << " in the standings' order\n" << report;
        if (found != std::string::npos) at = found;
    }
    EXPECT_NE(report.find(Cp1252ToUtf8(LoadText2(2258))), std::string::npos) << report;

    // A two-game autotest script in the user's folder: entering the room runs it to its end.
    const std::string script = GetTournamentScriptPath();
    std::vector<std::string> computers;
    for (const TournamentPlayer& p : room->participants)
        if (p.kind == kParticipantComputer) computers.push_back(p.name);
    ASSERT_GE(computers.size(), 3u);
    WritePrivateProfileString("Script", "Type", "1", script.c_str());
    WritePrivateProfileString("Script", "NumGames", "2", script.c_str());
    for (int n = 0; n < 2; ++n) {
        const std::string section = "Game" + std::to_string(n);
        WritePrivateProfileString(section.c_str(), "White", computers[static_cast<size_t>(n)].c_str(), script.c_str());
        WritePrivateProfileString(section.c_str(), "Black", computers[static_cast<size_t>(n) + 1].c_str(),
                                  script.c_str());
    }
    ClickWindow(GetRoomButton(kBackButton));
    ASSERT_TRUE(WaitUntil(LobbyShown));
    Settle();
    ClickWindow(FirstButton(GetLobbyDialog(), kChampionshipButtons, std::size(kChampionshipButtons)));
    ASSERT_TRUE(AdvanceUntil([] {
        return GetOpenMessageBox() != nullptr && LastBoxText() == "All autotest games have been completed";
    }, 50)) << LastBoxText();
    Settle();
    SavePng("24-autotest-done");
    for (int n = 0; n < 2; ++n) {
        const std::string section = "Game" + std::to_string(n);
        const int code = static_cast<int>(GetPrivateProfileInt(section.c_str(), "Result", 0, script.c_str()));
        EXPECT_GE(code, kResultSecondWon) << section;
        EXPECT_LE(code, kResultDraw) << section << ": a simulated game ends by its scores";
    }
    ASSERT_TRUE(AnswerBox("OK") || AnswerBox("&OK"));
    DeleteFile(script.c_str());

    SetMessageBoxObserver(nullptr);
    program->Quit();
    DisplayStop();
}


// One participant's Duplicate standings worked out apart from the game scores seen each round:
// the round's top score wins 10 points, several tops draw 10 / their count each, the others lose;
// every score adds to the participant's Duplicate total.
struct DuplicateStanding {
    std::string name;
    int id = 0;
    int wins = 0, draws = 0, losses = 0, games = 0, points = 0, total = 0;
};

void ScoreRoundApart(std::vector<DuplicateStanding>* standings, const std::vector<int>& scores) {
    const int top = *std::max_element(scores.begin(), scores.end());
    const int tops = static_cast<int>(std::count(scores.begin(), scores.end(), top));
    for (size_t i = 0; i < standings->size(); ++i) {
        DuplicateStanding& s = (*standings)[i];
        ++s.games;
        s.total += scores[i];
        if (scores[i] != top) ++s.losses;
        else if (tops == 1) { ++s.wins; s.points += 10; }
        else { ++s.draws; s.points += 10 / tops; }
    }
}

// The Duplicate tournament file read apart matches the room: its kind, rounds played and every
// participant's record.
bool DuplicateFileMatchesRoom(const Tournament& room) {
    std::string host;
    if (!MapPathToHost(CurrentTournamentPath, &host)) return false;
    std::ifstream in(host, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Tournament file;
    TournamentImageInfo info;
    if (ParseTournamentImage(bytes.data(), bytes.size(), &file, &info) != 0) return false;
    if (file.kind != kTournamentDuplicate || file.gamesPlayed != room.gamesPlayed ||
        file.currentRound != room.currentRound || file.participants.size() != room.participants.size())
        return false;
    for (size_t i = 0; i < file.participants.size(); ++i) {
        const TournamentPlayer &f = file.participants[i], &r = room.participants[i];
        if (std::string(f.name) != r.name || f.wins != r.wins || f.draws != r.draws || f.losses != r.losses ||
            f.duplicateTotal != r.duplicateTotal || f.score != r.score)
            return false;
    }
    return true;
}

// The human's Duplicate move: the oracle's move dragged from the rack and played, or a pass;
// true once the turn has gone to the next player or the game has ended.
bool PlayDuplicateTurn(CGame* game) {
    CPlayer* me = Human(game);
    const int32_t round = game->m_nRound;
    MoveRecord move;
    if (FindMove(game, &move)) {
        // A new round's rack is on the grid once the program has drawn it, which may take a tick
        // of its clock.
        AdvanceUntil([&] {
            std::string shown = RackLetters();
            for (const Placement& p : PlacementsOf(move)) {
                size_t at = shown.find(p.letter);
                if (at == std::string::npos) return false;
                shown.erase(at, 1);
            }
            return true;
        }, 20);
        if (!DragMoveTiles(move)) {
            SavePng("dup-failed-rack");
            return false;
        }
        ClickAt(ScreenOfButton(kSlotPlay));
    } else {
        ClickAt(ScreenOfButton(kSlotPass));
        if (WaitUntil([] { return GetOpenMessageBox() != nullptr; })) AnswerBox("&Oui");
    }
    // The program runs on between two looks: the computers may have played and the next round
    // begun on the user's slot again, or the game ended, by the time the road looks.
    bool turned = AdvanceUntil([&] {
        return game->m_nRound != round || game->m_nState != kGamePlaying || game->CurrentPlayer() != me ||
               GetOpenMessageBox() != nullptr || VisibleWindow(kEndOfGame) != nullptr;
    }, 50);
    if (!turned) SavePng("dup-failed-turn");
    return turned;
}

// The open box is the game's final scores: every player's name with its total.
bool FinalScoresBox(CGame* game, size_t players) {
    const std::string text = LastBoxText();
    for (size_t i = 0; i < players; ++i) {
        CPlayer* p = game->m_pPlayers[i + 1];
        if (!p) return false;
        const size_t at = text.find(p->ShownName());
        if (at == std::string::npos || text.find(std::to_string(p->m_nTotal), at) == std::string::npos) return false;
    }
    return true;
}

TEST_F(TournamentRoadTest, ADuplicateTournamentOfTheUserAndTwoPersonalities) {
    StartDisplay();
    auto program = std::make_unique<Program>();
    ASSERT_NO_FATAL_FAILURE(EnterChampionshipRoom());

    // "Tournoi": the wizard's Duplicate kind, two personalities, three rounds.
    ClickWindow(GetRoomButton(2));
    ASSERT_TRUE(ShownPastModeInfo("Créer Tournoi -- Détails du tournoi"));
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kDetailsDuplicate));
    Settle();
    EXPECT_TRUE(IsDlgButtonChecked(GetWizardPageWindow(), kDetailsPerMove));
    SavePng("dup-01-wizard-details");
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardNext));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Créer Tournoi -- Ajouter adversaires virtuels") != nullptr; }))
        << "the Duplicate kind has no type page";
    Settle();
    AddOpponents(2);
    SavePng("dup-02-wizard-opponents");
    ClickWindow(GetDlgItem(GetWizardPageWindow(), kWizardNext));
    ASSERT_TRUE(WaitUntil([] { return VisibleWindow("Créer Tournoi -- Nombre de tours") != nullptr; }));
    Settle();
    SetDlgItemInt(GetWizardPageWindow(), kSummaryRounds, 3, FALSE);
    Settle();
    SavePng("dup-03-wizard-summary");
    std::string saved;
    ASSERT_NO_FATAL_FAILURE(FinishAndSave("Duplicate", nullptr, &saved));
    Tournament* room = GetChampionshipTournament();
    ASSERT_EQ(room->kind, kTournamentDuplicate);
    ASSERT_EQ(room->participantCount, 3);
    EXPECT_EQ(room->rounds, 3);
    EXPECT_TRUE(DuplicateFileMatchesRoom(*room)) << "the file as created";
    std::vector<DuplicateStanding> apart;
    for (const TournamentPlayer& p : room->participants) {
        DuplicateStanding s;
        s.name = p.name;
        s.id = p.id;
        apart.push_back(s);
    }

    // The players' list, then the rounds: the user's turns by the oracle, the computers' by the
    // program; each round's final scores noted as the end of the game shows them.
    ASSERT_TRUE(ShownPastModeInfo("Liste des joueurs"));
    SavePng("dup-04-players");
    HWND list = VisibleWindow("Liste des joueurs");
    EXPECT_EQ(SendDlgItemMessageA(list, kPairingList, LB_GETCOUNT, 0, 0), 3);
    ClickWindow(GetDlgItem(list, kPairingOk));
    int rounds = 0, turns = 0;
    bool shownGame = false;
    for (int guard = 0; guard < 3000 && VisibleWindow("Résultats du tournoi") == nullptr; ++guard) {
        CGame* game = GetGameOfRoom(kRoomChampionship);
        // The game's final scores box: the round's scores are final and not yet booked.
        if (game && game->m_nState != kGamePlaying && room->gamesPlayed == rounds && GetOpenMessageBox() != nullptr &&
            FinalScoresBox(game, apart.size())) {
            Settle();
            std::vector<int> scores;
            for (size_t i = 0; i < apart.size(); ++i) {
                CPlayer* p = game->m_pPlayers[i + 1];
                EXPECT_EQ(apart[i].name, p->m_szName);
                scores.push_back(p->m_nTotal);
            }
            ScoreRoundApart(&apart, scores);
            ++rounds;
            std::printf("road: Duplicate round %d:", rounds);
            for (size_t i = 0; i < apart.size(); ++i) std::printf(" %s %d", apart[i].name.c_str(), scores[i]);
            std::printf("\n");
            SavePng("dup-06-end-of-round-" + std::to_string(rounds));
            ASSERT_TRUE(AnswerBox("OK") || AnswerBox("&OK"));
            // The round is booked before the next one starts, and while rounds remain the file
            // holds it at once (the last one ends the tournament and its file).
            EXPECT_TRUE(AdvanceUntil([&] { return room->gamesPlayed >= rounds || GetOpenMessageBox() != nullptr; }, 20));
            if (rounds < room->rounds) {
                Settle();
                EXPECT_TRUE(DuplicateFileMatchesRoom(*room)) << "the file after round " << rounds;
            }
            continue;
        }
        if (GetOpenMessageBox() != nullptr) {
            AnswerOpenBox();
            continue;
        }
        if (VisibleWindow("Info sur le mode")) {
            DismissModeInfo();
            continue;
        }
        if (game && game->m_nState == kGamePlaying && HumanToMove(game)) {
            if (!shownGame && GetHistoryCount(game) > 4) {
                Settle();
                SavePng("dup-05-round");
                shownGame = true;
            }
            ASSERT_TRUE(PlayDuplicateTurn(game)) << "turn " << turns;
            ++turns;
            continue;
        }
        AdvanceUntil([&] {
            CGame* g = GetGameOfRoom(kRoomChampionship);
            return (g && HumanToMove(g)) || GetOpenMessageBox() != nullptr || VisibleWindow(kEndOfGame) != nullptr ||
                   VisibleWindow("Résultats du tournoi") != nullptr || VisibleWindow("Info sur le mode") != nullptr;
        }, 50);
    }
    ASSERT_NE(VisibleWindow("Résultats du tournoi"), nullptr) << "the results after " << rounds << " rounds";
    EXPECT_EQ(rounds, 3);
    EXPECT_GT(turns, 10) << "the user played the rounds";
    EXPECT_EQ(room->gamesPlayed, 3);

    // The standings apart: more wins, fewer losses, the higher Duplicate total, then the id.
    std::vector<DuplicateStanding> order = apart;
    std::stable_sort(order.begin(), order.end(), [](const DuplicateStanding& a, const DuplicateStanding& b) {
        if (a.wins != b.wins) return a.wins > b.wins;
        if (a.losses != b.losses) return a.losses < b.losses;
        if (a.total != b.total) return a.total > b.total;
        return a.id < b.id;
    });
    for (const DuplicateStanding& s : apart) {
        const TournamentPlayer& p = room->participants[static_cast<size_t>(s.id - 1)];
        ASSERT_EQ(s.name, p.name);
        EXPECT_EQ(p.wins, s.wins) << s.name;
        EXPECT_EQ(p.draws, s.draws) << s.name;
        EXPECT_EQ(p.losses, s.losses) << s.name;
        EXPECT_EQ(p.games, s.games) << s.name;
        EXPECT_EQ(p.score, s.points) << s.name << ": the points as scored";
        EXPECT_EQ(p.duplicateTotal, s.total) << s.name;
    }
    Settle();
    SavePng("dup-07-results");
    HWND results = VisibleWindow("Résultats du tournoi");
    HWND view = GetDlgItem(results, kResultsList);
    ASSERT_EQ(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0), 3);
    for (int row = 0; row < 3; ++row) {
        const DuplicateStanding& s = order[static_cast<size_t>(row)];
        const std::string expected[] = {s.name,
                                        std::to_string(s.wins),
                                        std::to_string(s.draws),
                                        std::to_string(s.losses),
                                        std::to_string(s.games),
                                        std::to_string(s.points / 10) + "." + std::to_string(s.points % 10)};
        for (int column = 0; column < 6; ++column) {
            char cell[128] = "";
            LVITEMA item = {};
            item.iSubItem = column;
            item.pszText = cell;
            item.cchTextMax = sizeof cell;
            SendMessageA(view, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(std::string(cell), expected[column]) << "place " << row + 1 << ", column " << column;
        }
    }
    ClickWindow(GetDlgItem(results, kResultsOk));
    ASSERT_TRUE(AdvanceUntil([] { return GetChampionshipTournament()->step == kRoomStepIdle; }, 20));
    Settle();
    SavePng("dup-08-after");
    EXPECT_FALSE(fs::exists(saved)) << "the completed tournament's file is deleted";

    SetMessageBoxObserver(nullptr);
    program->Quit();
    DisplayStop();
}

} // namespace
