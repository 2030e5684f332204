// Tests of the word graph: the builder's round trip, look-ups, the file layouts, the shared
// dictionary's reference count, definitions and damaged files.
#include "core/word_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/definitions.h"
#include "core/dictionary_builder.h"
#include "core/dictionary_sources_test_support.h"

namespace {

namespace fs = std::filesystem;

// Puts a little-endian 32-bit value together from four bytes. The top byte is cast to unsigned
// first, because shifting an int of 128 or more by 24 would run into the sign bit. The bytes FF FF
// FF FF come back as -1. There is no bounds check: at + 3 must lie inside the vector.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}
// The inverse of Int32At, used to damage files on purpose. Shifting the value as unsigned gives
// negative numbers their two's complement bytes: -5 is stored as FB FF FF FF. It overwrites in
// place and does not grow the vector, so the four bytes must exist.
void PutInt32At(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) {
        b[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
    }
}

// The folder is made first because an ofstream creates a file but no directories. Truncation
// matters when a shorter damaged file replaces a longer one, whose tail would otherwise stay. The
// stream closes on return, so the file can be loaded straight afterwards.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Kept outside any object because Collect is handed over as a plain function pointer and has
// nowhere else to put its results.
std::vector<std::string> s_Words;
// Copies the text into a string, so the collected words do not depend on the buffer the walk
// passes in.
void Collect(const char* word, WordNode*) {
    s_Words.push_back(word);
}

// Runs the enumeration from an empty prefix, which asks for the whole graph. Callbacks are cleared
// beforehand so that Collect is the only one called, and afterwards so that a later enumeration
// cannot go on adding to s_Words. The caller gets a copy, so two results can be compared with each
// other.
std::vector<std::string> EnumerateAll() {
    s_Words.clear();
    ClearWordCallbacks();
    RegisterWordCallback(Collect);
    char prefix[kWordBufferSize] = "";
    EnumerateWords(prefix, nullptr, 0, kMaxWordLetters);
    ClearWordCallbacks();
    return s_Words;
}

// Enumeration and the extra table give words in capitals while the lists here are in small
// letters. The shift holds for a to z only, so a word that is already in capitals must not be
// passed in.
std::string Upper(std::string w) {
    for (char& c : w) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return w;
}

// A small English and French dictionary written into a program folder of its own.
const std::vector<std::string> kEnglish = {"at",   "bat", "bats", "cat",   "cats", "catalog", "dog",
                                           "dogs", "ta",  "tab",  "zebra", "zoo",  "aa",      "stat"};
// Parallel to kEnglish by index: "catalog" at index 5 has level 2 and "aa" at index 12 has level
// 3, the highest. The header test relies on that 3, so the two lists must be edited together.
const std::vector<int> kEnglishLevels = {0, 0, 1, 0, 1, 2, 0, 0, 1, 0, 2, 0, 3, 0};
// Already folded to a to z, the only letters the builder takes. "coeur" is missing from kEnglish
// and "zebra" from this list, which lets the tests tell the loaded language by those two words.
const std::vector<std::string> kFrench = {"abc", "ecole", "coeur", "etre", "mer"};

// Builds both dictionaries anew for each test and writes them to a folder of that test's own, so a
// test may delete or damage its files without touching another's.
class WordGraphTest : public ::testing::Test {
protected:
    // Only prepares files and the folder setting; each test selects its dictionary itself, often
    // after changing a file. References left over are dropped first, because selecting a language
    // that is already current only raises its count and would not read the new files.
    void SetUp() override {
        // Earlier tests of the program may keep a dictionary selected: these load their own.
        while (GetDictionaryReferenceCount() > 0) ReleaseDictionary();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = fs::path(::testing::TempDir()) / ("word_graph_" + std::string(info->name()));
        // Clears what an interrupted earlier run may have left under the same test name.
        fs::remove_all(m_Folder);
        std::string error;
        ASSERT_TRUE(BuildDictionary(kEnglish, kEnglishLevels, &m_English, &error)) << error;
        ASSERT_TRUE(BuildDictionary(kFrench, std::vector<int>(kFrench.size(), 0), &m_French, &error))
            << error;
        // Has to come before the encoding below, since the numbers of a word's definitions are
        // stored in its entry of the extra table. 1 and 2 are keys in the definitions file written
        // further down.
        AttachDefinitions(&m_French, "ecole", {1, 2});
        WriteLanguage(0, EncodeWordGraphFile(m_English), EncodeExtraTableFile(m_English));
        WriteLanguage(1, EncodeWordGraphFile(m_French), EncodeExtraTableFile(m_French));
        // The keys 1, 2, 12 and 123 overlap deliberately: a look-up that compared only the
        // beginning or the end of a key would return the wrong text.
        WriteBytes(
            PathOf(1, kDictionaryDefinitions),
            EncodeDefinitionsFile({{1, "school"}, {2, "(n) teaching"}, {12, "twelve"}, {123, "last one"}}));
        SetDictionaryProgramFolder(m_Folder.string().c_str());
    }
    // Loops because a test may end with several references held, and it also runs after a failed
    // assertion. The nodes and tables are static members of WordGraph, not part of a dictionary
    // record, so they are freed by a call of their own.
    void TearDown() override {
        while (GetDictionaryReferenceCount() > 0) {
            ReleaseDictionary();
        }
        FreeWordGraph();
        fs::remove_all(m_Folder);
    }
    // The name may hold backslashes as separators; turned into slashes, they separate folders on
    // other platforms as well as on Windows.
    fs::path PathOf(int language, DictionaryFileKind kind) {
        std::string name = DictionaryFileName(language, kind);
        std::replace(name.begin(), name.end(), '\\', '/');
        return m_Folder / name;
    }
    void WriteLanguage(int language, const std::vector<uint8_t>& daw, const std::vector<uint8_t>& dic) {
        WriteBytes(PathOf(language, kDictionaryWordGraph), daw);
        WriteBytes(PathOf(language, kDictionaryExtraTable), dic);
    }

