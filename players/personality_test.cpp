// Personalities: .ZVP files built field by field from the layout's offsets, the displayed rating
// with an injected benchmark, the list's switches and order, and the chooser's check boxes.
#include "players/personality.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_fields.h"
#include "players/players_test_support.h"
#include "testing/test_support.h"

namespace {

using players_test::PersonalityImage;
using players_test::PlayersFixture;
using Fixture = players_test::PersonalityFixture;

// Each test writes its own .ZVP images under a temporary program folder, then runs the readers,
// the rating functions and the list loader on them. The loaded list and its filter are global
// state that the tests set and read through their getters. Ratings depend on the benchmark held in
// the application state, so a test that checks corrected ratings sets it itself. The chooser test
// needs no files: it runs on entries built in memory.
class PersonalityTest : public PlayersFixture {
protected:
    // The base comes first because it sets the program path that the personalities folder hangs
    // from.
    void SetUp() override {
        PlayersFixture::SetUp();
        folder = program / "Data" / "Personalities";
        std::filesystem::create_directories(folder);
    }
    // The list and the filter outlive a test, so a switch left on would thin out the next test's
    // list. They are reset before the base destroys the application state.
    void TearDown() override {
        FreePersonalityList();
        GetPersonalityListFilter() = PersonalityListFilter{};
        PlayersFixture::TearDown();
    }
    // The file takes the picture's name up to its first dot, so "Amelie.bmp" is written as
    // "Amelie.ZVP", the name ReadPersonality is expected to find from the picture name. A second
    // fixture with the same picture name replaces the first file.
    void Add(const Fixture& f, std::string file = "") {
        if (file.empty()) file = f.fileName.substr(0, f.fileName.find('.')) + ".ZVP";
        std::vector<uint8_t> image = PersonalityImage(f);
        WriteFile(folder / file, std::string(image.begin(), image.end()));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const PersonalityEntry& e : GetPersonalityList()) names.push_back(e.displayName);
        return names;
    }
    std::filesystem::path folder;
};

TEST_F(PersonalityTest, FileFieldsAndProfile) {
    Fixture f;
    f.fileName = "Amelie.bmp";
    // The accent is one byte, as in the Windows ANSI code page. The hex escape ends at the "l"
    // because that is no hex digit; a letter from a to f there would be taken into the number.
    f.displayName = "Am\xe9lie";
    f.kind = kPersonalityFixed;
    f.rating = 1234;
    f.dynamicLeave = 1;
    std::vector<uint8_t> image = PersonalityImage(f);
    PersonalityRecord r;
    ASSERT_TRUE(ParsePersonalityImage(image.data(), image.size(), &r));
    EXPECT_EQ(r.formatNumber, 9);
    EXPECT_EQ(r.kind, kPersonalityFixed);
    EXPECT_EQ(r.storedRating, 1234);
    EXPECT_EQ(r.age, 30);
    EXPECT_STREQ(r.fileName, "Amelie.bmp");
    EXPECT_STREQ(r.displayName, "Am\xe9lie");
    EXPECT_STREQ(r.ratingText, "Classement");
    EXPECT_EQ(r.aiProfile.m_nDictionaryLevel, 7);
    EXPECT_EQ(r.aiProfile.m_nStrength, 3);
    std::vector<uint8_t> again;
    // The parsed record must carry the zero bytes between the fields too, or the rebuilt image
    // would differ from the zero-filled fixture.
    BuildPersonalityImage(r, &again);
    EXPECT_EQ(again, image) << "written back byte for byte";

    Add(f);
    PersonalityRecord read;
    ASSERT_TRUE(ReadPersonality("Amelie.bmp", &read));
    // The fixture sets the dynamic leave and no rack leave, so this 1 is worked out during the
    // read.
    EXPECT_EQ(read.aiProfile.m_bRackLeave, 1) << "the dynamic rack leave brings the rack leave";
    EXPECT_STREQ(read.displayName, "Am\xe9lie");
}

