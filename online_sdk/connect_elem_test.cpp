// The connection element against a partner scripted in the test: message cutting, keep-alive,
// loss, the handshake in its cases, reconnecting, and the UDP pairing with a datagram partner.
#include "online_sdk/connect_elem.h"

#include "online_sdk/message_names.h"
#include "online_sdk/sdk_test_support.h"

namespace {

clDataList Texts(std::initializer_list<const char*> texts) {
    clDataList list;
    for (const char* t : texts) list.AddString(t);
    return list;
}

// The far end of one connection: what it received, cut into messages, and what it sends.
class Partner {
public:
    explicit Partner(SOCKET s) : m_socket(s) {}
    ~Partner() {
        for (clMessage* m : m_received) delete m;
        closesocket(m_socket);
    }
    void Send(const ByteString& bytes) { ASSERT_TRUE(SendAll(m_socket, bytes)); }
    void Send(uint8_t type, const clDataList& list) { Send(ServiceBytes(m_context, type, list)); }
    // Waits (real time, briefly) until count messages have arrived in all.
    const std::vector<clMessage*>& Receive(size_t count, int limitMs = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (m_received.size() < count && std::chrono::steady_clock::now() < end) {
            ByteString more = ReadAvailable(m_socket, 1, 50);
            m_pending.insert(m_pending.end(), more.begin(), more.end());
            for (clMessage* m : CutMessages(m_context, m_pending)) m_received.push_back(m);
        }
        return m_received;
    }
    clPWMessage* Service(size_t n) { return static_cast<clPWMessage*>(m_received.at(n)); }
    clCryptoContext& Context() { return m_context; }
    SOCKET Socket() const { return m_socket; }

private:
    SOCKET m_socket;
    clCryptoContext m_context;
    ByteString m_pending;
    std::vector<clMessage*> m_received;
};

class ConnectElem : public SdkNetTest {
protected:
    void SetUp() override {
        SdkNetTest::SetUp();
        ClockSetWaitGrace(3000); // a partner on this thread answers before the grace runs out
    }
    void TearDown() override {
        delete m_partner;
        m_partner = nullptr;
        ClockSetWaitGrace(20);
        SdkNetTest::TearDown();
    }
    void Open(clConnectElem& element) {
        ASSERT_TRUE(element.Connect("127.0.0.1", m_listener.Port(), 0));
        m_partner = new Partner(m_listener.Accept());
    }
    // Polls until a message is waiting or the real-time limit passes.
    clMessage* Next(clConnectElem& element, int limitMs = 3000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;) {
            if (!element.Poll()) return nullptr;
            if (clMessage* m = element.NextTCPMessage()) return m;
            if (std::chrono::steady_clock::now() > end) return nullptr;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    LoopbackListener m_listener;
    Partner* m_partner = nullptr;
};

clConnectElem* RouterElement() {
    return new clConnectElem(kConnOptTcp, 30, kClientRouting, kRouterRouting, 105, 0, 0);
}

TEST_F(ConnectElem, MessagesAreCutOutOfTheStreamWhole) {
    std::unique_ptr<clConnectElem> element(RouterElement());
    Open(*element);
    clDataList one = Texts({"first"}), two = Texts({"second", "message"});
    ByteString a = ServiceBytes(m_partner->Context(), LOBBY_MSG, one);
    ByteString b = ServiceBytes(m_partner->Context(), PLAYERINFO, two);
    ByteString alive = ServiceBytes(m_partner->Context(), STILLALIVE, clDataList());

    // five bytes are not a header; the sixth completes a six-byte message
    m_partner->Send(ByteString(alive.begin(), alive.begin() + 5));
    EXPECT_EQ(Next(*element, 50), nullptr);
    EXPECT_EQ(element->Stream()->m_receive.m_count, 5);
    m_partner->Send(ByteString(alive.begin() + 5, alive.end()));
    std::unique_ptr<clMessage> first(Next(*element));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Type(), STILLALIVE);

