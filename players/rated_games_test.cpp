// Rated games: the Elo rule against an independent computation in Python, the booking table, the
// opponents offered and drawn, the start of a rated game with the opponent's own settings, and
// the booking of its result into the profile.
#include "players/rated_games.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "platform/display/test_programs.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/kernel_sys.h"
#include "players/players_test_support.h"
#include "shell/date_helpers.h"
#include "shell/window_helpers.h"
#include "view/rooms.h"
#include "view/board_window.h"
#include "view/room_buttons.h"

namespace {

using players_test::PersonalityFixture;
using players_test::PlayersFixture;
namespace fs = std::filesystem;

// Checks the rating arithmetic and the result tables as plain functions, then drives rated games
// through a connected user and an open championship room. Tests load the global opponent list,
// hand one entry to ChooseRatedOpponent, and StartRatedGame builds the game from the stored
// choice. The booking tests skip that start and pass a hand-made, already ended game to
// ApplyRatedGameResult, then read the user's record and the message texts in g_Shown. The list,
// the choice and the current room are global, so the fixture clears them after each test.
const int kGrid[] = {1,    5,    100,  499,  500,  999,  1000, 1234, 1499,
                     1500, 1501, 1899, 1900, 2000, 2401, 2999, 3000};

// The grid pairs ratings on both sides of round limits, such as 499 and 500, so a rounding
// difference at a boundary shows up. Outcomes are numbered 0 for a loss, 1 for a win and 2 for a
// draw, and the script turns them into scores of 0, 1 and 0.5.
TEST(EloRating, AgreesWithPythonOverAGrid) {
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("lexadore_elo_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        // The inner block closes the stream, and so flushes the script to disk, before Python is
        // started on it.
        std::ofstream script(dir / "elo.py");
        script << "import math, sys\n"
                  "grid = [int(x) for x in sys.argv[2].split(',')]\n"
                  "with open(sys.argv[1], 'w') as out:\n"
                  "    for own in grid:\n"
                  "        for opp in grid:\n"
                  "            for outcome, s in ((0, 0.0), (1, 1.0), (2, 0.5)):\n"
                  "                e = 1.0 / (1.0 + 10.0 ** ((opp - own) / 400.0))\n"
                  "                new = max(own + 15.0 * (s - e), 1.0)\n"
                  "                out.write('%d %d %d %d\\n' % (own, opp, outcome, math.trunc(new)))\n";
    }
    std::string grid;
    // No comma goes before the first number, because the script's int() would fail on an empty
    // field.
    for (int r : kGrid) grid += (grid.empty() ? "" : ",") + std::to_string(r);
    ASSERT_EQ(RunProgram({"python3", (dir / "elo.py").string(), (dir / "elo.txt").string(), grid}), 0);
    std::ifstream in(dir / "elo.txt");
    int own, opponent, outcome, expected, lines = 0;
    while (in >> own >> opponent >> outcome >> expected) {
        ++lines;
        EXPECT_EQ(ComputeEloRating(own, opponent, outcome), expected)
            << own << " v " << opponent << " " << outcome;
    }
    // The loop ends quietly at the first line it can't read, so an empty or cut-off file would
    // pass without this count: 17 own ratings by 17 opponents by 3 outcomes is 867 lines.
    EXPECT_EQ(lines, 17 * 17 * 3);
    fs::remove_all(dir);
}

// Worked values: 1500 against 1900 expects 1/11, so a win adds 15 * 10/11 = 13.6 and 1513.6 is cut
// to 1513. Cutting also makes equal players asymmetric, 1507 for a win but 1492 for a loss. A
// result below 1 is raised to 1, as for 1 against 1, where the loss gives -6.5. An outcome other
// than the three known ones returns 0, which no real rating can be.
TEST(EloRating, ExamplesAndOtherOutcomes) {
    struct Case {
        int own, opponent, outcome, expected;
    } cases[] = {{1500, 1500, kOutcomeWin, 1507},
                 {1500, 1500, kOutcomeLoss, 1492},
                 {1500, 1500, kOutcomeDraw, 1500},
                 {1500, 1900, kOutcomeWin, 1513},
                 {2000, 1000, kOutcomeLoss, 1985},
                 {5, 3000, kOutcomeLoss, 4},
                 {1, 1, kOutcomeLoss, 1},
                 {10, 10, kOutcomeLoss, 2},
                 {1, 3000, kOutcomeLoss, 1},
                 {1500, 1500, 3, 0},
                 {1500, 1500, -1, 0}};
    // The two extra arguments, 12 and 3, leave the expected values at those of the 15-point rule.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeEloRating(c.own, c.opponent, c.outcome, 12, 3), c.expected)
            << c.own << " v " << c.opponent << " " << c.outcome;
}

TEST(RatedBooking, SlotAndOutcomeByGameTypeAndResultCode) {
    EXPECT_EQ(RatedSlotOfGameType(kGameClassic), kSlotRatedClassic);
    EXPECT_EQ(RatedSlotOfGameType(kGameDuplicate), kSlotRatedDuplicate);
    EXPECT_EQ(RatedSlotOfGameType(7), kSlotRatedType7);
    // A game type without a rated slot gives -1, so the result must be checked before it is used
    // as an index into playRecords.
    for (int type : {-1, 2, 3, 8, 9}) EXPECT_EQ(RatedSlotOfGameType(type), -1) << type;
    // The two columns mirror each other: when one player wins the other loses, and code 3 is a
    // draw for both. Codes 1, 4 and 6 are lost by the first player, 2, 5 and 7 are won by him, and
    // the other codes listed have no outcome (-1).
    struct Case {
        int code, first, second; // outcome of the first and of the second player
    } cases[] = {{1, kOutcomeLoss, kOutcomeWin},
                 {2, kOutcomeWin, kOutcomeLoss},
                 {3, kOutcomeDraw, kOutcomeDraw},
                 {4, kOutcomeLoss, kOutcomeWin},
                 {5, kOutcomeWin, kOutcomeLoss},
                 {6, kOutcomeLoss, kOutcomeWin},
                 {7, kOutcomeWin, kOutcomeLoss},
                 {0, -1, -1},
                 {8, -1, -1},
                 {9, -1, -1},
                 {-1, -1, -1},
                 {11, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(RatedOutcome(c.code, true), c.first) << c.code;
        EXPECT_EQ(RatedOutcome(c.code, false), c.second) << c.code;
    }
}

class RatedGamesTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        GetApp()->m_cpuBenchmark = 2800;
        services::MakeRoomGrids(15, 7);
        // The choice outlives a test, so an opponent left by an earlier one would otherwise still
        // be selected here.
        GetRatedGameChoice() = RatedGameChoice{};
        // A board window of its own for the game's Menu button.
        ASSERT_TRUE(SklrStartup());
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "LxRatedTestBoard";
        RegisterClassA(&wc);
        // Created without WS_VISIBLE, so the window stays hidden; it only has to exist as a parent
        // for the button.
        g_hBoardWnd = CreateWindowExA(0, "LxRatedTestBoard", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                      nullptr, nullptr);
        // A failed assertion in SetUp skips the test body but TearDown still runs, which is why
        // TearDown checks the window and the game before using them.
        ASSERT_TRUE(players_test::OpenChampionshipRoom());
    }
    void TearDown() override {
        // The button goes before the board window that owns it.
        DestroyMenuButton(g_hBoardWnd);
        if (g_hBoardWnd) DestroyWindow(g_hBoardWnd);
        g_hBoardWnd = nullptr;
        SklrShutdown();
        // The game is ended and taken out of the registry before its record is destroyed, since
        // UnregisterGame reads the id inside that record and the registry must not keep a pointer
        // to freed memory.
        if (CGame* game = GetGameOfRoom(kRoomChampionship)) {
            EndGame(game);
            UnregisterGame(&game->m_Guid);
            DestroyGameRecord(game);
        }
        FreeRatedOpponentList();
        players_test::CloseChampionshipRoom();
        GetApp()->m_currentRoom = nullptr;
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        GetRatedGameChoice() = RatedGameChoice{};
        PlayersFixture::TearDown();
    }
    // ASSERT macros return without a value and so need a void function; the work that yields a
    // result is therefore in ConnectUserWithRating. A failure here leaves only this helper, not
    // the calling test.
    void Connect(const char* name, int rating) { ASSERT_TRUE(ConnectUserWithRating(name, rating)); }
    // The one rating given becomes the starting value of both the rated and the ordinary classic
    // slot, which lets a later check tell whether booking touched only the rated one. The settings
    // and layout files are written first, and ConnectUser is tried only if the profile could be
    // created.
    bool ConnectUserWithRating(const char* name, int rating) {
        char buffer[kUserNameSize];
        std::snprintf(buffer, sizeof buffer, "%s", name);
        WriteFile(program / "ZVDEFAULT.INI", "[settings]\r\n");
        for (const char* size : {"1600x1200", "1280x1024", "1024x768", "800x600"})
            WriteFile(program / "Data" / "Layouts" / (std::string("Default(") + size + ").LAY"),
                      "[Desktop]\r\n");
        return CreateUserProfile(buffer, buffer, "", 1, 0, rating, 30, 0, 1, nullptr) && ConnectUser(name);
    }
    // The personality's file name is its display name plus ".bmp". Tests that check settings pass
    // values other than the defaults 6 and 2, so that a default can't pass for the personality's
    // own.
    void AddOpponent(const char* name, int kind, int rating, int level = 6, int strength = 2) {
        PersonalityFixture f;
        f.fileName = std::string(name) + ".bmp";
        f.displayName = name;
        f.kind = kind;
        f.rating = rating;
        f.level = level;
        f.strength = strength;
        AddPersonality(f);
    }
    // Copies the names in list order, so a comparison checks the sorting as well as the selection.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const RatedOpponentEntry& e : GetRatedOpponentList()) names.push_back(e.displayName);
        return names;
    }
    static std::string Text(int id) { return LoadText(nullptr, id); }
};

