// Benchmark: writing and reading the saved-game image of a finished game (an opening record,
// fifty moves with comments and a few alternatives).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/move_tree.h"
#include "core/saved_game.h"
#include "core/word_graph.h"
#include "platform/win32/user.h"
#include "players/user_record.h"

namespace {

// Builds the game on the first call and hands back the same pointer afterwards, so the writing and
// reading benchmarks share one game. It is never freed, and a change made to it by one caller
// would be seen by the next.
CGame* FinishedGame() {
    static CGame* game = [] {
        // The bag is filled from the language's dictionary, which the build puts in dist/.
        SetDictionaryProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string().c_str());
        CGame* g = new CGame();
        g->m_nGameType = kGameClassic;
        g->m_Bag.FillAndShuffle(g);
        g->m_pMoveTree = CreateMoveTree();
        for (int n = 0; n < 51; ++n) {
            // A fresh record each pass. For n = 0 it keeps its cleared word, length and score and
            // takes only a comment; n = 1 to 50 are the moves.
            HistoryRecord r;
            ClearHistoryRecord(r);
            if (n > 0) {
                std::snprintf(r.m_Move.m_szWord, sizeof r.m_Move.m_szWord, "word%d", n);
                r.m_Move.m_nLength = static_cast<uint8_t>(std::strlen(r.m_Move.m_szWord));
                r.m_Move.m_nScore = n;
            }
            std::string comment = "a comment on move " + std::to_string(n);
            // The record points into a string local to this pass, so the pointer is good only
            // until the pass ends.
            r.m_pComment = comment.data();
            MoveTreeAppend(g->m_pMoveTree, &r);
            // True for n = 5, 15, 25, 35 and 45. The same record is then added again as an
            // alternative with 100 more points: move 5 scores 5 in one and 105 in the other.
            if (n % 10 == 5) {
                MoveTreeGoPrevious(g->m_pMoveTree);
                r.m_Move.m_nScore += 100;
                MoveTreeAppendAlternative(g->m_pMoveTree, &r);
                MoveTreeGoPrevious(g->m_pMoveTree);
                MoveTreeGoNext(g->m_pMoveTree);
            }
        }
        return g;
    }();
    return game;
}

void BM_WriteSavedGameImage(benchmark::State& state) {
    CGame* game = FinishedGame();
    std::vector<uint8_t> image;
    for (auto _ : state) {
        BuildSavedGameImage(game, &image);
        benchmark::DoNotOptimize(image.data());
    }
    // The image's size is known only once it has been built, so the byte count is worked out after
    // the loop.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_WriteSavedGameImage);

void BM_ReadSavedGameImage(benchmark::State& state) {
    std::vector<uint8_t> image;
    BuildSavedGameImage(FinishedGame(), &image);
    // One target takes every read, and the image is built beforehand, so neither the building nor
    // the target's construction is timed.
    CGame* target = new CGame();
    for (auto _ : state) benchmark::DoNotOptimize(ReadSavedGame(target, image.data(), image.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    FreeMoveTree(target->m_pMoveTree);
    // Cleared before the delete, so that nothing run by it can reach the tree just freed.
    target->m_pMoveTree = nullptr;
    delete target;
}
BENCHMARK(BM_ReadSavedGameImage);

} // namespace
