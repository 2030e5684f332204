// The online peer link: block routing by link and id, the pre-game readers, and the link against
// a peer in a process of its own (whole blocks from short writes, the fifteen slots, garbage,
// stops at any moment).
#include "netplay/online_peer_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/byte_fields.h"
#include "netplay/game_msg.h"
#include "netplay/lobby_directory.h"
#include "online_sdk/sdk_test_support.h"
#include "testing/net_test_session.h"

namespace {

using net_test::CTestSession;

// The fill covers the whole block before the id goes into bytes 0 to 3 and the sender into bytes 4
// to 7, both little-endian, so everything from offset 8 on is payload a test can recognise. A
// nonzero fill leaves no NUL in the payload, which the chat and hello tests rely on.
std::vector<uint8_t> Block(int32_t id, int32_t sender, uint8_t fill = 0) {
    std::vector<uint8_t> block(kPeerBlockSize, fill);
    PutLe32(block.data(), id);
    PutLe32(block.data() + 4, sender);
    return block;
}

// Waits (real time, bounded) until the condition holds: the link's threads answer on their own.
template <class F> bool Eventually(F condition, int limitMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The condition is tested before the clock, so one that already holds passes without a sleep.
    // It runs again on each turn, so any side effect in it is repeated.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// ---- Routing

class PeerRouting : public ::testing::Test {
protected:
    // Index and address are both k, so a relay's target in m_Sent can be read directly as a player
    // number.
    void SetUp() override {
        m_Session.m_nPlayers = 3;
        for (int k = 0; k < 3; ++k) {
            m_Session.m_aPlayers[k].name = DupString(k == 0 ? "Hote" : k == 1 ? "Un" : "Deux");
            m_Session.m_aPlayers[k].index = k;
            m_Session.m_aPlayers[k].address = k;
        }
        m_Link.SetSession(&m_Session);
    }
    void TearDown() override { m_Link.Stop(); }
    // Link 3 speaks for player 1: the two numbers differ, so a mix-up of link and player would
    // show. No client connects here, since SetLinkPlayer and RoutePeerRecord work without a live
    // connection.
    void BecomeHost() {
        m_Session.m_bHost = 1;
        m_Link.Init();
        m_Link.Start(kPeerHost, nullptr, 0);
        m_Link.SetLinkPlayer(3, 1);
    }
    // Declared before the link and so destroyed after it: the link is given a pointer to this
    // session and must not outlive it.
    CTestSession m_Session;
    CPeerLink m_Link;
};

TEST_F(PeerRouting, EachBlockGoesWhereItsIdAndLinkSay) {
    BecomeHost();
    struct Case {
        const char* what;
        int link;
        int32_t id, sender;
        bool routed;
        int gameList, background;
    };
    // Only link 3 has a player, number 1. A move there with sender 1 is taken and with sender 2
    // refused, while the same move on link 4 has no player to match. The hello passes on link 5
    // with sender 0, because it comes before any player is assigned.
    const Case cases[] = {
        {"a move from its own link", 3, 19, 1, true, 1, 0},
        {"a still-here from its own link", 3, GAME_MSGID_STILLHERE, 1, true, 0, 1},
        {"an unknown id", 3, 999, 1, false, 0, 0},
        {"a negative id", 3, -5, 1, false, 0, 0},
        {"a move in another player's name", 3, 19, 2, false, 0, 0},
        {"a move from a link without a player", 4, 19, 1, false, 0, 0},
        {"a loss report from a client", 3, GAME_MSGID_PLAYERLOST, 1, false, 0, 0},
        {"a hello from any link", 5, nm_PlayerHello, 0, true, 1, 0},
        {"a roster sent to the host", 3, nm_CreateGame, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both lists are emptied for each case, so the expected counts are 0 or 1 whatever the
        // cases before left behind.
        m_Link.GameList().Clear();
        m_Session.m_BackgroundList.Clear();
        std::vector<uint8_t> block = Block(c.id, c.sender, 0x41);
        EXPECT_EQ(m_Link.RoutePeerRecord(c.link, block.data()), c.routed) << c.what;
        EXPECT_EQ(m_Link.GameList().Count(), c.gameList) << c.what;
        EXPECT_EQ(m_Session.m_BackgroundList.Count(), c.background) << c.what;
    }
}

TEST_F(PeerRouting, TheGameListKeepsTheLinkByteAndTheBackgroundListTheRecordAlone) {
    BecomeHost();
    std::vector<uint8_t> move = Block(19, 1, 0x33);
    std::vector<uint8_t> still = Block(GAME_MSGID_STILLHERE, 1);
    ASSERT_TRUE(m_Link.RoutePeerRecord(3, move.data()));
    ASSERT_TRUE(m_Link.RoutePeerRecord(3, still.data()));
    uint8_t* next = m_Link.ReceiveNext();
    ASSERT_NE(next, nullptr);
    // The link byte stands ahead of the record and shifts every offset by one: the id is at 1, the
    // sender at 5 and the payload at 9.
    EXPECT_EQ(next[0], 3);
    EXPECT_EQ(GetLe32(next + 1), 19);
    EXPECT_EQ(next[1 + 8], 0x33);
    // Two records were routed but only the move comes out here, so the still-here did not enter
    // the game list as well.
    EXPECT_EQ(m_Link.ReceiveNext(), nullptr);
    HeldRecord* held = m_Session.m_BackgroundList.Pop();
    ASSERT_NE(held, nullptr);
    // The held length is the one that belongs to the id, not the size of the block that was
    // routed.
    EXPECT_EQ(held->length, GameMsgSizeOfId(GAME_MSGID_STILLHERE));
    EXPECT_EQ(GetLe32(held->bytes), GAME_MSGID_STILLHERE);
    // A popped record belongs to the caller, who has to free it.
    FreeHeldRecord(held);
}

TEST_F(PeerRouting, TheHostRelaysWhatItTakesAndAChatTextAlwaysEnds) {
    BecomeHost();
    std::vector<uint8_t> chat = Block(GAME_MSGID_CHAT, 1, 'a'); // no NUL anywhere in its text
    ASSERT_TRUE(m_Link.RoutePeerRecord(3, chat.data()));
    HeldRecord* held = m_Session.m_BackgroundList.Pop();
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->length, kChatPacketSize);
    // The block carried 'a' in this byte, so the zero was written while routing. Without it,
    // reading the text as a C string would run past the record.
    EXPECT_EQ(held->bytes[kChatPacketSize - 1], 0);
    FreeHeldRecord(held);
    m_Session.FlushSendQueue();
    ASSERT_FALSE(m_Session.m_Sent.empty()) << "the chat line is relayed to the other player";
    // Of players 0, 1 and 2, the host is 0 and the sender is 1, which leaves 2 as the only target.
    EXPECT_EQ(m_Session.m_Sent[0].target, 2);
    // The relayed copy has to end too, or the other player would receive the unended text.
    EXPECT_EQ(m_Session.m_Sent[0].bytes[kChatPacketSize - 1], 0);
}

TEST_F(PeerRouting, AClientTakesOnlyTheHostsLinkAndItsLinkByteIsZero) {
    m_Link.Init();
    m_Link.Start(kPeerClient, "127.0.0.1", 1); // nothing listens there: the link stays inactive
    EXPECT_FALSE(m_Link.IsActive());
    std::vector<uint8_t> reply = Block(nm_PlayerHelloReply, 0);
    std::vector<uint8_t> hello = Block(nm_PlayerHello, 0);
    // Routing follows the client role given to Start even though the connection failed, so the
    // rules can be tested without a host.
    EXPECT_TRUE(m_Link.RoutePeerRecord(0, reply.data()));
    EXPECT_FALSE(m_Link.RoutePeerRecord(0, hello.data())) << "a hello is for the host";
    EXPECT_FALSE(m_Link.RoutePeerRecord(2, reply.data())) << "a client has one link";
    uint8_t* next = m_Link.ReceiveNext();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next[0], 0);
    m_Session.FlushSendQueue();
    EXPECT_TRUE(m_Session.m_Sent.empty()) << "a client relays nothing";
}

// ---- Pre-game records

std::vector<uint8_t> Hello(const std::string& name) {
    std::vector<uint8_t> record = Block(nm_PlayerHello, 0);
    std::memset(record.data() + 8, 0, record.size() - 8);
    // No terminator is copied; the zeros after the name end it. A name of 15 characters thus has
    // its NUL in the sixteenth byte, and one of 16 has it a byte too late.
    std::memcpy(record.data() + kHelloNameOffset, name.data(), name.size());
    return record;
}

TEST(PreGameRecords, AHelloNameEndsWithinFifteenCharacters) {
    char name[kPreGameNameLength + 1];
    std::vector<uint8_t> good = Hello("Camille");
    ASSERT_TRUE(ParsePlayerHello(good.data(), kPreGameSentSize, name));
    EXPECT_STREQ(name, "Camille");
    std::vector<uint8_t> fifteen = Hello("ABCDEFGHIJKLMNO");
    EXPECT_TRUE(ParsePlayerHello(fifteen.data(), kPreGameSentSize, name));
    std::vector<uint8_t> sixteen = Hello("ABCDEFGHIJKLMNOP");
    EXPECT_FALSE(ParsePlayerHello(sixteen.data(), kPreGameSentSize, name));
    std::vector<uint8_t> empty = Hello("");
    EXPECT_FALSE(ParsePlayerHello(empty.data(), kPreGameSentSize, name));
    // Every payload byte is 'x', so the parser has to give up at the name limit even when it may
    // read the whole block.
    std::vector<uint8_t> unended = Block(nm_PlayerHello, 0, 'x');
    EXPECT_FALSE(ParsePlayerHello(unended.data(), kPeerBlockSize, name));
}

TEST(PreGameRecords, ARosterNeedsItsCountOfNamesInsideTheSentBytes) {
    // Count goes in byte 8, the receiver's index in byte 9, then the names back to back, each with
    // its own NUL. The count is independent of the list passed, so a roster can claim more names
    // than it holds.
    auto roster = [](int count, int index, std::vector<std::string> names) {
        std::vector<uint8_t> record = Block(nm_CreateGame, 0);
        record[8] = uint8_t(count);
        record[9] = uint8_t(index);
        size_t at = kCreateGameNamesOffset;
        for (auto& n : names) {
            std::memcpy(record.data() + at, n.c_str(), n.size() + 1);
            at += n.size() + 1;
        }
        return record;
    };
    char names[kMaxNetPlayers][kPreGameNameLength + 1];
    int count = 0, index = 0;
    std::vector<uint8_t> good = roster(3, 2, {"Hote", "Un", "Deux"});
    ASSERT_TRUE(ParseCreateGame(good.data(), kPreGameSentSize, &count, &index, names));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(names[2], "Deux");
    // Where the third name should start there are only zeros, which read as an empty name.
    std::vector<uint8_t> shortList = roster(3, 1, {"Hote", "Un"});
    EXPECT_FALSE(ParseCreateGame(shortList.data(), kPreGameSentSize, &count, &index, names)) << "two names for 3";
    // With a count of 2 the valid indexes are 0 and 1, so 2 points past the roster.
    std::vector<uint8_t> ownIndex = roster(2, 2, {"Hote", "Un"});
    EXPECT_FALSE(ParseCreateGame(ownIndex.data(), kPreGameSentSize, &count, &index, names));
    std::vector<uint8_t> one = roster(1, 0, {"Hote"});
    EXPECT_FALSE(ParseCreateGame(one.data(), kPreGameSentSize, &count, &index, names));
    // Sixteen names of 15 characters fit in the sent bytes, but not in a record cut at 100.
    std::vector<uint8_t> big = roster(16, 3, std::vector<std::string>(16, "ABCDEFGHIJKLMNO"));
    // Each name takes 16 bytes with its NUL, 256 in all. Cut at 100 bytes, the record has room for
    // six at most, so the same bytes fail below.
    EXPECT_TRUE(ParseCreateGame(big.data(), kPreGameSentSize, &count, &index, names));
    EXPECT_FALSE(ParseCreateGame(big.data(), 100, &count, &index, names));
}

TEST(PreGameRecords, OnlyMembersOfTheGameMaySayHello) {
    CMemberList members;
    members.AddMember("Un", nullptr, 7);
    EXPECT_TRUE(IsHelloFromMember(&members, "Un"));
    EXPECT_FALSE(IsHelloFromMember(&members, "Intrus"));
    EXPECT_FALSE(IsHelloFromMember(&members, "un")) << "names compare exactly";
    // Without a member list nobody is admitted.
    EXPECT_FALSE(IsHelloFromMember(nullptr, "Un"));
}

// ---- Against a peer process

class PeerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        m_Peer = StartProgram({"python3", LEXADORE_SOURCE_DIR "/netplay/online_peer_test_peer.py"});
        ASSERT_GT(m_Peer.pid, 0);
        // Sixteen players are the host and one for each of the fifteen links, so senders 1 to 15
        // all exist.
        m_Session.m_nPlayers = 16;
        m_Link.SetSession(&m_Session);
    }
    void TearDown() override {
        m_Link.Stop();
        WaitProgram(m_Peer);
    }
    // Each command is answered by exactly one line, which keeps the test and the peer in step:
    // when Ask returns, the peer has carried out the command. The checks are EXPECT because
    // gtest's ASSERT macros can only be used in functions returning void.
    std::string Ask(const std::string& command) {
        std::string text = command + "\n";
        EXPECT_EQ(write(m_Peer.input, text.data(), text.size()), ssize_t(text.size()));
        std::string line;
        EXPECT_TRUE(ReadLine(m_Peer.output, line)) << command;
        return line;
    }
    // Port 0 lets the system choose a free port, which is returned for the peer to connect to. It
    // can be called again on the same link, as the start and stop rounds do.
    uint16_t StartHost() {
        m_Session.m_bHost = 1;
        m_Link.Init();
        m_Link.Start(kPeerHost, nullptr, 0);
        EXPECT_TRUE(m_Link.IsActive());
        return m_Link.ListenPort();
    }
    ChildProgram m_Peer;
    CTestSession m_Session;
    CPeerLink m_Link;
};

