// The peer-session layer between processes: each guarantee of dplay8.h between this process's
// peer and peers in processes of their own, enumeration across network namespaces, and hostile
// peers speaking the layer's frames.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "platform/dplay8/peer_test_support.h"
#include "platform/dplay8/raw_peer_test_support.h"
#include "platform/dplay8/wire.h"
#include "platform/win32/clock.h"

namespace {

// Sent as the raw bytes of a DWORD, so on a little-endian machine the kicked peer logs it as
// 05000001.
const DWORD kKickCode = 0x1000005;

class PeerSession : public ::testing::Test {
protected:
    // A new application GUID for each test keeps its searches from listing sessions of other tests
    // on the same port.
    void SetUp() override {
        application = NewApplicationGuid();
        app = GuidText(application);
    }
    // The manual clock is state of the whole process. TearDown also runs after an ASSERT has ended
    // a test early, so a stopped clock is not passed on to the next test.
    void TearDown() override { ClockSetManual(FALSE); }

    // This process hosts a session of the test's application.
    void HostHere(CLocalPeer& host, DWORD maxPlayers = 0, const std::string& name = "Hote") {
        // The info structure holds only a pointer to this string, which therefore has to outlive
        // SetPeerInfo. A failed ASSERT in this helper returns from the helper alone; the calling
        // test goes on with the failure recorded.
        std::u16string wide = Wide(name);
        DPN_PLAYER_INFO info = {DPN_PLAYER_INFO_SIZE, DPNINFO_NAME, wide.data(), 0};
        ASSERT_EQ(host->SetPeerInfo(&info, 0), DPN_OK);
        std::u16string session = u"Partie";
        // The remaining 27 bytes are 0. The full-session test compares all 32 with what a client
        // reports, so a change here must be repeated there.
        BYTE reserved[32] = {1, 0, 0, 0, 2};
        DPN_APPLICATION_DESC desc = MakeDesc(application);
        desc.dwFlags = DPNSESSION_NODPNSVR | DPNSESSION_FAST_SIGNED;
        // The default of 0 does not hold joiners back: several tests add two clients to a session
        // hosted with it.
        desc.dwMaxPlayers = maxPlayers;
        desc.pwszSessionName = session.data();
        desc.pvApplicationReservedData = reserved;
        desc.dwApplicationReservedDataSize = sizeof reserved;
        IDirectPlay8Address* device = MakeAddress("", kDp8DefaultPort);
        ASSERT_EQ(host->Host(&desc, &device, 1, DPNHOST_OKTOQUERYFORADDRESSING), DPN_OK);
        device->Release();
    }

    // The session port this process's host answers with, read from an enumeration answer.
    DWORD SessionPort(CLocalPeer& host) {
        // A session answers searches on one port and takes connections on another, so the port to
        // connect to has to be read from an answer. A throwaway peer does the asking.
        CLocalPeer searcher;
        DPN_APPLICATION_DESC desc = MakeDesc(application);
        IDirectPlay8Address* target = MakeAddress("", kDp8DefaultPort);
        DPNHANDLE handle = 0;
        EXPECT_EQ(searcher->EnumHosts(&desc, target, nullptr, nullptr, 0, DPNENUM_INFINITE, 0,
                                      DPNENUM_INFINITE, nullptr, &handle, 0),
                  DPNSUCCESS_PENDING);
        target->Release();
        size_t at = 0;
        std::string answer = searcher.log.WaitFor("ENUM", &at);
        (void)host;
        // atoi gives 0 for text without digits, which is why a caller can test the result against
        // 0.
        return (DWORD)atoi(Field(answer, "port").c_str());
    }

    // A peer in a process of its own joins this process's session under a name.
    void Join(CChildPeer& child, DWORD port, const std::string& name, const std::string& host = "127.0.0.1") {
        ASSERT_TRUE(child.Started());
        // The name has to be set before connecting, because the other players see it in the CREATE
        // message for this joiner.
        ASSERT_EQ(child.Command("name " + name), "OK 00000000");
        // Connect itself only reports that it is pending; whether the join worked comes later as
        // the CONNECT line.
        ASSERT_EQ(child.Command("connect " + host + " " + std::to_string(port) + " " + app + " 0"),
                  "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
        // The search starts at the top of the log, so this helper suits a child's first
        // connection. On a second one it would find the CONNECT line of the first.
        size_t at = 0;
        ASSERT_EQ(child.log.WaitFor("CONNECT", &at), "CONNECT hr=00000000");
    }

    GUID application;
    // The text form of the same GUID, as the commands to child processes take it.
    std::string app;
};

// The id stays hexadecimal text, which can be compared between logs directly; calls that need a
// DPNID convert it with base 16.
std::string IdOf(const std::string& line) {
    return Field(line, "id");
}

// The id the local player of a log was given (the CREATE with the LOCAL flag).
std::string LocalIdIn(CLineLog& log) {
    // Kept across the loop, so each pass continues after the line it last examined. In a log with
    // flags 4, 0 and 2, the third CREATE is the one returned.
    size_t at = 0;
    for (;;) {
        std::string line = log.WaitFor("CREATE", &at, 5000);
        // No further CREATE came within the wait; the empty result lets the caller fail rather
        // than loop on.
        if (line.empty()) return "";
        int flags = atoi(Field(line, "flags").c_str());
        if (flags & DPNPLAYER_LOCAL) return IdOf(line);
    }
}

TEST_F(PeerSession, HostSeesItsOwnPlayerBeforeHostReturns) {
    CLocalPeer host;
    HostHere(host);
    // Read without waiting: the line must already be there when Host returns, and a wait would
    // hide a late delivery.
    std::vector<std::string> lines = host.log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 7), "CREATE ");
    EXPECT_EQ(Field(lines[0], "flags"), "6"); // LOCAL | HOST
    EXPECT_EQ(Field(lines[0], "name"), "Hote");
}

TEST_F(PeerSession, AJoinerMeetsEveryPlayerThenItselfAndEveryoneMeetsIt) {
    CLocalPeer host;
    HostHere(host);
    DWORD port = SessionPort(host);
    ASSERT_NE(port, 0u);
    CChildPeer first, second;
    // The order of the two joins fixes what the second log must show: the host, then Alice, then
    // Bruno.
    Join(first, port, "Alice");
    Join(second, port, "Bruno");

    // The second joiner: the host (HOST), the first joiner, itself (LOCAL), then the completion.
    size_t at = 0;
    // One position runs through the four waits on this log, so they check the order of the lines
    // as well as their presence.
    std::string hostLine = second.log.WaitFor("CREATE", &at);
    EXPECT_EQ(Field(hostLine, "flags"), "4");
    EXPECT_EQ(Field(hostLine, "name"), "Hote");
    std::string aliceLine = second.log.WaitFor("CREATE", &at);
    EXPECT_EQ(Field(aliceLine, "flags"), "0");
    EXPECT_EQ(Field(aliceLine, "name"), "Alice");
    std::string selfLine = second.log.WaitFor("CREATE", &at);
    EXPECT_EQ(Field(selfLine, "flags"), "2");
    EXPECT_EQ(Field(selfLine, "name"), "Bruno");
    EXPECT_EQ(second.log.WaitFor("CONNECT", &at), "CONNECT hr=00000000");

    // The players already there hear of each joiner, with its name.
    at = 1;
    // Position 1 skips the host's own CREATE at index 0.
    EXPECT_EQ(Field(host.log.WaitFor("CREATE", &at), "name"), "Alice");
    EXPECT_EQ(Field(host.log.WaitFor("CREATE", &at), "name"), "Bruno");
    size_t firstAt = 0;
    // The extra text passes over the earlier CREATE lines in this log, those of the host and of
    // Alice herself.
    std::string seen = first.log.WaitFor("CREATE", &firstAt, 10000, {"name=Bruno"});
    EXPECT_EQ(Field(seen, "flags"), "0");

    // One id per player, the same on every peer, never 0 or -1.
    std::set<std::string> ids = {IdOf(hostLine), IdOf(aliceLine), IdOf(selfLine)};
    // A set drops duplicates, so a size of 3 means three distinct ids.
    EXPECT_EQ(ids.size(), 3u);
    for (const std::string& id : ids) {
        EXPECT_NE(id, "00000000");
        EXPECT_NE(id, "ffffffff");
    }
    // The ids are compared across logs: the host's own line, the first client's view of Bruno and
    // its view of itself must agree with what the second client saw.
    EXPECT_EQ(IdOf(host.log.Lines()[0]), IdOf(hostLine));
    EXPECT_EQ(IdOf(seen), IdOf(selfLine));
    EXPECT_EQ(LocalIdIn(first.log), IdOf(aliceLine));
    // The context the handler gave each player comes back with it.
    EXPECT_EQ(second.Command("context " + IdOf(aliceLine)), "OK 00000000 marker");
}

