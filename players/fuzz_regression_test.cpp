// The kept inputs of the players' fuzz targets (seeds and crashes found), replayed as tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "players/fuzz/fuzz_checks.h"

namespace {

namespace fs = std::filesystem;

// A folder that does not exist is skipped, so a target may have no regressions yet. The count at
// the end makes a wrong target name fail instead of passing with nothing replayed.
void Replay(const char* target, bool (*check)(const uint8_t*, size_t)) {
    int inputs = 0;
    for (const char* kind : {"seeds", "regressions"}) {
        const fs::path folder = fs::path(LEXADORE_SOURCE_DIR) / "players" / "fuzz" / kind / target;
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // EXPECT rather than ASSERT, so one bad input is reported with its path and the
            // remaining ones are still run.
            EXPECT_TRUE(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << entry.path();
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "the seeds are kept with the targets";
}

TEST(PlayersFuzzInputs, UserRecord) {
    Replay("user_record", [](const uint8_t* data, size_t size) {
        return CheckUserRecord(data, size) && CheckProfileRead(data, size);
    });
}

TEST(PlayersFuzzInputs, Personality) {
    Replay("personality", CheckPersonality);
}

// CheckTournament also passes a file that the reader refuses, so replaying alone would not notice
// seeds that have stopped loading. The second loop therefore parses each seed again and requires
// 0.
TEST(PlayersFuzzInputs, Tournament) {
    Replay("tournament", CheckTournament);
    // The seeds are whole tournament files of each kind.
    int kinds[2] = {};
    for (const auto& entry : fs::directory_iterator(fs::path(LEXADORE_SOURCE_DIR) / "players" / "fuzz" /
                                                    "seeds" / "tournament")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        Tournament t;
        EXPECT_EQ(
            ParseTournamentImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &t, nullptr),
            0)
            << entry.path();
        // The comparison is the index: Duplicate tournaments count in kinds[1], anything else in
        // kinds[0], and the tests below want at least one of each.
        ++kinds[t.kind == kTournamentDuplicate];
    }
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0);
}

} // namespace
