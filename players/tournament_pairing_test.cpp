// Tournament pairing: the round-robin schedule against the published Berger tables, Swiss rounds
// over many seeded tournaments checked against brute force, side dues, standings with their
// tie-breaks, and the booking of classic and Duplicate results.
#include "players/tournament_pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "players/players_test_support.h"

namespace {

using Board = std::pair<int, int>;
using Round = std::vector<Board>;

// Builds a tournament whose participants stand at index id - 1, computers named P1, P2 and so on.
// A ratings list shorter than n covers the first ids and the rest fall back to 2000 - 10 * i, so
// without a list the ids are also the rating order: id 1 has 2000, id 4 has 1970.
Tournament MakeTournament(int n, int kind, int swiss, int rounds, const std::vector<int>& ratings = {}) {
    Tournament t;
    t.kind = kind;
    t.swiss = swiss;
    t.rounds = rounds;
    t.participantCount = n;
    t.pairingsTotal = static_cast<int32_t>(TournamentPairingsTotal(kind, swiss, rounds, n));
    for (int i = 0; i < n; ++i) {
        const int rating = i < static_cast<int>(ratings.size()) ? ratings[i] : 2000 - 10 * i;
        t.participants.push_back(
            MakeTournamentPlayer(("P" + std::to_string(i + 1)).c_str(), i + 1, kParticipantComputer, rating));
    }
    // Comes last, when the kind, the counts and pairingsTotal are filled in; from here on the
    // tests write to t.pairings by slot number without growing it.
    SizeTournamentArrays(&t);
    return t;
}

// ---- Round robin

// The published Berger tables (first id plays first), as printed for 3/4 to 9/10 participants.
const std::map<int, std::vector<Round>>& PublishedBergerTables() {
    // Keyed by the even table size, so an odd count looks up the next even one. Index r - 1 holds
    // round r, and the boards keep their printed order because the tests compare whole rounds as
    // vectors, where a swapped board or side counts as a difference.
    static const std::map<int, std::vector<Round>> tables = {
        {4, {{{1, 4}, {2, 3}}, {{4, 3}, {1, 2}}, {{2, 4}, {3, 1}}}},
        {6,
         {{{1, 6}, {2, 5}, {3, 4}},
          {{6, 4}, {5, 3}, {1, 2}},
          {{2, 6}, {3, 1}, {4, 5}},
          {{6, 5}, {1, 4}, {2, 3}},
          {{3, 6}, {4, 2}, {5, 1}}}},
        {8,
         {{{1, 8}, {2, 7}, {3, 6}, {4, 5}},
          {{8, 5}, {6, 4}, {7, 3}, {1, 2}},
          {{2, 8}, {3, 1}, {4, 7}, {5, 6}},
          {{8, 6}, {7, 5}, {1, 4}, {2, 3}},
          {{3, 8}, {4, 2}, {5, 1}, {6, 7}},
          {{8, 7}, {1, 6}, {2, 5}, {3, 4}},
          {{4, 8}, {5, 3}, {6, 2}, {7, 1}}}},
        {10,
         {{{1, 10}, {2, 9}, {3, 8}, {4, 7}, {5, 6}},
          {{10, 6}, {7, 5}, {8, 4}, {9, 3}, {1, 2}},
          {{2, 10}, {3, 1}, {4, 9}, {5, 8}, {6, 7}},
          {{10, 7}, {8, 6}, {9, 5}, {1, 4}, {2, 3}},
          {{3, 10}, {4, 2}, {5, 1}, {6, 9}, {7, 8}},
          {{10, 8}, {9, 7}, {1, 6}, {2, 5}, {3, 4}},
          {{4, 10}, {5, 3}, {6, 2}, {7, 1}, {8, 9}},
          {{10, 9}, {1, 8}, {2, 7}, {3, 6}, {4, 5}},
          {{5, 10}, {6, 4}, {7, 3}, {8, 2}, {9, 1}}}},
    };
    return tables;
}

// The rule that generates the published tables for an even size m: the last id meets i in the
// round r = 2i - 1 (mod m - 1) on board 1, playing first in even rounds; boards 2 on have first
// ids s, s + 1, ... (1-based modulo m - 1) from s = 2 + (r - 1) m / 2, each meeting the j with
// i + j - 1 = r (mod m - 1).
int Mod1(int v, int m) {
    // Maps v onto 1..m rather than 0..m - 1, so a multiple of m gives m: Mod1(5, 5) is 5 and
    // Mod1(6, 5) is 1. The inner "+ m" is needed because % keeps the sign of a negative value in
    // C++: Mod1(0, 5) goes from -1 to 4 and ends as 5.
    return ((v - 1) % m + m) % m + 1;
}
// Worked for m = 6, r = 2, with a cycle of 5. Board 1 needs 2i - 1 = 2 modulo 5, so i = 4, and the
// round is even: 6-4. The next first id is 2 + 1 * 3 = 5, which meets the j with j + 4 = 2 modulo
// 5, so 5-3. The one after is 6, wrapped to 1, and gives 1-2. That is the printed second round.
Round GeneratedBergerRound(int m, int r) {
    const int cycle = m - 1;
    Round round;
    for (int i = 1; i < m; ++i)
        if (Mod1(2 * i - 1, cycle) == Mod1(r, cycle)) round.push_back(r % 2 == 0 ? Board{m, i} : Board{i, m});
    for (int b = 0; b < m / 2 - 1; ++b) {
        // (r - 1) * m is multiplied out before the halving, and as m is even the division leaves
        // no remainder. For m = 2 this loop does not run and the round is the single board 1-2.
        const int first = Mod1(2 + (r - 1) * m / 2 + b, cycle);
        for (int j = 1; j < m; ++j)
            if (j != first && Mod1(first + j - 1, cycle) == Mod1(r, cycle)) round.push_back({first, j});
    }
    return round;
}

// Prefers the printed table and falls back to the rule for sizes that have none, so sizes such as
// 12 or 22 rest on the rule being right. The round r counts from 1 and must stay below m, since
// the table is indexed without a check.
Round ExpectedBergerRound(int m, int r) {
    const auto& published = PublishedBergerTables();
    auto found = published.find(m);
    return found != published.end() ? found->second[r - 1] : GeneratedBergerRound(m, r);
}

// Checks the helper above, not the pairing code: once the rule reproduces the four printed tables,
// it can stand in for them at the other sizes.
TEST(RoundRobin, TheGeneratingRuleGivesThePublishedTables) {
    for (const auto& [m, rounds] : PublishedBergerTables())
        for (int r = 1; r < m; ++r)
            EXPECT_EQ(GeneratedBergerRound(m, r), rounds[r - 1]) << m << " round " << r;
}

// Sizes go up to 22 because a field of 21 is scheduled as 22 with a dummy. The comparison covers
// the order of the boards and who plays first, not just who meets whom.
TEST(RoundRobin, BergerRoundsAreThePublishedOnes) {
    for (int m = 2; m <= 22; m += 2)
        for (int r = 1; r < m; ++r) {
            Round built;
            // Copies into plain pairs so that the built round can be compared with the expected
            // one, and printed on failure, as a whole.
            for (const BergerBoard& b : BuildBergerRound(m, r)) built.push_back({b.first, b.second});
            EXPECT_EQ(built, ExpectedBergerRound(m, r)) << m << " round " << r;
        }
}

// The bit is passed in here, so both starting sides are covered without the random generator. The
// expected list is built in slot order: cycle, then round, then board.
TEST(RoundRobin, TwoCyclesFollowTheTablesAndReverseEverySide) {
    for (int n = 3; n <= 16; ++n)
        for (int bit : {0, 1}) {
            Tournament t = MakeTournament(n, kTournamentStandard, 0, 2);
            ASSERT_EQ(PairRoundRobinWithBit(&t, bit), 1);
            // An odd count is raised to the next even table size, and the extra id m = n + 1 is
            // the dummy. With n = 5, round 1 of the table for 6 is 1-6, 2-5, 3-4; 1-6 is dropped
            // and two games remain.
            const int m = n + n % 2;
            std::vector<Board> expected;
            for (int cycle = 0; cycle < 2; ++cycle)
                for (int r = 1; r < m; ++r)
                    for (Board b : ExpectedBergerRound(m, r)) {
                        if (b.first > n || b.second > n) continue; // the dummy of an odd count: a bye
                        // The sides are swapped when exactly one of bit and cycle is 1. With bit 0
                        // the first cycle follows the table and the second is reversed; with bit 1
                        // it is the other way round.
                        expected.push_back((bit ^ cycle) ? Board{b.second, b.first} : b);
                    }
            std::vector<Board> made;
            for (const Pairing& p : t.pairings) made.push_back({p.first, p.second});
            // Every pair meets twice, which makes n * (n - 1) games: for n = 5, two cycles of five
            // rounds with two games each, 20 in all. The size is asserted first so that a wrong
            // count is reported as such.
            ASSERT_EQ(made.size(), static_cast<size_t>(n * (n - 1))) << n;
            EXPECT_EQ(made, expected) << n << " bit " << bit;
            for (const Pairing& p : t.pairings) EXPECT_EQ(p.result, kResultNotPlayed);
        }
}

TEST(RoundRobin, SixInTwoCyclesIsThirtyGamesEachPairOncePerCycle) {
    // Six participants make 6 * 5 / 2 = 15 pairs, so slots 0 to 14 are the first cycle and 15 to
    // 29 the second.
    Tournament t = MakeTournament(6, kTournamentStandard, 0, 2);
    ASSERT_EQ(t.pairingsTotal, 30);
    ASSERT_EQ(PairRoundRobin(&t), 1);
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::set<std::pair<int, int>> met;
        for (int i = 0; i < 15; ++i) {
            const Pairing& p = t.pairings[cycle * 15 + i];
            // The lower id goes first so that 1-4 and 4-1 count as the same pair. A repeated pair
            // inside a cycle would then leave the set with fewer than 15 entries.
            met.insert({std::min(p.first, p.second), std::max(p.first, p.second)});
            // The same position in the other cycle: slot 3 is matched with slot 18 and must hold
            // the same two ids with the sides exchanged.
            const Pairing& other = t.pairings[(1 - cycle) * 15 + i];
            EXPECT_EQ(p.first, other.second);
            EXPECT_EQ(p.second, other.first);
        }
        EXPECT_EQ(met.size(), 15u);
    }
}

