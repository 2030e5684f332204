// The crypto service: algorithm modules over their implementation objects, the four handle
// registries and the flat entry points.
#include "online_sdk/crypto_service.h"

#include "online_sdk/blowfish.h"
#include "online_sdk/md5.h"
#include "online_sdk/pointer_list.h"
#include "online_sdk/sha1.h"
#include "online_sdk/xor_cipher.h"

#include <cstring>
#include <mutex>

// ---- hash modules

namespace {

// Gives a hash implementation a strict order of calls: Update any number of times, Finish once,
// then read the digest. After Finish, Update and Finish return false until Reset, and before it
// the digest getters return false.
template <class Impl, uint32_t TypeId, uint32_t DigestSize>
class HashModule : public HashAlgorithm {
public:
    HashModule() : m_finished(0), m_typeId(TypeId), m_impl(new Impl) {
        std::memset(m_digest, 0, sizeof m_digest);
    }
    ~HashModule() override {
        delete m_impl;
        std::memset(m_digest, 0, sizeof m_digest);
    }
    // Reports false although the module is reset: callers read its result as "nothing to report".
    bool Reset() override {
        m_impl->Init();
        m_finished = 0;
        std::memset(m_digest, 0, sizeof m_digest);
        return false;
    }
    bool UpdateFromFile(FILE* file) override {
        uint8_t chunk[1024];
        size_t got;
        while (file && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) m_impl->Update(chunk, got);
        return true;
    }
    bool Update(const uint8_t* data, uint32_t length) override {
        if (m_finished) return false;
        m_impl->Update(data, length);
        return true;
    }
    bool Finish() override {
        // A second Finish would run Final on a state that is already closed and overwrite the kept
        // digest.
        if (m_finished) return false;
        m_impl->Final(m_digest);
        m_finished = 1;
        return true;
    }
    bool GetDigest(uint8_t* out) override {
        if (!m_finished) return false;
        std::memcpy(out, m_digest, DigestSize);
        return true;
    }
    bool GetDigestText(char* out) override {
        if (!m_finished) return false;
        // Each step writes two digits and a terminator, and the next step overwrites that
        // terminator. The buffer therefore needs one character more than GetDigestTextSize
        // reports: 33 for MD5, 41 for SHA-1.
        for (uint32_t i = 0; i < DigestSize; i++) std::snprintf(out + 2 * i, 3, "%02x", m_digest[i]);
        return true;
    }
    uint32_t GetDigestSize() override { return DigestSize; }
    uint32_t GetDigestTextSize() override { return 2 * DigestSize; }

private:
    uint8_t m_finished;
    uint32_t m_typeId;
    uint8_t m_digest[DigestSize];
    Impl* m_impl;
};

} // namespace

class HashModule_MD5 : public HashModule<MD5, kHashMd5, kMd5DigestSize> {};
class HashModule_SHA1 : public HashModule<SecureHashAlgorithm1, kHashSha1, kSha1DigestSize> {};

// A null result for an unknown type travels through Register and reaches the caller as handle 0.
HashAlgorithm* CreateHashModule(uint32_t type) {
    if (type == kHashMd5) return new HashModule_MD5;
    if (type == kHashSha1) return new HashModule_SHA1;
    return nullptr;
}

// ---- the MGF1 generator: block i over its life is Hash(seed || I2OSP(i, 4))

