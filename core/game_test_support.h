// Shared by the game record's tests: moves made by hand, an application state in a temporary
// folder and a game record registered as the current game.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_tree.h"
#include "core/turn_classic.h"
#include "core/word_graph.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/path_map.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "testing/test_support.h"


namespace game_test {

// The connected user's language, which new game records take: the current user record's (one is
// made for a language other than English when there is none).
// The user record SetTestUserLanguage made, which the fixture frees.
inline UserRecord*& TestUserRecord() {
    static UserRecord* record = nullptr;
    return record;
}

inline void SetTestUserLanguage(int language) {
    if (!GetCurrentUserRecord() && language != 0 && AllocUserRecord()) TestUserRecord() = GetCurrentUserRecord();
    if (UserRecord* user = GetCurrentUserRecord()) user->language = language;
}

// A move of word from (column, row) in a direction with a score, the rest of the record empty.
inline MoveRecord MakeMove(const char* word, int column, int row, int direction, int score = 0) {
    MoveRecord m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    std::strncpy(m.m_szWord, word, kMoveWordSize - 1);
    m.m_nLength = static_cast<uint8_t>(std::strlen(m.m_szWord));
    m.m_nColumn = static_cast<uint8_t>(column);
    m.m_nRow = static_cast<uint8_t>(row);
    m.m_nDirection = static_cast<uint8_t>(direction);
    m.m_nScore = score;
    return m;
}

// Dictionaries are then looked for among the build's, made at set-up from Debian's word lists.
inline void UseBuildDictionaries() {
    SetDictionaryProgramFolder((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist").string().c_str());
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((top / "lexadore").string()).c_str()));
        LxSrand(12345);
        game = new CGame();
        game->m_pMoveTree = CreateMoveTree();
        RegisterGame(game, 1);
        SetCurrentGame(game);
        game->m_nGameType = kGameClassic;
        g_GameRules.SetUp(0, 7);
    }
    void TearDown() override {
        // A record the test replaced was freed by whatever replaced it.
        if (TestUserRecord() && GetCurrentUserRecord() == TestUserRecord()) FreeUserRecord();
        TestUserRecord() = nullptr;
        if (game) {
            // The game screen's players' racks grid goes with the game.
            EndGame(game);
            UnregisterGame(&game->m_Guid);
            FreeMoveTree(game->m_pMoveTree);
            delete game;
        }
        DestroyApplicationState();
    }
    // Tiles in the bag and on the board, by letter code (blanks under code 0).
    void CountBagAndBoard(int32_t* counts) const {
        for (int c = 0; c < kLetterCodes; ++c) counts[c] = game->m_Bag.m_Counts[c];
        for (uint8_t sq : game->m_Board) {
            if (sq >= 'a' && sq <= 'z')
                ++counts[sq & 0x1F];
            else if (sq >= 'A' && sq <= 'Z')
                ++counts[0];
        }
    }
    // Tiles in the bag, on every rack and on the board, by letter code.
    void CountAll(int32_t* counts) const {
        CountBagAndBoard(counts);
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            if (!p) continue;
            for (int k = 0; k < kRackBufferSize && p->m_Rack[k]; ++k)
                if (p->m_Rack[k] != '_') ++counts[p->m_Rack[k] & 0x1F];
        }
    }

    test_support::CTempFolder folder{"lexadore_game"};
    std::filesystem::path top = folder.Path();
    CGame* game = nullptr;
};

// The game fixture with the build's dictionaries, the first one selected.
class BuildDictionaryFixture : public GameFixture {
protected:
    void SetUp() override {
        UseBuildDictionaries();
        GameFixture::SetUp();
        ASSERT_TRUE(SelectDictionary(0));
    }
    void TearDown() override {
        ReleaseDictionary();
        GameFixture::TearDown();
    }
};

} // namespace game_test
