// Tournament pairing and standings: Swiss rounds with bounded searches, the Berger schedule of a
// round robin, the standings with their tie-breaks, and the booking of results.
#include "players/tournament_pairing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "shell/window_helpers.h"

namespace {

// The last standings ordered, as participant indexes.
int s_StandingsIndex[kMaxParticipants] = {};

// The smaller of the stored count and the array's real size, never below 0, so loops bounded by it
// can index participants even when the two disagree.
int Count(const Tournament* t) {
    return std::max(0, std::min<int>(t->participantCount, static_cast<int>(t->participants.size())));
}

// The same clamp for the pairings: loops up to it stay inside the array when fewer slots exist
// than pairingsTotal states.
int SlotCount(const Tournament* t) {
    return std::max(0, std::min<int>(t->pairingsTotal, static_cast<int>(t->pairings.size())));
}

bool IsSwiss(const Tournament* t) {
    return t->kind == kTournamentStandard && t->swiss;
}

} // namespace

// ---- Pairing slots

void SetPairing(Tournament* t, int firstId, int secondId, int slot) {
    if (!t || slot < 0 || slot >= t->pairingsTotal) return;
    // The ids and the captions are bounded by their own arrays, so a slot missing from one is
    // still written in the other.
    if (static_cast<size_t>(slot) < t->pairings.size()) {
        t->pairings[slot].first = static_cast<uint8_t>(firstId);
        t->pairings[slot].second = static_cast<uint8_t>(secondId);
    }
    if (static_cast<size_t>(slot) >= t->captions.size()) return;
    auto shownName = [t](int id) -> std::string {
        const TournamentPlayer* p = PairingParticipant(t, id);
        if (!p) return std::string();
        if (t->hiddenOpponents && p->kind == kParticipantComputer)
            return CLoadedText(kTextUnknownPlayer).Get();
        // strnlen bounds the read to the field, so a name that fills it without a terminating zero
        // is still read correctly. An id without a participant gives an empty name.
        return std::string(p->name, strnlen(p->name, sizeof p->name));
    };
    const std::string caption =
        shownName(firstId) + "\t " + CLoadedText(kTextVersus).Get() + " " + shownName(secondId);
    // A caption that is too long is cut to kCaptionSize - 1 bytes; the zero fill after it then
    // always leaves at least one terminator and clears the rest of an older, longer caption.
    const size_t length = std::min(caption.size(), static_cast<size_t>(kCaptionSize - 1));
    std::memcpy(t->captions[slot].text, caption.data(), length);
    std::memset(t->captions[slot].text + length, 0, kCaptionSize - length);
}

// ---- Swiss: sides and verdicts

int GetSideDue(const Tournament* t, int id) {
    if (!t) return 0;
    int firsts = 0, seconds = 0, last = 0;
    for (int i = 0; i < SlotCount(t); ++i) {
        const Pairing& p = t->pairings[i];
        // Counting stops at the first unplayed slot, so results are expected to fill the slots
        // from the front without gaps.
        if (p.result == kResultNotPlayed) break;
        if (p.first == id) {
            ++firsts;
            last = kSideFirst;
        } else if (p.second == id) {
            ++seconds;
            last = kSideSecond;
        }
    }
    // The two directions have different thresholds. One first and three seconds makes the first
    // side compulsory (3 >= 1 + 2), while three firsts and one second only makes the second side
    // due (3 < 1 + 3).
    if (firsts < seconds) return kSideFirst | (seconds >= firsts + 2 ? kSideDueCompulsory : 0);
    if (firsts > seconds) return kSideSecond | (firsts >= seconds + 3 ? kSideDueCompulsory : 0);
    // With equal counts the side alternates from the last game; 0 is left for an id found in no
    // played slot.
    return last == kSideFirst ? kSideSecond : last == kSideSecond ? kSideFirst : 0;
}