class PRNGModule_MGF1 : public PRNGAlgorithm {
public:
    // Takes over the hash object, which must be freshly reset, and copies the seed, so the caller
    // may wipe its own bytes afterwards.
    PRNGModule_MGF1(HashAlgorithm* hash, const uint8_t* seed, uint32_t seedLength)
        : m_typeId(kPrngMgf1), m_hash(hash), m_counter(0), m_seed(nullptr), m_seedLength(0),
          m_buffer(nullptr), m_bufferSize(0), m_readPosition(0), m_available(0) {
        // Asks for at least one byte, because IsReady takes a null pointer as a failed allocation
        // and an empty seed is allowed.
        m_seed = AllocBytes(seedLength ? seedLength : 1);
        m_buffer = AllocBytes(kMgf1BufferBlocks * m_hash->GetDigestSize());
        // The two sizes stay 0 on this path, so the destructor wipes nothing in whichever buffer
        // was obtained and just frees it.
        if (!m_seed || !m_buffer) return;
        if (seedLength) std::memcpy(m_seed, seed, seedLength);
        m_seedLength = seedLength;
        m_bufferSize = kMgf1BufferBlocks * m_hash->GetDigestSize();
    }
    ~PRNGModule_MGF1() override {
        if (m_seed) std::memset(m_seed, 0, m_seedLength);
        if (m_buffer) std::memset(m_buffer, 0, m_bufferSize);
        ExtAlloc::Free(m_seed);
        ExtAlloc::Free(m_buffer);
        delete m_hash;
    }
    // False when the constructor could not get its seed copy or its output buffer.
    bool IsReady() const { return m_seed && m_buffer; }
    // Folds a whole byte into its parity, using up one byte per bit. For 0xB0 the steps give 0xBB,
    // 0x95 and 0xDF, whose lowest bit is 1, matching the three set bits of 0xB0.
    uint8_t NextBit() override {
        uint8_t b = NextByte();
        b ^= b >> 4;
        b ^= b >> 2;
        b ^= b >> 1;
        return b & 1;
    }
    uint8_t NextByte() override {
        // Refill sets both the position and the count, so the two lines below always have a byte
        // to take.
        if (m_available == 0) Refill();
        m_available--;
        return m_buffer[m_readPosition++];
    }
    void Generate(uint8_t* buffer, uint32_t length) override {
        for (uint32_t i = 0; i < length; i++) buffer[i] = NextByte();
    }
    // Takes the upper bound first; both ends are included and high must not be below low. Values
    // beyond the range are rejected and redrawn instead of being reduced by a remainder, which
    // would favour small results.
    uint64_t GenerateInRange(uint64_t high, uint64_t low) override {
        if (high == low) return low;
        uint64_t range = high - low;
        unsigned bitLength = 0, byteLength = 0;
        // For high 10 and low 1 the range is 9, which needs 4 bits, one byte and the mask 15. A
        // byte 0x3C is masked to 12, which is too large; a following 0x47 gives 7, and the result
        // is 8.
        for (uint64_t r = range; r; r >>= 1) bitLength++;
        byteLength = (bitLength + 7) / 8;
        // Shifting a 64-bit value by 64 is undefined in C++, so the full-width mask is written out
        // separately.
        uint64_t mask = bitLength == 64 ? ~uint64_t(0) : (uint64_t(1) << bitLength) - 1;
        uint64_t value = 0;
        // The first byte drawn becomes the lowest one. Changing this order would change the
        // numbers that a given seed produces.
        for (unsigned i = 0; i < byteLength; i++) value |= uint64_t(NextByte()) << (8 * i);
        value &= mask;
        while (value > range) value = ((value << 8) | NextByte()) & mask;
        return low + value;
    }

private:
    // Each block is the hash of the seed followed by the big-endian counter, fed in two parts so
    // that a refill needs no memory of its own.
    void Refill() {
        uint32_t digestSize = m_hash->GetDigestSize();
        for (uint32_t slot = 0; slot < kMgf1BufferBlocks; slot++) {
            uint8_t counter[4];
            // Highest byte first: counter 258 becomes 00 00 01 02.
            for (int i = 0; i < 4; i++) counter[i] = uint8_t(m_counter >> (24 - 8 * i));
            m_hash->Update(m_seed, m_seedLength);
            m_hash->Update(counter, sizeof counter);
            m_hash->Finish();
            // Blocks lie end to end, so with the 20-byte SHA-1 digest slot 2 starts at byte 40.
            m_hash->GetDigest(m_buffer + slot * digestSize);
            // Needed before the next block, since a finished hash refuses further Update calls.
            m_hash->Reset();
            // Runs on across refills and is never set back, so the next refill continues the
            // stream where this one ended.
            m_counter++;
        }
        m_readPosition = 0;
        m_available = m_bufferSize;
    }

    uint32_t m_typeId;
    HashAlgorithm* m_hash;
    uint32_t m_counter;
    uint8_t* m_seed;
    uint32_t m_seedLength;
    uint8_t* m_buffer;
    uint32_t m_bufferSize;
    uint32_t m_readPosition;
    uint32_t m_available;
};

PRNGAlgorithm* CreateMGF1Module(uint32_t hashSelector, const uint8_t* seed, uint32_t seedLength) {
    HashAlgorithm* hash = CreateHashModule(hashSelector);
    if (!hash) return nullptr;
    PRNGModule_MGF1* generator = nullptr;
    // If the constructor call throws, no generator exists to delete the hash, so it is deleted
    // here. The exception goes on to CreateOrNull, which turns it into null.
    try {
        generator = new PRNGModule_MGF1(hash, seed, seedLength);
    } catch (const std::bad_alloc&) {
        delete hash;
        throw;
    }
    if (!generator->IsReady()) {
        // The finished generator owns the hash by now, so this delete frees both; deleting the
        // hash as well would free it twice.
        delete generator;
        return nullptr;
    }
    return generator;
}

