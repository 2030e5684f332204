// The online event handlers as a table: each of the events through its handler, with the state
// word, the waiting task and the reply values after it; the friends, ladder and results handlers
// that act at once; the chat watch on the driven clock; the texts and the best word's packing.
#include "netplay/online_handlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "netplay/online_client.h"
#include "netplay/network_session.h"
#include "platform/win32/clock.h"
#include "testing/net_test_session.h"

namespace {

// The stubs in SetUp are lambdas without captures, so what they record has to live at file scope.
// showNetStatus appends its text number here, which lets a test check which texts were shown and
// in what order.
std::vector<int> g_Texts;
int g_Refreshes = 0;
std::vector<std::string> g_Flags;
// Answers the isHost stub. It stays false unless a test sets it, so the handlers normally see a
// player who joined someone else's game.
bool g_Host = false;

// Flattens a chat list into "source|text" strings so that one comparison covers the sender, the
// text and the order. A null pointer reads as empty, and the list itself is left as it was. The
// output is cleared first, so a caller may pass the same vector again.
void ChatLines(ChatLineList* list, std::vector<std::string>& out) {
    out.clear();
    for (CallbackNode* node = list->Lines().Head(); node; node = node->next) {
        auto* line = static_cast<ChatLine*>(node->item);
        out.push_back(std::string(line->source ? line->source : "") + "|" + (line->text ? line->text : ""));
    }
}

// Gives the handlers what they reach through globals: the online lists, the session callbacks and
// the clock, plus a client with real task queues. The events are passed to the handlers directly,
// so no network or worker loop is involved.
class OnlineHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        // The lists come first because the tests and handlers use the global pointers, such as
        // g_pLobbyDirectory, without creating them. DestroyOnlineLists in TearDown is the other
        // half of this call.
        CreateOnlineLists();
        g_Texts.clear();
        g_Refreshes = 0;
        g_Flags.clear();
        g_Host = false;
        g_OnlineSessionCalls.showNetStatus = [](int n) { g_Texts.push_back(n); };
        g_OnlineSessionCalls.requestLobbyRefresh = [] { ++g_Refreshes; };
        g_OnlineSessionCalls.setLoggedIn = [](bool in) { g_Flags.push_back(in ? "logged-in" : "logged-out"); };
        g_OnlineSessionCalls.setKicked = [] { g_Flags.push_back("kicked"); };
        g_OnlineSessionCalls.setCancelled = [] { g_Flags.push_back("cancelled"); };
        g_OnlineSessionCalls.setGameStarted = [] { g_Flags.push_back("started"); };
        g_OnlineSessionCalls.isHost = [] { return g_Host; };
        // FreeTaskData is the queue's release function for task data, needed because each task id
        // has its own data type behind a void pointer. The fixture does not delete either queue:
        // both are handed to the client.
        m_Client.m_pTasks = new CRingQueue(kTaskQueueSize, kQueueFifo, FreeTaskData);
        m_Client.m_pDeferred = new CRingQueue(kDeferredQueueSize, kQueueFifo, FreeTaskData);
        m_Client.m_iRouterResult = kRouterConnected;
        // The tests treat this name as the user's own. The final results test, for example,
        // expects the item named Camille to change the client's rating.
        std::snprintf(m_Client.m_LoginRecord.name, kLoginNameSize, "Camille");
        // From here time moves only when a test sets it, so waits of 30 or 45 seconds can be
        // checked exactly and without delay.
        ClockSetManual(TRUE);
        ClockSetTickCount(5000000);
    }
    // Puts the process-wide state back so that no test sees another's callbacks, group id, game
    // settings or frozen clock. m_Client is a member of the fixture, so it is destroyed after this
    // has run, when the lists are already gone.
    void TearDown() override {
        ClockSetManual(FALSE);
        g_OnlineSessionCalls = OnlineSessionCalls();
        DestroyOnlineLists();
        g_CreatingGame = LobbyGame();
        g_iCurrentGroupId = g_iCurrentServerId = 0;
        g_NetGameSettings = GameSettings{};
    }
    // Puts the client in the position of having sent a task and waiting for its reply, without
    // going through the queue. A handler that takes the event as the answer moves the state on to
    // TASK_READY, which TaskEnded looks for.
    void Waiting(int32_t task) {
        m_Client.m_iTaskId = task;
        m_Client.m_iTaskState = TASK_WAITRESULTS;
    }
    bool TaskEnded() const { return m_Client.m_iTaskState == TASK_READY; }
    // Returns the ids in the order they would have run and empties the queue while doing so: a
    // second call gives nothing. Popped data belongs to the caller, hence the FreeTaskData for
    // each entry.
    std::vector<int32_t> QueuedTasks() {
        std::vector<int32_t> ids;
        int32_t id;
        void* data;
        while (m_Client.m_pTasks->Pop(&id, &data) == kQueueDone) {
            ids.push_back(id);
            FreeTaskData(id, data);
        }
        return ids;
    }
    COnlineClient m_Client;
};

using Rec = OnlineEventRecord;

// Builds a record by position: the handlers read values and texts by index, so the order in the
// braces matters. For a created game, {77, 3} gives the group id first and the server id second.
std::unique_ptr<Rec> Reply(uint8_t status, int32_t code, std::vector<int32_t> values = {},
                           std::vector<std::string> texts = {}) {
    auto r = std::make_unique<Rec>();
    r->status = status;
    r->code = code;
    r->values = values;
    r->texts = texts;
    return r;
}

// A game as the server would describe it in full, with a host text and a configuration block. Both
// matter to the details event, which fills them into a game that has none yet.
std::unique_ptr<LobbyGame> GameDescription(int32_t group, int32_t parent, int32_t players) {
    auto g = std::make_unique<LobbyGame>();
    g->kind = 1;
    g->groupId = group;
    g->parentId = parent;
    g->serverId = 3;
    g->name = "G";
    g->playerCount = players;
    g->texts[0] = "Hote";
    g->hostAddress = "10.0.0.1";
    g->altAddress = "192.168.0.1";
    g->config.assign(32, 0);
    return g;
}

// The parent id 0 puts the room at the top level, which is why the tests look rooms up with
// FindRoom(0, id) and games with FindGame(room, id).
std::unique_ptr<LobbyRoom> RoomDescription(int32_t group, int32_t members) {
    auto r = std::make_unique<LobbyRoom>();
    r->groupId = group;
    r->parentId = 0;
    r->serverId = 3;
    r->name = "Salle";
    r->memberCount = members;
    return r;
}

// ---- The table of every event

struct EventCase {
    const char* what;
    int32_t id;
    // A function and not a record, because the rows are copied out of a braced list and a
    // unique_ptr cannot be copied. Each row thus builds its record just before use. A null
    // function means the handler gets a null record.
    std::function<std::unique_ptr<Rec>()> record;
    uint32_t stateBefore;
    int32_t task; // the task waiting before the event
    // The whole word is compared, so a row also fails when a handler sets or clears a bit it
    // should have left alone.
    uint32_t stateAfter;
    // Whether the event counts as the answer to the waiting task. Events that merely bring news,
    // such as a new game, must leave the task waiting, or its real reply would come too late.
    bool ends;
    std::function<void(COnlineClient&)> check; // none: nothing more to see
};

// The usual state of a user in the lobby. Losing the lobby removes kStateLobby and kStateInGroup
// but keeps kStateWaitModuleLogin, since that connection is a separate one.
constexpr uint32_t kLobbyIn = kStateWaitModuleLogin | kStateLobby;

