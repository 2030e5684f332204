// Tournament pairing and standings: the Swiss rounds, the round-robin (Berger) schedule, the
// standings of every kind with their tie-breaks, and the booking of results into the standings.
#pragma once

#include <cstdint>
#include <vector>

#include "players/tournament.h"

// ---- Pairing slots

// `SetPairing`: writes the two ids into the pairing slot and its caption "%s\t %s %s" (first name,
// text 2205, second name; a computer's name is text 2062 when the tournament hides opponents).
// Nothing for a slot outside the pairings.
void SetPairing(Tournament* tournament, int firstId, int secondId, int slot);
constexpr int kTextVersus = 2205;
constexpr int kTextUnknownPlayer = 2062;

// ---- Swiss

// Side due bits (GetSideDue): low byte 0 none, kSideFirst, kSideSecond; kSideDueCompulsory.
int GetSideDue(const Tournament* tournament, int id);
// Pairing verdict (EvaluatePairing): 0 when a and b (ids) may not meet; else a quality in the low
// byte (4, 2, 1 or 0) and one side bit.
constexpr int kVerdictFirstPlaysFirst = 0x100;
constexpr int kVerdictFirstPlaysSecond = 0x200;
int EvaluatePairing(Tournament* tournament, int idA, int idB);
// Pairs the participant at standings position p (0-based) within its score group into the round's
// first free slot (its caption is written when PairSwissRound has paired the whole round); 1 when
// paired.
int TryPairParticipant(Tournament* tournament, int position);
// Every participant without this round's bye loses its paired flag; the round's slots and later
// ones get ids 0.
void ClearRoundPairings(Tournament* tournament);
// Exchanges two whole participant records (standings positions).
void SwapParticipants(Tournament* tournament, int a, int b);
// The bounded random fallback: pairs everybody still unpaired by random draws under the rules;
// true when everybody is paired.
bool PairRoundRandomly(Tournament* tournament);

// What a Swiss round had to give up: nothing, the compulsory sides, or also the rule of no
// rematch within the cycle (kept as long as any complete pairing allows).
enum SwissRoundOutcome : int {
    kSwissNothingToPair = -1, // the round is paired already
    kSwissRulesKept = 0,
    kSwissSidesRelaxed = 1,
    kSwissRematches = 2,
};
// `PairSwissRound`: pairs the next round unless it is paired already (round 1: top half against
// bottom half, sides alternating from a random start; an odd count gives the bye to the lowest
// placed participant without one). Every search is bounded.
SwissRoundOutcome PairSwissRound(Tournament* tournament);

// ---- Round robin

// One board of a Berger table: the first id plays first; ids run 1 to the table size.
struct BergerBoard {
    int first;
    int second;
};
// `BuildBergerRound`: round r (1 to size - 1) of the published Berger table for an even size, the
// boards in table order, the first id playing first.
std::vector<BergerBoard> BuildBergerRound(int size, int round);
// `PairRoundRobin`: seeds the random generator, draws the side bit and fills every pairing slot
// and caption of the round-robin tournament, cycle after cycle (each cycle reversing the sides of
// the one before; boards against the dummy of an odd count are skipped). 1, or 0 when the record's
// arrays do not fit its schedule. The caller refreshes the tournament menu.
int PairRoundRobin(Tournament* tournament);
// The same with the side bit given: 1 puts the Berger table's second id first in the first cycle.
int PairRoundRobinWithBit(Tournament* tournament, int bit);

// ---- Standings

// `RecomputeStandings`: scores from wins, draws and the Swiss bye (a Duplicate tournament keeps
// its points as scored), then the order: Swiss participants sorted in place (score, then with
// the final flag the average rating of opponents, then rating, then id); round robin and Duplicate
// through the standings index. Every order is total: the id decides last.
void RecomputeStandings(Tournament* tournament, int final);
// `AverageOpponentRating`: the opponents' ratings over the participant's games, 0 without games.
int AverageOpponentRating(const Tournament* tournament, const TournamentPlayer* participant);
// `HeadToHeadResult`: the last decisive game (results 1 to 5) between a and b (ids): +1 a won, -1
// b won, 0 a draw or none. Time losses do not count.
int HeadToHeadResult(const Tournament* tournament, int idA, int idB);
// `CompareStandingsByIndex`: negative when participant index a ranks before b (round robin:
// score, wins, head-to-head among the tied, id; Duplicate: wins, fewer losses, Duplicate total,
// id).
int CompareStandingsByIndex(const Tournament* tournament, int a, int b);
// The participant index at a place of the last standings ordered (0-based); the Swiss order is
// the participants' own order.
int GetStandingsIndex(int place);

// ---- Booking results

// The result of a classic game from its final scores: first lower 1, equal 3, higher 2.
int ClassicResultFromScores(int firstScore, int secondScore);
// A computer-only game's score: the rating times rand() / 32767, truncated.
int SimulatedGameScore(int rating);
// Books a finished Standard game: the pairing's result, games played + 1, both participants one
// more game and the win, loss or draw with its points. False for a pairing outside the array.
bool BookPairingResult(Tournament* tournament, int pairingIndex, int code);
// Scores one Duplicate round: every participant's final score (in participant order) goes to its
// Duplicate total and one more game; code kResultDuplicateResigned gives every human a loss and
// every computer a win (2 participants) or a draw with 10 / (n - 1) points; otherwise the top
// score wins 10, or several tops draw 10 / i each, the others lose. Games played + 1.
void ScoreDuplicateRound(Tournament* tournament, const std::vector<int>& finalScores, int code);
