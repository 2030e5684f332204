// The peer-session layer's peer object: sessions over TCP with the host as hub, enumeration over
// UDP broadcast, one network thread and one delivery thread per peer (dplay8.h).
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/dplay8/address_internal.h"
#include "platform/dplay8/wire.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"

// These methods compare a caller's dwSize with the fixed sizes exactly, and two of them write text
// right behind the structure with buffer + 1. A layout that drifted from the constants would
// refuse every caller, so the build stops instead.
static_assert(sizeof(DPN_APPLICATION_DESC) == DPN_APPLICATION_DESC_SIZE);
static_assert(sizeof(DPN_PLAYER_INFO) == DPN_PLAYER_INFO_SIZE);

namespace {

// The host takes this id in Host and m_nextId counts up from the next one, so the first joiner
// gets 0x00100002. Zero is never given out this way; it stands for no player on a Connection, and
// for everyone in a relayed send.
const DPNID kFirstPlayerId = 0x00100001;
const int kPollSliceMs = 20;                    // real ms between looks at the clock
const size_t kMaxQueuedOut = 16u * 1024 * 1024; // bytes waiting for a slow reader before it is lost
const int kFinalFlushMs = 250;                  // real ms Close gives each connection to take its last frames
// Messages waiting for the handler beyond which nothing more is read: the senders wait in their
// sockets' buffers (and are not counted silent) until the handler catches up.
const size_t kMaxWaitingMessages = 4096;
const DWORD kKnownSessionFlags = DPNSESSION_NODPNSVR | DPNSESSION_FAST_SIGNED | DPNSESSION_FULL_SIGNED;
// SendTo refuses any other bit. The guaranteed flag picks no separate path, since every message
// between peers travels over TCP.
const DWORD kKnownSendFlags = DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK;

// Timers, timestamps and query stamps all read this clock, so differences between them are
// meaningful. FinalFlush is the exception and measures real time by itself.
LONGLONG NowMs() {
    return ClockPeekNanoseconds() / 1000000;
}

// ---- sockets

int OpenSocket(int type) {
    // Non-blocking matters here: the network thread holds m_lock while it accepts, receives and
    // sends, so a blocking call would stall every method of the peer. CLOEXEC keeps the descriptor
    // out of programs the process starts.
    return socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void SetOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

// Accepts -1, so error paths and FinalFlush can pass descriptors that were never opened.
void CloseSocket(int fd) {
    if (fd >= 0) close(fd);
}

// The address must already be in network order, while the port is in host order and is swapped
// here. A port above 65535 would lose its upper bits in the cast.
sockaddr_in MakeSockaddr(uint32_t addressNet, DWORD port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = addressNet;
    address.sin_port = htons((uint16_t)port);
    return address;
}

// An IPv4 address (network order) for a dotted text or a name.
bool ResolveHost(const std::string& host, uint32_t* addressNet) {
    in_addr parsed;
    // Dotted text is tried first, so a numeric address needs no name lookup.
    if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
        *addressNet = parsed.s_addr;
        return true;
    }
    addrinfo hints = {};
    // Asking for AF_INET alone is what makes the sockaddr_in cast below valid. Of several results
    // the first is taken, and on failure the output is left untouched.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    *addressNet = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    // The address was copied out above, because the list it came from is released here.
    freeaddrinfo(found);
    return true;
}

// Where a query goes with no host name: every interface's broadcast address and the machine's
// own loopback broadcast.
std::vector<uint32_t> BroadcastTargets() {
    std::vector<uint32_t> targets;
    targets.push_back(htonl(0x7FFFFFFF)); // 127.255.255.255
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* at = list; at; at = at->ifa_next) {
            if (!at->ifa_addr || at->ifa_addr->sa_family != AF_INET || !(at->ifa_flags & IFF_UP) ||
                !(at->ifa_flags & IFF_BROADCAST) || !at->ifa_netmask)
                continue;
            // An address given without its broadcast address has none set: it follows from the mask.
            uint32_t address = reinterpret_cast<sockaddr_in*>(at->ifa_addr)->sin_addr.s_addr;
            uint32_t mask = reinterpret_cast<sockaddr_in*>(at->ifa_netmask)->sin_addr.s_addr;
            uint32_t target =
                at->ifa_broadaddr ? reinterpret_cast<sockaddr_in*>(at->ifa_broadaddr)->sin_addr.s_addr : 0;
            if (target == 0 || target == address) target = address | ~mask;
            if (target == address) continue; // a /32 has no one else to hear it
            bool seen = false;
            // Two interfaces on one subnet give the same broadcast address; sending to it twice
            // would bring each host's answer twice.
            for (uint32_t t : targets) seen = seen || t == target;
            if (!seen) targets.push_back(target);
        }
        freeifaddrs(list);
    }
    return targets;
}

// ---- the peer's state

struct Player {
    std::u16string name;
    bool inSession = true; // false once gone; the entry stays until its DESTROY_PLAYER is handled
    bool created = false;  // its CREATE_PLAYER was handled: the context is the handler's
    PVOID context = nullptr;
};

// One TCP link. Methods that give up on a link set dead and leave the object in m_connections;
// NetworkLoop closes the socket and erases it on its next pass. That keeps pointers and loops over
// the list valid while a frame is being handled.
struct Connection {
    int fd = -1;
    DPNID id = 0;          // host: the player on it, 0 before its HELLO
    bool connected = true; // client: false while the TCP connect is under way
    bool closing = false;  // closed once what is queued has gone out
    bool dead = false;     // to be removed by the network thread
    // Bytes received but not yet cut into whole frames; a frame may arrive spread over several
    // reads.
    CFrameStream in;
    std::vector<BYTE> out;
    // Bytes of out before this offset have been sent. The backlog is out.size() - outStart, and
    // both are reset only when everything has gone, which spares moving the rest after each
    // partial send.
    size_t outStart = 0;
    // All three are NowMs times: opened limits how long a host waits for a HELLO, lastHeard
    // detects a silent link, and lastSent decides when a ping is due.
    LONGLONG opened = 0, lastHeard = 0, lastSent = 0;
};

// One running enumeration. The first query is due at once because queried starts false; after
// that, retry is the gap between queries, and timeOut counts from the last query once a limited
// number has been used up.
struct Search {
    DPNHANDLE handle = 0;
    GUID application = {};
    std::string host; // empty: broadcast
    DWORD port = kDp8DefaultPort;
    DWORD retry = kDp8DefaultEnumRetryInterval;
    DWORD queriesLeft = DPNENUM_INFINITE;
    DWORD timeOut = DPNENUM_INFINITE;
    int fd = -1;
    LONGLONG lastQuery = 0;
    bool queried = false;
};

// One message waiting for the handler.
struct Delivery {
    // Selects the case in CPeer::Deliver, and so which of the fields below carry anything; the
    // rest keep their defaults.
    DWORD id = 0;
    DPNID player = 0;
    DWORD reason = 0;
    HRESULT result = DPN_OK;
    DPNHANDLE handle = 0;
    std::vector<BYTE> data;
    // This and the four fields that follow, apart from seq, are filled by ReadAnswers for an
    // enumeration response.
    WireDesc desc;
    std::string senderHost;
    DWORD senderPort = 0, devicePort = 0, latency = 0;
    // Set by Push from a running count. WaitDelivered compares it with m_done to tell whether the
    // message has been handled.
    unsigned long long seq = 0;
};

// Host moves kIdle to kHosting, and Connect moves it to kJoining, then kJoined on a WELCOME. A
// failed join returns to kIdle, so another Connect may follow at once; a joined session that ends
// goes to kEnded, which only Close leaves.
enum Mode { kIdle, kHosting, kJoining, kJoined, kEnded };

// Callers' threads and the network thread change the state under m_lock and put messages into
// m_queue; the delivery thread takes them out one by one and calls the handler with the lock
// released. Session sockets are read and written on the network thread only, which other threads
// rouse through the m_wake pipe.
class CPeer : public IDirectPlay8Peer {
public:
    CPeer() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // The output was cleared just above, so a caller that ignores the error still finds null
        // rather than a stale pointer.
        if (!IsEqualGUID(iid, IID_IDirectPlay8Peer) && !IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectPlay8Peer*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    // The decrement is atomic, so exactly one caller sees zero and deletes. The value is kept in a
    // local because the member is gone after the delete.
    ULONG Release() override {
        ULONG left = --m_refs;
        if (!left) delete this;
        return left;
    }

    HRESULT Initialize(PVOID userContext, PFNDPNMESSAGEHANDLER handler, DWORD flags) override;
    HRESULT EnumServiceProviders(const GUID* serviceProvider, const GUID* application,
                                 DPN_SERVICE_PROVIDER_INFO* buffer, DWORD* bufferSize, DWORD* count,
                                 DWORD flags) override;
    HRESULT GetSPCaps(const GUID* serviceProvider, DPN_SP_CAPS* caps, DWORD flags) override;
    HRESULT EnumHosts(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address* hostAddress,
                      IDirectPlay8Address* deviceAddress, PVOID userData, DWORD userDataSize, DWORD enumCount,
                      DWORD retryInterval, DWORD timeOut, PVOID userContext, DPNHANDLE* asyncHandle,
                      DWORD flags) override;
    HRESULT CancelAsyncOperation(DPNHANDLE asyncHandle, DWORD flags) override;
    HRESULT SetPeerInfo(const DPN_PLAYER_INFO* playerInfo, DWORD flags) override;
    HRESULT Connect(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address* hostAddress,
                    IDirectPlay8Address* deviceAddress, DPNHANDLE* asyncHandle, DWORD flags) override;
    HRESULT Host(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address** deviceAddresses,
                 DWORD deviceCount, DWORD flags) override;
    HRESULT GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, DWORD* bufferSize, DWORD flags) override;
    HRESULT GetApplicationDesc(DPN_APPLICATION_DESC* buffer, DWORD* bufferSize, DWORD flags) override;
    HRESULT SetApplicationDesc(const DPN_APPLICATION_DESC* applicationDesc, DWORD flags) override;
    HRESULT SendTo(DPNID target, const DPN_BUFFER_DESC* buffers, DWORD bufferCount, DWORD timeOut,
                   DPNHANDLE* asyncHandle, DWORD flags) override;
    HRESULT DestroyPeer(DPNID player, const void* destroyData, DWORD destroyDataSize, DWORD flags) override;
    HRESULT ReturnBuffer(DPNHANDLE bufferHandle, DWORD flags) override;
    HRESULT GetPlayerContext(DPNID player, PVOID* context, DWORD flags) override;
    HRESULT Close(DWORD flags) override;

private:
    // The last Release must not come from inside the handler: a delivery thread that a Close
    // from the handler let go is waited for here.
    ~CPeer() override {
        // Close stops both threads while the members they use still exist. It is skipped when the
        // peer was never initialized or was already closed.
        if (m_initialized) Close(0);
        std::unique_lock<std::mutex> hold(m_lock);
        // Waiting for the count rather than joining covers a detached delivery thread, which still
        // touches m_lock and m_delivered on its way out.
        m_delivered.wait(hold, [this] { return m_deliveryThreads == 0; });
        m_kept.clear();
    }

