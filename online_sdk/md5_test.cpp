#include "online_sdk/md5.h"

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

std::string Md5Hex(const std::string& text) {
    uint8_t digest[kMd5DigestSize];
    MD5::Digest(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    return Hex(digest, sizeof digest);
}

TEST(MD5, Rfc1321TestSuite) {
    struct Case {
        const char* input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.input), c.digest) << c.input;
}

TEST(MD5, RandomLengthsAndSplitsMatchLibcrypto) {
    std::mt19937 random(1321);
    for (size_t length = 0; length < 300; length++) {
        std::vector<uint8_t> data(length);
        for (uint8_t& b : data) b = uint8_t(random());
        uint8_t expected[16];
        unsigned expectedLength = 0;
        ASSERT_TRUE(EVP_Digest(data.data(), data.size(), expected, &expectedLength, EVP_md5(), nullptr));
        MD5 md5;
        size_t split = length ? random() % length : 0;
        md5.Update(data.data(), split);
        md5.Update(data.data() + split, length - split);
        uint8_t digest[16];
        md5.Final(digest);
        EXPECT_EQ(Hex(digest, 16), Hex(expected, 16)) << length;
    }
}

TEST(MD5, FinishedObjectIgnoresInputUntilInit) {
    MD5 md5;
    md5.Update(reinterpret_cast<const uint8_t*>("abc"), 3);
    uint8_t first[16], second[16];
    md5.Final(first);
    md5.Update(reinterpret_cast<const uint8_t*>("more"), 4);
    md5.Final(second);
    EXPECT_EQ(Hex(first, 16), Hex(second, 16));
    md5.Init();
    md5.Final(second);
    EXPECT_EQ(Hex(second, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

} // namespace
