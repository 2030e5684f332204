// Rated games on the road: a room joined, a game created with its settings, joined, its match
// started, both results submitted and settled into the ratings (against an independent Python
// model), the ladder showing them, the match kept in the store, settled; disagreeing and missing
// submissions, whose match goes.
#include "servers/road_support.h"
#include "servers/store_query_test_support.h"

namespace {

class MatchRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(m_servers.Start({"--match-ms", m_matchMs}));
        RoadClient setup("Setup");
        ASSERT_TRUE(setup.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")));
        for (const char* name : {"Ann", "Bob"}) ASSERT_EQ(setup.CreateAccount("rated-key7", name), 0u);
    }
    // Logged in, in the lobby and in room 101 of lobby server 1.
    bool InRoom(RoadClient& client) {
        return client.Client().ConnectRouter("127.0.0.1", m_servers.Port("router")) &&
               client.Login("rated-key7") == 0 && client.Client().LobbyConnect("LEXADORE2005", 1, 0) &&
               client.Code("lobby-login") == 0 && !client.Take("new-lobby").empty() &&
               client.Client().Lobby().JoinRoom(101, 1, "", false, "1.0", 0x1C0) &&
               client.Take("join-room").rfind("join-room 38 0 101 1", 0) == 0;
    }
    // Ann's game, created and joined by Bob (unless told not to): its group.
    int32_t Game(RoadClient& ann, RoadClient& bob, bool join = true) {
        ann.Lines().clear(); // the room's own news
        bob.Lines().clear();
        uint8_t settings[32] = {};
        settings[31] = 77;
        if (!ann.Client().Lobby().CreateRoom(101, 1, "Partie", "LEXADORE2005", 5, 2, 0, settings, 32, nullptr,
                                             0, "", "", "1.0"))
            return 0;
        std::istringstream created(ann.Take("created"));
        std::string word;
        unsigned s = 0;
        int32_t e = 0, group = 0;
        if (!(created >> word >> s >> e >> group) || s != PWSUCCESS) return 0;
        std::string seen = bob.Take("new-game");

        // the 32-byte block and the creator's address as the server saw it
        if (seen != "new-game " + std::to_string(group) + " 1 Ann 32 77 127.0.0.1 Partie") return 0;
        if (!join) return group;
        if (!bob.Client().Lobby().JoinRoom(group, 1, "", false, "1.0", 0xC0)) return -1;
        if (bob.Take("join-room").rfind("join-room 38 0 " + std::to_string(group), 0) != 0) return -2;
        if (!Seen(ann, "member", "member Bob " + std::to_string(group))) return -3;
        return group;
    }
    // The line, skipping others that start with the same word.
    static bool Seen(RoadClient& client, const std::string& word, const std::string& line) {
        for (std::string got = client.Take(word); !got.empty(); got = client.Take(word))
            if (got == line) return true;
        return false;
    }
    int32_t StartMatch(RoadClient& ann, RoadClient& bob, int32_t group) {
        if (!ann.Client().Lobby().StartMatch(group, 1, 1)) return 0;
        if (ann.Take("match-start") != "match-start 38 0 " + std::to_string(group)) return 0;
        std::string mine = ann.Take("match-started"), theirs = bob.Take("match-started");
        if (mine != theirs || mine.empty()) return 0;
        return std::stoi(mine.substr(mine.rfind(' ') + 1));
    }
    bool Submit(RoadClient& client, int32_t group, int32_t match, int annScore, int bobScore) {
        clMatchResults results(match);
        for (uint32_t i = 0; i < 5; i++) {
            results.AddResult("Ann", i, i == 0 ? annScore : int32_t(i));
            results.AddResult("Bob", i, i == 0 ? bobScore : int32_t(i));
        }
        clDataList list;
        results.ToList(list);
        return client.Client().Lobby().SubmitMatchResults(group, 1, list) &&
               client.Take("submitted") == "submitted 38 0 " + std::to_string(group);
    }
    static std::string Model(const std::string& players) {
        std::vector<std::string> args = {"python3", LEXADORE_SOURCE_DIR "/servers/elo_model.py", "32"};
        std::istringstream words(players);
        for (std::string w; words >> w;) args.push_back(w);
        std::string out;
        RunWithInput(args, "", out);
        return out;
    }
    // The match's row as the store keeps it: -1 gone, else its settled mark; and its submissions.
    int64_t Settled(int32_t match) {
        return StoreCount(m_servers.Database(),
                     "SELECT coalesce(max(settled), -1) FROM matches WHERE match = " + std::to_string(match));
    }
    int64_t Submitted(int32_t match) {
        return StoreCount(m_servers.Database(),
                     "SELECT count(*) FROM submissions WHERE match = " + std::to_string(match));
    }
    ServerProcess m_servers;
    // Long enough that both submissions always arrive first on a loaded machine; the time-out
    // test shortens it.
    std::string m_matchMs = "60000";
};

