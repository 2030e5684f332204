// The championship room's game control and step: pause and resign with their codes and refusals,
// games built from templates (seats with their personalities' settings), the end of a classic
// game, simulated games, and the step that plays, books and saves a tournament's games and the
// room's script.
#include "players/game_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/profile.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "platform/skinlor/skinlor.h"
#include "players/championship_room.h"
#include "players/championship_test_support.h"
#include "players/profiles.h"
#include "players/rated_games.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "players/tournament_pairing.h"
#include "shell/window_helpers.h"
#include "view/board_window.h"
#include "view/room_buttons.h"
#include "view/rooms.h"

namespace {

using namespace players_test;
using championship_test::ChampionshipTest;
using championship_test::s_Status;
using championship_test::StatusRecorder;
namespace fs = std::filesystem;

// ---- Pause and resign

TEST_F(ChampionshipTest, PauseAndResignRefuseWhileOnlyThePlaceholderIsThere) {
    CGame* placeholder = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(placeholder, nullptr);
    // Both sides carry the same two bits, so the comparison passes only when the placeholder and
    // the championship flag are both set; one of them alone would fail it.
    EXPECT_EQ(placeholder->m_nFlags & (kGameFlagPlaceholder | kGameFlagChampionshipRoom),
              kGameFlagPlaceholder | kGameFlagChampionshipRoom);
    EXPECT_FALSE(IsChampionshipGameLive());
    // A board view exists at this point, so the refusals below come from the game being a
    // placeholder and not from a missing board.
    ASSERT_NE(GetCurrentBoardView(), nullptr);
    PauseGame(placeholder);
    ResignGame(placeholder);
    // The refusals go to the status line, one text per call in call order: the pause first, then
    // the resignation. No question box is opened for either.
    EXPECT_EQ(s_Status, (std::vector<std::string>{LoadText2(kTextCannotPause), LoadText2(kTextNotYourTurn)}));
    EXPECT_TRUE(services::g_Shown.empty()) << "nothing was asked";
    EXPECT_EQ(placeholder->m_nResultCode, 0);
    // A null game is ignored without a word: the status list stays at the two texts collected
    // above.
    PauseGame(nullptr);
    ResignGame(nullptr);
    EXPECT_EQ(s_Status.size(), 2u);
}

// The result code names the seat that gave up. Against a computer it is the human's seat whoever
// is to move, so the first two cases end alike with player 1 resigned. A Duplicate game depends on
// the room's tournament and is tried on its own after the table.
TEST_F(ChampionshipTest, ResignGivesTheResigningHumansCode) {
    struct Case {
        const char* what;
        int flags, type, firstKind, secondKind, toMove, answer, code;
    } const cases[] = {
        {"the computer (player 2) to move: the human, player 1, resigned", 0x30, kGameClassic, kPlayerHuman,
         kPlayerComputer, 2, IDYES, kResultFirstResigned},
        {"the human, player 1, to move", 0x30, kGameClassic, kPlayerHuman, kPlayerComputer, 1, IDYES,
         kResultFirstResigned},
        {"the human, player 2, to move", 0x50, kGameClassic, kPlayerComputer, kPlayerHuman, 2, IDYES,
         kResultSecondResigned},
        {"a Duplicate game outside a tournament is booked as the player's", 0x30, kGameDuplicate, kPlayerHuman,
         kPlayerComputer, 1, IDYES, kResultFirstResigned},
        {"declined", 0x30, kGameClassic, kPlayerHuman, kPlayerComputer, 1, IDNO, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new game, which replaces the one before it, so no result code carries
        // over and the declined case can expect 0.
        CGame* game = Start(Template(c.flags, c.type, "Bob", c.firstKind, "Etalon", c.secondKind));
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(IsChampionshipGameLive());
        game->SetPlayerToMove(c.toMove);
        // The answer has to be in place before ResignGame, because the confirmation is asked
        // inside that call. The question comes up in every case, the declined one included; only
        // the answer decides whether a code is set.
        services::g_Answers = {c.answer};
        ResignGame(game);
        EXPECT_EQ(game->m_nResultCode, c.code);
        EXPECT_EQ(services::g_Shown.back(), LoadText2(kTextConfirmResign));
    }
    // A Duplicate tournament game: the round is scored by the room (code 11).
    Tournament& t = Room();
    // The participants have to be in the room's record before Start: a Duplicate game takes its
    // players from there, which is why the template below has two empty seats and the game still
    // gets two players.
    t.kind = kTournamentDuplicate;
    t.participants = {MakeTournamentPlayer("Bob", 1, kParticipantHuman, 1600),
                      MakeTournamentPlayer("Etalon", 2, kParticipantComputer, 1500)};
    t.participantCount = 2;
    CGame* game = Start(Template(0x50, kGameDuplicate, "", 0, "", 0));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_nPlayerCount, 2) << "one player per participant";
    game->SetPlayerToMove(1);
    services::g_Answers = {IDYES};
    ResignGame(game);
    // With the same human in seat 1 and to move, a Duplicate game outside a tournament gave the
    // first player's resignation code. The tournament kind and its participants make the
    // difference here.
    EXPECT_EQ(game->m_nResultCode, kResultDuplicateResigned);
    // Two computers do not resign.
    game = Start(Template(0x50, kGameClassic, "Etalon", kPlayerComputer, "Zelvanor", kPlayerComputer));
    // The status list is compared as a whole below, so whatever starting the earlier games left in
    // it has to go first.
    s_Status.clear();
    ASSERT_NE(game, nullptr);
    // The game screen took the main window's procedure over: the recorder listens again.
    SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StatusRecorder));
    ResignGame(game);
    EXPECT_EQ(s_Status, std::vector<std::string>{LoadText2(kTextNotYourTurn)});
    EXPECT_EQ(game->m_nResultCode, 0);
}

