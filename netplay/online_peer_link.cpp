// The online peer link: the socket layer, the accept and reader threads, the block routing, and
// the readers of the pre-game records.
#include "netplay/online_peer_link.h"

#include <cstring>

#include "core/byte_fields.h"
#include "netplay/game_msg.h"
#include "netplay/lobby_directory.h"
#include "netplay/network_session.h"
#include "online_sdk/trace.h"

// ---- CTcpSocket

CTcpSocket::CTcpSocket() {
    // The array has no initializer in the class, unlike m_Listen and m_Client, so its entries are
    // marked invalid here.
    for (SOCKET& s : m_aSockets) s = INVALID_SOCKET;
    WSADATA data;
    m_bStarted = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    if (!m_bStarted) SdkTrace("WSAStartup failed\n");
}

// All sockets are closed before WSACleanup, which must be called only to match a WSAStartup that
// succeeded.
CTcpSocket::~CTcpSocket() {
    CloseListen();
    CloseClient();
    for (int i = 0; i < kPeerConnections; ++i) CloseConnection(i);
    if (m_bStarted) WSACleanup();
}

// Stores the socket only once bind and listen have succeeded, so Accept can't pick up one that is
// half prepared. An earlier m_Listen would be overwritten unclosed, so Start calls CloseListen
// first.
bool CTcpSocket::Listen(uint16_t port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        SdkTrace("Could not create socket\n");
        return false;
    }
    BOOL reuse = TRUE;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof(reuse));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(s, kPeerListenBacklog) != 0) {
        closesocket(s);
        return false;
    }
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Listen = s;
    return true;
}

// Asks the socket itself, since after listening on port 0 the system has chosen the number. Gives
// 0 when nothing is listening.
uint16_t CTcpSocket::ListenPort() const {
    if (m_Listen == INVALID_SOCKET) return 0;
    sockaddr_in address = {};
    int length = sizeof(address);
    if (getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// Waits for a client and gives it the first free table index. That index is not the link number:
// CPeerLink keeps it in a slot's connection field.
int CTcpSocket::Accept() {
    SOCKET listening;
    {
        // The lock is held only to copy the handle. Held across the blocking accept, it would keep
        // ShutdownListen from ever getting in to end that wait.
        std::lock_guard<std::mutex> hold(m_Lock);
        listening = m_Listen;
    }
    if (listening == INVALID_SOCKET) return -1;
    sockaddr_in peer = {};
    int length = sizeof(peer);
    SOCKET s = accept(listening, reinterpret_cast<sockaddr*>(&peer), &length);
    if (s == INVALID_SOCKET) return -1;
    std::lock_guard<std::mutex> hold(m_Lock);
    for (int i = 0; i < kPeerConnections; ++i)
        if (!m_abInUse[i]) {
            m_abInUse[i] = true;
            m_aSockets[i] = s;
            m_aPeers[i] = peer;
            return i;
        }
    // A full table serves nobody more: the connection goes at once.
    closesocket(s);
    return -1;
}

// A send may take only part of the data. If 200 of 512 bytes go, p moves on by 200 and the loop
// sends the remaining 312.
static bool SendAll(SOCKET s, const void* data, int length) {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
        int n = send(s, p, length, 0);
        if (n <= 0) return false;
        p += n;
        length -= n;
    }
    return true;
}

bool CTcpSocket::SendToConnection(int index, const void* data, int length) {
    SOCKET s;
    {
        // The index is checked and the handle copied under the lock, but the send runs without it,
        // so a slow peer doesn't hold up the other connections.
        std::lock_guard<std::mutex> hold(m_Lock);
        if (index < 0 || index >= kPeerConnections || !m_abInUse[index]) return false;
        s = m_aSockets[index];
    }
    return SendAll(s, data, length);
}

int CTcpSocket::ReceiveFromConnection(int index, void* buffer, int length) {
    SOCKET s;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        if (index < 0 || index >= kPeerConnections || !m_abInUse[index]) return -1;
        s = m_aSockets[index];
    }
    return recv(s, static_cast<char*>(buffer), length, 0);
}

// Ends receiving but keeps the table entry, because the reader still needs the index until it has
// left its loop. CloseConnection is what frees it.
void CTcpSocket::ShutdownConnection(int index) {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (index < 0 || index >= kPeerConnections || !m_abInUse[index]) return;
    shutdown(m_aSockets[index], SD_RECEIVE);
}

