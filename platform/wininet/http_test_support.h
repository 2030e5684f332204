// Test support: the tests' HTTP server (http_test_server.py) run as a child on a loopback port
// it picks, stopped when the fixture ends.
#pragma once

#include "online_sdk/sdk_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class HttpServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = StartProgram({"python3", LEXADORE_SOURCE_DIR "/platform/wininet/http_test_server.py"});
        std::string line;
        unsigned port = 0;
        if (s_server.pid > 0 && ReadLine(s_server.output, line) && std::sscanf(line.c_str(), "port %u", &port) == 1)
            s_port = uint16_t(port);
    }
    static void TearDownTestSuite() {
        WaitProgram(s_server);
        s_port = 0;
    }
    void SetUp() override { ASSERT_NE(s_port, 0) << "the test HTTP server did not start"; }

    static std::string Url(const std::string& path) { return "http://127.0.0.1" + path; }

    static inline ChildProgram s_server;
    static inline uint16_t s_port = 0;
};
