// The computer's move choice with an empty bag: the look-ahead decides when the profile asks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/game.h"
#include "core/game_test_support.h"
#include "core/look_ahead.h"
#include "core/player.h"
#include "core/word_graph.h"

namespace {

class ComputerEndGameTest : public game_test::BuildDictionaryFixture {
protected:
    // Two computers with every evaluation flag off, "cat" on the board and the bag empty.
    const char* PlayFirstMove(bool simulate) {
        std::memset(game->m_Bag.m_Counts, 0, sizeof game->m_Bag.m_Counts);
        game->m_Bag.m_nTilesLeft = 0;
        game->m_nPlayerCount = 2;
        std::memset(game->m_Board, 0, sizeof game->m_Board);
        const char* word = "cat";
        for (int i = 0; word[i]; ++i) game->m_Board[7 * 16 + 6 + i] = static_cast<uint8_t>(word[i]);
        const char* racks[3] = {nullptr, "fh", "vvw"};
        for (int i = 1; i <= 2; ++i) {
            AIProfile profile{};
            profile.m_nDictionaryLevel = -1;
            profile.m_nStrength = 1;
            profile.m_bEndGameSimulation = simulate && i == 1;
            game->m_pPlayers[i]->m_nKind = kPlayerComputer;
            game->m_pPlayers[i]->SetProfile(profile);
            game->m_pPlayers[i]->SetRack(racks[i]);
            game->m_pPlayers[i]->m_nTiles = static_cast<int>(std::strlen(racks[i]));
        }
        game->m_nPlayerToMove = 1;
        MoveRecord* move = game->m_pPlayers[1]->PlayComputerMove(nullptr);
        return move ? move->m_szWord : "";
    }
};

// The best-scoring move ("ch", 11) keeps the f; playing "fah" (9) out ends the game and earns
// the opponent's rack twice over, which only the look-ahead sees.
TEST_F(ComputerEndGameTest, LookAheadChoosesThePlayOutOnlyWhenTheProfileAsks) {
    EXPECT_STRNE(PlayFirstMove(false), "fah");
    EXPECT_STREQ(PlayFirstMove(true), "fah");
}

} // namespace
