// The road through the stand-in servers on loopback: an account and a class 2 login checked
// against the store, the wait module, a lobby server reached by its address request, a service
// reached by the proxy chain; the answers the front end knows; logins without a credential.
#include "servers/road_support.h"

#include <sqlite3.h>

namespace {

class ServiceRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(m_servers.Start());
    }
    ServerProcess m_servers;
};

TEST_F(ServiceRoad, FromTheRouterToALobbyServerAndAService) {
    RoadClient ann("Ann");
    ASSERT_TRUE(ann.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
    EXPECT_TRUE(ann.Client().Router()->Element()->IsEncrypted());
    EXPECT_EQ(ann.CreateAccount("opensesame"), 0u);
    EXPECT_EQ(ann.Login("opensesame"), 0u);
    ASSERT_EQ(ann.MoveToWaitModule(), 0u);
    EXPECT_EQ(ann.Client().Router()->Port(), m_servers.Port("wait-module"));
    EXPECT_TRUE(ann.Client().Router()->Element()->IsEncrypted()); // the second handshake

    // the lobby: login, the room announcement naming its lobby server
    ASSERT_TRUE(ann.Client().LobbyConnect("LEXADORE2005", 1, 0));
    EXPECT_EQ(ann.Code("lobby-login"), 0u);
    std::istringstream room(ann.Take("new-lobby"));
    std::string word;
    int32_t group = 0, server = 0;
    ASSERT_TRUE(room >> word >> group >> server);
    EXPECT_EQ(server, 1);

    // a request to that server: the address request, the connection, the login, then the request
    CLobbySrvConnectionList* lobby = ann.Client().LobbyServers();
    EXPECT_TRUE(ann.Client().Lobby().JoinRoom(group, server, "", false, "1.0", 0xC0));
    EXPECT_EQ(lobby->WaitingCount(), 1u);
    std::istringstream answer(ann.Take("join-room"));
    unsigned status = 0;
    int32_t code = 0, answeredGroup = 0, answeredServer = 0;
    ASSERT_TRUE(answer >> word >> status >> code >> answeredGroup >> answeredServer);
    EXPECT_TRUE(lobby->IsLoggedIn(server));
    EXPECT_TRUE(ann.Client().Lobby().Active());
    EXPECT_EQ(answeredServer, server);
    EXPECT_EQ(answeredGroup, group);
    EXPECT_EQ(status, unsigned(PWSUCCESS)); // the lobby server serves its room
    EXPECT_EQ(lobby->WaitingCount(), 0u);

    // a service by the proxy chain: the join, the grant, the proxy's login and its wait module,
    // then the query and its results
    ASSERT_TRUE(ann.Client().ServicesInit("ladder", 0, 0));
    int32_t id = ann.Client().Services().LadderQuery();
    EXPECT_EQ(id, 1);
    EXPECT_EQ(ann.Client().Services().LadderState(), 2);
    EXPECT_EQ(ann.Take("ladder"), "ladder 38 0 1");
    CServiceProxyTable* table = ann.Client().Services().Table();
    ASSERT_TRUE(table && table->Server(1));
    EXPECT_EQ(table->Server(1)->proxy->ProxyState(), kProxyLoggedIn);
    EXPECT_EQ(ann.Client().Services().LadderState(), 3);
    CLadderResults* results = ann.Client().Services().Results(id);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->m_rows.size(), 0u); // nobody rated yet
}

