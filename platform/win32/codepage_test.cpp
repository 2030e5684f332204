// Tests of the Windows-1252, UTF-8 and UTF-16 conversions.
#include "platform/win32/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/win32/last_error.h"

namespace {

// Runs a python3 one-liner and returns its standard output (bytes).
std::string RunPython(const std::string& script) {
    // The script stands inside double quotes for the shell, so it must not contain double quotes,
    // backticks or dollar signs; use single quotes in the Python text.
    std::string command = "python3 -c \"" + script + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    // EXPECT_NE records the failure but does not leave the function, so a null pipe must not reach
    // fread.
    if (!pipe) return out;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    // A nonzero status means Python failed or could not be run, which shows here and not just as
    // differing text.
    EXPECT_EQ(pclose(pipe), 0);
    return out;
}

bool IsUndefinedIn1252(int b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

} // namespace

TEST(Codepage, DefinedBytesMatchPythonsCodec) {
    std::string bytes;
    // Builds the same 250 bytes as the script: 1 to 255 without the five undefined ones, which
    // Python's cp1252 codec refuses to decode.
    for (int b = 1; b < 256; b++)
        if (!IsUndefinedIn1252(b)) bytes += (char)b;
    std::string expected =
        RunPython("import sys; sys.stdout.buffer.write(bytes([b for b in range(1, 256) if b "
                  "not in (0x81,0x8d,0x8f,0x90,0x9d)]).decode('cp1252').encode('utf-8'))");
    EXPECT_EQ(Cp1252ToUtf8(bytes), expected);
    // Starts at true, so the later check proves that the conversion wrote false.
    bool lossy = true;
    EXPECT_EQ(Utf8ToCp1252(expected, &lossy), bytes);
    EXPECT_FALSE(lossy);
}

TEST(Codepage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Includes byte 0, so the conversions must go by length and not stop at a NUL.
    for (int b = 0; b < 256; b++) all += (char)b;
    bool lossy = true;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &lossy), all);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(WideToCp1252(Cp1252ToWide(all), &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(Codepage, CharactersOutsideTheCodePageAndBadUtf8BecomeQuestionMarks) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\xA9es"
    // unsplit would read the 'e' as part of the number.
    struct Case {
        const char* utf8;
        const char* cp1252;
        bool lossy;
    } cases[] = {
        {"Parties Ajourn\xC3\xA9"
         "es",
         "Parties Ajourn\xE9"
         "es",
         false},
        {"\xE2\x82\xAC 5", "\x80 5", false}, // euro sign
        {"\xE2\x84\xA2", "\x99", false},     // trade mark
        {"\xD0\x96", "?", true},             // Cyrillic letter
        {"\xF0\x9F\x98\x80!", "?!", true},   // outside the basic plane
        {"a\xC3", "a?", true},               // cut sequence
        {"\xC0\xAF", "??", true},            // overlong slash
        {"\xED\xA0\x80", "???", true},       // encoded surrogate
        {"\xFF", "?", true},
    };
    for (const Case& c : cases) {
        // Starts at the opposite of the expected value, so a result that was never written fails.
        bool lossy = !c.lossy;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossy), c.cp1252) << c.utf8;
        EXPECT_EQ(lossy, c.lossy) << c.utf8;
    }
}

TEST(Codepage, MultiByteToWideCharFollowsTheWindowsSizeRules) {
    const char* text = "Caf\xE9";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 5); // terminator counted
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 4, nullptr, 0), 4);
    WCHAR wide[8] = {};
    // The terminator is among the five units written, which lets the string below be built from
    // the buffer alone.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8), 5);
    EXPECT_EQ(std::u16string(wide), u"Caf\u00E9");
    // Clears the old error so that the code checked next must come from the failing call.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    // One unit for the accented letter and two for the character outside the basic plane.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9\xF0\x9F\x98\x80", 6, wide, 8), 3); // with a pair
    EXPECT_EQ(wide[0], u'\u00E9');
    EXPECT_EQ(wide[1], 0xD83D);
    EXPECT_EQ(wide[2], 0xDE00);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_UNICODE_TRANSLATION);
    // 437 is not a code page the layer converts, so it is refused as a bad parameter.
    EXPECT_EQ(MultiByteToWideChar(437, 0, text, -1, wide, 8), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(Codepage, WideCharToMultiByteReportsTheDefaultCharacter) {
    char out[8] = {};
    BOOL usedDefault = FALSE;
    // The first letter exists in the code page, the second becomes '#', and the terminator makes
    // three bytes.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9\u0416", -1, out, 8, "#", &usedDefault), 3);
    EXPECT_STREQ(out, "\xE9#");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ok", -1, out, 8, nullptr, &usedDefault), 3);
    EXPECT_FALSE(usedDefault);
    // Two bytes of UTF-8 and the terminator; the output size of 0 allows the null buffer.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}
