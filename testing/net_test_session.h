// A network session over a recording transport, for the tests of the turn steps, the in-game
// tools and the session itself: what it sends is recorded (and, within a test network of such
// sessions, delivered to the player it goes to), what it receives is scripted or delivered, and
// its background step runs where the session would wait for its thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/move_packet.h"
#include "netplay/network_session.h"

namespace net_test {

struct SentRecord {
    int target; // a player index, or -1 for all
    std::vector<uint8_t> bytes;
    int sequence; // the order of every send of every test session
    DWORD tick;   // the clock when it went
};

class CTestSession : public CNetworkSession {
public:
    int Tick(const MSG*) override { return PollConnection(); }
    int PollConnection() override { return m_nPollAnswer; }
    int ConnectStep(const MSG*) override { return m_nConnectAnswer; }
    void OnGameEnd(int flag) override;
    void ExitGameSpecific(int flag) override;
    void Shutdown(int flag) override;
    uint8_t* ReceiveNext(int* length) override;
    void SendToAll(const uint8_t* record, int length) override;
    void SendToPlayer(const uint8_t* record, int length, int index) override;
    void Pump() override {}
    void StartBackground() override {}
    void WaitStep() override;

    // Hands a record to the receive path as if it came from player from, then lets the
    // background step dispatch what the game list holds.
    void Receive(const uint8_t* record, int length, int from);

    std::vector<SentRecord> m_Sent;
    // The ids of the records delivered to this session, in arrival order (taken or dropped).
    std::vector<int32_t> m_Arrived;
    std::vector<std::string> m_Calls;
    CRecordList m_Inbox;
    // The sessions of a test network by player index (none: sends are only recorded).
    std::vector<CTestSession*>* m_pNetwork = nullptr;
    int m_nPollAnswer = kConnConnected;
    int m_nConnectAnswer = kConnectWaiting;

private:
    void Deliver(const uint8_t* record, int length, int index);
    uint8_t m_Buffer[kReceiveBufferSize] = {};
};

// A session in its game as the turn steps meet it: players named "P1"..., this machine's index,
// host when the index is 0, the still-here watch content; made current (g_pNetSession).
CTestSession* StartTestSession(int players, int local);
// Deletes it and clears the session globals.
void StopTestSession();
CTestSession* Current();
// What the current session sent, its queue drained first; then forgotten by ClearSent.
std::vector<std::vector<uint8_t>> SentRecords();
void ClearSent();
// A move or top record from a peer into the current session, as its background thread would
// take it (from the host, or on the host from the player it names).
void ReceivePacket(const MovePacket& packet);

} // namespace net_test