TEST(RoundRobin, TheSideBitComesFromTheGeneratorSeededByTheClock) {
    // Times whose seed draws each bit: the schedule's first game follows it.
    int seen[2] = {};
    for (time_t seconds = 1800000000; seconds < 1800000010; ++seconds) {
        // The expected bit is drawn here first, from the same seed. PairRoundRobin must arrive at
        // the same value from the wall clock, so it has to seed again; going on from the generator
        // as this leaves it would use the second number instead.
        LxSrand(static_cast<unsigned>(seconds));
        const int bit = LxRand() % 2;
        ClockSetWallTime(seconds);
        Tournament t = MakeTournament(4, kTournamentStandard, 0, 1);
        ASSERT_EQ(PairRoundRobin(&t), 1);
        // Round 1 of the table for 4 starts with 1-4, so the first slot alone shows which way the
        // bit went.
        const Board expected = bit ? Board{4, 1} : Board{1, 4};
        EXPECT_EQ(Board(t.pairings[0].first, t.pairings[0].second), expected) << seconds;
        ++seen[bit];
    }
    // The clock is global, so the manual time is switched off before the test ends.
    ClockSetManual(FALSE);
    // Without these two checks the test could pass on ten seconds that happen to draw the same
    // bit, and would say nothing about the other side.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(RoundRobin, AScheduleThatDoesNotFitItsRecordIsRefused) {
    // Six in two cycles need 30 slots. With the total set to 29 the schedule and the record
    // disagree by one, and the pairing reports 0 instead of 1.
    Tournament t = MakeTournament(6, kTournamentStandard, 0, 2);
    t.pairingsTotal = 29;
    EXPECT_EQ(PairRoundRobinWithBit(&t, 0), 0);
}

