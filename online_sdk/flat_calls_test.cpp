// The flat calls: the table of 126 calls and their slots, every call without the client object,
// and the login and friends modules driven through them against a scripted router: each callback
// one recorder line, each request's bytes read back at the router.
#include "online_sdk/flat_calls.h"

#include "online_sdk/friends_module.h"
#include "online_sdk/message_names.h"
#include "online_sdk/module_base.h"
#include "online_sdk/recorder_test_support.h"
#include "online_sdk/sdk_test_support.h"
#include "online_sdk/service_client.h"

#include <set>

namespace {

// Every entry of kFlatCallNames is walked once to check its name and count its table, then a few
// setters are looked up by name to pin their exact slots. Adding, renaming or moving a call means
// changing the numbers here too.
TEST(FlatCalls, OneTableOf126CallsEachSetterFillingItsSlot) {
    EXPECT_EQ(kFlatCallCount, 126);
    std::set<std::string> names;
    // The table number of an entry is used directly as the index, so the five counters cover
    // tables 0 to 4.
    int setters[5] = {};
    for (int i = 0; i < kFlatCallCount; i++) {
        // rfind with position 0 can match only at the start of the string, so a result of 0 means
        // the name begins with pw and anything else means it does not.
        EXPECT_EQ(std::string(kFlatCallNames[i].name).rfind("pw", 0), 0u) << kFlatCallNames[i].name;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(kFlatCallNames[i].name).second) << kFlatCallNames[i].name;
        // An entry with a negative table belongs to no callback table and is not counted as a
        // setter.
        if (kFlatCallNames[i].table >= 0) setters[kFlatCallNames[i].table]++;
    }
    // The five counts add up to 8 + 16 + 43 + 1 + 4 = 72 setters, which leaves 54 of the 126 calls
    // with a negative table.
    EXPECT_EQ(setters[0], 8);  // login: slot 8 has none
    EXPECT_EQ(setters[1], 16); // friends
    EXPECT_EQ(setters[2], 43); // lobby: slot 10 has none
    EXPECT_EQ(setters[3], 1);
    EXPECT_EQ(setters[4], 4);
    // Slots count from 0, so the 16 friends setters end at slot 15. The lobby's 43 setters end at
    // slot 43, not 42, because slot 10 is passed over.
    struct Slot {
        const char* setter;
        int table, slot;
    } slots[] = {{"pwLoginSetSystemPageCB", 0, 4},   {"pwLoginSetModifyUserResultCB", 0, 7},
                 {"pwFriendsSetPeerMsgCB", 1, 9},    {"pwFriendsSetScoreCardCB", 1, 15},
                 {"pwLobbySetGroupRemoveCB", 2, 11}, {"pwLobbySetFinalMatchResultsCB", 2, 43},
                 {"pwLobbySetGameStartedCB", 2, 30}, {"pwPersistentSetWriteResultCB", 4, 3}};
    for (const Slot& s : slots) {
        // Without this flag a setter missing from the table would pass unnoticed, since the inner
        // loop would then compare nothing.
        bool found = false;
        for (int i = 0; i < kFlatCallCount; i++)
            if (std::string(kFlatCallNames[i].name) == s.setter) {
                found = true;
                EXPECT_EQ(kFlatCallNames[i].table, s.table) << s.setter;
                EXPECT_EQ(kFlatCallNames[i].slot, s.slot) << s.setter;
            }
        EXPECT_TRUE(found) << s.setter;
    }
}

TEST(FlatCalls, WithoutTheClientObjectEveryCallFailsWithoutEffect) {
    // An earlier test in the same process could have left a client behind, so it is removed before
    // the calls are tried.
    pwClientDestroy();
    EXPECT_FALSE(pwLoginConnectRouter("127.0.0.1", 1));
    EXPECT_FALSE(pwLoginPoll(500, 800));
    EXPECT_FALSE(pwLoginLogin("a", "b", "c", false));
    EXPECT_FALSE(pwFriendsConnect(0, 0));
    // The ignore calls return a result code instead of a bool, and kFriendsNoClient sets this case
    // apart from a router that is down or a friends login not yet made.
    EXPECT_EQ(pwFriendsIgnorePlayer("x"), kFriendsNoClient);
    EXPECT_EQ(pwFriendsUnignorePlayer("x"), kFriendsNoClient);
    EXPECT_EQ(pwFriendsListIgnoredPlayers(), kFriendsNoClient);
    EXPECT_FALSE(pwLobbyConnect("LEXADORE2005", 1, 0));
    EXPECT_FALSE(pwLobbyMatchResultsBegin(1));
    EXPECT_FALSE(pwLobbyPoll(500, 800));
    EXPECT_EQ(pwLadderQuery(), 0);
    EXPECT_FALSE(pwServicesReserved(nullptr));
    EXPECT_FALSE(pwLadderPoll(500, 800));
    // Setters fail as well, so callbacks can be registered only after pwClientCreate.
    // FlatRoad::SetUp keeps to that order.
    EXPECT_FALSE(pwLoginSetRouterResultCB([](uint8_t, int32_t) {}));
    EXPECT_FALSE(pwLobbySetLoginReplyCB([](uint8_t, int32_t) {}));
    // Destroying when there is no client still counts as success, so cleanup code may call it
    // twice.
    EXPECT_TRUE(pwClientDestroy());
}

