/*
 * These tests check RSA key generation, the random pool and the four encrypt and decrypt calls
 * against libcrypto, reached through the oracle helpers. Generate draws a key pair from a seeded
 * pool, OracleKey hands the same numbers to libcrypto, and RecordsFrom goes the other way. One
 * side then encrypts or signs and the other reads the result back. Hand-built blocks, records and
 * pools cover the refusals, and several of those tests also check that a refused call leaves its
 * output untouched. Oracle keys are raw pointers that a test releases with OracleFreeKey.
 */
#include "online_sdk/rsa.h"

#include "online_sdk/rsa_oracle_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A pool seeded from a fixed text, so each test's keys are reproducible.
RandomPool SeededPool(RSA& rsa, uint32_t tag) {
    RandomPool pool;
    rsa.RandomInit(&pool);
    std::vector<uint8_t> seed(kRsaRandomSeedBytes);
    // The generator's output for a given tag is fixed, so equal tags give equal seeds and
    // different tags separate the tests from one another.
    std::mt19937 random(tag);
    for (uint8_t& b : seed) b = uint8_t(random());
    rsa.RandomUpdate(&pool, seed.data(), uint32_t(seed.size()));
    return pool;
}

Bytes Field(const uint8_t* bytes, size_t length) {
    return Bytes(bytes, bytes + length);
}

// The oracle key holding the same numbers as our private record.
void* OracleKey(const RSAPrivateKey& key) {
    // The fields are passed at full width, leading zeros included. OracleGetParts gives numbers
    // back without that padding, which is why later checks can compare the exponent with the
    // single byte 3.
    return OracleKeyFromParts(
        OracleKeyParts{Field(key.modulus, kRsaMaxLen), Field(key.publicExponent, kRsaMaxLen),
                       Field(key.exponent, kRsaMaxLen), Field(key.prime[0], kRsaPrimeLen),
                       Field(key.prime[1], kRsaPrimeLen), Field(key.primeExponent[0], kRsaPrimeLen),
                       Field(key.primeExponent[1], kRsaPrimeLen), Field(key.coefficient, kRsaPrimeLen)});
}

// A big-endian number right-aligned into a field.
void Place(const Bytes& number, uint8_t* field, size_t length) {
    std::memset(field, 0, length);
    // The number must not be longer than the field, or the start position would fall before it.
    // For example, the three bytes 01 00 01 in a 128-byte field land at offsets 125 to 127, after
    // 125 zeros.
    std::memcpy(field + length - number.size(), number.data(), number.size());
}

// Our records from an oracle key.
void RecordsFrom(void* oracle, RSAPublicKey& publicKey, RSAPrivateKey& privateKey) {
    OracleKeyParts parts = OracleGetParts(oracle);
    // The bit count is taken from the modulus itself, so the records agree with the number they
    // hold.
    publicKey.bits = privateKey.bits = uint32_t(OracleBits(parts.n));
    Place(parts.n, publicKey.modulus, kRsaMaxLen);
    Place(parts.e, publicKey.exponent, kRsaMaxLen);
    std::memcpy(privateKey.modulus, publicKey.modulus, kRsaMaxLen);
    std::memcpy(privateKey.publicExponent, publicKey.exponent, kRsaMaxLen);
    Place(parts.d, privateKey.exponent, kRsaMaxLen);
    Place(parts.p, privateKey.prime[0], kRsaPrimeLen);
    Place(parts.q, privateKey.prime[1], kRsaPrimeLen);
    Place(parts.dp, privateKey.primeExponent[0], kRsaPrimeLen);
    Place(parts.dq, privateKey.primeExponent[1], kRsaPrimeLen);
    Place(parts.qinv, privateKey.coefficient, kRsaPrimeLen);
}

struct KeyPair {
    RSAPublicKey publicKey;
    RSAPrivateKey privateKey;
};

