// Frames, bodies and the servers' cryptography through libcrypto.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "servers/server_wire.h"

#include "online_sdk/data_serialize.h"
#include "online_sdk/xor_cipher.h"

#include <openssl/blowfish.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

// ---- the session cipher

SessionCipher::SessionCipher() : m_key(new BF_KEY), m_hasKey(false) {}

SessionCipher::~SessionCipher() {
    std::memset(m_key, 0, sizeof(BF_KEY));
    // The key schedule is held as a void pointer, so it must be cast back to the type it was
    // allocated with before it is deleted.
    delete static_cast<BF_KEY*>(m_key);
}

void SessionCipher::SetKey(const uint8_t* key, size_t length) {
    BF_set_key(static_cast<BF_KEY*>(m_key), int(length), key);
    m_hasKey = true;
}

// The client reads each half of a block little-endian; the library big-endian.
static void SwapHalves(uint8_t* block) {
    // Reverses each four-byte half in place: 01 02 03 04 becomes 04 03 02 01. The swap is its own
    // inverse, so the same call serves before and after the library's block step, in both
    // directions.
    for (int half = 0; half < 2; half++) {
        uint8_t* h = block + 4 * half;
        std::swap(h[0], h[3]);
        std::swap(h[1], h[2]);
    }
}

Bytes SessionCipher::Encrypt(const Bytes& plain) const {
    // The text is rounded up to whole blocks, with zeros as filling, and a two-byte little-endian
    // length follows in the clear. For 11 bytes, padded is 16 and the result has 18 bytes ending
    // in 0B 00.
    size_t padded = (plain.size() + 7) / 8 * 8;
    Bytes out(padded + 2, 0);
    std::memcpy(out.data(), plain.data(), plain.size());
    for (size_t i = 0; i < padded; i += 8) {
        SwapHalves(&out[i]);
        BF_ecb_encrypt(&out[i], &out[i], static_cast<const BF_KEY*>(m_key), BF_ENCRYPT);
        SwapHalves(&out[i]);
    }
    out[padded] = uint8_t(plain.size());
    out[padded + 1] = uint8_t(plain.size() >> 8);
    return out;
}

bool SessionCipher::Decrypt(const uint8_t* in, size_t length, Bytes& plain) const {
    // Beyond the two length bytes there must be whole blocks only; the test for length < 2 comes
    // first because the subtraction is unsigned.
    if (!m_hasKey || length < 2 || (length - 2) % 8 != 0) return false;
    size_t blocks = length - 2;
    size_t stated = size_t(in[blocks]) | (size_t(in[blocks + 1]) << 8);
    // The stated length must end inside the last block, as Encrypt leaves it: with 16 bytes of
    // blocks, 9 to 16 pass and 8 or 17 fail. Without the blocks > 0 guard, blocks - 8 would wrap
    // around for an empty text.
    if (stated > blocks || (blocks > 0 && stated <= blocks - 8)) return false;
    Bytes work(in, in + blocks);
    for (size_t i = 0; i < blocks; i += 8) {
        SwapHalves(&work[i]);
        BF_ecb_encrypt(&work[i], &work[i], static_cast<const BF_KEY*>(m_key), BF_DECRYPT);
        SwapHalves(&work[i]);
    }
    // The zero filling is cut off here. The caller's buffer is written only on success; every
    // refusal above leaves it as it was.
    plain.assign(work.begin(), work.begin() + long(stated));
    return true;
}

// ---- frames

static bool ReadBody(const uint8_t* plain, size_t length, clDataList& body) {
    clDataSerialize reader;
    return reader.Read(plain, uint32_t(length), body);
}

uint32_t StatedSize(const uint8_t* data, size_t size) {
    if (size < kHeaderSize) return 0;
    // The size is three bytes, high byte first, and counts the header itself: 00 00 0E states 14
    // bytes, a body of 8.
    return (uint32_t(data[0]) << 16) | (uint32_t(data[1]) << 8) | data[2];
}

