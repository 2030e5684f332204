// Benchmark of move generation: GenerateAllMoves with its candidates recorded, over 200 fixed
// positions from seeded self-play with the full English dictionary (boards of 3 to 90 tiles,
// racks of 7 tiles, about one in six holding a blank). Reports the median and mean time per
// position with and without a blank, the moves found, moves per second and the allocations
// made while generating.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/game_rules.h"
#include "core/self_play_positions.h"
#include "core/word_graph.h"
#include "shell/message_box.h"

// Allocations of the whole program, counted so that a generation can show it makes none. The
// replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> s_nAllocations{0};
void* operator new(std::size_t size) {
    s_nAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The standard library's temporary buffers (stable_sort) ask with nothrow: the same heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    s_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

// Board words outside the dictionary would show a box; self-play makes none, and the count
// says so.
static int s_nBoxes = 0;
int ShowMessageBox(const char*, UINT) {
    ++s_nBoxes;
    return IDOK;
}

namespace {

using self_play::kPositions;

// The full English dictionary; LEXADORE_BENCH_LANGUAGE=1 takes the French one instead.
bool LoadEnglish() {
    std::filesystem::path dist = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist";
    SetDictionaryProgramFolder(dist.string().c_str());
    const char* chosen = std::getenv("LEXADORE_BENCH_LANGUAGE");
    int language = chosen && std::atoi(chosen) == kLanguageFrench ? kLanguageFrench : kLanguageEnglish;
    static bool allocated = AllocateWordGraph();
    if (!allocated || !SelectDictionary(language)) return false;
    g_GameRules.SetLetterSet(language);
    g_GameRules.SetBoardLayoutFor(7, true, -1);
    return true;
}

// The measured call, apart from the generations of the self-play (profilers can pick it out).
__attribute__((noinline)) void TimedGeneration(quickBot2usingDawg& engine) {
    engine.GenerateAllMoves();
}

__attribute__((noinline)) int TimedFloorGeneration(quickBot2usingDawg& engine) {
    engine.GenerateAllMoves();
    return engine.m_nWordsFound;
}

void BM_GenerateAllMoves(benchmark::State& state) {
    if (!LoadEnglish()) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    static std::vector<self_play::Position> positions = self_play::MakePositions(g_GameRules);
    if (static_cast<int>(positions.size()) < kPositions) {
        state.SkipWithError("self-play made too few positions");
        return;
    }
    quickBot2usingDawg engine;
    AIProfile profile;
    // LEXADORE_BENCH_LEVEL sets the dictionary level of the measured engine (every word without).
    const char* level = std::getenv("LEXADORE_BENCH_LEVEL");
    profile.m_nDictionaryLevel = level ? std::atoi(level) : -1;
    engine.SetProfile(&profile);
    engine.SetRules(&g_GameRules);

    // LEXADORE_BENCH_DUMP names a file that receives, for each position of the first pass, the
    // words found and every candidate record as stored, so two builds can be compared byte for
    // byte.
    const char* dumpPath = std::getenv("LEXADORE_BENCH_DUMP");
    FILE* dump = dumpPath ? std::fopen(dumpPath, "wb") : nullptr;
    std::vector<double> times[2];
    std::vector<double> byPosition(positions.size()), floor(positions.size());
    long moves = 0;
    long generations = 0;
    long allocations = 0;
    double seconds = 0;
    for (auto _ : state) {
        times[0].clear();
        times[1].clear();
        for (const self_play::Position& p : positions) {
            engine.SetUpPosition16(p.board, p.rack.c_str(), false, false);
            long before = s_nAllocations.load();
            auto start = std::chrono::steady_clock::now();
            TimedGeneration(engine);
            auto end = std::chrono::steady_clock::now();
            allocations += s_nAllocations.load() - before;
            double t = std::chrono::duration<double>(end - start).count();
            times[p.blank ? 1 : 0].push_back(t);
            byPosition[&p - positions.data()] = t;
            seconds += t;
            moves += engine.m_nWordsFound;
            ++generations;
            benchmark::DoNotOptimize(engine.CandidateCount());
            if (dump) {
                std::fprintf(dump, "%d %d\n", engine.m_nWordsFound, engine.CandidateCount());
                uint8_t bytes[kMoveRecordSize];
                for (int i = 0; i < engine.CandidateCount(); ++i) {
                    WriteMoveRecord(*engine.GetCandidate(i), bytes);
                    std::fwrite(bytes, 1, sizeof bytes, dump);
                }
            }
        }
        if (dump) {
            std::fclose(dump);
            dump = nullptr;
        }
        // The fixed floor of a call: each board with a rack of seven Q, which makes about three
        // moves, so that nearly all the time is the set-up of the lines.
        for (const self_play::Position& p : positions) {
            engine.SetUpPosition16(p.board, "qqqqqqq", false, false);
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(TimedFloorGeneration(engine));
            auto end = std::chrono::steady_clock::now();
            floor[&p - positions.data()] = std::chrono::duration<double>(end - start).count();
        }
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double t : v) sum += t;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    state.counters["median_ms_no_blank"] = median(times[0]) * 1e3;
    state.counters["mean_ms_no_blank"] = mean(times[0]) * 1e3;
    state.counters["median_ms_blank"] = median(times[1]) * 1e3;
    state.counters["mean_ms_blank"] = mean(times[1]) * 1e3;
    // The quarter of the positions with the most tiles (blanks or not), from the last pass.
    std::vector<size_t> order(positions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [](size_t a, size_t b) { return positions[a].tiles > positions[b].tiles; });
    std::vector<double> full;
    for (size_t i = 0; i < order.size() / 4; ++i) full.push_back(byPosition[order[i]]);
    state.counters["median_ms_full_quarter"] = median(full) * 1e3;
    state.counters["mean_ms_full_quarter"] = mean(full) * 1e3;
    state.counters["median_ms_floor"] = median(floor) * 1e3;
    state.counters["mean_ms_floor"] = mean(floor) * 1e3;
    state.counters["moves_per_position"] = generations ? static_cast<double>(moves) / generations : 0;
    state.counters["moves_per_second"] = seconds > 0 ? static_cast<double>(moves) / seconds : 0;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["message_boxes"] = s_nBoxes;
}
BENCHMARK(BM_GenerateAllMoves)->Unit(benchmark::kMillisecond);

} // namespace
