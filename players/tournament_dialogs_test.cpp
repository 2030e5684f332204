// The tournament dialogs headless: the wizard making a Swiss tournament and its refusals, the new
// file's proposed name, the results with the crosstable and games dialogs, the tables' text byte
// for byte on the clipboard, and the printed report read back from its PDF.
#include "players/tournament_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/codepage.h"
#include "platform/win32/commctrl.h"
#include "platform/zvprn/zvprn.h"
#include "players/championship_test_support.h"
#include "shell/file_dialog.h"
#include "shell/printing.h"
#include "shell/window_helpers.h"
#include "shell/wizard.h"

namespace {

using namespace players_test;
using championship_test::ChampionshipTest;
namespace fs = std::filesystem;

// Window texts are Windows-1252 here, so captions with accents are converted from the UTF-8
// source. The purely ASCII ones have the same bytes in both encodings and need no conversion.
const std::string kDetails = Utf8ToCp1252("Créer Tournoi -- Détails du tournoi");
const std::string kType = "Type de tournoi";
const std::string kOpponents = Utf8ToCp1252("Créer Tournoi -- Ajouter adversaires virtuels");
const std::string kSummary = Utf8ToCp1252("Créer Tournoi -- Nombre de tours");
const std::string kSave = "Sauvegarder un fichier";

// Each test queues its WhenShown steps first and only then makes the call that opens the dialogs.
// That call returns only once the dialogs have ended, so a step must close or advance its own
// window. StepsDone afterwards checks that the queued steps ran.
class TournamentDialogsTest : public ChampionshipTest {
protected:
    // Asked for again at each use, because the page window changes when Next moves the wizard on.
    // A handle kept across a page change would address the former page.
    static HWND Page() { return GetWizardPageWindow(); }
    // Adds the first n available personalities to the chosen list.
    static void AddOpponents(int n) {
        // Index 0 is selected every time because Add takes the entry out of the available list, so
        // the next one moves up to the top. Once Add is disabled, further rounds change nothing.
        for (int i = 0; i < n; ++i) {
            SendDlgItemMessageA(Page(), kOpponentsAvailable, LB_SETCURSEL, 0, 0);
            Press(Page(), kOpponentsAdd);
        }
    }
    static std::vector<std::string> ListLines(HWND dialog, int id) {
        std::vector<std::string> lines;
        // A missing list gives 0 and a failed count gives LB_ERR, which is -1. Either way the loop
        // does not run and the result is empty.
        const LRESULT n = SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[512] = "";
            SendDlgItemMessageA(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    // The row travels in the message's wParam and the column in iSubItem. Text beyond 127
    // characters is cut, and a cell that yields nothing reads as an empty string.
    static std::string Cell(HWND view, int row, int column) {
        char text[128] = "";
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(view, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // A played round robin of three: Bob beat Etalon, Zelvanor and Bob drew, Zelvanor beat Etalon.
    Tournament& PlayedRoundRobin() {
        Tournament& t = RoundRobin({"Etalon", "Zelvanor"});
        // The numbers are participant ids, not places in the standings: 1 is Bob, 2 Etalon, 3
        // Zelvanor. So {2, 3, kResultSecondWon} is Zelvanor's win over Etalon.
        const int games[3][3] = {{1, 2, kResultFirstWon}, {3, 1, kResultDraw}, {2, 3, kResultSecondWon}};
        for (int i = 0; i < 3; ++i) {
            SetPairing(&t, games[i][0], games[i][1], i);
            BookPairingResult(&t, i, games[i][2]);
        }
        t.currentRound = t.rounds;
        // Runs after all results are booked, since it scores and orders the participants from
        // them: Bob and Zelvanor at 1 + 0.5 = 1.5, Etalon at 0. From here on a participant's index
        // need not follow the id.
        RecomputeStandings(&t, 1);
        return t;
    }
    // A Swiss round of two, drawn.
    Tournament& DrawnSwiss() {
        Tournament& t = Room();
        t = Tournament{};
        t.swiss = 1;
        t.participants = {MakeTournamentPlayer("Bob", 1, kParticipantHuman, 1600),
                          MakeTournamentPlayer("Etalon", 2, kParticipantComputer, 1500)};
        t.participantCount = 2;
        t.rounds = 1;
        t.pairingsTotal = 1;
        // The order matters: the counts are set before the arrays are sized, and the arrays are
        // sized before SetPairing fills slot 0. Two players in one round make the single pairing.
        SizeTournamentArrays(&t);
        // Bob is named first, which the Swiss crosstable text shows as W for him and B for Etalon.
        SetPairing(&t, 1, 2, 0);
        BookPairingResult(&t, 0, kResultDraw);
        t.currentRound = 1;
        t.loaded = 1;
        RecomputeStandings(&t, 1);
        return t;
    }
};

TEST_F(TournamentDialogsTest, TheWizardMakesARatedSwissTournamentOfTheUserAndFivePersonalities) {
    // The proposed file name holds the date, so both the time zone and the clock are fixed. tzset
    // makes the C library take up the changed TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    ClockSetWallTime(1798286400); // 26 December 2026, noon
    WhenShown(kDetails, [&](HWND d) {
        SavePicture("tournament_wizard_details.png", d);
        // The wizard opens on Standard with time per game, so the time per move is disabled until
        // another choice needs it.
        EXPECT_TRUE(IsDlgButtonChecked(Page(), kDetailsStandard));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kDetailsPerMove)));
        SetDlgItemTextA(Page(), kDetailsTitle, "Open");
        Press(Page(), kWizardNext);
    });
    WhenShown(kType, [&](HWND d) {
        SavePicture("tournament_wizard_type.png", d);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(Page(), kTypeHidden)));
        Press(Page(), kTypeSwiss);
        Press(Page(), kTypeRated);
        Press(Page(), kWizardNext);
    });
    WhenShown(kOpponents, [&](HWND) {
        EXPECT_EQ(ListLines(Page(), kOpponentsAvailable).size(), 6u);
        EXPECT_EQ(ListLines(Page(), kOpponentsAvailable).front(), "Amande (1450)");
        AddOpponents(4);
        // The answer is queued before the press, because the message box opens and is answered
        // while Press is still running. The text it showed is then the last entry of g_Shown.
        services::g_Answers = {IDOK};
        Press(Page(), kWizardNext);
        EXPECT_EQ(services::g_Shown.back(), Utf8ToCp1252("Le tournoi en mode Swiss nécessite un nombre pair de joueurs."))
            << "the user and four make five";
        // Pages count from 0: details, type, opponents. The even count is checked on leaving the
        // opponents page, before the summary is reached.
        EXPECT_EQ(GetWizardPage(), 2) << "the page stays";
        AddOpponents(1);
        SavePicture("tournament_wizard_opponents.png", GetParent(GetParent(Page())));
        Press(Page(), kWizardNext);
    });
    WhenShown(kSummary, [&](HWND d) {
        SavePicture("tournament_wizard_summary.png", d);
        EXPECT_EQ(ItemText(Page(), kSummaryKind), Utf8ToCp1252("Tournoi suisse classé"));
        EXPECT_EQ(ItemText(Page(), kSummaryPlayers), "6 Joueurs");
        EXPECT_EQ(ItemText(Page(), kSummaryTime), "Standard : 25 mn 0 s / partie .");
        EXPECT_EQ(ItemText(Page(), kSummaryRounds), "3");
        // Six players make three games a round, and three rounds make 9.
        EXPECT_EQ(ItemText(Page(), kSummaryGames), "9");
        Press(Page(), kWizardFinish);
    });
    WhenShown(kSave, [&](HWND d) {
        // The proposal joins the kind, the title and the date as month-day-year. The step then
        // replaces it with a plain name, which is saved with the extension LXT in the user's own
        // folder.
        EXPECT_EQ(ItemText(d, IDC_FILE_NAME), "Swiss - Open - 12-26-2026");
        SetDlgItemTextA(d, IDC_FILE_NAME, "Open");
        Press(d, IDC_FILE_SAVE);
    });
    ASSERT_TRUE(CreateTournament(main));
    EXPECT_TRUE(StepsDone());
    unsetenv("TZ");
    tzset();
    const Tournament& t = Room();
    ASSERT_EQ(t.participantCount, 6);
    // Found by name, because the place in the participants array is not what is being tested.
    const TournamentPlayer* bob = FindParticipant(&t, 0, "Bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->id, 1) << "the user counts first";
    EXPECT_EQ(bob->kind, kParticipantHuman);
    EXPECT_EQ(bob->rating, 1600) << "the user's rated classic rating";
    EXPECT_EQ(t.swiss, 1);
    EXPECT_EQ(t.rated, 1);
    EXPECT_EQ(t.rounds, 3);
    EXPECT_EQ(t.pairingsTotal, 9);
    EXPECT_STREQ(t.title, "Open");
    int paired = 0;
    // Six players fill slots 0 to 2 in the first round. An id of 0 on either side means the slot
    // is not paired yet, so both must be set for it to count.
    for (int i = 0; i < 3; ++i) paired += t.pairings[i].first != 0 && t.pairings[i].second != 0;
    EXPECT_EQ(paired, 3) << "the first round is paired";
    EXPECT_EQ(t.loaded, 1);
    EXPECT_EQ(GetChampionshipRequests().tournamentStart, 1);
    EXPECT_TRUE(fs::exists(Users() / "Bob" / "Open.LXT")) << CurrentTournamentPath;
    Tournament onDisk;
    // Reads the file back into a separate tournament, so the check rests on what was written and
    // not on the room's copy in memory.
    ASSERT_EQ(LoadTournamentFile(CurrentTournamentPath, &onDisk, nullptr), 1);
    EXPECT_EQ(onDisk.participantCount, 6);
}

TEST_F(TournamentDialogsTest, TheWizardRefusesWhatCannotBePlayed) {
    // A Duplicate tournament of an even number of rounds; its per-move time raised to 30 seconds.
    WhenShown(kDetails, [&](HWND) {
        Press(Page(), kDetailsDuplicate);
        // Choosing Duplicate switches the clock to time per move and disables the time per game,
        // the reverse of the Standard page.
        EXPECT_TRUE(IsDlgButtonChecked(Page(), kDetailsPerMove));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kDetailsGameMinutes)));
        SetDlgItemInt(Page(), kDetailsTurnMinutes, 0, FALSE);
        SetDlgItemInt(Page(), kDetailsTurnSeconds, 10, FALSE);
        services::g_Answers = {IDOK};
        // Next is pressed only once. The message about the short time does not hold the page: the
        // wizard raises 10 seconds to 30 and goes on, which is why the opponents step runs next
        // and the summary shows 30.
        Press(Page(), kWizardNext);
        EXPECT_EQ(services::g_Shown.back(), LoadText2(kTextTurnTimeTooShort));
    });
    // No type step is queued, because a Duplicate tournament goes from the details straight to the
    // opponents. With the user, two additions make three players, enough to get past the player
    // count and reach the check on rounds.
    WhenShown(kOpponents, [&](HWND) {
        AddOpponents(2);
        Press(Page(), kWizardNext);
    });
    WhenShown(kSummary, [&](HWND) {
        EXPECT_EQ(ItemText(Page(), kSummaryTime), "Duplicate : 0 mn 30 s / coup");
        SetDlgItemInt(Page(), kSummaryRounds, 4, FALSE);
        services::g_Answers = {IDOK};
        Press(Page(), kWizardFinish);
        EXPECT_EQ(services::g_Shown.back(), LoadText2(kTextDuplicateOddRounds));
        // Without the type page the summary is page 2 here, the number the opponents page has in a
        // Swiss tournament.
        EXPECT_EQ(GetWizardPage(), 2) << "the wizard stays";
        Press(Page(), kWizardCancel);
    });
    EXPECT_FALSE(CreateTournament(main));
    EXPECT_TRUE(StepsDone());
    // The wizard hands its tournament to the room only when finished, so a cancelled one leaves
    // neither participants nor a request to start.
    EXPECT_EQ(Room().participantCount, 0) << "the room's tournament is left as it was";
    EXPECT_EQ(GetChampionshipRequests().tournamentStart, 0);

    // A round robin of the user alone.
    WhenShown(kDetails, [&](HWND) { Press(Page(), kWizardNext); });
    // Nothing is chosen on this page, and the refusal below shows that round robin is the default.
    WhenShown(kType, [&](HWND) { Press(Page(), kWizardNext); });
    // An empty choice of opponents passes this page. The minimum for a round robin is checked only
    // at Finish.
    WhenShown(kOpponents, [&](HWND) { Press(Page(), kWizardNext); });
    WhenShown(kSummary, [&](HWND) {
        services::g_Answers = {IDOK};
        Press(Page(), kWizardFinish);
        EXPECT_EQ(services::g_Shown.back(), LoadText2(kTextRoundRobinTooFew));
        Press(Page(), kWizardCancel);
    });
    EXPECT_FALSE(CreateTournament(main));
    EXPECT_TRUE(StepsDone());
}

