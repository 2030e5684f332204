// The candidate list: the 500 best-scoring moves a generation keeps, their sort and choice.
#pragma once

#include <cstdint>

#include "core/move_record.h"

class CGame;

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
    // The record a move of this score takes, its score and place in the list set, for the caller
    // to write the rest; none when the list is full and no entry scores below it. As Add, without
    // the sub-mode's filter (for searches that run in no filtering sub-mode).
    MoveRecord* Enter(int score);
    // Whether Add would find room for a move of this score (the sub-mode's filter apart), so
    // that a move is written out only when it can enter.
    bool Takes(int score) {
        if (m_nCount < kMaxCandidates) return true;
        if (!m_bHeapValid) BuildHeap();
        return m_Moves[HeapPlace(m_HeapKeys[0])].m_nScore < score;
    }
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

    // The game whose sub-mode Add reads, instead of the current game (the engine sets it for
    // the length of a generation, when the game cannot change); none to read the current game.
    void UseGame(const CGame* game) {
        m_pGame = game;
        m_bGameGiven = true;
    }
    void UseCurrentGame() { m_bGameGiven = false; }

private:
    // Once the list is full: a binary min-heap of the places keyed by score, then place (both in
    // one number), so that its top is the first of the lowest-scoring entries; valid while
    // m_bHeapValid.
    int64_t m_HeapKeys[kMaxCandidates + 1]; // the last a key above all, so every place has two children
    bool m_bHeapValid;
    const CGame* m_pGame;
    bool m_bGameGiven;
    void BuildHeap();
    void SiftDown(int at);
    static int64_t HeapKey(int score, int place) { return static_cast<int64_t>(score) * 65536 + place; }
    static int HeapPlace(int64_t key) { return static_cast<int>(key & 0xFFFF); }
};
