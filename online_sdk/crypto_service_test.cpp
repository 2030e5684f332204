#include "online_sdk/crypto_service.h"

#include "online_sdk/md5.h"
#include "online_sdk/rsa_oracle_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint8_t* Text(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

TEST(CryptoService, HashFinishResetAndRepeat) {
    PWCRYPTOHANDLE hash = pwHashCreate(kHashMd5);
    ASSERT_NE(hash, 0u);
    uint8_t digest[16], again[16], expected[16];
    ASSERT_TRUE(pwHashUpdate(hash, Text("abc"), 3, 3));
    ASSERT_TRUE(pwHashFinal(hash, digest));
    MD5::Digest(Text("abcabcabc"), 9, expected);
    EXPECT_EQ(0, std::memcmp(digest, expected, 16));
    EXPECT_FALSE(pwHashFinal(hash, again));
    EXPECT_FALSE(pwHashUpdate(hash, Text("x"), 1, 1));
    EXPECT_TRUE(pwHashReset(hash));
    EXPECT_TRUE(pwHashUpdate(hash, Text("x"), 1, 0));
    EXPECT_TRUE(pwHashUpdate(hash, Text("abc"), 3, 1));
    ASSERT_TRUE(pwHashFinal(hash, again));
    MD5::Digest(Text("abc"), 3, expected);
    EXPECT_EQ(0, std::memcmp(again, expected, 16));
    pwHashDestroy(hash);
}

TEST(CryptoService, RegistryLivesWhileItsFamilyHasObjects) {
    pwHashDestroy(0);
    EXPECT_FALSE(pwHashRegistryExists());
    pwHashDestroy(0); // nothing to delete
    PWCRYPTOHANDLE a = pwHashCreate(kHashMd5), b = pwHashCreate(kHashSha1);
    EXPECT_NE(a, b);
    EXPECT_TRUE(pwHashRegistryExists());
    pwHashDestroy(a);
    pwHashDestroy(a); // unregistered: nothing happens
    EXPECT_TRUE(pwHashRegistryExists());
    uint8_t digest[20];
    EXPECT_FALSE(pwHashFinal(a, digest));
    pwHashDestroy(b);
    EXPECT_FALSE(pwHashRegistryExists());
    PWCRYPTOHANDLE c = pwHashCreate(kHashSha1);
    EXPECT_TRUE(pwHashRegistryExists());
    pwHashDestroy(0);
    EXPECT_FALSE(pwHashRegistryExists());
    EXPECT_FALSE(pwHashReset(c));
}

TEST(CryptoService, UnknownTypesAndHandleZero) {
    EXPECT_EQ(pwHashCreate(2), 0u);
    EXPECT_EQ(pwCipherCreate(2, Text("k"), 1), 0u);
    EXPECT_EQ(pwPkcCreate(1), 0u);
    EXPECT_EQ(pwPrngCreate(1, 1, Text("s"), 1), 0u);
    EXPECT_EQ(pwPrngCreate(0, 2, Text("s"), 1), 0u);
    EXPECT_EQ(pwCipherCreate(kCipherBlowfish, Text(""), 0), 0u);
    uint8_t buffer[8];
    std::memset(buffer, 0x55, sizeof buffer);
    pwPrngGenerate(0, buffer, 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string(8, '\0'));
    uint32_t length = 8;
    EXPECT_FALSE(pwCipherEncrypt(0, buffer, 8, buffer, &length));
    EXPECT_FALSE(pwCipherDecrypt(0, buffer, 8, buffer, &length));
    EXPECT_FALSE(pwHashUpdate(0, buffer, 8, 1));
    EXPECT_FALSE(pwHashFinal(0, buffer));
    EXPECT_FALSE(pwHashReset(0));
    EXPECT_FALSE(pwPkcRandomClear(0, nullptr));
    EXPECT_FALSE(pwPkcGenerateKeyPair(0, nullptr, nullptr, nullptr, nullptr));
}

