// Chat through the gateway and ngircd: two clients register (the AUTH answer checked), join a room
// channel, speak, act and page each other; a wrong answer ends its link with ERROR.
#include "online_sdk/blowfish.h"
#include "online_sdk/chat_library.h"
#include "online_sdk/recorder_test_support.h"
#include "online_sdk/service_keys.h"
#include "servers/road_support.h"

namespace {

// Runs real chat clients against a started IRC server and the gateway in front of it. Client
// callbacks turn what arrives into text lines in the shared g_lines, and WaitLine drives both
// clients while it looks for an expected line there. The first test goes through the client
// library from registration to private message; the second builds the encrypted frames by hand on
// a plain socket, so that it can send an answer the library would not. SetUp must start the IRC
// server before the gateway, which is given its port.
class ChatRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(m_ircd.Start());
        ASSERT_TRUE(m_servers.Start(
            {"--chat", "127.0.0.1:0", "--ircd", "127.0.0.1:" + std::to_string(m_ircd.Port())}));
        // Recorded lines and the flat calls' chat object outlive a single test, so both are reset
        // here; a leftover line could otherwise satisfy a later WaitLine.
        g_lines.clear();
        ResetChatObject();
    }
    void TearDown() override {
        ResetChatObject();
        RoadTest::TearDown();
    }
    // Both chat clients polled until the line came.
    bool WaitLine(const std::string& line, clGLIRCLib& other) {
        // The search comes before the polling, so a line recorded during an earlier wait is found
        // at once. Only the matching line is removed: others stay for later calls, which makes
        // arrival order irrelevant, and a line expected twice must be recorded twice.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < end) {
            for (auto it = g_lines.begin(); it != g_lines.end(); ++it)
                if (*it == line) {
                    g_lines.erase(it);
                    return true;
                }
            pwIrcPoll();
            other.ReceiveLines();
            other.Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Members are destroyed in reverse order, so the gateway's process object goes before the IRC
    // server it depends on.
    IrcdProcess m_ircd;
    ServerProcess m_servers;
};

TEST_F(ChatRoad, TwoClientsMeetInARoomChannel) {
    // Kim through the flat chat calls, Ann on a chat object of her own
    ASSERT_TRUE(pwIrcCreate("Kim"));
    pwIrcSetWelcomeCB([] { Record("welcome-kim"); });
    pwIrcSetPlayerJoinChannel2CB(
        [](const char* nick, int32_t lobby, int32_t room) { Record("join", nick, lobby, room); });
    pwIrcSetPrivateMessageCB([](const char* nick, const char* tag, const char* text, int32_t, int32_t,
                                int32_t, int32_t, const char*) { Record("private", nick, tag, text); });
    clGLIRCLib ann;
    ann.SetSenderTag("Ann");
    ann.m_callbacks.welcome = [] { Record("welcome-ann"); };
    ann.m_callbacks.names2 = [](int32_t lobby, int32_t room, const char* const* names, int32_t count) {
        std::string all;
        for (int32_t i = 0; i < count; i++) all += std::string(i ? "," : "") + names[i];
        Record("names", lobby, room, all.c_str());
    };
    ann.m_callbacks.publicMessage2 = [](const char* nick, const char* tag, int32_t lobby, int32_t room,
                                        const char* text, int32_t colour, int32_t, int32_t, int32_t,
                                        const char* font) {
        Record("room", nick, tag, lobby, room, text, colour, font);
    };
    ann.m_callbacks.publicAction2 = [](const char* nick, const char*, int32_t, int32_t, const char* text,
                                       int32_t, int32_t, int32_t, int32_t,
                                       const char*) { Record("action", nick, text); };
    uint16_t chat = m_servers.Port("chat");
    ASSERT_TRUE(pwIrcConnect("127.0.0.1", chat));
    ASSERT_TRUE(pwIrcRegister("Kim", kRoadVersion, "Kim Real"));
    ASSERT_TRUE(ann.Connect("127.0.0.1", chat));
    ASSERT_TRUE(ann.Register(nullptr, "Ann", kRoadVersion, "Ann Real"));
    ann.Flush();
    EXPECT_TRUE(WaitLine("welcome-kim", ann));
    EXPECT_TRUE(WaitLine("welcome-ann", ann));

    ASSERT_TRUE(pwIrcJoinRoomChannel(7, 3));
    // The join call takes the room first, while the callbacks report the lobby first:
    // JoinRoomChannel(7, 3) is recorded as "3 7" and matches channel #LobbyGrp3.7.
    EXPECT_TRUE(WaitLine("join Kim 3 7", ann));
    ASSERT_TRUE(ann.JoinRoomChannel(7, 3));
    ann.Flush();
    // The server may list the names in either order. If Kim comes first, the first wait runs its
    // full 8 seconds, then the second finds the line still in g_lines.
    EXPECT_TRUE(WaitLine("names 3 7 Ann,Kim", ann) || WaitLine("names 3 7 Kim,Ann", ann));
    EXPECT_TRUE(WaitLine("join Ann 3 7", ann));

    ASSERT_TRUE(pwIrcSayToRoom(7, 3, "hello 100% room"));
    EXPECT_TRUE(WaitLine("room Kim Kim 3 7 hello 100% room 16777215 Arial", ann));
    const char* params[kIrcMaxParams + 2] = {};
    char action[256];
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the A and C of ACTION would be swallowed. Each %% becomes one %, the separator between the
    // fields, so the payload reads Kim%16777215%9%0%0%Arial%waves.
    std::snprintf(action, sizeof action,
                  "\x01"
                  "ACTION Kim%%16777215%%9%%0%%0%%Arial%%waves\x01");
    clIRCEngine::SetParams(params, 2, "#LobbyGrp3.7", action);
    ASSERT_TRUE(ChatObject()->SendLine(kIrcPrivmsg, params));
    EXPECT_TRUE(WaitLine("action Kim waves", ann));
    ASSERT_TRUE(ann.SayToTarget("Kim", "psst"));
    ann.Flush();
    EXPECT_TRUE(WaitLine("private Ann Ann psst", ann));
}

