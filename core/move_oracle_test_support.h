// Shared by the tests of the word search and of the tools that list its moves: the brute-force
// generator, which tries every dictionary word at every start of every line, keeps it when the
// board and the rack allow it and every perpendicular word is a word, and scores it by the rules.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/engine_test_support.h"
#include "core/game_rules.h"
#include "core/word_graph.h"

namespace engine_test {

// board and the rack allow it, every perpendicular word checked, scored by the rules.

struct Position {
    uint8_t board[15][15] = {}; // 0 empty, 'a'-'z' a tile, 'A'-'Z' a blank
    int rack[27] = {};          // [0] blanks, [1..26] letters
    int rackSize = 7;
    int level = -1;
};

struct OracleWords {
    const WordList* list = nullptr;
    std::vector<uint32_t> masks;
    std::vector<std::array<uint8_t, 27>> counts;
};

inline const OracleWords& Oracle(int language) {
    static OracleWords oracles[2];
    OracleWords& o = oracles[language];
    if (!o.list) {
        o.list = &Words(language);
        for (const std::string& w : o.list->words) {
            std::array<uint8_t, 27> c{};
            uint32_t mask = 0;
            for (char ch : w) {
                ++c[ch & 0x1F];
                mask |= 1u << (ch & 0x1F);
            }
            o.masks.push_back(mask);
            o.counts.push_back(c);
        }
    }
    return o;
}

inline bool Allowed(const WordList& list, const std::string& word, int level) {
    if (!WordGraph::IsWord(word.c_str())) return false;
    if (level < 0) return true;
    auto it = list.level.find(word);
    return it != list.level.end() && it->second <= level;
}

inline std::string Key(const char* word, int column, int row, int direction, int score) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d,%d %c %d", word, column, row, direction ? 'd' : 'a', score);
    return text;
}

// One line of the position in one direction: square i of the line, and of the lines beside it.
struct Line {
    const Position& p;
    int direction; // 0 across (a row), 1 down (a column)
    int line;
    // Square i of the line `offset` lines away; 0 off the board.
    uint8_t At(int i, int offset = 0) const {
        int l = line + offset;
        if (l < 0 || l >= 15 || i < 0 || i >= 15) return 0;
        return direction == 0 ? p.board[l][i] : p.board[i][l];
    }
    int Row(int i) const { return direction == 0 ? line : i; }
    int Column(int i) const { return direction == 0 ? i : line; }
};

inline bool BoardIsEmpty(const Position& p) {
    for (auto& row : p.board)
        for (uint8_t sq : row)
            if (sq) return false;
    return true;
}

// Whether the word can lie from start: free squares at both ends, its letters over the line's
// tiles, at least one tile placed and no more than the rack holds, one of them beside a tile (or
// on the centre of an empty board). placed receives the tiles it places.
inline bool Fits(const Line& l, const std::string& word, int start, bool emptyBoard, int* placed) {
    int length = static_cast<int>(word.size());
    if (l.At(start - 1) || l.At(start + length)) return false;
    bool anchored = false;
    *placed = 0;
    for (int i = 0; i < length; ++i) {
        uint8_t s = l.At(start + i);
        if (s) {
            if ((s | 0x20) != word[i]) return false;
            continue;
        }
        ++*placed;
        int r = l.Row(start + i), c = l.Column(start + i);
        const auto& b = l.p.board;
        bool touches = (r > 0 && b[r - 1][c]) || (r < 14 && b[r + 1][c]) || (c > 0 && b[r][c - 1]) ||
                       (c < 14 && b[r][c + 1]);
        if (touches || (emptyBoard && r == 7 && c == 7)) anchored = true;
    }
    return anchored && *placed > 0 && *placed <= l.p.rackSize;
}

// Whether the rack supplies the tiles the word places, left to right: a real tile while one is
// left, else a blank. cased receives the word as it lies, a blank's letter in upper case.
inline bool Supplies(const Line& l, const std::string& word, int start, std::string* cased) {
    int rack[27];
    std::copy(l.p.rack, l.p.rack + 27, rack);
    *cased = word;
    for (int i = 0; i < static_cast<int>(word.size()); ++i) {
        uint8_t s = l.At(start + i);
        if (s) {
            (*cased)[i] = static_cast<char>(s);
            continue;
        }
        int code = word[i] & 0x1F;
        if (rack[code] > 0) {
            --rack[code];
        } else if (rack[0] > 0) {
            --rack[0];
            (*cased)[i] = static_cast<char>(word[i] & ~0x20);
        } else {
            return false;
        }
    }
    return true;
}

// Whether every perpendicular word through a placed tile is a word by isWord (lower case).
template <typename IsWord>
inline bool CrossWordsAre(const Line& l, const std::string& word, int start, IsWord isWord) {
    for (int i = 0; i < static_cast<int>(word.size()); ++i) {
        int at = start + i;
        if (l.At(at) || (!l.At(at, -1) && !l.At(at, 1))) continue;
        int top = 0;
        while (l.At(at, top - 1)) --top;
        std::string cross;
        for (int k = top; k == 0 || l.At(at, k); ++k)
            cross += k == 0 ? word[i] : static_cast<char>(l.At(at, k) | 0x20);
        if (!isWord(cross)) return false;
    }
    return true;
}