    // Everything below runs with m_lock held unless it says otherwise.
    unsigned long long Push(Delivery&& delivery);
    DPNHANDLE NewHandle();
    void Wake();
    DWORD CountPlayers() const;
    WireDesc CurrentDesc() const;
    void Queue(Connection* connection, const Frame& frame);
    Connection* ConnectionOf(DPNID player);
    void PlayerLeft(DPNID player, DWORD reason, bool closeNow);
    void EndClientSession(HRESULT result, const std::vector<BYTE>& data, DWORD reason);
    void ConnectFailed(HRESULT result);
    void HostReceived(Connection* connection, const Frame& frame);
    void ClientReceived(Connection* connection, const Frame& frame);
    void ReadConnection(Connection* connection);
    void WriteConnection(Connection* connection);
    void ConnectionBroken(Connection* connection);
    void AnswerQueries();
    void ReadAnswers();
    void RunTimers();
    void FinalFlush();
    // The threads' bodies (no lock held on entry).
    void NetworkLoop();
    void DeliveryLoop(unsigned generation);
    // Hands one message to the handler; called with no lock held.
    void Deliver(Delivery& delivery);
    // Waits until the message numbered seq has been handled (delivering it on this thread
    // when this is the delivery thread). Lock held on entry and exit, through the unique_lock.
    void WaitDelivered(std::unique_lock<std::mutex>& hold, unsigned long long seq);

    // A new object starts with one reference, which belongs to whoever created it.
    std::atomic<ULONG> m_refs{1};
    std::mutex m_lock;
    std::condition_variable m_queueChanged; // the delivery queue grew or stop was asked
    std::condition_variable m_delivered;    // a message was handled

    bool m_initialized = false;
    PFNDPNMESSAGEHANDLER m_handler = nullptr;
    PVOID m_userContext = nullptr;
    std::u16string m_localName;

    Mode m_mode = kIdle;
    DPNID m_localId = 0, m_hostId = 0, m_nextId = kFirstPlayerId;
    // The session's description as hosted or as received. Its currentPlayers is not kept up to
    // date here; CurrentDesc fills that in on a copy.
    WireDesc m_desc;
    std::map<DPNID, Player> m_players;
    std::vector<std::unique_ptr<Connection>> m_connections; // host: one per client; client: the host
    int m_listenFd = -1, m_queryFd = -1;
    DWORD m_sessionPort = 0;
    // Zero unless a join is under way. ConnectFailed or a WELCOME sends it back to the handler in
    // CONNECT_COMPLETE and then clears it.
    DPNHANDLE m_connectHandle = 0;
    LONGLONG m_joinStarted = 0;
    std::unique_ptr<Search> m_search;
    // Descriptors of finished searches. The network thread may be polling one with the lock
    // released, and closing it elsewhere would let the system reuse the number under that poll, so
    // closing is left to that thread.
    std::vector<int> m_toClose;
    DPNHANDLE m_nextHandle = 1;

    std::deque<Delivery> m_queue;
    // Numbers of the last message queued and the furthest one handled. Both only grow and they
    // carry on across Close and Initialize.
    unsigned long long m_pushed = 0, m_done = 0;
    // Received messages whose handler returned DPNSUCCESS_PENDING, by buffer handle. They survive
    // Close and go with ReturnBuffer or the destructor.
    std::map<DPNHANDLE, std::vector<BYTE>> m_kept;

    std::thread m_network, m_delivery;
    // Tells WaitDelivered and Close whether they were called from inside the handler, where
    // waiting for the delivery thread would mean waiting for themselves.
    std::thread::id m_deliveryId;
    unsigned m_generation = 0; // of the delivery thread: one let go by a Close ends on its own
    // Counts loops that have not yet finished, including detached ones, so it can pass 1 for a
    // moment when a handler closes the peer and it is initialized again.
    int m_deliveryThreads = 0;
    bool m_stopNetwork = false, m_stopDelivery = false;
    // Read end, then write end, of a pipe whose only use is to cut the network thread's poll
    // short.
    int m_wake[2] = {-1, -1};
};

// ---- small helpers

unsigned long long CPeer::Push(Delivery&& delivery) {
    delivery.seq = ++m_pushed;
    m_queue.push_back(std::move(delivery));
    m_queueChanged.notify_one();
    return m_pushed;
}

DPNHANDLE CPeer::NewHandle() {
    DPNHANDLE handle = m_nextHandle++;
    // Zero means no handle in SendTo and CancelAsyncOperation, so the counter skips it on
    // wrapping: after 0xFFFFFFFF comes 1.
    if (!m_nextHandle) m_nextHandle = 1;
    return handle;
}

void CPeer::Wake() {
    BYTE one = 1;
    // The pipe does not block, and a failed write because it is full does no harm: the bytes
    // already in it wake the poll just the same.
    if (m_wake[1] >= 0) (void)!write(m_wake[1], &one, 1);
}

DWORD CPeer::CountPlayers() const {
    // Players who have left but whose DESTROY_PLAYER is still waiting stay in the map, and they
    // must not take up a place in the session.
    DWORD count = 0;
    for (const auto& [id, player] : m_players)
        if (player.inSession) count++;
    return count;
}

WireDesc CPeer::CurrentDesc() const {
    WireDesc desc = m_desc;
    desc.currentPlayers = CountPlayers();
    return desc;
}

// Only appends to the backlog; the network thread does the sending. Passing the limit breaks the
// connection, which can end a client's session or remove a player and queue further frames from
// inside this call. Callers looping over m_connections may rely on no entry being erased
// meanwhile.
void CPeer::Queue(Connection* connection, const Frame& frame) {
    if (!connection || connection->dead || connection->fd < 0) return;
    std::vector<BYTE> bytes = EncodeFrame(frame);
    // Only the unsent part counts. With 15 MiB waiting and a 2 MiB frame the sum passes 16 MiB and
    // the link is given up; with 13 MiB waiting the frame is accepted.
    if (connection->out.size() - connection->outStart + bytes.size() > kMaxQueuedOut) {
        // A reader this far behind is as good as gone.
        connection->closing = false;
        ConnectionBroken(connection);
        return;
    }
    connection->out.insert(connection->out.end(), bytes.begin(), bytes.end());
    Wake();
}

Connection* CPeer::ConnectionOf(DPNID player) {
    // Dead entries are passed over because they can keep their player's id until the network
    // thread erases them.
    for (auto& connection : m_connections)
        if (connection->id == player && !connection->dead) return connection.get();
    return nullptr;
}

Delivery Message(DWORD id, DPNID player = 0, DWORD reason = 0) {
    Delivery delivery;
    delivery.id = id;
    delivery.player = player;
    delivery.reason = reason;
    return delivery;
}

// ---- set-up and capabilities

HRESULT CPeer::Initialize(PVOID userContext, PFNDPNMESSAGEHANDLER handler, DWORD flags) {
    // Checked before the lock, so a bad call changes nothing even on a peer that is already
    // running.
    if (!handler || (flags & ~DPNINITIALIZE_DISABLEPARAMVAL)) return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_initialized) return DPNERR_ALREADYINITIALIZED;
    if (pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) return E_OUTOFMEMORY;
    m_handler = handler;
    m_userContext = userContext;
    m_initialized = true;
    // Both flags may still be set from an earlier Close, and the new threads would end at once if
    // they saw them.
    m_stopNetwork = m_stopDelivery = false;
    m_mode = kIdle;
    // The new thread first waits for m_lock, held here until the end, so it sees the finished
    // set-up. Assigning to a joinable std::thread would terminate the program; Close joins or
    // detaches both before the peer can be initialized again.
    m_network = std::thread([this] { NetworkLoop(); });
    // A delivery thread detached by an earlier Close carries the old number and leaves its loop on
    // seeing a different one, so it never takes messages meant for the new thread.
    unsigned generation = ++m_generation;
    m_deliveryThreads++;
    m_delivery = std::thread([this, generation] { DeliveryLoop(generation); });
    // Set while the lock is still held, hence before the new thread can deliver anything; a
    // handler calling Host or Close is therefore recognised from the first message on.
    m_deliveryId = m_delivery.get_id();
    return DPN_OK;
}

