// The stand-in servers' side of the wire: frames cut from a byte stream, bodies read and written
// with the shared typed-list codec and XOR cipher, and the handshake's RSA and the session
// Blowfish through OpenSSL's libcrypto, an implementation apart from the client's.
#pragma once

#include "online_sdk/data_list.h"

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

constexpr uint32_t kHeaderSize = 6;
constexpr uint32_t kGameHeaderSize = 7;
constexpr uint32_t kMaxMessageSize = 3000000;
constexpr size_t kSessionKeySize = 16;
constexpr size_t kPublicKeyRecordSize = 260;

struct Frame {
    uint8_t messageClass = 0;
    uint8_t type = 0;
    clDataList body; // service messages only
};

enum class ReadResult { Message, NeedMore, Bad };

// The session cipher of one connection (Blowfish under the 16-byte session key, the client's
// block byte order and framing).
class SessionCipher {
public:
    SessionCipher();
    ~SessionCipher();
    SessionCipher(const SessionCipher&) = delete;
    SessionCipher& operator=(const SessionCipher&) = delete;
    void SetKey(const uint8_t* key, size_t length);
    bool HasKey() const { return m_hasKey; }
    Bytes Encrypt(const Bytes& plain) const;
    bool Decrypt(const uint8_t* in, size_t length, Bytes& plain) const;

private:
    void* m_key; // the library's key schedule
    bool m_hasKey;
};

// Reads the whole message at the front of the bytes. Message: frame filled, taken = its size;
// NeedMore: taken = 0; Bad: a header, class or body the server refuses. A stated size over
// maxSize is Bad as soon as the header is in.
ReadResult ReadFrame(const uint8_t* data, size_t size, const SessionCipher& cipher, Frame& frame,
                     size_t& taken, uint32_t maxSize = kMaxMessageSize);
// The same on a buffer whose front message is erased when taken.
ReadResult ReadFrame(Bytes& buffer, const SessionCipher& cipher, Frame& frame);
// The size a message's header states (0 before the header is in).
uint32_t StatedSize(const uint8_t* data, size_t size);
// A service message's bytes: class 0 under the XOR cipher, class 2 under the session cipher.
Bytes WriteFrame(uint8_t type, const clDataList& body, const SessionCipher* session = nullptr,
                 uint8_t routing1 = 0, uint8_t routing2 = 0);

// The answer forms: router answers carry a one-byte answered type and four-byte codes.
clDataList RouterAnswer(uint8_t answered, const clDataList& result);
clDataList RouterFailure(uint8_t answered, uint32_t code);
Bytes FourBytesLE(uint32_t value);
clDataList Numbers(std::initializer_list<int32_t> values);

// The client's public key record read and checked: 260 bytes, 508 to 1024 bits, an odd modulus
// that fills the stated length, 1 < e < n. Then the session key encrypted under it (PKCS #1 v1.5).
bool EncryptSessionKey(const uint8_t* record, size_t length, const uint8_t key[kSessionKeySize], Bytes& out);
bool RandomBytes(uint8_t* out, size_t length);
// Letters and digits drawn from the operating system's random source (getrandom), every
// character of the text random; empty if the source fails.
std::string RandomToken(size_t characters);
// PBKDF2 with HMAC-SHA-256; every call counted.
Bytes PasswordHash(const std::string& password, const Bytes& salt, int iterations);
uint64_t PasswordHashCalls();
