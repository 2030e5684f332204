// The router's friends service on the road: friends and ignored players kept in the store, the
// answers and pushes each request brings, pages with their time stamps, presence, the player
// information and the system page.
#include "servers/road_support.h"

#include <sqlite3.h>

namespace {

class FriendsRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(m_servers.Start({"--system-page", "2:Maintenance at noon"}));
        RoadClient setup("Setup");
        ASSERT_TRUE(setup.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
        for (const char* name : {"Ann", "Bob", "Eve"}) ASSERT_EQ(setup.CreateAccount("friendly-7", name), 0u);
    }
    bool LogIn(RoadClient& client) {
        return client.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")) &&
               client.Login("friendly-7") == 0 && client.Client().FriendsConnect(0, 0) &&
               client.Take("friends") == "friends 38 0";
    }
    ServerProcess m_servers;
};

TEST_F(FriendsRoad, RequestsAnswersAndPushes) {
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(LogIn(ann));
    EXPECT_EQ(ann.Take("page"), "page 2 Maintenance at noon");
    ASSERT_TRUE(LogIn(bob));

    ASSERT_TRUE(ann.Client().Friends().AddFriend("Bob", "0", 0));
    EXPECT_EQ(ann.Take("add"), "add 38 0 Bob");
    EXPECT_EQ(ann.Take("friend"), "friend Bob 1"); // online
    ASSERT_TRUE(ann.Client().Friends().AddFriend("Bob", "0", 0));
    EXPECT_EQ(ann.Take("add"), "add 39 13 "); // already a friend
    ASSERT_TRUE(ann.Client().Friends().AddFriend("Nobody", "0", 0));
    EXPECT_EQ(ann.Take("add"), "add 39 4 ");

    // a page reaches Bob with a 13-digit stamp; one to a player who ignores the sender does not
    ASSERT_TRUE(ann.Client().Friends().PagePlayer("Bob", "hello Bob"));
    EXPECT_EQ(ann.Take("paged"), "paged 38 0 Bob");
    std::string pager = bob.Take("pager");
    ASSERT_EQ(pager.size(), std::string("pager Ann 1234567890123 hello Bob").size()) << pager;
    EXPECT_EQ(pager.substr(0, 10), "pager Ann ");
    EXPECT_EQ(pager.find_first_not_of("0123456789", 10), 23u);
    EXPECT_EQ(pager.substr(23), " hello Bob");
    EXPECT_EQ(bob.Client().Friends().IgnorePlayer("Ann"), kFriendsOk);
    EXPECT_EQ(bob.Take("ignore"), "ignore 02250000 Ann");
    ASSERT_TRUE(ann.Client().Friends().PagePlayer("Bob", "again"));
    EXPECT_EQ(ann.Take("paged"), "paged 39 4 Bob");
    EXPECT_EQ(bob.Client().Friends().IgnorePlayer("Ann"), kFriendsOk);
    EXPECT_EQ(bob.Take("ignore"), "ignore 82256221 Ann"); // already ignored: code 13
    EXPECT_EQ(bob.Client().Friends().IgnorePlayer("Bob"), kFriendsOk);
    EXPECT_EQ(bob.Take("ignore"), "ignore 8225621a Bob"); // oneself: code 14
    EXPECT_EQ(bob.Client().Friends().IgnorePlayer("Eve"), kFriendsOk);
    EXPECT_EQ(bob.Take("ignore"), "ignore 02250000 Eve");
    EXPECT_EQ(bob.Client().Friends().ListIgnoredPlayers(), kFriendsOk);
    EXPECT_EQ(bob.Take("ignore-list"), "ignore-list 02250000");
    EXPECT_EQ(bob.Take("ignored"), "ignored Ann");
    EXPECT_EQ(bob.Take("ignored"), "ignored Eve");
    EXPECT_EQ(bob.Client().Friends().UnignorePlayer("Eve"), kFriendsOk);
    EXPECT_EQ(bob.Take("unignore"), "unignore 02250000 Eve");

    // the player information
    ASSERT_TRUE(ann.Client().Login().GetPlayerInfo("Bob"));
    // the player-information text, the client's chat nick, is the player's own name; then the
    // country, the ratings and the presence
    EXPECT_EQ(ann.Take("info"), "info 38 0 Bob Bob  1500 1500 online");
    ASSERT_TRUE(ann.Client().Login().GetPlayerInfo("Nobody"));
    EXPECT_EQ(ann.Take("info"), "info 39 4      ");

    // Bob goes: Ann hears it; the lists stay in the store for the next run
    bob.Client().DisconnectRouter();
    bob.Pump();
    EXPECT_EQ(ann.Take("friend"), "friend Bob 0");
    ASSERT_TRUE(ann.Client().Friends().DelFriend("Bob"));
    EXPECT_EQ(ann.Take("del"), "del 38 0 Bob");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_servers.Database().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT owner, name FROM ignores ORDER BY name", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "Bob");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "Ann");
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A peer message goes through the router to each connection of the player named, as the sender
// wrote it; one whose stated length is not its block's own is dropped there, and a player who
// ignores the sender gets none.
TEST_F(FriendsRoad, PeerMessagesAreRelayedOnlyWhenTheirLengthIsTrue) {
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(LogIn(ann));
    ASSERT_TRUE(LogIn(bob));
    auto send = [&](const char* to, uint32_t stated, const std::string& block) {
        clDataList message, data;
        message.AddString(to);
        uint8_t length[4] = {uint8_t(stated), uint8_t(stated >> 8), uint8_t(stated >> 16),
                             uint8_t(stated >> 24)};
        data.AddBinary(length, 4);
        data.AddBinary(reinterpret_cast<const uint8_t*>(block.data()), block.size());
        message.AddList(data);
        return ann.Client().Router()->Send(PEERMSG, 1, &message);
    };
    ASSERT_TRUE(send("Bob", 5, "hello"));
    ann.Pump();
    EXPECT_EQ(bob.Take("peer"), "peer Ann 5 hello");
    ASSERT_TRUE(send("Bob", 9, "lies"));       // longer than its block
    ASSERT_TRUE(send("Bob", 1u << 31, "big")); // a length no allocation should see
    ASSERT_TRUE(send("Bob", 3, "bye"));
    ann.Pump();
    EXPECT_EQ(bob.Take("peer"), "peer Ann 3 bye"); // the two lies came to nothing
    EXPECT_EQ(bob.Client().Friends().IgnorePlayer("Ann"), kFriendsOk);
    EXPECT_EQ(bob.Take("ignore"), "ignore 02250000 Ann");
    ASSERT_TRUE(send("Bob", 2, "hi"));
    ASSERT_TRUE(send("Ann", 4, "self")); // the sender's own other connections only: none here
    ann.Pump();
    EXPECT_EQ(bob.Take("peer", 300), "");
    EXPECT_EQ(ann.Take("peer", 300), "");
}

} // namespace
