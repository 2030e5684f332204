// RSA: key generation with a Fermat prime search, PKCS #1 v1.5 block formatting, the CRT private
// operation and the MD5 random pool. Key records from outside are checked before any arithmetic.
#include "online_sdk/rsa.h"

#include "online_sdk/md5.h"
#include "online_sdk/mpi.h"

#include <cstring>

// Turns messages into modulus-sized blocks and back, and makes the key pairs and random bytes this
// needs. A pool is initialised, fed until no seed bytes are missing, then drawn from by key
// generation and block type 2 padding; both refuse an unseeded pool. Each block operation checks
// the key record, settles the output size k, builds or parses a padded block on the stack and
// hands the number to PublicBlock or PrivateBlock. Those two decode the big-endian fields into
// digit arrays, exponentiate and encode k bytes. Key generation fills the same records that the
// checks later accept.
static uint32_t ModulusBytes(uint32_t bits) {
    return (bits + 7) / 8;
}

// Bounds the bit count before it sizes anything: 1024 bits give k = 128, the full length of the
// stack blocks and modulus fields, so a larger count would run past them.
static bool BitsInRange(uint32_t bits) {
    return bits >= kRsaMinBits && bits <= kRsaMaxBits;
}

// ---- random pool

bool RSA::RandomInit(RandomPool* pool) {
    std::memset(pool, 0, sizeof *pool);
    pool->bytesNeeded = kRsaRandomSeedBytes;
    return true;
}

// Adds the MD5 digest of data to the 128-bit state, so earlier seed data keeps its influence. The
// seed count goes by the length of data, not by its quality: after RandomInit, 100 bytes leave 156
// needed, and 156 more leave 0.
bool RSA::RandomUpdate(RandomPool* pool, const uint8_t* data, uint32_t length) {
    uint8_t digest[kMd5DigestSize];
    MD5::Digest(data, length, digest);
    // state = (state + digest) mod 2^128, both big-endian
    unsigned carry = 0;
    for (int i = 15; i >= 0; i--) {
        unsigned t = unsigned(pool->state[i]) + digest[i] + carry;
        pool->state[i] = uint8_t(t);
        carry = t >> 8;
    }
    // The comparison keeps the unsigned count from wrapping when more seed arrives than is still
    // needed.
    pool->bytesNeeded = length < pool->bytesNeeded ? pool->bytesNeeded - length : 0;
    std::memset(digest, 0, sizeof digest);
    return true;
}

bool RSA::RandomFinal(RandomPool* pool) {
    std::memset(pool, 0, sizeof *pool);
    return true;
}

bool RSA::GetRandomBytesNeeded(uint32_t* out, const RandomPool* pool) {
    *out = pool->bytesNeeded;
    return true;
}

// After each new output block: from the last state byte towards the first, add 1 to each byte,
// stopping after the first byte whose value before the addition was non-zero.
static void StepPoolState(uint8_t state[16]) {
    // This is not an ordinary counter: a zero byte becomes 1 and the step moves on, while FF
    // becomes 0 and ends it. A state ending in 05 00 00 ends in 06 01 01 afterwards; one ending in
    // 05 FF ends in 05 00.
    for (int i = 15; i >= 0; i--) {
        uint8_t old = state[i]++;
        if (old != 0) break;
    }
}

bool RandomPoolDraw(RandomPool* pool, uint8_t* out, uint32_t length) {
    if (pool->bytesNeeded > 0) return false;
    // The unread bytes sit at the end of output, so their count also gives their position. A count
    // above 16 would point before the buffer and is taken as an empty block.
    uint32_t available = pool->outputAvailable > 16 ? 0 : pool->outputAvailable;
    // Uses up the old block before making a new one. With 5 bytes left and 20 wanted, 5 are
    // copied, a new block is made, 15 come from its front and 1 stays for the next draw.
    while (length > available) {
        std::memcpy(out, pool->output + 16 - available, available);
        out += available;
        length -= available;
        // The output is the digest of the state, not the state itself, and the state is stepped
        // afterwards so that the next block differs.
        MD5::Digest(pool->state, 16, pool->output);
        StepPoolState(pool->state);
        available = 16;
    }
    std::memcpy(out, pool->output + 16 - available, length);
    pool->outputAvailable = available - length;
    return true;
}

