// The three readings of numbers in the launcher's configuration: leading number, whole number, flag.
#include "launcher/value_reading.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "launcher/text_functions.h"

// Largest count of hexadecimal digits in a 32-bit pattern.
static const int kMaxHexDigits = 8;

// Gives 0 to 15, or -1 for any other character, which callers use to find the end of the digits or
// to refuse the text.
static int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---- leading number ----

double ReadLeadingNumber(std::string_view text) {
    // Spaces are ignored wherever they stand.
    std::string s = RemoveChar(text, ' ');
    size_t i = 0;
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        uint32_t bits = 0;
        int digits = 0;
        for (i = 2; i < s.size() && digits < kMaxHexDigits && HexDigitValue(s[i]) >= 0; ++i, ++digits)
            bits = bits << 4 | static_cast<uint32_t>(HexDigitValue(s[i]));
        // The 32 bits are read as a signed number: &HFFFF gives 65535, &HFFFFFFFF gives -1. Digits
        // after the eighth are ignored, and no digits give 0.
        return static_cast<double>(static_cast<int32_t>(bits));
    }
    // Sign, digits and fraction are gathered, then converted without regard to the locale.
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Only a minus is passed on, since from_chars does not accept a leading plus.
    std::string number = start < s.size() && s[start] == '-' ? "-" : "";
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) number.push_back(s[i]);
    if (i < s.size() && s[i] == '.') {
        number.push_back('.');
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) number.push_back(s[i]);
    }
    double value = 0;
    // Without digits nothing is converted and value stays 0. Gathering stopped at the first other
    // character, so "1.5e3" gives 1.5.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

LONG RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    double r = std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    // The limits are applied before the cast, because converting a double outside the range of the
    // integer type is undefined.
    if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<LONG>(r);
}

// Never refuses a text: "3.5mm" gives 4, "2.5" gives 2 by the tie rule, and "abc" gives 0.
LONG LeadingNumber32(std::string_view text) {
    return RoundHalfEven(ReadLeadingNumber(text));
}

// ---- whole number and flag ----

bool ReadWholeNumber(std::string_view text, LONG minValue, LONG maxValue, LONG* value) {
    std::string s = TrimSpaces(text);
    long long result = 0;
    // Here the closing & is required. "&HFF&" is 255, while "&HFF" falls to the decimal branch and
    // is refused at its first character.
    if (s.size() >= 4 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h') && s.back() == '&') {
        // Three characters are not digits: the &, the H and the closing &. The length of at least
        // 4 tested above leaves one digit or more.
        size_t digits = s.size() - 3;
        if (digits > static_cast<size_t>(kMaxHexDigits)) return false;
        uint32_t bits = 0;
        for (size_t i = 2; i < s.size() - 1; ++i) {
            int d = HexDigitValue(s[i]);
            if (d < 0) return false;
            bits = bits << 4 | static_cast<uint32_t>(d);
        }
        result = static_cast<int32_t>(bits);
    } else {
        size_t i = 0;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        // An empty text or a sign alone is not a number.
        if (i == s.size()) return false;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            result = result * 10 + (s[i] - '0');
            if (result > 1LL << 32) return false; // far out of any range: stop before overflow
        }
        if (negative) result = -result;
    }
    // The caller's variable is written only after this test, so a refused text leaves it
    // unchanged.
    if (result < minValue || result > maxValue) return false;
    *value = static_cast<LONG>(result);
    return true;
}

bool ReadFlag(std::string_view text, bool* value) {
    std::string s = TrimSpaces(text);
    if (EqualsNoCase(s, "True")) {
        *value = true;
        return true;
    }
    if (EqualsNoCase(s, "False")) {
        *value = false;
        return true;
    }
    LONG number = 0;
    // Any whole number serves as a flag: "0" is false, "-1" and "&H1&" are true.
    if (!ReadWholeNumber(s, INT32_MIN, INT32_MAX, &number)) return false;
    *value = number != 0;
    return true;
}

uint32_t ReadLittleEndian(const unsigned char* bytes, int count) {
    uint32_t v = 0;
    // Starts from the last byte so that the first ends up lowest: 0x34, 0x12 gives 0x1234. A count
    // of 0 gives 0, and beyond 4 bytes the higher ones are shifted out.
    for (int i = count - 1; i >= 0; --i) v = v << 8 | bytes[i];
    return v;
}
