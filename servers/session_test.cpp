// The credential-less hand-overs bound to what the wire carries (the name once, soon, from the
// router's address; a random one-time login text), session rows that belong to their
// connection, and the schema's moves from earlier versions.
#include "servers/server_harness.h"
#include "servers/store_query_test_support.h"

#include <sqlite3.h>
#include <sys/wait.h>

namespace {

// Drives in-process servers through wire clients that connect from chosen loopback addresses, and
// checks who may take over a login, how often and for how long. A router login makes a session
// row; JOINWAITMODULE on the router opens a hand-over for the wait module, and on the proxy yields
// a text for the services. The helpers turn each exchange into a code or a text, with values
// outside the server's codes for a missing answer, so a test cannot mistake silence for a refusal.
// The schema tests need no servers: they write old database files with raw SQL and open them
// through CServerStore.
class ServerSessions : public ServerHarness {
protected:
    bool Joined(WireClient& router) {
        router.SendMessage(JOINWAITMODULE, clDataList());
        Frame answer;
        return Answer(router, JOINWAITMODULE, answer) && answer.type == PWSUCCESS;
    }
    // Takes the hand-over in the user's name alone, with no password. A failed handshake and a
    // missing answer both give 0xFFFFFFFE, which matches neither the 0 nor the 4 the tests expect.
    uint32_t WaitModuleLogin(const std::string& user, const std::string& from) {
        WireClient& c = Connect(LinkRole::WaitModule, from);
        if (!Handshake(c)) return 0xFFFFFFFE;
        c.SendNames(LOGINWAITMODULE, {user.c_str()});
        Frame answer;
        return Answer(c, LOGINWAITMODULE, answer) ? RouterCode(answer) : 0xFFFFFFFE;
    }
    // 0 accepted, else the lobby server's refusal code.
    int32_t LobbyLogin(const std::string& user, const std::string& from) {
        WireClient& c = Connect(LinkRole::Lobby, from);
        c.SendNames(LOBBYSERVERLOGIN, {user.c_str(), "0", "", "", "0"});
        Frame answer;
        // The lobby server answers with PWSUCCESS or PWFAIL as the frame type, not with the type
        // of the request as the other helpers expect, so both are polled for here.
        if (!Until([&] { return c.Take(PWSUCCESS, answer) || c.Take(PWFAIL, answer); })) return -1;
        clDataList* items = nullptr;
        // Stays -2 when a refusal carries no readable code, which keeps it apart from -1, no
        // answer at all.
        int32_t code = -2;
        if (answer.type == PWSUCCESS) return 0;
        if (answer.body.GetListItem(1, items)) items->GetLong(0, code);
        return code;
    }
    // The proxy's login text for a user at an address (empty when refused).
    std::string ProxyTicket(const std::string& user, const std::string& from) {
        WireClient& c = Connect(LinkRole::Proxy, from);
        c.SendNames(LOGIN, {user.c_str(), "LEXADORE2005PC1.0"});
        Frame answer;
        if (!Answer(c, LOGIN, answer) || answer.type != PWSUCCESS) return "";
        // The login above admits the connection; the text comes with the answer to this second
        // request, as the first string of the list at item 1.
        c.SendMessage(JOINWAITMODULE, clDataList());
        clDataList* items = nullptr;
        const char* text = nullptr;
        if (!Answer(c, JOINWAITMODULE, answer) || !answer.body.GetListItem(1, items) ||
            !items->GetStringItem(0, text))
            return "";
        std::string ticket = text;
        Drop(c); // the client leaves the proxy for the services wait module
        return ticket;
    }
    // The 4 is this helper's own value for any answer other than PWSUCCESS; unlike WaitModuleLogin
    // it does not read the code from the frame.
    uint32_t ServicesLogin(const std::string& ticket, const std::string& from) {
        WireClient& c = Connect(LinkRole::Services, from);
        c.SendNames(LOGINWAITMODULE, {ticket.c_str()});
        Frame answer;
        return Answer(c, LOGINWAITMODULE, answer) ? (answer.type == PWSUCCESS ? 0u : 4u) : 0xFFFFFFFE;
    }
    // Destroys the client by erasing its owning pointer from m_clients, so the caller's reference
    // is dead afterwards. The client must be one held in m_clients, as the search result is erased
    // without a check.
    void Drop(WireClient& c) {
        m_clients.erase(std::find_if(m_clients.begin(), m_clients.end(),
                                     [&](const std::unique_ptr<WireClient>& p) { return p.get() == &c; }));
    }
    // Joins each row as name/role, for example "Bravo/router", so a test can compare the whole
    // table in one step and see surplus rows too.
    std::vector<std::string> SessionNames() {
        std::vector<std::string> names;
        for (const SessionRow& row : m_servers->Store().Sessions())
            names.push_back(row.name + "/" + row.role);
        return names;
    }
};

TEST_F(ServerSessions, AStolenHandOverIsRefusedAndTheOwnerTakesItOnce) {
    StartServers();
    WireClient& owner = LoggedIn("Owner", "127.0.0.2");
    ASSERT_TRUE(Joined(owner));
    // A try from the wrong address does not use up the hand-over: the owner still gets 0 two
    // checks later. The proxy's text behaves differently and is lost on such a try.
    EXPECT_EQ(WaitModuleLogin("Owner", "127.0.0.3"), 4u); // anyone else who did the handshake
    EXPECT_TRUE(LogHas("address=127.0.0.3 kind=handover"));
    EXPECT_EQ(WaitModuleLogin("Owner", "127.0.0.2"), 0u);
    EXPECT_EQ(WaitModuleLogin("Owner", "127.0.0.2"), 4u); // once
    // a hand-over not taken in time is gone
    WireClient& late = LoggedIn("Late", "127.0.0.4");
    ASSERT_TRUE(Joined(late));
    // One millisecond past the limit, moved on the servers' clock, so the test does not have to
    // sleep.
    ServerClockAdvance(m_config.handoverMs + 1);
    EXPECT_EQ(WaitModuleLogin("Late", "127.0.0.4"), 4u);
    // a name the router never handed over
    EXPECT_EQ(WaitModuleLogin("Nobody", "127.0.0.4"), 4u);
}

TEST_F(ServerSessions, TheLobbyServerAndTheProxyTakeANameOnlyFromItsSessionsAddress) {
    StartServers();
    // A router login is enough here; the lobby server and the proxy look at the session itself and
    // need no JOINWAITMODULE on the router first.
    LoggedIn("Player", "127.0.0.2");
    // A wrong address and an unknown name give the same code 4, so the answer does not tell a
    // caller whether the name is logged in.
    EXPECT_EQ(LobbyLogin("Player", "127.0.0.3"), 4);
    EXPECT_EQ(LobbyLogin("Ghost", "127.0.0.2"), 4);
    EXPECT_EQ(LobbyLogin("Player", "127.0.0.2"), 0);
    // An empty text could also mean that the proxy never answered; the next check, the same
    // request from the right address, shows that it does hand texts out.
    EXPECT_EQ(ProxyTicket("Player", "127.0.0.3"), "");
    EXPECT_NE(ProxyTicket("Player", "127.0.0.2"), "");
}

TEST_F(ServerSessions, TheProxysLoginTextIsRandomUsedOnceAndExpires) {
    StartServers();
    LoggedIn("Player", "127.0.0.2");
    std::set<std::string> seen;
    // All twenty texts come from one session and none is used yet: a new one neither ends the
    // session nor cancels those before it, which the count of 20 below confirms.
    for (int i = 0; i < 20; i++) {
        std::string ticket = ProxyTicket("Player", "127.0.0.2");
        ASSERT_EQ(ticket.size(), size_t(kWaitModuleLoginTextMax));
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char c : ticket) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << ticket;
        seen.insert(ticket);
    }
    // The set drops duplicates, so twenty entries from twenty rounds prove that no text came
    // twice.
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(m_servers->TicketCount(), 20u);
    // The set is sorted, so these are the two lowest texts and not the first two issued. The
    // expiry check at the end takes the highest, which with twenty entries is neither of them and
    // so was never tried before.
    std::string first = *seen.begin(), second = *std::next(seen.begin());
    EXPECT_EQ(ServicesLogin(first, "127.0.0.3"), 4u); // another address: and the text is spent
    EXPECT_EQ(ServicesLogin(first, "127.0.0.2"), 4u);
    EXPECT_EQ(ServicesLogin(second, "127.0.0.2"), 0u);
    EXPECT_EQ(ServicesLogin(second, "127.0.0.2"), 4u);
    // texts never used expire and are removed
    ServerClockAdvance(m_config.ticketMs + 1);
    // Polled because the count need not fall at the moment the clock is moved; the servers have to
    // run to remove the texts.
    EXPECT_TRUE(Until([&] { return m_servers->TicketCount() == 0; }));
    EXPECT_EQ(ServicesLogin(*std::prev(seen.end()), "127.0.0.2"), 4u);
}

