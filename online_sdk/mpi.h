// Multi-precision arithmetic for RSA: unsigned numbers as arrays of 32-bit digits, least significant
// digit first, at most kMpiMaxDigits digits; every operation takes its digit count explicitly.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t MpDigit;

constexpr int kMpiMaxDigits = 33; // 1024 bits and one spare digit
constexpr int kMpiMaxBits = 1024;

// Big-endian bytes of any length into digits (missing high digits zero).
void MpDecode(MpDigit* a, unsigned digits, const uint8_t* bytes, size_t length);
// Digits into a fixed big-endian field, zero-filled on the left, high bytes beyond the field dropped.
void MpEncode(uint8_t* bytes, size_t length, const MpDigit* a, unsigned digits);

void MpAssign(MpDigit* a, const MpDigit* b, unsigned digits);
void MpAssignZero(MpDigit* a, unsigned digits);
void MpAssignDigit(MpDigit* a, MpDigit value, unsigned digits);
// a = 2^k (k below 32 * digits).
void MpAssign2Exp(MpDigit* a, unsigned k, unsigned digits);

// a = b + c and a = b - c, returning the carry or borrow.
MpDigit MpAdd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits);
MpDigit MpSub(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits);
// a (2 * digits) = b * c.
void MpMult(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits);
// Shifts by fewer than 32 bits, returning the bits shifted out.
MpDigit MpLShift(MpDigit* a, const MpDigit* b, unsigned bits, unsigned digits);
MpDigit MpRShift(MpDigit* a, const MpDigit* b, unsigned bits, unsigned digits);

// Quotient a (cDigits) and remainder b (dDigits) of c / d; d must not be zero.
// cDigits and dDigits are at most 2 * kMpiMaxDigits.
void MpDiv(MpDigit* a, MpDigit* b, const MpDigit* c, unsigned cDigits, const MpDigit* d, unsigned dDigits);
// a (dDigits) = b mod d.
void MpMod(MpDigit* a, const MpDigit* b, unsigned bDigits, const MpDigit* d, unsigned dDigits);
// a = b * c mod d.
void MpModMult(MpDigit* a, const MpDigit* b, const MpDigit* c, const MpDigit* d, unsigned digits);
// a = b^c mod d, left to right two exponent bits at a time.
void MpModExp(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned cDigits, const MpDigit* d,
              unsigned dDigits);
// a = b^-1 mod c, when gcd(b, c) = 1.
void MpModInv(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits);
// a = gcd(b, c).
void MpGcd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits);

int MpCmp(const MpDigit* a, const MpDigit* b, unsigned digits);
bool MpIsZero(const MpDigit* a, unsigned digits);
// Number of significant digits and bits.
unsigned MpDigits(const MpDigit* a, unsigned digits);
unsigned MpBits(const MpDigit* a, unsigned digits);
// Remainder of a by a single digit.
MpDigit MpModDigit(const MpDigit* a, MpDigit d, unsigned digits);