TEST_F(PeerProcess, BlocksWrittenInPiecesArriveWholeAndGarbageIsDropped) {
    uint16_t port = StartHost();
    ASSERT_EQ(Ask("connect 1 " + std::to_string(port)), "connected 1");
    // The peer's connect can complete before the link's own thread has accepted it, so "connected"
    // alone does not mean that the link has a client.
    ASSERT_TRUE(Eventually([&] { return m_Link.ConnectedClients() == 1; }));
    // Links count from 1 and the peer's connections from 0, so connection 0 is link 1. Its player
    // must be set before the moves are sent, or they would be refused.
    m_Link.SetLinkPlayer(1, 1);
    EXPECT_EQ(Ask("raw 0 512"), "sent 0"); // one block of noise: an unknown id at worst
    EXPECT_EQ(Ask("send 0 999 1 512"), "sent 0");
    // At 37 bytes a write, a block of 512 takes thirteen full pieces and a last one of 31, so the
    // reader has to gather it across many reads.
    EXPECT_EQ(Ask("send 0 19 1 37 85"), "sent 0"); // a move in pieces of 37 bytes
    EXPECT_EQ(Ask("send 0 19 2 512"), "sent 0");   // in another's name
    // This last block is a marker. It goes to the background list, and since one connection keeps
    // its order, everything sent before it has been routed once it is counted.
    EXPECT_EQ(Ask("send 0 76 1 100"), "sent 0");
    ASSERT_TRUE(Eventually([&] { return m_Session.m_BackgroundList.Count() == 1; }));
    // The noise block may be taken as a record only if its first words happen to form one.
    uint8_t* next;
    int moves = 0;
    while ((next = m_Link.ReceiveNext()) != nullptr)
        if (GetLe32(next + 1) == 19) {
            ++moves;
            EXPECT_EQ(next[0], 1);
            EXPECT_EQ(GetLe32(next + 5), 1);
            EXPECT_EQ(next[9], 85);
        }
    // Two moves were sent; the one in player 2's name must not be counted.
    EXPECT_EQ(moves, 1);
}