HRESULT CPeer::EnumServiceProviders(const GUID* serviceProvider, const GUID* application,
                                    DPN_SERVICE_PROVIDER_INFO* buffer, DWORD* bufferSize, DWORD* count,
                                    DWORD flags) {
    (void)flags;
    if (serviceProvider || application || !bufferSize || !count) return DPNERR_INVALIDPARAM;
    static const char16_t kName[] = DPN_TCPIP_PROVIDER_NAME;
    // Structure and name share the caller's one buffer, and sizeof kName includes the terminating
    // zero. A call with no buffer returns this size along with the count.
    DWORD need = (DWORD)(sizeof(DPN_SERVICE_PROVIDER_INFO) + sizeof kName);
    *count = 1;
    if (!buffer || *bufferSize < need) {
        *bufferSize = need;
        return DPNERR_BUFFERTOOSMALL;
    }
    // The name lies directly behind the structure, so pwszName is valid just as long as the
    // caller's buffer.
    WCHAR* name = reinterpret_cast<WCHAR*>(buffer + 1);
    memcpy(name, kName, sizeof kName);
    buffer->dwFlags = 0;
    buffer->guid = CLSID_DP8SP_TCPIP;
    buffer->pwszName = name;
    *bufferSize = need;
    return DPN_OK;
}

HRESULT CPeer::GetSPCaps(const GUID* serviceProvider, DPN_SP_CAPS* caps, DWORD flags) {
    (void)flags;
    // dwSize is an input the caller must set. On success only the default retry interval is
    // written and the other fields stay as they were.
    if (!serviceProvider || !caps || caps->dwSize != sizeof(DPN_SP_CAPS)) return DPNERR_INVALIDPARAM;
    if (!IsEqualGUID(*serviceProvider, CLSID_DP8SP_TCPIP)) return DPNERR_DOESNOTEXIST;
    caps->dwDefaultEnumRetryInterval = kDp8DefaultEnumRetryInterval;
    return DPN_OK;
}

HRESULT CPeer::SetPeerInfo(const DPN_PLAYER_INFO* playerInfo, DWORD flags) {
    (void)flags;
    if (!playerInfo || playerInfo->dwSize != DPN_PLAYER_INFO_SIZE || playerInfo->dwInfoFlags != DPNINFO_NAME)
        return DPNERR_INVALIDPARAM;
    std::u16string name;
    if (playerInfo->pwszName) name = playerInfo->pwszName;
    if (name.size() > kDp8MaxPlayerName) return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    // Kept for the next Host or Connect, and may be set before either. During a session the local
    // entry changes too, but no frame is sent: a host's new name reaches those who join later
    // through their WELCOME.
    m_localName = name;
    auto local = m_players.find(m_localId);
    if (m_localId && local != m_players.end()) local->second.name = name;
    return DPN_OK;
}

// Checks a description a caller gives and copies what the session keeps of it.
HRESULT TakeDesc(const DPN_APPLICATION_DESC* given, WireDesc* desc) {
    if (!given || given->dwSize != DPN_APPLICATION_DESC_SIZE) return DPNERR_INVALIDPARAM;
    // Unknown flags get their own error, and the output is not written until every check has
    // passed.
    if (given->dwFlags & ~kKnownSessionFlags) return DPNERR_INVALIDFLAGS;
    std::u16string name;
    if (given->pwszSessionName) name = given->pwszSessionName;
    if (name.size() > kDp8MaxSessionName) return DPNERR_INVALIDPARAM;
    if (given->dwApplicationReservedDataSize > kDp8MaxReservedData ||
        (given->dwApplicationReservedDataSize && !given->pvApplicationReservedData))
        return DPNERR_INVALIDPARAM;
    desc->flags = given->dwFlags;
    desc->application = given->guidApplication;
    desc->instance = given->guidInstance;
    desc->maxPlayers = given->dwMaxPlayers;
    desc->sessionName = name;
    const BYTE* reserved = static_cast<const BYTE*>(given->pvApplicationReservedData);
    // The size was checked against a null pointer above, so a null pointer can come only with size
    // 0, which gives an empty range.
    desc->reserved.assign(reserved, reserved + given->dwApplicationReservedDataSize);
    return DPN_OK;
}

// ---- hosting

HRESULT CPeer::Host(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address** deviceAddresses,
                    DWORD deviceCount, DWORD flags) {
    if (flags & ~DPNHOST_OKTOQUERYFORADDRESSING) return DPNERR_INVALIDFLAGS;
    // At least one device address is required, but only the first is used, and of that only its
    // port.
    if (!deviceAddresses || !deviceCount || !deviceAddresses[0]) return DPNERR_INVALIDPARAM;
    // The description is checked and copied before the lock is taken; nothing of the peer changes
    // until every socket call has succeeded.
    WireDesc desc;
    HRESULT hr = TakeDesc(applicationDesc, &desc);
    if (FAILED(hr)) return hr;
    DWORD port = AddressPort(deviceAddresses[0]);
    if (!port) port = kDp8DefaultPort;

    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    if (m_mode != kIdle) return DPNERR_ALREADYCONNECTED;

    // The enumeration port is shared with the other hosts of the machine; the session's own port
    // is the system's choice.
    int queryFd = OpenSocket(SOCK_DGRAM);
    int listenFd = OpenSocket(SOCK_STREAM);
    if (queryFd < 0 || listenFd < 0) {
        CloseSocket(queryFd);
        CloseSocket(listenFd);
        return DPNERR_NOCONNECTION;
    }
    // Must come before the bind, since it is what lets a second host on the machine bind the same
    // enumeration port.
    SetOption(queryFd, SOL_SOCKET, SO_REUSEADDR, 1);
    SetOption(queryFd, SOL_SOCKET, SO_BROADCAST, 1);
    sockaddr_in queryAt = MakeSockaddr(htonl(INADDR_ANY), port);
    // Port 0 asks the system for a free one. getsockname then reads back which it was, and
    // AnswerQueries passes that number to those who are searching.
    sockaddr_in listenAt = MakeSockaddr(htonl(INADDR_ANY), 0);
    socklen_t length = sizeof listenAt;
    if (bind(queryFd, reinterpret_cast<sockaddr*>(&queryAt), sizeof queryAt) != 0 ||
        bind(listenFd, reinterpret_cast<sockaddr*>(&listenAt), sizeof listenAt) != 0 ||
        listen(listenFd, 16) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&listenAt), &length) != 0) {
        CloseSocket(queryFd);
        CloseSocket(listenFd);
        return DPNERR_NOCONNECTION;
    }
    // The instance the caller gave is replaced, so each hosted session has its own and a joiner
    // can name exactly this one.
    if (FAILED(CoCreateGuid(&desc.instance))) {
        CloseSocket(queryFd);
        CloseSocket(listenFd);
        return E_FAIL;
    }
    // From here on nothing can fail. The members are set together under the lock, so the network
    // thread never sees a half-made session.
    m_queryFd = queryFd;
    m_listenFd = listenFd;
    m_sessionPort = ntohs(listenAt.sin_port);
    m_desc = desc;
    m_localId = m_hostId = kFirstPlayerId;
    m_nextId = kFirstPlayerId + 1;
    m_players.clear();
    m_players[m_localId].name = m_localName;
    m_mode = kHosting;
    unsigned long long seq = Push(Message(DPN_MSGID_CREATE_PLAYER, m_localId));
    Wake();
    // Host returns only once the handler has had the host's own CREATE_PLAYER, so the caller can
    // rely on its player context at once. Called from the handler, this delivers the message on
    // the spot.
    WaitDelivered(hold, seq);
    return DPN_OK;
}

HRESULT CPeer::SetApplicationDesc(const DPN_APPLICATION_DESC* applicationDesc, DWORD flags) {
    (void)flags;
    WireDesc given;
    HRESULT hr = TakeDesc(applicationDesc, &given);
    if (FAILED(hr)) return hr;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    if (m_mode != kHosting) return DPNERR_NOTHOST;
    // Only these three can change during a session; flags, application and instance stay as
    // hosted. A maximum below the present number removes nobody, it just refuses further joiners.
    m_desc.maxPlayers = given.maxPlayers;
    m_desc.sessionName = given.sessionName;
    m_desc.reserved = given.reserved;
    Frame frame;
    frame.type = kFrameDesc;
    frame.desc = CurrentDesc();
    for (auto& connection : m_connections)
        if (connection->id) Queue(connection.get(), frame);
    return DPN_OK;
}

HRESULT CPeer::DestroyPeer(DPNID player, const void* destroyData, DWORD destroyDataSize, DWORD flags) {
    (void)flags;
    if (destroyDataSize > kDp8MaxTerminateData || (destroyDataSize && !destroyData))
        return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    if (m_mode != kHosting) return DPNERR_NOTHOST;
    auto found = m_players.find(player);
    Connection* connection = ConnectionOf(player);
    // The host cannot remove itself this way. A player already leaving, or one whose connection is
    // gone, is refused like an unknown id.
    if (player == m_localId || found == m_players.end() || !found->second.inSession || !connection)
        return DPNERR_INVALIDPLAYER;
    Frame frame;
    frame.type = kFrameTerminate;
    const BYTE* data = static_cast<const BYTE*>(destroyData);
    frame.data.assign(data, data + destroyDataSize);
    Queue(connection, frame);
    // With closeNow false the TERMINATE queued above still goes out, and WriteConnection drops the
    // link afterwards. If queuing it already broke the connection, the player is marked gone and
    // this call does nothing.
    PlayerLeft(player, DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER, false);
    return DPN_OK;
}

