// Benchmark of the peer-session layer: how many records a host relays per second among 16
// players on loopback. Fifteen clients each send 73-byte records to all players; the host takes
// each and passes it on to the fourteen other clients. A record counts once per client that
// receives it from another client.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dplay8/dplay8.h"
#include "platform/win32/kernel_sys.h"

namespace {

// Sets up one host and fifteen clients in this process and times rounds of sending until every
// client has received its full share. The library reports through Handler, which records each
// event in the Counter of its peer and wakes the waiting benchmark thread. The first client finds
// the host's session port by a search; the others connect to that port directly. All clients must
// have joined before the timed loop, because the expected totals count on each of them.
const int kPlayers = 16;
const int kRecordSize = 73; // a move record of the game
const int kRecordsPerClient = 100;

// Shared between the library's callbacks and the benchmark thread, so the fields are read and
// written under the lock. The received count is never reset.
struct Counter {
    std::mutex lock;
    std::condition_variable changed;
    long received = 0;
    std::string sessionPort;
    bool connected = false;
    HRESULT connectResult = DPN_OK;
};

// The context is the Counter given to Initialize. Every message ends in a wake-up, also those that
// change nothing, so waiters must test their own condition.
HRESULT Handler(PVOID context, DWORD id, PVOID message) {
    Counter* counter = static_cast<Counter*>(context);
    std::lock_guard<std::mutex> hold(counter->lock);
    if (id == DPN_MSGID_RECEIVE) {
        counter->received++;
    } else if (id == DPN_MSGID_ENUM_HOSTS_RESPONSE) {
        auto* response = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message);
        DWORD port = 0, size = 4, type = 0;
        response->pAddressSender->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type);
        // A non-empty port doubles as the sign that the host has answered.
        counter->sessionPort = std::to_string(port);
    } else if (id == DPN_MSGID_CONNECT_COMPLETE) {
        // Set for a failed attempt too: it says that the attempt is over, and connectResult says
        // how it ended.
        counter->connected = true;
        counter->connectResult = static_cast<DPNMSG_CONNECT_COMPLETE*>(message)->hResultCode;
    }
    counter->changed.notify_all();
    return DPN_OK;
}

// Without a host name the address holds just the provider and the port, as used for the host's own
// device. The caller owns the returned reference and must release it.
IDirectPlay8Address* Address(const char16_t* host, DWORD port) {
    void* object = nullptr;
    CoCreateInstance(CLSID_DirectPlay8Address, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Address,
                     &object);
    IDirectPlay8Address* address = static_cast<IDirectPlay8Address*>(object);
    address->SetSP(&CLSID_DP8SP_TCPIP);
    if (host) {
        DWORD bytes = 0;
        while (host[bytes / 2]) bytes += 2;
        address->AddComponent(DPNA_KEY_HOSTNAME, host, bytes + 2, DPNA_DATATYPE_STRING);
    }
    address->AddComponent(DPNA_KEY_PORT, &port, 4, DPNA_DATATYPE_DWORD);
    return address;
}

struct Peer {
    IDirectPlay8Peer* peer = nullptr;
    Counter counter;
    // The members are destroyed after this body, so the counter still exists for callbacks that
    // arrive during Close.
    ~Peer() {
        if (!peer) return;
        peer->Close(DPNCLOSE_IMMEDIATE);
        peer->Release();
    }
};

std::unique_ptr<Peer> NewPeer() {
    // Kept on the heap because the library holds the address of the counter: moving the owning
    // pointer into the list of clients leaves the Peer where it is.
    auto made = std::make_unique<Peer>();
    void* object = nullptr;
    CoCreateInstance(CLSID_DirectPlay8Peer, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectPlay8Peer, &object);
    made->peer = static_cast<IDirectPlay8Peer*>(object);
    made->peer->Initialize(&made->counter, Handler, 0);
    return made;
}

