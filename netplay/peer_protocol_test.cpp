// Several network sessions in one process over the recording transport: the first racks, moves
// and tops, the relay, chat, the still-here watch and the abort, and peers that lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/byte_fields.h"
#include "core/tile_codes.h"
#include "netplay/game_msg.h"
#include "netplay/network_front.h"
#include "netplay/netplay_test_support.h"

namespace {

using net_test::NetworkOfMachines;
using net_test::OwnRecords;
using net_test::SentRecord;

// Runs whole network games inside one process and checks what each session sends, accepts, shows
// and drops. NetworkOfMachines holds one session and one game per machine; SetUpGames brings them
// to the first racks, RunFirstRacks deals those, and StepAll moves records between the machines.
// Free functions such as SendGameMessage and PopReceivedMove take no session, so Activate(i) has
// to name the machine they act for beforehand. Checks read the recorded traffic (m_Sent,
// m_Arrived), the shown boxes and the game state. Later tests skip the transport and hand made-up
// bytes straight to Receive or RouteReceived. Sessions count from 0 and players from 1, so session
// i plays as player i + 1.
class PeerProtocolTest : public net_test::NetFixture {};

// Builds the wire bytes of a move, top or first rack, which share one packet layout. The word is
// cut one byte short of its field, so the last byte stays as ClearMovePacket left it; the rack is
// copied without a terminator. Score, column and row are the same fixed values for every record,
// so a first rack made here carries 12 where a genuine classic one carries -1.
std::vector<uint8_t> MoveBytes(int32_t id, int32_t sender, int kind, const char* word, const char* rack) {
    MovePacket packet;
    ClearMovePacket(&packet);
    packet.m_nId = id;
    packet.m_nSender = sender;
    packet.m_nKind = kind;
    std::memcpy(packet.m_szWord, word, strnlen(word, kMovePacketWordSize - 1));
    std::memcpy(packet.m_Rack, rack, strnlen(rack, kMovePacketRackSize));
    packet.m_nTiles = static_cast<int32_t>(std::strlen(rack));
    packet.m_nScore = 12;
    packet.m_nColumn = 7;
    packet.m_nRow = 7;
    std::vector<uint8_t> bytes(kMovePacketSize);
    WriteMovePacket(packet, bytes.data());
    return bytes;
}

// Adds up the tile counts of the current rules, so that the bag checks follow g_GameRules instead
// of a fixed total.
int TilesOfTheRules() {
    int n = 0;
    for (int c = 0; c < kLetterCodes; ++c) n += g_GameRules.m_TileCounts[c];
    return n;
}

// Compares each machine with machine 0, which is enough for all of them to agree. Letter counts
// are compared as well as the total, because two bags can hold equally many tiles and still
// differ. Racks are read as exactly 7 characters, so no terminator is needed.
void ExpectSameRacksAndBags(NetworkOfMachines& net) {
    for (int i = 1; i < net.Count(); ++i) {
        CGame* a = net.Game(0);
        CGame* b = net.Game(i);
        EXPECT_EQ(a->m_Bag.m_nTilesLeft, b->m_Bag.m_nTilesLeft) << "machine " << i;
        EXPECT_EQ(std::memcmp(a->m_Bag.m_Counts, b->m_Bag.m_Counts, sizeof a->m_Bag.m_Counts), 0) << i;
        for (int p = 1; p <= net.Count(); ++p)
            EXPECT_EQ(std::string(a->PlayerAt(p)->m_Rack, 7), std::string(b->PlayerAt(p)->m_Rack, 7))
                << "player " << p << " on machine " << i;
    }
}

// ---- The first racks

TEST_F(PeerProtocolTest, ClassicFirstRacksGoTwiceEachInIndexOrderAndEveryMachineHoldsTheSameTiles) {
    // Three players are needed for the order among clients to show; with two there is only the
    // host and one client.
    for (int players : {2, 3}) {
        NetworkOfMachines net(players, kGameClassic);
        net.SetUpGames();
        for (int i = 0; i < players; ++i) {
            EXPECT_EQ(net.Session(i)->m_iPhase, 1);
            EXPECT_EQ(net.Session(i)->m_bStillHereOk, 1) << "the watch runs before the racks";
            EXPECT_EQ(net.Game(i)->m_nPlayerCount, players);
            EXPECT_EQ(net.Game(i)->PlayerAt(i + 1)->m_nKind, kPlayerHuman);
            // The next player round the table, which must be remote on this machine. With 3
            // players, i = 0 gives player 2 and i = 2 wraps: (2 + 1) % 3 + 1 = player 1.
            EXPECT_EQ(net.Game(i)->PlayerAt((i + 1) % players + 1)->m_nKind, kPlayerRemote);
            EXPECT_STREQ(net.Game(i)->PlayerAt(1)->m_szName, "Joueur0");
        }
        // Fatal on purpose: the checks below index both copies of each rack, which exist only when
        // the exchange has finished.
        ASSERT_TRUE(net.RunFirstRacks()) << players;
        std::vector<std::vector<SentRecord>> racks;
        for (int i = 0; i < players; ++i) racks.push_back(OwnRecords(net.Session(i), GAME_MSGID_FIRSTRACK));
        for (int i = 0; i < players; ++i) {
            ASSERT_EQ(racks[i].size(), 2u) << "player " << i << " sends its rack twice";
            // The difference is unsigned, so it stays right even if the tick count wraps between
            // the two copies.
            EXPECT_GT(racks[i][1].tick - racks[i][0].tick, static_cast<DWORD>(kFirstRackRepeat));
            EXPECT_EQ(racks[i][0].bytes, racks[i][1].bytes) << "the same rack both times";
            if (i > 0) {
                // Only the first copies are ordered. The lower player's second copy may go out
                // before or after this one.
                EXPECT_GT(racks[i][0].sequence, racks[i - 1][0].sequence) << "after the lower index's";
            }
            MovePacket packet;
            ReadMovePacket(racks[i][0].bytes.data(), &packet);
            EXPECT_EQ(packet.m_nScore, -1) << "a classic first rack has no top";
            EXPECT_EQ(packet.m_nTiles, 7) << "the rack size of the rules";
            EXPECT_EQ(std::string(packet.m_Rack, 7), std::string(net.Game(i)->PlayerAt(i + 1)->m_Rack, 7));
        }
        ExpectSameRacksAndBags(net);
        // Each rack travels twice but may cost the bag only 7 tiles. For 3 players that is 21
        // fewer than the rules' total; counting both copies would take 42.
        EXPECT_EQ(net.Game(0)->m_Bag.m_nTilesLeft, TilesOfTheRules() - 7 * players) << "each rack taken once from the bag";
    }
}

TEST_F(PeerProtocolTest, InDuplicateOnlyPlayerZeroSendsAndEveryPlayerGetsItsRack) {
    // The dictionary is chosen before the racks are dealt, since the end of the test expects a
    // first top that scores more than 0.
    SetDictionaryProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string().c_str());
    ASSERT_TRUE(SelectDictionary(0));
    NetworkOfMachines net(4, kGameDuplicate);
    net.SetUpGames();
    EXPECT_EQ(net.Session(0)->m_nRackSends, 0);
    // A client starts at 2, the number of copies a sender makes, so it counts as finished before
    // it has sent anything.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(net.Session(i)->m_nRackSends, 2) << "a Duplicate client never sends";
    ASSERT_TRUE(net.RunFirstRacks());
    EXPECT_EQ(OwnRecords(net.Session(0), GAME_MSGID_FIRSTRACK).size(), 2u);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(OwnRecords(net.Session(i), GAME_MSGID_FIRSTRACK).empty()) << i;
    for (int i = 0; i < 4; ++i) {
        CGame* g = net.Game(i);
        // Within one machine all four players must hold the same rack, so players 2 to 4 are
        // compared with player 1.
        for (int p = 2; p <= 4; ++p)
            EXPECT_EQ(std::string(g->PlayerAt(p)->m_Rack, 7), std::string(g->PlayerAt(1)->m_Rack, 7)) << i << p;
        EXPECT_EQ(g->m_DuplicateTop.m_nScore, net.Game(0)->m_DuplicateTop.m_nScore) << "the first top travels";
        EXPECT_STREQ(g->m_DuplicateTop.m_szWord, net.Game(0)->m_DuplicateTop.m_szWord);
        EXPECT_EQ(g->m_nDuplicatePhase, 0);
    }
    // Without this, the comparisons above would also pass if every machine had an empty top with
    // score 0.
    EXPECT_GT(net.Game(0)->m_DuplicateTop.m_nScore, 0);
}