// A player is gone from the host's session: its connection goes (at once, or once its last
// frames are out), the others hear of it, and so does the local handler.
void CPeer::PlayerLeft(DPNID player, DWORD reason, bool closeNow) {
    auto found = m_players.find(player);
    // Makes the call harmless when repeated. That happens because queuing to the others below can
    // break one of their connections and come back here for that player.
    if (found == m_players.end() || !found->second.inSession) return;
    found->second.inSession = false;
    if (Connection* connection = ConnectionOf(player)) {
        if (closeNow)
            connection->dead = true;
        else
            connection->closing = true;
        // Without an id the connection drops out of the broadcasts, so the leaver does not hear of
        // its own leaving.
        connection->id = 0;
    }
    Frame frame;
    frame.type = kFrameLeft;
    frame.id = player;
    frame.value = reason;
    for (auto& connection : m_connections)
        if (connection->id) Queue(connection.get(), frame);
    // The entry in m_players stays for now: the handler must still get the player's context with
    // this message, and Deliver erases it afterwards.
    Push(Message(DPN_MSGID_DESTROY_PLAYER, player, reason));
    Wake();
}

// A connection's first frame must be a HELLO, answered with REFUSE or WELCOME. After that it may
// send messages or say goodbye. The sender's identity comes from the connection, not from the
// frame.
void CPeer::HostReceived(Connection* connection, const Frame& frame) {
    if (!connection->id) {
        // Before its HELLO a connection may say nothing else.
        if (frame.type != kFrameHello) {
            connection->dead = true;
            return;
        }
        Frame answer;
        answer.type = kFrameRefuse;
        // A joiner that leaves the instance all zero accepts whichever session of its application
        // is here; any other value must match exactly.
        GUID none = {};
        if (!IsEqualGUID(frame.application, m_desc.application))
            answer.value = (DWORD)DPNERR_INVALIDAPPLICATION;
        else if (!IsEqualGUID(frame.instance, none) && !IsEqualGUID(frame.instance, m_desc.instance))
            answer.value = (DWORD)DPNERR_INVALIDINSTANCE;
        else if ((m_desc.maxPlayers && CountPlayers() >= m_desc.maxPlayers) ||
                 CountPlayers() >= kDp8MaxPlayers)
            answer.value = (DWORD)DPNERR_SESSIONFULL;
        // Zero means no reason to refuse was found. The count includes the host, so with a maximum
        // of 4 the third client is let in and the fourth is refused.
        if (answer.value) {
            Queue(connection, answer);
            // Lets the refusal go out first; WriteConnection marks the connection dead when the
            // queue is empty, and anything it says meanwhile is ignored.
            connection->closing = true;
            connection->id = 0;
            return;
        }
        // Ids only count up within a session and are not given again, so a late frame about
        // someone who left cannot be taken for a newcomer.
        DPNID id = m_nextId++;
        Frame welcome;
        welcome.type = kFrameWelcome;
        welcome.id = id;
        welcome.hostId = m_hostId;
        for (const auto& [other, player] : m_players)
            if (player.inSession)
                welcome.players.push_back(
                    {other, other == m_hostId ? (DWORD)DPNPLAYER_HOST : 0u, player.name});
        // Added after the list was built and before the description is taken: the joiner is not in
        // the list but is counted. The first client to join sees one listed player and
        // currentPlayers 2.
        m_players[id].name = frame.name;
        welcome.desc = CurrentDesc();
        connection->id = id;
        // The WELCOME goes into the joiner's queue while the lock is held, ahead of any message
        // relayed to it, so it knows the players before it hears from them.
        Queue(connection, welcome);
        Frame joined;
        joined.type = kFrameJoined;
        joined.id = id;
        joined.name = frame.name;
        for (auto& other : m_connections)
            if (other->id && other.get() != connection) Queue(other.get(), joined);
        Push(Message(DPN_MSGID_CREATE_PLAYER, id));
        return;
    }
    DPNID sender = connection->id;
    switch (frame.type) {
    case kFrameSend: {
        DPNID target = frame.id;
        // The sending client has already queued its own copy in SendTo, so relaying this one would
        // deliver it twice.
        if (target == sender) return; // a client loops back to itself
        auto found = m_players.find(target);
        if (target != 0 && (found == m_players.end() || !found->second.inSession)) return;
        Frame deliver;
        deliver.type = kFrameDeliver;
        // The receiver needs to know who spoke, so the id changes meaning here: target on the way
        // to the host, sender on the way out.
        deliver.id = sender;
        deliver.data = frame.data;
        for (auto& other : m_connections)
            if (other->id && other->id != sender && (target == 0 || other->id == target))
                Queue(other.get(), deliver);
        // The host is a player too, but has no connection to itself, so its copy goes straight
        // into the local queue.
        if (target == 0 || target == m_localId) {
            Delivery receive = Message(DPN_MSGID_RECEIVE, sender);
            receive.data = frame.data;
            Push(std::move(receive));
        }
        return;
    }
    case kFrameBye: PlayerLeft(sender, DPNDESTROYPLAYERREASON_NORMAL, true); return;
    default: return; // a ping, or what a client has no business sending
    }
}

// ---- joining

