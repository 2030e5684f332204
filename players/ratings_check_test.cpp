// Ratings mean something: two of the build's personalities 500 points apart play a seeded match
// of twenty classic games with their own computer settings, played by the program's own classic
// turn step, and the stronger one wins it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/computer_game_test_support.h"
#include "core/game_test_support.h"
#include "core/move_history.h"
#include "core/word_graph.h"
#include "platform/win32/kernel_sys.h"
#include "players/personality.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMatchGames = 20;

PersonalityRecord Load(const char* file) {
    const fs::path path = fs::path(LEXADORE_BINARY_DIR) / "dist" / "Data" / "Personalities" / file;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    PersonalityRecord r;
    EXPECT_TRUE(ParsePersonalityImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &r))
        << path;
    return r;
}

class RatingsCheck : public game_test::BuildDictionaryFixture {
protected:
    // One classic game between the two settings, the first to move given; the final totals.
    void PlayGame(const AIProfile& first, const AIProfile& second, int32_t totals[3]) {
        game->m_nLanguage = 0;
        game->m_nGameType = kGameClassic;
        game->m_nSubMode = kSubModeStandard;
        game->m_pPlayers[1]->SetProfile(first);
        game->m_pPlayers[2]->SetProfile(second);
        for (int i = 1; i <= 2; ++i) game->m_pPlayers[i]->m_nKind = kPlayerComputer;
        computer_game::Begin(game);
        computer_game::Play(game, 200);
        ASSERT_NE(game->m_nState, kGamePlaying) << "the game ended";
        for (int i = 1; i <= 2; ++i) totals[i] = game->m_pPlayers[i]->m_nTotal;
    }
};

TEST_F(RatingsCheck, TheStrongerPersonalityWinsASeededMatch) {
    const PersonalityRecord weaker = Load("Perrine.ZVP"), stronger = Load("Ferdinand.ZVP");
    ASSERT_GE(stronger.storedRating - weaker.storedRating, 400);
    int strongerWins = 0, weakerWins = 0, draws = 0;
    long strongerPoints = 0, weakerPoints = 0;
    game->m_nPlayerCount = 2;
    for (int n = 0; n < kMatchGames; ++n) {
        LxSrand(4000u + static_cast<unsigned>(n));
        // Each moves first in every other game.
        const bool strongerFirst = n % 2 == 0;
        int32_t totals[3] = {};
        PlayGame(strongerFirst ? stronger.aiProfile : weaker.aiProfile,
                 strongerFirst ? weaker.aiProfile : stronger.aiProfile, totals);
        ASSERT_FALSE(HasFatalFailure()) << "game " << n;
        const int s = totals[strongerFirst ? 1 : 2], w = totals[strongerFirst ? 2 : 1];
        strongerPoints += s;
        weakerPoints += w;
        strongerWins += s > w;
        weakerWins += w > s;
        draws += s == w;
    }
    std::printf("ratings check: %s (%d) against %s (%d), %d games: %d-%d-%d, average %ld to %ld\n",
                stronger.displayName, stronger.storedRating, weaker.displayName, weaker.storedRating,
                kMatchGames, strongerWins, weakerWins, draws, strongerPoints / kMatchGames,
                weakerPoints / kMatchGames);
    EXPECT_GT(strongerWins, weakerWins);
    EXPECT_GT(strongerPoints, weakerPoints);
}

} // namespace
