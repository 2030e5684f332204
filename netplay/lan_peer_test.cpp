// The LAN handler and the staging area over a recording peer: player records, routing of
// received records, the host's slot table, ready states, kicks, the start and the chat.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "netplay/lan_session.h"
#include "netplay/lan_test_support.h"
#include "netplay/netplay_test_support.h"
#include "platform/win32/codepage.h"

namespace {

using net_test::CRecordingPeer;
using net_test::StageWord;

// Both ids are non-zero because 0 stands for "no host known" in g_Lan.
constexpr DPNID kHostId = 0x100;
constexpr DPNID kBobId = 0x200;

// Wires a recording peer and a real staging area straight into g_Lan without InitLanSession, so
// the fixture creates no wizard. Tests feed messages in through the peer and check what was sent,
// the slot table and the dialog's controls.
class LanPeerTest : public net_test::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        InitializeCriticalSection(&g_Lan.lock);
        // Set along with the lock, since ReleaseLanPlayer skips locking while this flag is false.
        g_Lan.lockMade = true;
        g_Lan.peer = &peer;
        g_Lan.stage = new CNetStage(GetModuleHandleA(nullptr), nullptr, kLanApplicationName);
        g_Lan.stage->SetPeer(&peer);
    }
    void TearDown() override {
        // Every player still known leaves, so that its record goes.
        while (!peer.m_Contexts.empty()) peer.Destroy(peer.m_Contexts.begin()->first, DPNDESTROYPLAYERREASON_NORMAL);
        // The staging area goes after the players, so it is still there to give back its
        // references when they leave. The lock is deleted later still.
        if (g_Lan.stage) g_Lan.stage->DestroyDialog();
        delete g_Lan.stage;
        g_Lan.stage = nullptr;
        // The peer is a member of the fixture, so the global pointer is just cleared and not
        // released.
        g_Lan.peer = nullptr;
        g_Lan.hostId = 0;
        g_Lan.localId = 0;
        g_Lan.playerCount = 0;
        g_Lan.lastResult = 0;
        g_LanGameList.Clear();
        DeleteCriticalSection(&g_Lan.lock);
        g_Lan.lockMade = false;
        net_test::StopTestSession();
        NetFixture::TearDown();
    }
    CNetStage* Stage() { return g_Lan.stage; }
    // Empties the thread's message queue without waiting. Tests that read the dialog after a table
    // or a chat line has arrived call it first.
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    // Reads the rows from the list box itself, so the checks cover what the player sees and not
    // just m_Slots. LB_GETTEXT takes no buffer size: a row must fit into 64 bytes with its zero.
    std::vector<std::string> ListLines() {
        std::vector<std::string> lines;
        HWND list = GetDlgItem(Stage()->m_hDlg, kStagePlayerList);
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[64] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    std::string Status() {
        char text[128] = {};
        GetDlgItemTextA(Stage()->m_hDlg, kStageStatus, text, sizeof text);
        return text;
    }
    // The host Ana with Bob joined; the table the host sent comes back to it.
    void HostWithBob() {
        peer.Create(kHostId, "Ana", DPNPLAYER_LOCAL | DPNPLAYER_HOST);
        // The second argument is 1 when the local player hosts and 0 when it joins, as in the
        // client tests.
        Stage()->StartStage("Ana", 1);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(Stage()->m_hDlg, nullptr);
        peer.Create(kBobId, "Bob", 0);
        LoopBackTable();
    }
    // The recording peer only stores what is sent, so the host's latest table is handed back by
    // hand as coming from the host. The dialog shows the players from a received table, on the
    // host as well.
    void LoopBackTable() {
        auto tables = peer.SentOf(STAGE_MSGID_SETSTAGEDATA);
        ASSERT_FALSE(tables.empty());
        peer.Receive(kHostId, tables.back().bytes);
        Pump();
    }
    CRecordingPeer peer;
};