HRESULT CPeer::Connect(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address* hostAddress,
                       IDirectPlay8Address* deviceAddress, DPNHANDLE* asyncHandle, DWORD flags) {
    (void)deviceAddress;
    if (flags & ~DPNCONNECT_OKTOQUERYFORADDRESSING) return DPNERR_INVALIDFLAGS;
    if (!applicationDesc || applicationDesc->dwSize != DPN_APPLICATION_DESC_SIZE || !asyncHandle)
        return DPNERR_INVALIDPARAM;
    std::string host;
    DWORD port = AddressPort(hostAddress);
    uint32_t addressNet = 0;
    // Unlike EnumHosts there is no default port: a session listens on whatever port the system
    // chose, which an enumeration response supplies. Looking a name up can block, so it is done
    // before m_lock is taken.
    if (!AddressHostName(hostAddress, &host) || !port || !ResolveHost(host, &addressNet))
        return DPNERR_INVALIDADDRESSFORMAT;

    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    if (m_mode != kIdle) return DPNERR_ALREADYCONNECTED;
    int fd = OpenSocket(SOCK_STREAM);
    if (fd < 0) return DPNERR_NOCONNECTION;
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    sockaddr_in to = MakeSockaddr(addressNet, port);
    int result = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // A non-blocking connect normally reports EINPROGRESS; the outcome shows up later in
    // NetworkLoop as writability or a socket error.
    if (result != 0 && errno != EINPROGRESS) {
        CloseSocket(fd);
        return DPNERR_NOCONNECTION;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->connected = result == 0;
    connection->opened = connection->lastHeard = connection->lastSent = NowMs();
    m_players.clear();
    m_localId = m_hostId = 0;
    m_desc = WireDesc();
    // The application is kept because the WELCOME's description is stored under the one asked for
    // here.
    m_desc.application = applicationDesc->guidApplication;
    m_desc.instance = applicationDesc->guidInstance;
    Frame hello;
    hello.type = kFrameHello;
    hello.application = applicationDesc->guidApplication;
    hello.instance = applicationDesc->guidInstance;
    hello.name = m_localName;
    m_connections.push_back(std::move(connection));
    // Queued before TCP is up. It waits in out until NetworkLoop sees the connection made, and is
    // then the first thing the host reads.
    Queue(m_connections.back().get(), hello);
    m_mode = kJoining;
    m_joinStarted = NowMs();
    m_connectHandle = NewHandle();
    *asyncHandle = m_connectHandle;
    Wake();
    // Success here only means that the attempt has begun. The outcome comes to the handler as
    // CONNECT_COMPLETE with the same handle.
    return DPNSUCCESS_PENDING;
}

void CPeer::ConnectFailed(HRESULT result) {
    for (auto& connection : m_connections) connection->dead = true;
    // Back to idle rather than ended, so the peer can host or try another join without a Close.
    m_mode = kIdle;
    Delivery complete = Message(DPN_MSGID_CONNECT_COMPLETE);
    complete.handle = m_connectHandle;
    complete.result = result;
    Push(std::move(complete));
    m_connectHandle = 0;
}

// The client's session is over: the handler hears it, then loses every player, its own last.
void CPeer::EndClientSession(HRESULT result, const std::vector<BYTE>& data, DWORD reason) {
    // Nothing is flushed here, because the host has gone or has already ended the session for this
    // player.
    for (auto& connection : m_connections) connection->dead = true;
    m_mode = kEnded;
    Delivery terminate = Message(DPN_MSGID_TERMINATE_SESSION);
    terminate.result = result;
    terminate.data = data;
    Push(std::move(terminate));
    // The ids are gathered first, so the order can differ from the map's. With host 0x00100001,
    // local 0x00100003 and two others ending in 2 and 4, the handler loses them in the order 1, 2,
    // 4, 3.
    std::vector<DPNID> order;
    if (m_players.count(m_hostId) && m_players[m_hostId].inSession) order.push_back(m_hostId);
    for (const auto& [id, player] : m_players)
        if (player.inSession && id != m_hostId && id != m_localId) order.push_back(id);
    if (m_players.count(m_localId) && m_players[m_localId].inSession) order.push_back(m_localId);
    for (DPNID id : order) {
        m_players[id].inSession = false;
        Push(Message(DPN_MSGID_DESTROY_PLAYER, id, reason));
    }
}

void CPeer::ClientReceived(Connection* connection, const Frame& frame) {
    (void)connection;
    if (m_mode == kJoining) {
        if (frame.type == kFrameRefuse) {
            HRESULT result = (HRESULT)frame.value;
            // The number comes from the other side. One that is not a failure code is replaced, or
            // the handler would be told that a refused join succeeded.
            ConnectFailed(FAILED(result) ? result : DPNERR_NOCONNECTION);
        } else if (frame.type == kFrameWelcome) {
            m_localId = frame.id;
            m_hostId = frame.hostId;
            GUID application = m_desc.application;
            m_desc = frame.desc;
            // The rest of the description is the host's, but the application stays the one the
            // caller asked for.
            m_desc.application = application;
            // The host first, then the others as listed, then the joiner itself.
            std::vector<const WirePlayer*> order;
            for (const WirePlayer& player : frame.players)
                if (player.id == m_hostId) order.push_back(&player);
            for (const WirePlayer& player : frame.players)
                if (player.id != m_hostId) order.push_back(&player);
            for (const WirePlayer* player : order) {
                m_players[player->id].name = player->name;
                Push(Message(DPN_MSGID_CREATE_PLAYER, player->id));
            }
            m_players[m_localId].name = m_localName;
            // CONNECT_COMPLETE is queued last, so by the time the handler learns of the success it
            // has had a CREATE_PLAYER for every player, itself included.
            Push(Message(DPN_MSGID_CREATE_PLAYER, m_localId));
            m_mode = kJoined;
            Delivery complete = Message(DPN_MSGID_CONNECT_COMPLETE);
            complete.handle = m_connectHandle;
            complete.result = DPN_OK;
            Push(std::move(complete));
            m_connectHandle = 0;
        } else if (frame.type != kFramePing) {
            // Until the host has answered, nothing but a ping may come first. Any other frame
            // means the two sides do not agree, and the join is given up.
            ConnectFailed(DPNERR_NOCONNECTION);
        }
        return;
    }
    if (m_mode != kJoined) return;
    switch (frame.type) {
    case kFrameJoined: {
        if (m_players.count(frame.id)) return; // an id is given once
        m_players[frame.id].name = frame.name;
        Push(Message(DPN_MSGID_CREATE_PLAYER, frame.id));
        return;
    }
    case kFrameLeft: {
        auto found = m_players.find(frame.id);
        // The host's own leaving comes as a BYE or TERMINATE, and ends the whole session rather
        // than removing one player.
        if (frame.id == m_localId || frame.id == m_hostId || found == m_players.end() ||
            !found->second.inSession)
            return;
        DWORD reason = frame.value;
        // A reason outside the known range is reported as a normal leave, so the handler never
        // gets a value it has no name for.
        if (reason < DPNDESTROYPLAYERREASON_NORMAL || reason > DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER)
            reason = DPNDESTROYPLAYERREASON_NORMAL;
        found->second.inSession = false;
        Push(Message(DPN_MSGID_DESTROY_PLAYER, frame.id, reason));
        return;
    }
    case kFrameDeliver: {
        auto found = m_players.find(frame.id);
        // A message counts only if its sender is still a player here; the handler would otherwise
        // receive from someone it has not met or has already lost.
        if (frame.id == m_localId || found == m_players.end() || !found->second.inSession) return;
        Delivery receive = Message(DPN_MSGID_RECEIVE, frame.id);
        receive.data = frame.data;
        Push(std::move(receive));
        return;
    }
    case kFrameDesc:
        m_desc.maxPlayers = frame.desc.maxPlayers;
        m_desc.sessionName = frame.desc.sessionName;
        m_desc.reserved = frame.desc.reserved;
        return;
    case kFrameTerminate:
        EndClientSession(DPNERR_HOSTTERMINATEDSESSION, frame.data, DPNDESTROYPLAYERREASON_SESSIONTERMINATED);
        return;
    case kFrameBye: EndClientSession(DPNERR_HOSTTERMINATEDSESSION, {}, DPNDESTROYPLAYERREASON_NORMAL); return;
    default: return;
    }
}

// ---- sending and the session's records

HRESULT CPeer::SendTo(DPNID target, const DPN_BUFFER_DESC* buffers, DWORD bufferCount, DWORD timeOut,
                      DPNHANDLE* asyncHandle, DWORD flags) {
    (void)timeOut;
    if (flags & ~kKnownSendFlags) return DPNERR_INVALIDFLAGS;
    if (!buffers || !bufferCount) return DPNERR_INVALIDPARAM;
    std::vector<BYTE> data;
    for (DWORD i = 0; i < bufferCount; i++) {
        if (buffers[i].dwBufferSize && !buffers[i].pBufferData) return DPNERR_INVALIDPARAM;
        // The limit is for all buffers together and is checked before each one is added, so data
        // never grows beyond it.
        if (data.size() + buffers[i].dwBufferSize > kDp8MaxMessage) return DPNERR_INVALIDPARAM;
        data.insert(data.end(), buffers[i].pBufferData, buffers[i].pBufferData + buffers[i].dwBufferSize);
    }
    if (data.empty()) return DPNERR_INVALIDPARAM;
    // Nothing is left pending for the caller to cancel: the message has been copied, and the call
    // returns once it is queued.
    if (asyncHandle) *asyncHandle = 0;

    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    if (m_mode != kHosting && m_mode != kJoined) return DPNERR_NOCONNECTION;
    auto found = m_players.find(target);
    if (target != DPNID_ALL_PLAYERS_GROUP && (found == m_players.end() || !found->second.inSession))
        return DPNERR_INVALIDPLAYER;
    // The no-loopback flag affects only messages to everyone. One addressed to the local player
    // itself is delivered with or without it.
    bool toSelf = target == m_localId || (target == DPNID_ALL_PLAYERS_GROUP && !(flags & DPNSEND_NOLOOPBACK));
    if (target != m_localId) {
        Frame frame;
        if (m_mode == kHosting) {
            frame.type = kFrameDeliver;
            frame.id = m_localId;
            frame.data = data;
            for (auto& connection : m_connections)
                if (connection->id && (target == DPNID_ALL_PLAYERS_GROUP || connection->id == target))
                    Queue(connection.get(), frame);
        } else if (!m_connections.empty()) {
            // A client has no link to the other players. The host relays the frame, even when the
            // host itself is the target.
            frame.type = kFrameSend;
            frame.id = target;
            frame.data = data;
            Queue(m_connections.front().get(), frame);
        }
    }
    if (toSelf) {
        Delivery receive = Message(DPN_MSGID_RECEIVE, m_localId);
        // Moving is allowed only here, after the frames above have taken their own copies.
        receive.data = std::move(data);
        Push(std::move(receive));
    }
    return DPN_OK;
}

HRESULT CPeer::ReturnBuffer(DPNHANDLE bufferHandle, DWORD flags) {
    (void)flags;
    std::lock_guard<std::mutex> hold(m_lock);
    // Works after Close as well, since a handler may still hold buffers then. Returning the same
    // handle twice gives DPNERR_INVALIDHANDLE the second time.
    return m_kept.erase(bufferHandle) ? DPN_OK : DPNERR_INVALIDHANDLE;
}

HRESULT CPeer::GetPlayerContext(DPNID player, PVOID* context, DWORD flags) {
    (void)flags;
    if (!context) return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    auto found = m_players.find(player);
    // created is set only after the CREATE_PLAYER handler has returned. Asking from within that
    // handler fails, as the context has not been stored yet.
    if (found == m_players.end() || !found->second.created) return DPNERR_INVALIDPLAYER;
    *context = found->second.context;
    return DPN_OK;
}

HRESULT CPeer::GetPeerInfo(DPNID player, DPN_PLAYER_INFO* buffer, DWORD* bufferSize, DWORD flags) {
    (void)flags;
    if (!bufferSize) return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    auto found = m_players.find(player);
    // A player who has left is still found until its DESTROY_PLAYER has been handled, so the
    // handler can look up the name while it handles that message.
    if (found == m_players.end()) return DPNERR_INVALIDPLAYER;
    const std::u16string& name = found->second.name;
    // One block holds the structure and the name with its terminating zero: a name of 3 characters
    // adds (3 + 1) * 2 = 8 bytes.
    DWORD need = (DWORD)(sizeof(DPN_PLAYER_INFO) + (name.size() + 1) * sizeof(WCHAR));
    if (!buffer || *bufferSize < need) {
        *bufferSize = need;
        return DPNERR_BUFFERTOOSMALL;
    }
    // Checked after the size test, because only then is the buffer known to be large enough to
    // hold the field. The caller must set dwSize before the second call.
    if (buffer->dwSize != DPN_PLAYER_INFO_SIZE) return DPNERR_INVALIDPARAM;
    WCHAR* text = reinterpret_cast<WCHAR*>(buffer + 1);
    memcpy(text, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    buffer->dwInfoFlags = DPNINFO_NAME;
    buffer->pwszName = text;
    buffer->dwPlayerFlags =
        (player == m_localId ? DPNPLAYER_LOCAL : 0) | (player == m_hostId ? DPNPLAYER_HOST : 0);
    *bufferSize = need;
    return DPN_OK;
}

HRESULT CPeer::GetApplicationDesc(DPN_APPLICATION_DESC* buffer, DWORD* bufferSize, DWORD flags) {
    (void)flags;
    if (!bufferSize) return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    if (m_mode != kHosting && m_mode != kJoined) return DPNERR_NOCONNECTION;
    WireDesc desc = CurrentDesc();
    // The buffer holds the structure, then the name with its terminating zero, then the reserved
    // data; both pointers written below lead into that same block.
    size_t nameBytes = (desc.sessionName.size() + 1) * sizeof(WCHAR);
    DWORD need = (DWORD)(sizeof(DPN_APPLICATION_DESC) + nameBytes + desc.reserved.size());
    if (!buffer || *bufferSize < need) {
        *bufferSize = need;
        return DPNERR_BUFFERTOOSMALL;
    }
    if (buffer->dwSize != DPN_APPLICATION_DESC_SIZE) return DPNERR_INVALIDPARAM;
    BYTE* after = reinterpret_cast<BYTE*>(buffer + 1);
    memcpy(after, desc.sessionName.c_str(), nameBytes);
    if (!desc.reserved.empty()) memcpy(after + nameBytes, desc.reserved.data(), desc.reserved.size());
    buffer->dwFlags = desc.flags;
    buffer->guidInstance = desc.instance;
    buffer->guidApplication = desc.application;
    buffer->dwMaxPlayers = desc.maxPlayers;
    buffer->dwCurrentPlayers = desc.currentPlayers;
    buffer->pwszSessionName = reinterpret_cast<WCHAR*>(after);
    buffer->pvApplicationReservedData = desc.reserved.empty() ? nullptr : after + nameBytes;
    buffer->dwApplicationReservedDataSize = (DWORD)desc.reserved.size();
    *bufferSize = need;
    return DPN_OK;
}

// ---- enumeration

HRESULT CPeer::EnumHosts(const DPN_APPLICATION_DESC* applicationDesc, IDirectPlay8Address* hostAddress,
                         IDirectPlay8Address* deviceAddress, PVOID userData, DWORD userDataSize,
                         DWORD enumCount, DWORD retryInterval, DWORD timeOut, PVOID userContext,
                         DPNHANDLE* asyncHandle, DWORD flags) {
    (void)userContext;
    if (flags & ~DPNENUMHOSTS_OKTOQUERYFORADDRESSING) return DPNERR_INVALIDFLAGS;
    // User data is refused rather than dropped, because a query carries only the application and a
    // time stamp.
    if (!applicationDesc || applicationDesc->dwSize != DPN_APPLICATION_DESC_SIZE || !asyncHandle ||
        userData || userDataSize)
        return DPNERR_INVALIDPARAM;
    auto search = std::make_unique<Search>();
    search->application = applicationDesc->guidApplication;
    // The host address decides the port, then the device address, then the default.
    search->port = AddressPort(hostAddress);
    if (!search->port) search->port = AddressPort(deviceAddress);
    if (!search->port) search->port = kDp8DefaultPort;
    uint32_t unused;
    // Resolved once just to report a bad name at once. RunTimers looks it up again for each query,
    // so the result is not kept.
    if (AddressHostName(hostAddress, &search->host) && !ResolveHost(search->host, &unused))
        return DPNERR_INVALIDADDRESSFORMAT;
    // Zero means not given in all three: the usual interval, no limit on queries, no time limit.
    search->retry = retryInterval ? retryInterval : kDp8DefaultEnumRetryInterval;
    search->queriesLeft = enumCount ? enumCount : DPNENUM_INFINITE;
    search->timeOut = timeOut ? timeOut : DPNENUM_INFINITE;

    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    // One search at a time. It does not depend on m_mode, so a peer may search while it hosts or
    // is in a session.
    if (m_search) return DPNERR_ALREADYCONNECTED;
    search->fd = OpenSocket(SOCK_DGRAM);
    if (search->fd < 0) return DPNERR_NOCONNECTION;
    SetOption(search->fd, SOL_SOCKET, SO_BROADCAST, 1);
    // Any free port will do, because hosts answer to the address the query came from.
    sockaddr_in any = MakeSockaddr(htonl(INADDR_ANY), 0);
    if (bind(search->fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        CloseSocket(search->fd);
        return DPNERR_NOCONNECTION;
    }
    search->handle = NewHandle();
    *asyncHandle = search->handle;
    m_search = std::move(search);
    Wake();
    return DPNSUCCESS_PENDING;
}

HRESULT CPeer::CancelAsyncOperation(DPNHANDLE asyncHandle, DWORD flags) {
    (void)flags;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    // Only the running search can be cancelled; the handle of a join gets DPNERR_INVALIDHANDLE.
    if (!m_search || m_search->handle != asyncHandle || !asyncHandle) return DPNERR_INVALIDHANDLE;
    m_toClose.push_back(m_search->fd);
    Delivery complete = Message(DPN_MSGID_ASYNC_OP_COMPLETE);
    complete.handle = asyncHandle;
    complete.result = DPNERR_USERCANCEL;
    Push(std::move(complete));
    // Dropping the search under the lock stops its queries and answers at once. Answers already
    // queued are still delivered, ahead of this completion.
    m_search.reset();
    Wake();
    return DPN_OK;
}

// The host answers each query for its application with its description as it is now.
void CPeer::AnswerQueries() {
    BYTE packet[kEnumMaxDatagram];
    for (;;) {
        sockaddr_in from = {};
        socklen_t length = sizeof from;
        // MSG_TRUNC makes the return value the datagram's real length, so one too long for the
        // buffer is recognised and skipped instead of being read cut short.
        ssize_t got = recvfrom(m_queryFd, packet, sizeof packet, MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&from), &length);
        // Negative usually means that nothing more is waiting. An empty datagram gives 0 and must
        // not end the loop; it goes on to the decoder like any other.
        if (got < 0) return;
        EnumPacket query;
        if ((size_t)got > sizeof packet || !DecodeEnumPacket(packet, (size_t)got, &query) ||
            query.kind != kEnumQuery || !IsEqualGUID(query.application, m_desc.application))
            continue;
        EnumPacket answer;
        answer.kind = kEnumResponse;
        // Sent back unchanged: it is a reading of the asker's clock, which only the asker can turn
        // into a latency.
        answer.stamp = query.stamp;
        answer.sessionPort = m_sessionPort;
        answer.desc = CurrentDesc();
        std::vector<BYTE> bytes = EncodeEnumPacket(answer);
        sendto(m_queryFd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&from),
               sizeof from);
    }
}

void CPeer::ReadAnswers() {
    BYTE packet[kEnumMaxDatagram];
    for (;;) {
        sockaddr_in from = {};
        socklen_t length = sizeof from;
        ssize_t got = recvfrom(m_search->fd, packet, sizeof packet, MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0) return;
        EnumPacket answer;
        if ((size_t)got > sizeof packet || !DecodeEnumPacket(packet, (size_t)got, &answer) ||
            answer.kind != kEnumResponse || !IsEqualGUID(answer.desc.application, m_search->application))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        Delivery response = Message(DPN_MSGID_ENUM_HOSTS_RESPONSE);
        response.desc = answer.desc;
        response.senderHost = text;
        // The port of the session, not the one the answer came from, so the sender address given
        // to the handler can be passed on to Connect.
        response.senderPort = answer.sessionPort;
        response.devicePort = m_search->port;
        // Subtracting in 32 bits survives the stamp's wrap: a stamp of 0xFFFFFFF0 read at
        // 0x00000010 gives 32 ms. A stamp ahead of the clock turns into a huge number, which the
        // next line makes 0.
        LONGLONG latency = (LONGLONG)(DWORD)((DWORD)NowMs() - answer.stamp);
        response.latency = (DWORD)(latency > 0x7FFFFFFF ? 0 : latency);
        Push(std::move(response));
    }
}

// ---- the network thread

void CPeer::ConnectionBroken(Connection* connection) {
    // Several paths can report the same loss, and setting dead first also stops the calls below
    // from coming back here for this connection.
    if (connection->dead) return;
    connection->dead = true;
    if (m_mode == kHosting) {
        // A connection with no player has not joined or has already been told to go, so no one
        // needs to hear of it.
        if (connection->id) PlayerLeft(connection->id, DPNDESTROYPLAYERREASON_CONNECTIONLOST, true);
    } else if (m_mode == kJoining) {
        ConnectFailed(DPNERR_NOCONNECTION);
    } else if (m_mode == kJoined) {
        EndClientSession(DPNERR_CONNECTIONLOST, {}, DPNDESTROYPLAYERREASON_CONNECTIONLOST);
    }
}

void CPeer::ReadConnection(Connection* connection) {
    BYTE chunk[65536];
    bool ended = false;
    for (;;) {
        ssize_t got = recv(connection->fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            connection->in.Append(chunk, (size_t)got);
            connection->lastHeard = NowMs();
            // A read that does not fill the chunk has most likely emptied the socket. If not, poll
            // reports the rest on the next pass.
            if (got < (ssize_t)sizeof chunk) break;
            continue;
        }
        // Zero is an orderly close by the other side. The three listed errors only mean that there
        // is nothing to read right now.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) ended = true;
        break;
    }
    // Whatever came before the end is handled first (a TERMINATE before the host closes).
    std::vector<BYTE> body;
    // Tested before each frame because handling one can end the connection, and the frames behind
    // it must then not be acted on.
    while (!connection->dead) {
        CFrameStream::Result next = connection->in.Next(&body);
        if (next == CFrameStream::kNeedMore) break;
        // Once the stream is broken there is no telling where the next frame starts, so the link
        // cannot be kept.
        if (next == CFrameStream::kBroken) {
            ConnectionBroken(connection);
            return;
        }
        Frame frame;
        if (!DecodeFrame(body.data(), body.size(), &frame)) {
            // A connection not yet in the session that says something malformed goes.
            if (m_mode == kHosting && !connection->id && !connection->closing) connection->dead = true;
            // Within a running session a malformed frame is merely skipped: its length was sound,
            // so the next one can still be found.
            if (m_mode == kJoining) ConnectFailed(DPNERR_NOCONNECTION);
            continue;
        }
        if (connection->closing) continue; // a refused or removed player's last words
        if (m_mode == kHosting)
            HostReceived(connection, frame);
        else
            ClientReceived(connection, frame);
    }
    if (ended && !connection->dead) {
        if (connection->closing)
            connection->dead = true;
        else
            ConnectionBroken(connection);
    }
}

void CPeer::WriteConnection(Connection* connection) {
    while (connection->outStart < connection->out.size()) {
        ssize_t sent = send(connection->fd, connection->out.data() + connection->outStart,
                            connection->out.size() - connection->outStart, MSG_NOSIGNAL);
        if (sent < 0) {
            // The socket takes no more for now. outStart marks where to go on, and NetworkLoop
            // asks for POLLOUT while anything is left.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            ConnectionBroken(connection);
            return;
        }
        connection->outStart += (size_t)sent;
        connection->lastSent = NowMs();
    }
    connection->out.clear();
    connection->outStart = 0;
    // All that was queued has been handed to the system, which is what a closing connection was
    // waiting for.
    if (connection->closing) connection->dead = true;
}

void CPeer::RunTimers() {
    LONGLONG now = NowMs();
    if (m_search) {
        Search& search = *m_search;
        // With 3 queries, a retry of 1000 ms and a time-out of 500 ms, queries go out at about 0,
        // 1000 and 2000 ms and the search completes at about 2500 ms.
        bool due = !search.queried || now - search.lastQuery >= (LONGLONG)search.retry;
        if (due && search.queriesLeft) {
            EnumPacket query;
            query.kind = kEnumQuery;
            query.application = search.application;
            query.stamp = (DWORD)now;
            std::vector<BYTE> bytes = EncodeEnumPacket(query);
            std::vector<uint32_t> targets;
            uint32_t unicast;
            // A name that cannot be resolved this time leaves no target. The attempt still counts
            // as a query and the next one tries again.
            if (!search.host.empty() && ResolveHost(search.host, &unicast))
                targets.push_back(unicast);
            else if (search.host.empty())
                targets = BroadcastTargets();
            for (uint32_t target : targets) {
                sockaddr_in to = MakeSockaddr(target, search.port);
                sendto(search.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                       sizeof to);
            }
            search.queried = true;
            search.lastQuery = now;
            if (search.queriesLeft != DPNENUM_INFINITE) search.queriesLeft--;
        } else if (!search.queriesLeft && search.timeOut != DPNENUM_INFINITE &&
                   now - search.lastQuery >= (LONGLONG)search.timeOut) {
            m_toClose.push_back(search.fd);
            Delivery complete = Message(DPN_MSGID_ASYNC_OP_COMPLETE);
            complete.handle = search.handle;
            complete.result = DPN_OK;
            Push(std::move(complete));
            // search refers to the object destroyed here, so this has to be the last step of the
            // branch.
            m_search.reset();
        }
    }
    if (m_mode == kJoining && now - m_joinStarted > (LONGLONG)kDp8JoinTimeout)
        ConnectFailed(DPNERR_NOCONNECTION);
    for (auto& connection : m_connections) {
        Connection* c = connection.get();
        // A client whose TCP connect is still under way is covered by the join time-out above.
        if (c->dead || !c->connected) continue;
        bool inSession = m_mode == kHosting ? c->id != 0 : m_mode == kJoined;
        if (!inSession) {
            // Keeps connections that never send a HELLO from piling up. A refused or removed
            // player has id 0 as well, so one that will not take its last frames is also dropped
            // here.
            if (m_mode == kHosting && now - c->opened > (LONGLONG)kDp8JoinTimeout) c->dead = true;
            continue;
        }
        if (now - c->lastHeard > (LONGLONG)kDp8LinkTimeout) {
            ConnectionBroken(c);
            continue;
        }
        // Any frame counts as a sign of life, so a ping goes only over a link that is idle and has
        // nothing queued. It keeps the other side's lastHeard fresh.
        if (now - c->lastSent >= (LONGLONG)kDp8KeepAliveInterval && c->outStart == c->out.size()) {
            Frame ping;
            ping.type = kFramePing;
            Queue(c, ping);
            c->lastSent = now;
        }
    }
}

// Each pass closes what is finished, accepts newcomers, runs the timers, then polls with the lock
// released and handles what came in. Everything but the poll happens under m_lock.
void CPeer::NetworkLoop() {
    std::unique_lock<std::mutex> hold(m_lock);
    std::vector<pollfd> polls;
    std::vector<Connection*> polled;
    while (!m_stopNetwork) {
        for (int fd : m_toClose) CloseSocket(fd);
        m_toClose.clear();
        for (size_t i = 0; i < m_connections.size();) {
            if (m_connections[i]->dead) {
                CloseSocket(m_connections[i]->fd);
                // The next entry moves into this place, so the index stays where it is.
                m_connections.erase(m_connections.begin() + (long)i);
            } else {
                i++;
            }
        }
        if (m_mode == kHosting) {
            for (;;) {
                int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
                auto connection = std::make_unique<Connection>();
                connection->fd = fd;
                connection->opened = connection->lastHeard = connection->lastSent = NowMs();
                m_connections.push_back(std::move(connection));
            }
        }
        RunTimers();

        bool throttled = m_queue.size() > kMaxWaitingMessages;
        polls.clear();
        // Runs parallel to polls: entry i is the connection behind polls[i], or null for the pipe,
        // the listener and the two datagram sockets.
        polled.clear();
        polls.push_back({m_wake[0], POLLIN, 0});
        polled.push_back(nullptr);
        if (m_mode == kHosting) {
            polls.push_back({m_listenFd, POLLIN, 0});
            polled.push_back(nullptr);
            polls.push_back({m_queryFd, POLLIN, 0});
            polled.push_back(nullptr);
        }
        if (m_search && !throttled) {
            polls.push_back({m_search->fd, POLLIN, 0});
            polled.push_back(nullptr);
        }
        for (auto& connection : m_connections) {
            if (connection->dead) continue;
            // The silence is of this side's making while it does not read, so the link time-out
            // must not run.
            if (throttled) connection->lastHeard = NowMs();
            short events = throttled ? 0 : POLLIN;
            // A finished connect shows up as writability. Asking for it with nothing to send would
            // make every poll return at once.
            if (!connection->connected || connection->outStart < connection->out.size()) events |= POLLOUT;
            polls.push_back({connection->fd, events, 0});
            polled.push_back(connection.get());
        }
        hold.unlock();
        // The lock is free only here, which is when callers and the delivery thread get to the
        // state. The short slice lets the timers notice the clock even if no socket stirs.
        poll(polls.data(), polls.size(), kPollSliceMs);
        hold.lock();
        BYTE drain[64];
        // Empties the pipe; a byte left behind would end the next poll immediately. The read end
        // does not block, so the loop stops when it is dry.
        while (read(m_wake[0], drain, sizeof drain) > 0) {
        }
        // Tested again because Close may have come during the poll, and its mode change means the
        // sockets polled must no longer be served as before.
        if (m_stopNetwork) break;
        if (m_mode == kHosting && m_queryFd >= 0) AnswerQueries();
        if (m_search && m_queue.size() <= kMaxWaitingMessages) ReadAnswers();
        for (size_t i = 0; i < polls.size(); i++) {
            Connection* connection = polled[i];
            if (!connection || !polls[i].revents) continue;
            bool present = false;
            // Frames handled earlier in this loop or calls made during the poll may have changed
            // the list. The pointer is only compared until it has been found there.
            for (auto& c : m_connections) present = present || c.get() == connection;
            if (!present || connection->dead) continue;
            if (!connection->connected) {
                int error = 0;
                socklen_t length = sizeof error;
                // Reading SO_ERROR gives the connect's outcome; zero together with POLLOUT means
                // that it succeeded.
                getsockopt(connection->fd, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error) {
                    ConnectionBroken(connection);
                    continue;
                }
                if (!(polls[i].revents & POLLOUT)) continue;
                connection->connected = true;
            }
            // A hang-up or error is read too, so bytes sent before it are still handled and the
            // read itself reports the end. The queue is measured again because connections served
            // earlier in this pass may have filled it.
            if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) && m_queue.size() <= kMaxWaitingMessages)
                ReadConnection(connection);
            if (!connection->dead && connection->outStart < connection->out.size())
                WriteConnection(connection);
        }
    }
    FinalFlush();
}

