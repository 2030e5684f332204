// Tests of the launcher's number readings.
#include "launcher/value_reading.h"

#include <gtest/gtest.h>

#include <climits>

// Runs tables of texts through the launcher's number readings and compares each result with one
// worked out by hand. The leading-number tests show where reading stops and how halves round,
// while the whole-number and flag tests also check the returned verdict. Rejected whole numbers
// must leave the caller's variable untouched, so those tests watch its earlier value.
TEST(ValueReading, LeadingNumber) {
    struct Case {
        const char* text;
        LONG expected;
    } cases[] = {
        {" 12abc", 12},
        {"&H8000000F&", INT32_MIN + 15},
        {"&HFF", 255},
        {"&h00ff0000&", 0xFF0000},
        {"2.5", 2},
        {"3.5", 4},
        {"-3.5", -4},
        {"-2.5", -2},
        {"74.5", 74},
        {"1e3", 1},
        {"", 0},
        {"abc", 0},
        {" 1 2 3", 123},
        {"+7", 7},
        {".5", 0},
        {"1.5x", 2},
        {"&HFFFFFFFF&", -1},
        {"&H123456789&", 0x12345678},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"0.49999", 0},
        {"&H&", 0},
    };
    // The text goes into the message because the loop runs on after a failed row. Halves go to the
    // even neighbour, so "2.5" gives 2 but "3.5" gives 4.
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber32(c.text), c.expected) << "\"" << c.text << "\"";
}

TEST(ValueReading, LeadingNumberKeepsFractions) {
    EXPECT_DOUBLE_EQ(ReadLeadingNumber("2.5"), 2.5);
    // The space between sign and digits is skipped, and reading ends at the "p", which leaves
    // -0.25.
    EXPECT_DOUBLE_EQ(ReadLeadingNumber("- 0.25 px"), -0.25);
}

TEST(ValueReading, WholeNumber) {
    struct Case {
        const char* text;
        bool valid;
        LONG expected;
    } cases[] = {
        {"12", true, 12},
        {" -12 ", true, -12},
        {"+3", true, 3},
        {"&H10&", true, 16},
        {"&HFFFFFFFF&", true, -1},
        {"12abc", false, 0},
        {"2.5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"&H10", false, 0},
        {"&HG&", false, 0},
        {"&H123456789&", false, 0},
        {"1 2", false, 0},
        {"32767", true, 32767},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // 777 is no row's expected value, so a rejected text that still wrote a result would show
        // up.
        LONG value = 777;
        EXPECT_EQ(ReadWholeNumber(c.text, INT32_MIN, INT32_MAX, &value), c.valid) << c.text;
        EXPECT_EQ(value, c.valid ? c.expected : 777) << c.text;
    }
}

TEST(ValueReading, WholeNumberRangeOfItsField) {
    LONG value = 0;
    EXPECT_TRUE(ReadWholeNumber("32767", INT16_MIN, INT16_MAX, &value));
    EXPECT_FALSE(ReadWholeNumber("32768", INT16_MIN, INT16_MAX, &value));
    EXPECT_FALSE(ReadWholeNumber("-32769", INT16_MIN, INT16_MAX, &value));
    // Still the value of the first call: the two rejected texts on either side of the range wrote
    // nothing.
    EXPECT_EQ(value, 32767);
}

TEST(ValueReading, Flag) {
    struct Case {
        const char* text;
        bool valid, expected;
    } cases[] = {
        {"True", true, true}, {"tRUE", true, true}, {"FALSE", true, false}, {"0", true, false},
        {"1", true, true},    {"-1", true, true},   {"yes", false, false},  {"", false, false},
    };
    for (const Case& c : cases) {
        bool value = false;
        EXPECT_EQ(ReadFlag(c.text, &value), c.valid) << c.text;
        // For rejected texts the expected column is only filler, so the value is not compared.
        if (c.valid) {
            EXPECT_EQ(value, c.expected) << c.text;
        }
    }
}
