/*
 * Checks the crypto context from outside, comparing its keys and ciphertexts with an independent
 * oracle for MGF1 and RSA. The tests lean on the life of the shared process state: it is built
 * with the first context and released with the last, so several tests use inner scopes or a count
 * of living contexts to control when keys are made. A fixed clock makes the keys repeatable; it
 * has to be set before the first context of a test is built.
 */
#include "online_sdk/crypto_context.h"

#include "online_sdk/rsa_oracle_test.h"
#include "testing/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test_support::Hex;

// With the one second that the context adds, the seed text becomes "1700000001".
int64_t FixedSecond() {
    return 1700000000;
}

class CryptoContextTest : public testing::Test {
protected:
    // The clock is process-wide, so it is removed after each test; otherwise later tests would
    // draw the same keys again.
    void TearDown() override { SetCryptoTimeSeedForTests(nullptr); }
};

TEST_F(CryptoContextTest, TimeSeamGivesTheReproducibleFirstSessionKey) {
    // A context left alive would keep its already seeded generator, and the clock set next would
    // have no effect.
    ASSERT_EQ(clCryptoContext::LivingContexts(), 0u);
    SetCryptoTimeSeedForTests(FixedSecond);
    clCryptoContext context;
    ASSERT_TRUE(context.IsReady());
    ASSERT_EQ(context.GetSessionKeyLength(), 16u);
    // the first 16 bytes of MGF1-SHA-1 over the text "1700000001"
    EXPECT_EQ(Hex(context.GetSessionKey(), 16), "038914ebe84acb391eb5ed75ad68fbbc");
    const std::string seed = "1700000001";
    Bytes expected = OracleMgf1(Bytes(seed.begin(), seed.end()), 16, true);
    EXPECT_EQ(Hex(context.GetSessionKey(), 16), Hex(expected.data(), 16));
}

TEST_F(CryptoContextTest, ContextsShareTheKeyPairButNotTheSessionKey) {
    clCryptoContext first, second;
    EXPECT_EQ(clCryptoContext::LivingContexts(), 2u);
    uint8_t a[kRsaPublicKeySize], b[kRsaPublicKeySize];
    first.GetPublicKey(a);
    second.GetPublicKey(b);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
    EXPECT_EQ(a[0], 0x00);
    EXPECT_EQ(a[1], 0x02); // 512 bits, little-endian
    // The exponent ends the record, and its last byte is 3 because the process keys are generated
    // with useF4 at 0.
    EXPECT_EQ(a[kRsaPublicKeySize - 1], 0x03);
    EXPECT_NE(Hex(first.GetSessionKey(), 16), Hex(second.GetSessionKey(), 16));
}

TEST_F(CryptoContextTest, EachProcessLifeDrawsNewKeysFromTheOperatingSystem) {
    uint8_t before[kRsaPublicKeySize], after[kRsaPublicKeySize];
    {
        clCryptoContext context;
        context.GetPublicKey(before);
    }
    // The count must reach 0 here, or the second block would share the first key pair and the
    // comparison would mean nothing.
    EXPECT_EQ(clCryptoContext::LivingContexts(), 0u);
    {
        clCryptoContext context;
        context.GetPublicKey(after);
    }
    EXPECT_NE(0, std::memcmp(before, after, sizeof before));

    SetCryptoTimeSeedForTests(FixedSecond);
    {
        clCryptoContext context;
        context.GetPublicKey(before);
    }
    {
        clCryptoContext context;
        context.GetPublicKey(after);
    }
    EXPECT_EQ(0, std::memcmp(before, after, sizeof before)); // the seam is reproducible
}