// ---- Games from templates

TEST_F(ChampionshipTest, AChampionshipGameReplacesTheRoomsGameWithTheTemplatesSeats) {
    CGame* placeholder = GetGameOfRoom(kRoomChampionship);
    // The GUID is copied by value because the placeholder's record does not outlive the start of
    // the new game; the lookup further down must not read through the old pointer.
    const GUID old = placeholder->m_Guid;
    // The extra flag marks the template alone. The game built from it keeps 0x70 exactly, as
    // checked below, so the flag is dropped on the way.
    CGame* t = Template(0x70 | kGameFlagNotTemplate, kGameClassic, "Bob", kPlayerRemote, "Etalon", kPlayerComputer);
    AIProfile profile;
    profile.m_nDictionaryLevel = 7;
    profile.m_nStrength = 3;
    // The settings go into the template's second seat. Built-in seats count from 0 and a game's
    // players from 1, so index 1 here comes back as m_pPlayers[2] in the started game.
    t->m_BuiltInPlayers[1].SetProfile(profile);
    // The room's tournament was a Duplicate one: the seats still come from the template.
    Room().kind = kTournamentDuplicate;
    CGame* game = Start(t);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GetGameOfRoom(kRoomChampionship), game);
    EXPECT_EQ(GetCurrentGame(), game);
    // The room holds one game at a time: starting the new one also takes the old one out of the
    // registry, so its GUID finds nothing.
    EXPECT_EQ(GetGameOfGuid(&old), nullptr) << "the old game is gone";
    EXPECT_EQ(game->m_nFlags, 0x70);
    EXPECT_EQ(game->m_nState, kGamePlaying);
    EXPECT_EQ(game->m_nGameTime, 600000);
    ASSERT_EQ(game->m_nPlayerCount, 2);
    EXPECT_STREQ(game->m_pPlayers[1]->m_szName, "Bob");
    EXPECT_EQ(game->m_pPlayers[1]->m_nKind, kPlayerHuman) << "a remote seat plays as a human";
    // The human seat gets the fixed human level and the human mark, while the computer seat keeps
    // the 7 and 3 set above. Mixing up the seats would show in either check.
    EXPECT_EQ(game->m_pPlayers[1]->m_pProfile->m_nDictionaryLevel, kHumanDictionaryLevel);
    EXPECT_TRUE(game->m_pPlayers[1]->m_pProfile->m_bHuman);
    EXPECT_STREQ(game->m_pPlayers[2]->m_szName, "Etalon");
    EXPECT_EQ(game->m_pPlayers[2]->m_nRating, 1100);
    EXPECT_EQ(game->m_pPlayers[2]->m_pProfile->m_nDictionaryLevel, 7) << "the personality's settings play";
    EXPECT_EQ(game->m_pPlayers[2]->m_pProfile->m_nStrength, 3);
    EXPECT_EQ(game->m_BuiltInPlayers[1].m_pProfile->m_nStrength, 3);
    // Without a template there is nothing to build, and the call returns none instead of a game.
    EXPECT_EQ(StartChampionshipGame(nullptr), nullptr);
}

// Two ways to a final score: a game that was played is judged by the totals of its players, and a
// game between computers has its totals drawn from the ratings of the built-in seats. Neither
// needs a move on the board here.
TEST_F(ChampionshipTest, AClassicGameEndsByItsScoresAndComputersAreSimulatedFromTheirSeats) {
    CGame* game = Start(Template(0x50, kGameClassic, "Bob", kPlayerHuman, "Etalon", kPlayerComputer));
    // The same game is scored three times, each call overwriting the code of the last. 402-402 is
    // a draw, a single point is enough in 300-301 for the second player, and 410-12 goes to the
    // first.
    for (auto [first, second, code] : {std::tuple{402, 402, kResultDraw}, std::tuple{300, 301, kResultSecondWon},
                                       std::tuple{410, 12, kResultFirstWon}}) {
        game->m_pPlayers[1]->m_nTotal = first;
        game->m_pPlayers[2]->m_nTotal = second;
        ScoreClassicTournamentGame(game);
        EXPECT_EQ(game->m_nResultCode, code) << first << "-" << second;
        // The total is also copied into the built-in player, where index 0 stands for player 1.
        EXPECT_EQ(game->m_BuiltInPlayers[0].m_nTotal, first);
    }
    game = Start(Template(0x50, kGameClassic, "Etalon", kPlayerComputer, "Zelvanor", kPlayerComputer));
    // The two ratings differ widely so that a total computed from the wrong seat cannot pass.
    game->m_BuiltInPlayers[0].m_nRating = 1500;
    game->m_BuiltInPlayers[1].m_nRating = 2400;
    // The generator is seeded after Start, so numbers drawn while building the game do not matter.
    // The two expected values are drawn first, then the same seed makes SimulateComputerGame draw
    // them again. The declarators are evaluated from left to right, so r2 is the first number.
    LxSrand(77);
    const int r2 = LxRand(), r1 = LxRand();
    LxSrand(77);
    SimulateComputerGame(game);
    // The cast drops the fraction. A draw of 16384 would give 2400 * 16384 / 32767 = 1200.04,
    // stored as 1200, and the largest factor, 32767, gives the full rating.
    EXPECT_EQ(game->m_pPlayers[2]->m_nTotal, static_cast<int>(2400.0 * r2 / 32767.0)) << "player 2 draws first";
    EXPECT_EQ(game->m_pPlayers[1]->m_nTotal, static_cast<int>(1500.0 * r1 / 32767.0));
}

// ---- The room's step