TEST_F(PeerSession, SendsArriveWholeInEachSendersOrderThroughTheHub) {
    CLocalPeer host;
    HostHere(host);
    DWORD port = SessionPort(host);
    CChildPeer first, second;
    Join(first, port, "Alice");
    Join(second, port, "Bruno");
    std::string secondId = LocalIdIn(second.log);
    std::string firstId = LocalIdIn(first.log);
    // The first client can only send to the second once it has heard of it from the host.
    size_t atFirst = 0;
    // A send to an id this client has not yet been told of would name an unknown player.
    ASSERT_NE(first.log.WaitFor("CREATE id=" + secondId, &atFirst), "");

    // 60 numbered records from each client, some to all and some to the other client alone;
    // every send is taken.
    const int kRecords = 60;
    for (int i = 0; i < kRecords; i++) {
        // The number takes one byte, enough for 0 to 59, and 1022 digits add 511 bytes of filler:
        // 512 bytes in all.
        std::string record = Hex(&i, 1) + std::string(2 * 511, 'a'); // 512 bytes
        // Odd records go to the second client alone and even ones to everybody, so the host sees
        // 30 of the first client's 60.
        ASSERT_TRUE(first.Send("send " + std::string(i % 2 ? secondId : "0") + " " +
                               std::to_string(DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK) + " " + record));
        ASSERT_TRUE(
            second.Send("send 0 " + std::to_string(DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK) + " " + record));
    }
    for (int i = 0; i < kRecords; i++) {
        // Answers are collected only after both clients have been given all their sends, so the
        // two streams overlap instead of advancing in step.
        ASSERT_EQ(first.Answer(), "OK 00000000") << "record " << i;
        ASSERT_EQ(second.Answer(), "OK 00000000") << "record " << i;
    }
    // The host has every record to all of each sender, in order; the second client has all of
    // the first's, in order, relayed by the host with the first client as sender.
    size_t atHost = 0, atSecond = 0;
    // Order is promised per sender, not between senders. Each pair of sender and receiver
    // therefore has its own log position.
    for (int i = 0; i < kRecords; i++) {
        if (i % 2 == 0) {
            std::string line = host.log.WaitFor("RECEIVE from=" + firstId, &atHost);
            ASSERT_NE(line, "") << "record " << i;
            EXPECT_EQ(Field(line, "data").substr(0, 2), Hex(&i, 1));
        }
        std::string relayed = second.log.WaitFor("RECEIVE from=" + firstId, &atSecond);
        ASSERT_NE(relayed, "") << "record " << i;
        // 1024 hexadecimal digits are the 512 bytes sent: no record was split or shortened.
        EXPECT_EQ(Field(relayed, "data").size(), 1024u);
        EXPECT_EQ(Field(relayed, "data").substr(0, 2), Hex(&i, 1));
    }
    // Starts again at the top, because the second client's records are mixed with the first's in
    // the host's log.
    size_t atFromSecond = 0;
    for (int i = 0; i < kRecords; i++) {
        std::string line = host.log.WaitFor("RECEIVE from=" + secondId, &atFromSecond);
        ASSERT_NE(line, "") << "record " << i;
        EXPECT_EQ(Field(line, "data").substr(0, 2), Hex(&i, 1));
    }
    // Nothing loops back to a sender that asked for no loopback.
    ASSERT_NE(second.Command("desc"), "");
    for (const std::string& line : second.log.Lines())
        EXPECT_EQ(line.find("RECEIVE from=" + secondId), std::string::npos);
}

TEST_F(PeerSession, LoopbackIsDeliveredUnlessRefusedAndTheLargestMessageGoesWhole) {
    CLocalPeer host;
    HostHere(host);
    DWORD port = SessionPort(host);
    CChildPeer child;
    Join(child, port, "Alice");
    std::string hostId = IdOf(host.log.Lines()[0]);

    std::vector<BYTE> largest(kDp8MaxMessage, 0x5A);
    // The first byte tells the records of this test apart: 1 is the largest, 2 is the one without
    // loopback and 3 the one to itself.
    largest[0] = 1;
    DPN_BUFFER_DESC buffer = {(DWORD)largest.size(), largest.data()};
    ASSERT_EQ(host->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED), DPN_OK);
    BYTE second[8] = {2};
    DPN_BUFFER_DESC small = {sizeof second, second};
    ASSERT_EQ(
        host->SendTo(DPNID_ALL_PLAYERS_GROUP, &small, 1, 0, nullptr, DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK),
        DPN_OK);
    // One byte more than the largest is refused.
    std::vector<BYTE> tooBig(kDp8MaxMessage + 1);
    // The boundary from the other side: kDp8MaxMessage bytes were accepted above, and one more
    // must be refused by the call itself.
    DPN_BUFFER_DESC big = {(DWORD)tooBig.size(), tooBig.data()};
    EXPECT_EQ(host->SendTo(DPNID_ALL_PLAYERS_GROUP, &big, 1, 0, nullptr, DPNSEND_GUARANTEED),
              DPNERR_INVALIDPARAM);

    size_t at = 0;
    EXPECT_EQ(Field(child.log.WaitFor("RECEIVE", &at), "data"), Hex(largest.data(), largest.size()));
    // Follows directly on the largest record in the child's log, so the refused send left nothing
    // in between.
    EXPECT_EQ(Field(child.log.WaitFor("RECEIVE", &at), "data"), Hex(second, sizeof second));
    size_t atHost = 0;
    EXPECT_EQ(Field(host.log.WaitFor("RECEIVE from=" + hostId, &atHost), "data").substr(0, 2), "01");
    // A send to oneself loops back whatever the flag; the no-loopback record never came back.
    BYTE third[8] = {3};
    DPN_BUFFER_DESC self = {sizeof third, third};
    ASSERT_EQ(host->SendTo((DPNID)std::stoul(hostId, nullptr, 16), &self, 1, 0, nullptr,
                           DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK),
              DPN_OK);
    // The position is the one left after record 01. If record 02 had looped back, it would be
    // found here in place of 03.
    EXPECT_EQ(Field(host.log.WaitFor("RECEIVE from=" + hostId, &atHost), "data").substr(0, 2), "03");
}

