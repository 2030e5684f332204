// Narration: script timings on the driven clock, voice items from archives and loose files, the
// wave file they make read back by Python's wave and by sox, the end told exactly once, and the
// sample narration's clips spoken by espeak-ng.
#include "shell/narration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/game.h"
#include "core/game_registry.h"
#include "platform/display/test_programs.h"
#include "platform/dmusic/mixer.h"
#include "platform/dmusic/wave.h"
#include "platform/packlore/packlore.h"
#include "platform/win32/clock.h"
#include "shell/archives.h"
#include "shell/audio_stream.h"
#include "shell/idle_jobs.h"
#include "shell/loop_state.h"
#include "shell/media_test_support.h"
#include "testing/service_doubles.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace fs = std::filesystem;

namespace {

// Holds the calls a clip makes to Record, in order. A test passes its address as the callback
// value, so it must outlive the clip: a clip still active when the test body ends is stopped in
// TearDown, after the body's locals are gone.
struct Heard {
    std::vector<std::pair<int, DWORD>> phases; // phase, tick
};

// Has the shape of VoiceClipCallback; value must point to a Heard. The tick comes from the clock
// the fixture drives, so it moves only when a test advances it.
void Record(int phase, void* value) {
    ((Heard*)value)->phases.push_back({phase, GetTickCount()});
}

// Builds a run of one 16-bit sample, low byte first: 1000 (0x03E8) becomes E8 03, and -3000
// becomes 48 F4.
std::vector<uint8_t> Samples(size_t bytes, int16_t value) {
    std::vector<uint8_t> b(bytes);
    // Stops before an unpaired last byte, which stays zero: the buzz of 11025 bytes used below
    // holds 5512 samples and one zero byte.
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        b[i] = (uint8_t)value;
        b[i + 1] = (uint8_t)(value >> 8);
    }
    return b;
}

// Gives narration what it runs on: a hand-driven clock, idle queue 0 for loading and queue 1 for
// playing, a current room with a board view, a registered game and sound that records what it is
// asked to play.
class NarrationTest : public media_test::ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        // From here time stands still between explicit steps, which lets the tests compare event
        // times exactly.
        ClockSetManual(TRUE);
        ASSERT_TRUE(CreateIdleQueue(0, 0));
        ASSERT_TRUE(CreateIdleQueue(1, 0));
        services::SetCurrentRoom(kRoomClass);
        m_room.index = kRoomClass;
        m_view = new CTileGrid3D(1, 1);
        m_room.boardGrid = m_view;
        GetApp()->m_currentRoom = &m_room;
        m_game = new CGame();
        RegisterGame(m_game, kRoomClass);
        SetCurrentGame(m_game);
        // The tests compare the pump mode with fixed numbers, 1 while loading and 0 at the end, so
        // a value left by an earlier test would upset them.
        ResetLoopStateForTests();
        media_test::StartRecordedSound();
    }
    void TearDown() override {
        // Comes first because a clip that is still active has jobs in the idle queues and a
        // pointer to the board view, all of which are taken down below.
        StopVoicePlayback();
        // Takes the identifier from the game object itself, so it has to run before the delete.
        UnregisterGame(&m_game->m_Guid);
        delete m_game;
        delete m_view;
        CloseAllArchiveSlots();
        DestroyIdleQueue(0);
        DestroyIdleQueue(1);
        services::SetCurrentRoom(kNoRoom);
        ClockSetManual(FALSE);
        ProgramFolderFixture::TearDown();
    }
    // Runs the loading to its end (one group a pass).
    void Load() {
        // The loading job takes itself off the queue when it is finished. The bound of 1000 passes
        // turns a job that never ends into a failed expectation instead of a hang.
        for (int i = 0; i < 1000 && FindIdleJob(nullptr, 0, NARRATION_LOAD_KEY, NARRATION_SECOND_KEY, 3); ++i)
            PollIdleQueue(0);
    }
    // The ticks (from the start of playback) at which the events pass, stepping the clock by 10 ms.
    std::vector<DWORD> Play(VoiceClip* clip, DWORD limit = 20000) {
        std::vector<DWORD> passed;
        // Load does not move the clock, so when Play directly follows it this tick is also the one
        // at which playback began.
        DWORD start = GetTickCount();
        int seen = 0;
        for (DWORD t = 0; t <= limit && FindIdleJob(nullptr, 1, NARRATION_PLAY_KEY, NARRATION_SECOND_KEY, 3);
             t += 10) {
            // Each pass lets one event go: a few passes per step of the clock.
            for (int pass = 0; pass < 4; ++pass) {
                PollIdleQueue(1);
                // The playback job's end takes the clip with it, so the job is looked up before
                // clip->playback is read again. After Play has run to the end, the clip pointer
                // must not be used.
                if (!FindIdleJob(nullptr, 1, NARRATION_PLAY_KEY, NARRATION_SECOND_KEY, 3)) return passed;
                int now = clip->playback->eventsPassed;
                // Catches up one entry at a time, so events that pass at the same tick each get
                // their own entry.
                for (; seen < now; ++seen) passed.push_back(GetTickCount() - start);
            }
            ClockAdvance(10);
        }
        // Reached when the limit runs out, or at once when no playback job exists; the list then
        // holds whatever had passed.
        return passed;
    }
    // Reads the script, which goes with the clip: call it after Load and before Play.
    std::vector<DWORD> EventTimes(VoiceClip* clip) {
        std::vector<DWORD> t;
        for (const NarrationEvent& e : clip->script->events) t.push_back(e.time);
        return t;
    }

    RoomContext m_room{};
    CTileGrid3D* m_view = nullptr;
    CGame* m_game = nullptr;
};

