// The word search's compact copy of the word graph, rebuilt when the graph changes.
#include "core/search_graph.h"

#include <cstring>

static SearchState s_States[kMaxWordNodes + 1];
// Per node of the graph: its letter and those of the rest of its sibling list after it.
static uint32_t s_ListLetters[kMaxWordNodes];
static StateReach s_Reach[kReachDepths][kMaxWordNodes + 1];
// Per state: the letter pairs of its first two steps down.
static uint64_t s_Bigrams[kMaxWordNodes + 1];
static uint32_t s_Before[32];
static uint32_t s_BeforePair[32 * 32];
// Per pair of letters: the letters found just after it.
static uint32_t s_AfterPair[32 * 32];
static bool s_bBuilt = false;
static uint32_t s_nBuiltChange = 0;
static const WordNode* s_pBuiltNodes = nullptr;
static int s_nBuiltCount = -1;

// Per node of the graph: the first node of its run (a sibling list with the lists that are its
// tails), and per run start the run's place in the copy.
static int32_t s_RunStart[kMaxWordNodes];
static int32_t s_Placed[kMaxWordNodes];
static int32_t s_Queue[kMaxWordNodes];

// Whether a sibling list stops after node i: its last sibling, the end of the array, or the
// letters no longer rising.
static bool ListStops(const WordNode* nodes, int count, int i) {
    int code = NodeLetterCode(nodes[i]);
    if (NodeIsLastSibling(nodes[i]) || i + 1 >= count || code < 1 || code > 26) return true;
    int next = NodeLetterCode(nodes[i + 1]);
    return next <= code || next > 26;
}

static void BuildStates(const WordNode* nodes, int count) {
    // Sibling lists from their end: a list goes on while the next node's letter is higher.
    for (int i = count - 1; i >= 0; --i) {
        int code = NodeLetterCode(nodes[i]);
        if (code < 1 || code > 26) {
            s_ListLetters[i] = 0;
            continue;
        }
        uint32_t letters = 1u << code;
        if (!ListStops(nodes, count, i)) letters |= s_ListLetters[i + 1];
        s_ListLetters[i] = letters;
    }
    // The runs are laid out breadth first from the root's, so that the states near the root,
    // which every anchor walks, lie together; a run keeps its order, so tails stay shared.
    for (int i = 0; i < count; ++i) {
        s_RunStart[i] = i > 0 && !ListStops(nodes, count, i - 1) ? s_RunStart[i - 1] : i;
        s_Placed[i] = -1;
    }
    int cursor = 0, head = 0, tail = 0;
    auto place = [&](int run) {
        s_Placed[run] = cursor;
        int end = run;
        while (!ListStops(nodes, count, end)) ++end;
        cursor += end - run + 1;
        s_Queue[tail++] = run;
    };
    if (count > 0) place(0);
    for (int run = 0; run < count; ++run) {
        if (s_RunStart[run] != run) continue;
        if (s_Placed[run] < 0 && head == tail) place(run); // runs the root does not reach
        while (head < tail) {
            int at = s_Queue[head++];
            for (int i = at;; ++i) {
                int child = nodes[i].firstChild;
                if (child >= 0 && child < count && s_Placed[s_RunStart[child]] < 0) place(s_RunStart[child]);
                if (ListStops(nodes, count, i)) break;
            }
        }
    }
    auto moved = [&](int i) { return s_Placed[s_RunStart[i]] + (i - s_RunStart[i]); };
    s_States[kRootState].bits = count > 0 ? s_ListLetters[0] : 0;
    s_States[kRootState].first = 1;
    for (int i = 0; i < count; ++i) {
        const WordNode& node = nodes[i];
        int child = node.firstChild;
        bool hasChild = child >= 0 && child < count;
        uint32_t bits = static_cast<uint32_t>(NodeLevel(node)) << kStateLevelShift;
        if (NodeEndsWord(node)) bits |= kStateEndsWord;
        if (hasChild) bits |= s_ListLetters[child];
        SearchState& state = s_States[moved(i) + 1];
        state.bits = bits;
        state.first = static_cast<uint32_t>(hasChild ? moved(child) + 1 : 0);
    }
}

