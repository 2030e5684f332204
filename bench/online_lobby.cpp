// Benchmark of the online lobby window's refill: the lists of a room holding 50 games and 500
// members (each known lobby-wide with ratings), refilled as the online events ask, in the room
// itself, in the lobby (rooms) and in one of the games, on the headless display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "netplay/network_front.h"
#include "netplay/online_lobby_window.h"
#include "netplay/online_session.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "testing/service_doubles.h"

namespace {

// Measures RefreshLobbyLists on a real window over a made-up lobby. LobbyBench owns the window,
// the directory and the member list, fills them once, and hands out views that point into them.
// RunRefresh builds one bench, takes a view of a group and refreshes it in the timed loop, so the
// three benchmarks differ only in the group id. The sign of that id tells the groups apart:
// positive for rooms, zero for the lobby, negative for games.
constexpr int kRooms = 10;
constexpr int kGames = 50;
constexpr int kMembers = 500;
// Id of the first room; the ten rooms take 101 to 110.
constexpr int32_t kRoomId = 101;

// The program's resources and skin in a temporary folder, a main window and the lobby window
// over a lobby of kRooms rooms, the first holding the games and the members.
class LobbyBench {
public:
    // Each early return leaves m_Window null, which Ready reports. The application state comes
    // before the user record and the resources, and the main window before the network module and
    // the lobby window that take its handle.
    LobbyBench() {
        char pattern[] = "/tmp/lexadore_lobby_bench_XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_Folder = pattern;
        std::filesystem::create_directories(m_Folder / "Data");
        if (!CreateApplicationStateAt(HostPathToWindows((m_Folder / "lexadore").string()).c_str())) return;
        AllocUserRecord();
        RegisterProgramResources();
        ScreenConfigure(1024, 768, 0);
        UserResetForTests();
        SklrStartup();
        services::Reset();
        m_Main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                 nullptr, nullptr);
        InitNetworkModule(GetModuleHandleA(nullptr), m_Main);
        ResetOnlineSessionState();
        m_Window = CreateLobbyWindow(GetModuleHandleA(nullptr), m_Main);
        ShowWindow(m_Window, SW_SHOW);
        Fill();
    }
    // Also runs after a constructor that returned early, hence the tests of the handles and the
    // folder. The windows go first, while the lists, the skin and the application state still
    // exist.
    ~LobbyBench() {
        if (m_Window) DestroyWindow(m_Window);
        if (m_Main) DestroyWindow(m_Main);
        ResetLobbyLists();
        ResetOnlineSessionState();
        SklrShutdown();
        services::Reset();
        FreeUserRecord();
        DestroyApplicationState();
        if (!m_Folder.empty()) std::filesystem::remove_all(m_Folder);
    }
    // A copy would destroy the same windows and remove the same folder a second time.
    LobbyBench(const LobbyBench&) = delete;
    LobbyBench& operator=(const LobbyBench&) = delete;

    bool Ready() const { return m_Window != nullptr; }
    // The view borrows the directory and the member list by address, so it must not outlive this
    // object.
    LobbyView View(int32_t group) {
        LobbyView view;
        view.directory = &m_Directory;
        view.players = &m_Players;
        view.groupId = group;
        view.language = 1;
        view.userName = "joueur0";
        return view;
    }

private:
    void Fill() {
        GameSettings settings = {1, kModeDuplicate, 1, 1, 2, 180000, 1500000, 0};
        // The settings are serialized once, into a buffer sized beforehand, and each game receives
        // its own copy of the bytes.
        std::vector<uint8_t> config(kGameSettingsSize);
        WriteGameSettingsBytes(settings, config.data());
        for (int r = 0; r < kRooms; ++r) {
            auto room = std::make_unique<LobbyRoom>();
            room->name = "Salle " + std::to_string(r);
            room->groupId = kRoomId + r;
            room->language = 1; // French, as the view
            room->memberCount = r == 0 ? kMembers : 0;
            m_Directory.AddRoom(std::move(room));
        }
        for (int g = 0; g < kGames; ++g) {
            auto game = std::make_unique<LobbyGame>();
            game->kind = 1;
            game->name = "Partie " + std::to_string(g);
            // Counting from -1 keeps games clear of 0, the lobby's id: the 50 games take -1 to
            // -50.
            game->groupId = -(g + 1);
            game->parentId = kRoomId;
            game->maxPlayers = 4;
            // Names the first of the two members that the loop below puts in this game: game 3 has
            // id -4 and names joueur6.
            game->texts[0] = "joueur" + std::to_string(2 * g);
            game->config = config;
            m_Directory.AddGame(std::move(game));
        }
        for (int m = 0; m < kMembers; ++m) {
            std::string name = "joueur" + std::to_string(m);
            m_Directory.AddMemberToGroup(name.c_str(), kRoomId, 0);
            auto data = std::make_unique<PlayerInfoData>();
            // The ratings rise with the number, so no two members share one: 1200 to 1699 here,
            // 1100 to 1599 for duplicate.
            data->info.standardRating = 1200 + m;
            data->info.duplicateRating = 1100 + m;
            LobbyMember* member = m_Players.AddMember(name.c_str(), std::move(data), kRoomId);
            // Two members in each game: the creator and one more.
            if (m < 2 * kGames) {
                // The integer division pairs neighbours: members 6 and 7 both get -(3 + 1) = -4.
                // The first 100 members fill the 50 games, and the other 400 are in the room only.
                int32_t game = -(m / 2 + 1);
                m_Directory.AddMemberToGroup(name.c_str(), game, kRoomId);
                // No player data this time, as it was handed over with the entry for the room.
                m_Players.AddMember(name.c_str(), nullptr, game);
                if (member) member->status = 0x10;
            }
        }
    }
    std::filesystem::path m_Folder;
    HWND m_Main = nullptr;
    HWND m_Window = nullptr;
    LobbyDirectory m_Directory;
    CMemberList m_Players;
};

void RunRefresh(benchmark::State& state, int32_t group) {
    // Built anew for each run and outside the timed loop, so neither the window nor the filling
    // counts.
    LobbyBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("the lobby window could not be made");
        return;
    }
    LobbyView view = bench.View(group);
    for (auto _ : state) RefreshLobbyLists(view);
    // One item is one refresh, so the item rate reads as refreshes per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_RefreshRoomOf50GamesAnd500Members(benchmark::State& state) {
    RunRefresh(state, kRoomId);
}
void BM_RefreshLobbyRooms(benchmark::State& state) {
    RunRefresh(state, 0);
}
void BM_RefreshOneGame(benchmark::State& state) {
    // The first game, whose members are joueur0, the view's own user, and joueur1.
    RunRefresh(state, -1);
}

BENCHMARK(BM_RefreshRoomOf50GamesAnd500Members)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshLobbyRooms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshOneGame)->Unit(benchmark::kMicrosecond);

} // namespace
