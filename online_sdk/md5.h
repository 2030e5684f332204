// MD5 message digest, exactly RFC 1321.
#pragma once

#include "online_sdk/ext_alloc.h"

#include <cstddef>
#include <cstdint>

constexpr int kMd5DigestSize = 16;

class MD5 : public clExtalloc_Override_Baseclass {
public:
    MD5() { Init(); }
    ~MD5() override;
    void Init();
    // Ignored once Final has run, until the next Init.
    void Update(const uint8_t* data, size_t length);
    void Final(uint8_t digest[kMd5DigestSize]);

    // One whole digest of a buffer.
    static void Digest(const uint8_t* data, size_t length, uint8_t digest[kMd5DigestSize]);

private:
    void Transform(const uint8_t block[64]);

    uint32_t m_state[4];
    uint64_t m_bitCount;
    uint8_t m_buffer[64];
    uint8_t m_digest[kMd5DigestSize];
    uint8_t m_finished;
};
