// Text conversion: Windows-1252, UTF-8 and UTF-16.
#include "platform/win32/codepage.h"

#include <cstring>

#include "platform/win32/last_error.h"

// ---- The code page ----

// Code points of bytes 0x80 to 0x9F; the undefined five keep their own value (C1 controls).
static const char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F a byte equals its code point, as in Latin-1. Inside it the table decides:
// 0x80 gives 0x20AC.
char32_t Cp1252ToUnicode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHigh1252[c - 0x80];
    return c;
}

int UnicodeToCp1252(char32_t u) {
    // U+0080 to U+009F are left out of the direct range because those byte values mean other
    // characters. The table search still finds the five undefined ones, so U+0081 gives 0x81 while
    // U+0080 gives -1.
    if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return (int)u;
    for (int i = 0; i < 32; i++)
        if (kHigh1252[i] == u) return 0x80 + i;
    return -1;
}

// ---- UTF-8 ----

static void AppendUtf8(std::string& out, char32_t u) {
    // Expects a valid code point: surrogates and values past U+10FFFF must be filtered by the
    // caller. The branches pick the shortest form, e.g. U+00E9 becomes 0xC3 0xA9.
    if (u < 0x80) {
        out += (char)u;
    } else if (u < 0x800) {
        out += (char)(0xC0 | (u >> 6));
        out += (char)(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += (char)(0xE0 | (u >> 12));
        out += (char)(0x80 | ((u >> 6) & 0x3F));
        out += (char)(0x80 | (u & 0x3F));
    } else {
        out += (char)(0xF0 | (u >> 18));
        out += (char)(0x80 | ((u >> 12) & 0x3F));
        out += (char)(0x80 | ((u >> 6) & 0x3F));
        out += (char)(0x80 | (u & 0x3F));
    }
}

// Decodes one character at text[*pos] and advances; returns -1 for a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included), skipping one byte.
static long DecodeUtf8(std::string_view text, size_t* pos) {
    // The caller must make sure that *pos is inside the text. Every path moves *pos on by at least
    // one byte, which is what ends the callers' loops.
    unsigned char c = (unsigned char)text[*pos];
    int extra;
    char32_t u;
    // Smallest value that needs this sequence length; a decoded value below it was written in an
    // overlong form.
    char32_t least;
    if (c < 0x80) {
        ++*pos;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, u = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, u = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, u = c & 0x07, least = 0x10000;
    } else {
        // A continuation byte with no lead byte before it, or a byte from 0xF8 up, which starts no
        // sequence.
        ++*pos;
        return -1;
    }
    // *pos + extra is the index of the last byte needed. In "a\xC3" at position 1 that is 2, equal
    // to the size, so the sequence is cut short.
    if (*pos + extra >= text.size()) {
        ++*pos;
        return -1;
    }
    for (int i = 1; i <= extra; i++) {
        unsigned char d = (unsigned char)text[*pos + i];
        if ((d & 0xC0) != 0x80) {
            // Skipping just the lead byte lets the byte that broke the sequence be read afresh:
            // 0xC3 0x41 gives one error and then 'A'.
            ++*pos;
            return -1;
        }
        u = (u << 6) | (d & 0x3F);
    }
    // The bytes 0xC0 0xAF decode to 0x2F, below the least value 0x80, so the first is refused; the
    // second then fails alone, making two errors.
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) {
        ++*pos;
        return -1;
    }
    *pos += extra + 1;
    return (long)u;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The cast to unsigned char matters: where char is signed, a byte such as 0xE9 would otherwise
    // be negative.
    for (char c : text) AppendUtf8(out, Cp1252ToUnicode((unsigned char)c));
    return out;
}

std::string Utf8ToCp1252(std::string_view text, bool* lossy) {
    std::string out;
    out.reserve(text.size());
    bool lost = false;
    size_t pos = 0;
    while (pos < text.size()) {
        long u = DecodeUtf8(text, &pos);
        // The sign is tested before the cast, since -1 as char32_t would be a huge code point.
        // Malformed input and characters the code page lacks then share one path.
        int c = u < 0 ? -1 : UnicodeToCp1252((char32_t)u);
        if (c < 0) {
            lost = true;
            c = '?';
        }
        out += (char)c;
    }
    if (lossy) *lossy = lost;
    return out;
}

// ---- UTF-16 ----

std::u16string Cp1252ToWide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    // Every table entry fits in 16 bits, so the output has exactly one unit per input byte.
    for (char c : text) out += (char16_t)Cp1252ToUnicode((unsigned char)c);
    return out;
}

