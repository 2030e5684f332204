// Benchmark: full computer-versus-computer classic games per second, with the default profiles,
// in each language, played by the program's classic turn step on the driven clock.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/computer_game_test_support.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_tree.h"
#include "core/word_graph.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/program_resources.h"
#include "testing/service_doubles.h"
#include "testing/test_support.h"

namespace {

CGame* BenchGame() {
    // The application's folder of the run, in the temporary folder; removed when the program ends.
    static test_support::CTempFolder folder("lexadore_bench");
    static CGame* game = [] {
        std::string top = folder.String();
        // The games show the program's texts, as in the program.
        RegisterProgramResources();
        CreateApplicationStateAt(HostPathToWindows(top + "/lexadore").c_str());
        SetDictionaryProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string().c_str());
        CGame* g = new CGame();
        g->m_pMoveTree = CreateMoveTree();
        RegisterGame(g, 1);
        SetCurrentGame(g);
        return g;
    }();
    return game;
}

// One game, played by the program's classic turn step; the number of words played, or -1 when
// the step failed or the game did not end.
int PlayOneGame(CGame* g, int language, unsigned seed) {
    services::Reset(); // the stand-ins' records would otherwise grow game after game
    LxSrand(seed);
    g->m_nLanguage = language;
    g->m_nGameType = kGameClassic;
    g->m_nHalfBoardSize = 7;
    for (int i = 1; i <= 2; ++i) g->m_pPlayers[i]->m_nKind = kPlayerComputer;
    computer_game::Begin(g);
    int moves = 0;
    computer_game::Play(g, 200, [&](const computer_game::Turn& turn) { moves += turn.word ? 1 : 0; });
    // A computer's last pass leaves its notice open: it goes with its game.
    CloseVisibleModelessBox();
    if (::testing::Test::HasFailure() || g->m_nState == kGamePlaying) return -1;
    return moves;
}

void BM_SelfPlayGame(benchmark::State& state) {
    int language = static_cast<int>(state.range(0));
    CGame* g = BenchGame();
    SelectDictionary(language);
    unsigned seed = 1;
    int64_t moves = 0;
    for (auto _ : state) {
        int played = PlayOneGame(g, language, seed++);
        if (played < 0) {
            state.SkipWithError("a game failed or did not end");
            break;
        }
        moves += played;
    }
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelfPlayGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