// Whether every perpendicular word through a placed tile is a word of the level.
inline bool CrossWordsAllowed(const Line& l, const WordList& list, const std::string& word, int start) {
    return CrossWordsAre(l, word, start, [&](const std::string& cross) { return Allowed(list, cross, l.p.level); });
}

// The word as supplied, then each of it with a placed blank moved to a placed twin of its letter.
inline std::vector<std::string> BlankVariants(const Line& l, const std::string& cased, int start) {
    std::vector<std::string> variants{cased};
    int length = static_cast<int>(cased.size());
    for (int i = 0; i < length; ++i) {
        if (l.At(start + i) || !(cased[i] >= 'A' && cased[i] <= 'Z')) continue;
        for (int j = 0; j < length; ++j) {
            if (j == i || l.At(start + j) || cased[j] != (cased[i] | 0x20)) continue;
            std::string v = cased;
            v[i] = static_cast<char>(v[i] | 0x20);
            v[j] = static_cast<char>(v[j] & ~0x20);
            variants.push_back(v);
        }
    }
    return variants;
}

// A tile's value: 0 for a blank (upper case).
inline int TileValue(const GameRules& rules, uint8_t tile) {
    return (tile >= 'A' && tile <= 'Z') ? 0 : rules.m_LetterValues[tile & 0x1F];
}

// The score by the rules: letter premiums and word premiums of the squares it covers first, the
// word's letters summed and multiplied, each perpendicular word likewise, 50 for the whole rack.
inline int Score(const Line& l, const GameRules& rules, const std::string& word, int start, int placed) {
    int sum = 0, multiplier = 1, crossTotal = 0;
    for (int i = 0; i < static_cast<int>(word.size()); ++i) {
        int at = start + i;
        int value = TileValue(rules, static_cast<uint8_t>(word[i]));
        if (l.At(at)) {
            sum += value;
            continue;
        }
        int premium = rules.m_Premiums[l.Row(at) * 16 + l.Column(at)];
        int letter = value * (premium == 1 ? 2 : premium == 2 ? 3 : 1);
        int wm = premium == 4 ? 2 : premium == 8 ? 3 : 1;
        sum += letter;
        multiplier *= wm;
        if (l.At(at, -1) || l.At(at, 1)) {
            int crossSum = letter;
            for (int k = -1; l.At(at, k); --k) crossSum += TileValue(rules, l.At(at, k));
            for (int k = 1; l.At(at, k); ++k) crossSum += TileValue(rules, l.At(at, k));
            crossTotal += crossSum * wm;
        }
    }
    return sum * multiplier + crossTotal + (placed == l.p.rackSize ? 50 : 0);
}

// Every move of the position as "word column,row direction score": every dictionary word at
// every start of every line, kept when it fits, the rack supplies it and its cross words are
// words, then scored with each of its blank variants.
inline std::multiset<std::string> BruteForce(int language, const Position& p) {
    const OracleWords& o = Oracle(language);
    std::multiset<std::string> moves;
    bool empty = BoardIsEmpty(p);
    for (int direction = 0; direction < 2; ++direction) {
        for (int line = 0; line < 15; ++line) {
            Line l{p, direction, line};
            // A word needs no more blanks than the letters it lacks among the rack and the line.
            int available[27];
            uint32_t availableMask = 0;
            for (int c = 0; c < 27; ++c) available[c] = p.rack[c];
            for (int i = 0; i < 15; ++i)
                if (l.At(i)) ++available[l.At(i) & 0x1F];
            for (int c = 1; c < 27; ++c)
                if (available[c]) availableMask |= 1u << c;
            int blanks = p.rack[0];
            for (size_t w = 0; w < o.list->words.size(); ++w) {
                if (__builtin_popcount(o.masks[w] & ~availableMask) > blanks) continue;
                int deficit = 0;
                for (int c = 1; c < 27 && deficit <= blanks; ++c)
                    deficit += std::max(0, o.counts[w][c] - available[c]);
                if (deficit > blanks) continue;
                const std::string& word = o.list->words[w];
                if (p.level >= 0 && o.list->levels[w] > p.level) continue;
                int length = static_cast<int>(word.size());
                for (int start = 0; start + length <= 15; ++start) {
                    int placed = 0;
                    std::string cased;
                    if (!Fits(l, word, start, empty, &placed) || !Supplies(l, word, start, &cased) ||
                        !CrossWordsAllowed(l, *o.list, word, start))
                        continue;
                    for (const std::string& v : BlankVariants(l, cased, start))
                        moves.insert(Key(v.c_str(), l.Column(start), l.Row(start), direction,
                                         Score(l, g_GameRules, v, start, placed)));
                }
            }
        }
    }
    return moves;
}

} // namespace engine_test
