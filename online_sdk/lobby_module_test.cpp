// The lobby module: its requests' lists, the game-name filter, and every incoming code read by
// position from messages put on the lobby queue, each raised slot one recorder line.
#include "online_sdk/lobby_module.h"

#include "online_sdk/message_names.h"
#include "online_sdk/recorder_test_support.h"
#include "online_sdk/sdk_test_support.h"
#include "online_sdk/service_client.h"

namespace {

// Builds a flat list of numbers in the order given, so N({4, 301}) reads back as item 0 = 4 and
// item 1 = 301. N({}) gives a data part without items.
clDataList N(std::initializer_list<int32_t> values) {
    clDataList list;
    for (int32_t v : values) list.AddNumber(v);
    return list;
}

// Nests a list behind a leading number: [head, items]. For a push the head is the message code,
// while Answer passes the status here and puts the code one level further in.
clDataList Coded(int32_t head, const clDataList& items) {
    clDataList list;
    list.AddNumber(head);
    list.AddList(items);
    return list;
}

// A lobby answer: [status, [code, D]].
clDataList Answer(int32_t status, int32_t code, const clDataList& data) {
    // Answer(39, LB_ROOMJOIN, N({4, 301})) becomes [39, [LB_ROOMJOIN, [4, 301]]], so a reader goes
    // down two levels before it meets the data.
    clDataList inner;
    inner.AddNumber(code);
    inner.AddList(data);
    return Coded(status, inner);
}

// Lays out a room description of 14 items, positions 0 to 13. Several values name their own
// position ("eight" is item 8, the numbers 11 to 13 are items 11 to 13), so a read from the wrong
// place shows in the recorded line. Item 0 is 0 here and 2 in Game, and item 10 is an empty
// binary.
clDataList Room(const char* name, int32_t group, int32_t server) {
    clDataList d;
    d.AddNumber(0);
    d.AddString(name);
    for (int32_t v : {group, server, 0, 0, 0}) d.AddNumber(v);
    for (const char* t : {"host", "eight", "nine"}) d.AddString(t);
    d.AddBinary(nullptr, 0);
    for (int32_t v : {11, 12, 13}) d.AddNumber(v);
    return d;
}

// Lays out a game description of 20 items. Up to item 13 its items have the same types as those of
// Room; numbers 14 and 15 and texts 16 to 19 follow. Item 9 is the game id that the name filter is
// tested with, and item 19 is a parameter so that a test can make it too long.
clDataList Game(const char* name, int32_t group, int32_t server, const char* gameId,
                const char* text19 = "nineteen") {
    clDataList d;
    d.AddNumber(2);
    d.AddString(name);
    for (int32_t v : {group, server, 1, 8, 3}) d.AddNumber(v);
    for (const char* t : {"Ann", "eight", gameId}) d.AddString(t);
    const uint8_t settings[4] = {1, 2, 3, 4};
    d.AddBinary(settings, 4);
    for (int32_t v : {11, 12, 13, 14, 15}) d.AddNumber(v);
    for (const char* t : {"sixteen", "seventeen", "10.0.0.1", text19}) d.AddString(t);
    return d;
}

// Each slot records a tag word and then arguments in the slot's own order, which is the order to
// follow when writing an expected string. The tag tells which slot was raised, so slots with like
// arguments cannot be mistaken for each other. Byte pointers are left out of the lines.
void Bind(clLobbyCB& cb) {
    cb.m_LoginReply = [](uint8_t s, int32_t e) { Record("login", s, e); };
    cb.m_Disconnection = [](int32_t server) { Record("lost", server); };
    cb.m_DisconnectAll = [] { Record("all-gone"); };
    cb.m_CreateRoomReply = [](uint8_t s, int32_t e, const char* n, int32_t g, int32_t v) {
        Record("created", s, e, n, g, v);
    };
    cb.m_JoinLobbyReply = [](uint8_t s, int32_t e, const char* t, int32_t g, int32_t v) {
        Record("join-lobby", s, e, t, g, v);
    };
    cb.m_JoinRoomReply = [](uint8_t s, int32_t e, const char* t, int32_t g, int32_t v) {
        Record("join-room", s, e, t, g, v);
    };
    // The parameter names carry the item positions of Game, and the slot's order differs from the
    // list's: items 16 and 17 come before the byte count, and item 11 comes last. The tag is
    // new-game although the slot is m_NewRoom, because a Game description is what raises it.
    cb.m_NewRoom = [](uint16_t kind, const char* name, int32_t group, int32_t server, int32_t parent,
                      int32_t flags, uint16_t v6, const char* t7, const char* t8, const char* t9,
                      const char* t16, const char* t17, const uint8_t*, int32_t count, int32_t i12,
                      int32_t i13, int32_t i14, int32_t i15, const char* t18, const char* t19, int32_t i11) {
        Record("new-game", kind, name, group, server, parent, flags, v6, t7, t8, t9, t16, t17, count, i12,
               i13, i14, i15, t18, t19, i11);
    };
    // Raised by a Room description, hence the tag new-room. The unnamed parameters are not
    // recorded, so a change in how they are read would go unnoticed by these tests.
    cb.m_NewLobby = [](uint16_t kind, const char* name, int32_t group, int32_t server, int32_t, int32_t,
                       uint16_t, const char* t7, const char*, const char*, const uint8_t*, int32_t count,
                       int32_t i12, int32_t i13, int32_t i11) {
        Record("new-room", kind, name, group, server, t7, count, i12, i13, i11);
    };
    // This slot and m_Info record just the name, group and server. That is enough to tell which of
    // the two a description reached.
    cb.m_RoomInfo = [](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t, uint16_t,
                       const char*, const char*, const char*, const char*, const char*, const uint8_t*,
                       int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                       int32_t) { Record("game-info", name, group, server); };
    cb.m_Info = [](uint16_t, const char* name, int32_t group, int32_t server, int32_t, int32_t, uint16_t,
                   const char*, const char*, const char*, const uint8_t*, int32_t, int32_t, int32_t,
                   int32_t) { Record("room-info", name, group, server); };
    cb.m_GroupInfoFailed = [](uint8_t s, int32_t e, int32_t g) { Record("info-failed", s, e, g); };
    cb.m_GroupRemove = [](int32_t g, int32_t v) { Record("removed", g, v); };
    cb.m_MemberJoined = [](const char* name, uint8_t flag, const int32_t* groups, int32_t count,
                           int32_t server, const char* t2, const char* t3, uint16_t v6, const uint8_t*,
                           int32_t bytes, int32_t one, uint16_t v7) {
        // The groups arrive as a pointer and a count and are joined with commas into one field, so
        // 101, 5 and 6 are recorded as 101,5,6.
        std::string ids;
        for (int32_t i = 0; i < count; i++) ids += (i ? "," : "") + std::to_string(groups[i]);
        Record("member", name, flag, ids.c_str(), server, t2, t3, v6, bytes, one, v7);
    };
    cb.m_MemberLeave = [](const char* n, int32_t g, int32_t v) { Record("left", n, g, v); };
    cb.m_StartMatchReply = [](uint8_t s, int32_t e, int32_t g, int32_t v) {
        Record("match-start", s, e, g, v);
    };
    cb.m_MasterChanged = [](int32_t g, int32_t v, const char* a, const char* b, const char* c) {
        Record("master", g, v, a, b, c);
    };
    cb.m_MatchFinishReply = [](uint8_t s, int32_t e, int32_t g, int32_t v) { Record("finish", s, e, g, v); };
    cb.m_KickOut = [](int32_t g, int32_t v, const char* t) { Record("kicked-out", g, v, t); };
    cb.m_PlayerKickReply = [](uint8_t s, int32_t e, const char* n, int32_t g, int32_t v) {
        Record("kick", s, e, n, g, v);
    };
    cb.m_ParentGroupIDReply = [](uint8_t s, int32_t e, int32_t g, int32_t v, int32_t p) {
        Record("parent", s, e, g, v, p);
    };
    cb.m_GroupReply = [](uint8_t s, int32_t e, const uint8_t*, int32_t count, int32_t g, int32_t v) {
        Record("group-bytes", s, e, count, g, v);
    };
    cb.m_StartGameReply = [](uint8_t s, int32_t e, int32_t g, int32_t v) {
        Record("start-game", s, e, g, v);
    };
    cb.m_GroupLeaveReply = [](uint8_t s, int32_t e, int32_t g, int32_t v) { Record("leave", s, e, g, v); };
    cb.m_GroupConfigUpdate = [](int32_t g, int32_t v, int32_t x) { Record("config", g, v, x); };
    cb.m_MatchStarted = [](int32_t g, int32_t v, int32_t x) { Record("match-started", g, v, x); };
    cb.m_SubmitMatchResultReply = [](uint8_t s, int32_t e, int32_t g) { Record("submitted", s, e, g); };
    cb.m_UpdatePing = [](int32_t g, int32_t v, const char* n, uint16_t p) { Record("ping", g, v, n, p); };
    cb.m_GameStarted = [](int32_t g, int32_t v, const uint8_t*, int32_t count, const char* a, const char* b,
                          uint16_t port) { Record("started", g, v, count, a, b, port); };
    cb.m_NewGameMember = [](int32_t g, int32_t v, const char* n, uint8_t f) {
        Record("game-member", g, v, n, f);
    };
    cb.m_PlayerBanList = [](int32_t g, int32_t v, const char* n) { Record("banned-list", g, v, n); };
    cb.m_PlayerBanned = [](int32_t g, int32_t v, const char* t) { Record("banned", g, v, t); };
    cb.m_MatchReady = [](int32_t g, int32_t v) { Record("ready", g, v); };
    cb.m_InfoRefresh = [](int32_t v) { Record("wake", v); };
    cb.m_SetPlayerInfoReply = [](uint8_t s, int32_t e) { Record("player-info", s, e); };
    cb.m_PlayerInfoUpdate = [](const char* n, const uint8_t*, int32_t count) {
        Record("info-update", n, count);
    };
    cb.m_PlayerGroupList = [](const char* n, int32_t v, int32_t g) { Record("groups", n, v, g); };
    cb.m_PlayerStatusUpdate = [](const char* n, uint16_t s) { Record("status", n, s); };
    cb.m_FinalMatchResults = [](int32_t g, uint8_t s, int32_t e, const clFinalResult* r, int32_t count) {
        // Flattens the results into one text: values joined by commas, entries by semicolons, as
        // in Ann:10,20;Bob:-5. Without entries the text is empty, which leaves two spaces in a row
        // before the count in the expected line.
        std::string text;
        for (int32_t i = 0; i < count; i++) {
            text += std::string(i ? ";" : "") + r[i].name + ":";
            for (uint16_t j = 0; j < r[i].count; j++) text += (j ? "," : "") + std::to_string(r[i].values[j]);
        }
        Record("final", g, s, e, text.c_str(), count);
    };
}

// Feeds the lobby by putting messages on its queue by hand, so no server is needed. m_router is
// declared before m_client and is therefore destroyed after it, which keeps the pointer given to
// Init valid for as long as the client lives.
class LobbyIncoming : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder's lines are shared between tests, so what an earlier test left is dropped
        // first. If Init then fails, the fatal assertion keeps the test body from running.
        g_lines.clear();
        ASSERT_TRUE(m_client.Lobby().Init(&m_router, &m_client.Queue(kQueueLobby), "Kim", "", ""));
        Bind(m_client.Lobby().Callbacks());
    }
    void TearDown() override { m_client.Lobby().Reset(); }
    // The lines raised by one message from the server with that tag.
    std::vector<std::string> Lines(const clDataList& list, int32_t tag = 7, uint8_t type = LOBBY_MSG) {
        g_lines.clear();
        // The tag plays the part of the server id. This is why 7 stands in so many expected lines
        // although the messages themselves do not contain it.
        m_client.Queue(kQueueLobby).Push(new CCurMessage(type, &list, tag));
        m_client.HandleQueue(kQueueLobby, 1000);
        // A message has to leave the queue even when it raises nothing, so this also checks that
        // an unreadable list is not left behind.
        EXPECT_EQ(m_client.Queue(kQueueLobby).Count(), 0u);
        return g_lines;
    }
    CConnection m_router;
    CServiceClient m_client;
};

