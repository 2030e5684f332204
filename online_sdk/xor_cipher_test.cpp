#include "online_sdk/xor_cipher.h"

#include "online_sdk/wire_constants.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Input whose bytes are 0, 1, 2, ... once the mask is applied, so the output shows the order.
std::vector<uint8_t> MaskedIndexes(size_t length) {
    std::vector<uint8_t> in(length);
    for (size_t i = 0; i < length; i++) in[i] = uint8_t(i ^ ((i + kXorMaskBase) & 0xFF));
    return in;
}

TEST(XorCipher, TranspositionOrders) {
    struct Case {
        std::vector<uint8_t> order;
    };
    const Case cases[] = {
        {{0}}, {{0, 1}}, {{0, 2, 1, 4, 3}}, {{0, 2, 5, 9, 1, 4, 8, 3, 7, 6}}, {{0, 2, 5, 1, 4, 7, 3, 6, 8}},
    };
    CPWXor cipher;
    for (const Case& c : cases) {
        std::vector<uint8_t> in = MaskedIndexes(c.order.size()), out(in.size());
        uint32_t length = uint32_t(out.size());
        ASSERT_TRUE(cipher.Encrypt(in.data(), uint32_t(in.size()), out.data(), length));
        EXPECT_EQ(out, c.order) << c.order.size();
    }
}

TEST(XorCipher, RoundTripsEveryLengthUpTo300) {
    std::mt19937 random(5);
    CPWXor cipher;
    for (size_t length = 0; length <= 300; length++) {
        std::vector<uint8_t> in(length);
        for (uint8_t& b : in) b = random() % 3 == 0 ? 0xFF : uint8_t(random());
        std::vector<uint8_t> scrambled(length + 1), back(length + 1); // never a null output
        back.resize(length);
        uint32_t outLength = uint32_t(length);
        ASSERT_TRUE(cipher.Encrypt(in.data(), uint32_t(length), scrambled.data(), outLength));
        outLength = uint32_t(length);
        ASSERT_TRUE(cipher.Decrypt(scrambled.data(), uint32_t(length), back.data(), outLength));
        EXPECT_EQ(back, in) << length;
        scrambled.resize(length);
        if (length > 3) {
            EXPECT_NE(scrambled, in) << length;
        }
    }
}

TEST(XorCipher, OutputMustBeExactlyTheInputLength) {
    CPWXor cipher;
    uint8_t in[5] = {1, 2, 3, 4, 5}, out[6];
    uint32_t length = 6;
    EXPECT_FALSE(cipher.Encrypt(in, 5, out, length));
    EXPECT_EQ(length, 5u);
    length = 4;
    EXPECT_FALSE(cipher.Decrypt(in, 5, out, length));
    EXPECT_EQ(length, 5u);
    length = 0;
    EXPECT_FALSE(cipher.Encrypt(in, 5, nullptr, length));
    EXPECT_EQ(length, 5u);
}

} // namespace
