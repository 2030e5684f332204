// RSA in PKCS #1 v1.5 form: key pairs of 508 to 1024 bits, block type 2 encryption with the public
// key, decryption with the private key by the Chinese remainder theorem, and an MD5-fed random pool.
#pragma once

#include "online_sdk/ext_alloc.h"

#include <cstddef>
#include <cstdint>

constexpr int kRsaMinBits = 508;
constexpr int kRsaMaxBits = 1024;
constexpr int kRsaMaxLen = 128; // bytes of a modulus field
constexpr int kRsaPrimeLen = 64;
constexpr int kRsaPublicKeySize = 260;
constexpr int kRsaPrivateKeySize = 708;
constexpr int kRsaRandomSeedBytes = 256;

// Numbers in the records are unsigned, big-endian and right-aligned in their fields.
struct RSAKeySpec {
    uint32_t bits;
    uint32_t useF4; // non-zero: public exponent 65537; zero: 3
};

struct RSAPublicKey {
    uint32_t bits;
    uint8_t modulus[kRsaMaxLen];
    uint8_t exponent[kRsaMaxLen];
};

struct RSAPrivateKey {
    uint32_t bits;
    uint8_t modulus[kRsaMaxLen];
    uint8_t publicExponent[kRsaMaxLen];
    uint8_t exponent[kRsaMaxLen];
    uint8_t prime[2][kRsaPrimeLen];         // p (the larger), q
    uint8_t primeExponent[2][kRsaPrimeLen]; // d mod (p - 1), d mod (q - 1)
    uint8_t coefficient[kRsaPrimeLen];      // q^-1 mod p
};

struct RandomPool {
    uint32_t bytesNeeded;
    uint8_t state[16];
    uint32_t outputAvailable;
    uint8_t output[16];
};

static_assert(sizeof(RSAKeySpec) == 8);
static_assert(sizeof(RSAPublicKey) == kRsaPublicKeySize);
static_assert(sizeof(RSAPrivateKey) == kRsaPrivateKeySize);
static_assert(sizeof(RandomPool) == 40);

// The public key's byte form as it travels: the bit count little-endian, then n and e.
void WriteRSAPublicKey(const RSAPublicKey& key, uint8_t out[kRsaPublicKeySize]);
// Reads a peer's key and checks it before any use: exactly 260 bytes, 508 to 1024 bits, an odd
// modulus that fills the stated length, 1 < e < n. False leaves key untouched.
bool ReadRSAPublicKey(const uint8_t* bytes, size_t length, RSAPublicKey& key);

class RSA : public clExtalloc_Override_Baseclass {
public:
    bool GenerateKeyPair(RSAPublicKey* publicKey, RSAPrivateKey* privateKey, const RSAKeySpec* spec,
                         RandomPool* pool);
    bool PublicEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                       const RSAPublicKey* key, RandomPool* pool);
    bool PrivateEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                        const RSAPrivateKey* key);
    bool PublicDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                       const RSAPublicKey* key);
    bool PrivateDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                        const RSAPrivateKey* key);
    bool RandomInit(RandomPool* pool);
    bool RandomUpdate(RandomPool* pool, const uint8_t* data, uint32_t length);
    bool RandomFinal(RandomPool* pool);
    bool GetRandomBytesNeeded(uint32_t* out, const RandomPool* pool);
};

// Draws length bytes from a fully seeded pool; false (nothing drawn) while seed bytes are needed.
bool RandomPoolDraw(RandomPool* pool, uint8_t* out, uint32_t length);