TEST_F(CryptoContextTest, HandshakeKeyExchangeBothWays) {
    clCryptoContext context;
    uint8_t record[kRsaPublicKeySize];
    context.GetPublicKey(record);
    RSAPublicKey ours;
    ASSERT_TRUE(ReadRSAPublicKey(record, sizeof record, ours));

    // a peer encrypts 16 bytes to our key; we decrypt them
    void* peerView = OracleKeyFromPublic(Bytes(record + 4, record + 132), Bytes(record + 132, record + 260));
    Bytes sessionKey(16, 0x5C), cipher;
    // A 512-bit modulus gives a ciphertext of 64 bytes, whatever the length of the message.
    ASSERT_EQ(OraclePublicEncrypt(peerView, sessionKey, cipher, ORACLE_PKCS1), 64);
    uint8_t plain[64];
    // Goes in as the room in plain and comes back as the decrypted length, here 16.
    uint32_t length = 64;
    ASSERT_TRUE(context.DecryptWithPrivateKey(cipher.data(), 64, plain, &length));
    EXPECT_EQ(Bytes(plain, plain + length), sessionKey);
    OracleFreeKey(peerView);

    // we encrypt our session key to a peer's key; the peer decrypts it
    void* peer = OracleGenerateKey(1024, 65537);
    OracleKeyParts parts = OracleGetParts(peer);
    RSAPublicKey peerKey;
    std::memset(&peerKey, 0, sizeof peerKey);
    peerKey.bits = 1024;
    // Numbers sit right-aligned in their fields after leading zeros. The exponent 65537 is the
    // three bytes 01 00 01, so it fills the last three places of its field.
    std::memcpy(peerKey.modulus + kRsaMaxLen - parts.n.size(), parts.n.data(), parts.n.size());
    std::memcpy(peerKey.exponent + kRsaMaxLen - parts.e.size(), parts.e.data(), parts.e.size());
    uint8_t out[128];
    length = 128;
    ASSERT_TRUE(context.EncryptWithPublicKey(&peerKey, context.GetSessionKey(), 16, out, &length));
    Bytes decrypted;
    ASSERT_EQ(OraclePrivateDecrypt(peer, Bytes(out, out + 128), decrypted, ORACLE_PKCS1), 16);
    EXPECT_EQ(decrypted, Bytes(context.GetSessionKey(), context.GetSessionKey() + 16));
    OracleFreeKey(peer);
}

TEST_F(CryptoContextTest, SessionKeyDrivesTheSessionCipher) {
    clCryptoContext a, b;
    const uint8_t body[5] = {'h', 'e', 'l', 'l', 'o'};
    uint8_t fromA[10], fromB[10];
    uint32_t lengthA = 10, lengthB = 10;
    ASSERT_TRUE(a.EncryptBody(body, 5, fromA, &lengthA, kBodyCipherSession));
    ASSERT_TRUE(b.EncryptBody(body, 5, fromB, &lengthB, kBodyCipherSession));
    EXPECT_NE(0, std::memcmp(fromA, fromB, 10));
    // With b's key installed, a must produce b's ciphertext, which shows that the cipher is
    // replaced along with the stored key.
    ASSERT_TRUE(a.SetSessionKey(b.GetSessionKey(), b.GetSessionKeyLength()));
    lengthA = 10;
    ASSERT_TRUE(a.EncryptBody(body, 5, fromA, &lengthA, kBodyCipherSession));
    EXPECT_EQ(0, std::memcmp(fromA, fromB, 10));
    EXPECT_FALSE(a.SetSessionKey(nullptr, 0));
    // the default cipher is one for the whole process
    uint8_t xa[5], xb[5];
    lengthA = lengthB = 5;
    ASSERT_TRUE(a.EncryptBody(body, 5, xa, &lengthA, kBodyCipherDefault));
    ASSERT_TRUE(b.EncryptBody(body, 5, xb, &lengthB, kBodyCipherDefault));
    EXPECT_EQ(0, std::memcmp(xa, xb, 5));
    // Class code 3 names no cipher, so the call fails although the context is ready.
    EXPECT_FALSE(a.EncryptBody(body, 5, xa, &lengthA, 3));
}

} // namespace