void BM_HostRelaysAmong16Players(benchmark::State& state) {
    GUID application;
    CoCreateGuid(&application);
    DPN_APPLICATION_DESC desc = {};
    desc.dwSize = DPN_APPLICATION_DESC_SIZE;
    desc.guidApplication = application;
    desc.dwMaxPlayers = kPlayers;
    // An enumeration port of its own, so the search finds this host only.
    DWORD enumPort = 30000 + (DWORD)getpid() % 20000;

    std::unique_ptr<Peer> host = NewPeer();
    IDirectPlay8Address* device = Address(nullptr, enumPort);
    if (host->peer->Host(&desc, &device, 1, 0) != DPN_OK) {
        state.SkipWithError("could not host");
        return;
    }
    device->Release();

    // Declared after the host, so the clients are closed before it when the function returns.
    std::vector<std::unique_ptr<Peer>> clients;
    std::string port;
    // Starts at 1 because the host itself takes one of the 16 places.
    for (int i = 1; i < kPlayers; i++) {
        std::unique_ptr<Peer> client = NewPeer();
        if (port.empty()) {
            IDirectPlay8Address* target = Address(u"127.0.0.1", enumPort);
            DPNHANDLE search = 0;
            // The search has no end of its own, so it goes on until it is cancelled below.
            client->peer->EnumHosts(&desc, target, nullptr, nullptr, 0, DPNENUM_INFINITE, 0, DPNENUM_INFINITE,
                                    nullptr, &search, 0);
            target->Release();
            std::unique_lock<std::mutex> hold(client->counter.lock);
            // The condition is tested before sleeping, so an answer that came before the lock was
            // taken is not missed.
            if (!client->counter.changed.wait_for(hold, std::chrono::seconds(10),
                                                  [&] { return !client->counter.sessionPort.empty(); })) {
                state.SkipWithError("the host did not answer");
                return;
            }
            port = client->counter.sessionPort;
            // Released before the cancel, so that a handler still delivering an answer can take
            // the lock.
            hold.unlock();
            client->peer->CancelAsyncOperation(search, 0);
        }
        IDirectPlay8Address* hostAddress = Address(u"127.0.0.1", (DWORD)std::stoul(port));
        DPNHANDLE connect = 0;
        client->peer->Connect(&desc, hostAddress, nullptr, &connect, 0);
        hostAddress->Release();
        std::unique_lock<std::mutex> hold(client->counter.lock);
        client->counter.changed.wait_for(hold, std::chrono::seconds(10),
                                         [&] { return client->counter.connected; });
        // Tells a timeout and a refused connection apart from success; either one ends the
        // benchmark.
        if (!client->counter.connected || client->counter.connectResult != DPN_OK) {
            state.SkipWithError("a client could not join");
            return;
        }
        hold.unlock();
        clients.push_back(std::move(client));
    }

    BYTE record[kRecordSize] = {20};
    DPN_BUFFER_DESC buffer = {kRecordSize, record};
    // Each client gets the records of the 14 others, not its own, which the no-loopback flag holds
    // back: 100 * 14 = 1400 a pass.
    const long perClient = (long)kRecordsPerClient * (kPlayers - 2);
    long expected = 0;
    for (auto _ : state) {
        for (int n = 0; n < kRecordsPerClient; n++)
            for (auto& client : clients)
                client->peer->SendTo(DPNID_ALL_PLAYERS_GROUP, &buffer, 1, 0, nullptr,
                                     DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
        // The target grows with the running count: 1400 after the first pass, 2800 after the
        // second. The wait has no time limit, so it relies on guaranteed delivery of every record.
        expected += perClient;
        for (auto& client : clients) {
            std::unique_lock<std::mutex> hold(client->counter.lock);
            client->counter.changed.wait(hold, [&] { return client->counter.received >= expected; });
        }
    }
    // All fifteen clients together: 1400 * 15 = 21000 records a pass.
    state.SetItemsProcessed(state.iterations() * perClient * (kPlayers - 1));
    state.counters["players"] = kPlayers;
}
BENCHMARK(BM_HostRelaysAmong16Players)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