    fs::path m_Folder;
    // Kept after SetUp so that tests can encode the same dictionary again, either to compare it
    // byte for byte with a saved file or as a sound copy to damage.
    BuiltDictionary m_English;
    BuiltDictionary m_French;
};

// ---- Round trip and look-ups -------------------------------------------------------------

TEST_F(WordGraphTest, EnumerationGivesBackExactlyTheList) {
    ASSERT_TRUE(SelectDictionary(0));
    std::vector<std::string> expected;
    for (const std::string& w : kEnglish) {
        expected.push_back(Upper(w));
    }
    // kEnglish is not in alphabetical order, while the enumeration is expected to be. Comparing
    // whole vectors also catches a word that is missing, extra or given twice.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EnumerateAll(), expected);
    for (size_t i = 0; i < kEnglish.size(); ++i) {
        bool found = false;
        // Level 0 is valid, so the start value is -1: a look-up that found the word but did not
        // set its level would then show.
        int level = -1;
        WordGraph::FindWordEnd(found, level, 0, kEnglish[i].c_str());
        EXPECT_TRUE(found) << kEnglish[i];
        EXPECT_EQ(level, kEnglishLevels[i]) << kEnglish[i];
    }
}

// Covers mixed case, the empty text, characters that are no letters, and words running past the
// end of a path. "cata" is the telling case: the graph has that path on the way to "catalog", yet
// no word ends there, so following the letters is not enough.
TEST_F(WordGraphTest, IsWordTable) {
    ASSERT_TRUE(SelectDictionary(0));
    const struct {
        const char* text;
        bool word;
    } cases[] = {
        {"cat", true},        {"CAT", true},  {"cAtS", true},  {"catalog", true},   {"", false},
        {"c", false},         {"ca", false},  {"cata", false}, {"catalogs", false}, {"dgo", false},
        {"zebr", false},      {"xyz", false}, {"c!t", false},  {"ca1", false},      {"aa", true},
        {"catalogue", false}, {"stat", true}, {"sta", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordGraph::IsWord(c.text), c.word) << "\"" << c.text << "\"";
    }
    EXPECT_FALSE(WordGraph::IsWord(nullptr));
}

TEST_F(WordGraphTest, PrefixWalks) {
    ASSERT_TRUE(SelectDictionary(0));
    // An arbitrary value that is neither -1 nor a likely node index. It separates the two outcomes
    // below: -1 is written when the prefix exists but has no children, while a prefix without a
    // path leaves the variable alone.
    int index = 12345;
    WordGraph::FindPrefixChildren(index, 0, "zoo"); // a word with no longer word below it
    EXPECT_EQ(index, -1);
    index = 12345;
    WordGraph::FindPrefixChildren(index, 0, "zq"); // no path: left as it was
    EXPECT_EQ(index, 12345);
    WordGraph::FindPrefixChildren(index, 0, "ca");
    ASSERT_GE(index, 0);
    EXPECT_EQ(WordGraph::SiblingCount(index), 1); // only 't' follows "ca"
    EXPECT_EQ(NodeLetter(WordGraph::m_pNodes[index]), 't');

    WordNode* node = nullptr;
    // Gives the node of the prefix's last letter, here the 'g', whereas FindPrefixChildren gives
    // the index of the list below that node.
    WordGraph::FindPrefixNode(node, 0, "dog");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(NodeLetter(*node), 'g');
    EXPECT_TRUE(NodeEndsWord(*node));
    // The pointer still holds the 'g' node from the call above, so the null shows that a failed
    // walk resets it. FindPrefixChildren behaves differently and leaves its index unchanged.
    WordGraph::FindPrefixNode(node, 0, "dox");
    EXPECT_EQ(node, nullptr);
    // The root list holds the first letters a, b, c, d, s, t, z.
    EXPECT_EQ(WordGraph::SiblingCount(0), 7);
    bool found = false;
    int level = -1;
    // A start index of -1 stands for an empty child list, the value a node without children
    // carries, so even a listed word is not found from there.
    WordGraph::FindWordEnd(found, level, -1, "cat");
    EXPECT_FALSE(found);
}

// The containing count against a brute force over the list: the distinct words that hold the
// word as a run of letters, the word itself included.
TEST_F(WordGraphTest, ContainingCountsMatchBruteForce) {
    ASSERT_TRUE(SelectDictionary(0));
    for (const std::string& w : kEnglish) {
        int containing = 0;
        for (const std::string& other : kEnglish) {
            // The comparison adds 1 or 0. For "at" the sum is 7: at, bat, bats, cat, cats, catalog
            // and stat.
            containing += other.find(w) != std::string::npos;
        }
        WordNode* node = nullptr;
        WordGraph::FindPrefixNode(node, 0, w.c_str());
        ASSERT_NE(node, nullptr);
        // The brute force counts the word itself and ContainingCount does not, hence the minus 1:
        // 6 for "at". The group comes from the node on which the word ends and tells the look-up
        // where in the table to search.
        EXPECT_EQ(WordGraph::ContainingCount(w.c_str(), node->group), containing - 1) << w;
        EXPECT_EQ(WordGraph::ContainingCount(Upper(w).c_str(), node->group), containing - 1) << w;
    }
    EXPECT_EQ(WordGraph::ContainingCount("at", 0), 0);  // group 0 holds no words
    EXPECT_EQ(WordGraph::ContainingCount("qqq", 1), 0); // absent from its group
    // A group number fits in 16 bits, so 60000 is a possible value, though far beyond the groups
    // of this table. The answer has to be 0, not a read past the group records.
    EXPECT_EQ(WordGraph::ContainingCount("at", 60000), 0);
}

// ---- Builder -----------------------------------------------------------------------------

TEST(DictionaryBuilderTest, EqualListsShareNodesOnlyWithEqualLevels) {
    BuiltDictionary built;
    std::string error;
    // "ats" below b, c and r is one shared chain: 3 first letters + a, t, s.
    ASSERT_TRUE(BuildDictionary({"bats", "cats", "rats"}, {0, 0, 0}, &built, &error)) << error;
    EXPECT_EQ(built.nodes.size(), 6u);
    EXPECT_EQ(built.groups.size(), 2u); // the empty group 0 and the one shared end node
    // Different levels keep the chains apart: 2 first letters + 2 x (a, t, s).
    ASSERT_TRUE(BuildDictionary({"bats", "cats"}, {0, 1}, &built, &error)) << error;
    EXPECT_EQ(built.nodes.size(), 8u);
    // A child list that is the tail of another shares its nodes: below "c" the list [a, o], below
    // "d" the list [o] with the same word ends and children.
    ASSERT_TRUE(BuildDictionary({"ca", "co", "do"}, {0, 0, 0}, &built, &error)) << error;
    // The four nodes are c, d, a and o. The child index of d points at the o in the middle of c's
    // list, which works because a list runs from its starting index to the node marked as last.
    EXPECT_EQ(built.nodes.size(), 4u);
}

TEST(DictionaryBuilderTest, RefusesWhatTheLoadersCannotHold) {
    BuiltDictionary built;
    std::string error;
    const struct {
        // The words and levels are parallel lists, and each row breaks one rule.
        // "abcdefghijklmnop" has 16 letters, one more than allowed, and level 16 is one above the
        // highest.
        std::vector<std::string> words;
        std::vector<int> levels;
        const char* reason;
    } cases[] = {
        {{"a"}, {0}, "not a word of 2 to 15 letters"},
        {{"abcdefghijklmnop"}, {0}, "not a word of 2 to 15 letters"},
        {{"Cat"}, {0}, "not a word of 2 to 15 letters"},
        {{"cat", "cat"}, {0, 0}, "listed twice"},
        {{"cat"}, {16}, "level outside 0 to 15"},
        {{}, {}, "empty"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(BuildDictionary(c.words, c.levels, &built, &error));
        // Looks for the reason as a part of the message, so the message may also name the word or
        // a count.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Below every three-letter prefix a pseudo-random set of last letters: the child lists all
    // differ, so the graph needs more nodes than the loader holds.
    std::vector<std::string> words;
    std::vector<int> levels;
    // A fixed seed gives the same word list on every run, so the node count cannot wander around
    // the limit.
    uint32_t seed = 12345;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            for (char c = 'a'; c <= 'z'; ++c) {
                // Unsigned arithmetic wraps at 32 bits by definition, which this generator needs;
                // the same step in a signed type would be undefined on overflow.
                seed = seed * 1103515245u + 12345u;
                // Drops the low six bits, which repeat after short periods in a generator of this
                // kind. 26 bits remain, exactly one for each possible last letter.
                uint32_t letters = seed >> 6;
                for (int d = 0; d < 26; ++d) {
                    // The shift binds tighter than the &, so this tests bit d. About half the bits
                    // are set: 26 x 26 x 26 = 17,576 prefixes with some 13 last letters each make
                    // roughly 228,000 words.
                    if (letters >> d & 1) {
                        words.push_back(std::string{a, b, c, static_cast<char>('a' + d)});
                        levels.push_back(0);
                    }
                }
            }
        }
    }
    EXPECT_FALSE(BuildDictionary(words, levels, &built, &error));
    EXPECT_NE(error.find("nodes; the word graph holds at most 200000"), std::string::npos) << error;
}

// An empty result means the word is refused: it has a capital or an apostrophe, or fewer than two
// letters after folding. Ligatures become two letters, so "cœur" grows from four letters to five.
TEST(DictionaryBuilderTest, FoldsFrenchWords) {
    const struct {
        const char* utf8;
        const char* folded;
    } cases[] = {
        {"école", "ecole"},       {"cœur", "coeur"}, {"ægagropile", "aegagropile"},
        {"français", "francais"}, {"être", "etre"},  {"Paris", ""},
        {"aujourd'hui", ""},      {"É", ""},         {"x", ""},
        {"naïveté", "naivete"},   {"Évian", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FoldFrenchWord(c.utf8), c.folded) << c.utf8;
    }
    // The euro sign takes the single byte 80 in Windows-1252. The last character has no place
    // there, and its three UTF-8 bytes together become one question mark.
    EXPECT_EQ(Utf8ToWindows1252("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\x80"), "caf\xE9 \x80 ?");
}

// ---- File layouts ------------------------------------------------------------------------

TEST_F(WordGraphTest, WordGraphFileFields) {
    std::vector<uint8_t> daw = EncodeWordGraphFile(m_English);
    // An assertion and not an expectation, because the reads below use fixed offsets up to byte
    // 259.
    ASSERT_GE(daw.size(), 260u);
    EXPECT_EQ(std::string(daw.begin(), daw.begin() + 4), "LDCT");
    EXPECT_EQ(Int32At(daw, 8), 3);  // highest level
    EXPECT_EQ(Int32At(daw, 12), 0); // no suffixes
    int n = Int32At(daw, 256);
    // The node count stands at byte 256 and the nodes follow from 260, twelve bytes each: first
    // child at +0, flags at +4 and group at +8. An exact size also rules out bytes after the last
    // node.
    EXPECT_EQ(daw.size(), 260u + 12u * static_cast<size_t>(n));
    // The root list: first letters in alphabetical order, the last one marked.
    std::string first;
    for (int i = 0;; ++i) {
        uint32_t flags = static_cast<uint32_t>(Int32At(daw, 260 + 12 * i + 4));
        first.push_back(static_cast<char>(flags & 0xFF));
        // The flags use the low 14 bits only: the letter in the lowest byte, 0x1000 for the last
        // node of a list and 0x2000 for the end of a word. The mask covers all the bits above
        // them.
        EXPECT_EQ(flags & 0xFFFFC000u, 0u);
        if (flags & 0x1000) {
            break;
        }
    }
    EXPECT_EQ(first, "abcdstz");
    // Every node: a letter, a first child inside the array or -1, a group only on word ends.
    for (int i = 0; i < n; ++i) {
        int32_t child = Int32At(daw, 260 + 12 * i);
        uint32_t flags = static_cast<uint32_t>(Int32At(daw, 260 + 12 * i + 4));
        // The group is stored in two bytes, low byte first; the two bytes after it fill the record
        // and must be zero.
        int group = daw[260 + 12 * i + 8] | daw[260 + 12 * i + 9] << 8;
        EXPECT_TRUE(child == -1 || (child >= 0 && child < n));
        EXPECT_GE(flags & 0xFF, static_cast<uint32_t>('a'));
        EXPECT_LE(flags & 0xFF, static_cast<uint32_t>('z'));
        EXPECT_EQ(group != 0, (flags & 0x2000) != 0) << i;
        EXPECT_EQ(daw[260 + 12 * i + 10] | daw[260 + 12 * i + 11], 0);
    }
}

TEST_F(WordGraphTest, ExtraTableFileFields) {
    std::vector<uint8_t> dic = EncodeExtraTableFile(m_English);
    int entries = Int32At(dic, 124);
    int groups = Int32At(dic, 128);
    EXPECT_EQ(entries, static_cast<int>(kEnglish.size()));
    // The layout is a 132-byte header with the entry count at 124 and the group count at 128, then
    // 8 bytes for each group and 32 for each entry.
    EXPECT_EQ(dic.size(), 132u + 8u * static_cast<size_t>(groups) + 32u * static_cast<size_t>(entries));
    EXPECT_TRUE(std::all_of(dic.begin(), dic.begin() + 124, [](uint8_t b) { return b == 0; }));
    int next = 0;
    for (int g = 0; g < groups; ++g) {
        // A group record holds its first entry and its number of entries. Each must start where
        // the one before ended, so the groups cover the entries without gap or overlap, and the
        // running sum ends at the entry count.
        EXPECT_EQ(Int32At(dic, 132 + 8 * g), next);
        next += Int32At(dic, 132 + 8 * g + 4);
    }
    EXPECT_EQ(Int32At(dic, 132 + 4), 0); // group 0 is empty
    EXPECT_EQ(next, entries);
    std::set<std::string> seen;
    for (int e = 0; e < entries; ++e) {
        size_t at = 132 + 8 * static_cast<size_t>(groups) + 32 * static_cast<size_t>(e);
        std::string word(reinterpret_cast<const char*>(&dic[at]));
        // The string is read up to its zero byte. A length under 16 shows that the terminator lies
        // inside the 16-byte word field, in front of the count at +16.
        EXPECT_LT(word.size(), 16u);
        EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
        EXPECT_GE(Int32At(dic, at + 16), 1); // the word itself
        EXPECT_EQ(Int32At(dic, at + 20), 0); // no definitions in English
        seen.insert(word);
    }
    // A set drops duplicates, so equal sizes mean that no word has two entries, neither in one
    // group nor in two.
    EXPECT_EQ(seen.size(), kEnglish.size());
}

// ---- Shared dictionary -------------------------------------------------------------------

TEST_F(WordGraphTest, SelectAndReleaseCountReferences) {
    ASSERT_TRUE(SelectDictionary(0));
    // Kept so that the checks below can compare addresses: a second select of the same language
    // has to hand out the same record and only raise the count.
    CDictionary* english = GetCurrentDictionary();
    ASSERT_TRUE(SelectDictionary(0));
    EXPECT_EQ(GetDictionaryReferenceCount(), 2);
    EXPECT_EQ(GetCurrentDictionary(), english);
    ReleaseDictionary();
    EXPECT_EQ(GetDictionaryReferenceCount(), 1);
    EXPECT_EQ(GetCurrentDictionary(), english);
    ReleaseDictionary();
    EXPECT_EQ(GetDictionaryReferenceCount(), 0);
    EXPECT_EQ(GetCurrentDictionary(), nullptr);
    ReleaseDictionary(); // nothing left to release
    EXPECT_EQ(GetDictionaryReferenceCount(), 0);

    // French while English is held twice: English goes at once, French starts at 1.
    ASSERT_TRUE(SelectDictionary(0));
    ASSERT_TRUE(SelectDictionary(0));
    ASSERT_TRUE(SelectDictionary(1));
    EXPECT_EQ(GetDictionaryReferenceCount(), 1);
    ASSERT_NE(GetCurrentDictionary(), nullptr);
    EXPECT_EQ(GetCurrentDictionary()->m_nLanguage, 1);
    // The count and the language number alone would not show that the words were exchanged; a
    // French word found and an English one gone do.
    EXPECT_TRUE(WordGraph::IsWord("coeur"));
    EXPECT_FALSE(WordGraph::IsWord("zebra"));
}

TEST_F(WordGraphTest, MissingDictionaryIsAFailureAndLeavesNoWords) {
    ASSERT_TRUE(SelectDictionary(0));
    // Brings the count back to 0, on which the count checked at the end of this test depends.
    ReleaseDictionary();
    fs::remove(PathOf(1, kDictionaryWordGraph));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(SelectDictionary(1));
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Can't open dictionary: "), std::string::npos) << out;
    // No French game is judged against the English words that were loaded before.
    EXPECT_FALSE(WordGraph::IsWord("cat"));
    // The graph has to be empty, not merely unselected, since IsWord works on the shared nodes
    // without asking which dictionary is current.
    EXPECT_EQ(WordGraph::m_nNodes, 0);
    // Selecting it again says the same.
    EXPECT_FALSE(SelectDictionary(1));
    // A failed select still takes a reference: from 0, the two failed calls make 2. A caller
    // therefore has to pair a failed select with a release as well.
    EXPECT_EQ(GetDictionaryReferenceCount(), 2);
    EXPECT_FALSE(SelectDictionary(2)); // a letter set without dictionary files
}

TEST_F(WordGraphTest, MissingExtraTableLeavesNoStaleCounts) {
    ASSERT_TRUE(SelectDictionary(0));
    // Makes sure there are English entries to begin with; otherwise the zeros checked below would
    // prove nothing.
    ASSERT_GT(WordGraph::m_nEntries, 0);
    fs::remove(PathOf(1, kDictionaryExtraTable));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(SelectDictionary(1)); // the word graph alone is a dictionary
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(WordGraph::IsWord("ecole"));
    EXPECT_EQ(WordGraph::m_nEntries, 0);
    EXPECT_EQ(WordGraph::m_nGroups, 0);
    // Asked for directly, the missing table is a failure, whereas SelectDictionary puts up with it
    // and carries on without counts.
    EXPECT_FALSE(LoadExtraTable(1));
}

// ---- Definitions -------------------------------------------------------------------------

TEST_F(WordGraphTest, DefinitionsLookUp) {
    ASSERT_TRUE(SelectDictionary(1));
    CDictionary* french = GetCurrentDictionary();
    ASSERT_TRUE(french->m_bDefinitionsLoaded);
    const struct {
        const char* key;
        const char* definition;
    } cases[] = {
        {"1", "school"}, {"2", "(n) teaching"}, {"12", "twelve"},  {"123", "last one"},
        {"3", nullptr},  {"", nullptr},         {"1234", nullptr}, {"23", nullptr},
    };
    for (const auto& c : cases) {
        const char* found = french->LookUpDefinition(c.key);
        // A null definition in the table marks a key that must not be found. "3" and "23" are the
        // tails of "123", and "1234" goes one digit beyond it.
        if (c.definition) {
            ASSERT_NE(found, nullptr) << c.key;
            EXPECT_STREQ(found, c.definition) << c.key;
        } else {
            EXPECT_EQ(found, nullptr) << c.key;
        }
    }
    // The word's entry carries the numbers of its definitions.
    WordNode* node = nullptr;
    WordGraph::FindPrefixNode(node, 0, "ecole");
    ASSERT_NE(node, nullptr);
    // The entry is reached in two steps: the walk gives the end node, and that node's group tells
    // FindEntry where to search for the word.
    const ExtraEntry* entry = WordGraph::FindEntry("ecole", node->group);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->definitionCount, 2);
    EXPECT_EQ(entry->definitions[0], 1);
    EXPECT_EQ(entry->definitions[1], 2);