// Needs a name other than Lines, because inside the test bodies that name finds the fixture's
// method.
typedef std::vector<std::string> Lines_;

// On success (38) the data starts with its first real item and the error is reported as 0. On
// failure (39) an error code comes first and moves the rest one place on: [301] gives "join-room
// 38 0  301 7", and [4, 301] gives "join-room 39 4  301 7". The double space is an empty text
// argument.
TEST_F(LobbyIncoming, AnswersReadTheirDataShiftedOnFailure) {
    struct Case {
        clDataList message;
        Lines_ lines;
    } cases[] = {
        {Answer(38, LB_LOBBYLOGIN, N({})), {"login 38 0"}},
        {Answer(38, LB_ROOMCREATE,
                [] {
                    // A created room names its server in the data, and that one is reported: the
                    // expected line ends in 3, not in the tag 7.
                    clDataList d = N({301});
                    d.AddString("Room");
                    d.AddNumber(3);
                    return d;
                }()),
         {"created 38 0 Room 301 3"}},
        {Answer(39, LB_ROOMCREATE,
                [] {
                    // The refused creation has neither group nor server behind the name. The
                    // answer is still raised, with 0 for both.
                    clDataList d = N({6});
                    d.AddString("Room");
                    return d;
                }()),
         {"created 39 6 Room 0 0"}},
        {Answer(38, LB_ROOMJOIN, N({301})), {"join-room 38 0  301 7"}},
        {Answer(39, LB_ROOMJOIN, N({4, 301})), {"join-room 39 4  301 7"}},
        {Answer(38, LB_LOBBYJOIN,
                [] {
                    // The group comes before the text in the list but after it in the slot, so [1,
                    // "hello"] is recorded as "hello 1" followed by the tag.
                    clDataList d = N({1});
                    d.AddString("hello");
                    return d;
                }()),
         {"join-lobby 38 0 hello 1 7"}},
        {Answer(38, LB_GROUPLEAVE, N({301})), {"leave 38 0 301 7"}},
        {Answer(38, LB_MATCHSTART, N({301})), {"match-start 38 0 301 7"}},
        {Answer(38, LB_MATCHRESULTS, N({301})), {"submitted 38 0 301"}},
        {Answer(39, LB_GAMESTART, N({9, 301})), {"start-game 39 9 301 7"}},
        {Answer(38, LB_PARENTGROUPIDGET, N({301, 300})), {"parent 38 0 301 7 300"}},
        {Answer(39, LB_GROUPINFOGET, N({5, 301})), {"info-failed 39 5 301"}},
        {Answer(38, kLobbySetPlayerInfo, N({})), {"player-info 38 0"}},
        {Answer(39, LB_LOBBYLOGIN, N({})), {}}, // a failure without its code does not read
        {Answer(38, LB_PLAYERKICK,
                [] {
                    // Here too the list and the slot differ in order: the group is item 0 and the
                    // name item 1, while the recorded line has the name first.
                    clDataList d = N({301});
                    d.AddString("Bob");
                    return d;
                }()),
         {"kick 38 0 Bob 301 7"}},
        {Answer(38, LB_MATCHFINISH, N({301})), {"finish 38 0 301 7"}},
        {Answer(39, LB_MATCHFINISH, N({3, 301})), {"finish 39 3 301 7"}},
        {Answer(39, kLobbyGroupBytes, N({3, 301})), {"group-bytes 39 3 0 301 7"}},
    };
    // The first expected line labels a mismatch. A case that expects no lines has nothing to show,
    // hence the test for empty.
    for (Case& c : cases) EXPECT_EQ(Lines(c.message), c.lines) << (c.lines.empty() ? "" : c.lines[0]);
}

