// The profile file: images compared byte by byte with the layout's offsets, damaged files
// refused with nothing changed, an interrupted write, the head-to-head records and the connected
// user's copy.
#include "players/user_record.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_fields.h"
#include "players/players_test_support.h"

namespace {

using players_test::PlayersFixture;

// A record with a distinct value in every field, and text after some terminators.
UserRecord SampleRecord(int opponents) {
    UserRecord r;
    std::strcpy(r.name, "Alice");
    // The name's terminator sits at byte 5, so these bytes lie beyond the text. They show whether
    // code carries the whole 32-byte field or stops at the terminator.
    std::memcpy(r.name + 6, "tail", 4);
    std::strcpy(r.displayName, "Alice");
    std::strcpy(r.about, "Joue le dimanche.");
    std::memcpy(r.about + 400, "after", 5);
    r.language = 1;
    r.playerKind = 0;
    r.age = 31;
    r.sex = 1;
    r.level = 2;
    // Entries run from 1000 to 1599, so one written a place too early or too late shows in the
    // image.
    for (int i = 0; i < kUserReservedTable; ++i) r.reservedTable[i] = 1000 + i;
    for (int i = 0; i < kUserReservedPairs; ++i) {
        r.reservedPairs[i][0] = 10000;
        r.reservedPairs[i][1] = i;
    }
    for (int i = 0; i < kUserReservedCounters; ++i) r.reservedCounters[i] = 70 + i;
    for (int slot = 0; slot < kPlayRecordSlots; ++slot) {
        PlayRecord& p = PlayRecordSlot(r, slot);
        // Each number field has its own band of values (wins 10 to 18, losses 20 to 28, and so
        // on), wider than the nine slots. Swapping two fields or two slots therefore changes the
        // bytes.
        p.rating = 1500 + slot;
        p.bestRating = 1600 + slot;
        std::snprintf(p.bestRatingDate, sizeof p.bestRatingDate, "01/0%d/05 10:00:00", slot + 1);
        p.bestScore = 400 + slot;
        std::snprintf(p.bestScoreDate, sizeof p.bestScoreDate, "02/0%d/05 11:00:00", slot + 1);
        std::snprintf(p.bestWord, sizeof p.bestWord, "MOT%d", slot);
        p.bestWordScore = 80 + slot;
        std::snprintf(p.bestWordDate, sizeof p.bestWordDate, "03/0%d/05 12:00:00", slot + 1);
        p.wins = 10 + slot;
        p.losses = 20 + slot;
        p.draws = 30 + slot;
        p.games = 40 + slot;
        p.ratedGames = 50 + slot;
        p.reserved = 60 + slot;
    }
    for (int i = 0; i < opponents; ++i) {
        // The braces zero the record first, so the name's bytes after its terminator are defined.
        // The image comparison covers all 32 of them.
        OpponentRecord o{};
        std::snprintf(o.name, sizeof o.name, "Rival %d", i);
        o.wins = i + 1;
        o.losses = i + 2;
        o.draws = i + 3;
        r.opponents.push_back(o);
    }
    return r;
}

// The same record laid out from the file's offsets alone.
std::vector<uint8_t> ExpectedImage(const UserRecord& r) {
    std::vector<uint8_t> b(6288 + 44 * r.opponents.size(), 0);
    // Copies the full field width, with whatever follows the terminator.
    auto text = [&](size_t at, const char* field, size_t size) { std::memcpy(&b[at], field, size); };
    auto i32 = [&](size_t at, int32_t v) { PutLe32(&b[at], v); };
    text(0, r.name, 32);
    text(32, r.displayName, 128);
    text(160, r.about, 512);
    // In memory playerKind follows language directly; in the file age, sex and level come between
    // them. A plain copy of the struct would not give this layout.
    i32(672, r.language);
    i32(676, r.age);
    i32(680, r.sex);
    i32(684, r.level);
    i32(688, r.playerKind);
    for (int i = 0; i < 600; ++i) i32(692 + 4 * i, r.reservedTable[i]);
    for (int slot = 0; slot < 9; ++slot) {
        const PlayRecord& p = PlayRecordSlot(r, slot);
        // In memory the opponents lie between slots 5 and 6, but in the file the nine slots are
        // contiguous: slot 5 starts at 4412 and ends at 4676, where slot 6 starts. Slot 8 ends at
        // 5468, where the pairs begin.
        size_t at = slot < 6 ? 3092 + 264 * slot : 4676 + 264 * (slot - 6);
        i32(at + 0, p.rating);
        i32(at + 4, p.bestRating);
        text(at + 8, p.bestRatingDate, 64);
        i32(at + 72, p.bestScore);
        text(at + 76, p.bestScoreDate, 64);
        text(at + 140, p.bestWord, 32);
        i32(at + 172, p.bestWordScore);
        text(at + 176, p.bestWordDate, 64);
        i32(at + 240, p.wins);
        i32(at + 244, p.losses);
        i32(at + 248, p.draws);
        i32(at + 252, p.games);
        i32(at + 256, p.ratedGames);
        i32(at + 260, p.reserved);
    }
    for (int i = 0; i < 100; ++i) {
        i32(5468 + 8 * i, r.reservedPairs[i][0]);
        i32(5472 + 8 * i, r.reservedPairs[i][1]);
    }
    for (int i = 0; i < 4; ++i) i32(6268 + 4 * i, r.reservedCounters[i]);
    // The count fills the last four bytes of the fixed part, 6284 to 6287, and the file's length
    // must agree with it.
    i32(6284, static_cast<int32_t>(r.opponents.size()));
    for (size_t k = 0; k < r.opponents.size(); ++k) {
        // Opponent 2, for instance, starts at 6376 and ends at 6420, the length of a file with
        // three opponents.
        size_t at = 6288 + 44 * k;
        text(at, r.opponents[k].name, 32);
        i32(at + 32, r.opponents[k].wins);
        i32(at + 36, r.opponents[k].losses);
        i32(at + 40, r.opponents[k].draws);
    }
    return b;
}

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Compares images, so bytes after terminators and the order of opponents count. The image has no
// place for filePath, so a record read from a file can equal one built in memory.
bool SameRecord(const UserRecord& a, const UserRecord& b) {
    std::vector<uint8_t> x, y;
    BuildUserRecordImage(a, &x);
    BuildUserRecordImage(b, &y);
    return x == y;
}

class UserRecordTest : public PlayersFixture {};

TEST_F(UserRecordTest, FileHoldsEveryFieldAtItsOffset) {
    for (int opponents : {0, 3}) {
        SCOPED_TRACE(opponents);
        UserRecord record = SampleRecord(opponents);
        std::filesystem::create_directories(Users() / "Alice");
        ASSERT_TRUE(WriteUserRecord(&record));
        const std::string file = ReadFile(UserFile("Alice"));
        EXPECT_EQ(file.size(), opponents ? 6420u : 6288u);
        // The expected bytes are laid out without BuildUserRecordImage. Writing and reading back
        // alone would not notice an offset that is wrong in the same way on both sides.
        EXPECT_EQ(file, Bytes(ExpectedImage(record)));

        UserRecord back;
        ASSERT_EQ(ReadUserRecord("Alice", &back), kUserRecordRead);
        EXPECT_TRUE(SameRecord(back, record)) << "bytes after the terminators are carried through";
        EXPECT_EQ(std::memcmp(back.about + 400, "after", 5), 0);
        ASSERT_EQ(back.opponents.size(), static_cast<size_t>(opponents));
    }
}

TEST_F(UserRecordTest, DamagedFilesAreRefusedAndTheRecordKept) {
    const std::vector<uint8_t> good = ExpectedImage(SampleRecord(3));
    // The size must be at least 6288, since the count is stored at 6284 after the resize. A
    // smaller size than 6420 cuts opponents off, a larger one adds zero bytes.
    auto withCount = [&](int32_t count, size_t size) {
        std::vector<uint8_t> b = good;
        b.resize(size, 0);
        PutLe32(&b[6284], count);
        return b;
    };
    std::vector<uint8_t> unterminated = good;
    std::memset(unterminated.data(), 'x', 32);
    // Each case breaks one rule. A count of 3 needs 6420 bytes, so 6376 and 6421 are both refused,
    // and a count of 0 leaves 132 bytes unaccounted for. With the huge count, 44 times the count
    // does not fit in 32 bits.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the fixed part", std::vector<uint8_t>(good.begin(), good.begin() + 6287)},
        {"one opponent short", withCount(3, 6288 + 44 * 2)},
        {"one byte long", withCount(3, 6288 + 44 * 3 + 1)},
        {"a negative count", withCount(-1, 6288)},
        {"a huge count", withCount(0x7FFFFFFF, 6420)},
        {"a count past the limit", withCount(kMaxOpponentRecords + 1, 6288)},
        {"count 0 with opponents after it", withCount(0, 6420)},
        {"a name without terminator", unterminated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(UserFile("Alice"), Bytes(c.bytes));
        // The name and the number of opponents differ from those in the damaged files, so even a
        // partly filled record would show in the comparison.
        UserRecord record = SampleRecord(1);
        std::strcpy(record.name, "Kept");
        const UserRecord before = record;
        EXPECT_EQ(ReadUserRecord("Alice", &record), kUserRecordUnreadable);
        EXPECT_TRUE(SameRecord(record, before));
        UserRecord parsed = before;
        // The same bytes go straight to the parser, without a file. In the empty case data() may
        // be null, with a size of 0.
        EXPECT_FALSE(ParseUserRecordImage(c.bytes.data(), c.bytes.size(), &parsed));
        EXPECT_TRUE(SameRecord(parsed, before));
    }
}

// Every one-byte damage of the name field of Alice's file: a change inside "Alice" and its
// terminator is refused, whatever byte it puts there; one after the terminator leaves Alice's
// record, still written to Alice's file alone.
TEST_F(UserRecordTest, EveryOneByteDamageOfTheNameIsRefusedOrLeavesTheProfilesName) {
    const std::vector<uint8_t> good = ExpectedImage(SampleRecord(1));
    const size_t nameLength = std::strlen("Alice");
    int refused = 0, kept = 0;
    for (size_t at = 0; at < kUserNameSize; ++at)
        for (int value = 0; value < 256; ++value) {
            // Putting back the original value is no damage, which leaves 255 values for each byte.
            if (value == good[at]) continue;
            std::vector<uint8_t> damaged = good;
            damaged[at] = static_cast<uint8_t>(value);
            UserRecord record;
            const bool read = ReadUserRecordImage(damaged.data(), damaged.size(), "Alice", &record);
            // Bytes 0 to 4 are the letters and byte 5 the terminator. Byte 2 made zero gives "Al",
            // and byte 5 made 'x' joins the tail on as "Alicextail"; neither is "Alice".
            EXPECT_EQ(read, at > nameLength) << "byte " << at << " made " << value;
            if (!read) {
                ++refused;
                continue;
            }
            ++kept;
            EXPECT_STREQ(record.name, "Alice");
            char path[kUserFilePathSize], alice[kUserFilePathSize];
            ASSERT_TRUE(FormatUserRecordPath("C:\\Users", record.name, path));
            ASSERT_TRUE(FormatUserRecordPath("C:\\Users", "Alice", alice));
            EXPECT_STREQ(path, alice);
        }
    // The totals, 1530 refused and 6630 kept, prove that the loop reached every byte and value.
    EXPECT_EQ(refused, 6 * 255);
    EXPECT_EQ(kept, 26 * 255);
}

TEST_F(UserRecordTest, TextsWithoutTerminatorAreEndedInTheirLastByte) {
    std::vector<uint8_t> image = ExpectedImage(SampleRecord(1));
    std::memset(&image[160], 'a', 512);       // about
    std::memset(&image[6288], 'b', 32);       // the opponent's name
    std::memset(&image[3092 + 140], 'c', 32); // slot 0's best word
    UserRecord record;
    // These fields are repaired and the image accepted, whereas a profile name without a
    // terminator makes the whole image refused.
    ASSERT_TRUE(ParseUserRecordImage(image.data(), image.size(), &record));
    // The last of the 512 bytes gives way to the terminator, leaving 511 letters.
    EXPECT_EQ(std::string(record.about), std::string(511, 'a'));
    EXPECT_EQ(std::string(record.opponents[0].name), std::string(31, 'b'));
    EXPECT_EQ(std::string(record.playRecords[0].bestWord), std::string(31, 'c'));
}

TEST_F(UserRecordTest, MissingAndUnsafeProfiles) {
    UserRecord record;
    EXPECT_EQ(ReadUserRecord("Nobody", &record), kUserRecordMissing);
    for (const char* name : {"..", "../Alice", "a\\b", "", ".hidden", "con"}) {
        SCOPED_TRACE(name);
        std::snprintf(record.name, sizeof record.name, "%s", name);
        EXPECT_FALSE(WriteUserRecord(&record));
        // An unsafe name counts as a missing profile, not an unreadable one.
        EXPECT_EQ(ReadUserRecord(name, &record), kUserRecordMissing);
    }
    // Put unchecked into the path pattern, "../Alice" would lead to Alice.usr in the folder above
    // Users.
    EXPECT_FALSE(std::filesystem::exists(program / "Data" / "Alice.usr"));
}

TEST_F(UserRecordTest, InterruptedWriteKeepsTheOldFile) {
    UserRecord record = SampleRecord(2);
    std::filesystem::create_directories(Users() / "Alice");
    ASSERT_TRUE(WriteUserRecord(&record));
    const std::string before = ReadFile(UserFile("Alice"));

    // The file-size limit stops the write in the middle, as a full disc would.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Must precede the lower limit: by default this signal ends the process. Once it is ignored,
    // the write that passes the limit fails with an error instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // With two opponents the file takes 6376 bytes, so 4096 stops it partway. Only the soft limit
    // is lowered, so the old value can be set again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Makes the new image differ from the old file, so that a replaced file could not pass for the
    // kept one.
    record.playRecords[kSlotRatedClassic].rating = 1234;
    // The result is held until the limit and the handler are back, so no check runs, or leaves the
    // test, under the small limit.
    const bool written = WriteUserRecord(&record);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(UserFile("Alice")), before);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Users() / "Alice")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left";
}