// Close: each connection gets a short while to take its last frames (a BYE, a TERMINATE).
void CPeer::FinalFlush() {
    for (auto& connection : m_connections) {
        if (connection->fd < 0) continue;
        LONGLONG started = 0;
        timespec real;
        // The steady system clock is used because poll waits in real time, which NowMs need not
        // follow.
        clock_gettime(CLOCK_MONOTONIC, &real);
        started = real.tv_sec * 1000LL + real.tv_nsec / 1000000;
        while (connection->connected && connection->outStart < connection->out.size()) {
            pollfd one = {connection->fd, POLLOUT, 0};
            clock_gettime(CLOCK_MONOTONIC, &real);
            LONGLONG left = kFinalFlushMs - (real.tv_sec * 1000LL + real.tv_nsec / 1000000 - started);
            // The allowance is for one connection and they are served in turn, so three that take
            // nothing can hold Close up for about 750 ms.
            if (left <= 0 || poll(&one, 1, (int)left) <= 0) break;
            ssize_t sent = send(connection->fd, connection->out.data() + connection->outStart,
                                connection->out.size() - connection->outStart, MSG_NOSIGNAL);
            if (sent <= 0) break;
            connection->outStart += (size_t)sent;
        }
        CloseSocket(connection->fd);
    }
    m_connections.clear();
    for (int fd : m_toClose) CloseSocket(fd);
    m_toClose.clear();
    // The handler's notice of the search's end was queued by Close; only the socket is left to
    // deal with.
    if (m_search) CloseSocket(m_search->fd);
    m_search.reset();
    CloseSocket(m_listenFd);
    CloseSocket(m_queryFd);
    m_listenFd = m_queryFd = -1;
}

