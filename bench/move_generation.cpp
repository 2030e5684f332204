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

constexpr int kPositions = 200;

struct BenchPosition {
    uint8_t board[16 * 16] = {};
    std::string rack;
    bool blank = false;
    int tiles = 0;
};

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

std::vector<char> FullBag() {
    std::vector<char> bag;
    for (int code = 0; code < 27; ++code)
        for (int n = 0; n < g_GameRules.m_TileCounts[code]; ++n)
            bag.push_back(code ? static_cast<char>('a' + code - 1) : '`');
    return bag;
}

char TakeTile(std::vector<char>& bag, std::mt19937& random, bool blankAllowed) {
    for (;;) {
        size_t at = random() % bag.size();
        char tile = bag[at];
        if (tile == '`' && !blankAllowed) continue;
        bag.erase(bag.begin() + static_cast<long>(at));
        return tile;
    }
}

// Self-play: each turn one of the five best-scoring moves, until the board holds the target
// number of tiles; then a rack of 7, with a blank in every sixth position.
std::vector<BenchPosition> MakePositions() {
    std::vector<BenchPosition> positions;
    std::mt19937 random(2026);
    quickBot2usingDawg engine;
    AIProfile profile;
    profile.m_nDictionaryLevel = -1;
    engine.SetProfile(&profile);
    engine.SetRules(&g_GameRules);
    // Games that cannot get going (no move found at all) are given up after a bounded number.
    for (int game = 0; static_cast<int>(positions.size()) < kPositions && game < 50 * kPositions; ++game) {
        BenchPosition p;
        std::vector<char> bag = FullBag();
        int target = 3 + static_cast<int>(random() % 88);
        for (int turn = 0; turn < 60 && p.tiles < target && bag.size() > 14; ++turn) {
            std::string rack;
            for (int i = 0; i < 7; ++i) rack += TakeTile(bag, random, false);
            engine.SetUpPosition16(p.board, rack.c_str(), false, true);
            engine.GenerateStep();
            int count = engine.CandidateCount();
            std::string left = rack;
            if (count > 0) {
                engine.GetCandidateList()->Sort(true);
                const MoveRecord& move =
                    *engine.GetCandidate(static_cast<int>(random() % std::min(count, 5)));
                for (int i = 0; i < move.m_nLength; ++i) {
                    int c = move.m_nDirection == kAcross ? move.m_nColumn + i : move.m_nColumn;
                    int r = move.m_nDirection == kAcross ? move.m_nRow : move.m_nRow + i;
                    if (p.board[r * 16 + c]) continue;
                    p.board[r * 16 + c] = static_cast<uint8_t>(move.m_szWord[i]);
                    ++p.tiles;
                    left.erase(left.find(move.m_szWord[i]), 1);
                }
            }
            bag.insert(bag.end(), left.begin(), left.end());
        }
        if (p.tiles < 3) continue;
        p.blank = positions.size() % 6 == 0;
        for (int i = 0; i < 7; ++i) p.rack += TakeTile(bag, random, false);
        if (p.blank) p.rack[0] = '`';
        positions.push_back(p);
    }
    return positions;
}

// The measured call, apart from the generations of the self-play (profilers can pick it out).
__attribute__((noinline)) void TimedGeneration(quickBot2usingDawg& engine) {
    engine.GenerateAllMoves();
}

void BM_GenerateAllMoves(benchmark::State& state) {
    if (!LoadEnglish()) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    static std::vector<BenchPosition> positions = MakePositions();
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
    long moves = 0;
    long generations = 0;
    long allocations = 0;
    double seconds = 0;
    for (auto _ : state) {
        times[0].clear();
        times[1].clear();
        for (const BenchPosition& p : positions) {
            engine.SetUpPosition16(p.board, p.rack.c_str(), false, false);
            long before = s_nAllocations.load();
            auto start = std::chrono::steady_clock::now();
            TimedGeneration(engine);
            auto end = std::chrono::steady_clock::now();
            allocations += s_nAllocations.load() - before;
            double t = std::chrono::duration<double>(end - start).count();
            times[p.blank ? 1 : 0].push_back(t);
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
    state.counters["moves_per_position"] = generations ? static_cast<double>(moves) / generations : 0;
    state.counters["moves_per_second"] = seconds > 0 ? static_cast<double>(moves) / seconds : 0;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["message_boxes"] = s_nBoxes;
}
BENCHMARK(BM_GenerateAllMoves)->Unit(benchmark::kMillisecond);

} // namespace
