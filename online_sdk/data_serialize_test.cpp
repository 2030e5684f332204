#include "online_sdk/data_serialize.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> WriteBytes(const clDataList& list) {
    clDataBin out;
    clDataSerialize serializer;
    EXPECT_TRUE(serializer.Write(list, out));
    return std::vector<uint8_t>(out.begin(), out.end());
}

bool ReadBytes(const std::vector<uint8_t>& bytes, clDataList& list) {
    clDataSerialize serializer;
    return serializer.Read(bytes.data(), bytes.size(), list);
}

TEST(DataSerialize, ByteFormOfTheDocumentedExample) {
    clDataList inner;
    const uint8_t two[2] = {1, 2};
    inner.AddBinary(two, 2);
    clDataList list;
    list.AddString("abc");
    list.AddList(inner);
    const std::vector<uint8_t> expected = {0x73, 0x61, 0x62, 0x63, 0x00, 0x5B, 0x62,
                                           0x00, 0x00, 0x00, 0x02, 0x01, 0x02, 0x5D};
    EXPECT_EQ(WriteBytes(list), expected);
    clDataList back;
    ASSERT_TRUE(ReadBytes(expected, back));
    EXPECT_EQ(WriteBytes(back), expected);
}

TEST(DataSerialize, SmallForms) {
    clDataList empty;
    EXPECT_TRUE(WriteBytes(empty).empty());
    clDataList read;
    EXPECT_TRUE(ReadBytes({}, read));
    EXPECT_EQ(read.Count(), 0u);

    clDataList text;
    text.AddString("");
    EXPECT_EQ(WriteBytes(text), (std::vector<uint8_t>{0x73, 0x00}));
    clDataList bin;
    bin.AddBinary(nullptr, 0);
    EXPECT_EQ(WriteBytes(bin), (std::vector<uint8_t>{0x62, 0, 0, 0, 0}));

    const std::vector<uint8_t> number = {0x4C, 0xFF, 0xFF, 0xFF, 0xFE};
    clDataList n;
    ASSERT_TRUE(ReadBytes(number, n));
    ASSERT_EQ(n.GetItem(0)->Kind(), kDataLong);
    EXPECT_EQ(static_cast<clDataLong*>(n.GetItem(0))->Value(), -2);
    EXPECT_EQ(WriteBytes(n), number);

    static const char referenced[] = "ref";
    clDataStr target("t");
    clDataList refs;
    refs.Append(new clDataStrRef(referenced));
    refs.Append(new clDataRef(&target));
    EXPECT_EQ(WriteBytes(refs), (std::vector<uint8_t>{0x73, 'r', 'e', 'f', 0, 0x73, 't', 0}));
}

TEST(DataSerialize, MalformedBytes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool result;
        unsigned items; // items left in the list
    };
    std::vector<uint8_t> deep(kDataSerializeMaxDepth + 1, 0x5B);
    std::vector<uint8_t> deepest(kDataSerializeMaxDepth, 0x5B);
    const Case cases[] = {
        {"open list closed by the end", {0x5B, 0x73, 0x61, 0x00}, true, 1},
        {"close at top level", {0x5D}, false, 0},
        {"length field cut", {0x62, 0x00, 0x00}, false, 0},
        {"length beyond the data", {0x62, 0x00, 0x00, 0x00, 0x09, 0x01, 0x02}, false, 0},
        {"huge length", {0x62, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, false, 0},
        {"text without terminator", {0x73, 0x61, 0x62}, false, 1},
        {"number cut", {0x4C, 0x01, 0x02, 0x03}, false, 0},
        {"unknown tag", {0x73, 0x00, 0x41}, false, 1},
        {"unknown tag inside a list", {0x5B, 0x00}, false, 1},
        {"nesting past the cap", deep, false, 1},
        {"nesting at the cap", deepest, true, 1},
        {"items before a failure stay", {0x73, 0x61, 0x00, 0x4C, 0x00}, false, 1},
    };
    for (const Case& c : cases) {
        clDataList list;
        list.AddString("stale");
        EXPECT_EQ(ReadBytes(c.bytes, list), c.result) << c.what;
        EXPECT_EQ(list.Count(), c.items) << c.what;
    }
    clDataList partial;
    ReadBytes({0x73, 0x61, 0x62}, partial);
    const char* text = nullptr;
    ASSERT_TRUE(partial.GetStringItem(0, text));
    EXPECT_STREQ(text, "ab");
}

// Builds a random list of texts, bytes, numbers and nested lists.
void RandomList(std::mt19937& random, clDataList& list, int depth) {
    int items = int(random() % 6);
    for (int i = 0; i < items; i++) {
        switch (random() % (depth < 5 ? 4 : 3)) {
        case 0: {
            std::string text;
            int length = int(random() % 12);
            for (int k = 0; k < length; k++) text += char(1 + random() % 255);
            list.AddString(text.c_str());
            break;
        }
        case 1: {
            std::vector<uint8_t> bytes(random() % 40);
            for (uint8_t& b : bytes) b = uint8_t(random());
            list.AddBinary(bytes.data(), bytes.size());
            break;
        }
        case 2: {
            uint8_t raw[4];
            for (uint8_t& b : raw) b = uint8_t(random());
            list.Append(new clDataLong(raw));
            break;
        }
        default: {
            clDataList inner;
            RandomList(random, inner, depth + 1);
            list.AddList(inner);
        }
        }
    }
}

TEST(DataSerialize, RandomNestedListsRoundTrip) {
    std::mt19937 random(20050101);
    for (int round = 0; round < 300; round++) {
        clDataList list;
        RandomList(random, list, 0);
        std::vector<uint8_t> bytes = WriteBytes(list);
        clDataList back;
        ASSERT_TRUE(ReadBytes(bytes, back));
        EXPECT_EQ(WriteBytes(back), bytes);
        ExtAlloc::string a, b;
        list.DumpDeep(a, 0);
        back.DumpDeep(b, 0);
        EXPECT_EQ(a, b);
    }
}

} // namespace