// A free or out-of-range index, such as the -1 of an empty slot, is ignored, so closing the same
// connection twice does nothing the second time.
void CTcpSocket::CloseConnection(int index) {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (index < 0 || index >= kPeerConnections || !m_abInUse[index]) return;
    shutdown(m_aSockets[index], SD_BOTH);
    closesocket(m_aSockets[index]);
    m_aSockets[index] = INVALID_SOCKET;
    m_abInUse[index] = false;
}

// Shut down but not closed here, as the accept thread may still be using the handle. CloseListen
// follows from the destructor, after Stop has joined the threads.
void CTcpSocket::ShutdownListen() {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Listen != INVALID_SOCKET) shutdown(m_Listen, SD_RECEIVE);
}

void CTcpSocket::CloseListen() {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Listen == INVALID_SOCKET) return;
    closesocket(m_Listen);
    m_Listen = INVALID_SOCKET;
}

// Takes a dotted address only: inet_addr looks up no host names and gives INADDR_NONE for other
// text. The call blocks until the connection is made or fails, and m_Client is set only on
// success.
bool CTcpSocket::Connect(const char* address, uint16_t port) {
    if (!address) return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        SdkTrace("Could not create socket\n");
        return false;
    }
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr(address);
    to.sin_port = htons(port);
    if (to.sin_addr.s_addr == INADDR_NONE || connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        closesocket(s);
        return false;
    }
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Client = s;
    return true;
}

bool CTcpSocket::SendToHost(const void* data, int length) {
    SOCKET s;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        s = m_Client;
    }
    return s != INVALID_SOCKET && SendAll(s, data, length);
}

int CTcpSocket::ReceiveFromHost(void* buffer, int length) {
    SOCKET s;
    {
        std::lock_guard<std::mutex> hold(m_Lock);
        s = m_Client;
    }
    if (s == INVALID_SOCKET) return -1;
    return recv(s, static_cast<char*>(buffer), length, 0);
}

// m_Client stays set, so the reader ends on its own before CloseClient gives up the handle.
void CTcpSocket::ShutdownClient() {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Client != INVALID_SOCKET) shutdown(m_Client, SD_BOTH);
}

void CTcpSocket::CloseClient() {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Client == INVALID_SOCKET) return;
    shutdown(m_Client, SD_BOTH);
    closesocket(m_Client);
    m_Client = INVALID_SOCKET;
}

// ---- CPeerLink

CPeerLink& PeerLink() {
    // Built on the first call and destroyed at program exit, where the destructor stops any
    // threads left.
    static CPeerLink link;
    return link;
}

CPeerLink::CPeerLink() {
    for (auto& player : m_aLinkPlayer) player = -1;
}

// Destroying a std::thread that was not joined ends the program, so the threads have to be joined
// before m_Threads goes.
CPeerLink::~CPeerLink() { Stop(); }

void CPeerLink::Init() {
    // The old link's threads end before its socket object is replaced.
    Stop();
    m_iMode = kPeerNone;
    m_bActive = true;
    m_bStop = false;
    m_pSocket = new CTcpSocket;
    for (auto& player : m_aLinkPlayer) player = -1;
}

// Tells the caller nothing directly: after a failed listen or connect IsActive is false, no thread
// was started and Mode still gives the requested mode.
void CPeerLink::Start(int mode, const char* hostAddress, uint16_t port) {
    if (!m_pSocket) Init();
    if (m_bActive && m_iMode == kPeerHost) m_pSocket->CloseListen();
    if (m_bActive && m_iMode == kPeerClient) m_pSocket->CloseClient();
    m_bStop = false;
    if (mode == kPeerHost) {
        for (Slot& slot : m_aSlots) {
            slot.number = 0;
            slot.connection = -1;
            slot.alive = 0;
        }
        m_iMode = kPeerHost;
        if (!m_pSocket->Listen(port)) {
            m_bActive = false;
            return;
        }
        m_bActive = true;
        std::lock_guard<std::mutex> hold(m_ThreadLock);
        ++m_nLiveThreads; // counted in before it exists, so a Stop right away waits for it
        m_Threads.emplace_back([this] { AcceptLoop(); });
    } else if (mode == kPeerClient) {
        m_iMode = kPeerClient;
        m_bActive = m_pSocket->Connect(hostAddress, port);
        if (!m_bActive) return;
        std::lock_guard<std::mutex> hold(m_ThreadLock);
        ++m_nLiveThreads;
        m_Threads.emplace_back([this] { ClientReader(); });
    }
}

