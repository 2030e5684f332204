// Tests of the word search's copy of the word graph: it holds the graph's words, follows every
// change of the graph, its reach tables agree with a walk of each state's subtree, and its
// tables of the letters before others agree with the words.
#include "core/search_graph.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/dictionary_builder.h"
#include "core/engine_test_support.h"

namespace {

class SearchGraphTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AllocateWordGraph()); }
    void TearDown() override {
        // The shared dictionary is loaded again by the next test that selects it.
        while (GetDictionaryReferenceCount() > 0) ReleaseDictionary();
        FreeWordGraph();
    }
    // Builds the words into the word graph.
    void Use(const std::vector<std::string>& words, const std::vector<int>& levels = {}) {
        BuiltDictionary built;
        std::string error;
        std::vector<int> given = levels.empty() ? std::vector<int>(words.size(), 0) : levels;
        ASSERT_TRUE(BuildDictionary(words, given, &built, &error)) << error;
        ASSERT_TRUE(WordGraph::SetNodes(built.nodes.data(), static_cast<int>(built.nodes.size())));
    }
    static bool Accepts(const char* word, int dictionaryLevel = -1) {
        const SearchState* states = CurrentSearchGraph();
        int state = WalkStates(states, kRootState, word, static_cast<int>(std::strlen(word)));
        return state >= 0 && StateAccepts(states[state].bits, AllowedLevels(dictionaryLevel));
    }
};

TEST_F(SearchGraphTest, EveryChangeOfTheGraphMovesTheCountAndTheCopyFollowsIt) {
    uint32_t before = WordGraph::m_nChangeCount;
    Use({"cat"});
    EXPECT_NE(WordGraph::m_nChangeCount, before);
    EXPECT_TRUE(Accepts("cat"));
    // The same number of nodes in the same buffer: only the count tells the copy apart.
    Use({"cow"});
    EXPECT_TRUE(Accepts("cow"));
    EXPECT_FALSE(Accepts("cat"));
    before = WordGraph::m_nChangeCount;
    ClearWordGraph();
    EXPECT_NE(WordGraph::m_nChangeCount, before);
    EXPECT_FALSE(Accepts("cow"));
}

TEST_F(SearchGraphTest, StatesHoldExactlyTheWordsAndTheirLevels) {
    const std::vector<std::string> words = {"aa", "ab", "abc", "abd", "ba", "bad", "bed", "zzz", "zz", "qua"};
    const std::vector<int> levels = {0, 1, 2, 3, 0, 5, 15, 4, 1, 0};
    Use(words, levels);
    std::set<std::string> prefixes;
    for (const std::string& w : words) {
        for (size_t n = 1; n <= w.size(); ++n) prefixes.insert(w.substr(0, n));
    }
    for (int level = -1; level <= 15; ++level) {
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(Accepts(words[i].c_str(), level), LevelAllows(levels[i], level)) << words[i] << level;
        }
    }
    // Every prefix's children are the letters that follow it in the list; nothing else walks.
    const SearchState* states = CurrentSearchGraph();
    for (const std::string& p : prefixes) {
        int state = WalkStates(states, kRootState, p.c_str(), static_cast<int>(p.size()));
        ASSERT_GE(state, 0) << p;
        uint32_t expected = 0;
        for (const std::string& q : prefixes) {
            if (q.size() == p.size() + 1 && q.compare(0, p.size(), p) == 0)
                expected |= 1u << (q.back() & 0x1F);
        }
        EXPECT_EQ(states[state].bits & kStateLetters, expected) << p;
    }
    for (const char* absent : {"a", "c", "abe", "abcd", "zzzz", "qu"})
        EXPECT_FALSE(Accepts(absent)) << absent;
}

TEST_F(SearchGraphTest, AListOutOfOrderIsCutWhereTheOrderBreaks) {
    // Root list "b", "a" (descending), each a word of one letter.
    WordNode nodes[2] = {};
    nodes[0] = {-1, 'b' | kNodeEndOfWord, 0, 0};
    nodes[1] = {-1, 'a' | kNodeEndOfWord | kNodeLastSibling, 0, 0};
    ASSERT_TRUE(WordGraph::SetNodes(nodes, 2));
    EXPECT_TRUE(Accepts("b"));
    EXPECT_FALSE(Accepts("a"));
}

TEST(SearchGraphBits, CountBitsCountsEveryBit) {
    std::mt19937 random(3);
    std::vector<uint32_t> values = {0u, 1u, 0x80000000u, 0xFFFFFFFFu, kStateLetters, 0x55555555u};
    for (int i = 0; i < 1000; ++i) values.push_back(static_cast<uint32_t>(random()));
    for (uint32_t v : values) {
        int bits = 0;
        for (int b = 0; b < 32; ++b) bits += v >> b & 1u;
        EXPECT_EQ(CountBits(v), bits) << v;
    }
}