TEST_F(LanPeerTest, TheHostTakesSlotZeroAndPlacesAJoinerInTheNextSlot) {
    HostWithBob();
    EXPECT_EQ(Stage()->m_dwHostId, kHostId) << "the host's own player came before the staging started";
    EXPECT_STREQ(Stage()->m_Slots[0].name, "Ana_0");
    // 0x12 is a ready slot; after a not-ready message the same field reads 0x02, so the two differ
    // in the 0x10 bit.
    EXPECT_EQ(Stage()->m_Slots[0].state, 0x12);
    EXPECT_STREQ(Stage()->m_Slots[1].name, "Bob_1");
    EXPECT_EQ(Stage()->m_Slots[1].id, static_cast<LONG>(kBobId));
    auto slotIds = peer.SentOf(STAGE_MSGID_SETSLOTID);
    ASSERT_EQ(slotIds.size(), 1u);
    EXPECT_EQ(slotIds[0].target, kBobId);
    EXPECT_EQ(slotIds[0].bytes, StageWord(STAGE_MSGID_SETSLOTID, 1));
    auto tables = peer.SentOf(STAGE_MSGID_SETSTAGEDATA);
    EXPECT_EQ(tables.back().target, static_cast<DPNID>(DPNID_ALL_PLAYERS_GROUP)) << "to all, the host too";
    EXPECT_EQ(tables.back().bytes.size(), 456u);
    // \xEA is the single cp1252 byte for "ê", the code page in which the controls hold their text.
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Ana_0 (Pr\xEAt)", "Bob_1 (Pr\xEAt)"}));
    EXPECT_EQ(Status(), "Partie pr\xEAte");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Stage()->m_hDlg, kStageStart)));
    EXPECT_EQ(LocalNetPlayerIndex, 0);
}

// Ana is ready, yet one ready player is not enough to enable the start button.
TEST_F(LanPeerTest, TheHostAloneWaitsForMorePlayers) {
    peer.Create(kHostId, "Ana", DPNPLAYER_LOCAL | DPNPLAYER_HOST);
    Stage()->StartStage("Ana", 1);
    LoopBackTable();
    EXPECT_EQ(ListLines(), std::vector<std::string>{"Ana_0 (Pr\xEAt)"});
    EXPECT_EQ(Status(), "En attente de plus de joueurs.");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Stage()->m_hDlg, kStageStart)));
}

TEST_F(LanPeerTest, APlayerSetsOnlyItsOwnReadyState) {
    HostWithBob();
    // Counted beforehand, so the check below measures only the tables caused by Bob's messages:
    // the refused one for slot 0 must add none.
    size_t tables = peer.SentOf(STAGE_MSGID_SETSTAGEDATA).size();
    peer.Receive(kBobId, StageWord(STAGE_MSGID_NOTREADY, 0));
    EXPECT_EQ(Stage()->m_Slots[0].state, 0x12) << "Bob cannot speak for the host's slot";
    peer.Receive(kBobId, StageWord(STAGE_MSGID_NOTREADY, 1) );
    EXPECT_EQ(Stage()->m_Slots[1].state, 0x02);
    EXPECT_EQ(peer.SentOf(STAGE_MSGID_SETSTAGEDATA).size(), tables + 1) << "one table for the one change";
    // The proper message is 8 bytes, the id and the slot. One extra byte must make the host ignore
    // it, which shows that the length is checked exactly.
    std::vector<uint8_t> longer = StageWord(STAGE_MSGID_READY, 1);
    longer.push_back(0);
    peer.Receive(kBobId, longer);
    EXPECT_EQ(Stage()->m_Slots[1].state, 0x02) << "9 bytes are no ready message";
    // The dialog learns of slot 1's new state only through the table, so it is looped back before
    // the status is read.
    LoopBackTable();
    EXPECT_EQ(Status(), "En attente des joueurs.");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Stage()->m_hDlg, kStageStart)));
}

TEST_F(LanPeerTest, AFullTableTurnsTheNextPlayerAwayWithTheKickCode) {
    HostWithBob();
    // Ana and Bob hold two slots and ids 0x300 to 0x30D fill the other fourteen, so 0x400 is the
    // seventeenth player.
    for (DPNID id = 0x300; id < 0x300 + 14; ++id) peer.Create(id, "P", 0);
    EXPECT_TRUE(peer.m_Destroyed.empty()) << "sixteen slots";
    peer.Create(0x400, "Late", 0);
    ASSERT_EQ(peer.m_Destroyed.size(), 1u);
    EXPECT_EQ(peer.m_Destroyed[0].target, 0x400u);
    // These four bytes are 0x01000005 in little-endian order, the same data that a removed client
    // reads as a kick.
    EXPECT_EQ(peer.m_Destroyed[0].bytes, (std::vector<uint8_t>{0x05, 0x00, 0x00, 0x01}));
}