ReadResult ReadFrame(const uint8_t* data, size_t available, const SessionCipher& cipher, Frame& frame,
                     size_t& taken, uint32_t maxSize) {
    taken = 0;
    if (available < kHeaderSize) return ReadResult::NeedMore;
    uint32_t size = StatedSize(data, available);
    // Checked before waiting for the body, so a message that would be refused for its size is
    // never buffered. Here taken stays 0, since a wrong size gives no point at which the next
    // message could start.
    if (size < kHeaderSize || size > kMaxMessageSize || size > maxSize) return ReadResult::Bad;
    if (available < size) return ReadResult::NeedMore;
    // The class is the top two bits of the fourth byte: the 0x80 that WriteFrame sets reads back
    // as 2.
    frame.messageClass = data[3] >> 6;
    frame.type = data[4];
    frame.body.Clear();
    const uint8_t* body = data + kHeaderSize;
    size_t bodyLength = size - kHeaderSize;
    bool ok = true;
    if (frame.messageClass == 1) {
        // The body of a game message is not decoded: frame.body stays empty and the result is
        // still Message, so callers must look at messageClass.
        ok = size >= kGameHeaderSize; // game messages are taken and dropped
    } else if (frame.messageClass == 0) {
        if (bodyLength > 0) {
            Bytes plain(bodyLength);
            uint32_t plainLength = uint32_t(bodyLength);
            CPWXor scramble;
            ok = scramble.Decrypt(body, uint32_t(bodyLength), plain.data(), plainLength) &&
                 ReadBody(plain.data(), plainLength, frame.body);
        }
    } else if (frame.messageClass == 2) {
        Bytes plain;
        // An empty body passes even before a session key is set, as there is nothing to decrypt;
        // any other class 2 body needs the key.
        ok = bodyLength == 0 ||
             (cipher.Decrypt(body, bodyLength, plain) && ReadBody(plain.data(), plain.size(), frame.body));
        if (bodyLength > 0 && !cipher.HasKey()) ok = false;
    } else {
        ok = false;
    }
    // From here the whole message is known to be in the buffer, so it counts as taken even when
    // its body is refused. Bad can thus come with taken at 0 (header) or at the full size (class
    // or body).
    taken = size;
    return ok ? ReadResult::Message : ReadResult::Bad;
}

ReadResult ReadFrame(Bytes& buffer, const SessionCipher& cipher, Frame& frame) {
    size_t taken = 0;
    ReadResult result = ReadFrame(buffer.data(), buffer.size(), cipher, frame, taken);
    // Follows taken rather than the result, so a message refused for its body is erased too, while
    // an incomplete one stays for the next call.
    if (taken) buffer.erase(buffer.begin(), buffer.begin() + long(taken));
    return result;
}

Bytes WriteFrame(uint8_t type, const clDataList& body, const SessionCipher* session, uint8_t routing1,
                 uint8_t routing2) {
    clDataBin written;
    clDataSerialize writer;
    writer.Write(body, written);
    Bytes plain(written.begin(), written.end()), cipherText;
    // An empty text is sent without a body. Encrypt would turn it into two length bytes, whereas
    // ReadFrame accepts a body of no bytes in both classes.
    if (!plain.empty()) {
        if (session) {
            cipherText = session->Encrypt(plain);
        } else {
            cipherText.resize(plain.size());
            uint32_t length = uint32_t(plain.size());
            CPWXor scramble;
            scramble.Encrypt(plain.data(), uint32_t(plain.size()), cipherText.data(), length);
        }
    }
    uint32_t size = uint32_t(kHeaderSize + cipherText.size());
    Bytes out(size);
    out[0] = uint8_t(size >> 16);
    out[1] = uint8_t(size >> 8);
    out[2] = uint8_t(size);
    out[3] = uint8_t(session ? 0x80 : 0x00);
    out[4] = type;
    // Two four-bit routing values share the byte, the first in the high half: 3 and 10 give 3A.
    // Higher bits are dropped.
    out[5] = uint8_t(((routing1 & 15) << 4) | (routing2 & 15));
    if (!cipherText.empty()) std::memcpy(out.data() + kHeaderSize, cipherText.data(), cipherText.size());
    return out;
}

