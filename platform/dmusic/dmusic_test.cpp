// The sound layer: wave files against sox's and Python's, the mixer's record and output on the
// null device under the driven clock, and the loader and performances over it.
#include "platform/dmusic/dmusic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/display/test_programs.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"

namespace fs = std::filesystem;

namespace {

// Appends the low n bytes of v, lowest first: 0x1234 with n = 2 gives 34 12.
void PutLe(std::vector<uint8_t>* b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b->push_back((uint8_t)(v >> (8 * i)));
}

// A canonical wave file of constant samples.
std::vector<uint8_t> Wave(int rate, int channels, int bits, size_t frames, int value) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    uint32_t data = (uint32_t)(frames * channels * bits / 8);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    PutLe(&b, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) b.push_back((uint8_t)c);
    PutLe(&b, 16, 4);
    PutLe(&b, 1, 2);
    PutLe(&b, (uint32_t)channels, 2);
    PutLe(&b, (uint32_t)rate, 4);
    PutLe(&b, (uint32_t)(rate * channels * bits / 8), 4);
    PutLe(&b, (uint32_t)(channels * bits / 8), 2);
    PutLe(&b, (uint32_t)bits, 2);
    for (char c : std::string("data")) b.push_back((uint8_t)c);
    PutLe(&b, data, 4);
    // A negative 16-bit value is sign-extended, but PutLe keeps its low two bytes, which are the
    // sample's two's complement form. 8-bit values are written as they are, unsigned.
    for (size_t i = 0; i < frames * channels; ++i) PutLe(&b, bits == 16 ? (uint32_t)(int16_t)value : (uint32_t)value, bits / 8);
    return b;
}

// Each test gets its own folder, a clock that moves by ClockAdvance, and the null device with an
// empty record, so event counts and sample positions can be checked exactly.
class SoundLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(LEXADORE_BINARY_DIR) / "test_dmusic" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left behind.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ClockSetManual(TRUE);
        MixerOpen(true);
        MixerClearRecord();
    }
    void TearDown() override {
        for (int c = 0; c < MIXER_CHANNEL_COUNT; ++c) MixerStop(c);
        // Cleared after the stops, because stopping a playing channel adds a MIXER_STOP event to
        // the record.
        MixerClearRecord();
        ClockSetManual(FALSE);
        fs::remove_all(m_dir);
    }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return p.string();
    }
    // A mono wave built in memory; with every sample equal, the mixed output shows which wave
    // plays and at what gain without regard to resampling.
    std::shared_ptr<const CWave> Constant(int rate, size_t frames, int value) {
        auto w = std::make_shared<CWave>();
        w->rate = rate;
        w->channels = 1;
        w->samples.assign(frames, (int16_t)value);
        return w;
    }
    fs::path m_dir;
};

// ---- wave files

TEST_F(SoundLayerTest, WaveFilesMadeBySoxAndPythonReadWithTheirFrameCounts) {
    std::string soxFile = (m_dir / "sox.wav").string();
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "8000", "-c", "2", "-b", "16", soxFile, "synth", "0.25", "sine", "440"}), 0);
    std::string pyFile = (m_dir / "py.wav").string();
    ASSERT_EQ(RunProgram({"python3", "-c",
                   "import wave,sys\nw=wave.open(sys.argv[1],'wb')\nw.setnchannels(1)\nw.setsampwidth(1)\n"
                   "w.setframerate(11025)\nw.writeframes(bytes([200])*1234)\nw.close()",
                   pyFile}),
              0);
    CWave w;
    std::string error;
    ASSERT_TRUE(ReadWaveFile(soxFile, &w, &error)) << error;
    EXPECT_EQ(w.rate, 8000);
    EXPECT_EQ(w.channels, 2);
    // 0.25 s at 8000 frames a second is 2000 frames; a frame counts once whatever its channels.
    EXPECT_EQ(w.Frames(), 2000u);
    EXPECT_EQ(w.Milliseconds(), 250u);
    ASSERT_TRUE(ReadWaveFile(pyFile, &w, &error)) << error;
    EXPECT_EQ(w.rate, 11025);
    EXPECT_EQ(w.Frames(), 1234u);
    // 8-bit samples are unsigned around 128 and widen to 16 bits: 200 becomes 72 x 256 = 18432.
    EXPECT_EQ(w.samples[0], (200 - 128) << 8);
}