TEST_F(TournamentDialogsTest, TheUserCountsFromTheStartSoNoTournamentHoldsMoreThanTwentyOne) {
    // These 18 join the 6 personalities the fixture already has, which gives the 24 available
    // below. That is more than a tournament can hold, so the limit is what stops the adding.
    for (int i = 0; i < 18; ++i) {
        PersonalityFixture f;
        const std::string name = "Extra" + std::to_string(10 + i);
        f.fileName = name + ".bmp";
        f.displayName = name;
        f.kind = kPersonalityFixed;
        f.rating = 1000 + i;
        AddPersonality(f);
    }
    WhenShown(kDetails, [&](HWND) { Press(Page(), kWizardNext); });
    WhenShown(kType, [&](HWND) {
        Press(Page(), kTypeSwiss);
        Press(Page(), kWizardNext);
    });
    WhenShown(kOpponents, [&](HWND) {
        EXPECT_EQ(ListLines(Page(), kOpponentsAvailable).size(), 24u);
        // One more than fits: after 20 additions the user and the chosen make 21, Add is disabled
        // and the last press has no effect.
        AddOpponents(21);
        EXPECT_EQ(ListLines(Page(), kOpponentsChosen).size(), 20u) << "the user takes the 21st place";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Page(), kOpponentsAdd)));
        Press(Page(), kWizardCancel);
    });
    EXPECT_FALSE(CreateTournament(main));
    EXPECT_TRUE(StepsDone());
}