namespace {

// How much of the rules a verdict keeps: all of them, all but the compulsory sides, or also
// rematches within the cycle.
enum VerdictRules { kKeepAll = 0, kRelaxSides = 1, kRelaxRematches = 2 };

// Who met whom in the current cycle, worked out once while a round is paired (ids 1 to 21).
struct CycleMeetings {
    // Indexed directly by id, so row and column 0 stay unused.
    bool met[kMaxParticipants + 1][kMaxParticipants + 1] = {};
};
// Set only while a CycleMeetingsScope lives; when null, MetInCycle scans the pairings instead.
const CycleMeetings* s_pMeetings = nullptr;

// Whether a and b (ids) met in the current cycle of n - 1 rounds.
bool MetInCycle(const Tournament* t, int a, int b) {
    if (s_pMeetings && a >= 1 && b >= 1 && a <= kMaxParticipants && b <= kMaxParticipants)
        return s_pMeetings->met[a][b];
    const int n = Count(t);
    if (n < 2) return false;
    // Steps back from the games played by the rounds already completed in this cycle. With 8
    // participants, currentRound 9 and 36 games, 9 % 7 = 2 rounds of 4 games give start 28. At
    // currentRound 7 the remainder is 0, the range is empty and everybody may meet again.
    const int64_t start = std::max<int64_t>(0, int64_t(t->gamesPlayed) -
                                                   int64_t(std::max(0, t->currentRound) % (n - 1)) * (n / 2));
    const int64_t end = std::min<int64_t>(t->gamesPlayed, SlotCount(t));
    for (int64_t i = start; i < end; ++i) {
        const Pairing& p = t->pairings[i];
        if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return true;
    }
    return false;
}

// The verdict of EvaluatePairing under the rules kept; with drawSide clear no random bit is
// drawn (the side is then the first-named's) for a search that only asks whether they may meet.
int Verdict(Tournament* t, const TournamentPlayer* pa, const TournamentPlayer* pb, int rules, bool drawSide) {
    // An already paired participant is refused here, so the searches can probe any position
    // without checking the flag themselves.
    if (!pa || !pb || pa == pb || pa->paired || pb->paired) return 0;
    const int a = pa->id, b = pb->id;
    if (rules < kRelaxRematches && MetInCycle(t, a, b)) return 0;
    // sideDue packs the side in the low byte and the compulsory flag above it; they are separated
    // so that a compulsory and an ordinary claim to the same side compare as equal.
    const int dueA = pa->sideDue & 0xFF, dueB = pb->sideDue & 0xFF;
    const bool compulsoryA = pa->sideDue & kSideDueCompulsory, compulsoryB = pb->sideDue & kSideDueCompulsory;
    int quality;
    bool aFirst;
    if (dueA != dueB) {
        // Each gets its due side; one who never played takes the side the other leaves.
        quality = 4;
        aFirst = dueA == kSideFirst || dueB == kSideSecond;
    } else if (compulsoryA && compulsoryB) {
        // Both must have the same side, so one has to be denied. That is refused while all rules
        // hold; once relaxed, the first-named participant gets the side.
        if (rules == kKeepAll) return 0;
        quality = 0;
        aFirst = dueA == kSideFirst;
    } else {
        // Both are due the same side, or neither is due one. An even currentRound rates this 2; an
        // odd one rates it 1, or only 0 when both are due the first side. TryPairParticipant
        // filters on these values.
        quality = t->currentRound % 2 == 0 ? 2 : dueA != kSideFirst ? 1 : 0;
        if (compulsoryA)
            aFirst = dueA == kSideFirst;
        else if (compulsoryB)
            aFirst = dueB != kSideFirst;
        else
            aFirst = drawSide ? (LxRand() & 1) != 0 : true;
    }
    // The side bit makes every permitted verdict nonzero, so quality 0 remains distinct from a
    // refusal.
    return quality | (aFirst ? kVerdictFirstPlaysFirst : kVerdictFirstPlaysSecond);
}

// The first free slot of the round being paired.
int FreeSlot(const Tournament* t) {
    // A first id of 0 marks a slot as free, which is why ClearRoundPairings must zero the round's
    // slots before pairing starts. Returns -1 when none is left.
    const int start = std::max(0, t->currentRound) * (Count(t) / 2);
    for (int i = start; i < SlotCount(t); ++i)
        if (t->pairings[i].first == 0) return i;
    return -1;
}

// Pairs the participants at positions p and q by the verdict's side bit.
void PairPositions(Tournament* t, int p, int q, int verdict) {
    TournamentPlayer& a = t->participants[p];
    TournamentPlayer& b = t->participants[q];
    const bool aFirst = verdict & kVerdictFirstPlaysFirst;
    // Marking both at once makes Verdict refuse them for the rest of the attempt, until
    // ClearRoundPairings lifts the flags.
    a.paired = b.paired = 1;
    a.opponent = b.id;
    b.opponent = a.id;
    a.side = aFirst ? kSideFirst : kSideSecond;
    b.side = aFirst ? kSideSecond : kSideFirst;
    // The ids alone: the captions are written once the whole round is paired.
    const int slot = FreeSlot(t);
    if (slot < 0) return;
    t->pairings[slot].first = static_cast<uint8_t>(aFirst ? a.id : b.id);
    t->pairings[slot].second = static_cast<uint8_t>(aFirst ? b.id : a.id);
}

// The captions of the round's slots, from their ids.
void WriteRoundCaptions(Tournament* t) {
    // Run after the searches because their retries discard pairings; SetPairing stores the same
    // ids again and adds the text.
    const int half = Count(t) / 2;
    for (int slot = std::max(0, t->currentRound) * half;
         slot < SlotCount(t) && slot < (t->currentRound + 1) * half; ++slot)
        if (t->pairings[slot].first) SetPairing(t, t->pairings[slot].first, t->pairings[slot].second, slot);
}

// The holder of the bye counts as paired, since its flag is set when the bye is given.
bool AllPaired(const Tournament* t) {
    for (int i = 0; i < Count(t); ++i)
        if (!t->participants[i].paired) return false;
    return true;
}

int VerdictAt(Tournament* t, int p, int q, int rules = kKeepAll, bool drawSide = true) {
    const int n = Count(t);
    // Positions off either end yield 0, which lets TryPairParticipant probe q - s and q + s
    // without bounds checks.
    if (p < 0 || p >= n || q < 0 || q >= n) return 0;
    return Verdict(t, &t->participants[p], &t->participants[q], rules, drawSide);
}

} // namespace

