// The tournament record: result codes, participants, and the file image of a tournament read and
// written field by field, every count, index, id and text checked before anything is replaced.
#include "players/tournament.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/byte_fields.h"
#include "core/game.h"
#include "platform/win32/path_map.h"

// ---- Result codes

int ResultWinnerSide(int code) {
    // The winner is the opponent of whoever resigned or ran out of time, so code 5 gives 1 just as
    // code 2 does. The -1 for all other codes keeps a game without a result apart from a draw,
    // which is 0.
    switch (code) {
    case kResultFirstWon:
    case kResultSecondResigned:
    case kResultSecondLostOnTime: return 1;
    case kResultSecondWon:
    case kResultFirstResigned:
    case kResultFirstLostOnTime: return 2;
    case kResultDraw: return 0;
    default: return -1;
    }
}

// Codes 9, 10 and 11 count as booked although ResultWinnerSide gives -1 for them, so the two
// functions can't replace each other.
bool PairingHasResult(int code) {
    return code != kResultNotPlayed && code != kResultUnfinishedOld && code != kResultNone &&
           code != kResultUnfinished;
}

// ---- The records

TournamentPlayer MakeTournamentPlayer(const char* name, int id, int kind, int rating) {
    TournamentPlayer p;
    // Clearing starts behind the personality, so what its constructor set stays. This relies on
    // personality being the first member and on everything after it being plain characters and
    // integers.
    std::memset(reinterpret_cast<char*>(&p) + sizeof p.personality, 0, sizeof p - sizeof p.personality);
    // A longer name is cut to 31 characters and still terminated; the reader refuses a name field
    // without a terminator.
    std::snprintf(p.name, sizeof p.name, "%s", name ? name : "");
    p.id = id;
    p.kind = kind;
    p.rating = rating;
    return p;
}

int64_t TournamentPairingsTotal(int kind, int swiss, int rounds, int participants) {
    // Widened before multiplying: GetRecord caps participants at 21, at most 210 pairs a cycle, so
    // even the largest round count stays within 64 bits.
    const int64_t r = rounds, n = participants;
    // With 5 participants and 3 rounds, Swiss gives 3 * (5 / 2) = 6, the integer division leaving
    // out the one with the bye, and round robin gives 3 * (5 * 4 / 2) = 30. Duplicate ignores both
    // the swiss flag and the participant count.
    int64_t total = kind == kTournamentDuplicate ? r : swiss ? r * (n / 2) : r * (n * (n - 1) / 2);
    return total < 0 || total > INT32_MAX ? -1 : total;
}

// Set kind, participantCount and pairingsTotal first, since the sizes come from them. A smaller
// count drops the elements at the end.
void SizeTournamentArrays(Tournament* t) {
    if (!t) return;
    // A negative count is taken as 0; cast directly to size_t it would ask for a huge array.
    const size_t n = static_cast<size_t>(std::max(0, t->participantCount));
    const size_t total = static_cast<size_t>(std::max(0, t->pairingsTotal));
    t->participants.resize(n, MakeTournamentPlayer("", 0, kParticipantHuman, 0));
    const Pairing free{0, 0, {0, 0}, kResultNotPlayed};
    // A Duplicate tournament has no pairings but still gets one caption for each game.
    t->pairings.resize(t->kind == kTournamentDuplicate ? 0 : total, free);
    t->captions.resize(total, TournamentCaption{});
}

TournamentPlayer* FindParticipant(Tournament* t, int id, const char* name) {
    if (!t) return nullptr;
    // The smaller of the count and the array size bounds the search, so a record whose arrays are
    // not sized yet finds nobody instead of reading past the end.
    const int n = std::min<int>(t->participantCount, static_cast<int>(t->participants.size()));
    for (int i = 0; i < n; ++i) {
        TournamentPlayer& p = t->participants[i];
        // A given name decides alone: the id is not tried when no name matches. Without a name, an
        // id outside 1 to n matches nobody, even if a record holds it.
        if (name ? std::strncmp(p.name, name, sizeof p.name) == 0 : id > 0 && id <= n && p.id == id)
            return &p;
    }
    return nullptr;
}