// The delay group is itself a text event, placed before its own delay counts: {Bonjour} and
// {D:1500} both fall at 0, and {Au revoir} at 0 + 1500. The words outside the braces make no
// event.
TEST_F(NarrationTest, DelaysTimeTheTextEventsThatFollow) {
    Heard heard;
    VoiceClip* clip =
        StartVoiceClip(NARRATION_NO_SLOT, "{Bonjour}{D:1500}{Au revoir} hors groupe", Record, &heard);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(GetPumpMode(), 1) << "loading raises the pump mode";
    EXPECT_EQ(GetActiveVoiceClip(), clip);
    Load();
    ASSERT_EQ(EventTimes(clip), (std::vector<DWORD>{0, 0, 1500}));
    EXPECT_STREQ(clip->script->events[1].text, "D:1500");
    // Phase 0 has come although queue 1 was never polled, so it is told by the last step of
    // loading and not by the first pass of playback.
    ASSERT_EQ(heard.phases.size(), 1u);
    EXPECT_EQ(heard.phases[0].first, 0) << "playback started";
    std::vector<DWORD> passed = Play(clip);
    // The match is exact because 0 and 1500 are multiples of the 10 ms clock step.
    EXPECT_EQ(passed, (std::vector<DWORD>{0, 0, 1500}));
    ASSERT_EQ(heard.phases.size(), 2u);
    EXPECT_EQ(heard.phases[1].first, 1);
    EXPECT_EQ(GetPumpMode(), 0) << "raised once for loading, once for playback, lowered at each end";
    EXPECT_EQ(GetActiveVoiceClip(), nullptr);
}

TEST_F(NarrationTest, VoiceItemsGiveTheirLengthAtTheVoiceRate) {
    // 44100 bytes are 22050 two-byte samples, one second. 4294967 is the largest size whose
    // product with 1000 still fits in 32 bits (4294967000, divided by 44100 gives 97391). One byte
    // more would wrap, and the expected value falls back to whole seconds: 97 times 1000.
    const struct {
        DWORD size;
        DWORD ms;
    } cases[] = {{44100, 1000}, {0, 0}, {4294967, 97391}, {4294968, 97000}, {88200, 2000}};
    for (const auto& c : cases) EXPECT_EQ(VoiceItemMilliseconds(c.size), c.ms) << c.size;
    Put("hello.raw", Samples(44100, 1000));
    VoiceClip* clip =
        StartPlainVoiceClip(NARRATION_NO_SLOT, "{W:hello}{after}{D:500}{W:hello}{later}{W:nope}");
    ASSERT_NE(clip, nullptr);
    Load();
    // The delay is dropped at the next voice cue; a missing item in no slot is dropped.
    EXPECT_EQ(EventTimes(clip), (std::vector<DWORD>{1000, 1000, 2000}));
    EXPECT_TRUE(clip->script->hasVoice);
}