// For a user at 1500 the limits 1100 and 1900 are included, while 1099 and 1901 fall out. Passing
// true drops the limit and lists all five. Either way the order is from the highest rating down.
TEST_F(RatedGamesTest, OpponentsWithinFourHundredPoints) {
    Connect("Bob", 1500);
    AddOpponent("Bas", kPersonalityFixed, 1099);
    AddOpponent("Juste", kPersonalityFixed, 1100);
    AddOpponent("Haut", kPersonalityFixed, 1900);
    AddOpponent("Trop", kPersonalityFixed, 1901);
    AddOpponent("Nom", kPersonalityByName, 1500);
    ASSERT_EQ(LoadRatedOpponentList(false), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Haut", "Nom", "Juste"}));
    ASSERT_EQ(LoadRatedOpponentList(true), 5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Trop", "Haut", "Nom", "Juste", "Bas"}));
    EXPECT_EQ(RatedOpponentLine(GetRatedOpponentList()[2]), "Nom") << "kind 129 by its name alone";
    EXPECT_EQ(RatedOpponentLine(GetRatedOpponentList()[1]), "Haut (1900)");
    // Only the rating in brackets at the end is cut off; a name with its own spaces, dash and
    // digits comes back whole.
    EXPECT_EQ(RatedOpponentNameOfLine("Haut (1900)"), "Haut");
    EXPECT_EQ(RatedOpponentNameOfLine("No\xe9 - Age 8 (750)"), "No\xe9 - Age 8");
}

TEST_F(RatedGamesTest, RandomOpponentIsDrawnNearTheUser) {
    auto entry = [](int rating) {
        RatedOpponentEntry e{};
        e.rating = rating;
        return e;
    };
    // The order is deliberately unsorted because the function returns an index into this list, not
    // a rating. Around 1500, the entries at 1699, 1600 and 1301 qualify (indexes 2, 3 and 4),
    // while 1300 and 1700 lie exactly 200 away and don't.
    const std::vector<RatedOpponentEntry> list = {entry(2600), entry(2400), entry(1699), entry(1600),
                                                  entry(1301), entry(1300), entry(1700)};
    // A fixed seed makes the draws repeatable, so the check that each candidate turns up at least
    // once can't fail by chance on some runs.
    LxSrand(7);
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i) drawn.insert(DrawRandomOpponent(list, 1500, 0));
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4})) << "strictly within 200 points, each of them";
    drawn.clear();
    // 3100 is brought down to 2500 first, which puts 2600 and 2400 within reach; from 3100 itself
    // nobody in the list would be.
    for (int i = 0; i < 100; ++i) drawn.insert(DrawRandomOpponent(list, 3100, 0));
    EXPECT_EQ(drawn, (std::set<int>{0, 1})) << "the user's rating limited to 2500";
    // The nearest entry, 1300, is 300 points away, so the third argument comes back unchanged.
    EXPECT_EQ(DrawRandomOpponent(list, 1000, 5), 5) << "nobody near: the selected opponent stays";
    EXPECT_EQ(DrawRandomOpponent({}, 1500, -1), -1) << "an empty list offers no draw";
}