// ---- cipher and public-key modules

template <class Impl, uint32_t TypeId>
class CipherModule : public CryptoAlgorithm {
public:
    // The implementation object belongs to the module and is created without a key; pwCipherCreate
    // calls SetKey for Blowfish only.
    CipherModule() : m_typeId(TypeId), m_impl(new Impl) {}
    ~CipherModule() override { delete m_impl; }
    bool SetKey(const uint8_t* key, uint32_t length) override { return m_impl->SetKey(key, length); }
    void ClearKey() override { m_impl->ClearKey(); }
    bool Encrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) override {
        // outLength is tested first because it is dereferenced to make the last argument.
        return outLength && m_impl->Encrypt(in, inLength, out, *outLength);
    }
    bool Decrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength) override {
        return outLength && m_impl->Decrypt(in, inLength, out, *outLength);
    }

private:
    uint32_t m_typeId;
    Impl* m_impl;
};

class CipherModule_Blowfish : public CipherModule<CBlowFish, kCipherBlowfish> {};
class CipherModule_PWXor : public CipherModule<CPWXor, kCipherXor> {};

// Passes each call straight to the RSA object. Keys, key spec and random pool come in with every
// call and remain the caller's, so the module itself stores no key.
class PKCModule_RSA : public PKCAlgorithm {
public:
    PKCModule_RSA() : m_typeId(kPkcRsa), m_impl(new RSA) {}
    ~PKCModule_RSA() override { delete m_impl; }
    bool GenerateKeyPair(RSAPublicKey* publicKey, RSAPrivateKey* privateKey, const RSAKeySpec* spec,
                         RandomPool* pool) override {
        return m_impl->GenerateKeyPair(publicKey, privateKey, spec, pool);
    }
    bool PublicEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                       const RSAPublicKey* key, RandomPool* pool) override {
        return m_impl->PublicEncrypt(in, inLength, out, outLength, key, pool);
    }
    bool PrivateEncrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                        const RSAPrivateKey* key) override {
        return m_impl->PrivateEncrypt(in, inLength, out, outLength, key);
    }
    bool PublicDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                       const RSAPublicKey* key) override {
        return m_impl->PublicDecrypt(in, inLength, out, outLength, key);
    }
    bool PrivateDecrypt(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                        const RSAPrivateKey* key) override {
        return m_impl->PrivateDecrypt(in, inLength, out, outLength, key);
    }
    bool RandomInit(RandomPool* pool) override { return m_impl->RandomInit(pool); }
    bool RandomUpdate(RandomPool* pool, const uint8_t* data, uint32_t length) override {
        return m_impl->RandomUpdate(pool, data, length);
    }
    bool RandomFinal(RandomPool* pool) override { return m_impl->RandomFinal(pool); }
    bool GetRandomBytesNeeded(uint32_t* out, const RandomPool* pool) override {
        return m_impl->GetRandomBytesNeeded(out, pool);
    }

private:
    uint32_t m_typeId;
    RSA* m_impl;
};

// ---- registries: handle -> object, one per family, alive while the family has an object.
// Handles are small numbers, never 0; a lock keeps the registries whole when callers on
// different threads create or destroy objects. An entry point holds its object through a CInUse
// for the length of the call, so a Destroy on another thread takes the handle away at once but
// leaves the object to the last user to delete.

namespace {

// Owns its algorithm object: deleting the entry deletes the object. Entries are kept apart from
// the map so that one can outlive its handle while a call is still running.
template <class Family>
struct RegistryEntry : public virtual ExtAlloc::OverrideAllocOperators {
    explicit RegistryEntry(Family* item) : object(item), users(0), orphaned(false) {}
    ~RegistryEntry() { delete object; }
    RegistryEntry(const RegistryEntry&) = delete;
    RegistryEntry& operator=(const RegistryEntry&) = delete;

