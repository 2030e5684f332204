// The audio stream layer: wave streams through the mixer and the narration's wave files.
#include "shell/audio_stream.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dmusic/dmusic.h"
#include "platform/win32/path_map.h"

// Plays one wave stream at a time through the DirectMusic calls and builds or extends wave files
// on disk. The stream calls share a backend number, the current handle and a paused flag, and
// reach the mixer only while the mixer backend is chosen and the handle is the current one.
// Appending reads the format of the incoming data, checks it against the header already in the
// file, then rewrites that header and adds the samples at the end.
static int s_backend = AUDIO_BACKEND_MIXER;
static int s_stream = 0;      // the open stream's handle, 0 for none
static bool s_paused = false;
// There is only one stream, so one value serves for all: a stream opened after another gets the
// same handle.
static const int kStreamHandle = 1;

void SetAudioBackend(int backend) {
    s_backend = backend;
}

// ---- streams

int OpenWaveStream(LPCSTR path) {
    // The handle and the paused flag change only after playback has started, so a failed open
    // leaves them as they were.
    if (s_backend != AUDIO_BACKEND_MIXER || !DirectMusicStreamPlay(path)) return 0;
    s_stream = kStreamHandle;
    s_paused = false;
    return s_stream;
}

// Answers 1 even when the handle is not the current one and nothing was paused; callers cannot
// read success from it.
int PauseStream(int stream) {
    if (s_backend == AUDIO_BACKEND_MIXER && stream == s_stream && s_stream) {
        DirectMusicStreamPause(TRUE);
        s_paused = true;
    }
    return 1;
}

int ResumeStream(int stream) {
    if (s_backend == AUDIO_BACKEND_MIXER && stream == s_stream && s_stream) {
        DirectMusicStreamPause(FALSE);
        s_paused = false;
    }
    return 1;
}

DWORD GetStreamPosition(int stream) {
    // Handle 0 is tested on its own because s_stream is 0 too when nothing is open, and the two
    // would match.
    return s_backend == AUDIO_BACKEND_MIXER && stream && stream == s_stream ? DirectMusicStreamPosition() : 0;
}

int GetStreamState(int stream) {
    if (s_backend != AUDIO_BACKEND_MIXER || !stream || stream != s_stream) return STREAM_STATE_NONE;
    // The paused flag is asked before the mixer, so a paused stream is not reported as ended
    // whatever the mixer says about playing.
    if (s_paused) return STREAM_STATE_PAUSED;
    return DirectMusicStreamIsPlaying() ? STREAM_STATE_PLAYING : STREAM_STATE_ENDED;
}

int CloseStream(int stream) {
    if (!stream) return 0;
    if (s_backend == AUDIO_BACKEND_MIXER && stream == s_stream) {
        DirectMusicStreamStop();
        s_stream = 0;
        s_paused = false;
    }
    return 1;
}

int DecodeMp3Item(const void*, DWORD, LPCSTR) {
    return -1;
}

// ---- wave files

