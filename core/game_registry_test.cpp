/*
 * Drives the open-games registry through its public functions, and in a few places reads the
 * entries behind them. Most tests run on a fixture that builds an application state in a temporary
 * folder, hands out game records it owns itself, and takes them out of the registry before the
 * state goes. The registry stores plain pointers, so a game must outlive its entry. Random
 * numbers, memory and the clock are steered from here to reach the fallback paths, and each of
 * these switches has to be set back before other tests run. The last test works without any
 * application state.
 */
#include "core/game_registry.h"

#include <gtest/gtest.h>

#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/game.h"
#include "shell/app_state.h"
#include "shell/cursor_list.h"
#include "shell/mem_helpers.h"
#include "testing/test_support.h"

// The system's random source, which the layer's CoCreateGuid reads, can be made to fail so
// that the registry's fallback GUID shows.
static bool s_bRandomFails = false;
// Being defined in the program, this takes the place of the C library's function of the same name.
// The normal path goes through the raw system call, because calling getrandom by name would come
// straight back here.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    if (s_bRandomFails) {
        errno = EIO;
        return -1;
    }
    return syscall(SYS_getrandom, buffer, length, flags);
}

namespace fs = std::filesystem;

namespace {

class GameRegistryTest : public ::testing::Test {
protected:
    // The module path is a Windows-style path inside the temporary folder. ASSERT_TRUE stops a
    // test at once when no state could be made, since the bodies use the registry without
    // checking.
    void SetUp() override {
        std::string module = HostPathToWindows((top / "lexadore").string());
        ASSERT_TRUE(CreateApplicationStateAt(module.c_str()));
    }
    void TearDown() override {
        s_bRandomFails = false;
        // The order matters: random numbers work again first, then the games leave the registry
        // while it still exists, and then the state goes. The game records themselves are freed
        // after that, with the fixture's members.
        for (auto& game : games)
            if (game) UnregisterGame(&game->m_Guid);
        DestroyApplicationState();
    }

    // A new game record with a nil GUID, owned by the fixture.
    CGame* NewGame() {
        // The vector holds pointers, not records, so the address handed out stays valid when the
        // vector grows.
        games.push_back(std::make_unique<CGame>());
        CGame* game = games.back().get();
        memset(&game->m_Guid, 0, sizeof game->m_Guid);
        return game;
    }
    static bool IsNil(const GUID& g) {
        static const GUID nil = {};
        return memcmp(&g, &nil, sizeof g) == 0;
    }