TEST_F(RatedGamesTest, PlayerRatings) {
    Connect("Bob", 1700);
    // The rating is then asked for with nobody connected.
    ASSERT_TRUE(DisconnectUser());
    AddOpponent("Etalon", kPersonalityFixed, 1500);
    EXPECT_EQ(GetPlayerRating("Bob", false, false), 1700);
    EXPECT_EQ(GetPlayerRating("Personne", false, false), kUnknownRating);
    // The second argument selects personalities instead of user profiles, and the name is matched
    // without regard to case.
    EXPECT_EQ(GetPlayerRating("ETALON", true, false), 1500);
    EXPECT_EQ(GetPlayerRating("Inconnu", true, false), kUnknownRating);
}

TEST_F(RatedGamesTest, RatedGameStartsWithTheOpponentsOwnSettings) {
    Connect("Bob", 1600);
    AddOpponent("Etalon", kPersonalityFixed, 1500, 9, 4);
    LoadRatedOpponentList(true);
    ChooseRatedOpponent(GetRatedOpponentList()[0], 1600);
    // The list is freed before the start, so the game must be built from the stored choice alone.
    FreeRatedOpponentList();
    // Answers are queued before the call, because StartRatedGame shows the rules and waits for a
    // yes.
    services::g_Answers = {IDYES};
    ASSERT_TRUE(StartRatedGame());
    EXPECT_EQ(services::g_Shown.front(), Text(kTextRatedGameRules));
    CGame* game = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(game, nullptr);
    // The mask lets the game carry further flags, but each flag of the template must be set.
    EXPECT_EQ(game->m_nFlags & kRatedTemplateFlags, kRatedTemplateFlags);
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    EXPECT_EQ(game->m_bTimed, 1);
    EXPECT_EQ(game->m_nGameTime, 1500000);
    EXPECT_EQ(GetChampionshipGameSettings()->timedGame, 1);
    // m_pPlayers counts from 1: the user sits at 1 and the personality at 2.
    EXPECT_STREQ(game->m_pPlayers[1]->m_szName, "Bob");
    EXPECT_EQ(game->m_pPlayers[1]->m_nKind, kPlayerHuman);
    EXPECT_EQ(game->m_pPlayers[1]->m_nRating, 1600);
    EXPECT_STREQ(game->m_pPlayers[2]->m_szName, "Etalon");
    EXPECT_EQ(game->m_pPlayers[2]->m_nKind, kPlayerComputer);
    EXPECT_EQ(game->m_pPlayers[2]->m_nRating, 1500);
    EXPECT_EQ(game->m_pPlayers[2]->m_pProfile->m_nDictionaryLevel, 9) << "the personality's own settings";
    EXPECT_EQ(game->m_pPlayers[2]->m_pProfile->m_nStrength, 4);
    ASSERT_NE(GetMenuButton(), nullptr) << "the Menu button is up";
    EXPECT_EQ(GetDlgCtrlID(GetMenuButton()), kMenuButton);
}

