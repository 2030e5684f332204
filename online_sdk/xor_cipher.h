// The SDK's length-preserving scrambling cipher of class 0 bodies: a byte mask, then a diagonal
// transposition. It keeps no key and hides nothing from anyone who knows the method.
#pragma once

#include "online_sdk/ext_alloc.h"

#include <cstdint>

class CPWXor : public clExtalloc_Override_Baseclass {
public:
    bool SetKey(const uint8_t*, size_t) { return true; }
    void ClearKey() {}
    // The output size must equal the input length exactly; otherwise false with that length.
    bool Encrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const;
    bool Decrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t& outLength) const;
};
