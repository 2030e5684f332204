/*
 * Checks the one-shot digest against known SHA-1 results, compared as lower-case hex.
 */
#include "online_sdk/sha1.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_support.h"

namespace {

using test_support::Hex;

TEST(SHA1, Fips180Vectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The 56-byte text leaves no room for the count, so padding runs into a second block. A
    // million bytes is exactly 15625 blocks, and the empty input is padding alone.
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

} // namespace
