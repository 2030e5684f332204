// Speed of the SDK's transport against the stand-in servers on loopback: handshakes, messages
// routed to their module per second, and the time for 500 clients to connect and log in.
#define LEXADORE_SERVERS LEXADORE_BINARY_DIR "/dist/lexadore_servers"
#include "servers/road_support.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// One set of servers for the whole run, ended when the benchmark program ends.
static ServerProcess& Servers() {
    static ServerProcess servers;
    static bool started = [] {
        pwNetStartup(nullptr);
        return servers.Start();
    }();
    if (!started) std::abort();
    return servers;
}

// With state.range(0) = 1 another context lives on, so the process key pair is made once; with 0
// the last context goes with each connection and every handshake makes a new pair first.
static void BM_Handshake(benchmark::State& state) {
    uint16_t port = Servers().Port("router");
    std::unique_ptr<clCryptoContext> kept(state.range(0) ? new clCryptoContext : nullptr);
    for (auto _ : state) {
        CConnection router;
        if (!router.Connect("127.0.0.1", port, kRouterRouting, 30, 0, 0) ||
            !router.Element()->InitializeSecureTransmission())
            state.SkipWithError("handshake failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Handshake)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Requests to the router and their answers read back from the connection.
static void BM_RoutedMessages(benchmark::State& state) {
    static RoadClient* client = [] {
        RoadClient* c = new RoadClient("Bench"); // kept for the run: its connection lives until the end
        if (!c->Client().ConnectRouter("127.0.0.1", Servers().Port("router")) ||
            c->CreateAccount("quick-route9") != 0 || c->Login("quick-route9") != 0)
            std::abort();
        return c;
    }();
    const int batch = int(state.range(0));
    clDataList which, join;
    which.AddString("ladderquery");
    which.AddNumber(0);
    which.AddNumber(0);
    join.AddNumber(kServiceJoin);
    join.AddList(which);
    for (auto _ : state) {
        for (int i = 0; i < batch; i++)
            client->Client().Router()->Send(kProxyRelayMessage, kRouterRouting, &join);
        std::vector<std::unique_ptr<CCurMessage>> received;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (client->ReadRouterDirect(received) < size_t(batch) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        if (received.size() < size_t(batch)) state.SkipWithError("answers missing");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * batch);
}
BENCHMARK(BM_RoutedMessages)->Arg(100)->Unit(benchmark::kMillisecond);

// Ten processes of fifty clients: each connects, shakes hands, creates its account and logs in.
static void BM_FiveHundredClientsLogIn(benchmark::State& state) {
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    for (auto _ : state) {
        ServerProcess servers;
        if (!servers.Start()) state.SkipWithError("servers did not start");
        auto start = std::chrono::steady_clock::now();
        std::vector<ChildProgram> children;
        for (int p = 0; p < 10; p++)
            children.push_back(
                StartProgram({LEXADORE_BINARY_DIR "/tests/lexadore_load_client",
                              std::to_string(servers.Port("router")), std::to_string(p * 50), "50", "1"}));
        for (ChildProgram& child : children) {
            std::string line;
            if (!ReadLine(child.output, line, 120000) || line.rfind("ok", 0) != 0)
                state.SkipWithError("load failed");
            WaitProgram(child);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_FiveHundredClientsLogIn)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
