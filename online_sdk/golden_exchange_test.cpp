// The handshake and a class 2 LOGIN against a router written apart from the SDK, in Python with
// python3-cryptography: the bytes each side writes are read back by the other.
#include "online_sdk/connection.h"

#include "online_sdk/message_names.h"
#include "online_sdk/sdk_test_support.h"

#include <sstream>

namespace {

class GoldenExchange : public SdkNetTest {};

TEST_F(GoldenExchange, HandshakeAndLoginMeetAnIndependentCodec) {
    // The peer's first output line names its port, so the connection cannot be tried before that
    // line is read. Its later lines are read in the order they are expected: hello-header, hello,
    // login.
    ChildProgram peer = StartProgram({"python3", LEXADORE_SOURCE_DIR "/online_sdk/golden_router.py"});
    ASSERT_GT(peer.pid, 0);
    std::string line;
    ASSERT_TRUE(ReadLine(peer.output, line));
    unsigned port = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "port %u", &port), 1) << line;

    ClockSetWaitGrace(10000);
    CConnection router;
    ASSERT_TRUE(router.Connect("127.0.0.1", uint16_t(port), kRouterRouting, 30, 0, 0));
    ASSERT_TRUE(router.Element()->InitializeSecureTransmission());
    ClockSetWaitGrace(20);

    ASSERT_TRUE(ReadLine(peer.output, line));
    EXPECT_EQ(line, "hello-header 00011c00db82"); // 284 bytes, class 0, type 219, routing 8 and 2
    ASSERT_TRUE(ReadLine(peer.output, line));
    EXPECT_EQ(line, "hello 1 1 260 512 3 512");

    clDataList login;
    login.AddString("Ann");
    login.AddString("s3cret pass");
    login.AddString("LEXADORE2005PC1.0");
    const uint8_t flag = 1;
    login.AddBinary(&flag, 1);
    ASSERT_TRUE(router.SendEncrypted(LOGIN, kRouterRouting, &login));
    std::unique_ptr<CCurMessage> answer;
    // Polls up to 20000 times with 200 microseconds between tries, so at least 4 seconds pass
    // before a missing answer fails the test; a dropped link ends the wait at once.
    for (int i = 0; i < 20000 && !answer; i++) {
        ASSERT_TRUE(router.IsAlive());
        answer.reset(router.NextMessage());
        if (!answer) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->m_type, PWSUCCESS);
    uint8_t answered = 0;
    // PWSUCCESS alone does not tell which request it answers, so the type named in the list is
    // compared too.
    EXPECT_TRUE(AnsweredTypeOf(*answer->m_list, answered));
    EXPECT_EQ(answered, LOGIN);

    ASSERT_TRUE(ReadLine(peer.output, line));
    // The texts come back in the order they were added; the closing 01 is the one-byte flag in
    // hex.
    EXPECT_EQ(line, "login 2 102 Ann s3cret pass LEXADORE2005PC1.0 01");
    router.Release();
    EXPECT_EQ(WaitProgram(peer), 0);
}

} // namespace
