// The XOR cipher: out[i] ^= (i + K) mod 256, then the bytes are laid along the anti-diagonals of an
// n x n grid (each from its lowest row up) and read back row by row, skipping empty cells.
#include "online_sdk/xor_cipher.h"

#include "online_sdk/wire_constants.h"

#include <cstring>

// The smallest n with n * n >= length.
static uint32_t GridSide(uint32_t length) {
    uint32_t n = 0;
    while (uint64_t(n) * n < length) n++;
    return n;
}

// Cell indexes (row * n + col) in the order the walk visits them, for the first length bytes.
static void WalkCells(uint32_t n, uint32_t length, uint32_t* cells) {
    int64_t row = 0, col = 0;
    for (uint32_t i = 0; i < length; i++) {
        if (col >= int64_t(n)) {
            col = row + 2;
            row = int64_t(n) - 1;
        } else if (row < 0) {
            row = col;
            col = 0;
        }
        cells[i] = uint32_t(row * n + col);
        row--;
        col++;
    }
}

static void ApplyMask(uint8_t* bytes, uint32_t length) {
    for (uint32_t i = 0; i < length; i++) bytes[i] ^= uint8_t((i + kXorMaskBase) & 0xFF);
}

// The transposition in either direction: forward moves walk order to row-major order.
static bool Transpose(uint8_t* bytes, uint32_t length, bool forward) {
    if (length < 2) return true;
    uint32_t n = GridSide(length);
    uint64_t cellCount = uint64_t(n) * n;
    uint32_t* walk = static_cast<uint32_t*>(ExtAlloc::Allocate(length * sizeof(uint32_t)));
    uint8_t* occupied = AllocBytes(cellCount);
    uint32_t* rank = static_cast<uint32_t*>(ExtAlloc::Allocate(cellCount * sizeof(uint32_t)));
    uint8_t* copy = AllocBytes(length);
    bool ok = walk && occupied && rank && copy;
    if (ok) {
        WalkCells(n, length, walk);
        std::memset(occupied, 0, cellCount);
        for (uint32_t i = 0; i < length; i++) occupied[walk[i]] = 1;
        uint32_t next = 0;
        for (uint64_t c = 0; c < cellCount; c++)
            if (occupied[c]) rank[c] = next++;
        std::memcpy(copy, bytes, length);
        for (uint32_t i = 0; i < length; i++) {
            if (forward)
                bytes[rank[walk[i]]] = copy[i];
            else
                bytes[i] = copy[rank[walk[i]]];
        }
    }
    ExtAlloc::Free(walk);
    ExtAlloc::Free(occupied);
    ExtAlloc::Free(rank);
    ExtAlloc::Free(copy);
    return ok;
}

bool CPWXor::Encrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const {
    if (!out || outLength != inLength) {
        outLength = inLength;
        return false;
    }
    if (inLength) std::memmove(out, in, inLength);
    ApplyMask(out, inLength);
    return Transpose(out, inLength, true);
}

bool CPWXor::Decrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const {
    if (!out || outLength != inLength) {
        outLength = inLength;
        return false;
    }
    if (inLength) std::memmove(out, in, inLength);
    if (!Transpose(out, inLength, false)) return false;
    ApplyMask(out, inLength);
    return true;
}
