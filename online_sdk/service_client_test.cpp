// The client object's routing with injected messages, the module queues, the connection lists,
// the lobby-server list's life and the remote-service table, against partners in the test.
#include "online_sdk/service_client.h"

#include "online_sdk/message_names.h"
#include "online_sdk/sdk_test_support.h"

namespace {

// Builds [answered, []]. Item 0 is a single byte or a number; the tests need both forms because
// the module queue reads LOGIN from either, while the router routing keeps a LOGIN answer only in
// the byte form.
clDataList Reply(uint8_t answered, bool binary) {
    clDataList list;
    if (binary)
        list.AddBinary(&answered, 1);
    else
        list.AddNumber(answered);
    list.AddList(clDataList());
    return list;
}

// Calls nest to build relayed replies: Coded(PWSUCCESS, Coded(kServiceConnectFailed, Ints({})))
// gives [PWSUCCESS, [kServiceConnectFailed, []]].
clDataList Coded(int32_t code, const clDataList& inner) {
    clDataList list;
    list.AddNumber(code);
    list.AddList(inner);
    return list;
}

clDataList Ints(std::initializer_list<int32_t> values) {
    clDataList list;
    for (int32_t v : values) list.AddNumber(v);
    return list;
}

// Every case is pushed first and then taken in the same order, so each peek must show the
// effective type of the oldest message still queued.
TEST(ModuleQueue, EffectiveTypesPeekAndTake) {
    struct Case {
        const char* name;
        uint8_t type;
        clDataList list;
        uint16_t effective;
    } cases[] = {
        {"router success answering LOGIN", PWSUCCESS, Reply(LOGIN, true), LOGIN},
        {"reply with a number item 0", PWFAIL, Reply(LOGIN, false), LOGIN},
        {"lobby message", LOBBY_MSG, Coded(24, Ints({1})), 24},
        {"relayed reply", kProxyRelayMessage, Coded(PWSUCCESS, Coded(kServiceConnectFailed, Ints({}))),
         kServiceConnectFailed},
        {"plain type", PLAYERINFO, Ints({1}), PLAYERINFO},
    };
    CMsgQueue queue;
    // An empty queue peeks as 0.
    EXPECT_EQ(queue.PeekType(), 0);
    for (Case& c : cases) queue.Push(new CCurMessage(c.type, &c.list, 0));
    for (Case& c : cases) {
        EXPECT_EQ(queue.PeekType(), c.effective) << c.name;
        std::unique_ptr<CCurMessage> taken(queue.TakeByType(c.effective));
        ASSERT_TRUE(taken) << c.name;
        // The effective type is only what the queue matches on; the message keeps the type it was
        // built with, such as PWSUCCESS for the first case.
        EXPECT_EQ(taken->m_type, c.type);
    }
    // Both LOGIN replies were taken in the loop, so asking once more gives null.
    EXPECT_EQ(queue.TakeByType(LOGIN), nullptr);
}

// Tests that drive the clock give it back to the wall when they end, however they end.
class DrivenClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The pump test raises the grace to 3000, and a failed ASSERT there returns before it is
        // lowered again. Restoring it here keeps that value out of later tests.
        ClockSetWaitGrace(20);
        ClockSetManual(FALSE);
    }
};
class LapClock : public DrivenClockTest {};
class ServiceClientRouting : public DrivenClockTest {};

TEST_F(LapClock, CountsWholeMillisecondsOfTheOneClock) {
    ClockSetManual(TRUE);
    // This call only starts the lap; its result depends on when the clock was last read and is not
    // checked.
    ElapsedMs();
    ClockAdvance(7);
    EXPECT_EQ(ElapsedMs(), 7u);
    EXPECT_EQ(ElapsedMs(), 0u); // each lap restarts the clock
}

