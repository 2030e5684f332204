// The word search's compact copy of the word graph, rebuilt when the graph changes.
#include "core/search_graph.h"

static SearchState s_States[kMaxWordNodes + 1];
// Per node of the graph: its letter and those of the rest of its sibling list after it.
static uint32_t s_ListLetters[kMaxWordNodes];
static bool s_bBuilt = false;
static uint32_t s_nBuiltChange = 0;
static const WordNode* s_pBuiltNodes = nullptr;
static int s_nBuiltCount = -1;

static void BuildStates(const WordNode* nodes, int count) {
    // Sibling lists from their end: a list goes on while the next node's letter is higher.
    for (int i = count - 1; i >= 0; --i) {
        int code = NodeLetterCode(nodes[i]);
        if (code < 1 || code > 26) {
            s_ListLetters[i] = 0;
            continue;
        }
        uint32_t letters = 1u << code;
        if (!NodeIsLastSibling(nodes[i]) && i + 1 < count && NodeLetterCode(nodes[i + 1]) > code)
            letters |= s_ListLetters[i + 1];
        s_ListLetters[i] = letters;
    }
    s_States[kRootState].bits = count > 0 ? s_ListLetters[0] : 0;
    s_States[kRootState].first = 1;
    for (int i = 0; i < count; ++i) {
        const WordNode& node = nodes[i];
        int child = node.firstChild;
        uint32_t bits = static_cast<uint32_t>(NodeLevel(node)) << kStateLevelShift;
        if (NodeEndsWord(node)) bits |= kStateEndsWord;
        if (child >= 0 && child < count) bits |= s_ListLetters[child];
        s_States[i + 1].bits = bits;
        s_States[i + 1].first = static_cast<uint32_t>(child >= 0 && child < count ? child + 1 : 0);
    }
}

const SearchState* CurrentSearchGraph() {
    const WordNode* nodes = WordGraph::m_pNodes;
    int count = nodes ? WordGraph::m_nNodes : 0;
    if (count < 0 || count > kMaxWordNodes) count = 0;
    if (!s_bBuilt || s_nBuiltChange != WordGraph::m_nChangeCount || s_pBuiltNodes != nodes ||
        s_nBuiltCount != count) {
        BuildStates(nodes, count);
        s_bBuilt = true;
        s_nBuiltChange = WordGraph::m_nChangeCount;
        s_pBuiltNodes = nodes;
        s_nBuiltCount = count;
    }
    return s_States;
}