// ---- Swiss

class SwissTest : public players_test::PlayersFixture {};

TEST_F(SwissTest, RoundOneIsTopHalfAgainstBottomHalfWithAlternatingSides) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The seed decides who starts on the first board, so several seeds are tried; the
        // opponents themselves do not depend on it.
        LxSrand(seed);
        Tournament t =
            MakeTournament(8, kTournamentStandard, 1, 3, {1300, 2000, 1500, 1900, 1400, 1800, 1700, 1600});
        ASSERT_EQ(PairSwissRound(&t), kSwissRulesKept);
        // By rating 2000 (id 2), 1900 (4), 1800 (6), 1700 (7) against 1600 (8), 1500 (3), 1400 (5), 1300 (1).
        const Board boards[] = {{2, 8}, {4, 3}, {6, 5}, {7, 1}};
        // The side of the first board is read from the result, not predicted. The other three
        // boards must then alternate from it.
        const bool topFirst = t.pairings[0].first == 2;
        for (int i = 0; i < 4; ++i) {
            // True when the higher rated player of board i plays first. If 2 is first on board 0,
            // the boards are 2-8, 3-4, 6-5, 1-7; otherwise each of them is turned round.
            const bool top = (i % 2 == 0) == topFirst;
            EXPECT_EQ(t.pairings[i].first, top ? boards[i].first : boards[i].second) << seed;
            EXPECT_EQ(t.pairings[i].second, top ? boards[i].second : boards[i].first) << seed;
        }
        // The paired count moves on while no game has been played, and that is how a second call
        // can tell that the current round already has its boards.
        EXPECT_EQ(t.swissRoundsPaired, 1);
        EXPECT_EQ(PairSwissRound(&t), kSwissNothingToPair) << "the round is paired already";
    }
}

TEST_F(SwissTest, CaptionsNameBothParticipants) {
    LxSrand(5);
    Tournament t = MakeTournament(2, kTournamentStandard, 1, 3);
    // Participant 2 becomes human so that the pair holds one of each kind. With hidden opponents
    // the computer's name gives way to "Inconnu" while the human's stays.
    t.participants[1].kind = kParticipantHuman;
    ASSERT_EQ(PairSwissRound(&t), kSwissRulesKept);
    const std::string caption = t.captions[0].text;
    // A tab separates the two halves of a caption. Who is named first follows the side drawn in
    // the pairing, so both orders are accepted here; SetPairing below fixes the sides and has one
    // answer.
    EXPECT_TRUE(caption == "P1\t contre P2" || caption == "P2\t contre P1") << caption;
    t.hiddenOpponents = 1;
    SetPairing(&t, 1, 2, 0);
    EXPECT_STREQ(t.captions[0].text, "Inconnu\t contre P2");
}

TEST_F(SwissTest, SideDues) {
    // The due goes to the side played less often, and when level to the opposite of the last one.
    // It turns compulsory at different margins: second ahead by 2, or first ahead by 3. Thus 1, 1,
    // 2, 1, 1 has 4 firsts to 1 second, 4 >= 1 + 3, and is compulsory, while 2, 1, 2 is only 1
    // apart and is not.
    struct Case {
        std::vector<int> sides; // 1 first, 2 second, oldest first
        int due;
    } cases[] = {
        {{}, 0},
        {{1}, kSideSecond},
        {{2}, kSideFirst},
        {{1, 1}, kSideSecond}, // 2 < 0 + 3: not compulsory
        {{1, 1, 1}, kSideSecond | kSideDueCompulsory},
        {{2, 2}, kSideFirst | kSideDueCompulsory}, // 2 >= 0 + 2
        {{2}, kSideFirst},
        {{1, 2}, kSideFirst}, // level: the other side from the last
        {{2, 1}, kSideSecond},
        {{1, 1, 2, 1, 1}, kSideSecond | kSideDueCompulsory},
        {{2, 1, 2, 2}, kSideFirst | kSideDueCompulsory},
        {{2, 1, 2}, kSideFirst},
    };
    for (const Case& c : cases) {
        // Two participants make one board a round, so slot i is round i + 1 of the history. Six
        // rounds leave room after the longest case of five, and the slots left unplayed mark where
        // the history ends.
        Tournament t = MakeTournament(2, kTournamentStandard, 1, 6);
        for (size_t i = 0; i < c.sides.size(); ++i) {
            t.pairings[i] =
                c.sides[i] == 1 ? Pairing{1, 2, {0, 0}, kResultDraw} : Pairing{2, 1, {0, 0}, kResultDraw};
        }
        EXPECT_EQ(GetSideDue(&t, 1), c.due) << testing::PrintToString(c.sides);
    }
}

TEST_F(SwissTest, RematchesWaitForTheNextCycle) {
    // Six participants: 1 and 2 met in round 2; the cycle is 5 rounds, so they may meet again in
    // round 6 and not before.
    Tournament t = MakeTournament(6, kTournamentStandard, 1, 8);
    // All seven rounds are written in advance; the loop below then moves the current round through
    // them. Apart from round 2, which has 1-2 and 3-4, the boards repeat 1-3, 2-4 and 5-6.
    for (int round = 0; round < 7; ++round) {
        const Board boards[3] = {
            round == 1 ? Board{1, 2} : Board{1, 3}, round == 1 ? Board{3, 4} : Board{2, 4}, {5, 6}};
        for (int b = 0; b < 3; ++b)
            t.pairings[round * 3 + b] = {
                uint8_t(boards[b].first), uint8_t(boards[b].second), {0, 0}, kResultDraw};
    }
    for (int round = 2; round <= 6; ++round) {
        // The round and the games played have to move together, as both locate the cycle. At round
        // index 4 the cycle still reaches back to slot 0 and includes the meeting in slot 3; at
        // index 5 a new cycle starts at slot 15, and the meeting no longer counts.
        t.currentRound = round;
        t.gamesPlayed = round * 3;
        EXPECT_EQ(EvaluatePairing(&t, 1, 2) != 0, round >= 5) << "pairing round " << round + 1;
    }
}