TEST_F(ServiceRoad, LoginAndAccountAnswersTheFrontEndKnows) {
    RoadClient setup("Bob");
    ASSERT_TRUE(setup.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
    ASSERT_EQ(setup.CreateAccount("goodpass1"), 0u);
    ASSERT_EQ(setup.CreateAccount("goodpass1", "Banned1"), 0u);
    struct AccountCase {
        const char* user;
        const char* password;
        uint32_t code;
    } accounts[] = {
        {"bob", "another1", 1},   {"b!", "another1", 2}, {"stupidname", "another1", 3},
        {"admin", "another1", 5}, {"Carl", "short", 11}, {"Dana", "xxdanaxx", 13},
    };
    for (const AccountCase& c : accounts)
        EXPECT_EQ(setup.CreateAccount(c.password, c.user), c.code) << c.user;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_servers.Database().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE accounts SET status = 1 WHERE name = 'Banned1'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // the store keeps no password in the clear
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts WHERE instr(hash, 'goodpass1') > 0", -1, &statement,
                       nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);

    struct LoginCase {
        const char* user;
        const char* password;
        uint32_t code;
    } logins[] = {{"Nobody", "whatever1", 4},
                  {"Bob", "wrongpass", 15},
                  {"Banned1", "goodpass1", 501},
                  {"Bob", "goodpass1", 0}};
    for (const LoginCase& c : logins) {
        RoadClient client(c.user);
        ASSERT_TRUE(client.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
        EXPECT_EQ(client.Login(c.password), c.code) << c.user;
    }
}

// The lobby server, the proxy and the wait module take a name only while it has a live session.
TEST_F(ServiceRoad, LoginsWithoutACredentialNeedALiveSession) {
    RoadClient eve("Eve");
    ASSERT_TRUE(eve.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
    ASSERT_EQ(eve.CreateAccount("hidden-key9"), 0u);

    // without a login: the wait module refuses the name, the lobby server and the proxy too
    RoadClient intruder("Eve");
    ASSERT_TRUE(intruder.Client().ConnectRouter("127.0.0.1", m_servers.Port("wait-module")));
    EXPECT_EQ(intruder.LoginWaitModule(), 4u);

    auto lobbyLogin = [&](const char* user) {
        CConnection lobby;
        EXPECT_TRUE(lobby.Connect("127.0.0.1", m_servers.Port("lobby-1"), kLobbyServerRouting, 30, 1, 0));
        clDataList login;
        login.AddString(user);
        login.AddNumber(1);
        login.AddString("");
        login.AddString("");
        login.AddNumber(0);
        lobby.Send(LOBBYSERVERLOGIN, kLobbyServerRouting, &login);
        for (int i = 0; i < 4000; i++) {
            if (!lobby.IsAlive()) return -1;
            if (std::unique_ptr<CCurMessage> m{lobby.NextMessage()}) return int(m->m_type);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return 0;
    };
    EXPECT_EQ(lobbyLogin("Eve"), PWFAIL);

    ASSERT_EQ(eve.Login("hidden-key9"), 0u);
    EXPECT_EQ(lobbyLogin("Eve"), PWSUCCESS);
    EXPECT_EQ(lobbyLogin("Mallory"), PWFAIL);
}

// The servers keep quiet connections alive and drop clients that say nothing for too long
// (both spans short here); the client's own clock stands still meanwhile.
// Tests that drive the clock give it back to the wall when they end, however they end.
class DrivenClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClockSetWaitGrace(20);
        ClockSetManual(FALSE);
    }
};
class ServerTimers : public DrivenClockTest {};
class ServerProcesses : public DrivenClockTest {};

TEST_F(ServerTimers, KeepAliveFromTheServerAndSilentClientsDropped) {
    ClockSetManual(TRUE);
    ClockSetWaitGrace(5000);
    ServerProcess servers;
    ASSERT_TRUE(servers.Start({"--keepalive-ms", "40", "--idle-ms", "400"}));
    CConnection router;
    ASSERT_TRUE(router.Connect("127.0.0.1", servers.Port("router"), kRouterRouting, 30, 0, 0));
    ASSERT_TRUE(router.Element()->InitializeSecureTransmission());
    int keepAlives = 0;
    bool alive = true;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (alive && std::chrono::steady_clock::now() < end) {
        alive = router.IsAlive();
        while (std::unique_ptr<CCurMessage> m{router.NextMessage()})
            if (m->m_type == STILLALIVE) keepAlives++;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(keepAlives, 2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(router.Element()->Stream()->m_error, kSockErrorClosed);
}

// A lobby server in a process of its own: the router watches it and tells its lobby clients when
// it goes (19); the lobby server takes the logins of the router's sessions through the shared store.
TEST_F(ServerProcesses, ALobbyServerApartIsWatchedByTheRouter) {
    ClockSetManual(TRUE);
    ClockSetWaitGrace(5000);
    std::string database = TempPath("shared.db");
    auto startRoles = [](std::vector<std::string> args, uint16_t& port, const std::string& role) {
        args.insert(args.begin(), LEXADORE_SERVERS);
        ChildProgram child = StartProgram(args);
        std::string line;
        while (ReadLine(child.output, line) && line != "ready") {
            char name[64];
            unsigned p = 0;
            if (std::sscanf(line.c_str(), "listening %63s %*s %u", name, &p) == 2 && role == name)
                port = uint16_t(p);
        }
        return child;
    };
    uint16_t lobbyPort = 0, routerPort = 0;
    ChildProgram lobby = startRoles({"--db", database, "--lobby", "2=127.0.0.1:0"}, lobbyPort, "lobby-2");
    ASSERT_NE(lobbyPort, 0);
    ChildProgram router =
        startRoles({"--db", database, "--pbkdf2-iterations", "1000", "--router", "127.0.0.1:0",
                    "--wait-module", "127.0.0.1:0", "--lobby-at", "2=127.0.0.1:" + std::to_string(lobbyPort)},
                   routerPort, "router");
    ASSERT_NE(routerPort, 0);
    {
        RoadClient ann("Ann");
        ASSERT_TRUE(ann.Client().ConnectRouter("127.0.0.1", routerPort));
        ASSERT_EQ(ann.CreateAccount("far-away-1"), 0u);
        ASSERT_EQ(ann.Login("far-away-1"), 0u);
        ASSERT_TRUE(ann.Client().LobbyConnect("", 1, 0));
        EXPECT_FALSE(ann.Take("new-lobby").empty());
        CLobbySrvConnectionList* servers = ann.Client().LobbyServers();
        servers->AddKnownGroup(201, 2);
        ASSERT_TRUE(ann.Client().Lobby().JoinRoom(201, 2, "", false, "1.0", 0xC0));
        ASSERT_TRUE(ann.PumpUntil([&] { return servers->IsLoggedIn(2); }));

        ::kill(lobby.pid, SIGKILL);
        WaitProgram(lobby);
        // the router's notice ends the server: its group, the server and then the lobby system
        EXPECT_EQ(ann.Take("group-remove"), "group-remove 201 2");
        EXPECT_EQ(ann.Take("lobby-server-lost"), "lobby-server-lost 2");
        EXPECT_EQ(ann.Take("disconnect-all"), "disconnect-all");
        EXPECT_FALSE(ann.Client().LobbyConnected());
        EXPECT_EQ(ann.Client().LobbyServers(), nullptr);
    }
    ::kill(router.pid, SIGKILL);
    WaitProgram(router);
}

} // namespace

namespace {

// The ladder from the store: a page best first, then by names, through the whole proxy chain.
TEST_F(ServiceRoad, TheLadderComesFromTheStore) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_servers.Database().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    std::string rows = "BEGIN;";
    for (int i = 0; i < 30; i++)
        rows += "INSERT INTO ratings VALUES ('p" + std::to_string(i) + "', 0, 1, " +
                std::to_string(1400 + 7 * i) + ", " + std::to_string(i) + ", 'FR');";
    rows += "INSERT INTO ratings VALUES ('p29', 0, 2, 1999, 3, 'FR');COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    RoadClient ann("Ann");
    ASSERT_TRUE(ann.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
    ASSERT_EQ(ann.CreateAccount("ladder-key1"), 0u);
    ASSERT_EQ(ann.Login("ladder-key1"), 0u);
    CServicesModule& services = ann.Client().Services();
    ASSERT_TRUE(ann.Client().ServicesInit("ladder", 0, 1));
    ASSERT_TRUE(services.Request()->SetPaging(2, 3));
    int32_t page = services.LadderQuery();
    EXPECT_EQ(ann.Take("ladder"), "ladder 38 0 " + std::to_string(page));
    CLadderResults* results = services.Results(page);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->m_rows.size(), 3u);
    std::vector<std::string> seen;
    for (int32_t row = 0; row < 3; row++) {
        results->m_selected = row;
        int32_t rating = 0, games = 0;
        char alias[kLadderTextMax + 1], country[kLadderTextMax + 1];
        ASSERT_EQ(results->GetFieldInt("RATING", rating), kFieldOk);
        ASSERT_EQ(results->GetFieldInt("NUM_GAME", games), kFieldOk);
        ASSERT_EQ(results->GetFieldText("ALIAS", alias, sizeof alias), kFieldOk);
        ASSERT_EQ(results->GetFieldText("COUNTRY", country, sizeof country), kFieldOk);
        seen.push_back(std::string(alias) + " " + std::to_string(rating) + " " + std::to_string(games) + " " +
                       country);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"p27 1589 27 FR", "p26 1582 26 FR", "p25 1575 25 FR"}));

    const char* names[] = {"p3", "nobody", "p29"};
    ASSERT_TRUE(services.Request()->SetPlayerNames(names, 3, false));
    int32_t byNames = services.LadderQuery();
    EXPECT_EQ(ann.Take("ladder"), "ladder 38 0 " + std::to_string(byNames));
    ASSERT_TRUE(services.Results(byNames));
    EXPECT_EQ(services.Results(byNames)->m_rows.size(), 2u);
    // the Duplicate ladder of the same language
    ASSERT_TRUE(ann.Client().ServicesInit("ladder", 0, 2));
    int32_t duplicate = services.LadderQuery();
    EXPECT_EQ(ann.Take("ladder"), "ladder 38 0 " + std::to_string(duplicate));
    ASSERT_TRUE(services.Results(duplicate));
    EXPECT_EQ(services.Results(duplicate)->m_rows.size(), 1u);
}

} // namespace

