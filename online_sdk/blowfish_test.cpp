/*
 * Checks CBlowFish against sources outside its own code: published test vectors, OpenSSL's
 * Blowfish, digits of pi computed here for the initial tables, and fixed byte strings for the
 * framing with its length trailer. The vectors and OpenSSL read block halves big-endian, so those
 * tests turn each block with SwapGroups on the way in and out. The framing tests go through the
 * Encrypt helper, which sizes its buffer with EncryptedSize. Each test builds its own cipher
 * objects, so their order does not matter. The define must stand before the OpenSSL header to
 * silence its deprecation warnings.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "online_sdk/blowfish.h"

#include <gtest/gtest.h>
#include <openssl/blowfish.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Takes two digits at a time in either letter case; an odd last digit is dropped, and std::stoul
// throws when a pair does not start with a hex digit.
std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The service's block order is the standard one with each 4-byte group reversed.
void SwapGroups(uint8_t* block) {
    // Bytes 0 1 2 3 4 5 6 7 become 3 2 1 0 7 6 5 4. Doing it twice restores the block, so the same
    // function converts in both directions.
    std::swap(block[0], block[3]);
    std::swap(block[1], block[2]);
    std::swap(block[4], block[7]);
    std::swap(block[5], block[6]);
}

// Takes and returns blocks in the standard byte order. The key is not swapped, because SetKey
// already packs key bytes the standard way.
std::vector<uint8_t> EncryptStandardBlock(const std::vector<uint8_t>& key,
                                          const std::vector<uint8_t>& plain) {
    CBlowFish cipher;
    EXPECT_TRUE(cipher.SetKey(key.data(), key.size()));
    std::vector<uint8_t> block = plain;
    SwapGroups(block.data());
    cipher.EncryptBlock(block.data());
    SwapGroups(block.data());
    return block;
}

TEST(Blowfish, PublishedEcbVectors) {
    // Each row is key, plaintext, ciphertext.
    const char* rows[][3] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
        {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
        {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
    };
    for (auto& row : rows) {
        EXPECT_EQ(EncryptStandardBlock(FromHex(row[0]), FromHex(row[1])), FromHex(row[2])) << row[0];
        CBlowFish cipher;
        // Decryption starts from the published ciphertext and not from the cipher's own output, so
        // an error that cancels itself out over a round trip would still show.
        std::vector<uint8_t> key = FromHex(row[0]), block = FromHex(row[2]);
        cipher.SetKey(key.data(), key.size());
        SwapGroups(block.data());
        cipher.DecryptBlock(block.data());
        SwapGroups(block.data());
        EXPECT_EQ(block, FromHex(row[1])) << row[0];
    }
}

TEST(Blowfish, PublishedVariableKeyVectors) {
    const char* expected[] = {"F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
                              "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
                              "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
                              "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
                              "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
                              "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080"};
    std::vector<uint8_t> key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    // One expected block for each key length from 1 to 24 bytes. Lengths that are not a multiple
    // of 4 make the key start over in the middle of a word.
    for (size_t n = 1; n <= key.size(); n++) {
        std::vector<uint8_t> prefix(key.begin(), key.begin() + n);
        EXPECT_EQ(EncryptStandardBlock(prefix, FromHex("FEDCBA9876543210")), FromHex(expected[n - 1])) << n;
    }
}

TEST(Blowfish, RandomKeysAndBlocksMatchLibcrypto) {
    // The fixed seed gives the same keys and blocks on every run, so a failure can be repeated.
    std::mt19937 random(1993);
    for (int round = 0; round < 200; round++) {
        // Lengths run from 1 to 80, past the 72 bytes that the schedule can take in.
        std::vector<uint8_t> key(1 + random() % 80), block(8);
        for (uint8_t& b : key) b = uint8_t(random());
        for (uint8_t& b : block) b = uint8_t(random());
        BF_KEY reference;
        // The reference gets at most 72 key bytes while CBlowFish gets the whole key, so lengths
        // 73 to 80 check that the extra bytes change nothing.
        BF_set_key(&reference, int(std::min<size_t>(key.size(), kBlowfishMaxKeyUsed)), key.data());
        std::vector<uint8_t> expected = block;
        SwapGroups(expected.data());
        BF_ecb_encrypt(expected.data(), expected.data(), &reference, BF_ENCRYPT);
        SwapGroups(expected.data());
        CBlowFish cipher;
        ASSERT_TRUE(cipher.SetKey(key.data(), key.size()));
        std::vector<uint8_t> ours = block;
        cipher.EncryptBlock(ours.data());
        EXPECT_EQ(ours, expected) << key.size();
    }
}

// Exact integer Machin formula, pi = 16 atan(1/5) - 4 atan(1/239), on base 2^32 fixed point:
// word 0 is the integer part, words 1.. the fraction.
std::vector<uint32_t> PiWords(size_t fractionWords) {
    // One integer word, the fraction asked for and four guard words. Every division cuts off its
    // remainder; the guard words keep those small errors out of the words that the caller
    // compares.
    const size_t words = fractionWords + 5;
    // Long division from the most significant word. The remainder stays below d, so each quotient
    // fits 32 bits: the words 1, 0 divided by 2 give 0 with remainder 1, then 0x80000000.
    auto divide = [](std::vector<uint32_t>& x, uint32_t d) {
        uint64_t r = 0;
        for (uint32_t& w : x) {
            uint64_t t = (r << 32) | w;
            w = uint32_t(t / d);
            r = t % d;
        }
    };
    // Runs from the least significant word up. When subtracting, the carry becomes a borrow: 0 - 1
    // stores 0xFFFFFFFF and carries -1 into the next word.
    auto add = [](std::vector<uint32_t>& a, const std::vector<uint32_t>& b, bool subtract) {
        int64_t carry = 0;
        for (size_t i = a.size(); i-- > 0;) {
            int64_t t = int64_t(a[i]) + (subtract ? -int64_t(b[i]) : int64_t(b[i])) + carry;
            a[i] = uint32_t(t);
            carry = t >> 32;
        }
    };
    // Sums scale * atan(1/x) as its alternating series. The power holds scale / x^(2k+1) and each
    // term divides it by 2k+1: for x = 5 and scale 16 the first terms are 3.2 and 0.128 / 3, the
    // second subtracted.
    auto arctanInverse = [&](uint32_t x, uint32_t scale) {
        std::vector<uint32_t> sum(words), power(words);
        power[0] = scale;
        divide(power, x);
        for (uint32_t k = 0;; k++) {
            bool zero = true;
            for (uint32_t w : power) zero = zero && w == 0;
            // Once the power is zero in every word, all later terms are zero too. Each division by
            // x * x shrinks it, so the loop ends.
            if (zero) break;
            std::vector<uint32_t> term = power;
            divide(term, 2 * k + 1);
            add(sum, term, k % 2 == 1);
            divide(power, x * x);
        }
        return sum;
    };
    std::vector<uint32_t> pi = arctanInverse(5, 16);
    add(pi, arctanInverse(239, 4), true);
    return pi;
}

TEST(Blowfish, InitialTablesAreTheHexDigitsOfPi) {
    // 18 words for s_initialP and 4 * 256 for s_initialS.
    std::vector<uint32_t> pi = PiWords(18 + 1024);
    EXPECT_EQ(pi[0], 3u);
    // Word 0 is the integer part 3, so the tables start at word 1: s_initialP takes words 1 to 18,
    // box 0 starts at 19 and box 3 ends at 1042.
    for (int i = 0; i < 18; i++) EXPECT_EQ(CBlowFish::s_initialP[i], pi[1 + i]) << i;
    for (int box = 0; box < 4; box++)
        for (int i = 0; i < 256; i++)
            ASSERT_EQ(CBlowFish::s_initialS[box][i], pi[1 + 18 + 256 * box + i]) << box << " " << i;
}

// The buffer has exactly the size that EncryptedSize gives, so the call fails if Encrypt needs
// more; the result is then cut to the length Encrypt reports.
std::vector<uint8_t> Encrypt(const CBlowFish& cipher, const std::vector<uint8_t>& plain) {
    uint32_t length = CBlowFish::EncryptedSize(uint32_t(plain.size()));
    std::vector<uint8_t> out(length);
    EXPECT_TRUE(cipher.Encrypt(plain.data(), uint32_t(plain.size()), out.data(), length));
    out.resize(length);
    return out;
}

TEST(Blowfish, ServiceFormatExamples) {
    struct Case {
        std::string key;
        std::vector<uint8_t> plain;
        std::string cipher;
    };
    // In the second row the published answer 51866FD5 B85ECB8A appears with each group reversed,
    // d56f8651 8acb5eb8, followed by the length 8 as 0800. Three letters still fill a whole block,
    // and an empty plaintext leaves only the trailer.
    const Case cases[] = {
        {"0000000000000000", std::vector<uint8_t>(8, 0), "4597f94e78dd98610800"},
        {"ffffffffffffffff", std::vector<uint8_t>(8, 0xFF), "d56f86518acb5eb80800"},
        {"000102030405060708090a0b0c0d0e0f", {'a', 'b', 'c'}, "4ca10fe66d27e2a60300"},
        {"000102030405060708090a0b0c0d0e0f", {}, "0000"},
    };
    for (const Case& c : cases) {
        CBlowFish cipher;
        std::vector<uint8_t> key = FromHex(c.key);
        cipher.SetKey(key.data(), key.size());
        std::vector<uint8_t> out = Encrypt(cipher, c.plain);
        EXPECT_EQ(out, FromHex(c.cipher)) << c.cipher;
        std::vector<uint8_t> back(out.size());
        uint32_t length = uint32_t(back.size());
        ASSERT_TRUE(cipher.Decrypt(out.data(), uint32_t(out.size()), back.data(), length));
        back.resize(length);
        EXPECT_EQ(back, c.plain);
    }
}

TEST(Blowfish, SizesAndSizeProtocol) {
    CBlowFish cipher;
    const uint8_t key[16] = {1, 2, 3};
    cipher.SetKey(key, sizeof key);
    EXPECT_EQ(Encrypt(cipher, std::vector<uint8_t>(8, 1)).size(), 10u);
    EXPECT_EQ(Encrypt(cipher, std::vector<uint8_t>(9, 1)).size(), 18u);
    std::vector<uint8_t> big(65535, 7);
    std::vector<uint8_t> out = Encrypt(cipher, big);
    EXPECT_EQ(out.size(), 65538u);
    // The output has room for more than the 65538 bytes this would take, so the refusal comes from
    // the plaintext limit and not from the buffer size.
    std::vector<uint8_t> tooBig(65536, 7), space(65546);
    uint32_t length = uint32_t(space.size());
    EXPECT_FALSE(cipher.Encrypt(tooBig.data(), uint32_t(tooBig.size()), space.data(), length));
    EXPECT_EQ(length, 0u);
    length = 5;
    EXPECT_FALSE(cipher.Encrypt(big.data(), 9, nullptr, length));
    EXPECT_EQ(length, 18u);
    // One byte short of the 18 needed. The call must put the needed size back into length, as it
    // did for the null output.
    length = 17;
    EXPECT_FALSE(cipher.Encrypt(big.data(), 9, space.data(), length));
    EXPECT_EQ(length, 18u);
    length = 0;
    EXPECT_FALSE(cipher.Decrypt(out.data(), uint32_t(out.size()), nullptr, length));
    EXPECT_EQ(length, 65535u);
    EXPECT_FALSE(cipher.SetKey(key, 0));
}

TEST(Blowfish, MalformedCiphertextsAreRefused) {
    CBlowFish cipher;
    const uint8_t key[4] = {9, 9, 9, 9};
    cipher.SetKey(key, sizeof key);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The case with three block bytes declares a length of 1, which would fit, so only the
    // whole-block check can refuse it. Nine over eight block bytes is the smallest excess.
    const Case cases[] = {
        {"empty", {}},
        {"one byte", {0x00}},
        {"block part not whole blocks", {1, 2, 3, 0x01, 0x00}},
        {"trailer longer than the blocks", {1, 2, 3, 4, 5, 6, 7, 8, 0x09, 0x00}},
        {"trailer without blocks", {0x01, 0x00}},
        {"huge trailer", {1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        // Larger than any length a 16-bit trailer can declare, so a refusal is never about room,
        // and length must change from 70000 to 0.
        std::vector<uint8_t> out(70000);
        uint32_t length = uint32_t(out.size());
        EXPECT_FALSE(cipher.Decrypt(c.bytes.data(), uint32_t(c.bytes.size()), out.data(), length)) << c.what;
        EXPECT_EQ(length, 0u) << c.what;
    }
}

TEST(Blowfish, RekeyingMatchesAFreshScheduleAndClearKeyChangesTheCipher) {
    const uint8_t first[5] = {1, 2, 3, 4, 5}, second[16] = {0xAA, 0xBB};
    CBlowFish reused, fresh;
    // The second SetKey must leave nothing of the first key in the tables, which the comparison
    // with a cipher keyed only once shows.
    reused.SetKey(first, sizeof first);
    reused.SetKey(second, sizeof second);
    fresh.SetKey(second, sizeof second);
    std::vector<uint8_t> plain(40, 0x33);
    EXPECT_EQ(Encrypt(reused, plain), Encrypt(fresh, plain));
    reused.ClearKey();
    EXPECT_NE(Encrypt(reused, plain), Encrypt(fresh, plain));
    // The keys agree in the first 72 bytes and differ only in length, so equal output shows that
    // the 28 bytes beyond have no effect.
    std::vector<uint8_t> longKey(100, 0x42), cutKey(72, 0x42);
    CBlowFish a, b;
    a.SetKey(longKey.data(), longKey.size());
    b.SetKey(cutKey.data(), cutKey.size());
    EXPECT_EQ(Encrypt(a, plain), Encrypt(b, plain));
}

} // namespace