TEST_F(LobbyIncoming, PushesAndTheirWalks) {
    // Builds [name, v1, v2, ...]. With LB_MEMBERGROUPLEAVE each number raises a line of its own,
    // so {301, 302} gives two lines and {} gives none.
    auto withName = [](const char* name, std::initializer_list<int32_t> values) {
        clDataList d;
        d.AddString(name);
        for (int32_t v : values) d.AddNumber(v);
        return d;
    };
    // Builds [head, [name, number], ...]. The head is the group that is repeated in each line, so
    // three pairs behind 301 give three lines, all with 301.
    auto pairs = [](int32_t head, std::initializer_list<std::pair<const char*, int32_t>> items) {
        clDataList d = N({head});
        for (auto& p : items) {
            clDataList pair;
            pair.AddString(p.first);
            pair.AddNumber(p.second);
            d.AddList(pair);
        }
        return d;
    };
    clDataList memberJoin;
    memberJoin.AddString("Bob");
    // This 3 comes out as flag 1 in the expected line. The 65535 and the last 0 of that line have
    // no item in the message at all.
    memberJoin.AddNumber(3);
    memberJoin.AddNumber(301);
    memberJoin.AddString("three");
    memberJoin.AddString("four");
    memberJoin.AddBinary(reinterpret_cast<const uint8_t*>("xy"), 2);
    struct Case {
        clDataList message;
        Lines_ lines;
    } cases[] = {
        {Coded(LB_WAKEUP, N({})), {"wake 7"}},
        {Coded(LB_UPDATEPING, pairs(301, {{"Ann", 20}, {"Bob", 30}, {"Cy", 40}})),
         {"ping 301 7 Ann 20", "ping 301 7 Bob 30", "ping 301 7 Cy 40"}},
        {Coded(LB_UPDATEPING, N({301})), {}},
        {Coded(LB_MEMBERGROUPJOIN, memberJoin), {"member Bob 1 301 7 three four 65535 2 1 0"}},
        {Coded(LB_MEMBERGROUPLEAVE, withName("Bob", {301, 302})), {"left Bob 301 7", "left Bob 302 7"}},
        {Coded(LB_MEMBERGROUPLEAVE, withName("Bob", {})), {}},
        {Coded(LB_GROUPREMOVE, N({301})), {"removed 301 7"}},
        {Coded(LB_GROUPCONFIGUPDATE, N({301, 4})), {"config 301 7 4"}},
        {Coded(LB_MATCHSTARTED, N({301, 99})), {"match-started 301 7 99"}},
        {Coded(LB_MATCHREADY, N({301})), {"ready 301 7"}},
        {Coded(kLobbyKickedOut,
               [] {
                   clDataList d = N({301});
                   d.AddString("bye");
                   return d;
               }()),
         {"kicked-out 301 7 bye"}},
        {Coded(LB_PLAYERBANNEDLIST,
               [] {
                   // One message with two names raises the slot twice, once per name, in list
                   // order.
                   clDataList d = N({301});
                   d.AddString("Eve");
                   d.AddString("Mal");
                   return d;
               }()),
         {"banned-list 301 7 Eve", "banned-list 301 7 Mal"}},
        {Coded(LB_PLAYERUPDATESTATUS, withName("Bob", {16})), {"status Bob 16"}},
        {Coded(LB_PLAYERUPDATESTATUS, withName("Bobby-the-sixteen", {16})), {}}, // over 15
        {Coded(LB_PLAYERGROUPGET, {}), {"groups Bob 5 301", "groups Bob 6 302", "groups Bob 0 0"}},
        {Coded(LB_PLAYERGROUPGET, withName("Bob", {})), {"groups Bob 0 0"}},
        {Coded(LB_GMMEMBERSLIST, pairs(301, {{"Ann", 1}, {"Bob", 0}})),
         {"game-member 301 7 Ann 1", "game-member 301 7 Bob 0"}},
    };
    // Replaces the empty message of the case at index 14, so a case inserted above that one would
    // make this overwrite the wrong entry. Each pair is [group, server], recorded server first,
    // and a closing line with 0 0 follows the walk. That closing line comes even when there are no
    // pairs, as the next case shows.
    cases[14].message = Coded(LB_PLAYERGROUPGET, [] {
        clDataList d;
        d.AddString("Bob");
        d.AddList(N({301, 5}));
        d.AddList(N({302, 6}));
        return d;
    }());
    for (Case& c : cases) EXPECT_EQ(Lines(c.message), c.lines) << c.lines.size();
}