// Answers by id under the full rules. When neither due sides nor compulsory flags settle the
// sides, a random bit is drawn, so repeated calls can return different side bits.
int EvaluatePairing(Tournament* t, int idA, int idB) {
    if (!t) return 0;
    return Verdict(t, FindParticipant(t, idA, nullptr), FindParticipant(t, idB, nullptr), kKeepAll, true);
}

int TryPairParticipant(Tournament* t, int p) {
    if (!t) return 0;
    const int n = Count(t);
    if (p < 0 || p >= n) return 0;
    // Counts as success so that the passes of PairBySearch step over participants taken earlier as
    // somebody's opponent.
    if (t->participants[p].paired) return 1;
    // The score group around p; its top half meets its bottom half position for position.
    const int score = t->participants[p].score;
    // The group is found by walking to neighbours of equal score, so participants must already be
    // ordered by score.
    int f = p, l = p;
    while (f > 0 && t->participants[f - 1].score == score) --f;
    while (l < n - 1 && t->participants[l + 1].score == score) ++l;
    // For a group at positions 2 to 6, m is 2 + 5 / 2 = 4: position 2 aims at 4 and 3 at 5, while
    // 4 and 5 aim back at 2 and 3. A group of one aims at itself, gets verdict 0 and moves on to
    // its neighbours.
    const int m = f + (l - f + 1) / 2;
    const int q = p >= m ? f + (p - m) : m + (p - f);
    // Mask 6 accepts only quality 4 or 2 in the first step; mask 7 later admits 1 as well. Quality
    // 0 never passes here, though PairRoundRandomly and the exhaustive search accept it.
    int mask = 6;
    for (int s = 1; s < n; ++s) {
        int v = VerdictAt(t, p, q);
        // A score group of exactly two may take quality 1 immediately in the early rounds, before
        // the search looks outside the group.
        const bool pairOfTwo = (v & 0xFF) == 1 && t->currentRound < 2 && l == f + 1;
        if (v && ((v & mask) || pairOfTwo)) {
            PairPositions(t, p, q, v);
            return 1;
        }
        // The distance from q grows by one each step, with the higher placed candidate tried
        // first, so opponents stay close to the ideal position.
        for (int other : {q - s, q + s}) {
            v = VerdictAt(t, p, other);
            if (v && (v & 0xFF & mask)) {
                PairPositions(t, p, other, v);
                return 1;
            }
        }
        mask = 7;
    }
    return 0;
}

void ClearRoundPairings(Tournament* t) {
    if (!t) return;
    // byeRound is numbered from 1 and currentRound from 0, hence the + 1. This round's bye keeps
    // its paired flag; otherwise a retry would pair its holder.
    const int pairing = t->currentRound + 1;
    for (int i = 0; i < Count(t); ++i)
        if (t->participants[i].byeRound != pairing) t->participants[i].paired = 0;
    // Each array is checked by its own size. The opponent and side fields are left alone because
    // PairPositions overwrites them.
    for (int i = std::max(0, t->currentRound) * (Count(t) / 2); i < t->pairingsTotal; ++i) {
        if (static_cast<size_t>(i) < t->pairings.size()) t->pairings[i].first = t->pairings[i].second = 0;
        if (static_cast<size_t>(i) < t->captions.size()) t->captions[i].text[0] = 0;
    }
}