namespace {

// The rooms of the shipped data file, each with its language.
TEST(ServerRooms, RoomsByLanguageFromTheDataFile) {
    ClockSetManual(TRUE);
    ClockSetWaitGrace(5000);
    ServerProcess servers;
    ASSERT_TRUE(servers.Start({"--rooms", LEXADORE_SOURCE_DIR "/data/online_rooms.txt"}));
    RoadClient ann("Ann");
    ASSERT_TRUE(ann.Client().ConnectRouter("127.0.0.1", servers.Port("router")));
    ASSERT_EQ(ann.CreateAccount("rooms-key1"), 0u);
    ASSERT_EQ(ann.Login("rooms-key1"), 0u);
    ASSERT_TRUE(ann.Client().LobbyConnect("LEXADORE2005", 1, 0));
    std::vector<std::string> rooms;
    for (int i = 0; i < 4; i++) rooms.push_back(ann.Take("new-lobby"));
    EXPECT_EQ(rooms, (std::vector<std::string>{
                         "new-lobby 101 1 1 Salon des lettres", "new-lobby 102 1 1 Le Duplicate",
                         "new-lobby 103 1 0 Word Lovers", "new-lobby 104 1 0 The Duplicate Room"}));
    ClockSetWaitGrace(20);
    ClockSetManual(FALSE);
}

} // namespace
