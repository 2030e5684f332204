// Wave files: the PCM RIFF files the sound layer plays, read chunk by chunk and checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define WAVE_MAX_FILE (64u << 20)
#define WAVE_MIN_RATE 4000
#define WAVE_MAX_RATE 192000

// A decoded sound: 16-bit samples, channels interleaved.
struct CWave {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels ? samples.size() / (size_t)channels : 0; }
    // Length in milliseconds, rounded down.
    uint64_t Milliseconds() const { return rate ? (uint64_t)Frames() * 1000 / (uint64_t)rate : 0; }
};

// Reads a RIFF "WAVE" file: a "fmt " chunk of PCM (format 1, or the extensible format with the
// PCM sub-format) of 1 or 2 channels, 8 or 16 bits, before a "data" chunk; other chunks are
// skipped (odd sizes padded). A chunk reaching past the file, a missing or unsupported format, a
// data chunk before the format or a block size that does not match refuses the file: false with
// the reason in error.
bool ReadWave(const uint8_t* bytes, size_t size, CWave* wave, std::string* error);
// The same for a file (an operating-system path).
bool ReadWaveFile(const std::string& hostPath, CWave* wave, std::string* error);