    Family* object;
    // Calls in progress on this object. Read and changed only under s_registryLock, together with
    // orphaned.
    unsigned users;
    bool orphaned; // taken off its registry while in use: the last user deletes it
};

template <class Family>
struct Registry {
    // Exists only while the registry holds at least one entry; pwHashRegistryExists reports
    // exactly this.
    ExtAlloc::map<PWCRYPTOHANDLE, RegistryEntry<Family>*>* objects = nullptr;
    // Where the search for the next handle starts. It goes back to 1 when the registry empties, so
    // a handle number can come to mean another object.
    PWCRYPTOHANDLE next = 1;
};

// One lock for all four registries and the hook. It is not held while an algorithm works, but
// objects may be deleted under it, so their destructors must not call an entry point: the mutex
// cannot be locked twice by one thread.
std::mutex s_registryLock;
Registry<HashAlgorithm> s_hashes;
Registry<PRNGAlgorithm> s_generators;
Registry<CryptoAlgorithm> s_ciphers;
Registry<PKCAlgorithm> s_publicKeys;
CryptoLookupHook s_lookupHook = nullptr;

// The object of one handle for the length of one call.
template <class Family>
class CInUse {
public:
    // Does not count the user itself, since Lookup has already done so under the lock. Copying is
    // disabled so that each count is given back exactly once; Lookup's return by value builds the
    // object directly in the caller, as C++17 guarantees.
    explicit CInUse(RegistryEntry<Family>* entry) : m_entry(entry) {}
    ~CInUse() {
        if (!m_entry) return;
        std::lock_guard<std::mutex> hold(s_registryLock);
        // If Destroy ran during the call, the entry is no longer in any map and this is the last
        // chance to delete it.
        if (--m_entry->users == 0 && m_entry->orphaned) delete m_entry;
    }
    CInUse(const CInUse&) = delete;
    CInUse& operator=(const CInUse&) = delete;