void SwapParticipants(Tournament* t, int a, int b) {
    // A null tournament gives n = 0, which makes the range check below reject every index.
    const int n = t ? Count(t) : 0;
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(t->participants[a], t->participants[b]);
}

namespace {

// Random draws of one participant's opponent, and sweeps, before the random fallback gives up.
constexpr int kRandomDrawsPerParticipant = 100;
// Each sweep begins at a random participant, so a bad early choice is not repeated in the same
// order.
constexpr int kRandomSweeps = 100;

} // namespace

bool PairRoundRandomly(Tournament* t) {
    if (!t) return false;
    const int n = Count(t);
    if (n < 2) return AllPaired(t);
    // The first sweep keeps pairs left by an earlier search and only fills in the rest; later
    // sweeps start from a cleared round.
    for (int sweep = 0; sweep < kRandomSweeps && !AllPaired(t); ++sweep) {
        const int start = LxRand() % n;
        for (int i = 0; i < n; ++i) {
            const int p = (start + i) % n;
            if (t->participants[p].paired) continue;
            bool paired = false;
            // A draw may hit p itself, someone already paired or a forbidden opponent; all give
            // verdict 0 and use up one of the draws.
            for (int draw = 0; draw < kRandomDrawsPerParticipant * n && !paired; ++draw) {
                const int q = LxRand() % n;
                const int v = VerdictAt(t, p, q);
                if (v) {
                    PairPositions(t, p, q, v);
                    paired = true;
                }
            }
            // One participant without an opponent spoils the whole round, so the sweep ends at
            // once and its pairs are undone below.
            if (!paired) break;
        }
        if (!AllPaired(t)) ClearRoundPairings(t);
    }
    return AllPaired(t);
}

namespace {

// The searched pass: forward greedy pairing with random swaps of equal-score neighbours, then a
// backward pass. The failures it may meet are counted, so it ends even where no swap is possible.
bool PairBySearch(Tournament* t) {
    const int n = Count(t);
    // This cap matters when no swap can be made, since the swap limits further down would then
    // never be reached. For 12 participants it is 62 failures.
    const int maxFailures = 5 * n + 2;
    int p = 0, swaps = 0, failures = 0;
    bool forward = true;
    auto score = [t](int k) { return t->participants[k].score; };
    for (;;) {
        const bool ok = TryPairParticipant(t, p);
        if (ok) p += forward ? 1 : -1;
        if (AllPaired(t)) return true;
        if (ok) {
            if (p >= 0 && p < n) continue;
            ++failures; // ran off the standings with someone unpaired
            p = forward ? 0 : n - 1;
        } else {
            ++failures;
        }
        // Returns with the current partial pairing still in place; PairRoundRandomly builds on it.
        if (failures > maxFailures) return false;
        bool swapped = false;
        for (int tries = 0; n > 2 && tries < 100 * n && !swapped; ++tries) {
            // k runs from 1 to n - 2, so both neighbours exist. The n > 2 test in the loop also
            // prevents a modulo by zero.
            const int k = LxRand() % (n - 2) + 1;
            const bool downFirst = (LxRand() & 1) != 0;
            const int neighbours[2] = {downFirst ? k - 1 : k + 1, downFirst ? k + 1 : k - 1};
            for (int other : neighbours) {
                // Only equal scores change places, so the list stays ordered by score and the
                // group search in TryPairParticipant remains valid.
                if (score(k) == score(other)) {
                    SwapParticipants(t, k, other);
                    swapped = true;
                    break;
                }
            }
        }
        if (swapped) {
            // Positions now hold different records, so the round is undone and the pass restarts
            // from its own end.
            ClearRoundPairings(t);
            p = forward ? 0 : n - 1;
            ++swaps;
            // The swap count carries over between passes. With 12 participants and a swap after
            // every failure, the forward pass gives up at the 25th swap and the backward pass at
            // the 49th.
            if (swaps <= 2 * n) continue;
        }
        if (forward) {
            forward = false;
            ClearRoundPairings(t);
            p = n - 1;
            continue;
        }
        if (swaps <= 4 * n) continue;
        ClearRoundPairings(t);
        return false;
    }
}

// Whether any complete pairing of the unpaired participants exists under the rules kept, found by
// a search over matchings (the highest placed unpaired participant first, its nearest possible
// opponents first) that remembers the sets already known to fail; the pairing found is made.
bool PairByExhaustiveSearch(Tournament* t, int rules) {
    // Drops whatever the earlier searches left, so that only the holder of a bye is excluded from
    // the open list.
    ClearRoundPairings(t);
    std::vector<int> open;
    for (int i = 0; i < Count(t); ++i)
        if (!t->participants[i].paired) open.push_back(i);
    const int m = static_cast<int>(open.size());
    if (m % 2) return false;
    std::vector<std::vector<bool>> allowed(m, std::vector<bool>(m, false));
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j)
            allowed[i][j] = allowed[j][i] = VerdictAt(t, open[i], open[j], rules, false) != 0;
    // Someone without any possible opponent rules out a complete pairing, which spares the search.
    for (int i = 0; i < m; ++i)
        if (std::find(allowed[i].begin(), allowed[i].end(), true) == allowed[i].end()) return false;
    // Shifting a 32-bit value by 32 is undefined, so m = 32 gets its full mask separately.
    const uint32_t full = m == 32 ? ~0u : (1u << m) - 1;
    // One bit per subset of the open participants: 20 of them need 2^20, or 1,048,576, entries, so
    // memory doubles with each one more.
    std::vector<bool> failed(size_t(1) << m, false);
    std::vector<std::pair<int, int>> chosen;
    // Bit i of used stands for open[i]. Whether the rest can be completed depends only on this
    // set, not on how it was reached, so a failed set is never searched twice.
    std::function<bool(uint32_t)> solve = [&](uint32_t used) -> bool {
        if (used == full) return true;
        if (failed[used]) return false;
        // The lowest unused index needs a partner in any solution, so only its partners are tried,
        // and everyone below it is already used. With used = 0b0101, i is 1 and partners start at
        // 3.
        int i = 0;
        while (used & (1u << i)) ++i;
        for (int j = i + 1; j < m; ++j) {
            if ((used & (1u << j)) || !allowed[i][j]) continue;
            chosen.push_back({i, j});
            if (solve(used | 1u << i | 1u << j)) return true;
            chosen.pop_back();
        }
        failed[used] = true;
        return false;
    };
    if (!solve(0)) return false;
    // The pairs are still unpaired in the records, so the same rules give a nonzero verdict again,
    // now with the sides settled.
    for (auto [i, j] : chosen)
        PairPositions(t, open[i], open[j], VerdictAt(t, open[i], open[j], rules, true));
    return true;
}

} // namespace