// With useF4 zero the public exponent is 3, otherwise 65537. A failed generation is reported with
// EXPECT because the ASSERT macros cannot be used in a function that returns a value; the caller
// then goes on with a pair whose contents mean nothing.
KeyPair Generate(uint32_t bits, uint32_t useF4, uint32_t tag) {
    RSA rsa;
    RandomPool pool = SeededPool(rsa, tag);
    RSAKeySpec spec{bits, useF4};
    KeyPair pair;
    EXPECT_TRUE(rsa.GenerateKeyPair(&pair.publicKey, &pair.privateKey, &spec, &pool));
    return pair;
}

TEST(RSA, GeneratedPairIsAValidKey) {
    KeyPair pair = Generate(512, 0, 1);
    EXPECT_EQ(pair.publicKey.bits, 512u);
    void* reference = OracleKey(pair.privateKey);
    EXPECT_TRUE(OracleCheckKey(reference));
    OracleKeyParts parts = OracleGetParts(reference);
    // Two primes of 256 bits with both top bits set are each at least 0.75 * 2^256. Their product
    // is at least 0.5625 * 2^512, above 2^511, so the modulus has exactly 512 bits and never 511.
    EXPECT_EQ(OracleBits(parts.p), 256);
    EXPECT_EQ(OracleBits(parts.q), 256);
    EXPECT_GE(parts.p[0], 0xC0); // both top bits set
    EXPECT_GE(parts.q[0], 0xC0);
    // Vectors compare byte by byte from the front, which matches numeric order here because both
    // primes fill 32 bytes. The larger prime comes first in the private record.
    EXPECT_GT(parts.p, parts.q);
    EXPECT_EQ(parts.e, Bytes{3});
    EXPECT_TRUE(OracleIsPrime(parts.p));
    EXPECT_TRUE(OracleIsPrime(parts.q));
    OracleFreeKey(reference);
}

TEST(RSA, KeySizesAndExponentChoice) {
    // 508 and 1024 are the smallest and largest sizes accepted, as the refusals of 507 and 1025
    // below show. 777 is a size that is neither even nor a whole number of bytes.
    for (uint32_t bits : {508u, 1024u, 777u}) {
        KeyPair pair = Generate(bits, 1, bits);
        void* reference = OracleKey(pair.privateKey);
        EXPECT_TRUE(OracleCheckKey(reference)) << bits;
        OracleKeyParts parts = OracleGetParts(reference);
        EXPECT_EQ(OracleBits(parts.n), int(bits));
        EXPECT_EQ(parts.e, (Bytes{0x01, 0x00, 0x01}));
        OracleFreeKey(reference);
    }
    RSA rsa;
    for (uint32_t bits : {0u, 507u, 1025u, 4096u}) {
        RandomPool pool = SeededPool(rsa, 3);
        RSAKeySpec spec{bits, 0};
        KeyPair pair;
        // The fill pattern shows whether a refused size wrote to the record: bits must still read
        // as four 0xAB bytes.
        std::memset(&pair, 0xAB, sizeof pair);
        EXPECT_FALSE(rsa.GenerateKeyPair(&pair.publicKey, &pair.privateKey, &spec, &pool)) << bits;
        EXPECT_EQ(pair.publicKey.bits, 0xABABABABu);
    }
}

TEST(RSA, SameSeedGivesTheSameKeysAndAnUnseededPoolFails) {
    KeyPair a = Generate(512, 0, 77), b = Generate(512, 0, 77), c = Generate(512, 0, 78);
    // The comparison covers the whole of both records, so the unused leading bytes of a 512-bit
    // key must also come out the same each time.
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    EXPECT_NE(0, std::memcmp(&a, &c, sizeof a));
    RSA rsa;
    RandomPool pool;
    // RandomInit alone adds no seed, so key generation has to fail and leave the pattern in the
    // record.
    rsa.RandomInit(&pool);
    RSAKeySpec spec{512, 0};
    KeyPair pair;
    std::memset(&pair, 0xCD, sizeof pair);
    EXPECT_FALSE(rsa.GenerateKeyPair(&pair.publicKey, &pair.privateKey, &spec, &pool));
    EXPECT_EQ(pair.privateKey.bits, 0xCDCDCDCDu);
}

