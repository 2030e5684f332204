// The candidate list: the 500 best-scoring moves a generation keeps, their sort and choice.
#pragma once

#include <cstdint>

#include "core/move_record.h"

constexpr int kMaxCandidates = 500;

class CandidateList {
public:
    CandidateList();

    void Clear();
    // Adds a move (word, score, packed position, and when given the 32-entry used-letters and
    // leave tables); returns the record written, or none when the move is refused: outside the
    // top-left across place in the Anagram and Conundrum sub-modes, or, with the list full, when
    // no entry scores below it (the first of the lowest-scoring entries is replaced otherwise).
    MoveRecord* Add(const char* word, int score, uint32_t position, const int32_t* used,
                    const int32_t* leave);
    // Sorts into descending order, keeping equal keys in arrival order: by score when byScore is
    // set, else by the evaluation truncated toward zero. Returns the count.
    int Sort(bool byScore);
    MoveRecord* Get(int index);
    // The candidate at place n - 1 (n clamped to the count, then raised to 1), when its
    // evaluation is at least 0.001.
    MoveRecord* NthBest(int n);
    int Count() const { return m_nCount; }
    void SetCount(int count);

    MoveRecord m_Moves[kMaxCandidates];
    int32_t m_nCount;

private:
    // The scores of the records, side by side, so the full list's lowest score is found with a
    // short scan; the lowest score held and its first place, valid while m_bLowestKnown.
    int32_t m_Scores[kMaxCandidates];
    int32_t m_nLowestScore;
    int32_t m_nLowestIndex;
    bool m_bLowestKnown;
    void FindLowest();
};