Bytes FourBytesLE(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

clDataList RouterAnswer(uint8_t answered, const clDataList& result) {
    clDataList answer;
    // The answered type goes in as one binary byte and the result as a nested list, so the
    // result's own items never mix with the outer ones.
    answer.AddBinary(&answered, 1);
    answer.AddList(result);
    return answer;
}

clDataList RouterFailure(uint8_t answered, uint32_t code) {
    clDataList reason;
    // The code travels as four raw bytes rather than as a list number: 501 becomes F5 01 00 00.
    Bytes le = FourBytesLE(code);
    reason.AddBinary(le.data(), le.size());
    return RouterAnswer(answered, reason);
}

clDataList Numbers(std::initializer_list<int32_t> values) {
    clDataList list;
    for (int32_t v : values) list.AddNumber(v);
    return list;
}

// ---- RSA, randomness and password hashes

bool EncryptSessionKey(const uint8_t* record, size_t length, const uint8_t key[kSessionKeySize], Bytes& out) {
    if (length != kPublicKeyRecordSize) return false;
    // The record holds the bit length in four little-endian bytes, then the modulus and the
    // exponent as 128 big-endian bytes each, which makes 260.
    uint32_t bits = uint32_t(record[0]) | (uint32_t(record[1]) << 8) | (uint32_t(record[2]) << 16) |
                    (uint32_t(record[3]) << 24);
    if (bits < 508 || bits > 1024) return false;
    BIGNUM* n = BN_bin2bn(record + 4, 128, nullptr);
    BIGNUM* e = BN_bin2bn(record + 132, 128, nullptr);
    bool ok = n && e && BN_num_bits(n) == int(bits) && BN_is_odd(n) && !BN_is_zero(e) && !BN_is_one(e) &&
              BN_cmp(e, n) < 0;
    // Until the RSA object takes them over, both numbers belong to this function. Either may be
    // null here, which BN_free accepts.
    if (!ok) {
        BN_free(n);
        BN_free(e);
        return false;
    }
    RSA* rsa = RSA_new();
    // The RSA object now owns n and e, and RSA_free releases them with it; freeing them separately
    // would be a double free.
    RSA_set0_key(rsa, n, e, nullptr);
    // RSA_size is the modulus length in whole bytes, so 508 bits need 64. The padding takes at
    // least 11 of them, which leaves room for the 16-byte key.
    out.assign(size_t(RSA_size(rsa)), 0);
    int written = RSA_public_encrypt(int(kSessionKeySize), key, out.data(), rsa, RSA_PKCS1_PADDING);
    RSA_free(rsa);
    if (written <= 0) return false;
    out.resize(size_t(written));
    return true;
}

bool RandomBytes(uint8_t* out, size_t length) {
    return RAND_bytes(out, int(length)) == 1;
}

std::string RandomToken(size_t characters) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // 256 is not a multiple of 62: taking every byte modulo 62 would favour the first eight
    // letters. Only values up to 247, four full rounds of the alphabet, are used.
    const size_t kLetters = sizeof kAlphabet - 1; // 62: bytes of 248 and over are drawn again
    std::string token;
    uint8_t raw[64];
    while (token.size() < characters) {
        ssize_t n = getrandom(raw, sizeof raw, 0);
        // A signal can interrupt the call before any bytes arrive, and that is retried; other
        // failures give up the partial token, so a short one is never returned.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return std::string();
        }
        for (ssize_t i = 0; i < n && token.size() < characters; i++)
            if (raw[i] < 256 / kLetters * kLetters) token += kAlphabet[raw[i] % kLetters];
    }
    return token;
}

// Atomic because the pool's threads hash at the same time.
static std::atomic<uint64_t> g_hashCalls{0};

Bytes PasswordHash(const std::string& password, const Bytes& salt, int iterations) {
    g_hashCalls++;
    Bytes hash(32);
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()), iterations,
                      EVP_sha256(), int(hash.size()), hash.data());
    return hash;
}

uint64_t PasswordHashCalls() {
    return g_hashCalls.load();
}