    explicit operator bool() const { return m_entry != nullptr; }
    Family* operator->() const { return m_entry->object; }

private:
    RegistryEntry<Family>* m_entry;
};

// Takes an entry off its registry: deleted now when nobody uses it, else by its last user.
template <class Family>
void RetireLocked(RegistryEntry<Family>* entry) {
    // The caller holds s_registryLock, so the count cannot change between test and decision. With
    // one user the entry is only marked, and that user's CInUse deletes it when the count falls
    // from 1 to 0.
    if (entry->users == 0)
        delete entry;
    else
        entry->orphaned = true;
}

// Takes ownership of the object in every case: it ends up in the registry or is deleted on
// failure, and the caller sees handle 0. A null object is passed through as 0, so creation results
// can be handed over unchecked.
template <class Family>
PWCRYPTOHANDLE Register(Registry<Family>& registry, Family* object) {
    if (!object) return 0;
    std::lock_guard<std::mutex> hold(s_registryLock);
    RegistryEntry<Family>* entry = nullptr;
    try {
        entry = new RegistryEntry<Family>(object);
        if (!registry.objects) registry.objects = new ExtAlloc::map<PWCRYPTOHANDLE, RegistryEntry<Family>*>;
        // After the largest handle the number wraps to 0; the search then skips 0 and any handle
        // still in use.
        PWCRYPTOHANDLE handle = registry.next;
        while (handle == 0 || registry.objects->count(handle)) handle++;
        registry.objects->insert(std::make_pair(handle, entry));
        registry.next = handle + 1;
        return handle;
    } catch (const std::bad_alloc&) {
        // Once the entry exists it owns the object, so only one of the two may be deleted.
        if (entry)
            delete entry;
        else
            delete object;
        // A map created just for this failed insert is removed again, which keeps the rule that an
        // existing map has entries.
        if (registry.objects && registry.objects->empty()) {
            delete registry.objects;
            registry.objects = nullptr;
        }
        return 0;
    }
}

// Gives an empty CInUse for handle 0, an unknown handle or one already destroyed; callers must
// test it before using the arrow.
template <class Family>
CInUse<Family> Lookup(Registry<Family>& registry, PWCRYPTOHANDLE handle) {
    RegistryEntry<Family>* entry = nullptr;
    CryptoLookupHook hook = nullptr;
    if (handle != 0) {
        std::lock_guard<std::mutex> hold(s_registryLock);
        if (registry.objects) {
            auto it = registry.objects->find(handle);
            if (it != registry.objects->end()) {
                entry = it->second;
                // Counted before the lock is released, so a Destroy on another thread cannot
                // delete the object between here and its use.
                entry->users++;
                hook = s_lookupHook;
            }
        }
    }
    // Called after the lock is released and with the entry already counted, so the hook may itself
    // destroy this handle without a deadlock and without losing the object.
    if (hook) hook(handle);
    return CInUse<Family>(entry);
}

// Handle 0 is a special case that retires every object of the family, so callers must not pass a
// handle they never obtained. An unknown handle changes nothing.
template <class Family>
void Destroy(Registry<Family>& registry, PWCRYPTOHANDLE handle) {
    std::lock_guard<std::mutex> hold(s_registryLock);
    if (!registry.objects) return;
    if (handle != 0) {
        auto it = registry.objects->find(handle);
        if (it != registry.objects->end()) {
            RetireLocked(it->second);
            registry.objects->erase(it);
        }
    }
    // With handles 1 and 2 alive, destroying 1 leaves the map in place; destroying 2 empties it,
    // so the map goes and numbering restarts at 1. The loop finds entries only when the handle was
    // 0.
    if (handle == 0 || registry.objects->empty()) {
        for (auto& item : *registry.objects) RetireLocked(item.second);
        delete registry.objects;
        registry.objects = nullptr;
        registry.next = 1;
    }
}

// Builds a module; a failed allocation gives null, never an exception out of an entry point.
template <class Make>
auto CreateOrNull(Make make) -> decltype(make()) {
    // Only a failed allocation is caught here; any other exception still passes through.
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

void SetCryptoLookupHookForTests(CryptoLookupHook hook) {
    std::lock_guard<std::mutex> hold(s_registryLock);
    s_lookupHook = hook;
}

// Objects that were destroyed while in use do not count, because they have already left the map.
bool pwHashRegistryExists() {
    std::lock_guard<std::mutex> hold(s_registryLock);
    return s_hashes.objects != nullptr;
}

// ---- hash entry points

PWCRYPTOHANDLE pwHashCreate(uint32_t type) {
    return Register(s_hashes, CreateOrNull([&] { return CreateHashModule(type); }));
}

// Feeds the same data repeat times: "ab" with repeat 3 hashes "ababab". With repeat 0 nothing is
// hashed and a valid handle still gives true.
bool pwHashUpdate(PWCRYPTOHANDLE handle, const uint8_t* data, uint32_t length, uint32_t repeat) {
    CInUse<HashAlgorithm> hash = Lookup(s_hashes, handle);
    if (!hash) return false;
    for (uint32_t i = 0; i < repeat; i++)
        if (!hash->Update(data, length)) return false;
    return true;
}

bool pwHashFinal(PWCRYPTOHANDLE handle, uint8_t* digest) {
    CInUse<HashAlgorithm> hash = Lookup(s_hashes, handle);
    // A second call without pwHashReset stops at Finish, returns false and leaves digest
    // unwritten.
    if (!hash || !hash->Finish()) return false;
    return hash->GetDigest(digest);
}

bool pwHashReset(PWCRYPTOHANDLE handle) {
    CInUse<HashAlgorithm> hash = Lookup(s_hashes, handle);
    if (!hash) return false;
    // The module's Reset always returns false, so its result is ignored and true here means that
    // the handle was found.
    hash->Reset();
    return true;
}

void pwHashDestroy(PWCRYPTOHANDLE handle) {
    Destroy(s_hashes, handle);
}

// ---- generator entry points

PWCRYPTOHANDLE pwPrngCreate(uint32_t type, uint32_t hashSelector, const uint8_t* seed, uint32_t seedLength) {
    if (type != kPrngMgf1) return 0;
    return Register(s_generators,
                    CreateOrNull([&] { return CreateMGF1Module(hashSelector, seed, seedLength); }));
}

void pwPrngDestroy(PWCRYPTOHANDLE handle) {
    Destroy(s_generators, handle);
}

void pwPrngGenerate(PWCRYPTOHANDLE handle, uint8_t* buffer, uint32_t length) {
    if (!buffer) return;
    // The function returns nothing, so a caller with an unknown handle gets a buffer of zeros and
    // no other sign.
    std::memset(buffer, 0, length);
    CInUse<PRNGAlgorithm> generator = Lookup(s_generators, handle);
    if (generator) generator->Generate(buffer, length);
}

// ---- cipher entry points

PWCRYPTOHANDLE pwCipherCreate(uint32_t type, const uint8_t* key, uint32_t keyLength) {
    // The return type is spelled out because the branches return different pointer types, which
    // the compiler would not merge by itself.
    CryptoAlgorithm* cipher = CreateOrNull([&]() -> CryptoAlgorithm* {
        if (type == kCipherBlowfish) {
            CryptoAlgorithm* blowfish = new CipherModule_Blowfish;
            // A key that Blowfish refuses ends as handle 0 with the module deleted. The XOR cipher
            // ignores key and keyLength, so a null key is fine for it.
            if (blowfish->SetKey(key, keyLength)) return blowfish;
            delete blowfish;
        } else if (type == kCipherXor) {
            return new CipherModule_PWXor;
        }
        return nullptr;
    });
    return Register(s_ciphers, cipher);
}

void pwCipherDestroy(PWCRYPTOHANDLE handle) {
    Destroy(s_ciphers, handle);
}

bool pwCipherEncrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                     uint32_t* outLength) {
    CInUse<CryptoAlgorithm> cipher = Lookup(s_ciphers, handle);
    // cipher holds the object until the return value is ready, so a Destroy on another thread
    // cannot delete it during the encryption.
    return cipher && cipher->Encrypt(in, inLength, out, outLength);
}

bool pwCipherDecrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                     uint32_t* outLength) {
    CInUse<CryptoAlgorithm> cipher = Lookup(s_ciphers, handle);
    return cipher && cipher->Decrypt(in, inLength, out, outLength);
}