std::string WideToCp1252(std::u16string_view text, bool* lossy) {
    std::string out;
    out.reserve(text.size());
    bool lost = false;
    // Works unit by unit, so a surrogate pair becomes two '?'. The output therefore keeps the
    // input's length, which WideCharToMultiByte relies on to place its replacement character.
    for (char16_t w : text) {
        int c = UnicodeToCp1252(w);
        if (c < 0) {
            lost = true;
            c = '?';
        }
        out += (char)c;
    }
    if (lossy) *lossy = lost;
    return out;
}

// Sets *invalid on an error but never clears it, so the caller must start it at false. Conversion
// goes on past errors, with U+FFFD for each refused byte.
static std::u16string Utf8ToWide(std::string_view text, bool* invalid) {
    std::u16string out;
    size_t pos = 0;
    while (pos < text.size()) {
        long u = DecodeUtf8(text, &pos);
        if (u < 0) {
            *invalid = true;
            u = 0xFFFD;
        }
        if (u >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: the top ten bits, 0x3D, give 0xD83D and the low ten,
            // 0x200, give 0xDE00.
            out += (char16_t)(0xD800 + ((u - 0x10000) >> 10));
            out += (char16_t)(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            out += (char16_t)u;
        }
    }
    return out;
}

static std::string WideToUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        char32_t u = text[i];
        // The bound is tested before the next unit is read; a high surrogate at the end of the
        // text falls to the branch for unpaired ones.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half has been used up, so the loop must not see it again.
            i++;
        } else if (u >= 0xD800 && u < 0xE000) {
            // An unpaired surrogate has no valid UTF-8 form; replacing it keeps AppendUtf8's
            // precondition.
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    return out;
}

// ---- The Windows calls ----

static bool IsAnsiCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_1252;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide,
                        int cchWideChar) {
    // A null output is accepted when its size is 0, as that is the size query.
    if (!multiByte || cbMultiByte == 0 || cchWideChar < 0 || (cchWideChar > 0 && !wide) ||
        (!IsAnsiCodePage(codePage) && codePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With a negative length the terminator becomes part of the text, so the output is terminated
    // too. With an explicit length the output ends in NUL only if the input did.
    size_t length = cbMultiByte < 0 ? strlen(multiByte) + 1 : (size_t)cbMultiByte;
    std::string_view text(multiByte, length);
    std::u16string converted;
    if (codePage == CP_UTF8) {
        bool invalid = false;
        converted = Utf8ToWide(text, &invalid);
        // Without the flag the call succeeds and the output holds U+FFFD where the input was
        // malformed.
        if (invalid && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        converted = Cp1252ToWide(text);
    }
    // The size query comes after the full conversion, so it gives the same count, in UTF-16 units,
    // as the call that fills the buffer.
    if (cchWideChar == 0) return (int)converted.size();
    // Checked before the copy, so a buffer that is too small is left untouched.
    if (converted.size() > (size_t)cchWideChar) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(wide, converted.data(), converted.size() * sizeof(WCHAR));
    return (int)converted.size();
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWideChar, LPSTR multiByte,
                        int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    (void)flags;
    // The replacement arguments make sense only for the ANSI code page, so passing either with
    // CP_UTF8 is refused.
    if (!wide || cchWideChar == 0 || cbMultiByte < 0 || (cbMultiByte > 0 && !multiByte) ||
        (!IsAnsiCodePage(codePage) && codePage != CP_UTF8) ||
        (codePage == CP_UTF8 && (defaultChar || usedDefaultChar))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = 0;
    if (cchWideChar < 0) {
        while (wide[length]) length++;
        length++;
    } else {
        length = (size_t)cchWideChar;
    }
    std::u16string_view text(wide, length);
    std::string converted;
    if (codePage == CP_UTF8) {
        converted = WideToUtf8(text);
    } else {
        bool lossy = false;
        converted = WideToCp1252(text, &lossy);
        // The source text is tested again, not the output, so a genuine '?' in the input is not
        // replaced. With '?' as the replacement nothing needs changing.
        if (lossy && defaultChar && *defaultChar != '?') {
            // Put the caller's replacement where the code page lacked the character.
            for (size_t i = 0, j = 0; i < text.size(); i++, j++)
                if (UnicodeToCp1252(text[i]) < 0) converted[j] = *defaultChar;
        }
        // Set before the size checks, so a size query or a buffer that is too small still reports
        // whether a replacement was needed.
        if (usedDefaultChar) *usedDefaultChar = lossy ? TRUE : FALSE;
    }
    if (cbMultiByte == 0) return (int)converted.size();
    if (converted.size() > (size_t)cbMultiByte) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(multiByte, converted.data(), converted.size());
    return (int)converted.size();
}
