// The moves of the move-generation benchmark's positions, kept: every move of each position
// (word, place, score) equals the brute-force generator's, and the whole listing, sorted, has a
// fixed SHA-256; so does the candidate list the engine keeps for each position, record by record
// in its order. A faster search must give the same listing and the same list.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/engine_test_support.h"
#include "core/move_oracle_test_support.h"
#include "core/self_play_positions.h"
#include "core/sha256_test_support.h"

using namespace engine_test;
using test_digest::Digest;

namespace {

TEST(MoveListingDigest, DigestsMatchThePublishedVectors) {
    Digest empty;
    EXPECT_EQ(empty.Hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Digest abc;
    abc.Add("abc");
    EXPECT_EQ(abc.Hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

Position OraclePosition(const self_play::Position& p) {
    Position o;
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) o.board[r][c] = p.board[r * 16 + c];
    for (char ch : p.rack) ++o.rack[ch & 0x1F];
    return o;
}

TEST(MoveListing, BenchmarkPositionsGiveTheBruteForceMovesAndTheKeptDigests) {
    if (Words(kLanguageEnglish).words.empty()) GTEST_SKIP() << "the dictionaries are not built";
    ASSERT_TRUE(LoadLanguage(kLanguageEnglish));
    std::vector<self_play::Position> positions = self_play::MakePositions(g_GameRules);
    ASSERT_EQ(static_cast<int>(positions.size()), self_play::kPositions);
    Digest listing, kept;
    long moves = 0;
    for (size_t n = 0; n < positions.size(); ++n) {
        const self_play::Position& p = positions[n];
        CollectingEngine all;
        std::multiset<std::string> got;
        for (const MoveRecord& m : all.Generate(p.board, p.rack.c_str()))
            got.insert(Key(m.m_szWord, m.m_nColumn, m.m_nRow, m.m_nDirection, m.m_nScore));
        std::multiset<std::string> want = BruteForce(kLanguageEnglish, OraclePosition(p));
        ASSERT_EQ(got, want) << "position " << n << ", rack \"" << p.rack << "\"";
        listing.Add("position " + std::to_string(n) + "\n");
        for (const std::string& key : got) listing.Add(key + "\n");
        moves += static_cast<long>(got.size());

        // The list as the benchmark's engine keeps it (at most its places, in its order).
        quickBot2usingDawg engine;
        AIProfile profile;
        profile.m_nDictionaryLevel = -1;
        engine.SetProfile(&profile);
        engine.SetRules(&g_GameRules);
        engine.SetUpPosition16(p.board, p.rack.c_str(), false, false);
        engine.GenerateAllMoves();
        kept.Add(&engine.m_nWordsFound, sizeof engine.m_nWordsFound);
        uint8_t bytes[kMoveRecordSize];
        for (int i = 0; i < engine.CandidateCount(); ++i) {
            WriteMoveRecord(*engine.GetCandidate(i), bytes);
            kept.Add(bytes, sizeof bytes);
        }
    }
    EXPECT_EQ(moves, 178837);
    EXPECT_EQ(listing.Hex(), "d967e33e57954540c4c28e7743d2aa4d59020ddefeb1bd7be62eeacc952ae90a");
    EXPECT_EQ(kept.Hex(), "94d10af484dc557bb6cc270046422552f270cb4fc8980828ace1f2e6fcabc1e5");
}

} // namespace