TEST(RSA, PoolSeedingAndDrawing) {
    RSA rsa;
    RandomPool pool;
    rsa.RandomInit(&pool);
    uint8_t data[300] = {0};
    // Seeding is counted by length and not by content: 100 zero bytes lower the need from 256 to
    // 156, and until it reaches zero even a draw of one byte fails.
    rsa.RandomUpdate(&pool, data, 100);
    uint32_t needed = 0;
    rsa.GetRandomBytesNeeded(&needed, &pool);
    EXPECT_EQ(needed, 156u);
    uint8_t out[48];
    EXPECT_FALSE(RandomPoolDraw(&pool, out, 1));
    // 300 bytes are more than the 156 still needed; the count must stop at zero and not wrap.
    rsa.RandomUpdate(&pool, data, 300);
    rsa.GetRandomBytesNeeded(&needed, &pool);
    EXPECT_EQ(needed, 0u);

    // From state 00..00 FF the blocks are MD5 of that state, then of all zeros (the FF byte
    // wrapped and stopped the step), then of all 01 (zero bytes carry the step on).
    std::memset(pool.state, 0, 16);
    pool.state[15] = 0xFF;
    // Dropping leftover output makes the next draw hash the state set above.
    pool.outputAvailable = 0;
    // The draws are split off the 16-byte block boundary. The first 20 bytes use block one and 4
    // bytes of block two; the next 28 use the other 12 and all of block three, leaving nothing
    // available.
    ASSERT_TRUE(RandomPoolDraw(&pool, out, 20));
    ASSERT_TRUE(RandomPoolDraw(&pool, out + 20, 28));
    uint8_t state[16] = {0};
    state[15] = 0xFF;
    Bytes expected = OracleMd5(state, 16);
    state[15] = 0;
    Bytes second = OracleMd5(state, 16);
    std::memset(state, 1, 16);
    Bytes third = OracleMd5(state, 16);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), third.begin(), third.end());
    EXPECT_EQ(Bytes(out, out + 48), expected);
    EXPECT_EQ(pool.outputAvailable, 0u);
    rsa.RandomFinal(&pool);
    rsa.GetRandomBytesNeeded(&needed, &pool);
    // The needed count stays at zero after RandomFinal, so it does not tell a finished pool from a
    // seeded one.
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(pool.state[15], 0);
}

TEST(RSA, OurCiphertextsDecryptWithLibcryptoAndTheirsWithOurs) {
    std::mt19937 random(2);
    for (uint32_t bits : {512u, 1024u}) {
        KeyPair pair;
        void* reference;
        // The 512-bit round uses a key of our own with exponent 3, the 1024-bit round a libcrypto
        // key with exponent 65537, so both key sources and both exponents are covered.
        if (bits == 512) {
            pair = Generate(512, 0, 9);
            reference = OracleKey(pair.privateKey);
        } else {
            reference = OracleGenerateKey(1024, 65537);
            ASSERT_NE(reference, nullptr);
            RecordsFrom(reference, pair.publicKey, pair.privateKey);
        }
        RSA rsa;
        RandomPool pool = SeededPool(rsa, bits);
        uint32_t k = bits / 8;
        // Type 2 padding costs at least 11 bytes: 00 02, eight padding bytes and a 00 separator.
        // With k = 64 the longest message is 53 bytes. Lengths start at zero and grow by random
        // steps of 1 to 7.
        for (uint32_t length = 0; length + 11 <= k; length += 1 + random() % 7) {
            Bytes message(length), cipher(k), plain(k);
            for (uint8_t& b : message) b = uint8_t(random());
            // outLength carries the buffer size in and the written length out, so it is set again
            // before each call.
            uint32_t outLength = k;
            ASSERT_TRUE(
                rsa.PublicEncrypt(message.data(), length, cipher.data(), &outLength, &pair.publicKey, &pool));
            EXPECT_EQ(outLength, k);
            ASSERT_EQ(OraclePrivateDecrypt(reference, cipher, plain, ORACLE_PKCS1), int(length))
                << bits << " " << length;
            EXPECT_EQ(plain, message);

            ASSERT_EQ(OraclePublicEncrypt(reference, message, cipher, ORACLE_PKCS1), int(k));
            // The oracle's decryption cut plain to the message length, so it is grown back to the
            // k bytes that outLength promises.
            plain.assign(k, 0);
            outLength = k;
            ASSERT_TRUE(rsa.PrivateDecrypt(cipher.data(), k, plain.data(), &outLength, &pair.privateKey));
            plain.resize(outLength);
            EXPECT_EQ(plain, message);
        }
        OracleFreeKey(reference);
    }
}