    // The file is stored scrambled with the running key.
    std::ifstream in(PathOf(1, kDictionaryDefinitions), std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(stored.size(), 2u);
    // The plain text starts with "1 school", so its first two bytes are '1' and a blank. The first
    // is XORed with the starting key and the second with the key one step further; the cast keeps
    // the sum within a byte.
    EXPECT_EQ(static_cast<uint8_t>(stored[0]), static_cast<uint8_t>('1' ^ kDefinitionKeyStart));
    EXPECT_EQ(static_cast<uint8_t>(stored[1]),
              static_cast<uint8_t>(' ' ^ static_cast<uint8_t>(kDefinitionKeyStart + kDefinitionKeyStep)));

    // With English selected, every look-up answers none.
    CDictionary english(0);
    // Lends the French text to an English record, so that the null answer below must come from the
    // language and not from a lack of text.
    english.m_pDefinitions = french->m_pDefinitions;
    english.m_nDefinitionsLength = french->m_nDefinitionsLength;
    EXPECT_EQ(english.LookUpDefinition("1"), nullptr);
    // The text belongs to the French record, so the local one gives up the borrowed pointer before
    // either of them goes away.
    english.m_pDefinitions = nullptr;
    ASSERT_TRUE(SelectDictionary(0));
    EXPECT_EQ(GetCurrentDictionary()->LookUpDefinition("1"), nullptr);
}

TEST_F(WordGraphTest, DefinitionsWithBrokenEntries) {
    // A last entry without its carriage return, an entry without a blank and a key longer than
    // the buffers: the scan neither stops early nor reads past the text.
    std::string longKey(600, '7');
    std::string plain = "5 five\rnoblank\r" + longKey + " long\r6 six";
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    // Scrambles the text in place, as the loader expects to find it. Plain text written to the
    // file would be turned into nonsense on loading.
    ScrambleDefinitionText(bytes.data(), bytes.size());
    WriteBytes(PathOf(1, kDictionaryDefinitions), bytes);
    ASSERT_TRUE(SelectDictionary(1));
    CDictionary* french = GetCurrentDictionary();
    ASSERT_NE(french->LookUpDefinition("5"), nullptr);
    // This entry stands behind all the broken ones and has no carriage return, so finding it shows
    // that the scan passes over them and also accepts an entry closed by the end of the text.
    EXPECT_STREQ(french->LookUpDefinition("6"), "six");
    // The text does hold this key, but with 600 digits it is too long for the buffers, so the
    // answer is none and not a match on a shortened key.
    EXPECT_EQ(french->LookUpDefinition(longKey.c_str()), nullptr);
    EXPECT_EQ(french->LookUpDefinition("noblank"), nullptr);
    // A failed load also drops the text loaded before it, which is why "5", found above, is gone
    // afterwards.
    EXPECT_FALSE(french->LoadDefinitions("Z:\\no\\such\\file.dfc"));
    EXPECT_EQ(french->LookUpDefinition("5"), nullptr);
}

// ---- Damaged files -----------------------------------------------------------------------

TEST_F(WordGraphTest, DamagedWordGraphsAreRefusedWhole) {
    const std::vector<uint8_t> good = EncodeWordGraphFile(m_English);
    const int n = Int32At(good, 256);
    // Byte offset of node i. In the cases below, +4 is its letter and +5 the flag byte in which
    // 0x10 marks the last of a list, since the flags are stored low byte first.
    auto node = [](int i) { return static_cast<size_t>(260 + 12 * i); };
    // Each case changes one thing in a sound file, so a refusal can be traced to a single check.
    // '{' is the character right after 'z', and the cycle sends the last node's first child back
    // to the root list at 0.
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"shorter than the header", [](auto& b) { b.resize(200); }},
        {"node count above the buffer", [](auto& b) { PutInt32At(b, 256, kMaxWordNodes + 1); }},
        {"negative node count", [](auto& b) { PutInt32At(b, 256, -5); }},
        {"no nodes", [](auto& b) { PutInt32At(b, 256, 0); }},
        {"shorter than its nodes", [](auto& b) { b.pop_back(); }},
        {"suffix count above 32", [](auto& b) { PutInt32At(b, 12, 33); }},
        {"suffix longer than 7 letters",
         [](auto& b) {
             // A suffix count of 1 brings the first suffix, at byte 128, into play. Its eight
             // letters leave no room for a terminator.
             PutInt32At(b, 12, 1);
             std::memcpy(&b[128], "abcdefgh", 8);
         }},
        {"first child outside the nodes", [&](auto& b) { PutInt32At(b, node(0), n); }},
        {"letter outside a to z", [&](auto& b) { b[node(1) + 4] = '{'; }},
        {"sibling list without its end", [&](auto& b) { b[node(n - 1) + 5] &= ~0x10; }},
        {"siblings out of order", [&](auto& b) { std::swap(b[node(0) + 4], b[node(1) + 4]); }},
        {"a cycle", [&](auto& b) { PutInt32At(b, node(n - 1), 0); }},
    };
    for (const auto& c : cases) {
        // Starts from a fresh copy so that the damage of one case does not carry over into the
        // next.
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        WriteBytes(PathOf(0, kDictionaryWordGraph), bad);
        ASSERT_TRUE(SelectDictionary(1)); // the French words are loaded before each case
        // Loads through a record of its own because a failed SelectDictionary empties the graph.
        // Only a direct Load can show that refusing a file leaves the words already loaded as they
        // were.
        CDictionary record(0);
        std::string path = PathOf(0, kDictionaryWordGraph).string();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(record.Load(path.c_str())) << c.name;
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("invalid dictionary: " + path), std::string::npos) << c.name << ": " << out;
        // Refused whole: the word graph still holds the French words.
        EXPECT_TRUE(WordGraph::IsWord("coeur")) << c.name;
        EXPECT_FALSE(WordGraph::IsWord("zebra")) << c.name;
        EXPECT_TRUE(WordGraph::FindEntry("coeur", 1) || WordGraph::m_nGroups > 0) << c.name;
        // Returns the count to 0, so that the next case reads the French files again.
        ReleaseDictionary();
    }
}