TEST_F(RatedGamesTest, RatedGameRefusals) {
    Connect("Bob", 1600);
    AddOpponent("Etalon", kPersonalityFixed, 1500);
    LoadRatedOpponentList(true);
    ChooseRatedOpponent(GetRatedOpponentList()[0], 1600);
    FreeRatedOpponentList();

    services::g_Answers = {IDNO};
    EXPECT_FALSE(StartRatedGame()) << "the rules declined";
    services::SetCurrentRoom(kRoomPlay);
    // A yes is queued so that declined rules can't be the reason for this refusal.
    services::g_Answers = {IDYES};
    EXPECT_FALSE(StartRatedGame()) << "outside the championship room";
    services::SetCurrentRoom(kRoomChampionship);
    EXPECT_EQ(GetMenuButton(), nullptr);

    // Writing the name straight into the choice leaves a selection whose personality file doesn't
    // exist.
    std::snprintf(GetRatedGameChoice().opponent, 32, "Disparu");
    services::g_Shown.clear();
    services::g_Answers = {IDYES};
    EXPECT_FALSE(StartRatedGame()) << "no personality of that name";
    char missing[256];
    std::snprintf(missing, sizeof missing, Text(kTextNoPersonality).c_str(), "Disparu");
    EXPECT_EQ(services::g_Shown.back(), missing);
    EXPECT_EQ(GetGameOfRoom(kRoomChampionship)->m_nFlags, kRoomFirstGameFlags) << "only the room's own game";
}