// The handler runs on the layer's thread, after a call that holds the caller's lock returns.
TEST_F(PeerSession, TheHandlerNeverRunsInsideACallThatHoldsTheCallersLock) {
    // Shared between the test's thread and the handler. It holds the lock the caller will keep and
    // the flags that the handler raises when it runs on the wrong thread or twice at once.
    struct Watch {
        std::mutex callerLock;
        std::atomic<bool> ranOnCaller{false};
        // Written before Initialize, so the handler never reads it while it is being set.
        std::thread::id caller;
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        CLineLog log;
    } watch;
    // Captures nothing, so it converts to the plain function pointer Initialize takes; all its
    // state arrives through the context.
    auto handler = [](PVOID context, DWORD id, PVOID) -> HRESULT {
        Watch* w = static_cast<Watch*>(context);
        // fetch_add returns the earlier value: 0 for a lone call, and 1 or more when another call
        // is still inside.
        if (w->inside.fetch_add(1)) w->overlapped = true;
        if (std::this_thread::get_id() == w->caller) w->ranOnCaller = true;
        { std::lock_guard<std::mutex> hold(w->callerLock); } // the lock the caller held
        // Logged after the lock was obtained, so a line also shows that the handler got past the
        // caller's lock.
        w->log.Add(IdText(id));
        w->inside.fetch_sub(1);
        return DPN_OK;
    };
    void* object = nullptr;
    ASSERT_EQ(
        CoCreateInstance(CLSID_DirectPlay8Peer, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Peer, &object),
        S_OK);
    IDirectPlay8Peer* peer = static_cast<IDirectPlay8Peer*>(object);
    watch.caller = std::this_thread::get_id();
    ASSERT_EQ(peer->Initialize(&watch, handler, 0), DPN_OK);
    IDirectPlay8Address* device = MakeAddress("", kDp8DefaultPort);
    DPN_APPLICATION_DESC desc = MakeDesc(application);
    // Called before the lock is taken. Host waits for the CREATE message to be handled, and the
    // handler needs that lock, so holding it here would leave both waiting for each other.
    ASSERT_EQ(peer->Host(&desc, &device, 1, 0), DPN_OK);
    device->Release();

    {
        // From here to the end of the block the handler cannot finish a message. A call that
        // waited for it would never return.
        std::lock_guard<std::mutex> hold(watch.callerLock);
        BYTE data[4] = {9};
        DPN_BUFFER_DESC buffer = {sizeof data, data};
        for (int i = 0; i < 20; i++)
            EXPECT_EQ(peer->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED),
                      DPN_OK);
        DPNHANDLE search = 0;
        EXPECT_EQ(peer->EnumHosts(&desc, nullptr, nullptr, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE,
                                  nullptr, &search, 0),
                  DPNSUCCESS_PENDING);
        EXPECT_EQ(peer->CancelAsyncOperation(search, 0), DPN_OK);
        desc.dwSize = DPN_APPLICATION_DESC_SIZE;
        desc.dwMaxPlayers = 3;
        EXPECT_EQ(peer->SetApplicationDesc(&desc, 0), DPN_OK);
    }
    size_t at = 0;
    // The sends were not marked for no loopback, so each of the 20 comes back as a RECEIVE once
    // the lock is free.
    for (int i = 0; i < 20; i++) EXPECT_NE(watch.log.WaitFor(IdText(DPN_MSGID_RECEIVE), &at), "");
    EXPECT_NE(watch.log.WaitFor(IdText(DPN_MSGID_ASYNC_OP_COMPLETE), &at), "");
    // Outside the locked block for the same reason as Host: the local player's DESTROY is
    // delivered within Close.
    EXPECT_EQ(peer->Close(DPNCLOSE_IMMEDIATE), DPN_OK);
    peer->Release();
    // Read after Close, when no more messages arrive and the flags have their final values.
    EXPECT_FALSE(watch.ranOnCaller);
    EXPECT_FALSE(watch.overlapped);
}

// A handler that holds everything up for a while: the senders wait, nothing is lost or
// reordered, and nobody is taken for silent.
TEST_F(PeerSession, AHandlerThatFallsBehindLosesNothing) {
    struct Gate {
        // Held by the test while the gate is shut; the handler must take it for each record.
        std::mutex open;
        // Also the number expected next: records count from 0, so the next one must equal how many
        // have arrived.
        std::atomic<int> received{0};
        std::atomic<bool> inOrder{true};
        // Raised by any DESTROY message, which before the final Close would mean that the child
        // had been dropped while it waited.
        std::atomic<bool> destroyed{false};
    } gate;
    auto handler = [](PVOID context, DWORD id, PVOID message) -> HRESULT {
        Gate* g = static_cast<Gate*>(context);
        if (id == DPN_MSGID_DESTROY_PLAYER) g->destroyed = true;
        // Only records wait at the gate. CREATE messages pass, so the child can join below while
        // the gate is shut.
        if (id != DPN_MSGID_RECEIVE) return DPN_OK;
        std::lock_guard<std::mutex> hold(g->open);
        auto* m = static_cast<DPNMSG_RECEIVE*>(message);
        int n = 0;
        // Copied out because the record is a plain byte buffer with no promise of alignment for an
        // int.
        memcpy(&n, m->pReceiveData, sizeof n);
        if (n != g->received) g->inOrder = false;
        g->received++;
        return DPN_OK;
    };
    void* object = nullptr;
    ASSERT_EQ(
        CoCreateInstance(CLSID_DirectPlay8Peer, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Peer, &object),
        S_OK);
    IDirectPlay8Peer* host = static_cast<IDirectPlay8Peer*>(object);
    ASSERT_EQ(host->Initialize(&gate, handler, 0), DPN_OK);
    IDirectPlay8Address* device = MakeAddress("", kDp8DefaultPort);
    DPN_APPLICATION_DESC desc = MakeDesc(application);
    ASSERT_EQ(host->Host(&desc, &device, 1, 0), DPN_OK);
    device->Release();
    CLocalPeer stand; // only to learn the session port
    DPNHANDLE search;
    stand->EnumHosts(&desc, nullptr, nullptr, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE, nullptr,
                     &search, 0);
    size_t at = 0;
    std::string answer = stand.log.WaitFor("ENUM", &at);
    ASSERT_NE(answer, "");

    const int kRecords = 12000; // more than the layer keeps waiting for a handler
    // Shut before the child exists, so the very first record already holds the handler up.
    std::unique_lock<std::mutex> shut(gate.open);
    CChildPeer child;
    Join(child, (DWORD)atoi(Field(answer, "port").c_str()), "Alice");
    std::string batch;
    for (int i = 0; i < kRecords; i++) {
        // Four bytes of number and 60 of filler make 64 bytes a record.
        batch += "send 0 40 " + Hex(&i, 4) + std::string(120, 'c');
        // Commands go out 500 at a time, first at i = 499 and 24 times in all. kRecords must stay
        // a multiple of 500, or the last partial batch would not be sent.
        if (i % 500 == 499) {
            child.Send(batch);
            batch.clear();
        } else {
            batch += "\n";
        }
    }
    ASSERT_NE(child.Command("desc", 60000), ""); // every send is in
    shut.unlock();
    // The count is polled every 10 ms for up to a minute, and the loop ends as soon as the last
    // record is in.
    for (int waited = 0; gate.received < kRecords && waited < 60000; waited += 10) usleep(10000);
    EXPECT_EQ(gate.received, kRecords);
    EXPECT_TRUE(gate.inOrder);
    // Checked before Close, which itself delivers DESTROY messages and would raise the flag.
    EXPECT_FALSE(gate.destroyed);
    host->Close(DPNCLOSE_IMMEDIATE);
    host->Release();
}

TEST_F(PeerSession, ASilentPlayerIsLostAfterTheLinkTimeOfTheClockAndNotBefore) {
    CLocalPeer host;
    HostHere(host);
    DWORD port = SessionPort(host);
    CChildPeer child;
    Join(child, port, "Alice");
    std::string childId = LocalIdIn(child.log);
    ASSERT_NE(childId, "");

    // Switched after the join, so that the connection is set up on the running clock and only the
    // silence is measured by hand.
    ClockSetManual(TRUE);
    // A stopped process keeps its sockets open. The host sees no end of the connection, only
    // silence, which leaves the link time as the one way to notice.
    kill(child.Pid(), SIGSTOP);
    // The game's own watch gives up after 40 s; the link is still there then.
    ClockAdvance(40001);
    size_t look = 0;
    // The 300 ms are real time, independent of the stopped clock.
    EXPECT_EQ(host.log.WaitFor("DESTROY", &look, 300), ""); // a short look: nothing is expected
    for (const std::string& line : host.log.Lines()) {
        EXPECT_EQ(line.find("DESTROY"), std::string::npos);
    }
    // Together with the first step this makes kDp8LinkTimeout + 1000, just past the limit.
    ClockAdvance(kDp8LinkTimeout - 40001 + 1000);
    size_t at = 0;
    EXPECT_EQ(host.log.WaitFor("DESTROY", &at), "DESTROY id=" + childId + " reason=2");
    // A stopped process cannot read commands or end by itself, so it is set running again before
    // the child is torn down.
    kill(child.Pid(), SIGCONT);
}