TEST_F(WordGraphTest, DamagedExtraTablesAreRefusedWhole) {
    const std::vector<uint8_t> good = EncodeExtraTableFile(m_English);
    const int groups = Int32At(good, 128);
    // The entries start after the 132-byte header and all the group records, so their offset
    // depends on the group count of the sound file.
    const size_t firstEntry = 132 + 8 * static_cast<size_t>(groups);
    // The value 1000 goes into the first entry of group 1, while the table has only 14 entries.
    // Sixteen 'A's fill the whole word field and leave no zero byte in it.
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"shorter than the header", [](auto& b) { b.resize(100); }},
        {"entry count above the table", [](auto& b) { PutInt32At(b, 124, kMaxExtraEntries + 1); }},
        {"group count above the table", [](auto& b) { PutInt32At(b, 128, kMaxExtraGroups + 1); }},
        {"negative entry count", [](auto& b) { PutInt32At(b, 124, -1); }},
        {"shorter than its entries", [](auto& b) { b.erase(b.end() - 3, b.end()); }},
        {"group beyond the entries", [](auto& b) { PutInt32At(b, 132 + 8, 1000); }},
        {"entry without its terminator", [&](auto& b) { std::memset(&b[firstEntry], 'A', 16); }},
        {"more than four definitions", [&](auto& b) { PutInt32At(b, firstEntry + 20, 5); }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        WriteBytes(PathOf(0, kDictionaryExtraTable), bad);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(SelectDictionary(0)) << c.name; // the word graph loads without its table
        // SelectDictionary succeeds without the table and so does not show its refusal; loading
        // the table by itself does.
        EXPECT_FALSE(LoadExtraTable(0)) << c.name;
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("invalid dictionary: "), std::string::npos) << c.name << ": " << out;
        EXPECT_TRUE(WordGraph::IsWord("zebra")) << c.name;
        // No part of a refused table may stay behind, not even the entries in front of the damaged
        // one.
        EXPECT_EQ(WordGraph::m_nEntries, 0) << c.name;
        ReleaseDictionary();
    }
    // A node's group outside a sound table refuses the word graph too.
    std::vector<uint8_t> fewGroups = good;
    // Leaves only groups 0 and 1. kEnglish has four different levels, and word ends of different
    // levels share no node, so its nodes carry more group numbers than that.
    PutInt32At(fewGroups, 128, 2);
    WriteBytes(PathOf(0, kDictionaryExtraTable), fewGroups);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(SelectDictionary(0));
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("group number lies outside"), std::string::npos) << out;
}

