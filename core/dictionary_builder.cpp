// The dictionary builder: minimal word graph, extra table and file images.
#include "core/dictionary_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/definitions.h"
#include "core/tile_codes.h"

namespace {

// Turns a word list with levels into a compact word graph and an extra table, and encodes both,
// along with the definitions text, as little-endian file images. BuildDictionary runs first: it
// grows a letter tree, merges equal child lists, lays them out as nodes, then gives each
// end-of-word node a group of table entries. AttachDefinitions can then add definition numbers to
// those entries, and the encoders read the finished result. FoldFrenchWord and Utf8ToWindows1252
// stand apart from that path and convert UTF-8 text to graph letters or to single bytes.
void PutInt32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}
// Shifting the value, not copying its memory, fixes the byte order whatever the host: 0x1234 is
// stored as 34 12.
void PutUInt16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// One node of the letter tree the graph is made from (a node per letter of a prefix).
struct TreeNode {
    char letter;
    int8_t endLevel; // -1 when no word ends here
    // The links are indexes, not pointers, because the vector holding the nodes moves them when it
    // grows.
    int firstChild = -1;
    int lastChild = -1;
    int nextSibling = -1;
};

// One child list of the graph: the letters, word ends and child lists of its nodes, six bytes
// an item, so that equal lists have equal keys and a tail of a list is a tail of its key.
constexpr size_t kItemBytes = 6;
// The child list goes in by its id, so two items match only if everything below them matches too.
// An 's' that ends a word of level 3 and has no children becomes 's', 03, FF FF FF FF; an endLevel
// of -1 is stored as FF.
void AppendItem(std::string* key, char letter, int endLevel, int childList) {
    key->push_back(letter);
    key->push_back(static_cast<char>(endLevel));
    for (int b = 0; b < 4; ++b) {
        key->push_back(static_cast<char>(static_cast<uint32_t>(childList) >> (8 * b)));
    }
}

// Follows text from the list at start in a node array; the last node's index, or -1.
int Walk(const std::vector<WordNode>& nodes, int start, const char* text, size_t length) {
    int last = -1;
    int list = start;
    for (size_t k = 0; k < length; ++k) {
        int code = LetterCode(text[k]);
        int found = -1;
        // Siblings lie next to each other, so the scan steps by one until the last-sibling flag. A
        // list of -1, left by a node without children, skips the loop and the walk fails.
        for (int i = list; i >= 0 && i < static_cast<int>(nodes.size()); ++i) {
            if (NodeLetterCode(nodes[i]) == code) {
                found = i;
                break;
            }
            if (NodeIsLastSibling(nodes[i])) {
                break;
            }
        }
        if (found < 0) {
            return -1;
        }
        last = found;
        list = nodes[found].firstChild;
    }
    return last;
}

} // namespace