TEST_F(SoundLayerTest, DamagedWaveFilesAreRefused) {
    // The header takes 44 bytes and the samples 20. The offsets in the cases below count from the
    // start of this file, so they depend on the layout Wave writes.
    const std::vector<uint8_t> good = Wave(22050, 1, 16, 10, 5);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"not RIFF", 0, 'X'},          {"not WAVE", 8, 'X'},           {"format not PCM", 20, 3},
        {"three channels", 22, 3},      {"rate too low", 24, 0x10},     {"block size", 32, 3},
        {"12-bit samples", 34, 12},     {"data past the end", 41, 0x7F}, {"format chunk huge", 17, 0x7F},
    };
    CWave w;
    std::string error;
    ASSERT_TRUE(ReadWave(good.data(), good.size(), &w, &error)) << error;
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        b[c.at] = c.value;
        // The rate fills bytes 24 to 27. Changing the lowest alone would turn 22050 into 22032, so
        // the other three are zeroed to leave 16.
        if (std::strcmp(c.what, "rate too low") == 0) b[25] = b[26] = b[27] = 0;
        EXPECT_FALSE(ReadWave(b.data(), b.size(), &w, &error)) << c.what;
    }
    // 30 bytes end inside the format chunk, whose content runs from 20 to 35.
    std::vector<uint8_t> shortFile(good.begin(), good.begin() + 30);
    EXPECT_FALSE(ReadWave(shortFile.data(), shortFile.size(), &w, &error));
    // Samples before their format, and a file of other chunks only.
    std::vector<uint8_t> swapped(good.begin(), good.begin() + 12);
    // Bytes 36 onward are the data chunk and 12 to 35 the format chunk, here joined in reverse
    // order after the RIFF header.
    swapped.insert(swapped.end(), good.begin() + 36, good.end());
    swapped.insert(swapped.end(), good.begin() + 12, good.begin() + 36);
    EXPECT_FALSE(ReadWave(swapped.data(), swapped.size(), &w, &error));
    EXPECT_FALSE(ReadWave(nullptr, 0, &w, &error));
}

TEST_F(SoundLayerTest, ChunksBeforeTheSamplesAreSkipped) {
    std::vector<uint8_t> b = Wave(22050, 1, 16, 4, 77);
    // A "LIST" chunk of odd length (padded) between the format and the samples.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the format chunk ends. The list's length says 3 while it occupies 4
    // bytes, so a reader that ignores the padding would look for the next chunk one byte early.
    b.insert(b.begin() + 36, list.begin(), list.end());
    // The RIFF size has to grow with the inserted 12 bytes: the file is now 64 bytes long and the
    // field says 56.
    uint32_t riff = (uint32_t)b.size() - 8;
    memcpy(&b[4], &riff, 4);
    CWave w;
    std::string error;
    ASSERT_TRUE(ReadWave(b.data(), b.size(), &w, &error)) << error;
    ASSERT_EQ(w.Frames(), 4u);
    EXPECT_EQ(w.samples[3], 77);
}

// ---- the mixer on the null device

TEST_F(SoundLayerTest, VolumeIsHundredthsOfADecibel) {
    // Gain is 10 to the power of volume / 2000: -2500 gives 10^-1.25, about 0.0562.
    EXPECT_NEAR(MixerGain(-2500), 0.0562, 0.0001);
    EXPECT_DOUBLE_EQ(MixerGain(0), 1.0);
    EXPECT_NEAR(MixerGain(-5000), 0.00316, 0.00001);
    // The output follows: a constant wave at -2500 mixes to 10000 x 0.0562.
    MixerSetVolume(0, -2500);
    MixerPlay(0, Constant(22050, 22050, 10000), "dc.wav", 0);
    ClockAdvance(100);
    std::vector<int16_t> out = MixerNullOutput();
    // 100 ms is a tenth of MIXER_RATE in frames, with two interleaved samples to a frame.
    ASSERT_EQ(out.size(), 2u * MIXER_RATE / 10);
    EXPECT_NEAR(out[1000], 562, 1);
    // TearDown does not reset volumes, so this puts channel 0 back to full for later tests.
    MixerSetVolume(0, 0);
}

TEST_F(SoundLayerTest, APlayReplacesWhatTheChannelPlays) {
    MixerPlay(1, Constant(22050, 22050, 1000), "first.wav", 0);
    ClockAdvance(10);
    MixerPlay(1, Constant(22050, 22050, 3000), "second.wav", 0);
    ClockAdvance(10);
    std::vector<MixerEvent> events = MixerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, MIXER_START);
    EXPECT_EQ(events[0].file, "first.wav");
    EXPECT_EQ(events[1].kind, MIXER_STOP);
    EXPECT_EQ(events[1].file, "first.wav");
    EXPECT_EQ(events[2].kind, MIXER_START);
    EXPECT_EQ(events[2].file, "second.wav");
    std::vector<int16_t> out = MixerNullOutput();
    ASSERT_GE(out.size(), 2u * 882);
    // Output is stereo, so frame n starts at index 2n. Each 10 ms step gives 441 frames: frame 100
    // lies in the first wave and frame 800 in the second.
    EXPECT_EQ(out[2 * 100], 1000);  // 10 ms into the first
    EXPECT_EQ(out[2 * 800], 3000);  // after the replacement
}