// ---- key records

void WriteRSAPublicKey(const RSAPublicKey& key, uint8_t out[kRsaPublicKeySize]) {
    // Written byte by byte, so the form does not depend on the machine's byte order: 1024 bits
    // travel as 00 04 00 00, followed by two 128-byte fields.
    for (int i = 0; i < 4; i++) out[i] = uint8_t(key.bits >> (8 * i));
    std::memcpy(out + 4, key.modulus, kRsaMaxLen);
    std::memcpy(out + 4 + kRsaMaxLen, key.exponent, kRsaMaxLen);
}

// A public key that the arithmetic can use safely and that gives k-byte blocks.
static bool PublicKeyUsable(const RSAPublicKey& key) {
    if (!BitsInRange(key.bits)) return false;
    MpDigit n[kMpiMaxDigits], e[kMpiMaxDigits];
    MpDecode(n, kMpiMaxDigits, key.modulus, kRsaMaxLen);
    MpDecode(e, kMpiMaxDigits, key.exponent, kRsaMaxLen);
    // The size is compared in bytes, not bits: a key that states 1020 bits may hold a 1024-bit
    // modulus, since both give k = 128. A modulus with a non-zero top byte among its k bytes is
    // larger than any padded block, which starts with 00.
    if (!(n[0] & 1) || ModulusBytes(MpBits(n, kMpiMaxDigits)) != ModulusBytes(key.bits)) return false;
    MpDigit one[kMpiMaxDigits];
    MpAssignDigit(one, 1, kMpiMaxDigits);
    return MpCmp(e, one, kMpiMaxDigits) > 0 && MpCmp(e, n, kMpiMaxDigits) < 0;
}

bool ReadRSAPublicKey(const uint8_t* bytes, size_t length, RSAPublicKey& key) {
    if (!bytes || length != kRsaPublicKeySize) return false;
    // Filled and checked as a local copy, so a refused record never reaches the caller's key.
    RSAPublicKey read;
    read.bits = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                (uint32_t(bytes[3]) << 24);
    std::memcpy(read.modulus, bytes + 4, kRsaMaxLen);
    std::memcpy(read.exponent, bytes + 4 + kRsaMaxLen, kRsaMaxLen);
    if (!PublicKeyUsable(read)) return false;
    key = read;
    return true;
}

static bool PrivateKeyUsable(const RSAPrivateKey& key) {
    if (!BitsInRange(key.bits)) return false;
    MpDigit n[kMpiMaxDigits], p[kMpiMaxDigits], q[kMpiMaxDigits];
    MpDecode(n, kMpiMaxDigits, key.modulus, kRsaMaxLen);
    MpDecode(p, kMpiMaxDigits, key.prime[0], kRsaPrimeLen);
    MpDecode(q, kMpiMaxDigits, key.prime[1], kRsaPrimeLen);
    // The primes must be non-zero because PrivateBlock reduces by each of them.
    return (n[0] & 1) && ModulusBytes(MpBits(n, kMpiMaxDigits)) == ModulusBytes(key.bits) &&
           !MpIsZero(p, kMpiMaxDigits) && !MpIsZero(q, kMpiMaxDigits);
}

// ---- the raw operations on a k-byte block

// out gets k bytes; in is read as a big-endian number of inLength bytes.
static bool PublicBlock(uint8_t* out, uint32_t k, const uint8_t* in, uint32_t inLength,
                        const RSAPublicKey& key) {
    MpDigit x[kMpiMaxDigits], n[kMpiMaxDigits], e[kMpiMaxDigits], m[kMpiMaxDigits];
    MpDecode(x, kMpiMaxDigits, in, inLength);
    MpDecode(n, kMpiMaxDigits, key.modulus, kRsaMaxLen);
    MpDecode(e, kMpiMaxDigits, key.exponent, kRsaMaxLen);
    unsigned nDigits = MpDigits(n, kMpiMaxDigits), eDigits = MpDigits(e, kMpiMaxDigits);
    // The input must be below n: a larger number would come back reduced mod n and could not be
    // recovered. Nothing has been written to out at this point.
    if (MpCmp(x, n, kMpiMaxDigits) >= 0) return false;
    MpModExp(m, x, e, eDigits, n, nDigits);
    MpEncode(out, k, m, nDigits);
    std::memset(x, 0, sizeof x);
    std::memset(m, 0, sizeof m);
    return true;
}

