// The mixer: channels of resampled waves, the SDL and null devices, and the record.
#include "platform/dmusic/mixer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/display/display.h"
#include "platform/win32/clock.h"

namespace {

// Mixes up to eight looping waves into 16-bit stereo and logs what happens to each channel. All
// state sits in one shared object guarded by one mutex; the helpers ending in Locked expect the
// caller to hold it. With SDL, the audio callback pulls frames and so moves the channels on. With
// the null device nothing pulls, so most public calls first catch up with the platform clock and
// only then read or change a channel. A channel plays while it holds a wave; dropping the wave is
// what ends it.
struct CChannel {
    std::shared_ptr<const CWave> wave;
    std::string file;
    DWORD repeats = 0;
    DWORD played = 0;      // plays finished
    double position = 0;   // frame of the wave
    bool paused = false;
    // Belongs to the channel, not the wave: MixerPlay carries it over to the next wave, and
    // MixerClose puts it back to 0.
    LONG volume = 0;
};

struct CMixer {
    std::mutex lock;
    int device = MIXER_DEVICE_NONE;
    CChannel channels[MIXER_CHANNEL_COUNT];
    std::vector<MixerEvent> events;
    std::vector<int16_t> nullOutput;
    bool keepOutput = false; // the null device keeps its output (under the tests)
    DWORD nullTick = 0;     // the clock when the null device last mixed
    uint64_t nullRemainder = 0; // frames owed below a millisecond, in 1/1000 frames
};

// The object is allocated once and never deleted, so an audio callback that still runs while the
// process exits finds a live mutex and live channels.
CMixer& Mixer() {
    static auto* mixer = new CMixer;
    return *mixer;
}

bool ValidChannel(int channel) {
    return channel >= 0 && channel < MIXER_CHANNEL_COUNT;
}

// The record keeps the latest events only.
const size_t kMaxEvents = 65536;

// Copies file, repeats and volume out of the channel as it is now, so call it before the channel
// is overwritten and after a new value is set.
void Record(CMixer& m, int kind, int channel) {
    const CChannel& c = m.channels[channel];
    // Dropping the older half at once leaves 32768 events and makes the costly shift of the vector
    // rare, instead of one shift per event when full.
    if (m.events.size() >= kMaxEvents) m.events.erase(m.events.begin(), m.events.begin() + kMaxEvents / 2);
    m.events.push_back({kind, channel, c.file, c.repeats, c.volume, GetTickCount()});
}

// Mixes frames with the lock held; records the waves that end.
void RenderLocked(CMixer& m, int16_t* out, int frames) {
    std::vector<float> mix((size_t)frames * 2, 0.0f);
    for (int ch = 0; ch < MIXER_CHANNEL_COUNT; ++ch) {
        CChannel& c = m.channels[ch];
        if (!c.wave || c.paused) continue;
        const CWave& w = *c.wave;
        size_t length = w.Frames();
        // Wave frames per output frame: a 22050 Hz wave steps by 0.5, so output frame 3 falls at
        // position 1.5, halfway between wave frames 1 and 2.
        double step = (double)w.rate / MIXER_RATE;
        float gain = (float)MixerGain(c.volume);
        for (int f = 0; f < frames && c.wave; ++f) {
            // The end is tested before a frame is read, so a wave whose last frame fills the block
            // still counts as playing until the next call.
            if (length == 0 || c.position >= (double)length) {
                c.position = 0;
                // With repeats 1 the first end makes played 1, which is not above 1, and the wave
                // restarts; the second makes it 2 and ends it. An endless wave skips the
                // increment, so its count stays 0. An empty wave ends at once, since it has no
                // frame to read.
                if (length == 0 || (c.repeats != MIXER_REPEAT_ENDLESS && ++c.played > c.repeats)) {
                    Record(m, MIXER_END, ch);
                    c.wave.reset();
                    // Leave at once: w refers to the wave just released, which may be gone if the
                    // channel was its last owner.
                    break;
                }
            }
            size_t i = (size_t)c.position;
            double t = c.position - (double)i;
            // The last frame is blended with itself, which keeps the read inside the samples; the
            // start of a repeat is not blended in.
            size_t next = i + 1 < length ? i + 1 : i;
            for (int k = 0; k < 2; ++k) {
                // A mono wave feeds its one channel to both output sides.
                int src = w.channels == 2 ? k : 0;
                double a = w.samples[i * w.channels + src], b = w.samples[next * w.channels + src];
                mix[(size_t)f * 2 + k] += (float)(a + (b - a) * t) * gain;
            }
            c.position += step;
        }
    }
    for (size_t i = 0; i < mix.size(); ++i) {
        // Several loud channels can add up past 16 bits, so the sum is limited before it is
        // converted; it would otherwise wrap into noise.
        float v = mix[i];
        out[i] = (int16_t)(v > 32767.0f ? 32767 : v < -32768.0f ? -32768 : (int)std::lrint(v));
    }
}

// Moves the channels on by frames without mixing, as a null device that keeps nothing does.
void AdvanceLocked(CMixer& m, uint64_t frames) {
    for (int ch = 0; ch < MIXER_CHANNEL_COUNT; ++ch) {
        CChannel& c = m.channels[ch];
        if (!c.wave || c.paused) continue;
        double length = (double)c.wave->Frames();
        double total = c.position + (double)frames * c.wave->rate / MIXER_RATE;
        // Whole plays finished in the jump. A 1000-frame wave at 44100 Hz, at position 500 and
        // moved on by 2600 frames, reaches 3100: 3 plays and a new position of 100. With repeats 2
        // that is one play too many and the wave ends; with repeats 3 it goes on.
        uint64_t plays = length > 0 ? (uint64_t)(total / length) : 1;
        if (c.repeats != MIXER_REPEAT_ENDLESS && (uint64_t)c.played + plays > c.repeats) {
            Record(m, MIXER_END, ch);
            c.wave.reset();
            continue;
        }
        if (c.repeats != MIXER_REPEAT_ENDLESS) c.played += (DWORD)plays;
        c.position = total - (double)plays * length;
    }
}

// The null device mixes the frames the clock has moved on by since it last mixed.
void CatchUpLocked(CMixer& m) {
    if (m.device != MIXER_DEVICE_NULL) return;
    DWORD now = GetTickCount();
    // Unsigned subtraction gives the right interval even when the tick count has wrapped past
    // zero.
    DWORD elapsed = now - m.nullTick;
    m.nullTick = now;
    // Counted in thousandths of a frame so that short steps lose nothing: 1 ms owes 44100, which
    // is 44 frames and a remainder of 100, and ten such steps give exactly 441 frames.
    uint64_t owed = (uint64_t)elapsed * MIXER_RATE + m.nullRemainder;
    uint64_t frames = owed / 1000;
    m.nullRemainder = owed % 1000;
    // Only what the kept output has room for is mixed; a longer jump of the clock moves the
    // channels on without mixing.
    uint64_t room = m.keepOutput ? (uint64_t)MIXER_NULL_KEEP_FRAMES - m.nullOutput.size() / 2 : 0;
    // With no output kept, room is 0, so all the frames go to AdvanceLocked and the loop below
    // does not run.
    uint64_t beyond = frames > room ? frames - room : 0;
    frames -= beyond;
    const uint64_t kBlock = 4096;
    std::vector<int16_t> block(kBlock * 2);
    while (frames > 0) {
        // Past what is kept, the channels only move on (a clock driven far ahead costs no mixing).
        if (m.nullOutput.size() >= (size_t)MIXER_NULL_KEEP_FRAMES * 2) {
            AdvanceLocked(m, frames);
            return;
        }
        int n = (int)(frames < kBlock ? frames : kBlock);
        RenderLocked(m, block.data(), n);
        frames -= (uint64_t)n;
        size_t room = (size_t)MIXER_NULL_KEEP_FRAMES * 2 - m.nullOutput.size();
        size_t keep = (size_t)n * 2 < room ? (size_t)n * 2 : room;
        m.nullOutput.insert(m.nullOutput.end(), block.begin(), block.begin() + (long)keep);
    }
    if (beyond) AdvanceLocked(m, beyond);
}

void SdlCallback(void*, int16_t* out, int frames) {
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    RenderLocked(m, out, frames);
}

} // namespace

