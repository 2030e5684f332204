// The engine: set-up of a position, the candidate slots, strength, and the generation step's
// letter conservation and blocking scale.
#include "core/engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_test_support.h"

using namespace engine_test;

namespace {

// The evaluation of each move, by its word and place.
std::map<std::string, float> Evaluations(const std::vector<MoveRecord>& moves) {
    // The key joins word and packed position, so the same word in two places stays two entries. A
    // map compares without regard to list order, so a sorted run can be checked against an
    // unsorted one; a repeated key keeps the last evaluation.
    std::map<std::string, float> evaluations;
    for (const MoveRecord& m : moves)
        evaluations[std::string(m.m_szWord) + " " + std::to_string(GetPackedPosition(m))] = m.m_fEvaluation;
    return evaluations;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything else, because the next calls rewrite the global rules and TearDown
        // runs even when SetUp skips or fails.
        keptRules = g_GameRules;
        if (Words(kLanguageEnglish).words.empty()) GTEST_SKIP() << "the dictionaries are not built";
        // Words loads the dictionary only while its cached list is empty, so it is loaded again
        // here in case another language was selected since.
        ASSERT_TRUE(LoadLanguage(kLanguageEnglish));
        // The engine gets the address of the profile, so the tests can change its fields later
        // without calling SetProfile again.
        engine.SetProfile(&profile);
        engine.SetRules(&g_GameRules);
        profile.m_nDictionaryLevel = -1;
    }
    void TearDown() override { g_GameRules = keptRules; }
    // Sets up and generates; returns the candidates sorted by evaluation.
    std::vector<MoveRecord> Run(const char* rack, bool sorted = false) {
        // Setting up empties the candidates, so the result holds this run's moves alone. They are
        // ordered by evaluation only if sorted is true.
        engine.SetUpPosition16(board.cells, rack, false, false);
        engine.GenerateStep();
        if (sorted) engine.GetCandidateList()->Sort(false);
        std::vector<MoveRecord> moves;
        for (int i = 0; i < engine.CandidateCount(); ++i) moves.push_back(*engine.GetCandidate(i));
        return moves;
    }
    quickBot2usingDawg engine;
    AIProfile profile;
    Board board;
    GameRules keptRules;
};

TEST_F(EngineTest, TheEngineAnswersWholeWords) {
    EXPECT_TRUE(engine.IsWord("retains"));
    EXPECT_FALSE(engine.IsWord("xqj"));
    EXPECT_FALSE(engine.IsWordCompressed("retains")); // no compressed lexicon
}

TEST_F(EngineTest, SetUpTakesTheRackLettersToExchangeAndEmptiesTheCandidates) {
    uint8_t rows[16 * 16] = {}; // the game record's rows of 15 + 1
    // A cell's index is row * 16 + column: the a is at 7 * 16 + 7 = 119 and the t at 120, which
    // spells "at" across.
    rows[7 * 16 + 7] = 'a';
    rows[7 * 16 + 8] = 't';
    // Empty places are dropped while the blank and the order of the tiles are kept: "r_e`s_t"
    // becomes "re`st".
    EXPECT_TRUE(engine.SetUpPosition(rows, "r_e`s_t", false, false));
    EXPECT_STREQ(engine.LettersToExchange(), "re`st");
    engine.GenerateStep();
    EXPECT_GT(engine.CandidateCount(), 0);
    // With true as third argument the new rack does not replace the letters to exchange, but the
    // old candidates still go.
    EXPECT_TRUE(engine.SetUpPosition(rows, "abc____", true, false));
    EXPECT_STREQ(engine.LettersToExchange(), "re`st"); // kept
    EXPECT_EQ(engine.CandidateCount(), 0);
    // The low five bits of a character index the counts: 'a' gives 1 and the blank '`' gives 0.
    // The earlier rack held a blank, so the 0 below also shows that the counts start afresh.
    EXPECT_EQ(engine.m_Analyser.m_RackCounts['a' & 0x1F], 1);
    EXPECT_EQ(engine.m_Analyser.m_RackCounts[0], 0);
}

TEST_F(EngineTest, TheLongestPuzzleRackFitsTheLettersToExchange) {
    g_GameRules.m_nRackSize = 12;
    char rack[kRackBufferSize] = "abcdefghijkl";
    engine.SetUpPosition16(board.cells, rack, false, false);
    EXPECT_STREQ(engine.LettersToExchange(), "abcdefghijkl");
}

