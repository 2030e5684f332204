// The fixed positions of the move-generation benchmark, shared with the test that keeps their
// moves: seeded self-play with the loaded dictionary (boards of 3 to 90 tiles), each turn one of
// the five best-scoring moves, then a rack of 7 with a blank in every sixth position.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/game_rules.h"

namespace self_play {

constexpr int kPositions = 200;

struct Position {
    uint8_t board[16 * 16] = {}; // rows of 16: 0 empty, 'a'-'z' a tile
    std::string rack;            // '`' a blank
    bool blank = false;
    int tiles = 0;
};

inline std::vector<char> FullBag(const GameRules& rules) {
    std::vector<char> bag;
    for (int code = 0; code < 27; ++code)
        for (int n = 0; n < rules.m_TileCounts[code]; ++n)
            bag.push_back(code ? static_cast<char>('a' + code - 1) : '`');
    return bag;
}

inline char TakeTile(std::vector<char>& bag, std::mt19937& random, bool blankAllowed) {
    for (;;) {
        size_t at = random() % bag.size();
        char tile = bag[at];
        if (tile == '`' && !blankAllowed) continue;
        bag.erase(bag.begin() + static_cast<long>(at));
        return tile;
    }
}

// The positions, on the rules and dictionary set up (fewer than kPositions when games cannot get
// going: no move found at all).
inline std::vector<Position> MakePositions(GameRules& rules) {
    std::vector<Position> positions;
    std::mt19937 random(2026);
    quickBot2usingDawg engine;
    AIProfile profile;
    profile.m_nDictionaryLevel = -1;
    engine.SetProfile(&profile);
    engine.SetRules(&rules);
    for (int game = 0; static_cast<int>(positions.size()) < kPositions && game < 50 * kPositions; ++game) {
        Position p;
        std::vector<char> bag = FullBag(rules);
        int target = 3 + static_cast<int>(random() % 88);
        for (int turn = 0; turn < 60 && p.tiles < target && bag.size() > 14; ++turn) {
            std::string rack;
            for (int i = 0; i < 7; ++i) rack += TakeTile(bag, random, false);
            engine.SetUpPosition16(p.board, rack.c_str(), false, true);
            engine.GenerateStep();
            int count = engine.CandidateCount();
            std::string left = rack;
            if (count > 0) {
                engine.GetCandidateList()->Sort(true);
                const MoveRecord& move = *engine.GetCandidate(static_cast<int>(random() % std::min(count, 5)));
                for (int i = 0; i < move.m_nLength; ++i) {
                    int c = move.m_nDirection == kAcross ? move.m_nColumn + i : move.m_nColumn;
                    int r = move.m_nDirection == kAcross ? move.m_nRow : move.m_nRow + i;
                    if (p.board[r * 16 + c]) continue;
                    p.board[r * 16 + c] = static_cast<uint8_t>(move.m_szWord[i]);
                    ++p.tiles;
                    left.erase(left.find(move.m_szWord[i]), 1);
                }
            }
            bag.insert(bag.end(), left.begin(), left.end());
        }
        if (p.tiles < 3) continue;
        p.blank = positions.size() % 6 == 0;
        for (int i = 0; i < 7; ++i) p.rack += TakeTile(bag, random, false);
        if (p.blank) p.rack[0] = '`';
        positions.push_back(p);
    }
    return positions;
}

} // namespace self_play