// Type 1 signatures both ways, from the empty message (its separator is the block's last byte)
// to the longest that keeps eight bytes of padding.
TEST(RSA, SignaturesOfEveryLengthReadBackBothWays) {
    KeyPair pair = Generate(512, 0, 13);
    void* reference = OracleKey(pair.privateKey);
    RSA rsa;
    const uint32_t k = 64;
    // In a 64-byte block, 53 message bytes leave 64 - 3 - 53 = 8 padding bytes, the minimum. The
    // empty message leaves 61 and puts the separator at index 63.
    for (uint32_t length : {0u, 1u, 2u, 31u, 52u, 53u}) {
        Bytes message(length), signature(k), block(k), recovered;
        for (uint32_t i = 0; i < length; i++) message[i] = uint8_t(7 * i + 1);
        uint32_t outLength = k;
        ASSERT_TRUE(
            rsa.PrivateEncrypt(message.data(), length, signature.data(), &outLength, &pair.privateKey));
        EXPECT_EQ(OraclePublicDecrypt(reference, signature, recovered, ORACLE_PKCS1), int(length)) << length;
        EXPECT_EQ(recovered, message) << length;

        ASSERT_EQ(OraclePrivateEncrypt(reference, message, signature, ORACLE_PKCS1), int(k)) << length;
        outLength = k;
        ASSERT_TRUE(rsa.PublicDecrypt(signature.data(), k, block.data(), &outLength, &pair.publicKey))
            << length;
        EXPECT_EQ(Bytes(block.begin(), block.begin() + outLength), message) << length;
    }
    // a block whose padding is shorter than eight bytes is still refused, the empty message too
    Bytes shortPad(k, 0x5A);
    shortPad[0] = 0;
    shortPad[1] = 2;
    // Padding runs from index 2 to 8. The shortest valid padding would put the separator at index
    // 10.
    shortPad[9] = 0; // seven padding bytes
    Bytes cipher, plain(k);
    // Encrypting without padding lets the hand-built block reach our decryption exactly as
    // written. Its leading zero byte keeps it below the modulus.
    ASSERT_EQ(OraclePublicEncrypt(reference, shortPad, cipher, ORACLE_NO_PADDING), int(k));
    uint32_t outLength = k;
    EXPECT_FALSE(rsa.PrivateDecrypt(cipher.data(), k, plain.data(), &outLength, &pair.privateKey));
    // No zero follows the type byte here, so the search for a separator has to end at the block's
    // last byte and fail.
    Bytes noSeparator(k, 0x5A);
    noSeparator[0] = 0;
    noSeparator[1] = 2;
    ASSERT_EQ(OraclePublicEncrypt(reference, noSeparator, cipher, ORACLE_NO_PADDING), int(k));
    outLength = k;
    EXPECT_FALSE(rsa.PrivateDecrypt(cipher.data(), k, plain.data(), &outLength, &pair.privateKey));
    OracleFreeKey(reference);
}

