// SHA-1 message digest, exactly FIPS 180-1.
#pragma once

#include "online_sdk/ext_alloc.h"

#include <cstddef>
#include <cstdint>

constexpr int kSha1DigestSize = 20;

class SecureHashAlgorithm1 : public clExtalloc_Override_Baseclass {
public:
    SecureHashAlgorithm1() { Init(); }
    ~SecureHashAlgorithm1() override;
    void Init();
    void Update(const uint8_t* data, size_t length);
    // Writes the digest and wipes the chaining state; Init starts again.
    void Final(uint8_t digest[kSha1DigestSize]);

    static void Digest(const uint8_t* data, size_t length, uint8_t digest[kSha1DigestSize]);

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[5];
    uint64_t m_bitCount;
    uint8_t m_buffer[64];
};
