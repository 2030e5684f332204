// The exchange adviser: the rack's letter groups matched against the sorted statistics file.
#include "core/exchange_advice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/byte_stream.h"
#include "core/tile_codes.h"
#include "core/word_graph.h"

// The groups of a rack of twelve letters: at most C(12, 4) of one size.
static constexpr int kMaxRackGroups = 495;
static constexpr int kAdviceLetterLimit = 7;
static constexpr int kAdviceBagLimit = 12;

static char s_szAdvice[kAdviceBufferSize];

// ---------------------------------------------------------------------------------------------
// Records

static void PutInt32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

static int32_t GetInt32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

void WriteExchangeRecord(const ExchangeRecord& record, uint8_t* bytes) {
    PutInt32(bytes, record.first);
    PutInt32(bytes + 4, record.second);
    std::memset(bytes + 8, 0, kExchangeGroupSize);
    for (int i = 0; i < kExchangeGroupSize - 1 && record.group[i]; ++i) bytes[8 + i] = record.group[i];
}

bool ReadExchangeRecord(const uint8_t* bytes, ExchangeRecord& record) {
    record.first = GetInt32(bytes);
    record.second = GetInt32(bytes + 4);
    record.weight = 0;
    std::memset(record.group, 0, sizeof record.group);
    int length = 0;
    while (length < kExchangeGroupSize && bytes[8 + length]) ++length;
    if (length < 2 || length >= kExchangeGroupSize) return false;
    for (int i = 0; i < length; ++i) {
        char ch = static_cast<char>(bytes[8 + i]);
        if (ch < 'a' || ch > 'z' || (i > 0 && ch < record.group[i - 1])) return false;
        record.group[i] = ch;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Groups of a rack

namespace {
struct GroupBuilder {
    const char* letters;
    int length;
    int size;
    bool strict;
    char (*groups)[kExchangeGroupSize];
    int capacity;
    int count;
    char current[kExchangeGroupSize];

    // Choices of places in increasing order; among equal letters only the first free one is
    // taken at each depth, so every letter group comes once and in ascending order.
    void Walk(int from, int depth) {
        if (depth == size) {
            if (count < capacity) {
                std::memset(groups[count], 0, kExchangeGroupSize);
                std::memcpy(groups[count], current, static_cast<size_t>(size));
                ++count;
            }
            return;
        }
        for (int i = from; i < length; ++i) {
            if (i > from && letters[i] == letters[i - 1]) continue;
            if (strict && depth > 0 && letters[i] == current[depth - 1]) continue;
            current[depth] = letters[i];
            Walk(i + 1, depth + 1);
        }
    }
};
} // namespace

int RackGroups(const char* sortedLetters, int size, char (*groups)[kExchangeGroupSize], int capacity) {
    if (size < 2 || size > 7) return -1;
    GroupBuilder b{sortedLetters,
                   static_cast<int>(std::strlen(sortedLetters)),
                   size,
                   size >= 5,
                   groups,
                   capacity,
                   0,
                   {}};
    b.Walk(0, 0);
    return b.count;
}

const char* ExchangeTableName(int language) {
    static const char* const kNames[2] = {"lexadoreData\\CLCFile_uk.bin", "lexadoreData\\CLCFile_fr.bin"};
    return language == 0 || language == 1 ? kNames[language] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Advice

// Copies a group of at most 8 letters into a buffer of 9, zero-terminated.
static void CopyGroup(char* out, const char* group) {
    size_t n = strnlen(group, kExchangeGroupSize);
    std::memcpy(out, group, n);
    out[n] = 0;
}

static int GroupValue(const GameRules& rules, const char* group) {
    int value = 0;
    for (const char* p = group; *p; ++p) value += rules.m_LetterValues[LetterCode(*p)];
    return value;
}

// Whether every letter of small occurs in large, each letter of large used once.
static bool Contains(const char* large, const char* small) {
    char left[kExchangeGroupSize + 1];
    CopyGroup(left, small);
    int remaining = static_cast<int>(std::strlen(left));
    for (const char* p = large; *p && remaining > 0; ++p) {
        for (int i = 0; i < remaining; ++i) {
            if (left[i] == *p) {
                left[i] = left[remaining - 1];
                left[--remaining] = 0;
                break;
            }
        }
    }
    return remaining == 0;
}

namespace {
// The file read record by record; a record of a longer group met while looking for shorter ones
// is held back for the next size, so no record is lost between sizes.
struct TableReader {
    CFileStream stream;
    bool held = false;
    bool ended = false;
    ExchangeRecord pending{};

    explicit TableReader(const char* path) : stream(path, kStreamRead) { ended = stream.Open() != kStreamOk; }

    // The next well-formed record, or false at the end of the file.
    bool Next(ExchangeRecord& record) {
        if (held) {
            held = false;
            record = pending;
            return true;
        }
        uint8_t bytes[kExchangeRecordSize];
        while (!ended) {
            if (stream.Read(bytes, sizeof bytes) != kStreamOk) {
                ended = true;
                break;
            }
            if (ReadExchangeRecord(bytes, record)) return true;
        }
        return false;
    }
    void HoldBack(const ExchangeRecord& record) {
        pending = record;
        held = true;
    }
};
} // namespace

// The records of one size that match the rack's groups, best first statistic first; the
// unused entries of the list of 10 have -1 as first statistic.
static void ReadSizeList(TableReader& reader, char (*groups)[kExchangeGroupSize], int groupCount, int size,
                         ExchangeRecord* list) {
    ExchangeRecord kept[kAdviceKeptPerSize];
    int keptCount = 0;
    int g = 0;
    ExchangeRecord record;
    while (g < groupCount && reader.Next(record)) {
        int length = static_cast<int>(std::strlen(record.group));
        if (length > size) {
            reader.HoldBack(record);
            break;
        }
        if (length < size) continue;
        while (g < groupCount && std::strncmp(record.group, groups[g], kExchangeGroupSize) > 0) ++g;
        if (g < groupCount && std::strncmp(record.group, groups[g], kExchangeGroupSize) == 0) {
            if (keptCount < kAdviceKeptPerSize) kept[keptCount++] = record;
            ++g;
        }
    }
    std::stable_sort(kept, kept + keptCount,
                     [](const ExchangeRecord& a, const ExchangeRecord& b) { return a.first > b.first; });
    for (int i = 0; i < kAdviceListSize; ++i) {
        if (i < keptCount) {
            list[i] = kept[i];
            list[i].weight = kept[i].second;
        } else {
            list[i] = ExchangeRecord{-1, 0, {}, 0};
        }
    }
}

static int ListLength(const ExchangeRecord* list) {
    int n = 0;
    while (n < kAdviceListSize && list[n].first != -1) ++n;
    return n;
}

const char* AdviseExchange(const GameRules& rules, const char* rack, int tilesInBag, const char* path) {
    s_szAdvice[0] = 0;
    if (!rack) return nullptr;
    char letters[kAdviceMaxRack + 1];
    int n = 0;
    for (int i = 0; rack[i] && n < kAdviceMaxRack; ++i) {
        if (rack[i] != kRackEmptyPlace) letters[n++] = rack[i];
    }
    letters[n] = 0;
    std::sort(letters, letters + n);

    std::string file;
    if (path) {
        file = path;
    } else {
        const char* name = ExchangeTableName(rules.m_nLanguage);
        if (!name) return nullptr;
        file = GetDictionaryProgramFolder();
        if (!file.empty() && file.back() != '\\') file += '\\';
        file += name;
    }

    // Step 1 and 2: the groups of 2, 3 and 4 letters and the matching records of each size.
    static char groups[kMaxRackGroups][kExchangeGroupSize];
    ExchangeRecord lists[3][kAdviceListSize];
    {
        TableReader reader(file.c_str());
        for (int size = 2; size <= 4; ++size) {
            int count = RackGroups(letters, size, groups, kMaxRackGroups);
            ReadSizeList(reader, groups, count < 0 ? 0 : count, size, lists[size - 2]);
        }
    }
    ExchangeRecord* pairs = lists[0];
    ExchangeRecord* triples = lists[1];
    ExchangeRecord* quads = lists[2];
    int pairCount = ListLength(pairs), tripleCount = ListLength(triples), quadCount = ListLength(quads);

    // Step 3: the weights, built on the best pair and the first triple that holds it.
    for (int i = 0; i < pairCount; ++i)
        pairs[i].weight = GroupValue(rules, pairs[i].group) * (pairs[i].first + pairs[i].second);
    if (pairCount > 0) {
        const ExchangeRecord& pair = pairs[0];
        for (int t = 0; t < tripleCount; ++t) {
            ExchangeRecord& triple = triples[t];
            triple.weight = GroupValue(rules, triple.group) * (triple.first + triple.second);
            if (Contains(triple.group, pair.group)) triple.weight += 3 * pair.weight;
        }
        for (int t = 0; t < tripleCount; ++t) {
            if (!Contains(triples[t].group, pair.group)) continue;
            for (int q = 0; q < quadCount; ++q) {
                ExchangeRecord& quad = quads[q];
                quad.weight = GroupValue(rules, quad.group) * (quad.first + quad.second);
                if (Contains(quad.group, triples[t].group))
                    quad.weight += triples[t].weight + 4 * pair.weight;
            }
            break;
        }
    }

    // Step 4: the group to keep.
    const ExchangeRecord* best = nullptr;
    for (const auto& [list, count] :
         {std::pair{pairs, pairCount}, {triples, tripleCount}, {quads, quadCount}}) {
        for (int i = 0; i < count; ++i) {
            if (!best || list[i].weight > best->weight) best = &list[i];
        }
    }
    if (!best || best->weight <= kAdviceWeightFloor) return nullptr;

    // Step 5: every rack tile beyond the kept group, in rack order.
    char keep[kExchangeGroupSize + 1];
    CopyGroup(keep, best->group);
    int out = 0;
    for (int i = 0; rack[i] && out < kAdviceBufferSize - 1; ++i) {
        char ch = rack[i];
        if (ch == kRackEmptyPlace) continue;
        char* kept = std::strchr(keep, ch);
        if (kept) {
            *kept = '#'; // each kept letter covers one tile
            continue;
        }
        bool precious =
            ch == kBlankTile || ch == 's' || rules.m_LetterValues[LetterCode(ch)] > kAdviceLetterLimit;
        s_szAdvice[out++] = (tilesInBag > kAdviceBagLimit && precious) ? kRackEmptyPlace : ch;
    }
    s_szAdvice[out] = 0;
    return s_szAdvice;
}
