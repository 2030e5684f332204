// The fuzz targets' kept inputs (seeds and the inputs of past failures) pass their checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "shell/fuzz/fuzz_checks.h"

namespace {

namespace fs = std::filesystem;

// Gathers the files of both folders for one target, each as raw bytes; directory order is
// unspecified, so no check may depend on it.
std::vector<std::vector<uint8_t>> KeptInputs(const char* target) {
    std::vector<std::vector<uint8_t>> inputs;
    fs::path fuzz = fs::path(LEXADORE_SOURCE_DIR) / "shell" / "fuzz";
    for (const char* kind : {"seeds", "regressions"}) {
        fs::path folder = fuzz / kind / target;
        // directory_iterator throws on a missing folder, and a target may lack one of the two.
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            // Binary mode keeps line ends and control bytes as they are.
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return inputs;
}

TEST(FuzzInputs, KeptPaneTextsAndFileNamesPassTheirChecks) {
    auto panes = KeptInputs("pane_value");
    auto names = KeptInputs("file_name");
    // Without these two checks, a wrong source path would leave the loops empty and the test would
    // pass.
    ASSERT_FALSE(panes.empty());
    ASSERT_FALSE(names.empty());
    for (const auto& input : panes) EXPECT_TRUE(CheckPaneValue(input.data(), input.size()));
    for (const auto& input : names) EXPECT_TRUE(CheckFileName(input.data(), input.size()));
}

} // namespace