// The reach tables of the states: depth 0 from the states' own children, each further depth
// from the depth before it of the children.
static void BuildReach(int states) {
    for (int s = 0; s < states; ++s) {
        uint32_t letters = s_States[s].bits & kStateLetters;
        uint32_t pairs = 0;
        uint64_t bigrams = 0;
        int child = static_cast<int>(s_States[s].first); // the children lie side by side
        for (uint32_t rest = letters; rest; rest &= rest - 1, ++child) {
            int first = __builtin_ctz(rest);
            uint32_t below = s_States[child].bits & kStateLetters;
            pairs |= below;
            for (; below; below &= below - 1) bigrams |= BigramBit(first, __builtin_ctz(below));
        }
        s_Reach[0][s].letters = letters;
        s_Reach[0][s].pairs = pairs;
        s_Bigrams[s] = bigrams;
    }
    for (int s = 0; s < states; ++s) {
        uint64_t bigrams = 0;
        int child = static_cast<int>(s_States[s].first);
        for (uint32_t rest = s_States[s].bits & kStateLetters; rest; rest &= rest - 1, ++child) {
            bigrams |= s_Bigrams[child];
        }
        s_Reach[0][s].bigrams = bigrams;
    }
    // Every path of two and three letters, from the letters after each step of two.
    std::memset(s_Before, 0, sizeof s_Before);
    std::memset(s_BeforePair, 0, sizeof s_BeforePair);
    std::memset(s_AfterPair, 0, sizeof s_AfterPair);
    for (int s = 0; s < states; ++s) {
        int child = static_cast<int>(s_States[s].first);
        for (uint32_t rest = s_States[s].bits & kStateLetters; rest; rest &= rest - 1, ++child) {
            int first = __builtin_ctz(rest);
            int grandchild = static_cast<int>(s_States[child].first);
            for (uint32_t below = s_States[child].bits & kStateLetters; below; below &= below - 1, ++grandchild) {
                int second = __builtin_ctz(below);
                s_Before[second] |= 1u << first;
                s_AfterPair[first * 32 + second] |= s_States[grandchild].bits & kStateLetters;
            }
        }
    }
    for (int first = 1; first <= 26; ++first)
        for (int second = 1; second <= 26; ++second)
            for (uint32_t after = s_AfterPair[first * 32 + second]; after; after &= after - 1)
                s_BeforePair[second * 32 + __builtin_ctz(after)] |= 1u << first;
    for (int d = 1; d < kReachDepths; ++d) {
        for (int s = 0; s < states; ++s) {
            uint32_t letters = s_Reach[0][s].letters;
            uint32_t pairs = s_Reach[0][s].pairs;
            uint64_t bigrams = s_Reach[0][s].bigrams;
            int child = static_cast<int>(s_States[s].first);
            for (uint32_t rest = s_States[s].bits & kStateLetters; rest; rest &= rest - 1, ++child) {
                letters |= s_Reach[d - 1][child].letters;
                pairs |= s_Reach[d - 1][child].pairs;
                bigrams |= s_Reach[d - 1][child].bigrams;
            }
            s_Reach[d][s] = {letters, pairs, bigrams};
        }
    }
}

const StateReach* Reach(int depth) {
    return s_Reach[depth];
}

const uint32_t* LettersBefore() {
    return s_Before;
}

const uint32_t* LettersBeforePair() {
    return s_BeforePair;
}

const SearchState* CurrentSearchGraph() {
    const WordNode* nodes = WordGraph::m_pNodes;
    int count = nodes ? WordGraph::m_nNodes : 0;
    if (count < 0 || count > kMaxWordNodes) count = 0;
    if (!s_bBuilt || s_nBuiltChange != WordGraph::m_nChangeCount || s_pBuiltNodes != nodes ||
        s_nBuiltCount != count) {
        BuildStates(nodes, count);
        BuildReach(count + 1);
        s_bBuilt = true;
        s_nBuiltChange = WordGraph::m_nChangeCount;
        s_pBuiltNodes = nodes;
        s_nBuiltCount = count;
    }
    return s_States;
}
