// The candidate list: adding with replacement of the lowest score, stable sorts, n-th best.
#include "core/candidate_list.h"

#include <cstdint>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"

CandidateList::CandidateList() : m_nCount(0), m_bHeapValid(false), m_pGame(nullptr), m_bGameGiven(false) {
    std::memset(m_Moves, 0, sizeof m_Moves);
    std::memset(m_HeapKeys, 0, sizeof m_HeapKeys);
}

void CandidateList::Clear() {
    m_nCount = 0;
    m_bHeapValid = false;
}

void CandidateList::SetCount(int count) {
    if (count < 0) count = 0;
    if (count > kMaxCandidates) count = kMaxCandidates;
    m_nCount = count;
    m_bHeapValid = false;
}

void CandidateList::SiftDown(int at) {
    int64_t key = m_HeapKeys[at];
    for (;;) {
        int child = 2 * at + 1;
        if (child >= kMaxCandidates) break;
        child += m_HeapKeys[child + 1] < m_HeapKeys[child];
        if (m_HeapKeys[child] >= key) break;
        m_HeapKeys[at] = m_HeapKeys[child];
        at = child;
    }
    m_HeapKeys[at] = key;
}

void CandidateList::BuildHeap() {
    for (int i = 0; i < kMaxCandidates; ++i) {
        m_HeapKeys[i] = HeapKey(m_Moves[i].m_nScore, i);
    }
    m_HeapKeys[kMaxCandidates] = INT64_MAX;
    for (int i = kMaxCandidates / 2 - 1; i >= 0; --i) {
        SiftDown(i);
    }
    m_bHeapValid = true;
}

MoveRecord* CandidateList::Add(const char* word, int score, uint32_t position, const int32_t* used,
                               const int32_t* leave) {
    const CGame* game = m_bGameGiven ? m_pGame : GetCurrentGame();
    if (game && (game->m_nSubMode == kSubModeAnagram || game->m_nSubMode == kSubModeConundrum)) {
        if ((position & 0xFFFFFF) != PackPosition(0, 0, kAcross, 0)) return nullptr;
        if (game->m_nSubMode == kSubModeAnagram && static_cast<int>(position >> 24) != game->m_nAnagramLength)
            return nullptr;
    }
    MoveRecord* entered = Enter(score);
    if (!entered) return nullptr;
    MoveRecord& move = *entered;
    size_t length = strnlen(word, kMoveWordSize - 1);
    std::memcpy(move.m_szWord, word, length);
    move.m_szWord[length] = 0;
    SetPackedPosition(move, (position & 0xFFFFFF) | static_cast<uint32_t>(length & 0xFF) << 24);
    if (used) std::memcpy(move.m_Used, used, sizeof move.m_Used);
    if (leave) std::memcpy(move.m_Leave, leave, sizeof move.m_Leave);
    return &move;
}

MoveRecord* CandidateList::Enter(int score) {
    int place;
    if (m_nCount < kMaxCandidates) {
        place = m_nCount;
    } else {
        // The first of the lowest-scoring entries gives way to a better move.
        if (!m_bHeapValid) BuildHeap();
        place = HeapPlace(m_HeapKeys[0]);
        if (m_Moves[place].m_nScore >= score) return nullptr;
    }
    MoveRecord& move = m_Moves[place];
    move.m_nScore = score;
    if (m_nCount < place + 1) m_nCount = place + 1;
    if (m_bHeapValid) {
        m_HeapKeys[0] = HeapKey(score, place);
        SiftDown(0); // the replaced entry now scores higher
    }
    return &move;
}

// The sort key of a record: the score, or the evaluation truncated toward zero.
static int SortKey(const MoveRecord& move, bool byScore) {
    return byScore ? move.m_nScore : static_cast<int>(move.m_fEvaluation);
}

// A stable descending sort, the same order as a bubble sort that swaps only strictly smaller
// front entries: the places are ordered first (insertion sort on indices), then the records are
// moved into place along the permutation's cycles with one spare record.
int CandidateList::Sort(bool byScore) {
    int n = m_nCount;
    int16_t order[kMaxCandidates];
    int32_t keys[kMaxCandidates];
    for (int i = 0; i < n; ++i) {
        keys[i] = SortKey(m_Moves[i], byScore);
        int j = i;
        while (j > 0 && keys[order[j - 1]] < keys[i]) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = static_cast<int16_t>(i);
    }
    bool placed[kMaxCandidates] = {};
    for (int start = 0; start < n; ++start) {
        if (placed[start] || order[start] == start) {
            placed[start] = true;
            continue;
        }
        MoveRecord spare = m_Moves[start];
        int at = start;
        while (order[at] != start) {
            m_Moves[at] = m_Moves[order[at]];
            placed[at] = true;
            at = order[at];
        }
        m_Moves[at] = spare;
        placed[at] = true;
    }
    m_bHeapValid = false;
    return n;
}

MoveRecord* CandidateList::Get(int index) {
    if (index < 0 || index >= m_nCount) return nullptr;
    return &m_Moves[index];
}

MoveRecord* CandidateList::NthBest(int n) {
    if (m_nCount == 0) return nullptr;
    if (n > m_nCount) n = m_nCount;
    if (n < 1) n = 1;
    MoveRecord& move = m_Moves[n - 1];
    return move.m_fEvaluation >= 0.001f ? &move : nullptr;
}