TEST_F(ChampionshipTest, TheStepPlaysATournamentPairingByPairingBooksAndSavesItThenEnds) {
    // The user is participant 1 and the two computers are 2 and 3. Everyone meets everyone once, 3
    // * 2 / 2 = 3 pairings, and just one of them is without the user.
    Tournament& t = RoundRobin({"Etalon", "Zelvanor"});
    ASSERT_EQ(t.pairingsTotal, 3);
    // The tournament is on disk before the first game, so the later load can tell a file rewritten
    // after the game, with one game played, from this first one with none.
    ASSERT_EQ(SaveTournamentFile(0), 1);
    SetTournamentStartRequest();
    LxSrand(5);
    // The pairing order is not assumed: the computers' game is the one in which neither side has
    // id 1.
    int computerPairing = -1;
    for (int i = 0; i < 3; ++i)
        if (t.pairings[i].first != 1 && t.pairings[i].second != 1) computerPairing = i;
    ASSERT_GE(computerPairing, 0);

    // Auto plays the computers' game: it is simulated in the tick that starts it.
    WhenShown("Programme du Tournoi", [&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, kPairingList, LB_GETCOUNT, 0, 0), 3);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kPairingAuto)));
        Press(d, kPairingAuto);
    });
    // One tick advances the room by one step: the request leads to choosing a pairing, choosing to
    // a running game, the simulated game to its end, and the end to booking. Each state is checked
    // between ticks because the next tick relies on it.
    StepTournamentRoom(); // the start request
    EXPECT_EQ(t.step, kRoomStepNextPairing);
    StepTournamentRoom(); // the pairing list, the game started
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(t.step, kRoomStepPlaying);
    EXPECT_EQ(CurrentPairingIndex, computerPairing);
    StepTournamentRoom(); // simulated
    EXPECT_EQ(t.step, kRoomStepGameOver);
    StepTournamentRoom(); // booked
    EXPECT_NE(t.pairings[computerPairing].result, kResultNotPlayed);
    EXPECT_EQ(t.gamesPlayed, 1);
    // The file is read into a record of its own, so the comparison is between disk and room and
    // not between the room and itself.
    Tournament onDisk;
    ASSERT_EQ(LoadTournamentFile(CurrentTournamentPath, &onDisk, nullptr), 1) << "saved after the game";
    EXPECT_EQ(onDisk.gamesPlayed, 1);
    EXPECT_EQ(onDisk.pairings[computerPairing].result, t.pairings[computerPairing].result);

    // No computer pairing is left: the list comes back and the user's game is chosen.
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        WhenShown("Programme du Tournoi", [&](HWND d) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kPairingAuto)));
            Press(d, kPairingSelect);
        });
        // The limit keeps a room stuck in another step from looping without end; reaching the
        // running game has to take fewer than three ticks.
        ASSERT_LT(Ticks(3, kRoomStepPlaying), 3);
        EXPECT_TRUE(StepsDone());
        CGame* played = GetGameOfRoom(kRoomChampionship);
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->m_nFlags & kGameFlagTournament, kGameFlagTournament);
        // The user may sit on either side of a pairing, so the seat is read from the pairing. It
        // decides who is to move and which resignation code is expected.
        const bool userFirst = t.pairings[CurrentPairingIndex].first == 1;
        played->SetPlayerToMove(userFirst ? 1 : 2);
        services::g_Answers = {IDYES};
        ResignGame(played);
        EXPECT_EQ(played->m_nResultCode, userFirst ? kResultFirstResigned : kResultSecondResigned);
        if (game == 1)
            WhenShown(LoadText2(2257) /* results */, [&](HWND d) { Press(d, kResultsOk); });
        // After the first of these games one more is open and the room goes back to choosing.
        // After the second none is left, so the room shows the results and falls idle.
        ASSERT_LT(Ticks(4, game == 1 ? kRoomStepIdle : kRoomStepNextPairing), 4);
    }
    // The last result ends the tournament: the results were shown and the file is gone.
    EXPECT_TRUE(StepsDone());
    // Three games in all: the simulated one and the two the user resigned, which are the user's
    // two losses.
    EXPECT_EQ(t.gamesPlayed, 3);
    EXPECT_EQ(t.running, 0);
    EXPECT_EQ(t.participants[0].losses, 2);
    EXPECT_EQ(CurrentTournamentPath[0], 0);
    EXPECT_FALSE(fs::exists(Users() / "Bob" / "Essai.LXT"));
}

TEST_F(ChampionshipTest, APairingWhoseGameCannotBeBuiltSendsTheRoomBackToChoosing) {
    Tournament& t = RoundRobin({"Etalon", "Zelvanor"});
    t.pairings[0].first = 9; // no such participant
    SelectUnplayedPairing(0);
    // The step is set by hand, so a single tick opens the pairing list without a start request
    // before it.
    t.step = kRoomStepNextPairing;
    WhenShown("Programme du Tournoi", [&](HWND d) { Press(d, kPairingSelect); });
    StepTournamentRoom();
    EXPECT_TRUE(StepsDone());
    // A failed start leaves the pairing open and the tournament alive: the text is shown, the
    // placeholder stays the room's game, and the next tick offers the list again.
    EXPECT_EQ(t.step, kRoomStepNextPairing);
    EXPECT_EQ(services::g_Shown.back(), LoadText2(kTextPairingCannotStart));
    EXPECT_EQ(GetGameOfRoom(kRoomChampionship)->m_nFlags & kGameFlagPlaceholder, kGameFlagPlaceholder);
    // Annuler ends the step without the results.
    WhenShown("Programme du Tournoi", [&](HWND d) { Press(d, kPairingCancel); });
    StepTournamentRoom();
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(t.step, kRoomStepIdle);
    EXPECT_EQ(t.running, 0);
}