TEST_F(PeerSession, AClientThatLosesTheHostHearsTheEndThenLosesEveryone) {
    // The host runs in a process of its own because it is going to be killed.
    CChildPeer host, client;
    ASSERT_EQ(host.Command("name Hote"), "OK 00000000");
    // A port of the test's own: the host is asked by name, so no other host can answer.
    ASSERT_EQ(host.Command("host " + app + " 2519 0 Partie -"), "OK 00000000");
    CLocalPeer searcher;
    DPN_APPLICATION_DESC desc = MakeDesc(application);
    DPNHANDLE search;
    ASSERT_EQ(searcher->EnumHosts(&desc, nullptr, nullptr, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE,
                                  nullptr, &search, 0),
              DPNSUCCESS_PENDING);
    size_t atSearch = 0;
    std::string answer = searcher.log.WaitFor("ENUM", &atSearch);
    ASSERT_NE(answer, "");
    Join(client, (DWORD)atoi(Field(answer, "port").c_str()), "Alice");
    std::string localId = LocalIdIn(client.log);

    // The system closes a dead process's sockets, so the client notices at once and no clock has
    // to be moved, unlike with a stopped host.
    host.Kill();
    size_t at = 0;
    EXPECT_EQ(client.log.WaitFor("TERMINATE", &at),
              "TERMINATE hr=" + IdText((DWORD)DPNERR_CONNECTIONLOST) + " data=-");
    // The position continues from TERMINATE: first the end of the session, then the host's player,
    // and the local player last.
    std::string hostGone = client.log.WaitFor("DESTROY", &at);
    EXPECT_EQ(Field(hostGone, "reason"), "2");
    EXPECT_NE(IdOf(hostGone), localId);
    EXPECT_EQ(client.log.WaitFor("DESTROY", &at), "DESTROY id=" + localId + " reason=2");
    // The session is gone but the client is still initialized, so the error is
    // DPNERR_NOCONNECTION, not DPNERR_UNINITIALIZED.
    EXPECT_EQ(client.Command("send 0 8 01"), "OK " + IdText((DWORD)DPNERR_NOCONNECTION));
}

TEST_F(PeerSession, AHostThatStopsAnsweringIsLostOnTheClientsClock) {
    CChildPeer host, client;
    ASSERT_EQ(host.Command("host " + app + " 2519 0 Partie -"), "OK 00000000");
    CLocalPeer searcher;
    DPN_APPLICATION_DESC desc = MakeDesc(application);
    DPNHANDLE search;
    searcher->EnumHosts(&desc, nullptr, nullptr, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE, nullptr,
                        &search, 0);
    size_t atSearch = 0;
    std::string answer = searcher.log.WaitFor("ENUM", &atSearch);
    Join(client, (DWORD)atoi(Field(answer, "port").c_str()), "Alice");

    // Stopped rather than killed, so the connection stays open and only the client's own watch on
    // the link can end it.
    kill(host.Pid(), SIGSTOP);
    ASSERT_EQ(client.Command("manual"), "OK 00000000");
    // Each process has its own clock; this moves the client's alone, 1000 past the link time.
    ASSERT_EQ(client.Command("advance " + std::to_string(kDp8LinkTimeout + 1000)), "OK 00000000");
    size_t at = 0;
    EXPECT_EQ(client.log.WaitFor("TERMINATE", &at),
              "TERMINATE hr=" + IdText((DWORD)DPNERR_CONNECTIONLOST) + " data=-");
    EXPECT_EQ(Field(client.log.WaitFor("DESTROY", &at), "reason"), "2");
    kill(host.Pid(), SIGCONT);
}

TEST_F(PeerSession, DestroyPeerGivesTheKickedPlayerItsDataAndTheOthersTheLoss) {
    CLocalPeer host;
    HostHere(host);
    DWORD port = SessionPort(host);
    CChildPeer kicked, other;
    Join(kicked, port, "Alice");
    Join(other, port, "Bruno");
    std::string kickedId = LocalIdIn(kicked.log);

    DWORD code = kKickCode;
    // The code's bytes travel with the removal and reach only the kicked player, in its TERMINATE
    // message.
    ASSERT_EQ(host->DestroyPeer((DPNID)std::stoul(kickedId, nullptr, 16), &code, sizeof code, 0), DPN_OK);
    size_t at = 0;
    EXPECT_EQ(kicked.log.WaitFor("TERMINATE", &at),
              "TERMINATE hr=" + IdText((DWORD)DPNERR_HOSTTERMINATEDSESSION) + " data=05000001");
    // Then every player goes on the kicked peer, none of them as a lost connection.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Field(kicked.log.WaitFor("DESTROY", &at), "reason"),
                  std::to_string(DPNDESTROYPLAYERREASON_SESSIONTERMINATED));
    size_t atHost = 0, atOther = 0;
    // The same departure reads differently by observer: the kicked peer logs the session as
    // terminated, while the host and the other client log reason 4 for that player.
    EXPECT_EQ(host.log.WaitFor("DESTROY", &atHost), "DESTROY id=" + kickedId + " reason=4");
    EXPECT_EQ(other.log.WaitFor("DESTROY", &atOther), "DESTROY id=" + kickedId + " reason=4");
    // The host can no longer send to it; the other player still hears the host.
    BYTE data[8] = {7};
    DPN_BUFFER_DESC buffer = {sizeof data, data};
    // The id stopped being valid with the removal, so the send fails at the call.
    EXPECT_EQ(
        host->SendTo((DPNID)std::stoul(kickedId, nullptr, 16), &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED),
        DPNERR_INVALIDPLAYER);
    ASSERT_EQ(host->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, 0, nullptr,
                           DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK),
              DPN_OK);
    // Continues after the DESTROY line, so the record is one that arrived after the kick.
    EXPECT_EQ(Field(other.log.WaitFor("RECEIVE", &atOther), "data"), Hex(data, sizeof data));
}

