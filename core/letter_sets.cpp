// The letter sets: the value, the tile count and the sort key of each letter code.
#include "core/letter_sets.h"

namespace {

constexpr int32_t V = kSortKeyVowel;

// Index 0 is the blank, 1-26 the letters a-z, 27-29 the extra letters of set 2.
constexpr LetterSet kSets[kLetterSets] = {
    // Set 0: English.
    {26,
     {0, 1, 3, 3, 2, 1, 4, 2, 4, 1, 8, 5, 1, 3, 1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10},
     {2, 9, 2, 2, 4, 12, 2, 3, 2, 9, 1, 1, 4, 2, 6, 8, 2, 1, 6, 4, 6, 4, 2, 2, 1, 2, 1},
     {0,  1 | V,  2,  3,  4,  5 | V, 6,  7,      8,  9 | V, 10, 11, 12, 13,
      14, 15 | V, 16, 17, 18, 19,    20, 21 | V, 22, 23,    24, 25, 26}},
    // Set 1: French.
    {26,
     {0, 1, 3, 3, 2, 1, 4, 2, 4, 1, 8, 10, 1, 2, 1, 1, 3, 8, 1, 1, 1, 1, 4, 10, 10, 10, 10},
     {2, 9, 2, 2, 3, 15, 2, 2, 2, 8, 1, 1, 5, 3, 6, 6, 2, 1, 6, 6, 6, 6, 2, 1, 1, 1, 1},
     {0,  1 | V,  2,  3,  4,  5 | V, 6,  7,      8,  9 | V, 10, 11,     12, 13,
      14, 15 | V, 16, 17, 18, 19,    20, 21 | V, 22, 23,    24, 25 | V, 26}},
    // Set 2: three extra letters, sorted after a, o and u.
    {29,
     {0, 1, 3, 4, 1, 1, 4, 2, 2, 1, 6, 4, 2, 3, 1, 2, 4, 10, 1, 1, 1, 1, 6, 3, 8, 10, 3, 6, 8, 6},
     {2, 5, 2, 2, 4, 15, 2, 3, 4, 6, 1, 2, 3, 4, 9, 3, 1, 1, 6, 7, 6, 6, 1, 1, 1, 1, 1, 1, 1, 1},
     {0,      1 | V, 3,  4,  5,  6 | V, 7,      8,  9,  10 | V, 11, 12, 13,    14,     15,
      16 | V, 18,    19, 20, 21, 22,    23 | V, 25, 26, 27,     28, 29, 2 | V, 17 | V, 24 | V}},
    // Set 3: the English counts with other values.
    {26,
     {0, 1, 3, 5, 2, 1, 4, 3, 4, 1, 4, 3, 3, 3, 1, 1, 3, 10, 2, 2, 2, 4, 4, 5, 8, 8, 4},
     {2, 9, 2, 2, 4, 12, 2, 3, 2, 9, 1, 1, 4, 2, 6, 8, 2, 1, 6, 4, 6, 4, 2, 2, 1, 2, 1},
     {0,  1 | V,  2,  3,  4,  5 | V, 6,  7,      8,  9 | V, 10, 11, 12, 13,
      14, 15 | V, 16, 17, 18, 19,    20, 21 | V, 22, 23,    24, 25, 26}},
};

} // namespace

const LetterSet& GetLetterSet(int set) {
    return kSets[set >= 0 && set < kLetterSets ? set : 0];
}
