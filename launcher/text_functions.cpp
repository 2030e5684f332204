// Text helpers of the launcher: trimming, letter case, case-blind search and replace, splitting.
#include "launcher/text_functions.h"

// ---- letter case (Windows-1252) ----

char UpperChar(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would miss the ranges below, so
    // the tests use the unsigned value.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    // Latin-1 letters: 0xE0-0xFE map 32 lower, except the division sign 0xF7.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    // These lower-case letters lie outside the regular block: the first three are 16 above their
    // capitals, 0xFF is 96 above.
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A); // s caron
    case 0x9C: return static_cast<char>(0x8C); // oe
    case 0x9E: return static_cast<char>(0x8E); // z caron
    case 0xFF: return static_cast<char>(0x9F); // y diaeresis
    default: return c;
    }
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperChar(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Case mapping goes byte for byte, so texts of different length cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

// ---- search and replace ----

size_t FindNoCase(std::string_view text, std::string_view what, size_t start) {
    // A start equal to the length is allowed: an empty what is found there, anything longer is
    // not.
    if (start > text.size()) return std::string_view::npos;
    if (what.empty()) return start;
    // Written as a sum because text.size() - what.size() would wrap around when what is the longer
    // one.
    for (size_t i = start; i + what.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, what.size()), what)) return i;
    return std::string_view::npos;
}

std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with) {
    if (what.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = FindNoCase(text, what, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        // Going on behind the hit in the source text keeps the replacement out of the search: "aA"
        // with "a" replaced by "aa" gives "aaaa" and ends.
        pos = hit + what.size();
    }
    out.append(text.substr(pos));
    return out;
}

// ---- trimming and splitting ----

std::string TrimSpaces(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    // A text of spaces only ends with b equal to e and gives an empty string.
    return std::string(text.substr(b, e - b));
}

std::vector<std::string> SplitFields(std::string_view text, char sep) {
    std::vector<std::string> fields;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(sep, pos);
        if (hit == std::string_view::npos) break;
        fields.emplace_back(text.substr(pos, hit - pos));
        pos = hit + 1;
    }
    // What follows the last separator is a field even when empty, so "a;;b;" split at ';' gives
    // "a", "", "b" and "".
    fields.emplace_back(text.substr(pos));
    return fields;
}

std::vector<std::string> SplitTrimmedFields(std::string_view text, char sep) {
    std::vector<std::string> fields = SplitFields(text, sep);
    for (std::string& f : fields) f = TrimSpaces(f);
    return fields;
}

std::string RemoveChar(std::string_view text, char c) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != c) out.push_back(ch);
    return out;
}
