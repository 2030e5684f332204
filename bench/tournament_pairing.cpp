// Benchmark of Swiss pairing: every round of 200 seeded Swiss tournaments of 20 participants
// (17 rounds, random results), and of 21 (a bye each round), each round timed alone, as median
// and slowest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/win32/kernel_sys.h"
#include "players/tournament_pairing.h"

namespace {

constexpr int kTournaments = 200;

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

Tournament MakeSwiss(int n, int rounds) {
    Tournament t;
    t.swiss = 1;
    t.rounds = rounds;
    t.participantCount = n;
    t.pairingsTotal = static_cast<int32_t>(TournamentPairingsTotal(kTournamentStandard, 1, rounds, n));
    for (int i = 0; i < n; ++i)
        t.participants.push_back(MakeTournamentPlayer(("P" + std::to_string(i + 1)).c_str(), i + 1,
                                                      kParticipantComputer, 1000 + LxRand() % 1500));
    SizeTournamentArrays(&t);
    return t;
}

void BM_SwissRounds(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int rounds = n - 3;
    std::vector<double> times;
    int relaxed = 0;
    for (auto _ : state) {
        times.clear();
        relaxed = 0;
        for (int seed = 1; seed <= kTournaments; ++seed) {
            LxSrand(static_cast<unsigned>(seed) * 2654435761u);
            Tournament t = MakeSwiss(n, rounds);
            for (int round = 0; round < rounds; ++round) {
                t.currentRound = t.gamesPlayed / (n / 2);
                const auto start = std::chrono::steady_clock::now();
                const SwissRoundOutcome outcome = PairSwissRound(&t);
                times.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                if (outcome != kSwissRulesKept) ++relaxed;
                for (int b = 0; b < n / 2; ++b) BookPairingResult(&t, round * (n / 2) + b, 1 + LxRand() % 7);
            }
        }
    }
    state.counters["rounds"] = static_cast<double>(times.size());
    state.counters["relaxed_rounds"] = relaxed;
    state.counters["median_ms"] = Percentile(times, 0.5) * 1e3;
    state.counters["max_ms"] = Percentile(times, 1.0) * 1e3;
}
BENCHMARK(BM_SwissRounds)->Arg(20)->Arg(21)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
