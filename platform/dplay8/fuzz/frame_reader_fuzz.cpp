// Fuzz target: the peer-session layer's reader cuts any bytes into frames (in pieces of any
// size), refuses or reads each frame and each datagram, and what it reads writes back to bytes
// that read the same.
#include <cstddef>
#include <cstdint>

#include "platform/dplay8/wire.h"

static void CheckFrame(const std::vector<BYTE>& body) {
    Frame frame;
    if (!DecodeFrame(body.data(), body.size(), &frame)) return;
    std::vector<BYTE> again = EncodeFrame(frame);
    // The writer puts its length in front; the rest is the same body.
    if (again.size() != body.size() + 4 || !std::equal(body.begin(), body.end(), again.begin() + 4))
        __builtin_trap();
    if (frame.data.size() > kDp8MaxMessage || frame.players.size() > kDp8MaxPlayers) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses how the rest arrives: in pieces of 1 to 256 bytes.
    if (size < 1) return 0;
    size_t piece = (size_t)data[0] + 1;
    const BYTE* bytes = data + 1;
    size_t left = size - 1;

    CFrameStream stream;
    std::vector<BYTE> body;
    size_t frames = 0;
    for (size_t at = 0; at < left; at += piece) {
        stream.Append(bytes + at, left - at < piece ? left - at : piece);
        for (;;) {
            CFrameStream::Result next = stream.Next(&body);
            if (next != CFrameStream::kFrame) break;
            if (body.empty() || body.size() > kDp8MaxFrame) __builtin_trap();
            frames++;
            CheckFrame(body);
        }
    }
    if (frames * 5 > left) __builtin_trap(); // every frame took at least its length and type
    CheckFrame(std::vector<BYTE>(bytes, bytes + left));

    EnumPacket packet;
    if (DecodeEnumPacket(bytes, left, &packet)) {
        std::vector<BYTE> again = EncodeEnumPacket(packet);
        if (again.size() != left || !std::equal(again.begin(), again.end(), bytes)) __builtin_trap();
    }
    return 0;
}
