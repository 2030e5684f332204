// The crypto context: per-connection session keys over the shared process state.
#include "online_sdk/crypto_context.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <unistd.h>

// ---- the process-wide state, built with the first context and freed with the last

namespace {
// Zero handles and null pointers mean "not built". The fields are read and changed under
// s_processLock, and living counts every context, including those that failed to get their keys.
struct ProcessCrypto {
    unsigned living = 0;
    PWCRYPTOHANDLE generator = 0;
    PWCRYPTOHANDLE publicKeyObject = 0;
    PWCRYPTOHANDLE defaultCipher = 0;
    RSAPublicKey* publicKey = nullptr;
    RSAPrivateKey* privateKey = nullptr;
    RandomPool* pool = nullptr;
    RSAKeySpec* keySpec = nullptr;
    bool keysReady = false;
};
} // namespace

// Held across calls into the pw entry points, which take the service's registry lock inside it.
// Code that holds the registry lock must therefore not wait for this one.
static std::mutex s_processLock;
static ProcessCrypto s_process;
static CryptoSeedClock s_seedClock = nullptr;

void SetCryptoTimeSeedForTests(CryptoSeedClock clock) {
    std::lock_guard<std::mutex> hold(s_processLock);
    s_seedClock = clock;
}

unsigned clCryptoContext::LivingContexts() {
    std::lock_guard<std::mutex> hold(s_processLock);
    return s_process.living;
}

