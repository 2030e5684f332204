// The peer-session layer's wire: frames and datagrams against bytes written by hand from the
// layout in dplay8.h, every malformed form refused, and the stream cut into frames.
#include "platform/dplay8/wire.h"

#include <gtest/gtest.h>

namespace {

// Written field by field in little-endian order, these values give the bytes 1 to 16 in sequence,
// so a swapped or misplaced byte shows at once.
const GUID kApp = {0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16}};
const std::vector<BYTE> kAppBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> parts) {
    std::vector<BYTE> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Strips the four length bytes as CFrameStream::Next does, since DecodeFrame expects the body
// alone.
std::vector<BYTE> Body(const std::vector<BYTE>& frame) {
    return std::vector<BYTE>(frame.begin() + 4, frame.end());
}

TEST(WireFrames, HelloAndSendAreLaidOutAsDocumented) {
    Frame hello;
    hello.type = kFrameHello;
    hello.application = kApp;
    hello.name = u"Al";
    // The length 41 is 1 for the type, 2 for the version, 16 for each GUID and 6 for the name. The
    // instance was never set, hence the 16 zero bytes.
    std::vector<BYTE> expected =
        Join({{41, 0, 0, 0}, {1}, {1, 0}, kAppBytes, std::vector<BYTE>(16, 0), {2, 0, 'A', 0, 'l', 0}});
    EXPECT_EQ(EncodeFrame(hello), expected);

    Frame send;
    send.type = kFrameSend;
    send.id = 0x00100002;
    send.data = {0xAA, 0xBB};
    // The length 7 is the type, four bytes of id and two of data, with no count before the data.
    EXPECT_EQ(EncodeFrame(send), (std::vector<BYTE>{7, 0, 0, 0, 6, 2, 0, 0x10, 0, 0xAA, 0xBB}));

    Frame decoded;
    std::vector<BYTE> body = Body(expected);
    ASSERT_TRUE(DecodeFrame(body.data(), body.size(), &decoded));
    EXPECT_EQ(decoded.type, (DWORD)kFrameHello);
    EXPECT_TRUE(IsEqualGUID(decoded.application, kApp));
    EXPECT_EQ(decoded.name, u"Al");
}

TEST(WireFrames, EveryFrameReadsBackAsWritten) {
    Frame welcome;
    welcome.type = kFrameWelcome;
    welcome.id = 0x00100003;
    welcome.hostId = 0x00100001;
    welcome.desc.flags = 0x240;
    welcome.desc.instance = kApp;
    welcome.desc.maxPlayers = 4;
    welcome.desc.currentPlayers = 2;
    welcome.desc.sessionName = u"Partie";
    welcome.desc.reserved = std::vector<BYTE>(32, 7);
    // DecodeFrame wants the host in this list and the welcome's own id, 0x00100003, absent from
    // it.
    welcome.players = {{0x00100001, 4, u"Hote"}, {0x00100002, 0, u"Alice"}};
    Frame left;
    left.type = kFrameLeft;
    left.id = 0x00100002;
    left.value = 2;
    Frame terminate;
    terminate.type = kFrameTerminate;
    terminate.data = {5, 0, 0, 1};
    for (const Frame& frame : {welcome, left, terminate}) {
        std::vector<BYTE> bytes = EncodeFrame(frame);
        std::vector<BYTE> body = Body(bytes);
        Frame back;
        ASSERT_TRUE(DecodeFrame(body.data(), body.size(), &back)) << frame.type;
        // Encoding the decoded frame again compares all the written fields at once, with no
        // equality operator needed on Frame.
        EXPECT_EQ(EncodeFrame(back), bytes) << frame.type;
    }
}

TEST(WireFrames, MalformedBodiesAreRefused) {
    Frame welcome;
    welcome.type = kFrameWelcome;
    welcome.id = 2;
    welcome.hostId = 1;
    welcome.players = {{1, 4, u"h"}};
    // The smallest useful welcome: one listed player, who is the host. Several cases below are
    // this body with a single change.
    std::vector<BYTE> good = Body(EncodeFrame(welcome));
    // The count bytes 0x00 0x01 read as 256, and the resize supplies all 512 bytes for them, so
    // the refusal comes from the name limit and not from a short buffer.
    std::vector<BYTE> longName = {kFrameJoined, 1, 0, 0, 0, 0x00, 0x01}; // 256 units claimed
    longName.resize(longName.size() + 512);
    struct Case {
        const char* what;
        std::vector<BYTE> body;
    } cases[] = {
        {"empty", {}},
        {"an unknown type", {200}},
        {"a welcome cut by one byte", std::vector<BYTE>(good.begin(), good.end() - 1)},
        {"a welcome with a byte more", Join({good, {0}})},
        {"a welcome whose id is the host's",
         [&] {
             std::vector<BYTE> b = good;
             // Byte 0 is the type and byte 1 the low byte of the id, so the id goes from 2 to 1,
             // the host's.
             b[1] = 1;
             return b;
         }()},
        {"a joined player with id 0", {kFrameJoined, 0, 0, 0, 0, 0, 0}},
        {"a left player with id -1", {kFrameLeft, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0}},
        {"a name past its limit", longName},
        {"a send without data", {kFrameSend, 0, 0, 0, 0}},
        {"a deliver from player 0", {kFrameDeliver, 0, 0, 0, 0, 1}},
        {"a hello of another version", Join({{kFrameHello, 2, 0}, std::vector<BYTE>(32, 0), {0, 0}})},
        {"terminate data past the limit", Join({{kFrameTerminate, 0x01, 0x04}, std::vector<BYTE>(1025, 0)})},
        {"a ping with a body", {kFramePing, 0}},
    };
    // The terminate case likewise carries all the 1025 bytes that its count, 0x01 0x04, claims.
    // For the empty body, DecodeFrame returns on size 0 before it touches the pointer.
    for (const Case& c : cases) {
        Frame frame;
        EXPECT_FALSE(DecodeFrame(c.body.data(), c.body.size(), &frame)) << c.what;
    }
}

TEST(WireFrames, TheStreamCutsFramesWhereverTheBytesBreak) {
    Frame ping;
    ping.type = kFramePing;
    Frame send;
    send.type = kFrameSend;
    send.data = std::vector<BYTE>(300, 9);
    // The sends take 4 + 1 + 4 + 300 = 309 bytes each and the ping 5, 623 in all.
    std::vector<BYTE> bytes = Join({EncodeFrame(send), EncodeFrame(ping), EncodeFrame(send)});
    // Pieces of 1 and 3 bytes split even the length field, while 1000 hands over all three frames
    // in one Append.
    for (size_t piece : {1u, 3u, 7u, 1000u}) {
        CFrameStream stream;
        std::vector<DWORD> types;
        std::vector<BYTE> body;
        for (size_t at = 0; at < bytes.size(); at += piece) {
            // The last piece is usually shorter, so its size is capped at what is left. Next is
            // then called until it has no more frames, because one piece may complete several.
            stream.Append(bytes.data() + at, std::min(piece, bytes.size() - at));
            while (stream.Next(&body) == CFrameStream::kFrame) types.push_back(body[0]);
        }
        EXPECT_EQ(types, (std::vector<DWORD>{kFrameSend, kFramePing, kFrameSend})) << piece;
        // Buffered() counts the bytes not yet taken, so it is 0 even though taken bytes may still
        // sit in the vector.
        EXPECT_EQ(stream.Buffered(), 0u);
    }
    // A length of 0 or past the largest frame breaks the stream for good.
    for (DWORD length : {0u, kDp8MaxFrame + 1}) {
        CFrameStream stream;
        BYTE head[4] = {(BYTE)length, (BYTE)(length >> 8), (BYTE)(length >> 16), (BYTE)(length >> 24)};
        // The four length bytes alone must be enough to break the stream.
        stream.Append(head, 4);
        std::vector<BYTE> body;
        EXPECT_EQ(stream.Next(&body), CFrameStream::kBroken);
        std::vector<BYTE> more = EncodeFrame(ping);
        // A well-formed ping follows, to show that a good frame doesn't bring a broken stream
        // back.
        stream.Append(more.data(), more.size());
        EXPECT_EQ(stream.Next(&body), CFrameStream::kBroken);
    }
}

TEST(WireDatagrams, QueryAndResponseAreLaidOutAsDocumented) {
    EnumPacket query;
    query.kind = kEnumQuery;
    query.application = kApp;
    query.stamp = 0x11223344;
    // kEnumMagic is 0x3844584C, so its low byte 0x4C, 'L', goes first. The two 1s after the
    // letters are the kind and the version.
    std::vector<BYTE> bytes = Join({{'L', 'X', 'D', '8', 1, 1}, kAppBytes, {0x44, 0x33, 0x22, 0x11}});
    EXPECT_EQ(EncodeEnumPacket(query), bytes);

    EnumPacket response;
    response.kind = kEnumResponse;
    response.stamp = 5;
    response.sessionPort = 0x1234;
    response.desc.application = kApp;
    response.desc.maxPlayers = 2;
    response.desc.sessionName = u"T";
    response.desc.reserved = {0xAB};
    // First come the magic, kind 2, version 1, the stamp 5 and the port, low byte first. The
    // description follows: flags, an unset instance, the application, 2 as maximum with 0 current
    // players, then the counted name and reserved data.
    std::vector<BYTE> expected = Join({{'L', 'X', 'D', '8', 2, 1, 5, 0, 0, 0, 0x34, 0x12},
                                       {0, 0, 0, 0},
                                       std::vector<BYTE>(16, 0),
                                       kAppBytes,
                                       {2, 0, 0, 0, 0, 0, 0, 0},
                                       {1, 0, 'T', 0},
                                       {1, 0, 0xAB}});
    EXPECT_EQ(EncodeEnumPacket(response), expected);
    EnumPacket back;
    ASSERT_TRUE(DecodeEnumPacket(expected.data(), expected.size(), &back));
    EXPECT_EQ(back.desc.sessionName, u"T");
    EXPECT_EQ(back.sessionPort, 0x1234u);

    std::vector<BYTE> noPort = expected;
    // The port sits at offsets 10 and 11, after 4 bytes of magic, 1 of kind, 1 of version and 4 of
    // stamp.
    noPort[10] = noPort[11] = 0;
    std::vector<BYTE> wrongMagic = expected;
    wrongMagic[0] = 'M';
    // The first four are the good response with one thing changed: port 0, another magic, a byte
    // missing, a byte too many. The last has a valid header but the unknown kind 3.
    for (const std::vector<BYTE>& bad :
         {noPort, wrongMagic, std::vector<BYTE>(expected.begin(), expected.end() - 1), Join({expected, {0}}),
          std::vector<BYTE>{'L', 'X', 'D', '8', 3, 1}}) {
        EnumPacket packet;
        EXPECT_FALSE(DecodeEnumPacket(bad.data(), bad.size(), &packet));
    }
}

} // namespace