TEST_F(TournamentDialogsTest, TheProposedNamesOfANewTournament) {
    Tournament t;
    std::snprintf(t.title, sizeof t.title, "Open");
    EXPECT_EQ(ProposedTournamentName(t, 12, 26, 2026), "Championnat - Open - 12-26-2026");
    // An empty title drops out together with its separator, leaving no double dash in the name.
    t.title[0] = 0;
    t.swiss = 1;
    EXPECT_EQ(ProposedTournamentName(t, 12, 26, 2026), "Swiss - 12-26-2026");
    // The swiss flag is still 1 here, so the Duplicate kind takes precedence over it in the name.
    // The date also shows that month and day carry no leading zeros.
    t.kind = kTournamentDuplicate;
    EXPECT_EQ(ProposedTournamentName(t, 1, 2, 2027), "Championnat Duplicate - 1-2-2027");
}

TEST_F(TournamentDialogsTest, TheTablesTextIsCopiedByteForByte) {
    PlayedRoundRobin();
    // Three blocks separated by empty lines: standings, crosstable, games. A crosstable cell is
    // points over games against the player of that column's place, so Bob's 0.5/1 and 1.0/1 add up
    // to 1.5/2. The games keep the order of the pairings, not that of the standings.
    const std::string expected = Utf8ToCp1252(
        "Nom                Gagne    Fait nul   Perd  Parties   Score\r\n"
        "Bob                    1       1       0       2     1.5\r\n"
        "Zelvanor               1       1       0       2     1.5\r\n"
        "Etalon                 0       0       2       2     0.0\r\n"
        "\r\n"
        "Nom\t\t  1      2      3    Total\r\n"
        "1.Bob\t\t  XXX   0.5/1  1.0/1 1.5/2\r\n"
        "2.Zelvanor\t 0.5/1   XXX   1.0/1 1.5/2\r\n"
        "3.Etalon\t\t 0.0/1  0.0/1   XXX  0.0/2\r\n"
        "\r\n"
        "            Bob contre          Etalon -- Bob a gagné.\r\n"
        "       Zelvanor contre             Bob -- Nul\r\n"
        "         Etalon contre        Zelvanor -- Zelvanor a gagné.\r\n");
    EXPECT_EQ(BuildTournamentTablesText(&Room()), expected);
    ASSERT_TRUE(HandleChampionshipCommand(main, kCmdCopyTables, 0));
    ASSERT_TRUE(OpenClipboard(main));
    // The handle stays the clipboard's property: it is locked, read and unlocked, but not freed.
    // The text is read before CloseClipboard, after which the handle may no longer be used.
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(data))), expected);
    // For three players the sum is 288 + 384 + 32 + 384 + 128 = 1216 bytes, far more than the text
    // needs. The comparison is "at least" because GlobalAlloc may round a block up.
    EXPECT_GE(GlobalSize(data), 3u * 3 * 32 + 3 * 128 + 1 * 32 + 3 * 128 + 128) << "the block's announced size";
    GlobalUnlock(data);
    CloseClipboard();

    // A Swiss draw: the half point is the Windows-1252 sign 0xBD.
    DrawnSwiss();
    ASSERT_STREQ(Room().participants[0].name, "Etalon") << "equal scores: the higher opponents' rating first";
    // A cell such as B2:½ holds the colour, the opponent's place and the points. Etalon comes
    // first because his opponent's 1600 beats the 1500 of Bob's, yet the game line still names Bob
    // first, as the pairing does. The space after \xBD matters, since a hex digit there would be
    // read as part of the escape.
    EXPECT_EQ(BuildTournamentTablesText(&Room()),
              "Nom                Gagne    Fait nul   Perd  Parties   Score   ADV   Bye\r\n"
              "Etalon                 0       1       0       1     0.5    1600    \r\n"
              "Bob                    0       1       0       1     0.5    1500    \r\n"
              "\r\n"
              "Nom\t\t1       Total\r\n"
              "1.Etalon\t\tB2:\xBD    0.5/1\r\n"
              "2.Bob\t\tW1:\xBD    0.5/1\r\n"
              "\r\n"
              "=== Tour 1 ===\r\n"
              "            Bob contre          Etalon -- Nul\r\n");
}

