// The crypto service: hash, generator, cipher and public-key objects behind 32-bit handles, with
// one registry per family. Handle 0 names nothing.
#pragma once

#include "online_sdk/ext_alloc.h"
#include "online_sdk/rsa.h"

#include <cstdint>
#include <cstdio>

typedef uint32_t PWCRYPTOHANDLE;

constexpr int kHashMd5 = 0;
constexpr int kHashSha1 = 1;
constexpr int kPrngMgf1 = 0;
constexpr int kCipherBlowfish = 0;
constexpr int kCipherXor = 1;
constexpr int kPkcRsa = 0;

constexpr uint32_t kMgf1BufferBlocks = 500; // hash outputs made per refill

// ---- the four families

class HashAlgorithm : public clExtalloc_Override_Baseclass {
public:
    virtual bool Reset() = 0;
    virtual bool UpdateFromFile(FILE* file) = 0;
    virtual bool Update(const uint8_t* data, uint32_t length) = 0;
    virtual bool Finish() = 0;
    virtual bool GetDigest(uint8_t* out) = 0;
    virtual bool GetDigestText(char* out) = 0;
    virtual uint32_t GetDigestSize() = 0;
    virtual uint32_t GetDigestTextSize() = 0;
};

class PRNGAlgorithm : public clExtalloc_Override_Baseclass {
public:
    virtual uint8_t NextBit() = 0;
    virtual uint8_t NextByte() = 0;
    virtual void Generate(uint8_t* buffer, uint32_t length) = 0;
    virtual uint64_t GenerateInRange(uint64_t high, uint64_t low) = 0;
};

class CryptoAlgorithm : public clExtalloc_Override_Baseclass {
public:
    virtual bool SetKey(const uint8_t* key, uint32_t length) = 0;
    virtual void ClearKey() = 0;
    virtual bool Encrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) = 0;
    virtual bool Decrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) = 0;
};

class PKCAlgorithm : public clExtalloc_Override_Baseclass {
public:
    virtual bool GenerateKeyPair(RSAPublicKey* publicKey, RSAPrivateKey* privateKey, const RSAKeySpec* spec,
                                 RandomPool* pool) = 0;
    virtual bool PublicEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                               const RSAPublicKey* key, RandomPool* pool) = 0;
    virtual bool PrivateEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                                const RSAPrivateKey* key) = 0;
    virtual bool PublicDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                               const RSAPublicKey* key) = 0;
    virtual bool PrivateDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                                const RSAPrivateKey* key) = 0;
    virtual bool RandomInit(RandomPool* pool) = 0;
    virtual bool RandomUpdate(RandomPool* pool, const uint8_t* data, uint32_t length) = 0;
    virtual bool RandomFinal(RandomPool* pool) = 0;
    virtual bool GetRandomBytesNeeded(uint32_t* out, const RandomPool* pool) = 0;
};

// A hash module by type (0 MD5, 1 SHA-1), not registered; the generator builds its own this way.
HashAlgorithm* CreateHashModule(uint32_t type);
// An MGF1 generator over hash selector 0 (MD5) or 1 (SHA-1), not registered; null for another.
PRNGAlgorithm* CreateMGF1Module(uint32_t hashSelector, const uint8_t* seed, uint32_t seedLength);

// ---- entry points

PWCRYPTOHANDLE pwHashCreate(uint32_t type);
bool pwHashUpdate(PWCRYPTOHANDLE handle, const uint8_t* data, uint32_t length, uint32_t repeat);
bool pwHashFinal(PWCRYPTOHANDLE handle, uint8_t* digest);
bool pwHashReset(PWCRYPTOHANDLE handle);
void pwHashDestroy(PWCRYPTOHANDLE handle);

PWCRYPTOHANDLE pwPrngCreate(uint32_t type, uint32_t hashSelector, const uint8_t* seed, uint32_t seedLength);
void pwPrngDestroy(PWCRYPTOHANDLE handle);
// Zero-fills the buffer, then fills it from the generator.
void pwPrngGenerate(PWCRYPTOHANDLE handle, uint8_t* buffer, uint32_t length);

PWCRYPTOHANDLE pwCipherCreate(uint32_t type, const uint8_t* key, uint32_t keyLength);
void pwCipherDestroy(PWCRYPTOHANDLE handle);
bool pwCipherEncrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                     uint32_t* outLength);
bool pwCipherDecrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                     uint32_t* outLength);

PWCRYPTOHANDLE pwPkcCreate(uint32_t type);
void pwPkcDestroy(PWCRYPTOHANDLE handle);
bool pwPkcGenerateKeyPair(PWCRYPTOHANDLE handle, RSAPublicKey* publicKey, RSAPrivateKey* privateKey,
                          const RSAKeySpec* spec, RandomPool* pool);
bool pwPkcEncrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                  uint32_t* outLength, const RSAPublicKey* key, RandomPool* pool);
bool pwPkcDecrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                  uint32_t* outLength, const RSAPrivateKey* key);
void pwPkcRandomInit(PWCRYPTOHANDLE handle, RandomPool* pool);
void pwPkcRandomSeed(PWCRYPTOHANDLE handle, RandomPool* pool, const uint8_t* data, uint32_t length);
bool pwPkcRandomClear(PWCRYPTOHANDLE handle, RandomPool* pool);
// Copies the record's first 32-bit word (a pool's seed bytes still needed, a key's bit length)
// and returns false.
bool pwPkcGetKeyBits(PWCRYPTOHANDLE handle, uint32_t* out, const RandomPool* record);
bool pwPkcGetKeyBits(PWCRYPTOHANDLE handle, uint32_t* out, const RSAPublicKey* record);
bool pwPkcGetKeyBits(PWCRYPTOHANDLE handle, uint32_t* out, const RSAPrivateKey* record);

// Whether a family's registry exists (for tests of the registry life).
bool pwHashRegistryExists();
// Test seam: called on the caller's thread each time an entry point has taken its object, before
// it uses it (null, the default, calls nothing).
typedef void (*CryptoLookupHook)(PWCRYPTOHANDLE handle);
void SetCryptoLookupHookForTests(CryptoLookupHook hook);
