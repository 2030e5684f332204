// The shell's test fixture: an application state in a folder of the test's own, the program's
// resources, the skin library's classes and the real shell made ready by the services, on a
// 1024 x 768 headless screen under a driven clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/path_map.h"
#include "platform/win32/windows.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "testing/service_doubles.h"
#include "testing/test_support.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((m_Folder / "lexadore").string()).c_str()));
        ASSERT_TRUE(RegisterProgramResources());
        ScreenConfigure(1024, 768, 0);
        UserResetForTests();
        DisplayClearInput();
        ClockSetManual(TRUE);
        ClockSetTickCount(100000);
        ASSERT_TRUE(SklrStartup());
        services::Reset();
    }
    void TearDown() override {
        UserResetForTests();
        SklrShutdown();
        services::Reset();
        ClockSetManual(FALSE);
        DestroyApplicationState();
    }
    // Handles what the thread has queued (timers, posted messages, injected input).
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    test_support::CTempFolder m_Folder{"lexadore_shell"};
};
