// The wire header and the message classes: encoding, decoding, body ciphers and trace renderings.
#include "online_sdk/message.h"

#include "online_sdk/data_serialize.h"
#include "online_sdk/message_names.h"
#include "online_sdk/trace.h"

#include <cstdio>
#include <cstring>

// ---- header

bool CheckHeader(const uint8_t* header, uint32_t available) {
    // The length is tested first because HeaderSize reads three bytes. The size field is checked
    // against the limits only, not against available; that comparison is left to Decode.
    if (!header || available < PWHEADERSIZE) return false;
    uint32_t size = HeaderSize(header);
    if (size > MAXMESSAGESIZE) {
        SdkTrace("On a lSize>MAXMESSAGESIZE\n");
        return false;
    }
    if (size < PWHEADERSIZE) {
        SdkTrace("On a lSize<PWHEADERSIZE\n");
        return false;
    }
    return true;
}

uint32_t HeaderSize(const uint8_t* header) {
    // The size takes three bytes, highest first, and counts the header too: 00 01 2C is 300.
    return (uint32_t(header[0]) << 16) | (uint32_t(header[1]) << 8) | header[2];
}
uint8_t HeaderClass(const uint8_t* header) {
    // Byte 3 is shared: the class sits in the top two bits, the flags below it.
    return header[3] >> 6;
}
uint8_t HeaderFlags(const uint8_t* header) {
    return header[3] & kFlagAll;
}
uint8_t HeaderType(const uint8_t* header) {
    return header[4];
}
uint8_t HeaderRouting1(const uint8_t* header) {
    return header[5] >> 4;
}
uint8_t HeaderRouting2(const uint8_t* header) {
    return header[5] & 0x0F;
}
uint16_t HeaderPlayerId(const uint8_t* header) {
    // Lowest byte first, unlike the size: 34 12 is 0x1234. Byte 5 is also the routing byte of
    // service messages, so a header holds either routing or a player id, depending on its class.
    return uint16_t(header[5] | (header[6] << 8));
}

// Bits above the 24th are dropped silently, so both Encode methods check against kSizeFieldMax
// beforehand.
void SetHeaderSize(uint8_t* header, uint32_t size) {
    header[0] = uint8_t(size >> 16);
    header[1] = uint8_t(size >> 8);
    header[2] = uint8_t(size);
}
void SetHeaderClass(uint8_t* header, uint8_t messageClass) {
    // The flag bits are kept, so class and flags can be set in either order.
    header[3] = uint8_t((header[3] & kFlagAll) | ((messageClass & 3) << 6));
}
void SetHeaderFlags(uint8_t* header, uint8_t flags) {
    // Bits are only added, never cleared, and those outside kFlagReplaceable are ignored. The byte
    // must therefore start from a known value.
    header[3] |= flags & kFlagReplaceable;
}
void SetHeaderType(uint8_t* header, uint8_t type) {
    header[4] = type;
}
void SetHeaderRouting(uint8_t* header, uint8_t first, uint8_t second) {
    // Each value is reduced to four bits: 3 and 18 give 0x32.
    header[5] = uint8_t(((first % 16) << 4) | (second % 16));
}
void SetHeaderPlayerId(uint8_t* header, uint16_t id) {
    header[5] = uint8_t(id);
    header[6] = uint8_t(id >> 8);
}

void clMessage::Print() const {
    ExtAlloc::string text;
    PrintToText(text);
    SdkTrace(text.c_str());
}

// ---- service messages

clPWMessage::clPWMessage(clCryptoContext* context, uint8_t type, uint8_t flags, uint8_t routing1,
                         uint8_t routing2, const clDataList* list)
    : clMessage(context, kClassService, type, flags), m_routing1(routing1), m_routing2(routing2),
      m_body(list ? new clDataList(*list) : new clDataList) {}

// Made for receiving: there is no body until Decode creates one, and Encode returns null before
// that.
clPWMessage::clPWMessage(clCryptoContext* context) : clPWMessage(context, kClassService) {}

clPWMessage::clPWMessage(clCryptoContext* context, uint8_t messageClass)
    : clMessage(context, messageClass, 0, 0), m_routing1(0), m_routing2(0), m_body(nullptr) {}

clPWMessage::~clPWMessage() {
    delete m_body;
}

