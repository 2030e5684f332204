// Replays the kept fuzz inputs (seeds and inputs that once crashed) through the fuzz checks.
#include "online_sdk/fuzz/fuzz_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads whole files as bytes, first from seeds and then from regressions, under the target's name.
// The callers assert that the result is not empty; without that, a wrong path would leave their
// loops with nothing to check and the test would pass.
std::vector<std::vector<uint8_t>> KeptInputs(const std::string& target) {
    std::vector<std::vector<uint8_t>> inputs;
    for (const char* kind : {"seeds", "regressions"}) {
        std::filesystem::path folder =
            std::filesystem::path(LEXADORE_SOURCE_DIR) / "online_sdk/fuzz" / kind / target;
        // Either folder may be missing, as for a target with no regressions kept yet. The test has
        // to come first because directory_iterator throws on a missing folder.
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return inputs;
}

// Has to return the same second as the function of this name in the message_decode fuzz target, or
// the kept encrypted seed would meet other keys.
int64_t FixedSecond() {
    return 1700000000;
}

TEST(FuzzRegression, DataSerializeInputs) {
    std::vector<std::vector<uint8_t>> inputs = KeptInputs("data_serialize");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) EXPECT_TRUE(CheckDataSerialize(input.data(), input.size()));
}

TEST(FuzzRegression, MessageDecodeInputs) {
    std::vector<std::vector<uint8_t>> inputs = KeptInputs("message_decode");
    ASSERT_FALSE(inputs.empty());
    // The destructor takes the fixed seed away even when an ASSERT leaves the test early, so later
    // tests do not run with it.
    struct TimeSeed {
        TimeSeed() { SetCryptoTimeSeedForTests(FixedSecond); } // the keys the fuzz target runs with
        ~TimeSeed() { SetCryptoTimeSeedForTests(nullptr); }
    } seam;
    {
        // Built after the seed is set, the same order as in the fuzz target, and shared by the
        // inputs as it is there.
        clCryptoContext context;
        for (const auto& input : inputs)
            EXPECT_TRUE(CheckMessageDecode(&context, input.data(), input.size()));
        // the kept encrypted seed was made under the fuzz target's session key, so it reaches the list reader
        std::ifstream in(std::filesystem::path(LEXADORE_SOURCE_DIR) /
                             "online_sdk/fuzz/seeds/message_decode/encrypted",
                         std::ios::binary);
        std::vector<uint8_t> encrypted{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The test owns the decoded message and deletes it at the end.
        clMessage* message = DecodeReceivedMessage(&context, encrypted.data(), uint32_t(encrypted.size()));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->Class(), kClassEncrypted);
        const char* user = nullptr;
        EXPECT_TRUE(static_cast<clPWMessage*>(message)->Body()->GetStringItem(0, user));
        EXPECT_STREQ(user, "user");
        delete message;
    }
}

TEST(FuzzRegression, ChatAndHandlerInputs) {
    struct Target {
        const char* name;
        bool (*check)(const uint8_t*, size_t);
    } targets[] = {{"chat_frames", CheckChatFrames},
                   {"chat_lines", CheckChatLines},
                   {"lobby_friends", CheckLobbyAndFriendsHandlers}};
    for (const Target& t : targets) {
        std::vector<std::vector<uint8_t>> inputs = KeptInputs(t.name);
        ASSERT_FALSE(inputs.empty()) << t.name;
        for (const auto& input : inputs) EXPECT_TRUE(t.check(input.data(), input.size())) << t.name;
    }
}

} // namespace
