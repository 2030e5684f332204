// The wire header and the message classes: service messages (class 0, XOR default cipher),
// encrypted service messages (class 2, session cipher) and game messages (class 1, raw bytes).
#pragma once

#include "online_sdk/crypto_context.h"
#include "online_sdk/data_list.h"

#include <cstdint>

enum {
    PWHEADERSIZE = 6,
    MAXMESSAGESIZE = 3000000,
};
constexpr int kGameMessageHeaderSize = 7;
constexpr int kSizeFieldMax = 0xFFFFFF; // largest size the 24-bit field holds

constexpr int kClassService = 0;
constexpr int kClassGame = 1;
constexpr int kClassEncrypted = 2;

constexpr int kFlagReplaceable = 0x20;
constexpr int kFlagPriority = 0x1F;
constexpr int kFlagAll = 0x3F;

enum {
    SENDTOOTHERPLAYERS = 1,
    SENDTOPLAYERGROUP = 2,
    SENDTOPLAYER = 3,
    SENDTOSERVER = 4,
    SENDTOALLPLAYERS = 5,
};

// The receiving side's test of every header: at least 6 bytes available and a size field
// between 6 and 3,000,000 (the two size failures are traced).
bool CheckHeader(const uint8_t* header, uint32_t available);

// Header fields.
uint32_t HeaderSize(const uint8_t* header);
uint8_t HeaderClass(const uint8_t* header);
uint8_t HeaderFlags(const uint8_t* header);
uint8_t HeaderType(const uint8_t* header);
uint8_t HeaderRouting1(const uint8_t* header);
uint8_t HeaderRouting2(const uint8_t* header);
uint16_t HeaderPlayerId(const uint8_t* header);
void SetHeaderSize(uint8_t* header, uint32_t size);
void SetHeaderClass(uint8_t* header, uint8_t messageClass);
// ORs in bit 5 of the flags given; the priority bits are never written.
void SetHeaderFlags(uint8_t* header, uint8_t flags);
void SetHeaderType(uint8_t* header, uint8_t type);
void SetHeaderRouting(uint8_t* header, uint8_t first, uint8_t second);
void SetHeaderPlayerId(uint8_t* header, uint16_t id);

class clMessage : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clMessage(clCryptoContext* context, uint8_t messageClass, uint8_t type, uint8_t flags)
        : m_context(context), m_class(messageClass), m_type(type), m_flags(flags) {}
    virtual ~clMessage() = default;
    // The whole message in a new buffer from the SDK hooks (the caller frees it with ExtAlloc::Free);
    // null when the body cannot be written or enciphered, or the size does not fit the header.
    virtual uint8_t* Encode(uint32_t& outLength) = 0;
    virtual void PrintToText(ExtAlloc::string&) const {}
    virtual void Print() const;
    virtual bool Decode(const uint8_t* bytes, uint32_t length) = 0;
    virtual bool EncryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) = 0;
    virtual bool DecryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) = 0;

    clCryptoContext* Context() const { return m_context; }
    uint8_t Class() const { return m_class; }
    // The message type (service messages) or send mode (game messages).
    uint8_t Type() const { return m_type; }
    uint8_t Flags() const { return m_flags; }

protected:
    clCryptoContext* m_context;
    uint8_t m_class;
    uint8_t m_type;
    uint8_t m_flags;
};

class clPWMessage : public clMessage {
public:
    clPWMessage(clCryptoContext* context, uint8_t type, uint8_t flags, uint8_t routing1, uint8_t routing2,
                const clDataList* list);
    // An empty message for Decode.
    explicit clPWMessage(clCryptoContext* context);
    ~clPWMessage() override;
    clPWMessage(const clPWMessage&) = delete;
    clPWMessage& operator=(const clPWMessage&) = delete;

    uint8_t* Encode(uint32_t& outLength) override;
    void PrintToText(ExtAlloc::string& out) const override;
    bool Decode(const uint8_t* bytes, uint32_t length) override;
    bool EncryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) override;
    bool DecryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) override;

    clDataList* Body() const { return m_body; }
    uint8_t Routing1() const { return m_routing1; }
    uint8_t Routing2() const { return m_routing2; }

protected:
    clPWMessage(clCryptoContext* context, uint8_t messageClass);
    virtual int BodyCipherCode() const { return kBodyCipherDefault; }

    uint8_t m_routing1;
    uint8_t m_routing2;
    clDataList* m_body;
};

class clPWEncryptMessage : public clPWMessage {
public:
    clPWEncryptMessage(clCryptoContext* context, uint8_t type, uint8_t flags, uint8_t routing1,
                       uint8_t routing2, const clDataList* list);
    explicit clPWEncryptMessage(clCryptoContext* context);

protected:
    int BodyCipherCode() const override { return kBodyCipherSession; }
};

class clGameMessage : public clMessage {
public:
    clGameMessage(clCryptoContext* context, uint16_t playerId, uint8_t sendMode, uint8_t flags,
                  const uint8_t* bytes, uint32_t length);
    clGameMessage(const clGameMessage& other);
    explicit clGameMessage(clCryptoContext* context);
    ~clGameMessage() override;
    clGameMessage& operator=(const clGameMessage&) = delete;

    uint8_t* Encode(uint32_t& outLength) override;
    void PrintToText(ExtAlloc::string& out) const override;
    bool Decode(const uint8_t* bytes, uint32_t length) override;
    bool EncryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) override;
    bool DecryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) override;

    const uint8_t* Bytes() const { return m_bytes; }
    uint32_t Length() const { return m_length; }
    uint16_t PlayerId() const { return m_playerId; }

private:
    uint8_t* m_bytes;
    uint32_t m_length;
    uint16_t m_playerId;
};

// Builds and decodes the message held whole in bytes: the header is checked, its class picks the
// message kind (class 3 is refused). Null on any failure; the caller owns the result.
clMessage* DecodeReceivedMessage(clCryptoContext* context, const uint8_t* bytes, uint32_t length);