// Routing of injected router messages, by effective type and by the module flags.
TEST_F(ServiceClientRouting, RouterMessagesGoToTheirModules) {
    // Neither the lobby nor the services module has been started on this client, which is what the
    // two cases marked off rely on.
    CServiceClient client;
    struct Case {
        const char* name;
        uint8_t type;
        clDataList list;
        int queue; // -1: deleted
    } cases[] = {
        {"LOGIN answer", PWSUCCESS, Reply(LOGIN, true), kQueueRouter},
        {"LOGIN answer with a number", PWSUCCESS, Reply(LOGIN, false), -1},
        {"friends push", 101, Ints({1}), kQueueFriends},
        {"friends answer", PWFAIL, Reply(75, true), kQueueFriends},
        {"still alive", STILLALIVE, clDataList(), -1},
        {"lobby message, lobby off", LOBBY_MSG, Coded(54, Ints({})), -1},
        {"services message, services off", kProxyRelayMessage, Coded(1, Ints({})), -1},
        {"unknown type", 250, Ints({}), -1},
    };
    for (Case& c : cases) {
        // Counts are kept over the cases, so each case is judged by the difference. Comparing all
        // four queues also catches a message that lands in a wrong queue or in two.
        size_t before[kQueueCount];
        for (int q = 0; q < kQueueCount; q++) before[q] = client.Queue(ClientQueue(q)).Count();
        // The message is handed over here: the client queues it or deletes it, and the test must
        // not touch it afterwards.
        client.RouteRouterMessage(new CCurMessage(c.type, &c.list, 0));
        for (int q = 0; q < kQueueCount; q++)
            EXPECT_EQ(client.Queue(ClientQueue(q)).Count(), before[q] + (q == c.queue ? 1 : 0)) << c.name;
    }
}