// The cast lets both versions share one search, which writes nothing to the record.
const TournamentPlayer* FindParticipant(const Tournament* t, int id, const char* name) {
    return FindParticipant(const_cast<Tournament*>(t), id, name);
}

TournamentPlayer* PairingParticipant(Tournament* t, int id) {
    if (!t) return nullptr;
    // The swiss flag counts only in a Standard tournament; a Duplicate one with the flag set still
    // goes by position.
    if (t->swiss && t->kind == kTournamentStandard) return FindParticipant(t, id, nullptr);
    const int n = std::min<int>(t->participantCount, static_cast<int>(t->participants.size()));
    return id >= 1 && id <= n ? &t->participants[id - 1] : nullptr;
}

// ---- The file image

namespace {

// These three 4-byte slots bring the record to its 384 bytes: 8 for step and kind, 32 + 256 of
// text, 19 integers of 4 bytes and 12 here.
constexpr int32_t kRecordPointerSlots = 3;
// Bounds of what a file's participant may hold: a game's score far above any real one, and the
// rating of a participant whose personality is not found.
constexpr int64_t kMaxGameScore = 100000;
constexpr int32_t kUnknownRating = -1;

// The fields go out in the order GetParticipant reads them, so a change to one list must be made
// in the other too.
void PutParticipant(ByteWriter& out, const TournamentPlayer& p) {
    std::vector<uint8_t> personality;
    BuildPersonalityImage(p.personality, &personality);
    out.Bytes(personality.data(), personality.size());
    out.Text(p.name, sizeof p.name);
    for (int32_t v : {p.id, p.wins, p.losses, p.draws, p.games, p.score, p.duplicateTotal, p.rating, p.kind,
                      p.byeRound, p.paired, p.opponent, p.side, p.sideDue})
        out.I32(v);
}

// A fixed text field that must end inside itself.
bool GetTerminated(ByteReader& in, char* field, size_t size) {
    in.Bytes(field, size);
    return std::memchr(field, 0, size) != nullptr;
}

bool IsFlag(int32_t v) {
    return v == 0 || v == 1;
}

// The 64-bit parameters let callers pass limits such as kMaxGameScore * total without narrowing
// them.
bool InRange(int64_t v, int64_t low, int64_t high) {
    return v >= low && v <= high;
}

// The record's fixed fields after the step, checked against each other.
bool GetRecord(ByteReader& in, Tournament& t) {
    t.step = in.I32();
    t.kind = in.I32();
    bool ok = GetTerminated(in, t.title, sizeof t.title);
    // The read stands before "&& ok" so that it happens even when the title was bad. The other way
    // round it would be skipped and the reader would stand 256 bytes too early for the fields
    // below.
    ok = GetTerminated(in, t.description, sizeof t.description) && ok;
    for (int32_t* f :
         {&t.language, &t.participantCount, &t.pairingsTotal, &t.gamesPlayed, &t.rounds, &t.currentRound,
          &t.swissRoundsPaired, &t.swiss, &t.rated, &t.hiddenOpponents, &t.autoPlay, &t.loaded, &t.running,
          &t.adjourned, &t.starting, &t.restoredGame, &t.timingMode, &t.gameTime, &t.turnTime})
        *f = in.I32();
    in.Skip(4 * kRecordPointerSlots); // pointers of the writer's memory: never used
    if (!ok || !in.Ok()) return false;

    const int n = t.participantCount;
    // The count is bounded first because the total computed below multiplies by it and the
    // participants array is later sized from it.
    if (!InRange(n, kMinParticipants, kMaxParticipants)) return false;
    if (t.kind != kTournamentStandard && t.kind != kTournamentDuplicate) return false;
    if (!IsFlag(t.language) || !IsFlag(t.swiss)) return false;
    for (int32_t f : {t.rated, t.hiddenOpponents, t.autoPlay, t.loaded, t.running, t.adjourned, t.starting,
                      t.restoredGame})
        if (!IsFlag(f)) return false;
    // The step values have a gap at 2, so they are compared one by one and not as a range.
    if (t.step != kRoomStepIdle && t.step != kRoomStepNextPairing && t.step != kRoomStepStarting &&
        t.step != kRoomStepPlaying && t.step != kRoomStepGameOver)
        return false;
    if (t.timingMode != kTimingGameTime && t.timingMode != kTimingTurnTime) return false;
    if (t.gameTime < 0 || t.turnTime < 0) return false;
    // The stored total must agree with the one computed from kind, format, rounds and count: 4
    // participants over 2 round-robin cycles must announce 2 * 6 = 12.
    if (t.rounds < 1 || TournamentPairingsTotal(t.kind, t.swiss, t.rounds, n) != t.pairingsTotal)
        return false;
    // A stored -1 would equal the -1 that TournamentPairingsTotal returns for a total too large,
    // and so pass the comparison above; it is refused here.
    if (t.pairingsTotal < 1) return false;
    if (!InRange(t.gamesPlayed, 0, t.pairingsTotal)) return false;
    const bool swiss = t.kind == kTournamentStandard && t.swiss;
    if (swiss) {
        // Each participant has one bye at most, so an odd count allows n rounds.
        if (n % 2 && t.rounds > n) return false;
        if (!InRange(t.currentRound, 0, t.rounds) || !InRange(t.swissRoundsPaired, 0, t.rounds)) return false;
    } else if (t.kind == kTournamentDuplicate) {
        // In a Duplicate tournament the rounds are its games, so this also bounds the number of
        // finished games.
        if (!InRange(t.currentRound, 0, t.rounds)) return false;
    } else if (!InRange(t.currentRound, 0, t.pairingsTotal)) {
        return false;
    }
    return true;
}

bool GetParticipant(ByteReader& in, const Tournament& t, TournamentPlayer& p) {
    // Peek does not advance the reader, hence the Skip once the personality has been parsed.
    const uint8_t* personality = in.Peek(kPersonalityFileSize);
    if (!personality || !ParsePersonalityImage(personality, kPersonalityFileSize, &p.personality))
        return false;
    in.Skip(kPersonalityFileSize);
    if (!GetTerminated(in, p.name, sizeof p.name)) return false;
    for (int32_t* f : {&p.id, &p.wins, &p.losses, &p.draws, &p.games, &p.score, &p.duplicateTotal, &p.rating,
                       &p.kind, &p.byeRound, &p.paired, &p.opponent, &p.side, &p.sideDue})
        *f = in.I32();
    if (!in.Ok()) return false;
    const int n = t.participantCount;
    if (p.kind != kParticipantHuman && p.kind != kParticipantComputer) return false;
    // Every count stays within what the tournament's games can give, so no sum of them overflows.
    const int64_t total = t.pairingsTotal;
    // The sum is taken in 64 bits because three large counts could overflow 32. It may stay below
    // games, which leaves room for games that ended as neither win, loss nor draw.
    if (!InRange(p.games, 0, total) || p.wins < 0 || p.losses < 0 || p.draws < 0 ||
        int64_t(p.wins) + p.losses + p.draws > p.games)
        return false;
    // The extra 1 leaves room for a bye, which brings 10 points without being a game: with 6
    // pairings the limit is 10 * 7 = 70.
    if (!InRange(p.score, 0, kPointsWin * (total + 1)) ||
        !InRange(p.duplicateTotal, 0, kMaxGameScore * total))
        return false;
    if (!InRange(p.rating, kUnknownRating, kMaxPersonalityRating)) return false;
    if (!InRange(p.byeRound, 0, t.rounds) || !IsFlag(p.paired) || !InRange(p.opponent, 0, n)) return false;
    if (!InRange(p.side, 0, kSideSecond)) return false;
    // The mask refuses any bit outside the low byte and the compulsory flag; then the low byte
    // must be a side or 0. So 0x102 passes, while 0x103 and 0x202 fail.
    if ((p.sideDue & ~(0xFF | kSideDueCompulsory)) || !InRange(p.sideDue & 0xFF, 0, kSideSecond))
        return false;
    return true;
}

// Ids run 1 to n: round robin and Duplicate reach a participant by position, so the ids are the
// positions; the Swiss standings move the records, so there any order of the ids will do.
bool IdsValid(const Tournament& t) {
    const int n = t.participantCount;
    // One element more than n lets an id from 1 to n serve directly as the index.
    std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
    const bool swiss = t.kind == kTournamentStandard && t.swiss;
    for (int i = 0; i < n; ++i) {
        const int id = t.participants[i].id;
        // The range test must come first, since it guards the access to seen. The ids 3, 1, 2 pass
        // in a Swiss tournament and fail in the other formats; 1, 1, 2 fails in each.
        if (!InRange(id, 1, n) || seen[id] || (!swiss && id != i + 1)) return false;
        seen[id] = true;
    }
    return true;
}

} // namespace

