// Multi-precision arithmetic: schoolbook multiplication, normalised long division, modular
// exponentiation by bit pairs, extended Euclid. Numbers live in fixed arrays on the stack.
#include "online_sdk/mpi.h"

#include <cstring>

constexpr int kWorkDigits = 2 * kMpiMaxDigits + 1;

// ---- conversion and assignment

void MpDecode(MpDigit* a, unsigned digits, const uint8_t* bytes, size_t length) {
    MpAssignZero(a, digits);
    size_t j = length;
    for (unsigned i = 0; i < digits && j > 0; i++) {
        MpDigit t = 0;
        for (unsigned shift = 0; shift < 32 && j > 0; shift += 8) t |= MpDigit(bytes[--j]) << shift;
        a[i] = t;
    }
}

void MpEncode(uint8_t* bytes, size_t length, const MpDigit* a, unsigned digits) {
    size_t j = length;
    for (unsigned i = 0; i < digits && j > 0; i++) {
        MpDigit t = a[i];
        for (unsigned shift = 0; shift < 32 && j > 0; shift += 8) bytes[--j] = uint8_t(t >> shift);
    }
    while (j > 0) bytes[--j] = 0;
}

void MpAssign(MpDigit* a, const MpDigit* b, unsigned digits) {
    std::memmove(a, b, digits * sizeof(MpDigit));
}

void MpAssignZero(MpDigit* a, unsigned digits) {
    std::memset(a, 0, digits * sizeof(MpDigit));
}

void MpAssignDigit(MpDigit* a, MpDigit value, unsigned digits) {
    MpAssignZero(a, digits);
    if (digits) a[0] = value;
}

void MpAssign2Exp(MpDigit* a, unsigned k, unsigned digits) {
    MpAssignZero(a, digits);
    if (k / 32 < digits) a[k / 32] = MpDigit(1) << (k % 32);
}

// ---- addition, subtraction, multiplication, shifts

MpDigit MpAdd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits) {
    uint64_t carry = 0;
    for (unsigned i = 0; i < digits; i++) {
        uint64_t t = uint64_t(b[i]) + c[i] + carry;
        a[i] = MpDigit(t);
        carry = t >> 32;
    }
    return MpDigit(carry);
}

MpDigit MpSub(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits) {
    uint64_t borrow = 0;
    for (unsigned i = 0; i < digits; i++) {
        uint64_t t = uint64_t(b[i]) - c[i] - borrow;
        a[i] = MpDigit(t);
        borrow = (t >> 32) & 1;
    }
    return MpDigit(borrow);
}

void MpMult(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits) {
    MpDigit t[kWorkDigits];
    MpAssignZero(t, 2 * digits);
    unsigned bDigits = MpDigits(b, digits), cDigits = MpDigits(c, digits);
    for (unsigned i = 0; i < bDigits; i++) {
        uint64_t carry = 0;
        for (unsigned j = 0; j < cDigits; j++) {
            uint64_t p = uint64_t(b[i]) * c[j] + t[i + j] + carry;
            t[i + j] = MpDigit(p);
            carry = p >> 32;
        }
        t[i + cDigits] = MpDigit(carry);
    }
    MpAssign(a, t, 2 * digits);
    std::memset(t, 0, sizeof t);
}

MpDigit MpLShift(MpDigit* a, const MpDigit* b, unsigned bits, unsigned digits) {
    if (bits == 0) {
        MpAssign(a, b, digits);
        return 0;
    }
    MpDigit carry = 0;
    for (unsigned i = 0; i < digits; i++) {
        MpDigit t = b[i];
        a[i] = (t << bits) | carry;
        carry = t >> (32 - bits);
    }
    return carry;
}

MpDigit MpRShift(MpDigit* a, const MpDigit* b, unsigned bits, unsigned digits) {
    if (bits == 0) {
        MpAssign(a, b, digits);
        return 0;
    }
    MpDigit carry = 0;
    for (unsigned i = digits; i-- > 0;) {
        MpDigit t = b[i];
        a[i] = (t >> bits) | carry;
        carry = t << (32 - bits);
    }
    return carry;
}

// ---- comparison

int MpCmp(const MpDigit* a, const MpDigit* b, unsigned digits) {
    for (unsigned i = digits; i-- > 0;) {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return -1;
    }
    return 0;
}

bool MpIsZero(const MpDigit* a, unsigned digits) {
    for (unsigned i = 0; i < digits; i++)
        if (a[i]) return false;
    return true;
}

unsigned MpDigits(const MpDigit* a, unsigned digits) {
    while (digits > 0 && a[digits - 1] == 0) digits--;
    return digits;
}

unsigned MpBits(const MpDigit* a, unsigned digits) {
    unsigned d = MpDigits(a, digits);
    if (d == 0) return 0;
    unsigned bits = 0;
    for (MpDigit top = a[d - 1]; top; top >>= 1) bits++;
    return (d - 1) * 32 + bits;
}

MpDigit MpModDigit(const MpDigit* a, MpDigit d, unsigned digits) {
    uint64_t r = 0;
    for (unsigned i = digits; i-- > 0;) r = ((r << 32) | a[i]) % d;
    return MpDigit(r);
}

// ---- division

// a[0..digits] -= q * d[0..digits-1]; returns the borrow out of the top digit a[digits].
static void SubtractMultiple(MpDigit* a, MpDigit q, const MpDigit* d, unsigned digits) {
    uint64_t carry = 0, borrow = 0;
    for (unsigned i = 0; i < digits; i++) {
        uint64_t p = uint64_t(q) * d[i] + carry;
        carry = p >> 32;
        uint64_t t = uint64_t(a[i]) - MpDigit(p) - borrow;
        a[i] = MpDigit(t);
        borrow = (t >> 32) & 1;
    }
    a[digits] = MpDigit(uint64_t(a[digits]) - carry - borrow);
}

