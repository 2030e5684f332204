// The three readings of numbers in the launcher's configuration: leading number, whole number, flag.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win32/win32_types.h"

// The leading number of a text: spaces are ignored; "&H" with up to eight hexadecimal digits
// (and an optional closing "&") is that 32-bit pattern as a two's-complement value; otherwise an
// optional sign, decimal digits and an optional fraction after ".". Reading stops at the first
// character that does not belong to the number; a text without a number reads as 0.
double ReadLeadingNumber(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour, saturated to the 32-bit range.
LONG RoundHalfEven(double value);

// The leading number as a 32-bit integer (rounded halves to even).
LONG LeadingNumber32(std::string_view text);

// The whole-number reading: after trimming spaces the whole text must be a decimal integer with an
// optional sign, or "&H" + one to eight hexadecimal digits + "&", and lie in [minValue, maxValue].
// Returns false (and leaves *value alone) for any other text.
bool ReadWholeNumber(std::string_view text, LONG minValue, LONG maxValue, LONG* value);

// An unsigned little-endian number of 1 to 4 bytes, read byte by byte.
uint32_t ReadLittleEndian(const unsigned char* bytes, int count);

// The flag reading: "True" or "False" in any letter case, or a whole number (0 false, else true).
// Returns false (and leaves *value alone) for any other text.
bool ReadFlag(std::string_view text, bool* value);
