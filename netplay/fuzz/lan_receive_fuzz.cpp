// Fuzzes the LAN receive path: what a peer sends reaches the handler as a RECEIVE on a host or a
// client, is routed and dispatched by the session and read by the staging area.
// Input: byte 0 picks the machine (bit 0: host) and the sender (bits 1-2: the host, the joined
// player, the local player, a stranger); the rest is the received data.
#include <cstdint>
#include <cstring>
#include <vector>

#include "netplay/lan_session.h"
#include "netplay/lan_test_support.h"
#include "testing/quiet_session.h"

namespace {

// A session whose transport is the LAN game list and which sends nothing.
class CFuzzSession : public net_test::CQuietSession {
public:
    uint8_t* ReceiveNext(int* length) override {
        HeldRecord* held = g_LanGameList.Pop();
        if (!held) return nullptr;
        int n = held->length <= kReceiveBufferSize ? held->length : 0;
        std::memcpy(m_Buffer, held->bytes, static_cast<size_t>(n));
        FreeHeldRecord(held);
        *length = n;
        return n >= kGameMsgHeaderSize ? m_Buffer : nullptr;
    }
    uint8_t m_Buffer[kReceiveBufferSize] = {};
};

constexpr DPNID kHost = 0x100;
constexpr DPNID kJoined = 0x200;
constexpr DPNID kLocal = 0x300;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bool host = data[0] & 1;
    static const DPNID senders[] = {kHost, kJoined, kLocal, 0x999};
    DPNID sender = senders[(data[0] >> 1) & 3];
    InitializeCriticalSection(&g_Lan.lock);
    g_Lan.lockMade = true;
    net_test::CRecordingPeer peer;
    g_Lan.peer = &peer;
    g_Lan.stage = new CNetStage(nullptr, nullptr, kLanApplicationName);
    g_Lan.stage->SetPeer(&peer);
    g_Lan.stage->m_bHost = host;
    CFuzzSession session;
    session.m_bHost = host;
    session.m_nPlayers = 2;
    session.m_iMyPlayerNumber = host ? 0 : 1;
    session.m_aPlayers[0].address = static_cast<int32_t>(kHost);
    session.m_aPlayers[1].address = static_cast<int32_t>(host ? kJoined : kLocal);
    g_pNetSession = &session;
    peer.Create(kHost, "Hote", host ? DPNPLAYER_LOCAL | DPNPLAYER_HOST : DPNPLAYER_HOST);
    peer.Create(kJoined, "Joint", 0);
    peer.Create(kLocal, "Local", host ? 0 : DPNPLAYER_LOCAL);
    g_Lan.hostId = kHost;
    peer.Receive(sender, std::vector<uint8_t>(data + 1, data + size));
    int length = 0;
    while (uint8_t* record = session.ReceiveNext(&length)) session.DispatchGameMsg(record, length);
    while (HeldRecord* held = session.m_BackgroundList.Pop()) {
        session.DispatchGameMsg(held->bytes, held->length);
        FreeHeldRecord(held);
    }
    session.FlushSendQueue();
    while (!peer.m_Contexts.empty()) peer.Destroy(peer.m_Contexts.begin()->first, DPNDESTROYPLAYERREASON_NORMAL);
    g_pNetSession = nullptr;
    delete g_Lan.stage;
    g_Lan.stage = nullptr;
    g_Lan.peer = nullptr;
    g_Lan.playerCount = 0;
    g_LanGameList.Clear();
    DeleteCriticalSection(&g_Lan.lock);
    g_Lan.lockMade = false;
    return 0;
}
