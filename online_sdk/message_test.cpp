#include "online_sdk/message.h"

#include "online_sdk/data_serialize.h"
#include "online_sdk/message_names.h"
#include "online_sdk/trace.h"
#include "online_sdk/xor_cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Encodes a message and takes the bytes out of the hook-allocated buffer.
Bytes Encoded(clMessage& message) {
    uint32_t length = 0;
    uint8_t* buffer = message.Encode(length);
    if (!buffer) return Bytes();
    Bytes bytes(buffer, buffer + length);
    ExtAlloc::Free(buffer);
    return bytes;
}

// The plaintext body of a class 0 message, unscrambled independently of the message class.
Bytes PlainBody(const Bytes& message) {
    Bytes body(message.begin() + PWHEADERSIZE, message.end()), plain(body.size());
    CPWXor cipher;
    uint32_t length = uint32_t(body.size());
    EXPECT_TRUE(cipher.Decrypt(body.data(), length, plain.data(), length));
    return plain;
}

std::string Trace(const clMessage& message) {
    ExtAlloc::string text;
    message.PrintToText(text);
    return std::string(text.data(), text.size());
}

class MessageTest : public testing::Test {
protected:
    clCryptoContext m_context;
};

TEST_F(MessageTest, HeaderExamples) {
    clPWMessage alive(&m_context, STILLALIVE, 0, 4, 1, nullptr);
    EXPECT_EQ(Encoded(alive), (Bytes{0x00, 0x00, 0x06, 0x00, 0x3A, 0x41}));

    clPWMessage routed(&m_context, 7, 0x3F, 17, 2, nullptr);
    EXPECT_EQ(Encoded(routed), (Bytes{0x00, 0x00, 0x06, 0x20, 0x07, 0x12}));

    clDataList answer;
    const uint8_t login = LOGIN;
    answer.AddBinary(&login, 1);
    answer.AddList(clDataList());
    clPWMessage success(&m_context, PWSUCCESS, 0, 4, 1, &answer);
    Bytes bytes = Encoded(success);
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0x00, 0x00, 0x0E, 0x00, 0x26}));
    EXPECT_EQ(PlainBody(bytes), (Bytes{0x62, 0x00, 0x00, 0x00, 0x01, 0x66, 0x5B, 0x5D}));

    // the first handshake message: [ "1", [ "1", "260", b(260 bytes) ] ]
    clDataList inner, body;
    inner.AddNumber(1);
    inner.AddNumber(260);
    uint8_t key[kRsaPublicKeySize];
    m_context.GetPublicKey(key);
    inner.AddBinary(key, sizeof key);
    body.AddNumber(1);
    body.AddList(inner);
    clPWMessage hello(&m_context, 219, 0, 8, 2, &body);
    bytes = Encoded(hello);
    EXPECT_EQ(bytes.size(), 284u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0x00, 0x01, 0x1C, 0x00, 0xDB, 0x82}));
}