// The sides due worked out apart from the pairing code: F and S up to the first unplayed slot.
struct Dues {
    // The side owed to each id: 0 none, 1 first, 2 second. The compulsory flag is kept apart
    // instead of being joined to it as GetSideDue does.
    std::map<int, int> due;
    std::map<int, bool> compulsory;
};
Dues CountDues(const Tournament& t) {
    std::map<int, int> firsts, seconds, last;
    for (const Pairing& p : t.pairings) {
        // Slots are filled in playing order, so the first unplayed one ends the history. A
        // participant with a bye appears in no slot and gets neither side counted for that round.
        if (p.result == kResultNotPlayed) break;
        ++firsts[p.first];
        ++seconds[p.second];
        last[p.first] = 1;
        last[p.second] = 2;
    }
    Dues d;
    for (const TournamentPlayer& p : t.participants) {
        const int f = firsts[p.id], s = seconds[p.id];
        // Fewer firsts than seconds owes first, more owes second, and a level count owes the
        // opposite of the last side. An id with no games reads 0 from all three maps and ends with
        // no due.
        d.due[p.id] = f < s ? 1 : f > s ? 2 : last[p.id] == 1 ? 2 : last[p.id] == 2 ? 1 : 0;
        // With 1 first and 3 seconds the due is compulsory, as 3 >= 1 + 2. With 3 firsts and 1
        // second it is not, as 3 < 1 + 3.
        d.compulsory[p.id] = (f < s && s >= f + 2) || (f > s && f >= s + 3);
    }
    return d;
}

// Whether the participants can all be paired (brute force over every matching) with pairs that
// pass ok.
bool AnyCompletePairing(std::vector<int> ids, const std::function<bool(int, int)>& ok) {
    // Nobody left to pair means that the choices made on the way here form a complete pairing.
    if (ids.empty()) return true;
    // The first id has to meet somebody, so trying its partners alone reaches every matching once.
    // Six ids give 5 * 3 * 1 = 15 matchings and twelve give 10395, which is why the caller stops
    // at twelve participants.
    const int a = ids[0];
    for (size_t j = 1; j < ids.size(); ++j) {
        if (!ok(a, ids[j])) continue;
        std::vector<int> rest;
        for (size_t k = 1; k < ids.size(); ++k)
            if (k != j) rest.push_back(ids[k]);
        if (AnyCompletePairing(rest, ok)) return true;
    }
    // Reached when no partner of the first id leads to a full pairing. An odd list ends here as
    // well, since its last id has nobody to meet.
    return false;
}

// Standings order as the pairing sees it: score, then rating, then id.
std::vector<int> PlacesByScore(const Tournament& t) {
    std::vector<const TournamentPlayer*> order;
    for (const TournamentPlayer& p : t.participants) order.push_back(&p);
    // A win is worth 10, a draw 5, a bye 10. byeRound counts from 1 and currentRound from 0, so a
    // bye in round 1 starts to count when currentRound is 1, that is once the round is over.
    auto score = [&t](const TournamentPlayer* p) {
        return 10 * p->wins + 5 * p->draws + (p->byeRound && t.currentRound >= p->byeRound ? 10 : 0);
    };
    // The id settles what score and rating leave equal. Ids are unique, so the order is total and
    // does not depend on how std::sort treats equal elements.
    std::sort(order.begin(), order.end(), [&](const TournamentPlayer* a, const TournamentPlayer* b) {
        if (score(a) != score(b)) return score(a) > score(b);
        if (a->rating != b->rating) return a->rating > b->rating;
        return a->id < b->id;
    });
    std::vector<int> ids;
    for (const TournamentPlayer* p : order) ids.push_back(p->id);
    return ids;
}

