// Evaluation terms on hand-built leaves and boards, and the play, pass or exchange decision.
#include "core/move_terms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/game_test_support.h"
#include "core/threat_map.h"

namespace {

using game_test::MakeMove;

// 32 leave counts from the letters of a text ('`' the blank).
struct Leave {
    int32_t counts[kLetterCodes] = {};
    // The low five bits are the letter code: 'a' (0x61) gives 1 and '`' (0x60) gives 0, so the
    // counts line up with the rule tables.
    explicit Leave(const char* letters) {
        for (const char* p = letters; *p; ++p) ++counts[*p & 0x1F];
    }
};

// The rules, board and profile here are plain members that a test changes before it calls the
// code. An analyser is not kept, since it has to be built from the board as the test has filled
// it.
class MoveTermsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path names a folder that is not meant to exist, so the threat values do not depend
        // on a settings file on the machine.
        SetThreatParamsPath((std::string(LEXADORE_BINARY_DIR) + "/no_such_folder/InitParams.ini").c_str());
        ResetThreatParams();
        m_Rules.SetLetterSet(0);
        m_Rules.SetBoardLayoutFor(7, true, -1);
    }
    // The path is set through a free function and would outlast the fixture, so it is put back
    // after each test.
    void TearDown() override { SetThreatParamsPath(nullptr); }
    // The position is read from m_Board at the time of the call, so a test has to place its tiles
    // first. The rack is empty.
    CBoardAnalyser Analyser() {
        CBoardAnalyser a;
        a.SetUpPosition(&m_Rules, m_Board, "", 0);
        return a;
    }

    GameRules m_Rules{};
    uint8_t m_Board[kAnalyserCells] = {};
    AIProfile m_Profile{};
};

// ---- Rack leave by phase (English: e weighs 40 and is worth 1, q weighs -50 and is worth 10)

TEST_F(MoveTermsTest, RackLeaveByPhase) {
    // The weights add up to 40 + 40 - 50 = 30 and the letter values to 1 + 1 + 10 = 12, the two
    // numbers used in the table.
    Leave eq("eqe");
    const struct {
        int phase;
        int expected;
    } cases[] = {{0, 30}, {1, 30}, {2, 30}, {3, 30 - 5 * 12}, {4, -10 * 12}};
    for (const auto& c : cases) EXPECT_EQ(c.expected, RackLeaveTerm(m_Rules, c.phase, eq.counts)) << c.phase;
    // The blank has a leave weight of its own, 245, and s adds 75.
    EXPECT_EQ(245 + 75, RackLeaveTerm(m_Rules, 2, Leave("`s").counts));
}

// ---- Rack balance

TEST_F(MoveTermsTest, RackBalance) {
    const struct {
        const char* leave;
        int expected;
    } cases[] = {
        {"eee", -12},    // t 3, d 4, v 3: r = 3 / 12 truncates to nothing
        {"aeiou", 0},    // r = 5 / 10: 0.75 truncates to 0
        {"bbbcc", -15},  // d = 4 + 1, r = 0.5
        {"bcdfghj", -2}, // r = 7 / 8: 2.29
        {"yy`", -3},     // y and the blank are not vowels: d 1, r = 3 / 12
        {"", 0},
    };
    // With a board size of 15 the divisor is 15 minus the tiles: 12 for "eee", 8 for "bcdfghj".
    for (const auto& c : cases) EXPECT_EQ(c.expected, RackBalanceTerm(15, Leave(c.leave).counts)) << c.leave;
}

// ---- The whole evaluation

TEST_F(MoveTermsTest, NoEvaluationLeavesTenTimesTheScore) {
    m_Profile.m_bRackLeave = m_Profile.m_bRackBalance = m_Profile.m_bBlocking = 1;
    m_Profile.m_bOpenness = m_Profile.m_bEndGame = 1;
    MoveRecord m = MakeMove("cat", 7, 7, kAcross, 12);
    // A stale value is planted to show that the terms are cleared even when none is computed.
    m.m_nRackLeaveTerm = 55;
    EvaluateMoveTerms(&m_Profile, &m_Rules, Analyser(), true, &m, Leave("qq").counts);
    EXPECT_FLOAT_EQ(120.0f, m.m_fEvaluation);
    EXPECT_EQ(0, m.m_nRackLeaveTerm);
    EXPECT_EQ(0, m.m_nRackBalanceTerm);
    EXPECT_EQ(0, m.m_nBlockingTerm);
    EXPECT_EQ(0, m.m_nOpennessTerm);
}

