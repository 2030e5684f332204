// The remote-services module with scripted answers on the services queue: the ladder's states,
// sends and results, persistent data's replies and remote calls, each callback a recorder line.
#include "online_sdk/services_module.h"

#include "online_sdk/message_names.h"
#include "online_sdk/recorder_test_support.h"
#include "online_sdk/sdk_test_support.h"
#include "online_sdk/service_client.h"

namespace {

// Makes a flat list of numbers: N({4, -9}) is [4, -9], and N({}) is an empty list.
clDataList N(std::initializer_list<int32_t> values) {
    clDataList list;
    for (int32_t v : values) list.AddNumber(v);
    return list;
}

// Nests the items as one element instead of appending them, so Coded(1, N({5})) is [1, [5]].
clDataList Coded(int32_t head, const clDataList& items) {
    clDataList list;
    list.AddNumber(head);
    list.AddList(items);
    return list;
}

// A relayed reply: [status, [type, part 1, part 2]].
clDataList Relayed(int32_t status, int32_t type, const clDataList& part1, int32_t part2) {
    // What part 2 holds depends on the service: the send number for a ladder reply, the caller's
    // value for persistent data, the call's number for the remote algorithm.
    clDataList inner;
    inner.AddNumber(type);
    inner.AddList(part1);
    inner.AddNumber(part2);
    return Coded(status, inner);
}

// The two zeros match those given to AddService and ConnectService in the fixture, so a notice
// with this triple refers to the service registered there.
clDataList Triple(const char* name) {
    clDataList t;
    t.AddString(name);
    t.AddNumber(0);
    t.AddNumber(0);
    return t;
}

clDataList LadderResult(int32_t id, std::vector<std::string> columns,
                        std::vector<std::vector<std::string>> rows, int32_t head = 1) {
    // Builds [head, [id, 0, [[column, "text"], ...], [[cell, ...], ...]]]. Cells are always
    // strings, even for ratings, so turning them into numbers is left to the field getters.
    // Nothing checks that a row has as many cells as there are columns, which lets a test build a
    // malformed result.
    clDataList cols, rowList, inner, list;
    for (const std::string& c : columns) {
        clDataList column;
        column.AddString(c.c_str());
        column.AddString("text");
        cols.AddList(column);
    }
    for (auto& r : rows) {
        clDataList row;
        for (auto& v : r) row.AddString(v.c_str());
        rowList.AddList(row);
    }
    inner.AddNumber(id);
    inner.AddNumber(0);
    inner.AddList(cols);
    inner.AddList(rowList);
    list.AddNumber(head);
    list.AddList(inner);
    return list;
}

// Contexts built but not yet destroyed. The remote call test reads it to see when the last
// reference is dropped.
int g_contextsAlive = 0;
struct CountedContext : CallContext {
    CountedContext() { g_contextsAlive++; }
    ~CountedContext() override { g_contextsAlive--; }
};

// Gives each test a routed connection to a loopback listener and a table that knows three servers.
// Tests then push scripted messages through Handle and compare the recorder lines. In those lines
// the first number is the state, 38 for success or 39 for failure, and the second is the error
// code.
class ServicesModule : public SdkNetTest {
protected:
    void SetUp() override {
        SdkNetTest::SetUp();
        // The recorder's lines are global, so those of an earlier test have to go first.
        g_lines.clear();
        ASSERT_TRUE(m_router.Connect("127.0.0.1", m_listener.Port(), kRouterRouting, 30, 0, 0));
        // One thread can play both ends, because a TCP connect to a listening port does not wait
        // for the accept.
        m_peer = m_listener.Accept();
        CServicesModule& s = m_client.Services();
        ASSERT_TRUE(s.Init(&m_router, &m_client.Queue(kQueueServices), &m_handler, "Kim", "v1"));
        s.SetupLadderRequest("ladder", 0, 0);
        s.LadderCallbacks().m_QueryResult = [](uint8_t st, int32_t e, int32_t id) {
            Record("ladder", st, e, id);
        };
        clPersistentCB& p = s.PersistentCallbacks();
        p.m_ConnectResult = [](uint8_t st, int32_t e) { Record("persistent-connect", st, e); };
        p.m_Disconnection = [] { Record("persistent-gone"); };
        p.m_ReadResult = [](uint8_t st, int32_t e, int32_t value, const uint8_t* data, int32_t length) {
            // An empty or failed read brings null data, which is recorded as (none).
            Record("read", st, e, value, data ? reinterpret_cast<const char*>(data) : "(none)", length);
        };
        p.m_WriteResult = [](uint8_t st, int32_t e, int32_t value) { Record("write", st, e, value); };
        for (int32_t server = 1; server <= 3; server++) KnowServer(server);
    }
    // The table knows a server for each service (server 1 the ladder's, 2 persistent data's, 3 the
    // remote algorithm's). A server whose proxy never logged in leaves the table at its first pump.
    void KnowServer(int32_t server) {
        CServiceProxyTable* table = m_client.Services().Table();
        table->AddServer(uint16_t(server), "127.0.0.1", 1);
        table->AddService(uint16_t(server), Service(server), 0, 0);
    }
    static const char* Service(int32_t server) {
        return server == 1 ? kLadderService : server == 2 ? kPersistentService : kRemoteAlgorithmService;
    }
    void TearDown() override {
        // The accepted socket belongs to the test. If SetUp stopped before the accept, this is
        // still INVALID_SOCKET and closesocket just returns an error.
        closesocket(m_peer);
        SdkNetTest::TearDown();
    }
    std::vector<std::string> Handle(const clDataList& list) {
        // Cleared before each message, so the returned lines come from this message alone.
        g_lines.clear();
        m_client.Queue(kQueueServices).Push(new CCurMessage(kProxyRelayMessage, &list, 0));
        m_client.HandleQueue(kQueueServices, 1000);
        // Shows that the message was taken off the queue, so an empty result means it was dropped
        // and not that it is still waiting.
        EXPECT_EQ(m_client.Queue(kQueueServices).Count(), 0u);
        return g_lines;
    }
    // The server's login on the way to the service succeeded (the table's notice form).
    void LoggedIn(int32_t server) {
        // The service must be asked for before the notice arrives. The lines recorded during the
        // login stay in g_lines, where a test can read them afterwards.
        m_client.Services().Table()->ConnectService(Service(server), 0, 0);
        Handle(Coded(PWSUCCESS, Coded(LOGINWAITMODULE, N({server}))));
    }
    LoopbackListener m_listener;
    SOCKET m_peer = INVALID_SOCKET;
    CConnection m_router;
    CProxyHandler m_handler{nullptr};
    CServiceClient m_client;
};

typedef std::vector<std::string> Lines;

TEST_F(ServicesModule, QueriesWaitForTheServiceAndLeaveTwentyFourAPoll) {
    CServicesModule& s = m_client.Services();
    // Ids count up from 1. With no login yet the requests pile up and the state is 2; the login
    // makes it 3, and the first poll takes 24 of the 30, leaving 6.
    for (int i = 0; i < 30; i++) EXPECT_EQ(s.LadderQuery(), i + 1);
    EXPECT_EQ(s.LadderState(), 2);
    EXPECT_EQ(s.PendingCount(), 30u);
    LoggedIn(1);
    EXPECT_EQ(s.LadderState(), 3);
    s.LadderPoll(10);
    EXPECT_EQ(s.PendingCount(), 6u);
    s.LadderPoll(10);
    EXPECT_EQ(s.PendingCount(), 0u);
    // a poll 120 s after the last query keeps the service; 121 s leaves it
    ClockAdvance(120000);
    s.LadderPoll(10);
    EXPECT_EQ(s.LadderState(), 3);
    // Puts the server back and logs in again, so that the one further second is what decides the
    // last poll. A login is not a query and does not restart the time: 120000 + 1000 ms is 121 s,
    // and the state falls to 1.
    KnowServer(1);
    LoggedIn(1);
    ClockAdvance(1000);
    s.LadderPoll(10);
    EXPECT_EQ(s.LadderState(), 1);
}

TEST_F(ServicesModule, ResultsLandUnderTheRequestSentAndParseErrorsHaveTheirCodes) {
    CServicesModule& s = m_client.Services();
    LoggedIn(1);
    for (int i = 0; i < 6; i++) s.LadderQuery(); // ids 1 to 6, send numbers 1 to 6
    // A reply is matched by its send number, not by the id inside it: the first one says 999 but
    // lands under request 1. The failing ones are a row of two cells for three columns, a repeated
    // column name, a head of 2 (code 63) and a number where the inner list belongs (code 64). The
    // first two of these fail with error 0, so only the state tells them from success.
    struct Case {
        clDataList part1;
        int32_t number;
        Lines lines;
    } cases[] = {
        {LadderResult(999, {"ALIAS", "RATING"}, {{"Ann", " 1612"}, {"Bob", "12x"}}), 1, {"ladder 38 0 1"}},
        {LadderResult(2, {"A", "B", "C"}, {{"x", "y"}}), 2, {"ladder 39 0 2"}},
        {LadderResult(3, {"A", "A"}, {}), 3, {"ladder 39 0 3"}},
        {LadderResult(4, {"A"}, {}, 2), 4, {"ladder 39 63 4"}},
        {N({1, 5}), 5, {"ladder 39 64 5"}},
        {LadderResult(6, {"A"}, {{"x"}}), 77, {}}, // a number never sent
    };
    for (Case& c : cases) EXPECT_EQ(Handle(Relayed(PWSUCCESS, kLadderQueryCode, c.part1, c.number)), c.lines);
    // Request 6 is still open, since the reply numbered 77 did not use it up. For a failed status
    // the error is the first number of part 1, here 12.
    EXPECT_EQ(Handle(Relayed(PWFAIL, kLadderQueryCode, N({12}), 6)), Lines({"ladder 39 12 6"}));
    EXPECT_EQ(s.Results(999), nullptr);
    CLadderResults* results = s.Results(1);
    ASSERT_TRUE(results);
    int32_t value = 0;
    char text[kLadderTextMax + 1];
    // No row is selected at first, so even a column that exists gives kFieldNoRow.
    EXPECT_EQ(results->GetFieldInt("RATING", value), kFieldNoRow);
    results->m_selected = 0;
    // The cell is " 1612": a leading space is accepted, while the trailing letter of "12x" in the
    // next row is not.
    EXPECT_EQ(results->GetFieldInt("RATING", value), kFieldOk);
    EXPECT_EQ(value, 1612);
    EXPECT_EQ(results->GetFieldText("ALIAS", text, sizeof text), kFieldOk);
    EXPECT_STREQ(text, "Ann");
    EXPECT_EQ(results->GetFieldInt("COUNTRY", value), kFieldNoColumn);
    results->m_selected = 1;
    EXPECT_EQ(results->GetFieldInt("RATING", value), kFieldNotNumber);
    EXPECT_TRUE(s.FreeResults(1));
    EXPECT_FALSE(s.FreeResults(1));
}

TEST_F(ServicesModule, AFailedConnectOrAClosedServiceFailsEveryRequestWithCode55) {
    CServicesModule& s = m_client.Services();
    s.LadderQuery();
    s.LadderQuery();
    // One notice fails both waiting requests, in the order they were made.
    EXPECT_EQ(Handle(Coded(kServiceConnectFailed, Triple(kLadderService))),
              Lines({"ladder 39 55 1", "ladder 39 55 2"}));
    EXPECT_EQ(s.LadderState(), 1);
    // A failed connect is not final: the service can be asked for again, and the ids go on from 3.
    LoggedIn(1);
    s.LadderQuery(); // sent at once
    s.LadderQuery();
    EXPECT_EQ(Handle(Coded(kServiceClosed, Triple(kLadderService))),
              Lines({"ladder 39 55 3", "ladder 39 55 4"}));
    EXPECT_EQ(s.LadderState(), 1);
}

TEST_F(ServicesModule, PersistentReadsOnlyWhileConnectedAndOnlyOfTheirOwnLength) {
    clDataList abc, lie, empty;
    abc.AddBinary(reinterpret_cast<const uint8_t*>("abc"), 3);
    abc.AddNumber(3);
    // Claims 2147483647 bytes but carries 3. The stated length has to equal the real one, or the
    // reply is dropped without a callback.
    lie.AddBinary(reinterpret_cast<const uint8_t*>("abc"), 3);
    lie.AddNumber(2147483647);
    empty.AddBinary(nullptr, 0);
    empty.AddNumber(0);
    EXPECT_TRUE(Handle(Relayed(PWSUCCESS, kPersistentRead, abc, 9)).empty()); // unasked: dropped
    LoggedIn(2);
    // This line was recorded by the login notice itself.
    EXPECT_EQ(g_lines, Lines({"persistent-connect 38 0"}));
    EXPECT_EQ(Handle(Relayed(PWSUCCESS, kPersistentRead, abc, 9)), Lines({"read 38 0 9 abc 3"}));
    EXPECT_TRUE(Handle(Relayed(PWSUCCESS, kPersistentRead, lie, 9)).empty());
    EXPECT_EQ(Handle(Relayed(PWSUCCESS, kPersistentRead, empty, 9)), Lines({"read 38 0 9 (none) 0"}));
    EXPECT_EQ(Handle(Relayed(PWFAIL, kPersistentRead, N({7}), 9)), Lines({"read 39 7 9 (none) 0"}));
    EXPECT_EQ(Handle(Relayed(PWSUCCESS, kPersistentWrite, N({}), 4)), Lines({"write 38 0 4"}));
    EXPECT_EQ(Handle(Coded(kServiceClosed, Triple(kPersistentService))), Lines({"persistent-gone"}));
    // Once the service has closed, a reply that was accepted before is dropped again.
    EXPECT_TRUE(Handle(Relayed(PWSUCCESS, kPersistentRead, abc, 9)).empty());
}

TEST_F(ServicesModule, RemoteCallsAnswerOnceAndFailAllWhenTheServiceGoes) {
    CServicesModule& s = m_client.Services();
    RemoteCallFn record = [](uint32_t user, uint32_t result, const uint8_t* records, int32_t count) {
        std::string values;
        for (int32_t i = 0; i < count; i++) {
            // A record is 8 bytes with its value in bytes 4 to 7, low byte first: F7 FF FF FF is
            // 0xFFFFFFF7, which is -9.
            int32_t v = int32_t(uint32_t(records[8 * i + 4]) | (uint32_t(records[8 * i + 5]) << 8) |
                                (uint32_t(records[8 * i + 6]) << 16) | (uint32_t(records[8 * i + 7]) << 24));
            values += (i ? "," : "") + std::to_string(v);
        }
        Record("call", int32_t(user), result, values.c_str(), count);
    };
    {
        // Three calls share one context. The block ends the test's own reference, so from then on
        // only the outstanding calls keep the context alive.
        CallContextRef context(new CountedContext);
        s.AddOutstandingCall(5, record, 50, context);
        s.AddOutstandingCall(6, record, 60, context);
        s.AddOutstandingCall(7, record, 70, context);
    }
    EXPECT_EQ(g_contextsAlive, 1);
    clDataList values;
    // The values sit one level deeper than in the other replies: part 1 is [1, [[4, -9]]].
    values.AddList(N({4, -9}));
    clDataList form1 = N({1});
    form1.AddList(values);
    EXPECT_EQ(Handle(Relayed(PWSUCCESS, kRemoteAlgorithmReply, form1, 5)),
              Lines({"call 50 02230000 4,-9 2"}));
    EXPECT_TRUE(Handle(Relayed(PWSUCCESS, kRemoteAlgorithmReply, form1, 5)).empty()); // answered already
    // The server's code 0x42 shows up in the low digits of the result, 82230042. The two spaces
    // surround an empty list of values.
    EXPECT_EQ(Handle(Relayed(PWFAIL, kRemoteAlgorithmReply, N({0x42}), 6)), Lines({"call 60 82230042  0"}));
    // Calls 5 and 6 have been answered, so only call 7 is left to fail. That drops the last
    // reference to the context.
    EXPECT_EQ(Handle(Coded(kServiceClosed, Triple(kRemoteAlgorithmService))), Lines({"call 70 82236214  0"}));
    EXPECT_EQ(g_contextsAlive, 0);
}

} // namespace
