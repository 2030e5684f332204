// The Blowfish cipher: the published 16-round algorithm with the service's byte order and framing.
#include "online_sdk/blowfish.h"

#include <cstring>

static uint32_t GetLittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

static void PutLittleEndian32(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

CBlowFish::CBlowFish() {
    std::memcpy(m_p, s_initialP, sizeof m_p);
    std::memcpy(m_s, s_initialS, sizeof m_s);
}

CBlowFish::~CBlowFish() {
    ClearKey();
}

// Each byte of x indexes its own box, the top byte box 0. The additions must wrap modulo 2^32,
// which uint32_t gives.
uint32_t CBlowFish::F(uint32_t x) const {
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

// Swapping the halves after each round lets one loop body serve both. The rounds use m_p[0] to
// m_p[15]; the last two entries are mixed in after the loop.
void CBlowFish::EncryptHalves(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < kBlowfishRounds; i++) {
        l ^= m_p[i];
        r ^= F(l);
        uint32_t t = l;
        l = r;
        r = t;
    }
    // undo the last swap
    uint32_t t = l;
    l = r;
    r = t;
    r ^= m_p[kBlowfishRounds];
    l ^= m_p[kBlowfishRounds + 1];
    left = l;
    right = r;
}

// The same steps with m_p taken from 17 down to 0. F is never inverted: a second XOR with the same
// value takes it out again.
void CBlowFish::DecryptHalves(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = kBlowfishRounds + 1; i > 1; i--) {
        l ^= m_p[i];
        r ^= F(l);
        uint32_t t = l;
        l = r;
        r = t;
    }
    uint32_t t = l;
    l = r;
    r = t;
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}

void CBlowFish::EncryptBlock(uint8_t block[kBlowfishBlockSize]) const {
    uint32_t left = GetLittleEndian32(block), right = GetLittleEndian32(block + 4);
    EncryptHalves(left, right);
    PutLittleEndian32(block, left);
    PutLittleEndian32(block + 4, right);
}

void CBlowFish::DecryptBlock(uint8_t block[kBlowfishBlockSize]) const {
    uint32_t left = GetLittleEndian32(block), right = GetLittleEndian32(block + 4);
    DecryptHalves(left, right);
    PutLittleEndian32(block, left);
    PutLittleEndian32(block + 4, right);
}

bool CBlowFish::SetKey(const uint8_t* key, size_t length) {
    if (!key || length == 0) return false;
    // The boxes must go back to the published ones, or the schedule would run on those of the
    // previous key; m_p is rewritten whole by the loop below.
    std::memcpy(m_s, s_initialS, sizeof m_s);
    size_t k = 0;
    for (int j = 0; j < kBlowfishRounds + 2; j++) {
        // Key bytes are packed most significant first, unlike the block halves, and start over at
        // the key's end: a 5-byte key gives bytes 0 1 2 3, then 4 0 1 2.
        uint32_t w = 0;
        for (int b = 0; b < 4; b++) {
            w = (w << 8) | key[k];
            k = (k + 1) % length;
        }
        m_p[j] = s_initialP[j] ^ w;
    }
    // Each result is the next input and goes into the tables at once, so later passes run on
    // partly replaced tables. The order, m_p first and then boxes 0 to 3, is part of the cipher.
    uint32_t left = 0, right = 0;
    for (int j = 0; j < kBlowfishRounds + 2; j += 2) {
        EncryptHalves(left, right);
        m_p[j] = left;
        m_p[j + 1] = right;
    }
    for (int box = 0; box < 4; box++)
        for (int j = 0; j < 256; j += 2) {
            EncryptHalves(left, right);
            m_s[box][j] = left;
            m_s[box][j + 1] = right;
        }
    return true;
}

void CBlowFish::ClearKey() {
    std::memset(m_p, 0, sizeof m_p);
    std::memset(m_s, 0, sizeof m_s);
}

bool CBlowFish::Encrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const {
    if (inLength > kBlowfishMaxPlaintext) {
        outLength = 0;
        return false;
    }
    uint32_t padded = (inLength + 7) / 8 * 8;
    uint32_t needed = padded + kBlowfishTrailerSize;
    if (!out || outLength < needed) {
        outLength = needed;
        return false;
    }
    // At least one byte is requested, so a null result means a failed allocation and not an empty
    // plaintext. Working on a copy lets out be the same buffer as in.
    uint8_t* work = AllocBytes(padded ? padded : 1);
    if (!work) return false;
    std::memset(work, 0, padded);
    if (inLength) std::memcpy(work, in, inLength);
    for (uint32_t i = 0; i < padded; i += kBlowfishBlockSize) EncryptBlock(work + i);
    if (padded) std::memcpy(out, work, padded);
    // The length before padding, so that Decrypt can drop the added zeros; the limit checked at
    // the top makes it fit 16 bits.
    out[padded] = uint8_t(inLength);
    out[padded + 1] = uint8_t(inLength >> 8);
    ExtAlloc::Free(work);
    outLength = needed;
    return true;
}

bool CBlowFish::Decrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const {
    if (!in || inLength < kBlowfishTrailerSize) {
        outLength = 0;
        return false;
    }
    uint32_t blockPart = inLength - kBlowfishTrailerSize;
    uint32_t plain = uint32_t(in[blockPart]) | (uint32_t(in[blockPart + 1]) << 8);
    // The declared length may not pass the block part, because that many bytes are copied from the
    // work buffer below. For 18 input bytes the block part is 16, so 9 passes and 17 is refused.
    if (blockPart % kBlowfishBlockSize != 0 || plain > blockPart) {
        outLength = 0;
        return false;
    }
    if (!out || outLength < plain) {
        outLength = plain;
        return false;
    }
    uint8_t* work = AllocBytes(blockPart ? blockPart : 1);
    if (!work) return false;
    if (blockPart) std::memcpy(work, in, blockPart);
    for (uint32_t i = 0; i < blockPart; i += kBlowfishBlockSize) DecryptBlock(work + i);
    if (plain) std::memcpy(out, work, plain);
    // The buffer holds the whole plaintext, so it is zeroed before it goes back to the allocator.
    std::memset(work, 0, blockPart);
    ExtAlloc::Free(work);
    outLength = plain;
    return true;
}