TEST_F(LanPeerTest, AClientTakesOnlyTheHostsWholeTable) {
    peer.Create(kHostId, "Ana", DPNPLAYER_HOST);
    peer.Create(kBobId, "Bob", DPNPLAYER_LOCAL);
    Stage()->StartStage("Bob", 0);
    peer.Receive(kHostId, StageWord(STAGE_MSGID_SETSLOTID, 1));
    StageSlot slots[kStageSlots];
    // An unused slot has state 0 and id -1; the two players then overwrite the first two entries.
    for (StageSlot& s : slots) s = StageSlot{0, {}, -1};
    slots[0] = StageSlot{0x12, "Ana_0", static_cast<LONG>(kHostId)};
    slots[1] = StageSlot{0x02, "Bob_1", static_cast<LONG>(kBobId)};
    std::vector<uint8_t> table(kStageDataSize);
    WriteStageData(slots, table.data());
    // The right bytes from the wrong sender: Bob is the local player here, not the host.
    peer.Receive(kBobId, table);
    // The opposite case, the right sender with the last byte missing.
    std::vector<uint8_t> cut(table.begin(), table.end() - 1);
    peer.Receive(kHostId, cut);
    Pump();
    EXPECT_TRUE(ListLines().empty()) << "not from the host, or 455 bytes: nothing shown";
    peer.Receive(kHostId, table);
    Pump();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Ana_0 (Pr\xEAt)", "Bob_1 (?)"}));
    EXPECT_EQ(Status(), "En attente des joueurs.");
    // Agrees with the slot number 1 that the host's SETSLOTID message gave at the start.
    EXPECT_EQ(LocalNetPlayerIndex, 1);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Stage()->m_hDlg, kStageStart)));
    // The four bytes are the start message, 0x00012006 in little-endian order. It is sent first by
    // Bob and then by the host, so only the sender differs.
    peer.Receive(kBobId, std::vector<uint8_t>{0x06, 0x20, 0x01, 0x00});
    EXPECT_EQ(Stage()->m_hrResult, 0) << "only the host starts the game";
    peer.Receive(kHostId, std::vector<uint8_t>{0x06, 0x20, 0x01, 0x00});
    EXPECT_EQ(Stage()->m_hrResult, kLanStarted);
}

TEST_F(LanPeerTest, HowTheStagingEndsForAClient) {
    peer.Create(kHostId, "Ana", DPNPLAYER_HOST);
    peer.Create(kBobId, "Bob", DPNPLAYER_LOCAL);
    struct Case {
        // The data that comes with the end of the session decides the result. The full four-byte
        // code means a kick; three bytes of it, or nothing, count as a lost connection.
        std::vector<uint8_t> data;
        HRESULT result;
    } cases[] = {{{0x05, 0x00, 0x00, 0x01}, kLanKicked}, {{0x05, 0x00, 0x00}, DPNERR_CONNECTIONLOST}, {{}, DPNERR_CONNECTIONLOST}};
    for (Case& c : cases) {
        // Without this reset the result of the first row would stand for the other two.
        Stage()->m_hrResult = 0;
        DPNMSG_TERMINATE_SESSION terminate = {sizeof terminate, DPNERR_CONNECTIONLOST, c.data.data(),
                                              static_cast<DWORD>(c.data.size())};
        LanMessageHandler(nullptr, DPN_MSGID_TERMINATE_SESSION, &terminate);
        EXPECT_EQ(Stage()->m_hrResult, c.result) << c.data.size();
    }
    // The first result stands: a host that cancels and then ends its session has cancelled.
    Stage()->m_hrResult = 0;
    peer.Receive(kHostId, std::vector<uint8_t>{0x07, 0x20, 0x01, 0x00});
    EXPECT_EQ(Stage()->m_hrResult, kLanCancelled);
    DPNMSG_TERMINATE_SESSION ended = {sizeof ended, DPNERR_CONNECTIONLOST, nullptr, 0};
    LanMessageHandler(nullptr, DPN_MSGID_TERMINATE_SESSION, &ended);
    EXPECT_EQ(Stage()->m_hrResult, kLanCancelled) << "the end of the session after the cancel";
    Stage()->m_hrResult = 0;
    // One message, two results: the staging area reports the lost host, while the handler itself
    // records the lost connection in g_Lan.lastResult.
    peer.Destroy(kHostId, DPNDESTROYPLAYERREASON_CONNECTIONLOST);
    EXPECT_EQ(Stage()->m_hrResult, kLanHostLost);
    EXPECT_EQ(g_Lan.lastResult, DPNERR_CONNECTIONLOST);
}