// Two sources for a seat's rating: the current one looked up by name, or the number stored with
// the participant when the lookup finds none. One game shows both, a seat of each sort.
TEST_F(ChampionshipTest, ASeatWhoseRatingCannotBeKnownKeepsTheStoredOne) {
    Tournament& t = RoundRobin({"Etalon", "Disparu"});
    // The participant at index 2 has id 3, which is what the pairings refer to. The odd value 1777
    // makes the stored rating recognisable in the seat.
    t.participants[2].rating = 1777;
    for (int i = 0; i < t.pairingsTotal; ++i)
        if (t.pairings[i].first == 3 || t.pairings[i].second == 3) {
            ASSERT_TRUE(StartPairingGame(i));
            break;
        }
    CGame* game = GetGameOfRoom(kRoomChampionship);
    // The pairing decides who sits where, so the seat is looked up by name, and 1 - seat is the
    // opponent.
    const int seat = std::strcmp(game->m_BuiltInPlayers[0].m_szName, "Disparu") == 0 ? 0 : 1;
    EXPECT_STREQ(game->m_BuiltInPlayers[seat].m_szName, "Disparu");
    EXPECT_EQ(game->m_BuiltInPlayers[seat].m_nRating, 1777);
    // The opponent's rating has to equal a fresh lookup, with the kind of the seat telling whether
    // a computer or a person is looked up.
    EXPECT_EQ(game->m_BuiltInPlayers[1 - seat].m_nRating, GetPlayerRating(game->m_BuiltInPlayers[1 - seat].m_szName,
                                                                           game->m_BuiltInPlayers[1 - seat].m_nKind == kPlayerComputer, false));
    // Each seat plays with its personality's settings from the start.
    const int etalon = std::strcmp(game->m_pPlayers[1]->m_szName, "Etalon") == 0 ? 1 : 2;
    EXPECT_EQ(game->m_pPlayers[etalon]->m_pProfile->m_nDictionaryLevel, 8);
}

// Adjourning moves the tournament with its unfinished game into a separate .ADT copy and stops the
// room. Taking it up brings back both and removes the copy. The cycle runs twice, first through
// the schedule command and then through the chooser.
TEST_F(ChampionshipTest, AnAdjournedTournamentIsResumedFromItsNewestCopyAndTheCopiesGo) {
    Tournament& t = RoundRobin({"Etalon", "Zelvanor"});
    ASSERT_EQ(SaveTournamentFile(0), 1);
    // A pairing with the user is needed: a game between computers would be finished by simulation
    // and leave nothing to adjourn.
    int userPairing = 0;
    while (t.pairings[userPairing].first != 1 && t.pairings[userPairing].second != 1) ++userPairing;
    ASSERT_TRUE(StartPairingGame(userPairing));
    // The pairing is started directly and not by the room's tick, so the step is set here to match
    // the running game.
    t.step = kRoomStepPlaying;
    EXPECT_TRUE(IsChampionshipGameLive());
    services::g_Answers = {IDYES};
    EXPECT_EQ(AdjournRunningTournament(1), 0);
    // Texts are collected in the order shown: the question whether to stop comes first and the
    // notice of the adjournment last.
    EXPECT_EQ(services::g_Shown.front(), LoadText2(kTextStopRunningTournament));
    EXPECT_EQ(services::g_Shown.back(), LoadText2(kTextTournamentAdjourned));
    CloseVisibleModelessBox();
    EXPECT_EQ(t.running, 0);
    EXPECT_EQ(t.adjourned, 1);
    EXPECT_EQ(t.step, kRoomStepIdle);
    // The interrupted game stays the room's game and is marked unfinished, so it counts as over
    // without a winner until it is taken up again.
    EXPECT_EQ(GetGameOfRoom(kRoomChampionship)->m_nResultCode, kResultUnfinished);
    EXPECT_TRUE(HasAdjournedTournaments());
    EXPECT_TRUE(fs::exists(Users() / "Bob" / "Essai.ADT"));

    // Schedule takes the adjourned copy up, with its game, and the copy goes.
    ScheduleTournamentGame();
    EXPECT_FALSE(HasAdjournedTournaments());
    EXPECT_EQ(Room().step, kRoomStepPlaying) << "the game goes on";
    EXPECT_EQ(Room().running, 1);
    // The game is fetched again because resuming puts a loaded game into the room; the pointer has
    // to be that of the game now registered.
    CGame* resumed = GetGameOfRoom(kRoomChampionship);
    EXPECT_EQ(resumed->m_nFlags & kGameFlagPlaceholder, 0);
    EXPECT_EQ(resumed->m_nState, kGamePlaying);
    EXPECT_EQ(CurrentPairingIndex, userPairing);

    // Adjourned again, and resumed through the chooser this time.
    services::g_Answers = {IDYES};
    EXPECT_EQ(AdjournRunningTournament(1), 0);
    CloseVisibleModelessBox();
    WhenShown(Utf8ToCp1252("Tournoi(s) Ajourné(s)"), [&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, 957, LB_GETCOUNT, 0, 0), 1);
        char line[64] = "";
        SendDlgItemMessageA(d, 957, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
        // The list shows the name of the tournament file in capitals and without its extension.
        EXPECT_STREQ(line, "ESSAI");
        // Selecting by message sends no selection notice to the dialog, so OK has to read the
        // selection from the list itself.
        SendDlgItemMessageA(d, 957, LB_SETCURSEL, 0, 0);
        Press(d, IDOK);
    });
    EXPECT_TRUE(LoadAdjournedTournament());
    EXPECT_TRUE(StepsDone());
    EXPECT_FALSE(HasAdjournedTournaments());
    EXPECT_EQ(Room().step, kRoomStepPlaying);
    // Play goes on under the ordinary .LXT name and not under that of the adjourned copy, so later
    // saves go to the tournament's own file.
    EXPECT_EQ(std::string(CurrentTournamentPath), WindowsPath(Users() / "Bob" / "Essai.LXT"));
}

