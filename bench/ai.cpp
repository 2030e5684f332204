// Benchmark of the computer player: one full decision (set-up, generation, evaluation with every
// profile flag on, decision) over 200 midgame positions of seeded self-play, as median and 95th
// percentile; and the end-game look-ahead over 50 positions with the bag empty (both racks known).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/game_rules.h"
#include "core/look_ahead.h"
#include "core/word_graph.h"

namespace {

// Times the computer player on positions that are prepared before any clock starts. LoadEnglish
// selects the dictionary and fills g_GameRules, which both the self-play and the measured engines
// read, so it must succeed before MakePositions runs. MakePositions plays seeded games and keeps
// each final board with its rack or racks. Each benchmark takes its own clock readings per
// position, and Percentile reduces them to the reported counters.
constexpr int kDecisionPositions = 200;
constexpr int kEndGamePositions = 50;

struct Position {
    uint8_t board[16 * 16] = {};
    std::string rack;
    std::string opponentRack; // end-game positions: the rest of the tiles
};

// The graph is allocated once per process through the static, and a failed allocation is not
// retried. The dictionary and the rules are set again on each call, since both benchmarks come
// through here.
bool LoadEnglish() {
    std::filesystem::path dist = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist";
    SetDictionaryProgramFolder(dist.string().c_str());
    static bool allocated = AllocateWordGraph();
    if (!allocated || !SelectDictionary(kLanguageEnglish)) return false;
    g_GameRules.SetLetterSet(kLanguageEnglish);
    g_GameRules.SetBoardLayoutFor(7, true, -1);
    return true;
}

// Takes tiles out of the bag without replacement, so the caller's bag shrinks. The result is
// shorter than n once the bag runs out, and empty for an empty bag. Taking the raw generator value
// modulo the bag size, not a library distribution, gives the same draws for a seed on every
// standard library.
std::string Draw(std::vector<char>& bag, std::mt19937& random, size_t n) {
    std::string rack;
    while (rack.size() < n && !bag.empty()) {
        size_t at = random() % bag.size();
        rack += bag[at];
        bag.erase(bag.begin() + static_cast<long>(at));
    }
    return rack;
}

// Seeded self-play of the top-scoring move until the board holds target tiles (midgame) or the
// bag runs out (end game: the two racks then hold every unseen tile).
std::vector<Position> MakePositions(int count, bool endGame) {
    // May return fewer than count positions: games that end unsuitably are dropped, and the
    // attempts stop at 20 per wanted position, for example 1000 games for 50 positions.
    std::vector<Position> positions;
    std::mt19937 random(endGame ? 77 : 2026);
    quickBot2usingDawg engine;
    AIProfile profile;
    profile.m_nDictionaryLevel = -1;
    engine.SetProfile(&profile);
    engine.SetRules(&g_GameRules);
    for (int game = 0; static_cast<int>(positions.size()) < count && game < 20 * count; ++game) {
        Position p;
        std::vector<char> bag;
        for (int code = 0; code < 27; ++code)
            for (int n = 0; n < g_GameRules.m_TileCounts[code]; ++n)
                bag.push_back(code ? static_cast<char>('a' + code - 1) : '`');
        int tiles = 0;
        // A midgame target lies between 20 and 69 tiles. The end-game target of 1000 cannot be
        // reached in 60 turns of at most seven tiles, so there the bag, a lack of moves or the
        // turn limit ends the game.
        int target = endGame ? 1000 : 20 + static_cast<int>(random() % 50);
        std::string rack = Draw(bag, random, 7);
        // With more than seven tiles in the bag before a move, the refill after it always
        // completes the rack and leaves at least one tile. From a bag of 9, a move of five tiles
        // leaves 4, and these become the opponent's rack.
        for (int turn = 0; turn < 60 && tiles < target && bag.size() > 7; ++turn) {
            engine.SetUpPosition16(p.board, rack.c_str(), false, true);
            engine.GenerateStep();
            if (engine.CandidateCount() == 0) break;
            // The sort has to come before candidate 0 is read, as that entry is taken for the
            // top-scoring move.
            engine.GetCandidateList()->Sort(true);
            const MoveRecord& move = *engine.GetCandidate(0);
            // Only the tiles the move takes from the rack are removed, one copy for each placed
            // tile, so duplicates of a letter stay. The list ends at a zero or at kMovePlacedSize.
            for (int i = 0; i < kMovePlacedSize && move.m_Placed[i]; ++i) {
                size_t at = rack.find(move.m_Placed[i]);
                if (at != std::string::npos) rack.erase(at, 1);
            }
            for (int i = 0; i < move.m_nLength; ++i) {
                int c = move.m_nDirection == kAcross ? move.m_nColumn + i : move.m_nColumn;
                int r = move.m_nDirection == kAcross ? move.m_nRow : move.m_nRow + i;
                // The word also runs over letters already on the board. Those cells are kept and
                // not counted, so tiles grows by the newly filled cells only. Rows are 16 apart:
                // row 7, column 6 is cell 118.
                if (!p.board[r * 16 + c]) {
                    p.board[r * 16 + c] = static_cast<uint8_t>(move.m_szWord[i]);
                    ++tiles;
                }
            }
            rack += Draw(bag, random, 7 - rack.size());
        }
        if (tiles < 10) continue;
        p.rack = rack;
        if (endGame) {
            // More than seven tiles left means that the game stopped for want of a move or at the
            // turn limit, and the rest would not fit on one rack.
            if (bag.size() > 7) continue;
            p.opponentRack = Draw(bag, random, bag.size());
            if (p.opponentRack.empty()) continue;
        }
        positions.push_back(p);
    }
    return positions;
}

// Sorts its own copy, so the caller's order is kept. The index is q times the count, held to the
// last element: of 50 times, 0.5 reads index 25, and 1.0 gives 50, which becomes 49, the maximum.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_ComputerDecision(benchmark::State& state) {
    if (!LoadEnglish()) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    // Static, so the self-play is done once even if the benchmark function is called again.
    static std::vector<Position> positions = MakePositions(kDecisionPositions, false);
    quickBot2usingDawg engine;
    AIProfile profile;
    profile.m_nDictionaryLevel = -1;
    profile.m_bRackLeave = profile.m_bRackBalance = profile.m_bBlocking = profile.m_bOpenness = 1;
    profile.m_bTileChanging = profile.m_bEndGame = 1;
    engine.SetProfile(&profile);
    engine.SetRules(&g_GameRules);
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (const Position& p : positions) {
            auto start = std::chrono::steady_clock::now();
            engine.SetUpPosition16(p.board, p.rack.c_str(), false, false);
            // Generation is done in steps, and the clock runs until the last step reports that
            // nothing is left.
            while (engine.GenerateStep()) {
            }
            int decision = engine.Decide();
            // The best move is fetched only for decision 2; any other decision is timed without
            // that call.
            MoveRecord* best = decision == 2 ? engine.BestMove(false) : nullptr;
            benchmark::DoNotOptimize(best);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["median_ms"] = Percentile(times, 0.5) * 1e3;
    state.counters["p95_ms"] = Percentile(times, 0.95) * 1e3;
}
BENCHMARK(BM_ComputerDecision)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EndGameLookAhead(benchmark::State& state) {
    if (!LoadEnglish()) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    static std::vector<Position> positions = MakePositions(kEndGamePositions, true);
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (const Position& p : positions) {
            // Fresh players for each position, set up before the clock starts, so nothing carries
            // over from one position to the next.
            CPlayer mover(1), opponent(2);
            AIProfile profile;
            profile.m_nDictionaryLevel = -1;
            profile.m_bRackLeave = profile.m_bEndGame = 1;
            mover.SetProfile(profile);
            opponent.SetProfile(profile);
            mover.SetRack(p.rack.c_str());
            opponent.SetRack(p.opponentRack.c_str());
            auto start = std::chrono::steady_clock::now();
            int status = 0;
            // The measured time covers the mover's own search as well as the two-player look-ahead
            // after it.
            mover.FindBestMove(p.board, &status);
            MoveRecord result{};
            g_LookAheadTree.SearchPlayers(mover, opponent, p.board, &result);
            benchmark::DoNotOptimize(result);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["median_ms"] = Percentile(times, 0.5) * 1e3;
    state.counters["max_ms"] = Percentile(times, 1.0) * 1e3;
}
BENCHMARK(BM_EndGameLookAhead)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