TEST_F(ChatRoad, AWrongAuthAnswerEndsTheLink) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = LoopbackAddress();
    address.sin_port = htons(m_servers.Port("chat"));
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    CBlowFish cipher;
    cipher.SetKey(CurrentServiceKeys().linkKey, 16);
    // The length variable goes in as the buffer's room and comes back as the cipher text's size,
    // sent ahead of it high byte first: 300 bytes give 0x01 0x2C.
    auto frame = [&](const std::string& lines) {
        std::vector<uint8_t> out(CBlowFish::EncryptedSize(uint32_t(lines.size())));
        uint32_t length = uint32_t(out.size());
        cipher.Encrypt(reinterpret_cast<const uint8_t*>(lines.data()), uint32_t(lines.size()), out.data(),
                       length);
        ByteString bytes(size_t(length) + 2);
        bytes[0] = uint8_t(length >> 8);
        bytes[1] = uint8_t(length);
        std::copy(out.begin(), out.begin() + length, bytes.begin() + 2);
        return bytes;
    };
    auto lines = [&](const ByteString& bytes) {
        std::string all;
        size_t at = 0;
        while (at + 2 <= bytes.size()) {
            size_t n = (size_t(bytes[at]) << 8) | bytes[at + 1];
            std::vector<uint8_t> plain(n);
            uint32_t length = uint32_t(n);
            // The bounds check must come before Decrypt, which would otherwise read past the
            // received bytes. A cut-off or undecipherable frame ends the loop, and the text of the
            // frames before it is still returned.
            if (at + 2 + n > bytes.size() ||
                !cipher.Decrypt(bytes.data() + at + 2, uint32_t(n), plain.data(), length))
                break;
            all.append(plain.begin(), plain.begin() + length);
            at += n + 2;
        }
        return all;
    };
    ASSERT_TRUE(SendAll(s, frame("NICK :Eve\r\nUSER LEXADORE2 +i 0 :Eve\r\n")));
    std::string got = lines(ReadAvailable(s, 8, 3000));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; an empty reply gives npos and fails.
    ASSERT_EQ(got.rfind("AUTH ", 0), 0u) << got;
    ASSERT_TRUE(SendAll(s, frame("IAM :notTheAnswer\r\n")));
    got = lines(ReadAvailable(s, 1 << 20, 3000)); // until the gateway closes
    EXPECT_EQ(got.rfind("ERROR :", 0), 0u) << got;
    closesocket(s);
}

} // namespace