TEST_F(LobbyIncoming, DescriptionsAreReadWholeAndGamesFiltered) {
    // From here on a game is reported if its item 9 is this name. Rooms are not held to it: the
    // first one below has "nine" there and is still raised.
    m_client.Lobby().SetGameNames("LEXADORE2005");
    EXPECT_EQ(Lines(Coded(LB_GROUPNEW, Room("Salon", 101, 1))),
              Lines_({"new-room 0 Salon 101 1 host 0 12 13 11"}));
    EXPECT_EQ(
        Lines(Coded(LB_GROUPNEW, Game("Partie", -5, 1, "LEXADORE2005"))),
        Lines_(
            {"new-game 2 Partie -5 1 1 8 3 Ann eight LEXADORE2005 sixteen seventeen 4 12 13 14 15 10.0.0.1 "
             "nineteen 11"}));
    // Differs from the accepted name in letter case alone, so this also fixes that the comparison
    // is case sensitive.
    EXPECT_TRUE(Lines(Coded(LB_GROUPNEW, Game("Other", -6, 2, "lexadore2005"))).empty()); // filtered out
    // Server 2 occurs in this test just in the description filtered out above. Its entry shows
    // that the filter silences the callback but does not stop the server from being noted.
    ASSERT_TRUE(m_client.LobbyServers()->Entry(2));                                       // but known
    // item 19 over its limit, a room lacking item 13: unreadable
    EXPECT_TRUE(Lines(Coded(LB_GROUPNEW, Game("Long", -7, 1, "LEXADORE2005", std::string(132, 'x').c_str())))
                    .empty());
    clDataList shortRoom = Room("Salon", 102, 1);
    shortRoom.PopBack();
    EXPECT_TRUE(Lines(Coded(LB_GROUPNEW, shortRoom)).empty());
    EXPECT_TRUE(Lines(Coded(LB_GROUPINFO, Room("Salon", 101, 1))).empty()); // item 0 must be its own code

    // 53: own description, sub-groups (unfiltered), members; members carry the last server read
    clDataList subGroups, members, member;
    // Its game id does not pass the filter set above, and its server 4 differs from both the
    // room's server 1 and the tag 7, so the member line can show which of them was used.
    subGroups.AddList(Game("Sub", -8, 4, "other-game"));
    member.AddString("Zoe");
    member.AddNumber(1);
    member.AddString("m2");
    member.AddString("m3");
    member.AddBinary(nullptr, 0);
    // The expected line lists 101,5,6 for this member: the group being described is put in front
    // of the groups the member brings along.
    member.AddList(N({5, 6}));
    member.AddNumber(9);
    member.AddNumber(10);
    members.AddList(member);
    // A copy of the member without its last item. The member before it is still reported, but this
    // one raises nothing.
    clDataList noValue7 = member;
    noValue7.PopBack();
    members.AddList(noValue7); // ends the walk
    // Three flag bits are set and three lists follow: the description, the sub-groups and the
    // members. The lines are expected in that same order.
    clDataList info = N({101, 0x40 | 0x80 | 0x100});
    info.AddList(Room("Salon", 101, 1));
    info.AddList(subGroups);
    info.AddList(members);
    EXPECT_EQ(Lines(Coded(LB_GROUPINFO, info)),
              Lines_({"room-info Salon 101 1",
                      "new-game 2 Sub -8 4 1 8 3 Ann eight other-game sixteen seventeen 4 12 "
                      "13 14 15 10.0.0.1 nineteen 11",
                      "member Zoe 1 101,5,6 4 m2 m3 9 0 0 10"}));
}

