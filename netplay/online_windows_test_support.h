// Shared by the online windows' tests: a window pictured as the screen shows it, a control's text
// and a list's lines. (Their fixture, OnlineWindowsFixture, is in netplay_test_support.h.)
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/win32/user.h"

namespace online_test {

// The window drawn whole, then the screen's part under it in build/e2e/online-<name>.png.
inline void SavePng(const std::string& name, HWND window) {
    std::filesystem::path folder = std::filesystem::path(LEXADORE_BINARY_DIR) / "e2e";
    std::filesystem::create_directories(folder);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UserComposeScreen();
    RECT area;
    ASSERT_TRUE(GetWindowRect(window, &area));
    std::string path = (folder / ("online-" + name + ".png")).string();
    EXPECT_TRUE(DisplaySavePng(path.c_str(), &area)) << path;
}

inline std::string ControlText(HWND window, int control) {
    char text[2048] = {};
    GetDlgItemTextA(window, control, text, sizeof text);
    return text;
}

inline std::vector<std::string> ListLines(HWND list) {
    std::vector<std::string> lines;
    for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

} // namespace online_test
