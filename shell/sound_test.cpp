// Sound: the four performances as the null device records them, over the build's own sounds.
#include "shell/sound.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dmusic/mixer.h"
#include "platform/win32/clock.h"
#include "platform/win32/path_map.h"

namespace {

// Checks the sound functions through the events and volumes the mixer records, using the wave
// files of the build's dist folder. Each test gets freshly started services and a clock that it
// moves itself with ClockAdvance, so durations are exact and take no real waiting. On narrows the
// record to one performance by its channel, so it has to be called while the services are up. The
// tests cover cutting off, refused names, loops, volumes, season draws and calls after shutdown.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sounds an earlier test left playing on the real clock go with its services.
        ShutdownSound();
        ClockSetManual(TRUE);
        std::string folder = (std::filesystem::path(LEXADORE_BINARY_DIR) / "dist" / "Data" / "Sound").string();
        InitSoundIn(HostPathToWindows(folder).c_str());
        // Cleared after the start, so the event counts in the tests begin at zero.
        MixerClearRecord();
    }
    void TearDown() override {
        // Stops the sounds before the record is cleared, so that stop events do not reach the next
        // test.
        ShutdownSound();
        MixerClearRecord();
        ClockSetManual(FALSE);
    }
    // The events of one performance.
    std::vector<MixerEvent> On(int performance) {
        std::vector<MixerEvent> mine;
        for (const MixerEvent& e : MixerEvents())
            if (e.channel == GetSoundChannel(performance)) mine.push_back(e);
        return mine;
    }
};

TEST_F(SoundTest, AnEffectCutsOffTheOneBeforeIt) {
    EXPECT_EQ(PlaySoundEffect("SBouOK1.wav", 0), S_OK);
    // Short enough that the first sound is still running, which is why a stop event appears
    // between the two starts.
    ClockAdvance(20);
    EXPECT_EQ(PlaySoundEffectOnce("SBouFer1.wav"), S_OK);
    std::vector<MixerEvent> e = On(SOUND_EFFECTS);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, MIXER_START);
    EXPECT_EQ(e[0].file, "SBouOK1.wav");
    EXPECT_EQ(e[0].repeats, 0u);
    EXPECT_EQ(e[1].kind, MIXER_STOP);
    EXPECT_EQ(e[2].file, "SBouFer1.wav");
    // It plays once and ends.
    ClockAdvance(2000);
    // An end event, not a stop: the sound ran out by itself.
    EXPECT_EQ(On(SOUND_EFFECTS).back().kind, MIXER_END);
}

TEST_F(SoundTest, AMissingOrOverlongNameLeavesTheEffectPlaying) {
    ASSERT_EQ(PlaySoundEffect("SgpTop51.wav", -1), S_OK);
    EXPECT_NE(PlaySoundEffect("NoSuchSound.wav", 0), S_OK);
    // 260 letters are one more than PlayOn accepts, so this is refused before the loader is asked;
    // the name above fails in the loader instead.
    EXPECT_NE(PlaySoundEffect(std::string(SOUND_NAME_SIZE, 'a').c_str(), 0), S_OK);
    std::vector<MixerEvent> e = On(SOUND_EFFECTS);
    // Only the first start is recorded: both failures return before PlaySegmentEx, so nothing was
    // cut off.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].repeats, MIXER_REPEAT_ENDLESS);
    ClockAdvance(10000);
    EXPECT_TRUE(MixerIsPlaying(GetSoundChannel(SOUND_EFFECTS)));
}

