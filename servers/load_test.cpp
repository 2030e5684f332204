// The load run: 500 clients in ten processes connect, shake hands, log in and exchange requests
// with the router on loopback, every answer accounted for.
#include "servers/road_support.h"

#include <sys/resource.h>

namespace {

// The run raises the descriptor limit to its hard limit; the old one comes back however it ends.
class ServerLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &m_Saved), 0);
        m_bSaved = true;
        rlimit limit = m_Saved;
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    void TearDown() override {
        if (m_bSaved) setrlimit(RLIMIT_NOFILE, &m_Saved);
    }
    rlimit m_Saved = {};
    bool m_bSaved = false;
};

TEST_F(ServerLoad, FiveHundredClientsInTenProcesses) {

    ServerProcess servers;
    ASSERT_TRUE(servers.Start());
    const int kProcesses = 10, kClientsEach = 50, kRequestsEach = 4;
    std::vector<ChildProgram> children;
    for (int p = 0; p < kProcesses; p++)
        children.push_back(StartProgram({LEXADORE_LOAD_CLIENT, std::to_string(servers.Port("router")),
                                         std::to_string(p * kClientsEach), std::to_string(kClientsEach),
                                         std::to_string(kRequestsEach)}));
    for (ChildProgram& child : children) {
        std::string line;
        ASSERT_TRUE(ReadLine(child.output, line, 120000));
        EXPECT_EQ(line,
                  "ok " + std::to_string(kClientsEach) + " " + std::to_string(kClientsEach * kRequestsEach));
        EXPECT_EQ(WaitProgram(child), 0);
    }
}

} // namespace
