// The recording network session of testing/net_test_session.h.
#include "testing/net_test_session.h"

#include <cstdio>
#include <cstring>

#include "shell/network_mode.h"

namespace net_test {

// Runs a network session with no transport: sends are appended to a record and, when the session
// belongs to a test network, routed straight into the other sessions' inboxes. Incoming records
// wait in the inbox until ReceiveNext hands them out for dispatch. One current session is held
// here and mirrored in g_pNetSession; StartTestSession replaces it, and the free functions below
// do nothing or return empty without it.
static CTestSession* s_pCurrent = nullptr;
// Shared by all sessions and never set back, so sends of different sessions can be put in one
// order.
static int s_nSequence = 0;

void CTestSession::OnGameEnd(int flag) {
    m_Calls.push_back("OnGameEnd(" + std::to_string(flag) + ")");
    m_iPhase = 0;
}

void CTestSession::ExitGameSpecific(int flag) {
    m_Calls.push_back("ExitGameSpecific(" + std::to_string(flag) + ")");
}

void CTestSession::Shutdown(int flag) {
    m_Calls.push_back("Shutdown(" + std::to_string(flag) + ")");
}

// The popped record is copied into m_Buffer and freed, so the returned pointer holds good only
// until the next call. A record longer than the buffer counts as 0 bytes, and anything shorter
// than a message header gives null.
uint8_t* CTestSession::ReceiveNext(int* length) {
    HeldRecord* held = m_Inbox.Pop();
    if (!held) return nullptr;
    int n = held->length <= kReceiveBufferSize ? held->length : 0;
    std::memcpy(m_Buffer, held->bytes, static_cast<size_t>(n));
    FreeHeldRecord(held);
    if (length) *length = n;
    return n >= kGameMsgHeaderSize ? m_Buffer : nullptr;
}

void CTestSession::Deliver(const uint8_t* record, int length, int index) {
    if (!m_pNetwork || index < 0 || index >= static_cast<int>(m_pNetwork->size())) return;
    CTestSession* peer = (*m_pNetwork)[static_cast<size_t>(index)];
    if (!peer || peer == this) return;
    // Noted before routing, so a record the peer then drops still appears; one too short to hold
    // an id is noted as -1.
    peer->m_Arrived.push_back(length >= 4 ? GameMsgId(record) : -1);
    peer->RouteReceived(record, length, m_iMyPlayerNumber, &peer->m_Inbox);
}

void CTestSession::SendToAll(const uint8_t* record, int length) {
    // One entry with target -1 stands for the whole broadcast, however many peers it reaches.
    m_Sent.push_back({-1, std::vector<uint8_t>(record, record + length), s_nSequence++, GetTickCount()});
    if (m_pNetwork)
        for (size_t i = 0; i < m_pNetwork->size(); ++i)
            if (static_cast<int>(i) != m_iMyPlayerNumber) Deliver(record, length, static_cast<int>(i));
}

void CTestSession::SendToPlayer(const uint8_t* record, int length, int index) {
    m_Sent.push_back({index, std::vector<uint8_t>(record, record + length), s_nSequence++, GetTickCount()});
    Deliver(record, length, index);
}

void CTestSession::WaitStep() {
    BackgroundStep();
}

void CTestSession::Receive(const uint8_t* record, int length, int from) {
    RouteReceived(record, length, from, &m_Inbox);
    int n = 0;
    while (uint8_t* next = ReceiveNext(&n)) DispatchGameMsg(next, n);
}

CTestSession* StartTestSession(int players, int local) {
    StopTestSession();
    auto* session = new CTestSession;
    session->m_nPlayers = players;
    session->m_iMyPlayerNumber = local;
    session->m_bHost = local == 0;
    // With players 2 and local 0 this names "P1" and "P2" at indexes 0 and 1, and the session is
    // the host.
    for (int i = 0; i < players && i < kMaxNetPlayers; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "P%d", i + 1);
        session->m_aPlayers[i].name = DupString(name);
        session->m_aPlayers[i].index = i;
        session->m_aPlayers[i].address = i;
    }
    session->m_iPhase = 1;
    session->m_iStep = ePlaying;
    session->m_bStillHereOk = 1;
    session->m_iConnState = kConnConnected;
    LocalNetPlayerIndex = local;
    g_pNetSession = session;
    s_pCurrent = session;
    return session;
}

void StopTestSession() {
    if (!s_pCurrent) return;
    // A test may have put another session in the global; that one is left alone.
    if (g_pNetSession == s_pCurrent) g_pNetSession = nullptr;
    delete s_pCurrent;
    s_pCurrent = nullptr;
}

CTestSession* Current() {
    return s_pCurrent;
}

std::vector<std::vector<uint8_t>> SentRecords() {
    std::vector<std::vector<uint8_t>> out;
    if (!s_pCurrent) return out;
    s_pCurrent->FlushSendQueue();
    for (const SentRecord& record : s_pCurrent->m_Sent) out.push_back(record.bytes);
    return out;
}

void ClearSent() {
    if (!s_pCurrent) return;
    // Draining first keeps records still queued from turning up in the next SentRecords.
    s_pCurrent->FlushSendQueue();
    s_pCurrent->m_Sent.clear();
}

void ReceivePacket(const MovePacket& packet) {
    if (!s_pCurrent) return;
    uint8_t bytes[kMovePacketSize];
    WriteMovePacket(packet, bytes);
    // A client hears everything from the host, index 0, whereas the host needs the player named in
    // the packet.
    int from = s_pCurrent->m_bHost ? packet.m_nSender : 0;
    s_pCurrent->Receive(bytes, kMovePacketSize, from);
}

} // namespace net_test
