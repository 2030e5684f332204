// Test support of the shell's media tests: a program folder of its own under /tmp with the
// application state made over it, and small files written into it; the same folder holding the
// build's skins; the sound services over the build's sounds on the null device.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/dmusic/mixer.h"
#include "platform/skinlor/skinlor.h"
#include "platform/skinlor/skinlor_test_support.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "shell/skin_elements.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "testing/service_doubles.h"
#include "testing/test_support.h"

namespace media_test {

// Redraws a window whole and saves it as the screen shows it, as test_output/FOLDER/NAME.png of
// the build; its screen rectangle.
inline RECT SaveWindowPng(HWND window, const std::string& folder, const std::string& name) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    skin_test::PumpMessages();
    UserComposeScreen();
    RECT r;
    GetWindowRect(window, &r);
    std::filesystem::path out = std::filesystem::path(LEXADORE_BINARY_DIR) / "test_output" / folder;
    std::filesystem::create_directories(out);
    EXPECT_TRUE(DisplaySavePng((out / (name + ".png")).string().c_str(), &r)) << name;
    return r;
}

// Starts the sound services over the build's sound folder once, and clears the null device's
// record.
inline void StartRecordedSound() {
    if (GetSoundChannel(SOUND_EFFECTS) < 0)
        InitSoundIn(
            HostPathToWindows((std::filesystem::path(LEXADORE_BINARY_DIR) / "dist/Data/Sound").string())
                .c_str());
    MixerClearRecord();
}

class ProgramFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_top / "Data");
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((m_top / "lexadore").string()).c_str()));
    }
    void TearDown() override { DestroyApplicationState(); }
    // Writes a file under the program folder (a relative operating-system path); its Windows path.
    std::string Put(const std::string& relative, const std::string& contents) {
        std::filesystem::path p = m_top / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << contents;
        return HostPathToWindows(p.string());
    }
    std::string Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
        return Put(relative, std::string(bytes.begin(), bytes.end()));
    }
    std::string Host(const std::string& relative) const { return (m_top / relative).string(); }
    std::string Win(const std::string& relative) const { return HostPathToWindows(Host(relative)); }

    test_support::CTempFolder m_folder{"lexadore_media"};
    std::filesystem::path m_top = m_folder.Path();
};

// A program folder whose Data holds the build's skins, themes, wallpapers and sounds (links to the
// build's folders, so a test that writes into one replaces the link first), on a 640 x 480 screen
// with the program's resources and the skin library's classes, the play room current and plain
// boxes answering OK. The skin
// itself is the test's to set up; it is released at the end.
class BuildSkinsFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        std::filesystem::path dist = std::filesystem::path(LEXADORE_BINARY_DIR) / "dist";
        for (const char* folder : {"Skin", "Themes", "Wallpaper", "Sound"})
            std::filesystem::create_directory_symlink(dist / "Data" / folder, m_top / "Data" / folder);
        std::filesystem::copy_file(dist / "lexadore.ttf", m_top / "lexadore.ttf");
        ASSERT_TRUE(RegisterProgramResources());
        ScreenConfigure(640, 480, 0);
        UserResetForTests();
        ASSERT_TRUE(SklrStartup());
        services::SetCurrentRoom(kRoomPlay);
        MessageBoxSetAutoAnswer(IDOK);
    }
    void TearDown() override {
        ReleaseSkin(GetModuleHandleA(nullptr));
        SetCurrentSkinFile("");
        LoadTheme(""); // forget the current theme
        UserResetForTests();
        SklrShutdown();
        MessageBoxSetAutoAnswer(0);
        services::SetCurrentRoom(kNoRoom);
        ProgramFolderFixture::TearDown();
    }
};

} // namespace media_test