// A rated game of the user (first player) against a personality, ended with a result code and
// final scores.
class RatedResultTest : public RatedGamesTest {
protected:
    // The user's rating isn't set in the game: the booking takes it from the profile. The same
    // player is m_BuiltInPlayers[0] and m_pPlayers[1], as one array counts from 0 and the other
    // from 1. The caller must unregister and destroy the returned game.
    CGame* EndedGame(int code, int opponentRating, int userScore = 300, int bestWordScore = 40) {
        CGame* game = CreateGameRecord();
        game->m_nGameType = kGameClassic;
        game->m_nFlags = kRatedTemplateFlags;
        CPlayer& user = game->m_BuiltInPlayers[0];
        std::strcpy(user.m_szName, "Bob");
        user.m_nKind = kPlayerHuman;
        user.m_nTotal = userScore;
        CPlayer& opponent = game->m_BuiltInPlayers[1];
        std::strcpy(opponent.m_szName, "Etalon");
        opponent.m_nKind = kPlayerComputer;
        opponent.m_nRating = opponentRating;
        std::strcpy(game->m_pPlayers[1]->m_BestMove.m_szWord, "ZYTHUMS");
        game->m_pPlayers[1]->m_BestMove.m_nScore = bestWordScore;
        game->m_nResultCode = code;
        RegisterGame(game, kRoomChampionship);
        return game;
    }
    // The text for an unchanged rating takes one number, the others take the change and then the
    // new rating. The change is given as a positive amount, so a fall from 1500 to 1492 is 8.
    std::string Box(int result, int rating, int change, int now) {
        char a[256], b[256];
        std::snprintf(a, sizeof a, Text(result).c_str(), "Etalon");
        if (rating == kTextRatingSame)
            std::snprintf(b, sizeof b, Text(rating).c_str(), now);
        else
            std::snprintf(b, sizeof b, Text(rating).c_str(), change, now);
        return std::string(a) + "\r\n" + b;
    }
};

