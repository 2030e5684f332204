// Tests of the launcher's start-up and configuration loader.
#include "launcher/main_module.h"

#include "launcher/composite_images.h"
#include "launcher/ini_file.h"
#include "launcher/labels.h"
#include "launcher/temp_fonts.h"
#include "launcher/test_fixture.h"

// These tests write small ini files into the fixture's folder, run the loader or Main on them, and
// compare the globals, the collections and the message boxes the fake host has recorded. Load
// covers the loader alone, while the tests of Main go through the choice of the ini file and the
// early ends as well. The recorded boxes matter as much as the values, because their number and
// order show which keys were read. Tests that load twice call ResetLauncherState in between.
class LoaderTest : public LauncherTest {
protected:
    // The file is always autorun.ini, so a second call in one test replaces the first
    // configuration.
    bool Load(const std::string& ini, int* exitCode) {
        WriteFile("autorun.ini", ini);
        return LoadConfiguration(folder + "\\autorun.ini", exitCode);
    }
};

TEST_F(LoaderTest, LanguageSectionThenIntThenDefault) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    WriteFile("autorun.ini",
              "[French]\nWindowTitle=\nWindowBackGroundColor=&H00FF0000&\n"
              "[INT]\nWindowTitle=  Titre\t du\tdisque  \nWindowBackGroundColor=&H000000FF&\n");
    IniFile ini;
    ini.SetFilename(folder + "\\autorun.ini");
    // The empty French title counts as missing, so INT supplies it. Outer spaces and all tabs are
    // dropped: "du\tdisque" closes up to "dudisque", while "Titre\t du" keeps its space.
    EXPECT_EQ(ini.GetOveruledSectionString("INT", "French", "WindowTitle", "dflt"), "Titre dudisque");
    EXPECT_EQ(ini.GetOveruledSectionString("INT", "French", "WindowBackGroundColor", ""), "&H00FF0000&");
    // Neither section has WindowState, and the non-empty default is returned without a box.
    EXPECT_EQ(ini.GetOveruledSectionString("INT", "French", "WindowState", "0"), "0");
    EXPECT_TRUE(host.boxes.empty());
    // With an empty default the same kind of miss does raise a box, which names both sections.
    EXPECT_EQ(ini.GetOveruledSectionString("INT", "French", "Missing", ""), "");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Unable to retreive config file settings :\r\nFilename : " + folder +
                                      "\\autorun.ini\r\nSection : French or INT\r\nKey : Missing");
    // GetString does not return its third argument for a missing key; it warns in its own wording
    // and gives an empty string.
    EXPECT_EQ(ini.GetString("INT", "Missing", "ignored"), "");
    EXPECT_EQ(host.boxes.back().text, "Unable to retreive :\r\n\r\nFilename : " + folder +
                                          "\\autorun.ini\r\nSection : INT\r\nKey : Missing\r\n");
}

TEST_F(LoaderTest, UserLanguageName) {
    // Each row sets all three variables, and an empty one counts as unset. In the fourth row
    // LC_ALL wins over two other known languages.
    struct Case {
        const char *lcAll, *lcMessages, *lang, *name;
    } cases[] = {
        {"", "", "fr_FR.UTF-8", "French"},
        {"", "", "en_GB", "English"},
        {"", "de_DE@euro", "fr_FR", "German"},
        {"it_IT", "de_DE", "fr_FR", "Italian"},
        {"", "", "C", "INT"},
        {"", "", "", "INT"},
        {"", "", "xx_YY", "INT"},
    };
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LC_MESSAGES", c.lcMessages, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(GetUserLanguageName(), c.name) << c.lang;
    }
}