TEST(CryptoService, CipherSizeProtocol) {
    PWCRYPTOHANDLE blowfish = pwCipherCreate(kCipherBlowfish, Text("0123456789abcdef"), 16);
    PWCRYPTOHANDLE scramble = pwCipherCreate(kCipherXor, nullptr, 0);
    ASSERT_NE(blowfish, 0u);
    ASSERT_NE(scramble, 0u);
    uint32_t length = 0;
    EXPECT_FALSE(pwCipherEncrypt(blowfish, Text("hello"), 5, nullptr, &length));
    EXPECT_EQ(length, 10u);
    std::vector<uint8_t> out(length), back(5);
    ASSERT_TRUE(pwCipherEncrypt(blowfish, Text("hello"), 5, out.data(), &length));
    uint32_t backLength = 5;
    ASSERT_TRUE(pwCipherDecrypt(blowfish, out.data(), length, back.data(), &backLength));
    EXPECT_EQ(std::string(back.begin(), back.end()), "hello");
    length = 0;
    EXPECT_FALSE(pwCipherEncrypt(scramble, Text("hello"), 5, nullptr, &length));
    EXPECT_EQ(length, 5u);
    pwCipherDestroy(blowfish);
    pwCipherDestroy(scramble);
}

TEST(CryptoService, HashModuleDigestTextAndFileInput) {
    HashAlgorithm* md5 = CreateHashModule(kHashMd5);
    char text[33];
    EXPECT_FALSE(md5->GetDigestText(text));
    md5->Finish();
    ASSERT_TRUE(md5->GetDigestText(text));
    EXPECT_STREQ(text, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5->GetDigestSize(), 16u);
    EXPECT_EQ(md5->GetDigestTextSize(), 32u);

    std::vector<uint8_t> data(2500);
    for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i * 7);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(data.data(), 1, data.size(), file);
    std::rewind(file);
    HashAlgorithm* fromFile = CreateHashModule(kHashSha1);
    HashAlgorithm* direct = CreateHashModule(kHashSha1);
    EXPECT_TRUE(fromFile->UpdateFromFile(file));
    direct->Update(data.data(), uint32_t(data.size()));
    fromFile->Finish();
    direct->Finish();
    char a[41], b[41];
    fromFile->GetDigestText(a);
    direct->GetDigestText(b);
    EXPECT_STREQ(a, b);
    EXPECT_EQ(std::strlen(a), 40u);
    std::fclose(file);
    delete md5;
    delete fromFile;
    delete direct;
}

TEST(CryptoService, Mgf1GeneratorIsTheMgf1StreamAcrossRefills) {
    const Bytes seed = {'1', '7', '0', '0', '0', '0', '0', '0', '0', '1'};
    for (bool sha1 : {true, false}) {
        const size_t length = sha1 ? 20010 : 16010; // beyond the first refill
        PWCRYPTOHANDLE generator =
            pwPrngCreate(kPrngMgf1, sha1 ? kHashSha1 : kHashMd5, seed.data(), uint32_t(seed.size()));
        ASSERT_NE(generator, 0u);
        Bytes ours(length);
        pwPrngGenerate(generator, ours.data(), 7);
        pwPrngGenerate(generator, ours.data() + 7, uint32_t(length - 7));
        EXPECT_EQ(ours, OracleMgf1(seed, length, sha1)) << sha1;
        pwPrngDestroy(generator);
    }
    PRNGAlgorithm* same = CreateMGF1Module(kHashMd5, seed.data(), uint32_t(seed.size()));
    Bytes skipped(8000);
    same->Generate(skipped.data(), 8000);
    Bytes input = seed;
    input.insert(input.end(), {0x00, 0x00, 0x01, 0xF4});
    EXPECT_EQ(same->NextByte(), OracleMd5(input.data(), input.size())[0]);
    EXPECT_EQ(same->GenerateInRange(77, 77), 77u);
    for (int i = 0; i < 200; i++) {
        uint64_t value = same->GenerateInRange(1000, 10);
        EXPECT_GE(value, 10u);
        EXPECT_LE(value, 1000u);
    }
    uint8_t bit = same->NextBit();
    EXPECT_LE(bit, 1);
    delete same;
}