TEST_F(PeerProcess, TheHostSendsWholeBlocksToEachLink) {
    uint16_t port = StartHost();
    ASSERT_EQ(Ask("connect 2 " + std::to_string(port)), "connected 2");
    ASSERT_TRUE(Eventually([&] { return m_Link.ConnectedClients() == 2; }));
    std::vector<uint8_t> record = Block(19, 0, 7);
    // The length given is the move's, yet the peer receives a whole block.
    m_Link.Send(2, record.data(), kMovePacketSize);
    std::vector<uint8_t> first = Block(nm_PlayerHelloReply, 0, 9);
    m_Link.Send(1, first.data(), kPreGameSentSize);
    // The answer gives connection, id, sender and first payload byte. Connection 1 is link 2,
    // which was sent the move filled with 7.
    EXPECT_EQ(Ask("recv 1"), "block 1 19 0 7");
    EXPECT_EQ(Ask("recv 0"), "block 0 1 0 9");
}

TEST_F(PeerProcess, FifteenClientsAreServedAndTheRestClosedAtOnce) {
    uint16_t port = StartHost();
    // All twenty connects succeed because the system completes them before the link decides
    // whether it has a slot.
    ASSERT_EQ(Ask("connect 20 " + std::to_string(port)), "connected 20");
    ASSERT_TRUE(Eventually([&] { return m_Link.ConnectedClients() == kPeerLinkSlots; }));
    for (int i = 15; i < 20; ++i) EXPECT_EQ(Ask("state " + std::to_string(i)), "closed " + std::to_string(i));
    for (int i = 0; i < 15; ++i) {
        m_Link.SetLinkPlayer(i + 1, i + 1);
        EXPECT_EQ(Ask("send " + std::to_string(i) + " 19 " + std::to_string(i + 1) + " 512"),
                  "sent " + std::to_string(i));
    }
    // All fifteen must be in before the list is drained, as the loop below stops at the first
    // empty answer.
    ASSERT_TRUE(Eventually([&] { return m_Link.GameList().Count() == 15; }));
    bool seen[kPeerLinks] = {};
    while (uint8_t* next = m_Link.ReceiveNext()) {
        // The bounds are asserted first because the link byte then indexes seen.
        ASSERT_GE(next[0], 1);
        ASSERT_LE(next[0], 15);
        EXPECT_EQ(GetLe32(next + 5), next[0]) << "each link speaks for its own player";
        seen[next[0]] = true;
    }
    for (int link = 1; link <= 15; ++link) EXPECT_TRUE(seen[link]) << link;
    EXPECT_EQ(m_Link.ConnectedClients(), kPeerLinkSlots);
}

