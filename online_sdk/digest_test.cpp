// The message digests against libcrypto: MD5 and SHA-1 over random data of every length up to a
// few blocks, fed in two parts split at random.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "online_sdk/md5.h"
#include "online_sdk/sha1.h"
#include "testing/test_support.h"

namespace {

using test_support::Hex;

// Compares the SDK's MD5 and SHA-1 with libcrypto. Each traits struct pairs an SDK hash class with
// its digest size, a random seed and the EVP function that serves as oracle, and the typed test
// runs one body over both. A fixed seed makes the data and splits repeat on every run.
struct Md5Digest {
    using Hash = MD5;
    static constexpr size_t kSize = kMd5DigestSize;
    static constexpr unsigned kSeed = 1321;
    static const EVP_MD* Oracle() { return EVP_md5(); }
};

struct Sha1Digest {
    using Hash = SecureHashAlgorithm1;
    static constexpr size_t kSize = kSha1DigestSize;
    static constexpr unsigned kSeed = 1801;
    static const EVP_MD* Oracle() { return EVP_sha1(); }
};

template <typename Digest>
class DigestTest : public ::testing::Test {};

using Digests = ::testing::Types<Md5Digest, Sha1Digest>;
TYPED_TEST_SUITE(DigestTest, Digests);

TYPED_TEST(DigestTest, RandomLengthsAndSplitsMatchLibcrypto) {
    constexpr size_t kSize = TypeParam::kSize;
    std::mt19937 random(TypeParam::kSeed);
    // Lengths 0 to 299 cross several 64-byte block boundaries, so the padding meets every fill
    // level of the last block.
    for (size_t length = 0; length < 300; length++) {
        std::vector<uint8_t> data(length);
        for (uint8_t& b : data) b = uint8_t(random());
        uint8_t expected[EVP_MAX_MD_SIZE];
        unsigned expectedLength = 0;
        ASSERT_TRUE(
            EVP_Digest(data.data(), data.size(), expected, &expectedLength, TypeParam::Oracle(), nullptr));
        ASSERT_EQ(expectedLength, kSize);
        typename TypeParam::Hash hash;
        // The split stays below length, so the second part is empty only for length 0, where
        // random() % 0 is also avoided.
        size_t split = length ? random() % length : 0;
        hash.Update(data.data(), split);
        hash.Update(data.data() + split, length - split);
        uint8_t digest[kSize];
        hash.Final(digest);
        EXPECT_EQ(Hex(digest, kSize), Hex(expected, kSize)) << length;
    }
}

} // namespace