bool IsGraphWord(const std::string& word) {
    if (word.size() < 2 || word.size() > static_cast<size_t>(kMaxWordLetters)) {
        return false;
    }
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool BuildDictionary(const std::vector<std::string>& words, const std::vector<int>& levels,
                     BuiltDictionary* out, std::string* error) {
    char text[200];
    *out = BuiltDictionary();
    if (words.size() != levels.size()) {
        *error = "the word list and the level list differ in length";
        return false;
    }
    // Sorting indexes and leaving the words in place keeps words, levels and the later per-word
    // arrays aligned by the caller's numbering.
    std::vector<int> order(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        order[i] = static_cast<int>(i);
        if (!IsGraphWord(words[i])) {
            *error = "\"" + words[i] + "\" is not a word of 2 to 15 letters a-z";
            return false;
        }
        if (levels[i] < 0 || levels[i] > kMaxWordLevel) {
            *error = "\"" + words[i] + "\" has a level outside 0 to 15";
            return false;
        }
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return words[a] < words[b]; });
    // Equal words are neighbours after the sort, so one comparison with the predecessor finds
    // every duplicate. A repeated word would otherwise overwrite its own level in the tree.
    for (size_t i = 1; i < order.size(); ++i) {
        if (words[order[i]] == words[order[i - 1]]) {
            *error = "\"" + words[order[i]] + "\" is listed twice";
            return false;
        }
    }
    if (words.empty()) {
        *error = "the word list is empty";
        return false;
    }
    // Each word takes exactly one entry in the extra table, so the word count can be checked
    // before any building starts.
    if (words.size() > static_cast<size_t>(kMaxExtraEntries)) {
        std::snprintf(text, sizeof text, "the list holds %zu words; the extra table holds at most %d entries",
                      words.size(), kMaxExtraEntries);
        *error = text;
        return false;
    }

    // The letter tree, built from the sorted words along the path of the previous word.
    std::vector<TreeNode> tree(1); // node 0: the empty prefix
    tree[0].letter = 0;
    tree[0].endLevel = -1;
    // path[k] is the tree node for the first k letters of the previous word; path[0] is the root.
    std::vector<int> path(1, 0);
    std::string previous;
    for (int w : order) {
        const std::string& word = words[w];
        size_t common = 0;
        while (common < previous.size() && common < word.size() && previous[common] == word[common]) {
            ++common;
        }
        // With "card" before "care", common is 3, so the path is cut back to the root, c, a and r,
        // and only a node for e is added.
        path.resize(common + 1);
        for (size_t k = common; k < word.size(); ++k) {
            int parent = path.back();
            TreeNode node;
            node.letter = word[k];
            node.endLevel = -1;
            int index = static_cast<int>(tree.size());
            tree.push_back(node);
            if (tree[parent].lastChild < 0) {
                tree[parent].firstChild = index;
            } else {
                // Because the words arrive sorted, appending at the end keeps siblings in
                // alphabetical order. Equal sets of children therefore always give the same key
                // further down.
                tree[tree[parent].lastChild].nextSibling = index;
            }
            tree[parent].lastChild = index;
            path.push_back(index);
        }
        // The path now ends at the word's last letter. A word that is a prefix of another sorts
        // before it, so "car" marks its node first and "card" then continues below it.
        tree[path.back()].endLevel = static_cast<int8_t>(levels[w]);
        out->highestLevel = std::max(out->highestLevel, levels[w]);
        previous = word;
    }

    // Equal child lists, found bottom up (children come after their parent in the tree).
    std::vector<int> listOf(tree.size(), -1);
    std::unordered_map<std::string, int> listIds;
    std::vector<std::string> listKeys;
    // Counting down visits every child before its parent, so listOf[c] is final when the parent's
    // key is made. In the other order a pending -1 would read as "no children".
    for (size_t n = tree.size(); n-- > 0;) {
        if (tree[n].firstChild < 0) {
            continue;
        }
        std::string key;
        for (int c = tree[n].firstChild; c >= 0; c = tree[c].nextSibling) {
            AppendItem(&key, tree[c].letter, tree[c].endLevel, listOf[c]);
        }
        // For a key already known, emplace changes nothing and returns the earlier id; this is
        // where equal subtrees merge.
        auto [it, added] = listIds.emplace(key, static_cast<int>(listKeys.size()));
        if (added) {
            listKeys.push_back(key);
        }
        listOf[n] = it->second;
    }
    // The list of words is not empty here, so the root has children and this id is valid.
    int rootList = listOf[0];

    // Layout: the root list first, then the longer lists before the shorter; a list that is the
    // tail of a list already placed shares its nodes.
    std::vector<int> placing;
    for (int l = 0; l < static_cast<int>(listKeys.size()); ++l) {
        if (l != rootList) {
            placing.push_back(l);
        }
    }
    // A list can only be the tail of a longer one, since all keys differ, so the longer ones must
    // be placed first for sharing to happen. The stable sort keeps lists of equal length in id
    // order, which makes the layout repeatable.
    std::stable_sort(placing.begin(), placing.end(),
                     [&](int a, int b) { return listKeys[a].size() > listKeys[b].size(); });
    // Every walk starts at node 0, so the root list has to come first even when other lists are
    // longer.
    placing.insert(placing.begin(), rootList);
    std::vector<int> position(listKeys.size(), -1);
    std::unordered_map<std::string, int> tails;
    std::vector<int> placed; // lists laid out with nodes of their own, in order
    int cursor = 0;
    for (int l : placing) {
        auto found = tails.find(listKeys[l]);
        if (found != tails.end()) {
            position[l] = found->second;
            continue;
        }
        position[l] = cursor;
        placed.push_back(l);
        size_t items = listKeys[l].size() / kItemBytes;
        // Every tail of a placed list is registered with its position. If b, d, s start at node
        // 10, the tail d, s is found at 11 and s at 12, and a list equal to one of these needs no
        // new nodes. Both lists end at the same last sibling, so sharing needs no extra flag.
        for (size_t i = 0; i < items; ++i) {
            tails.emplace(listKeys[l].substr(i * kItemBytes), cursor + static_cast<int>(i));
        }
        cursor += static_cast<int>(items);
    }
    if (cursor > kMaxWordNodes) {
        std::snprintf(text, sizeof text, "the list needs %d nodes; the word graph holds at most %d", cursor,
                      kMaxWordNodes);
        *error = text;
        return false;
    }
    // Group 0 stands for "no group yet"; the grouping step below relies on it.
    out->nodes.assign(static_cast<size_t>(cursor), WordNode{-1, 0, 0, 0});
    for (int l : placed) {
        const std::string& key = listKeys[l];
        size_t items = key.size() / kItemBytes;
        for (size_t i = 0; i < items; ++i) {
            const char* item = key.data() + i * kItemBytes;
            // The signed cast turns FF back into -1. Level 0 is a valid level, so the sign, not
            // zero, tells whether a word ends here.
            int endLevel = static_cast<int8_t>(item[1]);
            uint32_t child = 0;
            for (int b = 0; b < 4; ++b) {
                child |= static_cast<uint32_t>(static_cast<uint8_t>(item[2 + b])) << (8 * b);
            }
            int childList = static_cast<int32_t>(child);
            WordNode& node = out->nodes[position[l] + i];
            // The child list may lie in the tail of another list, so this needs the positions of
            // all lists, which the layout loop has already filled in.
            node.firstChild = childList >= 0 ? position[childList] : -1;
            node.flags = static_cast<uint8_t>(item[0]);
            if (endLevel >= 0) {
                node.flags |= kNodeEndOfWord | static_cast<uint32_t>(endLevel) << kNodeLevelShift;
            }
            if (i + 1 == items) {
                node.flags |= kNodeLastSibling;
            }
        }
    }

    // Groups, one per end-of-word node, handed out in alphabetical order of the words.
    std::vector<int> endNode(words.size());
    // Slot 0 stays empty so that real groups start at 1. It is still written to the table as a
    // group of no entries, which keeps group numbers equal to table indexes.
    std::vector<std::vector<int>> wordsOfGroup(1);
    for (int w : order) {
        // Words that share their last node share a group: "cats" and "dogs" with equal levels can
        // both end on the same s, and that group then lists both.
        int e = Walk(out->nodes, 0, words[w].data(), words[w].size());
        endNode[w] = e;
        WordNode& node = out->nodes[e];
        if (node.group == 0) {
            // The size includes the empty slot 0, so the usable number of groups is one less, as
            // the message says.
            if (wordsOfGroup.size() >= static_cast<size_t>(kMaxExtraGroups)) {
                std::snprintf(text, sizeof text, "the list needs more than %d extra-table groups",
                              kMaxExtraGroups - 1);
                *error = text;
                return false;
            }
            node.group = static_cast<uint16_t>(wordsOfGroup.size());
            wordsOfGroup.emplace_back();
        }
        wordsOfGroup[node.group].push_back(w);
    }

    // Containing counts: every run of letters of every word that is itself a word is found by
    // walking the graph from each start; each distinct contained word counts once per word.
    auto started = std::chrono::steady_clock::now();
    std::unordered_map<std::string, int> idOf;
    idOf.reserve(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        idOf.emplace(words[i], static_cast<int>(i));
    }
    std::vector<int> containing(words.size(), 0);
    std::vector<int> inside;
    // With "pa" and "papa" listed, "papa" finds "pa" twice and itself once. "pa" ends with a count
    // of 2, one from itself and one from "papa", and "papa" with 1. No count is below 1, as each
    // word contains itself.
    for (const std::string& word : words) {
        inside.clear();
        for (size_t start = 0; start < word.size(); ++start) {
            int list = 0;
            for (size_t end = start; end < word.size() && list >= 0; ++end) {
                int code = LetterCode(word[end]);
                int found = -1;
                for (int i = list; i < static_cast<int>(out->nodes.size()); ++i) {
                    if (NodeLetterCode(out->nodes[i]) == code) {
                        found = i;
                        break;
                    }
                    if (NodeIsLastSibling(out->nodes[i])) {
                        break;
                    }
                }
                if (found < 0) {
                    break;
                }
                if (NodeEndsWord(out->nodes[found])) {
                    // A path from the root to an end-of-word node spells a listed word, so at()
                    // finds its id.
                    inside.push_back(idOf.at(word.substr(start, end - start + 1)));
                }
                list = out->nodes[found].firstChild;
            }
        }
        // unique removes only adjacent repeats, so the ids must be sorted first.
        std::sort(inside.begin(), inside.end());
        inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
        for (int id : inside) {
            ++containing[id];
        }
    }
    out->containingSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The extra table: groups one after another, each group's words in alphabetical order.
    for (const std::vector<int>& members : wordsOfGroup) {
        ExtraGroup group;
        // A group covers the entries from first to first + count - 1, so its words must be
        // appended without a break.
        group.first = static_cast<int32_t>(out->entries.size());
        group.count = static_cast<int32_t>(members.size());
        out->groups.push_back(group);
        for (int w : members) {
            ExtraEntry entry;
            // Clearing the entry supplies the zeros after the word's letters and starts the
            // definition count at 0.
            std::memset(&entry, 0, sizeof entry);
            for (size_t k = 0; k < words[w].size(); ++k) {
                entry.word[k] = static_cast<char>(words[w][k] - 'a' + 'A');
            }
            entry.containingCount = containing[w];
            // The table stores the word in capitals, but this map is keyed by the lower-case
            // spelling, which AttachDefinitions must be given.
            out->entryOfWord.emplace(words[w], static_cast<int>(out->entries.size()));
            out->entries.push_back(entry);
        }
    }
    out->words = static_cast<int>(words.size());
    return true;
}