// In a Duplicate round all participants sit in one game and the best total takes 10 points, shared
// when several have it. With 320, 320 and 290 the first two draw for 5 points each and the third
// loses with 0.
TEST_F(ChampionshipTest, ADuplicateTournamentScoresEachRoundAsScored) {
    Tournament& t = Room();
    t = Tournament{};
    t.kind = kTournamentDuplicate;
    t.participants = {MakeTournamentPlayer("Bob", 1, kParticipantHuman, 1600),
                      MakeTournamentPlayer("Etalon", 2, kParticipantComputer, 1500),
                      MakeTournamentPlayer("Rival", 3, kParticipantComputer, 1700)};
    t.participantCount = 3;
    t.rounds = 1;
    t.pairingsTotal = 1;
    // The arrays are sized from the counts, so the participants, rounds and pairings have to be
    // set before this call.
    SizeTournamentArrays(&t);
    t.loaded = 1;
    std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s",
                  WindowsPath(Users() / "Bob" / "Dup.LXT").c_str());
    ASSERT_TRUE(StartPairingGame(0));
    t.step = kRoomStepPlaying;
    CGame* game = GetGameOfRoom(kRoomChampionship);
    ASSERT_EQ(game->m_nPlayerCount, 3);
    const int scores[3] = {320, 320, 290};
    for (int i = 0; i < 3; ++i) game->m_pPlayers[i + 1]->m_nTotal = scores[i];
    // An idle game is how the room's tick learns that the round has ended; the totals have to be
    // in the players before that.
    game->m_nState = kGameIdle;
    WhenShown(LoadText2(2257), [&](HWND d) { Press(d, kResultsOk); });
    ASSERT_LT(Ticks(4, kRoomStepIdle), 4);
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(t.participants[0].draws, 1);
    EXPECT_EQ(t.participants[0].score, 5);
    EXPECT_EQ(t.participants[1].score, 5);
    EXPECT_EQ(t.participants[2].losses, 1);
    EXPECT_EQ(t.participants[2].score, 0);
    EXPECT_EQ(t.participants[0].duplicateTotal, 320);
}

// A Duplicate tournament of the user and two personalities, made the room's and saved as the
// wizard saves a new one.
Tournament& DuplicateTournament(int rounds, const fs::path& file) {
    // The room's own record is reset and filled in place, so references to it held elsewhere stay
    // valid and see the new tournament.
    Tournament& t = *GetChampionshipTournament();
    t = Tournament{};
    t.kind = kTournamentDuplicate;
    t.participants = {MakeTournamentPlayer("Bob", 1, kParticipantHuman, 1600),
                      MakeTournamentPlayer("Etalon", 2, kParticipantComputer, 1500),
                      MakeTournamentPlayer("Rival", 3, kParticipantComputer, 1700)};
    t.participantCount = 3;
    t.rounds = rounds;
    t.pairingsTotal = static_cast<int>(TournamentPairingsTotal(t.kind, 0, rounds, 3));
    SizeTournamentArrays(&t);
    t.loaded = 1;
    std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s",
                  HostPathToWindows(file.string()).c_str());
    // This has to be EXPECT: the fatal ASSERT form returns without a value and does not compile in
    // a function that returns something.
    EXPECT_EQ(SaveTournamentFile(0), 1);
    return t;
}

// Ends the running Duplicate round with these final scores: the room's step sees the game stop.
void EndDuplicateRound(const std::vector<int>& scores) {
    CGame* game = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(game, nullptr);
    // A failed ASSERT leaves just this helper and not the calling test. The count guards the loop
    // below, which writes one total per player, scores[0] going to m_pPlayers[1].
    ASSERT_EQ(game->m_nPlayerCount, static_cast<int>(scores.size()));
    for (size_t i = 0; i < scores.size(); ++i) game->m_pPlayers[i + 1]->m_nTotal = scores[i];
    game->m_nState = kGameIdle;
    StepTournamentRoom();
}

// What a participant's record holds of the rounds.
std::vector<int> Record(const TournamentPlayer& p) {
    // The order is the one used by the expected lists in the tests: wins, draws, losses, games,
    // points, total. Changing it here means changing each of those lists.
    return {p.wins, p.draws, p.losses, p.games, p.score, p.duplicateTotal};
}

// The tournament file on disk holds the rounds the room has scored and no game: taken up, it
// starts the next round afresh.
void ExpectFileHoldsRoom(const fs::path& file, const Tournament& room) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Tournament onDisk;
    TournamentImageInfo info;
    // The parser returns 0 for success, whereas loading and saving a tournament file return 1.
    ASSERT_EQ(ParseTournamentImage(bytes.data(), bytes.size(), &onDisk, &info), 0);
    EXPECT_EQ(info.gameSize, 0u);
    EXPECT_EQ(onDisk.gamesPlayed, room.gamesPlayed);
    EXPECT_EQ(onDisk.currentRound, room.currentRound);
    // The room may be running its next round at this moment, yet the file says not running and at
    // the choosing step. Whoever loads it therefore starts that round anew instead of looking for
    // a game.
    EXPECT_EQ(onDisk.running, 0);
    EXPECT_EQ(onDisk.step, kRoomStepNextPairing);
    ASSERT_EQ(onDisk.participants.size(), room.participants.size());
    for (size_t i = 0; i < room.participants.size(); ++i)
        EXPECT_EQ(Record(onDisk.participants[i]), Record(room.participants[i])) << room.participants[i].name;
}

