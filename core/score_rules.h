// The scoring rule in the pieces every scorer of the engine is built from, the fast search's
// running sums included: a tile's value, the factors of a square's premium, what a placed tile
// adds to the main word and to the cross word through it, and the move's total.
#pragma once

#include <cstdint>

#include "core/game_rules.h"
#include "core/tile_codes.h"

// A letter's value on the board or in a word, from a table of values by letter code: 0 for a
// blank.
inline int TileValue(const int32_t (&values)[kLetterSetSize], int letter) {
    return IsBlankTile(letter) ? 0 : values[LetterCode(letter)];
}

// The factors a square's premium gives the tile placed on it and the words through it. A
// premium under a tile already on the board counts no more.
constexpr int LetterFactorOf(uint8_t premium) {
    return (premium & kPremiumDoubleLetter ? 2 : 1) * (premium & kPremiumTripleLetter ? 3 : 1);
}
constexpr int WordFactorOf(uint8_t premium) {
    return (premium & kPremiumDoubleWord ? 2 : 1) * (premium & kPremiumTripleWord ? 3 : 1);
}

// A placed tile adds its value by the letter factor to the main word's letters, and its square's
// word factor multiplies the main word.
constexpr int PlacedTileScore(int value, int letterFactor) {
    return value * letterFactor;
}
// The cross word through a placed tile: the tiles of it already on the board and the placed tile,
// by the square's word factor.
constexpr int CrossWordScore(int boardTiles, int placedScore, int wordFactor) {
    return (boardTiles + placedScore) * wordFactor;
}
// A move: the main word's letters by its word factor, then the cross words and the bonus.
constexpr int MoveScore(int letters, int wordFactor, int crossWords, int bonus) {
    return letters * wordFactor + crossWords + bonus;
}
// The bonus of a move that places `placed` tiles: kBingoBonus when they are the whole rack.
constexpr int WholeRackBonus(int placed, int rackSize) {
    return placed == rackSize ? kBingoBonus : 0;
}