TEST_F(TournamentDialogsTest, TheResultsOpenTheCrosstableAndTheGamesThroughTheirHiddenButtons) {
    PlayedRoundRobin();
    WhenShown(Utf8ToCp1252("Résultats du tournoi"), [&](HWND d) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kResultsCrosstable)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kResultsGames)));
        HWND view = GetDlgItem(d, kResultsList);
        ASSERT_EQ(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0), 3);
        const std::vector<std::string> rows[] = {{"Bob", "1", "1", "0", "2", "1.5"},
                                                 {"Zelvanor", "1", "1", "0", "2", "1.5"},
                                                 {"Etalon", "0", "0", "2", "2", "0.0"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(view, r, c), rows[r][static_cast<size_t>(c)]) << r << "," << c;
        SavePicture("tournament_results.png", d);
        // Queued before the command that opens the crosstable. SendMessageA returns only when that
        // dialog has ended, so the inner step has to press OK for the outer one to continue.
        WhenShown(Utf8ToCp1252("Tableau croisé du tournoi"), [&](HWND x) {
            HWND cross = GetDlgItem(x, kCrosstableList);
            EXPECT_EQ(Cell(cross, 0, 0), "1.Bob");
            EXPECT_EQ(Cell(cross, 0, 1), "XXX");
            EXPECT_EQ(Cell(cross, 0, 2), "0.5/1");
            // Column 0 is the name, 1 to 3 are the opponents by place and 4 is the total.
            EXPECT_EQ(Cell(cross, 2, 4), "0.0/2");
            SavePicture("tournament_crosstable.png", x);
            Press(x, IDOK);
        });
        // The button is hidden, so its command is sent straight to the dialog.
        SendMessageA(d, WM_COMMAND, kResultsCrosstable, 0);
        WhenShown(Utf8ToCp1252("Parties jouées"), [&](HWND g) {
            EXPECT_EQ(ListLines(g, kGamesList).front(), Utf8ToCp1252("Bob\tcontre Etalon\tBob a gagné."));
            SavePicture("tournament_games.png", g);
            Press(g, kGamesOk);
        });
        SendMessageA(d, WM_COMMAND, kResultsGames, 0);
        Press(d, kResultsOk);
    });
    ASSERT_TRUE(HandleChampionshipCommand(main, kCmdViewResults, 0));
    EXPECT_TRUE(StepsDone());
}