namespace {

// The meetings of the cycle for the pairing of one round (the history does not change meanwhile).
class CycleMeetingsScope {
public:
    explicit CycleMeetingsScope(const Tournament* t) {
        // Cleared first so that the MetInCycle calls below scan the history rather than read a
        // table; the pointer is set only once the table is complete.
        s_pMeetings = nullptr;
        const int n = Count(t);
        for (int a = 1; a <= n; ++a)
            for (int b = a + 1; b <= n; ++b)
                m_Meetings.met[a][b] = m_Meetings.met[b][a] = MetInCycle(t, a, b);
        s_pMeetings = &m_Meetings;
    }
    // The pointer refers to a member of this object and must not outlive it.
    ~CycleMeetingsScope() { s_pMeetings = nullptr; }
    // A copy's destructor would clear the shared pointer while the original was still in use.
    CycleMeetingsScope(const CycleMeetingsScope&) = delete;
    CycleMeetingsScope& operator=(const CycleMeetingsScope&) = delete;

private:
    CycleMeetings m_Meetings;
};

} // namespace

SwissRoundOutcome PairSwissRound(Tournament* t) {
    if (!t || !IsSwiss(t)) return kSwissNothingToPair;
    const int n = Count(t);
    if (n < 2 || t->swissRoundsPaired > t->currentRound || t->swissRoundsPaired >= t->rounds ||
        t->currentRound >= t->rounds)
        return kSwissNothingToPair;
    // Sorts the Swiss participants in place, so from here on a position in the array is a
    // standings place, as the searches require.
    RecomputeStandings(t, 0);
    for (int i = 0; i < n; ++i) {
        TournamentPlayer& p = t->participants[i];
        p.opponent = 0;
        p.paired = 0;
        // The round is paired afresh: a bye it held before (in a file) is given again below.
        if (t->currentRound == 0 || p.byeRound == t->currentRound + 1) p.byeRound = 0;
    }
    ClearRoundPairings(t);
    SwissRoundOutcome outcome = kSwissRulesKept;
    if (t->currentRound == 0) {
        // Top half against bottom half, by rating; the sides alternate from a random start.
        bool topFirst = (LxRand() & 1) != 0;
        // With 7 participants, positions 0, 1 and 2 meet 3, 4 and 5, and position 6 is left for
        // the bye.
        for (int i = 0; i < n / 2; ++i, topFirst = !topFirst)
            PairPositions(t, i, i + n / 2, topFirst ? kVerdictFirstPlaysFirst : kVerdictFirstPlaysSecond);
        if (n % 2) {
            t->participants[n - 1].byeRound = 1;
            t->participants[n - 1].paired = 1;
        }
    } else {
        // Lives through all the searches of this branch, which ask about the same meetings many
        // times.
        const CycleMeetingsScope meetings(t);
        // Verdict reads the stored sideDue, so it has to be refreshed from the played games before
        // any search.
        for (int i = 0; i < n; ++i) t->participants[i].sideDue = GetSideDue(t, t->participants[i].id);
        if (n % 2) {
            // The lowest placed without a bye has it (the last place when all have had one).
            int bye = n - 1;
            for (int i = n - 1; i >= 0; --i)
                if (t->participants[i].byeRound == 0) {
                    bye = i;
                    break;
                }
            // Given before the searches, so the number left to pair is even and ClearRoundPairings
            // preserves the bye on every retry.
            t->participants[bye].byeRound = t->currentRound + 1;
            t->participants[bye].paired = 1;
        }
        if (!PairBySearch(t) && !PairRoundRandomly(t)) {
            if (PairByExhaustiveSearch(t, kKeepAll))
                outcome = kSwissRulesKept;
            else if (PairByExhaustiveSearch(t, kRelaxSides))
                outcome = kSwissSidesRelaxed;
            else {
                // With both rules dropped any two unpaired participants may meet, and their number
                // is even, so a complete pairing exists.
                PairByExhaustiveSearch(t, kRelaxRematches);
                outcome = kSwissRematches;
            }
        }
    }
    WriteRoundCaptions(t);
    // The count now exceeds currentRound, so another call returns kSwissNothingToPair until the
    // round advances.
    ++t->swissRoundsPaired;
    return outcome;
}

