// MD5 message digest, exactly RFC 1321: little-endian words, 0x80 padding, 64-bit bit count.
#include "online_sdk/md5.h"

#include <cstring>

#include "online_sdk/hash_blocks.h"

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value. The entries of
// kShifts run from 4 to 23.
static inline uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Per-step shift amounts and the sine table constants of the four rounds.
static const int kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

static const uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

MD5::~MD5() {
    std::memset(m_state, 0, sizeof m_state);
    std::memset(m_buffer, 0, sizeof m_buffer);
}

// Clearing m_finished is what lets a used object take input again. The constructor calls this too,
// so a new object needs no separate Init.
void MD5::Init() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_bitCount = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_digest, 0, sizeof m_digest);
    m_finished = 0;
}

void MD5::Transform(const uint8_t block[64]) {
    uint32_t x[16];
    // The words are put together byte by byte, so the result does not depend on the host's byte
    // order: 01 02 03 04 becomes 0x04030201.
    for (int i = 0; i < 16; i++)
        x[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) |
               (uint32_t(block[4 * i + 2]) << 16) | (uint32_t(block[4 * i + 3]) << 24);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; i++) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // The factors 5, 3 and 7 are odd, so each round reads all 16 words once in its own
            // order. Round two starts with words 1, 6, 11 (81, 86 and 91 modulo 16).
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The sums are meant to wrap at 32 bits. The new value is worked out before the four
        // variables move along, because it needs their old contents.
        uint32_t next = b + RotateLeft(a + f + kSines[i] + x[g], kShifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The result is added to the old state, not stored over it, which chains each block to those
    // before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::Update(const uint8_t* data, size_t length) {
    if (m_finished || length == 0) return;
    hash_blocks::Feed(m_buffer, m_bitCount, data, length, [this](const uint8_t* block) { Transform(block); });
}

void MD5::Final(uint8_t digest[kMd5DigestSize]) {
    if (!m_finished) {
        uint8_t count[8];
        // The count is saved before the padding goes in, because the padding passes through Update
        // as well and must not be counted. For "abc" it is 24, lowest byte first.
        for (int i = 0; i < 8; i++) count[i] = uint8_t(m_bitCount >> (8 * i));
        size_t padLength;
        const uint8_t* padding = hash_blocks::Padding(m_bitCount, &padLength);
        // Padding ends 8 bytes short of a block, so the count completes the last one: for "abc", 3
        // + 53 + 8 = 64.
        Update(padding, padLength);
        Update(count, 8);
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) m_digest[4 * i + j] = uint8_t(m_state[i] >> (8 * j));
        // Set only after both Updates, which would otherwise be ignored. A later Final skips this
        // block and returns the stored digest again.
        m_finished = 1;
        std::memset(m_buffer, 0, sizeof m_buffer);
    }
    std::memcpy(digest, m_digest, kMd5DigestSize);
}

void MD5::Digest(const uint8_t* data, size_t length, uint8_t digest[kMd5DigestSize]) {
    MD5 md5;
    md5.Update(data, length);
    md5.Final(digest);
}
