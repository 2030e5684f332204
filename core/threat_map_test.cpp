// Threat map and openness: the worked examples, the gap rule of premium pairs and the tuning
// file's syntax and caching.
#include "core/threat_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ThreatMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder per test: ctest runs the tests side by side.
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Dir = std::filesystem::path(LEXADORE_BINARY_DIR) / "test_threat_map" / test;
        std::filesystem::create_directories(m_Dir);
        m_File = m_Dir / "InitParams.ini";
        std::filesystem::remove(m_File);
        SetThreatParamsPath(m_File.string().c_str());
        ResetThreatParams();
        m_Rules.SetLetterSet(0);
        m_Rules.SetBoardLayoutFor(7, true, -1);
    }
    void TearDown() override {
        SetThreatParamsPath(nullptr);
        ResetThreatParams();
        std::filesystem::remove_all(m_Dir);
    }
    void WriteParams(const std::string& text, int secondsAgo) {
        std::ofstream(m_File, std::ios::binary) << text;
        std::filesystem::last_write_time(m_File, std::filesystem::file_time_type::clock::now() -
                                                     std::chrono::seconds(secondsAgo));
    }
    void Put(int row, int column, char letter) {
        m_Board[row * kAnalyserSide + column] = static_cast<uint8_t>(letter);
    }
    CBoardAnalyser& Analyse() {
        m_Analyser.SetUpPosition(&m_Rules, m_Board, "", 0);
        return m_Analyser;
    }
    // The entry of a square and direction in a threat list.
    static const ThreatEntry* Find(const ThreatEntry* list, int n, int row, int column, int direction) {
        for (int i = 0; i < n; ++i) {
            if (list[i].m_nRow == row && list[i].m_nColumn == column && list[i].m_nDirection == direction)
                return &list[i];
        }
        return nullptr;
    }

    std::filesystem::path m_Dir, m_File;
    GameRules m_Rules{};
    uint8_t m_Board[kAnalyserCells] = {};
    CBoardAnalyser m_Analyser;
    ThreatEntry m_List[kMaxThreatEntries];
};

// ---- Openness: the worked examples

TEST_F(ThreatMapTest, EmptyBoardHasOnlyTheCentreAndNoOpenness) {
    CBoardAnalyser& a = Analyse();
    EXPECT_EQ(0, ComputeOpenness(a));
    EXPECT_EQ(0, a.m_nPhase);
    EXPECT_EQ(2, ComputeThreatMap(a, m_List)); // the centre, both directions
    EXPECT_EQ(7, m_List[0].m_nRow);
    EXPECT_EQ(7, m_List[0].m_nColumn);
}

TEST_F(ThreatMapTest, SingleTileExposesNothing) {
    Put(7, 7, 'a');
    CBoardAnalyser& a = Analyse();
    EXPECT_EQ(0, ComputeOpenness(a));
    EXPECT_EQ(8, ComputeThreatMap(a, m_List));
}

TEST_F(ThreatMapTest, TwoTileWordHasSixAnchorsOfSixteen) {
    Put(7, 7, 'a');
    Put(7, 8, 't');
    CBoardAnalyser& a = Analyse();
    EXPECT_EQ(96, ComputeOpenness(a));
    EXPECT_EQ(96, a.m_nOpenness);
    EXPECT_EQ(16, SquareExposure(a, 6, 7));
    EXPECT_EQ(16, SquareExposure(a, 7, 9));
    EXPECT_EQ(0, SquareExposure(a, 5, 5)); // no neighbour
}

TEST_F(ThreatMapTest, ExposureByOccupiedNeighbours) {
    // An empty square between two tiles (b = 2) and one closed on three sides (b = 3).
    Put(3, 3, 'a');
    Put(3, 5, 'b');
    Put(9, 9, 'c');
    Put(11, 9, 'd');
    Put(10, 8, 'e');
    CBoardAnalyser& a = Analyse();
    a.ComputeAnchors();
    EXPECT_EQ(4, SquareExposure(a, 3, 4));
    EXPECT_EQ(1, SquareExposure(a, 10, 9));
}

// ---- Threat map: premium pairs and their gap

class ThreatGapTest : public ThreatMapTest {
protected:
    void SetUp() override {
        ThreatMapTest::SetUp();
        m_Rules.ClearPremiums();
    }
    void Premium(int row, int column, uint8_t code) {
        m_Rules.m_Premiums[row * kPremiumMapSide + column] = code;
    }
    float VerticalThreat(int row, int column) {
        int n = ComputeThreatMap(Analyse(), m_List);
        const ThreatEntry* e = Find(m_List, n, row, column, 1);
        return e ? e->m_fThreat : -1.0f;
    }
};

TEST_F(ThreatGapTest, PairSevenApartWithEmptySquaresIsNotBoosted) {
    Premium(2, 3, kPremiumTripleWord);
    Premium(9, 3, kPremiumTripleWord);
    Put(5, 4, 'a'); // makes (5, 3) an anchor
    // Distances 3 and 4 weigh 8 and 4; the gap is 8, so the weight stays 24.
    EXPECT_FLOAT_EQ(12.0f * 24, VerticalThreat(5, 3));
}

TEST_F(ThreatGapTest, PairWithTwoTilesBetweenIsBoosted) {
    Premium(2, 3, kPremiumTripleWord);
    Premium(9, 3, kPremiumTripleWord);
    Put(3, 3, 'a');
    Put(4, 3, 'b');
    // Gap 6: 24 x 2 x 7 / 6 = 56.
    EXPECT_FLOAT_EQ(12.0f * 56, VerticalThreat(5, 3));
}