TEST_F(UserRecordTest, OpponentResultsAppendAndCount) {
    UserRecord record = SampleRecord(0);
    std::filesystem::create_directories(Users() / "Alice");
    ASSERT_TRUE(RecordOpponentResult(&record, "Zelvanor", kOutcomeWin));
    EXPECT_EQ(std::filesystem::file_size(UserFile("Alice")), 6288u + 44);
    ASSERT_EQ(record.opponents.size(), 1u);
    EXPECT_STREQ(record.opponents[0].name, "Zelvanor");
    EXPECT_EQ(record.opponents[0].wins, 1);
    EXPECT_EQ(record.opponents[0].losses + record.opponents[0].draws, 0);

    struct Step {
        const char* opponent;
        int outcome;
    } steps[] = {{"Zelvanor", kOutcomeLoss},
                 {"Zelvanor", kOutcomeDraw},
                 {"zelvanor", kOutcomeWin},
                 {"A name far longer than thirty-one characters", kOutcomeLoss},
                 {"A name far longer than thirty-one characters, again", kOutcomeWin}};
    // The lower-case name gets its own entry. The two long names share their first 31 characters
    // and so fall into one entry, with one loss and one win.
    for (const Step& s : steps) ASSERT_TRUE(RecordOpponentResult(&record, s.opponent, s.outcome));
    ASSERT_EQ(record.opponents.size(), 3u) << "names are compared byte-wise, cut to the field";
    EXPECT_EQ(record.opponents[0].wins, 1);
    EXPECT_EQ(record.opponents[0].losses, 1);
    EXPECT_EQ(record.opponents[0].draws, 1);
    EXPECT_STREQ(record.opponents[1].name, "zelvanor");
    EXPECT_STREQ(record.opponents[2].name, "A name far longer than thirty-o");
    EXPECT_EQ(record.opponents[2].wins + record.opponents[2].losses, 2);

    UserRecord back;
    ASSERT_EQ(ReadUserRecord("Alice", &back), kUserRecordRead);
    // Each result rewrites the file, so after the last step it matches the record in memory.
    EXPECT_TRUE(SameRecord(back, record));
}