// ---- Round robin

std::vector<BergerBoard> BuildBergerRound(int size, int round) {
    std::vector<BergerBoard> boards;
    if (size < 2 || size % 2 || round < 1 || round > size - 1) return boards;
    // Round 1 sets 1 against the fixed last id, then 2 against size - 1 and so on; each next round
    // adds size / 2 to every other id (modulo size - 1), and the fixed id changes sides.
    for (int b = 0; b < size / 2; ++b) boards.push_back({b + 1, size - b});
    for (int r = 2; r <= round; ++r) {
        for (BergerBoard& board : boards)
            for (int* id : {&board.first, &board.second})
                if (*id != size) *id = (*id - 1 + size / 2) % (size - 1) + 1;
        std::swap(boards[0].first, boards[0].second);
    }
    return boards;
}

int PairRoundRobinWithBit(Tournament* t, int bit) {
    if (!t || t->kind != kTournamentStandard) return 0;
    const int n = Count(t);
    // The schedule must have exactly the expected number of slots before anything is written.
    if (n < 2 || TournamentPairingsTotal(t->kind, 0, t->rounds, n) != t->pairingsTotal) return 0;
    SizeTournamentArrays(t);
    // An odd count is rounded up with a dummy id n + 1. Five participants use the table of size 6,
    // and each of its five rounds loses one board, leaving 10 games per cycle.
    const int size = n + n % 2;
    std::vector<std::vector<BergerBoard>> table;
    for (int r = 1; r < size; ++r) table.push_back(BuildBergerRound(size, r));
    int slot = 0;
    bool secondFirst = bit != 0;
    for (int cycle = 0; cycle < t->rounds; ++cycle, secondFirst = !secondFirst) {
        for (const std::vector<BergerBoard>& round : table)
            for (const BergerBoard& board : round) {
                if (board.first > n || board.second > n) continue; // the odd count's bye
                // slot advances only for real boards, so the skipped ones leave no gaps.
                SetPairing(t, secondFirst ? board.second : board.first,
                           secondFirst ? board.first : board.second, slot++);
            }
    }
    return 1;
}

int PairRoundRobin(Tournament* t) {
    SeedRandom();
    return PairRoundRobinWithBit(t, RandomBelow(2));
}

// ---- Standings