TEST_F(OnlineHandlers, EveryEventThroughItsHandler) {
    // Room 10 is the one the user is in, and the loop enters a room with this id before each row.
    // The refresh row depends on it: the group asked for again must be 10.
    g_iCurrentGroupId = 10;
    const std::vector<EventCase> cases = {
        {"lobby login", MSG_LobbyLoginReply, [] { return Reply(PWSUCCESS, 0); }, kStateWaitModuleLogin, 12, kLobbyIn, true,
         [](COnlineClient&) { EXPECT_EQ(g_Flags, std::vector<std::string>{"logged-in"}); }},
        {"lobby login refused", MSG_LobbyLoginReply, [] { return Reply(PWFAIL, 7); }, kStateWaitModuleLogin, 12,
         kStateWaitModuleLogin, true, [](COnlineClient& c) { EXPECT_TRUE(c.m_bFailed); }},
        {"lobby connection lost", MSG_LobbyDisconnection, [] { return Reply(0, 0, {1}); }, kLobbyIn | kStateInGroup, 17,
         kStateWaitModuleLogin, true, [](COnlineClient&) { EXPECT_EQ(g_Refreshes, 1); }},
        {"every lobby lost", MSG_LobbyDisconnectAll, nullptr, kLobbyIn | kStateInGroup, 17, kStateWaitModuleLogin, true,
         nullptr},
        {"game created", MSG_LobbyCreateRoomReply, [] { return Reply(PWSUCCESS, 0, {77, 3}, {"G"}); }, kLobbyIn, 14,
         kLobbyIn | kStateInGroup, true,
         [](COnlineClient& c) {
             // The reply value 1 means accepted. The group id 77 and server id 3 are copied from
             // the reply's values, while the kind 38 comes from the handler, as the reply does not
             // carry it.
             EXPECT_EQ(c.m_bCreateReply, 1);
             EXPECT_EQ(g_CreatingGame.kind, 38);
             EXPECT_EQ(g_CreatingGame.groupId, 77);
             EXPECT_EQ(g_CreatingGame.serverId, 3);
         }},
        {"game not created", MSG_LobbyCreateRoomReply, [] { return Reply(PWFAIL, 21, {0, 3}, {"G"}); }, kLobbyIn, 14,
         kLobbyIn, false,
         [](COnlineClient& c) {
             // A refusal is stored as 255 and not 0, because the loop resets the reply to 0 and a
             // waiting caller must tell "refused" from "no answer yet". This row also expects the
             // task to go on waiting.
             EXPECT_EQ(c.m_bCreateReply, 255);
             EXPECT_EQ(c.m_iCreateFailCode, 21);
             EXPECT_EQ(g_Texts, std::vector<int>{41});
         }},
        {"a game appears", MSG_LobbyNewRoom,
         [] {
             auto r = std::make_unique<Rec>();
             r->game = GameDescription(20, 10, 1);
             return r;
         },
         kLobbyIn, 17, kLobbyIn, false,
         [](COnlineClient&) {
             // An ASSERT inside a lambda leaves only that lambda. It protects the dereference
             // below, and the loop then goes on with the next row.
             ASSERT_NE(g_pLobbyDirectory->FindGame(10, 20), nullptr);
             EXPECT_EQ(g_pLobbyDirectory->FindGame(10, 20)->hostAddress, "10.0.0.1");
         }},
        {"a room appears", MSG_LobbyNewLobby,
         [] {
             auto r = std::make_unique<Rec>();
             r->room = RoomDescription(12, 4);
             return r;
         },
         kLobbyIn, 17, kLobbyIn, false,
         [](COnlineClient&) { EXPECT_EQ(g_pLobbyDirectory->FindRoom(0, 12)->memberCount, 4); }},
        {"a game's details", MSG_LobbyRoomInfo,
         [] {
             auto r = std::make_unique<Rec>();
             r->game = GameDescription(21, 10, 2);
             // Game 21 is already in the directory with one player, no flags set by the loop and
             // its texts emptied, so the checks below can only pass if the event updated that
             // entry.
             r->game->flags = 5;
             return r;
         },
         kLobbyIn, 17, kLobbyIn, true,
         [](COnlineClient&) {
             LobbyGame* g = g_pLobbyDirectory->FindGame(10, 21);
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(g->flags, 5);
             EXPECT_EQ(g->playerCount, 2);
             EXPECT_EQ(g->texts[0], "Hote") << "a game without details takes them";
         }},
        {"a room's details", MSG_LobbyInfo,
         [] {
             auto r = std::make_unique<Rec>();
             r->room = RoomDescription(10, 9);
             return r;
         },
         kLobbyIn, 17, kLobbyIn, true, [](COnlineClient&) { EXPECT_EQ(g_pLobbyDirectory->FindRoom(0, 10)->memberCount, 9); }},
        {"a group goes", MSG_LobbyGroupRemove, [] { return Reply(0, 0, {11, 3}); }, kLobbyIn, 17, kLobbyIn, false,
         [](COnlineClient&) {
             // Both lookups must fail: the room has to go from the list of its parent and from the
             // search by group id alone, or a later event could still reach it.
             EXPECT_EQ(g_pLobbyDirectory->FindRoom(0, 11), nullptr);
             EXPECT_EQ(g_pLobbyDirectory->FindGroup(11), nullptr);
         }},
        {"game joined", MSG_LobbyJoinRoomReply, [] { return Reply(PWSUCCESS, 0, {21, 3}, {"G"}); }, kLobbyIn, 21,
         kLobbyIn | kStateInGroup, true, [](COnlineClient& c) { EXPECT_EQ(c.m_bJoinReply, 1); }},
        {"game not joined", MSG_LobbyJoinRoomReply, [] { return Reply(PWFAIL, 4, {21, 3}); }, kLobbyIn, 21, kLobbyIn, true,
         [](COnlineClient& c) { EXPECT_EQ(c.m_bJoinReply, 255); }},
        {"room joined", MSG_LobbyJoinLobbyReply, [] { return Reply(PWSUCCESS, 0, {10, 3}); }, kLobbyIn, 13, kLobbyIn, true,
         [](COnlineClient& c) { EXPECT_EQ(c.m_bJoinReply, 1); }},
        {"room not joined", MSG_LobbyJoinLobbyReply, [] { return Reply(PWFAIL, 4, {10, 3}); }, kLobbyIn, 13, kLobbyIn,
         false,
         [](COnlineClient& c) {
             // As with creating a game, the refusal shows a text and leaves the task waiting. The
             // refused game join further up differs: it stores 255 too but ends its task.
             EXPECT_EQ(c.m_bJoinReply, 255);
             EXPECT_EQ(g_Texts, std::vector<int>{40});
         }},
        {"a member joins two groups", MSG_LobbyMemberJoined,
         [] {
             auto r = std::make_unique<Rec>();
             r->texts = {"Bruno", "", ""};
             // The first value becomes the member's flags (1) and the last its status (8). The
             // groups come apart from these, in groupIds, so one event can enter a member in
             // several groups.
             r->values = {1, 3, 0xFFFF, 0, 8};
             r->groupIds = {10, 21};
             r->block.assign(10, 'b'); // shorter than a player's block
             return r;
         },
         kLobbyIn, 17, kLobbyIn, false,
         [](COnlineClient&) {
             LobbyMember* m = g_pOnlinePlayers->Find("Bruno");
             ASSERT_NE(m, nullptr);
             // Bruno was seeded in groups 10 and 21 already, so a count of 2 shows that joining a
             // group again is not counted twice. Otherwise the member would never leave the list,
             // as its count could not return to zero.
             EXPECT_EQ(m->groupCount, 2);
             EXPECT_EQ(m->flags, 1);
             EXPECT_EQ(m->status, 8);
             // Ten bytes were sent for a larger block. The string ends right after them, so the
             // rest of the block must read as zero and not as leftover memory.
             EXPECT_STREQ(m->Data<PlayerInfoData>()->info.text, "bbbbbbbbbb");
             EXPECT_NE(g_pLobbyDirectory->FindGroup(21)->members.Find("Bruno"), nullptr);
         }},
        {"a member leaves one", MSG_LobbyMemberLeave, [] { return Reply(0, 0, {21, 3}, {"Bruno"}); }, kLobbyIn, 17,
         kLobbyIn, false,
         [](COnlineClient&) {
             // Bruno was in 10 and 21. Leaving 21 brings the count from 2 to 1, so the entry stays
             // in the global list and goes only from the member list of group 21.
             ASSERT_NE(g_pOnlinePlayers->Find("Bruno"), nullptr);
             EXPECT_EQ(g_pOnlinePlayers->Find("Bruno")->groupCount, 1);
             EXPECT_EQ(g_pLobbyDirectory->FindGroup(21)->members.Find("Bruno"), nullptr);
         }},
        {"the host goes", MSG_LobbyMasterChanged, [] { return Reply(0, 0, {21, 3}, {"", "", ""}); }, kLobbyIn, 17,
         kLobbyIn, false, [](COnlineClient&) { EXPECT_EQ(g_Flags, std::vector<std::string>{"cancelled"}); }},
        {"new host answer", MSG_LobbyMasterNewReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 17, kLobbyIn,
         true, nullptr},
        {"kick answer", MSG_LobbyPlayerKickReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 43, kLobbyIn, true,
         nullptr},
        {"kicked out", MSG_LobbyKickOut, [] { return Reply(0, 0, {21, 3}, {""}); }, kLobbyIn, 17, kLobbyIn, true,
         [](COnlineClient&) {
             // The flag tells the session and the text tells the user; a kick needs both, and it
             // also ends whatever task was waiting.
             EXPECT_EQ(g_Flags, std::vector<std::string>{"kicked"});
             EXPECT_EQ(g_Texts, std::vector<int>{39});
         }},
        {"parent answer", MSG_LobbyParentGroupIDReply, [] { return Reply(PWSUCCESS, 0, {1, 2, 3}); }, kLobbyIn, 17,
         kLobbyIn, true, nullptr},
        {"left", MSG_LobbyGroupLeaveReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 15, kLobbyIn, true,
         [](COnlineClient& c) { EXPECT_EQ(c.m_bLeaveReply, 1); }},
        {"not left", MSG_LobbyGroupLeaveReply, [] { return Reply(PWFAIL, 1, {21, 3}); }, kLobbyIn, 15, kLobbyIn, true,
         [](COnlineClient& c) { EXPECT_EQ(c.m_bLeaveReply, 255); }},
        {"a group's flags", MSG_LobbyGroupConfigUpdate, [] { return Reply(0, 0, {21, 3, 0x44}); }, kLobbyIn, 17, kLobbyIn,
         false, [](COnlineClient&) { EXPECT_EQ(g_pLobbyDirectory->FindGame(10, 21)->flags, 0x44); }},
        {"room settings answer", MSG_LobbyUpdateRoomConfigReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 17,
         kLobbyIn, true, nullptr},
        {"ping", MSG_LobbyUpdatePing, [] { return Reply(0, 0, {21, 3, 40}, {"Bruno"}); }, kLobbyIn, 17, kLobbyIn, true,
         nullptr},
        {"game started answer", MSG_LobbyStartGameReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 41,
         kLobbyIn, true, [](COnlineClient& c) { EXPECT_EQ(c.m_bStartReply, 1); }},
        {"game ready answer", MSG_LobbyGameReadyReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 41, kLobbyIn,
         true, nullptr},
        {"the game started", MSG_LobbyGameStarted, [] { return Reply(0, 0, {21, 3, 0}); }, kLobbyIn, 17, kLobbyIn, true,
         [](COnlineClient&) { EXPECT_EQ(g_Flags, std::vector<std::string>{"started"}); }},
        {"a member of the game", MSG_LobbyNewGameMember,
         [] {
             auto r = Reply(0, 0, {21, 6, 0}, {"Bruno"});
             // The handler takes the member from this attached record. The same name, group and
             // member id also stand in the texts and values of the event.
             r->gameMember = std::make_unique<GameMemberRecord>();
             r->gameMember->name = "Bruno";
             r->gameMember->groupId = 21;
             r->gameMember->memberId = 6;
             return r;
         },
         kLobbyIn, 17, kLobbyIn, true,
         [](COnlineClient&) {
             ASSERT_NE(g_pGameMembers->Find("Bruno"), nullptr);
             EXPECT_EQ(g_pGameMembers->Find("Bruno")->Data<GameMemberRecord>()->memberId, 6);
         }},
        {"game info answer", MSG_LobbyUpdateGameInfoReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 17,
         kLobbyIn, true, nullptr},
        {"ban answer", MSG_LobbyPlayerBanReply, [] { return Reply(PWSUCCESS, 0, {0, 21, 3}, {"x"}); }, kLobbyIn, 17,
         kLobbyIn, true, nullptr},
        {"unban answer", MSG_LobbyPlayerUnBanReply, [] { return Reply(PWSUCCESS, 0, {0, 21, 3}, {"x"}); }, kLobbyIn, 17,
         kLobbyIn, true, nullptr},
        {"ban list", MSG_LobbyPlayerBanList, [] { return Reply(0, 0, {21, 3}, {"x"}); }, kLobbyIn, 17, kLobbyIn, true,
         nullptr},
        {"banned", MSG_LobbyPlayerBanned, [] { return Reply(0, 0, {21, 3}, {"x"}); }, kLobbyIn, 17, kLobbyIn, true, nullptr},
        {"a lobby server's rooms again", MSG_LobbyInfoRefresh, [] { return Reply(0, 0, {3}); }, kLobbyIn, 17, kLobbyIn,
         false,
         [](COnlineClient& c) {
             // The refresh throws away what was known below the rooms and the online players,
             // keeps room 10 itself and queues a request to fill it again. Keeping the room
             // matters because the user is still in it.
             EXPECT_EQ(g_pLobbyDirectory->FindGroup(21), nullptr) << "the room's games go";
             EXPECT_NE(g_pLobbyDirectory->FindRoom(0, 10), nullptr);
             EXPECT_EQ(g_pOnlinePlayers->Count(), 0);
             int32_t id;
             void* data;
             bool asked = false;
             // Empties the whole queue, since the handler may have queued other tasks as well. The
             // id is tested before the cast because the type behind the data pointer depends on
             // it.
             while (c.m_pTasks->Pop(&id, &data) == kQueueDone) {
                 if (id == INET_GETGROUP_AllINFO && static_cast<GroupTaskData*>(data)->groupId == 10) asked = true;
                 FreeTaskData(id, data);
             }
             EXPECT_TRUE(asked);
         }},
        {"player info answer", MSG_LobbySetPlayerInfoReply, [] { return Reply(PWSUCCESS, 0); }, kLobbyIn, 17, kLobbyIn,
         true, nullptr},
        {"a player's information", MSG_LobbyPlayerInfoUpdate,
         [] {
             auto r = Reply(0, 0, {}, {"Camille"});
             r->block.assign(60, 'c'); // longer than a player's block
             return r;
         },
         kLobbyIn, 17, kLobbyIn, true,
         [](COnlineClient&) {
             // Sixty bytes were sent and 31 characters remain: the text field holds 32 bytes, and
             // the last is kept for the terminator so that an overlong block cannot run past it.
             EXPECT_EQ(std::string(g_pOnlinePlayers->Find("Camille")->Data<PlayerInfoData>()->info.text),
                       std::string(31, 'c'));
         }},
        {"a player's status", MSG_LobbyPlayerStatusUpdate, [] { return Reply(0, 0, {0x10}, {"Camille"}); }, kLobbyIn, 17,
         kLobbyIn, false, [](COnlineClient&) { EXPECT_EQ(g_pOnlinePlayers->Find("Camille")->status, 0x10); }},
        {"a friend's groups", MSG_LobbyPlayerGroupList, [] { return Reply(0, 0, {10, 3}, {"Amie"}); }, kLobbyIn, 17,
         kLobbyIn, false,
         [](COnlineClient&) {
             // Amie starts with the friend id 501 in slot 0, so the first group goes to slot 1 and
             // makes the count 2. Its server id lands five places further on, in slot 6. The next
             // row sends a pair of zeros, which ends the listing and with it the task.
             LobbyMember* f = g_pFriendsList->Find("Amie");
             EXPECT_EQ(f->groupCount, 2);
             EXPECT_EQ(f->groupIds[1], 10);
             EXPECT_EQ(f->groupIds[6], 3);
         }},
        {"a friend's groups end", MSG_LobbyPlayerGroupList, [] { return Reply(0, 0, {0, 0}, {"Amie"}); }, kLobbyIn, 17,
         kLobbyIn, true, nullptr},
        {"match start answer", MSG_LobbyStartMatchReply, [] { return Reply(PWSUCCESS, 0, {21, 3}); }, kLobbyIn, 41,
         kLobbyIn, true, nullptr},
        {"match ready", MSG_LobbyMatchReady, [] { return Reply(0, 0, {21, 3}); }, kLobbyIn, 17, kLobbyIn, true, nullptr},
        {"match started", MSG_LobbyMatchStarted, [] { return Reply(0, 0, {21, 3, 1}); }, kLobbyIn, 17,
         kLobbyIn | kStateMatch, false, nullptr},
        {"results submitted", MSG_LobbySubmitMatchResultReply, [] { return Reply(PWSUCCESS, 0, {21}); }, kLobbyIn, 17,
         kLobbyIn, true, nullptr},
        {"match finished", MSG_LobbyMatchFinishedReply, nullptr, kLobbyIn, 17, kLobbyIn, true,
         [](COnlineClient&) { EXPECT_EQ(g_Refreshes, 1); }},
        {"final results", MSG_LobbyRcv_FinalMatchResults, nullptr, kLobbyIn, 17, kLobbyIn, false,
         [](COnlineClient& c) { EXPECT_EQ(c.m_bFinalResults, 1); }},
        {"player information", MSG_LoginPlayerInfo,
         [] { return Reply(PWSUCCESS, 0, {0}, {"Camille2", "", "", "", "", "une information de plus de trente et un", ""}); },
         kStateWaitModuleLogin, 28, kStateWaitModuleLogin, true,
         [](COnlineClient& c) {
             // The text at index 5 is cut to 31 characters, which ends it inside the word
             // "trente", and the sender tag gets the same cut text.
             EXPECT_STREQ(c.m_PlayerInfo.text, "une information de plus de tren");
             // The name from the server replaces the one typed at login. Nothing in the loop puts
             // it back, so a row that needs the user to be Camille should stand above this one.
             EXPECT_STREQ(c.UserName(), "Camille2");
             EXPECT_STREQ(c.m_szSenderTag, "une information de plus de tren");
         }},
        {"wait module known", MSG_LoginJoinWaitModuleResult, [] { return Reply(PWSUCCESS, 0, {40001}, {"127.0.0.2"}); },
         kStateRouterLogin, 11, kStateWaitModuleKnown, true,
         [](COnlineClient& c) {
             // The router's answer gives the address as text 0 and the port as value 0. Storing
             // them moves the state to kStateWaitModuleKnown, in which the loss of the router is
             // expected and not a failure, as a later row checks.
             EXPECT_STREQ(c.m_szWaitModuleAddress, "127.0.0.2");
             EXPECT_EQ(c.m_nWaitModulePort, 40001);
         }},
        {"no wait module", MSG_LoginJoinWaitModuleResult, [] { return Reply(PWFAIL, 2, {0}, {""}); }, kStateRouterLogin,
         11, kStateNotConnected, true, [](COnlineClient& c) { EXPECT_TRUE(c.m_bFailed); }},
        {"router login", MSG_LoginRouterResult, [] { return Reply(PWSUCCESS, 0); }, kStateRouter | kStateFriends, 6,
         kStateRouterLogin, true, [](COnlineClient& c) { EXPECT_TRUE(c.m_bLoggedIn); }},
        {"router login code 3", MSG_LoginRouterResult, [] { return Reply(PWFAIL, 3); }, kStateRouter, 6, kStateRouterLogin,
         true, nullptr},
        {"wrong password", MSG_LoginRouterResult, [] { return Reply(PWFAIL, 15); }, kStateRouter, 6, kStateNotConnected,
         true,
         [](COnlineClient& c) {
             // Code 15 is the refusal for which RouterFailureText gives text 19, so this row ties
             // the handler to the table tested further down.
             EXPECT_TRUE(c.m_bFailed);
             EXPECT_EQ(g_Texts, std::vector<int>{19});
         }},
        {"wait module login", MSG_LoginLoginWaitModuleResult, [] { return Reply(PWSUCCESS, 0); }, kStateWaitModule, 10,
         kStateWaitModuleLogin, true, nullptr},
        {"wait module login refused", MSG_LoginLoginWaitModuleResult, [] { return Reply(PWFAIL, 9); }, kStateWaitModule,
         10, kStateNotConnected, true, [](COnlineClient& c) { EXPECT_TRUE(c.m_bFailed); }},
        {"a system page", MSG_LoginSystemPage, [] { return Reply(0, 0, {0}, {"Bruno"}); }, kLobbyIn, 17, kLobbyIn, false,
         [](COnlineClient&) {
             std::vector<std::string> lines;
             ChatLines(g_pFriendMessages, lines);
             // The accented letter is a single byte, as the chat text is not UTF-8. The space
             // after \xE9 also ends the escape: a hex digit straight after it would be read as
             // part of the number.
             EXPECT_EQ(lines, std::vector<std::string>{"SYSTEM| Bruno vous a ajout\xE9 dans sa liste d'amis\r\n"});
             EXPECT_NE(g_pOnlinePlayers->Find("Bruno"), nullptr);
         }},
        {"router lost", MSG_LoginDisconnection, nullptr, kStateRouterLogin, 17, kStateNotConnected, false,
         [](COnlineClient& c) { EXPECT_TRUE(c.m_bFailed); }},
        {"router lets go for the wait module", MSG_LoginDisconnection, nullptr, kStateWaitModuleKnown, 17,
         kStateWaitModuleKnown, false, [](COnlineClient& c) { EXPECT_FALSE(c.m_bFailed); }},
        {"account made", MSG_LoginAccountCreationResult, [] { return Reply(PWSUCCESS, 0); }, kStateRouter, 8, kStateRouter,
         true,
         [](COnlineClient& c) {
             // The account reply keeps the status as it came, PWSUCCESS or PWFAIL, unlike the
             // create, join and leave replies, which turn a refusal into 255.
             EXPECT_EQ(c.m_bAccountReply, PWSUCCESS);
             EXPECT_EQ(g_Texts, std::vector<int>{6});
         }},
        {"account taken", MSG_LoginAccountCreationResult, [] { return Reply(PWFAIL, 1); }, kStateRouter, 8, kStateRouter,
         true,
         [](COnlineClient& c) {
             EXPECT_EQ(c.m_bAccountReply, PWFAIL);
             // Two texts in a fixed order: the general failure first, then the reason, which is
             // AccountFailureText(1) = 11. The extra parentheses keep the macro from splitting the
             // braced list at its comma.
             EXPECT_EQ(g_Texts, (std::vector<int>{5, 11}));
             EXPECT_TRUE(c.m_bFailed);
         }},
        {"user modified", MSG_LoginModifyUserResult, [] { return Reply(PWSUCCESS, 0); }, kLobbyIn, 17, kLobbyIn, true,
         nullptr},
        {"room message", MSG_IrcPublicMessage2, [] { return Reply(0, 0, {10, 3}, {"Bruno", "Bruno", "salut"}); }, kLobbyIn,
         31, kLobbyIn, true,
         [](COnlineClient&) {
             std::vector<std::string> lines;
             // The line shows the first text as its source and the third as its message. Room
             // messages and private ones go to the same list but answer different tasks, 31 and
             // 32.
             ChatLines(g_pChatLines, lines);
             EXPECT_EQ(lines, std::vector<std::string>{"Bruno|salut"});
         }},
        {"private message", MSG_IrcPrivateMessage, [] { return Reply(0, 0, {}, {"Bruno", "Bruno", "psst"}); }, kLobbyIn, 32,
         kLobbyIn, true,
         [](COnlineClient&) {
             std::vector<std::string> lines;
             ChatLines(g_pChatLines, lines);
             EXPECT_EQ(lines, std::vector<std::string>{"Bruno|psst"});
         }},
        {"welcome", MSG_IrcWelcome, nullptr, kLobbyIn, 27, kLobbyIn, true,
         [](COnlineClient& c) {
             // The welcome, and not the mere connection, marks the chat as usable. The chat watch
             // clears this flag again when the link is down.
             EXPECT_TRUE(c.m_bChatReady);
             std::vector<std::string> lines;
             ChatLines(g_pChatLines, lines);
             EXPECT_EQ(lines, std::vector<std::string>{"IRC Server|Ok"});
         }},
        {"a chat event outside a chat task", MSG_IrcPlayerQuit, [] { return Reply(0, 0); }, kLobbyIn, 17, kLobbyIn, false,
         nullptr},
    };
    // Collects ids and not rows, as many events have several rows. The size is compared with the
    // number of events at the end.
    std::set<int32_t> seen;
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A small directory and lists for the events to change.
        g_pLobbyDirectory->RemoveSubtree(0);
        // Rooms are entered before the game, which hangs under room 10. Groups 10, 11 and 21 are
        // the ones the rows count on, while 12, 20 and 77 must be absent so that their arrival can
        // be seen.
        g_pLobbyDirectory->AddRoom(RoomDescription(10, 2));
        g_pLobbyDirectory->AddRoom(RoomDescription(11, 1));
        g_pLobbyDirectory->AddGame(GameDescription(21, 10, 1));
        // Takes the details out of the game again, leaving an entry as it stands before its
        // details have come. The "a game's details" row needs this to show that they are filled
        // in.
        g_pLobbyDirectory->FindGame(10, 21)->texts[0].clear();
        g_pLobbyDirectory->FindGame(10, 21)->config.clear();
        // Has to be set anew for each row: emptying the directory above freed the game that the
        // pointer referred to.
        g_pCurrentGame = g_pLobbyDirectory->FindGame(10, 21);
        for (CMemberList* l : {g_pOnlinePlayers, g_pFriendsList, g_pGameMembers}) l->Clear();
        g_pOnlinePlayers->AddMember("Camille", std::make_unique<PlayerInfoData>(), 10);
        g_pOnlinePlayers->AddMember("Bruno", std::make_unique<PlayerInfoData>(), 10);
        // The second call for the same name adds group 21 to the existing entry and brings its
        // count to 2. It passes no data, as the entry has its own from the line above.
        g_pOnlinePlayers->AddMember("Bruno", nullptr, 21);
        // Membership is kept in two places, the global player list and the member list of each
        // group. Both must be seeded, or the leave row would find nothing to remove from group 21.
        g_pLobbyDirectory->AddMemberToGroup("Bruno", 21, 10);
        g_pFriendsList->AddMember("Amie", std::make_unique<FriendRecord>(), 501);
        g_pChatLines->ClearLines();
        g_pFriendMessages->ClearLines();
        // Called for its side effect: it throws away tasks queued by the row before, so the
        // refresh row cannot find a request that is not its own.
        QueuedTasks();
        g_Texts.clear();
        g_Flags.clear();
        g_Refreshes = 0;
        m_Client.m_bFailed = false;
        m_Client.m_iRouterResult = kRouterConnected;
        m_Client.m_bChatReady = false;
        // Zero stands for "no reply yet". With the replies reset, a 1 or a 255 seen by a check
        // must come from this row's handler.
        m_Client.m_bCreateReply = m_Client.m_bJoinReply = m_Client.m_bLeaveReply = m_Client.m_bStartReply = 0;
        m_Client.m_bFinalResults = 0;
        m_Client.m_dwState = c.stateBefore;
        Waiting(c.task);

        // The record stays owned by this loop and the handler gets a bare pointer. Whatever the
        // handler wants to keep it must copy or move out before the record is freed at the end of
        // the pass.
        std::unique_ptr<Rec> record = c.record ? c.record() : nullptr;
        HandleOnlineEvent(&m_Client, c.id, record.get());
        EXPECT_EQ(m_Client.m_dwState.load(), c.stateAfter);
        EXPECT_EQ(TaskEnded(), c.ends);
        if (c.check) c.check(m_Client);
        seen.insert(c.id);
    }
    // The directory is emptied in TearDown, and the handlers below run without needing a game, so
    // the pointer into it is dropped here.
    g_pCurrentGame = nullptr;
    // The events that only end a waiting task when it is theirs (the friends family, the chat
    // events): each id ends its own task and leaves any other.
    const struct {
        int32_t id;
        int32_t task; // 0: ends any task
    } ends[] = {
        {MSG_IrcPublicMessage, 29}, {MSG_IrcPublicAction, 29}, {MSG_IrcPublicAction2, 29}, {MSG_IrcPrivateAction, 29},
        {MSG_IrcPlayerQuit, 30}, {MSG_IrcPlayerJoinChannel, 29}, {MSG_IrcPlayerJoinChannel2, 29},
        {MSG_IrcPlayerLeaveChannel, 30}, {MSG_IrcPlayerLeaveChannel2, 30}, {MSG_IrcPlayerAway, 29},
        {MSG_IrcChannelNameList, 29}, {MSG_IrcChannelNameList2, 29}, {MSG_IrcEmpty, 27}, {MSG_IrcError, 27},
        {MSG_FriendsRcv_LoginResult, 33}, {MSG_FriendsRcv_AddFriend, 34}, {MSG_FriendsRcv_DelFriend, 35},
        {MSG_FriendsRcv_PagePlayer, 39}, {MSG_FriendsRcv_IgnorePlayer, 36}, {MSG_FriendsRcv_UnignorePlayer, 37},
        {MSG_FriendsRcv_ListIgnoredPlayers, 38}, {MSG_FriendsRcv_ChangeFriend, 0}, {MSG_FriendsRcv_StatusChange, 0},
        {MSG_FriendsRcv_SearchPlayer, 0}, {MSG_FriendsRcv_ScoreCard, 0},
    };
    // Each entry is tried twice: first with its own task waiting, which must end, then with a
    // foreign one, which must not. An entry with task 0 has no task of its own and is checked only
    // once, against an arbitrary one.
    for (auto& e : ends) {
        SCOPED_TRACE(OnlineEventName(e.id));
        m_Client.m_dwState = kLobbyIn;
        Waiting(e.task ? e.task : INET_GETGROUP_INFO);
        // A record without values or texts, so the handlers also have to cope with fields that are
        // not there.
        Rec empty;
        HandleOnlineEvent(&m_Client, e.id, &empty);
        EXPECT_TRUE(TaskEnded());
        EXPECT_EQ(m_Client.m_dwState.load(), kLobbyIn);
        if (e.task) {
            Waiting(INET_GETGROUP_INFO);
            HandleOnlineEvent(&m_Client, e.id, &empty);
            EXPECT_FALSE(TaskEnded()) << "another task keeps waiting";
        }
        seen.insert(e.id);
    }
    // The friends events that end nothing: they acted at once.
    for (int32_t id : {MSG_FriendsRcv_Page, MSG_FriendsRcv_PeerMsg, MSG_FriendsRcv_PeerPlayer,
                       MSG_FriendsRcv_UpdateFriend, MSG_FriendsRcv_IgnoredPlayer}) {
        // A friends task is made to wait on purpose: even within the same family these events must
        // not be taken for its answer. The null record shows that they need none at this point.
        Waiting(INET_FRIENDS_LOGIN);
        HandleOnlineEvent(&m_Client, id, nullptr);
        EXPECT_FALSE(TaskEnded()) << OnlineEventName(id);
        seen.insert(id);
    }
    // Fails as soon as an event is added without a row or an entry in the lists above, so the
    // table cannot fall behind the handlers.
    EXPECT_EQ(seen.size(), size_t(kOnlineEventCount)) << "every event has its row";
}