// Returns a new buffer that the caller owns and must free, or null with outLength 0. The list is
// serialized, encrypted into a temporary buffer, then copied behind the header.
uint8_t* clPWMessage::Encode(uint32_t& outLength) {
    outLength = 0;
    clDataBin written;
    clDataSerialize serializer;
    if (!m_body || !serializer.Write(*m_body, written)) return nullptr;

    uint8_t* body = nullptr;
    uint32_t bodyLength = 0;
    // If serializing gives no bytes, the ciphers are skipped and the message is a header alone.
    if (!written.empty()) {
        if (written.size() > kSizeFieldMax) return nullptr;
        uint32_t plainLength = uint32_t(written.size());
        uint32_t needed = 0;
        // The call without an output buffer only asks for the size, so its result is not looked
        // at. A missing context leaves needed at 0 and is caught on the next line.
        EncryptBody(written.data(), plainLength, nullptr, &needed);
        if (needed == 0) return nullptr;
        body = AllocBytes(needed);
        if (!body) return nullptr;
        bodyLength = needed;
        // Encryption may change the length, so the limit is tested again on the encrypted size,
        // less the header that is added below.
        if (!EncryptBody(written.data(), plainLength, body, &bodyLength) ||
            bodyLength > kSizeFieldMax - PWHEADERSIZE) {
            ExtAlloc::Free(body);
            return nullptr;
        }
    }
    uint32_t size = PWHEADERSIZE + bodyLength;
    uint8_t* buffer = AllocBytes(size);
    if (!buffer) {
        ExtAlloc::Free(body);
        return nullptr;
    }
    // The class and flag setters keep bits already in byte 3, so the fresh buffer must be zeroed
    // first.
    std::memset(buffer, 0, PWHEADERSIZE);
    SetHeaderSize(buffer, size);
    SetHeaderClass(buffer, m_class);
    SetHeaderFlags(buffer, m_flags);
    SetHeaderType(buffer, m_type);
    SetHeaderRouting(buffer, m_routing1, m_routing2);
    if (bodyLength) std::memcpy(buffer + PWHEADERSIZE, body, bodyLength);
    ExtAlloc::Free(body);
    outLength = size;
    return buffer;
}

bool clPWMessage::Decode(const uint8_t* bytes, uint32_t length) {
    // The length must match the size field exactly, so both a cut message and one with trailing
    // bytes are refused.
    if (!bytes || length < PWHEADERSIZE || length != HeaderSize(bytes)) return false;
    m_flags = HeaderFlags(bytes);
    m_type = HeaderType(bytes);
    m_routing1 = HeaderRouting1(bytes);
    m_routing2 = HeaderRouting2(bytes);
    // From here on the old contents are gone. A later failure leaves new header fields with an
    // empty or partly read body, so the object should be dropped, as DecodeReceivedMessage does.
    delete m_body;
    m_body = new clDataList;
    if (length == PWHEADERSIZE) return true;

    const uint8_t* cipherText = bytes + PWHEADERSIZE;
    uint32_t cipherLength = length - PWHEADERSIZE;
    uint32_t needed = 0;
    DecryptBody(cipherText, cipherLength, nullptr, &needed);
    // One byte is allocated when the reported size is 0, so that null can only mean a failed
    // allocation.
    uint8_t* plain = AllocBytes(needed ? needed : 1);
    if (!plain) return false;
    std::memset(plain, 0, needed ? needed : 1);
    uint32_t plainLength = needed;
    // The decrypted text may turn out shorter than the size first reported, and only the real
    // length is parsed. A longer one is refused before the parser could read past the buffer.
    bool ok = DecryptBody(cipherText, cipherLength, plain, &plainLength) && plainLength <= needed;
    if (ok) {
        clDataSerialize serializer;
        ok = serializer.Read(plain, plainLength, *m_body);
    }
    // The plain text is wiped before the memory is given back, whether or not parsing succeeded.
    std::memset(plain, 0, needed);
    ExtAlloc::Free(plain);
    return ok;
}

bool clPWMessage::EncryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) {
    // Without a context this returns false and leaves outLength untouched, which is why callers
    // start it at 0.
    return m_context && m_context->EncryptBody(in, inLength, out, outLength, BodyCipherCode());
}

bool clPWMessage::DecryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) {
    return m_context && m_context->DecryptBody(in, inLength, out, outLength, BodyCipherCode());
}

clPWEncryptMessage::clPWEncryptMessage(clCryptoContext* context, uint8_t type, uint8_t flags,
                                       uint8_t routing1, uint8_t routing2, const clDataList* list)
    : clPWMessage(context, type, flags, routing1, routing2, list) {
    // The base constructor has just set kClassService, so the class is replaced here. The
    // receiving constructor passes it down instead.
    m_class = kClassEncrypted;
}