double MixerGain(LONG volume) {
    // 0 gives 1.0, -2000 gives 0.1 and -10000 gives 0.00001, too little for a 16-bit sample to
    // show.
    return std::pow(10.0, (double)volume / 2000.0);
}

int MixerOpen(bool wantNull) {
    CMixer& m = Mixer();
    {
        std::lock_guard<std::mutex> hold(m.lock);
        if (m.device != MIXER_DEVICE_NONE) return m.device;
    }
    const char* test = std::getenv("LEXADORE_TEST");
    bool null = wantNull || (test && std::strcmp(test, "1") == 0);
    int device = MIXER_DEVICE_NULL;
    // The mutex is not held here because SdlCallback takes it, and the callback may start as soon
    // as the device is open.
    if (!null && DisplayOpenAudio(MIXER_RATE, 2, SdlCallback, nullptr)) device = MIXER_DEVICE_SDL;
    std::lock_guard<std::mutex> hold(m.lock);
    m.device = device;
    m.keepOutput = test && std::strcmp(test, "1") == 0;
    // Counting starts now, so time that passed before the device opened is not owed as frames.
    m.nullTick = GetTickCount();
    m.nullRemainder = 0;
    return device;
}

void MixerClose() {
    CMixer& m = Mixer();
    int device;
    {
        std::lock_guard<std::mutex> hold(m.lock);
        // Must come before the device is set to none, after which catching up does nothing and
        // waves that ended by now would miss their end event.
        CatchUpLocked(m);
        device = m.device;
        m.device = MIXER_DEVICE_NONE;
        for (CChannel& c : m.channels) c = CChannel{};
    }
    // Done after the lock is released: a callback waiting for the mutex could otherwise block a
    // close that waits for the callback.
    if (device == MIXER_DEVICE_SDL) DisplayCloseAudio();
}

