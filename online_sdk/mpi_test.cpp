#include "online_sdk/mpi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<MpDigit> Number;

std::string ToHex(const Number& a) {
    std::string text;
    char digit[9];
    for (size_t i = a.size(); i-- > 0;) {
        std::snprintf(digit, sizeof digit, "%08x", a[i]);
        text += digit;
    }
    size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? "0" : text.substr(first);
}

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

Number Random(std::mt19937& random, unsigned digits, unsigned significant) {
    Number a(digits, 0);
    for (unsigned i = 0; i < significant; i++) a[i] = MpDigit(random());
    // occasionally extreme digits, where carries and estimates go wrong
    if (significant && random() % 4 == 0) a[significant - 1] = 0xFFFFFFFFu;
    if (significant > 1 && random() % 4 == 0) a[0] = 0;
    return a;
}

// Runs the cases through Python's integers: each line "op a b c" in hex, one hex result a line.
std::vector<std::string> PythonResults(const std::vector<std::string>& lines) {
    std::string path = testing::TempDir() + "mpi_cases.txt";
    {
        std::ofstream out(path);
        for (const std::string& line : lines) out << line << "\n";
    }
    const char* script =
        "import sys, math\n"
        "for line in open(sys.argv[1]):\n"
        "    op, *args = line.split()\n"
        "    a, b, c = [int(x, 16) for x in args] + [0] * (3 - len(args))\n"
        "    r = {'mul': lambda: a * b, 'div': lambda: a // b, 'mod': lambda: a % b,\n"
        "         'modmul': lambda: a * b % c, 'modexp': lambda: pow(a, b, c),\n"
        "         'modinv': lambda: pow(a, -1, b), 'gcd': lambda: math.gcd(a, b),\n"
        "         'add': lambda: (a + b) % (1 << (32 * c)), 'sub': lambda: (a - b) % (1 << (32 * c)),\n"
        "         'shl': lambda: (a << b) % (1 << (32 * c)), 'shr': lambda: a >> b}[op]()\n"
        "    print('%x' % r)\n";
    std::string command = "python3 -c \"$(cat <<'PYEOF'\n" + std::string(script) + "PYEOF\n)\" " + path;
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<std::string> results;
    if (!pipe) return results;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        results.push_back(line);
    }
    pclose(pipe);
    return results;
}

TEST(Mpi, RandomOperandsAgreeWithPythonIntegers) {
    std::mt19937 random(1024);
    std::vector<std::string> lines, ours;
    auto record = [&](const std::string& line, const Number& result) {
        lines.push_back(line);
        ours.push_back(ToHex(result));
    };
    for (int round = 0; round < 120; round++) {
        unsigned digits = 1 + random() % kMpiMaxDigits;
        Number b = Random(random, digits, 1 + random() % digits),
               c = Random(random, digits, 1 + random() % digits);
        Number d = Random(random, digits, 1 + random() % digits);
        if (MpIsZero(d.data(), digits)) d[0] = 1;
        Number product(2 * digits);
        MpMult(product.data(), b.data(), c.data(), digits);
        record("mul " + ToHex(b) + " " + ToHex(c), product);

        Number sum(digits), difference(digits);
        MpAdd(sum.data(), b.data(), c.data(), digits);
        MpSub(difference.data(), b.data(), c.data(), digits);
        record("add " + ToHex(b) + " " + ToHex(c) + " " + Hex(digits), sum);
        record("sub " + ToHex(b) + " " + ToHex(c) + " " + Hex(digits), difference);

        unsigned bits = random() % 32;
        Number shifted(digits);
        MpLShift(shifted.data(), b.data(), bits, digits);
        record("shl " + ToHex(b) + " " + Hex(bits) + " " + Hex(digits), shifted);
        MpRShift(shifted.data(), b.data(), bits, digits);
        record("shr " + ToHex(b) + " " + Hex(bits), shifted);

        Number quotient(2 * digits), remainder(digits);
        MpDiv(quotient.data(), remainder.data(), product.data(), 2 * digits, d.data(), digits);
        record("div " + ToHex(product) + " " + ToHex(d), quotient);
        record("mod " + ToHex(product) + " " + ToHex(d), remainder);

        Number modProduct(digits), power(digits), divisor(digits);
        MpMod(b.data(), b.data(), digits, d.data(), digits);
        MpMod(c.data(), c.data(), digits, d.data(), digits);
        MpModMult(modProduct.data(), b.data(), c.data(), d.data(), digits);
        record("modmul " + ToHex(b) + " " + ToHex(c) + " " + ToHex(d), modProduct);
        MpModExp(power.data(), b.data(), c.data(), digits, d.data(), digits);
        record("modexp " + ToHex(b) + " " + ToHex(c) + " " + ToHex(d), power);

        MpGcd(divisor.data(), b.data(), d.data(), digits);
        record("gcd " + ToHex(b) + " " + ToHex(d), divisor);
        // an odd modulus and an operand made coprime to it by construction
        Number m = d, one(digits, 0);
        m[0] |= 1;
        one[0] = 1;
        Number g(digits);
        MpGcd(g.data(), b.data(), m.data(), digits);
        if (MpCmp(g.data(), one.data(), digits) == 0 && MpCmp(b.data(), m.data(), digits) < 0 &&
            !MpIsZero(b.data(), digits) && MpCmp(m.data(), one.data(), digits) > 0) {
            Number inverse(digits);
            MpModInv(inverse.data(), b.data(), m.data(), digits);
            record("modinv " + ToHex(b) + " " + ToHex(m), inverse);
        }
    }
    std::vector<std::string> expected = PythonResults(lines);
    ASSERT_EQ(expected.size(), lines.size()) << "python3 did not answer every case";
    for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(ours[i], expected[i]) << lines[i];
}

TEST(Mpi, EncodeAndDecodeAreBigEndianAndRightAligned) {
    const uint8_t bytes[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
    MpDigit a[3];
    MpDecode(a, 3, bytes, sizeof bytes);
    EXPECT_EQ(a[0], 0x02030405u);
    EXPECT_EQ(a[1], 0x01u);
    EXPECT_EQ(a[2], 0u);
    uint8_t field[8];
    MpEncode(field, sizeof field, a, 3);
    const uint8_t expected[8] = {0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(0, std::memcmp(field, expected, 8));
    uint8_t small[3];
    MpEncode(small, sizeof small, a, 3); // high bytes beyond the field are dropped
    EXPECT_EQ(small[0], 0x03);
    EXPECT_EQ(MpBits(a, 3), 33u);
    EXPECT_EQ(MpDigits(a, 3), 2u);
}

} // namespace