TEST_F(ServerSessions, ASessionRowBelongsToItsConnection) {
    StartServers();
    // logging in as A and then as B on one connection ends A's session
    WireClient& both = Connect(LinkRole::Router, "127.0.0.2");
    ASSERT_TRUE(Handshake(both));
    // Making an account does not log it in: both names are created on this connection before
    // either has a session.
    ASSERT_EQ(NewUser(both, "Alpha", "secret-77"), 0u);
    ASSERT_EQ(NewUser(both, "Bravo", "secret-77"), 0u);
    ASSERT_EQ(Login(both, "Alpha", "secret-77"), 0u);
    ASSERT_EQ(Login(both, "Bravo", "secret-77"), 0u);
    EXPECT_EQ(SessionNames(), std::vector<std::string>({"Bravo/router"}));
    // The address is right, so the 4 can come only from Alpha's session having ended with Bravo's
    // login.
    EXPECT_EQ(LobbyLogin("Alpha", "127.0.0.2"), 4);
    // a second login of a name ends the first connection, whose close leaves the new row alone
    WireClient& again = Connect(LinkRole::Router, "127.0.0.3");
    ASSERT_TRUE(Handshake(again));
    ASSERT_EQ(Login(again, "Bravo", "secret-77"), 0u);
    EXPECT_TRUE(Until([&] { return both.Closed(); }));
    EXPECT_TRUE(LogHas("address=127.0.0.2 reason=replaced"));
    // Gives the servers time to finish with the old connection. Its clean-up is what could wrongly
    // delete Bravo's new row, and a check made at once might pass before that clean-up had run.
    for (int i = 0; i < 5; i++) m_servers->Step(0);
    ASSERT_EQ(m_servers->Store().Sessions().size(), 1u);
    // Both logins use the same name and role, so the address is what shows that the surviving row
    // is the newer one.
    EXPECT_EQ(m_servers->Store().Sessions()[0].address, "127.0.0.3");
    EXPECT_EQ(LobbyLogin("Bravo", "127.0.0.3"), 0);
    // and the connection's close takes its row
    Drop(again);
    EXPECT_TRUE(Until([&] { return m_servers->Store().Sessions().empty(); }));
}