static bool PrivateBlock(uint8_t* out, uint32_t k, const uint8_t* in, uint32_t inLength,
                         const RSAPrivateKey& key) {
    MpDigit x[kMpiMaxDigits], n[kMpiMaxDigits], p[kMpiMaxDigits], q[kMpiMaxDigits], dP[kMpiMaxDigits],
        dQ[kMpiMaxDigits], qInv[kMpiMaxDigits], xP[kMpiMaxDigits], xQ[kMpiMaxDigits], mP[kMpiMaxDigits],
        mQ[kMpiMaxDigits], t[kMpiMaxDigits], m[2 * kMpiMaxDigits];
    MpDecode(x, kMpiMaxDigits, in, inLength);
    MpDecode(n, kMpiMaxDigits, key.modulus, kRsaMaxLen);
    MpDecode(p, kMpiMaxDigits, key.prime[0], kRsaPrimeLen);
    MpDecode(q, kMpiMaxDigits, key.prime[1], kRsaPrimeLen);
    MpDecode(dP, kMpiMaxDigits, key.primeExponent[0], kRsaPrimeLen);
    MpDecode(dQ, kMpiMaxDigits, key.primeExponent[1], kRsaPrimeLen);
    MpDecode(qInv, kMpiMaxDigits, key.coefficient, kRsaPrimeLen);
    unsigned nDigits = MpDigits(n, kMpiMaxDigits);
    unsigned pDigits = MpDigits(p, kMpiMaxDigits), qDigits = MpDigits(q, kMpiMaxDigits);
    // Both halves run at the width of the wider prime, so that mP, mQ and q can be compared and
    // multiplied digit for digit.
    unsigned cDigits = pDigits > qDigits ? pDigits : qDigits;
    if (MpCmp(x, n, kMpiMaxDigits) >= 0) return false;

    // Two exponentiations at half width replace one at full width. With p = 11, q = 5, dP = 7, dQ
    // = 3 and x = 19: xP = 8 and xQ = 4, so mP = 8^7 mod 11 = 2 and mQ = 4^3 mod 5 = 4.
    MpMod(xP, x, nDigits, p, cDigits);
    MpMod(xQ, x, nDigits, q, cDigits);
    MpModExp(mP, xP, dP, cDigits, p, cDigits);
    MpModExp(mQ, xQ, dQ, cDigits, q, cDigits);
    // t = (mP - mQ) * qInv mod p, with p added when mP < mQ
    if (MpCmp(mP, mQ, cDigits) >= 0) {
        MpSub(t, mP, mQ, cDigits);
    } else {
        // The digits are unsigned, so the difference is taken the other way round and then from p.
        // This needs mQ - mP to be at most p, which holds because p is the larger prime. In the
        // example 4 - 2 = 2 and t = 11 - 2 = 9.
        MpSub(t, mQ, mP, cDigits);
        MpSub(t, p, t, cDigits);
    }
    MpModMult(t, t, qInv, p, cDigits);
    MpAssignZero(m, 2 * kMpiMaxDigits);
    // The result is mQ + q * t. With qInv = 9 the example gives t = 9 * 9 mod 11 = 4 and m = 4 * 5
    // + 4 = 24, the one number below 55 that leaves 2 mod 11 and 4 mod 5.
    MpMult(m, t, q, cDigits);
    // mQ has only cDigits valid digits, while the addition reads nDigits; the zeros fill the gap.
    MpAssignZero(t, kMpiMaxDigits);
    MpAssign(t, mQ, cDigits);
    MpAdd(m, m, t, nDigits);
    MpEncode(out, k, m, nDigits);

    MpDigit* secrets[] = {x, dP, dQ, qInv, xP, xQ, mP, mQ, t};
    // The size is spelled out because s is a pointer and sizeof s would not give the array's
    // length. m is twice as long and is cleared separately.
    for (MpDigit* s : secrets) std::memset(s, 0, kMpiMaxDigits * sizeof(MpDigit));
    std::memset(m, 0, sizeof m);
    return true;
}