// A pump hands each queued message to its module; a type without a handler is removed, so it
// cannot block the queue; a pump always handles one message, even on a budget of 0.
TEST_F(ServiceClientRouting, PumpsDropWhatNoModuleHandles) {
    ClockSetManual(TRUE);
    LoopbackListener listener;
    CServiceClient client;
    // ConnectRouter does not return until its handshake is answered, so the router's side has to
    // run on a thread of its own.
    std::thread partner([&] {
        SOCKET s = listener.Accept();
        clCryptoContext context;
        ByteString got;
        // The header must be complete before HeaderSize may read it; the order of the two
        // conditions guarantees that. The loop then goes on until the size given there has
        // arrived.
        while (got.size() < PWHEADERSIZE || got.size() < HeaderSize(got.data())) {
            ByteString more = ReadAvailable(s, 1, 100);
            got.insert(got.end(), more.begin(), more.end());
        }
        std::vector<clMessage*> hello = CutMessages(context, got);
        clPWMessage& pw = static_cast<clPWMessage&>(*hello[0]);
        clDataList* inner = nullptr;
        const clDataBin* key = nullptr;
        // The client's public key is item 2 of the list that is item 1 of the hello body.
        pw.Body()->GetListItem(1, inner);
        inner->GetBinaryItem(2, key);
        RSAPublicKey clientKey;
        ReadRSAPublicKey(key->data(), key->Size(), clientKey);
        // The session key is 16 bytes, 1, 2, 3 and then zeros. Encrypted with the client's 64-byte
        // RSA key it fills 64 bytes, which is the length sent in the answer below.
        uint8_t session[16] = {1, 2, 3}, encrypted[64];
        uint32_t length = 64;
        context.EncryptWithPublicKey(&clientKey, session, 16, encrypted, &length);
        // The answer is [kSecureSessionKey, [1, 64, encrypted key]].
        clDataList keyItems, body;
        keyItems.AddNumber(1);
        keyItems.AddNumber(64);
        keyItems.AddBinary(encrypted, 64);
        body.AddNumber(kSecureSessionKey);
        body.AddList(keyItems);
        SendAll(s, ServiceBytes(context, kSecureMessage, body));
        for (clMessage* m : hello) delete m;
        // The message without a handler stands between two that have one, so the value 3 can be
        // handled only if the pump gets past it.
        SendAll(s, ServiceBytes(context, 101, Ints({1}))); // friends push
        SendAll(s, ServiceBytes(context, 74, Ints({2})));  // friends push without a handler
        SendAll(s, ServiceBytes(context, 101, Ints({3})));
        ReadAvailable(s, 1000000, 300);
        // Closing this end is the loss that the second pump loop waits for.
        closesocket(s);
    });
    // The handshake waits for a real thread while the clock is driven by hand, so the grace is
    // raised for the connect and lowered again for the pumps.
    ClockSetWaitGrace(3000);
    ASSERT_TRUE(client.ConnectRouter("127.0.0.1", listener.Port()));
    ClockSetWaitGrace(20);
    std::vector<int32_t> handled;
    // The lambda captures nothing and gets the vector through the context pointer, so handled has
    // to outlive every pump of this client.
    client.SetQueueHandler(
        kQueueFriends,
        [](void* context, uint16_t type, CMsgQueue& queue) {
            // Returning false leaves the message in the queue and tells the pump that nobody
            // handles it; the pump then removes it.
            if (type != 101) return false;
            // A handler that returns true has to take its message out of the queue itself, and it
            // owns it from then on.
            std::unique_ptr<CCurMessage> m(queue.TakeByType(type));
            int32_t value = 0;
            m->m_list->GetLong(0, value);
            static_cast<std::vector<int32_t>*>(context)->push_back(value);
            return true;
        },
        &handled);
    int lost = 0;
    client.SetRouterLostHandler([](void* count) { ++*static_cast<int*>(count); }, &lost);
    // The wait is bounded: 4000 rounds of at least 200 microseconds, about 0.8 seconds, after
    // which the checks below fail instead of the test hanging. The sleep is real time, since the
    // partner's thread does not follow the driven clock.
    for (int i = 0; i < 4000 && handled.size() < 2; i++) {
        client.FriendsPump(0, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(handled, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(client.Queue(kQueueFriends).Count(), 0u);
    // The partner closes its socket before it ends, so after the join the loss is certain to come.
    partner.join();
    bool alive = true;
    for (int i = 0; i < 4000 && alive; i++) {
        alive = client.FriendsPump(0, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(alive);
    EXPECT_EQ(lost, 1);
    // A further pump on the lost connection still returns false but does not call the lost handler
    // again, so the count stays at 1.
    EXPECT_FALSE(client.FriendsPump(0, 0));
    EXPECT_EQ(lost, 1);
}

// ---- connection lists

class ConnectionLists : public SdkNetTest {};

TEST_F(ConnectionLists, TagOrderLossesAndTurns) {
    LoopbackListener listener;
    CConnectionList list;
    std::vector<SOCKET> peers;
    // Accepting right after each Add ties the sockets to the tags: peers[0] is tag 7, peers[1] is
    // tag 3 and peers[2] is tag 5.
    for (int32_t tag : {7, 3, 5}) {
        ASSERT_TRUE(list.Add("127.0.0.1", listener.Port(), 2, 30, tag, 0));
        peers.push_back(listener.Accept());
    }
    // Tag 5 is already in the list, and a second connection with the same tag is refused.
    EXPECT_FALSE(list.Add("127.0.0.1", listener.Port(), 2, 30, 5, 0));
    std::vector<int32_t> order;
    for (CConnection* c : list) order.push_back(c->Tag());
    // Iteration goes by ascending tag, not by the order of the Add calls.
    EXPECT_EQ(order, (std::vector<int32_t>{3, 5, 7}));
    EXPECT_FALSE(list.Remove(4));
    EXPECT_EQ(list.Find(4), nullptr);
    // The name has exactly kHostFieldSize characters, one too many once the closing null is
    // counted.
    std::string tooLong(kHostFieldSize, 'h');
    EXPECT_FALSE(list.Add(tooLong.c_str(), listener.Port(), 2, 30, 9, 0));

    // two connections with three messages each take turns
    clCryptoContext context;
    for (int i = 0; i < 3; i++) {
        SendAll(peers[0], ServiceBytes(context, LOBBY_MSG, Ints({700 + i}))); // tag 7
        SendAll(peers[1], ServiceBytes(context, LOBBY_MSG, Ints({300 + i}))); // tag 3
    }
    // The bytes travel over real sockets, so they need real time to arrive before the single poll
    // below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int32_t lost = 0;
    EXPECT_FALSE(list.FirstLostTag(lost)); // polls every connection
    std::vector<int32_t> tags;
    // NextMessage gives the message to the caller and returns null when no connection has one
    // left.
    while (CCurMessage* m = list.NextMessage()) {
        tags.push_back(m->m_sourceTag);
        delete m;
    }
    // The turn starts at the lowest tag and moves on after each message. Tag 5 has nothing to
    // deliver and is passed over.
    EXPECT_EQ(tags, (std::vector<int32_t>{3, 7, 3, 7, 3, 7}));

    // a lost connection: the lowest lost tag; a send to all stops at a connection without element
    closesocket(peers[2]); // tag 5
    bool found = false;
    // The close is seen only by a later poll, so the test polls for at least 0.4 seconds before it
    // gives up.
    for (int i = 0; i < 2000 && !found; i++) {
        found = list.FirstLostTag(lost);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(lost, 5);
    // Release drops the connection but leaves its entry in the list, so Find(5) still works while
    // SendAll fails there.
    list.Find(5)->Release();
    clDataList body = Ints({1});
    EXPECT_FALSE(list.SendAll(LOBBY_MSG, 2, &body));
    EXPECT_FALSE(list.Find(5)->IsAlive());
    closesocket(peers[0]);
    closesocket(peers[1]);
}

// The loss is told by the return value and the tag by the parameter, so 0 is a valid tag. Starting
// lost at -1 shows that the 0 was really written.
TEST_F(ConnectionLists, TagZeroCanBeReportedLost) {
    LoopbackListener listener;
    CConnectionList list;
    ASSERT_TRUE(list.Add("127.0.0.1", listener.Port(), 2, 30, 0, 0));
    closesocket(listener.Accept());
    int32_t lost = -1;
    bool found = false;
    for (int i = 0; i < 2000 && !found; i++) {
        found = list.FirstLostTag(lost);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(lost, 0);
}

// ---- the lobby-server list

// A router partner that records what the client sends it.
class LobbyServers : public SdkNetTest {
protected:
    void SetUp() override {
        SdkNetTest::SetUp();
        // The router has to be connected before the list is made, since the list is given its
        // address and asks it for the servers' addresses.
        ASSERT_TRUE(m_router.Connect("127.0.0.1", m_routerListener.Port(), 1, 30, 0, 0));
        m_routerPeer = m_routerListener.Accept();
        m_list.reset(new CLobbySrvConnectionList(&m_router));
        m_list->SetLoginData("Ann", "", "");
    }
    void TearDown() override {
        // The list goes first because it was built on m_router; the base class is torn down last,
        // the reverse of SetUp.
        m_list.reset();
        closesocket(m_routerPeer);
        SdkNetTest::TearDown();
    }
    // Empties the list's messages into their codes, so each call shows only what came since the
    // one before. A failure [PWFAIL, [request, [7, ...]]] is returned as 1007, which keeps it
    // apart from the plain codes.
    std::vector<int32_t> Codes() {
        std::vector<int32_t> codes;
        while (CCurMessage* m = m_list->NextMessage()) {
            int32_t code = 0;
            m->m_list->GetLong(0, code);
            if (code == PWFAIL) {
                clDataList *inner = nullptr, *reason = nullptr;
                int32_t failure = 0;
                m->m_list->GetListItem(1, inner);
                inner->GetListItem(1, reason);
                reason->GetLong(0, failure);
                code = 1000 + failure; // a failure answer as 1000 + its code
            }
            codes.push_back(code);
            delete m;
        }
        return codes;
    }
    // Returns the total since the start of the test, because m_requests runs on from call to call.
    size_t RouterRequests() {
        m_router.IsAlive();
        ByteString got = ReadAvailable(m_routerPeer, 1, 50);
        m_routerBytes.insert(m_routerBytes.end(), got.begin(), got.end());
        clCryptoContext context;
        for (clMessage* m : CutMessages(context, m_routerBytes)) {
            m_requests++;
            delete m;
        }
        return m_requests;
    }
    LoopbackListener m_routerListener;
    CConnection m_router;
    SOCKET m_routerPeer = INVALID_SOCKET;
    ByteString m_routerBytes;
    size_t m_requests = 0;
    // Declared after m_router, so it is destroyed before the connection it was built on.
    std::unique_ptr<CLobbySrvConnectionList> m_list;
};

// Group 42 and server 9 were never added. The send returns false and the failure is made locally;
// two equal requests leave a single answer.
TEST_F(LobbyServers, UnknownServerAnswersLocallyOnce) {
    clDataList request = Ints({42});
    EXPECT_FALSE(m_list->SendToServer(42, 9, LB_ROOMJOIN, 2, request));
    EXPECT_FALSE(m_list->SendToServer(42, 9, LB_ROOMJOIN, 2, request)); // replaces the first answer
    EXPECT_EQ(Codes(), (std::vector<int32_t>{1000 + kLobbyFailUnknownServer}));
}

TEST_F(LobbyServers, RequestsWaitForTheAddressAndFailWithItsCode) {
    m_list->AddKnownGroup(42, 3);
    clDataList request = Ints({42});
    EXPECT_TRUE(m_list->SendToServer(42, 3, LB_ROOMJOIN, 2, request));
    EXPECT_TRUE(m_list->SendToServer(42, 3, LB_ROOMJOIN, 2, request));
    // Only the first request asks for the address of server 3; the second finds the entry in
    // kLobbyServerAsked and just waits with it.
    EXPECT_EQ(RouterRequests(), 1u); // one address request for both
    EXPECT_EQ(m_list->Entry(3)->state, kLobbyServerAsked);
    EXPECT_EQ(m_list->WaitingCount(), 2u);
    // the router refuses with code 7: both fail, and sharing group and server they answer once
    clDataList items = Ints({7, 3}), answer;
    // The refusal is [PWFAIL, [LB_LOBBYSERVERJOIN, [7, 3]]], with the failure code before the
    // server number.
    answer.AddNumber(LB_LOBBYSERVERJOIN);
    answer.AddList(items);
    clDataList refused = Coded(PWFAIL, answer);
    CCurMessage refusal(LOBBY_MSG, &refused, 0);
    m_list->OnAddressAnswer(refusal, true, 0);
    EXPECT_EQ(m_list->WaitingCount(), 0u);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{1007}));
    // The refusal fails the requests but keeps the server's entry, which goes back from asked to
    // known.
    EXPECT_EQ(m_list->Entry(3)->state, kLobbyServerKnown);
}

TEST_F(LobbyServers, ConnectLoginAndTheLossOfEveryServer) {
    LoopbackListener lobbyListener;
    uint16_t closedPort;
    {
        // The listener is given a port and closes at the end of the block, which leaves a port
        // number nobody listens on.
        LoopbackListener gone;
        closedPort = gone.Port();
    }
    m_list->AddKnownGroup(10, 1);
    m_list->AddKnownGroup(20, 2);
    clDataList request = Ints({10});
    ASSERT_TRUE(m_list->SendToServer(10, 1, LB_ROOMJOIN, 2, request));
    ASSERT_TRUE(m_list->SendToServer(20, 2, LB_ROOMJOIN, 2, request));
    // server 2 cannot be reached: its request fails with 16
    EXPECT_FALSE(m_list->ConnectServer(2, "127.0.0.1", closedPort, true, 0));
    // Only the request for server 2 fails; the one for server 1 is still waiting and must not
    // appear here.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{1000 + kLobbyFailConnect}));
    // server 1 is reached; its login answer sends the waiting request
    ASSERT_TRUE(m_list->ConnectServer(1, "127.0.0.1", lobbyListener.Port(), true, 0));
    SOCKET lobbyPeer = lobbyListener.Accept();
    // The test's lobby peer never answers the login, so its answer [LOBBYSERVERLOGIN, [1]] is
    // built here and passed in by hand.
    clDataList served = Ints({1});
    clDataList login = Coded(LOBBYSERVERLOGIN, served);
    CCurMessage loggedIn(PWSUCCESS, &login, 1);
    EXPECT_TRUE(m_list->OnLoginAnswer(loggedIn));
    EXPECT_TRUE(m_list->IsLoggedIn(1));
    int32_t lostTag = 0;
    EXPECT_FALSE(m_list->FirstLostTag(lostTag)); // the poll that sends the held request
    clCryptoContext context;
    ByteString got = ReadAvailable(lobbyPeer, 2, 200);
    std::vector<clMessage*> messages = CutMessages(context, got);
    // The order matters: the login was sent on connecting, and the held request may follow only
    // once the server is logged in.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->Type(), LOBBYSERVERLOGIN);
    EXPECT_EQ(messages[1]->Type(), LOBBY_MSG);
    for (clMessage* m : messages) delete m;

    // the server drops: its group goes (55), the server (18), and with it the lobby system (43)
    closesocket(lobbyPeer);
    // Server 2 is taken out first, which reports the removal of its group 20. Server 1 is then the
    // last one, so its loss also ends the lobby.
    m_list->DisconnectServer(2);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{LB_GROUPREMOVE}));
    bool done = false;
    for (int i = 0; i < 2000 && !done; i++) {
        m_list->CheckTimeouts();
        done = m_list->Entry(1) == nullptr;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(done);
    // The removal of group 20 was read above, so this LB_GROUPREMOVE belongs to group 10. The
    // group is reported before its server, and the end of the lobby comes last.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{LB_GROUPREMOVE, kLobbyServerLost, kLobbyEnd}));
}

TEST_F(LobbyServers, NoServerEndsTheLobbyAfterFiveSecondsAndIdleServersGo) {
    EXPECT_TRUE(m_list->CheckTimeouts());
    // The limit has to be passed, not just reached: at exactly 5000 ms the check still returns
    // true, at 6000 ms it returns false.
    ClockAdvance(5000);
    EXPECT_TRUE(m_list->CheckTimeouts());
    ClockAdvance(1000);
    EXPECT_FALSE(m_list->CheckTimeouts());
    // an entry restarts that clock
    m_list->AddServer(4, "127.0.0.1", 1);
    EXPECT_TRUE(m_list->CheckTimeouts());
    // Twice the limit passes, yet the lobby goes on because the list now has an entry, even one
    // that was never connected.
    ClockAdvance(10000);
    EXPECT_TRUE(m_list->CheckTimeouts());
}

// ---- the remote-service table

TEST(ServiceTable, ServersServicesAndNotices) {
    // The queue, the handler and the table are declared in this order so that each is destroyed
    // before the one it points to.
    CMsgQueue queue;
    CProxyHandler handler(&queue);
    CServiceProxyTable table(nullptr, &handler, "Ann", "v1");
    EXPECT_TRUE(table.AddServer(3, "127.0.0.1", 1000));
    // Kept to show that the second AddServer neither replaces the entry nor makes a new proxy
    // connection.
    const clProxyConnection* proxy = table.Server(3)->proxy;
    EXPECT_TRUE(table.AddServer(3, "10.0.0.1", 2000)); // the first entry stays
    EXPECT_EQ(table.Server(3)->proxy, proxy);
    std::string tooLong(kServerAddressSize, 'a');
    EXPECT_FALSE(table.AddServer(4, tooLong.c_str(), 1));
    // A service is identified by its name and both numbers, so ladder 0, 0 and ladder 1, 0 are
    // different. Keys count up from 1, and the refused duplicate uses none.
    EXPECT_TRUE(table.AddService(3, "ladder", 0, 0));
    EXPECT_TRUE(table.AddService(3, "ladder", 1, 0));
    EXPECT_FALSE(table.AddService(3, "ladder", 0, 0));
    EXPECT_EQ(table.ServiceKey(3, "ladder", 0, 0), 1);
    EXPECT_EQ(table.ServiceKey(3, "ladder", 1, 0), 2);

    EXPECT_FALSE(table.ConnectService("nothing", 0, 0));
    std::unique_ptr<CCurMessage> failed(table.NextNotice());
    ASSERT_TRUE(failed);
    EXPECT_EQ(EffectiveType(*failed), kServiceConnectFailed);
    EXPECT_EQ(table.NextNotice(), nullptr);
    // without a router connection the grant request cannot go: nothing changes
    EXPECT_FALSE(table.ConnectService("ladder", 0, 0));
    EXPECT_EQ(table.Server(3)->state, kServerKnown);

    // a logged-in server: connecting again sends nothing and tells of the login at once
    table.MarkLoggedIn(3);
    EXPECT_TRUE(table.ConnectService("ladder", 0, 0));
    std::unique_ptr<CCurMessage> already(table.NextNotice());
    ASSERT_TRUE(already);
    EXPECT_EQ(EffectiveType(*already), LOGINWAITMODULE);
    // its proxy connection is down: pumping removes the server, one 201 per joined service
    EXPECT_FALSE(table.PumpService("ladder", 0, 0, 10));
    EXPECT_EQ(table.Server(3), nullptr);
    std::unique_ptr<CCurMessage> closed(table.NextNotice());
    ASSERT_TRUE(closed);
    EXPECT_EQ(EffectiveType(*closed), kServiceClosed);
    // The service with key 2 was never joined, so its removal is not announced.
    EXPECT_EQ(table.NextNotice(), nullptr);
}

// The service is joined, but leaving is the caller's own wish, so no kServiceClosed is queued for
// it even though the server goes too.
TEST(ServiceTable, LeavingTheLastServiceRemovesTheServerWithoutNotice) {
    CMsgQueue queue;
    CProxyHandler handler(&queue);
    CServiceProxyTable table(nullptr, &handler, "Ann", "v1");
    table.AddServer(5, "127.0.0.1", 1000);
    table.AddService(5, "ladder", 0, 0);
    table.MarkLoggedIn(5);
    table.MarkServiceJoined(5, 1);
    table.LeaveService("ladder", 0, 0);
    EXPECT_EQ(table.Server(5), nullptr);
    EXPECT_EQ(table.NextNotice(), nullptr);
}

TEST(ProxyHandler, ReportsBecomeServicesMessages) {
    CMsgQueue queue;
    CProxyHandler handler(&queue);
    clDataList code = Ints({7});
    handler.OnLoginResult(9, PWFAIL, code);
    handler.OnLoginResult(9, 12, code); // not a status: nothing
    clDataList relayed = Coded(PWSUCCESS, Ints({1, 2}));
    handler.OnRelayedData(9, kLadderQueryCode, 7, relayed);
    // The result with type 12 added nothing; the two messages are the failed login and the relayed
    // answer.
    ASSERT_EQ(queue.Count(), 2u);
    std::unique_ptr<CCurMessage> login(queue.TakeByType(LOGIN));
    ASSERT_TRUE(login);
    // [39, [102, [7, 9]]]
    clDataList *inner = nullptr, *items = nullptr;
    ASSERT_TRUE(login->m_list->GetListItem(1, inner) && inner->GetListItem(1, items));
    int32_t failure = 0, server = 0;
    EXPECT_TRUE(items->GetLong(0, failure) && items->GetLong(1, server));
    EXPECT_EQ(failure, 7);
    EXPECT_EQ(server, 9);
    // [38, [1281, [1, 2], 7]]
    std::unique_ptr<CCurMessage> answer(queue.TakeByType(kLadderQueryCode));
    ASSERT_TRUE(answer);
    int32_t value = 0;
    ASSERT_TRUE(answer->m_list->GetListItem(1, inner));
    // The handler appends the last argument of OnRelayedData to the answer as item 2, after the
    // relayed code and its list.
    EXPECT_TRUE(inner->GetLong(2, value));
    EXPECT_EQ(value, 7);
}

} // namespace
