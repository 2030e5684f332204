// Replays the kept fuzz inputs (seeds and inputs that once crashed) through the fuzz checks.
#include "core/fuzz/fuzz_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "platform/win32/user.h"

namespace {

// Runs every kept input file through the same checks as the fuzz targets. KeptInputs reads the
// files of a target's seeds and regressions folders as raw bytes, passing over a folder that does
// not exist, and each test loops over the result.
std::vector<std::vector<uint8_t>> KeptInputs(const std::string& target) {
    std::vector<std::vector<uint8_t>> inputs;
    for (const char* kind : {"seeds", "regressions"}) {
        std::filesystem::path folder =
            std::filesystem::path(LEXADORE_SOURCE_DIR) / "core/fuzz" / kind / target;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return inputs;
}

class CoreFuzzRegression : public game_test::GameFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the boxes are told to answer, since one waiting
        // for a key would stall the run.
        GameFixture::SetUp();
        MessageBoxSetAutoAnswer(IDOK); // the parser's boxes answer at once
    }
};

TEST_F(CoreFuzzRegression, SavedGameInputs) {
    std::vector<std::vector<uint8_t>> inputs = KeptInputs("saved_game");
    // Without this a wrong source folder would pass with nothing tested.
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        EXPECT_TRUE(CheckSavedGame(input.data(), input.size()));
        // CheckSavedGame also accepts a refused image and reuses one static game, so a fresh game
        // must read the input here too.
        CGame game;
        EXPECT_GE(ReadSavedGame(&game, input.data(), input.size()), 0) << "the seeds are whole saved games";
        FreeMoveTree(game.m_pMoveTree);
        // The tree was freed by hand, so the game must not keep the old pointer.
        game.m_pMoveTree = nullptr;
    }
}

TEST_F(CoreFuzzRegression, CrossAgramsInputs) {
    std::vector<std::vector<uint8_t>> inputs = KeptInputs("crossagrams");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        EXPECT_TRUE(CheckCrossAgrams(input.data(), input.size()));
        CrossAgramsFileImage image;
        // The check above also returns true for a refused file; this demands a successful read.
        EXPECT_TRUE(ParseCrossAgramsImage(input.data(), input.size(), &image)) << "the seeds are whole files";
    }
}

TEST_F(CoreFuzzRegression, TextDataInputs) {
    std::vector<std::vector<uint8_t>> inputs = KeptInputs("text_data");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) EXPECT_TRUE(CheckTextData(input.data(), input.size()));
}

} // namespace