    // a message split across segments waits for its rest; two packed into one both arrive
    m_partner->Send(ByteString(a.begin(), a.begin() + 9));
    EXPECT_EQ(Next(*element, 50), nullptr);
    ByteString rest(a.begin() + 9, a.end());
    rest.insert(rest.end(), b.begin(), b.end());
    m_partner->Send(rest);
    std::unique_ptr<clMessage> second(Next(*element)), third(Next(*element));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->Type(), LOBBY_MSG);
    EXPECT_EQ(third->Type(), PLAYERINFO);
    const char* text = nullptr;
    EXPECT_TRUE(static_cast<clPWMessage&>(*third).Body()->GetStringItem(1, text));
    EXPECT_STREQ(text, "message");
}

TEST_F(ConnectElem, MalformedStreamsLoseTheConnection) {
    struct Case {
        const char* name;
        ByteString bytes;
    } cases[] = {
        {"size below the header", {0x00, 0x00, 0x05, 0x00, 0x3A, 0x41}},
        {"size beyond the limit", {0x2D, 0xC6, 0xC1, 0x00, 0x3A, 0x41}},
        {"class 3", {0x00, 0x00, 0x06, 0xC0, 0x3A, 0x41}},
        {"body that does not decode", {0x00, 0x00, 0x08, 0x00, 0x3A, 0x41, 0x5D, 0x5D}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<clConnectElem> element(RouterElement());
        Open(*element);
        m_partner->Send(c.bytes);
        bool alive = true;
        for (int i = 0; i < 2000 && alive; i++) {
            alive = element->Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_FALSE(alive) << c.name;
        delete m_partner;
        m_partner = nullptr;
    }
}

TEST_F(ConnectElem, KeepAliveAfterThePeriodWithoutTrafficAndLossWhenThePeerCloses) {
    std::unique_ptr<clConnectElem> element(RouterElement());
    Open(*element);
    ASSERT_TRUE(element->Poll());
    ClockAdvance(30 * 1000);
    ASSERT_TRUE(element->Poll());
    EXPECT_EQ(element->SendQueue().ElementCount(), 0); // 30 s is not more than the period
    ClockAdvance(1000);
    ASSERT_TRUE(element->Poll()); // queued
    ASSERT_TRUE(element->Poll()); // sent
    const auto& got = m_partner->Receive(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->Type(), STILLALIVE);
    ByteString header = ServiceBytes(m_partner->Context(), STILLALIVE, clDataList());
    EXPECT_EQ(header, (ByteString{0x00, 0x00, 0x06, 0x00, 0x3A, 0x41}));

    ClockAdvance(20 * 1000);
    m_partner->Send(STILLALIVE, clDataList()); // traffic from the peer does not delay our own
    ASSERT_TRUE(element->Poll());
    ClockAdvance(11 * 1000);
    ASSERT_TRUE(element->Poll());
    ASSERT_TRUE(element->Poll());
    EXPECT_EQ(m_partner->Receive(2).size(), 2u);

    closesocket(m_partner->Socket());
    bool alive = true;
    for (int i = 0; i < 2000 && alive; i++) {
        alive = element->Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(alive);
}

TEST_F(ConnectElem, IdleLimitEndsASilentConnection) {
    std::unique_ptr<clConnectElem> element(RouterElement());
    Open(*element);
    ClockAdvance(105 * 1000);
    EXPECT_TRUE(element->Poll());
    ClockAdvance(1000);
    EXPECT_FALSE(element->Poll());
    EXPECT_EQ(element->Stream()->m_error, kStreamErrorIdle);
}

// ---- the handshake

// The partner's answers to the client's public key, by case.
enum class Answer { Normal, Alternative, None, OtherFirst, DamagedSessionKey, ShortPublicKey, HugeKeyBits };

void Answer219(Partner& partner, Answer answer, ByteString& sessionKey) {
    const auto& got = partner.Receive(1);
    ASSERT_GE(got.size(), 1u);
    clPWMessage* hello = static_cast<clPWMessage*>(got[0]);
    ASSERT_EQ(hello->Type(), kSecureMessage);
    EXPECT_EQ(hello->Routing1(), kSecureRouting1);
    EXPECT_EQ(hello->Routing2(), kSecureRouting2);
    int32_t subType = 0, format = 0, length = 0;
    clDataList* inner = nullptr;
    const clDataBin* keyBytes = nullptr;
    ASSERT_TRUE(hello->Body()->GetLong(0, subType));
    ASSERT_TRUE(hello->Body()->GetListItem(1, inner));
    ASSERT_TRUE(inner->GetLong(0, format) && inner->GetLong(1, length) && inner->GetBinaryItem(2, keyBytes));
    EXPECT_EQ(subType, kSecurePublicKey);
    EXPECT_EQ(format, kSecureKeyFormat);
    EXPECT_EQ(length, kRsaPublicKeySize);
    RSAPublicKey clientKey;
    ASSERT_TRUE(ReadRSAPublicKey(keyBytes->data(), keyBytes->Size(), clientKey));

    auto sendKey = [&](int sub, const uint8_t* bytes, uint32_t n) {
        clDataList key, body;
        key.AddNumber(kSecureKeyFormat);
        key.AddNumber(int32_t(n));
        key.AddBinary(bytes, n);
        body.AddNumber(sub);
        body.AddList(key);
        partner.Send(kSecureMessage, body);
    };
    uint8_t publicKey[kRsaPublicKeySize];
    partner.Context().GetPublicKey(publicKey);
    switch (answer) {
    case Answer::None: return;
    case Answer::Alternative: sendKey(kSecurePublicKey, publicKey, sizeof publicKey); return;
    case Answer::ShortPublicKey: sendKey(kSecurePublicKey, publicKey, sizeof publicKey - 1); return;
    case Answer::HugeKeyBits:
        publicKey[1] = 0x08;
        sendKey(kSecurePublicKey, publicKey, sizeof publicKey);
        return;
    case Answer::OtherFirst: partner.Send(LOBBY_MSG, Texts({"before the key"})); break;
    default: break;
    }
    sessionKey.assign(kSessionKeySize, 0);
    for (size_t i = 0; i < sessionKey.size(); i++) sessionKey[i] = uint8_t(0xA0 + i);
    uint8_t encrypted[64];
    uint32_t encryptedLength = sizeof encrypted;
    uint32_t plainLength = answer == Answer::DamagedSessionKey ? 15 : kSessionKeySize;
    ASSERT_TRUE(partner.Context().EncryptWithPublicKey(&clientKey, sessionKey.data(), plainLength, encrypted,
                                                       &encryptedLength));
    sendKey(kSecureSessionKey, encrypted, encryptedLength);
}

TEST_F(ConnectElem, HandshakeCases) {
    struct Case {
        const char* name;
        Answer answer;
        bool secured;
        bool clockRunsOut; // false: the result comes before the 5 s are over
    } cases[] = {
        {"normal", Answer::Normal, true, false},
        {"alternative", Answer::Alternative, true, false},
        {"no answer", Answer::None, false, true},
        {"another message first", Answer::OtherFirst, true, false},
        {"session key of 15 bytes", Answer::DamagedSessionKey, false, false},
        {"public key one byte short", Answer::ShortPublicKey, false, true},
        {"public key of 2048 bits", Answer::HugeKeyBits, false, true},
    };
    for (const Case& c : cases) {
        ClockSetWaitGrace(c.clockRunsOut ? 20 : 3000);
        std::unique_ptr<clConnectElem> element(RouterElement());
        Open(*element);
        ByteString sessionKey;
        std::thread partner([&] { Answer219(*m_partner, c.answer, sessionKey); });
        ULONGLONG start = GetTickCount64();
        bool secured = element->InitializeSecureTransmission();
        ULONGLONG waited = GetTickCount64() - start;
        partner.join();
        EXPECT_EQ(secured, c.secured) << c.name;
        EXPECT_EQ(element->IsEncrypted(), c.secured) << c.name;
        if (c.clockRunsOut)
            EXPECT_GE(waited, ULONGLONG(kHandshakeWaitMs)) << c.name;
        else
            EXPECT_LT(waited, ULONGLONG(kHandshakeWaitMs)) << c.name;

        if (c.answer == Answer::OtherFirst) {
            // the message that came during the wait is kept for the owner
            std::unique_ptr<clMessage> kept(element->NextTCPMessage());
            ASSERT_TRUE(kept) << c.name;
            EXPECT_EQ(kept->Type(), LOBBY_MSG);
        }
        if (c.answer == Answer::Alternative) {
            // the client answered the partner's key with its own session key
            const auto& got = m_partner->Receive(2);
            ASSERT_EQ(got.size(), 2u);
            int32_t subType = 0;
            EXPECT_TRUE(static_cast<clPWMessage*>(got[1])->Body()->GetLong(0, subType));
            EXPECT_EQ(subType, kSecureSessionKey);
        }
        if (c.secured && c.answer != Answer::Alternative) {
            // a class 2 message now reads back under the partner's session key
            clDataList login = Texts({"ann", "secret"});
            ASSERT_TRUE(element->SendEncryptedMessage(LOGIN, 4, 1, &login));
            ASSERT_TRUE(element->Poll());
            ASSERT_TRUE(m_partner->Context().SetSessionKey(sessionKey.data(), uint32_t(sessionKey.size())));
            const auto& got = m_partner->Receive(2);
            ASSERT_EQ(got.size(), 2u) << c.name;
            EXPECT_EQ(got[1]->Class(), kClassEncrypted);
            const char* password = nullptr;
            EXPECT_TRUE(static_cast<clPWMessage*>(got[1])->Body()->GetStringItem(1, password));
            EXPECT_STREQ(password, "secret");
        }
        delete m_partner;
        m_partner = nullptr;
    }
}

TEST_F(ConnectElem, HandshakeStartAndEncryptionOff) {
    std::unique_ptr<clConnectElem> unconnected(RouterElement());
    EXPECT_FALSE(unconnected->InitializeSecureTransmission());
    clDataList list;
    EXPECT_FALSE(unconnected->SendEncryptedMessage(LOGIN, 4, 1, &list));

    std::unique_ptr<clConnectElem> element(RouterElement());
    Open(*element);
    ByteString sessionKey;
    std::thread partner([&] { Answer219(*m_partner, Answer::Alternative, sessionKey); });
    ASSERT_TRUE(element->InitializeSecureTransmission());
    partner.join();
    EXPECT_TRUE(element->InitializeSecureTransmission()); // already on: nothing sent
    ASSERT_TRUE(element->Poll());
    EXPECT_EQ(m_partner->Receive(3, 200).size(), 2u);

    clDataList off;
    off.AddNumber(kSecureOff);
    m_partner->Send(kSecureMessage, off);
    for (int i = 0; i < 2000 && element->IsEncrypted(); i++) {
        ASSERT_TRUE(element->Poll());
        delete element->NextTCPMessage();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(element->IsEncrypted());
    EXPECT_FALSE(element->SendEncryptedMessage(LOGIN, 4, 1, &list));
}

TEST_F(ConnectElem, ReconnectStartsClean) {
    std::unique_ptr<clConnectElem> element(RouterElement());
    Open(*element);
    ByteString half = ServiceBytes(m_partner->Context(), LOBBY_MSG, Texts({"cut in two"}));
    half.resize(half.size() / 2);
    m_partner->Send(half);
    for (int i = 0; i < 2000 && element->Stream()->m_receive.m_count == 0; i++) {
        ASSERT_TRUE(element->Poll());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_GT(element->Stream()->m_receive.m_count, 0);
    ASSERT_TRUE(element->Disconnect());
    clDataList stale = Texts({"stale"});
    element->SendPWMessage(PLAYERINFO, 4, 1, &stale);

    LoopbackListener second;
    ASSERT_TRUE(element->Connect("localhost", second.Port(), 0));
    Partner next(second.Accept());
    next.Send(LOBBY_MSG, Texts({"fresh"}));
    std::unique_ptr<clMessage> got(Next(*element));
    ASSERT_TRUE(got);
    const char* text = nullptr;
    EXPECT_TRUE(static_cast<clPWMessage&>(*got).Body()->GetStringItem(0, text));
    EXPECT_STREQ(text, "fresh");
    clDataList alive;
    element->SendPWMessage(STILLALIVE, 4, 1, &alive);
    ASSERT_TRUE(element->Poll());
    const auto& received = next.Receive(2, 200);
    ASSERT_EQ(received.size(), 1u); // the stale message never went out
    EXPECT_EQ(received[0]->Type(), STILLALIVE);
}

TEST_F(ConnectElem, ConnectFailsForANameThatDoesNotResolve) {
    std::unique_ptr<clConnectElem> element(RouterElement());
    EXPECT_FALSE(element->Connect("no-such-host.invalid", m_listener.Port(), 0));
    EXPECT_FALSE(element->Poll());
}

// ---- game messages and the UDP pairing

TEST_F(ConnectElem, GameMessagesWithoutAnEndpoint) {
    std::unique_ptr<clConnectElem> element(RouterElement());
    Open(*element);
    const uint8_t body[3] = {1, 2, 3};
    EXPECT_TRUE(element->SendGameMessage(SENDTOPLAYER, 5, kFlagReplaceable, body, 3));
    EXPECT_EQ(element->PendingUdpCount(), 1u);
    ASSERT_TRUE(element->Poll());
    EXPECT_EQ(element->PendingUdpCount(), 0u); // discarded
    EXPECT_TRUE(element->SendGameMessage(SENDTOPLAYER, 5, 0, body, 3));
    EXPECT_EQ(element->SendQueue().ElementCount(), 1);
    ASSERT_TRUE(element->Poll());
    const auto& got = m_partner->Receive(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->Class(), kClassGame);
}

// The partner's datagram socket on the port after its stream's, where the element sends.
struct DatagramPartner {
    std::unique_ptr<LoopbackListener> listener;
    clSocket udp;
};

void OpenDatagramPartner(DatagramPartner& partner) {
    for (int attempt = 0; attempt < 20; attempt++) {
        partner.listener.reset(new LoopbackListener);
        if (partner.udp.OpenDatagram() && partner.udp.SetNonBlocking(true) &&
            partner.udp.Bind(LoopbackAddress(), uint16_t(partner.listener->Port() + 1)))
            return;
        partner.udp.Close();
    }
    FAIL() << "no free pair of ports";
}

ByteString GameDatagram(clCryptoContext& context, uint32_t id, uint8_t sendMode, ByteString body) {
    ByteString withId = {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
    withId.insert(withId.end(), body.begin(), body.end());
    clGameMessage message(&context, 3, sendMode, 0, withId.data(), uint32_t(withId.size()));
    uint32_t length = 0;
    uint8_t* bytes = message.Encode(length);
    ByteString out(bytes, bytes + length);
    ExtAlloc::Free(bytes);
    return out;
}

TEST_F(ConnectElem, UdpPairingWithADatagramPartner) {
    DatagramPartner far;
    OpenDatagramPartner(far);
    std::unique_ptr<clConnectElem> element(new clConnectElem(kConnOptTcp | kConnOptUdp, 30, 4, 1, 105, 0, 0));
    ASSERT_TRUE(element->Connect("127.0.0.1", far.listener->Port(), 0));
    Partner partner(far.listener->Accept());
    EXPECT_NE(element->OwnUdpId(), 0u);
    EXPECT_LE(element->OwnUdpId(), 32767u);
    EXPECT_EQ(element->PeerUdpPort(), uint16_t(far.listener->Port() + 1));

    // the element told its id over the stream
    const auto& got = partner.Receive(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->Type(), kUdpIdentityMessage);
    int32_t told = 0;
    EXPECT_TRUE(static_cast<clPWMessage*>(got[0])->Body()->GetLong(0, told));
    EXPECT_EQ(uint32_t(told), element->OwnUdpId());

    // before the peer's id is known a datagram game message is refused
    const uint8_t body[3] = {9, 8, 7};
    EXPECT_FALSE(element->SendGameMessage(SENDTOPLAYERGROUP, 2, kFlagReplaceable, body, 3));

    // the peer's id arrives: the element answers with its pairing event by datagram
    clDataList id;
    id.AddNumber(4242);
    partner.Send(kUdpIdentityMessage, id);
    for (int i = 0; i < 2000 && element->PeerUdpId() == 0; i++) {
        ASSERT_TRUE(element->Poll());
        delete element->NextTCPMessage();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(element->PeerUdpId(), 4242u);
    ASSERT_TRUE(element->Poll());
    uint8_t* buffer = AllocBytes(1024);
    int size = 1024, n = 0;
    uint32_t from;
    uint16_t fromPort = 0;
    for (int i = 0; i < 2000 && n == 0; i++) {
        n = far.udp.ReceiveFrom(buffer, size, from, fromPort);
        if (n == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(n, 12); // 7 header bytes, the peer's id, one zero byte
    EXPECT_EQ(HeaderClass(buffer), kClassGame);
    EXPECT_EQ(HeaderType(buffer), kUdpConnectEvent);
    EXPECT_EQ(ByteString(buffer + 7, buffer + 12), (ByteString{0x92, 0x10, 0, 0, 0}));

    // replacement: same mode, player and first three bytes replace; another third byte keeps both
    const uint8_t same[3] = {9, 8, 7}, other[3] = {9, 8, 6};
    element->SendGameMessage(SENDTOPLAYERGROUP, 2, kFlagReplaceable, body, 3);
    element->SendGameMessage(SENDTOPLAYERGROUP, 2, kFlagReplaceable, same, 3);
    EXPECT_EQ(element->PendingUdpCount(), 1u);
    element->SendGameMessage(SENDTOPLAYERGROUP, 2, kFlagReplaceable, other, 3);
    EXPECT_EQ(element->PendingUdpCount(), 2u);

    // datagrams to the element: a wrong id is dropped, the right one is delivered and moves the port
    clSocket sender;
    ASSERT_TRUE(sender.OpenDatagram());
    ASSERT_TRUE(sender.Bind(LoopbackAddress(), 0));
    uint16_t elementPort = element->Endpoint()->LocalPort();
    ByteString wrong = GameDatagram(partner.Context(), element->OwnUdpId() + 1, SENDTOPLAYER, {1, 1});
    ByteString right = GameDatagram(partner.Context(), element->OwnUdpId(), SENDTOPLAYER, {2, 2});
    sender.SendTo(wrong.data(), int(wrong.size()), LoopbackAddress(), elementPort);
    sender.SendTo(right.data(), int(right.size()), LoopbackAddress(), elementPort);
    std::unique_ptr<clMessage> delivered;
    for (int i = 0; i < 4000 && !delivered; i++) {
        delivered.reset(element->NextUDPMessage());
        if (!delivered) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(delivered);
    clGameMessage& game = static_cast<clGameMessage&>(*delivered);
    EXPECT_EQ(ByteString(game.Bytes(), game.Bytes() + game.Length()), (ByteString{2, 2}));
    EXPECT_EQ(element->PeerUdpPort(), sender.LocalPort());
    ExtAlloc::Free(buffer);
    sender.Close();
    far.udp.Close();
}

} // namespace