// Gives each accepted connection a slot and a reader thread. The search for a free slot, its
// filling and the thread's start happen under one hold of m_ThreadLock, so Stop sees either none
// or all of it.
void CPeerLink::AcceptLoop() {
    while (!m_bStop) {
        int connection = m_pSocket->Accept();
        if (connection < 0) {
            // A failed accept is no connection: go round (and end once stopping).
            if (!m_bStop) Sleep(10);
            continue;
        }
        std::lock_guard<std::mutex> hold(m_ThreadLock);
        // Asked again under the lock. Stop sets the flag before it takes this lock to wake the
        // slots, so a connection that arrives after that pass would get a reader nobody wakes.
        if (m_bStop) {
            m_pSocket->CloseConnection(connection);
            break;
        }
        int free = -1;
        for (int i = 0; i < kPeerLinkSlots; ++i)
            if (m_aSlots[i].number == 0) {
                free = i;
                break;
            }
        if (free < 0) {
            // All fifteen slots are taken: the connection is closed at once, not kept unserved.
            m_pSocket->CloseConnection(connection);
            continue;
        }
        // The link number is the position plus 1: position 0 serves link 1 and position 14 link
        // 15. Link 0 is left for a client's host.
        m_aSlots[free].number = free + 1;
        m_aSlots[free].connection = connection;
        // Set before the thread is made, because HostReader ends at once when it finds alive at 0.
        m_aSlots[free].alive = 1;
        ++m_nLiveThreads;
        m_Threads.emplace_back([this, free] { HostReader(free); });
    }
    --m_nLiveThreads;
}

// Slot -1 reads from the host's socket, any other from that slot's connection. If 300 bytes come
// first, the next receive asks for 212. A close in the middle of a block gives false and the
// partial block is not routed.
bool CPeerLink::ReadBlock(int slot, uint8_t* block) {
    // A receive may deliver less than a block: collect exactly 512 bytes.
    int have = 0;
    while (have < kPeerBlockSize) {
        int n = slot < 0 ? m_pSocket->ReceiveFromHost(block + have, kPeerBlockSize - have)
                         : m_pSocket->ReceiveFromConnection(m_aSlots[slot].connection, block + have,
                                                            kPeerBlockSize - have);
        if (n <= 0) return false;
        have += n;
    }
    return true;
}

// Reads into the buffer of its own link, so the readers share no receive memory.
void CPeerLink::HostReader(int slot) {
    int link = slot + 1;
    while (!m_bStop && m_aSlots[slot].alive) {
        if (!ReadBlock(slot, m_aReceive[link])) break;
        // alive is checked again because DropConnection may have come while the block was
        // arriving. Such a block is thrown away.
        if (m_aSlots[slot].alive) RoutePeerRecord(link, m_aReceive[link]);
    }
    // During a stop the slot is left alone here: Stop closes the connections itself after joining
    // the readers.
    if (!m_bStop && !m_aSlots[slot].alive) {
        // Dropped: the reader closes the connection and frees the slot.
        std::lock_guard<std::mutex> hold(m_ThreadLock);
        m_pSocket->CloseConnection(m_aSlots[slot].connection);
        m_aSlots[slot].connection = -1;
        m_aSlots[slot].number = 0;
        // The next client in this slot starts without a player, so its game records are refused
        // until SetLinkPlayer is called for the link.
        m_aLinkPlayer[link] = -1;
    }
    --m_nLiveThreads;
}

void CPeerLink::ClientReader() {
    while (!m_bStop) {
        if (!ReadBlock(-1, m_aReceive[0])) break;
        RoutePeerRecord(0, m_aReceive[0]);
    }
    --m_nLiveThreads;
}

// Pads a short record with zeros and cuts a longer one at 512 bytes, since the receiver counts in
// whole blocks. A client ignores link, having only its host to send to.
void CPeerLink::Send(int link, const void* data, int length) {
    if (!m_pSocket || !data || length <= 0) return;
    uint8_t block[kPeerBlockSize] = {};
    std::memcpy(block, data, size_t(length < kPeerBlockSize ? length : kPeerBlockSize));
    if (m_iMode == kPeerHost) {
        if (link < 1 || link > kPeerLinkSlots) return;
        int connection;
        {
            // Released before sending: DropConnection takes the same lock, which is not recursive,
            // so calling it with the lock held would hang.
            std::lock_guard<std::mutex> hold(m_ThreadLock);
            if (m_aSlots[link - 1].number == 0 || !m_aSlots[link - 1].alive) return;
            connection = m_aSlots[link - 1].connection;
        }
        // A block that cannot go whole would shift every later block: the link goes instead.
        if (!m_pSocket->SendToConnection(connection, block, kPeerBlockSize)) DropConnection(link);
    } else if (m_iMode == kPeerClient) {
        if (!m_pSocket->SendToHost(block, kPeerBlockSize)) m_pSocket->ShutdownClient();
    }
}

