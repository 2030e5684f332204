// Replays the saved-logins reader's kept fuzz inputs (seeds and inputs that once crashed) through
// the fuzz check, with a cipher under a key of the test's own.
#include "netplay/fuzz/fuzz_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(SavedLoginsFuzzRegression, KeptInputs) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "lexadore_logins_fuzz_XXXXXX";
    std::string pattern = folder.string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    ASSERT_TRUE(CreatePasswordCipher(pattern.c_str()));
    int replayed = 0;
    for (const char* kind : {"seeds", "regressions"}) {
        std::filesystem::path kept = std::filesystem::path(LEXADORE_SOURCE_DIR) / "netplay/fuzz" / kind / "saved_logins";
        if (!std::filesystem::is_directory(kept)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(kept)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            EXPECT_TRUE(CheckSavedLogins(input.data(), input.size())) << entry.path();
            ++replayed;
        }
    }
    EXPECT_GE(replayed, 5);
    DestroyPasswordCipher();
    std::filesystem::remove_all(pattern);
}
