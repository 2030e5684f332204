// The definitions file of the French dictionary: its scrambling and its look-up buffer.
#pragma once

#include <cstddef>
#include <cstdint>

// The definitions text is stored scrambled: byte i is combined by exclusive or with a key that
// starts at kDefinitionKeyStart and grows by kDefinitionKeyStep after each byte, modulo 256.
constexpr uint8_t kDefinitionKeyStart = 0xA7;
constexpr uint8_t kDefinitionKeyStep = 0x3D;
// A key or a definition, with its terminating zero, fits in this many bytes.
constexpr int kDefinitionBufferSize = 512;

// Scrambles or unscrambles (the same operation) n bytes in place.
void ScrambleDefinitionText(uint8_t* bytes, size_t n);
