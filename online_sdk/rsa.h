// RSA in PKCS #1 v1.5 form: key pairs of 508 to 1024 bits, block type 2 encryption with the public
// key, decryption with the private key by the Chinese remainder theorem, and an MD5-fed random pool.
#pragma once

#include "online_sdk/ext_alloc.h"

#include <cstddef>
#include <cstdint>

enum {
    RSA_MIN_BITS = 508,
    RSA_MAX_BITS = 1024,
    RSA_MAX_LEN = 128, // bytes of a modulus field
    RSA_PRIME_LEN = 64,
    RSA_PUBLIC_KEY_SIZE = 260,
    RSA_PRIVATE_KEY_SIZE = 708,
    RSA_RANDOM_SEED_BYTES = 256,
};

// Numbers in the records are unsigned, big-endian and right-aligned in their fields.
struct RSAKeySpec {
    uint32_t bits;
    uint32_t useF4; // non-zero: public exponent 65537; zero: 3
};

struct RSAPublicKey {
    uint32_t bits;
    uint8_t modulus[RSA_MAX_LEN];
    uint8_t exponent[RSA_MAX_LEN];
};

struct RSAPrivateKey {
    uint32_t bits;
    uint8_t modulus[RSA_MAX_LEN];
    uint8_t publicExponent[RSA_MAX_LEN];
    uint8_t exponent[RSA_MAX_LEN];
    uint8_t prime[2][RSA_PRIME_LEN];         // p (the larger), q
    uint8_t primeExponent[2][RSA_PRIME_LEN]; // d mod (p - 1), d mod (q - 1)
    uint8_t coefficient[RSA_PRIME_LEN];      // q^-1 mod p
};

struct RandomPool {
    uint32_t bytesNeeded;
    uint8_t state[16];
    uint32_t outputAvailable;
    uint8_t output[16];
};

static_assert(sizeof(RSAKeySpec) == 8);
static_assert(sizeof(RSAPublicKey) == RSA_PUBLIC_KEY_SIZE);
static_assert(sizeof(RSAPrivateKey) == RSA_PRIVATE_KEY_SIZE);
static_assert(sizeof(RandomPool) == 40);

// The public key's byte form as it travels: the bit count little-endian, then n and e.
void WriteRSAPublicKey(const RSAPublicKey& key, uint8_t out[RSA_PUBLIC_KEY_SIZE]);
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
