// Adjourned rated games: safe titles, adjourning twice in a day, resuming with the file deleted
// and the opponent read again, the offer's answers, and the script's rated test games.
#include "players/adjourned_games.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/turn_classic.h"
#include "platform/win32/profile.h"
#include "players/game_control.h"
#include "players/players_test_support.h"
#include "players/rated_games.h"
#include "shell/window_helpers.h"
#include "view/board_pick.h"
#include "view/rooms.h"

namespace {

using players_test::PersonalityFixture;
using players_test::PlayersFixture;
namespace fs = std::filesystem;

// Gives each test a connected user "Bob", two personalities and an open championship room, and
// takes them down again so that no game or choice leaks into the next test.
class AdjournedGamesTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        services::MakeRoomGrids(15, 7);
        WriteFile(program / "ZVDEFAULT.INI", "[settings]\r\n");
        for (const char* size : {"1600x1200", "1280x1024", "1024x768", "800x600"})
            WriteFile(program / "Data" / "Layouts" / (std::string("Default(") + size + ").LAY"),
                      "[Desktop]\r\n");
        char name[kUserNameSize] = "Bob";
        ASSERT_TRUE(CreateUserProfile(name, name, "", 0, 0, 1600, 30, 0, 1, nullptr));
        ASSERT_TRUE(ConnectUser("Bob"));
        // One fixture serves twice: Zelvanor changes the names and the rating, and keeps the kind,
        // level 8 and strength 3 set for Etalon.
        PersonalityFixture f;
        f.fileName = "Etalon.bmp";
        f.displayName = "Etalon";
        f.kind = kPersonalityFixed;
        f.rating = 1500;
        f.level = 8;
        f.strength = 3;
        AddPersonality(f);
        f.fileName = "Zelvanor.bmp";
        f.displayName = "Zelvanor";
        f.rating = 2400;
        AddPersonality(f);
        ASSERT_TRUE(players_test::OpenChampionshipRoom());
        // Drops the messages shown during the set-up, so tests see just their own.
        services::g_Shown.clear();
    }
    // The game goes first, while its room is still open, and the base fixture last. The remembered
    // opponent is global and has to be reset by hand.
    void TearDown() override {
        if (CGame* game = GetGameOfRoom(kRoomChampionship)) {
            EndGame(game);
            UnregisterGame(&game->m_Guid);
            DestroyGameRecord(game);
        }
        players_test::CloseChampionshipRoom();
        GetApp()->m_currentRoom = nullptr;
        services::SetCurrentRoom(kNoRoom);
        services::FreeRoomGrids();
        GetRatedGameChoice() = RatedGameChoice{};
        PlayersFixture::TearDown();
    }
    // The literal is split after \xa9 because the following "e" is a hexadecimal digit and would
    // be read as part of the escape.
    fs::path Folder() const {
        return Users() / "Bob" /
               "Parties Ajourn\xc3\xa9"
               "es";
    }
    // A rated game of the user against Etalon in the championship room, as a rated start makes it.
    CGame* RatedGame() {
        std::snprintf(GetRatedGameChoice().opponent, 32, "Etalon");
        GetRatedGameChoice().opponentRating = 1500;
        services::g_Answers = {IDYES};
        EXPECT_TRUE(StartRatedGame());
        CGame* game = GetGameOfRoom(kRoomChampionship);
        std::snprintf(game->m_Header.m_szDate, sizeof game->m_Header.m_szDate, "6-1-2026");
        game->m_nLanguage = 0;
        return game;
    }
    // Sorted with the extension on, unlike ListAdjournedRatedGames, so " (2).ADG" comes before
    // ".ADG": a blank sorts before a full stop.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// In the second case the separators become "_" and the two leading full stops are dropped, so
