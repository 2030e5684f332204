// The peer-session layer's wire: enumeration datagrams and session frames (laid out in
// dplay8.h), written and read field by field, every length checked before use.
#pragma once

#include <string>
#include <vector>

#include "platform/dplay8/dplay8.h"

// ---- little-endian fields

class CWireWriter {
public:
    void U8(DWORD value) { m_bytes.push_back((BYTE)value); }
    void U16(DWORD value);
    void U32(DWORD value);
    void Guid(const GUID& guid);
    // u16 count, then the units (the caller keeps the count within its limit).
    void Text(const std::u16string& text);
    void Raw(const void* data, size_t size);
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

// Reads from a buffer it does not own; once a read runs past the end every later read fails
// and Ok() stays false.
class CWireReader {
public:
    CWireReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
    bool U8(DWORD* value);
    bool U16(DWORD* value);
    bool U32(DWORD* value);
    bool Guid(GUID* guid);
    // A u16 count of at most maxUnits, then the units.
    bool Text(std::u16string* text, DWORD maxUnits);
    // A u16 count of at most maxBytes, then the bytes.
    bool CountedBytes(std::vector<BYTE>* bytes, DWORD maxBytes);
    // Everything left.
    void Rest(std::vector<BYTE>* bytes);
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_ok && m_pos == m_size; }
    size_t Left() const { return m_size - m_pos; }

private:
    bool Take(size_t count, const BYTE** at);
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// ---- the session description

struct WireDesc {
    DWORD flags = 0;
    GUID instance = {};
    GUID application = {};
    DWORD maxPlayers = 0;
    DWORD currentPlayers = 0;
    std::u16string sessionName;
    std::vector<BYTE> reserved;
};
void WriteDesc(CWireWriter& out, const WireDesc& desc);
bool ReadDesc(CWireReader& in, WireDesc* desc);

// ---- enumeration datagrams

const DWORD kEnumMagic = 0x3844584C; // "LXD8"
const DWORD kEnumVersion = 1;
const DWORD kEnumQuery = 1;
const DWORD kEnumResponse = 2;
const size_t kEnumMaxDatagram = 2048;

struct EnumPacket {
    DWORD kind = 0;
    GUID application = {}; // query
    DWORD stamp = 0;
    DWORD sessionPort = 0; // response
    WireDesc desc;         // response
};
std::vector<BYTE> EncodeEnumPacket(const EnumPacket& packet);
// False for anything but a whole, well-formed query or response of this version.
bool DecodeEnumPacket(const BYTE* data, size_t size, EnumPacket* packet);

// ---- session frames

enum FrameType {
    kFrameHello = 1,
    kFrameWelcome = 2,
    kFrameRefuse = 3,
    kFrameJoined = 4,
    kFrameLeft = 5,
    kFrameSend = 6,
    kFrameDeliver = 7,
    kFrameDesc = 8,
    kFrameTerminate = 9,
    kFrameBye = 10,
    kFramePing = 11,
};
const DWORD kFrameVersion = 1;

struct WirePlayer {
    DPNID id = 0;
    DWORD flags = 0;
    std::u16string name;
};

// One frame's fields; which are used depends on the type (dplay8.h).
struct Frame {
    DWORD type = 0;
    GUID application = {};           // hello
    GUID instance = {};              // hello
    std::u16string name;             // hello, joined
    DPNID id = 0;                    // welcome (yours), joined, left, send (target), deliver (sender)
    DPNID hostId = 0;                // welcome
    DWORD value = 0;                 // left (reason), refuse (result)
    WireDesc desc;                   // welcome, desc
    std::vector<WirePlayer> players; // welcome
    std::vector<BYTE> data;          // send, deliver, terminate
};

// The frame with its length in front.
std::vector<BYTE> EncodeFrame(const Frame& frame);
// A frame's body (its type byte and what follows, without the length): false unless it is
// exactly one well-formed frame of a known type, within the layer's limits.
bool DecodeFrame(const BYTE* body, size_t size, Frame* frame);

// Cuts a connection's byte stream into frame bodies.
class CFrameStream {
public:
    enum Result { kNeedMore, kFrame, kBroken };
    void Append(const BYTE* data, size_t size);
    // The next whole body, or kNeedMore; kBroken (for good) when a length is 0 or above
    // kDp8MaxFrame, after which the stream cannot be trusted.
    Result Next(std::vector<BYTE>* body);
    size_t Buffered() const { return m_bytes.size() - m_start; }

private:
    std::vector<BYTE> m_bytes;
    size_t m_start = 0;
    bool m_broken = false;
};
