// Shared by the engine's tests: the real dictionaries of the build, the rules of a standard game,
// boards in rows of 16 and an engine that hands over every move it finds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine.h"
#include "core/game_rules.h"
#include "core/word_graph.h"

namespace engine_test {

// The words of the loaded dictionary in lower case, with their levels.
struct WordList {
    std::vector<std::string> words;
    std::vector<int> levels;
    std::unordered_map<std::string, int> level;
};

inline WordList*& CollectingList() {
    static WordList* list = nullptr;
    return list;
}

inline void CollectWord(const char* word, WordNode* node) {
    std::string lower(word);
    for (char& ch : lower) ch = static_cast<char>(ch | 0x20);
    WordList* list = CollectingList();
    list->words.push_back(lower);
    list->levels.push_back(NodeLevel(*node));
    list->level.emplace(lower, NodeLevel(*node));
}

// Loads a language's dictionary of the build and sets the rules of a standard 15 x 15 game.
inline bool LoadLanguage(int language) {
    static bool allocated = false;
    std::filesystem::path dist = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist";
    SetDictionaryProgramFolder(dist.string().c_str());
    if (!allocated) allocated = AllocateWordGraph();
    if (!SelectDictionary(language)) return false;
    g_GameRules.SetLetterSet(language);
    g_GameRules.SetBoardLayoutFor(7, true, -1);
    return WordGraph::m_nNodes > 0;
}

// The words of a language's dictionary (loads it).
inline const WordList& Words(int language) {
    static WordList lists[2];
    WordList& list = lists[language];
    if (list.words.empty() && LoadLanguage(language)) {
        CollectingList() = &list;
        ClearWordCallbacks();
        RegisterWordCallback(CollectWord);
        char prefix[kWordBufferSize] = "";
        EnumerateWords(prefix, nullptr, 0, kMaxWordLetters);
        ClearWordCallbacks();
    }
    return list;
}

// A board in rows of 16 with words written on it.
struct Board {
    uint8_t cells[16 * 16] = {};
    // Writes text from (column, row) in a direction; '.' leaves a square as it is.
    void Put(int column, int row, int direction, const char* text) {
        for (int i = 0; text[i]; ++i) {
            if (text[i] == '.') continue;
            int c = direction == kAcross ? column + i : column;
            int r = direction == kAcross ? row : row + i;
            cells[r * 16 + c] = static_cast<uint8_t>(text[i]);
        }
    }
    // The same squares in rows of 15 + 1, as the game record keeps them.
    std::vector<uint8_t> Rows16() const { return std::vector<uint8_t>(cells, cells + sizeof cells); }
};

// An engine whose every added candidate is handed to the test and the list emptied again, so
// that no move is lost to the list's 500 places.
class CollectingEngine : public quickBot2usingDawg {
public:
    CollectingEngine() {
        SetProfile(&profile);
        SetRules(&g_GameRules);
        profile.m_nDictionaryLevel = -1;
    }
    void EvaluateCandidate(MoveRecord* move, const int32_t* leave) override {
        CBotEngine::EvaluateCandidate(move, leave);
        if (collectAll) {
            found.push_back(*move);
            m_Candidates.SetCount(0);
        }
    }
    // Sets up the position (board in rows of 16, rack string) and generates every move.
    std::vector<MoveRecord> Generate(const uint8_t* board, const char* rack) {
        found.clear();
        collectAll = true;
        SetUpPosition16(board, rack, false, false);
        GenerateStep();
        collectAll = false;
        return found;
    }

    AIProfile profile;
    bool collectAll = false;
    std::vector<MoveRecord> found;
};

} // namespace engine_test

#include "core/game.h"
#include "core/game_registry.h"
#include "core/player.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "testing/test_support.h"

namespace engine_test {

// A current game for the search to read, registered in an application state made in a
// temporary folder; the record's fields that the search reads start as a standard game's.
class CurrentGame {
public:
    CurrentGame() {
        std::string module = HostPathToWindows((m_Folder / "lexadore").string());
        m_bApp = CreateApplicationStateAt(module.c_str());
        game = new CGame();
        std::memset(&game->m_Guid, 0, sizeof game->m_Guid);
        game->m_nGameType = kGameClassic;
        game->m_nPlayerToMove = 1;
        game->m_pPlayers[1]->m_nKind = kPlayerComputer;
        RegisterGame(game, 1);
        // A new game sets the rules and the dictionary up for the user's language; the tests
        // work on the English standard game.
        LoadLanguage(kLanguageEnglish);
    }
    ~CurrentGame() {
        UnregisterGame(&game->m_Guid);
        delete game;
        if (m_bApp) DestroyApplicationState();
        LoadLanguage(kLanguageEnglish);
    }
    CPlayer& Player() { return *game->m_pPlayers[1]; }
    bool Ready() const { return m_bApp && GetCurrentGame() == game; }

    CGame* game;

private:
    test_support::CTempFolder m_Folder{"lexadore_engine"};
    bool m_bApp = false;
};

} // namespace engine_test