// ---- PKCS #1 v1.5 block formatting

bool RSA::PublicEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                        const RSAPublicKey* key, RandomPool* pool) {
    if (!key || !outLength || !PublicKeyUsable(*key)) return false;
    uint32_t k = ModulusBytes(key->bits);
    // A wrong size, or no buffer, makes the call a size query: it returns false with k in
    // outLength, and the caller repeats it with a buffer of k bytes.
    if (!out || *outLength != k) {
        *outLength = k;
        return false;
    }
    // The 11 bytes are 00, the type, at least 8 padding bytes and the 00 separator, so k = 64
    // carries at most 53 message bytes. The 64-bit sum keeps a huge inLength from wrapping past
    // the check.
    if (uint64_t(inLength) + 11 > k || !pool || pool->bytesNeeded > 0) return false;
    uint8_t block[kRsaMaxLen];
    block[0] = 0x00;
    block[1] = 0x02;
    // For k = 64 and 10 message bytes, the padding fills bytes 2 to 52, the separator is byte 53
    // and the message starts at 54. Zero bytes are drawn again, because Unpad takes the first zero
    // as the separator. The draw cannot fail here, as the pool was found seeded above.
    for (uint32_t i = 2; i < k - inLength - 1; i++) {
        do {
            RandomPoolDraw(pool, &block[i], 1);
        } while (block[i] == 0);
    }
    block[k - inLength - 1] = 0x00;
    if (inLength) std::memcpy(block + k - inLength, in, inLength);
    bool ok = PublicBlock(out, k, block, k, *key);
    std::memset(block, 0, sizeof block);
    if (ok) *outLength = k;
    return ok;
}

bool RSA::PrivateEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                         const RSAPrivateKey* key) {
    if (!key || !outLength || !PrivateKeyUsable(*key)) return false;
    uint32_t k = ModulusBytes(key->bits);
    if (!out || *outLength != k) {
        *outLength = k;
        return false;
    }
    if (uint64_t(inLength) + 11 > k) return false;
    uint8_t block[kRsaMaxLen];
    block[0] = 0x00;
    block[1] = 0x01;
    // Type 1 padding is fixed, so this call needs no pool and the same message and key give the
    // same block.
    std::memset(block + 2, 0xFF, k - inLength - 3);
    block[k - inLength - 1] = 0x00;
    if (inLength) std::memcpy(block + k - inLength, in, inLength);
    bool ok = PrivateBlock(out, k, block, k, *key);
    std::memset(block, 0, sizeof block);
    if (ok) *outLength = k;
    return ok;
}

// Takes the message out of a decrypted block of type blockType; false when the block is malformed.
static bool Unpad(const uint8_t* block, uint32_t k, uint8_t blockType, uint8_t* out, uint32_t* outLength) {
    if (block[0] != 0x00 || block[1] != blockType) return false;
    // The separator may be the block's last byte: that block holds the empty message.
    uint32_t i = 2;
    // Type 2 padding ends at the first zero byte. Type 1 padding must be an unbroken run of FF, so
    // another value before the separator fails the check below.
    if (blockType == 0x02) {
        while (i < k && block[i] != 0) i++;
    } else {
        while (i < k && block[i] == 0xFF) i++;
    }
    if (i >= k || block[i] != 0) return false;
    uint32_t length = k - i - 1;
    // Refuses fewer than 8 padding bytes. For k = 64 a separator at byte 10 leaves 53 message
    // bytes and passes; one at byte 9 leaves 54 and fails.
    if (length + 11 > k) return false;
    std::memcpy(out, block + i + 1, length);
    *outLength = length;
    return true;
}