int AverageOpponentRating(const Tournament* t, const TournamentPlayer* participant) {
    if (!t || !participant || participant->games <= 0) return 0;
    const int played = std::min(t->gamesPlayed, SlotCount(t));
    int64_t sum = 0;
    Tournament* mutableT = const_cast<Tournament*>(t);
    for (int i = 0; i < played; ++i) {
        const Pairing& p = t->pairings[i];
        int other = p.first == participant->id ? p.second : p.second == participant->id ? p.first : 0;
        if (const TournamentPlayer* o = other ? PairingParticipant(mutableT, other) : nullptr)
            sum += o->rating;
    }
    // Integer division drops the fraction: opponents rated 1500 and 1601 over two games average
    // 1550.
    return static_cast<int>(sum / participant->games);
}

int HeadToHeadResult(const Tournament* t, int a, int b) {
    if (!t) return 0;
    int value = 0;
    for (int i = 0; i < SlotCount(t); ++i) {
        const Pairing& p = t->pairings[i];
        const bool aFirst = p.first == a && p.second == b, aSecond = p.first == b && p.second == a;
        if ((!aFirst && !aSecond) || p.result < kResultSecondWon || p.result > kResultSecondResigned)
            continue;
        const int winner = ResultWinnerSide(p.result);
        // Each later game overwrites the value, so the last counted one decides: a win followed by
        // a draw gives 0.
        value = winner == 0 ? 0 : (winner == kSideFirst) == aFirst ? 1 : -1;
    }
    return value;
}

namespace {

// The ordering keys of a participant: the better first, the id deciding last, so every order is
// total. Head-to-head ranks the participants tied on score and wins by their results against
// each other (for two: the last decisive game between them).
struct StandingsKey {
    // Larger is better for every key, so a quantity where less is better is stored negated, as
    // with the Duplicate losses.
    int64_t keys[4];
    int32_t id;
};

bool KeyBefore(const StandingsKey& a, const StandingsKey& b) {
    for (int k = 0; k < 4; ++k)
        if (a.keys[k] != b.keys[k]) return a.keys[k] > b.keys[k];
    return a.id < b.id;
}

std::vector<StandingsKey> StandingsKeys(const Tournament* t, int final) {
    const int n = Count(t);
    std::vector<StandingsKey> keys(n);
    for (int i = 0; i < n; ++i) {
        const TournamentPlayer& p = t->participants[i];
        StandingsKey& k = keys[i];
        k.id = p.id;
        if (t->kind == kTournamentDuplicate) {
            k = {{p.wins, -int64_t(p.losses), p.duplicateTotal, 0}, p.id};
        } else if (t->swiss) {
            k = {{p.score, final ? AverageOpponentRating(t, &p) : 0, p.rating, 0}, p.id};
        } else {
            int64_t headToHead = 0;
            for (int j = 0; j < n; ++j) {
                const TournamentPlayer& o = t->participants[j];
                // The results are summed over the whole tied group: if a beat b and c, and b beat
                // c, they get 2, 0 and -2. One number per participant keeps the order consistent
                // for std::sort even when three beat each other in a circle, where all get 0.
                if (j != i && o.score == p.score && o.wins == p.wins)
                    headToHead += HeadToHeadResult(t, p.id, o.id);
            }
            k = {{p.score, p.wins, headToHead, 0}, p.id};
        }
    }
    return keys;
}

} // namespace

void RecomputeStandings(Tournament* t, int final) {
    if (!t) return;
    const int n = Count(t);
    // A Duplicate tournament's points are those its rounds scored.
    if (t->kind != kTournamentDuplicate)
        for (int i = 0; i < n; ++i) {
            TournamentPlayer& p = t->participants[i];
            // The score is rebuilt from the counters. A bye for round 3 counts once currentRound
            // reaches 3, so one just given for the coming round adds nothing yet.
            p.score = kPointsWin * p.wins + kPointsDraw * p.draws +
                      (p.byeRound != 0 && t->currentRound >= p.byeRound ? kPointsBye : 0);
        }
    // Swiss keeps this identity mapping, because its records themselves are moved into order
    // below.
    for (int i = 0; i < kMaxParticipants; ++i) s_StandingsIndex[i] = i;
    std::vector<StandingsKey> keys = StandingsKeys(t, final);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&keys](int a, int b) { return KeyBefore(keys[a], keys[b]); });
    if (IsSwiss(t)) {
        // The records are collected in a separate array first, since writing them straight back
        // would overwrite some not yet read. Positions and pointers into participants held from
        // before now refer to other records.
        std::vector<TournamentPlayer> sorted;
        sorted.reserve(n);
        for (int i : order) sorted.push_back(t->participants[i]);
        std::copy(sorted.begin(), sorted.end(), t->participants.begin());
    } else {
        for (int i = 0; i < n && i < kMaxParticipants; ++i) s_StandingsIndex[i] = order[i];
    }
}

