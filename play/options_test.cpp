// The user's options: [Options] both ways, out-of-range values, the change mask and the rooms'
// backgrounds of a skin.
#include "play/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dmusic/mixer.h"
#include "platform/win32/path_map.h"
#include "shell/sound.h"

#include <cstring>

#include "play/game_settings.h"
#include "play/play_test_support.h"
#include "testing/doubles_play.h"
#include "view/rooms.h"

using namespace play_test;

namespace {

// Checks how option values pass between the [Options] section and a UserOptions, and how two sets
// of values turn into a change mask. ReadOptionsFrom and WriteOptionsTo take a path and a
// structure, while ReadOptions fills the global g_UserOptions and also acts on the sound and the
// rooms; TearDown therefore restores the defaults. The mask and skin table tests need no folder or
// ini and run without the fixture.
class OptionsTest : public PlayTest {
protected:
    void TearDown() override {
        SetDefaultOptions(g_UserOptions);
        play_services::Reset();
        PlayTest::TearDown();
    }
};

// Lists the fields in the order of kOptionKeys, with a space after each one, the last included;
// the expected texts end in a space for that reason.
std::string Values(const UserOptions& o) {
    std::string text;
    for (const OptionKey& k : kOptionKeys) text += std::to_string(o.*k.field) + " ";
    return text;
}

// Ini texts and the fifteen values read from them, in key order.
TEST_F(OptionsTest, SectionReadsAsItsTable) {
    struct Case {
        const char* ini;
        const char* values;
    } cases[] = {
        {"", "0 1 0 0 1 0 1 1 0 0 1 1 1 100 100 "},
        {"[Options]\r\nLose Turn=1\r\nSee Opponent Rack=0\r\nSound Indicator=1\r\nRack "
         "Sorting=3\r\nSkin=4\r\n"
         "Board=2\r\nScores Visible=0\r\nTimer Visible=0\r\nTiles Left Visible=1\r\nDictionary Visible=1\r\n"
         "Mentor Visible=0\r\nMove List Visible=0\r\nUser Comments Visible=0\r\nMusic Volume=35\r\nSound "
         "Volume=0\r\n",
         "1 0 1 3 4 2 0 0 1 1 0 0 0 35 0 "},
        // Only 1 sets a flag.
        {"[Options]\r\nScores Visible=2\r\nTimer Visible=yes\r\nTiles Left Visible=1\r\n",
         "0 1 0 0 1 0 0 0 1 0 1 1 1 100 100 "},
        // A skin, board or sorting outside its choices comes within them; "Automatic" is Standard;
        // volumes are kept as read.
        {"[Options]\r\nSkin=7\r\nBoard=5\r\nRack Sorting=-2\r\nMusic Volume=250\r\n",
         "0 1 0 0 5 2 1 1 0 0 1 1 1 250 100 "},
        {"[Options]\r\nSkin=0\r\nBoard=-1\r\nRack Sorting=9\r\n", "0 1 0 3 1 0 1 1 0 0 1 1 1 100 100 "},
    };
    // In the cases out of range, Skin=7 becomes 5, Board=5 becomes 2 and Rack Sorting=-2 becomes
    // 0, while Music Volume=250 stays 250.
    for (const Case& c : cases) {
        // The file is truncated on each write, so no key of an earlier case remains.
        WriteIni(c.ini);
        UserOptions o;
        // Fills the structure with a value no option has: a field the reader left alone would show
        // as 1431655765 (0x55555555) instead of its default.
        memset(&o, 0x55, sizeof o);
        ReadOptionsFrom(GetCurrentIniPath(), o);
        EXPECT_EQ(Values(o), c.values) << c.ini;
    }
}

TEST_F(OptionsTest, WrittenValuesReadBackUnderTheSameKeys) {
    UserOptions o = {1, 0, 1, 2, 3, 1, 0, 1, 1, 0, 1, 0, 1, 40, 60};
    ASSERT_TRUE(WriteOptionsTo(GetCurrentIniPath(), o));
    // Three keys are looked up by name, because a key mistaken in the same way by writer and
    // reader would still pass the round trip below.
    EXPECT_EQ(IniValue("Options", "Rack Sorting"), "2");
    EXPECT_EQ(IniValue("Options", "User Comments Visible"), "1");
    EXPECT_EQ(IniValue("Options", "Music Volume"), "40");
    UserOptions back;
    // The defaults differ from the written values, for example 100 against 60 for the sound
    // volume, so equality can only come from reading the file.
    SetDefaultOptions(back);
    ReadOptionsFrom(GetCurrentIniPath(), back);
    EXPECT_EQ(Values(back), Values(o));
}

TEST_F(OptionsTest, AnUnwritableIniIsReported) {
    // A directory in the place of the ini makes opening it for writing fail, even for a user whom
    // file permissions would not stop.
    std::filesystem::create_directories(IniFile());
    EXPECT_FALSE(WriteOptions());
    ASSERT_EQ(services::g_Shown.size(), 1u);
    EXPECT_EQ(services::g_Shown[0], Text(kTextIniNotWritten));
}

TEST(OptionsMask, EachOptionHasItsBitAndTheVolumesShareOne) {
    UserOptions before;
    SetDefaultOptions(before);
    struct Case {
        int32_t UserOptions::*field;
        int bit;
    } cases[] = {
        {&UserOptions::m_nRackSorting, kChangedRackSorting},
        {&UserOptions::m_nBoard, kChangedBoard},
        {&UserOptions::m_bScoresVisible, kChangedScores},
        {&UserOptions::m_bDictionaryVisible, kChangedDictionary},
        {&UserOptions::m_bTilesLeftVisible, kChangedTilesLeft},
        {&UserOptions::m_bMentorVisible, kChangedMentor},
        {&UserOptions::m_bTimerVisible, kChangedTimer},
        {&UserOptions::m_bMoveListVisible, kChangedMoveList},
        {&UserOptions::m_bUserCommentsVisible, kChangedUserComments},
        {&UserOptions::m_nSkin, kChangedSkin},
        {&UserOptions::m_nMusicVolume, kChangedVolume},
        {&UserOptions::m_nSoundVolume, kChangedVolume},
        {&UserOptions::m_bLoseTurn, 0},
        {&UserOptions::m_bSeeOpponentRack, 0},
    };
    for (const Case& c : cases) {
        UserOptions after = before;
        // Picks a value that differs from the default in every case: a skin of 1 becomes 2, a
        // board of 0 becomes 1, a volume of 100 becomes 1.
        after.*c.field = before.*c.field == 1 ? 2 : 1;
        // Lose Turn and See Opponent Rack expect 0: a mask of 0 means nothing to apply to a
        // running game, not that the options are equal.
        EXPECT_EQ(OptionsChangeMask(before, after), c.bit) << c.bit;
    }
    // With both volumes changed the shared bit must be set once, not added twice.
    UserOptions both = before;
    both.m_nMusicVolume = 3;
    both.m_nSoundVolume = 4;
    EXPECT_EQ(OptionsChangeMask(before, both), kChangedVolume);
}

TEST(OptionsSkins, TheTableAndItsAutomaticChoice) {
    // The automatic choice and a number past the table, here 6, both give the standard skin.
    EXPECT_STREQ(SkinFileName(kSkinAutomatic), "Standard_skin.ini");
    EXPECT_STREQ(SkinFileName(1), "Standard_skin.ini");
    EXPECT_STREQ(SkinFileName(3), "Summer_skin.ini");
    EXPECT_STREQ(SkinFileName(5), "Winter_skin.ini");
    EXPECT_STREQ(SkinFileName(6), "Standard_skin.ini");
}

TEST_F(OptionsTest, ReadingAppliesTheLevelsAndTheSkinsBackgrounds) {
    services::MakeRoomGrids(15, 7);
    // The skin's own file names its background; the levels go to the sound services.
    services::ClearSounds();
    std::string skins;
    // The program holds Windows paths; the standard library needs the host path behind them.
    ASSERT_TRUE(MapPathToHost(GetSkinFolder(), &skins));
    std::filesystem::create_directories(skins);
    // Skin 4 is the autumn one, so this is the file ReadOptions has to open for the background
    // name.
    std::ofstream(skins + "/Autumn_skin.ini") << "[properties]\r\nbackgroundbmp=autumn.bmp\r\n";
    WriteIni("[Options]\r\nSkin=4\r\nMusic Volume=30\r\nSound Volume=70\r\n");
    // Set beforehand so that the 0 expected in the loop proves that reading cleared it.
    GetRoomContext(kRoomPlay)->wallpaperIsBitmap = 1;
    ReadOptions();
    EXPECT_EQ(g_UserOptions.m_nSkin, 4);
    EXPECT_EQ(MixerVolume(GetSoundChannel(SOUND_MUSIC)), SoundLevelToMasterVolume(30));
    // The ambiance channel follows the music level of 30, not the sound level of 70.
    EXPECT_EQ(MixerVolume(GetSoundChannel(SOUND_AMBIANCE)), SoundLevelToMasterVolume(30));
    EXPECT_EQ(MixerVolume(GetSoundChannel(SOUND_EFFECTS)), SoundLevelToMasterVolume(70));
    // The lobby shows the picture at once, unlike the rooms checked in the loop.
    EXPECT_EQ(GetRoomContext(kRoomLobby)->wallpaperIsBitmap, 1);
    EXPECT_EQ(GetRoomContext(kRoomLobby)->wallpaperDirty, 1);
    for (int room = kRoomPlay; room <= kRoomNetwork; ++room) {
        RoomContext* r = GetRoomContext(room);
        EXPECT_EQ(std::string(r->wallpaperFile), std::string(GetWallpaperFolder()) + "\\autumn.bmp") << room;
        EXPECT_EQ(r->wallpaperDirty, 1) << room;
        EXPECT_EQ(r->wallpaperIsBitmap, 0) << room << ": a connection starts on the gradient";
    }
    services::FreeRoomGrids();
}

} // namespace
