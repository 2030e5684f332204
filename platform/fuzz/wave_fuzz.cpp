// Fuzz target: the sound layer's wave reader refuses or reads any bytes, and what it reads holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dmusic/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWave wave;
    std::string error;
    if (ReadWave(data, size, &wave, &error)) {
        if (wave.channels < 1 || wave.channels > 2 || wave.rate < WAVE_MIN_RATE || wave.rate > WAVE_MAX_RATE) __builtin_trap();
        if (wave.samples.size() % (size_t)wave.channels != 0 || wave.samples.size() > size) __builtin_trap();
    }
    return 0;
}
