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

int32_t Number(const clDataList& list, unsigned n) {
    int32_t value = -1;
    list.GetLong(n, value);
    return value;
}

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
    ASSERT_TRUE(ann.Client().LobbyConnect(true, 0));
    clDataList games, lobbyLogin;
    games.AddString("LEXADORE2005");
    lobbyLogin.AddNumber(LB_LOBBYLOGIN);
    lobbyLogin.AddList(games);
    ASSERT_TRUE(ann.Client().Router()->Send(LOBBY_MSG, kRouterRouting, &lobbyLogin));
    std::unique_ptr<CCurMessage> room(
        ann.Take(kQueueLobby, [](const CCurMessage& m) { return MessageTypeOf(m) == LB_GROUPNEW; }));
    ASSERT_TRUE(room);
    clDataList* description = nullptr;
    ASSERT_TRUE(room->m_list->GetListItem(1, description));
    int32_t group = Number(*description, 2), server = Number(*description, 3);
    EXPECT_EQ(server, 1);

    // a request to that server: the address request, the connection, the login, then the request
    CLobbySrvConnectionList* lobby = ann.Client().LobbyServers();
    ASSERT_TRUE(lobby->AddKnownGroup(group, server));
    clDataList join;
    join.AddNumber(group);
    join.AddString("");
    join.AddNumber(0xC0);
    join.AddNumber(0);
    join.AddString("1.0");
    EXPECT_TRUE(lobby->SendToServer(group, server, LB_ROOMJOIN, kLobbyServerRouting, join));
    EXPECT_EQ(lobby->WaitingCount(), 1u);
    std::unique_ptr<CCurMessage> answer(ann.Take(kQueueLobby, [](const CCurMessage& m) {
        return m.m_type == LOBBY_MSG && MessageTypeOf(m) == LB_ROOMJOIN;
    }));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(lobby->IsLoggedIn(server));
    EXPECT_TRUE(ann.Client().LobbyActive());
    EXPECT_EQ(answer->m_sourceTag, server);
    EXPECT_EQ(Number(*answer->m_list, 0), PWFAIL); // the lobby server serves no room yet
    EXPECT_EQ(lobby->WaitingCount(), 0u);

    // a service by the proxy chain
    ASSERT_TRUE(ann.Client().ServicesInit());
    clDataList which, serviceJoin;
    which.AddString("ladderquery");
    which.AddNumber(0);
    which.AddNumber(0);
    serviceJoin.AddNumber(kServiceJoin);
    serviceJoin.AddList(which);
    ASSERT_TRUE(ann.Client().Router()->Send(kProxyRelayMessage, kRouterRouting, &serviceJoin));
    std::unique_ptr<CCurMessage> offer(
        ann.Take(kQueueServices, [](const CCurMessage& m) { return EffectiveType(m) == kServiceJoin; }));
    ASSERT_TRUE(offer);
    clDataList *inner = nullptr, *items = nullptr, *servers = nullptr, *first = nullptr;
    ASSERT_TRUE(offer->m_list->GetListItem(1, inner) && inner->GetListItem(1, items) &&
                items->GetListItem(3, servers) && servers->GetListItem(0, first));
    const char* proxyHost = nullptr;
    ASSERT_TRUE(first->GetStringItem(1, proxyHost));
    CServiceProxyTable* table = ann.Client().Services();
    ASSERT_TRUE(table->AddServer(uint16_t(Number(*first, 0)), proxyHost, uint32_t(Number(*first, 2))));
    ASSERT_TRUE(table->AddService(1, "ladderquery", 0, 0));
    ASSERT_TRUE(table->ConnectService("ladderquery", 0, 0));
    std::unique_ptr<CCurMessage> grant(
        ann.Take(kQueueServices, [](const CCurMessage& m) { return EffectiveType(m) == kServiceServer; }));
    ASSERT_TRUE(grant);
    EXPECT_EQ(Number(*grant->m_list, 0), PWSUCCESS);
    ASSERT_TRUE(table->LoginServer(1));
    ann.WatchService("ladderquery");
    std::unique_ptr<CCurMessage> loggedIn(
        ann.Take(kQueueServices, [](const CCurMessage& m) { return EffectiveType(m) == LOGINWAITMODULE; }));
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(Number(*loggedIn->m_list, 0), PWSUCCESS);
    table->MarkLoggedIn(1);
    EXPECT_EQ(table->Server(1)->proxy->ProxyState(), kProxyLoggedIn);

    clDataList query, fields;
    fields.AddString("77");
    fields.AddString("ladder");
    query.AddNumber(1);
    query.AddList(fields);
    EXPECT_EQ(table->SendRequest("ladderquery", 0, 0, kLadderQueryCode, query), 1u);
    std::unique_ptr<CCurMessage> result(
        ann.Take(kQueueServices, [](const CCurMessage& m) { return EffectiveType(m) == kLadderQueryCode; }));
    ASSERT_TRUE(result);
    clDataList* relayed = nullptr;
    ASSERT_TRUE(result->m_list->GetListItem(1, relayed));
    EXPECT_EQ(Number(*relayed, 2), 1); // the request number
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
    clDataList name;
    name.AddString("Eve");
    EXPECT_EQ(intruder.Answer(LOGINWAITMODULE, name, false), 4u);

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
        ASSERT_TRUE(ann.Client().LobbyConnect(true, 0));
        clDataList lobbyLogin;
        lobbyLogin.AddNumber(LB_LOBBYLOGIN);
        lobbyLogin.AddList(clDataList());
        ASSERT_TRUE(ann.Client().Router()->Send(LOBBY_MSG, kRouterRouting, &lobbyLogin));
        std::unique_ptr<CCurMessage> room(
            ann.Take(kQueueLobby, [](const CCurMessage& m) { return MessageTypeOf(m) == LB_GROUPNEW; }));
        ASSERT_TRUE(room);
        CLobbySrvConnectionList* servers = ann.Client().LobbyServers();
        servers->AddKnownGroup(201, 2);
        clDataList join;
        join.AddNumber(201);
        ASSERT_TRUE(servers->SendToServer(201, 2, LB_ROOMJOIN, kLobbyServerRouting, join));
        ASSERT_TRUE(ann.PumpUntil([&] { return servers->IsLoggedIn(2); }));

        ::kill(lobby.pid, SIGKILL);
        WaitProgram(lobby);
        std::unique_ptr<CCurMessage> removed(ann.Take(
            kQueueLobby, [](const CCurMessage& m) { return MessageTypeOf(m) == LB_LOBBYSRVREMOVED; }));
        ASSERT_TRUE(removed);
        std::unique_ptr<CCurMessage> end(
            ann.Take(kQueueLobby, [](const CCurMessage& m) { return MessageTypeOf(m) == kLobbyEnd; }));
        EXPECT_TRUE(end);
        EXPECT_EQ(servers->Entry(2), nullptr);
    }
    ::kill(router.pid, SIGKILL);
    WaitProgram(router);
}

} // namespace
