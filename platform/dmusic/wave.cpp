// Wave files read chunk by chunk.
#include "platform/dmusic/wave.h"

#include <cstdio>
#include <cstring>

// Turns the bytes of a RIFF WAVE file into 16-bit interleaved samples. The file reader loads
// everything into memory and hands it to the byte parser, which walks the chunks, keeps the format
// it meets and converts the first data chunk after it. Numbers are put together byte by byte, so
// neither alignment nor the host's byte order matters. The caller's wave is written only on
// success.
static uint32_t Le32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
static uint16_t Le16(const uint8_t* p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}

// The sub-format GUID of PCM in the extensible format, after its first two bytes (1, 0).
static const uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool ReadWave(const uint8_t* bytes, size_t size, CWave* wave, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // The size test comes first, so the two comparisons never read past a short buffer.
    if (!bytes || size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    // The RIFF size may exceed what is there only by a pad byte; it may be less (trailing junk).
    uint64_t riffEnd = (uint64_t)Le32(bytes + 4) + 8;
    if (riffEnd > size + 1) return fail("the RIFF chunk reaches past the file");
    size_t end = riffEnd < size ? (size_t)riffEnd : size;
    bool haveFormat = false;
    int bits = 0;
    CWave w;
    size_t at = 12;
    // Holds room for a chunk header, which also keeps the subtraction in the length check below
    // from going under zero.
    while (at + 8 <= end) {
        const uint8_t* chunk = bytes + at;
        uint32_t length = Le32(chunk + 4);
        if (length > end - at - 8) return fail("a chunk reaches past the file");
        const uint8_t* body = chunk + 8;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return fail("the format chunk is too short");
            uint16_t tag = Le16(body);
            if (tag == 0xFFFE) {
                // The sub-format starts at byte 24: its first two bytes are read as the number 1,
                // the other 14 compared with the tail, hence the 40 bytes needed.
                if (length < 40 || Le16(body + 24) != 1 || memcmp(body + 26, kPcmGuidTail, 14) != 0)
                    return fail("not PCM samples");
            } else if (tag != 1) {
                return fail("not PCM samples");
            }
            w.channels = Le16(body + 2);
            // A rate too large for int turns negative here and fails the minimum check below.
            w.rate = (int)Le32(body + 4);
            uint16_t align = Le16(body + 12);
            bits = Le16(body + 14);
            if (w.channels < 1 || w.channels > 2) return fail("only mono and stereo are played");
            if (bits != 8 && bits != 16) return fail("only 8 and 16-bit samples are played");
            if (w.rate < WAVE_MIN_RATE || w.rate > WAVE_MAX_RATE) return fail("unplayable sample rate");
            // For 16-bit stereo the block must be 2 * 16 / 8 = 4 bytes.
            if (align != w.channels * bits / 8) return fail("the block size does not match the format");
            haveFormat = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("the samples come before their format");
            // The format checks leave bits at 8 or 16, so this never divides by zero. Incomplete
            // samples and frames are dropped: 7 bytes of 16-bit stereo hold 3 samples, cut to 2,
            // one frame.
            size_t count = length / (size_t)(bits / 8);
            count -= count % (size_t)w.channels;
            w.samples.resize(count);
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            for (size_t i = 0; i < count; ++i)
                w.samples[i] = bits == 16 ? (int16_t)Le16(body + 2 * i) : (int16_t)((body[i] - 128) << 8);
            *wave = std::move(w);
            return true;
        }
        // Chunks start on even offsets: a body of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + (size_t)length + (length & 1);
    }
    return fail(haveFormat ? "no samples" : "no format chunk");
}

bool ReadWaveFile(const std::string& hostPath, CWave* wave, std::string* error) {
    FILE* f = fopen(hostPath.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot open " + hostPath;
        return false;
    }
    std::vector<uint8_t> bytes;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    long length = ok ? ftell(f) : -1;
    // The size limit is checked before memory is taken for the file.
    ok = ok && length >= 0 && (unsigned long)length <= WAVE_MAX_FILE && fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize((size_t)length);
        // An empty file skips the read and is refused by ReadWave as too short.
        ok = length == 0 || fread(bytes.data(), 1, (size_t)length, f) == (size_t)length;
    }
    fclose(f);
    if (!ok) {
        if (error) *error = "cannot read " + hostPath;
        return false;
    }
    return ReadWave(bytes.data(), bytes.size(), wave, error);
}