    test_support::CTempFolder folder{"lexadore_registry"};
    // Initialised from folder, so it must stay declared after it: members are initialised in the
    // order of declaration.
    fs::path top = folder.Path();
    std::vector<std::unique_ptr<CGame>> games;
};

TEST_F(GameRegistryTest, TheFirstGameRegisteredBecomesCurrent) {
    EXPECT_EQ(GetCurrentGame(), nullptr);
    CGame* play = NewGame();
    CGame* classroom = NewGame();
    RegisterGame(play, 1);
    RegisterGame(classroom, 3);
    EXPECT_EQ(GetCurrentGame(), play);
    EXPECT_EQ(GetOpenGameCount(), 2);
    EXPECT_EQ(GetGameOfRoom(1), play);
    EXPECT_EQ(GetGameOfRoom(3), classroom);
    EXPECT_EQ(GetGameOfRoom(2), nullptr);
    EXPECT_TRUE(RoomHasGame(3));
    EXPECT_FALSE(RoomHasGame(4));
}

TEST_F(GameRegistryTest, NilGuidsGetANewOneAndOthersAreKept) {
    CGame* fresh = NewGame();
    CGame* known = NewGame();
    // One field other than zero is enough to make the GUID count as present, so registering must
    // leave it alone.
    known->m_Guid.Data1 = 0x12345678;
    GUID before = known->m_Guid;
    RegisterGame(fresh, 1);
    RegisterGame(known, 2);
    EXPECT_FALSE(IsNil(fresh->m_Guid));
    // The version is the top four bits of Data3: 0x4ABC >> 12 gives 4.
    EXPECT_EQ((fresh->m_Guid.Data3 >> 12) & 0xF, 4) << "a version-4 GUID";
    EXPECT_EQ(memcmp(&known->m_Guid, &before, sizeof before), 0);
    EXPECT_EQ(GetGameOfGuid(&fresh->m_Guid), fresh);
    EXPECT_EQ(GetGameOfGuid(&before), known);
    GUID other = {};
    other.Data1 = 7;
    EXPECT_EQ(GetGameOfGuid(&other), nullptr);
    // The entry keeps a copy of the GUID as it was registered.
    GameRegistry* registry = GetGameRegistry();
    // The head of the list is the entry registered first, here that of fresh in room 1.
    auto* entry = static_cast<GameRegistryEntry*>(registry->m_list->head->payload);
    EXPECT_EQ(memcmp(&entry->m_guid, &fresh->m_Guid, sizeof(GUID)), 0);
    EXPECT_EQ(entry->m_room, 1);
    EXPECT_EQ(entry->m_reserved1, 0u);
    EXPECT_EQ(entry->m_reserved2, 0u);
}

TEST_F(GameRegistryTest, AnEleventhGameIsIgnored) {
    // i % 5 puts two games into each of the rooms 0 to 4, so a room that already has a game does
    // not stop a registration.
    for (int i = 0; i < MAX_OPEN_GAMES; ++i) RegisterGame(NewGame(), i % 5);
    EXPECT_EQ(GetOpenGameCount(), MAX_OPEN_GAMES);
    CGame* eleventh = NewGame();
    RegisterGame(eleventh, 1);
    EXPECT_EQ(GetOpenGameCount(), MAX_OPEN_GAMES);
    EXPECT_TRUE(IsNil(eleventh->m_Guid)) << "nothing at all is done";
    EXPECT_FALSE(UnregisterGame(&eleventh->m_Guid));
}

TEST_F(GameRegistryTest, NoGameIsCurrentInTheLobby) {
    CGame* play = NewGame();
    RegisterGame(play, 1);
    // The room records are only compared by address here.
    alignas(8) char lobby[8], playRoom[8];
    ApplicationState* app = GetApp();
    app->m_rooms[0] = reinterpret_cast<RoomContext*>(lobby);
    app->m_rooms[1] = reinterpret_cast<RoomContext*>(playRoom);
    app->m_currentRoom = app->m_rooms[0];
    EXPECT_EQ(GetCurrentGame(), nullptr);
    app->m_currentRoom = app->m_rooms[1];
    EXPECT_EQ(GetCurrentGame(), play);
    // With the lobby's record set, a null current room differs from it and does not hide the game.
    app->m_currentRoom = nullptr;
    EXPECT_EQ(GetCurrentGame(), play);
    // The room pointers refer to local arrays, so they are cleared before the state is destroyed
    // in TearDown.
    app->m_rooms[0] = app->m_rooms[1] = nullptr;
}

TEST_F(GameRegistryTest, UnregisteringTheCurrentGameMakesTheFirstRemainingCurrent) {
    CGame* a = NewGame();
    CGame* b = NewGame();
    CGame* c = NewGame();
    RegisterGame(a, 1);
    RegisterGame(b, 2);
    RegisterGame(c, 3);
    EXPECT_EQ(SetCurrentGame(c), a);
    EXPECT_TRUE(UnregisterGame(&b->m_Guid)) << "not the current game";
    EXPECT_EQ(GetCurrentGame(), c);
    // With b already gone, a is the one entry left and so becomes current.
    EXPECT_TRUE(UnregisterGame(&c->m_Guid));
    EXPECT_EQ(GetCurrentGame(), a);
    EXPECT_EQ(GetOpenGameCount(), 1);
    EXPECT_TRUE(UnregisterGame(&a->m_Guid));
    EXPECT_EQ(GetCurrentGame(), nullptr) << "no game left";
    EXPECT_EQ(GetOpenGameCount(), 0);
    EXPECT_FALSE(UnregisterGame(&a->m_Guid));
    EXPECT_FALSE(UnregisterGame(nullptr));
}

TEST_F(GameRegistryTest, UnregisterTakesTheGuidOfTheEntryItself) {
    CGame* a = NewGame();
    CGame* b = NewGame();
    RegisterGame(a, 1);
    RegisterGame(b, 2);
    GameRegistry* registry = GetGameRegistry();
    auto* entry = static_cast<GameRegistryEntry*>(registry->m_list->head->payload);
    // The argument points into the very entry that is removed, so the GUID may not be read any
    // more once that entry is freed.
    EXPECT_TRUE(UnregisterGame(&entry->m_guid)); // freed while it is searched for
    EXPECT_EQ(GetCurrentGame(), b);
}

TEST_F(GameRegistryTest, AGuidThatCannotBeMadeIsSixteenF1Bytes) {
    CGame* game = NewGame();
    s_bRandomFails = true;
    RegisterGame(game, 1);
    s_bRandomFails = false;
    unsigned char expected[16];
    memset(expected, 0xF1, sizeof expected);
    EXPECT_EQ(memcmp(&game->m_Guid, expected, sizeof expected), 0);
    EXPECT_EQ(GetCurrentGame(), game);
}

TEST_F(GameRegistryTest, SetCurrentGameWithNoneKeepsTheCurrentGame) {
    CGame* a = NewGame();
    RegisterGame(a, 1);
    EXPECT_EQ(SetCurrentGame(nullptr), nullptr);
    EXPECT_EQ(GetCurrentGame(), a);
}

TEST_F(GameRegistryTest, RegisteringFailsCleanlyWithoutMemory) {
    CGame* a = NewGame();
    // The failure covers just this one registration; -1 ends it before the results are read.
    memSetFailAfter(0);
    RegisterGame(a, 1);
    memSetFailAfter(-1);
    EXPECT_EQ(GetOpenGameCount(), 0);
    EXPECT_EQ(GetCurrentGame(), nullptr);
}

TEST_F(GameRegistryTest, ShortDateFromTheLocalClock) {
    // EST5 is five hours behind UTC without summer time, so 03:00 UTC on 6 March 2005 is 22:00 on
    // 5 March. tm_year counts from 1900 and tm_mon from 0.
    setenv("TZ", "EST5", 1);
    tzset();
    struct tm t = {};
    t.tm_year = 105;
    t.tm_mon = 2;
    t.tm_mday = 6;
    t.tm_hour = 3; // 5 March in local time
    ClockSetWallTime(timegm(&t));
    char text[SHORT_DATE_SIZE];
    EXPECT_TRUE(FormatShortDate(text, sizeof text));
    EXPECT_STREQ(text, "3-5-2005");
    // "3-5-2005" has eight characters and needs a ninth byte for the terminator, so eight bytes
    // are just too few.
    char small[8];
    EXPECT_FALSE(FormatShortDate(small, sizeof small));
    EXPECT_STREQ(small, "");
    ClockSetManual(FALSE);
    unsetenv("TZ");
    tzset();
}

TEST(GameRegistryWithoutState, NothingIsThere) {
    ASSERT_EQ(GetApp(), nullptr);
    EXPECT_EQ(GetGameRegistry(), nullptr);
    EXPECT_EQ(InitGameRegistry(), nullptr);
    EXPECT_EQ(GetCurrentGame(), nullptr);
    CGame game;
    memset(&game.m_Guid, 0, sizeof game.m_Guid);
    RegisterGame(&game, 1);
    EXPECT_EQ(GetOpenGameCount(), 0);
    EXPECT_EQ(SetCurrentGame(&game), nullptr);
    EXPECT_EQ(GetGameOfRoom(1), nullptr);
    FreeGameRegistry(nullptr);
}

} // namespace