int CompareStandingsByIndex(const Tournament* t, int a, int b) {
    if (!t) return 0;
    const int n = Count(t);
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) return 0;
    // Uses the scores as stored and rebuilds all keys on every call, so RecomputeStandings should
    // run first when wins or draws have changed.
    const std::vector<StandingsKey> keys = StandingsKeys(t, 0);
    return KeyBefore(keys[a], keys[b]) ? -1 : KeyBefore(keys[b], keys[a]) ? 1 : 0;
}

int GetStandingsIndex(int place) {
    // The index is shared by all tournaments, so it describes whichever one RecomputeStandings
    // ordered last; a place out of range gives -1.
    return place >= 0 && place < kMaxParticipants ? s_StandingsIndex[place] : -1;
}

// ---- Booking results

int ClassicResultFromScores(int firstScore, int secondScore) {
    return firstScore < secondScore    ? kResultSecondWon
           : firstScore == secondScore ? kResultDraw
                                       : kResultFirstWon;
}

int SimulatedGameScore(int rating) {
    // The random fraction runs from 0 to 1, so a rating of 400 with a draw at half the maximum
    // gives 200.
    return static_cast<int>(rating * (static_cast<double>(LxRand()) / LX_RAND_MAX));
}

bool BookPairingResult(Tournament* t, int index, int code) {
    if (!t || t->kind != kTournamentStandard || index < 0 || index >= SlotCount(t)) return false;
    Pairing& pairing = t->pairings[index];
    pairing.result = code;
    // MetInCycle and AverageOpponentRating take the first gamesPlayed slots as the played ones, so
    // results must be booked in slot order, once each.
    ++t->gamesPlayed;
    TournamentPlayer* first = FindParticipant(t, pairing.first, nullptr);
    TournamentPlayer* second = FindParticipant(t, pairing.second, nullptr);
    // The result and the game count stand even when a participant cannot be found; only the
    // personal records stay unchanged.
    if (!first || !second) return true;
    auto win = [](TournamentPlayer* w, TournamentPlayer* l) {
        ++w->wins;
        w->score += kPointsWin;
        ++l->losses;
    };
    switch (ResultWinnerSide(code)) {
    case kSideFirst: win(first, second); break;
    case kSideSecond: win(second, first); break;
    case 0:
        for (TournamentPlayer* p : {first, second}) {
            ++p->draws;
            p->score += kPointsDraw;
        }
        break;
    // A code with neither a winner nor a draw still counts as a game for both, without points.
    default: break;
    }
    ++first->games;
    ++second->games;
    return true;
}

void ScoreDuplicateRound(Tournament* t, const std::vector<int>& finalScores, int code) {
    if (!t) return;
    const int n = Count(t);
    ++t->gamesPlayed;
    for (int i = 0; i < n; ++i) {
        TournamentPlayer& p = t->participants[i];
        // Added before the resignation check, so a resigned round still adds its scores to the
        // Duplicate totals.
        if (static_cast<size_t>(i) < finalScores.size()) p.duplicateTotal += finalScores[i];
        ++p.games;
    }
    if (code == kResultDuplicateResigned) {
        for (int i = 0; i < n; ++i) {
            TournamentPlayer& p = t->participants[i];
            if (p.kind == kParticipantHuman) {
                ++p.losses;
            } else {
                ++(n == 2 ? p.wins : p.draws);
                // With four participants each computer gets 10 / 3 = 3 points; the n > 1 test
                // avoids dividing by zero.
                p.score += n > 1 ? kPointsWin / (n - 1) : 0;
            }
        }
        return;
    }
    // Starting at -1 lets a score of 0 be the top one.
    int top = -1, tops = 0;
    for (int i = 0; i < n; ++i) {
        const int s = static_cast<size_t>(i) < finalScores.size() ? finalScores[i] : 0;
        if (s > top) {
            top = s;
            tops = 1;
        } else if (s == top) {
            ++tops;
        }
    }
    for (int i = 0; i < n; ++i) {
        TournamentPlayer& p = t->participants[i];
        const int s = static_cast<size_t>(i) < finalScores.size() ? finalScores[i] : 0;
        if (s != top) {
            ++p.losses;
        } else if (tops == 1) {
            ++p.wins;
            p.score += kPointsWin;
        } else {
            ++p.draws;
            // The win's points are divided among those tied at the top: two get 5 each and three
            // get 3 each, the remainder being dropped.
            p.score += kPointsWin / tops;
        }
    }
}