// A record has to be open before players can be added, a second begin is refused while one is
// open, and end closes it.
TEST(FlatCalls, MatchResultsAreOneRecordAtATime) {
    ASSERT_TRUE(pwClientCreate());
    EXPECT_FALSE(pwLobbyMatchResultsAdd("Ann", 0, 1));
    EXPECT_TRUE(pwLobbyMatchResultsBegin(5));
    EXPECT_FALSE(pwLobbyMatchResultsBegin(6)); // the first record stays
    EXPECT_TRUE(pwLobbyMatchResultsAdd("Ann", 0, 10));
    EXPECT_FALSE(pwLobbyMatchResultsSubmit(1, 1)); // no lobby-server list
    // End still succeeds after the refused submit, which shows that a failed submit leaves the
    // record open. The second end then finds nothing to close.
    EXPECT_TRUE(pwLobbyMatchResultsEnd());
    EXPECT_FALSE(pwLobbyMatchResultsEnd());
    // The client exists but has no router. CFriendsModule never returns this code itself, so the
    // flat call must find the missing router before it reaches the module.
    EXPECT_EQ(pwFriendsIgnorePlayer("x"), kFriendsRouterDown);
    EXPECT_FALSE(pwLoginPoll(500, 800)); // before a router connection: false, nothing raised
    pwClientDestroy();
}

// ---- against a scripted router