// A group ends at the first closing brace, even when another brace was opened inside it. The
// second group therefore stops after "{en", and " texte}" is left outside. What follows the cue's
// name becomes a text event with its colon kept, timed at the end of the recording: 22050 bytes,
// 500 ms.
TEST_F(NarrationTest, GroupsWithoutColonsAndTextAfterACue) {
    Put("hello.raw", Samples(22050, 1000));
    VoiceClip* clip = StartPlainVoiceClip(NARRATION_NO_SLOT, "{Whello}{W:hello:suite {en} texte}");
    ASSERT_NE(clip, nullptr);
    Load();
    ASSERT_EQ(clip->script->events.size(), 1u) << "a W without its colon is skipped";
    EXPECT_STREQ(clip->script->events[0].text, ":suite {en");
    EXPECT_EQ(clip->script->events[0].time, 500u);
}

TEST_F(NarrationTest, TheWaveFileReadsBackInPythonAndSox) {
    Put("one.raw", Samples(4410, 3000));
    Put("two.raw", Samples(8820, -3000));
    VoiceClip* clip = StartPlainVoiceClip(NARRATION_NO_SLOT, "{W:one}{W:two}{fin}");
    ASSERT_NE(clip, nullptr);
    // Copied now because the path lives in the script, which is gone after Play. It is already set
    // before any group has been loaded.
    std::string wave = clip->script->wavePath;
    std::string host;
    ASSERT_TRUE(MapPathToHost(wave.c_str(), &host));
    Load();
    ASSERT_TRUE(fs::exists(host));
    // A single 44-byte header for both recordings: the second one is joined as samples only.
    EXPECT_EQ(fs::file_size(host), 44u + 4410 + 8820);
    // The 13230 data bytes make 6615 frames of one 16-bit channel. The size field at byte 4 must
    // count everything after itself, so 13274 - 8 = 13266.
    std::string script =
        "import wave,sys,os\nw=wave.open(sys.argv[1])\n"
        "assert (w.getnframes(),w.getframerate(),w.getnchannels(),w.getsampwidth())==(6615,22050,1,2)\n"
        "d=open(sys.argv[1],'rb').read()\nassert "
        "int.from_bytes(d[4:8],'little')==os.path.getsize(sys.argv[1])-8\n";
    EXPECT_EQ(RunProgram({"python3", "-c", script, host}), 0);
    EXPECT_EQ(RunProgram({"sox", host, "-n", "trim", "0", "6615s", "stat"}), 0)
        << "sox reads all 6615 samples";
    // It plays on the stream channel, and goes with the clip.
    Play(clip);
    EXPECT_FALSE(fs::exists(host));
    bool streamed = false;
    // The mixer's record outlasts the clip, so the start can be looked for after the file is gone;
    // just the file name is compared.
    for (const MixerEvent& e : MixerEvents())
        streamed = streamed || (e.kind == MIXER_START && e.file == fs::path(host).filename());
    EXPECT_TRUE(streamed);
}

TEST_F(NarrationTest, WithNoAudioTimesCountButNothingIsWritten) {
    // Put in place before the clip starts, so that the setting holds for the whole load.
    Put("lexadore.ini", "[debug]\nNoAudio=1\n");
    Put("hello.raw", Samples(44100, 1000));
    VoiceClip* clip = StartPlainVoiceClip(NARRATION_NO_SLOT, "{W:hello}{x}");
    ASSERT_NE(clip, nullptr);
    std::string host;
    MapPathToHost(clip->script->wavePath, &host);
    Load();
    // The cue still counts its 1000 ms, so a script keeps its timing with the sound switched off.
    EXPECT_EQ(EventTimes(clip), (std::vector<DWORD>{1000}));
    EXPECT_FALSE(fs::exists(host));
}