TEST_F(SwissTest, ThousandsOfSeededTournamentsKeepTheRules) {
    int tournaments = 0, checkedByBruteForce = 0, relaxedRounds = 0;
    for (int n = 2; n <= 21; ++n) {
        // The fixed 3 covers 2 to 4 participants, where n - 3 would leave one round at most. From
        // 5 on it is n - 3: 2 rounds for 5, 18 for 21.
        const int rounds = n < 5 ? 3 : n - 3; // the most the wizard allows
        for (unsigned seed = 1; seed <= 150; ++seed, ++tournaments) {
            // n is part of the seed so that the sizes do not replay the same random sequence.
            LxSrand(seed * 7919u + n);
            std::vector<int> ratings;
            // Ratings fall between 1000 and 2499 and may coincide, which brings the order by id
            // into play.
            for (int i = 0; i < n; ++i) ratings.push_back(1000 + LxRand() % 1500);
            // Some run on past the cycle, as a file may: twice the n - 1 rounds (n for an odd count).
            const int played = seed % 10 == 0 && n <= 12 ? (n % 2 ? n : 2 * (n - 1)) : rounds;
            Tournament t = MakeTournament(n, kTournamentStandard, 1, played, ratings);
            const int half = n / 2;
            std::map<int, int> byes;
            for (int round = 0; round < t.rounds; ++round) {
                // The test advances the round itself from the games booked. The assert after it
                // stops the run if a booking did not count, since the expectations below would
                // then be worked out for the wrong round.
                t.currentRound = t.gamesPlayed / std::max(1, half);
                ASSERT_EQ(t.currentRound, round);
                // The places and the dues are taken before the round is paired, because
                // PairSwissRound changes the record. Both hold ids instead of positions, so a
                // reordered participant list does not upset them.
                const std::vector<int> places = PlacesByScore(t);
                const Dues dues = CountDues(t);
                // Who should have the bye, and who may meet whom, worked out apart.
                int expectedBye = 0;
                if (n % 2)
                    for (auto at = places.rbegin(); at != places.rend(); ++at) {
                        // Walks up from the last place to the first participant who has not had a
                        // bye yet; byeRound 0 means none so far.
                        const TournamentPlayer* p = FindParticipant(&t, *at, nullptr);
                        if (p->byeRound == 0) {
                            expectedBye = *at;
                            break;
                        }
                    }
                // The first slot of the current cycle of n - 1 rounds. For 6 participants in round
                // index 7, 21 games are played and 7 % 5 = 2 rounds belong to the cycle, so it
                // starts at 21 - 2 * 3 = slot 15.
                const int cycleStart = t.gamesPlayed - (round % std::max(1, n - 1)) * half;
                // Looks from the cycle's start up to gamesPlayed. It is called again after the
                // round is paired, and as the new boards are not booked by then, they are not
                // mistaken for earlier meetings.
                auto metInCycle = [&](int a, int b) {
                    for (int i = std::max(0, cycleStart); i < t.gamesPlayed; ++i) {
                        const Pairing& p = t.pairings[i];
                        if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return true;
                    }
                    return false;
                };
                auto sidesClash = [&](int a, int b) {
                    // Two participants clash when both must have the same side. If one of the dues
                    // is not compulsory, that one can give way.
                    return dues.due.at(a) == dues.due.at(b) && dues.compulsory.at(a) && dues.compulsory.at(b);
                };
                std::vector<int> open;
                for (int id : places)
                    if (id != expectedBye) open.push_back(id);
                bool noRematchPossible = false, rulesPossible = false;
                // The brute force is limited to small fields for time, and the first round is left
                // out because its boards are fixed by rating. In the skipped cases both flags stay
                // false and the checks that depend on them do not run.
                if (n <= 12 && round > 0) {
                    noRematchPossible =
                        AnyCompletePairing(open, [&](int a, int b) { return !metInCycle(a, b); });
                    rulesPossible = AnyCompletePairing(
                        open, [&](int a, int b) { return !metInCycle(a, b) && !sidesClash(a, b); });
                    ++checkedByBruteForce;
                }

                const SwissRoundOutcome outcome = PairSwissRound(&t);
                ASSERT_NE(outcome, kSwissNothingToPair);
                if (outcome != kSwissRulesKept) ++relaxedRounds;
                if (round > 0) {
                    // The implication runs one way: if a pairing under both rules exists, it must
                    // have been found. When none exists, this says nothing about which rule was
                    // given up.
                    if (rulesPossible) {
                        EXPECT_EQ(outcome, kSwissRulesKept) << n << " seed " << seed << " round " << round;
                    }
                    // A pairing without rematches exists here, so at worst the side rule may be
                    // relaxed.
                    if (noRematchPossible) {
                        EXPECT_NE(outcome, kSwissRematches) << n << " seed " << seed;
                    }
                }

                // Round 1: by rating, the top half against the bottom half board for board, the
                // sides alternating from the first board's.
                if (round == 0)
                    for (int b = 0; b < half; ++b) {
                        const Pairing& p = t.pairings[b];
                        // The first board's side is random, so it is read back and the rest must
                        // alternate from it. places[b] is in the top half and places[b + half] its
                        // opponent; with an odd count the last place lies beyond both and has the
                        // bye.
                        const bool topFirst = (t.pairings[0].first == places[0]) == (b % 2 == 0);
                        EXPECT_EQ(p.first, topFirst ? places[b] : places[b + half]) << n << " seed " << seed;
                        EXPECT_EQ(p.second, topFirst ? places[b + half] : places[b]) << n << " seed " << seed;
                    }
                // Everyone once in the round, the bye apart.
                std::map<int, int> seen;
                for (int b = 0; b < half; ++b) {
                    const Pairing& p = t.pairings[round * half + b];
                    ASSERT_TRUE(p.first >= 1 && p.first <= n && p.second >= 1 && p.second <= n &&
                                p.first != p.second)
                        << n << " seed " << seed << " round " << round;
                    ++seen[p.first];
                    ++seen[p.second];
                    // Checked in relaxed rounds too: giving up the sides does not permit a
                    // rematch, which needs its own outcome.
                    if (outcome != kSwissRematches) {
                        EXPECT_FALSE(metInCycle(p.first, p.second)) << n << " seed " << seed;
                    }
                    // When the sides were relaxed a compulsory due may be broken, so the check is
                    // limited to rounds reported as keeping the rules.
                    if (outcome == kSwissRulesKept && round > 0) {
                        // A compulsory due is kept: first for a due first, second for a due second.
                        for (auto [id, side] :
                             {std::pair<int, int>{p.first, 1}, std::pair<int, int>{p.second, 2}})
                            if (dues.compulsory.at(id)) {
                                EXPECT_EQ(dues.due.at(id), side) << n << " seed " << seed;
                            }
                    }
                }
                for (const TournamentPlayer& p : t.participants) {
                    // byeRound counts from 1, hence round + 1. The participant with the bye must
                    // be absent from the boards and the others present once, so a doubled and a
                    // missing id both show.
                    const bool hasBye = p.byeRound == round + 1;
                    EXPECT_EQ(seen[p.id], hasBye ? 0 : 1) << n << " seed " << seed << " round " << round;
                    if (hasBye) {
                        EXPECT_EQ(p.id, round == 0 ? places.back() : expectedBye) << n << " seed " << seed;
                        // byes lives as long as the tournament, so a second bye for the same id
                        // fails in the round where it happens.
                        EXPECT_EQ(++byes[p.id], 1) << "one bye each";
                    }
                }
                // The round's games, with random results.
                for (int b = 0; b < half; ++b)
                    ASSERT_TRUE(BookPairingResult(&t, round * half + b, 1 + LxRand() % 7));
            }
        }
    }
    // Twenty sizes with 150 seeds each make exactly 3000. This and the next check keep a changed
    // loop bound or condition from quietly emptying the test.
    EXPECT_GE(tournaments, 3000);
    EXPECT_GT(checkedByBruteForce, 1000);
    // Recorded in the report without a limit, as the number of relaxed rounds follows from the
    // random results and no rule fixes it.
    RecordProperty("relaxed_rounds", relaxedRounds);
}