TEST_F(OnlineHandlers, EventNamesFollowTheirIds) {
    // Samples across the id range, from the first, 0, to the last, 82. The names are found by
    // position, so an entry put in the wrong place shifts the later ones and shows up here.
    EXPECT_STREQ(OnlineEventName(0), "MSG_LobbyLoginReply");
    EXPECT_STREQ(OnlineEventName(41), "MSG_LobbyRcv_FinalMatchResults");
    EXPECT_STREQ(OnlineEventName(64), "MSG_IrcWelcome");
    EXPECT_STREQ(OnlineEventName(82), "MSG_FriendsRcv_IgnoredPlayer");
    // The ids just past either end must give "?" and not read outside the name table.
    EXPECT_STREQ(OnlineEventName(83), "?");
    EXPECT_STREQ(OnlineEventName(-1), "?");
}

TEST_F(OnlineHandlers, AGameAnnouncedTwiceIsEnteredOnceAndOnlyItsCountChanges) {
    // The same game id comes twice with a different name and player count. The second announcement
    // must find the first entry, update the count to 2 and leave the name alone.
    for (int players : {1, 2}) {
        Rec r;
        r.game = GameDescription(20, 10, players);
        r.game->name = players == 1 ? "premier" : "second";
        HandleOnlineEvent(&m_Client, MSG_LobbyNewRoom, &r);
    }
    // No room 10 was entered in this test, yet the group must be found: entering a game also makes
    // an entry for its parent.
    ASSERT_EQ(g_pLobbyDirectory->FindGroup(10)->games.Count(), 1);
    EXPECT_EQ(g_pLobbyDirectory->FindGame(10, 20)->playerCount, 2);
    EXPECT_EQ(g_pLobbyDirectory->FindGame(10, 20)->name, "premier");
    // The game being created is refilled whole.
    g_CreatingGame.groupId = 20;
    Rec again;
    again.game = GameDescription(20, 10, 1);
    again.game->name = "nouveau";
    HandleOnlineEvent(&m_Client, MSG_LobbyNewRoom, &again);
    EXPECT_EQ(g_pLobbyDirectory->FindGame(10, 20)->name, "nouveau");
}

