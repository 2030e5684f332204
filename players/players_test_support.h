// Shared by the players' tests: a program folder of its own under a temporary folder (with the
// user configuration folder beside it), the program's resources and an empty current record.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_fields.h"
#include "platform/tempiq/tempiq.h"
#include "platform/win32/path_map.h"
#include "players/personality.h"
#include "players/profile_store.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/program_resources.h"
#include "testing/doubles_players.h"
#include "testing/service_doubles.h"
#include "testing/test_support.h"

namespace players_test {

namespace fs = std::filesystem;

// The benchmark the program measures in the tests.
constexpr unsigned kTestBenchmark = 1000;

// The fields a fixture sets, written at their offsets into a zeroed 3248-byte image.
struct PersonalityFixture {
    int kind = kPersonalityListed;
    int rating = 1500;
    int speedBase = 0;
    int mode = 0;
    int gender = 1;
    int ageBands = 0;
    int age = 30;
    std::string fileName = "Face.bmp";
    std::string displayName = "Face";
    std::string shortText = "Courte";
    int level = 7, strength = 3, dynamicLeave = 0;
};

inline std::vector<uint8_t> PersonalityImage(const PersonalityFixture& f) {
    std::vector<uint8_t> b(3248, 0);
    PutLe32(&b[36], 9);
    PutLe32(&b[40], f.kind);
    PutLe32(&b[56], f.rating);
    PutLe32(&b[60], f.speedBase);
    PutLe32(&b[80], f.mode);
    PutLe32(&b[184], f.gender);
    PutLe32(&b[188], f.ageBands);
    PutLe32(&b[192], f.age);
    std::memcpy(&b[456], f.fileName.data(), f.fileName.size());
    std::memcpy(&b[486], f.shortText.data(), f.shortText.size());
    std::memcpy(&b[586], "Longue", 6);
    std::memcpy(&b[1586], "Classement", 10);
    std::memcpy(&b[3106], f.displayName.data(), f.displayName.size());
    PutLe32(&b[3168], f.level);
    PutLe32(&b[3172], f.strength);
    PutLe32(&b[3168 + 72], f.dynamicLeave);
    return b;
}

class PlayersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<test_support::CTempFolder>("lexadore_players");
        top = m_folder->Path();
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
        m_folder.reset();
    }

    fs::path Users() const { return program / "Data" / "Users"; }
    fs::path UserFile(const std::string& name) const { return Users() / name / (name + ".usr"); }
    static std::string WindowsPath(const fs::path& path) { return HostPathToWindows(path.string()); }
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A personality file in the program's personalities folder (named after its picture).
    void AddPersonality(const PersonalityFixture& f) {
        std::vector<uint8_t> image = PersonalityImage(f);
        WriteFile(program / "Data" / "Personalities" / (f.fileName.substr(0, f.fileName.find('.')) + ".ZVP"),
                  std::string(image.begin(), image.end()));
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<test_support::CTempFolder> m_folder;
    fs::path top, program;
};

} // namespace players_test