TEST_F(EngineTest, BestMoveGivesTheCandidateOfTheProfilesStrength) {
    EXPECT_EQ(engine.BestMove(true), nullptr);
    engine.m_Candidates.UseGame(nullptr);
    MoveRecord* low = engine.m_Candidates.Add("low", 5, 0, nullptr, nullptr);
    MoveRecord* high = engine.m_Candidates.Add("high", 9, 0, nullptr, nullptr);
    low->m_fEvaluation = 50.0f;
    high->m_fEvaluation = 90.0f;
    engine.m_Candidates.UseCurrentGame();
    // Strengths 0 and 1 both give the best candidate.
    profile.m_nStrength = 0;
    EXPECT_STREQ(engine.BestMove(true)->m_szWord, "high");
    profile.m_nStrength = 1;
    EXPECT_STREQ(engine.BestMove(false)->m_szWord, "high");
    profile.m_nStrength = 3; // fewer held: the last
    EXPECT_STREQ(engine.BestMove(true)->m_szWord, "low");
    // Strength 3 again falls on the last candidate. With evaluation 0 it is answered by null,
    // although another candidate still has an evaluation above 0.
    engine.GetCandidate(1)->m_fEvaluation = 0.0f;
    EXPECT_EQ(engine.BestMove(true), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Letter conservation

class ConservationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // GTEST_SKIP leaves only the base SetUp, so the skip has to be checked again before a game
        // is made.
        if (IsSkipped()) return;
        current = std::make_unique<CurrentGame>();
        ASSERT_TRUE(current->Ready());
        current->game->m_Bag.m_nTilesLeft = 50;
        // Columns 5 to 9 of row 7, so the word covers the centre square and gives new moves
        // letters to join.
        board.Put(5, 7, kAcross, "quiet");
    }
    // The evaluations of the same position without conservation, in the same order.
    std::vector<MoveRecord> Plain(const char* rack) {
        // The flag is left at 1 whatever it was before, so a Run after Plain has conservation on;
        // the first test below relies on this.
        profile.m_bSavePremiumTiles = 0;
        std::vector<MoveRecord> moves = Run(rack, true);
        profile.m_bSavePremiumTiles = 1;
        return moves;
    }
    std::unique_ptr<CurrentGame> current;
};

TEST_F(ConservationTest, ThreeSTilesOrAnAlmostEmptyBagChangeNothing) {
    std::strcpy(current->Player().m_Rack, "sssaert");
    std::vector<MoveRecord> plain = Plain("sssaert");
    EXPECT_EQ(Evaluations(Run("sssaert")), Evaluations(plain));
    // This rack has one s and a blank, so the unchanged evaluations come from the 12 tiles left in
    // the bag, not from the three s tiles above.
    current->game->m_Bag.m_nTilesLeft = 12;
    std::strcpy(current->Player().m_Rack, "saertx`");
    plain = Plain("saertx`");
    EXPECT_EQ(Evaluations(Run("saertx`")), Evaluations(plain));
}