TEST_F(OnlineHandlers, AMemberInThreeRoomsLeavesTheListWithTheLastOfThem) {
    Rec joined;
    joined.texts = {"Bruno", "", ""};
    joined.values = {0, 3, 0xFFFF, 0, 0};
    // One event enters Bruno in three groups, so the count is 3. The leave events bring it to 2
    // and then 1, and only the third, for group 12, takes the entry out of the list.
    joined.groupIds = {10, 11, 12};
    HandleOnlineEvent(&m_Client, MSG_LobbyMemberJoined, &joined);
    ASSERT_EQ(g_pOnlinePlayers->Count(), 1);
    EXPECT_EQ(g_pOnlinePlayers->Find("Bruno")->groupCount, 3);
    // After each of the first two departures the member must still be there; removing it at the
    // first would lose a player who is still in another room.
    for (int32_t group : {10, 11}) {
        Rec left;
        left.texts = {"Bruno"};
        left.values = {group, 3};
        HandleOnlineEvent(&m_Client, MSG_LobbyMemberLeave, &left);
        EXPECT_NE(g_pOnlinePlayers->Find("Bruno"), nullptr);
    }
    Rec last;
    last.texts = {"Bruno"};
    last.values = {12, 3};
    HandleOnlineEvent(&m_Client, MSG_LobbyMemberLeave, &last);
    EXPECT_EQ(g_pOnlinePlayers->Find("Bruno"), nullptr);
}