TEST_F(LoaderTest, WindowSettings) {
    int exitCode = -1;
    // The fraction in 2.5 is not an error: the value reads as 2, the maximised state.
    ASSERT_TRUE(
        Load("[INT]\nWindowTitle=Disc\nWindowBackGroundColor=&H00FF0000&\nWindowState=2.5\n", &exitCode));
    EXPECT_EQ(g_sWindowTitle, "Disc");
    EXPECT_EQ(g_lBackColor, 0x00FF0000); // only the BB byte: blue
    EXPECT_EQ(g_lWindowState, 2);
    ResetLauncherState();
    ASSERT_TRUE(Load("[INT]\n", &exitCode));
    // With no WindowTitle key, the title falls back to the product name of the fixture's identity.
    EXPECT_EQ(g_sWindowTitle, "Test Product");
    // The literal is too large for a LONG, so the cast gives the negative number with the same
    // bits that the loader stores.
    EXPECT_EQ(g_lBackColor, static_cast<LONG>(0x8000000F));
    EXPECT_EQ(g_lWindowState, 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LoaderTest, InvalidWindowStateEnds) {
    // Starting from 0 shows that the loader itself writes the failure code.
    int exitCode = 0;
    EXPECT_FALSE(Load("[INT]\nWindowState=1\n", &exitCode));
    EXPECT_NE(exitCode, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "You provided WindowState=1 witch is an invalid value.\r\n\r\nValid values are 0 "
              "for a normal window or 2 for a Maximized Window");
    EXPECT_EQ(host.boxes[0].icon, eBoxError);
}

TEST_F(LoaderTest, WindowWithTheTitleEndsQuietly) {
    host.windowOfCaption = "Disc";
    int exitCode = -1;
    // WindowState=7 would raise an error box if it were reached, so the empty box list shows that
    // the title check comes first.
    EXPECT_FALSE(Load("[INT]\nWindowTitle=Disc\nWindowState=7\n", &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LoaderTest, ItemsAndTheirCounts) {
    WriteBitmap("Gfx/Button.bmp", 10, 6);
    WriteBitmap("Back.bmp", 40, 20);
    WriteFile("Fonts/face.ttf", "not really a font");
    int exitCode = -1;
    // Image 1 replaces the default folder Gfx with a backslash and so loads Back.bmp from the
    // launcher folder. Image 2 leaves its name and folder empty and takes Button and Gfx from the
    // default record.
    ASSERT_TRUE(Load("[INT]\nnbCompositeImages=3\nCompositeImageDefault=Button,0,0,LEFT,Gfx,,Nothing,Always\n"
                     "CompositeImage1=Back,0,0,LEFT,\\,,,\nCompositeImage2=,5,5,,,,ChangePage(2),\n"
                     "nbLabels=-1\nLabelDefault=bad\nLabel1=Never,read,,,,,,,,,,,,\n"
                     "nbTempFonts=2\nTempFont1=Fonts\\face.ttf\nTempFont2=Fonts\\missing.ttf\n",
                     &exitCode));
    // The third image key is missing: a warning, and two images.
    ASSERT_EQ(g_CompositeImages.Count(), 2);
    EXPECT_EQ(g_CompositeImages.item(1)->Width, 40);
    EXPECT_EQ(g_CompositeImages.item(2)->Name, "Button");
    EXPECT_EQ(g_CompositeImages.item(2)->Height, 6);
    EXPECT_EQ(g_uLabels.Count(), 0); // a negative count reads the default only
    // The font's content is not examined here: the text file face.ttf is counted, and only the
    // missing path warns.
    EXPECT_EQ(g_TempFonts.Count(), 1);
    std::vector<std::string> starts;
    // Only the first line of each box is compared. The order follows the loader: images, then
    // labels, then fonts.
    for (const auto& box : host.boxes) starts.push_back(box.text.substr(0, box.text.find('\r')));
    EXPECT_EQ(starts, (std::vector<std::string>{"Unable to retreive config file settings :",
                                                "Cannot Create Default Label from RawString :",
                                                "Cannot Create Temporary Font from path :"}));
}

TEST_F(LoaderTest, ZeroCountSkipsTheDefault) {
    int exitCode = -1;
    // Both defaults are malformed, so reading either of them would leave a box.
    ASSERT_TRUE(Load("[INT]\nnbCompositeImages=0\nCompositeImageDefault=bad\nnbLabels=0\nLabelDefault=bad\n",
                     &exitCode));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LoaderTest, TooLargeCountIsBounded) {
    int exitCode = -1;
    ASSERT_TRUE(Load("[INT]\nnbTempFonts=2000000000\n", &exitCode));
    EXPECT_EQ(host.boxes.front().text.rfind("You provided nbTempFonts=2000000000 which is too many items", 0),
              0u);
    // One box is for the count itself and 1000 are for TempFont1 to TempFont1000, none of which
    // exists.
    EXPECT_EQ(host.boxes.size(), 1u + 1000u); // then one warning per missing key
}

TEST_F(LoaderTest, MainChoosesTheIniFile) {
    WriteFile("autorun.ini", "[INT]\nWindowTitle=Own\n");
    WriteFile("other.ini", "[INT]\nWindowTitle=Other\n");
    EXPECT_EQ(ChooseIniFile(""), folder + "\\autorun.ini");
    EXPECT_EQ(ChooseIniFile("other.ini"), folder + "\\other.ini");
    EXPECT_EQ(ChooseIniFile("absent.ini"), folder + "\\autorun.ini");
    EXPECT_EQ(Main("other.ini"), 0);
    // The title shows which file was read, as both files are present.
    EXPECT_EQ(g_sWindowTitle, "Other");
    EXPECT_EQ(CurrentPage, 1);
    EXPECT_EQ(host.panelRuns, 1);
}

TEST_F(LoaderTest, MainEndsEarly) {
    WriteFile("autorun.ini", "[INT]\n");
    host.anotherInstance = true;
    EXPECT_EQ(Main(""), 0);
    // The flag is cleared so that the second call gets past the instance check and ends at the
    // installer window.
    host.anotherInstance = false;
    host.windowOfClass = "InstallShield_Win";
    EXPECT_EQ(Main(""), 0);
    EXPECT_EQ(host.panelRuns, 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LoaderTest, MissingIniFile) {
    // The absent name falls back to autorun.ini, which this test has not written either, so the
    // message names autorun.ini.
    EXPECT_NE(Main("absent.ini"), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "There is no autorun.ini file in the current folder\r\n\r\nSee the documentation "
              "for more information");
    EXPECT_EQ(host.boxes[0].icon, eBoxInformation);
    EXPECT_EQ(host.panelRuns, 0);
}

TEST_F(LoaderTest, SampleLauncherFolderLoadsCleanly) {
    std::ifstream source(std::string(LEXADORE_SOURCE_DIR) + "/data/launcher/orvautorun.ini");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string ini((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(ini.empty());
    // Only the ini file comes from the source tree; the bitmaps are created here, so their sizes
    // are known to the test.
    WriteBitmap("Autorun/Background.bmp", 400, 240);
    WriteBitmap("Autorun/Button.bmp", 160, 36);
    for (const char* lang : {"en_US.UTF-8", "fr_FR.UTF-8"}) {
        // Without the reset, the items of the first language would still be in the collections
        // when the second is loaded.
        ResetLauncherState();
        setenv("LANG", lang, 1);
        int exitCode = -1;
        ASSERT_TRUE(Load(ini, &exitCode));
        // The streamed text is evaluated only when the expectation fails, so the index is not
        // applied to an empty list.
        EXPECT_TRUE(host.boxes.empty()) << host.boxes[0].text;
        EXPECT_EQ(g_CompositeImages.Count(), 4);
        EXPECT_EQ(g_CompositeImages.LargestImage(), g_CompositeImages.item(1));
        ASSERT_EQ(g_uLabels.Count(), 4);
        // The test rfind("fr", 0) == 0 asks whether the locale begins with "fr"; the caption then
        // shows that the language section took effect.
        EXPECT_EQ(g_uLabels.item(2)->Caption, std::string(lang).rfind("fr", 0) == 0 ? "Jouer" : "Play");
    }
}