// Covers a stop during playback, a stop during loading and a load that finds no room to play in.
// Phase 0 is heard only on the first road; phase 1 is heard once on each.
TEST_F(NarrationTest, TheEndIsToldOnceOnEveryRoad) {
    Heard during;
    ASSERT_NE(StartVoiceClip(NARRATION_NO_SLOT, "{a}{D:5000}{b}", Record, &during), nullptr);
    Load();
    PollIdleQueue(1);
    EXPECT_EQ(StopVoicePlayback(), 1);
    // One call came from the end of Load and the other from the stop.
    EXPECT_EQ(during.phases.size(), 2u);
    EXPECT_EQ(during.phases.back().first, 1);

    Heard loading;
    ASSERT_NE(StartVoiceClip(NARRATION_NO_SLOT, "{a}{b}{c}", Record, &loading), nullptr);
    // A single pass loads one of the three groups, so the stop below meets a clip that has not
    // begun to play.
    PollIdleQueue(0);
    EXPECT_EQ(StopVoicePlayback(), 1);
    ASSERT_EQ(loading.phases.size(), 1u);
    EXPECT_EQ(loading.phases[0].first, 1);
    EXPECT_EQ(StopVoicePlayback(), 0) << "nothing active";

    // Nothing to play over: the end is told and the clip goes.
    GetApp()->m_currentRoom = nullptr;
    Heard nowhere;
    ASSERT_NE(StartVoiceClip(NARRATION_NO_SLOT, "{a}", Record, &nowhere), nullptr);
    Load();
    // The sole call is phase 1, since playback never began. The clip has also cleared itself away
    // without a stop.
    ASSERT_EQ(nowhere.phases.size(), 1u);
    EXPECT_EQ(nowhere.phases[0].first, 1);
    EXPECT_EQ(GetActiveVoiceClip(), nullptr);
    EXPECT_EQ(GetPumpMode(), 0);
}

// The four events lie at 0, 0, 9000 and 9000, and the clock is never advanced. A done clip
// therefore ignores event times, but it still passes its events one by one and ends in a fifth
// pass of its own.
TEST_F(NarrationTest, AClipMarkedDonePassesOneEventAPass) {
    VoiceClip* clip = StartPlainVoiceClip(NARRATION_NO_SLOT, "{a}{D:9000}{b}{c}");
    ASSERT_NE(clip, nullptr);
    Load();
    EXPECT_EQ(MarkVoiceClipDone(clip), 1);
    EXPECT_EQ(GetVoiceClipState(clip), (DWORD)VOICE_STATE_DONE);
    for (int pass = 1; pass <= 4; ++pass) {
        PollIdleQueue(1);
        // Must stand before the next line: once the clip has ended, clip->playback can no longer
        // be read.
        ASSERT_NE(GetActiveVoiceClip(), nullptr) << pass;
        EXPECT_EQ(clip->playback->eventsPassed, pass);
    }
    PollIdleQueue(1);
    EXPECT_EQ(GetActiveVoiceClip(), nullptr);
}

TEST_F(NarrationTest, AVoiceSlotNeedsItsArchive) {
    // The refusal comes from the start call itself, before any group is loaded.
    EXPECT_EQ(StartPlainVoiceClip(ARCHIVE_SLOT_TUTORIAL, "{W:welcome}"), nullptr);
    // With the archive beside the program: the item loads from it, a missing one gives the buzz.
    std::string error;
    // The cue says "welcome" while the archive's item is "welcome.raw": the loader adds the
    // ending.
    DatWriteItem item{"welcome.raw", {'0', '0', '0', '0'}, 0, Samples(22050, 500)};
    ASSERT_TRUE(datWriteArchive(Host("tutorial.idx"), Host("tutorial.dat"), {item}, &error));
    DatWriteItem buzz{"buzz.raw", {'0', '0', '0', '0'}, 0, Samples(11025, 100)};
    ASSERT_TRUE(datWriteArchive(Host("zvsets.idx"), Host("zvsets.dat"), {buzz}, &error));
    VoiceClip* clip = StartPlainVoiceClip(ARCHIVE_SLOT_TUTORIAL, "{W:welcome}{a}{W:missing}{b}");
    ASSERT_NE(clip, nullptr);
    std::string host;
    MapPathToHost(clip->script->wavePath, &host);
    Load();
    // The first recording lasts 500 ms. The missing one counts as the buzz, 11025 bytes or 250 ms,
    // which puts {b} at 750. With no slot, as in the earlier test, a missing item would add
    // nothing.
    EXPECT_EQ(EventTimes(clip), (std::vector<DWORD>{500, 750}));
    EXPECT_EQ(fs::file_size(host), 44u + 22050) << "the buzz is timed, not written";
}