// Matches that time out soon, for the missing submission.
class MatchTimeOut : public MatchRoad {
protected:
    MatchTimeOut() { m_matchMs = "5000"; }
};

// Matches whose results wait long enough for a restart.
class MatchRestart : public MatchRoad {
protected:
    MatchRestart() { m_matchMs = "60000"; }
    // Ann and Bob in a game of the room, its match started and Ann's result submitted.
    void MatchWithAnnsResult(RoadClient& ann, RoadClient& bob, int32_t* group, int32_t* match) {
        ASSERT_TRUE(InRoom(ann));
        ASSERT_TRUE(InRoom(bob));
        *group = Game(ann, bob);
        ASSERT_LT(*group, 0);
        *match = StartMatch(ann, bob, *group);
        ASSERT_NE(*match, 0);
        ASSERT_TRUE(Submit(ann, *group, *match, 400, 350));
    }
};

TEST_F(MatchRoad, TwoRatedGamesMoveTheRatingsAsTheModelDoes) {
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(InRoom(ann));
    ASSERT_TRUE(InRoom(bob));
    int32_t group = Game(ann, bob);
    ASSERT_NE(group, 0);
    ASSERT_TRUE(ann.Client().Lobby().GroupOnly(LB_GAMESTART, group, 1));
    ann.Pump(); // the request leaves with the connection's next poll
    // both addresses of the creator: as the server saw it, and its own of its lobby-server login
    EXPECT_EQ(bob.Take("started"), "started " + std::to_string(group) + " 32 127.0.0.1 " +
                                       std::string(ann.Client().LocalAddress()));

    std::string expected[2] = {Model("Ann:1500:400 Bob:1500:350"), ""};
    int annRating = 0, bobRating = 0;
    for (int game = 0; game < 2; game++) {
        int32_t match = StartMatch(ann, bob, group);
        ASSERT_NE(match, 0);
        int annScore = game == 0 ? 400 : 300, bobScore = game == 0 ? 350 : 310;
        ASSERT_TRUE(Submit(ann, group, match, annScore, bobScore));
        ASSERT_TRUE(Submit(bob, group, match, annScore, bobScore));
        std::string final = ann.Take("final");
        EXPECT_EQ(final, bob.Take("final"));
        std::istringstream model(expected[game]);
        std::string name;
        int annDelta = 0, bobDelta = 0;
        model >> name >> annDelta >> annRating >> name >> bobDelta >> bobRating;
        EXPECT_EQ(final, "final " + std::to_string(group) + " 38 0 Ann:" + std::to_string(annDelta) + "," +
                             std::to_string(annRating) + "," + std::to_string(game + 1) +
                             " Bob:" + std::to_string(bobDelta) + "," + std::to_string(bobRating) + "," +
                             std::to_string(game + 1));
        // the rated match stays in the store, settled, with both submissions
        EXPECT_EQ(Settled(match), 1);
        EXPECT_EQ(Submitted(match), 2);
        if (game == 0)
            expected[1] =
                Model("Ann:" + std::to_string(annRating) + ":300 Bob:" + std::to_string(bobRating) + ":310");
    }

    // the ladder (the room's language, French: 1) shows the new ratings and games, from the store
    ASSERT_TRUE(ann.Client().ServicesInit("ladder", 1, 1));
    int32_t id = ann.Client().Services().LadderQuery();
    EXPECT_EQ(ann.Take("ladder"), "ladder 38 0 " + std::to_string(id));
    CLadderResults* results = ann.Client().Services().Results(id);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->m_rows.size(), 2u);
    std::map<std::string, std::pair<int32_t, int32_t>> seen;
    for (int32_t row = 0; row < 2; row++) {
        results->m_selected = row;
        char alias[kLadderTextMax + 1];
        int32_t rating = 0, games = 0;
        results->GetFieldText("ALIAS", alias, sizeof alias);
        results->GetFieldInt("RATING", rating);
        results->GetFieldInt("NUM_GAME", games);
        seen[alias] = {rating, games};
    }
    EXPECT_EQ(seen["Ann"], std::make_pair(int32_t(annRating), int32_t(2)));
    EXPECT_EQ(seen["Bob"], std::make_pair(int32_t(bobRating), int32_t(2)));
}