class FlatRoad : public SdkNetTest {
protected:
    // The order matters: the client must exist before the setters work, and the slots are filled
    // before the connect so that nothing the router sends can arrive unrecorded.
    void SetUp() override {
        SdkNetTest::SetUp();
        // The recorder's lines are global and outlive a test, so whatever an earlier one left is
        // dropped first.
        g_lines.clear();
        ASSERT_TRUE(pwClientCreate());
        // The callback gets the user name first and the info text sixth, although info is item 0
        // of the router's answer.
        pwLoginSetPlayerInfoCB([](uint8_t s, const char* user, const char* t2, const char* t3, const char* t4,
                                  const char* t5, const char* info, const char* t6,
                                  int32_t e) { Record("info", s, user, t2, t3, t4, t5, info, t6, e); });
        pwLoginSetJoinWaitModuleResultCB([](uint8_t s, const char* address, int32_t port, int32_t e) {
            Record("joinwait", s, address, port, e);
        });
        pwLoginSetRouterResultCB([](uint8_t s, int32_t e) { Record("login", s, e); });
        pwLoginSetLoginWaitModuleResultCB([](uint8_t s, int32_t e) { Record("waitlogin", s, e); });
        pwLoginSetSystemPageCB([](int32_t kind, const char* page) {
            // Only the length of the page is recorded, which keeps the expected line short and
            // still shows where a long page was cut.
            Record("page", kind, std::to_string(std::strlen(page)).c_str());
        });
        pwLoginSetDisconnectionCB([] { Record("lost"); });
        pwLoginSetAccountCreationResultCB([](uint8_t s, int32_t e) { Record("account", s, e); });
        pwLoginSetModifyUserResultCB([](uint8_t s, int32_t e) { Record("modify", s, e); });
        pwFriendsSetLoginResultCB([](uint8_t s, int32_t e) { Record("friends-login", s, e); });
        pwFriendsSetAddFriendCB([](uint8_t s, int32_t e, const char* n) { Record("add", s, e, n); });
        pwFriendsSetDelFriendCB([](uint8_t s, int32_t e, const char* n) { Record("del", s, e, n); });
        // Unsigned results are recorded as eight hex digits, so kFriendsOk reads 02250000 in the
        // expected lines, while the signed codes appear in decimal.
        pwFriendsSetIgnorePlayerCB([](uint32_t r, const char* n) { Record("ignore", r, n); });
        pwFriendsSetUnignorePlayerCB([](uint32_t r, const char* n) { Record("unignore", r, n); });
        pwFriendsSetListIgnoredPlayersCB([](uint32_t r) { Record("ignore-list", r); });
        pwFriendsSetIgnoredPlayerCB([](const char* n) { Record("ignored", n); });
        pwFriendsSetPageCB([](const char* from, const char* text, const char* stamp) {
            Record("pager", from, text, stamp);
        });
        pwFriendsSetPagePlayerCB([](uint8_t s, int32_t e, const char* n) { Record("paged", s, e, n); });
        pwFriendsSetPeerMsgCB([](const char* from, const uint8_t* data, int32_t length) {
            // The string is built from the pointer and the length, so the recorded text depends on
            // the length passed to the callback and not on a terminator.
            Record("peer", from, std::string(reinterpret_cast<const char*>(data), size_t(length)).c_str(),
                   length);
        });
        pwFriendsSetPeerPlayerCB([](uint8_t s, int32_t e, const char* n) { Record("peer-player", s, e, n); });
        pwFriendsSetChangeFriendCB([](uint8_t s, int32_t e) { Record("change", s, e); });
        pwFriendsSetStatusChangeCB([](uint8_t s, int32_t e) { Record("status", s, e); });
        pwFriendsSetUpdateFriendCB([](const char* n, int32_t presence, const char* t2, int32_t v3, int32_t v4,
                                      const char* t5) { Record("update", n, presence, t2, v3, v4, t5); });
        pwFriendsSetSearchPlayerCB([](uint8_t s, int32_t e, const char* t0, int32_t v1, const char* t2) {
            Record("search", s, e, t0, v1, t2);
        });
        pwFriendsSetScoreCardCB([](uint8_t s, int32_t e, const char* t0, const char* t1, const char* t2) {
            Record("score", s, e, t0, t1, t2);
        });
        m_router.ExpectConnection();
        // The long grace applies to the connect alone. It drops to 20 before any test starts
        // polling.
        ClockSetWaitGrace(3000);
        ASSERT_TRUE(pwLoginConnectRouter("127.0.0.1", m_router.Port()));
        ClockSetWaitGrace(20);
        m_router.Connected();
    }
    void TearDown() override {
        // The client goes first, while the network support set up by the base class still stands,
        // in the reverse of the order in SetUp.
        pwClientDestroy();
        SdkNetTest::TearDown();
    }
    // Pumps in the front end's order until the lines hold (or a real-time limit passes).
    std::vector<std::string> Lines(size_t count) {
        // When the lines never come, the loop gives up after 2000 passes of at least 200
        // microseconds, so a failing test sleeps for 0.4 seconds or more and then shows what did
        // arrive.
        for (int i = 0; i < 2000 && g_lines.size() < count; i++) {
            pwLoginPoll(500, 800);
            pwFriendsPoll(500, 800);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Twenty more rounds run after the count is reached, so a callback raised once too often
        // appears as an extra line. The messages expected to raise nothing rely on this.
        for (int i = 0; i < 20; i++) {
            pwLoginPoll(500, 800);
            pwFriendsPoll(500, 800);
        }
        std::vector<std::string> lines = g_lines;
        // Clearing after the copy means the next call returns only what was raised since.
        g_lines.clear();
        return lines;
    }
    ScriptedRouter m_router;
};

// Builds a list of text items in the given order. The order counts because the handlers read items
// by position.
clDataList Texts(std::initializer_list<std::string> texts) {
    clDataList list;
    for (const std::string& t : texts) list.AddString(t.c_str());
    return list;
}

// Four requests are read back at the router first, then fourteen messages are sent to the client,
// of which nine must raise a callback and five must leave no line.
TEST_F(FlatRoad, LoginRequestsLeaveInTheirFormsAndAnswersRaiseTheirSlots) {
    ASSERT_TRUE(pwLoginLogin("Ann-with-a-long-name", "secret", "LEXADORE2005PC1.0", true));
    ASSERT_TRUE(pwLoginJoinWaitModule());
    ASSERT_TRUE(pwLoginGetPlayerInfo("Bob"));
    ASSERT_TRUE(pwLoginCreateAccount("v", "u", "p", "a", "b", "c", "d"));
    pwLoginPoll(0, 0); // the poll that moves the connection's bytes
    std::vector<ScriptedRouter::Received> sent = m_router.Take();
    // An ASSERT, because the checks below index sent[0] to sent[3] and must not run on a shorter
    // list.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].type, LOGIN);
    EXPECT_EQ(sent[0].messageClass, kClassEncrypted);
    // The buffer has room for the full 20-character name, so the cut to 15 seen below was made
    // before sending and not by this read.
    char user[32];
    ASSERT_TRUE(sent[0].list.GetString(0, user));
    EXPECT_STREQ(user, "Ann-with-a-long"); // the user name kept to 15 characters
    uint8_t flag = 0;
    // The last argument of pwLoginLogin travels as a one-byte item at position 3, and true arrives
    // as 1.
    EXPECT_TRUE(sent[0].list.GetBytes(3, &flag, 1));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(sent[1].type, JOINWAITMODULE);
    EXPECT_EQ(sent[1].list.Count(), 0u);
    EXPECT_EQ(sent[2].type, PLAYERINFO);
    EXPECT_EQ(sent[3].type, NEWUSERREQUEST);
    EXPECT_EQ(sent[3].messageClass, kClassEncrypted);
    EXPECT_EQ(sent[3].list.Count(), 7u);

    clDataList seven = Texts({"info", "Bob", "t2", "t3", "t4", "t5", "t6"});
    // One text short of the full answer: the handler wants all seven, so this list raises nothing.
    clDataList six = Texts({"info", "Bob", "t2", "t3", "t4", "t5"});
    clDataList longInfo = Texts({std::string(20, 'i'), "Bob", "t2", "t3", "t4", "t5", "t6"});
    clDataList wait = Texts({"127.0.0.1"});
    // 0x12345 is 74565, more than 16 bits hold. The expected line shows it whole, where a cut to
    // 16 bits would give 9029.
    AddB4(wait, 0x12345);
    // An overlong address is refused whole, unlike the overlong info text, which is cut and still
    // raised.
    clDataList farAway = Texts({std::string(140, 'h')});
    AddB4(farAway, 1);
    clDataList page, tooLong = Texts({std::string(513, 'a'), "b"});
    AddB4(page, 2);
    // The 1100 characters reach the callback as 1027, the length in the expected page line.
    page.AddString(std::string(1100, 'p').c_str());
    // The kind alone is not enough: a page message without its text raises nothing.
    clDataList pageWithoutText;
    AddB4(pageWithoutText, 2);
    clDataList numberReply;
    numberReply.AddNumber(LOGIN);
    m_router.Send(PWSUCCESS, RouterAnswer(LOGIN));
    m_router.Send(PWFAIL, RouterAnswer(LOGIN, nullptr, 7, true));
    m_router.Send(PWSUCCESS, numberReply); // item 0 no one-byte binary: deleted
    m_router.Send(PWSUCCESS, RouterAnswer(PLAYERINFO, &six));
    m_router.Send(PWSUCCESS, RouterAnswer(PLAYERINFO, &longInfo));
    // A failure brings no texts, so all seven are empty. That is why the expected line has eight
    // spaces between 39 and 3.
    m_router.Send(PWFAIL, RouterAnswer(PLAYERINFO, nullptr, 3, true));
    m_router.Send(PWSUCCESS, RouterAnswer(JOINWAITMODULE, &wait));
    m_router.Send(PWSUCCESS, RouterAnswer(JOINWAITMODULE, &farAway)); // an address a cut would change
    // No such request was sent in this test. The answer raises its slot all the same, as
    // MODIFYUSER does below, so the handlers do not match answers to requests.
    m_router.Send(PWSUCCESS, RouterAnswer(LOGINWAITMODULE));
    m_router.Send(PWFAIL, RouterAnswer(NEWUSERREQUEST, nullptr, 11, true));
    m_router.Send(PWSUCCESS, RouterAnswer(MODIFYUSER));
    m_router.Send(PWSUCCESS, RouterAnswer(222, &tooLong));
    m_router.Send(SYSTEMPAGE, page);
    m_router.Send(SYSTEMPAGE, pageWithoutText);
    EXPECT_EQ(Lines(9), (std::vector<std::string>{
                            "login 38 0", "login 39 7", "info 38 Bob t2 t3 t4 t5 iiiiiiiiiii t6 0",
                            "info 39        3", "joinwait 38 127.0.0.1 74565 0", "waitlogin 38 0",
                            "account 39 11", "modify 38 0", "page 2 1027"}));
}

// Slot 8 has no setter: the 222 answer is read (to 512 characters a text) and raised on its table.
TEST(LoginModule, TheTwoTextsAnswerIsReadToItsLimit) {
    CServiceClient client;
    CConnection unconnected;
    // The module only has to read its queue here, so a connection that was never opened is enough.
    client.Login().SetConnection(&unconnected, &client.Queue(kQueueRouter));
    g_lines.clear();
    client.Login().Callbacks().m_TwoTexts = [](uint8_t s, const char* a, const char* b, int32_t e) {
        Record("two", s, std::to_string(std::strlen(a)).c_str(), b, e);
    };
    clDataList fits = Texts({std::string(512, 'a'), "b"}), tooLong = Texts({std::string(513, 'a'), "b"});
    // The refused list goes first, so the single line also shows that a message that raises
    // nothing does not hold up the next.
    for (const clDataList* list : {&tooLong, &fits}) {
        clDataList answer = RouterAnswer(222, list);
        client.Queue(kQueueRouter).Push(new CCurMessage(PWSUCCESS, &answer, 0));
        // Handling runs inside the pass, while the answer the message was built from is still in
        // scope.
        client.HandleQueue(kQueueRouter, 100);
    }
    EXPECT_EQ(g_lines, (std::vector<std::string>{"two 38 512 b 0"}));
    // Locals are destroyed in reverse order, so the connection goes before the client. The module
    // is reset while the connection it was given still exists.
    client.Login().Reset();
}

TEST_F(FlatRoad, TheLossOfTheRouterIsReportedOnce) {
    m_router.Close();
    // The extra polls inside Lines would turn a second report into a second line.
    std::vector<std::string> lines = Lines(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"lost"}));
    EXPECT_FALSE(pwLoginPoll(500, 800));
    EXPECT_FALSE(pwFriendsPoll(500, 800));
    // With a count of 0 the waiting loop is skipped and only the twenty closing rounds run, none
    // of which may report the loss again.
    EXPECT_TRUE(Lines(0).empty());
}