clPWEncryptMessage::clPWEncryptMessage(clCryptoContext* context) : clPWMessage(context, kClassEncrypted) {}

// ---- trace renderings

static void AppendTypeName(ExtAlloc::string& out, unsigned type) {
    // Names are looked up only to 212; a higher type such as 222 is printed as its number.
    const char* name = type <= 212 ? PWMessageTypeName(type) : nullptr;
    if (name) {
        out += name;
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%u", type);
        out += text;
    }
}

static void AppendNumber(ExtAlloc::string& out, long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    out += text;
}

static void AppendListItem(ExtAlloc::string& out, const clDataList& list, unsigned n) {
    clDataList* inner = nullptr;
    if (list.GetListItem(n, inner)) inner->PrintToText(out);
}

void clPWMessage::PrintToText(ExtAlloc::string& out) const {
    // A message without a body prints like one with an empty list.
    static const clDataList s_empty;
    const clDataList& body = m_body ? *m_body : s_empty;
    if (m_type == PWSUCCESS || m_type == PWFAIL) {
        out += "[ ";
        uint8_t answered = 0;
        int32_t number = 0;
        // The answered type may arrive as a single byte or as a number, so both forms are tried.
        // If neither fits, its place stays blank.
        if (body.GetBytes(0, &answered, 1))
            AppendTypeName(out, answered);
        else if (body.GetLong(0, number))
            AppendTypeName(out, uint32_t(number));
        out += ' ';
        AppendListItem(out, body, 1);
        out += "]\n";
    } else if (m_type == LOBBY_MSG) {
        // The code stays 0 when item 0 is not a number, and that selects the form with a name.
        // There the number and its list sit one level deeper, inside item 1: ["name" 24 ...] ].
        int32_t code = 0;
        body.GetLong(0, code);
        if (code != 0) {
            out += "[ ";
            AppendNumber(out, code);
            out += ' ';
            AppendListItem(out, body, 1);
        } else {
            const char* name = "";
            body.GetStringItem(0, name);
            out += "[\"";
            out += name;
            out += "\" ";
            clDataList* inner = nullptr;
            if (body.GetListItem(1, inner)) {
                int32_t innerCode = 0;
                inner->GetLong(0, innerCode);
                AppendNumber(out, innerCode);
                out += ' ';
                AppendListItem(out, *inner, 1);
            }
            out += "] ";
        }
        out += "]\n";
    } else {
        out += '[';
        AppendTypeName(out, m_type);
        out += "] ";
        body.PrintToText(out);
        out += '\n';
    }
}

// ---- game messages

clGameMessage::clGameMessage(clCryptoContext* context, uint16_t playerId, uint8_t sendMode, uint8_t flags,
                             const uint8_t* bytes, uint32_t length)
    : clMessage(context, kClassGame, sendMode, flags), m_bytes(nullptr), m_length(0), m_playerId(playerId) {
    // The bytes are copied, so the caller keeps its own buffer. The length is set only once the
    // copy exists; after a failed allocation the message is simply empty.
    if (bytes && length) {
        m_bytes = AllocBytes(length);
        if (m_bytes) {
            std::memcpy(m_bytes, bytes, length);
            m_length = length;
        }
    }
}

// Going through the copying constructor gives the new object its own bytes. A memberwise copy
// would make both destructors free the same buffer.
clGameMessage::clGameMessage(const clGameMessage& other)
    : clGameMessage(other.m_context, other.m_playerId, other.m_type, other.m_flags, other.m_bytes,
                    other.m_length) {}

clGameMessage::clGameMessage(clCryptoContext* context)
    : clMessage(context, kClassGame, 0, 0), m_bytes(nullptr), m_length(0), m_playerId(0) {}

clGameMessage::~clGameMessage() {
    ExtAlloc::Free(m_bytes);
}

// Game bodies are copied unchanged. A null out stores the needed length and returns false;
// otherwise outLength must equal inLength exactly on entry.
bool clGameMessage::EncryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) {
    if (!outLength) return false;
    if (!out) {
        *outLength = inLength;
        return false;
    }
    if (*outLength != inLength) return false;
    if (inLength) std::memcpy(out, in, inLength);
    return true;
}

bool clGameMessage::DecryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) {
    return EncryptBody(in, inLength, out, outLength);
}