TEST_F(PeerSession, AFullSessionRefusesTheNextJoinUntilItsMaximumGrows) {
    CLocalPeer host;
    // The maximum of 2 includes the host, so one joiner fills the session.
    HostHere(host, 2);
    DWORD port = SessionPort(host);
    CChildPeer first, second;
    Join(first, port, "Alice");
    // Not done through Join, which requires success. The attempt starts normally, and the refusal
    // arrives as its completion.
    ASSERT_EQ(second.Command("connect 127.0.0.1 " + std::to_string(port) + " " + app + " 0"),
              "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    size_t at = 0;
    EXPECT_EQ(second.log.WaitFor("CONNECT", &at), "CONNECT hr=" + IdText((DWORD)DPNERR_SESSIONFULL));
    // A refused joiner must not have been told of any player, not even the host.
    for (const std::string& line : second.log.Lines()) {
        EXPECT_EQ(line.find("CREATE"), std::string::npos);
    }

    // Raise the maximum to 3: the next attempt joins; then lower it to the count: full again.
    DWORD size = 0;
    ASSERT_EQ(host->GetApplicationDesc(nullptr, &size, 0), DPNERR_BUFFERTOOSMALL);
    std::vector<BYTE> buffer(size);
    DPN_APPLICATION_DESC* desc = reinterpret_cast<DPN_APPLICATION_DESC*>(buffer.data());
    // The buffer starts zeroed, and GetApplicationDesc refuses a dwSize of 0, so it is set before
    // the second call.
    desc->dwSize = DPN_APPLICATION_DESC_SIZE;
    ASSERT_EQ(host->GetApplicationDesc(desc, &size, 0), DPN_OK);
    EXPECT_EQ(desc->dwCurrentPlayers, 2u);
    // The description read back is returned with only the maximum altered, which leaves the name
    // and reserved data as they were.
    desc->dwMaxPlayers = 3;
    ASSERT_EQ(host->SetApplicationDesc(desc, 0), DPN_OK);
    ASSERT_EQ(second.Command("connect 127.0.0.1 " + std::to_string(port) + " " + app + " 0"),
              "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    // The position lies past the first CONNECT line, so this has to be the second attempt's
    // result. The same peer object joins after having been refused.
    EXPECT_EQ(second.log.WaitFor("CONNECT", &at), "CONNECT hr=00000000");
    // The clients' copy of the description follows the host's.
    EXPECT_EQ(second.Command("desc"),
              "OK 00000000 3 3 Partie 01000000020000000000000000000000000000000000000000000000"
              "00000000");
}

TEST_F(PeerSession, AKeptReceiveBufferStaysValidUntilItIsReturned) {
    CLocalPeer host;
    // The host's handler holds on to the buffer of the record that starts with this byte; the
    // other records are not kept.
    host.keepMarker = 0xEE;
    HostHere(host);
    DWORD port = SessionPort(host);
    CChildPeer child;
    Join(child, port, "Alice");
    child.Send("send 0 40 ee0102030405060708");
    // The first bytes run from 00 to 13, so none of these is kept. Their ff filler would show in
    // the kept buffer if its memory were used again.
    for (int i = 0; i < 20; i++) child.Send("send 0 40 " + Hex(&i, 1) + "ffffffffffffffffffffffffffffffff");
    size_t at = 0;
    std::string last;
    // Waits for the kept record and the 20 after it, so the comparison below happens with the
    // later traffic already delivered.
    for (int i = 0; i < 21; i++) last = host.log.WaitFor("RECEIVE", &at);
    ASSERT_NE(last, "");
    std::vector<std::pair<DPNHANDLE, BYTE*>> kept;
    {
        // The handler adds to the list on another thread, so it is copied under its lock.
        std::lock_guard<std::mutex> hold(host.keptLock);
        kept = host.kept;
    }
    ASSERT_EQ(kept.size(), 1u);
    // Must come before ReturnBuffer: after that call the memory no longer belongs to this side.
    EXPECT_EQ(Hex(kept[0].second, 9), "ee0102030405060708");
    EXPECT_EQ(host->ReturnBuffer(kept[0].first, 0), DPN_OK);
    // A handle can be returned once; the second attempt finds it unknown.
    EXPECT_EQ(host->ReturnBuffer(kept[0].first, 0), DPNERR_INVALIDHANDLE);
}

TEST_F(PeerSession, CloseLosesEveryPlayerLocallyItsOwnLastAndTellsTheOthers) {
    // Declared outside the block so that the clients outlive the host object and their logs can be
    // read afterwards.
    CChildPeer first, second;
    std::string hostId;
    {
        CLocalPeer host;
        HostHere(host);
        hostId = IdOf(host.log.Lines()[0]);
        DWORD port = SessionPort(host);
        Join(first, port, "Alice");
        Join(second, port, "Bruno");
        // A client that closes leaves normally.
        ASSERT_EQ(second.Command("close"), "OK 00000000");
        std::string secondId = LocalIdIn(second.log);
        size_t at = 0;
        EXPECT_EQ(host.log.WaitFor("DESTROY", &at), "DESTROY id=" + secondId + " reason=1");
        // Marks where the messages of Close begin.
        size_t end = host.log.Size();

        ASSERT_EQ(host->Close(DPNCLOSE_IMMEDIATE), DPN_OK);
        // Read without waiting, because both DESTROY messages must have been delivered by the time
        // Close returns.
        std::vector<std::string> lines = host.log.Lines();
        ASSERT_EQ(lines.size(), end + 2);
        // Only two lines are due: Bruno had already left, so the remaining client goes first and
        // the host's own player last.
        EXPECT_EQ(lines[end], "DESTROY id=" + LocalIdIn(first.log) + " reason=1");
        EXPECT_EQ(lines[end + 1], "DESTROY id=" + hostId + " reason=1");
        // Nothing after Close.
        BYTE data[4] = {1};
        DPN_BUFFER_DESC buffer = {sizeof data, data};
        EXPECT_EQ(host->SendTo(0, &buffer, 1, 0, nullptr, 0), DPNERR_UNINITIALIZED);
    }
    size_t at = 0;
    EXPECT_EQ(first.log.WaitFor("TERMINATE", &at),
              "TERMINATE hr=" + IdText((DWORD)DPNERR_HOSTTERMINATEDSESSION) + " data=-");
    // Reason 1 is a normal leave; a host that closes is not reported as a lost connection the way
    // a killed one is.
    EXPECT_EQ(first.log.WaitFor("DESTROY", &at), "DESTROY id=" + hostId + " reason=1");
}

// ---- enumeration

class PeerEnumeration : public PeerSession {};

TEST_F(PeerEnumeration, AHostOfAnotherProcessIsFoundByBroadcastWithItsCurrentDescription) {
    CChildPeer host;
    // The 64 digits are 32 bytes of reserved data, compared as text when the answer arrives.
    ASSERT_EQ(host.Command("host " + app + " 2519 4 Partie " + std::string(64, '1')), "OK 00000000");
    CChildPeer searcher;
    // With the clock held, the search repeats its query only when the test advances the clock.
    ASSERT_EQ(searcher.Command("manual"), "OK 00000000");
    ASSERT_EQ(searcher.Command("enum " + app + " 2519"), "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    size_t at = 0;
    std::string first = searcher.log.WaitFor("ENUM", &at);
    ASSERT_NE(first, "");
    EXPECT_EQ(Field(first, "name"), "Partie");
    EXPECT_EQ(Field(first, "cur"), "1");
    EXPECT_EQ(Field(first, "max"), "4");
    EXPECT_EQ(Field(first, "reserved"), std::string(64, '1'));
    // The answer carries two ports: the one the search was addressed to and the one that takes
    // connections.
    EXPECT_EQ(Field(first, "device"), "2519");
    EXPECT_NE(Field(first, "port"), "2519"); // the session's own port

    // A player joins and the maximum changes: the next answer, one retry interval of the
    // searcher's clock later, says so.
    CChildPeer joiner;
    Join(joiner, (DWORD)atoi(Field(first, "port").c_str()), "Alice");
    // Both the join and the new maximum are in place before the clock is moved, so the next query
    // is answered with the new values.
    ASSERT_EQ(host.Command("max 3"), "OK 00000000");
    // Skips the lines logged so far. Late copies of the first answer may still follow, so the wait
    // below also asks for the new counts.
    size_t later = searcher.log.Size();
    ASSERT_EQ(searcher.Command("advance " + std::to_string(kDp8DefaultEnumRetryInterval)), "OK 00000000");
    // (A query may be heard on several interfaces, so answers to the first may still come.)
    std::string next = searcher.log.WaitFor("ENUM", &later, 10000, {" cur=2 ", " max=3 "});
    ASSERT_NE(next, "");
    // The instance identifies the session itself: it stays the same while the description changes,
    // and a session hosted anew gets another.
    EXPECT_EQ(Field(next, "instance"), Field(first, "instance"));

    // Cancelling ends the search with its completion; a new session has a new instance.
    ASSERT_EQ(searcher.Command("cancel"), "OK 00000000");
    EXPECT_EQ(searcher.log.WaitFor("ASYNC", &later), "ASYNC hr=" + IdText((DWORD)DPNERR_USERCANCEL));
    ASSERT_EQ(host.Command("close"), "OK 00000000");
    ASSERT_EQ(host.Command("host " + app + " 2519 4 Autre -"), "OK 00000000");
    ASSERT_EQ(searcher.Command("enum " + app + " 2519"), "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    std::string again = searcher.log.WaitFor("ENUM", &later, 10000, {"name=Autre"});
    ASSERT_NE(again, "");
    EXPECT_NE(Field(again, "instance"), Field(first, "instance"));
}

TEST_F(PeerEnumeration, AHostOfAnotherApplicationIsNeverListed) {
    CChildPeer other;
    // Both hosts use the same port, so a query reaches both and only the application GUID
    // separates them.
    ASSERT_EQ(other.Command("host " + GuidText(NewApplicationGuid()) + " 2519 4 Autre -"), "OK 00000000");
    CChildPeer mine;
    ASSERT_EQ(mine.Command("host " + app + " 2519 4 Mienne -"), "OK 00000000");
    CLocalPeer searcher;
    DPN_APPLICATION_DESC desc = MakeDesc(application);
    DPNHANDLE search;
    ASSERT_EQ(searcher->EnumHosts(&desc, nullptr, nullptr, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE,
                                  nullptr, &search, 0),
              DPNSUCCESS_PENDING);
    size_t at = 0;
    EXPECT_EQ(Field(searcher.log.WaitFor("ENUM", &at), "name"), "Mienne");
    ASSERT_EQ(searcher->CancelAsyncOperation(search, 0), DPN_OK);
    // The search has ended by the time the log is scanned for the other session's name.
    EXPECT_NE(searcher.log.WaitFor("ASYNC", &at), "");
    for (const std::string& line : searcher.log.Lines()) {
        EXPECT_EQ(line.find("name=Autre"), std::string::npos);
    }
}

// Two network namespaces joined by a veth pair, made and removed by the test.
class NetworkNamespaces {
public:
    // Tells two outcomes apart: when the machine lacks the means (no root, no namespaces, no
    // veth), only why is set and callers skip; when a later step fails, broken is set and callers
    // fail.
    NetworkNamespaces() {
        // The process id keeps concurrent runs apart. The names also serve as interface names,
        // which Linux limits to 15 characters; five letters and a pid of up to 7 digits stay
        // within that.
        std::string tag = std::to_string(getpid());
        a = "lxd8a" + tag;
        b = "lxd8b" + tag;
        if (getuid() != 0) {
            why = "needs root to make network namespaces";
            return;
        }
        if (RunProgram({"ip", "netns", "add", a}) != 0 || RunProgram({"ip", "netns", "add", b}) != 0) {
            why = "no network namespace support (ip netns add failed)";
            return;
        }
        // From here on the destructor has two namespaces to delete, whether or not the later steps
        // succeed.
        made = true;
        std::vector<std::vector<std::string>> steps = {
            {"ip", "link", "add", a, "type", "veth", "peer", "name", b},
            {"ip", "link", "set", a, "netns", a},
            {"ip", "link", "set", b, "netns", b},
            // No broadcast address given: the searcher works it out from the mask.
            {"ip", "-n", a, "addr", "add", "198.51.100.1/24", "dev", a},
            {"ip", "-n", b, "addr", "add", "198.51.100.2/24", "dev", b},
            {"ip", "-n", a, "link", "set", a, "up"},
            {"ip", "-n", b, "link", "set", b, "up"},
            {"ip", "-n", a, "link", "set", "lo", "up"},
            {"ip", "-n", b, "link", "set", "lo", "up"},
        };
        // The first step runs by itself because its failure means that the kernel has no veth
        // support, which is a reason to skip, not to fail.
        if (RunProgram(steps[0]) != 0) {
            why = "no veth pair support (ip link add ... type veth failed)";
            return;
        }
        for (const auto& step : steps) {
            // Compares addresses to pass over the step already run. This works because the loop
            // variable is a reference into the vector.
            if (&step != &steps[0] && RunProgram(step) != 0) {
                broken = true;
                why = "could not set up the veth pair:";
                for (const std::string& word : step) why += " " + word;
                return;
            }
        }
        // Set last, so it holds only when the pair is fully configured and up.
        ready = true;
    }
    // Deleting a namespace also removes the virtual interface inside it, so the pair needs no step
    // of its own.
    ~NetworkNamespaces() {
        if (!made) return;
        RunProgram({"ip", "netns", "del", a});
        RunProgram({"ip", "netns", "del", b});
    }
    // The words to put before a program's command line so that it runs inside the namespace.
    std::vector<std::string> In(const std::string& ns) const { return {"ip", "netns", "exec", ns}; }
    // Runs a program quietly and waits for it. The result is its exit status, or -1 if it could
    // not be started, could not be waited for or was ended by a signal, so any value but 0 is a
    // failure.
    static int RunProgram(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        // argv needs writable char pointers, so they point into this copy, which lives until the
        // call ends and is not resized after the pointers are taken.
        std::vector<std::string> copy = args;
        for (std::string& s : copy) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        // posix_spawnp looks the program up in PATH and returns the error number directly instead
        // of setting errno.
        int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string a, b, why;
    bool made = false, ready = false, broken = false;
};

TEST_F(PeerEnumeration, AHostIsFoundAndJoinedAcrossAVethPair) {
    NetworkNamespaces net;
    ASSERT_FALSE(net.broken) << net.why;
    // The namespaces are declared before the peers, so the peers are destroyed first and their
    // processes end before the namespaces are deleted.
    if (!net.ready) GTEST_SKIP() << "enumeration across namespaces not tested: " << net.why;
    CChildPeer host(net.In(net.a)), client(net.In(net.b));
    ASSERT_EQ(host.Command("name Hote"), "OK 00000000");
    ASSERT_EQ(host.Command("host " + app + " 2519 2 Reseau -"), "OK 00000000");
    ASSERT_EQ(client.Command("enum " + app + " 2519"), "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    size_t at = 0;
    std::string answer = client.log.WaitFor("ENUM", &at);
    ASSERT_NE(answer, "");
    // The address is the one the answer came from, on the other side of the pair, which the join
    // below then uses.
    EXPECT_EQ(Field(answer, "host"), "198.51.100.1");
    EXPECT_EQ(Field(answer, "name"), "Reseau");
    Join(client, (DWORD)atoi(Field(answer, "port").c_str()), "Alice", "198.51.100.1");
    size_t atHost = 0;
    // The first CREATE in the host's log is its own player, logged while it was hosting.
    std::string hostId = IdOf(host.log.WaitFor("CREATE", &atHost));
    ASSERT_EQ(host.Command("send 0 40 0102"), "OK 00000000");
    EXPECT_EQ(client.log.WaitFor("RECEIVE", &at, 10000), "RECEIVE from=" + hostId + " data=0102");
    ASSERT_EQ(client.Command("send 0 40 0304"), "OK 00000000");
    EXPECT_NE(host.log.WaitFor("RECEIVE", &atHost, 10000, {"data=0304"}), "");
}

TEST_F(PeerEnumeration, DelayedAnswersStillArriveAndLostOnesComeBackWithTheLink) {
    NetworkNamespaces net;
    ASSERT_FALSE(net.broken) << net.why;
    if (!net.ready) GTEST_SKIP() << "enumeration across namespaces not tested: " << net.why;
    // A queueing discipline acts on what leaves an interface. Set on the host's side, it lets the
    // queries in and drops the answers.
    if (NetworkNamespaces::RunProgram({"ip", "netns", "exec", net.a, "tc", "qdisc", "add", "dev", net.a,
                                       "root", "netem", "loss", "100%"}) != 0)
        GTEST_SKIP() << "this kernel has no netem queueing discipline (tc qdisc add ... netem failed)";
    CChildPeer host(net.In(net.a)), client(net.In(net.b));
    ASSERT_EQ(host.Command("host " + app + " 2519 2 Reseau -"), "OK 00000000");
    // Keeps the client from asking again by itself, so the first query stays unanswered until the
    // clock is moved.
    ASSERT_EQ(client.Command("manual"), "OK 00000000");
    ASSERT_EQ(client.Command("enum " + app + " 2519"), "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    size_t at = 0;
    // Half a second of real time; the held clock does not shorten it.
    EXPECT_EQ(client.log.WaitFor("ENUM", &at, 500), ""); // every answer lost
    // Now 300 ms late but delivered: the next query, one retry interval later, is answered.
    ASSERT_EQ(NetworkNamespaces::RunProgram({"ip", "netns", "exec", net.a, "tc", "qdisc", "replace", "dev",
                                             net.a, "root", "netem", "delay", "300ms"}),
              0);
    // The answer to the first query is gone for good, so only a second query can bring one.
    ASSERT_EQ(client.Command("advance " + std::to_string(kDp8DefaultEnumRetryInterval)), "OK 00000000");
    std::string answer = client.log.WaitFor("ENUM", &at);
    ASSERT_NE(answer, "");
    EXPECT_EQ(Field(answer, "name"), "Reseau");
}

// ---- hostile peers

class HostilePeer : public PeerSession {
protected:
    // A socket of the type bound to a free loopback port, listening when it is a stream; -1 on
    // failure. The port goes to *port.
    static int LoopbackSocket(int type, DWORD* port) {
        // Close-on-exec keeps the socket out of the child processes, where an inherited copy would
        // hold it open after this side has closed it.
        int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        // The tests run in order and stop at the first failure. The port in the address is 0, so
        // bind picks a free one and getsockname then writes it back.
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            (type == SOCK_STREAM && listen(fd, 4) != 0) ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
            if (fd >= 0) close(fd);
            return -1;
        }
        *port = ntohs(at.sin_port);
        // The descriptor belongs to the caller, who closes it.
        return fd;
    }
    static void Write(int fd, const std::vector<BYTE>& bytes) {
        if (bytes.empty()) return;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the whole test process.
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size());
    }
    static std::vector<BYTE> Framed(const std::vector<BYTE>& body) { return CRawPeer::Framed(body); }
    // A well-formed hello for this test's application: a good greeting on a new connection, and a
    // misplaced one anywhere later.
    std::vector<BYTE> Hello() {
        Frame hello;
        hello.type = kFrameHello;
        hello.application = application;
        hello.name = u"Intrus";
        return EncodeFrame(hello);
    }
};

TEST_F(HostilePeer, AnythingButAGoodHelloEndsTheConnectionAndTheHostServesOn) {
    CLocalPeer host;
    HostHere(host);
    DWORD port = SessionPort(host);
    GUID other = NewApplicationGuid();
    Frame wrongApp;
    wrongApp.type = kFrameHello;
    wrongApp.application = other;
    // Correct as a frame but only meant to travel from host to client, so what is refused is the
    // direction, not the encoding.
    Frame welcome;
    welcome.type = kFrameWelcome;
    welcome.id = 5;
    welcome.hostId = 6;
    welcome.players = {{6, 4, u"x"}};
    Frame send;
    send.type = kFrameSend;
    send.data = {1, 2, 3};
    std::vector<BYTE> hello = Hello();
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"garbage", {0xde, 0xad, 0xbe, 0xef, 0x00, 0x11}},
        {"a zero length", {0, 0, 0, 0, 1}},
        {"a length past the largest frame", {0xff, 0xff, 0xff, 0x7f, 1, 2, 3}},
        {"a hello cut short", Framed(std::vector<BYTE>(hello.begin() + 4, hello.begin() + 20))},
        {"a hello with bytes after it", Framed([&] {
             // Dropping the first 4 bytes removes the length, and Framed then puts a new one in
             // front. The length is thus right for the longer body, and the extra byte is the only
             // fault.
             std::vector<BYTE> body(hello.begin() + 4, hello.end());
             body.push_back(0);
             return body;
         }())},
        {"a hello of another application", EncodeFrame(wrongApp)},
        {"a welcome from a client", EncodeFrame(welcome)},
        {"a send before any hello", EncodeFrame(send)},
        {"an unknown frame type", Framed({99, 1, 2})},
    };
    // Each case gets a connection of its own, because each is expected to end it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRawPeer raw;
        ASSERT_TRUE(raw.Dial("127.0.0.1", port));
        ASSERT_TRUE(raw.SendBytes(c.bytes));
        EXPECT_TRUE(raw.ClosedByHost());
    }
    // None of them became a player, and the host still takes a real one.
    for (const std::string& line : host.log.Lines()) {
        EXPECT_EQ(line.find("name=Intrus"), std::string::npos);
    }
    CChildPeer child;
    Join(child, port, "Alice");
    // Past the host's own line, the very next CREATE must be Alice, so none of the connections
    // above was made a player.
    size_t at = 1;
    EXPECT_EQ(Field(host.log.WaitFor("CREATE", &at), "name"), "Alice");
}

TEST_F(HostilePeer, MalformedFramesFromAPlayerAreDroppedAndItsNextRecordArrives) {
    CLocalPeer host;
    HostHere(host);
    DWORD port = SessionPort(host);
    CRawPeer raw;
    ASSERT_TRUE(raw.Dial("127.0.0.1", port));
    // The raw peer completes a real join first. The frames below therefore come from an accepted
    // player, for whom a bad frame is dropped instead of ending the connection.
    DPNID me = raw.Join(application, u"Intrus");
    ASSERT_NE(me, 0u);
    ASSERT_EQ(raw.Players().size(), 1u);
    std::string hostId = IdOf(host.log.Lines()[0]);
    Frame deliver;
    deliver.type = kFrameDeliver;
    // Names the host as the sender, which a client must not be able to do for a record.
    deliver.id = (DPNID)std::stoul(hostId, nullptr, 16);
    deliver.data = {0xAA};
    Frame toNobody;
    toNobody.type = kFrameSend;
    toNobody.id = 0x0BADBEEF;
    toNobody.data = {0xAB};
    Frame toItself;
    toItself.type = kFrameSend;
    toItself.id = me;
    toItself.data = {0xAC};
    // Each of these carries a correct length, so the host can find the start of the next frame
    // after dropping one.
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"a send with no data", Framed({kFrameSend, 0, 0, 0, 0})},
        {"a send cut inside its target", Framed({kFrameSend, 0, 0})},
        {"a second hello", Hello()},
        {"a deliver from a client", EncodeFrame(deliver)},
        {"a send to no player", EncodeFrame(toNobody)},
        {"a send to itself", EncodeFrame(toItself)},
        {"an unknown frame type", Framed({42})},
        {"a ping with a body", Framed({kFramePing, 1})},
        {"a bye with a body", Framed({kFrameBye, 1})},
        {"a desc from a client", Framed({kFrameDesc, 1, 2, 3})},
    };
    for (const Case& c : cases) ASSERT_TRUE(raw.SendBytes(c.bytes));
    // Sent last on the same stream: when it arrives, the frames before it have already been read.
    ASSERT_TRUE(raw.SendRecord(0, {0x77, 0x66}));
    size_t at = 0;
    EXPECT_EQ(host.log.WaitFor("RECEIVE", &at), "RECEIVE from=" + IdText(me) + " data=7766");
    // Reading the whole log shows that no dropped frame was delivered as a record and that the
    // player was not removed for sending them.
    for (const std::string& line : host.log.Lines()) {
        EXPECT_EQ(line.find("DESTROY"), std::string::npos);
        if (line.rfind("RECEIVE", 0) == 0) {
            EXPECT_EQ(Field(line, "data"), "7766");
        }
    }
    // It is a player like any other: the host's records and another player's reach it, each
    // with its sender.
    CRawPeer other;
    ASSERT_TRUE(other.Dial("127.0.0.1", port));
    DPNID otherId = other.Join(application, u"Autre");
    ASSERT_NE(otherId, 0u);
    BYTE data[3] = {1, 2, 3};
    DPN_BUFFER_DESC buffer = {sizeof data, data};
    ASSERT_EQ(host->SendTo(me, &buffer, 1, 0, nullptr, DPNSEND_GUARANTEED), DPN_OK);
    // One client addresses the other by id; the host passes the record on, and it must name the
    // original sender, not the host.
    ASSERT_TRUE(other.SendRecord(me, {9, 8}));
    DPNID sender = 0;
    std::vector<BYTE> record;
    ASSERT_TRUE(raw.ReadRecord(&sender, &record));
    EXPECT_EQ(IdText(sender), hostId);
    EXPECT_EQ(record, std::vector<BYTE>(data, data + 3));
    ASSERT_TRUE(raw.ReadRecord(&sender, &record));
    EXPECT_EQ(sender, otherId);
    EXPECT_EQ(record, (std::vector<BYTE>{9, 8}));

    // A broken length is the end of that player, as a lost connection.
    ASSERT_TRUE(raw.SendBytes({0xff, 0xff, 0xff, 0xff}));
    // With a broken length the start of the next frame cannot be found, so this ends the player,
    // while the bad frames above did not.
    EXPECT_EQ(host.log.WaitFor("DESTROY", &at), "DESTROY id=" + IdText(me) + " reason=2");
    EXPECT_TRUE(raw.ClosedByHost());
}

