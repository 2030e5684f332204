// The chat engine and library: lines built and parsed, the frame and the AUTH answer against an
// independent Python model, chat texts, channels, name batches, the reconnect guard, and hostile
// lines dropped.
#include "online_sdk/chat_library.h"

#include "online_sdk/blowfish.h"
#include "online_sdk/sdk_test_support.h"
#include "online_sdk/service_keys.h"

#include <sstream>

namespace {

// Checks the chat code at two levels: its line, text, tag and AUTH functions called directly, and
// a whole chat object talking to a loopback socket that plays the server. The fixture enciphers
// the server's lines into frames, polls the client and deciphers what it sends back. Callbacks
// write one line each into a shared event list, so a test compares the order as well as the
// content. Expected AUTH answers and the expected frame come from a Python script, whose trailing
// newlines are stripped before comparing. Everything runs on one thread, so nothing is received
// until a test polls.
std::string RunPython(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"python3", LEXADORE_SOURCE_DIR "/online_sdk/golden_chat.py"};
    command.insert(command.end(), args.begin(), args.end());
    std::string output;
    RunWithInput(command, "", output);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

// Two digits for each byte, so 10 gives 0a; without the leading zero the text could not be
// compared with the model's hex.
std::string Hex(const ByteString& bytes) {
    std::string out;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

TEST(IrcLines, BuildLineWritesTheLastParameterTrailing) {
    struct Case {
        int command;
        std::vector<const char*> params;
        const char* line;
    } cases[] = {
        {kIrcPrivmsg, {"#chan", "hello"}, "PRIVMSG #chan :hello\r\n"},
        {kIrcQuit, {}, "QUIT\r\n"},
        {kIrcUser, {"LEXADORE2", "+i", "0", "Kim Real"}, "USER LEXADORE2 +i 0 :Kim Real\r\n"},
        {kIrcPong, {"4711"}, "PONG :4711\r\n"},
    };
    for (const Case& c : cases) {
        // Parameters start at slot 1. BuildLine gets no count, so the null entries after the last
        // text tell it where to stop, and an array left all null gives the bare command.
        const char* params[kIrcMaxParams + 2] = {};
        for (size_t i = 0; i < c.params.size(); i++) params[i + 1] = c.params[i];
        // Room for the longest text plus carriage return, line feed and terminator: 510 + 3 = 513.
        char line[kIrcLineMax + 3];
        ASSERT_TRUE(clIRCEngine::BuildLine(line, c.command, params));
        EXPECT_STREQ(line, c.line);
    }
    const char* params[kIrcMaxParams + 2] = {};
    char line[kIrcLineMax + 3];
    EXPECT_FALSE(clIRCEngine::BuildLine(line, 9, params)); // a number without text
    std::string longTarget(600, 'x');
    // A parameter before the last one cannot be shortened, since a cut target would name another
    // channel, so the build fails instead.
    clIRCEngine::SetParams(params, 2, longTarget.c_str(), "x");
    EXPECT_FALSE(clIRCEngine::BuildLine(line, kIrcPrivmsg, params)); // the first part past 510
    std::string longText(600, 'y');
    clIRCEngine::SetParams(params, 2, "#c", longText.c_str());
    ASSERT_TRUE(clIRCEngine::BuildLine(line, kIrcPrivmsg, params));
    EXPECT_EQ(std::strlen(line), kIrcLineMax + 2); // the last parameter cut at 510
    // Only one text is passed with the count of 16, so the refusal has to rest on the count.
    EXPECT_FALSE(clIRCEngine::SetParams(params, 16, "a"));
}

TEST(IrcLines, ChatTextsParseByHand) {
    ChatText chat;
    ASSERT_TRUE(ParseChatText("Kim%16777215%9%0%0%Arial%hello 100% sure", chat));
    EXPECT_STREQ(chat.tag, "Kim");
    EXPECT_EQ(chat.colour, 16777215);
    EXPECT_EQ(chat.size, 9);
    EXPECT_STREQ(chat.font, "Arial");
    // The percent sign after 100 survives because splitting ends with the sixth separator.
    EXPECT_STREQ(chat.text, "hello 100% sure");
    const char* malformed[] = {
        "Kim%16777215%9%0%0Arial%hello", // five separators
        "Kim%white%9%0%0%Arial%hello",   // a number that is none
        "%16777215%9%0%0%Arial%hello",   // no tag
        "Kim%16777215%9%0%0%%hello",     // no font
    };
    for (const char* text : malformed) EXPECT_FALSE(ParseChatText(text, chat)) << text;
    // Both lengths exceed their arrays in ChatText, 40 against 32 and 200 against 63 plus the
    // terminator. The parse must fail, not cut the value.
    std::string longTag(40, 'T'), longFont(200, 'F');
    EXPECT_FALSE(ParseChatText((longTag + "%1%9%0%0%Arial%hi").c_str(), chat));
    EXPECT_FALSE(ParseChatText(("Kim%1%9%0%0%" + longFont + "%hi").c_str(), chat));
}

TEST(IrcLines, TagsScrambleToTwiceTheirLengthAndBackEvenAccented) {
    // The second tag has exactly 15 characters, the limit. The third has bytes above 0x7F, which
    // are negative where char is signed and would go wrong in arithmetic done on plain char.
    for (const char* tag : {"Kim", "ABCDEFGHIJKLMNO", "\xc9lodie\xe9\xff\x80"}) {
        char scrambled[kScrambledTagSize + 1], back[kTagMax + 1];
        ScrambleTag(tag, scrambled);
        EXPECT_EQ(std::strlen(scrambled), 2 * std::strlen(tag));
        // The cast is needed because isalnum is undefined for negative values other than EOF.
        for (const char* c = scrambled; *c; c++) EXPECT_TRUE(std::isalnum(uint8_t(*c))) << tag;
        UnscrambleTag(scrambled, back);
        EXPECT_STREQ(back, tag);
    }
}

TEST(IrcLines, TheAuthAnswerMeetsAnIndependentModel) {
    struct Case {
        const char* nick;
        const char* user;
        uint32_t n;
    } cases[] = {{"Kim", "LEXADORE2", 4711}, {"ann", "LEXADORE2", 0xFFFFFFFF}, {"Zoe_9", "u", 0}};
    for (const Case& c : cases) {
        char answer[256];
        BuildAuthResponse(c.nick, c.user, c.n, answer, sizeof answer);
        EXPECT_EQ(answer, RunPython({"iam", c.nick, c.user, std::to_string(c.n)})) << c.nick;
        // The answer is always 8 characters longer than nick and user together: for Kim and
        // LEXADORE2 that is 3 + 9 + 8 = 20.
        EXPECT_EQ(std::strlen(answer), std::strlen(c.nick) + std::strlen(c.user) + 8);
    }
}

// ---- the chat object on a loopback partner

std::vector<std::string> g_events;

// The callbacks are plain function pointers, so the lambdas that call this cannot capture
// anything; that is why the event list is a global.
void RecordText(const char* prefix, const std::string& text) {
    g_events.push_back(std::string(prefix) + " " + text);
}

// Fixture with a connected chat object on one side and the accepted socket, m_peer, on the other.
// Each test starts with a new object, an empty event list and its callbacks set.
class ChatLink : public SdkNetTest {
protected:
    void SetUp() override {
        SdkNetTest::SetUp();
        g_events.clear();
        // Drops an object left by an earlier test, so its callbacks and reconnect time cannot
        // reach into this one.
        ResetChatObject();
        ASSERT_TRUE(pwIrcCreate("Kim"));
        pwIrcSetWelcomeCB([] { g_events.push_back("welcome"); });
        pwIrcSetErrorCB([](const char* t) { RecordText("error", t); });
        pwIrcSetUnhandledCB([](const char* t) { RecordText("unhandled", t); });
        pwIrcSetPlayerQuitCB(
            [](const char* n, const char* m) { RecordText("quit", std::string(n) + " " + m); });
        // Lobby comes before room here, the reverse of the arguments of pwIrcSayToRoom.
        pwIrcSetPlayerJoinChannel2CB([](const char* n, int32_t l, int32_t r) {
            RecordText("join2", std::string(n) + " " + std::to_string(l) + " " + std::to_string(r));
        });
        pwIrcSetPlayerJoinChannelCB(
            [](const char* n, int32_t g) { RecordText("join", std::string(n) + " " + std::to_string(g)); });
        pwIrcSetPlayerLeaveChannel2CB([](const char* n, int32_t l, int32_t r, const char* m) {
            RecordText("part2", std::string(n) + " " + std::to_string(l) + " " + std::to_string(r) + " " + m);
        });
        pwIrcSetPublicMessage2CB([](const char* n, const char* tag, int32_t l, int32_t r, const char* text,
                                    int32_t, int32_t, int32_t, int32_t, const char* font) {
            RecordText("room", std::string(n) + " " + tag + " " + std::to_string(l) + "." +
                                   std::to_string(r) + " " + text + " " + font);
        });
        pwIrcSetPublicMessageCB([](const char* n, const char* tag, int32_t g, const char* text, int32_t,
                                   int32_t, int32_t, int32_t, const char*) {
            RecordText("group", std::string(n) + " " + tag + " " + std::to_string(g) + " " + text);
        });
        pwIrcSetPrivateMessageCB(
            [](const char* n, const char* tag, const char* text, int32_t, int32_t, int32_t, int32_t,
               const char*) { RecordText("private", std::string(n) + " " + tag + " " + text); });
        pwIrcSetPublicAction2CB([](const char* n, const char*, int32_t l, int32_t r, const char* text,
                                   int32_t, int32_t, int32_t, int32_t, const char*) {
            RecordText("action2",
                       std::string(n) + " " + std::to_string(l) + "." + std::to_string(r) + " " + text);
        });
        pwIrcSetChannelNameList2CB([](int32_t l, int32_t r, const char* const* names, int32_t count) {
            std::string line = std::to_string(l) + "." + std::to_string(r) + " " + std::to_string(count);
            // An empty list is reported with count 0, where names[0] and names[count - 1] must not
            // be read.
            if (count) line += std::string(" ") + names[0] + ".." + names[count - 1];
            RecordText("names2", line);
        });
        // Connecting comes before Accept on the same thread; this works because the system
        // completes a loopback connect from the listener's backlog.
        ASSERT_TRUE(pwIrcConnect("127.0.0.1", m_listener.Port()));
        m_peer = m_listener.Accept();
    }
    // The peer socket is closed first, then the chat object goes, and the base class cleans up
    // last because the sockets depend on what it set up.
    void TearDown() override {
        closesocket(m_peer);
        ResetChatObject();
        SdkNetTest::TearDown();
    }
    // Lines the client sent, deciphered.
    std::vector<std::string> ClientLines() {
        ByteString got = ReadAvailable(m_peer, 1, 100);
        // Bytes are added to what the last call left over, since a read may end in the middle of a
        // frame.
        m_bytes.insert(m_bytes.end(), got.begin(), got.end());
        std::vector<std::string> lines;
        CBlowFish cipher;
        cipher.SetKey(CurrentServiceKeys().linkKey, 16);
        while (m_bytes.size() > 2) {
            // The length comes high byte first and does not count its own two bytes: 00 3A
            // announces 58 bytes, 60 with the prefix.
            size_t n = (size_t(m_bytes[0]) << 8) | m_bytes[1];
            // An incomplete frame stays in m_bytes for the next call.
            if (m_bytes.size() < n + 2) break;
            std::vector<uint8_t> plain(n);
            uint32_t length = uint32_t(n);
            // The length goes in as the room in the buffer and comes back as the number of plain
            // bytes, which leaves out the cipher's padding.
            if (cipher.Decrypt(m_bytes.data() + 2, uint32_t(n), plain.data(), length)) {
                std::string text(plain.begin(), plain.begin() + length);
                // One frame can carry several lines. Text after the last line end is not returned.
                for (size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
                    lines.push_back(text.substr(0, at));
            }
            // The frame is removed even when it did not decipher; otherwise the loop would meet it
            // again and never end.
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + long(n) + 2);
        }
        return lines;
    }
    // The reverse of ClientLines: all the lines given go into a single frame under the same link
    // key.
    ByteString Frame(const std::string& lines) {
        CBlowFish cipher;
        cipher.SetKey(CurrentServiceKeys().linkKey, 16);
        // The cipher text is longer than the plain text, so the buffer is sized by EncryptedSize
        // and the length Encrypt returns decides how much is sent.
        std::vector<uint8_t> out(CBlowFish::EncryptedSize(uint32_t(lines.size())));
        uint32_t length = uint32_t(out.size());
        cipher.Encrypt(reinterpret_cast<const uint8_t*>(lines.data()), uint32_t(lines.size()), out.data(),
                       length);
        ByteString frame = {uint8_t(length >> 8), uint8_t(length)};
        frame.insert(frame.end(), out.begin(), out.begin() + length);
        return frame;
    }
    void Serve(const std::string& lines) {
        // A failed assertion returns from this function only; the test that called it goes on.
        ASSERT_TRUE(SendAll(m_peer, Frame(lines)));
        ReadUntilQuiet();
    }
    // Polls a fixed twenty times, 2 ms apart, so about 40 ms in all whatever arrives. The pauses
    // give the loopback time to deliver, and poll results are ignored.
    void ReadUntilQuiet() {
        for (int i = 0; i < 20; i++) {
            pwIrcPoll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    LoopbackListener m_listener;
    SOCKET m_peer = INVALID_SOCKET;
    // Received cipher bytes not yet made into lines; they live in the fixture so that a partial
    // frame outlasts one ClientLines call.
    ByteString m_bytes;
};

TEST_F(ChatLink, RegisterAnswersAuthAndWelcomes) {
    EXPECT_FALSE(pwIrcRegister("TenLetters", "LEXADORE2005PC1.0", "Kim")); // a nick over 9 is refused
    EXPECT_TRUE(ClientLines().empty());
    ASSERT_TRUE(pwIrcRegister("Kim", "LEXADORE2005PC1.0", "Kim Real"));
    // The user name of 17 characters goes out cut to its first 9, LEXADORE2, and the AUTH answer
    // below is built from that cut form.
    EXPECT_EQ(ClientLines(), (std::vector<std::string>{"NICK :Kim", "USER LEXADORE2 +i 0 :Kim Real"}));
    // Three lines in one frame; the answers must come back in the same order, one for each.
    Serve("AUTH 4711\r\n:srv 001 Kim :Welcome\r\nPING 99\r\n");
    std::vector<std::string> lines = ClientLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "IAM :" + RunPython({"iam", "Kim", "LEXADORE2", "4711"}));
    EXPECT_EQ(lines[1], "MODE Kim :+i");
    EXPECT_EQ(lines[2], "PONG :99");
    // AUTH and PING are answered inside the library and reach no callback; only the 001 does.
    EXPECT_EQ(g_events, (std::vector<std::string>{"welcome"}));
}

TEST_F(ChatLink, TheRoomFrameIsTheModelsToTheByte) {
    // Room 7, lobby 3, hence #LobbyGrp3.7 in the expected line.
    ASSERT_TRUE(pwIrcSayToRoom(7, 3, "hello"));
    ByteString got = ReadAvailable(m_peer, 60, 1000);
    // The line has 54 bytes, padded to seven cipher blocks of 8, so 56. Two trailer bytes and the
    // two length bytes make 60.
    EXPECT_EQ(got.size(), 60u);
    EXPECT_EQ(Hex(got), RunPython({"frame", "PRIVMSG #LobbyGrp3.7 :Kim%16777215%9%0%0%Arial%hello\\r\\n"}));
}

TEST_F(ChatLink, MessagesReachTheirChannelsAndHostileLinesAreDropped) {
    pwIrcRegister("Kim", "LEXADORE2005PC1.0", "Kim");
    // Takes the NICK and USER lines off the socket; what follows is about received lines.
    ClientLines();
    std::string longNick(40, 'N');
    // All the lines travel in one frame, so a bad one must be skipped without losing those behind
    // it. The literal is split before ACTION because the A would otherwise be read as a further
    // digit of the hex escape.
    Serve(":Ann!a@h PRIVMSG #LobbyGrp3.7 :Ann%16777215%9%0%0%Arial%hi all\r\n"
          ":Bob PRIVMSG #PrvGroup12 :Bob%1%9%0%0%Arial%group talk\r\n"
          ":Cy PRIVMSG Kim :Cy%1%9%0%0%Arial%psst\r\n"
          ":Ann PRIVMSG #LobbyGrp3.7 :\x01"
          "ACTION Ann%1%9%0%0%Arial%waves\x01\r\n"
          ":Ann PRIVMSG #LobbyGrp3.7 :\x01VERSION\x01\r\n"       // a CTCP other than ACTION
          ":Ann PRIVMSG #LobbyGrp3.7 :Ann%1%9%0%0Arial%five\r\n" // five separators
          ":Ann PRIVMSG #other :Ann%1%9%0%0%Arial%elsewhere\r\n" // no channel of ours
          ":Ann PRIVMSG #LobbyGrp3.7\r\n"                        // short of its text
          ":Ann JOIN\r\n"                                        // short of its channel
          ":srv 700 Kim :past the table\r\n"                     // a numeric past 599
          ":srv 99999999999 Kim :far past\r\n"
          ":srv 433 Kim x :taken\r\n" // 400 and above without handler
          ":srv 372 Kim :- motd\r\n"  // below 400: the default
          ":Ann JOIN :#LobbyGrp3.7\r\n"
          ":Ann JOIN :#GrpChnId5\r\n"
          ":Ann PART #LobbyGrp3.7 :bye\r\n"
          ":Kim NICK :" +
          longNick +
          "\r\n"
          "QUIT\r\n" // short of its message
          "ERROR :closing\r\n");
    // Nine events remain, in the order of arrival. The malformed lines, the 433, the foreign
    // channel and the NICK leave no entry, and the bare QUIT does not reach the quit callback.
    EXPECT_EQ(g_events, (std::vector<std::string>{
                            "room Ann Ann 3.7 hi all Arial", "group Bob Bob 12 group talk",
                            "private Cy Cy psst", "action2 Ann 3.7 waves", "unhandled - motd",
                            "join2 Ann 3 7", "join Ann 5", "part2 Ann 3 7 bye", "error closing"}));
    EXPECT_STREQ(ChatObject()->OwnNick(), std::string(9, 'N').c_str()); // the server's NICK cut to 9
}

TEST_F(ChatLink, NamesComeInBatchesOfFifty) {
    pwIrcRegister("Kim", "LEXADORE2005PC1.0", "Kim");
    std::string names;
    // Every third name carries an @, which must be gone in the report: @n0 arrives as n0. The list
    // is 530 characters long, so a received line may exceed the 510 that BuildLine allows for sent
    // ones.
    for (int i = 0; i < 120; i++) names += (i % 3 == 0 ? "@n" : "n") + std::to_string(i) + " ";
    Serve(":srv 353 Kim = #LobbyGrp3.7 :" + names +
          "\r\n:srv 366 Kim #LobbyGrp3.7 :End\r\n"
          ":srv 366 Kim #LobbyGrp1.2 :End\r\n");
    // 50 + 50 + 20 make the 120 names; the last part waits for the 366. A 366 with no names before
    // it still reports its channel, with count 0.
    EXPECT_EQ(g_events, (std::vector<std::string>{"names2 3.7 50 n0..n49", "names2 3.7 50 n50..n99",
                                                  "names2 3.7 20 n100..n119", "names2 1.2 0"}));
}

TEST_F(ChatLink, FramesSplitOrJoinedArePlayedWhenWhole) {
    pwIrcRegister("Kim", "LEXADORE2005PC1.0", "Kim");
    ByteString two = Frame(":a JOIN :#GrpChnId1\r\n");
    ByteString second = Frame(":b JOIN :#GrpChnId2\r\n");
    two.insert(two.end(), second.begin(), second.end());
    ByteString third = Frame(":c JOIN :#GrpChnId3\r\n");
    // Five bytes of the third frame are its length prefix and three cipher bytes, so the length is
    // known but the frame is not whole.
    two.insert(two.end(), third.begin(), third.begin() + 5);
    SendAll(m_peer, two);
    ReadUntilQuiet();
    // The two whole frames are delivered, and the piece of the third must neither raise an event
    // nor be lost.
    EXPECT_EQ(g_events, (std::vector<std::string>{"join a 1", "join b 2"}));
    SendAll(m_peer, ByteString(third.begin() + 5, third.end()));
    ReadUntilQuiet();
    EXPECT_EQ(g_events.back(), "join c 3");
}

TEST_F(ChatLink, ALyingFrameEndsTheLink) {
    // The prefix says 10 and ten bytes do follow, one block of 8 and a trailer of 2, so the frame
    // passes as whole and only the trailer's value is wrong.
    ByteString lie = {0x00, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0x7F}; // trailer past its blocks
    SendAll(m_peer, lie);
    bool polled = true;
    // Stops at the first failed poll; the limit of 50 keeps the test from hanging if the link
    // stays up.
    for (int i = 0; i < 50 && polled; i++) {
        polled = pwIrcPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(polled);
    EXPECT_FALSE(ChatObject()->IsConnected());
}

TEST_F(ChatLink, AReconnectWithinTwentySecondsIsRefused) {
    closesocket(m_peer);
    // Marks the socket as closed, so that TearDown does not close a handle the system may have
    // given out again.
    m_peer = INVALID_SOCKET;
    for (int i = 0; i < 50 && pwIrcPoll(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(ChatObject()->IsConnected());
    // The test clock moves, not real time: 10 seconds is inside the waiting time, and the further
    // 11 make 21, just past it.
    ClockAdvance(10000);
    EXPECT_FALSE(pwIrcConnect("127.0.0.1", m_listener.Port()));
    ClockAdvance(11000);
    EXPECT_TRUE(pwIrcConnect("127.0.0.1", m_listener.Port()));
    // The new connection gets its own peer socket, which TearDown then closes.
    m_peer = m_listener.Accept();
}

// Uses no fixture, so no object is created; the calls must return false and not touch a null
// object, setters included.
TEST(ChatCalls, WithoutTheChatObjectEveryCallFails) {
    ResetChatObject();
    EXPECT_FALSE(pwIrcPoll());
    EXPECT_FALSE(pwIrcConnect("127.0.0.1", 1));
    EXPECT_FALSE(pwIrcRegister("a", "b", "c"));
    EXPECT_FALSE(pwIrcSayToRoom(1, 1, "x"));
    EXPECT_FALSE(pwIrcSetWelcomeCB([] {}));
    EXPECT_FALSE(pwIrcSetSenderTag("x"));
}

} // namespace