TEST_F(SwissTest, NoCompletePairingUnderTheRulesRelaxesSidesFirst) {
    // Four: 1 and 2 played second twice (both must play first), 3 and 4 first twice, and the only
    // pairs left in the cycle of three rounds are 1-2 and 3-4: the side rule gives way.
    Tournament four = MakeTournament(4, kTournamentStandard, 1, 3);
    // 1 and 2 have each met both 3 and 4, which leaves 1-2 and 3-4. Two seconds make a compulsory
    // due, so 1-2 clashes; two firsts do not, so 3-4 would be allowed by itself.
    const Board played[] = {{3, 1}, {4, 2}, {4, 1}, {3, 2}};
    for (int i = 0; i < 4; ++i)
        four.pairings[i] = {uint8_t(played[i].first), uint8_t(played[i].second), {0, 0}, kResultDraw};
    // The results are written straight into the slots without booking, so the counts behind the
    // scores are set by hand to match: two draws, 10 points for everyone.
    for (TournamentPlayer& p : four.participants) p.draws = 2;
    // The paired count has to equal the current round; if it were ahead, the round would pass as
    // paired already and nothing would be done.
    four.currentRound = four.swissRoundsPaired = 2;
    four.gamesPlayed = 4;
    EXPECT_EQ(PairSwissRound(&four), kSwissSidesRelaxed);
    std::set<std::pair<int, int>> boards;
    // Slots 4 and 5 are the third round. The ids are put in ascending order because who plays
    // first is not what this test is about.
    for (int b = 4; b < 6; ++b)
        boards.insert({std::min(four.pairings[b].first, four.pairings[b].second),
                       std::max(four.pairings[b].first, four.pairings[b].second)});
    EXPECT_EQ(boards, (std::set<std::pair<int, int>>{{1, 2}, {3, 4}}));
}

TEST_F(SwissTest, RematchesComeLast) {
    // Six after three rounds in which each of 1, 2, 3 met each of 4, 5, 6: the pairs left form two
    // triangles, which no complete pairing covers.
    Tournament t = MakeTournament(6, kTournamentStandard, 1, 5);
    // The cycle is 5 rounds long, so none of these nine meetings has expired. What remains is
    // 1-2-3 and 4-5-6, and a group of three always leaves one over.
    const Board played[] = {{1, 4}, {2, 5}, {3, 6}, {5, 1}, {6, 2}, {4, 3}, {1, 6}, {2, 4}, {3, 5}};
    for (int i = 0; i < 9; ++i)
        t.pairings[i] = {uint8_t(played[i].first), uint8_t(played[i].second), {0, 0}, kResultDraw};
    for (TournamentPlayer& p : t.participants) p.draws = 3;
    t.currentRound = t.swissRoundsPaired = 3;
    t.gamesPlayed = 9;
    EXPECT_EQ(PairSwissRound(&t), kSwissRematches);
    std::map<int, int> seen;
    // Which rematch is chosen is left open; the round just has to be complete.
    for (int b = 9; b < 12; ++b) {
        ++seen[t.pairings[b].first];
        ++seen[t.pairings[b].second];
    }
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(seen[id], 1) << "everyone paired all the same";
}

// ---- Standings

TEST(Standings, RoundRobinTieBreaks) {
    // Three in two cycles; the slots (2,3), (3,1), (1,2) twice. Wins and draws as given, the slots'
    // results for the head-to-head.
    struct Case {
        // The counts and the slot results are set independently: the counts make the score, the
        // results serve the head-to-head. In "wins before head-to-head" 1 has a win and two draws
        // and 2 has two wins, 20 points each; 2 leads with more wins although 1 won their game.
        const char* what;
        std::vector<int> wins, draws;
        std::vector<std::pair<int, int>> results; // slot, code
        std::vector<int> order;                   // ids, best first
    } cases[] = {
        {"score first", {2, 1, 0}, {0, 0, 0}, {}, {1, 2, 3}},
        {"wins before head-to-head", {1, 2, 0}, {2, 0, 0}, {{2, kResultFirstWon}}, {2, 1, 3}},
        {"head-to-head among two tied", {1, 1, 0}, {0, 0, 0}, {{2, kResultSecondWon}}, {2, 1, 3}},
        {"a time loss is not head-to-head", {1, 1, 0}, {0, 0, 0}, {{2, kResultFirstLostOnTime}}, {1, 2, 3}},
        {"the last decisive game",
         {1, 1, 0},
         {0, 0, 0},
         {{2, kResultFirstWon}, {5, kResultFirstResigned}},
         {2, 1, 3}},
        {"three tied by their games",
         {1, 1, 1},
         {0, 0, 0},
         {{0, kResultSecondWon}, {1, kResultFirstWon}, {2, kResultSecondWon}},
         {3, 2, 1}},
        {"a cycle of three is ordered by id",
         {1, 1, 1},
         {0, 0, 0},
         {{0, kResultFirstWon}, {1, kResultFirstWon}, {2, kResultFirstWon}},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Tournament t = MakeTournament(3, kTournamentStandard, 0, 2);
        const Board slots[] = {{2, 3}, {3, 1}, {1, 2}, {2, 3}, {3, 1}, {1, 2}};
        for (int i = 0; i < 6; ++i)
            t.pairings[i] = {uint8_t(slots[i].first), uint8_t(slots[i].second), {0, 0}, kResultNotPlayed};
        // The slot counts from 0, so slot 2 is 1 against 2 in the first cycle and slot 5 the same
        // pair in the second. The slots not listed stay unplayed.
        for (auto [slot, code] : c.results) t.pairings[slot].result = code;
        for (int i = 0; i < 3; ++i) {
            t.participants[i].wins = c.wins[i];
            t.participants[i].draws = c.draws[i];
        }
        RecomputeStandings(&t, 1);
        std::vector<int> order;
        // GetStandingsIndex gives a position in participants, not an id, so the id is looked up
        // through it.
        for (int place = 0; place < 3; ++place) order.push_back(t.participants[GetStandingsIndex(place)].id);
        EXPECT_EQ(order, c.order) << c.what;
        // Comparing a with b must be the exact opposite of comparing b with a, or sorting by the
        // comparison would have no defined result.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                if (a != b) {
                    EXPECT_EQ(CompareStandingsByIndex(&t, a, b), -CompareStandingsByIndex(&t, b, a))
                        << c.what;
                }
    }
}

