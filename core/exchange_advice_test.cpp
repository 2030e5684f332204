// The exchange adviser against small statistics files built by hand.
#include "core/exchange_advice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine_test_support.h"

namespace {

struct Row {
    const char* group;
    int32_t first;
    int32_t second;
};

class ExchangeAdviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Rules.SetLetterSet(0);
        // A file per test: ctest runs the tests side by side.
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Path = (std::filesystem::path(LEXADORE_BINARY_DIR) /
                  ("test_exchange_advice_" + std::string(test) + ".bin"))
                     .string();
    }
    void WriteTable(const std::vector<Row>& rows) {
        std::ofstream out(m_Path, std::ios::binary | std::ios::trunc);
        for (const Row& row : rows) {
            ExchangeRecord r{row.first, row.second, {}, 0};
            std::strncpy(r.group, row.group, kExchangeGroupSize);
            uint8_t bytes[kExchangeRecordSize];
            WriteExchangeRecord(r, bytes);
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }
    std::string Advice(const char* rack, int bag) {
        const char* advice = AdviseExchange(m_Rules, rack, bag, m_Path.c_str());
        return advice ? advice : "(none)";
    }
    GameRules m_Rules{};
    std::string m_Path;
};

// Weights (English values e, s, a, t worth 1):
//   pairs   es 2 x (20 + 10) = 60 (the first, by its first statistic), qv 14 x -385,
//           ae 2 x 15 = 30, st 2 x 5 = 10;
//   triples aes 3 x 4 + 3 x 60 = 192, est 3 x 2 + 180 = 186;
//   quad    aest 4 x 1 + 192 (it holds aes, the first triple holding es) + 4 x 60 = 436.
const std::vector<Row> kFixture = {
    {"ae", 10, 5}, {"es", 20, 10}, {"qv", 15, -400}, {"st", 5, 0},      {"zz", 90, 90},
    {"aes", 3, 1}, {"est", 1, 1},  {"aest", 1, 0},   {"abcde", 99, 99},
};

TEST_F(ExchangeAdviceTest, KeepsTheGroupOfGreatestWeight) {
    WriteTable(kFixture);
    EXPECT_EQ("qvz", Advice("aestqvz", 5));
    // With more than 12 tiles in the bag letters worth more than 7 stay on the rack.
    EXPECT_EQ("_v_", Advice("aestqvz", 50));
    // Empty places are skipped; each kept letter covers one tile.
    EXPECT_EQ("qe", Advice("ae_stqe", 5));
}

TEST_F(ExchangeAdviceTest, WithoutTheQuadrupleTheTripleIsKept) {
    WriteTable({{"ae", 10, 5}, {"es", 20, 10}, {"aes", 3, 1}, {"est", 1, 1}});
    EXPECT_EQ("tqvz", Advice("aestqvz", 5));
}

TEST_F(ExchangeAdviceTest, NoWeightAboveTheFloorGivesNoAdvice) {
    WriteTable({{"qv", 0, -200}});
    EXPECT_EQ("(none)", Advice("qvxabc`", 5));
    // A pair of weight 0 is above the floor.
    WriteTable({{"qv", 0, 0}});
    EXPECT_EQ("xabc`", Advice("qvxabc`", 5));
}

TEST_F(ExchangeAdviceTest, BlanksAndEssesStayWhileTheBagIsFull) {
    WriteTable({{"ab", 10, 0}});
    EXPECT_EQ("_____", Advice("ab``ss`", 50));
    EXPECT_EQ("``ss`", Advice("ab``ss`", 12));
}

TEST_F(ExchangeAdviceTest, MissingOrDamagedFileGivesNoAdvice) {
    std::filesystem::remove(m_Path);
    EXPECT_EQ("(none)", Advice("aestqvz", 5));
    // Records that are not ascending lower-case groups are skipped.
    std::ofstream(m_Path, std::ios::binary) << std::string(16, '\xff') << std::string(5, 'x');
    EXPECT_EQ("(none)", Advice("aestqvz", 5));
}

TEST(RackGroups, DistinctGroupsInAscendingOrder) {
    char groups[64][kExchangeGroupSize];
    ASSERT_EQ(2, RackGroups("aab", 2, groups, 64));
    EXPECT_STREQ("aa", groups[0]);
    EXPECT_STREQ("ab", groups[1]);
    ASSERT_EQ(5, RackGroups("aabbc", 3, groups, 64)); // aab aac abb abc bbc
    EXPECT_STREQ("aac", groups[1]);
    EXPECT_EQ(1, RackGroups("abcdeee", 5, groups, 64)); // strictly increasing: abcde
    EXPECT_EQ(-1, RackGroups("abc", 8, groups, 64));
}

