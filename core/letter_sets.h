// The letter sets of the languages: per letter code (0 the blank, 1-26 'a'-'z', 27-29 the extra
// letters of set 2) its value, its number of tiles and its sort key. Data only, so the tools that
// draw tile pictures share it with the game.
#pragma once

#include <cstdint>

#include "core/game_rules.h"

struct LetterSet {
    int32_t letterCount;
    int32_t values[kLetterSetSize];
    int32_t counts[kLetterSetSize];
    int32_t sortKeys[kLetterSetSize];
};

// Set 0 English, 1 French, 2 a set of three extra letters, 3 the English counts with other
// values; an unknown set gives set 0.
const LetterSet& GetLetterSet(int set);