// The reach tables by brute force: a walk of every state's subtree to each depth.
TEST_F(SearchGraphTest, ReachTablesAgreeWithAWalkOfEachSubtree) {
    std::mt19937 random(7);
    std::set<std::string> chosen;
    while (chosen.size() < 400) {
        std::string w;
        int length = 2 + static_cast<int>(random() % 7);
        for (int i = 0; i < length; ++i) w += static_cast<char>('a' + random() % 6);
        chosen.insert(w);
    }
    Use(std::vector<std::string>(chosen.begin(), chosen.end()));
    const SearchState* states = CurrentSearchGraph();
    auto children = [&](int state) {
        std::vector<std::pair<int, int>> list; // (letter, child)
        for (int code = 1; code <= 26; ++code) {
            if (states[state].bits >> code & 1u) list.push_back({code, ChildState(states, state, code)});
        }
        return list;
    };
    // Every state reached from the root, and the root.
    std::set<int> all = {kRootState};
    std::vector<int> todo = {kRootState};
    while (!todo.empty()) {
        int s = todo.back();
        todo.pop_back();
        for (auto [code, child] : children(s)) {
            if (all.insert(child).second) todo.push_back(child);
        }
    }
    for (int s : all) {
        for (int depth = 0; depth < kReachDepths; ++depth) {
            uint32_t letters = 0, pairs = 0;
            uint64_t bigrams = 0;
            std::function<void(int, int)> walk = [&](int u, int d) {
                for (auto [a, v] : children(u)) {
                    letters |= 1u << a;
                    for (auto [b, w] : children(v)) {
                        pairs |= 1u << b;
                        for (auto [c, x] : children(w)) bigrams |= BigramBit(b, c);
                        (void)w;
                    }
                    if (d < depth) walk(v, d + 1);
                }
            };
            walk(s, 0);
            ASSERT_EQ(Reach(depth)[s].letters, letters) << s << " " << depth;
            ASSERT_EQ(Reach(depth)[s].pairs, pairs) << s << " " << depth;
            ASSERT_EQ(Reach(depth)[s].bigrams, bigrams) << s << " " << depth;
        }
    }
}

// The letters before a letter and before a pair of letters, by brute force over the words: every
// letter that some word holds just before them, and no other.
TEST_F(SearchGraphTest, LettersBeforeTilesAreThoseTheWordsHoldThere) {
    std::mt19937 random(11);
    std::set<std::string> chosen;
    while (chosen.size() < 300) {
        std::string w;
        int length = 2 + static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i) w += static_cast<char>('a' + random() % 8);
        chosen.insert(w);
    }
    chosen.insert("qi"); // a letter that ends its only word
    Use(std::vector<std::string>(chosen.begin(), chosen.end()));
    CurrentSearchGraph();
    const uint32_t* before = LettersBefore();
    const uint32_t* beforePair = LettersBeforePair();
    uint32_t wantBefore[32] = {}, wantPair[32 * 32] = {};
    for (const std::string& w : chosen) {
        for (size_t i = 0; i + 1 < w.size(); ++i) {
            int a = w[i] & 0x1F, b = w[i + 1] & 0x1F;
            wantBefore[b] |= 1u << a;
            if (i + 2 < w.size()) wantPair[b * 32 + (w[i + 2] & 0x1F)] |= 1u << a;
        }
    }
    for (int b = 0; b < 32; ++b) {
        EXPECT_EQ(before[b], wantBefore[b]) << b;
        for (int c = 0; c < 32; ++c) EXPECT_EQ(beforePair[b * 32 + c], wantPair[b * 32 + c]) << b << " " << c;
    }
    EXPECT_EQ(before['i' & 0x1F] >> ('q' & 0x1F) & 1u, 1u);
    EXPECT_EQ(beforePair[('q' & 0x1F) * 32 + ('i' & 0x1F)], 0u); // nothing before "qi" in a word
}

// The engine's search reads the copy, so after a reload it finds the new graph's words.
TEST_F(SearchGraphTest, TheSearchFollowsAReloadOfTheGraph) {
    g_GameRules.SetLetterSet(kLanguageEnglish);
    g_GameRules.SetBoardLayoutFor(7, true, -1);
    engine_test::CollectingEngine engine;
    engine_test::Board empty;
    auto words = [&]() {
        std::set<std::string> found;
        for (const MoveRecord& m : engine.Generate(empty.cells, "abt")) found.insert(m.m_szWord);
        return found;
    };
    Use({"at", "bat"});
    EXPECT_EQ(words(), (std::set<std::string>{"at", "bat"}));
    Use({"ab", "tab"});
    EXPECT_EQ(words(), (std::set<std::string>{"ab", "tab"}));
}

} // namespace