TEST_F(LanPeerTest, TheHostStartsWithTheSessionClosedToOthersAndCannotKickItself) {
    HostWithBob();
    HWND list = GetDlgItem(Stage()->m_hDlg, kStagePlayerList);
    // Row 0 is the host's own entry, so the kick must end in a message box and no player may be
    // removed.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    services::g_Shown.clear();
    SendMessageA(Stage()->m_hDlg, WM_COMMAND, MAKEWPARAM(kStageKick, BN_CLICKED), 0);
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{"Vous ne pouvez pas vous \xE9jecter vous-m\xEAme"});
    EXPECT_TRUE(peer.m_Destroyed.empty());
    SendMessageA(Stage()->m_hDlg, WM_COMMAND, MAKEWPARAM(kStageStart, BN_CLICKED), 0);
    // The limit drops to the number of players present, Ana and Bob.
    EXPECT_EQ(peer.m_Desc.dwMaxPlayers, 2u) << "nobody else joins once started";
    auto starts = peer.SentOf(STAGE_MSGID_STARTGAME);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].bytes, (std::vector<uint8_t>{0x06, 0x20, 0x01, 0x00}));
    EXPECT_EQ(Stage()->m_hrResult, kLanStarted);
}

TEST_F(LanPeerTest, AKickAsksByNameThenRemovesThePlayer) {
    HostWithBob();
    // Row 1 is Bob's entry in the looped-back table.
    SendMessageA(GetDlgItem(Stage()->m_hDlg, kStagePlayerList), LB_SETCURSEL, 1, 0);
    services::g_Shown.clear();
    // The prepared answer to the question box; the removal below follows from this Yes.
    services::g_Answers = {IDYES};
    SendMessageA(Stage()->m_hDlg, WM_COMMAND, MAKEWPARAM(kStageKick, BN_CLICKED), 0);
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{"Voulez-vous rejeter Bob_1 ?"});
    ASSERT_EQ(peer.m_Destroyed.size(), 1u);
    EXPECT_EQ(peer.m_Destroyed[0].target, kBobId);
    EXPECT_EQ(peer.m_Destroyed[0].bytes, (std::vector<uint8_t>{0x05, 0x00, 0x00, 0x01}));
}

TEST_F(LanPeerTest, ALongChatLineGoesCutAndEveryLineIsShownWithItsSender) {
    HostWithBob();
    // 600 characters are more than a message can carry. 479 remain, and with the 4-byte id in
    // front the closing zero lies at offset 483, inside the 488 bytes.
    SetDlgItemTextA(Stage()->m_hDlg, kStageChatInput, std::string(600, 'w').c_str());
    SendMessageA(Stage()->m_hDlg, WM_COMMAND, MAKEWPARAM(kStageSend, BN_CLICKED), 0);
    auto chats = peer.SentOf(STAGE_MSGID_CHAT);
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].bytes.size(), 488u);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(chats[0].bytes.data() + 4)), 479u);
    // Filled to the last byte with 'y', so the text has no closing zero. The receiver has to end
    // it after 479 characters instead of reading past its field.
    std::vector<uint8_t> chat(kStageChatSize, 'y');
    PutLe32(chat.data(), static_cast<int32_t>(STAGE_MSGID_CHAT));
    peer.Receive(kBobId, chat);
    Pump();
    char box[2048] = {};
    GetDlgItemTextA(Stage()->m_hDlg, kStageChatBox, box, sizeof box);
    // The sender is shown by player name, without the "_1" that the slot table adds.
    EXPECT_EQ(std::string(box), "<Bob> " + std::string(479, 'y') + "\r\n") << "ended inside its field";
}

// ---- The handler