TEST_F(OnlineHandlers, TheHostIsNotCancelledAndARemovedCurrentGameIsForgotten) {
    g_pLobbyDirectory->AddGame(GameDescription(21, 10, 1));
    g_pCurrentGame = g_pLobbyDirectory->FindGame(10, 21);
    // The same event cancels the game for a guest, as the table shows. For the host it must not,
    // since the host's own game goes on.
    g_Host = true;
    Rec changed;
    changed.values = {21, 3};
    HandleOnlineEvent(&m_Client, MSG_LobbyMasterChanged, &changed);
    EXPECT_TRUE(g_Flags.empty());
    Rec removed;
    removed.values = {21, 3};
    HandleOnlineEvent(&m_Client, MSG_LobbyGroupRemove, &removed);
    // Removing the group frees the record that g_pCurrentGame pointed to, so the handler has to
    // clear the pointer along with it.
    EXPECT_EQ(g_pCurrentGame, nullptr) << "no pointer into a freed record";
    // A joined game is the session's own copy: it outlives its record, as the end of the game
    // needs it to go back to its room.
    g_pLobbyDirectory->AddGame(GameDescription(21, 10, 1));
    // The copy has the same group id, 21, as the record in the directory. The outcome differs from
    // the case above, so the id alone cannot decide: the pointer may be cleared only when it
    // refers to the freed record itself.
    auto copy = std::make_unique<LobbyGame>(*g_pLobbyDirectory->FindGame(10, 21));
    g_pCurrentGame = copy.get();
    HandleOnlineEvent(&m_Client, MSG_LobbyGroupRemove, &removed);
    EXPECT_EQ(g_pCurrentGame, copy.get());
    EXPECT_EQ(g_pCurrentGame->parentId, 10);
    // The copy ends with this test, so the global must let go of it before TearDown runs.
    g_pCurrentGame = nullptr;
}