// Fills the buffer from the operating system's random source; false when none answers.
static bool ReadOsRandom(uint8_t* buffer, size_t length) {
    size_t got = 0;
    while (got < length) {
        // getrandom may deliver fewer bytes than asked, so the loop continues from got. If it
        // gives 20 of 32 bytes and then fails, the device file below supplies only the remaining
        // 12.
        ssize_t n = getrandom(buffer + got, length - got, 0);
        if (n > 0) {
            got += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (got == length) return true;
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (got < length) {
        ssize_t n = read(fd, buffer + got, length - got);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) got += size_t(n);
    }
    close(fd);
    return got == length;
}

static PWCRYPTOHANDLE CreateProcessGenerator() {
    if (s_seedClock) {
        char seed[kCryptoTimeSeedMax + 1];
        // A clock value of 1700000000 gives the ten characters "1700000001"; length leaves out the
        // terminator, so it is not part of the seed.
        int length = std::snprintf(seed, sizeof seed, "%lld", static_cast<long long>(s_seedClock() + 1));
        if (length < 0) return 0;
        return pwPrngCreate(kPrngMgf1, kHashSha1, reinterpret_cast<const uint8_t*>(seed), uint32_t(length));
    }
    uint8_t seed[kCryptoOsSeedSize];
    if (!ReadOsRandom(seed, sizeof seed)) return 0;
    PWCRYPTOHANDLE generator = pwPrngCreate(kPrngMgf1, kHashSha1, seed, sizeof seed);
    // The generator works from its own copy of the seed, so the local bytes can be wiped at once.
    std::memset(seed, 0, sizeof seed);
    return generator;
}

// Also used after a build that stopped halfway, so any field may still be empty. The caller holds
// s_processLock.
static void ReleaseProcessState() {
    if (s_process.pool) std::memset(s_process.pool, 0, sizeof *s_process.pool);
    if (s_process.privateKey) std::memset(s_process.privateKey, 0, sizeof *s_process.privateKey);
    ExtAlloc::Free(s_process.publicKey);
    ExtAlloc::Free(s_process.privateKey);
    ExtAlloc::Free(s_process.pool);
    ExtAlloc::Free(s_process.keySpec);
    // The checks on the handles matter: destroying handle 0 empties the whole registry of that
    // family, including the session ciphers of other users.
    if (s_process.defaultCipher) pwCipherDestroy(s_process.defaultCipher);
    if (s_process.publicKeyObject) pwPkcDestroy(s_process.publicKeyObject);
    if (s_process.generator) pwPrngDestroy(s_process.generator);
    // Back to the unbuilt state with living at 0, so the next context builds everything anew.
    s_process = ProcessCrypto();
}

// Tries every part and judges them together at the end. On false some parts may exist, and the
// caller must run ReleaseProcessState.
static bool BuildProcessState() {
    s_process.generator = CreateProcessGenerator();
    s_process.publicKeyObject = pwPkcCreate(kPkcRsa);
    s_process.defaultCipher = pwCipherCreate(kCipherXor, nullptr, 0);
    s_process.publicKey = static_cast<RSAPublicKey*>(ExtAlloc::Allocate(sizeof(RSAPublicKey)));
    s_process.privateKey = static_cast<RSAPrivateKey*>(ExtAlloc::Allocate(sizeof(RSAPrivateKey)));
    s_process.pool = static_cast<RandomPool*>(ExtAlloc::Allocate(sizeof(RandomPool)));
    s_process.keySpec = static_cast<RSAKeySpec*>(ExtAlloc::Allocate(sizeof(RSAKeySpec)));
    bool ok = s_process.generator && s_process.publicKeyObject && s_process.defaultCipher &&
              s_process.publicKey && s_process.privateKey && s_process.pool && s_process.keySpec;
    if (ok) {
        std::memset(s_process.publicKey, 0, sizeof(RSAPublicKey));
        std::memset(s_process.privateKey, 0, sizeof(RSAPrivateKey));
        std::memset(s_process.pool, 0, sizeof(RandomPool));
    }
    return ok;
}

// Seeds the process pool from the generator until it needs nothing more.
static void SeedProcessPool() {
    pwPkcRandomInit(s_process.publicKeyObject, s_process.pool);
    uint32_t needed = 0;
    // This overload stores the pool's count of bytes still needed; its return value is always
    // false and says nothing. needed starts at 0 so that the loop is skipped if nothing is
    // written.
    pwPkcGetKeyBits(s_process.publicKeyObject, &needed, s_process.pool);
    while (needed > 0) {
        uint8_t* seed = AllocBytes(needed);
        if (!seed) return;
        pwPrngGenerate(s_process.generator, seed, needed);
        pwPkcRandomSeed(s_process.publicKeyObject, s_process.pool, seed, needed);
        std::memset(seed, 0, needed);
        ExtAlloc::Free(seed);
        pwPkcGetKeyBits(s_process.publicKeyObject, &needed, s_process.pool);
    }
}

static bool GenerateProcessKeyPair() {
    // Key generation draws on the pool, so it is seeded first. The pool is cleared afterwards
    // whether or not generation worked, which is why EncryptWithPublicKey seeds it again.
    SeedProcessPool();
    s_process.keySpec->bits = kProcessRsaBits;
    s_process.keySpec->useF4 = 0;
    bool ok = pwPkcGenerateKeyPair(s_process.publicKeyObject, s_process.publicKey, s_process.privateKey,
                                   s_process.keySpec, s_process.pool);
    pwPkcRandomClear(s_process.publicKeyObject, s_process.pool);
    return ok;
}

// ---- construction and destruction

clCryptoContext::clCryptoContext() : m_sessionCipher(0), m_sessionKey(nullptr), m_sessionKeyLength(0) {
    std::lock_guard<std::mutex> hold(s_processLock);
    // Must be read before the count goes up; it decides which context builds the shared state and
    // generates the key pair.
    bool first = s_process.living == 0;
    if (first && !BuildProcessState()) ReleaseProcessState();
    // Counted even after a failed build, because the destructor always counts down.
    // ReleaseProcessState resets the count, so this has to come after it.
    s_process.living++;
    // Only a failed build leaves no generator. Later contexts do not retry while any context
    // lives; the next attempt comes after the count has returned to 0.
    if (!s_process.generator) return;

    uint8_t key[kSessionKeySize];
    // Drawn before the key pair is generated, so the first context's session key is the first 16
    // bytes of generator output. The fixed-clock test relies on this order.
    pwPrngGenerate(s_process.generator, key, sizeof key);
    m_sessionKey = AllocBytes(sizeof key);
    if (m_sessionKey) {
        std::memcpy(m_sessionKey, key, sizeof key);
        m_sessionKeyLength = sizeof key;
        m_sessionCipher = pwCipherCreate(kCipherBlowfish, key, sizeof key);
    }
    std::memset(key, 0, sizeof key);
    if (first) s_process.keysReady = GenerateProcessKeyPair();
    // Without a key pair the context must not count as ready, and IsReady looks only at the cipher
    // handle. The session key bytes stay until the destructor.
    if (!s_process.keysReady && m_sessionCipher) {
        pwCipherDestroy(m_sessionCipher);
        m_sessionCipher = 0;
    }
}

clCryptoContext::~clCryptoContext() {
    std::lock_guard<std::mutex> hold(s_processLock);
    if (m_sessionKey) {
        std::memset(m_sessionKey, 0, m_sessionKeyLength);
        ExtAlloc::Free(m_sessionKey);
    }
    if (m_sessionCipher) pwCipherDestroy(m_sessionCipher);
    // The last context takes the shared state with it; the next one gets a new generator and a new
    // key pair.
    if (s_process.living > 0 && --s_process.living == 0) ReleaseProcessState();
}

// ---- operations

void clCryptoContext::GetPublicKey(uint8_t destination[kRsaPublicKeySize]) const {
    std::lock_guard<std::mutex> hold(s_processLock);
    if (s_process.publicKey && s_process.keysReady)
        WriteRSAPublicKey(*s_process.publicKey, destination);
    else
        std::memset(destination, 0, kRsaPublicKeySize);
}

bool clCryptoContext::EncryptWithPublicKey(const RSAPublicKey* peerKey, const uint8_t* in, uint32_t inLength,
                                           uint8_t* out, uint32_t* outLength) {
    std::lock_guard<std::mutex> hold(s_processLock);
    // IsReady alone does not prove that the pool exists: SetSessionKey can give a context a cipher
    // even after the shared build failed. The lock is kept throughout because all contexts use the
    // one pool.
    if (!IsReady() || !s_process.pool) return false;
    SeedProcessPool();
    return pwPkcEncrypt(s_process.publicKeyObject, in, inLength, out, outLength, peerKey, s_process.pool);
}

bool clCryptoContext::DecryptWithPrivateKey(const uint8_t* in, uint32_t inLength, uint8_t* out,
                                            uint32_t* outLength) {
    std::lock_guard<std::mutex> hold(s_processLock);
    if (!IsReady() || !s_process.privateKey) return false;
    return pwPkcDecrypt(s_process.publicKeyObject, in, inLength, out, outLength, s_process.privateKey);
}

bool clCryptoContext::SetSessionKey(const uint8_t* bytes, uint32_t length) {
    if (!bytes || length == 0) return false;
    // The new copy and cipher are complete before the old ones are touched, so a failure changes
    // nothing. It also lets bytes point at this context's own current key.
    uint8_t* copy = AllocBytes(length);
    if (!copy) return false;
    std::memcpy(copy, bytes, length);
    PWCRYPTOHANDLE cipher = pwCipherCreate(kCipherBlowfish, copy, length);
    if (!cipher) {
        ExtAlloc::Free(copy);
        return false;
    }
    if (m_sessionKey) {
        std::memset(m_sessionKey, 0, m_sessionKeyLength);
        ExtAlloc::Free(m_sessionKey);
    }
    if (m_sessionCipher) pwCipherDestroy(m_sessionCipher);
    m_sessionKey = copy;
    m_sessionKeyLength = length;
    m_sessionCipher = cipher;
    return true;
}

// An unknown class code gives handle 0, which no cipher ever has, so the call that uses it returns
// false. The lock covers only the reading of the shared handle, not the cipher work.
static PWCRYPTOHANDLE BodyCipher(PWCRYPTOHANDLE session, int classCode) {
    if (classCode == kBodyCipherSession) return session;
    if (classCode == kBodyCipherDefault) {
        std::lock_guard<std::mutex> hold(s_processLock);
        return s_process.defaultCipher;
    }
    return 0;
}

bool clCryptoContext::EncryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                                  int classCode) {
    if (!IsReady()) return false;
    return pwCipherEncrypt(BodyCipher(m_sessionCipher, classCode), in, inLength, out, outLength);
}

bool clCryptoContext::DecryptBody(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t* outLength,
                                  int classCode) {
    if (!IsReady()) return false;
    return pwCipherDecrypt(BodyCipher(m_sessionCipher, classCode), in, inLength, out, outLength);
}
