// The network helpers and the socket wrapper: names, reserved prefixes against Python's
// ipaddress, the interface choice, Receive's 0 and -1, datagram growth and the bounded connect.
#include "online_sdk/net_helpers.h"

#include "online_sdk/sdk_test_support.h"

#include <sstream>

namespace {

class NetHelpers : public SdkNetTest {
protected:
    void TearDown() override {
        WSASetInterfaceListForTests(nullptr, 0);
        pwNetStartup(nullptr);
        SdkNetTest::TearDown();
    }
};

TEST_F(NetHelpers, StartupSetsTheDefaultAddressFromAName) {
    ASSERT_TRUE(pwNetStartup("localhost"));
    EXPECT_EQ(NetDefaultAddress(), LoopbackAddress());
    EXPECT_FALSE(pwNetStartup("no-such-host.invalid")); // the previous address stays
    EXPECT_EQ(NetDefaultAddress(), LoopbackAddress());
    EXPECT_TRUE(pwNetStartup(""));
    EXPECT_EQ(NetDefaultAddress(), 0u);
    EXPECT_TRUE(pwNetCleanup());
}

TEST_F(NetHelpers, ResolveAndParse) {
    struct Case {
        const char* text;
        bool resolves;
        const char* address;
    } cases[] = {
        {"192.168.1.5", true, "192.168.1.5"},
        {"localhost", true, "127.0.0.1"},
        {"127.0.0.1", true, "127.0.0.1"},
        {"no-such-host.invalid", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        uint32_t address = 0xdeadbeef;
        EXPECT_EQ(ResolveHostAddress(c.text, address), c.resolves) << c.text;
        if (c.resolves) {
            EXPECT_EQ(address, ParseIPv4(c.address)) << c.text;
        }
    }
    EXPECT_EQ(ParseIPv4("not an address"), 0u);
    EXPECT_EQ(ParseIPv4("1.2.3.4"), htonl(0x01020304));
    EXPECT_EQ(ParseIPv4("256.1.1.1"), 0u);
}

// Membership of sample addresses in the 29 prefixes, as Python's ipaddress reads the same rows.
TEST_F(NetHelpers, ReservedPrefixesAgreeWithPythonIpaddress) {
    const IPv4Prefix* rows = ReservedIPv4Ranges();
    std::ostringstream input;
    for (size_t i = 0; i < kReservedRangeCount; i++) {
        in_addr a{rows[i].base};
        input << "net " << inet_ntoa(a) << "/" << rows[i].length << "\n";
    }
    std::vector<uint32_t> samples;
    uint32_t x = 12345;
    for (int i = 0; i < 400; i++) {
        x = x * 1103515245u + 12345u;
        samples.push_back(x);
    }
    for (const char* text : {"69.1.2.3", "82.0.0.1", "83.255.255.255", "84.0.0.0", "10.0.0.1", "192.168.77.1",
                             "172.31.255.255", "172.32.0.0", "8.8.8.8", "127.0.0.1", "223.255.255.255",
                             "224.0.0.1", "204.152.65.255", "204.152.66.0", "1.255.255.255"})
        samples.push_back(ntohl(ParseIPv4(text)));
    for (uint32_t s : samples) {
        in_addr a{htonl(s)};
        input << "ip " << inet_ntoa(a) << "\n";
    }
    const char* script = "import sys, ipaddress\n"
                         "nets = []\n"
                         "for line in sys.stdin:\n"
                         "    kind, text = line.split()\n"
                         "    if kind == 'net': nets.append(ipaddress.ip_network(text, strict=False))\n"
                         "    else: print(1 if any(ipaddress.ip_address(text) in n for n in nets) else 0)\n";
    std::string output;
    ASSERT_EQ(RunWithInput({"python3", "-c", script}, input.str(), output), 0);
    std::istringstream lines(output);
    int expected, compared = 0;
    for (uint32_t s : samples) {
        ASSERT_TRUE(lines >> expected);
        EXPECT_EQ(IPv4IsReserved(htonl(s)), expected == 1) << inet_ntoa(in_addr{htonl(s)});
        compared++;
    }
    EXPECT_EQ(compared, int(samples.size()));
}

INTERFACE_INFO Interface(const char* address, const char* mask) {
    INTERFACE_INFO info;
    std::memset(&info, 0, sizeof info);
    info.iiFlags = IFF_UP;
    info.iiAddress.AddressIn.sin_family = AF_INET;
    info.iiAddress.AddressIn.sin_addr.s_addr = ParseIPv4(address);
    info.iiNetmask.AddressIn.sin_family = AF_INET;
    info.iiNetmask.AddressIn.sin_addr.s_addr = ParseIPv4(mask);
    return info;
}

TEST_F(NetHelpers, LocalAddressChoiceFollowsKindAndIndex) {
    const INTERFACE_INFO publicOnly[] = {Interface("127.0.0.1", "255.0.0.0"),
                                         Interface("8.8.4.4", "255.255.255.0")};
    const INTERFACE_INFO twoPrivate[] = {Interface("127.0.0.1", "255.0.0.0"), Interface("0.0.0.0", "0.0.0.0"),
                                         Interface("192.168.1.7", "255.255.255.0"),
                                         Interface("9.9.9.9", "255.0.0.0"),
                                         Interface("10.1.2.3", "255.255.0.0")};
    struct Case {
        const INTERFACE_INFO* list;
        DWORD count;
        int kind, index;
        const char* address; // null: nothing qualifies
        const char* mask;
    } cases[] = {
        {publicOnly, 2, 0, 0, nullptr, nullptr},
        {publicOnly, 2, 1, 0, "8.8.4.4", "255.255.255.0"},
        {twoPrivate, 5, 0, 0, "192.168.1.7", "255.255.255.0"},
        {twoPrivate, 5, 0, 1, "10.1.2.3", "255.255.0.0"},
        {twoPrivate, 5, 0, 2, nullptr, nullptr},
        {twoPrivate, 5, 1, 0, "9.9.9.9", "255.0.0.0"},
        {twoPrivate, 5, 7, 1, "9.9.9.9", "255.0.0.0"},
    };
    for (const Case& c : cases) {
        WSASetInterfaceListForTests(c.list, c.count);
        char address[kAddressTextSize] = "unchanged", mask[kAddressTextSize] = "unchanged";
        bool found = GetLocalAddress(address, mask, c.kind, c.index);
        EXPECT_EQ(found, c.address != nullptr) << c.kind << " " << c.index;
        EXPECT_STREQ(address, c.address ? c.address : "unchanged");
        EXPECT_STREQ(mask, c.mask ? c.mask : "unchanged");
    }
}

TEST_F(NetHelpers, ReceiveTellsNothingWaitingFromAClosedPeer) {
    LoopbackListener listener;
    clSocket client;
    ASSERT_TRUE(client.OpenStream());
    ASSERT_TRUE(client.SetNonBlocking(true));
    ASSERT_TRUE(client.ConnectByAddress(LoopbackAddress(), listener.Port()));
    SOCKET peer = listener.Accept();
    uint8_t buffer[16];
    EXPECT_EQ(client.Receive(buffer, sizeof buffer), 0);
    EXPECT_EQ(client.LastError(), 0);
    ASSERT_TRUE(SendAll(peer, {1, 2, 3}));
    int got = 0;
    for (int i = 0; i < 1000 && got == 0; i++) got = client.Receive(buffer, sizeof buffer);
    EXPECT_EQ(got, 3);
    closesocket(peer);
    int closed = 0;
    for (int i = 0; i < 1000 && closed == 0; i++) closed = client.Receive(buffer, sizeof buffer);
    EXPECT_EQ(closed, -1);
    EXPECT_EQ(client.LastError(), kSockErrorClosed);
    // a send to a closed peer is an error, never a signal
    int sent = 0;
    for (int i = 0; i < 100 && sent >= 0; i++) sent = client.Send(buffer, sizeof buffer);
    EXPECT_EQ(sent, -1);
    EXPECT_NE(client.LastError(), 0);
    EXPECT_TRUE(client.Close());
    EXPECT_EQ(client.Handle(), INVALID_SOCKET);
}

TEST_F(NetHelpers, ConnectFailuresAndTheBoundedWait) {
    // a port nobody listens on refuses at once
    uint16_t closedPort;
    {
        LoopbackListener gone;
        closedPort = gone.Port();
    }
    clSocket refused;
    ASSERT_TRUE(refused.OpenStream());
    ASSERT_TRUE(refused.SetNonBlocking(true));
    EXPECT_FALSE(refused.ConnectByAddress(LoopbackAddress(), closedPort));
    EXPECT_EQ(refused.LastError(), WSAECONNREFUSED);
    refused.Close();

    // a name that does not resolve fails; nothing goes to 0.0.0.0
    clSocket unnamed;
    ASSERT_TRUE(unnamed.OpenStream());
    EXPECT_FALSE(unnamed.ConnectByName("no-such-host.invalid", closedPort));
    EXPECT_EQ(unnamed.LastError(), WSAHOST_NOT_FOUND);
    EXPECT_FALSE(unnamed.ConnectByAddress(0, closedPort));
    EXPECT_EQ(unnamed.LastError(), WSAEADDRNOTAVAIL);
    unnamed.Close();

    // a kind-0 socket names no family, so the layer refuses the connect
    clSocket noKind;
    EXPECT_FALSE(noKind.ConnectByName("127.0.0.1", closedPort));

    // a listener whose queue is full leaves further connects pending: false after 5 s of the clock
    LoopbackListener full(0);
    std::vector<clSocket> fillers(4);
    for (clSocket& f : fillers) {
        f.OpenStream();
        f.SetNonBlocking(true);
    }
    clSocket waiting;
    bool pendingFound = false;
    for (clSocket& f : fillers) {
        ULONGLONG before = GetTickCount64();
        bool connected = f.ConnectByAddress(LoopbackAddress(), full.Port());
        ULONGLONG waited = GetTickCount64() - before;
        if (!connected) {
            EXPECT_EQ(waited, ULONGLONG(kConnectWaitSeconds * 1000));
            EXPECT_EQ(f.LastError(), WSAETIMEDOUT);
            pendingFound = true;
            break;
        }
        EXPECT_LT(waited, 1000u);
    }
    EXPECT_TRUE(pendingFound);
    for (clSocket& f : fillers) f.Close();
}

TEST_F(NetHelpers, DatagramBufferGrowsToTheWholeDatagram) {
    clSocket receiver, sender;
    ASSERT_TRUE(receiver.OpenDatagram());
    ASSERT_TRUE(receiver.SetNonBlocking(true));
    ASSERT_TRUE(receiver.Bind(LoopbackAddress(), 0));
    uint16_t port = receiver.LocalPort();
    ASSERT_TRUE(sender.OpenDatagram());
    ASSERT_TRUE(sender.Bind(LoopbackAddress(), 0));

    int size = 1024;
    uint8_t* buffer = AllocBytes(size_t(size));
    uint32_t from = 0;
    uint16_t fromPort = 0;
    EXPECT_EQ(receiver.ReceiveFrom(buffer, size, from, fromPort), 0);
    EXPECT_EQ(receiver.LastError(), 0);

    ByteString datagram(3000);
    for (size_t i = 0; i < datagram.size(); i++) datagram[i] = uint8_t(i * 7);
    ASSERT_EQ(sender.SendTo(datagram.data(), int(datagram.size()), LoopbackAddress(), port), 3000);
    int got = 0;
    for (int i = 0; i < 1000 && got == 0; i++) got = receiver.ReceiveFrom(buffer, size, from, fromPort);
    EXPECT_EQ(got, 3000);
    EXPECT_EQ(size, 4096);
    EXPECT_EQ(ByteString(buffer, buffer + 3000), datagram);
    EXPECT_EQ(from, LoopbackAddress());
    EXPECT_EQ(fromPort, sender.LocalPort());
    ExtAlloc::Free(buffer);
    receiver.Close();
    sender.Close();
}

} // namespace