TEST_F(LobbyIncoming, FinalResultsAndTheirFailures) {
    clDataList entries, ann, bob, broken;
    ann.AddString("Ann");
    ann.AddList(N({10, 20}));
    bob.AddString("Bob");
    bob.AddList(N({-5}));
    entries.AddList(ann);
    entries.AddList(bob);
    // Laid out as [group, status, list]. With status 38 the list holds the entries, each a name
    // with its own list of values; with 39 it holds the error code.
    clDataList good = N({301, 38});
    good.AddList(entries);
    broken.AddString("Cy");
    // Ann and Bob are still readable in this copy, yet one broken entry turns the whole result
    // into failure 65 with no entries. A partly read result is never handed on here.
    clDataList bad = entries;
    bad.AddList(broken); // a value list missing
    clDataList unreadable = N({301, 38});
    unreadable.AddList(bad);
    clDataList failed = N({301, 39});
    failed.AddList(N({66}));
    EXPECT_EQ(Lines(Coded(kLobbyFinalResults, good)), Lines_({"final 301 38 0 Ann:10,20;Bob:-5 2"}));
    EXPECT_EQ(Lines(Coded(kLobbyFinalResults, unreadable)), Lines_({"final 301 39 65  0"}));
    EXPECT_EQ(Lines(Coded(kLobbyFinalResults, failed)), Lines_({"final 301 39 66  0"}));
}

