// SHA-1 message digest, exactly FIPS 180-1: big-endian words, 0x80 padding, 64-bit big-endian count.
#include "online_sdk/sha1.h"

#include <cstring>

#include "online_sdk/hash_blocks.h"

// n must be 1 to 31, since a shift by 32 is undefined; the calls here use 1, 5 and 30.
static inline uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

SecureHashAlgorithm1::~SecureHashAlgorithm1() {
    std::memset(m_state, 0, sizeof m_state);
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void SecureHashAlgorithm1::Init() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    m_state[4] = 0xC3D2E1F0;
    m_bitCount = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void SecureHashAlgorithm1::Transform(const uint8_t block[64]) {
    uint32_t w[80];
    // Words are read high byte first whatever the machine's own order: 61 62 63 80 becomes
    // 0x61626380.
    for (int i = 0; i < 16; i++)
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16) |
               (uint32_t(block[4 * i + 2]) << 8) | block[4 * i + 3];
    for (int i = 16; i < 80; i++) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int i = 0; i < 80; i++) {
        uint32_t f, k;
        if (i < 20) {
            // Takes the bit of c where b is 1 and the bit of d where b is 0; rounds 40 to 59 take
            // the majority of b, c and d.
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        // Worked out before the shuffle below, because it needs the old a and e. The sum wraps at
        // 32 bits, as the algorithm requires.
        uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = next;
    }
    // Adding to the old state, not replacing it, makes the digest depend on every earlier block.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void SecureHashAlgorithm1::Update(const uint8_t* data, size_t length) {
    // Returns before data is used, so an empty message may come with a null pointer.
    if (length == 0) return;
    hash_blocks::Feed(m_buffer, m_bitCount, data, length, [this](const uint8_t* block) { Transform(block); });
}

void SecureHashAlgorithm1::Final(uint8_t digest[kSha1DigestSize]) {
    uint8_t count[8];
    // The count is saved before padding, because the padding also goes through Update and must not
    // count as message. For "abc" it is 24 bits, so the last byte is 0x18.
    for (int i = 0; i < 8; i++) count[i] = uint8_t(m_bitCount >> (56 - 8 * i));
    size_t padLength;
    // Padding ends 8 bytes short of a block, leaving room for the count: 3 message bytes take 53
    // of padding, then 8, making 64.
    const uint8_t* padding = hash_blocks::Padding(m_bitCount, &padLength);
    Update(padding, padLength);
    Update(count, 8);
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 4; j++) digest[4 * i + j] = uint8_t(m_state[i] >> (24 - 8 * j));
    // The state is now zero and not the starting constants, so another message needs Init first.
    std::memset(m_state, 0, sizeof m_state);
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_bitCount = 0;
}

void SecureHashAlgorithm1::Digest(const uint8_t* data, size_t length, uint8_t digest[kSha1DigestSize]) {
    SecureHashAlgorithm1 sha;
    sha.Update(data, length);
    sha.Final(digest);
}
