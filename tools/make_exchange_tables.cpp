// make_exchange_tables: builds the exchange adviser's statistics, CLCFile_uk.bin (English) and
// CLCFile_fr.bin (French), from the game's own word graphs.
//
// make_exchange_tables --out FOLDER
//     reads FOLDER/Dictionaries/englishlexicon.daw and frenchfwl4.daw and writes
//     FOLDER/CLCFile_uk.bin and FOLDER/CLCFile_fr.bin.
//
// What the two statistics of a letter group (2 to 4 letters, kept on the rack) measure:
//   first:  its bingo potential: of the dictionary's words of 7 and 8 letters that a human may
//           play (level 10 or below), how many in ten thousand hold the group's letters (each
//           letter as often as the group has it). A rack that keeps the group draws towards
//           those words.
//   second: its rack-leave value: the sum of the language's leave weights of its letters, the
//           same weights the engine's rack-leave term uses.
// Every group of 2, 3 and 4 letters a-z is written, in the order the adviser reads: all pairs,
// then all triples, then all quadruples, each in ascending order of its letters.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/exchange_advice.h"
#include "core/game_rules.h"
#include "platform/win32/path_map.h"
#include "tools/tool_options.h"

namespace {

constexpr int kDawHeaderSize = 260;
constexpr int kDawNodeSize = 12;
constexpr int kDawMaxNodes = 200000;
constexpr int kHumanLevel = 10;
constexpr int kBingoMin = 7;
constexpr int kBingoMax = 8;
constexpr int kMaxWord = 15;
constexpr int kPerWords = 10000;
// Group keys: letters 1-26 in base 27, shorter groups padded with 0.
constexpr int kKeySpace = 27 * 27 * 27 * 27;

struct Node {
    int32_t child;
    uint32_t flags;
};

uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The nodes of a word graph file, every first-child index checked.
bool ReadWordGraph(const std::string& path, std::vector<Node>* nodes) {
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < kDawHeaderSize || std::memcmp(data.data(), "LDCT", 4) != 0) {
        std::fprintf(stderr, "make_exchange_tables: %s is not a word graph\n", path.c_str());
        return false;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.data());
    uint32_t count = Get32(bytes + 256);
    if (count == 0 || count > kDawMaxNodes ||
        data.size() < kDawHeaderSize + static_cast<size_t>(count) * kDawNodeSize) {
        std::fprintf(stderr, "make_exchange_tables: %s has a bad node count\n", path.c_str());
        return false;
    }
    nodes->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes + kDawHeaderSize + static_cast<size_t>(i) * kDawNodeSize;
        Node& n = (*nodes)[i];
        n.child = static_cast<int32_t>(Get32(p));
        n.flags = Get32(p + 4);
        if (n.child < -1 || n.child >= static_cast<int32_t>(count)) {
            std::fprintf(stderr, "make_exchange_tables: %s: node %u points outside the graph\n", path.c_str(),
                         i);
            return false;
        }
    }
    return true;
}

struct Counter {
    const std::vector<Node>& nodes;
    std::vector<int32_t>& counts;
    long words = 0;
    char word[kMaxWord + 1] = {};
    std::vector<uint32_t> seen; // generation stamp per key, so a word counts a group once
    uint32_t stamp = 0;

    void AddGroups(const char* sorted, int length, int from, int depth, int key, int size) {
        if (depth == size) {
            if (seen[key] != stamp) {
                seen[key] = stamp;
                ++counts[key];
            }
            return;
        }
        for (int i = from; i < length; ++i) {
            if (i > from && sorted[i] == sorted[i - 1]) continue;
            int k = key + (sorted[i] - 'a' + 1) * Scale(depth);
            AddGroups(sorted, length, i + 1, depth + 1, k, size);
        }
    }
    static int Scale(int depth) {
        static const int kScales[4] = {27 * 27 * 27, 27 * 27, 27, 1};
        return kScales[depth];
    }
    void CountWord(int length) {
        char sorted[kMaxWord + 1];
        std::memcpy(sorted, word, static_cast<size_t>(length));
        std::sort(sorted, sorted + length);
        ++stamp;
        ++words;
        for (int size = 2; size <= 4; ++size) AddGroups(sorted, length, 0, 0, 0, size);
    }
    // Depth first through the sibling list starting at index.
    void Walk(int index, int depth) {
        for (int i = index; i >= 0 && i < static_cast<int>(nodes.size()) && depth < kMaxWord; ++i) {
            const Node& n = nodes[i];
            char letter = static_cast<char>(n.flags & 0xFF);
            if (letter >= 'a' && letter <= 'z') {
                word[depth] = letter;
                int level = static_cast<int>((n.flags >> 8) & 0xF);
                int length = depth + 1;
                if ((n.flags & 0x2000) && level <= kHumanLevel && length >= kBingoMin && length <= kBingoMax)
                    CountWord(length);
                if (n.child >= 0 && length < kBingoMax) Walk(n.child, depth + 1);
            }
            if (n.flags & 0x1000) break;
        }
    }
};