TEST_F(SoundLayerTest, RepeatsPlayOneMoreTimeAndChannelsMix) {
    // 100 ms waves: two repeats end after 300 ms; the endless one on another channel goes on.
    MixerPlay(2, Constant(22050, 2205, 100), "thrice.wav", 2);
    MixerPlay(3, Constant(22050, 2205, 50), "loop.wav", MIXER_REPEAT_ENDLESS);
    ClockAdvance(250);
    EXPECT_TRUE(MixerIsPlaying(2));
    EXPECT_EQ(MixerPosition(2), 250u);
    ClockAdvance(60);
    // 310 ms have passed, beyond the three plays of 100 ms.
    EXPECT_FALSE(MixerIsPlaying(2));
    ClockAdvance(5000);
    EXPECT_TRUE(MixerIsPlaying(3));
    std::vector<MixerEvent> events = MixerEvents();
    // Two starts and one end: the endless wave adds no event when it loops, even after more than 5
    // seconds.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].kind, MIXER_END);
    EXPECT_EQ(events[2].file, "thrice.wav");
    EXPECT_EQ(events[0].repeats, 2u);
    EXPECT_EQ(events[1].repeats, MIXER_REPEAT_ENDLESS);
    std::vector<int16_t> out = MixerNullOutput();
    // Frame 4410 opens the second pass of both waves, so the sum 100 + 50 also shows that they
    // restart without a gap.
    EXPECT_EQ(out[2 * 4410], 150);              // both at 100 ms
    EXPECT_EQ(out[2 * (MIXER_RATE / 2)], 50);   // the endless one alone at 500 ms
}

// ---- the loader and performances

TEST_F(SoundLayerTest, LoaderReadsByNameFromItsFolder) {
    Put("beep.wav", Wave(22050, 1, 16, 441, 1200));
    Put("broken.wav", {'R', 'I', 'F', 'F'});
    IDirectMusicLoader8* loader = nullptr;
    ASSERT_EQ(DirectMusicCreateLoader(&loader), S_OK);
    ASSERT_EQ(loader->SetSearchDirectory(Cp1252ToWide(HostPathToWindows(m_dir.string())).c_str(), FALSE), S_OK);
    IDirectMusicSegment8* segment = nullptr;
    // The upper-case name must find beep.wav, as Windows names ignore case.
    ASSERT_EQ(loader->LoadObjectFromFile(u"BEEP.WAV", &segment), S_OK);
    EXPECT_EQ(segment->Wave()->Frames(), 441u);
    segment->Release();
    // The segment before this one was released above; the failing loads set the pointer to null,
    // so they leave nothing to release.
    EXPECT_EQ(loader->LoadObjectFromFile(u"none.wav", &segment), DMUS_E_LOADER_FAILEDOPEN);
    EXPECT_EQ(loader->LoadObjectFromFile(u"broken.wav", &segment), DMUS_E_LOADER_FORMATNOTSUPPORTED);
    // MAX_PATH characters is one more than the longest name the loader takes.
    std::u16string tooLong(MAX_PATH, u'a');
    EXPECT_EQ(loader->LoadObjectFromFile(tooLong.c_str(), &segment), DMUS_E_NAME_TOO_LONG);
    ASSERT_EQ(loader->LoadObjectFromFile(u"beep.wav", &segment), S_OK);

    IDirectMusicPerformance8* performance = nullptr;
    ASSERT_EQ(DirectMusicCreatePerformance(&performance), S_OK);
    // Before InitAudio the performance has no channel, so playing is refused.
    EXPECT_EQ(performance->PlaySegmentEx(segment, 0, nullptr), DMUS_E_NOT_INIT);
    ASSERT_EQ(performance->InitAudio(DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL), S_OK);
    LONG volume = -1000;
    EXPECT_EQ(performance->SetGlobalParam(GUID_PerfMasterVolume, &volume, sizeof volume), S_OK);
    // Volume and repeats are set before the play because the start event records both as they
    // stand at that moment.
    segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    EXPECT_EQ(performance->PlaySegmentEx(segment, 0, nullptr), S_OK);
    std::vector<MixerEvent> events = MixerEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, MIXER_START);
    EXPECT_EQ(events.back().channel, performance->Channel());
    EXPECT_EQ(events.back().file, "beep.wav");
    EXPECT_EQ(events.back().volume, -1000);
    EXPECT_EQ(events.back().repeats, DMUS_SEG_REPEAT_INFINITE);
    EXPECT_EQ(performance->Stop(), S_OK);
    EXPECT_EQ(MixerEvents().back().kind, MIXER_STOP);
    performance->CloseDown();
    // The destructor calls CloseDown again, which does nothing once the channel is given back.
    performance->Release();
    segment->Release();
    loader->Release();
}

} // namespace
