// The 64-byte block buffering and the length padding that MD5 and SHA-1 share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hash_blocks {

// Adds length bytes to the bit count and the block buffer, running transform on every full block.
template <class Transform>
void Feed(uint8_t (&buffer)[64], uint64_t& bitCount, const uint8_t* data, size_t length,
          Transform transform) {
    size_t used = size_t((bitCount >> 3) & 63);
    bitCount += uint64_t(length) << 3;
    size_t room = 64 - used;
    size_t i = 0;
    if (length >= room) {
        std::memcpy(buffer + used, data, room);
        transform(buffer);
        for (i = room; i + 63 < length; i += 64) transform(data + i);
        used = 0;
    }
    std::memcpy(buffer + used, data + i, length - i);
}

// The padding (0x80, then zeros) that brings the message to 56 bytes modulo 64, before its length.
inline const uint8_t* Padding(uint64_t bitCount, size_t* length) {
    static const uint8_t padding[64] = {0x80};
    size_t used = size_t((bitCount >> 3) & 63);
    *length = used < 56 ? 56 - used : 120 - used;
    return padding;
}

} // namespace hash_blocks