// Requests are checked by the types and order the router receives. Then twenty messages come back,
// of which eighteen raise one line each, in the order sent.
TEST_F(FlatRoad, FriendsRequestsAndEveryAnswerAndPush) {
    EXPECT_EQ(pwFriendsIgnorePlayer("Eve"), kFriendsNotConnected); // before pwFriendsConnect
    ASSERT_TRUE(pwFriendsConnect(0, 0));
    // The empty name is refused before anything is sent, so the type list below holds a single
    // ADDIGNOREFRIEND.
    EXPECT_EQ(pwFriendsIgnorePlayer(""), kFriendsNoName);
    EXPECT_EQ(pwFriendsIgnorePlayer("Eve"), kFriendsOk);
    EXPECT_EQ(pwFriendsUnignorePlayer("Eve"), kFriendsOk);
    EXPECT_EQ(pwFriendsListIgnoredPlayers(), kFriendsOk);
    EXPECT_TRUE(pwFriendsAddFriend("Bob", "0", 0));
    EXPECT_TRUE(pwFriendsDelFriend("Bob"));
    EXPECT_TRUE(pwFriendsPagePlayer("Bob", "hi"));
    pwFriendsPoll(0, 0);
    std::vector<ScriptedRouter::Received> sent = m_router.Take();
    std::vector<int> types;
    for (auto& m : sent) types.push_back(m.type);
    EXPECT_EQ(types, (std::vector<int>{LOGINFRIENDS, ADDIGNOREFRIEND, DELIGNOREFRIEND, IGNORELIST, ADDFRIEND,
                                       DELFRIEND, PAGEPLAYER}));
    // Starts at -1 so that a read that fails cannot pass for the 0 that was sent.
    int32_t a = -1;
    EXPECT_TRUE(GetB4(sent[0].list, 0, a));
    EXPECT_EQ(a, 0);
    clDataList* who = nullptr;
    // The page's recipient is wrapped in a list of its own at item 0, as PagePlayer builds it.
    ASSERT_TRUE(sent[6].list.GetListItem(0, who));

    clDataList bob = Texts({"Bob"}), eveList, longName, peer, peerLie, update, search, score;
    // A failed ignore answer carries the name one list deeper than a successful one, hence a list
    // inside a list here and the flat eve list for the success.
    eveList.AddList(Texts({"Eve"}));
    longName.AddList(Texts({std::string(16, 'E')}));
    peer.AddString("Bob");
    clDataList data;
    AddB4(data, 5);
    data.AddBinary(reinterpret_cast<const uint8_t*>("hello"), 5);
    peer.AddList(data);
    peerLie.AddString("Bob");
    clDataList lie;
    // Six bytes are announced but hello has five, so OnPeerMessage drops the message.
    AddB4(lie, 6);
    lie.AddBinary(reinterpret_cast<const uint8_t*>("hello"), 5);
    peerLie.AddList(lie);
    update = Texts({"Bob"});
    AddB4(update, 1);
    // The sixth item, a text, is left out on purpose. It is optional, and the update line
    // therefore ends in an empty field.
    update.AddString("t2");
    AddB4(update, 3);
    AddB4(update, 4);
    search = Texts({"Bob"});
    // The third item is optional here too, so the search line ends with a space after 42.
    AddB4(search, 42);
    score = Texts({"s0", "s1", "s2"});
    m_router.Send(PWSUCCESS, RouterAnswer(LOGINFRIENDS));
    clDataList eve = Texts({"Eve"});
    m_router.Send(PWSUCCESS, RouterAnswer(ADDIGNOREFRIEND, &eve));
    m_router.Send(PWFAIL, RouterAnswer(ADDIGNOREFRIEND, &eveList, 14, true));
    // The same code 14 as the failed add above gives a different result: 8225621a for the add,
    // 82254005 for the delete.
    m_router.Send(PWFAIL, RouterAnswer(DELIGNOREFRIEND, &eveList, 14, true));
    m_router.Send(PWSUCCESS, RouterAnswer(DELIGNOREFRIEND, &longName)); // a 16-character name: nothing
    m_router.Send(PWFAIL, RouterAnswer(IGNORELIST, nullptr, 13, true));
    m_router.Send(IGNOREFRIEND, Texts({"Eve"}));
    clDataList addAnswer;
    const uint8_t add = ADDFRIEND;
    // Built by hand because OnNamed looks for the name directly in the outer list, at item 1 after
    // the type byte, and not in an inner list.
    addAnswer.AddBinary(&add, 1);
    addAnswer.AddString("Bob");
    m_router.Send(PWSUCCESS, addAnswer);
    m_router.Send(PWFAIL, RouterAnswer(DELFRIEND, nullptr, 2, true));
    clDataList pageAnswer;
    const uint8_t paged = PAGEPLAYER;
    pageAnswer.AddBinary(&paged, 1);
    pageAnswer.AddString("Bob");
    m_router.Send(PWSUCCESS, pageAnswer);
    m_router.Send(PWFAIL, RouterAnswer(PEERPLAYER, &bob, 9, true));
    m_router.Send(PWSUCCESS, RouterAnswer(CHANGEFRIEND));
    m_router.Send(PWFAIL, RouterAnswer(STATUSCHANGE, nullptr, 5, true));
    m_router.Send(PWSUCCESS, RouterAnswer(SEARCHPLAYER, &search));
    m_router.Send(PWSUCCESS, RouterAnswer(152, &score));
    m_router.Send(PWFAIL, RouterAnswer(152, nullptr, 8, true));
    m_router.Send(PAGER, Texts({"Bob", "a page", "1700000000123"}));
    m_router.Send(PEERMSG, peer);
    m_router.Send(PEERMSG, peerLie); // the length lies: nothing
    m_router.Send(UPDATEFRIEND, update);
    EXPECT_EQ(Lines(18), (std::vector<std::string>{
                             "friends-login 38 0", "ignore 02250000 Eve", "ignore 8225621a Eve",
                             "unignore 82254005 Eve", "ignore-list 82256221", "ignored Eve", "add 38 0 Bob",
                             "del 39 2 ", "paged 38 0 Bob", "peer-player 39 9 Bob", "change 38 0",
                             "status 39 5", "search 38 0 Bob 42 ", "score 38 0 s0 s1 s2", "score 39 8   ",
                             "pager Bob a page 1700000000123", "peer Bob hello 5", "update Bob 1 t2 3 4 "}));
}

// Login data and new accounts go out as encrypted messages, so without a finished handshake both
// calls must refuse.
TEST(FlatLogin, CredentialsBeforeTheHandshakeAreRefused) {
    CServiceClient client;
    CConnection unconnected;
    client.Login().SetConnection(&unconnected, &client.Queue(kQueueRouter));
    EXPECT_FALSE(client.SetLoginData("Ann", "secret", "v", false));
    const char* texts[7] = {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_FALSE(client.Login().CreateAccount(texts));
    client.Login().Reset();
}

} // namespace