// A rack is taken only when its sender is the next one expected, and m_nRacksKnown counts those
// taken. That one rule covers both cases: player 1's rack is too early while the count is 0, and
// player 0's second copy is too late once it is 1.
TEST_F(PeerProtocolTest, AFirstRackOutOfOrderOrRepeatedIsIgnored) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    net.Activate(2);
    auto* client = net.Session(2);
    // Player 1's rack before player 0's: ignored.
    std::vector<uint8_t> early = MoveBytes(GAME_MSGID_FIRSTRACK, 1, 0, "", "abcdefg");
    client->Receive(early.data(), static_cast<int>(early.size()), 0);
    EXPECT_EQ(client->m_nRacksKnown, 0);
    std::vector<uint8_t> first = MoveBytes(GAME_MSGID_FIRSTRACK, 0, 0, "", "aeiorst");
    client->Receive(first.data(), static_cast<int>(first.size()), 0);
    EXPECT_EQ(client->m_nRacksKnown, 1);
    // The copy arrives at a later tick, as a real repeat does, so it is not refused merely for
    // sharing a tick with the first.
    ClockAdvance(250);
    client->Receive(first.data(), static_cast<int>(first.size()), 0);
    EXPECT_EQ(client->m_nRacksKnown, 1) << "the second copy changes nothing";
    // Only 7 tiles are gone: neither the early rack nor the repeated one was drawn from the bag.
    EXPECT_EQ(net.Game(2)->m_Bag.m_nTilesLeft, TilesOfTheRules() - 7);
}

