// The servers against clients nobody trusts: floods and storms that cost the others nothing,
// limits and deadlines that close the one connection and leave the rest answered, guessing
// slowed and locked out, and an unknown name that costs one hash like a known one.
#include "servers/server_harness.h"

#include "online_sdk/service_keys.h"

// The chat client's answer to the gateway's AUTH (online_sdk/chat_library.h, whose sockets are the
// program's own and cannot share this file's).
void BuildAuthResponse(const char* nick, const char* user, uint32_t n, char* out, size_t size);

namespace {

// A lobby request anyone may send (answered with a failure before the lobby login).
Bytes LobbyRequest(int32_t group) {
    clDataList fields, body;
    fields.AddNumber(group);
    body.AddNumber(LB_ROOMJOIN);
    body.AddList(fields);
    return WriteFrame(LOBBY_MSG, body);
}

size_t CountType(WireClient& client, uint8_t type) {
    size_t n = 0;
    for (const Frame& f : client.Messages()) n += f.type == type;
    return n;
}

class ServerDefence : public ServerHarness {};

TEST_F(ServerDefence, AFloodIsReadInTurnAndAnotherClientIsAnsweredBeforeItsLastAnswer) {
    StartServers();
    const size_t kFlood = 20000;
    WireClient& flood = Connect(LinkRole::Lobby, "127.0.0.2");
    Bytes all;
    Bytes one = LobbyRequest(7);
    for (size_t i = 0; i < kFlood; i++) all.insert(all.end(), one.begin(), one.end());
    flood.SendBytes(all);
    ASSERT_TRUE(Until([&] { return CountType(flood, LOBBY_MSG) > 0; }));
    WireClient& other = Connect(LinkRole::Lobby, "127.0.0.3");
    other.SendBytes(LobbyRequest(9));
    Frame answer;
    ASSERT_TRUE(Answer(other, LOBBY_MSG, answer));
    EXPECT_LT(CountType(flood, LOBBY_MSG), kFlood);
    // and the flood is answered whole, in order of arrival
    ASSERT_TRUE(Until([&] { return CountType(flood, LOBBY_MSG) == kFlood; }));
    EXPECT_FALSE(flood.Closed());
}

TEST_F(ServerDefence, ALoginStormIsHashedOneAtATimeAndAnotherLoginGoesFirst) {
    m_config.freeFailures = m_config.accountFailures = m_config.addressFailures = 1000;
    StartServers();
    WireClient& owner = LoggedIn("Victim", "127.0.0.2");
    (void)owner;
    WireClient& storm = Connect(LinkRole::Router, "127.0.0.3");
    ASSERT_TRUE(Handshake(storm));
    const size_t kStorm = 40;
    for (size_t i = 0; i < kStorm; i++) storm.SendLogin("Victim", "guess-" + std::to_string(i));
    ASSERT_TRUE(Until([&] { return CountType(storm, PWFAIL) > 0; }));
    WireClient& other = Connect(LinkRole::Router, "127.0.0.4");
    ASSERT_TRUE(Handshake(other));
    EXPECT_EQ(NewUser(other, "Bystander", "secret-77"), 0u);
    EXPECT_EQ(Login(other, "Bystander", "secret-77"), 0u);
    EXPECT_LT(CountType(storm, PWFAIL), kStorm);
    ASSERT_TRUE(Until([&] { return CountType(storm, PWFAIL) == kStorm; }));
    for (const Frame& f : storm.Messages()) EXPECT_EQ(RouterCode(f), 15u);
}

// While a hash is in hand the loop answers others: held workers show it with nothing timed.
TEST_F(ServerDefence, TheLoopAnswersWhileEveryWorkerIsBusy) {
    StartServers();
    WireClient& a = Connect(LinkRole::Router, "127.0.0.2");
    ASSERT_TRUE(Handshake(a));
    m_servers->HoldWorkers(true);
    a.SendNewUser("Waiting", "secret-77");
    ASSERT_TRUE(Until([&] { return m_servers->InHand() == 1; }));
    WireClient& b = Connect(LinkRole::Lobby, "127.0.0.3");
    b.SendBytes(LobbyRequest(1));
    Frame answer;
    EXPECT_TRUE(Answer(b, LOBBY_MSG, answer));
    EXPECT_TRUE(a.Messages().empty());
    m_servers->HoldWorkers(false);
    ASSERT_TRUE(Answer(a, NEWUSERREQUEST, answer));
    EXPECT_EQ(RouterCode(answer), 0u);
}

TEST_F(ServerDefence, EachLimitClosesTheOneConnectionAndTheOthersAreStillAnswered) {
    m_config.maxOutput = 16384;
    m_config.maxMessage = 4096;
    StartServers();
    WireClient& steady = Connect(LinkRole::Lobby, "127.0.0.9");
    auto steadyAnswers = [&] {
        steady.SendBytes(LobbyRequest(3));
        Frame answer;
        return Answer(steady, LOBBY_MSG, answer);
    };
    // unsent output: a client that never reads
    {
        WireClient& deaf = Connect(LinkRole::Lobby, "127.0.0.2", 4096);
        deaf.SetReading(false);
        Bytes all, one = LobbyRequest(5);
        for (int i = 0; i < 200000; i++) all.insert(all.end(), one.begin(), one.end());
        deaf.SendBytes(all);
        EXPECT_TRUE(Until([&] { return LogHas("limit kind=output"); }));
        EXPECT_TRUE(Until([&] { return LogHas("reason=output-limit"); }));
        EXPECT_TRUE(steadyAnswers());
    }
    // a message larger than the limit is refused as soon as its header is in
    {
        WireClient& big = Connect(LinkRole::Lobby, "127.0.0.3");
        big.SendBytes({0x00, 0x13, 0x88, 0x00, LOBBY_MSG, 0x42, 1, 2, 3});
        EXPECT_TRUE(Until([&] { return big.Closed(); }));
        EXPECT_TRUE(LogHas("limit kind=message-size"));
        EXPECT_TRUE(steadyAnswers());
    }
}

TEST_F(ServerDefence, ConnectionsInAllAndPerAddressAreCapped) {
    m_config.maxConnections = 7; // six and the router's own watch on the lobby server
    m_config.maxPerAddress = 2;
    StartServers();
    // per address: the third from one address is closed, another address is served
    WireClient& a1 = Connect(LinkRole::Lobby, "127.0.0.2");
    WireClient& a2 = Connect(LinkRole::Lobby, "127.0.0.2");
    ASSERT_TRUE(Until([&] { return m_servers->ConnectionCount() == 2; }));
    WireClient& a3 = Connect(LinkRole::Lobby, "127.0.0.2");
    EXPECT_TRUE(Until([&] { return a3.Closed(); }));
    EXPECT_TRUE(LogHas("limit kind=connections-per-address role=lobby address=127.0.0.2"));
    WireClient& b1 = Connect(LinkRole::Lobby, "127.0.1.2");
    WireClient& b2 = Connect(LinkRole::Router, "127.0.2.2");
    WireClient& b3 = Connect(LinkRole::Proxy, "127.0.3.2");
    WireClient& b4 = Connect(LinkRole::Lobby, "127.0.4.2");
    ASSERT_TRUE(Until([&] { return m_servers->ConnectionCount() == 7; }));
    // in all: the seventh is closed, every one of the six still answers
    WireClient& over = Connect(LinkRole::Lobby, "127.0.5.2");
    EXPECT_TRUE(Until([&] { return over.Closed(); }));
    EXPECT_TRUE(LogHas("limit kind=connections role=lobby address=127.0.5.2"));
    for (WireClient* c : {&a1, &a2, &b1, &b4}) {
        c->SendBytes(LobbyRequest(1));
        Frame answer;
        EXPECT_TRUE(Answer(*c, LOBBY_MSG, answer));
    }
    EXPECT_TRUE(Handshake(b2));
    EXPECT_FALSE(b3.Closed());
}

TEST_F(ServerDefence, SilentSlowAndNeverLoggedInClientsAreDroppedOnTheDrivenClock) {
    m_config.loginMs = 1000;
    m_config.idleMs = 5000;
    m_config.keepAliveMs = 100000;
    StartServers();
    WireClient& talker = LoggedIn("Talker", "127.0.0.2");
    WireClient& dripper = LoggedIn("Dripper", "127.0.0.3");
    WireClient& anonymous = Connect(LinkRole::Router, "127.0.0.4");
    ASSERT_TRUE(Handshake(anonymous));
    ServerClockAdvance(1500);
    EXPECT_TRUE(Until([&] { return anonymous.Closed(); }));
    EXPECT_TRUE(LogHas("role=router address=127.0.0.4 reason=login-deadline"));
    // one byte a second keeps nobody alive; a whole message does
    Bytes message = WriteFrame(STILLALIVE, clDataList());
    for (int second = 0; second < 5; second++) {
        dripper.SendBytes({message[size_t(second)]});
        talker.SendBytes(message);
        ASSERT_TRUE(Until([&] { return dripper.Unsent() == 0 && talker.Unsent() == 0; }));
        for (int i = 0; i < 5; i++) m_servers->Step(0);
        ServerClockAdvance(1000);
    }
    talker.SendBytes(message);
    ASSERT_TRUE(Until([&] { return talker.Unsent() == 0; }));
    for (int i = 0; i < 5; i++) m_servers->Step(0);
    ServerClockAdvance(100);
    EXPECT_TRUE(Until([&] { return dripper.Closed(); }));
    EXPECT_TRUE(LogHas("address=127.0.0.3 reason=idle"));
    EXPECT_FALSE(talker.Closed());
    EXPECT_FALSE(LogHas("address=127.0.0.2 reason"));
}

TEST_F(ServerDefence, TheIdleLimitNeverDropsAClientWaitingForItsAnswer) {
    m_config.loginMs = 1000;
    m_config.idleMs = 2000;
    StartServers();
    WireClient& a = Connect(LinkRole::Router, "127.0.0.2");
    ASSERT_TRUE(Handshake(a));
    m_servers->HoldWorkers(true);
    a.SendNewUser("Patient", "secret-77");
    ASSERT_TRUE(Until([&] { return m_servers->InHand() == 1; }));
    ServerClockAdvance(10000);
    for (int i = 0; i < 50; i++) m_servers->Step(0);
    a.Pump();
    EXPECT_FALSE(a.Closed());
    m_servers->HoldWorkers(false);
    Frame answer;
    ASSERT_TRUE(Answer(a, NEWUSERREQUEST, answer));
    EXPECT_EQ(RouterCode(answer), 0u);
    // answered, it has the whole idle time again, and then it goes
    EXPECT_EQ(Login(a, "Patient", "secret-77"), 0u);
    ServerClockAdvance(2500);
    EXPECT_TRUE(Until([&] { return a.Closed(); }));
}

TEST_F(ServerDefence, WrongPasswordsAreSlowedThenLockedOutUntilTheLockoutEnds) {
    m_config.accountFailures = 3;
    m_config.freeFailures = 1;
    m_config.loginDelayMs = 1000;
    m_config.lockoutMs = 60000;
    StartServers();
    LoggedIn("Victim", "127.0.0.2");
    WireClient& guesser = Connect(LinkRole::Router, "127.0.0.3");
    ASSERT_TRUE(Handshake(guesser));
    EXPECT_EQ(Login(guesser, "Victim", "guess-1"), 15u); // the free one
    // the next waits 1 s, then 2 s, of the driven clock
    for (int64_t delay : {1000, 2000}) {
        guesser.SendLogin("Victim", "guess-2");
        ASSERT_TRUE(Until([&] { return m_servers->InHand() == 1; }));
        for (int i = 0; i < 20; i++) m_servers->Step(0);
        guesser.Pump();
        EXPECT_TRUE(guesser.Messages().empty()) << delay;
        ServerClockAdvance(delay);
        Frame answer;
        ASSERT_TRUE(Answer(guesser, LOGIN, answer));
        EXPECT_EQ(RouterCode(answer), 15u);
    }
    EXPECT_TRUE(LogHas("limit kind=lockout subject=account:victim"));
    // locked out: even the right password from another address, answered without a hash
    WireClient& owner = Connect(LinkRole::Router, "127.0.0.4");
    ASSERT_TRUE(Handshake(owner));
    uint64_t hashes = PasswordHashCalls();
    EXPECT_EQ(Login(owner, "Victim", "secret-77"), 512u);
    EXPECT_EQ(PasswordHashCalls(), hashes);
    ServerClockAdvance(60001);
    EXPECT_EQ(Login(owner, "Victim", "secret-77"), 0u);
}

TEST_F(ServerDefence, AnAddressGuessingManyNamesIsLockedOutAndAnOperatorLiftsIt) {
    m_config.addressFailures = 4;
    m_config.freeFailures = 100;
    StartServers();
    LoggedIn("Member", "127.0.0.2");
    WireClient& guesser = Connect(LinkRole::Router, "127.0.0.3");
    ASSERT_TRUE(Handshake(guesser));
    for (const char* name : {"Anna", "Bert", "Cleo", "Dirk"}) EXPECT_EQ(Login(guesser, name, "guess-1"), 4u);
    EXPECT_EQ(Login(guesser, "Member", "secret-77"), 512u);
    WireClient& elsewhere = Connect(LinkRole::Router, "127.0.0.4");
    ASSERT_TRUE(Handshake(elsewhere));
    EXPECT_EQ(Login(elsewhere, "Member", "secret-77"), 0u);
    std::string out;
    std::string db = m_config.database;
    std::vector<std::string> words = {"admin", "--db", db, "unlock-address", "127.0.0.3"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    EXPECT_EQ(RunAdmin(int(argv.size()), argv.data(), out), 0) << out;
    EXPECT_EQ(Login(guesser, "Member", "secret-77"), 0u);
}

TEST_F(ServerDefence, AccountsMadeFromOneAddressAreCappedForAWhile) {
    m_config.accountsPerAddress = 3;
    m_config.accountWindowMs = 3600000;
    StartServers();
    WireClient& maker = Connect(LinkRole::Router, "127.0.0.2");
    ASSERT_TRUE(Handshake(maker));
    for (const char* name : {"First", "Second", "Third"}) EXPECT_EQ(NewUser(maker, name, "secret-77"), 0u);
    EXPECT_EQ(NewUser(maker, "Fourth", "secret-77"), 100u);
    EXPECT_TRUE(LogHas("limit kind=accounts-per-address address=127.0.0.2"));
    WireClient& other = Connect(LinkRole::Router, "127.0.0.3");
    ASSERT_TRUE(Handshake(other));
    EXPECT_EQ(NewUser(other, "Fourth", "secret-77"), 0u);
    ServerClockAdvance(3600001);
    EXPECT_EQ(NewUser(maker, "Fifth", "secret-77"), 0u);
}

TEST_F(ServerDefence, AnUnknownNameCostsOneHashLikeAKnownOne) {
    StartServers();
    WireClient& c = LoggedIn("Known", "127.0.0.2");
    struct Case {
        const char* name;
        uint32_t code;
    } cases[] = {{"Unknown", 4}, {"Known", 15}, {"Nobody-else", 4}};
    for (const Case& k : cases) {
        uint64_t before = PasswordHashCalls();
        EXPECT_EQ(Login(c, k.name, "not-the-one"), k.code) << k.name;
        EXPECT_EQ(PasswordHashCalls() - before, 1u) << k.name;
    }
}

// A peer message whose stated length is not its block's, or is malformed, stops at the router:
// the player named never receives it, while a true one goes through as it was written.
TEST_F(ServerDefence, APeerMessageThatLiesAboutItsLengthStopsAtTheRouter) {
    StartServers();
    WireClient& ann = LoggedIn("Annette", "127.0.0.2");
    WireClient& bob = LoggedIn("Bobby", "127.0.0.3");
    auto message = [](const char* to, const Bytes& stated, const std::string& block) {
        clDataList body, data;
        body.AddString(to);
        data.AddBinary(stated.data(), stated.size());
        data.AddBinary(reinterpret_cast<const uint8_t*>(block.data()), block.size());
        body.AddList(data);
        return body;
    };
    ann.SendMessage(PEERMSG, message("Bobby", {9, 0, 0, 0}, "short"));  // longer than its block
    ann.SendMessage(PEERMSG, message("Bobby", {1, 0, 0, 0}, "long"));   // shorter
    ann.SendMessage(PEERMSG, message("Bobby", {0, 0, 0, 0x80}, "big")); // a length to allocate
    ann.SendMessage(PEERMSG, message("Bobby", {4, 0, 0}, "four"));      // a length of three bytes
    ann.SendMessage(PEERMSG, message("Bobby", {5, 0, 0, 0}, "truth"));
    Frame relayed;
    ASSERT_TRUE(Answer(bob, PEERMSG, relayed));
    const char* sender = nullptr;
    clDataList* data = nullptr;
    const clDataBin *stated = nullptr, *block = nullptr;
    ASSERT_TRUE(relayed.body.GetStringItem(0, sender) && relayed.body.GetListItem(1, data) &&
                data->GetBinaryItem(0, stated) && data->GetBinaryItem(1, block));
    EXPECT_STREQ(sender, "Annette");
    EXPECT_EQ(Bytes(stated->begin(), stated->end()), (Bytes{5, 0, 0, 0}));
    EXPECT_EQ(std::string(block->begin(), block->end()), "truth");
    EXPECT_FALSE(bob.Take(PEERMSG, relayed)); // the four lies came before it and went nowhere
    size_t refused = 0;
    for (const std::string& line : m_log) refused += line.find("kind=peer-message") != std::string::npos;
    EXPECT_EQ(refused, 4u);
}


// The chat gateway's own link to the IRC server is none of its clients: a chat link that ends
// gives back its one place, in all and for its address, however many come and go after it.
TEST_F(ServerDefence, AChatLinkThatEndsGivesBackItsOnePlaceAndNoMore) {
    // the IRC server: a listener that takes the gateway's links and is told their lines
    int ircd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(ircd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(ircd, 4), 0);
    ASSERT_EQ(getsockname(ircd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    m_config.chat.enabled = true;
    m_config.ircd = {"127.0.0.1", ntohs(address.sin_port), true};
    m_config.maxPerAddress = 2; // the lobby server's side of the router's watch, and one more
    StartServers();
    ASSERT_TRUE(Until([&] { return LogHas("role=lobby address=127.0.0.1"); })) << "the router's watch";
    const size_t before = m_servers->ConnectionCount();
    SessionCipher cipher;
    cipher.SetKey(CurrentServiceKeys().linkKey, 16);
    auto frame = [&](const std::string& lines) {
        Bytes body = cipher.Encrypt(Bytes(lines.begin(), lines.end()));
        Bytes out = {uint8_t(body.size() >> 8), uint8_t(body.size())};
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    auto ended = [&](const std::string& role) {
        size_t n = 0;
        for (const std::string& line : m_log)
            n += line.find(" close ") != std::string::npos && line.find(" role=" + role + " ") != std::string::npos;
        return n;
    };
    for (size_t session = 1; session <= 3; session++) {
        int chat = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in gateway = address;
        gateway.sin_port = htons(m_servers->Config().chat.port);
        ASSERT_EQ(connect(chat, reinterpret_cast<sockaddr*>(&gateway), sizeof gateway), 0) << session;
        fcntl(chat, F_SETFL, fcntl(chat, F_GETFL) | O_NONBLOCK);
        Bytes hello = frame("NICK :Ann\r\nUSER LEXADORE2 +i 0 :Ann\r\n");
        ASSERT_EQ(send(chat, hello.data(), hello.size(), 0), ssize_t(hello.size()));
        // the challenge, one frame
        Bytes in;
        std::string line;
        ASSERT_TRUE(Until([&] {
            uint8_t chunk[512];
            ssize_t n = recv(chat, chunk, sizeof chunk, 0);
            if (n > 0) in.insert(in.end(), chunk, chunk + n);
            if (in.size() < 2 || in.size() < 2 + (size_t(in[0]) << 8 | in[1])) return false;
            Bytes plain;
            if (!cipher.Decrypt(in.data() + 2, size_t(in[0]) << 8 | in[1], plain)) return false;
            line.assign(plain.begin(), plain.end());
            return true;
        })) << "session " << session << " is challenged";
        ASSERT_EQ(line.rfind("AUTH ", 0), 0u) << line;
        char answer[256];
        BuildAuthResponse("Ann", "LEXADORE2", uint32_t(std::stoul(line.substr(5))), answer, sizeof answer);
        Bytes iam = frame("IAM :" + std::string(answer) + "\r\n");
        ASSERT_EQ(send(chat, iam.data(), iam.size(), 0), ssize_t(iam.size()));
        int upstream = -1;
        ASSERT_TRUE(Until([&] { return (upstream = accept4(ircd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; }))
            << "the gateway's link to the IRC server";
        EXPECT_EQ(m_servers->ConnectionCount(), before + 1) << "the chat link alone, session " << session;
        close(chat);
        EXPECT_TRUE(Until([&] { return ended("ircd") == session; })) << "its link to the IRC server ends";
        EXPECT_EQ(ended("chat"), session);
        EXPECT_EQ(m_servers->ConnectionCount(), before) << "after session " << session;
        close(upstream);
    }
    close(ircd);
}

} // namespace