TEST_F(PersonalityTest, DamagedOrForbiddenFilesLeaveTheRecord) {
    Fixture f;
    std::vector<uint8_t> image = PersonalityImage(f);
    // The image is 3248 bytes; these two files hold 3247 and 3249, so a size wrong by one byte
    // either way must fail.
    WriteFile(folder / "Short.ZVP", std::string(image.begin(), image.end() - 1));
    WriteFile(folder / "Long.ZVP", std::string(image.begin(), image.end()) + "x");
    PersonalityRecord r;
    // The fixture holds rating 1500 and dictionary level 7. Finding 777 and 5 after a failed read
    // shows that nothing was copied before the failure.
    r.storedRating = 777;
    for (const char* name :
         {"Short.bmp", "Long.bmp", "Missing.bmp", "..\\Face.bmp", "a/Face.bmp", ".Face.bmp", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadPersonality(name, &r));
        EXPECT_EQ(r.storedRating, 777);
        EXPECT_EQ(r.aiProfile.m_nDictionaryLevel, 5) << "the caller's constructed record";
    }
    image.resize(3247);
    EXPECT_FALSE(ParsePersonalityImage(image.data(), image.size(), &r));
}

// The personalities are shared by every program run from the folder: one that another program is
// reading at the same moment still reads.
TEST_F(PersonalityTest, APersonalityAnotherProgramIsReadingStillReads) {
    Fixture f;
    f.fileName = "Amelie.bmp";
    Add(f);
    std::string path = HostPathToWindows((folder / "Amelie.ZVP").string());
    // The handle is left open on purpose: it has to last while this process reads. Its share mode
    // admits other readers but no writers, so ReadPersonality would fail here if it asked for
    // write access or refused to share reading.
    test_support::COtherProcess other([&] {
        return CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr) !=
               INVALID_HANDLE_VALUE;
    });
    ASSERT_TRUE(other.Held());
    PersonalityRecord read;
    EXPECT_TRUE(ReadPersonality("Amelie.bmp", &read));
    EXPECT_STREQ(read.fileName, "Amelie.bmp");
}