TEST_F(PeerProcess, StoppingWithClientsConnectedEndsEveryThread) {
    uint16_t port = StartHost();
    ASSERT_EQ(Ask("connect 3 " + std::to_string(port)), "connected 3");
    ASSERT_TRUE(Eventually([&] { return m_Link.ConnectedClients() == 3; }));
    // One thread for each of the three clients, and one that accepts.
    EXPECT_EQ(m_Link.LiveThreads(), 4);
    m_Link.Stop();
    // Checked without waiting: Stop may return only when its threads have ended.
    EXPECT_EQ(m_Link.LiveThreads(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask("state " + std::to_string(i)), "closed " + std::to_string(i));
}

TEST_F(PeerProcess, AStopJustAfterAStartWaitsForTheThreadsItStarted) {
    // Nothing waits between start and stop, so over the rounds the stop can meet the new threads
    // at different points of their start.
    for (int round = 0; round < 40; ++round) {
        StartHost();
        m_Link.Stop();
        ASSERT_EQ(m_Link.LiveThreads(), 0) << round;
    }
    uint16_t port = StartHost();
    ASSERT_EQ(Ask("connect 1 " + std::to_string(port)), "connected 1");
    m_Link.Stop(); // the accept may or may not have happened: either way every thread ends
    EXPECT_EQ(m_Link.LiveThreads(), 0);
}

TEST_F(PeerProcess, AStopInAnyStateLeavesNothingBehind) {
    CPeerLink idle;
    idle.Stop(); // never started
    idle.Stop();
    EXPECT_EQ(idle.LiveThreads(), 0);
    uint16_t port = StartHost();
    ASSERT_EQ(Ask("connect 1 " + std::to_string(port)), "connected 1");
    ASSERT_TRUE(Eventually([&] { return m_Link.ConnectedClients() == 1; }));
    m_Link.Init(); // a new start over a live link: the old one ends first
    EXPECT_EQ(m_Link.LiveThreads(), 0);
    EXPECT_EQ(Ask("state 0"), "closed 0");
    // Asking for the old port by number, not 0, makes the start depend on Init having released the
    // listener.
    m_Link.Start(kPeerHost, nullptr, port); // its port is free again
    EXPECT_TRUE(m_Link.IsActive());
    m_Link.Stop();
    m_Link.Stop();
    EXPECT_FALSE(m_Link.IsActive());
    m_Link.Send(1, "x", 1); // a stopped link sends nothing and does not fail
    EXPECT_EQ(m_Link.ReceiveNext(), nullptr);
}

TEST_F(PeerProcess, ASendThatCannotGoDropsThatLinkOnly) {
    uint16_t port = StartHost();
    ASSERT_EQ(Ask("connect 2 " + std::to_string(port)), "connected 2");
    ASSERT_TRUE(Eventually([&] { return m_Link.ConnectedClients() == 2; }));
    EXPECT_EQ(Ask("close 0"), "closed 0");
    // The first blocks may still be taken by the closed end's buffers; then the send fails.
    int link = 0;
    std::vector<uint8_t> record = Block(19, 0);
    // Each turn sends on both links, so sending to a link already dropped has to be harmless. The
    // variable link holds the number of clients left, not a link number.
    ASSERT_TRUE(Eventually([&] {
        for (int l = 1; l <= 2; ++l) m_Link.Send(l, record.data(), kMovePacketSize);
        link = m_Link.ConnectedClients();
        return link == 1;
    }));
    // The surviving peer got a block on every turn and reads the first: the other link's failure
    // did not disturb its stream.
    EXPECT_EQ(Ask("recv 1"), "block 1 19 0 0");
}

TEST_F(PeerProcess, AClientReadsWholeBlocksFromItsHost) {
    std::string line = Ask("listen");
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "port %u", &port), 1);
    m_Link.Init();
    m_Link.Start(kPeerClient, "127.0.0.1", uint16_t(port));
    // The link is active before the peer accepts, since the connection completes in the listener's
    // queue.
    ASSERT_TRUE(m_Link.IsActive());
    ASSERT_EQ(Ask("accept"), "accepted 0");
    std::vector<uint8_t> hello = Hello("Camille");
    m_Link.Send(0, hello.data(), kPreGameSentSize);
    EXPECT_EQ(Ask("recv 0"), "block 0 0 0 0");
    EXPECT_EQ(Ask("send 0 1 0 3 4"), "sent 0"); // a hello reply three bytes at a time
    EXPECT_EQ(Ask("send 0 76 0 512"), "sent 0");
    // The second block is again the marker: once it is counted, the hello reply sent before it is
    // already in the game list, so a single ReceiveNext is enough.
    ASSERT_TRUE(Eventually([&] { return m_Session.m_BackgroundList.Count() == 1; }));
    uint8_t* next = m_Link.ReceiveNext();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next[0], 0);
    EXPECT_EQ(GetLe32(next + 1), nm_PlayerHelloReply);
    EXPECT_EQ(next[9], 4);
    EXPECT_EQ(Ask("close 0"), "closed 0");
    // Stop has not been called: the reader has to notice the closed connection and end by itself.
    ASSERT_TRUE(Eventually([&] { return m_Link.LiveThreads() == 0; })) << "a closed host ends the reader";
}

} // namespace