TEST_F(ChampionshipTest, EachScoredDuplicateRoundIsInTheTournamentFileAtOnce) {
    const fs::path file = Users() / "Bob" / "Dup.LXT";
    // The path in its Windows form is kept, because one of the rounds below points the room
    // elsewhere and has to find its way back.
    const std::string home = HostPathToWindows(file.string());
    // Four rounds come from the table below and the fifth is played after the loop, since the last
    // round ends the tournament and removes the file.
    Tournament& t = DuplicateTournament(5, file);
    ASSERT_TRUE(StartPairingGame(0));
    t.step = kRoomStepPlaying;

    // Each round, what happened to the file while it was played: the room's record is the
    // tournament, so the file is written whole again; a folder that cannot be written to gets
    // the error, and the round stays scored and the play goes on.
    enum class Meanwhile { Nothing, Deleted, Damaged, Unwritable };
    struct Round {
        Meanwhile meanwhile;
        std::vector<int> scores;
        std::vector<int> bob; // wins, draws, losses, games, points, total after the round
    };
    // Bob's totals add up: 320, then 570, 870 and 1280. A sole best gives 10 points; the three-way
    // tie in the third round gives 10 / 3 = 3, so his points run 10, 10, 13, 23.
    const Round rounds[] = {
        {Meanwhile::Nothing, {320, 300, 290}, {1, 0, 0, 1, 10, 320}},
        {Meanwhile::Deleted, {250, 250, 400}, {1, 0, 1, 2, 10, 570}},
        {Meanwhile::Damaged, {300, 300, 300}, {1, 1, 1, 3, 13, 870}},
        {Meanwhile::Unwritable, {410, 200, 100}, {2, 1, 1, 4, 23, 1280}},
    };
    int played = 0;
    for (const Round& r : rounds) {
        SCOPED_TRACE(played + 1);
        // The contents are taken before the file is touched: the damaged round cuts them in half,
        // and the unwritable round compares with them afterwards.
        const std::string before = ReadFile(file);
        if (r.meanwhile == Meanwhile::Deleted) fs::remove(file);
        if (r.meanwhile == Meanwhile::Damaged) WriteFile(file, before.substr(0, before.size() / 2));
        if (r.meanwhile == Meanwhile::Unwritable)
            std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s",
                          WindowsPath(Users() / "Bob" / "Gone" / "Dup.LXT").c_str());
        services::g_Shown.clear();
        // One tick scores the round, writes the file and starts the next round, which is why the
        // room is expected to be playing again right after this call.
        EndDuplicateRound(r.scores);
        ++played;
        EXPECT_EQ(t.gamesPlayed, played);
        EXPECT_EQ(t.currentRound, played);
        EXPECT_EQ(Record(t.participants[0]), r.bob);
        // The next round is under way.
        EXPECT_EQ(t.step, kRoomStepPlaying);
        EXPECT_EQ(t.running, 1);
        EXPECT_EQ(GetGameOfRoom(kRoomChampionship)->m_nState, kGamePlaying);
        if (r.meanwhile == Meanwhile::Unwritable) {
            // Exactly one box for the failed save, with the path the room tried to write. The
            // counts and Bob's record checked above have already moved on.
            ASSERT_EQ(services::g_Shown.size(), 1u);
            EXPECT_EQ(services::g_Shown[0], std::string(CLoadedText(kTextCannotCreateTournament).Get()) + " " +
                                                PathAsShown(CurrentTournamentPath));
            EXPECT_EQ(ReadFile(file), before) << "the file keeps the rounds it had";
            // With the path back in place the following rounds are saved to the real file again.
            std::snprintf(CurrentTournamentPath, sizeof CurrentTournamentPath, "%s", home.c_str());
        } else {
            EXPECT_TRUE(services::g_Shown.empty());
            ExpectFileHoldsRoom(file, t);
        }
    }
    // The last round ends the tournament and its file goes.
    WhenShown(LoadText2(2257), [&](HWND d) { Press(d, kResultsOk); });
    // Bob comes last with 100, so he gains a loss and no points and his total ends at 1380. The
    // third participant wins the round.
    EndDuplicateRound({100, 200, 300});
    ASSERT_LT(Ticks(3, kRoomStepIdle), 3);
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(t.gamesPlayed, 5);
    EXPECT_EQ(Record(t.participants[0]), (std::vector<int>{2, 1, 2, 5, 23, 1380}));
    // The third participant's rounds are 290, 400, 300, 100 and 300, together 1390. The second and
    // fifth were won and the third shared, so the points are 10 + 3 + 10 = 23.
    EXPECT_EQ(Record(t.participants[2]), (std::vector<int>{2, 1, 2, 5, 23, 1390}));
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ChampionshipTest, ADuplicateTournamentTakenUpFromItsFileGoesOnFromTheRoundsItHolds) {
    const fs::path file = Users() / "Bob" / "Dup.LXT";
    Tournament& t = DuplicateTournament(3, file);
    ASSERT_TRUE(StartPairingGame(0));
    t.step = kRoomStepPlaying;
    EndDuplicateRound({320, 300, 290});
    ASSERT_EQ(t.gamesPlayed, 1);

    // The program stops in the second round: the room's record and game go.
    const std::string saved = ReadFile(file);
    CGame* game = GetGameOfRoom(kRoomChampionship);
    // The order matters: the game is ended, then taken out of the registry by the GUID inside its
    // record, and only then destroyed.
    EndGame(game);
    UnregisterGame(&game->m_Guid);
    DestroyGameRecord(game);
    t = Tournament{};
    CurrentTournamentPath[0] = 0;

    // A damaged copy is refused with its reason and the room keeps what it had.
    const fs::path damaged = Users() / "Bob" / "Abime.LXT";
    // A single missing byte at the end is enough for the file to be refused.
    WriteFile(damaged, saved.substr(0, saved.size() - 1));
    services::g_Shown.clear();
    EXPECT_FALSE(LoadTournamentFile(WindowsPath(damaged).c_str()));
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], std::string(CLoadedText(kTextTournamentDamaged).Get()) + " " +
                                        PathAsShown(WindowsPath(damaged).c_str()) + ".");
    // The refusal happens before anything reaches the room: its record is still empty, no path is
    // set, and the damaged file itself is left as it was.
    EXPECT_EQ(t.participantCount, 0);
    EXPECT_EQ(t.loaded, 0);
    EXPECT_EQ(CurrentTournamentPath[0], 0);
    EXPECT_EQ(ReadFile(damaged), saved.substr(0, saved.size() - 1));

    // The file itself: its players' list, then the second round with the first one's totals.
    ASSERT_TRUE(LoadTournamentFile(WindowsPath(file).c_str()));
    EXPECT_EQ(t.gamesPlayed, 1);
    StartTournamentSteps();
    WhenShown("Liste des joueurs", [&](HWND d) { Press(d, kPairingOk); });
    ASSERT_LT(Ticks(3, kRoomStepPlaying), 3);
    EXPECT_TRUE(StepsDone());
    game = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->m_nPlayerCount, 3);
    // Before the second round is scored the record already holds the first one, read from the
    // file: one win, 10 points, 320.
    EXPECT_EQ(Record(t.participants[0]), (std::vector<int>{1, 0, 0, 1, 10, 320}));
    EndDuplicateRound({200, 300, 100});
    // This has to be checked before the third round, because the end of the tournament deletes the
    // file.
    ExpectFileHoldsRoom(file, t);
    WhenShown(LoadText2(2257), [&](HWND d) { Press(d, kResultsOk); });
    EndDuplicateRound({200, 300, 400});
    ASSERT_LT(Ticks(3, kRoomStepIdle), 3);
    EXPECT_TRUE(StepsDone());
    EXPECT_EQ(t.gamesPlayed, 3);
    // Each participant won one round and lost two, so all have 10 points and only the totals
    // differ: Bob 320 + 200 + 200 = 720, the second 300 three times = 900, the third 290 + 100 +
    // 400 = 790.
    EXPECT_EQ(Record(t.participants[0]), (std::vector<int>{1, 0, 2, 3, 10, 720}));
    EXPECT_EQ(Record(t.participants[1]), (std::vector<int>{1, 0, 2, 3, 10, 900}));
    EXPECT_EQ(Record(t.participants[2]), (std::vector<int>{1, 0, 2, 3, 10, 790}));
    EXPECT_FALSE(fs::exists(file));
}