void BuildTournamentImage(const Tournament& t, int32_t pairingIndex, const char* homePath,
                          std::vector<uint8_t>* image) {
    image->clear();
    ByteWriter out(*image);
    // The zeros behind a shorter path terminate it. A path of 128 bytes or more fills the field
    // without a terminator, which the parser reports as homeFieldFull.
    uint8_t field[kTournamentPathField] = {};
    if (homePath) std::memcpy(field, homePath, strnlen(homePath, kTournamentPathField));
    out.Bytes(field, sizeof field);
    out.U8(kTournamentMarker);
    out.U8(kTournamentTab);
    const bool indexInRange = pairingIndex >= 0 && pairingIndex < t.pairingsTotal;
    out.I32(indexInRange ? pairingIndex : 0);

    // From here the order is the one GetRecord reads, starting at offset 134: 128 + 1 + 1 + 4.
    out.I32(t.step);
    out.I32(t.kind);
    out.Text(t.title, sizeof t.title);
    out.Text(t.description, sizeof t.description);
    for (int32_t v :
         {t.language, t.participantCount, t.pairingsTotal, t.gamesPlayed, t.rounds, t.currentRound,
          t.swissRoundsPaired, t.swiss, t.rated, t.hiddenOpponents, t.autoPlay, t.loaded, t.running,
          t.adjourned, t.starting, t.restoredGame, t.timingMode, t.gameTime, t.turnTime})
        out.I32(v);
    for (int i = 0; i < kRecordPointerSlots; ++i) out.I32(0);

    const TournamentPlayer blank = MakeTournamentPlayer("", 0, kParticipantHuman, 0);
    // The count in the record, not the array size, decides how many participants are written, so
    // the file is as long as its record announces. Pairings and captions below follow the same
    // rule.
    for (int i = 0; i < std::max(0, t.participantCount); ++i)
        PutParticipant(out, static_cast<size_t>(i) < t.participants.size() ? t.participants[i] : blank);
    const int total = std::max(0, t.pairingsTotal);
    if (t.kind != kTournamentDuplicate) {
        for (int i = 0; i < total; ++i) {
            const Pairing p = static_cast<size_t>(i) < t.pairings.size()
                                  ? t.pairings[i]
                                  : Pairing{0, 0, {0, 0}, kResultNotPlayed};
            // Each pairing takes 8 bytes: two ids, two zeros and the result.
            out.U8(p.first);
            out.U8(p.second);
            out.U8(0);
            out.U8(0);
            out.I32(p.result);
        }
    }
    for (int i = 0; i < total; ++i)
        out.Text(static_cast<size_t>(i) < t.captions.size() ? t.captions[i].text : "", kCaptionSize);
}