// The clip of that item in the voice list, spoken again by espeak-ng as the build speaks it and
// read back by sox as raw 16-bit samples; "" when the list has no such item or a tool fails.
std::string SpokenByEspeak(const std::string& item) {
    std::ifstream list(fs::path(LEXADORE_SOURCE_DIR) / "data/voice/sample.list");
    // The process id keeps test runs that go on at the same time out of each other's folder.
    fs::path work = fs::temp_directory_path() / ("lexadore_espeak_" + std::to_string(getpid()));
    fs::create_directories(work);
    std::string samples;
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::string archive, name, language, text;
        // Lines with fewer than three words are passed over along with blanks and remarks. The
        // name is compared with its ".raw" ending.
        if (line.empty() || line[0] == '#' || !(words >> archive >> name >> language) || name != item)
            continue;
        // Takes the text from the first quote to the last, so quotes inside it are kept. A line
        // with a lone quote finds the same place twice and is given up.
        size_t open = line.find('"'), close = line.rfind('"');
        if (open == std::string::npos || close <= open) break;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // espeak-ng opens it.
        std::ofstream(work / "text.txt") << line.substr(open + 1, close - open - 1) << "\n";
        std::string wave = (work / "clip.wav").string(), raw = (work / "clip.raw").string();
        if (RunProgram({"espeak-ng", "-v", language, "-s", "150", "-w", wave, "-f",
                        (work / "text.txt").string()}) == 0 &&
            RunProgram({"sox", wave, "-t", "raw", "-e", "signed", "-b", "16", "-L", raw}) == 0) {
            std::ifstream in(raw, std::ios::binary);
            samples.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Leaves the loop instead of returning, so the work folder is removed on this way out too.
        break;
    }
    fs::remove_all(work);
    return samples;
}

TEST_F(NarrationTest, TheSampleNarrationSpeaksAtItsTimes) {
    // The build's tutorial archive, with the clips espeak-ng spoke.
    for (const char* f : {"tutorial.idx", "tutorial.dat", "zvsets.idx", "zvsets.dat"})
        fs::copy_file(fs::path(LEXADORE_BINARY_DIR) / "dist" / f, m_top / f);
    // Opened by the test itself, so that the items can be read directly before the narration uses
    // the same slot.
    ASSERT_EQ(OpenArchiveSlot("tutorial", ARCHIVE_SLOT_TUTORIAL, 1), 1);
    std::vector<DWORD> lengths;
    for (const char* name : {"welcome.raw", "bienvenue.raw", "first_word.raw", "premier_mot.raw"}) {
        void* data = nullptr;
        DWORD size = 0;
        ASSERT_EQ(LoadArchiveItem(name, ARCHIVE_SLOT_TUTORIAL, &data, nullptr, nullptr, &size), 1) << name;
        // The samples espeak-ng gives for the clip's line of the list, as sox reads them.
        std::string spoken = SpokenByEspeak(name);
        EXPECT_FALSE(spoken.empty()) << name;
        // Compared inside EXPECT_TRUE, so a mismatch prints the item's name and not the whole
        // recording.
        EXPECT_TRUE(spoken == std::string((const char*)data, size)) << name << " is not espeak-ng's speech";
        // Speech, not silence: a clear level over most of a second at least.
        const auto* s = (const int16_t*)data;
        // Adds up the squares; the root of their mean, checked below, is the level of the
        // recording. Silence would give 0.
        double sum = 0;
        for (DWORD i = 0; i < size / 2; ++i) sum += (double)s[i] * s[i];
        EXPECT_GT(size, 44100u) << name;
        EXPECT_GT(std::sqrt(sum / (size / 2)), 500.0) << name;
        // Uses the function that gives cues their length, so the times expected below round the
        // same way.
        lengths.push_back(VoiceItemMilliseconds(size));
        FreeArchiveItem(data);
    }
    Heard heard;
    VoiceClip* clip = StartVoiceClip(
        ARCHIVE_SLOT_TUTORIAL,
        "{W:welcome}{Bienvenue}{W:bienvenue}{D:700}{Regardez}{W:first_word:Premier mot}", Record, &heard);
    ASSERT_NE(clip, nullptr);
    Load();
    // These are the ends of the first three recordings, each counted from the start of playback.
    DWORD a = lengths[0], b = a + lengths[1], c = b + lengths[2];
    // The delay group is an event of its own; the text after it comes 700 ms later.
    ASSERT_EQ(EventTimes(clip), (std::vector<DWORD>{a, b, b + 700, c}));
    std::vector<DWORD> passed = Play(clip, c + 1000);
    ASSERT_EQ(passed.size(), 4u);
    const DWORD expected[] = {a, b, b + 700, c};
    // An event passes at the first clock step at or after its time: one due at 1234 passes at
    // 1240, hence the margin of under 10 ms.
    for (size_t i = 0; i < passed.size(); ++i) {
        EXPECT_GE(passed[i], expected[i]) << i;
        EXPECT_LT(passed[i], expected[i] + 10) << i;
    }
}