TEST_F(MessageTest, ServiceMessagesRoundTripAndKeepAllReceivedFlags) {
    clDataList body;
    body.AddString("user");
    body.AddNumber(-17);
    clPWMessage sent(&m_context, PLAYERINFO, kFlagReplaceable, 4, 2, &body);
    Bytes bytes = Encoded(sent);
    bytes[3] = 0x25; // a peer may set priority bits too
    clPWMessage received(&m_context);
    ASSERT_TRUE(received.Decode(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(received.Class(), kClassService);
    EXPECT_EQ(received.Flags(), 0x25);
    EXPECT_EQ(received.Type(), PLAYERINFO);
    EXPECT_EQ(received.Routing1(), 4);
    EXPECT_EQ(received.Routing2(), 2);
    int32_t number = 0;
    ASSERT_TRUE(received.Body()->GetLong(1, number));
    EXPECT_EQ(number, -17);

    clPWMessage empty(&m_context);
    const Bytes six = {0x00, 0x00, 0x06, 0x00, 0x3A, 0x41};
    ASSERT_TRUE(empty.Decode(six.data(), 6));
    EXPECT_EQ(empty.Body()->Count(), 0u);
}

TEST_F(MessageTest, DecodeNeedsTheExactSize) {
    clDataList body;
    body.AddString("abc");
    clPWMessage sent(&m_context, 19, 0, 4, 1, &body);
    Bytes bytes = Encoded(sent);
    Bytes longer = bytes;
    longer.push_back(0);
    clPWMessage a(&m_context), b(&m_context), c(&m_context);
    EXPECT_FALSE(a.Decode(bytes.data(), uint32_t(bytes.size() - 1)));
    EXPECT_FALSE(b.Decode(longer.data(), uint32_t(longer.size())));
    EXPECT_FALSE(c.Decode(bytes.data(), 5));
}

TEST_F(MessageTest, CheckHeaderLimitsAndTraces) {
    FILE* sink = std::tmpfile();
    SetSdkTraceOutput(sink);
    struct Case {
        Bytes header;
        uint32_t available;
        bool ok;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x05, 0, 0, 0}, 6, false}, {{0x2D, 0xC6, 0xC1, 0, 0, 0}, 6, false}, // 3,000,001
        {{0x2D, 0xC6, 0xC0, 0, 0, 0}, 6, true},  {{0x00, 0x00, 0x06, 0, 0, 0}, 6, true},
        {{0x00, 0x00, 0x06, 0, 0, 0}, 5, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckHeader(c.header.data(), c.available), c.ok);
    SetSdkTraceOutput(nullptr);
    std::rewind(sink);
    char text[200] = {0};
    size_t got = std::fread(text, 1, sizeof text - 1, sink);
    std::fclose(sink);
    EXPECT_EQ(std::string(text, got), "On a lSize<PWHEADERSIZE\nOn a lSize>MAXMESSAGESIZE\n");
}

TEST_F(MessageTest, EncryptedMessagesUseTheSessionKey) {
    clCryptoContext server;
    ASSERT_TRUE(server.SetSessionKey(m_context.GetSessionKey(), m_context.GetSessionKeyLength()));
    clDataList body;
    body.AddString("user");
    body.AddString("secret password");
    clPWEncryptMessage login(&m_context, LOGIN, 0, 4, 1, &body);
    Bytes bytes = Encoded(login);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("secret"), std::string::npos);

    clMessage* received = DecodeReceivedMessage(&server, bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(received, nullptr);
    ASSERT_EQ(received->Class(), kClassEncrypted);
    const char* password = nullptr;
    ASSERT_TRUE(static_cast<clPWMessage*>(received)->Body()->GetStringItem(1, password));
    EXPECT_STREQ(password, "secret password");
    delete received;

    clCryptoContext stranger; // another key: the body does not read as a list, or reads as other items
    clMessage* garbled = DecodeReceivedMessage(&stranger, bytes.data(), uint32_t(bytes.size()));
    if (garbled) {
        const char* text = nullptr;
        static_cast<clPWMessage*>(garbled)->Body()->GetStringItem(1, text);
        EXPECT_TRUE(text == nullptr || std::string(text) != "secret password");
        delete garbled;
    }
}

TEST_F(MessageTest, EncoderFailsWhenTheCipherRefusesTheBody) {
    clDataList body;
    Bytes big(70000, 0x41);
    body.AddBinary(big.data(), big.size());
    clPWEncryptMessage tooBig(&m_context, LOGIN, 0, 4, 1, &body);
    uint32_t length = 1234;
    EXPECT_EQ(tooBig.Encode(length), nullptr);
    EXPECT_EQ(length, 0u);
    clPWMessage plain(&m_context, LOGIN, 0, 4, 1, &body); // the default cipher takes any length
    EXPECT_EQ(Encoded(plain).size(), 70005u + PWHEADERSIZE);
}

TEST_F(MessageTest, HostileMessagesAreRefused) {
    clDataList body;
    body.AddString("x");
    clPWEncryptMessage good(&m_context, LOGIN, 0, 4, 1, &body);
    Bytes valid = Encoded(good);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes lyingTrailer = valid;
    lyingTrailer[lyingTrailer.size() - 2] = 0xFF; // declares more than the block holds
    Bytes classThree = valid;
    classThree[3] = 0xC0;
    Bytes badList = {0x00, 0x00, 0x07, 0x00, 0x13, 0x41, 0x00};
    Bytes deep(6 + 5000, 0);
    deep[0] = 0;
    deep[1] = uint8_t((6 + 5000) >> 8);
    deep[2] = uint8_t(6 + 5000);
    {
        Bytes brackets(5000, 0x5B), scrambled(5000);
        CPWXor cipher;
        uint32_t length = 5000;
        cipher.Encrypt(brackets.data(), length, scrambled.data(), length);
        std::memcpy(deep.data() + 6, scrambled.data(), 5000);
    }
    const Case cases[] = {
        {"trailer beyond the blocks", lyingTrailer},
        {"class 3", classThree},
        {"encrypted body shorter than its trailer", {0x00, 0x00, 0x07, 0x80, LOGIN, 0x41, 0x00}},
        {"block part not whole blocks", {0x00, 0x00, 0x09, 0x80, LOGIN, 0x41, 0x01, 0x01, 0x00}},
        {"unknown tag in the body", badList},
        {"nesting far past the cap", deep},
        {"size field below the header", {0x00, 0x00, 0x02, 0x00, 0x3A, 0x41}},
        {"too short for a header", {0x00, 0x00}},
        {"game message shorter than its header", {0x00, 0x00, 0x06, 0x40, 0x01, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeReceivedMessage(&m_context, c.bytes.data(), uint32_t(c.bytes.size())), nullptr)
            << c.what;
}

TEST_F(MessageTest, GameMessages) {
    const uint8_t body[10] = {239, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    clGameMessage sent(&m_context, 0x0102, SENDTOPLAYER, kFlagReplaceable | 3, body, 10);
    Bytes bytes = Encoded(sent);
    ASSERT_EQ(bytes.size(), 17u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 7), (Bytes{0x00, 0x00, 0x11, 0x60, 0x03, 0x02, 0x01}));
    EXPECT_EQ(Bytes(bytes.begin() + 7, bytes.end()), Bytes(body, body + 10));
    clMessage* received = DecodeReceivedMessage(&m_context, bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(received, nullptr);
    clGameMessage* game = static_cast<clGameMessage*>(received);
    EXPECT_EQ(game->PlayerId(), 0x0102);
    EXPECT_EQ(game->Length(), 10u);
    EXPECT_EQ(Trace(*game),
              "SENDTOPLAYER:EVENT_PLAYERINFOS:     Sender=258  Message=239-1-2-3-4-5-6-7-8-9-\n");
    clGameMessage copy(*game);
    EXPECT_EQ(Encoded(copy), bytes);
    delete received;

    clGameMessage empty(&m_context, 7, SENDTOSERVER, 0, nullptr, 0);
    Bytes seven = Encoded(empty);
    EXPECT_EQ(seven, (Bytes{0x00, 0x00, 0x07, 0x40, 0x04, 0x07, 0x00}));
    clGameMessage decoded(&m_context);
    ASSERT_TRUE(decoded.Decode(seven.data(), 7));
    EXPECT_EQ(decoded.Length(), 0u);
}

TEST_F(MessageTest, TraceRenderings) {
    clPWMessage alive(&m_context, STILLALIVE, 0, 4, 1, nullptr);
    EXPECT_EQ(Trace(alive), "[STILLALIVE] []\n");
    clDataList texts;
    texts.AddString("a");
    clPWMessage unnamed(&m_context, 216, 0, 4, 1, &texts); // names are known up to 212
    EXPECT_EQ(Trace(unnamed), "[216] [\"a\" ]\n");

    clDataList answer, result;
    const uint8_t login = LOGIN;
    answer.AddBinary(&login, 1);
    result.AddString("r");
    answer.AddList(result);
    clPWMessage success(&m_context, PWSUCCESS, 0, 4, 1, &answer);
    EXPECT_EQ(Trace(success), "[ LOGIN [\"r\" ]]\n");

    clDataList lobby, fields;
    lobby.AddNumber(21);
    fields.AddString("LEXADORE2005");
    lobby.AddList(fields);
    clPWMessage lobbyMessage(&m_context, LOBBY_MSG, 0, 4, 1, &lobby);
    EXPECT_EQ(Trace(lobbyMessage), "[ 21 [\"LEXADORE2005\" ]]\n");
}

} // namespace