static void PutLe16(BYTE* p, WORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}
static void PutLe32(BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}
static DWORD Le32(const BYTE* p) {
    // Each byte is widened to DWORD before the shift; as an int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
static WORD Le16(const BYTE* p) {
    return (WORD)(p[0] | (p[1] << 8));
}

// Leaves the size fields at offsets 4 and 40 zero for the caller to fill in once the amount of
// data is known.
void BuildWaveHeader(BYTE* header, WORD formatTag, WORD channels, DWORD samplesPerSecond, WORD blockAlign) {
    memset(header, 0, WAVE_HEADER_SIZE);
    memcpy(header, "RIFF", 4);
    memcpy(header + 8, "WAVE", 4);
    memcpy(header + 12, "fmt ", 4);
    PutLe32(header + 16, formatTag == 1 ? 16 : 32);
    PutLe16(header + 20, formatTag);
    PutLe16(header + 22, channels);
    PutLe32(header + 24, samplesPerSecond);
    PutLe32(header + 28, samplesPerSecond * blockAlign);
    PutLe16(header + 32, blockAlign);
    // Bits per sample come from the block: 2 bytes and 1 channel give 16, 4 bytes and 2 channels
    // also 16. A channel count of 0 is taken as 1 to avoid dividing by zero.
    PutLe16(header + 34, (WORD)(blockAlign * 8 / (channels ? channels : 1)));
    memcpy(header + 36, "data", 4);
}

namespace {

// The sixteen bytes of a PCM format: tag, channels, rate, bytes a second, block, bits.
struct WaveFormat {
    BYTE bytes[16];
    bool operator==(const WaveFormat& o) const { return memcmp(bytes, o.bytes, 16) == 0; }
};

WaveFormat VoiceFormat() {
    BYTE header[WAVE_HEADER_SIZE];
    BuildWaveHeader(header, 1, 1, VOICE_SAMPLE_RATE, VOICE_BYTES_PER_SAMPLE);
    PutLe16(header + 34, 16);
    WaveFormat f;
    memcpy(f.bytes, header + 20, 16);
    return f;
}

// The format and the samples (their place in data) of a RIFF wave, walked chunk by chunk; false
// for a wave that is short, damaged or not PCM.
bool ParseRiff(const BYTE* data, DWORD size, WaveFormat* format, DWORD* samples, DWORD* length) {
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0) return false;
    bool haveFormat = false;
    DWORD at = 12;
    // The subtraction is unsigned and relies on at never passing size, which the check at the end
    // of the loop keeps true.
    while (size - at >= 8) {
        DWORD chunk = Le32(data + at + 4);
        if (chunk > size - at - 8) return false;
        if (memcmp(data + at, "fmt ", 4) == 0) {
            // Format tag 1 is PCM. A longer format chunk is accepted, but only its first 16 bytes
            // are kept.
            if (chunk < 16 || Le16(data + at + 8) != 1) return false;
            memcpy(format->bytes, data + at + 8, 16);
            haveFormat = true;
        } else if (memcmp(data + at, "data", 4) == 0) {
            if (!haveFormat) return false;
            *samples = at + 8;
            *length = chunk;
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes moves at by 8 + 5 + 1 = 14.
        at += 8 + chunk + (chunk & 1);
        if (at > size) return false;
    }
    return false;
}

} // namespace

DWORD AppendWaveFile(const void* data, DWORD size, LPCSTR path, DWORD offset, DWORD trim, BOOL create) {
    if (!data || size == 0 || !path) return 0;
    const BYTE* bytes = (const BYTE*)data;
    WaveFormat format;
    DWORD samples = 0, length = size;
    // Data that does not begin with "RIFF" is taken as bare samples in the voice format; data that
    // does must parse fully or nothing is written.
    bool riff = size >= 4 && memcmp(bytes, "RIFF", 4) == 0;
    if (riff) {
        if (!ParseRiff(bytes, size, &format, &samples, &length)) return 0;
    } else {
        format = VoiceFormat();
    }
    // Offset and trim come out of the samples; more than they hold is refused, never wrapped.
    if (offset > length || trim > length - offset) return 0;
    // With 1000 bytes of samples, an offset of 100 and a trim of 50, 850 bytes are appended,
    // starting at byte 100.
    DWORD appended = length - offset - trim;

    FILE* f = OpenStreamFile(path, create ? "w+b" : "r+b");
    // Opening with "r+b" needs an existing file, so the first append to a path creates it here.
    if (!f && !create) f = OpenStreamFile(path, "w+b");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    long existing = ftell(f);
    BYTE header[WAVE_HEADER_SIZE];
    DWORD dataSize = 0;
    bool ok = true;
    if (existing > 0) {
        // The file is one of ours: the canonical header, then the samples.
        ok = existing >= WAVE_HEADER_SIZE && fseek(f, 0, SEEK_SET) == 0 && fread(header, 1, WAVE_HEADER_SIZE, f) == WAVE_HEADER_SIZE &&
             memcmp(header, "RIFF", 4) == 0 && memcmp(header + 8, "WAVEfmt ", 8) == 0 && Le32(header + 16) == 16 &&
             memcmp(header + 36, "data", 4) == 0 && memcmp(header + 20, format.bytes, 16) == 0;
        dataSize = ok ? Le32(header + 40) : 0;
        // The length in the header must match the file exactly, so a file with anything after its
        // samples is refused. The second test keeps 36 plus the new data size within 32 bits.
        ok = ok && (long)(WAVE_HEADER_SIZE + dataSize) == existing && dataSize <= 0xFFFFFFFFu - 36 - appended;
    } else {
        // Only the fixed texts matter from this call; the ones are overwritten by the real format
        // on the next line.
        BuildWaveHeader(header, 1, 1, 1, 1);
        memcpy(header + 20, format.bytes, 16);
        PutLe32(header + 16, 16);
    }
    if (ok) {
        dataSize += appended;
        PutLe32(header + 40, dataSize);
        // The RIFF size counts everything after its own first 8 bytes: 850 bytes of samples give
        // 886.
        PutLe32(header + 4, 36 + dataSize);
        // The seek to the start is also what C requires between reading a stream and writing to
        // it. A file refused above is never written, so it stays as it was.
        ok = fseek(f, 0, SEEK_SET) == 0 && fwrite(header, 1, WAVE_HEADER_SIZE, f) == WAVE_HEADER_SIZE &&
             fseek(f, 0, SEEK_END) == 0 && (appended == 0 || fwrite(bytes + samples + offset, 1, appended, f) == appended);
    }
    // The result is the length of the whole file, not of the part appended; 0 stands for failure.
    long end = ok ? ftell(f) : 0;
    fclose(f);
    return ok ? (DWORD)end : 0;
}

DWORD AppendWaveData(const void* data, DWORD size, LPCSTR path) {
    return AppendWaveFile(data, size, path, 0, 0, FALSE);
}

void DeleteStreamFiles(LPCSTR folder) {
    char pattern[MAX_PATH];
    if (!folder || snprintf(pattern, sizeof pattern, "%s\\stream_*.wav", folder) >= (int)sizeof pattern) return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    // Names are collected first and deleted after the search is closed, so the folder does not
    // change under a running search.
    std::vector<std::string> names;
    do {
        if (found.cFileName[0] != '.') names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    for (const std::string& name : names) {
        char path[MAX_PATH];
        // A path that does not fit is skipped, because a cut one could name a different file.
        if (snprintf(path, sizeof path, "%s\\%s", folder, name.c_str()) < (int)sizeof path) DeleteFileA(path);
    }
}