TEST_F(LanPeerTest, RecordsGoToTheirListsAndOnTheHostToTheRelayStagingMessagesNowhere) {
    HostWithBob();
    net_test::CTestSession* session = net_test::StartTestSession(2, 0);
    // The address is what LanPlayerIndexOf compares, so Bob's messages are now routed as coming
    // from player 1.
    session->m_aPlayers[1].address = static_cast<int32_t>(kBobId);
    g_Lan.hostId = kHostId;
    uint8_t chat[kChatPacketSize];
    WriteChatPacket(1, "salut", chat);
    peer.Receive(kBobId, std::vector<uint8_t>(chat, chat + kChatPacketSize));
    // The chat goes to the session's own background list, whereas the move below goes to the game
    // list handed over by the handler.
    EXPECT_EQ(session->m_BackgroundList.Count(), 1);
    MovePacket move;
    ClearMovePacket(&move);
    move.m_nId = GAME_MSGID_MOVE;
    move.m_nSender = 1;
    std::vector<uint8_t> moveBytes(kMovePacketSize);
    WriteMovePacket(move, moveBytes.data());
    peer.Receive(kBobId, moveBytes);
    EXPECT_EQ(g_LanGameList.Count(), 1);
    // A staging message, a short record and one from nobody known change nothing.
    auto tables = peer.SentOf(STAGE_MSGID_SETSTAGEDATA);
    peer.Receive(kBobId, tables.back().bytes);
    peer.Receive(kBobId, std::vector<uint8_t>(7, 0));
    // 0x999 was never created, so the same bytes that were accepted from Bob have no player to
    // belong to.
    peer.Receive(0x999, moveBytes);
    EXPECT_EQ(g_LanGameList.Count(), 1);
    EXPECT_EQ(session->m_BackgroundList.Count(), 1);
    // HasItems answers with a status code and not a bool, hence the comparison with kQueueDone.
    EXPECT_EQ(session->m_pSendQueue->HasItems(), kQueueDone) << "the host relays the two records";
    session->FlushSendQueue();
    // A relayed record skips its sender, and the only other player is the host, which already has
    // it.
    EXPECT_TRUE(session->m_Sent.empty()) << "with two players nobody else hears them";
}

TEST_F(LanPeerTest, PlayerRecordsTakeTheirNamesAndGoOnceWithOrWithoutAStagingArea) {
    // The peer answers "still connecting" three times, so the name below is found only if
    // OnCreatePlayer keeps asking.
    peer.m_nConnectingAnswers = 3;
    LanPlayerInfo* info = peer.Create(0x500, "\xC9lodie-tr\xE8s-longue", DPNPLAYER_LOCAL);
    ASSERT_NE(info, nullptr);
    // The cut counts single cp1252 bytes, so "É" and "è" take one place each among the 14.
    EXPECT_STREQ(info->name, "\xC9lodie-tr\xE8s-lo") << "14 characters, asked again while connecting";
    EXPECT_EQ(g_Lan.localId, 0x500u);
    EXPECT_EQ(info->refs, 2) << "the handler's and the staging area's";
    EXPECT_EQ(g_Lan.playerCount, 1);
    // The last reference goes here, so info must not be used after this line.
    peer.Destroy(0x500, DPNDESTROYPLAYERREASON_NORMAL);
    EXPECT_EQ(g_Lan.playerCount, 0);
    EXPECT_EQ(g_Lan.lastResult, 0) << "a normal leave is no loss";
    // A staging area that has gone inactive still gives its reference back.
    peer.Create(0x510, "Dan", 0);
    Stage()->Deactivate();
    peer.Destroy(0x510, DPNDESTROYPLAYERREASON_NORMAL);
    // Without a staging area: a reference it took goes with the handler's; none was taken, one
    // release frees the record (the sanitizers watch both).
    peer.Create(0x600, "Bob", 0);
    // Bob's record still counts two references at this point. With the staging area deleted, the
    // handler has to drop both when he leaves, or the record would leak.
    delete g_Lan.stage;
    g_Lan.stage = nullptr;
    peer.Destroy(0x600, DPNDESTROYPLAYERREASON_NORMAL);
    // Created with no staging area, this record holds only the handler's reference; a second
    // release would free it twice.
    peer.Create(0x700, "Cyd", 0);
    peer.Destroy(0x700, DPNDESTROYPLAYERREASON_CONNECTIONLOST);
    EXPECT_EQ(g_Lan.lastResult, DPNERR_CONNECTIONLOST);
}

} // namespace
