/*
 * Checks the MD5 class against the RFC 1321 test strings and against its rule that a finished
 * object takes no more input. The first test uses the one-call Digest and compares hex text. The
 * second drives one object through Update, Final and Init by hand.
 */
#include "online_sdk/md5.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_support.h"

namespace {

using test_support::Hex;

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
    // The lengths matter too: 62 characters leave no room for the count in the first block, and 80
    // fill one block and start another.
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

TEST(MD5, FinishedObjectIgnoresInputUntilInit) {
    MD5 md5;
    md5.Update(reinterpret_cast<const uint8_t*>("abc"), 3);
    uint8_t first[16], second[16];
    md5.Final(first);
    // Had these bytes been taken in, the second digest would differ from the first.
    md5.Update(reinterpret_cast<const uint8_t*>("more"), 4);
    md5.Final(second);
    EXPECT_EQ(Hex(first, 16), Hex(second, 16));
    md5.Init();
    md5.Final(second);
    EXPECT_EQ(Hex(second, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

} // namespace