// ---- At once

TEST_F(OnlineHandlers, FinalResultsChangeOnlyTheNamedPlayersAndTheUsersRating) {
    net_test::CTestSession session;
    session.m_nPlayers = 2;
    session.m_aPlayers[0].name = DupString("Camille");
    session.m_aPlayers[1].name = DupString("Bruno");
    g_pNetSession = &session;
    // The mode chooses which rating the results go to. With the standard mode 1500 becomes 1512,
    // and duplicateRating must stay at 0.
    g_NetGameSettings.mode = kModeStandard;
    // The user's rating is held twice, in the client's own information and in the online player
    // list. Both start at 1500 so that the test can see them change together.
    auto mine = std::make_unique<PlayerInfoData>();
    mine->info.standardRating = 1500;
    g_pOnlinePlayers->AddMember("Camille", std::move(mine), 10);
    m_Client.m_PlayerInfo.standardRating = 1500;
    // The first number is the change and the second the new rating: 1500 + 12 = 1512. "Inconnu" is
    // not a player of the session and has a single number, so the handler must skip unknown names
    // and accept a short list.
    std::vector<FinalResultItem> items = {{"Camille", {12, 1512, 1}}, {"Bruno", {-12, 1488, 1}}, {"Inconnu", {99}}};
    OnLobbyFinalMatchResults(&m_Client, PWSUCCESS, items);
    EXPECT_EQ(session.m_aPlayers[0].ratingChange, 12);
    EXPECT_EQ(session.m_aPlayers[1].ratingChange, -12);
    EXPECT_EQ(m_Client.m_PlayerInfo.standardRating, 1512);
    EXPECT_EQ(m_Client.m_PlayerInfo.duplicateRating, 0);
    EXPECT_EQ(g_pOnlinePlayers->Find("Camille")->Data<PlayerInfoData>()->info.standardRating, 1512);
    EXPECT_EQ(m_Client.m_bFinalStatus, PWSUCCESS);
    // Were the failure applied, the rating would move from 1512. Only the status is kept, so that
    // a caller can see that the results came but failed.
    OnLobbyFinalMatchResults(&m_Client, PWFAIL, {{"Camille", {50}}});
    EXPECT_EQ(m_Client.m_PlayerInfo.standardRating, 1512) << "a failure is only logged";
    EXPECT_EQ(m_Client.m_bFinalStatus, PWFAIL);
    // The session is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    g_pNetSession = nullptr;
}

