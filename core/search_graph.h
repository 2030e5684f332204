// The word search's compact copy of the word graph. Each state (the root, or the node reached by
// a letter) is one 32-bit word of flags and child letters and the index of its first child: the
// children of a state lie side by side in letter order, so the child for a letter is found by
// counting the lower child letters, and the letters a square may take are tested against a
// state's children in one operation. Rebuilt when the word graph's change count moves.
#pragma once

#include <cstdint>

#include "core/tile_codes.h"
#include "core/word_graph.h"

struct SearchState {
    uint32_t bits;  // bit 0 a word ends here, bits 1-26 the child letters by code, 27-30 the level
    uint32_t first; // the state of the lowest child letter
};
static_assert(sizeof(SearchState) == 8);

constexpr uint32_t kStateEndsWord = 1u;
constexpr uint32_t kStateLetters = 0x7FFFFFEu; // letter codes 1 to 26
constexpr int kStateLevelShift = 27;
// The root state: the words' first letters.
constexpr int kRootState = 0;

// The copy of the current word graph, built on first use and after every change of the graph.
// State kRootState is the root; a state of node i of the graph is i + 1. A sibling list whose
// letters are not in strictly rising order (the loaded files are checked for it) is cut where
// the order breaks.
const SearchState* CurrentSearchGraph();

// Bits set in a word, without a library call where the processor has no instruction for it.
inline int CountBits(uint32_t x) {
#if defined(__POPCNT__) || !(defined(__x86_64__) || defined(__i386__))
    return __builtin_popcount(x);
#else
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((x * 0x01010101u) >> 24);
#endif
}

// What lies within reach below a state, for pruning left parts that can lead to no word: for
// depth d, the letters of the children of every state at most d letters below it (the state
// itself at 0), and the letters two steps below every such state.
// For depth d, also the letter pairs found at the second and third steps below every such state,
// each pair as one of 64 bits (BigramBit), so that several pairs share a bit: a clear bit says
// no such pair is within reach. The three lie side by side, so one look-up reads them all.
constexpr int kReachDepths = 5;
struct StateReach {
    uint32_t letters;
    uint32_t pairs;
    uint64_t bigrams;
};
static_assert(sizeof(StateReach) == 16);
const StateReach* Reach(int depth);
// The letters found just before a letter, or just before a pair of letters, on some path of the
// graph: a square followed by those tiles can take no other letter in any word. By letter code
// (0 to 31), the pair's at first * 32 + second; built with the reach tables (CurrentSearchGraph).
const uint32_t* LettersBefore();
const uint32_t* LettersBeforePair();
inline uint64_t BigramBit(int first, int second) {
    return 1ull << ((first * 27 + second) * 2654435761u >> 26);
}

// The child state of a state for a letter code among its child letters: the first child, then one
// state for each lower child letter. Code built for processors that count bits in one instruction
// asks for it with kInstruction (a search built for both kinds chooses when the program runs).
template <bool kInstruction = false>
inline int ChildState(const SearchState* states, int state, int code) {
    uint32_t lower = states[state].bits & ((1u << code) - 2u);
    int below;
    if constexpr (kInstruction)
        below = __builtin_popcount(lower);
    else
        below = CountBits(lower);
    return static_cast<int>(states[state].first) + below;
}

// Follows length letters (any case) from a state; the state reached, or -1 when they are no path.
inline int WalkStates(const SearchState* states, int state, const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        int code = LetterCode(text[i]);
        if (code < 1 || code > 26 || !(states[state].bits >> code & 1u)) return -1;
        state = ChildState(states, state, code);
    }
    return state;
}

// Levels a word may have for the dictionary level (negative: every level), as bits by level.
inline uint32_t AllowedLevels(int dictionaryLevel) {
    if (dictionaryLevel < 0 || dictionaryLevel >= kMaxWordLevel) return 0xFFFFu;
    return (1u << (dictionaryLevel + 1)) - 1u;
}

// Whether a word ends at a state with a level the mask allows.
inline bool StateAccepts(uint32_t bits, uint32_t allowedLevels) {
    return (bits & allowedLevels >> (bits >> kStateLevelShift & 0xF) & kStateEndsWord) != 0;
}