TEST(Standings, HeadToHeadValues) {
    Tournament t = MakeTournament(2, kTournamentStandard, 0, 6);
    const int codes[] = {kResultFirstWon, kResultDraw, kResultFirstLostOnTime, kResultSecondResigned,
                         kResultInterrupted};
    // 1 first in the even slots: 1 won slot 0, drew slot 1, slot 2 was a time loss, 2 won slot 3
    // (the second, 1, resigned), slot 4 was interrupted.
    for (int i = 0; i < 5; ++i)
        t.pairings[i] = {uint8_t(i % 2 ? 2 : 1), uint8_t(i % 2 ? 1 : 2), {0, 0}, codes[i]};
    // The value is seen from the first id passed: 1 if it won, -1 if it lost, 0 if level. The
    // search runs backwards past the interrupted slot 4 to slot 3, where 2 played first and 1
    // resigned.
    EXPECT_EQ(HeadToHeadResult(&t, 1, 2), -1) << "2 won the last decisive game (slot 3)";
    EXPECT_EQ(HeadToHeadResult(&t, 2, 1), 1);
    t.pairings[3].result = kResultDraw;
    // A draw ends the search. If it were skipped like a time loss, the win of 1 in slot 0 would be
    // found and the value would be 1.
    EXPECT_EQ(HeadToHeadResult(&t, 1, 2), 0);
    t.pairings[3].result = kResultSecondLostOnTime;
    EXPECT_EQ(HeadToHeadResult(&t, 1, 2), 0) << "a time loss leaves the draw before it";
}

TEST(Standings, DuplicateWinsBeforeTotals) {
    Tournament t = MakeTournament(3, kTournamentDuplicate, 0, 5);
    // Sets the counts directly and gives each participant a score unlike what the classic points
    // would make of them, so that a recalculation would be noticed.
    auto set = [&t](int i, int w, int l, int d, int total) {
        t.participants[i].wins = w;
        t.participants[i].losses = l;
        t.participants[i].draws = d;
        t.participants[i].duplicateTotal = total;
        t.participants[i].score = 7 + i; // as scored: kept
    };
    set(0, 3, 2, 0, 5000);
    set(1, 3, 1, 0, 100);
    set(2, 3, 1, 0, 200);
    RecomputeStandings(&t, 1);
    // The wins are level at 3, so the fewer losses put the last two ahead in spite of the 5000
    // total of the first. Between those two, 200 beats 100.
    EXPECT_EQ(GetStandingsIndex(0), 2);
    EXPECT_EQ(GetStandingsIndex(1), 1);
    EXPECT_EQ(GetStandingsIndex(2), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.participants[i].score, 7 + i) << "Duplicate points stay as scored";
}

TEST(Standings, SwissFinalUsesTheAverageRatingOfOpponents) {
    Tournament t = MakeTournament(4, kTournamentStandard, 1, 3, {1500, 1400, 2000, 1000});
    // 1 beats 3 (2000), 2 beats 4 (1000): both 10 points; 1's opponents average more.
    t.pairings[0] = {2, 4, {0, 0}, kResultNotPlayed};
    t.pairings[1] = {3, 1, {0, 0}, kResultNotPlayed};
    ASSERT_TRUE(BookPairingResult(&t, 0, kResultFirstWon));
    ASSERT_TRUE(BookPairingResult(&t, 1, kResultSecondWon));
    // Computed from the boards played: 1 met 3 (2000), 2 met 4 (1000), and 3 met 1 (1500).
    EXPECT_EQ(AverageOpponentRating(&t, FindParticipant(&t, 1, nullptr)), 2000);
    EXPECT_EQ(AverageOpponentRating(&t, FindParticipant(&t, 2, nullptr)), 1000);
    EXPECT_EQ(AverageOpponentRating(&t, FindParticipant(&t, 3, nullptr)), 1500);
    RecomputeStandings(&t, 0);
    EXPECT_EQ(t.participants[0].id, 1) << "interim: score, then rating (1500 over 1400)";
    // The Swiss standings reorder the participants themselves, so index 0 is participant 1 here
    // because of the check above. The others are reached through FindParticipant, as an index no
    // longer tells the id.
    t.participants[0].rating = 1300; // so that only the average decides
    FindParticipant(&t, 2, nullptr)->rating = 1450;
    RecomputeStandings(&t, 0);
    // The interim order ignores the opponents: both have 10 points and 1450 is above 1300. The
    // final order below puts 1 back on top, with an average of 2000 against 1000.
    EXPECT_EQ(t.participants[0].id, 2);
    RecomputeStandings(&t, 1);
    std::vector<int> ids;
    for (const TournamentPlayer& p : t.participants) ids.push_back(p.id);
    // 3's only opponent (1) is now rated 1300, 4's (2) 1450.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 3})) << "final: score, average of opponents, rating";
}

TEST(Standings, AByeCountsOnceItsRoundIsComplete) {
    Tournament t = MakeTournament(3, kTournamentStandard, 1, 3);
    // The bye is given for round 1 while currentRound is still 0, so the first calculation must
    // leave it out and the second must count it.
    t.participants[2].byeRound = 1;
    RecomputeStandings(&t, 0);
    EXPECT_EQ(FindParticipant(&t, 3, nullptr)->score, 0);
    t.currentRound = 1;
    RecomputeStandings(&t, 0);
    EXPECT_EQ(FindParticipant(&t, 3, nullptr)->score, kPointsBye);
}

// ---- Booking