// ---- delivery

void CPeer::Deliver(Delivery& delivery) {
    HRESULT hr;
    switch (delivery.id) {
    case DPN_MSGID_CREATE_PLAYER: {
        DPNMSG_CREATE_PLAYER message = {sizeof message, delivery.player, nullptr};
        m_handler(m_userContext, delivery.id, &message);
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_players.find(delivery.player);
        if (found != m_players.end()) {
            // The handler writes its context into the message, and it is stored after the call.
            // Messages are handled in order, so this player's later ones find it there.
            found->second.context = message.pvPlayerContext;
            found->second.created = true;
        }
        return;
    }
    case DPN_MSGID_DESTROY_PLAYER: {
        DPNMSG_DESTROY_PLAYER message = {sizeof message, delivery.player, nullptr, delivery.reason};
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto found = m_players.find(delivery.player);
            // Looked up now rather than when the message was queued, because the CREATE_PLAYER
            // that supplies the context may still have been waiting then.
            if (found != m_players.end()) message.pvPlayerContext = found->second.context;
        }
        m_handler(m_userContext, delivery.id, &message);
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_players.find(delivery.player);
        // The last use of the entry. Until here it served the context and name of a player who had
        // already left.
        if (found != m_players.end() && !found->second.inSession) m_players.erase(found);
        return;
    }
    case DPN_MSGID_RECEIVE: {
        DPNMSG_RECEIVE message = {
            sizeof message, delivery.player, nullptr, delivery.data.data(), (DWORD)delivery.data.size(), 0};
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto found = m_players.find(delivery.player);
            if (found != m_players.end()) message.pvPlayerContext = found->second.context;
            // Each message gets a handle before the call, because the handler needs it to return
            // the buffer later.
            message.hBufferHandle = NewHandle();
        }
        hr = m_handler(m_userContext, delivery.id, &message);
        // By returning this value the handler keeps the data until it calls ReturnBuffer. With any
        // other result the bytes go when this delivery ends.
        if (hr == DPNSUCCESS_PENDING) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_kept[message.hBufferHandle] = std::move(delivery.data); // the bytes stay where they are
        }
        return;
    }
    case DPN_MSGID_TERMINATE_SESSION: {
        DPNMSG_TERMINATE_SESSION message = {sizeof message, delivery.result,
                                            delivery.data.empty() ? nullptr : delivery.data.data(),
                                            (DWORD)delivery.data.size()};
        m_handler(m_userContext, delivery.id, &message);
        return;
    }
    case DPN_MSGID_ASYNC_OP_COMPLETE: {
        DPNMSG_ASYNC_OP_COMPLETE message = {sizeof message, delivery.handle, delivery.result};
        m_handler(m_userContext, delivery.id, &message);
        return;
    }
    case DPN_MSGID_CONNECT_COMPLETE: {
        DPNMSG_CONNECT_COMPLETE message = {sizeof message, delivery.handle, delivery.result};
        m_handler(m_userContext, delivery.id, &message);
        return;
    }
    case DPN_MSGID_ENUM_HOSTS_RESPONSE: {
        std::u16string name = delivery.desc.sessionName;
        DPN_APPLICATION_DESC desc = {};
        desc.dwSize = DPN_APPLICATION_DESC_SIZE;
        desc.dwFlags = delivery.desc.flags;
        desc.guidInstance = delivery.desc.instance;
        desc.guidApplication = delivery.desc.application;
        desc.dwMaxPlayers = delivery.desc.maxPlayers;
        desc.dwCurrentPlayers = delivery.desc.currentPlayers;
        desc.pwszSessionName = name.data();
        desc.pvApplicationReservedData =
            delivery.desc.reserved.empty() ? nullptr : delivery.desc.reserved.data();
        desc.dwApplicationReservedDataSize = (DWORD)delivery.desc.reserved.size();
        IDirectPlay8Address* sender = NewAddress(delivery.senderHost, delivery.senderPort);
        IDirectPlay8Address* device = NewAddress("", delivery.devicePort);
        // If either address could not be made the response is dropped. The references made here
        // are released after the call, so a handler that keeps an address must add its own.
        if (sender && device) {
            DPNMSG_ENUM_HOSTS_RESPONSE message = {sizeof message, &desc, sender, device, delivery.latency};
            m_handler(m_userContext, delivery.id, &message);
        }
        if (sender) sender->Release();
        if (device) device->Release();
        return;
    }
    default: return;
    }
}