bool RSA::PrivateDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                         const RSAPrivateKey* key) {
    if (!key || !outLength || !PrivateKeyUsable(*key)) return false;
    uint32_t k = ModulusBytes(key->bits);
    // outLength must hold k on entry even for a short message. Success replaces it with the
    // message length, so a caller that reuses the variable has to set it back to k first.
    if (!out || *outLength != k) {
        *outLength = k;
        return false;
    }
    if (inLength > k || !in) return false;
    uint8_t block[kRsaMaxLen];
    bool ok = PrivateBlock(block, k, in, inLength, *key);
    if (ok) ok = Unpad(block, k, 0x02, out, outLength);
    std::memset(block, 0, sizeof block);
    return ok;
}

bool RSA::PublicDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                        const RSAPublicKey* key) {
    if (!key || !outLength || !PublicKeyUsable(*key)) return false;
    uint32_t k = ModulusBytes(key->bits);
    if (!out || *outLength != k) {
        *outLength = k;
        return false;
    }
    // Input shorter than k is accepted and read as a number whose leading zero bytes were dropped.
    if (inLength > k || !in) return false;
    uint8_t block[kRsaMaxLen];
    bool ok = PublicBlock(block, k, in, inLength, *key);
    if (ok) ok = Unpad(block, k, 0x01, out, outLength);
    std::memset(block, 0, sizeof block);
    return ok;
}

// ---- key generation

static const MpDigit kSmallPrimes[] = {3, 5, 7, 11};

// A probable prime (no small divisor, and 2^a mod a = 2) with gcd(a - 1, e) = 1.
static bool PrimeCandidatePasses(const MpDigit* a, const MpDigit* e, unsigned digits) {
    // The cheap divisions come first and spare most composites the modular exponentiation.
    for (MpDigit prime : kSmallPrimes)
        if (MpModDigit(a, prime, digits) == 0) return false;
    MpDigit two[kMpiMaxDigits], t[kMpiMaxDigits], one[kMpiMaxDigits];
    MpAssignDigit(two, 2, digits);
    MpModExp(t, two, a, digits, a, digits);
    if (MpCmp(t, two, digits) != 0) return false;
    // e has an inverse mod (p - 1)(q - 1) only if it shares no factor with either term. With e =
    // 3, a prime such as 31 is refused because 30 is divisible by 3.
    MpAssignDigit(one, 1, digits);
    MpSub(t, a, one, digits);
    MpGcd(t, t, e, digits);
    return MpCmp(t, one, digits) == 0;
}

// The prime search: from a start value into [3 * 2^(B-2), 2^B - 1], odd, stepping by 2 and
// wrapping back by the span at the top.
static void FindPrime(MpDigit* a, unsigned bits, const MpDigit* start, const MpDigit* e, unsigned digits) {
    MpDigit low[kMpiMaxDigits], span[kMpiMaxDigits], limit[kMpiMaxDigits], t[kMpiMaxDigits],
        two[kMpiMaxDigits];
    // Starting at three quarters of the range sets the top two bits of each prime, so the product
    // of two primes has exactly the sum of their bit counts. For bits = 8, span is 64 and low is
    // 192; a start of 1000 gives 192 + 40 = 232, made odd as 233.
    MpAssign2Exp(span, bits - 2, digits);
    MpAssign2Exp(t, bits - 1, digits);
    MpAdd(low, t, span, digits);
    MpMod(t, start, digits, span, digits);
    MpAdd(a, low, t, digits);
    if (!(a[0] & 1)) a[0] |= 1;
    // 2^bits needs one bit more than the prime, so digits must leave room above it; the caller
    // passes the modulus width.
    MpAssign2Exp(t, bits, digits);
    MpAssignDigit(two, 2, digits);
    MpSub(limit, t, two, digits);
    while (!PrimeCandidatePasses(a, e, digits)) {
        // For bits = 8 the limit is 254: 255 goes back to 191 and the step of 2 gives 193, the
        // first odd value of the range.
        if (MpCmp(a, limit, digits) > 0) MpSub(a, a, span, digits);
        MpAdd(a, a, two, digits);
    }
}