TEST_F(SoundTest, MusicAndAmbianceLoopTogetherUntilStopped) {
    PlayMusic("Mmenu01.wav", -1);
    PlayAmbianceLoop("AmbSpring.wav", -1);
    ClockAdvance(60000);
    EXPECT_TRUE(MixerIsPlaying(GetSoundChannel(SOUND_MUSIC)));
    EXPECT_TRUE(MixerIsPlaying(GetSoundChannel(SOUND_AMBIANCE)));
    PlayMusic("MCredit01.wav", -1); // replaces the lobby's music, not the ambiance
    EXPECT_EQ(StopAmbiance(), S_OK);
    EXPECT_EQ(StopMusic(), S_OK);
    std::vector<MixerEvent> music = On(SOUND_MUSIC);
    // Start and stop of the first piece, then start and stop of the second. The ambiance is on
    // another channel and does not count here.
    ASSERT_EQ(music.size(), 4u);
    EXPECT_EQ(music[1].kind, MIXER_STOP);
    EXPECT_EQ(music[2].file, "MCredit01.wav");
    EXPECT_EQ(music[3].kind, MIXER_STOP);
    EXPECT_EQ(On(SOUND_AMBIANCE).back().kind, MIXER_STOP);
}

TEST_F(SoundTest, LevelsMapToMasterVolumes) {
    const struct {
        int level;
        LONG volume;
    } cases[] = {{100, 0}, {50, -2500}, {0, -5000}, {1, -4950}};
    for (const auto& c : cases) EXPECT_EQ(SoundLevelToMasterVolume(c.level), c.volume) << c.level;
    EXPECT_EQ(SetSoundVolume(100), S_OK);
    // Sets music, ambiance and season together, while the effects stay at 0.
    SetMusicVolume(0);
    EXPECT_EQ(MixerVolume(GetSoundChannel(SOUND_EFFECTS)), 0);
    for (int p : {SOUND_MUSIC, SOUND_AMBIANCE, SOUND_SEASON})
        EXPECT_EQ(MixerVolume(GetSoundChannel(p)), -5000) << p;
    // Moves only ambiance and season; the music has to keep its -5000.
    SetAmbianceVolume(50);
    EXPECT_EQ(MixerVolume(GetSoundChannel(SOUND_MUSIC)), -5000);
    EXPECT_EQ(MixerVolume(GetSoundChannel(SOUND_AMBIANCE)), -2500);
    EXPECT_EQ(MixerVolume(GetSoundChannel(SOUND_SEASON)), -2500);
    // A started sound carries its performance's volume.
    PlayMusic("Mmenu01.wav", 0);
    EXPECT_EQ(On(SOUND_MUSIC).back().volume, -5000);
}

// The cases sit on the edges of the tens: 10 and 11 fall on either side of one. Draw 85 gives
// place 8, which is empty in the "a" list, while 90 gives the same place in the "h" list, which
// has a ninth file.
TEST_F(SoundTest, SeasonDrawsPickByTens) {
    const struct {
        const char* season;
        int r;
        const char* file;
    } cases[] = {
        {"p", 75, "AhivOS08.wav"}, {"p", 0, nullptr},  {"p", 95, nullptr},       {"h", 90, "AhivOS09.wav"},
        {"a", 85, nullptr},        {"e", 1, "AeteOS01.wav"}, {"e", 10, "AeteOS01.wav"}, {"e", 11, "AeteOS02.wav"},
        {"x", 50, nullptr},        {"pp", 50, nullptr},
    };
    for (const auto& c : cases) {
        LPCSTR file = PickSeasonFile(c.season, c.r);
        if (c.file)
            EXPECT_STREQ(file, c.file) << c.season << " " << c.r;
        else
            EXPECT_EQ(file, nullptr) << c.season << " " << c.r;
    }
}

TEST_F(SoundTest, NothingPlaysOutsideTheServicesLife) {
    ShutdownSound();
    EXPECT_NE(PlaySoundEffect("SBouOK1.wav", 0), S_OK);
    EXPECT_NE(StopMusic(), S_OK);
    // PlayMusic returns nothing, so the empty record below is what shows that it did not play.
    PlayMusic("Mmenu01.wav", -1);
    EXPECT_TRUE(MixerEvents().empty());
}

} // namespace
