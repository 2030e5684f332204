#include "online_sdk/message_names.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageNames, TypesAndLobbyCodes) {
    EXPECT_STREQ(PWMessageTypeName(58), "STILLALIVE");
    EXPECT_STREQ(PWMessageTypeName(1), "NEWUSERREQUEST");
    EXPECT_STREQ(PWMessageTypeName(220), "ROUTERGLOBALSTATS");
    for (unsigned unnamed : {0u, 6u, 152u, 204u, 219u, 221u, 222u, 237u, 256u})
        EXPECT_EQ(PWMessageTypeName(unnamed), nullptr);
    EXPECT_STREQ(LobbyMessageName(38), "PWSUCCESS");
    EXPECT_STREQ(LobbyMessageName(251), "LB_GETBASICLOBBIESINFO");
    for (unsigned unnamed : {18u, 42u, 71u, 109u, 300u}) EXPECT_EQ(LobbyMessageName(unnamed), nullptr);
}

TEST(MessageNames, TableSizes) {
    unsigned types = 0, codes = 0;
    for (unsigned n = 0; n < 256; n++) types += PWMessageTypeName(n) != nullptr;
    for (unsigned n = 0; n < 65536; n++) codes += LobbyMessageName(n) != nullptr;
    EXPECT_EQ(types, 130u);
    EXPECT_EQ(codes, 63u);
}

} // namespace