// ---- Writers -----------------------------------------------------------------------------

TEST_F(WordGraphTest, SaveWritesWhatLoadReads) {
    ASSERT_TRUE(SelectDictionary(0));
    // Taken before anything is saved, as the yardstick for the words after each later load.
    std::vector<std::string> before = EnumerateAll();
    int entries = WordGraph::m_nEntries;
    ASSERT_TRUE(SaveWordGraph(0));
    ASSERT_TRUE(SaveExtraTable(0));
    std::ifstream in(PathOf(0, kDictionaryWordGraph), std::ios::binary);
    std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares bytes and not just words, so a field the loader reads but the writer loses would
    // show.
    EXPECT_EQ(saved, EncodeWordGraphFile(m_English));
    std::ifstream in2(PathOf(0, kDictionaryExtraTable), std::ios::binary);
    std::vector<uint8_t> savedExtra((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(savedExtra, EncodeExtraTableFile(m_English));
    // Without this the next select would only raise the count, and the files just written would
    // not be read.
    ReleaseDictionary();
    ASSERT_TRUE(SelectDictionary(0));
    EXPECT_EQ(EnumerateAll(), before);
    EXPECT_EQ(WordGraph::m_nEntries, entries);

    uint8_t header[kDawHeaderSize];
    std::string path = PathOf(0, kDictionaryWordGraph).string();
    ASSERT_TRUE(ReadDawHeader(path.c_str(), header));
    // Byte 8 is the low byte of the highest level, which was 3. The bytes above it are zero, so
    // the field now reads 9.
    header[8] = 9; // highest level
    ASSERT_TRUE(WriteDawHeader(path.c_str(), header));
    CDictionary record(0);
    ASSERT_TRUE(record.Load(path.c_str()));
    EXPECT_EQ(record.m_nHighestLevel, 9);
    // Equal words after the header was rewritten show that WriteDawHeader left the nodes behind it
    // in place.
    EXPECT_EQ(EnumerateAll(), before);
}

// ---- The real dictionaries ---------------------------------------------------------------

class RealDictionaryTest : public ::testing::Test {
protected:
    // Uses the dictionaries that the build has made. The assertion stops the test here if they are
    // missing, which tells more than a failed look-up later.
    void SetUp() override {
        fs::path dist = fs::path(LEXADORE_BINARY_DIR) / "dist";
        ASSERT_TRUE(fs::exists(dist / "lexadoreData" / "Dictionaries" / "englishlexicon.daw"))
            << "the build makes the dictionaries";
        SetDictionaryProgramFolder(dist.string().c_str());
    }
    // Releases the memory but, unlike the fixture above, leaves the folder alone: it is build
    // output that other tests read too.
    void TearDown() override {
        while (GetDictionaryReferenceCount() > 0) {
            ReleaseDictionary();
        }
        FreeWordGraph();
    }
};

TEST_F(RealDictionaryTest, EnglishGivesBackItsSourcesWithTheirLevels) {
    // A map is ordered by its keys and holds each once. Raising a to z to capitals keeps that
    // order, so the expected list needs no sorting.
    const std::map<std::string, int>& sources = dictionary_sources::EnglishWords();
    ASSERT_FALSE(sources.empty()) << "the word-game list is not in the build tree";
    std::vector<std::string> expected;
    for (const auto& [w, level] : sources) expected.push_back(Upper(w));
    ASSERT_TRUE(SelectDictionary(0));
    EXPECT_EQ(EnumerateAll(), expected);
    int wrongLevels = 0;
    for (const auto& [w, level] : sources) {
        bool found = false;
        int got = -1;
        WordGraph::FindWordEnd(found, got, 0, w.c_str());
        // A word that is not found counts as wrong too and is reported with the level -1.
        if (!found || got != level) {
            ADD_FAILURE_AT(__FILE__, __LINE__) << w << " level " << got << ", " << level << " expected";
            // Stops at ten reports, since one shifted level could otherwise print a line for each
            // word of the list.
            if (++wrongLevels == 10) break;
        }
    }
    EXPECT_FALSE(WordGraph::IsWord("qzxv"));
    EXPECT_FALSE(WordGraph::IsWord("chicago")); // only capitalised in the lists
    WordNode* node = nullptr;
    WordGraph::FindPrefixNode(node, 0, "cat");
    ASSERT_NE(node, nullptr);
    // A lower bound and not an exact number, so that the test survives small changes in the word
    // lists.
    EXPECT_GT(WordGraph::ContainingCount("cat", node->group), 100);
}

TEST_F(RealDictionaryTest, FrenchGivesBackItsSources) {
    const std::set<std::string>& sources = dictionary_sources::FrenchWords();
    // An empty or cut-off source would agree with a dictionary built from it, so the size is
    // checked before the comparison.
    ASSERT_GT(sources.size(), 300000u);
    std::vector<std::string> expected;
    for (const std::string& w : sources) expected.push_back(Upper(w));
    ASSERT_TRUE(SelectDictionary(1));
    EXPECT_EQ(EnumerateAll(), expected);
}

// Abbreviations, symbols and units are no words; words of the same shapes that are stay.
TEST_F(RealDictionaryTest, CheckRefusesAbbreviationsAndUnits) {
    const struct {
        int language;
        const char* word;
        bool valid;
    } cases[] = {
        {0, "BF", false},   {0, "WK", false},  {0, "LIQ", false}, {0, "LX", false},
        {0, "JR", false},   {0, "TER", false}, {0, "OJ", false},  {0, "IMPV", false},
        {0, "SQ", false},   {0, "VOX", true},  {0, "YET", true},  {0, "RE", true},
        {0, "QI", true},    {0, "ZA", true},   {1, "KG", false},  {1, "CM", false},
        {1, "BD", false},   {1, "QQN", false}, {1, "BRRR", true}, {1, "PFFT", true},
        {1, "PST", true},   {1, "KM", false},  {1, "KA", true},
    };
    // Goes through the languages on the outside so that each dictionary is loaded once; IsWord
    // answers only for the one selected, and the rows of the other language are skipped.
    for (int language : {0, 1}) {
        ASSERT_TRUE(SelectDictionary(language));
        for (const auto& c : cases) {
            if (c.language == language) {
                EXPECT_EQ(WordGraph::IsWord(c.word), c.valid) << c.word;
            }
        }
        ReleaseDictionary();
    }
}

TEST_F(RealDictionaryTest, FrenchHoldsFoldedWordsAndDefinitions) {
    ASSERT_TRUE(SelectDictionary(1));
    for (const char* w : {"ecole", "coeur", "etre", "francais", "maison"}) {
        EXPECT_TRUE(WordGraph::IsWord(w)) << w;
    }
    EXPECT_FALSE(WordGraph::IsWord("week"));
    EXPECT_TRUE(WordGraph::IsWord("bonjour"));
    CDictionary* french = GetCurrentDictionary();
    ASSERT_TRUE(french->m_bDefinitionsLoaded);
    WordNode* node = nullptr;
    WordGraph::FindPrefixNode(node, 0, "maison");
    ASSERT_NE(node, nullptr);
    // Follows the whole chain for one word: end node, group, entry, definition number and finally
    // the text, which ties the extra table and the definitions file together.
    const ExtraEntry* entry = WordGraph::FindEntry("maison", node->group);
    ASSERT_NE(entry, nullptr);
    ASSERT_GE(entry->definitionCount, 1);
    // The entry holds definitions as numbers while the file's keys are decimal text, so the number
    // is turned into a string for the look-up.
    const char* definition = french->LookUpDefinition(std::to_string(entry->definitions[0]).c_str());
    ASSERT_NE(definition, nullptr);
    EXPECT_NE(std::string(definition).find("house"), std::string::npos) << definition;
    std::vector<std::string> words = EnumerateAll();
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    EXPECT_GT(words.size(), 300000u);
}

} // namespace