// ---- The room

TEST_F(ChampionshipTest, EnteringClearsTheAbandonAndTheButtonsComeBackInTheRoomOnly) {
    GetChampionshipRequests().abandon = 1;
    RoomContext* room = GetRoomContext(kRoomChampionship);
    EXPECT_EQ(EnterTournamentRoom(room), 1);
    EXPECT_EQ(GetChampionshipRequests().abandon, 0) << "an old abandon does not throw the next game out";
    EXPECT_EQ(GetGameOfRoom(kRoomChampionship)->m_nFlags & kGameFlagChampionshipRoom, kGameFlagChampionshipRoom);

    // A rated game ends while another room is current: no championship button is made there.
    CGame* game = Start(Template(0x30, kGameClassic, "Bob", kPlayerHuman, "Etalon", kPlayerComputer));
    Room().step = kRoomStepGameOver;
    // With the step at the end of a game and a result code set, a single tick finishes the rated
    // game and brings the room to idle.
    game->m_nResultCode = kResultFirstWon;
    services::SetCurrentRoom(kRoomPlay);
    // The button set is cleared first, so any set made during the tick would show as a value other
    // than 0.
    g_nRoomButtonSet = 0;
    StepTournamentRoom();
    EXPECT_EQ(Room().step, kRoomStepIdle);
    EXPECT_EQ(g_nRoomButtonSet, 0);
    EXPECT_EQ(LeaveTournamentRoom(room), 1);
}