// False means only that the word is unknown. Repeated calls append to the numbers already there,
// and numbers beyond kMaxEntryDefinitions are dropped while the result stays true.
bool AttachDefinitions(BuiltDictionary* dictionary, const std::string& word,
                       const std::vector<uint16_t>& numbers) {
    auto found = dictionary->entryOfWord.find(word);
    if (found == dictionary->entryOfWord.end()) {
        return false;
    }
    ExtraEntry& entry = dictionary->entries[found->second];
    for (uint16_t number : numbers) {
        if (entry.definitionCount >= kMaxEntryDefinitions) {
            break;
        }
        entry.definitions[entry.definitionCount++] = number;
    }
    return true;
}

std::vector<uint8_t> EncodeWordGraphFile(const BuiltDictionary& dictionary) {
    std::vector<uint8_t> image(static_cast<size_t>(kDawHeaderSize) + dictionary.nodes.size() * kDawNodeSize,
                               0);
    std::memcpy(image.data(), "LDCT", 4);
    PutInt32(&image[kDawReservedOffset], 0);
    PutInt32(&image[kDawHighestLevelOffset], dictionary.highestLevel);
    PutInt32(&image[kDawSuffixCountOffset], 0); // no compressed lexicon, so no suffixes
    PutInt32(&image[kDawNodeCountOffset], static_cast<int32_t>(dictionary.nodes.size()));
    uint8_t* p = image.data() + kDawHeaderSize;
    for (const WordNode& node : dictionary.nodes) {
        PutInt32(p, node.firstChild);
        PutInt32(p + 4, static_cast<int32_t>(node.flags));
        PutUInt16(p + 8, node.group);
        // Two zero bytes fill the node up after its group number.
        PutUInt16(p + 10, 0);
        p += kDawNodeSize;
    }
    return image;
}

