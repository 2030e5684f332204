// The block fifo, the TCP stream (reads in 1000-byte pieces, the idle limit, sends that the
// socket takes in part) and the datagram endpoint.
#include "online_sdk/transport.h"

#include "online_sdk/sdk_test_support.h"

namespace {

ByteString Pattern(size_t length, uint8_t seed) {
    ByteString bytes(length);
    for (size_t i = 0; i < length; i++) bytes[i] = uint8_t(seed + i * 13);
    return bytes;
}

TEST(Fifo, BlocksFillAndEmptyInOrder) {
    clFifo fifo;
    ByteString data = Pattern(5000, 1);
    ASSERT_TRUE(fifo.Append(data.data(), 5000));
    ASSERT_EQ(fifo.size(), 3u);
    EXPECT_EQ(fifo.front()->m_write, 2048u);
    EXPECT_EQ(fifo.back()->m_write, 904u);
    EXPECT_EQ(fifo.m_count, 5000);

    ByteString head(10);
    EXPECT_TRUE(fifo.Peek(10, head.data()));
    EXPECT_EQ(head, ByteString(data.begin(), data.begin() + 10));
    ByteString first(2048);
    ASSERT_TRUE(fifo.Read(2048, first.data()));
    EXPECT_EQ(fifo.size(), 2u); // the emptied block is gone
    EXPECT_EQ(first, ByteString(data.begin(), data.begin() + 2048));

    ByteString rest(2952);
    ASSERT_TRUE(fifo.Read(2952, rest.data()));
    EXPECT_EQ(rest, ByteString(data.begin() + 2048, data.end()));
    EXPECT_TRUE(fifo.empty());

    ByteString nine = Pattern(9, 3), ten(10);
    fifo.Append(nine.data(), 9);
    EXPECT_FALSE(fifo.Read(10, ten.data()));
    EXPECT_EQ(fifo.m_count, 9);
    EXPECT_FALSE(fifo.Peek(10, ten.data()));
    fifo.Clear();
    EXPECT_EQ(fifo.m_count, 0);
    EXPECT_TRUE(fifo.empty());
}

class Stream : public SdkNetTest {
protected:
    void Connect() {
        ASSERT_TRUE(m_stream.ConnectAddress(LoopbackAddress(), m_listener.Port()));
        m_peer = m_listener.Accept();
        ASSERT_NE(m_peer, INVALID_SOCKET);
    }
    // Reads until the fifo holds the count (the bytes are on their way over loopback).
    void ReadUntil(int32_t count) {
        for (int i = 0; i < 2000 && m_stream.m_receive.m_count < count; i++) {
            ASSERT_TRUE(m_stream.ReadSocket());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    void TearDown() override {
        if (m_peer != INVALID_SOCKET) closesocket(m_peer);
        SdkNetTest::TearDown();
    }
    LoopbackListener m_listener;
    clTCPClient m_stream;
    SOCKET m_peer = INVALID_SOCKET;
};

TEST_F(Stream, ConnectSetsTheTimesAndAnUnreachablePortKeepsTheError) {
    clTCPClient refused;
    uint16_t closedPort;
    {
        LoopbackListener gone;
        closedPort = gone.Port();
    }
    EXPECT_FALSE(refused.ConnectAddress(LoopbackAddress(), closedPort));
    EXPECT_EQ(refused.m_error, WSAECONNREFUSED);
    EXPECT_EQ(refused.m_connected, 0);
    EXPECT_FALSE(refused.Connect("no-such-host.invalid", closedPort));
    EXPECT_NE(refused.m_error, 0);

    ClockAdvance(5000);
    Connect();
    EXPECT_EQ(m_stream.m_connected, 1);
    EXPECT_EQ(m_stream.m_error, 0);
    EXPECT_EQ(m_stream.m_lastReceive, LxTime(nullptr));
    EXPECT_EQ(m_stream.m_lastSend, LxTime(nullptr));
}

TEST_F(Stream, ReadsWholeThousandsAtOnceAndKeepsOrder) {
    Connect();
    ByteString big = Pattern(4500, 9);
    ASSERT_TRUE(SendAll(m_peer, big));
    ReadUntil(4500);
    ByteString got(4500);
    ASSERT_TRUE(m_stream.m_receive.Read(4500, got.data()));
    EXPECT_EQ(got, big);
}

TEST_F(Stream, IdleLimitAndPeerClose) {
    Connect();
    m_stream.SetIdleLimit(105);
    ClockAdvance(105 * 1000);
    EXPECT_TRUE(m_stream.ReadSocket());
    ClockAdvance(1000);
    EXPECT_FALSE(m_stream.ReadSocket());
    EXPECT_EQ(m_stream.m_error, kStreamErrorIdle);
    // only a new connect clears the error
    EXPECT_FALSE(m_stream.ReadSocket());

    clTCPClient second;
    ASSERT_TRUE(second.ConnectAddress(LoopbackAddress(), m_listener.Port()));
    SOCKET peer = m_listener.Accept();
    closesocket(peer);
    bool alive = true;
    for (int i = 0; i < 2000 && alive; i++) {
        alive = second.ReadSocket();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FALSE(alive);
    EXPECT_EQ(second.m_error, kSockErrorClosed);
}

TEST_F(Stream, SendKeepsWhatTheSocketDoesNotTake) {
    Connect();
    // shrink the buffers so that the socket takes only part of a large send
    m_stream.m_socket.SetSendBufferSize(4096);
    int small = 4096;
    setsockopt(m_peer, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&small), sizeof small);
    ByteString big = Pattern(64 * 1024, 5);
    ASSERT_TRUE(m_stream.Send(big.data(), uint32_t(big.size())));
    int32_t left = m_stream.m_send.m_count;
    EXPECT_GT(left, 0);
    EXPECT_LT(left, int32_t(big.size()));
    // a following send queues behind without touching the socket
    ByteString tail = Pattern(10, 77);
    ASSERT_TRUE(m_stream.Send(tail.data(), 10));
    EXPECT_EQ(m_stream.m_send.m_count, left + 10);

    // the peer drains everything, in order
    ByteString received;
    std::thread reader([&] { received = ReadAvailable(m_peer, big.size() + 10, 20000); });
    for (int i = 0; i < 200000 && m_stream.m_send.m_count > 0; i++) {
        ASSERT_TRUE(m_stream.Flush());
        if (m_stream.m_send.m_count > 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    reader.join();
    ByteString expected = big;
    expected.insert(expected.end(), tail.begin(), tail.end());
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

TEST_F(Stream, SendThatTheSocketRefusesKeepsNothing) {
    clTCPClient unconnected;
    ASSERT_TRUE(unconnected.m_socket.OpenStream());
    ByteString bytes = Pattern(100, 1);
    EXPECT_FALSE(unconnected.Send(bytes.data(), 100));
    EXPECT_EQ(unconnected.m_send.m_count, 0);
}

TEST_F(Stream, CloseClearsTheSendFifoAndKeepsTheReceived) {
    Connect();
    ByteString bytes = Pattern(7, 2);
    ASSERT_TRUE(SendAll(m_peer, bytes));
    ReadUntil(7);
    m_stream.m_send.Append(bytes.data(), 7);
    EXPECT_TRUE(m_stream.Close());
    EXPECT_EQ(m_stream.m_connected, 0);
    EXPECT_EQ(m_stream.m_send.m_count, 0);
    EXPECT_EQ(m_stream.m_receive.m_count, 7);
}

TEST_F(Stream, DatagramEndpoint) {
    clUDPEndpoint a(0, 0), b(8192, 8192), clash(0, 0);
    ASSERT_TRUE(a.Open(LoopbackAddress(), 0, false, true));
    ASSERT_TRUE(b.Open(LoopbackAddress(), 0, false, false));
    EXPECT_FALSE(clash.Open(LoopbackAddress(), b.LocalPort(), false, false));
    EXPECT_EQ(clash.m_lastError, WSAEADDRINUSE);

    uint32_t from;
    uint16_t port;
    int32_t length = 99;
    EXPECT_EQ(a.ReceiveFrom(from, port, length), nullptr);
    EXPECT_EQ(length, 0);
    ByteString datagram = Pattern(3000, 4);
    ASSERT_TRUE(b.SendTo(datagram.data(), 3000, LoopbackAddress(), a.LocalPort()));
    uint8_t* got = nullptr;
    for (int i = 0; i < 1000 && !got; i++) got = a.ReceiveFrom(from, port, length);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(length, 3000);
    EXPECT_EQ(ByteString(got, got + 3000), datagram);
    EXPECT_EQ(port, b.LocalPort());
    ExtAlloc::Free(got);
}

} // namespace
