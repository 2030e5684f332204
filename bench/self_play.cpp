// Benchmark: full computer-versus-computer classic games per second, with the default profiles,
// in each language.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/word_graph.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "players/user_record.h"
#include "shell/app_state.h"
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

// One game; the number of moves played.
int PlayOneGame(CGame* g, int language, unsigned seed) {
    services::Reset(); // the stand-ins' records would otherwise grow game after game
    LxSrand(seed);
    g->m_nLanguage = language;
    g->m_nGameType = kGameClassic;
    g_GameRules.SetUp(language, 7);
    for (int i = 1; i <= 2; ++i) g->m_pPlayers[i]->m_nKind = kPlayerComputer;
    g->StartGame();
    ResetHistory(g);
    RecordPlayedMove(g, nullptr, nullptr);
    int moves = 0;
    for (int turn = 0; g->m_nState == kGamePlaying && turn < 200; ++turn) {
        CPlayer* p = g->CurrentPlayer();
        char text[kComputerMoveTextSize];
        if (p->PlayTopMove(text) == kMoveResultWord) {
            ++moves;
            p->AddMoveScore();
            RecordPlayedMove(g, &p->m_CurrentMove, nullptr);
            p->RefillRack();
            ResetPlayedTurnCounters(g);
            if (p->m_nTiles == 0) g->m_nState = kGameIdle;
        } else {
            RecordPlayedMove(g, nullptr, nullptr);
            g->RegisterPass();
        }
        if (g->m_nState == kGamePlaying) g->SelectNextPlayer(0);
    }
    g->SettleFinalScores();
    return moves;
}

void BM_SelfPlayGame(benchmark::State& state) {
    int language = static_cast<int>(state.range(0));
    CGame* g = BenchGame();
    SelectDictionary(language);
    unsigned seed = 1;
    int64_t moves = 0;
    for (auto _ : state) moves += PlayOneGame(g, language, seed++);
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelfPlayGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