// Rows a killed router left: not trusted while no live router holds them, gone when one starts.
TEST_F(ServerSessions, RowsOfADeadRouterAreNotTrustedAndARestartedRouterClearsThem) {
    std::string db = HarnessTempPath("state.db");
    // Gets a process id that no longer runs: the child exits at once and waitpid reaps it. Without
    // the wait it would stay in the process table as a zombie and its id would still count as
    // taken.
    pid_t dead = fork();
    // _exit skips the exit handlers and buffered output copied from the parent, which exit would
    // run a second time in the child.
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    {
        CServerStore store;
        ASSERT_TRUE(store.Open(db, 1000));
        ASSERT_TRUE(store.RegisterRouter("gone"));
        ASSERT_TRUE(store.AddSession({"Ghost", "router", "127.0.0.2", 7}, "gone"));
        // A second, raw connection changes the row RegisterRouter has just written, making its
        // owner look dead while the store is still open. The UPDATE needs no WHERE, as this new
        // file has one router.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        std::string sql = "UPDATE routers SET pid = " + std::to_string(dead);
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        // The session row is still in the table; it yields no address because the router that owns
        // it is not alive.
        EXPECT_TRUE(store.LiveSessionAddresses("Ghost").empty()); // a lobby server alone refuses it
        ASSERT_TRUE(store.AddSession({"Ghost", "wait", "127.0.0.2", 8}, "gone"));
    }
    m_config.database = db;
    // A lobby server with no router beside it. Starting and stopping it must leave the dead
    // router's rows in place, which the count of 2 further down checks.
    ServerConfig lobbyOnly;
    lobbyOnly.database = db;
    LobbyServerDef lobby;
    lobby.id = 1;
    lobby.endpoint.enabled = true;
    lobbyOnly.lobbies = {lobby};
    lobbyOnly.logSink = [](const std::string&) {};
    CServers alone(lobbyOnly);
    std::string error;
    ASSERT_TRUE(alone.Start(error)) << error;
    // Made directly and not through Connect, since these servers are not the fixture's. The port
    // is read from the configuration after Start.
    WireClient c(alone.Config().lobbies[0].endpoint.port, "127.0.0.2");
    c.SendNames(LOBBYSERVERLOGIN, {"Ghost", "0", "", "", "0"});
    Frame answer;
    // Server and client share this thread, so each round steps both; the count of rounds keeps a
    // missing answer from hanging the test.
    for (int i = 0; i < 20000 && !c.Take(PWFAIL, answer) && !c.Take(PWSUCCESS, answer); i++) {
        alone.Step(1);
        c.Pump();
    }
    EXPECT_EQ(answer.type, PWFAIL);
    alone.Stop();
    // a router starting on the file clears them
    CServerStore store;
    ASSERT_TRUE(store.Open(db, 1000));
    // Ghost's two rows, router and wait, are still there: being ignored by the lobby server did
    // not remove them.
    EXPECT_EQ(store.Sessions().size(), 2u);
    ASSERT_TRUE(store.RegisterRouter("new"));
    EXPECT_TRUE(store.Sessions().empty());
}

