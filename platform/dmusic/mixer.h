// The sound layer's mixer: channels that each play one wave at a time (a wave played again on its
// channel replaces the one playing), resampled to the device's rate, each with its own gain, into
// one output device: SDL2 audio opened through the display's SDL thread, or the null device, which
// mixes as the platform clock advances and keeps what it mixed for the tests.
//
// Every start and stop is recorded (channel, file, repeats, volume) on either device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dmusic/wave.h"
#include "platform/win32/win32_types.h"

#define MIXER_CHANNEL_COUNT 8
#define MIXER_RATE 44100      // output frames per second, two channels
#define MIXER_REPEAT_ENDLESS 0xFFFFFFFFu
// What the null device keeps of its output for the tests: one minute.
#define MIXER_NULL_KEEP_FRAMES (60 * MIXER_RATE)

enum MixerEventKind {
    MIXER_START = 1,   // a wave started on its channel
    MIXER_STOP = 2,    // stopped by a call, or replaced by the next start
    MIXER_END = 3,     // played its last repeat to the end
    MIXER_VOLUME = 4,  // the channel's volume changed
};

struct MixerEvent {
    int kind;          // MixerEventKind
    int channel;
    std::string file;  // the wave's name as loaded
    DWORD repeats;     // repeats after the first play (MIXER_REPEAT_ENDLESS: endless)
    LONG volume;       // the channel's volume then, hundredths of a decibel
    DWORD tick;        // the platform clock's milliseconds
};

enum MixerDeviceKind {
    MIXER_DEVICE_NONE = 0,
    MIXER_DEVICE_NULL = 1,
    MIXER_DEVICE_SDL = 2,
};

// Opens the device the first time (a later call keeps it): the null device when wanted, under the
// tests (LEXADORE_TEST=1) or when SDL audio cannot be opened. Returns the device kind.
int MixerOpen(bool wantNull);
// Closes the device and silences every channel (the record stays).
void MixerClose();
int MixerDevice();

// Plays the wave on the channel, replacing what it played: repeats more times after the first.
void MixerPlay(int channel, std::shared_ptr<const CWave> wave, const std::string& file, DWORD repeats);
void MixerStop(int channel);
// The channel's volume in hundredths of a decibel (0 full, -10000 silent); gain 10^(volume/2000).
void MixerSetVolume(int channel, LONG volume);
LONG MixerVolume(int channel);
void MixerPause(int channel, bool paused);
bool MixerIsPlaying(int channel);
// Milliseconds of the current wave played so far (repeats counted), 0 when nothing plays.
DWORD MixerPosition(int channel);
// The gain of a volume in hundredths of a decibel.
double MixerGain(LONG volume);

// Mixes frames into out (two int16 per frame); the SDL device's callback.
void MixerRender(int16_t* out, int frames);

// ---- the record (both devices) and the null device's output

// The null device mixes up to the platform clock's present first.
std::vector<MixerEvent> MixerEvents();
void MixerClearRecord();
// The null device's output since the record was last cleared (at most MIXER_NULL_KEEP_FRAMES
// frames, two int16 a frame), mixed up to the clock's present.
std::vector<int16_t> MixerNullOutput();
