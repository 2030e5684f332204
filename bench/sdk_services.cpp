// Speed of the services against the stand-in servers on loopback: a lobby server's pushes to the
// 500 members of a room (a game announced to all of them), and chat lines a second through the
// gateway and ngircd.
#define LEXADORE_SERVERS LEXADORE_BINARY_DIR "/dist/lexadore_servers"
#include "online_sdk/chat_library.h"
#include "servers/road_support.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kMembers = 500;

// The IRC server and the service programs, started together. Members are destroyed in reverse
// order, so the services end before the IRC server they were pointed at.
struct Service {
    IrcdProcess ircd;
    ServerProcess servers;
    bool up = false;
    Service() {
        rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        // Raises the soft limit on open files to the hard one, since this process alone holds
        // connections for 500 clients. It is done before the servers start, as child processes
        // inherit the limit.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        pwNetStartup(nullptr);
        ClockSetWaitGrace(10000);
        // The && keeps the order: ircd.Port() is asked for only once the IRC server has started,
        // and its port goes into the services' arguments. The limit per address is raised because
        // every client here comes from 127.0.0.1.
        up = ircd.Start() &&
             servers.Start({"--chat", "127.0.0.1:0", "--ircd", "127.0.0.1:" + std::to_string(ircd.Port()),
                            "--max-connections", "5000", "--max-per-address", "5000"});
    }
};

Service& TheService() {
    // Started on the first call and kept until the program exits, so both benchmarks use the same
    // servers. A failed start is kept too: up stays false and is not tried again.
    static Service service;
    return service;
}

// The members of room 101, each logged in and in the room (made once for the run).
std::vector<std::unique_ptr<RoadClient>>& Members() {
    // The service is completed while this list is being built, so at exit it is destroyed after
    // the list and the clients go before their servers. Any failure leaves the list empty for the
    // rest of the run.
    static std::vector<std::unique_ptr<RoadClient>> members = [] {
        std::vector<std::unique_ptr<RoadClient>> all;
        Service& service = TheService();
        if (!service.up) return all;
        RoadClient setup("Setup");
        setup.Client().ConnectRouter("127.0.0.1", service.servers.Port("router"));
        for (int i = 0; i < kMembers; i++) {
            std::string name = "member" + std::to_string(i);
            if (setup.CreateAccount("bench-pass-7", name) != 0) {
                all.clear();
                return all;
            }
            all.emplace_back(new RoadClient(name));
            RoadClient& c = *all.back();
            // Each step needs the one before it, and the || chain stops at the first that fails.
            // An empty answer from Take counts as a failure.
            if (!c.Client().ConnectRouter("127.0.0.1", service.servers.Port("router")) ||
                c.Login("bench-pass-7") != 0 || !c.Client().LobbyConnect("LEXADORE2005", 1, 0) ||
                c.Take("new-lobby").empty() || !c.Client().Lobby().JoinRoom(101, 1, "", false, "1.0", 0x40) ||
                c.Take("join-room").empty()) {
                all.clear(); // the benchmark reports it
                return all;
            }
            // Drops what came in while joining, so that the measurement starts with no old lines.
            c.Lines().clear();
        }
        return all;
    }();
    return members;
}