TEST_F(MoveTermsTest, TermsAddOnlyWithTheirFlags) {
    Leave leave("eee");
    m_Profile.m_bTileChanging = 1; // computes the balance but does not add it
    MoveRecord m = MakeMove("cat", 7, 7, kAcross, 10);
    EvaluateMoveTerms(&m_Profile, &m_Rules, Analyser(), false, &m, leave.counts);
    // Three e count (3 - 1) squared = 4 duplicates, times -3; the balance of 3 / 12 adds nothing
    // after truncation.
    EXPECT_EQ(-12, m.m_nRackBalanceTerm);
    EXPECT_FLOAT_EQ(100.0f, m.m_fEvaluation);
    m_Profile.m_bRackBalance = 1;
    m_Profile.m_bRackLeave = 1;
    EvaluateMoveTerms(&m_Profile, &m_Rules, Analyser(), false, &m, leave.counts);
    // Three e at weight 40 make 120; now both rack terms enter the evaluation.
    EXPECT_EQ(120, m.m_nRackLeaveTerm);
    EXPECT_FLOAT_EQ(100.0f + 120 - 12, m.m_fEvaluation);
}

TEST_F(MoveTermsTest, EndGameBonusOnlyWhenTheMovePlaysOut) {
    // Phase 4: 86 tiles or more on the board.
    for (int i = 0; i < 90; ++i) m_Board[(i / 15) * kAnalyserSide + i % 15] = 'e';
    // The 90 tiles fill the first six rows; the analyser is built after that, so its phase
    // reflects them.
    CBoardAnalyser a = Analyser();
    // The bonus depends on this phase, so the test stops here if the set-up did not reach it.
    ASSERT_EQ(4, a.m_nPhase);
    MoveRecord m = MakeMove("at", 0, 7, kAcross, 5);
    m_Profile.m_bEndGame = 1;
    EvaluateMoveTerms(&m_Profile, &m_Rules, a, false, &m, Leave("").counts);
    // The empty leave earns the bonus: 10 * 5 + 200 = 250.
    EXPECT_EQ(200, m.m_nEndGameTerm);
    EXPECT_FLOAT_EQ(250.0f, m.m_fEvaluation);
    EvaluateMoveTerms(&m_Profile, &m_Rules, a, false, &m, Leave("e").counts);
    // One tile left over is enough to lose the bonus, and the 200 from the call before is
    // overwritten.
    EXPECT_EQ(0, m.m_nEndGameTerm);
    m_Profile.m_bEndGame = 0;
    EvaluateMoveTerms(&m_Profile, &m_Rules, a, false, &m, Leave("").counts);
    EXPECT_FLOAT_EQ(50.0f, m.m_fEvaluation);
}

TEST_F(MoveTermsTest, OpennessSeesTheMoveOnlyWithBlocking) {
    m_Board[7 * kAnalyserSide + 7] = 'a';
    CBoardAnalyser a = Analyser();
    MoveRecord m = MakeMove("at", 7, 7, kAcross, 2); // 'a' already there: adds t at (7, 8)
    m_Profile.m_bOpenness = 1;
    EvaluateMoveTerms(&m_Profile, &m_Rules, a, false, &m, Leave("").counts);
    // Without blocking the move is not placed, so only the lone 'a' is judged, and its openness is
    // 0.
    EXPECT_EQ(0, m.m_nOpennessTerm); // the single tile before the move
    EXPECT_FLOAT_EQ(20.0f, m.m_fEvaluation);
    m_Profile.m_bBlocking = 1;
    EvaluateMoveTerms(&m_Profile, &m_Rules, a, false, &m, Leave("").counts);
    EXPECT_EQ(96, m.m_nOpennessTerm);             // the two-tile word after it
    EXPECT_FLOAT_EQ(20.0f + 96, m.m_fEvaluation); // blocking is not added here
    // The expected blocking value is rebuilt by the same steps as in the evaluation: copy, place,
    // average, cut to an integer.
    CBoardAnalyser after = a;
    PlaceMoveOnAnalyser(after, m);
    EXPECT_EQ(static_cast<int>(AverageThreat(after)), m.m_nBlockingTerm);
    EXPECT_GT(m.m_nBlockingTerm, 0);
    EXPECT_EQ(0, a.m_Board[7 * kAnalyserSide + 8]); // the position itself is unchanged
}

// ---- Decision

