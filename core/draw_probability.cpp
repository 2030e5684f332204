// Draw probabilities: the binomial table and the hypergeometric draws over the tile bag.
#include "core/draw_probability.h"

#include <cstring>

#include "core/game_rules.h"
#include "core/move_record.h"

// Turns counts by letter code into drawing chances with a table of binomials. Both probability
// calls first keep a copy of the bag they are given, then multiply one binomial per needed letter
// and divide by the ways of drawing from the whole bag. The table and the copy are shared by the
// whole program, so a second call replaces the copy the first one left.
static double s_Binomial[kBinomialRows][kBinomialColumns];
static bool s_bBinomialBuilt = false;
static int32_t s_BagCopy[kLetterCodes];
static int32_t s_nBagCopyTilesLeft = 0;

void InitDrawProbabilities() {
    std::memset(s_Binomial, 0, sizeof s_Binomial);
    for (int n = 0; n < kBinomialRows; ++n) {
        s_Binomial[n][0] = 1.0;
    }
    for (int n = 1; n < kBinomialRows; ++n) {
        // Row n needs row n - 1 complete. Column 0 is already 1, so C(2, 1) = C(1, 0) + C(1, 1) =
        // 2, and places with k above n stay 0.
        for (int k = 1; k < kBinomialColumns; ++k) {
            s_Binomial[n][k] = s_Binomial[n - 1][k - 1] + s_Binomial[n - 1][k];
        }
    }
    s_bBinomialBuilt = true;
}

double Binomial(int n, int k) {
    if (!s_bBinomialBuilt) InitDrawProbabilities();
    if (n < 0 || n >= kBinomialRows || k < 0 || k >= kBinomialColumns) return 0.0;
    return s_Binomial[n][k];
}

static void KeepBagCopy(const int32_t* bagCounts, int tilesLeft) {
    std::memcpy(s_BagCopy, bagCounts, sizeof s_BagCopy);
    s_nBagCopyTilesLeft = tilesLeft;
}

// The draw of exactly the needed tiles: every needed letter's ways, over the ways of drawing
// that many tiles from the whole bag.
double DrawProbability(const int32_t* bagCounts, int tilesLeft, const int32_t* needed) {
    KeepBagCopy(bagCounts, tilesLeft);
    int total = 0;
    double ways = 1.0;
    for (int code = 0; code < kLetterCodes; ++code) {
        if (needed[code] == 0) continue;
        total += needed[code];
        ways *= Binomial(bagCounts[code], needed[code]);
    }
    double all = Binomial(tilesLeft, total);
    if (all <= 0.0) return 0.0;
    return ways / all;
}

double DrawCountProbability(const int32_t* bagCounts, int tilesLeft, const int32_t* needed, int total) {
    // Kept before the tests below, so a refused draw replaces the copy too.
    KeepBagCopy(bagCounts, tilesLeft);
    if (tilesLeft < total || total > g_GameRules.RackSize()) return 0.0;
    int sum = 0;
    double ways = 1.0;
    for (int code = 0; code < kLetterCodes; ++code) {
        if (needed[code] == 0) continue;
        sum += needed[code];
        ways *= Binomial(bagCounts[code], needed[code]);
    }
    if (sum > total) return 0.0;
    double all = Binomial(tilesLeft, total);
    if (all <= 0.0) return 0.0;
    // When sum equals total the middle factor is C(n, 0) = 1, and the result is that of
    // DrawProbability.
    return ways * Binomial(tilesLeft - sum, total - sum) / all;
}

const int32_t* LastDrawBagCounts() {
    return s_BagCopy;
}
int LastDrawTilesLeft() {
    return s_nBagCopyTilesLeft;
}