void CPeer::DeliveryLoop(unsigned generation) {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_queueChanged.wait(hold, [this, generation] {
            return !m_queue.empty() || m_stopDelivery || m_generation != generation;
        });
        // A stop request alone does not end the loop while messages remain: Close relies on the
        // rest of the queue being delivered before it joins. A changed generation ends it at once,
        // leaving the queue to the newer thread.
        if (m_queue.empty() || m_generation != generation) break;
        Delivery delivery = std::move(m_queue.front());
        m_queue.pop_front();
        hold.unlock();
        Deliver(delivery);
        hold.lock();
        // Suppose the handler of message 7 calls Host, which queues 8 and delivers it in place.
        // m_done is then 8, and setting it back to 7 would make waiting threads miss it.
        if (delivery.seq > m_done) m_done = delivery.seq; // a call from the handler may have gone further
        m_delivered.notify_all();
    }
    m_deliveryThreads--;
    // The destructor waits for the count to reach zero. Notifying while the lock is held keeps the
    // object alive until this thread is done with the condition variable.
    m_delivered.notify_all();
}

void CPeer::WaitDelivered(std::unique_lock<std::mutex>& hold, unsigned long long seq) {
    if (std::this_thread::get_id() == m_deliveryId) {
        // On the delivery thread nobody else would empty the queue, so it is done here, in order,
        // up to the message asked for. The handler is thereby entered again before its outer call
        // has returned.
        while (m_done < seq && !m_queue.empty()) {
            Delivery delivery = std::move(m_queue.front());
            m_queue.pop_front();
            hold.unlock();
            Deliver(delivery);
            hold.lock();
            // Other threads waiting in here are woken when the outer DeliveryLoop comes round to
            // notify them.
            m_done = delivery.seq;
        }
        return;
    }
    m_delivered.wait(hold, [this, seq] { return m_done >= seq; });
}

// ---- closing

HRESULT CPeer::Close(DWORD flags) {
    (void)flags;
    std::unique_lock<std::mutex> hold(m_lock);
    if (!m_initialized) return DPNERR_UNINITIALIZED;
    // Everyone else hears of the leave; the local handler loses every player, its own last.
    Frame bye;
    bye.type = kFrameBye;
    if (m_mode == kHosting || m_mode == kJoined) {
        for (auto& connection : m_connections) {
            // A client's connection to the host carries id 0, hence the test of the mode. On a
            // host, id 0 marks someone not in the session, who needs no goodbye.
            if (m_mode == kJoined || connection->id) Queue(connection.get(), bye);
            connection->closing = true;
        }
        for (auto& [id, player] : m_players) {
            if (player.inSession && id != m_localId) {
                // Marked gone before the message is queued, so Deliver erases the entry once the
                // handler has heard of it.
                player.inSession = false;
                Push(Message(DPN_MSGID_DESTROY_PLAYER, id, DPNDESTROYPLAYERREASON_NORMAL));
            }
        }
        auto local = m_players.find(m_localId);
        if (local != m_players.end() && local->second.inSession) {
            local->second.inSession = false;
            Push(Message(DPN_MSGID_DESTROY_PLAYER, m_localId, DPNDESTROYPLAYERREASON_NORMAL));
        }
    } else if (m_mode == kJoining) {
        // The caller still gets a CONNECT_COMPLETE for the handle Connect gave out, with the
        // cancel as its result.
        ConnectFailed(DPNERR_USERCANCEL);
    }
    if (m_search) {
        Delivery complete = Message(DPN_MSGID_ASYNC_OP_COMPLETE);
        complete.handle = m_search->handle;
        complete.result = DPNERR_USERCANCEL;
        Push(std::move(complete));
    }
    m_mode = kIdle;
    m_stopNetwork = true;
    Wake();
    hold.unlock();
    // The lock must be free here, as the network thread needs it to see the stop and send the last
    // frames. After the join no more messages can come from the network.
    if (m_network.joinable()) m_network.join();

    hold.lock();
    // Set only now, after the network thread has ended, so messages it queued on its way out are
    // still delivered.
    m_stopDelivery = true;
    m_queueChanged.notify_all();
    bool onDeliveryThread = std::this_thread::get_id() == m_deliveryId;
    // Called from the handler, Close cannot wait for its own thread to end, so it delivers what is
    // left itself.
    if (onDeliveryThread) WaitDelivered(hold, m_pushed);
    hold.unlock();
    if (onDeliveryThread)
        m_delivery.detach();
    else if (m_delivery.joinable())
        m_delivery.join();

    hold.lock();
    // An empty id matches no running thread, so a later caller cannot be mistaken for the old
    // delivery thread if the system reuses its id.
    m_deliveryId = std::thread::id();
    m_initialized = false;
    m_handler = nullptr;
    // Left until the queue has been delivered, because each DESTROY_PLAYER needed its player's
    // context from here.
    m_players.clear();
    m_localId = m_hostId = 0;
    m_search.reset();
    // Closed after the network thread has ended, since it polls the read end. Wake does nothing
    // while the write end is -1.
    CloseSocket(m_wake[0]);
    CloseSocket(m_wake[1]);
    m_wake[0] = m_wake[1] = -1;
    return DPN_OK;
}

} // namespace

// CPeer sits in an unnamed namespace, so other files cannot name it and come to a peer through
// this function.
HRESULT MakeDirectPlay8Peer(REFIID iid, LPVOID* object) {
    return MakeBuiltinObject<CPeer>(iid, object);
}