std::vector<uint8_t> EncodeExtraTableFile(const BuiltDictionary& dictionary) {
    std::vector<uint8_t> image(static_cast<size_t>(kDicHeaderSize) +
                                   dictionary.groups.size() * kDicGroupSize +
                                   dictionary.entries.size() * kDicEntrySize,
                               0);
    PutInt32(&image[kDicEntryCountOffset], static_cast<int32_t>(dictionary.entries.size()));
    PutInt32(&image[kDicGroupCountOffset], static_cast<int32_t>(dictionary.groups.size()));
    uint8_t* p = image.data() + kDicHeaderSize;
    for (const ExtraGroup& group : dictionary.groups) {
        // first is an entry index, not a byte offset; the entries themselves follow the last
        // group.
        PutInt32(p, group.first);
        PutInt32(p + 4, group.count);
        p += kDicGroupSize;
    }
    for (const ExtraEntry& entry : dictionary.entries) {
        std::memcpy(p, entry.word, kWordBufferSize);
        PutInt32(p + 16, entry.containingCount);
        PutInt32(p + 20, entry.definitionCount);
        // All slots are written, used or not, so each entry has the same size; the count before
        // them tells how many hold numbers.
        for (int d = 0; d < kMaxEntryDefinitions; ++d) {
            PutUInt16(p + 24 + 2 * d, entry.definitions[d]);
        }
        p += kDicEntrySize;
    }
    return image;
}