TEST_F(MatchTimeOut, DisagreeingOrMissingSubmissionsSettleNothing) {
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(InRoom(ann));
    ASSERT_TRUE(InRoom(bob));
    int32_t group = Game(ann, bob);
    ASSERT_NE(group, 0);
    int32_t match = StartMatch(ann, bob, group);
    ASSERT_TRUE(Submit(ann, group, match, 400, 350));
    ASSERT_TRUE(Submit(bob, group, match, 350, 400));
    EXPECT_EQ(ann.Take("final"), "final " + std::to_string(group) + " 39 66");
    // a failed match goes from the store with its submissions
    EXPECT_EQ(Settled(match), -1);
    EXPECT_EQ(Submitted(match), 0);
    match = StartMatch(ann, bob, group);
    ASSERT_TRUE(Submit(ann, group, match, 400, 350));
    EXPECT_EQ(Settled(match), 0);
    EXPECT_EQ(Submitted(match), 1);
    // Bob says nothing: the match times out
    EXPECT_EQ(ann.Take("final", 30000), "final " + std::to_string(group) + " 39 67");
    EXPECT_EQ(Settled(match), -1);
    EXPECT_EQ(Submitted(match), 0);
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT count(*) FROM ratings"), 0);
}

// A host alone in its game plays a match of one player: it rates nothing and goes from the store.
TEST_F(MatchRoad, AMatchOfOnePlayerRatesNothingAndGoes) {
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(InRoom(ann));
    ASSERT_TRUE(InRoom(bob));
    int32_t group = Game(ann, bob, false);
    ASSERT_LT(group, 0);
    ASSERT_TRUE(ann.Client().Lobby().StartMatch(group, 1, 1));
    ASSERT_EQ(ann.Take("match-start"), "match-start 38 0 " + std::to_string(group));
    std::string started = ann.Take("match-started");
    ASSERT_FALSE(started.empty());
    int32_t match = std::stoi(started.substr(started.rfind(' ') + 1));
    clMatchResults results(match);
    for (uint32_t i = 0; i < 5; i++) results.AddResult("Ann", i, i == 0 ? 400 : int32_t(i));
    clDataList list;
    results.ToList(list);
    ASSERT_TRUE(ann.Client().Lobby().SubmitMatchResults(group, 1, list));
    EXPECT_EQ(ann.Take("submitted"), "submitted 38 0 " + std::to_string(group));
    EXPECT_EQ(ann.Take("final"), "final " + std::to_string(group) + " 39 66");
    EXPECT_EQ(Settled(match), -1);
    EXPECT_EQ(Submitted(match), 0);
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT count(*) FROM ratings"), 0);
}

// The host sends a member away; the room's information and a player's groups.
TEST_F(MatchRoad, KicksGroupInformationAndAPlayersGroups) {
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(InRoom(ann));
    ASSERT_TRUE(InRoom(bob));
    int32_t group = Game(ann, bob);
    ASSERT_LT(group, 0) << "a game's id is negative, a room's positive";
    std::string g = std::to_string(group);
    ASSERT_TRUE(bob.Client().Lobby().GetPlayerGroups("Bob"));
    std::vector<std::string> groups = {bob.Take("groups"), bob.Take("groups"), bob.Take("groups")};
    EXPECT_EQ(groups, (std::vector<std::string>{"groups Bob 0 101", "groups Bob 0 " + g, "groups Bob 0 0"}));
    ASSERT_TRUE(bob.Client().Lobby().KickPlayer(group, 1, "Ann", "")); // not the host: refused
    EXPECT_TRUE(bob.Take("kick").rfind("kick 39", 0) == 0);
    ASSERT_TRUE(ann.Client().Lobby().KickPlayer(group, 1, "Bob", "bye"));
    EXPECT_EQ(ann.Take("kick"), "kick 38 0 Bob " + g + " 1");
    EXPECT_EQ(bob.Take("kicked-out"), "kicked-out " + g + " bye");
    EXPECT_TRUE(Seen(ann, "left", "left Bob " + g));
    ASSERT_TRUE(bob.Client().Lobby().GetGroupInfo(101, 1, 0x40));
    EXPECT_EQ(bob.Take("room-info"), "room-info 101 1 2 Room 1");
}