uint8_t* clGameMessage::Encode(uint32_t& outLength) {
    outLength = 0;
    // The limit is tested by subtraction before the sum is formed, so a huge length cannot wrap
    // round to a small buffer.
    if (m_length > kSizeFieldMax - kGameMessageHeaderSize) return nullptr;
    uint32_t size = m_length + kGameMessageHeaderSize;
    uint8_t* buffer = AllocBytes(size);
    if (!buffer) return nullptr;
    std::memset(buffer, 0, kGameMessageHeaderSize);
    uint32_t bodyLength = m_length;
    // An empty body skips the copy and still gives a valid message of header size.
    if (m_length && !EncryptBody(m_bytes, m_length, buffer + kGameMessageHeaderSize, &bodyLength)) {
        ExtAlloc::Free(buffer);
        return nullptr;
    }
    SetHeaderSize(buffer, size);
    SetHeaderClass(buffer, kClassGame);
    SetHeaderFlags(buffer, m_flags);
    SetHeaderType(buffer, m_type);
    SetHeaderPlayerId(buffer, m_playerId);
    outLength = size;
    return buffer;
}

bool clGameMessage::Decode(const uint8_t* bytes, uint32_t length) {
    // The game header has its own size, which must be met before the player id is read from bytes
    // 5 and 6.
    if (!bytes || length < kGameMessageHeaderSize || length != HeaderSize(bytes)) return false;
    m_flags = HeaderFlags(bytes);
    m_type = HeaderType(bytes);
    m_playerId = HeaderPlayerId(bytes);
    ExtAlloc::Free(m_bytes);
    // Pointer and length are reset before the new allocation. If that fails, the destructor does
    // not free the old buffer a second time.
    m_bytes = nullptr;
    m_length = 0;
    uint32_t bodyLength = length - kGameMessageHeaderSize;
    if (bodyLength) {
        m_bytes = AllocBytes(bodyLength);
        if (!m_bytes) return false;
        std::memcpy(m_bytes, bytes + kGameMessageHeaderSize, bodyLength);
        m_length = bodyLength;
    }
    return true;
}

static const char* SendModeName(unsigned mode) {
    static const char* const s_names[] = {"SENDTOOTHERPLAYERS", "SENDTOPLAYERGROUP", "SENDTOPLAYER",
                                          "SENDTOSERVER", "SENDTOALLPLAYERS"};
    // Modes count from 1, so mode 3 is the third name. For 0 or anything above 5 the caller prints
    // the number.
    return mode >= 1 && mode <= 5 ? s_names[mode - 1] : nullptr;
}

static const char* ServerEventName(unsigned event) {
    switch (event) {
    case 239: return "EVENT_PLAYERINFOS";
    case 240: return "EVENT_SERVERTIME";
    case 241: return "EVENT_NEWMASTER";
    case 242: return "EVENT_PLAYERLEFT";
    case 243: return "EVENT_NEWPLAYER";
    case 249: return "EVENT_OWNID";
    case 250: return "EVENT_REGISTER";
    default: return nullptr;
    }
}

void clGameMessage::PrintToText(ExtAlloc::string& out) const {
    // In a game message the type field holds the send mode. Mode 3 from player 7 with bytes 1 and
    // 2 prints as SENDTOPLAYER:1:, then Sender=7 and Message=1-2-.
    const char* mode = SendModeName(m_type);
    if (mode)
        out += mode;
    else
        AppendNumber(out, m_type);
    out += ':';
    // Byte 0 exists only in a message that is not empty. It is shown here as the event and again
    // as the first number of the byte list.
    if (m_length) {
        const char* event = ServerEventName(m_bytes[0]);
        if (event)
            out += event;
        else
            AppendNumber(out, m_bytes[0]);
    }
    out += ":     Sender=";
    AppendNumber(out, m_playerId);
    out += "  Message=";
    for (uint32_t i = 0; i < m_length; i++) {
        AppendNumber(out, m_bytes[i]);
        out += '-';
    }
    out += '\n';
}

// ---- receiving

clMessage* DecodeReceivedMessage(clCryptoContext* context, const uint8_t* bytes, uint32_t length) {
    if (!CheckHeader(bytes, length)) return nullptr;
    clMessage* message = nullptr;
    // The class bits choose the object because Decode does not set the class itself. Two bits
    // allow four values, and the one without a case is refused.
    switch (HeaderClass(bytes)) {
    case kClassService: message = new clPWMessage(context); break;
    case kClassEncrypted: message = new clPWEncryptMessage(context); break;
    case kClassGame: message = new clGameMessage(context); break;
    default: return nullptr;
    }
    // A message that fails to decode is deleted here, so the caller gets either a complete
    // message, which it then owns, or null.
    if (!message->Decode(bytes, length)) {
        delete message;
        return nullptr;
    }
    return message;
}
