// Faults on the road: a relay that delays, drops, cuts, replays and inserts garbage; a server
// killed and started again; a captured login replayed on a new connection.
#include "servers/fault_relay.h"
#include "servers/road_support.h"

namespace {

class RoadFaults : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(m_servers.Start());
        RoadClient owner("Owner");
        ASSERT_TRUE(owner.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
        ASSERT_EQ(owner.CreateAccount("keys-of-7"), 0u);
    }
    ServerProcess m_servers;
};

// Whatever the relay does, the client ends logged in or reports a lost or refused road, and never
// reads out of bounds (the sanitizers watch). A delay alone always lets the road through.
TEST_F(RoadFaults, TheClientSurvivesEveryFaultOfTheRelay) {
    struct Case {
        const char* name;
        Fault fault;
        int percent;
    } cases[] = {
        {"delay", Fault::Delay, 60},
        {"drop", Fault::Drop, 30},
        {"cut and close", Fault::CutAndClose, 30},
        {"replay", Fault::Replay, 40},
        {"garbage", Fault::Garbage, 40},
    };
    for (const Case& c : cases) {
        int done = 0, faults = 0;
        for (unsigned seed = 1; seed <= 6; seed++) {
            FaultRelay relay(m_servers.Port("router"), c.fault, seed, c.percent);
            RoadClient client("Owner");
            client.SetReplyLimit(c.fault == Fault::Delay ? 8000 : 250);
            ClockSetWaitGrace(300);
            bool connected = client.Client().ConnectRouter("127.0.0.1", relay.Port());
            bool loggedIn = connected && client.Login("keys-of-7") == 0;
            ClockSetWaitGrace(5000);
            if (c.fault == Fault::Delay) {
                EXPECT_TRUE(loggedIn) << c.name << " seed " << seed;
            }
            if (loggedIn) done++;
            // a road that did not go through leaves the client able to tell: no live router or no answer
            client.Pump();
            faults += relay.FaultsDone();
        }
        EXPECT_GT(faults, 0) << c.name; // the relay did strike
        if (c.fault == Fault::Delay) {
            EXPECT_EQ(done, 6);
        }
    }
}

TEST_F(RoadFaults, AKilledServerStartedAgainKeepsItsAccounts) {
    RoadClient first("Owner");
    ASSERT_TRUE(first.FullLogin("127.0.0.1", m_servers.Port("router"), "keys-of-7"));
    RoadClient newcomer("Newcomer");
    ASSERT_TRUE(newcomer.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
    ASSERT_EQ(newcomer.CreateAccount("another-7"), 0u);

    m_servers.Kill(SIGKILL);
    EXPECT_TRUE(first.PumpUntil([&] { return first.RouterLost() > 0; }));
    EXPECT_EQ(first.RouterLost(), 1);
    EXPECT_FALSE(first.Client().RouterConnected());
    first.Pump();
    EXPECT_EQ(first.RouterLost(), 1); // reported once

    ASSERT_TRUE(m_servers.Start());
    EXPECT_TRUE(first.FullLogin("127.0.0.1", m_servers.Port("router"), "keys-of-7"));
    RoadClient again("Newcomer");
    ASSERT_TRUE(again.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
    EXPECT_EQ(again.Login("another-7"), 0u);
}

TEST_F(RoadFaults, ACapturedLoginReplayedOnANewConnectionDoesNotLogIn) {
    FaultRelay relay(m_servers.Port("router"), Fault::None, 1, 0);
    RoadClient victim("Owner");
    ASSERT_TRUE(victim.Client().ConnectRouter("127.0.0.1", relay.Port()));
    ASSERT_EQ(victim.Login("keys-of-7"), 0u);
    ByteString captured;
    for (const ByteString& m : relay.ClientMessages())
        if (m.size() > PWHEADERSIZE && HeaderClass(m.data()) == kClassEncrypted &&
            HeaderType(m.data()) == LOGIN)
            captured = m;
    ASSERT_FALSE(captured.empty());

    for (bool handshake : {true, false}) {
        CConnection attacker;
        ASSERT_TRUE(attacker.Connect("127.0.0.1", m_servers.Port("router"), kRouterRouting, 30, 0, 0));
        if (handshake) {
            ASSERT_TRUE(attacker.Element()->InitializeSecureTransmission());
        }
        ASSERT_TRUE(attacker.Element()->Stream()->Send(captured.data(), uint32_t(captured.size())));
        bool alive = true, answered = false;
        for (int i = 0; i < 4000 && alive && !answered; i++) {
            alive = attacker.IsAlive();
            std::unique_ptr<CCurMessage> reply(attacker.NextMessage());
            answered = reply && reply->m_type == PWSUCCESS;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_FALSE(answered) << handshake;
        EXPECT_FALSE(alive) << handshake; // the server ends a connection it cannot read
    }
}

} // namespace