TEST_F(UserRecordTest, TheConnectedUserIsCopiedNotShared) {
    UserRecord* current = GetCurrentUserRecord();
    *current = SampleRecord(2);
    UserRecord copy;
    // This test writes no profile file, so the data can only come from the current record.
    ASSERT_EQ(ReadUserRecord("Alice", &copy), kUserRecordConnected);
    EXPECT_TRUE(SameRecord(copy, *current));
    // Emptying the copy's opponents must leave the current record's two in place.
    copy.opponents.clear();
    EXPECT_EQ(current->opponents.size(), 2u);
    EXPECT_EQ(ReadUserRecord("alice", &copy), kUserRecordMissing) << "byte-wise, and no file";

    SetCurrentUserRecord(nullptr);
    EXPECT_STREQ(current->name, "");
    UserRecord other = SampleRecord(1);
    SetCurrentUserRecord(&other);
    EXPECT_TRUE(SameRecord(*current, other));
}

TEST_F(UserRecordTest, LanguageOfTheConnectedUser) {
    // Stored values other than 0 and 1, such as 7 and -1, are reported as 0, English.
    struct Case {
        int32_t language;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        GetCurrentUserRecord()->language = c.language;
        EXPECT_EQ(GetCurrentUserLanguage(), c.expected) << "stored language " << c.language;
    }
    // Comes after the loop, which writes through the current record.
    FreeUserRecord();
    EXPECT_EQ(GetCurrentUserLanguage(), 0) << "no user record";
}

} // namespace
