// Constants both ends of the service link must share.
#pragma once

#include <cstdint>

// The XOR cipher's mask base: byte i of a class 0 body is XORed with (i + PWXOR_MASK_BASE) mod 256
// before the transposition. Chosen once for this system; the stand-in servers use the same value.
constexpr uint8_t PWXOR_MASK_BASE = 0x5A;
