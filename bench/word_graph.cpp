// Benchmarks of the word graph: loading each language's files, the time from a load to the first
// move found (the search's own tables included), and IsWord over the whole list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/game_rules.h"
#include "core/word_graph.h"
#include "shell/message_box.h"

// The search checks the board's words and would show a box for an unknown one; the empty board
// has none, and the benchmark links no message boxes.
int ShowMessageBox(const char*, UINT) {
    return IDOK;
}

namespace {

std::vector<std::string> s_Words;
void Collect(const char* word, WordNode*) {
    s_Words.push_back(word);
}

bool UseDistFolder() {
    std::filesystem::path dist = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist";
    SetDictionaryProgramFolder(dist.string().c_str());
    return std::filesystem::exists(dist / "lexadoreData" / "Dictionaries" / "englishlexicon.daw");
}

void BM_LoadDictionary(benchmark::State& state) {
    int language = static_cast<int>(state.range(0));
    if (!UseDistFolder()) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    AllocateWordGraph();
    for (auto _ : state) {
        bool loaded = SelectDictionary(language);
        ReleaseDictionary();
        if (!loaded) {
            state.SkipWithError("the dictionary did not load");
            break;
        }
    }
    FreeWordGraph();
}
BENCHMARK(BM_LoadDictionary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A load, then the first search of an opening rack on the empty board: load_ms is the load
// alone, ready_ms the time after it until the first move is found.
void BM_ReadyForFirstMove(benchmark::State& state) {
    int language = static_cast<int>(state.range(0));
    if (!UseDistFolder()) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    AllocateWordGraph();
    g_GameRules.SetLetterSet(language);
    g_GameRules.SetBoardLayoutFor(7, true, -1);
    uint8_t board[16 * 16] = {};
    double load = 0, ready = 0;
    long found = 0;
    for (auto _ : state) {
        quickBot2usingDawg engine;
        AIProfile profile;
        profile.m_nDictionaryLevel = -1;
        engine.SetProfile(&profile);
        engine.SetRules(&g_GameRules);
        auto start = std::chrono::steady_clock::now();
        bool loaded = SelectDictionary(language);
        auto loadedAt = std::chrono::steady_clock::now();
        engine.SetUpPosition16(board, "retains", false, false);
        engine.GenerateAllMoves();
        auto readyAt = std::chrono::steady_clock::now();
        found += engine.m_nWordsFound;
        ReleaseDictionary();
        if (!loaded) {
            state.SkipWithError("the dictionary did not load");
            break;
        }
        load += std::chrono::duration<double>(loadedAt - start).count();
        ready += std::chrono::duration<double>(readyAt - loadedAt).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = n > 0 ? load / n * 1e3 : 0;
    state.counters["ready_ms"] = n > 0 ? ready / n * 1e3 : 0;
    state.counters["moves"] = n > 0 ? static_cast<double>(found) / n : 0;
    FreeWordGraph();
}
BENCHMARK(BM_ReadyForFirstMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_IsWord(benchmark::State& state) {
    int language = static_cast<int>(state.range(0));
    if (!UseDistFolder() || !SelectDictionary(language)) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    s_Words.clear();
    ClearWordCallbacks();
    RegisterWordCallback(Collect);
    char prefix[kWordBufferSize] = "";
    EnumerateWords(prefix, nullptr, 0, kMaxWordLetters);
    ClearWordCallbacks();
    size_t found = 0;
    for (auto _ : state) {
        for (const std::string& w : s_Words) {
            found += WordGraph::IsWord(w.c_str());
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s_Words.size()));
    ReleaseDictionary();
    FreeWordGraph();
}
BENCHMARK(BM_IsWord)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
