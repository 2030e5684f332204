/*
 * Runs the date helpers against fixed texts and against the C library's calendar functions. The
 * fixture sets the zone to UTC before each test, and tests that need another zone switch it
 * themselves. Tests of the current time first set the wall clock and then compare the text the
 * getter gives. The reading, difference and addition tests take their moments from tables or
 * literal texts, so they do not depend on the clock.
 */
#include "shell/date_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Fixes the time zone and drives the clock; the C library's own conversions are the oracle.
class DateHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { UseZone("UTC"); }
    void TearDown() override {
        ClockSetManual(FALSE);
        // The variable is removed before tzset so that the C library drops the zone it has cached.
        unsetenv("TZ");
        tzset();
    }
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        // Changing TZ alone is not enough for functions such as localtime_r; tzset makes the C
        // library read it again.
        tzset();
    }
    // Takes the calendar year and a month from 1, and converts them to the offsets of struct tm.
    // timegm reads the fields as UTC, so the result does not change with the zone of the test.
    static time_t Utc(int year, int month, int day, int hour, int minute, int second) {
        struct tm t = {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return timegm(&t);
    }
    static std::string Strftime(const struct tm& t) {
        char text[64];
        strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &t);
        return text;
    }
};

TEST_F(DateHelpersTest, DateTimeTextIsLocalTimeInTheRunTimeForm) {
    const time_t moments[] = {Utc(2005, 3, 5, 12, 34, 56), Utc(1999, 12, 31, 23, 59, 59),
                              Utc(2024, 2, 29, 0, 0, 7)};
    // In TZ the sign counts hours west of Greenwich: EST5 is five hours behind UTC and JST-9 nine
    // ahead. The moment 23:59:59 on 31 December 1999 is therefore already 1 January 2000 in the
    // last zone.
    for (const char* zone : {"UTC", "EST5", "JST-9"}) {
        UseZone(zone);
        for (time_t moment : moments) {
            ClockSetWallTime(moment);
            struct tm local;
            localtime_r(&moment, &local);
            EXPECT_EQ(std::string(GetDateTimeText()), Strftime(local)) << zone << " " << moment;
        }
    }
}

TEST_F(DateHelpersTest, UtcTextWritesTheYearInTwoDigits) {
    UseZone("JST-9"); // the UTC text must not follow the zone
    ClockSetWallTime(Utc(2005, 3, 5, 1, 2, 3));
    EXPECT_STREQ(GetUtcDateTimeText(), "03/05/05 01:02:03");
    ClockSetWallTime(Utc(1999, 11, 30, 23, 0, 59));
    EXPECT_STREQ(GetUtcDateTimeText(), "11/30/99 23:00:59");
}

TEST_F(DateHelpersTest, TextsAreSharedBuffers) {
    ClockSetWallTime(Utc(2005, 3, 5, 1, 2, 3));
    const char* first = GetDateTimeText();
    ClockSetWallTime(Utc(2006, 4, 6, 1, 2, 3));
    // Compares the pointers, not the texts; the next check then reads the second moment through
    // the first pointer.
    EXPECT_EQ(GetDateTimeText(), first);
    EXPECT_STREQ(first, "04/06/06 01:02:03");
}

