/*
 * Checks the text helpers partly against independent references (the C library's case functions,
 * strtoul and a bit-by-bit loop) and partly against results worked out by hand. The bounded edits
 * are tried at the exact size that fits and one byte below it, and several refusals are followed
 * by a look at the text, which must be unchanged. Each test builds its own local data, so the
 * tests share no state and can run in any order.
 */
#include "shell/string_helpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

TEST(StringHelpers, AsciiCaseMatchesTheCLocaleOnEveryByte) {
    for (int c = 0; c < 256; ++c) {
        char ch = static_cast<char>(c);
        // The C library is asked only about ASCII, as its answer above 127 depends on the locale;
        // there the byte itself is expected back.
        char expectUpper = c < 128 ? static_cast<char>(toupper(c)) : ch;
        char expectLower = c < 128 ? static_cast<char>(tolower(c)) : ch;
        EXPECT_EQ(ToUpperAscii(ch), expectUpper) << c;
        EXPECT_EQ(ToLowerAscii(ch), expectLower) << c;
    }
}

TEST(StringHelpers, UpperCaseInPlace) {
    char all[] = "abc \xe9t\xe9 Z9";
    UpperCaseString(all);
    EXPECT_STREQ(all, "ABC \xe9T\xe9 Z9"); // accented letters are not ASCII
    char first[] = "lexadore";
    UpperCaseFirst(first);
    EXPECT_STREQ(first, "Lexadore");
    char empty[] = "";
    UpperCaseFirst(empty);
    UpperCaseString(nullptr);
    UpperCaseFirst(nullptr);
    EXPECT_STREQ(empty, "");
}

TEST(StringHelpers, ParseHexAgainstStrtoul) {
    const char* cases[] = {"0",        "ff",   "FF", "DeadBeef", "12345678",
                           "7fffffff", "a1g2", "",   "10 20",    "ffffffff"};
    for (const char* text : cases) {
        // strtoul also stops at the first character that is no digit: "a1g2" gives 0xA1 and "10
        // 20" gives 0x10. Keep signs, leading blanks and "0x" out of the list, since strtoul
        // accepts them and ParseHex stops at them.
        DWORD expected = static_cast<DWORD>(strtoul(std::string(text).empty() ? "0" : text, nullptr, 16));
        EXPECT_EQ(ParseHex(text), expected) << text;
    }
    EXPECT_EQ(ParseHex(nullptr), 0u);
    EXPECT_EQ(ParseHex("123456789"), 0x23456789u); // the ninth digit shifts the first out
}

TEST(StringHelpers, ExtractBitsByBruteForce) {
    const DWORD values[] = {0u, 0xFFFFFFFFu, 0x80000001u, 0x12345678u, 0xA5A5A5A5u};
    for (DWORD v : values)
        for (int high = 0; high < 32; ++high)
            for (int low = 0; low <= high; ++low) {
                DWORD expected = 0;
                // Rebuilds the field one bit at a time from the top: bits 7 to 4 of 0x12345678
                // come as 0, 1, 1, 1 and make 7.
                for (int b = high; b >= low; --b) expected = (expected << 1) | ((v >> b) & 1u);
                ASSERT_EQ(ExtractBits(v, high, low), expected) << v << " " << high << " " << low;
            }
    // The three ways a range can be invalid: high bit above 31, high below low, and a negative low
    // bit.
    EXPECT_EQ(ExtractBits(0xFFFFFFFFu, 32, 0), 0u);
    EXPECT_EQ(ExtractBits(0xFFFFFFFFu, 3, 4), 0u);
    EXPECT_EQ(ExtractBits(0xFFFFFFFFu, 3, -1), 0u);
}