TEST(ExchangeRecordFormat, LittleEndianFieldsAndPaddedGroup) {
    ExchangeRecord r{0x01020304, -2, "aest", 0};
    uint8_t bytes[kExchangeRecordSize];
    WriteExchangeRecord(r, bytes);
    const uint8_t expected[kExchangeRecordSize] = {4,   3,   2,   1,   0xfe, 0xff, 0xff, 0xff,
                                                   'a', 'e', 's', 't', 0,    0,    0,    0};
    EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof bytes));
    ExchangeRecord back;
    ASSERT_TRUE(ReadExchangeRecord(bytes, back));
    EXPECT_EQ(-2, back.second);
    EXPECT_STREQ("aest", back.group);
    bytes[9] = 'A';
    EXPECT_FALSE(ReadExchangeRecord(bytes, back));
}

// The generated tables against the dictionary as the game's loader enumerates it.
TEST(ExchangeTables, FirstStatisticCountsTheBingoWordsHoldingTheGroup) {
    for (int language = 0; language < 2; ++language) {
        const engine_test::WordList& words = engine_test::Words(language);
        ASSERT_FALSE(words.words.empty());
        GameRules rules{};
        rules.SetLetterSet(language);
        std::string path = std::string(LEXADORE_BINARY_DIR) + "/dist/lexadoreData/" +
                           (language == 0 ? "CLCFile_uk.bin" : "CLCFile_fr.bin");
        std::ifstream in(path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(0u, data.size() % kExchangeRecordSize);
        ASSERT_GT(data.size(), 0u);
        std::vector<ExchangeRecord> records(data.size() / kExchangeRecordSize);
        for (size_t i = 0; i < records.size(); ++i) {
            ASSERT_TRUE(ReadExchangeRecord(
                reinterpret_cast<const uint8_t*>(data.data()) + i * kExchangeRecordSize, records[i]));
            if (i > 0) {
                const ExchangeRecord& a = records[i - 1];
                const ExchangeRecord& b = records[i];
                bool ordered =
                    std::strlen(a.group) < std::strlen(b.group) ||
                    (std::strlen(a.group) == std::strlen(b.group) && std::strcmp(a.group, b.group) < 0);
                ASSERT_TRUE(ordered) << a.group << " " << b.group;
            }
        }
        long bingo = 0;
        for (size_t w = 0; w < words.words.size(); ++w) {
            size_t n = words.words[w].size();
            if (n >= 7 && n <= 8 && words.levels[w] <= 10) ++bingo;
        }
        for (const char* group : {"es", "eir", "aest", "qu", "zzz"}) {
            long holding = 0;
            for (size_t w = 0; w < words.words.size(); ++w) {
                const std::string& word = words.words[w];
                if (word.size() < 7 || word.size() > 8 || words.levels[w] > 10) continue;
                std::string left = word;
                bool all = true;
                for (const char* p = group; *p && all; ++p) {
                    size_t at = left.find(*p);
                    if (at == std::string::npos) {
                        all = false;
                    } else {
                        left[at] = '.';
                    }
                }
                if (all) ++holding;
            }
            const ExchangeRecord* found = nullptr;
            for (const ExchangeRecord& r : records) {
                if (std::strcmp(r.group, group) == 0) found = &r;
            }
            ASSERT_NE(nullptr, found) << group;
            EXPECT_EQ((holding * 10000 + bingo / 2) / bingo, found->first) << group;
            int leave = 0;
            for (const char* p = group; *p; ++p) leave += rules.m_LeaveWeights[*p & 0x1F];
            EXPECT_EQ(leave, found->second) << group;
        }
        // The adviser works on the real table: it keeps good letters and throws back the rest.
        rules.m_nLanguage = language;
        std::string file = path;
        const char* advice = AdviseExchange(rules, "qvwuuie", 5, file.c_str());
        ASSERT_NE(nullptr, advice);
        EXPECT_LT(std::strlen(advice), 7u);
        for (const char* p = advice; *p; ++p) EXPECT_NE(nullptr, std::strchr("qvwuuie", *p));
    }
}

} // namespace