TEST_F(DateHelpersTest, ParseDateTimeText) {
    struct Case {
        const char* text;
        int result;
        int year, month, day, hour, minute, second; // year since 1900, month from 0
    } cases[] = {
        {"03/05/05 12:34:56", 0, 105, 2, 5, 12, 34, 56},
        {"3/5/2005 1:02:03", 0, 105, 2, 5, 1, 2, 3},
        {"12/31/96 23:59:59", 0, 196, 11, 31, 23, 59, 59}, // 96 is 2096
        {"01/01/97 00:00:00", 0, 97, 0, 1, 0, 0, 0},       // 97 is 1997
        {"02/29/00 00:00:00", 0, 100, 1, 29, 0, 0, 0},     // 2000 is a leap year
        {"02/29/1900 00:00:00", -1, 0, 0, 0, 0, 0, 0},     // 1900 is not
        {"13/01/05 00:00:00", -1, 0, 0, 0, 0, 0, 0},
        {"04/31/05 00:00:00", -1, 0, 0, 0, 0, 0, 0},
        {"03/05/05 24:00:00", -1, 0, 0, 0, 0, 0, 0},
        {"03/05/05", -1, 0, 0, 0, 0, 0, 0},
        {"", -1, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        struct tm t;
        // Fills the record with a value no row expects, so a field the parser leaves unwritten
        // fails the comparison.
        memset(&t, 0x7F, sizeof t);
        ASSERT_EQ(ParseDateTimeText(c.text, &t), c.result) << c.text;
        // The zeros in the refused rows are fillers and are not compared.
        if (c.result != 0) continue;
        EXPECT_EQ(t.tm_year, c.year) << c.text;
        EXPECT_EQ(t.tm_mon, c.month) << c.text;
        EXPECT_EQ(t.tm_mday, c.day) << c.text;
        EXPECT_EQ(t.tm_hour, c.hour) << c.text;
        EXPECT_EQ(t.tm_min, c.minute) << c.text;
        EXPECT_EQ(t.tm_sec, c.second) << c.text;
    }
    struct tm t;
    EXPECT_EQ(ParseDateTimeText(nullptr, &t), -1);
    EXPECT_EQ(ParseDateTimeText("03/05/05 12:34:56", nullptr), -1);
}

TEST_F(DateHelpersTest, DifferenceInSeconds) {
    EXPECT_EQ(DateTimeDifference("03/05/05 00:00:00", "03/06/05 00:00:01"), 86401);
    EXPECT_EQ(DateTimeDifference("03/06/05 00:00:01", "03/05/05 00:00:00"), -86401);
    // The two-digit years 99 and 00 must be read as 1999 and 2000 for the difference to be one
    // second.
    EXPECT_EQ(DateTimeDifference("12/31/99 23:59:59", "01/01/00 00:00:00"), 1);
    // Two days, because 29 February 2004 lies between the dates.
    EXPECT_EQ(DateTimeDifference("02/28/04 12:00:00", "03/01/04 12:00:00"), 2 * 86400);
    EXPECT_EQ(DateTimeDifference("junk", "03/01/04 12:00:00"), 0);
}

TEST_F(DateHelpersTest, AddToDateTimeTextAgainstTheCLibrary) {
    struct Case {
        const char* text;
        int minutes, hours, days;
    } cases[] = {
        {"02/28/04 23:30:10", 45, 0, 0},                                     // into the leap day
        {"02/28/05 23:30:10", 45, 0, 0},                                     // into March
        {"12/31/99 23:59:00", 1, 0, 0},                                      // into 2000
        {"01/31/05 08:00:00", 0, 0, 29},    {"03/01/00 00:00:00", 0, 0, -1}, // back to 29 February 2000
        {"06/15/05 12:00:00", 0, -13, 0},   {"01/01/05 00:00:00", 0, 0, 365 * 4},
        {"07/04/10 10:10:10", 59, 23, 400},
    };
    for (const Case& c : cases) {
        struct tm start;
        ASSERT_EQ(ParseDateTimeText(c.text, &start), 0);
        // The same sum in minutes as the helper makes, turned into seconds; the LL factors keep it
        // in 64 bits.
        time_t moment = timegm(&start) + (c.minutes + c.hours * 60LL + c.days * 1440LL) * 60;
        struct tm expected;
        gmtime_r(&moment, &expected);
        char text[kDateTimeTextSize];
        strcpy(text, c.text);
        ASSERT_EQ(AddToDateTimeText(text, sizeof text, c.minutes, c.hours, c.days), 0) << c.text;
        EXPECT_EQ(std::string(text), Strftime(expected)) << c.text;
    }
}

TEST_F(DateHelpersTest, AddToDateTimeTextRefusals) {
    char small[kDateTimeTextSize] = "3/5/5 1:2:3"; // a short form
    // Twelve bytes would hold the short text itself, 11 characters and the terminator, but the
    // result is written in the long form.
    EXPECT_EQ(AddToDateTimeText(small, 12, 1, 0, 0), -1) << "the written form needs 18 bytes";
    EXPECT_STREQ(small, "3/5/5 1:2:3");
    EXPECT_EQ(AddToDateTimeText(small, sizeof small, 1, 0, 0), 0);
    // Success also normalises the text: the year 5 comes back as 05 and each field gets its two
    // digits.
    EXPECT_STREQ(small, "03/05/05 01:03:03");
    EXPECT_EQ(AddToDateTimeText(nullptr, 18, 1, 0, 0), -1);
    char junk[kDateTimeTextSize] = "not a date";
    EXPECT_EQ(AddToDateTimeText(junk, sizeof junk, 1, 0, 0), -1);
    EXPECT_STREQ(junk, "not a date");
}

TEST_F(DateHelpersTest, LeapYearsAgainstTheCLibrary) {
    // The range holds the century years that are not leap, such as 1800, 1900 and 2100, and those
    // that are, 2000 and 2400. Years before 1900 also pass negative arguments.
    for (int year = 1800; year <= 2400; ++year) {
        time_t feb = Utc(year, 2, 1, 0, 0, 0);
        time_t mar = Utc(year, 3, 1, 0, 0, 0);
        // February's length is measured as the days between the first of February and the first of
        // March.
        bool leap = (mar - feb) / 86400 == 29;
        EXPECT_EQ(IsLeapYear(year - 1900) != 0, leap) << year;
    }
}

} // namespace