// ---- public-key entry points

PWCRYPTOHANDLE pwPkcCreate(uint32_t type) {
    if (type != kPkcRsa) return 0;
    // The cast to the base class is needed: Register must deduce one Family from both the registry
    // and the pointer.
    return Register(s_publicKeys, CreateOrNull([] { return static_cast<PKCAlgorithm*>(new PKCModule_RSA); }));
}

void pwPkcDestroy(PWCRYPTOHANDLE handle) {
    Destroy(s_publicKeys, handle);
}

bool pwPkcGenerateKeyPair(PWCRYPTOHANDLE handle, RSAPublicKey* publicKey, RSAPrivateKey* privateKey,
                          const RSAKeySpec* spec, RandomPool* pool) {
    CInUse<PKCAlgorithm> pkc = Lookup(s_publicKeys, handle);
    return pkc && pkc->GenerateKeyPair(publicKey, privateKey, spec, pool);
}

bool pwPkcEncrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                  uint32_t* outLength, const RSAPublicKey* key, RandomPool* pool) {
    CInUse<PKCAlgorithm> pkc = Lookup(s_publicKeys, handle);
    return pkc && pkc->PublicEncrypt(in, inLength, out, outLength, key, pool);
}

bool pwPkcDecrypt(PWCRYPTOHANDLE handle, const uint8_t* in, uint32_t inLength, uint8_t* out,
                  uint32_t* outLength, const RSAPrivateKey* key) {
    CInUse<PKCAlgorithm> pkc = Lookup(s_publicKeys, handle);
    return pkc && pkc->PrivateDecrypt(in, inLength, out, outLength, key);
}

void pwPkcRandomInit(PWCRYPTOHANDLE handle, RandomPool* pool) {
    CInUse<PKCAlgorithm> pkc = Lookup(s_publicKeys, handle);
    if (pkc && pool) pkc->RandomInit(pool);
}

void pwPkcRandomSeed(PWCRYPTOHANDLE handle, RandomPool* pool, const uint8_t* data, uint32_t length) {
    CInUse<PKCAlgorithm> pkc = Lookup(s_publicKeys, handle);
    if (pkc && pool) pkc->RandomUpdate(pool, data, length);
}

bool pwPkcRandomClear(PWCRYPTOHANDLE handle, RandomPool* pool) {
    CInUse<PKCAlgorithm> pkc = Lookup(s_publicKeys, handle);
    // True means only that the handle and the pool were there; the result of RandomFinal is
    // dropped.
    if (!pkc || !pool) return false;
    pkc->RandomFinal(pool);
    return true;
}

// The three record forms report false after writing the value: callers read the value, never the result.
bool pwPkcGetKeyBits(PWCRYPTOHANDLE, uint32_t* out, const RandomPool* record) {
    // For a pool the number is a count of bytes, unlike the bit sizes of the two key forms. The
    // handle is ignored, and out keeps its old value when either pointer is null, so callers
    // should set it beforehand.
    if (out && record) *out = record->bytesNeeded;
    return false;
}

bool pwPkcGetKeyBits(PWCRYPTOHANDLE, uint32_t* out, const RSAPublicKey* record) {
    if (out && record) *out = record->bits;
    return false;
}

bool pwPkcGetKeyBits(PWCRYPTOHANDLE, uint32_t* out, const RSAPrivateKey* record) {
    if (out && record) *out = record->bits;
    return false;
}