// Only marks and wakes; the slot is free again once its reader has finished. alive has to be 0
// before the shutdown, because the woken reader tells a drop by it.
void CPeerLink::DropConnection(int link) {
    if (link < 1 || link > kPeerLinkSlots || !m_pSocket) return;
    std::lock_guard<std::mutex> hold(m_ThreadLock);
    Slot& slot = m_aSlots[link - 1];
    if (slot.number == 0) return;
    slot.alive = 0;
    // Wakes the reader, which then closes the connection and frees the slot.
    m_pSocket->ShutdownConnection(slot.connection);
}

int CPeerLink::ConnectedClients() {
    std::lock_guard<std::mutex> hold(m_ThreadLock);
    int n = 0;
    for (const Slot& slot : m_aSlots)
        if (slot.number != 0 && slot.alive) ++n;
    return n;
}

// A list entry has 513 bytes, the link byte and a 512-byte block, so the block's last byte doesn't
// fit in m_Returned. The popped record is freed here, while the returned buffer stays the link's.
uint8_t* CPeerLink::ReceiveNext() {
    HeldRecord* record = m_GameList.Pop();
    if (!record) return nullptr;
    std::memset(m_Returned, 0, sizeof(m_Returned));
    std::memcpy(m_Returned, record->bytes, size_t(record->length < kPeerBlockSize ? record->length : kPeerBlockSize));
    FreeHeldRecord(record);
    return m_Returned;
}

// Must not be called from one of the link's own threads, as a thread can't join itself.
void CPeerLink::Stop() {
    if (!m_pSocket) return;
    // The stop flag first, so a reader started from here on ends at once; then every thread is
    // woken out of its blocking call.
    m_bStop = true;
    if (m_iMode == kPeerHost) {
        std::lock_guard<std::mutex> hold(m_ThreadLock);
        for (const Slot& slot : m_aSlots)
            if (slot.number != 0) m_pSocket->ShutdownConnection(slot.connection);
        m_pSocket->ShutdownListen();
    } else if (m_iMode == kPeerClient) {
        m_pSocket->ShutdownClient();
    }
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(m_ThreadLock);
        threads.swap(m_Threads);
    }
    // Joined without m_ThreadLock, which the accept thread and the readers may still need on their
    // way out.
    for (std::thread& thread : threads) thread.join();
    // The accept thread may have started readers after the swap: join those too.
    std::vector<std::thread> late;
    {
        std::lock_guard<std::mutex> hold(m_ThreadLock);
        late.swap(m_Threads);
    }
    for (std::thread& thread : late) thread.join();
    // No lock is needed any more: the link's threads have ended. The connections are closed before
    // the socket object that holds them is deleted.
    for (Slot& slot : m_aSlots) {
        if (slot.number != 0) m_pSocket->CloseConnection(slot.connection);
        slot.number = 0;
        slot.connection = -1;
        slot.alive = 0;
    }
    delete m_pSocket;
    m_pSocket = nullptr;
    m_bActive = false;
    m_iMode = kPeerNone;
}

void CPeerLink::SetLinkPlayer(int link, int player) {
    if (link >= 0 && link < kPeerLinks) m_aLinkPlayer[link] = player;
}

// Can still be null when neither session exists, so RoutePeerRecord tests the result.
CNetworkSession* CPeerLink::Session() const { return m_pSession ? m_pSession : g_pNetSession; }

