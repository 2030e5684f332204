// Small text helpers: ASCII case, hexadecimal values, bit fields and bounded in-place edits.
#pragma once

#include <cstddef>

#include "platform/win32/windows.h"

// 'a'-'z' to 'A'-'Z' and back; every other character is returned unchanged.
char ToUpperAscii(char c);
char ToLowerAscii(char c);
// ToUpperAscii over the whole text, in place; nothing for a null text.
void UpperCaseString(char* text);
// ToUpperAscii on the first character only, in place.
void UpperCaseFirst(char* text);

// The value of the leading hexadecimal digits of text (either case), stopping at the first other
// character; 0 for a null or empty text. Digits beyond 32 bits shift the high ones out.
DWORD ParseHex(const char* text);

// The bits highBit down to lowBit (0-based, inclusive) of value, shifted down to bit 0; 0 when
// the range is not 31 >= highBit >= lowBit >= 0.
DWORD ExtractBits(DWORD value, int highBit, int lowBit);

// The editing helpers below write into a caller's buffer of size bytes (terminator included).
// Each refuses with FALSE, leaving the buffer as it was, when the result would not fit.
//
// Appends blanks until text is length characters long (a longer text is left alone).
BOOL PadRight(char* text, int length, size_t size);
// Writes text count + 1 times into destination.
BOOL RepeatText(char* destination, const char* text, int count, size_t size);
// Inserts prefix in front of text, in place.
BOOL PrependText(char* text, const char* prefix, size_t size);

// The first place where part occurs in text, comparing without regard to case (Windows-1252
// letters too); none when it does not occur or either is null. An empty part matches at once.
char* FindNoCase(char* text, const char* part);
const char* FindNoCase(const char* text, const char* part);
// Ends the text at its first newline ('\n'); the text is unchanged when it has none.
void CutAtNewline(char* text);