TEST_F(HostilePeer, AFalseHostsMalformedWelcomeFailsTheJoinAndNothingElse) {
    DWORD port = 0;
    int listener = LoopbackSocket(SOCK_STREAM, &port);
    ASSERT_GE(listener, 0);

    Frame noHost; // a welcome whose player list lacks the host it names
    noHost.type = kFrameWelcome;
    noHost.id = 0x100;
    noHost.hostId = 0x101;
    // The welcome names 0x101 as host but lists only 0x102.
    noHost.players = {{0x102, 0, u"x"}};
    Frame twice; // a player listed twice
    twice.type = kFrameWelcome;
    twice.id = 0x100;
    twice.hostId = 0x101;
    twice.players = {{0x101, 4, u"h"}, {0x101, 4, u"h"}};
    std::vector<BYTE> truncated = EncodeFrame(twice);
    // The length in front still promises the 3 missing bytes, so the child waits for them until
    // the connection closes.
    truncated.resize(truncated.size() - 3);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"a welcome without its host", EncodeFrame(noHost)},
        {"a welcome listing a player twice", EncodeFrame(twice)},
        {"a welcome cut short, then the end", truncated},
        {"garbage", {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    // One child goes through all the cases, so each failed join must also leave it able to connect
    // again.
    CChildPeer child;
    // Carried from case to case, so each one needs a CONNECT line of its own.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(child.Command("connect 127.0.0.1 " + std::to_string(port) + " " + app + " 0"),
                  "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(fd, 0);
        Write(fd, c.bytes);
        // The close is part of the case: for the shortened welcome it is what ends the wait.
        close(fd);
        EXPECT_EQ(child.log.WaitFor("CONNECT", &seen), "CONNECT hr=" + IdText((DWORD)DPNERR_NOCONNECTION));
    }
    for (const std::string& line : child.log.Lines()) {
        EXPECT_EQ(line.find("CREATE"), std::string::npos);
    }
    // After four failed joins the child still has no session, and no half-accepted welcome
    // supplies a description.
    EXPECT_EQ(child.Command("desc"), "OK " + IdText((DWORD)DPNERR_NOCONNECTION));
    close(listener);
}