TEST_F(OnlineHandlers, TwoLadderQueriesRunOneAfterTheOther) {
    // Static so that the handler lambda below can use it without a capture. It keeps its content
    // between runs of the test, hence the clear.
    static std::vector<int32_t> replies;
    replies.clear();
    m_Client.m_iLadderQuery = 5; // one is running
    m_Client.m_pLadderHandler = [](uint8_t, int32_t, int32_t id, int32_t, int32_t) { replies.push_back(id); };
    // The deferred queue takes over this allocation once the push succeeds. Later the task moves
    // to the main queue, and QueuedTasks frees it.
    auto* second = new LadderTaskData;
    second->kind = 2;
    ASSERT_EQ(m_Client.m_pDeferred->Push(INET_LADDER_SENDQUERY, second), kQueueDone);
    // The result carries the running query's id, 5. The handler passes it on, sets the running id
    // to 0 and then moves the waiting query to the task queue, so two queries are not out at the
    // same time.
    OnLadderQueryResult(&m_Client, PWSUCCESS, 0, 5);
    EXPECT_EQ(replies, std::vector<int32_t>{5});
    EXPECT_EQ(m_Client.m_iLadderQuery, 0);
    EXPECT_EQ(QueuedTasks(), std::vector<int32_t>{INET_LADDER_SENDQUERY}) << "the deferred one comes next";
}

TEST_F(OnlineHandlers, FriendsActAtOnce) {
    OnFriendsLoginResult(&m_Client, PWFAIL, 1);
    EXPECT_EQ(g_Texts, std::vector<int>{32});
    // A known state is set first, so the comparison shows that a successful friends login adds
    // kStateFriends and leaves the lobby bits as they are.
    m_Client.m_dwState = kLobbyIn;
    OnFriendsLoginResult(&m_Client, PWSUCCESS, 0);
    EXPECT_EQ(m_Client.m_dwState.load(), kLobbyIn | kStateFriends);
    EXPECT_TRUE(m_Client.m_bFriendsConnected);

    // The 80-character text lives only until the end of this statement, so the handler must copy
    // it. The checks below find it cut to the field, with one byte left for the terminator.
    OnFriendsUpdateFriend(&m_Client, "Amie", 8, "501", 1, 2, std::string(80, 't').c_str());
    LobbyMember* f = g_pFriendsList->Find("Amie");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->groupIds[0], 501) << "the friend id from its decimal text";
    EXPECT_EQ(f->Data<FriendRecord>()->status, 8);
    // Of the two numbers before the text, 1 and 2, it is the second that is stored as the value.
    EXPECT_EQ(f->Data<FriendRecord>()->value, 2);
    EXPECT_EQ(std::strlen(f->Data<FriendRecord>()->text), size_t(kFriendTextSize - 1));
    // A refused removal must leave the friend in the list, as the server still has it; only the
    // successful one below takes it out.
    OnFriendsDelFriend(&m_Client, PWFAIL, 1, "Amie");
    EXPECT_NE(g_pFriendsList->Find("Amie"), nullptr);
    OnFriendsDelFriend(&m_Client, PWSUCCESS, 0, "Amie");
    EXPECT_EQ(g_pFriendsList->Find("Amie"), nullptr);

    // The code given here is accepted as success for ignoring a player, although it is not zero,
    // while the 5 on the next line is not. A plain test for zero would therefore drop valid
    // answers.
    OnFriendsIgnorePlayer(&m_Client, MSG_FriendsRcv_IgnorePlayer, 0x2250000u, "Troll");
    OnFriendsIgnorePlayer(&m_Client, MSG_FriendsRcv_IgnorePlayer, 5, "Autre");
    EXPECT_NE(g_pIgnoredPlayers->Find("Troll"), nullptr);
    EXPECT_EQ(g_pIgnoredPlayers->Find("Autre"), nullptr) << "another code does nothing";
    // An entry of the server's own list of ignored players is added without a code to check, which
    // makes two with Troll.
    OnFriendsIgnoredPlayer(&m_Client, "Autre");
    EXPECT_EQ(g_pIgnoredPlayers->Count(), 2);
    // The same function serves both answers, and the event id decides whether the name is added or
    // removed.
    OnFriendsIgnorePlayer(&m_Client, MSG_FriendsRcv_UnignorePlayer, 0, "Troll");
    EXPECT_EQ(g_pIgnoredPlayers->Find("Troll"), nullptr);
}

TEST_F(OnlineHandlers, AFriendsPageShowsItsTimeOnlyWhenItIsOne) {
    // The time reads as 127 years after 1900, month 03 counted from 0, day 12, then 15:30:00,
    // which gives April 12, 2027. The second page has 13 for its month and shows "?", but its text
    // still gets through.
    OnFriendsPage(&m_Client, "Bruno", "coucou", "1270312153000");
    OnFriendsPage(&m_Client, "Bruno", "coucou", "1271312153000"); // month 13
    std::vector<std::string> lines;
    ChatLines(g_pFriendMessages, lines);
    ASSERT_EQ(lines.size(), 2u);
    // The line break before the bracket belongs to the time text, which ends in one in the manner
    // of asctime.
    EXPECT_EQ(lines[0], "Bruno| (Mon Apr 12 15:30:00 2027\n) :\r\n coucou");
    EXPECT_EQ(lines[1], "Bruno| (?) :\r\n coucou");
    // Bruno was in no list before, so a page from an unknown sender also enters him among the
    // online players.
    EXPECT_NE(g_pOnlinePlayers->Find("Bruno"), nullptr);
}

TEST(OnlineTexts, PageTimesAreCheckedBeforeTheyAreWritten) {
    char text[64];
    // The last second of the year 2000, with the largest values allowed for month (11), day, hour,
    // minute and second, to show that the upper limits are included.
    ASSERT_TRUE(FormatPageTime("1001131235959", text, sizeof text));
    EXPECT_STREQ(text, "Sun Dec 31 23:59:59 2000\n");
    // One fault at a time: hour 24, month 12, day 0, one digit too few, one too many and a letter.
    // Then comes 30 February 2000, which only a check against the length of the month can refuse,
    // and last the empty text.
    for (const char* bad : {"1001131245959", "1001231235959", "1001100235959", "100113123595", "10011312359599",
                            "10011312a5959", "1000130120000", ""})
        EXPECT_FALSE(FormatPageTime(bad, text, sizeof text)) << bad;
    EXPECT_FALSE(FormatPageTime(nullptr, text, sizeof text));
}

