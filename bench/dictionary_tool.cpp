// Benchmarks of the in-game tools: the dictionary tool's searches on the full English and French
// lists (a rack of seven with a blank, a pattern of eight with wildcards) and the mentor's fill
// of all tops on a position of the middle game.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/engine.h"
#include "core/found_words.h"
#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/word_graph.h"
#include "platform/win32/path_map.h"
#include "play/dictionary_tool.h"
#include "play/in_game_tools.h"
#include "shell/app_state.h"
#include "shell/room_record.h"

namespace {

// Measures two tools over one shared set-up: this function selects a language's dictionary and
// matching rules, and must succeed before a search or a game is made. The graph is allocated on
// the first call and kept, while the language can change with every call, as the search benchmark
// runs in English and French. The mentor benchmark also needs an application state and a
// registered current game, which it builds before its loop and takes down afterwards.
bool UseLanguage(int language) {
    static bool allocated = false;
    std::filesystem::path dist = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist";
    SetDictionaryProgramFolder(dist.string().c_str());
    if (!allocated) allocated = AllocateWordGraph();
    if (!SelectDictionary(language)) return false;
    g_GameRules.SetLetterSet(language);
    g_GameRules.SetBoardLayoutFor(7, true, -1);
    return WordGraph::m_nNodes > 0;
}

// range(0): language; range(1): the search (0 pattern, 1 anagram, 2 build, 3 affixes).
void BM_DictionarySearch(benchmark::State& state) {
    int language = static_cast<int>(state.range(0));
    DictionarySearch kind = static_cast<DictionarySearch>(state.range(1));
    if (!UseLanguage(language)) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    // Indexed by the search kind, so the order of the texts must follow the values 0 to 3 of the
    // second argument.
    static const char* const kTexts[] = {"?R??T??S", "AEIRST?", "AEIRST?", "ANT"};
    quickBot2usingDawg engine;
    FoundWordList list;
    int found = 0;
    // The same engine and list serve all passes; the counter shows the count of the last one.
    for (auto _ : state) found = RunDictionarySearch(kind, kTexts[kind], 15, &engine, &list);
    state.counters["words"] = found;
}
BENCHMARK(BM_DictionarySearch)
    ->ArgsProduct({{kLanguageEnglish, kLanguageFrench},
                   {kSearchPattern, kSearchAnagram, kSearchBuild, kSearchAffixes}})
    ->Unit(benchmark::kMillisecond);

// Writes a word without checking bounds or what a cell holds, so crossing words must agree on the
// shared letter. Here "harbor" from column 4 of row 7 and "sorbet" from row 4 of column 7 both put
// a b at cell 7 * 16 + 7 = 119.
void Lay(CGame* game, int column, int row, int direction, const char* word) {
    for (int i = 0; word[i]; ++i)
        game->m_Board[(direction ? row + i : row) * 16 + (direction ? column : column + i)] =
            static_cast<uint8_t>(word[i]);
}

void BM_MentorAllTops(benchmark::State& state) {
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char folder[] = "/tmp/lexadore_bench_mentor_XXXXXX";
    if (!mkdtemp(folder) || !UseLanguage(kLanguageEnglish)) {
        state.SkipWithError("the dictionaries are not built");
        return;
    }
    CreateApplicationStateAt(HostPathToWindows(std::string(folder) + "/lexadore").c_str());
    CGame* game = new CGame();
    memset(&game->m_Guid, 0, sizeof game->m_Guid);
    game->m_nState = kGamePlaying;
    game->m_pPlayers[1]->m_nKind = kPlayerHuman;
    game->m_nPlayerToMove = 1;
    Lay(game, 4, 7, kAcross, "harbor");
    Lay(game, 7, 4, kDown, "sorbet");
    Lay(game, 2, 10, kAcross, "quiet");
    game->m_pPlayers[1]->SetRack("aeinr`s");
    RegisterGame(game, kRoomPlay);
    SetCurrentGame(game);
    for (auto _ : state) {
        // The lists are emptied in every pass, so that each fill starts from nothing; the reset is
        // part of the measured time.
        ResetMentorLists();
        FillMentorMoveList(nullptr, 1);
    }
    // The game leaves the registry while its identifier can still be read, and is deleted after
    // that. The folder goes last, once the application state made over it is destroyed.
    UnregisterGame(&game->m_Guid);
    delete game;
    DestroyApplicationState();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MentorAllTops)->Unit(benchmark::kMillisecond);

} // namespace
