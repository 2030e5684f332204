// Test support of the shell's media tests: a program folder of its own under /tmp with the
// application state made over it, and small files written into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "testing/test_support.h"

namespace media_test {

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

} // namespace media_test