TEST_F(PeerProtocolTest, AtTheSetUpRecordsOfAnEarlierGameGoButTheHostsFirstRackStays) {
    NetworkOfMachines net(2, kGameClassic);
    auto* client = net.Session(1);
    // Before the client's set-up: a move left from an earlier game and the host's first rack.
    std::vector<uint8_t> stale = MoveBytes(GAME_MSGID_MOVE, 0, 2, "cab", "abcdefg");
    // RouteReceived only files the record in the inbox. The client has no game set up yet, so both
    // records wait there until Step.
    client->RouteReceived(stale.data(), kMovePacketSize, 0, &client->m_Inbox);
    std::vector<uint8_t> rack = MoveBytes(GAME_MSGID_FIRSTRACK, 0, 0, "", "aeiorst");
    client->RouteReceived(rack.data(), kMovePacketSize, 0, &client->m_Inbox);
    net.Activate(1);
    // Stands in for a completed connection, so that the next Step does the set-up and works
    // through the inbox.
    client->m_nConnectAnswer = kConnectReady;
    client->Step(nullptr);
    EXPECT_TRUE(client->m_Inbox.IsEmpty());
    EXPECT_EQ(client->m_nRacksKnown, 1) << "the host's rack is taken";
    EXPECT_EQ(std::string(net.Game(1)->PlayerAt(1)->m_Rack, 7), "aeiorst");
    // The pop refreshes g_bReceivedMove; reading the flag without it would tell nothing about the
    // queue.
    PopReceivedMove();
    EXPECT_FALSE(g_bReceivedMove) << "the earlier game's move is gone";
}

// ---- Moves, tops, relay and chat