std::vector<uint8_t> EncodeDefinitionsFile(const std::vector<std::pair<int, std::string>>& definitions) {
    std::string text;
    for (const auto& [number, definition] : definitions) {
        // LookUpDefinition skips a definition that does not fit its buffer with the closing zero,
        // so longer text is cut here to stay findable.
        std::string body = definition.substr(0, kDefinitionBufferSize - 1);
        // A carriage return ends an entry, so one inside the body would split it. Blanks are
        // harmless there, as only the first blank separates the number from the text.
        std::replace(body.begin(), body.end(), '\r', ' ');
        text += std::to_string(number);
        text += ' ';
        text += body;
        text += '\r';
    }
    std::vector<uint8_t> image(text.begin(), text.end());
    // The key depends on a byte's offset from the start of the file, so the whole image is
    // scrambled in one call, not entry by entry.
    ScrambleDefinitionText(image.data(), image.size());
    return image;
}

namespace {

// Decodes one UTF-8 character at text[*pos]; -1 for a malformed sequence.
int32_t DecodeUtf8(const std::string& text, size_t* pos) {
    unsigned char c = static_cast<unsigned char>(text[*pos]);
    // The top bits of the first byte give the number of bytes that follow: 0xC3 >> 5 is 6, so one
    // follows. A continuation byte in first place gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || *pos + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        // Moving on by one byte after a bad sequence keeps the callers' loops advancing and lets
        // decoding resume at the next byte.
        ++*pos;
        return -1;
    }
    // The mask keeps the payload bits of the first byte. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 |
    // 0x29 gives 0xE9.
    int32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = static_cast<unsigned char>(text[*pos + k]);
        if ((next & 0xC0) != 0x80) {
            ++*pos;
            return -1;
        }
        code = code << 6 | (next & 0x3F);
    }
    *pos += static_cast<size_t>(extra) + 1;
    return code;
}

} // namespace

std::string FoldFrenchWord(const std::string& utf8) {
    // Lower-case accented letters and what they fold to.
    static const struct {
        int32_t code;
        const char* bare;
    } kFolds[] = {
        {0xE0, "a"},  {0xE1, "a"}, {0xE2, "a"}, {0xE3, "a"}, {0xE4, "a"},   {0xE5, "a"},
        {0xE6, "ae"}, {0xE7, "c"}, {0xE8, "e"}, {0xE9, "e"}, {0xEA, "e"},   {0xEB, "e"},
        {0xEC, "i"},  {0xED, "i"}, {0xEE, "i"}, {0xEF, "i"}, {0xF1, "n"},   {0xF2, "o"},
        {0xF3, "o"},  {0xF4, "o"}, {0xF5, "o"}, {0xF6, "o"}, {0xF9, "u"},   {0xFA, "u"},
        {0xFB, "u"},  {0xFC, "u"}, {0xFD, "y"}, {0xFF, "y"}, {0x153, "oe"},
    };
    std::string folded;
    for (size_t pos = 0; pos < utf8.size();) {
        int32_t code = DecodeUtf8(utf8, &pos);
        if (code >= 'a' && code <= 'z') {
            folded.push_back(static_cast<char>(code));
            continue;
        }
        const char* bare = nullptr;
        for (const auto& fold : kFolds) {
            if (fold.code == code) {
                bare = fold.bare;
            }
        }
        // One character outside a-z and the table, such as a capital, a hyphen or a malformed
        // byte, rejects the whole word.
        if (!bare) {
            return std::string();
        }
        folded += bare;
    }
    // The length is checked after folding because some letters become two: code 0x153 alone gives
    // "oe", which is long enough.
    return IsGraphWord(folded) ? folded : std::string();
}

std::string Utf8ToWindows1252(const std::string& utf8) {
    // The code points of 0x80-0x9F in Windows-1252.
    static const int32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        int32_t code = DecodeUtf8(utf8, &pos);
        // These codes have the same value in Windows-1252. Control characters other than the tab,
        // line ends included, fall through and become '?'.
        if ((code >= 0x20 && code < 0x80) || (code >= 0xA0 && code <= 0xFF) || code == '\t') {
            out.push_back(static_cast<char>(code));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            // Zero marks a position without a character; without this test, code 0 would match
            // such a slot. Code 0x20AC matches k = 0 and gives 0x80, and 0x153 matches k = 28 and
            // gives 0x9C.
            if (kHigh[k] != 0 && kHigh[k] == code) {
                mapped = static_cast<char>(0x80 + k);
            }
        }
        out.push_back(mapped);
    }
    return out;
}
