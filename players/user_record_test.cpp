#include "players/user_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/tempiq/tempiq.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

TEST(UserRecord, LanguageOfTheConnectedUser) {
    test_support::CTempFolder folder("lexadore_user");
    fs::path top = folder.Path();
    fs::create_directories(top / "game" / "Data" / "Users");
    setenv("XDG_CONFIG_HOME", (top / "config").c_str(), 1);
    TempiqSetFixedResult(777);

    EXPECT_EQ(GetCurrentUserLanguage(), 0) << "no application state";
    ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((top / "game" / "lexadore").string()).c_str()));
    EXPECT_EQ(GetCurrentUserLanguage(), 0) << "no user connected";

    static UserRecord user{};
    struct Case {
        int32_t language;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {7, 0}, {-1, 0}};
    GetApp()->m_currentUser = &user;
    for (const Case& c : cases) {
        user.language = c.language;
        EXPECT_EQ(GetCurrentUserLanguage(), c.expected) << "stored language " << c.language;
    }
    GetApp()->m_currentUser = nullptr;
    DestroyApplicationState();
    TempiqSetFixedResult(0);
    unsetenv("XDG_CONFIG_HOME");
}
