// Shared by the players' tests: a program folder of its own under a temporary folder (with the
// user configuration folder beside it), the program's resources and an empty current record.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/tempiq/tempiq.h"
#include "platform/win32/path_map.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "testing/doubles_players.h"
#include "testing/service_doubles.h"

namespace players_test {

namespace fs = std::filesystem;

// The benchmark the program measures in the tests.
constexpr unsigned kTestBenchmark = 1000;

class PlayersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lexadore_players_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top = pattern;
        program = top / "game";
        fs::create_directories(program / "Data" / "Users");
        setenv("XDG_CONFIG_HOME", (top / "config").c_str(), 1);
        TempiqSetFixedResult(kTestBenchmark);
        ASSERT_TRUE(RegisterProgramResources());
        ASSERT_TRUE(CreateApplicationStateAt(HostPathToWindows((program / "lexadore").string()).c_str()));
        ASSERT_TRUE(AllocUserRecord());
        services::Reset();
        player_services::Reset();
    }
    void TearDown() override {
        FreeUserRecord();
        DestroyApplicationState();
        services::Reset();
        player_services::Reset();
        TempiqSetFixedResult(0);
        unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(top);
    }

    fs::path Users() const { return program / "Data" / "Users"; }
    fs::path UserFile(const std::string& name) const { return Users() / name / (name + ".usr"); }
    static std::string WindowsPath(const fs::path& path) { return HostPathToWindows(path.string()); }
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path top, program;
};

} // namespace players_test