// Each game made in the room is pushed to its 500 members: the time until every one has it.
void BM_LobbyPushesToFiveHundredMembers(benchmark::State& state) {
    auto& members = Members();
    if (members.size() != size_t(kMembers)) {
        state.SkipWithError("members not in the room");
        return;
    }
    uint8_t settings[32] = {};
    int games = 0;
    for (auto _ : state) {
        std::string name = "g" + std::to_string(games++);
        // Member 0 makes the game and is also one of the 500 who must see it announced.
        if (!members[0]->Client().Lobby().CreateRoom(101, 1, name.c_str(), "LEXADORE2005", 5, 2, 0, settings,
                                                     32, nullptr, 0, "", "", "1.0"))
            state.SkipWithError("create failed");
        members[0]->Pump();
        // One thread polls the members in turn and passes over those that have the line, so the
        // time includes reading and parsing on the clients' side.
        std::vector<bool> seen(members.size(), false);
        size_t count = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (count < members.size() && std::chrono::steady_clock::now() < end) {
            for (size_t i = 0; i < members.size(); i++) {
                if (seen[i]) continue;
                members[i]->Pump();
                // A line counts if it starts with "new-game " and ends with this game's name.
                // Names are g and a number, so none is the ending of another: a line ending in g11
                // does not match g1. The size test keeps the subtraction from wrapping below zero.
                for (const std::string& line : members[i]->Lines())
                    if (line.rfind("new-game ", 0) == 0 && line.size() >= name.size() &&
                        line.compare(line.size() - name.size(), name.size(), name) == 0)
                        seen[i] = true;
                members[i]->Lines().clear();
                if (seen[i]) count++;
            }
        }
        if (count < members.size()) state.SkipWithError("pushes missing");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMembers);
}
BENCHMARK(BM_LobbyPushesToFiveHundredMembers)->Unit(benchmark::kMillisecond)->Iterations(5);

// Kept at file scope because the listener's callback is a lambda that captures nothing.
int g_heard = 0;

// Lines said in a room channel by one client and heard by another, through the gateway and ngircd.
void BM_ChatLinesThroughTheGateway(benchmark::State& state) {
    Service& service = TheService();
    if (!service.up) {
        state.SkipWithError("servers not started");
        return;
    }
    // Both clients and the result of their setup are static: they connect once, and a later call
    // of this function would reuse the links.
    static clGLIRCLib speaker, listener;
    static bool ready = [&] {
        uint16_t port = service.servers.Port("chat");
        listener.m_callbacks.publicMessage2 = [](const char*, const char*, int32_t, int32_t, const char*,
                                                 int32_t, int32_t, int32_t, int32_t,
                                                 const char*) { g_heard++; };
        // Static so that the two welcome callbacks, which capture nothing, can still set it.
        static bool welcomed[2];
        speaker.m_callbacks.welcome = [] { welcomed[0] = true; };
        listener.m_callbacks.welcome = [] { welcomed[1] = true; };
        speaker.SetSenderTag("Sp");
        if (!speaker.Connect("127.0.0.1", port) || !listener.Connect("127.0.0.1", port) ||
            !speaker.Register(nullptr, "Speaker", "LEXADORE2", "s") ||
            !listener.Register(nullptr, "Listener", "LEXADORE2", "l"))
            return false;
        // Both clients must be welcomed before they join the channel; the loop reads for at most
        // 10 seconds.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(welcomed[0] && welcomed[1]) && std::chrono::steady_clock::now() < end) {
            speaker.ReceiveLines();
            listener.ReceiveLines();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        speaker.JoinRoomChannel(1, 1);
        listener.JoinRoomChannel(1, 1);
        // No sign of a completed join is checked here, so both sides are simply read for two full
        // seconds. A line said before the listener is in the channel would not reach it.
        end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            speaker.ReceiveLines();
            listener.ReceiveLines();
        }
        return welcomed[0] && welcomed[1];
    }();
    // No return is needed: an error set before the loop makes the benchmark library run no
    // iterations.
    if (!ready) state.SkipWithError("chat link not ready");
    const int batch = int(state.range(0));
    for (auto _ : state) {
        // Zeroed before anything is said, so that the count covers this batch only.
        g_heard = 0;
        for (int i = 0; i < batch; i++) speaker.SayToRoom(1, 1, "a line of the benchmark");
        speaker.Flush();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Ends when the listener has heard the whole batch or after 60 seconds, so a lost line
        // gives an error and not an endless wait.
        while (g_heard < batch && std::chrono::steady_clock::now() < end) {
            speaker.ReceiveLines();
            listener.ReceiveLines();
            listener.Flush();
        }
        if (g_heard < batch) state.SkipWithError("lines missing");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * batch);
}
BENCHMARK(BM_ChatLinesThroughTheGateway)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