TEST_F(PeerProtocolTest, AClientsMoveReachesTheHostAndThroughItTheOtherClient) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    ASSERT_TRUE(net.RunFirstRacks());
    for (int i = 0; i < 3; ++i) {
        // Puts the sessions straight into play, so that moves can be exchanged without going
        // through the steps between the racks and the first turn.
        net.Session(i)->m_iStep = ePlaying;
        net.Game(i)->m_nState = kGamePlaying;
    }
    net.Activate(1);
    std::vector<uint8_t> move = MoveBytes(GAME_MSGID_MOVE, 1, 2, "cab", "defghij");
    // The move is sent before the top and must arrive in that order: further down, the first pop
    // has to yield the move and the second the top.
    SendGameMessage(move.data(), kMovePacketSize);
    std::vector<uint8_t> top = MoveBytes(GAME_MSGID_TOP, 1, 0, "cab", "klmnopq");
    SendGameMessage(top.data(), kMovePacketSize);
    // Several rounds are needed because player 1's record travels in two hops, first to the host
    // and then from the host to player 2.
    for (int round = 0; round < 6; ++round) net.StepAll();
    // A client's records go to the host only.
    for (const SentRecord& r : net.Session(1)->m_Sent) {
        if (GameMsgId(r.bytes.data()) == GAME_MSGID_MOVE) {
            EXPECT_EQ(r.target, 0);
        }
    }
    for (int i : {0, 2}) {
        net.Activate(i);
        PopReceivedMove();
        ASSERT_TRUE(g_bReceivedMove) << i;
        // Received moves are stored by the sender's index, here 1, not by the index of the
        // receiving machine.
        EXPECT_STREQ(g_ReceivedMoves[1].m_szWord, "cab") << i;
        EXPECT_EQ(g_ReceivedMoves[1].m_nKind, 2);
        PopReceivedMove();
        ASSERT_TRUE(g_bReceivedTop) << i;
        EXPECT_EQ(std::string(g_ReceivedTop.m_Rack, 7), "klmnopq");
    }
    // The host relays to player 2 only, never back to the sender.
    int relayed = 0;
    for (const SentRecord& r : net.Session(0)->m_Sent)
        if (GameMsgId(r.bytes.data()) == GAME_MSGID_MOVE) {
            EXPECT_EQ(r.target, 2);
            ++relayed;
        }
    EXPECT_EQ(relayed, 1);
    // Looks at the other end as well: no move, its own included, ever arrived at the sender.
    EXPECT_TRUE(std::count(net.Session(1)->m_Arrived.begin(), net.Session(1)->m_Arrived.end(), GAME_MSGID_MOVE) == 0);
}

TEST_F(PeerProtocolTest, AChatLineIsShownOnceOnEveryMachineTheSendersAtOnce) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    ASSERT_TRUE(net.RunFirstRacks());
    for (int i = 0; i < 3; ++i) net.Session(i)->m_iStep = ePlaying, net.Game(i)->m_nState = kGamePlaying;
    net.Activate(2);
    net.Session(2)->SendChat("Bonjour \xE0 tous");
    // Reading the lines also uses them up, which is why machine 2 is expected to have none after
    // the rounds below. A second copy coming back through the host would show up there. The byte
    // \xE0 checks that a character outside ASCII survives the trip.
    EXPECT_EQ(net.ChatLines(2), std::vector<std::string>{"2:Bonjour \xE0 tous"}) << "the own line, at once";
    for (int round = 0; round < 6; ++round) net.StepAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(net.ChatLines(i), i == 2 ? std::vector<std::string>{} : std::vector<std::string>{"2:Bonjour \xE0 tous"})
            << i;
}

// ---- The still-here watch

TEST_F(PeerProtocolTest, ASilentPeerEndsTheGameWithTheTextForTheNumberOfPlayers) {
    // Both counts are run because the text differs: with 2 players nobody is left to play against,
    // with 3 somebody is.
    for (int players : {2, 3}) {
        NetworkOfMachines net(players, kGameClassic);
        net.SetUpGames();
        services::g_Shown.clear();
        // The last client falls silent; the others go on.
        int silent = players - 1;
        DWORD start = GetTickCount();
        bool lost = false;
        // The bound of 60000 ms makes a watch that never fires fail at the assert below instead of
        // looping on.
        while (!lost && GetTickCount() - start < 60000) {
            for (int i = 0; i < players; ++i) {
                // Silence is made by not running this session at all, so nothing more leaves it.
                if (i == silent) continue;
                net.Activate(i);
                net.Session(i)->BackgroundStep();
            }
            lost = !net.Session(0)->m_bStillHereOk;
        }
        ASSERT_TRUE(lost);
        EXPECT_GT(GetTickCount() - start, static_cast<DWORD>(kStillHereTimeout));
        // The host says so at once, past its queue.
        const SentRecord& last = net.Session(0)->m_Sent.back();
        EXPECT_EQ(GameMsgId(last.bytes.data()), GAME_MSGID_PLAYERLOST);
        EXPECT_EQ(GameMsgSender(last.bytes.data()), 0);
        for (int i = 0; i < players; ++i) {
            if (i == silent) continue;
            net.Activate(i);
            // The host found the loss itself. A remaining client needs one more background step to
            // take in the host's report, which is the case only with 3 players.
            if (i != 0) net.Session(i)->BackgroundStep();
            EXPECT_EQ(net.Session(i)->m_bStillHereOk, 0) << i;
            // Cleared for each machine, so that the comparison below proves exactly one box per
            // player.
            services::g_Shown.clear();
            net.Session(i)->Step(nullptr);
            EXPECT_EQ(GetGameResult(net.Game(i)), kGameResultAborted) << i;
            EXPECT_EQ(services::g_Shown, std::vector<std::string>{NetText(players < 3 ? 63 : 62)}) << players;
        }
    }
}

