// Replays the online front end's kept fuzz inputs (seeds and inputs that once crashed) through the
// fuzz checks: the server list's download and file, and the peer link's blocks.
#include "netplay/fuzz/online_fuzz_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads each kept file of one target whole, as raw bytes, first from seeds and then from
// regressions. Within a folder the files come in whatever order the file system lists them, so no
// check may depend on their order.
std::vector<std::vector<uint8_t>> KeptInputs(const char* target) {
    std::vector<std::vector<uint8_t>> inputs;
    for (const char* kind : {"seeds", "regressions"}) {
        std::filesystem::path kept = std::filesystem::path(LEXADORE_SOURCE_DIR) / "netplay/fuzz" / kind / target;
        // A target may have only one of the two folders; the absent one adds nothing.
        if (!std::filesystem::is_directory(kept)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(kept)) {
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return inputs;
}

TEST(OnlineFuzzRegression, ServerListInputs) {
    // mkdtemp needs the six X at the end and overwrites them in place, which is why the path sits
    // in a writable string.
    std::string folder = (std::filesystem::temp_directory_path() / "lexadore_list_fuzz_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::string file = folder + "/pwnew2005.ini";
    static online_fuzz::AnswerServer* server = new online_fuzz::AnswerServer; // its thread outlives the test
    // Being static, the server starts once per process, even when the test is repeated.
    static bool started = server->Start();
    ASSERT_TRUE(started);
    auto inputs = KeptInputs("server_list");
    // Without this floor a missing input folder would leave the loop empty and the test would pass
    // having checked nothing.
    EXPECT_GE(inputs.size(), 5u);
    for (auto& input : inputs) {
        server->SetAnswer(input.data(), input.size());
        // The last argument is an old list, a [Servers] section with one RouterIP0 entry.
        EXPECT_TRUE(online_fuzz::CheckDownloadAnswer(server->Port(), file, "[Servers]\r\nRouterIP0=old\r\n"));
        EXPECT_TRUE(online_fuzz::CheckConnectFormat(input.data(), input.size()));
    }
    // The whole answer replaces the old list; the cut one leaves it.
    const char* whole = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    // Content-Length 5 matches the five bytes of "hello", so the download counts as complete.
    server->SetAnswer(reinterpret_cast<const uint8_t*>(whole), std::strlen(whole));
    EXPECT_TRUE(HttpDownloadFileOnPort("http://127.0.0.1/pwinit.php", file.c_str(), server->Port()));
    const char* cut = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhello";
    // The header promises 50 bytes and only 5 follow, so the call must return false.
    server->SetAnswer(reinterpret_cast<const uint8_t*>(cut), std::strlen(cut));
    EXPECT_FALSE(HttpDownloadFileOnPort("http://127.0.0.1/pwinit.php", file.c_str(), server->Port()));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "hello");
    std::filesystem::remove_all(folder);
}

TEST(OnlineFuzzRegression, PeerBlockInputs) {
    // Both links share this one session, which is also handed to each block check.
    online_fuzz::CKeepingSession session;
    CPeerLink host, client;
    host.SetSession(&session);
    client.SetSession(&session);
    host.Init();
    host.Start(kPeerHost, nullptr, 0);
    client.Init();
    client.Start(kPeerClient, "127.0.0.1", 1);
    auto inputs = KeptInputs("peer_blocks");
    EXPECT_GE(inputs.size(), 5u);
    // The input's length picks the role: an odd size goes to the client link, an even one to the
    // host link, so the kept files can reach both.
    for (auto& input : inputs)
        EXPECT_TRUE(online_fuzz::CheckPeerBlocks(input.size() % 2 ? client : host, session, input.data(), input.size()));
}

} // namespace