TEST_F(ConservationTest, ABestMoveThatPlaysTheSLiftsTheFirstCloseMoveWithoutIt) {
    std::strcpy(current->Player().m_Rack, "sdgkbmo");
    profile.m_bSavePremiumTiles = 1;
    std::map<std::string, float> kept = Evaluations(Run("sdgkbmo"));
    // The plain evaluations (10 x score) sorted as BestMove sorts them.
    std::vector<MoveRecord> plain = Plain("sdgkbmo");
    ASSERT_EQ(plain.size(), kept.size());
    const int s = 's' & 0x1F;
    // Guards the premise: if the best move kept the s, there would be no lift to observe.
    ASSERT_GT(plain[0].m_Used[s], 0) << plain[0].m_szWord << ": this position's best move plays its s";
    int lifted = -1;
    for (size_t i = 1; i < plain.size(); ++i) {
        // Close means fewer than 20 points behind: against a best score of 60, a move of 41
        // qualifies and one of 40 does not.
        if (plain[i].m_Used[s] == 0 && plain[0].m_nScore - plain[i].m_nScore < 20) {
            lifted = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GT(lifted, 0);
    std::map<std::string, float> want = Evaluations(plain);
    std::vector<MoveRecord> one(plain.begin() + lifted, plain.begin() + lifted + 1);
    // The lift of 100 equals 10 points of score, as evaluations are 10 x score. The one-element
    // list serves to build the map key, and comparing whole maps shows that no other move changed.
    want[Evaluations(one).begin()->first] += 100.0f;
    EXPECT_EQ(kept, want);
}

TEST_F(ConservationTest, BlankMovesUnder56PointsGetNoEvaluationExceptInJoker) {
    std::strcpy(current->Player().m_Rack, "aert`lm");
    profile.m_bSavePremiumTiles = 1;
    std::vector<MoveRecord> kept = Run("aert`lm");
    int zeroed = 0;
    for (const MoveRecord& m : kept) {
        // m_Used[0] counts the blanks a move plays; a move of 55 points loses its evaluation,
        // while one of 56 is outside the rule.
        if (m.m_Used[0] > 0 && m.m_nScore < 56) {
            EXPECT_EQ(m.m_fEvaluation, 0.0f) << m.m_szWord;
            ++zeroed;
        }
    }
    // Without this count the loop would also pass if no cheap blank move had been generated.
    EXPECT_GT(zeroed, 0);
    current->game->m_nSubMode = kSubModeJoker;
    kept = Run("aert`lm");
    for (const MoveRecord& m : kept) {
        if (m.m_Used[0] > 0 && m.m_nScore < 56) {
            EXPECT_NE(m.m_fEvaluation, 0.0f) << m.m_szWord;
        }
    }
}

TEST_F(EngineTest, WordLadderWithoutALexiconIsItsFirstStep) {
    std::vector<MoveRecord> moves = Run("aertsno");
    ASSERT_FALSE(moves.empty());
    // Copied into a string because WordLadder replaces the candidates that BestMove points into.
    std::string first = engine.BestMove(false)->m_szWord;
    EXPECT_EQ(1, engine.WordLadder(5));
    ASSERT_EQ(1, engine.CandidateCount());
    EXPECT_EQ(first, engine.GetCandidate(0)->m_szWord);
    EXPECT_EQ(100, engine.GetCandidate(0)->m_nScore);
    EXPECT_EQ(5, engine.m_nWordLadderLength);
}

TEST_F(EngineTest, DebugDumpListsCandidatesByEvaluationAndStopsBeforeTheEnd) {
    std::vector<MoveRecord> moves = Run("aertsno");
    ASSERT_GT(moves.size(), 3u);
    char text[4096];
    engine.DebugDump(text, sizeof text);
    char header[64];
    std::snprintf(header, sizeof header, "\nquickBot2: Found %d words:-\n", engine.CandidateCount());
    EXPECT_EQ(0, std::strncmp(text, header, std::strlen(header)));
    const MoveRecord* best = engine.GetCandidate(0);
    char first[96];
    // The word is right-aligned in 15 places and the score in 3. The line is searched for anywhere
    // in the text, so its position is not checked.
    std::snprintf(first, sizeof first, "%15s %3d  RL:", best->m_szWord, best->m_nScore);
    EXPECT_NE(nullptr, std::strstr(text, first));
    // A small buffer: the listing ends with "etc......" and stays 20 characters short of it.
    char small[200];
    engine.DebugDump(small, sizeof small);
    size_t n = std::strlen(small);
    // Keeps n - 10 from wrapping below zero; the ending "etc......" with its newline is 10
    // characters long.
    ASSERT_GT(n, 10u);
    EXPECT_STREQ("etc......\n", small + n - 10);
    // For 200 bytes the listing may reach 180 characters and the ending brings it to 190 at most.
    EXPECT_LE(n, sizeof small - 20 + 10);
}

// On the empty board (phase 0) the blocking terms are scaled to 0..10 by the largest and count
// against the evaluation; the move that exposes the most premium squares gets exactly 10.
TEST_F(EngineTest, BlockingTermsAreScaledAndSubtractedEarlyInTheGame) {
    profile.m_bBlocking = 1;
    std::vector<MoveRecord> moves = Run("aertsno");
    ASSERT_FALSE(moves.empty());
    int largest = 0;
    for (const MoveRecord& m : moves) {
        EXPECT_GE(m.m_nBlockingTerm, 0);
        EXPECT_LE(m.m_nBlockingTerm, 10);
        // A score of 12 with a blocking term of 4 gives 120 - 4 = 116, so blocking costs at most
        // one point of score. These small whole numbers are exact in a float, which allows the
        // strict comparison.
        EXPECT_EQ(m.m_fEvaluation,
                  10.0f * static_cast<float>(m.m_nScore) - static_cast<float>(m.m_nBlockingTerm));
        if (m.m_nBlockingTerm > largest) largest = m.m_nBlockingTerm;
    }
    EXPECT_EQ(10, largest);
}

TEST_F(EngineTest, TheSearchBoardIsUprightAgainAfterAGeneration) {
    board.Put(2, 3, kAcross, "cat");
    engine.SetUpPosition16(board.cells, "s", false, false);
    engine.GenerateStep();
    size_t first = static_cast<size_t>(engine.CandidateCount());
    // No set-up comes between the runs, so the list keeps the first moves and the board is used as
    // the first run left it. A board left turned would give the second run another position to
    // search.
    engine.GenerateStep(); // a second run adds the same moves again
    EXPECT_EQ(static_cast<size_t>(engine.CandidateCount()), 2 * first);
    // Index first is where the second run's moves begin, so both runs must start with the same
    // word.
    EXPECT_STREQ(engine.GetCandidate(0)->m_szWord, engine.GetCandidate(static_cast<int>(first))->m_szWord);
}

} // namespace
