// The peer-session layer's wire: enumeration datagrams and session frames, field by field.
#include "platform/dplay8/wire.h"

#include <cstring>

// ---- writing

void CWireWriter::U16(DWORD value) {
    // The casts keep the low 16 bits alone, so 0x1234 goes out as 34 12 and anything above 65535
    // loses its high part without notice. Counts must already fit when they get here.
    m_bytes.push_back((BYTE)value);
    m_bytes.push_back((BYTE)(value >> 8));
}

void CWireWriter::U32(DWORD value) {
    for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back((BYTE)(value >> shift));
}

// The first three fields go out as little-endian numbers and Data4 as it stands, so the result
// doesn't depend on how the struct lies in memory.
void CWireWriter::Guid(const GUID& guid) {
    U32(guid.Data1);
    U16(guid.Data2);
    U16(guid.Data3);
    Raw(guid.Data4, 8);
}

// The count is in UTF-16 units, not bytes: "Al" becomes 2 0 'A' 0 'l' 0. CWireReader::Text doubles
// it again to find the byte length.
void CWireWriter::Text(const std::u16string& text) {
    U16((DWORD)text.size());
    for (char16_t unit : text) U16(unit);
}

void CWireWriter::Raw(const void* data, size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // An empty vector may pass a null pointer with size 0; nothing is inserted then.
    if (size) m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

// ---- reading

bool CWireReader::Take(size_t count, const BYTE** at) {
    // Comparing with what is left, rather than adding count to m_pos, cannot overflow, and m_pos
    // never passes m_size, so the subtraction cannot wrap. A failure moves nothing but clears m_ok
    // for good, which lets callers chain reads and test once at the end.
    if (!m_ok || count > m_size - m_pos) {
        m_ok = false;
        return false;
    }
    *at = m_data + m_pos;
    m_pos += count;
    return true;
}

// On failure *value is left as it was, here and in the wider reads, so a caller that goes on sees
// its own earlier value.
bool CWireReader::U8(DWORD* value) {
    const BYTE* at;
    if (!Take(1, &at)) return false;
    *value = at[0];
    return true;
}

bool CWireReader::U16(DWORD* value) {
    const BYTE* at;
    if (!Take(2, &at)) return false;
    *value = (DWORD)at[0] | ((DWORD)at[1] << 8);
    return true;
}

bool CWireReader::U32(DWORD* value) {
    const BYTE* at;
    if (!Take(4, &at)) return false;
    *value = (DWORD)at[0] | ((DWORD)at[1] << 8) | ((DWORD)at[2] << 16) | ((DWORD)at[3] << 24);
    return true;
}

bool CWireReader::Guid(GUID* guid) {
    DWORD d1, d2, d3;
    const BYTE* at;
    // The parts are gathered in locals first, so a buffer that ends halfway leaves *guid
    // unchanged.
    if (!U32(&d1) || !U16(&d2) || !U16(&d3) || !Take(8, &at)) return false;
    guid->Data1 = d1;
    guid->Data2 = (WORD)d2;
    guid->Data3 = (WORD)d3;
    memcpy(guid->Data4, at, 8);
    return true;
}

bool CWireReader::Text(std::u16string* text, DWORD maxUnits) {
    DWORD count;
    const BYTE* at;
    if (!U16(&count)) return false;
    // The limit is tested before Take, and the resize below comes after both, so a count from the
    // wire can't make the string larger than maxUnits or than the bytes present. Take isn't
    // reached when the limit fails, hence the explicit m_ok = false.
    if (count > maxUnits || !Take((size_t)count * 2, &at)) {
        m_ok = false;
        return false;
    }
    text->resize(count);
    for (DWORD i = 0; i < count; i++) (*text)[i] = (char16_t)(at[2 * i] | (at[2 * i + 1] << 8));
    return true;
}

bool CWireReader::CountedBytes(std::vector<BYTE>* bytes, DWORD maxBytes) {
    DWORD count;
    const BYTE* at;
    if (!U16(&count)) return false;
    // Same order as in Text, with the count in bytes. A count of 0 succeeds and leaves an empty
    // vector.
    if (count > maxBytes || !Take(count, &at)) {
        m_ok = false;
        return false;
    }
    bytes->assign(at, at + count);
    return true;
}

void CWireReader::Rest(std::vector<BYTE>* bytes) {
    // After an earlier failure the vector keeps its old contents, so callers must test Ok() before
    // they use it. On success the position moves to the end, which makes AtEnd() true.
    if (!m_ok) return;
    bytes->assign(m_data + m_pos, m_data + m_size);
    m_pos = m_size;
}

// ---- the session description

void WriteDesc(CWireWriter& out, const WireDesc& desc) {
    // Enumeration responses, welcome frames and description frames all carry this block, so a
    // change here alters all three. ReadDesc must follow the same order, and the size assertion
    // for the welcome counts the same fields.
    out.U32(desc.flags);
    out.Guid(desc.instance);
    out.Guid(desc.application);
    out.U32(desc.maxPlayers);
    out.U32(desc.currentPlayers);
    out.Text(desc.sessionName);
    out.U16((DWORD)desc.reserved.size());
    out.Raw(desc.reserved.data(), desc.reserved.size());
}

bool ReadDesc(CWireReader& in, WireDesc* desc) {
    // Reading stops at the first field that fails, and those before it are already stored, so
    // *desc may be partly filled when this returns false.
    return in.U32(&desc->flags) && in.Guid(&desc->instance) && in.Guid(&desc->application) &&
           in.U32(&desc->maxPlayers) && in.U32(&desc->currentPlayers) &&
           in.Text(&desc->sessionName, kDp8MaxSessionName) &&
           in.CountedBytes(&desc->reserved, kDp8MaxReservedData);
}

// ---- enumeration datagrams

std::vector<BYTE> EncodeEnumPacket(const EnumPacket& packet) {
    CWireWriter out;
    out.U32(kEnumMagic);
    out.U8(packet.kind);
    out.U8(kEnumVersion);
    // Any kind other than a query is written in the response form; DecodeEnumPacket accepts just
    // the two known kinds.
    if (packet.kind == kEnumQuery) {
        out.Guid(packet.application);
        out.U32(packet.stamp);
    } else {
        out.U32(packet.stamp);
        out.U16(packet.sessionPort);
        WriteDesc(out, packet.desc);
    }
    // Bytes() returns a reference to the writer's member, so without the move the whole vector
    // would be copied.
    return std::move(out.Bytes());
}

bool DecodeEnumPacket(const BYTE* data, size_t size, EnumPacket* packet) {
    CWireReader in(data, size);
    DWORD magic, version;
    if (!in.U32(&magic) || magic != kEnumMagic || !in.U8(&packet->kind) || !in.U8(&version) ||
        version != kEnumVersion)
        return false;
    if (packet->kind == kEnumQuery) {
        // The results are ignored here and below because a failed read sticks in the reader and
        // AtEnd() reports it.
        in.Guid(&packet->application);
        in.U32(&packet->stamp);
    } else if (packet->kind == kEnumResponse) {
        in.U32(&packet->stamp);
        in.U16(&packet->sessionPort);
        ReadDesc(in, &packet->desc);
        if (in.Ok() && packet->sessionPort == 0) return false;
    } else {
        return false;
    }
    // Refuses a packet that was cut short as well as one with bytes left over.
    return in.AtEnd();
}

// ---- session frames

std::vector<BYTE> EncodeFrame(const Frame& frame) {
    CWireWriter out;
    out.U32(0); // the length, filled in below
    out.U8(frame.type);
    switch (frame.type) {
    case kFrameHello:
        out.U16(kFrameVersion);
        out.Guid(frame.application);
        out.Guid(frame.instance);
        out.Text(frame.name);
        break;
    case kFrameWelcome:
        out.U32(frame.id);
        out.U32(frame.hostId);
        WriteDesc(out, frame.desc);
        out.U16((DWORD)frame.players.size());
        for (const WirePlayer& player : frame.players) {
            out.U32(player.id);
            out.U32(player.flags);
            out.Text(player.name);
        }
        break;
    case kFrameRefuse: out.U32(frame.value); break;
    case kFrameJoined:
        out.U32(frame.id);
        out.Text(frame.name);
        break;
    case kFrameLeft:
        out.U32(frame.id);
        out.U32(frame.value);
        break;
    case kFrameSend:
    case kFrameDeliver:
        // The id is the target in a send and the sender in a deliver. The data has no count of its
        // own: it runs to the end of the frame, which is why DecodeFrame takes it with Rest.
        out.U32(frame.id);
        out.Raw(frame.data.data(), frame.data.size());
        break;
    case kFrameDesc: WriteDesc(out, frame.desc); break;
    case kFrameTerminate:
        out.U16((DWORD)frame.data.size());
        out.Raw(frame.data.data(), frame.data.size());
        break;
    default: break; // bye, ping: empty
    }
    std::vector<BYTE>& bytes = out.Bytes();
    // The length leaves out its own four bytes but counts the type, so a ping is 1 0 0 0 11. It is
    // therefore at least 1, and CFrameStream can treat 0 as broken.
    DWORD length = (DWORD)(bytes.size() - 4);
    for (int i = 0; i < 4; i++) bytes[i] = (BYTE)(length >> (8 * i));
    return std::move(bytes);
}

// The largest frames the layer writes fit within a frame: a welcome to the last of the most
// players, every name and the description at their limits, and the largest send.
static_assert(1 + 4 + 4 + (4 + 16 + 16 + 4 + 4 + 2 + 2 * kDp8MaxSessionName + 2 + kDp8MaxReservedData) + 2 +
                  kDp8MaxPlayers * (4 + 4 + 2 + 2 * kDp8MaxPlayerName) <=
              kDp8MaxFrame);
static_assert(1 + 4 + kDp8MaxMessage <= kDp8MaxFrame);

static bool IsPlayerId(DPNID id) {
    return id != 0 && id != 0xFFFFFFFFu;
}

bool DecodeFrame(const BYTE* body, size_t size, Frame* frame) {
    // With at least one byte present, the read of the type below cannot fail.
    if (size == 0 || size > kDp8MaxFrame) return false;
    CWireReader in(body, size);
    in.U8(&frame->type);
    // Fields that don't belong to the type keep what the caller had in them, and a refused body
    // may leave *frame partly filled.
    switch (frame->type) {
    case kFrameHello: {
        DWORD version = 0;
        in.U16(&version);
        if (in.Ok() && version != kFrameVersion) return false;
        in.Guid(&frame->application);
        in.Guid(&frame->instance);
        in.Text(&frame->name, kDp8MaxPlayerName);
        break;
    }
    case kFrameWelcome: {
        DWORD count = 0;
        in.U32(&frame->id);
        in.U32(&frame->hostId);
        ReadDesc(in, &frame->desc);
        in.U16(&count);
        // The count is tested before the resize, so a few bytes from the wire can't ask for more
        // than kDp8MaxPlayers entries.
        if (!in.Ok() || count > kDp8MaxPlayers || !IsPlayerId(frame->id) || !IsPlayerId(frame->hostId) ||
            frame->id == frame->hostId)
            return false;
        frame->players.resize(count);
        for (WirePlayer& player : frame->players) {
            in.U32(&player.id);
            in.U32(&player.flags);
            in.Text(&player.name, kDp8MaxPlayerName);
            // The list names the others: the receiver's own id must not be in it. Testing Ok() for
            // each player ends the loop at the first one cut short.
            if (!in.Ok() || !IsPlayerId(player.id) || player.id == frame->id) return false;
        }
        // Each player once, the host among them.
        bool hostListed = false;
        for (size_t i = 0; i < count; i++) {
            if (frame->players[i].id == frame->hostId) hostListed = true;
            for (size_t j = 0; j < i; j++)
                if (frame->players[j].id == frame->players[i].id) return false;
        }
        // An empty list ends here too, since the host can't be in it.
        if (!hostListed) return false;
        break;
    }
    case kFrameRefuse: in.U32(&frame->value); break;
    case kFrameJoined:
        in.U32(&frame->id);
        in.Text(&frame->name, kDp8MaxPlayerName);
        if (in.Ok() && !IsPlayerId(frame->id)) return false;
        break;
    case kFrameLeft:
        in.U32(&frame->id);
        in.U32(&frame->value);
        if (in.Ok() && !IsPlayerId(frame->id)) return false;
        break;
    case kFrameSend:
    case kFrameDeliver:
        in.U32(&frame->id);
        in.Rest(&frame->data);
        if (!in.Ok() || frame->data.empty() || frame->data.size() > kDp8MaxMessage) return false;
        if (frame->type == kFrameDeliver && !IsPlayerId(frame->id)) return false;
        // Unlike the other ids, a send's target may be 0.
        if (frame->type == kFrameSend && frame->id == 0xFFFFFFFFu) return false;
        break;
    case kFrameDesc: ReadDesc(in, &frame->desc); break;
    case kFrameTerminate: in.CountedBytes(&frame->data, kDp8MaxTerminateData); break;
    case kFrameBye:
    case kFramePing: break;
    default: return false;
    }
    // Catches every short read ignored above and any extra byte, such as one after a bye or a
    // ping.
    return in.AtEnd();
}

// ---- the stream

void CFrameStream::Append(const BYTE* data, size_t size) {
    if (m_broken || !size) return;
    // Drop what was taken before growing, so the buffer holds at most one frame and a read.
    if (m_start && m_start == m_bytes.size()) {
        m_bytes.clear();
        m_start = 0;
    } else if (m_start > 65536) {
        // Taken bytes are moved out only once more than 65536 have piled up, so small frames don't
        // each cost a shift of the rest.
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + (long)m_start);
        m_start = 0;
    }
    m_bytes.insert(m_bytes.end(), data, data + size);
}

// Gives one body a call, without its length, ready for DecodeFrame. One Append may complete
// several frames, so call it until it returns something other than kFrame.
CFrameStream::Result CFrameStream::Next(std::vector<BYTE>* body) {
    if (m_broken) return kBroken;
    size_t have = m_bytes.size() - m_start;
    if (have < 4) return kNeedMore;
    const BYTE* at = m_bytes.data() + m_start;
    DWORD length = (DWORD)at[0] | ((DWORD)at[1] << 8) | ((DWORD)at[2] << 16) | ((DWORD)at[3] << 24);
    // Tested as soon as the four length bytes are in, so a bad length is refused without waiting
    // for its body.
    if (length == 0 || length > kDp8MaxFrame) {
        m_broken = true;
        m_bytes.clear();
        m_start = 0;
        return kBroken;
    }
    // m_start hasn't moved, so the same length is read again after the next Append.
    if (have - 4 < length) return kNeedMore;
    body->assign(at + 4, at + 4 + length);
    m_start += 4 + length;
    return kFrame;
}
