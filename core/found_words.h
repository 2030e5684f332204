// The found-word list: the words of the dictionary searches (anagrams, sub-anagrams, patterns)
// with their lengths and containing counts, sorted for display.
#pragma once

#include <cstdint>

#include "core/word_graph.h"

constexpr int kMaxFoundWords = 5000;

// Modes of a dictionary search, as the list keeps them.
constexpr int kFindPattern = 0;
constexpr int kFindPatternTable = 1;
constexpr int kFindAnagram = 2;
constexpr int kFindSubAnagram = 3;
constexpr int kFindCountOnly = 4;

// Sort keys.
constexpr int kSortByWord = 0;
constexpr int kSortByLength = 1;
constexpr int kSortByContaining = 2;

struct FoundWord {
    int32_t m_nLength;
    char m_szWord[kWordBufferSize];
    int32_t m_nContaining; // other dictionary words that contain it
};

class FoundWordList {
public:
    FoundWordList();
    ~FoundWordList();
    FoundWordList(const FoundWordList&) = delete;
    FoundWordList& operator=(const FoundWordList&) = delete;

    void Free();
    void Clear() {
        m_nCount = 0;
        m_nStored = 0;
    }
    // Stores the word with its length and containing count (of the end node's group); in the
    // count-only mode only counts. Beyond kMaxFoundWords a word is dropped.
    void Add(const char* word, const WordNode* endNode);
    // The word of entry n, none when n is not below the count or the entry was only counted.
    const char* WordAt(int n) const;
    const FoundWord* EntryAt(int n) const;
    // Sorts entries from..to (inclusive; to = 0 the last entry) by the key.
    void Sort(int key, int from, int to);
    int Count() const { return m_nCount; }

    FoundWord** m_pEntries; // references into the storage; sorting reorders these only
    int16_t m_nMode;
    int32_t m_nCount;
    double m_fProbabilityFull;
    double m_fProbabilityBag;
    FoundWord* m_pStorage;

private:
    int32_t m_nStored; // entries that hold a word (the count-only mode stores none)
    int Partition(int key, int lo, int hi);
    void QuickSort(int key, int lo, int hi);
};