TEST(RSA, SizeRulesAndPadding) {
    KeyPair pair = Generate(512, 0, 11);
    void* reference = OracleKey(pair.privateKey);
    RSA rsa;
    RandomPool pool = SeededPool(rsa, 12);
    Bytes message(54, 0x11), out(64), block(64);
    uint32_t outLength = 64;
    // 53 bytes are the most a 64-byte modulus can carry; 54 would leave only seven padding bytes.
    EXPECT_TRUE(rsa.PublicEncrypt(message.data(), 53, out.data(), &outLength, &pair.publicKey, &pool));
    outLength = 64;
    EXPECT_FALSE(rsa.PublicEncrypt(message.data(), 54, out.data(), &outLength, &pair.publicKey, &pool));
    // A buffer size other than the modulus length is refused, and the call writes the right
    // length, 64, back to outLength.
    outLength = 65;
    EXPECT_FALSE(rsa.PublicEncrypt(message.data(), 10, out.data(), &outLength, &pair.publicKey, &pool));
    EXPECT_EQ(outLength, 64u);
    outLength = 64;
    Bytes longer(65, 1);
    EXPECT_FALSE(rsa.PrivateDecrypt(longer.data(), 65, block.data(), &outLength, &pair.privateKey));

    // two encryptions of one message: the padding differs, and never holds a zero byte
    Bytes first(64), second(64), firstBlock, secondBlock;
    outLength = 64;
    ASSERT_TRUE(rsa.PublicEncrypt(message.data(), 20, first.data(), &outLength, &pair.publicKey, &pool));
    outLength = 64;
    ASSERT_TRUE(rsa.PublicEncrypt(message.data(), 20, second.data(), &outLength, &pair.publicKey, &pool));
    ASSERT_EQ(OraclePrivateDecrypt(reference, first, firstBlock, ORACLE_NO_PADDING), 64);
    ASSERT_EQ(OraclePrivateDecrypt(reference, second, secondBlock, ORACLE_NO_PADDING), 64);
    EXPECT_EQ(firstBlock[0], 0);
    EXPECT_EQ(firstBlock[1], 2);
    // The 20-byte message and its separator fill the last 21 bytes, so the padding is at indexes 2
    // to 42 and the separator at 43. A zero within the padding would be taken for the separator
    // and lengthen the message.
    for (int i = 2; i < 64 - 21; i++) EXPECT_NE(firstBlock[i], 0) << i;
    EXPECT_EQ(firstBlock[64 - 21], 0);
    EXPECT_NE(Bytes(firstBlock.begin(), firstBlock.begin() + 43),
              Bytes(secondBlock.begin(), secondBlock.begin() + 43));

    // a type 1 block is refused by the private decryption
    Bytes typeOne(64, 0xFF), cipher;
    // Apart from its type byte this block is well formed, with 38 padding bytes and a separator at
    // index 40, so the type alone causes the refusal.
    typeOne[0] = 0;
    typeOne[1] = 1;
    typeOne[40] = 0;
    ASSERT_EQ(OraclePublicEncrypt(reference, typeOne, cipher, ORACLE_NO_PADDING), 64);
    outLength = 64;
    EXPECT_FALSE(rsa.PrivateDecrypt(cipher.data(), 64, block.data(), &outLength, &pair.privateKey));

    // our type 1 signature block reads back through libcrypto and through our public decryption
    outLength = 64;
    ASSERT_TRUE(rsa.PrivateEncrypt(message.data(), 23, out.data(), &outLength, &pair.privateKey));
    Bytes recovered;
    EXPECT_EQ(OraclePublicDecrypt(reference, out, recovered, ORACLE_PKCS1), 23);
    outLength = 64;
    ASSERT_TRUE(rsa.PublicDecrypt(out.data(), 64, block.data(), &outLength, &pair.publicKey));
    EXPECT_EQ(outLength, 23u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 23), Bytes(message.begin(), message.begin() + 23));

    // an input not below the modulus is refused
    Bytes huge(64, 0xFF);
    outLength = 64;
    EXPECT_FALSE(rsa.PrivateDecrypt(huge.data(), 64, block.data(), &outLength, &pair.privateKey));
    OracleFreeKey(reference);
}