void MpDiv(MpDigit* a, MpDigit* b, const MpDigit* c, unsigned cDigits, const MpDigit* d, unsigned dDigits) {
    MpDigit cc[kWorkDigits + 1], dd[kWorkDigits], q[kWorkDigits];
    unsigned dd_digits = MpDigits(d, dDigits);
    if (a) MpAssignZero(a, cDigits);
    if (b) MpAssignZero(b, dDigits);
    if (dd_digits == 0) return;

    // normalise so that the divisor's top digit has its top bit set
    unsigned shift = 0;
    for (MpDigit top = d[dd_digits - 1]; !(top & 0x80000000u); top <<= 1) shift++;
    std::memset(cc, 0, sizeof cc);
    cc[cDigits] = MpLShift(cc, c, shift, cDigits);
    MpLShift(dd, d, shift, dd_digits);
    MpDigit t = dd[dd_digits - 1];
    MpAssignZero(q, cDigits);

    unsigned cc_digits = MpDigits(cc, cDigits + 1);
    for (int i = int(cc_digits) - int(dd_digits); i >= 0; i--) {
        // underestimate the quotient digit from the top two remainder digits, then correct upwards
        uint64_t top = (uint64_t(cc[i + dd_digits]) << 32) | cc[i + dd_digits - 1];
        MpDigit qhat = t == 0xFFFFFFFFu ? cc[i + dd_digits] : MpDigit(top / (uint64_t(t) + 1));
        SubtractMultiple(cc + i, qhat, dd, dd_digits);
        while (cc[i + dd_digits] || MpCmp(cc + i, dd, dd_digits) >= 0) {
            qhat++;
            cc[i + dd_digits] -= MpSub(cc + i, cc + i, dd, dd_digits);
        }
        q[i] = qhat;
    }
    if (a) MpAssign(a, q, cDigits);
    if (b) {
        MpRShift(cc, cc, shift, dd_digits);
        MpAssign(b, cc, dd_digits);
    }
    std::memset(cc, 0, sizeof cc);
    std::memset(dd, 0, sizeof dd);
    std::memset(q, 0, sizeof q);
}

void MpMod(MpDigit* a, const MpDigit* b, unsigned bDigits, const MpDigit* d, unsigned dDigits) {
    MpDiv(nullptr, a, b, bDigits, d, dDigits);
}

void MpModMult(MpDigit* a, const MpDigit* b, const MpDigit* c, const MpDigit* d, unsigned digits) {
    MpDigit t[kWorkDigits];
    MpMult(t, b, c, digits);
    MpMod(a, t, 2 * digits, d, digits);
    std::memset(t, 0, sizeof t);
}

void MpModExp(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned cDigits, const MpDigit* d,
              unsigned dDigits) {
    MpDigit power[3][kMpiMaxDigits], t[kMpiMaxDigits];
    // power[k] = b^(k+1) mod d
    MpMod(power[0], b, dDigits, d, dDigits);
    MpModMult(power[1], power[0], power[0], d, dDigits);
    MpModMult(power[2], power[1], power[0], d, dDigits);
    MpAssignDigit(t, 1, dDigits);

    unsigned used = MpDigits(c, cDigits);
    for (unsigned i = used; i-- > 0;) {
        MpDigit ci = c[i];
        unsigned ciBits = 32;
        // skip the leading zero bit pairs of the top digit
        if (i == used - 1)
            while (ciBits > 0 && !(ci >> 30)) {
                ci <<= 2;
                ciBits -= 2;
            }
        for (unsigned j = 0; j < ciBits; j += 2, ci <<= 2) {
            MpModMult(t, t, t, d, dDigits);
            MpModMult(t, t, t, d, dDigits);
            unsigned pair = ci >> 30;
            if (pair) MpModMult(t, t, power[pair - 1], d, dDigits);
        }
    }
    MpAssign(a, t, dDigits);
    std::memset(power, 0, sizeof power);
    std::memset(t, 0, sizeof t);
}

// ---- inverse and greatest common divisor

void MpModInv(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits) {
    MpDigit q[kMpiMaxDigits], t1[kMpiMaxDigits], t3[kMpiMaxDigits], u1[kMpiMaxDigits], u3[kMpiMaxDigits],
        v1[kMpiMaxDigits], v3[kMpiMaxDigits], w[2 * kMpiMaxDigits];
    // the cofactor u1 is kept as a magnitude; its sign alternates with each step
    MpAssignDigit(u1, 1, digits);
    MpAssignZero(v1, digits);
    MpAssign(u3, b, digits);
    MpAssign(v3, c, digits);
    bool negative = false;
    while (!MpIsZero(v3, digits)) {
        MpDiv(q, t3, u3, digits, v3, digits);
        MpMult(w, q, v1, digits);
        MpAdd(t1, u1, w, digits);
        MpAssign(u1, v1, digits);
        MpAssign(v1, t1, digits);
        MpAssign(u3, v3, digits);
        MpAssign(v3, t3, digits);
        negative = !negative;
    }
    if (negative)
        MpSub(a, c, u1, digits);
    else
        MpAssign(a, u1, digits);
}

void MpGcd(MpDigit* a, const MpDigit* b, const MpDigit* c, unsigned digits) {
    MpDigit t[kMpiMaxDigits], u[kMpiMaxDigits], v[kMpiMaxDigits];
    MpAssign(u, b, digits);
    MpAssign(v, c, digits);
    while (!MpIsZero(v, digits)) {
        MpMod(t, u, digits, v, digits);
        MpAssign(u, v, digits);
        MpAssign(v, t, digits);
    }
    MpAssign(a, u, digits);
}