TEST(OnlineTexts, FailureReasonsAndPresenceNames) {
    // Pairs of a reply code and the text number for it. The codes 4 and 0 have no text of their
    // own and must give 0.
    const int account[][2] = {{1, 11}, {2, 12}, {3, 13}, {5, 14}, {11, 15}, {13, 16}, {100, 17}, {4, 0}, {0, 0}};
    for (auto& a : account) EXPECT_EQ(AccountFailureText(a[0]), a[1]) << a[0];
    // Code 3 gives no text, which fits the table row where a router login refused with 3 still
    // leads to kStateRouterLogin.
    const int router[][2] = {{4, 21}, {15, 19}, {100, 17}, {501, 22}, {502, 23}, {512, 20}, {3, 0}, {7, 0}};
    for (auto& r : router) EXPECT_EQ(RouterFailureText(r[0]), r[1]) << r[0];
    EXPECT_STREQ(PresenceStateName(8), "Dans la salle");
    EXPECT_STREQ(PresenceStateName(3), "?");
    // Goes through the states 0 to 11, so the gap from 1 to 7 and the end after 10 are both
    // covered. Note that 0 counts as online.
    for (int s = 0; s < 12; ++s) EXPECT_EQ(IsPresenceOnline(s), s == 0 || s == 8 || s == 9 || s == 10) << s;
}

TEST(OnlineTexts, PackBestWordOfBonjour) {
    // Each letter takes 5 bits, with a = 1, and the first letter lies lowest: b = 2, o = 15, n =
    // 14, j = 10, o = 15, u = 21. Six letters use 30 bits and so fit a positive 32-bit integer.
    EXPECT_EQ(PackBestWord(1, "bonjour"), 2 | 15 << 5 | 14 << 10 | 10 << 15 | 15 << 20 | 21 << 25);
    // The second number carries on from the seventh letter, r = 18. A third would begin past the
    // end of the word and is 0. Numbers count from 1, so asking for number 0 also gives 0.
    EXPECT_EQ(PackBestWord(2, "bonjour"), 18);
    EXPECT_EQ(PackBestWord(3, "bonjour"), 0);
    EXPECT_EQ(PackBestWord(1, "BONjour"), PackBestWord(1, "bonjour")) << "a blank's letter in upper case";
    // The sign keeps its 5 bits, so b still lands at bit 10. Skipping it instead would move the
    // later letters out of place.
    EXPECT_EQ(PackBestWord(1, "a-b"), 1 | 0 << 5 | 2 << 10) << "a sign outside the letters counts 0";
    EXPECT_EQ(PackBestWord(1, ""), 0);
    EXPECT_EQ(PackBestWord(1, nullptr), 0);
    EXPECT_EQ(PackBestWord(0, "bonjour"), 0);
}

// ---- The chat watch

TEST_F(OnlineHandlers, TheChatWatchRetriesAfter30sThen45sAndGivesUpAfterTenRetries) {
    // A group id other than 0 means the user is in a room, and only then does the watch try again.
    // The last chat test leaves it at 0 and sees the watch give up at once.
    g_iCurrentGroupId = 10;
    m_Client.m_bChatConnected = true; // no chat object answers: the link is down
    m_Client.m_bChatReady = true;
    DWORD start = GetTickCount();
    std::vector<DWORD> retries;
    // Polls twice a second of driven time. The upper limit is there so that a watch that never
    // gives up fails the checks below and does not hang the test.
    for (DWORD ms = 0; ms <= 5000000 && !m_Client.m_bChatGivenUp; ms += 500) {
        ClockSetTickCount(start + ms);
        m_Client.CheckChatConnection();
        EXPECT_FALSE(m_Client.m_bChatReady);
        // The watch clears the connected flag when it starts a retry, and that is how the loop
        // notices one. Setting it again makes the next poll find the link down once more.
        if (!m_Client.m_bChatConnected) {
            retries.push_back(ms);
            m_Client.m_bChatConnected = true; // as the queued reconnection would
        }
    }
    ASSERT_EQ(retries.size(), size_t(kChatRetryLimit));
    // The failure is noted at the first poll, at 0 ms. The wait must be exceeded and not just
    // reached, so the poll at 30000 does nothing and the one at 30500 retries. The same holds for
    // 45500 after it.
    EXPECT_EQ(retries[0], 30500u) << "more than 30 s after the first failure";
    EXPECT_EQ(retries[1] - retries[0], 45500u) << "then more than 45 s";
    EXPECT_TRUE(m_Client.m_bChatGivenUp);
    std::vector<std::string> lines;
    ChatLines(g_pChatLines, lines);
    // Each retry writes two lines, the error and the new attempt, and giving up writes one more:
    // 21 lines for ten retries.
    ASSERT_EQ(lines.size(), size_t(2 * kChatRetryLimit + 1));
    EXPECT_EQ(lines[0], "IRC Server|Unknown error");
    EXPECT_EQ(lines[1], "IRC Server|Connecting to chat server");
    EXPECT_EQ(lines.back(), "IRC Server|Banned");
    std::vector<int32_t> tasks = QueuedTasks();
    // A retry queues the connection and then the login, in that order, as there can be no login
    // without a connection. Nothing runs the tasks here, so they have piled up from all the
    // retries.
    EXPECT_EQ(tasks.size(), size_t(2 * kChatRetryLimit));
    EXPECT_EQ(tasks[0], INET_IRC_CONNECT);
    EXPECT_EQ(tasks[1], INET_IRC_LOGIN);
    // The extra call is made after the watch has given up and must add no line.
    m_Client.CheckChatConnection();
    ChatLines(g_pChatLines, lines);
    EXPECT_EQ(lines.size(), size_t(2 * kChatRetryLimit + 1)) << "given up: the watch stays quiet";
}

// No group is set here, so a single check is enough: there is no 30 second wait and no retry, just
// one line. Its wording is taken from NetText, so the test follows the text table.
TEST_F(OnlineHandlers, AChatLostOutsideARoomIsGivenUpAtOnce) {
    m_Client.m_bChatConnected = true;
    m_Client.CheckChatConnection();
    EXPECT_TRUE(m_Client.m_bChatGivenUp);
    std::vector<std::string> lines;
    ChatLines(g_pChatLines, lines);
    EXPECT_EQ(lines, std::vector<std::string>{std::string("IRC Server|") + NetText(25)});
}

} // namespace

namespace {

// Pushing only queues an event and calls no handler, so the lists of the fixture are not needed.
// The queue keeps the record when the push succeeds; when it fails, the record passed in is freed
// with the unique_ptr.
TEST(OnlineEvents, AFullQueueOrNoClientLosesTheEventAndFreesItsRecord) {
    SetEventClient(nullptr);
    EXPECT_FALSE(PushOnlineEvent(MSG_LobbyLoginReply, std::make_unique<OnlineEventRecord>()));
    {
        COnlineClient client;
        client.m_pEvents = new CRingQueue(4, kQueueFifo, FreeOnlineEvent); // room for two
        SetEventClient(&client);
        auto record = std::make_unique<OnlineEventRecord>();
        record->texts = {"Camille"};
        EXPECT_TRUE(PushOnlineEvent(MSG_LobbyPlayerStatusUpdate, std::move(record)));
        // An event without a record is valid and takes up a place like any other, so the queue is
        // now full and the third push must be refused.
        EXPECT_TRUE(PushOnlineEvent(MSG_LoginDisconnection, nullptr));
        EXPECT_FALSE(PushOnlineEvent(MSG_LobbyLoginReply, std::make_unique<OnlineEventRecord>()));
        int32_t id;
        void* data;
        // The oldest event comes out first, with its own record: the refused push must not have
        // disturbed what was queued before.
        ASSERT_EQ(client.m_pEvents->Pop(&id, &data), kQueueDone);
        EXPECT_EQ(id, MSG_LobbyPlayerStatusUpdate);
        EXPECT_STREQ(static_cast<OnlineEventRecord*>(data)->Text(0), "Camille");
        EXPECT_STREQ(static_cast<OnlineEventRecord*>(data)->Text(3), "") << "a missing text reads empty";
        // A popped record belongs to whoever popped it, and the queue no longer frees it.
        FreeOnlineEvent(id, data);
    } // the queued one goes with the client's queue
    // The inner block exists for this check: the client's end must also take it out as the event
    // target, or a later push would write to a destroyed object.
    EXPECT_EQ(EventClient(), nullptr) << "a client that went is no longer fed";
}

} // namespace
