/*
 * Checks that the [Game] timing keys and the two-player set-up survive a trip between a registered
 * CGame and ini files in a temporary folder. The fixture makes the application state and the
 * current game before each test and takes them down in reverse order. Load tests write ini text or
 * leave the file out, then compare the game's fields, with times in milliseconds against seconds
 * in the text. Round-trip tests save, wipe or replace the objects, and load again, so a matching
 * value can only have come from the file.
 */
#include "shell/game_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "shell/app_state.h"

#include "players/user_record.h"

#include "shell/message_box.h"
#include "testing/test_support.h"


namespace fs = std::filesystem;

namespace {

// The load and save functions take no game argument, so the game has to be registered before a
// test calls them.
class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((top / "lexadore").string()).c_str()));
        game = std::make_unique<CGame>();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->DeletePlayers();
        // -1 is neither a default nor a value the tests write, so a 0 read later shows that the
        // load stored it.
        game->m_nGameType = -1;
        RegisterGame(game.get(), 1);
    }
    void TearDown() override {
        UnregisterGame(&game->m_Guid);
        DestroyApplicationState();
    }
    // Replaces the whole file at each call. The temporary stream closes at the end of the
    // statement, so the text is on disk before the next load; binary mode keeps the \r\n pairs as
    // given.
    void WriteIni(const std::string& text) { std::ofstream(top / "lexadore.ini", std::ios::binary) << text; }

    // Declared first because top is initialised from it, and destroyed last, after the game.
    test_support::CTempFolder folder{"lexadore_gameset"};
    fs::path top = folder.Path();
    std::unique_ptr<CGame> game;
};

// No ini is written here, so the values are the table's defaults: 180 s gives 180000 ms and 1500 s
// gives 1500000 ms.
TEST_F(GameSettingsTest, TimingDefaults) {
    ASSERT_TRUE(LoadGameTimingSettings());
    EXPECT_EQ(game->m_nGameType, 0);
    EXPECT_EQ(game->m_bTimed, 0);
    EXPECT_EQ(game->m_nTimingMode, 1);
    EXPECT_EQ(game->m_nTurnTime, 180000);
    EXPECT_EQ(game->m_nGameTime, 1500000);
}

TEST_F(GameSettingsTest, TimingFromTheCurrentIni) {
    struct Case {
        const char* timed;
        // "2" gives 0, so a flag is not simply any non-zero number, while "1abc" gives 1 because
        // the leading digits decide.
        int32_t expected;
    } cases[] = {{"1", 1}, {"2", 0}, {"0", 0}, {"1abc", 1}, {"yes", 0}};
    for (const Case& c : cases) {
        WriteIni(std::string("[Game]\r\nmode=1\r\ntimed game=") + c.timed +
                 "\r\ntiming mode=2\r\nTurn Time=60\r\nGame Time=900\r\n");
        ASSERT_TRUE(LoadGameTimingSettings());
        EXPECT_EQ(game->m_bTimed, c.expected) << c.timed;
        EXPECT_EQ(game->m_nGameType, 1);
        EXPECT_EQ(game->m_nTimingMode, 2);
        EXPECT_EQ(game->m_nTurnTime, 60000);
        EXPECT_EQ(game->m_nGameTime, 900000);
    }
}

TEST_F(GameSettingsTest, TimesThatWouldOverflowReadAsTheirDefaults) {
    // 3000000 s would be 3000000000 ms, above the int32_t limit of 2147483647, and -5 is negative,
    // so both times fall back. The oversized mode is a plain number and is held at the limit
    // instead.
    WriteIni("[Game]\r\nTurn Time=3000000\r\nGame Time=-5\r\nmode=99999999999999999999\r\n");
    ASSERT_TRUE(LoadGameTimingSettings());
    EXPECT_EQ(game->m_nTurnTime, 180000);
    EXPECT_EQ(game->m_nGameTime, 1500000);
    EXPECT_EQ(game->m_nGameType, INT32_MAX);
}

TEST_F(GameSettingsTest, TimingRoundTrip) {
    game->m_nGameType = 1;
    game->m_bTimed = 1;
    game->m_nTimingMode = 2;
    game->m_nTurnTime = 45000;
    game->m_nGameTime = 600000;
    ASSERT_TRUE(SaveGameTimingSettings());
    // The default of -1 would come back as 4294967295, so a missing key cannot pass for 45.
    EXPECT_EQ(GetPrivateProfileInt("Game", "Turn Time", -1, GetCurrentIniPath()), 45u)
        << "seconds in the file";
    game->m_nGameType = game->m_bTimed = game->m_nTimingMode = game->m_nTurnTime = game->m_nGameTime = 0;
    ASSERT_TRUE(LoadGameTimingSettings());
    EXPECT_EQ(game->m_nGameType, 1);
    EXPECT_EQ(game->m_bTimed, 1);
    EXPECT_EQ(game->m_nTimingMode, 2);
    EXPECT_EQ(game->m_nTurnTime, 45000);
    EXPECT_EQ(game->m_nGameTime, 600000);
}