TEST(StringHelpers, PadRightFitsOrRefuses) {
    struct Case {
        const char* text;
        int length;
        // The size told to PadRight, kept below the real 16 bytes so that the byte just behind it
        // can be inspected.
        size_t size;
        BOOL ok;
        const char* result;
    } cases[] = {
        {"ab", 5, 6, TRUE, "ab   "},      // exactly fits with its terminator
        {"ab", 5, 5, FALSE, "ab"},        // one byte short
        {"abcdef", 3, 7, TRUE, "abcdef"}, // already longer: unchanged
        {"", 0, 1, TRUE, ""},
        {"ab", -1, 8, FALSE, "ab"},
    };
    for (const Case& c : cases) {
        char buffer[16];
        // Every text fits its stated size, so strcpy leaves the 'x' at index size in place; only
        // an overrun by PadRight could change it.
        memset(buffer, 'x', sizeof buffer);
        strcpy(buffer, c.text);
        EXPECT_EQ(PadRight(buffer, c.length, c.size), c.ok) << c.text << " " << c.length;
        EXPECT_STREQ(buffer, c.result);
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer";
    }
}

TEST(StringHelpers, RepeatTextWritesCountPlusOneCopies) {
    char buffer[8];
    EXPECT_TRUE(RepeatText(buffer, "ab", 2, sizeof buffer));
    EXPECT_STREQ(buffer, "ababab");
    EXPECT_TRUE(RepeatText(buffer, "x", 0, sizeof buffer));
    EXPECT_STREQ(buffer, "x");
    // Two copies of three characters and the terminator fill the 7 bytes exactly.
    EXPECT_TRUE(RepeatText(buffer, "abc", 1, 7));
    EXPECT_STREQ(buffer, "abcabc");
    strcpy(buffer, "keep");
    EXPECT_FALSE(RepeatText(buffer, "abc", 1, 6)); // 6 characters need 7 bytes
    EXPECT_STREQ(buffer, "keep");
    // 1001 copies of nothing still fit.
    EXPECT_TRUE(RepeatText(buffer, "", 1000, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(RepeatText(buffer, "a", -1, sizeof buffer));
}

TEST(StringHelpers, PrependTextInPlace) {
    char buffer[10] = "board";
    EXPECT_TRUE(PrependText(buffer, "the ", sizeof buffer));
    EXPECT_STREQ(buffer, "the board");
    EXPECT_FALSE(PrependText(buffer, "a", sizeof buffer)); // 10 characters need 11 bytes
    EXPECT_STREQ(buffer, "the board");
    // The buffer is full with 9 characters and a terminator, yet an empty prefix needs no room and
    // is accepted.
    EXPECT_TRUE(PrependText(buffer, "", sizeof buffer));
    EXPECT_STREQ(buffer, "the board");
    EXPECT_FALSE(PrependText(nullptr, "a", 4));
}

TEST(StringHelpers, FindNoCase) {
    // The literal is split because a hexadecimal escape swallows every hex digit after it, and the
    // following 'e' is one. 0xC9 and 0xE9 are the capital and small accented e of Windows-1252.
    const char* text = "Partie Ajourn\xc9"
                       "e du soir";
    EXPECT_EQ(FindNoCase(text, "ajourn\xe9"
                               "e"),
              text + 7);
    EXPECT_EQ(FindNoCase(text, "PARTIE"), text);
    EXPECT_EQ(FindNoCase(text, "SOIR"), text + 19);
    // The text ends while the part still has a letter left, so the comparison must stop at the
    // terminator.
    EXPECT_EQ(FindNoCase(text, "soirs"), nullptr);
    EXPECT_EQ(FindNoCase(text, ""), text);
    EXPECT_EQ(FindNoCase(text, nullptr), nullptr);
    // A bare nullptr would be ambiguous between the two overloads.
    EXPECT_EQ(FindNoCase(static_cast<const char*>(nullptr), "a"), nullptr);
}

TEST(StringHelpers, CutAtNewline) {
    // The second newline shows that the cut is made at the first one.
    char a[] = "first\nsecond\n";
    CutAtNewline(a);
    EXPECT_STREQ(a, "first");
    char b[] = "no newline";
    CutAtNewline(b);
    EXPECT_STREQ(b, "no newline");
    char c[] = "\n";
    CutAtNewline(c);
    EXPECT_STREQ(c, "");
}
