// Benchmarks of the word graph: loading each language's files and IsWord over the whole list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/word_graph.h"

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