int ParseTournamentImage(const uint8_t* data, size_t size, Tournament* out, TournamentImageInfo* info) {
    // The size must exceed 129 before the tab at that offset can be read. A shorter input is
    // therefore reported as damaged, and a longer one without the tab as a wrong format.
    if (!data || !out || size <= kTournamentTabOffset) return kTextTournamentDamaged;
    if (data[kTournamentTabOffset] != kTournamentTab) return kTextInvalidFileFormat;
    if (size < kTournamentPlayersOffset) return kTextTournamentDamaged;

    TournamentImageInfo found;
    const uint8_t* field = data;
    const void* nul = std::memchr(field, 0, kTournamentPathField);
    found.homeFieldFull = nul == nullptr;
    found.homeField.assign(reinterpret_cast<const char*>(field),
                           nul ? static_cast<const uint8_t*>(nul) - field : kTournamentPathField);

    ByteReader in(data, size);
    in.Skip(kTournamentIndexOffset);
    found.pairingIndex = in.I32();
    // Everything is parsed into locals, so a refusal at any point below leaves out and info as
    // they were.
    Tournament t;
    if (!GetRecord(in, t)) return kTextTournamentDamaged;

    // The whole of what the record announces must be there before any of it is read.
    const size_t n = static_cast<size_t>(t.participantCount);
    const size_t total = static_cast<size_t>(t.pairingsTotal);
    const bool standard = t.kind == kTournamentStandard;
    // With 2 participants and 1 pairing, a Standard tournament needs 518 + 2 * 3336 + 88 = 7278
    // bytes and a Duplicate one 7270, as it stores no pairing.
    const size_t expected = kTournamentPlayersOffset + n * kTournamentPlayerSize +
                            total * ((standard ? kPairingSize : 0) + kCaptionSize);
    // This comes before the arrays are sized, so a huge announced total can't cause a huge
    // allocation.
    if (size < expected) return kTextTournamentDamaged;
    if (found.pairingIndex < 0 || found.pairingIndex >= t.pairingsTotal) return kTextTournamentDamaged;

    t.participants.resize(n);
    for (TournamentPlayer& p : t.participants)
        if (!GetParticipant(in, t, p)) return kTextTournamentDamaged;
    if (!IdsValid(t)) return kTextTournamentDamaged;
    if (standard) {
        t.pairings.resize(total);
        for (Pairing& p : t.pairings) {
            p.first = in.U8();
            p.second = in.U8();
            in.Skip(2);
            p.reserved[0] = p.reserved[1] = 0;
            p.result = in.I32();
            // A slot is either wholly free or names two different participants; a single zero id
            // is refused.
            const bool free = p.first == 0 && p.second == 0;
            const bool ids =
                p.first >= 1 && p.first <= n && p.second >= 1 && p.second <= n && p.first != p.second;
            if (!(free || ids) || !InRange(p.result, kResultNotPlayed, kResultDuplicateResigned))
                return kTextTournamentDamaged;
        }
    }
    t.captions.resize(total);
    for (TournamentCaption& c : t.captions)
        if (!GetTerminated(in, c.text, sizeof c.text)) return kTextTournamentDamaged;
    // The reader must end exactly where the size formula says, because the game's offset below
    // rests on it.
    if (!in.Ok() || in.Offset() != expected) return kTextTournamentDamaged;

    found.gameOffset = expected;
    // Whatever follows the captions counts as the game; its content is not looked at here.
    found.gameSize = size - expected;
    *out = std::move(t);
    if (info) *info = std::move(found);
    return 0;
}

int CheckTournamentOwner(const Tournament& t, const char* userName, int language) {
    // A tournament of computers alone passes for any user, while a null user name is refused as
    // soon as there is a human. Names are tested before the language, so their refusal wins when
    // both apply.
    for (const TournamentPlayer& p : t.participants)
        if (p.kind == kParticipantHuman &&
            (!userName ||
             CompareNoCase1252(std::string_view(p.name, strnlen(p.name, sizeof p.name)), userName) != 0))
            return kTextOtherUsersTournament;
    if (t.language != language) return kTextOtherLanguageTournament;
    return 0;
}