TEST_F(PeerProtocolTest, StillHereGoesEvery2560MsAndIsNeverRelayed) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    ASSERT_TRUE(net.RunFirstRacks());
    for (int i = 0; i < 3; ++i) net.Session(i)->m_iStep = ePlaying, net.Game(i)->m_nState = kGamePlaying;
    for (int round = 0; round < 60; ++round) net.StepAll();
    std::vector<SentRecord> beats = OwnRecords(net.Session(1), GAME_MSGID_STILLHERE);
    ASSERT_GE(beats.size(), 3u);
    // The gap between the first two beats is left out, so at least three beats are required for
    // one gap to be checked. Only the lower limit is tested: a beat may come late but not early.
    for (size_t k = 2; k < beats.size(); ++k) EXPECT_GT(beats[k].tick - beats[k - 1].tick, 2560u);
    for (const SentRecord& r : net.Session(0)->m_Sent)
        EXPECT_FALSE(GameMsgId(r.bytes.data()) == GAME_MSGID_STILLHERE && GameMsgSender(r.bytes.data()) != 0)
            << "the host passes on no other player's still-here";
}

// ---- The abort

TEST_F(PeerProtocolTest, MovesQueuedBeforeAnAbortGoFirstAlsoThroughTheRelay) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    ASSERT_TRUE(net.RunFirstRacks());
    for (int i = 0; i < 3; ++i) net.Session(i)->m_iStep = ePlaying, net.Game(i)->m_nState = kGamePlaying;
    // The lists are compared whole below, so the racks and beats of the set-up have to go first.
    for (int i = 0; i < 3; ++i) net.Session(i)->m_Arrived.clear();
    net.Activate(1);
    std::vector<uint8_t> move = MoveBytes(GAME_MSGID_MOVE, 1, 1, "", "abcdefg");
    SendGameMessage(move.data(), kMovePacketSize);
    SendGameMessage(move.data(), kMovePacketSize);
    // No StepAll runs between this call and the checks on m_Arrived. The abort therefore has to
    // push out the two waiting moves itself, ahead of its own record, and the host has to pass all
    // three on within the same call.
    AbortNetworkGame();
    EXPECT_EQ(GetGameResult(net.Game(1)), kGameResultAborted);
    EXPECT_EQ(net.Session(0)->m_Arrived, (std::vector<int32_t>{GAME_MSGID_MOVE, GAME_MSGID_MOVE, GAME_MSGID_ABORT}));
    EXPECT_EQ(net.Session(2)->m_Arrived, (std::vector<int32_t>{GAME_MSGID_MOVE, GAME_MSGID_MOVE, GAME_MSGID_ABORT}))
        << "the host relays the abort at once, after what it held";
    // The records have arrived, but the other games are only expected to count as aborted after a
    // step.
    net.StepAll();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetGameResult(net.Game(i)), kGameResultAborted) << i;
    services::g_Shown.clear();
    net.Activate(0);
    net.Session(0)->Step(nullptr);
    EXPECT_EQ(services::g_Shown, std::vector<std::string>{NetText(61)});
    EXPECT_EQ(net.Session(0)->m_iPhase, 0) << "the game is left; the session stays";
}

// ---- Peers that lie