bool RSA::GenerateKeyPair(RSAPublicKey* publicKey, RSAPrivateKey* privateKey, const RSAKeySpec* spec,
                          RandomPool* pool) {
    if (!publicKey || !privateKey || !spec || !pool || !BitsInRange(spec->bits)) return false;
    const uint32_t bits = spec->bits;
    // 508 bits give 16 and 8 digits, 1024 bits give 32 and 16. The arrays below are valid only up
    // to nDigits.
    const unsigned nDigits = (bits + 31) / 32, pDigits = (nDigits + 1) / 2;

    uint8_t startBytes[2][4 * kMpiMaxDigits];
    // Both starts are drawn before the key records are written, so an unseeded pool leaves them
    // untouched.
    if (!RandomPoolDraw(pool, startBytes[0], 4 * pDigits) ||
        !RandomPoolDraw(pool, startBytes[1], 4 * pDigits))
        return false;
    MpDigit start[2][kMpiMaxDigits], e[kMpiMaxDigits], p[kMpiMaxDigits], q[kMpiMaxDigits];
    MpDecode(start[0], nDigits, startBytes[0], 4 * pDigits);
    MpDecode(start[1], nDigits, startBytes[1], 4 * pDigits);
    MpAssignDigit(e, spec->useF4 ? 65537 : 3, nDigits);

    // The rounding makes the two sizes add up to bits: 1023 gives 512 and 511.
    FindPrime(p, (bits + 1) / 2, start[0], e, nDigits);
    FindPrime(q, bits / 2, start[1], e, nDigits);
    // PrivateBlock relies on p being the larger prime, and the coefficient is q^-1 mod p, so the
    // swap must come before anything is derived from the pair.
    if (MpCmp(p, q, nDigits) < 0) {
        MpDigit t[kMpiMaxDigits];
        MpAssign(t, p, nDigits);
        MpAssign(p, q, nDigits);
        MpAssign(q, t, nDigits);
    }

    MpDigit n[2 * kMpiMaxDigits], qInv[kMpiMaxDigits], pMinus1[kMpiMaxDigits], qMinus1[kMpiMaxDigits],
        phi[2 * kMpiMaxDigits], d[kMpiMaxDigits], dP[kMpiMaxDigits], dQ[kMpiMaxDigits], one[kMpiMaxDigits];
    MpMult(n, p, q, nDigits);
    MpModInv(qInv, q, p, nDigits);
    MpAssignDigit(one, 1, nDigits);
    MpSub(pMinus1, p, one, nDigits);
    MpSub(qMinus1, q, one, nDigits);
    MpMult(phi, pMinus1, qMinus1, nDigits);
    // The inverse exists because FindPrime accepted only primes whose predecessor has no factor in
    // common with e. For p = 11, q = 5 and e = 3, phi is 40 and d is 27, which gives dP = 27 mod
    // 10 = 7 and dQ = 27 mod 4 = 3.
    MpModInv(d, e, phi, nDigits);
    MpMod(dP, d, nDigits, pMinus1, nDigits);
    MpMod(dQ, d, nDigits, qMinus1, nDigits);

    publicKey->bits = privateKey->bits = bits;
    MpEncode(publicKey->modulus, kRsaMaxLen, n, nDigits);
    MpEncode(publicKey->exponent, kRsaMaxLen, e, nDigits);
    std::memcpy(privateKey->modulus, publicKey->modulus, kRsaMaxLen);
    std::memcpy(privateKey->publicExponent, publicKey->exponent, kRsaMaxLen);
    MpEncode(privateKey->exponent, kRsaMaxLen, d, nDigits);
    MpEncode(privateKey->prime[0], kRsaPrimeLen, p, nDigits);
    MpEncode(privateKey->prime[1], kRsaPrimeLen, q, nDigits);
    MpEncode(privateKey->primeExponent[0], kRsaPrimeLen, dP, nDigits);
    MpEncode(privateKey->primeExponent[1], kRsaPrimeLen, dQ, nDigits);
    MpEncode(privateKey->coefficient, kRsaPrimeLen, qInv, nDigits);

    MpDigit* secrets[] = {p, q, qInv, pMinus1, qMinus1, d, dP, dQ, start[0], start[1]};
    for (MpDigit* s : secrets) std::memset(s, 0, kMpiMaxDigits * sizeof(MpDigit));
    std::memset(phi, 0, sizeof phi);
    std::memset(startBytes, 0, sizeof startBytes);
    return true;
}