// The servers stopped by SIGTERM between the two players' submissions and started again on the
// same file: the second submission settles the match, and both players hear the ratings.
TEST_F(MatchRestart, AMatchSubmittedBeforeARestartIsSettledAfterIt) {
    int32_t group = 0, match = 0;
    {
        RoadClient ann("Ann"), bob("Bob");
        ASSERT_NO_FATAL_FAILURE(MatchWithAnnsResult(ann, bob, &group, &match));
        EXPECT_EQ(m_servers.Stop(), 0);
    }
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT count(*) FROM matches"), 1);
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT count(*) FROM submissions WHERE player = 'Ann'"), 1);
    ASSERT_TRUE(m_servers.Start({"--match-ms", m_matchMs}));
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(InRoom(ann));
    ASSERT_TRUE(InRoom(bob));
    ASSERT_TRUE(Submit(bob, group, match, 400, 350));
    std::istringstream model(Model("Ann:1500:400 Bob:1500:350"));
    std::string name;
    int annDelta = 0, annRating = 0, bobDelta = 0, bobRating = 0;
    model >> name >> annDelta >> annRating >> name >> bobDelta >> bobRating;
    std::string expected = "final " + std::to_string(group) + " 38 0 Ann:" + std::to_string(annDelta) + "," +
                           std::to_string(annRating) + ",1 Bob:" + std::to_string(bobDelta) + "," +
                           std::to_string(bobRating) + ",1";
    EXPECT_EQ(bob.Take("final"), expected);
    EXPECT_EQ(ann.Take("final"), expected);
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT count(*) FROM matches"), 1);
    EXPECT_EQ(Settled(match), 1);
    EXPECT_EQ(Submitted(match), 2);
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT rating FROM ratings WHERE name = 'Bob' AND kind = 1"), bobRating);
    // a match settled is not settled twice
    EXPECT_FALSE(Submit(bob, group, match, 400, 350));
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT games FROM ratings WHERE name = 'Bob' AND kind = 1"), 1);
}

// A match settled before a restart is not taken up again after it: a submission for it is refused,
// and the store keeps it settled, its submissions and the ratings as they were.
TEST_F(MatchRestart, AMatchSettledBeforeARestartIsNotResumed) {
    int32_t group = 0, match = 0;
    {
        RoadClient ann("Ann"), bob("Bob");
        ASSERT_NO_FATAL_FAILURE(MatchWithAnnsResult(ann, bob, &group, &match));
        ASSERT_TRUE(Submit(bob, group, match, 400, 350));
        ASSERT_EQ(ann.Take("final").rfind("final " + std::to_string(group) + " 38 0 ", 0), 0u);
        EXPECT_EQ(m_servers.Stop(), 0);
    }
    ASSERT_EQ(Settled(match), 1);
    ASSERT_TRUE(m_servers.Start({"--match-ms", m_matchMs}));
    RoadClient ann("Ann"), bob("Bob");
    ASSERT_TRUE(InRoom(ann));
    ASSERT_TRUE(InRoom(bob));
    EXPECT_FALSE(Submit(bob, group, match, 400, 350));
    EXPECT_FALSE(Submit(ann, group, match, 400, 350));
    EXPECT_EQ(Settled(match), 1);
    EXPECT_EQ(Submitted(match), 2);
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT games FROM ratings WHERE name = 'Ann' AND kind = 1"), 1);
    EXPECT_EQ(StoreCount(m_servers.Database(), "SELECT games FROM ratings WHERE name = 'Bob' AND kind = 1"), 1);
}

} // namespace