TEST(Booking, ClassicResults) {
    struct Case {
        int code;
        int firstWins, firstLosses, firstDraws, firstScore;
        int secondWins, secondLosses, secondDraws, secondScore;
    } cases[] = {
        {kResultSecondWon, 0, 1, 0, 0, 1, 0, 0, 10},
        {kResultFirstWon, 1, 0, 0, 10, 0, 1, 0, 0},
        {kResultDraw, 0, 0, 1, 5, 0, 0, 1, 5},
        {kResultFirstResigned, 0, 1, 0, 0, 1, 0, 0, 10},
        {kResultSecondResigned, 1, 0, 0, 10, 0, 1, 0, 0},
        {kResultFirstLostOnTime, 0, 1, 0, 0, 1, 0, 0, 10},
        {kResultSecondLostOnTime, 1, 0, 0, 10, 0, 1, 0, 0},
        {kResultUnfinished, 0, 0, 0, 0, 0, 0, 0, 0},
        {kResultInterrupted, 0, 0, 0, 0, 0, 0, 0, 0},
        {kResultDisconnected, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Tournament t = MakeTournament(2, kTournamentStandard, 0, 1);
        // Participant 2 plays first, so the first side is at index 1. Code that took sides for
        // indexes would credit the wrong one.
        t.pairings[0] = {2, 1, {0, 0}, kResultNotPlayed};
        ASSERT_TRUE(BookPairingResult(&t, 0, c.code));
        const TournamentPlayer& first = t.participants[1];
        const TournamentPlayer& second = t.participants[0];
        EXPECT_EQ(t.pairings[0].result, c.code);
        // The slot counts as played even when the result gives no points, as with the unfinished,
        // interrupted and disconnected codes; each side's own game count goes up as well.
        EXPECT_EQ(t.gamesPlayed, 1);
        EXPECT_EQ(std::vector<int>({first.wins, first.losses, first.draws, first.score, first.games}),
                  std::vector<int>({c.firstWins, c.firstLosses, c.firstDraws, c.firstScore, 1}))
            << c.code;
        EXPECT_EQ(std::vector<int>({second.wins, second.losses, second.draws, second.score, second.games}),
                  std::vector<int>({c.secondWins, c.secondLosses, c.secondDraws, c.secondScore, 1}))
            << c.code;
    }
    Tournament t = MakeTournament(2, kTournamentStandard, 0, 1);
    // The tournament has one slot, so 1 is just past the end and -1 before it; both are refused.
    EXPECT_FALSE(BookPairingResult(&t, 1, kResultDraw));
    EXPECT_FALSE(BookPairingResult(&t, -1, kResultDraw));
    EXPECT_EQ(ClassicResultFromScores(402, 402), kResultDraw);
    EXPECT_EQ(ClassicResultFromScores(300, 402), kResultSecondWon);
    EXPECT_EQ(ClassicResultFromScores(403, 402), kResultFirstWon);
}

TEST(Booking, DuplicateRounds) {
    // Ten points are shared among the winners and the division is rounded down: 10, 5 each for
    // two, 3 for three, 2 for four. When the human resigns the scores do not decide: the human
    // loses and the others share, or a single opponent simply wins.
    struct Case {
        const char* what;
        std::vector<int> kinds; // 0 human, 1 computer
        std::vector<int> scores;
        int code;
        std::vector<int> wins, losses, draws, points;
    } cases[] = {
        {"two tops draw",
         {0, 1, 1},
         {320, 320, 290},
         kResultNone,
         {0, 0, 0},
         {0, 0, 1},
         {1, 1, 0},
         {5, 5, 0}},
        {"one top wins",
         {0, 1, 1},
         {320, 300, 290},
         kResultNone,
         {1, 0, 0},
         {0, 1, 1},
         {0, 0, 0},
         {10, 0, 0}},
        {"three tops",
         {0, 1, 1, 1},
         {50, 50, 50, 10},
         kResultNone,
         {0, 0, 0, 0},
         {0, 0, 0, 1},
         {1, 1, 1, 0},
         {3, 3, 3, 0}},
        {"resigned against four",
         {0, 1, 1, 1, 1},
         {10, 20, 30, 40, 50},
         kResultDuplicateResigned,
         {0, 0, 0, 0, 0},
         {1, 0, 0, 0, 0},
         {0, 1, 1, 1, 1},
         {0, 2, 2, 2, 2}},
        {"resigned against one", {0, 1}, {10, 20}, kResultDuplicateResigned, {0, 1}, {1, 0}, {0, 0}, {0, 10}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.kinds.size());
        Tournament t = MakeTournament(n, kTournamentDuplicate, 0, 3);
        for (int i = 0; i < n; ++i) t.participants[i].kind = c.kinds[i];
        // The scores are given in the order of the participants, and this is the first round, so
        // each running total must equal the score just passed.
        ScoreDuplicateRound(&t, c.scores, c.code);
        std::vector<int> wins, losses, draws, points;
        for (int i = 0; i < n; ++i) {
            const TournamentPlayer& p = t.participants[i];
            wins.push_back(p.wins);
            losses.push_back(p.losses);
            draws.push_back(p.draws);
            points.push_back(p.score);
            EXPECT_EQ(p.duplicateTotal, c.scores[i]) << c.what;
            EXPECT_EQ(p.games, 1) << c.what;
        }
        EXPECT_EQ(wins, c.wins) << c.what;
        EXPECT_EQ(losses, c.losses) << c.what;
        EXPECT_EQ(draws, c.draws) << c.what;
        EXPECT_EQ(points, c.points) << c.what;
        EXPECT_EQ(t.gamesPlayed, 1);
        // The standings keep the points as scored.
        RecomputeStandings(&t, 1);
        // Checked by index again: unlike the Swiss standings, the Duplicate ones leave the
        // participants where they are and publish the order through GetStandingsIndex.
        for (int i = 0; i < n; ++i) EXPECT_EQ(t.participants[i].score, c.points[i]) << c.what;
    }
}

TEST(Booking, SimulatedScoresFollowTheGenerator) {
    LxSrand(77);
    std::vector<int> draws;
    for (int i = 0; i < 100; ++i) draws.push_back(LxRand());
    // Seeding with the same value rewinds the sequence, so draws[i] is the number the i-th score
    // uses. It also shows that one score takes one number; a second draw would shift the rest.
    LxSrand(77);
    for (int i = 0; i < 100; ++i) {
        const int score = SimulatedGameScore(1800);
        // The cast cuts off the fraction: a draw of 16384 gives 900.03 and so 900. The highest
        // draw, 32767, gives the full 1800, so the upper limit can be reached.
        EXPECT_EQ(score, static_cast<int>(1800.0 * draws[i] / 32767.0));
        EXPECT_GE(score, 0);
        EXPECT_LE(score, 1800);
    }
}

} // namespace
