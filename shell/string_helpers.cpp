// Small text helpers: ASCII case, hexadecimal values, bit fields and bounded in-place edits.
#include "shell/string_helpers.h"

#include <cstring>

// ---- Case

char ToUpperAscii(char c) {
    // Signedness of char does not matter: byte 0xE9 is -23 or 233, and both lie outside 'a' to
    // 'z'.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void UpperCaseString(char* text) {
    if (!text) return;
    for (; *text; ++text) *text = ToUpperAscii(*text);
}

void UpperCaseFirst(char* text) {
    if (text && *text) *text = ToUpperAscii(*text);
}

// ---- Numbers and bits

DWORD ParseHex(const char* text) {
    DWORD value = 0;
    if (!text) return 0;
    for (; *text; ++text) {
        char c = ToLowerAscii(*text);
        DWORD digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<DWORD>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<DWORD>(c - 'a' + 10);
        else
            break;
        // Each digit moves the earlier ones up four bits: "1f" gives 1, then 16 + 15 = 31.
        value = (value << 4) | digit;
    }
    return value;
}

DWORD ExtractBits(DWORD value, int highBit, int lowBit) {
    if (lowBit < 0 || highBit < lowBit || highBit > 31) return 0;
    // Computed in 64 bits because the full range 31 to 0 shifts by 32, which a 32-bit type does
    // not allow. For 0x12345678 with bits 15 to 8 the mask is 0xFF and the result 0x56.
    uint64_t mask = (uint64_t{1} << (highBit - lowBit + 1)) - 1;
    return static_cast<DWORD>((value >> lowBit) & mask);
}

// ---- Bounded edits

BOOL PadRight(char* text, int length, size_t size) {
    if (!text || length < 0) return FALSE;
    size_t have = strnlen(text, size);
    if (have == size) return FALSE; // not terminated within its buffer
    size_t want = static_cast<size_t>(length);
    if (have >= want) return TRUE;
    // A length equal to size leaves no byte for the terminator. This comes after the test for
    // longer texts, which succeed whatever length was asked.
    if (want >= size) return FALSE;
    memset(text + have, ' ', want - have);
    text[want] = '\0';
    return TRUE;
}

BOOL RepeatText(char* destination, const char* text, int count, size_t size) {
    if (!destination || !text || count < 0 || size == 0) return FALSE;
    size_t piece = strlen(text);
    size_t times = static_cast<size_t>(count) + 1;
    // Dividing avoids a product that could overflow: size 7 and a piece of 3 allow 6 / 3 = 2
    // copies. An empty piece skips the division by zero and fits any number of times.
    if (piece != 0 && times > (size - 1) / piece) return FALSE;
    char* out = destination;
    for (size_t i = 0; i < times; ++i, out += piece) memcpy(out, text, piece);
    *out = '\0';
    return TRUE;
}

BOOL PrependText(char* text, const char* prefix, size_t size) {
    if (!text || !prefix) return FALSE;
    size_t have = strnlen(text, size);
    if (have == size) return FALSE;
    size_t extra = strlen(prefix);
    // size - have counts the free bytes including the terminator's, so extra must stay below it:
    // "board" in 10 bytes leaves 5, and "the " needs 4.
    if (extra >= size - have) return FALSE;
    // The ranges overlap, hence memmove; have + 1 carries the terminator along. The text must move
    // before the prefix is written over its start.
    memmove(text + extra, text, have + 1);
    memcpy(text, prefix, extra);
    return TRUE;
}

// ---- Searching

const char* FindNoCase(const char* text, const char* part) {
    if (!text || !part) return nullptr;
    size_t n = strlen(part);
    for (const char* at = text;; ++at) {
        size_t i = 0;
        while (i < n && at[i] && FoldCase1252(at[i]) == FoldCase1252(part[i])) ++i;
        // Tested before the end of text, so an empty part matches even in an empty text.
        if (i == n) return at;
        if (!*at) return nullptr;
    }
}

char* FindNoCase(char* text, const char* part) {
    // The cast to const selects the other overload; without it this function would call itself.
    return const_cast<char*>(FindNoCase(static_cast<const char*>(text), part));
}

void CutAtNewline(char* text) {
    if (!text) return;
    if (char* nl = strchr(text, '\n')) *nl = '\0';
}
