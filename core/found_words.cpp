// The found-word list: storage, adding and the display sorts.
#include "core/found_words.h"

#include <cstring>

// Keeps the results of one search in a fixed block of entries, reached through an array of
// pointers. Add fills the next entry through that array, the readers go by position in it, and the
// sort moves only pointers. Every step keeps the array a permutation of the block, so a list
// cleared after a sort can be filled again at once. After Free the array is null, which Add,
// EntryAt and Sort each test.
FoundWordList::FoundWordList()
    : m_nMode(0), m_nCount(0), m_fProbabilityFull(0.0), m_fProbabilityBag(0.0), m_nStored(0) {
    m_pEntries = new FoundWord*[kMaxFoundWords];
    m_pStorage = new FoundWord[kMaxFoundWords];
    for (int i = 0; i < kMaxFoundWords; ++i) {
        m_pEntries[i] = &m_pStorage[i];
    }
}

FoundWordList::~FoundWordList() {
    Free();
}

void FoundWordList::Free() {
    delete[] m_pEntries;
    delete[] m_pStorage;
    m_pEntries = nullptr;
    m_pStorage = nullptr;
    m_nCount = 0;
    m_nStored = 0;
}

void FoundWordList::Add(const char* word, const WordNode* endNode) {
    if (m_nMode == kFindCountOnly) {
        ++m_nCount;
        return;
    }
    if (!m_pEntries || m_nStored >= kMaxFoundWords) return;
    FoundWord* entry = m_pEntries[m_nStored];
    // A longer word is cut here, and the containing count below is taken for the cut copy.
    size_t length = strnlen(word, kMaxWordLetters);
    std::memcpy(entry->m_szWord, word, length);
    entry->m_szWord[length] = 0;
    entry->m_nLength = static_cast<int32_t>(length);
    entry->m_nContaining = endNode ? WordGraph::ContainingCount(entry->m_szWord, endNode->group) : 0;
    ++m_nStored;
    m_nCount = m_nStored;
}

const char* FoundWordList::WordAt(int n) const {
    const FoundWord* entry = EntryAt(n);
    return entry ? entry->m_szWord : nullptr;
}

const FoundWord* FoundWordList::EntryAt(int n) const {
    // The count-only mode raises m_nCount alone, so both limits are needed.
    if (!m_pEntries || n < 0 || n >= m_nCount || n >= m_nStored) return nullptr;
    return m_pEntries[n];
}

// Whether a sorts before b under the key; equal keys sort neither way.
static bool SortsBefore(int key, const FoundWord* a, const FoundWord* b) {
    switch (key) {
    case kSortByWord: return std::strcmp(a->m_szWord, b->m_szWord) < 0;
    case kSortByLength: return a->m_nLength > b->m_nLength;
    case kSortByContaining: return a->m_nContaining > b->m_nContaining;
    default: return false;
    }
}

// Lifting out the pivot leaves a hole at lo, which the two scans fill in turn from the far side.
// For dd, cc, bb by word, bb moves to the front and dd lands last.
int FoundWordList::Partition(int key, int lo, int hi) {
    FoundWord* pivot = m_pEntries[lo];
    while (lo < hi) {
        while (hi > lo && !SortsBefore(key, m_pEntries[hi], pivot)) --hi;
        if (lo != hi) m_pEntries[lo++] = m_pEntries[hi];
        while (lo < hi && !SortsBefore(key, pivot, m_pEntries[lo])) ++lo;
        if (hi != lo) m_pEntries[hi--] = m_pEntries[lo];
    }
    m_pEntries[lo] = pivot;
    return lo;
}

void FoundWordList::QuickSort(int key, int lo, int hi) {
    int middle = Partition(key, lo, hi);
    if (middle - 1 > lo) QuickSort(key, lo, middle - 1);
    if (hi > middle + 1) QuickSort(key, middle + 1, hi);
}

void FoundWordList::Sort(int key, int from, int to) {
    if (!m_pEntries) return;
    // With nothing stored held is 0, to becomes -1 and the range test returns.
    int held = m_nCount < m_nStored ? m_nCount : m_nStored;
    if (to == 0 && held > 0) to = held - 1;
    if (to >= held) to = held - 1; // never past the words held
    if (from < 0 || from >= to) return;
    QuickSort(key, from, to);
}