int MixerDevice() {
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    return m.device;
}

void MixerPlay(int channel, std::shared_ptr<const CWave> wave, const std::string& file, DWORD repeats) {
    if (!ValidChannel(channel) || !wave) return;
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    CatchUpLocked(m);
    CChannel& c = m.channels[channel];
    // Recorded while the channel still holds the old file and repeats.
    if (c.wave) Record(m, MIXER_STOP, channel);
    LONG volume = c.volume;
    // Clears position, finished plays and pause, so a new wave starts from its beginning even on a
    // paused channel.
    c = CChannel{};
    c.volume = volume;
    c.wave = std::move(wave);
    c.file = file;
    c.repeats = repeats;
    Record(m, MIXER_START, channel);
}

void MixerStop(int channel) {
    if (!ValidChannel(channel)) return;
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    CatchUpLocked(m);
    CChannel& c = m.channels[channel];
    if (!c.wave) return;
    Record(m, MIXER_STOP, channel);
    c.wave.reset();
    c.paused = false;
}

void MixerSetVolume(int channel, LONG volume) {
    if (!ValidChannel(channel)) return;
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    // Frames up to now are mixed at the old volume first; the new one applies from this moment on.
    CatchUpLocked(m);
    m.channels[channel].volume = volume;
    Record(m, MIXER_VOLUME, channel);
}

LONG MixerVolume(int channel) {
    if (!ValidChannel(channel)) return 0;
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    return m.channels[channel].volume;
}

void MixerPause(int channel, bool paused) {
    if (!ValidChannel(channel)) return;
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    // Time before the call is played, or skipped if the channel was paused, under the old state.
    CatchUpLocked(m);
    m.channels[channel].paused = paused;
}

bool MixerIsPlaying(int channel) {
    if (!ValidChannel(channel)) return false;
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    CatchUpLocked(m);
    return m.channels[channel].wave != nullptr;
}

DWORD MixerPosition(int channel) {
    if (!ValidChannel(channel)) return 0;
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    CatchUpLocked(m);
    const CChannel& c = m.channels[channel];
    if (!c.wave || c.wave->rate == 0) return 0;
    // Finished plays count in full: for a one-second wave at 22050 Hz, 2 plays and position 11025
    // make 55125 frames, or 2500 ms.
    double frames = (double)c.played * (double)c.wave->Frames() + c.position;
    return (DWORD)(frames * 1000.0 / c.wave->rate);
}

void MixerRender(int16_t* out, int frames) {
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    // Moves the channels on by the frames asked for, whatever the clock says.
    RenderLocked(m, out, frames);
}

std::vector<MixerEvent> MixerEvents() {
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    CatchUpLocked(m);
    return m.events;
}

void MixerClearRecord() {
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    // Events and output due before this call are produced first, so they are cleared too and do
    // not turn up in the next record.
    CatchUpLocked(m);
    m.events.clear();
    m.nullOutput.clear();
}

std::vector<int16_t> MixerNullOutput() {
    CMixer& m = Mixer();
    std::lock_guard<std::mutex> hold(m.lock);
    CatchUpLocked(m);
    return m.nullOutput;
}
