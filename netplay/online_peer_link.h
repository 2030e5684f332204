// The online peer link: the direct TCP link between the players of an online game (the host
// listens, each client connects to it), carrying one record per 512-byte block; its readers
// route each block to the network session's background list or to the online game list, and on
// the host hand it to the relay. Also the bounded readers of the pre-game records.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "netplay/net_lists.h"
#include "platform/win32/winsock.h"

class CNetworkSession;
class CMemberList;

constexpr uint16_t kPeerLinkPort = 6000;
constexpr int kPeerBlockSize = 512;
constexpr int kPeerLinkSlots = 15;
constexpr int kPeerLinks = kPeerLinkSlots + 1; // link 0 is the client's host, 1 to 15 the host's clients
constexpr int kPeerConnections = 256;
constexpr int kPeerListenBacklog = 5;
constexpr DWORD kPeerStopStep = 95;

enum PeerLinkMode { kPeerNone = 0, kPeerHost = 1, kPeerClient = 2 };

// The thin socket layer beneath the link: a table of accepted connections, the listening socket
// and, on a client, the connected socket.
class CTcpSocket {
public:
    CTcpSocket();
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    bool Listen(uint16_t port);
    // The table index of the next accepted connection; -1 when the accept failed or the table
    // is full (the connection is then closed at once).
    int Accept();
    // Sends all bytes, going on after short sends; false when the connection failed.
    bool SendToConnection(int index, const void* data, int length);
    // Up to length bytes; 0 when the connection closed, below 0 on an error.
    int ReceiveFromConnection(int index, void* buffer, int length);
    void ShutdownConnection(int index);
    void CloseConnection(int index);
    void ShutdownListen();
    void CloseListen();
    bool Connect(const char* address, uint16_t port);
    bool SendToHost(const void* data, int length);
    int ReceiveFromHost(void* buffer, int length);
    void ShutdownClient();
    void CloseClient();
    // The port the listening socket was bound to (the tests listen on port 0).
    uint16_t ListenPort() const;

private:
    std::mutex m_Lock; // guards the table (the accept thread and the stopping thread)
    bool m_abInUse[kPeerConnections] = {};
    SOCKET m_aSockets[kPeerConnections];
    sockaddr_in m_aPeers[kPeerConnections] = {};
    SOCKET m_Listen = INVALID_SOCKET;
    SOCKET m_Client = INVALID_SOCKET;
    bool m_bStarted = false;
};

class CPeerLink {
public:
    CPeerLink();
    ~CPeerLink();
    CPeerLink(const CPeerLink&) = delete;
    CPeerLink& operator=(const CPeerLink&) = delete;

    // Mode 0, stop flag clear, a new socket object (an earlier link is stopped first).
    void Init();
    // Host (mode 1): listen on port and accept clients; client (mode 2): connect to the dotted
    // address and read from it. The threads are counted in before they are made.
    void Start(int mode, const char* hostAddress, uint16_t port = kPeerLinkPort);
    // Sends one 512-byte block holding the record (zero-padded; at most 512 bytes of it): on the
    // host to the client of that link, on a client to the host. A block that cannot go whole
    // drops that connection.
    void Send(int link, const void* data, int length);
    void DropConnection(int link);
    // The oldest block of the online game list (the link byte, then the first 511 bytes of the
    // block) in a block of the link's own, or none; valid until the next call.
    uint8_t* ReceiveNext();
    // Ends every link thread, joins them and deletes the socket object. Safe in any state and
    // more than once: the session's shutdown always calls it, whatever it was doing.
    void Stop();

    // Which player a host link speaks for (-1: none yet): a game record from that link must
    // carry that sender index.
    void SetLinkPlayer(int link, int player);
    // The session whose lists and relay the blocks go to (none: the program's session).
    void SetSession(CNetworkSession* session) { m_pSession = session; }
    // The block routing of one link's received block; false when it was dropped.
    bool RoutePeerRecord(int link, const uint8_t* block);

    int Mode() const { return m_iMode; }
    bool IsActive() const { return m_bActive; }
    int LiveThreads() const { return m_nLiveThreads.load(); }
    int ConnectedClients();
    uint16_t ListenPort() const { return m_pSocket ? m_pSocket->ListenPort() : 0; }
    CRecordList& GameList() { return m_GameList; }

private:
    struct Slot {
        int32_t number = 0; // 0 free, else its position + 1 (its link)
        int32_t connection = -1;
        std::atomic<int32_t> alive{0};
    };
    void AcceptLoop();
    void HostReader(int slot);
    void ClientReader();
    CNetworkSession* Session() const;
    bool ReadBlock(int slot, uint8_t* block);

    int m_iMode = kPeerNone;
    bool m_bActive = false;
    CTcpSocket* m_pSocket = nullptr;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nLiveThreads{0};
    std::mutex m_ThreadLock; // guards m_Threads and the slots' take and release
    std::vector<std::thread> m_Threads;
    Slot m_aSlots[kPeerLinkSlots];
    std::atomic<int32_t> m_aLinkPlayer[kPeerLinks];
    uint8_t m_aReceive[kPeerLinks][kPeerBlockSize] = {};
    uint8_t m_Returned[kPeerBlockSize] = {};
    CRecordList m_GameList;
    CNetworkSession* m_pSession = nullptr;
};

// The program's one link.
CPeerLink& PeerLink();

// ---- Pre-game records (the block as received: the record starts at byte 0)

constexpr int kPreGameNameLength = 15;
constexpr int kHelloNameOffset = 8 + 21;
constexpr int kCreateGameNamesOffset = 8 + 2;

// The user name of an nm_PlayerHello: false when it does not end within 15 characters.
bool ParsePlayerHello(const uint8_t* record, int length, char name[kPreGameNameLength + 1]);
// An nm_CreateGame: the player count (2 to 16), this client's index (below it) and exactly that
// many names, each ending within 15 characters inside the received bytes; false otherwise.
bool ParseCreateGame(const uint8_t* record, int length, int* count, int* myIndex,
                     char names[][kPreGameNameLength + 1]);
// Whether a hello's name may take a seat: a member of the current game's member list.
bool IsHelloFromMember(const CMemberList* gameMembers, const char* name);