// Works without the fixture, on a folder of its own that is emptied first, so files of a
// broken-off run cannot change the sizes. Each append returns the file's new total size, or 0 when
// it refuses.
TEST(WaveFileTest, AppendRefusesShortOrMismatchedWaves) {
    fs::path dir = fs::temp_directory_path() / "lexadore_wave_append";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = HostPathToWindows((dir / "stream_1.wav").string());
    std::vector<uint8_t> raw = Samples(100, 7);
    ASSERT_EQ(AppendWaveData(raw.data(), (DWORD)raw.size(), path.c_str()), 144u)
        << "raw samples get the voice header";
    // A RIFF wave of another rate is refused; one of the same format joins, from its offset.
    BYTE header[WAVE_HEADER_SIZE];
    BuildWaveHeader(header, 1, 1, 11025, 2);
    // Byte 34 of a wave header holds the bits per sample. Setting it leaves the rate as the
    // difference from the stream file.
    header[34] = 16;
    std::vector<uint8_t> other(header, header + WAVE_HEADER_SIZE);
    std::vector<uint8_t> tail = Samples(20, 9);
    other.insert(other.end(), tail.begin(), tail.end());
    // The header has to agree with the bytes that follow: 20 bytes of data here, and 64 - 8 = 56
    // for the RIFF size below. Otherwise the refusal could come from the sizes and not from the
    // rate.
    other[40] = 20;
    other[4] = 56;
    EXPECT_EQ(AppendWaveFile(other.data(), (DWORD)other.size(), path.c_str(), 0, 0, FALSE), 0u);
    std::vector<uint8_t> same = other;
    same[24] = 0x22, same[25] = 0x56, same[28] = 0x44, same[29] = 0xAC; // 22050 Hz, 44100 bytes a second
    // Of the 20 data bytes, 4 and 2 are trimmed away, so 14 join the file: 144 + 14 = 158.
    EXPECT_EQ(AppendWaveFile(same.data(), (DWORD)same.size(), path.c_str(), 4, 2, FALSE), 158u);
    // Short, cut or over-trimmed waves change nothing.
    std::vector<uint8_t> shortRiff = {'R', 'I', 'F', 'F', 10, 0, 0, 0};
    EXPECT_EQ(AppendWaveFile(shortRiff.data(), (DWORD)shortRiff.size(), path.c_str(), 0, 0, FALSE), 0u);
    // The header still promises 20 data bytes, but 15 are left.
    std::vector<uint8_t> cut(same.begin(), same.end() - 5);
    EXPECT_EQ(AppendWaveFile(cut.data(), (DWORD)cut.size(), path.c_str(), 0, 0, FALSE), 0u);
    // Trimming 15 and 10 asks for 25 bytes out of 20.
    EXPECT_EQ(AppendWaveFile(same.data(), (DWORD)same.size(), path.c_str(), 15, 10, FALSE), 0u);
    EXPECT_EQ(AppendWaveFile(nullptr, 10, path.c_str(), 0, 0, FALSE), 0u);
    EXPECT_EQ(fs::file_size(dir / "stream_1.wav"), 158u);
    CWave wave;
    std::string error;
    ASSERT_TRUE(ReadWaveFile((dir / "stream_1.wav").string(), &wave, &error)) << error;
    // 158 - 44 leaves 114 bytes, or 57 samples. The first 50 come from the raw block, so number 50
    // is the first one joined from the second wave.
    EXPECT_EQ(wave.Frames(), 57u);
    EXPECT_EQ(wave.samples[50], 9);
    // The clean-up removes every stream file of the folder.
    std::ofstream(dir / "stream_abc.wav") << "x";
    std::ofstream(dir / "keep.wav") << "x";
    DeleteStreamFiles(HostPathToWindows(dir.string()).c_str());
    EXPECT_FALSE(fs::exists(dir / "stream_1.wav"));
    EXPECT_FALSE(fs::exists(dir / "stream_abc.wav"));
    EXPECT_TRUE(fs::exists(dir / "keep.wav"));
    fs::remove_all(dir);
}

} // namespace
