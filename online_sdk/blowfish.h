// The Blowfish cipher in the service's form: little-endian block halves, ECB over the zero-padded
// plaintext, then the plaintext length as a 16-bit little-endian trailer.
#pragma once

#include "online_sdk/ext_alloc.h"

#include <cstddef>
#include <cstdint>

constexpr int kBlowfishRounds = 16;
constexpr int kBlowfishBlockSize = 8;
constexpr int kBlowfishTrailerSize = 2;
constexpr int kBlowfishMaxPlaintext = 65535;
constexpr int kBlowfishMaxKeyUsed = 72; // key bytes beyond these have no effect

class CBlowFish : public clExtalloc_Override_Baseclass {
public:
    CBlowFish();
    ~CBlowFish() override;
    // Runs the key schedule; a key of length 0 is refused (false, the tables stay as they were).
    bool SetKey(const uint8_t* key, size_t length);
    // Zeroes the working tables; nothing meaningful is enciphered until the next SetKey.
    void ClearKey();
    // Size protocol: a missing or too small output gives false with the needed size in outLength;
    // a plaintext over 65535 bytes gives false with outLength 0.
    bool Encrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const;
    // Refuses (false, outLength 0) a ciphertext shorter than the trailer, one whose block part is not
    // whole blocks, and one whose trailer declares more bytes than the block part holds.
    bool Decrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const;

    // One 8-byte block in place, halves read and written little-endian.
    void EncryptBlock(uint8_t block[kBlowfishBlockSize]) const;
    void DecryptBlock(uint8_t block[kBlowfishBlockSize]) const;

    static uint32_t EncryptedSize(uint32_t plainLength) { return (plainLength + 7) / 8 * 8 + 2; }

    static const uint32_t s_initialP[kBlowfishRounds + 2];
    static const uint32_t s_initialS[4][256];

private:
    uint32_t F(uint32_t x) const;
    void EncryptHalves(uint32_t& left, uint32_t& right) const;
    void DecryptHalves(uint32_t& left, uint32_t& right) const;

    uint32_t m_p[kBlowfishRounds + 2];
    uint32_t m_s[4][256];
};