TEST(RSA, PeerKeyRecordsAreCheckedBeforeUse) {
    KeyPair pair = Generate(512, 0, 21);
    uint8_t good[kRsaPublicKeySize];
    WriteRSAPublicKey(pair.publicKey, good);
    // The record is 260 bytes: the bit count in four bytes, lowest first, then the modulus at 4
    // and the exponent at 132, both big-endian in 128 bytes. 512 is 0x0200, hence 00 02.
    EXPECT_EQ(good[0], 0x00);
    EXPECT_EQ(good[1], 0x02);
    EXPECT_EQ(good[4], 0x00); // 512-bit modulus right-aligned in 128 bytes
    EXPECT_EQ(good[259], 0x03);
    RSAPublicKey read;
    ASSERT_TRUE(ReadRSAPublicKey(good, sizeof good, read));
    EXPECT_EQ(0, std::memcmp(&read, &pair.publicKey, sizeof read));

    // One way to damage a good record: the length it is resized to, and an edit made after the
    // resize, which must stay within that length.
    struct Case {
        const char* what;
        size_t length;
        void (*spoil)(uint8_t*);
    };
    // Bit counts are edited in their low bytes: 507 is 0x01FB, written FB 01, and 1025 is 0x0401,
    // written 01 04. Offsets 131 and 259 are the lowest bytes of the modulus and the exponent.
    const Case cases[] = {
        {"short record", 259, [](uint8_t*) {}},
        {"long record", 261, [](uint8_t*) {}},
        {"507 bits", 260, [](uint8_t* r) { r[0] = 0xFB, r[1] = 0x01; }},
        {"1025 bits", 260, [](uint8_t* r) { r[0] = 0x01, r[1] = 0x04; }},
        {"huge bit count", 260, [](uint8_t* r) { r[3] = 0x80; }},
        {"bit count larger than the modulus", 260, [](uint8_t* r) { r[0] = 0x00, r[1] = 0x04; }},
        {"even modulus", 260, [](uint8_t* r) { r[131] &= 0xFE; }},
        {"exponent 1", 260, [](uint8_t* r) { r[259] = 1; }},
        {"exponent 0", 260, [](uint8_t* r) { r[259] = 0; }},
        {"exponent above the modulus", 260, [](uint8_t* r) { std::memset(r + 132, 0xFF, 128); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(good, good + sizeof good);
        bytes.resize(c.length, 0);
        c.spoil(bytes.data());
        // Starting from the good key lets the comparison below show that a refused record changes
        // nothing in the output.
        RSAPublicKey key = pair.publicKey;
        EXPECT_FALSE(ReadRSAPublicKey(bytes.data(), bytes.size(), key)) << c.what;
        EXPECT_EQ(0, std::memcmp(&key, &pair.publicKey, sizeof key)) << c.what;
    }

    // a record that skipped the reader is still refused by the operation itself
    RSA rsa;
    RandomPool pool = SeededPool(rsa, 22);
    RSAPublicKey hostile = pair.publicKey;
    // Only the bit count is changed; it stands for about 268 million bytes, while the modulus
    // field holds 128.
    hostile.bits = 0x7FFFFFFF;
    uint8_t in[16] = {1}, out[128];
    uint32_t outLength = sizeof out;
    EXPECT_FALSE(rsa.PublicEncrypt(in, sizeof in, out, &outLength, &hostile, &pool));
}

} // namespace