TEST_F(GameSettingsTest, GameSetupRoundTripWithPlayers) {
    CPlayer one, two;
    AIProfile& profileOne = *one.m_pProfile;
    AIProfile& profileTwo = *two.m_pProfile;
    strcpy(one.m_szName, "Alice");
    strcpy(two.m_szName, "Ordinateur");
    profileTwo.m_bRackLeave = 1;
    profileTwo.m_bEndGameSimulation = 1;
    profileTwo.m_nDictionaryLevel = 7;
    profileOne.m_bHuman = 1;
    // Slots 1 and 2 go with the sections [player 1] and [player 2].
    game->m_pPlayers[1] = &one;
    game->m_pPlayers[2] = &two;
    game->m_bTimed = 1;
    game->m_nTurnTime = 120000;
    game->m_nCpuLevel = 2;
    game->m_bOpponentRackVisible = 1;
    ASSERT_TRUE(SaveGameSetup());

    char text[64];
    // The level is stored as a word, not as its number: 2 is written as "expert".
    GetPrivateProfileString("Game", "CPU Level", "", text, sizeof text, GetGlobalIniPath());
    EXPECT_STREQ(text, "expert");
    GetPrivateProfileString("player 2", "end game simulation", "", text, sizeof text, GetGlobalIniPath());
    EXPECT_STREQ(text, "1");

    // New players with their own profiles take the slots, so the names and flags checked below
    // cannot be left over from the saved ones.
    CPlayer readOne, readTwo;
    AIProfile& readProfileOne = *readOne.m_pProfile;
    AIProfile& readProfileTwo = *readTwo.m_pProfile;
    game->m_pPlayers[1] = &readOne;
    game->m_pPlayers[2] = &readTwo;
    game->m_bTimed = game->m_nTurnTime = game->m_nCpuLevel = game->m_bOpponentRackVisible = 0;
    ASSERT_TRUE(LoadGameSetup());
    EXPECT_EQ(game->m_bTimed, 1);
    EXPECT_EQ(game->m_nTurnTime, 120000);
    EXPECT_EQ(game->m_nCpuLevel, 2);
    EXPECT_EQ(game->m_bOpponentRackVisible, 1);
    EXPECT_STREQ(readOne.m_szName, "Alice");
    EXPECT_STREQ(readTwo.m_szName, "Ordinateur");
    EXPECT_EQ(readProfileOne.m_bHuman, 1);
    EXPECT_EQ(readProfileTwo.m_bRackLeave, 1);
    EXPECT_EQ(readProfileTwo.m_bEndGameSimulation, 1);
    EXPECT_EQ(readProfileTwo.m_nDictionaryLevel, 7);
    // The players are locals and the game outlives them, so their addresses must not stay in its
    // slots.
    game->m_pPlayers[1] = game->m_pPlayers[2] = nullptr;
}

// Only slot 1 is given a player, and the load still succeeds. The old name, flag and level are set
// first to show that missing keys overwrite them.
TEST_F(GameSettingsTest, GameSetupDefaults) {
    CPlayer one;
    AIProfile& profile = *one.m_pProfile;
    profile.m_bBlocking = 1;
    strcpy(one.m_szName, "old");
    game->m_pPlayers[1] = &one;
    game->m_nCpuLevel = 2;
    ASSERT_TRUE(LoadGameSetup());
    EXPECT_STREQ(one.m_szName, "Player 1");
    EXPECT_EQ(profile.m_bBlocking, 0) << "a missing flag reads as \"none\", that is 0";
    EXPECT_EQ(game->m_nCpuLevel, 0) << "novice";
    // The set-up load gives 0 for a missing turn time, unlike the 180000 of
    // LoadGameTimingSettings.
    EXPECT_EQ(game->m_nTurnTime, 0);
    game->m_pPlayers[1] = nullptr;
}

TEST_F(GameSettingsTest, NoCurrentGame) {
    // TearDown unregisters the same id a second time after this.
    UnregisterGame(&game->m_Guid);
    EXPECT_FALSE(LoadGameTimingSettings());
    EXPECT_FALSE(SaveGameTimingSettings());
    EXPECT_FALSE(LoadGameSetup());
    EXPECT_FALSE(SaveGameSetup());
}

} // namespace