TEST_F(RatedResultTest, ResultsAreBookedIntoSlotThree) {
    struct Case {
        int code, rating, opponent;
        int after, result, line, change;
        int wins, losses, draws;
    } cases[] = {
        {2, 1500, 1500, 1507, kTextRatedWin, kTextRatingUp, 7, 1, 0, 0},
        {5, 1500, 1900, 1513, kTextRatedWin, kTextRatingUp, 13, 1, 0, 0},
        {1, 1500, 1500, 1492, kTextRatedLoss, kTextRatingDown, 8, 0, 1, 0},
        {4, 1500, 1500, 1492, kTextRatedLoss, kTextRatingDown, 8, 0, 1, 0},
        {3, 1500, 1500, 1500, kTextRatedDraw, kTextRatingSame, 0, 0, 0, 1},
        {6, 5, 3000, 4, kTextRatedLoss, kTextRatingDown, 1, 0, 1, 0},
        {7, 1, 1, 8, kTextRatedWin, kTextRatingUp, 7, 1, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new name for each case gives a fresh profile, so the counters start at zero and
        // exactly one opponent line is expected.
        std::string name = "Joueur" + std::to_string(n++);
        Connect(name.c_str(), c.rating);
        // Cleared after connecting, so that only the booking's own message is counted.
        services::g_Shown.clear();
        CGame* game = EndedGame(c.code, c.opponent);
        std::strcpy(game->m_BuiltInPlayers[0].m_szName, name.c_str());
        // The second argument marks a tournament game, the third says whether the rated user is
        // the first player.
        ApplyRatedGameResult(game, false, true);
        const UserRecord* user = GetCurrentUserRecord();
        const PlayRecord& slot = user->playRecords[kSlotRatedClassic];
        EXPECT_EQ(slot.rating, c.after);
        EXPECT_EQ(slot.ratedGames, 1);
        EXPECT_EQ(slot.wins, c.wins);
        EXPECT_EQ(slot.losses, c.losses);
        EXPECT_EQ(slot.draws, c.draws);
        EXPECT_EQ(user->playRecords[kSlotPlayClassic].rating, c.rating) << "only slot 3";
        ASSERT_EQ(user->opponents.size(), 1u);
        EXPECT_STREQ(user->opponents[0].name, "Etalon");
        EXPECT_EQ(fs::file_size(UserFile(name)), kUserFileFixedSize + kUserFileOpponentSize)
            << "written at once";
        ASSERT_EQ(services::g_Shown.size(), 1u);
        EXPECT_EQ(services::g_Shown[0], Box(c.result, c.line, c.change, c.after));
        // Booking resets the game type, so a second call on the same game finds no rated slot and
        // books nothing.
        EXPECT_EQ(game->m_nGameType, kGameTypeNone);
        UnregisterGame(&game->m_Guid);
        DestroyGameRecord(game);
    }
}

TEST_F(RatedResultTest, BestsAndWhatBooksNothing) {
    Connect("Bob", 1500);
    CGame* game = EndedGame(2, 1500, 320, 40);
    ApplyRatedGameResult(game, false, true);
    PlayRecord& slot = GetCurrentUserRecord()->playRecords[kSlotRatedClassic];
    EXPECT_EQ(slot.bestRating, 1507);
    EXPECT_EQ(slot.bestScore, 320);
    EXPECT_EQ(slot.bestWordScore, 40);
    EXPECT_STREQ(slot.bestWord, "ZYTHUMS");
    struct tm when;
    EXPECT_EQ(ParseDateTimeText(slot.bestWordDate, &when), 0);

    // A best word that ties the stored one does not replace it; a lower rating keeps the best.
    std::strcpy(slot.bestWordDate, "01/01/05 00:00:00");
    // The first booking cleared the type; without setting it again the second call would book
    // nothing.
    game->m_nGameType = kGameClassic;
    game->m_nResultCode = 1;
    std::strcpy(game->m_pPlayers[1]->m_BestMove.m_szWord, "OTHER");
    ApplyRatedGameResult(game, false, true);
    EXPECT_STREQ(slot.bestWord, "ZYTHUMS");
    EXPECT_STREQ(slot.bestWordDate, "01/01/05 00:00:00");
    EXPECT_EQ(slot.bestRating, 1507);
    // From 1507 against 1500 the expected score is about 0.51, so the loss costs 7.65 and 1499.35
    // is cut to 1499.
    EXPECT_EQ(slot.rating, 1499);

    struct Nothing {
        int type, code;
    } nothing[] = {{kGameSolvePosition, 2}, {kGameClassic, 0}, {kGameClassic, 8}, {kGameClassic, 11}};
    // The count stays at the 2 games booked above, and no message appears: an unsuitable type or
    // result code is passed over silently.
    for (const Nothing& c : nothing) {
        game->m_nGameType = c.type;
        game->m_nResultCode = c.code;
        services::g_Shown.clear();
        ApplyRatedGameResult(game, false, true);
        EXPECT_EQ(slot.ratedGames, 2) << c.type << " " << c.code;
        EXPECT_TRUE(services::g_Shown.empty());
    }
    UnregisterGame(&game->m_Guid);
    DestroyGameRecord(game);
}

// Although the user won, neither the rating, the game count nor the opponent list changes; a
// message naming the opponent is shown in place of the result.
TEST_F(RatedResultTest, UnknownRatingIsNeverBooked) {
    Connect("Bob", 1500);
    CGame* game = EndedGame(2, kUnknownRating);
    ApplyRatedGameResult(game, false, true);
    const PlayRecord& slot = GetCurrentUserRecord()->playRecords[kSlotRatedClassic];
    EXPECT_EQ(slot.rating, 1500);
    EXPECT_EQ(slot.ratedGames, 0);
    EXPECT_TRUE(GetCurrentUserRecord()->opponents.empty());
    char message[256];
    std::snprintf(message, sizeof message, Text(kTextRatingUnknown).c_str(), "Etalon");
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], message);
    UnregisterGame(&game->m_Guid);
    DestroyGameRecord(game);
}

