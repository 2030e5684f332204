// Shared by the in-game tools' tests: an application state in a temporary folder with the
// program's resources and the skinned controls, a screen to draw on, the program's texts in
// the program's code page, and pictures of what a test shows.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/codepage.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "shell/window_helpers.h"
#include "testing/service_doubles.h"

namespace play_test {

// A string-table text as the program holds it.
inline std::string Text(int id) {
    return LoadText2(id);
}
// A UTF-8 literal as the program holds it.
inline std::string Cp(const char* utf8) {
    return Utf8ToCp1252(utf8);
}

// The folder pictures of the tests go to: LEXADORE_TEST_PNG when set, else none (not kept).
inline std::string PicturePath(const std::string& name) {
    const char* folder = getenv("LEXADORE_TEST_PNG");
    if (!folder || !*folder) return "";
    std::filesystem::create_directories(folder);
    return (std::filesystem::path(folder) / name).string();
}

// Handles every message waiting for this thread.
inline void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Saves the window's part of the screen (or the whole screen for none) when pictures are kept.
inline void SavePicture(const std::string& name, HWND window = nullptr) {
    std::string path = PicturePath(name);
    if (path.empty()) return;
    Pump();
    UserComposeScreen();
    RECT area;
    if (window && GetWindowRect(window, &area)) {
        DisplaySavePng(path.c_str(), &area);
    } else {
        DisplaySavePng(path.c_str(), nullptr);
    }
}

// An application state made in a temporary folder (its Data folder holds the current ini while
// nobody is connected) with an empty user record (English), the program's resources and the skinned classes,
// a clean window layer and clean stand-ins.
class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lexadore_play_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::filesystem::create_directories(m_Folder / "Data");
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((m_Folder / "lexadore").string()).c_str()));
        ASSERT_TRUE(AllocUserRecord());
        ASSERT_TRUE(RegisterProgramResources());
        ScreenConfigure(1024, 768, 0);
        UserResetForTests();
        DisplayClearInput();
        ASSERT_TRUE(SklrStartup());
        services::Reset();
    }
    void TearDown() override {
        UserResetForTests();
        SklrShutdown();
        services::Reset();
        FreeUserRecord();
        DestroyApplicationState();
        std::filesystem::remove_all(m_Folder);
    }
    // The current ini's host path and its text.
    std::filesystem::path IniFile() const {
        std::string host;
        MapPathToHost(GetCurrentIniPath(), &host);
        return host;
    }
    void WriteIni(const std::string& text) const { std::ofstream(IniFile(), std::ios::binary) << text; }
    std::string IniValue(const char* section, const char* key) const {
        char value[200];
        GetPrivateProfileString(section, key, "<none>", value, sizeof value, GetCurrentIniPath());
        return value;
    }

    std::filesystem::path m_Folder;
};

} // namespace play_test