// "..\..\x" ends as "_.._x". In the third, seven forbidden characters, the tab among them, give
// seven underscores. The accented letter is one byte here, but two in the UTF-8 file names the
// other tests compare.
TEST_F(AdjournedGamesTest, TitlesAreOneSafeName) {
    CGame game;
    struct Case {
        const char* first;
        const char* second;
        const char* date;
        const char* title;
    } cases[] = {
        {"Bob", "Etalon", "6-1-2026", "Bob contre. Etalon, 6-1-2026 (Inachev\xe9)"},
        {"..\\..\\x", "a/b:c", "6/1/2026", "_.._x contre. a_b_c, 6_1_2026 (Inachev\xe9)"},
        {"Bob", "Eve", "*?\"<>|\t", "Bob contre. Eve, _______ (Inachev\xe9)"},
    };
    for (const Case& c : cases) {
        std::strcpy(game.m_BuiltInPlayers[0].m_szName, c.first);
        std::strcpy(game.m_BuiltInPlayers[1].m_szName, c.second);
        std::strcpy(game.m_Header.m_szDate, c.date);
        EXPECT_EQ(AdjournedGameTitle(&game), c.title);
    }
    std::strcpy(game.m_Header.m_szDate, "6-1-2026");
    // With names of 63 characters the title has 63 + 9 + 63 + 10 + 11 = 156 characters, below the
    // limit of 200, so nothing is cut.
    std::memset(game.m_BuiltInPlayers[0].m_szName, 'n', kPlayerNameSize - 1);
    game.m_BuiltInPlayers[0].m_szName[kPlayerNameSize - 1] = 0;
    std::memset(game.m_BuiltInPlayers[1].m_szName, 'm', kPlayerNameSize - 1);
    game.m_BuiltInPlayers[1].m_szName[kPlayerNameSize - 1] = 0;
    const std::string longest = AdjournedGameTitle(&game);
    EXPECT_LE(longest.size(), static_cast<size_t>(kMaxAdjournedTitle)) << "the longest names fit whole";
    EXPECT_NE(longest.find(std::string(63, 'm') + ", 6-1-2026"), std::string::npos);
}

TEST_F(AdjournedGamesTest, AdjourningTwiceInADay) {
    const std::string title = "Bob contre. Etalon, 6-1-2026 (Inachev\xc3\xa9)";
    CGame* game = RatedGame();
    // The 0 says nothing about the saving; the result code, the message and the files do.
    ASSERT_EQ(AdjournRunningRatedGame(), 0);
    EXPECT_EQ(game->m_nResultCode, 8);
    EXPECT_EQ(services::g_Shown.back(), LoadText(nullptr, kTextGameAdjourned));
    // Makes the game count as running again; with code 8 the next call would do nothing.
    game->m_nResultCode = 0;
    EXPECT_EQ(AdjournRunningRatedGame(), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{title + " (2).ADG", title + ".ADG"}));
    EXPECT_TRUE(HasAdjournedRatedGames());
    EXPECT_EQ(ListAdjournedRatedGames().size(), 2u);

    // A game that is over, or not rated, is left alone.
    const size_t shown = services::g_Shown.size();
    // The second adjourning has left code 8, so this call meets a game that is over.
    EXPECT_EQ(AdjournRunningRatedGame(), 0);
    // With the code back at 0, the missing rated flag alone must stop the next call.
    game->m_nResultCode = 0;
    game->m_nFlags &= ~kGameFlagRated;
    EXPECT_EQ(AdjournRunningRatedGame(), 0);
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(services::g_Shown.size(), shown);
}

TEST_F(AdjournedGamesTest, ResumingDeletesTheFileAndReadsTheOpponentAgain) {
    CGame* game = RatedGame();
    ASSERT_TRUE(AdjournRatedGame());
    ASSERT_EQ(Files().size(), 1u);
    // Empties the room, so that the game found there later can come only from the file.
    EndGame(game);
    UnregisterGame(&game->m_Guid);
    DestroyGameRecord(game);
    // Cleared so that the rating changes checked below must have been worked out while resuming.
    GetRatedGameChoice() = RatedGameChoice{};

    // Etalon's file now holds another rating and other settings.
    PersonalityFixture f;
    // The same file name as in the set-up, now with rating 1700 instead of 1500 and level 4
    // instead of 8.
    f.fileName = "Etalon.bmp";
    f.displayName = "Etalon";
    f.kind = kPersonalityFixed;
    f.rating = 1700;
    f.level = 4;
    AddPersonality(f);
    const std::string path = WindowsPath(Folder() / Files()[0]);
    ASSERT_EQ(ResumeAdjournedRatedGame(path.c_str()), 1);
    EXPECT_TRUE(Files().empty()) << "the file is gone at once";
    CGame* resumed = GetGameOfRoom(kRoomChampionship);
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(GetCurrentGame(), resumed);
    EXPECT_EQ(resumed->m_nFlags & kRatedTemplateFlags, kRatedTemplateFlags);
    EXPECT_EQ(resumed->m_nResultCode, 0);
    EXPECT_EQ(resumed->m_nState, kGamePlaying);
    EXPECT_EQ(resumed->m_BuiltInPlayers[1].m_nRating, 1700);
    // Read through the game's own player pointer, which must get the new settings as well as the
    // built-in player.
    EXPECT_EQ(resumed->m_pPlayers[2]->m_pProfile->m_nDictionaryLevel, 4);
    // The change is the new rating minus the user's 1600, reckoned against the opponent's new 1700
    // rather than the saved 1500.
    EXPECT_EQ(GetRatedGameChoice().changes[kOutcomeWin], ComputeEloRating(1600, 1700, kOutcomeWin) - 1600);
    EXPECT_EQ(GetRackButtonState(), kRackButtonsNoTiles) << "the game screen is set up";

    ASSERT_TRUE(AdjournRatedGame());
    // Resuming deleted the first file, so its name is free and no " (2)" is needed.
    EXPECT_EQ(Files().size(), 1u) << "adjourned again under its first name";
    EXPECT_EQ(ResumeAdjournedRatedGame(WindowsPath(Folder() / "missing.ADG").c_str()), 0);
    EXPECT_EQ(GetGameOfRoom(kRoomChampionship), resumed) << "the room's game stays";
}