TEST_F(RatedResultTest, TournamentGamesUseTheRefreshedRating) {
    Connect("Bob", 1500);
    AddOpponent("Etalon", kPersonalityFixed, 1900);
    // The game holds 1500 for the opponent while the personality's file says 1900, so the two
    // sources give different results.
    CGame* game = EndedGame(5, 1500);
    // The rated human is the second player here, and loses (code 5: the first player won).
    std::swap(game->m_BuiltInPlayers[0].m_szName, game->m_BuiltInPlayers[1].m_szName);
    game->m_BuiltInPlayers[0].m_nKind = kPlayerComputer;
    game->m_BuiltInPlayers[1].m_nKind = kPlayerHuman;
    ApplyRatedGameResult(game, true, false);
    const PlayRecord& slot = GetCurrentUserRecord()->playRecords[kSlotRatedClassic];
    // A loss against 1900 costs 15/11 = 1.36 and leaves 1498, whereas the game's stale 1500 would
    // have given 1492.
    EXPECT_EQ(slot.rating, ComputeEloRating(1500, 1900, kOutcomeLoss)) << "against 1900, read from its file";
    char result[256];
    std::snprintf(result, sizeof result, Text(kTextTournamentLoss).c_str(), "Bob", "Etalon");
    // Only the beginning is compared, since more text may follow the result in the same message.
    EXPECT_EQ(services::g_Shown.back().substr(0, std::strlen(result)), result);
    UnregisterGame(&game->m_Guid);
    DestroyGameRecord(game);
}

} // namespace