// Checks a block's size, origin and sender, then queues a copy in the background or the game list
// and, on the host, hands it to the relay. A block that fails a check or can't be queued gives
// false and is not relayed.
bool CPeerLink::RoutePeerRecord(int link, const uint8_t* block) {
    if (link < 0 || link >= kPeerLinks || !block) return false;
    int32_t id = GameMsgId(block);
    // The size comes from the id, not from a length in the block, and has to hold at least a
    // header and fit in one block.
    int size = GameMsgSizeOfId(id);
    if (size < kGameMsgHeaderSize || size > kPeerBlockSize) return false;
    int32_t sender = GameMsgSender(block);
    bool host = m_iMode == kPeerHost;
    // These three are judged by direction instead of sender, because a link has no player yet when
    // they are exchanged. On the host a hello from link 3 passes and a roster from it is refused.
    bool preGame = id == nm_PlayerHello || id == nm_PlayerHelloReply || id == nm_CreateGame;
    if (preGame) {
        // Hellos go to the host; replies and rosters come only from it.
        if (host ? id != nm_PlayerHello || link == 0 : id == nm_PlayerHello || link != 0) return false;
    } else if (host) {
        // A client speaks only for the player its link was given, and never reports a loss.
        int32_t player = link > 0 ? m_aLinkPlayer[link].load() : -1;
        // A link set to player 2 that sends a record with sender 5 is refused. So is one still at
        // -1, and player 0 can't be claimed through a client link at all.
        if (player < 1 || sender != player || id == GAME_MSGID_PLAYERLOST) return false;
    } else if (link != 0 || sender < 0 || sender >= kMaxNetPlayers) {
        return false;
    }
    // Works on a copy because the block is const. The chat line below puts a zero in the packet's
    // last byte, so that its text ends inside the packet.
    uint8_t record[kPeerBlockSize];
    std::memcpy(record, block, kPeerBlockSize);
    if (id == GAME_MSGID_CHAT) record[kChatPacketSize - 1] = 0;
    CNetworkSession* session = Session();
    // Background records go to the session with just their own size and are dropped when there is
    // none. The others are kept whole for ReceiveNext.
    if (IsBackgroundGameMsg(id)) {
        if (!session || !session->m_BackgroundList.PushCopy(record, size)) return false;
    } else {
        uint8_t node[1 + kPeerBlockSize];
        // Puts the link in front, so byte n of the block lies at n + 1. Links run from 0 to 15 and
        // fit in the byte.
        node[0] = uint8_t(link);
        std::memcpy(node + 1, record, kPeerBlockSize);
        if (!m_GameList.PushCopy(node, int(sizeof(node)))) return false;
    }
    if (host && session) session->QueueRelay(record, size);
    return true;
}

// ---- Pre-game records

// A name from bytes [offset, end): its length (at most 15 characters) or -1 when no NUL ends
// it in time.
static int BoundedName(const uint8_t* record, int offset, int end, char* name) {
    // Index 15 is included, so 15 characters and their zero still pass while a 16th character
    // gives -1. "Ana" gives 3. An empty name gives 0, which both callers refuse.
    for (int i = 0; i <= kPreGameNameLength && offset + i < end; ++i)
        if (record[offset + i] == 0) {
            std::memcpy(name, record + offset, size_t(i));
            name[i] = 0;
            return i;
        }
    return -1;
}

// The length is tested before the id is read, and needs 30 bytes: the name's offset of 29 and at
// least one byte of name.
bool ParsePlayerHello(const uint8_t* record, int length, char name[kPreGameNameLength + 1]) {
    if (!record || length < kHelloNameOffset + 1 || GameMsgId(record) != nm_PlayerHello) return false;
    int end = length < kPreGameSentSize ? length : kPreGameSentSize;
    return BoundedName(record, kHelloNameOffset, end, name) > 0;
}

// Byte 8 is the player count, byte 9 this client's index, and the names follow from byte 10. names
// needs a row for each player, up to kMaxNetPlayers. On failure some rows may already be filled,
// but count and myIndex are untouched.
bool ParseCreateGame(const uint8_t* record, int length, int* count, int* myIndex,
                     char names[][kPreGameNameLength + 1]) {
    if (!record || length < kCreateGameNamesOffset || GameMsgId(record) != nm_CreateGame) return false;
    int players = record[8];
    int index = record[9];
    if (players < 2 || players > kMaxNetPlayers || index >= players) return false;
    int end = length < kPreGameSentSize ? length : kPreGameSentSize;
    int offset = kCreateGameNamesOffset;
    for (int i = 0; i < players; ++i) {
        int n = BoundedName(record, offset, end, names[i]);
        if (n <= 0) return false;
        // Steps over the name and its zero: with "Ana" at 10, the next name starts at 14, and
        // after "Cleo" the third at 19.
        offset += n + 1;
    }
    *count = players;
    *myIndex = index;
    return true;
}

// A missing list and a null or empty name all count as no member, and are sorted out before Find
// is called.
bool IsHelloFromMember(const CMemberList* gameMembers, const char* name) {
    return gameMembers && name && *name && gameMembers->Find(name) != nullptr;
}