int Key(const char* group) {
    int key = 0;
    for (int i = 0; group[i]; ++i) key += (group[i] - 'a' + 1) * Counter::Scale(i);
    return key;
}

void Emit(std::string* out, const char* group, const std::vector<int32_t>& counts, long words,
          const GameRules& rules) {
    ExchangeRecord r{};
    long n = counts[Key(group)];
    r.first = words > 0 ? static_cast<int32_t>((n * kPerWords + words / 2) / words) : 0;
    r.second = 0;
    for (const char* p = group; *p; ++p) r.second += rules.m_LeaveWeights[*p & 0x1F];
    std::memcpy(r.group, group, strnlen(group, kExchangeGroupSize));
    uint8_t bytes[kExchangeRecordSize];
    WriteExchangeRecord(r, bytes);
    out->append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

bool BuildTable(const std::string& dawPath, int language, const std::string& outPath) {
    std::vector<Node> nodes;
    if (!ReadWordGraph(dawPath, &nodes)) return false;
    std::vector<int32_t> counts(kKeySpace, 0);
    Counter counter{nodes, counts, 0, {}, {}, 0};
    counter.seen.assign(kKeySpace, 0);
    counter.Walk(0, 0);
    if (counter.words == 0) {
        std::fprintf(stderr, "make_exchange_tables: %s holds no word of 7 or 8 letters\n", dawPath.c_str());
        return false;
    }
    GameRules rules{};
    rules.SetLetterSet(language);
    std::string out;
    char g[5] = {};
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = a; b <= 'z'; ++b) {
            g[0] = a, g[1] = b, g[2] = 0;
            Emit(&out, g, counts, counter.words, rules);
        }
    }
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = a; b <= 'z'; ++b) {
            for (char c = b; c <= 'z'; ++c) {
                g[0] = a, g[1] = b, g[2] = c, g[3] = 0;
                Emit(&out, g, counts, counter.words, rules);
            }
        }
    }
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = a; b <= 'z'; ++b) {
            for (char c = b; c <= 'z'; ++c) {
                for (char d = c; d <= 'z'; ++d) {
                    g[0] = a, g[1] = b, g[2] = c, g[3] = d, g[4] = 0;
                    Emit(&out, g, counts, counter.words, rules);
                }
            }
        }
    }
    if (!WriteWholeFileAtomically(outPath, out)) {
        std::fprintf(stderr, "make_exchange_tables: cannot write %s\n", outPath.c_str());
        return false;
    }
    std::printf("make_exchange_tables: %s from %ld words, %zu records\n", outPath.c_str(), counter.words,
                out.size() / kExchangeRecordSize);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CToolOptions options("make_exchange_tables", "--out FOLDER",
                         "Reads FOLDER/Dictionaries/englishlexicon.daw and frenchfwl4.daw and writes the\n"
                         "exchange statistics FOLDER/CLCFile_uk.bin and FOLDER/CLCFile_fr.bin.");
    std::string folder;
    options.Option("--out", &folder);
    if (int end = options.Parse(argc, argv); end != kToolGoesOn) return end;
    if (folder.empty()) return options.Fail("--out FOLDER is needed");
    bool ok = BuildTable(folder + "/Dictionaries/englishlexicon.daw", 0, folder + "/CLCFile_uk.bin");
    ok = BuildTable(folder + "/Dictionaries/frenchfwl4.daw", 1, folder + "/CLCFile_fr.bin") && ok;
    return ok ? 0 : 1;
}
