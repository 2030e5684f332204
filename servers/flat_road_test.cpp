// The login road driven by the flat calls alone, as the front end drives it: the pumps in its
// order, every callback one recorder line; an account, a wrong password, the login and the move to
// the wait module with its second handshake, friends, the lobby, the ladder's getters, and a server
// that goes.
#include "online_sdk/chat_library.h"
#include "online_sdk/flat_calls.h"
#include "online_sdk/recorder_test_support.h"
#include "servers/road_support.h"

namespace {

class FlatServices : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(m_servers.Start());
        g_lines.clear();
        ASSERT_TRUE(pwClientCreate());
        ASSERT_TRUE(pwServicesReserved(nullptr));
        pwLoginSetRouterResultCB([](uint8_t s, int32_t e) { Record("login", s, e); });
        pwLoginSetAccountCreationResultCB([](uint8_t s, int32_t e) { Record("account", s, e); });
        pwLoginSetJoinWaitModuleResultCB([](uint8_t s, const char* address, int32_t port, int32_t e) {
            s_waitPort = uint16_t(port);
            Record("joinwait", s, address, e);
        });
        pwLoginSetLoginWaitModuleResultCB([](uint8_t s, int32_t e) { Record("waitlogin", s, e); });
        pwLoginSetDisconnectionCB([] { Record("lost"); });
        pwFriendsSetLoginResultCB([](uint8_t s, int32_t e) { Record("friends", s, e); });
        pwLobbySetLoginReplyCB([](uint8_t s, int32_t e) { Record("lobby", s, e); });
        pwLobbySetNewLobbyCB([](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t,
                                uint16_t, const char*, const char*, const char*, const uint8_t*, int32_t,
                                int32_t, int32_t, int32_t) { Record("room", name, group, server); });
        pwLadderSetQueryResultCB([](uint8_t s, int32_t e, int32_t id) { Record("ladder", s, e, id); });
    }
    void TearDown() override {
        pwClientDestroy();
        RoadTest::TearDown();
    }
    // The worker's pumps, in the front end's order, until a line of that word comes.
    std::string Wait(const std::string& word) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < end) {
            for (auto it = g_lines.begin(); it != g_lines.end(); ++it)
                if (it->rfind(word, 0) == 0) {
                    std::string line = *it;
                    g_lines.erase(it);
                    return line;
                }
            pwLoginPoll(500, 800);
            pwIrcPoll();
            pwFriendsPoll(500, 800);
            pwLobbyPoll(500, 800);
            pwLadderPoll(500, 800);
            pwPersistentPoll(500, 800);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return "";
    }
    ServerProcess m_servers;
    static inline uint16_t s_waitPort = 0;
};

TEST_F(FlatServices, TheLoginRoadAndTheServicesThroughTheFlatCalls) {
    ASSERT_TRUE(pwLoginConnectRouter("127.0.0.1", m_servers.Port("router")));
    ASSERT_TRUE(pwLoginCreateAccount(kRoadVersion, "Ann", "flat-road-7", "a", "b", "c", "d"));
    EXPECT_EQ(Wait("account"), "account 38 0");
    ASSERT_TRUE(pwLoginLogin("Ann", "wrong-pass", kRoadVersion, false));
    EXPECT_EQ(Wait("login"), "login 39 15");
    ASSERT_TRUE(pwLoginLogin("Ann", "flat-road-7", kRoadVersion, false));
    EXPECT_EQ(Wait("login"), "login 38 0");
    ASSERT_TRUE(pwLoginJoinWaitModule());
    EXPECT_EQ(Wait("joinwait"), "joinwait 38 127.0.0.1 0");
    EXPECT_EQ(s_waitPort, m_servers.Port("wait-module"));
    ASSERT_TRUE(pwLoginConnectRouter("127.0.0.1", s_waitPort)); // in place, a second handshake
    ASSERT_TRUE(pwLoginLoginWaitModule("Ann"));
    EXPECT_EQ(Wait("waitlogin"), "waitlogin 38 0");

    ASSERT_TRUE(pwFriendsConnect(0, 0));
    EXPECT_EQ(Wait("friends"), "friends 38 0");
    ASSERT_TRUE(pwLobbyConnect("LEXADORE2005", 1, 0));
    EXPECT_EQ(Wait("lobby"), "lobby 38 0");
    EXPECT_EQ(Wait("room"), "room Room 1 101 1");

    ASSERT_TRUE(pwServicesInit("ladder", 0, 1));
    int32_t id = pwLadderQuery();
    EXPECT_EQ(Wait("ladder"), "ladder 38 0 " + std::to_string(id));
    int32_t status = -1, rows = -1;
    EXPECT_TRUE(pwLadderGetResultStatus(id, &status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(pwLadderGetRowCount(id, &rows));
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(pwLadderSelectRow(id, 0));
    EXPECT_TRUE(pwLadderFreeResults(id));
    EXPECT_FALSE(pwLadderGetRowCount(id, &rows));

    // the servers go: one disconnection, the pumps false from then on
    m_servers.Kill(SIGKILL);
    EXPECT_EQ(Wait("lost"), "lost");
    EXPECT_FALSE(pwLoginPoll(500, 800));
    EXPECT_FALSE(pwFriendsPoll(500, 800));
    EXPECT_EQ(Wait("lost"), "");
}

} // namespace