// Allocation failures at every step of making each kind of object give a 0 handle and leak
// nothing; the first count that lets every allocation through gives a working object.
TEST(CryptoService, FailedAllocationsGiveNoHandleAndLeakNothing) {
    const Bytes seed = {'s', 'e', 'e', 'd'};
    struct Case {
        const char* name;
        PWCRYPTOHANDLE (*create)(const Bytes& seed);
        bool (*works)(PWCRYPTOHANDLE handle, const Bytes& seed);
        void (*destroy)(PWCRYPTOHANDLE handle);
    };
    const Case cases[] = {
        {"generator", [](const Bytes& s) { return pwPrngCreate(kPrngMgf1, kHashSha1, s.data(), 4); },
         [](PWCRYPTOHANDLE h, const Bytes& s) {
             Bytes out(25000);
             pwPrngGenerate(h, out.data(), uint32_t(out.size()));
             return out == OracleMgf1(s, out.size(), true);
         },
         pwPrngDestroy},
        {"hash", [](const Bytes&) { return pwHashCreate(kHashMd5); },
         [](PWCRYPTOHANDLE h, const Bytes& s) {
             uint8_t digest[16];
             return pwHashUpdate(h, s.data(), 4, 1) && pwHashFinal(h, digest) &&
                    Bytes(digest, digest + 16) == OracleMd5(s.data(), 4);
         },
         pwHashDestroy},
        {"cipher", [](const Bytes& s) { return pwCipherCreate(kCipherBlowfish, s.data(), 4); },
         [](PWCRYPTOHANDLE h, const Bytes&) {
             uint8_t out[10], back[2];
             uint32_t length = sizeof out, backLength = sizeof back;
             return pwCipherEncrypt(h, Text("hi"), 2, out, &length) &&
                    pwCipherDecrypt(h, out, length, back, &backLength) && std::memcmp(back, "hi", 2) == 0;
         },
         pwCipherDestroy},
    };
    for (const Case& c : cases) {
        bool created = false;
        for (int allowed = 0; allowed < 50 && !created; allowed++) {
            ExtAlloc::AllocStats before = ExtAlloc::GetAllocStats();
            ExtAlloc::SetFailAfter(allowed);
            PWCRYPTOHANDLE handle = c.create(seed);
            ExtAlloc::SetFailAfter(-1);
            if (handle == 0) {
                ExtAlloc::AllocStats after = ExtAlloc::GetAllocStats();
                EXPECT_EQ(after.allocations - before.allocations, after.frees - before.frees)
                    << c.name << " after " << allowed;
                continue;
            }
            created = true;
            EXPECT_GT(allowed, 0) << c.name;
            EXPECT_TRUE(c.works(handle, seed)) << c.name;
            c.destroy(handle);
        }
        EXPECT_TRUE(created) << c.name;
    }
}

// A Destroy on another thread while an entry point uses the object takes the handle away at
// once; the object lives until that call is done, and the call's output is whole.
namespace lifetime {
PWCRYPTOHANDLE s_target = 0;
std::promise<void>* s_destroyed = nullptr;
std::thread* s_destroyer = nullptr;

void DestroyFromAnotherThread(PWCRYPTOHANDLE handle) {
    if (handle != s_target || s_destroyer) return;
    s_destroyer = new std::thread([] {
        pwPrngDestroy(s_target);
        s_destroyed->set_value();
    });
    s_destroyed->get_future().wait();
}
} // namespace lifetime

class CryptoServiceLifetime : public ::testing::Test {
protected:
    void TearDown() override {
        SetCryptoLookupHookForTests(nullptr);
        if (lifetime::s_destroyer) {
            lifetime::s_destroyer->join();
            delete lifetime::s_destroyer;
        }
        lifetime::s_destroyer = nullptr;
        delete lifetime::s_destroyed;
        lifetime::s_destroyed = nullptr;
    }
};

TEST_F(CryptoServiceLifetime, DestroyDuringUseWaitsForTheUser) {
    const Bytes seed = {'l', 'i', 'f', 'e'};
    PWCRYPTOHANDLE generator = pwPrngCreate(kPrngMgf1, kHashSha1, seed.data(), uint32_t(seed.size()));
    ASSERT_NE(generator, 0u);
    lifetime::s_target = generator;
    lifetime::s_destroyed = new std::promise<void>;
    SetCryptoLookupHookForTests(lifetime::DestroyFromAnotherThread);

    Bytes out(30000);
    pwPrngGenerate(generator, out.data(), uint32_t(out.size()));
    ASSERT_NE(lifetime::s_destroyer, nullptr);
    EXPECT_EQ(out, OracleMgf1(seed, out.size(), true));

    // the handle is gone: a later call finds nothing and leaves zeros
    SetCryptoLookupHookForTests(nullptr);
    Bytes after(16, 0x55);
    pwPrngGenerate(generator, after.data(), uint32_t(after.size()));
    EXPECT_EQ(after, Bytes(16, 0));
}

} // namespace