TEST_F(PersonalityTest, RatingAgainstTheBenchmark) {
    // The corrected rows fit rating + 50 * log2(benchmark / speedBase) * min(1, rating / 2500).
    // For 2000 with base 500, that is 50 * 1 * 0.8 = 40, giving 2040; for 3000 with base 250, it
    // is 50 * 2 * 1 = 100, giving 3100. The two expected columns part in one row: without a speed
    // base PersonalityRating gives 0, while the list falls back on the stored 1800.
    struct Case {
        const char* what;
        int kind, rating, speedBase, mode;
        unsigned benchmark;
        int expected, listed;
    } cases[] = {
        {"base half the machine's", kPersonalityListed, 2000, 500, 99, 1000, 2040, 2040},
        {"base twice the machine's", kPersonalityListed, 2000, 2000, 99, 1000, 1960, 1960},
        {"factor limited to 1", kPersonalityListed, 3000, 250, 99, 1000, 3100, 3100},
        {"weak personality, scaled", kPersonalityListed, 500, 250, 99, 1000, 520, 520},
        {"fixed rating", kPersonalityFixed, 2000, 250, 99, 1000, 2000, 2000},
        {"no speed base", kPersonalityByName, 1800, 0, 99, 1000, 0, 1800},
        {"no benchmark", kPersonalityListed, 2000, 500, 99, 0, 2000, 2000},
        {"not benchmarked", kPersonalityListed, 2000, 500, 0, 1000, 2000, 2000},
        {"engine kind corrected", kPersonalityEngine, 2500, 500, 99, 1000, 2550, 2550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetApp()->m_cpuBenchmark = c.benchmark;
        PersonalityRecord r;
        r.kind = c.kind;
        r.storedRating = c.rating;
        r.speedBase = c.speedBase;
        r.ratingMode = c.mode;
        EXPECT_EQ(PersonalityRating(&r), c.expected);
        EXPECT_EQ(ListedPersonalityRating(r, "Face.ZVP"), c.listed);
    }
    // A null record gives -1, which stays distinct from the 0 of a record without a speed base.
    EXPECT_EQ(PersonalityRating(nullptr), -1);

    GetApp()->m_cpuBenchmark = 1000;
    PersonalityRecord r;
    r.storedRating = 2000;
    r.speedBase = 500;
    r.ratingMode = 99;
    // This rating, base and mode gave 2040 under "Face.ZVP" in the first row; these file names
    // keep the stored 2000.
    EXPECT_EQ(ListedPersonalityRating(r, "Rafe - Tactique.ZVP"), 2000);
    EXPECT_EQ(ListedPersonalityRating(r, "Noe - Age 10.ZVP"), 2000);
    // The file name is now a plain one, so it is the displayed name that keeps the rating
    // uncorrected.
    std::strcpy(r.displayName, "No\xe9 - Age 10");
    EXPECT_EQ(ListedPersonalityRating(r, "noe.ZVP"), 2000);
}

TEST_F(PersonalityTest, ListOrderLimitsAndSwitches) {
    // The fixtures leave speed base and mode at 0, so the benchmark does not move their ratings
    // and the expected order follows the stored ones.
    GetApp()->m_cpuBenchmark = 1000;
    auto make = [](const char* name, int kind, int rating, int ageBands = 0) {
        Fixture f;
        f.fileName = std::string(name) + ".bmp";
        f.displayName = name;
        f.kind = kind;
        f.rating = rating;
        f.ageBands = ageBands;
        return f;
    };
    // Zoe is written before Anna with the same rating, so the expected order cannot come from the
    // order of writing.
    Add(make("Zoe", kPersonalityListed, 1500));
    Add(make("Anna", kPersonalityListed, 1500));
    Add(make("Max", kPersonalityListed, 2100, kAgeBand9To11));
    Add(make("Fixe", kPersonalityFixed, 1000));
    Add(make("Moteur", kPersonalityEngine, 1200));
    // A rating of 10001 is over the limit and keeps this file off the list.
    Add(make("Trop", kPersonalityListed, 10001));
    Fixture padded = make("Blancs   ", kPersonalityByName, 900);
    // The picture name is set again without the blanks, so they are in the displayed name alone
    // and the file is "Blancs.ZVP".
    padded.fileName = "Blancs.bmp";
    Add(padded);
    WriteFile(folder / "Abime.ZVP", "short");
    WriteFile(folder / "Autre.txt", "not a personality");

    // Nine files are in the folder; the rating over the limit, the damaged image and the .txt file
    // drop out, which leaves six.
    ASSERT_EQ(LoadPersonalityList(false), 6);
    const std::vector<std::string> all = {"Max", "Anna", "Zoe", "Moteur", "Fixe", "Blancs"};
    EXPECT_EQ(Names(), all) << "rating from highest, equal ratings by name; trailing blanks dropped";
    // The search ignores case and the blanks around the name.
    EXPECT_EQ(FindPersonalityEntry("  blancs "), 5);
    EXPECT_EQ(FindPersonalityEntry("Nobody"), -1);
    // 3 is the group AgeGroupOfAge gives for the fixture's age of 30; Max's age band matters to
    // the younger players' switch below.
    EXPECT_EQ(GetPersonalityList()[0].ageGroup, 3);
    EXPECT_STREQ(GetPersonalityList()[0].shortDescription, "Courte");

    // The first switch takes away, dropping both the engine and the fixed-rating personality. The
    // other two select, keeping just those with a younger age band or a fixed rating.
    struct Case {
        const char* what;
        PersonalityListFilter filter;
        std::vector<std::string> names;
    } cases[] = {
        {"engines", {true, false, false}, {"Max", "Anna", "Zoe", "Blancs"}},
        {"younger players", {false, true, false}, {"Max"}},
        {"fixed rating", {false, false, true}, {"Fixe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filter acts while the list is loaded, so it must be set before the call.
        GetPersonalityListFilter() = c.filter;
        LoadPersonalityList(false);
        EXPECT_EQ(Names(), c.names);
        // Counting empties the list, so the names have to be compared before this call.
        EXPECT_EQ(LoadPersonalityList(true), static_cast<int>(c.names.size()));
        EXPECT_TRUE(GetPersonalityList().empty()) << "counting builds no entries";
    }
}

TEST_F(PersonalityTest, AtMostAHundredAreAccepted) {
    for (int i = 0; i < 103; ++i) {
        Fixture f;
        f.fileName = "P" + std::to_string(100 + i) + ".bmp";
        f.displayName = f.fileName.substr(0, 4);
        // Ratings rise with the file number, so the three files past the limit, P200 to P202, hold
        // the highest ones, 1100 to 1102. A best rating of 1099, from P199, shows that the limit
        // is applied as files are found and not after sorting.
        f.rating = 1000 + i;
        Add(f);
    }
    ASSERT_EQ(LoadPersonalityList(false), kMaxPersonalities);
    EXPECT_EQ(GetPersonalityList().front().rating, 1099) << "the first hundred files found";
}

TEST_F(PersonalityTest, ChooserCheckBoxes) {
    // A band's upper edge belongs to it: 500 is in band 0 and 501 in band 1. Zero and negative
    // ratings fall into band 0, and the last band has no upper limit in these cases.
    struct Band {
        int rating, band;
    } bands[] = {{-5, 0},   {0, 0},    {1, 0},    {500, 0},  {501, 1},  {1000, 1},
                 {1001, 2}, {1500, 2}, {2000, 3}, {2001, 4}, {2400, 4}, {2600, 4}};
    for (const Band& b : bands) EXPECT_EQ(RatingBandOfRating(b.rating), b.band) << b.rating;
    struct Age {
        int age, group;
    } ages[] = {{6, 1}, {18, 1}, {19, 2}, {24, 2}, {25, 3}, {40, 3}, {41, 4}, {90, 4}};
    for (const Age& a : ages) EXPECT_EQ(AgeGroupOfAge(a.age), a.group) << a.age;

    auto entry = [](int kind, int rating, int gender, int ageGroup) {
        PersonalityEntry e{};
        e.kind = kind;
        e.rating = rating;
        e.gender = gender;
        e.ageGroup = ageGroup;
        return e;
    };
    // The entries of kinds 129, 132 and 178 have a rating, gender and age group that pass with the
    // boxes ticked, so their kind alone keeps them out. The three of kind 179 differ in rating
    // band and age group, so unticking one box removes one of them.
    std::vector<PersonalityEntry> list = {entry(179, 500, 0, 1),  entry(179, 2600, 1, 4),
                                          entry(129, 1500, 1, 3), entry(132, 1500, 1, 3),
                                          entry(178, 1500, 1, 3), entry(179, 501, 1, 2)};
    ChooserFilter all;
    EXPECT_EQ(ChooserKeptEntries(list, all), (std::vector<int>{0, 1, 5})) << "never kinds 129, 132, 178";
    struct Case {
        const char* what;
        // The flags run men, women, five rating bands, four age groups. An entry needs its box
        // ticked in each of the three sets, so with both genders off nothing is kept although the
        // other boxes are on.
        ChooserFilter filter;
        std::vector<int> kept;
    } cases[] = {
        {"no women", {true, false, {true, true, true, true, true}, {true, true, true, true}}, {1, 5}},
        {"no men", {false, true, {true, true, true, true, true}, {true, true, true, true}}, {0}},
        {"no 0-500", {true, true, {false, true, true, true, true}, {true, true, true, true}}, {1, 5}},
        {"no over 2000", {true, true, {true, true, true, true, false}, {true, true, true, true}}, {0, 5}},
        {"no 19-24", {true, true, {true, true, true, true, true}, {true, false, true, true}}, {0, 1}},
        {"nothing", {false, false, {true, true, true, true, true}, {true, true, true, true}}, {}},
    };
    // The result holds positions in the list that was passed in, not copies of the entries.
    for (const Case& c : cases) EXPECT_EQ(ChooserKeptEntries(list, c.filter), c.kept) << c.what;
}

} // namespace