TEST_F(HostilePeer, AFalseHostsBadFramesInTheSessionAreDroppedAndItsGoodOnesTaken) {
    DWORD port = 0;
    int listener = LoopbackSocket(SOCK_STREAM, &port);
    ASSERT_GE(listener, 0);
    CChildPeer child;
    ASSERT_EQ(child.Command("connect 127.0.0.1 " + std::to_string(port) + " " + app + " 0"),
              "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Three distinct ids chosen by the false host: the child's own, the host's and that of a
    // player who joins later.
    const DPNID kChild = 0x200, kHost = 0x201, kThird = 0x202;
    Frame welcome;
    welcome.type = kFrameWelcome;
    welcome.id = kChild;
    welcome.hostId = kHost;
    welcome.desc.application = application;
    // The list holds the host and not the child, whose own id comes in the welcome's id member.
    welcome.players = {{kHost, DPNPLAYER_HOST, u"Faux"}};
    Write(fd, EncodeFrame(welcome));
    size_t seen = 0;
    ASSERT_EQ(child.log.WaitFor("CONNECT", &seen), "CONNECT hr=00000000");

    // Builds the simple frames; a member not passed keeps its empty or zero default.
    auto frame = [](DWORD type, DPNID id, std::vector<BYTE> data = {}, DWORD value = 0) {
        Frame f;
        f.type = type;
        f.id = id;
        f.data = data;
        f.value = value;
        return EncodeFrame(f);
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"a record from no player", frame(kFrameDeliver, 0x999, {1})},
        {"a record from the peer itself", frame(kFrameDeliver, kChild, {2})},
        {"the host leaving by a left frame", frame(kFrameLeft, kHost, {}, 2)},
        {"the peer itself leaving", frame(kFrameLeft, kChild, {}, 2)},
        {"a joiner with a taken id", frame(kFrameJoined, kHost)},
        {"a joiner with id 0", Framed({kFrameJoined, 0, 0, 0, 0, 0, 0})},
        {"a description cut short", Framed({kFrameDesc, 1, 2})},
        {"an unknown type", Framed({77})},
        {"a second welcome", EncodeFrame(welcome)},
        {"a hello from the host", Hello()},
    };
    // All go down the connection before the good frames, so a bad one that was accepted would show
    // up ahead of them in the log.
    for (const Case& c : cases) Write(fd, c.bytes);
    Frame third;
    third.type = kFrameJoined;
    third.id = kThird;
    third.name = u"Tiers";
    Write(fd, EncodeFrame(third));
    // The order of the three good frames matters: the third player must have joined before its
    // left frame can mean anything.
    Write(fd, frame(kFrameDeliver, kHost, {0x55}));
    Write(fd, frame(kFrameLeft, kThird, {}, 99)); // an unknown reason reads as a normal leave
    // The position is just past CONNECT, so a bad joined frame that had been taken would be found
    // here instead of Tiers.
    EXPECT_EQ(Field(child.log.WaitFor("CREATE", &seen), "name"), "Tiers");
    EXPECT_EQ(child.log.WaitFor("RECEIVE", &seen), "RECEIVE from=00000201 data=55");
    EXPECT_EQ(child.log.WaitFor("DESTROY", &seen), "DESTROY id=00000202 reason=1");
    int receives = 0, destroys = 0;
    for (const std::string& line : child.log.Lines()) {
        // rfind with position 0 matches only at the start of the line, and the comparison adds 1
        // or 0.
        receives += line.rfind("RECEIVE", 0) == 0;
        destroys += line.rfind("DESTROY", 0) == 0;
    }
    EXPECT_EQ(receives, 1);
    EXPECT_EQ(destroys, 1);
    // The false host goes: the end of the session, as a lost connection.
    close(fd);
    // The false host went without saying goodbye, so the child reports a lost connection, not a
    // session ended by its host.
    EXPECT_EQ(child.log.WaitFor("TERMINATE", &seen),
              "TERMINATE hr=" + IdText((DWORD)DPNERR_CONNECTIONLOST) + " data=-");
    close(listener);
}

