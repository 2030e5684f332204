// Game settings: the [Game] section's record shared by the rated-game dialog and the network
// game-creation pages.
#pragma once

#include <cstdint>

// Timing modes.
constexpr int32_t kTimingPerGame = 1;
constexpr int32_t kTimingPerMove = 2;

struct GameSettings {
    int32_t language; // 0 English, 1 French
    int32_t mode;     // 0 classic, 1 Duplicate
    int32_t ratedGame;
    int32_t timedGame;
    int32_t timingMode;
    int32_t turnTime; // ms
    int32_t gameTime; // ms
    int32_t sessionMarker;
};
static_assert(sizeof(GameSettings) == 32);