// A Swiss crosstable's cells: each round's opponent by place with the points of the game, then
// the total, as the tables' text gives them for the same draw.
TEST_F(TournamentDialogsTest, TheSwissCrosstableShowsEachRoundsOpponentAndPoints) {
    DrawnSwiss();
    std::vector<std::vector<std::string>> cells;
    WhenShown(Utf8ToCp1252("Résultats du tournoi"), [&](HWND d) {
        WhenShown(Utf8ToCp1252("Tableau croisé du tournoi"), [&](HWND x) {
            HWND cross = GetDlgItem(x, kCrosstableList);
            // One round gives three columns: the player with his place, the round, and the total.
            for (LRESULT r = 0; r < SendMessageA(cross, LVM_GETITEMCOUNT, 0, 0); ++r)
                cells.push_back({Cell(cross, static_cast<int>(r), 0), Cell(cross, static_cast<int>(r), 1),
                                 Cell(cross, static_cast<int>(r), 2)});
            Press(x, IDOK);
        });
        SendMessageA(d, WM_COMMAND, kResultsCrosstable, 0);
        Press(d, kResultsOk);
    });
    ASSERT_TRUE(HandleChampionshipCommand(main, kCmdViewResults, 0));
    EXPECT_TRUE(StepsDone());
    // The dialog's cells carry the opponent's place and the points but no colour letter, so 2:½
    // here answers to B2:½ in the tables' text.
    const std::vector<std::vector<std::string>> expected = {{"1.Etalon", "2:\xBD", "0.5/1"},
                                                             {"2.Bob", "1:\xBD", "0.5/1"}};
    EXPECT_EQ(cells, expected);
}

