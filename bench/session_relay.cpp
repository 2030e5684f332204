// Benchmark of the network session's relay: how many records a host passes on per second among
// 16 players, each client's move taken by the receive path (checks, game list, relay queue) and
// dispatched by the send queue to the fourteen other clients, on the driven clock (the queue's
// pauses cost no time). A record counts once per client it is sent to.
#include <benchmark/benchmark.h>

#include "core/move_packet.h"
#include "netplay/network_session.h"
#include "platform/win32/clock.h"
#include "testing/quiet_session.h"

namespace {

constexpr int kPlayers = 16;

// A host whose transport only counts what it sends.
class CCountingHost : public net_test::CQuietSession {
public:
    void SendToAll(const uint8_t*, int) override { m_nSent += kPlayers - 1; }
    void SendToPlayer(const uint8_t*, int, int) override { ++m_nSent; }
    long m_nSent = 0;
};

void BM_HostRelaysMovesAmong16Players(benchmark::State& state) {
    ClockSetManual(TRUE);
    CCountingHost host;
    host.m_bHost = 1;
    host.m_nPlayers = kPlayers;
    CRecordList gameList;
    uint8_t records[kPlayers][kMovePacketSize];
    for (int i = 1; i < kPlayers; ++i) {
        MovePacket packet;
        ClearMovePacket(&packet);
        packet.m_nId = GAME_MSGID_MOVE;
        packet.m_nSender = i;
        packet.m_nKind = 2;
        WriteMovePacket(packet, records[i]);
    }
    for (auto _ : state) {
        for (int i = 1; i < kPlayers; ++i) host.RouteReceived(records[i], kMovePacketSize, i, &gameList);
        host.FlushSendQueue();
        gameList.Clear();
    }
    state.SetItemsProcessed(host.m_nSent);
    ClockSetManual(FALSE);
}
BENCHMARK(BM_HostRelaysMovesAmong16Players);

} // namespace