// Builds a version 1 file by hand, opens it with the store to bring it up to date, then marks the
// same file with a version above the current one and expects the next open to fail.
TEST(ServerSchema, AVersionOneFileMovesToTheCurrentVersionWithItsAccounts) {
    std::string db = HarnessTempPath("old.db");
    // Parentheses make 16 bytes of value 7; braces would make two bytes. The salt is fixed so that
    // the hash can be compared after the move.
    Bytes salt(16, 7);
    Bytes hash = PasswordHash("secret-77", salt, 1000);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        // Sessions here have a name and a role but no address or connection, unlike the rows
        // AddSession writes now. The rows for Elder give the move old data to deal with.
        const char* v1 =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);"
            "CREATE TABLE accounts (name TEXT PRIMARY KEY COLLATE NOCASE, salt BLOB NOT NULL, hash BLOB NOT "
            "NULL,"
            " iterations INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE sessions (name TEXT NOT NULL COLLATE NOCASE, role TEXT NOT NULL, PRIMARY KEY "
            "(name, role));"
            "INSERT INTO sessions VALUES ('Elder', 'router');"
            "CREATE TABLE tickets (token TEXT PRIMARY KEY, name TEXT NOT NULL, kind TEXT NOT NULL,"
            " until_ms INTEGER NOT NULL);"
            "INSERT INTO tickets VALUES ('handover:Elder', 'Elder', 'handover', 1);";
        ASSERT_EQ(sqlite3_exec(raw, v1, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        // The 1000 is the iteration count given to PasswordHash above; the two must agree for the
        // stored hash to fit the password. Salt and hash are bound as blobs, with parameters
        // counted from 1.
        sqlite3_prepare_v2(raw, "INSERT INTO accounts VALUES ('Elder', ?, ?, 1000, 0)", -1, &insert, nullptr);
        sqlite3_bind_blob(insert, 1, salt.data(), int(salt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, hash.data(), int(hash.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // The statement has to go before the close: sqlite3_close refuses while one is open, and
        // the connection would stay on the file.
        sqlite3_finalize(insert);
        sqlite3_close(raw);
    }
    CServerStore store;
    ASSERT_TRUE(store.Open(db, 1000));
    EXPECT_EQ(store.SchemaVersion(), kSchemaVersion);
    AccountRecord record;
    // The account was stored as "Elder"; finding it as "elder" shows that names still match
    // without regard to case after the move.
    ASSERT_EQ(store.ReadAccount("elder", record), LoginCheck::Ok);
    EXPECT_EQ(record.hash, hash);
    // The old row named no address, so there is nothing a lobby server or proxy could compare; the
    // move drops it.
    EXPECT_TRUE(store.Sessions().empty());
    EXPECT_TRUE(store.AddSession({"Elder", "router", "127.0.0.2", 1}, "r"));
    store.Close();
    // a version the servers do not know is refused, the file left as it was
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        // Always one above what the servers know, whatever the current version: at 5 this writes
        // 6.
        std::string newer = "UPDATE schema_version SET version = " + std::to_string(kSchemaVersion + 1);
        ASSERT_EQ(sqlite3_exec(raw, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    CServerStore newer;
    std::string error;
    EXPECT_FALSE(newer.Open(db, 1000, &error));
    EXPECT_NE(error.find("schema version " + std::to_string(kSchemaVersion + 1)), std::string::npos) << error;
}

// A version-2 file gains the friends, ignores and ratings tables; its accounts stay.
TEST(ServerSchema, AVersionTwoFileGainsTheListsAndRatings) {
    std::string db = HarnessTempPath("two.db");
    {
        CServerStore store;
        // The file is made at the current version and then cut back: the later tables are dropped
        // and the version set to 2. The account keeps today's layout, so this test covers the
        // missing tables and not old columns.
        ASSERT_TRUE(store.Open(db, 1000));
        ASSERT_EQ(store.CreateAccount("Elder", "secret-77"), CreateResult::Created);
        store.Close();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(raw,
                         "DROP TABLE friends; DROP TABLE ignores; DROP TABLE ratings; DROP TABLE submissions;"
                         "DROP TABLE matches; UPDATE schema_version SET version = 2",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(raw);
    }
    CServerStore store;
    ASSERT_TRUE(store.Open(db, 1000));
    // A single Open takes the file from 2 through all later versions.
    EXPECT_EQ(store.SchemaVersion(), kSchemaVersion);
    EXPECT_TRUE(store.AccountExists("elder"));
    EXPECT_TRUE(store.AddListed("friends", "Elder", "Young"));
    EXPECT_FALSE(store.AddListed("friends", "elder", "YOUNG")); // names without regard to case
    // The spelling of the first add is kept: the refused "YOUNG" has not replaced "Young".
    EXPECT_EQ(store.Listed("friends", "ELDER"), std::vector<std::string>{"Young"});
    RatingRow row;
    row.name = "Elder";
    row.kind = 1;
    row.rating = 1532;
    EXPECT_TRUE(store.PutRating(row));
    RatingRow back;
    // The 1 asks for the kind set above.
    ASSERT_TRUE(store.ReadRating("elder", 0, 1, back));
    EXPECT_EQ(back.rating, 1532);
}

// A version-3 file gains the matches table; its ratings stay, and its submissions, of matches that
// lived only in the memory of the servers that took them, go.
TEST(ServerSchema, AVersionThreeFileGainsTheMatchesUnderWay) {
    std::string db = HarnessTempPath("three.db");
    {
        CServerStore store;
        ASSERT_TRUE(store.Open(db, 1000));
        RatingRow row;
        row.name = "Elder";
        row.rating = 1544;
        ASSERT_TRUE(store.PutRating(row));
        ASSERT_TRUE(store.PutSubmission(7, "Elder", Bytes{1, 2, 3}));
        store.Close();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        // Ratings and submissions stay in the file, so the move itself has to keep the former and
        // empty the latter.
        ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE matches; UPDATE schema_version SET version = 3", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    CServerStore store;
    ASSERT_TRUE(store.Open(db, 1000));
    // Written as a number, not as kSchemaVersion, so a new schema version needs a change here and
    // in the version 4 test.
    EXPECT_EQ(store.SchemaVersion(), 5);
    RatingRow back;
    ASSERT_TRUE(store.ReadRating("elder", 0, 0, back));
    EXPECT_EQ(back.rating, 1544);
    EXPECT_TRUE(store.Submissions(7).empty());
    // a match's id is never given twice, even once the match is gone
    MatchRow match;
    match.group = 100000;
    match.server = 1;
    match.players = {"Ann", "Bob"};
    match.until = 12345;
    int32_t first = store.AddMatch(match);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(store.PutSubmission(first, "Ann", Bytes{9}));
    std::vector<MatchRow> rows = store.Matches();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].players, match.players);
    EXPECT_EQ(rows[0].until, 12345);
    // Removing a match takes its submissions along, as the two checks below show; settling one,
    // further down, does not.
    ASSERT_TRUE(store.RemoveMatch(first));
    EXPECT_TRUE(store.Matches().empty());
    EXPECT_TRUE(store.Submissions(first).empty());
    // a settled match is no longer under way but keeps its row and submissions, once settled
    int32_t second = store.AddMatch(match);
    // The table is empty again at this point, where a plain SQLite row id would start over at the
    // same number.
    EXPECT_GT(second, first);
    ASSERT_TRUE(store.PutSubmission(second, "Ann", Bytes{9}));
    ASSERT_TRUE(store.PutSubmission(second, "Bob", Bytes{9}));
    EXPECT_TRUE(store.MarkSettled(second));
    // MarkSettled returns true just for the call that changes the mark; a settled match and a
    // removed one both give false.
    EXPECT_FALSE(store.MarkSettled(second));
    EXPECT_FALSE(store.MarkSettled(first)); // gone
    EXPECT_TRUE(store.Matches().empty());
    EXPECT_EQ(store.Submissions(second).size(), 2u);
    store.Close();
    // Reads the file directly, because Matches leaves settled rows out and could not show that the
    // row is still there.
    EXPECT_EQ(StoreCount(db, "SELECT count(*) FROM matches WHERE settled = 1 AND match = " +
                                  std::to_string(second)),
              1);
    ASSERT_TRUE(store.Open(db, 1000));
    EXPECT_GT(store.AddMatch(match), second);
}

// A version-4 file kept only the matches under way: they gain the settled mark, clear, and stay
// under way with their submissions; a version-4 file that cannot be brought up to date is refused
// and left as it was.
TEST(ServerSchema, AVersionFourFileKeepsItsMatchesUnderWay) {
    std::string db = HarnessTempPath("four.db");
    // Holds no accounts or ratings tables and still opens. Each player's name ends in a newline
    // inside one text column, so 'Cy\nDee\nEve\n' must come back as three names.
    const char* v4 =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (4);"
        "CREATE TABLE submissions (match INTEGER NOT NULL, player TEXT NOT NULL COLLATE NOCASE,"
        " body BLOB NOT NULL, PRIMARY KEY (match, player));"
        "CREATE TABLE matches (match INTEGER PRIMARY KEY AUTOINCREMENT, grp INTEGER NOT NULL,"
        " server INTEGER NOT NULL, kind INTEGER NOT NULL, language INTEGER NOT NULL, players TEXT NOT NULL,"
        " until_ms INTEGER NOT NULL);"
        "INSERT INTO matches VALUES (3, -100000, 1, 1, 1, 'Ann\nBob\n', 700);"
        "INSERT INTO matches VALUES (8, -100001, 2, 2, 0, 'Cy\nDee\nEve\n', 900);"
        "INSERT INTO submissions VALUES (8, 'Cy', x'0102');"
        // the highest id ever given, 9, went with its match
        "INSERT INTO matches VALUES (9, -100002, 1, 1, 1, 'Ann\nBob\n', 900);"
        "DELETE FROM matches WHERE match = 9;";
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, v4, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    CServerStore store;
    ASSERT_TRUE(store.Open(db, 1000));
    EXPECT_EQ(store.SchemaVersion(), 5);
    std::vector<MatchRow> rows = store.Matches();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[0].players, (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(rows[1].id, 8);
    EXPECT_EQ(rows[1].group, -100001);
    EXPECT_EQ(rows[1].server, 2);
    EXPECT_EQ(rows[1].kind, 2);
    EXPECT_EQ(rows[1].language, 0);
    EXPECT_EQ(rows[1].players, (std::vector<std::string>{"Cy", "Dee", "Eve"}));
    EXPECT_EQ(rows[1].until, 900);
    ASSERT_EQ(store.Submissions(8).size(), 1u);
    EXPECT_EQ(store.Submissions(8)[0].second, (Bytes{1, 2}));
    EXPECT_TRUE(store.MarkSettled(8));
    ASSERT_EQ(store.Matches().size(), 1u);
    // The row passed in carries id 3, yet the match gets 10: the id comes from the file's counter,
    // which remembers the deleted 9. Had the move lost that counter, the next id after the
    // remaining 8 would be 9 again.
    EXPECT_EQ(store.AddMatch(rows[0]), 10);
    store.Close();

    std::string broken = HarnessTempPath("four-broken.db");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(broken.c_str(), &raw), SQLITE_OK);
        // Claims version 4 but has no matches or submissions table, so the move has nothing to
        // work on and must fail.
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE schema_version (version INTEGER NOT NULL);"
                               " INSERT INTO schema_version VALUES (4)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    CServerStore refused;
    std::string error;
    EXPECT_FALSE(refused.Open(broken, 1000, &error));
    EXPECT_NE(error.find("schema version 4 cannot be brought up to date"), std::string::npos) << error;
    EXPECT_EQ(StoreCount(broken, "SELECT version FROM schema_version"), 4);
    // A refused open must also leave no new tables behind, not just the old version number.
    EXPECT_EQ(StoreCount(broken, "SELECT count(*) FROM sqlite_master WHERE name = 'accounts'"), 0);
}

} // namespace