TEST_F(ThreatGapTest, ThreeTripleWordSquaresAreNeverBoosted) {
    Premium(2, 3, kPremiumTripleWord);
    Premium(4, 3, kPremiumTripleWord);
    Premium(6, 3, kPremiumTripleWord);
    Put(5, 4, 'a');
    // Distances 3, 1 and 1: 8 + 32 + 32.
    EXPECT_FLOAT_EQ(72.0f * 24, VerticalThreat(5, 3));
}

TEST_F(ThreatGapTest, LetterAndDoubleWordSquaresAndHorizontalPair) {
    Premium(5, 0, kPremiumDoubleWord);
    Premium(5, 6, kPremiumDoubleWord);
    Premium(0, 3, kPremiumDoubleLetter);
    Premium(14, 3, kPremiumTripleLetter);
    Put(5, 4, 'a');
    int n = ComputeThreatMap(Analyse(), m_List);
    // Vertically the letter squares lie at distances 5 and 9: 1 x 2 + 0 x 6.
    const ThreatEntry* v = Find(m_List, n, 5, 3, 1);
    ASSERT_NE(nullptr, v);
    EXPECT_FLOAT_EQ(2.0f, v->m_fThreat);
    // Horizontally the double words lie at distances 3 and 3 with four empty squares between
    // them (the tile is skipped), a gap of 6: the weight becomes 7 x 12 / 6 = 14.
    const ThreatEntry* h = Find(m_List, n, 5, 3, 0);
    ASSERT_NE(nullptr, h);
    EXPECT_FLOAT_EQ(16.0f * 14, h->m_fThreat);
}

TEST_F(ThreatMapTest, ListIsSortedAndAverageIsItsMeanOverTen) {
    Put(7, 7, 'c');
    Put(7, 8, 'a');
    Put(7, 9, 't');
    Put(8, 9, 'o');
    CBoardAnalyser& a = Analyse();
    int n = ComputeThreatMap(a, m_List);
    ASSERT_GT(n, 2);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += m_List[i].m_fThreat;
        if (i > 0) {
            EXPECT_GE(m_List[i - 1].m_fThreat, m_List[i].m_fThreat);
        }
    }
    EXPECT_NEAR(sum / (10.0 * n), AverageThreat(a), 1e-3);
}

// ---- The tuning file

struct ParseCase {
    const char* text;
    int32_t coeftw;
    int32_t dist2;
    bool endOfFile;
};

TEST(ThreatParamsParse, EntriesCommentsAndEndOfFile) {
    const ParseCase cases[] = {
        {"coeftw = 30;", 30, 16, false},
        {"#coeftw = 30;", 24, 16, false},
        {"COEFTW\r\n=\t30 ;EndOfFile;", 30, 16, true},
        {"EndOfFile; coeftw = 30;", 24, 16, true},
        {"dist2 = 5; coeftw=7", 7, 5, false}, // the last entry ends with the text
        {"unknown = 5; dist2 5;", 24, 5, false},
        {"coeftw;", 24, 16, false}, // no value
    };
    for (const ParseCase& c : cases) {
        ThreatParams p;
        EXPECT_EQ(c.endOfFile, ParseThreatParams(c.text, std::strlen(c.text), p)) << c.text;
        EXPECT_EQ(c.coeftw, p.coeftw) << c.text;
        EXPECT_EQ(c.dist2, p.dist[2]) << c.text;
    }
}

TEST(ThreatParamsParse, CoefficientsResetDistancesStay) {
    ThreatParams p;
    const char first[] = "coeftw = 30; dist2 = 5; CoefDW0 = 3;";
    ParseThreatParams(first, sizeof first - 1, p);
    EXPECT_EQ(3, p.CoefDW0);
    ParseThreatParams("", 0, p);
    EXPECT_EQ(24, p.coeftw);
    EXPECT_EQ(7, p.CoefDW0);
    EXPECT_EQ(5, p.dist[2]);
    EXPECT_EQ(0, p.dist[6]);
}

TEST(ThreatParamsParse, ShippedFileHoldsTheDefaults) {
    std::ifstream in(std::string(LEXADORE_SOURCE_DIR) + "/data/InitParams.ini", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    ThreatParams p;
    p.dist[0] = 0;
    EXPECT_TRUE(ParseThreatParams(text.data(), text.size(), p));
    const ThreatParams defaults;
    EXPECT_EQ(0, std::memcmp(&defaults, &p, sizeof p));
}

TEST_F(ThreatMapTest, FileIsReadAgainOnlyWhenItChanges) {
    EXPECT_EQ(24, GetThreatParams().coeftw); // no file: defaults
    WriteParams("coeftw = 30; dist2 = 5; EndOfFile;", 100);
    EXPECT_EQ(30, GetThreatParams().coeftw);
    EXPECT_EQ(5, GetThreatParams().dist[2]);
    // Same modification time and size: the cached result, as a re-read would give.
    const ThreatParams* cached = &GetThreatParams();
    EXPECT_EQ(30, cached->coeftw);
    WriteParams("coeftw = 40; EndOfFile;", 50);
    EXPECT_EQ(40, GetThreatParams().coeftw);
    EXPECT_EQ(5, GetThreatParams().dist[2]); // kept from the last read
    std::filesystem::remove(m_File);
    EXPECT_EQ(24, GetThreatParams().coeftw);
}

TEST_F(ThreatMapTest, TunedWeightChangesTheThreat) {
    Put(7, 7, 'a');
    CBoardAnalyser& a = Analyse();
    float before = AverageThreat(a);
    WriteParams("dist0 = 0; dist1 = 0; dist2 = 0; dist3 = 0; dist4 = 0; dist5 = 0; EndOfFile;", 100);
    EXPECT_GT(before, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, AverageThreat(a));
}

} // namespace
