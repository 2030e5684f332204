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

// Every move of the position as "word column,row direction score".
inline std::multiset<std::string> BruteForce(int language, const Position& p) {
    const OracleWords& o = Oracle(language);
    const GameRules& rules = g_GameRules;
    std::multiset<std::string> moves;
    bool empty = true;
    for (auto& row : p.board)
        for (uint8_t sq : row)
            if (sq) empty = false;
    for (int direction = 0; direction < 2; ++direction) {
        // sq(line, i): the square i of the line in this direction.
        auto sq = [&](int line, int i) -> uint8_t {
            if (line < 0 || line >= 15 || i < 0 || i >= 15) return 0;
            return direction == 0 ? p.board[line][i] : p.board[i][line];
        };
        for (int line = 0; line < 15; ++line) {
            int available[27];
            uint32_t availableMask = 0;
            for (int c = 0; c < 27; ++c) available[c] = p.rack[c];
            for (int i = 0; i < 15; ++i)
                if (sq(line, i)) ++available[sq(line, i) & 0x1F];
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
                    if (sq(line, start - 1) || sq(line, start + length)) continue;
                    bool fits = true;
                    bool anchored = false;
                    int placed = 0;
                    for (int i = 0; i < length && fits; ++i) {
                        uint8_t s = sq(line, start + i);
                        if (s) {
                            fits = (s | 0x20) == word[i];
                            continue;
                        }
                        ++placed;
                        int r = direction == 0 ? line : start + i;
                        int c = direction == 0 ? start + i : line;
                        bool touches = (r > 0 && p.board[r - 1][c]) || (r < 14 && p.board[r + 1][c]) ||
                                       (c > 0 && p.board[r][c - 1]) || (c < 14 && p.board[r][c + 1]);
                        if (touches || (empty && r == 7 && c == 7)) anchored = true;
                    }
                    if (!fits || !anchored || placed == 0 || placed > p.rackSize) continue;
                    // The rack's tiles, left to right: a real tile while one is left, else a blank.
                    int rack[27];
                    std::copy(p.rack, p.rack + 27, rack);
                    std::string cased = word;
                    bool supplied = true;
                    for (int i = 0; i < length && supplied; ++i) {
                        uint8_t s = sq(line, start + i);
                        if (s) {
                            cased[i] = static_cast<char>(s);
                            continue;
                        }
                        int code = word[i] & 0x1F;
                        if (rack[code] > 0) {
                            --rack[code];
                        } else if (rack[0] > 0) {
                            --rack[0];
                            cased[i] = static_cast<char>(word[i] & ~0x20);
                        } else {
                            supplied = false;
                        }
                    }
                    if (!supplied) continue;
                    // Perpendicular words through each placed tile.
                    bool crossOk = true;
                    for (int i = 0; i < length && crossOk; ++i) {
                        if (sq(line, start + i)) continue;
                        if (!sq(line - 1, start + i) && !sq(line + 1, start + i)) continue;
                        int top = line;
                        while (sq(top - 1, start + i)) --top;
                        std::string cross;
                        for (int l = top; l == line || sq(l, start + i); ++l)
                            cross += l == line ? word[i] : static_cast<char>(sq(l, start + i) | 0x20);
                        crossOk = Allowed(*o.list, cross, p.level);
                    }
                    if (!crossOk) continue;
                    // The word and its blank variants, each scored.
                    std::vector<std::string> variants{cased};
                    for (int i = 0; i < length; ++i) {
                        if (sq(line, start + i) || !(cased[i] >= 'A' && cased[i] <= 'Z')) continue;
                        for (int j = 0; j < length; ++j) {
                            if (j == i || sq(line, start + j) || cased[j] != (cased[i] | 0x20)) continue;
                            std::string v = cased;
                            v[i] = static_cast<char>(v[i] | 0x20);
                            v[j] = static_cast<char>(v[j] & ~0x20);
                            variants.push_back(v);
                        }
                    }
                    for (const std::string& v : variants) {
                        int sum = 0, multiplier = 1, crossTotal = 0;
                        for (int i = 0; i < length; ++i) {
                            int r = direction == 0 ? line : start + i;
                            int c = direction == 0 ? start + i : line;
                            int value = (v[i] >= 'A' && v[i] <= 'Z') ? 0 : rules.m_LetterValues[v[i] & 0x1F];
                            if (sq(line, start + i)) {
                                sum += value;
                                continue;
                            }
                            int premium = rules.m_Premiums[r * 16 + c];
                            int letter = value * (premium == 1 ? 2 : premium == 2 ? 3 : 1);
                            int wm = premium == 4 ? 2 : premium == 8 ? 3 : 1;
                            sum += letter;
                            multiplier *= wm;
                            if (sq(line - 1, start + i) || sq(line + 1, start + i)) {
                                int crossSum = letter;
                                for (int l = line - 1; sq(l, start + i); --l) {
                                    uint8_t t = sq(l, start + i);
                                    crossSum += (t >= 'A' && t <= 'Z') ? 0 : rules.m_LetterValues[t & 0x1F];
                                }
                                for (int l = line + 1; sq(l, start + i); ++l) {
                                    uint8_t t = sq(l, start + i);
                                    crossSum += (t >= 'A' && t <= 'Z') ? 0 : rules.m_LetterValues[t & 0x1F];
                                }
                                crossTotal += crossSum * wm;
                            }
                        }
                        int score = sum * multiplier + crossTotal + (placed == p.rackSize ? 50 : 0);
                        int column = direction == 0 ? start : line;
                        int row = direction == 0 ? line : start;
                        moves.insert(Key(v.c_str(), column, row, direction, score));
                    }
                }
            }
        }
    }
    return moves;
}

} // namespace engine_test
