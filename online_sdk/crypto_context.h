// The per-connection crypto context: the connection's Blowfish session key, over a process-wide
// state shared by every context (generator, XOR default cipher, one RSA key pair).
#pragma once

#include "online_sdk/crypto_service.h"
#include "online_sdk/ext_alloc.h"
#include "online_sdk/rsa.h"

#include <cstdint>

constexpr int kSessionKeySize = 16;
constexpr int kProcessRsaBits = 512;
constexpr int kCryptoOsSeedSize = 32; // bytes of operating-system randomness behind the process generator
constexpr int kCryptoTimeSeedMax = 31;
constexpr int kBodyCipherDefault = 1; // class code of the default (XOR) cipher
constexpr int kBodyCipherSession = 2; // class code of the session (Blowfish) cipher

// Test seam: with a clock set, the process generator is seeded with the decimal text of the clock's
// seconds plus one, so keys are reproducible; with none (the default) it is seeded from the
// operating system's random source. Takes effect when the next process state is built.
typedef int64_t (*CryptoSeedClock)();
void SetCryptoTimeSeedForTests(CryptoSeedClock clock);

class clCryptoContext : public virtual ExtAlloc::OverrideAllocOperators {
public:
    clCryptoContext();
    virtual ~clCryptoContext();
    clCryptoContext(const clCryptoContext&) = delete;
    clCryptoContext& operator=(const clCryptoContext&) = delete;

    // False when the context could not get its key material; every cipher call then fails.
    bool IsReady() const { return m_sessionCipher != 0; }

    // The process public key in its 260-byte byte form.
    void GetPublicKey(uint8_t destination[kRsaPublicKeySize]) const;
    bool EncryptWithPublicKey(const RSAPublicKey* peerKey, const uint8_t* in, uint32_t inLength, uint8_t* out,
                              uint32_t* outLength);
    bool DecryptWithPrivateKey(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength);
    // Replaces the session key and its cipher; false (nothing changed) for an empty key.
    bool SetSessionKey(const uint8_t* bytes, uint32_t length);
    // Class code 1: the default cipher; 2: the session cipher.
    bool EncryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength, int classCode);
    bool DecryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength, int classCode);

    const uint8_t* GetSessionKey() const { return m_sessionKey; }
    uint32_t GetSessionKeyLength() const { return m_sessionKeyLength; }

    // Number of contexts alive in the process (the shared state lives while it is above 0).
    static unsigned LivingContexts();

private:
    PWCRYPTOHANDLE m_sessionCipher;
    uint8_t* m_sessionKey;
    uint32_t m_sessionKeyLength;
};
