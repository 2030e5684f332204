// Draw probabilities: the chance of drawing given letters from the tile bag.
#pragma once

#include <cstdint>

// The binomial table: C(n, k) for n up to the largest bag and k up to the row width.
constexpr int kBinomialRows = 103;
constexpr int kBinomialColumns = 20;

// Builds the binomial table. Every k up to the row width is filled, whatever the rack size is
// when this runs at start-up, so that later, larger racks still get their probabilities.
void InitDrawProbabilities();
// C(n, k) from the table; 0 outside it.
double Binomial(int n, int k);

// The probability of drawing exactly the needed tiles (counts by letter code) when as many
// tiles as needed are drawn from a bag holding bagCounts and tilesLeft tiles in all.
double DrawProbability(const int32_t* bagCounts, int tilesLeft, const int32_t* needed);
// The probability that a draw of total tiles from the bag holds the needed tiles: the product of
// C(bag count, needed count) over the needed codes, times C(a - b, t - b), over C(a, t), with a
// the tiles left and b the needed total. 0 when a < t or t is above the rack size.
double DrawCountProbability(const int32_t* bagCounts, int tilesLeft, const int32_t* needed, int total);

// The bag copy taken by the last probability call.
const int32_t* LastDrawBagCounts();
int LastDrawTilesLeft();