// The tournament menu by the room's state: the room's own menu on a skinned main window, with an
// item for each command the menu lacks, so that every command the update sets is seen. 'E'
// enabled, 'G' greyed, '-' left as it was; no printer here, so the report stays greyed.
TEST_F(ChampionshipTest, TheTournamentMenuFollowsTheRoomsState) {
    // The order of these ids is the order of the letters in the expected strings below; both have
    // to change together.
    const int ids[] = {1700, 1701, 1703, 1704, 1705, 1815, 1816, 1817, 1819, 1820, 1821};
    test_support::CSavedEnvironment cups{{"CUPS_SERVER"}};
    // The printer service is pointed at a local port where none is expected to answer, so the
    // outcome does not depend on the printers of the machine. The saved environment above puts the
    // variable back at the end.
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = cwDefWindowProc; // which forgets the skinned window as it goes
    wc.lpszClassName = "LxMenuFrame";
    RegisterClassA(&wc);
    HWND frame = cwCreateWindowEx(0, "LxMenuFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HMENU menu = cmLoadMenu(GetModuleHandleA(nullptr), kChampionshipMenu);
    ASSERT_NE(menu, nullptr);
    HMENU others = cmCreatePopupMenu();
    for (int id : ids)
        if (GetMenuState(menu, id, MF_BYCOMMAND) == static_cast<UINT>(-1)) cmAppendMenu(others, MF_STRING, id, "x");
    cmAppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(others), "Autres");
    ASSERT_TRUE(cmSetMenu(frame, menu));
    // The main window is the first entry of the pane table; the others stay null. The menu update
    // then works on this frame instead of the usual main window.
    HWND panes[36] = {frame};
    services::RegisterPaneWindows(panes);
    auto states = [&] {
        std::string shown;
        for (int id : ids) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STATE;
            EXPECT_TRUE(cmGetMenuItemInfo(menu, id, FALSE, &info)) << id;
            shown += (info.fState & MFS_GRAYED) ? 'G' : 'E';
        }
        return shown;
    };
    auto setAll = [&](UINT flag) {
        for (int id : ids) cmEnableMenuItem(menu, id, flag);
    };

    Tournament& t = RoundRobin({"Etalon", "Zelvanor"});
    struct Case {
        const char* state;
        int loaded, running, adjourned, played;
        const char* expected; // 1700 1701 1703 1704 1705 1815 1816 1817 1819 1820 1821
    };
    // Three pairings exist, so with 1 game played an adjourned tournament still has games to
    // schedule and 1700 is enabled, while with 3 played it is greyed. The dashes for 1815 to 1817
    // mean the update does not touch them without a tournament.
    const Case cases[] = {
        {"no tournament", 0, 0, 0, 0, "GGGGG---GGG"},
        {"a game running", 1, 1, 0, 1, "GEEGEEEEEEE"},
        {"adjourned with games left", 1, 0, 1, 1, "EEGGGEEEEEE"},
        {"adjourned, every game played", 1, 0, 1, 3, "GEGGGEEEEEE"},
        {"between games, not adjourned", 1, 0, 0, 1, "GEGGGEEEEEE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        t.loaded = c.loaded;
        t.running = c.running;
        t.adjourned = c.adjourned;
        t.gamesPlayed = c.played;
        // Each state is tried from an all-enabled and an all-greyed menu. A command the update
        // sets ends up the same both times, while one it leaves alone keeps the starting state.
        for (UINT before : {MF_ENABLED, MF_GRAYED}) {
            setAll(before);
            UpdateTournamentMenu();
            std::string expected = c.expected;
            for (char& e : expected)
                if (e == '-') e = before == MF_GRAYED ? 'G' : 'E';
            EXPECT_EQ(states(), expected) << (before == MF_GRAYED ? "from greyed" : "from enabled");
        }
    }

    // The room's own changes: a game started, then adjourned, offers Schedule; taken up, it is
    // running again.
    t = Tournament{};
    // The record is filled afresh because the table above overwrote its loaded, running, adjourned
    // and played values by hand.
    RoundRobin({"Etalon", "Zelvanor"});
    ASSERT_EQ(SaveTournamentFile(0), 1);
    setAll(MF_ENABLED);
    // From here the update is not called by the test: starting, adjourning and resuming have to
    // refresh the menu themselves.
    ASSERT_TRUE(StartPairingGame(0));
    EXPECT_EQ(states(), "GEEGEEEEEEE");
    GetGameOfRoom(kRoomChampionship)->m_nFlags &= ~kGameFlagRated;
    services::g_Answers = {IDYES};
    ASSERT_EQ(AdjournRunningTournament(0), 0);
    EXPECT_EQ(states(), "EEGGGEEEEEE");
    ScheduleTournamentGame();
    EXPECT_EQ(Room().running, 1);
    EXPECT_EQ(states(), "GEEGEEEEEEE");

    // A main window without a menu: the menu it had is left alone.
    cmSetMenu(frame, nullptr);
    setAll(MF_ENABLED);
    // Without a tournament the update would grey eight of the commands, so finding all of them
    // enabled shows that the detached menu was not touched.
    Room().loaded = 0;
    UpdateTournamentMenu();
    EXPECT_EQ(states(), "EEEEEEEEEEE");
    HWND back[36] = {main};
    services::RegisterPaneWindows(back);
    // A window destroys only the menu attached to it. This one was detached above, so it has to be
    // destroyed separately, and the popup added to it goes with it.
    cmDestroyMenu(menu);
    DestroyWindow(frame);
}

// The script is an ini file that also holds the progress: each call takes up the next game, the
// room's ticks play it, and its result code is written into the section of that game. Once the
// listed games are done, the next call ends the script.
TEST_F(ChampionshipTest, AnAutotestScriptPlaysItsGamesAndWritesTheirResults) {
    const std::string script = GetTournamentScriptPath();
    WritePrivateProfileString("Script", "Type", "1", script.c_str());
    WritePrivateProfileString("Script", "NumGames", "2", script.c_str());
    for (const char* section : {"Game0", "Game1"}) {
        WritePrivateProfileString(section, "White", "Etalon", script.c_str());
        WritePrivateProfileString(section, "Black", "Zelvanor", script.c_str());
    }
    LxSrand(11);
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        RunTournamentScript();
        EXPECT_TRUE(ScriptRunning());
        ASSERT_EQ(Room().step, kRoomStepPlaying) << "the room steps the script's game";
        CGame* played = GetGameOfRoom(kRoomChampionship);
        // White takes the first built-in seat and Black the second, whose rating comes from the
        // personality and not from the script.
        EXPECT_STREQ(played->m_BuiltInPlayers[0].m_szName, "Etalon");
        EXPECT_EQ(played->m_BuiltInPlayers[1].m_nRating, 2400);
        ASSERT_LT(Ticks(3, kRoomStepIdle), 3);
        char section[16];
        std::snprintf(section, sizeof section, "Game%d", game);
        // The default of 0 stands for a missing entry, so a result that was not written cannot
        // match the code of a finished game.
        EXPECT_EQ(GetPrivateProfileInt(section, "Result", 0, script.c_str()), played->m_nResultCode);
        EXPECT_GE(played->m_nResultCode, kResultSecondWon);
    }
    // The call after the last game finds nothing left to play: it stops the script and reports the
    // end.
    RunTournamentScript();
    EXPECT_FALSE(ScriptRunning());
    EXPECT_EQ(services::g_Shown.back(), "All autotest games have been completed");
    // A script of no known type stops at once.
    WritePrivateProfileString("Script", "Type", "7", script.c_str());
    RunTournamentScript();
    EXPECT_FALSE(ScriptRunning());
}

} // namespace