// A lost server is ignored before the lobby is active, whereas the end of the lobby is reported
// even then. TakeEnded is asked after the message has been handled, since handling it is what sets
// the mark.
TEST_F(LobbyIncoming, ServerLossesOnlyWhileActiveAndTheEndOfTheLobby) {
    EXPECT_TRUE(Lines(Coded(kLobbyServerLost, N({7}))).empty()); // not active yet
    EXPECT_EQ(Lines(Coded(kLobbyEnd, N({7}))), Lines_({"all-gone"}));
    EXPECT_TRUE(m_client.Lobby().TakeEnded());
}

TEST(LobbyFilter, GameNamesSplitAtEverySeparatorRun) {
    // The filter needs no Init, so a bare module without router or queue is enough here.
    CLobbyModule lobby;
    lobby.SetGameNames("A|B;;C, D");
    EXPECT_TRUE(lobby.IsGameAccepted("A"));
    EXPECT_TRUE(lobby.IsGameAccepted("D"));
    EXPECT_FALSE(lobby.IsGameAccepted("E"));
    // Separators alone yield no names, and an empty filter accepts any game instead of refusing
    // all of them.
    lobby.SetGameNames("|;, \t\n");
    EXPECT_TRUE(lobby.IsGameAccepted("anything")); // emptied
    // 1020 characters and the separator make 1021, which leaves room for two more before the cut
    // at 1023. The cut therefore falls inside the second name and not between names.
    std::string longNames(1020, 'x');
    lobby.SetGameNames((longNames + "|LEXADORE").c_str());
    EXPECT_TRUE(lobby.IsGameAccepted(longNames.c_str()));
    EXPECT_FALSE(lobby.IsGameAccepted("LEXADORE")); // cut at 1023 characters: "LE" is left
    EXPECT_TRUE(lobby.IsGameAccepted("LE"));
}

} // namespace