class DecideTest : public MoveTermsTest {
protected:
    void SetUp() override {
        // The base set-up comes first so that the rules are filled before the engine receives
        // them.
        MoveTermsTest::SetUp();
        // The tests change profile flags after this call and expect the engine to follow them, so
        // it has to work on this very object.
        m_Engine.SetProfile(&m_Profile);
        m_Engine.SetRules(&m_Rules);
        m_Engine.m_Candidates.UseGame(nullptr);
    }
    void Rack(const char* letters) {
        // The tests that need a certain exchange count assign it after this call, once the
        // position is set up.
        m_Engine.m_Analyser.SetUpPosition(&m_Rules, m_Board, letters, static_cast<int>(std::strlen(letters)));
        // Without tile changing, the decision takes the letters to exchange from this buffer, so
        // the helper puts the rack there itself.
        std::strncpy(m_Engine.m_szLettersToExchange, letters, kExchangeBufferSize - 1);
    }
    void AddCandidate(const char* word, int score, int leaveTerm, int balanceTerm) {
        MoveRecord* m =
            m_Engine.m_Candidates.Add(word, score, PackPosition(7, 7, kAcross, 3), nullptr, nullptr);
        ASSERT_NE(nullptr, m);
        m->m_nRackLeaveTerm = leaveTerm;
        m->m_nRackBalanceTerm = balanceTerm;
        // The same sum as in DecideMove, so the evaluation and the value it computes agree.
        m->m_fEvaluation = static_cast<float>(10 * score + leaveTerm + balanceTerm);
    }
    // As a member of the derived fixture the engine is destroyed before the rules and profile in
    // the base.
    quickBot2usingDawg m_Engine;
};

TEST_F(DecideTest, WithoutTileChangingPlaysAnyMoveElseExchangesWhileTheCountAllows) {
    Rack("qvvuuie");
    m_Engine.m_Analyser.m_nExchangeCount = 50;
    EXPECT_EQ(kDecideExchange, DecideMove(m_Engine));
    EXPECT_STREQ("qvvuuie", m_Engine.LettersToExchange());
    // The limit itself is already too high: 79 would still exchange, 80 passes.
    m_Engine.m_Analyser.m_nExchangeCount = 80;
    EXPECT_EQ(kDecidePass, DecideMove(m_Engine));
    // The value is 0 - 500 - 50 = -550, yet the move is played, because without tile changing its
    // quality is not looked at.
    AddCandidate("qi", 0, -500, -50);
    EXPECT_EQ(kDecidePlay, DecideMove(m_Engine));
}

TEST_F(DecideTest, WithTileChangingThreePointsAreAlwaysPlayed) {
    m_Profile.m_bTileChanging = 1;
    Rack("qvveeis");
    // The value is 30 - 550 = -520, so the score above 2 alone decides.
    AddCandidate("qi", 3, -500, -50);
    EXPECT_EQ(kDecidePlay, DecideMove(m_Engine));
}

TEST_F(DecideTest, WithTileChangingAWeakMoveGivesWayToTheLettersOfNegativeValue) {
    m_Profile.m_bTileChanging = 1;
    Rack("qveesvs");
    // 2 points are not enough, and the value 20 - 40 - 3 = -23 is not above 0.
    AddCandidate("ve", 2, -40, -3);
    m_Engine.m_Analyser.m_nExchangeCount = 30;
    // q -50, v -65, second v -165, second e 40 - 100, second s 75 - 100; lowest first.
    EXPECT_EQ(kDecideExchange, DecideMove(m_Engine));
    // Sorted values: v -165, v -65, e -60, q -50, s -25. The first e and the first s have positive
    // weights and stay on the rack.
    EXPECT_STREQ("vveqs", m_Engine.LettersToExchange());
    m_Engine.m_Analyser.m_nExchangeCount = 80;
    EXPECT_EQ(kDecidePass, DecideMove(m_Engine));
}

TEST_F(DecideTest, WithTileChangingGoodLettersPass) {
    m_Profile.m_bTileChanging = 1;
    // One copy each of e, s and the blank, all with positive weights, so no letter is listed and
    // the engine passes although a move exists.
    Rack("es`");
    AddCandidate("es", 2, -40, -30);
    EXPECT_EQ(kDecidePass, DecideMove(m_Engine));
    // The rack that the helper copied into the buffer is gone after the pass.
    EXPECT_STREQ("", m_Engine.LettersToExchange());
    // A value above 0 plays even at 2 points.
    AddCandidate("se", 2, 0, 1);
    EXPECT_EQ(kDecidePlay, DecideMove(m_Engine));
}

TEST_F(DecideTest, StrengthPicksTheNthCandidate) {
    AddCandidate("aaa", 30, 0, 0);
    AddCandidate("bbb", 20, 0, 0);
    AddCandidate("ccc", 40, 0, 0);
    // Sorted by evaluation the order is ccc, aaa, bbb, so strength 2 means aaa, whatever the order
    // of adding.
    m_Profile.m_nStrength = 2;
    MoveRecord* m = m_Engine.BestMove(false);
    ASSERT_NE(nullptr, m);
    EXPECT_STREQ("aaa", m->m_szWord);
    m_Profile.m_nStrength = 9; // clamped to the last
    m = m_Engine.BestMove(false);
    ASSERT_NE(nullptr, m);
    EXPECT_STREQ("bbb", m->m_szWord);
}

} // namespace