TEST_F(PeerProtocolTest, RecordsOfTheWrongSizeAreDroppedAndNeverRelayed) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    net.Activate(0);
    auto* host = net.Session(0);
    host->m_Sent.clear();
    host->m_BackgroundList.Clear(); // the clients' still-here of the set-up
    uint8_t shortChat[8];
    WriteControlPacket(GAME_MSGID_CHAT, 1, shortChat);
    std::vector<uint8_t> longMove = MoveBytes(GAME_MSGID_MOVE, 1, 2, "cab", "abcdefg");
    // One byte more than kMovePacketSize, which makes 74. The content is otherwise a proper move
    // from player 1, so only the size can be the reason to refuse it.
    longMove.push_back(0);
    uint8_t unknown[8];
    WriteControlPacket(5, 1, unknown);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"chat of 8 bytes", std::vector<uint8_t>(shortChat, shortChat + 8)},
        {"move of 74 bytes", longMove},
        {"id 5", std::vector<uint8_t>(unknown, unknown + 8)},
        {"7 bytes", std::vector<uint8_t>(7, 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(host->RouteReceived(c.bytes.data(), static_cast<int>(c.bytes.size()), 1, &host->m_Inbox))
            << c.what;
    // Forces out whatever is queued; a relay still waiting in the queue would otherwise be missed
    // by the check on m_Sent.
    host->FlushSendQueue();
    EXPECT_TRUE(host->m_Sent.empty()) << "nothing relayed";
    EXPECT_TRUE(host->m_BackgroundList.IsEmpty());
    EXPECT_TRUE(host->m_Inbox.IsEmpty());
}

TEST_F(PeerProtocolTest, AChatTextWithoutItsEndIsCutInsideItsField) {
    NetworkOfMachines net(2, kGameClassic);
    net.SetUpGames();
    net.Activate(1);
    // Every byte is 'A', so the text has no NUL anywhere; the id and the sender then overwrite the
    // first 8 bytes.
    std::vector<uint8_t> chat(kChatPacketSize, 'A');
    PutLe32(chat.data(), GAME_MSGID_CHAT);
    PutLe32(chat.data() + 4, 0);
    net.Session(1)->Receive(chat.data(), kChatPacketSize, 0);
    // Does by hand what the session does with its held records. Whoever pops a record owns it and
    // must free it after the dispatch.
    while (HeldRecord* held = net.Session(1)->m_BackgroundList.Pop()) {
        net.Session(1)->DispatchGameMsg(held->bytes, held->length);
        FreeHeldRecord(held);
    }
    std::vector<std::string> lines = net.ChatLines(1);
    ASSERT_EQ(lines.size(), 1u);
    // One character fewer than the field, because its last byte has to hold the NUL.
    EXPECT_EQ(lines[0], "0:" + std::string(kChatPacketText - 1, 'A'));
}

TEST_F(PeerProtocolTest, AFirstRackThatDoesNotFitEndsTheGameWithoutABox) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a rack length of 99", [] {
             auto b = MoveBytes(GAME_MSGID_FIRSTRACK, 0, 0, "", "abcdefg");
             // Overwrites only the tile count at byte 49. The seven letters stay those of an
             // ordinary rack, so the refusal must come from the length alone.
             PutLe32(b.data() + 49, 99);
             return b;
         }()},
        {"letters the bag lacks", MoveBytes(GAME_MSGID_FIRSTRACK, 0, 0, "", "zzzzzzz")},
        {"a rack that is no rack", MoveBytes(GAME_MSGID_FIRSTRACK, 0, 0, "", "ab#defg")},
    };
    for (const Case& c : cases) {
        // A new network for each case, since a refused rack ends the game.
        NetworkOfMachines net(2, kGameClassic);
        net.SetUpGames();
        net.Activate(1);
        services::g_Shown.clear();
        // Taken just before the record arrives, so the comparison shows that a refused rack draws
        // no tiles, not even the letters that would have fitted.
        int bag = net.Game(1)->m_Bag.m_nTilesLeft;
        net.Session(1)->Receive(c.bytes.data(), static_cast<int>(c.bytes.size()), 0);
        EXPECT_EQ(GetGameResult(net.Game(1)), kGameResultAborted) << c.what;
        EXPECT_EQ(net.Game(1)->m_Bag.m_nTilesLeft, bag) << c.what << ": the bag is left alone";
        EXPECT_EQ(net.Session(1)->m_nRacksKnown, 0) << c.what;
        EXPECT_TRUE(services::g_Shown.empty()) << c.what << ": no box from the background thread";
    }
}