TEST_F(HostilePeer, MalformedEnumerationAnswersAreIgnored) {
    DWORD port = 0;
    int fd = LoopbackSocket(SOCK_DGRAM, &port);
    ASSERT_GE(fd, 0);
    CChildPeer child;
    // The search is aimed at this test's own socket, so the query arrives here and the test can
    // write the answers.
    ASSERT_EQ(child.Command("enum " + app + " " + std::to_string(port) + " 127.0.0.1"),
              "OK " + IdText((DWORD)DPNSUCCESS_PENDING));
    BYTE query[256];
    sockaddr_in from = {};
    socklen_t fromLength = sizeof from;
    pollfd one = {fd, POLLIN, 0};
    // Bounds the wait at 5 seconds; recvfrom alone would block for good if no query came.
    ASSERT_EQ(poll(&one, 1, 5000), 1);
    ssize_t got = recvfrom(fd, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    EnumPacket decoded;
    ASSERT_TRUE(DecodeEnumPacket(query, (size_t)got, &decoded));
    EXPECT_EQ(decoded.kind, kEnumQuery);
    EXPECT_TRUE(IsEqualGUID(decoded.application, application));

    EnumPacket answer;
    answer.kind = kEnumResponse;
    // The stamp from the query goes back in the answer. The bad answers keep it too, except the
    // three-byte one, so they are not turned away for a wrong stamp.
    answer.stamp = decoded.stamp;
    answer.sessionPort = 4000;
    answer.desc.application = application;
    answer.desc.sessionName = u"Vraie";
    std::vector<BYTE> good = EncodeEnumPacket(answer);
    // One byte short, and the next packet one byte too long: the contents must account for the
    // datagram's exact length.
    std::vector<BYTE> cut(good.begin(), good.end() - 1);
    std::vector<BYTE> longer = good;
    longer.push_back(0);
    std::vector<BYTE> badName = good;
    // Counting back from the end: 2 bytes after the name, 10 for its five units, 2 for the count.
    // The + 1 picks the count's high byte, so 5 becomes 0xFF05, or 65285 units.
    badName[good.size() - 2 - 10 - 2 + 1] = 0xFF; // the name's count (before its 10 bytes) made huge
    // The good packet is already encoded, so changing the description now affects only the packet
    // for the other application.
    answer.desc.application = NewApplicationGuid();
    std::vector<BYTE> otherApp = EncodeEnumPacket(answer);
    for (const std::vector<BYTE>& bad : {cut, longer, badName, otherApp, std::vector<BYTE>{1, 2, 3}})
        sendto(fd, bad.data(), bad.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    // Sent after the bad ones, so the first ENUM line would belong to one of those if it had been
    // accepted.
    sendto(fd, good.data(), good.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    size_t seen = 0;
    std::string line = child.log.WaitFor("ENUM", &seen);
    EXPECT_EQ(Field(line, "name"), "Vraie");
    EXPECT_EQ(Field(line, "host"), "127.0.0.1");
    EXPECT_EQ(Field(line, "port"), "4000");
    child.Command("desc");
    int answers = 0;
    for (const std::string& l : child.log.Lines()) answers += l.rfind("ENUM", 0) == 0;
    // The child may repeat its query, but a good answer was sent only once, so a second line could
    // only come from a malformed packet.
    EXPECT_EQ(answers, 1);
    close(fd);
}

} // namespace