// The title bar's close box ends each of the results' dialogs as OK does.
TEST_F(TournamentDialogsTest, TheCloseBoxEndsTheResultsTheCrosstableAndTheGames) {
    PlayedRoundRobin();
    auto closeBox = [](HWND dialog, const char* which) {
        // The default dialog procedure turns SC_CLOSE into WM_CLOSE and that into an IDCANCEL
        // command. A dialog that handles only its own OK button would therefore stay open.
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        const bool ended = !IsWindowVisible(dialog);
        EXPECT_TRUE(ended) << which;
        // Ends a dialog that ignored the close box, so a failure is reported and the test does not
        // hang in the modal loop.
        if (!ended) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    WhenShown(Utf8ToCp1252("Résultats du tournoi"), [&](HWND d) {
        const struct {
            const char* caption;
            int command;
        } opened[] = {{"Tableau croisé du tournoi", kResultsCrosstable}, {"Parties jouées", kResultsGames}};
        for (const auto& o : opened) {
            // Capturing o by reference holds because the step runs during the SendMessageA below,
            // within the same turn of the loop.
            WhenShown(Utf8ToCp1252(o.caption), [&](HWND x) { closeBox(x, o.caption); });
            SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(o.command), 0);
        }
        closeBox(d, "the results");
    });
    ASSERT_TRUE(HandleChampionshipCommand(main, kCmdViewResults, 0));
    EXPECT_TRUE(StepsDone());
}

TEST_F(TournamentDialogsTest, TheReportPrintsTheStandingsAndTheGames) {
    const fs::path out = top / "printed";
    fs::create_directories(out);
    // Set before the printing library is loaded, together with the two folders. With no print
    // server to reach, the report goes to the fallback folder, which starts out empty so that
    // exactly one file is expected.
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    ZvprnSetProgramFolder((fs::path(LEXADORE_BINARY_DIR) / "dist").string());
    ZvprnSetFallbackFolder(out.string());
    LoadPrintingLibrary();
    PlayedRoundRobin();
    ASSERT_TRUE(HandleChampionshipCommand(main, kCmdPrintReport, 0));
    FreePrintingLibrary();
    unsetenv("CUPS_SERVER");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(out)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    // pdftotext must be installed; the final "-" sends its text to standard output. That text is
    // UTF-8, so program texts are converted before the search while literals from this source are
    // used as they are.
    std::istringstream in(test_support::ProgramOutput({"pdftotext", files[0].string(), "-"}));
    std::string all;
    for (std::string line; std::getline(in, line);) all += line + "\n";
    // These are first occurrences. The first game is Bob against Etalon, so Zelvanor can precede
    // Etalon only if the standings are printed, and printed before the games.
    const size_t bob = all.find("Bob"), zelvanor = all.find("Zelvanor"), etalon = all.find("Etalon");
    EXPECT_NE(all.find(Cp1252ToUtf8(LoadText2(2257))), std::string::npos) << all;
    ASSERT_NE(bob, std::string::npos) << all;
    EXPECT_LT(bob, zelvanor) << "the standings' order";
    EXPECT_LT(zelvanor, etalon);
    EXPECT_NE(all.find("1.5"), std::string::npos);
    EXPECT_NE(all.find("Zelvanor a gagné."), std::string::npos) << all;
}

} // namespace