TEST_F(AdjournedGamesTest, TheOffersAnswers) {
    // No answer is queued, as the function returns before it asks anything.
    EXPECT_EQ(LoadAdjournedRatedGame(), 0) << "no adjourned game";
    RatedGame();
    ASSERT_TRUE(AdjournRatedGame());
    services::g_Answers = {IDNO};
    EXPECT_EQ(LoadAdjournedRatedGame(), 0) << "declined";
    services::g_Answers = {IDYES};
    {
        // With the template broken the dialog cannot open. That gives the same 1 as a cancelled
        // choice, and the file stays.
        services::CBrokenTemplate broken("IDD_CHOOSE_FROM_LIST");
        EXPECT_EQ(LoadAdjournedRatedGame(), 1) << "the chooser cannot be shown";
    }
    // An adjourned game exists here, so the room alone must cause the 0.
    services::SetCurrentRoom(kRoomPlay);
    EXPECT_EQ(LoadAdjournedRatedGame(), 0) << "outside the championship room";
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(AdjournedGamesTest, ScriptedRatedGames) {
    const std::string script = GetTournamentScriptPath();
    EXPECT_EQ(script, WindowsPath(Users() / "Bob" / "tournamentroom.ZVS"));
    // Section 2 puts the user second. Section 3 names an unknown opponent, and section 1 is left
    // out so that the defaults apply.
    WritePrivateProfileString("Game2", "WhitePlayer", "Etalon", script.c_str());
    WritePrivateProfileString("Game2", "BlackPlayer", "USER", script.c_str());
    WritePrivateProfileString("Game3", "WhitePlayer", "Personne", script.c_str());
    WritePrivateProfileString("Script", "GameBaseTime", "600000", script.c_str());

    services::g_Answers = {IDYES};
    ASSERT_TRUE(StartScriptedRatedGame(1)) << "a section without keys";
    CGame* game = GetGameOfRoom(kRoomChampionship);
    EXPECT_EQ(game->m_nGameType, kGameClassic);
    EXPECT_EQ(game->m_nFlags & kRatedTemplateFlags, kRatedTemplateFlags);
    EXPECT_STREQ(game->m_pPlayers[1]->m_szName, "Bob");
    EXPECT_STREQ(game->m_pPlayers[2]->m_szName, "Zelvanor");
    EXPECT_EQ(game->m_nTimingMode, 1);
    // The time written to the script, while the timing mode and turn time have no keys and keep
    // their defaults.
    EXPECT_EQ(game->m_nGameTime, 600000);
    EXPECT_EQ(game->m_nTurnTime, 180000);
    EXPECT_STREQ(GetRatedGameChoice().opponent, "Zelvanor");
    // The panes are told the settings changed only when the user plays second.
    auto settingChanges = [] {
        // Counts over all broadcasts so far. The list is not cleared between the two games, so the
        // later 1 belongs to the second game alone.
        int n = 0;
        for (const auto& b : services::g_Broadcasts) n += b.message == kSettingChangedMessage;
        return n;
    };
    EXPECT_EQ(settingChanges(), 0);

    services::g_Answers = {IDYES};
    ASSERT_TRUE(StartScriptedRatedGame(2));
    game = GetGameOfRoom(kRoomChampionship);
    EXPECT_STREQ(game->m_pPlayers[1]->m_szName, "Etalon");
    EXPECT_STREQ(game->m_pPlayers[2]->m_szName, "Bob");
    // Etalon sits in the first seat this time, and its level 8 must have reached that seat.
    EXPECT_EQ(game->m_pPlayers[1]->m_pProfile->m_nDictionaryLevel, 8);
    EXPECT_EQ(settingChanges(), 1);

    // Set by hand, so that the check below can see it cleared.
    GetRoomContext(kRoomChampionship)->scriptGameRunning = 1;
    services::g_Answers = {IDYES};
    EXPECT_FALSE(StartScriptedRatedGame(3)) << "no game started: nobody of that name";
    EXPECT_EQ(GetRoomContext(kRoomChampionship)->scriptGameRunning, 0) << "the script stops";
    // Declining ends the call before the script is read or an opponent is looked up.
    services::g_Answers = {IDNO};
    EXPECT_FALSE(StartScriptedRatedGame(1));
}

} // namespace
