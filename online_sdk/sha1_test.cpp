#include "online_sdk/sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; i++) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

TEST(SHA1, Fips180Vectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const Case& c : cases) {
        uint8_t digest[kSha1DigestSize];
        SecureHashAlgorithm1::Digest(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size(),
                                     digest);
        EXPECT_EQ(Hex(digest, sizeof digest), c.digest) << c.input.size();
    }
}

TEST(SHA1, RandomLengthsAndSplitsMatchLibcrypto) {
    std::mt19937 random(1801);
    for (size_t length = 0; length < 300; length++) {
        std::vector<uint8_t> data(length);
        for (uint8_t& b : data) b = uint8_t(random());
        uint8_t expected[20];
        unsigned expectedLength = 0;
        ASSERT_TRUE(EVP_Digest(data.data(), data.size(), expected, &expectedLength, EVP_sha1(), nullptr));
        SecureHashAlgorithm1 sha;
        size_t split = length ? random() % length : 0;
        sha.Update(data.data(), split);
        sha.Update(data.data() + split, length - split);
        uint8_t digest[20];
        sha.Final(digest);
        EXPECT_EQ(Hex(digest, 20), Hex(expected, 20)) << length;
    }
}

} // namespace