// The third argument of RouteReceived is the player the record came from, while the record names a
// sender of its own. The two must agree, and a loss report must in addition come from player 0.
TEST_F(PeerProtocolTest, NobodySpeaksForAnotherPlayerAndOnlyTheHostReportsALoss) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    auto* host = net.Session(0);
    auto* client = net.Session(2);
    host->m_BackgroundList.Clear(); // the clients' still-here of the set-up
    std::vector<uint8_t> forged = MoveBytes(GAME_MSGID_MOVE, 2, 2, "cab", "abcdefg");
    EXPECT_FALSE(host->RouteReceived(forged.data(), kMovePacketSize, 1, &host->m_Inbox)) << "player 1 as player 2";
    uint8_t lost[8];
    WriteControlPacket(GAME_MSGID_PLAYERLOST, 1, lost);
    EXPECT_FALSE(host->RouteReceived(lost, 8, 1, &host->m_Inbox)) << "a client's loss report";
    WriteControlPacket(GAME_MSGID_PLAYERLOST, 0, lost);
    EXPECT_FALSE(client->RouteReceived(lost, 8, 1, &client->m_Inbox)) << "not from the host";
    // The same bytes as in the refused call before it; only the origin changed from 1 to 0.
    EXPECT_TRUE(client->RouteReceived(lost, 8, 0, &client->m_Inbox)) << "the host's";
    uint8_t abort[8];
    WriteControlPacket(GAME_MSGID_ABORT, 2, abort);
    EXPECT_FALSE(host->RouteReceived(abort, 8, 1, &host->m_Inbox)) << "an abort in another's name";
    host->FlushSendQueue();
    EXPECT_TRUE(host->m_BackgroundList.IsEmpty());
}

TEST_F(PeerProtocolTest, GarbageNeverCrashesTheReceivePath) {
    NetworkOfMachines net(3, kGameClassic);
    net.SetUpGames();
    // A fixed seed gives the same 3000 records on every run, so a failure can be repeated.
    unsigned seed = 99;
    for (int n = 0; n < 3000; ++n) {
        int length = LxRandFrom(&seed) % 520;
        std::vector<uint8_t> bytes(static_cast<size_t>(length) + 8);
        // The buffer is 8 bytes longer than the drawn length, so even a length of 0 gives a full
        // id and sender, and 519 gives 527 bytes.
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(LxRandFrom(&seed));
        // A known id now and then, so that the checks past the size are reached.
        static const int32_t ids[] = {19, 20, 21, 38, 57, 76, 77};
        if (length >= 8 && n % 2) {
            // Only odd n come here, and as 2 and 7 share no factor each id still gets its turn: n
            // = 1 picks 20, n = 7 picks 19. The record is then cut or extended to the exact size
            // of its id, and the sender runs from 0 to 3, where 3 is no player of this game.
            PutLe32(bytes.data(), ids[n % 7]);
            bytes.resize(static_cast<size_t>(GameMsgSizeOfId(ids[n % 7])));
            PutLe32(bytes.data() + 4, LxRandFrom(&seed) % 4);
        }
        int machine = n % 3;
        net.Activate(machine);
        // Runs from -1 to 2, so some records come from no player at all and others seem to come
        // from the receiving machine itself.
        int from = LxRandFrom(&seed) % 4 - 1;
        net.Session(machine)->Receive(bytes.data(), static_cast<int>(bytes.size()), from);
        // Now and then the sessions step, so that records they accepted are also worked through
        // and not merely stored.
        if (n % 50 == 0) net.StepAll();
    }
    // The sanitizers judge the reads; the sessions still take a good record afterwards.
    net.Activate(0);
    uint8_t beat[8];
    WriteControlPacket(GAME_MSGID_STILLHERE, 1, beat);
    net.Session(0)->m_BackgroundList.Clear();
    EXPECT_TRUE(net.Session(0)->RouteReceived(beat, 8, 1, &net.Session(0)->m_Inbox));
}

} // namespace
